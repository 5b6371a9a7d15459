#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "VxBitmap.h"
#include "util/VxError.h"

namespace {

constexpr TColor32 Red = 0xFFFF0000u;
constexpr TColor32 White = 0xFFFFFFFFu;

using TPixelSet = std::set<std::pair<int64_t, int64_t>>;

// The pixels of the line from (X1, Y1) to (X2, Y2), end pixel included:
// Bresenham from the first point, ties step the minor axis.
TPixelSet ReferenceLine(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2) {
  TPixelSet S;
  const int64_t DX = X2 - X1, DY = Y2 - Y1;
  const bool XMajor = std::llabs(DX) > std::llabs(DY);
  const int64_t A = XMajor ? std::llabs(DX) : std::llabs(DY);
  const int64_t B = XMajor ? std::llabs(DY) : std::llabs(DX);
  const int64_t SX = DX >= 0 ? 1 : -1, SY = DY >= 0 ? 1 : -1;
  int64_t X = X1, Y = Y1, E = 2 * B - A;
  for (int64_t I = 0; I <= A; ++I) {
    S.insert({X, Y});
    if (E >= 0) {
      if (XMajor)
        Y += SY;
      else
        X += SX;
      E -= 2 * A;
    }
    E += 2 * B;
    if (XMajor)
      X += SX;
    else
      Y += SY;
  }
  return S;
}

TPixelSet Painted(const TVxBitmap& B, TColor32 Background) {
  TPixelSet S;
  for (int32_t Y = 0; Y < B.Height(); ++Y)
    for (int32_t X = 0; X < B.Width(); ++X)
      if (B.GetPixel(X, Y) != Background) S.insert({X, Y});
  return S;
}

TVxBitmap& Fresh(TVxBitmap& B, int32_t W, int32_t H, TColor32 Fill = White) {
  B.SetSize(W, H);
  B.Clear(Fill);
  B.DashPos = 0;
  B.DashPattern.clear();
  return B;
}

}  // namespace

TEST(BitmapTest, SizeAndEmpty) {
  TVxBitmap B;
  int Resized = 0;
  B.OnResize = [&](TVxBitmap*) { ++Resized; };
  EXPECT_TRUE(B.Empty());
  EXPECT_TRUE(B.SetSize(-5, 10));
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Height(), 10);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Bits(), nullptr);
  EXPECT_FALSE(B.SetSize(0, 10));
  EXPECT_TRUE(B.SetSize(7, 3));
  EXPECT_FALSE(B.Empty());
  EXPECT_EQ(B.ClipRect(), Rect(0, 0, 7, 3));
  EXPECT_EQ(B.Image().format(), QImage::Format_ARGB32);
  EXPECT_EQ(Resized, 2);
}

TEST(BitmapTest, UpdateCounterAndChanged) {
  TVxBitmap B;
  int Changes = 0;
  B.OnChange = [&](TVxThreadObject*) { ++Changes; };
  B.SetSize(4, 4);
  EXPECT_EQ(Changes, 1);
  B.BeginUpdate();
  B.Clear(White);
  EXPECT_EQ(Changes, 1);
  B.EndUpdate();
  B.Clear(White);
  EXPECT_EQ(Changes, 2);
  EXPECT_THROW(B.EndUpdate(), EVxError);
  B.Lock();
  EXPECT_EQ(B.LockCount(), 1);
  B.Unlock();
  EXPECT_EQ(B.LockCount(), 0);
}

// FillRect and ScanLine stay inside the pixel memory whatever they are given.
TEST(BitmapTest, FillRectAndScanLineClampToBitmap) {
  TVxBitmap B;
  Fresh(B, 10, 8);
  B.FillRect(-100, -100, 3, 2, Red);
  B.FillRect(8, 6, 1000000, 1000000, Red);
  EXPECT_EQ(B.GetPixel(0, 0), Red);
  EXPECT_EQ(B.GetPixel(2, 1), Red);
  EXPECT_EQ(B.GetPixel(3, 1), White);
  EXPECT_EQ(B.GetPixel(9, 7), Red);
  EXPECT_EQ(Painted(B, White).size(), 6u + 4u);
  EXPECT_EQ(B.ScanLine(-1), nullptr);
  EXPECT_EQ(B.ScanLine(8), nullptr);
  ASSERT_NE(B.ScanLine(7), nullptr);
  EXPECT_EQ(B.ScanLine(7)[9], Red);
}

