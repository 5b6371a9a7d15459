#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <filesystem>
#include <functional>
#include <vector>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxImage.h"
#include "VxProgramFolder.h"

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

// Narrowed clips nest and each PopClip puts back exactly the clip before:
// none at the end, so drawing reaches the whole device again.
// A view holds the pixel of a point far out at the ends of the int range:
// shapes at or across such pixels draw what of them lies on the image, a
// pixel there draws nothing, and no sum overflows.
TEST(CanvasTest, ShapesAtTheEndsOfThePixelRange) {
  constexpr int32_t Far = 2147483647;
  struct TCase {
    const char* Name;
    std::function<void(TVxCanvas&)> Draw;
    int Changed;
  };
  const std::vector<TCase> Cases = {
      {"pixels", [](TVxCanvas& C) { C.SetPixel(Far, 5, clRed), C.SetPixel(-Far, Far, clRed); }, 0},
      {"filled rectangle", [](TVxCanvas& C) { C.FillRect(Rect(-Far, -Far, Far, Far)); }, 400},
      {"rectangle", [](TVxCanvas& C) { C.Rectangle(-Far, 5, Far, 10); }, 5 * 20},
      {"frame", [](TVxCanvas& C) { C.FrameRect(Rect(-Far, 2, Far, 4)); }, 2 * 20},
      {"ellipse", [](TVxCanvas& C) { C.Ellipse(-Far, -Far, Far, Far); }, 400},
      {"text", [](TVxCanvas& C) { C.TextOut(Far, 5, "X"); }, 0},
      {"clip",
       [](TVxCanvas& C) {
         C.SetClipRect(Rect(-Far, -Far, Far, Far));
         C.FillRect(Rect(0, 0, 20, 20));
       },
       400},
      {"pushed clip",
       [](TVxCanvas& C) {
         C.PushClipRect(Rect(-Far, -Far, Far, 10));
         C.FillRect(Rect(0, 0, 20, 20));
         C.PopClip();
       },
       200},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    QImage Img(20, 20, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    TVxCanvas C;
    C.SetHandle(&Img);
    C.Pen().Color = clBlack;
    C.Brush().Color = clRed;
    Case.Draw(C);
    C.SetHandle(nullptr);
    EXPECT_EQ(CountNot(Img, qRgb(255, 255, 255)), Case.Changed);
  }
  // The pen ends after the text, held at the end of the range.
  QImage Img(20, 20, QImage::Format_ARGB32);
  TVxCanvas C;
  C.SetHandle(&Img);
  C.TextOut(Far - 1, 5, "XY");
  EXPECT_EQ(C.PenPos(), (TPoint{Far, 5}));
  C.SetHandle(nullptr);
}

TEST(CanvasTest, PushedClipsNestAndComeBack) {
  QImage Img(20, 20, QImage::Format_ARGB32);
  Img.fill(Qt::white);
  TVxCanvas C;
  C.SetHandle(&Img);
  C.Pen().Style = psClear;
  C.Brush().Color = clRed;
  C.PushClipRect(Rect(2, 2, 12, 12));
  C.PushClipRect(Rect(8, 8, 18, 18));  // together: 8..11
  C.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(CountNot(Img, qRgb(255, 255, 255)), 4 * 4);
  EXPECT_EQ(Img.pixel(8, 8), qRgb(255, 0, 0));
  EXPECT_EQ(Img.pixel(12, 12), qRgb(255, 255, 255));
  C.PopClip();  // back to 2..11
  C.Brush().Color = clBlue;
  C.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(CountNot(Img, qRgb(255, 255, 255)), 10 * 10);
  EXPECT_EQ(Img.pixel(1, 1), qRgb(255, 255, 255));
  C.PopClip();  // no clip at all
  C.PopClip();  // one too many: nothing happens
  C.Brush().Color = clLime;
  C.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(CountNot(Img, qRgb(255, 255, 255)), 20 * 20);
  EXPECT_EQ(Img.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(Img.pixel(19, 19), qRgb(0, 255, 0));
  C.SetHandle(nullptr);
  // Without a device: nothing to narrow, nothing to size.
  C.PushClipRect(Rect(0, 0, 1, 1));
  C.PopClip();
  int32_t W = -1, H = -1;
  EXPECT_FALSE(C.DeviceSize(W, H));
  EXPECT_EQ(W, -1);
}

// The size of the device and pictures drawn at a place, on a plain image
// and on a back buffer alike.
TEST(CanvasTest, DeviceSizeAndImages) {
  TVxImage Empty;
  EXPECT_TRUE(Empty.Empty());
  EXPECT_EQ(Empty.Depth(), 0);
  EXPECT_TRUE(TVxImage(0, 3, pfRGB24).Empty());
  TVxImage Pic(3, 2, pfRGB24);
  ASSERT_FALSE(Pic.Empty());
  EXPECT_EQ(Pic.Depth(), 24);
  EXPECT_EQ(TVxImage(1, 1, pfARGB32).Depth(), 32);
  EXPECT_EQ(Pic.Pixel(2, 1), clBlack);
  Pic.SetPixel(0, 0, clRed);
  Pic.SetPixel(2, 1, clBtnFace);  // a system colour, resolved
  Pic.SetPixel(3, 0, clBlue);     // outside: ignored
  EXPECT_EQ(Pic.Pixel(0, 0), clRed);
  EXPECT_EQ(Pic.Pixel(2, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(Pic.Pixel(3, 0), clBlack);
  TVxImage Copy = Pic;  // copies keep their own pixels
  Copy.SetPixel(0, 0, clLime);
  EXPECT_EQ(Pic.Pixel(0, 0), clRed);

  TVxBitmap B;
  B.SetSize(12, 7);
  B.Clear(Color32(clWhite));
  TVxCanvas* C = B.GetCanvas();
  int32_t W = 0, H = 0;
  ASSERT_TRUE(C->DeviceSize(W, H));
  EXPECT_EQ(W, 12);
  EXPECT_EQ(H, 7);
  C->Draw(10, 5, Pic);  // the last column falls off the right edge
  C->Draw(0, 0, Empty);
  EXPECT_EQ(FromColor32(B.GetPixel(10, 5)), clRed);
  EXPECT_EQ(FromColor32(B.GetPixel(11, 5)), clBlack);
  EXPECT_EQ(FromColor32(B.GetPixel(11, 6)), clBlack);
  EXPECT_EQ(FromColor32(B.GetPixel(9, 5)), clWhite);
  EXPECT_EQ(FromColor32(B.GetPixel(0, 0)), clWhite);
  int Drawn = 0;
  for (int Y = 0; Y < 7; ++Y)
    for (int X = 0; X < 12; ++X) Drawn += B.GetPixel(X, Y) != Color32(clWhite);
  EXPECT_EQ(Drawn, 2 * 2);
}

// The program folder is the folder of the running executable.
TEST(ProgramFolderTest, FolderOfTheExecutable) {
  const std::filesystem::path Exe = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(std::filesystem::path(VxProgramFolder()), Exe.parent_path());
}
