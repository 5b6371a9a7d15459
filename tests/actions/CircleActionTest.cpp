// The circle command on a document: each variant's circle against its
// construction, the remembered radius, refusals, the variant chosen by the
// word after the command, the colour of the result and the undo of a run.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionCircle.h"
#include "VxCircle.h"

namespace {

class CircleActionTest : public InteractiveTest {
 protected:
  std::vector<TVxCircle*> Circles() const {
    std::vector<TVxCircle*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* C = dynamic_cast<TVxCircle*>(E)) R.push_back(C);
    return R;
  }
  TVxActionCircle* Command() const {
    return dynamic_cast<TVxActionCircle*>(Layout->GetCurrentAction());
  }
  void ExpectCircle(size_t I, TPoint2D C, double R) const {
    ASSERT_GT(Circles().size(), I);
    EXPECT_TRUE(SamePoint(Circles()[I]->Center(), C))
        << Circles()[I]->Center().X << "," << Circles()[I]->Center().Y;
    EXPECT_NEAR(Circles()[I]->Radius(), R, 1e-9);
  }
};

TEST_F(CircleActionTest, EachVariantMakesTheCircleOfItsConstruction) {
  // Centre and a point on the circle.
  for (const char* T : {"circle", "3,4", "@3,4"}) Type(T);
  ExpectCircle(0, {3, 4}, 5);
  // The two ends of a diameter: the centre halfway, half the distance.
  for (const char* T : {"circle", "2p", "20,0", "26,8"}) Type(T);
  ExpectCircle(1, {23, 4}, 5);
  // Three points: the circle through all three.
  for (const char* T : {"circle", "3p", "0,0", "10,0", "5,5"}) Type(T);
  ExpectCircle(2, {5, 0}, 5);
  for (const TPoint2D& P : {TPoint2D{0, 0}, TPoint2D{10, 0}, TPoint2D{5, 5}})
    EXPECT_NEAR(std::hypot(P.X - 5, P.Y), Circles()[2]->Radius(), 1e-9);
  // By clicks, the same as typed.
  Type("circle");
  Click(50, 50);
  Click(50, 50);  // on the centre: ignored
  EXPECT_EQ(Circles().size(), 3u);
  Click(53, 54);
  ExpectCircle(3, {50, 50}, 5);
  EXPECT_EQ(Command(), nullptr);
}

TEST_F(CircleActionTest, RadiusTypedRememberedOrRefused) {
  TVxActionCircleCR::SetRememberedRadius(10.0);
  for (const char* T : {"circle", "0,0", ""}) Type(T);
  ExpectCircle(0, {0, 0}, 10);  // the first remembered radius
  for (const char* T : {"circle", "0,0", "0", "abc"}) Type(T);
  EXPECT_EQ(Circles().size(), 1u);
  EXPECT_EQ(CmdLine.Log.back(), "需要数值半径、圆周上的点");
  ASSERT_NE(Command(), nullptr);
  EXPECT_EQ(Command()->SubAction()->Step(), 1);
  Type("-5");
  ExpectCircle(1, {0, 0}, 5);
  Type("circle");
  Type("1,1");
  EXPECT_EQ(CmdLine.Prompt, "指定圆的半径 <-5.0000>");
  Type("");
  ExpectCircle(2, {1, 1}, 5);
  TVxActionCircleCR::SetRememberedRadius(10.0);
}

// A radius that takes the circle past the range of doubles (its
// diameter 2e308) is refused, and the command waits for another.
TEST_F(CircleActionTest, RadiusPastTheRangeOfDoublesIsRefused) {
  for (const char* T : {"circle", "0,0", "1e308"}) Type(T);
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  EXPECT_TRUE(Circles().empty());
  ASSERT_NE(Command(), nullptr);
  Type("1e300");
  ExpectCircle(0, {0, 0}, 1e300);
  TVxActionCircleCR::SetRememberedRadius(10.0);
}

TEST_F(CircleActionTest, CollinearThirdPointIsRefusedAndTheCommandWaits) {
  for (const char* T : {"circle", "3p", "0,0", "10,0", "20,0"}) Type(T);
  EXPECT_TRUE(Circles().empty());
  EXPECT_EQ(CmdLine.Log.back(), "三点共线, 不能确定圆.");
  ASSERT_NE(Command(), nullptr);
  Type("10,0");  // the second point again: silently ignored
  EXPECT_NE(Command(), nullptr);
  Type("0,10");
  ExpectCircle(0, {5, 5}, std::sqrt(50.0));
}

TEST_F(CircleActionTest, FirstPromptKeywordsAndRefusals) {
  Type("circle");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  EXPECT_EQ(CmdLine.Prompt, "指定圆的圆心或 [三点(3P)/两点(2P)]");
  Type("2P");
  EXPECT_EQ(CmdLine.Prompt, "指定圆直径第一个端点");
  ASSERT_NE(dynamic_cast<TVxActionCircle2P*>(Command()->SubAction()), nullptr);
  Type("x");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("@1,1");  // "@" is not applied at the first point
  Type("@2,0");  // relative to the first end
  ExpectCircle(0, {2, 1}, 1);
}

TEST_F(CircleActionTest, WordWithoutVariantTakesNothingUntilEsc) {
  for (const char* W : {"circle ttr", "circle d", "circle ttt"}) {
    Doc->ExecCommand(W);
    ASSERT_NE(Command(), nullptr) << W;
    EXPECT_EQ(Command()->SubAction(), nullptr);
    Type("1,1");
    Click(1, 1);
    Click(5, 1);
    EXPECT_NE(Command(), nullptr);
    Type("*");
    EXPECT_EQ(Command(), nullptr);
  }
  EXPECT_TRUE(Circles().empty());
  Doc->ExecCommand("circle 3p");
  ASSERT_NE(Command(), nullptr);
  EXPECT_NE(dynamic_cast<TVxActionCircle3P*>(Command()->SubAction()), nullptr);
  EXPECT_EQ(CmdLine.Prompt, "指定圆第一点");
}

TEST_F(CircleActionTest, RightClickAddsNothingAndUndoTakesBackOneCircle) {
  Type("circle");
  Click(0, 0);
  Move(4, 3);
  Click(9, 9, mbRight);
  EXPECT_TRUE(Circles().empty());
  EXPECT_EQ(Command(), nullptr);
  for (const char* T : {"circle", "0,0", "1"}) Type(T);
  for (const char* T : {"circle", "5,0", "2"}) Type(T);
  ASSERT_EQ(Circles().size(), 2u);
  Doc->Undo();
  ASSERT_EQ(Circles().size(), 1u);
  EXPECT_NEAR(Circles()[0]->Radius(), 1, 1e-12);
}

TEST_F(CircleActionTest, PreviewFollowsTheCursorAndTheResultTakesTheActiveColour) {
  Type("circle");
  Type("0,0");
  Move(0, 20);
  Panel.Repaint();
  const TPoint Top = Px(0, 20);
  EXPECT_TRUE(Panel.Lit(Top.X - 1, Top.Y - 1, Top.X + 1, Top.Y + 1));
  Click(0, 20);
  ASSERT_EQ(Circles().size(), 1u);
  TVxCircle* C = Circles()[0];
  EXPECT_TRUE(C->GetFlag(efNormalDraw));
  EXPECT_TRUE(C->GetVisible());
  auto Fresh = CreateEntity<TVxCircle>(Doc.get(), false);
  EXPECT_TRUE(C->Color()->SameColor(Fresh->Color()));
}

}  // namespace
