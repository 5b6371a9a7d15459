// The main window's items that open the layer manager, the colour dialog
// and the line type manager: the property toolbar's boxes show the result.
#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TableDialogTestSupport.h"
#include "VxColors.h"
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxTableCombos.h"

namespace {

// Gives each test a main window of its own, already shown and with its first events handled.
class TableMenuTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { VxInstallProgramParts(); }
  void SetUp() override {
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The tests change the drawing; the flag is cleared so that the window is destroyed as
    // unmodified.
    Form->SetModified(false);
    Form.reset();
  }
  std::unique_ptr<TMainForm> Form;
};

}  // namespace

TEST_F(TableMenuTest, TheFormatItemsOpenTheTableDialogsAndTheBoxesFollow) {
  TVxDocument* Doc = Form->Document();
  TVxDialogScript Script;
  // The script hands out its steps in order, so they must stand in the order in which the menu
  // items are triggered below. In this step the new layer has to exist before it can be selected
  // by name and made current.
  Script.Steps.push_back(
      TVxDialogScript::Answer({{"new", "click"}, {"layers", "图层1"}, {"current", "click"}}, true));
  Script.Steps.push_back(TVxDialogScript::Answer({{"index", "3"}}, true));
  Script.Steps.push_back(
      TVxDialogScript::Answer({{"types", "ACAD_ISO04W100"}, {"current", "click"}}, true));
  Form->Item("acLayer")->trigger();
  Form->Item("acColor")->trigger();
  Form->Item("acLinetype")->trigger();
  EXPECT_EQ(Script.Opened, (std::vector<std::string>{"layer", "color", "linetype"}));
  // No message box may appear, so none of the three dialogs refused its input.
  EXPECT_TRUE(Script.Messages.empty());
  ASSERT_EQ(Doc->ActiveLayer()->Name(), "图层1");
  // The boxes must hold the document's own objects, which is why pointers are compared and not
  // names.
  EXPECT_EQ(Form->LayerCombo()->CurrentObject(), Doc->ActiveLayer());
  EXPECT_EQ(Doc->ActiveColor()->IndexColor(), 3);
  EXPECT_EQ(Form->ColorCombo()->CurrentObject(), Doc->ActiveColor());
  EXPECT_EQ(Doc->ActiveLineType()->Name(), "ACAD_ISO04W100");
  EXPECT_EQ(Form->LineTypeCombo()->CurrentObject(), Doc->ActiveLineType());
}
