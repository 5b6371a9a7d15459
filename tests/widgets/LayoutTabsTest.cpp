// The layout tabs of the drawing window as the user meets them: a paper
// layout shown for the first time shows the model in its viewport, and a
// new drawing shows the tabs of a new drawing.  Pictures are taken from
// what the window shows on the (offscreen) screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "VxAxes.h"
#include "VxDocument.h"
#include "VxDrawPanel.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxUndo.h"
#include "VxViewport.h"

namespace {

// Changes are discarded when a new drawing or an open asks.
class TDiscardingForm : public TMainForm {
 public:
  QMessageBox::StandardButton Ask(const QString&, QMessageBox::StandardButtons) override {
    return QMessageBox::No;
  }
};

class LayoutTabsTest : public testing::Test {
 public:
  static void SetUpTestSuite() { VxInstallProgramParts(); }

  void SetUp() override {
    Form = std::make_unique<TDiscardingForm>();
    Form->resize(1000, 760);
    Form->show();
    Settle();
  }
  void TearDown() override {
    Form.reset();
    QApplication::processEvents();
  }

  TVxLayouts* Layouts() const { return Form->Document()->Layouts(); }
  TVxDrawPanel* Panel() const { return Form->DrawPanel(); }

  static void Settle() {
    QApplication::processEvents();
    QEventLoop Loop;
    QTimer::singleShot(80, &Loop, &QEventLoop::quit);
    Loop.exec();
    QApplication::processEvents();
  }

  QImage Shown() {
    Settle();
    const QImage Whole = Form->screen()->grabWindow(Form->winId()).toImage();
    const QPoint O = Panel()->mapTo(Form.get(), QPoint(0, 0));
    return Whole.copy(QRect(O, Panel()->size())).convertToFormat(QImage::Format_RGB32);
  }

  // Text typed over the drawing goes to the command line; Enter ends it.
  void Type(const std::string& Text) {
    for (QChar C : QString::fromStdString(Text)) {
      QKeyEvent E(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(C));
      QApplication::sendEvent(Panel(), &E);
    }
    QKeyEvent Down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(Panel(), &Down);
    QApplication::processEvents();
  }

  // A click on the tab at Index, as the user clicks it.
  void ClickTab(int Index) {
    QTabBar* Tabs = Panel()->LayoutTabs();
    const QPoint P = Tabs->tabRect(Index).center();
    for (QEvent::Type T : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent E(T, QPointF(P), QPointF(Tabs->mapToGlobal(P)), Qt::LeftButton,
                    T == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Tabs, &E);
    }
    Settle();
  }

  std::vector<std::string> TabTexts() const {
    std::vector<std::string> Out;
    for (int32_t I = 0; I < Panel()->LayoutTabCount(); ++I) {
      std::string T = Panel()->LayoutTabCaption(I);
      while (!T.empty() && T.front() == ' ') T.erase(T.begin());
      while (!T.empty() && T.back() == ' ') T.pop_back();
      Out.push_back(T);
    }
    return Out;
  }
  std::vector<std::string> LayoutNames() const {
    std::vector<std::string> Out;
    for (int32_t I = 0; I < Layouts()->Count(); ++I) Out.push_back(Layouts()->GetItem(I)->Name());
    return Out;
  }

