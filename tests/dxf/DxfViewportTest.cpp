// The window of a paper layout onto the model through DXF files: a file's
// viewport keeps its frame, view and frozen layers, and the view written is
// the view the viewport shows, whichever file form the drawing came
// through.  What is written is compared with what ezdxf (an independent
// reader) finds in the original.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "VxCircle.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxViewport.h"
#include "VxGeo2DRange.h"

#include "writer/DxfTestUtil.h"

namespace {

// The three forms a drawing is saved in and read back from.
struct TFileForm {
  const char* Ext;
  bool (TVxDocument::*Save)(const std::string&);
  bool (TVxDocument::*Load)(const std::string&);
};
const TFileForm FileForms[] = {
    {"velm", &TVxDocument::SaveToFile, &TVxDocument::LoadFromFile},
    {"xml", &TVxDocument::SaveToXmlFile, &TVxDocument::LoadFromXmlFile},
    {"dxf", &TVxDocument::SaveToDxf, &TVxDocument::LoadFromDxf},
};

// A circle of radius 20 about (50, 30) in the model of Doc.
void DrawCircle(TVxDocument& Doc) {
  auto C = std::make_unique<TVxCircle>();
  C->InitWithDocument(&Doc, true);
  C->SetCenter(TPoint2D{50, 30});
  C->SetRadius(20);
  std::unique_ptr<TVxObject> Obj = std::move(C);
  ASSERT_TRUE(Doc.GetModelLayout()->AddEntity(Obj));
}

// Each paper layout's window onto the model as ezdxf finds it
// (viewport_props.py), by layout name.
QJsonObject Windows(const std::string& Path) {
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/viewport_props.py"),
                         QString::fromStdString(Path)});
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(120000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "viewport_props.py: " << Proc.readAllStandardError().toStdString();
    return {};
  }
  const QJsonObject File = QJsonDocument::fromJson(Proc.readAllStandardOutput()).object();
  EXPECT_FALSE(File.contains("error")) << File["error"].toString().toStdString();
  return File["layouts"].toObject();
}

std::vector<double> Numbers(const QJsonValue& V) {
  std::vector<double> Out;
  for (const QJsonValue& X : V.toArray()) Out.push_back(X.toDouble());
  return Out;
}

// Two windows alike: frame, view and frozen layers.
void ExpectSameWindow(const QJsonValue& Got, const QJsonValue& Want, const std::string& What) {
  ASSERT_TRUE(Got.isObject()) << What << ": no window";
  ASSERT_TRUE(Want.isObject()) << What;
  const QJsonObject G = Got.toObject(), W = Want.toObject();
  for (const char* Key : {"center", "size", "view_center"}) {
    const std::vector<double> A = Numbers(G[Key]), B = Numbers(W[Key]);
    ASSERT_EQ(A.size(), B.size()) << What << " " << Key;
    for (size_t I = 0; I < A.size(); ++I) EXPECT_NEAR(A[I], B[I], 1e-6) << What << " " << Key;
  }
  EXPECT_NEAR(G["view_height"].toDouble(), W["view_height"].toDouble(), 1e-6) << What;
  EXPECT_EQ(G["frozen"].toArray(), W["frozen"].toArray()) << What;
}

TPoint2D Middle(const TRect2D& R) { return TPoint2D{(R.X1 + R.X2) / 2, (R.Y1 + R.Y2) / 2}; }

class DxfViewportTest : public dxf_test::TDxfScratch {
 protected:
  static void SetUpTestSuite() {
    RegisterEntityTypes();
    VxInstallDxfExchange();
    VxInstallDxfReader();
  }
  std::string Save(TVxDocument& D, const std::string& Name) {
    TVxDxfWriter W(&D);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name))) << Name;
    return PathOf(Name);
  }
};

