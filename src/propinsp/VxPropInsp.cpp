/*
 * Shows a tree of items as a two-column grid of captions and values and lets the user edit the
 * values in place. TVxPropsPage::UpdateRows flattens the expanded part of the tree into FRows, and
 * changes to items lead back to it; BeginUpdate and EndUpdate hold the rebuild back while several
 * changes are made. One line edit lies over the value cell of the current row. What is typed there
 * waits in FEditText until ApplyEdit hands it to the item, which happens on Return, on a change of
 * row and when the focus leaves the page. An item may refuse a text by throwing; the event
 * handlers that apply values catch this and show it through ShowError.
 */
#include "VxPropInsp.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxPropEditors.h"

namespace {

// Both texts are read as UTF-8 and compared as Unicode, so letters outside ASCII also match
// without regard to case.
bool SameText(const std::string& A, const std::string& B) {
  return QString::fromStdString(A).compare(QString::fromStdString(B), Qt::CaseInsensitive) == 0;
}

// The height comes from QFontInfo because QFont::pixelSize() gives -1 for a font that was set in
// points.
TVxFont CanvasFont(const QFont& F) {
  TVxFont R;
  R.Name = F.family().toStdString();
  R.Height = QFontInfo(F).pixelSize();
  R.Style = (F.bold() ? fsBold : 0) | (F.italic() ? fsItalic : 0);
  return R;
}

// The space kept for the expand box after the indent: DrawCell leaves 2 pixels, draws a box of 9
// and so has 2 left before the caption.
constexpr int32_t ExpandBoxWidth = 13;

}  // namespace

// ---------------------------------------------------------------------------
// TVxPropsObjectList

TVxPropsObjectList::~TVxPropsObjectList() { FList.clear(); }

// BeforeAdd still sees the old count, AfterAdd the new one. Returns the index of the new object,
// which is the last.
int32_t TVxPropsObjectList::Add() {
  BeforeAdd();
  FList.push_back(CreateItem());
  AfterAdd();
  if (!FUpdating) Change();
  return Count() - 1;
}

// An index out of range is ignored. AfterDelete runs before Change, so a rebuild started by Change
// sees the state AfterDelete has corrected.
void TVxPropsObjectList::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  BeforeDelete();
  // The object is destroyed while its slot still stands, so during its destructor the slot holds
  // null and the later objects keep their indexes.
  FList[Index].reset();
  FList.erase(FList.begin() + Index);
  AfterDelete();
  if (!FUpdating) Change();
}

// Grows or shrinks at the end of the list and reports once: going from 2 to 5 objects calls Add
// three times but Change a single time. A negative count means 0.
void TVxPropsObjectList::SetCount(int32_t N) {
  N = std::max(N, 0);
  FUpdating = true;
  try {
    while (Count() < N) Add();
    while (Count() > N) Delete(Count() - 1);
  } catch (...) {
    // Without this a failed Add or Delete would leave the list silent, and later changes would no
    // longer reach the page.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
  Change();
}

// ---------------------------------------------------------------------------
// TVxPropsPageItems

TVxPropsPageItem* TVxPropsPageItems::Item(int32_t Index) const {
  // The cast holds because CreateItem fills this list from the page's CreateItem, which returns
  // TVxPropsPageItem objects.
  return static_cast<TVxPropsPageItem*>(GetObject(Index));
}

// No parent: these are the top-level items, for which GetLevel gives 0.
std::unique_ptr<TVxPropsObjectList> TVxPropsPageItems::CreateItem() {
  return FPage->CreateItem(nullptr);
}

void TVxPropsPageItems::Change() { FPage->UpdateRows(); }

// ---------------------------------------------------------------------------
// TVxPropsPageItem

TVxPropsPageItem::TVxPropsPageItem(TVxPropsPage* APage, TVxPropsPageItem* AParent)
    : FPage(APage), FParent(AParent) {}

// Clears the item's slot in FRows, so that the page holds no dangling pointer until the next
// rebuild. The slot is compared with this item first, since FRow alone does not prove that the row
// is still its own.
TVxPropsPageItem::~TVxPropsPageItem() {
  if (FRow != -1 && FPage && FRow < FPage->RowCount() && FPage->FRows[FRow] == this)
    FPage->FRows[FRow] = nullptr;
  // Called here because the base destructor runs only after the fields of this class are gone.
  FreeChildren();
}

TVxPropsPageItem* TVxPropsPageItem::Item(int32_t Index) const {
  return static_cast<TVxPropsPageItem*>(GetObject(Index));
}

// An expanded item closes when the new setting no longer lets it expand; ItemCollapsed is not
// called for that.
void TVxPropsPageItem::SetExpandable(TVxItemExpandable Value) {
  if (Value == FExpandable) return;
  FExpandable = Value;
  FExpanded = FExpanded && CanExpand();
  Change();
}

// An unchanged value returns early here and in the similar setters below, because Change rebuilds
// all rows and reloads the editor, which discards typing not yet applied.
void TVxPropsPageItem::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Change();
}

void TVxPropsPageItem::SetEditStyle(uint8_t Value) {
  if (Value == FEditStyle) return;
  FEditStyle = Value;
  Change();
}

void TVxPropsPageItem::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  Change();
}

void TVxPropsPageItem::SetAutoApply(bool Value) {
  if (Value == FAutoApply) return;
  FAutoApply = Value;
  Change();
}

void TVxPropsPageItem::SetOwnerDrawPickList(bool Value) {
  if (Value == FOwnerDrawPickList) return;
  FOwnerDrawPickList = Value;
  Change();
}

void TVxPropsPageItem::SetListOnly(bool Value) {
  FListOnly = Value;
  Change();
}

// With ieYes an item counts as expandable even without children, which leaves room for a page that
// creates them in ItemExpanded. With ieAuto the children must exist already.
bool TVxPropsPageItem::CanExpand() const {
  return FExpandable == ieYes || (FExpandable == ieAuto && Count() > 0);
}

