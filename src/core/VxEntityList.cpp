#include "VxEntityList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxViewClip.h"
#include "VxError.h"
#include "VxHeldValues.h"
#include "VxReadContext.h"
#include "VxLayout.h"
#include "VxNonFinite.h"
#include "VxNumbers.h"
#include "VxRela2D.h"
#include "VxStreams.h"
#include "VxXml.h"
#include "util/VxDefaultInit.h"
#include "util/VxListMembers.h"
#include "util/VxResidentVector.h"
#include "util/VxWorkers.h"

namespace {

// Smallest binary record of one entity: TypeID, object record (5), Ver (4),
// key and layer name (4 + 4), the colour record, the smallest line-type
// record, scale (8), line weight and pen style (4 + 4), pen flag (1).
constexpr int64_t MinEntityRecord =
    4 + 5 + 4 + 4 + 4 + TVxColor::RecordSize + TVxLineType::MinRecordSize + 8 + 4 + 4 + 1;

// A list read from a file stores its entities: the read's piece budget
// lets the inserts make as many pieces more.
void NoteStoredPieces(size_t Count) {
  if (TVxPieceBudget* Budget = TVxPieceBudget::Current())
    Budget->AddStored(static_cast<int64_t>(Count));
}

// Progress every 5 % of C entities: after entity I, when I reaches Next.
class TProgress {
 public:
  TProgress(TVxDocument* Doc, int64_t Count) : FDoc(Doc), FCount(Count) {
    if (FDoc && FCount > 0) FStep = static_cast<int64_t>(std::nearbyint(FCount / 100.0 * 5));
  }
  void Done(int64_t I) {
    if (!FDoc || FCount <= 0 || I < FNext) return;
    FDoc->DoProgress(static_cast<int32_t>(std::nearbyint(static_cast<double>(I) / FCount * 100)),
                     100, std::string());
    FNext += FStep;
  }

 private:
  TVxDocument* FDoc;
  int64_t FCount;
  int64_t FStep = 0;
  int64_t FNext = 0;
};

// A new entity of a class, not attached to anything; nullptr when there is
// none.
std::unique_ptr<TVxEntity> NewEntity(const TVxObjectClass* Cls) {
  if (!Cls || !Cls->Create) return nullptr;
  std::unique_ptr<TVxObject> Obj = Cls->Create();
  if (!Obj) return nullptr;
  // Whether the objects of one class are entities is asked once: a cast
  // through the class hierarchy costs more than reading a small entity.
  static thread_local const std::type_info* LastEntityType = nullptr;
  const TVxObject& Made = *Obj;
  const std::type_info* Type = &typeid(Made);
  if (Type != LastEntityType) {
    if (!dynamic_cast<TVxEntity*>(Obj.get())) return nullptr;
    LastEntityType = Type;
  }
  return std::unique_ptr<TVxEntity>(static_cast<TVxEntity*>(Obj.release()));
}

std::unique_ptr<TVxEntity> NewEntity(int32_t TypeID) {
  return NewEntity(GetEntityClassByTypeID(TypeID));
}

// The class of a TypeID, remembering the last one asked (records of a list
// mostly repeat a few kinds).
class TClassCache {
 public:
  const TVxObjectClass* Find(int32_t TypeID) {
    if (!FValid || TypeID != FTypeID) {
      FTypeID = TypeID;
      FClass = GetEntityClassByTypeID(TypeID);
      FValid = true;
    }
    return FClass;
  }

 private:
  bool FValid = false;
  int32_t FTypeID = 0;
  const TVxObjectClass* FClass = nullptr;
};

// The view the entities of a list regenerate in while it loads: the same
// for all of them (they share the owner and the document), so it is found
// once.
class TListAxes {
 public:
  IVxAxes* Of(const TVxEntity* Entity) {
    if (!FKnown) {
      FAxes = Entity->GetAxes();
      FKnown = true;
    }
    return FAxes;
  }

 private:
  bool FKnown = false;
  IVxAxes* FAxes = nullptr;
};

// Counts of removed positions below an index (a Fenwick tree).
class TRemovedCounter {
 public:
  explicit TRemovedCounter(size_t N) {
    VxReserveResident(FTree, N + 1);
    FTree.assign(N + 1, 0);
  }
  void Add(size_t I) {
    for (++I; I < FTree.size(); I += I & (~I + 1)) ++FTree[I];
  }
  // Removed positions in 0 .. I - 1.
  int64_t Below(size_t I) const {
    int64_t S = 0;
    for (; I > 0; I -= I & (~I + 1)) S += FTree[I];
    return S;
  }

