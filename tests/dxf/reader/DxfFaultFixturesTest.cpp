// DXF files made by another program (ezdxf) that came in wrong: each is
// read, saved and read back by ezdxf, which compares what went wrong
// (handles given twice, hatch loops with small gaps, splines closed on
// their first point or written without all their knots, closed quadratic
// splines), and audits every file written.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VxBSpline2D.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxLayout.h"
#include "VxLayers.h"
#include "VxLine.h"
#include "VxLineWeights.h"
#include "VxPointStyle.h"
#include "VxPolyline.h"
#include "VxUnits.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::ModelEntities;

// What ezdxf finds in each file (fault_props.py), one object per file.
std::vector<QJsonObject> Look(const std::vector<std::string>& Paths) {
  QStringList Args{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/fault_props.py")};
  for (const std::string& P : Paths) Args << QString::fromStdString(P);
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  std::vector<QJsonObject> Out;
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "fault_props.py: " << Proc.readAllStandardError().toStdString();
    return Out;
  }
  for (const QByteArray& Line : Proc.readAllStandardOutput().split('\n'))
    if (!Line.trimmed().isEmpty()) Out.push_back(QJsonDocument::fromJson(Line).object());
  return Out;
}

TPoint2DArray Points(const QJsonValue& V) {
  TPoint2DArray Out;
  for (const QJsonValue& P : V.toArray())
    Out.push_back(TPoint2D{P.toArray()[0].toDouble(), P.toArray()[1].toDouble()});
  return Out;
}

void ExpectSamePoints(const TPoint2DArray& Got, const TPoint2DArray& Want, double Eps) {
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t I = 0; I < Got.size(); ++I)
    EXPECT_TRUE(IsEqualPoint(Got[I], Want[I], Eps))
        << I << ": " << Got[I].X << "," << Got[I].Y << " against " << Want[I].X << "," << Want[I].Y;
}

// The model-space entities ezdxf finds of one kind.
std::vector<QJsonObject> OfKind(const QJsonObject& File, const char* Kind) {
  std::vector<QJsonObject> Out;
  for (const QJsonValue& E : File["entities"].toArray())
    if (E.toObject()["kind"].toString() == QLatin1String(Kind)) Out.push_back(E.toObject());
  return Out;
}

class DxfFaultFixtures : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
    Doc.OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
  }

  // Reads the file into Doc as the program opens a DXF file.
  void Read(TVxDocument& D, const std::string& Path) {
    TVxDxfReader Reader(&D);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
  }

  // Saves D as Name and gives what ezdxf finds there; its audit finds
  // nothing to report or mend, and no handle is given twice.
  QJsonObject SaveAndLook(TVxDocument& D, const std::string& Name) {
    TVxDxfWriter W(&D);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name)));
    const std::vector<QJsonObject> Files = Look({PathOf(Name)});
    if (Files.size() != 1) {
      ADD_FAILURE() << Name << ": not read";
      return {};
    }
    const QJsonObject& F = Files[0];
    EXPECT_FALSE(F.contains("error")) << Name << ": " << F["error"].toString().toStdString();
    const auto Text = [](const QJsonValue& V) {
      return QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact).toStdString();
    };
    EXPECT_TRUE(F["errors"].toArray().isEmpty()) << Name << ": " << Text(F["errors"]);
    EXPECT_TRUE(F["fixes"].toArray().isEmpty()) << Name << ": " << Text(F["fixes"]);
    EXPECT_TRUE(F["repeated"].toArray().isEmpty()) << Name << ": " << Text(F["repeated"]);
    return F;
  }

  TVxDocument Doc;
  std::string Log;
};

// ---------------------------------------------------------------------------
// Handles

