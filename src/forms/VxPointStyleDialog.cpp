/*
 * Draws the point modes as twenty clickable pictures and lets the user choose one together with a
 * size and its unit. The form keeps the chosen mode in FPointMode, and each picture box compares
 * its own tag with it when painted; the size and the unit are read from their controls. OK checks
 * the size before it accepts, and ShowPointStyleDialog loads the caller's values, runs the form
 * and copies the results back after an accepted close.
 */
#include "VxPointStyleDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxDrawUtil.h"
#include "VxNumbers.h"
#include "VxValueRange.h"

namespace {

constexpr int BoxWidth = 40;
constexpr int BoxHeight = 30;
// The boxes start 47 pixels apart, which leaves 7 between them; the last step is 48.
constexpr int BoxLefts[5] = {8, 55, 102, 149, 197};
constexpr int BoxTops[4] = {8, 44, 80, 116};

}  // namespace

// Five shapes in four rows: plain, with 32 added for a circle, 64 for a square and 96 for both.
// The index sets the place on the form: entry 12 (mode 66) lies in row 12 / 5 = 2 and column 12 %
// 5 = 2, counted from 0.
const int32_t TVxPointStyleForm::Modes[20] = {0,  1,  2,  3,  4,  32, 33, 34, 35, 36,
                                              64, 65, 66, 67, 68, 96, 97, 98, 99, 100};

// The low five bits choose the shape and two flags add the surround: 99 % 32 is 3, a cross, and
// since 99 holds both 32 and 64, a circle and a square are drawn as well.
void DrawPointModePicture(QPainter& Painter, int32_t Mode, bool Selected) {
  TVxCanvas Canvas;
  Canvas.SetPainter(&Painter);
  TVxPen& Pen = Canvas.Pen();
  Pen = TVxPen{};
  Pen.Color = Selected ? clWhite : clBlack;
  Canvas.Brush() = TVxBrush{Selected ? clBlack : clWhite, bsSolid};
  const TRect Client{0, 0, BoxWidth, BoxHeight};
  Canvas.FillRect(Client);
  if (!Selected) Canvas.Rectangle(Client);
  const int32_t X = 20;
  const int32_t Y = 15;
  switch (Mode % 32) {
    case 0: Canvas.SetPixel(X, Y, Pen.Color); break;
    case 2: DrawPlusMark(&Canvas, X, Y, 12); break;
    case 3: DrawCrossMark(&Canvas, X, Y, 12); break;
    case 4:
      Canvas.MoveTo(X, Y);
      Canvas.LineTo(X, 5);
      break;
    // Mode 1 ends here: it has no shape, so without flags its picture stays empty.
    default: break;
  }
  if (Mode & 32) DrawCircleMark(&Canvas, X, Y, false, 10);
  if (Mode & 64) DrawSquareMark(&Canvas, X, Y, false, 10);
  // The painter belongs to the caller, so the canvas lets go of it before it is destroyed.
  Canvas.SetPainter(nullptr);
}

// Form and Parent differ: the box lies in a container widget, while the mode it reads and sets
// belongs to the form.
TVxPointModeBox::TVxPointModeBox(TVxPointStyleForm* Form, int32_t Tag, QWidget* Parent)
    : QAbstractButton(Parent), FForm(Form), FTag(Tag) {
  setObjectName(QStringLiteral("mode%1").arg(Tag));
  setFixedSize(BoxWidth, BoxHeight);
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QAbstractButton::clicked, this, [this] { FForm->SetPointMode(FTag); });
}

// The box does not store whether it is selected; a mode outside the table therefore leaves every
// picture uninverted.
void TVxPointModeBox::paintEvent(QPaintEvent*) {
  QPainter P(this);
  DrawPointModePicture(P, FTag, FTag == FForm->PointMode());
}

