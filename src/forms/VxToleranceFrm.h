// The geometric tolerance dialog ("形位公差"): edits a tolerance contents
// string field by field: two rows of a symbol, two tolerance cells
// (diameter sign, value, material condition) and three datum cells
// (letters, material condition), then the projected zone's height and
// sign and the datum identifier.  The sign panels are GDT symbol panels: a
// click on a symbol or material panel opens the symbol picker, one on a
// diameter or projected-zone panel switches its sign.
//
// Field names (the object names): the panels "sym1" "sym2", "dia11"
// "dia12" "dia21" "dia22", "met11" "met12" "met21" "met22", "datmet11" ..
// "datmet32", "ptz"; the edits "tol11" "tol12" "tol21" "tol22", "dat11" ..
// "dat32", "height", "datumid"; the buttons "ok" and "cancel".  The first
// digit is the column, the second the row.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class TVxDocument;
class TVxGdtSymbolPanel;
class TVxShx;

class TVxToleranceForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxToleranceForm(QWidget* Parent = nullptr);
  ~TVxToleranceForm() override;

  // The GDT font of the dialog and all its panels.
  void SetShx(TVxShx* Font);
  TVxShx* Shx() const { return FShx; }
  // Shows the fields of a contents string.
  void SetContents(const std::string& Contents);
  // The contents string of the fields; edit texts are taken as they are.
  std::string GetContents() const;
  // The text of the first edit holding a separator of the contents string
  // ("%%v", "^J", a line break or a brace), which would change the frame's
  // other cells; empty when there is none.
  QString CheckFields() const;

  // The seventeen panels in their fixed order: sym1, sym2, dia11, dia12,
  // met11, met12, dia21, dia22, met21, met22, datmet11, datmet12, datmet21,
  // datmet22, datmet31, datmet32, ptz.
  const std::vector<TVxGdtSymbolPanel*>& Panels() const { return FPanels; }

  // The click handlers of the panels.
  void SymbolClick(TVxGdtSymbolPanel* Panel);
  void MaterialClick(TVxGdtSymbolPanel* Panel);
  void DiameterClick(TVxGdtSymbolPanel* Panel);
  void ProZoneClick(TVxGdtSymbolPanel* Panel);

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  TVxGdtSymbolPanel* Panel(const char* Name) const;
  QLineEdit* Edit(const char* Name) const;
  // The picker in one mode for a panel; its choice on OK.
  void Pick(TVxGdtSymbolPanel* Panel, bool MaterialMode);
  void TryAccept();

  TVxShx* FShx = nullptr;
  std::vector<TVxGdtSymbolPanel*> FPanels;
  std::vector<QLineEdit*> FEdits;
};

// Makes this dialog the tolerance command's and the idle double click's
// (VxToleranceDialogHook); the program calls it once at start-up.
void VxInstallToleranceDialog();
