#include "VxUndo.h"

#include <algorithm>
#include <stdexcept>

#include "VxStrings.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityPool.h"
#include "VxError.h"
#include "VxNumbers.h"
#include "VxTable.h"
#include "util/VxListMembers.h"
#include "util/VxResidentVector.h"

void* TVxUndoItem::operator new(size_t Size) { return TVxEntityPool::Entities().Allocate(Size); }

void TVxUndoItem::operator delete(void* P, size_t Size) noexcept {
  TVxEntityPool::Entities().Free(P, Size);
}

// ---------------------------------------------------------------------------
// TVxUndoObject

TVxUndoObject::~TVxUndoObject() { SetKind(ukNone); }

const std::string& TVxUndoObject::PropName() const {
  static const std::string None;
  return FChange ? FChange->PropName : None;
}

TVxUndoObject::TChange& TVxUndoObject::Change() {
  if (!FChange) FChange = std::make_unique<TChange>();
  return *FChange;
}

void TVxUndoObject::SetKind(TVxUndoKind Kind) {
  // Releasing the payload of a removal record frees its object: a record
  // that turns into another kind has handed the object back to its list
  // before.
  FObject.reset();
  if (FChange && FChange->Image.Pack >= 0 && Group()) Group()->Images().Release(FChange->Image);
  FChange.reset();
  FID = -1;
  FIndex = -1;
  FMode = vmValue;
  FKind = Kind;
}

bool TVxUndoObject::SetAdded(TVxObject* Obj) {
  if (!Obj) return false;
  SetKind(ukAdded);
  FID = Obj->ID();
  return true;
}

bool TVxUndoObject::SetRemoved(std::unique_ptr<TVxObject>& Obj, int32_t Index) {
  if (!Obj) return false;
  SetKind(ukRemoved);
  FIndex = dynamic_cast<IVxItemList*>(Obj->Owner()) ? Index : -1;
  FObject = std::move(Obj);
  return true;
}

bool TVxUndoObject::SetChange(TVxObject* Obj, const std::string& PropName) {
  if (!Obj || !Group()) return false;
  if (auto* Active = dynamic_cast<IVxActiveItem*>(Obj);
      Active && vxtext::Upper(PropName) == "ACTIVE") {
    SetKind(ukActive);
    FID = Obj->ID();
    FIndex = Active->GetActiveIndex();
    return true;
  }
  if (!CaptureProperty(Obj, PropName)) CaptureImage(Obj);
  return true;
}

bool TVxUndoObject::CaptureProperty(TVxObject* Obj, const std::string& PropName) {
  if (PropName.empty()) return false;
  QMetaProperty Prop = VxFindProperty(Obj, PropName.c_str());
  if (!Prop.isValid() || !Prop.isReadable()) return false;
  if (VxIsObjectProperty(Prop)) {
    TVxObject* Value = VxVariantToObject(Prop.readOnGadget(static_cast<const void*>(Obj)));
    if (!Value) return false;
    TVxDocument* Doc = Obj->GetDocument();
    // An object the property only refers to (a layer, a text style) is put
    // back by reference; loading an image into it would overwrite one
    // table item with another.
    bool Reference = Prop.isWritable() && Value->Owner() != Obj && Doc && Value->ID() >= 0 &&
                     Doc->FindObject(Value->ID()) == Value;
    // Neither owned nor reachable through the registry (a built-in table
    // item): an image of it would be loaded into whatever item the property
    // holds at undo time, so the whole object is recorded instead.
    if (!Reference && Value->Owner() != Obj) return false;
    SetKind(ukProperty);
    FID = Obj->ID();
    Change().PropName = PropName;
    if (Reference) {
      FMode = vmReference;
      FIndex = Value->ID();
    } else {
      FMode = vmImage;
      Change().Image = Group()->Images().Store(Value);
    }
    return true;
  }
  if (!Prop.isWritable()) return false;
  QVariant Value = Prop.readOnGadget(static_cast<const void*>(Obj));
  if (!Value.isValid()) return false;
  SetKind(ukProperty);
  FID = Obj->ID();
  FMode = vmValue;
  Change().PropName = PropName;
  Change().Value = Value;
  return true;
}