// Every handle of a file written is unique and the counter of identifiers
// lies above every identifier the drawing holds: after a DXF file is read,
// in a new drawing, after a new drawing is made of one that handed out many
// identifiers, and after a DXF file is opened into such a drawing.
TEST_F(DxfFaultFixtures, HandlesAreUniqueAfterOpenAndAfterANewDrawing) {
  const auto Busy = [](TVxDocument& D) {
    for (int I = 0; I < 700; ++I) {
      auto L = std::make_unique<TVxLine>();
      L->InitWithDocument(&D, true);
      ASSERT_TRUE(ModelEntities(D)->Add(std::move(L)));
    }
  };
  {
    SCOPED_TRACE("read");
    Read(Doc, Fixture("duplicate-handles-after-open.dxf"));
    EXPECT_GE(Doc.IDSeed(), Doc.HighestContentID());
    const QJsonObject F = SaveAndLook(Doc, "after-open.dxf");
    EXPECT_EQ(OfKind(F, "LINE").size(), 1u);
  }
  {
    SCOPED_TRACE("new");
    TVxDocument D;
    EXPECT_GE(D.IDSeed(), D.HighestContentID());
    SaveAndLook(D, "new.dxf");
  }
  {
    SCOPED_TRACE("cleared");
    TVxDocument D;
    Busy(D);
    D.Clear();
    EXPECT_GE(D.IDSeed(), D.HighestContentID());
    SaveAndLook(D, "cleared.dxf");
  }
  VxInstallDxfReader();
  for (const bool IsBusy : {false, true}) {
    SCOPED_TRACE(IsBusy ? "opened into a busy drawing" : "opened");
    TVxDocument D;
    if (IsBusy) Busy(D);
    ASSERT_TRUE(D.LoadFromDxf(Fixture("duplicate-handles-after-open.dxf")));
    EXPECT_GE(D.IDSeed(), D.HighestContentID());
    const QJsonObject F = SaveAndLook(D, "opened.dxf");
    EXPECT_EQ(OfKind(F, "LINE").size(), 1u);
  }
}

// ---------------------------------------------------------------------------
// Hatches

// A hatch whose line edges leave a small gap (1e-4 on a 40 by 20 loop) comes
// in with its loop and goes out again; so does one of two arcs 2e-3 apart.
// A loop left open by a gap too wide to join (5 on 50) is closed by a
// straight edge and written with it.
TEST_F(DxfFaultFixtures, HatchLoopsWithSmallGapsAreJoined) {
  Read(Doc, Fixture("hatch-edge-gap.dxf"));
  ASSERT_EQ(ModelEntities(Doc)->Count(), 2);
  auto* H = dynamic_cast<TVxHatch*>(ModelEntities(Doc)->GetItem(0));
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->PolyCurves().size(), 1u);
  EXPECT_EQ(Log.find("未能使用"), std::string::npos) << Log;
  {
    const QJsonObject F = SaveAndLook(Doc, "gap.dxf");
    const auto Hatches = OfKind(F, "HATCH");
    ASSERT_EQ(Hatches.size(), 1u);
    EXPECT_EQ(Hatches[0]["paths"].toInt(), 1);
  }

  Log.clear();
  Read(Doc, Fixture("hatch-edge-gaps.dxf"));
  ASSERT_EQ(ModelEntities(Doc)->Count(), 2);
  auto* Arcs = dynamic_cast<TVxHatch*>(ModelEntities(Doc)->GetItem(0));
  auto* Open = dynamic_cast<TVxHatch*>(ModelEntities(Doc)->GetItem(1));
  ASSERT_TRUE(Arcs && Open);
  ASSERT_EQ(Arcs->PolyCurves().size(), 1u);
  EXPECT_EQ(Arcs->PolyCurves()[0].size(), 4u) << "two arcs and the edges between them";
  ASSERT_EQ(Open->PolyCurves().size(), 1u);
  EXPECT_EQ(Open->PolyCurves()[0].size(), 5u) << "four edges and the one that closes them";
  EXPECT_EQ(Log.find("图案填充"), std::string::npos) << Log;
  const QJsonObject F = SaveAndLook(Doc, "gaps.dxf");
  const auto Hatches = OfKind(F, "HATCH");
  ASSERT_EQ(Hatches.size(), 2u);
  for (const QJsonObject& H : Hatches) EXPECT_EQ(H["paths"].toInt(), 1);
  EXPECT_EQ(Log.find("没有写入"), std::string::npos) << Log;
}

