/*
 * Edits the properties of one text object in a dialog, where height, rotation and insertion point
 * can each be typed or left to be picked on the screen. ShowTextParamsDialog gives the form the
 * document, then the text, runs it and reports which values were typed. OkClicked checks the
 * fields, tries the values on a clone and only then writes them to the text itself. The document,
 * the text and the styles behind the list entries are borrowed and must outlive the form's use of
 * them.
 */
#include "VxTextParamsFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "VxActionText.h"
#include "VxDialogCommands.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxText.h"
#include "VxValueRange.h"
#include "tables/VxTextStyle.h"
#include "util/VxNumbers.h"

namespace {

// The list's items in the order of TVxTextAlign, trailing blanks as shown.
const char* const AlignmentItems[] = {"LeftTop ",    "CenterTop ",    "RightTop",
                                      "LeftCenter ", "Center ",       "RightCenter",
                                      "LeftBottom ", "CenterBottom ", "RightBottom"};

// Strings of the document model are taken as UTF-8, which is also what toStdString gives on the
// way back.
QString Q(const std::string& S) { return QString::fromStdString(S); }

bool ReadNumber(const QLineEdit* Edit, double& Value) {
  return TryStrToFloat(Edit->text().toStdString(), Value);
}

// An edit is enabled exactly while its pick box is cleared; a disabled
// edit shows the face colour.
void EnableEdit(QLineEdit* Edit, bool Enabled) {
  Edit->setEnabled(Enabled);
  QPalette P = Edit->palette();
  // The colours come from the style's standard palette, since the edit's own Base may already have
  // been replaced by an earlier call.
  P.setColor(QPalette::Base, Enabled ? Edit->style()->standardPalette().color(QPalette::Base)
                                     : Edit->style()->standardPalette().color(QPalette::Button));
  Edit->setPalette(P);
}

}  // namespace

