/*
 * Runs the commands that open settings dialogs through the document's ExecCommand, with lambdas in
 * place of the dialog routines. VxSettingsDialogs() returns one shared table of such routines; the
 * fixture saves it, empties it for each test and puts it back afterwards. A test fills in one
 * routine, runs the command word, then checks which object the routine was given, what ExecCommand
 * answered and what reached the document or its active layout. The commands have to be registered
 * before the first test, which the suite set-up does.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VxActions.h"
#include "VxDialogCommands.h"
#include "VxDocument.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxUndo.h"

namespace {

// Keeps the history lines the document writes, so that a test can check that a command wrote none.
class TLog : public IVxCmdLine {
 public:
  void AddLog(const std::string& Text) override { Log.push_back(Text); }
  void SetCommandName(const std::string&) override {}
  std::vector<std::string> Log;
};

class DialogCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    VxRegisterAll();
    VxRegisterDialogCommands();
  }
  // The tests install dialogs of their own: none of those another suite
  // installed (the program's real ones, which would wait for a user) is
  // called, and they are put back when the test ends.
  void SetUp() override {
    Saved = VxSettingsDialogs();
    VxSettingsDialogs() = TVxSettingsDialogs();
    Doc = std::make_unique<TVxDocument>();
    // The document gets the address of CmdLine. CmdLine is declared before Doc, so it outlives the
    // document.
    Doc->SetCmdLine(&CmdLine);
    Layout = Doc->Layouts()->Active();
  }
  void TearDown() override {
    // The routines a test installs capture its local variables by reference, and those are gone by
    // now.
    VxSettingsDialogs() = Saved;
    Doc.reset();
    QApplication::processEvents();
  }

  TVxSettingsDialogs Saved;
  TLog CmdLine;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
};

}  // namespace

TEST_F(DialogCommandsTest, TableDialogsGetTheirTableAndAnswerForTheDispatcher) {
  using TRoutine = std::function<bool(TVxObject*)> TVxSettingsDialogs::*;
  struct TCase {
    const char* Word;
    // A pointer to member lets one loop serve the five routines that share this signature.
    TRoutine Routine;
    TVxDocPart Slot;
    // The name LastCommand is expected to give: lower case and without the underscore, so "_COLOR"
    // gives "color".
    const char* Last;
  } Cases[] = {
      {"layer", &TVxSettingsDialogs::ShowLayersDialog, TVxDocPart::Layers, "layer"},
      {"_COLOR", &TVxSettingsDialogs::ShowColorsDialog, TVxDocPart::Colors, "color"},
      {"linetype", &TVxSettingsDialogs::ShowLineTypesDialog, TVxDocPart::LineTypes, "linetype"},
      {"textstyle", &TVxSettingsDialogs::ShowTextStylesDialog, TVxDocPart::TextStyles, "textstyle"},
      {"dimstyle", &TVxSettingsDialogs::ShowDimStylesDialog, TVxDocPart::DimStyles, "dimstyle"},
  };
  // An action is left running on purpose: the dialog commands must not end it, which the action
  // count of 1 shows at the end.
  ASSERT_TRUE(Doc->ExecCommand("line"));
  CmdLine.Log.clear();
  for (const TCase& C : Cases) {
    // Not there yet: False.
    EXPECT_FALSE(Doc->ExecCommand(C.Word)) << C.Word;
    // The word is recorded even though its routine is empty and the command answered False.
    EXPECT_EQ(Doc->LastCommand(), C.Last);
    for (bool Answer : {true, false}) {
      // Cleared for each answer, so a pointer left from the round before cannot pass the check.
      TVxObject* Shown = nullptr;
      VxSettingsDialogs().*C.Routine = [&](TVxObject* T) {
        Shown = T;
        return Answer;
      };
      EXPECT_EQ(Doc->ExecCommand(C.Word), Answer) << C.Word;
      ASSERT_NE(Shown, nullptr) << C.Word;
      EXPECT_EQ(Shown, Doc->Part(C.Slot)) << C.Word;
    }
    // Drops the lambda before the next word runs: it refers to Shown and Answer, which are out of
    // scope here.
    VxSettingsDialogs() = TVxSettingsDialogs();
  }
  // No history line, and the line command runs on.
  EXPECT_TRUE(CmdLine.Log.empty());
  EXPECT_EQ(Layout->ActionCount(), 1);
}

TEST_F(DialogCommandsTest, LineWeightDialogWritesTheDisplaySwitchOnlyOnOk) {
  ASSERT_FALSE(Layout->LwtDisp());
  bool Ok = true;
  VxSettingsDialogs().ShowLineWeightsDialog = [&](TVxObject* Weights, bool& LwtDisp) {
    EXPECT_EQ(Weights, Doc->Part(TVxDocPart::LineWeights));
    // The switch is flipped whatever the answer, so it is the command that has to drop it on
    // Cancel. The first run turns false into true and keeps it; the second turns true into false,
    // answers False, and the layout stays at true.
    LwtDisp = !LwtDisp;
    return Ok;
  };
  EXPECT_TRUE(Doc->ExecCommand("lweight"));
  EXPECT_TRUE(Layout->LwtDisp());
  Ok = false;
  EXPECT_FALSE(Doc->ExecCommand("lineweight"));
  EXPECT_TRUE(Layout->LwtDisp());
  EXPECT_EQ(Doc->LastCommand(), "lweight");
}

TEST_F(DialogCommandsTest, DraftingDialogEditsTheActiveLayoutsAids) {
  TVxObject* Shown = nullptr;
  VxSettingsDialogs().ShowDraftingSettingsDialog = [&](TVxObject* D) {
    Shown = D;
    return true;
  };
  EXPECT_TRUE(Doc->ExecCommand("dsettings"));
  EXPECT_EQ(Shown, Layout->GetDrafting());
  EXPECT_EQ(Doc->LastCommand(), "dsettings");
}

TEST_F(DialogCommandsTest, PointStyleDialogSetsTheStyleAsOneUndoStep) {
  auto* Style = dynamic_cast<IVxPointStyleValues*>(Doc->Part(TVxDocPart::PointStyle));
  ASSERT_NE(Style, nullptr);
  int32_t Mode0 = 0;
  double Size0 = 0;
  bool Units0 = false;
  Style->GetPointStyle(Mode0, Size0, Units0);
  bool Ok = false;
  VxSettingsDialogs().ShowPointStyleDialog = [&](int32_t& Mode, double& Size, bool& Units) {
    // This also holds on the second run, so the 34 written in the cancelled run was not kept for
    // the next one.
    EXPECT_EQ(Mode, Mode0);
    Mode = 34;
    Size = 7.5;
    // Negating the starting value makes sure that there is a change to see, whichever value the
    // document starts with.
    Units = !Units0;
    return Ok;
  };
  const int32_t Steps = Doc->UndoRedo()->GetUndoCount();
  EXPECT_FALSE(Doc->ExecCommand("ddptype"));  // cancelled: nothing changes
  int32_t Mode = 0;
  double Size = 0;
  bool Units = false;
  Style->GetPointStyle(Mode, Size, Units);
  EXPECT_EQ(Mode, Mode0);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Steps);

  Ok = true;
  EXPECT_TRUE(Doc->ExecCommand("ddptype"));
  Style->GetPointStyle(Mode, Size, Units);
  EXPECT_EQ(Mode, 34);
  EXPECT_DOUBLE_EQ(Size, 7.5);
  EXPECT_EQ(Units, !Units0);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Steps + 1);
  EXPECT_EQ(Doc->LastCommand(), "ddptype");
  // One undo brings back all three values, the mode among them.
  Doc->UndoRedo()->Undo();
  Style->GetPointStyle(Mode, Size, Units);
  EXPECT_EQ(Mode, Mode0);
  EXPECT_DOUBLE_EQ(Size, Size0);
  EXPECT_EQ(Units, Units0);
}
