// The radius, diameter, jogged and centre-mark commands on a document: the
// curve picked (circle, arc, the right piece of a polyline), the chord point
// and leader that follow the cursor within the curve's sweep, the measured
// text, the jogged dimension's steps, and the lines of a centre mark for
// each mark kind of the style.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionDimRadial.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxDimDiametric.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxPolyline.h"
#include "VxText.h"

namespace {

class DimRadialActionTest : public InteractiveTest {
 protected:
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* D = dynamic_cast<T*>(E)) R.push_back(D);
    return R;
  }
  TVxCircle* AddCircle(TPoint2D C, double R) {
    auto E = CreateEntity<TVxCircle>(Doc.get(), false);
    E->SetXData(TCircle2D{C, R});
    return Add(std::move(E));
  }
  TVxArc* AddArc(TPoint2D C, double R, double A1, double A2) {
    auto E = CreateEntity<TVxArc>(Doc.get(), false);
    TArc2D A;
    A.Center = C;
    A.Radius = R;
    A.StartAngle = A1;
    A.EndAngle = A2;
    E->SetXData(A);
    return Add(std::move(E));
  }
  // Two half circles side by side, meeting at (10,0).
  TVxPolyline* AddTwoBulges() {
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetVertexes({{{0, 0}, 1}, {{10, 0}, 1}, {{20, 0}, 0}});
    return Add(std::move(E));
  }
  template <class T>
  T* Command() const {
    return dynamic_cast<T*>(Layout->GetCurrentAction());
  }
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
  std::vector<TSegment2D> Lines() const { return Segments(); }
};

TEST_F(DimRadialActionTest, ChordPointAndLeaderFollowTheCursor) {
  AddCircle({0, 0}, 10);
  Type("dimradius");
  EXPECT_EQ(Panel.Cursor, csPick);
  Click(0, 10);
  auto* Cmd = Command<TVxActionDimRadial>();
  ASSERT_TRUE(Cmd);
  EXPECT_EQ(Panel.Cursor, csDraw);
  EXPECT_EQ(CmdLine.Prompt, "选择标注线的原点或 [文本(T)/角度(A)]");
  EXPECT_EQ(Layout->GetSelectedList().size(), 1u);
  Move(13, 0);
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->ChordPoint(), {10, 0}));
  EXPECT_NEAR(Cmd->Dimension()->LeaderLen(), 3, 1e-9);
  Move(7, 0);
  EXPECT_NEAR(Cmd->Dimension()->LeaderLen(), -3, 1e-9);
  // The cursor on the centre shows no direction: nothing moves.
  Move(0, 0);
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->ChordPoint(), {10, 0}));
  Type("5");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Type("0,-15");
  const auto D = All<TVxDimRadial>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_FALSE(D[0]->IsDiametric());
  EXPECT_TRUE(SamePoint(D[0]->ChordPoint(), {0, -10}));
  EXPECT_NEAR(D[0]->LeaderLen(), 5, 1e-9);
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = R10");
  EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], "选择标注线的原点或 [文本(T)/角度(A)]");
  EXPECT_EQ(Undo->GetUndoCount(), 1);
}

TEST_F(DimRadialActionTest, ArcKeepsTheDimensionInsideItsSweep) {
  AddArc({0, 0}, 10, 0, 90);
  Type("dimdiameter");
  Click(10 * std::cos(M_PI / 6), 10 * std::sin(M_PI / 6));
  auto* Cmd = Command<TVxActionDimRadial>();
  ASSERT_TRUE(Cmd);
  Move(0, 14);
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->ChordPoint(), {0, 10}));
  Move(-14, 0);  // at 180 degrees, outside the sweep
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->ChordPoint(), {0, 10}));
  Click(-14, 0);
  const auto D = All<TVxDimDiametric>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_TRUE(SamePoint(D[0]->ChordPoint(), {0, 10}));
  EXPECT_NEAR(D[0]->Measurement(), 20, 1e-9);
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = Ø20");
}

