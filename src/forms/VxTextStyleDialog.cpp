/*
 * Runs the dialog that edits a table of text styles. SetTextStyles loads the table into a working
 * copy, and SelectStyle makes one style of that copy the displayed one, FStyle, and fills the
 * controls from it. From then on a control's signal runs a handler that writes the new value
 * straight into FStyle and repaints the sample or refills the font section. Code that sets
 * controls itself raises FUpdating, so that those handlers stay quiet. The document's table
 * changes when Merge runs, which Apply does just before closing; Cancel leaves the copy unmerged.
 */
#include "VxTextStyleDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

#include "VxAxes.h"
#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxShx.h"
#include "VxTTF.h"
#include "VxText.h"
#include "VxValueRange.h"

namespace {

QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

std::string ToStd(const QString& S) { return S.toUtf8().toStdString(); }

// Runs a programmatic change with the controls' handlers held back (also
// when the change throws).
class TUpdating {
 public:
  // A count rather than a flag lets these scopes nest: the handlers react again once the outermost
  // scope has ended. The counter must outlive the guard, which holds a reference to it.
  explicit TUpdating(int& Count) : FCount(Count) { ++FCount; }
  ~TUpdating() { --FCount; }
  TUpdating(const TUpdating&) = delete;
  TUpdating& operator=(const TUpdating&) = delete;

 private:
  int& FCount;
};

// "0.0000##": at least four decimals, at most six.
QString FormatValue(double V) {
  // Prints six decimals and then drops trailing zeros while more than four decimals remain: 2.5
  // gives "2.500000" and ends as "2.5000", 0.12345 gives "0.123450" and ends as "0.12345".
  // QString::number ignores the locale, so the separator looked for is a point.
  QString S = QString::number(V, 'f', 6);
  const int Dot = S.indexOf('.');
  while (S.size() > Dot + 5 && S.endsWith('0')) S.chop(1);
  return S;
}

// Outer blanks are accepted; empty or half-typed text, zero and negative numbers give false. Value
// is overwritten even then, so callers must test the result before using it.
bool PositiveNumber(const QString& Text, double& Value) {
  bool Ok = false;
  Value = Text.trimmed().toDouble(&Ok);
  return Ok && Value > 0;
}

// Draws the glyph and the name of a font list item.
class TFontItemDelegate : public QStyledItemDelegate {
 public:
  // The box is also the delegate's QObject parent: setItemDelegate takes no ownership, so the
  // parent is what frees the delegate, and FBox stays valid as long as it is needed.
  TFontItemDelegate(TVxFontComboBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}

