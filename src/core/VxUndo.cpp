#include "VxUndo.h"

#include <algorithm>
#include <limits>

#include "VxStrings.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityPool.h"
#include "VxError.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxTable.h"
#include "util/VxListMembers.h"
#include "util/VxResidentVector.h"
#include "util/VxWorkers.h"

void* TVxUndoItem::operator new(size_t Size) { return TVxEntityPool::Entities().Allocate(Size); }

void TVxUndoItem::operator delete(void* P, size_t Size) noexcept {
  TVxEntityPool::Entities().Free(P, Size);
}

namespace {

// The stream an image is written to or read from: its memory is kept for the
// next image of the thread (a step on a million entities writes a million
// images of a hundred bytes).
class TImageScratch final : public TMemoryStream {
 protected:
  int64_t Realloc(int64_t NewCapacity) override {
    if (NewCapacity <= Capacity()) return Capacity();
    return RoundToBlock(NewCapacity, Size(), 8192);
  }
};

// One scratch stream per thread, lent out to one image at a time (an
// object that wrote or read an image of another while its own is made
// takes a stream of its own).
class TScratchLease {
 public:
  TScratchLease() {
    if (!Busy) {
      Busy = true;
      FStream = &Shared;
      FStream->SetSize(0);
    } else {
      FOwn = std::make_unique<TImageScratch>();
      FStream = FOwn.get();
    }
  }
  ~TScratchLease() {
    if (!FOwn) Busy = false;
  }
  TScratchLease(const TScratchLease&) = delete;
  TScratchLease& operator=(const TScratchLease&) = delete;
  TMemoryStream& Stream() { return *FStream; }

 private:
  static thread_local TImageScratch Shared;
  static thread_local bool Busy;
  std::unique_ptr<TImageScratch> FOwn;
  TMemoryStream* FStream = nullptr;
};

thread_local TImageScratch TScratchLease::Shared;
thread_local bool TScratchLease::Busy = false;

}  // namespace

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
  if (FChange && FChange->Image.Pack >= 0 && Group()) Group()->ReleaseImage(FChange->Image);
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
      Change().Image = Group()->StoreImage(Value);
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
  Change().Image = Group()->StoreImage(Obj);
}

bool TVxUndoObject::SwapImage(TVxObject* Obj) {
  TVxUndoGroup* G = Group();
  TVxImageRef Current = G->StoreImage(Obj);
  try {
    G->LoadImage(Change().Image, Obj);
  } catch (...) {
    G->ReleaseImage(Current);
    throw;
  }
  G->ReleaseImage(Change().Image);
  Change().Image = Current;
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
    List->InsertEntities(Items);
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
  List->RemoveEntities(Entities, Indices);
  TVxUndoRedo* Manager = Group->Manager();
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
  if (Item->SetAdded(Obj)) VxPushResident(FItems, std::move(Item));
}

void TVxUndoGroup::AddRemoved(std::unique_ptr<TVxObject>& Obj, int32_t Index) {
  auto Item = std::make_unique<TVxUndoObject>(this);
  if (Item->SetRemoved(Obj, Index)) VxPushResident(FItems, std::move(Item));
}

void TVxUndoGroup::AddChange(TVxObject* Obj, const std::string& PropName) {
  auto Item = std::make_unique<TVxUndoObject>(this);
  if (Item->SetChange(Obj, PropName)) FItems.push_back(std::move(Item));
}

void TVxUndoGroup::AddItem(std::unique_ptr<TVxUndoItem> Item) {
  if (Item) FItems.push_back(std::move(Item));
}

namespace {

// A pack is sealed once its images reach this many bytes (an image larger
// than that makes a pack of its own).
constexpr size_t PackBytesWanted = size_t{1} << 20;
// Packs not compressed yet are compressed together once they hold this
// much.
constexpr size_t PendingBytesAllowed = size_t{64} << 20;

}  // namespace

