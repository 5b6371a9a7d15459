/*
 * Checks how a table dialog edits a table without touching the drawing: the model loads the table
 * into a detached copy, the dialog changes that copy, and Merge carries the differences back as
 * one undo step. Items are paired with their originals by identifier, so a renamed item is still
 * recognised, and status bits on the copy tell Merge what is new, deleted or current. The two
 * option flags decide whether items absent from the copy are removed from the table and whether a
 * new item's copy takes the identifier given on merging. One test also runs the real dialogs, and
 * the last one compares the status icons pixel by pixel.
 */
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

#include "TableDialogTestSupport.h"
#include "VxDimStyleDialog.h"
#include "VxDimStyles.h"
#include "VxLayerDialog.h"
#include "VxLineTypeDialog.h"
#include "VxLineTypes.h"
#include "VxTextStyle.h"
#include "VxTextStyleDialog.h"
#include "VxTableDialog.h"
#include "VxUndo.h"

namespace {

using TLayerModel = TVxTableModel<TVxLayers, TVxLayer>;
using TLineTypeModel = TVxTableModel<TVxLineTypes, TVxLineType>;

// Each test starts with the layers "0", "Layer1", "walls" and "spare", with "0" active and an
// empty undo list.
class TableDialogModelTest : public TVxTableDocFixture {};

}  // namespace

TEST_F(TableDialogModelTest, LoadMarksWhatIsInUseAndCopiesValuesAndIdentifiers) {
  // With the unused layer active, one item must carry two status bits at once.
  Layers->SetActiveItem(Spare);
  TLayerModel M(TVxTableDialogModel::TOptions{});
  M.Load(Layers);
  TVxLayers* Copy = M.Copy();
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, Layers);
  EXPECT_EQ(Copy->GetDocument(), nullptr);
  ASSERT_EQ(Copy->Count(), Layers->Count());
  for (int32_t I = 0; I < Copy->Count(); ++I) {
    EXPECT_EQ(Copy->GetItem(I)->ID(), Layers->GetItem(I)->ID());
    EXPECT_GT(Copy->GetItem(I)->ID(), 0);
    EXPECT_EQ(Copy->GetItem(I)->Name(), Layers->GetItem(I)->Name());
    // The counterpart is compared as a pointer: it must be the table's own item, not an equal one.
    EXPECT_EQ(M.Counterpart(Copy->GetItem(I)), Layers->GetItem(I));
  }
  // Layer "0" is fixed (never unreferenced), "walls" holds the line,
  // "spare" is unused and active.
  EXPECT_EQ(Copy->GetItem(0)->Status(), 0u);
  EXPECT_EQ(Copy->GetItemByName("walls")->Status(), 0u);
  EXPECT_EQ(Copy->GetItemByName("spare")->Status(), tsCurrent | tsUnreferenced);
  EXPECT_EQ(Copy->Active()->Name(), "spare");
  // An item made in the copy has no counterpart.
  auto Fresh = std::make_unique<TVxLayer>();
  EXPECT_EQ(M.Counterpart(Fresh.get()), nullptr);

  // Line types are matched by name: the line's dashed type is in use.
  TLineTypeModel LM(TVxTableDialogModel::TOptions{});
  LM.Load(Doc->LineTypes());
  // Item 3 is the type the fixture gave its line, item 4 is used by nothing, and item 2 is
  // Continuous. The mask leaves out other bits, such as the one for the current item.
  EXPECT_EQ(LM.Copy()->GetItem(3)->Status() & tsUnreferenced, 0u);
  EXPECT_EQ(LM.Copy()->GetItem(4)->Status() & tsUnreferenced, tsUnreferenced);
  EXPECT_EQ(LM.Copy()->GetItem(2)->Status() & tsUnreferenced, 0u);
}

TEST_F(TableDialogModelTest, MergeIsOneUndoStepThatUndoRestoresAndRedoRepeats) {
  TLayerModel M({false, true});
  M.Load(Layers);
  TVxLayers* Copy = M.Copy();
  Copy->GetItemByName("walls")->SetName("outer walls");
  // The old name is gone from the copy, so Merge cannot find this layer by name and has to go by
  // its identifier.
  EXPECT_EQ(Copy->GetItemByName("walls"), nullptr);
  Copy->GetItemByName("outer walls")->SetFreeze(true);
  auto Fresh = std::make_unique<TVxLayer>();
  Fresh->SetName("new");
  Fresh->SetStatus(tsNew | tsUnreferenced);
  // The copy owns the layer from here on; the raw pointer is kept to read the identifier after the
  // merge.
  TVxLayer* FreshRaw = Copy->Add(std::move(Fresh));
  M.MakeCurrent(FreshRaw);
  TVxLayer* SpareCopy = Copy->GetItemByName("spare");
  // Deleting only sets a bit. The item stays in the copy, and Merge removes its counterpart from
  // the table.
  SpareCopy->SetStatus(SpareCopy->Status() | tsDeleted);

  const int32_t UndoBefore = Doc->UndoRedo()->GetUndoCount();
  M.Merge();
  // A rename, a freeze, an added layer, a deleted layer and a change of the current layer count
  // together as one step.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), UndoBefore + 1);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Layer1", "outer walls", "new"}));
  // Walls was fetched before the merge and still shows the change, so the existing layer was
  // updated in place, not replaced.
  EXPECT_TRUE(Walls->Freeze());
  EXPECT_EQ(Layers->Active()->Name(), "new");
  // The new layer's copy took the new layer's identifier.
  EXPECT_EQ(FreshRaw->ID(), Layers->Active()->ID());
  // The identifier must also lead to the new layer through the document, which shows that it was
  // registered there.
  EXPECT_TRUE(Doc->FindObject(FreshRaw->ID()) == Layers->Active());

  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Layer1", "walls", "spare"}));
  EXPECT_FALSE(Layers->GetItemByName("walls")->Freeze());
  // Undo brings back the active layer as well as the list of layers.
  EXPECT_EQ(Layers->Active()->Name(), "0");
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Layer1", "outer walls", "new"}));
  EXPECT_EQ(Layers->Active()->Name(), "new");
}

