/*
 * Pins down the numeric behaviour of the geometry base: angle folding, tolerant comparisons,
 * trigonometry in degrees and radians, polynomial roots up to degree four, and arrays of points
 * and curves. Values that must be reproduced exactly are compared by bits or with EXPECT_EQ, the
 * others within a tolerance. The solver tests pass a TPolyRoots to be filled and hand it to
 * ExpectRoots, which also checks multiplicity, or to ExpectRootSet, which ignores it. Several
 * tests reuse one result object across calls, so the order of their steps matters.
 */
#include "VxGeoBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "VxError.h"

namespace {

// Comparing bits shows a difference in the last place and tells -0 from 0, which == does not.
uint64_t Bits(double V) { return std::bit_cast<uint64_t>(V); }

// Reads the first Count entries and sorts them, because the solvers do not promise ascending
// order: SolveQuadratic gives 3 before 1.
std::vector<double> SortedRoots(const TPolyRoots& R) {
  std::vector<double> Out;
  for (int I = 0; I < R.Count; ++I) Out.push_back(static_cast<double>(R.Roots[I]));
  std::sort(Out.begin(), Out.end());
  return Out;
}

void ExpectRoots(const TPolyRoots& R, std::vector<double> Expected, double Tol = 1e-9) {
  std::sort(Expected.begin(), Expected.end());
  const std::vector<double> Got = SortedRoots(R);
  // Stops this helper before the loop could index past the shorter list. The calling test itself
  // goes on.
  ASSERT_EQ(Got.size(), Expected.size());
  for (size_t I = 0; I < Got.size(); ++I) EXPECT_NEAR(Got[I], Expected[I], Tol) << "root " << I;
}

// Every root found is one of Expected and every value of Expected is found; a
// multiple root may be reported once per factor that holds it.
void ExpectRootSet(const TPolyRoots& R, const std::vector<double>& Expected, double Tol) {
  const std::vector<double> Got = SortedRoots(R);
  const auto Near = [Tol](double A, double B) { return std::fabs(A - B) <= Tol; };
  // Both directions are needed: this loop finds surplus roots, the next one missing roots. With
  // Expected empty, any root at all fails here.
  for (double G : Got)
    EXPECT_TRUE(std::any_of(Expected.begin(), Expected.end(), [&](double E) { return Near(G, E); }))
        << "unexpected root " << G;
  for (double E : Expected)
    EXPECT_TRUE(std::any_of(Got.begin(), Got.end(), [&](double G) { return Near(G, E); }))
        << "missing root " << E;
}

}  // namespace

// A changed order of operations may move the last bit of these values, and this test would notice
// it.
TEST(VxGeoBase, SentinelAndConversionBits) {
  EXPECT_EQ(Bits(InvalidValue), 0xC1F921FB5411E922ull);
  EXPECT_EQ(Bits(DegToRad(1.0)), 0x3F91DF46A2529D39ull);
  EXPECT_EQ(Bits(RadToDeg(1.0)), 0x404CA5DC1A63C1F8ull);
  EXPECT_EQ(DefaultEps, 1e-8);
}

// A full turn of 360 is kept, while 720 and -360 become 0. Values a few millionths from a whole
// degree snap to it, so 359.999996 gives 360. The last case leaves 280.25.
TEST(VxGeoBase, FixAngle) {
  const struct {
    double In, Out;
  } Cases[] = {{360, 360},      {720, 0},          {-360, 0},
               {-90, 270},      {359.999996, 360}, {0.000004, 0},
               {90.000004, 90}, {450, 90},         {-0.000004, 0},
               {123.5, 123.5},  {-719.999999, 0},  {1e6 + 0.25, std::fmod(1e6, 360.0) + 0.25}};
  for (const auto& C : Cases) EXPECT_DOUBLE_EQ(FixAngle(C.In), C.Out) << C.In;
}