TVxPointStyleForm::TVxPointStyleForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("pointstyle");
  setWindowTitle(QStringLiteral("点样式"));
  auto* Pictures = new QWidget(this);
  // The boxes are placed by hand, without a layout, so the container needs its size set: 197 + 40
  // + 8 = 245 by 116 + 30 + 8 = 154 pixels.
  Pictures->setFixedSize(BoxLefts[4] + BoxWidth + 8, BoxTops[3] + BoxHeight + 8);
  for (int I = 0; I < 20; ++I) {
    auto* Box = new TVxPointModeBox(this, Modes[I], Pictures);
    Box->move(BoxLefts[I % 5], BoxTops[I / 5]);
  }
  edtSize = new QLineEdit(QStringLiteral("16.000"), this);
  edtSize->setObjectName("size");
  edtSize->setFixedWidth(100);
  rdbWindowsPixels = new QRadioButton(QStringLiteral("相对于屏幕设置大小"), this);
  rdbWindowsPixels->setObjectName("relative");
  rdbWindowsPixels->setChecked(true);
  rdbDrawingUnits = new QRadioButton(QStringLiteral("按绝对单位设置大小"), this);
  rdbDrawingUnits->setObjectName("absolute");
  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");

  auto* SizeRow = new QHBoxLayout;
  SizeRow->addWidget(new QLabel(QStringLiteral("点大小:"), this));
  SizeRow->addWidget(edtSize);
  SizeRow->addStretch(1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(Pictures, 0, Qt::AlignHCenter);
  Main->addLayout(SizeRow);
  Main->addWidget(rdbWindowsPixels);
  Main->addWidget(rdbDrawingUnits);
  Main->addLayout(Buttons);
  Main->setSizeConstraint(QLayout::SetFixedSize);

  // Text that is not a number above 0 is not refused here: GetPointSize then answers with the
  // remembered size, and that is what gets checked.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // A point's bounds reach its size from it on both axes (whether the
    // size is in pixels or in drawing units): a size whose bounds about the
    // origin pass the range of doubles is refused.
    if (!VxCircleFits(TPoint2D{0, 0}, GetPointSize())) {
      edtSize->setFocus();
      VxMessageBox(this, QMessageBox::Warning, windowTitle(), QString::fromUtf8(VxValueOutOfRange));
      return;
    }
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TVxPointStyleForm::SetPointMode(int32_t Mode) {
  FPointMode = Mode;
  update();
  for (auto* Box : findChildren<TVxPointModeBox*>()) Box->update();
}

void TVxPointStyleForm::SetPointSize(double Size) {
  edtSize->setText(QString::fromStdString(FloatToStrF(Size, 4)));
  FPointSize = Size;
}

// Radio buttons with the same parent exclude each other, so checking one clears the other.
// Unchecking the checked one would have no effect, hence the two branches.
void TVxPointStyleForm::SetDrawingUnits(bool Flag) {
  if (Flag)
    rdbDrawingUnits->setChecked(true);
  else
    rdbWindowsPixels->setChecked(true);
}

// Writing the test as !(V > 0) turns away NaN as well as zero and negative numbers. A size of
// 0.00002 shows as zero with four decimals, so the remembered 0.00002 is returned.
double TVxPointStyleForm::GetPointSize() const {
  double V = 0;
  if (!TryStrToFloat(edtSize->text().toStdString(), V) || !(V > 0)) return FPointSize;
  return V;
}

bool TVxPointStyleForm::GetDrawingUnits() const { return rdbDrawingUnits->isChecked(); }

bool ShowPointStyleDialog(int32_t& Mode, double& Size, bool& DrawingUnits) {
  TVxPointStyleForm Form;
  Form.SetPointMode(Mode);
  Form.SetPointSize(Size);
  Form.SetDrawingUnits(DrawingUnits);
  if (VxExecDialog(Form) != QDialog::Accepted) return false;
  Mode = Form.PointMode();
  Size = Form.GetPointSize();
  DrawingUnits = Form.GetDrawingUnits();
  return true;
}