TVxImageRef TVxUndoGroup::StoreImage(const TVxObject* Obj) {
  TVxImageRef Ref;
  if (!Obj) return Ref;
  TScratchLease Lease;
  TMemoryStream& Stream = Lease.Stream();
  Obj->SaveToStream(Stream);
  const auto Size = static_cast<size_t>(Stream.Size());
  if (Size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EVxError("Stream write error");
  if (FOpenPack >= 0 && !FOpenBytes.empty() && FOpenBytes.size() + Size > PackBytesWanted)
    SealImages();
  if (FOpenPack < 0) {
    // A pack no record keeps any more takes the new one's place.
    for (size_t I = 0; I < FPacks.size() && FOpenPack < 0; ++I)
      if (FPacks[I].Refs == 0 && FPacks[I].Data.empty() && FPacks[I].Raw.empty())
        FOpenPack = static_cast<int32_t>(I);
    if (FOpenPack < 0) {
      FPacks.emplace_back();
      FOpenPack = static_cast<int32_t>(FPacks.size() - 1);
    }
    if (FReadPack == FOpenPack) FReadPack = -1;
    FOpenBytes.clear();
  }
  Ref.Pack = FOpenPack;
  Ref.Offset = static_cast<uint32_t>(FOpenBytes.size());
  Ref.Size = static_cast<uint32_t>(Size);
  FOpenBytes.append(reinterpret_cast<const char*>(Stream.Memory()), Size);
  ++FPacks[static_cast<size_t>(FOpenPack)].Refs;
  return Ref;
}

void TVxUndoGroup::SealImages() {
  if (FOpenPack < 0) return;
  TImagePack& Pack = FPacks[static_cast<size_t>(FOpenPack)];
  const int32_t Index = FOpenPack;
  FOpenPack = -1;
  if (Pack.Refs == 0) {
    FreePack(Index);
  } else {
    Pack.Raw = std::move(FOpenBytes);
    Pack.Raw.shrink_to_fit();
    FPendingBytes += Pack.Raw.size();
  }
  FOpenBytes = std::string();
  // A step on many objects compresses its packs a few at a time, so that
  // what it holds uncompressed stays small.
  if (FPendingBytes >= PendingBytesAllowed) CompressImages();
}

void TVxUndoGroup::CompressImages() {
  SealImages();
  std::vector<TImagePack*> Pending;
  for (TImagePack& P : FPacks)
    if (!P.Raw.empty()) Pending.push_back(&P);
  FPendingBytes = 0;
  if (Pending.empty()) return;
  // Each pack is compressed on its own: the packs are shared out among the
  // processors.
  const auto Parts =
      static_cast<int32_t>(std::min<size_t>(Pending.size(), static_cast<size_t>(VxWorkerCount())));
  try {
    VxRunParts(Parts, [&](int32_t Part) {
      for (size_t I = static_cast<size_t>(Part); I < Pending.size();
           I += static_cast<size_t>(Parts)) {
        TImagePack& P = *Pending[I];
        std::string Data;
        CompressImage(reinterpret_cast<const uint8_t*>(P.Raw.data()),
                      static_cast<int64_t>(P.Raw.size()), Data);
        Data.shrink_to_fit();
        P.Data = std::move(Data);
        std::string().swap(P.Raw);
      }
    });
  } catch (...) {
    // No memory to compress with: the packs not compressed stay readable
    // as they are, and are tried again with the next ones.
    for (TImagePack* P : Pending) FPendingBytes += P->Raw.size();
  }
}

TVxUndoGroup::TPackBytes TVxUndoGroup::PackBytes(int32_t Index) {
  if (Index == FOpenPack) SealImages();
  const TImagePack& Pack = FPacks.at(static_cast<size_t>(Index));
  if (!Pack.Raw.empty())
    return TPackBytes{reinterpret_cast<const uint8_t*>(Pack.Raw.data()), Pack.Raw.size()};
  if (Index != FReadPack) {
    FReadPack = -1;
    DecompressImage(Pack.Data, FReadBytes);
    FReadPack = Index;
  }
  return TPackBytes{FReadBytes.data(), FReadBytes.size()};
}

bool TVxUndoGroup::LoadImage(const TVxImageRef& Ref, TVxObject* Obj) {
  if (!Obj || Ref.Pack < 0) return false;
  const TPackBytes Bytes = PackBytes(Ref.Pack);
  if (Ref.Offset > Bytes.Size || Ref.Size > Bytes.Size - Ref.Offset)
    throw EVxError("Stream read error");
  TScratchLease Lease;
  TMemoryStream& Stream = Lease.Stream();
  Stream.WriteBuffer(Bytes.Data + Ref.Offset, Ref.Size);
  Stream.SetPosition(0);
  Obj->LoadFromStream(Stream);
  return true;
}

void TVxUndoGroup::ReleaseImage(TVxImageRef& Ref) {
  if (Ref.Pack < 0) return;
  const int32_t Index = Ref.Pack;
  Ref = TVxImageRef{};
  TImagePack& Pack = FPacks.at(static_cast<size_t>(Index));
  if (Pack.Refs > 0 && --Pack.Refs == 0 && Index != FOpenPack) FreePack(Index);
}

void TVxUndoGroup::FreePack(int32_t Index) {
  TImagePack& Pack = FPacks[static_cast<size_t>(Index)];
  FPendingBytes -= std::min(FPendingBytes, Pack.Raw.size());
  std::string().swap(Pack.Raw);
  std::string().swap(Pack.Data);
  if (Index == FReadPack) {
    FReadPack = -1;
    std::vector<uint8_t>().swap(FReadBytes);
  }
}

int32_t TVxUndoGroup::ImagePackCount() const {
  int32_t N = 0;
  for (const TImagePack& P : FPacks) N += P.Refs > 0 ? 1 : 0;
  return N;
}

int64_t TVxUndoGroup::ImageBytes() const {
  int64_t N = 0;
  for (const TImagePack& P : FPacks) N += static_cast<int64_t>(P.Data.size() + P.Raw.size());
  return N;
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
    TVxUndoGroup* G;
    ~TSeal() {
      try {
        G->CompressImages();
      } catch (...) {
        // Out of memory while compressing: the packs stay as they are,
        // readable, and are compressed with the next ones.
      }
      G->FReadPack = -1;
      std::vector<uint8_t>().swap(G->FReadBytes);
    }
  } Seal{this};
  const size_t Count = FItems.size();
  auto At = [&](size_t Step) { return FItems[Backward ? Count - 1 - Step : Step].get(); };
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
      if (const size_t Done = TVxUndoObject::ApplyRun(Run.data() + Offset, Run.size() - Offset);
          Done > 0) {
        Step += Done;
        continue;
      }
    At(Step)->Apply();
    ++Step;
  }
  return true;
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
  FCurrent->CompressImages();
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
    To.push_back(std::move(Group));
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
