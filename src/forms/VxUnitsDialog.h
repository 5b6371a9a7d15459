// The units dialog "图形单位": the length and angle formats of a drawing,
// their precisions, the angle direction and a live sample; the base angle
// through the direction dialog.  It edits a copy and writes it back on OK
// as one undoable change of the document.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

#include "VxUnits.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TVxUnitsForm : public QDialog {
 public:
  explicit TVxUnitsForm(QWidget* Parent = nullptr);
  ~TVxUnitsForm() override;

  // Remembers the edited units; the copy takes their values and the
  // controls show them.
  void LoadUnits(TVxUnits* Units);
  // The samples show 123.123456789 as a length and as an angle of the copy.
  void UpdateSamples();
  const TVxUnits* Copy() const { return FCopy.get(); }

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void LenUnitSelect(int Index);
  void LenPrecisionSelect(int Index);
  void AngUnitSelect(int Index);
  void AngPrecisionSelect(int Index);
  void ClockwiseClick();
  void DirectionClick();
  void OkClick();

  TVxUnits* FUnits = nullptr;
  std::unique_ptr<TVxUnits> FCopy;
  QComboBox* cbxLenUnit = nullptr;
  QComboBox* cbxLenPrecision = nullptr;
  QComboBox* cbxAngUnit = nullptr;
  QComboBox* cbxAngPrecision = nullptr;
  QCheckBox* ckbClockwise = nullptr;
  QLabel* lblSampleLen = nullptr;
  QLabel* lblSampleAng = nullptr;
  QPushButton* btnDirection = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Nine entries, for the precisions 0 to 8: the length (angle) 0 in that
// unit and precision; the entry of Precision is shown.
void FillLengthPrecisions(QComboBox* Combo, TVxLengthUnit Unit, int32_t Precision);
void FillAnglePrecisions(QComboBox* Combo, TVxAngleUnit Unit, int32_t Precision);

// Shows the units dialog for Units (the main window's "单位..."); True when
// it was closed with OK.
bool ShowUnitsDialog(TVxUnits* Units, QWidget* Parent = nullptr);
