#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "EntityTestUtil.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxCircle.h"
#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxPolyline.h"
#include "VxUndo.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"

namespace {

constexpr double Pi = std::numbers::pi;

TVertexes2D Verts(std::initializer_list<TVertex2D> L) { return TVertexes2D(L); }

void ExpectPoint(const TPoint2D& P, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(P.X, X, Eps);
  EXPECT_NEAR(P.Y, Y, Eps);
}

class PolylineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    SetTenPixelView(Axes, 2000, 2000);
  }

  // A polyline of the document (regenerates for the document's view).
  std::unique_ptr<TVxPolyline> Make(const TVertexes2D& V) {
    auto P = CreateEntity<TVxPolyline>(&Doc, false);
    P->SetVertexes(V);
    return P;
  }
  // A polyline without document, regenerated for a ten-pixel view; its pick
  // aperture is 4 units.
  std::unique_ptr<TVxPolyline> Loose(const TVertexes2D& V) {
    auto P = std::make_unique<TVxPolyline>();
    P->SetVertexes(V);
    P->Update(&Axes);
    return P;
  }
  static TVxPolyline* AsPoly(const std::unique_ptr<TVxEntity>& E) {
    return dynamic_cast<TVxPolyline*>(E.get());
  }

  TVxDocument Doc;
  TVxAxes Axes;
};

}  // namespace

TEST_F(PolylineTest, BulgeSignGivesTheSideOfTheArc) {
  for (double Bulge : {1.0, -1.0}) {
    auto P = Make(Verts({{{0, 0}, Bulge}, {{2, 0}, 0}}));
    const TSegarc2DArray S = P->GetSegarcs();
    ASSERT_EQ(S.size(), 1u);
    ASSERT_TRUE(S[0].IsArc);
    ExpectPoint(S[0].Arc.Center, 1, 0);
    EXPECT_NEAR(S[0].Arc.Radius, 1, 1e-12);
    ASSERT_GT(P->SamplePoints().size(), 4u);
    ExpectPoint(P->SamplePoints().front(), 0, 0);
    ExpectPoint(P->SamplePoints().back(), 2, 0);
    for (const TPoint2D& Q : P->SamplePoints()) EXPECT_LE(Q.Y * Bulge, 1e-12);
    EXPECT_NEAR(P->GetLength(), Pi, 1e-9);
    EXPECT_NEAR(P->Bounds().Y1, Bulge > 0 ? -1 : 0, 1e-9);
    EXPECT_NEAR(P->Bounds().Y2, Bulge > 0 ? 0 : 1, 1e-9);
  }
}

TEST_F(PolylineTest, ClosingFollowsTheGeometry) {
  auto P = Make(Verts({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 3}, 0}}));
  EXPECT_FALSE(P->Closed());
  EXPECT_NEAR(P->GetArea(), 6, 1e-12);  // closing chord implied
  EXPECT_NEAR(P->GetLength(), 7, 1e-12);
  P->SetWidths({{1, 1}, {1, 1}, {0.5, 0.5}});
  P->SetClosed(true);
  ASSERT_EQ(P->VertexCount(), 4);
  ExpectPoint(P->Vertexes().back().Point, 0, 0);
  ExpectPoint(P->Widths().back(), 0, 0);
  EXPECT_NEAR(P->GetArea(), 6, 1e-12);
  EXPECT_NEAR(P->GetLength(), 12, 1e-12);
  P->SetClosed(false);
  EXPECT_EQ(P->VertexCount(), 3);
  EXPECT_EQ(P->Widths().size(), 3u);
  // Replacing the list derives the flag; an empty list keeps it.
  P->SetVertexes(Verts({{{0, 0}, 0}, {{1, 0}, 0}, {{0, 0}, 0}}));
  EXPECT_TRUE(P->Closed());
  P->SetVertexes({});
  EXPECT_TRUE(P->Closed());
  P->SetVertexes(Verts({{{0, 0}, 0}, {{1, 0}, 0}}));
  EXPECT_FALSE(P->Closed());
  // Closing a polyline whose ends meet adds nothing; closing an empty one
  // only sets the flag.
  P->SetVertexes(Verts({{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}, {{0, 0}, 0}}));
  P->SetClosed(false);
  EXPECT_EQ(P->VertexCount(), 3);
  auto E = Make({});
  E->SetClosed(true);
  EXPECT_TRUE(E->Closed());
  EXPECT_EQ(E->VertexCount(), 0);
}

TEST_F(PolylineTest, ClosingPieceWithABulge) {
  // A square whose closing piece is a half circle bulging out to the left.
  auto P = Make(Verts({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 2}, 0}, {{0, 2}, 1}, {{0, 0}, 0}}));
  ASSERT_TRUE(P->Closed());
  EXPECT_NEAR(P->GetLength(), 6 + Pi, 1e-9);
  EXPECT_NEAR(std::fabs(P->GetArea()), 4 + Pi / 2, 1e-9);
  EXPECT_NEAR(P->Bounds().X1, -1, 1e-9);
  TVxOSnapPointArray Snaps;
  P->GetOSnapPoints(Snaps);
  // 4 pieces: 8 end/mid, the last end, 4 junctions (closed), 1 quadrant.
  ASSERT_EQ(Snaps.size(), 14u);
  ExpectPoint(Snaps[7].Point, -1, 1);  // the arc's middle
  EXPECT_EQ(Snaps[12].Mode, 256);
  ExpectPoint(Snaps[12].Point, 0, 0);  // the closing junction
  EXPECT_EQ(Snaps[13].Mode, 16);
  ExpectPoint(Snaps[13].Point, -1, 1);
  // Opening removes the closing copy, and the arc with it.
  P->SetClosed(false);
  EXPECT_NEAR(P->GetLength(), 6, 1e-9);
}

