// Break, division, relations, arc constructions and sorting.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VxGeo2D.h"

namespace {

constexpr double kPi = std::numbers::pi;

TPoint2D Pt(double X, double Y) { return TPoint2D{X, Y}; }

// Computes expected points with plain trigonometry, so a fault in the library's own ShiftPoint
// can't hide behind the expected values.
TPoint2D Polar(const TPoint2D& C, double R, double Deg) {
  return Pt(C.X + R * std::cos(Deg * kPi / 180), C.Y + R * std::sin(Deg * kPi / 180));
}

// T is the ellipse parameter, not the direction from the centre: with radii 6 and 3, T = 45 points
// about 26.6 degrees from the major axis. The point is built on the unrotated axes, then turned by
// Rotation. A negative RadiusY mirrors the curve, so the parameter runs clockwise.
TPoint2D EllipseAt(const TEllipse2D& E, double T) {
  const double R = E.Rotation * kPi / 180, A = T * kPi / 180;
  const double X = E.RadiusX * std::cos(A), Y = E.RadiusY * std::sin(A);
  return Pt(E.Center.X + X * std::cos(R) - Y * std::sin(R),
            E.Center.Y + X * std::sin(R) + Y * std::cos(R));
}

double Dist(const TPoint2D& A, const TPoint2D& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

// Radius -1 marks the arc part as unused. IsArc isn't set here, so the helper relies on a new
// TSegarc2D being a straight piece.
TSegarc2D Line(const TPoint2D& A, const TPoint2D& B) {
  TSegarc2D P;
  P.Arc.Radius = -1;
  P.Segment = TSegment2D{A, B};
  return P;
}

// Runs counter-clockwise from the lower left corner; the last piece ends where the first starts,
// which makes the path closed.
TSegarc2DArray Square(double X, double Y, double Side) {
  const TPoint2D A{X, Y}, B{X + Side, Y}, C{X + Side, Y + Side}, D{X, Y + Side};
  return {Line(A, B), Line(B, C), Line(C, D), Line(D, A)};
}

// A macro rather than a function, so that a failure is reported at the line of the calling test. P
// and Q are evaluated twice, so pass nothing with side effects.
#define EXPECT_PT_NEAR(P, Q, Tol)   \
  do {                              \
    EXPECT_NEAR((P).X, (Q).X, Tol); \
    EXPECT_NEAR((P).Y, (Q).Y, Tol); \
  } while (0)

}  // namespace

// ---------------------------------------------------------------------------
// Breaking

TEST(Geo2DEdit, BreakSegmentKeepsTheOuterParts) {
  const TSegment2D S{Pt(0, 0), Pt(10, 0)};
  struct Case {
    double A, B;
    // A bit set of the surviving parts: 1 for the one before the gap, 2 for the one after, 3 for
    // both and 0 for none.
    int32_t Which;
    std::vector<std::pair<double, double>> Parts;
  };
  // The order of the picks doesn't matter, and a pick past an end is clamped to it: 5 and 12
  // remove 5 to 10 and leave only the first part.
  for (const Case& C : {Case{7, 3, 3, {{0, 3}, {7, 10}}}, Case{3, 7, 3, {{0, 3}, {7, 10}}},
                        Case{0, 5, 2, {{5, 10}}}, Case{5, 12, 1, {{0, 5}}}, Case{-1, 11, 0, {}}}) {
    TSegment2DArray Out;
    int32_t Which = -1;
    // The picks lie one unit above and below the segment, so they have to be projected onto it
    // first.
    BreakSegmentEx(S, Pt(C.A, 1), Pt(C.B, -1), Out, Which);
    EXPECT_EQ(Which, C.Which) << C.A << " " << C.B;
    ASSERT_EQ(Out.size(), C.Parts.size());
    for (size_t I = 0; I < Out.size(); ++I) {
      EXPECT_PT_NEAR(Out[I].P1, Pt(C.Parts[I].first, 0), 1e-12);
      EXPECT_PT_NEAR(Out[I].P2, Pt(C.Parts[I].second, 0), 1e-12);
    }
  }
  // The list starts with one element, so the test also shows that a segment of no length clears
  // earlier results.
  TSegment2DArray Out{TSegment2D{}};
  BreakSegment(TSegment2D{Pt(1, 1), Pt(1, 1)}, Pt(0, 0), Pt(2, 2), Out);
  EXPECT_TRUE(Out.empty());
}

TEST(Geo2DEdit, BreakArcInTraversalOrder) {
  for (bool CW : {false, true}) {
    const TArc2D A{Pt(0, 0), 5, 0, 180, CW, akSector};
    TArc2DArray Out;
    int32_t Which = 0;
    // Only the directions of the picks count, 90 and 45 degrees; their radii 8 and 2 are off the
    // arc on purpose.
    BreakArcEx(A, Polar(Pt(0, 0), 8, 90), Polar(Pt(0, 0), 2, 45), Out, Which);
    ASSERT_EQ(Out.size(), 2u);
    EXPECT_EQ(Which, 3);
    const TArc2D& First = Out[0];
    const TArc2D& Second = Out[1];
    // The parts come in order of travel. Counter-clockwise the first is 0 to 45; clockwise travel
    // starts at 180, so the first is 90 to 180 and its cut end is StartAngle.
    EXPECT_NEAR(CW ? First.StartAngle : First.EndAngle, CW ? 90 : 45, 1e-9);
    EXPECT_NEAR(CW ? Second.EndAngle : Second.StartAngle, CW ? 45 : 90, 1e-9);
    // The parts of a broken sector are plain curves, as the lines to the centre no longer apply.
    EXPECT_EQ(First.Kind, akCurve);
    EXPECT_EQ(First.IsCW, CW);
    // A pick at the start keeps only the part after the span.
    BreakArcEx(A, Pt(5, 0), Polar(Pt(0, 0), 5, 60), Out, Which);
    ASSERT_EQ(Out.size(), 1u);
    // The same arc from 60 to 180 remains both times, but clockwise it is travelled before the
    // gap, which makes it part 1 instead of 2.
    EXPECT_EQ(Which, CW ? 1 : 2);
    EXPECT_NEAR(Out[0].StartAngle, 60, 1e-9);
    EXPECT_NEAR(Out[0].EndAngle, 180, 1e-9);
  }
}

TEST(Geo2DEdit, BreakCircleLeavesTheArcFromTheSecondPickToTheFirst) {
  const TCircle2D C{Pt(1, 1), 2};
  // Seen from the centre (1, 1) the picks lie at 0 and 90 degrees. The quarter between them goes,
  // and what stays runs from 90 through 180 to 0. Here the order of the picks does matter.
  const TArc2D A = BreakCircle(C, Pt(5, 1), Pt(1, 9));
  EXPECT_NEAR(A.StartAngle, 90, 1e-9);
  EXPECT_NEAR(A.EndAngle, 0, 1e-9);
  EXPECT_EQ(A.Radius, 2);
  EXPECT_EQ(BreakCircle(TCircle2D{Pt(0, 0), 0}, Pt(1, 0), Pt(0, 1)).Radius, -1);
  // Two picks in the same direction remove nothing: the whole circle remains.
  const TArc2D Same = BreakCircle(C, Pt(4, 1), Pt(7, 1));
  EXPECT_EQ(Same.Radius, 2);
  EXPECT_EQ(Same.StartAngle, 0);
  EXPECT_EQ(Same.EndAngle, 360);
}

TEST(Geo2DEdit, BreakFullEllipseGivesOneArcFromTheSecondPickToTheFirst) {
  const TEllipse2D E{Pt(0, 0), 6, 3, 0, 360, 30, false, akChord};
  const TPoint2D P1 = EllipseAt(E, 40), P2 = EllipseAt(E, 130);
  TEllipse2DArray Out;
  int32_t Which = 0;
  BreakEllipseEx(E, P1, P2, Out, Which);
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_EQ(Which, 1);
  // The removed span is 40 to 130 in the parameter, so the remaining arc starts at 130 and passes
  // through 360 to end at 40.
  EXPECT_NEAR(Out[0].StartAngle, 130, 1e-6);
  EXPECT_NEAR(Out[0].EndAngle, 40, 1e-6);
  EXPECT_EQ(Out[0].Kind, akCurve);
  // Two picks whose nearest points coincide (a vertex, and a point further
  // out on the major axis) leave the ellipse as it was.
  const TPoint2D V = EllipseAt(E, 0);
  // The centre is the origin, so scaling V by 1.5 moves it straight out along the major axis, and
  // its nearest point on the ellipse is V again.
  BreakEllipseEx(E, V, Pt(V.X * 1.5, V.Y * 1.5), Out, Which);
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_EQ(Out[0].StartAngle, 0);
  EXPECT_EQ(Out[0].EndAngle, 360);
  EXPECT_EQ(Out[0].RadiusX, 6);
}

TEST(Geo2DEdit, BreakPartialEllipseInParameters) {
  const TEllipse2D E{Pt(1, 1), 6, -3, 10, 200, 20, false, akCurve};
  TEllipse2DArray Out;
  int32_t Which = 0;
  // The picks come in reverse order and are sorted along the arc: 10 to 60 and 150 to 200 remain,
  // in parameters despite the negative RadiusY.
  BreakEllipseEx(E, EllipseAt(E, 150), EllipseAt(E, 60), Out, Which);
  ASSERT_EQ(Out.size(), 2u);
  EXPECT_EQ(Which, 3);
  EXPECT_NEAR(Out[0].StartAngle, 10, 1e-9);
  // The cut ends come from locating the picks on the ellipse and get a looser tolerance than the
  // arc's own ends, which are carried over.
  EXPECT_NEAR(Out[0].EndAngle, 60, 1e-6);
  EXPECT_NEAR(Out[1].StartAngle, 150, 1e-6);
  EXPECT_NEAR(Out[1].EndAngle, 200, 1e-9);
}

TEST(Geo2DEdit, BreakPolylineOpenAndClosed) {
  const TPoint2DArray Open{Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)};
  TPoint2DArrays Out;
  BreakPolyline(Open, Pt(10, 7), Pt(5, -1), Out, true);
  ASSERT_EQ(Out.size(), 2u);
  ASSERT_EQ(Out[0].size(), 2u);
  // The pick (5, -1) falls on (5, 0). It comes second in the call but first along the path, so it
  // ends the first part.
  EXPECT_PT_NEAR(Out[0][1], Pt(5, 0), 0);
  ASSERT_EQ(Out[1].size(), 3u);
  EXPECT_PT_NEAR(Out[1][0], Pt(10, 7), 0);