TEST(VxGeoBase, FixRadianSnapsToThirteenDecimalConstants) {
  // The result must be the literal itself, which lies slightly above the double 2 * M_PI.
  EXPECT_EQ(FixRadian(2 * M_PI), 6.2831853071796);
  EXPECT_EQ(FixRadian(M_PI), 3.1415926535898);
  EXPECT_EQ(FixRadian(-M_PI / 2), 4.7123889803844);
  EXPECT_EQ(FixRadian(5 * M_PI / 2), 1.5707963267948);
  EXPECT_EQ(FixRadian(4 * M_PI), 6.2831853071796);  // 4π lies just below 2·6.2831853071796
  // As with FixAngle, a negative full turn becomes 0 while the positive one stays a full turn.
  EXPECT_EQ(FixRadian(-2 * M_PI), 0.0);
  EXPECT_NEAR(FixRadian(-1.0), 6.2831853071796 - 1.0, 1e-12);
}

TEST(VxGeoBase, FloorModTakesTheSignOfTheDivisor) {
  EXPECT_DOUBLE_EQ(FloorMod(-30, 360), 330);
  // std::fmod would keep the sign of the dividend and give 30; here one divisor is added, 30 - 360
  // = -330.
  EXPECT_DOUBLE_EQ(FloorMod(30, -360), -330);
  EXPECT_DOUBLE_EQ(FloorMod(725, 360), 5);
}

TEST(VxGeoBase, AngleSweeps) {
  // The sweep from 350 to 10 is 20 degrees, and 350 + 10 is left at 360. From 90 to 0 it is 270
  // degrees, so the middle is 90 + 135 = 225.
  EXPECT_EQ(MidAngle(350, 10), 360);
  EXPECT_EQ(MidAngle(0, 360), 180);
  EXPECT_EQ(MidAngle(30, 30), 30);
  EXPECT_EQ(MidAngle(90, 0), 225);

  // Equal start and end hold just that one angle, whereas 0 to 360 is the whole circle. Angles are
  // folded first: -45 counts as 315 and lies within 300 to 30, and 720 counts as 0.
  const struct {
    double A, Start, End;
    bool In;
  } Cases[] = {{0, 270, 90, true},  {180, 270, 90, false}, {10, 0, 360, true},
               {45, 30, 30, false}, {30, 30, 30, true},    {30 + 1e-9, 30, 60, true},
               {60, 30, 60, true},  {61, 30, 60, false},   {-45, 300, 30, true},
               {720, 350, 10, true}};
  for (const auto& C : Cases)
    EXPECT_EQ(IsAngleBetween(C.A, C.Start, C.End), C.In)
        << C.A << " in " << C.Start << ".." << C.End;

  // Length 10 exceeds the circumference of a unit circle, about 6.28, so the angle stops at 360.
  EXPECT_EQ(ArcLengthToAngle(10, 1), 360);
  EXPECT_NEAR(ArcLengthToAngle(M_PI, 1), 180, 1e-12);
  EXPECT_EQ(FoldAngle180(270), 90);
  EXPECT_EQ(FoldAngle180(180), 0);
  EXPECT_EQ(FoldAngle180(360), 0);
  EXPECT_EQ(FoldAngle180(45), 45);
}