 private:
  std::vector<int32_t> FTree;
};

// Free places of a row of slots, all free at first (a Fenwick tree over
// their counts): the K-th free slot is found and taken in log time.
class TFreeSlots {
 public:
  explicit TFreeSlots(size_t N) {
    VxReserveResident(FTree, N + 1);
    FTree.assign(N + 1, 0);
    for (size_t I = 1; I <= N; ++I) FTree[I] = static_cast<int32_t>(I & (~I + 1));
    FTop = 1;
    while (FTop * 2 <= N) FTop *= 2;
  }
  // Takes the free slot with K free slots before it (K below the number
  // of free slots).
  size_t Take(size_t K) {
    size_t Pos = 0;
    int64_t Left = static_cast<int64_t>(K);
    for (size_t Step = FTop; Step > 0; Step /= 2)
      if (Pos + Step < FTree.size() && FTree[Pos + Step] <= Left) {
        Pos += Step;
        Left -= FTree[Pos];
      }
    // Slot Pos (0-based) is the one; it is taken.
    TakeAt(Pos);
    return Pos;
  }
  // Takes slot Pos (a free one).
  void TakeAt(size_t Pos) {
    for (size_t I = Pos + 1; I < FTree.size(); I += I & (~I + 1)) --FTree[I];
  }

 private:
  std::vector<int32_t> FTree;
  size_t FTop = 1;
};

}  // namespace

TVxEntities::TVxEntities() = default;

TVxEntities::~TVxEntities() {
  OnAddEntities = nullptr;
  OnRemoveEntities = nullptr;
  Clear();
}