TEST_F(DimRadialActionTest, TextOptionsBeforePlacement) {
  AddCircle({0, 0}, 10);
  Type("dimradius");
  Click(10, 0);
  auto* Cmd = Command<TVxActionDimRadial>();
  Type("a");
  EXPECT_EQ(CmdLine.Prompt, "指定标注文本的角度");
  Type("t");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("");  // back to the placement
  EXPECT_EQ(Cmd->Step(), 1);
  Run({"a", "2,2"});
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Type("@-3,0");
  EXPECT_NEAR(Cmd->Dimension()->TextAngle(), 180, 1e-9);
  EXPECT_TRUE(CmdLine.Logged("指定第二点: (-1.0000, 2.0000)"));
  Type("t");
  EXPECT_EQ(CmdLine.Prompt, "输入标注文本<R10>");
  Type("R=<>");
  EXPECT_EQ(Cmd->Dimension()->TextOverride(), "R=<>");
  EXPECT_EQ(CmdLine.Prompt, "选择标注线的原点或 [文本(T)/角度(A)]");
  Click(12, 0);
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = R=R10");
}

TEST_F(DimRadialActionTest, PolylinePiecesAndThingsThatAreNoCurve) {
  AddTwoBulges();
  // The radius takes the later of two pieces under the point.
  Type("dimradius");
  Click(10, 0);
  auto* Cmd = Command<TVxActionDimRadial>();
  ASSERT_TRUE(Cmd);
  EXPECT_TRUE(SamePoint(Cmd->Arc().Center, {15, 0}));
  Type("*");  // Esc
  // The centre mark the earlier one.
  Type("dimcenter");
  Click(10, 0);
  const auto S = Lines();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(SamePoint(S[0].P1, {7.5, 0}));
  EXPECT_TRUE(SamePoint(S[0].P2, {2.5, 0}));
  EXPECT_TRUE(SamePoint(S[1].P1, {5, 2.5}));
  EXPECT_TRUE(SamePoint(S[1].P2, {5, -2.5}));
  Type("*");  // Esc
  // A line, a text and a splined polyline are no curves.
  AddLine(0, 30, 20, 30);
  auto Spl = CreateEntity<TVxPolyline>(Doc.get(), false);
  Spl->SetVertexes({{{0, 50}, 1}, {{10, 50}, 1}, {{20, 50}, 0}});
  Spl->SetSplineFlag(TVxPolyline::sfCtrlPnts);
  Add(std::move(Spl));
  Type("dimjogged");
  CmdLine.Log.clear();
  Click(10, 30);
  Click(5, 50);
  EXPECT_EQ(CmdLine.Log, std::vector<std::string>(2, "选择弧线对象或多边形的弧线段"));
  EXPECT_EQ(Command<TVxActionDimJogged>()->Step(), 0);
}

TEST_F(DimRadialActionTest, JoggedChordPointComesFromThePick) {
  AddArc({0, 0}, 10, 0, 90);
  Type("dimjogged");
  const TPoint2D Pick{6, 8};
  Click(Pick.X, Pick.Y);
  auto* Cmd = Command<TVxActionDimJogged>();
  ASSERT_TRUE(Cmd);
  EXPECT_EQ(CmdLine.Prompt, "指定图示中心位置");
  Type("5");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Move(20, 25);
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->OverrideCenter(), {20, 25}));
  Type("@30,30");  // the mark is ignored here
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->OverrideCenter(), {30, 30}));
  EXPECT_TRUE(CmdLine.Logged("指定图示中心位置:(30.0000, 30.0000)"));
  // The chord-point step names the shown centre.
  EXPECT_EQ(CmdLine.Prompt, "选择标注线的原点或 [文本(T)/角度(A)]:(30.0000, 30.0000)");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  // A click outside the sweep leaves the chord point where the arc was
  // picked, never at the origin.
  Click(-20, -5);
  EXPECT_EQ(CmdLine.Prompt, "指定折弯位置");
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->ChordPoint(), Pick));
  Move(12, 14);
  Type("");  // the jog at the last cursor position
  const auto D = All<TVxDimRadialLarge>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_TRUE(SamePoint(D[0]->ChordPoint(), Pick));
  EXPECT_TRUE(SamePoint(D[0]->JogPoint(), {12, 14}));
  EXPECT_TRUE(SamePoint(D[0]->Center(), {0, 0}));
  EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], "指定折弯位置:(12.0000, 14.0000)");
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = R10");
}

