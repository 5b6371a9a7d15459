#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QDockWidget>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxDwg.h"
#include "VxDocFile.h"
#include "VxDxfReader.h"
#include "VxCmdLine.h"
#include "VxColors.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxDrawPanel.h"
#include "VxEntityList.h"
#include "VxGeoText.h"
#include "VxPolyline.h"
#include "VxIcons.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxMainWindow.h"
#include "VxPlot.h"
#include "VxProgram.h"
#include "VxSelection.h"
#include "VxTableCombos.h"
#include "VxTempDir.h"
#include "VxUndo.h"

namespace {

// A main window whose questions, messages and file dialogs are answered by
// the test.
class TScriptedForm : public TMainForm {
 public:
  std::deque<QMessageBox::StandardButton> Answers;
  std::vector<QString> Questions;
  std::vector<QString> Reports;
  // The next file dialog's result: empty cancels.
  QString NextFile;
  int NextFilter = 1;

  QMessageBox::StandardButton Ask(const QString& Text, QMessageBox::StandardButtons) override {
    Questions.push_back(Text);
    if (Answers.empty()) return QMessageBox::Cancel;
    const QMessageBox::StandardButton A = Answers.front();
    Answers.pop_front();
    return A;
  }
  void Report(const QString& Text) override { Reports.push_back(Text); }
  std::vector<QString> Advice;
  void Advise(const QString& Text) override { Advice.push_back(Text); }
  QString NextText;
  QString InputText(const QString&) override { return NextText; }
  // The names the save dialogs were opened with.
  std::vector<QString> SaveDialogs;
  bool ChooseFileName(bool Saving, QString& Name, int& FilterIndex) override {
    if (Saving) SaveDialogs.push_back(Name);
    Name = NextFile;
    FilterIndex = NextFilter;
    return !Name.isEmpty();
  }
};

class MainCommandsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { VxInstallProgramParts(); }
  void SetUp() override {
    // The dialogs the items and commands open are cancelled.
    VxSetDialogAnswerers([](QDialog&) { return static_cast<int>(QDialog::Rejected); }, nullptr);
    Form = std::make_unique<TScriptedForm>();
    Form->show();
    QApplication::processEvents();
    Form->OnCommandSent = [this](const std::string& W) { Sent.push_back(W); };
    // A dialog an item's command opens is cancelled.
    VxSetDialogAnswerers([](QDialog&) { return static_cast<int>(QDialog::Rejected); }, nullptr);
  }
  void TearDown() override {
    Form->SetModified(false);
    Form.reset();
    VxSetDialogAnswerers(nullptr, nullptr);
  }
  TVxLayout* Active() const { return Form->Document()->Layouts()->Active(); }
  std::string Log() const { return Form->CmdLine()->Log()->toPlainText().toStdString(); }
  // Makes a recorded change, as a command would.
  void Change() {
    TVxDocument* Doc = Form->Document();
    Doc->RegisterObject(Active());
    Doc->BeginUndoGroup("grid");
    Active()->SetGridOn(!Active()->GridOn());
    Doc->EndUndoGroup();
  }

  std::unique_ptr<TScriptedForm> Form;
  std::vector<std::string> Sent;
};

// The visible items of a menu or toolbar in order: the caption, "-" for a
// separator, ">" and the caption for a submenu.
std::vector<std::string> Shown(const QList<QAction*>& Actions) {
  std::vector<std::string> R;
  for (QAction* A : Actions) {
    if (!A->isVisible()) continue;
    if (A->isSeparator())
      R.push_back("-");
    else if (A->menu())
      R.push_back(">" + A->text().toStdString());
    else
      R.push_back(A->text().toStdString());
  }
  return R;
}

struct TWordCase {
  const char* Item;
  const char* Word;
};

}  // namespace

