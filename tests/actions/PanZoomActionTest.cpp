// The pan and zoom commands on a document: the view moves and scales, the
// command beneath carries on, the drawing and the undo history stay as they
// are, the grid is hidden while dragging for the display only, and views
// that would have no scale are refused.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionLine.h"
#include "VxActionPan.h"
#include "VxActionZoom.h"
#include "VxAxes.h"
#include "VxCircle.h"

namespace {

class PanZoomActionTest : public InteractiveTest {
 protected:
  TVxAxes* Axes() const { return Layout->GetActiveAxes(); }
  double Scale() const { return Axes()->Scale(); }
  template <class T>
  T* Top() const {
    return dynamic_cast<T*>(Layout->ActionAt(Layout->ActionCount() - 1));
  }
};

TEST_F(PanZoomActionTest, RealTimePanOverTheLineCommandKeepsItsPoints) {
  // Switched on before the line: a step of its own, which the line's undo
  // leaves alone.
  Layout->SetGridOn(true);
  Type("line");
  Type("0,0");
  Move(5, 5);
  const TPoint Before = Px(0, 0);
  const int32_t Undos = Undo->GetUndoCount();
  ASSERT_TRUE(Doc->ExecCommand("pan"));
  ASSERT_NE(Top<TVxActionPanReal>(), nullptr);
  EXPECT_FALSE(Doc->ExecCommand("pan"));  // the same command: ignored
  EXPECT_EQ(Layout->ActionCount(), 2);
  Pixel(mkMouseMove, 300, 300);
  Pixel(mkMouseDown, 300, 300);
  Pixel(mkMouseMove, 320, 290, mbLeft, ssLeft);
  EXPECT_FALSE(Layout->GridOn());  // hidden while dragging
  Pixel(mkMouseMove, 340, 280, mbLeft, ssLeft);
  Pixel(mkMouseUp, 340, 280);
  EXPECT_TRUE(Layout->GridOn());
  const TPoint After = Px(0, 0);
  EXPECT_EQ(After.X - Before.X, 40);
  EXPECT_EQ(After.Y - Before.Y, -20);
  Pixel(mkMouseDown, 340, 280, mbRight);
  auto* Line = Top<TVxActionLine>();
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->Step(), 1);
  EXPECT_TRUE(SamePoint(Line->Preview()->StartPoint(), {0, 0}));
  // The pan recorded nothing: neither the grid nor the view.
  EXPECT_EQ(Undo->GetUndoCount(), Undos);
  Type("10,0");
  Type("");
  ASSERT_EQ(Segments().size(), 1u);
  EXPECT_TRUE(SamePoint(Segments()[0].P1, {0, 0}));
  Doc->Undo();
  EXPECT_TRUE(Segments().empty());
  EXPECT_TRUE(Layout->GridOn());
}

TEST_F(PanZoomActionTest, ApostropheStartsAViewCommandOverTheRunningOne) {
  Type("line");
  Type("0,0");
  Type("'zoom");
  ASSERT_NE(Top<TVxActionZoom>(), nullptr);
  EXPECT_EQ(Layout->ActionCount(), 2);
  Type("2");
  auto* Line = Top<TVxActionLine>();
  ASSERT_NE(Line, nullptr);
  EXPECT_DOUBLE_EQ(Scale(), 200);
  // Only view commands: "'circle" is text for the line command.
  Type("'circle");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_EQ(Top<TVxActionLine>(), Line);
  Type("*");
  // With nothing running the apostrophe is dropped as well.
  Type("'pan");
  EXPECT_NE(Top<TVxActionPanReal>(), nullptr);
}

