// The hue/saturation/luminance picker that the colour dialog docks into its
// true colour page: a hue/saturation picture at half luminance (hue from
// left to right, full saturation at the top), a luminance bar of the current
// hue and saturation beside it and a vertical luminance track bar.  It keeps
// one colour both as red/green/blue and as hue (degrees), saturation and
// luminance (percent).
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "VxGraphics.h"

class QSlider;
class TVxHSLForm;

using TVxHSLEvent = std::function<void(TVxHSLForm* Sender)>;
using TVxHSLHoverEvent = std::function<void(TVxHSLForm* Sender, TColor Color)>;

class TVxHSLForm : public QWidget {
  Q_OBJECT

 public:
  explicit TVxHSLForm(QWidget* Parent = nullptr);
  ~TVxHSLForm() override;

  // Degrees 0 to 360; other values and equal ones are ignored.
  int32_t Hue() const { return FHue; }
  void SetHue(int32_t Value);
  // Percent 0 to 100; other values and equal ones are ignored.
  int32_t Sat() const { return FSat; }
  void SetSat(int32_t Value);
  // Percent 0 to 100; fixes the luminance for later clicks on the picture.
  int32_t Lum() const { return FLum; }
  void SetLum(int32_t Value);
  bool LumFixed() const { return FLumFixed; }
  // The colour ($00BBGGRR); setting an equal value does nothing, another
  // one is kept as given and shown with its hue, saturation and luminance.
  TColor PickedColor() const { return FPickedColor; }
  void SetPickedColor(TColor Value);

  // The steps of the colour conversions.
  int32_t H() const { return FH; }
  int32_t S() const { return FS; }
  int32_t L() const { return FL; }

  // The picture and the luminance bar as drawn now (tests and painting).
  const QImage& Picture() const { return FPicture; }
  const QImage& MarkedPicture() const { return FMarked; }
  const QImage& LumBar() const { return FLumBar; }
  QWidget* PictureWidget() const { return imgHSL; }
  QSlider* LumTrack() const { return tcbLum; }

  // Mouse over the picture at (X, Y) and a click there, as the picture
  // control reports them.
  void PictureMouseMove(int X, int Y);
  void PictureClick();
  void PictureLeave();

  TVxHSLEvent OnColorChange;
  TVxHSLHoverEvent OnHover;
  TVxHSLEvent OnLeave;

 private:
  void ColorChanged();
  void BuildPicture();
  void DrawMarker();
  void DrawLumBar();
  void MoveTrack();
  void LumTrackChange(int Position);
  void FireColorChange();

  int32_t FH = 0, FS = 0, FL = 0;
  int32_t FHue = 0, FSat = 0, FLum = 100;
  bool FLumFixed = false;
  TColor FPickedColor = 0xFFFFFF;
  TColor FHoverColor = 0xFFFFFF;
  QImage FPicture;
  QImage FMarked;
  QImage FLumBar;

  QWidget* imgHSL = nullptr;
  QWidget* imgLum = nullptr;
  QSlider* tcbLum = nullptr;
};