TEST_F(MainCommandsTest, MenuBarHasItsMenusInOrderAndTheirItems) {
  std::vector<std::string> Menus;
  for (QAction* A : Form->menuBar()->actions()) Menus.push_back(A->text().toStdString());
  EXPECT_EQ(Menus, (std::vector<std::string>{"文件(&F)", "编辑(&E)", "视图(&V)", "格式(&F)",
                                             "工具(&T)", "绘图(&D)", "标注(&D)", "修改(&M)",
                                             "&Window", "帮助(&H)", "&Test"}));
  EXPECT_FALSE(Form->Menu("mnWindow")->menuAction()->isVisible());
  EXPECT_FALSE(Form->Menu("mnTest")->menuAction()->isVisible());
  EXPECT_EQ(Shown(Form->Menu("mnEdit")->actions()),
            (std::vector<std::string>{"撤销", "重做", "-", "剪切", "复制", "粘贴", "清除", "-",
                                      "选择全部"}));
  EXPECT_EQ(Shown(Form->Menu("mnFormat")->actions()),
            (std::vector<std::string>{"图层...", "颜色...", "线形...", "线宽...", "-",
                                      "文字样式...", "标注样式...", "点样式...", "-", "单位..."}));
  EXPECT_EQ(Shown(Form->Menu("mnArc")->actions()),
            (std::vector<std::string>{"三点", "-", "圆心, 起点, 端点", "圆心, 起点, 角度",
                                      "圆心, 起点, 长度"}));
  EXPECT_EQ(Shown(Form->Menu("mnDimTextAlign")->actions()),
            (std::vector<std::string>{"默认", "角度", "左", "中", "右"}));
  // Shortcuts of the menu items.
  EXPECT_EQ(Form->Item("acNew")->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(Form->Item("acOpen")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(Form->Item("acSave")->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(Form->Item("mbUndo")->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(Form->Item("mbRedo")->shortcut(), QKeySequence("Ctrl+Y"));
  EXPECT_EQ(Form->Item("acCut")->shortcut(), QKeySequence("Ctrl+X"));
  EXPECT_EQ(Form->Item("acCopy")->shortcut(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(Form->Item("acPaste")->shortcut(), QKeySequence("Ctrl+V"));
  // The style submenu lists the styles of the machine.
  EXPECT_FALSE(Form->Menu("mnStyle")->actions().isEmpty());
}

TEST_F(MainCommandsTest, ToolbarsHaveTheirButtonsInOrder) {
  EXPECT_EQ(Shown(Form->Toolbar("InquiryToobar")->actions()),
            (std::vector<std::string>{"Distance", "Area", "Locate Point"}));
  EXPECT_EQ(Shown(Form->Toolbar("OrderToolbar")->actions()),
            (std::vector<std::string>{"Bring to Front", "Send to Back", "-", "Bring Above Objects",
                                      "Send Under Objects"}));
  EXPECT_EQ(
      Shown(Form->Toolbar("ModifyToolbar")->actions()),
      (std::vector<std::string>{
          "Erase",   "Copy Object", "-",       "Mirror", "Offset", "Array",      "Move",
          "Rotate",  "Scale",       "-",       "Trim",   "Extend", "Break",      "Break At Point",
          "Chamfer", "Fillet",      "Explode", "-",      "-",      "Edit Hatch", "Edit Text"}));
  EXPECT_EQ(Shown(Form->Toolbar("SnapToolbar")->actions()),
            (std::vector<std::string>{"Snap Form", "-", "Snap to Endpoint", "Snap to Midpoint",
                                      "Snap to Intersection", "-", "Snap to Center",
                                      "Snap to Quadrant", "Snap to Tangent", "-",
                                      "Snap to Perpendicular", "Snap to Insert", "Snap to Node",
                                      "-", "Snap to Nearest", "Snap to None", "Snap Setting"}));
  // The standard toolbar's snap submenu hides "Snap to Nearest".
  QMenu* Snap = Form->findChild<QMenu*>("tbObjectSnapMenu");
  ASSERT_NE(Snap, nullptr);
  const std::vector<std::string> SnapItems = Shown(Snap->actions());
  EXPECT_EQ(std::count(SnapItems.begin(), SnapItems.end(), "Snap to Nearest"), 0);
  EXPECT_EQ(SnapItems.size(), 16u);
  EXPECT_FALSE(Form->Item("tbRay")->isVisible());
  EXPECT_FALSE(Form->Item("tbPreview")->isVisible());
  EXPECT_TRUE(Form->Item("tbCalculator")->isVisible());
}

// The modify menu offers "打断" before "打断于单点"; the tools menu's skin
// submenu is captioned "皮肤"; the property toolbar reads "Set Layer" (no
// action), "Layers", then the boxes with "==" before the line-type box.
TEST_F(MainCommandsTest, ModifyMenuSkinSubmenuAndPropertyToolbarInTheirOrder) {
  const std::vector<std::string> Modify = Shown(Form->Menu("mnModify")->actions());
  const auto Trim = std::find(Modify.begin(), Modify.end(), "修剪");
  ASSERT_NE(Trim, Modify.end());
  EXPECT_EQ(std::vector<std::string>(Trim, Trim + 6),
            (std::vector<std::string>{"修剪", "延伸", "打断", "打断于单点", "倒角", "圆角"}));
  const std::vector<std::string> Tools = Shown(Form->Menu("mnTools")->actions());
  EXPECT_EQ(std::count(Tools.begin(), Tools.end(), ">皮肤"), 1);
  EXPECT_EQ(std::count(Tools.begin(), Tools.end(), ">样式"), 0);

  // The toolbar's items: the caption of a button, "-" for a separator, the
  // box itself for a box.
  QToolBar* Bar = Form->Toolbar("PropToolbar");
  std::vector<std::string> Items;
  for (QAction* A : Bar->actions()) {
    if (A->isSeparator())
      Items.push_back("-");
    else if (QWidget* W = Bar->widgetForAction(A); W == Form->LayerCombo())
      Items.push_back("[layer]");
    else if (W == Form->ColorCombo())
      Items.push_back("[colour]");
    else if (W == Form->LineTypeCombo())
      Items.push_back("[line type]");
    else if (W == Form->LineWeightCombo())
      Items.push_back("[line weight]");
    else
      Items.push_back(A->text().toStdString());
  }
  EXPECT_EQ(Items, (std::vector<std::string>{"Set Layer", "Layers", "-", "[layer]", "-", "[colour]",
                                             "-", "==", "[line type]", "-", "[line weight]"}));
  QAction* SetLayer = Form->Item("tbSetLayer");
  ASSERT_NE(SetLayer, nullptr);
  EXPECT_TRUE(SetLayer->isVisible());
  EXPECT_FALSE(SetLayer->icon().isNull());
  Sent.clear();
  SetLayer->trigger();
  EXPECT_TRUE(Sent.empty()) << "Set Layer has no action";
  if (const char* Dir = std::getenv("VX_PICTURES")) {
    Bar->grab().save(QString::fromUtf8(Dir) + "/proptoolbar.png");
    for (const char* Name : {"mnModify", "mnTools"}) {
      QMenu* M = Form->Menu(Name);
      M->popup(QPoint(0, 0));
      QApplication::processEvents();
      M->grab().save(QString::fromUtf8(Dir) + "/" + Name + ".png");
      M->hide();
    }
  }
}

TEST_F(MainCommandsTest, EveryItemSendsItsWordToTheDispatcher) {
  const TWordCase Cases[] = {{"mbUndo", "undo"},
                             {"acCut", "cutclip"},
                             {"acCopy", "copyclip"},
                             {"acPaste", "pasteclip"},
                             {"acClear", "clear"},
                             {"acSelectAll", "selectall"},
                             {"acPanReal", "pan"},
                             {"acPan2P", "-pan"},
                             {"acZoomIn", "zoom 2x"},
                             {"acZoomOut", "zoom 0.5x"},
                             {"acZoomExtends", "zoom ext"},
                             {"acZoomPrev", "zoom prev"},
                             {"acPointStyle", "ddptype"},
                             {"acBringAbove", "draworder a"},
                             {"acBringFront", "draworder f"},
                             {"acSendUnder", "draworder u"},
                             {"acSendBack", "draworder b"},
                             {"acDistance", "dist"},
                             {"acLocatePoint", "id"},
                             {"tbCalculator", "calc"},
                             {"acDraftingSetting", "dsettings"},
                             {"acLine", "line"},
                             {"acRect", "rectange"},
                             {"acRect3P", "rect 3p"},
                             {"acRectCSA", "rect c"},
                             {"acArc3P", "arc"},
                             {"acArcCSL", "arc csl"},
                             {"acCircle2P", "circle 2p"},
                             {"acEllipseC", "ellipse cen"},
                             {"tbEllipseArc", "ellipse arc"},
                             {"acInsBlock", "insert"},
                             {"acDivide", "divide"},
                             {"acMText", "text"},
                             {"acSText", "dtext"},
                             // The menu's "线性" starts the linear dimension, as its label says.
                             {"acDimLinear", "dimlinear"},
                             {"tbDimLinear", "dimlinear"},
                             {"acDimLeader", "qleader"},
                             {"acDimTextAlign0", "dimalign "},
                             {"acDimTextAlign1", "dimalign a"},
                             {"acDimTextAlign4", "dimalign r"},
                             {"acDimBaseline", "dimbaseline"},
                             {"acMatch", "matchprop"},
                             {"acCopyObj", "copy"},
                             {"acBreakAtPnt", "break 1pnt"},
                             {"acEditHatch", "edithatch"},
                             {"tbTextEdit", "edittext"},
                             {"tbDimTextEdit", "dimedit"},
                             {"nCopy", "copyclip"},
                             {"nZoomPan", "pan"}};
  for (const TWordCase& C : Cases) {
    Sent.clear();
    QAction* A = Form->Item(C.Item);
    ASSERT_NE(A, nullptr) << C.Item;
    A->trigger();
    EXPECT_EQ(Sent, std::vector<std::string>{C.Word}) << C.Item;
    // Whatever the word did, the drawing is back at the prompt.
    Active()->CancelAllActions();
  }
  // Every item of the menus and toolbars that carries a word sends it.
  for (QAction* A : Form->findChildren<QAction*>()) {
    const std::string Word = A->property("Word").toString().toStdString();
    if (Word.empty() || Word[0] == '!' || Word == "units" || !A->isEnabled()) continue;
    Sent.clear();
    A->trigger();
    EXPECT_EQ(Sent, std::vector<std::string>{Word}) << A->objectName().toStdString();
    Active()->CancelAllActions();
  }
}

TEST_F(MainCommandsTest, UnknownWordsAreAnsweredOnTheCommandLine) {
  for (const char* Item : {"acClear", "acSelectAll", "acDivide", "acSText", "tbCalculator"}) {
    Form->Item(Item)->trigger();
    const std::string Word = Form->Item(Item)->property("Word").toString().toStdString();
    EXPECT_NE(Log().find("未知命令\"" + Word + "\"."), std::string::npos) << Log();
  }
  auto* List = dynamic_cast<TVxEntities*>(Active()->GetEntities());
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Count(), 0);
}

TEST_F(MainCommandsTest, SnapButtonsSetTheOneShotModeUntilTheCommandEnds) {
  Form->Item("acLine")->trigger();
  ASSERT_FALSE(Active()->IsIdle());
  Form->Item("tbSnapEnd")->trigger();
  EXPECT_EQ(Active()->OSnapMode(), 1);
  Form->Item("tbSnapIntes")->trigger();
  EXPECT_EQ(Active()->OSnapMode(), 256);
  Form->Item("mnSnapTan")->trigger();
  EXPECT_EQ(Active()->OSnapMode(), 512);
  Form->Item("tbSnapNone")->trigger();
  EXPECT_EQ(Active()->OSnapMode(), 0);
  Form->Item("tbSnapMid")->trigger();
  Active()->FinishAction();
  EXPECT_EQ(Active()->OSnapMode(), 0);
}

TEST_F(MainCommandsTest, PopupOffersItsItemsByStateAndRepeatsTheLastCommand) {
  auto Visible = [this] {
    Form->PopupMenuPopup();
    std::vector<std::string> R;
    for (QAction* A : Form->PopupMenu()->actions())
      if (A->isVisible() && !A->isSeparator()) R.push_back(A->objectName().toStdString());
    return R;
  };
  EXPECT_EQ(Visible(),
            (std::vector<std::string>{"nZoomExtends", "nZoomWindows", "nZoomReal", "nZoomPan"}));
  Form->SendCommand("line");
  EXPECT_EQ(Visible(),
            (std::vector<std::string>{"nExit", "nSnapoverrides", "nZoomReal", "nZoomPan"}));
  Form->Item("nExit")->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(Active()->IsIdle());
  EXPECT_EQ(Visible(), (std::vector<std::string>{"nRepeat", "nZoomExtends", "nZoomWindows",
                                                 "nZoomReal", "nZoomPan"}));
  EXPECT_EQ(Form->Item("nRepeat")->text().toStdString(), "重复 line");
  Sent.clear();
  Form->Item("nRepeat")->trigger();
  EXPECT_EQ(Sent, std::vector<std::string>{"line"});
  EXPECT_FALSE(Active()->IsIdle());
  Active()->CancelAllActions();
  // A command whose own name is not the word typed repeats under its name.
  Form->SendCommand("dimupdate");
  ASSERT_FALSE(Active()->IsIdle());
  Active()->CancelAllActions();
  Visible();
  EXPECT_EQ(Form->Item("nRepeat")->text().toStdString(), "重复 dimaupdate");
  Form->Item("nRepeat")->trigger();
  EXPECT_FALSE(Active()->IsIdle());
  Active()->CancelAllActions();
}

TEST_F(MainCommandsTest, CopyAndUndoKeysActOnTheEditBoxTextOnlyWhenItHasSome) {
  QApplication::setActiveWindow(Form.get());
  QLineEdit* E = Form->CmdLine()->Edit();
  E->setFocus();
  QApplication::processEvents();
  if (!E->hasFocus()) GTEST_SKIP() << "no keyboard focus on this platform";
  E->setText("circle");
  E->selectAll();
  Sent.clear();
  Form->Item("acCopy")->trigger();
  EXPECT_TRUE(Sent.empty());
  EXPECT_EQ(QApplication::clipboard()->text(), "circle");
  E->deselect();
  Form->Item("acCopy")->trigger();
  EXPECT_EQ(Sent, std::vector<std::string>{"copyclip"});
  E->clear();
  Sent.clear();
  Form->Item("mbUndo")->trigger();
  EXPECT_EQ(Sent, std::vector<std::string>{"undo"});
}

TEST_F(MainCommandsTest, CombosChangeTheCurrentLayerAndColour) {
  TVxDocument* Doc = Form->Document();
  TVxLayers* Layers = Doc->Layers();
  auto Layer = std::make_unique<TVxLayer>();
  Layer->SetName("walls");
  std::unique_ptr<TVxObject> Obj(Layer.release());
  ASSERT_TRUE(Layers->AddItem(Obj));
  Form->RefreshPropertyCombos();
  TVxLayerComboBox* LC = Form->LayerCombo();
  ASSERT_EQ(LC->count(), Layers->Count());
  const int Walls = Layers->IndexOfName("walls");
  emit LC->activated(Walls);
  EXPECT_EQ(Layers->GetActiveIndex(), Walls);
  EXPECT_EQ(LC->GetLayer(), Layers->GetItem(Walls));

  TVxColorComboBox* CC = Form->ColorCombo();
  ASSERT_EQ(CC->count(), Doc->Colors()->Count() + 1);
  EXPECT_EQ(CC->itemText(CC->count() - 1).toStdString(), "选择颜色...");
  const int Pick = Doc->Colors()->Count() - 1;
  emit CC->activated(Pick);
  EXPECT_EQ(Doc->Colors()->GetActiveIndex(), Pick);
  // A handler that applies the pick itself keeps the table as it is.
  CC->OnSelecting = [](TVxTableComboBox*, TVxObject*, bool& Handled) { Handled = true; };
  emit CC->activated(0);
  EXPECT_EQ(Doc->Colors()->GetActiveIndex(), Pick);
  EXPECT_EQ(Form->LineWeightCombo()->count(), 27);
}

TEST_F(MainCommandsTest, LayerStateTogglesInTheOpenListAreOneUndoStep) {
  TVxDocument* Doc = Form->Document();
  TVxLayers* Layers = Doc->Layers();
  for (const char* Name : {"walls", "doors"}) {
    auto Layer = std::make_unique<TVxLayer>();
    Layer->SetName(Name);
    std::unique_ptr<TVxObject> Obj(Layer.release());
    ASSERT_TRUE(Layers->AddItem(Obj));
  }
  Form->RefreshPropertyCombos();
  ASSERT_TRUE(Layers->IsDocRegister());
  TVxLayerComboBox* LC = Form->LayerCombo();
  TVxLayer* Walls = Layers->GetItem(Layers->IndexOfName("walls"));
  TVxLayer* Doors = Layers->GetItem(Layers->IndexOfName("doors"));
  TVxLayer* Before = Layers->Active();
  const int Undos = Doc->UndoRedo()->GetUndoCount();
  LC->showPopup();
  EXPECT_TRUE(LC->ToggleState(Layers->IndexOf(Walls), 5));    // visibility
  EXPECT_TRUE(LC->ToggleState(Layers->IndexOf(Doors), 45));   // lock
  EXPECT_TRUE(LC->ToggleState(Layers->IndexOf(Doors), 25));   // freeze
  EXPECT_FALSE(LC->ToggleState(Layers->IndexOf(Doors), 90));  // the name picks instead
  LC->hidePopup();
  EXPECT_FALSE(Walls->Visible());
  EXPECT_TRUE(Doors->Lock());
  EXPECT_TRUE(Doors->Freeze());
  EXPECT_EQ(Layers->Active(), Before);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Undos + 1);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_TRUE(Walls->Visible());
  EXPECT_FALSE(Doors->Lock());
  EXPECT_FALSE(Doors->Freeze());
}

TEST_F(MainCommandsTest, SaveAsOpenAndNewWithTheirQuestions) {
  TVxTempDir Dir("vx_mainfile");
  // Save As by the filter's extension, appended to another extension.
  Form->NextFile = QString::fromStdString(Dir.File("plan"));
  Form->NextFilter = 1;
  ASSERT_TRUE(Form->FileSaveAs());
  const std::string Plan = Dir.File("plan.VELM");
  EXPECT_TRUE(std::filesystem::exists(Plan));
  EXPECT_EQ(Form->FileName(), Plan);
  EXPECT_EQ(Form->windowTitle().toStdString(), "Vexel CAD - " + Plan);
  Form->NextFile = QString::fromStdString(Dir.File("plan.txt"));
  Form->NextFilter = 2;
  ASSERT_TRUE(Form->FileSaveAs());
  EXPECT_TRUE(std::filesystem::exists(Dir.File("plan.txt.XML")));

  // Save As over another existing file asks; No leaves it alone.
  const auto Size = std::filesystem::file_size(Plan);
  { std::ofstream(Dir.File("other.VELM")) << "keep"; }
  Form->NextFile = QString::fromStdString(Dir.File("other.VELM"));
  Form->NextFilter = 1;
  Form->Answers = {QMessageBox::No};
  EXPECT_FALSE(Form->FileSaveAs());
  EXPECT_EQ(Form->Questions.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(Dir.File("other.VELM")), 4u);

  // Unsaved changes: Cancel keeps everything, No discards.
  Change();
  ASSERT_TRUE(Form->Modified());
  Form->Questions.clear();
  Form->Answers = {QMessageBox::Cancel};
  EXPECT_FALSE(Form->FileNew());
  EXPECT_EQ(Form->Questions.size(), 1u);
  EXPECT_EQ(Form->FileName(), Dir.File("plan.txt.XML"));
  Form->Answers = {QMessageBox::No};
  EXPECT_TRUE(Form->FileNew());
  EXPECT_TRUE(Form->FileName().empty());
  EXPECT_EQ(Form->windowTitle().toStdString(), TMainForm::AppTitle);
  EXPECT_FALSE(Form->Modified());

  // Yes saves first (through Save As for an untitled drawing), then opens.
  Change();
  Form->Answers = {QMessageBox::Yes};
  Form->NextFile = QString::fromStdString(Plan);
  Form->NextFilter = 1;
  // The save goes to plan.VELM (asked to replace? it is a new name for this
  // drawing: Yes), then the open dialog picks the same file.
  Form->Answers.push_back(QMessageBox::Yes);
  EXPECT_TRUE(Form->FileOpen());
  EXPECT_EQ(Form->FileName(), Plan);
  EXPECT_FALSE(Form->Modified());
  EXPECT_NE(std::filesystem::file_size(Plan), 0u);
  (void)Size;
}

// A drawing shown on a paper layout is replaced by the next drawing opened
// (XML or native) and by a new one without a look at the drawing replaced,
// whose tables are gone (the sanitizers watch this road).
TEST_F(MainCommandsTest, OpeningOverAPaperLayoutLooksAtNothingOfTheDrawingReplaced) {
  TVxTempDir Dir("vx_mainfile");
  TVxDocument* Doc = Form->Document();
  TVxLayer* Walls = Doc->Layers()->Add(std::make_unique<TVxLayer>("Walls"));
  ASSERT_NE(Walls, nullptr);
  ASSERT_TRUE(Doc->Layers()->SetActiveItem(Walls));
  auto* Model = dynamic_cast<TVxEntities*>(Doc->GetModelLayout()->GetEntities());
  ASSERT_NE(Model, nullptr);
  for (int I = 0; I < 3; ++I) {
    auto Line = CreateEntity<TVxLine>(Doc, false);
    Line->SetXData(TSegment2D{{0, 10.0 * I}, {100, 10.0 * I}});
    ASSERT_TRUE(Model->Add(std::move(Line)));
  }
  ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(1));
  const std::string Xml = Dir.File("paper.XML"), Native = Dir.File("paper.VELM");
  ASSERT_TRUE(Form->SaveFile(Xml));
  ASSERT_TRUE(Form->SaveFile(Native));
  for (const std::string& Name : {Xml, Native, Xml, Native, Xml}) {
    SCOPED_TRACE(Name);
    ASSERT_TRUE(Form->OpenFile(Name));
    QApplication::processEvents();
    Doc = Form->Document();
    EXPECT_EQ(Doc->Layouts()->GetActiveIndex(), 1);
    Model = dynamic_cast<TVxEntities*>(Doc->GetModelLayout()->GetEntities());
    ASSERT_NE(Model, nullptr);
    EXPECT_EQ(Model->Count(), 3);
    EXPECT_EQ(Doc->Layers()->GetItemByName("Walls"), Doc->Layers()->Active());
  }
  ASSERT_TRUE(Form->FileNew());
  QApplication::processEvents();
  EXPECT_EQ(Doc->ActiveLayout(), Doc->GetModelLayout());
  EXPECT_EQ(Doc->Layers()->GetItemByName("Walls"), nullptr);
  EXPECT_TRUE(Form->Reports.empty());
}

TEST_F(MainCommandsTest, FailedOpenAndSaveAreReportedAndKeepTheDrawing) {
  TVxTempDir Dir("vx_mainfile");
  const std::string Good = Dir.File("good.VELM");
  ASSERT_TRUE(Form->SaveFile(Good));
  { std::ofstream(Dir.File("bad.VELM")) << "not a drawing"; }
  Form->NextFile = QString::fromStdString(Dir.File("bad.VELM"));
  EXPECT_FALSE(Form->FileOpen());
  ASSERT_EQ(Form->Reports.size(), 1u);
  EXPECT_EQ(Form->FileName(), Good);
  // DWG needs the outside converter; without one it is refused with a
  // clear message.
  SetDwgConverterPath(Dir.File("ODA/TeighaFileConverter"));
  { std::ofstream(Dir.File("a.dwg")) << "a drawing"; }
  EXPECT_FALSE(Form->OpenFile(Dir.File("a.dwg")));
  ASSERT_EQ(Form->Reports.size(), 2u);
  EXPECT_TRUE(Form->Reports.back().contains(QStringLiteral("找不到转换程序")));
  EXPECT_FALSE(Form->SaveFile(Dir.File("a.DWG")));
  EXPECT_FALSE(std::filesystem::exists(Dir.File("a.DWG")));
  SetDwgConverterPath(std::string());
  // A save that cannot replace its target (a folder of that name) is
  // reported and leaves it.
  std::filesystem::create_directory(Dir.File("folder.VELM"));
  std::filesystem::create_directory(Dir.File("folder.VELM/inside"));
  EXPECT_FALSE(Form->SaveFile(Dir.File("folder.VELM")));
  EXPECT_EQ(Form->Reports.size(), 4u);
  EXPECT_TRUE(std::filesystem::is_directory(Dir.File("folder.VELM/inside")));
  EXPECT_EQ(Form->FileName(), Good);
}

// A drawing file the reader refuses is answered in the program's language,
// whatever the reader's own message.
TEST_F(MainCommandsTest, AFileTheReaderRefusesIsToldInChinese) {
  TVxTempDir Dir("vx_mainfile");
  const std::string Good = Dir.File("good.VELM");
  ASSERT_TRUE(Form->SaveFile(Good));
  std::string Image;
  {
    std::ifstream In(Good, std::ios::binary);
    Image.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(Image.size(), 100u);
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Reason;  // nullptr: any text in Chinese
  };
  const TCase Cases[] = {
      {"bad.VELM", "not a drawing", nullptr},
      {"cut.VELM", Image.substr(0, Image.size() / 2), nullptr},
      {"nodecl.xml", "<Document/>", "文件格式不正确"},
      {"open.xml", "<?xml version=\"1.0\"?>\n<Document TypeID=\"1\"", "文件格式不正确"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string File = Dir.File(C.Name);
    std::ofstream(File, std::ios::binary) << C.Bytes;
    Form->Reports.clear();
    EXPECT_FALSE(Form->OpenFile(File));
    ASSERT_EQ(Form->Reports.size(), 1u);
    const std::string Head = "打开文件出错：\r\n" + File + "\r\n";
    const std::string Said = Form->Reports[0].toStdString();
    ASSERT_EQ(Said.substr(0, Head.size()), Head);
    const std::string Reason = Said.substr(Head.size());
    if (C.Reason)
      EXPECT_EQ(Reason, C.Reason);
    else
      EXPECT_TRUE(!Reason.empty() && static_cast<unsigned char>(Reason[0]) >= 0x80) << Reason;
    EXPECT_EQ(Form->FileName(), Good);
  }
}

// A DXF file cut off before its end mark opens with what it holds, and a
// message box and the command line say so in Chinese; a file of tables
// only opens; a file that is no DXF file is refused and the drawing stays.
TEST_F(MainCommandsTest, PartlyReadDxfIsToldAndNoDxfIsRefused) {
  TVxTempDir Dir("vx_mainfile");
  const std::string Cut = Dir.File("cut.dxf"), Tables = Dir.File("tables.dxf"),
                    None = Dir.File("none.dxf");
  std::ofstream(Cut, std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n11\n5\n0\nCIRCLE\n40\n";
  std::ofstream(Tables, std::ios::binary)
      << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWalls\n70\n0\n0\nENDTAB\n"
         "0\nENDSEC\n0\nEOF\n";
  std::ofstream(None, std::ios::binary) << "Dear reader,\nthis is a letter.\n";
  std::vector<QString> Boxes;
  VxSetDialogAnswerers([](QDialog&) { return static_cast<int>(QDialog::Rejected); },
                       [&](QMessageBox::Icon, const QString& Title, const QString& Text,
                           QMessageBox::StandardButtons, QMessageBox::StandardButton) {
                         Boxes.push_back(Title + ": " + Text);
                         return QMessageBox::Ok;
                       });
  ASSERT_TRUE(Form->OpenFile(Cut));
  // Read in part: no file to save to.
  EXPECT_TRUE(Form->FileName().empty());
  EXPECT_EQ(Form->PartFileName(), Cut);
  auto* Model = dynamic_cast<TVxEntities*>(Form->Document()->GetModelLayout()->GetActiveEntities());
  ASSERT_NE(Model, nullptr);
  EXPECT_EQ(Model->Count(), 2);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].toStdString(),
            "警告: DXF 文件\"" + Cut +
                "\"：文件不完整（在结束标记 0/EOF 之前就结束了）；已尽可能读取，读入 2 个实体。"
                "请用另一个文件名保存图形，以保留原文件。");
  EXPECT_NE(Log().find("读入 2 个实体"), std::string::npos) << Log();
  EXPECT_TRUE(Form->Reports.empty());

  EXPECT_FALSE(Form->OpenFile(None));
  ASSERT_EQ(Form->Reports.size(), 1u);
  EXPECT_EQ(Form->Reports[0].toStdString(),
            "打开文件出错：\r\n" + None + "\r\n不是 DXF 文件：第 1 行\"Dear reader,\"不是组码");
  EXPECT_EQ(Form->PartFileName(), Cut);
  EXPECT_EQ(Model, Form->Document()->GetModelLayout()->GetActiveEntities());
  EXPECT_EQ(Model->Count(), 2);
  EXPECT_EQ(Boxes.size(), 1u);

  ASSERT_TRUE(Form->OpenFile(Tables));
  EXPECT_EQ(Form->FileName(), Tables);
  EXPECT_NE(Form->Document()->Layers()->GetItemByName("Walls"), nullptr);
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Form->Reports.size(), 1u);

  // A file that is not there: said in Chinese too.
  EXPECT_FALSE(Form->OpenFile(Dir.File("missing.dxf")));
  ASSERT_EQ(Form->Reports.size(), 2u);
  EXPECT_EQ(Form->Reports[1].toStdString(),
            "打开文件出错：\r\n" + Dir.File("missing.dxf") + "\r\n文件不存在");
}

namespace {

QByteArray Md5Of(const std::string& Path) {
  QFile F(QString::fromStdString(Path));
  if (!F.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(F.readAll(), QCryptographicHash::Md5);
}

}  // namespace

// A drawing read from its file only in part (the file cut off, or cut at
// what a read may make) has no file to save to: Save, its key's word and
// the question before the drawing is discarded ask for a name as Save As
// does, offering the file's folder; Save As onto the file asks first; the
// caption names the file marked as read in part; the file's bytes stay as
// they were.  Saved under a name of its own, or the file opened whole,
// the drawing saves as ever.
TEST_F(MainCommandsTest, ADrawingReadInPartIsNeverSavedOverItsFileUnasked) {
  TVxTempDir Dir("vx_mainfile");
  const std::string Cut = Dir.File("cut.dxf"), Grid = Dir.File("grid.dxf");
  std::ofstream(Cut, std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n11\n5\n0\nCIRCLE\n40\n";
  {
    // A block of two lines inserted ten times: twenty pieces.
    std::ofstream G(Grid, std::ios::binary);
    G << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n"
         "0\n0\nLINE\n10\n0\n20\n0\n11\n0\n21\n1\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int I = 0; I < 10; ++I) G << "0\nINSERT\n2\nB\n10\n" << I * 2 << "\n20\n0\n";
    G << "0\nENDSEC\n0\nEOF\n";
  }
  // The reads make no more than six lines by inserts, as a large drawing
  // is cut at what a read may make.
  struct TRestore {
    decltype(TVxDxfHooks::LoadDxf) Hook;
    ~TRestore() { VxDxfHooks().LoadDxf = Hook; }
  } Restore{VxDxfHooks().LoadDxf};
  VxDxfHooks().LoadDxf = [](TVxDocument* Doc, const std::string& Name) {
    std::string Warning;
    const bool Ok = Doc->ReadIntoNewContent([&] {
      TVxDxfReader Reader(Doc);
      Reader.SetAllowance(6 * VxDxfPlainPieceBytes);
      const bool Read = Reader.LoadFromFile(Name);
      Warning = Reader.WarningText();
      return Read;
    });
    Doc->SetLastFileWarning(Warning);
    return Ok;
  };
  std::vector<QString> Boxes;
  VxSetDialogAnswerers([](QDialog&) { return static_cast<int>(QDialog::Rejected); },
                       [&](QMessageBox::Icon, const QString&, const QString& Text,
                           QMessageBox::StandardButtons, QMessageBox::StandardButton) {
                         Boxes.push_back(Text);
                         return QMessageBox::Ok;
                       });
  // A file that lost a block's end (ENDBLK): read in part too.
  const std::string Damaged = Dir.File("block-without-endblk.dxf");
  std::filesystem::copy_file(VX_TEST_DATA_DIR "/faults/dxf-block-without-endblk.dxf", Damaged);
  for (const std::string& File : {Cut, Grid, Damaged}) {
    SCOPED_TRACE(File);
    const QByteArray Before = Md5Of(File);
    Boxes.clear();
    Form->SaveDialogs.clear();
    Form->Questions.clear();
    ASSERT_TRUE(Form->OpenFile(File));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("请用另一个文件名保存图形")))
        << Boxes[0].toStdString();
    EXPECT_TRUE(Form->FileName().empty());
    EXPECT_EQ(Form->PartFileName(), File);
    EXPECT_EQ(Form->windowTitle().toStdString(),
              "Vexel CAD - " + File + TMainForm::PartCaptionMark);
    EXPECT_FALSE(Form->Modified());
    const std::string Folder = std::filesystem::path(File).parent_path().string();
    // Save and Ctrl+S's word ask for a name; cancelled, nothing is written.
    Form->NextFile.clear();
    EXPECT_FALSE(Form->FileSave());
    Form->RunItemWord("!save");
    ASSERT_EQ(Form->SaveDialogs.size(), 2u);
    EXPECT_EQ(Form->SaveDialogs[0].toStdString(), Folder);
    // Save As onto the file itself asks first; No leaves it.
    Form->NextFile = QString::fromStdString(File);
    Form->NextFilter = 3;
    Form->Answers = {QMessageBox::No};
    EXPECT_FALSE(Form->FileSaveAs());
    ASSERT_EQ(Form->Questions.size(), 1u);
    EXPECT_TRUE(Form->Questions[0].startsWith(QStringLiteral("图形只读入了这个文件的一部分")))
        << Form->Questions[0].toStdString();
    // Changed and then discarded with Yes to saving: a name is asked for.
    Change();
    Form->Answers = {QMessageBox::Yes};
    Form->NextFile.clear();
    EXPECT_FALSE(Form->ConfirmDiscard());
    EXPECT_EQ(Form->SaveDialogs.size(), 4u);
    EXPECT_EQ(Md5Of(File), Before) << "the file read in part was written";
    EXPECT_EQ(Form->PartFileName(), File);
    Form->SetModified(false);
  }
  // Saved under a name of its own, the drawing saves there as ever.
  const std::string Own = Dir.File("own.dxf");
  Form->NextFile = QString::fromStdString(Own);
  Form->NextFilter = 3;
  ASSERT_TRUE(Form->FileSaveAs());
  EXPECT_EQ(Form->FileName(), Own);
  EXPECT_TRUE(Form->PartFileName().empty());
  EXPECT_EQ(Form->windowTitle().toStdString(), "Vexel CAD - " + Own);
  Form->SaveDialogs.clear();
  EXPECT_TRUE(Form->FileSave());
  EXPECT_TRUE(Form->SaveDialogs.empty());
  // Opened whole, within what a read may make, the file is the drawing's.
  VxDxfHooks().LoadDxf = Restore.Hook;
  Boxes.clear();
  ASSERT_TRUE(Form->OpenFile(Grid));
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Form->FileName(), Grid);
  EXPECT_TRUE(Form->PartFileName().empty());
  EXPECT_EQ(Form->windowTitle().toStdString(), "Vexel CAD - " + Grid);
  EXPECT_TRUE(Form->FileSave());
  EXPECT_TRUE(Form->SaveDialogs.empty());
  EXPECT_TRUE(Form->Reports.empty());
}

TEST_F(MainCommandsTest, DamagedSymbolTableIsFollowedByAdvice) {
  TVxTempDir Dir("vx_mainfile");
  const std::string Converter = Dir.File("ODA/TeighaFileConverter");
  std::filesystem::create_directories(Dir.File("ODA"));
  // A converter that fails every file with the error text of ERRTEXT.
  {
    std::ofstream Out(Converter);
    Out << "#!/bin/sh\nfor f in \"$1\"/*; do b=$(basename \"$f\"); "
           "printf 'Errors:\\r\\n%s\\r\\n' \"$ERRTEXT\" > \"$2/${b%.*}.$4.err\"; done\n";
  }
  std::filesystem::permissions(Converter, std::filesystem::perms::owner_all);
  SetDwgConverterPath(Converter);
  { std::ofstream(Dir.File("a.dwg")) << "a drawing"; }
  const std::string Before = Form->FileName();
  setenv("ERRTEXT", "Invalid Symbol Table name", 1);
  EXPECT_FALSE(Form->OpenFile(Dir.File("a.dwg")));
  ASSERT_EQ(Form->Reports.size(), 1u);
  EXPECT_TRUE(Form->Reports[0].startsWith(QStringLiteral("打开文件出错：\r\n")));
  EXPECT_TRUE(Form->Reports[0].endsWith(QStringLiteral("Invalid Symbol Table name")));
  ASSERT_EQ(Form->Advice.size(), 1u);
  const QStringList Lines = Form->Advice[0].split(QStringLiteral("\r\n"));
  ASSERT_EQ(Lines.size(), 5);
  EXPECT_EQ(Lines[0], QStringLiteral("当前要打开的文件Symbol表有错误，请尝试以下操作："));
  EXPECT_EQ(Lines[2], QStringLiteral("  2.选中全部图形后,进行\"复制\";"));
  EXPECT_EQ(Lines[3], QStringLiteral("  3.在AutoCAD中新建的文件，并进行\"粘贴\""));
  EXPECT_EQ(Form->FileName(), Before);
  // Any other complaint of the converter gets the error box alone.
  setenv("ERRTEXT", "Invalid Symbol Table name here", 1);
  EXPECT_FALSE(Form->OpenFile(Dir.File("a.dwg")));
  EXPECT_EQ(Form->Reports.size(), 2u);
  EXPECT_EQ(Form->Advice.size(), 1u);
  unsetenv("ERRTEXT");
  SetDwgConverterPath(std::string());
}

TEST_F(MainCommandsTest, TestItemsAddEntitiesSearchLoopsAndWriteBlocks) {
  TVxEntities* List = dynamic_cast<TVxEntities*>(Active()->GetActiveEntities());
  ASSERT_NE(List, nullptr);
  // The Add items read their record through the input dialog; a record that
  // fails its test adds nothing.
  Form->NextText = "((0,0),(10,0))";
  Form->Item("btnAddLine")->trigger();
  Form->NextText = "((0,10),(0,10))";
  Form->Item("btnAddLine")->trigger();
  Form->NextText = "((0,0),(0,10))";
  Form->Item("btnAddLine")->trigger();
  Form->NextText = "((10,10),(0,10))";
  Form->Item("btnAddLine")->trigger();
  Form->NextText = "((10,0),(10,10))";
  Form->Item("btnAddLine")->trigger();
  Form->NextText = "((0,0),(10,10))";
  Form->Item("btnAddLine")->trigger();
  ASSERT_EQ(List->Count(), 5);
  // LoopSearch over a square with its diagonal: the two triangles go right
  // of it in blue, the square's outline below it in red.
  for (TVxEntity* E : List->Items()) Active()->Selection()->Add(E);
  QToolButton* Button = nullptr;
  for (QToolButton* B : Form->Toolbar("TestToolbar")->findChildren<QToolButton*>())
    if (B->defaultAction() == Form->Item("btnLoopSearch")) Button = B;
  ASSERT_NE(Button, nullptr);
  Button->click();
  ASSERT_EQ(List->Count(), 8);
  int Blue = 0, Red = 0;
  for (int32_t I = 5; I < 8; ++I) {
    auto* P = dynamic_cast<TVxPolyline*>(List->GetItem(I));
    ASSERT_NE(P, nullptr);
    const TRect2D B = P->GetBounds();
    if (P->Color()->TrueColor() == 16711680) {
      ++Blue;
      EXPECT_NEAR(B.X1, 11, 1e-9);
      EXPECT_NEAR(B.X2, 21, 1e-9);
      EXPECT_NEAR(B.Y1, 0, 1e-9);
      EXPECT_NEAR(P->GetArea(), 50, 1e-9);
    } else {
      EXPECT_EQ(P->Color()->TrueColor(), 255);
      ++Red;
      EXPECT_NEAR(B.X1, 0, 1e-9);
      EXPECT_NEAR(B.Y1, -11, 1e-9);
      EXPECT_NEAR(B.Y2, -1, 1e-9);
    }
  }
  EXPECT_EQ(Blue, 2);
  EXPECT_EQ(Red, 1);
  // ArrowBlocks writes the blocks' XML form, which reads back as the
  // arrowhead file does.
  TVxTempDir Dir("vx_arrowblocks");
  const QByteArray OldHome = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(Dir.File("")));
  Form->Item("btnArrowBlocks")->trigger();
  const std::string Written = TMainForm::BlocksTestFileName();
  qputenv("HOME", OldHome);
  ASSERT_TRUE(std::filesystem::exists(Written)) << Written;
  TVxBlocks Read;
  Read.Clear();
  ASSERT_TRUE(Read.LoadBlocksFile(Written));
  EXPECT_EQ(Read.GetCount(), Form->Document()->Blocks()->GetCount());
  EXPECT_GT(Read.GetCount(), 0);
}

