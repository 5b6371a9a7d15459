/*
 * Compares planar geometry within tolerances, normalizes angles, evaluates trigonometry and finds
 * the real roots of polynomials up to degree four. Root finding cascades: a quartic is split
 * through a resolvent cubic into two quadratics, and a solver whose leading coefficient is within
 * 1e-8 of zero hands over to the next lower degree. The solvers clear the caller's root record
 * before filling it, so a Count of 0 means that no root was found. The degree wrappers of the
 * checked functions raise through them, while SinCosDeg does its own reduction and answers NaN
 * instead. The one state kept between calls is the table of whole degrees, filled at the first
 * lookup.
 */
#include "VxGeoBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VxError.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// Limits of the checked trigonometry: beyond 2^63 the reduction of the
// argument has no meaningful digits left.
constexpr long double kTrigLimit = 9223372036854775808.0L;  // 2^63

constexpr double kAngleEps = 1e-5;
constexpr double kRadianEps = 1e-7;
// These constants are rounded to 13 decimals. Their error is far below kRadianEps, so FixRadian
// still recognizes angles computed from a more exact pi.
constexpr double kTwoPi13 = 6.2831853071796;
constexpr double kHalfPi13 = 1.5707963267948;
constexpr double kPi13 = 3.1415926535898;
constexpr double kThreeHalfPi13 = 4.7123889803844;

[[noreturn]] void DomainFailure() { throw EVxError("Domain check failure"); }

// An infinite X raises, but a NaN compares false, passes the check and comes out of the library
// function as NaN.
void CheckTrigArgument(long double X) {
  if (std::fabs(X) > kTrigLimit) DomainFailure();
}

// There is no tolerance here: an argument that rounding pushed just above 1 raises. Callers with
// computed values clamp first, as SolveCubic does.
void CheckUnitArgument(long double X) {
  if (std::fabs(X) > 1.0L) DomainFailure();
}

// Cosine and tangent of every whole degree 0..360.  Built on first use, so no
// other unit's start-up can read it before it is filled.
struct TTrigTables {
  double Cos[361];
  double Tan[361];
  TTrigTables() { Fill(); }
  // The tangent at 90 and 270 becomes a huge finite number, not infinity, since the rounded radian
  // value is not exactly a quarter turn.
  void Fill() {
    for (int I = 0; I <= 360; ++I) {
      const long double R = static_cast<long double>(I) * kPiL / 180.0L;
      Cos[I] = static_cast<double>(CosRad(R));
      Tan[I] = static_cast<double>(TanRad(R));
    }
  }
};

TTrigTables& TrigTables() {
  static TTrigTables Tables;
  return Tables;
}

// The tolerance is absolute, not relative to the other coefficients: a leading coefficient of 1e-9
// counts as zero whatever the size of the rest.
bool IsZero(long double V, double Eps = DefaultEps) {
  return std::fabs(static_cast<double>(V)) <= Eps;
}

void ClearRoots(TPolyRoots& Roots) {
  Roots.Count = 0;
  for (long double& R : Roots.Roots) R = 0;
}

// Appends without looking for repeats, so a root found by both quadratic factors of a quartic is
// listed twice.
void AddRoots(TPolyRoots& Target, const TPolyRoots& Source) {
  for (int I = 0; I < Source.Count && Target.Count < 4; ++I)
    Target.Roots[Target.Count++] = Source.Roots[I];
}

}  // namespace

// ---------------------------------------------------------------------------
// Comparisons

bool IsEqualPoint(const TPoint2D& P, const TPoint2D& Q, double Eps) {
  // Each axis is tested by itself, so the tolerance is a square, not a circle: points 0.9e-8 apart
  // on both axes are equal although their distance is about 1.3e-8.
  return IsEqual(P.X, Q.X, Eps) && IsEqual(P.Y, Q.Y, Eps);
}

