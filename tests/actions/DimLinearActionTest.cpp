// The linear dimension commands on a document: the measured value of a
// run, the orientation that follows the cursor beside the origins, the
// options (rotation, text angle, text), typed points and distances, the
// refusals, the right click and the undo of a run.
#include "InteractiveFixture.h"
#include "VxActionDimLinear.h"
#include "VxDimAligned.h"
#include "VxDimRotated.h"
#include "VxGeo2DBasic.h"

namespace {

class DimLinearActionTest : public InteractiveTest {
 protected:
  template <class T>
  std::vector<T*> Dims() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* D = dynamic_cast<T*>(E)) R.push_back(D);
    return R;
  }
  TVxActionDimLinearBase* Command() const {
    return dynamic_cast<TVxActionDimLinearBase*>(Layout->GetCurrentAction());
  }
  double Rotation() const {
    return static_cast<TVxDimRotated*>(Command()->Dimension())->Rotation();
  }
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
};

TEST_F(DimLinearActionTest, BoxOfTwoOriginsAndItsEmptyCases) {
  const TPoint2DArray B = GetRotatedBox({0, 0}, {10, 5}, 0);
  const TPoint2DArray Want = {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}};
  ASSERT_EQ(B.size(), Want.size());
  for (size_t I = 0; I < B.size(); ++I) EXPECT_TRUE(SamePoint(B[I], Want[I])) << I;
  // At 90 degrees the feet change places.
  const TPoint2DArray V = GetRotatedBox({0, 0}, {10, 5}, 90);
  ASSERT_EQ(V.size(), 5u);
  EXPECT_TRUE(SamePoint(V[1], {0, 5}));
  EXPECT_TRUE(SamePoint(V[3], {10, 0}));
  // Level or plumb origins have no box, whatever the angle.
  EXPECT_TRUE(GetRotatedBox({0, 0}, {10, 0}, 30).empty());
  EXPECT_TRUE(GetRotatedBox({0, 0}, {0, -7}, 30).empty());
  EXPECT_TRUE(GetRotatedBox({10, 0}, {0, 0}, 0).empty());
}

TEST_F(DimLinearActionTest, CursorBesideTheOriginsTurnsTheDimension) {
  Run({"dimlinear", "0,0", "10,5"});
  ASSERT_TRUE(Command());
  EXPECT_EQ(Rotation(), 0);
  Move(15, 2);  // level with the box, to its right: vertical
  EXPECT_EQ(Rotation(), 90);
  Move(5, 9);  // above it: horizontal again
  EXPECT_EQ(Rotation(), 0);
  Move(20, 20);  // a diagonal corner region changes nothing
  EXPECT_EQ(Rotation(), 0);
  Move(4, 3);  // inside the box neither
  EXPECT_EQ(Rotation(), 0);
  Move(-6, 1);
  EXPECT_EQ(Rotation(), 90);
  Click(-6, 1);
  const auto D = Dims<TVxDimRotated>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_NEAR(D[0]->Measurement(), 5, 1e-9);
  EXPECT_TRUE(SamePoint(D[0]->TextPoint(), {-6, 1}));
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = 5");
  EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], "[文字(T)/角度(A)/水平(H)/垂直(V)/旋转(R)]");
  EXPECT_FALSE(Command());
  EXPECT_EQ(Undo->GetUndoCount(), 1);
}

TEST_F(DimLinearActionTest, LevelOriginsKeepTheirOrientation) {
  Run({"dimlinear", "0,0", "0,8"});
  EXPECT_EQ(Rotation(), 90);
  EXPECT_TRUE(Command()->Box().empty());
  Move(20, 4);
  Move(4, 20);
  EXPECT_EQ(Rotation(), 90);
  // "h" turns it, the box stays empty and the cursor no longer turns it.
  Type("h");
  EXPECT_EQ(Rotation(), 0);
  EXPECT_TRUE(Command()->Box().empty());
  EXPECT_EQ(CmdLine.Log.back(), "[文字(T)/角度(A)/水平(H)/垂直(V)/旋转(R)]:h");
  Move(20, 4);
  EXPECT_EQ(Rotation(), 0);
  Type("r");
  EXPECT_EQ(CmdLine.Prompt, "指定标注线的角度");
  Type("30");
  EXPECT_EQ(Rotation(), 30);
  EXPECT_TRUE(Command()->Box().empty());
  EXPECT_TRUE(CmdLine.Logged("指定标注线的角度30"));
  EXPECT_EQ(CmdLine.Prompt, "[文字(T)/角度(A)/水平(H)/垂直(V)/旋转(R)]");
}