  std::unique_ptr<TMainForm> Form;
};

// A circle drawn in a new drawing fills the viewport of either paper layout
// the first time its tab is clicked, also when the drawing was written to a
// DXF file and opened from it.
TEST_F(LayoutTabsTest, APaperLayoutShowsTheModelInItsViewportTheFirstTime) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const std::string Path = Dir.filePath(QStringLiteral("circle.dxf")).toStdString();
  for (const bool Opened : {false, true})
    for (int Tab : {1, 2}) {
      SCOPED_TRACE(testing::Message() << Tab << (Opened ? " opened" : " drawn"));
      ASSERT_TRUE(Form->FileNew());
      Settle();
      Type("circle");
      Type("50,30");
      Type("20");
      if (Opened) {
        ASSERT_TRUE(Form->SaveFile(Path));
        ASSERT_TRUE(Form->FileNew());
        ASSERT_TRUE(Form->OpenFile(Path));
        // The drawing the open replaced is gone once the window shows it.
        EXPECT_FALSE(Form->Document()->FreeReplacedContent());
        Settle();
      }
      ClickTab(Tab);
      ASSERT_EQ(Layouts()->IndexOf(Layouts()->Active()), Tab);
      TVxViewPort* VP = Layouts()->Active()->GetViewPort();
      ASSERT_NE(VP, nullptr);
      const QImage I = Shown();
      const TRect Frame = VP->FramePixelRect();
      ASSERT_GT(Frame.Right - Frame.Left, 200);
      const TVxAxes* A = VP->Axes();
      // Points of the circle, where the viewport shows them, lie inside its
      // frame and are drawn; the centre is not.
      const QRgb Back = I.pixel((Frame.Left + Frame.Right) / 2 + 3, Frame.Top + 3);
      auto Lit = [&](double X, double Y) {
        const int PX = A->XToPixel(X), PY = A->YToPixel(Y);
        EXPECT_TRUE(PX > Frame.Left && PX < Frame.Right && PY > Frame.Top && PY < Frame.Bottom)
            << X << "," << Y << " at " << PX << "," << PY;
        for (int DY = -2; DY <= 2; ++DY)
          for (int DX = -2; DX <= 2; ++DX)
            if (I.valid(PX + DX, PY + DY) && I.pixel(PX + DX, PY + DY) != Back) return true;
        return false;
      };
      for (const TPoint2D& P :
           {TPoint2D{70, 30}, TPoint2D{30, 30}, TPoint2D{50, 50}, TPoint2D{50, 10}})
        EXPECT_TRUE(Lit(P.X, P.Y)) << P.X << "," << P.Y;
      EXPECT_FALSE(Lit(50, 30));
      // The model's extents are fitted in: the circle is most of the frame's
      // height.  (The file gives the view of a drawing opened from it.)
      if (!Opened) {
        EXPECT_GT(A->YToPixel(10) - A->YToPixel(50), (Frame.Bottom - Frame.Top) * 3 / 4);
      }
    }
}

