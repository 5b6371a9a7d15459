/*
 * Builds the dialog in which dimension styles are edited beside a painted sample of the style on
 * show. Edits go into a working copy held by FModel; OK merges that copy into the table given to
 * SetDimStyles, while Cancel closes the dialog without merging. The Add helpers tie a control to a
 * getter and a setter, so DisplayStyle can load the controls from a style and a changed control
 * can write to FStyle. FLoading is the shared flag that keeps controls filled by code from writing
 * back. SetDimStyles has to follow construction, because the edit handlers return early while
 * FStyle is null.
 */
#include "VxDimStyleDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "VxAxes.h"
#include "VxBlocks.h"
#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxColorDialog.h"
#include "VxColors.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxGeo2DEdit.h"
#include "VxLineTypeDialog.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxTableCombos.h"
#include "VxTextStyle.h"
#include "VxTextStyleDialog.h"
#include "VxUnits.h"
#include "VxValueRange.h"

namespace {

// Style names and affixes are UTF-8 strings while the controls hold QString, so text crosses over
// here and returns through ToStd. Passing the size keeps a null byte inside the text from cutting
// it short.
QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

std::string ToStd(const QString& S) { return S.toUtf8().toStdString(); }

// The shortest decimal form of a number.
QString FloatToStr(double V) { return QString::number(V, 'g', 15); }

// Raises a flag for the length of a scope and then puts back the value it found, not plain false.
// A guard opened while loading is already under way therefore leaves the flag raised for the outer
// one. The destructor also covers early returns, as in edtStyleNameChange.
class TLoading {
 public:
  explicit TLoading(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TLoading() { FFlag = FOld; }
  TLoading(const TLoading&) = delete;
  TLoading& operator=(const TLoading&) = delete;

 private:
  // Held by reference, so the guard must end before the owner of the flag does.
  bool& FFlag;
  bool FOld;
};

// The panel the preview is painted on.
class TPreviewPanel : public QWidget {
 public:
  TPreviewPanel(TVxDimStylesForm* Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {}

 protected:
  // Painting is passed to the form, which holds the sample entities and the axes. RefreshPreview
  // prepares those and calls update() on this panel; the drawing itself waits for this event.
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    FForm->PaintPreview(P, size());
  }