// A layout whose only VIEWPORT is a window onto the model (ezdxf writes no
// sheet viewport): the window keeps its frame, its view and the layers
// frozen in it, also once the layout is shown, and is written as read.
TEST_F(DxfViewportTest, AWindowWithoutASheetViewportKeepsItsFrameViewAndFrozenLayers) {
  const std::string Original = VX_TEST_DATA_DIR "/faults/single-viewport-layout.dxf";
  TVxDocument Doc;
  ASSERT_TRUE(Doc.LoadFromDxf(Original));
  TVxLayouts* Layouts = Doc.Layouts();
  TVxLayout* Sheet = Layouts->GetItem(Layouts->IndexOfName("Sheet"));
  ASSERT_NE(Sheet, nullptr);
  TVxViewPort* VP = Sheet->GetViewPort();
  ASSERT_NE(VP, nullptr);
  for (const char* When : {"read", "shown"}) {
    SCOPED_TRACE(When);
    EXPECT_NEAR(VP->Center().X, 100, 1e-9);
    EXPECT_NEAR(VP->Center().Y, 80, 1e-9);
    EXPECT_NEAR(VP->Width(), 120, 1e-9);
    EXPECT_NEAR(VP->Height(), 80, 1e-9);
    const TRect2D V = VP->ViewWindow();
    EXPECT_NEAR(Middle(V).X, 50, 1e-6);
    EXPECT_NEAR(Middle(V).Y, 0, 1e-6);
    EXPECT_NEAR(V.Y2 - V.Y1, 20, 1e-6);
    EXPECT_EQ(VP->FrozenLayers(), std::vector<std::string>{"0"});
    // Everything the model holds lies on the frozen layer.
    EXPECT_TRUE(VP->GetDisplayList().empty());
    ASSERT_TRUE(Layouts->SetActiveItem(Sheet) || Layouts->Active() == Sheet);
  }
  const QJsonObject Want = Windows(Original);
  const QJsonObject Got = Windows(Save(Doc, "saved.dxf"));
  ExpectSameWindow(Got["Sheet"], Want["Sheet"], "Sheet");
  // The XML form keeps the window whole.
  ASSERT_TRUE(Doc.SaveToXmlFile(PathOf("saved.xml")));
  TVxDocument Again;
  ASSERT_TRUE(Again.LoadFromXmlFile(PathOf("saved.xml")));
  ExpectSameWindow(Windows(Save(Again, "again.dxf"))["Sheet"], Want["Sheet"], "Sheet from XML");
}

// The view written is the one the viewport shows, and a drawing that went
// through any file form writes the same.
TEST_F(DxfViewportTest, TheViewWrittenIsTheViewShownFromEveryFileForm) {
  TVxDocument Doc;
  ASSERT_NO_FATAL_FAILURE(DrawCircle(Doc));
  TVxLayouts* Layouts = Doc.Layouts();
  ASSERT_TRUE(Layouts->SetActiveIndex(1));
  TVxViewPort* VP = Layouts->GetItem(1)->GetViewPort();
  const TRect2D Shown = VP->ViewWindow();
  // The model fills the window it is shown in.
  EXPECT_NEAR(Middle(Shown).X, 50, 1e-6);
  EXPECT_NEAR(Middle(Shown).Y, 30, 1e-6);
  EXPECT_LT(Shown.Y2 - Shown.Y1, 60);
  const QJsonObject First = Windows(Save(Doc, "first.dxf"));
  const QJsonObject W = First["布局1"].toObject();
  ASSERT_FALSE(W.isEmpty());
  EXPECT_NEAR(W["view_center"].toArray()[0].toDouble(), Middle(Shown).X, 1e-6);
  EXPECT_NEAR(W["view_center"].toArray()[1].toDouble(), Middle(Shown).Y, 1e-6);
  EXPECT_NEAR(W["view_height"].toDouble(), Shown.Y2 - Shown.Y1, 1e-6);

  for (const TFileForm& F : FileForms) {
    const std::string Name = std::string("drawing.") + F.Ext;
    SCOPED_TRACE(Name);
    ASSERT_TRUE((Doc.*F.Save)(PathOf(Name)));
    TVxDocument Again;
    ASSERT_TRUE((Again.*F.Load)(PathOf(Name)));
    const QJsonObject Then = Windows(Save(Again, std::string("again-") + Name + ".dxf"));
    ExpectSameWindow(Then["布局1"], First["布局1"], Name);
    // And once the layout is shown again.
    Again.Layouts()->SetActiveIndex(1);
    const QJsonObject Shown2 = Windows(Save(Again, std::string("shown-") + Name + ".dxf"));
    ExpectSameWindow(Shown2["布局1"], First["布局1"], Name);
  }
}