TEST_F(DimLinearActionTest, HorizontalByKeywordStillTurnsBesideTheBox) {
  Run({"dimlinear", "0,0", "10,5", "v"});
  EXPECT_EQ(Rotation(), 90);
  Type("horizontal");
  EXPECT_EQ(Rotation(), 0);
  Move(15, 2);
  EXPECT_EQ(Rotation(), 90);
  // A typed rotation rebuilds the box for it.
  Run({"r", "30"});
  EXPECT_EQ(Rotation(), 30);
  const TPoint2DArray B = Command()->Box();
  ASSERT_EQ(B.size(), 5u);
  EXPECT_NEAR(FoldAngle180(GetAngle(B[0], B[1])), 30, 1e-9);
}

TEST_F(DimLinearActionTest, RotationByTwoPointsLogsBoth) {
  Run({"dimlinear", "0,0", "10,5", "r", "1,1"});
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Type("@0,4");  // relative to the first point of the pair
  EXPECT_EQ(Rotation(), 90);
  EXPECT_TRUE(CmdLine.Logged("指定第一点: (1.0000, 1.0000)"));
  EXPECT_TRUE(CmdLine.Logged("指定第二点: (1.0000, 5.0000)"));
  EXPECT_TRUE(CmdLine.Logged("指定标注线的角度90"));
}

TEST_F(DimLinearActionTest, TextAngleAndTextOverride) {
  Run({"dimlinear", "0,0", "10,0", "a", "45"});
  EXPECT_NEAR(Command()->Dimension()->TextAngle(), 45, 1e-9);
  EXPECT_TRUE(CmdLine.Logged("指定标注文本的角度45"));
  // By two points: the band follows the cursor; a distance typed with the
  // cursor on the first point has no direction and is refused.
  Run({"a", "2,2"});
  Type("3");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Move(2, 9);
  Type("3");
  EXPECT_NEAR(Command()->Dimension()->TextAngle(), 90, 1e-9);
  // "t" then Enter keeps the text; a text keeps its case.
  Type("t");
  EXPECT_EQ(CmdLine.Prompt, "输入标注文本<10>");
  Type("");
  EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], "输入标注文本<10>");
  EXPECT_EQ(CmdLine.Log.back(), "指定第一条尺寸界线原点或");
  EXPECT_EQ(CmdLine.Prompt, "[文字(T)/角度(A)/水平(H)/垂直(V)/旋转(R)]");
  EXPECT_EQ(Command()->Dimension()->TextOverride(), "");
  Run({"t", "MiXed<>"});
  EXPECT_EQ(Command()->Dimension()->TextOverride(), "MiXed<>");
  EXPECT_TRUE(CmdLine.Logged("输入标注文本 : MiXed<>"));
  Type("5,7");
  ASSERT_EQ(Dims<TVxDimRotated>().size(), 1u);
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = MiXed10");
}