// Showing a tab is looking, as zoom and pan are: the first showing of a
// paper layout, which fits the model into its viewport, neither marks the
// drawing modified nor makes an undo step, in a new drawing (untouched or
// drawn in) and in an opened one.  A change made after it undoes and redoes
// as before, and neither moves the view the layout was first shown with.
TEST_F(LayoutTabsTest, ShowingAPaperLayoutTheFirstTimeChangesNothing) {
  enum TStart { Untouched, Drawn, Opened };
  for (const TStart Start : {Untouched, Drawn, Opened}) {
    SCOPED_TRACE(Start);
    if (Start == Opened) {
      ASSERT_TRUE(Form->OpenFile(VX_TEST_DATA_DIR "/faults/layout-viewport-fit-inserts.dxf"));
    } else {
      ASSERT_TRUE(Form->FileNew());
    }
    Settle();
    if (Start == Drawn) {
      Type("circle");
      Type("50,30");
      Type("20");
    }
    TVxUndoRedo* Undo = Form->Document()->UndoRedo();
    const bool WasModified = Form->Modified();
    const int32_t Steps = Undo->GetUndoCount();
    ASSERT_EQ(WasModified, Start == Drawn);
    ASSERT_EQ(Undo->GetRedoCount(), 0);
    ClickTab(1);
    TVxViewPort* VP = Layouts()->Active()->GetViewPort();
    ASSERT_NE(VP, nullptr);
    ASSERT_FALSE(VP->ViewPending());
    EXPECT_EQ(Form->Modified(), WasModified);
    EXPECT_EQ(Undo->GetUndoCount(), Steps);
    EXPECT_EQ(Undo->GetRedoCount(), 0);
    EXPECT_EQ(Form->MbUndo()->isEnabled(), Steps > 0);
    const TRect2D View = VP->ViewWindow();
    const auto ExpectView = [&](const char* When) {
      const TRect2D Now = VP->ViewWindow();
      EXPECT_NEAR(Now.X1, View.X1, 1e-9) << When;
      EXPECT_NEAR(Now.Y1, View.Y1, 1e-9) << When;
      EXPECT_NEAR(Now.X2, View.X2, 1e-9) << When;
      EXPECT_NEAR(Now.Y2, View.Y2, 1e-9) << When;
    };
    // Back on the model, a line drawn is one step more.  Undone and redone
    // on the layout, it leaves and comes back into what the viewport shows,
    // and the view stays as the layout was first shown.
    ClickTab(0);
    EXPECT_EQ(Form->Modified(), WasModified);
    TVxEntities* Model = static_cast<TVxEntities*>(Layouts()->Model()->GetEntities());
    const int32_t Entities = Model->Count();
    Type("line");
    Type("0,0");
    Type("10,10");
    Type("");
    ASSERT_EQ(Model->Count(), Entities + 1);
    EXPECT_TRUE(Form->Modified());
    ASSERT_EQ(Undo->GetUndoCount(), Steps + 1);
    const TVxObject* Line = Model->GetItem(Entities);
    ClickTab(1);
    const auto Shows = [&](const TVxObject* E) {
      for (IVxDisplayEntity* D : VP->GetDisplayList())
        if (D->DisplayedEntity() == E) return true;
      return false;
    };
    const bool LineShown = Shows(Line);
    ASSERT_TRUE(Form->Document()->Undo());
    EXPECT_EQ(Model->Count(), Entities);
    EXPECT_EQ(Undo->GetUndoCount(), Steps);
    EXPECT_EQ(Undo->GetRedoCount(), 1);
    EXPECT_FALSE(Shows(Line));
    ExpectView("undone");
    // Looking at the model and back leaves the step to redo.
    ClickTab(0);
    ClickTab(1);
    EXPECT_EQ(Undo->GetRedoCount(), 1);
    ASSERT_TRUE(Form->Document()->Redo());
    EXPECT_EQ(Model->Count(), Entities + 1);
    EXPECT_EQ(Undo->GetRedoCount(), 0);
    EXPECT_EQ(Shows(Line), LineShown);
    ExpectView("redone");
    while (Undo->GetUndoCount() > 0) ASSERT_TRUE(Form->Document()->Undo());
    ExpectView("all undone");
  }
}

// How much of the panel the active paper layout's sheet takes: the larger
// of its share of the panel's width and of its height.
double SheetShare(const TVxLayout* L, int PanelWidth, int PanelHeight) {
  const TVxAxes* A = L->GetActiveAxes();
  const TPoint2D Min = L->PaperLimMin(), Max = L->PaperLimMax();
  const double W = std::abs(A->XToPixel(Max.X) - A->XToPixel(Min.X));
  const double H = std::abs(A->YToPixel(Max.Y) - A->YToPixel(Min.Y));
  return std::max(W / PanelWidth, H / PanelHeight);
}

// `zoom` `e` on a paper tab shows the sheet (nothing is drawn on the paper),
// and a file holding a view the sheet is lost in (a tenth of it) opens
// with the sheet fitted.
TEST_F(LayoutTabsTest, APaperTabShowsItsSheetFittedToThePanel) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const auto Share = [&] {
    Settle();
    return SheetShare(Layouts()->Active(), Panel()->width(), Panel()->height());
  };
  ASSERT_TRUE(Form->FileNew());
  Settle();
  Type("circle");
  Type("2000,1500");
  Type("1500");
  ClickTab(1);
  VxPlotShot(Shown(), "paper-tab-first-shown");
  Type("zoom");
  Type("w");
  Type("10,10");
  Type("60,40");
  ASSERT_GT(Share(), 2.0);
  Type("zoom");
  Type("e");
  VxPlotShot(Shown(), "paper-tab-zoom-extents");
  EXPECT_GT(Share(), 0.8) << "zoom e";
  EXPECT_LT(Share(), 1.0) << "zoom e";
  // Zoomed out to a tenth and written, the sheet is fitted when opened.
  Type("zoom");
  Type("0.1x");
  ASSERT_LT(Share(), 0.2);
  const std::string Path = Dir.filePath(QStringLiteral("sheet.VELM")).toStdString();
  ASSERT_TRUE(Form->SaveFile(Path));
  ASSERT_TRUE(Form->OpenFile(Path));
  VxPlotShot(Shown(), "paper-tab-opened");
  EXPECT_GT(Share(), 0.8) << "opened from a view of a tenth";
}