// A paper layout nobody has shown yet is written with the view it shows
// when first shown, in every file form, and the drawing read back shows it.
TEST_F(DxfViewportTest, ALayoutNeverShownIsWrittenWithTheViewItWouldShow) {
  TVxDocument Shown;
  ASSERT_NO_FATAL_FAILURE(DrawCircle(Shown));
  ASSERT_TRUE(Shown.Layouts()->SetActiveIndex(1));
  const TRect2D Want = Shown.Layouts()->GetItem(1)->GetViewPort()->ViewWindow();
  EXPECT_NEAR(Middle(Want).X, 50, 1e-6);
  EXPECT_NEAR(Middle(Want).Y, 30, 1e-6);

  for (const TFileForm& F : FileForms) {
    const std::string Name = std::string("unshown.") + F.Ext;
    SCOPED_TRACE(Name);
    TVxDocument Doc;
    ASSERT_NO_FATAL_FAILURE(DrawCircle(Doc));
    ASSERT_TRUE((Doc.*F.Save)(PathOf(Name)));
    TVxDocument Again;
    ASSERT_TRUE((Again.*F.Load)(PathOf(Name)));
    ASSERT_TRUE(Again.Layouts()->SetActiveIndex(1));
    const TRect2D Got = Again.Layouts()->GetItem(1)->GetViewPort()->ViewWindow();
    EXPECT_NEAR(Got.X1, Want.X1, 1e-6);
    EXPECT_NEAR(Got.Y1, Want.Y1, 1e-6);
    EXPECT_NEAR(Got.X2, Want.X2, 1e-6);
    EXPECT_NEAR(Got.Y2, Want.Y2, 1e-6);
  }
  // ezdxf finds that view in the DXF file.
  const QJsonObject W = Windows(PathOf("unshown.dxf"))["布局1"].toObject();
  ASSERT_FALSE(W.isEmpty());
  EXPECT_NEAR(W["view_center"].toArray()[0].toDouble(), Middle(Want).X, 1e-6);
  EXPECT_NEAR(W["view_center"].toArray()[1].toDouble(), Middle(Want).Y, 1e-6);
  EXPECT_NEAR(W["view_height"].toDouble(), Want.Y2 - Want.Y1, 1e-6);
}

// A drawing of finite entities near the range of doubles is saved in every
// form, read back, and its layouts' windows show its middle: circles far
// down on both sides (the middles of the model's view and of the windows
// were sums past the range, and the DXF save was refused), and circles
// 1.7e308 apart (the windows were fitted about the origin, far from both).
TEST_F(DxfViewportTest, ADrawingNearTheRangeOfDoublesIsSavedAndItsWindowsShowIt) {
  struct TCase {
    const char* Name;
    std::vector<TPoint2D> Centers;
    TPoint2D Middle;
  };
  const TCase Cases[] = {
      {"down", {{-5e307, -1.001e308}, {5e307, -1e308}}, {0, -1.0005e308}},
      {"apart", {{5, 0}, {5, 1.7e308}}, {5, 8.5e307}},
  };
  for (const TCase& C : Cases) {
    for (const TFileForm& F : FileForms) {
      const std::string Name = std::string("far-") + C.Name + "." + F.Ext;
      SCOPED_TRACE(Name);
      TVxDocument Doc;
      for (const TPoint2D& P : C.Centers) {
        auto E = std::make_unique<TVxCircle>();
        E->InitWithDocument(&Doc, true);
        E->SetCenter(P);
        E->SetRadius(5);
        std::unique_ptr<TVxObject> Obj = std::move(E);
        ASSERT_TRUE(Doc.GetModelLayout()->AddEntity(Obj));
      }
      Doc.GetModelLayout()->ZoomExtents();
      ASSERT_TRUE((Doc.*F.Save)(PathOf(Name))) << Doc.LastFileError();
      TVxDocument Again;
      ASSERT_TRUE((Again.*F.Load)(PathOf(Name)));
      for (int32_t I : {1, 2}) {
        const TRect2D W = Again.Layouts()->GetItem(I)->GetViewPort()->ViewWindow();
        EXPECT_TRUE(VxViewRangeFits(W.X1, W.X2) && VxViewRangeFits(W.Y1, W.Y2));
        EXPECT_TRUE(W.X1 <= C.Middle.X && C.Middle.X <= W.X2) << W.X1 << " " << W.X2;
        EXPECT_TRUE(W.Y1 <= C.Middle.Y && C.Middle.Y <= W.Y2) << W.Y1 << " " << W.Y2;
      }
    }
    // ezdxf finds the window's view about the drawing's middle.
    const QJsonObject W =
        Windows(PathOf(std::string("far-") + C.Name + ".dxf"))["布局1"].toObject();
    ASSERT_FALSE(W.isEmpty());
    const double Y = W["view_center"].toArray()[1].toDouble(), H = W["view_height"].toDouble();
    EXPECT_TRUE(H > 0 && std::isfinite(H));
    EXPECT_LE(std::fabs(Y - C.Middle.Y), H / 2) << Y << " " << H;
  }
}