 private:
  // Not owned. The form is the panel's ancestor in the widget tree and destroys it.
  TVxDimStylesForm* FForm;
};

QLabel* Label(QWidget* Parent, const QString& Text, int X, int Y, int W = 100) {
  auto* L = new QLabel(Text, Parent);
  L->setGeometry(X, Y, W, 20);
  return L;
}

QGroupBox* Group(QWidget* Parent, const QString& Title, int X, int Y, int W, int H) {
  auto* G = new QGroupBox(Title, Parent);
  G->setGeometry(X, Y, W, H);
  return G;
}

// Radio buttons under one parent exclude each other by Qt's default, so a set of choices needs a
// group box of its own. Two sets in the same box would behave as a single set.
QRadioButton* Radio(QWidget* Parent, const QString& Text, const char* Name, int X, int Y,
                    int W = 110) {
  auto* R = new QRadioButton(Text, Parent);
  R->setObjectName(Name);
  R->setGeometry(X, Y, W, 20);
  return R;
}

// The combo position is cast directly to TVxLengthUnit for both the primary and the alternate
// units, so the order here has to follow that enumeration.
const QStringList UnitFormats = {QStringLiteral("Scientific "), QStringLiteral("Decimal "),
                                 QStringLiteral("Engineering "), QStringLiteral("Architectural  "),
                                 QStringLiteral("Fractional")};

}  // namespace

// ---------------------------------------------------------------------------
// TVxResDimArrows

TVxResDimArrows::TVxResDimArrows() : FBlocks(std::make_unique<TVxBlocks>()) {
  // Loaded once, so that GetBitmap can look up arrow blocks by name for as long as this object
  // lives.
  FBlocks->LoadArrowBlocks();
}

TVxResDimArrows::~TVxResDimArrows() = default;

// Returns the 14 by 14 picture for an arrow name, ignoring case, and draws it on the first request
// only. A name that matches no kind, or a kind without a block, yields a fully transparent
// picture, which is cached like the others so the search isn't repeated.
QPixmap TVxResDimArrows::GetBitmap(const std::string& Name) {
  const std::string Key = ToStd(ToQ(Name).toUpper());
  if (auto It = FBitmaps.find(Key); It != FBitmaps.end()) return It->second;
  QPixmap Pix(14, 14);
  Pix.fill(Qt::transparent);
  // The block of the kind: "_" and the kind's name; "NONE" has none.
  TVxBlock* Block = nullptr;
  // The loop stops as soon as a block is found. Block names carry a leading underscore that kind
  // names lack, hence the prefix in the lookup.
  for (int K = dakClosedFilled; K <= dakNone && !Block; ++K) {
    const std::string KindName = DimArrowKindToName(static_cast<TVxDimArrowKind>(K), false);
    if (ToQ(KindName).toUpper() == ToQ(Key) && K != dakNone) {
      const int32_t I = FBlocks->IndexOfName("_" + KindName);
      if (I >= 0) Block = FBlocks->GetItem(I);
    }
  }
  if (Block && Block->Entities()) {
    // The arrowhead blocks are drawn for a size of 1 with the tip at the
    // origin, pointing left: the picture shows x from -1.1 to 0.1.
    TVxAxes Axes;
    // Both ranges span 1.3 units over 14 pixels, about 10.8 pixels a unit in either direction, so
    // arrowheads keep their proportions. The range beyond 0 and -1 leaves a margin around a head
    // of size 1.
    Axes.SetView(TVxRange{-1.15, 0.15}, TVxRange{-0.65, 0.65}, 14, 14, 0, 0);
    // The painter lives in this block so that it has finished with the pixmap before the pixmap is
    // copied into the cache and returned.
    QPainter P(&Pix);
    TVxCanvas Canvas;
    Canvas.SetPainter(&P);
    TVxEntities* List = Block->Entities();
    for (int32_t I = 0; I < List->Count(); ++I) {
      TVxEntity* E = List->GetItem(I);
      if (!E) continue;
      // The entity is computed against these small axes before it is drawn with them.
      E->Update(&Axes);
      E->Draw(&Canvas, &Axes, 1.0, dfPlot | dfBlack);
    }
    // The canvas lets go of the painter before the painter goes out of scope.
    Canvas.SetPainter(nullptr);
  }
  FBitmaps[Key] = Pix;
  return Pix;
}

// ---------------------------------------------------------------------------
// The dialog

TVxDimStylesForm::TVxDimStylesForm(QWidget* Parent)
    : QDialog(Parent), FAxes(std::make_unique<TVxAxes>()) {
  setObjectName("dimstyle");
  setWindowTitle(QStringLiteral("标注样式"));
  setFixedSize(559, 432);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("pages");
  PageControl1->setGeometry(6, 6, 547, 384);
  const QString Titles[7] = {QStringLiteral("样式列表"),   QStringLiteral("直线"),
                             QStringLiteral("符号和箭头"), QStringLiteral("文本"),
                             QStringLiteral("调整"),       QStringLiteral("主单位"),
                             QStringLiteral("换算单位")};
  QWidget* Pages[7];
  for (int I = 0; I < 7; ++I) {
    Pages[I] = new QWidget;
    PageControl1->addTab(Pages[I], Titles[I]);
  }
  // The pages come before CreateBoxes, because BuildLinesPage and BuildTextPage set the three
  // group pointers that it takes as parents.
  BuildListPage(Pages[0]);
  BuildLinesPage(Pages[1]);
  BuildArrowsPage(Pages[2]);
  BuildTextPage(Pages[3]);
  BuildFitPage(Pages[4]);
  BuildUnitsPage(Pages[5]);
  BuildAltUnitsPage(Pages[6]);
  CreateBoxes(FLinesGroup, FExtGroup, FTextGroup);

  // The preview is a child of the dialog, not of a page, so one panel serves the seven tabs;
  // PagesChanged moves it and raises it above the tab widget.
  pnlPreview = new QWidget(this);
  pnlPreview->setObjectName("preview");
  pnlPreview->resize(230, 180);
  FPanel = new TPreviewPanel(this, pnlPreview);
  FPanel->setGeometry(0, 0, 230, 180);
  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setGeometry(392, 398, 75, 25);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  btnCancel->setGeometry(476, 398, 75, 25);
  connect(btnOK, &QPushButton::clicked, this, &TVxDimStylesForm::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected only now because PagesChanged uses pnlPreview, and adding the first tab already
  // emits currentChanged. The direct call below then places the panel for the starting page.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PagesChanged(); });
  PagesChanged();
}

// The sample dimensions were given a style of the working copy through SetDimStyle. Clearing them
// in the body removes them while FModel and its styles still exist, whatever the order of the
// members.
TVxDimStylesForm::~TVxDimStylesForm() { FPreview.clear(); }

// The tab widget sits at y 6, so the panel goes to (200, 91) on the list page, below the labels,
// and to (305, 38) on the others, right of their 290 pixel wide groups.
void TVxDimStylesForm::PagesChanged() {
  const int Top = PageControl1->y();
  if (PageControl1->currentIndex() == 0)
    pnlPreview->move(200, Top + 85);
  else
    pnlPreview->move(305, Top + 32);
  pnlPreview->raise();
}

void TVxDimStylesForm::BuildListPage(QWidget* Page) {
  Label(Page, QStringLiteral("样式"), 10, 8);
  ltbDimStyles = new QListWidget(Page);
  ltbDimStyles->setObjectName("styles");
  ltbDimStyles->setGeometry(10, 30, 170, 240);
  Label(Page, QStringLiteral("编辑名称"), 10, 276);
  edtStyleName = new QLineEdit(Page);
  edtStyleName->setObjectName("name");
  edtStyleName->setGeometry(10, 298, 170, 24);
  Label(Page, QStringLiteral("当前标注样式:"), 194, 8, 90);
  lblCurrStyle = Label(Page, QString(), 284, 8, 160);
  lblCurrStyle->setObjectName("currentstyle");
  Label(Page, QStringLiteral("预览"), 194, 32);
  btnNew = new QPushButton(QStringLiteral("New"), Page);
  btnNew->setObjectName("new");
  btnNew->setGeometry(448, 60, 80, 25);
  btnDelete = new QPushButton(QStringLiteral("Delete"), Page);
  btnDelete->setObjectName("delete");
  btnDelete->setGeometry(448, 92, 80, 25);
  btnSetCurrent = new QPushButton(QStringLiteral("Set Current"), Page);
  btnSetCurrent->setObjectName("current");
  btnSetCurrent->setGeometry(448, 124, 80, 25);
  // This handler has no FLoading check. It relies on DisplayStyle returning at once for the style
  // already on show, which stops the loop when DisplayStyle itself selects the row. Row is -1 when
  // the list is cleared.
  connect(ltbDimStyles, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (WorkingCopy() && Row >= 0) DisplayStyle(WorkingCopy()->GetItem(Row));
  });
  // The name has a handler of its own instead of AddText, because it must be unique and is
  // repeated in the list and in the label of the current style.
  connect(edtStyleName, &QLineEdit::textChanged, this, [this] {
    if (!FLoading) edtStyleNameChange();
  });
  connect(btnNew, &QPushButton::clicked, this, &TVxDimStylesForm::btnNewClick);
  connect(btnDelete, &QPushButton::clicked, this, &TVxDimStylesForm::btnDeleteClick);
  connect(btnSetCurrent, &QPushButton::clicked, this, &TVxDimStylesForm::btnSetCurrentClick);
}

// Makes a label, an edit and two arrow buttons for one numeric property and registers them in
// FNumbers. Typing and stepping both end in TakeNumber, so the range check is shared. Refresh says
// whether a change redraws the sample; Enabled false shows the value but blocks editing.
void TVxDimStylesForm::AddNumber(QWidget* Parent, const QString& Caption, const char* Name, int X,
                                 int Y, std::function<double(TVxDimStyle*)> Get,
                                 std::function<void(TVxDimStyle*, double)> Set, double Step,
                                 bool Refresh, bool Enabled) {
  Label(Parent, Caption, X, Y + 2, 110);
  auto* Edit = new QLineEdit(Parent);
  Edit->setObjectName(Name);
  Edit->setGeometry(X + 112, Y, 80, 22);
  Edit->setEnabled(Enabled);
  auto* Up = new QToolButton(Parent);
  Up->setObjectName(QString::fromLatin1(Name) + QStringLiteral("up"));
  Up->setArrowType(Qt::UpArrow);
  Up->setGeometry(X + 192, Y, 16, 11);
  Up->setEnabled(Enabled);
  auto* Down = new QToolButton(Parent);
  Down->setObjectName(QString::fromLatin1(Name) + QStringLiteral("down"));
  Down->setArrowType(Qt::DownArrow);
  Down->setGeometry(X + 192, Y + 11, 16, 11);
  Down->setEnabled(Enabled);
  // The handlers capture the index rather than a reference, since later calls to push_back may
  // move the elements of FNumbers. The entry must be pushed before a handler can run.
  const size_t Index = FNumbers.size();
  FNumbers.push_back({Edit, std::move(Get), std::move(Set), Step, Refresh});
  // Kept is the value to return to after a refusal. It moves on when an edit is finished, not with
  // each keystroke.
  connect(Edit, &QLineEdit::editingFinished, this, [this, Index] {
    if (FStyle) FNumbers[Index].Kept = FNumbers[Index].Get(FStyle);
  });
  // Runs for each change of the text, so typing 25 first applies 2 and then 25. If 25 is refused,
  // the style goes back to Kept, the value from before the typing, and not to 2.
  connect(Edit, &QLineEdit::textChanged, this, [this, Index] {
    if (FLoading || !FStyle) return;
    TNumber& N = FNumbers[Index];
    bool Ok = false;
    const double V = N.Edit->text().trimmed().toDouble(&Ok);
    // Text that isn't a number, such as an empty field, and negative numbers are passed over
    // silently: the style keeps its last accepted value and the text stays for further typing.
    if (!Ok || V < 0 || !TakeNumber(N, V)) return;
    if (N.Refresh) RefreshPreview();
  });
  connect(Up, &QToolButton::clicked, this, [this, Index] { StepNumber(FNumbers[Index], 1); });
  connect(Down, &QToolButton::clicked, this, [this, Index] { StepNumber(FNumbers[Index], -1); });
}

// Moves the value by one step from what the style holds, not from the text, so unreadable text in
// the edit doesn't matter and is replaced by the result.
void TVxDimStylesForm::StepNumber(TNumber& N, int Direction) {
  if (FLoading || !FStyle) return;
  // Steps stop at zero: 0.003 stepped down by 0.005 gives 0, not -0.002.
  const double V = std::max(0.0, N.Get(FStyle) + Direction * N.Step);
  if (!TakeNumber(N, V)) return;
  N.Kept = N.Get(FStyle);
  {
    // The text is set under the guard because the style already has the value; otherwise
    // textChanged would send the rounded text through TakeNumber again.
    TLoading L(FLoading);
    N.Edit->setText(FloatToStr(N.Get(FStyle)));
  }
  if (N.Refresh) RefreshPreview();
}

// Tries a value on a copy of the style and writes it to FStyle only if the whole style still fits.
// On a refusal it restores Kept in the style and in the edit, tells the user and returns false.
// Callers must have checked that FStyle isn't null.
bool TVxDimStylesForm::TakeNumber(TNumber& N, double V) {
  // The check looks at a complete style, so the value is set on a full copy first. FStyle, which
  // the preview dimensions use, doesn't see a refused value.
  TVxDimStyle Trial;
  Trial.Assign(FStyle);
  N.Set(&Trial, V);
  if (VxDimStyleFits(dynamic_cast<TVxDimStyle*>(FModel.Counterpart(FStyle)), Trial)) {
    N.Set(FStyle, V);
    return true;
  }
  // Style and text are restored before the message box opens. The box takes the focus from the
  // edit, which can fire editingFinished, and that handler then reads the restored value into
  // Kept.
  N.Set(FStyle, N.Kept);
  {
    TLoading L(FLoading);
    N.Edit->setText(FloatToStr(N.Kept));
  }
  // Needed because earlier keystrokes of the same edit may already have been accepted and drawn.
  if (N.Refresh) RefreshPreview();
  VxMessageBox(this, QMessageBox::Warning, QString(), VxValueOutOfRange);
  N.Edit->setFocus();
  return false;
}

// Registers a check box in FFlags. A click writes through Set and redraws the sample, while
// DisplayStyle reads through Get under the loading flag, so showing a style doesn't change it
// here.
QCheckBox* TVxDimStylesForm::AddFlag(QWidget* Parent, const QString& Caption, const char* Name,
                                     int X, int Y, std::function<bool(TVxDimStyle*)> Get,
                                     std::function<void(TVxDimStyle*, bool)> Set) {
  auto* Box = new QCheckBox(Caption, Parent);
  Box->setObjectName(Name);
  Box->setGeometry(X, Y, 130, 20);
  const size_t Index = FFlags.size();
  FFlags.push_back({Box, std::move(Get), std::move(Set)});
  connect(Box, &QCheckBox::toggled, this, [this, Index](bool On) {
    if (FLoading || !FStyle) return;
    FFlags[Index].Set(FStyle, On);
    RefreshPreview();
  });
  return Box;
}

// Registers a combo box whose item index is the value that Get and Set exchange with the style.
// The items go in before the signal is connected, so filling the box reports no change. Boxes
// created with an empty list get their items from FillPrecision.
QComboBox* TVxDimStylesForm::AddChoice(QWidget* Parent, const QString& Caption, const char* Name,
                                       int X, int Y, int Width, const QStringList& Items,
                                       std::function<int(TVxDimStyle*)> Get,
                                       std::function<void(TVxDimStyle*, int)> Set) {
  Label(Parent, Caption, X, Y + 2, 110);
  auto* Box = new QComboBox(Parent);
  Box->setObjectName(Name);
  Box->setGeometry(X + 112, Y, Width, 22);
  Box->addItems(Items);
  const size_t Index = FChoices.size();
  FChoices.push_back({Box, std::move(Get), std::move(Set)});
  // An index of -1 means that no item is selected, for instance after a clear, and has no value to
  // write.
  connect(Box, &QComboBox::currentIndexChanged, this, [this, Index](int I) {
    if (FLoading || !FStyle || I < 0) return;
    FChoices[Index].Set(FStyle, I);
    RefreshPreview();
  });
  return Box;
}

// Registers a free text property. Each keystroke goes to the style as typed, without trimming, so
// a prefix or suffix can hold spaces and can be empty.
void TVxDimStylesForm::AddText(QWidget* Parent, const QString& Caption, const char* Name, int X,
                               int Y, std::function<std::string(TVxDimStyle*)> Get,
                               std::function<void(TVxDimStyle*, const std::string&)> Set) {
  Label(Parent, Caption, X, Y + 2, 40);
  auto* Edit = new QLineEdit(Parent);
  Edit->setObjectName(Name);
  Edit->setGeometry(X + 42, Y, 80, 22);
  const size_t Index = FTexts.size();
  FTexts.push_back({Edit, std::move(Get), std::move(Set)});
  connect(Edit, &QLineEdit::textChanged, this, [this, Index](const QString& Text) {
    if (FLoading || !FStyle) return;
    FTexts[Index].Set(FStyle, ToStd(Text));
    RefreshPreview();
  });
}

// The labels for colour, line type and line weight stand without controls here; CreateBoxes places
// the combos beside them later, using the groups stored in FLinesGroup and FExtGroup.
void TVxDimStylesForm::BuildLinesPage(QWidget* Page) {
  QGroupBox* G = Group(Page, QStringLiteral("尺寸线"), 8, 4, 290, 180);
  FLinesGroup = G;
  Label(G, QStringLiteral("颜色:"), 10, 24);
  Label(G, QStringLiteral("线形:"), 10, 52);
  Label(G, QStringLiteral("线宽:"), 10, 80);
  // Created disabled by the last argument: the value is shown but can't be edited here.
  AddNumber(
      G, QStringLiteral("超出标记:"), "extbeyondticks", 10, 106,
      [](TVxDimStyle* S) { return S->LinesProp()->ExtBeyondTicks(); },
      [](TVxDimStyle* S, double V) { S->LinesProp()->SetExtBeyondTicks(V); }, 0.005, true, false);
  AddNumber(
      G, QStringLiteral("基线间距:"), "baselinespacing", 10, 130,
      [](TVxDimStyle* S) { return S->LinesProp()->BaselineSpacing(); },
      [](TVxDimStyle* S, double V) { S->LinesProp()->SetBaselineSpacing(V); }, 0.005);
  Label(G, QStringLiteral("隐藏"), 10, 154, 40);
  AddFlag(
      G, QStringLiteral("尺寸线1"), "suppressline1", 60, 154,
      [](TVxDimStyle* S) { return S->LinesProp()->SuppressLine1(); },
      [](TVxDimStyle* S, bool V) { S->LinesProp()->SetSuppressLine1(V); });
  AddFlag(
      G, QStringLiteral("尺寸线2"), "suppressline2", 170, 154,
      [](TVxDimStyle* S) { return S->LinesProp()->SuppressLine2(); },
      [](TVxDimStyle* S, bool V) { S->LinesProp()->SetSuppressLine2(V); });
  G = Group(Page, QStringLiteral("尺寸界线"), 8, 188, 527, 160);
  FExtGroup = G;
  Label(G, QStringLiteral("颜色:"), 10, 24);
  Label(G, QStringLiteral("尺寸界线1线形:"), 10, 54);
  Label(G, QStringLiteral("尺寸界线2线形:"), 10, 85);
  Label(G, QStringLiteral("线宽:"), 10, 116);
  AddNumber(
      G, QStringLiteral("超出尺寸线:"), "extbeyonddimlines", 290, 30,
      [](TVxDimStyle* S) { return S->LinesProp()->ExtBeyondDimLines(); },
      [](TVxDimStyle* S, double V) { S->LinesProp()->SetExtBeyondDimLines(V); }, 0.005);
  AddNumber(
      G, QStringLiteral("起点偏移量:"), "extoriginoffset", 290, 60,
      [](TVxDimStyle* S) { return S->LinesProp()->ExtOriginOffset(); },
      [](TVxDimStyle* S, double V) { S->LinesProp()->SetExtOriginOffset(V); }, 0.005);
  Label(G, QStringLiteral("隐藏"), 290, 96, 40);
  AddFlag(
      G, QStringLiteral("尺寸界线1"), "extsuppressline1", 290, 118,
      [](TVxDimStyle* S) { return S->LinesProp()->ExtSuppressLine1(); },
      [](TVxDimStyle* S, bool V) { S->LinesProp()->SetExtSuppressLine1(V); });
  AddFlag(
      G, QStringLiteral("尺寸界线2"), "extsuppressline2", 400, 118,
      [](TVxDimStyle* S) { return S->LinesProp()->ExtSuppressLine2(); },
      [](TVxDimStyle* S, bool V) { S->LinesProp()->SetExtSuppressLine2(V); });
}

// Adds the colour, line type and line weight combos, which show objects of the copied tables
// instead of plain indexes and so stay outside FChoices. The position of a box in its array is the
// Which argument of the StyleColor and StyleLineType families; changing the order of the place
// tables means changing those switches too.
void TVxDimStylesForm::CreateBoxes(QWidget* LinesGroup, QWidget* ExtGroup, QWidget* TextGroup) {
  struct TPlace {
    QWidget* Parent;
    int X, Y, W;
    const char* Name;
  };
  const TPlace Colors[4] = {{LinesGroup, 105, 22, 150, "color"},
                            {ExtGroup, 105, 22, 150, "extcolor"},
                            {TextGroup, 105, 60, 165, "textcolor"},
                            {TextGroup, 105, 95, 120, "fillcolor"}};
  for (int I = 0; I < 4; ++I) {
    auto* Box = new TVxColorComboBox(Colors[I].Parent);
    Box->setObjectName(Colors[I].Name);
    Box->setGeometry(Colors[I].X, Colors[I].Y, Colors[I].W, 22);
    Box->setFixedWidth(Colors[I].W);
    // Handled is set before the guard, so the box gets the same answer whether or not a style is
    // written. An item that isn't a colour becomes null through the cast and is ignored by
    // SetStyleColor.
    Box->OnSelecting = [this, I](TVxTableComboBox*, TVxObject* Item, bool& Handled) {
      Handled = true;
      if (FLoading || !FStyle) return;
      SetStyleColor(I, dynamic_cast<TVxColor*>(Item));
      RefreshPreview();
    };
    Box->OnSelectOther = [this, I](TVxTableComboBox*) { PickOtherColor(I); };
    FColorBoxes[I] = Box;
  }
  const TPlace Types[3] = {{LinesGroup, 105, 50, 150, "linetype"},
                           {ExtGroup, 105, 52, 150, "extlinetype1"},
                           {ExtGroup, 105, 83, 150, "extlinetype2"}};
  for (int I = 0; I < 3; ++I) {
    auto* Box = new TVxLntypComboBox(Types[I].Parent);
    Box->setObjectName(Types[I].Name);
    Box->setGeometry(Types[I].X, Types[I].Y, Types[I].W, 22);
    Box->setFixedWidth(Types[I].W);
    Box->OnSelecting = [this, I](TVxTableComboBox*, TVxObject* Item, bool& Handled) {
      Handled = true;
      if (FLoading || !FStyle) return;
      SetStyleLineType(I, dynamic_cast<TVxLineType*>(Item));
      RefreshPreview();
    };
    Box->OnSelectOther = [this, I](TVxTableComboBox*) { PickOtherLineType(I); };
    FTypeBoxes[I] = Box;
  }
  const TPlace Weights[2] = {{LinesGroup, 105, 78, 150, "lineweight"},
                             {ExtGroup, 105, 114, 150, "extlineweight"}};
  for (int I = 0; I < 2; ++I) {
    auto* Box = new TVxLwtComboBox(Weights[I].Parent);
    Box->setObjectName(Weights[I].Name);
    Box->setGeometry(Weights[I].X, Weights[I].Y, Weights[I].W, 22);
    Box->setFixedWidth(Weights[I].W);
    // Weights arrive as plain numbers rather than table objects and are cast to TVxLineWeight. Box
    // 0 is the dimension line, box 1 the extension lines.
    Box->OnSelectingLineWeight = [this, I](TVxLwtComboBox*, int Weight, bool& Handled) {
      Handled = true;
      if (FLoading || !FStyle) return;
      if (I == 0)
        FStyle->LinesProp()->SetLineWeight(static_cast<TVxLineWeight>(Weight));
      else
        FStyle->LinesProp()->SetExtLineWeight(static_cast<TVxLineWeight>(Weight));
      RefreshPreview();
    };
    FWeightBoxes[I] = Box;
  }
  ckbNoneColor = new QCheckBox(QStringLiteral("空"), TextGroup);
  ckbNoneColor->setObjectName("nofill");
  ckbNoneColor->setGeometry(232, 96, 50, 20);
  // Switches the text fill off or on. Off is stored as the colour type ctNone and blanks the fill
  // combo. On selects entry 2 of the colour copy, the first after the two entries that
  // PickOtherColor treats apart, and hands that colour to the style.
  connect(ckbNoneColor, &QCheckBox::toggled, this, [this](bool On) {
    if (FLoading || !FStyle) return;
    if (On) {
      FColorBoxes[3]->ShowIndex(-1);
      FColorBoxes[3]->setEnabled(false);
      FStyle->TextProp()->FillColor()->SetColorType(ctNone);
    } else {
      FColorBoxes[3]->setEnabled(true);
      FColorBoxes[3]->ShowIndex(2);
      if (FColors && FColors->GetItem(2)) FStyle->TextProp()->SetFillColor(FColors->GetItem(2));
    }
    RefreshPreview();
  });
}

// Maps a colour box to its property: 0 dimension line, 1 extension lines, 2 text, and otherwise
// the text fill. FStyle must be set; ShowBoxes checks it first.
TVxColor* TVxDimStylesForm::StyleColor(int Which) const {
  switch (Which) {
    case 0: return FStyle->LinesProp()->Color();
    case 1: return FStyle->LinesProp()->ExtColor();
    case 2: return FStyle->TextProp()->TextColor();
    default: return FStyle->TextProp()->FillColor();
  }
}

// The counterpart of StyleColor, with the same numbering. A null colour leaves the style
// unchanged; a set FStyle is up to the caller.
void TVxDimStylesForm::SetStyleColor(int Which, TVxColor* Color) {
  if (!Color) return;
  switch (Which) {
    case 0: FStyle->LinesProp()->SetColor(Color); break;
    case 1: FStyle->LinesProp()->SetExtColor(Color); break;
    case 2: FStyle->TextProp()->SetTextColor(Color); break;
    default: FStyle->TextProp()->SetFillColor(Color); break;
  }
}

// Numbers the line type boxes: 0 dimension line, 1 first extension line, otherwise the second.
// SetStyleLineType has to keep the same mapping.
TVxLineType* TVxDimStylesForm::StyleLineType(int Which) const {
  switch (Which) {
    case 0: return FStyle->LinesProp()->LineType();
    case 1: return FStyle->LinesProp()->ExtLineType1();
    default: return FStyle->LinesProp()->ExtLineType2();
  }
}

void TVxDimStylesForm::SetStyleLineType(int Which, TVxLineType* Type) {
  if (!Type) return;
  switch (Which) {
    case 0: FStyle->LinesProp()->SetLineType(Type); break;
    case 1: FStyle->LinesProp()->SetExtLineType1(Type); break;
    default: FStyle->LinesProp()->SetExtLineType2(Type); break;
  }
}

// Reloads the object combos and the no-fill box from FStyle. It is also called when a picker is
// cancelled, to bring a box back from its entry for other values to what the style holds. The
// lists are handed over again each time, since SetDimStyles replaces the copies and the pickers
// add to them.
void TVxDimStylesForm::ShowBoxes() {
  if (!FStyle) return;
  const bool Old = FLoading;
  FLoading = true;
  for (int I = 0; I < 4; ++I) {
    FColorBoxes[I]->SetColors(FColors.get());
    // A fill that is switched off is shown as no colour, not as the colour object with type
    // ctNone.
    FColorBoxes[I]->ShowColor(I == 3 && !FStyle->TextProp()->HasFill() ? nullptr : StyleColor(I));
  }
  for (int I = 0; I < 3; ++I) {
    FTypeBoxes[I]->SetLineTypes(FLineTypes.get());
    FTypeBoxes[I]->ShowLineType(StyleLineType(I));
  }
  for (int I = 0; I < 2; ++I) {
    FWeightBoxes[I]->SetLineWeights(FWeights.get());
    FWeightBoxes[I]->ShowLineWeight(I == 0 ? FStyle->LinesProp()->LineWeight()
                                           : FStyle->LinesProp()->ExtLineWeight());
  }
  // Read after the colour loop, because it asks what the fill combo found. A fill counts as shown
  // only if the combo has a current object; without one the no-fill box is checked and the combo
  // disabled.
  const bool Fill =
      FStyle->TextProp()->HasFill() && FColors && FColorBoxes[3]->CurrentObject() != nullptr;
  // FLoading is still raised here. Without it the toggled handler would write ctNone or entry 2
  // over the fill of the style being shown.
  ckbNoneColor->setChecked(!Fill);
  FColorBoxes[3]->setEnabled(Fill);
  if (!Fill) FColorBoxes[3]->ShowIndex(-1);
  FLoading = Old;
}

// Lets the user choose a colour outside the list. A new colour is added to FColors, not to the
// document, and is marked tsNew so that Merge can find it and carry it over.
void TVxDimStylesForm::PickOtherColor(int Which) {
  if (!FStyle || !FColors) return;
  TVxColorsForm Form(this);
  if (VxExecDialog(Form) != QDialog::Accepted) {
    ShowBoxes();
    return;
  }
  const int32_t V = Form.GetColorValue();
  bool Added = false;
  // ByLayer, ByBlock and colours the copy holds already add nothing.
  if (Form.IsIndexColor()) {
    // Index colours are accepted from 1 to 255, which also keeps the cast to uint8_t exact. A
    // lookup result below 2 counts as not yet present: either nothing was found or the hit is one
    // of the first two entries.
    if (V >= 1 && V <= 255 && FColors->IndexOfColor(V, ctIndexColor) < 2)
      Added = FColors->AddIndexColor(static_cast<uint8_t>(V));
  } else if (V >= 0 && FColors->IndexOfColor(V, ctTrueColor) < 2) {
    Added = FColors->AddTrueColor(V);
  }
  if (!Added) {
    ShowBoxes();
    return;
  }
  // Takes the last entry as the one just added. The mark is joined to the existing status bits
  // instead of replacing them.
  TVxColor* New = FColors->GetItem(FColors->Count() - 1);
  New->SetStatus(New->Status() | tsNew);
  SetStyleColor(Which, New);
  ShowBoxes();
  RefreshPreview();
}

// Lets the user choose a line type, with the picker working on the copied table and not in manage
// mode. The choice is matched by name, so that the style refers to an entry of FLineTypes where
// there is one.
void TVxDimStylesForm::PickOtherLineType(int Which) {
  if (!FStyle || !FLineTypes) return;
  TVxLineTypesForm Form(this);
  Form.SetManageMode(false);
  Form.SetLineTypes(FLineTypes.get());
  if (VxExecDialog(Form) != QDialog::Accepted || !Form.SelectedLineType()) {
    ShowBoxes();
    return;
  }
  TVxLineType* Picked = Form.SelectedLineType();
  TVxLineType* Mine = FLineTypes->GetItem(FLineTypes->IndexOfName(Picked->Name()));
  if (!Mine || FLineTypes->IndexOf(Mine) == 0) {
    // A type the picker loaded from the library: the copy gets it too.
    auto Type = std::make_unique<TVxLineType>();
    // The picked type is cloned because the picker form ends with this method. The tsNew mark
    // makes Merge add the clone to the document.
    Type->Assign(Picked);
    Type->SetStatus(tsNew);
    Mine = FLineTypes->Add(std::move(Type));
  }
  SetStyleLineType(Which, Mine ? Mine : Picked);
  ShowBoxes();
  RefreshPreview();
}

// Fills the three arrow combos with the kinds from dakClosedFilled to dakNone. The combo index is
// cast straight to the kind, so the enumeration has to start at 0 and run without gaps.
void TVxDimStylesForm::BuildArrowsPage(QWidget* Page) {
  QGroupBox* G = Group(Page, QStringLiteral("箭头"), 8, 8, 290, 150);
  QStringList Kinds;
  for (int K = dakClosedFilled; K <= dakNone; ++K)
    Kinds.push_back(ToQ(DimArrowKindToName(static_cast<TVxDimArrowKind>(K), false)));
  // Builds one arrow combo with pictures. It captures G by reference, so it must be called before
  // G is pointed at the next group. The inner functions outlive this method and therefore capture
  // Which by value.
  auto Arrow = [&](const QString& Caption, const char* Name, int Y, int Which) {
    QComboBox* Box = AddChoice(
        G, Caption, Name, 10, Y, 160, Kinds,
        [Which](TVxDimStyle* S) {
          TVxDimSymbolArrowsProp* A = S->ArrowsProp();
          return static_cast<int>(Which == 0   ? A->ArrowFirst()
                                  : Which == 1 ? A->ArrowSecond()
                                               : A->ArrowLeader());
        },
        [Which](TVxDimStyle* S, int I) {
          const auto K = static_cast<TVxDimArrowKind>(I);
          TVxDimSymbolArrowsProp* A = S->ArrowsProp();
          if (Which == 0)
            A->SetArrowFirst(K);
          else if (Which == 1)
            A->SetArrowSecond(K);
          else
            A->SetArrowLeader(K);
        });
    Box->setMaxVisibleItems(12);
    Box->setIconSize(QSize(14, 14));
    for (int I = 0; I < Box->count(); ++I)
      Box->setItemIcon(I, QIcon(FArrows.GetBitmap(ToStd(Box->itemText(I)))));
    return Box;
  };
  cbxArrowFirst = Arrow(QStringLiteral("第一个箭头:"), "arrowfirst", 24, 0);
  cbxArrowSecond = Arrow(QStringLiteral("第二个箭头:"), "arrowsecond", 54, 1);
  cbxArrowLeader = Arrow(QStringLiteral("引线:"), "arrowleader", 84, 2);
  AddNumber(
      G, QStringLiteral("箭头大小:"), "arrowsize", 10, 116,
      [](TVxDimStyle* S) { return S->ArrowsProp()->ArrowSize(); },
      [](TVxDimStyle* S, double V) { S->ArrowsProp()->SetArrowSize(V); }, 0.005);
  G = Group(Page, QStringLiteral("圆心标记"), 8, 166, 290, 80);
  rdbCenter[0] = Radio(G, QStringLiteral("无"), "centernone", 10, 22, 60);
  rdbCenter[1] = Radio(G, QStringLiteral("标记"), "centermark", 10, 44, 60);
  rdbCenter[2] = Radio(G, QStringLiteral("直线"), "centerline", 70, 44, 60);
  // The button number is the enumeration value. Only the button being switched on writes; the one
  // switched off in the same click is ignored. The sample isn't redrawn, which matches the size
  // field below with Refresh set to false.
  for (int I = 0; I < 3; ++I)
    connect(rdbCenter[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (On && !FLoading && FStyle)
        FStyle->ArrowsProp()->SetCenterMark(static_cast<TVxDimCenterKind>(I));
    });
  AddNumber(
      G, QStringLiteral("大小:"), "marksize", 70, 22,
      [](TVxDimStyle* S) { return S->ArrowsProp()->MarkSize(); },
      [](TVxDimStyle* S, double V) { S->ArrowsProp()->SetMarkSize(V); }, 0.005, false);
  G = Group(Page, QStringLiteral("弧线长度符号"), 8, 254, 290, 92);
  rdbSym[0] = Radio(G, QStringLiteral("不显示"), "symnone", 10, 20, 160);
  rdbSym[1] = Radio(G, QStringLiteral("标注文本之前"), "syminfront", 10, 42, 160);
  rdbSym[2] = Radio(G, QStringLiteral("标注文本之上"), "symabove", 10, 64, 160);
  // Works like the centre mark buttons: the position in the array is the stored TVxSymbolPosition.
  for (int I = 0; I < 3; ++I)
    connect(rdbSym[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (On && !FLoading && FStyle)
        FStyle->ArrowsProp()->SetArcLenSymbolPos(static_cast<TVxSymbolPosition>(I));
    });
}

void TVxDimStylesForm::BuildTextPage(QWidget* Page) {
  QGroupBox* G = Group(Page, QStringLiteral("Text appearance"), 8, 4, 290, 190);
  FTextGroup = G;
  Label(G, QStringLiteral("文字样式:"), 10, 24);
  Label(G, QStringLiteral("文字颜色:"), 10, 62);
  Label(G, QStringLiteral("填充颜色:"), 10, 97);
  cbxTextStyle = new QComboBox(G);
  cbxTextStyle->setObjectName("textstyle");
  cbxTextStyle->setGeometry(122, 22, 120, 22);
  btnTextStyle = new QPushButton(QStringLiteral(".."), G);
  btnTextStyle->setObjectName("textstyles");
  btnTextStyle->setGeometry(248, 22, 30, 22);
  // The style refers to its text style by name, not by index, so this combo is kept out of
  // FChoices and DisplayStyle looks up the entry by its text.
  connect(cbxTextStyle, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (FLoading || !FStyle || I < 0) return;
    FStyle->TextProp()->SetTextStyle(ToStd(cbxTextStyle->itemText(I)));
    RefreshPreview();
  });
  connect(btnTextStyle, &QPushButton::clicked, this, &TVxDimStylesForm::btnTextStyleClick);
  AddNumber(
      G, QStringLiteral("文本高度:"), "textheight", 10, 130,
      [](TVxDimStyle* S) { return S->TextProp()->TextHeight(); },
      [](TVxDimStyle* S, double V) { S->TextProp()->SetTextHeight(V); }, 0.05);
  AddFlag(
      G, QStringLiteral("绘制文字边框"), "drawframe", 10, 160,
      [](TVxDimStyle* S) { return S->TextProp()->DrawFrame(); },
      [](TVxDimStyle* S, bool V) { S->TextProp()->SetDrawFrame(V); });
  G = Group(Page, QStringLiteral("文字位置"), 8, 196, 290, 150);
  AddChoice(
      G, QStringLiteral("垂直:"), "vertical", 10, 22, 150,
      {QStringLiteral("Centered"), QStringLiteral("Above")},
      [](TVxDimStyle* S) { return static_cast<int>(S->TextProp()->VerticalPosition()); },
      [](TVxDimStyle* S, int I) {
        S->TextProp()->SetVerticalPosition(static_cast<TVxVerticalTextPoint>(I));
      });
  AddChoice(
      G, QStringLiteral("横向:"), "horizontal", 10, 50, 150,
      {QStringLiteral("Centered"), QStringLiteral("At Ex Line 1"), QStringLiteral("At Ex Line 2"),
       QStringLiteral("Custom")},
      [](TVxDimStyle* S) { return static_cast<int>(S->TextProp()->HorizontalPosition()); },
      [](TVxDimStyle* S, int I) {
        S->TextProp()->SetHorizontalPosition(static_cast<TVxHorizontalTextPoint>(I));
      });
  AddNumber(
      G, QStringLiteral("从尺寸线偏移:"), "offset", 10, 80,
      [](TVxDimStyle* S) { return S->TextProp()->OffsetFromDimLine(); },
      [](TVxDimStyle* S, double V) { S->TextProp()->SetOffsetFromDimLine(V); }, 0.005);
  G = Group(Page, QStringLiteral("文本对齐"), 305, 196, 222, 90);
  rdbTextAlign[0] = Radio(G, QStringLiteral("水平"), "alignhorizontal", 10, 20, 200);
  rdbTextAlign[1] = Radio(G, QStringLiteral("与尺寸线对齐"), "alignwithdimline", 10, 42, 200);
  rdbTextAlign[2] = Radio(G, QStringLiteral("ISO 标准"), "alignisostandard", 10, 64, 200);
  // No loading guard: the checked button writes its pair back.
  for (int I = 0; I < 3; ++I)
    connect(rdbTextAlign[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (On) SetAlignment(I);
    });
}

