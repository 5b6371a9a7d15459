// Hatches through DXF files and back, compared with what ezdxf (an
// independent reader, hatch_props.py) finds in the files: the pattern lines
// of a drawing made by ezdxf come back as they were over two round trips,
// a hatch made here keeps its picture however often it is saved and opened,
// and a loop left open by a wide gap is closed, drawn and written.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxStrings.h"
#include "tables/VxHatchPatterns.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;

// What hatch_props.py prints for these arguments, one object per line.
std::vector<QJsonObject> HatchProps(const QStringList& Args) {
  QStringList All{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/hatch_props.py")};
  All << Args;
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), All);
  std::vector<QJsonObject> Out;
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "hatch_props.py: " << Proc.readAllStandardError().toStdString();
    return Out;
  }
  for (const QByteArray& Line : Proc.readAllStandardOutput().split('\n'))
    if (!Line.trimmed().isEmpty()) Out.push_back(QJsonDocument::fromJson(Line).object());
  return Out;
}

// The hatches ezdxf finds in a file; its audit has nothing to say.
QJsonArray HatchesIn(const std::string& Path) {
  const std::vector<QJsonObject> F = HatchProps({QString::fromStdString(Path)});
  if (F.size() != 1 || F[0].contains("error")) {
    ADD_FAILURE() << Path << ": not read";
    return {};
  }
  EXPECT_TRUE(F[0]["errors"].toArray().isEmpty()) << Path;
  EXPECT_TRUE(F[0]["fixes"].toArray().isEmpty()) << Path;
  return F[0]["hatches"].toArray();
}

// Angles compared round the circle.
double AngleDiff(double A, double B) {
  const double D = std::fmod(std::fabs(A - B), 360.0);
  return std::min(D, 360.0 - D);
}

// The same hatches with the same pattern lines: base points, offsets and
// dashes within 1e-6, line angles within 1e-9.
void ExpectSameHatches(const QJsonArray& Got, const QJsonArray& Want) {
  ASSERT_EQ(Got.size(), Want.size());
  for (qsizetype H = 0; H < Got.size(); ++H) {
    const QJsonObject G = Got[H].toObject(), W = Want[H].toObject();
    const std::string Name = W["pattern"].toString().toStdString();
    SCOPED_TRACE(Name);
    EXPECT_EQ(G["pattern"].toString().toStdString(), Name);
    EXPECT_EQ(G["solid"].toBool(), W["solid"].toBool());
    EXPECT_NEAR(G["scale"].toDouble(), W["scale"].toDouble(), 1e-9);
    EXPECT_LT(AngleDiff(G["angle"].toDouble(), W["angle"].toDouble()), 1e-9);
    const QJsonArray GL = G["lines"].toArray(), WL = W["lines"].toArray();
    ASSERT_EQ(GL.size(), WL.size());
    for (qsizetype L = 0; L < GL.size(); ++L) {
      const QJsonArray A = GL[L].toArray(), B = WL[L].toArray();
      EXPECT_LT(AngleDiff(A[0].toDouble(), B[0].toDouble()), 1e-9) << "line " << L;
      for (int K = 1; K <= 4; ++K)
        EXPECT_NEAR(A[K].toDouble(), B[K].toDouble(), 1e-6) << "line " << L << " value " << K;
      const QJsonArray DA = A[5].toArray(), DB = B[5].toArray();
      ASSERT_EQ(DA.size(), DB.size()) << "line " << L;
      for (qsizetype D = 0; D < DA.size(); ++D)
        EXPECT_NEAR(DA[D].toDouble(), DB[D].toDouble(), 1e-6) << "line " << L << " dash " << D;
    }
  }
}

