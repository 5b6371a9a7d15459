// The point and spline commands on a document: typed and clicked points,
// relative input, refusals, open and closed splines, what Esc and a single
// point leave, and the undo of a run.
#include "InteractiveFixture.h"
#include "VxActionPoint.h"
#include "VxActionSpline.h"
#include "VxPoint.h"
#include "VxPointStyle.h"
#include "VxSpline.h"

namespace {

class PointSplineActionTest : public InteractiveTest {
 protected:
  template <class T>
  std::vector<T*> Items() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* X = dynamic_cast<T*>(E)) R.push_back(X);
    return R;
  }
  std::vector<TPoint2D> PointPositions() const {
    std::vector<TPoint2D> R;
    for (TVxPoint* P : Items<TVxPoint>()) R.push_back(P->Position());
    return R;
  }
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
  bool Idle() const { return Layout->IsIdle(); }
};

TEST_F(PointSplineActionTest, PointsTypedRelativeAndClicked) {
  Type("point");
  Click(1, 1);
  Run({"@2,0", "4,4", "@1,1", "5,5", "abc", "7"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  const std::vector<TPoint2D> Want = {{1, 1}, {3, 1}, {4, 4}, {5, 5}, {5, 5}};
  ASSERT_EQ(PointPositions().size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I)
    EXPECT_TRUE(SamePoint(PointPositions()[I], Want[I])) << I;
  // Ortho and the perpendicular snap do not apply to single points.
  auto* Cmd = dynamic_cast<TVxActionPoint*>(Layout->GetCurrentAction());
  ASSERT_NE(Cmd, nullptr);
  EXPECT_FALSE(Cmd->GetDraftingFlag(TVxActionPermission::Ortho));
  EXPECT_FALSE(Cmd->GetDraftingFlag(TVxActionPermission::Perpendicular));
  EXPECT_TRUE(Cmd->GetDraftingFlag(TVxActionPermission::ObjectSnap));
  Click(0, 0, mbRight);
  EXPECT_TRUE(Idle());
  // One Undo takes back all points of the run.
  Doc->Undo();
  EXPECT_TRUE(PointPositions().empty());
}

TEST_F(PointSplineActionTest, PointsWhoseMarksPassTheRangeOfDoublesAreRefused) {
  // A point's bounds reach its size from it: a point so far out that they
  // would pass the range of doubles is refused and the command asks again.
  Doc->PointStyle()->SetSize(1e307);
  Type("point");
  struct TCase {
    const char* Text;
    bool Fits;
  };
  const TCase Cases[] = {
      {"1.7e308,0", false},
      {"0,-1.797e308", false},
      {"1.6e308,-1.6e308", true},
      {"0,0", true},
  };
  size_t Count = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    Type(C.Text);
    if (C.Fits) ++Count;
    EXPECT_EQ(PointPositions().size(), Count);
    if (!C.Fits) EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  }
  EXPECT_FALSE(Idle());
}

TEST_F(PointSplineActionTest, SplinesOpenAndClosed) {
  Type("spline");
  Click(0, 0);
  Click(10, 5);
  Click(10, 5);  // the previous fitting point: ignored
  Click(20, 0);
  Type("");
  ASSERT_EQ(Items<TVxSpline>().size(), 1u);
  TVxSpline* S = Items<TVxSpline>()[0];
  EXPECT_FALSE(S->Closed());
  ASSERT_EQ(S->FittingPoints().size(), 3u);
  EXPECT_TRUE(SamePoint(S->FittingPoints()[1], {10, 5}));
  EXPECT_TRUE(S->GetFlag(efNormalDraw));

  Run({"spline", "0,20", "@10,5", "@10,-5", "C"});
  ASSERT_EQ(Items<TVxSpline>().size(), 2u);
  S = Items<TVxSpline>()[1];
  EXPECT_TRUE(S->Closed());
  ASSERT_EQ(S->FittingPoints().size(), 3u);
  EXPECT_TRUE(SamePoint(S->FittingPoints()[2], {20, 20}));
  EXPECT_TRUE(Idle());
}

TEST_F(PointSplineActionTest, WhatEndsASplineWithoutOne) {
  Run({"spline", ""});  // Enter before the first point
  EXPECT_TRUE(Idle());
  Run({"spline", "1,1", ""});  // one point only
  EXPECT_TRUE(Idle());
  Run({"spline", "1,1", "2,2", "3,1", "*"});  // Esc
  EXPECT_TRUE(Idle());
  Run({"spline", "1,1", "5"});  // a bare number is no point
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("*");
  EXPECT_TRUE(Items<TVxSpline>().empty());
  // A right click ends with an open spline.
  Type("spline");
  Click(0, 0);
  Click(5, 5);
  Move(9, 0);
  Panel.Repaint();
  Click(9, 9, mbRight);
  ASSERT_EQ(Items<TVxSpline>().size(), 1u);
  EXPECT_EQ(Items<TVxSpline>()[0]->FittingPoints().size(), 2u);
}

}  // namespace