TEST_F(PolylineTest, ZeroLengthPieces) {
  // A bulge on a piece of no length is ignored: the piece is straight.
  auto P = Make(Verts({{{0, 0}, 0.5}, {{0, 0}, 0}, {{3, 0}, 0}, {{3, 0}, 0}, {{3, 4}, 0}}));
  EXPECT_NEAR(P->GetLength(), 7, 1e-12);
  TVxOSnapPointArray Snaps;
  P->GetOSnapPoints(Snaps);
  EXPECT_EQ(Snaps.size(), 2u * 4 + 1 + 3);
  EXPECT_TRUE(P->Move(1, 1));
  ExpectPoint(P->Vertexes()[3].Point, 4, 1);
  // An edit through the pieces drops the zero-length ones.
  EXPECT_TRUE(P->Rotate({0, 0}, 90));
  ASSERT_EQ(P->VertexCount(), 3);
  ExpectPoint(P->Vertexes()[1].Point, -1, 4);
  ExpectPoint(P->Vertexes()[2].Point, -5, 4);
}

TEST_F(PolylineTest, AddVertexAndWidths) {
  auto P = Make({});
  EXPECT_TRUE(P->AddVertex({{0, 0}, 0}, -1, 2));
  ExpectPoint(P->Widths()[0], 0, 2);
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  EXPECT_FALSE(P->AddVertex({{0, 0}, 0}, 1, 1));
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos);
  EXPECT_TRUE(P->AddVertexWithWidth({{5, 0}, 0}, 2));
  EXPECT_TRUE(P->AddVertexWithWidth({{5, 5}, 0}, 2));
  // One pair short: ignored.
  P->SetWidths({{3, 3}, {3, 3}});
  ExpectPoint(P->Widths()[1], 2, 2);
  // The common width: the last pair may be (0, 0).
  P->SetWidths({{2, 2}, {2, 2}, {0, 0}});
  EXPECT_EQ(P->GloablWidth(), "2");
  P->SetWidths({{1, 1}, {1, 2}, {1, 1}});
  EXPECT_EQ(P->GloablWidth(), "");
  for (const char* Bad : {"0", "-1", "abc", ""}) {
    P->SetGloablWidth(Bad);
    ExpectPoint(P->Widths()[1], 1, 2);
  }
  P->SetGloablWidth("  3 ");
  for (const TPoint2D& W : P->Widths()) ExpectPoint(W, 3, 3);
  // Through the published index.
  P->SetVertexIndex(1);
  P->SetEndWidth(-4);
  EXPECT_EQ(P->EndWidth(), 0);
  P->SetVertexBulge(0.25);
  EXPECT_EQ(P->Vertexes()[1].Bulge, 0.25);
}

TEST_F(PolylineTest, VertexIndexOutsideTheListRaises) {
  auto P = Make(Verts({{{0, 0}, 0}, {{1, 0}, 0}, {{2, 1}, 0}}));
  try {
    P->SetVertexIndex(3);
    FAIL() << "no exception";
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "VertexIndex must in [0-3]");
  }
  EXPECT_THROW(P->SetVertexIndex(-1), EVxError);
  EXPECT_EQ(P->VertexIndex(), 0);
  auto Empty = Make({});
  Empty->SetVertexIndex(5);
  EXPECT_EQ(Empty->VertexIndex(), 5);
  EXPECT_EQ(Empty->VertexX(), 0);
}

TEST_F(PolylineTest, GripsAndTheArcMiddle) {
  auto P = Make(Verts({{{0, 0}, 0}, {{4, 0}, -1}, {{8, 0}, 0}}));
  TVxGripPointArray Grips;
  P->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 4u);
  EXPECT_EQ(Grips[3].Kind, gkMove);
  EXPECT_EQ(Grips[3].Index, 1);
  ExpectPoint(Grips[3].Point, 6, 2);
  TVxGripPoint G = Grips[3];
  G.Point = {6, 1};
  EXPECT_TRUE(P->MoveGripPoint(G));
  ExpectPoint(P->Vertexes()[1].Point, 4, 0);
  ExpectPoint(P->Vertexes()[2].Point, 8, 0);
  EXPECT_NEAR(P->Vertexes()[1].Bulge, -0.5, 1e-12);
  G = Grips[0];
  G.Point = {-1, -1};
  EXPECT_TRUE(P->MoveGripPoint(G));
  ExpectPoint(P->Vertexes()[0].Point, -1, -1);
  G.Index = 7;
  EXPECT_TRUE(P->MoveGripPoint(G));
  G.Kind = gkAngle;
  EXPECT_FALSE(P->MoveGripPoint(G));
}

