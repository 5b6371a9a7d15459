// The DXF reader's polylines, splines, texts, hatches, dimensions,
// tolerances, blocks, inserts, viewports and layouts.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VxBlocks.h"
#include "VxCodec.h"
#include "VxColors.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimArcLength.h"
#include "VxDimDiametric.h"
#include "VxDimLines.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxDimRotated.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxCircle.h"
#include "VxDrafting.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReader.h"
#include "VxDxfWriteEntities.h"
#include "VxDxfWriter.h"
#include "VxEllipse.h"
#include "VxEntityList.h"
#include "VxEntityTypeIDs.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxHatchLines.h"
#include "VxHatchPatterns.h"
#include "VxInsert.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLeader.h"
#include "VxLine.h"
#include "VxPolyline.h"
#include "VxSpline.h"
#include "VxText.h"
#include "VxTextStyle.h"
#include "VxTolerance.h"
#include "VxFigurePlaces.h"
#include "VxViewport.h"
#include "../writer/DxfTestUtil.h"

namespace {

using TGroups = std::vector<std::pair<int, std::string>>;

std::string Dxf(const TGroups& Groups) {
  std::string S;
  for (const auto& [Code, Value] : Groups) S += std::to_string(Code) + "\n" + Value + "\n";
  return S;
}

void Section(TGroups& G, const char* Name, const TGroups& Body) {
  if (Body.empty()) return;
  G.push_back({0, "SECTION"});
  G.push_back({2, Name});
  G.insert(G.end(), Body.begin(), Body.end());
  G.push_back({0, "ENDSEC"});
}

// A file of tables, blocks, entities and objects, each section when given.
std::string DxfFile(const TGroups& Tables, const TGroups& Blocks, const TGroups& Entities,
                    const TGroups& Objects = {}) {
  TGroups G;
  Section(G, "TABLES", Tables);
  Section(G, "BLOCKS", Blocks);
  // Every drawing has its ENTITIES section, also an empty one.
  G.push_back({0, "SECTION"});
  G.push_back({2, "ENTITIES"});
  G.insert(G.end(), Entities.begin(), Entities.end());
  G.push_back({0, "ENDSEC"});
  Section(G, "OBJECTS", Objects);
  G.push_back({0, "EOF"});
  return Dxf(G);
}

TGroups Table(const char* Name, const TGroups& Entries) {
  TGroups G{{0, "TABLE"}, {2, Name}, {70, "1"}};
  G.insert(G.end(), Entries.begin(), Entries.end());
  G.push_back({0, "ENDTAB"});
  return G;
}

TGroups Block(const std::string& Name, const TGroups& Entities, const char* Owner = "") {
  TGroups G{{0, "BLOCK"}, {330, Owner}, {2, Name}, {10, "0"}, {20, "0"}, {3, Name}};
  G.insert(G.end(), Entities.begin(), Entities.end());
  G.push_back({0, "ENDBLK"});
  return G;
}

TGroups operator+(TGroups A, const TGroups& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TVxEntities* ListOf(TVxLayout* L) { return dynamic_cast<TVxEntities*>(L->GetActiveEntities()); }

TVxEntities* ModelEntities(const TVxDocument& Doc) {
  return ListOf(dynamic_cast<TVxLayout*>(Doc.GetModelLayout()));
}

template <class T>
T* Item(const TVxDocument& Doc, int32_t Index = 0) {
  TVxEntities* L = ModelEntities(Doc);
  if (!L || Index >= L->Count()) return nullptr;
  return dynamic_cast<T*>(L->GetItem(Index));
}

bool Near(const TPoint2D& A, const TPoint2D& B, double Eps = 1e-6) {
  return std::fabs(A.X - B.X) <= Eps && std::fabs(A.Y - B.Y) <= Eps;
}

class DxfReaderIITest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }

  bool Load(const std::string& Text) {
    TVxDxfReader Reader(&Doc);
    Log.clear();
    Doc.OnPrompt = [&](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    const bool Ok = Reader.LoadFromText(Text);
    Missing = Reader.MissingKinds();
    Warning = Reader.WarningText();
    EXPECT_TRUE(Ok) << Reader.ErrorText();
    return Ok;
  }
  bool LoadEntities(const TGroups& Entities) { return Load(DxfFile({}, {}, Entities)); }
  int32_t Count() const { return ModelEntities(Doc)->Count(); }

  TVxDocument Doc;
  std::string Log;
  std::string Warning;
  std::map<std::string, int32_t> Missing;
};

// ---------------------------------------------------------------------------
// Polylines and splines

TEST_F(DxfReaderIITest, LightweightPolylines) {
  const TGroups Square{{0, "LWPOLYLINE"}, {8, "0"},  {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"},
                       {42, "0.5"},       {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"}};
  ASSERT_TRUE(LoadEntities(Square));
  const TVxPolyline* P = Item<TVxPolyline>(Doc);
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->Closed());
  ASSERT_EQ(P->Vertexes().size(), 4u);  // the first repeated
  EXPECT_DOUBLE_EQ(P->Vertexes()[0].Bulge, 0.5);
  EXPECT_TRUE(Near(P->Vertexes()[3].Point, {0, 0}));

  // Fewer vertexes than declared shorten the arrays; more are read too (the
  // vertices correct the count); one vertex is kept, open, as the POLYLINE
  // reader keeps it.
  ASSERT_TRUE(LoadEntities({{0, "LWPOLYLINE"},
                            {90, "4"},
                            {10, "0"},
                            {20, "0"},
                            {10, "1"},
                            {20, "0"},
                            {0, "LWPOLYLINE"},
                            {90, "2"},
                            {10, "0"},
                            {20, "0"},
                            {10, "1"},
                            {20, "1"},
                            {10, "2"},
                            {20, "2"},
                            {0, "LWPOLYLINE"},
                            {90, "1"},
                            {10, "0"},
                            {20, "0"}}));
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Item<TVxPolyline>(Doc, 0)->Vertexes().size(), 2u);
  ASSERT_EQ(Item<TVxPolyline>(Doc, 1)->Vertexes().size(), 3u);
  EXPECT_TRUE(Near(Item<TVxPolyline>(Doc, 1)->Vertexes()[1].Point, {1, 1}));
  EXPECT_TRUE(Near(Item<TVxPolyline>(Doc, 1)->Vertexes()[2].Point, {2, 2}));
  EXPECT_EQ(Item<TVxPolyline>(Doc, 2)->Vertexes().size(), 1u);
  EXPECT_FALSE(Item<TVxPolyline>(Doc, 2)->Closed());

  // A uniform width; 70 = 128 alone does not close.
  ASSERT_TRUE(LoadEntities({{0, "LWPOLYLINE"},
                            {90, "2"},
                            {70, "128"},
                            {43, "0.5"},
                            {10, "0"},
                            {20, "0"},
                            {10, "5"},
                            {20, "0"}}));
  EXPECT_FALSE(Item<TVxPolyline>(Doc)->Closed());
  EXPECT_DOUBLE_EQ(Item<TVxPolyline>(Doc)->GetUniformWidth(), 0.5);

  // Closing adds the first point again with neither bulge nor width, after
  // the vertexes' own widths and after a uniform width; a polyline that
  // ends on its first point keeps its vertexes.
  const struct {
    const char* Name;
    TGroups Widths;
    size_t Vertexes;
    std::vector<TPoint2D> ExpectedWidths;
  } Closing[] = {
      {"own widths",
       {{10, "0"},
        {20, "0"},
        {40, "1"},
        {41, "2"},
        {10, "4"},
        {20, "0"},
        {40, "3"},
        {41, "4"},
        {10, "4"},
        {20, "3"}},
       4,
       {{1, 2}, {3, 4}, {0, 0}, {0, 0}}},
      {"uniform width",
       {{43, "0.5"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"}},
       4,
       {{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}}},
      {"ends on its start",
       {{10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "0"}, {20, "0"}},
       3,
       {{0, 0}, {0, 0}, {0, 0}}},
  };
  for (const auto& C : Closing) {
    SCOPED_TRACE(C.Name);
    TGroups G{{0, "LWPOLYLINE"}, {90, "3"}, {70, "1"}};
    G.insert(G.end(), C.Widths.begin(), C.Widths.end());
    ASSERT_TRUE(LoadEntities(G));
    const TVxPolyline* Q = Item<TVxPolyline>(Doc);
    ASSERT_NE(Q, nullptr);
    EXPECT_TRUE(Q->Closed());
    ASSERT_EQ(Q->Vertexes().size(), C.Vertexes);
    EXPECT_TRUE(Near(Q->Vertexes().back().Point, {0, 0}));
    EXPECT_EQ(Q->Vertexes().back().Bulge, 0);
    ASSERT_EQ(Q->Widths().size(), C.ExpectedWidths.size());
    for (size_t I = 0; I < C.ExpectedWidths.size(); ++I) {
      EXPECT_EQ(Q->Widths()[I].X, C.ExpectedWidths[I].X) << I;
      EXPECT_EQ(Q->Widths()[I].Y, C.ExpectedWidths[I].Y) << I;
    }
  }
}

TEST_F(DxfReaderIITest, OldStylePolylinesKeepTheirBulges) {
  ASSERT_TRUE(LoadEntities({{0, "POLYLINE"},
                            {66, "1"},
                            {70, "0"},
                            {0, "VERTEX"},
                            {10, "0"},
                            {20, "0"},
                            {42, "1"},
                            {0, "VERTEX"},
                            {10, "10"},
                            {20, "0"},
                            {0, "VERTEX"},
                            {10, "10"},
                            {20, "5"},
                            {0, "SEQEND"}}));
  const TVxPolyline* P = Item<TVxPolyline>(Doc);
  ASSERT_NE(P, nullptr);
  ASSERT_EQ(P->Vertexes().size(), 3u);
  EXPECT_DOUBLE_EQ(P->Vertexes()[0].Bulge, 1.0);  // a half circle, not a chord
  EXPECT_NEAR(P->GetLength(), M_PI * 5 + 5, 1e-6);
}

TEST_F(DxfReaderIITest, SplineFitPolylineKeepsItsFrame) {
  // Frame vertexes (flag 16) and the points fitted on them (flag 8).
  TGroups G{{0, "POLYLINE"}, {66, "1"}, {70, "5"}, {75, "6"}};
  const double Frame[][2] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  for (const auto& F : Frame)
    G = G +
        TGroups{{0, "VERTEX"}, {10, std::to_string(F[0])}, {20, std::to_string(F[1])}, {70, "16"}};
  for (int I = 0; I < 5; ++I)
    G = G + TGroups{{0, "VERTEX"}, {10, std::to_string(I * 7)}, {20, "4"}, {70, "8"}};
  G.push_back({0, "SEQEND"});
  ASSERT_TRUE(LoadEntities(G));
  const TVxPolyline* P = Item<TVxPolyline>(Doc);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->SplineFlag(), sfCubic);
  EXPECT_TRUE(P->Closed());
  EXPECT_EQ(P->Vertexes().size(), 5u);  // four frame vertexes, closed
  EXPECT_FALSE(P->SamplePoints().empty());
}

TEST_F(DxfReaderIITest, SmoothSurfaceTypeMakesASplinePolyline) {
  TGroups G{{0, "POLYLINE"}, {70, "1"}, {75, "6"}};
  for (const char* X : {"0", "10", "20", "30"})
    G = G + TGroups{{0, "VERTEX"}, {10, X}, {20, X}, {42, "0.5"}};
  ASSERT_TRUE(LoadEntities(G + TGroups{{0, "SEQEND"}, {0, "POLYLINE"}, {0, "SEQEND"}}));
  ASSERT_EQ(Count(), 2);  // a polyline without vertexes is kept too
  const TVxPolyline* P = Item<TVxPolyline>(Doc);
  EXPECT_EQ(P->SplineFlag(), sfCubic);
  EXPECT_TRUE(P->Closed());
  ASSERT_EQ(P->Vertexes().size(), 5u);
  for (const TVertex2D& V : P->Vertexes()) EXPECT_EQ(V.Bulge, 0);
}

TEST_F(DxfReaderIITest, SplinesByControlPointsAndByFitPoints) {
  // A clamped cubic B-spline: it starts and ends on its end control points
  // and does not pass through the inner ones.
  TGroups G{{0, "SPLINE"}, {70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}};
  for (const char* K : {"0", "0", "0", "0", "1", "1", "1", "1"}) G.push_back({40, K});
  const double Ctrl[][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  for (const auto& C : Ctrl)
    G = G + TGroups{{10, std::to_string(C[0])}, {20, std::to_string(C[1])}};
  ASSERT_TRUE(LoadEntities(G));
  const TVxPolyline* P = Item<TVxPolyline>(Doc);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->SplineFlag(), sfCubic);
  EXPECT_EQ(P->Knots().size(), 8u);
  const auto S = P->SamplePoints();
  ASSERT_GE(S.size(), 3u);
  EXPECT_TRUE(Near(S.front(), {0, 0}));
  EXPECT_TRUE(Near(S.back(), {10, 0}));
  // The Bezier curve's middle: (5, 7.5).
  bool Middle = false;
  for (const TPoint2D& Q : S) Middle = Middle || Near(Q, {5, 7.5}, 1e-6);
  EXPECT_TRUE(Middle);

  // Fit points win over control points; 70 = 11 closes.
  ASSERT_TRUE(LoadEntities({{0, "SPLINE"},
                            {70, "11"},
                            {10, "0"},
                            {20, "0"},
                            {11, "1"},
                            {21, "1"},
                            {11, "2"},
                            {21, "0"},
                            {11, "3"},
                            {21, "1"},
                            {0, "SPLINE"},
                            {70, "8"}}));
  ASSERT_EQ(Count(), 1);
  P = Item<TVxPolyline>(Doc);
  EXPECT_EQ(P->SplineFlag(), sfFitting);
  EXPECT_TRUE(P->Closed());
  EXPECT_TRUE(Near(P->Vertexes()[0].Point, {1, 1}));
}

// The groups of a SPLINE by control points and knots.
TGroups SplineGroups(const char* Flags, const char* Degree, const std::vector<double>& Knots,
                     const std::vector<TPoint2D>& Ctrl) {
  TGroups G{{0, "SPLINE"}, {70, Flags}, {71, Degree}};
  for (double K : Knots) G.push_back({40, std::to_string(K)});
  for (const TPoint2D& C : Ctrl)
    G = G + TGroups{{10, std::to_string(C.X)}, {20, std::to_string(C.Y)}};
  return G;
}

bool PassesThrough(const TVxPolyline* P, const TPoint2D& Q, double Eps = 1e-6) {
  for (const TPoint2D& S : P->SamplePoints())
    if (Near(S, Q, Eps)) return true;
  return false;
}

TEST_F(DxfReaderIITest, ClosedSplinesByControlPointsRunRoundTheirControlPoints) {
  const std::vector<TPoint2D> Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // An even closed cubic passes (P[j - 1] + 4 P[j] + P[j + 1]) / 6 at its
  // knots, and never through a control point.
  const std::vector<TPoint2D> EvenKnotPoints{
      {10.0 / 6, 10.0 / 6}, {50.0 / 6, 10.0 / 6}, {50.0 / 6, 50.0 / 6}, {10.0 / 6, 50.0 / 6}};
  // Knot spans 1, 2, 1, 2 round the loop move those points (de Boor).
  const std::vector<TPoint2D> UnevenKnotPoints{
      {22.0 / 3, 5.0 / 6}, {22.0 / 3, 55.0 / 6}, {8.0 / 3, 55.0 / 6}, {8.0 / 3, 5.0 / 6}};
  std::vector<TPoint2D> Wrapped = Square;
  Wrapped.insert(Wrapped.end(), Square.begin(), Square.begin() + 3);
  const struct {
    const char* Name;
    TGroups Groups;
    const std::vector<TPoint2D>& KnotPoints;
  } Cases[] = {
      // The first three control points repeated at the end, 11 knots.
      {"wrapped", SplineGroups("11", "3", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Wrapped),
       EvenKnotPoints},
      // Each control point once, one knot more than control points.
      {"periodic", SplineGroups("11", "3", {0, 1, 2, 3, 4}, Square), EvenKnotPoints},
      {"uneven", SplineGroups("11", "3", {0, 1, 3, 4, 6}, Square), UnevenKnotPoints},
      {"wrapped uneven", SplineGroups("11", "3", {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15}, Wrapped),
       UnevenKnotPoints},
      {"no knots", SplineGroups("3", "3", {}, Square), EvenKnotPoints},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(LoadEntities(C.Groups));
    const TVxPolyline* P = Item<TVxPolyline>(Doc);
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(P->Closed());
    EXPECT_EQ(P->SplineFlag(), sfCubic);
    ASSERT_EQ(P->Vertexes().size(), 5u);  // the four, closed
    for (size_t I = 0; I < 4; ++I) EXPECT_TRUE(Near(P->Vertexes()[I].Point, Square[I]));
    const auto S = P->SamplePoints();
    ASSERT_GE(S.size(), 8u);
    EXPECT_TRUE(Near(S.front(), S.back()));
    for (const TPoint2D& K : C.KnotPoints) EXPECT_TRUE(PassesThrough(P, K)) << K.X << ", " << K.Y;
    EXPECT_FALSE(PassesThrough(P, Square[0], 1e-3));
  }

  // A clamped spline whose last control point is its first is closed as
  // it stands, through that point.
  ASSERT_TRUE(LoadEntities(SplineGroups("9", "3", {0, 0, 0, 0, 1, 2, 2, 2, 2},
                                        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})));
  const TVxPolyline* P = Item<TVxPolyline>(Doc);
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->Closed());
  EXPECT_EQ(P->Vertexes().size(), 5u);
  EXPECT_TRUE(Near(P->SamplePoints().front(), {0, 0}));
  EXPECT_TRUE(Near(P->SamplePoints().back(), {0, 0}));

  // A closed spline-fit polyline runs evenly round its frame like the
  // closed spline.
  TGroups G{{0, "POLYLINE"}, {66, "1"}, {70, "5"}, {75, "6"}};
  for (const TPoint2D& F : Square)
    G = G +
        TGroups{{0, "VERTEX"}, {10, std::to_string(F.X)}, {20, std::to_string(F.Y)}, {70, "16"}};
  ASSERT_TRUE(LoadEntities(G + TGroups{{0, "SEQEND"}}));
  P = Item<TVxPolyline>(Doc);
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->Closed());
  for (const TPoint2D& K : EvenKnotPoints) EXPECT_TRUE(PassesThrough(P, K)) << K.X << ", " << K.Y;
  EXPECT_FALSE(PassesThrough(P, Square[0], 1e-3));
}

