// DXF files whose texts, dimensions and polylines changed on the way through
// the program: each is read, saved and read back twice, and ezdxf (an
// independent reader, roundtrip_props.py) compares every file written with
// its view of the original: where the texts stand, what the dimension
// blocks hold, how many entities there are.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimArcLength.h"
#include "VxDist2D.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxPolyline.h"
#include "VxText.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::ModelEntities;
using dxf_test::OfClass;

// What ezdxf finds in a file (roundtrip_props.py).
QJsonObject Look(const std::string& Path) {
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             {QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/roundtrip_props.py"),
              QString::fromStdString(Path)});
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "roundtrip_props.py: " << Proc.readAllStandardError().toStdString();
    return {};
  }
  const QJsonObject F = QJsonDocument::fromJson(Proc.readAllStandardOutput()).object();
  EXPECT_FALSE(F.contains("error")) << Path << ": " << F["error"].toString().toStdString();
  return F;
}

TPoint2D PointOf(const QJsonValue& V) {
  return {V.toArray()[0].toDouble(), V.toArray()[1].toDouble()};
}

std::string Compact(const QJsonValue& V) {
  return V.isArray() ? QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact).toStdString()
                     : QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

void ExpectNear(const TPoint2D& Got, const TPoint2D& Want, double Eps, const char* What) {
  EXPECT_TRUE(IsEqualPoint(Got, Want, Eps))
      << What << ": " << Got.X << "," << Got.Y << " against " << Want.X << "," << Want.Y;
}

class DxfTextDimRoundTrip : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }

  // Opens Path in a new drawing, as the program opens a DXF file.
  void Open(const std::string& Path) {
    Doc = std::make_unique<TVxDocument>();
    Log.clear();
    Doc->OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxDxfReader Reader(Doc.get());
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
  }

  // Saves the drawing as Name and gives what ezdxf finds there; its audit
  // has nothing to say.
  QJsonObject SaveAndLook(const std::string& Name) {
    TVxDxfWriter W(Doc.get());
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name)));
    const QJsonObject F = Look(PathOf(Name));
    EXPECT_TRUE(F["errors"].toArray().isEmpty()) << Name << ": " << Compact(F["errors"]);
    EXPECT_TRUE(F["fixes"].toArray().isEmpty()) << Name << ": " << Compact(F["fixes"]);
    return F;
  }

  // Opens the fixture, then saves and opens the file saved, Rounds times;
  // Check sees the drawing after every open and what ezdxf finds in every
  // file saved.
  template <class TCheck>
  void RoundTrips(std::string Path, int32_t Rounds, TCheck Check) {
    for (int32_t Round = 1; Round <= Rounds; ++Round) {
      SCOPED_TRACE("round " + std::to_string(Round));
      Open(Path);
      Path = PathOf("round" + std::to_string(Round) + ".dxf");
      Check(SaveAndLook("round" + std::to_string(Round) + ".dxf"));
      if (HasFatalFailure()) return;
    }
  }

  std::unique_ptr<TVxDocument> Doc;
  std::string Log;
};

// ---------------------------------------------------------------------------
// Texts

// Where ezdxf draws a text: its base line runs from "base" to "end" in the
// direction "dir"; "top" is the capitals' top above "base".
struct TTextPlace {
  TPoint2D Base, End, Top, Dir;
};

TTextPlace PlaceOf(const QJsonValue& V) {
  const QJsonObject O = V.toObject();
  return {PointOf(O["base"]), PointOf(O["end"]), PointOf(O["top"]), PointOf(O["dir"])};
}

// The program's text stands where ezdxf draws the original: on the same
// base line, running the same way, its capitals as high and on the same
// side, and at the same anchor (the start of a left text, the middle of a
// centred one; the fonts' widths differ).
void ExpectDrawnAs(const TVxText& T, const TTextPlace& Want) {
  const TPoint2DArray Box = T.Box();
  ASSERT_GE(Box.size(), 4u);
  const TPoint2D Base = Box[0], Top = Box[1], End = Box[3];
  const double Len = DistPointToPoint(Base, End);
  ASSERT_GT(Len, 0);
  ExpectNear(TPoint2D{(End.X - Base.X) / Len, (End.Y - Base.Y) / Len}, Want.Dir, 1e-6, "direction");
  ExpectNear(TPoint2D{Top.X - Base.X, Top.Y - Base.Y},
             TPoint2D{Want.Top.X - Want.Base.X, Want.Top.Y - Want.Base.Y}, 0.01, "up");
  if (static_cast<int32_t>(T.Alignment()) % 3 == 1)
    ExpectNear(TPoint2D{(Base.X + End.X) / 2, (Base.Y + End.Y) / 2},
               TPoint2D{(Want.Base.X + Want.End.X) / 2, (Want.Base.Y + Want.End.Y) / 2}, 0.01,
               "middle of the base line");
  else if (static_cast<int32_t>(T.Alignment()) % 3 == 0)
    ExpectNear(Base, Want.Base, 0.01, "start of the base line");
}

