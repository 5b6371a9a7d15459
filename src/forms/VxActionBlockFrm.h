// The block definition dialog ("块定义"): the block's name (a new one or
// one of the drawing's blocks), base point and description, and what
// becomes of the selected entities.  It may be left to pick the base point
// or to select the entities; the block command shows it again afterwards.
#pragma once

#include <QDialog>

#include "VxActionBlock.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TVxActionBlockForm : public QDialog, public IVxBlockDialog {
 public:
  explicit TVxActionBlockForm(QWidget* Parent = nullptr);
  ~TVxActionBlockForm() override;

  // IVxBlockDialog
  void SetDocument(TVxDocument* Document) override;
  uint8_t ShowModal() override;
  uint8_t Choice() const override { return FChoice; }
  std::string GetBlockName() const override;
  std::string GetDescription() const override;
  TPoint2D GetBasePoint() const override;
  void SetBasePoint(const TPoint2D& P) override;
  uint8_t GetObjectsMode() const override;

  // The selection count as the dialog shows it when it opens.
  void UpdateSelectionCount();
  // Every way of cancelling (the button, Esc, the close box) is Cancel:
  // the choice of an earlier showing would send the command back into
  // picking.
  void reject() override;

 private:
  void LeaveWith(uint8_t Choice);
  void OkClicked();
  bool Refuse(QWidget* Field, const std::string& Message);

  TVxDocument* FDocument = nullptr;
  uint8_t FChoice = bcNone;
  QComboBox* cbxName = nullptr;
  QLineEdit* edtX = nullptr;
  QLineEdit* edtY = nullptr;
  QRadioButton* rdbRetain = nullptr;
  QRadioButton* rdbConvert = nullptr;
  QRadioButton* rdbDelete = nullptr;
  QPlainTextEdit* memDescription = nullptr;
  QLabel* lblSelObjs = nullptr;
};

// Installs the dialog's factory for the block command.
void VxInstallBlockDialog();
