// Undo and redo of document changes.  Every change of a registered object,
// every object added to and every object removed from a list produces one
// record; the records of one user step form a group.  Applying a record does
// the inverse of what it recorded and turns it into the record of the change
// it just made, so the same group replayed the other way redoes the step.
#pragma once

#include <QVariant>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "VxImagePacks.h"
#include "VxObject.h"

class TVxUndoGroup;
class TVxUndoRedo;

class TVxUndoItem {
 public:
  explicit TVxUndoItem(TVxUndoGroup* Group) : FGroup(Group) {}
  virtual ~TVxUndoItem() = default;
  TVxUndoItem(const TVxUndoItem&) = delete;
  TVxUndoItem& operator=(const TVxUndoItem&) = delete;

  // A step on many entities records one item per entity: a million items
  // for an erase of a million.  They live in the entity pool, whose chunks
  // come resident in bulk, not in the general heap, where a first large
  // step paid a fault for every fresh page its items took.
  static void* operator new(size_t Size);
  static void operator delete(void* P, size_t Size) noexcept;

  virtual bool Apply() { return false; }
  virtual bool SetAdded(TVxObject*) { return false; }
  // Takes the removed object out of Obj only when it answers True.
  virtual bool SetRemoved(std::unique_ptr<TVxObject>&, int32_t) { return false; }
  virtual bool SetChange(TVxObject*, const std::string&) { return false; }

  TVxUndoGroup* Group() const { return FGroup; }

 private:
  TVxUndoGroup* FGroup;
};

enum TVxUndoKind : uint8_t {
  ukNone = 0,      // spent
  ukAdded = 1,     // an object was added: its ID
  ukRemoved = 2,   // an object was removed: the object itself and its index
  ukActive = 3,    // the active item of a table changed: table ID, old index
  ukProperty = 4,  // a published property changed: ID, name, old value
  ukImage = 5      // any other change: ID and the image of the whole object
};

class TVxUndoObject : public TVxUndoItem {
 public:
  using TVxUndoItem::TVxUndoItem;
  ~TVxUndoObject() override;

  bool Apply() override;
  bool SetAdded(TVxObject* Obj) override;
  bool SetRemoved(std::unique_ptr<TVxObject>& Obj, int32_t Index) override;
  bool SetChange(TVxObject* Obj, const std::string& PropName) override;

  TVxUndoKind Kind() const { return FKind; }
  int32_t ObjectID() const { return FID; }
  int32_t Index() const { return FIndex; }
  // The property a kind-4 record names; empty for every other kind.
  const std::string& PropName() const;
  // The removed object a kind-2 record keeps.
  TVxObject* RemovedObject() const { return FObject.get(); }

  // Applies the Count records of Run (of one kind, 1 or 2, in the order
  // they are replayed) as applying them one after the other would, where
  // they add or remove entities of one entity list: the list takes them
  // back or gives them up in one pass.  Answers how many leading records
  // were applied; 0 when the first is to be applied on its own.
  static size_t ApplyRun(TVxUndoObject* const* Run, size_t Count);

 private:
  // How a kind-4 record holds its value.
  enum TValueMode : uint8_t {
    vmValue,     // the property's value
    vmImage,     // the image of the object the property holds (owned by Obj)
    vmReference  // the ID of a registered object the property refers to
  };

  void SetKind(TVxUndoKind Kind);
  bool CaptureProperty(TVxObject* Obj, const std::string& PropName);
  void CaptureImage(TVxObject* Obj);
  bool ApplyAdded();
  bool ApplyRemoved();
  bool ApplyActive();
  bool ApplyProperty();
  bool ApplyImage();
  // Puts the kept image into Obj and keeps Obj's image as it was instead.
  bool SwapImage(TVxObject* Obj);

  // What only a change record (kind 4 or 5) holds: the property's name
  // and its old value or the image of an object (kept by the group).
  struct TChange {
    std::string PropName;
    QVariant Value;
    TVxImageRef Image;
  };
  // The change part, made when first needed.
  TChange& Change();

