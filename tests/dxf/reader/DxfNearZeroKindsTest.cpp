// Every kind of entity with its numbers near zero (a few 1e-9 from the
// origin, made by ezdxf): read as the file holds them, and held through the
// program's three forms (DXF, XML, .VELM) written and read again.  An open
// polyline whose ends lie 3e-9 apart stays open, a fit spline of that size
// is written, and ezdxf (an independent reader, near_zero_props.py) finds
// in the DXF file written what it finds in the original.  Closed squares
// that repeat their first vertex with rounding noise are held alike at the
// origin and away from it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLine.h"
#include "VxPoint.h"
#include "VxPolyline.h"
#include "VxSolid.h"
#include "VxText.h"

#include "../writer/DxfTestUtil.h"

namespace {

// An entity as near_zero_props.py prints it: its kind, then its numbers.
struct TKindNumbers {
  std::string Kind;
  std::vector<double> Numbers;
};
using TDrawingNumbers = std::vector<TKindNumbers>;

void AddPoint(std::vector<double>& N, const TPoint2D& P) {
  N.push_back(P.X);
  N.push_back(P.Y);
}

// What the program holds of an entity, in the form of near_zero_props.py.
TKindNumbers NumbersOf(const TVxEntity* E) {
  TKindNumbers K;
  if (const auto* L = dynamic_cast<const TVxLine*>(E)) {
    K.Kind = "LINE";
    for (int32_t I = 0; I < 4; ++I) K.Numbers.push_back(L->GetCoord(I));
  } else if (const auto* P = dynamic_cast<const TVxPoint*>(E)) {
    K.Kind = "POINT";
    AddPoint(K.Numbers, P->Position());
  } else if (const auto* T = dynamic_cast<const TVxText*>(E)) {
    K.Kind = "TEXT";
    AddPoint(K.Numbers, T->Position());
  } else if (const auto* I = dynamic_cast<const TVxInsert*>(E)) {
    K.Kind = "INSERT";
    AddPoint(K.Numbers, I->Position());
  } else if (const auto* S = dynamic_cast<const TVxSolid*>(E)) {
    K.Kind = "SOLID";
    for (int32_t C = 0; C < 4; ++C) AddPoint(K.Numbers, S->GetCorner(C));
  } else if (const auto* PL = dynamic_cast<const TVxPolyline*>(E)) {
    K.Kind = PL->SplineFlag() == sfFitting ? "SPLINE" : "LWPOLYLINE";
    K.Numbers.push_back(PL->Closed() ? 1 : 0);
    for (const TVertex2D& V : PL->Vertexes()) AddPoint(K.Numbers, V.Point);
  } else {
    K.Kind = dxf_test::KindName(E);
  }
  return K;
}

TDrawingNumbers NumbersOf(const TVxDocument& Doc) {
  TDrawingNumbers Out;
  TVxEntities* L = dxf_test::ModelEntities(Doc);
  for (int32_t I = 0; L && I < L->Count(); ++I) Out.push_back(NumbersOf(L->GetItem(I)));
  return Out;
}

TDrawingNumbers FromJson(const QJsonArray& A) {
  TDrawingNumbers Out;
  for (const QJsonValue& V : A) {
    const QJsonArray E = V.toArray();
    TKindNumbers K;
    K.Kind = E.at(0).toString().toStdString();
    // The program keeps a TEXT and an MTEXT in one kind.
    if (K.Kind == "MTEXT") K.Kind = "TEXT";
    for (qsizetype I = 1; I < E.size(); ++I) K.Numbers.push_back(E.at(I).toDouble());
    Out.push_back(K);
  }
  return Out;
}

// Got holds Want's kinds in order, each number as it stands: within a
// millionth of a millionth of the entity's own size (DXF writes fifteen
// digits), so that a number near zero taken as zero, or the origin for a
// point by it, is a difference.
void ExpectSame(const TDrawingNumbers& Want, const TDrawingNumbers& Got) {
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) {
    SCOPED_TRACE(Want[I].Kind);
    EXPECT_EQ(Got[I].Kind, Want[I].Kind);
    ASSERT_EQ(Got[I].Numbers.size(), Want[I].Numbers.size());
    double Size = 0;
    for (double N : Want[I].Numbers) Size = std::max(Size, std::fabs(N));
    for (size_t J = 0; J < Want[I].Numbers.size(); ++J)
      EXPECT_NEAR(Got[I].Numbers[J], Want[I].Numbers[J], 1e-12 * Size) << "number " << J;
  }
}

