// A paper layout's viewport: placed on the paper from the plot settings,
// fitted to the model or the plot window, set up when the paper is shown,
// and carried in the layout's record of both persistent forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ViewportTestDoubles.h"
#include "VxError.h"
#include "VxPlotConfig.h"
#include "VxReadContext.h"
#include "VxStreams.h"
#include "VxUndo.h"
#include "VxXml.h"

namespace {

class LayoutViewPort : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPaintDoubles(Classes);
    Doc = std::make_unique<TVxDocument>();
    Model = Doc->Layouts()->Model();
    Paper = Doc->Layouts()->GetItem(1);
    VP = Paper->GetViewPort();
  }
  void TearDown() override {
    Doc.reset();
    RunEvents(1);
  }
  TVxEntities* ModelList() const { return static_cast<TVxEntities*>(Model->GetEntities()); }
  void ExpectRect(const TRect2D& Got, const TRect2D& Want, const char* What) const {
    EXPECT_NEAR(Got.X1, Want.X1, 1e-6) << What;
    EXPECT_NEAR(Got.Y1, Want.Y1, 1e-6) << What;
    EXPECT_NEAR(Got.X2, Want.X2, 1e-6) << What;
    EXPECT_NEAR(Got.Y2, Want.Y2, 1e-6) << What;
  }

  // First, so that it ends last: the doubles stay registered until the
  // document is gone.
  TEntityClassScope Classes;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Model = nullptr;
  TVxLayout* Paper = nullptr;
  TVxViewPort* VP = nullptr;
};

TEST_F(LayoutViewPort, PaperSetUpOfA4LandscapeWithoutAPrinterDriver) {
  ASSERT_NE(VP, nullptr);
  EXPECT_TRUE(Paper->HasViewPort());
  EXPECT_FALSE(Model->HasViewPort());
  // The frame leaves 20 mm at the sides and the paper's proportion of that
  // at top and bottom, or takes the plot window's proportion; the model view
  // shows the plot window with one unit (and one unit of the proportion)
  // around it.
  struct TCase {
    const char* Name;
    TRect2D Window;
    double W, H;
  } Cases[] = {
      {"no window", TRect2D{}, 257, 210 - 210.0 / 297 * 40},
      {"wide window", TRect2D{0, 0, 100, 50}, 257, 128.5},
      {"tall window", TRect2D{0, 0, 50, 100}, 85, 170},
      {"window of no width", TRect2D{5, 0, 5, 50}, 257, 210 - 210.0 / 297 * 40},
  };
  for (const auto& C : Cases) {
    TVxPlotConfig Config;
    InitPlotConfig(Config);
    Config.PlotWindow = C.Window;
    Paper->SetPlotConfig(Config);
    ASSERT_TRUE(Paper->UpdatePaper()) << C.Name;
    EXPECT_EQ(Paper->PaperLimMax().X, 297) << C.Name;
    EXPECT_EQ(Paper->PaperLimMax().Y, 210) << C.Name;
    EXPECT_DOUBLE_EQ(VP->CenterX(), 148.5) << C.Name;
    EXPECT_DOUBLE_EQ(VP->CenterY(), 105) << C.Name;
    EXPECT_NEAR(VP->Width(), C.W, 1e-9) << C.Name;
    EXPECT_NEAR(VP->Height(), C.H, 1e-9) << C.Name;
    auto* Frame = static_cast<TPtFrame*>(VP->Frame());
    EXPECT_NEAR(Frame->W, C.W, 1e-9) << C.Name;
    if (HasPlotWindow(Config)) {
      const double Ratio = C.H / C.W;
      const TRect2D& PW = C.Window;
      ExpectRect(VP->ModelRect(), TRect2D{PW.X1 - 1, PW.Y1 - Ratio, PW.X2 + 1, PW.Y2 + Ratio},
                 C.Name);
    }
  }
  // The paper view shows the whole paper.
  const TRect2D L = Paper->Axes()->Limits();
  EXPECT_EQ(L.X2, 297);
  EXPECT_EQ(L.Y2, 210);
}

