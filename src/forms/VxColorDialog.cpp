/*
 * Lets the user choose a palette index, ByLayer, ByBlock or a true colour, and can make the choice
 * the active entry of a colour table. The active tab decides how a value is read and written, so
 * it must be set before SetColorValue. On the true colour page, cells, edits and arrows push
 * changes into the picker FHSL, whose callback HSLChange refreshes preview and edits with the
 * edits' signals blocked. On the index page the text of one edit is the choice, and ValidateColor
 * turns it into FIndexTag. ShowColorsDialog runs the form and books the result as one undo group.
 */
#include "VxColorDialog.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

#include "VxColors.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxHSLPicker.h"

// ---------------------------------------------------------------------------
// Helpers

const char* const TrueColorPresets[48] = {
    "255,128,128", "255,255,128", "128,255,128", "0,255,128",   "128,255,255", "0,128,255",
    "255,128,192", "255,128,255", "255,0,0",     "255,255,0",   "128,255,0",   "0,255,64",
    "0,255,255",   "0,128,192",   "128,128,192", "255,0,255",   "128,64,64",   "255,128,64",
    "0,255,0",     "0,128,128",   "0,64,128",    "128,128,255", "128,0,64",    "255,0,128",
    "128,0,0",     "255,128,0",   "0,128,0",     "0,128,64",    "0,0,255",     "0,0,160",
    "128,0,128",   "128,0,255",   "64,0,0",      "128,64,0",    "0,64,0",      "0,64,64",
    "0,0,128",     "0,0,64",      "64,0,64",     "64,0,128",    "0,0,0",       "128,128,0",
    "128,128,64",  "128,128,128", "64,128,128",  "192,192,192", "64,0,64",     "255,255,255"};

namespace {

// Surrounding blanks are ignored, but the rest must be an integer as a whole: " 12 " gives 12,
// while "12a" and an empty text give Default.
int ToIntDef(const QString& Text, int Default) {
  bool Ok = false;
  const int V = Text.trimmed().toInt(&Ok);
  return Ok ? V : Default;
}

QString ColorTriple(TColor C) {
  return QStringLiteral("%1, %2, %3").arg(GetRValue(C)).arg(GetGValue(C)).arg(GetBValue(C));
}

// The rows of the index grid, top to bottom: the even keys upwards from
// the middle, the odd ones downwards.
constexpr int IndexRowOrder[10] = {8, 6, 4, 2, 0, 1, 3, 5, 7, 9};

// Sets an edit's text with its change handler detached.
void SetQuiet(QLineEdit* Edit, const QString& Text) {
  // The blocker holds back textChanged until it goes out of scope. Without it, writing three edits
  // in turn would run their handler while the later ones still show the old colour.
  const QSignalBlocker Block(Edit);
  Edit->setText(Text);
}

}  // namespace

// Missing parts come out empty and count 0, so "255,128" has blue 0. With a third comma blue is
// the whole remainder: "1,2,3,4" leaves "3,4", which is no integer and also gives 0.
TColor ParseRGBText(const std::string& Text) {
  const QString T = QString::fromUtf8(Text.c_str());
  const int First = T.indexOf(',');
  const QString R = First < 0 ? T : T.left(First);
  QString Rest = First < 0 ? QString() : T.mid(First + 1);
  const int Second = Rest.indexOf(',');
  const QString G = Second < 0 ? Rest : Rest.left(Second);
  const QString B = Second < 0 ? QString() : Rest.mid(Second + 1);
  return RGB(ToIntDef(R, 0), ToIntDef(G, 0), ToIntDef(B, 0));
}

// ValidateColor compares typed text with these same names, so what a cell click writes into the
// edit can be read back on OK.
QString IndexColorText(int32_t Index) {
  if (Index >= 1 && Index <= 9) {
    TVxColor C;
    C.SetColorType(ctIndexColor);
    C.SetIndexColor(static_cast<uint8_t>(Index));
    return QString::fromStdString(C.Name());
  }
  return QString::number(Index);
}