// ---------------------------------------------------------------------------
// Splines

// Fit splines come in closed when their flags say so and when their last fit
// point is their first (flags 0), and every SPLINE written carries as many
// knots as control points plus degree plus one: ezdxf's curve of the file
// written is the one drawn, point for point over each knot span.  The file
// written reads back with the same polylines.
TEST_F(DxfFaultFixtures, FitSplinesAreWrittenWithTheCurveDrawn) {
  const struct {
    const char* File;
    TPoint2D Start;
  } Cases[] = {{"closed-fit-spline-knots.dxf", {100, 50}},
               {"fit-spline-ends-on-start.dxf", {0, 0}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    Read(Doc, Fixture(C.File));
    ASSERT_EQ(ModelEntities(Doc)->Count(), 1);
    auto* P = dynamic_cast<TVxPolyline*>(ModelEntities(Doc)->GetItem(0));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->SplineFlag(), sfFitting);
    EXPECT_TRUE(P->Closed());
    const auto S = P->SamplePoints();
    ASSERT_GE(S.size(), 8u);
    EXPECT_TRUE(IsEqualPoint(S.front(), S.back(), 1e-9));
    TPoint2DArray Fit;
    for (const TVertex2D& V : P->Vertexes()) Fit.push_back(V.Point);
    EXPECT_TRUE(IsEqualPoint(Fit.front(), C.Start, 1e-9));
    // An open fit spline through the same points goes out with it.
    auto Open = std::make_unique<TVxPolyline>();
    Open->InitWithDocument(&Doc, true);
    TPoint2DArray OpenFit(Fit.begin(), Fit.end() - 1);
    Open->SetPoints(OpenFit);
    Open->SetSplineFlag(sfFitting);
    ASSERT_TRUE(ModelEntities(Doc)->Add(std::move(Open)));

    const QJsonObject F = SaveAndLook(Doc, "splines.dxf");
    const auto Splines = OfKind(F, "SPLINE");
    ASSERT_EQ(Splines.size(), 2u);
    for (size_t I = 0; I < 2; ++I) {
      SCOPED_TRACE(I == 0 ? "closed" : "open");
      const QJsonObject& W = Splines[I];
      const bool Closed = I == 0;
      EXPECT_EQ(W["flags"].toInt() & 1, Closed ? 1 : 0);
      EXPECT_EQ(W["degree"].toInt(), 3);
      EXPECT_EQ(W["knots"].toArray().size(), W["ctrl"].toArray().size() + 4);
      const auto Spline = CreateFitSpline(Closed ? Fit : OpenFit, Closed, 8);
      ASSERT_NE(Spline, nullptr);
      TPoint2DArray Drawn;
      Spline->GetPoints(Drawn);
      ExpectSamePoints(Points(W["points"]), Drawn, 1e-5);
    }

    // Read back: the same two fit splines.
    TVxDocument Back;
    Read(Back, PathOf("splines.dxf"));
    ASSERT_EQ(ModelEntities(Back)->Count(), 2);
    for (int32_t I = 0; I < 2; ++I) {
      auto* A = dynamic_cast<TVxPolyline*>(ModelEntities(Doc)->GetItem(I));
      auto* B = dynamic_cast<TVxPolyline*>(ModelEntities(Back)->GetItem(I));
      ASSERT_TRUE(A && B);
      EXPECT_EQ(B->SplineFlag(), sfFitting);
      EXPECT_EQ(B->Closed(), A->Closed());
      const auto SA = A->SamplePoints(), SB = B->SamplePoints();
      ExpectSamePoints(TPoint2DArray(SB.begin(), SB.end()), TPoint2DArray(SA.begin(), SA.end()),
                       1e-5);
    }
  }
}

