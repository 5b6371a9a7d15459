// Whether a value or a point stands where another does, by two rules.
//
// The entities' setters ask whether a value changes (a value that is the
// same is no change, records no undo step and raises no change event):
// IsSameValue and IsSamePoint.  The tolerance belongs to the values
// compared: 1e-8 of their magnitude below 1, and 1e-8 from 1 on.  Values of
// the sizes drawings are made in keep the fixed tolerance of 1e-8 they
// always had; values near zero are told apart as they stand, however small
// (a point at 1e-9 is not the origin).
//
// The figures, and the DXF reader and writer for them, ask whether two
// points of one figure are one point (a polyline's closing vertex and its
// first, two vertexes in a row, a solid's third and fourth corners, the
// points a spline is fitted through): within SamePointTolerance, the
// figure's own size measuring it, so that a figure is judged alike
// wherever it stands.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

#include "VxGeoBase.h"

inline constexpr double SameValueEps = 1e-8;

// The tolerance of values up to Magnitude in size.
inline double SameValueTolerance(double Magnitude) {
  return SameValueEps * std::min(1.0, Magnitude);
}

inline bool IsSameValue(double A, double B) {
  return std::fabs(A - B) <= SameValueTolerance(std::max(std::fabs(A), std::fabs(B)));
}

// The two points' coordinates, each within the tolerance of the larger of
// all four: a point is measured by its own size, so that the rounding of a
// coordinate near zero in a point far from it is no difference.
inline bool IsSamePoint(const TPoint2D& P, const TPoint2D& Q) {
  const double M =
      std::max(std::max(std::fabs(P.X), std::fabs(P.Y)), std::max(std::fabs(Q.X), std::fabs(Q.Y)));
  const double T = SameValueTolerance(M);
  return std::fabs(P.X - Q.X) <= T && std::fabs(P.Y - Q.Y) <= T;
}

// How many units in the last place the rounding of a computed coordinate
// may come to.
inline constexpr double FigureRoundingUlps = 16;

// The tolerance within which two points of the figure through Points are
// one point, each coordinate compared (IsEqualPoint): SameValueTolerance of
// the figure's size, the larger side of the box round its points, whatever
// their distance from the origin (the rounding noise of a vertex at the
// origin is no new vertex of a square 10 across, and a figure a few 1e-9
// across keeps its vertexes); and no less than the rounding of coordinates
// where the figure stands (beyond a few million from the origin 1e-8 is
// within it).  PointOf gives the point of an element of Points.
template <class TPoints, class TPointOf = std::identity>
double SamePointTolerance(const TPoints& Points, TPointOf PointOf = {}) {
  double X1 = HUGE_VAL, Y1 = HUGE_VAL, X2 = -HUGE_VAL, Y2 = -HUGE_VAL;
  for (const auto& E : Points) {
    const TPoint2D& P = std::invoke(PointOf, E);
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) continue;
    X1 = std::min(X1, P.X);
    X2 = std::max(X2, P.X);
    Y1 = std::min(Y1, P.Y);
    Y2 = std::max(Y2, P.Y);
  }
  if (X1 > X2) return 0;
  const double Size = std::max(X2 - X1, Y2 - Y1);
  const double Far = std::max({std::fabs(X1), std::fabs(X2), std::fabs(Y1), std::fabs(Y2)});
  return std::max(SameValueTolerance(Size), FigureRoundingUlps * DBL_EPSILON * Far);
}
