// The rectangle command on a document: its three variants, the switch of
// variant at the first prompt, corners that would give a zero side, whole
// turns of rotation and the colour of the finished rectangle.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionRect.h"
#include "VxColors.h"
#include "VxRect.h"

namespace {

class RectActionTest : public InteractiveTest {
 protected:
  TVxActionRect* Action() const { return dynamic_cast<TVxActionRect*>(Layout->GetCurrentAction()); }
  std::vector<TVxRect*> Rects() const {
    std::vector<TVxRect*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* P = dynamic_cast<TVxRect*>(E)) R.push_back(P);
    return R;
  }
  void TypeAll(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
  void ExpectRect(const TVxRect* R, TPoint2D C, double W, double H, double Rot) {
    ASSERT_NE(R, nullptr);
    EXPECT_TRUE(SamePoint(R->Center(), C)) << R->Center().X << ", " << R->Center().Y;
    EXPECT_NEAR(R->Width(), W, 1e-9);
    EXPECT_NEAR(R->Height(), H, 1e-9);
    EXPECT_NEAR(R->Rotation(), Rot, 1e-9);
  }
};

TEST_F(RectActionTest, EachVariantMakesItsRectangle) {
  struct TCase {
    std::vector<const char*> Input;
    TPoint2D Center;
    double W, H, Rot;
  };
  const TCase Cases[] = {
      {{"rect", "0,0", "10,5"}, {5, 2.5}, 10, 5, 0},
      {{"rect", "10,5", "@-10,-5"}, {5, 2.5}, 10, 5, 0},
      {{"rect 3p", "0,0", "10,0", "3,4"}, {5, 2}, 10, 4, 0},
      {{"rect 3p", "0,0", "10,0", "3,-4"}, {5, -2}, 10, 4, 0},
      {{"rect", "3p", "0,0", "0,10", "@4,3"}, {2, 5}, 10, 4, 90},  // relative to the first point
      {{"rect c", "0,0", "3,2", "45"}, {0, 0}, 6, 4, 45},
      {{"rect", "center", "1,1", "@3,-2", "@0,5"}, {1, 1}, 6, 4, 90},
      {{"rect", "cen", "0,0", "3,2", "-90"}, {0, 0}, 6, 4, 270},
  };
  for (const TCase& C : Cases) {
    for (const char* L : C.Input) Type(L);
    EXPECT_TRUE(Layout->IsIdle()) << C.Input[1];
    ASSERT_EQ(Rects().size(), 1u) << C.Input[1];
    ExpectRect(Rects()[0], C.Center, C.W, C.H, C.Rot);
    EXPECT_EQ(Undo->UndoGroup(Undo->GetUndoCount() - 1)->Name(), "rect");
    Doc->Undo();
    EXPECT_TRUE(Rects().empty());
  }
}

TEST_F(RectActionTest, PromptsAndRefusals) {
  Type("rect");
  EXPECT_EQ(CmdLine.Prompt, "指定第一个角点或 [三点(3P)/中心(C)]");
  EXPECT_FALSE(Action()->GetDraftingFlag(TVxActionPermission::Ortho));
  Type("2p");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Type("c");
  EXPECT_EQ(CmdLine.Prompt, "指定中心点");
  EXPECT_NE(dynamic_cast<TVxActionRectCenter*>(Action()->Variant()), nullptr);
  // A number is no centre, and is passed over without a word.
  CmdLine.Log.clear();
  Type("5");
  Type("abc");
  EXPECT_EQ(CmdLine.Log, (std::vector<std::string>{"无效的点."}));
  Type("0,0");
  Type("3,2");
  EXPECT_EQ(CmdLine.Prompt, "指定旋转角度");
  EXPECT_TRUE(Action()->GetDraftingFlag(TVxActionPermission::Ortho));
  // A right click ends the command without a rectangle.
  Click(5, 5, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Rects().empty());

  Type("rect 3p");
  EXPECT_TRUE(Action()->GetDraftingFlag(TVxActionPermission::Ortho));
  TypeAll({"0,0", "10,0"});
  // A third point on the line of the first two is refused.
  Type("20,0");
  EXPECT_EQ(Action()->Variant()->Step(), 2);
  Type("20,1");
  ASSERT_EQ(Rects().size(), 1u);

  // An argument word it does not know: the command does nothing.
  Type("rect x");
  ASSERT_NE(Action(), nullptr);
  EXPECT_EQ(Action()->Variant(), nullptr);
  Type("1,1");
  Click(5, 5);
  Type("*");
  EXPECT_EQ(Rects().size(), 1u);
}

TEST_F(RectActionTest, ZeroSidesAreRefused) {
  // Two corners on one horizontal or vertical line.
  TypeAll({"rect", "0,0", "10,0"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Click(0, 7);
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_EQ(Action()->Variant()->Step(), 1);
  EXPECT_TRUE(Rects().empty());
  // The preview of such a corner is hidden, not kept from before.
  Move(4, 4);
  EXPECT_TRUE(Action()->Variant()->Preview()->GetVisible());
  Move(4, 0);
  EXPECT_FALSE(Action()->Variant()->Preview()->GetVisible());
  Type("4,3");
  ASSERT_EQ(Rects().size(), 1u);
  ExpectRect(Rects()[0], {2, 1.5}, 4, 3, 0);

  // A corner on an axis through the centre.
  TypeAll({"rect c", "0,0", "0,5"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_EQ(Action()->Variant()->Step(), 1);
  TypeAll({"5,0", "2,1", "0"});
  ASSERT_EQ(Rects().size(), 2u);
  ExpectRect(Rects()[1], {0, 0}, 4, 2, 0);
}

TEST_F(RectActionTest, WholeTurnsAreNoRotation) {
  for (const char* Turn : {"360", "720", "-360"}) {
    TypeAll({"rect c", "1,2", "4,4"});
    Type(Turn);
    ASSERT_EQ(Rects().size(), 1u) << Turn;
    ExpectRect(Rects()[0], {1, 2}, 6, 4, 0);
    EXPECT_EQ(CmdLine.Log.back(), "指定旋转角度: 0");
    Doc->Undo();
  }
  // A picked rotation straight east of the centre is 0 too.
  TypeAll({"rect c", "1,2", "4,4"});
  Click(50, 2);
  ASSERT_EQ(Rects().size(), 1u);
  EXPECT_EQ(Rects()[0]->Rotation(), 0.0);
}

TEST_F(RectActionTest, FinishedRectangleTakesTheDocumentsColour) {
  ASSERT_TRUE(Doc->SetActiveColor(Doc->Colors()->GetItem(3)));
  const auto* Active = dynamic_cast<TVxColor*>(Doc->ActiveColor());
  TypeAll({"rect", "0,0"});
  Move(30, 20);
  const TColor Contrast = Action()->GetContrastColor();
  EXPECT_EQ(Action()->Variant()->Preview()->GetDrawColor(0), Contrast);
  Panel.Repaint();
  const TPoint Mid = Px(15, 20);
  EXPECT_TRUE(Panel.Lit(Mid.X, Mid.Y - 1, Mid.X, Mid.Y + 1));
  Click(30, 20);
  ASSERT_EQ(Rects().size(), 1u);
  EXPECT_TRUE(Rects()[0]->Color()->SameColor(Active));
  EXPECT_NE(Rects()[0]->GetDrawColor(0), Contrast);
}

}  // namespace
