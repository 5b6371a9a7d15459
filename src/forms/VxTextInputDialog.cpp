/*
 * Asks for several lines of text in a modal window and returns them with uniform line ends.
 * InputText passes the initial text through SplitLines on the way in and the edited text on the
 * way out, so mixed line breaks never reach the caller.
 */
#include "VxTextInputDialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "VxDialogExec.h"

namespace {

// The lines of a text as a list of lines holds them: a final line break
// ends the last line and starts no new one.
QStringList SplitLines(const QString& Text) {
  if (Text.isEmpty()) return {};
  // The two-character break comes first in the pattern, or CR LF would count as two breaks and add
  // an empty line.
  QStringList Lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (Lines.size() > 1 && Lines.last().isEmpty()) Lines.removeLast();
  return Lines;
}

}  // namespace

TInputForm::TInputForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("input");
  setWindowTitle(QStringLiteral("InputForm"));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("text");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without wrapping, each line shown is one line of the result.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName("cancel");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(Memo1, 1);
  Main->addLayout(Buttons);
  resize(416, 381);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Result is cleared before Initial is read, so the two must be different strings. After a cancel
// Result stays empty and does not fall back to Initial. "a\nb" comes back as "a\r\nb\r\n".
void InputText(const QString& Initial, const QString& Caption, QString& Result, QWidget* Parent) {
  Result.clear();
  TInputForm Form(Parent);
  if (!Caption.isEmpty()) Form.setWindowTitle(Caption);
  Form.Memo1->setPlainText(SplitLines(Initial).join(QLatin1Char('\n')));
  if (VxExecDialog(Form) != QDialog::Accepted) return;
  for (const QString& Line : SplitLines(Form.Memo1->toPlainText()))
    Result += Line + QStringLiteral("\r\n");
}