// Opposite of IsEqualPoint except for NaN: when a NaN coordinate is compared and the other axis
// agrees, both functions return false.
bool NotEqualPoint(const TPoint2D& P, const TPoint2D& Q, double Eps) {
  return NotEqual(P.X, Q.X, Eps) || NotEqual(P.Y, Q.Y, Eps);
}

// Strict demands the same direction; otherwise a segment also equals its reverse.
bool IsEqualSegment(const TSegment2D& S1, const TSegment2D& S2, bool Strict, double Eps) {
  if (IsEqualPoint(S1.P1, S2.P1, Eps) && IsEqualPoint(S1.P2, S2.P2, Eps)) return true;
  return !Strict && IsEqualPoint(S1.P1, S2.P2, Eps) && IsEqualPoint(S1.P2, S2.P1, Eps);
}

// Angles are compared as plain numbers, so a start of 0 and one of 360 differ. Strict adds the
// traversal direction; Kind is not compared.
bool IsEqualArc(const TArc2D& A1, const TArc2D& A2, bool Strict, double Eps) {
  return IsEqualPoint(A1.Center, A2.Center, Eps) && IsEqual(A1.Radius, A2.Radius, Eps) &&
         IsEqual(A1.StartAngle, A2.StartAngle, Eps) && IsEqual(A1.EndAngle, A2.EndAngle, Eps) &&
         (!Strict || A1.IsCW == A2.IsCW);
}

// Compares just the half that IsArc selects, so differences in the other half do not count.
// Direction matters for both forms.
bool IsEqualSegarc(const TSegarc2D& S1, const TSegarc2D& S2, double Eps) {
  if (S1.IsArc != S2.IsArc) return false;
  return S1.IsArc ? IsEqualArc(S1.Arc, S2.Arc, true, Eps)
                  : IsEqualSegment(S1.Segment, S2.Segment, true, Eps);
}

// Pieces are matched by position: the same closed path started at another piece is not equal.
bool IsEqualSegarcs(const TSegarc2DArray& A1, const TSegarc2DArray& A2, double Eps) {
  if (A1.size() != A2.size()) return false;
  for (size_t I = 0; I < A1.size(); ++I)
    if (!IsEqualSegarc(A1[I], A2[I], Eps)) return false;
  return true;
}

