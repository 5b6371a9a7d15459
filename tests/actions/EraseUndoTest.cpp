// Undo and redo of steps that add or remove many entities at once (an erase
// of a window selection, a paste): the entities come back at their places,
// in the drawing order, with their identifiers, unselected, and the drawing
// is repainted; redo takes the same ones away again.  Runs of such records
// are replayed in one pass, so the tests also cover steps that mix them
// with other records and with entities of another list.
#include <algorithm>
#include <random>

#include "InteractiveFixture.h"
#include "VxRela2D.h"
#include "VxUndo.h"

namespace {

class EraseUndoTest : public InteractiveTest {
 protected:
  // A Side x Side grid of short lines, one unit apart.
  void AddGrid(int Side) {
    for (int Y = 0; Y < Side; ++Y)
      for (int X = 0; X < Side; ++X) AddLine(X, Y, X + 0.5, Y + 0.25);
  }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> R;
    for (TVxEntity* E : Entities()->Items()) R.push_back(E->ID());
    return R;
  }
  // The entities shown, in the order they are painted.
  std::vector<const TVxEntity*> Shown() const {
    std::vector<const TVxEntity*> R;
    for (IVxDisplayEntity* D : Layout->GetDisplayList()) R.push_back(D->DisplayedEntity());
    return R;
  }
  // The entities of the list the view shows, in list order.
  std::vector<const TVxEntity*> InView() const {
    std::vector<const TVxEntity*> R;
    const TRect2D V = Layout->GetViewRect();
    for (TVxEntity* E : Entities()->Items())
      if (E->IsVisible() && IsRectOverlapRect(E->Bounds(), V)) R.push_back(E);
    return R;
  }
  // The state undo must give back exactly: the same objects in the same
  // order, each registered under its identifier and unselected, painted
  // in list order.
  void ExpectState(const TVxEntityArray& Items, const std::vector<int32_t>& Ids) {
    ASSERT_EQ(Entities()->Items(), Items);
    EXPECT_EQ(this->Ids(), Ids);
    for (TVxEntity* E : Items) {
      EXPECT_EQ(Doc->FindObject(E->ID()), E);
      EXPECT_FALSE(E->IsSelected());
    }
    EXPECT_EQ(Layout->Selection()->GetCount(), 0);
    int32_t Last = -1;
    for (const TVxEntity* E : Shown()) {
      const int32_t At = Entities()->IndexOf(E);
      EXPECT_GT(At, Last) << "painted out of the drawing order";
      Last = At;
    }
  }
};

TEST_F(EraseUndoTest, UndoAndRedoOfAWindowEraseRestoreOrderIdsSelectionAndRepaint) {
  AddGrid(20);
  Layout->ZoomExtents();
  Panel.PaintIfInvalidated();
  const TVxEntityArray Before = Entities()->Items();
  const std::vector<int32_t> BeforeIds = Ids();
  // A window over the middle: the lines inside it lie between others in
  // the list.
  Click(4.8, 4.8);
  Click(14.9, 14.9);
  const TVxEntityArray Picked = Layout->GetSelectedList();
  ASSERT_EQ(Picked.size(), 100u);
  Key(VK_DELETE, 0);
  ASSERT_EQ(Entities()->Count(), 300);
  const TVxEntityArray After = Entities()->Items();
  const std::vector<int32_t> AfterIds = Ids();
  for (TVxEntity* E : Picked) EXPECT_EQ(Doc->FindObject(E->ID()), nullptr);

  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    Panel.PaintIfInvalidated();
    Key('Z', ssCtrl, 26);
    EXPECT_TRUE(Panel.Invalidated);
    ExpectState(Before, BeforeIds);
    EXPECT_EQ(Shown(), InView());
    Panel.PaintIfInvalidated();
    Key('Y', ssCtrl, 25);
    EXPECT_TRUE(Panel.Invalidated);
    ExpectState(After, AfterIds);
    for (TVxEntity* E : Picked) EXPECT_EQ(Doc->FindObject(E->ID()), nullptr);
  }
}

