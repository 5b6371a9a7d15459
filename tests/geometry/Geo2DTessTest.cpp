// Bounds, key points, ellipse parameters and tessellation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VxGeo2D.h"

namespace {

constexpr double kPi = std::numbers::pi;

TPoint2D Pt(double X, double Y) { return TPoint2D{X, Y}; }

// Angles are in degrees from the positive X axis towards positive Y. The arc and circle tests use
// this as their own reference for expected points.
TPoint2D Polar(const TPoint2D& C, double R, double Deg) {
  return Pt(C.X + R * std::cos(Deg * kPi / 180), C.Y + R * std::sin(Deg * kPi / 180));
}

// T is the ellipse parameter in degrees, not the direction of the point. The signed radii scale it
// before the rotation, so with RadiusY -4 and no rotation T = 90 gives (0, -4) and a negative
// radius mirrors the curve.
TPoint2D EllipseAt(const TEllipse2D& E, double T) {
  const double R = E.Rotation * kPi / 180, A = T * kPi / 180;
  const double X = E.RadiusX * std::cos(A), Y = E.RadiusY * std::sin(A);
  return Pt(E.Center.X + X * std::cos(R) - Y * std::sin(R),
            E.Center.Y + X * std::sin(R) + Y * std::cos(R));
}

double Dist(const TPoint2D& A, const TPoint2D& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

// std::atan2 gives negative angles below the X axis, so a full turn is added there: -90 becomes
// 270, which compares directly with angles counted from 0 to 360.
double DirDeg(const TPoint2D& C, const TPoint2D& P) {
  double A = std::atan2(P.Y - C.Y, P.X - C.X) * 180 / kPi;
  return A < 0 ? A + 360 : A;
}

// The do/while makes the two checks one statement, so the macro can be the whole body of an
// unbraced loop. P and Q are each evaluated twice, so an argument that is a call runs twice.
#define EXPECT_PT_NEAR(P, Q, Tol)   \
  do {                              \
    EXPECT_NEAR((P).X, (Q).X, Tol); \
    EXPECT_NEAR((P).Y, (Q).Y, Tol); \
  } while (0)

}  // namespace

// ---------------------------------------------------------------------------
// Chord count

TEST(Geo2DTess, ArcSegmentCountTable) {
  struct Case {
    int32_t Size;
    double Scale, Radius, Sweep;
    int32_t Want;
  };
  // The count follows the sweep: 28.8 for a full turn is cut to 28, and a quarter of it, 7.2, to
  // 7. The minimum shrinks in the same way, from 8 at 360 to 1 at 45, but the ceiling does not: an
  // endless radius still gives 400 for a sweep of 90.
  const Case Cases[] = {
      {800, 1, 10, 360, 28},      // sqrt(8000) * 0.3222 = 28.8
      {800, 1, 11, 360, 32},      // 30 raised to a multiple of 4
      {800, 1, 10, 90, 7},        // a partial arc is not raised
      {800, 1, 10, 0, 28},        // a null sweep is a full turn
      {800, 1, 1e-9, 360, 8},     // the minimum
      {800, 1, 1e-9, 45, 1},      // the minimum is at least 1
      {800, 1, 1e12, 360, 400},   // the ceiling
      {1500, 1, 1e12, 360, 600},  // a larger size raises the ceiling
      {800, -1, 10, 360, 28},     // the scale's sign does not matter
      {800, 0, 10, 360, 28},      // a null scale counts as 1
      {800, 0.1, 10, 360, 92},    // sqrt(80000) * 0.3222 = 91.1, raised to 92
      {-800, 1, 10, 360, 8},      // nonsense size: the minimum
      // What overflowing geometry hands on (a ring of diameter 1e300):
      {800, 1, 10, NAN, 28},        // no sweep: a full turn, as a null one
      {800, 1, 10, INFINITY, 28},   // an endless one too
      {800, 1, NAN, 360, 8},        // no radius: the minimum
      {800, 1, INFINITY, 90, 400},  // an endless radius: the ceiling
      {800, NAN, 10, 360, 28},      // no scale counts as 1
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message()
                 << C.Size << " " << C.Scale << " " << C.Radius << " " << C.Sweep);
    EXPECT_EQ(GetArcSegmentCount(C.Size, C.Scale, C.Radius, C.Sweep), C.Want);
  }
}

