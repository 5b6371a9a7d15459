/*
 * Fills, draws and handles the drop-down boxes that stand for a document table. Binding a table
 * runs FillItems, which stores each row's object pointer (or the weight number) as item data and
 * then shows the table's active entry. The closed face and the open list are both drawn by
 * DrawRow, reached from paintEvent and from the row delegate. A user's choice arrives through Qt's
 * activated signal in Pick, which updates the current item, asks the owner's handler, changes the
 * table through ActivateIndex unless the handler took over, and then notifies. The Show methods
 * move only the box and leave the table alone.
 */
#include "VxTableCombos.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>

#include "VxColors.h"
#include "VxDocument.h"
#include "VxGraphics.h"
#include "VxIcons.h"
#include "VxLayers.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"

namespace {

QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

// Draws the list's rows through their box.
class TRowDelegate : public QStyledItemDelegate {
 public:
  // The box is also the QObject parent and so deletes the delegate; setItemDelegate does not take
  // ownership.
  explicit TRowDelegate(TVxTableComboBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    P->save();
    const bool Selected = Option.state & QStyle::State_Selected;
    // The background and pen are set here because DrawRow paints only the row's content, in
    // whatever pen it is given.
    P->fillRect(Option.rect, Option.palette.brush(Selected ? QPalette::Highlight : QPalette::Base));
    P->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    FBox->DrawRow(*P, Option.rect, Index.row(), false);
    P->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize S = QStyledItemDelegate::sizeHint(Option, Index);
    // The state pictures of a layer row reach about 16 pixels below its top edge, so a row of at
    // least 18 pixels keeps them whole even with a small font.
    return QSize(S.width(), std::max(S.height(), 18));
  }

 private:
  TVxTableComboBox* FBox;
};

void DrawText(QPainter& P, const QRect& Rect, int Left, const QString& Text) {
  // The width is cut to 0 when Left lies beyond the rectangle, so a very narrow box never asks for
  // a negative width.
  P.drawText(QRect(Rect.left() + Left, Rect.top(), std::max(0, Rect.width() - Left), Rect.height()),
             Qt::AlignLeft | Qt::AlignVCenter, Text);
}

// The state pictures of a layer row: small line drawings.
void DrawState(QPainter& P, int X, int Y, int Kind, bool On) {
  P.save();
  P.setRenderHint(QPainter::Antialiasing, true);
  const QColor Ink = On ? QColor(200, 150, 0) : QColor(90, 90, 110);
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Qt::NoBrush);
  const QRectF R(X + 1, Y + 1, 14, 14);
  switch (Kind) {
    case 0:  // visibility: a bulb, lit when visible
      P.setBrush(On ? QColor(255, 220, 60) : QColor(150, 150, 170));
      P.drawEllipse(QRectF(R.x() + 3, R.y(), 8, 9));
      P.drawRect(QRectF(R.x() + 5, R.y() + 9, 4, 3));
      break;
    case 1:  // freeze: a snow flake, a sun when thawed
      if (On) {
        P.setPen(QPen(QColor(40, 120, 220), 1.2));
        // Three strokes through the centre, turned by 0, 60 and 120 degrees, give the six arms;
        // the inner save and restore keep the turns from adding up.
        for (int A = 0; A < 3; ++A) {
          P.save();
          P.translate(R.center());
          P.rotate(60 * A);
          P.drawLine(QPointF(-6, 0), QPointF(6, 0));
          P.restore();
        }
      } else {
        P.setBrush(QColor(255, 200, 40));
        P.drawEllipse(R.center(), 4, 4);
      }
      break;
    default:  // lock: a padlock, its shackle open when unlocked
      P.setBrush(On ? QColor(200, 150, 0) : QColor(200, 200, 210));
      P.drawRect(QRectF(R.x() + 2, R.y() + 6, 10, 7));
      P.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, so 180 * 16 draws the upper half of the
      // ellipse. The open shackle is the same arc moved 3 pixels to the right.
      if (On)
        P.drawArc(QRectF(R.x() + 4, R.y() + 1, 6, 10), 0, 180 * 16);
      else
        P.drawArc(QRectF(R.x() + 7, R.y() + 1, 6, 10), 0, 180 * 16);
      break;
  }
  P.restore();
}

}  // namespace