TVxEntity* TVxEntities::GetItem(int32_t Index) const {
  if (Index < 0) Index += Count();
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

TVxObject* TVxEntities::EntityAt(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

int32_t TVxEntities::IndexOf(const TVxObject* Entity) const {
  if (!Entity) return -1;
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == Entity) return static_cast<int32_t>(I);
  return -1;
}

TRect2D TVxEntities::GetExtents() const {
  bool Any = false;
  TRect2D R{0, 0, 0, 0};
  // The entities lie all over memory: the bounds of those a few places
  // ahead are fetched while the current one is looked at.
  constexpr size_t Ahead = 8;
  const size_t N = FItems.size();
  for (size_t I = 0; I < N; ++I) {
    if (I + Ahead < N)
      if (const TVxEntity* A = FItems[I + Ahead].get()) __builtin_prefetch(&A->Bounds());
    const TVxEntity* E = FItems[I].get();
    if (!E) continue;
    const TRect2D& B = E->Bounds();
    if (B.X2 < B.X1 || B.Y2 < B.Y1) continue;
    // Bounds within the extents so far change nothing, whatever the
    // entity: most entities of a drawing are not asked whether they count.
    if (Any && B.X1 >= R.X1 && B.Y1 >= R.Y1 && B.X2 <= R.X2 && B.Y2 <= R.Y2) continue;
    if (!E->IsVisible() || E->IsUnbounded()) continue;
    if (!Any) {
      R = B;
      Any = true;
    } else {
      R.X1 = std::min(R.X1, B.X1);
      R.Y1 = std::min(R.Y1, B.Y1);
      R.X2 = std::max(R.X2, B.X2);
      R.Y2 = std::max(R.Y2, B.Y2);
    }
  }
  return R;
}

TVxEntityArray TVxEntities::Items() const {
  TVxEntityArray A;
  A.reserve(FItems.size());
  for (const auto& E : FItems) A.push_back(E.get());
  return A;
}

bool TVxEntities::SetOrder(const TVxEntityArray& Order) {
  if (Order.size() != FItems.size()) return false;
  std::unordered_map<const TVxEntity*, size_t> Where;
  Where.reserve(FItems.size());
  for (size_t I = 0; I < FItems.size(); ++I) Where.emplace(FItems[I].get(), I);
  std::vector<size_t> From;
  From.reserve(Order.size());
  std::vector<bool> Taken(FItems.size(), false);
  for (const TVxEntity* E : Order) {
    auto It = Where.find(E);
    if (It == Where.end() || Taken[It->second]) return false;
    Taken[It->second] = true;
    From.push_back(It->second);
  }
  std::vector<std::unique_ptr<TVxEntity>> Items(FItems.size());
  for (size_t I = 0; I < From.size(); ++I) Items[I] = std::move(FItems[From[I]]);
  FItems = std::move(Items);
  return true;
}

void TVxEntities::Reserve(int32_t N) {
  if (N > 0) FItems.reserve(FItems.size() + static_cast<size_t>(N));
}

void TVxEntities::SetEntityEvents(TVxEntitiesEvent OnAdd, TVxEntitiesEvent OnRemove) {
  OnAddEntities = std::move(OnAdd);
  OnRemoveEntities = std::move(OnRemove);
}

// ---------------------------------------------------------------------------
// Adding

void TVxEntities::Attach(TVxEntity* Entity) {
  Entity->SetOwner(this);
  if (TVxDocument* Doc = GetDocument()) Entity->SetDocument(Doc, IsDocRegister());
}

bool TVxEntities::AppendQuiet(std::unique_ptr<TVxEntity> Entity) {
  if (!Entity) return false;
  Attach(Entity.get());
  FItems.push_back(std::move(Entity));
  return true;
}

bool TVxEntities::Add(std::unique_ptr<TVxEntity> Entity) {
  TVxEntity* Raw = Entity.get();
  if (!AppendQuiet(std::move(Entity))) return false;
  if (!FSilentAdd && OnAddEntities) OnAddEntities(this, TVxObjectArray{Raw});
  NotifyObjectAdded(Raw, true);
  return true;
}

bool TVxEntities::AddEntities(std::vector<std::unique_ptr<TVxEntity>> Entities) {
  TVxObjectArray Added;
  Added.reserve(Entities.size());
  for (auto& E : Entities) {
    TVxEntity* Raw = E.get();
    if (AppendQuiet(std::move(E))) Added.push_back(Raw);
  }
  if (Added.empty()) return false;
  if (!FSilentAdd && OnAddEntities) OnAddEntities(this, Added);
  for (TVxObject* E : Added) NotifyObjectAdded(E, true);
  return true;
}

bool TVxEntities::Insert(int32_t Index, std::unique_ptr<TVxEntity> Entity) {
  if (!Entity) return false;
  if (Index < 0) Index += Count();
  if (Index > Count()) Index = Count();
  if (Index < 0) return false;
  TVxEntity* Raw = Entity.get();
  // An entity that never had an owner is attached like an added one; an
  // entity coming back (undo) keeps its owner and document.
  if (!Raw->Owner()) Attach(Raw);
  FItems.insert(FItems.begin() + Index, std::move(Entity));
  if (!FSilentAdd && OnAddEntities) OnAddEntities(this, TVxObjectArray{Raw});
  NotifyObjectAdded(Raw, true);
  return true;
}

bool TVxEntities::InsertEntities(
    std::vector<std::pair<int32_t, std::unique_ptr<TVxEntity>>>& Items) {
  // The arrays of a return of many (undo of an erase) are megabytes: their
  // room is made resident at once.
  std::vector<size_t> Taken;
  VxReserveResident(Taken, Items.size());
  for (size_t J = 0; J < Items.size(); ++J)
    if (Items[J].second && Items[J].first >= 0) Taken.push_back(J);
  if (Taken.empty()) return false;
  const size_t Old = FItems.size();
  const size_t Total = Old + Taken.size();
  // Where each ends: the entity inserted last sits at its index; one
  // inserted before it at its index among the slots the later ones left.
  // While the slots taken so far all lie below that index counted past
  // them (an undo of an erase in list order), the slot is that count; the
  // table of free slots is made only when one falls among them.
  std::optional<TFreeSlots> Free;
  size_t Top = 0;  // above every slot taken so far
  std::vector<size_t> Slot;
  VxReserveResident(Slot, Taken.size());
  Slot.resize(Taken.size());
  for (size_t T = Taken.size(); T-- > 0;) {
    // The list held Old + T entities when this one came; an index beyond
    // appends.
    const size_t Index = std::min(static_cast<size_t>(Items[Taken[T]].first), Old + T);
    if (!Free) {
      const size_t Count = Taken.size() - 1 - T;
      if (Top <= Index + Count) {
        Slot[T] = Index + Count;
        Top = Slot[T] + 1;
        continue;
      }
      Free.emplace(Total);
      for (size_t U = T + 1; U < Taken.size(); ++U) Free->TakeAt(Slot[U]);
    }
    Slot[T] = Free->Take(Index);
  }
  std::vector<std::unique_ptr<TVxEntity>> New;
  VxReserveResident(New, Total);
  New.resize(Total);
  std::vector<uint8_t> Placed;
  VxReserveResident(Placed, Total);
  Placed.assign(Total, 0);
  TVxObjectArray Added;
  VxReserveResident(Added, Taken.size());
  for (size_t T = 0; T < Taken.size(); ++T) {
    std::unique_ptr<TVxEntity>& E = Items[Taken[T]].second;
    // An entity that never had an owner is attached like an added one.
    if (!E->Owner()) Attach(E.get());
    Added.push_back(E.get());
    New[Slot[T]] = std::move(E);
    Placed[Slot[T]] = 1;
  }
  size_t From = 0;
  for (size_t S = 0; S < Total; ++S)
    if (!Placed[S]) New[S] = std::move(FItems[From++]);
  FItems = std::move(New);
  if (!FSilentAdd && OnAddEntities) OnAddEntities(this, Added);
  for (TVxObject* E : Added) NotifyObjectAdded(E, true);
  return true;
}

// ---------------------------------------------------------------------------
// Removing

bool TVxEntities::Remove(TVxEntity* Entity) {
  int32_t Index = IndexOf(Entity);
  return Index >= 0 && RemoveAt(Index);
}

bool TVxEntities::RemoveAt(int32_t Index) {
  if (Index < 0) Index += Count();
  if (Index < 0 || Index >= Count() || !FItems[static_cast<size_t>(Index)]) return false;
  if (OnRemoveEntities)
    OnRemoveEntities(this, TVxObjectArray{FItems[static_cast<size_t>(Index)].get()});
  // The event may have changed the list.
  if (Index >= Count() || !FItems[static_cast<size_t>(Index)]) return false;
  std::unique_ptr<TVxEntity> Owned = std::move(FItems[static_cast<size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  NotifyObjectRemoved(std::move(Owned), Index, true);
  return true;
}

bool TVxEntities::RemoveEntities(const TVxEntityArray& Entities) {
  std::vector<int32_t> Indices;
  return RemoveEntities(Entities, Indices);
}

bool TVxEntities::RemoveEntities(const TVxEntityArray& Entities, std::vector<int32_t>& Indices) {
  // The arrays of a removal of many are megabytes: their room is made
  // resident at once.
  VxReserveResident(Indices, Entities.size());
  Indices.assign(Entities.size(), -1);
  if (Entities.empty()) return false;
  // The place in the list of each element of the array; SIZE_MAX for one
  // that is not in it and for a repeat.
  std::vector<size_t> At;
  VxReserveResident(At, Entities.size());
  At.assign(Entities.size(), SIZE_MAX);
  if (Entities.size() > 8) {
    // An array in the order of the list (a selection made by a window, an
    // erase) is placed by one walk of both.
    size_t K = 0;
    const auto SkipNull = [&] {
      while (K < Entities.size() && !Entities[K]) ++K;
    };
    SkipNull();
    for (size_t I = 0; I < FItems.size() && K < Entities.size(); ++I)
      if (FItems[I].get() == Entities[K]) {
        At[K++] = I;
        SkipNull();
      }
    if (K < Entities.size()) {
      // Otherwise the first place in the array of each entity, from a
      // sorted table: one look-up per entity of the list keeps large
      // removals within N log N, without a node per entity.
      std::fill(At.begin(), At.end(), SIZE_MAX);
      std::vector<std::pair<const TVxEntity*, size_t>> First;
      First.reserve(Entities.size());
      for (size_t J = 0; J < Entities.size(); ++J)
        if (Entities[J]) First.emplace_back(Entities[J], J);
      std::sort(First.begin(), First.end());
      for (size_t I = 0; I < FItems.size(); ++I) {
        const TVxEntity* E = FItems[I].get();
        const auto It = std::lower_bound(First.begin(), First.end(), std::make_pair(E, size_t{0}));
        if (It != First.end() && It->first == E) At[It->second] = I;
      }
    }
  } else {
    for (size_t K = 0; K < Entities.size(); ++K)
      if (std::find(Entities.begin(), Entities.begin() + static_cast<std::ptrdiff_t>(K),
                    Entities[K]) == Entities.begin() + static_cast<std::ptrdiff_t>(K))
        if (const int32_t I = IndexOf(Entities[K]); I >= 0) At[K] = static_cast<size_t>(I);
  }
  // Members only, each once, in the order of the array (with their place
  // in the array).
  TVxEntityArray Members;
  std::vector<size_t> MemberAt;
  VxReserveResident(Members, Entities.size());
  VxReserveResident(MemberAt, Entities.size());
  for (size_t K = 0; K < Entities.size(); ++K)
    if (At[K] != SIZE_MAX) {
      Members.push_back(Entities[K]);
      MemberAt.push_back(K);
    }
  if (Members.empty()) return false;

  if (OnRemoveEntities) {
    TVxObjectArray Reported;
    VxReserveResident(Reported, Members.size());
    Reported.assign(Members.begin(), Members.end());
    OnRemoveEntities(this, Reported);
  }
  TRemovedCounter Removed(FItems.size());
  for (size_t M = 0; M < Members.size(); ++M) {
    TVxEntity* E = Members[M];
    const size_t I = At[MemberAt[M]];
    // The event may have changed the list: only what is still in place goes.
    if (I >= FItems.size() || FItems[I].get() != E) continue;
    std::unique_ptr<TVxEntity> Owned = std::move(FItems[I]);
    // Position at the moment of its removal, as if removed one by one.
    int32_t Index = static_cast<int32_t>(static_cast<int64_t>(I) - Removed.Below(I));
    Removed.Add(I);
    Indices[MemberAt[M]] = Index;
    NotifyObjectRemoved(std::move(Owned), Index, true);
  }
  FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
  return true;
}

void TVxEntities::Clear() {
  std::vector<std::unique_ptr<TVxEntity>> Items = std::move(FItems);
  FItems.clear();
  const TVxDocument* Doc = GetDocument();
  if (Doc && Doc->FreesUnheldContent()) {
    // A drawing freed as a whole: no registry to leave, nobody to tell.
    NoteChange();
  } else {
    for (auto& E : Items) NotifyObjectRemoved(std::move(E), -1, false);
  }
  Items.clear();
  DoChanged(std::string());
}

void TVxEntities::UpdateAll() {
  for (auto& E : FItems)
    if (E) E->Update(nullptr);
}

// ---------------------------------------------------------------------------
// IVxItemList

TVxEntity* TVxEntities::AsEntity(TVxObject* Obj) { return dynamic_cast<TVxEntity*>(Obj); }

std::unique_ptr<TVxEntity> TVxEntities::TakeEntity(std::unique_ptr<TVxObject>& Obj) {
  if (!dynamic_cast<TVxEntity*>(Obj.get())) return nullptr;
  return std::unique_ptr<TVxEntity>(static_cast<TVxEntity*>(Obj.release()));
}

bool TVxEntities::AddItem(std::unique_ptr<TVxObject>& Obj) {
  std::unique_ptr<TVxEntity> E = TakeEntity(Obj);
  return E && Add(std::move(E));
}

bool TVxEntities::InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) {
  if (!dynamic_cast<TVxEntity*>(Obj.get())) return false;
  int32_t I = Index < 0 ? Index + Count() : Index;
  if (I < 0) return false;  // the caller keeps the object
  return Insert(Index, TakeEntity(Obj));
}

int32_t TVxEntities::IndexOfItem(const TVxObject* Obj) const {
  return dynamic_cast<const TVxEntity*>(Obj) ? IndexOf(Obj) : -1;
}

// ---------------------------------------------------------------------------
// TVxObject

void TVxEntities::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  for (auto& E : FItems) {
    if (!E) continue;
    E->SetDocument(ADocument, ARegister);
    NotifyObjectAdded(E.get(), false);
  }
}

void TVxEntities::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxEntities*>(Source);
  if (!S || S == this || S->FItems.empty()) return;
  Clear();
  TVxDocument* Doc = GetDocument();
  for (const auto& Src : S->FItems) {
    if (!Src) continue;
    std::unique_ptr<TVxEntity> E = NewEntity(Src->GetTypeID());
    if (!E) continue;
    TVxEntity* Raw = E.get();
    // Attached before the assignment, so that the layer (a reference into
    // the same document) is kept.
    Raw->SetOwner(this);
    if (Doc) Raw->SetDocument(Doc, IsDocRegister());
    Raw->BeginUpdate();
    Raw->Assign(Src.get());
    FItems.push_back(std::move(E));
    Raw->EndUpdate();
    NotifyObjectAdded(Raw, false);
  }
}