// ---------------------------------------------------------------------------
// Arcs and circles

TEST(Geo2DTess, ArcToPointsDefaultCountRoundsHalfTheSweepToEven) {
  struct Case {
    double S, E;
    size_t Points;
  };
  // A count of 0 asks for the default, one step for every two degrees. A sweep of 3 gives 1.5,
  // rounded to 2 steps and 3 points; 5 gives 2.5, also 2 steps; 7 gives 3.5, so 4 steps and 5
  // points. A sweep of 1 gives 0.5, which rounds to 0, yet one step remains and two points come
  // out.
  for (const Case& C : {Case{0, 90, 46}, Case{10, 13, 3}, Case{10, 11, 2}, Case{20, 25, 3},
                        Case{20, 27, 5}, Case{350, 10, 11}}) {
    TPoint2DArray P;
    ArcToPoints(TArc2D{Pt(0, 0), 1, C.S, C.E, false, akCurve}, 0, P);
    EXPECT_EQ(P.size(), C.Points) << C.S << ".." << C.E;
  }
}

TEST(Geo2DTess, ArcToPointsPlacesEqualStepsInTraversalOrder) {
  const TPoint2D C{2, -1};
  for (bool CW : {false, true}) {
    const TArc2D A{C, 3, 350, 10, CW, akCurve};
    // The array starts with a foreign point, so the size check below also proves that the call
    // replaces the contents instead of appending.
    TPoint2DArray P{Pt(7, 7)};
    ArcToPoints(A, 8, P);
    ASSERT_EQ(P.size(), 9u);
    for (size_t K = 0; K < P.size(); ++K) {
      // The arc runs through 0, from 350 to 10. Counterclockwise the angle climbs to 370 and
      // clockwise it starts at the end angle and falls to -10; Polar takes both without reducing
      // them.
      const double Ang = CW ? 10 - 20.0 * K / 8 : 350 + 20.0 * K / 8;
      EXPECT_PT_NEAR(P[K], Polar(C, 3, Ang), 1e-12);
    }
  }
  TPoint2DArray P{Pt(7, 7)};
  // A zero radius yields no points, and neither do equal angles: here they mean an empty arc,
  // although GetArcSegmentCount takes a null sweep as a full turn.
  ArcToPoints(TArc2D{C, 0, 0, 90, false, akCurve}, 8, P);
  EXPECT_TRUE(P.empty());
  ArcToPoints(TArc2D{C, 1, 30, 30, false, akCurve}, 8, P);
  EXPECT_TRUE(P.empty());
}

TEST(Geo2DTess, WideArcIsAClosedOutline) {
  const TArc2D A{Pt(0, 0), 5, 0, 90, false, akCurve};
  TPoint2DArray P;
  ArcToPoints(A, 4, P, 2);
  // Width 2 around radius 5 gives radii 6 and 4. Four steps make five points on each arc, and a
  // repeat of the first point closes the outline: 5 + 5 + 1 = 11.
  ASSERT_EQ(P.size(), 11u);
  EXPECT_PT_NEAR(P[0], Pt(6, 0), 1e-12);
  EXPECT_PT_NEAR(P[4], Pt(0, 6), 1e-12);
  EXPECT_PT_NEAR(P[5], Pt(0, 4), 1e-12);  // the inner arc runs back
  EXPECT_PT_NEAR(P[9], Pt(4, 0), 1e-12);
  // A tolerance of 0 demands that the closing point equals the first exactly.
  EXPECT_PT_NEAR(P[10], P[0], 0);
  // An inner radius that vanishes contributes nothing.
  ArcToPoints(A, 4, P, 10);
  // Half of width 10 uses up the whole radius of 5, which leaves the five outer points and the
  // closing one.
  EXPECT_EQ(P.size(), 6u);
  // A negative width draws the plain arc.
  ArcToPoints(A, 4, P, -1);
  EXPECT_EQ(P.size(), 5u);
}

