/*
 * Shows a modal dialog with pages for snap and grid, polar tracking and object snap, and edits a
 * private copy of a drafting settings object. LoadDrafting fills the copy and then the controls
 * from it; after that the check boxes write into the copy on each toggle, and the text fields when
 * editing finishes. A field whose text is refused gets the copy's current value back. OkClick
 * reads the fields once more and assigns the whole copy to the original inside one undo group.
 * Cancel closes without touching the original.
 */
#include "VxDraftingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxDrawUtil.h"
#include "VxNumbers.h"

namespace {

QString ToQ(const std::string& S) { return QString::fromUtf8(S.data(), int(S.size())); }

std::string ToStd(const QString& S) { return S.toUtf8().toStdString(); }

// The general text of a number, as the fields show it.
QString FloatText(double V) { return ToQ(FloatToStrG(V)); }

// The mode bit of each mode box, by its Tag.
constexpr int32_t ModeBits[9] = {osmEndPoint, osmMidPoint, osmCenter,  osmIntersect, osmQuadrant,
                                 osmNode,     osmPerpend,  osmNearest, osmInsertion};

// The marker of a mode as a small picture.
QPixmap ModePicture(int32_t Mode) {
  // A new QImage holds undefined pixels, so it is filled first; the alpha format keeps everything
  // around the marker transparent.
  QImage Image(20, 20, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  {
    // The inner block ends the canvas's life before the image is converted, and the handle is
    // cleared first so that the canvas holds no pointer to a local image. The marker sits at 10,
    // 10, the middle of the 20 x 20 picture.
    TVxCanvas Canvas;
    Canvas.SetHandle(&Image);
    DrawOSnapMarker(&Canvas, 10, 10, 0x0080FF, Mode);
    Canvas.SetHandle(nullptr);
  }
  return QPixmap::fromImage(Image);
}

}  // namespace

// Builds the pages first and connects the signals last, so setting the starting texts and the
// combo box index calls no handler. FCopy is made in the initializer list because every handler
// that edits a setting dereferences it. Pages and labels created without a parent get one when
// they are added to the tab widget or a layout.
TVxDraftingForm::TVxDraftingForm(QWidget* Parent)
    : QDialog(Parent), FCopy(std::make_unique<TVxDrafting>()) {
  setObjectName("drafting");
  setWindowTitle(QStringLiteral("Drafting Setting"));
  FPages = new QTabWidget(this);

  // Snap and grid.
  auto* SnapPage = new QWidget;
  ckbSnapOn = new QCheckBox(QStringLiteral("启用捕捉"), SnapPage);
  ckbSnapOn->setObjectName("snapon");
  ckbGridOn = new QCheckBox(QStringLiteral("启用栅格"), SnapPage);
  ckbGridOn->setObjectName("gridon");
  // The texts passed here are only starting values: LoadDrafting overwrites all eight edits
  // through ShowSnapGrid.
  auto MakeEdit = [](QWidget* Parent, const char* Name, const char* Text) {
    auto* E = new QLineEdit(QString::fromLatin1(Text), Parent);
    E->setObjectName(Name);
    E->setFixedWidth(90);
    return E;
  };
  auto* gpbSnap = new QGroupBox(QStringLiteral("捕捉"), SnapPage);
  edtSnapX = MakeEdit(gpbSnap, "snapx", "10");
  edtSnapY = MakeEdit(gpbSnap, "snapy", "10");
  edtBaseX = MakeEdit(gpbSnap, "basex", "0");
  edtBaseY = MakeEdit(gpbSnap, "basey", "0");
  auto* SnapGrid = new QGridLayout(gpbSnap);
  SnapGrid->addWidget(new QLabel(QStringLiteral("捕捉 X 轴间距:")), 0, 0);
  SnapGrid->addWidget(edtSnapX, 0, 1);
  SnapGrid->addWidget(new QLabel(QStringLiteral("捕捉 Y 轴间距:")), 1, 0);
  SnapGrid->addWidget(edtSnapY, 1, 1);
  SnapGrid->addWidget(new QLabel(QStringLiteral("X 基点:")), 2, 0);
  SnapGrid->addWidget(edtBaseX, 2, 1);
  SnapGrid->addWidget(new QLabel(QStringLiteral("Y 基点:")), 3, 0);
  SnapGrid->addWidget(edtBaseY, 3, 1);
  auto* gpbGrid = new QGroupBox(QStringLiteral("栅格"), SnapPage);
  edtGridX = MakeEdit(gpbGrid, "gridx", "10");
  edtGridY = MakeEdit(gpbGrid, "gridy", "10");
  edtCountX = MakeEdit(gpbGrid, "countx", "43");
  edtCountY = MakeEdit(gpbGrid, "county", "28");
  auto* GridGrid = new QGridLayout(gpbGrid);
  GridGrid->addWidget(new QLabel(QStringLiteral("栅格 X 轴间距:")), 0, 0);
  GridGrid->addWidget(edtGridX, 0, 1);
  GridGrid->addWidget(new QLabel(QStringLiteral("栅格 Y 轴间距:")), 1, 0);
  GridGrid->addWidget(edtGridY, 1, 1);
  GridGrid->addWidget(new QLabel(QStringLiteral("X 方向数量:")), 2, 0);
  GridGrid->addWidget(edtCountX, 2, 1);
  GridGrid->addWidget(new QLabel(QStringLiteral("Y 方向数量:")), 3, 0);
  GridGrid->addWidget(edtCountY, 3, 1);
  auto* SnapLayout = new QGridLayout(SnapPage);
  SnapLayout->addWidget(ckbSnapOn, 0, 0);
  SnapLayout->addWidget(ckbGridOn, 0, 1);
  SnapLayout->addWidget(gpbSnap, 1, 0);
  SnapLayout->addWidget(gpbGrid, 1, 1);
  SnapLayout->setRowStretch(2, 1);
  FPages->addTab(SnapPage, QStringLiteral("捕捉与栅格"));

  // Polar tracking.
  auto* PolarPage = new QWidget;
  ckbPolarOn = new QCheckBox(QStringLiteral("启用追踪模式"), PolarPage);
  ckbPolarOn->setObjectName("polaron");
  auto* gpbPolarAngle = new QGroupBox(QStringLiteral("极轴角设置"), PolarPage);
  cbxIncAngle = new QComboBox(gpbPolarAngle);
  cbxIncAngle->setObjectName("incangle");
  cbxIncAngle->setEditable(true);
  // Without this, pressing Enter on a typed angle would add it to the list of fixed angles.
  cbxIncAngle->setInsertPolicy(QComboBox::NoInsert);
  cbxIncAngle->addItems({"90", "45", "30", "22.5", "18", "15", "10", "5"});
  cbxIncAngle->setCurrentIndex(0);
  cbxIncAngle->setFixedWidth(100);
  auto* AngleLayout = new QHBoxLayout(gpbPolarAngle);
  AngleLayout->addWidget(new QLabel(QStringLiteral("增量角度:")));
  AngleLayout->addWidget(cbxIncAngle);
  AngleLayout->addStretch(1);
  auto* PolarLayout = new QVBoxLayout(PolarPage);
  PolarLayout->addWidget(ckbPolarOn);
  PolarLayout->addWidget(gpbPolarAngle);
  PolarLayout->addStretch(1);
  FPages->addTab(PolarPage, QStringLiteral("极轴追踪"));

  // Object snap.
  auto* OSnapPage = new QWidget;
  ckbOSnapOn = new QCheckBox(QStringLiteral("启用对象捕捉"), OSnapPage);
  ckbOSnapOn->setObjectName("osnapon");
  auto* gpbOSnapModes = new QGroupBox(QStringLiteral("对象捕捉模式"), OSnapPage);
  struct TModeBox {
    const char* Name;
    const char* Caption;
  };
  // The order must match ModeBits, because the index of an entry here becomes the Tag that selects
  // the bit there.
  static const TModeBox Boxes[9] = {
      {"endpoint", "端点"},  {"midpoint", "中点"},   {"center", "圆心"},
      {"intersect", "交点"}, {"quadrant", "象限点"}, {"node", "节点"},
      {"perpend", "垂足"},   {"nearest", "最近点"},  {"insertion", "插入点"}};
  auto* ModesLayout = new QGridLayout(gpbOSnapModes);
  for (int I = 0; I < 9; ++I) {
    auto* Picture = new QLabel(gpbOSnapModes);
    Picture->setPixmap(ModePicture(ModeBits[I]));
    auto* Box = new QCheckBox(QString::fromUtf8(Boxes[I].Caption), gpbOSnapModes);
    Box->setObjectName(Boxes[I].Name);
    Box->setProperty("Tag", I);
    FModeBoxes[I] = Box;
    // Five modes per column, each taking two grid columns for picture and box. Mode 7, for
    // example, goes to row 2 with its picture in column 2 and its box in column 3, which leaves
    // column 4 for the two buttons.
    ModesLayout->addWidget(Picture, I % 5, (I / 5) * 2);
    ModesLayout->addWidget(Box, I % 5, (I / 5) * 2 + 1);
  }
  auto* btnSelectAll = new QPushButton(QStringLiteral("全部选择"), gpbOSnapModes);
  btnSelectAll->setObjectName("selectall");
  auto* btnClearAll = new QPushButton(QStringLiteral("全部清除"), gpbOSnapModes);
  btnClearAll->setObjectName("clearall");
  ModesLayout->addWidget(btnSelectAll, 0, 4);
  ModesLayout->addWidget(btnClearAll, 1, 4);
  ModesLayout->setColumnStretch(1, 1);
  ModesLayout->setColumnStretch(3, 1);
  auto* OSnapLayout = new QVBoxLayout(OSnapPage);
  OSnapLayout->addWidget(ckbOSnapOn);
  OSnapLayout->addWidget(gpbOSnapModes);
  OSnapLayout->addStretch(1);
  FPages->addTab(OSnapPage, QStringLiteral("对象捕捉"));

  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(FPages);
  Main->addLayout(Buttons);
  // Ties the dialog to its size hint, so the user cannot resize it.
  Main->setSizeConstraint(QLayout::SetFixedSize);

  // Every control writes into the copy at once.
  connect(ckbSnapOn, &QCheckBox::toggled, this,
          [this] { FlagClick(int32_t(TVxDraftingFlag::SnapOn), ckbSnapOn); });
  connect(ckbGridOn, &QCheckBox::toggled, this,
          [this] { FlagClick(int32_t(TVxDraftingFlag::GridOn), ckbGridOn); });
  connect(ckbPolarOn, &QCheckBox::toggled, this,
          [this] { FlagClick(int32_t(TVxDraftingFlag::PolarOn), ckbPolarOn); });
  connect(ckbOSnapOn, &QCheckBox::toggled, this,
          [this] { FlagClick(int32_t(TVxDraftingFlag::OSnapOn), ckbOSnapOn); });
  // editingFinished comes with Enter or the loss of focus, not with each key, so the "1" on the
  // way to "15" is never taken as a spacing.
  connect(edtSnapX, &QLineEdit::editingFinished, this, [this] { SpaceExit(edtSnapX, true, true); });
  connect(edtSnapY, &QLineEdit::editingFinished, this,
          [this] { SpaceExit(edtSnapY, true, false); });
  connect(edtGridX, &QLineEdit::editingFinished, this,
          [this] { SpaceExit(edtGridX, false, true); });
  connect(edtGridY, &QLineEdit::editingFinished, this,
          [this] { SpaceExit(edtGridY, false, false); });
  connect(edtBaseX, &QLineEdit::editingFinished, this, [this] { BaseExit(edtBaseX, true); });
  connect(edtBaseY, &QLineEdit::editingFinished, this, [this] { BaseExit(edtBaseY, false); });
  connect(edtCountX, &QLineEdit::editingFinished, this, [this] { CountExit(edtCountX, true); });
  connect(edtCountY, &QLineEdit::editingFinished, this, [this] { CountExit(edtCountY, false); });
  // Two signals are needed: activated reports a pick from the list, while typed text is reported
  // by the combo box's inner line edit.
  connect(cbxIncAngle, QOverload<int>::of(&QComboBox::activated), this, [this] { IncAngleExit(); });
  connect(cbxIncAngle->lineEdit(), &QLineEdit::editingFinished, this, [this] { IncAngleExit(); });
  for (QCheckBox* Box : FModeBoxes)
    connect(Box, &QCheckBox::toggled, this, [this, Box] { OSnapModeClick(Box); });
  connect(btnSelectAll, &QPushButton::clicked, this, [this] { SetAllModes(true); });
  connect(btnClearAll, &QPushButton::clicked, this, [this] { SetAllModes(false); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined where TVxDrafting is a complete type, which the unique_ptr needs to delete the copy.
TVxDraftingForm::~TVxDraftingForm() = default;

// Keeps the pointer for OkClick, so the settings object must outlive the dialog's use of it. With
// null the copy stays as constructed, the controls show those values, and OkClick has nothing to
// write to.
void TVxDraftingForm::LoadDrafting(TVxDrafting* Drafting) {
  FDrafting = Drafting;
  if (Drafting) FCopy->Assign(Drafting);
  // Checking a box writes the same value back into the copy.
  ckbSnapOn->setChecked(FCopy->SnapOn());
  ckbGridOn->setChecked(FCopy->GridOn());
  ckbPolarOn->setChecked(FCopy->PolarOn());
  ckbOSnapOn->setChecked(FCopy->OSnapOn());
  ShowSnapGrid();
  {
    const QSignalBlocker Block(cbxIncAngle);
    // Sets the text rather than an index, so an angle outside the list, such as 12.5, can be shown
    // too.
    cbxIncAngle->setEditText(FloatText(FCopy->PolarTracking()->IncAngle()));
  }
  for (int I = 0; I < 9; ++I) FModeBoxes[I]->setChecked(FCopy->ObjectSnap()->GetMode(ModeBits[I]));
}

// Writes the copy's base, spacings and counts into the eight edits, with signals blocked so that
// showing a value is not mistaken for an edit.
void TVxDraftingForm::ShowSnapGrid() {
  const TVxSnapGrid* G = FCopy->SnapGrid();
  const std::pair<QLineEdit*, QString> Texts[] = {
      {edtBaseX, FloatText(G->Base().X)},        {edtBaseY, FloatText(G->Base().Y)},
      {edtSnapX, FloatText(G->SnapSpace().X)},   {edtSnapY, FloatText(G->SnapSpace().Y)},
      {edtGridX, FloatText(G->GridSpace().X)},   {edtGridY, FloatText(G->GridSpace().Y)},
      {edtCountX, QString::number(G->CountX())}, {edtCountY, QString::number(G->CountY())}};
  for (const auto& [Edit, Text] : Texts) {
    const QSignalBlocker Block(Edit);
    Edit->setText(Text);
  }
}

void TVxDraftingForm::FlagClick(int32_t Flag, QCheckBox* Box) {
  FCopy->SetFlag(static_cast<TVxDraftingFlag>(Flag), Box->isChecked());
}

// Takes one axis of the snap or grid spacing. The setters want a whole point, so the current pair
// is read, one coordinate replaced and the pair set: with a snap spacing of 10, 10, typing 5 in
// the X edit sets 5, 10. Text that is not a number, zero and negative values never reach the
// setter.
void TVxDraftingForm::SpaceExit(QLineEdit* Edit, bool Snap, bool X) {
  TVxSnapGrid* G = FCopy->SnapGrid();
  // Reads the copy anew on every call, so it gives the value before or after the setter depending
  // on where it is called.
  auto Axis = [&] {
    const TPoint2D P = Snap ? G->SnapSpace() : G->GridSpace();
    return X ? P.X : P.Y;
  };
  double V = 0;
  bool Taken = false;
  if (TryStrToFloat(ToStd(Edit->text()), V) && V > 0) {
    TPoint2D P = Snap ? G->SnapSpace() : G->GridSpace();
    (X ? P.X : P.Y) = V;
    if (Snap)
      G->SetSnapSpace(P);
    else
      G->SetGridSpace(P);
    // Reading back shows whether the setter kept exactly this number; if it kept another, the edit
    // is rewritten with what the copy really holds.
    Taken = Axis() == V;
  }
  // A refused value shows the current one again.
  if (!Taken) {
    const QSignalBlocker Block(Edit);
    Edit->setText(FloatText(Axis()));
  }
}

// Works like SpaceExit but without the test for a positive number, since a base point may lie at
// zero or at negative coordinates.
void TVxDraftingForm::BaseExit(QLineEdit* Edit, bool X) {
  TVxSnapGrid* G = FCopy->SnapGrid();
  double V = 0;
  bool Taken = false;
  if (TryStrToFloat(ToStd(Edit->text()), V)) {
    TPoint2D P = G->Base();
    (X ? P.X : P.Y) = V;
    G->SetBase(P);
    Taken = (X ? G->Base().X : G->Base().Y) == V;
  }
  if (!Taken) {
    const QSignalBlocker Block(Edit);
    Edit->setText(FloatText(X ? G->Base().X : G->Base().Y));
  }
}

// Takes a whole number above zero as the count of one direction. SetCount wants both counts, so
// the other one is passed back unchanged.
void TVxDraftingForm::CountExit(QLineEdit* Edit, bool X) {
  TVxSnapGrid* G = FCopy->SnapGrid();
  int32_t V = 0;
  if (TryStrToInt(ToStd(Edit->text()), V) && V > 0) {
    if (X)
      G->SetCount(V, G->CountY());
    else
      G->SetCount(G->CountX(), V);
  }
  // Compares the copy's count with the parsed number instead of keeping a flag. With a count of
  // 43, typing 50 gives 50 on both sides and the text stays; typing -3 skips the setter, 43
  // differs from -3, and the edit shows 43 again.
  const int32_t Now = X ? G->CountX() : G->CountY();
  if (Now != V) {
    const QSignalBlocker Block(Edit);
    Edit->setText(QString::number(Now));
  }
}

// Serves both list picks and typed angles, as currentText gives the text of either. A positive
// number goes to the copy and the text stays as typed; otherwise the copy's angle is shown again.
void TVxDraftingForm::IncAngleExit() {
  double V = 0;
  if (TryStrToFloat(ToStd(cbxIncAngle->currentText()), V) && V > 0) {
    FCopy->PolarTracking()->SetIncAngle(V);
    return;
  }
  const QSignalBlocker Block(cbxIncAngle);
  cbxIncAngle->setEditText(FloatText(FCopy->PolarTracking()->IncAngle()));
}

// Turns the box's Tag into its mode bit; the range test keeps the index within the nine entries of
// ModeBits.
void TVxDraftingForm::OSnapModeClick(QCheckBox* Box) {
  const int Tag = Box->property("Tag").toInt();
  if (Tag < 0 || Tag > 8) return;
  FCopy->ObjectSnap()->SetMode(ModeBits[Tag], Box->isChecked());
}

// Writes nothing itself: each box that changes emits toggled, and OSnapModeClick stores its bit.
// Boxes already in the wanted state emit nothing, and need not, as the copy agrees with them once
// LoadDrafting has run.
void TVxDraftingForm::SetAllModes(bool On) {
  for (QCheckBox* Box : FModeBoxes) Box->setChecked(On);
}

// A refused field does not keep the dialog open: it falls back to the copy's value, and that value
// is what gets assigned.
void TVxDraftingForm::OkClick() {
  // As the focus leaving a field would: each edit's text is taken or shown
  // again.
  SpaceExit(edtSnapX, true, true);
  SpaceExit(edtSnapY, true, false);
  SpaceExit(edtGridX, false, true);
  SpaceExit(edtGridY, false, false);
  BaseExit(edtBaseX, true);
  BaseExit(edtBaseY, false);
  CountExit(edtCountX, true);
  CountExit(edtCountY, false);
  IncAngleExit();
  if (FDrafting) {
    TVxDocument* Doc = FDrafting->GetDocument();
    // The change is announced for the owner of the settings, or for the settings object itself
    // when it has no owner.
    TVxObject* Owner = FDrafting->Owner() ? FDrafting->Owner() : FDrafting;
    if (Doc) Doc->BeginUndoGroup(std::string());
    // The destructor closes the undo group on every way out of this block, also when the
    // modification is refused or Assign throws, so the document is not left with an open group. It
    // runs before accept is called.
    struct TGroup {
      TVxDocument* Doc;
      ~TGroup() {
        if (Doc) Doc->EndUndoGroup();
      }
    } Group{Doc};
    // Without a document the copy is assigned directly. With one, BeforeObjectModify must agree
    // first, and AfterObjectModify follows only a change that was made; a refusal leaves the
    // settings as they were, and the dialog still closes.
    if (!Doc || Doc->BeforeObjectModify(Owner, "Drafting", true)) {
      FDrafting->Assign(FCopy.get());
      if (Doc) Doc->AfterObjectModify(Owner, "Drafting", true);
    }
  }
  accept();
}

// Gives true when the dialog was accepted and false when it was cancelled. The form is a local, so
// its copy of the settings is gone on return, and only what OkClick assigned remains.
bool ShowDraftingSettingsDialog(TVxDrafting* Drafting) {
  TVxDraftingForm Form;
  Form.LoadDrafting(Drafting);
  return VxExecDialog(Form) == QDialog::Accepted;
}