  void paint(QPainter* P, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    // Asked at each painting, so SetOwnerDraw can switch the glyphs on and off without changing
    // the delegate.
    if (!FBox->OwnerDraw()) {
      QStyledItemDelegate::paint(P, Option, Index);
      return;
    }
    const bool Selected = Option.state & QStyle::State_Selected;
    P->fillRect(Option.rect, Selected ? Option.palette.highlight() : Option.palette.base());
    // An item without data reads as 0 and gets the SHX glyph.
    const bool TrueType = Index.data(Qt::UserRole).toInt() != 0;
    const QPixmap Glyph = TrueType ? TVxTextStylesForm::TTFGlyph() : TVxTextStylesForm::ShxGlyph();
    // Centres the 14 pixel glyph in the row: with the 16 pixel rows of sizeHint it starts (16 -
    // 14) / 2 = 1 pixel below the top.
    P->drawPixmap(3, Option.rect.top() + (Option.rect.height() - 14) / 2, Glyph);
    P->setPen(Selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    P->drawText(Option.rect.adjusted(19, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                Index.data(Qt::DisplayRole).toString());
  }

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize S = QStyledItemDelegate::sizeHint(Option, Index);
    S.setHeight(16);
    return S;
  }

 private:
  TVxFontComboBox* FBox;
};

}  // namespace

// ---------------------------------------------------------------------------
// The font lists

QStringList TrueTypeFamilies() {
  QStringList Names;
  // Without a working fontconfig the result is an empty list, not an error.
  if (!FcInit()) return Names;
  FcPattern* Pattern = FcPatternCreate();
  // The format is matched exactly, so fonts that fontconfig reports under another format, such as
  // CFF, are not listed.
  FcPatternAddString(Pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  // Asking for the family alone lets fontconfig fold the faces of a family into fewer patterns.
  // The argument list must end with a null pointer.
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* Set = FcFontList(nullptr, Pattern, Objects);
  if (Set) {
    for (int I = 0; I < Set->nfont; ++I) {
      FcChar8* Family = nullptr;
      // A face may carry several family names (localised ones): the first
      // is the one the face is known by.
      if (FcPatternGetString(Set->fonts[I], FC_FAMILY, 0, &Family) != FcResultMatch) continue;
      // Family points into the pattern, which FcFontSetDestroy frees, so the name is copied here.
      const QString Name = QString::fromUtf8(reinterpret_cast<const char*>(Family));
      if (Name.size() <= 1 || Name.startsWith('@')) continue;
      Names.push_back(Name);
    }
    FcFontSetDestroy(Set);
  }
  FcObjectSetDestroy(Objects);
  FcPatternDestroy(Pattern);
  // Sorting without regard to case brings spellings such as "Arial" and "ARIAL" next to each
  // other. The loop below depends on that, as it compares a name with the last one kept.
  std::sort(Names.begin(), Names.end(), [](const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
  });
  QStringList Kept;
  for (const QString& N : Names)
    if (Kept.isEmpty() || Kept.back().compare(N, Qt::CaseInsensitive) != 0) Kept.push_back(N);
  return Kept;
}

// Filling or clearing the box can change its current item and so emit its signals; a caller with
// handlers on it must hold them back.
void EnumerateTrueTypeFonts(QComboBox* Items, bool Append) {
  if (!Items) return;
  if (!Append) Items->clear();
  for (const QString& N : TrueTypeFamilies()) Items->addItem(N, Append ? 1 : 0);
}

TVxFontComboBox::TVxFontComboBox(QWidget* Parent) : QComboBox(Parent) {
  setItemDelegate(new TFontItemDelegate(this));
}

// ---------------------------------------------------------------------------
// The name box

TVxStyleNameForm::TVxStyleNameForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("stylename");
  setWindowTitle(QStringLiteral("样式名称"));
  setFixedSize(295, 84);
  lblStyleName = new QLabel(QStringLiteral("样式名称:"), this);
  lblStyleName->setGeometry(12, 18, 70, 20);
  edtStyleName = new QLineEdit(this);
  edtStyleName->setObjectName("name");
  edtStyleName->setGeometry(84, 16, 198, 22);
  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnOK->setGeometry(126, 50, 75, 25);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  btnCancel->setGeometry(207, 50, 75, 25);
  // OK accepts whatever was typed, an empty name included. btnNewClick and btnRenameClick trim the
  // name and check it for emptiness and duplicates.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool AskStyleName(QString& Name, QWidget* Parent) {
  TVxStyleNameForm Form(Parent);
  Form.NameEdit()->setText(Name);
  if (VxExecDialog(Form) != QDialog::Accepted) return false;
  Name = Form.NameEdit()->text();
  return true;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

// The paint box of the sample.
class TPreviewBox : public QWidget {
 public:
  // The box keeps no state of its own: the form holds the style and the sample text. The box lives
  // inside the form, so the pointer stays good.
  TPreviewBox(TVxTextStylesForm* Form, QWidget* Parent) : QWidget(Parent), FForm(Form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    FForm->PaintPreview(P, size());
  }

 private:
  TVxTextStylesForm* FForm;
};

}  // namespace

QPixmap TVxTextStylesForm::ShxGlyph() {
  // A stroked letter A in a small frame: a font of strokes.
  QPixmap Pix(14, 14);
  // A new pixmap has undefined contents, so it must be cleared before drawing.
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setPen(QPen(QColor(0, 0, 128), 1));
  // A one pixel pen draws one pixel beyond the given size, so 13 by 13 puts the frame on the
  // outermost pixels of the 14 by 14 picture. Antialiasing is turned on afterwards, for the
  // slanted strokes.
  P.drawRect(0, 0, 13, 13);
  P.setPen(QPen(QColor(160, 0, 0), 1.4));
  P.setRenderHint(QPainter::Antialiasing);
  P.drawLine(QPointF(3, 11), QPointF(7, 3));
  P.drawLine(QPointF(7, 3), QPointF(11, 11));
  P.drawLine(QPointF(5, 8), QPointF(9, 8));
  return Pix;
}

QPixmap TVxTextStylesForm::TTFGlyph() {
  // Two overlapping letters T: the TrueType mark.
  QPixmap Pix(14, 14);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.fillRect(1, 1, 7, 2, QColor(128, 128, 128));
  P.fillRect(4, 1, 2, 9, QColor(128, 128, 128));
  P.fillRect(6, 4, 7, 2, QColor(0, 0, 160));
  P.fillRect(9, 4, 2, 9, QColor(0, 0, 160));
  return Pix;
}

// The controls get their first contents before the signals are connected, so building the form
// runs no handler. There is no displayed style until SetTextStyles is called, which is why the
// handlers test FStyle.
TVxTextStylesForm::TVxTextStylesForm(QWidget* Parent)
    : QDialog(Parent), FAxes(std::make_unique<TVxAxes>()), FSample(std::make_unique<TVxText>()) {
  setObjectName("textstyle");
  setWindowTitle(QStringLiteral("文字样式"));
  setFixedSize(524, 298);

  gpbStyleName = new QGroupBox(QStringLiteral("样式名称"), this);
  gpbStyleName->setGeometry(8, 4, 508, 56);
  cbxStyleName = new QComboBox(gpbStyleName);
  cbxStyleName->setObjectName("style");
  cbxStyleName->setGeometry(12, 22, 200, 24);
  btnNew = new QPushButton(QStringLiteral("新建.."), gpbStyleName);
  btnNew->setObjectName("new");
  btnNew->setGeometry(230, 22, 84, 25);
  btnRename = new QPushButton(QStringLiteral("重命名.."), gpbStyleName);
  btnRename->setObjectName("rename");
  btnRename->setGeometry(322, 22, 84, 25);
  btnDelete = new QPushButton(QStringLiteral("删除"), gpbStyleName);
  btnDelete->setObjectName("delete");
  btnDelete->setGeometry(414, 22, 84, 25);

  gpbFont = new QGroupBox(QStringLiteral("字体"), this);
  gpbFont->setGeometry(8, 64, 508, 92);
  lblFontName = new QLabel(QStringLiteral("字体名:"), gpbFont);
  lblFontName->setGeometry(12, 18, 160, 16);
  cbxFontName = new TVxFontComboBox(gpbFont);
  cbxFontName->setObjectName("fontname");
  cbxFontName->setGeometry(12, 36, 180, 24);
  lblFontStyle = new QLabel(QStringLiteral("字体样式:"), gpbFont);
  lblFontStyle->setGeometry(204, 18, 160, 16);
  cbxFontStyle = new TVxFontComboBox(gpbFont);
  cbxFontStyle->setObjectName("fontstyle");
  cbxFontStyle->setGeometry(204, 36, 150, 24);
  lblHeight = new QLabel(QStringLiteral("高度:"), gpbFont);
  lblHeight->setGeometry(368, 18, 60, 16);
  edtHeight = new QLineEdit(QStringLiteral("2.5000"), gpbFont);
  edtHeight->setObjectName("height");
  edtHeight->setGeometry(368, 36, 128, 24);
  ckbUseBigfont = new QCheckBox(QStringLiteral("使用大字体"), gpbFont);
  ckbUseBigfont->setObjectName("bigfont");
  ckbUseBigfont->setGeometry(12, 64, 120, 20);

  gpbEffects = new QGroupBox(QStringLiteral("效果"), this);
  gpbEffects->setGeometry(8, 160, 200, 96);
  ckbUpsideDown = new QCheckBox(QStringLiteral("上下颠倒"), gpbEffects);
  ckbUpsideDown->setObjectName("upsidedown");
  ckbUpsideDown->setGeometry(12, 20, 90, 20);
  ckbBackwards = new QCheckBox(QStringLiteral("左右反向"), gpbEffects);
  ckbBackwards->setObjectName("backwards");
  ckbBackwards->setGeometry(12, 44, 90, 20);
  lblWidthFactor = new QLabel(QStringLiteral("宽高比例:"), gpbEffects);
  lblWidthFactor->setGeometry(104, 20, 90, 16);
  edtWidthFactor = new QLineEdit(gpbEffects);
  edtWidthFactor->setObjectName("widthfactor");
  edtWidthFactor->setGeometry(104, 40, 86, 24);

  gpbPreview = new QGroupBox(QStringLiteral("预览"), this);
  gpbPreview->setGeometry(216, 160, 300, 96);
  pnlPreview = new QWidget(gpbPreview);
  pnlPreview->setGeometry(10, 18, 280, 44);
  // The preview box paints no background itself; the white of this panel shows behind the sample.
  pnlPreview->setAutoFillBackground(true);
  QPalette Pal = pnlPreview->palette();
  Pal.setColor(QPalette::Window, Qt::white);
  pnlPreview->setPalette(Pal);
  ptbPreview = new TPreviewBox(this, pnlPreview);
  ptbPreview->setObjectName("sample");
  ptbPreview->setGeometry(0, 0, 280, 44);
  edtPreview = new QLineEdit(QStringLiteral("AaBbCcDd"), gpbPreview);
  edtPreview->setObjectName("previewtext");
  edtPreview->setGeometry(10, 66, 190, 24);
  btnPreview = new QPushButton(QStringLiteral("预览"), gpbPreview);
  btnPreview->setObjectName("preview");
  btnPreview->setGeometry(208, 66, 82, 25);

  btnApply = new QPushButton(QStringLiteral("应用"), this);
  btnApply->setObjectName("ok");
  btnApply->setGeometry(352, 264, 75, 25);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  btnCancel->setGeometry(436, 264, 75, 25);

  FSample->SetContents("AaBbCcDd");

  // currentIndexChanged is also emitted when code fills or clears the list. Without the FUpdating
  // test, refilling would call the handler, which would change the style or refill again.
  connect(cbxStyleName, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating) cbxStyleNameChange();
  });
  connect(cbxFontName, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating) cbxFontNameChange();
  });
  connect(cbxFontStyle, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating) cbxFontStyleChange();
  });
  connect(ckbUseBigfont, &QCheckBox::toggled, this, [this] {
    if (!FUpdating) ckbUseBigfontClick();
  });
  connect(ckbUpsideDown, &QCheckBox::toggled, this, [this] {
    if (!FUpdating) ckbUpsideDownClick();
  });
  connect(ckbBackwards, &QCheckBox::toggled, this, [this] {
    if (!FUpdating) ckbBackwardsClick();
  });
  connect(edtHeight, &QLineEdit::textChanged, this, [this] {
    if (!FUpdating) edtHeightKeyUp();
  });
  // The kept height is read from the style and not from the text, which may be unfinished. While
  // "12" is typed over 2.5 the style takes 1 and then 12, but the kept value stays 2.5 until Enter
  // is pressed or the edit loses the focus.
  connect(edtHeight, &QLineEdit::editingFinished, this, [this] {
    if (FStyle) FHeightKept = FStyle->Height();
  });
  connect(edtWidthFactor, &QLineEdit::editingFinished, this, [this] {
    if (FStyle) FWidthKept = FStyle->WidthFactor();
  });
  connect(edtWidthFactor, &QLineEdit::textChanged, this, [this] {
    if (!FUpdating) edtWidthFactorKeyUp();
  });
  connect(btnNew, &QPushButton::clicked, this, &TVxTextStylesForm::btnNewClick);
  connect(btnRename, &QPushButton::clicked, this, &TVxTextStylesForm::btnRenameClick);
  connect(btnDelete, &QPushButton::clicked, this, &TVxTextStylesForm::btnDeleteClick);
  connect(btnApply, &QPushButton::clicked, this, &TVxTextStylesForm::btnApplyClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnPreview, &QPushButton::clicked, this, &TVxTextStylesForm::btnPreviewClick);
}

