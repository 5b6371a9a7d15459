// The ordered, owning list of entities of a layout or a block: it attaches
// its entities to itself and to the document, reports additions and removals
// through two events and through the document's change protocol (undo), lets
// undo put entities back at their index (IVxItemList), and persists its
// entities in the binary stream and in XML, choosing each entity's class by
// its TypeID.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "VxEntity.h"
#include "VxEntityIntf.h"
#include "VxTable.h"

// Sets Out to the visible entities of an entity list (of any kind) whose
// bounds overlap Rect, in list order: a display list.  The entities without
// end are clipped to Rect first.  All (when given) is set to whether that
// is every entity of the list; Unbounded (when given) to the places in Out
// of the entities without end, in order.
void CollectShownEntities(const TVxObject* List, const TRect2D& Rect, TVxDisplayList& Out,
                          bool* All = nullptr, std::vector<uint32_t>* Unbounded = nullptr);
// Appends to At the places from From on of the entities without end in a
// display list, in order.
void FindUnboundedShown(const TVxDisplayList& List, size_t From, std::vector<uint32_t>& At);
// Clips the entities without end among Entities to Rect, on every processor
// where they allow it.
void ClipUnboundedOf(const TVxObjectArray& Entities, const TRect2D& Rect);
// Clips the entities without end at the places At of a display list to
// Rect, on every processor where they allow it.
void ClipShownToView(const TVxDisplayList& List, const std::vector<uint32_t>& At,
                     const TRect2D& Rect);

class TVxEntities : public TVxObject, public IVxEntityList, public IVxItemList {
  Q_GADGET
  Q_PROPERTY(int Count READ Count)

 public:
  TVxEntities();
  ~TVxEntities() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return VxEntitiesTypeID; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  int32_t GetCount() const { return Count(); }
  // A negative index counts from the end (-1 is the last); nullptr out of
  // range.
  TVxEntity* GetItem(int32_t Index) const;
  int32_t IndexOf(const TVxObject* Entity) const;
  // The union of the cached bounds of the visible entities.
  TRect2D GetExtents() const override;
  // The entities in drawing order.
  TVxEntityArray Items() const;
  // Reserves room for N entities (readers that know the count).
  void Reserve(int32_t N);
  // How many entities the list holds room for.
  size_t Capacity() const { return FItems.capacity(); }
  // Puts the entities into the order of Order, which holds every entity of
  // the list exactly once; no event, no undo record.  False (nothing
  // changed) for any other array.
  bool SetOrder(const TVxEntityArray& Order);

  // Owner and document set, appended; no event, no registration, no undo.
  // False (the entity freed) for a null entity.
  bool AppendQuiet(std::unique_ptr<TVxEntity> Entity);
  // AppendQuiet, OnAddEntities (unless SilentAdd), then registration and an
  // undo record.
  bool Add(std::unique_ptr<TVxEntity> Entity);
  // Appends every non-null entity; one OnAddEntities with the appended ones
  // (unless SilentAdd), then registration and undo for each.  True when one
  // was appended.
  bool AddEntities(std::vector<std::unique_ptr<TVxEntity>> Entities);
  // Puts an entity at Index (negative: counted from the end; beyond Count:
  // appended) without touching its owner or document.  False (the entity
  // freed) when the index stays negative.
  bool Insert(int32_t Index, std::unique_ptr<TVxEntity> Entity);
  // Puts entities where successive Insert calls would, in one pass: each
  // entity goes to its index (beyond Count: appended) in the list as the
  // entities before it in Items left it.  One OnAddEntities with them in
  // that order (unless SilentAdd), then registration and undo for each.
  // Null entities and negative indices are left in Items; True when one
  // was inserted.
  bool InsertEntities(std::vector<std::pair<int32_t, std::unique_ptr<TVxEntity>>>& Items);
  bool Remove(TVxEntity* Entity);
  // Negative index counted from the end.  OnRemoveEntities, then the entity
  // goes to undo (or is freed) and leaves the list.
  bool RemoveAt(int32_t Index);
  // Removes the entities of the array that belong to the list, each once:
  // one OnRemoveEntities with those, then each goes to undo (or is freed).
  // True when one was removed.
  bool RemoveEntities(const TVxEntityArray& Entities);
  // The same, giving for each element of Entities its index at the moment
  // of its removal (as if removed one by one in array order), -1 for an
  // element that was not removed.
  bool RemoveEntities(const TVxEntityArray& Entities, std::vector<int32_t>& Indices);
  // Frees every entity without undo and without OnRemoveEntities; then the
  // list's own changed event with an empty name.
  void Clear();
  // Regenerates every entity with the default axes.
  void UpdateAll();

  bool SilentAdd() const { return FSilentAdd; }
  void SetSilentAdd(bool Value) { FSilentAdd = Value; }

  TVxEntitiesEvent OnAddEntities;
  TVxEntitiesEvent OnRemoveEntities;

  // IVxEntityList
  int32_t EntityCount() const override { return Count(); }
  TVxObject* EntityAt(int32_t Index) const override;
  void ClearEntities() override { Clear(); }
  void SetEntityEvents(TVxEntitiesEvent OnAdd, TVxEntitiesEvent OnRemove) override;

  // IVxItemList (entities only; any other object gives False / -1)
  bool AddItem(std::unique_ptr<TVxObject>& Obj) override;
  bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) override;
  bool RemoveItem(TVxObject* Obj) override { return Remove(AsEntity(Obj)); }
  bool DeleteItem(int32_t Index) override { return RemoveAt(Index); }
  int32_t IndexOfItem(const TVxObject* Obj) const override;
  bool ContainsItem(const TVxObject* Obj) const override { return IndexOfItem(Obj) >= 0; }

  // TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  // Replaces the entities by copies of a non-empty source list's entities.
  void CopyFrom(const TVxObject* Source) override;
  // Object record, Int32 count, then per entity Int32 TypeID and its record.
  // Loading stops with EVxError at a TypeID without an entity class.
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  // One child per entity, named after its class, with its "TypeID"; a child
  // without a usable TypeID is skipped when loading.  Loading appends.
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  static TVxEntity* AsEntity(TVxObject* Obj);
  static std::unique_ptr<TVxEntity> TakeEntity(std::unique_ptr<TVxObject>& Obj);
  void Attach(TVxEntity* Entity);
  // The document for progress reports: only a list owned by a layout
  // reports.
  TVxDocument* ProgressDocument() const;

  std::vector<std::unique_ptr<TVxEntity>> FItems;
  bool FSilentAdd = false;
};
