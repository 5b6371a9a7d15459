// The line command on a document: the rubber band's start after "u" (the
// reference of ortho and polar tracking), typed distances, undo of a run.
#include "InteractiveFixture.h"
#include "VxActionLine.h"

namespace {

class LineActionTest : public InteractiveTest {
 protected:
  TVxActionLine* Line() const { return dynamic_cast<TVxActionLine*>(Layout->GetCurrentAction()); }
};

TEST_F(LineActionTest, TakeBackMovesLastPointAndAngleToTheRubberBandStart) {
  Type("line");
  ASSERT_NE(Line(), nullptr);
  EXPECT_EQ(Line()->GetLastAngle(), -1.0);
  for (const char* P : {"0,0", "10,0", "@0,10", "0,10"}) Type(P);  // A, B, C
  EXPECT_DOUBLE_EQ(Layout->GetLastAngle(), 180.0);
  Move(3, 3);
  Type("u");
  EXPECT_TRUE(SamePoint(*Layout->LastPoint(), {10, 10}));
  EXPECT_DOUBLE_EQ(Layout->GetLastAngle(), 90.0);
  Type("u");
  ASSERT_EQ(Line()->Lines().size(), 1u);
  EXPECT_TRUE(SamePoint(*Layout->LastPoint(), {10, 0}));
  EXPECT_DOUBLE_EQ(Layout->GetLastAngle(), 0.0);
  // The rubber band runs from the end of A to the cursor.
  EXPECT_TRUE(SamePoint(Line()->Preview()->StartPoint(), {10, 0}));
  EXPECT_TRUE(SamePoint(Line()->Preview()->EndPoint(), {3, 3}));

  // Ortho works from the new start: a click up and to the right draws a
  // horizontal segment from (10, 0).
  Layout->SetOrthoOn(true);
  Click(20, 3);
  Layout->SetOrthoOn(false);
  ASSERT_EQ(Segments().size(), 2u);
  EXPECT_TRUE(SamePoint(Segments()[1].P1, {10, 0}));
  EXPECT_TRUE(SamePoint(Segments()[1].P2, {20, 0}));

  // Back to the first point: no segment gives a direction any more.
  Type("u");
  Type("u");
  EXPECT_EQ(Layout->GetLastAngle(), -1.0);
  EXPECT_TRUE(SamePoint(*Layout->LastPoint(), {0, 0}));
  Type("1,1");
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Segments().size(), 1u);
  const int32_t Groups = Undo->GetUndoCount();
  EXPECT_EQ(Undo->UndoGroup(Groups - 1)->Name(), "line");
  Doc->Undo();
  EXPECT_TRUE(Segments().empty());
}

TEST_F(LineActionTest, TypedDistanceGoesTowardsTheCursorAndNeedsADirection) {
  Type("line");
  Type("1,1");
  // No distance in step 0.
  EXPECT_FALSE(CmdLine.Logged("无效的点."));
  Move(1, 1);
  Type("10");
  EXPECT_TRUE(CmdLine.Logged("无效的点."));
  EXPECT_TRUE(Segments().empty());
  EXPECT_EQ(Line()->Step(), 1);

  Move(1, 40);
  Type("10");
  ASSERT_EQ(Segments().size(), 1u);
  EXPECT_TRUE(SamePoint(Segments()[0].P2, {1, 11}));
  // A right click ends the chain like Enter.
  Click(50, 50, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(CmdLine.Prompt, "命令");
}

TEST_F(LineActionTest, RubberBandIsPaintedOnlyWhileTheCommandIsActive) {
  Type("line");
  Type("0,0");
  Move(30, 0);
  const TPoint A = Px(0, 0), B = Px(30, 0);
  Panel.Repaint();
  EXPECT_TRUE(Panel.Lit((A.X + B.X) / 2, A.Y - 1, (A.X + B.X) / 2, A.Y + 1));
  Line()->SetActive(false);
  Panel.Repaint();
  EXPECT_FALSE(Panel.Lit((A.X + B.X) / 2, A.Y - 1, (A.X + B.X) / 2, A.Y + 1));
  Line()->SetActive(true);
}

}  // namespace