// ---------------------------------------------------------------------------

TVxTableComboBox::TVxTableComboBox(QWidget* Parent, int Width, int DropDownCount)
    : QComboBox(Parent) {
  setFixedWidth(Width);
  setMaxVisibleItems(DropDownCount);
  setItemDelegate(new TRowDelegate(this));
  setFocusPolicy(Qt::ClickFocus);
  // Qt sends activated only for a choice made by the user, so setCurrentIndex calls in the Show
  // methods never come back as a pick. The lambda calls the virtual Pick, which lets the line
  // weight box put its own in place.
  connect(this, QOverload<int>::of(&QComboBox::activated), this,
          [this](int Index) { Pick(Index); });
}

void TVxTableComboBox::RefreshItems() {
  FillItems();
  update();
}

// Gives nullptr for an index out of range and also for the dialog item, which is added without
// data; Pick and DrawRow rely on that to tell it from a table entry.
TVxObject* TVxTableComboBox::ObjectAt(int Index) const {
  if (Index < 0 || Index >= count()) return nullptr;
  return static_cast<TVxObject*>(itemData(Index).value<void*>());
}

bool TVxTableComboBox::ShowIndex(int Index) {
  // The dialog item does not count as showable: with 8 entries and the dialog item, count() is 9
  // and index 8 shows none.
  const int Items = count() - (FHasOtherItem ? 1 : 0);
  if (Index >= 0 && Index < Items) {
    FCurrent = ObjectAt(Index);
    setCurrentIndex(Index);
  } else {
    FCurrent = nullptr;
    setCurrentIndex(-1);
  }
  update();
  return true;
}

// Works against FCurrent and not against Qt's current index, because Qt has already moved that
// index to the picked row when this runs.
void TVxTableComboBox::Pick(int Index) {
  if (count() == 0) return;
  if (FHasOtherItem && Index == count() - 1) {
    if (OnSelectOther) OnSelectOther(this);
    // A handler may have refilled the box; else it shows the current item
    // again.
    if (currentIndex() == count() - 1 || currentIndex() < 0) {
      int I = -1;
      for (int K = 0; K + 1 < count(); ++K)
        if (ObjectAt(K) == FCurrent) I = K;
      setCurrentIndex(I);
      return;
    }
    // The handler moved the box to a real row, which is now treated as the pick. If it did so
    // through ShowIndex, FCurrent already matches and the check below ends the pick without
    // further events.
    Index = currentIndex();
  }
  TVxObject* Obj = ObjectAt(Index);
  if (!Obj || Obj == FCurrent) return;
  // Set before the handlers run, so that CurrentObject() already gives the new item inside
  // OnSelecting. A pick also makes the shown value valid again.
  FCurrent = Obj;
  FSelectedValid = true;
  bool Handled = false;
  if (OnSelecting) OnSelecting(this, Obj, Handled);
  if (!Handled) ActivateIndex(Index);
  // FNotify silences only OnSelect; OnSelecting and the change of the table happen regardless.
  if (FNotify && OnSelect) OnSelect(this);
}

void TVxTableComboBox::paintEvent(QPaintEvent*) {
  QStylePainter P(this);
  QStyleOptionComboBox Opt;
  initStyleOption(&Opt);
  // Text and icon are emptied so that the style supplies just the frame and arrow; DrawRow then
  // paints the current item, asked for with index -1, into the edit field.
  Opt.currentText.clear();
  Opt.currentIcon = QIcon();
  P.drawComplexControl(QStyle::CC_ComboBox, Opt);
  const QRect Edit =
      style()->subControlRect(QStyle::CC_ComboBox, &Opt, QStyle::SC_ComboBoxEditField, this);
  P.setPen(palette().color(QPalette::Text));
  DrawRow(P, Edit, -1, true);
}