// ---------------------------------------------------------------------------
// TVxColorPanel

TVxColorPanel::TVxColorPanel(QWidget* Parent) : QWidget(Parent) {}

void TVxColorPanel::SetColor(TColor Value) {
  // An unchanged colour costs no repaint.
  if (Value == FColor) return;
  FColor = Value;
  update();
}

void TVxColorPanel::SetFramed(bool Value) {
  FFramed = Value;
  update();
}

void TVxColorPanel::MouseEnter() {
  // The handler runs before FHot changes, so it still sees Hot() as false here, and as true in
  // MouseLeave.
  if (OnMouseEnter) OnMouseEnter(this);
  FHot = true;
  update();
}

void TVxColorPanel::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
  FHot = false;
  update();
}

void TVxColorPanel::Click() {
  if (OnClick) OnClick(this);
}

// Being hot takes precedence over being framed: a hot cell gets the thick border with a focus
// rectangle inside it, and the thin dark frame is drawn just for cells that are not hot.
void TVxColorPanel::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QColor Fill = ToQColor(FColor);
  const QRect R = rect();
  P.fillRect(R, Fill);
  if (FHot) {
    // A white border would vanish on a white cell, so that one gets grey.
    const QColor Pen = ColorToRGB(FColor) == clWhite ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white);
    P.setPen(QPen(Pen, 2));
    P.drawRect(R.adjusted(1, 1, -1, -1));
    QStyleOptionFocusRect Focus;
    Focus.initFrom(this);
    Focus.rect = R.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &P, this);
  } else if (FFramed) {
    P.setPen(QPen(palette().color(QPalette::Dark), 1));
    // With a one pixel pen drawRect reaches one pixel past the rectangle's width and height, so
    // the rectangle is shrunk to keep the right and bottom lines inside the cell.
    P.drawRect(R.adjusted(0, 0, -1, -1));
  }
}

void TVxColorPanel::enterEvent(QEnterEvent*) { MouseEnter(); }

void TVxColorPanel::leaveEvent(QEvent*) { MouseLeave(); }

void TVxColorPanel::mouseReleaseEvent(QMouseEvent* Event) {
  // The widget that got the press also gets the release, wherever the pointer is by then, so
  // dragging off the cell before letting go cancels the click.
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) Click();
}

// ---------------------------------------------------------------------------
// TVxPageControl and TVxUpDown

QString TVxPageControl::VxSetAnswer(const QString& Value) {
  // Captions are tried before numbers. Both sides are trimmed because the tab captions are padded
  // with blanks.
  for (int I = 0; I < count(); ++I)
    if (tabText(I).trimmed() == Value.trimmed()) {
      setCurrentIndex(I);
      return QString();
    }
  bool Ok = false;
  const int I = Value.trimmed().toInt(&Ok);
  if (!Ok || I < 0 || I >= count()) return QStringLiteral("no page \"%1\"").arg(Value);
  setCurrentIndex(I);
  return QString();
}

TVxUpDown::TVxUpDown(QWidget* Parent, QLineEdit* Associate, int Max, int Increment, int Position)
    : QWidget(Parent),
      FAssociate(Associate),
      FMax(Max),
      FIncrement(Increment),
      FPosition(Position) {
  auto* Up = new QToolButton(this);
  auto* Down = new QToolButton(this);
  Up->setArrowType(Qt::UpArrow);
  Down->setArrowType(Qt::DownArrow);
  // Holding a button down keeps stepping.
  Up->setAutoRepeat(true);
  Down->setAutoRepeat(true);
  Up->setGeometry(0, 0, 16, 11);
  Down->setGeometry(0, 11, 16, 11);
  connect(Up, &QToolButton::clicked, this, [this] { Step(true); });
  connect(Down, &QToolButton::clicked, this, [this] { Step(false); });
  resize(16, 22);
}

