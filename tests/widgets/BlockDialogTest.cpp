// The block definition dialog and the block command through it: the
// selection count, the checks of OK, a redefinition, the conversion into
// an insert, and the refusal of a block that would hold itself at any
// depth.  With VX_BLOCK_DIALOG_PNG set the dialog is written there.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxActionBlockFrm.h"
#include "VxActions.h"
#include "VxBlocks.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

namespace {

class BlockDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VxRegisterAll(); }
  void SetUp() override {
    VxInstallBlockDialog();
    Doc = std::make_unique<TVxDocument>();
    Layout = Doc->Layouts()->Active();
    List = dynamic_cast<TVxEntities*>(Layout->GetEntities());
    VxSetDialogAnswerers(
        [this](QDialog& D) {
          if (Answers.empty()) {
            ADD_FAILURE() << "no answer";
            return int(QDialog::Rejected);
          }
          auto [Fields, Ok] = Answers.front();
          Answers.erase(Answers.begin());
          if (auto* Count = D.findChild<QLabel*>("count")) CountText = Count->text().toStdString();
          QString E;
          return VxAnswerDialog(D, Fields, Ok, E);
        },
        [this](QMessageBox::Icon, const QString& Title, const QString& Message,
               QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          Messages.push_back((Title + "|" + Message).toStdString());
          return QMessageBox::Ok;
        });
  }
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    VxBlockDialogFactory() = nullptr;
  }
  TVxLine* AddLine(double X1, double Y1, double X2, double Y2) {
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(TSegment2D{{X1, Y1}, {X2, Y2}});
    TVxLine* Raw = L.get();
    std::unique_ptr<TVxObject> Obj(L.release());
    EXPECT_TRUE(Layout->AddEntity(Obj));
    return Raw;
  }
  void SelectAll() {
    for (TVxEntity* E : List->Items()) Layout->SelectEntity(E);
  }
  TVxBlock* Block(const std::string& Name) const {
    return Doc->Blocks()->IndexOfName(Name) >= 0 ? Doc->Blocks()->FindByName(Name) : nullptr;
  }

  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
  TVxEntities* List = nullptr;
  std::vector<std::pair<std::vector<TVxDialogField>, bool>> Answers;
  std::vector<std::string> Messages;
  std::string CountText;
};

TEST_F(BlockDialogTest, DefinesConvertsAndRedefines) {
  AddLine(0, 0, 10, 0);
  AddLine(0, 5, 10, 5);
  AddLine(0, 9, 10, 9);
  SelectAll();
  const int32_t Before = Doc->UndoRedo()->GetUndoCount();
  Answers = {
      {{{"name", "A"}, {"x", "1"}, {"y", "2"}, {"description", " two "}, {"convert", "1"}}, true}};
  Doc->ExecCommand("block");
  EXPECT_EQ(CountText, "3个对象被选中");
  TVxBlock* A = Block("A");
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Entities()->Count(), 3);
  EXPECT_EQ(A->Description(), "two");
  EXPECT_DOUBLE_EQ(A->Origin().X, 1);
  ASSERT_EQ(List->Count(), 1);
  auto* Ins = dynamic_cast<TVxInsert*>(List->GetItem(0));
  ASSERT_NE(Ins, nullptr);
  EXPECT_EQ(Ins->GetBlock(), A);
  EXPECT_DOUBLE_EQ(Ins->GetPosition().Y, 2);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Before + 1);

  // Redefined from one line: the block holds it alone, the line stays.
  Layout->ClearSelection();
  TVxLine* L = AddLine(50, 0, 60, 0);
  Layout->SelectEntity(L);
  Answers = {{{{"name", "A"}}, true}};
  Doc->ExecCommand("block");
  EXPECT_EQ(A->Entities()->Count(), 1);
  EXPECT_EQ(List->Count(), 2);
  Doc->Undo();
  EXPECT_EQ(A->Entities()->Count(), 3);
}

