// Cut, copy and paste through the drawing's own clipboard, and erase.
#include <memory>

#include "InteractiveFixture.h"
#include "VxActionClipboard.h"
#include "VxBlocks.h"
#include "VxInsert.h"
#include "VxLayers.h"

namespace {

class ClipboardActionTest : public InteractiveTest {
 protected:
  TVxLayer* AddLayer(const std::string& Name) {
    auto L = std::make_unique<TVxLayer>();
    L->SetName(Name);
    return Doc->Layers()->Add(std::move(L));
  }
  void SelectAll() {
    for (TVxEntity* E : Entities()->Items()) Layout->SelectEntity(E);
  }
  auto* Paste() { return dynamic_cast<TVxActionPasteClip*>(Doc->GetCurrentAction()); }
};

TEST_F(ClipboardActionTest, CutTakesTheSelectionAtOncePasteHoldsTheLowerLeftCorner) {
  AddLine(10, 20, 30, 20);
  AddLine(15, 25, 40, 50);
  SelectAll();
  const int32_t Before = Undo->GetUndoCount();
  Type("cutclip");
  EXPECT_EQ(Entities()->Count(), 0);
  EXPECT_EQ(Undo->GetUndoCount(), Before + 1);

  Move(100, 100);
  Type("pasteclip");
  ASSERT_NE(Paste(), nullptr);
  EXPECT_TRUE(SamePoint(Paste()->BasePoint(), {10, 20}));
  Move(20, 30);
  ASSERT_EQ(Paste()->PreviewCount(), 2u);
  EXPECT_EQ(Entities()->Count(), 0);
  // The previews follow the cursor: the first line now runs from (20, 30).
  Panel.Repaint();
  const TPoint On = Px(30, 30);
  EXPECT_TRUE(Panel.Lit(On.X - 1, On.Y - 1, On.X + 1, On.Y + 1));
  Click(200, 300);
  ASSERT_EQ(Segments().size(), 2u);
  EXPECT_TRUE(SamePoint(Segments()[0].P1, {200, 300}));
  EXPECT_TRUE(SamePoint(Segments()[1].P2, {230, 330}));
  EXPECT_EQ(Undo->GetUndoCount(), Before + 2);
  // The clipboard keeps its content: a second paste adds another copy.
  Type("pasteclip");
  Click(0, 0);
  ASSERT_EQ(Segments().size(), 4u);
  EXPECT_TRUE(SamePoint(Segments()[2].P1, {0, 0}));
  Doc->Undo();
  EXPECT_EQ(Segments().size(), 2u);
}

TEST_F(ClipboardActionTest, InvisibleEntitiesNeverMoveThePasteBase) {
  AddLine(10, 20, 30, 20);
  TVxLine* Hidden = AddLine(-100, -100, -90, -90);
  SelectAll();
  Hidden->SetVisible(false);
  Type("copyclip");
  Type("pasteclip");
  ASSERT_NE(Paste(), nullptr);
  EXPECT_TRUE(SamePoint(Paste()->BasePoint(), {10, 20}));
  Click(50, 50);
  ASSERT_EQ(Segments().size(), 4u);
  EXPECT_TRUE(SamePoint(Segments()[2].P1, {50, 50}));
  EXPECT_TRUE(SamePoint(Segments()[3].P1, {-60, -70}));
}

// The base point comes from what the entities draw: a block reference's
// bounds carry a margin of some pixels for the screen, which must not shift
// the pasted reference off the point clicked.
TEST_F(ClipboardActionTest, PastedBlockReferenceLandsOnThePointClicked) {
  auto B = std::make_unique<TVxBlock>();
  B->SetName("Plate");
  TVxBlock* Block = B.get();
  ASSERT_TRUE(Doc->Blocks()->Add(B));
  auto Edge = CreateEntity<TVxLine>(Doc.get(), false);
  Edge->SetXData(TSegment2D{{0, 0}, {10, 5}});
  Block->Entities()->Add(std::move(Edge));
  auto I = CreateEntity<TVxInsert>(Doc.get(), false);
  I->SetBlock(Block);
  I->SetPosition({20, 30});
  std::unique_ptr<TVxObject> Obj(I.release());
  ASSERT_TRUE(Layout->AddEntity(Obj));
  AddLine(25, 40, 40, 40);
  Layout->UpdateDisplayList();
  SelectAll();
  Type("copyclip");
  Type("pasteclip");
  ASSERT_NE(Paste(), nullptr);
  EXPECT_TRUE(SamePoint(Paste()->BasePoint(), {20, 30}));
  Click(50, 50);
  std::vector<TVxInsert*> Inserts;
  for (TVxEntity* E : Entities()->Items())
    if (auto* X = dynamic_cast<TVxInsert*>(E)) Inserts.push_back(X);
  ASSERT_EQ(Inserts.size(), 2u);
  EXPECT_TRUE(SamePoint(Inserts[1]->Position(), {50, 50}));
  ASSERT_EQ(Segments().size(), 2u);
  EXPECT_TRUE(SamePoint(Segments()[1].P1, {55, 60}));
}

TEST_F(ClipboardActionTest, CopyLeavesDrawingAndSelectionAsTheyWere) {
  AddLine(0, 0, 10, 0);
  SelectAll();
  const int32_t Before = Undo->GetUndoCount();
  Type("copyclip");
  EXPECT_EQ(Entities()->Count(), 1);
  EXPECT_EQ(Layout->GetSelectedList().size(), 1u);
  EXPECT_EQ(Undo->GetUndoCount(), Before);
}

TEST_F(ClipboardActionTest, WithoutSelectionPicksUntilRightClickAndEmptyPasteEndsAtOnce) {
  Type("pasteclip");
  EXPECT_EQ(Doc->GetCurrentAction(), Layout->GetIdleAction());
  AddLine(0, 0, 10, 0);
  Type("cutclip");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Click(5, 0);
  EXPECT_EQ(Entities()->Count(), 1);
  Click(5, 0, mbRight);
  EXPECT_EQ(Entities()->Count(), 0);
  // Nothing picked at the right click: the clipboard keeps the line.
  Type("cutclip");
  Click(500, 500, mbRight);
  Type("pasteclip");
  Click(1, 1);
  ASSERT_EQ(Segments().size(), 1u);
  EXPECT_TRUE(SamePoint(Segments()[0].P2, {11, 1}));
}

// Lines typed while cut or paste wait: cut picks at typed points and takes
// them on Enter; paste, which shows its own prompt while it waits, places
// at a typed point; other text is refused.
TEST_F(ClipboardActionTest, TypedPicksAndPlaces) {
  AddLine(0, 0, 10, 0);
  Type("copyclip");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("5,0");
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  Type("pasteclip");
  ASSERT_NE(Paste(), nullptr);
  EXPECT_EQ(CmdLine.Prompt, "插入点");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "需要点.");
  EXPECT_EQ(CmdLine.Prompt, "插入点");
  Type("20,5");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(CmdLine.Prompt, "命令");
  ASSERT_EQ(Segments().size(), 2u);
  EXPECT_TRUE(SamePoint(Segments()[1].P1, {20, 5}));
  EXPECT_TRUE(SamePoint(Segments()[1].P2, {30, 5}));
}

