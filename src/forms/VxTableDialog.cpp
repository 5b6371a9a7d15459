/*
 * Keeps the working copy behind a table dialog, carries its edits back into the document's table,
 * and draws the small status pictures of the items. Load fills FCopy from FTable and gives paired
 * items the same ID; MakeCurrent and DropDeleted then touch only the copy. HasChanges compares the
 * two sides through that pairing and the status bits, and Merge removes, updates and adds items in
 * the table, within one undo group where the table is registered with its document. Load has to
 * come first, since the other steps work on the two tables it sets.
 */
#include "VxTableDialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include "VxDocument.h"
#include "VxTable.h"
#include "VxXml.h"

namespace {

// An item's stored form: its element, attributes and children.
void StoredText(const TVxXmlNode& Node, std::string& Out) {
  // The control characters keep name, attributes and nesting apart. Each node closes with its own
  // mark after its children, so a node holding B and C gives another text than one holding B that
  // in turn holds C.
  Out += Node.Name();
  Out += '\x1f';
  Out += Node.Attributes();
  Out += '\x1e';
  for (const auto& Child : Node.Children()) StoredText(*Child, Out);
  Out += '\x1d';
}

// A new QPixmap has undefined contents, hence the fill. Pixmaps also need an existing
// QGuiApplication, so a TVxResStatus cannot be built before there is one.
QPixmap Blank() {
  QPixmap Pix(16, 16);
  Pix.fill(Qt::transparent);
  return Pix;
}

// A sheet of paper with a folded corner: the picture of a table item.
void DrawSheet(QPainter& P, const QColor& Paper, const QColor& Ink) {
  // Coordinates end in .5 so that the one-pixel pen covers whole pixels and its straight edges
  // stay sharp under antialiasing.
  QPainterPath Path;
  Path.moveTo(3.5, 1.5);
  Path.lineTo(10.5, 1.5);
  Path.lineTo(13.5, 4.5);
  Path.lineTo(13.5, 14.5);
  Path.lineTo(3.5, 14.5);
  Path.closeSubpath();
  P.setPen(QPen(Ink, 1));
  P.setBrush(Paper);
  P.drawPath(Path);
  P.drawPolyline(QPolygonF({QPointF(10.5, 1.5), QPointF(10.5, 4.5), QPointF(13.5, 4.5)}));
}

QPixmap StatusPicture(int Kind) {
  QPixmap Pix = Blank();
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing, true);
  switch (Kind) {
    case 0:  // NORMAL: a sheet with lines of writing
      DrawSheet(P, QColor(250, 250, 240), QColor(70, 80, 100));
      P.setPen(QPen(QColor(120, 130, 150), 1));
      for (int Y : {6, 9, 12}) P.drawLine(QPointF(5.5, Y + 0.5), QPointF(11.5, Y + 0.5));
      break;
    case 1:  // NEW: a sheet with a green star of creation
      DrawSheet(P, QColor(250, 250, 240), QColor(70, 80, 100));
      P.setPen(QPen(QColor(20, 150, 40), 2));
      P.drawLine(QPointF(8.5, 6), QPointF(8.5, 13));
      P.drawLine(QPointF(5, 9.5), QPointF(12, 9.5));
      break;
    case 2:  // USELESS: a faded, empty sheet
      DrawSheet(P, QColor(235, 235, 235), QColor(160, 160, 170));
      break;
    case 3:  // CURRENT: a green tick
      P.setPen(QPen(QColor(20, 150, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      P.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
      break;
    default:  // DELETED: a red cross over a faded sheet
      DrawSheet(P, QColor(235, 235, 235), QColor(160, 160, 170));
      P.setPen(QPen(QColor(210, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
      P.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      P.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
      break;
  }
  return Pix;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxResStatus

TVxResStatus::TVxResStatus()
    : FNormal(StatusPicture(0)),
      FNew(StatusPicture(1)),
      FUseless(StatusPicture(2)),
      FCurrent(StatusPicture(3)),
      FDeleted(StatusPicture(4)) {}

// Names are matched with their case; an unknown one gives a null pixmap, not the normal sheet.
QPixmap TVxResStatus::Picture(const char* Name) const {
  const QString N = QString::fromLatin1(Name);
  if (N == "NORMAL") return FNormal;
  if (N == "NEW") return FNew;
  if (N == "USELESS") return FUseless;
  if (N == "CURRENT") return FCurrent;
  if (N == "DELETED") return FDeleted;
  return QPixmap();
}

// The first picture follows a precedence: an item both new and deleted shows the cross. Being
// current is independent of that and gets its own place 15 pixels further right, so a cell needs
// 17 + 16 = 33 pixels of width to show both.
void TVxResStatus::Draw(QPainter& P, const QRect& Cell, uint32_t Status) const {
  const QPixmap& First = (Status & tsDeleted)        ? FDeleted
                         : (Status & tsNew)          ? FNew
                         : (Status & tsUnreferenced) ? FUseless
                                                     : FNormal;
  P.drawPixmap(Cell.left() + 2, Cell.top() + 2, First);
  if (Status & tsCurrent) P.drawPixmap(Cell.left() + 17, Cell.top() + 2, FCurrent);
}

// ---------------------------------------------------------------------------
// Status bits

uint32_t VxItemStatus(const TVxObject* Item) {
  // The cast gives null for a null item as well as for one that is not a table item, so both read
  // as status 0.
  auto* T = dynamic_cast<const TVxTableItem*>(Item);
  return T ? T->Status() : 0;
}

// Replaces the whole status word, so a caller that changes one bit has to read the others first,
// as MakeCurrent does. Other kinds of object are passed over silently.
void VxSetItemStatus(TVxObject* Item, uint32_t Status) {
  if (auto* T = dynamic_cast<TVxTableItem*>(Item)) T->SetStatus(Status);
}

// ---------------------------------------------------------------------------
// TVxTableDialogModel

TVxTableDialogModel::TVxTableDialogModel(const TOptions& Options) : FOptions(Options) {}

TVxTableDialogModel::~TVxTableDialogModel() = default;

// The table is recognised by identity with one of the document's parts; a table without a
// document, or of another kind, is left as it is. FTable must be set, which Load checks before
// calling.
void TVxTableDialogModel::MarkInUse() {
  TVxDocument* Doc = FTable->GetDocument();
  if (!Doc) return;
  const TVxObject* T = FTable;
  if (T == Doc->Part(TVxDocPart::Layers))
    Doc->UpdateLayersStatus();
  else if (T == Doc->Part(TVxDocPart::LineTypes))
    Doc->UpdateLineTypesStatus();
  else if (T == Doc->Part(TVxDocPart::TextStyles))
    Doc->UpdateTextStylesStatus();
  else if (T == Doc->Part(TVxDocPart::DimStyles))
    Doc->UpdateDimStylesStatus();
}

// Marking comes before Assign, so the copy is made from items whose usage is already up to date. A
// null table leaves the model empty: HasChanges then answers false and Merge does nothing.
void TVxTableDialogModel::Load(TVxTableBase* Table, bool Mark) {
  FCopy.reset();
  FTable = Table;
  if (!FTable) return;
  if (Mark) MarkInUse();
  FCopy = NewTable();
  FCopy->Assign(FTable);
  // Copy item i stands for document item i.
  for (int32_t I = 0; I < FCopy->Count() && I < FTable->Count(); ++I)
    FCopy->GetObject(I)->SetID(FTable->GetObject(I)->ID());
}

// An ID of 0 or less means that the copy item has no partner in the document's table; HasChanges
// and MergeItems treat such an item as new.
TVxObject* TVxTableDialogModel::Counterpart(const TVxObject* CopyItem) const {
  if (!CopyItem || !FTable || CopyItem->ID() <= 0) return nullptr;
  for (int32_t I = 0; I < FTable->Count(); ++I)
    if (FTable->GetObject(I)->ID() == CopyItem->ID()) return FTable->GetObject(I);
  return nullptr;
}

// An item that is not in the copy is refused before anything changes. The tsCurrent bit is cleared
// on all items first, so just one carries it afterwards, and the other status bits stay.
void TVxTableDialogModel::MakeCurrent(TVxObject* CopyItem) {
  if (!FCopy || FCopy->IndexOf(CopyItem) < 0) return;
  for (int32_t I = 0; I < FCopy->Count(); ++I) {
    TVxObject* Item = FCopy->GetObject(I);
    VxSetItemStatus(Item, VxItemStatus(Item) & ~tsCurrent);
  }
  VxSetItemStatus(CopyItem, VxItemStatus(CopyItem) | tsCurrent);
  FCopy->SetActiveObject(CopyItem);
}

void TVxTableDialogModel::DropDeleted() {
  if (!FCopy) return;
  // Runs backwards because a removal shifts the items behind it. A dropped item no longer carries
  // its deleted mark into MergeItems, so its document partner goes only when RemoveMissing is set.
  for (int32_t I = FCopy->Count() - 1; I >= 0; --I)
    if (VxItemStatus(FCopy->GetObject(I)) & tsDeleted) FCopy->RemoveAt(I);
}

std::string TVxTableDialogModel::StoredForm(const TVxObject* Item) const {
  // A fresh item takes the values the merge would give: both sides are
  // then written alike (without a document, so without identifiers).
  std::unique_ptr<TVxObject> Fresh = NewItem();
  // Going through a fresh item also leaves the given one unchanged. Only what SaveToXml writes
  // takes part in the comparison.
  Fresh->Assign(Item);
  TVxXmlNode Node;
  Fresh->SaveToXml(&Node);
  std::string Text;
  StoredText(Node, Text);
  return Text;
}

// Stops at the first difference, with the costly comparison of stored forms last for each item.
// Without both tables there is nothing to compare.
bool TVxTableDialogModel::HasChanges() const {
  if (!FTable || !FCopy) return false;
  if (Pending && Pending()) return true;
  if (FOptions.RemoveMissing)
    for (int32_t I = 0; I < FTable->Count(); ++I) {
      // A document item whose ID no longer occurs in the copy counts as removed.
      const int32_t ID = FTable->GetObject(I)->ID();
      bool Kept = false;
      for (int32_t J = 0; J < FCopy->Count() && !Kept; ++J) Kept = FCopy->GetObject(J)->ID() == ID;
      if (!Kept) return true;
    }
  for (int32_t I = 0; I < FCopy->Count(); ++I) {
    const TVxObject* Item = FCopy->GetObject(I);
    const uint32_t Status = VxItemStatus(Item);
    const TVxObject* Target = Counterpart(Item);
    if (!Target) {
      // An item added and deleted again before the merge has no partner and leaves no trace in the
      // document.
      if (!(Status & tsDeleted)) return true;
      continue;
    }
    if (Status & tsDeleted) return true;
    if ((Status & tsCurrent) && Target != FTable->ActiveObject()) return true;
    if (StoredForm(Target) != StoredForm(Item)) return true;
  }
  const TVxObject* Active = FCopy->ActiveObject();
  return Active && Counterpart(Active) != FTable->ActiveObject();
}

void TVxTableDialogModel::Merge() {
  if (!HasChanges()) return;
  TVxDocument* Doc = FTable->GetDocument();
  // The undo group is opened only for a table registered with its document; otherwise the null
  // bracket makes the closer do nothing.
  IVxUndoBracket* Bracket = Doc && FTable->IsDocRegister() ? Doc : nullptr;
  if (Bracket) Bracket->BeginUndoGroup(std::string());
  // A destructor closes the group, so it also ends when one of the steps below throws.
  struct TCloser {
    IVxUndoBracket* B;
    ~TCloser() {
      if (B) B->EndUndoGroup();
    }
  } Closer{Bracket};
  // Both hooks run inside the group, so document changes they record fall into the same undo step
  // as the items.
  if (BeforeItems) BeforeItems();
  MergeItems();
  if (AfterItems) AfterItems();
}

void TVxTableDialogModel::MergeItems() {
  // Removal has to precede the additions: a newly added item may have an ID that no copy item
  // holds, and this pass would take it out again.
  if (FOptions.RemoveMissing) {
    for (int32_t I = FTable->Count() - 1; I >= 0; --I) {
      const int32_t ID = FTable->GetObject(I)->ID();
      bool Kept = false;
      for (int32_t J = 0; J < FCopy->Count() && !Kept; ++J) Kept = FCopy->GetObject(J)->ID() == ID;
      if (!Kept) FTable->RemoveAt(I);
    }
  }
  for (int32_t I = 0; I < FCopy->Count(); ++I) {
    TVxObject* Item = FCopy->GetObject(I);
    const uint32_t Status = VxItemStatus(Item);
    TVxObject* Target = Counterpart(Item);
    if (Target && (Status & tsDeleted)) {
      FTable->RemoveObject(Target);
    } else if (Target) {
      // The whole item changes as one recorded change.
      if (Target->BeforeModify(std::string())) {
        Target->Assign(Item);
        Target->AfterModify(std::string());
      }
      // Stands outside the BeforeModify test, so the item can become current even when its edit
      // was declined.
      if (Status & tsCurrent) FTable->SetActiveObject(Target);
    } else if (!(Status & tsDeleted)) {
      std::unique_ptr<TVxObject> Fresh = NewItem();
      // AddObject can take ownership out of Fresh, so the plain pointer is fetched beforehand to
      // reach the item afterwards.
      TVxObject* Raw = Fresh.get();
      Raw->Assign(Item);
      // A refused item is skipped and the remaining ones are still merged.
      if (!FTable->AddObject(Fresh)) continue;
      if (Status & tsCurrent) FTable->SetActiveObject(Raw);
      // With the new ID the copy item finds its partner next time: if the table gave it ID 57, a
      // second Merge updates item 57 instead of adding another.
      if (FOptions.AdoptNewIDs) Item->SetID(Raw->ID());
    }
  }
}