void TVxUndoObject::CaptureImage(TVxObject* Obj) {
  SetKind(ukImage);
  FID = Obj->ID();
  Change().Image = Group()->Images().Store(Obj);
}

namespace {

// Puts the image Kept into Obj and makes Kept the image Obj had instead.
// Raises with Obj as it was when the image cannot be put in (its own image
// loaded back); when even that fails, Group is marked broken.
void SwapKeptImage(TVxUndoGroup* Group, TVxObject* Obj, TVxImageRef& Kept) {
  TVxImagePacks& Images = Group->Images();
  TVxImageRef Current = Images.Store(Obj);
  try {
    Images.Load(Kept, Obj);
  } catch (...) {
    // A load that stopped halfway leaves Obj half loaded.
    try {
      Images.Load(Current, Obj);
    } catch (...) {
      Group->MarkBroken();
    }
    Images.Release(Current);
    throw;
  }
  Images.Release(Kept);
  Kept = Current;
}

}  // namespace

bool TVxUndoObject::SwapImage(TVxObject* Obj) {
  SwapKeptImage(Group(), Obj, Change().Image);
  return true;
}

bool TVxUndoObject::Apply() {
  if (!Group()) return false;
  switch (FKind) {
    case ukAdded: return ApplyAdded();
    case ukRemoved: return ApplyRemoved();
    case ukActive: return ApplyActive();
    case ukProperty: return ApplyProperty();
    case ukImage: return ApplyImage();
    default: return false;
  }
}

bool TVxUndoObject::ApplyAdded() {
  TVxObject* Obj = Group()->FindObject(FID);
  if (!Obj) return false;
  auto* List = dynamic_cast<IVxItemList*>(Obj->Owner());
  if (!List) {
    SetKind(ukNone);
    return false;
  }
  int32_t Index = List->IndexOfItem(Obj);
  // The record turns into a removal only when the list really gave the
  // object up; a refused removal leaves the object listed and the record
  // as it was.
  if (!List->RemoveItem(Obj)) return false;
  std::unique_ptr<TVxObject> Owned;
  if (TVxUndoRedo* Manager = Group()->Manager()) Owned = Manager->TakeReplayRemoved(Obj);
  if (!Owned) {
    // The list freed the object itself: nothing is left to put back.
    SetKind(ukNone);
    return false;
  }
  SetKind(ukRemoved);
  FIndex = Index;
  FObject = std::move(Owned);
  return true;
}

bool TVxUndoObject::ApplyRemoved() {
  auto* List = FObject ? dynamic_cast<IVxItemList*>(FObject->Owner()) : nullptr;
  if (!List) {
    SetKind(ukNone);
    return false;
  }
  TVxObject* Obj = FObject.get();
  std::unique_ptr<TVxObject> Owned = std::move(FObject);
  if (!List->InsertItem(std::max(FIndex, 0), Owned)) {
    // Refused: the record keeps the object.
    FObject = std::move(Owned);
    return false;
  }
  SetKind(ukAdded);
  FID = Obj->ID();
  return true;
}