// A view command started while another one runs takes its place, so that
// one Esc ends the view and a second one the command beneath, whatever
// waits for objects there; the command line then answers again.
TEST_F(PanZoomActionTest, AViewCommandOverAViewCommandTakesItsPlace) {
  struct TCase {
    const char* Start;  // typed, or "^X" for Ctrl+X over the drawing
    const char* Views[2];
  };
  const TCase Cases[] = {
      {"^X", {"'zoom s", "'pan d"}},
      {"move", {"'zoom s", "'pan d"}},
      {"erase", {"'pan", "'zoom w"}},
      {"line", {"'zoom", "'-pan"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Start) + " " + C.Views[0] + " " + C.Views[1]);
    if (std::string(C.Start) == "^X")
      Key('X', ssCtrl);
    else
      Type(C.Start);
    ASSERT_EQ(Layout->ActionCount(), 1);
    IVxAction* Beneath = Layout->ActionAt(0);
    Type(C.Views[0]);
    Type(C.Views[1]);
    EXPECT_EQ(Layout->ActionCount(), 2);
    EXPECT_EQ(Layout->ActionAt(0), Beneath);
    Type("*");
    EXPECT_EQ(Layout->GetCurrentAction(), Beneath);
    Type("*");
    EXPECT_TRUE(Layout->IsIdle());
    EXPECT_EQ(Undo->Depth(), 0) << "every undo level opened is closed";
    Type("line");
    Type("0,0");
    Type("10,10");
    Type("");
    EXPECT_EQ(Segments().size(), 1u);
    EXPECT_TRUE(Doc->Undo());
    EXPECT_TRUE(Segments().empty());
  }
}

TEST_F(PanZoomActionTest, TwoPointPanMovesByTheirVector) {
  const TPoint Before = Px(0, 0);
  ASSERT_TRUE(Doc->ExecCommand("-pan"));
  EXPECT_EQ(CmdLine.Prompt, "指定第一点");
  Pixel(mkMouseDown, 100, 100);
  Pixel(mkMouseMove, 130, 90);
  Pixel(mkMouseDown, 150, 80);
  const TPoint After = Px(0, 0);
  EXPECT_EQ(After.X - Before.X, 50);
  EXPECT_EQ(After.Y - Before.Y, -20);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Undo->GetUndoCount(), 0);
}

TEST_F(PanZoomActionTest, TypedFactorsAndTheirRefusals) {
  struct TCase {
    const char* Text;
    double Scale;  // after the factor, from 100; 0: refused
    const char* Message;
  } Cases[] = {{"2", 200, nullptr},
               {"2x", 200, nullptr},
               {"0.5xp", 50, nullptr},
               {"0", 0, "Value must be positive and nonzero."},
               {"-2", 0, "Requires a distance, numberX, or option keyword."},
               {"d", 0, "Requires a distance, numberX, or option keyword."},
               // Beyond the view's limits: held at the limit.
               {"1e9", 1000000, nullptr},
               {"0.0001x", 10, nullptr}};
  for (const TCase& C : Cases) {
    Layout->SetZoomScale(100);
    ASSERT_DOUBLE_EQ(Scale(), 100);
    ASSERT_TRUE(Doc->ExecCommand("zoom"));
    Type(C.Text);
    if (C.Message) {
      EXPECT_EQ(CmdLine.Log.back(), C.Message) << C.Text;
      EXPECT_NE(Top<TVxActionZoom>(), nullptr) << C.Text;
      EXPECT_DOUBLE_EQ(Scale(), 100) << C.Text;
      Type("*");
    } else {
      EXPECT_DOUBLE_EQ(Scale(), C.Scale) << C.Text;
      EXPECT_TRUE(Layout->IsIdle()) << C.Text;
    }
    EXPECT_TRUE(std::isfinite(Axes()->XPixelPerValue()) && Axes()->XPixelPerValue() > 0);
  }
  Layout->SetZoomScale(400);
  ASSERT_TRUE(Doc->ExecCommand("zoom"));
  Type("0.5x");
  EXPECT_DOUBLE_EQ(Scale(), 200);
  EXPECT_EQ(Undo->GetUndoCount(), 0);
}

TEST_F(PanZoomActionTest, OptionWords) {
  for (const char* W : {"w", "win", "window"}) {
    ASSERT_TRUE(Doc->ExecCommand("zoom"));
    Type(W);
    EXPECT_NE(dynamic_cast<TVxActionZoomWindow*>(Top<TVxActionZoom>()->SubAction()), nullptr) << W;
    EXPECT_EQ(CmdLine.Prompt, "指定第一个角点");
    Type("*");
  }
  EXPECT_EQ(TVxActionZoom::ParseZoomOption("d"), 0);
  EXPECT_EQ(TVxActionZoom::ParseZoomOption("previous"), 4);
  EXPECT_EQ(TVxActionZoom::ParseZoomOption("EXTENTS"), 3);
  EXPECT_EQ(TVxActionZoom::ParseZoomOption(""), 0);
  // Enter chooses real time.
  ASSERT_TRUE(Doc->ExecCommand("zoom"));
  Type("");
  EXPECT_NE(dynamic_cast<TVxActionZoomReal*>(Top<TVxActionZoom>()->SubAction()), nullptr);
  EXPECT_EQ(CmdLine.Log.back(), "按 Esc 或 Enter 键退出");
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
}

