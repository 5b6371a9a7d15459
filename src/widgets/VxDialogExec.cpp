#include "VxDialogExec.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>

namespace {

struct TAnswerers {
  TVxDialogAnswerer Dialogs;
  TVxMessageAnswerer Messages;
};

TAnswerers& Answerers() {
  static TAnswerers A;
  return A;
}

bool ParseSwitch(const QString& Value, bool& On) {
  const QString V = Value.trimmed().toLower();
  if (V == "1" || V == "true" || V == "yes" || V == "on") {
    On = true;
    return true;
  }
  if (V == "0" || V == "false" || V == "no" || V == "off") {
    On = false;
    return true;
  }
  return false;
}

// Sets one widget; false with Error set when the value does not fit it.
bool SetField(QWidget* W, const QString& Name, const QString& Value, QString& Error) {
  auto Bad = [&](const QString& Why) {
    Error = QStringLiteral("field \"%1\": %2").arg(Name, Why);
    return false;
  };
  if (!W->isEnabled()) return Bad(QStringLiteral("the field is disabled"));
  if (auto* Edit = qobject_cast<QLineEdit*>(W)) {
    if (Edit->isReadOnly()) return Bad(QStringLiteral("the field is read-only"));
    Edit->setText(Value);
    emit Edit->textEdited(Value);
    emit Edit->editingFinished();
    return true;
  }
  if (auto* Text = qobject_cast<QPlainTextEdit*>(W)) {
    Text->setPlainText(Value);
    return true;
  }
  if (auto* Text = qobject_cast<QTextEdit*>(W)) {
    Text->setPlainText(Value);
    return true;
  }
  if (auto* Spin = qobject_cast<QSpinBox*>(W)) {
    bool Ok = false;
    const int V = Value.trimmed().toInt(&Ok);
    if (!Ok) return Bad(QStringLiteral("\"%1\" is not a whole number").arg(Value));
    Spin->setValue(V);
    return true;
  }
  if (auto* Spin = qobject_cast<QDoubleSpinBox*>(W)) {
    bool Ok = false;
    const double V = Value.trimmed().toDouble(&Ok);
    if (!Ok) return Bad(QStringLiteral("\"%1\" is not a number").arg(Value));
    Spin->setValue(V);
    return true;
  }
  if (auto* Combo = qobject_cast<QComboBox*>(W)) {
    int Index = Combo->findText(Value);
    if (Index < 0 && Combo->isEditable()) {
      Combo->setEditText(Value);
      return true;
    }
    if (Index < 0) {
      bool Ok = false;
      Index = Value.trimmed().toInt(&Ok);
      if (!Ok || Index < 0 || Index >= Combo->count())
        return Bad(QStringLiteral("no item \"%1\"").arg(Value));
    }
    Combo->setCurrentIndex(Index);
    emit Combo->activated(Index);
    return true;
  }
  if (auto* List = qobject_cast<QListWidget*>(W)) {
    const auto Found = List->findItems(Value, Qt::MatchExactly);
    int Row = Found.isEmpty() ? -1 : List->row(Found.first());
    bool Ok = !Found.isEmpty();
    if (!Ok) Row = Value.trimmed().toInt(&Ok);
    if (!Ok || Row < 0 || Row >= List->count())
      return Bad(QStringLiteral("no item \"%1\"").arg(Value));
    List->setCurrentRow(Row);
    emit List->itemClicked(List->item(Row));
    return true;
  }
  if (auto* Slider = qobject_cast<QAbstractSlider*>(W)) {
    bool Ok = false;
    const int V = Value.trimmed().toInt(&Ok);
    if (!Ok) return Bad(QStringLiteral("\"%1\" is not a whole number").arg(Value));
    Slider->setValue(V);
    return true;
  }
  if (auto* Button = qobject_cast<QAbstractButton*>(W)) {
    if (Button->isCheckable()) {
      bool On = false;
      if (!ParseSwitch(Value, On)) return Bad(QStringLiteral("\"%1\" is not on or off").arg(Value));
      // As a click does: the button's own signals run.
      if (Button->isChecked() != On) Button->click();
      return true;
    }
    if (Value.trimmed().toLower() != QStringLiteral("click"))
      return Bad(QStringLiteral("a button takes \"click\""));
    Button->click();
    return true;
  }
  // A widget of the program's own takes its value through VxSetAnswer,
  // which answers why it refused (empty when it took the value).
  QString Why;
  if (QMetaObject::invokeMethod(W, "VxSetAnswer", Qt::DirectConnection, Q_RETURN_ARG(QString, Why),
                                Q_ARG(QString, Value)))
    return Why.isEmpty() || Bad(Why);
  return Bad(QStringLiteral("the widget cannot be set"));
}

QAbstractButton* OkButton(QDialog& Dialog) {
  for (auto* Box : Dialog.findChildren<QDialogButtonBox*>())
    if (QAbstractButton* B = Box->button(QDialogButtonBox::Ok)) return B;
  return Dialog.findChild<QPushButton*>(QStringLiteral("ok"));
}

}  // namespace