TEST(BitmapTest, ZeroLengthLine) {
  TVxBitmap B;
  Fresh(B, 5, 5).Line(2, 2, 2, 2, Red, true);
  EXPECT_EQ(Painted(B, White), (TPixelSet{{2, 2}}));
  Fresh(B, 5, 5).Line(2, 2, 2, 2, Red, false);
  EXPECT_TRUE(Painted(B, White).empty());
  Fresh(B, 5, 5).DashPattern = DashPatternDot();
  B.Line(2, 2, 2, 2, Red, false);
  EXPECT_EQ(Painted(B, White), (TPixelSet{{2, 2}}));
}

// The end pixel is drawn only when asked for, in every octant.
TEST(BitmapTest, EndPixelInEveryDirection) {
  const int Ends[][2] = {{30, 0},   {30, 7},  {30, 30},  {7, 30},   {0, 30},    {-7, 30},
                         {-30, 30}, {-30, 7}, {-30, 0},  {-30, -7}, {-30, -30}, {-7, -30},
                         {0, -30},  {7, -30}, {30, -30}, {30, -7}};
  for (const auto& E : Ends) {
    for (bool L : {false, true}) {
      TVxBitmap B;
      Fresh(B, 80, 80).Line(40, 40, 40 + E[0], 40 + E[1], Red, L);
      TPixelSet Want = ReferenceLine(40, 40, 40 + E[0], 40 + E[1]);
      if (!L) Want.erase({40 + E[0], 40 + E[1]});
      EXPECT_EQ(Painted(B, White), Want) << E[0] << "," << E[1] << " L=" << L;
    }
  }
}

// A clipped line has exactly the pixels the unclipped line has inside the
// bitmap, also for ends far outside it.
TEST(BitmapTest, ClippingKeepsThePixelsOfTheUnclippedLine) {
  const int64_t Lines[][4] = {{-100000, -37000, 150000, 60000},
                              {150000, 60000, -100000, -37000},
                              {-50, 13, 120, 31},
                              {40, -90000, 3, 170000},
                              {-20, -20, 90, 90},
                              {70, -5, -30, 95}};
  for (const auto& Ln : Lines) {
    TVxBitmap B;
    Fresh(B, 60, 40).Line(int32_t(Ln[0]), int32_t(Ln[1]), int32_t(Ln[2]), int32_t(Ln[3]), Red,
                          true);
    TPixelSet Want;
    for (const auto& P : ReferenceLine(Ln[0], Ln[1], Ln[2], Ln[3]))
      if (P.first >= 0 && P.first < 60 && P.second >= 0 && P.second < 40) Want.insert(P);
    EXPECT_EQ(Painted(B, White), Want) << Ln[0] << "," << Ln[1];
  }
}

// Lines between the extremes of the integer range stay inside the memory and
// on the line.
TEST(BitmapTest, ExtremeCoordinatesStayInside) {
  const int32_t Big = 2147483647, Small = -2147483647 - 1;
  const int32_t Lines[][4] = {
      {Small, Small, Big, Big},   {Big, Small, Small, Big},
      {Small, 10, Big, 20},       {5, Small, 6, Big},
      {Small, Small, Small, Big}, {-1000000000, -999999990, 1000000000, 1000000010}};
  for (const auto& Ln : Lines) {
    TVxBitmap B;
    Fresh(B, 50, 30);
    B.DashPattern = DashPatternDash();
    B.Line(Ln[0], Ln[1], Ln[2], Ln[3], Red, true);
    B.DashPattern.clear();
    B.DashPos = 0;
    B.Line(Ln[0], Ln[1], Ln[2], Ln[3], Red, true);
  }
  TVxBitmap B;
  Fresh(B, 50, 30).Line(-1000000000, -999999990, 1000000000, 1000000010, Red, true);
  // The diagonal crosses at y = x + 10.
  for (const auto& P : Painted(B, White)) EXPECT_EQ(P.second, P.first + 10);
  EXPECT_EQ(Painted(B, White).size(), 20u);
}