  TPoint2DArray Closed = Open;
  Closed.push_back(Open[0]);
  BreakPolyline(Closed, Pt(5, -1), Pt(10, 7), Out, true);
  ASSERT_EQ(Out.size(), 1u);
  // From the second break point round through the closing joint to the first.
  const TPoint2DArray Want{Pt(10, 7), Pt(10, 10), Pt(0, 10), Pt(0, 0), Pt(0, 0), Pt(5, 0)};
  // (0, 0) appears twice because the end and the start of the closed list are joined as they are,
  // without dropping the shared point.
  ASSERT_EQ(Out[0].size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) EXPECT_PT_NEAR(Out[0][I], Want[I], 0);
  // A pick on a vertex does not repeat the vertex.
  BreakPolyline(Open, Pt(10, 0), Pt(10, 5), Out, false);
  ASSERT_EQ(Out.size(), 2u);
  // The first part is (0, 0), (10, 0); adding the break point again would make three points.
  EXPECT_EQ(Out[0].size(), 2u);
  BreakPolyline({}, Pt(0, 0), Pt(1, 1), Out, false);
  EXPECT_TRUE(Out.empty());
}

TEST(Geo2DEdit, BreakSegarcsJoinsAClosedPath) {
  const TSegarc2DArray Sq = Square(0, 0, 10);
  TSegarc2DArrays Out;
  // The picks fall on (4, 0) and (10, 6), and the way between them round the corner (10, 0) is
  // removed. The last argument joins the two remains across the closing point: part of the right
  // side, the top, the left side and the bottom up to X = 4.
  BreakSegarcs(Sq, Pt(4, -1), Pt(11, 6), Out, true);
  ASSERT_EQ(Out.size(), 1u);
  ASSERT_EQ(Out[0].size(), 4u);
  EXPECT_PT_NEAR(Out[0].front().Segment.P1, Pt(10, 6), 0);
  EXPECT_PT_NEAR(Out[0].back().Segment.P2, Pt(4, 0), 0);
  BreakSegarcs(Sq, Pt(4, -1), Pt(11, 6), Out, false);
  // Without joining, the same break leaves the piece before the gap and the three pieces after it
  // as separate paths.
  ASSERT_EQ(Out.size(), 2u);
  EXPECT_EQ(Out[0].size(), 1u);
  EXPECT_EQ(Out[1].size(), 3u);
  // Picks at both ends of one piece remove that piece.
  BreakSegarcs(Sq, Pt(10, 0), Pt(10, 10), Out, false);
  ASSERT_EQ(Out.size(), 2u);
  // No piece of zero length is left at either corner: the bottom stays alone, the top and left
  // side together.
  EXPECT_EQ(Out[0].size(), 1u);
  EXPECT_EQ(Out[1].size(), 2u);

  TSegarc2D Before, After;
  TSegarc2D Arc;
  Arc.IsArc = true;
  Arc.Arc = TArc2D{Pt(0, 0), 2, 0, 180, false, akCurve};
  // The end points must match the arc's angles, as a piece stores both: 0 degrees is (2, 0) and
  // 180 is (-2, 0).
  Arc.Segment = TSegment2D{Pt(2, 0), Pt(-2, 0)};
  // The second pick projects onto the end of the arc, so nothing is left after the gap.
  BreakSegarc(Arc, Pt(0, 3), Pt(-3, 0), Before, After);
  EXPECT_TRUE(Before.IsArc);
  EXPECT_NEAR(Before.Arc.EndAngle, 90, 1e-9);
  EXPECT_FALSE(After.IsArc);  // the null straight piece
  EXPECT_PT_NEAR(After.Segment.P2, Pt(0, 0), 0);
}