// ---------------------------------------------------------------------------

TVxColorComboBox::TVxColorComboBox(QWidget* Parent) : TVxTableComboBox(Parent, 150, 12) {
  setObjectName("ColorComboBox");
  // Must be set before the first fill, since ShowIndex subtracts the dialog item from the row
  // count by this flag.
  FHasOtherItem = true;
}

void TVxColorComboBox::SetColors(TVxColors* Value) {
  FColors = Value;
  FillItems();
}

void TVxColorComboBox::FillItems() {
  // clear() and the first addItem both move Qt's current index; the blocker keeps listeners from
  // seeing these passing states.
  const QSignalBlocker Block(this);
  clear();
  // Dropped before the table is checked, so that unbinding with nullptr leaves no pointer into the
  // former table.
  FCurrent = nullptr;
  if (!FColors) return;
  FSelectedValid = true;
  for (int32_t I = 0; I < FColors->Count(); ++I) {
    TVxColor* C = FColors->GetItem(I);
    addItem(ToQ(C->Name()), QVariant::fromValue(static_cast<void*>(C)));
  }
  addItem(QStringLiteral("选择颜色..."));
  ShowIndex(FColors->GetActiveIndex());
}

bool TVxColorComboBox::ShowColor(const TVxColor* Color) {
  if (!FColors) return false;
  // Stays -1 for nullptr and for a colour found neither by identity nor by name; ShowIndex then
  // blanks the face.
  int Index = Color ? FColors->IndexOf(Color) : -1;
  if (Index < 0 && Color)
    for (int32_t I = 0; I < FColors->Count(); ++I)
      if (FColors->GetItem(I)->Name() == Color->Name()) {
        Index = I;
        break;
      }
  return ShowIndex(Index);
}

void TVxColorComboBox::ActivateIndex(int Index) {
  if (FColors) FColors->SetActiveIndex(Index);
}

void TVxColorComboBox::DrawRow(QPainter& P, const QRect& Rect, int Index, bool Face) const {
  const TVxColor* C = static_cast<const TVxColor*>(Index < 0 ? FCurrent : ObjectAt(Index));
  // The face never shows the dialog item's caption, even while Qt's current index rests on it.
  const bool Other = !Face && FHasOtherItem && Index == count() - 1;
  const QRect Swatch(Rect.left() + 4, Rect.top() + 2, Rect.height() - 4, Rect.height() - 4);
  if (!C && !Other) return;
  // While the selection is marked not valid, the current item loses its swatch but keeps its name.
  if (C && !(C == FCurrent && !FSelectedValid)) {
    P.save();
    P.setPen(Qt::black);
    // The handler starts from the item's own colour, yet its result counts only when it sets
    // Handled.
    TColor RGB = C->RGBValue();
    bool Handled = false;
    if (OnGetUsrRGBColor) OnGetUsrRGBColor(const_cast<TVxColorComboBox*>(this), C, RGB, Handled);
    P.setBrush(ToQColor(Handled ? RGB : C->RGBValue()));
    // An outline drawn with a pen is one pixel larger than its rectangle; taking one off keeps a
    // 14 pixel swatch at 14 pixels.
    P.drawRect(Swatch.adjusted(0, 0, -1, -1));
    P.restore();
  }
  // In a row 18 pixels high the swatch is 14 wide and covers offsets 4 to 17, so the name starts
  // at 22.
  DrawText(P, Rect, Swatch.right() + 5 - Rect.left(), Other ? itemText(Index) : ToQ(C->Name()));
}

// ---------------------------------------------------------------------------

TVxLntypComboBox::TVxLntypComboBox(QWidget* Parent) : TVxTableComboBox(Parent, 190, 12) {
  setObjectName("LntypComboBox");
  FHasOtherItem = true;
}

void TVxLntypComboBox::SetLineTypes(TVxLineTypes* Value) {
  FLineTypes = Value;
  FillItems();
}