// A DXF file that shows its line weights ($LWDISPLAY 1; a line on a layer
// of 1.00 mm) shows them on its paper tab too, and the tab's 线宽 button
// says so; with the button off the line is a hairline.
TEST_F(LayoutTabsTest, ADrawingOpenedWithItsWeightsShownShowsThemOnItsPaperTab) {
  ASSERT_TRUE(Form->OpenFile(VX_TEST_DATA_DIR "/faults/print-layout-weights.dxf"));
  Settle();
  ASSERT_TRUE(Form->DraftingButtons()[5]->isChecked());
  const int32_t Tab = Layouts()->IndexOfName("Layout1");
  ASSERT_GT(Tab, 0);
  ClickTab(Tab);
  ASSERT_EQ(Layouts()->IndexOf(Layouts()->Active()), Tab);
  EXPECT_TRUE(Layouts()->Active()->LwtDisp());
  EXPECT_TRUE(Form->DraftingButtons()[5]->isChecked());
  TVxViewPort* VP = Layouts()->Active()->GetViewPort();
  ASSERT_NE(VP, nullptr);
  // The rows the line y = 20 takes down the column through x = 50.
  const auto Rows = [&](const char* Name) {
    const QImage I = Shown();
    VxPlotShot(I, Name);
    const int X = VP->Axes()->XToPixel(50), Y = VP->Axes()->YToPixel(20);
    const QRgb Back = I.pixel(X, Y - 12);
    int N = 0;
    for (int DY = -8; DY <= 8; ++DY)
      if (I.valid(X, Y + DY) && I.pixel(X, Y + DY) != Back) ++N;
    return N;
  };
  EXPECT_GE(Rows("paper-tab-weights-on"), 2);
  Layouts()->Active()->SetLwtDisp(false);
  EXPECT_FALSE(Form->DraftingButtons()[5]->isChecked());
  EXPECT_LE(Rows("paper-tab-weights-off"), 1);
}

// New after opening a drawing with other paper layouts shows the tabs of a
// new drawing, which the drawing's layouts are.
TEST_F(LayoutTabsTest, NewShowsTheTabsOfANewDrawing) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const std::string Path = Dir.filePath(QStringLiteral("sheets.dxf")).toStdString();
  {
    TVxDocument Other;
    Other.Layouts()->GetItem(1)->SetName("L1");
    Other.Layouts()->GetItem(2)->SetName("L2");
    ASSERT_TRUE(Other.Layouts()->AddLayout("L3", false));
    ASSERT_TRUE(Other.SaveToDxf(Path));
  }
  ASSERT_TRUE(Form->OpenFile(Path));
  Settle();
  ASSERT_EQ(TabTexts().size(), 4u);
  EXPECT_EQ(TabTexts()[3], "L3");
  ASSERT_TRUE(Form->FileNew());
  Settle();
  const std::vector<std::string> New{"模型", "布局1", "布局2"};
  EXPECT_EQ(TabTexts(), New);
  EXPECT_EQ(LayoutNames(), New);
  EXPECT_EQ(Panel()->LayoutTabs()->currentIndex(), 0);
  // Each tab shows its layout and makes none.
  for (int Tab : {2, 1, 0}) {
    ClickTab(Tab);
    EXPECT_EQ(Layouts()->IndexOf(Layouts()->Active()), Tab);
    EXPECT_EQ(LayoutNames(), New);
    EXPECT_EQ(TabTexts(), New);
  }
}