TEST_F(MainCommandsTest, ExitAsksBeforeDiscardingChanges) {
  // A fresh drawing closes without a question.
  EXPECT_FALSE(Form->Modified());
  Change();
  Form->Answers = {QMessageBox::Cancel};
  Form->Item("acExit")->trigger();
  EXPECT_TRUE(Form->isVisible());
  Form->Answers = {QMessageBox::No};
  Form->Item("acExit")->trigger();
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(MainCommandsTest, ToolbarsArePaintedWithIcons) {
  // Every shown toolbar button and every menu item with an icon draws
  // something at 16 and 32 pixels.
  int Checked = 0;
  for (QAction* A : Form->findChildren<QAction*>()) {
    if (A->isSeparator() || A->icon().isNull()) continue;
    for (int Size : {16, 32}) {
      const QImage I = A->icon().pixmap(Size, Size).toImage();
      int Ink = 0;
      for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X) Ink += qAlpha(I.pixel(X, Y)) > 100;
      EXPECT_GT(Ink, Size / 2) << A->objectName().toStdString() << " at " << Size;
    }
    ++Checked;
  }
  EXPECT_GT(Checked, 100);
  // Every shown button of the toolbars is painted with ink on it.
  int Buttons = 0;
  for (const char* Name : {"StdToolbar", "DrawToolbar", "ModifyToolbar", "DimToolbar",
                           "SnapToolbar", "InquiryToobar", "OrderToolbar"}) {
    QToolBar* Bar = Form->Toolbar(Name);
    for (QToolButton* B : Bar->findChildren<QToolButton*>()) {
      if (!B->isVisible() || B->objectName() == "qt_toolbar_ext_button") continue;
      EXPECT_FALSE(B->icon().isNull()) << B->objectName().toStdString();
      const QImage I = B->grab().toImage();
      const QRgb Back = I.pixel(0, 0);
      int Ink = 0;
      for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X)
          Ink += std::abs(qGray(I.pixel(X, Y)) - qGray(Back)) > 60;
      EXPECT_GT(Ink, 8) << Name << " " << B->objectName().toStdString();
      ++Buttons;
    }
  }
  EXPECT_GT(Buttons, 40);
  if (const char* Png = std::getenv("VX_MAINWINDOW_PNG")) {
    // Beside the window's picture: the icons at 16 and 32 pixels.
    QImage Sheet(36 * 20, 36 * 8, QImage::Format_ARGB32);
    Sheet.fill(Qt::white);
    QPainter P(&Sheet);
    int N = 0;
    for (QAction* A : Form->findChildren<QAction*>()) {
      if (A->icon().isNull() || N >= 80) continue;
      const int X = (N % 20) * 36, Y = (N / 20) * 72;
      P.drawPixmap(X + 8, Y + 2, A->icon().pixmap(16, 16));
      P.drawPixmap(X + 2, Y + 22, A->icon().pixmap(32, 32));
      ++N;
    }
    P.end();
    Sheet.save(QString(Png).replace(".png", "-icons.png"));
  }
}