TEST(Geo2DTess, CircleToPoints) {
  TPoint2DArray P;
  CircleToPoints(TCircle2D{Pt(1, 1), 2}, 0, P);
  // By default a circle has 180 steps of two degrees, so index 45 is the point at 90 and the last
  // point falls on the first.
  ASSERT_EQ(P.size(), 181u);
  EXPECT_PT_NEAR(P.back(), P.front(), 1e-12);
  EXPECT_PT_NEAR(P[45], Polar(Pt(1, 1), 2, 90), 1e-12);
  // A negative radius gives no points here, whereas GetCircleBounds below works with its
  // magnitude.
  CircleToPoints(TCircle2D{Pt(1, 1), -2}, 0, P);
  EXPECT_TRUE(P.empty());
  CircleToPoints(TCircle2D{Pt(0, 0), 2}, 4, P, 1);
  EXPECT_EQ(P.size(), 11u);
}

TEST(Geo2DTess, SegmentToPoints) {
  TPoint2DArray P;
  SegmentToPoints(TSegment2D{Pt(0, 0), Pt(10, 0)}, P);
  ASSERT_EQ(P.size(), 2u);
  SegmentToPoints(TSegment2D{Pt(0, 0), Pt(10, 0)}, P, 2);
  // The width is split evenly, one unit to each side. The outline starts to the left of the
  // direction of travel, crosses to the right, follows that side to the end, returns on the left
  // and repeats its first point.
  ASSERT_EQ(P.size(), 5u);
  EXPECT_PT_NEAR(P[0], Pt(0, 1), 1e-12);
  EXPECT_PT_NEAR(P[1], Pt(0, -1), 1e-12);
  EXPECT_PT_NEAR(P[2], Pt(10, -1), 1e-12);
  EXPECT_PT_NEAR(P[3], Pt(10, 1), 1e-12);
  EXPECT_PT_NEAR(P[4], P[0], 0);
}

// ---------------------------------------------------------------------------
// Ellipses

TEST(Geo2DTess, EllipseAngleToParam) {
  // The tangent of the parameter is the tangent of the angle times RX / RY, here 2, hence 63.43. A
  // negative RY reflects that to 360 - 63.43, a negative RX to 180 - 63.43, and both together give
  // 180 + 63.43.
  EXPECT_NEAR(EllipseAngleToParam(10, 5, 45), 63.434948822922, 1e-9);
  EXPECT_NEAR(EllipseAngleToParam(10, -5, 45), 296.565051177078, 1e-9);
  EXPECT_NEAR(EllipseAngleToParam(-10, 5, 45), 116.565051177078, 1e-9);
  EXPECT_NEAR(EllipseAngleToParam(-10, -5, 45), 243.434948822922, 1e-9);
  // Exact equality is asked for here: an angle of 90, and any angle when the radii are equal, must
  // come back without rounding error.
  EXPECT_EQ(EllipseAngleToParam(10, 5, 90), 90);
  EXPECT_EQ(EllipseAngleToParam(7, 7, 33), 33);
  // The point at the parameter lies in the asked direction, whatever the signs.
  for (double RX : {6.0, -6.0, 2.0})
    for (double RY : {3.0, -3.0, 9.0})
      for (double A = 5; A < 360; A += 17) {
        // With no rotation and the centre at the origin, the direction of the point is the angle
        // that was asked for, so EllipseAt and DirDeg can undo the conversion independently.
        const TEllipse2D E{Pt(0, 0), RX, RY, 0, 360, 0, false, akCurve};
        const double T = EllipseAngleToParam(RX, RY, A);
        EXPECT_GE(T, 0);
        EXPECT_LE(T, 360);
        EXPECT_NEAR(DirDeg(Pt(0, 0), EllipseAt(E, T)), A, 1e-9) << RX << " " << RY << " " << A;
      }
}

