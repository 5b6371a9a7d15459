/*
 * Lets the user set up a plot and holds the choices in FConfig, while the paper and its size are
 * kept by the current printer of GetPrinters(). A handler that changes printer, paper or
 * orientation writes FConfig, calls SyncPrinter to push the choice to the printer, then
 * UpdateControls to show the result; the order matters because UpdateControls reads the paper back
 * from the printer. The simple switches write FConfig alone. Preview, apply and pick go out
 * through callbacks, which may be unset, and OK closes the dialog once the copy count and the
 * output are usable.
 */
#include "VxPlotDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

#include "VxDialogExec.h"
#include "VxLayout.h"
#include "VxNumbers.h"
#include "VxPrinters.h"

namespace {

QString ToQ(const std::string& S) { return QString::fromStdString(S); }
// Takes the UTF-8 literals of the captions directly, without a detour over std::string.
QString ToQ(const char* S) { return QString::fromUtf8(S); }

// A sheet of paper with a large "A" on it, upright or lying.
QPixmap OrientationPicture(bool Landscape) {
  // Both pictures use the same 56 pixel square: the sheet is 48 by 34 lying and 34 by 48 upright,
  // and the letter stays upright in either.
  constexpr int Size = 56;
  QPixmap P(Size, Size);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing, true);
  const QRect Sheet = Landscape ? QRect(4, 12, 48, 34) : QRect(11, 3, 34, 48);
  G.setPen(QPen(QColor(64, 64, 64), 1));
  G.setBrush(Qt::white);
  G.drawRect(Sheet);
  QFont F = G.font();
  F.setPixelSize(26);
  F.setBold(true);
  G.setFont(F);
  G.setPen(QColor(0, 0, 128));
  G.drawText(Sheet, Qt::AlignCenter, QStringLiteral("A"));
  return P;
}

}  // namespace

