// Offsets from a pixel that may lie at the ends of the int range (a view
// holds the pixel of a point far outside it there): the sums saturate at
// +-PixelSumLimit instead of overflowing, so that a mark, grip, marker or
// aperture drawn around such a pixel stays where it belongs, off the view.
// Every shape built around a pixel takes its corners from these.
#pragma once

#include <cstdint>

#include "VxGraphics.h"

inline constexpr int32_t PixelSumLimit = 2147483647;

constexpr int32_t PixelAdd(int32_t P, int32_t D) {
  const int64_t S = static_cast<int64_t>(P) + D;
  return S > PixelSumLimit    ? PixelSumLimit
         : S < -PixelSumLimit ? -PixelSumLimit
                              : static_cast<int32_t>(S);
}

// P moved by (DX, DY), saturated.
constexpr TPoint PixelOffset(const TPoint& P, int32_t DX, int32_t DY) {
  return TPoint{PixelAdd(P.X, DX), PixelAdd(P.Y, DY)};
}

// The rectangle from P + (Left, Top) to P + (Right, Bottom), saturated.
constexpr TRect RectAroundPixel(const TPoint& P, int32_t Left, int32_t Top, int32_t Right,
                                int32_t Bottom) {
  return TRect{PixelAdd(P.X, Left), PixelAdd(P.Y, Top), PixelAdd(P.X, Right),
               PixelAdd(P.Y, Bottom)};
}

// The square from P - (Half, Half) to P + (Half, Half), saturated.
constexpr TRect RectAroundPixel(const TPoint& P, int32_t Half) {
  return RectAroundPixel(P, -Half, -Half, Half, Half);
}