// ---------------------------------------------------------------------------
// Division and relations

TEST(Geo2DEdit, Division) {
  TPoint2DArray P;
  DivideSegment(Pt(0, 0), Pt(10, 5), 5, P);
  ASSERT_EQ(P.size(), 6u);
  // Five parts give six points with both ends included; index 2 is two fifths of the way, (4, 2).
  EXPECT_PT_NEAR(P[2], Pt(4, 2), 1e-12);
  DivideSegment(Pt(0, 0), Pt(10, 5), 0, P);
  EXPECT_TRUE(P.empty());
  DivideArc(TArc2D{Pt(0, 0), 2, 300, 60, true, akCurve}, 4, P);
  ASSERT_EQ(P.size(), 5u);
  // The sweep from 300 to 60 is 120 degrees, cut into steps of 30. The arc is clockwise, so the
  // points start at 60 and go 30, 0, 330, 300.
  EXPECT_PT_NEAR(P[0], Polar(Pt(0, 0), 2, 60), 1e-12);
  EXPECT_PT_NEAR(P[2], Pt(2, 0), 1e-12);
  EXPECT_PT_NEAR(P[4], Polar(Pt(0, 0), 2, 300), 1e-12);
}

TEST(Geo2DEdit, RectRelationTable) {
  struct Case {
    TRect2D A, B;
    // 4 means A lies inside B, 3 that A contains B, 1 that they cross or touch, and 0 that they
    // are apart. Equal rectangles give 4, not 3.
    int32_t Want;
  };
  const Case Cases[] = {{{0, 0, 10, 10}, {0, 0, 10, 10}, 4},  {{2, 2, 3, 3}, {0, 0, 10, 10}, 4},
                        {{0, 0, 10, 10}, {2, 2, 3, 3}, 3},    {{0, 0, 10, 10}, {5, 5, 15, 15}, 1},
                        {{0, 0, 10, 10}, {10, 0, 20, 10}, 1}, {{0, 0, 1, 1}, {5, 5, 6, 6}, 0},
                        {{0, 0, 10, 10}, {2, -1, 3, 11}, 1}};
  // The last row is a strip crossing A with no corner of either inside the other, so a test of
  // corners alone would report them as apart.
  for (const Case& C : Cases) EXPECT_EQ(GetRectRelation(C.A, C.B), C.Want);
}

