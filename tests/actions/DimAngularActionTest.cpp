// The angular and arc-length commands on a document: the angle of an arc,
// of two points on a circle and between two lines (also two pieces of one
// polyline), the sub-command that ends the whole command, what stays
// selected, the right click, and the partial arc and leader options of the
// arc-length dimension.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionDimAngular.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimArcLength.h"
#include "VxPolyline.h"

namespace {

class DimAngularActionTest : public InteractiveTest {
 protected:
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* D = dynamic_cast<T*>(E)) R.push_back(D);
    return R;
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
  TVxCircle* AddCircle(TPoint2D C, double R) {
    auto E = CreateEntity<TVxCircle>(Doc.get(), false);
    E->SetXData(TCircle2D{C, R});
    return Add(std::move(E));
  }
  TVxPolyline* AddPolyline(const TVertexes2D& V) {
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetVertexes(V);
    return Add(std::move(E));
  }
  TVxActionDimAngular* Angular() const {
    return dynamic_cast<TVxActionDimAngular*>(Layout->GetCurrentAction());
  }
  TVxActionDimArcLength* ArcLength() const {
    return dynamic_cast<TVxActionDimArcLength*>(Layout->GetCurrentAction());
  }
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
};

TEST_F(DimAngularActionTest, ArcGivesItsEndsAndStaysSelected) {
  TVxArc* A = AddArc({0, 0}, 10, 0, 90);
  Type("dimangular");
  EXPECT_EQ(Panel.Cursor, csPick);
  Type("qqq");  // no point: refused
  EXPECT_EQ(CmdLine.Log.back(), "*无效选择*");
  Type("20,20");  // a typed point picks as a click there: nothing
  EXPECT_EQ(CmdLine.Log.back(), "选择圆弧、圆、直线");
  EXPECT_EQ(Angular()->Step(), 0);
  Click(6, 8);
  ASSERT_TRUE(Angular());
  auto* Sub = dynamic_cast<TVxActionDim3PointAngular*>(Angular()->Sub());
  ASSERT_TRUE(Sub);
  EXPECT_EQ(Panel.Cursor, csDraw);
  EXPECT_EQ(CmdLine.Prompt, "指定标注弧线位置或 [文本(T)/角度(A)]");
  ASSERT_EQ(Layout->GetSelectedList().size(), 1u);
  EXPECT_EQ(Layout->GetSelectedList()[0], A);
  EXPECT_TRUE(SamePoint(Sub->Dimension()->ExtLine1Point(), {10, 0}));
  EXPECT_TRUE(SamePoint(Sub->Dimension()->ExtLine2Point(), {0, 10}));
  Move(9, 12);
  EXPECT_TRUE(Sub->Dimension()->GetVisible());
  Type("12,12");
  // The sub-command ended the whole command; run under AddressSanitizer
  // this also shows that nothing freed is used afterwards.
  EXPECT_FALSE(Angular());
  const auto D = All<TVxDim3PointAngular>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_NEAR(D[0]->Measurement(), 90, 1e-9);
  // The dimension arc passes through the placed point.
  EXPECT_NEAR(std::hypot(D[0]->ArcPoint().X, D[0]->ArcPoint().Y), std::hypot(12, 12), 1e-9);
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = 90°");
  EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], "指定标注弧线位置或 [文本(T)/角度(A)]");
  EXPECT_EQ(Undo->GetUndoCount(), 1);
}