TVxPlotForm::TVxPlotForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("plot"));
  setWindowTitle(ToQ(VxPlotFormCaption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint);
  // The controls are placed by fixed coordinates and not by layouts, so the window size is fixed
  // too, and a new control needs its place worked out by hand.
  setFixedSize(496, 349);

  // Printer
  gpbPrinterPlotter = new QGroupBox(ToQ("打印机"), this);
  gpbPrinterPlotter->setGeometry(8, 6, 480, 118);
  Label2 = new QLabel(ToQ("名称:"), gpbPrinterPlotter);
  Label2->setGeometry(14, 26, 70, 22);
  cbxPrinter = new QComboBox(gpbPrinterPlotter);
  cbxPrinter->setObjectName(QStringLiteral("printer"));
  cbxPrinter->setGeometry(88, 24, 280, 26);
  btnPrinterProperties = new QPushButton(ToQ("属性..."), gpbPrinterPlotter);
  btnPrinterProperties->setObjectName(QStringLiteral("properties"));
  btnPrinterProperties->setGeometry(378, 23, 90, 28);
  Label3 = new QLabel(ToQ("纸张尺寸:"), gpbPrinterPlotter);
  Label3->setGeometry(14, 56, 72, 22);
  lblPaperSize = new QLabel(ToQ("210mm X 297mm"), gpbPrinterPlotter);
  lblPaperSize->setObjectName(QStringLiteral("papersize"));
  lblPaperSize->setGeometry(88, 56, 280, 22);
  ckbPlotFile = new QCheckBox(ToQ("输出到文件"), gpbPrinterPlotter);
  ckbPlotFile->setObjectName(QStringLiteral("plotfile"));
  ckbPlotFile->setGeometry(14, 84, 150, 24);
  Label4 = new QLabel(ToQ("文件格式:"), gpbPrinterPlotter);
  Label4->setGeometry(200, 85, 72, 22);
  cbxFileFormat = new QComboBox(gpbPrinterPlotter);
  cbxFileFormat->setObjectName(QStringLiteral("fileformat"));
  cbxFileFormat->setGeometry(278, 82, 90, 26);
  // The row number is what FConfig.FileFormat stores, BMP 0 and JPG 1, so the order of the entries
  // must stay.
  cbxFileFormat->addItems({QStringLiteral("BMP"), QStringLiteral("JPG")});
  cbxFileFormat->setCurrentIndex(0);
  // Usable only while output to a file is on; ckbPlotFileClick and UpdateControls switch it.
  cbxFileFormat->setEnabled(false);

  // Paper
  gpbPageSize = new QGroupBox(ToQ("纸张大小"), this);
  gpbPageSize->setGeometry(8, 130, 300, 62);
  cbxPaperName = new QComboBox(gpbPageSize);
  cbxPaperName->setObjectName(QStringLiteral("paper"));
  cbxPaperName->setGeometry(14, 24, 272, 26);
  cbxPaperName->setMaxVisibleItems(12);

  // Copies
  GroupBox1 = new QGroupBox(ToQ("份数"), this);
  GroupBox1->setGeometry(316, 130, 172, 62);
  edtCopyCount = new QLineEdit(QStringLiteral("1"), GroupBox1);
  edtCopyCount->setObjectName(QStringLiteral("copies"));
  edtCopyCount->setGeometry(14, 24, 110, 26);
  // Lets eventFilter see the keys before the box does.
  edtCopyCount->installEventFilter(this);
  udCopyCountUp = new QToolButton(GroupBox1);
  udCopyCountUp->setObjectName(QStringLiteral("copiesup"));
  udCopyCountUp->setArrowType(Qt::UpArrow);
  udCopyCountUp->setGeometry(124, 24, 18, 13);
  udCopyCountDown = new QToolButton(GroupBox1);
  udCopyCountDown->setObjectName(QStringLiteral("copiesdown"));
  udCopyCountDown->setArrowType(Qt::DownArrow);
  udCopyCountDown->setGeometry(124, 37, 18, 13);

  // Orientation
  gpbOrientation = new QGroupBox(ToQ("纸张方向"), this);
  gpbOrientation->setGeometry(8, 198, 300, 100);
  rdbPortrait = new QRadioButton(ToQ("纵向"), gpbOrientation);
  rdbPortrait->setObjectName(QStringLiteral("portrait"));
  rdbPortrait->setGeometry(18, 28, 120, 24);
  rdbLandscape = new QRadioButton(ToQ("横向"), gpbOrientation);
  rdbLandscape->setObjectName(QStringLiteral("landscape"));
  rdbLandscape->setGeometry(18, 60, 120, 24);
  rdbLandscape->setChecked(true);
  Image1 = new QLabel(gpbOrientation);
  Image1->setGeometry(200, 26, 60, 60);
  Image1->setPixmap(OrientationPicture(false));
  // Both pictures lie in the same place, and UpdateControls shows the one for the orientation.
  Image1->setVisible(false);
  Image2 = new QLabel(gpbOrientation);
  Image2->setGeometry(200, 26, 60, 60);
  Image2->setPixmap(OrientationPicture(true));

  // Switches
  ckbScaleLineweights = new QCheckBox(ToQ("线宽比例"), this);
  ckbScaleLineweights->setObjectName(QStringLiteral("scalelineweights"));
  ckbScaleLineweights->setGeometry(330, 214, 150, 24);
  ckbForceColorBlack = new QCheckBox(ToQ("强制黑白色"), this);
  ckbForceColorBlack->setObjectName(QStringLiteral("forceblack"));
  ckbForceColorBlack->setGeometry(330, 246, 150, 24);

  // Buttons
  btnPreview = new QPushButton(ToQ("预览..."), this);
  btnPreview->setObjectName(QStringLiteral("preview"));
  btnPreview->setGeometry(8, 310, 92, 30);
  btnApplyToLayout = new QPushButton(ToQ(VxApplyToLayoutCaption), this);
  btnApplyToLayout->setObjectName(QStringLiteral("apply"));
  btnApplyToLayout->setGeometry(106, 310, 110, 30);
  btnOK = new QPushButton(ToQ("确定"), this);
  btnOK->setObjectName(QStringLiteral("ok"));
  btnOK->setGeometry(302, 310, 90, 30);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(ToQ("取消"), this);
  btnCancel->setObjectName(QStringLiteral("cancel"));
  btnCancel->setGeometry(398, 310, 90, 30);

  // What the user does; changes made by the program do not come here.
  connect(cbxPrinter, &QComboBox::activated, this, &TVxPlotForm::cbxPrinterChange);
  connect(btnPrinterProperties, &QPushButton::clicked, this,
          &TVxPlotForm::btnPrinterPropertiesClick);
  connect(ckbPlotFile, &QCheckBox::clicked, this, &TVxPlotForm::ckbPlotFileClick);
  connect(cbxFileFormat, &QComboBox::activated, this, &TVxPlotForm::cbxFileFormatClick);
  connect(cbxPaperName, &QComboBox::activated, this, &TVxPlotForm::cbxPaperNameChange);
  // The argument becomes FConfig.Orientation: 0 for upright, 1 for lying.
  connect(rdbPortrait, &QRadioButton::clicked, this, [this] { rdbPortraitClick(0); });
  connect(rdbLandscape, &QRadioButton::clicked, this, [this] { rdbPortraitClick(1); });
  connect(ckbScaleLineweights, &QCheckBox::clicked, this, &TVxPlotForm::ckbScaleLineweightsClick);
  connect(ckbForceColorBlack, &QCheckBox::clicked, this, &TVxPlotForm::ckbForceColorBlackClick);
  // Unlike activated and the check boxes' clicked, textChanged also fires when code sets the text.
  // UpdateControls therefore blocks it, while StepCopyCount relies on it.
  connect(edtCopyCount, &QLineEdit::textChanged, this, &TVxPlotForm::edtCopyCountChange);
  connect(udCopyCountUp, &QToolButton::clicked, this, [this] { StepCopyCount(1); });
  connect(udCopyCountDown, &QToolButton::clicked, this, [this] { StepCopyCount(-1); });
  connect(btnPreview, &QPushButton::clicked, this, &TVxPlotForm::btnPreviewClick);
  connect(btnApplyToLayout, &QPushButton::clicked, this, &TVxPlotForm::btnApplyToLayoutClick);
  connect(btnOK, &QPushButton::clicked, this, &TVxPlotForm::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TVxPlotForm::btnCancelClick);

  // FormCreate: the defaults on the current printer.
  InitPlotConfig(FConfig);
  if (TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter()) FConfig.PrinterName = P->Name();
  FPickMode = 0;
  SyncPrinter();
  UpdateControls();
}

