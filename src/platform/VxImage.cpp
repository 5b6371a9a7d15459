/*
 * Wraps a QImage held through a pointer that each constructor fills, so the methods use it without
 * a null check; an empty picture is a null QImage, not a null pointer.
 */
#include "VxImage.h"

#include <QColor>
#include <QImage>

TVxImage::TVxImage() : FImage(std::make_unique<QImage>()) {}

TVxImage::TVxImage(int32_t Width, int32_t Height, TVxPixelFormat Format)
    : FImage(std::make_unique<QImage>()) {
  if (Width < 1 || Height < 1) return;
  *FImage =
      QImage(Width, Height, Format == pfRGB24 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
  // QImage leaves new pixels uninitialised, so both formats are filled with opaque black; after a
  // failed allocation the image stays null.
  if (!FImage->isNull()) FImage->fill(Format == pfRGB24 ? QColor(Qt::black) : QColor(0, 0, 0, 255));
}

TVxImage::~TVxImage() = default;

TVxImage::TVxImage(const TVxImage& Other) : FImage(std::make_unique<QImage>(*Other.FImage)) {}

TVxImage& TVxImage::operator=(const TVxImage& Other) {
  if (this != &Other) *FImage = *Other.FImage;
  return *this;
}

bool TVxImage::Empty() const { return FImage->isNull(); }
int32_t TVxImage::Width() const { return FImage->width(); }
int32_t TVxImage::Height() const { return FImage->height(); }
int32_t TVxImage::Depth() const { return FImage->isNull() ? 0 : FImage->depth(); }

TColor TVxImage::Pixel(int32_t X, int32_t Y) const {
  // A null image has no valid position, so an empty picture reads as black too.
  if (!FImage->valid(X, Y)) return clBlack;
  const QRgb P = FImage->pixel(X, Y);
  return RGB(qRed(P), qGreen(P), qBlue(P));
}

void TVxImage::SetPixel(int32_t X, int32_t Y, TColor Color) {
  if (!FImage->valid(X, Y)) return;
  FImage->setPixelColor(X, Y, ToQColor(Color));
}