TEST_F(EraseUndoTest, AnEraseInAnyOrderOfSelectionComesBackAtEveryIndex) {
  AddGrid(12);
  Layout->ZoomExtents();
  const TVxEntityArray Before = Entities()->Items();
  const std::vector<int32_t> BeforeIds = Ids();
  // Every third line, in a shuffled order of selection, and the last one:
  // the records hold indices counted after the removals before them.
  TVxEntityArray Pick;
  for (size_t I = 0; I < Before.size(); I += 3) Pick.push_back(Before[I]);
  Pick.push_back(Before.back());
  std::shuffle(Pick.begin(), Pick.end(), std::mt19937(5));
  ASSERT_TRUE(Layout->SelectEntities(Pick));
  Key(VK_DELETE, 0);
  ASSERT_EQ(static_cast<size_t>(Entities()->Count()), Before.size() - Pick.size());
  const TVxEntityArray After = Entities()->Items();
  const std::vector<int32_t> AfterIds = Ids();
  ASSERT_TRUE(Doc->Undo());
  ExpectState(Before, BeforeIds);
  ASSERT_TRUE(Doc->Redo());
  ExpectState(After, AfterIds);
  ASSERT_TRUE(Doc->Undo());
  ExpectState(Before, BeforeIds);
}

TEST_F(EraseUndoTest, AStepMixingAdditionsRemovalsChangesAndAnotherListReplaysExactly) {
  AddGrid(6);
  ASSERT_TRUE(Doc->Layouts()->AddLayout("P", false));
  auto* PaperList = dynamic_cast<TVxEntities*>(Doc->Layouts()->GetItemByName("P")->GetEntities());
  ASSERT_NE(PaperList, nullptr);
  ASSERT_NE(PaperList, Entities());
  for (int I = 0; I < 4; ++I) {
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(TSegment2D{{0, I * 1.0}, {1, I * 1.0}});
    PaperList->Add(std::move(L));
  }
  const TVxEntityArray Before = Entities()->Items();
  const std::vector<int32_t> BeforeIds = Ids();
  const TVxEntityArray PaperBefore = PaperList->Items();

  ASSERT_TRUE(Doc->BeginUndoGroup("mixed"));
  // New lines, then old ones and one of the new ones removed, a line
  // moved, entities of a paper layout's list removed between model
  // removals.
  std::vector<std::unique_ptr<TVxEntity>> New;
  for (int I = 0; I < 5; ++I) {
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(TSegment2D{{-5.0 - I, 0}, {-4.0 - I, 1}});
    New.push_back(std::move(L));
  }
  Entities()->AddEntities(std::move(New));
  TVxEntity* NewOne = Entities()->GetItem(-2);
  Entities()->RemoveEntities({Before[7], Before[3], NewOne, Before[20]});
  auto* Moved = dynamic_cast<TVxLine*>(Before[10]);
  ASSERT_NE(Moved, nullptr);
  const double MovedX = Moved->Segment().P1.X;
  Moved->SetXData(TSegment2D{{100, 100}, {101, 101}});
  PaperList->RemoveEntities({PaperBefore[2], PaperBefore[0]});
  Entities()->RemoveEntities({Before[30], Before[0]});
  ASSERT_TRUE(Doc->EndUndoGroup());
  const TVxEntityArray After = Entities()->Items();
  const std::vector<int32_t> AfterIds = Ids();
  const TVxEntityArray PaperAfter = PaperList->Items();

  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    ASSERT_TRUE(Doc->Undo());
    ExpectState(Before, BeforeIds);
    EXPECT_EQ(PaperList->Items(), PaperBefore);
    EXPECT_DOUBLE_EQ(Moved->Segment().P1.X, MovedX);
    ASSERT_TRUE(Doc->Redo());
    ExpectState(After, AfterIds);
    EXPECT_EQ(PaperList->Items(), PaperAfter);
    EXPECT_DOUBLE_EQ(Moved->Segment().P1.X, 100);
  }
}

}  // namespace
