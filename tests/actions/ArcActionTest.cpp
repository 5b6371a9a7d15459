// The arc command on a document: each variant's arc against its
// construction, refusals, the variant chosen by the word after the command
// or a keyword, typed angles in the drawing's unit, the colour of the result
// and the undo of a run.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionArc.h"
#include "VxArc.h"
#include "VxUnits.h"

namespace {

class ArcActionTest : public InteractiveTest {
 protected:
  std::vector<TVxArc*> Arcs() const {
    std::vector<TVxArc*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* A = dynamic_cast<TVxArc*>(E)) R.push_back(A);
    return R;
  }
  TVxActionArc* Command() const { return dynamic_cast<TVxActionArc*>(Layout->GetCurrentAction()); }
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
  void ExpectArc(size_t I, TPoint2D C, double R, double Start, double End) const {
    ASSERT_GT(Arcs().size(), I);
    const TVxArc* A = Arcs()[I];
    EXPECT_TRUE(SamePoint(A->Center(), C)) << A->Center().X << "," << A->Center().Y;
    EXPECT_NEAR(A->Radius(), R, 1e-9);
    EXPECT_NEAR(A->StartAngle(), Start, 1e-9);
    EXPECT_NEAR(A->EndAngle(), End, 1e-9);
  }
};

TEST_F(ArcActionTest, EachVariantMakesTheArcOfItsConstruction) {
  struct TCase {
    std::vector<const char*> Lines;
    TPoint2D Center;
    double Radius, Start, End;
  } Cases[] = {
      // Three points, counter-clockwise: it starts in the direction of 10,0.
      {{"arc", "0,0", "5,5", "10,0"}, {5, 0}, 5, 0, 180},
      {{"arc", "10,0", "5,5", "0,0"}, {5, 0}, 5, 0, 180},
      // Centre, start, end point: the end point gives only the direction.
      {{"arc", "c", "0,0", "10,0", "0,3"}, {0, 0}, 10, 0, 90},
      // The end point typed relative to the start point.
      {{"arc", "c", "0,0", "10,0", "@-10,10"}, {0, 0}, 10, 0, 90},
      // Centre, start, included angle.
      {{"arc", "e", "0,0", "10,0", "90"}, {0, 0}, 10, 0, 90},
      {{"arc", "e", "0,0", "0,10", "-90"}, {0, 0}, 10, 90, 0},
      // Centre, start, chord: a chord of the radius is 60 degrees.
      {{"arc", "l", "0,0", "10,0", "10"}, {0, 0}, 10, 0, 60},
  };
  size_t N = 0;
  for (const TCase& C : Cases) {
    for (const char* L : C.Lines) Type(L);
    EXPECT_EQ(Command(), nullptr) << C.Lines[1];
    ExpectArc(N++, C.Center, C.Radius, C.Start, C.End);
  }
  // Each point of a three-point arc lies on it.
  for (const TPoint2D& P : {TPoint2D{0, 0}, TPoint2D{5, 5}, TPoint2D{10, 0}})
    EXPECT_NEAR(std::hypot(P.X - 5, P.Y), Arcs()[0]->Radius(), 1e-9);
}

TEST_F(ArcActionTest, WordsAfterTheCommandChooseTheVariant) {
  struct TCase {
    const char* Line;
    bool HasVariant;
    const char* Prompt;
  } Cases[] = {
      {"arc", true, "指定圆弧起点 或者 [圆心,起点,端点(C)/圆心,起点,角度(E)/圆心,起点,长度(L)]"},
      {"arc 3p", true, "指定圆弧起点 或者 [圆心,起点,端点(C)/圆心,起点,角度(E)/圆心,起点,长度(L)]"},
      {"arc cse", true, "指定中心点"},
      {"arc csa", true, "指定中心点"},
      {"arc csl", true, "指定中心点"},
      {"arc sce", false, "命令"},
      {"arc ser", false, "命令"}};
  for (const TCase& C : Cases) {
    CmdLine.Prompt = "命令";
    ASSERT_TRUE(Doc->ExecCommand(C.Line));
    ASSERT_NE(Command(), nullptr) << C.Line;
    EXPECT_EQ(Command()->SubAction() != nullptr, C.HasVariant) << C.Line;
    EXPECT_EQ(CmdLine.Prompt, C.Prompt) << C.Line;
    if (!C.HasVariant) {
      EXPECT_FALSE(Command()->CommandInput("1,1"));
      Click(1, 1);
      Click(2, 2);
      Click(3, 1);
      EXPECT_NE(Command(), nullptr);
    }
    Type("*");
    EXPECT_EQ(Command(), nullptr);
  }
  EXPECT_TRUE(Arcs().empty());
}

