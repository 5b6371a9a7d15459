// Object selection: picks, windows and crossings, the filter and the
// receiver of picked entities, Esc, and the rubber window over the drawing.
#include "InteractiveFixture.h"
#include "VxActionSelection.h"
#include "VxBaseActions.h"

namespace {

class TTestErase : public TVxModifyAction {
 public:
  using TVxModifyAction::TVxModifyAction;
  static std::string GetCommandName() { return "erase"; }
};

class SelectionActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    L1 = AddLine(0, 0, 10, 0);
    L2 = AddLine(0, 5, 10, 5);
    L3 = AddLine(0, 10, 10, 10);
    Sel = std::make_unique<TVxActionSelection>(Doc.get(), Layout, "");
    CmdLine.Log.clear();
  }
  void TearDown() override {
    Sel.reset();
    InteractiveTest::TearDown();
  }
  TVxEntityArray Selected() const { return Layout->Selection()->Items(); }
  std::string LastLog() const { return CmdLine.Log.empty() ? "" : CmdLine.Log.back(); }

  TVxLine *L1 = nullptr, *L2 = nullptr, *L3 = nullptr;
  std::unique_ptr<TVxActionSelection> Sel;
};

TEST_F(SelectionActionTest, PicksReplaceOrAddAndAlwaysReportTheCount) {
  EXPECT_TRUE(Sel->PickAtPoint({5, 0}, false));
  EXPECT_EQ(LastLog(), "选择对象: 选中 1 个, 共 1 个");
  // Picking it again changes nothing but reports again.
  EXPECT_TRUE(Sel->PickAtPoint({5, 0}, false));
  EXPECT_EQ(CmdLine.Log.size(), 2u);
  EXPECT_EQ(Selected(), TVxEntityArray{L1});
  EXPECT_TRUE(Sel->PickAtPoint({5, 5}, false));
  EXPECT_EQ(Selected(), TVxEntityArray{L2});
  EXPECT_TRUE(Sel->PickAtPoint({5, 10}, true));
  EXPECT_EQ(Selected(), (TVxEntityArray{L2, L3}));
  EXPECT_EQ(LastLog(), "选择对象: 选中 1 个, 共 2 个");
  EXPECT_FALSE(Sel->PickAtPoint({5, 30}, false));
  EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(SelectionActionTest, WindowsCrossingsFilterAndReceiver) {
  // A window takes what lies inside, a crossing also what it crosses.
  EXPECT_FALSE(Sel->SelectInWindow(TRect2D{2, -1, 8, 6}, false, false));
  EXPECT_TRUE(CmdLine.Log.empty());
  EXPECT_TRUE(Sel->SelectInWindow(TRect2D{2, -1, 8, 6}, true, false));
  EXPECT_EQ(Selected(), (TVxEntityArray{L1, L2}));
  EXPECT_TRUE(Sel->SelectInWindow(TRect2D{-1, 4, 11, 11}, false, false));
  EXPECT_EQ(Selected(), (TVxEntityArray{L2, L3}));
  EXPECT_EQ(LastLog(), "选择对象: 选中 2 个, 共 2 个");
  // A window that finds nothing keeps the selection and says nothing.
  const size_t Lines = CmdLine.Log.size();
  EXPECT_FALSE(Sel->SelectInWindow(TRect2D{20, 20, 30, 30}, true, false));
  EXPECT_EQ(CmdLine.Log.size(), Lines);
  EXPECT_EQ(Selected().size(), 2u);

  // Every candidate refused: with Ctrl the selection stays, without it goes.
  int Asked = 0;
  Sel->OnFilterEntity = [&](TVxActionSelection*, TVxEntity*, bool& Accept) {
    EXPECT_FALSE(Accept);
    ++Asked;
  };
  EXPECT_TRUE(Sel->SelectInWindow(TRect2D{-1, -1, 11, 11}, false, true));
  EXPECT_EQ(Asked, 3);
  EXPECT_EQ(LastLog(), "选择对象: 选中 0 个, 共 2 个");
  EXPECT_FALSE(Sel->PickAtPoint({5, 0}, false));
  EXPECT_TRUE(Sel->SelectInWindow(TRect2D{-1, -1, 11, 11}, false, false));
  EXPECT_EQ(LastLog(), "选择对象: 选中 0 个, 共 0 个");

  // A receiver takes the picks instead of the layout's selection; a single
  // pick then reports nothing, a window still does.
  Sel->OnFilterEntity = nullptr;
  std::vector<TVxEntityArray> Received;
  Sel->OnEntitiesPicked = [&](TVxActionSelection*, const TVxEntityArray& E) {
    Received.push_back(E);
  };
  const size_t Before = CmdLine.Log.size();
  EXPECT_TRUE(Sel->PickAtPoint({5, 5}, false));
  EXPECT_EQ(CmdLine.Log.size(), Before);
  EXPECT_TRUE(Sel->SelectInWindow(TRect2D{-1, -1, 11, 11}, false, false));
  EXPECT_EQ(LastLog(), "选择对象: 选中 3 个, 共 0 个");
  ASSERT_EQ(Received.size(), 2u);
  EXPECT_EQ(Received[0], TVxEntityArray{L2});
  EXPECT_EQ(Received[1].size(), 3u);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectionActionTest, ClickClickWindowAndEsc) {
  // Idle: a click in empty space opens the window, the second closes it.
  // From right to left it is a crossing window.
  Click(9, 12);
  EXPECT_EQ(Panel.Cursor, csNone);
  Click(5, 2);
  EXPECT_EQ(Panel.Cursor, csIdle);
  EXPECT_EQ(Selected(), (TVxEntityArray{L2, L3}));
  EXPECT_EQ(CmdLine.Log.back(), "选择对象: 选中 2 个, 共 2 个");
  // Ctrl adds a picked entity.
  Click(5, 0, mbLeft, ssCtrl);
  EXPECT_EQ(Selected().size(), 3u);
  // Esc typed over the drawing empties the selection and runs no command.
  Key(VK_ESCAPE, 0, 27);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(Layout->IsIdle());
}

// Esc with a window open, over the drawing or typed on the command line
// ("*"), drops the window: the next click opens a new one instead of
// selecting through the old one.
TEST_F(SelectionActionTest, EscDropsAHalfOpenWindow) {
  for (bool Typed : {false, true}) {
    Click(9, 12);
    ASSERT_EQ(Panel.Cursor, csNone) << Typed;
    if (Typed)
      Type("*");
    else
      Key(VK_ESCAPE, 0, 27);
    EXPECT_EQ(Panel.Cursor, csIdle) << Typed;
    Move(5, 2);
    Click(5, 2);
    EXPECT_TRUE(Selected().empty()) << Typed;
    EXPECT_EQ(Panel.Cursor, csNone) << "a new window opens; " << Typed;
    Key(VK_ESCAPE, 0, 27);
    EXPECT_EQ(Panel.Cursor, csIdle) << Typed;
  }
  // Esc with no window open leaves the cursor of the command alone.
  Click(5, 0);
  EXPECT_EQ(Selected(), TVxEntityArray{L1});
  Key(VK_ESCAPE, 0, 27);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(Layout->IsIdle());
}

TEST_F(SelectionActionTest, ModifyCommandsBeginBySelecting) {
  static const TVxActionClass EraseCls = VxMakeActionClass<TTestErase>();
  ASSERT_TRUE(Layout->StartAction(&EraseCls, ""));
  auto* Erase = dynamic_cast<TTestErase*>(Layout->GetCurrentAction());
  ASSERT_NE(Erase, nullptr);
  EXPECT_EQ(Panel.Cursor, csPick);
  Click(3, 0);
  EXPECT_EQ(Selected(), TVxEntityArray{L1});
  Click(11, 11);
  Click(-1, 4);
  EXPECT_EQ(Selected(), (TVxEntityArray{L2, L3}));
  EXPECT_EQ(Panel.Cursor, csPick);
  // Esc over the drawing clears the selection; the command goes on.
  Key(VK_ESCAPE, 0, 27);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Layout->GetCurrentAction(), Erase);
  // Once the selection step is over, clicks no longer select.
  Erase->Selection()->SetActive(false);
  Click(3, 0);
  EXPECT_TRUE(Selected().empty());
  Layout->CancelActions();
}