// The edit's text is the real position, so a typed number is stepped from. FPosition, the last
// stepped or initial value, stands in while the text is not an integer.
int TVxUpDown::Position() const { return ToIntDef(FAssociate->text(), FPosition); }

void TVxUpDown::Step(bool Up) {
  // A step past the range is dropped, not clamped: with a maximum of 360 and steps of 4, going up
  // from 358 would give 362, so the edit stays at 358.
  const int New = Position() + (Up ? FIncrement : -FIncrement);
  // Only values in the range are taken.
  if (New < 0 || New > FMax) return;
  FPosition = New;
  // The text is set with signals on, so the edit's textChanged handler carries the step to the
  // picker.
  FAssociate->setText(QString::number(New));
}

// ---------------------------------------------------------------------------
// TVxColorsForm

TVxColorsForm::TVxColorsForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("color");
  setWindowTitle(QStringLiteral("选择颜色"));
  QFont F(QStringLiteral("Tahoma"));
  F.setPointSize(8);
  setFont(F);
  setFixedSize(402, 346);

  PageControl1 = new TVxPageControl(this);
  PageControl1->setObjectName("page");
  PageControl1->setGeometry(8, 6, 386, 300);
  TabSheet1 = new QWidget;
  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral(" 索引颜色 "));
  PageControl1->addTab(TabSheet2, QStringLiteral("  真彩色  "));

  // Index page.
  pnlIndexColor = new QWidget(TabSheet1);
  pnlIndexColor->setAutoFillBackground(true);
  {
    QPalette Pal = pnlIndexColor->palette();
    Pal.setColor(QPalette::Window, Qt::white);
    pnlIndexColor->setPalette(Pal);
  }
  pnlIndexColor->setGeometry(10, 8, 360, 158);
  lblIndexColor = new QLabel(TabSheet1);
  lblIndexColor2 = new QLabel(TabSheet1);
  btnByLayer = new QPushButton(QStringLiteral("ByLayer"), TabSheet1);
  btnByLayer->setObjectName("bylayer");
  btnByLayer->setGeometry(200, 188, 80, 23);
  btnByBlock = new QPushButton(QStringLiteral("ByBlock"), TabSheet1);
  btnByBlock->setObjectName("byblock");
  btnByBlock->setGeometry(290, 188, 80, 23);
  Label4 = new QLabel(QStringLiteral("颜色:"), TabSheet1);
  Label4->setGeometry(10, 242, 36, 21);
  edtIndexColor = new QLineEdit(QStringLiteral("ByLayer"), TabSheet1);
  edtIndexColor->setObjectName("index");
  edtIndexColor->setGeometry(48, 242, 150, 21);
  pnlIndexPreview = new TVxColorPanel(TabSheet1);
  pnlIndexPreview->setObjectName("indexpreview");
  pnlIndexPreview->setGeometry(323, 222, 47, 40);
  pnlIndexPreview->SetColor(clWhite);
  // The words have no palette colour of their own, so the preview goes white, as SetColorValue
  // also does for 0 and 256.
  auto ByWord = [this](const QString& Word) {
    edtIndexColor->setText(Word);
    pnlIndexPreview->SetColor(clWhite);
  };
  connect(btnByLayer, &QPushButton::clicked, this, [ByWord] { ByWord(QStringLiteral("ByLayer")); });
  connect(btnByBlock, &QPushButton::clicked, this, [ByWord] { ByWord(QStringLiteral("ByBlock")); });

  // True colour page.
  pnlTrueColor = new QWidget(TabSheet2);
  pnlTrueColor->setGeometry(10, 8, 148, 186);
  pnlHSL = new QWidget(TabSheet2);
  pnlHSL->setGeometry(166, 8, 220, 189);
  auto Edit = [this](const QString& Name, const QString& Text, int X, int Y) {
    auto* E = new QLineEdit(Text, TabSheet2);
    E->setObjectName(Name);
    E->setGeometry(X, Y, 40, 21);
    return E;
  };
  auto Caption = [this](const QString& Text, int X, int Y, int W) {
    auto* L = new QLabel(Text, TabSheet2);
    L->setGeometry(X, Y, W, 21);
    return L;
  };
  Caption(QStringLiteral("红:"), 10, 202, 30);
  edtRed = Edit("red", "255", 40, 202);
  Caption(QStringLiteral("绿:"), 10, 226, 30);
  edtGreen = Edit("green", "255", 40, 226);
  Caption(QStringLiteral("蓝:"), 10, 250, 30);
  edtBlue = Edit("blue", "255", 40, 250);
  Caption(QStringLiteral("色调:"), 96, 202, 50);
  edtHue = Edit("hue", "0", 146, 202);
  Caption(QStringLiteral("饱和度:"), 96, 226, 50);
  edtSat = Edit("sat", "0", 146, 226);
  Caption(QStringLiteral("亮度:"), 96, 250, 50);
  edtLum = Edit("lum", "100", 146, 250);
  // The numbers are the maximum, the step and the fallback position; the last one matches the text
  // the edit starts with.
  udnHue = new TVxUpDown(TabSheet2, edtHue, 360, 4, 0);
  udnHue->move(187, 201);
  udnSat = new TVxUpDown(TabSheet2, edtSat, 100, 1, 0);
  udnSat->move(187, 225);
  udnLum = new TVxUpDown(TabSheet2, edtLum, 100, 1, 100);
  udnLum->move(187, 249);
  pnlTruePreview = new TVxColorPanel(TabSheet2);
  pnlTruePreview->setObjectName("truepreview");
  pnlTruePreview->setGeometry(226, 204, 47, 40);
  pnlTruePreview->SetColor(clWhite);
  lblTrueColor = new QLabel(TabSheet2);
  lblTrueColor->setGeometry(226, 250, 150, 21);

  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnOK->setGeometry(232, 314, 75, 25);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  btnCancel->setGeometry(316, 314, 75, 25);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The edits got their first texts before these connections, and that order matters: the handlers
  // use FHSL, which stays null until CreateTrueColorCells runs.
  for (QLineEdit* E : {edtRed, edtGreen, edtBlue})
    connect(E, &QLineEdit::textChanged, this, [this] { edtRGBChange(); });
  // editingFinished comes on Return or loss of focus, and the exit handlers then replace what was
  // typed with the value in force.
  connect(edtRed, &QLineEdit::editingFinished, this, [this] { edtRGBExit(0); });
  connect(edtGreen, &QLineEdit::editingFinished, this, [this] { edtRGBExit(1); });
  connect(edtBlue, &QLineEdit::editingFinished, this, [this] { edtRGBExit(2); });
  for (QLineEdit* E : {edtHue, edtSat, edtLum})
    connect(E, &QLineEdit::textChanged, this, [this] { edtHSLChange(); });
  connect(edtHue, &QLineEdit::editingFinished, this, [this] { edtHSLExit(0); });
  connect(edtSat, &QLineEdit::editingFinished, this, [this] { edtHSLExit(1); });
  connect(edtLum, &QLineEdit::editingFinished, this, [this] { edtHSLExit(2); });

  // Both calls take sizes and positions from panels and buttons laid out above, so they have to
  // come after them.
  CreateTrueColorCells();
  CreateIndexCells();
  PageControl1->setCurrentIndex(0);
}

