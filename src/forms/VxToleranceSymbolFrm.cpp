/*
 * Offers a set of symbol panels and keeps the choice as the highlight on one of them. Setup builds
 * one mode's panels and highlights the empty one, SetSymbol moves the highlight, and GetSymbol
 * reads it back after the dialog closes.
 */
#include "VxToleranceSymbolFrm.h"

#include <QFrame>

#include "VxGdtSymbolPanel.h"

TVxToleranceSymbolForm::TVxToleranceSymbolForm(QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pnlClient(new QFrame(this)) {
  setObjectName(QStringLiteral("tolsymbol"));
  setWindowTitle(QStringLiteral("公差符号"));
  setFont(QFont(QStringLiteral("Tahoma")));
  pnlClient->setObjectName(QStringLiteral("pnlClient"));
  pnlClient->setGeometry(0, 0, 185, 41);
  setFixedSize(185, 41);
}

TVxGdtSymbolPanel* TVxToleranceSymbolForm::AddPanel(char C, int Row, int Column) {
  auto* P = new TVxGdtSymbolPanel(pnlClient);
  P->setObjectName(C ? QString(QChar(C)) : QStringLiteral("none"));
  // Column 4 starts at 5 + 37 * 4 = 153 and ends at 181, inside the width of 190.
  P->setGeometry(5 + 37 * Column, Row == 0 ? 5 : Row == 1 ? 38 : 71, 28, 32);
  P->setFont(font());
  P->SetShx(FShx);
  P->SetSymbol(C);
  connect(P, &QAbstractButton::clicked, this, [this, P] { PanelClick(P); });
  FPanels.push_back(P);
  return P;
}

// Adds panels without removing earlier ones, so call it once per picker and before SetSymbol.
void TVxToleranceSymbolForm::Setup(TVxShx* Font, bool MaterialMode) {
  FShx = Font;
  if (MaterialMode) {
    pnlClient->setGeometry(0, 0, 153, 38);
    setFixedSize(153, 38);
    setWindowTitle(QStringLiteral("包容条件"));
    int Column = 0;
    for (char C : {'m', 'l', 's'}) AddPanel(C, 0, Column++);
    AddPanel(0, 0, Column)->SetSelected(true);
    return;
  }
  pnlClient->setGeometry(0, 0, 190, 104);
  setFixedSize(190, 104);
  setWindowTitle(QStringLiteral("符号"));
  const char* Rows[] = {"jrifb", "agceu", "dkht"};
  // A row ends at its string's zero byte. The last one has four symbols, which leaves column 4 for
  // the empty panel.
  for (int Row = 0; Row < 3; ++Row)
    for (int Column = 0; Rows[Row][Column]; ++Column) AddPanel(Rows[Row][Column], Row, Column);
  AddPanel(0, 2, 4)->SetSelected(true);
}

void TVxToleranceSymbolForm::SetSymbol(char C) {
  // A character without a panel clears every highlight, and GetSymbol then returns 0.
  for (TVxGdtSymbolPanel* P : FPanels) P->SetSelected(P->Symbol() == C);
}

char TVxToleranceSymbolForm::GetSymbol() const {
  for (TVxGdtSymbolPanel* P : FPanels)
    if (P->Selected()) return P->Symbol();
  return 0;
}

void TVxToleranceSymbolForm::PanelClick(TVxGdtSymbolPanel* Panel) {
  SetSymbol(Panel->Symbol());
  accept();
}

void TVxToleranceSymbolForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  for (TVxGdtSymbolPanel* P : FPanels) P->Refresh();
}