// Random lines of every kind against the pixel-by-pixel reference: inside,
// across the sides and wholly outside a clip rectangle, far off the bitmap,
// negative, solid and dashed, first lines of a path and continued ones.
// Each pixel i of a line has the dash phase (DashPos - 1 + i) of a
// continued line (whose first pixel is not drawn), else i.
TEST(BitmapTest, RandomLinesMatchTheReferenceInAClipRect) {
  const TRect Clip = Rect(7, 5, 57, 36);
  std::mt19937 Rng(20261214);
  const int32_t Reaches[] = {3, 40, 400, 20000};
  const TVxDashPattern* Patterns[] = {nullptr, &DashPatternDash(), &DashPatternDashDotDot()};
  for (int Case = 0; Case < 600; ++Case) {
    const int32_t Reach = Reaches[Case % 4];
    std::uniform_int_distribution<int32_t> Near(-Reach, 64 + Reach);
    std::uniform_int_distribution<int32_t> Step(-Reach, Reach);
    const int32_t X1 = Near(Rng), Y1 = Near(Rng);
    const int32_t X2 = X1 + Step(Rng), Y2 = Y1 + Step(Rng);
    const bool L = (Case / 3) % 2 != 0;
    const TVxDashPattern* Pat = Patterns[Case % 3];
    const int32_t StartPos = Case % 2 == 0 ? 0
                             : Pat         ? 1 + Case % static_cast<int32_t>(Pat->size())
                                           : 1;

    TVxBitmap B;
    Fresh(B, 64, 44);
    B.SetClipRect(Clip);
    if (Pat) B.DashPattern = *Pat;
    B.DashPos = StartPos;
    B.Line(X1, Y1, X2, Y2, Red, L);

    TPixelSet Want;
    const bool Dashed = Pat != nullptr;
    const bool Point = X1 == X2 && Y1 == Y2;
    if (Dashed && (std::abs(X2 - X1) <= 1 && std::abs(Y2 - Y1) <= 1) && (X1 == X2 || Y1 == Y2)) {
      // A single step of a dashed path: the first pixel on a fresh path,
      // the second always (L does not apply).
      const int64_t N = static_cast<int64_t>(Pat->size());
      int64_t Pos = StartPos;
      if (Pos <= 0) {
        if ((*Pat)[0] == 1) Want.insert({X1, Y1});
        Pos = 1;
      }
      if (!Point && (*Pat)[Pos >= N ? 0 : Pos] == 1) Want.insert({X2, Y2});
    } else if (!Dashed && (X1 == X2 || Y1 == Y2)) {
      // A solid run: the first pixel, the end pixel with L.
      for (const auto& P : ReferenceLine(X1, Y1, X2, Y2))
        if (P != std::make_pair<int64_t, int64_t>(X2, Y2) || L) Want.insert(P);
    } else {
      const int64_t N = Dashed ? static_cast<int64_t>(Pat->size()) : 1;
      const int64_t Base = StartPos > 0 ? StartPos - 1 : 0;
      int64_t I = 0;
      const int64_t Last = std::max(std::abs(X2 - X1), std::abs(Y2 - Y1));
      // ReferenceLine's set is ordered by position, not by step: walk the
      // steps again in order.
      const bool XMajor = std::abs(X2 - X1) > std::abs(Y2 - Y1);
      const int64_t A = Last, Bm = XMajor ? std::abs(Y2 - Y1) : std::abs(X2 - X1);
      const int64_t SX = X2 >= X1 ? 1 : -1, SY = Y2 >= Y1 ? 1 : -1;
      int64_t X = X1, Y = Y1, E = 2 * Bm - A;
      for (I = 0; I <= A; ++I) {
        const bool Counted = (StartPos == 0 || I > 0) && (L || I < A);
        const bool On = !Dashed || (*Pat)[(Base + I) % N] == 1;
        if (Counted && On) Want.insert({X, Y});
        if (E >= 0) {
          (XMajor ? Y : X) += XMajor ? SY : SX;
          E -= 2 * A;
        }
        E += 2 * Bm;
        (XMajor ? X : Y) += XMajor ? SX : SY;
      }
      EXPECT_EQ(B.DashPos, Dashed ? (Base + A) % N + 1 : 1) << "case " << Case;
    }
    TPixelSet Inside;
    for (const auto& P : Want)
      if (P.first >= Clip.Left && P.first < Clip.Right && P.second >= Clip.Top &&
          P.second < Clip.Bottom)
        Inside.insert(P);
    EXPECT_EQ(Painted(B, White), Inside) << "case " << Case << ": " << X1 << "," << Y1 << " -> "
                                         << X2 << "," << Y2 << " L=" << L << " pos " << StartPos;
  }
}