TVxColorsForm::~TVxColorsForm() {
  // The picker is a child widget and is destroyed by the QWidget base, after this class's own part
  // is gone. Its callbacks capture this form, so they are cut off first.
  if (FHSL) {
    FHSL->OnColorChange = nullptr;
    FHSL->OnHover = nullptr;
    FHSL->OnLeave = nullptr;
  }
}

void TVxColorsForm::CreateTrueColorCells() {
  // The 148 by 186 panel gives a pitch of 24 by 23, and each cell is 2 smaller to leave gaps. The
  // lower four rows move down by 2 more, which splits the presets into two blocks.
  const int W = pnlTrueColor->width() / 6, H = pnlTrueColor->height() / 8;
  for (int R = 0; R < 8; ++R)
    for (int K = 0; K < 6; ++K) {
      const int N = 6 * R + K;
      auto* Cell = new TVxColorPanel(pnlTrueColor);
      Cell->setGeometry(K * W, R * H + (R >= 4 ? 2 : 0), W - 2, H - 2);
      Cell->SetColor(ParseRGBText(TrueColorPresets[N]));
      Cell->OnMouseEnter = [this](TVxColorPanel* S) {
        lblTrueColor->setText(QStringLiteral("红, 绿, 蓝:  ") + ColorTriple(S->Color()));
      };
      Cell->OnMouseLeave = [this](TVxColorPanel*) { lblTrueColor->clear(); };
      // The click goes to the picker alone; preview and edits follow through HSLChange. FHSL is
      // created after the cells, which works because it is looked up at the time of the click.
      Cell->OnClick = [this](TVxColorPanel* S) { FHSL->SetPickedColor(S->Color()); };
      FPresetCells[N] = Cell;
    }
  FHSL = new TVxHSLForm(pnlHSL);
  FHSL->setGeometry(pnlHSL->rect());
  FHSL->OnColorChange = [this](TVxHSLForm*) { HSLChange(); };
  FHSL->OnHover = [this](TVxHSLForm*, TColor C) {
    lblTrueColor->setText(QStringLiteral("红, 绿, 蓝:  ") + ColorTriple(C));
  };
  FHSL->OnLeave = [this](TVxHSLForm*) { lblTrueColor->clear(); };
  FHSL->show();
}

