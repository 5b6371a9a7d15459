// The hatch dialog: the pattern (with a small live preview), angle, scale
// and island style of a hatch, and the two ways to leave it for the drawing
// (pick internal points, select objects).  It changes no entity: the hatch
// commands read its values after it closed and look at how it was closed.
#pragma once

#include <QDialog>

#include "VxActionHatch.h"
#include "VxGeoBase.h"

class QAbstractButton;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TVxHatchPatterns;

class TVxActionHatchForm : public QDialog, public IVxHatchDialog {
 public:
  explicit TVxActionHatchForm(QWidget* Parent = nullptr);
  ~TVxActionHatchForm() override;

  // IVxHatchDialog
  void SetDocument(TVxDocument* Document) override;
  void SetPatternName(const std::string& Name) override;
  std::string GetPatternName() const override;
  void SetAngle(double Degrees) override;
  double GetAngle() const override;
  void SetScale(double Scale) override;
  double GetScale() const override;
  void SetStyle(TVxHatchStyle Style) override;
  TVxHatchStyle GetStyle() const override;
  void UpdatePreview() override;
  void SetOkEnabled(bool Enabled) override;
  void SetBoundaryEnabled(bool Enabled) override;
  uint8_t ShowModal() override;
  uint8_t Choice() const override { return FChoice; }

  // The preview's hatch lines in pixels of the preview panel, y upwards;
  // empty for a solid fill (shown as a black box).
  const TSegment2DArray& PreviewSegments() const { return FPreviewSegments; }
  // The preview panel's size in pixels.
  static constexpr int PreviewWidth = 192;
  static constexpr int PreviewHeight = 90;

  // Cancel (the button, Esc) sets the choice Cancel; closing the window
  // with its close box keeps the choice of the showing before.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  class TPreviewBox;
  void OkClicked();
  void LeaveWith(uint8_t Choice);

  TVxDocument* FDocument = nullptr;
  TVxHatchPatterns* FPatterns = nullptr;
  TSegment2DArray FPreviewSegments;
  uint8_t FChoice = hcNone;
  bool FClosingByBox = false;

  QGroupBox* gbPatternStyle;
  QComboBox* cbxPattern;
  QFrame* pnlPreview;
  TPreviewBox* pbPattern;
  QLineEdit* edtAngle;
  QLineEdit* edtScale;
  QGroupBox* gbBoundaries;
  QToolButton* btnPickPnts;
  QLabel* Label5;
  QToolButton* btnSelObjs;
  QLabel* Label6;
  QGroupBox* gbHatchStyle;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// Installs the dialog as the hatch commands' dialog.
void VxInstallHatchDialog();
