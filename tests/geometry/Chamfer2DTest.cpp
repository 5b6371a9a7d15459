#include <gtest/gtest.h>

#include "VxGeo2D.h"

namespace {

TPoint2D P(double X, double Y) { return TPoint2D{X, Y}; }
TSegment2D S(double X1, double Y1, double X2, double Y2) {
  return TSegment2D{P(X1, Y1), P(X2, Y2)};
}

void ExpectSegment(const TSegment2D& Got, const TSegment2D& Want, double Eps = 1e-9) {
  EXPECT_NEAR(Got.P1.X, Want.P1.X, Eps);
  EXPECT_NEAR(Got.P1.Y, Want.P1.Y, Eps);
  EXPECT_NEAR(Got.P2.X, Want.P2.X, Eps);
  EXPECT_NEAR(Got.P2.Y, Want.P2.Y, Eps);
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

TSegarc2DArray Path(const TPoint2DArray& Points) {
  TSegarc2DArray R;
  PointsToSegarcs(Points, R);
  return R;
}

TEST(Chamfer2D, SharedSteps) {
  // A pick on an end point counts a quarter inside.
  EXPECT_TRUE(IsEqualPoint(GetPickPointOnSegment(P(-3, 0), S(0, 0, 8, 0)), P(2, 0)));
  EXPECT_TRUE(IsEqualPoint(GetPickPointOnSegment(P(4, 1), S(0, 0, 8, 0)), P(4, 0)));
  const TArc2D A{P(0, 0), 2, 0, 180, false, akCurve};
  const TPoint2D Q = GetPickPointOnArc(P(5, -1), A);  // nearest is the start point
  EXPECT_NEAR(GetAngle(A.Center, Q), 45, 1e-9);
  // The kept side of a segment that the corner cuts.
  ExpectSegment(GetKeptSegment(S(0, 0, 10, 0), P(4, 0), P(8, 0)), S(10, 0, 4, 0));
  ExpectSegment(GetKeptSegment(S(0, 0, 10, 0), P(4, 0), P(1, 0)), S(0, 0, 4, 0));
  ExpectSegment(GetKeptSegment(S(0, 0, 10, 0), P(14, 0), P(1, 0)), S(0, 0, 14, 0));
  ExpectSegment(GetKeptSegment(S(0, 0, 0, 0), P(0, 0), P(1, 0)), S(0, 0, 0, 0));
  // Gap and parts.
  const TSegarc2DArray Three = Path({P(0, 0), P(1, 0), P(2, 0), P(3, 0)});
  EXPECT_EQ(InsertSegarcGap(Three, 1).size(), 4u);
  EXPECT_TRUE(IsEqualSegarc(InsertSegarcGap(Three, 1)[3], Three[2]));
  EXPECT_EQ(GetSegarcsPart(Three, 1, true).size(), 1u);
  EXPECT_EQ(GetSegarcsPart(Three, 0, false).size(), 2u);
  const TSegarc2D R = ReverseSegarc(ArcToSegarc(A));
  EXPECT_TRUE(R.Arc.IsCW);
  EXPECT_TRUE(IsEqualPoint(R.Segment.P1, P(-2, 0)));
}

TEST(Chamfer2D, Segments) {
  TSegment2D R1, R2, C;
  ASSERT_EQ(ChamferSegments(P(5, 0), P(10, 5), S(0, 0, 10, 0), S(10, 0, 10, 10), 2, 3, R1, R2, C),
            0);
  ExpectSegment(R1, S(0, 0, 8, 0));
  ExpectSegment(R2, S(10, 3, 10, 10));
  ExpectSegment(C, S(8, 0, 10, 3));

  // Apart: both are extended to the corner (10,0).
  ASSERT_EQ(ChamferSegments(P(2, 0), P(10, 8), S(0, 0, 5, 0), S(10, 5, 10, 10), 1, 1, R1, R2, C),
            0);
  ExpectSegment(R1, S(0, 0, 9, 0));
  ExpectSegment(R2, S(10, 1, 10, 10));

  // Corner inside the first segment: the pick's side stays.
  ASSERT_EQ(ChamferSegments(P(8, 0), P(5, 5), S(0, 0, 10, 0), S(5, 0, 5, 10), 1, 1, R1, R2, C), 0);
  ExpectSegment(R1, S(6, 0, 10, 0));

  TSegment2D Keep{P(7, 7), P(7, 7)};
  R1 = Keep;
  EXPECT_EQ(ChamferSegments(P(1, 0), P(1, 2), S(0, 0, 10, 0), S(0, 2, 10, 2), 1, 1, R1, R2, C), 1);
  EXPECT_EQ(ChamferSegments(P(5, 0), P(10, 5), S(0, 0, 10, 0), S(10, 0, 10, 10), 10, 1, R1, R2, C),
            2);
  ExpectSegment(R1, Keep);  // untouched on failure
}

TEST(Chamfer2D, PolylineCorner) {
  const TSegarc2DArray Open = Path({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
  TSegarc2DArray R;
  TSegment2D C;
  EXPECT_EQ(ChamferPolylineCorner(P(5, 0), P(10, 5), Open, 0, 0, C, R), -1);
  EXPECT_EQ(ChamferPolylineCorner(P(5, 0), P(5, 10), Open, 1, 1, C, R), -1);  // not adjacent
  ASSERT_EQ(ChamferPolylineCorner(P(10, 5), P(5, 0), Open, 1, 2, C, R), 0);   // picked in reverse
  ASSERT_EQ(R.size(), 4u);
  ExpectContinuous(R, false);
  ExpectSegment(C, S(9, 0, 10, 2));  // Dist1 stays with the earlier piece
  // Dist1 0: the bevel starts at the corner itself.
  ASSERT_EQ(ChamferPolylineCorner(P(5, 0), P(10, 5), Open, 0, 2, C, R), 0);
  ExpectSegment(C, S(10, 0, 10, 2));

  // The closing corner of a closed path.
  const TSegarc2DArray Closed = Path({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)});
  ASSERT_EQ(ChamferPolylineCorner(P(5, 0), P(0, 5), Closed, 1, 1, C, R), 0);
  ASSERT_EQ(R.size(), 5u);
  ExpectContinuous(R, true);
  ExpectSegment(C, S(0, 1, 1, 0));
  ExpectSegment(R[0].Segment, S(1, 0, 10, 0));
  ExpectSegment(R[4].Segment, S(0, 1, 1, 0));

  TSegarc2DArray WithArc{MakeSegarcFromPoints(P(0, 0), P(10, 0)),
                         ArcToSegarc(TArc2D{P(10, 5), 5, 270, 90, false, akCurve})};
  EXPECT_EQ(ChamferPolylineCorner(P(5, 0), P(15, 5), WithArc, 1, 1, C, R), 3);
}

TEST(Chamfer2D, WholePolyline) {
  TSegarc2DArray R;
  const TSegarc2DArray Square = Path({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)});
  ASSERT_EQ(ChamferPolyline(Square, 1, 1, R), 0);
  ASSERT_EQ(R.size(), 8u);
  ExpectContinuous(R, true);
  ExpectSegment(R[0].Segment, S(0, 1, 1, 0));  // the closing corner's bevel comes first
  ExpectSegment(R[1].Segment, S(1, 0, 9, 0));

  ASSERT_EQ(ChamferPolyline(Path({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}), 1, 1, R), 0);
  EXPECT_EQ(R.size(), 5u);
  ExpectContinuous(R, false);

  const TSegarc2DArray Arcs{ArcToSegarc(TArc2D{P(0, 0), 5, 0, 90, false, akCurve}),
                            ArcToSegarc(TArc2D{P(-5, 5), 5, 0, 90, false, akCurve})};
  ASSERT_EQ(ChamferPolyline(Arcs, 1, 1, R), 0);
  EXPECT_TRUE(IsEqualSegarcs(R, Arcs));
  EXPECT_EQ(ChamferPolyline(Path({P(0, 0), P(1, 0)}), 1, 1, R), -1);
  EXPECT_TRUE(R.empty());
}

TEST(Chamfer2D, SegmentAgainstPath) {
  // A path (0,10)-(0,0)-(10,0); a segment crossing its last piece upright.
  const TSegarc2DArray L = Path({P(0, 10), P(0, 0), P(10, 0)});
  TSegarc2DArray R;
  TSegment2D C;
  ASSERT_EQ(ChamferSegmentPolyline(P(6, 8), P(3, 0), S(6, -5, 6, 10), L, 1, 1, C, R), 0);
  ASSERT_EQ(R.size(), 4u);
  ExpectContinuous(R, false);
  EXPECT_TRUE(IsEqualPoint(R[0].Segment.P1, P(0, 10)));
  ExpectSegment(R[1].Segment, S(0, 0, 5, 0));  // the kept part, towards the rest of the path
  ExpectSegment(C, S(5, 0, 6, 1));
  EXPECT_TRUE(IsEqualPoint(R[3].Segment.P2, P(6, 10)));

  // The first piece picked: the side towards the rest of the path is kept,
  // whichever side of the crossing the pick lies on.
  const TSegarc2DArray M = Path({P(0, 0), P(10, 0), P(10, 10)});
  for (const TPoint2D& Pick : {P(8, 0), P(3, 0)}) {
    SCOPED_TRACE(Pick.X);
    ASSERT_EQ(ChamferSegmentPolyline(P(6, 8), Pick, S(6, -5, 6, 10), M, 1, 1, C, R), 0);
    ASSERT_EQ(R.size(), 4u);
    ExpectContinuous(R, false);
    ExpectSegment(R[0].Segment, S(6, 10, 6, 1));
    ExpectSegment(R[1].Segment, S(6, 1, 7, 0));
    ExpectSegment(R[2].Segment, S(7, 0, 10, 0));
    EXPECT_TRUE(IsEqualPoint(R[3].Segment.P2, P(10, 10)));
  }

  const TSegarc2DArray WithArc{ArcToSegarc(TArc2D{P(0, 0), 5, 0, 90, false, akCurve})};
  EXPECT_EQ(ChamferSegmentPolyline(P(6, 8), P(5, 1), S(6, -5, 6, 10), WithArc, 1, 1, C, R), 3);
}

TEST(Chamfer2D, TwoPaths) {
  // Two L-shaped paths whose end pieces would meet at (10,0).
  const TSegarc2DArray A = Path({P(0, 5), P(0, 0), P(6, 0)});
  const TSegarc2DArray B = Path({P(10, 3), P(10, 10), P(15, 10)});
  TSegarc2DArray R;
  TSegment2D C;
  ASSERT_EQ(ChamferPolylines(P(3, 0), P(10, 6), A, B, 1, 1, C, R), 0);
  ASSERT_EQ(R.size(), 5u);
  ExpectContinuous(R, false);
  EXPECT_TRUE(IsEqualPoint(R.front().Segment.P1, P(0, 5)));
  EXPECT_TRUE(IsEqualPoint(R.back().Segment.P2, P(15, 10)));
  ExpectSegment(C, S(9, 0, 10, 1));

  // The same with the first path drawn the other way round.
  const TSegarc2DArray ARev = Path({P(6, 0), P(0, 0), P(0, 5)});
  ASSERT_EQ(ChamferPolylines(P(3, 0), P(10, 6), ARev, B, 1, 1, C, R), 0);
  ASSERT_EQ(R.size(), 5u);
  ExpectContinuous(R, false);
  EXPECT_TRUE(IsEqualPoint(R.front().Segment.P1, P(0, 5)));
  EXPECT_TRUE(IsEqualPoint(R.back().Segment.P2, P(15, 10)));
}

}  // namespace
