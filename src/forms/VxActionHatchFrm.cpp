/*
 * Collects the pattern, angle, scale and island style of a hatch and records in FChoice how the
 * user left the dialog. SetDocument loads the pattern list and has to come before SetPatternName,
 * which does nothing without a library. A change of pattern makes UpdatePreview recompute
 * FPreviewSegments, which the nested paint box then draws. OK goes through the checks of OkClicked
 * to LeaveWith, while the two boundary buttons go to LeaveWith at once. The getters read the
 * widgets directly, so they still work after the dialog has closed.
 */
#include "VxActionHatchFrm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxGeo2DBasic.h"
#include "VxHatchLines.h"
#include "VxValueRange.h"
#include "tables/VxHatchPatterns.h"
#include "util/VxNumbers.h"

namespace {

// A scale smaller than this counts as zero. GetScale and OkClicked share the limit, so OK does not
// let through a scale that GetScale would then replace by 1.
constexpr double ZeroEps = 1e-8;
// Preview segments per pattern line: no fewer than this, no more than the
// budget.
constexpr int32_t MinPreviewPerLine = 10;
constexpr int32_t PreviewBudget = 60;
constexpr int32_t IsoPreviewBudget = 80;
// The largest factor UpdatePreview tries in either direction: scales 2 to 10 when too dense, 1/2
// down to 1/10 when too sparse.
constexpr int32_t MaxPreviewScaleStep = 10;

QString Q(const std::string& S) { return QString::fromStdString(S); }

// The three island styles, each a square holding a square holding a
// square, hatched as the style fills them.
QPixmap IslandPicture(TVxHatchStyle Style) {
  constexpr int Size = 56;
  QPixmap Pix(Size, Size);
  // A new QPixmap has undefined pixels until it is filled.
  Pix.fill(Qt::white);
  QPainter P(&Pix);
  const QRectF Rings[] = {QRectF(3, 3, 50, 50), QRectF(13, 13, 30, 30), QRectF(22, 22, 12, 12)};
  QPainterPath Fill;
  // With the odd-even rule each nested square switches the fill: one square fills everything, two
  // leave a hole in the middle, and three fill the innermost square again.
  Fill.setFillRule(Qt::OddEvenFill);
  if (Style == hsIgnore) {
    Fill.addRect(Rings[0]);
  } else if (Style == hsOuter) {
    Fill.addRect(Rings[0]);
    Fill.addRect(Rings[1]);
  } else {
    for (const QRectF& R : Rings) Fill.addRect(R);
  }
  P.setClipPath(Fill);
  P.setPen(QPen(Qt::black, 1));
  // Each line rises at 45 degrees from the bottom edge to the top. Starting at -Size is needed to
  // reach the upper left half; the clip path cuts off whatever the style leaves empty.
  for (int D = -Size; D < Size; D += 5) P.drawLine(D, Size, D + Size, 0);
  // The outlines are drawn without the clip, so that all three squares show in every style, even
  // where nothing is hatched.
  P.setClipping(false);
  P.setPen(QPen(Qt::black, 1));
  P.setBrush(Qt::NoBrush);
  for (const QRectF& R : Rings) P.drawRect(R);
  return Pix;
}

// The glyphs of the two boundary buttons: a cross-hair in a region, and an
// arrow on a selected outline.
QIcon PickPointsGlyph() {
  QPixmap Pix(24, 24);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setPen(QPen(Qt::darkGray, 1));
  P.drawRect(2, 2, 19, 19);
  P.setPen(QPen(Qt::red, 1));
  P.drawLine(12, 6, 12, 18);
  P.drawLine(6, 12, 18, 12);
  return QIcon(Pix);
}

QIcon SelectObjectsGlyph() {
  QPixmap Pix(24, 24);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
  P.drawEllipse(2, 2, 19, 19);
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::black);
  const QPointF Arrow[] = {{11, 9}, {11, 22}, {14, 18}, {17, 23}, {19, 22}, {16, 17}, {21, 17}};
  P.drawPolygon(Arrow, 7);
  return QIcon(Pix);
}

}  // namespace