int32_t TVxPropsPageItem::GetLevel() const {
  int32_t L = 0;
  for (TVxPropsPageItem* P = FParent; P; P = P->FParent) ++L;
  return L;
}

// Both ends count: with an indent of 0 the positions 0 to 13 hit the button.
bool TVxPropsPageItem::IsOnExpandButton(int32_t X) const {
  int32_t I = GetIndent();
  return X >= I && X <= I + ExpandBoxWidth;
}

// Built from the item upwards, so "Name" below "Font" gives "Font.Name". It uses the stored
// captions, not the texts GetItemCaption may put in their place for drawing.
std::string TVxPropsPageItem::GetFullName() const {
  std::string R = FCaption;
  for (TVxPropsPageItem* P = FParent; P; P = P->FParent) R = P->FCaption + "." + R;
  return R;
}

// The update lock gathers the changes made by ItemExpanded, such as added children, into one
// rebuild at EndUpdate.
void TVxPropsPageItem::Expand() {
  if (FExpanded || !CanExpand()) return;
  FPage->BeginUpdate();
  try {
    FExpanded = true;
    FPage->ItemExpanded(this);
    // Needed even when ItemExpanded changed nothing: EndUpdate rebuilds only if a rebuild was
    // asked for in the meantime.
    Change();
  } catch (...) {
    // Keeps the lock count balanced; otherwise the page would never rebuild its rows again.
    FPage->EndUpdate();
    throw;
  }
  FPage->EndUpdate();
}

// CanExpand is not asked, so an item can be closed whatever its children or its expandable setting
// have become.
void TVxPropsPageItem::Collapse() {
  if (!FExpanded) return;
  FPage->BeginUpdate();
  try {
    FExpanded = false;
    FPage->ItemCollapsed(this);
    Change();
  } catch (...) {
    FPage->EndUpdate();
    throw;
  }
  FPage->EndUpdate();
}

std::string TVxPropsPageItem::GetDisplayValue() { return FDisplayValue; }

void TVxPropsPageItem::SetDisplayValue(const std::string& Value) {
  if (Value == FDisplayValue) return;
  FDisplayValue = Value;
  Change();
}

// These defaults leave the pick list empty and the sizes as the caller preset them (font height
// and text width), which suits plain text entries.
void TVxPropsPageItem::GetEditPickList(std::vector<std::string>&) {}
void TVxPropsPageItem::ListMeasureHeight(const std::string&, TVxCanvas&, int32_t&) {}
void TVxPropsPageItem::ListMeasureWidth(const std::string&, TVxCanvas&, int32_t&) {}
void TVxPropsPageItem::ListDrawValue(const std::string&, TVxCanvas&, bool, const TRect&) {}

void TVxPropsPageItem::Change() {
  if (FPage) FPage->UpdateRows();
}

std::unique_ptr<TVxPropsObjectList> TVxPropsPageItem::CreateItem() {
  return FPage->CreateItem(this);
}

// Under ieAuto the loss of the last child makes CanExpand false, so the item must not stay marked
// as expanded.
void TVxPropsPageItem::AfterDelete() { FExpanded = FExpanded && CanExpand(); }

// ---------------------------------------------------------------------------
// The drop-down list

namespace {

// Draws and measures the entries of an owner-drawn list through the item.
class TPickListDelegate : public QStyledItemDelegate {
 public:
  explicit TPickListDelegate(TVxPropsPage* APage, QObject* Parent)
      : QStyledItemDelegate(Parent), FPage(APage) {}

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    // The item is looked up at each call and not kept, because the page may rebuild or delete
    // items while the delegate lives on.
    TVxPropsPageItem* Item = FPage->CurrentItem();
    if (!Item) return;
    const bool Selected = Option.state & QStyle::State_Selected;
    const QRect R = Option.rect;
    // At least 1 by 1, since a QImage of zero size is null and cannot be painted on. The entry is
    // drawn at the image's origin and copied to its place in the list afterwards.
    QImage Cell(std::max(R.width(), 1), std::max(R.height(), 1), QImage::Format_ARGB32);
    TVxCanvas C;
    C.SetHandle(&Cell);
    C.Font() = CanvasFont(Option.font);
    C.Brush().Color = Selected ? clHighlight : clWindow;
    C.Font().Color = Selected ? clHighlightText : clWindowText;
    C.FillRect(TRect{0, 0, R.width(), R.height()});
    Item->ListDrawValue(Index.data().toString().toStdString(), C, Selected,
                        TRect{0, 0, R.width(), R.height()});
    // Detached first, so the canvas no longer refers to the image when it is copied out.
    C.SetHandle(nullptr);
    Painter->drawImage(R.topLeft(), Cell);
  }

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize S = QStyledItemDelegate::sizeHint(Option, Index);
    if (TVxPropsPageItem* Item = FPage->CurrentItem()) {
      // The canvas needs something to measure on; nothing is drawn, so one pixel is enough.
      QImage Probe(1, 1, QImage::Format_ARGB32);
      TVxCanvas C;
      C.SetHandle(&Probe);
      C.Font() = CanvasFont(Option.font);
      // The same starting height as in DropDown, so that the window's height and the heights of
      // its entries agree.
      int32_t H = QFontMetrics(Option.font).height();
      Item->ListMeasureHeight(Index.data().toString().toStdString(), C, H);
      S.setHeight(H);
    }
    return S;
  }

 private:
  TVxPropsPage* FPage;
};

}  // namespace

// ---------------------------------------------------------------------------
// TVxPropsPageInplaceEdit

TVxPropsPageInplaceEdit::TVxPropsPageInplaceEdit(TVxPropsPage* APage)
    : QLineEdit(APage->viewport()), FPage(APage) {
  setObjectName("value");
  setFrame(false);
  FButton = new QToolButton(this);
  FButton->setObjectName("button");
  // The button takes no focus, so keys keep going to the line edit after a click on it.
  FButton->setFocusPolicy(Qt::NoFocus);
  FButton->hide();
  connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
  // Qt emits textEdited for the user's typing only, not for setText, so texts loaded by the
  // program do not arrive here.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& T) {
    // Exceptions must not travel through Qt's signal and event delivery, so they end here and in
    // the handlers below.
    try {
      FPage->SetEditText(1, FPage->Row(), T.toStdString());
    } catch (const std::exception& E) {
      FPage->ShowError(E);
    }
  });
}

