#include "VxGeo2DRange.h"

#include <algorithm>
#include <limits>
#include <cmath>

#include "VxGeo2DTess.h"

bool VxBoundsFit(const TRect2D& R) {
  const double W = R.X2 - R.X1, H = R.Y2 - R.Y1;
  return std::isfinite(R.X1) && std::isfinite(R.Y1) && std::isfinite(R.X2) && std::isfinite(R.Y2) &&
         std::isfinite(W) && std::isfinite(H) && std::isfinite(std::hypot(W, H));
}

bool VxCircleFits(const TPoint2D& C, double R) {
  const double A = std::fabs(R);
  return VxBoundsFit(TRect2D{C.X - A, C.Y - A, C.X + A, C.Y + A});
}

bool VxPointsFit(const TPoint2DArray& Points) {
  for (const TPoint2D& P : Points)
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return false;
  return Points.empty() || VxBoundsFit(GetPointsBounds(Points));
}

TRect2D VxCornerBounds(const TPoint2D (&C)[4]) {
  for (const TPoint2D& P : C)
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return TRect2D{P.X, P.Y, P.X, P.Y};
  return GetPointsBounds(TPoint2DArray(std::begin(C), std::end(C)));
}

bool VxViewRangeFits(double Min, double Max) {
  return std::fabs(Min) <= VxViewLimit && std::fabs(Max) <= VxViewLimit &&
         std::fabs(Max - Min) <= VxViewWidthLimit;
}

namespace {

// One axis of a view: its middle and half its width.
struct TAxisSpan {
  double Mid = 0, Half = 0;
};

TAxisSpan SpanOf(double Lo, double Hi) {
  // Ends past the limit (infinities among them) are taken at the limit; an
  // end that is no number takes the other's place.
  const auto Clamp = [](double V) {
    return std::isnan(V) ? V : std::clamp(V, -VxViewLimit, VxViewLimit);
  };
  Lo = Clamp(Lo);
  Hi = Clamp(Hi);
  if (std::isnan(Lo)) Lo = Hi;
  if (std::isnan(Hi)) Hi = Lo;
  if (std::isnan(Lo)) return TAxisSpan{};
  if (Lo > Hi) std::swap(Lo, Hi);
  return TAxisSpan{Lo / 2 + Hi / 2, Hi / 2 - Lo / 2};
}

}  // namespace

void VxFitViewRanges(double& XMin, double& XMax, double& YMin, double& YMax, double XSize,
                     double YSize) {
  if (!(XSize > 0) || !std::isfinite(XSize)) XSize = 1;
  if (!(YSize > 0) || !std::isfinite(YSize)) YSize = 1;
  TAxisSpan X = SpanOf(XMin, XMax), Y = SpanOf(YMin, YMax);
  // Half the drawing units per pixel, the same on both axes: the wider
  // range decides, as long as neither width passes the limit.
  // The limits a hair inside, so that the rounding of the ends below
  // leaves them within.
  constexpr double Inside = 1 - 1e-12;
  const double Widest = VxViewWidthLimit * Inside / 2 / std::max(XSize, YSize);
  // A view of a few hair-thin pixels (a paper viewport's frame far below a
  // pixel of its paper's view) would pass the range of doubles per pixel:
  // the units per pixel stay finite too, which narrows such a view.
  constexpr double MostPerPixel = std::numeric_limits<double>::max() / 4;
  double U = std::min({std::max(X.Half / XSize, Y.Half / YSize), Widest, MostPerPixel});
  // A view over a single point shows one unit per pixel.
  if (!(U > 0)) U = std::min(0.5, Widest);
  X.Half = U * XSize;
  Y.Half = U * YSize;
  // The middle moves in as far as the widened range needs.
  const auto Place = [Inside](TAxisSpan& A, double& Min, double& Max) {
    const double Room = VxViewLimit * Inside - A.Half;
    A.Mid = std::clamp(A.Mid, -Room, Room);
    Min = A.Mid - A.Half;
    Max = A.Mid + A.Half;
  };
  Place(X, XMin, XMax);
  Place(Y, YMin, YMax);
}
