/*
 * Checks the drawing helpers mostly by what they leave on small in-memory pictures. A test fills
 * an image with white, lets a helper draw into it and then counts the pixels that are no longer
 * white, reads a row as text or probes single pixels. The QImage tests attach the picture with
 * SetHandle and detach it with a null handle at the end; the polyline test draws into a bitmap's
 * own canvas. Colour conversion and the saturating pixel arithmetic are checked by value alone.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxDrawUtil.h"
#include "VxPixelOffsets.h"

namespace {

// One character per pixel, '.' for pure white and '#' for everything else, so that a dash pattern
// can be compared as text.
std::string RowText(const QImage& Img, int Y) {
  std::string S;
  for (int X = 0; X < Img.width(); ++X) S += Img.pixel(X, Y) == qRgb(255, 255, 255) ? '.' : '#';
  return S;
}

int CountNotWhite(const QImage& Img) {
  int N = 0;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X)
      if (Img.pixel(X, Y) != qRgb(255, 255, 255)) ++N;
  return N;
}

}  // namespace

TEST(DrawUtilTest, ColourConversions) {
  int32_t H, S, L;
  RGBToHSL(clRed, H, S, L);
  EXPECT_EQ(H, 0);
  EXPECT_EQ(S, 180);
  EXPECT_EQ(L, 90);
  EXPECT_EQ(HSLToRGB(0, 180, 90), clRed);
  RGBToHSL(clBlue, H, S, L);
  EXPECT_EQ(HSLToRGB(H, S, L), clBlue);
  // Without saturation the hue 37 drops out and lightness alone sets the grey: 90 of 180 is half
  // of 255, 127.5, expected as 128.
  EXPECT_EQ(HSLToRGB(37, 0, 90), RGB(128, 128, 128));
  EXPECT_EQ(HSLToRGB(99, -5, 500), clWhite);  // clamped
  EXPECT_EQ(GetContrastColor(clBlack), clWhite);
  EXPECT_EQ(GetContrastColor(clNone), clBlack);
  EXPECT_EQ(GetContrastColor(clAppWorkSpace), clBlack);
  const TColor Face = GetSysColor(15);
  EXPECT_EQ(GetContrastColor(clBtnFace),
            RGB(255 - GetRValue(Face), 255 - GetGValue(Face), 255 - GetBValue(Face)));
}

TEST(DrawUtilTest, PolylineAndPolygonThroughTheView) {
  TVxAxes A;
  // Ten units over 100 pixels make 10 pixels a unit, with Y growing upwards: the point (1, 1)
  // falls on pixel (10, 90).
  A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 100, 100, 0, 0);
  TVxBitmap B;
  B.SetSize(100, 100);
  B.Clear(Color32(clWhite));
  TVxCanvas32* C = B.GetCanvas();
  EXPECT_FALSE(DrawPolyline(nullptr, &A, {}));
  EXPECT_FALSE(DrawPolyline(C, nullptr, {}));
  // Too few points are no error: one for a polyline or two for a polygon return true and draw
  // nothing.
  EXPECT_TRUE(DrawPolyline(C, &A, {{1, 1}}));
  EXPECT_TRUE(DrawPolygon(C, &A, {{1, 1}, {5, 5}}));
  EXPECT_EQ(CountNotWhite(B.Image()), 0);
  // Through the back buffer's own rasteriser: end pixel included.
  EXPECT_TRUE(DrawPolyline(C, &A, {{1, 1}, {5, 1}, {5, 3}}));
  EXPECT_EQ(B.GetPixel(10, 90), Color32(clBlack));
  EXPECT_EQ(B.GetPixel(50, 70), Color32(clBlack));
  // The horizontal leg covers x 10 to 50, which is 41 pixels; the vertical leg to y 70 adds 20,
  // since the corner is shared.
  EXPECT_EQ(CountNotWhite(B.Image()), 41 + 20);
}

TEST(DrawUtilTest, LineTypePreview) {
  QImage Img(100, 10, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TVxCanvas C;
  C.SetHandle(&Img);
  // The lengths add up to 1.0 and take 40 pixels: a dash of 20, a gap of 10, a dot of one pixel
  // and the 9 left of the second gap. Two and a half periods fill the row, which therefore ends
  // with a dash.
  EXPECT_TRUE(DrawLineTypePreview(&C, Rect(0, 0, 100, 10), {0.5f, -0.25f, 0.0f, -0.25f}));
  C.SetHandle(nullptr);
  EXPECT_EQ(RowText(Img, 5), std::string(20, '#') + std::string(10, '.') + "#" +
                                 std::string(9, '.') + std::string(20, '#') + std::string(10, '.') +
                                 "#" + std::string(9, '.') + std::string(20, '#'));

  // A pattern of one element is a solid line.
  Img.fill(Qt::white);
  C.SetHandle(&Img);
  DrawLineTypePreview(&C, Rect(0, 0, 100, 10), {1.0f});
  C.SetHandle(nullptr);
  EXPECT_EQ(RowText(Img, 5), std::string(100, '#'));
}

// Zero-length elements only: dots, and the call returns.
TEST(DrawUtilTest, LineTypePreviewOfDotsOnlyEnds) {
  QImage Img(40, 4, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TVxCanvas C;
  C.SetHandle(&Img);
  // Lengths that add up to zero give no advance of their own; the dots still land 4 pixels apart,
  // ten of them over 40 pixels.
  EXPECT_TRUE(DrawLineTypePreview(&C, Rect(0, 0, 40, 4), {0.0f, 0.0f, 0.0f}));
  C.SetHandle(nullptr);
  EXPECT_EQ(RowText(Img, 2), "#...#...#...#...#...#...#...#...#...#...");
}

TEST(DrawUtilTest, SnapMarkersAndPens) {
  QImage Img(40, 40, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TVxCanvas C;
  C.SetHandle(&Img);
  // Mode 3 combines two marker bits and 0 has none; neither draws anything.
  DrawOSnapMarker(&C, 20, 20, clRed, 3);
  DrawOSnapMarker(&C, 20, 20, clRed, 0);
  EXPECT_EQ(CountNotWhite(Img), 0);
  for (int32_t Mode = 1; Mode <= 512; Mode *= 2) {
    Img.fill(Qt::white);
    DrawOSnapMarker(&C, 20, 20, clRed, Mode);
    EXPECT_GT(CountNotWhite(Img), 10) << Mode;
  }
  // The end-point square: a hollow 12 x 12 box with a 2-pixel pen.
  Img.fill(Qt::white);
  DrawOSnapMarker(&C, 20, 20, clRed, 1);
  EXPECT_EQ(Img.pixel(20, 20), qRgb(255, 255, 255));
  // Half of the 12-pixel box lies left of the centre, so its edge is met at 20 - 6 = 14.
  EXPECT_EQ(Img.pixel(14, 20), qRgb(255, 0, 0));
  C.SetHandle(nullptr);

  TVxPen P = CreateLineWeightPen(5, clBlue);
  EXPECT_TRUE(P.Geometric);
  EXPECT_EQ(P.EndCap, pcSquare);
  EXPECT_EQ(P.Width, 5);
  EXPECT_FALSE(SetGeometricPen(nullptr, clRed, 0, true, 1, psSolid));
  EXPECT_FALSE(DrawLineWeightPreview(nullptr, Rect(0, 0, 1, 1), 3));
}

// Offsets from a pixel at the ends of the int range saturate there.
TEST(DrawUtilTest, PixelOffsetsSaturate) {
  constexpr int32_t Max = 2147483647;
  EXPECT_EQ(PixelAdd(Max, 15), Max);
  EXPECT_EQ(PixelAdd(-Max, -15), -Max);
  // The range is kept symmetric: even the lowest int, one below -Max, comes back as -Max.
  EXPECT_EQ(PixelAdd(-Max - 1, -1), -Max);
  EXPECT_EQ(PixelAdd(Max, -15), Max - 15);
  EXPECT_EQ(PixelAdd(20, -6), 14);
  EXPECT_EQ(PixelOffset(TPoint{Max, -Max}, 4, -4), (TPoint{Max, -Max}));
  // The right side saturates at Max while the other sides are plain sums, such as 10 - 15 = -5 for
  // the top.
  EXPECT_EQ(RectAroundPixel(TPoint{Max, 10}, 15), (TRect{Max - 15, -5, Max, 25}));
  EXPECT_EQ(RectAroundPixel(TPoint{-Max, -Max}, -5, -2, 6, 9),
            (TRect{-Max, -Max, -Max + 6, -Max + 9}));
}

// Every mark and snap marker drawn at a pixel the view held at the ends of
// the int range is drawn without overflow (and off the picture); the same
// marks in the picture are unchanged by the saturation.
TEST(DrawUtilTest, MarksAtTheEndsOfThePixelRange) {
  QImage Img(40, 40, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TVxCanvas C;
  C.SetHandle(&Img);
  constexpr int32_t Max = 2147483647;
  const TPoint Far[] = {{Max, Max}, {-Max, -Max}, {Max, -Max}, {-Max, 20}, {20, Max}};
  for (const TPoint& P : Far) {
    for (int32_t Mode = 1; Mode <= 512; Mode *= 2) DrawOSnapMarker(&C, P.X, P.Y, clRed, Mode);
    for (bool Filled : {false, true}) {
      DrawSquareMark(&C, P.X, P.Y, Filled, 1000000);
      DrawCircleMark(&C, P.X, P.Y, Filled, 1000000);
    }
    DrawDiamondMark(&C, P.X, P.Y, 1000000);
    DrawPlusMark(&C, P.X, P.Y, 1000000);
    DrawCrossMark(&C, P.X, P.Y, 1000000);
    DrawTriangleMark(&C, P.X, P.Y, 1000000);
  }
  // A coordinate that wrapped round could land inside the picture and would show here as a
  // coloured pixel.
  EXPECT_EQ(CountNotWhite(Img), 0);
  // The tangent marker in the picture: its line 7 pixels either side and
  // its circle below.
  DrawOSnapMarker(&C, 20, 20, clRed, 512);
  EXPECT_EQ(Img.pixel(13, 17), qRgb(255, 0, 0));
  EXPECT_EQ(Img.pixel(26, 17), qRgb(255, 0, 0));
  EXPECT_EQ(Img.pixel(20, 20), qRgb(255, 255, 255));
  C.SetHandle(nullptr);
}