// Turns the alignment button into two flags, inside and outside: 0 gives false and false, 1 gives
// true and true, 2 gives true and false. ShowAlignment does the reverse and must stay in step.
void TVxDimStylesForm::SetAlignment(int Tag) {
  if (!FStyle) return;
  FStyle->TextProp()->SetInsideAlign(Tag != 0);
  FStyle->TextProp()->SetOutsideAlign(Tag == 1);
}

void TVxDimStylesForm::BuildFitPage(QWidget* Page) {
  QGroupBox* G = Group(Page, QStringLiteral("标注特征比例"), 8, 8, 290, 70);
  AddNumber(
      G, QStringLiteral("使用全局比例"), "overallscale", 10, 28,
      [](TVxDimStyle* S) { return S->OverallScale(); },
      [](TVxDimStyle* S, double V) { S->SetOverallScale(V); }, 0.005);
}

// Fills a precision combo with zero written at 0 to 8 places in the given format, so the items
// show what the format looks like and the item index equals the precision. Angular chooses between
// the angle and the length enumeration for Format.
void TVxDimStylesForm::FillPrecision(QComboBox* Box, bool Angular, int Format, int Precision) {
  const bool Old = FLoading;
  // Clearing and refilling moves the current index, which would otherwise store a passing
  // precision in the style. The old flag is put back at the end, since DisplayStyle calls this
  // while it is loading.
  FLoading = true;
  Box->clear();
  for (int P = 0; P <= 8; ++P)
    Box->addItem(ToQ(Angular ? AngleToStr(static_cast<TVxAngleUnit>(Format),
                                          static_cast<uint8_t>(P), false, false, 0)
                             : LengthToStr(static_cast<TVxLengthUnit>(Format),
                                           static_cast<uint8_t>(P), false, false, 0)));
  Box->setCurrentIndex(Precision);
  FLoading = Old;
}

