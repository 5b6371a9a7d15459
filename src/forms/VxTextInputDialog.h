// The multi-line text input window, with its routine InputText, through
// which the main window's test items ask for the text form of a geometric
// record.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TInputForm : public QDialog {
 public:
  explicit TInputForm(QWidget* Parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Result := empty; the window shows Initial (split at line breaks) under
// Caption (the form's own caption when Caption is empty); closed with OK,
// Result := the lines of the text, each ended by CR LF.
void InputText(const QString& Initial, const QString& Caption, QString& Result,
               QWidget* Parent = nullptr);
