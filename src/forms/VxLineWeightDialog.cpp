/*
 * Shows line weights with a drawn sample of each and lets the user edit a document's settings or
 * pick one weight. List and box items hold the weight as plain number text; the delegate and the
 * combo's paintEvent turn that text back into a number and hand it to the form's DrawItem, which
 * draws a line of the width SampleWidth gives, then the readable name. The samples depend on the
 * default weight, the display scale and the ByLayer and ByBlock weights, so a change of these
 * calls for a repaint. SetSettingsMode refills the list and drops the selection, so it has to come
 * before SelectWeight.
 */
#include "VxLineWeightDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxDrawUtil.h"
#include "VxLineWeights.h"

namespace {

QString ToQ(const std::string& S) { return QString::fromUtf8(S.data(), int(S.size())); }

// Row height in pixels, whatever the font. DrawItem keeps 2 pixels free above and below, which
// leaves 9 for the sample.
constexpr int ItemHeight = 13;

// The weight an item's text holds.
int32_t ItemWeight(const QString& Text) { return Text.toInt(); }

// Draws the rows of the list and of the default box through the form.
class TWeightDelegate : public QStyledItemDelegate {
 public:
  // Form is not owned and must outlive the delegate. Parent owns the delegate, and both parents
  // used here sit inside the form.
  TWeightDelegate(const TVxLineWeightsForm* Form, QObject* Parent)
      : QStyledItemDelegate(Parent), FForm(Form) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    // Pen and clip are changed below and the view goes on with the same painter, so its state is
    // saved and restored.
    P->save();
    P->setClipRect(Option.rect);
    const bool Selected = Option.state & QStyle::State_Selected;
    P->fillRect(Option.rect, Option.palette.brush(Selected ? QPalette::Highlight : QPalette::Base));
    // DrawItem writes its text with the pen it finds, so the highlight colour has to be set first.
    P->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    FForm->DrawItem(*P, Option.rect, ItemWeight(Index.data().toString()), Selected);
    P->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), ItemHeight);
  }

 private:
  const TVxLineWeightsForm* FForm;
};

}  // namespace

// Hundredths of a millimetre in ascending order; SampleWidth divides by 100. The constructor picks
// the default box's first choice by index 7, which is 25, so a value inserted before it would
// shift that choice.
const int32_t TVxLineWeightsForm::StandardWeights[24] = {0,  5,   9,   13,  15,  18,  20,  25,
                                                         30, 35,  40,  50,  53,  60,  70,  80,
                                                         90, 100, 106, 120, 140, 158, 200, 211};

TVxLineWeightCombo::TVxLineWeightCombo(TVxLineWeightsForm* Form, QWidget* Parent)
    : QComboBox(Parent), FForm(Form) {
  setItemDelegate(new TWeightDelegate(Form, this));
}

void TVxLineWeightCombo::paintEvent(QPaintEvent*) {
  QStylePainter P(this);
  QStyleOptionComboBox Option;
  initStyleOption(&Option);
  // The current text is the bare number, such as 25. The style draws only the frame and the arrow,
  // and the form then draws sample and name into the edit field.
  Option.currentText.clear();
  P.drawComplexControl(QStyle::CC_ComboBox, Option);
  // Without a current item there is no weight to draw, and its empty text would be read as 0.
  if (currentIndex() < 0) return;
  const QRect Field =
      style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
  P.setPen(palette().color(QPalette::Text));
  FForm->DrawItem(P, Field, ItemWeight(currentText()), false);
}

