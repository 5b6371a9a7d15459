#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "VxGeo2D.h"

namespace {

TArc2D Arc(double CX, double CY, double R, double S, double E) {
  TArc2D A;
  A.Center = {CX, CY};
  A.Radius = R;
  A.StartAngle = S;
  A.EndAngle = E;
  return A;
}

}  // namespace

TEST(Dist2D, PointToSegmentTable) {
  const TSegment2D S{{0, 0}, {10, 0}};
  struct Case {
    TPoint2D P;
    double D;
  };
  const Case Cases[] = {{{5, 5}, 5}, {{-3, 4}, 5}, {{13, 4}, 5}, {{7, 0}, 0}};
  for (const Case& C : Cases) EXPECT_DOUBLE_EQ(DistPointToSegment(C.P, S), C.D);
  EXPECT_DOUBLE_EQ(DistPointToSegment({4, 5}, {{1, 1}, {1, 1}}), 5);
}

// Segments whose squared length lies outside the range of doubles: the
// distance of a point beside, on or beyond them is still the distance (it
// was no number), and a point on one lies on it.
TEST(Dist2D, PointToLongSegmentsAtTheEdgesOfTheRange) {
  struct Case {
    TSegment2D S;
    TPoint2D P;
    double D;
  };
  const Case Cases[] = {
      {{{0, 0}, {1.5e308, 0}}, {7e307, 0}, 0},
      {{{0, 0}, {1.5e308, 0}}, {7e307, 3e305}, 3e305},
      {{{0, 0}, {1.5e308, 0}}, {-3e307, 4e307}, 5e307},
      {{{0, 0}, {1e308, 1e308}}, {5e307, 5e307}, 0},
      {{{1e308, -5e307}, {-5e307, 1e308}}, {1e307, 1e307}, 3e307 / std::sqrt(2.0)},
      {{{0, 0}, {1e160, 1e160}}, {5e159, 5e159}, 0},
      {{{0, 0}, {1e160, 0}}, {2e160, 0}, 1e160},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.P.X << "," << C.P.Y);
    const double D = DistPointToSegment(C.P, C.S);
    if (C.D == 0)
      EXPECT_LE(D, 1e-300 + std::fabs(C.P.X) * 1e-15);
    else
      EXPECT_NEAR(D, C.D, C.D * 1e-12);
    const double Eps = 1e-12 * std::fmax(std::fabs(C.P.X), std::fabs(C.P.Y));
    EXPECT_EQ(IsPointOnSegment(C.P, C.S, Eps), C.D == 0);
  }
}

// Distances whose squares lie outside the range of doubles are still the
// distances: a dimension from -1e300 to 1e300 measures 2e300, not INF.
TEST(Dist2D, PointToPointAtTheEdgesOfTheRange) {
  struct Case {
    TPoint2D P1, P2;
    double D;
  };
  const Case Cases[] = {
      {{-1e300, 0}, {1e300, 0}, 2e300},    {{0, -3e200}, {4e200, 0}, 5e200},
      {{0, 0}, {3e-300, 4e-300}, 5e-300},  {{1e-200, 0}, {0, 0}, 1e-200},
      {{-1e308, 0}, {1e308, 0}, INFINITY},  // past the range itself
  };
  for (const Case& C : Cases) {
    EXPECT_DOUBLE_EQ(DistPointToPoint(C.P1, C.P2), C.D) << C.P1.X << " " << C.P2.X;
    EXPECT_DOUBLE_EQ(DistanceXY(C.P2.X, C.P2.Y, C.P1.X, C.P1.Y), C.D);
  }
}

TEST(Dist2D, PointToRay) {
  EXPECT_DOUBLE_EQ(DistPointToRay({-5, 3}, {{0, 0}, 0}), std::sqrt(34.0));
  EXPECT_NEAR(DistPointToRay({5, 3}, {{0, 0}, 0}), 3, 1e-12);
  // Any angle value names the same ray: 360, negative, several turns.
  for (double A : {360.0, -360.0, 720.0}) {
    EXPECT_NEAR(DistPointToRay({5, 3}, {{0, 0}, A}), 3, 1e-12) << A;
    EXPECT_NEAR(DistPointToRay({-5, 3}, {{0, 0}, A}), std::sqrt(34.0), 1e-12) << A;
  }
  EXPECT_NEAR(DistPointToRay({3, -10}, {{0, 0}, -90}), 3, 1e-12);
  EXPECT_NEAR(DistPointToRay({1, 1}, {{1, 1}, 30}), 0, 1e-12);
}