size_t TVxUndoObject::ApplyRun(TVxUndoObject* const* Run, size_t Count) {
  if (Count < 2 || !Run[0]->Group()) return 0;
  TVxUndoGroup* Group = Run[0]->Group();
  if (Run[0]->FKind == ukRemoved) {
    // Entities put back: the leading records whose kept object is an
    // entity of the list of the first one.
    auto* First = VxCachedCast<TVxEntity>(Run[0]->FObject.get());
    auto* List = First ? dynamic_cast<TVxEntities*>(First->Owner()) : nullptr;
    if (!List) return 0;
    size_t Done = 0;
    while (Done < Count) {
      const TVxUndoObject* R = Run[Done];
      auto* E = R->Group() == Group ? VxCachedCast<TVxEntity>(R->FObject.get()) : nullptr;
      if (!E || E->Owner() != List) break;
      ++Done;
    }
    if (Done < 2) return 0;
    // Megabytes for a run of a million: made resident at once.
    std::vector<std::pair<int32_t, std::unique_ptr<TVxEntity>>> Items;
    std::vector<TVxEntity*> Raw;
    VxReserveResident(Items, Done);
    VxReserveResident(Raw, Done);
    for (size_t K = 0; K < Done; ++K) {
      TVxUndoObject* R = Run[K];
      auto* E = static_cast<TVxEntity*>(R->FObject.release());
      Raw.push_back(E);
      Items.emplace_back(std::max(R->FIndex, 0), std::unique_ptr<TVxEntity>(E));
    }
    try {
      List->InsertEntities(Items);
    } catch (...) {
      // Each record keeps its object again, or tells that the list took it.
      bool Taken = false;
      for (size_t K = 0; K < Done; ++K) {
        TVxUndoObject* R = Run[K];
        if (Items[K].second) {
          R->FObject = std::move(Items[K].second);
        } else {
          Taken = true;
          R->SetKind(ukAdded);
          R->FID = Raw[K]->ID();
        }
      }
      // Raised after the list changed: what the list did is not known whole.
      if (Taken) Group->MarkBroken();
      throw;
    }
    for (size_t K = 0; K < Done; ++K) {
      TVxUndoObject* R = Run[K];
      if (Items[K].second) {
        // Refused: the record keeps the object.
        R->FObject = std::move(Items[K].second);
        continue;
      }
      R->SetKind(ukAdded);
      R->FID = Raw[K]->ID();
    }
    return Done;
  }
  if (Run[0]->FKind != ukAdded) return 0;
  // Entities taken away again: the leading records whose object is an
  // entity of the list of the first one.
  TVxEntities* List = nullptr;
  TVxEntityArray Entities;
  for (size_t K = 0; K < Count; ++K) {
    const TVxUndoObject* R = Run[K];
    auto* E = R->Group() == Group ? VxCachedCast<TVxEntity>(Group->FindObject(R->FID)) : nullptr;
    auto* Owner = E ? VxCachedCast<TVxEntities>(E->Owner()) : nullptr;
    if (!Owner || (List && Owner != List)) break;
    List = Owner;
    VxPushResident(Entities, E);
  }
  const size_t Done = Entities.size();
  if (Done < 2) return 0;
  std::vector<int32_t> Indices;
  TVxUndoRedo* Manager = Group->Manager();
  try {
    List->RemoveEntities(Entities, Indices);
  } catch (...) {
    // The records that the list gave its entity up for keep it, at an index
    // that is not known: the list and the group no longer agree.
    for (size_t K = 0; K < Done; ++K)
      if (std::unique_ptr<TVxObject> Owned =
              Manager ? Manager->TakeReplayRemoved(Entities[K]) : nullptr) {
        TVxUndoObject* R = Run[K];
        R->SetKind(ukRemoved);
        R->FObject = std::move(Owned);
        Group->MarkBroken();
      }
    throw;
  }
  for (size_t K = 0; K < Done; ++K) {
    // An entity the list did not give up leaves its record as it was.
    if (Indices[K] < 0) continue;
    TVxUndoObject* R = Run[K];
    std::unique_ptr<TVxObject> Owned = Manager ? Manager->TakeReplayRemoved(Entities[K]) : nullptr;
    if (!Owned) {
      // The list freed the object itself: nothing is left to put back.
      R->SetKind(ukNone);
      continue;
    }
    R->SetKind(ukRemoved);
    R->FIndex = Indices[K];
    R->FObject = std::move(Owned);
  }
  return Done;
}

bool TVxUndoObject::ApplyActive() {
  TVxObject* Table = Group()->FindObject(FID);
  if (!Table) return false;
  auto* Active = dynamic_cast<IVxActiveItem*>(Table);
  if (!Active) {
    SetKind(ukNone);
    return false;
  }
  int32_t Current = Active->GetActiveIndex();
  Active->SetActiveIndex(FIndex);
  FIndex = Current;
  return true;
}

