/*
 * Runs a modal editor for a list of strings, held between calls as the plain text of one edit
 * control. SetLines writes the list with a line break after each entry, and GetLines and LineCount
 * read it back by the same rule, so a list whose entries contain no line breaks survives the round
 * trip. Each text change refreshes the count label.
 */
#include "VxPropStringsEdit.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "VxDialogExec.h"

TVxStringsEditorDlg::TVxStringsEditorDlg(QWidget* Parent) : QDialog(Parent) {
  setObjectName("strings");
  setWindowTitle("String List Editor");
  setFixedSize(431, 279);
  lbLineCount = new QLabel("0 lines", this);
  lbLineCount->setObjectName("linecount");
  lbLineCount->setGeometry(12, 12, 169, 17);
  bvlMain = new QFrame(this);
  bvlMain->setFrameShape(QFrame::Box);
  bvlMain->setFrameShadow(QFrame::Sunken);
  bvlMain->setGeometry(8, 8, 413, 229);
  // The frame is created after the label it surrounds, so without this it would be stacked above
  // it.
  bvlMain->lower();
  memMain = new QPlainTextEdit(this);
  memMain->setObjectName("lines");
  memMain->setGeometry(16, 31, 397, 197);
  memMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memMain->setLineWrapMode(QPlainTextEdit::NoWrap);
  btnOk = new QPushButton(this);
  btnOk->setObjectName("ok");
  btnOk->setGeometry(265, 248, 75, 25);
  btnOk->setDefault(true);
  btnOk->setAutoDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName("cancel");
  btnCancel->setGeometry(345, 248, 75, 25);
  btnCancel->setAutoDefault(false);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(memMain, &QPlainTextEdit::textChanged, this, [this] { memMainChange(); });
}

int TVxStringsEditorDlg::LineCount() const {
  const QString T = memMain->toPlainText();
  if (T.isEmpty()) return 0;
  // "a\nb" has one break and gives 2; "a\nb\n" has two, gives 3 and drops back to 2.
  int N = static_cast<int>(T.count('\n')) + 1;
  if (T.endsWith('\n')) --N;
  return N;
}

void TVxStringsEditorDlg::memMainChange() {
  lbLineCount->setText(QString("行数: %1").arg(LineCount()));
}

bool TVxStringsEditorDlg::Execute() {
  setWindowTitle("文本列表编辑器");
  btnOk->setText("确认(&O)");
  btnCancel->setText("取消");
  // Refreshes the label even when no text change has fired, replacing the constructor's
  // placeholder.
  memMainChange();
  return VxExecDialog(*this) == QDialog::Accepted;
}

void TVxStringsEditorDlg::SetLines(const std::vector<std::string>& Lines) {
  QString T;
  for (const std::string& L : Lines) {
    T += QString::fromStdString(L);
    T += '\n';
  }
  memMain->setPlainText(T);
}

std::vector<std::string> TVxStringsEditorDlg::GetLines() const {
  std::vector<std::string> R;
  const QString T = memMain->toPlainText();
  if (T.isEmpty()) return R;
  QStringList L = T.split('\n');
  // "a\nb\n" splits into "a", "b" and an empty tail, which is no entry; a lone "\n" still yields
  // one empty string.
  if (T.endsWith('\n')) L.removeLast();
  for (const QString& S : L) R.push_back(S.toStdString());
  return R;
}