// Primary units and angle units. Choosing a format also rebuilds the precision list beside it,
// because the items are samples in that format; the stored precision is kept. The setters read the
// precision combos through this when they run, so those may be created after the format combos.
void TVxDimStylesForm::BuildUnitsPage(QWidget* Page) {
  QGroupBox* G = Group(Page, QStringLiteral("线性标注"), 8, 8, 290, 250);
  AddChoice(
      G, QStringLiteral("单位格式:"), "unitformat", 10, 22, 150, UnitFormats,
      [](TVxDimStyle* S) { return static_cast<int>(S->UnitsProp()->UnitFormat()); },
      [this](TVxDimStyle* S, int I) {
        S->UnitsProp()->SetUnitFormat(static_cast<TVxLengthUnit>(I));
        FillPrecision(cbxPrecision, false, I, S->UnitsProp()->Precision());
      });
  cbxPrecision = AddChoice(
      G, QStringLiteral("精度:"), "precision", 10, 50, 150, {},
      [](TVxDimStyle* S) { return static_cast<int>(S->UnitsProp()->Precision()); },
      [](TVxDimStyle* S, int I) { S->UnitsProp()->SetPrecision(static_cast<uint8_t>(I)); });
  AddChoice(
      G, QStringLiteral("分数格式:"), "decimal", 10, 78, 150,
      {QStringLiteral("."), QStringLiteral(","), QStringLiteral("(space)")},
      [](TVxDimStyle* S) {
        // The separator is stored as a character: item 0 is the point, 1 the comma and 2 the
        // space. A character other than comma or space shows as the point.
        const char C = S->UnitsProp()->Decimal();
        return C == ',' ? 1 : C == ' ' ? 2 : 0;
      },
      [](TVxDimStyle* S, int I) { S->UnitsProp()->SetDecimal(".,  "[I]); });
  AddNumber(
      G, QStringLiteral("舍入:"), "roundoff", 10, 106,
      [](TVxDimStyle* S) { return S->UnitsProp()->RoundOff(); },
      [](TVxDimStyle* S, double V) { S->UnitsProp()->SetRoundOff(V); }, 0.005);
  AddText(
      G, QStringLiteral("前缀:"), "prefix", 10, 134,
      [](TVxDimStyle* S) { return S->UnitsProp()->Prefix(); },
      [](TVxDimStyle* S, const std::string& V) { S->UnitsProp()->SetPrefix(V); });
  AddText(
      G, QStringLiteral("后缀:"), "suffix", 150, 134,
      [](TVxDimStyle* S) { return S->UnitsProp()->Suffix(); },
      [](TVxDimStyle* S, const std::string& V) { S->UnitsProp()->SetSuffix(V); });
  AddNumber(
      G, QStringLiteral("测量比例因子:"), "measurementscale", 10, 162,
      [](TVxDimStyle* S) { return S->UnitsProp()->MeasurementScale(); },
      [](TVxDimStyle* S, double V) { S->UnitsProp()->SetMeasurementScale(V); }, 0.005);
  AddFlag(
      G, QStringLiteral("前导"), "suppressleading", 10, 214,
      [](TVxDimStyle* S) { return S->UnitsProp()->SuppressLeading(); },
      [](TVxDimStyle* S, bool V) { S->UnitsProp()->SetSuppressLeading(V); });
  AddFlag(
      G, QStringLiteral("后续"), "suppresstrailing", 140, 214,
      [](TVxDimStyle* S) { return S->UnitsProp()->SuppressTrailing(); },
      [](TVxDimStyle* S, bool V) { S->UnitsProp()->SetSuppressTrailing(V); });
  Label(G, QStringLiteral("消零"), 10, 192);
  G = Group(Page, QStringLiteral("角度标注"), 8, 262, 290, 88);
  AddChoice(
      G, QStringLiteral("单位格式:"), "angunitformat", 10, 20, 150,
      {QStringLiteral("Degrees"), QStringLiteral("DegMinSec"), QStringLiteral("Grads"),
       QStringLiteral("Radians")},
      [](TVxDimStyle* S) { return static_cast<int>(S->UnitsProp()->AngUnitFormat()); },
      [this](TVxDimStyle* S, int I) {
        S->UnitsProp()->SetAngUnitFormat(static_cast<TVxAngleUnit>(I));
        FillPrecision(cbxAngPrecision, true, I, S->UnitsProp()->AngPrecision());
      });
  cbxAngPrecision = AddChoice(
      G, QStringLiteral("精度:"), "angprecision", 10, 46, 150, {},
      [](TVxDimStyle* S) { return static_cast<int>(S->UnitsProp()->AngPrecision()); },
      [](TVxDimStyle* S, int I) { S->UnitsProp()->SetAngPrecision(static_cast<uint8_t>(I)); });
  AddFlag(
      G, QStringLiteral("前导"), "angsuppressleading", 10, 68,
      [](TVxDimStyle* S) { return S->UnitsProp()->AngSuppressLeading(); },
      [](TVxDimStyle* S, bool V) { S->UnitsProp()->SetAngSuppressLeading(V); });
  AddFlag(
      G, QStringLiteral("后续"), "angsuppresstrailing", 140, 68,
      [](TVxDimStyle* S) { return S->UnitsProp()->AngSuppressTrailing(); },
      [](TVxDimStyle* S, bool V) { S->UnitsProp()->SetAngSuppressTrailing(V); });
}