bool TVxUndoObject::ApplyProperty() {
  TVxObject* Obj = Group()->FindObject(FID);
  if (!Obj) return false;
  const std::string& Name = PropName();
  QMetaProperty Prop = Name.empty() ? QMetaProperty() : VxFindProperty(Obj, Name.c_str());
  if (!Prop.isValid()) {
    SetKind(ukNone);
    return false;
  }
  if (FMode == vmReference) {
    if (!VxIsObjectProperty(Prop)) {
      SetKind(ukNone);
      return false;
    }
    TVxObject* Old = FIndex >= 0 ? Group()->FindObject(FIndex) : nullptr;
    if (FIndex >= 0 && !Old) return false;
    TVxObject* Current = VxVariantToObject(Prop.readOnGadget(static_cast<const void*>(Obj)));
    Prop.writeOnGadget(static_cast<void*>(Obj), VxObjectToVariant(Prop, Old));
    FIndex = Current ? Current->ID() : -1;
    return true;
  }
  if (FMode == vmImage) {
    TVxObject* Value = VxIsObjectProperty(Prop)
                           ? VxVariantToObject(Prop.readOnGadget(static_cast<const void*>(Obj)))
                           : nullptr;
    if (!Value) {
      SetKind(ukNone);
      return false;
    }
    return SwapImage(Value);
  }
  QVariant Current = Prop.readOnGadget(static_cast<const void*>(Obj));
  Prop.writeOnGadget(static_cast<void*>(Obj), Change().Value);
  Change().Value = Current;
  return true;
}

bool TVxUndoObject::ApplyImage() {
  TVxObject* Obj = Group()->FindObject(FID);
  if (!Obj) return false;
  return SwapImage(Obj);
}

// ---------------------------------------------------------------------------
// TVxUndoGroup

TVxUndoGroup::~TVxUndoGroup() {
  while (!FItems.empty()) FItems.pop_back();
}

// A step on many objects keeps a record for each: the array of the records
// grows with its room made resident at once.
void TVxUndoGroup::AddAdded(TVxObject* Obj) {
  auto Item = std::make_unique<TVxUndoObject>(this);
  if (!Item->SetAdded(Obj)) return;
  VxPushResident(FItems, std::move(Item));
  ++FRecordCount;
}

void TVxUndoGroup::AddRemoved(std::unique_ptr<TVxObject>& Obj, int32_t Index) {
  auto Item = std::make_unique<TVxUndoObject>(this);
  if (!Item->SetRemoved(Obj, Index)) return;
  VxPushResident(FItems, std::move(Item));
  ++FRecordCount;
}

void TVxUndoGroup::AddChange(TVxObject* Obj, const std::string& PropName) {
  if (!Obj) return;
  if (PropName.empty()) {
    // The whole object: a record of the image run the group ends with.
    if (auto* Run =
            FItems.empty() ? nullptr : dynamic_cast<TVxUndoImageRun*>(FItems.back().get())) {
      if (Run->Add(Obj)) ++FRecordCount;
      return;
    }
    auto Run = std::make_unique<TVxUndoImageRun>(this);
    if (!Run->Add(Obj)) return;
    FItems.push_back(std::move(Run));
    ++FRecordCount;
    return;
  }
  auto Item = std::make_unique<TVxUndoObject>(this);
  if (!Item->SetChange(Obj, PropName)) return;
  FItems.push_back(std::move(Item));
  ++FRecordCount;
}

void TVxUndoGroup::AddItem(std::unique_ptr<TVxUndoItem> Item) {
  if (!Item) return;
  FItems.push_back(std::move(Item));
  ++FRecordCount;
}

TVxUndoItem* TVxUndoGroup::Item(int32_t Index) const {
  if (Index >= 0) {
    auto Left = static_cast<size_t>(Index);
    for (const auto& I : FItems) {
      const auto* Run = dynamic_cast<const TVxUndoImageRun*>(I.get());
      const size_t N = Run ? Run->Count() : 1;
      if (Left < N) return I.get();
      Left -= N;
    }
  }
  throw std::out_of_range("TVxUndoGroup::Item");
}

TVxObject* TVxUndoGroup::FindObject(int32_t ID) {
  TVxObject* Obj = nullptr;
  if (OnFindObject) OnFindObject(this, ID, Obj);
  return Obj;
}