void TVxColorsForm::CreateIndexCells() {
  // A width of 360 gives 15 per column, and the height becomes 10 * 15 + 8 = 158: ten rows, the
  // gap of 5 between the halves and a small margin.
  const int C = pnlIndexColor->width() / 24;
  pnlIndexColor->resize(pnlIndexColor->width(), 10 * C + 8);
  const int Below = pnlIndexColor->y() + pnlIndexColor->height() + 2;
  lblIndexColor->setGeometry(pnlIndexColor->x(), Below, 180, 16);
  lblIndexColor2->setGeometry(pnlIndexColor->x() + 180, Below, 180, 16);
  // The tag carries the palette index to the hover text and to IndexCellClick. FIndexCells is
  // filled from 1 to 255; slot 0 stays null because ByBlock has no cell.
  auto Setup = [this](TVxColorPanel* Cell, int32_t Index) {
    Cell->SetTag(Index);
    Cell->SetColor(PaletteColor(Index));
    Cell->OnMouseEnter = [this](TVxColorPanel* S) {
      lblIndexColor->setText(QStringLiteral("颜色索引:  ") + QString::number(S->Tag()));
      lblIndexColor2->setText(QStringLiteral("红, 绿, 蓝:  ") + ColorTriple(S->Color()));
    };
    Cell->OnMouseLeave = [this](TVxColorPanel*) {
      lblIndexColor->clear();
      lblIndexColor2->clear();
    };
    Cell->OnClick = [this](TVxColorPanel* S) { IndexCellClick(S); };
    FIndexCells[Index] = Cell;
  };
  for (int R = 0; R < 10; ++R)
    for (int J = 1; J <= 24; ++J) {
      // The column gives the tens and the row the last digit: top left is 8 + 10 = 18, bottom
      // right 9 + 240 = 249. The grid thus covers 10 to 249, and the two loops below add 1 to 9
      // and 250 to 255.
      const int32_t Index = IndexRowOrder[R] + 10 * J;
      auto* Cell = new TVxColorPanel(pnlIndexColor);
      Cell->setGeometry((J - 1) * C, R * C + (R >= 5 ? 5 : 0), C - 1, C - 1);
      Setup(Cell, Index);
    }
  for (int32_t I = 1; I <= 9; ++I) {
    auto* Cell = new TVxColorPanel(TabSheet1);
    // Nine cells at a pitch of 20 take up 180, which ends short of the ByLayer button in the same
    // row.
    Cell->setGeometry(pnlIndexColor->x() + 20 * (I - 1), btnByLayer->y() + 1, 19, 19);
    Setup(Cell, I);
  }
  for (int32_t I = 250; I <= 255; ++I) {
    auto* Cell = new TVxColorPanel(TabSheet1);
    Cell->setGeometry(pnlIndexColor->x() + 20 * (I - 250), btnByLayer->y() + 25, 19, 19);
    Setup(Cell, I);
  }
}