namespace {

// Clips an entity without end to Rect on the calling thread alone: false
// when it must be clipped on one thread (ClipToView).
bool ClipAlone(TVxObject* Entity, const TRect2D& Rect) {
  auto* C = VxCachedCast<IVxViewClipped>(Entity);
  return !C || C->ClipToViewAlone(Rect);
}

void ClipOnOneThread(TVxObject* Entity, const TRect2D& Rect) {
  if (auto* C = dynamic_cast<IVxViewClipped*>(Entity)) C->ClipToView(Rect);
}

// Clips to Rect the entities without end that EntityAt(K) gives for K
// below N (null where there is none): on every processor, in parts of at
// least MinPart, those that allow it; then the others one after another on
// this thread, in order.  Clipped(K, Entity) follows each clip, on the
// thread that made it.
template <class TEntityAt, class TClipped>
void ClipEndless(size_t N, size_t MinPart, const TRect2D& Rect, TEntityAt EntityAt,
                 TClipped Clipped) {
  const auto Parts = static_cast<int32_t>(
      std::clamp<size_t>(N / MinPart, 1, static_cast<size_t>(VxWorkerCount())));
  std::vector<std::vector<size_t>> Left(static_cast<size_t>(Parts));
  VxRunParts(Parts, [&](int32_t P) {
    const size_t Lo = N * static_cast<size_t>(P) / static_cast<size_t>(Parts);
    const size_t Hi = N * static_cast<size_t>(P + 1) / static_cast<size_t>(Parts);
    for (size_t K = Lo; K < Hi; ++K) {
      TVxEntity* E = EntityAt(K);
      if (!E) continue;
      if (ClipAlone(E, Rect))
        Clipped(K, E);
      else
        Left[static_cast<size_t>(P)].push_back(K);
    }
  });
  for (const std::vector<size_t>& L : Left)
    for (const size_t K : L) {
      TVxEntity* E = EntityAt(K);
      ClipOnOneThread(E, Rect);
      Clipped(K, E);
    }
}

// Mark values of a collection.
enum : uint8_t { mkOut = 0, mkIn = 1, mkToClip = 2, mkInUnbounded = 3 };

}  // namespace