// The paint box of the preview panel.
class TVxActionHatchForm::TPreviewBox : public QWidget {
 public:
  TPreviewBox(TVxActionHatchForm* Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {
    setObjectName("preview");
  }

 protected:
  // Draws whatever UpdatePreview left in the form and computes no pattern lines itself, so
  // repainting stays cheap.
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    const int W = width();
    const int H = height();
    P.fillRect(0, 0, W, H, Qt::white);
    const TSegment2DArray& Segments = FForm->PreviewSegments();
    // The list is also empty when no pattern is selected or the pattern has no lines, and the same
    // box is drawn then. The two corners are inclusive: at 192 by 90 the box covers x 2 to 187 and
    // y 2 to 85, which leaves a rim of 2 pixels at the left and top and 4 at the right and bottom.
    if (Segments.empty()) {
      // A solid fill: a black box inside a white rim.
      P.fillRect(QRect(QPoint(2, 2), QPoint(W - 5, H - 5)), Qt::black);
      return;
    }
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::NoBrush);
    for (const TSegment2D& S : Segments) {
      // Segments have y upwards and the widget has y downwards, hence the subtraction: in a panel
      // 90 high, y = 30.7 is truncated to 30 and lands on row 60.
      const QPoint A(static_cast<int>(std::trunc(S.P1.X)),
                     H - static_cast<int>(std::trunc(S.P1.Y)));
      const QPoint B(static_cast<int>(std::trunc(S.P2.X)),
                     H - static_cast<int>(std::trunc(S.P2.Y)));
      // Dots and very short dashes can shrink to a single pixel after truncation; they are drawn
      // as points.
      if (A == B)
        P.drawPoint(A);
      else
        P.drawLine(A, B);
    }
  }

 private:
  TVxActionHatchForm* FForm;
};