TEST_F(ArcActionTest, RefusedInputKeepsTheStep) {
  Run({"arc", ""});
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Run({"0,0", "5,0"});
  Run({"10,0"});  // on the line of the first two: refused with a message
  EXPECT_EQ(CmdLine.Log.back(), "三点共线, 不能确定圆弧.");
  EXPECT_TRUE(Arcs().empty());
  ASSERT_NE(Command(), nullptr);
  Run({"x"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Run({"2.5,-2.5"});
  // Counter-clockwise from (2.5,-2.5) over (5,0) to (0,0).
  ExpectArc(0, {2.5, 0}, 2.5, 270, 180);

  Run({"arc", "c", "0,0", "0,0"});  // a start on the centre: ignored
  EXPECT_EQ(Command()->SubAction()->Step(), 1);
  Run({"10,0", "abc"});
  EXPECT_EQ(CmdLine.Log.back(), "需要数值距离或点");
  Run({"10,0"});  // the start point again: ignored
  ASSERT_NE(Command(), nullptr);
  Type("*");
}

TEST_F(ArcActionTest, ChordAndAngleOutOfRangeAddNothing) {
  Run({"arc", "l", "0,0", "10,0", "25"});
  EXPECT_EQ(Command(), nullptr);
  Run({"arc", "e", "0,0", "10,0", "360"});
  EXPECT_EQ(Command(), nullptr);
  EXPECT_TRUE(Arcs().empty());
  Run({"arc", "e", "0,0", "10,0", "90"});
  EXPECT_EQ(CmdLine.Log.back(), "指定夹角: 90.00");
  Run({"arc", "l", "0,0", "10,0", "20"});  // the diameter: a half circle
  ExpectArc(1, {0, 0}, 10, 0, 180);
  EXPECT_EQ(CmdLine.Log.back(), "指定弦长: 20.0000");
}

TEST_F(ArcActionTest, IncludedAngleIsReadInTheDrawingsAngleUnit) {
  Doc->Units()->SetAngUnit(auGrads);
  Run({"arc", "e", "0,0", "10,0", "100"});
  ExpectArc(0, {0, 0}, 10, 0, 90);
  Doc->Units()->SetAngUnit(auRadians);
  Run({"arc", "e", "0,0", "10,0", "-1.5707963267948966"});
  ExpectArc(1, {0, 0}, 10, 0, 270);
  Doc->Units()->SetAngUnit(auDegrees);
}

TEST_F(ArcActionTest, PreviewByMouseAndTheResultTakesTheActiveColour) {
  Type("arc");
  Type("c");
  Click(0, 0);
  Click(20, 0);
  Move(0, 20);
  Panel.Repaint();
  const TPoint Mid = Px(20 * std::cos(M_PI / 4), 20 * std::sin(M_PI / 4));
  EXPECT_TRUE(Panel.Lit(Mid.X - 1, Mid.Y - 1, Mid.X + 1, Mid.Y + 1));
  Click(0, 20);
  ASSERT_EQ(Arcs().size(), 1u);
  TVxArc* A = Arcs()[0];
  EXPECT_TRUE(A->GetFlag(efNormalDraw));
  auto Fresh = CreateEntity<TVxArc>(Doc.get(), false);
  EXPECT_TRUE(A->Color()->SameColor(Fresh->Color()));
  // A right click ends a run without an arc; one Undo takes the arc back.
  Run({"arc"});
  Click(1, 1);
  Click(2, 2, mbRight);
  EXPECT_EQ(Command(), nullptr);
  EXPECT_EQ(Arcs().size(), 1u);
  Doc->Undo();
  EXPECT_TRUE(Arcs().empty());
}

}  // namespace