TEST(VxGeoBase, Comparisons) {
  // A difference of exactly 1e-8 still counts as equal. One coordinate beyond it is enough to make
  // the points differ.
  EXPECT_TRUE(IsEqualPoint({0, 0}, {1e-8, 1e-8}));
  EXPECT_FALSE(NotEqualPoint({0, 0}, {1e-8, 1e-8}));
  EXPECT_TRUE(NotEqualPoint({0, 0}, {0, 2e-8}));
  EXPECT_TRUE(IsEqual(1.0L, 1.0L + 5e-9L));
  EXPECT_TRUE(NotEqual(1.0, 1.1, 0.05));

  const TSegment2D S{{0, 0}, {1, 1}}, R{{1, 1}, {0, 0}};
  // With false as the last argument a segment equals its reverse; for the arcs below, false
  // ignores the direction flag.
  EXPECT_TRUE(IsEqualSegment(S, R, false));
  EXPECT_FALSE(IsEqualSegment(S, R, true));

  TArc2D A{{1, 2}, 3, 10, 20, false, akCurve}, B = A;
  B.IsCW = true;
  EXPECT_TRUE(IsEqualArc(A, B, false));
  EXPECT_FALSE(IsEqualArc(A, B, true));

  // Only IsArc decides which part is compared.
  TSegarc2D P1{A, S, true}, P2{A, R, true};
  // The segments run in opposite directions, which does not matter while both elements are arcs.
  EXPECT_TRUE(IsEqualSegarc(P1, P2));
  P1.IsArc = P2.IsArc = false;
  EXPECT_FALSE(IsEqualSegarc(P1, P2));  // segments compared strictly
  P2.IsArc = true;
  EXPECT_FALSE(IsEqualSegarc(P1, P2));

  // P1 is now a segment and P2 an arc, so exchanging them pairs unequal elements and shows that
  // order counts.
  EXPECT_TRUE(IsEqualSegarcs({P1, P2}, {P1, P2}));
  EXPECT_FALSE(IsEqualSegarcs({P1, P2}, {P2, P1}));
  EXPECT_FALSE(IsEqualSegarcs({P1}, {P1, P1}));
  EXPECT_TRUE(IsEqualSingles({1.0f, 2.5f}, {1.0f, 2.5f}));
  EXPECT_FALSE(IsEqualSingles({1.0f, 2.5f}, {1.0f, 2.6f}));
  EXPECT_FALSE(IsEqualSingles({1.0f}, {}));
}

TEST(VxGeoBase, SmallOperations) {
  // Ties answer the first argument (visible with signed zeros).
  EXPECT_FALSE(std::signbit(FloatMax(0.0, -0.0)));
  EXPECT_TRUE(std::signbit(FloatMin(-0.0, 0.0)));
  EXPECT_EQ(IntMax(-3, 7), 7);
  EXPECT_EQ(IntMin(-3, 7), -3);
  // The sign is taken without a tolerance, so even -1e-300 is negative.
  EXPECT_EQ(SignOf(-1e-300), -1);
  EXPECT_EQ(SignOf(0.0), 0);
  EXPECT_EQ(SignOf(2), 1);

  TPoint2D P{1, 2}, Q{3, 4};
  SwapPoints(P, Q);
  EXPECT_EQ(P.X, 3);
  EXPECT_EQ(Q.Y, 2);

  EXPECT_FALSE(PointDiffersFrom(PointFromValue(InvalidValue), InvalidValue));
  EXPECT_FALSE(PointDiffersFrom({InvalidValue, 5}, InvalidValue));  // both must differ
  EXPECT_TRUE(PointDiffersFrom({0, 5}, InvalidValue));

  TPoint2D* N = NewPoint2D(5, 6);
  EXPECT_EQ(N->X, 5);
  EXPECT_EQ(N->Y, 6);
  // The caller owns the point that NewPoint2D returns.
  delete N;

  // A rectangle may have no width or no height, but not lack both, and its corners must not be
  // reversed.
  const struct {
    TRect2D R;
    bool Valid;
  } Rects[] = {{{0, 0, 0, 5}, true},
               {{1, 1, 1, 1}, false},
               {{2, 0, 1, 1}, false},
               {{0, 0, 2, 1}, true},
               {{0, 1, 2, 0}, false}};
  for (const auto& C : Rects) EXPECT_EQ(IsValidRect(C.R), C.Valid);
  TRect2D R{1, 2, 3, 4};
  ClearRect(R);
  EXPECT_TRUE(R.X1 == 0 && R.Y1 == 0 && R.X2 == 0 && R.Y2 == 0);
}