TEST_F(DimLinearActionTest, TypedPointsAndDistances) {
  // A number is no first origin.
  Run({"dimlinear", "5"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  // At the first origin "@" is ignored; at the second it adds to the first.
  Run({"@5,0", "@5,0"});
  EXPECT_TRUE(SamePoint(Command()->Dimension()->ExtLine1Point(), {5, 0}));
  EXPECT_TRUE(SamePoint(Command()->Dimension()->ExtLine2Point(), {10, 0}));
  Type("");  // Enter at the placement: nothing made
  EXPECT_FALSE(Command());
  EXPECT_TRUE(Dims<TVxDimAligned>().empty());
  // A distance towards the cursor; the same point twice waits.
  Run({"dimlinear", "0,0"});
  Type("0,0");
  EXPECT_EQ(Command()->Step(), 1);
  Type("4");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Move(0, 30);
  Type("4");
  EXPECT_TRUE(SamePoint(Command()->Dimension()->ExtLine2Point(), {0, 4}));
  Type("xyz");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  EXPECT_EQ(Command()->Step(), 2);
}

TEST_F(DimLinearActionTest, AlignedFollowsItsOriginsAndWaitsForTheSecondAnglePoint) {
  Run({"dimaligned", "0,0", "3,4"});
  EXPECT_EQ(CmdLine.Prompt, "[文字(T)/角度(A)]");
  Type("h");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Run({"a", "1,1"});
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  EXPECT_EQ(Command()->Step(), 4);
  Type("@1,1");
  EXPECT_NEAR(Command()->Dimension()->TextAngle(), 45, 1e-9);
  Run({"t", "Hi"});
  EXPECT_EQ(Command()->Dimension()->TextOverride(), "Hi");
  Click(-4, 3);
  const auto D = Dims<TVxDimAligned>();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_FALSE(dynamic_cast<TVxDimRotated*>(D[0]));
  EXPECT_NEAR(D[0]->Measurement(), 5, 1e-9);
  EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], "[文字(T)/角度(A)]");
  // The finished dimension draws in the drawing's own colour.
  EXPECT_TRUE(D[0]->GetFlag(efNormalDraw));
  auto Fresh = CreateEntity<TVxDimAligned>(Doc.get(), false);
  EXPECT_TRUE(D[0]->Color()->SameColor(Fresh->Color()));
  EXPECT_EQ(D[0]->DimStyle(), Doc->ActiveDimStyle());
  Doc->Undo();
  EXPECT_TRUE(Dims<TVxDimAligned>().empty());
}

// Origins at the edges of the number range: a measurement that doubles can
// hold is made (its file reads back); one past their range is refused at
// the second origin, and the dimension is never made.
TEST_F(DimLinearActionTest, OriginsAtTheEdgesOfTheRange) {
  struct TCase {
    const char* Command;
    const char *First, *Second, *Place;
    double Measured;  // 0: the second origin is refused
  };
  const TCase Cases[] = {
      {"dimaligned", "-1e300,0", "1e300,0", "0,1e299", 2e300},
      {"dimlinear", "0,-1e300", "0,1e300", "1e299,0", 2e300},
      {"dimaligned", "-1e308,0", "1e308,0", "", 0},
      {"dimlinear", "-1e308,5", "1e308,5", "", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Command) + " " + C.First + " " + C.Second);
    Run({C.Command, C.First, C.Second});
    ASSERT_NE(Command(), nullptr);
    if (C.Measured == 0) {
      EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
      EXPECT_EQ(Command()->Step(), 1) << "the second origin is asked again";
      Type("*");
      EXPECT_TRUE(Dims<TVxDimAligned>().empty());
      continue;
    }
    Type(C.Place);
    const auto D = Dims<TVxDimAligned>();
    ASSERT_EQ(D.size(), 1u);
    EXPECT_DOUBLE_EQ(D[0]->Measurement(), C.Measured);
    EXPECT_TRUE(Doc->Undo());
  }
}

TEST_F(DimLinearActionTest, RightClickEndsWithoutADimension) {
  Run({"dimlinear", "0,0", "10,5"});
  Move(3, 12);
  Panel.Repaint();
  const TPoint T = Px(3, 12);
  EXPECT_TRUE(Panel.Lit(0, T.Y - 3, 999, T.Y + 3));  // the preview's dimension line
  bool Allow = true;
  Doc->PanelQueryPopup(&Panel, Allow);
  EXPECT_FALSE(Allow);
  Click(3, 12, mbRight);
  EXPECT_FALSE(Command());
  EXPECT_TRUE(Dims<TVxDimAligned>().empty());
  EXPECT_EQ(Undo->GetUndoCount(), 0);
}

}  // namespace
