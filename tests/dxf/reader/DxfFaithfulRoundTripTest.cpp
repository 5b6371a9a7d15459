// DXF files of other programs holding what the drawing used to change or
// leave out without a word: MTEXT column breaks and background masks,
// dimension texts with "\X" and DIMPOST prefixes, paper layouts on papers
// of every size, splines with weights or of high degree, gradient fills,
// meshes, line types with texts and shapes, layer transparency.  Each file
// is opened, saved, opened and saved again; ezdxf (an independent reader,
// faithful_props.py) compares both files written with the original, and
// what the drawing cannot hold is named in the log of the first open.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxPolyline.h"

#include "../writer/DxfTestUtil.h"

namespace {

struct TFaithfulCase {
  const char* File;  // in tests/data/faults
  // The views of faithful_props.py both files written share with the
  // original.
  std::vector<const char*> Same;
  // The greatest distance of a curve written from the original's; -1: not
  // measured.
  double MaxGap;
  // Lines of the log of the first open; the open of the program's own
  // file says none of them again.
  std::vector<const char*> Log;
  // Views both files written show (compact JSON), where the original
  // shows something else the program stands for alike.
  std::vector<std::pair<const char*, const char*>> Written = {};
  // The greatest distance of the original splines from the curves written,
  // as a part of their size; -1: not measured.
  double MaxPart = -1;
};

const TFaithfulCase Cases[] = {
    // "first\Nsecond": a column break parts the words.
    {"mtext-column-break.dxf", {"words"}, -1, {}},
    // "<>\XBELOW" keeps its two lines; a DSTYLE DIMPOST with a line break.
    {"dim-text-X.dxf", {"dims", "words"}, -1, {}},
    // DSTYLE DIMPOST "R<>" (a prefix alone) and "L=<> mm".
    {"dimpost-prefix.dxf", {"dims"}, -1, {}},
    // Empty layouts on ISO A3, ISO A1 and ANSI A (letter, in inches).
    {"paper-a1-letter.dxf", {"papers"}, -1, {}},
    // Empty layouts on ISO A0, ANSI B (in inches), 500 x 300 mm and an ISO
    // A1 turned by its plot rotation.
    {"paper-sizes.dxf", {"papers"}, -1, {}},
    // A rational cubic and a degree-5 spline: polylines through their
    // curves, told in the log.
    {"spline-rational.dxf",
     {"curves"},
     0.01,
     {"DXF：2 条带权重或高于三次的样条曲线已改为逼近原曲线的多段线"}},
    // An MTEXT with a background mask in colour 3.
    {"mtext-bgfill.dxf", {"masks", "words"}, -1, {}},
    {"hatch-gradient.dxf", {}, -1, {"DXF：1 个渐变填充已改为实心填充"}},
    // A polyface and a polygon mesh, line types with a text and a shape
    // element, a layer half transparent (made by ezdxf).
    {"left-out-kinds.dxf",
     {},
     -1,
     {"POLYFACE MESH 1 个", "POLYGON MESH 1 个", "DXF：线型中的 2 个文字或形元素未读入",
      "DXF：1 个图层的透明度未读入"}},
    // An R2018 attribute whose embedded text has two lines.
    {"attrib-embedded-mtext.dxf", {"texts"}, -1, {}},
    // Lines and a circle within 1e-8 of the origin, a radius of 1.5e-9.
    {"tiny-values-near-origin.dxf", {"shapes"}, -1, {}},
    // A line without group 370 (ByLayer) on a layer of 0.50 mm.
    {"lineweight-bylayer.dxf", {"weights"}, -1, {}},
    // LibreCAD's hatches: ANSI31 named with no pattern lines (78 = 0), and
    // without group 78: the library's ANSI31.
    {"hatch-pattern-name-only.dxf", {}, -1, {}, {{"hatches", R"([["ANSI31",1,0]])"}}},
    {"hatch-pattern-no-lines.dxf", {}, -1, {}, {{"hatches", R"([["ANSI31",1,0]])"}}},
    // A rational cubic with weights from 0.001 to 1e5: within a
    // hundred-thousandth of its size.
    {"spline-extreme-weights.dxf",
     {"curves"},
     -1,
     {"DXF：1 条带权重或高于三次的样条曲线已改为逼近原曲线的多段线"},
     {},
     1e-5},
    // A circle on a tilted plane: its plan, an ellipse about the circle's
    // world centre.
    {"tilted-extrusion.dxf",
     {},
     -1,
     {"DXF：1 个图元所在的平面是倾斜的（拉伸方向不是 +Z 或 -Z），已改为它在 XY 平面上的投影"},
     {},
     1e-5},
    // A circle, an arc (seen from below) and a polyline on tilted planes
    // come in as their plans; a text as if its plane were the drawing's,
    // as the log says (made by ezdxf).
    {"tilted-planes.dxf",
     {},
     -1,
     {"DXF：3 个图元所在的平面是倾斜的（拉伸方向不是 +Z 或 -Z），已改为它在 XY 平面上的投影",
      "DXF：1 个图元所在的平面是倾斜的（拉伸方向不是 +Z 或 -Z），已按 XY 平面读入"},
     {},
     1e-5},
    // A circle on a tilted plane and the same curve as an ELLIPSE: both
    // their plan.
    {"tilted-ellipse.dxf",
     {},
     -1,
     {"DXF：2 个图元所在的平面是倾斜的（拉伸方向不是 +Z 或 -Z），已改为它在 XY 平面上的投影"},
     {},
     1e-5},
    // A background mask in a true colour; a stacked superscript and a
    // subscript (made by ezdxf).
    {"mtext-mask-truecolor.dxf", {"masks"}, -1, {}, {{"texts", R"([["masked"],["m²"],["H₂O"]])"}}},
    // Masks in the canvas colour and with a border of 2.5 times the
    // height, a superscript of letters, transparent entities, an
    // associative hatch with a rational spline edge (made by ezdxf).
    {"left-out-extras.dxf",
     {"shapes"},
     -1,
     {"DXF：1 个多行文字的背景遮罩用绘图区的背景色",
      "DXF：1 个多行文字背景遮罩的边框偏移系数未读入",
      "DXF：1 个多行文字中的上标或下标没有对应的字符", "DXF：2 个图元的透明度未读入",
      "DXF：1 个图案填充与边界的关联未读入", "DXF：1 条图案填充边界的样条边所带的权重未读入"}},
};

class DxfFaithfulRoundTrip : public dxf_test::TDxfScratch {
 protected:
  static void SetUpTestSuite() { RegisterEntityTypes(); }