void CollectShownEntities(const TVxObject* List, const TRect2D& Rect, TVxDisplayList& Out,
                          bool* All, std::vector<uint32_t>* Unbounded) {
  Out.clear();
  if (All) *All = false;
  if (Unbounded) Unbounded->clear();
  auto Shown = [&Rect](const IVxDisplayEntity* D) {
    return D && D->IsVisible() && IsRectOverlapRect(D->GetBounds(), Rect);
  };
  if (const auto* Entities = dynamic_cast<const TVxEntities*>(List)) {
    // The usual list holds display entities: no cast for each of them.  The
    // list holds exactly the shown entities, with no room to spare: a view
    // of a corner of a large drawing keeps a short list.  The first pass
    // marks them, the second takes them; each pass goes over parts of the
    // list at once (the entities are only read).  Those without end are
    // clipped to the view between the passes, on every processor where they
    // allow it (their bounds are only their part in the view they were last
    // clipped to); the few that do not are clipped one after another.
    // The bounds are asked first: most entities of a large drawing lie
    // outside a view, and their layer is then never looked at.
    const size_t N = static_cast<size_t>(Entities->Count());
    constexpr size_t MinPart = 32768;
    const auto Parts = static_cast<int32_t>(
        std::clamp<size_t>(N / MinPart, 1, static_cast<size_t>(VxWorkerCount())));
    auto From = [&](int32_t P) { return N * static_cast<size_t>(P) / static_cast<size_t>(Parts); };
    // The marks and the list are sized without being cleared: each part
    // writes its own places (the memory of a large list is then first
    // touched by the parts at once, not by this thread alone).
    std::vector<uint8_t, TVxDefaultInitAllocator<uint8_t>> Mark(N);
    std::vector<size_t> Counts(static_cast<size_t>(Parts) + 1, 0);
    // The places of those without end, by part.
    std::vector<std::vector<uint32_t>> Endless(static_cast<size_t>(Parts));
    VxRunParts(Parts, [&](int32_t P) {
      // The entities lie all over memory: those a few places ahead are
      // fetched while the current one is looked at.
      constexpr size_t Ahead = 8;
      const size_t To = From(P + 1);
      size_t Count = 0;
      for (size_t I = From(P); I < To; ++I) {
        if (I + Ahead < To)
          if (const TVxEntity* A = Entities->GetItem(static_cast<int32_t>(I + Ahead)))
            __builtin_prefetch(&A->Bounds());
        const TVxEntity* E = Entities->GetItem(static_cast<int32_t>(I));
        if (E && E->IsUnbounded()) {
          Mark[I] = mkToClip;
          Endless[static_cast<size_t>(P)].push_back(static_cast<uint32_t>(I));
          continue;
        }
        const bool In = E && IsRectOverlapRect(E->GetBounds(), Rect) && E->IsVisible();
        Mark[I] = In ? mkIn : mkOut;
        Count += In ? 1 : 0;
      }
      Counts[static_cast<size_t>(P) + 1] = Count;
    });
    std::vector<uint32_t> ToClip;
    for (const std::vector<uint32_t>& E : Endless) ToClip.insert(ToClip.end(), E.begin(), E.end());
    if (!ToClip.empty()) {
      ClipEndless(
          ToClip.size(), 4096, Rect,
          [&](size_t K) { return Entities->GetItem(static_cast<int32_t>(ToClip[K])); },
          [&](size_t K, const TVxEntity* E) {
            const bool In = IsRectOverlapRect(E->GetBounds(), Rect) && E->IsVisible();
            Mark[ToClip[K]] = In ? mkInUnbounded : mkOut;
          });
      for (size_t P = 0; P < Endless.size(); ++P)
        for (const uint32_t I : Endless[P]) Counts[P + 1] += Mark[I] == mkInUnbounded ? 1 : 0;
    }
    for (size_t P = 0; P < static_cast<size_t>(Parts); ++P) Counts[P + 1] += Counts[P];
    const size_t Count = Counts.back();
    if (All) *All = Count == N;
    if (Out.capacity() != Count) TVxDisplayList().swap(Out);
    Out.resize(Count);
    // Each part also notes where those without end come to stand.
    for (std::vector<uint32_t>& E : Endless) E.clear();
    VxRunParts(Parts, [&](int32_t P) {
      size_t At = Counts[static_cast<size_t>(P)];
      std::vector<uint32_t>& Placed = Endless[static_cast<size_t>(P)];
      for (size_t I = From(P), To = From(P + 1); I < To; ++I) {
        if (!Mark[I]) continue;
        if (Mark[I] == mkInUnbounded && Unbounded) Placed.push_back(static_cast<uint32_t>(At));
        Out[At++] = Entities->GetItem(static_cast<int32_t>(I));
      }
    });
    if (Unbounded)
      for (const std::vector<uint32_t>& E : Endless)
        Unbounded->insert(Unbounded->end(), E.begin(), E.end());
  } else if (const auto* Any = dynamic_cast<const IVxEntityList*>(List)) {
    for (int32_t I = 0; I < Any->EntityCount(); ++I) {
      auto* D = dynamic_cast<IVxDisplayEntity*>(Any->EntityAt(I));
      const bool Endless = D && D->IsUnbounded();
      if (Endless) ClipOnOneThread(Any->EntityAt(I), Rect);
      if (!Shown(D)) continue;
      if (Endless && Unbounded) Unbounded->push_back(static_cast<uint32_t>(Out.size()));
      Out.push_back(D);
    }
    if (Out.capacity() != Out.size()) TVxDisplayList(Out).swap(Out);
  }
}

