/*
 * Lets the user choose a block and give its insertion point, scale and rotation, each typed or
 * left to be given on screen. SetDocument fills the name list; a change of name makes
 * UpdatePreview copy the block's entities into FPreviewEntities, and FitPreview sets the axes
 * through which the panel paints them. OkClicked checks the typed values and tries them on a
 * temporary insert before accepting. The getters return neutral values for what is left to the
 * screen, so a caller needs IsOnScreen to tell these from typed ones.
 */
#include "VxActionInsertFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxBlocks.h"
#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxInsert.h"
#include "VxValueRange.h"
#include "util/VxNumbers.h"

namespace {

// Blanks around the number are ignored. The result tells whether the text is a number, which
// OkClicked needs in order to refuse it.
bool ReadNumber(const QLineEdit* E, double& V) {
  return TryStrToFloat(E->text().trimmed().toStdString(), V);
}

// Gives the getters a usable value even when the field holds no number, for instance before
// OkClicked has checked it.
double NumberOr(const QLineEdit* E, double Default) {
  double V = 0;
  return ReadNumber(E, V) ? V : Default;
}

QGroupBox* Group(QWidget* Parent, const char* Caption) {
  return new QGroupBox(QString::fromUtf8(Caption), Parent);
}

}  // namespace

// The preview drawing panel, filling the black panel: the chosen block's
// entities fitted into it with a tenth of the larger extent around them,
// fitted again whenever its size changes.
class TVxActionInsertForm::TPreview : public QWidget {
 public:
  TPreview(TVxActionInsertForm* Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {
    setObjectName("preview");
  }
  // The preview's own view, separate from that of the drawing. FitPreview sets it, the copied
  // entities are updated against it, and paintEvent draws with it; the three must use the same
  // axes.
  TVxAxes Axes;

 protected:
  void resizeEvent(QResizeEvent*) override { FForm->FitPreview(); }
  // Draws into an off-screen bitmap first and copies it to the widget in one step. The bitmap is
  // locked before its canvas and unlocked after it, and both are released before the image is
  // read.
  void paintEvent(QPaintEvent*) override {
    TVxBitmap Buffer;
    Buffer.SetSize(width(), height());
    Buffer.Lock();
    TVxCanvas32* Canvas = Buffer.GetCanvas();
    Canvas->Lock();
    Buffer.Clear(0xFF000000);
    for (const auto& E : FForm->FPreviewEntities)
      if (E->GetVisible()) E->Draw(Canvas, &Axes, 1.0, 0);
    Canvas->Unlock();
    Buffer.Unlock();
    QPainter P(this);
    P.drawImage(0, 0, Buffer.Image());
  }

 private:
  TVxActionInsertForm* FForm;
};

// The enabled states set here have to agree with the initial check marks, because the handlers
// below run on clicked, which setChecked does not emit.
TVxActionInsertForm::TVxActionInsertForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("insert");
  setWindowTitle(QStringLiteral("块插入"));
  setFixedSize(492, 284);

  cbxName = new QComboBox(this);
  cbxName->setObjectName("name");
  cbxName->setMaxVisibleItems(12);
  auto* NameRow = new QHBoxLayout;
  NameRow->addWidget(new QLabel(QStringLiteral("名称:"), this));
  NameRow->addWidget(cbxName, 1);

  QGroupBox* gpbInsPoint = Group(this, "插入点");
  ckbSpeInsPnt = new QCheckBox(QStringLiteral("在屏幕上指定"), gpbInsPoint);
  ckbSpeInsPnt->setObjectName("pointonscreen");
  ckbSpeInsPnt->setChecked(true);
  edtPointX = new QLineEdit(QStringLiteral("0.00"), gpbInsPoint);
  edtPointX->setObjectName("x");
  // Disabled because the point starts out as given on screen.
  edtPointX->setEnabled(false);
  edtPointY = new QLineEdit(QStringLiteral("0.00"), gpbInsPoint);
  edtPointY->setObjectName("y");
  edtPointY->setEnabled(false);
  auto* PointGrid = new QGridLayout(gpbInsPoint);
  PointGrid->addWidget(ckbSpeInsPnt, 0, 0, 1, 2);
  PointGrid->addWidget(new QLabel(QStringLiteral("X:"), gpbInsPoint), 1, 0);
  PointGrid->addWidget(edtPointX, 1, 1);
  PointGrid->addWidget(new QLabel(QStringLiteral("Y:"), gpbInsPoint), 2, 0);
  PointGrid->addWidget(edtPointY, 2, 1);
  PointGrid->setRowStretch(3, 1);

