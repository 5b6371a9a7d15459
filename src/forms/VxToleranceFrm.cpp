/*
 * Edits a tolerance contents string through a fixed layout of symbol panels and line edits. The
 * constructor creates them under object names, and SetContents and GetContents reach each one by
 * that name, so a name must read the same in all three places. SetContents parses the string into
 * a TVxGeoTolData and spreads it over the widgets; GetContents gathers them into a new one and
 * writes the string. OK goes through TryAccept, which closes the dialog only when CheckFields
 * finds no separator. The installed hook runs the whole cycle for a caller and hands back the new
 * string after OK.
 */
#include "VxToleranceFrm.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "VxActionTolerance.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxGdtSymbolPanel.h"
#include "VxTolerance.h"
#include "VxToleranceSymbolFrm.h"
#include "tables/VxTextStyle.h"

namespace {

// A black host of a symbol panel that the panel fills.
TVxGdtSymbolPanel* AddPanel(QWidget* Parent, const char* Name, int X, int Y, int W = 22,
                            int H = 22) {
  auto* Host = new QFrame(Parent);
  Host->setGeometry(X, Y, W, H);
  Host->setFrameShape(QFrame::NoFrame);
  // Without auto fill a child widget does not paint its own Window colour, and the black set below
  // would not show.
  Host->setAutoFillBackground(true);
  QPalette Pal = Host->palette();
  Pal.setColor(QPalette::Window, Qt::black);
  Host->setPalette(Pal);
  auto* Fill = new QVBoxLayout(Host);
  Fill->setContentsMargins(0, 0, 0, 0);
  auto* P = new TVxGdtSymbolPanel(Host);
  P->setObjectName(QString::fromLatin1(Name));
  Fill->addWidget(P);
  return P;
}

QLineEdit* AddEdit(QWidget* Parent, const char* Name, int X, int Y, int W, int H = 21) {
  auto* E = new QLineEdit(Parent);
  E->setObjectName(QString::fromLatin1(Name));
  E->setGeometry(X, Y, W, H);
  return E;
}

// The groups share top 8 and height 81, so the two rows of fields line up across the dialog.
QGroupBox* AddGroup(QWidget* Parent, const QString& Caption, int X, int W) {
  auto* G = new QGroupBox(Caption, Parent);
  G->setGeometry(X, 8, W, 81);
  return G;
}

std::string Text(const QLineEdit* E) { return E->text().toStdString(); }

}  // namespace

TVxToleranceForm::TVxToleranceForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("tolerance"));
  setWindowTitle(QStringLiteral("形位公差"));
  setFont(QFont(QStringLiteral("Tahoma")));
  setFixedSize(598, 183);

  QGroupBox* Sym = AddGroup(this, QStringLiteral("符号"), 7, 42);
  FPanels.push_back(AddPanel(Sym, "sym1", 9, 18));
  FPanels.push_back(AddPanel(Sym, "sym2", 9, 50));
  // Filling one column completely before the next gives FPanels the order that Panels() promises:
  // dia11, dia12, met11, met12, then dia21 and so on.
  for (int Col = 1; Col <= 2; ++Col) {
    QGroupBox* G = AddGroup(this, QStringLiteral("公差%1").arg(Col), Col == 1 ? 53 : 206, 149);
    const std::string C = std::to_string(Col);
    // A name is kind, column, row: "dia", 1 and 2 give "dia12". The diameter panel stands at 9,
    // left of the edit at 38; the edit ends at 38 + 73 = 111, and the material panel follows at
    // 117.
    for (const char* Kind : {"dia", "met"})
      for (int Row = 1; Row <= 2; ++Row)
        FPanels.push_back(AddPanel(G, (Kind + C + std::to_string(Row)).c_str(),
                                   Kind[0] == 'd' ? 9 : 117, Row == 1 ? 18 : 50));
    for (int Row = 1; Row <= 2; ++Row)
      FEdits.push_back(
          AddEdit(G, ("tol" + C + std::to_string(Row)).c_str(), 38, Row == 1 ? 19 : 51, 73));
  }
  const int DatumX[] = {358, 438, 517};
  for (int Col = 1; Col <= 3; ++Col) {
    QGroupBox* G = AddGroup(this, QStringLiteral("基准%1").arg(Col), DatumX[Col - 1], 74);
    const std::string C = std::to_string(Col);
    for (int Row = 1; Row <= 2; ++Row)
      FEdits.push_back(
          AddEdit(G, ("dat" + C + std::to_string(Row)).c_str(), 6, Row == 1 ? 19 : 51, 33));
    for (int Row = 1; Row <= 2; ++Row)
      FPanels.push_back(
          AddPanel(G, ("datmet" + C + std::to_string(Row)).c_str(), 44, Row == 1 ? 18 : 50));
  }
  auto* Height = new QLabel(QStringLiteral("高度："), this);
  Height->move(66, 107);
  FEdits.push_back(AddEdit(this, "height", 111, 104, 120));
  auto* Zone = new QLabel(QStringLiteral("投影公差带："), this);
  Zone->move(251, 107);
  FPanels.push_back(AddPanel(this, "ptz", 384, 103, 24, 22));
  auto* Id = new QLabel(QStringLiteral("基准标识符："), this);
  Id->move(19, 136);
  FEdits.push_back(AddEdit(this, "datumid", 111, 133, 120));

  auto* Ok = new QPushButton(QStringLiteral("确定"), this);
  Ok->setObjectName(QStringLiteral("ok"));
  Ok->setGeometry(412, 152, 75, 23);
  Ok->setDefault(true);
  // Connected to TryAccept instead of accept, so that the texts are checked before the dialog can
  // close.
  connect(Ok, &QPushButton::clicked, this, &TVxToleranceForm::TryAccept);
  auto* Cancel = new QPushButton(QStringLiteral("取消"), this);
  Cancel->setObjectName(QStringLiteral("cancel"));
  Cancel->setGeometry(502, 152, 75, 23);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Runs after the last panel has been added, as only panels already in FPanels get a handler. The
  // name's start chooses it; "met11" and "datmet11" both match none of the tests and end at
  // MaterialClick, as would a panel with a new kind of name.
  for (TVxGdtSymbolPanel* P : FPanels) {
    const QString N = P->objectName();
    void (TVxToleranceForm::*Handler)(TVxGdtSymbolPanel*) =
        N.startsWith("sym")   ? &TVxToleranceForm::SymbolClick
        : N.startsWith("dia") ? &TVxToleranceForm::DiameterClick
        : N == "ptz"          ? &TVxToleranceForm::ProZoneClick
                              : &TVxToleranceForm::MaterialClick;
    // P and Handler are loop locals, so the lambda holds them by value.
    connect(P, &QAbstractButton::clicked, this, [this, P, Handler] { (this->*Handler)(P); });
  }
}