// A DXF file's paper layouts open as tabs in the file's tab order, not in
// the order they were made in; each tab shows its layout.
TEST_F(LayoutTabsTest, ADxfFilesTabsComeInItsTabOrder) {
  ASSERT_TRUE(Form->OpenFile(VX_TEST_DATA_DIR "/faults/layout-taborder.dxf"));
  Settle();
  const std::vector<std::string> Want{"模型", "Layout1", "Second", "First"};
  EXPECT_EQ(TabTexts(), Want);
  for (int Tab : {3, 2}) {
    ClickTab(Tab);
    EXPECT_EQ(Layouts()->Active()->Name(), Want[static_cast<size_t>(Tab)]);
  }
  if (const char* Out = std::getenv("VX_PICTURES"))
    Shown().save(QString::fromUtf8(Out) + QStringLiteral("/taborder.png"));
}

// The viewport's frame scaled on a paper tab and the edit undone: the tab
// shows exactly what it showed before, the model at its place and scale in
// the frame.  Rotated about a point away from its centre, the frame moves
// and stays upright, drawn as the viewport it bounds; undone, the tab is as
// before again.
TEST_F(LayoutTabsTest, AFrameEditedAndUndoneShowsWhatItShowedBefore) {
  ASSERT_TRUE(Form->FileNew());
  Settle();
  Type("circle");
  Type("50,30");
  Type("20");
  ClickTab(1);
  TVxViewPort* VP = Layouts()->Active()->GetViewPort();
  ASSERT_NE(VP, nullptr);
  const QImage Before = Shown();
  const char* Out = std::getenv("VX_PICTURES");
  const auto Save = [&](const QImage& I, const char* Name) {
    if (Out) I.save(QString::fromUtf8(Out) + QStringLiteral("/") + QString::fromUtf8(Name));
  };
  Save(Before, "frame-before.png");
  const auto PickFrame = [&] {
    const TRect2D B = VP->GetBoundsRect();
    Type(std::to_string(B.X2) + "," + std::to_string((B.Y1 + B.Y2) / 2));
    Type("");
  };
  Type("scale");
  PickFrame();
  Type("148.5,105");
  Type("0.5");
  const QImage Scaled = Shown();
  Save(Scaled, "frame-scaled.png");
  EXPECT_NE(Scaled, Before);
  Type("undo");
  const QImage Undone = Shown();
  Save(Undone, "frame-scaled-undone.png");
  EXPECT_EQ(Undone, Before);

  Type("rotate");
  PickFrame();
  Type("100,80");
  Type("30");
  const QImage Rotated = Shown();
  Save(Rotated, "frame-rotated.png");
  // The frame's sides run along the pixel rows and columns of its
  // rectangle, lit from end to end.
  const TRect F = VP->FramePixelRect();
  const QRgb Paper = Rotated.pixel((F.Left + F.Right) / 2, F.Top + 6);
  const auto LitNear = [&](int32_t X, int32_t Y) {
    for (int32_t D = -1; D <= 1; ++D)
      if (Rotated.pixel(X, Y + D) != Paper || Rotated.pixel(X + D, Y) != Paper) return true;
    return false;
  };
  int32_t Unlit = 0;
  for (int32_t X = F.Left + 3; X < F.Right - 3; ++X)
    for (int32_t Y : {F.Top, F.Bottom - 1}) Unlit += LitNear(X, Y) ? 0 : 1;
  for (int32_t Y = F.Top + 3; Y < F.Bottom - 3; ++Y)
    for (int32_t X : {F.Left, F.Right - 1}) Unlit += LitNear(X, Y) ? 0 : 1;
  EXPECT_GT(F.Right - F.Left, 100);
  EXPECT_EQ(Unlit, 0);
  Type("undo");
  EXPECT_EQ(Shown(), Before);
}

}  // namespace
