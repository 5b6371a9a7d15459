// The ellipse command on a document: each variant's ellipse against its
// construction, axes given in either order, elliptical arcs, keywords at
// the first prompt, refusals, the colour of the result and the undo of a run.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionEllipse.h"
#include "VxEllipse.h"
#include "VxUnits.h"

namespace {

class EllipseActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    TVxActionEllipseBase::SetRememberedAxis(10.0);
  }
  std::vector<TVxEllipse*> Ellipses() const {
    std::vector<TVxEllipse*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* A = dynamic_cast<TVxEllipse*>(E)) R.push_back(A);
    return R;
  }
  TVxActionEllipse* Command() const {
    return dynamic_cast<TVxActionEllipse*>(Layout->GetCurrentAction());
  }
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
  void ExpectEllipse(size_t I, TPoint2D C, double Major, double Minor, double Rotation,
                     double Start = 0, double End = 360) const {
    ASSERT_GT(Ellipses().size(), I);
    const TVxEllipse* E = Ellipses()[I];
    EXPECT_TRUE(SamePoint(E->Center(), C)) << E->Center().X << "," << E->Center().Y;
    EXPECT_NEAR(E->MajorRadius(), Major, 1e-9);
    EXPECT_NEAR(E->MinorRadius(), Minor, 1e-9);
    EXPECT_NEAR(E->Rotation(), Rotation, 1e-9);
    EXPECT_NEAR(E->StartAngle(), Start, 1e-9);
    EXPECT_NEAR(E->EndAngle(), End, 1e-9);
  }
};

TEST_F(EllipseActionTest, EachVariantMakesTheEllipseOfItsConstruction) {
  // Axis ends (0,0) and (10,0), other half-axis 3.
  Run({"ellipse", "0,0", "10,0", "3"});
  ExpectEllipse(0, {5, 0}, 5, 3, 0);
  // Centre, axis end, other half-axis by a point.
  Run({"ellipse", "c", "0,0", "0,8", "@2,0"});
  ExpectEllipse(1, {0, 0}, 8, 2, 90);
  // A typed whole axis length from the first end towards the cursor.
  Run({"ellipse", "20,0"});
  Move(20, 30);
  Run({"10", "2"});
  ExpectEllipse(2, {20, 5}, 5, 2, 90);
  // Every point given lies on the result.
  const TVxEllipse* E = Ellipses()[0];
  for (const TPoint2D& P : {TPoint2D{0, 0}, TPoint2D{10, 0}, TPoint2D{5, 3}}) {
    const double X = (P.X - E->Center().X) / E->MajorRadius(),
                 Y = (P.Y - E->Center().Y) / E->MinorRadius();
    EXPECT_NEAR(X * X + Y * Y, 1.0, 1e-9);
  }
}

TEST_F(EllipseActionTest, AxesAreOrderedWhicheverComesFirst) {
  // A short first axis and a long other one: the long one is the major.
  Run({"ellipse", "0,0", "4,0", "6"});
  ExpectEllipse(0, {2, 0}, 6, 2, 90);
  EXPECT_LE(Ellipses()[0]->MinorRadius() / Ellipses()[0]->MajorRadius(), 1.0);
  // The same for an arc: its parameters turn with the axes, so the arc
  // keeps its place.  Parameters 0 to 90 of the given axes run from the end
  // of the first axis to the end of the other one.
  Run({"ellipse", "a", "0,0", "4,0", "6", "0", "90"});
  ExpectEllipse(1, {2, 0}, 6, 2, 90, 270, 0);
  const TVxEllipse* E = Ellipses()[1];
  EXPECT_NEAR(E->StartX(), 4, 1e-9);
  EXPECT_NEAR(E->StartY(), 0, 1e-9);
  EXPECT_NEAR(E->EndX(), 2, 1e-9);
  EXPECT_NEAR(E->EndY(), 6, 1e-9);
}

