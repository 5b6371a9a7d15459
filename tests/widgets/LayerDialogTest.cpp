/*
 * Drives the layer manager both as a whole dialog, answered by a queued script, and as a bare form
 * whose grid gets synthetic mouse presses. Edits land in a working copy; the tests check that the
 * document's own layers change only on a merge by OK or Apply, and that one OK makes a single undo
 * step. A script must be queued before the call that opens a dialog, since the answers run while
 * that call is still in progress. The slow-click test also replaces the grid's global clock with a
 * counter it advances by hand.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "TableDialogTestSupport.h"
#include "VxColors.h"
#include "VxLayerDialog.h"
#include "VxLineTypeDialog.h"
#include "VxUndo.h"

namespace {

// Compared with the script's messages as a whole string, so the CRLF breaks and tabs count.
// Adjacent literals join without a separator, which is why one may end in the middle of a
// sentence.
const char* const DeleteRefused =
    "未删除选择的图层.\r\n\r\n不能删除下列图层:\r\n\t图层0 和 "
    "定义点\r\n\t当前图层\r\n\t依赖外部参照的图层\r\n\t包含对象的图层";
const char* const CurrentRefused =
    "选择的图层不能置为当前.\r\n\r\n不能将下列图层置为当前:\r\n\t依赖外部参照的图层\r\n\t已冻结"
    "的图层\r\n\t已删除的图层";
const char* const EmptyName = "图层名称无效.\r\n\r\n图层名称必须至少包含一个字符.";

// Adds a hand-driven clock and mouse presses to the shared table document fixture.
class LayerDialogTest : public TVxTableDocFixture {
 protected:
  void TearDown() override {
    // The tick source outlives the test, and a test may have set it to a lambda that captures this
    // fixture; left in place it would read a destroyed object.
    TVxLayerGrid::TickSource() = FSavedTicks;
    TVxTableDocFixture::TearDown();
  }
  // A left press on a cell of the grid, as the mouse gives it.
  static void Press(TVxLayerGrid* Grid, int Col, int Row) {
    const QPoint P = Grid->CellRect(Col, Row).center();
    // The event goes to the viewport, so the position is in viewport coordinates, the same ones
    // CellRect is used in here. sendEvent delivers it at once, so the effects can be checked right
    // after Press returns.
    QMouseEvent E(QEvent::MouseButtonPress, P, Grid->viewport()->mapToGlobal(P), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Grid->viewport(), &E);
  }
  int64_t Now = 100000;
  // Copied while the fixture is constructed, before a test body can replace the source.
  std::function<int64_t()> FSavedTicks = TVxLayerGrid::TickSource();
};

}  // namespace

TEST_F(LayerDialogTest, AUserSessionIsMergedOnOkAsOneUndoStep) {
  TVxDialogScript Script;
  // The steps depend on each other: an entry naming a layer also makes it the one the next button
  // acts on. So "spare/freeze" must come just before the refused "current", and "stairs" can be
  // selected only after the rename.
  Script.Steps.push_back(TVxDialogScript::Answer(
      {
          {"new", "click"},             // 图层1
          {"new", "click"},             // 图层2
          {"layers", "图层1=stairs"},   // renamed
          {"layers", "图层2=STAIRS"},   // another layer's name: kept
          {"layers", "图层2= "},        // empty: refused with the message
          {"layers", "spare/freeze"},   // frozen
          {"current", "click"},         // refused: frozen
          {"layers", "walls"},          //
          {"delete", "click"},          // refused: used
          {"layers", "0"},              //
          {"delete", "click"},          // refused: layer 0
          {"layers", "Layer1"},         //
          {"delete", "click"},          // deleted
          {"layers", "stairs"},         //
          {"current", "click"},         // current
          {"layers", "walls/visible"},  // hidden
      },
      true));
  const int32_t UndoBefore = Doc->UndoRedo()->GetUndoCount();
  EXPECT_TRUE(ShowLayersDialog(Layers));
  EXPECT_EQ(Script.Opened, (std::vector<std::string>{"layer"}));
  // The clash with STAIRS, equal to "stairs" but for case, is dropped silently and adds no
  // message. The two delete refusals are for walls and then for layer 0.
  EXPECT_EQ(Script.Messages,
            (std::vector<std::string>{EmptyName, CurrentRefused, DeleteRefused, DeleteRefused}));
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "walls", "spare", "stairs", "图层2"}));
  EXPECT_EQ(Layers->Active()->Name(), "stairs");
  EXPECT_TRUE(Layers->GetItemByName("spare")->Freeze());
  EXPECT_FALSE(Walls->Visible());
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), UndoBefore + 1);

  // A single undo must bring back the deleted Layer1 at its old place, the active layer and both
  // flags together.
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Layer1", "walls", "spare"}));
  EXPECT_EQ(Layers->Active()->Name(), "0");
  EXPECT_FALSE(Layers->GetItemByName("spare")->Freeze());
  EXPECT_TRUE(Layers->GetItemByName("walls")->Visible());
}

TEST_F(LayerDialogTest, CancelKeepsWhatApplyMergedAndApplyTwiceAddsOnce) {
  TVxDialogScript Script;
  Script.Steps.push_back(TVxDialogScript::Answer(
      {{"new", "click"}, {"apply", "click"}, {"apply", "click"}, {"new", "click"}}, false));
  // True even though the dialog ends with Cancel, because Apply had already merged. The layer made
  // after the last Apply is lost, so only 图层1 is added.
  EXPECT_TRUE(ShowLayersDialog(Layers));
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Layer1", "walls", "spare", "图层1"}));
  EXPECT_EQ(Layers->GetItemByName("图层1")->Status() & tsNew, tsNew);
  EXPECT_FALSE(ShowLayersDialog(nullptr));
}

TEST_F(LayerDialogTest, TheFormShowsTheCopyAndItsStates) {
  Layers->SetActiveItem(Walls);
  TVxLayersForm Form;
  Form.SetLayers(Layers);
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("图层管理"));
  EXPECT_EQ(Form.findChild<QLabel*>("status")->text(), QString::fromUtf8(" 当前图层: walls"));
  TVxLayerGrid* Grid = Form.Grid();
  EXPECT_EQ(Grid->RowCount(), Layers->Count() + 1);
  EXPECT_EQ(Grid->ColCount(), 9);
  EXPECT_EQ(Grid->Layers(), Form.WorkingCopy());
  EXPECT_NE(Form.WorkingCopy(), Layers);
  // Two new layers get the next free numbers.
  Form.WorkingCopy()->GetItemByName("spare")->SetName("图层1");
  Form.btnNewClick();
  Form.btnNewClick();
  const int32_t N = Form.WorkingCopy()->Count();
  EXPECT_EQ(Form.WorkingCopy()->GetItem(N - 2)->Name(), "图层2");
  EXPECT_EQ(Form.WorkingCopy()->GetItem(N - 1)->Name(), "图层3");
  EXPECT_EQ(Form.WorkingCopy()->GetItem(N - 1)->Status(), tsNew | tsUnreferenced);
  // Deleting an unused layer twice restores it.
  Grid->SetRow(N);
  Form.btnDeleteClick();
  EXPECT_EQ(Grid->SelectedItem()->Status() & tsDeleted, tsDeleted);
  Form.btnDeleteClick();
  EXPECT_EQ(Grid->SelectedItem()->Status() & tsDeleted, 0u);
  // The third click marks the layer deleted again, so that this state is in the picture too.
  Form.btnDeleteClick();
  // The document is untouched until a merge.
  EXPECT_EQ(Layers->Count(), 4);
  // Every state picture and a colour and weight of their own in the picture.
  TVxLayer* L1 = Form.WorkingCopy()->GetItemByName("Layer1");
  L1->SetVisible(false);
  L1->SetFreeze(true);
  L1->SetLock(true);
  L1->SetPlot(false);
  L1->Color()->SetIndexColor(1);
  L1->SetLineWeight(50);
  const QImage Shot = VxDialogShot(Form, "layer-manager");
  EXPECT_GT(VxColorCount(Shot), 40u);
}

TEST_F(LayerDialogTest, ASlowSecondClickOnANameOpensTheEditor) {
  TVxLayersForm Form;
  Form.SetLayers(Layers);
  Form.show();
  TVxLayerGrid* Grid = Form.Grid();
  TVxLayerGrid::TickSource() = [this] { return Now; };
  // Spare is item 3, hence row 4; the working copy has the same order as the document here.
  const int Row = Layers->IndexOf(Spare) + 1;
  struct TCase {
    int64_t Wait;
    bool Opens;
  } Cases[] = {{300, false}, {1000, true}, {4000, true}, {5000, false}, {6000, false}};
  for (const TCase& C : Cases) {
    Grid->NameEdit()->hide();
    Press(Grid, 1, Row);
    Now += C.Wait;
    Press(Grid, 1, Row);
    EXPECT_EQ(Grid->NameEdit()->isVisible(), C.Opens) << C.Wait;
    // A gap far past the longest accepted wait keeps the next case's first press from pairing with
    // this case's last one.
    Now += 10000;
  }
  // Layer "0" is never renamed in place; another row's click does not count.
  Grid->NameEdit()->hide();
  Press(Grid, 1, 1);
  Now += 1000;
  Press(Grid, 1, 1);
  EXPECT_FALSE(Grid->NameEdit()->isVisible());
  Press(Grid, 1, Row - 1);
  Now += 1000;
  Press(Grid, 1, Row);
  EXPECT_FALSE(Grid->NameEdit()->isVisible());
  // The press on this row just before counts as the first click, so one more after 1000 is enough.
  Now += 1000;
  Press(Grid, 1, Row);
  ASSERT_TRUE(Grid->NameEdit()->isVisible());
  EXPECT_EQ(Grid->NameEdit()->text(), "spare");
  Grid->NameEdit()->setText("store");
  QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(Grid->NameEdit(), &Enter);
  EXPECT_FALSE(Grid->NameEdit()->isVisible());
  EXPECT_EQ(Form.WorkingCopy()->GetItem(Row - 1)->Name(), "store");
  // Clicks on the state columns toggle; the colour cell opens the colour
  // dialog with ByLayer and ByBlock disabled.
  Press(Grid, 3, Row);
  EXPECT_TRUE(Form.WorkingCopy()->GetItem(Row - 1)->Freeze());
  Press(Grid, 8, Row);
  EXPECT_FALSE(Form.WorkingCopy()->GetItem(Row - 1)->Plot());
  TVxDialogScript Script;
  // Starts as true so that the check below also fails if the colour dialog never opens.
  bool ByLayerEnabled = true;
  Script.Steps.push_back([&](QDialog& D) {
    ByLayerEnabled = D.findChild<QPushButton*>("bylayer")->isEnabled();
    QString Error;
    return VxAnswerDialog(D, {{"index", "5"}}, true, Error);
  });
  Press(Grid, 5, Row);
  EXPECT_FALSE(ByLayerEnabled);
  EXPECT_EQ(Form.WorkingCopy()->GetItem(Row - 1)->Color()->IndexColor(), 5);
  // The document's layer keeps colour 7, since nothing has been merged.
  EXPECT_EQ(Spare->Color()->IndexColor(), 7);
}

TEST_F(LayerDialogTest, LineTypesLoadedWhilePickingReachTheDocumentFirst) {
  const int32_t Types = Doc->LineTypes()->Count();
  TVxDialogScript Script;
  // Steps are used in the order the dialogs open, not close: the layer dialog's answer opens the
  // line type dialog, whose "apply" opens the load dialog. The type can be picked only once that
  // third answer has loaded it.
  Script.Steps.push_back(TVxDialogScript::Answer({{"layers", "spare/linetype"}}, true));
  // The pick-mode dialog loads a library type and picks it.
  Script.Steps.push_back(
      TVxDialogScript::Answer({{"apply", "click"}, {"types", "ACAD_ISO10W100"}}, true));
  Script.Steps.push_back(TVxDialogScript::Answer({{"types", "ACAD_ISO10W100"}}, true));
  EXPECT_TRUE(ShowLayersDialog(Layers));
  ASSERT_EQ(Script.Opened, (std::vector<std::string>{"layer", "linetype", "linetypeload"}));
  EXPECT_EQ(Doc->LineTypes()->Count(), Types + 1);
  EXPECT_GE(Doc->LineTypes()->IndexOfName("ACAD_ISO10W100"), 0);
  EXPECT_EQ(Spare->LineType()->Name(), "ACAD_ISO10W100");
  EXPECT_EQ(Spare->LineType()->ByKind(), bkByLayer);
}

TEST_F(LayerDialogTest, TheLineWeightCellPicksWithTheLineWeightDialog) {
  TVxDialogScript Script;
  Script.Steps.push_back(TVxDialogScript::Answer(
      {{"layers", "spare/lineweight"}, {"layers", "walls/lineweight"}}, true));
  Script.Steps.push_back(TVxDialogScript::Answer({{"weights", "50"}}, true));
  // This answer selects 211 but cancels, so walls must keep its -3 while spare takes 50.
  Script.Steps.push_back(TVxDialogScript::Answer({{"weights", "211"}}, false));
  EXPECT_TRUE(ShowLayersDialog(Layers));
  EXPECT_EQ(Script.Opened, (std::vector<std::string>{"layer", "lineweight", "lineweight"}));
  EXPECT_EQ(Spare->LineWeight(), 50);
  EXPECT_EQ(Walls->LineWeight(), -3);
}