TEST(VxGeoBase, TrigonometryAndDomainChecks) {
  EXPECT_NEAR(SinDeg(30), 0.5, 1e-15);
  EXPECT_NEAR(CosDeg(60), 0.5, 1e-15);
  EXPECT_NEAR(TanDeg(45), 1.0, 1e-15);
  EXPECT_NEAR(CotDeg(45), 1.0, 1e-15);
  EXPECT_NEAR(ArcSinDeg(0.5), 30, 1e-12);
  EXPECT_NEAR(ArcCosDeg(0.5), 60, 1e-12);
  EXPECT_NEAR(ArcTanDeg(1), 45, 1e-12);
  EXPECT_NEAR(ArcTan2Deg(-1, -1), -135, 1e-12);
  double S = 0, C = 0;
  SinCosDeg(210, S, C);
  EXPECT_NEAR(S, -0.5, 1e-15);
  EXPECT_NEAR(C, -std::sqrt(3.0) / 2, 1e-15);
  // Quarter turns are exact (no -0), whatever the number of turns; other
  // angles agree with the sine and cosine of the radian angle.
  const struct {
    double A, S, C;
  } Quarters[] = {{0, 0, 1},    {90, 1, 0},  {180, 0, -1}, {270, -1, 0},
                  {-90, -1, 0}, {450, 1, 0}, {-720, 0, 1}, {36000090, 1, 0}};
  for (const auto& Q : Quarters) {
    SinCosDeg(Q.A, S, C);
    EXPECT_EQ(S, Q.S) << Q.A;
    EXPECT_EQ(C, Q.C) << Q.A;
    // EXPECT_EQ accepts -0 as 0, so the sign of a zero has to be checked separately.
    EXPECT_FALSE(std::signbit(S) && S == 0) << Q.A;
    EXPECT_FALSE(std::signbit(C) && C == 0) << Q.A;
  }
  for (double A : {1e-9, 17.3, 44.999, 45.0, 135.5, -33.25, 359.9999}) {
    SinCosDeg(A, S, C);
    const long double R =
        static_cast<long double>(A) * 3.14159265358979323846264338327950288L / 180;
    EXPECT_NEAR(S, static_cast<double>(std::sin(R)), 4e-16) << A;
    EXPECT_NEAR(C, static_cast<double>(std::cos(R)), 4e-16) << A;
  }
  // Whole turns are taken off exactly.
  double S2 = 0, C2 = 0;
  SinCosDeg(17.25, S, C);
  // 17.25 + 1234440 is exact in a double, so nothing is lost before the call and equality can be
  // demanded.
  SinCosDeg(17.25 + 360 * 3429, S2, C2);
  EXPECT_EQ(S, S2);
  EXPECT_EQ(C, C2);
  // NaN goes through to both results instead of raising the domain error.
  SinCosDeg(std::nan(""), S, C);
  EXPECT_TRUE(std::isnan(S) && std::isnan(C));

  const auto ExpectDomain = [](auto F) {
    try {
      F();
      ADD_FAILURE() << "no exception";
    } catch (const EVxError& E) {
      // The text is compared too, so an EVxError raised for another reason does not pass.
      EXPECT_EQ(std::string(E.what()), "Domain check failure");
    }
  };
  ExpectDomain([] { CosDeg(1e300); });
  ExpectDomain([] { ArcCosDeg(1.0000001); });
  ExpectDomain([] { ArcSinDeg(-1.0000001); });
  // 2^64 is refused and 2^62 below is accepted, so the limit lies between them. The arc tangent
  // takes even 1e300.
  ExpectDomain([] { SinRad(std::ldexp(1.0L, 64)); });
  ExpectDomain([] { TanRad(INFINITY); });
  EXPECT_NO_THROW(SinRad(std::ldexp(1.0L, 62)));
  EXPECT_NO_THROW(ArcCosRad(-1.0L));
  EXPECT_NO_THROW(ArcTanRad(1e300L));
}