bool TVxUndoGroup::Replay(bool Backward) {
  if (FItems.empty()) return false;
  // The images the replay made are compressed, and the pack read last is
  // let go, however the replay ends.
  struct TSeal {
    TVxImagePacks& Images;
    ~TSeal() {
      try {
        Images.Compress();
      } catch (...) {
        // Out of memory while compressing: the packs stay as they are,
        // readable, and are compressed with the next ones.
      }
      Images.DropReadCache();
    }
  } Seal{FImages};
  const size_t Count = FItems.size();
  size_t Done = 0;
  try {
    ApplyItems(0, Count, Backward, Done);
  } catch (...) {
    // The items applied so far are applied again, the other way round:
    // each turns back into the record it was, and its object back into
    // what it was before the replay.
    try {
      size_t Undone = 0;
      if (Backward)
        ApplyItems(Count - Done, Count, false, Undone);
      else
        ApplyItems(0, Done, true, Undone);
    } catch (...) {
      FBroken = true;
    }
    throw;
  }
  return true;
}

void TVxUndoGroup::ApplyItems(size_t Lo, size_t Hi, bool Backward, size_t& Done) {
  Done = 0;
  const size_t Count = Hi - Lo;
  auto At = [&](size_t Step) { return FItems[Backward ? Hi - 1 - Step : Lo + Step].get(); };
  // The records that add or remove objects from the current step on, as
  // long as they are of one kind (an erase, a paste): ApplyRun takes as
  // many of them at once as it can.  Records not yet applied keep their
  // kind, so the run is collected once.
  std::vector<TVxUndoObject*> Run;
  size_t RunStart = 0;
  for (size_t Step = 0; Step < Count;) {
    if (Step >= RunStart + Run.size()) {
      Run.clear();
      RunStart = Step;
      for (size_t K = Step; K < Count; ++K) {
        auto* R = VxCachedCast<TVxUndoObject>(At(K));
        if (!R || (R->Kind() != ukAdded && R->Kind() != ukRemoved) ||
            (!Run.empty() && R->Kind() != Run.front()->Kind()))
          break;
        VxPushResident(Run, R);
      }
    }
    const size_t Offset = Step - RunStart;
    if (Offset < Run.size())
      if (const size_t N = TVxUndoObject::ApplyRun(Run.data() + Offset, Run.size() - Offset);
          N > 0) {
        Step += N;
        Done = Step;
        continue;
      }
    TVxUndoItem* Item = At(Step);
    if (auto* Images = VxCachedCast<TVxUndoImageRun>(Item))
      Images->Replay(Backward);
    else
      Item->Apply();
    Done = ++Step;
  }
}

// ---------------------------------------------------------------------------
// TVxUndoImageRun

TVxUndoImageRun::~TVxUndoImageRun() {
  if (!Group()) return;
  for (TRecord& R : FRecords) Group()->Images().Release(R.Image);
}

bool TVxUndoImageRun::Add(TVxObject* Obj) {
  if (!Obj || !Group()) return false;
  TRecord R{Obj->ID(), Group()->Images().Store(Obj)};
  try {
    FRecords.push_back(R);
  } catch (...) {
    Group()->Images().Release(R.Image);
    throw;
  }
  return true;
}

bool TVxUndoImageRun::ApplyOne(TRecord& R) {
  TVxObject* Obj = Group()->FindObject(R.ID);
  if (!Obj) return false;
  SwapKeptImage(Group(), Obj, R.Image);
  return true;
}

bool TVxUndoImageRun::Replay(bool Backward) {
  if (!Group()) return false;
  const size_t N = FRecords.size();
  auto At = [&](size_t Step) -> TRecord& { return FRecords[Backward ? N - 1 - Step : Step]; };
  size_t Step = 0;
  try {
    for (; Step < N; ++Step) ApplyOne(At(Step));
  } catch (...) {
    // The record that raised left its object as it was; those applied
    // before it are applied again, the last first.
    try {
      while (Step-- > 0) ApplyOne(At(Step));
    } catch (...) {
      Group()->MarkBroken();
    }
    throw;
  }
  return N > 0;
}

