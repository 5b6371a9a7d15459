#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>

#include "VxError.h"
#include "VxGeo2D.h"
#include "VxHatchLines.h"

namespace {

TSegarc2DArray Polygon(const std::vector<TPoint2D>& Pts) {
  TSegarc2DArray Loop;
  for (size_t I = 0; I < Pts.size(); ++I)
    Loop.push_back(MakeSegarcFromPoints(Pts[I], Pts[(I + 1) % Pts.size()]));
  return Loop;
}

TSegarc2DArray Rect(double X1, double Y1, double X2, double Y2) {
  return Polygon({{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}});
}

TSegarc2DArray Circle(double CX, double CY, double R) {
  TArc2D A;
  A.Center = TPoint2D{CX, CY};
  A.Radius = R;
  A.StartAngle = 0;
  A.EndAngle = 360;
  return {ArcToSegarc(A)};
}

std::unique_ptr<TVxPatternLine> Line(const char* Text) {
  auto L = PatternLineFromText(Text);
  EXPECT_NE(L, nullptr) << Text;
  return L;
}

// Horizontal segments as (y, x1, x2), ordered.
std::vector<std::tuple<double, double, double>> Rows(const TSegment2DArray& Segs) {
  std::vector<std::tuple<double, double, double>> R;
  for (const TSegment2D& S : Segs) {
    EXPECT_DOUBLE_EQ(S.P1.Y, S.P2.Y);
    R.emplace_back(S.P1.Y, std::min(S.P1.X, S.P2.X), std::max(S.P1.X, S.P2.X));
  }
  std::sort(R.begin(), R.end());
  return R;
}

std::vector<std::tuple<double, double, double>> RowsAt(const TSegment2DArray& Segs, double Y) {
  std::vector<std::tuple<double, double, double>> R;
  for (const auto& Row : Rows(Segs))
    if (std::fabs(std::get<0>(Row) - Y) < 1e-9) R.push_back(Row);
  return R;
}

using Row = std::tuple<double, double, double>;

}  // namespace

// ---------------------------------------------------------------------------
// Pattern lines and their text form

TEST(HatchLines, TextFormReadsAndWrites) {
  EXPECT_EQ(PatternLineFromText(""), nullptr);
  EXPECT_EQ(PatternLineFromText("   "), nullptr);
  EXPECT_EQ(PatternLineFromText("  *ANSI31, comment"), nullptr);
  EXPECT_EQ(PatternLineFromText("45,0,0,3.175"), nullptr);

  auto A = Line("45,0,0,0,3.175");
  EXPECT_DOUBLE_EQ(A->Angle(), 45);
  EXPECT_DOUBLE_EQ(A->DeltaY(), 3.175);
  EXPECT_EQ(A->Dashes(), (TDoubleDynArray{0.0}));
  EXPECT_EQ(PatternLineToText(*A), "45,0,0,0,3.175");

  auto B = Line(" 0, 0,0 ,0,6.985,5.08,-1.905 ");
  EXPECT_EQ(B->Dashes(), (TDoubleDynArray{5.08, -1.905}));
  EXPECT_DOUBLE_EQ(B->PatternLength(), 6.985);
  EXPECT_EQ(PatternLineToText(*B), "0,0,0,0,6.985,5.08,-1.905");

  // No dashes at all is written like a single 0.
  TVxPatternLine C({}, 90, 1.5, -2, 0.25, 1e-3);
  EXPECT_EQ(PatternLineToText(C), "90,1.5,-2,0.25,0.001");

  EXPECT_THROW(PatternLineFromText("45,0,zero,0,3.175"), EVxError);
  EXPECT_THROW(PatternLineFromText("45,0,0,0,3.175,1,nan"), EVxError);
}

TEST(HatchLines, ListCopiesAndScalesDashes) {
  TVxPatternLines Lines;
  EXPECT_FALSE(Lines.Add(nullptr));
  TVxPatternLine* L0 = Lines.AddLine({5.08, -1.905}, 0, 1, 2, 3, 6.985);
  Lines.AddLine({0.0}, 90, 0, 0, 0, 3.175);
  ASSERT_EQ(Lines.Count(), 2);
  EXPECT_EQ(Lines.GetItem(0), L0);
  EXPECT_EQ(Lines.GetItem(2), nullptr);
  EXPECT_EQ(Lines.GetItem(-1), nullptr);

  TVxPatternLines Copy;
  Copy.AddLine({1}, 0, 0, 0, 0, 1);
  Copy.Assign(&Lines);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_NE(Copy.GetItem(0), L0);
  EXPECT_EQ(PatternLineToText(*Copy.GetItem(0)), PatternLineToText(*L0));

  Lines.Scale(2);
  EXPECT_EQ(L0->Dashes(), (TDoubleDynArray{10.16, -3.81}));
  EXPECT_DOUBLE_EQ(L0->DeltaY(), 6.985);  // distances stay
  EXPECT_DOUBLE_EQ(L0->OriginX(), 1);
  Lines.Scale(0);  // ignored
  EXPECT_EQ(L0->Dashes(), (TDoubleDynArray{10.16, -3.81}));
  EXPECT_EQ(Copy.GetItem(0)->Dashes(), (TDoubleDynArray{5.08, -1.905}));
}