// Defined here and not in the header, because the header merely declares TVxAxes and TVxText and
// unique_ptr needs the complete types to delete them.
TVxTextStylesForm::~TVxTextStylesForm() {
  // The sample refers to a style of the working copy.
  FSample.reset();
}

// The source of font names and paths: the document's table, or the working copy when there is no
// table. Both may be missing, so callers test for null.
TVxTextStyles* TVxTextStylesForm::FontTable() const {
  return FModel.Table() ? FModel.Table() : FModel.Copy();
}

QStringList TVxTextStylesForm::ShxNames() const {
  QStringList L;
  if (TVxTextStyles* T = FontTable())
    for (const std::string& N : T->ShxFiles()) L.push_back(ToQ(N));
  return L;
}

QStringList TVxTextStylesForm::BigNames() const {
  QStringList L;
  if (TVxTextStyles* T = FontTable())
    for (const std::string& N : T->BigFiles()) L.push_back(ToQ(N));
  return L;
}

void TVxTextStylesForm::SetTextStyles(TVxTextStyles* Value) {
  // The sample and FStyle refer to a style of the previous copy and are let go before Load
  // replaces it. A null FStyle also keeps SelectStyle from taking the new style for the one
  // already shown.
  FSample->SetTextStyle(nullptr);
  FStyle = nullptr;
  FModel.Load(Value);
  FillStyleNames();
  if (WorkingCopy()) SelectStyle(WorkingCopy()->Active());
}