// ---------------------------------------------------------------------------
// TVxUndoRedo

TVxUndoRedo::TVxUndoRedo() = default;

TVxUndoRedo::~TVxUndoRedo() {
  // A manager going away announces nothing: whoever listens may be gone
  // already (the document is half destroyed when its manager goes).
  OnChange = nullptr;
  Clear();
  FReplayRemoved.clear();
}

void TVxUndoRedo::Changed() {
  if (OnChange) OnChange(this);
}

void TVxUndoRedo::FindObject(TVxUndoGroup*, int32_t ID, TVxObject*& Obj) {
  Obj = nullptr;
  if (OnFindObject) OnFindObject(this, ID, Obj);
}

bool TVxUndoRedo::BeginGroup(const std::string& Name) {
  if (FReplaying) return false;
  ++FDepth;
  if (FDepth > 1) return false;
  FRecorded.clear();
  FRecordedWhole.Clear();
  FCurrent = std::make_unique<TVxUndoGroup>(this);
  FCurrent->OnFindObject = [this](TVxUndoGroup* G, int32_t ID, TVxObject*& Obj) {
    FindObject(G, ID, Obj);
  };
  FCurrent->SetName(Name);
  return true;
}

bool TVxUndoRedo::EndGroup() {
  if (FDepth > 0) --FDepth;
  if (FDepth > 0 || !FCurrent) return false;
  if (!FCurrent->HasItems()) {
    FCurrent.reset();
    return false;
  }
  FCurrent->Images().Compress();
  FUndoList.push_back(std::move(FCurrent));
  while (!FRedoList.empty()) FRedoList.pop_back();
  FRecorded.clear();
  FRecordedWhole.Clear();
  Changed();
  return true;
}

size_t TVxUndoRedo::TRecordedHash::operator()(const TRecordedKey& K) const noexcept {
  size_t H = std::hash<const TVxObject*>()(K.Obj);
  H ^= std::hash<int32_t>()(K.ID) + 0x9e3779b97f4a7c15ULL + (H << 6) + (H >> 2);
  if (!K.PropName.empty())
    H ^= std::hash<std::string>()(K.PropName) + 0x9e3779b97f4a7c15ULL + (H << 6) + (H >> 2);
  return H;
}

size_t TVxUndoRedo::TObjectSet::Hash(const TVxObject* Obj, int32_t ID) {
  uint64_t H =
      reinterpret_cast<uintptr_t>(Obj) ^ (static_cast<uint64_t>(static_cast<uint32_t>(ID)) << 32);
  H ^= H >> 33;
  H *= 0xff51afd7ed558ccdULL;
  H ^= H >> 33;
  return static_cast<size_t>(H);
}

void TVxUndoRedo::TObjectSet::Grow() {
  std::vector<TSlot> Old;
  Old.swap(FSlots);
  FSlots.assign(Old.empty() ? 64 : Old.size() * 2, TSlot{});
  FCount = 0;
  for (const TSlot& S : Old)
    if (S.Obj) Insert(S.Obj, S.ID);
}

bool TVxUndoRedo::TObjectSet::Insert(const TVxObject* Obj, int32_t ID) {
  // At most half full.
  if (2 * (FCount + 1) > FSlots.size()) Grow();
  const size_t Mask = FSlots.size() - 1;
  for (size_t I = Hash(Obj, ID) & Mask;; I = (I + 1) & Mask) {
    TSlot& S = FSlots[I];
    if (!S.Obj) {
      S = TSlot{Obj, ID};
      ++FCount;
      return true;
    }
    if (S.Obj == Obj && S.ID == ID) return false;
  }
}

void TVxUndoRedo::TObjectSet::Erase(const TVxObject* Obj, int32_t ID) {
  // Rare (a record that could not be made): the table is made again
  // without the pair.
  std::vector<TSlot> Old;
  Old.swap(FSlots);
  FSlots.assign(Old.size(), TSlot{});
  FCount = 0;
  for (const TSlot& S : Old)
    if (S.Obj && !(S.Obj == Obj && S.ID == ID)) Insert(S.Obj, S.ID);
}

