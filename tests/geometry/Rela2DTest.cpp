/*
 * These tests check predicates that tell whether a point lies on or inside a figure, from
 * segments, lines and rays to ellipses and closed paths of segments and arcs. Most cases are
 * points placed by hand just within or just beyond a tolerance, so each pair pins down where the
 * answer flips. Small helpers build the arcs and compute points on rotated ellipses. The last test
 * instead draws random points and compares the predicate with an expectation worked out from
 * coordinates and distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "VxGeo2D.h"

namespace {

// Angles are in degrees. IsCW keeps its default, so a test that needs a clockwise arc sets it
// afterwards.
TArc2D Arc(double CX, double CY, double R, double S, double E, TVxArcKind K = akCurve) {
  TArc2D A;
  A.Center = {CX, CY};
  A.Radius = R;
  A.StartAngle = S;
  A.EndAngle = E;
  A.Kind = K;
  return A;
}

// T is the ellipse's parameter in degrees, not the direction seen from the centre: the point is
// scaled by the radii, then rotated, then moved. For centre (1, 1), radii 2 and 1, rotation 30 and
// T = 0 it gives about (2.732, 2).
TPoint2D EllipseAt(const TEllipse2D& E, double T) {
  const double R = E.Rotation * M_PI / 180, A = T * M_PI / 180;
  const double X = E.RadiusX * std::cos(A), Y = E.RadiusY * std::sin(A);
  return {E.Center.X + X * std::cos(R) - Y * std::sin(R),
          E.Center.Y + X * std::sin(R) + Y * std::cos(R)};
}

}  // namespace

TEST(Rela2D, OnSegment) {
  const TSegment2D S{{0, 0}, {10, 0}};
  EXPECT_TRUE(IsPointOnSegment({5, 0.5e-8}, S, 1e-8));
  // The tolerance also limits how far a point may lie past an end: 2e-8 beyond is too far for
  // 1e-8.
  EXPECT_FALSE(IsPointOnSegment({10 + 2e-8, 0}, S, 1e-8));
  EXPECT_FALSE(IsPointOnSegment({5, 0.1}, S, 0.01));
  EXPECT_TRUE(IsPointOnSegment({5, 0.1}, S, 0.2));
  EXPECT_TRUE(IsPointOnSegmentCollinear({5, 0}, S, 1e-8));
  EXPECT_TRUE(IsPointOnPolyline({1, 5}, {{0, 0}, {2, 0}, {2, 10}, {0, 10}}, 1e-8) == false);
  EXPECT_TRUE(IsPointOnPolyline({2, 5}, {{0, 0}, {2, 0}, {2, 10}, {0, 10}}, 1e-8));
  // A single point forms no segment, so even that very point is not on the polyline.
  EXPECT_FALSE(IsPointOnPolyline({0, 0}, {{0, 0}}, 1e-8));
}

TEST(Rela2D, OnLineMeasuresPerpendicularDistance) {
  // The point lies far beyond both defining points, since a line has no ends. Its perpendicular
  // distance is 5e-9 / sqrt(2), about 3.5e-9.
  EXPECT_TRUE(IsPointOnLine({1000, 1000.000000005}, {{0, 0}, {1, 1}}, 1e-8));
  // The same perpendicular distance (0.05) from a flat and a steep line.
  const double D = 0.05;
  const TLine2D Flat{{0, 0}, {100, 1}};
  const TLine2D Steep{{0, 0}, {1, 100}};
  const double LF = std::hypot(100.0, 1.0);
  // Each point is the line's midpoint moved by D along the unit normal. For the steep line that is
  // a vertical gap of about 5, so comparing Y values alone would reject a point only 0.05 away.
  const TPoint2D NearFlat{50 - D * 1 / LF, 0.5 + D * 100 / LF};
  const TPoint2D NearSteep{0.5 + D * 100 / LF, 50 - D * 1 / LF};
  EXPECT_TRUE(IsPointOnLine(NearFlat, Flat, 0.06));
  EXPECT_TRUE(IsPointOnLine(NearSteep, Steep, 0.06));
  EXPECT_FALSE(IsPointOnLine(NearFlat, Flat, 0.04));
  EXPECT_FALSE(IsPointOnLine(NearSteep, Steep, 0.04));
  // A vertical line has no finite slope, so the test must not depend on dividing by the X
  // difference.
  EXPECT_TRUE(IsPointOnLine({2, 50}, {{2, 0}, {2, 1}}, 1e-8));
}

TEST(Rela2D, OnRay) {
  struct Case {
    TPoint2D P;
    double Angle;
    bool On;
  };
  // Angles outside 0 to 360 must wrap: 405 acts as 45, and -90 points down.
  const Case Cases[] = {
      {{5, 0}, 0, true},    {{-5, 0}, 0, false},   {{5, 0}, 360, true}, {{5, 0}, -360, true},
      {{0, -5}, -90, true}, {{0, 5}, -90, false},  {{0, 0}, 123, true},  // the base is on its ray
      {{1, 1}, 405, true},  {{5, 0.05}, 0, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(IsPointOnRay(C.P, {{0, 0}, C.Angle}, 1e-8), C.On) << C.Angle;
  // A steep ray is as pickable as a flat one.
  EXPECT_TRUE(IsPointOnRay({0.04, 50}, {{0, 0}, 90}, 0.05));
  EXPECT_TRUE(IsPointOnRay({50, 0.04}, {{0, 0}, 0}, 0.05));
}

TEST(Rela2D, OnCircleArcEllipse) {
  EXPECT_TRUE(IsPointOnCircle({1, 0}, {{0, 0}, 1}, 1e-8));
  EXPECT_FALSE(IsPointOnCircle({1.1, 0}, {{0, 0}, 1}, 1e-8));
  // The arc ends at 360 while the point (1, 0) has direction 0, so the end must match across the
  // wrap.
  const TArc2D A = Arc(0, 0, 1, 270, 360);
  EXPECT_TRUE(IsPointOnArc({1, 0}, A, 1e-8));
  EXPECT_FALSE(IsPointOnArc({5, 0}, A, 1e-8));
  EXPECT_TRUE(IsPointOnArc({0, -1}, A, 1e-8));
  EXPECT_FALSE(IsPointOnArc({-1, 0}, A, 1e-8));
  // A sector's border includes its radii and a chord figure's includes the chord, here through
  // (0.5, 0.5). A plain curve has neither.
  EXPECT_TRUE(IsPointOnArc({0.5, 0}, Arc(0, 0, 1, 0, 90, akSector), 1e-8));
  EXPECT_FALSE(IsPointOnArc({0.5, 0}, Arc(0, 0, 1, 0, 90, akCurve), 1e-8));
  EXPECT_TRUE(IsPointOnArc({0.5, 0.5}, Arc(0, 0, 1, 0, 90, akChord), 1e-8));

  TEllipse2D E = MakeEllipse2D({1, 1}, 2, 1, 0, 360, 30, false, akCurve);
  for (double T : {0.0, 45.0, 100.0, 200.0, 300.0}) {
    const TPoint2D P = EllipseAt(E, T);
    EXPECT_TRUE(IsPointOnEllipse(P, E, 1e-8)) << T;
    EXPECT_FALSE(IsPointOnEllipse({P.X + 0.01, P.Y + 0.01}, E, 1e-8)) << T;
  }
  // The point at 200 was on the full ellipse in the loop above; now only the angle range excludes
  // it.
  E.StartAngle = 0;
  E.EndAngle = 90;
  EXPECT_TRUE(IsPointOnEllipse(EllipseAt(E, 60), E, 1e-8));
  EXPECT_FALSE(IsPointOnEllipse(EllipseAt(E, 200), E, 1e-8));
}

TEST(Rela2D, InsideTests) {
  EXPECT_TRUE(IsPointInRect({0, 5}, {0, 0, 10, 10}, 1e-8));
  EXPECT_FALSE(IsPointInRect({-1e-7, 5}, {0, 0, 10, 10}, 1e-8));
  EXPECT_TRUE(IsPointInCircle({1, 0}, {{0, 0}, 1}, 1e-8));
  EXPECT_FALSE(IsPointInCircle({1.01, 0}, {{0, 0}, 1}, 1e-8));

  const TPoint2DArray Square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_TRUE(IsPointInPolygon({5, 5}, Square, 1e-8));
  // The point is 0.5e-8 outside the right side: inside with tolerance 1e-8, outside with 0.
  EXPECT_TRUE(IsPointInPolygon({10 + 0.5e-8, 5}, Square, 1e-8));
  EXPECT_FALSE(IsPointInPolygon({10 + 0.5e-8, 5}, Square, 0));
  EXPECT_FALSE(IsPointInPolygon({5, 5}, {{0, 0}, {1, 1}}, 1e-8));
  // The square is passed without repeating its first point, so the closing side is implied.
  EXPECT_TRUE(IsPointInPolygonByCrossing({5, 5}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0));

  struct ECase {
    TPoint2D P;
    double Rotation;
    bool In;
  };
  // Rotation by 90 swaps the axes, so (0, 1.9) falls within the long radius 2 and (1.9, 0) beyond
  // the short radius 1.
  const ECase ECases[] = {{{1.9, 0}, 0, true},
                          {{2.1, 0}, 0, false},
                          {{0, 1.1}, 0, false},
                          {{0, 1.9}, 90, true},
                          {{1.9, 0}, 90, false}};
  for (const ECase& C : ECases)
    EXPECT_EQ(IsPointInEllipse(C.P, MakeEllipse2D({0, 0}, 2, 1, 0, 360, C.Rotation, false, akCurve),
                               1e-8),
              C.In);
  // With both radii zero nothing is inside, not even the centre.
  EXPECT_FALSE(IsPointInEllipse({0, 0}, MakeEllipse2D({0, 0}, 0, 0, 0, 360, 0, false, akCurve)));
  // A flat ellipse is its segment.
  EXPECT_TRUE(IsPointInEllipse({1, 0}, MakeEllipse2D({0, 0}, 2, 0, 0, 360, 0, false, akCurve)));
  EXPECT_FALSE(IsPointInEllipse({1, 0.1}, MakeEllipse2D({0, 0}, 2, 0, 0, 360, 0, false, akCurve)));
}

TEST(Rela2D, InsideArcFigures) {
  const TArc2D Sector = Arc(0, 0, 1, 0, 90, akSector);
  EXPECT_TRUE(IsPointInArc({0.3, 0.3}, Sector, 1e-8));
  EXPECT_FALSE(IsPointInArc({-0.3, 0.3}, Sector, 1e-8));
  EXPECT_FALSE(IsPointInArc({0.9, 0.9}, Sector, 1e-8));
  const TArc2D Chord = Arc(0, 0, 1, 0, 90, akChord);
  EXPECT_FALSE(IsPointInArc({0.3, 0.3}, Chord, 1e-8));  // in the triangle below the chord
  // The sum 1.3 puts the point beyond the chord x + y = 1, and its distance of about 0.92 keeps it
  // within the circle.
  EXPECT_TRUE(IsPointInArc({0.65, 0.65}, Chord, 1e-8));
}

TEST(Rela2D, InsideSegarcs) {
  TArc2D Up = Arc(0, 0, 1, 0, 180);
  TArc2D Down = Arc(0, 0, 1, 180, 360);
  const TSegarc2DArray Circle = {ArcToSegarc(Up), ArcToSegarc(Down)};
  EXPECT_FALSE(IsPointInSegarcs({0, 0}, {}, true));
  EXPECT_TRUE(IsPointInSegarcs({0, 0.9}, Circle, false));
  EXPECT_TRUE(IsPointInSegarcs({0.5, 0.8}, Circle, false));  // between outline polygon and arc
  EXPECT_FALSE(IsPointInSegarcs({0, 1.1}, Circle, true));
  // The last argument decides whether a point on the border counts as inside.
  EXPECT_TRUE(IsPointInSegarcs({0, 1}, Circle, true));
  EXPECT_FALSE(IsPointInSegarcs({0, 1}, Circle, false));

  // A square with a bite taken out of its top side (an arc bulging inward).
  TArc2D Bite = Arc(5, 10, 2, 180, 360);
  // The flag must be set before ArcToSegarc, so that the piece starts at (7, 10), where the side
  // before it ends.
  Bite.IsCW = true;  // traversed from (7, 10) back to (3, 10)
  const TSegarc2D BiteP = ArcToSegarc(Bite);
  const TSegarc2DArray Path = {
      MakeSegarcFromPoints({0, 0}, {10, 0}),   MakeSegarcFromPoints({10, 0}, {10, 10}),
      MakeSegarcFromPoints({10, 10}, {7, 10}), BiteP,
      MakeSegarcFromPoints({3, 10}, {0, 10}),  MakeSegarcFromPoints({0, 10}, {0, 0})};
  EXPECT_TRUE(IsPointInSegarcsXY(5, 5, Path, false));
  // The bite reaches down to y = 8 with radius 2 about (5, 10). This point is 1 from that centre
  // and the next about 1.7.
  EXPECT_FALSE(IsPointInSegarcsXY(5, 9, Path, false));  // inside the bite
  EXPECT_FALSE(
      IsPointInSegarcsXY(3.5, 9.2, Path, false));  // in the bite, inside the coarse outline
  EXPECT_TRUE(IsPointInSegarcsXY(1, 9, Path, false));
}

TEST(Rela2D, OnSegarcs) {
  const TSegarc2DArray Path = {MakeSegarcFromPoints({0, 0}, {10, 0}),
                               ArcToSegarc(Arc(10, 5, 5, 270, 90))};
  EXPECT_TRUE(IsPointOnSegarcs({15, 5}, Path));
  EXPECT_TRUE(IsPointOnSegarcs({3, 0}, Path));
  EXPECT_FALSE(IsPointOnSegarcs({5, 5}, Path));
  EXPECT_FALSE(IsPointOnSegarcs({5, 5}, {}));
}

// A point by a side along an axis is on it exactly when its distance from
// the side is within the tolerance, however near the tolerance it lies.
TEST(Rela2D, PointOnASideAlongAnAxisAsItsDistanceSays) {
  std::mt19937_64 Rng(7);
  // Along reaches past both ends of the side, and Across, scaled by the tolerance, puts points on
  // both sides of the limit.
  std::uniform_real_distribution<double> Along(-0.2, 1.2), Across(-2, 2), Size(1e-6, 1e6);
  std::uniform_int_distribution<int> Eps(-12, -4);
  int32_t On = 0, Off = 0;
  for (int32_t I = 0; I < 200000; ++I) {
    const double E = std::pow(10.0, Eps(Rng));
    const double L = Size(Rng), X0 = Across(Rng) * Size(Rng), Y0 = Across(Rng) * Size(Rng);
    const bool Vertical = I % 2 == 1;
    const TSegment2D S =
        Vertical ? TSegment2D{{X0, Y0}, {X0, Y0 + L}} : TSegment2D{{X0, Y0}, {X0 + L, Y0}};
    const double T = Along(Rng), D = Across(Rng) * E;
    const TPoint2D P = Vertical ? TPoint2D{X0 + D, Y0 + T * L} : TPoint2D{X0 + T * L, Y0 + D};
    // The expectation uses the stored coordinates of P, not T and D. Near 1e6 doubles are about
    // 1e-10 apart, so an offset of 1e-12 is rounded away when P is built.
    const bool InSpan =
        Vertical ? P.Y >= std::fmin(S.P1.Y, S.P2.Y) - E && P.Y <= std::fmax(S.P1.Y, S.P2.Y) + E
                 : P.X >= std::fmin(S.P1.X, S.P2.X) - E && P.X <= std::fmax(S.P1.X, S.P2.X) + E;
    const bool Across0 = Vertical ? IsEqual(P.X, X0, E) : IsEqual(P.Y, Y0, E);
    // The distance matters near the ends: a point 0.9 E past the end and 0.9 E to the side passes
    // both coordinate checks but is about 1.27 E away.
    const bool Want = InSpan && Across0 && DistPointToSegment(P, S) <= E;
    ASSERT_EQ(IsPointOnSegment(P, S, E), Want) << P.X << "," << P.Y << " eps " << E;
    (Want ? On : Off) += 1;
  }
  // Both answers must occur often, or the comparison would prove little.
  EXPECT_GT(On, 1000);
  EXPECT_GT(Off, 1000);
}