// TEXTs in a mirrored plane (extrusion 0,0,-1), turned, backward and upside
// down, and TEXTs aligned "bottom" and "middle", which the text entity has
// not: each is drawn as ezdxf draws the original, and every file saved
// shows them there again.
TEST_F(DxfTextDimRoundTrip, TextsStayWhereTheOriginalShowsThem) {
  std::string Turned = "0\nSECTION\n2\nENTITIES\n";
  const struct {
    const char *Rotation, *Flags, *H, *V, *Mirror;
  } Texts[] = {
      {"30", "0", "0", "0", "-1"},  {"30", "2", "0", "0", "-1"}, {"30", "4", "0", "0", "-1"},
      {"120", "0", "2", "1", "-1"}, {"90", "0", "0", "1", "1"},  {"200", "4", "4", "0", "-1"},
      {"45", "6", "1", "1", "1"},
  };
  for (const auto& T : Texts)
    Turned += std::string("0\nTEXT\n8\n0\n10\n3\n20\n4\n30\n0\n40\n5\n1\nAg ") + T.Rotation +
              "\n50\n" + T.Rotation + "\n71\n" + T.Flags + "\n72\n" + T.H +
              "\n11\n3\n21\n4\n31\n0" + "\n210\n0\n220\n0\n230\n" + T.Mirror + "\n73\n" + T.V +
              "\n";
  Turned += "0\nENDSEC\n0\nEOF\n";
  std::ofstream(PathOf("turned.dxf")) << Turned;
  for (const std::string& Path : {Fixture("text-mirrored-ocs.dxf"),
                                  Fixture("text-bottom-middle.dxf"), PathOf("turned.dxf")}) {
    SCOPED_TRACE(Path);
    const QJsonObject Original = Look(Path);
    const QJsonArray Want = Original["texts"].toArray();
    ASSERT_FALSE(Want.isEmpty());
    RoundTrips(Path, 2, [&](const QJsonObject& Saved) {
      const std::vector<TVxText*> Texts = OfClass<TVxText>(*Doc);
      ASSERT_EQ(Texts.size(), static_cast<size_t>(Want.size()));
      const QJsonArray Got = Saved["texts"].toArray();
      ASSERT_EQ(Got.size(), Want.size());
      for (qsizetype I = 0; I < Want.size(); ++I) {
        SCOPED_TRACE(Want[I].toObject()["text"].toString().toStdString());
        const TTextPlace W = PlaceOf(Want[I]), G = PlaceOf(Got[I]);
        ExpectDrawnAs(*Texts[I], W);
        // ezdxf sees the file written as it sees the original (it measures
        // the text with its own font, so a centred text keeps its middle).
        ExpectNear(G.Dir, W.Dir, 1e-6, "written direction");
        ExpectNear(TPoint2D{G.Top.X - G.Base.X, G.Top.Y - G.Base.Y},
                   TPoint2D{W.Top.X - W.Base.X, W.Top.Y - W.Base.Y}, 0.01, "written up");
        ExpectNear(G.Base, W.Base, 0.01, "written base line");
      }
    });
  }
}

// ---------------------------------------------------------------------------
// Dimensions

// A three-point angular dimension whose arc passes through its points: the
// block written holds no line of no length, and the dimension read back is
// the one written, block and entity count alike, over two round trips.
TEST_F(DxfTextDimRoundTrip, AngularDimensionThroughItsPointsIsStable) {
  std::string First;
  RoundTrips(Fixture("angular-3p-arc-through-points.dxf"), 3, [&](const QJsonObject& Saved) {
    const std::vector<TVxDim3PointAngular*> Dims = OfClass<TVxDim3PointAngular>(*Doc);
    ASSERT_EQ(Dims.size(), 1u);
    EXPECT_NEAR(Dims[0]->Measurement(), 90, 1e-9);
    EXPECT_EQ(Saved["counts"].toObject(), (QJsonObject{{"DIMENSION", 1}}));
    const QJsonArray D = Saved["dimensions"].toArray();
    ASSERT_EQ(D.size(), 1);
    const QJsonArray Block = D[0].toObject()["block"].toArray();
    for (const QJsonValue& E : Block)
      if (E.toArray()[0].toString() == QLatin1String("LINE")) {
        EXPECT_GT(E.toArray()[1].toDouble(), 1e-3) << Compact(Block);
      }
    if (First.empty())
      First = Compact(Block);
    else
      EXPECT_EQ(Compact(Block), First);
  });
}

