/*
 * Drives a TVxCursor against a host that only records what it is told, so each test can read back
 * the cursor last set and the repaints asked for. With the system cursor off, the idle style hides
 * the host's cursor and the shape is drawn on a canvas instead. Pan style and system cursor mode
 * hand the job to a cursor image, and MoveTo and Paint then return false. The last test checks
 * those images and their Qt cursors.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>

#include <vector>

#include "VxBitmap.h"
#include "VxCursor.h"

namespace {

struct FakeHost : IVxCursorHost {
  bool Window = true;
  int32_t Cursor = crDefault;
  std::vector<TRect> Rects;
  int Whole = 0;
  bool CursorHostHasWindow() const override { return Window; }
  void SetHostCursor(int32_t C) override { Cursor = C; }
  int32_t HostCursor() const override { return Cursor; }
  void InvalidateHostRect(const TRect& R) override { Rects.push_back(R); }
  void InvalidateHost() override { ++Whole; }
};

// The mask drops the alpha byte, which is 0xFF in an RGB32 image, so black pixels don't count as
// lit.
int CountLit(const QImage& B) {
  int N = 0;
  for (int Y = 0; Y < B.height(); ++Y)
    for (int X = 0; X < B.width(); ++X)
      if ((B.pixel(X, Y) & 0xFFFFFF) != 0) ++N;
  return N;
}

}  // namespace

TEST(CursorTest, OverlayMovesRepaintOldAndNewPlace) {
  FakeHost H;
  TVxCursor C(&H);
  // The panel paints the overlay through a plain canvas on its window.
  QImage Img(100, 100, QImage::Format_RGB32);
  // On black, one XOR pass of white leaves white and a second returns to black, so pixels covered
  // twice go uncounted.
  Img.fill(Qt::black);
  TVxCanvas Window;
  Window.SetHandle(&Img);
  TVxCanvas* Canvas = &Window;
  EXPECT_TRUE(C.MoveTo(Canvas, TPoint{50, 50}));
  EXPECT_EQ(H.Cursor, crNone);
  ASSERT_EQ(H.Rects.size(), 2u);
  EXPECT_EQ(H.Rects[1], C.ShapeRect(TPoint{50, 50}));
  // A second move to the same point repaints nothing more.
  EXPECT_TRUE(C.MoveTo(Canvas, TPoint{50, 50}));
  EXPECT_EQ(H.Rects.size(), 2u);
  // The shape is painted once, in XOR: two 57-pixel arms whose common
  // centre cancels, and a 9 x 9 box whose four crossings with the arms
  // cancel.
  EXPECT_TRUE(C.Paint(Canvas));
  Window.SetHandle(nullptr);
  // The centre takes one pixel from each arm (-2), each crossing one from an arm and one from the
  // box (-8): 136 in all.
  EXPECT_EQ(CountLit(Img), 57 + 57 - 2 + 32 - 8);
  // An arm reaches 28 pixels either side of the centre, 2 * 28 + 1 = 57.
  EXPECT_EQ(Img.pixel(50 + 28, 50), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(50 + 29, 50), qRgb(0, 0, 0));
  EXPECT_EQ(Canvas->Pen().Mode, pmCopy);
}

TEST(CursorTest, PanStyleOnlyStoresThePoint) {
  FakeHost H;
  TVxCursor C(&H);
  TVxBitmap B;
  B.SetSize(10, 10);
  C.SetStyle(csPan);
  EXPECT_EQ(H.Cursor, crVxPan);
  // Forget earlier repaints, so the check below sees only those of MoveTo.
  H.Rects.clear();
  EXPECT_FALSE(C.MoveTo(B.GetCanvas(), TPoint{5, 6}));
  EXPECT_EQ(C.Position(), (TPoint{5, 6}));
  EXPECT_TRUE(H.Rects.empty());
  EXPECT_FALSE(C.Paint(B.GetCanvas()));
  C.SetStyle(csIdle);
  EXPECT_EQ(H.Cursor, crNone);
  EXPECT_TRUE(C.Paint(B.GetCanvas()));
}

TEST(CursorTest, SysCursorPicksCursorImages) {
  FakeHost H;
  TVxCursor C(&H);
  C.SetSysCursor(true);
  EXPECT_EQ(H.Cursor, crVxIdle);
  C.SetStyle(csDraw);
  EXPECT_EQ(H.Cursor, crVxDraw);
  C.SetStyle(csPick);
  EXPECT_EQ(H.Cursor, crVxPick);
  TVxBitmap B;
  B.SetSize(10, 10);
  EXPECT_FALSE(C.MoveTo(B.GetCanvas(), TPoint{1, 1}));
  EXPECT_FALSE(C.Paint(B.GetCanvas()));
  EXPECT_FALSE(C.DrawShape(B.GetCanvas(), TPoint{1, 1}));
}

TEST(CursorTest, SizeChangesRepaintThePanel) {
  FakeHost H;
  TVxCursor C(&H);
  C.SetCrossSize(10);
  EXPECT_EQ(H.Whole, 1);
  // Setting the size already held asks for no repaint.
  C.SetCrossSize(10);
  EXPECT_EQ(H.Whole, 1);
  C.SetPickSize(4);
  EXPECT_EQ(H.Whole, 1);
}

TEST(CursorTest, CursorImages) {
  for (int32_t Id : {crVxIdle, crVxDraw, crVxPick, crVxZoom}) {
    QPoint Hot;
    const QImage Img = VxCursorImage(Id, &Hot);
    ASSERT_EQ(Img.size(), QSize(32, 32));
    EXPECT_EQ(Hot, Id == crVxIdle || Id == crVxDraw ? QPoint(15, 15) : QPoint(16, 16));
    EXPECT_EQ(qAlpha(Img.pixel(0, 31)), 0);
  }
  EXPECT_TRUE(VxCursorImage(crVxPan).isNull());
  EXPECT_EQ(VxCursorFor(crNone).shape(), Qt::BlankCursor);
  EXPECT_EQ(VxCursorFor(crVxPan).shape(), Qt::OpenHandCursor);
  EXPECT_EQ(VxCursorFor(crVxIdle).shape(), Qt::BitmapCursor);
}