// A closed quadratic SPLINE on clamped knots (its first control point
// repeated at the end) is drawn whole, as ezdxf evaluates it, and goes out
// as the curve from that point round to it again: a spline-fit POLYLINE
// whose frame ends where it starts, without the closed flag (which would
// run the curve evenly round the frame), and it reads back the same.
TEST_F(DxfFaultFixtures, ClosedQuadraticSplineIsDrawnClosed) {
  const std::string File = Fixture("closed-quadratic-spline.dxf");
  const auto Original = Look({File});
  ASSERT_EQ(Original.size(), 1u);
  const auto Splines = OfKind(Original[0], "SPLINE");
  ASSERT_EQ(Splines.size(), 1u);
  Read(Doc, File);
  ASSERT_EQ(ModelEntities(Doc)->Count(), 1);
  auto* P = dynamic_cast<TVxPolyline*>(ModelEntities(Doc)->GetItem(0));
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->SplineFlag(), sfQuadratic);
  EXPECT_TRUE(P->Closed());
  TPoint2DArray Ctrl;
  for (const TVertex2D& V : P->Vertexes()) Ctrl.push_back(V.Point);
  // The drawing's sampling, eight steps a span, is ezdxf's curve.
  TPoint2DArray Drawn;
  TBSpline2D(Ctrl, P->Knots(), P->Closed(), 2, 8).GetPoints(Drawn);
  ExpectSamePoints(Drawn, Points(Splines[0]["points"]), 1e-9);
  const auto S = P->SamplePoints();
  ASSERT_GE(S.size(), 8u);
  EXPECT_TRUE(IsEqualPoint(S.front(), TPoint2D{0, 0}, 1e-9));
  EXPECT_TRUE(IsEqualPoint(S.back(), TPoint2D{0, 0}, 1e-9));

  const QJsonObject F = SaveAndLook(Doc, "quadratic.dxf");
  const auto Polylines = OfKind(F, "POLYLINE");
  ASSERT_EQ(Polylines.size(), 1u);
  EXPECT_FALSE(Polylines[0]["closed"].toBool());
  const TPoint2DArray Frame = Points(Polylines[0]["frame"]);
  ASSERT_EQ(Frame.size(), 5u);
  EXPECT_TRUE(IsEqualPoint(Frame.front(), Frame.back(), 0));
  ExpectSamePoints(Points(Polylines[0]["fitted"]), TPoint2DArray(S.begin(), S.end()), 1e-5);
  TVxDocument Back;
  Read(Back, PathOf("quadratic.dxf"));
  ASSERT_EQ(ModelEntities(Back)->Count(), 1);
  auto* Q = dynamic_cast<TVxPolyline*>(ModelEntities(Back)->GetItem(0));
  ASSERT_NE(Q, nullptr);
  const auto Again = Q->SamplePoints();
  ExpectSamePoints(TPoint2DArray(Again.begin(), Again.end()), TPoint2DArray(S.begin(), S.end()),
                   1e-12);
}