TVxPropsPageInplaceEdit::~TVxPropsPageInplaceEdit() = default;

// Looks at isReadOnly(), so the read-only state must be set before this call. A read-only value
// gets no button.
void TVxPropsPageInplaceEdit::SetEditStyle(uint8_t Value) {
  FEditStyle = Value;
  const bool HasButton = Value != esSimple && !isReadOnly();
  FButton->setVisible(HasButton);
  FButton->setText(Value == esEllipsis ? "..." : QString(QChar(0x25BE)));
  // The right margin keeps the text from running under the button.
  setTextMargins(0, 0, HasButton ? 2 + ButtonWidth : 2, 0);
  FButton->setGeometry(width() - ButtonWidth, 0, ButtonWidth, height());
}

void TVxPropsPageInplaceEdit::resizeEvent(QResizeEvent* Event) {
  QLineEdit::resizeEvent(Event);
  FButton->setGeometry(width() - ButtonWidth, 0, ButtonWidth, height());
}

// Loads the edit from the current item. While FUpdatingEditor is set, SetEditText ignores what it
// is given, so loading cannot count as typing.
void TVxPropsPageInplaceEdit::UpdateContents() {
  FPage->FUpdatingEditor = true;
  TVxPropsPageItem* Item = FPage->CurrentItem();
  setText(QString::fromStdString(FPage->GetEditText(1, FPage->Row())));
  // Also true when there is no current item.
  const bool ReadOnly = !FPage->CanEditModify();
  setReadOnly(ReadOnly);
  QPalette P = palette();
  if (Item && !Item->ReadOnly()) {
    P.setColor(QPalette::Base, ToQColor(clWindow));
    P.setColor(QPalette::Text, ToQColor(clWindowText));
  } else {
    P.setColor(QPalette::Base, ToQColor(FPage->Color()));
    P.setColor(QPalette::Text, ToQColor(FPage->ValuesColor()));
  }
  setPalette(P);
  // Comes after setReadOnly, on which the button's visibility depends.
  SetEditStyle(FPage->GetEditStyle(1, FPage->Row()));
  FPage->FUpdatingEditor = false;
}

bool TVxPropsPageInplaceEdit::ListVisible() const { return FPickList && FPickList->isVisible(); }

// Does nothing when the list is already open or no item is current. The list window is made at the
// first opening and reused, while delegate, colours, font and entries are set anew each time.
void TVxPropsPageInplaceEdit::DropDown() {
  TVxPropsPageItem* Item = FPage->CurrentItem();
  if (ListVisible() || !Item) return;
  if (!FPickList) {
    FPickList = std::make_unique<QListWidget>();
    FPickList->setObjectName("picklist");
    // The window never takes the focus. If it did, focusOutEvent would close the list and apply
    // the row before an entry could be chosen.
    FPickList->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    FPickList->setAttribute(Qt::WA_ShowWithoutActivating);
    FPickList->setFocusPolicy(Qt::NoFocus);
    FPickList->setUniformItemSizes(false);
    FPickList->installEventFilter(this);
    connect(FPickList.get(), &QListWidget::itemClicked, this, [this] {
      try {
        CloseUp(true);
      } catch (const std::exception& E) {
        FPage->ShowError(E);
      }
    });
  }
  QListWidget* L = FPickList.get();
  const bool OwnerDraw = Item->OwnerDrawPickList();
  // A Qt view does not own its delegate, so without this each opening would leave one more behind
  // until the list itself dies.
  delete L->itemDelegate();
  L->setItemDelegate(OwnerDraw ? new TPickListDelegate(FPage, L) : new QStyledItemDelegate(L));
  L->setPalette(palette());
  L->setFont(font());
  // Filling: the entry equal to the edit text is selected.
  L->clear();
  std::vector<std::string> Values;
  Item->GetEditPickList(Values);
  const std::string Text = text().toStdString();
  for (const std::string& V : Values) L->addItem(QString::fromStdString(V));
  // With no entry selected, accepting the list only closes it and leaves the value alone.
  L->setCurrentRow(-1);
  if (!Text.empty())
    for (int i = 0; i < L->count(); ++i)
      if (SameText(L->item(i)->text().toStdString(), Text)) {
        L->setCurrentRow(i);
        break;
      }
  // Height of the visible entries.
  const int32_t N = std::min<int32_t>(L->count(), DropDownRows > 0 ? DropDownRows : L->count());
  const int32_t ItemHeight = QFontMetrics(font()).height();
  int32_t H = 0;
  QImage Probe(1, 1, QImage::Format_ARGB32);
  TVxCanvas C;
  C.SetHandle(&Probe);
  C.Font() = CanvasFont(font());
  if (L->count() == 0) {
    // An empty list still gets a visible window.
    H = 20;
  } else if (OwnerDraw) {
    H = 4;
    // Values and the list have the same order, so Values[i] is the text of row i.
    for (int32_t i = 0; i < N; ++i) {
      int32_t EH = ItemHeight;
      Item->ListMeasureHeight(Values[i], C, EH);
      H += EH;
    }
  } else {
    H = N * ItemHeight + 4;
  }
  int32_t W = width();
  QFontMetrics M(font());
  // All entries are measured, not just the first N, because scrolling brings the others into view.
  // The list is at least as wide as the edit.
  for (const std::string& V : Values) {
    int32_t TW = M.horizontalAdvance(QString::fromStdString(V));
    if (OwnerDraw) Item->ListMeasureWidth(V, C, TW);
    W = std::max(W, TW + 4 + (L->count() > N ? L->verticalScrollBar()->sizeHint().width() : 0));
  }
  C.SetHandle(nullptr);
  L->resize(W, H);
  // Opens below the cell, or above it when it would pass the bottom of the screen: at y 1000 with
  // a height of 132 on a screen ending at 1079, 1132 is too far and the list moves up.
  QPoint P = mapToGlobal(QPoint(0, height()));
  if (QScreen* S = screen())
    if (P.y() + H > S->geometry().bottom()) P = mapToGlobal(QPoint(0, 0)) - QPoint(0, H);
  L->move(P);
  L->show();
  setFocus();
}

