#include <gtest/gtest.h>

#include <cmath>

#include "VxGeo2D.h"

namespace {

TPoint2D P(double X, double Y) { return TPoint2D{X, Y}; }

bool AllFinite(const TPoint2DArray& Points) {
  for (const TPoint2D& Q : Points)
    if (!std::isfinite(Q.X) || !std::isfinite(Q.Y)) return false;
  return true;
}

TPoint2D Bezier(const TPoint2DArray& C, double T) {
  const double U = 1 - T;
  const double B0 = U * U * U, B1 = 3 * U * U * T, B2 = 3 * U * T * T, B3 = T * T * T;
  return P(B0 * C[0].X + B1 * C[1].X + B2 * C[2].X + B3 * C[3].X,
           B0 * C[0].Y + B1 * C[1].Y + B2 * C[2].Y + B3 * C[3].Y);
}

bool Contains(const TPoint2DArray& Points, const TPoint2D& Q, double Eps = 1e-9) {
  for (const TPoint2D& R : Points)
    if (IsEqualPoint(R, Q, Eps)) return true;
  return false;
}

TEST(BSpline2D, KnotVectorsAndPeriodicExtension) {
  TDoubleDynArray K;
  MakeUniformKnots(TPoint2DArray(6), 3, K);
  EXPECT_EQ(K, (TDoubleDynArray{0, 0, 0, 0, 1, 2, 3}));
  MakeUniformKnots(TPoint2DArray(4), 0, K);
  EXPECT_EQ(K, (TDoubleDynArray{0, 1, 2, 3, 4}));
  MakeChordKnots({P(0, 0), P(3, 4), P(3, 5)}, 3, K);
  EXPECT_EQ(K, (TDoubleDynArray{0, 0, 0, 0, 5, 6, 6, 6, 6}));

  TBSpline2D S(TPoint2DArray(6), {}, false, 3, 8);
  EXPECT_EQ(S.GetKnot(4), 1);
  EXPECT_EQ(S.GetKnot(7), 0 + 3);  // K[1] + 1 * K[6]
  EXPECT_EQ(S.GetKnot(10), 1 + 3);
  EXPECT_EQ(S.GetKnot(-1), 2 - 3);  // floored: K[5] - K[6]
}

TEST(BSpline2D, OneCubicSpanIsTheBezierCurve) {
  const TPoint2DArray C{P(0, 0), P(1, 3), P(4, 3), P(5, 0)};
  TPoint2DArray Out;
  SampleCubicBSpline(C, 4, false, {}, Out);  // 4 is raised to 8
  ASSERT_EQ(Out.size(), 9u);
  for (size_t I = 0; I < Out.size(); ++I) {
    const TPoint2D Want = Bezier(C, I / 8.0);
    EXPECT_NEAR(Out[I].X, Want.X, 1e-12);
    EXPECT_NEAR(Out[I].Y, Want.Y, 1e-12);
  }
}

TEST(BSpline2D, SpanCountsOpenAndClosed) {
  const TPoint2DArray Six{P(0, 0), P(1, 2), P(3, 3), P(5, 2), P(6, 0), P(8, 1)};
  TPoint2DArray Out;
  SampleCubicBSpline(Six, 8, false, {}, Out);
  EXPECT_EQ(Out.size(), 27u);
  EXPECT_TRUE(IsEqualPoint(Out[8], Out[9]));  // an inner knot listed twice
  EXPECT_TRUE(IsEqualPoint(Out.front(), Six.front()));
  EXPECT_TRUE(IsEqualPoint(Out.back(), Six.back()));

  const TPoint2DArray Four{P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
  SampleCubicBSpline(Four, 8, true, {}, Out);
  ASSERT_EQ(Out.size(), 36u);
  EXPECT_TRUE(IsEqualPoint(Out.front(), Out.back(), 1e-9));  // a loop

  SampleQuadraticBSpline(Four, 8, true, {}, Out);
  ASSERT_EQ(Out.size(), 36u);
  EXPECT_TRUE(IsEqualPoint(Out.front(), Out.back(), 1e-9));

  // Knots with as many entries as control points are replaced by the defaults.
  TPoint2DArray Default;
  SampleCubicBSpline(Six, 8, false, {}, Default);
  SampleCubicBSpline(Six, 8, false, {5, 5, 5, 7, 9, 9}, Out);
  EXPECT_EQ(Out.size(), Default.size());

  SampleCubicBSpline({P(0, 0), P(4, 2)}, 8, false, {}, Out);  // degree 1
  ASSERT_EQ(Out.size(), 9u);
  EXPECT_TRUE(IsEqualPoint(Out[4], P(2, 1)));
  SampleCubicBSpline({P(1, 1)}, 8, false, {}, Out);
  EXPECT_TRUE(Out.empty());
}

// DXF files often carry clamped knot vectors with repeated inner knots.  The
// zero-length spans are skipped: no NaN, no duplicate span.
TEST(BSpline2D, RepeatedInnerKnotsAreSkipped) {
  const TPoint2DArray Six{P(0, 0), P(1, 2), P(3, 3), P(5, 2), P(6, 0), P(8, 1)};
  TPoint2DArray Out;
  SampleCubicBSpline(Six, 8, false, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, Out);
  EXPECT_TRUE(AllFinite(Out));
  EXPECT_EQ(Out.size(), 18u);  // two spans of positive length
  EXPECT_TRUE(IsEqualPoint(Out.front(), Six.front(), 1e-12));
  EXPECT_TRUE(IsEqualPoint(Out.back(), Six.back(), 1e-12));

  // A clamped vector with a full-multiplicity knot in the middle.
  SampleCubicBSpline(Six, 8, false, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, Out);
  EXPECT_TRUE(AllFinite(Out));
  // Knots that run backwards or are all equal give no span and no hang.
  SampleCubicBSpline(Six, 8, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Out);
  EXPECT_TRUE(Out.empty());
  SampleCubicBSpline(Six, 8, false, {5, 4, 3, 2, 1, 0, -1, -2, -3, -4}, Out);
  EXPECT_TRUE(AllFinite(Out));
}

TEST(BSpline2D, FitInterpolatesItsPoints) {
  const TPoint2DArray Three{P(0, 0), P(5, 5), P(10, 0)};
  TPoint2DArray Out, Ctrl;
  TDoubleDynArray Knots;
  FitCubicSpline(Three, 8, false, Out, Ctrl, Knots);
  EXPECT_EQ(Out.size(), 18u);  // two spans
  ASSERT_EQ(Ctrl.size(), 5u);
  EXPECT_TRUE(IsEqualPoint(Ctrl.front(), Three.front()));
  EXPECT_TRUE(IsEqualPoint(Ctrl.back(), Three.back()));
  EXPECT_EQ(Knots.size(), 9u);
  for (const TPoint2D& Q : Three) EXPECT_TRUE(Contains(Out, Q, 1e-9)) << Q.X;

  // Duplicates are ignored.
  TPoint2DArray Dup;
  FitCubicSplinePoints({P(0, 0), P(5, 5), P(5, 5), P(10, 0)}, 8, false, Dup);
  ASSERT_EQ(Dup.size(), Out.size());
  for (size_t I = 0; I < Out.size(); ++I) EXPECT_TRUE(IsEqualPoint(Dup[I], Out[I], 1e-12));

  // A closed fit passes through every point and closes.
  const TPoint2DArray Square{P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
  FitCubicSpline(Square, 8, true, Out, Ctrl, Knots);
  EXPECT_TRUE(AllFinite(Out));
  for (const TPoint2D& Q : Square) EXPECT_TRUE(Contains(Out, Q, 1e-7)) << Q.X << "," << Q.Y;
  EXPECT_TRUE(IsEqualPoint(Out.front(), Out.back(), 1e-7));
}

TEST(BSpline2D, FitWithTooFewPointsReturnsTheInput) {
  const TPoint2DArray Back{P(0, 0), P(1, 1), P(0, 0)};
  TPoint2DArray Out, Ctrl{P(7, 7)};
  TDoubleDynArray Knots{42};
  FitCubicSpline(Back, 8, true, Out, Ctrl, Knots);
  EXPECT_EQ(Out.size(), 3u);
  EXPECT_EQ(Ctrl.size(), 1u);  // not written
  EXPECT_EQ(Knots, TDoubleDynArray{42});
  // All points equal: no fit, no division by zero.
  FitCubicSpline({P(2, 2), P(2, 2), P(2, 2), P(2, 2)}, 8, false, Out, Ctrl, Knots);
  EXPECT_EQ(Out.size(), 4u);
  EXPECT_EQ(CreateFitSpline({P(2, 2), P(2, 2), P(2, 2)}, true, 8), nullptr);
}

}  // namespace

namespace {

// A closed quadratic given clamped knots and its first control point
// repeated at the end (as DXF files give a closed spline) is drawn whole,
// like the cubic: from its first control point round to it again.
TEST(BSpline2D, ClosedSplinesOnClampedKnotsAreDrawnWhole) {
  const TPoint2DArray Loop{P(0, 0), P(20, 0), P(20, 20), P(0, 20), P(0, 0)};
  const struct {
    int32_t Degree;
    TDoubleDynArray Knots;
  } Cases[] = {{2, {0, 0, 0, 1, 2, 3, 3, 3}}, {3, {0, 0, 0, 0, 1, 2, 2, 2, 2}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Degree);
    TPoint2DArray Open, Closed;
    TBSpline2D(Loop, C.Knots, false, C.Degree, 8).GetPoints(Open);
    TBSpline2D(Loop, C.Knots, true, C.Degree, 8).GetPoints(Closed);
    ASSERT_EQ(Closed.size(), Open.size());
    for (size_t I = 0; I < Open.size(); ++I) EXPECT_TRUE(IsEqualPoint(Closed[I], Open[I], 1e-12));
    EXPECT_TRUE(IsEqualPoint(Closed.front(), P(0, 0), 1e-12));
    EXPECT_TRUE(IsEqualPoint(Closed.back(), P(0, 0), 1e-12));
  }
}

// The clamped form of a spline is the curve drawn, over the same
// parameters: sampled as an open clamped spline it gives the same points.
TEST(BSpline2D, ClampedFormDrawsTheSameCurve) {
  const TPoint2DArray Fit{P(100, 50), P(120, 70), P(140, 50), P(120, 40), P(105, 45)};
  for (const bool Closed : {false, true}) {
    SCOPED_TRACE(Closed);
    const auto Spline = CreateFitSpline(Fit, Closed, 8);
    ASSERT_NE(Spline, nullptr);
    TPoint2DArray Drawn, Ctrl, Again;
    TDoubleDynArray Knots;
    Spline->GetPoints(Drawn);
    ASSERT_TRUE(Spline->GetClampedForm(Ctrl, Knots));
    ASSERT_EQ(Knots.size(), Ctrl.size() + 4);
    for (size_t I = 1; I < 4; ++I) {
      EXPECT_EQ(Knots[I], Knots[0]);
      EXPECT_EQ(Knots[Knots.size() - 1 - I], Knots.back());
    }
    TBSpline2D(Ctrl, Knots, false, 3, 8).GetPoints(Again);
    ASSERT_EQ(Again.size(), Drawn.size());
    for (size_t I = 0; I < Drawn.size(); ++I)
      EXPECT_TRUE(IsEqualPoint(Again[I], Drawn[I], 1e-9)) << I;
    EXPECT_TRUE(IsEqualPoint(Ctrl.front(), Drawn.front(), 1e-9));
    EXPECT_TRUE(IsEqualPoint(Ctrl.back(), Drawn.back(), 1e-9));
    TPoint2DArray Ctrl2;
    TDoubleDynArray Knots2;
    ASSERT_TRUE(FitCubicSplineClamped(Fit, Closed, Ctrl2, Knots2));
    ASSERT_EQ(Ctrl2.size(), Ctrl.size());
    for (size_t I = 0; I < Ctrl.size(); ++I) EXPECT_TRUE(IsEqualPoint(Ctrl2[I], Ctrl[I], 1e-12));
    EXPECT_EQ(Knots2, Knots);
  }
  // Unclamped knots: the curve runs from knot 3 to knot 6.
  const TPoint2DArray Six{P(0, 0), P(1, 2), P(3, 3), P(5, 2), P(6, 0), P(8, 1)};
  const TBSpline2D Cut(Six, {0, 1, 2, 3, 4, 5, 6, 7}, false, 3, 8);
  TPoint2DArray Drawn, Ctrl, Again;
  TDoubleDynArray Knots;
  Cut.GetPoints(Drawn);
  ASSERT_TRUE(Cut.GetClampedForm(Ctrl, Knots));
  EXPECT_EQ(Knots.front(), 3);
  EXPECT_EQ(Knots.back(), 6);
  TBSpline2D(Ctrl, Knots, false, 3, 8).GetPoints(Again);
  ASSERT_EQ(Again.size(), Drawn.size());
  for (size_t I = 0; I < Drawn.size(); ++I) EXPECT_TRUE(IsEqualPoint(Again[I], Drawn[I], 1e-9));
  // Nothing drawn, nothing given.
  EXPECT_FALSE(TBSpline2D({P(1, 1)}, {}, false, 3, 8).GetClampedForm(Ctrl, Knots));
  EXPECT_TRUE(Ctrl.empty() && Knots.empty());
  EXPECT_FALSE(FitCubicSplineClamped({P(0, 0), P(1, 1)}, false, Ctrl, Knots));
}

}  // namespace