TEST_F(PolylineTest, SnapsOfStraightPieces) {
  auto P = Make(Verts({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}, {{0, 4}, 0}}));
  TVxOSnapPointArray S;
  P->GetOSnapPoints(S);
  ASSERT_EQ(S.size(), 9u);
  EXPECT_EQ(S[1].Mode, 2);
  ExpectPoint(S[1].Point, 2, 0);
  EXPECT_EQ(S[3].Angle, 90);
  EXPECT_EQ(S[6].Mode, 1);
  ExpectPoint(S[6].Point, 0, 4);
  EXPECT_EQ(S[7].Mode, 256);
  ExpectPoint(S[8].Point, 4, 4);
  TPoint2DArray Feet;
  P->GetPerpendicularPoints({5, 2}, Feet);
  ASSERT_EQ(Feet.size(), 1u);
  ExpectPoint(Feet[0], 4, 2);
  P->GetPerpendicularPoints({2, 7}, Feet);
  ASSERT_EQ(Feet.size(), 1u);
  ExpectPoint(Feet[0], 2, 0);  // the first piece that has a foot
}

TEST_F(PolylineTest, PickingThinWideAndFilled) {
  // An open U: a pen-wide polyline is measured to its own pieces, not to
  // a polygon closed through its ends.
  auto U = Loose(Verts({{{0, 0}, 0}, {{100, 0}, 0}, {{100, 100}, 0}, {{0, 100}, 0}}));
  EXPECT_TRUE(U->HitTest({50, 3.9}));
  EXPECT_FALSE(U->HitTest({50, 4.5}));
  U->SetPenWidth(2);
  EXPECT_TRUE(U->HitTest({50, 4.9}));
  EXPECT_FALSE(U->HitTest({50, 5.5}));
  EXPECT_FALSE(U->HitTest({0, 50}));
  // Filled: picked inside the polygon its implied last edge closes.
  U->SetPenWidth(0);
  U->SetFilled(true);
  EXPECT_TRUE(U->HitTest({50, 50}));

  // A wide polyline with one piece of no width: that piece is not picked.
  auto W = Loose(Verts({{{0, 0}, 0}, {{100, 0}, 0}, {{100, 100}, 0}}));
  W->SetWidths({{10, 10}, {0, 0}, {0, 0}});
  W->Update(&Axes);
  ASSERT_TRUE(W->HasWidths());
  EXPECT_EQ(W->GetPenWidth(), 0);
  EXPECT_TRUE(W->HitTest({50, 8.9}));
  EXPECT_FALSE(W->HitTest({50, 9.5}));
  EXPECT_FALSE(W->HitTest({100, 50}));
  EXPECT_TRUE(W->HitTestRect({-10, -10, 110, 110}, false));
  EXPECT_FALSE(W->HitTestRect({-10, -10, 50, 50}, false));
  EXPECT_TRUE(W->HitTestRect({-10, -10, 50, 50}, true));
  // Pen width stays 0 for a wide polyline whatever is set.
  W->SetPenWidth(3);
  W->Update(&Axes);
  EXPECT_EQ(W->GetPenWidth(), 0);
}

TEST_F(PolylineTest, WideOutlines) {
  auto P = Loose(Verts({{{0, 0}, 0}, {{10, 0}, 1}, {{20, 0}, -1}, {{30, 0}, 0}}));
  P->SetWidths({{0, 2}, {2, 4}, {3, 3}, {0, 0}});
  P->Update(&Axes);
  const TPoint2DArrays& O = P->WideOutlines();
  ASSERT_EQ(O.size(), 3u);
  // The straight taper starts at a point on its first vertex.
  ASSERT_EQ(O[0].size(), 5u);
  ExpectPoint(O[0][0], 0, 0);
  ExpectPoint(O[0][1], 10, 1);
  ExpectPoint(O[0][2], 10, -1);
  // The tapered arc: half-width 1 at its first vertex, 2 at its second.
  const size_t N = (O[1].size() - 3) / 2;
  ASSERT_EQ(O[1].size(), 2 * N + 3);
  ExpectPoint(O[1][0], 11, 0);
  ExpectPoint(O[1][N], 18, 0);
  ExpectPoint(O[1][N + 1], 22, 0);
  ExpectPoint(O[1][2 * N + 1], 9, 0);
  // Clockwise arcs taper the same way round.
  TPoint2DArray T;
  TArc2D Cw{{0, 0}, 10, 0, 90, true, akCurve};
  TVxPolyline::TaperedArcOutline(Cw, 4, 2, 6, T);
  ASSERT_EQ(T.size(), 11u);
  ExpectPoint(T[0], 0, 9);
  ExpectPoint(T[4], 7, 0);
  // Spline kinds are never wide.
  P->SetSplineFlag(sfFitting);
  P->Update(&Axes);
  EXPECT_FALSE(P->HasWidths());
  EXPECT_TRUE(P->WideOutlines().empty());
  EXPECT_FALSE(P->SamplePoints().empty());
}

