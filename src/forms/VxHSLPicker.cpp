/*
 * Holds the colour in two scales, conversion steps (FH, FS, FL) and degrees or percent (FHue,
 * FSat, FLum), and derives the RGB value from the steps. The setters, the track bar and a click on
 * the picture change the steps and then pass through ColorChanged, which moves the marker and
 * fires OnColorChange. SetPickedColor runs the other way, from RGB to both scales. The two image
 * boxes paint member images by pointer, so a redrawn image needs only an update of its box.
 */
#include "VxHSLPicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include "VxDrawUtil.h"

namespace {

// TColor has red in its lowest byte and QRgb has blue there, so the channels are moved one by one.
QRgb DIBPixel(TColor C) { return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)); }

TColor FromPixel(QRgb P) { return RGB(qRed(P), qGreen(P), qBlue(P)); }

// The integer part of Steps x Scale / Range (exact for whole numbers).
int32_t Scaled(int32_t Value, int32_t Scale, int32_t Range) {
  // The cast cuts the fraction: 7 x 100 / 240 is 2.9 and gives 2. Converting there and back can
  // therefore lose a unit, which is why the setters store the given value beside the steps.
  return static_cast<int32_t>(static_cast<double>(Value) * Scale / Range);
}

// Shows an image and reports the mouse to the picker.
class TImageBox : public QWidget {
 public:
  TImageBox(QWidget* Parent, const QImage* Image) : QWidget(Parent), FImage(Image) {}
  std::function<void(int X, int Y)> OnMove;
  std::function<void()> OnClick;
  std::function<void()> OnLeave;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    if (FImage && !FImage->isNull()) P.drawImage(0, 0, *FImage);
  }
  void mouseMoveEvent(QMouseEvent* E) override {
    if (OnMove) OnMove(E->position().toPoint().x(), E->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* E) override {
    // Releasing outside the box cancels the click.
    if (E->button() != Qt::LeftButton || !rect().contains(E->position().toPoint())) return;
    // OnClick carries no position, so the point is reported first and the click then uses the
    // colour found there.
    if (OnMove) OnMove(E->position().toPoint().x(), E->position().toPoint().y());
    if (OnClick) OnClick();
  }
  void leaveEvent(QEvent*) override {
    if (OnLeave) OnLeave();
  }

 private:
  const QImage* FImage;
};

}  // namespace

TVxHSLForm::TVxHSLForm(QWidget* Parent) : QWidget(Parent) {
  setObjectName("hsl");
  resize(242, 234);
  auto* Pic = new TImageBox(this, &FMarked);
  Pic->setObjectName("imgHSL");
  Pic->setGeometry(0, 0, HueMax + 1, SatMax + 1);
  Pic->setCursor(Qt::CrossCursor);
  // Without tracking, moves would arrive only while a button is held.
  Pic->setMouseTracking(true);
  Pic->OnMove = [this](int X, int Y) { PictureMouseMove(X, Y); };
  Pic->OnClick = [this] { PictureClick(); };
  Pic->OnLeave = [this] { PictureLeave(); };
  imgHSL = Pic;
  auto* Bar = new TImageBox(this, &FLumBar);
  Bar->setObjectName("imgLum");
  Bar->setGeometry(185, 0, 13, 180);
  Bar->setCursor(Qt::SplitVCursor);
  imgLum = Bar;
  tcbLum = new QSlider(Qt::Vertical, this);
  tcbLum->setObjectName("lumtrack");
  tcbLum->setGeometry(200, 0, 20, 188);
  tcbLum->setTickPosition(QSlider::NoTicks);
  // Position 0 at the top, as the luminance bar is lightest at the top.
  tcbLum->setInvertedAppearance(true);
  tcbLum->setInvertedControls(true);
  tcbLum->setRange(0, LumMax);
  tcbLum->setValue(0);
  FL = LumMax;
  // Connected after the first setValue, so setting up the slider does not count as a choice of
  // luminance.
  connect(tcbLum, &QSlider::valueChanged, this, [this](int V) { LumTrackChange(V); });
  ColorChanged();
  BuildPicture();
  DrawMarker();
  DrawLumBar();
}

TVxHSLForm::~TVxHSLForm() {
  // The slider is a child and is destroyed after this class's members, so its signal must no
  // longer reach the form.
  if (tcbLum) tcbLum->disconnect(this);
}

void TVxHSLForm::FireColorChange() {
  if (OnColorChange) OnColorChange(this);
}

void TVxHSLForm::SetHue(int32_t Value) {
  if (Value < 0 || Value > 360 || Value == FHue) return;
  FHue = Value;
  FH = Scaled(Value, HueMax, 360);
  ColorChanged();
}