// Repeats the unit controls for the alternate units, which live in AltUnitsProp with a format,
// precision, scale and affixes of their own.
void TVxDimStylesForm::BuildAltUnitsPage(QWidget* Page) {
  AddFlag(
      Page, QStringLiteral("显示换算单位"), "dispaltunits", 10, 8,
      [](TVxDimStyle* S) { return S->DispAltUnits(); },
      [](TVxDimStyle* S, bool V) { S->SetDispAltUnits(V); });
  QGroupBox* G = Group(Page, QStringLiteral("换算单位"), 8, 32, 290, 240);
  AddChoice(
      G, QStringLiteral("单位格式:"), "altunitformat", 10, 22, 150, UnitFormats,
      [](TVxDimStyle* S) { return static_cast<int>(S->AltUnitsProp()->UnitFormat()); },
      [this](TVxDimStyle* S, int I) {
        S->AltUnitsProp()->SetUnitFormat(static_cast<TVxLengthUnit>(I));
        FillPrecision(cbxAltPrecision, false, I, S->AltUnitsProp()->Precision());
      });
  cbxAltPrecision = AddChoice(
      G, QStringLiteral("精度:"), "altprecision", 10, 50, 150, {},
      [](TVxDimStyle* S) { return static_cast<int>(S->AltUnitsProp()->Precision()); },
      [](TVxDimStyle* S, int I) { S->AltUnitsProp()->SetPrecision(static_cast<uint8_t>(I)); });
  AddNumber(
      G, QStringLiteral("换算单位乘数:"), "altmultiplier", 10, 78,
      [](TVxDimStyle* S) { return S->AltUnitsProp()->MeasurementScale(); },
      [](TVxDimStyle* S, double V) { S->AltUnitsProp()->SetMeasurementScale(V); }, 0.005);
  // Shown for information only: the last argument creates the field disabled.
  AddNumber(
      G, QStringLiteral("舍入精度:"), "altround", 10, 106,
      [](TVxDimStyle* S) { return S->AltUnitsProp()->RoundOff(); },
      [](TVxDimStyle* S, double V) { S->AltUnitsProp()->SetRoundOff(V); }, 0.005, true, false);
  AddText(
      G, QStringLiteral("前缀:"), "altprefix", 10, 134,
      [](TVxDimStyle* S) { return S->AltUnitsProp()->Prefix(); },
      [](TVxDimStyle* S, const std::string& V) { S->AltUnitsProp()->SetPrefix(V); });
  AddText(
      G, QStringLiteral("后缀:"), "altsuffix", 150, 134,
      [](TVxDimStyle* S) { return S->AltUnitsProp()->Suffix(); },
      [](TVxDimStyle* S, const std::string& V) { S->AltUnitsProp()->SetSuffix(V); });
  Label(G, QStringLiteral("消零"), 10, 164);
  AddFlag(
      G, QStringLiteral("前导"), "altsuppressleading", 10, 186,
      [](TVxDimStyle* S) { return S->AltUnitsProp()->SuppressLeading(); },
      [](TVxDimStyle* S, bool V) { S->AltUnitsProp()->SetSuppressLeading(V); });
  AddFlag(
      G, QStringLiteral("后续"), "altsuppresstrailing", 140, 186,
      [](TVxDimStyle* S) { return S->AltUnitsProp()->SuppressTrailing(); },
      [](TVxDimStyle* S, bool V) { S->AltUnitsProp()->SetSuppressTrailing(V); });
  G = Group(Page, QStringLiteral("位置"), 8, 278, 290, 70);
  rdbAlt[0] = Radio(G, QStringLiteral("主值后"), "altafter", 10, 22);
  rdbAlt[1] = Radio(G, QStringLiteral("主值下"), "altbelow", 10, 44);
  // Button 0 stands for apAfterPrimary and button 1 for apBelowPrimary. DisplayStyle shows a
  // placement other than apBelowPrimary on button 0.
  for (int I = 0; I < 2; ++I)
    connect(rdbAlt[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (On && !FLoading && FStyle)
        FStyle->AltUnitsProp()->SetAltPlacement(I == 0 ? apAfterPrimary : apBelowPrimary);
    });
}

