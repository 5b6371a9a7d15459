// The block insert dialog ("块插入"): the block with a preview of it, and
// the insertion point, X and Y scale and rotation, each typed or marked to
// be given on the screen.  The explode box is shown but not read: the
// insert is always added whole.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "VxActionInsert.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TVxEntity;

class TVxActionInsertForm : public QDialog, public IVxInsertDialog {
 public:
  explicit TVxActionInsertForm(QWidget* Parent = nullptr);
  ~TVxActionInsertForm() override;

  // IVxInsertDialog
  void SetDocument(TVxDocument* Document) override;
  bool ShowModal() override;
  std::string GetBlockName() const override;
  bool IsOnScreen(int32_t Index) const override;
  TPoint2D GetInsertPoint() const override;
  TPoint2D GetScale() const override;
  double GetRotation() const override;

  // The chosen block, nullptr when none.
  TVxBlock* GetSelectedBlock() const;
  // Refills the preview with copies of the chosen block's entities and
  // fits them into the panel.
  void UpdatePreview();
  size_t PreviewCount() const { return FPreviewEntities.size(); }

 protected:
  // The preview is made afresh when the dialog appears.
  void showEvent(QShowEvent* Event) override;

 private:
  class TPreview;
  // Fits the visible copies' bounds, grown on every side by a tenth of the
  // larger extent, to the panel's width and height.
  void FitPreview();
  void SpecifyOnScreenClicked(int32_t Tag);
  void UniformScaleClicked();
  void OkClicked();
  bool Refuse(QLineEdit* Field, const char* Message);

  TVxDocument* FDocument = nullptr;
  std::vector<std::unique_ptr<TVxEntity>> FPreviewEntities;
  QComboBox* cbxName = nullptr;
  QLineEdit* edtPointX = nullptr;
  QLineEdit* edtPointY = nullptr;
  QLineEdit* edtScaleX = nullptr;
  QLineEdit* edtScaleY = nullptr;
  QLineEdit* edtAngle = nullptr;
  QCheckBox* ckbSpeInsPnt = nullptr;
  QCheckBox* ckbSpeScale = nullptr;
  QCheckBox* ckbUniformScale = nullptr;
  QCheckBox* ckbSpeAngle = nullptr;
  QCheckBox* ckbExplode = nullptr;
  TPreview* PreviewPanel = nullptr;
};

// Installs the dialog's factory for the insert command.
void VxInstallInsertDialog();