TEST(Dist2D, LinesPolygonsAndLengths) {
  EXPECT_NEAR(DistPointToLine({0, 5}, {{-1, -1}, {1, 1}}), 5 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(DistPointToLine({3, 9}, {{1, 0}, {1, 5}}), 2, 1e-12);
  EXPECT_NEAR(DistPointToSlopeLine({0, 5}, LineToSlopeLine({0, 0}, {1, 1})), 5 / std::sqrt(2.0),
              1e-12);
  EXPECT_EQ(DistPointToPolygon({5, 5}, {{0, 0}, {10, 0}}), 0);
  EXPECT_DOUBLE_EQ(DistPointToPolygon({5, 5}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 5);
  // The closing edge counts.
  EXPECT_DOUBLE_EQ(DistPointToPolygon({-2, 5}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 2);
  EXPECT_NEAR(GetArcLength(Arc(0, 0, 2, 350, 10)), 2 * 2 * M_PI * 20 / 360, 1e-12);
  EXPECT_NEAR(GetArcLength(Arc(0, 0, 2, 0, 360)), 4 * M_PI, 1e-12);
  EXPECT_EQ(GetArcLength(Arc(0, 0, 2, 30, 30)), 0);
  EXPECT_DOUBLE_EQ(GetSegmentLength({{0, 0}, {3, 4}}), 5);
  EXPECT_DOUBLE_EQ(SqrDistPointToPoint({0, 0}, {3, 4}), 25);
}

TEST(Dist2D, CirclesArcsAndPaths) {
  EXPECT_NEAR(DistPointToCircle({5, 0}, {{0, 0}, 2}), 3, 1e-12);
  EXPECT_NEAR(DistPointToCircle({0, 0}, {{0, 0}, 2}), 2, 1e-12);
  const TArc2D A = Arc(0, 0, 1, 0, 90);
  EXPECT_NEAR(DistPointToArc({2, 2}, A), 2 * std::sqrt(2.0) - 1, 1e-12);
  // Outside the sweep: the nearer end point.
  EXPECT_NEAR(DistPointToArc({0, -3}, A), std::sqrt(1 + 9.0), 1e-12);
  EXPECT_EQ(DistPointToSegarcs({1, 1}, {}), 0);
  const TSegarc2DArray Path = {MakeSegarcFromPoints({0, 0}, {10, 0}),
                               ArcToSegarc(Arc(10, 5, 5, 270, 90))};
  EXPECT_NEAR(DistPointToSegarcs({5, 2}, Path), 2, 1e-12);
  EXPECT_NEAR(DistPointToSegarcs({17, 5}, Path), 2, 1e-12);
}

TEST(Dist2D, PointToEllipse) {
  TEllipse2D E = MakeEllipse2D({0, 0}, 2, 1, 0, 360, 0, false, akCurve);
  EXPECT_NEAR(DistPointToEllipse({5, 0}, E), 3, 1e-9);
  EXPECT_NEAR(DistPointToEllipse({0, -4}, E), 3, 1e-9);
  // An elliptical arc the radial line misses: the nearer end point, never the
  // unset-point sentinel.
  E.StartAngle = 0;
  E.EndAngle = 90;
  EXPECT_NEAR(DistPointToEllipse({-1, 1}, E), 1, 1e-9);
  EXPECT_NEAR(DistPointToEllipse({3, -3}, E), std::hypot(1.0, 3.0), 1e-9);
  EXPECT_NEAR(DistPointToEllipse({0, 3}, E), 2, 1e-9);
}

// The distance to a segment is the same to the last digit whatever the
// size of the values: taken on the differences scaled by a power of two
// near the segment's longer side (which changes no digit) or on the plain
// differences where those are neither huge nor tiny.
TEST(Dist2D, PointToSegmentAlikeAtEverySize) {
  const auto Scaled = [](double X, double Y, double X1, double Y1, double X2, double Y2) {
    const double DX = X2 - X1, DY = Y2 - Y1;
    const int Exp = std::ilogb(std::fmax(std::fabs(DX), std::fabs(DY)));
    const double SX = std::ldexp(DX, -Exp), SY = std::ldexp(DY, -Exp);
    const double T =
        (std::ldexp(X - X1, -Exp) * SX + std::ldexp(Y - Y1, -Exp) * SY) / (SX * SX + SY * SY);
    if (T < 0) return DistanceXY(X, Y, X1, Y1);
    if (T > 1) return DistanceXY(X, Y, X2, Y2);
    return DistanceXY(X, Y, X1 + T * DX, Y1 + T * DY);
  };
  std::mt19937_64 Rng(20261218);
  std::uniform_real_distribution<double> Unit(-1, 1);
  std::uniform_int_distribution<int> Exp(-300, 300), Near(-8, 8);
  int32_t Compared = 0;
  for (int32_t I = 0; I < 200000; ++I) {
    // A segment at one size and a point at another, some of its values
    // on an axis (zero differences).
    const int E = Exp(Rng), F = E + Near(Rng);
    const double X1 = std::ldexp(Unit(Rng), E), Y1 = I % 7 == 0 ? 0 : std::ldexp(Unit(Rng), E);
    const double X2 = std::ldexp(Unit(Rng), E), Y2 = I % 5 == 0 ? Y1 : std::ldexp(Unit(Rng), E);
    const double X = std::ldexp(Unit(Rng), F), Y = I % 3 == 0 ? Y1 : std::ldexp(Unit(Rng), F);
    if (IsSamePointXY(X1, Y1, X2, Y2, 1e-8)) continue;
    const double Want = Scaled(X, Y, X1, Y1, X2, Y2);
    const double Got = DistPointToSegmentXY(X, Y, X1, Y1, X2, Y2);
    ASSERT_TRUE(Got == Want || (std::isnan(Got) && std::isnan(Want)))
        << X << " " << Y << " " << X1 << " " << Y1 << " " << X2 << " " << Y2 << ": " << Got << " "
        << Want;
    ++Compared;
  }
  EXPECT_GT(Compared, 90000);
}