// The same segments, in any order and either way round, ends within 1e-6.
void ExpectSamePicture(const TVxHatch& Got, const TVxHatch& Want) {
  const TSegment2DArray &G = Got.Segments(), &W = Want.Segments();
  ASSERT_FALSE(W.empty());
  auto Same = [](const TSegment2D& A, const TSegment2D& B) {
    return (IsEqualPoint(A.P1, B.P1, 1e-6) && IsEqualPoint(A.P2, B.P2, 1e-6)) ||
           (IsEqualPoint(A.P1, B.P2, 1e-6) && IsEqualPoint(A.P2, B.P1, 1e-6));
  };
  std::vector<char> Used(G.size(), 0);
  std::vector<TSegment2D> Missing;
  for (const TSegment2D& S : W) {
    size_t I = 0;
    while (I < G.size() && (Used[I] || !Same(G[I], S))) ++I;
    if (I < G.size())
      Used[I] = 1;
    else
      Missing.push_back(S);
  }
  for (const TSegment2D& S : Missing)
    ADD_FAILURE() << "missing " << S.P1.X << "," << S.P1.Y << " " << S.P2.X << "," << S.P2.Y;
  for (size_t I = 0; I < G.size(); ++I)
    if (!Used[I])
      ADD_FAILURE() << "extra " << G[I].P1.X << "," << G[I].P1.Y << " " << G[I].P2.X << ","
                    << G[I].P2.Y;
}

// The hatch drawn over its bounds, saved as a picture when the variable
// VX_DXF_HATCH_PNG names a folder.
void SavePicture(TVxHatch& H, const std::string& Name) {
  const char* Dir = std::getenv("VX_DXF_HATCH_PNG");
  if (!Dir) return;
  const TRect2D B = H.Bounds();
  const double M = 0.05 * std::max(B.X2 - B.X1, B.Y2 - B.Y1);
  TVxAxes Axes;
  Axes.SetView(TVxRange{B.X1 - M, B.X2 + M}, TVxRange{B.Y1 - M, B.Y2 + M}, 600, 600, 0, 0);
  TVxBitmap Bitmap;
  Bitmap.SetSize(600, 600);
  Bitmap.Clear(Color32(clBlack));
  H.Draw(Bitmap.GetCanvas(), &Axes);
  Bitmap.Image().save(QString::fromUtf8(std::string(Dir) + "/" + Name + ".png"));
}

class DxfHatchRoundTrip : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }

  // A fresh drawing holding the file as the program opens it.
  std::unique_ptr<TVxDocument> Open(const std::string& Path) {
    auto D = std::make_unique<TVxDocument>();
    D->OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxDxfReader Reader(D.get());
    EXPECT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    return D;
  }
  std::string Save(TVxDocument& D, const std::string& Name) {
    TVxDxfWriter W(&D);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name)));
    return PathOf(Name);
  }
  static std::vector<TVxHatch*> Hatches(const TVxDocument& D) {
    std::vector<TVxHatch*> Out;
    auto* Model = dynamic_cast<TVxLayout*>(D.GetModelLayout());
    auto* List = Model ? dynamic_cast<TVxEntities*>(Model->GetActiveEntities()) : nullptr;
    for (int32_t I = 0; List && I < List->Count(); ++I)
      if (auto* H = dynamic_cast<TVxHatch*>(List->GetItem(I))) Out.push_back(H);
    return Out;
  }

  std::string Log;
};

}  // namespace

// A drawing made by ezdxf with pattern hatches at scales and angles other
// than 1 and 0 (phase shifts, base points, dashes): saved here and opened
// again twice, the files hold the pattern lines of the original, and the
// drawing reopened draws every hatch as the first reading did.
TEST_F(DxfHatchRoundTrip, PatternLinesOfAnotherProgramComeBackAsTheyWere) {
  const std::string Original = PathOf("original.dxf");
  HatchProps({QStringLiteral("--make"), QString::fromStdString(Original)});
  const QJsonArray Want = HatchesIn(Original);
  ASSERT_EQ(Want.size(), 5);

  std::unique_ptr<TVxDocument> First = Open(Original);
  const std::string Once = Save(*First, "once.dxf");
  std::unique_ptr<TVxDocument> Second = Open(Once);
  const std::string Twice = Save(*Second, "twice.dxf");
  {
    SCOPED_TRACE("one round trip");
    ExpectSameHatches(HatchesIn(Once), Want);
  }
  {
    SCOPED_TRACE("two round trips");
    ExpectSameHatches(HatchesIn(Twice), Want);
  }
  const std::vector<TVxHatch*> A = Hatches(*First), B = Hatches(*Second);
  ASSERT_EQ(A.size(), 5u);
  ASSERT_EQ(B.size(), 5u);
  for (size_t I = 0; I < A.size(); ++I) {
    SCOPED_TRACE(A[I]->PatternName());
    ExpectSamePicture(*B[I], *A[I]);
    SavePicture(*A[I], "ezdxf-" + A[I]->PatternName() + "-read");
    SavePicture(*B[I], "ezdxf-" + B[I]->PatternName() + "-twice");
  }
}