TEST_F(PolylineTest, TransformsAndScaledWidths) {
  auto P = Make(Verts({{{0, 0}, 0}, {{4, 0}, 1}, {{8, 0}, 0}}));
  P->SetWidths({{1, 1}, {1, 2}, {0, 0}});
  EXPECT_TRUE(P->Mirror({0, 0}, {1, 0}));
  EXPECT_NEAR(P->Vertexes()[1].Bulge, -1, 1e-9);
  EXPECT_TRUE(P->Scale({0, 0}, 2));
  ExpectPoint(P->Vertexes()[2].Point, 16, 0);
  ExpectPoint(P->Widths()[1], 2, 4);
  EXPECT_FALSE(P->Scale({0, 0}, 1));
  EXPECT_TRUE(P->Rotate({0, 0}, 90));
  ExpectPoint(P->Vertexes()[2].Point, 0, 16);
  EXPECT_NEAR(P->Vertexes()[1].Bulge, -1, 1e-9);
}

TEST_F(PolylineTest, OffsetToEitherSide) {
  auto Make3 = [&] { return Make(Verts({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}})); };
  auto In = Make3();
  EXPECT_TRUE(In->Offset(1, {5, 5}));
  ASSERT_EQ(In->VertexCount(), 3);
  ExpectPoint(In->Vertexes()[0].Point, 0, 1);
  ExpectPoint(In->Vertexes()[1].Point, 9, 1);
  ExpectPoint(In->Vertexes()[2].Point, 9, 10);
  auto Out = Make3();
  EXPECT_TRUE(Out->Offset(1, {5, -5}));
  ExpectPoint(Out->Vertexes()[1].Point, 11, -1);
  EXPECT_FALSE(Out->Offset(0, {5, -5}));
}

TEST_F(PolylineTest, OffsetOfASelfTouchingPolyline) {
  // A figure eight touching itself at (5, 5): the offset is a whole path of
  // the same number of pieces, each piece parallel at the distance.
  auto P = Make(Verts({{{0, 0}, 0}, {{10, 10}, 0}, {{10, 0}, 0}, {{0, 10}, 0}, {{0, 0}, 0}}));
  ASSERT_TRUE(P->Closed());
  EXPECT_TRUE(P->Offset(0.5, {-3, 5}));
  const TSegarc2DArray S = P->GetSegarcs();
  ASSERT_EQ(S.size(), 4u);
  for (const TSegarc2D& Piece : S) {
    ASSERT_FALSE(Piece.IsArc);
    for (const TPoint2D& Q : {Piece.Segment.P1, Piece.Segment.P2})
      EXPECT_TRUE(std::isfinite(Q.X) && std::isfinite(Q.Y));
  }
  // The left piece of the original (0,10)-(0,0) moved outwards to x = -0.5.
  EXPECT_NEAR(S[3].Segment.P1.X, -0.5, 1e-9);
  EXPECT_NEAR(S[3].Segment.P2.X, -0.5, 1e-9);
  EXPECT_TRUE(P->Closed());
}

TEST_F(PolylineTest, ExtendToABoundary) {
  auto Wall = CreateEntity<TVxLine>(&Doc, false);
  Wall->SetXData({{20, -50}, {20, 50}});
  auto Back = CreateEntity<TVxLine>(&Doc, false);
  Back->SetXData({{-20, -50}, {-20, 50}});
  const TVxEntityArray Walls{Wall.get()};

  auto P = Make(Verts({{{0, 0}, 0}, {{5, 0}, 0}, {{10, 0}, 0}}));
  // Picked at the middle vertex: the nearest point lies on both pieces, the
  // first piece wins, and there is no boundary behind the start.
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  EXPECT_FALSE(P->Extend(Walls, {5, 1}));
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos) << "nothing extended, nothing recorded";
  EXPECT_TRUE(P->Extend({Back.get()}, {5, 1}));
  ExpectPoint(P->Vertexes()[0].Point, -20, 0);
  EXPECT_TRUE(P->Extend(Walls, {9, 1}));
  ExpectPoint(P->Vertexes()[2].Point, 20, 0);
  EXPECT_FALSE(P->Extend(Walls, {9, 1})) << "the boundary now lies on the piece";

  // An arc end piece runs on along its circle: a clockwise one too.
  auto A = Make(Verts({{{0, 0}, 0}, {{10, 0}, -1}, {{20, 0}, 0}}));
  auto Cut = CreateEntity<TVxLine>(&Doc, false);
  Cut->SetXData({{15, -1}, {30, -1}});
  EXPECT_TRUE(A->Extend({Cut.get()}, {19, 1}));
  ExpectPoint(A->Vertexes()[1].Point, 10, 0);
  // Clockwise over the top and on down to the cutting line.
  ExpectPoint(A->Vertexes()[2].Point, 15 + std::sqrt(24.0), -1);
  EXPECT_LT(A->Vertexes()[1].Bulge, -1);

  auto Closed = Make(Verts({{{0, 0}, 0}, {{5, 0}, 0}, {{5, 5}, 0}, {{0, 0}, 0}}));
  EXPECT_FALSE(Closed->Extend(Walls, {4, 0}));
  auto Fit = Make(Verts({{{0, 0}, 0}, {{5, 0}, 0}, {{10, 3}, 0}}));
  Fit->SetSplineFlag(sfFitting);
  EXPECT_FALSE(Fit->Extend(Walls, {9, 3}));
}