// Rows are added in the order of the copy's items, so a row number is an item number;
// cbxStyleNameChange and btnRenameClick rely on it.
void TVxTextStylesForm::FillStyleNames() {
  TUpdating U(FUpdating);
  cbxStyleName->clear();
  TVxTextStyles* Copy = WorkingCopy();
  if (!Copy) return;
  for (int32_t I = 0; I < Copy->Count(); ++I) cbxStyleName->addItem(ToQ(Copy->GetItem(I)->Name()));
  if (FStyle) cbxStyleName->setCurrentIndex(Copy->IndexOf(FStyle));
}

// Moves the display to another style. Null, the style already shown and a style that is not in the
// copy are ignored, so calling it again does no harm.
void TVxTextStylesForm::SelectStyle(TVxTextStyle* Style) {
  TVxTextStyles* Copy = WorkingCopy();
  if (!Copy || !Style || Style == FStyle) return;
  const int32_t Index = Copy->IndexOf(Style);
  if (Index < 0) return;
  // tsCurrent moves from the old style to the new one; Merge later looks for this bit to find the
  // style to make active.
  if (FStyle && Copy->IndexOf(FStyle) >= 0) FStyle->SetStatus(FStyle->Status() & ~tsCurrent);
  {
    // The guard ends with this block. It is needed because setting the row would otherwise call
    // cbxStyleNameChange, which calls back into this method.
    TUpdating U(FUpdating);
    cbxStyleName->setCurrentIndex(Index);
  }
  // The first style can be neither renamed nor deleted. Deleting also needs tsUnreferenced: a
  // style at index 2 without that bit can be renamed but not deleted.
  btnRename->setEnabled(Index > 0);
  btnDelete->setEnabled(Index > 0 && (Style->Status() & tsUnreferenced));
  FStyle = Style;
  FStyle->SetStatus(FStyle->Status() | tsCurrent);
  FillFontSection();
}