// What ezdxf finds in each file.
std::vector<TDrawingNumbers> EzdxfNumbers(const std::vector<std::string>& Files) {
  QStringList Args{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/near_zero_props.py")};
  for (const std::string& F : Files) Args << QString::fromStdString(F);
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  std::vector<TDrawingNumbers> Out;
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(120000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "near_zero_props.py: " << Proc.readAllStandardError().toStdString();
    return Out;
  }
  for (const QByteArray& Line : Proc.readAllStandardOutput().trimmed().split('\n')) {
    const QJsonDocument J = QJsonDocument::fromJson(Line);
    EXPECT_TRUE(J.isArray()) << Line.toStdString();
    Out.push_back(FromJson(J.array()));
  }
  return Out;
}

struct TRound {
  const char* Ext;
  std::function<bool(TVxDocument&, const std::string&)> Save, Load;
};

const TRound Rounds[] = {
    {"DXF", dxf_test::WriteDxfFile, dxf_test::ReadDxfFile},
    {"XML", [](TVxDocument& D, const std::string& P) { return D.SaveToXmlFile(P); },
     [](TVxDocument& D, const std::string& P) { return D.LoadFromXmlFile(P); }},
    {"VELM", [](TVxDocument& D, const std::string& P) { return D.SaveToFile(P); },
     [](TVxDocument& D, const std::string& P) { return D.LoadFromFile(P); }},
};

class DxfNearZeroKinds : public dxf_test::TDxfScratch {
 protected:
  static void SetUpTestSuite() { RegisterEntityTypes(); }

  // The fixture Name, of Kinds entities, read as ezdxf finds it, then
  // written and read again in each form; Check looks at every drawing read.
  void ExpectKeptAsItStands(const char* Name, size_t Kinds,
                            const std::function<void(const TVxDocument&)>& Check) {
    const std::string Original = dxf_test::Fixture(Name);
    const std::vector<TDrawingNumbers> Source = EzdxfNumbers({Original});
    ASSERT_EQ(Source.size(), 1u);
    const TDrawingNumbers& Want = Source[0];
    ASSERT_EQ(Want.size(), Kinds);
    std::string Log;
    TVxDocument Doc;
    Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    ASSERT_TRUE(dxf_test::ReadDxfFile(Doc, Original));
    {
      SCOPED_TRACE("read");
      ExpectSame(Want, NumbersOf(Doc));
      Check(Doc);
    }
    for (const TRound& R : Rounds) {
      SCOPED_TRACE(R.Ext);
      const std::string Path = PathOf(std::string("near-zero.") + R.Ext);
      Log.clear();
      ASSERT_TRUE(R.Save(Doc, Path));
      EXPECT_EQ(Log.find("没有写入"), std::string::npos) << Log;
      TVxDocument Back;
      ASSERT_TRUE(R.Load(Back, Path)) << Back.LastFileError();
      ExpectSame(Want, NumbersOf(Back));
      Check(Back);
      if (std::string(R.Ext) != "DXF") continue;
      const std::vector<TDrawingNumbers> Written = EzdxfNumbers({Path});
      ASSERT_EQ(Written.size(), 1u);
      ExpectSame(Want, Written[0]);
    }
  }
};

TEST_F(DxfNearZeroKinds, EveryKindReadAndWrittenAsItStands) {
  // Every kind the file holds.
  ExpectKeptAsItStands("near-zero-kinds.dxf", 8, [](const TVxDocument&) {});
}

// Two closed squares 10 across, at the origin and at x = 100, that repeat
// their first vertex with the rounding of a coordinate (3e-15, -2e-15):
// each is its four corners closed, the repeated vertex as the file holds
// it, and no closing vertex added to the one at the origin.
TEST_F(DxfNearZeroKinds, ClosedSquaresRepeatingTheirFirstVertexWithNoiseAlikeAnywhere) {
  ExpectKeptAsItStands("closed-square-noise-at-origin.dxf", 2, [](const TVxDocument& Doc) {
    const std::vector<TVxPolyline*> P = dxf_test::OfClass<TVxPolyline>(Doc);
    ASSERT_EQ(P.size(), 2u);
    const TPoint2D Last[] = {{3e-15, -2e-15}, {100, -2e-15}};
    for (size_t I = 0; I < 2; ++I) {
      EXPECT_TRUE(P[I]->Closed()) << I;
      ASSERT_EQ(P[I]->Vertexes().size(), 5u) << I;
      EXPECT_EQ(P[I]->Vertexes().back().Point.X, Last[I].X) << I;
      EXPECT_EQ(P[I]->Vertexes().back().Point.Y, Last[I].Y) << I;
    }
  });
}

}  // namespace