void TVxColorsForm::IndexCellClick(TVxColorPanel* Cell) {
  // The text is what counts on OK; the preview is just for show and is not read on this page.
  edtIndexColor->setText(IndexColorText(Cell->Tag()));
  pnlIndexPreview->SetColor(Cell->Color());
}

TVxColorPanel* TVxColorsForm::IndexCell(int32_t Index) const {
  // An index out of range gives nullptr, so callers have to check.
  return Index >= 1 && Index <= 255 ? FIndexCells[Index] : nullptr;
}

TVxColorPanel* TVxColorsForm::PresetCell(int32_t N) const {
  return N >= 0 && N < 48 ? FPresetCells[N] : nullptr;
}

QLineEdit* TVxColorsForm::RGBEdit(int Tag) const {
  // Tags run 0, 1, 2 for red, green and blue, and anything else falls to blue. HSLEdit and
  // HSLUpDown treat hue, saturation and luminance the same way.
  return Tag == 0 ? edtRed : Tag == 1 ? edtGreen : edtBlue;
}

QLineEdit* TVxColorsForm::HSLEdit(int Tag) const {
  return Tag == 0 ? edtHue : Tag == 1 ? edtSat : edtLum;
}

TVxUpDown* TVxColorsForm::HSLUpDown(int Tag) const {
  return Tag == 0 ? udnHue : Tag == 1 ? udnSat : udnLum;
}

void TVxColorsForm::SetByButtonsEnabled(bool Enabled) {
  btnByLayer->setEnabled(Enabled);
  btnByBlock->setEnabled(Enabled);
}

void TVxColorsForm::SetIndexPage(bool IndexPage) {
  PageControl1->setCurrentIndex(IndexPage ? 0 : 1);
}

bool TVxColorsForm::IsIndexColor() const { return PageControl1->currentIndex() == 0; }

void TVxColorsForm::ShowRGBEdits(TColor Color) {
  SetQuiet(edtRed, QString::number(GetRValue(Color)));
  SetQuiet(edtGreen, QString::number(GetGValue(Color)));
  SetQuiet(edtBlue, QString::number(GetBValue(Color)));
}

void TVxColorsForm::ShowHSLEdits() {
  SetQuiet(edtHue, QString::number(FHSL->Hue()));
  SetQuiet(edtSat, QString::number(FHSL->Sat()));
  SetQuiet(edtLum, QString::number(FHSL->Lum()));
}

void TVxColorsForm::SetColorValue(int32_t Value) {
  // The same number means different things on each page: 0 is black on the true colour page but
  // ByBlock on the index page. Select the page with SetIndexPage first.
  if (!IsIndexColor()) {
    pnlTruePreview->SetColor(Value);
    ShowRGBEdits(Value);
    {
      // The picker's answer must not come back through HSLChange.
      const auto Keep = FHSL->OnColorChange;
      // HSLChange would overwrite the preview with PickedColor. With the callback detached the
      // preview keeps exactly the value passed in, and the HSL edits are filled by hand below.
      FHSL->OnColorChange = nullptr;
      FHSL->SetPickedColor(Value);
      FHSL->OnColorChange = Keep;
    }
    ShowHSLEdits();
    return;
  }
  if (Value == 0 || Value == 256) {
    pnlIndexPreview->SetColor(clWhite);
    edtIndexColor->setText(Value == 0 ? QStringLiteral("ByBlock") : QStringLiteral("ByLayer"));
  } else if (Value >= 1 && Value <= 255) {
    pnlIndexPreview->SetColor(PaletteColor(Value));
    edtIndexColor->setText(IndexColorText(Value));
  }
}