TVxActionHatchForm::TVxActionHatchForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("hatch");
  setWindowTitle("图案填充编辑");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);

  gbPatternStyle = new QGroupBox("样式", this);
  cbxPattern = new QComboBox(gbPatternStyle);
  cbxPattern->setObjectName("pattern");
  cbxPattern->setMaxVisibleItems(12);
  pnlPreview = new QFrame(gbPatternStyle);
  pnlPreview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlPreview->setLineWidth(1);
  pnlPreview->setAutoFillBackground(true);
  QPalette White = pnlPreview->palette();
  White.setColor(QPalette::Window, Qt::white);
  pnlPreview->setPalette(White);
  // The panel is enlarged by its frame on both sides, so the paint box inside measures exactly
  // PreviewWidth by PreviewHeight, the same rectangle UpdatePreview hatches. A frame width of 1
  // makes the panel 194 by 92.
  const int Frame = pnlPreview->frameWidth();
  pnlPreview->setFixedSize(PreviewWidth + 2 * Frame, PreviewHeight + 2 * Frame);
  pbPattern = new TPreviewBox(this, pnlPreview);
  pbPattern->setGeometry(Frame, Frame, PreviewWidth, PreviewHeight);
  edtAngle = new QLineEdit("0", gbPatternStyle);
  edtAngle->setObjectName("angle");
  edtScale = new QLineEdit("1", gbPatternStyle);
  edtScale->setObjectName("scale");
  auto* PatternGrid = new QGridLayout(gbPatternStyle);
  PatternGrid->addWidget(new QLabel("图案:", gbPatternStyle), 0, 0);
  PatternGrid->addWidget(cbxPattern, 0, 1);
  PatternGrid->addWidget(new QLabel("预览:", gbPatternStyle), 1, 0, Qt::AlignTop);
  PatternGrid->addWidget(pnlPreview, 1, 1);
  PatternGrid->addWidget(new QLabel("角度:", gbPatternStyle), 2, 0);
  PatternGrid->addWidget(edtAngle, 2, 1);
  PatternGrid->addWidget(new QLabel("比例:", gbPatternStyle), 3, 0);
  PatternGrid->addWidget(edtScale, 3, 1);

  gbBoundaries = new QGroupBox("边界线", this);
  btnPickPnts = new QToolButton(gbBoundaries);
  btnPickPnts->setObjectName("pickpoints");
  btnPickPnts->setIcon(PickPointsGlyph());
  btnPickPnts->setIconSize(QSize(24, 24));
  btnPickPnts->setAutoRaise(true);
  Label5 = new QLabel("拾取点", gbBoundaries);
  btnSelObjs = new QToolButton(gbBoundaries);
  btnSelObjs->setObjectName("selectobjects");
  btnSelObjs->setIcon(SelectObjectsGlyph());
  btnSelObjs->setIconSize(QSize(24, 24));
  btnSelObjs->setAutoRaise(true);
  Label6 = new QLabel("拾取对象", gbBoundaries);
  auto* BoundaryGrid = new QGridLayout(gbBoundaries);
  BoundaryGrid->addWidget(btnPickPnts, 0, 0);
  BoundaryGrid->addWidget(Label5, 0, 1);
  BoundaryGrid->addWidget(btnSelObjs, 1, 0);
  BoundaryGrid->addWidget(Label6, 1, 1);
  BoundaryGrid->setColumnStretch(1, 1);

  gbHatchStyle = new QGroupBox("孤岛样式", this);
  RadioButton1 = new QRadioButton("普通", gbHatchStyle);
  RadioButton1->setObjectName("normal");
  // The Tag is the numeric value of the TVxHatchStyle the button stands for. SetStyle and GetStyle
  // convert through it, so the tags must change together with the enumeration.
  RadioButton1->setProperty("Tag", 0);
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("外部", gbHatchStyle);
  RadioButton2->setObjectName("outer");
  RadioButton2->setProperty("Tag", 1);
  RadioButton3 = new QRadioButton("忽略", gbHatchStyle);
  RadioButton3->setObjectName("ignore");
  RadioButton3->setProperty("Tag", 2);
  auto* StyleGrid = new QGridLayout(gbHatchStyle);
  const QRadioButton* Radios[] = {RadioButton1, RadioButton2, RadioButton3};
  // The loop index serves as style, picture number and column at once, so the order of Radios must
  // follow the tags 0, 1, 2.
  for (int I = 0; I < 3; ++I) {
    auto* Image = new QLabel(gbHatchStyle);
    Image->setObjectName(QStringLiteral("Image%1").arg(I + 1));
    Image->setPixmap(IslandPicture(static_cast<TVxHatchStyle>(I)));
    StyleGrid->addWidget(Image, 0, I, Qt::AlignCenter);
    StyleGrid->addWidget(const_cast<QRadioButton*>(Radios[I]), 1, I, Qt::AlignCenter);
  }

  btnOK = new QPushButton("确定", this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("取消", this);
  btnCancel->setObjectName("cancel");
  // Without autoDefault, Cancel does not take over the default role from OK when it gets the
  // focus.
  btnCancel->setAutoDefault(false);

  auto* Right = new QVBoxLayout;
  Right->addWidget(gbBoundaries);
  Right->addStretch(1);
  Right->addWidget(btnOK);
  Right->addWidget(btnCancel);
  auto* Top = new QHBoxLayout;
  Top->addWidget(gbPatternStyle, 1);
  Top->addLayout(Right);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addWidget(gbHatchStyle);
  // The layouts have to be complete before the hint is read. The size is at least 465 by 319 and
  // grows when larger fonts or texts need more room.
  const QSize Hint = sizeHint();
  setFixedSize(std::max(465, Hint.width()), std::max(319, Hint.height()));

  // UpdatePreview only recomputes the segments, so the repaint has to be requested separately.
  connect(cbxPattern, &QComboBox::currentIndexChanged, this, [this] {
    UpdatePreview();
    pbPattern->update();
  });
  connect(btnPickPnts, &QToolButton::clicked, this, [this] { LeaveWith(hcPickPoints); });
  connect(btnSelObjs, &QToolButton::clicked, this, [this] { LeaveWith(hcSelectObjects); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, &TVxActionHatchForm::reject);
}

TVxActionHatchForm::~TVxActionHatchForm() {
  FDocument = nullptr;
  FPreviewSegments.clear();
}

void TVxActionHatchForm::SetDocument(TVxDocument* Document) {
  FDocument = Document;
  if (!Document) return;
  FPatterns = Document->HatchPatterns();
  // Filling the list would otherwise run UpdatePreview while it is half built. As a result the
  // preview is not refreshed here; it follows with the next change of index or an explicit
  // UpdatePreview.
  const QSignalBlocker Block(cbxPattern);
  cbxPattern->clear();
  if (!FPatterns) return;
  for (int32_t I = 0; I < FPatterns->Count(); ++I)
    if (TVxHatchPattern* P = FPatterns->GetItem(I)) cbxPattern->addItem(Q(P->Name()));
  cbxPattern->setCurrentIndex(cbxPattern->count() > 0 ? 0 : -1);
}

// Signals are not blocked here, so a new index refreshes the preview. Choosing the entry that is
// already current emits nothing and leaves the segments as they were.
void TVxActionHatchForm::SetPatternName(const std::string& Name) {
  if (!FPatterns) return;
  cbxPattern->setCurrentIndex(FPatterns->IndexOfName(Name));
}

std::string TVxActionHatchForm::GetPatternName() const {
  return cbxPattern->currentIndex() < 0 ? std::string() : cbxPattern->currentText().toStdString();
}

void TVxActionHatchForm::SetAngle(double Degrees) {
  const QSignalBlocker Block(edtAngle);
  edtAngle->setText(Q(FloatToStrG(Degrees)));
}

// Text that is not a number counts as 0. OkClicked refuses such text, but the other ways out of
// the dialog do not check it.
double TVxActionHatchForm::GetAngle() const {
  double V = 0;
  if (!TryStrToFloat(edtAngle->text().toStdString(), V)) return 0;
  return FixAngle(V);
}

void TVxActionHatchForm::SetScale(double Scale) {
  const QSignalBlocker Block(edtScale);
  edtScale->setText(Q(FloatToStrG(Scale)));
}

// Falls back to 1 for text that is not a number, for negative values and for anything below
// ZeroEps: "-2" and "0" both give 1, while "0.5" stays 0.5.
double TVxActionHatchForm::GetScale() const {
  double V = 0;
  if (!TryStrToFloat(edtScale->text().toStdString(), V) || std::abs(V) < ZeroEps || V < 0)
    return 1.0;
  return V;
}

// The radio buttons share a parent and exclude each other, so checking one clears the others. A
// style without a matching tag leaves the selection alone.
void TVxActionHatchForm::SetStyle(TVxHatchStyle Style) {
  for (QRadioButton* R : {RadioButton1, RadioButton2, RadioButton3})
    if (R->property("Tag").toInt() == static_cast<int>(Style)) R->setChecked(true);
}

TVxHatchStyle TVxActionHatchForm::GetStyle() const {
  for (QRadioButton* R : {RadioButton1, RadioButton2, RadioButton3})
    if (R->isChecked()) return static_cast<TVxHatchStyle>(R->property("Tag").toInt());
  return hsNormal;
}

// Looks for a scale at which the pattern reads well in the small panel. The typed angle and scale
// are not used, so the preview shows the kind of pattern rather than the final hatch.
void TVxActionHatchForm::UpdatePreview() {
  FPreviewSegments.clear();
  const int Index = cbxPattern->currentIndex();
  // The first pattern of the library is the solid fill.
  if (Index <= 0 || !FPatterns) return;
  TVxHatchPattern* Pattern = FPatterns->GetItem(Index);
  const TVxPatternLines* Lines = Pattern ? Pattern->PatternLines() : nullptr;
  if (!Lines || Lines->Count() == 0) return;
  const double W = PreviewWidth;
  const double H = PreviewHeight;
  TSegarc2DArray Boundary;
  // The first corner is repeated at the end to close the outline.
  PointsToSegarcs(TPoint2DArray{{0, 0}, {W, 0}, {W, H}, {0, H}, {0, 0}}, Boundary);
  const int32_t Budget =
      Pattern->Name().find("ACAD_ISO") != std::string::npos ? IsoPreviewBudget : PreviewBudget;
  // Hatches the panel at the given scale and returns the segments per pattern line, rounded down.
  // FPreviewSegments is filled as a side effect, so the last scale tried is the one shown.
  auto PerLine = [&](double Scale) {
    GenerateHatchSegments(*Lines, Boundary, FPreviewSegments, Scale, 0);
    return static_cast<int32_t>(FPreviewSegments.size()) / Lines->Count();
  };
  // For example, 200 segments from 3 lines give 66, over the budget of 60, so scale 2 is tried
  // next; if that gives 40 the search ends. When no factor up to 10 is enough, the result of the
  // last one stays.
  const int32_t N = PerLine(1);
  if (N >= MinPreviewPerLine && N > Budget) {
    // Too dense: coarser until it fits the budget.
    for (int K = 2; K <= MaxPreviewScaleStep; ++K)
      if (PerLine(K) <= Budget) break;
  } else if (N < MinPreviewPerLine) {
    // Too sparse: finer until it shows enough.
    for (int K = 2; K <= MaxPreviewScaleStep; ++K)
      if (PerLine(1.0 / K) >= MinPreviewPerLine) break;
  }
}

void TVxActionHatchForm::SetOkEnabled(bool Enabled) { btnOK->setEnabled(Enabled); }

void TVxActionHatchForm::SetBoundaryEnabled(bool Enabled) {
  for (QWidget* W : {static_cast<QWidget*>(gbBoundaries), static_cast<QWidget*>(btnPickPnts),
                     static_cast<QWidget*>(btnSelObjs), static_cast<QWidget*>(Label5),
                     static_cast<QWidget*>(Label6)})
    W->setEnabled(Enabled);
}

// FChoice is not reset before showing. A dialog closed by its close box on the first showing
// therefore returns hcNone.
uint8_t TVxActionHatchForm::ShowModal() {
  VxExecDialog(*this);
  return FChoice;
}

// The two picking choices also end in accept(), so the dialog's result code cannot tell them from
// OK; only FChoice can.
void TVxActionHatchForm::LeaveWith(uint8_t Choice) {
  FChoice = Choice;
  accept();
}

// Checks the angle, then the scale, then the scale against the pattern. The first failure shows a
// message, puts the focus on the field and leaves the dialog open with FChoice unchanged.
void TVxActionHatchForm::OkClicked() {
  double V = 0;
  if (!TryStrToFloat(edtAngle->text().toStdString(), V)) {
    VxMessageBox(this, QMessageBox::Warning, "Message", "Invalid Angle Input");
    edtAngle->setFocus();
    return;
  }
  if (!TryStrToFloat(edtScale->text().toStdString(), V) || std::abs(V) < ZeroEps || V <= 0) {
    VxMessageBox(this, QMessageBox::Warning, "Message", "Invalid Scale Input");
    edtScale->setFocus();
    return;
  }
  // A scale that takes the pattern's lengths past the range of doubles.
  const TVxHatchPattern* Pattern =
      FPatterns ? FPatterns->GetPatternByName(GetPatternName()) : nullptr;
  // V holds the scale here, since the second parse overwrote the angle.
  if (Pattern && !VxPatternScaleFits(Pattern->PatternLines(), V)) {
    VxMessageBox(this, QMessageBox::Warning, "Message", VxValueOutOfRange);
    edtScale->setFocus();
    return;
  }
  LeaveWith(hcOk);
}

// QDialog::closeEvent also ends up here, and the flag tells that path from the button and Esc.
void TVxActionHatchForm::reject() {
  if (!FClosingByBox) FChoice = hcCancel;
  QDialog::reject();
}

// The flag is set only while the base class handles the event, so a later Esc is again taken as
// Cancel.
void TVxActionHatchForm::closeEvent(QCloseEvent* Event) {
  FClosingByBox = true;
  QDialog::closeEvent(Event);
  FClosingByBox = false;
}

// Each call of the factory makes a new dialog without a parent, which the caller owns through the
// unique_ptr.
void VxInstallHatchDialog() {
  VxHatchDialogFactory() = [] { return std::make_unique<TVxActionHatchForm>(); };
}