TEST_F(MainCommandsTest, HiddenTestItemsAddTheEntitiesOfTheirRecords) {
  auto* List = dynamic_cast<TVxEntities*>(Active()->GetEntities());
  ASSERT_NE(List, nullptr);
  struct TCase {
    const char* Item;
    std::string Text;
    int Added;
  };
  const TCase Cases[] = {
      {"btnAddLine", Segment2DToStr(TSegment2D{{0, 0}, {10, 5}}), 1},
      {"btnAddLine", Segment2DToStr(TSegment2D{{3, 3}, {3, 3}}), 0},
      {"btnAddArc", Arc2DToStr(TArc2D{{1, 1}, 4, 0, 90}), 1},
      {"btnAddArc", Arc2DToStr(TArc2D{{1, 1}, 0, 0, 90}), 0},
      {"btnAddCircle", "5, 5, 2", 1},
      {"btnAddCircle", "5, 5, 0", 0},
      {"btnAddPoints",
       QString::fromStdString(Point2DArrayToStr({{0, 0}, {1, 2}, {3, 1}})).toStdString(), 1},
      {"btnAddPoints", "", 0},
  };
  for (const TCase& C : Cases) {
    const int Before = List->Count();
    Form->NextText = QString::fromStdString(C.Text);
    Form->Item(C.Item)->trigger();
    EXPECT_EQ(List->Count(), Before + C.Added) << C.Item << " " << C.Text;
  }
}