// The one-call segment of the back buffer's canvas draws what MoveTo and
// LineTo draw, with every pen style, and leaves the same pen position and
// dash state.
TEST(BitmapTest, CanvasLineIsMoveToAndLineTo) {
  const TPenStyle Styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear};
  const int32_t Lines[][4] = {{3, 4, 40, 17}, {50, 2, 1, 30}, {-9, 20, 70, 22}, {5, 5, 6, 5}};
  for (TPenStyle Style : Styles)
    for (const auto& Ln : Lines)
      for (int32_t Width : {1, 3}) {
        TVxBitmap A, B;
        Fresh(A, 60, 40);
        Fresh(B, 60, 40);
        for (TVxBitmap* Bm : {&A, &B}) {
          Bm->GetCanvas()->Pen().Style = Style;
          Bm->GetCanvas()->Pen().Color = clRed;
          Bm->GetCanvas()->Pen().Width = Width;
        }
        A.GetCanvas()->MoveTo(Ln[0], Ln[1]);
        A.GetCanvas()->LineTo(Ln[2], Ln[3]);
        B.GetCanvas()->Line(Ln[0], Ln[1], Ln[2], Ln[3]);
        EXPECT_EQ(Painted(B, White), Painted(A, White)) << Style << " " << Ln[0] << " " << Width;
        EXPECT_EQ(B.GetCanvas()->PenPos().X, A.GetCanvas()->PenPos().X);
        EXPECT_EQ(B.GetCanvas()->PenPos().Y, A.GetCanvas()->PenPos().Y);
        EXPECT_EQ(B.DashPos, A.DashPos);
      }
}

// Gap pixels keep what was under them.
TEST(BitmapTest, DashedLineLeavesGapsUntouched) {
  TVxBitmap B;
  const TColor32 Green = 0xFF00FF00u;
  Fresh(B, 30, 3, Green);
  B.DashPattern = DashPatternDot();
  B.Line(0, 1, 29, 1, Red, true);
  for (int X = 0; X < 30; ++X) EXPECT_EQ(B.GetPixel(X, 1), (X / 3) % 2 == 0 ? Red : Green) << X;
}

// A dotted path keeps its rhythm across vertices, draws each vertex once and
// restarts after a move.
TEST(BitmapTest, DottedPolylineContinuesAcrossVertices) {
  TVxBitmap B;
  Fresh(B, 40, 40);
  TVxCanvas32* C = B.GetCanvas();
  C->Pen().Style = psDot;
  C->Pen().Color = clRed;
  C->MoveTo(2, 5);
  C->LineTo(9, 5);    // 8 pixels: on on on off off off on on
  C->LineTo(9, 12);   // continues: (9,6) on, then off off off on on on
  C->LineTo(10, 12);  // single step: phase 14 -> off
  std::string Row, Col;
  for (int X = 2; X <= 9; ++X) Row += B.GetPixel(X, 5) == White ? '.' : '#';
  for (int Y = 6; Y <= 12; ++Y) Col += B.GetPixel(9, Y) == White ? '.' : '#';
  EXPECT_EQ(Row, "###...##");
  EXPECT_EQ(Col, "#...###");
  EXPECT_EQ(B.GetPixel(10, 12), White);
  C->MoveTo(2, 20);
  C->LineTo(9, 20);
  Row.clear();
  for (int X = 2; X <= 9; ++X) Row += B.GetPixel(X, 20) == White ? '.' : '#';
  EXPECT_EQ(Row, "###...##");
}