// OK in a table dialog where nothing was changed (a refused delete changes
// nothing) records no undo step and leaves the drawing as it was (the
// window takes every recorded change for a modification).
TEST_F(TableDialogModelTest, OkWithNothingChangedRecordsNothingInEveryTableDialog) {
  int32_t Recorded = 0;
  // The callback refers to a local counter, while the document lives on until TearDown, so the
  // callback is taken off again at the end of the test.
  Doc->UndoRedo()->OnChange = [&](TVxObject*) { ++Recorded; };
  struct TCase {
    const char* Name;
    std::vector<TVxDialogField> Fields;
    std::function<bool()> Show;
    int32_t Steps;
  };
  auto ShowLayers = [&] { return ShowLayersDialog(Layers); };
  auto ShowTypes = [&] { return ShowLineTypesDialog(Doc->LineTypes()); };
  const TCase Cases[] = {
      {"layers", {}, ShowLayers, 0},
      {"layers after a refused delete", {{"layers", "walls"}, {"delete", "click"}}, ShowLayers, 0},
      {"layers after apply", {{"apply", "click"}}, ShowLayers, 0},
      {"line types", {}, ShowTypes, 0},
      {"line types after a refused delete",
       {{"types", "ByLayer"}, {"delete", "click"}},
       ShowTypes,
       0},
      {"text styles", {}, [&] { return ShowTextStylesDialog(Doc->TextStyles()); }, 0},
      {"dimension styles", {}, [&] { return ShowDimStylesDialog(Doc->DimStyles()); }, 0},
      // A change is still one step.
      {"a layer frozen", {{"layers", "spare/freeze"}}, ShowLayers, 1},
      {"a line type scale", {{"globalscale", "2.5"}}, ShowTypes, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new script for each case installs its answerers and removes them when the case ends, so no
    // step is left over for the next one.
    TVxDialogScript Script;
    Script.Steps.push_back(TVxDialogScript::Answer(C.Fields, true));
    // All cases share one document and their changes stay in it, so the undo count is compared
    // with its value just before the dialog.
    const int32_t Before = Doc->UndoRedo()->GetUndoCount();
    Recorded = 0;
    EXPECT_TRUE(C.Show());
    EXPECT_EQ(Script.Opened.size(), 1u);
    EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Before + C.Steps);
    // Only whether a change was reported matters here, not how many reports one step makes.
    EXPECT_EQ(Recorded > 0, C.Steps > 0) << Recorded;
  }
  Doc->UndoRedo()->OnChange = nullptr;
}

TEST_F(TableDialogModelTest, ApplyingTwiceAddsANewItemOnceAndUpdatesItAfterwards) {
  TLayerModel M({false, true});
  M.Load(Layers);
  auto Fresh = std::make_unique<TVxLayer>();
  Fresh->SetName("new");
  TVxLayer* FreshRaw = M.Copy()->Add(std::move(Fresh));
  // The first merge adds the layer and gives its copy the new identifier. The second then finds a
  // counterpart and only carries the lock over.
  M.Merge();
  FreshRaw->SetLock(true);
  M.Merge();
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Layer1", "walls", "spare", "new"}));
  EXPECT_TRUE(Layers->GetItemByName("new")->Lock());

  // Without taking the identifier the second merge adds it again.
  TLayerModel Plain({false, false});
  Plain.Load(Layers);
  auto Other = std::make_unique<TVxLayer>();
  Other->SetName("other");
  Plain.Copy()->Add(std::move(Other));
  Plain.Merge();
  Plain.Merge();
  // The first half left five layers; the two plain merges add "other" twice, which makes seven.
  EXPECT_EQ(Layers->Count(), 7);
}

