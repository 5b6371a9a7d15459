// The symbol-table pattern: an owned, ordered list of items that begins with a
// few fixed items, one active item, three events, name lookup, add, insert
// and remove with their notifications, copying, and the binary and XML form
// of a table.  Also the three small interfaces through which the document
// and the undo records reach tables and their items without knowing their
// classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "VxObject.h"

// A collection with an active item.
class IVxActiveItem {
 public:
  virtual ~IVxActiveItem() = default;
  virtual bool SetActiveIndex(int32_t Index) = 0;
  // Position of the active item, -1 when there is none.
  virtual int32_t GetActiveIndex() const = 0;
};

// An ordered collection of owned objects.  AddItem and InsertItem take the
// object out of Obj only when they answer True; on False the caller keeps it.
class IVxItemList {
 public:
  virtual ~IVxItemList() = default;
  virtual bool AddItem(std::unique_ptr<TVxObject>& Obj) = 0;
  // Puts an object back at Index (negative: counted from the end) without
  // touching its owner or document.
  virtual bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) = 0;
  virtual bool RemoveItem(TVxObject* Obj) = 0;
  virtual bool DeleteItem(int32_t Index) = 0;
  virtual int32_t IndexOfItem(const TVxObject* Obj) const = 0;
  virtual bool ContainsItem(const TVxObject* Obj) const = 0;
};

// Marker of table items and entities.  It has no operations, so it has no
// virtual table either: as an empty base it costs an object nothing, and a
// dynamic_cast from any object still tells whether it carries the marker.
class IVxTableItem {};

// Where an item stands in the indexed list that holds it and the key it is
// filed under there; kept by the list (Pos is -1 outside a list).
struct TVxTableSlot {
  int32_t Pos = -1;
  std::string Key;
};

// An owned, ordered list of items that keeps where each stands and files
// the items by a key made from their names (several items may share a
// key), so that finding an item, or an item by name, takes constant time
// however long the list is.  Each item keeps its place and key in a slot
// of its own (TVxTableSlot), given with it; an item without a slot is
// searched for and never filed.  The symbol tables and the block table
// keep their items in one.
template <class TItem>
class TVxIndexedList {
 public:
  TVxIndexedList() = default;
  TVxIndexedList(const TVxIndexedList&) = delete;
  TVxIndexedList& operator=(const TVxIndexedList&) = delete;
  ~TVxIndexedList() { Clear(); }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  size_t size() const { return FItems.size(); }
  bool empty() const { return FItems.empty(); }
  const std::unique_ptr<TItem>& operator[](size_t Index) const { return FItems[Index]; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  // nullptr outside 0 .. Count-1.
  TItem* Get(int32_t Index) const {
    return Index < 0 || Index >= Count() ? nullptr : FItems[static_cast<size_t>(Index)].get();
  }

  // The position of Item, whose slot is Slot (nullptr when it has none);
  // -1 when the list does not hold it.
  int32_t IndexOf(const TItem* Item, const TVxTableSlot* Slot) const {
    if (!Item) return -1;
    if (Slot) {
      const int32_t Pos = Slot->Pos;
      return Pos >= 0 && Pos < Count() && FItems[static_cast<size_t>(Pos)].get() == Item ? Pos : -1;
    }
    for (size_t I = 0; I < FItems.size(); ++I)
      if (FItems[I].get() == Item) return static_cast<int32_t>(I);
    return -1;
  }
  // The position of the first item filed under Key (Last: the last one);
  // -1 when none is.
  int32_t Find(const std::string& Key, bool Last) const {
    int32_t Found = -1;
    auto [First, End] = FNames.equal_range(Key);
    for (; First != End; ++First) {
      const int32_t Pos = First->second->Pos;
      if (Found < 0 || (Last ? Pos > Found : Pos < Found)) Found = Pos;
    }
    return Found;
  }

  // Puts Item at Index (Count: appends), with its slot Slot (nullptr when
  // it has none), filed under Key when one is given.
  void Put(int32_t Index, std::unique_ptr<TItem> Item, TVxTableSlot* Slot,
           std::optional<std::string> Key) {
    FItems.insert(FItems.begin() + Index, std::move(Item));
    FSlots.insert(FSlots.begin() + Index, Slot);
    Renumber(Index);
    if (Slot && Key) {
      Slot->Key = std::move(*Key);
      FNames.emplace(Slot->Key, Slot);
    }
  }
  // Takes the item at Index out of the list (its slot emptied).
  std::unique_ptr<TItem> Take(int32_t Index) {
    const auto I = static_cast<size_t>(Index);
    std::unique_ptr<TItem> Item = std::move(FItems[I]);
    TVxTableSlot* Slot = FSlots[I];
    FItems.erase(FItems.begin() + Index);
    FSlots.erase(FSlots.begin() + Index);
    if (Slot) {
      Unfile(Slot);
      *Slot = TVxTableSlot();
    }
    Renumber(Index);
    return Item;
  }
  // Files the item of Slot, which the list holds, anew under Key.
  void Refile(TVxTableSlot* Slot, std::string Key) {
    Unfile(Slot);
    Slot->Key = std::move(Key);
    FNames.emplace(Slot->Key, Slot);
  }
  // Frees every item, the last first, without a word.
  void Clear() {
    FNames.clear();
    while (!FItems.empty()) {
      if (TVxTableSlot* Slot = FSlots.back()) *Slot = TVxTableSlot();
      FSlots.pop_back();
      FItems.pop_back();
    }
  }
  void Swap(TVxIndexedList& Other) {
    FItems.swap(Other.FItems);
    FSlots.swap(Other.FSlots);
    FNames.swap(Other.FNames);
  }

 private:
  void Renumber(int32_t From) {
    for (size_t I = static_cast<size_t>(From); I < FSlots.size(); ++I)
      if (FSlots[I]) FSlots[I]->Pos = static_cast<int32_t>(I);
  }
  void Unfile(const TVxTableSlot* Slot) {
    auto [First, End] = FNames.equal_range(Slot->Key);
    for (; First != End; ++First)
      if (First->second == Slot) {
        FNames.erase(First);
        return;
      }
  }

  std::vector<std::unique_ptr<TItem>> FItems;
  // The slot of each item, nullptr for an item without one.
  std::vector<TVxTableSlot*> FSlots;
  std::unordered_multimap<std::string, TVxTableSlot*> FNames;
};

// Base of the items of the symbol tables: the Status bits that the table
// dialogs use for their own bookkeeping (copied by Assign, never persisted)
// and the name the table looks items up by.
class TVxTableItem : public TVxObject, public IVxTableItem {
  Q_GADGET

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  uint32_t Status() const { return FStatus; }
  void SetStatus(uint32_t Value) { FStatus = Value; }
  // The name by which IndexOfName finds the item.
  virtual std::string GetItemName() const { return std::string(); }