TEST_F(PolylineTest, BreakAcrossTheStartOfAClosedPolyline) {
  auto P = Make(Verts({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}, {{0, 0}, 0}}));
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  // The part between the points goes; what is left runs on across the
  // start and is one polyline.
  P->BreakAt({2, 0}, {0, 2}, Pieces);
  ASSERT_EQ(Pieces.size(), 1u);
  TVxPolyline* R = AsPoly(Pieces[0]);
  ASSERT_NE(R, nullptr);
  EXPECT_FALSE(R->Closed());
  ASSERT_EQ(R->VertexCount(), 3);
  ExpectPoint(R->Vertexes()[0].Point, 0, 2);
  ExpectPoint(R->Vertexes()[1].Point, 0, 0);
  ExpectPoint(R->Vertexes()[2].Point, 2, 0);
  EXPECT_EQ(R->Widths().size(), R->Vertexes().size());
  // Both points on the first piece: the rest, joined across the start.
  P->BreakAt({6, 0}, {2, 0}, Pieces);
  ASSERT_EQ(Pieces.size(), 1u);
  R = AsPoly(Pieces[0]);
  EXPECT_NEAR(R->GetLength(), 36, 1e-9);
  ExpectPoint(R->Vertexes().front().Point, 6, 0);
  ExpectPoint(R->Vertexes().back().Point, 2, 0);
  EXPECT_FALSE(R->Closed());
  EXPECT_EQ(P->VertexCount(), 5) << "the polyline itself is unchanged";
}

TEST_F(PolylineTest, TrimRemovesThePickedSpan) {
  auto P = Make(Verts({{{0, 0}, 0}, {{10, 0}, 0}, {{20, 0}, 0}, {{30, 0}, 0}}));
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  // No boundary crosses the polyline: it stays whole.
  P->Trim({}, {15, 1}, Pieces);
  EXPECT_TRUE(Pieces.empty());
  // A cutting edge across the first piece only: the middle piece, which no
  // edge crosses, goes whole, from vertex to vertex.
  auto First = CreateEntity<TVxLine>(&Doc, false);
  First->SetXData({{5, -5}, {5, 5}});
  P->Trim({First.get()}, {15, 1}, Pieces);
  ASSERT_EQ(Pieces.size(), 2u);
  EXPECT_NEAR(AsPoly(Pieces[0])->GetLength(), 10, 1e-9);
  EXPECT_NEAR(AsPoly(Pieces[1])->GetLength(), 10, 1e-9);
  // A cutting edge across the middle piece.
  auto Edge = CreateEntity<TVxLine>(&Doc, false);
  Edge->SetXData({{14, -5}, {14, 5}});
  P->Trim({Edge.get()}, {17, 1}, Pieces);
  ASSERT_EQ(Pieces.size(), 2u);
  ExpectPoint(AsPoly(Pieces[0])->Vertexes().back().Point, 14, 0);
  ExpectPoint(AsPoly(Pieces[1])->Vertexes().front().Point, 20, 0);
}