void TVxLntypComboBox::FillItems() {
  const QSignalBlocker Block(this);
  clear();
  FCurrent = nullptr;
  if (!FLineTypes) return;
  FSelectedValid = true;
  for (int32_t I = 0; I < FLineTypes->Count(); ++I) {
    TVxLineType* L = FLineTypes->GetItem(I);
    addItem(ToQ(L->Name()), QVariant::fromValue(static_cast<void*>(L)));
  }
  addItem(QStringLiteral("其他..."));
  ShowIndex(FLineTypes->GetActiveIndex());
}

bool TVxLntypComboBox::ShowLineType(const TVxLineType* LineType) {
  if (!FLineTypes) return false;
  int Index = LineType ? FLineTypes->IndexOf(LineType) : -1;
  // A line type that is not itself in the table is matched by its name.
  if (Index < 0 && LineType) Index = FLineTypes->IndexOfName(LineType->Name());
  return ShowIndex(Index);
}

void TVxLntypComboBox::ActivateIndex(int Index) {
  if (FLineTypes) FLineTypes->SetActiveIndex(Index);
}

void TVxLntypComboBox::DrawRow(QPainter& P, const QRect& Rect, int Index, bool Face) const {
  const TVxLineType* L = static_cast<const TVxLineType*>(Index < 0 ? FCurrent : ObjectAt(Index));
  const bool Other = !Face && FHasOtherItem && Index == count() - 1;
  if (!L && !Other) return;
  const QRect Pic = QRect(Rect.left(), Rect.top(), qRound(Rect.width() * 0.45), Rect.height())
                        .adjusted(2, 2, -2, -2);
  // As with colours, a current item marked not valid is shown by name only, without its pattern.
  if (L && !(L == FCurrent && !FSelectedValid)) {
    // The pattern's dashes and gaps, scaled so that one repeat fills a
    // third of the picture; an empty pattern is a continuous line.
    TSingleDynArray V;
    bool Handled = false;
    if (OnGetUsrLineTypeValue)
      OnGetUsrLineTypeValue(const_cast<TVxLntypComboBox*>(this), L, V, Handled);
    if (!Handled) V = L->GetValue();
    double Total = 0;
    for (float F : V) Total += std::abs(F);
    const int Y = Pic.center().y();
    P.save();
    P.setPen(QPen(P.pen().color(), 1));
    // Also catches an empty pattern, which would otherwise lead to a division by zero in the scale
    // and in the index's modulo.
    if (Total <= 0) {
      P.drawLine(Pic.left(), Y, Pic.right(), Y);
    } else {
      // For the pattern 0.5, -0.25 in a picture 90 pixels wide, Total is 0.75 and Scale 40: a dash
      // of 20 and a gap of 10 pixels, repeated three times.
      const double Scale = Pic.width() / 3.0 / Total;
      double X = Pic.left();
      for (size_t I = 0; X < Pic.right(); I = (I + 1) % V.size()) {
        // At least one pixel per element, so that a dot, whose length is 0, still moves X forward
        // and the loop comes to its end.
        const double Len = std::max(1.0, std::abs(V[I]) * Scale);
        const double X2 = std::min<double>(Pic.right(), X + Len);
        // Positive values are dashes, 0 is a dot, and a negative value draws nothing but still
        // advances X as a gap.
        if (V[I] > 0)
          P.drawLine(QPointF(X, Y), QPointF(X2, Y));
        else if (V[I] == 0)
          P.drawPoint(QPointF(X, Y));
        X += Len;
      }
    }
    P.restore();
  }
  DrawText(P, Rect, Pic.right() + 5 - Rect.left(), Other ? itemText(Index) : ToQ(L->Name()));
}

// ---------------------------------------------------------------------------

TVxLwtComboBox::TVxLwtComboBox(QWidget* Parent) : TVxTableComboBox(Parent, 130, 32) {
  setObjectName("LwtComboBox");
}

void TVxLwtComboBox::SetLineWeights(TVxLineWeights* Value) {
  if (Value == FLineWeights) return;
  FLineWeights = Value;
  FillItems();
}

