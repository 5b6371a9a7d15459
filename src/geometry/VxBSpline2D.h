// B-spline curves: sampling quadratic and cubic B-splines given by control
// points and (optionally) knots, and fitting a cubic B-spline through points.
// A TBSpline2D lives only inside one call of the free routines.
//
// Knot spans of zero length (repeated interior knots) are skipped while
// sampling, and every division by a knot difference of zero counts as 0, so
// knot vectors from files never produce points that are not numbers.
#pragma once

#include <memory>

#include "VxGeoBase.h"

class TBSpline2D {
 public:
  TBSpline2D(const TPoint2DArray& CtrlPoints, const TDoubleDynArray& Knots, bool Closed,
             int32_t Degree, int32_t Segments);

  // The knot of any index, the stored vector extended periodically:
  // K[i mod (L - 1)] + floor(i / (L - 1)) * K[L - 1].
  double GetKnot(int32_t Index) const;
  // The curve point at parameter T computed in knot span Span (de Boor).
  TPoint2D PointAt(int32_t Span, double T) const;
  void GetPoints(TPoint2DArray& Points) const;
  // The curve GetPoints draws as a B-spline in the form files exchange:
  // Degree + 1 equal knots at each end and as many knots as control points
  // plus Degree + 1, over the same parameters.  False (both arrays empty)
  // when nothing is drawn or the knots run backwards.
  bool GetClampedForm(TPoint2DArray& OutCtrlPoints, TDoubleDynArray& OutKnots) const;

  TPoint2DArray CtrlPoints;
  int32_t Segments = 8;
  int32_t Degree = 3;  // sampling handles degrees 1 to 3
  bool Closed = false;
  TDoubleDynArray Knots;
  TPoint2DArray FitPoints;

 private:
  // The knot span the drawing starts with.
  int32_t FirstSpan() const;
};

// n + 1 knots: Degree + 1 zeros, then i - Degree at index i, then one more.
void MakeUniformKnots(const TPoint2DArray& Points, int32_t Degree, TDoubleDynArray& Knots);
// 2 * Degree + n knots from the accumulated chord lengths, clamped at both ends.
void MakeChordKnots(const TPoint2DArray& Points, int32_t Degree, TDoubleDynArray& Knots);

void SampleQuadraticBSpline(const TPoint2DArray& CtrlPoints, int32_t Segments, bool Closed,
                            const TDoubleDynArray& Knots, TPoint2DArray& Points);
void SampleCubicBSpline(const TPoint2DArray& CtrlPoints, int32_t Segments, bool Closed,
                        const TDoubleDynArray& Knots, TPoint2DArray& Points);

// A new cubic spline interpolating Points; null when fewer than two
// distinct points are given.
std::unique_ptr<TBSpline2D> FitCubicBSpline(const TPoint2DArray& Points, bool Closed);
// The fitted spline after clean-up; null for too few distinct points.
std::unique_ptr<TBSpline2D> CreateFitSpline(const TPoint2DArray& Points, bool Closed,
                                            int32_t Segments);
// With no spline (fewer than three points, or too few distinct ones) OutPoints
// is the input and CtrlPoints and Knots are not written.
void FitCubicSpline(const TPoint2DArray& Points, int32_t Segments, bool Closed,
                    TPoint2DArray& OutPoints, TPoint2DArray& CtrlPoints, TDoubleDynArray& Knots);
// The curve FitCubicSpline draws as a clamped cubic B-spline
// (TBSpline2D::GetClampedForm); False, the arrays empty, where it gives no
// spline.
bool FitCubicSplineClamped(const TPoint2DArray& Points, bool Closed, TPoint2DArray& CtrlPoints,
                           TDoubleDynArray& Knots);
void FitCubicSplinePoints(const TPoint2DArray& Points, int32_t Segments, bool Closed,
                          TPoint2DArray& OutPoints);

// The four cubic basis values of knot span Span at T (Cox-de Boor triangle);
// Knots must hold indices Span - 2 .. Span + 3.
void CubicBasisAt(int32_t Span, const TDoubleDynArray& Knots, double (&N)[4], double T);
// Thomas algorithm without pivoting: Lower[0] and Upper[last] are not used.
void FactorTridiagonal(const TDoubleDynArray& Lower, const TDoubleDynArray& Diag,
                       const TDoubleDynArray& Upper, TDoubleDynArray& M, TDoubleDynArray& S);
void SolveTridiagonal(const TDoubleDynArray& M, const TDoubleDynArray& S,
                      const TDoubleDynArray& Upper, const TDoubleDynArray& Rhs, TDoubleDynArray& X);