TVxPlotForm::~TVxPlotForm() = default;

void TVxPlotForm::SetConfig(const TVxPlotConfig& Config) {
  // The form works on its own copy. SyncPrinter may replace the printer name in it when that
  // printer is not in the list.
  FConfig = Config;
  SyncPrinter();
  UpdateControls();
}

void TVxPlotForm::SetCustomPaperSize(double Width, double Height) {
  // The negated comparisons refuse a NaN as well as zero and negative sizes.
  if (!(Width > 0) || !(Height > 0)) return;
  FCustomWidth = Width;
  FCustomHeight = Height;
  // The size is remembered in any case but reaches the printer only while FConfig asks for custom
  // paper.
  SyncPrinter();
  UpdateControls();
}

void TVxPlotForm::SetPickMode(int32_t Mode) {
  FPickMode = Mode;
  btnApplyToLayout->setText(ToQ(Mode == 0 ? VxApplyToLayoutCaption : VxPickWindowCaption));
  // btnApplyToLayoutClick reads this property to decide what the button does. Before the first
  // call it is unset and reads as 0, which means apply.
  btnApplyToLayout->setProperty("Tag", Mode);
}

void TVxPlotForm::SyncPrinter() {
  TVxPrinters* Printers = GetPrinters();
  if (!FConfig.PrinterName.empty()) {
    // A name that is not found leaves the current printer as it is, and FConfig then takes over
    // that printer's name below.
    const int32_t I = Printers->IndexOfPrinter(FConfig.PrinterName);
    if (I >= 0) Printers->SetPrinterIndex(I);
  }
  TVxCustomPrinter* P = Printers->GetCurrentPrinter();
  // With no printer at all FConfig stays as it is, the name included.
  if (!P) return;
  // From here on the name equals the current printer's exactly, which UpdateControls needs to find
  // its row.
  if (FConfig.PrinterName != P->Name()) FConfig.PrinterName = P->Name();
  const bool Landscape = FConfig.Orientation != 0;
  if (IsCustomPlotPaper(FConfig)) {
    // The sheet, turned to the orientation (landscape wider than high).
    const double Long = std::max(FCustomWidth, FCustomHeight);
    // A sheet given as 300 by 500 or 500 by 300 goes out 500 wide and 300 high in landscape, and
    // 300 wide and 500 high in portrait.
    const double Short = std::min(FCustomWidth, FCustomHeight);
    P->SetPaper(VxPaperCustom, Landscape, Landscape ? Long : Short, Landscape ? Short : Long);
  } else {
    // For a listed paper the code alone says the size; width and height are passed as 0.
    P->SetPaper(FConfig.PaperSize, Landscape, 0, 0);
  }
}

