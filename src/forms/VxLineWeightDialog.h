// The line weight dialog: the standard line weights with a drawn sample of
// each.  In settings mode ("线宽设置") it edits a document's line-weight
// settings (the current and default weights, the display scale and whether
// weights are displayed); in pick mode ("线宽") it chooses one weight, as
// the layer manager does for a layer.  It keeps no working copy: values are
// read into the controls and written back on OK.
#pragma once

#include <QComboBox>
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QSlider;
class QWidget;
class TVxLineWeights;
class TVxLineWeightsForm;

// The default-weight box: its rows and its face drawn by the form.
class TVxLineWeightCombo : public QComboBox {
 public:
  TVxLineWeightCombo(TVxLineWeightsForm* Form, QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TVxLineWeightsForm* FForm;
};

class TVxLineWeightsForm : public QDialog {
 public:
  explicit TVxLineWeightsForm(QWidget* Parent = nullptr);

  // True at creation.  A change refills the list (settings mode lists all
  // 27 values, pick mode from -3 on), shows the current-weight labels and
  // the right panel in settings mode only, and resizes the form.
  bool SettingsMode() const { return FSettingsMode; }
  void SetSettingsMode(bool Value);

  // The display scale of the samples, 0.5 to 1.5 (1.0 at creation).
  double AdjustScale() const { return FAdjustScale; }
  void SetAdjustScale(double Value);

  // The selected list item's weight; -3 when none is selected.
  int32_t SelectedWeight() const;
  // Selects the item of Weight; no change when the list lacks it.
  void SelectWeight(int32_t Weight);
  bool HasSelection() const;

  // The default box's weight; 25 when none is selected.
  int32_t DefaultWeight() const;
  void SetDefaultWeight(int32_t Weight);

  bool DisplayLineWeights() const;
  void SetDisplayLineWeights(bool Value);

  // The weights the samples of ByLayer (-1) and ByBlock (-2) stand for.
  void SetSampleWeights(int32_t ByLayer, int32_t ByBlock);
  // The width in pixels of a weight's sample.
  int32_t SampleWidth(int32_t Weight) const;
  // Draws one row: the sample line, then the weight's text.
  void DrawItem(QPainter& Painter, const QRect& Rect, int32_t Weight, bool Selected) const;

  // The 24 standard weights from 0 to 211.
  static const int32_t StandardWeights[24];

 private:
  void FillList();
  void RepaintSamples();

  bool FSettingsMode = true;
  double FAdjustScale = 1.0;
  int16_t FByLayerSample = -3;
  int16_t FByBlockSample = -3;

  QLabel* Label1 = nullptr;
  QListWidget* lstLwts = nullptr;
  QWidget* pnlRight = nullptr;
  TVxLineWeightCombo* cbxDefLwt = nullptr;
  QCheckBox* ckbDisplayLwt = nullptr;
  QSlider* tkbAdjScale = nullptr;
  QWidget* pnlBottom = nullptr;
  QLabel* lblCurLwtCaption = nullptr;
  QLabel* lblCurLwt = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Settings mode for a document's line weights and the layout's display
// switch: on OK the settings are written (one undo step) and
// DisplayLineWeights takes the check box; True.  Otherwise False.
bool ShowLineWeightsDialog(TVxLineWeights* LineWeights, bool& DisplayLineWeights);

// Pick mode with Weight selected: on OK with a weight selected, Weight
// takes it and the answer is True; otherwise Weight is untouched.  Default
// is the weight the "Default" entry's sample shows.
bool PickLineWeight(int32_t& Weight, int32_t Default = 25, QWidget* Parent = nullptr);