void TVxHSLForm::SetSat(int32_t Value) {
  if (Value < 0 || Value > 100 || Value == FSat) return;
  FSat = Value;
  FS = Scaled(Value, SatMax, 100);
  ColorChanged();
}

void TVxHSLForm::SetLum(int32_t Value) {
  if (Value < 0 || Value > 100 || Value == FLum) return;
  FLum = Value;
  FL = Scaled(Value, LumMax, 100);
  MoveTrack();
  // From now on a click on the picture changes only hue and saturation.
  FLumFixed = true;
  ColorChanged();
}

void TVxHSLForm::SetPickedColor(TColor Value) {
  if (Value == FPickedColor) return;
  // The given value is stored instead of one computed back from the steps, which rounding could
  // alter.
  FPickedColor = Value;
  RGBToHSL(ColorToRGB(Value), FH, FS, FL);
  FHue = Scaled(FH, 360, HueMax);
  FSat = Scaled(FS, 100, SatMax);
  FLum = Scaled(FL, 100, LumMax);
  MoveTrack();
  DrawMarker();
  DrawLumBar();
  FireColorChange();
}

void TVxHSLForm::MoveTrack() {
  // An unblocked move would run LumTrackChange, which would fix the luminance, recompute the
  // colour and fire a second change.
  const QSignalBlocker Block(tcbLum);
  tcbLum->setValue(LumMax - FL);
}

void TVxHSLForm::ColorChanged() {
  DrawMarker();
  FPickedColor = HSLToRGB(FH, FS, FL);
  FireColorChange();
}

void TVxHSLForm::BuildPicture() {
  // The picture does not depend on the current colour, so it is built once.
  if (!FPicture.isNull()) return;
  FPicture = QImage(HueMax + 1, SatMax + 1, QImage::Format_RGB32);
  for (int32_t X = 0; X <= HueMax; ++X)
    for (int32_t Y = 0; Y <= SatMax; ++Y)
      FPicture.setPixel(X, SatMax - Y, DIBPixel(HSLToRGB(X, Y, LumMax / 2)));
}

void TVxHSLForm::DrawMarker() {
  const int32_t X = FH, Y = SatMax - FS;
  if (X < 0 || X > HueMax || Y < 0 || Y > SatMax || FPicture.isNull()) return;
  // Starting from the unmarked picture removes the previous marker.
  FMarked = FPicture.copy();
  QPainter P(&FMarked);
  P.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
  P.drawLine(X - 4, Y, X - 8, Y);
  P.drawLine(X + 4, Y, X + 8, Y);
  P.drawLine(X, Y - 4, X, Y - 8);
  P.drawLine(X, Y + 4, X, Y + 8);
  P.end();
  if (imgHSL) imgHSL->update();
}

void TVxHSLForm::DrawLumBar() {
  QImage Bar(16, LumMax, QImage::Format_RGB32);
  for (int32_t R = 0; R < LumMax; ++R) {
    // The top row has the full luminance and the last row luminance 1. The bar depends on hue and
    // saturation alone, so moving the track needs no redraw.
    const QRgb Pixel = DIBPixel(HSLToRGB(FH, FS, LumMax - R));
    for (int X = 0; X < 16; ++X) Bar.setPixel(X, R, Pixel);
  }
  FLumBar = Bar;
  if (imgLum) imgLum->update();
}

void TVxHSLForm::LumTrackChange(int Position) {
  FL = LumMax - Position;
  FLum = Scaled(FL, 100, LumMax);
  FLumFixed = true;
  ColorChanged();
}

void TVxHSLForm::PictureMouseMove(int X, int Y) {
  if (X < 0 || Y < 0 || X >= FPicture.width() || Y >= FPicture.height()) return;
  // Read from the unmarked picture, so the marker's black lines are never picked.
  FHoverColor = FromPixel(FPicture.pixel(X, Y));
  if (OnHover) OnHover(this, FHoverColor);
}

void TVxHSLForm::PictureClick() {
  int32_t H = 0, S = 0, L = 0;
  RGBToHSL(ColorToRGB(FHoverColor), H, S, L);
  FH = H;
  FS = S;
  FHue = Scaled(H, 360, HueMax);
  FSat = Scaled(S, 100, SatMax);
  // Until a luminance has been fixed, the click also takes that of the picture.
  if (!FLumFixed) {
    FL = L;
    FLum = Scaled(L, 100, LumMax);
    MoveTrack();
  }
  ColorChanged();
  DrawLumBar();
}

void TVxHSLForm::PictureLeave() {
  if (OnLeave) OnLeave(this);
}