TEST(VxGeoBase, TrigTables) {
  EXPECT_EQ(WrapDegree(-1), 359);
  EXPECT_EQ(WrapDegree(720), 0);
  // INT_MIN % 360 is -128, so the result is 232. Negating INT_MIN first would overflow.
  EXPECT_EQ(WrapDegree(INT_MIN), 360 + INT_MIN % 360);
  EXPECT_EQ(TableCos(-90), TableCos(270));
  EXPECT_EQ(TableTan(450), TableTan(90));
  EXPECT_NEAR(TableCos(60), 0.5, 1e-15);
  EXPECT_NEAR(TableTan(45), 1.0, 1e-15);
  EXPECT_NEAR(TableCos(180), -1.0, 1e-15);
  const double Before = TableCos(33);
  // Building the tables again must leave their values unchanged.
  BuildTrigTables();
  EXPECT_EQ(TableCos(33), Before);
}

TEST(VxGeoBase, SolveQuadratic) {
  TPolyRoots R;
  SolveQuadratic(1, -2, 1, R);
  ExpectRoots(R, {1});
  SolveQuadratic(0, 0, 5, R);
  EXPECT_EQ(R.Count, 0);
  SolveQuadratic(0, 2, -4, R);
  ExpectRoots(R, {2});
  SolveQuadratic(1, 0, 1, R);
  EXPECT_EQ(R.Count, 0);
  // R still held the root 2 from the call before, so this shows that an unsolvable equation clears
  // it.
  EXPECT_EQ(R.Roots[0], 0);
  // Two roots: the one with +√D first.
  SolveQuadratic(1, -4, 3, R);
  ASSERT_EQ(R.Count, 2);
  EXPECT_EQ(R.Roots[0], 3);
  EXPECT_EQ(R.Roots[1], 1);
}

TEST(VxGeoBase, SolveCubic) {
  TPolyRoots R;
  SolveCubic(1, 0, 0, 0, R);
  // The triple root is listed three times, but the double root of (x - 1)²(x - 2) below is listed
  // once, after the simple root.
  ASSERT_EQ(R.Count, 3);
  ExpectRoots(R, {0, 0, 0});
  SolveCubic(1, -6, 11, -6, R);
  ExpectRoots(R, {1, 2, 3});
  SolveCubic(1, 0, 0, -8, R);
  ExpectRoots(R, {2});
  SolveCubic(2, -6, 6, -2, R);  // 2(x - 1)³
  ExpectRoots(R, {1, 1, 1});
  SolveCubic(1, -4, 5, -2, R);  // (x - 1)²(x - 2)
  ASSERT_EQ(R.Count, 2);
  EXPECT_NEAR(static_cast<double>(R.Roots[0]), 2, 1e-9);
  EXPECT_NEAR(static_cast<double>(R.Roots[1]), 1, 1e-9);
  SolveCubic(0, 1, -3, 2, R);  // falls back to the quadratic
  ExpectRoots(R, {1, 2});
}

TEST(VxGeoBase, SolveCubicNearDoubleRootKeepsItsRoots) {
  // Three real roots, two of them 1e-6 apart: the cosine argument comes out a
  // hair above 1 by rounding and must not cost the roots.
  const double B = -234.13294463151598, C = 18001.825762259603, D = -452501.2082181875;
  TPolyRoots R;
  SolveCubic(1, B, C, D, R);
  ASSERT_EQ(R.Count, 3);
  for (int I = 0; I < 3; ++I) {
    const long double X = R.Roots[I];
    const long double Value = ((X + B) * X + C) * X + D;  // near 0 within rounding
    EXPECT_NEAR(static_cast<double>(Value), 0.0, 1e-6) << "root " << static_cast<double>(X);
  }
  const std::vector<double> Sorted = SortedRoots(R);
  // The roots must add up to -B. The check by substitution alone would also accept one root
  // reported three times.
  EXPECT_NEAR(Sorted[0] + Sorted[1] + Sorted[2], 234.13294463151598, 1e-9);
}