// Rebuilds both font lists to suit the style, which takes one of three forms: TrueType, SHX with a
// big font, or plain SHX. The effects, height and width factor follow.
void TVxTextStylesForm::FillFontSection() {
  if (!FStyle) return;
  TUpdating U(FUpdating);
  auto SelectText = [](QComboBox* Box, const QString& Text) {
    // MatchFixedString ignores case. A name that is not in the list gives -1, which leaves the box
    // without a selection.
    int I = Box->findText(Text, Qt::MatchFixedString);
    Box->setCurrentIndex(I);
  };
  auto AddTrueType = [this] {
    for (const QString& N : TrueTypeFamilies()) cbxFontName->addItem(N, 1);
  };
  cbxFontName->clear();
  cbxFontStyle->clear();
  const QStringList Shx = ShxNames();
  // The item data is what tells the two kinds of font apart later: 0 for SHX, 1 for TrueType.
  // cbxFontNameChange chooses the font kind by it.
  for (const QString& N : Shx) cbxFontName->addItem(N, 0);
  if (FStyle->FontKind() == fkTTF) {
    ckbUseBigfont->setEnabled(false);
    ckbUseBigfont->setChecked(false);
    lblFontName->setText(QStringLiteral("字体名:"));
    lblFontStyle->setText(QStringLiteral("字体样式:"));
    AddTrueType();
    const TVxTTFFont Font = FStyle->TTF() ? FStyle->TTF()->Font() : TVxTTFFont{};
    int I = -1;
    for (int J = 0; J < cbxFontName->count() && I < 0; ++J)
      if (cbxFontName->itemData(J).toInt() == 1 &&
          cbxFontName->itemText(J).compare(ToQ(Font.Name), Qt::CaseInsensitive) == 0)
        I = J;
    cbxFontName->setCurrentIndex(I);
    cbxFontStyle->setEnabled(true);
    cbxFontStyle->SetOwnerDraw(false);
    // These rows must keep the order of the Styles table in cbxFontStyleChange: bold, bold italic,
    // italic, regular.
    cbxFontStyle->addItems({QStringLiteral("粗体"), QStringLiteral("粗斜体"),
                            QStringLiteral("斜体"), QStringLiteral("正规")});
    const bool Bold = Font.Style & fsBold;
    const bool Italic = Font.Style & fsItalic;
    // Both bits must be tested first: a bold italic font would otherwise stop at row 0, plain
    // bold. With neither bit the row is 3.
    cbxFontStyle->setCurrentIndex(Bold && Italic ? 1 : Bold ? 0 : Italic ? 2 : 3);
  } else if (!FStyle->BigFileName().empty()) {
    // With a big font the name list holds SHX fonts alone, so the box has to be cleared before a
    // TrueType family can be chosen.
    ckbUseBigfont->setEnabled(true);
    ckbUseBigfont->setChecked(true);
    lblFontName->setText(QStringLiteral("SHX 字体:"));
    lblFontStyle->setText(QStringLiteral("大字体:"));
    cbxFontStyle->setEnabled(true);
    cbxFontStyle->SetOwnerDraw(true);
    for (const QString& N : BigNames()) cbxFontStyle->addItem(N, 0);
    SelectText(cbxFontName, ToQ(FStyle->ShxFileName()).toLower());
    SelectText(cbxFontStyle, ToQ(FStyle->BigFileName()).toLower());
  } else {
    ckbUseBigfont->setEnabled(true);
    ckbUseBigfont->setChecked(false);
    lblFontName->setText(QStringLiteral("字体名:"));
    lblFontStyle->setText(QStringLiteral("字体样式:"));
    AddTrueType();
    SelectText(cbxFontName, ToQ(FStyle->ShxFileName()).toLower());
    // A plain SHX font has no style to choose, so the second list stays empty and disabled.
    cbxFontStyle->setEnabled(false);
  }
  ckbUpsideDown->setChecked(FStyle->Upsidedown());
  ckbBackwards->setChecked(FStyle->Backward());
  // The kept values hold full precision while the edits show at most six decimals. As the handlers
  // are held back, the rounded text is not written into the style: a width factor of 1/3 shows as
  // 0.333333 and stays 1/3.
  FHeightKept = FStyle->Height();
  FWidthKept = FStyle->WidthFactor();
  edtHeight->setText(FormatValue(FHeightKept));
  edtWidthFactor->setText(FormatValue(FWidthKept));
  RepaintPreview();
}