// Whether a polyline or spline read ends on its first point, or repeats its
// first control points, is judged by the figure's own size: a point that
// repeats the corner with the rounding its coordinates carry is the corner,
// a point a millionth of the figure's size away is not, alike at the
// origin, at x = 100, far out and for a figure a few 1e-9 across.
TEST_F(DxfReaderIITest, FiguresEndingOnTheirFirstPointAreJudgedByTheirOwnSize) {
  const auto Num = [](double V) {
    char Buf[32];
    std::snprintf(Buf, sizeof(Buf), "%.17g", V);
    return std::string(Buf);
  };
  // The square of a place from its corner round, then Last.
  const auto Round = [](const TFigurePlace& F, const TPoint2D& Last) {
    return std::vector<TPoint2D>{F.At, F.Point(1, 0), F.Point(1, 1), F.Point(0, 1), Last};
  };
  const auto Points = [&](std::vector<TPoint2D> P, int X, int Y) {
    TGroups G;
    for (const TPoint2D& Q : P) G = G + TGroups{{X, Num(Q.X)}, {Y, Num(Q.Y)}};
    return G;
  };
  const auto Read = [&](const TGroups& G) {
    EXPECT_TRUE(LoadEntities(G));
    return Item<TVxPolyline>(Doc);
  };
  const struct {
    const char* Name;
    // What was read of the figure whose point Last repeats its corner.
    std::function<size_t(const TFigurePlace&, const TPoint2D&)> Made;
  } Uses[] = {
      {"LWPOLYLINE closed by its flag, its vertexes",
       [&](const TFigurePlace& F, const TPoint2D& Last) {
         const TVxPolyline* P = Read(TGroups{{0, "LWPOLYLINE"}, {90, "5"}, {70, "1"}} +
                                     Points(Round(F, Last), 10, 20));
         return P ? P->Vertexes().size() : 0;
       }},
      {"LWPOLYLINE closed by its ends",
       [&](const TFigurePlace& F, const TPoint2D& Last) {
         const TVxPolyline* P =
             Read(TGroups{{0, "LWPOLYLINE"}, {90, "5"}} + Points(Round(F, Last), 10, 20));
         return size_t{P && P->Closed()};
       }},
      {"SPLINE fit points closed by their ends",
       [&](const TFigurePlace& F, const TPoint2D& Last) {
         const TVxPolyline* P =
             Read(TGroups{{0, "SPLINE"}, {70, "8"}, {71, "3"}} + Points(Round(F, Last), 11, 21));
         return size_t{P && P->Closed()};
       }},
      // A clamped spline whose last control point is its first is closed as
      // it stands: its five control points.
      {"SPLINE control points closed by their ends",
       [&](const TFigurePlace& F, const TPoint2D& Last) {
         TGroups G{{0, "SPLINE"}, {70, "9"}, {71, "3"}};
         for (const char* K : {"0", "0", "0", "0", "1", "2", "2", "2", "2"}) G.push_back({40, K});
         const TVxPolyline* P = Read(G + Points(Round(F, Last), 10, 20));
         return P ? P->Vertexes().size() : 0;
       }},
      // A periodic spline that repeats its first three control points at
      // the end runs round the four (and its closing vertex).
      {"SPLINE control points wrapped",
       [&](const TFigurePlace& F, const TPoint2D& First) {
         TGroups G{{0, "SPLINE"}, {70, "11"}, {71, "3"}};
         for (int K = 0; K <= 10; ++K) G.push_back({40, std::to_string(K)});
         std::vector<TPoint2D> Ctrl = Round(F, First);
         Ctrl.push_back(F.Point(1, 0));
         Ctrl.push_back(F.Point(1, 1));
         const TVxPolyline* P = Read(G + Points(Ctrl, 10, 20));
         return P ? P->Vertexes().size() : 0;
       }},
  };
  for (const TFigurePlace& F : FigurePlaces) {
    for (const auto& U : Uses) {
      SCOPED_TRACE(std::string(U.Name) + " at " + F.Name);
      const size_t Exact = U.Made(F, F.At);
      EXPECT_EQ(U.Made(F, F.Noisy(F.At)), Exact);
      EXPECT_NE(U.Made(F, F.Away(F.At)), Exact);
    }
  }
}

// ---------------------------------------------------------------------------
// Texts

TEST(DxfMTextCodes, Stripping) {
  const struct {
    const char* In;
    const char* Out;
  } Cases[] = {
      {"{\\fArial|b0;Title}\\Pnext", "Title\r\nnext"},
      {"\\LA\\lB", "AB"},
      {"%%c12", "%%c12"},
      // A stacked fraction keeps its numbers: over a bar or diagonal as
      // "3/4", without a bar side by side; a superscript or subscript as
      // raised or lowered characters where they exist, else as it stands.
      {"\\H2.5;\\S1^2;x", "1 2x"},
      {"\\S3/4;", "3/4"},
      {"1\\S1#8;in", "11/8in"},
      {"m\\S2^;", "m²"},
      {"x\\S^2;", "x₂"},
      {"10\\S-3^;", "10⁻³"},
      {"x\\Sn^;", "xⁿ"},
      {"x\\Sab^;", "xab"},
      {"{\\H0.7x;\\S+0.1^-0.2;}", "+0.1 -0.2"},
      {"\\Sab;", "ab"},
      {"a\\Hb\\Cc;d", "abd"},
      {"\\U+4E2D\\U+6587", "中文"},
      {"\\\\ \\{ \\}", "\\ { }"},
      {"{}", ""},
      {"x\\", "x"},
      {"a\\~b", "a b"},
      // Only the capital letter breaks the line; the paragraph code goes
      // with its arguments.
      {"\\pxqc;Title\\Pnext", "Title\r\nnext"},
      {"a\\pi-3,l3,t4;b", "ab"},
      {"{\\pxqc;\\H1.5x;Z}", "Z"},
  };
  for (const auto& C : Cases) EXPECT_EQ(StripMTextCodes(C.In), C.Out) << C.In;
  EXPECT_EQ(DecodeDxfUnicode("\\U+00B0C {x}"), "°C {x}");
}

TEST_F(DxfReaderIITest, TextIsTakenLiterallyButForUnicodeCodes) {
  ASSERT_TRUE(LoadEntities({{0, "TEXT"},
                            {1, "{\\Lx}\\P \\U+00B1"},
                            {40, "3"},
                            {10, "1"},
                            {20, "2"},
                            {0, "MTEXT"},
                            {3, "{\\fArial;ab"},
                            {1, "c}\\Pd"},
                            {71, "5"},
                            {0, "TEXT"},
                            {1, "{}"}}));
  ASSERT_EQ(Count(), 3);
  const TVxText* T = Item<TVxText>(Doc, 0);
  EXPECT_EQ(T->Contents(), "{\\Lx}\\P ±");
  EXPECT_EQ(T->KindsFlag(), 1u);
  EXPECT_DOUBLE_EQ(T->Height(), 3);
  const TVxText* M = Item<TVxText>(Doc, 1);
  EXPECT_EQ(M->Contents(), "abc\r\nd");
  EXPECT_EQ(M->KindsFlag(), 2u);
  EXPECT_EQ(M->Alignment(), taMiddleCenter);
  EXPECT_EQ(Item<TVxText>(Doc, 2)->Contents(), "{}");
}

