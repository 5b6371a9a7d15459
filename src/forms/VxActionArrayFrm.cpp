/*
 * Lets the user enter the values of a rectangular or polar array and reports how the dialog was
 * left. The constructor builds both panels and shows one at a time, following the radio buttons.
 * ShowModal resets the result to cancel, and OkClicked or LeaveToPick replaces it only after
 * Validate accepts the visible panel. A pick closes the dialog as well, so the caller reads
 * PickKind, sets the picked value through a setter and shows the same form again; the edits keep
 * their text in between. The getters parse the edits anew on each call.
 */
#include "VxActionArrayFrm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "VxArrays.h"
#include "VxDialogExec.h"
#include "util/VxNumbers.h"

namespace {

QString Q(const std::string& S) { return QString::fromStdString(S); }

// Text that does not parse reads as 0, the same as a typed 0. Validate uses IsNumber to tell the
// two apart.
double ReadNumber(const QLineEdit* E) {
  double V = 0;
  return TryStrToFloat(E->text().trimmed().toStdString(), V) ? V : 0;
}

int32_t ReadInt(const QLineEdit* E) {
  int32_t V = 0;
  return TryStrToInt(E->text().trimmed().toStdString(), V) ? V : 0;
}

bool IsNumber(const QLineEdit* E) {
  double V = 0;
  return TryStrToFloat(E->text().trimmed().toStdString(), V);
}

// Both limits are inclusive, and surrounding blanks are ignored. V is for use only when the result
// is true.
bool IsIntIn(const QLineEdit* E, int32_t Lo, int32_t Hi, int32_t& V) {
  return TryStrToInt(E->text().trimmed().toStdString(), V) && V >= Lo && V <= Hi;
}

// The glyph of the pick buttons: an arrow over a box.
QToolButton* PickButton(QWidget* Parent, const char* Name) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setText(QStringLiteral("↖"));
  B->setFixedSize(24, 22);
  return B;
}

const char* const AppTitle = "Lumo Quillon";

}  // namespace

