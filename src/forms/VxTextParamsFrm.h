// The text parameters dialog: the contents and properties of one
// single-line text.  It works on the text it is given: OK checks every
// field and only then writes them into the text (Cancel writes nothing).
// Height, rotation and insertion point each have a pick box: checked, the
// value is left to be picked on the screen and its edit is disabled.
//
// The text command opens it for a new text (ShowTextParamsDialog); the
// edit-text command opens it on an existing text with the pick boxes
// cleared and locked and the position kept (SetEditMode).
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TVxDocument;
class TVxText;

class TVxTextParamsForm : public QDialog {
 public:
  explicit TVxTextParamsForm(QWidget* Parent = nullptr);
  ~TVxTextParamsForm() override;

  // Lists the document's text styles (the style objects attached) and
  // selects the active one.  Nothing for a null document.
  void SetDocument(TVxDocument* Document);
  // Shows every field of the text: contents, height, rotation, width
  // factor, insertion point, alignment, style, upside down and backward.
  void SetText(TVxText* Text);
  // For editing a text in place: the three pick boxes cleared (their edits
  // enabled) and locked, the insertion point not editable.
  void SetEditMode();

  TVxDocument* Document() const { return FDocument; }
  TVxText* Text() const { return FText; }
  bool HeightPicked() const;
  bool RotationPicked() const;
  bool PointPicked() const;

  // The values shown in the dialog's number edits: "0.0###".
  static std::string FormatValue(double Value);

 private:
  void PickBoxClicked(QCheckBox* Box);
  void FillTextStyles();
  void EditTextStylesClicked();
  // Checks every field, then writes them into the text; a refused field is
  // reported and keeps the dialog open with the text unchanged.
  void OkClicked();
  bool Refuse(QWidget* Field, const char* Message);

  TVxDocument* FDocument = nullptr;
  TVxText* FText = nullptr;
  // The width factor as shown when the text was set: a text that had no
  // style takes the chosen style's width factor unless it was changed.
  QString FShownWidthFactor;

  QPlainTextEdit* memText;
  QLineEdit* edtHeight;
  QCheckBox* ckxSpcHeight;
  QLineEdit* edtRotation;
  QCheckBox* ckxSpcRotation;
  QLineEdit* edtWidthFactor;
  QComboBox* cbxAlignment;
  QComboBox* cbxTextStyle;
  QPushButton* btnEditTextStyles;
  QGroupBox* gpbInsPoint;
  QCheckBox* ckxSpcPoint;
  QLineEdit* edtX;
  QLineEdit* edtY;
  QCheckBox* ckxUpsidedown;
  QCheckBox* ckxBackward;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};

// Shows the dialog on a new text: True on OK, and then whether the height,
// the rotation and the insertion point were typed (their pick boxes
// cleared) rather than left to picking.
bool ShowTextParamsDialog(TVxDocument* Document, TVxText* Text, bool& HeightGiven,
                          bool& RotationGiven, bool& PointGiven);

// Installs ShowTextParamsDialog as the text command's dialog.
void VxInstallTextParamsDialog();