TVxLineWeightsForm::TVxLineWeightsForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("lineweight");
  setWindowTitle(QStringLiteral("线宽设置"));
  Label1 = new QLabel(QStringLiteral("线宽:"), this);
  lstLwts = new QListWidget(this);
  lstLwts->setObjectName("weights");
  lstLwts->setItemDelegate(new TWeightDelegate(this, lstLwts));
  lstLwts->setUniformItemSizes(true);

  pnlRight = new QWidget(this);
  auto* Label2 = new QLabel(QStringLiteral("默认"), pnlRight);
  cbxDefLwt = new TVxLineWeightCombo(this, pnlRight);
  cbxDefLwt->setObjectName("default");
  for (int32_t W : StandardWeights) cbxDefLwt->addItem(QString::number(W));
  cbxDefLwt->setCurrentIndex(7);
  cbxDefLwt->setMinimumWidth(150);
  ckbDisplayLwt = new QCheckBox(QStringLiteral("显示线宽"), pnlRight);
  ckbDisplayLwt->setObjectName("display");
  auto* GroupBox1 = new QGroupBox(QStringLiteral("调整显示比例"), pnlRight);
  tkbAdjScale = new QSlider(Qt::Horizontal, GroupBox1);
  tkbAdjScale->setObjectName("scale");
  // Slider steps are tenths of the scale: 5 to 15 stand for 0.5 to 1.5.
  tkbAdjScale->setRange(5, 15);
  tkbAdjScale->setValue(10);
  tkbAdjScale->setTickPosition(QSlider::TicksBelow);
  tkbAdjScale->setTickInterval(1);
  tkbAdjScale->setPageStep(1);
  auto* ScaleLayout = new QVBoxLayout(GroupBox1);
  ScaleLayout->addWidget(tkbAdjScale);
  auto* RightLayout = new QVBoxLayout(pnlRight);
  RightLayout->setContentsMargins(8, 0, 0, 0);
  auto* DefaultRow = new QHBoxLayout;
  DefaultRow->addWidget(Label2);
  DefaultRow->addWidget(cbxDefLwt, 1);
  RightLayout->addLayout(DefaultRow);
  RightLayout->addWidget(ckbDisplayLwt);
  RightLayout->addWidget(GroupBox1);
  RightLayout->addStretch(1);

  pnlBottom = new QWidget(this);
  lblCurLwtCaption = new QLabel(QStringLiteral("当前线宽:"), pnlBottom);
  lblCurLwt = new QLabel(QStringLiteral("ByLayer"), pnlBottom);
  lblCurLwt->setObjectName("current");
  btnOK = new QPushButton(QStringLiteral("确定"), pnlBottom);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), pnlBottom);
  btnCancel->setObjectName("cancel");
  auto* BottomLayout = new QHBoxLayout(pnlBottom);
  BottomLayout->setContentsMargins(0, 6, 0, 0);
  BottomLayout->addWidget(lblCurLwtCaption);
  BottomLayout->addWidget(lblCurLwt);
  BottomLayout->addStretch(1);
  BottomLayout->addWidget(btnOK);
  BottomLayout->addWidget(btnCancel);

  auto* ListLayout = new QVBoxLayout;
  ListLayout->addWidget(Label1);
  ListLayout->addWidget(lstLwts, 1);
  auto* Top = new QHBoxLayout;
  Top->addLayout(ListLayout, 1);
  Top->addWidget(pnlRight);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top, 1);
  Main->addWidget(pnlBottom);

  FillList();
  // Row 0 is ByLayer in settings mode, the mode at creation, which agrees with the label's first
  // text. The signals are connected later, so no handler runs for it.
  lstLwts->setCurrentRow(0);
  resize(416, 235);

  connect(lstLwts, &QListWidget::currentRowChanged, this, [this] {
    if (FSettingsMode && HasSelection()) lblCurLwt->setText(ToQ(LineWeightToStr(SelectedWeight())));
  });
  connect(lstLwts, &QListWidget::itemDoubleClicked, this, [this] {
    if (!FSettingsMode) btnOK->click();
  });
  // SetAdjustScale does not repaint, so the samples are refreshed here. Position 12 gives 1.2.
  connect(tkbAdjScale, &QSlider::valueChanged, this, [this](int Position) {
    SetAdjustScale(Position / 10.0);
    RepaintSamples();
  });
  // The list's default entry draws its sample with this box's weight, so the list is repainted.
  connect(cbxDefLwt, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this] { lstLwts->viewport()->update(); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TVxLineWeightsForm::FillList() {
  // Clearing and refilling could report row changes while the list is incomplete. The list ends
  // without a current row, and callers select again.
  const QSignalBlocker Block(lstLwts);
  lstLwts->clear();
  if (FSettingsMode) {
    lstLwts->addItem(QString::number(lwByLayer));
    lstLwts->addItem(QString::number(lwByBlock));
  }
  lstLwts->addItem(QString::number(lwDefault));
  for (int32_t W : StandardWeights) lstLwts->addItem(QString::number(W));
  lstLwts->setCurrentRow(-1);
}

void TVxLineWeightsForm::SetSettingsMode(bool Value) {
  if (Value == FSettingsMode) return;
  // FillList reads the mode, so the field is set before the call.
  FSettingsMode = Value;
  FillList();
  lblCurLwt->setVisible(Value);
  lblCurLwtCaption->setVisible(Value);
  pnlRight->setVisible(Value);
  const int RightWidth = pnlRight->width();
  const int BottomHeight = pnlBottom->height();
  if (Value) {
    setWindowTitle(QStringLiteral("线宽设置"));
    resize(width() + RightWidth, height() - BottomHeight);
  } else {
    setWindowTitle(QStringLiteral("线宽"));
    resize(width() - RightWidth, height() + BottomHeight);
  }
}

void TVxLineWeightsForm::SetAdjustScale(double Value) {
  if (Value == FAdjustScale) return;
  // Values beyond the limits are pulled in, so 2.0 is stored as 1.5.
  FAdjustScale = std::clamp(Value, 0.5, 1.5);
  // The slider holds whole tenths. Unblocked, its signal would come back with the rounded value:
  // 1.25 moves it to 12, and the handler would then store 1.2 over 1.25.
  const QSignalBlocker Block(tkbAdjScale);
  tkbAdjScale->setValue(static_cast<int>(std::nearbyint(FAdjustScale * 10)));
}

int32_t TVxLineWeightsForm::SelectedWeight() const {
  if (!HasSelection()) return lwDefault;
  return ItemWeight(lstLwts->currentItem()->text());
}

void TVxLineWeightsForm::SelectWeight(int32_t Weight) {
  // The search goes by the item's number text, "-3" for the default entry. Pick mode has no -1 or
  // -2, so asking for these leaves the selection as it was, which is none right after a refill.
  const auto Found = lstLwts->findItems(QString::number(Weight), Qt::MatchExactly);
  if (!Found.isEmpty()) lstLwts->setCurrentItem(Found.first());
}

bool TVxLineWeightsForm::HasSelection() const {
  // The current row alone is not enough: a Ctrl click can deselect the item and leave it current.
  return lstLwts->currentRow() >= 0 && lstLwts->currentItem()->isSelected();
}

int32_t TVxLineWeightsForm::DefaultWeight() const {
  if (cbxDefLwt->currentIndex() < 0) return 25;
  return ItemWeight(cbxDefLwt->currentText());
}

void TVxLineWeightsForm::SetDefaultWeight(int32_t Weight) {
  // A weight outside the standard table, such as 27, is not found and the box keeps its choice, 25
  // on a new form.
  const int Index = cbxDefLwt->findText(QString::number(Weight));
  if (Index >= 0) cbxDefLwt->setCurrentIndex(Index);
}

bool TVxLineWeightsForm::DisplayLineWeights() const { return ckbDisplayLwt->isChecked(); }

void TVxLineWeightsForm::SetDisplayLineWeights(bool Value) { ckbDisplayLwt->setChecked(Value); }

void TVxLineWeightsForm::SetSampleWeights(int32_t ByLayer, int32_t ByBlock) {
  FByLayerSample = static_cast<int16_t>(ByLayer);
  FByBlockSample = static_cast<int16_t>(ByBlock);
  RepaintSamples();
}

int32_t TVxLineWeightsForm::SampleWidth(int32_t Weight) const {
  // A placeholder is replaced once only. If ByLayer or ByBlock stands for a negative value, like
  // the -3 both start with, it is not looked up again and gets the one-pixel line.
  if (Weight == lwDefault)
    Weight = DefaultWeight();
  else if (Weight == lwByBlock)
    Weight = FByBlockSample;
  else if (Weight == lwByLayer)
    Weight = FByLayerSample;
  if (Weight < 0) return 1;
  // 96 pixels per inch over 25.4 millimetres; halves go to the even
  // neighbour.
  const double Pixels = std::nearbyint(3.7795275591 * FAdjustScale * Weight / 100);
  // At scale 1.0 weight 100 gives 3.78, so 4 pixels, and 211 gives 7.97, so 8. Weight 0 rounds to
  // 0 and is raised to 1 so that a line still shows.
  return std::max(1, static_cast<int32_t>(Pixels));
}

void TVxLineWeightsForm::DrawItem(QPainter& Painter, const QRect& Rect, int32_t Weight,
                                  bool) const {
  // The right 72 pixels are kept for the text. In a row 200 wide starting at 0 the sample runs
  // from 2 to 126 and the text begins at 136.
  const TRect Sample{Rect.left() + 2, Rect.top() + 2, Rect.left() + (Rect.width() - 72) - 2,
                     Rect.top() + Rect.height() - 2};
  // The caller's pen carries the text colour, so it is kept across the preview, which draws on the
  // same painter.
  const QPen TextPen = Painter.pen();
  {
    TVxCanvas Canvas;
    Canvas.SetPainter(&Painter);
    DrawLineWeightPreview(&Canvas, Sample, SampleWidth(Weight));
    // The painter belongs to the caller and is detached before the canvas goes out of scope.
    Canvas.SetPainter(nullptr);
  }
  Painter.setPen(TextPen);
  const int Left = Sample.Right + 10;
  Painter.drawText(QRect(Left, Rect.top(), std::max(0, Rect.right() - Left), Rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, ToQ(LineWeightToStr(Weight)));
}

void TVxLineWeightsForm::RepaintSamples() {
  // An item view paints its rows in the viewport, so the update goes there and not to the list
  // widget.
  lstLwts->viewport()->update();
  cbxDefLwt->update();
}

bool ShowLineWeightsDialog(TVxLineWeights* LineWeights, bool& DisplayLineWeights) {
  if (!LineWeights) return false;
  TVxLineWeightsForm Form;
  Form.SetDisplayLineWeights(DisplayLineWeights);
  Form.SelectWeight(LineWeights->Active());
  Form.SetDefaultWeight(LineWeights->Default());
  Form.SetAdjustScale(LineWeights->AdjustScale());
  Form.SetSampleWeights(LineWeights->ByLayer(), LineWeights->ByBlock());
  if (VxExecDialog(Form) != QDialog::Accepted) return false;
  TVxDocument* Doc = LineWeights->GetDocument();
  // Without a document, or when the table is not registered with it, the values are written with
  // no undo group.
  IVxUndoBracket* Bracket =
      Doc && LineWeights->IsDocRegister() ? static_cast<IVxUndoBracket*>(Doc) : nullptr;
  if (Bracket) Bracket->BeginUndoGroup(std::string());
  // The destructor closes the undo group after the writes below, also when one of them throws.
  struct TGroup {
    IVxUndoBracket* Bracket;
    ~TGroup() {
      if (Bracket) Bracket->EndUndoGroup();
    }
  } Group{Bracket};
  // Nothing is written before OK, so Cancel leaves the table and DisplayLineWeights untouched.
  DisplayLineWeights = Form.DisplayLineWeights();
  LineWeights->SetActiveWeight(static_cast<TVxLineWeight>(Form.SelectedWeight()));
  LineWeights->SetDefault(static_cast<TVxLineWeight>(Form.DefaultWeight()));
  LineWeights->SetAdjustScale(Form.AdjustScale());
  return true;
}

bool PickLineWeight(int32_t& Weight, int32_t Default, QWidget* Parent) {
  TVxLineWeightsForm Form(Parent);
  // Comes first because it refills the list and clears the selection. If the list lacks Weight, no
  // row is selected, and OK answers False unless the user selects one.
  Form.SetSettingsMode(false);
  Form.SetDefaultWeight(Default);
  Form.SelectWeight(Weight);
  if (VxExecDialog(Form) != QDialog::Accepted || !Form.HasSelection()) return false;
  Weight = Form.SelectedWeight();
  return true;
}