TEST_F(DxfReaderIITest, TextAlignmentGroupsAreHonoured) {
  // "Bottom" (73 = 1) and "middle" (72 = 4) stand a descender's depth (a
  // third of the height, 2.5 here) and half of it below the base line and the
  // middle of the capitals: the text is placed that much higher, along its
  // up side (turned with the text, reversed when it is upside down).
  const double D = 2.5 / 3;
  const struct {
    const char* H;
    const char* V;
    const char* Rotation;
    const char* Flags;
    TVxTextAlign Align;
    TPoint2D Position;
  } Cases[] = {
      {"0", "0", "0", "0", taBottomLeft, {1, 1}},
      {"1", "0", "0", "0", taBottomCenter, {5, 6}},
      {"2", "3", "0", "0", taTopRight, {5, 6}},
      {"1", "2", "0", "0", taMiddleCenter, {5, 6}},
      {"4", "0", "0", "0", taMiddleCenter, {5, 6 + D / 2}},
      {"3", "0", "0", "0", taBottomLeft, {1, 1}},
      {"0", "2", "0", "0", taMiddleLeft, {5, 6}},
      {"2", "1", "0", "0", taBottomRight, {5, 6 + D}},
      {"0", "1", "90", "0", taBottomLeft, {5 - D, 6}},
      {"1", "1", "0", "4", taBottomCenter, {5, 6 - D}},
      {"4", "0", "0", "2", taMiddleCenter, {5, 6 + D / 2}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.H) + "/" + C.V + " " + C.Rotation + " " + C.Flags);
    ASSERT_TRUE(LoadEntities({{0, "TEXT"},
                              {1, "x"},
                              {10, "1"},
                              {20, "1"},
                              {11, "5"},
                              {21, "6"},
                              {50, C.Rotation},
                              {71, C.Flags},
                              {72, C.H},
                              {73, C.V}}));
    const TVxText* T = Item<TVxText>(Doc);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->Alignment(), C.Align);
    EXPECT_TRUE(Near(T->Position(), C.Position)) << T->Position().X << "," << T->Position().Y;
  }
  // An ATTRIB keeps its vertical alignment in 74; its 73 is a field length.
  ASSERT_TRUE(LoadEntities(
      {{0, "ATTRIB"}, {1, "v"}, {11, "5"}, {21, "6"}, {72, "2"}, {73, "3"}, {74, "1"}}));
  EXPECT_EQ(Item<TVxText>(Doc)->Alignment(), taBottomRight);
}

// An aligned (72 = 3) or fitted (72 = 5) text runs from its first point to
// its second: turned along that line, its height (aligned) or width factor
// (fit) set so that its box ends at the second point.
TEST_F(DxfReaderIITest, AlignedAndFittedTextsRunBetweenTheirPoints) {
  const struct {
    const char* H;
    bool Second;  // 11/21 given
    uint32_t Kinds;
  } Cases[] = {{"3", true, 1 | tkfAligned}, {"5", true, 1 | tkfFit}, {"3", false, 1}};
  // The same text plainly, for its box.
  ASSERT_TRUE(LoadEntities({{0, "TEXT"}, {1, "Between"}, {40, "2"}, {10, "1"}, {20, "1"}}));
  const double Plain = Item<TVxText>(Doc)->BoxWidth();
  ASSERT_GT(Plain, 0);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.H + std::string(C.Second ? " between" : " alone"));
    TGroups G{{0, "TEXT"}, {1, "Between"}, {40, "2"}, {50, "80"}, {10, "1"}, {20, "1"}, {72, C.H}};
    if (C.Second) G = G + TGroups{{11, "13"}, {21, "6"}};
    ASSERT_TRUE(LoadEntities(G));
    const TVxText* T = Item<TVxText>(Doc);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->KindsFlag(), C.Kinds);
    EXPECT_EQ(T->Alignment(), taBottomLeft);
    EXPECT_TRUE(Near(T->Position(), {1, 1}));
    if (!C.Second) {
      // Nothing to run to: the text as it stands.
      EXPECT_DOUBLE_EQ(T->Rotation(), 80);
      EXPECT_NEAR(T->BoxWidth(), Plain, 1e-9);
      continue;
    }
    EXPECT_NEAR(T->Rotation(), std::atan2(5.0, 12.0) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(T->BoxWidth(), 13, 1e-6);
    const bool Aligned = C.Kinds & tkfAligned;
    EXPECT_NEAR(T->Height(), Aligned ? 2 * 13 / Plain : 2, 1e-6);
    EXPECT_NEAR(T->WidthFactor(), Aligned ? 1 : 13 / Plain, 1e-6);
  }
}

TEST_F(DxfReaderIITest, MTextBackgroundFill) {
  ASSERT_TRUE(LoadEntities({{0, "MTEXT"},
                            {1, "a"},
                            {90, "1"},
                            {63, "2"},
                            {0, "MTEXT"},
                            {1, "b"},
                            {90, "0"},
                            {63, "2"}}));
  ASSERT_EQ(Count(), 2);
  ASSERT_TRUE(Item<TVxText>(Doc, 0)->HasFill());
  EXPECT_EQ(Item<TVxText>(Doc, 0)->FillColor()->IndexColor(), 2);
  EXPECT_FALSE(Item<TVxText>(Doc, 1)->HasFill());
}

TEST_F(DxfReaderIITest, AttributeDefinitionShowsItsDefaultValue) {
  ASSERT_TRUE(LoadEntities({{0, "ATTDEF"},
                            {1, "DEFAULT"},
                            {2, "TAG"},
                            {3, "Prompt"},
                            {10, "2"},
                            {20, "3"},
                            {40, "4"},
                            {71, "9"},
                            {90, "1"},
                            {63, "2"}}));
  const TVxText* T = Item<TVxText>(Doc);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Contents(), "DEFAULT");
  EXPECT_EQ(T->KindsFlag(), 0u);
  EXPECT_EQ(T->Alignment(), taBottomRight);
  EXPECT_TRUE(T->HasFill());
}

// A style of height 0 fixes no height (each text gives its own): it keeps
// 0 in the drawing and in the file written.  The oblique angles of styles
// and texts and the vertical flag of styles, which the drawing has no place
// for, are named in the log with their counts.
TEST_F(DxfReaderIITest, TextStylesOfNoFixedHeightAndWhatTheyCannotHold) {
  ASSERT_TRUE(Load(dxf_test::ReadFile(dxf_test::Fixture("textstyle-height-zero.dxf"))));
  for (const char* Name : {"Standard", "SHX", "BIG", "TTF", "TTF2", "VERT", "BACK"}) {
    const TVxTextStyle* S = Doc.TextStyles()->GetItemByName(Name);
    ASSERT_NE(S, nullptr) << Name;
    EXPECT_EQ(S->Height(), 0) << Name;
  }
  for (int32_t I = 0; I < Count(); ++I)
    if (const auto* T = Item<TVxText>(Doc, I)) {
      EXPECT_DOUBLE_EQ(T->Height(), 3.0) << T->Contents();
    }
  EXPECT_NE(Log.find("DXF：1 个文字样式的倾斜角度未读入"), std::string::npos) << Log;
  EXPECT_NE(Log.find("DXF：1 个文字样式的垂直书写未读入"), std::string::npos) << Log;
  const dxf_test::TGroups Written = dxf_test::ParseGroups(dxf_test::WriteDxf(Doc));
  int32_t Styles = 0;
  for (size_t I = 0; I + 1 < Written.size(); ++I)
    if (Written[I].Code == 100 && Written[I].Value == "AcDbTextStyleTableRecord") {
      ++Styles;
      const dxf_test::TGroups Entry = dxf_test::Record(Written, 100, Written[I].Value, I);
      EXPECT_EQ(dxf_test::Values(Entry, 40), std::vector<std::string>{"0.0"})
          << dxf_test::Values(Entry, 2)[0];
    }
  EXPECT_EQ(Styles, 7);

  ASSERT_TRUE(Load(dxf_test::ReadFile(dxf_test::Fixture("textstyle-oblique-vertical.dxf"))));
  for (const char* Line : {"DXF：1 个文字样式的倾斜角度未读入", "DXF：1 个文字样式的垂直书写未读入",
                           "DXF：1 个文字的倾斜角度未读入"})
    EXPECT_NE(Log.find(Line), std::string::npos) << Line << "\n" << Log;
}

// In code page 936 the second byte of some characters is a backslash or a
// brace: such characters are text, never codes.
TEST_F(DxfReaderIITest, DoubleByteCharactersAreNoEscapes) {
  // 乗, 亄 and 亇 end in 0x5C, 0x7B and 0x7D in code page 936.
  std::string Chars;
  for (const char* C : {"乗", "亄", "亇"}) {
    const std::string G = Utf8ToAnsi(C);
    ASSERT_EQ(G.size(), 2u);
    Chars += C;
  }
  std::string Gbk = Utf8ToAnsi(Chars);
  bool HasEscapeByte = false;
  for (size_t I = 1; I < Gbk.size(); I += 2)
    HasEscapeByte = HasEscapeByte || Gbk[I] == '\\' || Gbk[I] == '{' || Gbk[I] == '}';
  ASSERT_TRUE(HasEscapeByte);
  const std::string File =
      Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_936"}, {0, "ENDSEC"}}) +
      Dxf({{0, "SECTION"},
           {2, "ENTITIES"},
           {0, "MTEXT"},
           {1, Gbk + "\\P" + Gbk},
           {0, "TEXT"},
           {1, Gbk},
           {0, "ENDSEC"},
           {0, "EOF"}});
  ASSERT_TRUE(Load(File));
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Item<TVxText>(Doc, 0)->Contents(), Chars + "\r\n" + Chars);
  EXPECT_EQ(Item<TVxText>(Doc, 1)->Contents(), Chars);
}

// ---------------------------------------------------------------------------
// Planes

// A circle of radius 10 on a tilted plane and the same curve written as an
// ELLIPSE (its axes world vectors, its ratio of its plane) both come in as
// the one ellipse that is their plan.
TEST_F(DxfReaderIITest, TiltedEllipseComesInAsItsPlan) {
  ASSERT_TRUE(Load(dxf_test::ReadFile(dxf_test::Fixture("tilted-ellipse.dxf"))));
  ASSERT_EQ(Count(), 2);
  const TVxEllipse* Circle = Item<TVxEllipse>(Doc, 0);
  const TVxEllipse* Ellipse = Item<TVxEllipse>(Doc, 1);
  ASSERT_TRUE(Circle && Ellipse);
  const TEllipse2D A = Circle->Ellipse(), B = Ellipse->Ellipse();
  EXPECT_NEAR(A.RadiusX, 10, 1e-6);
  EXPECT_NEAR(A.RadiusY, 10 * 0.8660190526287391, 1e-6);
  EXPECT_NEAR(B.RadiusX, A.RadiusX, 1e-9);
  EXPECT_NEAR(B.RadiusY, A.RadiusY, 1e-9);
  EXPECT_TRUE(Near(B.Center, A.Center, 1e-9));
  EXPECT_NEAR(std::remainder(B.Rotation - A.Rotation, 180.0), 0, 1e-6);
  EXPECT_NE(Log.find("DXF：2 个图元所在的平面是倾斜的"), std::string::npos) << Log;

  // An elliptic arc keeps its ends: the quarter from the major axis's end
  // of an ellipse on the plane of extrusion (0, 1, 1) begins at the plan of
  // that end.
  const double H = std::sqrt(0.5);
  ASSERT_TRUE(LoadEntities({{0, "ELLIPSE"},
                            {10, "1"},
                            {20, "2"},
                            {30, "0"},
                            {11, "4"},
                            {21, "0"},
                            {31, "0"},
                            {40, "0.5"},
                            {41, "0"},
                            {42, "1.5707963267948966"},
                            {210, "0"},
                            {220, std::to_string(H)},
                            {230, std::to_string(H)}}));
  const TVxEllipse* Arc = Item<TVxEllipse>(Doc);
  ASSERT_NE(Arc, nullptr);
  const TEllipse2D C = Arc->Ellipse();
  // The minor axis, (0, 2, -2) times H, seen from above keeps its Y part.
  EXPECT_NEAR(C.RadiusX, 4, 1e-9);
  EXPECT_NEAR(C.RadiusY, 2 * H, 1e-6);
  EXPECT_TRUE(Near(C.Center, {1, 2}, 1e-9));
  EXPECT_NEAR(std::fabs(std::remainder(C.EndAngle - C.StartAngle, 360.0)), 90, 1e-6);
}