// ---------------------------------------------------------------------------
// Loading and showing

void TVxDimStylesForm::SetDimStyles(TVxDimStyles* Value) {
  // The sample and FStyle refer to styles of the previous working copy, so both are dropped before
  // FModel loads a new one. With FStyle null, the handlers stay quiet during the refill.
  FPreview.clear();
  FStyle = nullptr;
  FDocument = Value ? Value->GetDocument() : nullptr;
  FModel.Load(Value, FDocument != nullptr);
  FColors.reset();
  FLineTypes.reset();
  FWeights = std::make_unique<TVxLineWeights>();
  if (FDocument) {
    // Copies of the document's colours and line types with the same
    // identifiers; an entry marked new belongs to this run only.
    auto CopyOf = [](auto& Copy, auto* From) {
      // Keeping the identifiers lets an entry of the copy stand for its original. Clearing tsNew
      // here matters to Merge, which would otherwise add entries the document already has. The
      // loop is bounded by both counts in case the copy differs in length.
      Copy->Assign(From);
      for (int32_t I = 0; I < Copy->Count() && I < From->Count(); ++I) {
        Copy->GetItem(I)->SetID(From->GetItem(I)->ID());
        Copy->GetItem(I)->SetStatus(Copy->GetItem(I)->Status() & ~tsNew);
      }
    };
    if (FDocument->Colors()) {
      FColors = std::make_unique<TVxColors>();
      CopyOf(FColors, FDocument->Colors());
    }
    if (FDocument->LineTypes()) {
      FLineTypes = std::make_unique<TVxLineTypes>();
      CopyOf(FLineTypes, FDocument->LineTypes());
    }
  }
  // The text styles must be listed before DisplayStyle runs, since it searches that combo for the
  // style's text style.
  FillTextStyles();
  FillStyleList();
  if (!Value || !WorkingCopy()) return;
  // The index comes from the table but is used in the working copy, so the copy has to keep the
  // table's order. With no active style, the dialog opens without one on show.
  const int32_t Index = Value->GetActiveIndex();
  if (Index >= 0) {
    DisplayStyle(WorkingCopy()->GetItem(Index));
    lblCurrStyle->setText(ToQ(WorkingCopy()->GetItem(Index)->Name()));
  }
}