TEST(Geo2DEdit, SegarcsRelation) {
  EXPECT_EQ(GetSegarcsRelation(Square(2, 2, 3), Square(0, 0, 10)), 4);
  EXPECT_EQ(GetSegarcsRelation(Square(8, 8, 5), Square(0, 0, 10)), 1);
  EXPECT_EQ(GetSegarcsRelation(Square(20, 20, 5), Square(0, 0, 10)), 0);
  EXPECT_EQ(GetSegarcsRelation({}, Square(0, 0, 10)), 0);
}

TEST(Geo2DEdit, ClosePolygonAndUnion) {
  TPoint2DArray P{Pt(0, 0), Pt(1, 0), Pt(1, 1)};
  // The result tells whether a point was added, so the second call on the closed polygon returns
  // false and leaves its size at 4.
  EXPECT_TRUE(ClosePolygon(P));
  EXPECT_EQ(P.size(), 4u);
  EXPECT_FALSE(ClosePolygon(P));
  TPoint2DArray Empty;
  EXPECT_FALSE(ClosePolygon(Empty));
  const TRect2D U = UnionRects(TRect2D{0, 1, 2, 3}, TRect2D{-1, 2, 1, 5});
  EXPECT_EQ(U.X1, -1);
  EXPECT_EQ(U.Y1, 1);
  EXPECT_EQ(U.X2, 2);
  EXPECT_EQ(U.Y2, 5);
}