// The font is borrowed: the pointer is cleared and nothing is deleted.
TVxToleranceForm::~TVxToleranceForm() { FShx = nullptr; }

// Searches the children at any depth, since the panels sit inside hosts and groups. An unknown
// name gives null, and the callers use the result unchecked.
TVxGdtSymbolPanel* TVxToleranceForm::Panel(const char* Name) const {
  return findChild<TVxGdtSymbolPanel*>(QString::fromLatin1(Name));
}

QLineEdit* TVxToleranceForm::Edit(const char* Name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(Name));
}

// The form keeps the font as well as passing it on, because Pick hands it to each new picker.
void TVxToleranceForm::SetShx(TVxShx* Font) {
  FShx = Font;
  for (TVxGdtSymbolPanel* P : FPanels) {
    P->SetShx(Font);
    P->Refresh();
  }
}

void TVxToleranceForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  for (TVxGdtSymbolPanel* P : FPanels) P->Refresh();
}

void TVxToleranceForm::Pick(TVxGdtSymbolPanel* Panel, bool MaterialMode) {
  TVxToleranceSymbolForm Picker(this);
  // Setup comes first because it creates the panels that SetSymbol highlights. Cancel leaves the
  // panel as it was, while the picker's empty choice returns 0 and clears it.
  Picker.Setup(FShx, MaterialMode);
  Picker.SetSymbol(Panel->Symbol());
  if (VxExecDialog(Picker) == QDialog::Accepted) Panel->SetSymbol(Picker.GetSymbol());
}

void TVxToleranceForm::SymbolClick(TVxGdtSymbolPanel* Panel) { Pick(Panel, false); }
void TVxToleranceForm::MaterialClick(TVxGdtSymbolPanel* Panel) { Pick(Panel, true); }
// Switches without a picker: an empty panel gets 'n', and a panel with any symbol becomes empty.
void TVxToleranceForm::DiameterClick(TVxGdtSymbolPanel* Panel) {
  Panel->SetSymbol(Panel->Symbol() ? 0 : 'n');
}
void TVxToleranceForm::ProZoneClick(TVxGdtSymbolPanel* Panel) {
  Panel->SetSymbol(Panel->Symbol() ? 0 : 'p');
}