TEST(Geo2DTess, EllipsePointFollowsTheParametricForm) {
  const TEllipse2D E{Pt(1, -2), 5, -3, 0, 360, 25, false, akCurve};
  for (double T : {0.0, 40.0, 90.0, 200.0})
    EXPECT_PT_NEAR(GetEllipsePoint(E, true, T), EllipseAt(E, T), 1e-12);
  // As a direction, the angle is measured from the major axis.
  const TPoint2D P = GetEllipsePoint(E, false, 60);
  // The rotation of 25 plus the asked 60 gives 85. The negative RadiusY must not turn the
  // direction round, so the conversion to a parameter has to allow for its sign.
  EXPECT_NEAR(DirDeg(E.Center, P), 85, 1e-9);
}

TEST(Geo2DTess, EllipseToPointsAtEqualParameterSteps) {
  for (bool CW : {false, true}) {
    const TEllipse2D E{Pt(3, 4), 6, -2, 300, 60, 30, CW, akCurve};
    TPoint2DArray P;
    EllipseToPoints(E, 6, P);
    ASSERT_EQ(P.size(), 7u);
    for (size_t K = 0; K < P.size(); ++K) {
      // The sweep from 300 to 60 is 120 degrees, so six steps are 20 each. Clockwise the parameter
      // falls from 60 to -60.
      const double T = CW ? 60 - 20.0 * K : 300 + 20.0 * K;
      EXPECT_PT_NEAR(P[K], EllipseAt(E, T), 1e-12);
    }
  }
  TPoint2DArray P;
  EllipseToPoints(TEllipse2D{Pt(0, 0), 4, 2, 0, 360, 0, false, akCurve}, 0, P);
  EXPECT_EQ(P.size(), 181u);
  // Unlike an arc, an ellipse with equal angles still gives its start and end, two points that
  // coincide.
  EllipseToPoints(TEllipse2D{Pt(0, 0), 4, 2, 45, 45, 0, false, akCurve}, 0, P);
  ASSERT_EQ(P.size(), 2u);
  EXPECT_PT_NEAR(P[0], P[1], 1e-12);
  EllipseToPoints(TEllipse2D{Pt(0, 0), 0, 0, 0, 360, 0, false, akCurve}, 8, P);
  EXPECT_TRUE(P.empty());
}

TEST(Geo2DTess, WideEllipseWithAMirroredRadiusStaysAnOutline) {
  // RadiusY negative (a mirrored ellipse): the outline must still be the
  // ellipse grown and shrunk by half the width, not a crossed figure.
  const TEllipse2D E{Pt(0, 0), 10, -4, 0, 360, 0, false, akCurve};
  TPoint2DArray P;
  EllipseToPoints(E, 8, P, 2);
  // Eight steps give nine outer and nine inner points plus the closing one. The radii must grow in
  // magnitude: -4 becomes -5 outside and -3 inside, while simply adding 1 would swap the two.
  ASSERT_EQ(P.size(), 19u);
  EXPECT_PT_NEAR(P[0], Pt(11, 0), 1e-12);
  EXPECT_PT_NEAR(P[2], Pt(0, -5), 1e-12);  // outer, a quarter on (mirrored)
  EXPECT_PT_NEAR(P[9], Pt(9, 0), 1e-12);   // inner, running back
  EXPECT_PT_NEAR(P[11], Pt(0, 3), 1e-12);  // parameter 270 of the mirrored inner ellipse
  EXPECT_PT_NEAR(P[18], P[0], 0);
}

// ---------------------------------------------------------------------------
// Key points and bounds

