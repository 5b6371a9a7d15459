/*
 * Collects the name, base point, description and object handling for a block definition. The form
 * stores how it was left in FChoice, which ShowModal returns. OK is checked in OkClicked, while
 * the pick buttons leave at once through LeaveWith. The caller supplies the document first, since
 * the name list, the selection count and the checks on the selection all depend on it. The fields
 * keep their contents between showings.
 */
#include "VxActionBlockFrm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "VxBlocks.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxValueRange.h"
#include "util/VxNumbers.h"

namespace {

QString Q(const std::string& S) { return QString::fromStdString(S); }

QToolButton* PickButton(QWidget* Parent, const char* Name) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setText(QStringLiteral("↖"));
  B->setFixedSize(24, 22);
  return B;
}

bool ReadNumber(const QLineEdit* E, double& V) {
  return TryStrToFloat(E->text().trimmed().toStdString(), V);
}

// Null when the document, its layouts or an active layout is absent; callers have to test for it.
TVxLayout* ActiveLayout(TVxDocument* Doc) {
  return Doc && Doc->Layouts() ? Doc->Layouts()->Active() : nullptr;
}

}  // namespace

TVxActionBlockForm::TVxActionBlockForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("block");
  setWindowTitle(QStringLiteral("块定义"));
  setFixedSize(412, 334);

  cbxName = new QComboBox(this);
  cbxName->setObjectName("name");
  // Editable, so a new name can be typed as well as an existing one chosen.
  cbxName->setEditable(true);
  auto* NameRow = new QHBoxLayout;
  NameRow->addWidget(new QLabel(QStringLiteral("名称:"), this));
  NameRow->addWidget(cbxName, 1);

  auto* gpbBasePoint = new QGroupBox(QStringLiteral("基点"), this);
  QToolButton* btnPickPoint = PickButton(gpbBasePoint, "pickpoint");
  edtX = new QLineEdit(QStringLiteral("0.00"), gpbBasePoint);
  edtX->setObjectName("x");
  edtY = new QLineEdit(QStringLiteral("0.00"), gpbBasePoint);
  edtY->setObjectName("y");
  auto* BaseGrid = new QGridLayout(gpbBasePoint);
  BaseGrid->addWidget(btnPickPoint, 0, 0);
  BaseGrid->addWidget(new QLabel(QStringLiteral("拾取点"), gpbBasePoint), 0, 1);
  BaseGrid->addWidget(new QLabel(QStringLiteral("X:"), gpbBasePoint), 1, 0);
  BaseGrid->addWidget(edtX, 1, 1);
  BaseGrid->addWidget(new QLabel(QStringLiteral("Y:"), gpbBasePoint), 2, 0);
  BaseGrid->addWidget(edtY, 2, 1);

  auto* gpbObjects = new QGroupBox(QStringLiteral("对象"), this);
  QToolButton* btnSelectObjs = PickButton(gpbObjects, "selectobjects");
  rdbRetain = new QRadioButton(QStringLiteral("保留"), gpbObjects);
  rdbRetain->setObjectName("retain");
  // The default choice, which GetObjectsMode reports as 0.
  rdbRetain->setChecked(true);
  rdbConvert = new QRadioButton(QStringLiteral("转换为块"), gpbObjects);
  rdbConvert->setObjectName("convert");
  rdbDelete = new QRadioButton(QStringLiteral("删除"), gpbObjects);
  rdbDelete->setObjectName("delete");
  auto* Label7 = new QLabel(QStringLiteral("☆"), gpbObjects);
  Label7->setStyleSheet("color: red");
  lblSelObjs = new QLabel(gpbObjects);
  lblSelObjs->setObjectName("count");
  lblSelObjs->setStyleSheet("color: teal");
  auto* ObjGrid = new QGridLayout(gpbObjects);
  ObjGrid->addWidget(btnSelectObjs, 0, 0);
  ObjGrid->addWidget(new QLabel(QStringLiteral("选择对象"), gpbObjects), 0, 1);
  ObjGrid->addWidget(rdbRetain, 1, 1);
  ObjGrid->addWidget(rdbConvert, 2, 1);
  ObjGrid->addWidget(rdbDelete, 3, 1);
  auto* Count = new QHBoxLayout;
  Count->addWidget(Label7);
  Count->addWidget(lblSelObjs, 1);
  ObjGrid->addLayout(Count, 4, 0, 1, 2);

  auto* Groups = new QHBoxLayout;
  Groups->addWidget(gpbBasePoint);
  Groups->addWidget(gpbObjects);

  memDescription = new QPlainTextEdit(this);
  memDescription->setObjectName("description");
  memDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memDescription->setFixedHeight(60);

  auto* btnOK = new QPushButton(QStringLiteral("&确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  auto* btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);

  auto* Main = new QVBoxLayout(this);
  Main->addLayout(NameRow);
  Main->addLayout(Groups);
  Main->addWidget(new QLabel(QStringLiteral("描述:"), this));
  Main->addWidget(memDescription);
  Main->addLayout(Buttons);

  // Leaving to pick skips the checks of OK, so a missing name or a half-filled base point does not
  // stand in the way.
  connect(btnPickPoint, &QToolButton::clicked, this, [this] { LeaveWith(bcPickPoint); });
  connect(btnSelectObjs, &QToolButton::clicked, this, [this] { LeaveWith(bcSelect); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { LeaveWith(bcCancel); });
}

TVxActionBlockForm::~TVxActionBlockForm() = default;

void TVxActionBlockForm::SetDocument(TVxDocument* Document) {
  // Setting the same document again keeps the list as it was filled and does not read the block
  // names anew.
  if (Document == FDocument) return;
  FDocument = Document;
  // Kept because refilling the list disturbs the edit text: clear() empties it, and the first item
  // added may become current. The index is set to -1 and this text put back, so a name already
  // typed survives.
  const QString Text = cbxName->currentText();
  cbxName->clear();
  if (TVxBlocks* Blocks = Document ? Document->Blocks() : nullptr)
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      cbxName->addItem(Q(Blocks->GetItem(I)->Name()));
  cbxName->setCurrentIndex(-1);
  cbxName->setEditText(Text);
}

void TVxActionBlockForm::UpdateSelectionCount() {
  TVxLayout* L = ActiveLayout(FDocument);
  const size_t N = L ? L->GetSelectedList().size() : 0;
  lblSelObjs->setText(N == 0 ? QStringLiteral("没有对象被选中")
                             : QString::number(N) + QStringLiteral("个对象被选中"));
}

uint8_t TVxActionBlockForm::ShowModal() {
  // Counted on every showing, because the selection can change while the dialog is away for a
  // pick.
  UpdateSelectionCount();
  VxExecDialog(*this);
  return FChoice;
}

std::string TVxActionBlockForm::GetBlockName() const {
  return cbxName->currentText().trimmed().toStdString();
}

std::string TVxActionBlockForm::GetDescription() const {
  return memDescription->toPlainText().trimmed().toStdString();
}

// Parse results are ignored here, since OkClicked has already turned away bad coordinates by the
// time OK is reported. After a pick button no such check has been made.
TPoint2D TVxActionBlockForm::GetBasePoint() const {
  TPoint2D P{0, 0};
  ReadNumber(edtX, P.X);
  ReadNumber(edtY, P.Y);
  return P;
}

void TVxActionBlockForm::SetBasePoint(const TPoint2D& P) {
  edtX->setText(Q(FloatToStrG(P.X)));
  edtY->setText(Q(FloatToStrG(P.Y)));
}

uint8_t TVxActionBlockForm::GetObjectsMode() const {
  // 1 converts the objects to a block, 2 deletes them and 0 retains them.
  return rdbConvert->isChecked() ? 1 : rdbDelete->isChecked() ? 2 : 0;
}

void TVxActionBlockForm::LeaveWith(uint8_t Choice) {
  // Set before the dialog closes, so the choice is in place when ShowModal returns it.
  FChoice = Choice;
  if (Choice == bcCancel)
    reject();
  else
    accept();
}

void TVxActionBlockForm::reject() {
  // Escape and the title bar's close button also end here without passing LeaveWith. Without this
  // line an earlier choice, such as a point pick, would be returned again.
  FChoice = bcCancel;
  QDialog::reject();
}

// Shows one problem and leaves the dialog open; the focus goes to the field at fault first.
bool TVxActionBlockForm::Refuse(QWidget* Field, const std::string& Message) {
  Field->setFocus();
  VxMessageBox(this, QMessageBox::Warning, QStringLiteral("Message"), Q(Message));
  return false;
}

void TVxActionBlockForm::OkClicked() {
  const std::string Name = GetBlockName();
  if (Name.empty()) {
    Refuse(cbxName, "You must specify a block name.");
    return;
  }
  TVxBlocks* Blocks = FDocument ? FDocument->Blocks() : nullptr;
  TVxLayout* L = ActiveLayout(FDocument);
  // A name already in use is not refused in itself. It is turned down only if the selection refers
  // to the block of that name, which would then contain itself. Without blocks or an active layout
  // the test is skipped.
  if (Blocks && L && Blocks->IndexOfName(Name) >= 0 &&
      VxFindSelfReference(L->GetSelectedList(), Blocks->FindByName(Name))) {
    Refuse(cbxName, VxSelfReferenceText(Name));
    return;
  }
  // Parsed into a local point so that bad text is reported for its own field, X before Y.
  TPoint2D Base{0, 0};
  if (!ReadNumber(edtX, Base.X)) {
    Refuse(edtX, "Invalid X-coordinate value.");
    return;
  }
  if (!ReadNumber(edtY, Base.Y)) {
    Refuse(edtY, "Invalid Y-coordinate value.");
    return;
  }
  // Comes last because it needs both coordinates parsed. It tests the base against the selected
  // objects, so it is skipped without an active layout, and a failure puts the focus on X.
  if (L && !VxBlockBaseFits(L->GetSelectedList(), Base)) {
    Refuse(edtX, VxValueOutOfRange);
    return;
  }
  LeaveWith(bcOk);
}

void VxInstallBlockDialog() {
  // Each call of the factory makes a fresh form owned by the caller, with no document until
  // SetDocument is called.
  VxBlockDialogFactory() = [] { return std::make_unique<TVxActionBlockForm>(); };
}