// An extrusion that is zero or no finite number is read as +Z and said in
// the log.
TEST_F(DxfReaderIITest, ExtrusionOfNoDirectionIsLogged) {
  const struct {
    const char *X, *Y, *Z;
  } Cases[] = {{"0", "0", "0"}, {"0", "0", "nan"}, {"1e999", "0", "1"}, {"0", "inf", "1"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.X) + " " + C.Y + " " + C.Z);
    const TGroups Extrusion{{210, C.X}, {220, C.Y}, {230, C.Z}};
    ASSERT_TRUE(LoadEntities(
        TGroups{{0, "CIRCLE"}, {10, "5"}, {20, "2"}, {40, "1"}} + Extrusion +
        TGroups{{0, "ELLIPSE"}, {10, "5"}, {20, "2"}, {11, "3"}, {21, "0"}, {40, "0.5"}} +
        Extrusion));
    ASSERT_EQ(Count(), 2);
    const TVxCircle* Circle = Item<TVxCircle>(Doc, 0);
    ASSERT_NE(Circle, nullptr);
    EXPECT_TRUE(Near(Circle->Center(), {5, 2}));
    EXPECT_NE(Log.find("DXF：2 个图元的拉伸方向无效"), std::string::npos) << Log;
  }
}

// ---------------------------------------------------------------------------
// Hatches

TGroups HatchHead(const char* Solid, const char* Name) {
  return {{0, "HATCH"}, {2, Name}, {70, Solid}, {71, "0"}};
}

TEST_F(DxfReaderIITest, SolidHatchWithPolylinePath) {
  ASSERT_TRUE(LoadEntities(HatchHead("1", "SOLID") + TGroups{{91, "1"},
                                                             {92, "2"},
                                                             {72, "0"},
                                                             {73, "1"},
                                                             {93, "4"},
                                                             {10, "0"},
                                                             {20, "0"},
                                                             {10, "4"},
                                                             {20, "0"},
                                                             {10, "4"},
                                                             {20, "4"},
                                                             {10, "0"},
                                                             {20, "4"},
                                                             {97, "0"},
                                                             {75, "1"},
                                                             {76, "1"},
                                                             {98, "0"}}));
  const TVxHatch* H = Item<TVxHatch>(Doc);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->PatternName(), "SOLID");
  EXPECT_EQ(H->Style(), hsOuter);  // 75 after the boundary data
  ASSERT_EQ(H->PolyCurves().size(), 1u);
  const auto& V = std::get<TVertexes2D>(H->PolyCurves()[0][0].Data);
  EXPECT_EQ(V.size(), 5u);
}

// A closed polyline path of four corners without its closing vertex: a
// loop at any size keeps its shape, closed by its first vertex again; one
// with no area (points fallen together far out, a flat or sliver path of
// another program) is left out as before.
TEST_F(DxfReaderIITest, HatchPolylinePathsAtEverySize) {
  struct TCase {
    const char* Name;
    double X, Y, W, H;
    size_t Loops;
  };
  const TCase Cases[] = {
      {"ordinary", 0, 0, 4, 4, 1},
      {"scaled down to 1e-300", 1.5e-300, 1.25e-300, 8e-300, 5e-300, 1},
      {"a thousandth wide, 5e-9 high", 0, 0, 1e-3, 5e-9, 1},
      {"far out, fallen into a point", 1e300, -1e300, 4, 4, 0},
      {"flat", 0, 0, 4, 0, 0},
      {"a unit long, 5e-9 high", 0, 0, 1, 5e-9, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto N = [](double V) {
      std::ostringstream S;
      S.precision(17);
      S << V;
      return S.str();
    };
    const std::string X1 = N(C.X), Y1 = N(C.Y), X2 = N(C.X + C.W), Y2 = N(C.Y + C.H);
    Doc.Clear();
    ASSERT_TRUE(LoadEntities(HatchHead("1", "SOLID") + TGroups{{91, "1"},
                                                               {92, "2"},
                                                               {72, "0"},
                                                               {73, "1"},
                                                               {93, "4"},
                                                               {10, X1},
                                                               {20, Y1},
                                                               {10, X2},
                                                               {20, Y1},
                                                               {10, X2},
                                                               {20, Y2},
                                                               {10, X1},
                                                               {20, Y2},
                                                               {97, "0"}}));
    ASSERT_EQ(Count(), 1);
    const TVxHatch* H = Item<TVxHatch>(Doc);
    ASSERT_NE(H, nullptr);
    ASSERT_EQ(H->PolyCurves().size(), C.Loops);
    if (C.Loops == 0) {
      EXPECT_NE(Log.find("图案填充边界没有闭合或没有大小"), std::string::npos) << Log;
      continue;
    }
    const auto& V = std::get<TVertexes2D>(H->PolyCurves()[0][0].Data);
    ASSERT_EQ(V.size(), 5u);
    EXPECT_EQ(V.back().Point.X, V.front().Point.X);
    EXPECT_EQ(V.back().Point.Y, V.front().Point.Y);
    EXPECT_NEAR(H->Bounds().X2 - H->Bounds().X1, C.W, C.W * 1e-9);
  }
}

TEST_F(DxfReaderIITest, HatchArcEdgesHonourTheCounterClockwiseFlag) {
  // A closed path: a line from (0, 0) to (10, 0), then an arc about (5, 0)
  // given clockwise with the angles 0 and 180: it runs from (10, 0) below
  // the line back to (0, 0).
  const TGroups Edges{{92, "1"},  {93, "2"}, {72, "1"},   {10, "0"}, {20, "0"},
                      {11, "10"}, {21, "0"}, {72, "2"},   {10, "5"}, {20, "0"},
                      {40, "5"},  {50, "0"}, {51, "180"}, {73, "0"}, {97, "0"}};
  ASSERT_TRUE(LoadEntities(HatchHead("1", "SOLID") + TGroups{{91, "1"}} + Edges));
  const TVxHatch* H = Item<TVxHatch>(Doc);
  ASSERT_NE(H, nullptr);
  ASSERT_EQ(H->PolyCurves().size(), 1u);
  ASSERT_EQ(H->PolyCurves()[0].size(), 2u);
  const auto& A = std::get<TArc2D>(H->PolyCurves()[0][1].Data);
  EXPECT_TRUE(A.IsCW);
  // Clockwise from 360 - 0 to 360 - 180: the lower half.
  EXPECT_NEAR(A.StartAngle, 180, 1e-9);
  EXPECT_NEAR(std::fmod(A.EndAngle, 360.0), 0, 1e-9);
  EXPECT_LT(H->Bounds().Y1, -4.9);
  EXPECT_GT(H->Bounds().Y2, -1e-6);
  EXPECT_LT(H->Bounds().Y2, 1e-6);
}

TEST_F(DxfReaderIITest, HatchSplineEdgeWithFitDataKeepsTheNextPaths) {
  const TGroups Spline{
      {92, "1"},  {93, "2"}, {72, "4"},  {94, "3"},  {73, "0"},  {74, "0"},  {95, "8"},  {96, "4"},
      {40, "0"},  {40, "0"}, {40, "0"},  {40, "0"},  {40, "1"},  {40, "1"},  {40, "1"},  {40, "1"},
      {10, "0"},  {20, "0"}, {10, "0"},  {20, "10"}, {10, "10"}, {20, "10"}, {10, "10"}, {20, "0"},
      {97, "2"},  {11, "0"}, {21, "0"},  {11, "10"}, {21, "0"},  {12, "0"},  {22, "1"},  {13, "0"},
      {23, "-1"}, {72, "1"}, {10, "10"}, {20, "0"},  {11, "0"},  {21, "0"},  {97, "0"}};
  const TGroups Square{{92, "2"},  {72, "0"},  {73, "1"}, {93, "4"},  {10, "20"},
                       {20, "0"},  {10, "24"}, {20, "0"}, {10, "24"}, {20, "4"},
                       {10, "20"}, {20, "4"},  {97, "0"}};
  ASSERT_TRUE(LoadEntities(HatchHead("1", "SOLID") + TGroups{{91, "2"}} + Spline + Square +
                           TGroups{{75, "2"}}));
  const TVxHatch* H = Item<TVxHatch>(Doc);
  ASSERT_NE(H, nullptr);
  ASSERT_EQ(H->PolyCurves().size(), 2u);
  EXPECT_EQ(H->PolyCurves()[0][0].Kind, ckSpline);
  EXPECT_EQ(H->Style(), hsIgnore);
}

TEST_F(DxfReaderIITest, HatchSplineEdgeByFitPointsAloneKeepsItsBoundary) {
  // As newer files give it: knots but no control points, then the fit
  // points (0, 0), (10, -3), (20, 0) with end tangents; a line closes it.
  const TGroups Edges{{92, "1"},  {93, "2"},  {72, "4"},  {94, "3"},  {73, "0"},  {74, "0"},
                      {95, "8"},  {96, "0"},  {40, "0"},  {40, "0"},  {40, "0"},  {40, "0"},
                      {40, "-3"}, {40, "-3"}, {40, "-3"}, {40, "-3"}, {97, "3"},  {11, "0"},
                      {21, "0"},  {11, "10"}, {21, "-3"}, {11, "20"}, {21, "0"},  {12, "1"},
                      {22, "-1"}, {13, "1"},  {23, "1"},  {72, "1"},  {10, "20"}, {20, "0"},
                      {11, "0"},  {21, "0"},  {97, "0"}};
  const auto Check = [](const TVxHatch* H) {
    ASSERT_NE(H, nullptr);
    ASSERT_EQ(H->PolyCurves().size(), 1u);
    ASSERT_EQ(H->PolyCurves()[0].size(), 2u);
    const auto& S = std::get<TSpline2D>(H->PolyCurves()[0][0].Data);
    EXPECT_EQ(S.Degree, 3);
    EXPECT_GE(S.CtrlPoints.size(), 3u);
    EXPECT_EQ(S.Knots.size(), S.CtrlPoints.size() + 4);
    // The curve runs through its fit points.
    EXPECT_NEAR(H->Bounds().X1, 0, 1e-6);
    EXPECT_NEAR(H->Bounds().X2, 20, 1e-6);
    EXPECT_NEAR(H->Bounds().Y1, -3, 1e-6);
    EXPECT_NEAR(H->Bounds().Y2, 0, 1e-6);
  };
  ASSERT_TRUE(LoadEntities(HatchHead("1", "SOLID") + TGroups{{91, "1"}} + Edges));
  Check(Item<TVxHatch>(Doc));

  // Saved and read again, the hatch comes back with its boundary.
  TVxDxfWriter W(&Doc);
  W.Version = 2;
  const std::string Saved = W.SaveToString();
  ASSERT_TRUE(Load(Saved));
  ASSERT_EQ(Count(), 1);
  Check(Item<TVxHatch>(Doc));
}

TEST_F(DxfReaderIITest, HatchPatternLines) {
  ASSERT_TRUE(LoadEntities(HatchHead("0", "ANSI31") + TGroups{{91, "1"},
                                                              {92, "2"},
                                                              {72, "0"},
                                                              {73, "1"},
                                                              {93, "3"},
                                                              {10, "0"},
                                                              {20, "0"},
                                                              {10, "4"},
                                                              {20, "0"},
                                                              {10, "4"},
                                                              {20, "4"},
                                                              {97, "0"},
                                                              {75, "0"},
                                                              {76, "1"},
                                                              {52, "0"},
                                                              {41, "1"},
                                                              {77, "0"},
                                                              {78, "2"},
                                                              {53, "45"},
                                                              {43, "0"},
                                                              {44, "0"},
                                                              {45, "-0.0883883476"},
                                                              {46, "0.0883883476"},
                                                              {79, "0"},
                                                              {53, "0"},
                                                              {43, "0"},
                                                              {44, "0"},
                                                              {45, "0.5"},
                                                              {46, "0.25"},
                                                              {79, "2"},
                                                              {49, "1"},
                                                              {49, "-0.5"},
                                                              {98, "0"}}));
  const TVxHatch* H = Item<TVxHatch>(Doc);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->PatternName(), "ANSI31");
  ASSERT_NE(H->Pattern(), nullptr);
  const TVxPatternLines* L = H->Pattern()->PatternLines();
  ASSERT_EQ(L->Count(), 2);
  EXPECT_NEAR(L->GetItem(0)->DeltaX(), 0, 1e-8);
  EXPECT_NEAR(L->GetItem(0)->DeltaY(), 0.125, 1e-8);
  EXPECT_NEAR(L->GetItem(1)->DeltaX(), 0.5, 1e-12);
  EXPECT_EQ(L->GetItem(1)->Dashes().size(), 2u);
  EXPECT_FALSE(H->Segments().empty());
}

