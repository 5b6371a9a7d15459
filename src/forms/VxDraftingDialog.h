// The drafting settings dialog "Drafting Setting": snap and grid, polar
// tracking and the running object-snap modes of a layout.  It edits its own
// copy of the drafting aids and writes the copy back on OK as one undoable
// change of the layout.
#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TVxDrafting;

class TVxDraftingForm : public QDialog {
 public:
  explicit TVxDraftingForm(QWidget* Parent = nullptr);
  ~TVxDraftingForm() override;

  // Remembers the object edited; the copy takes its values and the controls
  // show them.  Nullptr keeps the form's defaults, and OK then writes
  // nothing.
  void LoadDrafting(TVxDrafting* Drafting);
  // The working copy (for inspection).
  const TVxDrafting* Copy() const { return FCopy.get(); }

 private:
  void FlagClick(int32_t Flag, QCheckBox* Box);
  void SpaceExit(QLineEdit* Edit, bool Snap, bool X);
  void BaseExit(QLineEdit* Edit, bool X);
  void CountExit(QLineEdit* Edit, bool X);
  void IncAngleExit();
  void OSnapModeClick(QCheckBox* Box);
  void SetAllModes(bool On);
  // What leaving every field does, then the write-back.
  void OkClick();
  // Every field shows the copy's value.
  void ShowSnapGrid();

  TVxDrafting* FDrafting = nullptr;
  std::unique_ptr<TVxDrafting> FCopy;

  QTabWidget* FPages = nullptr;
  QCheckBox* ckbSnapOn = nullptr;
  QCheckBox* ckbGridOn = nullptr;
  QLineEdit* edtSnapX = nullptr;
  QLineEdit* edtSnapY = nullptr;
  QLineEdit* edtBaseX = nullptr;
  QLineEdit* edtBaseY = nullptr;
  QLineEdit* edtGridX = nullptr;
  QLineEdit* edtGridY = nullptr;
  QLineEdit* edtCountX = nullptr;
  QLineEdit* edtCountY = nullptr;
  QCheckBox* ckbPolarOn = nullptr;
  QComboBox* cbxIncAngle = nullptr;
  QCheckBox* ckbOSnapOn = nullptr;
  // The nine mode boxes in Tag order.
  QCheckBox* FModeBoxes[9] = {};
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Shows the dialog for Drafting modally; True when it was closed with OK
// (the settings are then written back already).
bool ShowDraftingSettingsDialog(TVxDrafting* Drafting);