// ---------------------------------------------------------------------------
// Arc constructions

TEST(Geo2DEdit, ArcFromThreePoints) {
  for (bool Reversed : {false, true}) {
    // The result is counter-clockwise whichever way the points are given, so reversing them yields
    // the same arc; its start need not be the first point.
    const TArc2D A = Reversed ? MakeArcFrom3Points(Pt(-1, 0), Pt(0, 1), Pt(1, 0))
                              : MakeArcFrom3Points(Pt(1, 0), Pt(0, 1), Pt(-1, 0));
    EXPECT_PT_NEAR(A.Center, Pt(0, 0), 1e-12);
    EXPECT_NEAR(A.Radius, 1, 1e-12);
    EXPECT_NEAR(A.StartAngle, 0, 1e-9);
    EXPECT_NEAR(A.EndAngle, 180, 1e-9);
    EXPECT_FALSE(A.IsCW);
  }
  // Through (0, -1): the end angle 0 becomes 360.
  const TArc2D B = MakeArcFrom3Points(Pt(0, 1), Pt(-1, 0), Pt(1, 0));
  EXPECT_NEAR(B.StartAngle, 90, 1e-9);
  EXPECT_NEAR(B.EndAngle, 360, 1e-9);
  // Points on one line and repeated points define no circle, which is reported by radius -1.
  EXPECT_EQ(MakeArcFrom3Points(Pt(0, 0), Pt(1, 1), Pt(2, 2)).Radius, -1);
  EXPECT_EQ(MakeArcFrom3Points(Pt(0, 0), Pt(0, 0), Pt(2, 2)).Radius, -1);
}