void TVxLwtComboBox::FillItems() {
  const QSignalBlocker Block(this);
  clear();
  FWeight = lwDefault;
  if (!FLineWeights) return;
  // Rows carry the weight's number instead of an object pointer, which is why this box keeps
  // FWeight as its state and overrides Pick.
  for (int32_t I = 0; I < LineWeightCount; ++I)
    addItem(ToQ(LineWeightToStr(LineWeightList[I])), QVariant(static_cast<int>(LineWeightList[I])));
  ShowLineWeight(FLineWeights->Active());
}

bool TVxLwtComboBox::ShowLineWeight(int Weight) {
  if (!FLineWeights) return false;
  // The search goes by the stored number. A weight that is not in the list leaves no current row,
  // so the face stays blank while FWeight falls back to lwDefault.
  const int Index = findData(QVariant(Weight));
  FWeight = Index >= 0 ? Weight : lwDefault;
  setCurrentIndex(Index);
  update();
  return true;
}

// Follows the same order as the base pick: the new weight is stored, the owner may take over, the
// table changes, then OnSelect fires.
void TVxLwtComboBox::Pick(int Index) {
  if (!FLineWeights || Index < 0 || Index >= count()) return;
  const int Weight = itemData(Index).toInt();
  if (Weight == FWeight) return;
  FWeight = Weight;
  bool Handled = false;
  if (OnSelectingLineWeight) OnSelectingLineWeight(this, Weight, Handled);
  if (!Handled) ActivateIndex(Index);
  if (FNotify && OnSelect) OnSelect(this);
}

void TVxLwtComboBox::ActivateIndex(int Index) {
  if (FLineWeights)
    FLineWeights->SetActiveWeight(static_cast<TVxLineWeight>(itemData(Index).toInt()));
}

void TVxLwtComboBox::DrawRow(QPainter& P, const QRect& Rect, int Index, bool) const {
  // The face is drawn from Qt's current index here, as there is no current object to draw from.
  if (Index < 0) Index = currentIndex();
  if (Index < 0 || Index >= count()) return;
  const int Weight = itemData(Index).toInt();
  // Keeps 72 pixels back for the caption: at a width of 110 the line runs from offset 2 to 35 and
  // the text starts at 45.
  const QRect Pic = QRect(Rect.left(), Rect.top(), std::max(0, Rect.width() - 72), Rect.height())
                        .adjusted(2, 2, -2, -2);
  P.save();
  // With flat caps a thick line ends exactly at the picture's edge; other caps would add half its
  // width at both ends, towards the caption.
  P.setPen(QPen(P.pen().color(), LineWeightToPixels(Weight, 1), Qt::SolidLine, Qt::FlatCap));
  P.drawLine(Pic.left(), Pic.center().y(), Pic.right(), Pic.center().y());
  P.restore();
  DrawText(P, Rect, Pic.right() + 10 - Rect.left(), itemText(Index));
}

// ---------------------------------------------------------------------------

void DrawLayerItem(QPainter& P, const QRect& Rect, const TVxLayer* Layer) {
  if (!Layer) return;
  DrawState(P, Rect.left() + 2, Rect.top() + 1, 0, Layer->Visible());
  DrawState(P, Rect.left() + 20, Rect.top() + 1, 1, Layer->Freeze());
  DrawState(P, Rect.left() + 40, Rect.top() + 1, 2, Layer->Lock());
  P.save();
  P.setPen(Qt::black);
  // A layer without a colour gets a white square.
  P.setBrush(Layer->Color() ? ToQColor(Layer->Color()->RGBValue()) : QColor(Qt::white));
  P.drawRect(QRect(Rect.left() + 60, Rect.top() + 4, 10, 10));
  P.restore();
  DrawText(P, Rect, 80, ToQ(Layer->Name()));
}

