#include <gtest/gtest.h>

#include "VxDash.h"

namespace {

using Seg = std::array<double, 4>;

std::vector<Seg> Pieces(const TSegment2DArray& L) {
  std::vector<Seg> R;
  for (const auto& S : L) R.push_back({S.P1.X, S.P1.Y, S.P2.X, S.P2.Y});
  return R;
}

void ExpectPieces(const TSegment2DArray& Got, const std::vector<Seg>& Want, const char* What) {
  ASSERT_EQ(Got.size(), Want.size()) << What;
  for (size_t I = 0; I < Want.size(); ++I)
    for (size_t K = 0; K < 4; ++K)
      EXPECT_NEAR(Pieces(Got)[I][K], Want[I][K], 1e-9) << What << " piece " << I;
}

TEST(VxDash, PiecesOfTheEdgeCases) {
  struct Case {
    const char* What;
    TPoint2DArray Path;
    TSingleDynArray Pattern;
    double Scale;
    std::vector<Seg> Want;
  } Cases[] = {
      {"two points",
       {{0, 0}, {40, 0}},
       {10, -5},
       1,
       {{0, 0, 10, 0}, {15, 0, 25, 0}, {30, 0, 40, 0}}},
      {"corner carries the gap",
       {{0, 0}, {12, 0}, {12, 20}},
       {10, -5},
       1,
       {{0, 0, 10, 0}, {12, 3, 12, 13}, {12, 18, 12, 20}, {12, 20, 12, 20}}},
      {"first dash covers all", {{0, 0}, {8, 0}}, {10, -5}, 1, {{0, 0, 8, 0}}},
      {"first gap covers all", {{0, 0}, {8, 0}}, {-10, 5}, 1, {{0, 0, 8, 0}}},
      {"ends in a dash", {{0, 0}, {12, 0}}, {5, -5}, 1, {{0, 0, 5, 0}, {10, 0, 12, 0}}},
      {"ends in a gap", {{0, 0}, {12, 0}}, {5, -10}, 1, {{0, 0, 5, 0}, {12, 0, 12, 0}}},
      {"dots",
       {{0, 0}, {12, 0}},
       {0, -5},
       1,
       {{0, 0, 0, 0}, {5, 0, 5, 0}, {10, 0, 10, 0}, {12, 0, 12, 0}}},
      {"one element",
       {{0, 0}, {5, 0}, {5, 5}},
       {10},
       1,
       {{0, 0, 5, 0}, {5, 0, 5, 5}, {5, 5, 5, 5}}},
      {"tiny scale counts as 1",
       {{0, 0}, {40, 0}},
       {10, -5},
       0.0005,
       {{0, 0, 10, 0}, {15, 0, 25, 0}, {30, 0, 40, 0}}},
      {"negative scale counts as 1",
       {{0, 0}, {40, 0}},
       {10, -5},
       -2,
       {{0, 0, 10, 0}, {15, 0, 25, 0}, {30, 0, 40, 0}}},
      {"scale 2", {{0, 0}, {40, 0}}, {10, -5}, 2, {{0, 0, 20, 0}, {30, 0, 40, 0}}},
      {"one point", {{1, 1}}, {10, -5}, 1, {}},
      {"equal points", {{1, 1}, {1, 1}}, {10, -5}, 1, {{1, 1, 1, 1}}},
  };
  for (const Case& C : Cases)
    ExpectPieces(GenerateDashes(C.Path, C.Pattern, C.Scale), C.Want, C.What);
}

TEST(VxDash, GapEndingAtACornerLeavesNoDot) {
  // The gap ends exactly at (15,0): the next leg starts with the dash.
  ExpectPieces(GenerateDashes({{0, 0}, {15, 0}, {15, 10}}, {10, -5}, 1),
               {{0, 0, 10, 0}, {15, 0, 15, 10}, {15, 10, 15, 10}}, "gap at corner");
  // A dash that ends exactly at the corner is followed by the gap.
  ExpectPieces(GenerateDashes({{0, 0}, {10, 0}, {10, 20}}, {10, -5}, 1),
               {{0, 0, 10, 0}, {10, 5, 10, 15}, {10, 20, 10, 20}}, "dash at corner");
}

TEST(VxDash, PatternWithoutLengthDrawsSolid) {
  // A pattern of dots only (or of zero-length elements) would never advance.
  ExpectPieces(GenerateDashes({{0, 0}, {10, 0}}, {0, 0}, 1), {{0, 0, 10, 0}}, "two points");
  ExpectPieces(GenerateDashes({{0, 0}, {10, 0}, {10, 10}}, {0, -1e-12f}, 1),
               {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 10, 10}}, "path");
}

TEST(VxDash, LongLinesFinishAndAreCapped) {
  // Far beyond the range where 32-bit positions stop moving (2^24): the
  // walk is done in doubles and ends at the line's end.
  const double L = 3.0e7;
  TSegment2DArray Far = GenerateDashes({{L, 0}, {L + 4000, 0}}, {1, -1}, 1);
  // 2000 dashes and, as the line ends in a gap, the dot at its end.
  ASSERT_EQ(Far.size(), 2001u);
  EXPECT_DOUBLE_EQ(Far[1999].P2.X, L + 3999);
  EXPECT_DOUBLE_EQ(Far.back().P1.X, L + 4000);
  EXPECT_DOUBLE_EQ(Far[1].P1.X, L + 2);

  // More pieces than the cap: the path is drawn solid.
  TSegment2DArray Capped = GenerateDashes({{0, 0}, {1e9, 0}}, {1, -1}, 1);
  ExpectPieces(Capped, {{0, 0, 1e9, 0}}, "capped");
  TSegment2DArray CappedPath = GenerateDashes({{0, 0}, {1e9, 0}, {1e9, 1}}, {1, -1}, 1);
  EXPECT_EQ(CappedPath.size(), 3u);
  // Just under the cap is still dashed.
  TSegment2DArray Under = GenerateDashes({{0, 0}, {90000, 0}}, {1, -1}, 1);
  EXPECT_EQ(Under.size(), 45001u);
  // A figure keeps its dashes as long as it lives: the lists hold no room
  // beyond their pieces (a growing list would leave up to as much again),
  // along a line and along a path.
  EXPECT_EQ(Far.capacity(), Far.size());
  EXPECT_EQ(Under.capacity(), Under.size());
  TSegment2DArray Path = GenerateDashes({{0, 0}, {3000, 0}, {3000, 3000}}, {1, -1}, 1);
  EXPECT_EQ(Path.size(), 3001u);
  EXPECT_EQ(Path.capacity(), Path.size());
}

TEST(VxDash, FreeDashList) {
  TSegment2DArray L = GenerateDashes({{0, 0}, {40, 0}}, {10, -5}, 1);
  EXPECT_TRUE(FreeDashList(L));
  EXPECT_TRUE(L.empty());
  EXPECT_FALSE(FreeDashList(L));
}

}  // namespace