void TVxPlotForm::UpdateControls() {
  // Setting the controls must not run handlers that write FConfig while it is being shown; setText
  // on the copy box would reach edtCopyCountChange. The blockers last until the method ends.
  const QSignalBlocker B1(cbxPrinter), B2(cbxPaperName), B3(edtCopyCount), B4(rdbPortrait),
      B5(rdbLandscape), B6(ckbScaleLineweights), B7(ckbForceColorBlack), B8(ckbPlotFile),
      B9(cbxFileFormat);
  TVxPrinters* Printers = GetPrinters();

  cbxPrinter->clear();
  int Selected = -1;
  // Every printer the list holds, in its order (the box's index is the
  // list's): the system's printers, or the "Virtual Printer" without one.
  for (int32_t I = 0; I < Printers->PrinterCount(); ++I) {
    const std::string& Name = Printers->GetPrinter(I)->Name();
    // If a name occurs twice, the first row is chosen; with no match the box shows no choice.
    if (Selected < 0 && Name == FConfig.PrinterName) Selected = cbxPrinter->count();
    cbxPrinter->addItem(ToQ(Name));
  }
  cbxPrinter->setCurrentIndex(Selected);

  // Paper and size are shown as the printer holds them, not as FConfig asks for them. Without a
  // current printer the paper list and the label keep their old content.
  if (TVxCustomPrinter* P = Printers->GetCurrentPrinter()) {
    cbxPaperName->clear();
    // Each row carries the paper code as its data, which cbxPaperNameChange reads back, so the row
    // number itself has no meaning.
    for (const TVxCodeName& Paper : P->Papers()) cbxPaperName->addItem(ToQ(Paper.Name), Paper.Code);
    cbxPaperName->setCurrentIndex(P->IndexOfPaper(P->PaperSize()));
    lblPaperSize->setText(
        ToQ(FloatToStrG(P->PaperWidth()) + " x " + FloatToStrG(P->PaperHeight()) + " mm"));
  }

  edtCopyCount->setText(QString::number(FConfig.CopiesNumber));
  rdbPortrait->setChecked(FConfig.Orientation == 0);
  rdbLandscape->setChecked(FConfig.Orientation != 0);
  Image1->setVisible(FConfig.Orientation == 0);
  Image2->setVisible(FConfig.Orientation == 1);
  ckbScaleLineweights->setChecked(FConfig.ScaleLineweights);
  ckbForceColorBlack->setChecked(FConfig.ForceColorBlock);

  ckbPlotFile->setChecked(FConfig.PlotToFile);
  // A format number beyond the rows shows as no choice and stays unchanged in FConfig.
  cbxFileFormat->setCurrentIndex(FConfig.FileFormat < cbxFileFormat->count() ? FConfig.FileFormat
                                                                             : -1);
  cbxFileFormat->setEnabled(FConfig.PlotToFile);
}

// ---------------------------------------------------------------------------
// Handlers

void TVxPlotForm::cbxPrinterChange(int Index) {
  TVxPrinters* Printers = GetPrinters();
  // The box's row is the printer's number in the list. The name must be taken over before
  // SyncPrinter, which would otherwise look up the old name and switch back.
  Printers->SetPrinterIndex(Index);
  TVxCustomPrinter* P = Printers->GetCurrentPrinter();
  FConfig.PrinterName = P ? P->Name() : std::string();
  SyncPrinter();
  UpdateControls();
}

void TVxPlotForm::btnPrinterPropertiesClick() {
  // Without a current printer the button does nothing.
  if (TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter()) P->ShowProperties();
}

void TVxPlotForm::ckbPlotFileClick() {
  FConfig.PlotToFile = ckbPlotFile->isChecked();
  cbxFileFormat->setEnabled(FConfig.PlotToFile);
}

void TVxPlotForm::cbxFileFormatClick(int Index) {
  if (Index >= 0) FConfig.FileFormat = static_cast<TVxPlotFileFormat>(Index);
}

void TVxPlotForm::cbxPaperNameChange(int Index) {
  if (Index < 0) return;
  FConfig.PaperSize = cbxPaperName->itemData(Index).toInt();
  SyncPrinter();
  UpdateControls();
}