int32_t TVxColorsForm::GetColorValue() {
  // Validating again makes this usable after the dialog has closed, and FIndexTag means something
  // only after a successful check.
  if (!ValidateColor()) return -1;
  return IsIndexColor() ? FIndexTag : static_cast<int32_t>(pnlTruePreview->Color());
}

// The picker is the source here, and both groups of edits are written quietly, so this does not
// loop back into their change handlers.
void TVxColorsForm::HSLChange() {
  const TColor C = FHSL->PickedColor();
  pnlTruePreview->SetColor(C);
  ShowRGBEdits(C);
  ShowHSLEdits();
}

void TVxColorsForm::edtRGBChange() {
  // The preview remembers the last good colour, from which a part that cannot be read is taken.
  const TColor Old = pnlTruePreview->Color();
  const int OldParts[3] = {GetRValue(Old), GetGValue(Old), GetBValue(Old)};
  int Parts[3];
  for (int Tag = 0; Tag < 3; ++Tag) {
    const QString T = RGBEdit(Tag)->text().trimmed();
    bool Ok = false;
    const int V = T.toInt(&Ok);
    // An empty part counts 0, text that is no integer keeps the old part, and a number is clamped.
    // With green at 128, "12x" leaves 128 and "300" gives 255.
    Parts[Tag] = T.isEmpty() ? 0 : !Ok ? OldParts[Tag] : std::clamp(V, 0, 255);
  }
  const TColor C = RGB(Parts[0], Parts[1], Parts[2]);
  pnlTruePreview->SetColor(C);
  // A different colour comes back through HSLChange.
  FHSL->SetPickedColor(C);
  // Needed for the case where the picker already had this colour and HSLChange did not run.
  ShowHSLEdits();
}

void TVxColorsForm::edtRGBExit(int Tag) {
  // By now the preview holds the clamped colour, so a leftover "300" turns into the number in use.
  const TColor C = pnlTruePreview->Color();
  const int V = Tag == 0 ? GetRValue(C) : Tag == 1 ? GetGValue(C) : GetBValue(C);
  SetQuiet(RGBEdit(Tag), QString::number(V));
}

void TVxColorsForm::edtHSLChange() {
  auto Read = [](QLineEdit* E, int Current, int Max) {
    const QString T = E->text().trimmed();
    bool Ok = false;
    const int V = T.toInt(&Ok);
    return T.isEmpty() ? 0 : !Ok ? Current : std::clamp(V, 0, Max);
  };
  // Read all three edits before setting any. If a setter reports back through HSLChange,
  // ShowHSLEdits rewrites the edits from the picker, and a typed value not yet read would be lost.
  const int Hue = Read(edtHue, FHSL->Hue(), 360);
  const int Sat = Read(edtSat, FHSL->Sat(), 100);
  const int Lum = Read(edtLum, FHSL->Lum(), 100);
  FHSL->SetHue(Hue);
  FHSL->SetSat(Sat);
  FHSL->SetLum(Lum);
}

void TVxColorsForm::edtHSLExit(int Tag) {
  const int V = Tag == 0 ? FHSL->Hue() : Tag == 1 ? FHSL->Sat() : FHSL->Lum();
  SetQuiet(HSLEdit(Tag), QString::number(V));
}