TEST_F(PolylineTest, ScaleXY) {
  auto P = Make(Verts({{{0, 0}, 0}, {{4, 0}, 1}, {{8, 0}, 0}}));
  P->SetWidths({{1, 1}, {1, 1}, {0, 0}});
  std::vector<std::unique_ptr<TVxEntity>> Out;
  P->ScaleXY({0, 0}, Out, 2, 2);
  ASSERT_EQ(Out.size(), 1u);
  ExpectPoint(AsPoly(Out[0])->Vertexes()[2].Point, 16, 0);
  ExpectPoint(AsPoly(Out[0])->Widths()[1], 2, 2);
  P->ScaleXY({0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 2u);
  auto* L = dynamic_cast<TVxLine*>(Out[0].get());
  ASSERT_NE(L, nullptr);
  ExpectPoint(L->EndPoint(), 8, 0);
  EXPECT_EQ(Out[1]->GetTypeID(), GetEntityTypeClass(tidEllipse) ? tidEllipse : tidPolyline);
  P->ScaleXY({0, 0}, Out, 0, 3);
  EXPECT_TRUE(Out.empty());
}

TEST_F(PolylineTest, ExplodeGivesLinesAndArcsWithTheSameEnds) {
  auto Square = Make(Verts({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}, {{0, 4}, 0}, {{0, 0}, 0}}));
  Square->SetLineWeight(50);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  Square->Explode(Out);
  ASSERT_EQ(Out.size(), 4u);
  for (auto& E : Out) {
    ASSERT_NE(dynamic_cast<TVxLine*>(E.get()), nullptr);
    EXPECT_EQ(E->LineWeight(), 50);
    EXPECT_EQ(E->Layer(), Square->Layer());
  }
  auto One = Make(Verts({{{0, 0}, 0}}));
  Out.clear();
  One->Explode(Out);
  EXPECT_TRUE(Out.empty());

  auto Bulged = Make(Verts({{{0, 0}, 0.5}, {{6, 0}, -2}, {{6, 6}, 0}}));
  Out.clear();
  Bulged->Explode(Out);
  ASSERT_EQ(Out.size(), 2u);
  const TSegarc2DArray S = Bulged->GetSegarcs();
  if (!GetEntityTypeClass(tidArc)) {
    // Without the arc class each arc piece stays a polyline of that piece.
    for (size_t I = 0; I < 2; ++I) {
      auto* P = AsPoly(Out[I]);
      ASSERT_NE(P, nullptr);
      ExpectPoint(P->Vertexes()[0].Point, S[I].Segment.P1.X, S[I].Segment.P1.Y);
      ExpectPoint(P->Vertexes()[1].Point, S[I].Segment.P2.X, S[I].Segment.P2.Y);
      EXPECT_NEAR(P->Vertexes()[0].Bulge, I == 0 ? 0.5 : -2, 1e-9);
    }
    GTEST_SKIP() << "no class is registered for arcs";
  }
  for (size_t I = 0; I < 2; ++I) {
    EXPECT_EQ(Out[I]->GetTypeID(), tidArc);
    QVariant V;
    double C[5];
    const char* Names[5] = {"CenterX", "CenterY", "Radius", "StartAngle", "EndAngle"};
    for (int K = 0; K < 5; ++K) {
      ASSERT_TRUE(VxReadProperty(Out[I].get(), Names[K], V));
      C[K] = V.toDouble();
    }
    const TPoint2D A = GetCirclePoint({C[0], C[1]}, C[2], C[3]);
    const TPoint2D B = GetCirclePoint({C[0], C[1]}, C[2], C[4]);
    const TPoint2D& P1 = S[I].Segment.P1;
    const TPoint2D& P2 = S[I].Segment.P2;
    const bool Same = (IsEqualPoint(A, P1, 1e-9) && IsEqualPoint(B, P2, 1e-9)) ||
                      (IsEqualPoint(A, P2, 1e-9) && IsEqualPoint(B, P1, 1e-9));
    EXPECT_TRUE(Same) << "piece " << I;
  }
}

TEST_F(PolylineTest, FixedRecordBytes) {
  TVxPolyline P;
  P.SetVertexes(Verts({{{1, 2}, 0.5}, {{3, 4}, 0}}));
  P.SetKnots({0, 1});
  TVxPolyline Plain;
  const std::vector<uint8_t> Head = RecordBytes(Plain);
  std::vector<uint8_t> Bytes = RecordBytes(P);
  ASSERT_GT(Bytes.size(), Head.size());
  TMemoryStream Tail;
  StreamWriteInteger(Tail, 0);  // sfStandard
  StreamWriteBoolean(Tail, false);
  StreamWriteInteger(Tail, 2);
  StreamWriteDouble(Tail, 0);
  StreamWriteDouble(Tail, 1);
  StreamWriteInteger(Tail, 2);
  for (double D : {1.0, 2.0, 0.5, 3.0, 4.0, 0.0}) StreamWriteDouble(Tail, D);
  StreamWriteInteger(Tail, 2);
  for (int K = 0; K < 4; ++K) StreamWriteDouble(Tail, 0);
  const size_t FixedPart = Head.size() - (4 + 1 + 4 + 4 + 4);
  ASSERT_EQ(Bytes.size(), FixedPart + static_cast<size_t>(Tail.Size()));
  EXPECT_TRUE(std::equal(Tail.Memory(), Tail.Memory() + Tail.Size(), Bytes.begin() + FixedPart));
}

TEST_F(PolylineTest, DamagedRecordsFailCleanly) {
  TVxPolyline P;
  P.SetVertexes(Verts({{{1, 2}, 0.5}, {{3, 4}, 0}, {{5, 4}, 0}}));
  const std::vector<uint8_t> Good = RecordBytes(P);
  TVxPolyline Plain;
  const size_t At = RecordBytes(Plain).size() - (4 + 1 + 4 + 4 + 4);
  auto Load = [](std::vector<uint8_t> B) {
    TMemoryStream S;
    S.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
    S.SetPosition(0);
    TVxPolyline Q;
    Q.LoadFromStream(S);
  };
  // A kind out of range, a huge vertex count, a cut record.
  std::vector<uint8_t> Bad = Good;
  Bad[At] = 9;
  EXPECT_THROW(Load(Bad), EVxError);
  Bad = Good;
  const size_t Count = At + 4 + 1 + 4;
  Bad[Count] = 0xFF;
  Bad[Count + 1] = 0xFF;
  Bad[Count + 2] = 0xFF;
  Bad[Count + 3] = 0x7F;
  EXPECT_THROW(Load(Bad), EVxError);
  Bad = Good;
  Bad.resize(Good.size() - 5);
  EXPECT_THROW(Load(Bad), EVxError);
  EXPECT_NO_THROW(Load(Good));
}