TVxActionArrayForm::TVxActionArrayForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("array");
  setWindowTitle(QStringLiteral("阵列"));
  setFixedSize(425, 335);

  btnSelectObjs = PickButton(this, "selectobjects");
  lblSelectObjects = new QLabel(QStringLiteral("选择对象"), this);
  rdRectArray = new QRadioButton(QStringLiteral("矩形阵列(&R)"), this);
  rdRectArray->setObjectName("rect");
  // Checked before the toggled signal is connected, so ArrayKindClicked does not run here; the
  // constructor hides the polar panel itself.
  rdRectArray->setChecked(true);
  rdPolarArray = new QRadioButton(QStringLiteral("环形阵列(&P)"), this);
  rdPolarArray->setObjectName("polar");

  auto* Top = new QHBoxLayout;
  Top->addWidget(rdRectArray);
  Top->addWidget(rdPolarArray);
  Top->addStretch();
  Top->addWidget(btnSelectObjs);
  Top->addWidget(lblSelectObjects);

  // Rectangular panel.
  pnlRect = new QWidget(this);
  pnlRect->setObjectName("pnlRect");
  edtRowNum = new QLineEdit(QStringLiteral("2"), pnlRect);
  edtRowNum->setObjectName("rows");
  edtColNum = new QLineEdit(QStringLiteral("2"), pnlRect);
  edtColNum->setObjectName("columns");
  auto* Counts = new QHBoxLayout;
  Counts->addWidget(new QLabel(QStringLiteral("行:"), pnlRect));
  Counts->addWidget(edtRowNum);
  Counts->addWidget(new QLabel(QStringLiteral("列:"), pnlRect));
  Counts->addWidget(edtColNum);
  auto* GroupBox1 = new QGroupBox(QStringLiteral("偏移距离和方向"), pnlRect);
  edtRowOffset = new QLineEdit(QStringLiteral("100"), GroupBox1);
  edtRowOffset->setObjectName("rowoffset");
  edtColOffset = new QLineEdit(QStringLiteral("100"), GroupBox1);
  edtColOffset->setObjectName("coloffset");
  edtAngle = new QLineEdit(QStringLiteral("0"), GroupBox1);
  edtAngle->setObjectName("angle");
  QToolButton* btnRowOffset = PickButton(GroupBox1, "pickrowoffset");
  QToolButton* btnColOffset = PickButton(GroupBox1, "pickcoloffset");
  QToolButton* btnAngle = PickButton(GroupBox1, "pickangle");
  auto* Offsets = new QGridLayout(GroupBox1);
  Offsets->addWidget(new QLabel(QStringLiteral("行偏移"), GroupBox1), 0, 0);
  Offsets->addWidget(edtRowOffset, 0, 1);
  Offsets->addWidget(btnRowOffset, 0, 2);
  Offsets->addWidget(new QLabel(QStringLiteral("列偏移"), GroupBox1), 1, 0);
  Offsets->addWidget(edtColOffset, 1, 1);
  Offsets->addWidget(btnColOffset, 1, 2);
  Offsets->addWidget(new QLabel(QStringLiteral("阵列角度"), GroupBox1), 2, 0);
  Offsets->addWidget(edtAngle, 2, 1);
  Offsets->addWidget(btnAngle, 2, 2);
  auto* Label6 = new QLabel(QStringLiteral("默认情况下，如果行偏移为负值，则行\n"
                                           "添加在下面。如果列偏移为负值，则列\n"
                                           "添加在左边。"),
                            pnlRect);
  // The limit on the number of copies, which the checks enforce.
  auto* lblLimit =
      new QLabel(QStringLiteral("行数 × 列数不得超过 %1。").arg(VxMaxArrayItems), pnlRect);
  // The text takes its number from VxMaxArrayItems, the same constant Validate compares with.
  lblLimit->setObjectName("limit");
  auto* RectBox = new QVBoxLayout(pnlRect);
  RectBox->setContentsMargins(0, 0, 0, 0);
  RectBox->addLayout(Counts);
  RectBox->addWidget(GroupBox1);
  RectBox->addWidget(Label6);
  RectBox->addWidget(lblLimit);

  // Polar panel.
  pnlPolar = new QWidget(this);
  pnlPolar->setObjectName("pnlPolar");
  edtCenX = new QLineEdit(QStringLiteral("100"), pnlPolar);
  edtCenX->setObjectName("centerx");
  edtCenY = new QLineEdit(QStringLiteral("100"), pnlPolar);
  edtCenY->setObjectName("centery");
  QToolButton* btnCenPnt = PickButton(pnlPolar, "pickcenter");
  auto* Center = new QHBoxLayout;
  Center->addWidget(new QLabel(QStringLiteral("中心点: "), pnlPolar));
  Center->addWidget(new QLabel(QStringLiteral("X:"), pnlPolar));
  Center->addWidget(edtCenX);
  Center->addWidget(new QLabel(QStringLiteral("Y:"), pnlPolar));
  Center->addWidget(edtCenY);
  Center->addWidget(btnCenPnt);
  auto* gpbMethodValues = new QGroupBox(QStringLiteral("方法和值"), pnlPolar);
  edtItemsNum = new QLineEdit(QStringLiteral("4"), gpbMethodValues);
  edtItemsNum->setObjectName("items");
  edtFillAng = new QLineEdit(QStringLiteral("360"), gpbMethodValues);
  edtFillAng->setObjectName("fillangle");
  QToolButton* btnFillAng = PickButton(gpbMethodValues, "pickfillangle");
  edtAngBetween = new QLineEdit(QStringLiteral("90"), gpbMethodValues);
  edtAngBetween->setObjectName("anglebetween");
  // Display only: the angle follows from the item count and the fill angle. The starting texts
  // agree, as 360 / 4 = 90.
  edtAngBetween->setEnabled(false);
  auto* Method = new QGridLayout(gpbMethodValues);
  Method->addWidget(new QLabel(QStringLiteral("项目总数:"), gpbMethodValues), 0, 0);
  Method->addWidget(edtItemsNum, 0, 1);
  Method->addWidget(new QLabel(QStringLiteral("填充角度:"), gpbMethodValues), 1, 0);
  Method->addWidget(edtFillAng, 1, 1);
  Method->addWidget(btnFillAng, 1, 2);
  Method->addWidget(new QLabel(QStringLiteral("项目间夹角:"), gpbMethodValues), 2, 0);
  Method->addWidget(edtAngBetween, 2, 1);
  auto* lblNote = new QLabel(
      QStringLiteral("对于填充角，正值指定逆时针旋转；\n负值指定顺时针旋转。"), pnlPolar);
  ckbRotateItems = new QCheckBox(QStringLiteral("旋转时复制项目"), pnlPolar);
  ckbRotateItems->setObjectName("rotate");
  ckbRotateItems->setChecked(true);
  auto* PolarBox = new QVBoxLayout(pnlPolar);
  PolarBox->setContentsMargins(0, 0, 0, 0);
  PolarBox->addLayout(Center);
  PolarBox->addWidget(gpbMethodValues);
  PolarBox->addWidget(lblNote);
  PolarBox->addWidget(ckbRotateItems);
  // Matches the rectangular choice made above. Later switches are left to ArrayKindClicked.
  pnlPolar->hide();

  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);

  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addWidget(pnlRect);
  Main->addWidget(pnlPolar);
  Main->addStretch();
  Main->addLayout(Buttons);

  // One connection is enough: the two radio buttons share a parent and exclude each other, so
  // choosing either one toggles this one.
  connect(rdRectArray, &QRadioButton::toggled, this, [this] { ArrayKindClicked(); });
  // textChanged also fires for setText, so a fill angle set by the caller after a pick refreshes
  // the angle between items too.
  connect(edtItemsNum, &QLineEdit::textChanged, this, [this] { UpdateAngleBetween(); });
  connect(edtFillAng, &QLineEdit::textChanged, this, [this] { UpdateAngleBetween(); });
  connect(btnSelectObjs, &QToolButton::clicked, this, [this] { LeaveToPick(pkObjects); });
  connect(btnRowOffset, &QToolButton::clicked, this, [this] { LeaveToPick(pkRowOffset); });
  connect(btnColOffset, &QToolButton::clicked, this, [this] { LeaveToPick(pkColOffset); });
  connect(btnAngle, &QToolButton::clicked, this, [this] { LeaveToPick(pkArrayAngle); });
  connect(btnCenPnt, &QToolButton::clicked, this, [this] { LeaveToPick(pkCenter); });
  connect(btnFillAng, &QToolButton::clicked, this, [this] { LeaveToPick(pkFillAngle); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
  // Cancel goes straight to reject without checks; FResult still holds the arCancel that ShowModal
  // put there.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TVxActionArrayForm::~TVxActionArrayForm() = default;

uint8_t TVxActionArrayForm::ShowModal() {
  // Both fields are reset on every showing, because the form is shown again after a pick.
  // Otherwise closing it the second time would still report the earlier pick.
  FPickKind = pkNone;
  FResult = arCancel;
  VxExecDialog(*this);
  return FResult;
}

// Affects the OK button alone; the pick buttons stay usable, so objects can still be selected
// while OK is off.
void TVxActionArrayForm::SetOkEnabled(bool Enabled) { btnOK->setEnabled(Enabled); }
bool TVxActionArrayForm::IsRectArray() const { return rdRectArray->isChecked(); }
int32_t TVxActionArrayForm::GetRowNum() const { return ReadInt(edtRowNum); }
int32_t TVxActionArrayForm::GetColNum() const { return ReadInt(edtColNum); }
int32_t TVxActionArrayForm::GetItemsNum() const { return ReadInt(edtItemsNum); }
double TVxActionArrayForm::GetRowOffset() const { return ReadNumber(edtRowOffset); }
double TVxActionArrayForm::GetColOffset() const { return ReadNumber(edtColOffset); }
double TVxActionArrayForm::GetArrayAngle() const { return ReadNumber(edtAngle); }
double TVxActionArrayForm::GetFillAngle() const { return ReadNumber(edtFillAng); }
// Each coordinate falls back to 0 on its own if its text does not parse.
TPoint2D TVxActionArrayForm::GetCenter() const {
  return TPoint2D{ReadNumber(edtCenX), ReadNumber(edtCenY)};
}
bool TVxActionArrayForm::GetRotateItems() const { return ckbRotateItems->isChecked(); }
void TVxActionArrayForm::SetRowOffset(double Value) {
  edtRowOffset->setText(Q(FloatToStrG(Value)));
}
void TVxActionArrayForm::SetColOffset(double Value) {
  edtColOffset->setText(Q(FloatToStrG(Value)));
}
void TVxActionArrayForm::SetArrayAngle(double Value) { edtAngle->setText(Q(FloatToStrG(Value))); }
// Changing this text runs UpdateAngleBetween through the textChanged connection: -180 with 3 items
// shows -60.
void TVxActionArrayForm::SetFillAngle(double Value) { edtFillAng->setText(Q(FloatToStrG(Value))); }
void TVxActionArrayForm::SetCenter(const TPoint2D& P) {
  edtCenX->setText(Q(FloatToStrG(P.X)));
  edtCenY->setText(Q(FloatToStrG(P.Y)));
}

// Reads the button's state instead of taking it from the signal, so exactly one panel is shown
// whichever way the choice went.
void TVxActionArrayForm::ArrayKindClicked() {
  const bool Rect = rdRectArray->isChecked();
  pnlRect->setVisible(Rect);
  pnlPolar->setVisible(!Rect);
}

void TVxActionArrayForm::UpdateAngleBetween() {
  double Fill = 0;
  int32_t Items = 0;
  // Half-typed input is normal here, as this runs on every keystroke. Text that does not parse
  // leaves the last angle standing, and a count of 0 or less is turned away before the division.
  if (!TryStrToFloat(edtFillAng->text().trimmed().toStdString(), Fill) ||
      !TryStrToInt(edtItemsNum->text().trimmed().toStdString(), Items) || Items <= 0)
    return;
  const QSignalBlocker Block(edtAngBetween);
  edtAngBetween->setText(Q(FloatToStrG(Fill / Items)));
}

// Always returns false, so a failed check in Validate can focus the edit, show the message and
// return in one statement. The focus is set before the message box opens.
bool TVxActionArrayForm::Refuse(QLineEdit* Edit, const char* Message) {
  Edit->setFocus();
  VxMessageBox(this, QMessageBox::Warning, QString::fromUtf8(AppTitle), QString::fromUtf8(Message));
  return false;
}

bool TVxActionArrayForm::Validate() {
  int32_t N = 0;
  // Only the chosen panel is checked, so bad text in the hidden one does not block the user. The
  // checks stop at the first failure, which means one message at a time.
  if (rdRectArray->isChecked()) {
    const char* const Range = "Please enter an integer from 1 to 32767.";
    int32_t Rows = 0;
    int32_t Cols = 0;
    if (!IsIntIn(edtRowNum, 1, 32767, Rows)) return Refuse(edtRowNum, Range);
    if (!IsIntIn(edtColNum, 1, 32767, Cols)) return Refuse(edtColNum, Range);
    // Counts can each be in range and still give too many copies: 400 rows by 300 columns make
    // 120000, over the 100000 the message names. The product is formed in 64 bits so that it
    // cannot overflow.
    if (static_cast<int64_t>(Rows) * Cols > VxMaxArrayItems)
      return Refuse(edtRowNum, "Rows x columns must not exceed 100000.");
    // Offsets and angle need only be numbers. Zero and negative values pass, and the note in the
    // panel gives negative offsets a meaning.
    if (!IsNumber(edtRowOffset)) return Refuse(edtRowOffset, "Invalid row offset.");
    if (!IsNumber(edtColOffset)) return Refuse(edtColOffset, "Invalid column offset.");
    if (!IsNumber(edtAngle)) return Refuse(edtAngle, "Invalid angle of array.");
    return true;
  }
  if (!IsNumber(edtCenX)) return Refuse(edtCenX, "Invalid center point.");
  if (!IsNumber(edtCenY)) return Refuse(edtCenY, "Invalid center point.");
  if (!IsNumber(edtFillAng)) return Refuse(edtFillAng, "Invalid fill angle.");
  // The polar minimum is 2, not 1 as for rows and columns. The parsed count is not kept;
  // GetItemsNum reads the edit again.
  if (!IsIntIn(edtItemsNum, 2, 32767, N))
    return Refuse(edtItemsNum, "Please enter an integer from 2 to 32767.");
  return true;
}

void TVxActionArrayForm::LeaveToPick(uint8_t Kind) {
  // A pick needs a valid panel too, even when it is about to replace one of the values. If the
  // check fails the dialog stays open and no result changes.
  if (!Validate()) return;
  FPickKind = Kind;
  // A pick ends with accept just as OK does, so the caller must tell them apart by the value
  // ShowModal returns, then by PickKind.
  FResult = arPick;
  accept();
}

void TVxActionArrayForm::OkClicked() {
  if (!Validate()) return;
  FResult = arOk;
  accept();
}

void VxInstallArrayDialog() {
  // Replaces the stored factory, so this has to run before the array command asks for a dialog.
  // Each call of the factory makes a new form without a parent, owned by the caller.
  VxArrayDialogFactory() = [] { return std::make_unique<TVxActionArrayForm>(); };
}