void TVxPropsPageInplaceEdit::CloseUp(bool Accept) {
  if (!ListVisible()) return;
  QListWidgetItem* Entry = FPickList->currentItem();
  // Hidden before the value is applied: applying may rebuild the rows and call CloseUp again,
  // which then finds nothing open.
  FPickList->hide();
  if (Accept && Entry) {
    // setText does not emit textEdited, so the chosen text is passed to SetEditText by hand.
    // ApplyEdit then applies it for items without AutoApply too.
    setText(Entry->text());
    FPage->SetEditText(1, FPage->Row(), Entry->text().toStdString());
    FPage->ApplyEdit(FPage->Row());
    selectAll();
  }
}

void TVxPropsPageInplaceEdit::ButtonClick() {
  try {
    if (FEditStyle == esPickList) {
      if (ListVisible())
        CloseUp(false);
      else
        DropDown();
    } else if (FEditStyle == esEllipsis) {
      if (TVxPropsPageItem* Item = FPage->CurrentItem()) Item->EditButtonClick();
    }
  } catch (const std::exception& E) {
    FPage->ShowError(E);
  }
}

// Also the way in for keys caught by eventFilter.
void TVxPropsPageInplaceEdit::keyPressEvent(QKeyEvent* Event) {
  try {
    KeyDown(Event);
  } catch (const std::exception& E) {
    FPage->ShowError(E);
  }
}

// The order of the tests matters: an open list comes first, then Return and Escape, then the
// list-only stop, the drop-down keys, the grid's navigation and last the line edit itself.
void TVxPropsPageInplaceEdit::KeyDown(QKeyEvent* Event) {
  const int Key = Event->key();
  // The keypad flag is removed so that Ctrl with the keypad's Enter also equals
  // Qt::ControlModifier below.
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  // While the list is open it takes the keys that choose an entry.
  if (ListVisible()) {
    const int32_t Step = Key == Qt::Key_Up         ? -1
                         : Key == Qt::Key_Down     ? 1
                         : Key == Qt::Key_PageUp   ? -DropDownRows
                         : Key == Qt::Key_PageDown ? DropDownRows
                                                   : 0;
    if (Step != 0) {
      const int32_t Last = FPickList->count() - 1;
      // The step is clamped to the entries: from row 3 of 5, a page of 8 gives 11 and ends at row
      // 4. With nothing selected (-1), Up and Down both lead to row 0.
      FPickList->setCurrentRow(std::clamp(FPickList->currentRow() + Step, 0, std::max(Last, 0)));
      return;
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      CloseUp(true);
      return;
    }
  }
  TVxPropsPageItem* Item = FPage->CurrentItem();
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    FPage->ApplyEdit(FPage->Row());
    if (Mods == Qt::ControlModifier) {
      // Fetched again, because ApplyEdit may have rebuilt the rows and Item may no longer be the
      // current one.
      if (TVxPropsPageItem* Current = FPage->CurrentItem()) Current->EditDblClick();
      selectAll();
    }
    return;
  }
  // Drops typing that was not applied, in the edit and in FEditText, so that a later ApplyEdit
  // does not bring it back. For an AutoApply item the typing has already reached the item, and its
  // present value is shown.
  if (Key == Qt::Key_Escape) {
    if (Item) {
      FPage->FUpdatingEditor = true;
      setText(QString::fromStdString(Item->GetDisplayValue()));
      FPage->FUpdatingEditor = false;
      FPage->FEditText = text().toStdString();
      CloseUp(false);
      selectAll();
      return;
    }
  }
  // Done before the list-only return, so Home and End can drop the selection on such rows as well.
  if (Key == Qt::Key_End && hasSelectedText() &&
      selectionStart() + selectedText().size() == text().size())
    deselect();
  if (Key == Qt::Key_Home && hasSelectedText() && selectionStart() == 0) deselect();
  if (Item && Item->ListOnly()) return;  // nothing typed reaches the text
  // The standard in-place editing: drop-down keys, navigation to the grid.
  if (FEditStyle == esPickList && !isReadOnly() &&
      ((Key == Qt::Key_Down && (Mods & Qt::AltModifier)) || Key == Qt::Key_F4)) {
    if (ListVisible())
      CloseUp(true);
    else
      DropDown();
    return;
  }
  // The grid moves between rows first; Home and End without Ctrl are declined by GridKey and move
  // the text cursor.
  if (FPage->GridKey(Event)) return;
  QLineEdit::keyPressEvent(Event);
}

void TVxPropsPageInplaceEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
  try {
    QLineEdit::mouseDoubleClickEvent(Event);
    if (TVxPropsPageItem* Item = FPage->CurrentItem()) Item->EditDblClick();
    // Qt's own double click has selected a single word; the whole value is selected instead.
    selectAll();
  } catch (const std::exception& E) {
    FPage->ShowError(E);
  }
}

void TVxPropsPageInplaceEdit::mousePressEvent(QMouseEvent* Event) {
  if (ListVisible()) CloseUp(false);
  QLineEdit::mousePressEvent(Event);
}

void TVxPropsPageInplaceEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // Qt has already set the new focus widget at this point. Focus that stays within the page
  // applies nothing here, as SelectCell applies the row when it is left. With no focus widget, as
  // when another application is activated, the row is applied.
  QWidget* Next = QApplication::focusWidget();
  if (Next && (Next == FPage || FPage->isAncestorOf(Next))) return;
  if (ListVisible()) CloseUp(false);
  // Leaving the grid applies the current row.
  try {
    FPage->ApplyEdit(FPage->Row());
  } catch (const std::exception& E) {
    FPage->ShowError(E);
  }
}