// A diagonal joint is drawn once: the second segment starts after it.
TEST(BitmapTest, SolidPolylineDrawsJointOnce) {
  TVxBitmap B;
  Fresh(B, 30, 30);
  B.DashPattern.clear();
  B.Line(2, 2, 10, 6, Red, true);
  EXPECT_NE(B.DashPos, 0);
  B.SetPixel(10, 6, White);
  B.Line(10, 6, 20, 1, Red, true);
  EXPECT_EQ(B.GetPixel(10, 6), White);
  EXPECT_NE(B.GetPixel(20, 1), White);
}

TEST(BitmapTest, HorzAndVertLinesClip) {
  TVxBitmap B;
  Fresh(B, 10, 10);
  B.SetClipRect(Rect(2, 2, 8, 8));
  EXPECT_TRUE(B.Clipping());
  B.HorzLine(-100, 3, 100, Red);
  B.VertLine(5, 100, -100, Red);
  B.HorzLine(0, 9, 9, Red);
  TPixelSet Want;
  for (int X = 2; X < 8; ++X) Want.insert({X, 3});
  for (int Y = 2; Y < 8; ++Y) Want.insert({5, Y});
  EXPECT_EQ(Painted(B, White), Want);
  B.Clear(Red);
  EXPECT_EQ(B.GetPixel(0, 0), White);
  EXPECT_EQ(B.GetPixel(2, 2), Red);
}

TEST(BitmapTest, AssignCopiesPixels) {
  TVxBitmap A, B;
  Fresh(A, 6, 4).SetPixel(5, 3, Red);
  A.SetOuterColor(0x12345678u);
  B.Assign(&A);
  EXPECT_EQ(B.Width(), 6);
  EXPECT_EQ(B.GetPixel(5, 3), Red);
  EXPECT_EQ(B.OuterColor(), 0x12345678u);
  B.Assign(nullptr);
  EXPECT_TRUE(B.Empty());
}

// Segments drawn through targets over bands of rows, band after band, leave
// the pixels one target over the whole bitmap leaves, in the same order:
// short, long, steep, flat, off the bitmap, single points, overlapping.
TEST(PixelTargetTest, BandsOfRowsDrawTheVeryPixelsOfTheWholeBitmap) {
  constexpr int32_t W = 97, H = 61;
  std::mt19937 Rng(17);
  std::uniform_int_distribution<int32_t> Near(-20, 120), Far(-3000000, 3000000), Small(-3, 3);
  struct TSeg {
    int32_t X1, Y1, X2, Y2;
    TColor32 C;
  };
  std::vector<TSeg> Segs;
  for (int32_t I = 0; I < 4000; ++I) {
    TSeg S{Near(Rng), Near(Rng), 0, 0, 0xFF000000u | static_cast<TColor32>(I * 2654435761u)};
    switch (I % 5) {
      case 0: S.X2 = Near(Rng), S.Y2 = Near(Rng); break;
      case 1: S.X2 = S.X1 + Small(Rng), S.Y2 = S.Y1 + Small(Rng); break;
      case 2: S.X2 = Far(Rng), S.Y2 = Far(Rng); break;
      case 3: S.X2 = S.X1, S.Y2 = Near(Rng); break;
      default: S.X2 = Near(Rng), S.Y2 = S.Y1; break;
    }
    Segs.push_back(S);
  }
  TVxBitmap Whole;
  Whole.SetSize(W, H);
  Whole.Clear(White);
  // The canvas's 1-pixel stroke of each segment.
  for (const TSeg& S : Segs) {
    Whole.DashPos = 0;
    Whole.Line(S.X1, S.Y1, S.X2, S.Y2, S.C, true);
  }
  for (const int32_t Bands : {1, 2, 3, 7, 16, H}) {
    TVxBitmap Banded;
    Banded.SetSize(W, H);
    Banded.Clear(White);
    for (int32_t B = 0; B < Bands; ++B) {
      TVxPixelTarget T = Banded.Target();
      T.Clip.Top = H * B / Bands;
      T.Clip.Bottom = H * (B + 1) / Bands;
      for (const TSeg& S : Segs) T.Segment(S.X1, S.Y1, S.X2, S.Y2, S.C);
    }
    EXPECT_TRUE(std::equal(Whole.Bits(), Whole.Bits() + W * H, Banded.Bits())) << Bands;
  }
  EXPECT_NE(std::count(Whole.Bits(), Whole.Bits() + W * H, White), W * H);
}
