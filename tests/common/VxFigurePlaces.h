// Where a figure stands and how large it is, for the tests of whether two
// points of one figure are one point (a polyline's closing vertex, two
// vertexes in a row, a solid's third and fourth corners, points a spline is
// fitted through).  A point repeated with the rounding its coordinates carry
// there is no new point; a point a millionth of the figure's size away is
// one; alike for a figure at the origin, at x = 100, far out, and for a
// figure a few 1e-9 across.
#pragma once

#include <algorithm>
#include <cmath>

#include "VxGeoBase.h"

struct TFigurePlace {
  const char* Name;
  TPoint2D At;  // the figure's corner, where the repeated point lies
  double Size;  // its width and height

  // The point at (U, V) of the figure's unit square.
  TPoint2D Point(double U, double V) const { return {At.X + U * Size, At.Y + V * Size}; }
  // The rounding of a coordinate here: a few parts in 1e16 of the larger of
  // the figure's size and its distance from the origin (3e-15 at the
  // origin for a figure 10 across, a couple of units in the last place at
  // 1e8).
  double Noise() const { return 1e-16 * std::max({Size, std::fabs(At.X), std::fabs(At.Y)}); }
  TPoint2D Noisy(const TPoint2D& P) const { return {P.X + 3 * Noise(), P.Y - 2 * Noise()}; }
  // A distance that is the figure's own.
  double Apart() const { return 1e-6 * Size; }
  TPoint2D Away(const TPoint2D& P) const { return {P.X + Apart(), P.Y}; }
};

inline const TFigurePlace FigurePlaces[] = {
    {"origin", {0, 0}, 10},
    {"x=100", {100, 0}, 10},
    {"far", {1e8, 1e8}, 10},
    {"tiny", {0, 0}, 1e-9},
};
