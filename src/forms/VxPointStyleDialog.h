// The point style dialog "点样式": one of twenty point modes shown as
// pictures, the point size, and whether the size is relative to the screen
// or in drawing units.  It edits only these three values; the caller writes
// them back.
#pragma once

#include <QAbstractButton>
#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class TVxPointStyleForm;

// One mode picture (40 x 30 pixels): its Tag is the mode it stands for; a
// click selects that mode.
class TVxPointModeBox : public QAbstractButton {
 public:
  TVxPointModeBox(TVxPointStyleForm* Form, int32_t Tag, QWidget* Parent);
  int32_t Tag() const { return FTag; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TVxPointStyleForm* FForm;
  int32_t FTag;
};

class TVxPointStyleForm : public QDialog {
 public:
  explicit TVxPointStyleForm(QWidget* Parent = nullptr);

  int32_t PointMode() const { return FPointMode; }
  // The selected mode; repaints.
  void SetPointMode(int32_t Mode);
  // The size field shows Size with four decimals; Size is remembered as the
  // fallback of an invalid entry.
  void SetPointSize(double Size);
  void SetDrawingUnits(bool Flag);
  // The size field as a number above 0, else the remembered size.
  double GetPointSize() const;
  bool GetDrawingUnits() const;

  // The twenty modes in their order on the form.
  static const int32_t Modes[20];

 private:
  int32_t FPointMode = 0;
  double FPointSize = 16.0;
  QLineEdit* edtSize = nullptr;
  QRadioButton* rdbWindowsPixels = nullptr;
  QRadioButton* rdbDrawingUnits = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Paints one mode picture as the dialog shows it: inverted when Selected,
// framed otherwise.  Painter draws in the picture's own pixels.
void DrawPointModePicture(QPainter& Painter, int32_t Mode, bool Selected);

// Shows the dialog with the three values; on OK they take the dialog's
// values and the answer is True; otherwise they are untouched.
bool ShowPointStyleDialog(int32_t& Mode, double& Size, bool& DrawingUnits);
