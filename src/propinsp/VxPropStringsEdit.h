// The string list editor: a modal dialog in which the user edits a
// string-list property line by line, with the number of lines shown above
// the text and updated on every change.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TVxStringsEditorDlg : public QDialog {
 public:
  explicit TVxStringsEditorDlg(QWidget* Parent = nullptr);

  // Sets the captions and the line count, shows the dialog modally; True
  // when it was closed with OK.
  bool Execute();
  // Copies the lines into the text.
  void SetLines(const std::vector<std::string>& Lines);
  // The lines of the text.
  std::vector<std::string> GetLines() const;
  // Number of lines of the text (a last line break opens no line).
  int LineCount() const;

  QLabel* lbLineCount;
  QFrame* bvlMain;
  QPlainTextEdit* memMain;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void memMainChange();
};