TVxTextParamsForm::TVxTextParamsForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("text");
  setWindowTitle("New Text Object");
  QFont F(QStringLiteral("Tahoma"));
  F.setPointSize(font().pointSize());
  setFont(F);

  memText = new QPlainTextEdit(this);
  memText->setObjectName("contents");
  memText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edtHeight = new QLineEdit("2.5", this);
  edtHeight->setObjectName("height");
  ckxSpcHeight = new QCheckBox("拾取屏幕点", this);
  ckxSpcHeight->setObjectName("pickheight");
  edtRotation = new QLineEdit("0.0", this);
  edtRotation->setObjectName("rotation");
  ckxSpcRotation = new QCheckBox("拾取屏幕点", this);
  ckxSpcRotation->setObjectName("pickrotation");
  edtWidthFactor = new QLineEdit("1.0", this);
  edtWidthFactor->setObjectName("widthfactor");
  cbxAlignment = new QComboBox(this);
  cbxAlignment->setObjectName("alignment");
  cbxAlignment->setMaxVisibleItems(16);
  for (const char* Item : AlignmentItems) cbxAlignment->addItem(Item);
  cbxTextStyle = new QComboBox(this);
  cbxTextStyle->setObjectName("style");
  cbxTextStyle->setMaxVisibleItems(16);
  btnEditTextStyles = new QPushButton("<<", this);
  btnEditTextStyles->setObjectName("editstyles");
  btnEditTextStyles->setFlat(true);
  btnEditTextStyles->setStyleSheet("color: blue;");
  // Keeps OK the default button for Enter even while the focus is on this one.
  btnEditTextStyles->setAutoDefault(false);
  gpbInsPoint = new QGroupBox("插入点", this);
  ckxSpcPoint = new QCheckBox("拾取屏幕点", gpbInsPoint);
  ckxSpcPoint->setObjectName("pickpoint");
  edtX = new QLineEdit("0.0", gpbInsPoint);
  edtX->setObjectName("x");
  edtY = new QLineEdit("0.0", gpbInsPoint);
  edtY->setObjectName("y");
  ckxUpsidedown = new QCheckBox("上下倒置", this);
  ckxUpsidedown->setObjectName("upsidedown");
  ckxBackward = new QCheckBox("左右反向", this);
  ckxBackward->setObjectName("backward");
  btnOk = new QPushButton("确定", this);
  btnOk->setObjectName("ok");
  btnOk->setDefault(true);
  btnCancel = new QPushButton("取消", this);
  btnCancel->setObjectName("cancel");
  btnCancel->setAutoDefault(false);

  auto* Left = new QVBoxLayout;
  Left->addWidget(new QLabel("文本内容:", this));
  Left->addWidget(memText, 1);

  auto* Right = new QGridLayout;
  // Row advances in the call that adds the last widget of a line, so a widget added after it would
  // land in the next line.
  int Row = 0;
  Right->addWidget(new QLabel("高度:", this), Row, 0);
  Right->addWidget(edtHeight, Row, 1);
  Right->addWidget(ckxSpcHeight, Row++, 2);
  Right->addWidget(new QLabel("旋转角度:", this), Row, 0);
  Right->addWidget(edtRotation, Row, 1);
  Right->addWidget(ckxSpcRotation, Row++, 2);
  Right->addWidget(new QLabel("宽高比例:", this), Row, 0);
  Right->addWidget(edtWidthFactor, Row++, 1);
  Right->addWidget(new QLabel("对齐方式:", this), Row, 0);
  Right->addWidget(cbxAlignment, Row++, 1, 1, 2);
  Right->addWidget(new QLabel("文本样式", this), Row, 0);
  Right->addWidget(cbxTextStyle, Row, 1);
  Right->addWidget(btnEditTextStyles, Row++, 2, Qt::AlignLeft);
  auto* Point = new QGridLayout(gpbInsPoint);
  Point->addWidget(ckxSpcPoint, 0, 0, 1, 4);
  Point->addWidget(new QLabel("X:", gpbInsPoint), 1, 0);
  Point->addWidget(edtX, 1, 1);
  Point->addWidget(new QLabel("Y:", gpbInsPoint), 1, 2);
  Point->addWidget(edtY, 1, 3);
  Right->addWidget(gpbInsPoint, Row++, 0, 1, 3);
  auto* Flags = new QHBoxLayout;
  Flags->addWidget(ckxUpsidedown);
  Flags->addWidget(ckxBackward);
  Flags->addStretch(1);
  Right->addLayout(Flags, Row++, 0, 1, 3);
  // Row now names the line below the last widget; it takes the spare height, so the fields stay
  // together at the top.
  Right->setRowStretch(Row, 1);

  auto* Body = new QHBoxLayout;
  Body->addLayout(Left, 1);
  Body->addLayout(Right, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(btnOk);
  Buttons->addWidget(btnCancel);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Body, 1);
  Main->addLayout(Buttons);
  resize(524, 295);

  // Every value is picked on the screen until its box is cleared.
  for (QCheckBox* Box : {ckxSpcHeight, ckxSpcRotation, ckxSpcPoint}) {
    // setChecked does not emit clicked, so PickBoxClicked does not run here and the edits are
    // disabled by hand below.
    Box->setChecked(true);
    connect(Box, &QCheckBox::clicked, this, [this, Box] { PickBoxClicked(Box); });
  }
  EnableEdit(edtHeight, false);
  EnableEdit(edtRotation, false);
  EnableEdit(edtX, false);
  EnableEdit(edtY, false);

  connect(btnEditTextStyles, &QPushButton::clicked, this, [this] { EditTextStylesClicked(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TVxTextParamsForm::~TVxTextParamsForm() {
  FDocument = nullptr;
  FText = nullptr;
}

// Trailing zeros go until one digit is left after the point: "2.5000" becomes "2.5" and "3.0000"
// becomes "3.0". The loop needs a decimal point in the string; without one it would eat zeros of
// the whole number. A small negative value that rounds to zero loses its sign.
std::string TVxTextParamsForm::FormatValue(double Value) {
  std::string S = FloatToStrF(Value, 4);
  // At least one decimal, at most four.
  while (S.size() > 1 && S.back() == '0' && S[S.size() - 2] != '.') S.pop_back();
  if (S == "-0.0") S = "0.0";
  return S;
}

bool TVxTextParamsForm::HeightPicked() const { return ckxSpcHeight->isChecked(); }
bool TVxTextParamsForm::RotationPicked() const { return ckxSpcRotation->isChecked(); }
bool TVxTextParamsForm::PointPicked() const { return ckxSpcPoint->isChecked(); }

// Runs after the box has changed, so isChecked is already the new state. The insertion point has
// one box for both of its edits.
void TVxTextParamsForm::PickBoxClicked(QCheckBox* Box) {
  const bool Typed = !Box->isChecked();
  if (Box == ckxSpcHeight) EnableEdit(edtHeight, Typed);
  if (Box == ckxSpcRotation) EnableEdit(edtRotation, Typed);
  if (Box == ckxSpcPoint) {
    EnableEdit(edtX, Typed);
    EnableEdit(edtY, Typed);
  }
}

// Each entry carries a raw pointer to its style, which OkClicked later hands to the text. The list
// therefore has to be rebuilt whenever the style table may have changed. Rebuilding selects by the
// table's active index, not by what was selected before.
void TVxTextParamsForm::FillTextStyles() {
  const QSignalBlocker Block(cbxTextStyle);
  cbxTextStyle->clear();
  TVxTextStyles* Styles = FDocument ? FDocument->TextStyles() : nullptr;
  if (!Styles) return;
  for (int32_t I = 0; I < Styles->Count(); ++I)
    if (TVxTextStyle* S = Styles->GetItem(I))
      cbxTextStyle->addItem(Q(S->Name()), QVariant::fromValue(static_cast<void*>(S)));
  cbxTextStyle->setCurrentIndex(Styles->GetActiveIndex());
}

// A null document is ignored and an earlier one stays. Call this before SetText, which looks up
// the text's style in the list filled here.
void TVxTextParamsForm::SetDocument(TVxDocument* Document) {
  if (!Document) return;
  FDocument = Document;
  FillTextStyles();
}

// Fills the fields but leaves the pick boxes alone, so height, rotation and position may hold
// values while their edits are still disabled. With null the fields keep their contents, and OK
// then acts as a cancel.
void TVxTextParamsForm::SetText(TVxText* Text) {
  FText = Text;
  if (!Text) return;
  memText->setPlainText(Q(Text->Contents()));
  edtHeight->setText(Q(FormatValue(Text->Height())));
  edtRotation->setText(Q(FormatValue(Text->Rotation())));
  edtWidthFactor->setText(Q(FormatValue(Text->WidthFactor())));
  edtX->setText(Q(FormatValue(Text->PositionX())));
  edtY->setText(Q(FormatValue(Text->PositionY())));
  // Remembered as text, so OkClicked can tell whether the user touched the width factor without
  // comparing rounded numbers.
  FShownWidthFactor = edtWidthFactor->text();
  if (TVxTextStyle* Style = Text->TextStyle()) {
    // Matched by name; a style that is not in the list leaves the selection made by
    // FillTextStyles.
    const int Index = cbxTextStyle->findText(Q(Style->Name()));
    if (Index >= 0) cbxTextStyle->setCurrentIndex(Index);
  }
  // The list index and the TVxTextAlign value are cast into each other here and in OkClicked, so
  // the items must keep the order of the enumeration.
  cbxAlignment->setCurrentIndex(static_cast<int>(Text->Alignment()));
  ckxUpsidedown->setChecked(Text->Upsidedown());
  ckxBackward->setChecked(Text->Backward());
}

// Turns the form to editing an existing text: height and rotation become typed values, while the
// position is shown but cannot be changed.
void TVxTextParamsForm::SetEditMode() {
  for (QCheckBox* Box : {ckxSpcHeight, ckxSpcRotation, ckxSpcPoint}) {
    // click is used because it emits clicked and so enables the edits through PickBoxClicked. It
    // must come before the box is disabled, since a disabled button ignores it.
    if (Box->isChecked()) Box->click();
    Box->setEnabled(false);
  }
  // Undoes what the click on the point box enabled; OkClicked sees the disabled edits and leaves
  // the position as it is.
  EnableEdit(edtX, false);
  EnableEdit(edtY, false);
}

void TVxTextParamsForm::EditTextStylesClicked() {
  if (!FDocument) return;
  const auto& Show = VxSettingsDialogs().ShowTextStylesDialog;
  // With no dialog installed, or when it returns false, the list and its selection stay as they
  // are.
  if (!Show || !Show(FDocument->Part(TVxDocPart::TextStyles))) return;
  FillTextStyles();
}

// The result is always false, so a check can return it directly. The focus moves once the message
// is closed, leaving the user in the field at fault.
bool TVxTextParamsForm::Refuse(QWidget* Field, const char* Message) {
  VxMessageBox(this, QMessageBox::Warning, "提示", QString::fromUtf8(Message));
  Field->setFocus();
  return false;
}

void TVxTextParamsForm::OkClicked() {
  if (!FText) {
    reject();
    return;
  }
  // Every field is checked before anything is written.
  const bool HeightTyped = !ckxSpcHeight->isChecked();
  const bool RotationTyped = !ckxSpcRotation->isChecked() && edtRotation->isEnabled();
  const bool PointTyped = !ckxSpcPoint->isChecked() && edtX->isEnabled() && edtY->isEnabled();
  const bool WidthTyped = edtWidthFactor->isEnabled();
  double Height = 0, Rotation = 0, X = 0, Y = 0, Width = 0;
  if (HeightTyped && (!ReadNumber(edtHeight, Height) || Height <= 0)) {
    Refuse(edtHeight, "Height must be number and > 0!");
    return;
  }
  if (RotationTyped && !ReadNumber(edtRotation, Rotation)) {
    Refuse(edtRotation, "旋转角度必须是数值!");
    return;
  }
  if (PointTyped && (!ReadNumber(edtX, X) || !ReadNumber(edtY, Y))) {
    Refuse(edtX, "插入点坐标必须是数值!");
    return;
  }
  if (WidthTyped && (!ReadNumber(edtWidthFactor, Width) || Width <= 0)) {
    Refuse(edtWidthFactor, "宽高比例必须是数值且大于0!");
    return;
  }

  // The style first: a text that had none takes its height and width
  // factor, and every text its backward and upside-down flags; what was
  // typed in the dialog then wins over the style.  The values are tried on
  // a copy of the text first: the first that would take the text past the
  // range of doubles is refused and nothing is written.
  const bool HadStyle = FText->TextStyle() != nullptr;
  // Used for both the trial and the real write, so what was tested is exactly what gets written.
  // Fits is asked after each step, so a refusal points at the field just applied; a value out of
  // range that comes with the style shows up at the height field.
  const auto Write = [&](TVxText& T, const std::function<bool(QWidget*)>& Fits) {
    if (cbxTextStyle->currentIndex() >= 0)
      if (auto* Style = static_cast<TVxTextStyle*>(cbxTextStyle->currentData().value<void*>()))
        T.SetTextStyle(Style);
    if (HeightTyped) T.SetHeight(Height);
    if (!Fits(edtHeight)) return false;
    if (RotationTyped) T.SetRotation(Rotation);
    if (!Fits(edtRotation)) return false;
    if (PointTyped) T.SetPosition(TPoint2D{X, Y});
    if (!Fits(edtX)) return false;
    // A text without a style keeps the factor the new style gave it unless the field was edited:
    // with "1.0" shown and untouched, the style's factor stays, while typing "0.8" overrides it. A
    // text that already had a style always gets the field's value.
    if (WidthTyped && (HadStyle || edtWidthFactor->text() != FShownWidthFactor))
      T.SetWidthFactor(Width);
    if (!Fits(edtWidthFactor)) return false;
    if (cbxAlignment->currentIndex() >= 0)
      T.SetAlignment(static_cast<TVxTextAlign>(cbxAlignment->currentIndex()));
    T.SetBackward(ckxBackward->isChecked());
    T.SetUpsidedown(ckxUpsidedown->isChecked());
    // The memo's lines joined by line breaks; no break after the last.
    QString Contents = memText->toPlainText();
    while (Contents.endsWith('\n') || Contents.endsWith('\r')) Contents.chop(1);
    T.SetContents(Contents.toStdString());
    return Fits(memText);
  };
  // The clone is owned here and discarded after the trial. When it does not fit, the message has
  // already been shown by Refuse, the original text is unchanged and the dialog stays open.
  std::unique_ptr<TVxEntity> Copy = FText->Clone();
  if (auto* Tried = dynamic_cast<TVxText*>(Copy.get());
      Tried && !Write(*Tried, [&](QWidget* Field) {
        return VxEntityFits(*Tried) || Refuse(Field, VxValueOutOfRange);
      }))
    return;
  // The trial has passed, so this check lets every step through and the write cannot stop halfway.
  Write(*FText, [](QWidget*) { return true; });
  accept();
}

// A true flag means the value was typed and is already in Text; a false one means its pick box was
// still checked. After a cancel the three flags are not written, so the caller must look at the
// return value first.
bool ShowTextParamsDialog(TVxDocument* Document, TVxText* Text, bool& HeightGiven,
                          bool& RotationGiven, bool& PointGiven) {
  TVxTextParamsForm Form;
  Form.SetDocument(Document);
  Form.SetText(Text);
  if (VxExecDialog(Form) != QDialog::Accepted) return false;
  HeightGiven = !Form.HeightPicked();
  RotationGiven = !Form.RotationPicked();
  PointGiven = !Form.PointPicked();
  return true;
}

// Stores the function in the slot that VxTextParamsDialog returns, so callers can open the dialog
// without depending on this form. It has to run before the slot is first used for that.
void VxInstallTextParamsDialog() { VxTextParamsDialog() = ShowTextParamsDialog; }