void VxCenterDialog(QDialog& Dialog) {
  QWidget* Parent = Dialog.parentWidget() ? Dialog.parentWidget()->window() : nullptr;
  QScreen* Screen = Parent ? Parent->screen() : Dialog.screen();
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  const QRect Area =
      Parent && Parent->isVisible() ? Parent->frameGeometry() : Screen->availableGeometry();
  // A dialog not shown yet takes the size its first showing would give it.
  if (!Dialog.testAttribute(Qt::WA_WState_Created) && !Dialog.testAttribute(Qt::WA_Resized)) {
    Dialog.ensurePolished();
    Dialog.adjustSize();
  }
  // The frame's size once the dialog has been on the screen; before, its
  // own size (the frame is not known yet).
  const QSize Size = Dialog.isVisible() || Dialog.testAttribute(Qt::WA_WState_Created)
                         ? Dialog.frameGeometry().size()
                         : Dialog.size();
  QRect R(QPoint(0, 0), Size.isValid() ? Size : Dialog.sizeHint());
  R.moveCenter(Area.center());
  // Kept on the screen, its title bar first.
  const QRect Avail = Screen->availableGeometry();
  R.moveRight(std::min(R.right(), Avail.right()));
  R.moveBottom(std::min(R.bottom(), Avail.bottom()));
  R.moveLeft(std::max(R.left(), Avail.left()));
  R.moveTop(std::max(R.top(), Avail.top()));
  Dialog.move(R.topLeft());
}

int VxExecDialog(QDialog& Dialog) {
  // Placed afresh each time: a dialog shown again after a pick in the
  // drawing comes back where it first appeared, not where the window
  // system's frame moved it.
  VxCenterDialog(Dialog);
  if (Answerers().Dialogs) return Answerers().Dialogs(Dialog);
  return Dialog.exec();
}

namespace {

// Answers a message box at once on the key of one of its buttons (its
// underlined letter, alone or with Alt).  Qt's box first shows the button
// pressed for a tenth of a second, and whatever is typed meanwhile goes to
// the box and is lost: the user who answers "否" with N and goes straight
// on typing a command would lose its first letters.
class TAnswerAtOnce : public QObject {
 public:
  explicit TAnswerAtOnce(QMessageBox& Box) : FBox(Box) {
    FBox.installEventFilter(this);
    for (QAbstractButton* B : FBox.buttons()) B->installEventFilter(this);
  }
  ~TAnswerAtOnce() override {
    FBox.removeEventFilter(this);
    for (QAbstractButton* B : FBox.buttons()) B->removeEventFilter(this);
  }
  TAnswerAtOnce(const TAnswerAtOnce&) = delete;
  TAnswerAtOnce& operator=(const TAnswerAtOnce&) = delete;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Shortcut) {
      // Alt and the letter: the button's own shortcut.
      auto* B = qobject_cast<QAbstractButton*>(Watched);
      if (B && FBox.buttons().contains(B) && B->isEnabled() &&
          !static_cast<QShortcutEvent*>(Event)->isAmbiguous()) {
        B->click();
        return true;
      }
    } else if (Event->type() == QEvent::KeyPress && Watched == &FBox) {
      // The letter alone, as the box takes it.
      auto* K = static_cast<QKeyEvent*>(Event);
      if (K->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
      for (QAbstractButton* B : FBox.buttons()) {
        const QKeySequence Key = B->shortcut();
        if (!Key.isEmpty() && Key[0].key() == K->key() && B->isEnabled()) {
          B->click();
          return true;
        }
      }
    }
    return false;
  }

 private:
  QMessageBox& FBox;
};

}  // namespace

QMessageBox::StandardButton VxMessageBox(QWidget* Parent, QMessageBox::Icon Icon,
                                         const QString& Title, const QString& Text,
                                         QMessageBox::StandardButtons Buttons,
                                         QMessageBox::StandardButton Default) {
  if (Answerers().Messages) return Answerers().Messages(Icon, Title, Text, Buttons, Default);
  QMessageBox Box(Icon, Title, Text, Buttons, Parent);
  if (Default != QMessageBox::NoButton) Box.setDefaultButton(Default);
  TAnswerAtOnce AtOnce(Box);
  return static_cast<QMessageBox::StandardButton>(Box.exec());
}

void VxSetDialogAnswerers(TVxDialogAnswerer Dialogs, TVxMessageAnswerer Messages) {
  Answerers().Dialogs = std::move(Dialogs);
  Answerers().Messages = std::move(Messages);
}

int VxAnswerDialog(QDialog& Dialog, const std::vector<TVxDialogField>& Fields, bool Ok,
                   QString& Error) {
  Error.clear();
  // The dialog is shown, as the modal loop would show it, so that what it
  // does when it appears has run.
  Dialog.setResult(QDialog::Rejected);
  Dialog.show();
  bool Finished = false;
  const auto Conn = QObject::connect(&Dialog, &QDialog::finished, [&Finished] { Finished = true; });
  auto Close = [&](int Result) {
    QObject::disconnect(Conn);
    if (!Finished) Dialog.done(QDialog::Rejected);
    Dialog.hide();
    return Result;
  };
  for (const auto& [Name, Value] : Fields) {
    QWidget* W = Dialog.findChild<QWidget*>(Name);
    if (!W) {
      Error =
          QStringLiteral("the dialog \"%1\" has no field \"%2\"").arg(Dialog.objectName(), Name);
      return Close(QDialog::Rejected);
    }
    if (!SetField(W, Name, Value, Error)) return Close(QDialog::Rejected);
    // A button may have closed the dialog.
    if (Finished) return Close(Dialog.result());
  }
  if (!Ok) {
    Dialog.reject();
    return Close(QDialog::Rejected);
  }
  if (QAbstractButton* B = OkButton(Dialog))
    B->click();
  else
    Dialog.accept();
  if (!Finished) {
    Error = QStringLiteral("the dialog \"%1\" refused OK").arg(Dialog.objectName());
    return Close(QDialog::Rejected);
  }
  return Close(Dialog.result());
}