// A hatch made here, saved as DXF and opened again three times, draws the
// same segments each time, and every file holds the same pattern lines:
// ANSI31 at scale 2 is 6.35 apart, its offset (-4.49, 4.49).
TEST_F(DxfHatchRoundTrip, HatchMadeHereKeepsItsPictureOverRoundTrips) {
  const struct {
    const char* Pattern;
    double Scale, Angle;
  } Cases[] = {{"ANSI31", 2, 0}, {"GRASS", 0.5, 30}, {"AR-CONC", 0.05, 200}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Pattern);
    TVxDocument Doc;
    {
      auto H = CreateEntity<TVxHatch>(&Doc, false);
      H->BeginUpdate();
      TCurve2D Square;
      Square.Kind = ckVertexes;
      // Off the origin: no line or dot of a family meets a corner exactly.
      Square.Data = TVertexes2D{
          {{3.3, 1.7}, 0}, {{43.3, 1.7}, 0}, {{43.3, 41.7}, 0}, {{3.3, 41.7}, 0}, {{3.3, 1.7}, 0}};
      ASSERT_TRUE(H->AddLoop({Square}));
      H->SetHatchScale(C.Scale);
      H->SetHatchAngle(C.Angle);
      H->SetPatternName(C.Pattern);
      H->EndUpdate();
      std::unique_ptr<TVxObject> Obj = std::move(H);
      ASSERT_TRUE(dynamic_cast<TVxLayout*>(Doc.GetModelLayout())->AddEntity(Obj));
    }
    ASSERT_EQ(Hatches(Doc).size(), 1u);
    TVxHatch& Made = *Hatches(Doc)[0];
    SavePicture(Made, std::string("made-") + C.Pattern);
    std::string File = Save(Doc, "a.dxf");
    const QJsonArray First = HatchesIn(File);
    ASSERT_EQ(First.size(), 1);
    if (std::string(C.Pattern) == "ANSI31") {
      const QJsonArray Line = First[0].toObject()["lines"].toArray()[0].toArray();
      EXPECT_NEAR(Line[3].toDouble(), -6.35 / std::sqrt(2.0), 1e-9);
      EXPECT_NEAR(Line[4].toDouble(), 6.35 / std::sqrt(2.0), 1e-9);
      EXPECT_TRUE(Line[5].toArray().isEmpty()) << "a continuous line";
    }
    for (const char* Next : {"b.dxf", "c.dxf", "d.dxf"}) {
      SCOPED_TRACE(Next);
      std::unique_ptr<TVxDocument> D = Open(File);
      ASSERT_EQ(Hatches(*D).size(), 1u);
      ExpectSamePicture(*Hatches(*D)[0], Made);
      SavePicture(*Hatches(*D)[0], std::string("made-") + C.Pattern + "-" + Next);
      File = Save(*D, Next);
      ExpectSameHatches(HatchesIn(File), First);
    }
  }
}