void FindUnboundedShown(const TVxDisplayList& List, size_t From, std::vector<uint32_t>& At) {
  const size_t N = List.size();
  if (From >= N) return;
  constexpr size_t MinPart = 65536;
  const auto Parts = static_cast<int32_t>(
      std::clamp<size_t>((N - From) / MinPart, 1, static_cast<size_t>(VxWorkerCount())));
  std::vector<std::vector<uint32_t>> Found(static_cast<size_t>(Parts));
  VxRunParts(Parts, [&](int32_t P) {
    const size_t Lo = From + (N - From) * static_cast<size_t>(P) / static_cast<size_t>(Parts);
    const size_t Hi = From + (N - From) * static_cast<size_t>(P + 1) / static_cast<size_t>(Parts);
    for (size_t I = Lo; I < Hi; ++I)
      if (List[I] && List[I]->IsUnbounded())
        Found[static_cast<size_t>(P)].push_back(static_cast<uint32_t>(I));
  });
  for (const std::vector<uint32_t>& F : Found) At.insert(At.end(), F.begin(), F.end());
}

void ClipUnboundedOf(const TVxObjectArray& Entities, const TRect2D& Rect) {
  ClipEndless(
      Entities.size(), 65536, Rect,
      [&](size_t K) {
        auto* E = VxCachedCast<TVxEntity>(Entities[K]);
        return E && E->IsUnbounded() ? E : nullptr;
      },
      [](size_t, const TVxEntity*) {});
}