// update() only schedules the painting, so several calls in a row end in one repaint.
void TVxTextStylesForm::RepaintPreview() { ptbPreview->update(); }

void TVxTextStylesForm::cbxStyleNameChange() {
  if (WorkingCopy()) SelectStyle(WorkingCopy()->GetItem(cbxStyleName->currentIndex()));
}

void TVxTextStylesForm::cbxFontNameChange() {
  const int I = cbxFontName->currentIndex();
  // No selection means there is nothing to apply.
  if (!FStyle || I < 0) return;
  // The name is copied now because FillFontSection at the end clears the list it comes from.
  const QString Name = cbxFontName->itemText(I);
  if (cbxFontName->itemData(I).toInt() == 1) {
    FStyle->SetFontKind(fkTTF);
    if (FStyle->TTF()) FStyle->TTF()->SetFontName(ToStd(Name));
  } else {
    FStyle->SetFontKind(fkShx);
    if (TVxTextStyles* T = FontTable()) FStyle->LoadShxFont(T->ExpandShxFileName(ToStd(Name)));
  }
  // A change of font kind changes the labels, the second list and the big font box, so the whole
  // section is rebuilt.
  FillFontSection();
}

void TVxTextStylesForm::cbxFontStyleChange() {
  const int I = cbxFontStyle->currentIndex();
  if (!FStyle || I < 0) return;
  // The second list holds font styles for a TrueType font and big font files for an SHX font, so
  // the row is read in two ways.
  if (FStyle->FontKind() == fkTTF) {
    if (FStyle->TTF()) {
      static const TVxFontStyles Styles[4] = {fsBold, fsBold | fsItalic, fsItalic, 0};
      FStyle->TTF()->SetFontStyle(Styles[std::clamp(I, 0, 3)]);
    }
  } else if (TVxTextStyles* T = FontTable()) {
    FStyle->LoadBigFont(T->ExpandShxFileName(ToStd(cbxFontStyle->itemText(I))));
  }
  RepaintPreview();
}

void TVxTextStylesForm::ckbUseBigfontClick() {
  if (!FStyle) return;
  if (ckbUseBigfont->isChecked()) {
    const QStringList Big = BigNames();
    if (!Big.isEmpty()) {
      // Takes gbcbig.shx when the list has it under exactly that spelling, otherwise the first big
      // font listed.
      const QString Name =
          Big.contains(QStringLiteral("gbcbig.shx")) ? QStringLiteral("gbcbig.shx") : Big.front();
      if (TVxTextStyles* T = FontTable()) FStyle->LoadBigFont(T->ExpandShxFileName(ToStd(Name)));
    }
  } else {
    FStyle->LoadBigFont(std::string());
  }
  // The box is set again from the style and not from the click. If no big font is available
  // nothing was loaded, the style still has no big font name, and the box goes back to unchecked.
  FillFontSection();
}

void TVxTextStylesForm::ckbUpsideDownClick() {
  if (!FStyle) return;
  FStyle->SetUpsidedown(ckbUpsideDown->isChecked());
  RepaintPreview();
}

void TVxTextStylesForm::ckbBackwardsClick() {
  if (!FStyle) return;
  FStyle->SetBackward(ckbBackwards->isChecked());
  RepaintPreview();
}

// Tries the value on a scratch copy, so FStyle is not touched by the test. FStyle must not be
// null; both callers check that first.
bool TVxTextStylesForm::ValueFits(QLineEdit* Edit, const std::function<void(TVxTextStyle&)>& Set,
                                  double Shown) {
  TVxTextStyle Trial;
  Trial.Assign(FStyle);
  Set(Trial);
  // The trial is judged against the style in the document's table that the displayed one stands
  // for.
  if (VxTextStyleFits(dynamic_cast<TVxTextStyle*>(FModel.Counterpart(FStyle)), Trial)) return true;
  {
    // Putting the old number back emits textChanged; unguarded, that would start the key handler
    // again from within itself.
    TUpdating U(FUpdating);
    Edit->setText(FormatValue(Shown));
  }
  VxMessageBox(this, QMessageBox::Warning, QString(), VxValueOutOfRange);
  Edit->setFocus();
  return false;
}

