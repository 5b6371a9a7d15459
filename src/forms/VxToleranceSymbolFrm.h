// The symbol picker of the tolerance dialog: a row of material conditions
// ("包容条件") or three rows of the fourteen tolerance symbols ("符号"), each
// with an empty choice; a click on a panel chooses it and closes the picker
// with OK.  Its panels are named after their character ("j", "m", ...), the
// empty one "none".
#pragma once

#include <QDialog>

#include <vector>

class QFrame;
class TVxGdtSymbolPanel;
class TVxShx;

class TVxToleranceSymbolForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxToleranceSymbolForm(QWidget* Parent = nullptr);

  // Fills the picker with the panels of one mode, drawn with Font.
  void Setup(TVxShx* Font, bool MaterialMode);
  // Highlights exactly the panels showing C (the empty one for 0).
  void SetSymbol(char C);
  // The character of the first highlighted panel; 0 for none.
  char GetSymbol() const;
  const std::vector<TVxGdtSymbolPanel*>& Panels() const { return FPanels; }
  QFrame* ClientPanel() const { return pnlClient; }

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  TVxGdtSymbolPanel* AddPanel(char C, int Row, int Column);
  void PanelClick(TVxGdtSymbolPanel* Panel);

  QFrame* pnlClient;
  TVxShx* FShx = nullptr;
  std::vector<TVxGdtSymbolPanel*> FPanels;
};