// ---------------------------------------------------------------------------
// The generator

TEST(HatchLines, SquareGetsOneLinePerSpacingBelowItsTop) {
  auto L = Line("0,0,0,0,1");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(0, 0.5, 10, 10.5)}, &Segs, 1, 0));
  std::vector<Row> Expected;
  for (int Y = 1; Y <= 10; ++Y) Expected.emplace_back(Y, 0, 10);
  EXPECT_EQ(Rows(Segs), Expected);
}

TEST(HatchLines, ScaleSetsTheSpacing) {
  auto L = Line("45,0,0,0,3.175");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(0, 0, 100, 100)}, &Segs, 2, 0));
  ASSERT_GT(Segs.size(), 10u);
  // Every segment runs at 45 degrees; the lines c = y - x are 6.35 * sqrt 2
  // apart, i.e. 6.35 apart across them.
  std::vector<double> C;
  for (const TSegment2D& S : Segs) {
    EXPECT_NEAR(S.P2.Y - S.P1.Y, S.P2.X - S.P1.X, 1e-9);
    C.push_back((S.P1.Y - S.P1.X) / std::sqrt(2.0));
  }
  std::sort(C.begin(), C.end());
  for (size_t I = 1; I < C.size(); ++I) EXPECT_NEAR(C[I] - C[I - 1], 6.35, 1e-9);
}

TEST(HatchLines, DashesFollowThePhaseIntoTheSpan) {
  // The span starts at x = 6, inside the gap 5.08 .. 6.985 of the first
  // repetition: the first dash starts where the next repetition begins.
  auto L = Line("0,0,0,0,10,5.08,-1.905");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(6, 5, 20, 15)}, &Segs, 1, 0));
  EXPECT_EQ(Rows(Segs), (std::vector<Row>{{10, 6.985, 6.985 + 5.08}, {10, 13.97, 19.05}}));
  // A span that starts inside a dash is clipped at its start and end.
  Segs.clear();
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(2, 5, 8, 15)}, &Segs, 1, 0));
  EXPECT_EQ(Rows(Segs), (std::vector<Row>{{10, 2, 5.08}, {10, 6.985, 8}}));
}

TEST(HatchLines, DotsAreSegmentsOfZeroLength) {
  auto L = Line("0,0,0,0,10,0,-2");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(1, 5, 9, 15)}, &Segs, 1, 0));
  EXPECT_EQ(Rows(Segs), (std::vector<Row>{{10, 2, 2}, {10, 4, 4}, {10, 6, 6}, {10, 8, 8}}));
}

TEST(HatchLines, CornerOfAConvexPolygonCountsOnce) {
  auto L = Line("0,0,0,0,1");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Polygon({{0, 0}, {5, -5}, {10, 0}, {5, 5}})}, &Segs, 1, 0));
  // The line y = 0 runs through the left and right corners; the bottom
  // corner y = -5 is only touched.
  EXPECT_EQ(RowsAt(Segs, 0), (std::vector<Row>{{0, 0, 10}}));
  EXPECT_EQ(RowsAt(Segs, -4), (std::vector<Row>{{-4, 4, 6}}));
  EXPECT_EQ(RowsAt(Segs, 3), (std::vector<Row>{{3, 3, 7}}));
  EXPECT_TRUE(RowsAt(Segs, -5).empty());
  EXPECT_EQ(Segs.size(), 9u);  // y = -4 .. 4
}

// A concave vertex on a scan line: the boundary only touches the line there,
// so the line stays inside on both sides of it.
TEST(HatchLines, ConcaveVertexOnTheLineKeepsTheSpanWhole) {
  auto L = Line("0,0,0,0,1");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Polygon({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}})},
                                  &Segs, 1, 0));
  EXPECT_EQ(RowsAt(Segs, 5), (std::vector<Row>{{5, 0, 10}}));
  EXPECT_EQ(RowsAt(Segs, 7), (std::vector<Row>{{7, 0, 3}, {7, 7, 10}}));
  EXPECT_EQ(RowsAt(Segs, 0), (std::vector<Row>{{0, 0, 10}}));
}