TEST_F(LayoutViewPort, FitShowsTheModelExtentsInTheFramesProportion) {
  ASSERT_TRUE(Paper->UpdatePaper());
  const double W = VP->Width(), H = VP->Height(), Ratio = H / W;
  // An empty model: twice the frame, with the margin.
  ASSERT_TRUE(Paper->FitViewPortView());
  ExpectRect(VP->ModelRect(), TRect2D{-1, -Ratio, 2 * W + 1, 2 * H + Ratio}, "empty model");
  EXPECT_TRUE(VP->GetDisplayList().empty());

  // A square of extents in a wide frame is widened about its centre.
  auto Owned = std::make_unique<TPtBox>(TRect2D{0, 0, 10, 10}, clRed);
  TPtBox* Box = Owned.get();
  ModelList()->Add(std::move(Owned));
  ASSERT_TRUE(Paper->FitViewPortView());
  const double Wide = 10 / Ratio;
  ExpectRect(VP->ModelRect(), TRect2D{5 - Wide / 2 - 1, -Ratio, 5 + Wide / 2 + 1, 10 + Ratio},
             "square extents");
  ASSERT_EQ(VP->GetDisplayList().size(), 1u);
  EXPECT_EQ(VP->GetDisplayList()[0], Box);

  // Zooming the paper's model view while the viewport is active fits it
  // again.
  VP->Axes()->ZoomToRect(TRect2D{100, 100, 110, 105}, true);
  VP->SetActive(true);
  ASSERT_TRUE(Paper->ZoomExtents());
  EXPECT_NEAR(VP->ModelRect().Y1, -Ratio, 1e-6);

  // A viewport without a size is not fitted.
  VP->SetCenterAndSize(TPoint2D{0, 0}, 0, 0);
  EXPECT_FALSE(Paper->FitViewPortView());
}

TEST_F(LayoutViewPort, SamePaperSizeOnlyRepaintsAnotherRefitsTheFrame) {
  VP->SetCenterAndSize(TPoint2D{60, 50}, 80, 40);
  TVxPlotConfig Config = Paper->PlotConfig();
  Config.PrinterName = "Elsewhere";
  Paper->SetPlotConfig(Config);
  EXPECT_EQ(Paper->PlotConfig().PrinterName, "Elsewhere");
  EXPECT_DOUBLE_EQ(VP->CenterX(), 60);
  EXPECT_DOUBLE_EQ(VP->Width(), 80);
  // A3 landscape.
  Config.PaperSize = 8;
  Paper->SetPlotConfig(Config);
  EXPECT_EQ(Paper->PaperLimMax().X, 420);
  EXPECT_EQ(Paper->PaperLimMax().Y, 297);
  EXPECT_DOUBLE_EQ(VP->CenterX(), 210);
  EXPECT_DOUBLE_EQ(VP->CenterY(), 148.5);
  EXPECT_DOUBLE_EQ(VP->Width(), 380);
  EXPECT_NEAR(VP->Height(), 297 - 297.0 / 420 * 40, 1e-9);
}

TEST_F(LayoutViewPort, ShowingALayoutSetsUpItsResetPaperAndLeavingEndsModelEditing) {
  // A cleared drawing (a new one, or one about to be read) has its paper
  // layout's frame on the paper, as a program start gives it.
  VP->SetCenterAndSize(TPoint2D{60, 50}, 80, 40);
  Doc->Clear();
  ASSERT_EQ(Paper, Doc->Layouts()->GetItem(1));
  ASSERT_EQ(VP, Paper->GetViewPort());
  EXPECT_TRUE(VP->IsValid());
  EXPECT_DOUBLE_EQ(VP->Width(), 257);
  EXPECT_DOUBLE_EQ(VP->CenterX(), 148.5);
  // A frame without a size is set up when the layout is shown.
  VP->SetCenterAndSize(TPoint2D{0, 0}, 0, 0);
  ASSERT_FALSE(VP->IsValid());
  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(1));
  EXPECT_DOUBLE_EQ(VP->Width(), 257);
  EXPECT_DOUBLE_EQ(VP->CenterX(), 148.5);
  // A frame the user placed stays when the layout is shown again.
  VP->SetCenterAndSize(TPoint2D{60, 50}, 80, 40);
  VP->SetActive(true);
  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(0));
  EXPECT_FALSE(VP->Active());
  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(1));
  EXPECT_DOUBLE_EQ(VP->Width(), 80);
  // A new paper layout comes with its frame.
  ASSERT_TRUE(Doc->Layouts()->AddLayout("布局3", false));
  TVxViewPort* Added = Doc->Layouts()->GetItem(Doc->Layouts()->Count() - 1)->GetViewPort();
  ASSERT_NE(Added, nullptr);
  EXPECT_DOUBLE_EQ(Added->Width(), 257);
}