  // Opens Path in a new drawing, as the program opens a DXF file, and saves
  // it as Out; the log of the open.
  std::string OpenAndSave(const std::string& Path, const std::string& Out) {
    TVxDocument Doc;
    std::string Log;
    Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxDxfReader Reader(&Doc);
    EXPECT_TRUE(Reader.LoadFromFile(Path)) << Path << ": " << Reader.ErrorText();
    TVxDxfWriter W(&Doc);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(Out)) << Out;
    return Log;
  }
};

std::string Compact(const QJsonValue& V) {
  if (V.isArray()) return QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact).toStdString();
  if (V.isObject()) return QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact).toStdString();
  return V.toVariant().toString().toStdString();
}

// Two opens and saves of every case, then one look of ezdxf at all files.
TEST_F(DxfFaithfulRoundTrip, FilesWrittenShowWhatTheOriginalShows) {
  QStringList Args{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/faithful_props.py")};
  std::vector<std::string> FirstLogs, SecondLogs;
  for (const TFaithfulCase& C : Cases) {
    const std::string Original = std::string(VX_TEST_DATA_DIR "/faults/") + C.File;
    const std::string R1 = PathOf(std::string("1-") + C.File),
                      R2 = PathOf(std::string("2-") + C.File);
    FirstLogs.push_back(OpenAndSave(Original, R1));
    SecondLogs.push_back(OpenAndSave(R1, R2));
    if (&C != &Cases[0]) Args << QStringLiteral("--");
    Args << QString::fromStdString(Original) << QString::fromStdString(R1)
         << QString::fromStdString(R2);
  }
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  ASSERT_TRUE(Proc.waitForStarted(30000) && Proc.waitForFinished(300000) && Proc.exitCode() == 0)
      << Proc.readAllStandardError().toStdString();
  const QList<QByteArray> Lines = Proc.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(Lines.size(), static_cast<qsizetype>(std::size(Cases) * 3));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TFaithfulCase& C = Cases[I];
    SCOPED_TRACE(C.File);
    const QJsonObject Want = QJsonDocument::fromJson(Lines[static_cast<qsizetype>(3 * I)]).object();
    ASSERT_FALSE(Want.contains("error")) << Compact(Want["error"]);
    for (int32_t Round = 1; Round <= 2; ++Round) {
      SCOPED_TRACE("round " + std::to_string(Round));
      const QJsonObject Got =
          QJsonDocument::fromJson(Lines[static_cast<qsizetype>(3 * I) + Round]).object();
      ASSERT_FALSE(Got.contains("error")) << Compact(Got["error"]);
      EXPECT_TRUE(Got["errors"].toArray().isEmpty()) << Compact(Got["errors"]);
      for (const char* Key : C.Same) EXPECT_EQ(Compact(Got[Key]), Compact(Want[Key])) << Key;
      for (const auto& [Key, Json] : C.Written) EXPECT_EQ(Compact(Got[Key]), Json) << Key;
      if (C.MaxGap >= 0) {
        ASSERT_TRUE(Got["gap"].isDouble()) << Compact(Got);
        EXPECT_LE(Got["gap"].toDouble(), C.MaxGap);
      }
      if (C.MaxPart >= 0) {
        ASSERT_TRUE(Got["part"].isDouble()) << Compact(Got);
        EXPECT_LE(Got["part"].toDouble(), C.MaxPart);
      }
    }
    for (const char* Line : C.Log) {
      EXPECT_NE(FirstLogs[I].find(Line), std::string::npos) << Line << "\n" << FirstLogs[I];
      EXPECT_EQ(SecondLogs[I].find(Line), std::string::npos) << Line << "\n" << SecondLogs[I];
    }
  }
}

