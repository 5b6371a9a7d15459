/*
 * Runs the qleader command with typed lines, clicks and cursor moves, then checks prompts, log,
 * drawing and undo list. A run takes three points, then lines of text until an empty line or a
 * right click. The leader joins the drawing at the third point, the text only when the run ends,
 * so the tests look for them at different moments. Until then they read points and previews from
 * the current action, which must still be running.
 */
#include <gtest/gtest.h>

#include <string>

#include "InteractiveFixture.h"
#include "VxActionQLeader.h"
#include "VxLeader.h"
#include "VxText.h"
#include "VxUndo.h"

namespace {

// Compares in order. The size check comes first because the loop indexes B by A's length.
bool SamePoints(const TPoint2DArray& A, const TPoint2DArray& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (!SamePoint(A[I], B[I])) return false;
  return true;
}

class QLeaderTest : public InteractiveTest {
 protected:
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* X = dynamic_cast<T*>(E)) R.push_back(X);
    return R;
  }
  bool Running() const { return Layout->ActionCount() > 0; }
};

}  // namespace

TEST_F(QLeaderTest, ThreePointsAndTwoLinesMakeOneUndoStep) {
  const int32_t Groups = Undo->GetUndoCount();
  Type("qleader");
  EXPECT_EQ(CmdLine.Prompt, "指定第一个引线点");
  Click(0, 0);
  EXPECT_EQ(CmdLine.Log.back(), "指定第一个引线点:(0.0000, 0.0000)");
  EXPECT_EQ(CmdLine.Prompt, "指定下一个点");
  Click(0, 0);  // the same point again is ignored
  EXPECT_EQ(CmdLine.Log.back(), "指定第一个引线点:(0.0000, 0.0000)");
  Click(10, 10);
  EXPECT_EQ(CmdLine.Log.back(), "指定下一个点:(10.0000, 10.0000)");
  Type("20,10");
  EXPECT_EQ(CmdLine.Prompt, "输入注释文字的第一行");
  ASSERT_EQ(All<TVxLeader>().size(), 1u);
  TVxLeader* L = All<TVxLeader>()[0];
  EXPECT_TRUE(SamePoints(L->GetPoints(), {{0, 0}, {10, 10}, {20, 10}}));
  EXPECT_TRUE(L->GetFlag(efNormalDraw));
  Type("A");
  EXPECT_EQ(CmdLine.Log.back(), "输入注释文字的第一行:A");
  EXPECT_EQ(CmdLine.Prompt, "输入注释文字的下一行");
  Type("B");
  EXPECT_EQ(CmdLine.Log.back(), "输入注释文字的下一行:B");
  EXPECT_TRUE(All<TVxText>().empty());
  Type("");
  EXPECT_FALSE(Running());
  ASSERT_EQ(All<TVxText>().size(), 1u);
  TVxText* T = All<TVxText>()[0];
  EXPECT_EQ(T->Contents(), "A\r\nB");
  EXPECT_TRUE(T->GetFlag(efNormalDraw));
  EXPECT_EQ(T->Alignment(), taTopLeft);
  // The gap to the last point is 0.5, so x is 20 + 0.5. Raising the top of the text by half its
  // height centres it on y = 10.
  EXPECT_TRUE(SamePoint(T->Position(), TPoint2D{20.5, 10 + T->Height() / 2}));
  // Groups, the count before the run, is also the index of the one group the run adds; undoing it
  // must remove leader and text together.
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(Undo->UndoGroup(Groups)->Name(), "qleader");
  ASSERT_TRUE(Doc->Undo());
  EXPECT_TRUE(All<TVxLeader>().empty());
  EXPECT_TRUE(All<TVxText>().empty());
}

// The side follows the last piece: where it goes down, as from (10, 10) to (10, 0), the text is
// right-aligned and ends 0.5 left of the point; level or rising pieces put it on the right.
TEST_F(QLeaderTest, TheNoteSitsBesideTheLastPoint) {
  struct {
    TPoint2D P2, P3;
    TVxTextAlign Align;
    double X;
  } Cases[] = {{{-10, -10}, {-20, -15}, taTopRight, -20.5},
               {{10, 5}, {0, 5}, taTopLeft, 0.5},
               {{10, 10}, {10, 0}, taTopRight, 9.5},
               {{-10, 10}, {-20, 20}, taTopLeft, -19.5}};
  for (const auto& C : Cases) {
    Type("qleader");
    Type("0,0");
    Type(std::to_string(C.P2.X) + "," + std::to_string(C.P2.Y));
    Type(std::to_string(C.P3.X) + "," + std::to_string(C.P3.Y));
    auto* A = dynamic_cast<TVxActionLeader*>(Layout->GetCurrentAction());
    ASSERT_NE(A, nullptr);
    ASSERT_NE(A->PreviewText(), nullptr);
    EXPECT_EQ(A->PreviewText()->Alignment(), C.Align) << C.X;
    EXPECT_TRUE(SamePoint(A->PreviewText()->Position(),
                          TPoint2D{C.X, C.P3.Y + A->PreviewText()->Height() / 2}))
        << C.X;
    // Enter right after the third point: the leader only.
    const size_t Texts = All<TVxText>().size();
    Type("");
    EXPECT_FALSE(Running());
    EXPECT_EQ(All<TVxText>().size(), Texts);
  }
  EXPECT_EQ(All<TVxLeader>().size(), 4u);
}

TEST_F(QLeaderTest, DistancesRelativePointsAndRefusals) {
  Type("qleader");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("3,4");
  // A distance while the cursor sits on the last point has no direction.
  Move(3, 4);
  Type("5");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  // The cursor is now straight above (3, 4), so a distance of 5 gives (3, 9).
  Move(3, 40);
  Type("5");
  EXPECT_EQ(CmdLine.Log.back(), "指定下一个点:(3.0000, 9.0000)");
  Type("xyz");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("@10,0");
  auto* A = dynamic_cast<TVxActionLeader*>(Layout->GetCurrentAction());
  ASSERT_NE(A, nullptr);
  // Refused entries left no point behind, and "@10,0" counted from (3, 9).
  EXPECT_TRUE(SamePoints(A->Points(), {{3, 4}, {3, 9}, {13, 9}}));
}

TEST_F(QLeaderTest, RightClicks) {
  Type("qleader");
  Click(0, 0);
  Click(10, 0);
  // With two points there is no leader yet, so a right click drops the run.
  Click(50, 50, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(All<TVxLeader>().empty());
  Type("qleader");
  Click(0, 0);
  Click(10, 0);
  Click(20, 10);
  Type("note");
  // Here the right click keeps the typed line and is not taken as a point.
  Click(50, 50, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(All<TVxLeader>().size(), 1u);
  ASSERT_EQ(All<TVxText>().size(), 1u);
  EXPECT_EQ(All<TVxText>()[0]->Contents(), "note");
}

TEST_F(QLeaderTest, ThePreviewFollowsTheCursor) {
  Type("qleader");
  Click(0, 0);
  Move(30, 40);
  auto* A = dynamic_cast<TVxActionLeader*>(Layout->GetCurrentAction());
  ASSERT_NE(A, nullptr);
  EXPECT_TRUE(SamePoints(A->PreviewLeader()->GetPoints(), {{0, 0}, {30, 40}}));
  Panel.Repaint();
  // Halfway along the previewed piece; one pixel either way allows for rounding.
  const TPoint Mid = Px(15, 20);
  EXPECT_TRUE(Panel.Lit(Mid.X - 1, Mid.Y - 1, Mid.X + 1, Mid.Y + 1));
}