  void CopyFrom(const TVxObject* Source) override;

 protected:
  // Every change of the name calls this, before the change is announced:
  // the table that holds the item files it anew under its name.
  void NameChanged();

 private:
  friend class TVxTableBase;

  uint32_t FStatus = 0;
  TVxTableSlot FSlot;
};

// What the tables share, on untyped items; TVxTable<TItem> adds the typed
// face.  Concrete tables give the layout of their fixed items to the
// constructor and create their default items in their own constructor with
// InitItems.
class TVxTableBase : public TVxObject, public IVxItemList, public IVxActiveItem {
  Q_GADGET
  Q_PROPERTY(int Count READ Count)

 public:
  struct TVxTableLayout {
    int32_t FixedRefs = 1;       // fixed leading items with a reference
    int32_t KeptByClear = 1;     // items that Clear(false) leaves
    int32_t FirstRemovable = 1;  // lowest position RemoveAt accepts
    bool NameLookupLastToFirst = true;
    // Whether IndexOfName uses the name index (the colour table, whose
    // names follow from the colour values, searches its few items).
    bool IndexedNames = true;
  };

  explicit TVxTableBase(const TVxTableLayout& Layout);
  ~TVxTableBase() override;

  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // The item at Index, nullptr outside 0 .. Count-1.
  TVxObject* GetObject(int32_t Index) const;
  // Constant time for the items of a long table.
  int32_t IndexOf(const TVxObject* Item) const;
  // Position by name: trimmed, ignoring letter case; -1 when absent.  The
  // last or the first item of that name as the layout says; constant time
  // through the name index.
  virtual int32_t IndexOfName(const std::string& Name) const;
  TVxObject* GetObjectByName(const std::string& Name) const { return GetObject(IndexOfName(Name)); }
  TVxObject* ActiveObject() const { return FActive; }
  // The fixed leading item number I (0 = the first), nullptr when missing.
  TVxObject* FixedObject(int32_t I) const;
  const TVxTableLayout& Layout() const { return FLayout; }

  // Appends a new item: owner, document and registration are set, the
  // document registers it and records its addition.  Takes the item only
  // when it answers True.
  bool AddObject(std::unique_ptr<TVxObject>& Item);
  bool RemoveAt(int32_t Index);
  bool RemoveObject(TVxObject* Item) { return RemoveAt(IndexOf(Item)); }
  bool SetActiveObject(TVxObject* Item) { return SetActiveIndex(IndexOf(Item)); }
  bool SetActiveByName(const std::string& Name) { return SetActiveIndex(IndexOfName(Name)); }
  // Empties the table: all items (All) or all but the fixed items it keeps.
  void Clear(bool All);
  // Exchanges the items, the fixed references and the active item with
  // another table of the same class, and takes its table fields: a drawing
  // read into new tables of the same document moves into this one, which
  // keeps its identity.  Nothing is recorded and no event fires.
  void SwapItems(TVxTableBase& Other);

  // IVxActiveItem
  bool SetActiveIndex(int32_t Index) override;
  int32_t GetActiveIndex() const override { return IndexOf(FActive); }

