#include <gtest/gtest.h>

#include "VxGeo2D.h"

namespace {

TPoint2D P(double X, double Y) { return TPoint2D{X, Y}; }

void ExpectPoint(const TPoint2D& Got, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(Got.X, X, Eps);
  EXPECT_NEAR(Got.Y, Y, Eps);
}

void ExpectPoints(const TPoint2DArray& Got, const TPoint2DArray& Want, double Eps = 1e-9) {
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t I = 0; I < Got.size(); ++I) {
    SCOPED_TRACE(I);
    ExpectPoint(Got[I], Want[I].X, Want[I].Y, Eps);
  }
}

// The path is continuous: every piece starts where the one before ends.
void ExpectContinuous(const TSegarc2DArray& Path, bool Closed) {
  for (size_t I = 0; I + 1 < Path.size(); ++I) {
    EXPECT_TRUE(IsEqualPoint(Path[I].Segment.P2, Path[I + 1].Segment.P1, 1e-7)) << I;
  }
  if (Closed && !Path.empty()) {
    EXPECT_TRUE(IsEqualPoint(Path.back().Segment.P2, Path.front().Segment.P1, 1e-7));
  }
}

TEST(Offset2D, SingleCurvesTakeTheirSide) {
  TSegment2D S;
  TVxOffset2D::Segment(TSegment2D{P(0, 0), P(10, 0)}, true, S, 2);
  ExpectPoint(S.P1, 0, 2);
  ExpectPoint(S.P2, 10, 2);
  TVxOffset2D::Segment(TSegment2D{P(0, 0), P(10, 0)}, true, S, -2);
  ExpectPoint(S.P1, 0, -2);

  TArc2D A{P(0, 0), 5, 0, 90, false, akCurve};
  TArc2D R;
  TVxOffset2D::Arc(A, true, R, 1);  // left of a counter-clockwise arc is the centre side
  EXPECT_DOUBLE_EQ(R.Radius, 4);
  A.IsCW = true;
  TVxOffset2D::Arc(A, true, R, 1);
  EXPECT_DOUBLE_EQ(R.Radius, 6);
  TVxOffset2D::Arc(A, false, R, 7);  // no guard: the caller tests the radius
  EXPECT_DOUBLE_EQ(R.Radius, -2);

  TEllipse2D E = MakeEllipse2D(P(0, 0), 4, 2, 0, 360, 0, false, akCurve);
  TEllipse2D ER;
  TVxOffset2D::Ellipse(E, false, ER, 1);
  EXPECT_DOUBLE_EQ(ER.RadiusX, 5);
  EXPECT_DOUBLE_EQ(ER.RadiusY, 3);
}

TEST(Offset2D, TowardASidePoint) {
  TSegment2D S;
  OffsetSegment(TSegment2D{P(0, 0), P(10, 0)}, P(5, -3), S, 1);
  ExpectPoint(S.P1, 0, -1);

  const TArc2D A{P(0, 0), 5, 0, 180, false, akCurve};
  TArc2D R;
  OffsetArc(A, P(0, 8), R, 1);  // outside the circle on the arc's side
  EXPECT_DOUBLE_EQ(R.Radius, 6);
  OffsetArc(A, P(0, 2), R, 1);  // inside the circle
  EXPECT_DOUBLE_EQ(R.Radius, 4);

  TPoint2DArray Out;
  OffsetPolyline({P(0, 0), P(10, 0), P(10, 10)}, P(5, 2), Out, 1);
  ExpectPoints(Out, {P(0, 1), P(9, 1), P(9, 10)});
}

TEST(Offset2D, OpenPolylineOutwardMeetsAtTheCorner) {
  TPoint2DArray Out;
  OffsetPolylineByDistance({P(0, 0), P(10, 0), P(10, 10)}, Out, 1);
  ExpectPoints(Out, {P(0, -1), P(11, -1), P(11, 10)});
}

TEST(Offset2D, ZeroDistanceAndShortInputs) {
  const TPoint2DArray In{P(0, 0), P(10, 0), P(10, 10)};
  TPoint2DArray Out;
  TVxOffset2D::Points(In, true, Out, 0);
  ExpectPoints(Out, In);
  TVxOffset2D::Points({P(1, 1)}, true, Out, 3);
  ExpectPoints(Out, {P(1, 1)});
  TSegarc2DArray Path;
  TVxOffset2D::Segarcs({}, true, Path, 1);
  EXPECT_TRUE(Path.empty());
  // An empty distance list gives the input path.
  TSegarc2DArray Two{MakeSegarcFromPoints(P(0, 0), P(1, 0)),
                     MakeSegarcFromPoints(P(1, 0), P(1, 1))};
  TVxOffset2D::SegarcsEx(Two, {}, Path, true);
  EXPECT_TRUE(IsEqualSegarcs(Path, Two));
}

