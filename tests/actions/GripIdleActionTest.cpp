// The idle command's shortcuts and grip editing, driven through the panel:
// a click selects, a press on a grip of a selected entity starts grip
// editing, Delete erases, Ctrl+Z and Ctrl+Y undo and redo.
#include "InteractiveFixture.h"

#include <functional>

#include "VxActionGrip.h"
#include "VxActionIdle.h"

namespace {

class GripIdleActionTest : public InteractiveTest {
 protected:
  TVxActionGrip* Grip() const { return dynamic_cast<TVxActionGrip*>(Layout->GetCurrentAction()); }
  // Selects the line at P and presses on its grip at G.
  void StartGrip(double PX, double PY, double GX, double GY) {
    Click(PX, PY);
    Click(GX, GY);
    ASSERT_NE(Grip(), nullptr);
  }
};

TEST_F(GripIdleActionTest, IdleIsTheLayoutsIdleCommand) {
  EXPECT_NE(dynamic_cast<TVxActionIdle*>(Layout->GetIdleAction()), nullptr);
  EXPECT_TRUE(Layout->GetIdleAction()->CanPopupMenu());
}

TEST_F(GripIdleActionTest, DraggedEndGripMovesOnceAndUndoesInOneStep) {
  TVxLine* A = AddLine(0, 0, 10, 0);
  TVxLine* B = AddLine(10, 0, 10, 10);
  Click(5, 0);
  Click(10, 5, mbLeft, ssCtrl);
  const int32_t Groups = Undo->GetUndoCount();
  // The shared end is hot on both lines.
  Click(10, 0);
  ASSERT_NE(Grip(), nullptr);
  EXPECT_EQ(Grip()->RealEntities().size(), 2u);
  EXPECT_EQ(Panel.Cursor, csDraw);
  // The clones follow the cursor; the lines stay until the click.
  Move(20, 5);
  EXPECT_TRUE(SamePoint(A->EndPoint(), {10, 0}));
  ASSERT_EQ(Grip()->Clones().size(), 2u);
  EXPECT_TRUE(
      SamePoint(dynamic_cast<TVxLine*>(Grip()->Clones()[0]->Entity())->EndPoint(), {20, 5}));
  Click(20, 5);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(SamePoint(A->EndPoint(), {20, 5}));
  EXPECT_TRUE(SamePoint(B->StartPoint(), {20, 5}));
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(Undo->UndoGroup(Groups)->Name(), "**STRETCH**");
  Key('Z', ssCtrl, 26);
  EXPECT_TRUE(SamePoint(A->EndPoint(), {10, 0}));
  EXPECT_TRUE(SamePoint(B->StartPoint(), {10, 0}));
  Key('Y', ssCtrl, 25);
  EXPECT_TRUE(SamePoint(A->EndPoint(), {20, 5}));
}

TEST_F(GripIdleActionTest, CopiesTakenBackAndUndoneWithoutTouchingTheOriginal) {
  TVxLine* A = AddLine(0, 0, 10, 0);
  StartGrip(5, 0, 10, 0);
  Type("c");
  EXPECT_TRUE(Grip()->CopyMode());
  EXPECT_TRUE(CmdLine.Logged("** 拉伸 (多重) **"));
  Click(10, 10);
  Click(10, 20);
  Click(10, 30);
  EXPECT_EQ(Grip()->Copies().size(), 3u);
  EXPECT_EQ(Segments().size(), 4u);
  Type("u");
  ASSERT_EQ(Segments().size(), 3u);
  EXPECT_TRUE(SamePoint(Segments()[2].P2, {10, 20}));
  Type("x");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(SamePoint(A->EndPoint(), {10, 0}));
  Doc->Undo();
  ASSERT_EQ(Segments().size(), 1u);
  Doc->Redo();
  EXPECT_EQ(Segments().size(), 3u);
}

TEST_F(GripIdleActionTest, BasePointTypedPointsAndKeywords) {
  TVxLine* A = AddLine(0, 0, 10, 0);
  StartGrip(5, 0, 10, 0);
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要选项关键字.");
  ASSERT_NE(Grip(), nullptr);
  // Base (0, -5), then (30, 0): the grip goes to (30, 0) + (10, 0) - (0, -5).
  Type("b");
  EXPECT_EQ(CmdLine.Prompt, "指定基点");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Click(0, -5, mbRight);
  EXPECT_EQ(Grip()->Step(), 0);
  Click(30, 0);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(SamePoint(A->EndPoint(), {40, 5}));

  // A typed relative point is taken from the hot grip and ends the command.
  StartGrip(5, 0, 40, 5);
  Type("@10,0");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(SamePoint(A->EndPoint(), {50, 5}));
}

TEST_F(GripIdleActionTest, EscDropsTheClonesAndLeavesTheLineAsItWas) {
  TVxLine* A = AddLine(0, 0, 10, 0);
  StartGrip(5, 0, 10, 0);
  const int32_t Groups = Undo->GetUndoCount();
  Move(20, 20);
  Type("*");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(SamePoint(A->EndPoint(), {10, 0}));
  EXPECT_EQ(Undo->GetUndoCount(), Groups);
  EXPECT_EQ(Segments().size(), 1u);
}

TEST_F(GripIdleActionTest, EmptyGripsEndAtOnceAndLeaveNoUndoStep) {
  const int32_t Groups = Undo->GetUndoCount();
  ASSERT_TRUE(Layout->StartAction(TVxActionGrip::ActionClass(), ""));
  ASSERT_NE(Grip(), nullptr);
  Grip()->SetGrips({});
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Undo->Depth(), 0);
  EXPECT_EQ(Undo->GetUndoCount(), Groups);
}