// ---------------------------------------------------------------------------
// Dimensions and tolerances

TGroups DimHead(const char* Type, const char* Marker) {
  return {{0, "DIMENSION"}, {100, "AcDbEntity"}, {8, "0"},     {100, "AcDbDimension"},
          {2, "*D1"},       {70, Type},          {100, Marker}};
}

// A jogged radius dimension of centre (0, 0), chord point (10, 0), in the
// style named (none: the header's).
TGroups JoggedRadius(const char* Style = nullptr) {
  TGroups G{{0, "LARGE_RADIAL_DIMENSION"}, {100, "AcDbDimension"}, {70, "41"}};
  if (Style) G.push_back({3, Style});
  return G + TGroups{{100, "AcDbRadialDimensionLarge"},
                     {10, "0"},
                     {20, "0"},
                     {13, "5"},
                     {23, "5"},
                     {14, "8"},
                     {24, "8"},
                     {15, "10"},
                     {25, "0"}};
}

TEST_F(DxfReaderIITest, RotatedDimensionTakesItsRotationFromItsGroup) {
  ASSERT_TRUE(
      LoadEntities(DimHead("32", "AcDbAlignedDimension") + TGroups{{10, "100"},
                                                                   {20, "30"},
                                                                   {11, "50"},
                                                                   {21, "35"},
                                                                   {13, "0"},
                                                                   {23, "0"},
                                                                   {14, "100"},
                                                                   {24, "0"},
                                                                   {50, "30"},
                                                                   {100, "AcDbRotatedDimension"}}));
  const auto* D = Item<TVxDimRotated>(Doc);
  ASSERT_NE(D, nullptr);
  EXPECT_DOUBLE_EQ(D->Rotation(), 30);  // not guessed from the points
  // The text point lies on the dimension line through (100, 30) at 30°.
  const TPoint2D T{D->TextPointX(), D->TextPointY()};
  const double Cross = (T.X - 100) * std::sin(M_PI / 6) - (T.Y - 30) * std::cos(M_PI / 6);
  EXPECT_NEAR(Cross, 0, 1e-9);
}

TEST_F(DxfReaderIITest, AlignedRadialDiametricAndLargeRadialDimensions) {
  ASSERT_TRUE(
      LoadEntities(DimHead("33", "AcDbAlignedDimension") +
                   TGroups{{10, "-4"},
                           {20, "3"},
                           {11, "20"},
                           {21, "20"},
                           {13, "0"},
                           {23, "0"},
                           {14, "30"},
                           {24, "40"}} +
                   DimHead("36", "AcDbRadialDimension") +
                   TGroups{{10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}, {15, "10"}, {25, "0"}} +
                   DimHead("35", "AcDbDiametricDimension") +
                   TGroups{{10, "-10"}, {20, "0"}, {11, "20"}, {21, "0"}, {15, "10"}, {25, "0"}} +
                   JoggedRadius()));
  ASSERT_EQ(Count(), 4);
  const auto* A = Item<TVxDimAligned>(Doc, 0);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetTypeID(), tidDimAligned);
  EXPECT_NEAR(A->GetDimLineAngle(), std::atan2(40, 30) * 180 / M_PI, 1e-9);
  const auto* R = Item<TVxDimRadial>(Doc, 1);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->GetTypeID(), tidDimRadial);
  EXPECT_DOUBLE_EQ(R->LeaderLen(), -5);
  const auto* D = Item<TVxDimDiametric>(Doc, 2);
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(Near(D->Center(), {0, 0}));
  EXPECT_DOUBLE_EQ(D->LeaderLen(), 10);
  EXPECT_EQ(Item<TVxEntity>(Doc, 3)->GetTypeID(), tidDimRadialLarge);
}

TEST_F(DxfReaderIITest, OldDimensionsAreReadFromTheirPointsAndBlock) {
  // No subclass markers: the type in 70 says the kind; without a text point
  // the text of the dimension's block gives it.
  const std::string File =
      DxfFile({}, Block("*D7", {{0, "TEXT"}, {1, "100"}, {10, "50"}, {20, "12"}}),
              {{0, "DIMENSION"},
               {2, "*D7"},
               {70, "0"},
               {10, "100"},
               {20, "10"},
               {13, "0"},
               {23, "0"},
               {14, "100"},
               {24, "0"},
               {0, "DIMENSION"},
               {70, "70"},
               {10, "1"},
               {20, "2"},
               {13, "6"},
               {23, "9"},
               {14, "6"},
               {24, "30"}});
  ASSERT_TRUE(Load(File));
  ASSERT_EQ(Count(), 2);
  const auto* D = Item<TVxDimRotated>(Doc);
  ASSERT_NE(D, nullptr);
  EXPECT_DOUBLE_EQ(D->Rotation(), 0);
  EXPECT_NEAR(D->TextPointX(), 50, 1e-9);
  EXPECT_NEAR(D->TextPointY(), 10, 1e-9);
  EXPECT_EQ(Doc.Blocks()->IndexOfName("*D7"), -1);
  // Type 6 with bit 64: an X ordinate, from its origin, feature and leader
  // end.
  const auto* O = Item<TVxDimOrdinate>(Doc, 1);
  ASSERT_NE(O, nullptr);
  EXPECT_TRUE(O->UseXAxis());
  EXPECT_TRUE(Near(O->OriginPoint(), {1, 2}));
  EXPECT_TRUE(Near(O->DefinitionPoint(), {6, 9}));
  EXPECT_TRUE(Near(O->LeaderEndPoint(), {6, 30}));
  EXPECT_NEAR(O->Measurement(), 5, 1e-9);
  EXPECT_TRUE(Missing.empty());
}

// Of an anonymous dimension block only the place of its text is kept; its
// other entities are passed over unbuilt, yet the layers and colours they
// name still join the drawing's tables and kinds the program lacks are
// still listed, as when they were built.
TEST_F(DxfReaderIITest, AnonymousDimensionBlocksGiveTheirTextAndTheirTables) {
  ASSERT_EQ(Doc.Layers()->GetItemByName("DimOnly"), nullptr);
  ASSERT_LT(Doc.Colors()->IndexOfColor(141, ctIndexColor), 2);
  const std::string File = DxfFile(
      {},
      Block("Tick", {{0, "LINE"}, {11, "1"}}) +
          Block("*D9", {{0, "LINE"},    {8, "DimOnly"}, {62, "141"},  {10, "0"}, {20, "8"},
                        {11, "100"},    {21, "8"},      {0, "SOLID"}, {8, "0"},  {10, "0"},
                        {20, "8"},      {0, "INSERT"},  {2, "Tick"},  {10, "1"}, {20, "1"},
                        {0, "WIPEOUT"}, {8, "0"},       {0, "POINT"}, {8, "0"},  {0, "MTEXT"},
                        {8, "DimText"}, {1, "100"},     {10, "40"},   {20, "9"}, {0, "LINE"},
                        {8, "DimAfter"}}),
      {{0, "DIMENSION"},
       {2, "*D9"},
       {70, "0"},
       {10, "100"},
       {20, "8"},
       {13, "0"},
       {23, "0"},
       {14, "100"},
       {24, "0"}});
  ASSERT_TRUE(Load(File));
  ASSERT_EQ(Count(), 1);
  const auto* D = Item<TVxDimRotated>(Doc);
  ASSERT_NE(D, nullptr);
  EXPECT_NEAR(D->TextPointX(), 40, 1e-9);
  EXPECT_NEAR(D->TextPointY(), 8, 1e-9);
  EXPECT_EQ(Doc.Blocks()->IndexOfName("*D9"), -1);
  EXPECT_GE(Doc.Blocks()->IndexOfName("Tick"), 0);
  for (const char* Name : {"DimOnly", "DimText", "DimAfter"})
    EXPECT_NE(Doc.Layers()->GetItemByName(Name), nullptr) << Name;
  EXPECT_GE(Doc.Colors()->IndexOfColor(141, ctIndexColor), 2);
  EXPECT_EQ(Missing.count("WIPEOUT"), 1u);
}

// Old files without markers: the type names the angular dimensions (2 and
// 5) and the arc length (8; files of the versions before it have an
// ARC_DIMENSION of type 5); their text point comes from the block when 11
// is missing.
TEST_F(DxfReaderIITest, OldAngularAndArcLengthDimensionsByTheirType) {
  const TGroups Arc{{13, "10"}, {23, "0"}, {14, "0"}, {24, "10"},
                    {15, "0"},  {25, "0"}, {10, "8"}, {20, "8"}};
  const std::string File =
      DxfFile({}, Block("*D2", {{0, "MTEXT"}, {1, "45"}, {10, "7"}, {20, "2"}}),
              TGroups{{0, "DIMENSION"},
                      {2, "*D2"},
                      {70, "2"},
                      {13, "0"},
                      {23, "0"},
                      {14, "10"},
                      {24, "0"},
                      {15, "1"},
                      {25, "1"},
                      {10, "5"},
                      {20, "5"},
                      {16, "8"},
                      {26, "3"},
                      {0, "DIMENSION"},
                      {70, "5"}} +
                  Arc + TGroups{{0, "DIMENSION"}, {70, "40"}} + Arc +
                  TGroups{{0, "ARC_DIMENSION"}, {70, "37"}} + Arc);
  ASSERT_TRUE(Load(File));
  ASSERT_EQ(Count(), 4);
  const auto* L = Item<TVxDim2LineAngular>(Doc, 0);
  ASSERT_NE(L, nullptr);
  EXPECT_NEAR(L->Measurement(), 45, 1e-9);
  EXPECT_TRUE(Near(L->TextPoint(), {7, 2}));
  const auto* A = Item<TVxDim3PointAngular>(Doc, 1);
  ASSERT_NE(A, nullptr);
  EXPECT_NEAR(A->Measurement(), 90, 1e-9);
  for (int32_t I : {2, 3}) {
    const auto* R = Item<TVxDimArcLength>(Doc, I);
    ASSERT_NE(R, nullptr) << I;
    EXPECT_NEAR(R->Measurement(), 5 * M_PI, 1e-9) << I;
  }
  EXPECT_TRUE(Missing.empty());
}

TEST_F(DxfReaderIITest, OrdinateArcLengthAndAngularDimensions) {
  ASSERT_TRUE(LoadEntities(
      DimHead("38", "AcDbOrdinateDimension") +
      TGroups{{10, "0"}, {20, "0"}, {13, "4"}, {23, "3"}, {14, "12"}, {24, "3"}} +
      TGroups{{0, "ARC_DIMENSION"},
              {100, "AcDbDimension"},
              {70, "165"},
              {11, "9"},
              {21, "9"},
              {100, "AcDbArcDimension"},
              {13, "12"},
              {23, "2"},
              {14, "2"},
              {24, "12"},
              {15, "2"},
              {25, "2"},
              {10, "9"},
              {20, "9"}} +
      DimHead("37", "AcDb3PointAngularDimension") +
      TGroups{
          {10, "-3"}, {20, "4"}, {13, "5"}, {23, "0"}, {14, "0"}, {24, "5"}, {15, "0"}, {25, "0"}} +
      // Line 1 from (0, 0) to (10, 0), line 2 from (15, 25) (1, 1) to
      // (10, 20) (5, 5): 45 degrees between their directions, where the
      // arc point lies.
      DimHead("34", "AcDb2LineAngularDimension") +
      TGroups{{13, "0"},
              {23, "0"},
              {14, "10"},
              {24, "0"},
              {15, "1"},
              {25, "1"},
              {10, "5"},
              {20, "5"},
              {16, "8"},
              {26, "3"},
              {11, "6"},
              {21, "1"}}));
  ASSERT_EQ(Count(), 4);
  // A Y ordinate (no bit 64): the Y distance of the feature from the
  // origin.
  const auto* O = Item<TVxDimOrdinate>(Doc, 0);
  ASSERT_NE(O, nullptr);
  EXPECT_FALSE(O->UseXAxis());
  EXPECT_TRUE(Near(O->LeaderEndPoint(), {12, 3}));
  EXPECT_NEAR(O->Measurement(), 3, 1e-9);
  // The quarter arc of radius 10 about (2, 2); bit 128: the text was
  // placed by the user.
  const auto* R = Item<TVxDimArcLength>(Doc, 1);
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(Near(R->CenterPoint(), {2, 2}));
  EXPECT_TRUE(Near(R->ExtLine1Point(), {12, 2}));
  EXPECT_TRUE(Near(R->ExtLine2Point(), {2, 12}));
  EXPECT_NEAR(R->Measurement(), 5 * M_PI, 1e-9);
  EXPECT_TRUE(Near(R->TextPoint(), {9, 9}));
  EXPECT_EQ(R->TextProp()->HorizontalPosition(), htpCustom);
  // The arc point across the second leg: the reflex angle is measured.
  const auto* A = Item<TVxDim3PointAngular>(Doc, 2);
  ASSERT_NE(A, nullptr);
  EXPECT_TRUE(Near(A->ExtLine1Point(), {5, 0}));
  EXPECT_NEAR(A->Measurement(), 90, 1e-9);
  EXPECT_NE(A->TextProp()->HorizontalPosition(), htpCustom);
  const auto* L = Item<TVxDim2LineAngular>(Doc, 3);
  ASSERT_NE(L, nullptr);
  EXPECT_TRUE(Near(L->ExtLine1StartPoint(), {0, 0}));
  EXPECT_TRUE(Near(L->ExtLine1EndPoint(), {10, 0}));
  EXPECT_TRUE(Near(L->ExtLine2StartPoint(), {1, 1}));
  EXPECT_TRUE(Near(L->ExtLine2EndPoint(), {5, 5}));
  EXPECT_NEAR(L->Measurement(), 45, 1e-9);
  EXPECT_TRUE(Near(L->TextPoint(), {6, 1}));
}