TEST(Offset2D, DistancesArePerPieceAndTheLastRepeats) {
  TPoint2DArray Out;
  TVxOffset2D::PointsEx({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, {1, 2}, Out, true);
  // Left of the path: inside.  Piece 0 at 1, pieces 1 and 2 at 2.
  ExpectPoints(Out, {P(0, 1), P(8, 1), P(8, 8), P(0, 8)});
}

TEST(Offset2D, CollinearPointsStayThreePoints) {
  TPoint2DArray Out;
  TVxOffset2D::Points({P(0, 0), P(5, 0), P(10, 0)}, true, Out, 1);
  ExpectPoints(Out, {P(0, 1), P(5, 1), P(10, 1)});
}

TEST(Offset2D, NearParallelCornerIsBridged) {
  // A turn of 0.3 degrees is not trimmed: a bridge joins the two ends.
  const TPoint2D Corner = P(10, 0);
  const TPoint2D End = ShiftPoint(Corner, 0.3, 10);
  TPoint2DArray Out;
  TVxOffset2D::Points({P(0, 0), Corner, End}, true, Out, 1);
  ASSERT_EQ(Out.size(), 4u);
  ExpectPoint(Out[1], 10, 1);
  ExpectPoint(Out[2], ShiftPoint(Corner, 90.3, 1).X, ShiftPoint(Corner, 90.3, 1).Y);
}

// Directions 0.2 and 179.9 are 0.3 degrees apart as lines: the offset pieces
// of such a hairpin are nearly parallel and meet only far beyond the corner.
// The corner is bridged, never joined there.
TEST(Offset2D, HairpinTurnIsBridgedNotSpiked) {
  const TPoint2D A = P(0, 0);
  const TPoint2D B = ShiftPoint(A, 0.2, 10);
  const TPoint2D C = ShiftPoint(B, 179.9, 10);
  for (bool Left : {true, false}) {
    SCOPED_TRACE(Left);
    TPoint2DArray Out;
    TVxOffset2D::Points({A, B, C}, Left, Out, 1);
    ASSERT_EQ(Out.size(), 4u);
    const TRect2D Box = GetPointsBounds(Out);
    EXPECT_LT(Box.X2, B.X + 1.5);  // nothing sticks out past the turn
    EXPECT_GT(Box.X1, -1.5);
  }
  // A turn that is sharp but not reversing (about 174 degrees and less) is
  // still joined at its corner.
  const TPoint2D D = ShiftPoint(B, 170, 10);
  TPoint2DArray Out;
  TVxOffset2D::Points({A, B, D}, true, Out, 1);
  EXPECT_EQ(Out.size(), 3u);
}

TEST(Offset2D, SegmentThenTangentArcMeetWithoutBridge) {
  // (0,0)-(10,0) then the half circle centred (10,5) from (10,0) round to (10,10).
  TSegarc2DArray Path{MakeSegarcFromPoints(P(0, 0), P(10, 0)),
                      ArcToSegarc(TArc2D{P(10, 5), 5, 270, 90, false, akCurve})};
  for (double D : {1.0, -1.0}) {
    SCOPED_TRACE(D);
    TSegarc2DArray Out;
    TVxOffset2D::Segarcs(Path, true, Out, D);
    ASSERT_EQ(Out.size(), 2u);
    ExpectPoint(Out[0].Segment.P2, 10, D, 1e-7);
    EXPECT_NEAR(Out[1].Arc.Radius, 5 - D, 1e-12);
    ExpectContinuous(Out, false);
  }
}

TEST(Offset2D, ArcThenSegmentAndArcThenArcJoin) {
  // Quarter circle (radius 5 about the origin) from (5,0) to (0,5), then a
  // straight piece leaving at (0,5) to the left, then back: the corners join.
  TSegarc2DArray Path{ArcToSegarc(TArc2D{P(0, 0), 5, 0, 90, false, akCurve}),
                      MakeSegarcFromPoints(P(0, 5), P(-5, 10))};
  TSegarc2DArray Out;
  TVxOffset2D::Segarcs(Path, false, Out, 1);
  ASSERT_EQ(Out.size(), 2u);
  EXPECT_DOUBLE_EQ(Out[0].Arc.Radius, 6);
  ExpectContinuous(Out, false);
  EXPECT_TRUE(IsPointOnCircle(Out[0].Segment.P2, TCircle2D{P(0, 0), 6}, 1e-7));

  // Two quarter circles meeting at (0,5) with a left turn of 90 degrees.
  TSegarc2DArray Arcs{ArcToSegarc(TArc2D{P(0, 0), 5, 0, 90, false, akCurve}),
                      ArcToSegarc(TArc2D{P(-5, 5), 5, 0, 90, false, akCurve})};
  TVxOffset2D::Segarcs(Arcs, true, Out, 1);
  ASSERT_EQ(Out.size(), 2u);
  ExpectContinuous(Out, false);
  EXPECT_NEAR(Out[0].Arc.Radius, 4, 1e-12);
  EXPECT_NEAR(Out[1].Arc.Radius, 4, 1e-12);
  EXPECT_TRUE(IsPointOnCircle(Out[0].Segment.P2, TCircle2D{P(-5, 5), 4}, 1e-7));
  EXPECT_LT(DistPointToPoint(Out[0].Segment.P2, P(0, 5)), 2);
}

TEST(Offset2D, ClosedPathJoinsItsClosingCorner) {
  TSegarc2DArray Square;
  PointsToSegarcs({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}, Square);
  TSegarc2DArray Out;
  TVxOffset2D::SegarcsOutward(Square, {1}, Out);
  ASSERT_EQ(Out.size(), 4u);
  ExpectContinuous(Out, true);
  ExpectPoint(Out[0].Segment.P1, -1, -1);
  ExpectPoint(Out[0].Segment.P2, 11, -1);
  // Open: the free ends keep their offset positions.
  TSegarc2DArray Open(Square.begin(), Square.end() - 1);
  TVxOffset2D::Segarcs(Open, true, Out, 1);
  ASSERT_EQ(Out.size(), 3u);
  ExpectPoint(Out[0].Segment.P1, 0, 1);
  ExpectPoint(Out[2].Segment.P2, 0, 9);
}

}  // namespace