// A point typed at a select-objects prompt acts as a click there: it picks,
// or opens a window that the next point (typed relative to the first
// corner, or clicked) closes.  Other text is refused; Enter is left to the
// command that owns the selection.
TEST_F(SelectionActionTest, TypedPointsPickOrGiveWindowCorners) {
  EXPECT_FALSE(Sel->CommandInput(""));
  EXPECT_TRUE(CmdLine.Log.empty());
  EXPECT_FALSE(Sel->CommandInput("qqq"));
  EXPECT_EQ(LastLog(), "无效的点.");
  EXPECT_TRUE(Sel->CommandInput("5,5"));
  EXPECT_EQ(Selected(), TVxEntityArray{L2});
  EXPECT_TRUE(Sel->CommandInput("-1,-1"));  // nothing there: a window opens
  EXPECT_EQ(Sel->Step(), 1);
  EXPECT_FALSE(Sel->CommandInput("x"));
  EXPECT_EQ(LastLog(), "无效的点.");
  EXPECT_EQ(Sel->Step(), 1);
  EXPECT_TRUE(Sel->CommandInput("@12,7"));
  EXPECT_EQ(Sel->Step(), 0);
  EXPECT_EQ(Selected(), (TVxEntityArray{L1, L2}));
  EXPECT_EQ(LastLog(), "选择对象: 选中 2 个, 共 2 个");
  // From right to left: a crossing.
  EXPECT_TRUE(Sel->CommandInput("8,11"));
  EXPECT_TRUE(Sel->CommandInput("2,9"));
  EXPECT_EQ(Selected(), TVxEntityArray{L3});

  // The erase command: a typed point picks, Enter erases what was picked.
  Layout->ClearSelection();
  Type("erase");
  Type("qqq");
  EXPECT_EQ(LastLog(), "无效的点.");
  Type("5,10");
  EXPECT_EQ(Selected(), TVxEntityArray{L3});
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Entities()->Items().size(), 2u);
}