TEST_F(GripIdleActionTest, PressOnAGripOfAnUnselectedLinePicksIt) {
  AddLine(0, 0, 10, 0);
  Click(10, 0);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Layout->Selection()->GetCount(), 1);
}

// Ctrl+Z and Ctrl+Y over the drawing repaint it as the typed words do: a
// window repaints only what was invalidated, so the panel paints only then.
TEST_F(GripIdleActionTest, UndoAndRedoRepaintTheDrawing) {
  struct TRoad {
    const char* Name;
    std::function<void()> Undo, Redo;
  };
  const TRoad Roads[] = {
      {"keys", [this] { Key('Z', ssCtrl, 26); }, [this] { Key('Y', ssCtrl, 25); }},
      {"words", [this] { Type("undo"); }, [this] { Type("redo"); }},
  };
  double Y0 = 0;
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    // Each road has lines of its own; those of the one before are erased.
    Y0 += 20;
    AddLine(0, Y0, 10, Y0);
    AddLine(0, Y0 + 5, 10, Y0 + 5);
    const TPoint A = Px(5, Y0), B = Px(5, Y0 + 5);
    const auto Shown = [&] {
      return Panel.Lit(A.X, A.Y - 1, A.X, A.Y + 1) && Panel.Lit(B.X, B.Y - 1, B.X, B.Y + 1);
    };
    const auto Gone = [&] {
      return !Panel.Lit(A.X, A.Y - 1, A.X, A.Y + 1) && !Panel.Lit(B.X, B.Y - 1, B.X, B.Y + 1);
    };
    Panel.Invalidated = true;
    Panel.PaintIfInvalidated();
    ASSERT_TRUE(Shown());

    Click(-1, Y0 - 1);
    Click(11, Y0 + 6);
    ASSERT_EQ(Layout->Selection()->GetCount(), 2);
    Key(VK_DELETE, 0);
    Panel.PaintIfInvalidated();
    ASSERT_TRUE(Gone());

    Road.Undo();
    ASSERT_EQ(Segments().size(), 2u);
    Panel.PaintIfInvalidated();
    EXPECT_TRUE(Shown());

    Road.Redo();
    ASSERT_TRUE(Segments().empty());
    Panel.PaintIfInvalidated();
    EXPECT_TRUE(Gone());
  }
}

TEST_F(GripIdleActionTest, DeleteAndTheCtrlShortcuts) {
  for (int I = 0; I < 3; ++I) AddLine(0, I * 5.0, 10, I * 5.0);
  const int32_t Groups = Undo->GetUndoCount();
  // Nothing selected: nothing erased and no undo step.
  Key(VK_DELETE, 0);
  EXPECT_EQ(Undo->GetUndoCount(), Groups);
  EXPECT_EQ(Undo->Depth(), 0);

  Click(-1, -1);
  Click(11, 11);
  ASSERT_EQ(Layout->Selection()->GetCount(), 3);
  Key(VK_DELETE, 0);
  EXPECT_TRUE(Segments().empty());
  EXPECT_EQ(Undo->GetUndoCount(), Groups + 1);
  Key('Z', ssCtrl, 26);
  EXPECT_EQ(Segments().size(), 3u);
  Key('Y', ssCtrl, 25);
  EXPECT_TRUE(Segments().empty());
  Key('Z', ssCtrl, 26);

  // Ctrl+C runs the copy command through the dispatcher; Ctrl+Shift+C is
  // no shortcut.
  CmdLine.Log.clear();
  Key('C', ssCtrl | ssShift, 3);
  EXPECT_TRUE(CmdLine.Log.empty());
  Key('C', ssCtrl, 3);
  EXPECT_TRUE(CmdLine.Logged("命令: _copyclip"));
  Layout->CancelAllActions();
  // A typed full stop is no Delete.
  Click(-1, -1);
  Click(11, 11);
  Key(0, 0, '.');
  EXPECT_EQ(Segments().size(), 3u);
}

}  // namespace