TEST(VxGeoBase, SolveQuartic) {
  const struct {
    double A, B, C, D, E;
    std::vector<double> Roots;
  } Cases[] = {
      {1, -10, 35, -50, 24, {1, 2, 3, 4}},
      {1, 0, 0, 0, -16, {-2, 2}},  // resolvent root 0 makes U vanish
      {3, 0, 0, 0, -48, {-2, 2}},
      {1, 0, -5, 0, 4, {-2, -1, 1, 2}},
      {1, 0, -8, 0, 16, {-2, 2}},     // (x² - 4)²
      {1, 0, 0, 0, 1, {}},            // resolvent root -1 has no real U
      {1, 0, 2, 0, 1, {}},            // (x² + 1)²
      {1, -4, 6, -4, 1, {1}},         // (x - 1)⁴
      {0, 1, -6, 11, -6, {1, 2, 3}},  // falls back to the cubic
      {2, -4, -22, 24, 0, {-3, 0, 1, 4}},
      {1, -1, -7, 1, 6, {-2, -1, 1, 3}},
      {1, -3, 3, -3, 2, {1, 2}},    // (x² + 1)(x - 1)(x - 2)
      {1, 1, -3, -4, -4, {-2, 2}},  // (x² + x + 1)(x² - 4)
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.A << " " << C.B << " " << C.C << " " << C.D << " " << C.E);
    TPolyRoots R;
    SolveQuartic(C.A, C.B, C.C, C.D, C.E, R);
    ExpectRootSet(R, C.Roots, 1e-6);
    // The count is fixed just for four distinct roots. In (x² - 4)² each root may appear once or
    // twice.
    if (C.Roots.size() == 4) {
      EXPECT_EQ(R.Count, 4);
    }
  }
}

TEST(VxGeoBase, SolveQuarticRandomRealRoots) {
  // Quartics built from four distinct roots on a coarse grid are all solved.
  unsigned Seed = 12345;
  const auto Next = [&Seed] {
    // The remainder 0 to 40 becomes -20 to 20, and halving it below gives roots from -10 to 10 in
    // steps of 0.5.
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 16) % 41) - 20;
  };
  for (int Round = 0; Round < 2000; ++Round) {
    double Q[4];
    for (double& V : Q) V = Next() / 2.0;
    std::sort(Q, Q + 4);
    // Sorting has put equal roots side by side, so this skips sets with a repeated root.
    if (std::adjacent_find(Q, Q + 4) != Q + 4) continue;
    // The coefficients come from expanding the product of (x - Q[i]): roots 1, 2, 3, 4 give -10,
    // 35, -50 and 24.
    const double B = -(Q[0] + Q[1] + Q[2] + Q[3]);
    const double C =
        Q[0] * Q[1] + Q[0] * Q[2] + Q[0] * Q[3] + Q[1] * Q[2] + Q[1] * Q[3] + Q[2] * Q[3];
    const double D =
        -(Q[0] * Q[1] * Q[2] + Q[0] * Q[1] * Q[3] + Q[0] * Q[2] * Q[3] + Q[1] * Q[2] * Q[3]);
    const double E = Q[0] * Q[1] * Q[2] * Q[3];
    TPolyRoots R;
    SolveQuartic(1, B, C, D, E, R);
    SCOPED_TRACE(testing::Message() << Q[0] << " " << Q[1] << " " << Q[2] << " " << Q[3]);
    ExpectRoots(R, {Q[0], Q[1], Q[2], Q[3]}, 1e-6);
  }
}

TEST(VxGeoBase, SignedPower) {
  // std::pow gives NaN for a negative base with a fractional exponent; here the sign is carried
  // over. Whole exponents keep the usual rule, so -2 squared is 4.
  EXPECT_NEAR(static_cast<double>(SignedPower(-8, 1.0L / 3)), -2, 1e-15);
  EXPECT_NEAR(static_cast<double>(SignedPower(8, 1.0L / 3)), 2, 1e-15);
  EXPECT_EQ(SignedPower(-2, 2), 4);
  EXPECT_EQ(SignedPower(-2, 3), -8);
}

