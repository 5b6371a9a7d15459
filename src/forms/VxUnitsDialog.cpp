/*
 * Edits length and angle formats on a private copy of the units and writes them to the real ones
 * on OK. LoadUnits fills the copy and then the controls; each control's handler changes the copy
 * and redraws the samples, and OkClick alone writes to the caller's units. Combo positions are
 * cast straight to unit values and precisions, so the order of the items is part of the logic.
 */
#include "VxUnitsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "VxBaseAngleDialog.h"
#include "VxDialogExec.h"
#include "VxDocument.h"

namespace {

QString ToQ(const std::string& S) { return QString::fromUtf8(S.data(), int(S.size())); }

// Has nine decimals, one more than the highest precision on offer.
constexpr double SampleValue = 123.123456789;

}  // namespace

void FillLengthPrecisions(QComboBox* Combo, TVxLengthUnit Unit, int32_t Precision) {
  // Clearing and refilling changes the current index several times; the blocker keeps these steps
  // from reaching listeners.
  const QSignalBlocker Block(Combo);
  Combo->clear();
  // An entry's position is its precision, which is why Precision can serve as the index below and
  // a handler can cast the index back.
  for (uint8_t P = 0; P <= 8; ++P) Combo->addItem(ToQ(LengthToStr(Unit, P, false, false, 0)));
  Combo->setCurrentIndex(Precision);
}

void FillAnglePrecisions(QComboBox* Combo, TVxAngleUnit Unit, int32_t Precision) {
  const QSignalBlocker Block(Combo);
  Combo->clear();
  for (uint8_t P = 0; P <= 8; ++P) Combo->addItem(ToQ(AngleToStr(Unit, P, false, false, 0)));
  Combo->setCurrentIndex(Precision);
}

TVxUnitsForm::TVxUnitsForm(QWidget* Parent) : QDialog(Parent), FCopy(std::make_unique<TVxUnits>()) {
  setObjectName("units");
  setWindowTitle(QStringLiteral("图形单位"));
  auto* gpbLength = new QGroupBox(QStringLiteral("长度"), this);
  cbxLenUnit = new QComboBox(gpbLength);
  cbxLenUnit->setObjectName("lenunit");
  // The position of an item is the numeric value of its TVxLengthUnit: LoadUnits selects by it and
  // LenUnitSelect casts it back. Reordering the texts would select the wrong unit.
  cbxLenUnit->addItems(
      {"Scientific ", "Decimal ", "Engineering ", "Architectural  ", "Fractional"});
  cbxLenPrecision = new QComboBox(gpbLength);
  cbxLenPrecision->setObjectName("lenprecision");
  auto* LengthLayout = new QVBoxLayout(gpbLength);
  LengthLayout->addWidget(new QLabel(QStringLiteral("类型:")));
  LengthLayout->addWidget(cbxLenUnit);
  LengthLayout->addWidget(new QLabel(QStringLiteral("精度:")));
  LengthLayout->addWidget(cbxLenPrecision);
  LengthLayout->addStretch(1);

  auto* gpbAngle = new QGroupBox(QStringLiteral("角度"), this);
  cbxAngUnit = new QComboBox(gpbAngle);
  cbxAngUnit->setObjectName("angunit");
  cbxAngUnit->addItems({"Degrees", "DegMinSec", "Grads", "Radians"});
  cbxAngPrecision = new QComboBox(gpbAngle);
  cbxAngPrecision->setObjectName("angprecision");
  ckbClockwise = new QCheckBox(QStringLiteral("顺时针"), gpbAngle);
  ckbClockwise->setObjectName("clockwise");
  auto* AngleLayout = new QVBoxLayout(gpbAngle);
  AngleLayout->addWidget(new QLabel(QStringLiteral("类型:")));
  AngleLayout->addWidget(cbxAngUnit);
  AngleLayout->addWidget(new QLabel(QStringLiteral("精度:")));
  AngleLayout->addWidget(cbxAngPrecision);
  AngleLayout->addWidget(ckbClockwise);
  AngleLayout->addStretch(1);
  for (QComboBox* C : {cbxLenUnit, cbxLenPrecision, cbxAngUnit, cbxAngPrecision})
    C->setMinimumWidth(150);

  auto* gpbSample = new QGroupBox(QStringLiteral("输出样例"), this);
  lblSampleLen = new QLabel(gpbSample);
  lblSampleLen->setObjectName("samplelen");
  lblSampleAng = new QLabel(gpbSample);
  lblSampleAng->setObjectName("sampleang");
  auto* SampleLayout = new QVBoxLayout(gpbSample);
  SampleLayout->addWidget(lblSampleLen);
  SampleLayout->addWidget(lblSampleAng);

  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  btnDirection = new QPushButton(QStringLiteral("方向..."), this);
  btnDirection->setObjectName("direction");
  auto* Groups = new QHBoxLayout;
  Groups->addWidget(gpbLength);
  Groups->addWidget(gpbAngle);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);
  Buttons->addWidget(btnDirection);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Groups);
  Main->addWidget(gpbSample);
  Main->addLayout(Buttons);
  // The dialog follows its size hint, so it resizes itself when a sample grows longer, and the
  // user cannot resize it.
  Main->setSizeConstraint(QLayout::SetFixedSize);

  // activated is sent for a user's choice only, so the setCurrentIndex calls in LoadUnits do not
  // run the handlers. QOverload names the int signal where a text overload exists too.
  connect(cbxLenUnit, QOverload<int>::of(&QComboBox::activated), this,
          [this](int I) { LenUnitSelect(I); });
  connect(cbxLenPrecision, QOverload<int>::of(&QComboBox::activated), this,
          [this](int I) { LenPrecisionSelect(I); });
  connect(cbxAngUnit, QOverload<int>::of(&QComboBox::activated), this,
          [this](int I) { AngUnitSelect(I); });
  connect(cbxAngPrecision, QOverload<int>::of(&QComboBox::activated), this,
          [this](int I) { AngPrecisionSelect(I); });
  connect(ckbClockwise, &QCheckBox::clicked, this, [this] { ClockwiseClick(); });
  connect(btnDirection, &QPushButton::clicked, this, [this] { DirectionClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Shows the values of the newly made copy until a caller loads real units.
  LoadUnits(nullptr);
}

TVxUnitsForm::~TVxUnitsForm() = default;

// Units is borrowed and must outlive the dialog, as OkClick writes through it. With null the copy
// keeps its present values, and OK then closes without writing anything.
void TVxUnitsForm::LoadUnits(TVxUnits* Units) {
  FUnits = Units;
  if (Units) FCopy->Assign(Units);
  {
    const QSignalBlocker B1(cbxLenUnit);
    const QSignalBlocker B2(cbxAngUnit);
    const QSignalBlocker B3(ckbClockwise);
    cbxLenUnit->setCurrentIndex(FCopy->LenUnit());
    // The surveyor unit has no item: no angle type is shown.
    cbxAngUnit->setCurrentIndex(FCopy->AngUnit() < cbxAngUnit->count() ? FCopy->AngUnit() : -1);
    ckbClockwise->setChecked(FCopy->AngClockWise());
  }
  // Filled after the copy is assigned, because the entries are formatted in the copy's unit.
  FillLengthPrecisions(cbxLenPrecision, FCopy->LenUnit(), FCopy->LenPrecision());
  FillAnglePrecisions(cbxAngPrecision, FCopy->AngUnit(), FCopy->AngPrecision());
  UpdateSamples();
}

void TVxUnitsForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  UpdateSamples();
}