bool IsEqualSingles(const TSingleDynArray& A1, const TSingleDynArray& A2, double Eps) {
  if (A1.size() != A2.size()) return false;
  for (size_t I = 0; I < A1.size(); ++I)
    if (!IsEqual(static_cast<double>(A1[I]), static_cast<double>(A2[I]), Eps)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Small operations

int32_t IntMax(int32_t A, int32_t B) { return B > A ? B : A; }
int32_t IntMin(int32_t A, int32_t B) { return B < A ? B : A; }
double FloatMax(double A, double B) { return B > A ? B : A; }
double FloatMin(double A, double B) { return B < A ? B : A; }
void SwapInts(int32_t& A, int32_t& B) { std::swap(A, B); }
void SwapFloats(double& A, double& B) { std::swap(A, B); }
void SwapPoints(TPoint2D& A, TPoint2D& B) { std::swap(A, B); }

int32_t SignOf(double X) {
  if (X > 0) return 1;
  if (X < 0) return -1;
  return 0;
}

TPoint2D* NewPoint2D(double X, double Y) { return new TPoint2D{X, Y}; }

TPoint2D PointFromValue(double V) { return TPoint2D{V, V}; }

bool PointDiffersFrom(const TPoint2D& P, double V) {
  return NotEqual(P.X, V, DefaultEps) && NotEqual(P.Y, V, DefaultEps);
}

void ClearRect(TRect2D& R) { R = TRect2D{}; }

// Zero width or zero height alone is accepted, so a rectangle 0 by 5 is valid; one that shrinks to
// a point is not.
bool IsValidRect(const TRect2D& R) {
  return R.X2 >= R.X1 && R.Y2 >= R.Y1 &&
         !IsEqualPoint(TPoint2D{R.X1, R.Y1}, TPoint2D{R.X2, R.Y2}, DefaultEps);
}

// ---------------------------------------------------------------------------
// Angles

double DegToRad(double X) { return X * kDegToRad; }
double RadToDeg(double X) { return X * kRadToDeg; }

// The result takes the sign of B, unlike std::fmod: FloorMod(-30, 360) = -30 - 360 * (-1) = 330.
double FloorMod(double A, double B) { return A - B * std::floor(A / B); }

// Both ends of 0..360 can come back. An input of 360 stays 360, so a full sweep does not collapse
// to nothing, while 720 gives 0 and -30 gives 330. Values within 1e-5 of a quarter turn snap onto
// it.
double FixAngle(double A) {
  if (IsEqual(A, 360.0, kAngleEps)) return 360.0;
  if (IsEqual(A, 0.0, kAngleEps)) return 0.0;
  double R = FloorMod(A, 360.0);
  if (R > 360.0 + kAngleEps) R -= 360.0;
  if (R + kAngleEps < 0) R += 360.0;
  for (double Q : {0.0, 90.0, 180.0, 270.0, 360.0})
    if (IsEqual(R, Q, kAngleEps)) return Q;
  return R;
}

// A tiny difference can land at either end of 0..360, hence the two tests. FixAngle has already
// snapped differences within 1e-5 degrees, so a smaller positive Eps, the default included, acts
// like 1e-5.
bool IsSameAngle(double A, double B, double Eps) {
  const double D = FixAngle(A - B);
  return D < Eps || D > 360 - Eps;
}

double FixRadian(double A) {
  if (IsEqual(A, kTwoPi13, kRadianEps)) return kTwoPi13;
  double R = FloorMod(A, kTwoPi13);
  if (R > kTwoPi13 + kRadianEps) R -= kTwoPi13;
  if (R + kRadianEps < 0) R += kTwoPi13;
  for (double Q : {0.0, kHalfPi13, kPi13, kThreeHalfPi13, kTwoPi13})
    if (IsEqual(R, Q, kRadianEps)) return Q;
  return R;
}

// Both ends belong to the sweep, within Eps. Start > End after normalizing means that the sweep
// crosses 0: from 350 to 10, the angle 5 passes through A <= End.
bool IsAngleBetween(double A, double Start, double End, double Eps) {
  A = FixAngle(A);
  Start = FixAngle(Start);
  End = FixAngle(End);
  if (IsEqual(A, Start, Eps) || IsEqual(A, End, Eps)) return true;
  if (Start > End) return A >= Start || A <= End;
  return Start < A && A < End;
}

// The sweep is normalized before it is halved, so crossing 0 works: from 350 to 10 the difference
// -340 becomes 20, and 350 + 10 gives 360. A sweep from 0 to 360 keeps its full turn and gives
// 180.
double MidAngle(double Start, double End) { return FixAngle(Start + FixAngle(End - Start) / 2.0); }

double ArcLengthToAngle(double Length, double Radius) {
  const double Circumference = 2.0 * static_cast<double>(kPiL) * Radius;
  if (Length > Circumference) return 360.0;
  return Length / Circumference * 360.0;
}

// Reduces a direction in 0..360 to that of an undirected line: 270 becomes 90, and 180 and 360
// both become 0. One half turn at most is taken off, so larger angles must be normalized first.
double FoldAngle180(double A, double Eps) {
  const double R = A > 180.0 ? A - 180.0 : A;
  return IsEqual(R, 180.0, Eps) ? 0.0 : R;
}

// ---------------------------------------------------------------------------
// Trigonometry

long double SinRad(long double X) {
  CheckTrigArgument(X);
  return std::sin(X);
}

long double CosRad(long double X) {
  CheckTrigArgument(X);
  return std::cos(X);
}

long double TanRad(long double X) {
  CheckTrigArgument(X);
  return std::tan(X);
}

long double CotRad(long double X) {
  CheckTrigArgument(X);
  return 1.0L / std::tan(X);
}

long double ArcSinRad(long double X) {
  CheckUnitArgument(X);
  return std::asin(X);
}

long double ArcCosRad(long double X) {
  CheckUnitArgument(X);
  return std::acos(X);
}

long double ArcTanRad(long double X) { return std::atan(X); }

long double ArcTan2Rad(long double Y, long double X) { return std::atan2(Y, X); }

// The conversion to radians is rounded, so SinDeg(180) is a tiny non-zero number; SinCosDeg gives
// an exact 0 there.
double SinDeg(double X) { return static_cast<double>(SinRad(DegToRad(X))); }
double CosDeg(double X) { return static_cast<double>(CosRad(DegToRad(X))); }
double TanDeg(double X) { return static_cast<double>(TanRad(DegToRad(X))); }
double CotDeg(double X) { return static_cast<double>(CotRad(DegToRad(X))); }
double ArcSinDeg(double X) { return RadToDeg(static_cast<double>(ArcSinRad(X))); }
double ArcCosDeg(double X) { return RadToDeg(static_cast<double>(ArcCosRad(X))); }
double ArcTanDeg(double X) { return RadToDeg(static_cast<double>(ArcTanRad(X))); }

double ArcTan2Deg(double Y, double X) { return RadToDeg(static_cast<double>(ArcTan2Rad(Y, X))); }

// The angle is brought into -45..45 degrees around a multiple of 90 in
// degrees, where the reduction is exact, and only that rest goes through
// the sine and cosine: quarter turns give exact values, and no long-double
// argument reduction is needed (it dominated regenerating curves).  A
// negated zero stays +0.
void SinCosDeg(double A, double& S, double& C) {
  if (!std::isfinite(A)) {
    S = C = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  const double R = std::fmod(A, 360.0);
  // Q is the nearest quarter turn, -4 to 4, and the rest stays within 45 degrees. For A = 100, Q
  // is 1 and the rest 10, so case 1 gives S = cos 10 and C = -sin 10.
  const double Q = std::nearbyint(R / 90.0);
  const double Rad = (R - Q * 90.0) * (M_PI / 180.0);
  const double Sr = std::sin(Rad), Cr = std::cos(Rad);
  // Adding 4 before the second remainder maps negative quarters to 0..3: for A = -90, Q = -1
  // becomes 3, which gives S = -1 and C = 0.
  switch ((static_cast<int>(Q) % 4 + 4) % 4) {
    case 0:
      S = Sr;
      C = Cr;
      break;
    case 1:
      S = Cr;
      C = 0.0 - Sr;
      break;
    case 2:
      S = 0.0 - Sr;
      C = 0.0 - Cr;
      break;
    default:
      S = 0.0 - Cr;
      C = Sr;
      break;
  }
}

// The remainder keeps the sign of N in C++, so -30 needs the added turn to become 330. The result
// is 0..359 and a valid table index.
int32_t WrapDegree(int32_t N) {
  int32_t R = N % 360;
  if (R < 0) R += 360;
  return R;
}

double TableCos(int32_t N) { return TrigTables().Cos[WrapDegree(N)]; }
double TableTan(int32_t N) { return TrigTables().Tan[WrapDegree(N)]; }

// Optional: the first lookup fills the tables by itself, and a repeated call writes the same
// values again.
void BuildTrigTables() { TrigTables().Fill(); }

// ---------------------------------------------------------------------------
// Roots of polynomials

long double SignedPower(long double Base, long double Exponent) {
  // std::pow gives NaN for a negative base with a fractional exponent. The sign is carried outside
  // instead, so -8 to the power 1/3 gives -2. This also makes the square root of a negative number
  // negative, so SolveQuartic checks the sign of U2 first.
  if (Base < 0 && Exponent > 0 && Exponent < 1) return -std::pow(-Base, Exponent);
  return std::pow(Base, Exponent);
}

void SolveQuadratic(long double A, long double B, long double C, TPolyRoots& Roots) {
  ClearRoots(Roots);
  // The equation is linear here. If B vanishes too, no root is reported, even when C is 0 and
  // every x would fit.
  if (IsZero(A)) {
    if (!IsZero(B)) {
      Roots.Count = 1;
      Roots.Roots[0] = -C / B;
    }
    return;
  }
  long double D = B * B - 4.0L * A * C;
  // A discriminant slightly below zero from rounding would lose a double root. Within 1e-8 it
  // counts as zero, and the root is reported once.
  if (IsZero(D)) D = 0;
  if (D < 0) return;
  if (D == 0) {
    Roots.Count = 1;
    Roots.Roots[0] = -B / (2.0L * A);
    return;
  }
  const long double SqrtD = std::sqrt(D);
  Roots.Count = 2;
  Roots.Roots[0] = (-B + SqrtD) / (2.0L * A);
  Roots.Roots[1] = (-B - SqrtD) / (2.0L * A);
}

void SolveCubic(long double A, long double B, long double C, long double D, TPolyRoots& Roots) {
  ClearRoots(Roots);
  if (IsZero(A)) {
    SolveQuadratic(B, C, D, Roots);
    return;
  }
  const long double P = B * B - 3.0L * A * C;
  const long double Q = B * C - 9.0L * A * D;
  const long double R = C * C - 3.0L * B * D;
  // Delta has the opposite sign of the usual discriminant: above zero there is one real root,
  // below zero there are three. For x³ - 6x² + 11x - 6, P = 3, Q = -12, R = 13 and Delta = 144 -
  // 156 = -12.
  const long double Delta = Q * Q - 4.0L * P * R;

  // Triple root.  P = 0 together with a vanishing discriminant means Q = 0 as
  // well; by tolerance Q may still look non-zero there, and such a cubic has
  // its (near) triple root all the same.
  if (IsZero(P) && (IsZero(Q) || IsZero(Delta))) {
    // The three quotients agree for an exact triple root: (x - 2)³ has B = -6, C = 12, D = -8, and
    // each gives 2. The zero tests avoid dividing by B or C when the root lies at 0.
    const long double Triple = -B / (3.0L * A);
    Roots.Count = 3;
    Roots.Roots[0] = Triple;
    Roots.Roots[1] = IsZero(B) ? Triple : -C / B;
    Roots.Roots[2] = IsZero(C) ? Triple : -3.0L * D / C;
    return;
  }

  if (IsZero(Delta)) {
    // P differs from 0 here (the case P = 0 is the triple root above).
    const long double K = Q / P;
    // Count covers distinct roots, so the double root is counted once although the third slot
    // repeats it. For x³ - 4x² + 5x - 2, K = -2 gives the roots 2 and 1.
    Roots.Count = 2;
    Roots.Roots[0] = -B / A + K;
    Roots.Roots[1] = -K / 2.0L;
    Roots.Roots[2] = -K / 2.0L;
    return;
  }

  if (Delta > 0) {
    const long double SqrtDelta = std::sqrt(Delta);
    // Y1 and Y2 may be negative, so their cube roots go through SignedPower. For x³ - 8 they are 0
    // and -216, and the root is (0 - 0 + 6) / 3 = 2.
    const long double Y1 = P * B + 3.0L * A * (-Q + SqrtDelta) / 2.0L;
    const long double Y2 = P * B + 3.0L * A * (-Q - SqrtDelta) / 2.0L;
    Roots.Count = 1;
    Roots.Roots[0] =
        (-B - SignedPower(Y1, 1.0L / 3.0L) - SignedPower(Y2, 1.0L / 3.0L)) / (3.0L * A);
    return;
  }

  // Three distinct real roots.  Mathematically |T| < 1 here; rounding may put
  // T just outside, which must not lose the roots.
  if (P <= 0) return;
  long double T = (2.0L * P * B - 3.0L * A * Q) / (2.0L * SignedPower(P, 1.5L));
  // ArcCosRad would raise for a T just outside the range. For x³ - 6x² + 11x - 6, T is 0 and Theta
  // 30 degrees, which gives 1, 3, 2: the roots are not sorted.
  T = std::clamp(T, -1.0L, 1.0L);
  const long double Theta = ArcCosRad(T) / 3.0L;
  const long double SqrtP = std::sqrt(P);
  const long double CosT = CosRad(Theta);
  const long double SinT = SinRad(Theta);
  const long double Sqrt3 = std::sqrt(3.0L);
  Roots.Count = 3;
  Roots.Roots[0] = (-B - 2.0L * SqrtP * CosT) / (3.0L * A);
  Roots.Roots[1] = (SqrtP * (CosT + Sqrt3 * SinT) - B) / (3.0L * A);
  Roots.Roots[2] = (SqrtP * (CosT - Sqrt3 * SinT) - B) / (3.0L * A);
}

void SolveQuartic(long double A, long double B, long double C, long double D, long double E,
                  TPolyRoots& Roots) {
  ClearRoots(Roots);
  if (IsZero(A)) {
    SolveCubic(B, C, D, E, Roots);
    return;
  }
  // The resolvent and the factors below assume a leading coefficient of 1.
  B /= A;
  C /= A;
  D /= A;
  E /= A;

  TPolyRoots Resolvent;
  SolveCubic(1.0L, -C / 2.0L, (B * D - 4.0L * E) / 4.0L, (-(B * B - 4.0L * C) * E - D * D) / 8.0L,
             Resolvent);
  if (Resolvent.Count == 0) return;

  // The quartic is (x² + B/2·x + y)² − (U/2·x + V/U)² for a resolvent root y
  // with U² = 8y + B² − 4C and V = B·y − D.  A root whose U² is negative gives
  // no real factorisation.  A U² that is rounding noise around zero gives a
  // meaningless V/U, so the roots are taken in order with a clear margin
  // first; failing that, the largest U² that rises above the noise.
  TPolyRoots First, Second;
  const auto UFor = [&](long double Y) { return 8.0L * Y + B * B - 4.0L * C; };
  const auto Factor = [&](long double Y, long double U2) {
    const long double U = SignedPower(U2, 0.5L);
    const long double V = B * Y - D;
    SolveQuadratic(2.0L, B + U, 2.0L * (Y + V / U), First);
    SolveQuadratic(2.0L, B - U, 2.0L * (Y - V / U), Second);
    AddRoots(Roots, First);
    AddRoots(Roots, Second);
  };
  // For x⁴ - 5x² + 4 the resolvent roots start with -2.5, whose U² is 0 and is passed over; then y
  // = 2 gives U² = 36. The factors 2x² + 6x + 4 and 2x² - 6x + 4 yield -1, -2, 2, 1.
  for (int I = 0; I < Resolvent.Count; ++I) {
    const long double U2 = UFor(Resolvent.Roots[I]);
    if (U2 > DefaultEps) {
      Factor(Resolvent.Roots[I], U2);
      return;
    }
  }
  int Largest = 0, Smallest = 0;
  for (int I = 1; I < Resolvent.Count; ++I) {
    if (UFor(Resolvent.Roots[I]) > UFor(Resolvent.Roots[Largest])) Largest = I;
    if (std::fabs(UFor(Resolvent.Roots[I])) < std::fabs(UFor(Resolvent.Roots[Smallest])))
      Smallest = I;
  }
  {
    const long double Y = Resolvent.Roots[Largest];
    const long double U2 = UFor(Y);
    // The threshold grows with the terms that U² is summed from, as their rounding error does. The
    // test on U itself also keeps V / U from dividing by a value within 1e-8 of zero.
    const long double Noise = 64.0L * std::numeric_limits<long double>::epsilon() *
                              (8.0L * std::fabs(Y) + B * B + 4.0L * std::fabs(C));
    if (U2 > Noise && !IsZero(SignedPower(U2, 0.5L))) {
      Factor(Y, U2);
      return;
    }
  }

  // U vanishes: then B·y = D as well and the quartic is
  // (x² + B/2·x + y)² − (y² − E), so x² + B/2·x + y = ±√(y² − E).
  const long double Y = Resolvent.Roots[Smallest];
  // For x⁴ - 1, y = 0 and S2 = 1: the factor with +S has no real root, the one with -S gives 1 and
  // -1.
  long double S2 = Y * Y - E;
  if (IsZero(S2)) S2 = 0;
  if (S2 < 0) return;
  const long double S = std::sqrt(S2);
  SolveQuadratic(2.0L, B, 2.0L * (Y + S), First);
  SolveQuadratic(2.0L, B, 2.0L * (Y - S), Second);
  AddRoots(Roots, First);
  AddRoots(Roots, Second);
}

// ---------------------------------------------------------------------------
// Point arrays, turns and tagged curves

bool AppendPoints(TPoint2DArray& Target, const TPoint2DArray& Source) {
  if (Source.empty()) return false;
  // Inserting a vector's own range into itself is not allowed, because growth invalidates the
  // source iterators; hence the copy.
  if (&Target == &Source) {
    const TPoint2DArray Copy = Source;
    Target.insert(Target.end(), Copy.begin(), Copy.end());
  } else {
    Target.insert(Target.end(), Source.begin(), Source.end());
  }
  return true;
}

void RemoveDuplicatePoints(const TPoint2DArray& Points, const TVxPointFilter& Filter,
                           TPoint2DArray& Result, double Eps) {
  const TPoint2DArray Source = Points;  // Result may be the same array as Points
  Result.clear();
  std::vector<bool> Removed(Source.size(), false);
  // The first point of a group stays and the order is kept. Removed points remove no others: with
  // Eps 1 and X values 0, 0.9 and 1.8, only 0.9 goes. Filter is asked about the later point and
  // can keep it; an empty Filter lets every duplicate go.
  for (size_t I = 0; I < Source.size(); ++I) {
    if (Removed[I]) continue;
    for (size_t J = I + 1; J < Source.size(); ++J) {
      if (Removed[J] || !IsEqualPoint(Source[I], Source[J], Eps)) continue;
      if (Filter && !Filter(Source[J])) continue;
      Removed[J] = true;
    }
  }
  for (size_t I = 0; I < Source.size(); ++I)
    if (!Removed[I]) Result.push_back(Source[I]);
}

bool IsRightTurn(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, bool IfCollinear) {
  // Negative for a clockwise turn with Y upwards: (0,0), (1,0), (1,-1) gives -1. The value is
  // twice the triangle's area, so the collinearity tolerance applies to an area, not a distance.
  const double Cross = (B.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (B.Y - A.Y);
  if (IsEqual(Cross, 0.0, DefaultEps)) return IfCollinear;
  return Cross <= 0;
}

bool FreeCurve2DArray(TCurve2DArray& Curves) {
  if (Curves.empty()) return false;
  // Payloads are held by value: releasing the items, last first, frees them.
  while (!Curves.empty()) Curves.pop_back();
  return true;
}

void CopyCurve2DArray(TCurve2DArray& Target, const TCurve2DArray& Source) {
  // Without this test the next step would empty Source before it is copied.
  if (&Target == &Source) return;  // copying an array onto itself keeps it
  FreeCurve2DArray(Target);
  Target = Source;  // every payload is held by value, so this is a deep copy
}