void TVxTextStylesForm::edtHeightKeyUp() {
  double V = 0;
  // Unfinished input such as "" or "-" leaves the style as it is, without a message. The preview
  // is not repainted here because the sample is drawn at a fixed height.
  if (!FStyle || !PositiveNumber(edtHeight->text(), V)) return;
  if (ValueFits(
          edtHeight, [V](TVxTextStyle& S) { S.SetHeight(V); }, FHeightKept))
    FStyle->SetHeight(V);
  else if (FHeightKept == 0)
    FStyle->SetVariableHeight();
  else
    FStyle->SetHeight(FHeightKept);
}

void TVxTextStylesForm::edtWidthFactorKeyUp() {
  double V = 0;
  if (FStyle && PositiveNumber(edtWidthFactor->text(), V))
    FStyle->SetWidthFactor(
        ValueFits(
            edtWidthFactor, [V](TVxTextStyle& S) { S.SetWidthFactor(V); }, FWidthKept)
            ? V
            : FWidthKept);
  // Repainted even when the text is no usable number. While "0.8" is typed, the "0" leaves the
  // style alone and the sample is drawn with factor 1; at "0.8" both take 0.8.
  RepaintPreview();
}

void TVxTextStylesForm::btnNewClick() {
  TVxTextStyles* Copy = WorkingCopy();
  if (!Copy || !FStyle) return;
  QString Name;
  if (!AskStyleName(Name, this)) return;
  // Names are kept and compared without their outer blanks, ignoring case:
  // "A " is the name "A".
  Name = Name.trimmed();
  if (Name.isEmpty()) {
    VxMessageBox(this, QMessageBox::Warning, QString(), QStringLiteral("无效的样式名称!"));
    return;
  }
  for (int32_t I = 0; I < Copy->Count(); ++I)
    if (ToQ(Copy->GetItem(I)->Name()).trimmed().compare(Name, Qt::CaseInsensitive) == 0) {
      VxMessageBox(this, QMessageBox::Warning, QString(), QStringLiteral("样式名称已经存在!"));
      return;
    }
  auto Style = std::make_unique<TVxTextStyle>();
  // The new style starts as a copy of the displayed one. The name and status must be set after
  // this, or the copy could overwrite them.
  Style->Assign(FStyle);
  Style->SetName(ToStd(Name));
  // Set outright rather than added to the old bits, so tsCurrent does not come along from the
  // displayed style. tsUnreferenced lets the new style be deleted again.
  Style->SetStatus(tsNew | tsUnreferenced);
  TVxTextStyle* Added = Copy->Add(std::move(Style));
  if (!Added) return;
  Copy->SetActiveItem(Added);
  // The list must contain the new row before SelectStyle sets the current row to it.
  FillStyleNames();
  SelectStyle(Copy->Active());
}

void TVxTextStylesForm::btnRenameClick() {
  TVxTextStyles* Copy = WorkingCopy();
  if (!Copy || !FStyle) return;
  QString Name = ToQ(FStyle->Name());
  if (!AskStyleName(Name, this)) return;
  Name = Name.trimmed();
  if (Name.isEmpty()) {
    VxMessageBox(this, QMessageBox::Warning, QString(), QStringLiteral("无效的样式名称!"));
    return;
  }
  // The style itself is skipped, so a change of case alone, "abc" to "ABC", is allowed.
  for (int32_t I = 0; I < Copy->Count(); ++I)
    if (Copy->GetItem(I) != FStyle &&
        ToQ(Copy->GetItem(I)->Name()).trimmed().compare(Name, Qt::CaseInsensitive) == 0) {
      VxMessageBox(this, QMessageBox::Warning, QString(), QStringLiteral("样式名称已经存在!"));
      return;
    }
  FStyle->SetName(ToStd(Name));
  TUpdating U(FUpdating);
  cbxStyleName->setItemText(Copy->IndexOf(FStyle), Name);
}