void ClipShownToView(const TVxDisplayList& List, const std::vector<uint32_t>& At,
                     const TRect2D& Rect) {
  ClipEndless(
      At.size(), 8192, Rect,
      [&](size_t K) -> TVxEntity* {
        return At[K] < List.size() && List[At[K]] ? List[At[K]]->DisplayedEntity() : nullptr;
      },
      [](size_t, const TVxEntity*) {});
}

TVxDocument* TVxEntities::ProgressDocument() const {
  TVxDocument* Doc = GetDocument();
  return Doc && dynamic_cast<TVxLayout*>(Owner()) ? Doc : nullptr;
}

void TVxEntities::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  // The copies an entity keeps are no part of the check of its own record.
  if (VxIsRecordCheck(Stream) && dynamic_cast<const TVxEntity*>(Owner())) {
    StreamWriteInteger(Stream, 0);
    return;
  }
  int64_t N = 0;
  for (const auto& E : FItems)
    if (E) ++N;
  StreamWriteInteger(Stream, static_cast<int32_t>(N));
  TProgress Progress(ProgressDocument(), N);
  for (size_t I = 0; I < FItems.size(); ++I) {
    const TVxEntity* E = FItems[I].get();
    if (!E) continue;
    StreamWriteInteger(Stream, E->GetTypeID());
    E->SaveToStream(Stream);
    Progress.Done(static_cast<int64_t>(I));
  }
}

namespace {

// Whether an entity read from a file fits within the range of doubles
// (VxValuesFit); one that does not (a record holding an infinite value, no
// number, or values whose bounds pass the range) is left out and noted,
// unless it is among the copies an entity keeps (its owner is judged).
void CountLeftOut(const TVxEntities& List, TVxDocument* Doc) {
  if (Doc && !dynamic_cast<const TVxEntity*>(List.Owner())) Doc->NoteOutOfRangeEntity();
}

bool ReadEntityFits(const TVxEntity& E, const TVxEntities& List, TVxDocument* Doc) {
  if (VxValuesFit(E)) return true;
  CountLeftOut(List, Doc);
  return false;
}

}  // namespace