TEST_F(DxfReaderIITest, Leaders) {
  const std::string File =
      DxfFile(Table("DIMSTYLE", {{0, "DIMSTYLE"}, {2, "Fine"}, {41, "0.5"}}), {},
              {{0, "LEADER"}, {3, "Fine"}, {71, "0"}, {72, "1"}, {76, "3"},     {10, "0"},
               {20, "0"},     {30, "0"},   {10, "4"}, {20, "3"}, {10, "9"},     {20, "3"},
               {0, "LEADER"}, {10, "1"},   {20, "1"}, {10, "5"}, {20, "1"},     {0, "LEADER"},
               {10, "2"},     {20, "2"},   {10, "2"}, {20, "2"}, {0, "LEADER"}, {3, "Nowhere"},
               {10, "0"},     {20, "0"},   {10, "0"}, {20, "7"}});
  ASSERT_TRUE(Load(File));
  // The leader of one distinct vertex is dropped.
  ASSERT_EQ(Count(), 3);
  const auto* L = Item<TVxLeader>(Doc, 0);
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(L->GetPoints().size(), 3u);
  EXPECT_TRUE(Near(L->GetPoints()[1], {4, 3}));
  EXPECT_FALSE(L->ShowArrow());
  EXPECT_TRUE(L->Spline());
  ASSERT_NE(L->DimStyle(), nullptr);
  EXPECT_EQ(L->DimStyle()->Name(), "Fine");
  EXPECT_DOUBLE_EQ(L->ArrowSize1(), 0.5);
  // Without group 3 the standard style; arrow shown, straight path.
  const auto* S = Item<TVxLeader>(Doc, 1);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->DimStyle(), Doc.DimStyles()->Standard());
  EXPECT_TRUE(S->ShowArrow());
  EXPECT_FALSE(S->Spline());
  EXPECT_TRUE(Near(S->GetPoints()[1], {5, 1}));
  // A style the drawing does not have: none.
  EXPECT_EQ(Item<TVxLeader>(Doc, 2)->DimStyle(), nullptr);
  EXPECT_TRUE(Missing.empty());
}

TEST_F(DxfReaderIITest, DimensionStyleOverrides) {
  ASSERT_TRUE(LoadEntities(DimHead("33", "AcDbAlignedDimension") + TGroups{{13, "0"},
                                                                           {23, "0"},
                                                                           {14, "10"},
                                                                           {24, "0"},
                                                                           {1001, "ACAD"},
                                                                           {1000, "DSTYLE"},
                                                                           {1002, "{"},
                                                                           {1070, "140"},
                                                                           {1040, "7.5"},
                                                                           {1002, "}"}}));
  const auto* D = Item<TVxDimAligned>(Doc);
  ASSERT_NE(D, nullptr);
  EXPECT_DOUBLE_EQ(D->TextProp()->TextHeight(), 7.5);
  EXPECT_NE(Doc.DimStyles()->Standard()->TextProp()->TextHeight(), 7.5);
}

// The arrow blocks of the overrides mean what they mean in the DIMSTYLE
// table: 341 the leader's arrow, 342 both ends', 343 and 344 one end each.
TEST_F(DxfReaderIITest, DimensionStyleOverridesOfArrows) {
  // The arrow blocks, known by the handles of their owners.
  const TGroups Blocks = Block("_ArchTick", {{0, "LINE"}, {11, "1"}}, "A1") +
                         Block("_Dot", {{0, "CIRCLE"}, {40, "0.5"}}, "A2") +
                         Block("_Open", {{0, "LINE"}, {11, "1"}}, "A3");
  auto Overrides = [](const TGroups& Pairs) {
    TGroups G = DimHead("33", "AcDbAlignedDimension") +
                TGroups{{13, "0"},      {23, "0"},        {14, "10"}, {24, "0"},
                        {1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}};
    return G + Pairs + TGroups{{1002, "}"}};
  };
  // DIMSAH (173) chooses the arrows of the ends: DIMBLK's at both without
  // it (the style's is off), DIMBLK1 and DIMBLK2 with it.
  const TGroups Split = {{1070, "342"}, {1005, "A2"}, {1070, "344"}, {1005, "A3"}};
  ASSERT_TRUE(Load(DxfFile({}, Blocks,
                           Overrides({{1070, "341"}, {1005, "A1"}}) + Overrides(Split) +
                               Overrides(Split + TGroups{{1070, "173"}, {1070, "1"}}))));
  ASSERT_EQ(Count(), 3);
  const TVxDimSymbolArrowsProp* Standard = Doc.DimStyles()->Standard()->ArrowsProp();
  const TVxDimSymbolArrowsProp* A = Item<TVxDimAligned>(Doc, 0)->ArrowsProp();
  EXPECT_EQ(A->ArrowLeader(), dakArchTick);
  EXPECT_EQ(A->ArrowFirst(), Standard->ArrowFirst());
  EXPECT_EQ(A->ArrowSecond(), Standard->ArrowSecond());
  const TVxDimSymbolArrowsProp* B = Item<TVxDimAligned>(Doc, 1)->ArrowsProp();
  EXPECT_EQ(B->ArrowLeader(), Standard->ArrowLeader());
  EXPECT_EQ(B->ArrowFirst(), dakDot);
  EXPECT_EQ(B->ArrowSecond(), dakDot);
  const TVxDimSymbolArrowsProp* C = Item<TVxDimAligned>(Doc, 2)->ArrowsProp();
  EXPECT_EQ(C->ArrowFirst(), dakClosedFilled);
  EXPECT_EQ(C->ArrowSecond(), dakOpen);
  EXPECT_NE(Standard->ArrowLeader(), dakArchTick);
}

TEST_F(DxfReaderIITest, RadialKindsDrawTheArrowOfTheirEndsAndWriteItBack) {
  // Radius, diameter and jogged dimensions draw DIMBLK's arrow (DIMBLK1's
  // with DIMSAH), not DIMLDRBLK's, in their leader arrow; files without
  // block records name the arrow blocks by the blocks' owners.
  const TGroups Styles = Table("DIMSTYLE", {{0, "DIMSTYLE"},
                                            {2, "DOTS"},
                                            {341, "A1"},
                                            {342, "A2"},
                                            {0, "DIMSTYLE"},
                                            {2, "SPLIT"},
                                            {173, "1"},
                                            {341, "A1"},
                                            {343, "A3"},
                                            {344, "A2"},
                                            {0, "DIMSTYLE"},
                                            {2, "SAME"},
                                            {341, "A2"},
                                            {342, "A2"}});
  const TGroups Blocks = Block("_ArchTick", {{0, "LINE"}, {11, "1"}}, "A1") +
                         Block("_Dot", {{0, "CIRCLE"}, {40, "0.5"}}, "A2") +
                         Block("_Open", {{0, "LINE"}, {11, "1"}}, "A3");
  const auto Radius = [](const char* Type, const char* Marker, const char* Style) {
    return DimHead(Type, Marker) + TGroups{{3, Style}, {10, "-10"}, {20, "0"}, {11, "20"},
                                           {21, "0"},  {15, "10"},  {25, "0"}};
  };
  ASSERT_TRUE(Load(DxfFile(Styles, Blocks,
                           JoggedRadius("DOTS") + JoggedRadius("SPLIT") +
                               Radius("36", "AcDbRadialDimension", "SPLIT") +
                               Radius("35", "AcDbDiametricDimension", "DOTS") +
                               Radius("36", "AcDbRadialDimension", "SAME"))));
  // One whose style's leader arrow is its DIMBLK's follows its style.
  EXPECT_TRUE(Item<TVxDimension>(Doc, 4)->FollowsStyle());
  const TVxDimStyle* Split = Doc.DimStyles()->GetItemByName("SPLIT");
  ASSERT_NE(Split, nullptr);
  EXPECT_EQ(Split->ConstArrowsProp()->ArrowFirst(), dakOpen);
  EXPECT_EQ(Split->ConstArrowsProp()->ArrowSecond(), dakDot);
  EXPECT_EQ(Split->ConstArrowsProp()->ArrowLeader(), dakArchTick);
  // A radius dimension drawn in the program in DOTS draws the style's
  // leader arrow; written, it is DIMBLK's for every reader.
  auto Native = CreateEntity<TVxDimRadial>(&Doc, true);
  Native->SetDimStyle(Doc.DimStyles()->GetItemByName("DOTS"));
  Native->SetCenter({0, 0});
  Native->SetChordPoint({10, 0});
  ASSERT_TRUE(ModelEntities(Doc)->Add(std::move(Native)));
  const TVxDimArrowKind Want[] = {dakDot, dakOpen, dakOpen, dakDot, dakDot, dakArchTick};
  const auto Expect = [&](const char* Where) {
    SCOPED_TRACE(Where);
    ASSERT_EQ(Count(), 6);
    for (int32_t I = 0; I < 6; ++I) {
      const TVxDimSymbolArrowsProp* A = Item<TVxDimension>(Doc, I)->ConstArrowsProp();
      EXPECT_EQ(A->ArrowLeader(), Want[I]) << "dimension " << I;
      if (I < 5) {
        EXPECT_EQ(A->ArrowFirst(), Want[I]) << "dimension " << I;
        EXPECT_EQ(A->ArrowSecond(), Want[I]) << "dimension " << I;
      }
    }
  };
  Expect("read");
  TVxDxfWriter W(&Doc);
  W.Version = 2;
  const std::string Written = W.SaveToString();
  ASSERT_TRUE(Load(Written));
  Expect("written and read");
}

TEST_F(DxfReaderIITest, TicksPastTheRangeOfDoublesAreLeftOut) {
  // Ticks are drawn as arrows of twice their size: a size that takes the
  // style's dimensions (or twice it) past the range is not read.
  ASSERT_TRUE(Load(DxfFile(Table("DIMSTYLE", {{0, "DIMSTYLE"},
                                              {2, "TICKS"},
                                              {41, "3"},
                                              {142, "1.5"},
                                              {0, "DIMSTYLE"},
                                              {2, "HUGE"},
                                              {41, "3"},
                                              {142, "8.5e307"},
                                              {0, "DIMSTYLE"},
                                              {2, "DOUBLED"},
                                              {41, "3"},
                                              {142, "1.5e308"}}),
                           {}, {})));
  const TVxDimSymbolArrowsProp* Ticks = Doc.DimStyles()->GetItemByName("TICKS")->ConstArrowsProp();
  EXPECT_EQ(Ticks->ArrowFirst(), dakOblique);
  EXPECT_EQ(Ticks->ArrowSize(), 3);
  EXPECT_EQ(Ticks->DxfTickSize(), 1.5);
  for (const char* Name : {"HUGE", "DOUBLED"}) {
    const TVxDimSymbolArrowsProp* A = Doc.DimStyles()->GetItemByName(Name)->ConstArrowsProp();
    EXPECT_EQ(A->ArrowFirst(), dakClosedFilled) << Name;
    EXPECT_EQ(A->ArrowSize(), 3) << Name;
    EXPECT_EQ(A->DxfTickSize(), 0) << Name;
  }
  EXPECT_NE(Log.find("2 个标注样式的尺寸与比例使标注超出数值范围，未读入"), std::string::npos)
      << Log;
}

TEST_F(DxfReaderIITest, ToleranceStyleGroupNamesADimensionStyle) {
  const std::string File =
      DxfFile(Table("DIMSTYLE", {{0, "DIMSTYLE"}, {2, "Big"}, {140, "5"}, {40, "2"}}), {},
              {{0, "TOLERANCE"},
               {3, "Big"},
               {1, "{\\Fgdt;j}%%v0.1"},
               {10, "1"},
               {20, "2"},
               {0, "TOLERANCE"},
               {1, ""}});
  ASSERT_TRUE(Load(File));
  ASSERT_EQ(Count(), 1);
  const auto* T = Item<TVxTolerance>(Doc);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Contents(), "{\\Fgdt;j}%%v0.1");
  EXPECT_DOUBLE_EQ(T->TextHeight(), 10);  // 5 at scale 2
}

