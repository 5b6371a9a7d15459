/*
 * Implements an ordered table that owns its items and finds them by position or name. FItems is
 * the owner; FFixed and FActive only point into it, so code that takes items out must also mend
 * those pointers. AddObject, InsertItem and RemoveAt notify the document with a last argument of
 * true, while loading, copying and clearing pass false and then rebuild the pointers. A concrete
 * table has to call InitItems in its own constructor, because the pure virtual CreateDefaultItems
 * cannot be reached from the base constructor.
 */
#include "VxTable.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "VxHeldValues.h"
#include "VxStrings.h"
#include "VxDocument.h"
#include "VxError.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

void TVxTableItem::CopyFrom(const TVxObject* Source) {
  TVxObject::CopyFrom(Source);
  // The slot is deliberately not copied: it describes the place of this item in its own list, not
  // that of the source.
  if (auto* Item = dynamic_cast<const TVxTableItem*>(Source)) FStatus = Item->FStatus;
}

void TVxTableItem::NameChanged() {
  // An item outside a list is filed nowhere; its key is made when PutItem takes it in.
  if (FSlot.Pos < 0) return;
  if (auto* Table = dynamic_cast<TVxTableBase*>(Owner())) Table->ItemRenamed(this);
}

TVxTableBase::TVxTableBase(const TVxTableLayout& Layout) : FLayout(Layout) {}

TVxTableBase::~TVxTableBase() {
  // Items are freed without passing the change protocol: destroying a table
  // is the end of its content, not a recorded change.  They leave the
  // identifier registry, so that no entry outlives its object.
  if (TVxDocument* Doc = GetDocument())
    for (auto& Item : FItems)
      if (Item) Doc->UnregisterObject(Item.get());
  FActive = nullptr;
  FFixed.clear();
  FItems.Clear();
}

TVxObject* TVxTableBase::GetObject(int32_t Index) const { return FItems.Get(Index); }

int32_t TVxTableBase::IndexOf(const TVxObject* Item) const {
  // A table item knows its position; the one there tells whether it is
  // this table's.
  const auto* TableItem = dynamic_cast<const TVxTableItem*>(Item);
  return FItems.IndexOf(Item, TableItem ? &TableItem->FSlot : nullptr);
}

// Must normalise exactly as IndexOfName does, or filed items would not be found: " Walls " and
// "WALLS" both become "walls".
std::string TVxTableBase::NameKey(const TVxTableItem* Item) const {
  return vxtext::Lower(vxtext::Trim(Item->GetItemName()));
}

int32_t TVxTableBase::IndexOfName(const std::string& Name) const {
  std::string Key = vxtext::Lower(vxtext::Trim(Name));
  // Several items may share a key. With the name at positions 2 and 5, the last-to-first layout
  // answers 5, the other 2.
  if (FLayout.IndexedNames) return FItems.Find(Key, FLayout.NameLookupLastToFirst);
  auto Matches = [&](int32_t I) {
    auto* Item = dynamic_cast<const TVxTableItem*>(GetObject(I));
    return Item && vxtext::Lower(vxtext::Trim(Item->GetItemName())) == Key;
  };
  if (FLayout.NameLookupLastToFirst) {
    for (int32_t I = Count() - 1; I >= 0; --I)
      if (Matches(I)) return I;
  } else {
    for (int32_t I = 0; I < Count(); ++I)
      if (Matches(I)) return I;
  }
  return -1;
}

TVxObject* TVxTableBase::FixedObject(int32_t I) const {
  if (I < 0 || I >= static_cast<int32_t>(FFixed.size())) return nullptr;
  return FFixed[static_cast<size_t>(I)];
}

// Neutral defaults for tables without extra fields or events; FireRemove leaves Allow as it came,
// so removal goes ahead.
bool TVxTableBase::CanActivate(const TVxObject*) const { return true; }
void TVxTableBase::SaveTableFields(TStream&) const {}
void TVxTableBase::LoadTableFields(TStream&) {}
void TVxTableBase::CopyTableFields(const TVxTableBase&) {}
void TVxTableBase::FireAdd(TVxObject*) {}
void TVxTableBase::FireSelect(TVxObject*) {}
void TVxTableBase::FireRemove(TVxObject*, bool&) {}

void TVxTableBase::PutItem(int32_t Index, std::unique_ptr<TVxObject> Item) {
  // The slot is a member of the item, so its address stays valid when ownership moves into the
  // list. Index must lie in 0 to Count, as the list does not check it.
  auto* TableItem = dynamic_cast<TVxTableItem*>(Item.get());
  std::optional<std::string> Key;
  if (TableItem && FLayout.IndexedNames) Key = NameKey(TableItem);
  FItems.Put(Index, std::move(Item), TableItem ? &TableItem->FSlot : nullptr, std::move(Key));
}

void TVxTableBase::ItemRenamed(TVxTableItem* Item) {
  // Refile expects a slot this list holds, hence the membership test; otherwise the name index
  // would point at a foreign item.
  if (FLayout.IndexedNames && IndexOf(Item) >= 0) FItems.Refile(&Item->FSlot, NameKey(Item));
}

