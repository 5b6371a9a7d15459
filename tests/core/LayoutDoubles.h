// Stand-ins for what layouts meet before the entity, command and widget
// libraries exist: an entity list registered under TypeID 99, entities with
// bounds, a drawing panel and a command that records what it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EntityClassScope.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxStreams.h"
#include "VxTestPanel.h"

// Holds visible rectangles and an owning list of them, enough for a layout to collect, ask, store
// and reload entities. An object enters the list by moving its unique_ptr in, and the layout hears
// of it first through the OnAdd callback and then through the object notification. Removal runs
// the other way: the callback sees the entity still in place, then ownership leaves with the
// notification. Saving writes the base part, a count and the entities, and loading must read in
// that same order. The Asked counter is shared by every entity.
class TLtEntity : public TVxObject, public IVxDisplayEntity, public IVxTableItem {
  Q_GADGET

 public:
  TLtEntity() = default;
  explicit TLtEntity(const TRect2D& B) : Bounds(B) {}
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 1; }
  // Counts in a const method, which the static counter allows. The count runs on across tests in
  // one program, so a test has to reset it or compare differences.
  bool IsVisible() const override {
    ++Asked;
    return Visible;
  }
  TRect2D GetBounds() const override { return Bounds; }
  // Visible is not written, so an entity that is read back keeps the flag it already had.
  void SaveToStream(TStream& Stream) const override {
    TVxObject::SaveToStream(Stream);
    StreamWriteDouble(Stream, Bounds.X1);
    StreamWriteDouble(Stream, Bounds.Y1);
    StreamWriteDouble(Stream, Bounds.X2);
    StreamWriteDouble(Stream, Bounds.Y2);
  }
  void LoadFromStream(TStream& Stream) override {
    TVxObject::LoadFromStream(Stream);
    Bounds.X1 = StreamReadDouble(Stream);
    Bounds.Y1 = StreamReadDouble(Stream);
    Bounds.X2 = StreamReadDouble(Stream);
    Bounds.Y2 = StreamReadDouble(Stream);
  }

  TRect2D Bounds{0, 0, 1, 1};
  bool Visible = true;
  // How often any entity of this kind was asked whether it shows.
  static inline int Asked = 0;
};

// An entity list: owns its entities, reports additions and removals.
class TLtEntities : public TVxObject, public IVxEntityList, public IVxItemList {
  Q_GADGET

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return VxEntitiesTypeID; }

  int32_t EntityCount() const override { return static_cast<int32_t>(Items.size()); }
  TVxObject* EntityAt(int32_t I) const override {
    // An index outside 0 .. count - 1 gives null instead of reaching past the vector.
    return I >= 0 && I < EntityCount() ? Items[static_cast<size_t>(I)].get() : nullptr;
  }
  TRect2D GetExtents() const override { return TRect2D{}; }
  // Destroys the entities without calling OnRemove or sending a notification.
  void ClearEntities() override { Items.clear(); }
  void SetEntityEvents(TVxEntitiesEvent Add, TVxEntitiesEvent Remove) override {
    OnAdd = std::move(Add);
    OnRemove = std::move(Remove);
  }

  // On success the caller's pointer is left empty, so the raw pointer is taken before the move. A
  // null object is refused and nothing is reported.
  bool AddItem(std::unique_ptr<TVxObject>& Obj) override {
    if (!Obj) return false;
    TVxObject* Raw = Obj.get();
    Raw->SetOwner(this);
    Raw->SetDocument(GetDocument(), IsDocRegister());
    Items.push_back(std::move(Obj));
    if (OnAdd) OnAdd(this, TVxObjectArray{Raw});
    NotifyObjectAdded(Raw, true);
    return true;
  }
  bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) override {
    if (!Obj) return false;
    // Out-of-range positions are pulled to the nearest end: with three items, -5 inserts at 0 and
    // 99 appends at 3.
    Index = std::clamp(Index, 0, EntityCount());
    TVxObject* Raw = Obj.get();
    Items.insert(Items.begin() + Index, std::move(Obj));
    if (OnAdd) OnAdd(this, TVxObjectArray{Raw});
    NotifyObjectAdded(Raw, true);
    return true;
  }
  // An object not in the list gives index -1, which DeleteItem refuses.
  bool RemoveItem(TVxObject* Obj) override { return DeleteItem(IndexOfItem(Obj)); }
  bool DeleteItem(int32_t Index) override {
    if (Index < 0 || Index >= EntityCount()) return false;
    if (OnRemove) OnRemove(this, TVxObjectArray{EntityAt(Index)});
    // The entity is moved out before its slot is erased, otherwise erase would destroy it before
    // the notification could take it over.
    std::unique_ptr<TVxObject> Owned = std::move(Items[static_cast<size_t>(Index)]);
    Items.erase(Items.begin() + Index);
    NotifyObjectRemoved(std::move(Owned), Index, true);
    return true;
  }
  int32_t IndexOfItem(const TVxObject* Obj) const override {
    for (int32_t I = 0; I < EntityCount(); ++I)
      if (Items[static_cast<size_t>(I)].get() == Obj) return I;
    return -1;
  }
  bool ContainsItem(const TVxObject* Obj) const override { return IndexOfItem(Obj) >= 0; }

  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override {
    for (auto& E : Items) E->SetDocument(ADocument, ARegister);
  }
  void SaveToStream(TStream& Stream) const override {
    TVxObject::SaveToStream(Stream);
    StreamWriteInteger(Stream, EntityCount());
    for (auto& E : Items) E->SaveToStream(Stream);
  }
  void LoadFromStream(TStream& Stream) override {
    TVxObject::LoadFromStream(Stream);
    // The old entities go before the new ones arrive, and neither step is reported. Each entry is
    // rebuilt as a TLtEntity, so the stored list must have held only that kind.
    Items.clear();
    int32_t N = StreamReadInteger(Stream);
    for (int32_t I = 0; I < N; ++I) {
      auto E = std::make_unique<TLtEntity>();
      E->SetOwner(this);
      E->LoadFromStream(Stream);
      Items.push_back(std::move(E));
    }
  }

  std::vector<std::unique_ptr<TVxObject>> Items;
  TVxEntitiesEvent OnAdd;
  TVxEntitiesEvent OnRemove;
};

// Registers the list class once for the whole test program.
inline void RegisterLtEntities(TEntityClassScope& Classes) {
  // The lambda wraps the object as a base pointer itself, since make_unique would make it return a
  // pointer to the derived class.
  Classes.Register(VxEntitiesTypeID, "TVxEntities",
                   [] { return std::unique_ptr<TVxObject>(new TLtEntities()); });
}

// The layouts' panel records everything; a rectangle repaint counts as a
// whole one.
using TLtPanel = TVxTestPanel;