TEST_F(SelectionActionTest, RubberWindowLeavesNoGhost) {
  const TPoint A = Px(20, 20), B = Px(30, 30), C = Px(40, 25), Inside = Px(30, 22);
  Click(20, 20);
  Move(30, 30);
  Panel.Repaint();
  EXPECT_TRUE(Panel.Lit(B.X, (A.Y + B.Y) / 2, B.X, (A.Y + B.Y) / 2));
  // Moving on: the window follows, nothing stays where it was.
  Move(40, 25);
  Panel.Repaint();
  EXPECT_FALSE(Panel.Lit(Inside.X, Inside.Y, Inside.X, Inside.Y));
  EXPECT_FALSE(Panel.Lit(B.X - 1, B.Y - 1, B.X + 1, B.Y + 1));
  EXPECT_TRUE(Panel.Lit(C.X, (A.Y + C.Y) / 2, C.X, (A.Y + C.Y) / 2));
  // Left to right: a solid edge.
  int Gaps = 0;
  for (int32_t X = A.X + 1; X < C.X; ++X) Gaps += Panel.Lit(X, A.Y, X, A.Y) ? 0 : 1;
  EXPECT_EQ(Gaps, 0);
  // The closing click leaves no window behind.
  Click(40, 25);
  Panel.Repaint();
  EXPECT_FALSE(Panel.Lit(A.X - 2, C.Y - 2, C.X + 2, A.Y + 2));

  // Right to left: a crossing window, drawn dotted.
  Click(40, 25);
  Move(20, 20);
  Panel.Repaint();
  Gaps = 0;
  for (int32_t X = A.X + 1; X < C.X; ++X) Gaps += Panel.Lit(X, A.Y, X, A.Y) ? 0 : 1;
  EXPECT_GT(Gaps, 0);
  EXPECT_TRUE(Panel.Lit(A.X - 1, A.Y - 1, C.X + 1, A.Y + 1));
}

}  // namespace