void TVxPlotForm::rdbPortraitClick(int32_t Tag) {
  FConfig.Orientation = Tag;
  // The orientation also decides which side of a custom sheet is the width, so the printer is set
  // again before the size label is refreshed.
  SyncPrinter();
  UpdateControls();
}

void TVxPlotForm::ckbScaleLineweightsClick() {
  FConfig.ScaleLineweights = ckbScaleLineweights->isChecked();
}

void TVxPlotForm::ckbForceColorBlackClick() {
  FConfig.ForceColorBlock = ckbForceColorBlack->isChecked();
}

// True swallows the key, False hands it on to the box. Text can still arrive without key presses,
// for example pasted from the context menu, so edtCopyCountChange and btnOKClick check the number
// themselves.
bool TVxPlotForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == edtCopyCount && Event->type() == QEvent::KeyPress) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    // Backspace never empties the box.
    if (Key->key() == Qt::Key_Backspace) return edtCopyCount->text().size() == 1;
    // Of the keys that type a character, the digits alone get through.
    const QString Text = Key->text();
    // Keys without text, such as the arrows, go on to the base class.
    if (!Text.isEmpty()) {
      for (const QChar C : Text)
        if (C < QLatin1Char('0') || C > QLatin1Char('9')) return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TVxPlotForm::edtCopyCountChange() {
  bool Ok = false;
  int Value = edtCopyCount->text().toInt(&Ok);
  // Empty text or a number too large for an int does not convert; the last good count stays in
  // FConfig while the user goes on typing.
  if (!Ok) return;
  if (Value < 1) {
    Value = 1;
    // Blocked so that the correction does not call this method again.
    const QSignalBlocker B(edtCopyCount);
    edtCopyCount->setText(QStringLiteral("1"));
  }
  FConfig.CopiesNumber = Value;
}

void TVxPlotForm::StepCopyCount(int32_t Delta) {
  bool Ok = false;
  int Value = edtCopyCount->text().toInt(&Ok);
  // With an unreadable box the step starts from the last good count: an empty box with 3 stored
  // goes up to 4.
  if (!Ok) Value = FConfig.CopiesNumber;
  // At 1 the down button gives 0, which is raised to 1 again; upwards VxMaxCopyCount is the limit.
  Value = std::clamp(Value + Delta, 1, VxMaxCopyCount);
  // FConfig is not written here: the changed text calls edtCopyCountChange, which stores the
  // number.
  edtCopyCount->setText(QString::number(Value));
}

void TVxPlotForm::btnPreviewClick() {
  // FTag becomes 1 only on the pick path of btnApplyToLayoutClick; preview, apply, OK and Cancel
  // set it to 0 before they act.
  FTag = 0;
  if (PreviewCallback) PreviewCallback(this, FConfig);
}

void TVxPlotForm::btnApplyToLayoutClick() {
  // A nonzero tag, set by SetPickMode, turns the button from applying the configuration into
  // picking. The pick callback gets the form alone, the apply callback the configuration too.
  if (btnApplyToLayout->property("Tag").toInt() != 0) {
    FTag = 1;
    if (PickCallback) PickCallback(this);
  } else {
    FTag = 0;
    if (ApplyCallback) ApplyCallback(this, FConfig);
  }
}

void TVxPlotForm::btnCancelClick() {
  FTag = 0;
  reject();
}

void TVxPlotForm::btnOKClick() {
  bool Ok = false;
  // The box is read again because FConfig keeps an older count while the text is unreadable. An
  // empty box thus brings the warning, and the dialog stays open with the focus in the box.
  int Value = edtCopyCount->text().toInt(&Ok);
  if (!Ok) {
    VxMessageBox(this, QMessageBox::Warning, QString(), ToQ("\"份数\" 必须是正整数"));
    edtCopyCount->setFocus();
    return;
  }
  if (Value < 1) Value = 1;
  FConfig.CopiesNumber = Value;
  // Output to a file needs no printer, so a missing one stops OK only when plotting to paper. The
  // dialog then stays open after the message.
  if (FConfig.PlotToFile || GetPrinters()->GetCurrentPrinter()) {
    FTag = 0;
    accept();
    return;
  }
  VxMessageBox(this, QMessageBox::Warning, QString(), ToQ("没有选中打印机"));
}
