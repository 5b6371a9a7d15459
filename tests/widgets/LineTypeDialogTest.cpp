/*
 * Drives the line type loader and manager through their widgets, found by object name, and reads
 * back the results. The manager edits a working copy made by SetLineTypes; the document's table
 * stays unchanged until OK or apply writes the copy back. Dialogs and message boxes opened on the
 * way are answered by a TVxDialogScript, which must exist before the call that opens them: it
 * plays Steps and Replies and collects the texts in Messages. The loader's file name outlives each
 * loader, so the fixture sets it back after every test.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "TableDialogTestSupport.h"
#include "VxLineTypeDialog.h"
#include "VxUndo.h"

namespace {

// One text serves every reason for a refusal and is compared whole, line ends and tabs included. A
// test can therefore tell which reason applied only from the order of its own steps.
const char* const DeleteRefused =
    "未删除选择的线型.\r\n\r\n不能删除下列线型:\r\n\tByLayer、ByBlock "
    "和连续线型\r\n\t当前线型\r\n\t依赖外部参照的线型\r\n\t图层或对象参照的线型";

class LineTypeDialogTest : public TVxTableDocFixture {
 protected:
  void TearDown() override {
    // The name is shared by all loaders of the process. The loader test leaves a path to a missing
    // file in it, and without this line a later loader would open with an empty list.
    LinFileName() = "acadiso.lin";
    TVxTableDocFixture::TearDown();
  }
  // Names come in table order, so comparing two results checks the order of the types as well as
  // which are there.
  std::vector<std::string> TypeNames(const TVxLineTypes* T) const {
    std::vector<std::string> Names;
    for (int32_t I = 0; I < T->Count(); ++I) Names.push_back(T->GetItem(I)->Name());
    return Names;
  }
};

}  // namespace

TEST_F(LineTypeDialogTest, TheLoaderListsTheLibraryOfTheDataFolder) {
  // The constructor alone reads the library and fills the list; no LoadFile call is needed.
  TVxLntypLoaderForm Loader;
  EXPECT_EQ(Loader.objectName(), "linetypeload");
  EXPECT_EQ(Loader.windowTitle(), QString::fromUtf8("加载或重载线形"));
  EXPECT_EQ(Loader.findChild<QLineEdit*>("filename")->text(), "acadiso.lin");
  QTreeWidget* List = Loader.List();
  // The count and the rows 0 and 14 below depend on the library file of the data folder and change
  // with it.
  ASSERT_EQ(List->topLevelItemCount(), 38);
  EXPECT_EQ(List->topLevelItem(0)->text(0), "ACAD_ISO02W100");
  EXPECT_TRUE(List->topLevelItem(0)->text(1).startsWith("ISO dash"));
  EXPECT_EQ(List->topLevelItem(14)->text(0), "BORDER");
  // An empty string means that every name was found. Names are separated by commas and match in
  // any letter case.
  EXPECT_EQ(Loader.List()->VxSetAnswer("border, acad_iso03w100"), QString());
  // In list order, not in the order named.
  const auto Picked = Loader.GetSelectedLineTypes();
  ASSERT_EQ(Picked.size(), 2u);
  EXPECT_EQ(Picked[0]->Name(), "ACAD_ISO03W100");
  EXPECT_EQ(Picked[1]->Name(), "BORDER");
  EXPECT_FALSE(Picked[1]->Value().empty());
  // An unknown name comes back as a non-empty error text.
  EXPECT_FALSE(Loader.List()->VxSetAnswer("NOSUCH").isEmpty());
  const QImage Shot = VxDialogShot(Loader, "linetype-loader");
  EXPECT_GT(VxColorCount(Shot), 10u);
  // A missing file gives an empty list without a word; the next loader
  // reads the file last opened.
  Loader.LoadFile("/nonexistent/none.lin");
  // The same tree widget is emptied and refilled, so List stays valid across LoadFile.
  EXPECT_EQ(List->topLevelItemCount(), 0);
  TVxLntypLoaderForm Next;
  EXPECT_EQ(Next.findChild<QLineEdit*>("filename")->text(), "/nonexistent/none.lin");
  EXPECT_EQ(Next.List()->topLevelItemCount(), 0);
}

TEST_F(LineTypeDialogTest, LoadingAddsNewTypesAndAsksBeforeReloading) {
  TVxLineTypes* Types = Doc->LineTypes();
  const std::vector<std::string> Before = TypeNames(Types);
  const std::string Comment4 = Types->GetItem(4)->Comment();
  // ACAD_ISO03W100 is missing between these two, which makes it a new type for the loader below,
  // while its neighbours are reloads.
  ASSERT_EQ(Before[3], "ACAD_ISO02W100");
  ASSERT_EQ(Before[4], "ACAD_ISO04W100");
  TVxLineTypesForm Form;
  Form.SetLineTypes(Types);
  // Edit a loaded type so that a reload shows.
  Form.WorkingCopy()->GetItem(3)->SetComment("mine");
  Form.WorkingCopy()->GetItem(4)->SetComment("mine");
  Form.WorkingCopy()->GetItem(5)->SetComment("mine");
  {
    TVxDialogScript Script;
    Script.Steps.push_back(TVxDialogScript::Answer(
        {{"types", "ACAD_ISO02W100,ACAD_ISO03W100,ACAD_ISO04W100,ACAD_ISO05W100,BORDER"}}, true));
    // Replies are used in order. No keeps ACAD_ISO02W100; YesToAll reloads ACAD_ISO04W100 and,
    // without asking again, ACAD_ISO05W100. Three types already loaded thus give two messages.
    Script.Replies = {QMessageBox::No, QMessageBox::YesToAll};
    Form.btnNewClick();
    EXPECT_EQ(Script.Messages,
              (std::vector<std::string>{"线形 'ACAD_ISO02W100' 已经加载过. 重新加载吗?",
                                        "线形 'ACAD_ISO04W100' 已经加载过. 重新加载吗?"}));
  }
  TVxLineTypes* Copy = Form.WorkingCopy();
  EXPECT_EQ(Copy->GetItem(3)->Comment(), "mine");
  EXPECT_NE(Copy->GetItem(4)->Comment(), "mine");
  EXPECT_NE(Copy->GetItem(5)->Comment(), "mine");
  // Reloaded types keep their index; the two new ones, ACAD_ISO03W100 and BORDER, are appended.
  ASSERT_EQ(Copy->Count(), Types->Count() + 2);
  EXPECT_EQ(Copy->GetItem(Copy->Count() - 2)->Name(), "ACAD_ISO03W100");
  EXPECT_EQ(Copy->GetItem(Copy->Count() - 1)->Name(), "BORDER");
  EXPECT_EQ(Copy->GetItem(Copy->Count() - 1)->Status(), tsNew | tsUnreferenced);
  {
    // Cancel keeps what was processed before it.
    TVxDialogScript Script;
    // ACAD_ISO06W100 is new and goes in without a question. BORDER is in the working copy since
    // the first load, though not in the document, so it asks; Cancel there ends the load before
    // DOT.
    Script.Steps.push_back(TVxDialogScript::Answer({{"types", "ACAD_ISO06W100,BORDER,DOT"}}, true));
    Script.Replies = {QMessageBox::Cancel};
    Form.btnNewClick();
    EXPECT_EQ(Script.Messages.size(), 1u);
  }
  EXPECT_GE(Copy->IndexOfName("ACAD_ISO06W100"), 0);
  EXPECT_EQ(Copy->IndexOfName("DOT"), -1);
  // Nothing reached the document yet; OK merges as one step.
  EXPECT_EQ(TypeNames(Types), Before);
  const int32_t Undo = Doc->UndoRedo()->GetUndoCount();
  Form.btnOKClick();
  // Three added types and the changed comments count as a single step, so the one Undo below takes
  // all of them back.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Undo + 1);
  EXPECT_EQ(TypeNames(Types), TypeNames(Copy));
  EXPECT_EQ(Types->GetItem(5)->Comment(), Copy->GetItem(5)->Comment());
  EXPECT_EQ(Types->GetItem(3)->Comment(), "mine");
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(TypeNames(Types), Before);
  EXPECT_EQ(Types->GetItem(4)->Comment(), Comment4);
}

TEST_F(LineTypeDialogTest, DeletingCurrentAndScalesThroughTheDialog) {
  TVxLineTypes* Types = Doc->LineTypes();
  // Held as a copy, because the type leaves the table on apply and its name is looked up
  // afterwards.
  const std::string Unused = Types->GetItem(4)->Name();
  TVxDialogScript Script;
  // The fields are played from top to bottom, so each delete acts on the type selected just before
  // it. The closing false ends the dialog without OK; what reaches the document is what apply
  // wrote.
  Script.Steps.push_back(TVxDialogScript::Answer(
      {
          {"types", "ByLayer"},         //
          {"delete", "click"},          // refused: fixed
          {"types", "ACAD_ISO02W100"},  //
          {"delete", "click"},          // refused: the line uses it
          {"types", Unused.c_str()},    //
          {"delete", "click"},          // removed from the copy
          {"types", "ACAD_ISO05W100"},  //
          {"current", "click"},         //
          {"delete", "click"},          // refused: current
          {"globalscale", "2.5"},       //
          {"currentscale", "-1"},       // refused by the table
          {"apply", "click"},           //
      },
      false));
  // True although the dialog was not confirmed, since apply had already changed the table.
  EXPECT_TRUE(ShowLineTypesDialog(Types));
  // The three refusals are ByLayer, the type a line uses and the current type. Neither the
  // deletion that works nor the refused scale of -1 shows a message.
  EXPECT_EQ(Script.Messages,
            (std::vector<std::string>{DeleteRefused, DeleteRefused, DeleteRefused}));
  EXPECT_EQ(Types->IndexOfName(Unused), -1);
  EXPECT_EQ(Types->Active()->Name(), "ACAD_ISO05W100");
  EXPECT_DOUBLE_EQ(Types->GlobalScale(), 2.5);
  EXPECT_DOUBLE_EQ(Types->CurrentScale(), 1.0);
  EXPECT_FALSE(ShowLineTypesDialog(nullptr));
}

TEST_F(LineTypeDialogTest, NamesStayUniqueAndNeverEmpty) {
  TVxLineTypesForm Form;
  Form.SetLineTypes(Doc->LineTypes());
  Form.Grid()->VxSetAnswer("ACAD_ISO04W100");
  QLineEdit* Name = Form.findChild<QLineEdit*>("name");
  ASSERT_TRUE(Name->isEnabled());
  EXPECT_EQ(Name->text(), "ACAD_ISO04W100");
  // Points into the working copy. A rename changes the object in place, so the pointer stays good
  // for the whole test.
  TVxLineType* L = Form.SelectedLineType();
  TVxDialogScript Script;
  // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand.
  auto Type = [&](const char* Text) {
    Name->setText(QString::fromUtf8(Text));
    emit Name->textEdited(Name->text());
  };
  Type("axis");
  EXPECT_EQ(L->Name(), "axis");
  Type("acad_iso02w100");  // another type's name: not taken
  EXPECT_EQ(L->Name(), "axis");
  // Leaving the field puts the type's real name back in place of the refused text.
  emit Name->editingFinished();
  EXPECT_EQ(Name->text(), "axis");
  // The check for duplicates ignores letter case, so it has to skip the type being renamed, or
  // this change would be refused as a duplicate of itself.
  Type("AXIS");  // its own name in other letters
  EXPECT_EQ(L->Name(), "AXIS");
  Type("");
  // This is the only message so far: the duplicate name above was turned down silently. An empty
  // name is reported at once and the field restored without waiting for editingFinished.
  EXPECT_EQ(Script.Messages,
            (std::vector<std::string>{"线形名称无效.\r\n\r\n线形名称必须至少包含一个字符."}));
  EXPECT_EQ(L->Name(), "AXIS");
  EXPECT_EQ(Name->text(), "AXIS");
  // Description and the fixed types' details.
  QLineEdit* Desc = Form.findChild<QLineEdit*>("desc");
  Desc->setText("centre lines");
  emit Desc->textEdited(Desc->text());
  EXPECT_EQ(L->Comment(), "centre lines");
  Form.Grid()->VxSetAnswer("Continuous");
  EXPECT_FALSE(Name->isEnabled());
  EXPECT_EQ(Name->text(), "Continuous");
  EXPECT_EQ(Form.findChild<QLineEdit*>("globalscale")->text(), "1.0000");
  const QImage Shot = VxDialogShot(Form, "linetype-manager");
  EXPECT_GT(VxColorCount(Shot), 20u);
}

TEST_F(LineTypeDialogTest, PickModeHidesTheByItemsAndManagementControls) {
  TVxLineTypesForm Form;
  Form.SetManageMode(false);
  Form.SetLineTypes(Doc->LineTypes());
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("选择线形"));
  EXPECT_EQ(Form.findChild<QPushButton*>("apply")->text(), QString::fromUtf8("加载..."));
  // The form is not shown, so isVisible would be false for every child; isVisibleTo asks whether
  // the control would appear with the form.
  EXPECT_FALSE(Form.findChild<QToolButton*>("delete")->isVisibleTo(&Form));
  EXPECT_FALSE(Form.findChild<QLineEdit*>("name")->isVisibleTo(&Form));
  // One header row plus the N types, less the two by-items, gives N - 1. In manage mode the
  // by-items return, which gives N + 1.
  EXPECT_EQ(Form.Grid()->RowCount(), Doc->LineTypes()->Count() - 1);
  Form.Grid()->SetRow(1);
  // With the header at row 0 and items 0 and 1 left out, grid row R stands for item R + 1, so row
  // 1 is item 2.
  EXPECT_EQ(Form.SelectedLineType(), Form.WorkingCopy()->GetItem(2));
  EXPECT_EQ(Form.SelectedLineType()->Name(), "Continuous");
  // No in-use marking in pick mode.
  for (int32_t I = 0; I < Form.WorkingCopy()->Count(); ++I)
    EXPECT_EQ(Form.WorkingCopy()->GetItem(I)->Status() & tsUnreferenced, 0u);
  const QImage Shot = VxDialogShot(Form, "linetype-pick");
  EXPECT_GT(VxColorCount(Shot), 10u);
  // Switching the mode after the table is set must refill the grid as well as change the title.
  Form.SetManageMode(true);
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("线形管理"));
  EXPECT_EQ(Form.Grid()->RowCount(), Doc->LineTypes()->Count() + 1);
}