TEST_F(DimAngularActionTest, CircleProjectsItsEndPoints) {
  AddCircle({0, 0}, 10);
  Type("dimangular");
  Click(0, -10);
  auto* Sub = dynamic_cast<TVxActionDim3PointAngular*>(Angular()->Sub());
  ASSERT_TRUE(Sub);
  EXPECT_EQ(CmdLine.Prompt, "指定角的第一个端点");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Type("30");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("0,0");  // the centre shows no direction
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("40,0");  // far outside: the circle point in that direction
  EXPECT_TRUE(SamePoint(Sub->Dimension()->ExtLine1Point(), {10, 0}));
  EXPECT_EQ(CmdLine.Log.back(), "指定角的第一个端点:(10.0000, 0.0000)");
  // Relative to the centre.
  Type("@0,3");
  EXPECT_TRUE(SamePoint(Sub->Dimension()->ExtLine2Point(), {0, 10}));
  EXPECT_EQ(CmdLine.Log.back(), "指定角的第二个端点:(0.0000, 10.0000)");
  Click(5, 5);
  const auto D = All<TVxDim3PointAngular>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_NEAR(D[0]->Measurement(), 90, 1e-9);
}

TEST_F(DimAngularActionTest, TwoPiecesOfOnePolylineLeaveNothingSelected) {
  AddPolyline({{{0, 0}, 0}, {{20, 0}, 0}, {{20, 20}, 0}});
  Type("dimangular");
  Click(10, 0);
  EXPECT_EQ(CmdLine.Prompt, "选择第二条线");
  EXPECT_EQ(Layout->GetSelectedList().size(), 1u);
  EXPECT_FALSE(Angular()->Sub());
  Type("qqq");
  EXPECT_EQ(CmdLine.Log.back(), "*无效选择*");
  EXPECT_FALSE(Angular()->Sub());
  Click(20, 10);
  auto* Sub = dynamic_cast<TVxActionDim2LineAngular*>(Angular()->Sub());
  ASSERT_TRUE(Sub);
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  Move(16, 4);
  Click(16, 4);
  const auto D = All<TVxDim2LineAngular>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_TRUE(SamePoint(D[0]->ExtLine1StartPoint(), {0, 0}));
  EXPECT_TRUE(SamePoint(D[0]->ExtLine2EndPoint(), {20, 20}));
  EXPECT_NEAR(D[0]->Measurement(), 90, 1e-9);
  EXPECT_FALSE(Angular());
}

TEST_F(DimAngularActionTest, ParallelLinesAndNothingUsable) {
  AddLine(0, 0, 20, 0);
  AddLine(0, 5, 20, 5);
  AddLine(0, 10, 20, 20);
  Type("dimangular");
  Click(30, 30);
  EXPECT_EQ(CmdLine.Log.back(), "选择圆弧、圆、直线");
  Click(10, 0);
  Click(10, 5);
  EXPECT_EQ(CmdLine.Log.back(), "线是平行的");
  Click(30, 30);
  EXPECT_EQ(CmdLine.Log.back(), "选择第二条线");
  EXPECT_FALSE(Angular()->Sub());
  Click(10, 15);
  ASSERT_TRUE(Angular()->Sub());
  // A right click reaches the command and ends it with nothing made.
  bool Allow = true;
  Doc->PanelQueryPopup(&Panel, Allow);
  EXPECT_FALSE(Allow);
  Click(15, 8, mbRight);
  EXPECT_FALSE(Angular());
  EXPECT_TRUE(All<TVxDim2LineAngular>().empty());
}

TEST_F(DimAngularActionTest, RightClickBeforeAnyPickEndsTheCommand) {
  Type("dimangular");
  bool Allow = true;
  Doc->PanelQueryPopup(&Panel, Allow);
  EXPECT_FALSE(Allow);
  Click(3, 3, mbRight);
  EXPECT_FALSE(Angular());
}

// Points typed at the picks pick as clicks there; other text is refused;
// Enter ends the command as the right click does.
TEST_F(DimAngularActionTest, TypedPicksAndEnter) {
  AddLine(0, 0, 20, 0);
  AddLine(0, 10, 20, 20);
  Type("dimangular");
  Type("10,0");
  EXPECT_EQ(CmdLine.Prompt, "选择第二条线");
  Type("qqq");
  EXPECT_EQ(CmdLine.Log.back(), "*无效选择*");
  Type("30,0");
  EXPECT_EQ(CmdLine.Log.back(), "选择第二条线");
  Type("10,15");
  ASSERT_TRUE(Angular()->Sub());
  Type("*");
  Type("dimangular");
  Type("");
  EXPECT_FALSE(Angular());
  EXPECT_TRUE(Layout->IsIdle());
}