// The arc dimensions share their arrowheads: none of them carries a line
// beside its arc where an arrowhead sits.
TEST_F(DxfTextDimRoundTrip, ArcDimensionBlocksHoldNoLineOfNoLength) {
  Doc = std::make_unique<TVxDocument>();
  for (auto Make :
       {&TVxDim3PointAngular::Sample, &TVxDim2LineAngular::Sample, &TVxDimArcLength::Sample}) {
    std::unique_ptr<TVxEntity> D = Make(Doc.get());
    D->InitWithDocument(Doc.get(), true);
    ASSERT_TRUE(ModelEntities(*Doc)->Add(std::move(D)));
  }
  const QJsonObject F = SaveAndLook("arcs.dxf");
  const QJsonArray Dims = F["dimensions"].toArray();
  ASSERT_EQ(Dims.size(), 3) << Compact(F);
  for (const QJsonValue& D : Dims) {
    const QJsonArray Block = D.toObject()["block"].toArray();
    EXPECT_FALSE(Block.isEmpty());
    for (const QJsonValue& E : Block)
      if (E.toArray()[0].toString() == QLatin1String("LINE")) {
        EXPECT_GT(E.toArray()[1].toDouble(), 1e-2) << Compact(D);
      }
  }
}

// ---------------------------------------------------------------------------
// Polylines

// A POLYLINE of one vertex goes out as a one-vertex LWPOLYLINE, and both
// come back as that polyline, open, at its point.
TEST_F(DxfTextDimRoundTrip, OneVertexPolylineComesBack) {
  RoundTrips(Fixture("one-vertex-polyline.dxf"), 2, [&](const QJsonObject& Saved) {
    const std::vector<TVxPolyline*> P = OfClass<TVxPolyline>(*Doc);
    ASSERT_EQ(P.size(), 1u);
    ASSERT_EQ(P[0]->Vertexes().size(), 1u);
    EXPECT_FALSE(P[0]->Closed());
    EXPECT_EQ(Saved["polylines"].toArray(), (QJsonArray{1}));
    EXPECT_EQ(Saved["counts"].toObject().size(), 1);
  });
}

// Polylines of one vertex and of none are kept by both readers and come
// back as written; only an LWPOLYLINE without its vertex count is left out,
// and the log says so.
TEST_F(DxfTextDimRoundTrip, PolylinesOfFewVertexesAreReadAlike) {
  std::ofstream(PathOf("few.dxf")) << "0\nSECTION\n2\nENTITIES\n"
                                      "0\nLWPOLYLINE\n8\n0\n90\n1\n10\n2\n20\n3\n"
                                      "0\nLWPOLYLINE\n8\n0\n90\n0\n"
                                      "0\nPOLYLINE\n8\n0\n66\n1\n0\nSEQEND\n8\n0\n"
                                      "0\nLWPOLYLINE\n8\n0\n10\n2\n20\n3\n10\n4\n20\n5\n"
                                      "0\nENDSEC\n0\nEOF\n";
  RoundTrips(PathOf("few.dxf"), 2, [&](const QJsonObject& Saved) {
    const std::vector<TVxPolyline*> P = OfClass<TVxPolyline>(*Doc);
    ASSERT_EQ(P.size(), 3u);
    ASSERT_EQ(P[0]->Vertexes().size(), 1u);
    EXPECT_TRUE(IsEqualPoint(P[0]->Vertexes()[0].Point, TPoint2D{2, 3}, 1e-12));
    EXPECT_EQ(P[1]->Vertexes().size(), 0u);
    EXPECT_EQ(P[2]->Vertexes().size(), 0u);
    EXPECT_EQ(Saved["polylines"].toArray(), (QJsonArray{1, 0, 0}));
  });
  Open(PathOf("few.dxf"));
  EXPECT_NE(Log.find("1 条多段线没有给出顶点数，未能使用"), std::string::npos) << Log;
}

}  // namespace
