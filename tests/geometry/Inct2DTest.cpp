/*
 * Checks the crossing points and the yes/no crossing tests of lines, rays, segments, circles,
 * arcs, ellipses, polylines, paths and rectangles. Fixed cases pass a result array to a call and
 * mostly compare it through ExpectPts, so the order of the points is part of what is tested; where
 * the order is left open, sizes and magnitudes are compared instead. The same array serves many
 * calls in a row, which relies on each call replacing the old contents. The random tests at the
 * end use fixed seeds and check general rules: points lie on both primitives, the yes/no tests
 * agree with the points found, and a rectangle behaves as its four sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "VxGeo2D.h"

namespace {

// The direction of travel is not set here and stays at the default of TArc2D. Angles are in
// degrees.
TArc2D Arc(double CX, double CY, double R, double S, double E, TVxArcKind K = akCurve) {
  TArc2D A;
  A.Center = {CX, CY};
  A.Radius = R;
  A.StartAngle = S;
  A.EndAngle = E;
  A.Kind = K;
  return A;
}

// These ellipses are centred on the origin and are not clockwise. S and E are measured from the
// major axis, which Rot turns.
TEllipse2D Ell(double R1, double R2, double S, double E, double Rot, TVxArcKind K = akCurve) {
  return MakeEllipse2D({0, 0}, R1, R2, S, E, Rot, false, K);
}

// Points are compared by position, so the same points in another order fail. The ASSERT on the
// size guards the indexing below, but it leaves only this helper: the calling test goes on after a
// mismatch.
void ExpectPts(const TPoint2DArray& Got, const TPoint2DArray& Want, double Tol = 1e-7) {
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t I = 0; I < Got.size(); ++I) {
    EXPECT_NEAR(Got[I].X, Want[I].X, Tol) << "point " << I;
    EXPECT_NEAR(Got[I].Y, Want[I].Y, Tol) << "point " << I;
  }
}

}  // namespace

// Lines whose products of coordinates leave the range of doubles still
// cross at a number, or not at all: never at a NaN point.
TEST(Inct2D, LinesAtTheEdgesOfTheNumberRange) {
  struct Case {
    TLine2D A, B;
    TPoint2DArray Want;
  };
  // Products of such coordinates are near 1e598, far beyond the largest double of about 1.8e308,
  // although the coordinates and the crossings themselves fit.
  const double H = 1e299;
  // In the last case the first line climbs 1 and the second 0.5 for each 1e308 in X. The gap of 1
  // closes at X = 2e308, which no double can hold, so no point is expected.
  const Case Cases[] = {
      // The crossing of (0,0)-(2,2) and (0,2)-(2,0), scaled up.
      {{{0, 0}, {2 * H, 2 * H}}, {{0, 2 * H}, {2 * H, 0}}, {{H, H}}},
      // The same far out.
      {{{1e300, 1e300}, {1e300 + 2 * H, 1e300 + 2 * H}},
       {{1e300, 1e300 + 2 * H}, {1e300 + 2 * H, 1e300}},
       {{1e300 + H, 1e300 + H}}},
      // Parallel huge lines.
      {{{0, 0}, {H, H}}, {{0, H}, {H, 2 * H}}, {}},
      // A crossing beyond the largest double.
      {{{0, 0}, {1e308, 1}}, {{0, 1}, {1e308, 1.5}}, {}},
  };
  for (const Case& C : Cases) {
    TPoint2DArray P;
    IntersectLineLine(C.A, C.B, P);
    ASSERT_EQ(P.size(), C.Want.size());
    for (size_t I = 0; I < P.size(); ++I) {
      // The ratio gives a relative tolerance, since at 1e299 neighbouring doubles are far more
      // than 1e-12 apart. It needs expected coordinates other than zero.
      EXPECT_NEAR(P[I].X / C.Want[I].X, 1.0, 1e-12);
      EXPECT_NEAR(P[I].Y / C.Want[I].Y, 1.0, 1e-12);
    }
  }
}

TEST(Inct2D, StraightPrimitives) {
  TPoint2DArray P;
  // Lines have no ends: the crossing at X = 2 lies beyond both points that define the first line.
  // Parallel lines and lines that coincide give no point.
  IntersectLineLine({{0, 0}, {1, 0}}, {{2, -1}, {2, 1}}, P);
  ExpectPts(P, {{2, 0}});
  IntersectLineLine({{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, P);
  EXPECT_TRUE(P.empty());
  IntersectLineLine({{0, 0}, {1, 0}}, {{3, 0}, {5, 0}}, P);
  EXPECT_TRUE(P.empty());
  IntersectLineLineByPoints({0, 0}, {1, 1}, {0, 2}, {1, 1}, P);
  ExpectPts(P, {{1, 1}});

  struct Case {
    TSegment2D A, B;
    TPoint2DArray Want;
  };
  // Touching at an end counts as a crossing, but two collinear segments that overlap give nothing,
  // because they share a stretch and not a single point.
  const Case Cases[] = {
      {{{0, 0}, {10, 0}}, {{5, -5}, {5, 5}}, {{5, 0}}},
      {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 0}}},
      {{{0, 0}, {10, 0}}, {{11, -1}, {11, 1}}, {}},
      {{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, {}},
  };
  for (const Case& C : Cases) {
    IntersectSegmentSegment(C.A, C.B, P);
    ExpectPts(P, C.Want);
  }
  // The line meets the segment's own line at (3, 0), but the segment stops at Y = -0.5. Only the
  // first argument is endless.
  IntersectLineSegment({{0, 0}, {1, 0}}, {{3, -1}, {3, -0.5}}, P);
  EXPECT_TRUE(P.empty());
  IntersectSlopeLineSlopeLine(LineToSlopeLine({0, 0}, {1, 1}), MakeSlopeLineXY(3, 0, 90), P);
  ExpectPts(P, {{3, 3}});
  // The directions 90 and 270 are opposite, yet as lines they are parallel and have no crossing.
  IntersectSlopeLineSlopeLine(MakeSlopeLineXY(0, 0, 90), MakeSlopeLineXY(3, 0, 270), P);
  EXPECT_TRUE(P.empty());
  // The diagonal passes through two corners, each shared by two sides. Every corner must be
  // reported once, not once per side.
  IntersectLineRect({{0, 0}, {1, 1}}, {0, 0, 10, 10}, P);
  ExpectPts(P, {{0, 0}, {10, 10}});
  TVxInct2D::IntersectSegmentRect({{5, 5}, {15, 5}}, {0, 0, 10, 10}, P);
  ExpectPts(P, {{10, 5}});
}

TEST(Inct2D, Circles) {
  TPoint2DArray P;
  const TCircle2D Unit{{0, 0}, 1};
  // The point further along the direction of the line comes first: (1, 0) for angle 0, the upper
  // point for angle 90. A tangent gives one point, not two equal ones.
  IntersectSlopeLineCircle(MakeSlopeLineXY(0, 0, 0), Unit, P);
  ExpectPts(P, {{1, 0}, {-1, 0}});
  IntersectSlopeLineCircle(MakeSlopeLineXY(0, 1, 0), Unit, P);
  ExpectPts(P, {{0, 1}});
  IntersectSlopeLineCircle(MakeSlopeLineXY(0, 1.1, 0), Unit, P);
  EXPECT_TRUE(P.empty());
  IntersectSlopeLineCircle(MakeSlopeLineXY(0.5, 0, 90), Unit, P);
  ExpectPts(P, {{0.5, std::sqrt(0.75)}, {0.5, -std::sqrt(0.75)}});
  // Tangent at a distance where the discriminant is rounding noise.
  IntersectLineCircle({{-1000, 1000.0}, {1000, 1000.0}}, {{0.3, 0.1}, 999.9}, P);
  // Near a tangency a tiny error in the distance moves the point along the line by about its
  // square root times a large factor, so the tolerance is much wider here.
  ExpectPts(P, {{0.3, 1000}}, 1e-4);

  IntersectCircleCircle(Unit, {{1, 0}, 1}, P);
  ExpectPts(P, {{0.5, -std::sqrt(0.75)}, {0.5, std::sqrt(0.75)}});
  IntersectCircleCircle(Unit, {{2, 0}, 1}, P);
  ExpectPts(P, {{1, 0}});
  // The small circle lies wholly inside, as 0.1 + 0.5 is less than 1. Equal circles share every
  // point and also report none.
  IntersectCircleCircle(Unit, {{0.1, 0}, 0.5}, P);
  EXPECT_TRUE(P.empty());
  IntersectCircleCircle(Unit, Unit, P);
  EXPECT_TRUE(P.empty());

  IntersectSegmentCircle({{0, 0}, {5, 0}}, Unit, P);
  ExpectPts(P, {{1, 0}});
}

TEST(Inct2D, Arcs) {
  TPoint2DArray P;
  // The arc lies on the circle itself, so there is no isolated crossing and the ends of the arc
  // are reported. A full turn on the same circle gives nothing.
  IntersectCircleArc({{0, 0}, 1}, Arc(0, 0, 1, 0, 90), P);
  ExpectPts(P, {{1, 0}, {0, 1}});
  IntersectCircleArc({{0, 0}, 1}, Arc(0, 0, 1, 0, 360), P);
  EXPECT_TRUE(P.empty());
  // Of the second arc's ends, 45 lies on the first arc and 135 does not, so one point is expected.
  IntersectArcArc(Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 45, 135), P);
  ExpectPts(P, {{std::sqrt(0.5), std::sqrt(0.5)}});
  IntersectLineArc({{-2, 0.5}, {2, 0.5}}, Arc(0, 0, 1, 0, 90), P);
  ExpectPts(P, {{std::sqrt(0.75), 0.5}});
  // Sector: the curve point, then the radius segments (start, end).
  IntersectLineArc({{-2, 0.5}, {2, 0.5}}, Arc(0, 0, 1, 0, 90, akSector), P);
  ExpectPts(P, {{std::sqrt(0.75), 0.5}, {0, 0.5}});
  // The chord joins (1, 0) and (0, 1), so at X = 0.2 it is met at Y = 0.8. The curve point comes
  // before it.
  IntersectSegmentArc({{0.2, -1}, {0.2, 2}}, Arc(0, 0, 1, 0, 90, akChord), P);
  ExpectPts(P, {{0.2, std::sqrt(0.96)}, {0.2, 0.8}});
}

TEST(Inct2D, Rays) {
  TPoint2DArray P;
  IntersectRayCircle({{0, 0}, 0}, {{0, 0}, 1}, P);
  ExpectPts(P, {{1, 0}});
  // From outside, the far point is listed before the near one, the same order as for a line. From
  // the centre only the point ahead of the base remains.
  IntersectRayCircle({{-5, 0}, 0}, {{0, 0}, 1}, P);
  ExpectPts(P, {{1, 0}, {-1, 0}});
  IntersectRayLine({{0, 0}, 0}, {{0, -1}, {0, 1}}, P);
  EXPECT_TRUE(P.empty());  // the base is never an intersection
  IntersectRayRay({{0, 0}, 45}, {{2, 0}, 135}, P);
  ExpectPts(P, {{1, 1}});
  // The ray runs parallel to the chord on the X axis and 0.3 above it, so only the curve is met.
  IntersectRayArc({{-2, 0.3}, 0}, Arc(0, 0, 1, 0, 180, akChord), P);
  ExpectPts(P, {{std::sqrt(0.91), 0.3}, {-std::sqrt(0.91), 0.3}});
  IntersectRayArc({{0.2, -2}, 90}, Arc(0, 0, 1, 0, 180, akChord), P);
  ExpectPts(P, {{0.2, std::sqrt(0.96)}, {0.2, 0}});  // the chord crossing once
  IntersectRayRect({{5, 5}, 0}, {0, 0, 10, 10}, P);
  ExpectPts(P, {{10, 5}});
  // Angles of 360, negative ones or several turns name the same ray.
  for (double A : {360.0, -360.0, 720.0}) {
    IntersectRayCircle({{0, 0}, A}, {{0, 0}, 1}, P);
    ExpectPts(P, {{1, 0}});
    IntersectRaySegment({{0, 0}, A}, {{3, -1}, {3, 1}}, P);
    ExpectPts(P, {{3, 0}});
  }
  // A negative angle is taken as it stands: -90 points straight down.
  IntersectRaySegment({{0, 0}, -90}, {{-1, -3}, {1, -3}}, P);
  ExpectPts(P, {{0, -3}});
}

TEST(Inct2D, LineEllipse) {
  TPoint2DArray P;
  const TEllipse2D E = Ell(2, 1, 0, 360, 0);
  // For an ellipse the order differs from that of a circle: the point at -2 comes first.
  IntersectLineEllipse({{0, 0}, {1, 0}}, E, P);
  ExpectPts(P, {{-2, 0}, {2, 0}});
  IntersectLineEllipse({{0, 1}, {1, 1}}, E, P);
  ExpectPts(P, {{0, 1}});
  IntersectLineEllipse({{0, 1.5}, {1, 1.5}}, E, P);
  EXPECT_TRUE(P.empty());
  // Of the two crossings, parameter 0 lies on the edge of the sweep and is kept, while 180 is
  // outside and dropped.
  IntersectLineEllipse({{0, 0}, {1, 0}}, Ell(2, 1, 0, 90, 0), P);
  ExpectPts(P, {{2, 0}});
  IntersectSegmentEllipse({{0, 0}, {5, 0}}, E, P);
  ExpectPts(P, {{2, 0}});
  IntersectRayEllipse({{0, 0}, 0}, E, P);
  ExpectPts(P, {{2, 0}});

  // Lines parallel to an axis of a turned ellipse.
  const double R3 = std::sqrt(3.0);
  // At Y = 0.5 the ellipse equation leaves X * X / 4 = 0.75, so X is plus or minus the root of 3.
  // A half turn maps the ellipse onto itself but may swap the points, so only magnitudes and their
  // sum are checked.
  IntersectLineEllipse({{0, 0.5}, {1, 0.5}}, Ell(2, 1, 0, 360, 180), P);
  ASSERT_EQ(P.size(), 2u);
  for (const TPoint2D& Q : P) {
    EXPECT_NEAR(std::fabs(Q.X), R3, 1e-9);
    EXPECT_NEAR(Q.Y, 0.5, 1e-12);
  }
  EXPECT_NEAR(P[0].X + P[1].X, 0, 1e-9);
  IntersectLineEllipse({{0.5, 0}, {0.5, 1}}, Ell(2, 1, 0, 360, 90), P);
  ASSERT_EQ(P.size(), 2u);
  for (const TPoint2D& Q : P) {
    EXPECT_NEAR(Q.X, 0.5, 1e-12);
    EXPECT_NEAR(std::fabs(Q.Y), R3, 1e-9);
  }
  // All three lines pass the centre at less than 1, the smaller radius, so each must cut the
  // ellipse twice at any rotation.
  for (double Rot : {0.0, 90.0, 180.0, 270.0, 30.0, 210.0}) {
    const TEllipse2D T = Ell(2, 1, 0, 360, Rot);
    for (const TLine2D& L :
         {TLine2D{{0, 0.5}, {1, 0.5}}, TLine2D{{0.5, 0}, {0.5, 1}}, TLine2D{{-1, 0}, {0, 1}}}) {
      IntersectLineEllipse(L, T, P);
      EXPECT_EQ(P.size(), 2u) << Rot;
      for (const TPoint2D& Q : P) {
        EXPECT_TRUE(IsPointOnLine(Q, L, 1e-9)) << Rot;
        EXPECT_TRUE(IsPointOnEllipse(Q, T, 1e-8)) << Rot;
      }
    }
  }
}

TEST(Inct2D, CircleAndEllipseQuartics) {
  TPoint2DArray P;
  const TEllipse2D E = Ell(2, 1, 0, 360, 0);
  // Subtracting the two equations leaves 0.75 * X * X = 1.25, so X is about 1.291 and Y about
  // 0.764, with one point in each quadrant.
  IntersectCircleEllipse({{0, 0}, 1.5}, E, P);
  ASSERT_EQ(P.size(), 4u);
  int Quadrants = 0;
  for (const TPoint2D& Q : P) {
    EXPECT_NEAR(std::fabs(Q.X), 1.2909944, 1e-6);
    EXPECT_NEAR(std::fabs(Q.Y), 0.7637626, 1e-6);
    // Each quadrant sets a bit of its own. With exactly four points, 0xF proves that none was
    // repeated or missed.
    Quadrants |= 1 << ((Q.X > 0 ? 0 : 1) + (Q.Y > 0 ? 0 : 2));
  }
  EXPECT_EQ(Quadrants, 0xF);
  // Tangent at both ends of the major axis: both points are kept.
  IntersectCircleEllipse({{0, 0}, 2}, E, P);
  // The number of points is left open, as a double root may come out twice. Y has a wider
  // tolerance than X because the curves run almost together in Y at a tangency.
  bool Right = false, Left = false;
  for (const TPoint2D& Q : P) {
    Right |= std::fabs(Q.X - 2) < 1e-6 && std::fabs(Q.Y) < 1e-3;
    Left |= std::fabs(Q.X + 2) < 1e-6 && std::fabs(Q.Y) < 1e-3;
  }
  EXPECT_TRUE(Right);
  EXPECT_TRUE(Left);
  // Touching from outside at the far end of the major axis (parameter 180,
  // a cosine root at -1 that rounding may push just below -1).
  for (double Rot = 0; Rot < 360; Rot += 10) {
    const double R = Rot * M_PI / 180;
    const TEllipse2D T = MakeEllipse2D({-7, 1}, 2, 1, 0, 360, Rot, false, akCurve);
    // The circle's centre is 3 from the ellipse's centre, the major radius 2 plus its own radius
    // 1, so they touch 2 away from the ellipse's centre on that side.
    IntersectCircleEllipse({{-7 - 3 * std::cos(R), 1 - 3 * std::sin(R)}, 1}, T, P);
    bool Touch = false;
    for (const TPoint2D& Q : P)
      Touch |= std::hypot(Q.X - (-7 - 2 * std::cos(R)), Q.Y - (1 - 2 * std::sin(R))) < 1e-4;
    EXPECT_TRUE(Touch) << Rot;
  }
  // A chord ellipse whose curve the circle misses: the chord crossings.
  IntersectCircleEllipse({{0, 0}, 0.5}, Ell(2, 1, 0, 180, 0, akChord), P);
  ExpectPts(P, {{0.5, 0}, {-0.5, 0}});
  // The centre is 0.2 below the chord, so the circle cuts it at the root of 0.09 - 0.04 = 0.05 on
  // either side of X = 0.5.
  IntersectCircleEllipse({{0.5, -0.2}, 0.3}, Ell(2, 1, 0, 180, 0, akChord), P);
  ExpectPts(P, {{0.5 + std::sqrt(0.05), 0}, {0.5 - std::sqrt(0.05), 0}});
  IntersectEllipseEllipse(Ell(2, 1, 0, 180, 0, akChord),
                          MakeEllipse2D({0, 0}, 0.5, 0.2, 0, 360, 30, false, akCurve), P);
  EXPECT_EQ(P.size(), 2u);

  // The two ellipses mirror each other across the diagonals, so they meet where X and Y are equal
  // in size: 5 * X * X / 4 = 1 gives 2 / sqrt(5).
  IntersectEllipseEllipse(E, Ell(2, 1, 0, 360, 90), P);
  ASSERT_EQ(P.size(), 4u);
  for (const TPoint2D& Q : P) {
    EXPECT_NEAR(std::fabs(Q.X), 2 / std::sqrt(5.0), 1e-6);
    EXPECT_NEAR(std::fabs(Q.Y), 2 / std::sqrt(5.0), 1e-6);
  }
  // This is the circle of radius 1.5 from above cut down to its first quarter, which keeps one of
  // the four points.
  IntersectArcEllipse(Arc(0, 0, 1.5, 0, 90), E, P);
  ASSERT_EQ(P.size(), 1u);
  EXPECT_GT(P[0].X, 0);
  EXPECT_GT(P[0].Y, 0);
}

TEST(Inct2D, PolylinesAndPaths) {
  TPoint2DArray P;
  IntersectLinePolyline({{0, 0}, {1, 0}}, {{0, 1}, {1, -1}, {2, 1}}, P);
  ExpectPts(P, {{0.5, 0}, {1.5, 0}});
  // The line passes through a vertex that belongs to two edges and must be reported once. A
  // polyline of a single point has no edge at all.
  IntersectLinePolyline({{0, 0}, {1, 0}}, {{0, 1}, {1, 0}, {2, 1}}, P);
  ExpectPts(P, {{1, 0}});
  IntersectLinePolyline({{0, 0}, {1, 0}}, {{0, 1}}, P);
  EXPECT_TRUE(P.empty());
  IntersectPolylinePolyline({{0, 0}, {1, 1}, {2, 0}}, {{0, 2}, {1, 1}, {2, 2}}, P);
  ExpectPts(P, {{1, 1}});
  // The base of the ray is a vertex of the polyline and does not count; only the crossing ahead at
  // (3, 1) does.
  IntersectRayPolyline({{1, 1}, 0}, {{0, 0}, {1, 1}, {3, 0}, {3, 3}}, P);
  ExpectPts(P, {{3, 1}});
  IntersectLineSegarcs({{0, 0}, {1, 0}}, {}, P);
  EXPECT_TRUE(P.empty());

  // Two paths that touch only at a joint report it once per meeting pair.
  const TSegarc2DArray A = {MakeSegarcFromPoints({0, 0}, {1, 1}),
                            MakeSegarcFromPoints({1, 1}, {2, 0})};
  const TSegarc2DArray B = {MakeSegarcFromPoints({0, 3}, {1, 1}),
                            MakeSegarcFromPoints({1, 1}, {3, 2})};
  // Both pieces of A meet both pieces of B at (1, 1), so the same point is listed 2 * 2 = 4 times.
  // Polylines, in contrast, report such a joint once.
  IntersectSegarcsSegarcs(A, B, P);
  EXPECT_EQ(P.size(), 4u);
  IntersectSegmentSegarcs({{0.5, -1}, {0.5, 3}}, A, P);
  ExpectPts(P, {{0.5, 0.5}});
  const TSegarc2DArray Round = {ArcToSegarc(Arc(0, 0, 1, 0, 180)),
                                MakeSegarcFromPoints({-1, 0}, {1, 0})};
  IntersectCircleSegarcs({{0, 1}, 1}, Round, P);
  EXPECT_EQ(P.size(), 3u);  // two on the arc, the tangency on the diameter
  // The ray reaches the diameter at (0, 0) first, but the points follow the order of the pieces in
  // the path, and the arc is the first piece.
  IntersectRaySegarcs({{0, -5}, 90}, Round, P);
  ExpectPts(P, {{0, 1}, {0, 0}});
}

// A polyline against a path takes the polyline's own edges, as every other
// polyline operation does: the callers pass open leaders, spline and fitted
// polyline samples, and closed outlines that repeat their first point, so
// an edge from the last point back to the first would invent crossings on
// an open chord and report a closed outline's last edge twice.
TEST(Inct2D, PolylineAgainstPathTakesItsOwnEdges) {
  // This stub crosses Y = 0 at X = 1 and ends at 0.5, well below the apex (1, 2), so among the
  // edges of the triangle only its base can meet it.
  const TSegarc2DArray Stub = {MakeSegarcFromPoints({1, -1}, {1, 0.5})};
  // The upper half circle around (1, 0). The edge at X = 1.5 meets it at Y = sqrt(0.75); the edge
  // at Y = 0.5 would meet it at X = 1.87 and 0.13, but it starts at 1.5, so only the second
  // counts.
  const TSegarc2DArray Cap = {ArcToSegarc(Arc(1, 0, 1, 0, 180))};
  struct TCase {
    const char* Name;
    TPoint2DArray Polyline;
    TSegarc2DArray Path;
    TPoint2DArray Want;
  } Cases[] = {
      {"the open chord (2,0)-(0,0) is no edge", {{0, 0}, {1, 2}, {2, 0}}, Stub, {}},
      {"a closed outline's last edge once", {{0, 0}, {1, 2}, {2, 0}, {0, 0}}, Stub, {{1, 0}}},
      {"two points are one edge", {{0, 0}, {2, 0}}, Stub, {{1, 0}}},
      {"two points that miss the path", {{0, 1}, {2, 1}}, Stub, {}},
      {"one point", {{1, 0}}, Stub, {}},
      {"an empty path", {{0, 0}, {2, 0}}, {}, {}},
      {"arc pieces, in edge order",
       {{1.5, 2}, {1.5, 0.5}, {-0.5, 0.5}},
       Cap,
       {{1.5, std::sqrt(0.75)}, {1 - std::sqrt(0.75), 0.5}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The leftover point must be gone after each call, also when a single point or an empty path
    // leaves nothing to intersect.
    TPoint2DArray P{{9, 9}};
    IntersectPolylineSegarcs(C.Polyline, C.Path, P);
    ExpectPts(P, C.Want);
  }
}

TEST(Inct2D, RectangleCrossings) {
  const TRect2D R{0, 0, 10, 10};
  // Collinear segments that overlap do cross by this test, although IntersectSegmentSegment
  // reports no point for them.
  EXPECT_TRUE(TVxInct2D::IsSegmentCrossSegment({{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}));
  EXPECT_FALSE(TVxInct2D::IsSegmentCrossSegment({{0, 0}, {10, 0}}, {{11, 0}, {15, 0}}));
  EXPECT_TRUE(TVxInct2D::IsSegmentCrossSegment({{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}));
  EXPECT_FALSE(TVxInct2D::IsSegmentCrossSegment({{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}));
  // A segment without length crosses nothing, even where it lies on the start of the other.
  EXPECT_FALSE(TVxInct2D::IsSegmentCrossSegment({{0, 0}, {0, 0}}, {{0, 0}, {10, 1}}));
  // A segment wholly inside the rectangle counts as crossing. For circles, arcs, ellipses,
  // polylines and paths only a meeting with the border counts, as the cases below show.
  EXPECT_TRUE(IsSegmentCrossRect({{2, 2}, {3, 3}}, R));
  // The segment passes just outside the corner (10, 10): X + Y is 20.5 along it and 20 at the
  // corner. Its bounding box overlaps the rectangle, so comparing boxes is not enough.
  EXPECT_FALSE(IsSegmentCrossRect({{9, 11.5}, {11.5, 9}}, R));
  EXPECT_TRUE(IsLineCrossRect({{0, 5}, {1, 5}}, R));
  EXPECT_TRUE(IsLineCrossRect({{0, 10}, {1, 10}}, R));
  EXPECT_FALSE(IsLineCrossRect({{0, 11}, {1, 11}}, R));
  // Sharing a corner is enough to overlap, but a rectangle without size overlaps nothing, even on
  // the corner of another.
  EXPECT_TRUE(IsRectOverlapRect({0, 0, 1, 1}, {1, 1, 2, 2}));
  EXPECT_FALSE(IsRectOverlapRect({0, 0, 0, 0}, {0, 0, 2, 2}));
  EXPECT_FALSE(IsCircleCrossRect(R, {{5, 5}, 2}));
  // The corners are about 7.07 from the centre, so a circle of radius 20 surrounds the rectangle
  // without touching its border.
  EXPECT_FALSE(IsCircleCrossRect(R, {{5, 5}, 20}));
  EXPECT_TRUE(IsCircleCrossRect(R, {{5, -2}, 2}));
  // The full circle would cross this rectangle, but the quarter from 0 to 90 stays above it. The
  // next line sweeps the lower half and does cross.
  EXPECT_FALSE(IsArcCrossRect({-4, -4.5, 4, -2}, Arc(0, 0, 5, 0, 90)));
  EXPECT_TRUE(IsArcCrossRect({-4, -4.5, 4, -2}, Arc(0, 0, 5, 180, 360)));
  EXPECT_TRUE(IsArcCrossRect({-1, 1, 1, 2}, Arc(0, 0, 5, 0, 90, akSector)));  // the end radius
  EXPECT_FALSE(IsPolylineCrossRect(R, {{1, 1}, {2, 5}, {8, 8}}));
  EXPECT_TRUE(IsPolylineCrossRect(R, {{1, 1}, {2, 5}, {18, 8}}));
  EXPECT_FALSE(IsSegarcsCrossRect(R, {}));
  EXPECT_TRUE(IsSegarcsCrossRect(R, {ArcToSegarc(Arc(10, 5, 1, 90, 270))}));
  EXPECT_FALSE(IsSegarcsCrossRect(R, {ArcToSegarc(Arc(5, 5, 1, 90, 270))}));

  // The ellipse itself decides, not the circles of its radii.
  const TEllipse2D Flat = Ell(10, 1, 0, 360, 0);
  // At X = 7 the ellipse is at Y = sqrt(1 - 0.49), about 0.71, which lies within the rectangle,
  // while the circles of radius 10 and 1 both miss it.
  EXPECT_TRUE(IsEllipseCrossRect({6.8, 0.5, 7.4, 0.9}, Flat));
  EXPECT_FALSE(IsEllipseCrossRect({-1, -0.5, 1, 0.5}, Flat));  // wholly inside the ellipse
  EXPECT_FALSE(IsEllipseCrossRect({9.5, 2, 10.5, 3}, Flat));  // the circle of radius 10 would cross
  EXPECT_TRUE(IsEllipseCrossRect({-0.5, 0.5, 0.5, 2}, Ell(10, 1, 0, 360, 0)));
  EXPECT_FALSE(IsEllipseCrossRect({-0.5, 0.5, 0.5, 2}, Ell(10, 1, 180, 360, 0)));  // sweep kept
  EXPECT_TRUE(IsEllipseCrossRect({-0.5, 0.5, 0.5, 2}, Ell(10, 1, 0, 360, 90 + 90)));
  EXPECT_TRUE(
      IsEllipseCrossRect({-2, -0.1, -1, 0.1}, Ell(10, 1, 0, 180, 0, akChord)));  // the chord

  TPoint2DArray P;
  TVxInct2D::IntersectArcRect({-4, -4.5, 4, -2}, Arc(0, 0, 5, 0, 90), P);
  EXPECT_TRUE(P.empty());
  // The points come side by side, starting with the bottom one, hence (5, 0) before (0, 5).
  TVxInct2D::IntersectCircleRect(R, {{0, 0}, 5}, P);
  ExpectPts(P, {{5, 0}, {0, 5}});
}

// Every reported point lies on both primitives.
TEST(Inct2D, PropertyRandomSegmentsAndCircles) {
  std::mt19937 Rng(20240611);
  std::uniform_real_distribution<double> Coord(-10, 10);
  std::uniform_real_distribution<double> Rad(0.5, 8);
  std::uniform_real_distribution<double> Ang(0, 360);
  TPoint2DArray P;
  // Without this count the test would pass even if no call ever found a point, as the loops over P
  // would have nothing to check. Only the first three kinds of pair add to it.
  int Found = 0;
  for (int I = 0; I < 2000; ++I) {
    const TSegment2D S1{{Coord(Rng), Coord(Rng)}, {Coord(Rng), Coord(Rng)}};
    const TSegment2D S2{{Coord(Rng), Coord(Rng)}, {Coord(Rng), Coord(Rng)}};
    const TCircle2D C1{{Coord(Rng), Coord(Rng)}, Rad(Rng)};
    const TCircle2D C2{{Coord(Rng), Coord(Rng)}, Rad(Rng)};
    // The arc lies on C2, so it can be tested against C1 and S1 with the same mix of hits and
    // misses as the full circle.
    const TArc2D A = Arc(C2.Center.X, C2.Center.Y, C2.Radius, Ang(Rng), Ang(Rng));
    IntersectSegmentSegment(S1, S2, P);
    for (const TPoint2D& Q : P) {
      EXPECT_LE(DistPointToSegment(Q, S1), 1e-7);
      EXPECT_LE(DistPointToSegment(Q, S2), 1e-7);
    }
    Found += static_cast<int>(P.size());
    IntersectSegmentCircle(S1, C1, P);
    for (const TPoint2D& Q : P) {
      EXPECT_LE(DistPointToSegment(Q, S1), 1e-6);
      EXPECT_NEAR(DistPointToPoint(Q, C1.Center), C1.Radius, 1e-6);
    }
    Found += static_cast<int>(P.size());
    IntersectCircleCircle(C1, C2, P);
    for (const TPoint2D& Q : P) {
      EXPECT_NEAR(DistPointToPoint(Q, C1.Center), C1.Radius, 1e-6);
      EXPECT_NEAR(DistPointToPoint(Q, C2.Center), C2.Radius, 1e-6);
    }
    Found += static_cast<int>(P.size());
    IntersectSegmentArc(S1, A, P);
    for (const TPoint2D& Q : P) {
      EXPECT_LE(DistPointToSegment(Q, S1), 1e-6);
      EXPECT_LE(DistPointToArc(Q, A), 1e-6);
    }
    IntersectCircleArc(C1, A, P);
    for (const TPoint2D& Q : P) {
      EXPECT_NEAR(DistPointToPoint(Q, C1.Center), C1.Radius, 1e-6);
      EXPECT_LE(DistPointToArc(Q, A), 1e-6);
    }
    // The second radius is drawn on its own, so the first may be the larger or the smaller one.
    const TEllipse2D E =
        MakeEllipse2D(C1.Center, C1.Radius, Rad(Rng), 0, 360, Ang(Rng), false, akCurve);
    IntersectSegmentEllipse(S2, E, P);
    for (const TPoint2D& Q : P) {
      EXPECT_LE(DistPointToSegment(Q, S2), 1e-6);
      EXPECT_LE(DistPointToEllipse(Q, E), 1e-6);
    }
    IntersectCircleEllipse(C2, E, P);
    for (const TPoint2D& Q : P) {
      EXPECT_NEAR(DistPointToPoint(Q, C2.Center), C2.Radius, 1e-6);
      EXPECT_LE(DistPointToEllipse(Q, E), 1e-6);
    }
  }
  EXPECT_GT(Found, 1000);  // the cases really meet
}

// A segment crossing a rectangle's border is seen by both the crossing test
// and the intersection.
TEST(Inct2D, PropertyCrossingsAgreeWithIntersections) {
  std::mt19937 Rng(7);
  // The range reaches 5 beyond the rectangle on every side, so ends fall both inside and outside
  // it.
  std::uniform_real_distribution<double> Coord(-5, 15);
  const TRect2D R{0, 0, 10, 10};
  TPoint2DArray P;
  for (int I = 0; I < 2000; ++I) {
    const TSegment2D S{{Coord(Rng), Coord(Rng)}, {Coord(Rng), Coord(Rng)}};
    TVxInct2D::IntersectSegmentRect(S, R, P);
    // A segment with one end inside and one outside must meet the border. Only with both ends
    // inside can the test be true while no point is found. The circle test below needs no such
    // exception.
    const bool Inside = IsPointInRect(S.P1, R) && IsPointInRect(S.P2, R);
    EXPECT_EQ(IsSegmentCrossRect(S, R), !P.empty() || Inside);
    const TCircle2D C{{Coord(Rng), Coord(Rng)}, 3};
    TVxInct2D::IntersectCircleRect(R, C, P);
    EXPECT_EQ(IsCircleCrossRect(R, C), !P.empty());
  }
}

// A rectangle's crossings with a line are those of its sides, taken one
// after another (bottom, right, top, left) without repeats: lines in every
// direction, through its corners and along its sides, at every size.
TEST(Inct2D, RectangleCrossingsAreTheSidesCrossings) {
  std::mt19937_64 Rng(99);
  std::uniform_real_distribution<double> U(0, 1), Ang(0, 360);
  std::uniform_int_distribution<int> Exp(-6, 9);
  int32_t Crossed = 0;
  for (int32_t I = 0; I < 100000; ++I) {
    const double Scale = std::pow(10.0, Exp(Rng));
    const double X1 = (U(Rng) - 0.5) * Scale, Y1 = (U(Rng) - 0.5) * Scale;
    // The added 1e-9 keeps the sides of small rectangles from having no length when a draw is
    // close to 0.
    const TRect2D R{X1, Y1, X1 + U(Rng) * Scale + 1e-9, Y1 + U(Rng) * Scale + 1e-9};
    const TPoint2D Corners[4] = {{R.X1, R.Y1}, {R.X2, R.Y1}, {R.X2, R.Y2}, {R.X1, R.Y2}};
    // Through a point of the rectangle, of its border or of a corner; in
    // a direction of its own, along an axis or to another corner.
    TPoint2D P{R.X1 + U(Rng) * (R.X2 - R.X1), R.Y1 + U(Rng) * (R.Y2 - R.Y1)};
    // The remainders by 4, 5 and 7 share no factor, so every choice of start point gets combined
    // with every choice of direction.
    if (I % 4 == 1) P = Corners[I % 3];
    if (I % 4 == 2) P.X = R.X1;
    double A = Ang(Rng);
    if (I % 5 == 0) A = 90.0 * (I % 4);
    TPoint2D Q = ShiftPoint(P, A, Scale * (0.01 + U(Rng)));
    if (I % 7 == 0) Q = Corners[(I / 7) % 4];
    // Start and target may be the same corner, and two equal points define no line.
    if (IsEqualPoint(P, Q)) continue;
    const TSegment2D Sides[4] = {{Corners[0], Corners[1]},
                                 {Corners[1], Corners[2]},
                                 {Corners[2], Corners[3]},
                                 {Corners[3], Corners[0]}};
    // Keeps the first of each group of points within 1e-8, the same tolerance as the calls get, so
    // a corner met by two sides stays at its place in the order of the sides.
    const auto Unique = [](const TPoint2DArray& In) {
      TPoint2DArray Out;
      for (const TPoint2D& X : In) {
        bool Seen = false;
        for (const TPoint2D& Y : Out) Seen = Seen || IsEqualPoint(X, Y, 1e-8);
        if (!Seen) Out.push_back(X);
      }
      return Out;
    };
    // The comparison is exact: the rectangle call must give the very same doubles in the same
    // order as the calls for its sides, not merely points close by.
    const auto Same = [](const TPoint2DArray& A, const TPoint2DArray& B) {
      if (A.size() != B.size()) return false;
      for (size_t K = 0; K < A.size(); ++K)
        if (A[K].X != B[K].X || A[K].Y != B[K].Y) return false;
      return true;
    };
    TPoint2DArray Got, Want, One;
    const TLine2D L{P, Q};
    IntersectLineRect(L, R, Got, 1e-8);
    for (const TSegment2D& S : Sides) {
      IntersectLineSegment(L, S, One, 1e-8);
      Want.insert(Want.end(), One.begin(), One.end());
    }
    ASSERT_TRUE(Same(Got, Unique(Want))) << I;
    Crossed += Got.size() == 2 ? 1 : 0;
    // The slope line is built from P and the angle A, not from Q. Where Q was moved to a corner,
    // this is a different line from L.
    const TSlopeLine2D SL = RayToSlopeLine(P, A);
    TVxInct2D::IntersectSlopeLineRect(SL, R, Got, 1e-8);
    // Want is filled by appending, so the points of the first half must go, while Got and One are
    // replaced by each call.
    Want.clear();
    for (const TSegment2D& S : Sides) {
      TVxInct2D::IntersectSlopeLineSegment(SL, S, One, 1e-8);
      Want.insert(Want.end(), One.begin(), One.end());
    }
    ASSERT_TRUE(Same(Got, Unique(Want))) << "slope " << I;
  }
  // More than half of the 100000 rounds must give two points, which shows that the comparisons
  // were not mostly between empty results.
  EXPECT_GT(Crossed, 50000);
}