// Keys that reach the list window are handled as if typed in the edit. Returning true keeps the
// list from acting on the same key a second time.
bool TVxPropsPageInplaceEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FPickList.get() && Event->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(Event));
    return true;
  }
  return QLineEdit::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// TVxPropsPage

TVxPropsPage::TVxPropsPage(QWidget* Parent) : QAbstractScrollArea(Parent) {
  FItems = std::make_unique<TVxPropsPageItems>(this);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  // Moves without a pressed button are needed to show the split cursor over the splitter.
  viewport()->setMouseTracking(true);
  // paintEvent fills the whole viewport itself.
  viewport()->setAutoFillBackground(false);
  resize(200, 300);
  FEditor = new TVxPropsPageInplaceEdit(this);
  FEditor->hide();
  UpdatePattern();
  UpdateScrollBar();
}

TVxPropsPage::~TVxPropsPage() {
  // Changes reported while the items are destroyed would otherwise rebuild rows from a
  // half-destroyed tree.
  FDestroying = true;
  // The items go before FRows is cleared, because each item's destructor looks up its slot there.
  FItems.reset();
  FRows.clear();
}

// Calls may nest; rows are rebuilt when the outermost EndUpdate brings the count back to 0.
void TVxPropsPage::BeginUpdate() { ++FUpdateCount; }

void TVxPropsPage::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FRebuildPending) UpdateRows();
}

// Lists the items depth first, children only below expanded parents: an expanded A with A1 and A2,
// followed by B, gives rows 0 to 3. Under a lock the request is only remembered.
void TVxPropsPage::UpdateRows() {
  if (FUpdateCount > 0 || FDestroying) {
    FRebuildPending = true;
    return;
  }
  FRebuildPending = false;
  // Items hidden by a collapsed parent must not keep an old row number. Null slots come from items
  // destroyed since the last rebuild.
  for (TVxPropsPageItem* I : FRows)
    if (I) I->FRow = -1;
  FRows.clear();
  // The lambda receives itself as a parameter, since it cannot name itself to recurse.
  auto Walk = [this](auto& Self, TVxPropsPageItem* Item) -> void {
    if (!Item) return;
    Item->FRow = static_cast<int32_t>(FRows.size());
    FRows.push_back(Item);
    if (Item->Expanded())
      for (int32_t i = 0; i < Item->Count(); ++i) Self(Self, Item->Item(i));
  };
  for (int32_t i = 0; i < FItems->Count(); ++i) Walk(Walk, FItems->Item(i));
  // Here FRows is already new, while FRow, FLastRow and FTopRow are fitted to it only by
  // SetRowCount.
  RowsRebuilt();
  SetRowCount(static_cast<int32_t>(FRows.size()));
  ShowEditor();
  // A rebuild reloads the editor from the item, so typing that was not applied is replaced by the
  // item's value.
  FEditText = FEditor->text().toStdString();
  viewport()->update();
}

// Null for a row out of range, and also for a row whose item was destroyed since the last rebuild;
// callers must test the result.
TVxPropsPageItem* TVxPropsPage::ItemAtRow(int32_t Row) const {
  if (Row < 0 || Row >= RowCount()) return nullptr;
  return FRows[Row];
}

// Hands the waiting text to the row's item. If the item throws, the editor goes back to the item's
// value and the error passes to the caller.
void TVxPropsPage::ApplyEdit(int32_t Row) {
  TVxPropsPageItem* Item = ItemAtRow(Row);
  if (!Item) return;
  try {
    Item->SetDisplayValue(FEditText);
  } catch (...) {
    if (Item == CurrentItem()) FEditor->UpdateContents();
    FEditText = FEditor->text().toStdString();
    throw;
  }
  // Read back, because the item may hold the value in another form than the one typed.
  FEditText = Item->GetDisplayValue();
  if (Item == CurrentItem()) FEditor->UpdateContents();
}

void TVxPropsPage::SetSplitter(int32_t Value) {
  if (width() <= 0) return;
  // Keeps at least 40 pixels for each column: a width of 200 allows 40 to 160. Below a width of 80
  // the left column wins and the result is 40.
  Value = std::max(std::min(Value, width() - 40), 40);
  if (Value == FSplitter) return;
  FSplitter = Value;
  ShowEditor();
  viewport()->update();
}

void TVxPropsPage::SetValuesColor(TColor Value) {
  if (Value == FValuesColor) return;
  FValuesColor = Value;
  viewport()->update();
}

void TVxPropsPage::SetValuesBackColor(TColor Value) {
  if (Value == FValuesBackColor) return;
  FValuesBackColor = Value;
  viewport()->update();
}

void TVxPropsPage::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  viewport()->update();
}

// Counts whole rows only: a height of 100 with rows of 18 gives 5, although a sixth is partly
// drawn.
int32_t TVxPropsPage::VisibleRowCount() const {
  return std::max(viewport()->height() / std::max(FDefaultRowHeight, 1), 0);
}

void TVxPropsPage::SetTopRow(int32_t Value) {
  // The last page stays full: with 10 rows and 4 visible the top row runs from 0 to 6. When
  // everything fits it is 0.
  Value = std::max(0, std::min(Value, RowCount() - VisibleRowCount()));
  if (Value == FTopRow) return;
  FTopRow = Value;
  UpdateScrollBar();
  ShowEditor();
  viewport()->update();
}

// Pulls the current, last and top rows into the new range without applying an edit. If 12 rows
// shrink to 6 with 4 visible and top row 8, the top row becomes 2. With no rows FRow is 0, and
// CurrentItem must still be tested.
void TVxPropsPage::SetRowCount(int32_t Count) {
  if (FRow >= Count) FRow = std::max(Count - 1, 0);
  if (FLastRow >= Count) FLastRow = std::max(Count - 1, 0);
  const int32_t Fit = VisibleRowCount();
  if (Count - FTopRow < Fit) FTopRow = std::max(0, Count - Fit);
  UpdateScrollBar();
}