TEST(Geo2DEdit, ArcFromTwoPointsAndRadiusPicksTheSideByCrossProduct) {
  // Chords in every direction, including nearly vertical and nearly horizontal
  // ones where comparing coordinates cannot tell the sides apart.
  const TPoint2D P1{1, 2};
  for (double Dir :
       {0.0, 1e-12, 30.0, 90.0, 90.0 + 1e-11, 135.0, 180.0, 270.0, 270.0 - 1e-11, 300.0}) {
    // With a chord of 6 and a radius of 5 the centre lies 4 from the chord, clearly on one side,
    // so the sign tested below is not at the mercy of rounding.
    const TPoint2D P2 = Polar(P1, 6, Dir);
    for (bool Reverse : {false, true})
      for (bool Side : {false, true}) {
        SCOPED_TRACE(testing::Message() << Dir << " " << Reverse << " " << Side);
        const TArc2D A = MakeArcFrom2PointsRadius(P1, P2, Reverse, 5, Side);
        ASSERT_EQ(A.Radius, 5);
        EXPECT_NEAR(Dist(A.Center, P1), 5, 1e-9);
        EXPECT_NEAR(Dist(A.Center, P2), 5, 1e-9);
        const double Cross =
            (P2.X - P1.X) * (A.Center.Y - P1.Y) - (P2.Y - P1.Y) * (A.Center.X - P1.X);
        // Cross is positive when the centre is left of P1 to P2. Reverse swaps the ends, so seen
        // from the arc's own start to its end, Side false puts the centre on the left and true on
        // the right.
        EXPECT_EQ(Cross > 0, Reverse == Side);
        const TPoint2D Start = Reverse ? P2 : P1;
        EXPECT_PT_NEAR(Polar(A.Center, 5, A.StartAngle), Start, 1e-9);
      }
  }
  // The chord equals the diameter, so both possible centres fall together on its middle.
  const TArc2D Half = MakeArcFrom2PointsRadius(Pt(0, 0), Pt(10, 0), false, 5, false);
  EXPECT_PT_NEAR(Half.Center, Pt(5, 0), 1e-12);
  EXPECT_NEAR(FixAngle(Half.EndAngle - Half.StartAngle), 180, 1e-9);
  EXPECT_EQ(MakeArcFrom2PointsRadius(Pt(0, 0), Pt(10, 0), false, 0, false).Radius, 0);
  // The two failures differ: -1 for coinciding points, -2 for a radius too small to span the
  // chord, as 2 * 4 < 10.
  EXPECT_EQ(MakeArcFrom2PointsRadius(Pt(0, 0), Pt(0, 0), false, 3, false).Radius, -1);
  EXPECT_EQ(MakeArcFrom2PointsRadius(Pt(0, 0), Pt(10, 0), false, 4, false).Radius, -2);
}

TEST(Geo2DEdit, ArcFromTangent) {
  // Leaving (0, 0) upwards towards (10, 0): the arc bulges left, so it is
  // traversed clockwise.
  const TArc2D Up = MakeArcFromTangent(Pt(0, 0), Pt(10, 0), 90);
  EXPECT_PT_NEAR(Up.Center, Pt(5, 0), 1e-9);
  EXPECT_NEAR(Up.Radius, 5, 1e-9);
  EXPECT_TRUE(Up.IsCW);
  // The angles stay in counter-clockwise order although IsCW is set: the travel starts at (0, 0),
  // which is the 180 degree end.
  EXPECT_NEAR(Up.StartAngle, 0, 1e-9);
  EXPECT_NEAR(Up.EndAngle, 180, 1e-9);
  const TArc2D Down = MakeArcFromTangent(Pt(0, 0), Pt(10, 0), 315);
  EXPECT_FALSE(Down.IsCW);
  // The centre lies square to the tangent: left of 315 is 45 degrees, and (5, 5) is equally far
  // from both points.
  EXPECT_PT_NEAR(Down.Center, Pt(5, 5), 1e-9);
  // A tangent along the chord, forwards or backwards, would need an endless radius, so no arc is
  // returned.
  EXPECT_EQ(MakeArcFromTangent(Pt(0, 0), Pt(10, 0), 0).Radius, -1);
  EXPECT_EQ(MakeArcFromTangent(Pt(0, 0), Pt(10, 0), 180).Radius, -1);
  EXPECT_EQ(MakeArcFromTangent(Pt(1, 1), Pt(1, 1), 30).Radius, -1);
}