// An open cubic spline-fit POLYLINE whose frame ends where it starts draws
// its curve from (0,0) round to (0,0), and goes out open as the file gave
// it: two DXF rounds give the same curve.  The plain polyline beside it,
// ending at its start, is closed.
TEST_F(DxfFaultFixtures, SplineFrameEndingAtItsStartKeepsItsCurve) {
  Read(Doc, Fixture("polyline-spline-frame-ends-meet.dxf"));
  const auto Both = [](const TVxDocument& D) {
    std::vector<TVxPolyline*> P = dxf_test::OfClass<TVxPolyline>(D);
    EXPECT_EQ(P.size(), 2u);
    if (P.size() == 2 && P[0]->SplineFlag() == sfStandard) std::swap(P[0], P[1]);
    return P;
  };
  const std::vector<TVxPolyline*> First = Both(Doc);
  ASSERT_EQ(First.size(), 2u);
  EXPECT_EQ(First[0]->SplineFlag(), sfCubic);
  EXPECT_EQ(First[0]->Vertexes().size(), 5u);
  EXPECT_TRUE(First[1]->Closed());
  const auto Curve = First[0]->SamplePoints();
  ASSERT_GE(Curve.size(), 2u);
  EXPECT_TRUE(IsEqualPoint(Curve.front(), TPoint2D{0, 0}, 1e-9));
  EXPECT_TRUE(IsEqualPoint(Curve.back(), TPoint2D{0, 0}, 1e-9));
  TVxDocument* From = &Doc;
  TVxDocument Rounds[2];
  for (int32_t I = 0; I < 2; ++I) {
    SCOPED_TRACE(I);
    const std::string Name = "frame" + std::to_string(I) + ".dxf";
    const QJsonObject F = SaveAndLook(*From, Name);
    const auto Polylines = OfKind(F, "POLYLINE");
    ASSERT_EQ(Polylines.size(), 1u);
    EXPECT_FALSE(Polylines[0]["closed"].toBool());
    EXPECT_EQ(Points(Polylines[0]["frame"]).size(), 5u);
    Read(Rounds[I], PathOf(Name));
    const std::vector<TVxPolyline*> Back = Both(Rounds[I]);
    ASSERT_EQ(Back.size(), 2u);
    EXPECT_TRUE(Back[1]->Closed());
    const auto Again = Back[0]->SamplePoints();
    ExpectSamePoints(TPoint2DArray(Again.begin(), Again.end()),
                     TPoint2DArray(Curve.begin(), Curve.end()), 1e-12);
    From = &Rounds[I];
  }
}

// ---------------------------------------------------------------------------
// Line weights

// A line without group 370 is ByLayer: it shows its layer's 0.50 mm, and a
// later change of the layer's weight reaches it; opened from the
// program's own file it is ByLayer still.
TEST_F(DxfFaultFixtures, LineWithoutAWeightFollowsItsLayer) {
  Read(Doc, Fixture("lineweight-bylayer.dxf"));
  const auto TheLine = [](const TVxDocument& D) -> TVxLine* {
    TVxEntities* List = ModelEntities(D);
    return List && List->Count() == 1 ? dynamic_cast<TVxLine*>(List->GetItem(0)) : nullptr;
  };
  TVxLine* L = TheLine(Doc);
  ASSERT_NE(L, nullptr);
  ASSERT_NE(L->Layer(), nullptr);
  EXPECT_EQ(L->Layer()->Name(), "THICK");
  EXPECT_EQ(L->LineWeight(), lwByLayer);
  EXPECT_EQ(L->GetActualLineWeight(), 50);
  L->Layer()->SetLineWeight(35);
  EXPECT_EQ(L->GetActualLineWeight(), 35);
  SaveAndLook(Doc, "own.dxf");
  TVxDocument Again;
  Read(Again, PathOf("own.dxf"));
  TVxLine* M = TheLine(Again);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->LineWeight(), lwByLayer);
  EXPECT_EQ(M->GetActualLineWeight(), 35);
}

// Whether line weights show is the model layout's switch, which $LWDISPLAY
// gives: a file written holds the switch as it stands (for ezdxf too), and
// reads back with it, on or off.
TEST_F(DxfFaultFixtures, LineWeightDisplayIsWrittenAsTheModelHoldsIt) {
  Read(Doc, Fixture("print-bylayer-weights.dxf"));
  auto* Model = dynamic_cast<TVxLayout*>(Doc.GetModelLayout());
  ASSERT_NE(Model, nullptr);
  EXPECT_TRUE(Model->LwtDisp());
  for (const bool Shown : {true, false}) {
    Model->SetLwtDisp(Shown);
    const QJsonObject F = SaveAndLook(Doc, "weights.dxf");
    EXPECT_EQ(F["lwdisplay"].toInt(-1), Shown ? 1 : 0);
    TVxDocument Again;
    Read(Again, PathOf("weights.dxf"));
    auto* Back = dynamic_cast<TVxLayout*>(Again.GetModelLayout());
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->LwtDisp(), Shown);
  }
}

