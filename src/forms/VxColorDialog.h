// The colour dialog ("选择颜色"): picks an index colour (1 to 255), ByLayer
// or ByBlock on its index page, or a true colour by red, green and blue or
// by hue, saturation and luminance on its true colour page.  The command
// word "color" runs it for the document's colour table and makes the picked
// colour the table's active one; the layer manager and the dimension style
// dialog create the form themselves and read the picked value.
#pragma once

#include <QDialog>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "VxGraphics.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TVxColors;
class TVxObject;
class TVxHSLForm;

// One clickable colour cell.
class TVxColorPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TVxColorPanel(QWidget* Parent = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  // The mouse is over the cell.
  bool Hot() const { return FHot; }
  bool Framed() const { return FFramed; }
  void SetFramed(bool Value);

  std::function<void(TVxColorPanel* Sender)> OnClick;
  std::function<void(TVxColorPanel* Sender)> OnMouseEnter;
  std::function<void(TVxColorPanel* Sender)> OnMouseLeave;

  // What the mouse does, callable without a pointer.
  void MouseEnter();
  void MouseLeave();
  void Click();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TColor FColor = clWhite;
  int32_t FTag = 0;
  bool FHot = false;
  bool FFramed = true;
};

// A page control that a driver can switch by page number or caption.
class TVxPageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit TVxPageControl(QWidget* Parent = nullptr) : QTabWidget(Parent) {}
  // The page of that number (0 the first) or caption (blanks ignored);
  // empty when taken, else why not.
  Q_INVOKABLE QString VxSetAnswer(const QString& Value);
};

// The up and down buttons beside an edit: they step the number in the edit
// by Increment within Min to Max.
class TVxUpDown : public QWidget {
  Q_OBJECT

 public:
  TVxUpDown(QWidget* Parent, QLineEdit* Associate, int Max, int Increment, int Position);
  int Position() const;
  // Steps up (Up) or down as a click on a button does.
  void Step(bool Up);

 private:
  QLineEdit* FAssociate;
  int FMax;
  int FIncrement;
  int FPosition;
};

// The 48 preset colours of the true colour page, "r,g,b", row by row.
extern const char* const TrueColorPresets[48];
// "r,g,b" as a colour: up to the first comma red, up to the next green, the
// rest blue; a part that is not an integer counts 0.
TColor ParseRGBText(const std::string& Text);
// The name of an index colour for the dialog: the colour names of 1 to 9,
// else the number.
QString IndexColorText(int32_t Index);

class TVxColorsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxColorsForm(QWidget* Parent = nullptr);
  ~TVxColorsForm() override;

  // Activates the index page (True) or the true colour page.
  void SetIndexPage(bool IndexPage);
  bool IsIndexColor() const;
  // Shows a value on the active page: an RGB colour on the true colour
  // page; 0 (ByBlock), 1 to 255 or 256 (ByLayer) on the index page.
  void SetColorValue(int32_t Value);
  // -1 when the input is invalid; the true colour, or the index (0 ByBlock,
  // 1 to 255, 256 ByLayer).
  int32_t GetColorValue();
  bool ValidateColor();
  // The ByLayer and ByBlock buttons (the layer manager disables them).
  void SetByButtonsEnabled(bool Enabled);

  // The controls, for the tests.
  QLineEdit* IndexEdit() const { return edtIndexColor; }
  QLineEdit* RGBEdit(int Tag) const;
  QLineEdit* HSLEdit(int Tag) const;
  TVxColorPanel* TruePreview() const { return pnlTruePreview; }
  TVxColorPanel* IndexPreview() const { return pnlIndexPreview; }
  TVxHSLForm* Picker() const { return FHSL; }
  QLabel* IndexHoverLabel(int N) const { return N == 0 ? lblIndexColor : lblIndexColor2; }
  QLabel* TrueHoverLabel() const { return lblTrueColor; }
  // The cell of an index (1 to 255) and the preset cells.
  TVxColorPanel* IndexCell(int32_t Index) const;
  TVxColorPanel* PresetCell(int32_t N) const;
  TVxUpDown* HSLUpDown(int Tag) const;

 private:
  void CreateTrueColorCells();
  void CreateIndexCells();
  void IndexCellClick(TVxColorPanel* Cell);
  void HSLChange();
  void edtRGBChange();
  void edtRGBExit(int Tag);
  void edtHSLChange();
  void edtHSLExit(int Tag);
  void ShowHSLEdits();
  void ShowRGBEdits(TColor Color);
  void btnOKClick();

  TVxPageControl* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* pnlIndexColor = nullptr;
  QLabel* lblIndexColor = nullptr;
  QLabel* lblIndexColor2 = nullptr;
  QPushButton* btnByLayer = nullptr;
  QPushButton* btnByBlock = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* edtIndexColor = nullptr;
  int32_t FIndexTag = 256;
  TVxColorPanel* pnlIndexPreview = nullptr;
  QWidget* pnlTrueColor = nullptr;
  QWidget* pnlHSL = nullptr;
  QLineEdit* edtHue = nullptr;
  QLineEdit* edtSat = nullptr;
  QLineEdit* edtLum = nullptr;
  TVxUpDown* udnHue = nullptr;
  TVxUpDown* udnSat = nullptr;
  TVxUpDown* udnLum = nullptr;
  QLineEdit* edtRed = nullptr;
  QLineEdit* edtGreen = nullptr;
  QLineEdit* edtBlue = nullptr;
  QLabel* lblTrueColor = nullptr;
  TVxColorPanel* pnlTruePreview = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  TVxHSLForm* FHSL = nullptr;
  TVxColorPanel* FIndexCells[256] = {};
  TVxColorPanel* FPresetCells[48] = {};
};

// Runs the dialog for a colour table: on OK the picked colour (added to
// the table when it has no entry of it yet) becomes the active colour, as
// one undo step.  False for a nil table, Cancel or an unusable value.
bool ShowColorsDialog(TVxColors* Colors);
// The same for the dialog commands, which hand the table as an object
// (False for anything but a Colors table).
bool ShowColorsDialogOf(TVxObject* Table);