  // A step on many entities keeps a record per entity (an erase of a
  // million keeps a million removal records): the fields every kind uses
  // are all a record holds, and what a change adds lives apart.
  TVxUndoKind FKind = ukNone;
  TValueMode FMode = vmValue;
  int32_t FID = -1;
  int32_t FIndex = -1;
  std::unique_ptr<TVxObject> FObject;
  std::unique_ptr<TChange> FChange;
};

// The whole-object images of a run of objects changed one after another
// (a move of a million entities): for each object its ID and the reference
// of its image, nothing more.  Each of its records acts as a kind-5 record
// of its own: applied, it puts the kept image into the object and keeps the
// object's image as it was instead; an object no longer found is skipped.
class TVxUndoImageRun : public TVxUndoItem {
 public:
  struct TRecord {
    int32_t ID;
    TVxImageRef Image;
  };

  using TVxUndoItem::TVxUndoItem;
  ~TVxUndoImageRun() override;

  // Appends the record of Obj's image; False for nullptr or no group.
  bool Add(TVxObject* Obj);
  // Applies every record, the last first when Backward.  A record that
  // raises leaves its object as it was, and the records applied before it
  // are applied again in the opposite order, so that the run and its
  // objects are as before; then the error goes on.
  bool Replay(bool Backward);
  // The same as Replay (False).
  bool Apply() override { return Replay(false); }

  size_t Count() const { return FRecords.size(); }
  const TRecord& Record(size_t Index) const { return FRecords.at(Index); }

 private:
  // Swaps the image of one record with its object's; False when the
  // object is not found.
  bool ApplyOne(TRecord& R);
  std::deque<TRecord> FRecords;
};

using TVxUndoFindEvent = std::function<void(TVxUndoGroup* Sender, int32_t ID, TVxObject*& Obj)>;

class TVxUndoGroup {
 public:
  explicit TVxUndoGroup(TVxUndoRedo* Manager) : FManager(Manager) {}
  // Frees the records, the last first.
  ~TVxUndoGroup();
  TVxUndoGroup(const TVxUndoGroup&) = delete;
  TVxUndoGroup& operator=(const TVxUndoGroup&) = delete;

  void AddAdded(TVxObject* Obj);
  void AddRemoved(std::unique_ptr<TVxObject>& Obj, int32_t Index);
  void AddChange(TVxObject* Obj, const std::string& PropName);
  // A record of a kind of its own, made for this group by the code that
  // changed something the records above cannot describe; null is ignored.
  void AddItem(std::unique_ptr<TVxUndoItem> Item);
  bool SetName(const std::string& Name) {
    FName = Name;
    return true;
  }
  const std::string& Name() const { return FName; }
  bool HasItems() const { return !FItems.empty(); }
  // The records, each record of an image run counted, and the item that
  // holds record Index (the run for one of its records).
  int32_t ItemCount() const { return static_cast<int32_t>(FRecordCount); }
  TVxUndoItem* Item(int32_t Index) const;
  TVxObject* FindObject(int32_t ID);
  // Undo (Backward) applies the records last first, redo first to last.
  // A replay that raises (memory ran out) applies what it had applied again
  // in the opposite order, so that the drawing and the group are as they
  // were before it, and the error goes on; when that fails too, the group
  // is left Broken: its records no longer tell one state of the drawing.
  bool Replay(bool Backward);
  bool Broken() const { return FBroken; }
  // Said by a record that raised and could not put back what it began.
  void MarkBroken() { FBroken = true; }
  TVxUndoRedo* Manager() const { return FManager; }

  // The images of objects the records keep.  The group compresses its
  // packs when it is stored and after each replay.
  TVxImagePacks& Images() { return FImages; }
  const TVxImagePacks& Images() const { return FImages; }

  TVxUndoFindEvent OnFindObject;

