/*
 * Checks basic 2D geometry calls against values that can be worked out by hand, from angles and
 * shifted points to slope lines, sides, bulges and rectangle corners. The tests share no state, so
 * they can run in any order; two small helpers build an arc in one call and compare a point within
 * a tolerance. Exact comparison is used for flags, sentinels and results that must be exact to the
 * bit, and a tolerance where trigonometry may round. The bulge tests go both ways, from vertexes
 * to pieces and back, so the two conversions must agree on sign and direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VxGeo2D.h"

namespace {

// Angles are in degrees and stored as given, without reduction, so a sweep of 360 stays distinct
// from one of 0.
TArc2D Arc(double CX, double CY, double R, double S, double E, bool CW = false,
           TVxArcKind K = akCurve) {
  TArc2D A;
  A.Center = {CX, CY};
  A.Radius = R;
  A.StartAngle = S;
  A.EndAngle = E;
  A.IsCW = CW;
  A.Kind = K;
  return A;
}

void ExpectPt(const TPoint2D& P, double X, double Y, double Tol = 1e-9) {
  EXPECT_NEAR(P.X, X, Tol);
  EXPECT_NEAR(P.Y, Y, Tol);
}

}  // namespace

TEST(Geo2DBasic, GetAngle) {
  // Points 1e-9 apart have no direction; -1 says so, as it lies outside the range of real results.
  EXPECT_EQ(GetAngle({0, 0}, {1e-9, 0}), -1);
  EXPECT_EQ(GetAngle({0, 0}, {0, -1}), 270);
  // The true direction is about 6e-11 degrees below the X axis, which must come out as 0 and not
  // as nearly 360.
  EXPECT_EQ(GetAngle({0, 0}, {1, -1e-12}), 0);
  EXPECT_NEAR(GetAngle({1, 1}, {0, 2}), 135, 1e-12);
  // The angle is reduced to one turn first, and an axis belongs to the quadrant it opens: 360
  // becomes 0 and gives 1, -90 becomes 270 and gives 4.
  EXPECT_EQ(GetAngleQuadrant(360), 1);
  EXPECT_EQ(GetAngleQuadrant(-90), 4);
  EXPECT_EQ(GetAngleQuadrant(180), 3);
}

TEST(Geo2DBasic, ShiftPointIsExactOnAxes) {
  const TPoint2D P{1, 2};
  const TPoint2D Up = ShiftPoint(P, 90, 5);
  // In doubles the cosine of 90 degrees is about 6e-17, and 5 times that is enough to move X off
  // 1, so axis directions can't go through plain trigonometry.
  EXPECT_EQ(Up.X, 1);
  EXPECT_EQ(Up.Y, 7);
  // Whole turns and negative angles reduce exactly: still bit-exact.
  const TPoint2D Up2 = ShiftPoint(P, 450, 5);
  EXPECT_EQ(Up2.X, Up.X);
  EXPECT_EQ(Up2.Y, Up.Y);
  const TPoint2D Down = ShiftPoint(P, -90, 5);
  EXPECT_EQ(Down.X, 1);
  EXPECT_EQ(Down.Y, -3);
  // A shift of 5e-9 counts as none and returns the point unchanged.
  const TPoint2D Same = ShiftPoint(P, 33, 5e-9);
  EXPECT_EQ(Same.X, P.X);
  EXPECT_EQ(Same.Y, P.Y);
  // A general direction, in every quadrant.
  for (double A : {30.0, 120.0, 210.0, 300.0, -60.0, 750.0}) {
    const TPoint2D Q = ShiftPoint(P, A, 3);
    ExpectPt(Q, 1 + 3 * std::cos(A * M_PI / 180), 2 + 3 * std::sin(A * M_PI / 180), 1e-12);
  }
  // The distance is not limited by the target: 10 along (0.6, 0.8) passes (3, 4) and ends at (6,
  // 8), and a negative one goes the other way.
  ExpectPt(PointTowards({0, 0}, {3, 4}, 10), 6, 8);
  ExpectPt(PointTowards({0, 0}, {3, 4}, -5), -3, -4);
}

TEST(Geo2DBasic, ArcPointAtLength) {
  const TArc2D A = Arc(0, 0, 1, 0, 90);
  // Negative steps into the arc, positive beyond its end.
  ExpectPt(GetArcPointAtLength(A, true, -M_PI / 2), 0, 1);
  // On radius 1 a length equals its angle in radians, so a quarter turn beyond the start at 0
  // degrees lands at -90. The flag chooses the start (true) or the end (false) to measure from.
  ExpectPt(GetArcPointAtLength(A, true, M_PI / 2), 0, -1);
  ExpectPt(GetArcPointAtLength(A, false, -M_PI / 2), 1, 0);
  ExpectPt(GetArcPointAtLength(A, false, 0), 0, 1);
}

TEST(Geo2DBasic, SlopeLines) {
  for (double A : {270.0, -90.0, 90.0}) {
    const TSlopeLine2D S = MakeSlopeLineXY(3, 4, A);
    // A vertical line has no slope, so B holds its X instead of the Y intercept and K holds
    // InvalidValue. Read HasSlope before using either.
    EXPECT_FALSE(S.HasSlope);
    EXPECT_EQ(S.B, 3);
    EXPECT_EQ(S.K, InvalidValue);
  }
  const TSlopeLine2D V = LineToSlopeLine({2, 0}, {2 + 5e-9, 9});
  EXPECT_FALSE(V.HasSlope);
  // X values 5e-9 apart still count as vertical, and B is their mean.
  EXPECT_DOUBLE_EQ(V.B, 2.0000000025);
  const TSlopeLine2D S = LineToSlopeLine({0, 1}, {2, 5});
  EXPECT_TRUE(S.HasSlope);
  EXPECT_DOUBLE_EQ(S.K, 2);
  EXPECT_DOUBLE_EQ(S.B, 1);
  const TSlopeLine2D R = RayToSlopeLine({1, 1}, 45);
  EXPECT_NEAR(R.K, 1, 1e-12);
  EXPECT_NEAR(R.B, 0, 1e-12);
}

TEST(Geo2DBasic, SidesAndParallels) {
  EXPECT_GT(CrossProductXY(0, 0, 1, 0, 1, 1), 0);
  EXPECT_EQ(GetSideXY(0, 0, 1, 0, 5, 1), 1);
  EXPECT_EQ(GetSideXY(0, 0, 1, 0, 5, -1), -1);
  // The side is that of the endless line: (5, 0) lies past the end of the segment and still gives
  // 0.
  EXPECT_EQ(GetSideXY(0, 0, 1, 0, 5, 0), 0);
  EXPECT_TRUE(IsPointLeftOfLine({0, 1}, {0, 0}, {1, 0}));
  EXPECT_TRUE(IsPointRightOfLine({0, -1}, {0, 0}, {1, 0}));
  EXPECT_FALSE(IsPointLeftOfLine({2, 0}, {0, 0}, {1, 0}));
  EXPECT_TRUE(IsPointRightOfSegmentXY({{0, 0}, {1, 0}}, 0.5, -2));

  EXPECT_TRUE(IsPolygonClockwise({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_FALSE(IsPolygonClockwise({{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  // Two points enclose no area, so they have no direction and give false.
  EXPECT_FALSE(IsPolygonClockwise({{0, 0}, {0, 1}}));
  EXPECT_TRUE(IsPolygonClockwise({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}));

  struct Case {
    double X1, Y1, X2, Y2, X3, Y3, X4, Y4;
    bool Parallel;
    // 0 is not parallel, -1 is the same line and -2 is parallel lines apart.
    int32_t Code;
  };
  const Case Cases[] = {
      {0, 0, 1, 0, 2, 0, 5, 0, true, -1},  // both on the X axis
      {0, 0, 1, 0, 0, 1, 5, 1, true, -2},  // y = 0 and y = 1
      {0, 0, 1, 0, 0, 0, 1, 1, false, 0},  // crossing
  };
  for (const Case& C : Cases) {
    // No case expects 99, so a call that leaves Code unwritten fails, also when the lines aren't
    // parallel.
    int32_t Code = 99;
    EXPECT_EQ(IsParallelXYEx(C.X1, C.Y1, C.X2, C.Y2, C.X3, C.Y3, C.X4, C.Y4, 1e-8, Code),
              C.Parallel);
    EXPECT_EQ(Code, C.Code);
  }
  EXPECT_TRUE(IsLineParallel({{0, 0}, {1, 1}}, {{5, 0}, {7, 2}}));
}

TEST(Geo2DBasic, Degeneracy) {
  EXPECT_FALSE(IsArcDegenerate(Arc(0, 0, 1, 0, 360)));
  EXPECT_TRUE(IsArcDegenerate(Arc(0, 0, 1, 45, 45.000000001)));
  EXPECT_TRUE(IsArcDegenerate(Arc(0, 0, 1e-9, 0, 90)));
  // A radius of -1 does not count as degenerate, so this check alone won't reject an arc marked as
  // invalid.
  EXPECT_FALSE(IsArcDegenerate(Arc(0, 0, -1, 0, 90)));
  EXPECT_TRUE(IsSegmentDegenerate({{1, 1}, {1 + 1e-9, 1}}));
  EXPECT_TRUE(IsRectDegenerate({2, 2, 2, 2}));
  EXPECT_FALSE(IsRectDegenerate({0, 0, 0, 5}));
  TSegarc2D S = ArcToSegarc(Arc(0, 0, 1, 10, 10));
  EXPECT_TRUE(IsSegarcDegenerate(S));
}

TEST(Geo2DBasic, BulgeToSegarc) {
  // A bulge is the tangent of a quarter of the sweep, positive when counter-clockwise: 1 is tan
  // 45, hence a half circle over the top.
  const TSegarc2D Up = BulgeToSegarc({1, 0}, {-1, 0}, 1);
  ASSERT_TRUE(Up.IsArc);
  ExpectPt(Up.Arc.Center, 0, 0);
  EXPECT_NEAR(Up.Arc.Radius, 1, 1e-12);
  EXPECT_NEAR(Up.Arc.StartAngle, 0, 1e-9);
  EXPECT_NEAR(Up.Arc.EndAngle, 180, 1e-9);
  EXPECT_FALSE(Up.Arc.IsCW);
  ExpectPt(Up.Segment.P1, 1, 0);
  ExpectPt(Up.Segment.P2, -1, 0);

  const TSegarc2D Down = BulgeToSegarc({1, 0}, {-1, 0}, -1);
  ASSERT_TRUE(Down.IsArc);
  // The angles are stored counter-clockwise whatever the direction of travel, so for a clockwise
  // piece StartAngle belongs to P2, here (-1, 0) at 180 degrees.
  EXPECT_NEAR(Down.Arc.StartAngle, 180, 1e-9);
  EXPECT_NEAR(Down.Arc.EndAngle, 0, 1e-9);
  EXPECT_TRUE(Down.Arc.IsCW);
  ExpectPt(Down.Segment.P1, 1, 0);

  EXPECT_FALSE(BulgeToSegarc({0, 0}, {1, 0}, 0).IsArc);
  EXPECT_FALSE(BulgeToSegarc({1, 1}, {1, 1}, 1).IsArc);
  EXPECT_EQ(MakeSegarcFromPoints({0, 0}, {1, 1}).Arc.Radius, -1);
}

TEST(Geo2DBasic, ArcBulgeRoundTrip) {
  const TArc2D Quarter = Arc(0, 0, 1, 0, 90);
  EXPECT_NEAR(GetArcBulge({1, 0}, {0, 1}, Quarter), std::tan(22.5 * M_PI / 180), 1e-12);
  // Swapping the end points reverses the travel and only flips the sign.
  EXPECT_NEAR(GetArcBulge({0, 1}, {1, 0}, Quarter), -std::tan(22.5 * M_PI / 180), 1e-12);
  EXPECT_EQ(GetArcBulge({1, 0}, {0, 1}, Arc(0, 0, -1, 0, 90)), 0);

  // Vertexes -> pieces -> vertexes keeps points and bulges.
  const TVertexes2D V = {{{0, 0}, 0}, {{4, 0}, 0.5}, {{4, 4}, -0.3}, {{0, 4}, 0}};
  TSegarc2DArray Pieces;
  VertexesToSegarcs(V, Pieces);
  ASSERT_EQ(Pieces.size(), 3u);
  TVertexes2D Back;
  SegarcsToVertexes(Pieces, false, Back);
  ASSERT_EQ(Back.size(), V.size());
  for (size_t I = 0; I < V.size(); ++I) {
    ExpectPt(Back[I].Point, V[I].Point.X, V[I].Point.Y);
    // A bulge belongs to the piece that starts at its vertex; the last vertex starts none, so its
    // bulge isn't compared.
    if (I + 1 < V.size()) {
      EXPECT_NEAR(Back[I].Bulge, V[I].Bulge, 1e-9) << I;
    }
  }
  VertexesToSegarcs({V[0]}, Pieces);
  EXPECT_TRUE(Pieces.empty());
  PointsToSegarcs({{0, 0}, {1, 0}, {1, 1}}, Pieces);
  EXPECT_EQ(Pieces.size(), 2u);
}

TEST(Geo2DBasic, SegarcsToVertexesCleaning) {
  const TSegarc2D A = MakeSegarcFromPoints({0, 0}, {1, 0});
  const TSegarc2D Zero = MakeSegarcFromPoints({1, 0}, {1, 0});
  const TSegarc2D ZeroOff = MakeSegarcFromPoints({2, 0}, {2, 0});
  const TSegarc2D B = MakeSegarcFromPoints({3, 0}, {3, 3});
  TVertexes2D V;
  // A zero-length last piece is dropped.
  SegarcsToVertexes({A, Zero}, true, V);
  ASSERT_EQ(V.size(), 2u);
  ExpectPt(V[1].Point, 1, 0);
  // A zero-length middle piece that does not touch the next becomes a bridge.
  SegarcsToVertexes({A, ZeroOff, B}, true, V);
  // A kept piece gives its start and the last one also its end, so the end of A at (1, 0)
  // disappears and its line runs to (2, 0).
  ASSERT_EQ(V.size(), 4u);
  ExpectPt(V[1].Point, 2, 0);
  ExpectPt(V[2].Point, 3, 0);
  ExpectPt(V[3].Point, 3, 3);
  // Nothing but zero-length pieces that touch: empty.
  SegarcsToVertexes({Zero, Zero}, true, V);
  EXPECT_TRUE(V.empty());
  // Zero-length pieces apart from each other are bridged.
  SegarcsToVertexes({Zero, ZeroOff}, true, V);
  ASSERT_EQ(V.size(), 2u);
  ExpectPt(V[0].Point, 1, 0);
  ExpectPt(V[1].Point, 2, 0);
  SegarcsToVertexes({}, true, V);
  EXPECT_TRUE(V.empty());
}

TEST(Geo2DBasic, OffsetSides) {
  TArc2D Half = Arc(0, 0, 1, 0, 180);
  struct Case {
    TPoint2D P;
    bool CCW;
  };
  // True means left of a counter-clockwise arc. (0, -3) is outside the circle but below the chord,
  // so it counts with the inside; reversing the arc flips all three.
  const Case Cases[] = {{{0, 0.5}, true}, {{0, 2}, false}, {{0, -3}, true}};
  for (const Case& C : Cases) {
    Half.IsCW = false;
    EXPECT_EQ(GetArcOffsetSide(C.P, Half), C.CCW);
    Half.IsCW = true;
    EXPECT_EQ(GetArcOffsetSide(C.P, Half), !C.CCW);
  }
  EXPECT_FALSE(GetArcOffsetSide({0, 0}, Arc(0, 0, -1, 0, 90)));
  EXPECT_TRUE(GetSegarcOffsetSide({0, 1}, MakeSegarcFromPoints({0, 0}, {1, 0})));

  TEllipse2D E = MakeEllipse2D({0, 0}, 2, 1, 0, 360, 0, false, akCurve);
  EXPECT_TRUE(GetEllipseOffsetSide({1, 0}, E));
  EXPECT_FALSE(GetEllipseOffsetSide({3, 0}, E));
  E.EndAngle = 180;  // upper half, counter-clockwise: inside or below the chord
  EXPECT_TRUE(GetEllipseOffsetSide({0, 0.5}, E));
  EXPECT_TRUE(GetEllipseOffsetSide({0, -3}, E));
  EXPECT_FALSE(GetEllipseOffsetSide({0, 2}, E));
}

TEST(Geo2DBasic, RectToPolygonOrdersCorners) {
  TPoint2DArray P;
  // The corners are given upper right first, yet the polygon starts at the lower left, runs
  // counter-clockwise and repeats its first point.
  RectToPolygon(MakeRect2D(5, 6, 1, 2), P);
  ASSERT_EQ(P.size(), 5u);
  ExpectPt(P[0], 1, 2);
  ExpectPt(P[1], 5, 2);
  ExpectPt(P[2], 5, 6);
  ExpectPt(P[3], 1, 6);
  ExpectPt(P[4], 1, 2);
}
