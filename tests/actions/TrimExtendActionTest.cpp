// Trim and extend: boundaries selected before or inside the command, cuts
// and extensions at both ends of lines and on circles and arcs, refusals,
// and one undo step per run.
#include "ModifyFixture.h"
#include "VxActionExtend.h"

namespace {

using TrimExtendActionTest = ModifyTest;

TEST_F(TrimExtendActionTest, TrimCutsBetweenTheNearestBoundariesAndAtBothEnds) {
  TVxLine* Long = AddLine(0, 0, 30, 0);
  TVxLine* B1 = AddLine(10, -5, 10, 5);
  TVxLine* B2 = AddLine(20, -5, 20, 5);
  TVxCircle* C = AddCircle({15, 20}, 3);
  AddLine(10, 20, 20, 20);  // through the circle
  Layout->SelectEntity(B1);
  Layout->SelectEntity(B2);
  Layout->SelectEntity(Entities()->Items().back());
  const int32_t Groups = Undo->GetUndoCount();
  Type("trim");
  EXPECT_EQ(CmdLine.Prompt, "选择要裁剪的对象");
  Click(15, 0);  // the middle of the long line
  EXPECT_EQ(Entities()->IndexOf(Long), -1);
  Type("");
  EXPECT_EQ(LastLog(), "需要点.");
  Type("abc");
  EXPECT_EQ(LastLog(), "无效的点.");
  EXPECT_EQ(CmdLine.Prompt, "选择要裁剪的对象");
  Type("5,0");  // the left piece has one boundary: nothing would be left
  EXPECT_EQ(LastLog(), "不能裁剪这个对象.");
  Click(15, 23);  // the circle's upper half goes
  Click(15, 10);  // nothing there
  Click(0, 0, mbRight);
  EXPECT_FALSE(Running());
  std::vector<TSegment2D> S;
  for (TVxLine* L : All<TVxLine>())
    if (Near(L->Segment().P1.Y, 0) && Near(L->Segment().P2.Y, 0)) S.push_back(L->Segment());
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(SamePoint(S[0].P1, {0, 0}));
  EXPECT_TRUE(SamePoint(S[0].P2, {10, 0}));
  EXPECT_TRUE(SamePoint(S[1].P1, {20, 0}));
  EXPECT_TRUE(SamePoint(S[1].P2, {30, 0}));
  EXPECT_EQ(Entities()->IndexOf(C), -1);
  ASSERT_EQ(All<TVxArc>().size(), 1u);
  TVxArc* A = All<TVxArc>()[0];
  EXPECT_TRUE(Near(A->StartAngle(), 180));
  EXPECT_TRUE(Near(A->EndAngle(), 360) || Near(A->EndAngle(), 0));
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(LastGroup(), "trim");
  Doc->Undo();
  EXPECT_EQ(All<TVxCircle>().size(), 1u);
  EXPECT_EQ(All<TVxLine>().size(), 4u);
}

TEST_F(TrimExtendActionTest, TrimWithoutCurvesAmongTheSelectionEndsOnEnter) {
  AddPoint({0, 0});
  Type("trim");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Click(0, 0);
  Type("");
  EXPECT_FALSE(Running());
}

TEST_F(TrimExtendActionTest, ExtendReachesTheNearestBoundaryAtEitherEnd) {
  TVxLine* L = AddLine(10, 0, 20, 0);
  AddLine(0, -5, 0, 5);
  AddLine(30, -5, 30, 5);
  AddCircle({50, 0}, 5);
  TVxArc* A = AddArc({0, 20}, 10, 0, 90);
  Type("extend");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  // A crossing window over the verticals and the circle.
  Click(56, 3);
  Click(-1, 2);
  Click(0, 0, mbRight);
  EXPECT_EQ(CmdLine.Prompt, "选择要拉伸的对象");
  Click(18, 0);
  EXPECT_TRUE(SamePoint(L->Segment().P2, {30, 0}));
  Type("12,0");
  EXPECT_TRUE(SamePoint(L->Segment().P1, {0, 0}));
  Click(29, 0);  // on to the circle
  EXPECT_TRUE(SamePoint(L->Segment().P2, {45, 0}));
  Click(0, 30);  // the arc's end at 90 degrees meets no boundary
  EXPECT_EQ(LastLog(), "不能拉伸这个对象.");
  EXPECT_TRUE(Near(A->EndAngle(), 90));
  Click(0, 0, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastGroup(), "extend");
  Doc->Undo();
  EXPECT_TRUE(SamePoint(L->Segment().P1, {10, 0}));
  EXPECT_TRUE(SamePoint(L->Segment().P2, {20, 0}));
}

}  // namespace
