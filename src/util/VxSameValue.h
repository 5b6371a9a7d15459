// Whether a value or a point stands where another does: the test of the
// entities' setters (a value that is the same is no change, records no undo
// step and raises no change event) and of the geometry that asks whether two
// points are one (a polyline's ends, a solid's third and fourth corners, the
// points a spline is fitted through).
//
// The tolerance belongs to the values compared: 1e-8 of their magnitude
// below 1, and 1e-8 from 1 on.  Values of the sizes drawings are made in keep
// the fixed tolerance of 1e-8 they always had; values near zero are told
// apart as they stand, however small (a point at 1e-9 is not the origin).
#pragma once

#include <algorithm>
#include <cmath>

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
