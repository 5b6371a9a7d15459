// Explode, stretch and lengthen: explode at once on a selection, or after
// selecting until a right click; stretch and lengthen change nothing.
#include "ModifyFixture.h"
#include "VxActionExplode.h"

namespace {

using ExplodeActionTest = ModifyTest;

TEST_F(ExplodeActionTest, APolylineSelectedBeforeIsReplacedAtOnce) {
  TVxPolyline* P = AddPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  Layout->SelectEntity(P);
  const int32_t Groups = Undo->GetUndoCount();
  Type("explode");
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "1 objects exploded");
  EXPECT_EQ(Segments().size(), 3u);
  EXPECT_TRUE(All<TVxPolyline>().empty());
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(LastGroup(), "explode");
  Doc->Undo();
  EXPECT_EQ(Count(), 1u);
}

TEST_F(ExplodeActionTest, OnlyTheBlockReferenceOfALineAndAnInsertGoes) {
  TVxLine* L = AddLine(50, 50, 60, 50);
  TVxInsert* I = AddInsert({0, 0});
  Layout->SelectEntity(L);
  Layout->SelectEntity(I);
  Type("explode");
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "1 objects exploded");
  EXPECT_EQ(Entities()->IndexOf(I), -1);
  EXPECT_EQ(Segments().size(), 3u);  // the line and the block's two lines
  EXPECT_TRUE(L->IsSelected());
}

TEST_F(ExplodeActionTest, WithoutASelectionItSelectsUntilARightClick) {
  AddPolyline({{0, 0}, {10, 0}, {10, 10}});
  AddPolyline({{20, 0}, {30, 0}});
  AddLine(0, 30, 10, 30);
  Type("explode");
  EXPECT_TRUE(Running());
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Type("qqq");
  EXPECT_EQ(LastLog(), "无效的点.");
  EXPECT_TRUE(Running());
  Click(5, 0);
  Click(25, 0, mbLeft, ssCtrl);
  Click(5, 30, mbLeft, ssCtrl);
  Click(40, 40, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "2 objects exploded");
  EXPECT_EQ(Segments().size(), 4u);
  // Nothing explodable: the count is 0.
  Type("explode");
  Click(40, 40, mbRight);
  EXPECT_EQ(LastLog(), "0 objects exploded");
  EXPECT_FALSE(Running());
  // Enter ends the selection as the right click does; a typed point picks.
  AddPolyline({{40, 0}, {50, 0}});
  Type("explode");
  Type("45,0");
  Type("");
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "1 objects exploded");
}

TEST_F(ExplodeActionTest, StretchAndLengthenSelectAndChangeNothing) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  for (const char* Word : {"stretch", "lengthen"}) {
    const int32_t Groups = Undo->GetUndoCount();
    Type(Word);
    EXPECT_TRUE(Running());
    Click(5, 0);
    EXPECT_TRUE(L->IsSelected());
    Type("qqq");
    EXPECT_EQ(LastLog(), "无效的点.");
    Type("5,5");  // a window from there
    EXPECT_TRUE(Running());
    // The right click or Enter ends.
    if (std::string(Word) == "stretch")
      Click(40, 40, mbRight);
    else
      Type("");
    EXPECT_FALSE(Running()) << Word;
    EXPECT_FALSE(L->IsSelected());
    EXPECT_TRUE(SamePoint(L->Segment().P2, {10, 0}));
    EXPECT_EQ(Undo->GetUndoCount(), Groups);
  }
}

}  // namespace
