// The array dialog, filled and closed as a user would: its defaults, the
// checks of each panel (with the limit on the number of copies), the angle
// between items, the pick buttons, and the array command through it.  With
// VX_ARRAY_DIALOG_PNG set the dialog is written there (the polar panel
// beside it with "-polar" added).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxActionArrayFrm.h"
#include "VxActions.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

namespace {

// GoogleTest builds a new fixture for each test, so Form starts with its defaults every time. The
// answerers and the dialog factory are global, however, and outlive the fixture, so TearDown has
// to put them back.
class ArrayDialogTest : public ::testing::Test {
 protected:
  // Message boxes are answered here instead of waiting for a user. The first argument, which
  // answers modal dialogs, stays null until a test installs its own.
  void SetUp() override {
    VxSetDialogAnswerers(
        nullptr, [this](QMessageBox::Icon Icon, const QString& Title, const QString& Message,
                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          // Title and text are joined with a bar so that one string comparison covers both.
          Messages.push_back((Title + "|" + Message).toStdString());
          EXPECT_EQ(Icon, QMessageBox::Warning);
          return QMessageBox::Ok;
        });
  }
  // The message answerer captures this, so leaving it installed would let a later message box
  // write into a destroyed fixture. Clearing the factory undoes VxInstallArrayDialog, which the
  // command test calls.
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    VxArrayDialogFactory() = nullptr;
  }
  // Fills and closes the shared Form. What one call enters stays there for the next call in the
  // same test.
  int Answer(const std::vector<TVxDialogField>& Fields, bool Ok = true) {
    return VxAnswerDialog(Form, Fields, Ok, Error);
  }
  QWidget* Focused() const { return Form.focusWidget(); }

  TVxActionArrayForm Form;
  std::vector<std::string> Messages;
  QString Error;
};

TEST_F(ArrayDialogTest, DefaultsAndAngleBetween) {
  EXPECT_EQ(Form.windowTitle(), "阵列");
  EXPECT_TRUE(Form.IsRectArray());
  EXPECT_EQ(Form.GetRowNum(), 2);
  EXPECT_EQ(Form.GetColNum(), 2);
  EXPECT_DOUBLE_EQ(Form.GetRowOffset(), 100);
  EXPECT_DOUBLE_EQ(Form.GetColOffset(), 100);
  EXPECT_DOUBLE_EQ(Form.GetArrayAngle(), 0);
  EXPECT_EQ(Form.GetItemsNum(), 4);
  EXPECT_DOUBLE_EQ(Form.GetFillAngle(), 360);
  EXPECT_TRUE(Form.GetRotateItems());
  auto* Between = Form.findChild<QLineEdit*>("anglebetween");
  ASSERT_NE(Between, nullptr);
  // The angle between is the fill angle divided by the number of items: 360 / 4 = 90. The edit is
  // disabled because its value is derived from the other two.
  EXPECT_EQ(Between->text(), "90");
  EXPECT_FALSE(Between->isEnabled());
  // Changing the text is enough to update the result, with no OK needed: 180 / 4 = 45. The
  // division is by items, not by the gaps between them, which would give 60.
  Form.findChild<QLineEdit*>("fillangle")->setText("180");
  EXPECT_EQ(Between->text(), "45");
  // Zero items gives no quotient, so the last value, 45, stays.
  Form.findChild<QLineEdit*>("items")->setText("0");
  EXPECT_EQ(Between->text(), "45");
  Form.SetCenter({1.5, -2});
  EXPECT_EQ(Form.findChild<QLineEdit*>("centerx")->text(), "1.5");
  EXPECT_EQ(Form.GetCenter().Y, -2);
  // The offsets' labels name what each edit holds.
  QStringList Labels;
  for (const QLabel* Label : Form.findChildren<QLabel*>()) Labels << Label->text();
  for (const char* Label : {"行偏移", "列偏移", "阵列角度"})
    EXPECT_TRUE(Labels.contains(QString::fromUtf8(Label))) << Label;
  // A text that is not a number reads 0.
  Form.findChild<QLineEdit*>("rowoffset")->setText("x");
  EXPECT_DOUBLE_EQ(Form.GetRowOffset(), 0);

  if (const char* Png = std::getenv("VX_ARRAY_DIALOG_PNG")) {
    // The check above left "x" in this edit, so a proper number goes back before the picture is
    // taken.
    Form.findChild<QLineEdit*>("rowoffset")->setText("100");
    Form.show();
    QApplication::processEvents();
    Form.grab().save(QString::fromLocal8Bit(Png));
    // This answer serves to switch to the polar panel. It cancels because items still holds 0,
    // which OK would have to refuse.
    ASSERT_EQ(Answer({{"polar", "1"}}, false), QDialog::Rejected);
    Form.show();
    QApplication::processEvents();
    // The path has to contain ".png" for the second picture to get a name of its own.
    Form.grab().save(QString::fromLocal8Bit(Png).replace(".png", "-polar.png"));
  }
}