TEST_F(PanZoomActionTest, ExtentsOfAnEmptyDrawingLeavesTheView) {
  const TPoint Before = Px(3, 4);
  const double S = Scale();
  ASSERT_FALSE(Doc->ExecCommand("zoom e") && !Layout->IsIdle());
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Px(3, 4).X, Before.X);
  EXPECT_EQ(Px(3, 4).Y, Before.Y);
  EXPECT_DOUBLE_EQ(S, Scale());
  // With a line the extents fill the view.
  AddLine(0, 0, 10, 5);
  Doc->ExecCommand("zoom e");
  EXPECT_TRUE(Layout->IsIdle());
  const TPoint A = Px(0, 0), B = Px(10, 5);
  EXPECT_TRUE(A.X <= 2 || A.Y >= 797 || B.X >= 997 || B.Y <= 2);
}

TEST_F(PanZoomActionTest, WindowOverTheLineCommandAndEqualCornersRefused) {
  Type("line");
  Type("0,0");
  ASSERT_TRUE(Doc->ExecCommand("zoom"));
  Click(10, 10);  // the first corner
  ASSERT_NE(dynamic_cast<TVxActionZoomWindow*>(Top<TVxActionZoom>()->SubAction()), nullptr);
  Click(10, 10);  // no window: refused, the second corner asked again
  EXPECT_EQ(CmdLine.Log.back(), "窗口的两个角点不能相同.");
  Click(10, 30);  // no width: refused as well
  ASSERT_NE(Top<TVxActionZoom>(), nullptr);
  Click(30, 30);
  auto* Line = Top<TVxActionLine>();
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->Step(), 1);
  // The window fills the view along one side.
  const TPoint A = Px(10, 10), B = Px(30, 30);
  EXPECT_TRUE(std::abs(A.Y - B.Y) >= 795 || std::abs(B.X - A.X) >= 995);
  EXPECT_TRUE(SamePoint(Line->Preview()->StartPoint(), {0, 0}));
}

// The window's corners are typed in every form a point prompt takes; the
// view then shows the window, its centre in the middle of the panel.
TEST_F(PanZoomActionTest, WindowCornersTyped) {
  struct TCase {
    const char* First;
    const char* Second;
    const char* FirstLogged;
    const char* SecondLogged;
    TRect2D Window;
  } Cases[] = {
      {"10,10", "30,30", "(10.0000, 10.0000)", "(30.0000, 30.0000)", {10, 10, 30, 30}},
      {"30,30", "10,10", "(30.0000, 30.0000)", "(10.0000, 10.0000)", {10, 10, 30, 30}},
      {"10,10", "@20,20", "(10.0000, 10.0000)", "(30.0000, 30.0000)", {10, 10, 30, 30}},
      {"10,10",
       "@28.2842712474619<45",
       "(10.0000, 10.0000)",
       "(30.0000, 30.0000)",
       {10, 10, 30, 30}},
      // A distance from the first corner towards the cursor, at (40, 40).
      {"10,10", "28.2842712474619", "(10.0000, 10.0000)", "(30.0000, 30.0000)", {10, 10, 30, 30}},
      {" 10 , 10 ",
       "40<30",
       "(10.0000, 10.0000)",
       "(34.6410, 20.0000)",
       {10, 10, 40 * std::sqrt(3.0) / 2, 20}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.First) + " " + C.Second);
    Layout->SetZoomScale(100);
    Type("zoom");
    Type("w");
    Type(C.First);
    EXPECT_EQ(CmdLine.Log.back(), std::string("指定第一个角点: ") + C.FirstLogged);
    EXPECT_EQ(CmdLine.Prompt, "指定第二个角点");
    Move(40, 40);
    Type(C.Second);
    EXPECT_EQ(CmdLine.Log.back(), std::string("指定第二个角点: ") + C.SecondLogged);
    ASSERT_TRUE(Layout->IsIdle());
    // The window fills the view along one side, centred.
    const TRect2D& W = C.Window;
    const TPoint A = Px(W.X1, W.Y1), B = Px(W.X2, W.Y2);
    EXPECT_TRUE(std::abs(A.Y - B.Y) >= 795 || std::abs(B.X - A.X) >= 995);
    const TPoint M = Px((W.X1 + W.X2) / 2, (W.Y1 + W.Y2) / 2);
    EXPECT_NEAR(M.X, 500, 2);
    EXPECT_NEAR(M.Y, 400, 2);
  }
  EXPECT_EQ(Undo->GetUndoCount(), 0);
}