TEST(Geo2DTess, QuadrantAndKeyPoints) {
  struct Case {
    double S, E;
    std::vector<double> Angles;
  };
  // Quadrant points come in the order of travel, and those at the ends of the arc are left out: 10
  // to 90 has none, and a full turn from 0 gives only 90, 180 and 270.
  for (const Case& C : {Case{45, 200, {90, 180}}, Case{300, 100, {0, 90}}, Case{10, 90, {}},
                        Case{0, 360, {90, 180, 270}}, Case{90, 180, {}}}) {
    TPoint2DArray Q;
    GetArcQuadrantPoints(TArc2D{Pt(1, 1), 2, C.S, C.E, false, akCurve}, Q);
    ASSERT_EQ(Q.size(), C.Angles.size()) << C.S << ".." << C.E;
    for (size_t I = 0; I < Q.size(); ++I)
      EXPECT_PT_NEAR(Q[I], Polar(Pt(1, 1), 2, C.Angles[I]), 1e-12);
  }
  TPoint2DArray K;
  // A clockwise arc is walked from its end angle, so the order is 200, 180, 90, 45: first end,
  // quadrant points, last end.
  GetArcKeyPoints(TArc2D{Pt(0, 0), 2, 45, 200, true, akCurve}, K);
  ASSERT_EQ(K.size(), 4u);
  EXPECT_PT_NEAR(K[0], Polar(Pt(0, 0), 2, 200), 1e-12);
  EXPECT_PT_NEAR(K[1], Pt(-2, 0), 1e-12);
  EXPECT_PT_NEAR(K[2], Pt(0, 2), 1e-12);
  EXPECT_PT_NEAR(K[3], Polar(Pt(0, 0), 2, 45), 1e-12);
  GetArcKeyPoints(TArc2D{Pt(0, 0), 0, 45, 200, true, akCurve}, K);
  EXPECT_TRUE(K.empty());

  TPoint2DArray EQ;
  // The angles count from the turned major axis. The sweep passes 0 and 90, which the rotation of
  // 90 carries to (0, 4) and (-2, 0).
  const TEllipse2D E{Pt(0, 0), 4, 2, 300, 100, 90, false, akCurve};
  GetEllipseQuadrantPoints(E, EQ);
  ASSERT_EQ(EQ.size(), 2u);
  EXPECT_PT_NEAR(EQ[0], Pt(0, 4), 1e-12);
  EXPECT_PT_NEAR(EQ[1], Pt(-2, 0), 1e-12);
}

TEST(Geo2DTess, Bounds) {
  // The bounds are the square of the larger radius around the centre, whatever the rotation: 1 -
  // 10 = -9 and 1 + 10 = 11. They enclose the ellipse but need not touch it.
  const TRect2D EB = GetEllipseBounds(TEllipse2D{Pt(1, 1), 10, -2, 0, 360, 33, false, akCurve});
  EXPECT_EQ(EB.X1, -9);
  EXPECT_EQ(EB.Y2, 11);
  const TRect2D CB = GetCircleBounds(TCircle2D{Pt(0, 0), -2});
  EXPECT_EQ(CB.X1, -2);
  EXPECT_EQ(CB.X2, 2);
  const TRect2D PB = GetPointsBounds({Pt(3, -1), Pt(-2, 4), Pt(1, 1)});
  EXPECT_EQ(PB.X1, -2);
  EXPECT_EQ(PB.Y1, -1);
  EXPECT_EQ(PB.X2, 3);
  EXPECT_EQ(PB.Y2, 4);
  const TRect2D Empty = GetPointsBounds(TPoint2DArray{});
  EXPECT_EQ(Empty.X1 + Empty.Y1 + Empty.X2 + Empty.Y2, 0);
  const TRect2D R = MakeBoundsRect(Pt(5, -1), Pt(2, 3));
  EXPECT_EQ(R.X1, 2);
  EXPECT_EQ(R.Y1, -1);

  TSegarc2D Arc;
  Arc.IsArc = true;
  Arc.Arc = TArc2D{Pt(0, 0), 2, 45, 135, false, akCurve};
  // The ends of the arc reach only about 1.41 in Y, so bounds taken from this chord alone would
  // miss the top of the arc.
  Arc.Segment = TSegment2D{Polar(Pt(0, 0), 2, 45), Polar(Pt(0, 0), 2, 135)};
  TSegarc2D Line;
  Line.Arc.Radius = -1;
  Line.Segment = TSegment2D{Pt(-3, -1), Pt(-1, 0)};
  const TRect2D SB = GetSegarcsBounds({Arc, Line});
  EXPECT_NEAR(SB.Y2, 2, 1e-12);  // the quadrant point at 90 counts
  EXPECT_EQ(SB.X1, -3);
  EXPECT_EQ(SB.Y1, -1);
}