TEST_F(ArrayDialogTest, EachPanelChecksItsFieldsInOrder) {
  // One refused OK: the fields to enter, the text of the warning, and the object name of the edit
  // that must receive the focus.
  struct TCase {
    std::vector<TVxDialogField> Fields;
    const char* Message;
    const char* Focus;
  };
  // Each row leaves the fields it does not name at their defaults. In the product case both counts
  // are within 1 to 32767, but 400 x 251 = 100400 exceeds 100000, and the focus goes to rows.
  const TCase Cases[] = {
      {{{"rows", "abc"}}, "Please enter an integer from 1 to 32767.", "rows"},
      {{{"rows", "0"}}, "Please enter an integer from 1 to 32767.", "rows"},
      {{{"rows", "40000"}}, "Please enter an integer from 1 to 32767.", "rows"},
      {{{"columns", "2.5"}}, "Please enter an integer from 1 to 32767.", "columns"},
      {{{"rows", "400"}, {"columns", "251"}}, "Rows x columns must not exceed 100000.", "rows"},
      {{{"rowoffset", "a"}}, "Invalid row offset.", "rowoffset"},
      {{{"coloffset", ""}}, "Invalid column offset.", "coloffset"},
      {{{"angle", "z"}}, "Invalid angle of array.", "angle"},
      {{{"polar", "1"}, {"centerx", "q"}}, "Invalid center point.", "centerx"},
      {{{"polar", "1"}, {"centery", "q"}}, "Invalid center point.", "centery"},
      {{{"polar", "1"}, {"fillangle", "q"}}, "Invalid fill angle.", "fillangle"},
      {{{"polar", "1"}, {"items", "1"}}, "Please enter an integer from 2 to 32767.", "items"},
      // The hidden panel is not checked.
      {{{"polar", "1"}, {"rows", "abc"}, {"items", "40000"}},
       "Please enter an integer from 2 to 32767.",
       "items"},
  };
  for (const TCase& C : Cases) {
    // A new form per case keeps bad text and the polar choice of one case out of the next.
    TVxActionArrayForm F;
    Messages.clear();
    EXPECT_EQ(VxAnswerDialog(F, C.Fields, true, Error), QDialog::Rejected) << C.Message;
    // Exactly one warning is expected, so checking stops at the first bad field.
    ASSERT_EQ(Messages.size(), 1u) << C.Message;
    EXPECT_EQ(Messages[0], std::string("Lumo Quillon|") + C.Message);
    ASSERT_NE(F.focusWidget(), nullptr) << C.Message;
    EXPECT_EQ(F.focusWidget()->objectName().toStdString(), C.Focus);
  }
  // The largest grid within the limit passes.
  Messages.clear();
  // 400 x 250 = 100000, so the limit itself is allowed. Form was not touched by the loop and has
  // defaults elsewhere.
  EXPECT_EQ(Answer({{"rows", "400"}, {"columns", "250"}}), QDialog::Accepted);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ArrayDialogTest, PickButtonsLeaveWithTheirKind) {
  const std::pair<const char*, uint8_t> Cases[] = {{"selectobjects", IVxArrayDialog::pkObjects},
                                                   {"pickrowoffset", IVxArrayDialog::pkRowOffset},
                                                   {"pickcoloffset", IVxArrayDialog::pkColOffset},
                                                   {"pickangle", IVxArrayDialog::pkArrayAngle},
                                                   {"pickcenter", IVxArrayDialog::pkCenter},
                                                   {"pickfillangle", IVxArrayDialog::pkFillAngle}};
  for (const auto& [Button, Kind] : Cases) {
    // ShowModal calls this answerer in place of a user. Button is copied into B because C++17 does
    // not let a lambda capture a structured binding directly.
    VxSetDialogAnswerers(
        [&, B = Button](QDialog& D) {
          QString E;
          // These two buttons belong to the polar panel, so that panel is chosen before the click.
          const bool Polar = std::string(B) == "pickcenter" || std::string(B) == "pickfillangle";
          std::vector<TVxDialogField> F;
          if (Polar) F.push_back({"polar", "1"});
          F.push_back({B, "click"});
          return VxAnswerDialog(D, F, true, E);
        },
        nullptr);
    EXPECT_EQ(Form.ShowModal(), IVxArrayDialog::arPick) << Button;
    EXPECT_EQ(Form.PickKind(), Kind) << Button;
  }
  // The last pick left pkFillAngle in the same Form, so this also shows that a cancelled run
  // resets the kind.
  VxSetDialogAnswerers(
      [](QDialog& D) {
        QString E;
        return VxAnswerDialog(D, {}, false, E);
      },
      nullptr);
  EXPECT_EQ(Form.ShowModal(), IVxArrayDialog::arCancel);
  EXPECT_EQ(Form.PickKind(), IVxArrayDialog::pkNone);
}