void TVxPropsPage::UpdateScrollBar() {
  QScrollBar* B = verticalScrollBar();
  const int32_t Visible = VisibleRowCount();
  // Without blocking, setting the value would come back through scrollContentsBy into SetTopRow.
  B->blockSignals(true);
  B->setRange(0, std::max(0, RowCount() - Visible));
  B->setPageStep(std::max(Visible, 1));
  B->setSingleStep(1);
  B->setValue(FTopRow);
  B->blockSignals(false);
}

// The bar counts rows, not pixels, so its value is the top row and the pixel offsets are not
// needed.
void TVxPropsPage::scrollContentsBy(int, int) { SetTopRow(verticalScrollBar()->value()); }

void TVxPropsPage::ShowEditor() {
  if (!FEditor) return;
  TVxPropsPageItem* Item = CurrentItem();
  const int32_t Y = (FRow - FTopRow) * FDefaultRowHeight;
  if (RowCount() == 0 || FRow < FTopRow || Y >= viewport()->height()) {
    // No current cell on the screen: the editor stays read-only and empty.
    FEditor->CloseUp(false);
    FEditor->hide();
    FUpdatingEditor = true;
    FEditor->setText(QString());
    FEditor->setReadOnly(true);
    FEditor->SetEditStyle(esSimple);
    FUpdatingEditor = false;
    // An item scrolled out of view is still loaded into the hidden editor below, since UpdateRows
    // and SelectRow take FEditText from the editor's text.
    if (!Item) return;
  }
  // Two pixels lower than the row, which leaves free the two bottom lines that DrawCell paints for
  // the current row.
  FEditor->setGeometry(FSplitter, Y, std::max(viewport()->width() - FSplitter, 0),
                       FDefaultRowHeight - 2);
  FEditor->UpdateContents();
  if (RowCount() > 0 && FRow >= FTopRow && Y < viewport()->height()) FEditor->show();
}

// Makes a row current and scrolls no further than needed: with 4 rows visible from row 0,
// selecting row 6 makes row 3 the top. False for a row out of range.
bool TVxPropsPage::SelectRow(int32_t Row) {
  if (Row < 0 || Row >= RowCount()) return false;
  if (Row == FRow) return true;
  // Applies the row being left; if its item refuses the text, the exception leaves here and FRow
  // stays as it was.
  if (!SelectCell(1, Row)) return false;
  FRow = Row;
  if (FRow < FTopRow)
    SetTopRow(FRow);
  else if (FRow >= FTopRow + VisibleRowCount())
    SetTopRow(FRow - VisibleRowCount() + 1);
  // Called even after SetTopRow, which returns early when the top row does not change.
  ShowEditor();
  FEditText = FEditor->text().toStdString();
  viewport()->update();
  return true;
}

uint8_t TVxPropsPage::GetEditStyle(int32_t, int32_t Row) {
  TVxPropsPageItem* Item = ItemAtRow(Row);
  return Item ? Item->EditStyle() : esSimple;
}

bool TVxPropsPage::CanEditModify() {
  TVxPropsPageItem* Item = CurrentItem();
  return Item && !Item->ReadOnly();
}

// Reading also resets FEditText to the item's value, so typing that still waits there is lost.
std::string TVxPropsPage::GetEditText(int32_t Col, int32_t Row) {
  std::string Text;
  if (Col == 1)
    if (TVxPropsPageItem* Item = ItemAtRow(Row)) Text = Item->GetDisplayValue();
  FEditText = Text;
  return Text;
}

// An AutoApply item receives every typed change at once; for others the text waits in FEditText
// for ApplyEdit.
void TVxPropsPage::SetEditText(int32_t Col, int32_t Row, const std::string& Value) {
  if (FUpdatingEditor) return;
  if (Col == 1)
    if (TVxPropsPageItem* Item = ItemAtRow(Row); Item && Item->AutoApply())
      Item->SetDisplayValue(Value);
  // Stored last, because a rebuild caused by SetDisplayValue overwrites FEditText.
  FEditText = Value;
}

bool TVxPropsPage::SelectCell(int32_t, int32_t Row) {
  ApplyEdit(FLastRow);
  // Tested after ApplyEdit, since applying a value can rebuild the page with fewer rows.
  const bool Result = Row >= 0 && Row < RowCount();
  const int32_t RH = FDefaultRowHeight;
  // The neighbours are repainted too, because the row above the current one has bottom lines of
  // its own.
  for (int32_t R : {FLastRow - 1, FLastRow, FLastRow + 1, Row - 1, Row, Row + 1})
    viewport()->update(QRect(0, (R - FTopRow) * RH, viewport()->width(), RH));
  FLastRow = Row;
  return Result;
}

void TVxPropsPage::GetItemCaption(TVxPropsPageItem*, std::string&) {}
void TVxPropsPage::GetItemValue(TVxPropsPageItem*, std::string&) {}
void TVxPropsPage::BeforeSetItemValue(TVxPropsPageItem*, std::string&, bool&) {}
void TVxPropsPage::AfterSetItemValue(TVxPropsPageItem*, std::string&) {}
bool TVxPropsPage::GetItemPickList(TVxPropsPageItem*, std::vector<std::string>&) { return false; }

// Makes the items of the whole tree; a null Parent stands for the top level.
std::unique_ptr<TVxPropsPageItem> TVxPropsPage::CreateItem(TVxPropsPageItem* Parent) {
  return std::make_unique<TVxPropsPageItem>(this, Parent);
}

void TVxPropsPage::ItemExpanded(TVxPropsPageItem*) {}
void TVxPropsPage::ItemCollapsed(TVxPropsPageItem*) {}
TColor TVxPropsPage::GetItemCaptionColor(TVxPropsPageItem*) { return clWindowText; }
void TVxPropsPage::RowsRebuilt() {}

void TVxPropsPage::DrawItemCaption(TVxPropsPageItem* Item, TVxCanvas& Canvas,
                                   const std::string& Text, const TRect& R) {
  // The space of the expand box is left free for every item, so captions of one level line up with
  // or without a box.
  VxTextRect(Canvas, R, R.Left + Item->GetIndent() + ExpandBoxWidth, R.Top + 1, Text);
}