// A paper layout the file gives no window onto the model shows the whole
// model fitted into its viewport, inserts included (they make their copies
// once the whole file is read), and the file written keeps that view: an
// empty layout (its frame on the paper), and one with only its sheet
// viewport and a line (its frame the layout's extents).  (Both files by
// ezdxf: the model one insert of a 60 x 24 outline at (1000, 1000).)
TEST_F(DxfViewportTest, ALayoutWithoutAWindowShowsTheWholeModelInsertsIncluded) {
  for (const char* File :
       {"layout-viewport-fit-inserts.dxf", "layout-sheet-viewport-fit-inserts.dxf"}) {
    SCOPED_TRACE(File);
    TVxDocument Doc;
    ASSERT_TRUE(Doc.LoadFromDxf(std::string(VX_TEST_DATA_DIR "/faults/") + File));
    TVxLayouts* Layouts = Doc.Layouts();
    TVxLayout* Sheet = Layouts->GetItem(Layouts->IndexOfName("Layout1"));
    ASSERT_NE(Sheet, nullptr);
    TVxViewPort* VP = Sheet->GetViewPort();
    ASSERT_NE(VP, nullptr);
    const TRect2D Model = Layouts->Model()->GetExtents();
    EXPECT_NEAR(Model.X1, 1000, 1e-6);
    EXPECT_NEAR(Model.Y1, 1000, 1e-6);
    EXPECT_NEAR(Model.X2, 1060, 1e-6);
    EXPECT_NEAR(Model.Y2, 1024, 1e-6);
    const TRect2D Want = GetViewPortFitRect(Model, VP->Width(), VP->Height());
    for (const char* When : {"read", "shown"}) {
      SCOPED_TRACE(When);
      const TRect2D V = VP->ViewWindow();
      EXPECT_NEAR(V.X1, Want.X1, 1e-6);
      EXPECT_NEAR(V.Y1, Want.Y1, 1e-6);
      EXPECT_NEAR(V.X2, Want.X2, 1e-6);
      EXPECT_NEAR(V.Y2, Want.Y2, 1e-6);
      EXPECT_EQ(VP->GetDisplayList().size(), 1u);
      ASSERT_TRUE(Layouts->SetActiveItem(Sheet) || Layouts->Active() == Sheet);
    }
    const QJsonObject W = Windows(Save(Doc, "saved.dxf"))["Layout1"].toObject();
    ASSERT_FALSE(W.isEmpty());
    EXPECT_NEAR(W["view_center"].toArray()[0].toDouble(), Middle(Want).X, 1e-6);
    EXPECT_NEAR(W["view_center"].toArray()[1].toDouble(), Middle(Want).Y, 1e-6);
    EXPECT_NEAR(W["view_height"].toDouble(), Want.Y2 - Want.Y1, 1e-6);
  }
}

}  // namespace
