/*
 * Checks how dialogs are answered by code where a user would otherwise be needed. VxAnswerDialog
 * finds fields by object name, fills them from text and presses OK or Cancel, reporting a fault in
 * its last argument; VxExecDialog passes a dialog to the installed answerer. The answerers are
 * shared by the whole program, so each test that installs some sets them back to null before its
 * local variables go.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "VxDialogExec.h"

namespace {

// A small dialog with one field of each kind; OK is refused while the name
// is empty, with a message box, as the program's dialogs check their input.
class TSampleDialog : public QDialog {
 public:
  TSampleDialog() {
    // The object names set here are the keys by which the answers find the dialog and its fields.
    setObjectName("sample");
    auto* L = new QVBoxLayout(this);
    Name = new QLineEdit(this);
    Name->setObjectName("name");
    Size = new QDoubleSpinBox(this);
    Size->setObjectName("size");
    Size->setRange(0, 100);
    Flag = new QCheckBox(this);
    Flag->setObjectName("flag");
    Kind = new QComboBox(this);
    Kind->setObjectName("kind");
    Kind->addItems({"实线", "虚线"});
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The casts give the list a single element type, without which the range-based for could not
    // deduce it.
    for (QWidget* W :
         {static_cast<QWidget*>(Name), static_cast<QWidget*>(Size), static_cast<QWidget*>(Flag),
          static_cast<QWidget*>(Kind), static_cast<QWidget*>(Buttons)})
      L->addWidget(W);
    // The OK button does not lead to accept() directly: with an empty name the handler returns and
    // the dialog stays open. That is what the "refused OK" case relies on.
    connect(Buttons, &QDialogButtonBox::accepted, this, [this] {
      if (Name->text().isEmpty()) {
        VxMessageBox(this, QMessageBox::Warning, "提示", "名称不能为空");
        return;
      }
      accept();
    });
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  QLineEdit* Name;
  QDoubleSpinBox* Size;
  QCheckBox* Flag;
  QComboBox* Kind;
};

TEST(DialogExecTest, AnswerFillsFieldsAndPressesOk) {
  TSampleDialog D;
  QString Error;
  EXPECT_EQ(VxAnswerDialog(D, {{"name", "墙"}, {"size", "2.5"}, {"flag", "1"}, {"kind", "虚线"}},
                           true, Error),
            QDialog::Accepted);
  EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
  EXPECT_EQ(D.Name->text(), "墙");
  EXPECT_DOUBLE_EQ(D.Size->value(), 2.5);
  EXPECT_TRUE(D.Flag->isChecked());
  EXPECT_EQ(D.Kind->currentIndex(), 1);
  EXPECT_FALSE(D.isVisible());

  // A combo box also takes an index; Cancel rejects whatever was filled.
  TSampleDialog C;
  // "1" is not the text of an item, so it is taken as an index and selects the second one. The
  // filled value stays in the widget after Cancel.
  EXPECT_EQ(VxAnswerDialog(C, {{"name", "x"}, {"kind", "1"}}, false, Error), QDialog::Rejected);
  EXPECT_TRUE(Error.isEmpty());
  EXPECT_EQ(C.Kind->currentIndex(), 1);
}

TEST(DialogExecTest, FaultsAreReportedAndReject) {
  struct TCase {
    std::vector<TVxDialogField> Fields;
    const char* Says;
  };
  const TCase Cases[] = {
      {{{"nosuch", "1"}}, "has no field \"nosuch\""},
      {{{"size", "abc"}}, "not a number"},
      {{{"flag", "maybe"}}, "not on or off"},
      {{{"kind", "点线"}}, "no item"},
      {{{"name", ""}}, "refused OK"},
  };
  // The refused OK shows its message through the installed answerer.
  QStringList Shown;
  // No dialog answerer is needed, as the loop calls VxAnswerDialog directly; the message box is
  // what has to be answered.
  VxSetDialogAnswerers(nullptr, [&](QMessageBox::Icon, const QString&, const QString& Text,
                                    QMessageBox::StandardButtons, QMessageBox::StandardButton) {
    Shown << Text;
    return QMessageBox::Ok;
  });
  for (const TCase& C : Cases) {
    // A new dialog for each case, so no value filled by an earlier one is left in it.
    TSampleDialog D;
    QString Error;
    EXPECT_EQ(VxAnswerDialog(D, C.Fields, true, Error), QDialog::Rejected) << C.Says;
    EXPECT_TRUE(Error.contains(C.Says)) << Error.toStdString();
    EXPECT_FALSE(D.isVisible());
  }
  VxSetDialogAnswerers(nullptr, nullptr);
  // One message for five cases: the first four leave the name empty too, so a bad field must end
  // the run before OK is pressed.
  EXPECT_EQ(Shown, QStringList{"名称不能为空"});
}

TEST(DialogExecTest, ExecGoesThroughTheInstalledAnswerer) {
  TSampleDialog D;
  int Asked = 0;
  VxSetDialogAnswerers(
      [&](QDialog& Dialog) {
        ++Asked;
        QString Error;
        return VxAnswerDialog(Dialog, {{"name", "a"}}, true, Error);
      },
      nullptr);
  EXPECT_EQ(VxExecDialog(D), QDialog::Accepted);
  VxSetDialogAnswerers(nullptr, nullptr);
  // The counter shows that the answerer was really called, and once for the one dialog.
  EXPECT_EQ(Asked, 1);
}

TEST(DialogExecTest, ADialogShownAgainComesBackWhereItFirstAppeared) {
  // Shown, closed and shown again (as after a pick in the drawing), the
  // dialog is centred on the screen each time, wherever it was left.
  TSampleDialog D;
  const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
  std::vector<QPoint> Centres;
  VxSetDialogAnswerers(
      [&](QDialog& Dialog) {
        QString Error;
        const int R = VxAnswerDialog(Dialog, {{"name", "a"}}, true, Error);
        // Measured before the move below, so it is the place where the dialog appeared. Without
        // centring, the 23 pixels would add up: the third showing would be 46 lower, far past the
        // tolerance of 2.
        Centres.push_back(Dialog.frameGeometry().center());
        // The window system moved it while it was up.
        Dialog.move(Dialog.pos() + QPoint(0, 23));
        return R;
      },
      nullptr);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(VxExecDialog(D), QDialog::Accepted);
  VxSetDialogAnswerers(nullptr, nullptr);
  ASSERT_EQ(Centres.size(), 3u);
  for (const QPoint& C : Centres) {
    // Two pixels leave room for rounding when a width or height is halved.
    EXPECT_LE(std::abs(C.x() - Screen.center().x()), 2);
    EXPECT_LE(std::abs(C.y() - Screen.center().y()), 2);
  }
}

}  // namespace