// The command through the dialog: a polar array, an offset picked in the
// drawing, and one undo step for all copies.
TEST_F(ArrayDialogTest, CommandMakesTheCopiesInOneUndoStep) {
  VxRegisterAll();
  VxInstallArrayDialog();
  auto Doc = std::make_unique<TVxDocument>();
  TVxLayout* Layout = Doc->Layouts()->Active();
  auto Line = CreateEntity<TVxLine>(Doc.get(), false);
  Line->SetXData(TSegment2D{{10, 0}, {20, 0}});
  // Taken before release(), which empties Line; the pointer is needed later to select the entity.
  TVxLine* Src = Line.get();
  std::unique_ptr<TVxObject> Obj(Line.release());
  ASSERT_TRUE(Layout->AddEntity(Obj));
  auto* List = dynamic_cast<TVxEntities*>(Layout->GetEntities());

  // Without a selection OK is disabled.
  bool OkEnabled = true;
  // OkEnabled starts as true, so the test also fails if the command never opens the dialog.
  VxSetDialogAnswerers(
      [&](QDialog& D) {
        OkEnabled = D.findChild<QPushButton*>("ok")->isEnabled();
        return QDialog::Rejected;
      },
      nullptr);
  Doc->ExecCommand("array");
  EXPECT_FALSE(OkEnabled);
  EXPECT_EQ(List->Count(), 1);

  Layout->SelectEntity(Src);
  // Read after the line is added and selected, so the difference counts the array command alone.
  const int32_t Before = Doc->UndoRedo()->GetUndoCount();
  VxSetDialogAnswerers(
      [&](QDialog& D) {
        QString E;
        OkEnabled = D.findChild<QPushButton*>("ok")->isEnabled();
        return VxAnswerDialog(D,
                              {{"polar", "1"},
                               {"centerx", "0"},
                               {"centery", "0"},
                               {"items", "4"},
                               {"fillangle", "360"},
                               {"rotate", "1"}},
                              true, E);
      },
      nullptr);
  Doc->ExecCommand("array");
  EXPECT_TRUE(OkEnabled);
  // The source counts as one of the four items, leaving three copies. The loop below reads items 1
  // to 3, so a wrong count must stop the test here.
  ASSERT_EQ(List->Count(), 4);
  // The step is 360 / 4 = 90 degrees about the origin, so the start point (10, 0) lands at 90, 180
  // and 270 degrees. Item 0 is the source, hence I + 1, and the tolerance absorbs rounding in the
  // rotation.
  const TPoint2D Want[] = {{0, 10}, {-10, 0}, {0, -10}};
  for (int I = 0; I < 3; ++I) {
    const TSegment2D S = static_cast<TVxLine*>(List->GetItem(I + 1))->Segment();
    EXPECT_NEAR(S.P1.X, Want[I].X, 1e-9);
    EXPECT_NEAR(S.P1.Y, Want[I].Y, 1e-9);
  }
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Before + 1);
  // A single undo must take the count from 4 back to 1, removing all three copies together.
  Doc->Undo();
  EXPECT_EQ(List->Count(), 1);
}

}  // namespace
