// The array dialog ("阵列"): a rectangular array (rows, columns, their
// offsets and the array angle) or a polar one (centre, item count, fill
// angle, whether the copies turn).  Its pick buttons leave it to select
// the objects or to pick a value in the drawing; the array command shows
// it again afterwards with the picked value filled in.
#pragma once

#include <QDialog>

#include "VxActionArray.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

class TVxActionArrayForm : public QDialog, public IVxArrayDialog {
 public:
  explicit TVxActionArrayForm(QWidget* Parent = nullptr);
  ~TVxActionArrayForm() override;

  // IVxArrayDialog
  uint8_t ShowModal() override;
  uint8_t PickKind() const override { return FPickKind; }
  void SetOkEnabled(bool Enabled) override;
  bool IsRectArray() const override;
  int32_t GetRowNum() const override;
  int32_t GetColNum() const override;
  int32_t GetItemsNum() const override;
  double GetRowOffset() const override;
  double GetColOffset() const override;
  double GetArrayAngle() const override;
  double GetFillAngle() const override;
  TPoint2D GetCenter() const override;
  bool GetRotateItems() const override;
  void SetRowOffset(double Value) override;
  void SetColOffset(double Value) override;
  void SetArrayAngle(double Value) override;
  void SetFillAngle(double Value) override;
  void SetCenter(const TPoint2D& P) override;

  // Checks the visible panel; the first failure takes the focus to its
  // edit and is reported in a message box.
  bool Validate();

 private:
  void ArrayKindClicked();
  void UpdateAngleBetween();
  void LeaveToPick(uint8_t Kind);
  void OkClicked();
  bool Refuse(QLineEdit* Edit, const char* Message);

  uint8_t FPickKind = pkNone;
  uint8_t FResult = arCancel;
  QToolButton* btnSelectObjs = nullptr;
  QLabel* lblSelectObjects = nullptr;
  QRadioButton* rdRectArray = nullptr;
  QRadioButton* rdPolarArray = nullptr;
  QWidget* pnlRect = nullptr;
  QWidget* pnlPolar = nullptr;
  QLineEdit* edtRowNum = nullptr;
  QLineEdit* edtColNum = nullptr;
  QLineEdit* edtRowOffset = nullptr;
  QLineEdit* edtColOffset = nullptr;
  QLineEdit* edtAngle = nullptr;
  QLineEdit* edtCenX = nullptr;
  QLineEdit* edtCenY = nullptr;
  QLineEdit* edtItemsNum = nullptr;
  QLineEdit* edtFillAng = nullptr;
  QLineEdit* edtAngBetween = nullptr;
  QCheckBox* ckbRotateItems = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Installs the dialog's factory for the array command.
void VxInstallArrayDialog();