TEST(HatchLines, NestedLoopsHatchOnlyTheRing) {
  auto L = Line("0,0,0,0,1");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)}, &Segs, 1, 0));
  EXPECT_EQ(RowsAt(Segs, 1), (std::vector<Row>{{1, 0, 10}}));
  EXPECT_EQ(RowsAt(Segs, 3), (std::vector<Row>{{3, 0, 3}, {3, 7, 10}}));
  EXPECT_EQ(RowsAt(Segs, 5), (std::vector<Row>{{5, 0, 3}, {5, 7, 10}}));
  EXPECT_EQ(RowsAt(Segs, 7), (std::vector<Row>{{7, 0, 10}}));
  for (const TSegment2D& S : Segs) {
    const double MX = (S.P1.X + S.P2.X) / 2;
    EXPECT_FALSE(MX > 3 && MX < 7 && S.P1.Y > 3 && S.P1.Y < 7);
  }

  // Rotated: ANSI31 over the same ring leaves the hole empty.
  TVxPatternLines Ansi;
  Ansi.Add(Line("45,0,0,0,3.175"));
  TSegment2DArray Rotated;
  GenerateHatchSegments(Ansi, {Rect(0, 0, 100, 100), Rect(30, 30, 70, 70)}, Rotated, 0.5, 10);
  ASSERT_FALSE(Rotated.empty());
  for (const TSegment2D& S : Rotated)
    for (double T : {0.01, 0.5, 0.99}) {
      const double X = S.P1.X + T * (S.P2.X - S.P1.X), Y = S.P1.Y + T * (S.P2.Y - S.P1.Y);
      EXPECT_FALSE(X > 30.001 && X < 69.999 && Y > 30.001 && Y < 69.999) << X << "," << Y;
      EXPECT_TRUE(X > -1e-9 && X < 100 + 1e-9 && Y > -1e-9 && Y < 100 + 1e-9);
    }
}

TEST(HatchLines, CircularIslandIsLeftOutAndTangentsCancel) {
  auto L = Line("0,0,0,0,10");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(0, 0, 100, 100), Circle(50, 50, 10)}, &Segs, 1, 0));
  EXPECT_EQ(RowsAt(Segs, 50), (std::vector<Row>{{50, 0, 40}, {50, 60, 100}}));
  // The island's bottom and top only touch their lines.
  EXPECT_EQ(RowsAt(Segs, 40), (std::vector<Row>{{40, 0, 100}}));
  EXPECT_EQ(RowsAt(Segs, 60), (std::vector<Row>{{60, 0, 100}}));
  EXPECT_EQ(Segs.size(), 11u);
}