 private:
  // Applies the items Lo to Hi - 1 (the last first when Backward); Done
  // counts the items applied, each whole: an item that raises has undone
  // what it began.
  void ApplyItems(size_t Lo, size_t Hi, bool Backward, size_t& Done);

  std::string FName;
  TVxUndoRedo* FManager;
  TVxImagePacks FImages;
  size_t FRecordCount = 0;
  bool FBroken = false;
  std::vector<std::unique_ptr<TVxUndoItem>> FItems;
};

using TVxFindObjectEvent = std::function<void(TVxObject* Sender, int32_t ID, TVxObject*& Obj)>;

// The document's undo and redo manager.
class TVxUndoRedo : public TVxObject {
  Q_GADGET

 public:
  TVxUndoRedo();
  ~TVxUndoRedo() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  // Opens a group; nested calls only count.  True when this call opened it.
  bool BeginGroup(const std::string& Name);
  // Closes one level; True when the outermost level stored a non-empty group.
  bool EndGroup();
  bool Undo();
  bool Redo();
  void RecordAdded(TVxObject* Obj);
  // Takes over a removed object: kept by a record of the open group, or
  // freed.
  void RecordRemoved(std::unique_ptr<TVxObject> Obj, int32_t Index);
  void RecordChange(TVxObject* Obj, const std::string& PropName);
  // Drops every group and closes every open level.
  void Clear();

  int32_t GetUndoCount() const { return static_cast<int32_t>(FUndoList.size()); }
  int32_t GetRedoCount() const { return static_cast<int32_t>(FRedoList.size()); }
  int32_t Depth() const { return FDepth; }
  bool IsReplaying() const { return FReplaying; }
  TVxUndoGroup* CurrentGroup() const { return FCurrent.get(); }
  TVxUndoGroup* UndoGroup(int32_t Index) const {
    return FUndoList.at(static_cast<size_t>(Index)).get();
  }

  void FindObject(TVxUndoGroup* Sender, int32_t ID, TVxObject*& Obj);
  // While a group is replayed, a list that gives up an object hands it here;
  // the record that asked for the removal takes it back.
  std::unique_ptr<TVxObject> TakeReplayRemoved(TVxObject* Obj);

  TVxNotifyEvent OnChange;
  TVxFindObjectEvent OnFindObject;

 private:
  bool ReplayLast(bool Backward);
  void Changed();

  int32_t FDepth = 0;
  bool FReplaying = false;
  std::unique_ptr<TVxUndoGroup> FCurrent;
  std::vector<std::unique_ptr<TVxUndoGroup>> FUndoList;
  std::vector<std::unique_ptr<TVxUndoGroup>> FRedoList;
  // What the open group already holds the state of: an object (by its
  // address and ID, so that another object made at a freed one's address is
  // not taken for it) and a property, none for the whole object.
  struct TRecordedKey {
    const TVxObject* Obj;
    int32_t ID;
    std::string PropName;
    bool operator==(const TRecordedKey&) const = default;
  };
  struct TRecordedHash {
    size_t operator()(const TRecordedKey& K) const noexcept;
  };
  // The objects a step keeps whole (a move of a million entities keeps a
  // million): a flat table of address and ID, open addressing.
  class TObjectSet {
   public:
    // True when the pair was not there yet.
    bool Insert(const TVxObject* Obj, int32_t ID);
    void Erase(const TVxObject* Obj, int32_t ID);
    void Clear();

   private:
    struct TSlot {
      const TVxObject* Obj = nullptr;
      int32_t ID = 0;
    };
    static size_t Hash(const TVxObject* Obj, int32_t ID);
    void Grow();
    std::vector<TSlot> FSlots;
    size_t FCount = 0;
  };
  TObjectSet FRecordedWhole;
  std::unordered_set<TRecordedKey, TRecordedHash> FRecorded;
  std::unordered_map<const TVxObject*, std::unique_ptr<TVxObject>> FReplayRemoved;
};