void TVxToleranceForm::SetContents(const std::string& Contents) {
  TVxGeoTolData D;
  StrToGeoTolData(Contents, D);
  Panel("sym1")->SetSymbol(D.Sym1);
  Panel("sym2")->SetSymbol(D.Sym2);
  // Lets one loop body serve both tolerance cells; C = 1 gives N = "2", so Tol2's Dia1 goes to
  // "dia21", column 2, row 1.
  const TVxTolData* Tols[] = {&D.Tol1, &D.Tol2};
  for (int C = 0; C < 2; ++C) {
    const TVxTolData& T = *Tols[C];
    const std::string N = std::to_string(C + 1);
    Panel(("dia" + N + "1").c_str())->SetSymbol(T.Dia1);
    Panel(("dia" + N + "2").c_str())->SetSymbol(T.Dia2);
    Edit(("tol" + N + "1").c_str())->setText(QString::fromStdString(T.Value1));
    Edit(("tol" + N + "2").c_str())->setText(QString::fromStdString(T.Value2));
    Panel(("met" + N + "1").c_str())->SetSymbol(T.Met1);
    Panel(("met" + N + "2").c_str())->SetSymbol(T.Met2);
  }
  const TVxDatumData* Dats[] = {&D.Dat1, &D.Dat2, &D.Dat3};
  for (int C = 0; C < 3; ++C) {
    const TVxDatumData& T = *Dats[C];
    const std::string N = std::to_string(C + 1);
    Edit(("dat" + N + "1").c_str())->setText(QString::fromStdString(T.Datum1));
    Edit(("dat" + N + "2").c_str())->setText(QString::fromStdString(T.Datum2));
    Panel(("datmet" + N + "1").c_str())->SetSymbol(T.Met1);
    Panel(("datmet" + N + "2").c_str())->SetSymbol(T.Met2);
  }
  Edit("height")->setText(QString::fromStdString(D.Height));
  Panel("ptz")->SetSymbol(D.ProTolZone);
  Edit("datumid")->setText(QString::fromStdString(D.DatumID));
}

// The mirror of SetContents. A field handled there but not here would be lost on OK, because D
// starts afresh and is not filled from the old string.
std::string TVxToleranceForm::GetContents() const {
  TVxGeoTolData D;
  D.Sym1 = Panel("sym1")->Symbol();
  D.Sym2 = Panel("sym2")->Symbol();
  TVxTolData* Tols[] = {&D.Tol1, &D.Tol2};
  for (int C = 0; C < 2; ++C) {
    TVxTolData& T = *Tols[C];
    const std::string N = std::to_string(C + 1);
    T.Dia1 = Panel(("dia" + N + "1").c_str())->Symbol();
    T.Dia2 = Panel(("dia" + N + "2").c_str())->Symbol();
    T.Value1 = Text(Edit(("tol" + N + "1").c_str()));
    T.Value2 = Text(Edit(("tol" + N + "2").c_str()));
    T.Met1 = Panel(("met" + N + "1").c_str())->Symbol();
    T.Met2 = Panel(("met" + N + "2").c_str())->Symbol();
  }
  TVxDatumData* Dats[] = {&D.Dat1, &D.Dat2, &D.Dat3};
  for (int C = 0; C < 3; ++C) {
    TVxDatumData& T = *Dats[C];
    const std::string N = std::to_string(C + 1);
    T.Datum1 = Text(Edit(("dat" + N + "1").c_str()));
    T.Datum2 = Text(Edit(("dat" + N + "2").c_str()));
    T.Met1 = Panel(("datmet" + N + "1").c_str())->Symbol();
    T.Met2 = Panel(("datmet" + N + "2").c_str())->Symbol();
  }
  D.Height = Text(Edit("height"));
  D.ProTolZone = Panel("ptz")->Symbol();
  D.DatumID = Text(Edit("datumid"));
  return GeoTolDataToStr(D);
}

// Walks the edits in creation order: tolerances, datums, height, datum identifier. "%%v" must
// match in lower case, "^J" in either case. The whole text is returned, and as it holds at least
// one separator it cannot be confused with the empty result for no match.
QString TVxToleranceForm::CheckFields() const {
  for (const QLineEdit* E : FEdits) {
    const QString T = E->text();
    if (T.contains(QStringLiteral("%%v")) ||
        T.contains(QStringLiteral("^J"), Qt::CaseInsensitive) || T.contains(QLatin1Char('\r')) ||
        T.contains(QLatin1Char('\n')) || T.contains(QLatin1Char('{')) ||
        T.contains(QLatin1Char('}')))
      return T;
  }
  return QString();
}

void TVxToleranceForm::TryAccept() {
  const QString Bad = CheckFields();
  if (Bad.isEmpty()) {
    accept();
    return;
  }
  // The dialog stays open with the entries intact. arg replaces only %1; the "%%v" in the message
  // has no digit after it and stays as written.
  VxMessageBox(this, QMessageBox::Warning, windowTitle(),
               QStringLiteral("“%1” 中含有 %%v、^J、换行或花括号, 公差中不能使用.").arg(Bad));
}

void VxInstallToleranceDialog() {
  VxToleranceDialogHook() = [](TVxDocument* Document, std::string& Contents) {
    TVxToleranceForm Form;
    // With no document, no style table or no "__GDT" style, the form opens without a font being
    // set.
    TVxTextStyles* Styles = Document ? Document->TextStyles() : nullptr;
    TVxTextStyle* Gdt = Styles ? Styles->GetItemByName("__GDT") : nullptr;
    if (Gdt) Form.SetShx(Gdt->Shx());
    Form.SetContents(Contents);
    // Contents is assigned only after OK, so a cancelled dialog leaves the caller's string
    // untouched.
    if (VxExecDialog(Form) != QDialog::Accepted) return false;
    Contents = Form.GetContents();
    return true;
  };
}
