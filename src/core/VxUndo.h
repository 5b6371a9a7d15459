// Undo and redo of document changes.  Every change of a registered object,
// every object added to and every object removed from a list produces one
// record; the records of one user step form a group.  Applying a record does
// the inverse of what it recorded and turns it into the record of the change
// it just made, so the same group replayed the other way redoes the step.
#pragma once

#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "VxObject.h"

class TVxUndoGroup;
class TVxUndoRedo;

// Where a group keeps the image of an object one of its records holds:
// the pack of images and the bytes within it; no pack for no image.
struct TVxImageRef {
  int32_t Pack = -1;
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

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
  int32_t ItemCount() const { return static_cast<int32_t>(FItems.size()); }
  TVxUndoItem* Item(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TVxObject* FindObject(int32_t ID);
  // Undo (Backward) applies the records last first, redo first to last.
  bool Replay(bool Backward);
  TVxUndoRedo* Manager() const { return FManager; }

  // The images of objects the records keep.  A step on a million entities
  // keeps a million images of a hundred bytes: they are gathered into
  // packs of about a megabyte, each compressed as one image is (its size,
  // then a zlib stream at the default level), instead of a zlib stream of
  // its own each.  StoreImage writes Obj's image into the open pack (none
  // for nullptr); LoadImage loads an image into Obj (False for no image);
  // a record gives up an image it no longer keeps with ReleaseImage, and a
  // pack no record keeps is freed.  SealImages closes the open pack;
  // CompressImages compresses every closed pack not compressed yet, the
  // packs shared out among the processors.  The group compresses its packs
  // when it is stored, after each replay, and whenever those not compressed
  // yet reach 64 MB; until then they are read as they are.
  TVxImageRef StoreImage(const TVxObject* Obj);
  bool LoadImage(const TVxImageRef& Ref, TVxObject* Obj);
  void ReleaseImage(TVxImageRef& Ref);
  void SealImages();
  void CompressImages();
  // The packs holding images, and their bytes as kept (for tests and
  // figures).
  int32_t ImagePackCount() const;
  int64_t ImageBytes() const;

  TVxUndoFindEvent OnFindObject;

 private:
  struct TImagePack {
    std::string Raw;    // closed, not compressed yet
    std::string Data;   // compressed
    uint32_t Refs = 0;  // the images records keep in it
  };
  struct TPackBytes {
    const uint8_t* Data;
    size_t Size;
  };
  // The bytes of pack Index as stored: a pack not compressed yet as it is,
  // the others from the one pack kept inflated (the records of a step are
  // replayed in the order of their packs, or in the opposite one).
  TPackBytes PackBytes(int32_t Index);
  void FreePack(int32_t Index);

  std::string FName;
  TVxUndoRedo* FManager;
  std::vector<TImagePack> FPacks;
  int32_t FOpenPack = -1;
  std::string FOpenBytes;
  size_t FPendingBytes = 0;
  int32_t FReadPack = -1;
  std::vector<uint8_t> FReadBytes;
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
