// The paper layouts of DXF files made by other programs: their tab order,
// their paper, their window onto the model (also from R12 files, which
// give it in extended data) and what a layout cannot hold (a second
// window), each checked against what ezdxf (an independent reader) finds
// in the files the program writes, over two opens and saves.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityTypes.h"

#include "writer/DxfTestUtil.h"

namespace {

// What ezdxf finds in a file (layout_props.py).
QJsonObject Look(const std::string& Path) {
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/layout_props.py"),
                         QString::fromStdString(Path)});
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(120000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "layout_props.py: " << Proc.readAllStandardError().toStdString();
    return {};
  }
  const QJsonObject File = QJsonDocument::fromJson(Proc.readAllStandardOutput()).object();
  EXPECT_FALSE(File.contains("error")) << File["error"].toString().toStdString();
  return File;
}

std::string Text(const QJsonValue& V) {
  return QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

// A window onto the model as worked out from the file by hand.
struct TWindow {
  double CenterX, CenterY, Width, Height, ViewX, ViewY, ViewHeight;
  std::vector<std::string> Frozen;
};

struct TLayoutCase {
  const char* File;
  // The paper layouts in their tab order.
  std::vector<std::string> Names;
  // Each paper layout's paper; 0 where the file gives none.
  double PaperWidth, PaperHeight;
  // The entities of the model and of each paper layout (viewports apart).
  int32_t ModelEntities;
  std::vector<int32_t> PaperEntities;
  // The layout whose window is checked (nullptr: none), and the window.
  const char* WindowOf;
  TWindow Window;
  // What the log says of what the first open left out (nullptr: nothing of
  // viewports).
  const char* Log;
};

const TLayoutCase LayoutCases[] = {
    // Created First, Second; tab order 3, 2.
    {"layout-taborder.dxf",
     {"Layout1", "Second", "First"},
     420,
     297,
     0,
     {0, 0, 0},
     nullptr,
     {},
     nullptr},
    // Extents 1e20 / -1e20 and an ISO A3 sheet 420 x 297 with plot rotation 0;
    // the viewport on layer VIEWPORTS, as ezdxf puts it (a viewport is on
    // no layer).
    {"layout-empty-extents-a3.dxf",
     {"Layout1"},
     420,
     297,
     0,
     {0},
     nullptr,
     {},
     "DXF：1 个视口所在的图层\"VIEWPORTS\"未读入"},
    // R12: no owner handles; view height 60 about (50, 0) and the frozen
    // layer WALL in the "ACAD" data of viewport 2.
    {"r12-paper-viewport.dxf",
     {"布局1"},
     0,
     0,
     2,
     {1},
     "布局1",
     {100, 80, 120, 80, 50, 0, 60, {"WALL"}},
     nullptr},
    // Two windows onto the model: the first (twisted 30 degrees and locked)
    // stays, the second is told in the log.
    {"layout-three-viewports.dxf",
     {"Layout1", "P"},
     420,
     297,
     1,
     {0, 0},
     "P",
     {80, 100, 100, 80, 0, 0, 30, {}},
     "布局\"P\"的 1 个视口未读入"},
};

void PrintTo(const TLayoutCase& C, std::ostream* Os) { *Os << C.File; }

class DxfLayoutTest : public dxf_test::TDxfScratch,
                      public ::testing::WithParamInterface<TLayoutCase> {
 protected:
  static void SetUpTestSuite() {
    RegisterEntityTypes();
    VxInstallDxfExchange();
    VxInstallDxfReader();
  }
};

void ExpectLayouts(const QJsonObject& Got, const TLayoutCase& C) {
  const QJsonArray Layouts = Got["layouts"].toArray();
  ASSERT_EQ(Layouts.size(), static_cast<qsizetype>(C.Names.size())) << Text(Got);
  EXPECT_EQ(Got["model"].toInt(), C.ModelEntities);
  for (qsizetype I = 0; I < Layouts.size(); ++I) {
    const QJsonObject L = Layouts[I].toObject();
    const std::string Name = L["name"].toString().toStdString();
    EXPECT_EQ(Name, C.Names[static_cast<size_t>(I)]) << "tab " << I + 1;
    EXPECT_EQ(L["entities"].toInt(), C.PaperEntities[static_cast<size_t>(I)]) << Name;
    if (C.PaperWidth > 0) {
      EXPECT_NEAR(L["paper"].toArray()[0].toDouble(), C.PaperWidth, 1e-6) << Name;
      EXPECT_NEAR(L["paper"].toArray()[1].toDouble(), C.PaperHeight, 1e-6) << Name;
    }
    if (!C.WindowOf || Name != C.WindowOf) continue;
    const QJsonObject W = L["window"].toObject();
    ASSERT_FALSE(W.isEmpty()) << Name << ": no window";
    const TWindow& Want = C.Window;
    const auto Pair = [&W](const char* Key, int32_t I) { return W[Key].toArray()[I].toDouble(); };
    EXPECT_NEAR(Pair("center", 0), Want.CenterX, 1e-6) << Text(W);
    EXPECT_NEAR(Pair("center", 1), Want.CenterY, 1e-6) << Text(W);
    EXPECT_NEAR(Pair("size", 0), Want.Width, 1e-6) << Text(W);
    EXPECT_NEAR(Pair("size", 1), Want.Height, 1e-6) << Text(W);
    EXPECT_NEAR(Pair("view_center", 0), Want.ViewX, 1e-6) << Text(W);
    EXPECT_NEAR(Pair("view_center", 1), Want.ViewY, 1e-6) << Text(W);
    EXPECT_NEAR(W["view_height"].toDouble(), Want.ViewHeight, 1e-6) << Text(W);
    std::vector<std::string> Frozen;
    for (const QJsonValue& F : W["frozen"].toArray()) Frozen.push_back(F.toString().toStdString());
    EXPECT_EQ(Frozen, Want.Frozen) << Text(W);
  }
}

// Open, save, open, save: both files hold the layouts the original holds,
// and the second is the first again.
TEST_P(DxfLayoutTest, LayoutsSurviveTwoOpensAndSaves) {
  const TLayoutCase& C = GetParam();
  std::string Path = std::string(VX_TEST_DATA_DIR "/faults/") + C.File;
  QJsonObject First;
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    TVxDocument Doc;
    std::string Log;
    Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    ASSERT_TRUE(Doc.LoadFromDxf(Path)) << Doc.LastFileError();
    // The program's own file holds what it keeps: nothing to tell.
    if (C.Log && Round == 1)
      EXPECT_NE(Log.find(C.Log), std::string::npos) << Log;
    else
      EXPECT_EQ(Log.find("视口"), std::string::npos) << Log;
    Path = PathOf("round" + std::to_string(Round) + ".dxf");
    ASSERT_TRUE(Doc.SaveToDxf(Path));
    const QJsonObject Got = Look(Path);
    ASSERT_NO_FATAL_FAILURE(ExpectLayouts(Got, C));
    if (Round == 1)
      First = Got;
    else
      EXPECT_EQ(Got["layouts"], First["layouts"]) << Text(Got) << "\nagainst\n" << Text(First);
  }
}

