// Bounds within the range of doubles: whether a rectangle, a circle or a
// list of points keeps every coordinate and every measurement between its
// points finite, the bounds of a rectangle taken through a map (a move, a
// turn, a scale or a mirror), and the largest view that a drawing's
// coordinates can be shown in.
#pragma once

#include "VxGeoBase.h"

// Whether the coordinates over R stay within the range of doubles: its
// corners, its sides and its diagonal (the longest measurement between two
// of its points) finite.
bool VxBoundsFit(const TRect2D& R);

// Whether a circle (or an ellipse whose larger half-axis is R) about C
// fits.
bool VxCircleFits(const TPoint2D& C, double R);

// Whether the bounds of Points fit (VxBoundsFit); an empty list fits.
bool VxPointsFit(const TPoint2DArray& Points);

// The bounds of the four corners of R (their coordinates in C), or a point
// that is no finite number among them, which spreads to the bounds.
TRect2D VxCornerBounds(const TPoint2D (&C)[4]);

// The bounds of the corners of R, each taken through Map (what lies within
// R lies within them afterwards for a move, a turn, a scale or a mirror).
template <class TMap>
TRect2D VxMappedBounds(const TRect2D& R, TMap&& Map) {
  const TPoint2D C[4] = {Map(TPoint2D{R.X1, R.Y1}), Map(TPoint2D{R.X2, R.Y1}),
                         Map(TPoint2D{R.X2, R.Y2}), Map(TPoint2D{R.X1, R.Y2})};
  return VxCornerBounds(C);
}

// The farthest a view's edge lies from the origin, and the widest a view
// is: views are kept within +-VxViewLimit and no wider than
// VxViewWidthLimit on both axes, so that a drawing at any coordinate up to
// there can be shown, and their widths, their middles and the drawing point
// under a pixel up to half a view's width beyond its edges stay finite.
inline constexpr double VxViewLimit = 1.3e308;
inline constexpr double VxViewWidthLimit = 8e307;

// Whether a view from Min to Max on one axis lies within +-VxViewLimit and
// is no wider than VxViewWidthLimit.
bool VxViewRangeFits(double Min, double Max);

// The view nearest to the ranges (XMin, XMax) and (YMin, YMax) that lies
// within +-VxViewLimit and shows XSize / YSize pixels at equal units on
// both axes: each range's middle is kept where it can be, a range wider
// than VxViewWidthLimit is narrowed to the widest that fits, ends that are no finite
// number are taken as the limit, and a range that is no number at all as
// the middle of the view.  The drawing units per pixel stay finite as well
// (a view a tiny fraction of a pixel wide is narrowed).  The sizes must be
// positive.
void VxFitViewRanges(double& XMin, double& XMax, double& YMin, double& YMax, double XSize,
                     double YSize);
