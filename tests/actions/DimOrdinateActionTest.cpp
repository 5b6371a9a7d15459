// The ordinate dimension command on a document: the datum chosen by the
// leader's direction or fixed by a keyword, the measured value, the text
// options and the refusals.
#include "InteractiveFixture.h"
#include "VxActionDimOrdinate.h"
#include "VxDimOrdinate.h"

namespace {

class DimOrdinateActionTest : public InteractiveTest {
 protected:
  // The list keeps the order of Items(), and the tests index into it: D[0] is expected to be the
  // dimension of the first run.
  std::vector<TVxDimOrdinate*> Dims() const {
    std::vector<TVxDimOrdinate*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* D = dynamic_cast<TVxDimOrdinate*>(E)) R.push_back(D);
    return R;
  }
  // Null when no action is current or when it is of another type, so a false result after a click
  // or Enter shows that the command has ended.
  TVxActionDimOrdinate* Command() const {
    return dynamic_cast<TVxActionDimOrdinate*>(Layout->GetCurrentAction());
  }
};

TEST_F(DimOrdinateActionTest, LeaderDirectionChoosesTheDatum) {
  struct TCase {
    TPoint2D Cursor;
    bool UseX;
  };
  // More vertical than horizontal: an X ordinate; equal offsets: Y.
  const TCase Cases[] = {{{12, 30}, true}, {{30, 12}, false}, {{20, 20}, false}, {{8, -5}, true}};
  // The sizes of the offsets from 10,10 decide, not their signs: 8,-5 is 2 across and 15 down, so
  // X, while 30,12 is 20 across and 2 up, so Y.
  for (const TCase& C : Cases) {
    Type("dimordinate");
    Type("10,10");
    // The datum must be read between the move and the click, because the click ends the command
    // and Command() is then null.
    Move(C.Cursor.X, C.Cursor.Y);
    ASSERT_TRUE(Command());
    EXPECT_EQ(Command()->Dimension()->UseXAxis(), C.UseX) << C.Cursor.X << "," << C.Cursor.Y;
    Click(C.Cursor.X, C.Cursor.Y);
    EXPECT_FALSE(Command());
  }
  const auto D = Dims();
  ASSERT_EQ(D.size(), 4u);
  EXPECT_TRUE(SamePoint(D[0]->LeaderEndPoint(), {12, 30}));
  EXPECT_TRUE(SamePoint(D[1]->DefinitionPoint(), {10, 10}));
  EXPECT_EQ(CmdLine.Log.back(), "标注文本 = " + D[3]->GetDimText(dtkLinear, D[3]->Measurement()));
  EXPECT_TRUE(
      CmdLine.Logged("指定引线端点或 [X 基准(X)/Y 基准(Y)/文字(T)/角度(A)]:(8.0000, -5.0000)"));
}

TEST_F(DimOrdinateActionTest, KeywordFixesTheDatum) {
  Type("dimordinate");
  Type("5");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("10,10");
  Move(30, 12);
  EXPECT_FALSE(Command()->Dimension()->UseXAxis());
  Type("X");
  EXPECT_TRUE(Command()->Dimension()->UseXAxis());
  EXPECT_EQ(Command()->DatumMode(), 1);
  EXPECT_EQ(CmdLine.Log.back(), "指定引线端点或 [X 基准(X)/Y 基准(Y)/文字(T)/角度(A)]:X");
  // The offsets are now 30 and 1, which would give Y by direction; the keyword's choice has to
  // hold.
  Move(40, 11);
  EXPECT_TRUE(Command()->Dimension()->UseXAxis());
  Type("ydatum");
  // The reverse check: offsets of 1 and 30 would give X by direction.
  Move(11, 40);
  EXPECT_FALSE(Command()->Dimension()->UseXAxis());
  Type("5");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Type("t");
  Type("Y=<>");
  // The perpendicular snap only for the second point of a text angle.
  EXPECT_FALSE(Command()->GetDraftingFlag(TVxActionPermission::Perpendicular));
  Type("a");
  Type("0,0");
  EXPECT_TRUE(Command()->GetDraftingFlag(TVxActionPermission::Perpendicular));
  // Relative to 0,0 this is the point 0,-5, straight down, hence the text angle of 270 below.
  Type("@0,-5");
  EXPECT_EQ(CmdLine.Prompt, "指定引线端点或 [X 基准(X)/Y 基准(Y)/文字(T)/角度(A)]");
  Type("11,40");
  const auto D = Dims();
  ASSERT_EQ(D.size(), 1u);
  EXPECT_FALSE(D[0]->UseXAxis());
  EXPECT_EQ(D[0]->TextOverride(), "Y=<>");
  EXPECT_NEAR(D[0]->TextAngle(), 270, 1e-9);
  // The keywords, text and angle add no undo steps of their own.
  EXPECT_EQ(Undo->GetUndoCount(), 1);
}

TEST_F(DimOrdinateActionTest, EnterAndRightClickMakeNothing) {
  Type("dimordinate");
  Type("");
  EXPECT_FALSE(Command());
  Type("dimordinate");
  Type("1,1");
  Move(3, 9);
  // The move has already given the leader an end, yet a right click drops the dimension instead of
  // placing it.
  Click(3, 9, mbRight);
  EXPECT_FALSE(Command());
  EXPECT_TRUE(Dims().empty());
}

}  // namespace