void TVxTableBase::InitItems() {
  CreateDefaultItems();
  TakeFixedItems();
  FActive = FixedObject(0);
}

TVxObject* TVxTableBase::AppendItem(std::unique_ptr<TVxObject> Item, bool Register) {
  if (!Item) return nullptr;
  TVxObject* Raw = Item.get();
  Raw->SetOwner(this);
  Raw->SetDocument(GetDocument(), Register);
  PutItem(Count(), std::move(Item));
  NotifyObjectAdded(Raw, false);
  return Raw;
}

void TVxTableBase::TakeFixedItems() {
  // A position with no item gives a null reference: three fixed references on a table of two items
  // leave the third null.
  FFixed.assign(static_cast<size_t>(std::max(FLayout.FixedRefs, 0)), nullptr);
  for (int32_t I = 0; I < FLayout.FixedRefs; ++I) FFixed[static_cast<size_t>(I)] = GetObject(I);
}

bool TVxTableBase::AddObject(std::unique_ptr<TVxObject>& Item) {
  if (!Item || IndexOf(Item.get()) >= 0) return false;
  TVxObject* Raw = Item.get();
  Raw->SetOwner(this);
  Raw->SetDocument(GetDocument(), IsDocRegister());
  PutItem(Count(), std::move(Item));
  NotifyObjectAdded(Raw, true);
  FireAdd(Raw);
  return true;
}

bool TVxTableBase::RemoveAt(int32_t Index) {
  // With FirstRemovable at 1 this refuses the first item and also the -1 that RemoveObject passes
  // for an item not in the table.
  if (Index < FLayout.FirstRemovable || Index >= Count()) return false;
  TVxObject* Item = GetObject(Index);
  // The active item cannot be removed, so FActive does not dangle; activate another item first.
  if (Item == FActive) return false;
  bool Allow = true;
  FireRemove(Item, Allow);
  if (!Allow) return false;
  // The entry leaves the list before the document hears of it, so that no
  // handler ever meets an empty slot; the position travels with the child.
  std::unique_ptr<TVxObject> Owned = FItems.Take(Index);
  // The reference becomes null instead of being erased, so the other fixed items keep their
  // numbers.
  for (auto& F : FFixed)
    if (F == Item) F = nullptr;
  NotifyObjectRemoved(std::move(Owned), Index, true);
  return true;
}

bool TVxTableBase::SetActiveIndex(int32_t Index) {
  TVxObject* Item = GetObject(Index);
  if (!Item || Item == FActive || !CanActivate(Item)) return false;
  if (!BeforeModify("Active", true)) return false;
  FActive = Item;
  FireSelect(Item);
  AfterModify("Active", true);
  return true;
}

void TVxTableBase::SwapItems(TVxTableBase& Other) {
  if (&Other == this) return;
  // Only ownership changes hands: the items stay where they are in memory and their slots keep
  // their positions, so the swapped pointers remain valid and only the owners need setting.
  FItems.Swap(Other.FItems);
  FFixed.swap(Other.FFixed);
  std::swap(FActive, Other.FActive);
  for (auto& Item : FItems) Item->SetOwner(this);
  for (auto& Item : Other.FItems) Item->SetOwner(&Other);
  // One way only: this table takes the other's fields, and the other keeps its own.
  CopyTableFields(Other);
}

void TVxTableBase::Clear(bool All) {
  // Dropped before the first removal, so that nothing notified below meets an active item already
  // gone.
  FActive = nullptr;
  int32_t Keep = All ? 0 : std::max(FLayout.KeptByClear, 0);
  // Working from the end means no remaining item changes position. With five items and two kept,
  // positions 4, 3 and 2 go in that order.
  while (Count() > Keep) {
    int32_t Index = Count() - 1;
    std::unique_ptr<TVxObject> Owned = FItems.Take(Index);
    for (auto& F : FFixed)
      if (F == Owned.get()) F = nullptr;
    NotifyObjectRemoved(std::move(Owned), Index, false);
  }
  // After a full clear there are no fixed references and no active item; CopyFrom and the loaders
  // restore both afterwards.
  if (All)
    FFixed.clear();
  else
    FActive = FixedObject(0);
  DoChanged(std::string());
}

bool TVxTableBase::AddItem(std::unique_ptr<TVxObject>& Obj) {
  if (!Obj || !IsItemClass(Obj.get())) return false;
  return AddObject(Obj);
}

bool TVxTableBase::InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) {
  if (!Obj || !IsItemClass(Obj.get()) || IndexOf(Obj.get()) >= 0) return false;
  // Counted from the end, -1 in a table of five becomes 4 and lands before the last item. The
  // clamp turns -10 into 0 and 9 into 5, which appends.
  if (Index < 0) Index += Count();
  Index = std::clamp(Index, 0, Count());
  TVxObject* Raw = Obj.get();
  PutItem(Index, std::move(Obj));
  FireAdd(Raw);
  NotifyObjectAdded(Raw, true);
  return true;
}

