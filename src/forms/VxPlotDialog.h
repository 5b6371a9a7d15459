// The print dialog ("打印"): edits one set of plot settings for the plot
// driver: printer, paper, orientation, copies, output to a picture file and
// its format, line-weight scaling and forcing black.  Every change of
// printer, paper or orientation goes at once to the current printer of the
// program's list, and the dialog shows its answer (its papers and the paper
// size in millimetres).  The preview, apply-to-layout and pick-window
// buttons call back into the driver; the pick-window button closes the
// dialog with its Tag set to 1.
#pragma once

#include <QDialog>
#include <functional>

#include "VxPlotConfig.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TVxPlotForm;

using TVxPlotFormConfigEvent =
    std::function<void(TVxPlotForm* Sender, const TVxPlotConfig& Config)>;
using TVxPlotFormEvent = std::function<void(TVxPlotForm* Sender)>;

class TVxPlotForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxPlotForm(QWidget* Parent = nullptr);
  ~TVxPlotForm() override;

  const TVxPlotConfig& Config() const { return FConfig; }
  // Takes a copy, brings the current printer in line with it and shows it.
  void SetConfig(const TVxPlotConfig& Config);
  // The sheet a custom paper stands for (millimetres, as it lies: the
  // layout's own paper); the printer takes it turned to the orientation.
  // Without a sheet given, the default paper's (A4 landscape).
  void SetCustomPaperSize(double Width, double Height);
  // 0: the left button applies the settings to the layout ("应用到布局");
  // 1: it picks a plot window ("< 拾取窗口").
  int32_t PickMode() const { return FPickMode; }
  void SetPickMode(int32_t Mode);
  // How the dialog was left: 1 after the pick-window button, else 0.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }

  // The printer named by the settings becomes current; the settings then
  // name the current printer, whose paper follows their paper and
  // orientation.
  void SyncPrinter();
  // Shows the settings and the current printer's papers and paper size.
  void UpdateControls();

  TVxPlotFormConfigEvent PreviewCallback;
  TVxPlotFormEvent PickCallback;
  TVxPlotFormConfigEvent ApplyCallback;

  // The controls, for the driver and the tests.
  QComboBox* PrinterBox() const { return cbxPrinter; }
  QComboBox* PaperBox() const { return cbxPaperName; }
  QComboBox* FileFormatBox() const { return cbxFileFormat; }
  QLabel* PaperSizeLabel() const { return lblPaperSize; }
  QLineEdit* CopyCountEdit() const { return edtCopyCount; }
  QPushButton* ApplyButton() const { return btnApplyToLayout; }
  QLabel* PortraitImage() const { return Image1; }
  QLabel* LandscapeImage() const { return Image2; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void cbxPrinterChange(int Index);
  void btnPrinterPropertiesClick();
  void ckbPlotFileClick();
  void cbxFileFormatClick(int Index);
  void cbxPaperNameChange(int Index);
  void rdbPortraitClick(int32_t Tag);
  void ckbScaleLineweightsClick();
  void ckbForceColorBlackClick();
  void edtCopyCountChange();
  void StepCopyCount(int32_t Delta);
  void btnPreviewClick();
  void btnApplyToLayoutClick();
  void btnCancelClick();
  void btnOKClick();

  TVxPlotConfig FConfig;
  double FCustomWidth = 297;
  double FCustomHeight = 210;
  int32_t FPickMode = 0;
  int32_t FTag = 0;

  QGroupBox* gpbPrinterPlotter;
  QLabel* Label2;
  QComboBox* cbxPrinter;
  QPushButton* btnPrinterProperties;
  QLabel* Label3;
  QLabel* lblPaperSize;
  QCheckBox* ckbPlotFile;
  QLabel* Label4;
  QComboBox* cbxFileFormat;
  QGroupBox* gpbPageSize;
  QComboBox* cbxPaperName;
  QGroupBox* GroupBox1;
  QLineEdit* edtCopyCount;
  QToolButton* udCopyCountUp;
  QToolButton* udCopyCountDown;
  QGroupBox* gpbOrientation;
  QRadioButton* rdbPortrait;
  QRadioButton* rdbLandscape;
  QLabel* Image1;
  QLabel* Image2;
  QCheckBox* ckbScaleLineweights;
  QCheckBox* ckbForceColorBlack;
  QPushButton* btnPreview;
  QPushButton* btnApplyToLayout;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

inline constexpr const char* VxPlotFormCaption = "打印";
inline constexpr const char* VxApplyToLayoutCaption = "应用到布局";
inline constexpr const char* VxPickWindowCaption = "< 拾取窗口";
// Largest number of copies the up-down control steps to.
inline constexpr int32_t VxMaxCopyCount = 9999;
