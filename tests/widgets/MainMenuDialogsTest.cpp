// The main window's items that open the units dialog, the about box and the
// text input of the test items.
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VxCmdLine.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxUndo.h"
#include "VxUnits.h"

namespace {

// Each test gets a fresh, shown window, and its dialogs are answered by an installed handler
// instead of a user. Shown and Errors gather over the whole test, across repeated Answer calls.
class MainMenuDialogsTest : public testing::Test {
 protected:
  // Runs once, before the first SetUp, so the parts are in place when the first window is built.
  static void SetUpTestSuite() { VxInstallProgramParts(); }
  void SetUp() override {
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The handler holds this fixture's pointer, so it must be gone before the fixture is.
    VxSetDialogAnswerers(nullptr, nullptr);
    Form->SetModified(false);
    Form.reset();
  }
  // Answers every dialog with Fields; the names of the dialogs shown.
  void Answer(std::vector<TVxDialogField> Fields, bool Ok) {
    // Fields and Ok are captured by value because the handler runs after Answer has returned.
    VxSetDialogAnswerers(
        [this, Fields, Ok](QDialog& Dialog) {
          Shown.push_back(Dialog.objectName().toStdString());
          QString Error;
          const int R = VxAnswerDialog(Dialog, Fields, Ok, Error);
          Errors += Error.toStdString();
          return R;
        },
        nullptr);
  }
  std::string Log() const { return Form->CmdLine()->Log()->toPlainText().toStdString(); }

  std::unique_ptr<TMainForm> Form;
  std::vector<std::string> Shown;
  std::string Errors;
};

}  // namespace

TEST_F(MainMenuDialogsTest, UnitsItemOpensTheDialogThenSendsItsWord) {
  TVxDocument* Doc = Form->Document();
  // Taken before the dialog: unit and precision changed together must add just one undo step.
  const int32_t Steps = Doc->UndoRedo()->GetUndoCount();
  Answer({{"lenunit", "Scientific "}, {"lenprecision", "2"}}, true);
  Form->Item("acUnits")->trigger();
  EXPECT_EQ(Shown, std::vector<std::string>{"units"});
  EXPECT_EQ(Errors, "");
  EXPECT_EQ(Doc->Units()->LenUnit(), luScientific);
  EXPECT_EQ(Doc->Units()->LenPrecision(), 2);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Steps + 1);
  EXPECT_NE(Log().find("未知命令\"units\"."), std::string::npos) << Log();
  // Cancelled, the word is sent all the same.
  Form->CmdLine()->Log()->clear();
  // The log was cleared first, or the earlier message would satisfy the search below. The
  // cancelled Decimal must leave Scientific in place.
  Answer({{"lenunit", "Decimal "}}, false);
  Form->Item("acUnits")->trigger();
  EXPECT_EQ(Doc->Units()->LenUnit(), luScientific);
  EXPECT_NE(Log().find("未知命令\"units\"."), std::string::npos) << Log();
}

TEST_F(MainMenuDialogsTest, AboutItemShowsTheAboutBox) {
  Answer({}, true);
  Form->Item("mbAbout")->trigger();
  EXPECT_EQ(Shown, std::vector<std::string>{"about"});
}

TEST_F(MainMenuDialogsTest, TestItemsReadTheirRecordThroughTheInputWindow) {
  TVxLayout* L = Form->Document()->Layouts()->Active();
  // A failed cast gives null, and the assertion then ends the test before List is used.
  auto* List = dynamic_cast<TVxEntities*>(L->GetEntities());
  ASSERT_NE(List, nullptr);
  const int32_t Before = List->Count();
  Answer({{"text", "0,0,10,5"}}, true);
  Form->RunItemWord("!addline");
  // Checked before the second run, which would add another "input" to Shown.
  EXPECT_EQ(Shown, std::vector<std::string>{"input"});
  EXPECT_EQ(Errors, "");
  EXPECT_EQ(List->Count(), Before + 1);
  // Cancelled: nothing is made.
  Answer({{"text", "0,0,10,5"}}, false);
  // The expected count still includes the first run's entity.
  Form->RunItemWord("!addline");
  EXPECT_EQ(List->Count(), Before + 1);
}