TEST_F(DimAngularActionTest, StraightPieceForTheAngleArcPieceForTheLength) {
  // A straight piece from (0,0) to (10,0), then a half circle back over it.
  AddPolyline({{{0, 0}, 0}, {{10, 0}, 1}, {{0, 0}, 0}});
  Type("dimangular");
  Click(10, 0);
  EXPECT_EQ(CmdLine.Prompt, "选择第二条线");
  Type("*");
  Type("dimarc");
  Click(10, 0);
  ASSERT_TRUE(ArcLength());
  EXPECT_TRUE(SamePoint(ArcLength()->Arc().Center, {5, 0}));
  EXPECT_NEAR(ArcLength()->Arc().Radius, 5, 1e-9);
}

TEST_F(DimAngularActionTest, ArcLengthPartialAndLeader) {
  AddArc({0, 0}, 10, 0, 180);
  Type("dimarc");
  EXPECT_EQ(CmdLine.Prompt, "选择弧线对象或多边形的弧线段");
  Click(0, 10);
  auto* Cmd = ArcLength();
  ASSERT_TRUE(Cmd);
  const bool Leader = Cmd->Dimension()->ShowLeader();
  EXPECT_EQ(CmdLine.Prompt,
            Leader ? "指定弧线长度标注的原点, 或 [文本(T)/角度(A)/部分弧线(P)/无箭头(N)]"
                   : "指定弧线长度标注的原点, 或 [文本(T)/角度(A)/部分弧线(P)/箭头(L)]");
  Type("l");
  EXPECT_TRUE(Cmd->Dimension()->ShowLeader());
  EXPECT_EQ(CmdLine.Prompt, "指定弧线长度标注的原点, 或 [文本(T)/角度(A)/部分弧线(P)/无箭头(N)]");
  Type("no leader");
  EXPECT_FALSE(Cmd->Dimension()->ShowLeader());
  EXPECT_EQ(Cmd->Step(), 1);
  Type("p");
  EXPECT_FALSE(Cmd->Dimension()->GetVisible());
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Type("l");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  const double C30 = 10 * std::cos(M_PI / 6), S30 = 10 * std::sin(M_PI / 6);
  Type("8.660254,5");
  EXPECT_EQ(Cmd->Step(), 3);
  // A direction outside the arc snaps to its nearer end.
  Type("-10,-3");
  EXPECT_NEAR(Cmd->Arc().StartAngle, 30, 1e-4);
  EXPECT_NEAR(Cmd->Arc().EndAngle, 180, 1e-9);
  EXPECT_TRUE(Cmd->Dimension()->GetVisible());
  EXPECT_NEAR(Cmd->Dimension()->ExtLine1Point().X, C30, 1e-5);
  EXPECT_NEAR(Cmd->Dimension()->ExtLine1Point().Y, S30, 1e-5);
  Type("0,14");
  const auto D = All<TVxDimArcLength>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_NEAR(D[0]->Measurement(), 10 * M_PI * 150 / 180, 1e-3);
  EXPECT_EQ(CmdLine.Log.back(),
            "标注文本 = " + D[0]->GetDimText(dtkArcLength, D[0]->Measurement()));
}

TEST_F(DimAngularActionTest, ArcLengthTakesNoCircle) {
  AddCircle({0, 0}, 10);
  Type("dimarc");
  Click(10, 0);
  EXPECT_EQ(CmdLine.Log.back(), "选择弧线对象或多边形的弧线段");
  EXPECT_EQ(ArcLength()->Step(), 0);
  Type("5");
  EXPECT_EQ(ArcLength()->Step(), 0);
  Type("");
  EXPECT_FALSE(ArcLength());
}

}  // namespace