// Entities that come into or leave the model while a paper layout is shown
// (drawn through its viewport, or put back by undo) are what its viewport
// shows at once; a paper layout not shown collects them when it is.
TEST_F(LayoutViewPort, TheViewPortShownFollowsTheModelsEntities) {
  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(1));
  TVxViewPort* Other = Doc->Layouts()->GetItem(2)->GetViewPort();
  ASSERT_TRUE(VP->GetDisplayList().empty());
  ASSERT_TRUE(Other->GetDisplayList().empty());
  auto Owned = std::make_unique<TPtBox>(TRect2D{0, 0, 10, 10}, clRed);
  TPtBox* Box = Owned.get();
  ModelList()->Add(std::move(Owned));
  ASSERT_EQ(VP->GetDisplayList().size(), 1u);
  EXPECT_EQ(VP->GetDisplayList()[0], Box);
  EXPECT_EQ(Other->GetDisplayList().size(), 1u);
  ModelList()->RemoveEntities(TVxEntityArray{Box});
  EXPECT_TRUE(VP->GetDisplayList().empty());
  EXPECT_TRUE(Other->GetDisplayList().empty());
}

// Showing a layout is looking at the drawing, as zooming is: neither the
// first showing of a paper layout (which fits the model into its viewport,
// or sets up a frame without a size) nor any later one makes an undo step,
// reports a change of the history, or empties what can be redone.  Steps
// made on the model and on the paper undo and redo while the paper is
// shown: its viewport shows what the model holds then, in the view the
// layout was first shown with.
TEST_F(LayoutViewPort, ShowingALayoutMakesNoUndoStep) {
  TVxUndoRedo* Undo = Doc->UndoRedo();
  int32_t Changes = 0;
  Undo->OnChange = [&](TVxObject*) { ++Changes; };
  const auto List = [](TVxLayout* L) { return static_cast<TVxEntities*>(L->GetEntities()); };
  const auto AddBox = [&](TVxLayout* L) {
    Doc->BeginUndoGroup("box");
    List(L)->Add(std::make_unique<TPtBox>(TRect2D{0, 0, 10, 10}, clRed));
    Doc->EndUndoGroup();
  };
  AddBox(Model);
  ASSERT_EQ(Undo->GetUndoCount(), 1);
  ASSERT_EQ(Changes, 1);
  ASSERT_TRUE(VP->ViewPending());

  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(1));
  EXPECT_FALSE(VP->ViewPending());
  EXPECT_EQ(VP->GetDisplayList().size(), 1u);
  const TRect2D Fitted = VP->ModelRect();
  AddBox(Paper);
  EXPECT_EQ(Undo->GetUndoCount(), 2);
  EXPECT_EQ(Changes, 2);

  ASSERT_TRUE(Doc->Undo());
  ASSERT_TRUE(Doc->Undo());
  EXPECT_TRUE(Paper->GetDisplayList().empty());
  EXPECT_TRUE(VP->GetDisplayList().empty());
  ASSERT_EQ(Undo->GetRedoCount(), 2);
  Changes = 0;
  // A layout whose frame has no size gets one when it is first shown.
  TVxLayout* Second = Doc->Layouts()->GetItem(2);
  Second->GetViewPort()->SetCenterAndSize(TPoint2D{0, 0}, 0, 0);
  for (int32_t Index : {0, 2, 1}) ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(Index));
  EXPECT_DOUBLE_EQ(Second->GetViewPort()->Width(), 257);
  EXPECT_EQ(Undo->GetUndoCount(), 0);
  EXPECT_EQ(Undo->GetRedoCount(), 2);
  EXPECT_EQ(Changes, 0);
  ExpectRect(VP->ModelRect(), Fitted, "undone");
  ASSERT_TRUE(Doc->Redo());
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Paper->GetDisplayList().size(), 1u);
  EXPECT_EQ(VP->GetDisplayList().size(), 1u);
  ExpectRect(VP->ModelRect(), Fitted, "redone");
}