void TVxUndoRedo::TObjectSet::Clear() {
  // A small step after a large one keeps no large table.
  if (FSlots.size() > 4096)
    std::vector<TSlot>().swap(FSlots);
  else
    std::fill(FSlots.begin(), FSlots.end(), TSlot{});
  FCount = 0;
}

void TVxUndoRedo::RecordChange(TVxObject* Obj, const std::string& PropName) {
  if (!Obj || !FCurrent) return;
  // Keyed by the object itself: no text is made for each change of a step
  // on a million entities.
  if (PropName.empty()) {
    const int32_t ID = Obj->ID();
    if (!FRecordedWhole.Insert(Obj, ID)) return;
    try {
      FCurrent->AddChange(Obj, PropName);
    } catch (...) {
      FRecordedWhole.Erase(Obj, ID);
      throw;
    }
    return;
  }
  const auto [It, New] = FRecorded.insert(TRecordedKey{Obj, Obj->ID(), PropName});
  if (!New) return;
  try {
    FCurrent->AddChange(Obj, PropName);
  } catch (...) {
    FRecorded.erase(It);
    throw;
  }
}

void TVxUndoRedo::RecordAdded(TVxObject* Obj) {
  if (FReplaying || !Obj || !Obj->Owner() || !FCurrent) return;
  FCurrent->AddAdded(Obj);
}

void TVxUndoRedo::RecordRemoved(std::unique_ptr<TVxObject> Obj, int32_t Index) {
  if (!Obj) return;
  if (FReplaying) {
    const TVxObject* Key = Obj.get();
    FReplayRemoved[Key] = std::move(Obj);
    return;
  }
  if (Obj->Owner() && FCurrent) FCurrent->AddRemoved(Obj, Index);
  // Obj is still set when no record took it: it is freed here.
}

std::unique_ptr<TVxObject> TVxUndoRedo::TakeReplayRemoved(TVxObject* Obj) {
  auto It = FReplayRemoved.find(Obj);
  if (It == FReplayRemoved.end()) return nullptr;
  std::unique_ptr<TVxObject> Owned = std::move(It->second);
  FReplayRemoved.erase(It);
  return Owned;
}

bool TVxUndoRedo::ReplayLast(bool Backward) {
  auto& From = Backward ? FUndoList : FRedoList;
  auto& To = Backward ? FRedoList : FUndoList;
  if (FReplaying || FDepth > 0 || From.empty()) return false;
  FCurrent.reset();
  FReplaying = true;
  struct TReplayGuard {
    TVxUndoRedo* M;
    ~TReplayGuard() {
      M->FReplaying = false;
      // Objects no record took back are freed.
      M->FReplayRemoved.clear();
    }
  } Guard{this};
  std::unique_ptr<TVxUndoGroup> Group = std::move(From.back());
  From.pop_back();
  Group->OnFindObject = [this](TVxUndoGroup* G, int32_t ID, TVxObject*& Obj) {
    FindObject(G, ID, Obj);
  };
  try {
    Group->Replay(Backward);
  } catch (...) {
    if (!Group->Broken()) {
      // The replay put back what it had applied: the group stays where it
      // was (its place is still there), and the error is told.
      From.push_back(std::move(Group));
      throw;
    }
    // Neither state of the step could be made whole: no later replay may
    // start from the group, nor from the groups on either side of it.
    Group.reset();
    while (!FUndoList.empty()) FUndoList.pop_back();
    while (!FRedoList.empty()) FRedoList.pop_back();
    Changed();
    throw;
  }
  To.push_back(std::move(Group));
  Changed();
  return true;
}

bool TVxUndoRedo::Undo() { return ReplayLast(true); }

bool TVxUndoRedo::Redo() { return ReplayLast(false); }

void TVxUndoRedo::Clear() {
  FRecorded.clear();
  FRecordedWhole.Clear();
  FCurrent.reset();
  // Every open level goes with the group it belonged to, so that the next
  // bracket starts a fresh group.
  FDepth = 0;
  while (!FUndoList.empty()) FUndoList.pop_back();
  while (!FRedoList.empty()) FRedoList.pop_back();
  Changed();
}
