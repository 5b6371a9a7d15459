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

// The items of a table by the key made from their names (several items may
// share a key), so that a lookup by name takes constant time however long
// the table is.  The table files an item when it takes it in, takes it out
// when it gives it up and files it anew when its name changes.
class TVxNameIndex {
 public:
  void Add(const std::string& Key, const void* Item) { FItems.emplace(Key, Item); }
  void Remove(const std::string& Key, const void* Item);
  void Clear() { FItems.clear(); }
  void Swap(TVxNameIndex& Other) { FItems.swap(Other.FItems); }
  // Runs Visit on every item filed under Key.
  template <class TVisit>
  void ForEach(const std::string& Key, TVisit&& Visit) const {
    auto [First, Last] = FItems.equal_range(Key);
    for (; First != Last; ++First) Visit(First->second);
  }

 private:
  std::unordered_multimap<std::string, const void*> FItems;
};

// Where an item stands in the table that holds it and the key it is filed
// under in the table's name index; kept by the table (Pos is -1 outside a
// table).
struct TVxTableSlot {
  int32_t Pos = -1;
  std::string Key;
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
  // Every change of the item list goes through these, which keep the
  // items' positions and the name index.
  void PushItem(std::unique_ptr<TVxObject> Item);
  void PutItem(int32_t Index, std::unique_ptr<TVxObject> Item);
  std::unique_ptr<TVxObject> TakeItem(int32_t Index);
  // Files an item under its name, or takes it out of the index.
  void FileName(TVxTableItem* Item);
  void UnfileName(TVxTableItem* Item);
  void Renumber(int32_t From);
  // An item of this table changed its name.
  void ItemRenamed(TVxTableItem* Item);

  TVxTableLayout FLayout;
  std::vector<std::unique_ptr<TVxObject>> FItems;
  // The items as table items, nullptr for an item of another kind (whose
  // position is searched for).
  std::vector<TVxTableItem*> FSlotItems;
  TVxNameIndex FNames;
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
