// The text style dialog ("文字样式"): shows one style of a document's text
// styles at a time, chosen in a drop-down list, with its font (an SHX font
// with an optional big font, or a TrueType family and style), height, width
// factor and the upside-down and backwards effects, and paints a sample text
// in that style.  It edits a working copy of the table and merges it back
// into the document when "应用" is pressed, which also closes it.  New and
// renamed styles get their names through the small name box.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "VxTableDialog.h"
#include "VxTextStyle.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TVxAxes;
class TVxText;
class TVxTextStylesForm;

// The name box ("样式名称").
class TVxStyleNameForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxStyleNameForm(QWidget* Parent = nullptr);
  QLineEdit* NameEdit() const { return edtStyleName; }

 private:
  QLabel* lblStyleName = nullptr;
  QLineEdit* edtStyleName = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Shows the name box with Name in its edit; on OK Name becomes the edit's
// text and the result is true, otherwise Name stays and the result is false.
bool AskStyleName(QString& Name, QWidget* Parent = nullptr);

// The TrueType font families of the system (from fontconfig): names of one
// character or less, vertical families (an at sign first) and repeats
// (ignoring case) are left out, the rest sorted.
QStringList TrueTypeFamilies();
// With Append each family is added to Items with the data 1 (the mark of a
// TrueType entry); without it Items holds the families only.
void EnumerateTrueTypeFonts(QComboBox* Items, bool Append);

// A font list whose items show the SHX glyph or, for an item whose data is
// 1, the TrueType glyph before the name.
class TVxFontComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TVxFontComboBox(QWidget* Parent = nullptr);
  // Without item drawing the glyphs are left out.
  void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
  bool OwnerDraw() const { return FOwnerDraw; }

 private:
  bool FOwnerDraw = true;
};

class TVxTextStylesForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxTextStylesForm(QWidget* Parent = nullptr);
  ~TVxTextStylesForm() override;

  // Loads the document's table into a working copy and shows the copy's
  // active style.
  void SetTextStyles(TVxTextStyles* Value);
  TVxTextStyles* TextStyles() const { return FModel.Table(); }
  TVxTextStyles* WorkingCopy() const { return FModel.Copy(); }
  // The displayed style (an item of the working copy).
  TVxTextStyle* Displayed() const { return FStyle; }
  // Shows a style of the working copy.
  void SelectStyle(TVxTextStyle* Style);
  // Merges the working copy into the document's table (one undo step).
  void Merge();

  // The pictures before the font names.
  static QPixmap ShxGlyph();
  static QPixmap TTFGlyph();
  // Paints the sample text as the preview box shows it.
  void PaintPreview(QPainter& P, const QSize& Size);

  // The actions of the controls.
  void cbxStyleNameChange();
  void cbxFontNameChange();
  void cbxFontStyleChange();
  void ckbUseBigfontClick();
  void ckbUpsideDownClick();
  void ckbBackwardsClick();
  void edtHeightKeyUp();
  void edtWidthFactorKeyUp();
  // Whether the displayed style with Set applied keeps a line of its text,
  // and the texts of the drawing's dimensions written in it, within the
  // range of doubles; otherwise says "数值超出范围." and shows Shown (the
  // style's value before the edit) in Edit again.
  bool ValueFits(QLineEdit* Edit, const std::function<void(TVxTextStyle&)>& Set, double Shown);
  void btnNewClick();
  void btnRenameClick();
  void btnDeleteClick();
  void btnApplyClick();
  void btnPreviewClick();

 private:
  void FillStyleNames();
  void FillFontSection();
  void RepaintPreview();
  // The SHX names and big-font names of the fonts folder.
  QStringList ShxNames() const;
  QStringList BigNames() const;
  TVxTextStyles* FontTable() const;

  TVxTableModel<TVxTextStyles, TVxTextStyle> FModel{{true, false}};
  TVxTextStyle* FStyle = nullptr;
  // The style's height and width factor when the edits were last shown or
  // finished: a number refused while typing puts them back, not a value
  // taken on the way ("1e30" on the way to "1e308").
  double FHeightKept = 0, FWidthKept = 1;
  std::unique_ptr<TVxAxes> FAxes;
  std::unique_ptr<TVxText> FSample;
  int FUpdating = 0;

  QGroupBox* gpbStyleName = nullptr;
  QComboBox* cbxStyleName = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnDelete = nullptr;
  QGroupBox* gpbFont = nullptr;
  QLabel* lblFontName = nullptr;
  TVxFontComboBox* cbxFontName = nullptr;
  QLabel* lblFontStyle = nullptr;
  TVxFontComboBox* cbxFontStyle = nullptr;
  QLabel* lblHeight = nullptr;
  QLineEdit* edtHeight = nullptr;
  QCheckBox* ckbUseBigfont = nullptr;
  QGroupBox* gpbEffects = nullptr;
  QLabel* lblWidthFactor = nullptr;
  QLineEdit* edtWidthFactor = nullptr;
  QCheckBox* ckbUpsideDown = nullptr;
  QCheckBox* ckbBackwards = nullptr;
  QGroupBox* gpbPreview = nullptr;
  QWidget* pnlPreview = nullptr;
  QWidget* ptbPreview = nullptr;
  QLineEdit* edtPreview = nullptr;
  QPushButton* btnPreview = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Shows the dialog for a document's text styles; false only for a nil table.
bool ShowTextStylesDialog(TVxTextStyles* TextStyles);
// The same for the dialog commands (false for anything but a text style
// table).
bool ShowTextStylesDialogOf(TVxObject* Table);
