// The dimension style dialog ("标注样式"): a list of a document's dimension
// styles with new, delete and set-current and an editable name, the
// property pages that edit the selected style, and a preview that draws a
// sample drawing of dimensions in that style.  It edits a working copy of
// the table and merges it back into the document on "确定" in one undo step.
// Also the arrowhead pictures, drawn from the arrowhead blocks.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VxDimStyles.h"
#include "VxTableDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TVxAxes;
class TVxBlocks;
class TVxColor;
class TVxColorComboBox;
class TVxColors;
class TVxLineType;
class TVxLineTypes;
class TVxLineWeights;
class TVxLntypComboBox;
class TVxLwtComboBox;
class TVxDocument;
class TVxEntity;

// The 14 x 14 pictures of the arrowhead kinds by upper-cased name
// ("CLOSEDFILLED", ... "NONE"), drawn from the arrowhead blocks.
class TVxResDimArrows {
 public:
  TVxResDimArrows();
  ~TVxResDimArrows();
  TVxResDimArrows(const TVxResDimArrows&) = delete;
  TVxResDimArrows& operator=(const TVxResDimArrows&) = delete;
  // The picture of that name (upper-cased first), made once and kept; an
  // empty (transparent) picture for an unknown name.
  QPixmap GetBitmap(const std::string& Name);

 private:
  std::unique_ptr<TVxBlocks> FBlocks;
  std::map<std::string, QPixmap> FBitmaps;
};

class TVxDimStylesForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxDimStylesForm(QWidget* Parent = nullptr);
  ~TVxDimStylesForm() override;

  // Loads the document's table into a working copy and shows its active
  // style.
  void SetDimStyles(TVxDimStyles* Value);
  TVxDimStyles* DimStyles() const { return FModel.Table(); }
  TVxDimStyles* WorkingCopy() const { return FModel.Copy(); }
  TVxDimStyle* Displayed() const { return FStyle; }
  // Shows a style of the working copy on every page and refreshes the
  // preview; nothing when it is already shown.
  void DisplayStyle(TVxDimStyle* Style);
  // The sample drawing as the preview shows it (in drawing units, after the
  // scaling), and the preview's scale factor.
  const std::vector<std::unique_ptr<TVxEntity>>& PreviewEntities() const { return FPreview; }
  double PreviewFactor() const { return FFactor; }
  TVxAxes* PreviewAxes() const { return FAxes.get(); }
  QWidget* PreviewPanel() const { return FPanel; }
  void RefreshPreview();
  void PaintPreview(QPainter& P, const QSize& Size);
  // Merges the working copy into the document's table (one undo step).
  void Merge();
  // The colour and line type copies the boxes show (none without a
  // document).
  TVxColors* ColorCopy() const { return FColors.get(); }
  TVxLineTypes* LineTypeCopy() const { return FLineTypes.get(); }
  // "选择颜色..." of colour box Which (0 dimension lines, 1 extension lines,
  // 2 text, 3 fill) and "其他..." of line type box Which (0 dimension lines,
  // 1 and 2 the extension lines).
  void PickOtherColor(int Which);
  void PickOtherLineType(int Which);

  // The actions of the list page.
  void btnNewClick();
  void btnDeleteClick();
  void btnSetCurrentClick();
  void btnOKClick();

 private:
  // One number edit with its up-down: typed numbers of at least 0 and
  // steps go to the property, unless they would take a dimension of the
  // style past the range of doubles (TakeNumber).
  struct TNumber {
    QLineEdit* Edit;
    std::function<double(TVxDimStyle*)> Get;
    std::function<void(TVxDimStyle*, double)> Set;
    double Step;
    bool Refresh;
    // The style's value when the edit was last shown or finished: a number
    // refused while typing puts it back, not a value taken on the way
    // ("1e30" on the way to "1e308").
    double Kept = 0;
  };
  struct TFlag {
    QCheckBox* Box;
    std::function<bool(TVxDimStyle*)> Get;
    std::function<void(TVxDimStyle*, bool)> Set;
  };
  struct TChoice {
    QComboBox* Box;
    std::function<int(TVxDimStyle*)> Get;
    std::function<void(TVxDimStyle*, int)> Set;
  };
  // One free text edit (prefix, suffix): the text goes to the property.
  struct TText {
    QLineEdit* Edit;
    std::function<std::string(TVxDimStyle*)> Get;
    std::function<void(TVxDimStyle*, const std::string&)> Set;
  };

  void BuildListPage(QWidget* Page);
  void BuildLinesPage(QWidget* Page);
  void BuildArrowsPage(QWidget* Page);
  void BuildTextPage(QWidget* Page);
  void BuildFitPage(QWidget* Page);
  void BuildUnitsPage(QWidget* Page);
  void BuildAltUnitsPage(QWidget* Page);
  void AddNumber(QWidget* Parent, const QString& Caption, const char* Name, int X, int Y,
                 std::function<double(TVxDimStyle*)> Get,
                 std::function<void(TVxDimStyle*, double)> Set, double Step, bool Refresh = true,
                 bool Enabled = true);
  QCheckBox* AddFlag(QWidget* Parent, const QString& Caption, const char* Name, int X, int Y,
                     std::function<bool(TVxDimStyle*)> Get,
                     std::function<void(TVxDimStyle*, bool)> Set);
  QComboBox* AddChoice(QWidget* Parent, const QString& Caption, const char* Name, int X, int Y,
                       int Width, const QStringList& Items, std::function<int(TVxDimStyle*)> Get,
                       std::function<void(TVxDimStyle*, int)> Set);
  void AddText(QWidget* Parent, const QString& Caption, const char* Name, int X, int Y,
               std::function<std::string(TVxDimStyle*)> Get,
               std::function<void(TVxDimStyle*, const std::string&)> Set);
  void StepNumber(TNumber& N, int Direction);
  // Gives V to the displayed style's property of N, and True; or, when the
  // style's dimensions in the drawing or a sample dimension would no longer
  // fit within the range of doubles with it, says "数值超出范围.", puts the
  // property's value back into the edit, and gives False.
  bool TakeNumber(TNumber& N, double V);
  void FillStyleList();
  void FillPrecision(QComboBox* Box, bool Angular, int Format, int Precision);
  void FillTextStyles();
  void ShowAlignment();
  void SetAlignment(int Tag);
  void PagesChanged();
  TVxColor* StyleColor(int Which) const;
  void SetStyleColor(int Which, TVxColor* Color);
  TVxLineType* StyleLineType(int Which) const;
  void SetStyleLineType(int Which, TVxLineType* Type);
  // Binds the colour, line type and line weight boxes to the copies and
  // shows the displayed style's values.
  void ShowBoxes();
  void CreateBoxes(QWidget* LinesGroup, QWidget* ExtGroup, QWidget* TextGroup);
  void edtStyleNameChange();
  void btnTextStyleClick();

  TVxTableModel<TVxDimStyles, TVxDimStyle> FModel{{true, false}};
  TVxDocument* FDocument = nullptr;
  TVxDimStyle* FStyle = nullptr;
  bool FLoading = false;
  std::unique_ptr<TVxAxes> FAxes;
  std::vector<std::unique_ptr<TVxEntity>> FPreview;
  double FFactor = 1;
  TVxResDimArrows FArrows;
  std::unique_ptr<TVxColors> FColors;
  std::unique_ptr<TVxLineTypes> FLineTypes;
  std::unique_ptr<TVxLineWeights> FWeights;
  TVxColorComboBox* FColorBoxes[4] = {};
  TVxLntypComboBox* FTypeBoxes[3] = {};
  TVxLwtComboBox* FWeightBoxes[2] = {};
  QCheckBox* ckbNoneColor = nullptr;
  QWidget* FLinesGroup = nullptr;
  QWidget* FExtGroup = nullptr;
  QWidget* FTextGroup = nullptr;
  std::vector<TNumber> FNumbers;
  std::vector<TFlag> FFlags;
  std::vector<TChoice> FChoices;
  std::vector<TText> FTexts;

  QTabWidget* PageControl1 = nullptr;
  QWidget* pnlPreview = nullptr;
  QWidget* FPanel = nullptr;
  QListWidget* ltbDimStyles = nullptr;
  QLineEdit* edtStyleName = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSetCurrent = nullptr;
  QLabel* lblCurrStyle = nullptr;
  QComboBox* cbxArrowFirst = nullptr;
  QComboBox* cbxArrowSecond = nullptr;
  QComboBox* cbxArrowLeader = nullptr;
  QRadioButton* rdbCenter[3] = {};
  QRadioButton* rdbSym[3] = {};
  QComboBox* cbxTextStyle = nullptr;
  QPushButton* btnTextStyle = nullptr;
  QRadioButton* rdbTextAlign[3] = {};
  QComboBox* cbxPrecision = nullptr;
  QComboBox* cbxAngPrecision = nullptr;
  QComboBox* cbxAltPrecision = nullptr;
  QRadioButton* rdbAlt[2] = {};
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Shows the dialog for a document's dimension styles; false only for a nil
// table.
bool ShowDimStylesDialog(TVxDimStyles* DimStyles);
// The same for the dialog commands (false for anything but a dimension
// style table).
bool ShowDimStylesDialogOf(TVxObject* Table);