// A square of four line edges open by 0.5 (far more than the gap joined as
// rounding): its loop is closed by a straight edge, the hatch is drawn, and
// it is written with a closed boundary; opened again it draws the same.
TEST_F(DxfHatchRoundTrip, LoopOpenByAWideGapIsClosedDrawnAndWritten) {
  std::unique_ptr<TVxDocument> First = Open(Fixture("hatch-edge-gap-large.dxf"));
  ASSERT_EQ(Hatches(*First).size(), 1u);
  TVxHatch& H = *Hatches(*First)[0];
  SavePicture(H, "gap-read");
  ASSERT_EQ(H.PolyCurves().size(), 1u);
  EXPECT_EQ(H.PolyCurves()[0].size(), 5u) << "four edges and the one that closes them";
  EXPECT_EQ(H.Loops().size(), 1u);
  EXPECT_FALSE(H.Segments().empty());
  EXPECT_EQ(Log.find("图案填充"), std::string::npos) << Log;

  const std::string Once = Save(*First, "once.dxf");
  EXPECT_EQ(Log.find("没有写入"), std::string::npos) << Log;
  const QJsonArray Written = HatchesIn(Once);
  ASSERT_EQ(Written.size(), 1);
  EXPECT_EQ(Written[0].toObject()["paths"].toArray(), QJsonArray{true});

  std::unique_ptr<TVxDocument> Second = Open(Once);
  ASSERT_EQ(Hatches(*Second).size(), 1u);
  ExpectSamePicture(*Hatches(*Second)[0], H);
  SavePicture(*Hatches(*Second)[0], "gap-reopened");
  const QJsonArray Again = HatchesIn(Save(*Second, "twice.dxf"));
  ASSERT_EQ(Again.size(), 1);
  EXPECT_EQ(Again[0].toObject()["paths"].toArray(), QJsonArray{true});
}

// LibreCAD's hatches name their pattern (ANSI31) without its lines, with 78
// = 0 or without group 78: the library's pattern of that name is taken,
// and the hatch is drawn with it on the screen and in print (the model
// painted as for the screen and as for a plot: the inside of the 20 x 10
// rectangle shows pattern lines and the ground between them, neither
// nothing nor a solid fill).  A plot paints the layout the same way onto
// the printer's canvas.
TEST_F(DxfHatchRoundTrip, PatternNamedWithoutItsLinesIsTheLibrarysAndIsDrawn) {
  for (const char* File : {"hatch-pattern-name-only.dxf", "hatch-pattern-no-lines.dxf"}) {
    SCOPED_TRACE(File);
    std::unique_ptr<TVxDocument> D = Open(Fixture(File));
    ASSERT_EQ(Hatches(*D).size(), 1u);
    TVxHatch& H = *Hatches(*D)[0];
    EXPECT_EQ(vxtext::Upper(H.PatternName()), "ANSI31");
    EXPECT_FALSE(H.IsSolidFill());
    ASSERT_TRUE(H.Pattern() && H.Pattern()->PatternLines());
    EXPECT_EQ(H.Pattern()->PatternLines()->Count(), 1);
    EXPECT_GT(H.Segments().size(), 5u);
    SavePicture(H, std::string("name-only-") + File);

    auto* Model = dynamic_cast<TVxLayout*>(D->GetModelLayout());
    ASSERT_NE(Model, nullptr);
    // 20 pixels a unit, the rectangle at (40, 40) to (440, 240).
    ASSERT_TRUE(Model->Axes()->SetViewRect(TRect2D{-2, -2, 22, 12}, 0, 0, 480, 280));
    Model->UpdateDisplayList();
    for (const int32_t Mode : {0, 1}) {
      SCOPED_TRACE(Mode == 0 ? "screen" : "print");
      TVxBitmap Bitmap;
      Bitmap.SetSize(480, 280);
      Bitmap.Clear(Color32(clFuchsia));
      Model->Paint(nullptr, Bitmap.GetCanvas(), Mode);
      const TRect2D B = H.Bounds();
      const TVxAxes* A = Model->Axes();
      const int32_t X1 = static_cast<int32_t>(A->XToPixelF(B.X1)) + 5,
                    X2 = static_cast<int32_t>(A->XToPixelF(B.X2)) - 5;
      const int32_t Y1 = static_cast<int32_t>(std::min(A->YToPixelF(B.Y1), A->YToPixelF(B.Y2))) + 5,
                    Y2 = static_cast<int32_t>(std::max(A->YToPixelF(B.Y1), A->YToPixelF(B.Y2))) - 5;
      ASSERT_GT(X2 - X1, 300);
      ASSERT_GT(Y2 - Y1, 150);
      // The colours inside and how many pixels each.
      std::map<uint32_t, int32_t> Counts;
      for (int32_t Y = Y1; Y < Y2; ++Y)
        for (int32_t X = X1; X < X2; ++X) ++Counts[static_cast<uint32_t>(Bitmap.GetPixel(X, Y))];
      // The ground covers most of it, the pattern's lines (one pixel wide,
      // 90 pixels apart along X) the rest.
      const int32_t All = (X2 - X1) * (Y2 - Y1);
      int32_t Ground = 0;
      for (const auto& [Color, N] : Counts) Ground = std::max(Ground, N);
      EXPECT_GT(All - Ground, All / 200) << "nothing drawn";
      EXPECT_GT(Ground, All / 2) << "a solid fill";
    }
  }
}

