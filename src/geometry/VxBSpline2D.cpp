/*
 * Evaluates, converts and fits plane B-splines of degree 1 to 3. GetPoints walks the knot spans
 * from FirstSpan to the last knot and has PointAt compute each sample; GetClampedForm walks the
 * same spans and cuts the curve down to them by knot insertion. For fitting, CreateFitSpline
 * cleans the points, and FitCubicBSpline solves a tridiagonal system on chord length knots for the
 * control points. A closed curve is an open one whose first points are repeated at its end, so
 * FirstSpan must skip the overlap for the curve to go round once.
 */
#include "VxBSpline2D.h"

#include <algorithm>
#include <cmath>

#include "VxDist2D.h"
#include "util/VxSameValue.h"

namespace {

// A knot difference of zero (repeated knots) contributes nothing.
double SafeDiv(double A, double B) { return B == 0.0 ? 0.0 : A / B; }

// Makes the first three points follow the last one: A B C D becomes A B C D A B C. A list already
// ending in its first point, A B C A, gets only B C and so has the same overlap. Fewer than three
// points stay as they are.
void ExtendClosed(TPoint2DArray& Points) {
  if (Points.size() < 3) return;
  // Copies, because push_back may move the array while its own elements are being added.
  const TPoint2D P0 = Points[0], P1 = Points[1], P2 = Points[2];
  if (IsEqualPoint(Points.front(), Points.back(), SamePointTolerance(Points))) {
    Points.push_back(P1);
    Points.push_back(P2);
  } else {
    Points.push_back(P0);
    Points.push_back(P1);
    Points.push_back(P2);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Knot vectors

void MakeUniformKnots(const TPoint2DArray& Points, int32_t Degree, TDoubleDynArray& Knots) {
  // Makes N + 1 knots: five points of degree 2 give 0 0 0 1 2 3. The repeated knots at the end are
  // not stored; GetKnot supplies them by continuing the vector. No points give the single knot 0.
  const int32_t N = static_cast<int32_t>(Points.size());
  Knots.clear();
  if (Degree < 0) Degree = 0;
  Knots.reserve(static_cast<size_t>(N) + 1);
  for (int32_t I = 0; I <= Degree && I < N; ++I) Knots.push_back(0);
  for (int32_t I = Degree + 1; I <= N - 1; ++I) Knots.push_back(I - Degree);
  Knots.push_back(Knots.empty() ? 0 : Knots.back() + 1);
}

// Each point's knot is its distance along the polyline, with Degree extra knots at both ends.
// Points at x = 0, 3 and 7 with degree 3 give 0 0 0 0 3 7 7 7 7, so point J has knot J + Degree.
void MakeChordKnots(const TPoint2DArray& Points, int32_t Degree, TDoubleDynArray& Knots) {
  Knots.clear();
  if (Points.empty()) return;
  Knots.reserve(2 * static_cast<size_t>(Degree) + Points.size());
  for (int32_t I = 0; I < Degree; ++I) Knots.push_back(0);
  double C = 0;
  Knots.push_back(0);
  for (size_t K = 1; K < Points.size(); ++K) {
    C += DistPointToPoint(Points[K - 1], Points[K]);
    Knots.push_back(C);
  }
  for (int32_t I = 0; I < Degree; ++I) Knots.push_back(C);
}

// ---------------------------------------------------------------------------
// TBSpline2D

TBSpline2D::TBSpline2D(const TPoint2DArray& ACtrlPoints, const TDoubleDynArray& AKnots,
                       bool AClosed, int32_t ADegree, int32_t ASegments)
    : CtrlPoints(ACtrlPoints) {
  const int32_t N = static_cast<int32_t>(ACtrlPoints.size());
  Segments = ASegments < 8 ? 8 : ASegments;
  // Uses the count before a closed curve is extended: two points lower a cubic to degree 1, and no
  // points give -1, which GetPoints and PointAt reject.
  Degree = std::min(N - 1, ADegree);
  Closed = AClosed && N > 2;
  if (Closed) ExtendClosed(CtrlPoints);
  // The given knots are compared with the extended control points and replaced when there are too
  // few. A closed curve gets degree 0 here, hence the evenly spaced knots 0 1 2 ... without
  // repeats at the start.
  if (AKnots.size() > CtrlPoints.size())
    Knots = AKnots;
  else
    MakeUniformKnots(CtrlPoints, Closed ? 0 : Degree, Knots);
}

// Continues the vector beyond both ends, with the last knot's value as the period. Knots 0 1 2 3
// give 1 + 3 = 4 for index 4 and 2 - 3 = -1 for index -1. Clamped knots 0 0 0 1 2 3 give 3 for
// indexes 5, 6 and 7, which clamps the end as well.
double TBSpline2D::GetKnot(int32_t Index) const {
  const int64_t L = static_cast<int64_t>(Knots.size());
  if (L == 0) return 0;
  if (L == 1) return Knots[0];
  const int64_t M = L - 1;
  int64_t Q = Index / M;
  int64_t R = Index % M;
  // C++ division rounds towards zero, so a negative remainder is moved up by one period and the
  // quotient down by one.
  if (R < 0) {
    R += M;
    --Q;
  }
  return Knots[static_cast<size_t>(R)] + static_cast<double>(Q) * Knots[static_cast<size_t>(M)];
}

// De Boor's algorithm in place: each round blends neighbouring points, and after Degree rounds the
// result stands in slot 0.
TPoint2D TBSpline2D::PointAt(int32_t Span, double T) const {
  const int32_t D = Degree;
  const int32_t Count = static_cast<int32_t>(CtrlPoints.size());
  if (D < 0 || D > 3 || Count == 0) return TPoint2D{InvalidValue, InvalidValue};
  // Homogeneous points of weight 1; the weights stay 1 through the blends.
  double X[4], Y[4], W[4], K[8];
  for (int32_t J = 0; J <= D; ++J) {
    // Indexes beyond the ends reuse the first or last control point, so the read stays inside the
    // array.
    const int32_t I = std::clamp(Span - D + J, 0, Count - 1);
    X[J] = CtrlPoints[I].X;
    Y[J] = CtrlPoints[I].Y;
    W[J] = 1;
  }
  for (int32_t J = 0; J <= 2 * D + 1; ++J) K[J] = GetKnot(Span - D + J);
  for (int32_t R = D; R >= 1; --R) {
    // J must rise: slot J - 1 is overwritten from slot J, which still has to hold the previous
    // round's value.
    for (int32_t J = 1; J <= R; ++J) {
      const double A = SafeDiv(T - K[D + J - R], K[D + J] - K[D + J - R]);
      X[J - 1] += A * (X[J] - X[J - 1]);
      Y[J - 1] += A * (Y[J] - Y[J - 1]);
      W[J - 1] += A * (W[J] - W[J - 1]);
    }
  }
  return TPoint2D{SafeDiv(X[0], W[0]), SafeDiv(Y[0], W[0])};
}

int32_t TBSpline2D::FirstSpan() const {
  if (!Closed) return Degree;
  // A closed fit runs through its first three points again at the end. Span 5 of a cubic starts at
  // the third point, and the last knot belongs to that point's repeat, so the walk makes exactly
  // one turn.
  if (!FitPoints.empty()) return Degree + 2;
  // Knots clamped at the start (a closed curve read with the knots of its
  // file, first control point repeated at the end) start the curve at its
  // first control point, as for an open curve; a quadratic started at span
  // 3 would leave out its first span.
  const size_t D = static_cast<size_t>(Degree);
  if (Knots.size() > D + 1 &&
      std::all_of(Knots.begin(), Knots.begin() + static_cast<ptrdiff_t>(D) + 1,
                  [&](double K) { return K == Knots[0]; }))
    return Degree;
  return 3;
}

void TBSpline2D::GetPoints(TPoint2DArray& Points) const {
  Points.clear();
  const int32_t Count = static_cast<int32_t>(CtrlPoints.size());
  if (Count < 2 || Knots.empty() || Degree < 1 || Degree > 3) return;
  Points.reserve(300);
  const double TEnd = Knots.back();
  int32_t I = FirstSpan();
  double T0 = GetKnot(I);
  // A span needs its control points I - Degree .. I; that also bounds the
  // walk for knot vectors that do not grow.
  while (T0 < TEnd && I < Count && I - Degree >= 0) {
    // Cuts the last span at the final knot, as GetKnot can return larger values beyond the stored
    // ones.
    const double T1 = std::min(GetKnot(I + 1), TEnd);
    if (T1 > T0) {  // spans of zero length (repeated knots) give no points
      const double H = (T1 - T0) / Segments;
      Points.push_back(PointAt(I, T0));
      // Multiplying K by H avoids the rounding error of repeated addition. Each span gives
      // Segments + 1 points, so a joint between two spans appears twice.
      for (int32_t K = 1; K <= Segments; ++K) Points.push_back(PointAt(I, T0 + K * H));
      T0 = T1;
    }
    ++I;
  }
}

namespace {

// Inserts the knot T into span K (Knots[K] <= T < Knots[K + 1]) of a
// B-spline of degree D without changing the curve (Boehm).
void InsertKnot(TPoint2DArray& P, TDoubleDynArray& U, int32_t D, int32_t K, double T) {
  const int32_t M = static_cast<int32_t>(P.size());
  TPoint2DArray Q(static_cast<size_t>(M) + 1);
  for (int32_t I = 0; I <= M; ++I) {
    if (I <= K - D) {
      Q[I] = P[I];
    } else if (I <= K) {
      // Only the D points after K - D are blended; those before are copied and those after move up
      // one place. Q is separate because each blend needs the old P[I - 1] and P[I].
      const double A = SafeDiv(T - U[I], U[I + D] - U[I]);
      Q[I] = TPoint2D{(1 - A) * P[I - 1].X + A * P[I].X, (1 - A) * P[I - 1].Y + A * P[I].Y};
    } else {
      Q[I] = P[I - 1];
    }
  }
  P = std::move(Q);
  U.insert(U.begin() + K + 1, T);
}

// Cuts a B-spline of degree D at the parameter A, which lies within its
// knots, keeping the curve from A on with D + 1 knots A at its start.
void ClampStart(TPoint2DArray& P, TDoubleDynArray& U, int32_t D, double A) {
  // K is the last knot not above A. For degree 2, knots 0 1 2 3 4 5 and A = 2, K is 2 and one knot
  // is inserted: 0 1 2 2 3 4 5. Dropping one and setting the first gives 2 2 2 3 4 5.
  int32_t K = static_cast<int32_t>(std::upper_bound(U.begin(), U.end(), A) - U.begin()) - 1;
  int32_t Mult = 0;
  for (int32_t J = K; J >= 0 && U[J] == A; --J) ++Mult;
  // K rises with each insertion, as the new knot is then the last one equal to A.
  for (; Mult < D; ++Mult, ++K) InsertKnot(P, U, D, K, A);
  // Knots K - D + 1 .. K are A now: control point K - D is the curve's
  // point at A, and the knot before it no longer matters.
  const int32_t Drop = K - D;
  P.erase(P.begin(), P.begin() + Drop);
  U.erase(U.begin(), U.begin() + Drop);
  U[0] = A;
}

// The same curve run backwards: control points reversed, knots negated.
void Reverse(TPoint2DArray& P, TDoubleDynArray& U) {
  // Negating keeps the reversed knots ascending: 0 1 3 becomes -3 -1 0. ClampStart can then cut
  // the end of a curve as if it were its start.
  std::reverse(P.begin(), P.end());
  std::reverse(U.begin(), U.end());
  for (double& K : U) K = -K;
}

}  // namespace

bool TBSpline2D::GetClampedForm(TPoint2DArray& OutCtrl, TDoubleDynArray& OutKnots) const {
  OutCtrl.clear();
  OutKnots.clear();
  const int32_t Count = static_cast<int32_t>(CtrlPoints.size());
  if (Count < 2 || Knots.empty() || Degree < 1 || Degree > 3) return false;
  // The spans GetPoints draws, walked as it walks them.
  const double TEnd = Knots.back();
  int32_t I = FirstSpan(), First = -1, Last = -1;
  double T0 = GetKnot(I), A = 0, B = 0;
  while (T0 < TEnd && I < Count && I - Degree >= 0) {
    const double T1 = std::min(GetKnot(I + 1), TEnd);
    if (T1 > T0) {
      if (First < 0) {
        First = I;
        A = T0;
      }
      Last = I;
      B = T1;
      T0 = T1;
    }
    ++I;
  }
  if (First < 0) return false;
  // The control points and knots those spans use.
  TPoint2DArray P(CtrlPoints.begin() + (First - Degree), CtrlPoints.begin() + Last + 1);
  TDoubleDynArray U;
  // Takes Degree + 1 knots more than control points, the count a clamped spline needs; GetKnot
  // supplies those beyond the stored vector.
  for (int32_t J = First - Degree; J <= Last + Degree + 1; ++J) U.push_back(GetKnot(J));
  // ClampStart searches by bisection and needs ascending knots that enclose A to B. Otherwise the
  // result is false and both outputs stay empty.
  if (!std::is_sorted(U.begin(), U.end()) || !(U[static_cast<size_t>(Degree)] <= A) ||
      !(B <= U[U.size() - 1 - static_cast<size_t>(Degree)]))
    return false;
  ClampStart(P, U, Degree, A);
  Reverse(P, U);
  // On the reversed curve the end B lies at -B; the second Reverse restores the direction.
  ClampStart(P, U, Degree, -B);
  Reverse(P, U);
  OutCtrl = std::move(P);
  OutKnots = std::move(U);
  return true;
}

// ---------------------------------------------------------------------------
// Sampling

void SampleQuadraticBSpline(const TPoint2DArray& CtrlPoints, int32_t Segments, bool Closed,
                            const TDoubleDynArray& Knots, TPoint2DArray& Points) {
  TBSpline2D(CtrlPoints, Knots, Closed, 2, Segments).GetPoints(Points);
}

void SampleCubicBSpline(const TPoint2DArray& CtrlPoints, int32_t Segments, bool Closed,
                        const TDoubleDynArray& Knots, TPoint2DArray& Points) {
  TBSpline2D(CtrlPoints, Knots, Closed, 3, Segments).GetPoints(Points);
}

// ---------------------------------------------------------------------------
// Fitting

void CubicBasisAt(int32_t Span, const TDoubleDynArray& Knots, double (&N)[4], double T) {
  auto k = [&](int32_t J) { return Knots[static_cast<size_t>(Span + J)]; };
  double Prev[4] = {1, 0, 0, 0};
  for (int32_t P = 1; P <= 3; ++P) {
    double Row[4] = {0, 0, 0, 0};
    Row[0] = SafeDiv(k(1) - T, k(1) - k(1 - P)) * Prev[0];
    for (int32_t J = 1; J <= P - 1; ++J)
      Row[J] = SafeDiv(T - k(J - P), k(J) - k(J - P)) * Prev[J - 1] +
               SafeDiv(k(J + 1) - T, k(J + 1) - k(J - P + 1)) * Prev[J];
    Row[P] = SafeDiv(T - k(0), k(P) - k(0)) * Prev[P - 1];
    std::copy(Row, Row + 4, Prev);
  }
  std::copy(Prev, Prev + 4, N);
}

// Splits the matrix into multipliers M and pivots S, so that several right sides can share one
// elimination. Lower[0] and the last Upper are not read, and a zero pivot yields a multiplier of
// 0.
void FactorTridiagonal(const TDoubleDynArray& Lower, const TDoubleDynArray& Diag,
                       const TDoubleDynArray& Upper, TDoubleDynArray& M, TDoubleDynArray& S) {
  const size_t N = Diag.size();
  M.assign(N, 0);
  S.assign(N, 0);
  if (N == 0) return;
  S[0] = Diag[0];
  for (size_t R = 1; R < N; ++R) {
    M[R] = SafeDiv(Lower[R], S[R - 1]);
    S[R] = Diag[R] - M[R] * Upper[R - 1];
  }
}

void SolveTridiagonal(const TDoubleDynArray& M, const TDoubleDynArray& S,
                      const TDoubleDynArray& Upper, const TDoubleDynArray& Rhs,
                      TDoubleDynArray& X) {
  const size_t N = S.size();
  X.assign(N, 0);
  if (N == 0) return;
  TDoubleDynArray Y(N);
  Y[0] = Rhs[0];
  for (size_t R = 1; R < N; ++R) Y[R] = Rhs[R] - M[R] * Y[R - 1];
  X[N - 1] = SafeDiv(Y[N - 1], S[N - 1]);
  // R is unsigned, so the test comes before the decrement: the loop runs from N - 2 down to 0 and
  // not at all for N = 1.
  for (size_t R = N - 1; R-- > 0;) X[R] = SafeDiv(Y[R] - Upper[R] * X[R + 1], S[R]);
}

std::unique_ptr<TBSpline2D> FitCubicBSpline(const TPoint2DArray& Points, bool Closed) {
  TPoint2DArray Pts = Points;
  if (Closed) ExtendClosed(Pts);
  const int32_t N = static_cast<int32_t>(Pts.size());
  if (N < 2) return nullptr;
  TDoubleDynArray K;
  MakeChordKnots(Pts, 3, K);
  // Every point equal: no parameterisation exists.
  if (!(K.back() > 0)) return nullptr;
  // Passing through N points gives N equations; the two end conditions bring the system to N + 2
  // control points.
  const size_t Rows = static_cast<size_t>(N) + 2;
  TDoubleDynArray Lower(Rows, 0), Diag(Rows, 0), Upper(Rows, 0), RX(Rows, 0), RY(Rows, 0);
  Diag[0] = 1;
  RX[0] = Pts[0].X;
  RY[0] = Pts[0].Y;
  {
    // Sets the second derivative to zero at the start. With equal chords of 1, S is 1 + 2 = 3 and
    // control point 1 becomes 2/3 of point 0 plus 1/3 of point 2. Row N does the same at the end.
    const double S = (K[4] - K[3]) + (K[5] - K[3]);
    Diag[1] = 1;
    Lower[1] = -SafeDiv(K[5] - K[3], S);
    Upper[1] = -SafeDiv(K[4] - K[3], S);
  }
  for (int32_t R = 2; R <= N - 1; ++R) {
    double B[4];
    // Evaluated at the end of span R + 1, the knot of Pts[R - 1]. B[0] is zero there, which leaves
    // three unknowns per row and keeps the matrix tridiagonal.
    CubicBasisAt(R + 1, K, B, K[R + 2]);
    Lower[R] = B[1];
    Diag[R] = B[2];
    Upper[R] = B[3];
    RX[R] = Pts[R - 1].X;
    RY[R] = Pts[R - 1].Y;
  }
  {
    const double S = (K[N + 2] - K[N + 1]) + (K[N + 2] - K[N]);
    Diag[N] = 1;
    Lower[N] = -SafeDiv(K[N + 2] - K[N + 1], S);
    Upper[N] = -SafeDiv(K[N + 2] - K[N], S);
  }
  Diag[N + 1] = 1;
  RX[N + 1] = Pts[N - 1].X;
  RY[N + 1] = Pts[N - 1].Y;
  TDoubleDynArray M, Piv, X, Y;
  FactorTridiagonal(Lower, Diag, Upper, M, Piv);
  SolveTridiagonal(M, Piv, Upper, RX, X);
  SolveTridiagonal(M, Piv, Upper, RY, Y);
  TPoint2DArray D(Rows);
  for (size_t I = 0; I < Rows; ++I) D[I] = TPoint2D{X[I], Y[I]};
  // The empty knot array makes the constructor build uniform knots, which the chord knots replace
  // next. FitPoints must be set too, since FirstSpan recognises a fitted closed curve by it.
  auto Spline = std::make_unique<TBSpline2D>(D, TDoubleDynArray{}, Closed, 3, 8);
  Spline->Knots = std::move(K);
  Spline->FitPoints = Points;
  return Spline;
}

std::unique_ptr<TBSpline2D> CreateFitSpline(const TPoint2DArray& Points, bool Closed,
                                            int32_t Segments) {
  TPoint2DArray Pts = Points;
  const double Same = SamePointTolerance(Pts);
  // The repeated end point is removed before cleaning and one copy of the first is added
  // afterwards: A A B C A becomes A B C A. Equal neighbours are dropped because they would have a
  // chord of length zero.
  if (Closed && !Pts.empty() && IsEqualPoint(Pts.front(), Pts.back(), Same)) Pts.pop_back();
  if (Pts.size() <= 2) return nullptr;
  TPoint2DArray Clean;
  Clean.reserve(Pts.size() + 1);
  for (const TPoint2D& P : Pts)
    if (Clean.empty() || !IsEqualPoint(P, Clean.back(), Same)) Clean.push_back(P);
  // All points equal: nothing to fit (the chord lengths would all be 0).
  if (Clean.size() < 2) return nullptr;
  if (Closed) Clean.push_back(Clean.front());
  std::unique_ptr<TBSpline2D> Spline = FitCubicBSpline(Clean, Closed);
  if (Spline) Spline->Segments = Segments > 7 ? Segments : 8;
  return Spline;
}

void FitCubicSpline(const TPoint2DArray& Points, int32_t Segments, bool Closed,
                    TPoint2DArray& OutPoints, TPoint2DArray& CtrlPoints, TDoubleDynArray& Knots) {
  std::unique_ptr<TBSpline2D> Spline;
  if (Points.size() >= 3) Spline = CreateFitSpline(Points, Closed, Segments);
  // Without a spline the points are passed through, and CtrlPoints and Knots keep what the caller
  // had in them. OutPoints may be the same array as Points, as the spline works on its own copies.
  if (!Spline) {
    if (&OutPoints != &Points) OutPoints = Points;
    return;
  }
  Knots = Spline->Knots;
  CtrlPoints = Spline->CtrlPoints;
  Spline->GetPoints(OutPoints);
}

bool FitCubicSplineClamped(const TPoint2DArray& Points, bool Closed, TPoint2DArray& CtrlPoints,
                           TDoubleDynArray& Knots) {
  // The outputs are emptied before Points is read, so CtrlPoints must not be the same array. The
  // segment count of 8 has no effect, since GetClampedForm does not sample.
  CtrlPoints.clear();
  Knots.clear();
  std::unique_ptr<TBSpline2D> Spline;
  if (Points.size() >= 3) Spline = CreateFitSpline(Points, Closed, 8);
  return Spline && Spline->GetClampedForm(CtrlPoints, Knots);
}

void FitCubicSplinePoints(const TPoint2DArray& Points, int32_t Segments, bool Closed,
                          TPoint2DArray& OutPoints) {
  TPoint2DArray Ctrl;
  TDoubleDynArray Knots;
  FitCubicSpline(Points, Segments, Closed, OutPoints, Ctrl, Knots);
}
