#include "VxObjectRegistry.h"

#include <algorithm>

namespace {

// At most four fifths of the slots are used; whole groups of 16.
size_t CapacityFor(size_t Count) { return (Count + Count / 4 + 16) / 16 * 16; }

}  // namespace

void TVxObjectRegistry::Clear() {
  std::fill_n(FKeys.get(), FCapacity, EmptyKey);
  FCount = 0;
  FHasMinKey = false;
  FMinKeyObject = nullptr;
}

void TVxObjectRegistry::Reserve(size_t Count) {
  if (CapacityFor(Count) > FCapacity) Rehash(CapacityFor(Count));
}

size_t TVxObjectRegistry::Slot(int32_t ID) const {
  size_t I = Home(ID);
  while (FKeys[I] != EmptyKey && FKeys[I] != ID) I = I + 1 == FCapacity ? 0 : I + 1;
  return I;
}

void TVxObjectRegistry::Rehash(size_t Capacity) {
  std::unique_ptr<int32_t[]> OldKeys = std::move(FKeys);
  std::unique_ptr<TVxObject*[]> OldObjects = std::move(FObjects);
  const size_t OldCapacity = FCapacity;
  FKeys.reset(new int32_t[Capacity]);
  // The objects of empty slots are never read.
  FObjects.reset(new TVxObject*[Capacity]);
  FCapacity = Capacity;
  std::fill_n(FKeys.get(), FCapacity, EmptyKey);
  for (size_t I = 0; I < OldCapacity; ++I) {
    if (OldKeys[I] == EmptyKey) continue;
    const size_t S = Slot(OldKeys[I]);
    FKeys[S] = OldKeys[I];
    FObjects[S] = OldObjects[I];
  }
}

void TVxObjectRegistry::MakeRoom() {
  if (CapacityFor(FCount + 1) > FCapacity) Rehash(std::max<size_t>(32, FCapacity * 2));
}

TVxObject* TVxObjectRegistry::Insert(int32_t ID, TVxObject* Obj) {
  if (ID == MinKey) {
    if (!FHasMinKey) {
      FHasMinKey = true;
      FMinKeyObject = Obj;
      ++FCount;
    }
    return FMinKeyObject;
  }
  MakeRoom();
  const size_t S = Slot(ID);
  if (FKeys[S] == ID) return FObjects[S];
  FKeys[S] = ID;
  FObjects[S] = Obj;
  ++FCount;
  return Obj;
}

void TVxObjectRegistry::Put(int32_t ID, TVxObject* Obj) {
  if (ID == MinKey) {
    if (!FHasMinKey) ++FCount;
    FHasMinKey = true;
    FMinKeyObject = Obj;
    return;
  }
  MakeRoom();
  const size_t S = Slot(ID);
  if (FKeys[S] != ID) {
    FKeys[S] = ID;
    ++FCount;
  }
  FObjects[S] = Obj;
}

TVxObject* TVxObjectRegistry::Find(int32_t ID) const {
  if (ID == MinKey) return FHasMinKey ? FMinKeyObject : nullptr;
  if (FCapacity == 0) return nullptr;
  const size_t S = Slot(ID);
  return FKeys[S] == ID ? FObjects[S] : nullptr;
}

bool TVxObjectRegistry::Remove(int32_t ID) {
  if (ID == MinKey) {
    if (!FHasMinKey) return false;
    FHasMinKey = false;
    FMinKeyObject = nullptr;
    --FCount;
    return true;
  }
  if (FCapacity == 0) return false;
  size_t Hole = Slot(ID);
  if (FKeys[Hole] != ID) return false;
  // Backward shift: every entry of the run after the hole whose home does
  // not lie between the hole and itself moves into the hole.
  for (size_t J = Hole + 1 == FCapacity ? 0 : Hole + 1; FKeys[J] != EmptyKey;
       J = J + 1 == FCapacity ? 0 : J + 1) {
    const size_t H = Home(FKeys[J]);
    const bool Between = Hole <= J ? (Hole < H && H <= J) : (Hole < H || H <= J);
    if (Between) continue;
    FKeys[Hole] = FKeys[J];
    FObjects[Hole] = FObjects[J];
    Hole = J;
  }
  FKeys[Hole] = EmptyKey;
  --FCount;
  return true;
}