TEST(Geo2DTess, ExtremeAndNearestPointsOfArrays) {
  EXPECT_EQ(GetMaxXPoint(Pt(1, 5), Pt(1, 6)).Y, 6);  // a tie gives the second
  EXPECT_EQ(GetMinYPoint(Pt(0, 2), Pt(1, 3)).X, 0);
  // Here a tie gives the first point, the opposite of GetMaxXPoint above.
  EXPECT_EQ(GetLeftmostPoint({Pt(2, 0), Pt(-1, 5), Pt(-1, 7)}).Y, 5);
  EXPECT_EQ(GetLeftmostPoint({}).X, 0);
  // The odd start value shows that the index is really written. Two points lie at distance 1 and
  // the first wins; an empty array gives -1.
  int32_t Index = 9;
  TPoint2D P;
  GetNearestPointOfPointsEx({Pt(0, 1), Pt(1, 0), Pt(5, 5)}, Pt(0, 0), Index, P);
  EXPECT_EQ(Index, 0);
  GetNearestPointOfPointsEx({}, Pt(0, 0), Index, P);
  EXPECT_EQ(Index, -1);
}

// ---------------------------------------------------------------------------
// Paths

TEST(Geo2DTess, SegarcsToPointsListsEachJointOnce) {
  TSegarc2D L1;
  L1.Arc.Radius = -1;
  L1.Segment = TSegment2D{Pt(-2, -2), Pt(2, 0)};
  TSegarc2D A;
  A.IsArc = true;
  A.Arc = TArc2D{Pt(0, 0), 2, 0, 180, false, akCurve};
  A.Segment = TSegment2D{Pt(2, 0), Pt(-2, 0)};
  TSegarc2D L2;
  L2.Arc.Radius = -1;
  L2.Segment = TSegment2D{Pt(-2, 0), Pt(-2, -2)};
  TPoint2DArray P;
  // With true the arc adds only its key points: two points of the first line, the arc's top and
  // end, and the end of the last line make five.
  SegarcsToPoints({L1, A, L2}, true, P);
  ASSERT_EQ(P.size(), 5u);
  EXPECT_PT_NEAR(P[1], Pt(2, 0), 0);
  EXPECT_PT_NEAR(P[2], Pt(0, 2), 1e-12);
  EXPECT_PT_NEAR(P[4], Pt(-2, -2), 0);
  SegarcsToPoints({L1, A, L2}, false, P);
  // With false the half turn is cut into 90 steps. Its first point is the joint already listed, so
  // it adds 90 points to the first two, and the last line adds one.
  EXPECT_EQ(P.size(), 2u + 90 + 1);
  for (size_t I = 1; I + 1 < P.size(); ++I) EXPECT_GT(Dist(P[I], P[I + 1]), 1e-6);
}

TEST(Geo2DTess, SegarcsToPointsKeepsTheJointOfAnEmptyArcPiece) {
  TSegarc2D L1;
  L1.Arc.Radius = -1;
  L1.Segment = TSegment2D{Pt(0, 0), Pt(2, 0)};
  TSegarc2D Empty;  // an arc piece whose angles coincide
  Empty.IsArc = true;
  Empty.Arc = TArc2D{Pt(0, 0), 2, 0, 0, false, akCurve};
  Empty.Segment = TSegment2D{Pt(2, 0), Pt(2, 0)};
  TSegarc2D L2;
  L2.Arc.Radius = -1;
  L2.Segment = TSegment2D{Pt(2, 0), Pt(2, 5)};
  TPoint2DArray P;
  // An arc with equal angles has no points of its own, but the joint at (2, 0) must survive, or
  // the path would run straight from (0, 0) to (2, 5).
  SegarcsToPoints({L1, Empty, L2}, false, P);
  ASSERT_EQ(P.size(), 3u);
  EXPECT_PT_NEAR(P[1], Pt(2, 0), 1e-12);
  EXPECT_PT_NEAR(P[2], Pt(2, 5), 0);
}