TEST(Geo2DEdit, SubArc) {
  const TArc2D A{Pt(0, 0), 2, 300, 100, true, akChord};
  // The arc runs from 300 through 0 to 100. Along it 330 comes before 50, so the angles are
  // swapped to keep that order.
  const TArc2D S = GetSubArc(A, 50, 330);
  EXPECT_EQ(S.StartAngle, 330);
  EXPECT_EQ(S.EndAngle, 50);
  EXPECT_TRUE(S.IsCW);
  EXPECT_EQ(S.Kind, akChord);
  // An angle outside snaps to the nearer end.
  const TArc2D Snap = GetSubArc(A, 20, 250);
  // 250 is outside, 50 degrees from the start and 150 from the end, so it becomes 300.
  EXPECT_EQ(Snap.StartAngle, 300);
  EXPECT_EQ(Snap.EndAngle, 20);
  EXPECT_EQ(GetSubArc(A, 200, 250).Radius, -1);
  EXPECT_EQ(GetSubArc(A, 20, 20).Radius, -1);
  EXPECT_EQ(GetSubArc(A, 100, 300).EndAngle, 100);
  // A point of InvalidValue leaves that end of the arc as it is.
  const TArc2D ByPts = GetSubArcByPoints(A, Pt(InvalidValue, InvalidValue), Pt(0, 2));
  EXPECT_EQ(ByPts.StartAngle, 300);
  EXPECT_NEAR(ByPts.EndAngle, 90, 1e-9);
}

// ---------------------------------------------------------------------------
// Sorting

TEST(Geo2DEdit, SortPointsAlongCurves) {
  TPoint2DArray P{Polar(Pt(0, 0), 1, 10), Polar(Pt(0, 0), 1, 350), Polar(Pt(0, 0), 1, 100)};
  // Points are ordered by their angle past the start at 300: 350 is 50 on, 10 is 70 and 100 is
  // 160. Sorting by the bare angle would put 10 first.
  ASSERT_TRUE(SortPointsAlongArc(P, TArc2D{Pt(0, 0), 1, 300, 120, false, akCurve}));
  // A tolerance of 0 holds because sorting only moves the points and doesn't recompute them.
  EXPECT_PT_NEAR(P[0], Polar(Pt(0, 0), 1, 350), 0);
  EXPECT_PT_NEAR(P[1], Polar(Pt(0, 0), 1, 10), 0);
  EXPECT_PT_NEAR(P[2], Polar(Pt(0, 0), 1, 100), 0);
  ASSERT_TRUE(SortPointsAlongArc(P, TArc2D{Pt(0, 0), 1, 300, 120, true, akCurve}));
  EXPECT_PT_NEAR(P[0], Polar(Pt(0, 0), 1, 100), 0);

  const TEllipse2D E{Pt(0, 0), 4, -2, 0, 360, 30, true, akCurve};
  TPoint2DArray Q{EllipseAt(E, 10), EllipseAt(E, 200), EllipseAt(E, 90)};
  ASSERT_TRUE(SortPointsAlongEllipse(Q, E));
  // IsCW is set, so the parameter falls along the curve: 200, 90, 10.
  EXPECT_PT_NEAR(Q[0], EllipseAt(E, 200), 0);
  EXPECT_PT_NEAR(Q[2], EllipseAt(E, 10), 0);

  TPoint2DArray L{Pt(5, 0), Pt(-3, 0), Pt(1, -0.01), Pt(0, 0)};
  ASSERT_TRUE(SortPointsAlongLine(L, Pt(0, 0), 0));
  EXPECT_EQ(L[0].X, -3);
  EXPECT_EQ(L[1].X, 0);
  EXPECT_EQ(L[2].X, 1);  // 0.6 degrees below the direction still counts ahead
  EXPECT_EQ(L[3].X, 5);

  TPoint2DArray D{Pt(3, 0), Pt(0, 1), Pt(0, -2)};
  ASSERT_TRUE(SortPointsByDistance(D, Pt(0, 0)));
  EXPECT_EQ(D[0].Y, 1);
  EXPECT_EQ(D[2].X, 3);
  TPoint2DArray None;
  EXPECT_FALSE(SortPointsByDistance(None, Pt(0, 0)));
}

TEST(Geo2DEdit, BreakPolylineOfOnePointLeavesItAlone) {
  TPoint2DArrays Out;
  BreakPolyline({Pt(3, 4)}, Pt(0, 0), Pt(1, 1), Out, true);
  // One point has no piece to break, so it comes back whole, whereas an empty list gives no parts.
  ASSERT_EQ(Out.size(), 1u);
  ASSERT_EQ(Out[0].size(), 1u);
  EXPECT_PT_NEAR(Out[0][0], Pt(3, 4), 0);
}
