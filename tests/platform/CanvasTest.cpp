#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include "VxBitmap.h"
#include "VxCanvas.h"

namespace {

int CountNot(const QImage& Img, QRgb Background) {
  int N = 0;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X)
      if (Img.pixel(X, Y) != Background) ++N;
  return N;
}

}  // namespace

// On a plain image the canvas keeps the GDI conventions: a line leaves out
// its last pixel, rectangles stay inside their far edges.
TEST(CanvasTest, GdiConventionsOnAnyImage) {
  QImage Img(20, 20, QImage::Format_ARGB32);
  Img.fill(Qt::white);
  {
    TVxCanvas C;
    C.SetHandle(&Img);
    ASSERT_TRUE(C.HandleAllocated());
    C.Pen().Color = clBlack;
    C.MoveTo(2, 3);
    C.LineTo(12, 3);
    EXPECT_EQ(C.PenPos(), (TPoint{12, 3}));
    C.Brush().Color = clRed;
    C.Pen().Style = psClear;
    C.FillRect(Rect(5, 10, 8, 12));
    C.Pen().Style = psSolid;
    C.Pen().Color = clBlue;
    C.Brush().Style = bsClear;
    C.Rectangle(14, 14, 18, 19);
    C.SetHandle(nullptr);
  }
  EXPECT_EQ(Img.pixel(2, 3), qRgb(0, 0, 0));
  EXPECT_EQ(Img.pixel(11, 3), qRgb(0, 0, 0));
  EXPECT_EQ(Img.pixel(12, 3), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(5, 10), qRgb(255, 0, 0));
  EXPECT_EQ(Img.pixel(7, 11), qRgb(255, 0, 0));
  EXPECT_EQ(Img.pixel(8, 11), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(7, 12), qRgb(255, 255, 255));
  // Outline of (14, 14)-(18, 19): columns 14..17, rows 14..18, hollow.
  EXPECT_EQ(Img.pixel(14, 14), qRgb(0, 0, 255));
  EXPECT_EQ(Img.pixel(17, 18), qRgb(0, 0, 255));
  EXPECT_EQ(Img.pixel(18, 18), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(16, 16), qRgb(255, 255, 255));
  EXPECT_EQ(CountNot(Img, qRgb(255, 255, 255)), 10 + 6 + 14);
}

// A 2-pixel pen goes through the painter with its raster operation; the
// back buffer's own 1-pixel lines overwrite whatever the mode.
TEST(CanvasTest, PenModeOnlyForWidePens) {
  TVxBitmap B;
  B.SetSize(20, 20);
  B.Clear(Color32(clWhite));
  TVxCanvas32* C = B.GetCanvas();
  C->Pen().Color = clWhite;
  C->Pen().Mode = pmXor;
  C->Pen().Width = 1;
  C->MoveTo(1, 2);
  C->LineTo(10, 2);
  EXPECT_EQ(B.GetPixel(5, 2), Color32(clWhite));
  C->Pen().Color = clRed;
  C->MoveTo(1, 4);
  C->LineTo(10, 4);
  EXPECT_EQ(B.GetPixel(5, 4), Color32(clRed));
  EXPECT_EQ(B.GetPixel(10, 4), Color32(clRed));  // the end pixel is written
  // Width 2 with XOR: white on white gives black, the alpha byte kept.
  C->Pen().Color = clWhite;
  C->Pen().Width = 2;
  C->MoveTo(1, 10);
  C->LineTo(15, 10);
  EXPECT_EQ(B.GetPixel(7, 10), 0xFF000000u);
}

TEST(CanvasTest, PolygonFillModesAndPicture) {
  QImage Img(40, 40, QImage::Format_ARGB32);
  Img.fill(Qt::white);
  TVxCanvas C;
  C.SetHandle(&Img);
  C.Pen().Style = psClear;
  C.Brush().Color = clBlack;
  // Two nested squares of the same orientation: the inner one is a hole
  // with the alternate rule, filled with the winding rule.
  const std::vector<TPointArray> Rings = {{{2, 2}, {30, 2}, {30, 30}, {2, 30}},
                                          {{10, 10}, {20, 10}, {20, 20}, {10, 20}}};
  C.PolyPolygon(Rings);
  EXPECT_EQ(Img.pixel(15, 15), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(5, 5), qRgb(0, 0, 0));
  C.SetPolyFillMode(fmWinding);
  C.PolyPolygon(Rings);
  C.SetHandle(nullptr);
  EXPECT_EQ(Img.pixel(15, 15), qRgb(0, 0, 0));

  // Any paint device: a picture records the drawing.
  QPicture Pic;
  TVxCanvas P;
  P.SetHandle(&Pic);
  P.Pen().Color = clRed;
  P.MoveTo(0, 0);
  P.LineTo(10, 10);
  P.TextOut(0, 0, "Vexel 布局");
  P.SetHandle(nullptr);
  EXPECT_GT(Pic.size(), 0u);
}

TEST(CanvasTest, ColorConversions) {
  EXPECT_EQ(Color32(clRed), 0xFFFF0000u);
  EXPECT_EQ(Color32(RGB(1, 2, 3)), 0xFF010203u);
  EXPECT_EQ(Color32(clBtnFace), Color32(GetSysColor(15)));
  EXPECT_EQ(ColorToRGB(clAppWorkSpace), GetSysColor(12));
  EXPECT_EQ(FromColor32(0xFF102030u), RGB(0x10, 0x20, 0x30));
}