void TVxEntities::LoadFromStream(TStream& Stream) {
  // Values past the range in these records leave their entities out.
  TVxEntityRecordScope Records;
  Clear();
  TVxObject::LoadFromStream(Stream);
  int32_t N = StreamReadInteger(Stream);
  const int64_t Left = Stream.Size() - Stream.Position();
  if (N < 0 || static_cast<int64_t>(N) * MinEntityRecord > Left)
    throw EVxError("Invalid file format");
  TVxDocument* Doc = GetDocument();
  if (Doc && IsDocRegister()) Doc->ReserveObjects(static_cast<size_t>(N));
  FItems.reserve(static_cast<size_t>(N));
  TProgress Progress(ProgressDocument(), N);
  TClassCache Classes;
  TListAxes Axes;
  for (int32_t I = 0; I < N; ++I) {
    if (const uint8_t* Here = Stream.ReadInPlace(0)) __builtin_prefetch(Here + 1024);
    int32_t TypeID = StreamReadInteger(Stream);
    std::unique_ptr<TVxEntity> E = NewEntity(Classes.Find(TypeID));
    // Records carry no length: past an unknown kind nothing can be read.
    if (!E) throw EVxError("Unknown entity type " + IntToStr(TypeID));
    TVxEntity* Raw = E.get();
    // One regeneration when the record is in, not one per step.
    Raw->BeginUpdate();
    Raw->SetOwner(this);
    if (Doc) Raw->SetDocument(Doc, IsDocRegister());
    VxTakeRecordPastRange();
    bool PastRange = false;
    try {
      Raw->LoadFromStream(Stream);
    } catch (const EVxRecordPastRange&) {
      PastRange = true;
    }
    // A record read whole that held a value past the range is left out.
    PastRange = VxTakeRecordPastRange() || PastRange;
    Raw->EndUpdate(Axes.Of(Raw));
    if (PastRange) {
      CountLeftOut(*this, Doc);
      continue;
    }
    if (!ReadEntityFits(*Raw, *this, Doc)) continue;
    FItems.push_back(std::move(E));
    NotifyObjectAdded(Raw, false);
    Progress.Done(I);
  }
  NoteStoredPieces(FItems.size());
}

void TVxEntities::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  TProgress Progress(ProgressDocument(), Count());
  for (size_t I = 0; I < FItems.size(); ++I) {
    if (!FItems[I]) continue;
    FItems[I]->SaveToXml(Node->AddChild());
    Progress.Done(static_cast<int64_t>(I));
  }
}

void TVxEntities::LoadFromXml(TVxXmlNode* Node) {
  TVxEntityRecordScope Records;
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  TVxDocument* Doc = GetDocument();
  TClassCache Classes;
  // The class of a child; nullptr (the child is skipped) without a usable
  // TypeID or an entity class for it.
  auto ClassOf = [&Classes](TVxXmlNode& Child) -> const TVxObjectClass* {
    int32_t TypeID = -1;
    if (!TryStrToInt(Child.GetAttribute("TypeID"), TypeID) || TypeID < 0) return nullptr;
    return Classes.Find(TypeID);
  };
  // The children may still be in the file: each is read, taken and freed in
  // turn.
  const int32_t C = Node->CountChildren();
  TProgress Progress(ProgressDocument(), C);
  TListAxes Axes;
  int32_t I = 0;
  Node->ForEachChild([&](TVxXmlNode& Child) {
    const int32_t Index = I++;
    const TVxObjectClass* Cls = ClassOf(Child);
    std::unique_ptr<TVxEntity> E = Cls ? NewEntity(Cls) : nullptr;
    if (!E) {
      if (Doc) Doc->NoteSkippedEntity(Child.GetAttribute("TypeID"));
      return;
    }
    TVxEntity* Raw = E.get();
    Raw->BeginUpdate();
    Raw->SetOwner(this);
    if (Doc) Raw->SetDocument(Doc, IsDocRegister());
    VxTakeRecordPastRange();
    try {
      Raw->LoadFromXml(&Child);
      if (VxTakeRecordPastRange()) {
        Raw->EndUpdate(Axes.Of(Raw));
        CountLeftOut(*this, Doc);
        return;
      }
    } catch (const EVxValueError&) {
      // A number its record cannot give ("1E999"): the entity is left out
      // and counted, the rest of the file read (its elements stand apart).
      Raw->EndUpdate(Axes.Of(Raw));
      if (TVxReadContext* Context = Node->ReadContext();
          Context && !dynamic_cast<const TVxEntity*>(Owner()))
        Context->NoteUnreadableEntity();
      return;
    }
    Raw->EndUpdate(Axes.Of(Raw));
    if (!ReadEntityFits(*Raw, *this, Doc)) return;
    FItems.push_back(std::move(E));
    NotifyObjectAdded(Raw, false);
    Progress.Done(Index);
  });
  NoteStoredPieces(FItems.size());
}