TEST_F(PolylineTest, BrokenKnotsAndLongListsRegenerate) {
  std::vector<TVertex2D> V;
  for (int I = 0; I < 5000; ++I) V.push_back(TVertex2D{{I * 1.0, (I % 7) * 1.0}, 0});
  auto P = Make(V);
  for (TVxSplineFlag K : {sfFitting, sfQuadratic, sfCubic}) {
    P->SetSplineFlag(K);
    EXPECT_LT(P->SamplePoints().size(), 600000u);
    EXPECT_FALSE(P->SamplePoints().empty());
  }
  for (const TDoubleDynArray& Knots :
       {TDoubleDynArray{std::nan(""), 1, 2}, TDoubleDynArray{5, 4, 3, 2, 1, 0, -1, -2},
        TDoubleDynArray{0, 0, 0, 0, 0, 0, 0, 0},
        TDoubleDynArray{1e308, -1e308, 1e308, 0, 0, 0, 1}}) {
    auto Q = Make(Verts({{{0, 0}, 0}, {{1, 3}, 0}, {{4, 3}, 0}, {{6, 0}, 0}}));
    Q->SetSplineFlag(sfCubic);
    Q->SetKnots(Knots);
    for (const TPoint2D& S : Q->SamplePoints()) EXPECT_FALSE(std::isnan(S.X));
  }
}

TEST_F(PolylineTest, XmlForms) {
  auto P = Make(Verts({{{1, 2}, 0.5}, {{3, 4.25}, 0}}));
  P->SetSplineFlag(sfCubic);
  P->SetKnots({0, 0.5, 1});
  TVxXmlNode Node;
  P->SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Polyline");
  EXPECT_EQ(Node.GetAttribute("SplineFlag"), "4");
  EXPECT_EQ(Node.GetAttribute("Closed"), "False");
  EXPECT_EQ(Node.GetAttribute("Knots"), "0,0.5,1");
  EXPECT_EQ(Node.GetAttribute("Vertexes"), "(1,2),0.5;(3,4.25),0");
  EXPECT_EQ(Node.GetAttribute("Widths"), "(0,0);(0,0)");
  TVxPolyline Back;
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Vertexes()[0].Bulge, 0.5);
  ExpectPoint(Back.Vertexes()[1].Point, 3, 4.25);
  EXPECT_EQ(Back.SplineFlag(), sfCubic);
  // An item without ")," reads as (0, 0); a knot that is no number fails.
  Node.SetAttribute("Vertexes", "(7,8);(1,1),x");
  Back.LoadFromXml(&Node);
  ASSERT_EQ(Back.VertexCount(), 2);
  ExpectPoint(Back.Vertexes()[0].Point, 0, 0);
  ExpectPoint(Back.Vertexes()[1].Point, 1, 1);
  EXPECT_EQ(Back.Vertexes()[1].Bulge, 0);
  Node.SetAttribute("Knots", "0,zz");
  EXPECT_THROW(Back.LoadFromXml(&Node), EVxError);
  Node.SetAttribute("Knots", "0");
  Node.SetAttribute("SplineFlag", "12");
  EXPECT_THROW(Back.LoadFromXml(&Node), EVxError);
}

TEST_F(PolylineTest, PaintsWideAndThinPieces) {
  // Ten pixels per unit on 400 x 200 pixels: (0, 0) .. (40, 20).
  TVxAxes View;
  SetTenPixelView(View, 400, 200);
  TVxBitmap Bitmap;
  Bitmap.SetSize(400, 200);
  Bitmap.Clear(Color32(clBlack));
  TVxColor White;
  White.SetTrueColor(clWhite);
  auto P = std::make_unique<TVxPolyline>();
  P->SetVertexes(Verts({{{2, 10}, 0}, {{12, 10}, 1}, {{22, 10}, 0}, {{32, 10}, 0}, {{38, 4}, 0}}));
  P->SetWidths({{2, 2}, {1, 3}, {0, 0}, {0, 2}, {0, 0}});
  P->SetColor(&White);
  ASSERT_TRUE(P->Update(&View));
  ASSERT_TRUE(P->Draw(Bitmap.GetCanvas(), &View));
  auto Lit = [&](double X, double Y) {
    const TColor32* Px = Bitmap.PixelAt(View.XToPixel(X), View.YToPixel(Y));
    return Px && (*Px & 0xFFFFFF) != (Color32(clBlack) & 0xFFFFFF);
  };
  EXPECT_TRUE(Lit(7, 10.8));    // inside the 2-wide straight piece
  EXPECT_FALSE(Lit(7, 11.3));   // beyond its edge
  EXPECT_TRUE(Lit(17, 4.9));    // on the arc (below the chord), 2 wide there
  EXPECT_FALSE(Lit(17, 10.0));  // the arc's chord is empty
  EXPECT_TRUE(Lit(27, 10));     // the thin piece
  EXPECT_FALSE(Lit(27, 10.5));
  if (const char* Out = std::getenv("VX_POLYLINE_PNG")) Bitmap.SaveToPng(Out);
}

