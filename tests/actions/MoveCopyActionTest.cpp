// Move and copy: the selection step, the base and second points, typed
// displacements and distances, the preview, the outline of large
// selections, and one undo step per run.
#include "ModifyFixture.h"
#include "VxActionCopy.h"

namespace {

class MoveCopyActionTest : public ModifyTest {
 protected:
  TVxActionCoupleMod* Cmd() const {
    return dynamic_cast<TVxActionCoupleMod*>(Layout->GetCurrentAction());
  }
};

TEST_F(MoveCopyActionTest, MoveTakesTheSelectionAndRelativeInputFromTheBasePoint) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  TVxInsert* I = AddInsert({20, 5});
  Layout->SelectEntity(L);
  Layout->SelectEntity(I);
  const int32_t Groups = Undo->GetUndoCount();
  Type("move");
  EXPECT_TRUE(CmdLine.Logged("选择对象:2 found"));
  EXPECT_EQ(CmdLine.Prompt, "指定基点");
  Type("");
  EXPECT_EQ(LastLog(), "需要点.");
  Type("@5,0");  // absolute at the base point
  EXPECT_TRUE(SamePoint(Cmd()->BasePoint(), {5, 0}));
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Move(40, 40);
  Type("@5,-2");
  EXPECT_FALSE(Running());
  EXPECT_TRUE(SamePoint(L->Segment().P1, {5, -2}));
  EXPECT_TRUE(SamePoint(L->Segment().P2, {15, -2}));
  EXPECT_TRUE(SamePoint(I->Position(), {25, 3}));
  EXPECT_EQ(LastLog(), "指定第二点: (10.0000, -2.0000)");
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(LastGroup(), "move");
  Doc->Undo();
  EXPECT_TRUE(SamePoint(L->Segment().P1, {0, 0}));
  EXPECT_TRUE(SamePoint(I->Position(), {20, 5}));
}

TEST_F(MoveCopyActionTest, TypedDistanceNeedsACursorAwayFromTheBasePoint) {
  TVxArc* A = AddArc({0, 0}, 5, 0, 90);
  Type("move");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Type("qqq");
  EXPECT_EQ(LastLog(), "无效的点.");
  EXPECT_EQ(Cmd()->Step(), 0);
  Type("5,0");  // picks as a click there
  EXPECT_TRUE(A->IsSelected());
  Click(0, 0, mbRight);
  Click(0, 0);
  // The cursor rests on the base point: no direction, nothing moves.
  Type("4");
  EXPECT_EQ(LastLog(), "无效的点.");
  EXPECT_TRUE(Running());
  Move(0, -10);
  Type("4");
  EXPECT_FALSE(Running());
  EXPECT_TRUE(SamePoint(A->Center(), {0, -4}));
}

TEST_F(MoveCopyActionTest, ObjectsPickedInsideTheCommandWithCtrlAddUp) {
  AddLine(0, 0, 10, 0);
  AddLine(0, 5, 10, 5);
  Type("copy");
  Type("");  // nothing selected yet: Enter does nothing
  EXPECT_EQ(Cmd()->Step(), 0);
  Click(5, 0);
  Click(5, 5, mbLeft, ssCtrl);
  Type("");
  EXPECT_TRUE(CmdLine.Logged("选择对象:2 found"));
  EXPECT_EQ(Cmd()->Sources().size(), 2u);
  EXPECT_EQ(CmdLine.Prompt, "指定基点");
}

TEST_F(MoveCopyActionTest, CopyMakesASetPerNewPointAndUndoesInOneStep) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  TVxCircle* C = AddCircle({20, 0}, 3);
  Layout->SelectEntity(L);
  Layout->SelectEntity(C);
  const int32_t Groups = Undo->GetUndoCount();
  Type("copy");
  Type("0,0");
  // The preview follows the cursor in the contrast colour.
  Move(0, 30);
  ASSERT_EQ(Cmd()->CloneCount(), 2u);
  EXPECT_TRUE(Cmd()->Clone(1)->GetVisible());
  EXPECT_FALSE(Cmd()->Clone(1)->GetFlag(efNormalDraw));
  SavePng("VX_COPY_PREVIEW_PNG");
  Panel.Repaint();
  EXPECT_TRUE(Panel.Lit(Px(5, 30).X - 1, Px(5, 30).Y - 1, Px(5, 30).X + 1, Px(5, 30).Y + 1));
  Type("@0,5");
  Click(0, 10);
  Click(0, 10);  // the same point again: logged, no new copies
  Type("");
  EXPECT_EQ(LastLog(), "需要点.");
  EXPECT_TRUE(Running());
  Click(3, 3, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Count(), 6u);
  EXPECT_EQ(std::count(CmdLine.Log.begin(), CmdLine.Log.end(), "指定第二点: (0.0000, 10.0000)"), 2);
  std::vector<double> Ys;
  for (TVxLine* Line : All<TVxLine>()) Ys.push_back(Line->Segment().P1.Y);
  EXPECT_EQ(Ys, (std::vector<double>{0, 5, 10}));
  for (TVxCircle* Circle : All<TVxCircle>()) EXPECT_TRUE(Circle->GetFlag(efNormalDraw));
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(LastGroup(), "copy");
  Doc->Undo();
  EXPECT_EQ(Count(), 2u);
}

TEST_F(MoveCopyActionTest, AboveFiveHundredTwelveObjectsThePreviewIsTheBoundsOutline) {
  for (size_t N : {512u, 513u}) {
    while (Count() < N) AddLine(0, Count() * 0.01, 10, Count() * 0.01);
    for (TVxEntity* E : Entities()->Items()) Layout->SelectEntity(E);
    Type("copy");
    Type("0,0");
    Move(0, 20);
    EXPECT_EQ(Cmd()->UseOutline(), N > 512);
    if (N > 512) {
      EXPECT_TRUE(Cmd()->OutlinePolyline()->GetVisible());
      EXPECT_TRUE(SamePoint(Cmd()->OutlinePolyline()->Vertexes()[0].Point, {0, 20}));
      // The outline stands for them: no clone is made or shown.
      EXPECT_EQ(Cmd()->CloneCount(), 0u);
    } else {
      EXPECT_TRUE(Cmd()->Clone(0)->GetVisible());
    }
    EXPECT_TRUE(Cmd()->PreviewLine()->GetVisible());
    Layout->CancelAllActions();
  }
}

// A right click belongs to these commands: no context menu may take it.
TEST_F(MoveCopyActionTest, NoContextMenuTakesTheRightClick) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  EXPECT_TRUE(MenuAllowed());
  for (const char* Word : {"move", "copy", "rotate", "scale", "mirror", "offset", "trim", "extend",
                           "break", "explode", "stretch", "lengthen"}) {
    // With a line selected each waits for a point, a pick or more objects,
    // and one right click ends it there.
    Layout->SelectEntity(L);
    Type(Word);
    ASSERT_TRUE(Running()) << Word;
    EXPECT_FALSE(MenuAllowed()) << Word;
    Click(30, 30, mbRight);
    EXPECT_FALSE(Running()) << Word;
  }
}

}  // namespace
