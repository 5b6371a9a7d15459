#include <gtest/gtest.h>

#include <cmath>

#include "VxGeo2D.h"

namespace {

TPoint2D P(double X, double Y) { return TPoint2D{X, Y}; }
TSegment2D S(double X1, double Y1, double X2, double Y2) {
  return TSegment2D{P(X1, Y1), P(X2, Y2)};
}
TPoint2D StartOf(const TArc2D& A) { return ShiftPoint(A.Center, A.StartAngle, A.Radius); }
TPoint2D EndOf(const TArc2D& A) { return ShiftPoint(A.Center, A.EndAngle, A.Radius); }

void ExpectPoint(const TPoint2D& Got, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(Got.X, X, Eps);
  EXPECT_NEAR(Got.Y, Y, Eps);
}

void ExpectContinuous(const TSegarc2DArray& Path, bool Closed) {
  for (size_t I = 0; I + 1 < Path.size(); ++I) {
    EXPECT_TRUE(IsEqualPoint(Path[I].Segment.P2, Path[I + 1].Segment.P1, 1e-7))
        << "after piece " << I;
  }
  if (Closed) {
    EXPECT_TRUE(IsEqualPoint(Path.back().Segment.P2, Path.front().Segment.P1, 1e-7));
  }
}

// The fillet touches the line and bulges towards Corner (its middle lies
// between its centre and the corner).
void ExpectRoundsCorner(const TArc2D& F, const TPoint2D& Corner) {
  const TPoint2D Mid = ShiftPoint(F.Center, MidAngle(F.StartAngle, F.EndAngle), F.Radius);
  EXPECT_LT(DistPointToPoint(Mid, Corner), DistPointToPoint(F.Center, Corner));
  EXPECT_LE(FixAngle(F.EndAngle - F.StartAngle), 180 + 1e-9);
}

TEST(Fillet2D, Vectors) {
  TVector2D V = MakeVector2D(3, 4);
  NormalizeVector2D(V);
  EXPECT_DOUBLE_EQ(V.X, 0.6);
  EXPECT_DOUBLE_EQ(V.Y, 0.8);
  V = MakeVector2D(0, 5);
  NormalizeVector2D(V);
  EXPECT_EQ(V.X, 0);
  EXPECT_EQ(V.Y, 1);
  V = MakeVector2D(1e-9, 0);
  NormalizeVector2D(V);
  EXPECT_EQ(V.X, 0);
  EXPECT_EQ(V.Y, 0);
  const TVector2D U = ScaleVector2D(GetUnitVector2D(P(1, 1), P(1, 5)), 3);
  EXPECT_EQ(U.X, 0);
  EXPECT_EQ(U.Y, 3);
}

TEST(Fillet2D, TangentPoints) {
  TPoint2D T1, T2;
  ASSERT_EQ(FilletTangentPoints(S(0, 0, 10, 0), S(10, 10, 10, 0), 2, T1, T2), 0);
  EXPECT_NEAR(DistPointToPoint(T1, P(10, 0)), 2, 1e-12);
  // At 60 degrees the tangent length is radius * cot 30.
  ASSERT_EQ(FilletTangentPoints(S(0, 0, 10, 0), TSegment2D{ShiftPoint(P(10, 0), 120, 10), P(10, 0)},
                                1, T1, T2),
            0);
  EXPECT_NEAR(DistPointToPoint(T1, P(10, 0)), std::sqrt(3.0), 1e-12);
  EXPECT_EQ(FilletTangentPoints(S(0, 0, 0, 0), S(10, 10, 10, 0), 1, T1, T2), 3);
  EXPECT_EQ(FilletTangentPoints(S(0, 0, 10, 0), S(10, 10, 10, 0), 20, T1, T2), 2);
}

TEST(Fillet2D, Segments) {
  TArc2D F;
  TSegment2D R1, R2;
  ASSERT_EQ(FilletSegments(P(5, 0), P(10, 5), S(0, 0, 10, 0), S(10, 0, 10, 10), 2, F, R1, R2), 0);
  ExpectPoint(F.Center, 8, 2);
  EXPECT_DOUBLE_EQ(F.Radius, 2);
  EXPECT_NEAR(F.StartAngle, 270, 1e-9);
  EXPECT_NEAR(FixAngle(F.EndAngle), 0, 1e-9);
  ExpectPoint(R1.P1, 0, 0);
  ExpectPoint(R1.P2, 8, 0);
  ExpectPoint(R2.P1, 10, 2);
  ExpectPoint(R2.P2, 10, 10);

  TArc2D Keep{P(7, 7), 7, 0, 0, false, akCurve};
  F = Keep;
  EXPECT_EQ(FilletSegments(P(5, 0), P(10, 5), S(0, 0, 10, 0), S(10, 0, 10, 10), 20, F, R1, R2), 2);
  EXPECT_EQ(F.Radius, 7);  // untouched
  EXPECT_EQ(FilletSegments(P(5, 0), P(5, 3), S(0, 0, 10, 0), S(0, 3, 10, 3), 1, F, R1, R2), 1);

  // Radius 0: both meet at the corner.
  ASSERT_EQ(FilletSegments(P(2, 0), P(10, 8), S(0, 0, 5, 0), S(10, 5, 10, 10), 0, F, R1, R2), 0);
  EXPECT_EQ(F.Radius, 0);
  ExpectPoint(R1.P2, 10, 0);
  ExpectPoint(R2.P1, 10, 0);
}

// The arc through the two tangent points is chosen by the side of the chord;
// chords that are vertical or nearly so must not flip it.
TEST(Fillet2D, NearVerticalChords) {
  for (double Tilt : {0.0, 1e-13, -1e-13, 1e-9, -1e-9, 180.0, 180.0 + 1e-12}) {
    SCOPED_TRACE(Tilt);
    // Two lines symmetric about the direction Tilt meet at Corner; the chord
    // between the tangent points is perpendicular to Tilt... turned by 90 it
    // is the vertical one.
    const TPoint2D Corner = P(10, 0);
    const TPoint2D A = ShiftPoint(Corner, Tilt + 180 + 45, 10);
    const TPoint2D B = ShiftPoint(Corner, Tilt + 180 - 45, 10);
    TArc2D F;
    TSegment2D R1, R2;
    ASSERT_EQ(FilletSegments(A, B, TSegment2D{A, Corner}, TSegment2D{Corner, B}, 2, F, R1, R2), 0);
    EXPECT_NEAR(DistPointToLine(F.Center, TLine2D{A, Corner}), 2, 1e-9);
    EXPECT_NEAR(DistPointToLine(F.Center, TLine2D{Corner, B}), 2, 1e-9);
    ExpectRoundsCorner(F, Corner);
    EXPECT_NEAR(FixAngle(F.EndAngle - F.StartAngle), 90, 1e-6);
    // The trimmed segments end on the fillet.
    EXPECT_TRUE(IsEqualPoint(R1.P2, StartOf(F), 1e-7) || IsEqualPoint(R1.P2, EndOf(F), 1e-7));
    EXPECT_TRUE(IsEqualPoint(R2.P1, StartOf(F), 1e-7) || IsEqualPoint(R2.P1, EndOf(F), 1e-7));
  }
}

TEST(Fillet2D, Arcs) {
  // Two circles of radius 5 side by side, 12 apart: a fillet of radius 2
  // outside both touches each.
  const TArc2D A1{P(0, 0), 5, 0, 180, false, akCurve};
  const TArc2D A2{P(12, 0), 5, 0, 180, false, akCurve};
  TArc2D F, R1, R2;
  ASSERT_EQ(FilletArcs(P(4, 3), P(8, 3), A1, A2, 2, F, R1, R2), 0);
  EXPECT_NEAR(DistPointToPoint(F.Center, A1.Center), 7, 1e-9);
  EXPECT_NEAR(DistPointToPoint(F.Center, A2.Center), 7, 1e-9);
  EXPECT_GT(F.Center.Y, 0);
  // Each trimmed arc keeps the part with its pick and ends on the fillet.
  EXPECT_NEAR(R1.StartAngle, GetAngle(A1.Center, F.Center), 1e-9);
  EXPECT_NEAR(R1.EndAngle, 180, 1e-9);
  EXPECT_NEAR(R2.EndAngle, GetAngle(A2.Center, F.Center), 1e-9);
  EXPECT_TRUE(IsEqualPoint(StartOf(R1), EndOf(F), 1e-7) ||
              IsEqualPoint(StartOf(R1), StartOf(F), 1e-7));
  EXPECT_TRUE(IsEqualPoint(EndOf(R2), StartOf(F), 1e-7) || IsEqualPoint(EndOf(R2), EndOf(F), 1e-7));

  // Too far apart for the radius: -1 and nothing written.
  const TArc2D Far{P(40, 0), 5, 0, 180, false, akCurve};
  F = TArc2D{P(1, 1), 9, 0, 0, false, akCurve};
  EXPECT_EQ(FilletArcs(P(4, 3), P(36, 3), A1, Far, 2, F, R1, R2), -1);
  EXPECT_EQ(F.Radius, 9);
}

TEST(Fillet2D, SegmentAgainstArc) {
  TArc2D F, RA;
  TSegment2D RS;
  // The line y = -8 misses the circle of radius 5 by 3 < 2 * 2.
  const TArc2D A{P(0, 0), 5, 180, 360, false, akCurve};
  ASSERT_EQ(FilletSegmentArc(P(6, -8), P(3, -4), S(-10, -8, 10, -8), A, 2, F, RA, RS), 0);
  EXPECT_NEAR(DistPointToPoint(F.Center, A.Center), 7, 1e-9);
  EXPECT_NEAR(DistPointToLine(F.Center, TLine2D{P(-10, -8), P(10, -8)}), 2, 1e-9);
  EXPECT_TRUE(IsEqualPoint(RS.P1, StartOf(F), 1e-7) || IsEqualPoint(RS.P1, EndOf(F), 1e-7) ||
              IsEqualPoint(RS.P2, StartOf(F), 1e-7) || IsEqualPoint(RS.P2, EndOf(F), 1e-7));
  // Missing by more than twice the radius: -1.
  EXPECT_EQ(FilletSegmentArc(P(6, -20), P(3, -4), S(-10, -20, 10, -20), A, 2, F, RA, RS), -1);

  // A line crossing the arc: the corner between the segment and the arc.
  const TArc2D Up{P(0, 0), 5, 0, 180, false, akCurve};
  ASSERT_EQ(FilletSegmentArc(P(10, 3), P(-3, 4), S(0, 3, 12, 3), Up, 1, F, RA, RS), 0);
  EXPECT_NEAR(DistPointToLine(F.Center, TLine2D{P(0, 3), P(12, 3)}), 1, 1e-9);
  const double D = DistPointToPoint(F.Center, Up.Center);
  EXPECT_TRUE(std::fabs(D - 6) < 1e-9 || std::fabs(D - 4) < 1e-9) << D;
  EXPECT_GT(F.Center.Y, 3);  // on the side of the arc's pick
  EXPECT_TRUE(IsEqualPoint(RS.P1, StartOf(F), 1e-7) || IsEqualPoint(RS.P1, EndOf(F), 1e-7));
  EXPECT_TRUE(IsEqualPoint(StartOf(RA), StartOf(F), 1e-7) ||
              IsEqualPoint(StartOf(RA), EndOf(F), 1e-7) ||
              IsEqualPoint(EndOf(RA), StartOf(F), 1e-7) || IsEqualPoint(EndOf(RA), EndOf(F), 1e-7));
}

TSegarc2DArray Path(const TPoint2DArray& Points) {
  TSegarc2DArray R;
  PointsToSegarcs(Points, R);
  return R;
}

TEST(Fillet2D, WholePolylines) {
  TSegarc2DArray R;
  const TSegarc2DArray Rect = Path({P(0, 0), P(10, 0), P(10, 6), P(0, 6), P(0, 0)});
  ASSERT_EQ(FilletPolyline(Rect, 1, R), 0);
  ASSERT_EQ(R.size(), 8u);
  ExpectContinuous(R, true);
  ASSERT_TRUE(R[0].IsArc);  // the closing corner's fillet comes first
  ExpectPoint(R[0].Arc.Center, 1, 1);
  for (size_t I = 0; I < 8; I += 2) EXPECT_TRUE(R[I].IsArc) << I;
  EXPECT_NEAR(GetSegarcsArea(R), 60 - (4 - M_PI), 1e-9);

  // Radius 0 makes fillets of radius 0 at every corner.
  ASSERT_EQ(FilletPolyline(Rect, 0, R), 0);
  EXPECT_EQ(R.size(), 8u);
  EXPECT_EQ(R[0].Arc.Radius, 0);

  // A closed path of a segment and a half circle: both corners are rounded.
  const TSegarc2DArray D{MakeSegarcFromPoints(P(-5, 0), P(5, 0)),
                         ArcToSegarc(TArc2D{P(0, 0), 5, 0, 180, false, akCurve})};
  ASSERT_EQ(FilletPolyline(D, 1, R), 0);
  ASSERT_EQ(R.size(), 4u);
  ExpectContinuous(R, true);
  EXPECT_LT(GetSegarcsArea(R), 12.5 * M_PI);
  EXPECT_EQ(FilletPolyline(Path({P(0, 0), P(1, 0)}), 1, R), -1);
}

TEST(Fillet2D, PolylineCorner) {
  const TSegarc2DArray Rect = Path({P(0, 0), P(10, 0), P(10, 6), P(0, 6), P(0, 0)});
  TSegarc2DArray R;
  TArc2D F;
  EXPECT_EQ(FilletPolylineCorner(P(5, 0), P(10, 3), Rect, 0, F, R), -1);
  EXPECT_EQ(FilletPolylineCorner(P(5, 0), P(5, 6), Rect, 1, F, R), -1);  // not adjacent
  ASSERT_EQ(FilletPolylineCorner(P(10, 3), P(5, 0), Rect, 1, F, R), 0);
  ASSERT_EQ(R.size(), 5u);
  ExpectContinuous(R, true);
  ExpectPoint(F.Center, 9, 1);
  // The closing corner.
  ASSERT_EQ(FilletPolylineCorner(P(5, 0), P(0, 3), Rect, 1, F, R), 0);
  ASSERT_EQ(R.size(), 5u);
  ExpectContinuous(R, true);
  EXPECT_TRUE(R[4].IsArc);
  ExpectPoint(F.Center, 1, 1);

  // A segment running into a half circle.
  const TSegarc2DArray D{MakeSegarcFromPoints(P(-5, 0), P(5, 0)),
                         ArcToSegarc(TArc2D{P(0, 0), 5, 0, 180, false, akCurve})};
  ASSERT_EQ(FilletPolylineCorner(P(2, 0), P(4, 3), D, 1, F, R), 0);
  ASSERT_EQ(R.size(), 3u);
  ExpectContinuous(R, true);
  EXPECT_NEAR(DistPointToPoint(F.Center, P(0, 0)), 4, 1e-9);
  EXPECT_GT(F.Center.X, 0);  // the corner at (5,0), not the closing one at (-5,0)
  // Picks near (-5,0) mean the closing corner.
  ASSERT_EQ(FilletPolylineCorner(P(-2, 0), P(-4, 3), D, 1, F, R), 0);
  ASSERT_EQ(R.size(), 3u);
  ExpectContinuous(R, true);
  EXPECT_LT(F.Center.X, 0);
  EXPECT_TRUE(R[2].IsArc);
}

TEST(Fillet2D, SegmentOrArcAgainstPath) {
  const TSegarc2DArray L = Path({P(0, 10), P(0, 0), P(10, 0)});
  TSegarc2DArray R;
  TArc2D F;
  ASSERT_EQ(FilletSegmentPolyline(P(6, 8), P(3, 0), S(6, -5, 6, 10), L, 1, F, R), 0);
  ASSERT_EQ(R.size(), 4u);
  ExpectContinuous(R, false);
  EXPECT_TRUE(IsEqualPoint(R[0].Segment.P1, P(0, 10)));
  ExpectPoint(F.Center, 5, 1);
  EXPECT_TRUE(IsEqualPoint(R[3].Segment.P2, P(6, 10)));

  // An arc crossing the first piece of the path.
  const TSegarc2DArray M = Path({P(0, 0), P(10, 0), P(10, 10)});
  const TArc2D A{P(3, 0), 2, 0, 180, false, akCurve};
  ASSERT_EQ(FilletArcPolyline(P(3, 2), P(8, 0), A, M, 0.5, F, R), 0);
  ASSERT_EQ(R.size(), 4u);
  ExpectContinuous(R, false);
  EXPECT_TRUE(IsEqualPoint(R.back().Segment.P2, P(10, 10)));
}

TEST(Fillet2D, TwoPaths) {
  const TSegarc2DArray A = Path({P(0, 5), P(0, 0), P(6, 0)});
  const TSegarc2DArray B = Path({P(10, 3), P(10, 10), P(15, 10)});
  TSegarc2DArray R;
  TArc2D F;
  ASSERT_EQ(FilletPolylines(P(3, 0), P(10, 6), A, B, 1, F, R), 0);
  ASSERT_EQ(R.size(), 5u);
  ExpectContinuous(R, false);
  ExpectPoint(F.Center, 9, 1);
  EXPECT_TRUE(IsEqualPoint(R.front().Segment.P1, P(0, 5)));
  EXPECT_TRUE(IsEqualPoint(R.back().Segment.P2, P(15, 10)));
  EXPECT_EQ(FilletPolylines(P(3, 0), P(10, 6), A, TSegarc2DArray{}, 1, F, R), -1);
}

}  // namespace