TEST_F(EllipseActionTest, ArcsAndTheFullEllipseOfEqualAngles) {
  Run({"ellipse", "arc", "0,0", "10,0", "3", "0", "0"});
  ExpectEllipse(0, {5, 0}, 5, 3, 0, 0, 360);
  Run({"ellipse", "a", "c", "0,0", "10,0", "4", "90", "180"});
  ExpectEllipse(1, {0, 0}, 10, 4, 0, 90, 180);
  // The angles in the drawing's angle unit.
  Doc->Units()->SetAngUnit(auGrads);
  Run({"ellipse", "a", "c", "0,0", "10,0", "4", "100", "200"});
  ExpectEllipse(2, {0, 0}, 10, 4, 0, 90, 180);
  Doc->Units()->SetAngUnit(auDegrees);
  // A parameter point: (0,4) is parameter 90.
  Run({"ellipse", "a", "c", "0,0", "10,0", "4", "0,4", "-10,0"});
  ExpectEllipse(3, {0, 0}, 10, 4, 0, 90, 180);
}

TEST_F(EllipseActionTest, KeywordsPromptsAndRefusals) {
  Type("ellipse");
  Type("a");
  EXPECT_EQ(CmdLine.Log.back(), "指定椭圆的轴端点或 [圆弧(A)/中心点(C)]: _a");
  EXPECT_EQ(CmdLine.Prompt, "指定椭圆弧的轴端点或 [中心点(C)]");
  Type("c");
  EXPECT_EQ(CmdLine.Prompt, "指定椭圆的中心点");
  ASSERT_NE(dynamic_cast<TVxActionEllipseAngleCen*>(Command()->SubAction()), nullptr);
  Type("*");
  // The axis-end variant refuses Enter at every step, and "r".
  Type("ellipse");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Run({"0,0", ""});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Run({"10,0", "", "r"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_EQ(Command()->SubAction()->Step(), 2);
  Type("*");
  // A whole axis typed with the cursor on the first end has no direction.
  Run({"ellipse", "30,30"});
  Move(30, 30);
  Type("8");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_EQ(Command()->SubAction()->Step(), 1);
  Type("*");
  EXPECT_TRUE(Ellipses().empty());
}

TEST_F(EllipseActionTest, CentreVariantTakesTheRememberedAxisTowardsTheCursor) {
  Run({"ellipse", "cen", "0,0"});
  Move(0, -20);
  Run({"", "2"});
  ExpectEllipse(0, {0, 0}, 10, 2, 270);
  Run({"ellipse", "c", "5,5", "@3,0", "1"});
  EXPECT_DOUBLE_EQ(TVxActionEllipseBase::RememberedAxis(), 3.0);
}

TEST_F(EllipseActionTest, WordsWithoutVariantAndTheResultsColourAndUndo) {
  Doc->ExecCommand("ellipse xyz");
  ASSERT_NE(Command(), nullptr);
  EXPECT_EQ(Command()->SubAction(), nullptr);
  EXPECT_FALSE(Command()->CommandInput("1,1"));
  Type("*");
  EXPECT_EQ(Command(), nullptr);
  Doc->ExecCommand("ellipse arc");
  ASSERT_NE(Command(), nullptr);
  EXPECT_TRUE(Command()->SubAction()->ArcMode());
  Type("*");

  Type("ellipse");
  Click(-20, 0);
  Click(20, 0);
  Move(0, 10);
  Panel.Repaint();
  const TPoint Top = Px(0, 10);
  EXPECT_TRUE(Panel.Lit(Top.X - 1, Top.Y - 1, Top.X + 1, Top.Y + 1));
  Click(0, 10);
  ASSERT_EQ(Ellipses().size(), 1u);
  auto Fresh = CreateEntity<TVxEllipse>(Doc.get(), false);
  EXPECT_TRUE(Ellipses()[0]->Color()->SameColor(Fresh->Color()));
  EXPECT_TRUE(Ellipses()[0]->GetFlag(efNormalDraw));
  // A right click ends without an ellipse; Undo takes the one back.
  Type("ellipse");
  Click(1, 1);
  Click(5, 1, mbRight);
  EXPECT_EQ(Command(), nullptr);
  EXPECT_EQ(Ellipses().size(), 1u);
  Doc->Undo();
  EXPECT_TRUE(Ellipses().empty());
}

}  // namespace