// Lists the text styles of the document itself; unlike colours and line types, they aren't copied.
// The combo stays empty without a document.
void TVxDimStylesForm::FillTextStyles() {
  TLoading L(FLoading);
  cbxTextStyle->clear();
  if (!FDocument || !FDocument->TextStyles()) return;
  TVxTextStyles* T = FDocument->TextStyles();
  for (int32_t I = 0; I < T->Count(); ++I) cbxTextStyle->addItem(ToQ(T->GetItem(I)->Name()));
}

void TVxDimStylesForm::FillStyleList() {
  TLoading L(FLoading);
  ltbDimStyles->clear();
  TVxDimStyles* Copy = WorkingCopy();
  if (!Copy) return;
  for (int32_t I = 0; I < Copy->Count(); ++I) ltbDimStyles->addItem(ToQ(Copy->GetItem(I)->Name()));
}

// Makes a style of the working copy the one being edited and loads the controls from it. A null
// style, one outside the copy and the one already on show are ignored, so a forced reload needs
// FStyle reset first.
void TVxDimStylesForm::DisplayStyle(TVxDimStyle* Style) {
  TVxDimStyles* Copy = WorkingCopy();
  if (!Copy || !Style || Style == FStyle) return;
  const int32_t Index = Copy->IndexOf(Style);
  if (Index < 0) return;
  // Set before the row is selected: the row handler calls back into this method, and the test
  // against FStyle ends that call at once.
  FStyle = Style;
  {
    TLoading L(FLoading);
    if (ltbDimStyles->currentRow() != Index) ltbDimStyles->setCurrentRow(Index);
    for (TNumber& N : FNumbers) {
      // The value on arrival becomes the one TakeNumber returns to if the first edit is refused.
      N.Kept = N.Get(Style);
      N.Edit->setText(FloatToStr(N.Kept));
    }
    for (const TFlag& F : FFlags) F.Box->setChecked(F.Get(Style));
    for (const TText& T : FTexts) T.Edit->setText(ToQ(T.Get(Style)));
    // The precision lists come before the loop over FChoices, which also sets the index of these
    // boxes; on a first display they would still be empty.
    FillPrecision(cbxPrecision, false, Style->UnitsProp()->UnitFormat(),
                  Style->UnitsProp()->Precision());
    FillPrecision(cbxAngPrecision, true, Style->UnitsProp()->AngUnitFormat(),
                  Style->UnitsProp()->AngPrecision());
    FillPrecision(cbxAltPrecision, false, Style->AltUnitsProp()->UnitFormat(),
                  Style->AltUnitsProp()->Precision());
    for (const TChoice& C : FChoices) C.Box->setCurrentIndex(C.Get(Style));
    // Values above 2 are shown on the last button, so the index stays within the array of three.
    rdbCenter[std::min<int>(Style->ArrowsProp()->CenterMark(), 2)]->setChecked(true);
    rdbSym[std::min<int>(Style->ArrowsProp()->ArcLenSymbolPos(), 2)]->setChecked(true);
    int T = 0;
    for (int I = 0; I < cbxTextStyle->count(); ++I)
      if (cbxTextStyle->itemText(I).compare(ToQ(Style->TextProp()->TextStyle()),
                                            Qt::CaseInsensitive) == 0) {
        T = I;
        break;
      }
    cbxTextStyle->setCurrentIndex(cbxTextStyle->count() ? T : -1);
    rdbAlt[Style->AltUnitsProp()->AltPlacement() == apBelowPrimary ? 1 : 0]->setChecked(true);
    edtStyleName->setText(ToQ(Style->Name()));
    // The first style of the table can't be renamed here, just as btnDeleteClick refuses to delete
    // row 0.
    edtStyleName->setEnabled(Index > 0);
  }
  ShowBoxes();
  ShowAlignment();
  RefreshPreview();
}

// Picks the button for the two flags: inside alone gives 2, neither gives 0, and the remaining
// pairs give 1. A style with only the outside flag thus shows as 1 and is written back with both
// flags set.
void TVxDimStylesForm::ShowAlignment() {
  const bool In = FStyle->TextProp()->InsideAlign();
  const bool Out = FStyle->TextProp()->OutsideAlign();
  const int Tag = In && !Out ? 2 : (In || Out) ? 1 : 0;
  // The checked button writes its pair back, also when it was checked.
  rdbTextAlign[Tag]->setChecked(true);
  // Called directly because setChecked sends no signal when the button is already checked.
  SetAlignment(Tag);
}

// ---------------------------------------------------------------------------
// The list page

void TVxDimStylesForm::edtStyleNameChange() {
  // Runs for each keystroke in the name field and renames the style at once, or puts the old name
  // back if the new one is empty or taken.
  TVxDimStyles* Copy = WorkingCopy();
  if (!Copy || !FStyle) return;
  const QString Typed = edtStyleName->text();
  const QString Key = Typed.trimmed().toLower();
  bool PutBack = Key.isEmpty();
  // Compares without regard to case and skips the style itself, so changing Iso to ISO is allowed,
  // while typing the name of another style is refused.
  for (int32_t I = 0; I < Copy->Count() && !PutBack; ++I)
    PutBack = Copy->GetItem(I) != FStyle && ToQ(Copy->GetItem(I)->Name()).toLower() == Key;
  if (PutBack) {
    TLoading L(FLoading);
    edtStyleName->setText(ToQ(FStyle->Name()));
    return;
  }
  // The name shows in up to three places: the style, its row in the list and, for the active
  // style, the label at the top. They are updated together here.
  FStyle->SetName(ToStd(Typed));
  if (QListWidgetItem* Item = ltbDimStyles->item(Copy->IndexOf(FStyle))) Item->setText(Typed);
  if (Copy->Active() == FStyle) lblCurrStyle->setText(Typed);
}

// Adds a style to the working copy, starting from the settings of the selected row, and shows it.
// The table itself isn't touched until Merge.
void TVxDimStylesForm::btnNewClick() {
  TVxDimStyles* Copy = WorkingCopy();
  if (!Copy) return;
  std::string Name;
  // Tries numbers upwards until one is free, ignoring case. With DimStyle1 and dimstyle2 present
  // the result is DimStyle3; if DimStyle1 was deleted, its number is used again.
  for (int N = 1;; ++N) {
    Name = "DimStyle" + std::to_string(N);
    bool Taken = false;
    for (int32_t I = 0; I < Copy->Count() && !Taken; ++I)
      Taken = ToQ(Copy->GetItem(I)->Name()).compare(ToQ(Name), Qt::CaseInsensitive) == 0;
    if (!Taken) break;
  }
  auto Style = std::make_unique<TVxDimStyle>();
  if (TVxDimStyle* From = Copy->GetItem(ltbDimStyles->currentRow())) Style->Assign(From);
  // Set after Assign, so the new name stands whatever was copied from the source style.
  Style->SetName(Name);
  // Only a style made here is new.
  Style->SetStatus(tsNew);
  TVxDimStyle* Added = Copy->Add(std::move(Style));
  if (!Added) return;
  {
    TLoading L(FLoading);
    // The row must exist before DisplayStyle selects the style's index in the list, and list rows
    // and copy entries have to keep the same order.
    ltbDimStyles->addItem(ToQ(Name));
  }
  DisplayStyle(Added);
}

// Changes the active style of the working copy only. Merge later turns it into the tsCurrent mark.
void TVxDimStylesForm::btnSetCurrentClick() {
  TVxDimStyles* Copy = WorkingCopy();
  const int Row = ltbDimStyles->currentRow();
  if (!Copy || Row < 0) return;
  Copy->SetActiveIndex(Row);
  if (Copy->Active()) lblCurrStyle->setText(ToQ(Copy->Active()->Name()));
}