// ---------------------------------------------------------------------------
// Units

// A drawing in inches ($INSUNITS 1, $MEASUREMENT 0) keeps its units through
// every form it is saved in and writes them back (ezdxf reads them); a new
// drawing writes 0 and 1.
TEST_F(DxfFaultFixtures, DrawingUnitsAreKeptThroughEveryForm) {
  {
    TVxDocument New;
    const QJsonObject F = SaveAndLook(New, "new-units.dxf");
    EXPECT_EQ(F["insunits"].toInt(), 0);
    EXPECT_EQ(F["measurement"].toInt(), 1);
  }
  Read(Doc, Fixture("header-inch-units.dxf"));
  ASSERT_NE(Doc.Units(), nullptr);
  EXPECT_EQ(Doc.Units()->InsUnits(), 1);
  EXPECT_TRUE(Doc.Units()->Imperial());
  for (const dxf_test::TDrawingForm& Form : dxf_test::DrawingForms) {
    SCOPED_TRACE(Form.Ext);
    const std::string Path = PathOf(std::string("inches.") + Form.Ext);
    ASSERT_TRUE(Form.Save(Doc, Path));
    TVxDocument Back;
    ASSERT_TRUE(Form.Load(Back, Path));
    ASSERT_NE(Back.Units(), nullptr);
    EXPECT_EQ(Back.Units()->InsUnits(), 1);
    EXPECT_TRUE(Back.Units()->Imperial());
    const QJsonObject F = SaveAndLook(Back, "inches-again.dxf");
    EXPECT_EQ(F["insunits"].toInt(), 1);
    EXPECT_EQ(F["measurement"].toInt(), 0);
  }
}

// ---------------------------------------------------------------------------
// Point size

// $PDSIZE is written back as it was read: 0 or below is a size relative to
// the view, which the point style cannot hold (it keeps its own size), and
// it goes out again through any number of saves.  A size of the file's
// changed since is written as it is now; a new drawing's size (relative to
// the screen) is written as DXF's relative default, 0, and a size of its
// own in pixels as its number (which reads back as the same size).
TEST_F(DxfFaultFixtures, PointSizeIsWrittenBackAsItWasRead) {
  struct TCase {
    const char* Name;
    const char* File;  // read first, none for a new drawing
    double Size;       // set afterwards through the point style, 0 for none
    bool DrawingUnits;
    double Want;
  };
  const TCase Cases[] = {
      {"relative 5%", "header-point-size-relative.dxf", 0, false, -5},
      {"relative 5%, size set since", "header-point-size-relative.dxf", 2.5, true, 2.5},
      {"new drawing", nullptr, 0, false, 0},
      {"new drawing, 3 pixels", nullptr, 3, false, 3},
      {"new drawing, 2.5 units", nullptr, 2.5, true, 2.5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto First = std::make_unique<TVxDocument>();
    if (C.File) Read(*First, Fixture(C.File));
    ASSERT_NE(First->PointStyle(), nullptr);
    if (C.Size > 0) First->PointStyle()->SetPointStyle(34, C.Size, C.DrawingUnits);
    EXPECT_EQ(SaveAndLook(*First, "points-1.dxf")["pdsize"].toDouble(-1e9), C.Want);
    // Two more rounds write the same.
    for (const int Round : {2, 3}) {
      TVxDocument Next;
      Read(Next, PathOf("points-" + std::to_string(Round - 1) + ".dxf"));
      const QJsonObject F = SaveAndLook(Next, "points-" + std::to_string(Round) + ".dxf");
      EXPECT_EQ(F["pdsize"].toDouble(-1e9), C.Want) << "round " << Round;
    }
  }
}

}  // namespace