void TVxPropsPage::DrawItemValue(TVxPropsPageItem*, TVxCanvas& Canvas, const std::string& Text,
                                 const TRect& R) {
  VxTextRect(Canvas, R, R.Left + 1, R.Top + 1, Text);
}

void TVxPropsPage::ShowError(const std::exception& Error) {
  VxMessageBox(this, QMessageBox::Critical, QString(), QString::fromUtf8(Error.what()));
}

// Builds a tile of 8 by 1 pixels with every second one in the shadow colour, which gives a dotted
// row line when used as a brush. It is rebuilt only when the page's colour has changed.
void TVxPropsPage::UpdatePattern() {
  if (FPatternColor == FColor && !FPattern.isNull()) return;
  QImage P(8, 1, QImage::Format_ARGB32);
  P.fill(ToQColor(FColor));
  for (int X = 0; X < 8; X += 2) P.setPixelColor(X, 0, ToQColor(clBtnShadow));
  FPattern = QPixmap::fromImage(P);
  FPatternColor = FColor;
}

void TVxPropsPage::DrawCell(QPainter& Painter, int32_t Col, int32_t Row, const QRect& Rect) {
  const int32_t W = Rect.width(), H = Rect.height();
  if (W <= 0 || H <= 0) return;
  // The editor covers this cell except for its two bottom lines, so only those are painted.
  if (Col == 1 && Row == FRow && FEditor && FEditor->isVisible()) {
    Painter.setPen(ToQColor(clBtnHighlight));
    Painter.drawLine(Rect.left(), Rect.bottom() - 1, Rect.right(), Rect.bottom() - 1);
    Painter.setPen(ToQColor(cl3DLight));
    Painter.drawLine(Rect.left(), Rect.bottom(), Rect.right(), Rect.bottom());
    return;
  }
  UpdatePattern();
  QImage Cell(W, H, QImage::Format_ARGB32);
  TVxCanvas C;
  C.SetHandle(&Cell);
  C.Brush().Color = FColor;
  C.Font() = CanvasFont(font());
  const TRect R{0, 0, W, H};
  TVxPropsPageItem* Item = ItemAtRow(Row);
  if (Item) {
    if (Col == 0) {
      std::string Text = Item->Caption();
      GetItemCaption(Item, Text);
      C.Font().Color = GetItemCaptionColor(Item);
      DrawItemCaption(Item, C, Text, R);
    } else {
      // Read-only values keep the page's colour as background, which sets them apart from editable
      // ones.
      if (!Item->ReadOnly()) C.Brush().Color = FValuesBackColor;
      std::string Text = Item->GetDisplayValue();
      C.Font().Color = FValuesColor;
      DrawItemValue(Item, C, Text, R);
    }
  } else {
    // The empty text still fills the cell with the brush.
    VxTextRect(C, R, Col == 0 ? ExpandBoxWidth : 1, 1, std::string());
  }
  if (Col == 0 && Item && Item->CanExpand()) {
    const int32_t X = Item->GetIndent() + 2, Y = 3;
    C.Pen().Color = clBlack;
    C.Pen().Style = psSolid;
    C.Brush().Color = clWhite;
    C.Brush().Style = bsSolid;
    // The horizontal stroke makes a minus; the vertical one is added only for a collapsed item and
    // turns it into a plus.
    C.Rectangle(X, Y, X + 9, Y + 9);
    C.MoveTo(X + 2, Y + 4);
    C.LineTo(X + 7, Y + 4);
    if (!Item->Expanded()) {
      C.MoveTo(X + 4, Y + 2);
      C.LineTo(X + 4, Y + 7);
    }
  }
  auto HLine = [&](int32_t Y, TColor Color) {
    C.Pen().Color = Color;
    C.MoveTo(0, Y);
    C.LineTo(W, Y);
  };
  auto VLine = [&](int32_t X, TColor Color) {
    C.Pen().Color = Color;
    C.MoveTo(X, 0);
    C.LineTo(X, H);
  };
  if (Col == 0) {
    VLine(W - 2, clBtnShadow);
    VLine(W - 1, clBtnHighlight);
  }
  // Dark lines under the row above and light lines under the current row make the current row look
  // sunken. Other rows end in the dotted line.
  if (Row + 1 == FRow) {
    HLine(H - 2, cl3DDkShadow);
    HLine(H - 1, clBtnShadow);
  } else if (Row == FRow && Item) {
    if (Col == 0) {
      VLine(0, cl3DDkShadow);
      VLine(1, clBtnShadow);
    }
    HLine(H - 2, clBtnHighlight);
    HLine(H - 1, cl3DLight);
  } else if (C.Painter()) {
    C.Painter()->fillRect(QRect(0, H - 1, W, 1), QBrush(FPattern));
  }
  C.SetHandle(nullptr);
  Painter.drawImage(Rect.topLeft(), Cell);
}

void TVxPropsPage::paintEvent(QPaintEvent*) {
  QPainter P(viewport());
  const int32_t RH = FDefaultRowHeight;
  const int32_t VW = viewport()->width(), VH = viewport()->height();
  P.fillRect(QRect(0, 0, VW, VH), ToQColor(FColor));
  // Goes on until the viewport's height is passed, so a partly visible last row is drawn too.
  for (int32_t Row = FTopRow; Row < RowCount() && (Row - FTopRow) * RH < VH; ++Row) {
    const int32_t Y = (Row - FTopRow) * RH;
    DrawCell(P, 0, Row, QRect(0, Y, std::min(FSplitter, VW), RH));
    DrawCell(P, 1, Row, QRect(FSplitter, Y, std::max(VW - FSplitter, 0), RH));
  }
  if (FRow >= FTopRow && FRow < RowCount()) {
    const int32_t Y = (FRow - FTopRow) * RH;
    DrawCell(P, 1, FRow, QRect(FSplitter, Y, std::max(VW - FSplitter, 0), RH));
  }
}