// ---------------------------------------------------------------------------
// Blocks, inserts, viewports and layouts

TEST_F(DxfReaderIITest, InsertsOfBlocksDefinedLaterAreResolved) {
  const std::string File =
      DxfFile({},
              Block("Outer", {{0, "INSERT"}, {2, "Inner"}, {10, "1"}, {20, "1"}}) +
                  Block("Inner", {{0, "LINE"}, {11, "1"}}) +
                  Block("Holder", {{0, "INSERT"}, {2, "Nowhere"}}) + Block("*D3", {{0, "LINE"}}),
              {{0, "INSERT"}, {2, "Outer"}, {10, "5"}, {20, "6"}, {0, "INSERT"}, {2, "Nowhere"}});
  ASSERT_TRUE(Load(File));
  TVxBlock* Outer = Doc.Blocks()->FindByName("Outer");
  ASSERT_NE(Outer, nullptr);
  ASSERT_EQ(Outer->Entities()->Count(), 1);
  const auto* Nested = dynamic_cast<TVxInsert*>(Outer->Entities()->GetItem(0));
  ASSERT_NE(Nested, nullptr);
  EXPECT_EQ(Nested->Block(), Doc.Blocks()->FindByName("Inner"));
  // "Holder" lost its only insert; the anonymous dimension block is not kept.
  EXPECT_EQ(Doc.Blocks()->IndexOfName("*D3"), -1);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Item<TVxInsert>(Doc)->Block(), Outer);
}

// In a block definition only a constant attribute definition is drawn;
// the others show through the inserts' attributes, and the log names them.
// Outside blocks an attribute definition still shows its default.
TEST_F(DxfReaderIITest, AttributeDefinitionsOfBlocksAreLeftToTheInserts) {
  const TGroups Circle{{0, "CIRCLE"}, {40, "2"}};
  const TGroups Defs{{0, "ATTDEF"}, {1, "CONST"}, {2, "C"}, {70, "2"},
                     {0, "ATTDEF"}, {1, "def"},   {2, "T"}, {70, "0"},
                     {0, "ATTDEF"}, {1, "other"}, {2, "U"}, {70, "8"}};
  const std::string File = DxfFile({}, Block("TB", Circle + Defs),
                                   {{0, "INSERT"},
                                    {66, "1"},
                                    {2, "TB"},
                                    {10, "30"},
                                    {20, "30"},
                                    {0, "ATTRIB"},
                                    {10, "30"},
                                    {20, "30"},
                                    {1, "val0"},
                                    {2, "T"},
                                    {0, "SEQEND"},
                                    {0, "ATTDEF"},
                                    {1, "model"},
                                    {2, "M"}});
  ASSERT_TRUE(Load(File));
  TVxBlock* B = Doc.Blocks()->FindByName("TB");
  ASSERT_NE(B, nullptr);
  std::vector<std::string> InBlock;
  for (const TVxEntity* E : B->Entities()->Items())
    if (const auto* T = dynamic_cast<const TVxText*>(E)) InBlock.push_back(T->Contents());
  EXPECT_EQ(InBlock, std::vector<std::string>{"CONST"});
  EXPECT_EQ(B->Entities()->Count(), 2);
  std::vector<std::string> Model;
  for (int32_t I = 0; I < Count(); ++I)
    if (const auto* T = Item<TVxText>(Doc, I)) Model.push_back(T->Contents());
  EXPECT_EQ(Model, (std::vector<std::string>{"val0", "model"}));
  EXPECT_NE(Log.find("DXF：块定义中的 2 个非固定属性定义未作为文字读入"), std::string::npos) << Log;

  // A title block on a paper layout: its inserts show their values alone.
  ASSERT_TRUE(Load(dxf_test::ReadFile(dxf_test::Fixture("attdef-under-attrib.dxf"))));
  TVxBlock* Title = Doc.Blocks()->FindByName("PB");
  ASSERT_NE(Title, nullptr);
  for (const TVxEntity* E : Title->Entities()->Items())
    EXPECT_EQ(dynamic_cast<const TVxText*>(E), nullptr);
  int32_t Values = 0;
  for (int32_t L = 0; L < Doc.Layouts()->Count(); ++L)
    for (const TVxEntity* E : ListOf(Doc.Layouts()->GetItem(L))->Items())
      if (const auto* T = dynamic_cast<const TVxText*>(E)) {
        EXPECT_NE(T->Contents(), "def");
        Values += T->Contents().starts_with("val") ? 1 : 0;
      }
  EXPECT_GT(Values, 0);
  EXPECT_NE(Log.find("非固定属性定义未作为文字读入"), std::string::npos) << Log;
}

// Blocks that insert each other, or themselves, neither hang nor crash the
// load: an insert of its own block is dropped, a cycle through two blocks
// is kept and drawn without end.
// A MINSERT makes one insert per cell of its grid, the grid turned with the
// insert but not scaled; a spacing of 0 makes that direction's copies one.
TEST_F(DxfReaderIITest, MultipleInsertsMakeAnInsertPerCell) {
  const TGroups Blocks = Block("Part", {{0, "LINE"}, {11, "1"}});
  auto MInsert = [](const char* Columns, const char* Rows, const char* ColumnSpacing,
                    const char* RowSpacing) {
    return TGroups{{0, "INSERT"},   {100, "AcDbMInsertBlock"},
                   {2, "Part"},     {10, "10"},
                   {20, "20"},      {41, "2"},
                   {50, "90"},      {70, Columns},
                   {71, Rows},      {44, ColumnSpacing},
                   {45, RowSpacing}};
  };
  ASSERT_TRUE(Load(DxfFile({}, Blocks, MInsert("3", "2", "5", "4"))));
  ASSERT_EQ(Count(), 6);
  // Turned by 90 degrees: columns run up, rows to the left.
  const TPoint2D Want[] = {{10, 20}, {10, 25}, {10, 30}, {6, 20}, {6, 25}, {6, 30}};
  for (int32_t I = 0; I < 6; ++I) {
    const TVxInsert* Cell = Item<TVxInsert>(Doc, I);
    ASSERT_NE(Cell, nullptr);
    EXPECT_TRUE(Near(Cell->Position(), Want[I])) << I;
    EXPECT_EQ(Cell->Block(), Item<TVxInsert>(Doc, 0)->Block());
    EXPECT_DOUBLE_EQ(Cell->ScaleX(), 2);
    EXPECT_DOUBLE_EQ(Cell->Rotation(), 90);
  }
  const struct {
    const char *Columns, *Rows, *ColumnSpacing, *RowSpacing;
    int32_t Count;
  } Cases[] = {{"3", "2", "0", "4", 2},
               {"3", "2", "5", "0", 3},
               {"0", "-1", "5", "4", 1},
               {"1", "1", "5", "4", 1}};
  for (const auto& C : Cases) {
    ASSERT_TRUE(
        Load(DxfFile({}, Blocks, MInsert(C.Columns, C.Rows, C.ColumnSpacing, C.RowSpacing))));
    EXPECT_EQ(Count(), C.Count) << C.Columns << " x " << C.Rows;
  }
  // In a block, of a block defined later: every cell gets its block.
  ASSERT_TRUE(Load(DxfFile({}, Block("Outer", MInsert("2", "2", "1", "1")) + Blocks,
                           {{0, "INSERT"}, {2, "Outer"}})));
  const TVxBlock* Outer = Doc.Blocks()->FindByName("Outer");
  ASSERT_NE(Outer, nullptr);
  ASSERT_EQ(Outer->Entities()->Count(), 4);
  for (int32_t I = 0; I < 4; ++I)
    EXPECT_NE(dynamic_cast<TVxInsert*>(Outer->Entities()->GetItem(I))->Block(), nullptr);
  // A grid beyond what an array may make is cut there: the log and the
  // warning of a drawing read in part say so.
  ASSERT_TRUE(Load(DxfFile({}, Blocks, MInsert("1000", "1000", "1", "1"))));
  EXPECT_EQ(Count(), 100000);
  const char* Cut = "1 个多重插入块\"Part\"有 1000000 个阵列单元，只读入了前 100000 个";
  EXPECT_NE(Log.find(Cut), std::string::npos) << Log;
  EXPECT_NE(Warning.find(Cut), std::string::npos) << Warning;
}

TEST_F(DxfReaderIITest, BlocksInsertingEachOtherDoNotHang) {
  const std::string File =
      DxfFile({},
              Block("A", {{0, "LINE"}, {11, "1"}, {0, "INSERT"}, {2, "B"}}) +
                  Block("B", {{0, "CIRCLE"}, {40, "1"}, {0, "INSERT"}, {2, "A"}}) +
                  Block("Self", {{0, "LINE"}, {11, "2"}, {0, "INSERT"}, {2, "Self"}}),
              {{0, "INSERT"}, {2, "A"}, {0, "INSERT"}, {2, "Self"}});
  ASSERT_TRUE(Load(File));
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Doc.Blocks()->FindByName("Self")->Entities()->Count(), 1);
  EXPECT_EQ(Doc.Blocks()->FindByName("A")->Entities()->Count(), 2);
  EXPECT_NE(Item<TVxInsert>(Doc, 0)->Block(), nullptr);
}

TEST_F(DxfReaderIITest, PaperLayoutsTakeTheirViewportsAndPlotSettings) {
  const TGroups Records{{0, "BLOCK_RECORD"}, {5, "1F"}, {2, "*Model_Space"},
                        {0, "BLOCK_RECORD"}, {5, "1B"}, {2, "*Paper_Space"},
                        {0, "BLOCK_RECORD"}, {5, "2B"}, {2, "*Paper_Space0"}};
  const TGroups Blocks = TGroups{{0, "BLOCK"},    {330, "2B"},     {2, "*Paper_Space0"},
                                 {0, "VIEWPORT"}, {330, "2B"},     {13, "1"},
                                 {23, "2"},       {14, "5"},       {24, "5"},
                                 {15, "20"},      {25, "20"},      {0, "VIEWPORT"},
                                 {330, "2B"},     {12, "100"},     {22, "50"},
                                 {45, "40"},      {0, "VIEWPORT"}, {330, "2B"},
                                 {12, "-1"},      {22, "-1"},      {45, "1"},
                                 {0, "CIRCLE"},   {330, "2B"},     {40, "3"},
                                 {0, "ENDBLK"}};
  const TGroups Objects{{0, "LAYOUT"},
                        {5, "40"},
                        {100, "AcDbPlotSettings"},
                        {2, "none_device"},
                        {4, "ISO_A3_(420.00_x_297.00_MM)"},
                        {48, "1"},
                        {49, "2"},
                        {140, "3"},
                        {141, "4"},
                        {73, "0"},
                        {100, "AcDbLayout"},
                        {1, "Sheet"},
                        {10, "0"},
                        {20, "0"},
                        {11, "420"},
                        {21, "297"},
                        {14, "10"},
                        {24, "10"},
                        {15, "410"},
                        {25, "287"},
                        {330, "2B"}};
  ASSERT_TRUE(Load(DxfFile(Table("BLOCK_RECORD", Records), Blocks, {}, Objects)));
  TVxLayouts* L = Doc.Layouts();
  ASSERT_EQ(L->Count(), 3);
  TVxLayout* Sheet = L->GetItem(2);
  EXPECT_EQ(ListOf(Sheet)->Count(), 1);
  const TVxSnapGrid* Grid = Sheet->Drafting()->SnapGrid();
  EXPECT_TRUE(Near(Grid->Base(), {1, 2}));
  EXPECT_TRUE(Near(Grid->SnapSpace(), {5, 5}));
  EXPECT_TRUE(Near(Grid->GridSpace(), {20, 20}));
  const TVxPlotConfig& C = Sheet->PlotConfig();
  EXPECT_EQ(C.PrinterName, "none_device");
  // Rotation 0, but the limits show the A3 sheet 420 wide: it lies across.
  EXPECT_EQ(C.Orientation, 1);
  EXPECT_EQ(C.PaperSize, 8);  // A3
  EXPECT_TRUE(Near({C.PlotWindow.X2, C.PlotWindow.Y2}, {3, 4}));
  EXPECT_TRUE(Near(Sheet->PaperLimMax(), {420, 297}));
  const TRect2D B = Sheet->GetViewPort()->GetBoundsRect();
  EXPECT_TRUE(Near({B.X1, B.Y1}, {10, 10}));
  EXPECT_TRUE(Near({B.X2, B.Y2}, {410, 287}));
  // The second viewport's view: 40 high about (100, 50) in a 400 x 277 frame.
  const TRect2D W = ComputeViewWindow(B, {100, 50}, 40);
  EXPECT_NEAR(W.Y2 - W.Y1, 40, 1e-9);
  EXPECT_NEAR((W.X2 - W.X1) / (W.Y2 - W.Y1), 400.0 / 277.0, 1e-9);
}