// A hatch's own pattern lines last through every file form: an ANSI31 of
// the file's own lines 1.0 apart stays 1.0 apart (not the library's 3.175),
// and a hatch naming ANSI31 without its lines in an inch drawing
// ($MEASUREMENT 0) takes the library's pattern 25.4 times smaller (0.125
// apart, as ezdxf's and other programs' imperial patterns are), with a word
// in the log.  The native and XML files opened again hold the same lines
// and, regenerated, draw the same segments; the DXF written holds them too.
TEST_F(DxfHatchRoundTrip, OwnAndInchPatternLinesLastThroughEveryFileForm) {
  const struct {
    const char* File;
    double Spacing;
    bool Scaled;
  } Cases[] = {{"hatch-own-lines-velm.dxf", 1.0, false},
               {"hatch-name-only-inch.dxf", 3.175 / 25.4, true}};
  // The distance between neighbouring lines of the first pattern line.
  const auto Spacing = [](const TVxHatch& H) {
    const TVxPatternLines* L = H.Pattern() ? H.Pattern()->PatternLines() : nullptr;
    return L && L->Count() > 0 ? std::fabs(L->GetItem(0)->DeltaY()) : -1.0;
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    Log.clear();
    std::unique_ptr<TVxDocument> D = Open(Fixture(C.File));
    ASSERT_FALSE(Hatches(*D).empty());
    TVxHatch& Read = *Hatches(*D)[0];
    EXPECT_EQ(vxtext::Upper(Read.PatternName()), "ANSI31");
    // The file's offsets have four decimals (0.7071).
    EXPECT_NEAR(Spacing(Read), C.Spacing, 1e-4);
    EXPECT_EQ(Log.find("1/25.4") != std::string::npos, C.Scaled) << Log;

    for (const char* Ext : {"velm", "xml"}) {
      SCOPED_TRACE(Ext);
      const std::string Path = PathOf(std::string("saved.") + Ext);
      const bool Native = std::string(Ext) == "velm";
      ASSERT_TRUE(Native ? D->SaveToFile(Path) : D->SaveToXmlFile(Path));
      TVxDocument Again;
      ASSERT_TRUE(Native ? Again.LoadFromFile(Path) : Again.LoadFromXmlFile(Path));
      ASSERT_EQ(Hatches(Again).size(), Hatches(*D).size());
      TVxHatch& Back = *Hatches(Again)[0];
      EXPECT_NEAR(Spacing(Back), Spacing(Read), 1e-12);
      Back.Update(nullptr);
      ExpectSamePicture(Back, Read);
    }
    const QJsonArray Written = HatchesIn(Save(*D, "saved.dxf"));
    ASSERT_FALSE(Written.empty());
    const QJsonArray Line = Written[0].toObject()["lines"].toArray()[0].toArray();
    EXPECT_NEAR(std::hypot(Line[3].toDouble(), Line[4].toDouble()), Spacing(Read), 1e-6);
  }
}
