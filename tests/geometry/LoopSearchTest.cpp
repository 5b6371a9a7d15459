/*
 * These tests feed segments, arcs, circles and polylines into a loop search and check the closed
 * loops and outer outlines it finds. Inputs go in first, Search then fills the result arrays, and
 * LoopPoints and LoopOwners are read by the same index as Loops. Clear or ClearInputs must come
 * before a new figure in the same object, because inputs outlive a search. The checks rest on
 * closure, direction, area and owner numbers, so hardly any test depends on which piece or loop
 * comes first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "VxGeo2D.h"

namespace {

TPoint2D P(double X, double Y) { return TPoint2D{X, Y}; }

// The sides run counter-clockwise from the corner (X, Y) and use up four owner numbers, Owner to
// Owner + 3. A second square in one search needs a start at least four higher, as with 1 and then
// 5.
void AddSquare(TVxLoopSearch& S, double X, double Y, double Size, int32_t Owner) {
  S.AddSegment(TSegment2D{P(X, Y), P(X + Size, Y)}, Owner);
  S.AddSegment(TSegment2D{P(X + Size, Y), P(X + Size, Y + Size)}, Owner + 1);
  S.AddSegment(TSegment2D{P(X + Size, Y + Size), P(X, Y + Size)}, Owner + 2);
  S.AddSegment(TSegment2D{P(X, Y + Size), P(X, Y)}, Owner + 3);
}

double Area(const TPoint2DArray& Points) { return GetPolygonArea(Points); }

// The modulo pairs the last piece with the first, so a loop of one piece must end where it starts.
// The ASSERT leaves only this helper; the calling test goes on.
void ExpectClosed(const TSegarc2DArray& Loop) {
  ASSERT_FALSE(Loop.empty());
  for (size_t I = 0; I < Loop.size(); ++I) {
    EXPECT_TRUE(IsEqualPoint(Loop[I].Segment.P2, Loop[(I + 1) % Loop.size()].Segment.P1, 1e-7))
        << I;
  }
}

TEST(LoopSearch, SquareGivesOneLoopAndOneOutline) {
  TVxLoopSearch S;
  AddSquare(S, 0, 0, 10, 1);
  ASSERT_TRUE(S.Search());
  ASSERT_EQ(S.Loops.size(), 1u);
  ASSERT_EQ(S.Outlines.size(), 1u);
  ExpectClosed(S.Loops[0]);
  ExpectClosed(S.Outlines[0]);
  // Direction tells the two results apart: the same border runs counter-clockwise as a loop and
  // clockwise as an outline.
  EXPECT_FALSE(IsPolygonClockwise(S.LoopPoints[0]));
  EXPECT_TRUE(IsPolygonClockwise(S.OutlinePoints[0]));
  EXPECT_NEAR(Area(S.LoopPoints[0]), 100, 1e-9);
  // The set ignores which side the loop starts with. The size check below adds that there is one
  // owner entry per piece.
  const std::set<int32_t> Owners(S.LoopOwners[0].begin(), S.LoopOwners[0].end());
  EXPECT_EQ(Owners, (std::set<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(S.LoopOwners[0].size(), S.Loops[0].size());
}

TEST(LoopSearch, CrossThroughSquareGivesFourLoops) {
  TVxLoopSearch S;
  AddSquare(S, 0, 0, 10, 1);
  // Neither line shares an end with a corner, and they cross each other at (5, 5) in mid-segment.
  // The search has to split segments at crossings to get four cells of 5 x 5 = 25.
  S.AddSegment(TSegment2D{P(5, 0), P(5, 10)}, 10);
  S.AddSegment(TSegment2D{P(0, 5), P(10, 5)}, 11);
  ASSERT_TRUE(S.Search());
  ASSERT_EQ(S.Loops.size(), 4u);
  ASSERT_EQ(S.Outlines.size(), 1u);
  for (size_t I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    ExpectClosed(S.Loops[I]);
    EXPECT_FALSE(IsPolygonClockwise(S.LoopPoints[I]));
    EXPECT_NEAR(Area(S.LoopPoints[I]), 25, 1e-9);
  }
  EXPECT_NEAR(Area(S.OutlinePoints[0]), 100, 1e-9);
}

TEST(LoopSearch, DanglingLinesArePruned) {
  TVxLoopSearch S;
  AddSquare(S, 0, 0, 10, 1);
  S.AddSegment(TSegment2D{P(5, 5), P(5, 20)}, 7);     // sticks out through the top
  S.AddSegment(TSegment2D{P(4, 15), P(6, 18)}, 8);    // hangs on the stick
  S.AddSegment(TSegment2D{P(30, 30), P(40, 40)}, 9);  // touches nothing
  ASSERT_TRUE(S.Search());
  // The stick crosses the top side at (5, 10). With the stick pruned, that crossing must not
  // remain as a node, or there would be five nodes and five edges.
  EXPECT_EQ(S.Edges.size(), 4u);
  EXPECT_EQ(S.Nodes.size(), 4u);
  ASSERT_EQ(S.Loops.size(), 1u);
  EXPECT_NEAR(Area(S.LoopPoints[0]), 100, 1e-9);
  for (int32_t Owner : S.LoopOwners[0]) EXPECT_LT(Owner, 5);
}

TEST(LoopSearch, SeparateSquaresGiveTwoOutlines) {
  TVxLoopSearch S;
  AddSquare(S, 0, 0, 10, 1);
  // A gap of 10 separates the squares, so they share no node and each gets its own outline.
  AddSquare(S, 20, 0, 5, 5);
  ASSERT_TRUE(S.Search());
  EXPECT_EQ(S.Loops.size(), 2u);
  EXPECT_EQ(S.Outlines.size(), 2u);
}

TEST(LoopSearch, CirclesSectorsAndArcs) {
  TVxLoopSearch S;
  S.AddCircle(TCircle2D{P(0, 0), 5}, 1);
  ASSERT_TRUE(S.Search());
  ASSERT_EQ(S.Loops.size(), 1u);
  EXPECT_NEAR(GetSegarcsArea(S.Loops[0]), 25 * M_PI, 1e-6);
  ExpectClosed(S.Loops[0]);

  // A sector closes by itself.
  S.Clear();
  S.AddArc(TArc2D{P(0, 0), 5, 0, 90, false, akSector}, 2);
  // The sector has three sides, the arc and two radii, and they count as separate inputs.
  EXPECT_EQ(S.Inputs.size(), 3u);
  ASSERT_TRUE(S.Search());
  ASSERT_EQ(S.Loops.size(), 1u);
  EXPECT_NEAR(GetSegarcsArea(S.Loops[0]), 25 * M_PI / 4, 1e-6);

  // A segment across a circle: two half discs.
  S.Clear();
  S.AddCircle(TCircle2D{P(0, 0), 5}, 1);
  // The line meets the circle at x = ±sqrt(24), about ±4.9, so the ends out to ±8 dangle and must
  // not disturb the loops.
  S.AddSegment(TSegment2D{P(-8, 1), P(8, 1)}, 2);
  ASSERT_TRUE(S.Search());
  ASSERT_EQ(S.Loops.size(), 2u);
  const double Whole = 25 * M_PI;
  const double A0 = GetSegarcsArea(S.Loops[0]), A1 = GetSegarcsArea(S.Loops[1]);
  EXPECT_NEAR(A0 + A1, Whole, 1e-6);
  // The sum alone would also pass with a sliver beside a nearly whole disc. At y = 1 the parts are
  // about 29.3 and 49.2.
  EXPECT_GT(std::min(A0, A1), 1);
  for (const auto& L : S.Loops) ExpectClosed(L);
}

TEST(LoopSearch, PolylinesAndRepeatedSearch) {
  TVxLoopSearch S;
  // Five points would make four segments, but the repeated (10, 10) gives one of zero length,
  // which is dropped. That leaves three inputs.
  S.AddPoints({P(0, 0), P(10, 0), P(10, 10), P(10, 10), P(0, 0)}, 1);  // closed triangle
  EXPECT_EQ(S.Inputs.size(), 3u);
  ASSERT_TRUE(S.Search());
  EXPECT_EQ(S.Loops.size(), 1u);

  S.ClearInputs();
  S.AddPoints({P(0, 0), P(10, 0), P(10, 10)}, 1);  // open
  // A search without a closed figure returns false and must not leave the triangle found before in
  // Loops.
  EXPECT_FALSE(S.Search());
  EXPECT_TRUE(S.Loops.empty());
  S.AddSegment(TSegment2D{P(10, 10), P(0, 0)}, 2);  // closes it; inputs stay
  ASSERT_TRUE(S.Search());
  EXPECT_EQ(S.Loops.size(), 1u);

  S.Clear();
  EXPECT_FALSE(S.Search());
  S.AddSegment(TSegment2D{P(1, 1), P(1, 1)}, 1);  // degenerate: no edge
  EXPECT_FALSE(S.Search());
}

TEST(LoopSearch, SmallGridGivesEveryCell) {
  // N lines each way enclose (N - 1) * (N - 1) unit cells, here 49.
  const int N = 8;
  TVxLoopSearch S;
  for (int I = 0; I < N; ++I) {
    S.AddSegment(TSegment2D{P(0, I), P(N - 1, I)}, I);
    S.AddSegment(TSegment2D{P(I, 0), P(I, N - 1)}, 100 + I);
  }
  ASSERT_TRUE(S.Search());
  EXPECT_EQ(S.Loops.size(), static_cast<size_t>((N - 1) * (N - 1)));
  ASSERT_EQ(S.Outlines.size(), 1u);
  EXPECT_NEAR(Area(S.OutlinePoints[0]), (N - 1) * (N - 1), 1e-9);
  for (const auto& L : S.LoopPoints) EXPECT_NEAR(Area(L), 1, 1e-9);
}

// Segments along the same direction from one node, and arcs tangent there,
// make the vector order tie; the results stay sound and repeatable.
TEST(LoopSearch, TiedDirectionsAreDeterministic) {
  auto Run = [](TVxLoopSearch& S) {
    AddSquare(S, 0, 0, 10, 1);
    S.AddSegment(TSegment2D{P(0, 0), P(10, 10)}, 5);
    S.AddSegment(TSegment2D{P(0, 0), P(5, 5)}, 6);  // overlaps the diagonal
    S.AddArc(TArc2D{P(0, 10), 10, 270, 0, false, akCurve},
             7);                                              // leaves (0,0) along the bottom side
    S.AddArc(TArc2D{P(5, 0), 5, 0, 180, false, akCurve}, 8);  // leaves (0,0) along the left side
    S.AddArc(TArc2D{P(2.5, 0), 2.5, 0, 180, false, akCurve}, 9);  // and so does this smaller one
    return S.Search();
  };
  TVxLoopSearch A, B;
  // Two separate objects get the same inputs in the same order, so any difference comes from the
  // search itself. Loops are compared index by index, which makes their order part of the check.
  const bool RA = Run(A);
  const bool RB = Run(B);
  EXPECT_EQ(RA, RB);
  ASSERT_EQ(A.Loops.size(), B.Loops.size());
  for (size_t I = 0; I < A.Loops.size(); ++I) EXPECT_TRUE(IsEqualSegarcs(A.Loops[I], B.Loops[I]));
  // Without this, two empty results would pass as equal.
  EXPECT_FALSE(A.Loops.empty());
}

}  // namespace