TEST_F(LayoutViewPort, BinaryRecordEndsWithTheViewPortRecord) {
  VP->SetCenterAndSize(TPoint2D{60, 50}, 80, 40);
  VP->FitViewToRect(TRect2D{0, 0, 20, 10});
  TMemoryStream S;
  Paper->SaveToStream(S);
  TMemoryStream Own;
  VP->SaveToStream(Own);
  ASSERT_GT(S.Size(), Own.Size());
  const uint8_t* Tail = S.Memory() + (S.Size() - Own.Size());
  EXPECT_EQ(Tail[-1], 1);  // HasViewPort
  EXPECT_EQ(std::vector<uint8_t>(Tail, Tail + Own.Size()),
            std::vector<uint8_t>(Own.Memory(), Own.Memory() + Own.Size()));

  // Read into a new layout: the frame stays where it was, and the
  // viewport's record of the copy is the same past its object record.
  TVxLayout Copy;
  Copy.SetOwner(Doc->Layouts());
  S.SetPosition(0);
  Copy.LoadFromStream(S);
  EXPECT_EQ(S.Position(), S.Size());
  ASSERT_TRUE(Copy.HasViewPort());
  EXPECT_DOUBLE_EQ(Copy.GetViewPort()->CenterX(), 60);
  EXPECT_DOUBLE_EQ(Copy.GetViewPort()->Height(), 40);
  EXPECT_EQ(Copy.GetViewPort()->GetLayout(), &Copy);
  TMemoryStream Again;
  Copy.GetViewPort()->SaveToStream(Again);
  ASSERT_EQ(Again.Size(), Own.Size());
  EXPECT_EQ(std::vector<uint8_t>(Again.Memory() + 5, Again.Memory() + Again.Size()),
            std::vector<uint8_t>(Own.Memory() + 5, Own.Memory() + Own.Size()));

  // A record without a viewport removes the one the layout had.
  TMemoryStream NoVP;
  NoVP.WriteBuffer(S.Memory(), S.Size() - Own.Size() - 1);
  StreamWriteBoolean(NoVP, false);
  NoVP.SetPosition(0);
  Copy.LoadFromStream(NoVP);
  EXPECT_FALSE(Copy.HasViewPort());

  // A frame height of no number is replaced, counted in the context the
  // stream hands over and told by the layout's name; the frame is marked
  // for its paper.  Read with no context, the same record is replaced too
  // and told nowhere: another read's context stays as it was.
  TMemoryStream Bad;
  Bad.WriteBuffer(S.Memory(), S.Size() - 1 - 8);
  StreamWriteDouble(Bad, std::numeric_limits<double>::quiet_NaN());
  StreamWriteBoolean(Bad, true);
  for (const bool Handed : {true, false}) {
    SCOPED_TRACE(Handed ? "a read's context" : "no context");
    TVxReadContext Context;
    Bad.SetReadContext(Handed ? &Context : nullptr);
    Bad.SetPosition(0);
    TVxLayout Replaced;
    Replaced.SetOwner(Doc->Layouts());
    ASSERT_NO_THROW(Replaced.LoadFromStream(Bad));
    EXPECT_EQ(Bad.Position(), Bad.Size());
    ASSERT_TRUE(Replaced.HasViewPort());
    EXPECT_EQ(Replaced.GetViewPort()->Height(), 0);
    EXPECT_DOUBLE_EQ(Replaced.GetViewPort()->Width(), 80);
    EXPECT_EQ(Context.Replaced(), Handed ? 1 : 0);
    EXPECT_EQ(Context.Holders(), Handed ? std::vector<std::string>{"布局\"" + Paper->Name() + "\""}
                                        : std::vector<std::string>{});
    EXPECT_EQ(Replaced.GetViewPort()->TakeFrameReplaced(), Handed);
    EXPECT_FALSE(Replaced.GetViewPort()->TakeFrameReplaced());
  }
}