bool TVxTableBase::RemoveItem(TVxObject* Obj) {
  if (!Obj || !IsItemClass(Obj)) return false;
  return RemoveObject(Obj);
}

int32_t TVxTableBase::IndexOfItem(const TVxObject* Obj) const {
  if (!Obj || !IsItemClass(Obj)) return -1;
  return IndexOf(Obj);
}

void TVxTableBase::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  for (auto& Item : FItems) {
    Item->SetDocument(ADocument, ARegister);
    NotifyObjectAdded(Item.get(), false);
  }
}

void TVxTableBase::CopyFrom(const TVxObject* Source) {
  auto* Src = dynamic_cast<const TVxTableBase*>(Source);
  // The classes must match exactly, a derived one is refused too. Copying from itself must stop
  // here, since Clear would destroy the source.
  if (!Src || Src == this || typeid(*Src) != typeid(*this)) return;
  CopyTableFields(*Src);
  // An empty source hands over its table fields, but this table keeps its items.
  if (Src->Count() < 1) return;
  Clear(true);
  for (const auto& SrcItem : Src->FItems) {
    if (!SrcItem) continue;
    std::unique_ptr<TVxObject> Item = CreateItem();
    // Filled before it is appended, so that it is filed under its copied name.
    Item->Assign(SrcItem.get());
    AppendItem(std::move(Item), IsDocRegister());
  }
  TakeFixedItems();
  // The active item is carried over by position, because the source's pointer refers to an item of
  // the other table.
  int32_t Pos = Src->IndexOf(Src->FActive);
  FActive = Pos >= 0 ? GetObject(Pos) : nullptr;
  if (!FActive) FActive = FixedObject(0);
}

void TVxTableBase::FinishLoad(int32_t ActivePos) {
  // A table never stays without its fixed items: one stored empty gets
  // its default items back.
  if (Count() == 0) CreateDefaultItems();
  TakeFixedItems();
  // Falls back in steps: the stored position, then the first fixed item, then the first item at
  // all, which serves tables without fixed references.
  FActive = GetObject(ActivePos);
  if (!FActive) FActive = FixedObject(0);
  if (!FActive) FActive = GetObject(0);
}

void TVxTableBase::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  SaveTableFields(Stream);
  StreamWriteInteger(Stream, Count());
  for (const auto& Item : FItems) Item->SaveToStream(Stream);
  // Written as a position, since a pointer means nothing in a file; -1 stands for no active item.
  StreamWriteInteger(Stream, IndexOf(FActive));
}

void TVxTableBase::LoadFromStream(TStream& Stream) {
  Clear(true);
  int32_t ActivePos = -1;
  try {
    TVxObject::LoadFromStream(Stream);
    LoadTableFields(Stream);
    int32_t N = StreamReadInteger(Stream);
    // Every item record takes at least its object record: a count the
    // bytes left cannot hold is nonsense.
    if (N < 0 || N > Stream.Remaining() / std::max(MinItemRecordSize(), 1))
      throw EVxError("Stream read error");
    for (int32_t I = 0; I < N; ++I) {
      std::unique_ptr<TVxObject> Item = CreateItem();
      Item->SetOwner(this);
      Item->SetDocument(GetDocument(), LoadedItemRegister());
      const TVxHeldNaming Naming(Stream.ReadContext());
      Item->LoadFromStream(Stream);
      Naming.Name(*Item);
      TVxObject* Raw = Item.get();
      // Filed only after it has been read, so the key comes from the loaded name.
      PutItem(Count(), std::move(Item));
      NotifyObjectAdded(Raw, false);
    }
    ActivePos = StreamReadInteger(Stream);
  } catch (...) {
    // Items read before the failure stay; the table gets its fixed references and an active item
    // back before the error travels on.
    FinishLoad(-1);
    throw;
  }
  FinishLoad(ActivePos);
}

void TVxTableBase::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  for (const auto& Item : FItems) Item->SaveToXml(Node->AddChild());
  Node->SetAttribute("ActiveIndex", IntToStr(IndexOf(FActive)));
}

void TVxTableBase::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  // Without a node the present items stay, because this returns before Clear.
  if (!Node) return;
  Clear(true);
  try {
    for (int32_t I = 0; I < Node->GetChildCount(); ++I) {
      std::unique_ptr<TVxObject> Item = CreateItem();
      Item->SetOwner(this);
      Item->SetDocument(GetDocument(), LoadedItemRegister());
      const TVxHeldNaming Naming(Node->ReadContext());
      Item->LoadFromXml(Node->GetChild(I));
      Naming.Name(*Item);
      TVxObject* Raw = Item.get();
      PutItem(Count(), std::move(Item));
      NotifyObjectAdded(Raw, false);
    }
  } catch (...) {
    FinishLoad(-1);
    throw;
  }
  // A missing attribute leaves -1, for which FinishLoad picks the first fixed item.
  int32_t ActivePos = -1;
  if (Node->HasAttribute("ActiveIndex")) ActivePos = VxHeldIntAttr(Node, "ActiveIndex", -1);
  FinishLoad(ActivePos);
}