  QGroupBox* grbScale = Group(this, "比例");
  ckbSpeScale = new QCheckBox(QStringLiteral("在屏幕上指定"), grbScale);
  ckbSpeScale->setObjectName("scaleonscreen");
  edtScaleX = new QLineEdit(QStringLiteral("1.00"), grbScale);
  edtScaleX->setObjectName("scalex");
  edtScaleY = new QLineEdit(QStringLiteral("1.00"), grbScale);
  edtScaleY->setObjectName("scaley");
  // Disabled because the scale starts out uniform; Y then follows X.
  edtScaleY->setEnabled(false);
  ckbUniformScale = new QCheckBox(QStringLiteral("统一比例"), grbScale);
  ckbUniformScale->setObjectName("uniform");
  ckbUniformScale->setChecked(true);
  auto* ScaleGrid = new QGridLayout(grbScale);
  ScaleGrid->addWidget(ckbSpeScale, 0, 0, 1, 2);
  ScaleGrid->addWidget(new QLabel(QStringLiteral("X:"), grbScale), 1, 0);
  ScaleGrid->addWidget(edtScaleX, 1, 1);
  ScaleGrid->addWidget(new QLabel(QStringLiteral("Y:"), grbScale), 2, 0);
  ScaleGrid->addWidget(edtScaleY, 2, 1);
  ScaleGrid->addWidget(ckbUniformScale, 3, 0, 1, 2);

  QGroupBox* grbRoatation = Group(this, "旋转");
  ckbSpeAngle = new QCheckBox(QStringLiteral("在屏幕上指定"), grbRoatation);
  ckbSpeAngle->setObjectName("angleonscreen");
  edtAngle = new QLineEdit(QStringLiteral("0.00"), grbRoatation);
  edtAngle->setObjectName("angle");
  auto* AngleGrid = new QGridLayout(grbRoatation);
  AngleGrid->addWidget(ckbSpeAngle, 0, 0, 1, 2);
  AngleGrid->addWidget(new QLabel(QStringLiteral("角度:"), grbRoatation), 1, 0);
  AngleGrid->addWidget(edtAngle, 1, 1);
  AngleGrid->setRowStretch(2, 1);

  auto* pnlPreview = new QFrame(this);
  pnlPreview->setObjectName("pnlPreview");
  pnlPreview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QPalette Black = pnlPreview->palette();
  Black.setColor(QPalette::Window, Qt::black);
  pnlPreview->setPalette(Black);
  pnlPreview->setAutoFillBackground(true);
  PreviewPanel = new TPreview(this, pnlPreview);
  auto* PreviewBox = new QVBoxLayout(pnlPreview);
  // Without margins the preview fills the whole inside of the frame.
  PreviewBox->setContentsMargins(0, 0, 0, 0);
  PreviewBox->addWidget(PreviewPanel);
  pnlPreview->setFixedSize(150, 110);

  ckbExplode = new QCheckBox(QStringLiteral("分解"), this);
  ckbExplode->setObjectName("explode");
  auto* btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  auto* btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");

  auto* Top = new QHBoxLayout;
  Top->addLayout(NameRow, 1);
  Top->addWidget(pnlPreview);
  auto* Groups = new QHBoxLayout;
  Groups->addWidget(gpbInsPoint);
  Groups->addWidget(grbScale);
  Groups->addWidget(grbRoatation);
  auto* Bottom = new QHBoxLayout;
  Bottom->addWidget(ckbExplode);
  Bottom->addStretch();
  Bottom->addWidget(btnOK);
  Bottom->addWidget(btnCancel);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addLayout(Groups);
  Main->addLayout(Bottom);