TEST_F(BlockDialogTest, ChecksOfOkAndTheBasePointTyped) {
  Answers = {{{{"name", " "}}, true}};
  Doc->ExecCommand("block");
  EXPECT_EQ(CountText, "没有对象被选中");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Message|You must specify a block name.");
  Messages.clear();
  Answers = {{{{"name", "B"}, {"x", "a"}}, true}};
  Doc->ExecCommand("block");
  Answers = {{{{"name", "B"}, {"y", "a"}}, true}};
  Doc->ExecCommand("block");
  EXPECT_EQ(Messages, (std::vector<std::string>{"Message|Invalid X-coordinate value.",
                                                "Message|Invalid Y-coordinate value."}));
  EXPECT_EQ(Block("B"), nullptr);
  // The base point typed while picking; nothing selected gives an empty
  // block.
  Answers = {{{{"name", "B"}, {"pickpoint", "click"}}, true}};
  Doc->ExecCommand("block");
  Answers = {{{}, true}};
  Layout->SendActionText("@10,20");
  ASSERT_NE(Block("B"), nullptr);
  EXPECT_DOUBLE_EQ(Block("B")->Origin().X, 10);
  EXPECT_DOUBLE_EQ(Block("B")->Origin().Y, 20);
  EXPECT_EQ(Block("B")->Entities()->Count(), 0);
}

TEST_F(BlockDialogTest, BasePointsWhoseCopiesWouldPassTheRangeOfDoublesAreRefused) {
  // Every insert copies the pieces from their places relative to the base
  // point: a base so far from them that these are past the range of
  // doubles is refused on OK, and nothing is defined.
  struct TCase {
    double LineX;
    const char *X, *Y;
    bool Fits;
  };
  const TCase Cases[] = {
      {-1e308, "1.7e308", "0", false},     {1e308, "-1e308", "0", false},
      {0, "0", "-1.797e308", true},        {-1e308, "0.7e308", "0", true},
      {1.7e308, "1.7e308", "1e308", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.LineX << " about " << C.X << "," << C.Y);
    Layout->ClearSelection();
    List->Clear();
    Messages.clear();
    AddLine(C.LineX, 0, C.LineX, 10);
    SelectAll();
    const std::string Name = C.Fits ? "Fits" : "Refused";
    Answers = {{{{"name", Name.c_str()}, {"x", C.X}, {"y", C.Y}, {"convert", "1"}}, true}};
    Doc->ExecCommand("block");
    if (C.Fits) {
      EXPECT_TRUE(Messages.empty());
      ASSERT_NE(Block(Name), nullptr);
      ASSERT_EQ(List->Count(), 1);
      // The insert shows the line where it was.
      EXPECT_EQ(List->GetItem(0)->Bounds().X1, C.LineX);
    } else {
      EXPECT_EQ(Messages, (std::vector<std::string>{"Message|数值超出范围."}));
      EXPECT_EQ(Block(Name), nullptr);
      ASSERT_EQ(List->Count(), 1);
      EXPECT_NE(dynamic_cast<TVxLine*>(List->GetItem(0)), nullptr);
    }
  }
}

TEST_F(BlockDialogTest, ABlockThatWouldHoldItselfIsRefused) {
  AddLine(0, 0, 10, 0);
  SelectAll();
  Answers = {{{{"name", "A"}, {"convert", "1"}}, true}};
  Doc->ExecCommand("block");
  // B holds an insert of A.
  SelectAll();
  Answers = {{{{"name", "B"}, {"convert", "1"}}, true}};
  Doc->ExecCommand("block");
  ASSERT_EQ(List->Count(), 1);
  // Redefining A from the insert of B (which holds A through its insert)
  // is refused: the block stays as it was.
  SelectAll();
  Answers = {{{{"name", "A"}}, true}};
  Doc->ExecCommand("block");
  EXPECT_EQ(Messages, (std::vector<std::string>{"Message|Block \"A\" references itself."}));
  EXPECT_EQ(Block("A")->Entities()->Count(), 1);
  EXPECT_FALSE(VxBlockReaches(Block("A"), Block("B")));
  EXPECT_TRUE(VxBlockReaches(Block("B"), Block("A")));
  EXPECT_TRUE(VxFindSelfReference(List->Items(), Block("A")) != nullptr);
}

TEST_F(BlockDialogTest, RendersTheDialog) {
  const char* Png = std::getenv("VX_BLOCK_DIALOG_PNG");
  if (!Png) GTEST_SKIP();
  AddLine(0, 0, 10, 0);
  SelectAll();
  TVxActionBlockForm F;
  F.SetDocument(Doc.get());
  F.UpdateSelectionCount();
  F.show();
  QApplication::processEvents();
  F.grab().save(QString::fromLocal8Bit(Png));
}

}  // namespace