TEST_F(LayoutViewPort, XmlElementEndsWithTheViewPortChild) {
  VP->SetCenterAndSize(TPoint2D{60, 50}, 80, 40);
  TVxXmlNode Node;
  Paper->SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("HasViewPort"), "True");
  ASSERT_GE(Node.GetChildCount(), 5);
  TVxXmlNode* Last = Node.GetChild(Node.GetChildCount() - 1);
  EXPECT_EQ(Last->Name(), "ViewPort");
  EXPECT_EQ(Last->GetAttribute("Center"), "(60,50)");
  EXPECT_EQ(Last->GetAttribute("Width"), "80");
  EXPECT_EQ(Node.GetChild(Node.GetChildCount() - 2)->Name(), "Entities");

  TVxLayout Copy;
  Copy.SetOwner(Doc->Layouts());
  Copy.LoadFromXml(&Node);
  ASSERT_TRUE(Copy.HasViewPort());
  EXPECT_DOUBLE_EQ(Copy.GetViewPort()->CenterY(), 50);
  EXPECT_DOUBLE_EQ(Copy.GetViewPort()->Width(), 80);
  TVxXmlNode Again;
  Copy.SaveToXml(&Again);
  EXPECT_EQ(Again.Attributes(), Node.Attributes());
  EXPECT_EQ(Again.GetChild(Again.GetChildCount() - 1)->Attributes(), Last->Attributes());

  // A centre and a width past the range: replaced, and counted in the
  // context the tree hands over, naming the layout.
  Last->SetAttribute("Center", "(1E999,50)");
  Last->SetAttribute("Width", "NAN");
  TVxReadContext Context;
  Node.SetReadContext(&Context);
  TVxLayout Replaced;
  Replaced.SetOwner(Doc->Layouts());
  ASSERT_NO_THROW(Replaced.LoadFromXml(&Node));
  ASSERT_TRUE(Replaced.HasViewPort());
  EXPECT_TRUE(std::isfinite(Replaced.GetViewPort()->Center().X));
  EXPECT_EQ(Replaced.GetViewPort()->Width(), 0);
  EXPECT_DOUBLE_EQ(Replaced.GetViewPort()->Height(), 40);
  EXPECT_EQ(Context.Replaced(), 2);
  EXPECT_EQ(Context.Holders(), std::vector<std::string>{"布局\"" + Paper->Name() + "\""});
  EXPECT_TRUE(Replaced.GetViewPort()->TakeFrameReplaced());
  Node.SetReadContext(nullptr);

  // "HasViewPort" missing: no viewport.
  Node.SetAttributes("Name=\"x\" ModelType=\"False\"");
  Copy.LoadFromXml(&Node);
  EXPECT_FALSE(Copy.HasViewPort());
}

}  // namespace

TEST_F(LayoutViewPort, TheModelWorksInTheAxesOfTheViewPortWorkedIn) {
  // Model shown: each layout its own axes.
  ASSERT_EQ(Doc->ActiveLayout(), Model);
  EXPECT_EQ(Model->GetActiveAxes(), Model->Axes());
  EXPECT_EQ(Paper->GetActiveAxes(), Paper->Axes());
  // Paper shown, its viewport not entered: still their own.
  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(1));
  EXPECT_EQ(Model->GetActiveAxes(), Model->Axes());
  EXPECT_EQ(Paper->GetActiveAxes(), Paper->Axes());
  // Inside the viewport both the paper and the model work in its axes,
  // another paper layout in its own, and a model entity regenerates there.
  ASSERT_TRUE(Doc->Layouts()->AddLayout("Other", false));
  TVxLayout* Other = Doc->Layouts()->GetItem(Doc->Layouts()->Count() - 1);
  ASSERT_NE(Other, Paper);
  ASSERT_EQ(Doc->ActiveLayout(), Paper);
  VP->SetActive(true);
  EXPECT_EQ(Paper->GetActiveAxes(), VP->Axes());
  EXPECT_EQ(Model->GetActiveAxes(), VP->Axes());
  EXPECT_EQ(Other->GetActiveAxes(), Other->Axes());
  auto Box = std::make_unique<TPtBox>(TRect2D{0, 0, 1, 1}, clRed);
  Box->InitWithDocument(Doc.get(), true);
  EXPECT_EQ(Box->GetAxes(), static_cast<IVxAxes*>(VP->Axes()));
  // Back to the model: its own again.
  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(0));
  EXPECT_EQ(Model->GetActiveAxes(), Model->Axes());
}
