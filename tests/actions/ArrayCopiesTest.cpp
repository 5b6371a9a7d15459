// The copies of rectangular and polar arrays.
#include <cmath>
#include <memory>
#include <vector>

#include "InteractiveFixture.h"
#include "VxArrays.h"

namespace {

class ArrayCopiesTest : public InteractiveTest {
 protected:
  std::vector<TSegment2D> Of(const std::vector<std::unique_ptr<TVxEntity>>& Copies) const {
    std::vector<TSegment2D> R;
    for (const auto& C : Copies) R.push_back(dynamic_cast<TVxLine*>(C.get())->Segment());
    return R;
  }
  static void ExpectNear(const TPoint2D& A, const TPoint2D& B, const char* What) {
    EXPECT_NEAR(A.X, B.X, 1e-9) << What;
    EXPECT_NEAR(A.Y, B.Y, 1e-9) << What;
  }
};

TEST_F(ArrayCopiesTest, RectangularCopiesLieInColumnOrder) {
  TVxLine* L = AddLine(0, 0, 1, 0);
  struct TCase {
    int32_t Rows, Cols;
    double RowOff, ColOff, Angle;
    std::vector<TPoint2D> Starts;
  };
  const TCase Cases[] = {
      {2, 2, 100, 100, 0, {{0, 100}, {100, 0}, {100, 100}}},
      {2, 3, 10, 50, 0, {{0, 50}, {10, 0}, {10, 50}, {20, 0}, {20, 50}}},
      // One column or one row still makes its copies: up the column by the
      // column offset, along the row by the row offset.
      {3, 1, 10, 20, 0, {{0, 20}, {0, 40}}},
      {1, 4, 10, 20, 0, {{10, 0}, {20, 0}, {30, 0}}},
      {4, 1, 10, 20, 0, {{0, 20}, {0, 40}, {0, 60}}},
      {1, 2, 10, 20, 0, {{10, 0}}},
      {1, 3, 10, 20, 90, {{0, 10}, {0, 20}}},
      {1, 1, 10, 10, 0, {}},
      {0, 3, 10, 10, 0, {}},
      // The second column lies 10 units up, its rows to the left.
      {2, 2, 10, 5, 90, {{-5, 0}, {0, 10}, {-5, 10}}},
      {2, 2, 10, 5, 360, {{0, 5}, {10, 0}, {10, 5}}},
      // Above the limit on the number of copies nothing is made.
      {400, 251, 1, 1, 0, {}},
  };
  for (const TCase& C : Cases) {
    std::vector<std::unique_ptr<TVxEntity>> Copies;
    MakeRectArrayCopies(L, C.Rows, C.Cols, C.RowOff, C.ColOff, C.Angle, Copies);
    const auto S = Of(Copies);
    ASSERT_EQ(S.size(), C.Starts.size()) << C.Rows << "x" << C.Cols;
    for (size_t I = 0; I < S.size(); ++I) ExpectNear(S[I].P1, C.Starts[I], "start");
  }
}

TEST_F(ArrayCopiesTest, PolarCopiesKeepTheSignOfTheFillAngle) {
  TVxLine* L = AddLine(10, 0, 20, 0);
  std::vector<std::unique_ptr<TVxEntity>> Copies;
  MakePolarArrayCopies(L, 4, {0, 0}, 360, true, Copies);
  auto S = Of(Copies);
  ASSERT_EQ(S.size(), 3u);
  ExpectNear(S[0].P2, {0, 20}, "90");
  ExpectNear(S[1].P2, {-20, 0}, "180");
  ExpectNear(S[2].P2, {0, -20}, "270");
  // Clockwise: -90 over 4 items goes -22.5 each, all below the x axis.
  MakePolarArrayCopies(L, 4, {0, 0}, -90, true, Copies);
  S = Of(Copies);
  ASSERT_EQ(S.size(), 3u);
  for (size_t I = 0; I < 3; ++I) {
    const double A = -22.5 * static_cast<double>(I + 1) * M_PI / 180;
    ExpectNear(S[I].P1, {10 * std::cos(A), 10 * std::sin(A)}, "clockwise");
  }
  // Without turning the items keep their direction; the bounds' centre
  // (15, 0) goes round.
  MakePolarArrayCopies(L, 2, {0, 0}, 360, false, Copies);
  S = Of(Copies);
  ASSERT_EQ(S.size(), 1u);
  ExpectNear(S[0].P1, {-20, 0}, "kept");
  ExpectNear(S[0].P2, {-10, 0}, "kept");
  MakePolarArrayCopies(L, 1, {0, 0}, 360, true, Copies);
  EXPECT_TRUE(Copies.empty());
}

TEST_F(ArrayCopiesTest, LayoutArrayAddsEveryCopyInOneUndoStep) {
  AddLine(0, 0, 1, 0);
  AddLine(0, 1, 1, 1);
  for (TVxEntity* E : Entities()->Items()) Layout->SelectEntity(E);
  const int32_t Before = Undo->GetUndoCount();
  Doc->BeginUndoGroup("array");
  EXPECT_EQ(ArrayEntitiesRect(Layout, 3, 4, 2, 2, 0), 22);
  Doc->EndUndoGroup();
  EXPECT_EQ(Entities()->Count(), 24);
  EXPECT_EQ(Undo->GetUndoCount(), Before + 1);
  Doc->Undo();
  EXPECT_EQ(Entities()->Count(), 2);
}

}  // namespace