// A closed rational quadratic B-spline that is a circle of radius 10 about
// the origin (its weights written to six places): the polyline read runs
// round that circle, closed, every vertex on it and every chord within a
// thousandth of it.
TEST_F(DxfFaithfulRoundTrip, RationalCircleComesInOnItsCircle) {
  const double H = std::sqrt(0.5);
  std::string Dxf = "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n70\n13\n71\n2\n72\n12\n73\n9\n";
  for (double K : {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}) Dxf += "40\n" + std::to_string(K) + "\n";
  for (int32_t I = 0; I < 9; ++I) Dxf += "41\n" + std::to_string(I % 2 != 0 ? H : 1.0) + "\n";
  const int32_t Corners[9][2] = {{10, 0},    {10, 10}, {0, 10},   {-10, 10}, {-10, 0},
                                 {-10, -10}, {0, -10}, {10, -10}, {10, 0}};
  for (const auto& C : Corners)
    Dxf += "10\n" + std::to_string(C[0]) + "\n20\n" + std::to_string(C[1]) + "\n30\n0\n";
  Dxf += "0\nENDSEC\n0\nEOF\n";
  TVxDocument Doc;
  std::string Log;
  Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
  TVxDxfReader Reader(&Doc);
  ASSERT_TRUE(Reader.LoadFromText(Dxf)) << Reader.ErrorText();
  auto* Model = dynamic_cast<TVxLayout*>(Doc.GetModelLayout());
  auto* List = Model ? dynamic_cast<TVxEntities*>(Model->GetActiveEntities()) : nullptr;
  ASSERT_TRUE(List && List->Count() == 1);
  auto* P = dynamic_cast<TVxPolyline*>(List->GetItem(0));
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->SplineFlag(), sfStandard);
  EXPECT_TRUE(P->Closed());
  const TVertexes2D& V = P->Vertexes();
  ASSERT_GE(V.size(), 16u);
  for (size_t I = 0; I < V.size(); ++I) {
    EXPECT_NEAR(std::hypot(V[I].Point.X, V[I].Point.Y), 10, 1e-6) << I;
    const TPoint2D& N = V[(I + 1) % V.size()].Point;
    EXPECT_GT(std::hypot((V[I].Point.X + N.X) / 2, (V[I].Point.Y + N.Y) / 2), 10 - 1e-3) << I;
  }
  EXPECT_NE(Log.find("DXF：1 条带权重或高于三次的样条曲线已改为逼近原曲线的多段线"),
            std::string::npos)
      << Log;
}

}  // namespace
