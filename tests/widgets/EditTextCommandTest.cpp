// The edit-text command through the text parameters dialog: a selected
// line is passed over and a text asked for; the dialog opens with the pick
// boxes cleared and locked and the position locked, height and rotation
// editable; its OK is one undo step.
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VxActions.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEditTextFrm.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxText.h"

namespace {

// Runs the text editing command on a real document, with scripted answers in place of a user.
// SetUp installs the dialog and hangs a stub command line on the document, Add puts entities on
// the active layout, and the stub keeps the last prompt for the test to read. The answering
// callback is set through a free function and so outlives a test, which is why TearDown clears it
// before it takes the stub off the document.
class EditTextCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VxRegisterAll(); }
  void SetUp() override {
    VxInstallEditTextDialog();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Layout = Doc->Layouts()->Active();
  }
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    Doc->SetCmdLine(nullptr);
  }
  template <class T>
  T* Add(std::unique_ptr<T> E) {
    // Taken before release() empties E; the test goes on using this pointer after the entity has
    // gone into the layout.
    T* Raw = E.get();
    std::unique_ptr<TVxObject> Obj(E.release());
    EXPECT_TRUE(Layout->AddEntity(Obj));
    return Raw;
  }

  class TCmdLine : public IVxCmdLine {
   public:
    void AddLog(const std::string&) override {}
    void SetCommandName(const std::string& T) override { Prompt = T; }
    void SetTextCallback(TTextCallback) override {}
    std::string Prompt;
  } CmdLine;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
};

TEST_F(EditTextCommandTest, EditsOneTextInPlace) {
  auto L = CreateEntity<TVxLine>(Doc.get(), false);
  L->SetXData(TSegment2D{{0, -10}, {50, -10}});
  TVxLine* Line = Add(std::move(L));
  auto T = CreateEntity<TVxText>(Doc.get(), false);
  T->SetContents("Old");
  T->SetHeight(5);
  T->SetPosition({3, 4});
  TVxText* Text = Add(std::move(T));

  Layout->SelectEntity(Line);
  Doc->ExecCommand("edittext");
  EXPECT_EQ(CmdLine.Prompt, "选择文本对象");
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  // Ends the pick the command is still waiting for, so that the run on the text below starts as a
  // new command.
  Layout->CancelAllActions();

  Layout->SelectEntity(Text);
  std::vector<std::string> Locked;
  bool HeightEditable = false;
  VxSetDialogAnswerers(
      [&](QDialog& D) {
        for (const char* Name : {"pickheight", "pickrotation", "pickpoint"}) {
          auto* Box = D.findChild<QCheckBox*>(Name);
          // A box that is missing, enabled or checked is not recorded, so the comparison with the
          // five names below fails for it.
          if (Box && !Box->isEnabled() && !Box->isChecked()) Locked.push_back(Name);
        }
        for (const char* Name : {"x", "y"})
          if (!D.findChild<QLineEdit*>(Name)->isEnabled()) Locked.push_back(Name);
        HeightEditable = D.findChild<QLineEdit*>("height")->isEnabled() &&
                         D.findChild<QLineEdit*>("rotation")->isEnabled();
        QString E;
        return VxAnswerDialog(D, {{"contents", "New"}, {"height", "8"}, {"rotation", "30"}}, true,
                              E);
      },
      nullptr);
  // Counted after both entities were added, so the one step expected below is the command's own.
  const int32_t Before = Doc->UndoRedo()->GetUndoCount();
  Doc->ExecCommand("edittext");
  EXPECT_EQ(Locked,
            (std::vector<std::string>{"pickheight", "pickrotation", "pickpoint", "x", "y"}));
  EXPECT_TRUE(HeightEditable);
  EXPECT_EQ(Text->Contents(), "New");
  EXPECT_DOUBLE_EQ(Text->Height(), 8);
  EXPECT_DOUBLE_EQ(Text->Rotation(), 30);
  EXPECT_DOUBLE_EQ(Text->Position().X, 3);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Before + 1);
  // One undo has to bring back both values, the contents from New to Old and the height from 8 to
  // 5.
  Doc->Undo();
  EXPECT_EQ(Text->Contents(), "Old");
  EXPECT_DOUBLE_EQ(Text->Height(), 5);
}

}  // namespace