bool TVxColorsForm::ValidateColor() {
  if (!IsIndexColor()) {
    // Reading the edits once more brings preview and picker in line with the text. This page has
    // no invalid input, since each part falls back or is clamped.
    edtRGBChange();
    return true;
  }
  FIndexTag = -1;
  // Upper case on both sides makes names and words case-insensitive.
  const QString T = edtIndexColor->text().trimmed().toUpper();
  bool Ok = false;
  const int V = T.toInt(&Ok);
  // A typed 0 or 256 is not taken as a number; those two values come from the words ByBlock and
  // ByLayer.
  if (Ok && V >= 1 && V <= 255) FIndexTag = V;
  // Up to here zero or less means nothing found yet. At the return 0 is a valid answer, ByBlock,
  // and just -1 means failure.
  if (FIndexTag <= 0)
    for (int32_t I = 1; I <= 9; ++I)
      if (T == IndexColorText(I).toUpper()) {
        FIndexTag = I;
        break;
      }
  if (FIndexTag <= 0) {
    if (T == QStringLiteral("BYLAYER"))
      FIndexTag = 256;
    else if (T == QStringLiteral("BYBLOCK"))
      FIndexTag = 0;
  }
  return FIndexTag >= 0;
}

void TVxColorsForm::btnOKClick() {
  // On bad input the dialog stays open after the message, so the text can be corrected.
  if (ValidateColor()) {
    accept();
    return;
  }
  VxMessageBox(this, QMessageBox::Warning, QString(), QStringLiteral("无效的颜色名称或数值."));
}

// ---------------------------------------------------------------------------

bool ShowColorsDialog(TVxColors* Colors) {
  // Checked before the form is built, so no dialog appears without a table.
  if (!Colors) return false;
  TVxColorsForm Form;
  if (VxExecDialog(Form) != QDialog::Accepted) return false;
  const int32_t V = Form.GetColorValue();
  TVxDocument* Doc = Colors->GetDocument();
  // Without a document, or for a table that is not registered with it, the bracket is null and the
  // changes are made without an undo group.
  IVxUndoBracket* Bracket = Doc && Colors->IsDocRegister() ? Doc : nullptr;
  // The entry added and the change of the active colour are one step.
  if (Bracket) Bracket->BeginUndoGroup(std::string());
  // The destructor closes the group on every way out below, including the early return when there
  // is no usable entry.
  struct TCloser {
    IVxUndoBracket* B;
    ~TCloser() {
      if (B) B->EndUndoGroup();
    }
  } Closer{Bracket};
  int32_t Entry = -1;
  if (Form.IsIndexColor()) {
    if (V >= 1 && V <= 255) {
      Entry = Colors->IndexOfColor(static_cast<TColor>(V), ctIndexColor);
      // Entries 0 and 1 are ByLayer and ByBlock, so a result below 2 means the colour has no entry
      // of its own yet. It is then added and taken from the end of the table.
      if (Entry < 2) {
        Colors->AddIndexColor(static_cast<uint8_t>(V));
        Entry = Colors->Count() - 1;
      }
    } else if (V == 0) {
      // Entry numbers do not follow the dialog's values: 0 (ByBlock) is entry 1, and 256 (ByLayer)
      // is entry 0.
      Entry = 1;
    } else if (V == 256) {
      Entry = 0;
    }
  } else if (V >= 0) {
    Entry = Colors->IndexOfColor(static_cast<TColor>(V), ctTrueColor);
    if (Entry < 2) {
      Colors->AddTrueColor(static_cast<TColor>(V));
      Entry = Colors->Count() - 1;
    }
  }
  if (Entry < 0) return false;
  Colors->SetActiveIndex(Entry);
  return true;
}

bool ShowColorsDialogOf(TVxObject* Table) {
  // The cast gives null for another kind of object as well as for a null pointer, and
  // ShowColorsDialog answers that with false.
  return ShowColorsDialog(dynamic_cast<TVxColors*>(Table));
}
