// The refusal of values past what the drawing's geometry and files can hold.
#pragma once

#include <cmath>

#include "VxGeo2DTess.h"
#include "VxGeoBase.h"

// A value whose squares, sums or measurement would lie beyond the range of
// doubles: nothing is made of it, so that no drawing file is written that
// its reader could not take back.
inline constexpr const char* VxValueOutOfRange = "数值超出范围.";

// Whether a drawing's coordinates over R stay within the range of doubles:
// its corners, its sides and its diagonal (the longest measurement between
// two of its points) finite.
inline bool VxBoundsFit(const TRect2D& R) {
  const double W = R.X2 - R.X1, H = R.Y2 - R.Y1;
  return std::isfinite(R.X1) && std::isfinite(R.Y1) && std::isfinite(R.X2) && std::isfinite(R.Y2) &&
         std::isfinite(W) && std::isfinite(H) && std::isfinite(std::hypot(W, H));
}

// Whether a circle (or an ellipse whose larger half-axis is R) about C
// fits.
inline bool VxCircleFits(const TPoint2D& C, double R) {
  const double A = std::fabs(R);
  return VxBoundsFit(TRect2D{C.X - A, C.Y - A, C.X + A, C.Y + A});
}

// The bounds of the corners of R, each taken through Map (a move, a turn,
// a scale or a mirror: what lies within R lies within them afterwards).
template <class TMap>
TRect2D VxMappedBounds(const TRect2D& R, TMap&& Map) {
  const TPoint2DArray C{Map(TPoint2D{R.X1, R.Y1}), Map(TPoint2D{R.X2, R.Y1}),
                        Map(TPoint2D{R.X2, R.Y2}), Map(TPoint2D{R.X1, R.Y2})};
  // A coordinate that is no number spreads to the bounds.
  for (const TPoint2D& P : C)
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return TRect2D{P.X, P.Y, P.X, P.Y};
  return GetPointsBounds(C);
}

// Whether the bounds of Points fit (VxBoundsFit); an empty list fits.
inline bool VxPointsFit(const TPoint2DArray& Points) {
  for (const TPoint2D& P : Points)
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return false;
  return Points.empty() || VxBoundsFit(GetPointsBounds(Points));
}