TVxLayerComboBox::TVxLayerComboBox(QWidget* Parent) : TVxTableComboBox(Parent, 210, 12) {
  setObjectName("LayerComboBox");
  // Mouse events of a list reach its viewport, not the view. Qt runs the filter installed last
  // first, so this one sees a click before the popup's own handling turns it into a pick.
  view()->viewport()->installEventFilter(this);
}

void TVxLayerComboBox::SetLayers(TVxLayers* Value) {
  // Binding the same table again does nothing; changes inside the table are brought in with
  // RefreshItems.
  if (Value == FLayers) return;
  FLayers = Value;
  FillItems();
}

void TVxLayerComboBox::FillItems() {
  const QSignalBlocker Block(this);
  clear();
  FCurrent = nullptr;
  if (!FLayers) return;
  for (int32_t I = 0; I < FLayers->Count(); ++I) {
    TVxLayer* L = FLayers->GetItem(I);
    addItem(ToQ(L->Name()), QVariant::fromValue(static_cast<void*>(L)));
  }
  ShowIndex(FLayers->GetActiveIndex());
}

bool TVxLayerComboBox::ShowLayer(const TVxLayer* Layer) {
  if (!FLayers) return false;
  return ShowIndex(Layer ? FLayers->IndexOf(Layer) : -1);
}

TVxLayer* TVxLayerComboBox::GetLayer() const { return static_cast<TVxLayer*>(FCurrent); }

void TVxLayerComboBox::ActivateIndex(int Index) {
  if (FLayers) FLayers->SetActiveIndex(Index);
}

void TVxLayerComboBox::DrawRow(QPainter& P, const QRect& Rect, int Index, bool) const {
  DrawLayerItem(P, Rect, static_cast<const TVxLayer*>(Index < 0 ? FCurrent : ObjectAt(Index)));
}

bool TVxLayerComboBox::ToggleState(int Index, int X) {
  // A negative X is refused because integer division rounds towards zero: -5 / 20 is 0 and would
  // toggle visibility.
  if (!FLayers || Index < 0 || Index >= FLayers->Count() || X < 0) return false;
  TVxLayer* L = FLayers->GetItem(Index);
  // X = 45 gives column 2, the lock; from 60 on the column is 3 or more and nothing is toggled.
  switch (X / 20) {
    case 0: L->SetVisible(!L->Visible()); break;
    case 1: L->SetFreeze(!L->Freeze()); break;
    case 2: L->SetLock(!L->Lock()); break;
    default: return false;
  }
  // Both are repainted, since the toggled row may also be the current layer shown on the face.
  view()->viewport()->update();
  update();
  return true;
}

void TVxLayerComboBox::showPopup() {
  QComboBox::showPopup();
  // FUndoOpen keeps the result of BeginUndoGroup, so hidePopup closes a group only if one was
  // opened, and showing the list twice does not open a second.
  if (FLayers && FLayers->IsDocRegister() && !FUndoOpen)
    if (TVxDocument* Doc = FLayers->GetDocument()) FUndoOpen = Doc->BeginUndoGroup(std::string());
}

void TVxLayerComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (FUndoOpen) {
    // Cleared before the group is ended, so a repeated hidePopup cannot end it twice.
    FUndoOpen = false;
    if (TVxDocument* Doc = FLayers ? FLayers->GetDocument() : nullptr) Doc->EndUndoGroup();
  }
}

bool TVxLayerComboBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == view()->viewport() &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease)) {
    auto* M = static_cast<QMouseEvent*>(Event);
    const QPoint Pos = M->position().toPoint();
    const QModelIndex I = view()->indexAt(Pos);
    // Measured from the row's left edge, as ToggleState expects; the limit of 60 below is its
    // three columns of 20 pixels. Clicks further right pass on and pick the layer as usual.
    const int X = Pos.x() - view()->visualRect(I).left();
    if (I.isValid() && X >= 0 && X < 60) {
      // The press toggles; the release is swallowed so that no pick follows.
      if (Event->type() == QEvent::MouseButtonPress) ToggleState(I.row(), X);
      return true;
    }
  }
  return QComboBox::eventFilter(Watched, Event);
}