// Four sheets whose limits start at the printable area (the sheet's lower
// left corner at minus the margins): A4 portrait, A3 landscape, a custom
// 333 x 222 mm sheet and US Letter given in inches.  Over two opens and
// saves each keeps its sheet, the margins its limits give, and its overall
// viewport (id 1) centred on the sheet; the second file is the first again.
class DxfPaperSheets : public dxf_test::TDxfScratch {
 protected:
  static void SetUpTestSuite() {
    RegisterEntityTypes();
    VxInstallDxfExchange();
    VxInstallDxfReader();
  }
};

TEST_F(DxfPaperSheets, SheetsAndTheirOverallViewportsStayPut) {
  struct TSheet {
    const char* Name;
    double X1, Y1, X2, Y2;  // the limits, in the layout's paper unit
    int Units;              // 0 inches, 1 millimetres
    double CX, CY, W, H;    // the window onto the model, on the sheet
  };
  // Letter in inches stays in inches, 8.5 x 11, its window too.
  const TSheet Sheets[] = {{"A4P", -5, -5, 205, 292, 1, 105, 148.5, 105, 148.5},
                           {"A3L", -5, -5, 415, 292, 1, 210, 148.5, 210, 148.5},
                           {"CUST", -5, -5, 328, 217, 1, 166.5, 111, 166.5, 111},
                           {"LETT", -5, -5, 3.5, 6, 0, 4.25, 5.5, 4.25, 5.5}};
  std::string Path = std::string(VX_TEST_DATA_DIR "/faults/paper-viewport-drift.dxf");
  QJsonObject First;
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    TVxDocument Doc;
    ASSERT_TRUE(Doc.LoadFromDxf(Path)) << Doc.LastFileError();
    Path = PathOf("round" + std::to_string(Round) + ".dxf");
    ASSERT_TRUE(Doc.SaveToDxf(Path));
    const QJsonObject Got = Look(Path);
    for (const TSheet& S : Sheets) {
      QJsonObject L;
      for (const QJsonValue& V : Got["layouts"].toArray())
        if (V.toObject()["name"].toString() == QLatin1String(S.Name)) L = V.toObject();
      ASSERT_FALSE(L.isEmpty()) << S.Name << " missing: " << Text(Got);
      const QJsonArray Lim = L["limits"].toArray();
      const auto At = [&Lim](int32_t Corner, int32_t Axis) {
        return Lim[Corner].toArray()[Axis].toDouble();
      };
      EXPECT_NEAR(At(0, 0), S.X1, 1e-6) << S.Name;
      EXPECT_NEAR(At(0, 1), S.Y1, 1e-6) << S.Name;
      EXPECT_NEAR(At(1, 0), S.X2, 1e-6) << S.Name;
      EXPECT_NEAR(At(1, 1), S.Y2, 1e-6) << S.Name;
      EXPECT_EQ(L["units"].toInt(-1), S.Units) << S.Name;
      const QJsonObject Window = L["window"].toObject();
      EXPECT_NEAR(Window["center"].toArray()[0].toDouble(), S.CX, 1e-6) << S.Name;
      EXPECT_NEAR(Window["center"].toArray()[1].toDouble(), S.CY, 1e-6) << S.Name;
      EXPECT_NEAR(Window["size"].toArray()[0].toDouble(), S.W, 1e-6) << S.Name;
      EXPECT_NEAR(Window["size"].toArray()[1].toDouble(), S.H, 1e-6) << S.Name;
      const QJsonObject Sheet = L["sheet"].toObject();
      ASSERT_FALSE(Sheet.isEmpty()) << S.Name << ": no overall viewport";
      EXPECT_NEAR(Sheet["center"].toArray()[0].toDouble(), (S.X1 + S.X2) / 2, 1e-6) << S.Name;
      EXPECT_NEAR(Sheet["center"].toArray()[1].toDouble(), (S.Y1 + S.Y2) / 2, 1e-6) << S.Name;
      // The view shows the whole sheet.
      EXPECT_GE(Sheet["size"].toArray()[0].toDouble(), S.X2 - S.X1 - 1e-6) << S.Name;
      EXPECT_GE(Sheet["size"].toArray()[1].toDouble(), S.Y2 - S.Y1 - 1e-6) << S.Name;
    }
    if (Round == 1)
      First = Got;
    else
      EXPECT_EQ(Got["layouts"], First["layouts"]) << Text(Got) << "\nagainst\n" << Text(First);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DxfLayoutTest, ::testing::ValuesIn(LayoutCases),
                         [](const ::testing::TestParamInfo<TLayoutCase>& Info) {
                           std::string Name;
                           for (const char* P = Info.param.File; *P && *P != '.'; ++P)
                             if (std::isalnum(static_cast<unsigned char>(*P))) Name += *P;
                           return Name;
                         });

}  // namespace
