// A small picture held by value: pixels in one of two formats, read and
// written as colours, drawn by a canvas (TVxCanvas::Draw).  Copies share the
// pixels until one of them is written.
#pragma once

#include <cstdint>
#include <memory>

#include "VxGraphics.h"

class QImage;

enum TVxPixelFormat : uint8_t {
  pfRGB24,  // 24 bits per pixel, no alpha
  pfARGB32  // 32 bits per pixel, as the back buffer (TColor32)
};

class TVxImage {
 public:
  // An empty image.
  TVxImage();
  // Width x Height pixels of the format, all black; sizes below 1 give an
  // empty image.
  TVxImage(int32_t Width, int32_t Height, TVxPixelFormat Format);
  ~TVxImage();
  TVxImage(const TVxImage& Other);
  TVxImage& operator=(const TVxImage& Other);

  // True when there are no pixels (also when the memory could not be had).
  bool Empty() const;
  int32_t Width() const;
  int32_t Height() const;
  // Bits per pixel: 24 or 32, 0 when empty.
  int32_t Depth() const;

  // The colour of a pixel ($00BBGGRR), clBlack outside the image.
  TColor Pixel(int32_t X, int32_t Y) const;
  // Sets a pixel to a colour (system colours resolved); nothing outside.
  void SetPixel(int32_t X, int32_t Y, TColor Color);

  // The pixels as Qt holds them, for the platform's own drawing code.
  const QImage& QtImage() const { return *FImage; }

 private:
  std::unique_ptr<QImage> FImage;
};