void TVxPropsPage::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  const int32_t Old = FSplitter;
  // An impossible value gets past SetSplitter's test for an unchanged position, so the old
  // position is fitted to the new width.
  FSplitter = -1;
  SetSplitter(Old);
  // With no width SetSplitter returned without setting anything, and the old position is put back.
  if (FSplitter < 0) FSplitter = Old;
  // The count is the same, but the number of visible rows may differ, so the top row and scroll
  // bar are worked out again.
  SetRowCount(RowCount());
  ShowEditor();
}

// -1 above the first row and in the empty area below the last one.
int32_t TVxPropsPage::RowAt(int32_t Y) const {
  if (Y < 0) return -1;
  const int32_t R = FTopRow + Y / std::max(FDefaultRowHeight, 1);
  return R < RowCount() ? R : -1;
}

void TVxPropsPage::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const int32_t X = static_cast<int32_t>(Event->position().x());
  const int32_t Y = static_cast<int32_t>(Event->position().y());
  // The strip from 4 pixels left of the splitter up to it is tested before the columns, so a press
  // there never selects a row.
  if (X >= FSplitter - 4 && X <= FSplitter) {
    FSizing = true;
    // Kept so that the splitter does not jump: a press at 97 with the splitter at 100 stores -3,
    // and a move to 117 then gives 120.
    FSizingOfs = X - FSplitter;
    return;
  }
  try {
    const int32_t Row = RowAt(Y);
    if (Row < 0) return;
    if (X >= FSplitter) {
      // The grid's own handling: the value cell becomes current and edits.
      if (SelectRow(Row)) {
        FEditor->setFocus();
        FEditor->selectAll();
      }
      return;
    }
    TVxPropsPageItem* Item = ItemAtRow(Row);
    if (Item && Item->CanExpand() && Item->IsOnExpandButton(X)) {
      // Selecting first applies the edit of the row being left before the tree changes.
      if (!SelectRow(Row)) return;
      if (Item->Expanded())
        Item->Collapse();
      else
        Item->Expand();
      return;
    }
    // A partly visible bottom row is left out, because selecting it would scroll the grid under
    // the pointer.
    if (Row < FTopRow + VisibleRowCount()) SelectRow(Row);
    if (!FEditor->hasFocus()) setFocus();
  } catch (const std::exception& E) {
    ShowError(E);
  }
}

void TVxPropsPage::mouseMoveEvent(QMouseEvent* Event) {
  const int32_t X = static_cast<int32_t>(Event->position().x());
  if (FSizing) {
    SetSplitter(X - FSizingOfs);
    return;
  }
  viewport()->setCursor(X >= FSplitter - 4 && X <= FSplitter ? Qt::SplitHCursor : Qt::ArrowCursor);
  if (Event->buttons() & Qt::LeftButton) {
    const int32_t Row = RowAt(static_cast<int32_t>(Event->position().y()));
    try {
      if (Row >= 0 && Row < FTopRow + VisibleRowCount()) SelectRow(Row);
    } catch (const std::exception& E) {
      ShowError(E);
    }
  }
}

void TVxPropsPage::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  FSizing = false;
}

void TVxPropsPage::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const int32_t X = static_cast<int32_t>(Event->position().x());
  if (X >= FSplitter - 4) return;
  TVxPropsPageItem* Item = ItemAtRow(RowAt(static_cast<int32_t>(Event->position().y())));
  // The expand box is left out because the first press of the double click has already toggled the
  // item.
  if (!Item || Item->IsOnExpandButton(X) || !Item->CanExpand()) return;
  try {
    if (Item->Expanded())
      Item->Collapse();
    else
      Item->Expand();
  } catch (const std::exception& E) {
    ShowError(E);
  }
}

// Moves one row per event, whatever the size of the wheel step. The event is accepted even at
// either end, so a surrounding widget does not scroll instead.
void TVxPropsPage::wheelEvent(QWheelEvent* Event) {
  const int Delta = Event->angleDelta().y();
  if (Delta < 0 && FTopRow < RowCount() - VisibleRowCount())
    SetTopRow(FTopRow + 1);
  else if (Delta > 0 && FTopRow > 0)
    SetTopRow(FTopRow - 1);
  Event->accept();
}

// Returns true for a navigation key even when it leads nowhere, such as Up on row 0 (target -1),
// so that the line edit does not get it. Page keys stop at the ends: from row 2 with 5 visible,
// PageUp goes to row 0.
bool TVxPropsPage::GridKey(QKeyEvent* Event) {
  int32_t Target = -1;
  switch (Event->key()) {
    case Qt::Key_Up: Target = FRow - 1; break;
    case Qt::Key_Down: Target = FRow + 1; break;
    case Qt::Key_PageUp: Target = std::max(FRow - std::max(VisibleRowCount(), 1), 0); break;
    case Qt::Key_PageDown:
      Target = std::min(FRow + std::max(VisibleRowCount(), 1), RowCount() - 1);
      break;
    case Qt::Key_Home:
    case Qt::Key_End:
      if (!(Event->modifiers() & Qt::ControlModifier)) return false;
      Target = Event->key() == Qt::Key_Home ? 0 : RowCount() - 1;
      break;
    default: return false;
  }
  if (Target >= 0 && Target < RowCount()) SelectRow(Target);
  return true;
}

void TVxPropsPage::keyPressEvent(QKeyEvent* Event) {
  try {
    if (!GridKey(Event)) QAbstractScrollArea::keyPressEvent(Event);
  } catch (const std::exception& E) {
    ShowError(E);
  }
}

void TVxPropsPage::changeEvent(QEvent* Event) {
  QAbstractScrollArea::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    // The row height follows the font, so visible rows, scroll bar and editor position must all be
    // worked out again below.
    FDefaultRowHeight = QFontMetrics(font()).height() + 3;
    if (FEditor) FEditor->setFont(font());
    SetRowCount(RowCount());
    ShowEditor();
    viewport()->update();
  }
}

// Applies waiting text without a change of row. Errors are not caught here and reach the caller.
void TVxPropsPage::ApplyCurrent() { ApplyEdit(FRow); }