void TVxUnitsForm::UpdateSamples() {
  lblSampleLen->setText(ToQ(FCopy->FormatLength(SampleValue)));
  lblSampleAng->setText(ToQ(FCopy->FormatAngle(SampleValue)));
}

// The precision texts depend on the unit, so the list is rebuilt, with the selected precision read
// back from the copy. A negative index means no item and is ignored.
void TVxUnitsForm::LenUnitSelect(int Index) {
  if (Index < 0) return;
  FCopy->SetLenUnit(static_cast<TVxLengthUnit>(Index));
  FillLengthPrecisions(cbxLenPrecision, FCopy->LenUnit(), FCopy->LenPrecision());
  UpdateSamples();
}

void TVxUnitsForm::LenPrecisionSelect(int Index) {
  if (Index < 0) return;
  FCopy->SetLenPrecision(static_cast<uint8_t>(Index));
  UpdateSamples();
}

// A surveyor unit stays in the copy until the user picks one of the four items, so OK without a
// pick writes it back unchanged.
void TVxUnitsForm::AngUnitSelect(int Index) {
  if (Index < 0) return;
  FCopy->SetAngUnit(static_cast<TVxAngleUnit>(Index));
  FillAnglePrecisions(cbxAngPrecision, FCopy->AngUnit(), FCopy->AngPrecision());
  UpdateSamples();
}

void TVxUnitsForm::AngPrecisionSelect(int Index) {
  if (Index < 0) return;
  FCopy->SetAngPrecision(static_cast<uint8_t>(Index));
  UpdateSamples();
}

void TVxUnitsForm::ClockwiseClick() {
  FCopy->SetAngClockWise(ckbClockwise->isChecked());
  UpdateSamples();
}

void TVxUnitsForm::DirectionClick() {
  TVxBaseAngleForm Direction(this);
  Direction.SetBaseAngle(FCopy->AngBase());
  // Cancelling the direction dialog keeps the copy's base angle.
  if (VxExecDialog(Direction) != QDialog::Accepted) return;
  FCopy->SetAngBase(Direction.BaseAngle());
  UpdateSamples();
}

void TVxUnitsForm::OkClick() {
  if (FUnits) {
    TVxDocument* Doc = FUnits->GetDocument();
    if (Doc) Doc->BeginUndoGroup(std::string());
    // Closes the undo group when the block is left, even by an exception. That happens before
    // accept(), so the group is complete by the time the dialog returns to its caller.
    struct TGroup {
      TVxDocument* Doc;
      ~TGroup() {
        if (Doc) Doc->EndUndoGroup();
      }
    } Group{Doc};
    // Units without a document are written directly, with no undo. With a document, a false result
    // leaves the units unchanged, skips AfterObjectModify and still closes the dialog through
    // accept().
    if (!Doc || Doc->BeforeObjectModify(Doc, "Units", true)) {
      // The copy's values through the units' own writers, so that the undo
      // step records each one that changed.
      FUnits->SetLenUnit(FCopy->LenUnit());
      FUnits->SetLenPrecision(FCopy->LenPrecision());
      FUnits->SetAngUnit(FCopy->AngUnit());
      FUnits->SetAngPrecision(FCopy->AngPrecision());
      FUnits->SetAngBase(FCopy->AngBase());
      FUnits->SetAngClockWise(FCopy->AngClockWise());
      if (Doc) Doc->AfterObjectModify(Doc, "Units", true);
    }
  }
  accept();
}

// The result tells only that OK was pressed, not that a value changed; Units may be null.
bool ShowUnitsDialog(TVxUnits* Units, QWidget* Parent) {
  TVxUnitsForm Form(Parent);
  Form.LoadUnits(Units);
  return VxExecDialog(Form) == QDialog::Accepted;
}