TEST(HatchLines, HatchAngleTurnsTheFamilyAboutTheOrigin) {
  auto L = Line("0,0,0,0,1");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(0.5, 0, 10.5, 10)}, &Segs, 1, 90));
  ASSERT_EQ(Segs.size(), 10u);
  std::vector<double> Xs;
  for (const TSegment2D& S : Segs) {
    EXPECT_NEAR(S.P1.X, S.P2.X, 1e-12);
    EXPECT_NEAR(std::fabs(S.P2.Y - S.P1.Y), 10, 1e-9);
    Xs.push_back(std::round(S.P1.X * 1e6) / 1e6);
  }
  std::sort(Xs.begin(), Xs.end());
  EXPECT_EQ(Xs, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(HatchLines, DegenerateInputGivesNothing) {
  auto L = Line("0,0,0,0,1");
  auto Flat = Line("45,0,0,0,0");
  TSegment2DArray Segs;
  EXPECT_FALSE(GeneratePatternLine(*L, {}, &Segs, 1, 0));
  EXPECT_FALSE(GeneratePatternLine(*L, {Rect(0, 0, 1, 1)}, nullptr, 1, 0));
  EXPECT_FALSE(GeneratePatternLine(*L, {Rect(0, 0, 1, 1)}, &Segs, 0, 0));
  EXPECT_FALSE(GeneratePatternLine(*Flat, {Rect(0, 0, 1, 1)}, &Segs, 1, 0));
  EXPECT_TRUE(Segs.empty());

  TVxPatternLines Solid;
  Solid.Add(Line("45,0,0,0,0"));
  Segs.push_back(TSegment2D{});
  GenerateHatchSegments(Solid, Rect(0, 0, 10, 10), Segs, 1, 0);
  EXPECT_TRUE(Segs.empty());
  TSegment2DArray List;
  EXPECT_FALSE(GenerateHatchLines(Solid, TSegarc2DArrays{}, &List, 1, 0));
  EXPECT_FALSE(GenerateHatchLines(Solid, Rect(0, 0, 10, 10), &List, 1, 0));
  EXPECT_FALSE(GenerateHatchLines(Solid, Rect(0, 0, 10, 10), nullptr, 1, 0));
}

TEST(HatchLines, NegativeScaleKeepsDashesDashes) {
  auto L = Line("0,0,0,0,1,0.5,-0.5");
  TSegment2DArray Segs;
  ASSERT_TRUE(GeneratePatternLine(*L, {Rect(0, 0, 10, 10)}, &Segs, -1, 0));
  ASSERT_FALSE(Segs.empty());
  for (const TSegment2D& S : Segs) EXPECT_NEAR(std::fabs(S.P2.X - S.P1.X), 0.5, 1e-9);
}

// A tiny scale (as a file may hold) must neither hang nor fill the memory.
TEST(HatchLines, TooDenseFamiliesAreRefusedQuickly) {
  const auto Start = std::chrono::steady_clock::now();
  TSegment2DArray Segs;
  // Too many scan lines.
  EXPECT_FALSE(
      GeneratePatternLine(*Line("45,0,0,0,3.175"), {Rect(0, 0, 1000, 1000)}, &Segs, 1e-6, 0));
  // Few lines, but far too many dashes on each.
  EXPECT_FALSE(
      GeneratePatternLine(*Line("0,0,0,0,10,1e-6,-1e-6"), {Rect(0, 0, 1000, 1000)}, &Segs, 1, 0));
  // Only gaps: nothing to draw, but the steps are still bounded.
  EXPECT_FALSE(
      GeneratePatternLine(*Line("0,0,0,0,10,-1e-6"), {Rect(0, 0, 1000, 1000)}, &Segs, 1, 0));
  // Dashes too short to move the position at all far from the origin.
  EXPECT_FALSE(GeneratePatternLine(*Line("0,0,0,0,1,2e-8,-2e-8"), {Rect(1e12, 0, 1e12 + 1, 3)},
                                   &Segs, 1, 0));
  EXPECT_TRUE(Segs.empty());
  // A boundary that runs up and down one line thousands of times: every
  // crossing cancels, so nothing is drawn, but the work is bounded.
  std::vector<TPoint2D> Comb;
  for (int I = 0; I < 2000; ++I) {
    Comb.push_back({0, 0});
    Comb.push_back({0, 10});
  }
  EXPECT_FALSE(GeneratePatternLine(*Line("0,0,0,0,0.001"), {Polygon(Comb)}, &Segs, 1, 0));
  // Bounds that are not numbers.
  EXPECT_FALSE(
      GeneratePatternLine(*Line("0,0,0,0,1"), {Rect(0, 0, 10, std::nan(""))}, &Segs, 1, 0));
  // The segment budget is shared by the lines of one pattern: the first
  // line takes what it needs, the second one would go beyond it.
  TVxPatternLines Two;
  Two.Add(Line("0,0,0,0,1"));
  Two.Add(Line("0,0,0,0,10,1e-4,-1e-4"));
  TSegment2DArray List;
  EXPECT_TRUE(GenerateHatchLines(Two, Rect(0, 0, 100, 100), &List, 1, 0));
  EXPECT_EQ(List.size(), 100u);
  const double Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  EXPECT_LT(Seconds, 30.0);
}

// The total length of a continuous family is the hatched area divided by the
// spacing, whatever the angles: islands given as whole circles or as arc
// halves traversed either way are left out.
TEST(HatchLines, HatchedLengthMatchesTheArea) {
  TSegarc2DArrays Loops = {Rect(0, 0, 1000, 1000)};
  double Area = 1e6;
  for (int I = 0; I < 10; ++I) {
    const double CX = 50 + 100 * I, CY = 500, R = 20;
    if (I % 2 == 0) {
      Loops.push_back(Circle(CX, CY, R));
    } else {
      // Two halves, the second traversed clockwise.
      TArc2D Top{{CX, CY}, R, 0, 180, false, akCurve};
      TArc2D Bottom{{CX, CY}, R, 180, 360, true, akCurve};
      Loops.push_back({ArcToSegarc(Top), ArcToSegarc(Bottom)});
    }
    Area -= M_PI * R * R;
  }
  TVxPatternLines Ansi;
  Ansi.Add(Line("45,0,0,0,3.175"));
  for (double Angle : {0.0, 30.0, 90.0}) {
    TSegment2DArray Segs;
    GenerateHatchSegments(Ansi, Loops, Segs, 1, Angle);
    double Length = 0;
    for (const TSegment2D& S : Segs) Length += std::hypot(S.P2.X - S.P1.X, S.P2.Y - S.P1.Y);
    EXPECT_NEAR(Length, Area / 3.175, Area / 3.175 * 0.003) << Angle;
  }
}