  // This also fires while SetDocument clears and fills the list, not only when the user chooses a
  // name.
  connect(cbxName, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(ckbSpeInsPnt, &QCheckBox::clicked, this, [this] { SpecifyOnScreenClicked(0); });
  connect(ckbSpeScale, &QCheckBox::clicked, this, [this] { SpecifyOnScreenClicked(1); });
  connect(ckbSpeAngle, &QCheckBox::clicked, this, [this] { SpecifyOnScreenClicked(2); });
  connect(ckbUniformScale, &QCheckBox::clicked, this, [this] { UniformScaleClicked(); });
  // A disabled Y field mirrors X as it is typed: entering 2.5 for X gives 2.5 for Y. GetScale and
  // OkClicked can therefore read both fields without asking whether the scale is uniform.
  connect(edtScaleX, &QLineEdit::textChanged, this, [this](const QString& T) {
    if (!edtScaleY->isEnabled()) edtScaleY->setText(T);
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TVxActionInsertForm::~TVxActionInsertForm() = default;

void TVxActionInsertForm::SetDocument(TVxDocument* Document) {
  // Setting the same document again keeps the chosen name and the list as they are.
  if (Document == FDocument) return;
  // Has to be set before the list is touched: adding the first name already triggers
  // UpdatePreview, which looks the name up in FDocument.
  FDocument = Document;
  cbxName->clear();
  if (TVxBlocks* Blocks = Document ? Document->Blocks() : nullptr)
    for (int32_t I = 0; I < Blocks->GetCount(); ++I) {
      TVxBlock* B = Blocks->GetItem(I);
      // Blocks that report IsSys() are not offered for insertion.
      if (!B->IsSys()) cbxName->addItem(QString::fromStdString(B->Name()));
    }
  UpdatePreview();
}

bool TVxActionInsertForm::ShowModal() { return VxExecDialog(*this) == QDialog::Accepted; }

// Copies the block's entities afresh at each showing, so changes made to the block since the last
// one appear in the preview.
void TVxActionInsertForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  UpdatePreview();
}

std::string TVxActionInsertForm::GetBlockName() const {
  return cbxName->currentText().toStdString();
}

// Returns null without a document, without a selected name, or when the name is not in the block
// table. The table is asked at each call, so no block pointer is kept between calls.
TVxBlock* TVxActionInsertForm::GetSelectedBlock() const {
  TVxBlocks* Blocks = FDocument ? FDocument->Blocks() : nullptr;
  const std::string Name = GetBlockName();
  if (!Blocks || cbxName->currentIndex() < 0 || Blocks->IndexOfName(Name) < 0) return nullptr;
  return Blocks->FindByName(Name);
}

// The index is 0 for the insertion point, 1 for the scale and 2 for the rotation, the same numbers
// SpecifyOnScreenClicked takes. Other values give false.
bool TVxActionInsertForm::IsOnScreen(int32_t Index) const {
  switch (Index) {
    case 0: return ckbSpeInsPnt->isChecked();
    case 1: return ckbSpeScale->isChecked();
    case 2: return ckbSpeAngle->isChecked();
    default: return false;
  }
}

// Returns the origin while the point is left to the screen, whatever text the disabled fields
// still hold.
TPoint2D TVxActionInsertForm::GetInsertPoint() const {
  if (IsOnScreen(0)) return TPoint2D{0, 0};
  return TPoint2D{NumberOr(edtPointX, 0), NumberOr(edtPointY, 0)};
}

// The neutral scale is 1, not 0, both for a scale left to the screen and for text that is not a
// number.
TPoint2D TVxActionInsertForm::GetScale() const {
  if (IsOnScreen(1)) return TPoint2D{1, 1};
  return TPoint2D{NumberOr(edtScaleX, 1), NumberOr(edtScaleY, 1)};
}

double TVxActionInsertForm::GetRotation() const {
  return IsOnScreen(2) ? 0 : NumberOr(edtAngle, 0);
}

// Works on clones, so updating them for the preview axes leaves the block's own entities alone.
// The clones belong to FPreviewEntities and are dropped at the next call. With no block selected
// the list stays empty and the panel is painted blank.
void TVxActionInsertForm::UpdatePreview() {
  FPreviewEntities.clear();
  if (TVxBlock* Block = GetSelectedBlock()) {
    TVxEntityArray Items;
    Block->GetEntityArray(Items);
    for (TVxEntity* E : Items) {
      std::unique_ptr<TVxEntity> C = E->Clone();
      if (!C) continue;
      // Updated once before FitPreview measures the bounds, and again there once the axes have
      // been fitted.
      C->Update(&PreviewPanel->Axes);
      FPreviewEntities.push_back(std::move(C));
    }
  }
  FitPreview();
}

// Fits only the visible entities, so hidden ones do not shrink the picture.
void TVxActionInsertForm::FitPreview() {
  TVxEntityArray Visible;
  for (const auto& C : FPreviewEntities)
    if (C->GetVisible()) Visible.push_back(C.get());
  TVxAxes& Axes = PreviewPanel->Axes;
  TRect2D R = GetEntityListBounds(Visible, true);
  const double Grow = std::max(std::abs(R.X2 - R.X1), std::abs(R.Y2 - R.Y1)) / 10;
  // With nothing visible, or with a single point as the whole extent, there is nothing to scale to
  // and the axes stay as they were.
  if (!Visible.empty() && Grow > 0) {
    R = TRect2D{std::min(R.X1, R.X2) - Grow, std::min(R.Y1, R.Y2) - Grow,
                std::max(R.X1, R.X2) + Grow, std::max(R.Y1, R.Y2) + Grow};
    // The entities were prepared for the earlier axes, so they are updated again once the new view
    // has been accepted.
    if (Axes.SetViewRect(R, std::nullopt, std::nullopt, PreviewPanel->width(),
                         PreviewPanel->height()))
      for (auto& C : FPreviewEntities) C->Update(&Axes);
  }
  // Requested in every case, so that a preview that has become empty is also repainted.
  PreviewPanel->update();
}

void TVxActionInsertForm::SpecifyOnScreenClicked(int32_t Tag) {
  if (Tag == 0) {
    edtPointX->setEnabled(!ckbSpeInsPnt->isChecked());
    edtPointY->setEnabled(!ckbSpeInsPnt->isChecked());
  } else if (Tag == 1) {
    edtScaleX->setEnabled(!ckbSpeScale->isChecked());
    // Y can be typed only when the scale is neither left to the screen nor uniform.
    edtScaleY->setEnabled(!ckbSpeScale->isChecked() && !ckbUniformScale->isChecked());
  } else if (Tag == 2) {
    edtAngle->setEnabled(!ckbSpeAngle->isChecked());
  }
}

void TVxActionInsertForm::UniformScaleClicked() {
  const bool Uniform = ckbUniformScale->isChecked();
  edtScaleY->setEnabled(!Uniform);
  // Copies X at once, since the textChanged handler only carries over later edits.
  if (Uniform) edtScaleY->setText(edtScaleX->text());
}

// Moves the focus before the message box opens, so the user returns to the field at fault. The
// result is always false; OkClicked discards it.
bool TVxActionInsertForm::Refuse(QLineEdit* Field, const char* Message) {
  if (Field) Field->setFocus();
  VxMessageBox(this, QMessageBox::Warning, QStringLiteral("Message"), QString::fromUtf8(Message));
  return false;
}

// Checks in the order of the dialog and stops at the first fault, leaving the dialog open. Values
// left to the screen are not checked as text, so leftovers in disabled fields cannot block OK.
void TVxActionInsertForm::OkClicked() {
  double V = 0;
  if (cbxName->currentText().trimmed().isEmpty()) {
    cbxName->setFocus();
    // The name is a combo box, not the line edit Refuse expects, so its focus is set beforehand
    // and null is passed.
    Refuse(nullptr, "You must specify a block name.");
    return;
  }
  if (!IsOnScreen(0)) {
    if (!ReadNumber(edtPointX, V)) return void(Refuse(edtPointX, "Invalid X-coordinate value."));
    if (!ReadNumber(edtPointY, V)) return void(Refuse(edtPointY, "Invalid Y-coordinate value."));
  }
  if (!IsOnScreen(1)) {
    // A scale of 0 would flatten the block to nothing; a negative one
    // mirrors it.
    if (!ReadNumber(edtScaleX, V) || V == 0)
      return void(Refuse(edtScaleX, "Invalid X-scale value."));
    if (!ReadNumber(edtScaleY, V) || V == 0)
      return void(Refuse(edtScaleY, "Invalid Y-scale value."));
  }
  if (!IsOnScreen(2) && !ReadNumber(edtAngle, V))
    return void(Refuse(edtAngle, "Invalid rotation value."));
  // The insert the typed values make (at the block's origin while the
  // point is on screen) must keep within the range of doubles: the first
  // value that takes it past is refused.
  if (TVxBlock* Block = GetSelectedBlock()) {
    // A temporary insert, destroyed at the end of this block. Position, scale and rotation are set
    // one at a time with a check after each, which is how the message gets tied to the group that
    // caused it.
    std::unique_ptr<TVxInsert> Tried = CreateEntity<TVxInsert>(FDocument, false);
    Tried->SetBlock(Block);
    Tried->SetPosition(IsOnScreen(0) ? Block->Origin() : GetInsertPoint());
    if (!VxEntityFits(*Tried)) return void(Refuse(edtPointX, VxValueOutOfRange));
    const TPoint2D S = GetScale();
    Tried->SetScaleX(S.X);
    Tried->SetScaleY(S.Y);
    if (!VxEntityFits(*Tried)) return void(Refuse(edtScaleX, VxValueOutOfRange));
    Tried->SetRotation(GetRotation());
    if (!VxEntityFits(*Tried)) return void(Refuse(edtAngle, VxValueOutOfRange));
  }
  accept();
}

// Each call of the factory makes a new dialog without a parent, owned by the caller and showing
// the initial values of the constructor.
void VxInstallInsertDialog() {
  VxInsertDialogFactory() = [] { return std::make_unique<TVxActionInsertForm>(); };
}