// With line weights shown, a thin polyline draws its weight at the factor
// its layout passes, as a circle does: on a paper layout seen at one, two
// and four times the sheet's size the 0.50 mm edges of a closed and an open
// polyline are as thick as the circle's; a wide polyline keeps its width.
TEST(PolylineWeightTest, ThinPolylinesDrawTheirWeightOnAZoomedPaperLayoutAsACircle) {
  RegisterEntityTypes();
  TVxDocument Doc;
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  ASSERT_TRUE(Paper && !Paper->ModelType());
  ASSERT_TRUE(Doc.Layouts()->SetActiveItem(Paper));
  Paper->SetLwtDisp(true);
  const auto Add = [&](std::unique_ptr<TVxEntity> E) {
    E->SetLineWeight(50);
    E->Color()->SetTrueColor(clRed);
    std::unique_ptr<TVxObject> Obj = std::move(E);
    ASSERT_TRUE(Paper->AddEntity(Obj));
  };
  auto Closed = CreateEntity<TVxPolyline>(&Doc, false);
  Closed->SetVertexes(
      Verts({{{10, 10}, 0}, {{40, 10}, 0}, {{40, 30}, 0}, {{10, 30}, 0}, {{10, 10}, 0}}));
  Add(std::move(Closed));
  auto Open = CreateEntity<TVxPolyline>(&Doc, false);
  Open->SetVertexes(Verts({{{50, 10}, 0}, {{60, 10}, 0}, {{60, 30}, 0}}));
  Add(std::move(Open));
  auto Circle = CreateEntity<TVxCircle>(&Doc, false);
  Circle->SetCenter(TPoint2D{80, 20});
  Circle->SetRadius(10);
  Add(std::move(Circle));
  auto Wide = CreateEntity<TVxPolyline>(&Doc, false);
  Wide->SetVertexes(Verts({{{10, 40}, 0}, {{60, 40}, 0}}));
  Wide->SetUniformWidth(2);
  Add(std::move(Wide));

  for (const double Zoom : {1.0, 2.0, 4.0}) {
    SCOPED_TRACE(Zoom);
    // The sheet's (0, 0) .. (100, 50) at Zoom times 96 dots per inch.
    const double PerMm = Zoom * 96 / 25.4;
    const int32_t W = static_cast<int32_t>(std::lround(100 * PerMm));
    const int32_t H = static_cast<int32_t>(std::lround(50 * PerMm));
    ASSERT_TRUE(Paper->Axes()->SetViewRect(TRect2D{0, 0, 100, 50}, 0, 0, W, H));
    Paper->UpdateDisplayList();
    TVxBitmap Bitmap;
    Bitmap.SetSize(W, H);
    Bitmap.Clear(Color32(clBlack));
    Paper->Paint(nullptr, Bitmap.GetCanvas(), 0);
    const TVxAxes* A = Paper->Axes();
    // The red pixels of the column through X within 3 mm of Y.
    const auto Thickness = [&](double X, double Y) {
      int32_t N = 0;
      const int32_t Col = A->XToPixel(X);
      for (int32_t Row = A->YToPixel(Y + 3); Row <= A->YToPixel(Y - 3); ++Row)
        if (const TColor32* Px = Bitmap.PixelAt(Col, Row))
          if ((*Px & 0xFFFFFF) == (Color32(clRed) & 0xFFFFFF)) ++N;
      return N;
    };
    const int32_t Want = LineWeightToPixels(50, Paper->LineWeightScale());
    EXPECT_GE(Want, static_cast<int32_t>(Zoom * 1.5));
    EXPECT_NEAR(Thickness(80, 10), Want, 1) << "the circle";
    EXPECT_EQ(Thickness(25, 10), Want) << "the closed polyline's lower edge";
    EXPECT_EQ(Thickness(25, 30), Want) << "its upper edge";
    EXPECT_EQ(Thickness(55, 10), Want) << "the open polyline";
    EXPECT_NEAR(Thickness(35, 40), 2 * PerMm, 2) << "the wide polyline";
    if (const char* Out = std::getenv("VX_POLYLINE_PNG"))
      Bitmap.SaveToPng(std::string(Out) + "-" + std::to_string(static_cast<int>(Zoom)) + ".png");
  }
}

// An arc piece near the end of the range of doubles: its chord's middle is
// worked out without adding the two ends, whose sum passes the range.  The
// polyline keeps finite bounds about its arc (a copy moved there was saved,
// and every reader then left it out as past the range).
TEST_F(PolylineTest, ArcPieceNearTheEndOfTheRangeKeepsFiniteBounds) {
  for (double X : {-1.7e308, 1.7e308}) {
    SCOPED_TRACE(X);
    auto P = Loose(Verts({{{X, 43}, -0.25}, {{X, 13}, 0}}));
    const TRect2D B = P->Bounds();
    for (double V : {B.X1, B.X2, B.Y1, B.Y2}) EXPECT_TRUE(std::isfinite(V));
    EXPECT_NEAR(B.Y1, 13, 1e-9);
    EXPECT_NEAR(B.Y2, 43, 1e-9);
    EXPECT_TRUE(VxValuesFit(*P));
    const TSegarc2DArray S = P->GetSegarcs();
    ASSERT_EQ(S.size(), 1u);
    ASSERT_TRUE(S[0].IsArc);
    EXPECT_TRUE(std::isfinite(S[0].Arc.Center.X));
    EXPECT_NEAR(S[0].Arc.Center.Y, 28, 1e-9);
  }
}