// Deletes the selected style from the working copy. Row 0, the active style, the standard style
// and styles without the tsUnreferenced mark are left alone, without a message.
void TVxDimStylesForm::btnDeleteClick() {
  TVxDimStyles* Copy = WorkingCopy();
  const int Row = ltbDimStyles->currentRow();
  if (!Copy || Row <= 0) return;
  TVxDimStyle* Style = Copy->GetItem(Row);
  if (!Style || Style == Copy->Active() || Style == Copy->Standard() ||
      !(Style->Status() & tsUnreferenced))
    return;
  // The controls and the sample dimensions still point at this style, so both references go before
  // RemoveAt destroys it.
  FStyle = nullptr;
  FPreview.clear();
  if (!Copy->RemoveAt(Row)) return;
  {
    TLoading L(FLoading);
    // takeItem hands over ownership of the list item, so it has to be deleted here.
    delete ltbDimStyles->takeItem(Row);
  }
  ltbDimStyles->setCurrentRow(0);
  // Covers the case where row 0 was already current and no row signal comes. If the signal did
  // come, the style is on show and this call returns at once.
  DisplayStyle(Copy->GetItem(0));
}

// Opens the text style dialog on the document's own table, then rebuilds the combo, because styles
// may have been added, renamed or removed there.
void TVxDimStylesForm::btnTextStyleClick() {
  if (!FDocument || !FStyle) return;
  ShowTextStylesDialog(FDocument->TextStyles());
  FillTextStyles();
  int Found = -1;
  for (int I = 0; I < cbxTextStyle->count() && Found < 0; ++I)
    if (cbxTextStyle->itemText(I).compare(ToQ(FStyle->TextProp()->TextStyle()),
                                          Qt::CaseInsensitive) == 0)
      Found = I;
  // Selecting the entry is only a display step, so the combo's handler must not write. Where the
  // name has vanished, the style is moved to the standard text style explicitly below.
  TLoading L(FLoading);
  if (Found >= 0) {
    cbxTextStyle->setCurrentIndex(Found);
  } else {
    cbxTextStyle->setCurrentIndex(0);
    if (FDocument->TextStyles()->Standard())
      FStyle->TextProp()->SetTextStyle(FDocument->TextStyles()->Standard()->Name());
  }
}

// ---------------------------------------------------------------------------
// The preview

void TVxDimStylesForm::RefreshPreview() {
  // Rebuilds the sample from scratch for FStyle, fits the view to it and asks for a repaint. It is
  // called after changes that alter the picture, so it has to work for whatever values the style
  // holds.
  if (!FStyle) return;
  FPreview.clear();
  for (auto& D : VxDimStyleSample(FDocument)) FPreview.push_back(std::move(D));
  // Large styles would swamp the small sample, so the sample grows with them. An overall scale of
  // 50 gives a factor of 50; scale 1 with text height 10 gives 10 / 2.5 = 4; scale 1.5 with text
  // height 3 stays below 2 and gives 1, which means no scaling.
  double F = FStyle->OverallScale();
  if (F < 2 && FStyle->TextProp()->TextHeight() > 5) F = FStyle->TextProp()->TextHeight() / 2.5;
  FFactor = F >= 2 ? F : 1;
  const int W = std::max(1, pnlPreview->width());
  const int H = std::max(1, pnlPreview->height());
  // A provisional view of 70 by 50 units. The entities need axes for their first Update, and only
  // that yields the bounds from which the final view is made.
  FAxes->SetView(TVxRange{-20, 50}, TVxRange{-10, 40}, W, H, 0, 0);
  bool Have = false;
  TRect2D Box;
  for (auto& E : FPreview) {
    if (FFactor >= 2) E->Scale(TPoint2D{0, 0}, FFactor);
    if (auto* D = dynamic_cast<TVxDimension*>(E.get())) {
      D->SetDimStyle(nullptr);
      D->SetDimStyle(FStyle);
    }
    E->Update(FAxes.get());
    // Invisible entities are updated but don't widen the box.
    if (!E->GetVisible()) continue;
    Box = Have ? UnionRects(Box, E->Bounds()) : E->Bounds();
    Have = true;
  }
  if (Have) {
    // Trims the box so the sample fills the panel more tightly: bounds from (0, 0) to (60, 40)
    // become (3, 8) to (54, 34).
    Box.X1 += 3;
    Box.Y1 += 8;
    Box.X2 -= 6;
    Box.Y2 -= 6;
    // A small sample can vanish under the trimming: a width of 8 from 0 gives X1 = 3 and X2 = 2.
    // The provisional view is kept then.
    if (Box.X2 > Box.X1 && Box.Y2 > Box.Y1)
      FAxes->SetViewRect(Box, std::nullopt, std::nullopt, W, H);
    // A second Update, since the first was computed for the provisional view.
    for (auto& E : FPreview) E->Update(FAxes.get());
  }
  FPanel->update();
}

// Draws the entities RefreshPreview left ready and changes nothing in them, so it can run for each
// paint event. With an empty FPreview the panel is plain black.
void TVxDimStylesForm::PaintPreview(QPainter& P, const QSize& Size) {
  P.fillRect(QRect(QPoint(0, 0), Size), Qt::black);
  TVxCanvas Canvas;
  Canvas.SetPainter(&P);
  for (auto& E : FPreview) E->Draw(&Canvas, FAxes.get(), 1.0, 0);
  Canvas.SetPainter(nullptr);
}

// ---------------------------------------------------------------------------
// The merge

void TVxDimStylesForm::Merge() {
  // Writes the working copy back. It first settles the tsCurrent marks, then gives FModel two
  // callbacks for the colours and line types and lets it do the merge.
  TVxDimStyles* Table = DimStyles();
  TVxDimStyles* Copy = WorkingCopy();
  if (!Table || !Copy) return;
  TVxDimStyle* Active = Copy->Active();
  // The copy's active style decides, not the current bits of the marking.
  for (int32_t I = 0; I < Copy->Count(); ++I) {
    TVxDimStyle* S = Copy->GetItem(I);
    // The other status bits stay as they are. With no active style the mark is cleared throughout
    // the copy.
    S->SetStatus(S == Active ? (S->Status() | tsCurrent) : (S->Status() & ~tsCurrent));
  }
  // The callbacks hold plain pointers to the copied tables, which SetDimStyles replaces. Merge
  // sets both callbacks anew each time, so they match the current copies when FModel runs them.
  TVxDocument* Doc = FDocument;
  TVxColors* Colors = FColors.get();
  TVxLineTypes* Types = FLineTypes.get();
  // The colours and line types picked during this run go to the document
  // first, in the same undo step.
  FModel.BeforeItems = [Doc, Colors, Types] {
    if (!Doc) return;
    if (Colors && Doc->Colors())
      for (int32_t I = 0; I < Colors->Count(); ++I) {
        TVxColor* C = Colors->GetItem(I);
        // Entries without the mark came from the document when the copies were made. A marked
        // entry is added whether or not a style still uses it.
        if (!(C->Status() & tsNew)) continue;
        // The document gets a clone with a clean status, and the entry itself stays in the copy,
        // where the boxes and styles of this dialog refer to it.
        auto Fresh = std::make_unique<TVxColor>();
        Fresh->Assign(C);
        Fresh->SetStatus(0);
        Doc->Colors()->Add(std::move(Fresh));
        // Clearing the mark keeps a second merge from adding the same colour again and lets
        // Pending answer false.
        C->SetStatus(C->Status() & ~tsNew);
      }
    if (Types && Doc->LineTypes())
      for (int32_t I = 0; I < Types->Count(); ++I) {
        TVxLineType* T = Types->GetItem(I);
        if (!(T->Status() & tsNew)) continue;
        auto Fresh = std::make_unique<TVxLineType>();
        Fresh->Assign(T);
        Fresh->SetStatus(0);
        Doc->LineTypes()->Add(std::move(Fresh));
        T->SetStatus(T->Status() & ~tsNew);
      }
  };
  FModel.Pending = [Colors, Types] {
    // Reports whether a picked colour or line type still waits to be added, something the styles
    // alone wouldn't show.
    if (Colors)
      for (int32_t I = 0; I < Colors->Count(); ++I)
        if (Colors->GetItem(I)->Status() & tsNew) return true;
    if (Types)
      for (int32_t I = 0; I < Types->Count(); ++I)
        if (Types->GetItem(I)->Status() & tsNew) return true;
    return false;
  };
  FModel.Merge();
}

// The merge comes before accept, while the dialog and its working copy are still in use. Cancel
// goes straight to reject and skips it.
void TVxDimStylesForm::btnOKClick() {
  Merge();
  accept();
}

// Runs the dialog on a table and returns once it is closed. The result tells only that the dialog
// was shown: it is true after Cancel as well, and false for a null table.
bool ShowDimStylesDialog(TVxDimStyles* DimStyles) {
  if (!DimStyles) return false;
  TVxDimStylesForm Form;
  Form.SetDimStyles(DimStyles);
  VxExecDialog(Form);
  return true;
}

// Entry for callers that hold the table as a plain object. An object of another type becomes null
// through the cast, so no dialog opens and the result is false.
bool ShowDimStylesDialogOf(TVxObject* Table) {
  return ShowDimStylesDialog(dynamic_cast<TVxDimStyles*>(Table));
}