TEST_F(DimRadialActionTest, JoggedTypedChordPointMovesOnToTheJog) {
  AddCircle({0, 0}, 10);
  Run({"dimjogged", "10,0", "20,20", "0,12"});
  auto* Cmd = Command<TVxActionDimJogged>();
  ASSERT_TRUE(Cmd);
  EXPECT_EQ(Cmd->Step(), 6);
  EXPECT_TRUE(SamePoint(Cmd->Dimension()->ChordPoint(), {0, 10}));
  Type("4,16");
  const auto D = All<TVxDimRadialLarge>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_TRUE(SamePoint(D[0]->JogPoint(), {4, 16}));
}

TEST_F(DimRadialActionTest, CentreMarkByStyle) {
  TVxDimSymbolArrowsProp* A = Doc->ActiveDimStyle()->ArrowsProp();
  AddCircle({0, 0}, 4);
  AddCircle({25, 0}, 10);
  struct TCase {
    TVxDimCenterKind Kind;
    TPoint2D Pick;
    size_t Lines;
  };
  // Centre lines only where twice the size is less than the radius.
  const TCase Cases[] = {{ckCenterMark, {4, 0}, 2},
                         {ckCenterLine, {4, 0}, 2},
                         {ckCenterLine, {35, 0}, 6},
                         {ckCenterMark, {32.0711, 7.0711}, 2}};
  for (const TCase& C : Cases) {
    A->SetCenterMark(C.Kind);
    A->SetMarkSize(2.5);
    const size_t Before = Lines().size();
    Type("dimcenter");
    Click(C.Pick.X, C.Pick.Y);
    Type("*");  // Esc
    EXPECT_EQ(Lines().size() - Before, C.Lines) << C.Kind << " " << C.Pick.X;
  }
  const auto S = Lines();
  EXPECT_TRUE(SamePoint(S[6].P1, {30, 0}));
  EXPECT_TRUE(SamePoint(S[6].P2, {37.5, 0}));
  // The lines of a run undo together.
  const size_t Count = S.size();
  Doc->Undo();
  EXPECT_EQ(Lines().size(), Count - 2);
}

// Text that is no point at the pick of a circle or arc is refused; the
// pick is asked again.
TEST_F(DimRadialActionTest, TextAtThePickIsRefused) {
  for (const char* Word : {"dimradius", "dimdiameter", "dimjogged", "dimarc"}) {
    Type(Word);
    Type("abc");
    EXPECT_EQ(CmdLine.Log.back(), "*无效选择*") << Word;
    EXPECT_FALSE(Layout->IsIdle()) << Word;
    Type("");
    EXPECT_TRUE(Layout->IsIdle()) << Word;
  }
}

TEST_F(DimRadialActionTest, CentreMarkRefusals) {
  AddLine(0, 0, 10, 0);
  Type("dimcenter");
  Click(30, 30);
  EXPECT_EQ(CmdLine.Log.back(), "选择圆弧或圆");
  Type("5,0");
  EXPECT_EQ(CmdLine.Log.back(), "没有发现对象");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "*无效选择*");
  EXPECT_TRUE(Command<TVxActionDimCenter>());
  Type("");
  EXPECT_FALSE(Command<TVxActionDimCenter>());
  // A style without centre marks ends the command at once.
  Doc->ActiveDimStyle()->ArrowsProp()->SetCenterMark(ckCenterNone);
  Type("dimcenter");
  EXPECT_EQ(CmdLine.Log.back(), "点样式的尺寸为0或样式为空. *无效*");
  EXPECT_FALSE(Command<TVxActionDimCenter>());
  EXPECT_EQ(Segments().size(), 1u);
}

}  // namespace