// Any other line typed at the corner prompts is answered as other point
// prompts answer it, the command word of another command included; the
// window still takes its corners afterwards, and the command line runs the
// next command typed.
TEST_F(PanZoomActionTest, OtherLinesAtTheCornerPromptsAreAnswered) {
  Type("zoom");
  Type("w");
  const size_t Before = CmdLine.Log.size();
  for (const char* Text : {"foo", "line", "1,2,3", "2x"}) {
    Type(Text);
    EXPECT_EQ(CmdLine.Log.back(), "无效的点.") << Text;
    EXPECT_EQ(CmdLine.Prompt, "指定第一个角点") << Text;
  }
  EXPECT_EQ(CmdLine.Log.size(), Before + 4);
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点.");
  Type("0,0");
  EXPECT_EQ(CmdLine.Log.back(), "指定第一个角点: (0.0000, 0.0000)");
  Type("0,40");  // no width
  EXPECT_EQ(CmdLine.Log.back(), "窗口的两个角点不能相同.");
  ASSERT_NE(dynamic_cast<TVxActionZoomWindow*>(Top<TVxActionZoom>()->SubAction()), nullptr);
  Type("zoom");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("20,20");
  EXPECT_TRUE(Layout->IsIdle());
  const TPoint A = Px(0, 0), B = Px(20, 20);
  EXPECT_TRUE(std::abs(A.Y - B.Y) >= 795 || std::abs(B.X - A.X) >= 995);
  Type("line");
  EXPECT_NE(Top<TVxActionLine>(), nullptr);
  EXPECT_EQ(CmdLine.Log.back(), "命令: line");
  // Esc at a corner prompt ends the zoom and leaves the view.
  Type("*");
  const TPoint Still = Px(0, 0);
  Type("zoom");
  Type("w");
  Type("5,5");
  Type("*");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Px(0, 0).X, Still.X);
  EXPECT_EQ(Px(0, 0).Y, Still.Y);
}

// Typed corners reach the zoom started over the line command, not the line;
// the line takes its next point afterwards.
TEST_F(PanZoomActionTest, TypedCornersOverTheLineCommand) {
  Type("line");
  Type("0,0");
  Type("'zoom");
  Type("w");
  Type("10,10");
  Type("30,30");
  auto* Line = Top<TVxActionLine>();
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->Step(), 1);
  EXPECT_TRUE(Segments().empty());
  EXPECT_NEAR(Px(20, 20).X, 500, 2);
  Type("5,0");
  Type("");
  ASSERT_EQ(Segments().size(), 1u);
  EXPECT_TRUE(SamePoint(Segments()[0].P1, {0, 0}));
  EXPECT_TRUE(SamePoint(Segments()[0].P2, {5, 0}));
}

// The scale, real-time and object options answer every line too: the scale
// takes its two points typed, real time tells the way out, the objects are
// picked at typed points and Enter ends their selection.
TEST_F(PanZoomActionTest, TheOtherOptionsAnswerEveryLine) {
  Type("zoom");
  Type("s");
  Type("x");
  EXPECT_EQ(CmdLine.Log.back(), "Requires a distance, numberX, or option keyword.");
  Type("0");
  EXPECT_EQ(CmdLine.Log.back(), "Value must be positive and nonzero.");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "Requires a distance, numberX, or option keyword.");
  Type("1,1");
  EXPECT_EQ(CmdLine.Log.back(), "指定第一点:(1.0000, 1.0000)");
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点.");
  Type("1,1");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("@3,4");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_DOUBLE_EQ(Scale(), 500);

  Type("zoom");
  Type("r");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "按 Esc 或 Enter 键退出");
  EXPECT_FALSE(Layout->IsIdle());
  Type("");
  EXPECT_TRUE(Layout->IsIdle());

  AddLine(100, 100, 120, 110);
  Layout->SetZoomScale(10);
  Type("zoom");
  Type("o");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("110,105");
  EXPECT_EQ(Layout->GetSelectedList().size(), 1u);
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_GE(std::abs(Px(120, 110).X - Px(100, 100).X), 995);
  EXPECT_TRUE(Layout->GetSelectedList().empty());
}