TEST(VxGeoBase, PointArrays) {
  TPoint2DArray T{{1, 1}};
  EXPECT_FALSE(AppendPoints(T, {}));
  EXPECT_EQ(T.size(), 1u);
  EXPECT_TRUE(AppendPoints(T, {{2, 2}, {3, 3}}));
  ASSERT_EQ(T.size(), 3u);
  EXPECT_EQ(T[2].X, 3);
  // The array is its own source here, and growing it may move the points still being read.
  EXPECT_TRUE(AppendPoints(T, T));
  EXPECT_EQ(T.size(), 6u);

  // The third point is within 1e-8 of the first and so a duplicate. Duplicates need not be
  // neighbours, and the first of them stays. The old content of Result must disappear.
  const TPoint2DArray Points{{0, 0}, {1, 0}, {0, 5e-9}, {1, 0}, {2, 0}, {0, 0}};
  TPoint2DArray Result{{9, 9}};
  RemoveDuplicatePoints(Points, nullptr, Result);
  ASSERT_EQ(Result.size(), 3u);
  EXPECT_EQ(Result[0].X, 0);
  EXPECT_EQ(Result[1].X, 1);
  EXPECT_EQ(Result[2].X, 2);

  // The filter keeps the duplicates it refuses.
  RemoveDuplicatePoints(
      Points, [](const TPoint2D& P) { return P.X != 1; }, Result);
  // The filter refuses to drop points with X equal to 1, so 0, 1, 1, 2 remain.
  ASSERT_EQ(Result.size(), 4u);
  EXPECT_EQ(Result[3].X, 2);

  TPoint2DArray Same = Points;
  // Input and output are the same array, so emptying the output first would lose the points.
  RemoveDuplicatePoints(Same, nullptr, Same);
  EXPECT_EQ(Same.size(), 3u);
  RemoveDuplicatePoints({}, nullptr, Result);
  EXPECT_TRUE(Result.empty());
}

TEST(VxGeoBase, IsRightTurn) {
  EXPECT_TRUE(IsRightTurn({0, 0}, {1, 0}, {1, -1}, false));
  // The last argument does not override a real left turn. It matters for points in line, as in the
  // next check.
  EXPECT_FALSE(IsRightTurn({0, 0}, {1, 0}, {1, 1}, true));
  EXPECT_TRUE(IsRightTurn({0, 0}, {1, 0}, {2, 0}, true));
  EXPECT_FALSE(IsRightTurn({0, 0}, {1, 0}, {2, 1e-9}, false));
}

TEST(VxGeoBase, CurveArrays) {
  TCurve2DArray Source(3);
  Source[0].Kind = ckVertexes;
  Source[0].Data = TVertexes2D{{{0, 0}, 0.5}, {{1, 0}, 0}};
  Source[1].Kind = ckSpline;
  Source[1].Data = TSpline2D{3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}};
  Source[2].Kind = ckArc;  // no data

  TCurve2DArray Target(1);
  // The target starts shorter and with data of another type, so copying has to resize it and
  // replace what it holds.
  Target[0].Data = TSegment2D{{5, 5}, {6, 6}};
  CopyCurve2DArray(Target, Source);
  ASSERT_EQ(Target.size(), 3u);
  EXPECT_EQ(Target[1].Kind, ckSpline);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Target[2].Data));

  // The copy outlives changes to and the freeing of the source.
  std::get<TVertexes2D>(Source[0].Data)[0].Bulge = 9;
  // The answer tells whether there was anything to free, so the second call gives false.
  EXPECT_TRUE(FreeCurve2DArray(Source));
  EXPECT_TRUE(Source.empty());
  EXPECT_FALSE(FreeCurve2DArray(Source));
  EXPECT_EQ(std::get<TVertexes2D>(Target[0].Data)[0].Bulge, 0.5);
  EXPECT_EQ(std::get<TSpline2D>(Target[1].Data).Knots.size(), 8u);

  // Copying onto itself keeps the array; copying an empty source empties.
  CopyCurve2DArray(Target, Target);
  EXPECT_EQ(Target.size(), 3u);
  // Source was emptied by FreeCurve2DArray above.
  CopyCurve2DArray(Target, Source);
  EXPECT_TRUE(Target.empty());
}