void TVxTextStylesForm::btnDeleteClick() {
  TVxTextStyles* Copy = WorkingCopy();
  if (!Copy || !FStyle) return;
  const QString Text =
      QStringLiteral("删除文本样式:'") + ToQ(FStyle->Name()) + QStringLiteral("'吗?");
  if (VxMessageBox(this, QMessageBox::Question, QString(), Text,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
    return;
  TVxTextStyle* Gone = FStyle;
  // The first style takes over as the active one before the removal. It cannot be the one removed,
  // since the Delete button is enabled for later rows only.
  Copy->SetActiveItem(Copy->GetItem(0));
  // Nothing here may still refer to the style when Remove takes it out of the copy. If Remove
  // refuses, FStyle is put back, and SelectStyle then clears its tsCurrent bit in the usual way.
  FSample->SetTextStyle(nullptr);
  FStyle = nullptr;
  if (!Copy->Remove(Gone)) FStyle = Gone;
  FillStyleNames();
  SelectStyle(Copy->Active());
}

void TVxTextStylesForm::Merge() {
  TVxTextStyles* Table = TextStyles();
  TVxTextStyles* Copy = WorkingCopy();
  if (!Table || !Copy) return;
  // The standard style is made active first, so that the old active style
  // may go; the displayed style becomes the active one at the end.
  FModel.BeforeItems = [Table] { Table->SetActiveItem(Table->Standard()); };
  // The copy and the table hold different objects, so the displayed style is found again by name.
  // If no name matches, this step leaves the active style alone.
  FModel.AfterItems = [Table, Copy] {
    for (int32_t I = 0; I < Copy->Count(); ++I) {
      if (!(Copy->GetItem(I)->Status() & tsCurrent)) continue;
      // The exact name: a trimmed look-up would take "A" for "A ".
      for (int32_t J = 0; J < Table->Count(); ++J)
        if (Table->GetItem(J)->Name() == Copy->GetItem(I)->Name()) {
          Table->SetActiveItem(Table->GetItem(J));
          return;
        }
    }
  };
  FModel.Merge();
}

// The merge comes first, while the form and its working copy still exist; accept then closes the
// dialog.
void TVxTextStylesForm::btnApplyClick() {
  Merge();
  accept();
}

// Typing in the sample edit has no handler of its own, so this button is the direct way to show
// new sample text.
void TVxTextStylesForm::btnPreviewClick() { RepaintPreview(); }

void TVxTextStylesForm::PaintPreview(QPainter& P, const QSize& Size) {
  const int W = Size.width();
  const int H = Size.height();
  P.setPen(QPen(Qt::black, 1));
  P.setBrush(Qt::NoBrush);
  // The outline adds one pixel to the given size, so W - 1 and H - 1 keep the right and bottom
  // edges inside the box. The frame is drawn even when there is no style to show.
  P.drawRect(0, 0, W - 1, H - 1);
  if (!FStyle || W <= 1 || H <= 1) return;
  // One drawing unit equals one pixel here, so the sizes and positions below can be read as
  // pixels.
  FAxes->SetView(TVxRange{0, static_cast<double>(W)}, TVxRange{0, static_cast<double>(H)}, W, H, 0,
                 0);
  FSample->SetTextStyle(FStyle);
  // The effects and the width factor come from the controls and are set after the style, on the
  // sample itself.
  FSample->SetUpsidedown(ckbUpsideDown->isChecked());
  FSample->SetBackward(ckbBackwards->isChecked());
  double Factor = 1.0;
  bool Ok = false;
  const double Typed = edtWidthFactor->text().trimmed().toDouble(&Ok);
  if (Ok && Typed > 0) Factor = Typed;
  FSample->SetWidthFactor(Factor);
  // The sample keeps this height whatever the style's own height is, so that it fits the box: 12 +
  // 20 + 12 = 44 pixels.
  FSample->SetHeight(20);
  FSample->SetContents(ToStd(edtPreview->text()));
  // The first Update measures the text with the settings above, as BoxWidth is needed to place it;
  // the second one follows the change of position.
  FSample->Update(FAxes.get());
  const double Width = FSample->BoxWidth();
  // Centres the text: in a box 280 wide, a text 100 wide starts at 90. Backward text runs the
  // other way from its position and so starts at 190, covering the same stretch. A text wider than
  // the box gives a negative X and is cut equally at both ends.
  double X = (W - Width) / 2;
  double Y = 12;
  // Upside-down text extends to the other side of its position, so it starts at 32 and fills the
  // same band from 12 to 32.
  if (FSample->Upsidedown()) Y = 20 + 12;
  if (FSample->Backward()) X += Width;
  FSample->SetPosition(TPoint2D{X, Y});
  FSample->Update(FAxes.get());
  TVxCanvas Canvas;
  Canvas.SetPainter(&P);
  FSample->DrawGlyphs(&Canvas, FAxes.get(), 1.0, clBlack);
  // The painter belongs to the caller and is detached before the canvas goes away.
  Canvas.SetPainter(nullptr);
}

// The result of the dialog is not passed on: true is returned after Cancel as well, so it does not
// tell whether the table was changed.
bool ShowTextStylesDialog(TVxTextStyles* TextStyles) {
  if (!TextStyles) return false;
  TVxTextStylesForm Form;
  Form.SetTextStyles(TextStyles);
  VxExecDialog(Form);
  return true;
}

bool ShowTextStylesDialogOf(TVxObject* Table) {
  // The cast gives null for another kind of object and for a null Table, and both end as false.
  return ShowTextStylesDialog(dynamic_cast<TVxTextStyles*>(Table));
}