// Real-time pan ends on Enter and answers other lines with the way out; the
// two-point pan takes its points typed.
TEST_F(PanZoomActionTest, PansAnswerEveryLine) {
  Type("pan");
  Type("10,10");
  EXPECT_EQ(CmdLine.Log.back(), "按 Esc 或 Enter 键退出");
  ASSERT_NE(Top<TVxActionPanReal>(), nullptr);
  Type("");
  EXPECT_TRUE(Layout->IsIdle());

  const TPoint Before = Px(0, 0);
  const double PerUnit = Axes()->XPixelPerValue();
  Type("-pan");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点.");
  Type("0,0");
  EXPECT_EQ(CmdLine.Log.back(), "指定第一点: (0.0000, 0.0000)");
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Type("@10,5");
  EXPECT_EQ(CmdLine.Log.back(), "指定第二点: (10.0000, 5.0000)");
  EXPECT_TRUE(Layout->IsIdle());
  const TPoint After = Px(0, 0);
  EXPECT_NEAR(After.X - Before.X, 10 * PerUnit, 1);
  EXPECT_NEAR(After.Y - Before.Y, -5 * PerUnit, 1);
  EXPECT_EQ(Undo->GetUndoCount(), 0);
}

TEST_F(PanZoomActionTest, RealTimeZoomDragsAndHidesTheGridForTheDisplayOnly) {
  Layout->SetGridOn(true);
  const int32_t Undos = Undo->GetUndoCount();
  const double S = Scale();
  ASSERT_TRUE(Doc->ExecCommand("zoom"));
  Type("r");
  const double Height = Axes()->Height();
  const int32_t H = static_cast<int32_t>(Height);
  // Up by half the view height doubles the scale.
  const double Want = (2.0 * (H / 2) / Height + 1) * S;
  Pixel(mkMouseDown, 500, 600);
  Pixel(mkMouseMove, 500, 600 - H / 4, mbLeft, ssLeft);
  EXPECT_FALSE(Layout->GridOn());
  Pixel(mkMouseMove, 500, 600 - H / 2, mbLeft, ssLeft);
  Pixel(mkMouseUp, 500, 600 - H / 2);
  EXPECT_NEAR(Scale(), Want, 2.02 / Height * S);  // within a pixel
  EXPECT_NEAR(Scale(), 2 * S, 0.01 * S);
  EXPECT_TRUE(Layout->GridOn());
  // Far beyond the limits: the scale stays for that move.
  Pixel(mkMouseDown, 500, 400);
  Pixel(mkMouseMove, 500, 400 + H, mbLeft, ssLeft);
  Pixel(mkMouseUp, 500, 400 + H);
  EXPECT_NEAR(Scale(), Want, 2.02 / Height * S);  // within a pixel
  Pixel(mkMouseDown, 1, 1, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Undo->GetUndoCount(), Undos);
}

TEST_F(PanZoomActionTest, ObjectsSelectedOrPicked) {
  TVxLine* L = AddLine(100, 100, 120, 110);
  Undo->Clear();
  Layout->SelectEntity(L);
  Doc->ExecCommand("zoom o");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  EXPECT_GE(std::abs(Px(120, 110).X - Px(100, 100).X), 995);
  // Nothing selected: objects are asked for, the right press zooms.
  Layout->SetZoomScale(10);
  ASSERT_TRUE(Doc->ExecCommand("zoom"));
  Type("o");
  EXPECT_EQ(CmdLine.Log.back(), "选择对象");
  Click(110, 105);
  Click(110, 105, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_GE(std::abs(Px(120, 110).X - Px(100, 100).X), 995);
  EXPECT_EQ(Undo->GetUndoCount(), 0);
  EXPECT_EQ(Entities()->Items().size(), 1u);
}

}  // namespace