TEST_F(DxfReaderIITest, LayoutObjectDefaultsAndReversedFrames) {
  const TGroups Records{{0, "BLOCK_RECORD"}, {5, "1F"}, {2, "*Model_Space"},
                        {0, "BLOCK_RECORD"}, {5, "1B"}, {2, "*Paper_Space"}};
  // Without limits and frame: the frame (30, 30)-(260, 180), the upper
  // limit (297, 210), the plot window from (0, 0).
  ASSERT_TRUE(Load(DxfFile(Table("BLOCK_RECORD", Records), {}, {},
                           {{0, "LAYOUT"}, {140, "5"}, {141, "6"}, {330, "1B"}})));
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  TRect2D B = Paper->GetViewPort()->GetBoundsRect();
  EXPECT_TRUE(Near({B.X1, B.Y1}, {30, 30}));
  EXPECT_TRUE(Near({B.X2, B.Y2}, {260, 180}));
  EXPECT_TRUE(Near(Paper->PaperLimMax(), {297, 210}));
  EXPECT_TRUE(Near({Paper->PlotConfig().PlotWindow.X1, Paper->PlotConfig().PlotWindow.Y1}, {0, 0}));
  EXPECT_EQ(Paper->PlotConfig().Orientation, 1);
  EXPECT_EQ(Paper->PlotConfig().PaperSize, 9);
  // Reversed corners change nothing; nor does an unknown owner.
  for (const TGroups& Object :
       {TGroups{{0, "LAYOUT"}, {14, "100"}, {15, "50"}, {11, "10"}, {21, "10"}, {330, "1B"}},
        TGroups{{0, "LAYOUT"}, {14, "1"}, {15, "50"}, {11, "10"}, {21, "10"}, {330, "77"}}}) {
    ASSERT_TRUE(Load(DxfFile(Table("BLOCK_RECORD", Records), {}, {}, Object)));
    Paper = Doc.Layouts()->GetItem(1);
    EXPECT_FALSE(Near(Paper->PaperLimMax(), {10, 10}));
  }
}

TEST(DxfPaperCodes, StandardNamesAndTheDefault) {
  EXPECT_EQ(FindDxfPaperCode("none_device", "ISO_A3_(420.00_x_297.00_MM)"), 8);
  EXPECT_EQ(FindDxfPaperCode("", ""), 9);
}

// ---------------------------------------------------------------------------
// Written by our writer, read back

// The kind an entity comes back as: rectangles and splines become
// polylines.
int32_t ReadBackKind(int32_t TypeID) {
  return TypeID == tidRect || TypeID == tidSpline ? tidPolyline : TypeID;
}

// The bounds a written entity must come back with, and those of the entity
// read to compare with them.  Most kinds come back as they were written;
// what the file cannot carry is left out of the comparison:
// - a text made in the program is written as MTEXT and loses its width
//   factor (MTEXT has no group for it, the format puts it into the text as
//   a formatting code, and the reader strips those): it comes back with a
//   width factor of 1;
// - a jogged radius loses its jog angle (the format leaves it to the
//   dimension style): it comes back with the angle of a new one, its jog
//   through the middle of the written jog;
// - an insert's bounds hold a margin of four pixels of the view they were
//   last made in, and the view does not come back with the file (a fresh
//   document and a read one show different views): the copies of its block
//   must lie where they were;
// - a leader's arrowheads have no groups (the format gives a leader one
//   arrowhead, that of its dimension style): it comes back with its
//   style's arrowhead and arrow size and no second arrowhead, as a new
//   leader of that style.
std::pair<TRect2D, TRect2D> BoundsToCompare(const TVxEntity* Written, const TVxEntity* Read) {
  std::unique_ptr<TVxEntity> Expected;
  if (auto* T = dynamic_cast<const TVxText*>(Written); T && T->KindsFlag() == 0) {
    Expected = Written->Clone();
    dynamic_cast<TVxText&>(*Expected).SetWidthFactor(1.0);
  } else if (auto* J = dynamic_cast<const TVxDimRadialLarge*>(Written)) {
    Expected = Written->Clone();
    auto& E = dynamic_cast<TVxDimRadialLarge&>(*Expected);
    E.SetJogPoint(J->JogMidPoint());
    E.SetJogAngle(TVxDimRadialLarge().JogAngle());
  } else if (auto* L = dynamic_cast<const TVxLeader*>(Written)) {
    Expected = Written->Clone();
    auto& E = dynamic_cast<TVxLeader&>(*Expected);
    const TVxLeader Fresh;
    E.BeginUpdate();
    E.AssignDimStyle(L->DimStyle());
    E.SetArrowStyle(1, Fresh.ArrowStyle2());
    E.SetArrowSize(1, Fresh.ArrowSize2());
    E.EndUpdate();
  } else if (auto* I = dynamic_cast<const TVxInsert*>(Written)) {
    auto* RI = dynamic_cast<const TVxInsert*>(Read);
    if (RI) return {I->Entities()->GetExtents(), RI->Entities()->GetExtents()};
  }
  return {(Expected ? Expected.get() : Written)->Bounds(), Read->Bounds()};
}

TEST_F(DxfReaderIITest, EveryKindTheWriterWritesReadsBack) {
  TVxDocument Source;
  auto NewBlock = std::make_unique<TVxBlock>();
  NewBlock->SetName("Kinds");
  TVxBlock* B = NewBlock.get();
  ASSERT_TRUE(Source.Blocks()->Add(NewBlock));
  TVxLayout* Paper = Source.Layouts()->GetItem(1);
  auto* Layer = Source.Layers()->Add(std::make_unique<TVxLayer>("Kinds layer"));
  std::vector<int32_t> Kinds;
  for (const TVxEntityKindInfo& Kind : RegisteredEntityKinds()) {
    if (!TVxDxfWriteEntites::WriterOf(Kind.TypeID)) continue;
    Kinds.push_back(Kind.TypeID);
    for (TVxEntities* List : {ModelEntities(Source), B->Entities(), ListOf(Paper)}) {
      std::unique_ptr<TVxEntity> E = Kind.Sample(&Source);
      ASSERT_TRUE(E) << Kind.Name;
      E->SetLayer(Layer);
      ASSERT_TRUE(List->Add(std::move(E))) << Kind.Name;
    }
  }
  ASSERT_GE(Kinds.size(), 10u);
  // A paper layout set apart from a fresh one's.
  Paper->SetPaperLimMax(TPoint2D{420, 297});
  TVxPlotConfig Config = Paper->PlotConfig();
  Config.Orientation = 0;
  Paper->SetPlotConfig(Config);
  Paper->GetViewPort()->AssignBoundsRect(TRect2D{15, 20, 200, 150});
  TVxDxfWriter W(&Source);
  W.Version = 2;
  ASSERT_TRUE(Load(W.SaveToString()));
  const auto Compare = [&](TVxEntities* Written, TVxEntities* Read, const char* Where) {
    SCOPED_TRACE(Where);
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->Count(), Written->Count());
    for (int32_t I = 0; I < Written->Count(); ++I) {
      const TVxEntity* A = Written->GetItem(I);
      const TVxEntity* R = Read->GetItem(I);
      SCOPED_TRACE(A->GetTypeID());
      EXPECT_EQ(R->GetTypeID(), ReadBackKind(A->GetTypeID()));
      ASSERT_NE(R->Layer(), nullptr);
      EXPECT_EQ(R->Layer()->Name(), "Kinds layer");
      // Rays and construction lines have no bounds of their own.
      if (A->GetTypeID() == tidRay || A->GetTypeID() == tidXLine) continue;
      if (auto* Arc = dynamic_cast<const TVxDimArcLength*>(A)) {
        auto* ReadArc = dynamic_cast<const TVxDimArcLength*>(R);
        ASSERT_NE(ReadArc, nullptr);
        EXPECT_EQ(ReadArc->ShowLeader(), Arc->ShowLeader());
      }
      const auto [P, Q] = BoundsToCompare(A, R);
      const double Eps = 1e-3 * std::max(1.0, P.X2 - P.X1 + P.Y2 - P.Y1);
      EXPECT_NEAR(P.X1, Q.X1, Eps);
      EXPECT_NEAR(P.Y1, Q.Y1, Eps);
      EXPECT_NEAR(P.X2, Q.X2, Eps);
      EXPECT_NEAR(P.Y2, Q.Y2, Eps);
    }
  };
  Compare(ModelEntities(Source), ModelEntities(Doc), "model");
  Compare(ListOf(Paper), ListOf(Doc.Layouts()->GetItem(1)), "paper");
  TVxBlock* ReadBlock = Doc.Blocks()->FindByName("Kinds");
  ASSERT_NE(ReadBlock, nullptr);
  Compare(B->Entities(), ReadBlock->Entities(), "block");
  // The paper layout's viewport frame and plot settings come back.
  TVxLayout* ReadPaper = Doc.Layouts()->GetItem(1);
  const TRect2D P = Paper->GetViewPort()->GetBoundsRect();
  const TRect2D Q = ReadPaper->GetViewPort()->GetBoundsRect();
  ASSERT_TRUE(Paper->GetViewPort()->IsValid());
  EXPECT_TRUE(Near({P.X1, P.Y1}, {15, 20}, 1e-6));
  EXPECT_TRUE(Near({P.X1, P.Y1}, {Q.X1, Q.Y1}, 1e-6));
  EXPECT_TRUE(Near({P.X2, P.Y2}, {Q.X2, Q.Y2}, 1e-6));
  EXPECT_EQ(ReadPaper->PlotConfig().Orientation, Paper->PlotConfig().Orientation);
  EXPECT_TRUE(Near(ReadPaper->PaperLimMax(), Paper->PaperLimMax(), 1e-6));
}

// ---------------------------------------------------------------------------
// The public sample files: what each layout holds, kind by kind, is what an
// independent reader (ezdxf) finds there, and the kinds the program does not
// have are listed in the log.

using dxf_test::KindName;

TEST_F(DxfReaderIITest, SampleFilesHoldPerLayoutWhatAnIndependentReaderFinds) {
  const std::filesystem::path Dir = std::filesystem::path(VX_CORPUS_DIR) / "dxf";
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/count_kinds.py"),
                         QString::fromStdString(Dir.string())});
  ASSERT_TRUE(Proc.waitForStarted(30000));
  ASSERT_TRUE(Proc.waitForFinished(600000));
  ASSERT_EQ(Proc.exitCode(), 0) << Proc.readAllStandardError().toStdString();
  using TCounts = std::map<std::string, int>;
  std::map<std::string, std::map<std::string, TCounts>> Expected;
  std::map<std::string, TCounts> ExpectedMissing;
  std::istringstream Out(Proc.readAllStandardOutput().toStdString());
  std::string Line;
  while (std::getline(Out, Line)) {
    std::istringstream L(Line);
    std::string File, Where, Kind;
    int N = 0;
    L >> File >> Where;
    if (Where == "ERROR") continue;
    L >> Kind >> N;
    if (Where == "MISSING") {
      ExpectedMissing[File][Kind] = N;
      Expected[File];
    } else if (Where == "-")
      Expected[File];
    else
      Expected[File][Where][Kind] = N;
  }
  ASSERT_EQ(Expected.size() + 0u, 47u);
  for (const auto& [Name, Layouts] : Expected) {
    SCOPED_TRACE(Name);
    TVxDocument D;
    D.SetState(TVxDocument::dsImporting);
    TVxDxfReader Reader(&D);
    ASSERT_TRUE(Reader.LoadFromFile((Dir / Name).string())) << Reader.ErrorText();
    std::map<std::string, TCounts> Got;
    for (int32_t I = 0; I < D.Layouts()->Count(); ++I) {
      TVxEntities* List = ListOf(D.Layouts()->GetItem(I));
      for (int32_t J = 0; List && J < List->Count(); ++J)
        ++Got[std::to_string(I)][KindName(List->GetItem(J))];
    }
    EXPECT_EQ(Got, Layouts);
    // Every missing kind ezdxf meets in the layouts is in the reader's list
    // (which also counts those of blocks).
    for (const auto& [Kind, N] : ExpectedMissing[Name]) {
      std::string Spaced = Kind;
      std::replace(Spaced.begin(), Spaced.end(), '_', ' ');
      const auto& M = Reader.MissingKinds();
      const auto It = M.count(Kind) ? M.find(Kind) : M.find(Spaced);
      ASSERT_NE(It, M.end()) << Kind;
      EXPECT_GE(It->second, N) << Kind;
    }
  }
}

}  // namespace