TEST_F(ClipboardActionTest, PasteKeepsLayersByNameAndAddsMissingOnes) {
  TVxLayer* A = AddLayer("A");
  AddLine(0, 0, 10, 0)->SetLayer(A);
  SelectAll();
  Type("cutclip");
  // The layer is renamed: the drawing no longer has a layer "A".
  A->SetName("B");
  Type("pasteclip");
  Click(5, 5);
  ASSERT_EQ(Entities()->Count(), 1);
  TVxLayer* Got = Entities()->GetItem(0)->Layer();
  ASSERT_NE(Got, nullptr);
  EXPECT_EQ(Got->Name(), "A");
  EXPECT_NE(Got, A);
  EXPECT_EQ(Doc->Layers()->GetItemByName("A"), Got);
  // Pasted again, the line goes onto that same layer.
  Type("pasteclip");
  Click(50, 5);
  EXPECT_EQ(Entities()->GetItem(1)->Layer(), Got);
}

TEST_F(ClipboardActionTest, EraseWithSelectionAtOnceElsePicksUntilRightClick) {
  AddLine(0, 0, 10, 0);
  AddLine(0, 5, 10, 5);
  Layout->SelectEntity(Entities()->GetItem(0));
  const int32_t Before = Undo->GetUndoCount();
  Type("erase");
  EXPECT_EQ(Entities()->Count(), 1);
  EXPECT_EQ(Doc->GetCurrentAction(), Layout->GetIdleAction());
  EXPECT_EQ(Undo->GetUndoCount(), Before + 1);
  Doc->Undo();
  EXPECT_EQ(Entities()->Count(), 2);

  Type("erase");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Click(500, 500, mbRight);
  EXPECT_EQ(Entities()->Count(), 2);
  Type("erase");
  Click(5, 5);
  EXPECT_EQ(Entities()->Count(), 2);
  Click(5, 5, mbRight);
  ASSERT_EQ(Segments().size(), 1u);
  EXPECT_TRUE(SamePoint(Segments()[0].P1, {0, 0}));
}

}  // namespace