  // IVxItemList
  bool AddItem(std::unique_ptr<TVxObject>& Obj) override;
  bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) override;
  bool RemoveItem(TVxObject* Obj) override;
  bool DeleteItem(int32_t Index) override { return RemoveAt(Index); }
  int32_t IndexOfItem(const TVxObject* Obj) const override;
  bool ContainsItem(const TVxObject* Obj) const override { return IndexOfItem(Obj) >= 0; }

  // TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  virtual bool IsItemClass(const TVxObject* Obj) const = 0;
  // A new item of the table's class, without document.
  virtual std::unique_ptr<TVxObject> CreateItem() const = 0;
  // Appends the fixed leading items and the further default items (with
  // AppendItem).  Run by the concrete table's constructor through InitItems
  // and again when a loaded table turned out empty.
  virtual void CreateDefaultItems() = 0;
  // Registration flag of the items a load creates (the table's own flag).
  virtual bool LoadedItemRegister() const { return IsDocRegister(); }
  // Whether Item may become active (the layer table refuses locked layers).
  virtual bool CanActivate(const TVxObject* Item) const;
  // Fields a table writes between its object record and the item count.
  virtual void SaveTableFields(TStream& Stream) const;
  virtual void LoadTableFields(TStream& Stream);
  // Fields copied before CopyFrom tests its source.
  virtual void CopyTableFields(const TVxTableBase& Source);
  // Smallest number of bytes one item record takes in the binary form.
  virtual int32_t MinItemRecordSize() const { return 5; }
  // The key IndexOfName compares with the trimmed, lower-cased name asked
  // for: the item's name trimmed and lower-cased.
  virtual std::string NameKey(const TVxTableItem* Item) const;

  // The typed events of the concrete table.
  virtual void FireAdd(TVxObject* Item);
  virtual void FireSelect(TVxObject* Item);
  virtual void FireRemove(TVxObject* Item, bool& Allow);

  // Creates the default items, takes the fixed references and makes the
  // first fixed item active.
  void InitItems();
  // Attaches and appends an item without recording undo (default items,
  // loading, copying).
  TVxObject* AppendItem(std::unique_ptr<TVxObject> Item, bool Register);
  // Takes the fixed references from their positions.
  void TakeFixedItems();

 private:
  friend class TVxTableItem;

  void FinishLoad(int32_t ActivePos);
  // Puts an item into the list at Index (Count: appends), filed under its
  // name when the table's names are indexed.
  void PutItem(int32_t Index, std::unique_ptr<TVxObject> Item);
  // An item of this table changed its name.
  void ItemRenamed(TVxTableItem* Item);

  TVxTableLayout FLayout;
  // An item of another kind than TVxTableItem has no slot: its position is
  // searched for.
  TVxIndexedList<TVxObject> FItems;
  std::vector<TVxObject*> FFixed;
  TVxObject* FActive = nullptr;
};

// The typed face of a table of TItem (a class derived from TVxObject).
template <class TItem>
class TVxTable : public TVxTableBase {
 public:
  using TItemEvent = std::function<void(TVxObject* Sender, TItem* Item)>;
  using TItemAllowEvent = std::function<void(TVxObject* Sender, TItem* Item, bool& Allow)>;

  explicit TVxTable(const TVxTableLayout& Layout) : TVxTableBase(Layout) {}

  TItem* GetItem(int32_t Index) const { return static_cast<TItem*>(GetObject(Index)); }
  TItem* GetItemByName(const std::string& Name) const {
    return static_cast<TItem*>(GetObjectByName(Name));
  }
  TItem* Active() const { return static_cast<TItem*>(ActiveObject()); }
  TItem* Fixed(int32_t I) const { return static_cast<TItem*>(FixedObject(I)); }
  // Appends Item; the table owns it afterwards.  Answers the item, nullptr
  // for a null item.
  TItem* Add(std::unique_ptr<TItem> Item) {
    std::unique_ptr<TVxObject> Obj = std::move(Item);
    TVxObject* Raw = Obj.get();
    return AddObject(Obj) ? static_cast<TItem*>(Raw) : nullptr;
  }
  bool Remove(TItem* Item) { return RemoveObject(Item); }
  bool SetActiveItem(TItem* Item) { return SetActiveObject(Item); }

  TItemEvent OnAdd;
  TItemEvent OnSelect;
  TItemAllowEvent OnRemove;

 protected:
  bool IsItemClass(const TVxObject* Obj) const override {
    return dynamic_cast<const TItem*>(Obj) != nullptr;
  }
  std::unique_ptr<TVxObject> CreateItem() const override { return std::make_unique<TItem>(); }
  void FireAdd(TVxObject* Item) override {
    if (OnAdd) OnAdd(this, static_cast<TItem*>(Item));
  }
  void FireSelect(TVxObject* Item) override {
    if (OnSelect) OnSelect(this, static_cast<TItem*>(Item));
  }
  void FireRemove(TVxObject* Item, bool& Allow) override {
    if (OnRemove) OnRemove(this, static_cast<TItem*>(Item), Allow);
  }
};