TEST_F(MainCommandsTest, SaveAsDxfWritesThroughTheExchange) {
  TVxTempDir Dir("vx_mainfile");
  Form->NextFile = QString::fromStdString(Dir.File("plan.xml"));
  Form->NextFilter = 3;
  ASSERT_TRUE(Form->FileSaveAs()) << (Form->Reports.empty() ? ""
                                                            : Form->Reports.back().toStdString());
  const std::string Dxf = Dir.File("plan.xml.DXF");
  ASSERT_TRUE(std::filesystem::exists(Dxf));
  std::ifstream In(Dxf);
  std::string First;
  std::getline(In, First);
  EXPECT_NE(First.find("0"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Dxf + ".saving~"));
}

// A right click as the window system delivers it: the press, the request
// for the context menu, the release.  True when the menu opened.
bool RightClickOpensMenu(TMainForm* Form, QPoint Pixel) {
  QWidget* P = Form->DrawPanel();
  const QPointF G(P->mapToGlobal(Pixel));
  QMouseEvent Down(QEvent::MouseButtonPress, QPointF(Pixel), G, Qt::RightButton, Qt::RightButton,
                   Qt::NoModifier);
  QApplication::sendEvent(P, &Down);
  QContextMenuEvent Menu(QContextMenuEvent::Mouse, Pixel, G.toPoint());
  QApplication::sendEvent(P, &Menu);
  QMouseEvent Up(QEvent::MouseButtonRelease, QPointF(Pixel), G, Qt::RightButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(P, &Up);
  const bool Shown = Form->PopupMenu()->isVisible();
  Form->PopupMenu()->hide();
  return Shown;
}

TEST_F(MainCommandsTest, TheRightClickThatEndsACommandOpensNoMenu) {
  auto Line = CreateEntity<TVxLine>(Form->Document(), false);
  Line->SetXData(TSegment2D{{0, 0}, {100, 0}});
  TVxLine* Src = Line.get();
  std::unique_ptr<TVxObject> Obj(Line.release());
  ASSERT_TRUE(Active()->AddEntity(Obj));
  const QPoint Pixel(200, 150);
  // With no command running the click opens the menu.
  EXPECT_TRUE(RightClickOpensMenu(Form.get(), Pixel));
  EXPECT_TRUE(Active()->IsIdle());

  // Trim with its boundary chosen before: the right click ends the picks.
  Active()->SelectEntity(Src);
  Form->Document()->ExecCommand("trim");
  ASSERT_FALSE(Active()->IsIdle());
  EXPECT_FALSE(RightClickOpensMenu(Form.get(), Pixel));
  EXPECT_TRUE(Active()->IsIdle());

  // The array dialog left to select objects: the right click brings the
  // dialog back, whose OK ends the command.
  Active()->SelectEntity(Src);
  int Shown = 0;
  VxSetDialogAnswerers(
      [&](QDialog& D) {
        QString E;
        return ++Shown == 1 ? VxAnswerDialog(D, {{"selectobjects", "click"}}, true, E)
                            : VxAnswerDialog(D, {}, true, E);
      },
      nullptr);
  Form->Document()->ExecCommand("array");
  ASSERT_EQ(Shown, 1);
  ASSERT_FALSE(Active()->IsIdle());
  EXPECT_FALSE(RightClickOpensMenu(Form.get(), Pixel));
  EXPECT_EQ(Shown, 2);
  EXPECT_TRUE(Active()->IsIdle());
  // The next right click is the user's own again.
  EXPECT_TRUE(RightClickOpensMenu(Form.get(), Pixel));
}

TEST_F(MainCommandsTest, CaptionShowsTheFilesPlainPath) {
  TVxTempDir Dir("vx_mainfile");
  std::filesystem::create_directory(Dir.File("clone"));
  std::filesystem::create_directory(Dir.File("out"));
  Form->NextFile = QString::fromStdString(Dir.File("clone/../out/./part.VELM"));
  Form->NextFilter = 1;
  ASSERT_TRUE(Form->FileSaveAs());
  const std::string Part = Dir.File("out/part.VELM");
  EXPECT_TRUE(std::filesystem::exists(Part));
  EXPECT_EQ(Form->FileName(), Part);
  EXPECT_EQ(Form->windowTitle().toStdString(), "Vexel CAD - " + Part);
  // Its print jobs carry the drawing's name.
  EXPECT_EQ(VxDrawingName(Form->Document()), "part");
}

TEST_F(MainCommandsTest, TheLayerBoxFollowsAChangeMadeInThePropertiesPanel) {
  TVxDocument* Doc = Form->Document();
  TVxLayers* Layers = Doc->Layers();
  auto Walls = std::make_unique<TVxLayer>();
  Walls->SetName("walls");
  TVxLayer* WallsLayer = Walls.get();
  std::unique_ptr<TVxObject> LayerObj(Walls.release());
  ASSERT_TRUE(Layers->AddItem(LayerObj));
  auto Line = CreateEntity<TVxLine>(Doc, false);
  Line->SetXData(TSegment2D{{0, 0}, {100, 0}});
  TVxLine* E = Line.get();
  std::unique_ptr<TVxObject> Obj(Line.release());
  ASSERT_TRUE(Active()->AddEntity(Obj));
  Form->ShowPropertiesPanel(true);
  Active()->SelectEntity(E);
  QApplication::processEvents();
  ASSERT_NE(E->Layer(), WallsLayer);
  EXPECT_EQ(Form->LayerCombo()->GetLayer(), E->Layer());

  // The panel writes the value into the selection as one undo step.
  Doc->BeginUndoGroup("Layer");
  E->SetLayer(WallsLayer);
  Doc->EndUndoGroup();
  QApplication::processEvents();
  EXPECT_EQ(Form->LayerCombo()->GetLayer(), WallsLayer);
  // Undone, the box shows the layer the line is back on.
  Doc->Undo();
  QApplication::processEvents();
  EXPECT_NE(E->Layer(), WallsLayer);
  EXPECT_EQ(Form->LayerCombo()->GetLayer(), E->Layer());
}

// Whether a toolbar shows all its items: no extension button, and every
// button and box inside the bar.
bool ShowsWhole(QToolBar* Bar, std::string& Why) {
  for (QToolButton* B : Bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    if (B->objectName() == "qt_toolbar_ext_button" && B->isVisible()) {
      Why = Bar->objectName().toStdString() + " has its extension button";
      return false;
    }
  for (QAction* A : Bar->actions()) {
    if (!A->isVisible() || A->isSeparator()) continue;
    QWidget* W = Bar->widgetForAction(A);
    if (!W || !W->isVisible() || !Bar->rect().contains(W->geometry())) {
      Why = Bar->objectName().toStdString() + ": " + A->text().toStdString() + " hidden";
      return false;
    }
  }
  return true;
}

TEST_F(MainCommandsTest, ToolbarsLieInRowsThatShowEveryButtonAndBox) {
  const char* const Top[] = {"StdToolbar", "InquiryToobar", "OrderToolbar", "TestToolbar",
                             "PropToolbar"};
  const char* const All[] = {"StdToolbar",  "InquiryToobar", "OrderToolbar",
                             "TestToolbar", "PropToolbar",   "SnapToolbar",
                             "DimToolbar",  "DrawToolbar",   "ModifyToolbar"};
  std::string Why;
  // At the designed client size the top toolbars and the four property
  // boxes show whole.
  Form->resize(TMainForm::ClientWidth, TMainForm::ClientHeight);
  QApplication::processEvents();
  for (const char* Name : Top) EXPECT_TRUE(ShowsWhole(Form->Toolbar(Name), Why)) << Why;
  for (QWidget* Box : std::initializer_list<QWidget*>{
           Form->LayerCombo(), Form->ColorCombo(), Form->LineTypeCombo(), Form->LineWeightCombo()})
    EXPECT_TRUE(Box->isVisible()) << Box->metaObject()->className();
  // The property boxes have a row of their own below the standard toolbar;
  // draw and modify stand side by side, as do object snap and dimension.
  auto Geometry = [this](const char* Name) { return Form->Toolbar(Name)->geometry(); };
  EXPECT_GE(Geometry("PropToolbar").top(), Geometry("StdToolbar").bottom());
  EXPECT_EQ(Geometry("InquiryToobar").top(), Geometry("StdToolbar").top());
  for (auto [A, B] :
       {std::pair{"DrawToolbar", "ModifyToolbar"}, std::pair{"SnapToolbar", "DimToolbar"}}) {
    EXPECT_FALSE(Geometry(A).intersects(Geometry(B))) << A << " " << B;
    EXPECT_EQ(Geometry(A).top(), Geometry(B).top()) << A << " " << B;
  }

  // At the size the window opens at, every toolbar shows whole.
  const QSize Start = Form->StartSize();
  EXPECT_GE(Start.width(), TMainForm::ClientWidth);
  EXPECT_GE(Start.height(), TMainForm::ClientHeight);
  Form->resize(Start);
  QApplication::processEvents();
  for (const char* Name : All) EXPECT_TRUE(ShowsWhole(Form->Toolbar(Name), Why)) << Why;
  if (const char* Png = std::getenv("VX_MAINWINDOW_PNG"))
    Form->grab().save(QString(Png).replace(".png", "-start.png"));
}

TEST_F(MainCommandsTest, TheWindowOpensCentredAtItsStartSizeOrMaximised) {
  const QSize Start = Form->StartSize();
  const QRect Wide(0, 0, 2560, 1440);
  Form->PlaceOnScreen(Wide);
  EXPECT_FALSE(Form->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(Form->size(), Start);
  const QPoint Centre = Form->geometry().center();
  EXPECT_LE(std::abs(Centre.x() - Wide.center().x()), TMainForm::FrameAllowance.width());
  EXPECT_LE(std::abs(Centre.y() - Wide.center().y()), TMainForm::FrameAllowance.height());
  // A screen too small for every toolbar: maximised.
  Form->PlaceOnScreen(QRect(0, 0, Start.width() - 100, Start.height()));
  EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
  Form->PlaceOnScreen(Wide);
  EXPECT_FALSE(Form->windowState() & Qt::WindowMaximized);
}
