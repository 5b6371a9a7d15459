/*
 * Checks the units dialog and the base angle dialog opened from it, finding widgets by object
 * name. Some tests load a form from a plain TVxUnits and inspect its widgets, its working copy and
 * its sample labels. Others run ShowUnitsDialog on a document's units and compare values and undo
 * count before and after. Where a dialog opens on its own, a TAnswers object must already exist,
 * since it installs the hook that answers in place of a user.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "VxBaseAngleDialog.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxUndo.h"
#include "VxUnits.h"
#include "VxUnitsDialog.h"

namespace {

// Answers the dialogs opened, in order: the units dialog's answer may click
// its direction button, whose dialog takes the next answer.
class TAnswers {
 public:
  struct TAnswer {
    std::vector<TVxDialogField> Fields;
    bool Ok = true;
  };
  // The hook captures this, so the object must stay where it was built for as long as the hook is
  // installed.
  explicit TAnswers(std::deque<TAnswer> List) : FList(std::move(List)) {
    VxSetDialogAnswerers(
        [this](QDialog& Dialog) {
          // Recorded before the queue is checked, so a dialog nobody scripted still shows up in
          // Names although it is rejected.
          Names.push_back(Dialog.objectName().toStdString());
          if (FList.empty()) return int(QDialog::Rejected);
          // Copied and popped before answering: a "direction" click opens the second dialog inside
          // VxAnswerDialog, which re-enters this lambda and must find its own answer at the front.
          const TAnswer A = FList.front();
          FList.pop_front();
          QString Error;
          const int R = VxAnswerDialog(Dialog, A.Fields, A.Ok, Error);
          if (!Error.isEmpty()) Errors += Error.toStdString() + "; ";
          return R;
        },
        nullptr);
  }
  // Without this the hook would keep a dangling this after the test's scope ends.
  ~TAnswers() { VxSetDialogAnswerers(nullptr, nullptr); }
  std::vector<std::string> Names;
  std::string Errors;

 private:
  std::deque<TAnswer> FList;
};

QStringList Items(const QComboBox* C) {
  QStringList R;
  for (int I = 0; I < C->count(); ++I) R << C->itemText(I);
  return R;
}

}  // namespace

TEST(UnitsDialogTest, OpensWithTheDrawingsUnits) {
  TVxUnits Units;
  Units.SetAngClockWise(true);
  Units.SetAngUnit(auSurveyor);
  Units.SetLenUnit(luEngineering);
  Units.SetLenPrecision(2);
  TVxUnitsForm Form;
  Form.LoadUnits(&Units);
  EXPECT_TRUE(Form.findChild<QCheckBox*>("clockwise")->isChecked());
  // The surveyor unit has no item.
  EXPECT_EQ(Form.findChild<QComboBox*>("angunit")->currentIndex(), -1);
  auto* LenUnit = Form.findChild<QComboBox*>("lenunit");
  // Item texts carry trailing spaces and are compared exactly.
  EXPECT_EQ(LenUnit->currentText(), "Engineering ");
  EXPECT_EQ(Items(LenUnit), (QStringList{"Scientific ", "Decimal ", "Engineering ",
                                         "Architectural  ", "Fractional"}));
  auto* LenPrecision = Form.findChild<QComboBox*>("lenprecision");
  // One item for each precision from 0 to 8, so the index equals the precision.
  EXPECT_EQ(LenPrecision->count(), 9);
  EXPECT_EQ(LenPrecision->currentIndex(), 2);
  EXPECT_EQ(Items(Form.findChild<QComboBox*>("angunit")),
            (QStringList{"Degrees", "DegMinSec", "Grads", "Radians"}));
}

TEST(UnitsDialogTest, PrecisionListsFollowTheUnit) {
  TVxUnits Units;
  Units.SetLenPrecision(3);
  TVxUnitsForm Form;
  Form.LoadUnits(&Units);
  auto* LenPrecision = Form.findChild<QComboBox*>("lenprecision");
  EXPECT_EQ(LenPrecision->itemText(0), "0");
  EXPECT_EQ(LenPrecision->itemText(4), "0.0000");
  QString Error;
  Form.show();
  // Architectural: its texts of 0, the precision index kept.
  auto* LenUnit = Form.findChild<QComboBox*>("lenunit");
  LenUnit->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, which Qt keeps for user choices, so the signal is
  // sent by hand once the index is in place.
  emit LenUnit->activated(3);
  for (int P = 0; P <= 8; ++P)
    EXPECT_EQ(LenPrecision->itemText(P).toStdString(),
              LengthToStr(luArchitectural, uint8_t(P), false, false, 0));
  EXPECT_EQ(LenPrecision->currentIndex(), 3);
  // Guards against a list left in decimal form, where item 3 would read "0.000".
  EXPECT_NE(LenPrecision->itemText(3), "0.000");
  auto* AngUnit = Form.findChild<QComboBox*>("angunit");
  AngUnit->setCurrentIndex(1);
  emit AngUnit->activated(1);
  auto* AngPrecision = Form.findChild<QComboBox*>("angprecision");
  EXPECT_EQ(AngPrecision->itemText(0).toStdString(), AngleToStr(auDegMinSec, 0, false, false, 0));
  EXPECT_EQ(Form.Copy()->AngUnit(), auDegMinSec);
  // Nothing reached the edited units.
  EXPECT_EQ(Units.LenUnit(), luDecimal);
}

TEST(UnitsDialogTest, SamplesShowTheCopysFormats) {
  TVxUnits Units;
  TVxUnitsForm Form;
  Form.LoadUnits(&Units);
  auto* Len = Form.findChild<QLabel*>("samplelen");
  auto* Ang = Form.findChild<QLabel*>("sampleang");
  // The sample 123.123456789 at the default four length places and, below, zero angle places.
  EXPECT_EQ(Len->text(), "123.1235");
  EXPECT_EQ(Ang->text(), "123");
  // Only the direction dialog needs a queued answer, because the form itself is driven directly by
  // VxAnswerDialog.
  TAnswers A({{{{"north", "1"}}, true}});
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form,
                           {{"lenprecision", "2"},
                            {"angprecision", "1"},
                            {"clockwise", "1"},
                            {"direction", "click"}},
                           false, Error),
            QDialog::Rejected)
      << Error.toStdString();
  EXPECT_EQ(A.Names, std::vector<std::string>{"direction"});
  EXPECT_EQ(Len->text(), "123.12");
  // From north, turning clockwise: 90 - 123.123456789 + 360.
  EXPECT_EQ(Ang->text(), "326.9");
}

TEST(UnitsDialogTest, DirectionDialogSnapsToTheCompassPoints) {
  // An angle 0.000005 off a compass point snaps to it and comes back exact, while 90.0002 stays as
  // typed under "other" with the edit enabled.
  struct TCase {
    double Angle;
    const char* Checked;
    const char* Shown;
    bool Editable;
    double Result;
  } Cases[] = {
      {0, "east", "0", false, 0},
      {89.999995, "north", "90", false, 90},
      {180.000005, "west", "180", false, 180},
      {270, "south", "270", false, 270},
      {45, "other", "45", true, 45},
      {12.5, "other", "12.5", true, 12.5},
      {90.0002, "other", "90.0002", true, 90.0002},
  };
  for (const TCase& C : Cases) {
    TVxBaseAngleForm Form;
    Form.SetBaseAngle(C.Angle);
    EXPECT_TRUE(Form.findChild<QRadioButton*>(C.Checked)->isChecked()) << C.Angle;
    auto* Edit = Form.findChild<QLineEdit*>("angle");
    EXPECT_EQ(Edit->text(), C.Shown) << C.Angle;
    EXPECT_EQ(Edit->isEnabled(), C.Editable) << C.Angle;
    QString Error;
    // No fields are set, so the result comes from SetBaseAngle alone.
    ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted);
    EXPECT_EQ(Form.BaseAngle(), C.Result) << C.Angle;
  }
  // Another point puts its angle in the edit; letters keep the angle.
  TVxBaseAngleForm Form;
  Form.SetBaseAngle(45);
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {{"other", "1"}, {"angle", "abc"}}, true, Error),
            QDialog::Accepted);
  EXPECT_EQ(Form.BaseAngle(), 45);
  TVxBaseAngleForm West;
  West.SetBaseAngle(45);
  ASSERT_EQ(VxAnswerDialog(West, {{"west", "1"}}, true, Error), QDialog::Accepted);
  EXPECT_EQ(West.findChild<QLineEdit*>("angle")->text(), "180");
  EXPECT_EQ(West.BaseAngle(), 180);
}

TEST(UnitsDialogTest, OkWritesTheUnitsAsOneUndoStepAndCancelNothing) {
  TVxDocument Doc;
  TVxUnits* Units = Doc.Units();
  const int32_t Steps = Doc.UndoRedo()->GetUndoCount();
  {
    // The direction dialog is accepted but the units dialog around it is cancelled, so the -90
    // must be dropped along with the other edits.
    TAnswers A({{{{"lenunit", "3"}, {"clockwise", "1"}, {"direction", "click"}}, false},
                {{{"other", "1"}, {"angle", "-90"}}, true}});
    EXPECT_FALSE(ShowUnitsDialog(Units));
    EXPECT_EQ(A.Errors, "");
    EXPECT_EQ(A.Names, (std::vector<std::string>{"units", "direction"}));
  }
  EXPECT_EQ(Units->LenUnit(), luDecimal);
  EXPECT_FALSE(Units->AngClockWise());
  EXPECT_EQ(Units->AngBase(), 0);
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Steps);
  {
    // Combo items can be named by their text, which must include the trailing spaces.
    TAnswers A({{{{"lenunit", "Architectural  "},
                  {"lenprecision", "5"},
                  {"angunit", "Grads"},
                  {"angprecision", "3"},
                  {"clockwise", "1"},
                  {"direction", "click"}},
                 true},
                {{{"other", "1"}, {"angle", "-90"}}, true}});
    EXPECT_TRUE(ShowUnitsDialog(Units));
    EXPECT_EQ(A.Errors, "");
  }
  EXPECT_EQ(Units->LenUnit(), luArchitectural);
  EXPECT_EQ(Units->LenPrecision(), 5);
  EXPECT_EQ(Units->AngUnit(), auGrads);
  EXPECT_EQ(Units->AngPrecision(), 3);
  EXPECT_TRUE(Units->AngClockWise());
  // The typed -90 is stored as -90 + 360 = 270.
  EXPECT_EQ(Units->AngBase(), 270);
  // Six values changed, yet the count grows by one, and the single Undo below must bring all six
  // back.
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Steps + 1);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(Units->LenUnit(), luDecimal);
  EXPECT_EQ(Units->LenPrecision(), 4);
  EXPECT_EQ(Units->AngUnit(), auDegrees);
  EXPECT_EQ(Units->AngPrecision(), 0);
  EXPECT_FALSE(Units->AngClockWise());
  EXPECT_EQ(Units->AngBase(), 0);
}

TEST(UnitsDialogTest, RefusedChangeIsSilent) {
  TVxDocument Doc;
  // Clearing Allow vetoes the modification before it reaches the units.
  Doc.OnBeforeObjectModify = [](TVxObject*, TVxObject*, const std::string& Name, bool& Allow) {
    if (Name == "Units") Allow = false;
  };
  // Index 0 is Scientific, which differs from the default decimal, so a change that slipped
  // through would be seen.
  TAnswers A({{{{"lenunit", "0"}}, true}});
  // True reports that the dialog was accepted, not that the units were changed.
  EXPECT_TRUE(ShowUnitsDialog(Doc.Units()));
  EXPECT_EQ(Doc.Units()->LenUnit(), luDecimal);
}