TEST_F(TableDialogModelTest, RemovingMissingItemsSparesFixedAndActiveItems) {
  TVxLineTypes* Types = Doc->LineTypes();
  const int32_t Count = Types->Count();
  // The test uses the items at index 4 and 5, so the table needs at least six.
  ASSERT_GE(Count, 6);
  Types->SetActiveIndex(4);
  const std::string ActiveName = Types->GetItem(4)->Name();
  const std::string GoneName = Types->GetItem(5)->Name();
  TLineTypeModel M({true, true});
  M.Load(Types);
  TVxLineTypes* Copy = M.Copy();
  // The copy makes Continuous current and loses item 5 and the document's
  // active item; the table refuses to remove its active item.
  M.MakeCurrent(Copy->GetItem(2));
  // The higher index goes first. Removing item 4 first would move item 5 down into its place, and
  // the second call would hit the wrong item.
  ASSERT_TRUE(Copy->RemoveAt(5));
  ASSERT_TRUE(Copy->RemoveAt(4));
  M.Merge();
  // The copy lost two items but the table loses only one, because the other was still active when
  // the removal was tried.
  EXPECT_EQ(Types->Count(), Count - 1);
  EXPECT_EQ(Types->IndexOfName(GoneName), -1);
  EXPECT_GE(Types->IndexOfName(ActiveName), 0);
  // The current item is changed all the same, so it is switched after the removals.
  EXPECT_EQ(Types->Active(), Types->Continuous());
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Types->Count(), Count);
  EXPECT_GE(Types->IndexOfName(GoneName), 0);
}

TEST_F(TableDialogModelTest, ATableWithoutDocumentMergesWithoutUndo) {
  TVxLayers Loose;
  TLayerModel M({false, true});
  M.Load(&Loose);
  auto Fresh = std::make_unique<TVxLayer>();
  Fresh->SetName("x");
  M.Copy()->Add(std::move(Fresh));
  M.Merge();
  // Items without identifiers have no counterparts: each merge adds.
  const int32_t X = Loose.IndexOfName("x");
  // At least two items stand before the new one, so the table has contents of its own even without
  // a document.
  ASSERT_GE(X, 2);
  EXPECT_FALSE(Loose.GetItem(X)->IsDocRegister());
  EXPECT_EQ(Loose.GetItem(X)->GetDocument(), nullptr);
  // The fixture's document has no part in this merge, and its undo list stays as SetUp left it.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 0);
}

TEST_F(TableDialogModelTest, DeletedNewItemsNeverReachTheTableAndDropDeletedClearsThem) {
  TLayerModel M({false, true});
  M.Load(Layers);
  auto Fresh = std::make_unique<TVxLayer>();
  Fresh->SetName("gone");
  // Stands for an item that was made and deleted again before OK or Apply.
  Fresh->SetStatus(tsNew | tsDeleted);
  M.Copy()->Add(std::move(Fresh));
  M.Merge();
  EXPECT_EQ(Layers->IndexOfName("gone"), -1);
  // Takes the marked item out of the copy, so that the copy and the table have the same number of
  // items again.
  M.DropDeleted();
  EXPECT_EQ(M.Copy()->IndexOfName("gone"), -1);
  EXPECT_EQ(M.Copy()->Count(), Layers->Count());
}

TEST(ResStatusTest, StatusIconsFollowTheBitsInTheirOrder) {
  const TVxResStatus Res;
  for (const char* Name : {"NORMAL", "NEW", "USELESS", "CURRENT", "DELETED"}) {
    const QPixmap P = Res.Picture(Name);
    EXPECT_EQ(P.size(), QSize(16, 16)) << Name;
    EXPECT_GT(VxColorCount(P.toImage()), 2u) << Name;
  }
  EXPECT_TRUE(Res.Picture("OTHER").isNull());
  // Deleted wins over new, new over unreferenced; current is drawn beside.
  auto Cell = [&](uint32_t Status) {
    // The cell is 40 by 20 pixels, so a 16 pixel icon is centred vertically with 2 pixels above
    // and below it.
    QImage Img(40, 20, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    Res.Draw(P, QRect(0, 0, 40, 20), Status);
    return Img;
  };
  // Builds the expected picture by drawing one icon at the given X on the same white ground.
  auto Icon = [&](const char* Name, int X) {
    QImage Img(40, 20, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    P.drawPixmap(X, 2, Res.Picture(Name));
    return Img;
  };
  // The status icon starts at 2 and the current icon at 17, so column 17 belongs to both. The
  // strip stops at column 16 to compare the status icon alone.
  auto Left = [](const QImage& I) { return I.copy(0, 0, 17, 20); };
  EXPECT_EQ(Left(Cell(tsDeleted | tsNew | tsUnreferenced)), Left(Icon("DELETED", 2)));
  EXPECT_EQ(Left(Cell(tsNew | tsUnreferenced)), Left(Icon("NEW", 2)));
  EXPECT_EQ(Left(Cell(tsUnreferenced)), Left(Icon("USELESS", 2)));
  // The whole cell is compared here, which also shows that nothing is drawn on the right without
  // the current bit.
  EXPECT_EQ(Cell(0), Icon("NORMAL", 2));
  // The remaining 23 columns, 17 to 39, hold the icon of the current item.
  EXPECT_EQ(Cell(tsCurrent).copy(17, 0, 23, 20), Icon("CURRENT", 17).copy(17, 0, 23, 20));
  EXPECT_NE(Cell(tsCurrent), Cell(0));
}
