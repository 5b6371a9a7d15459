// The document's identifier registry: object identifiers to objects.  A
// drawing registers every entity, so the table is kept flat: two arrays
// (keys and objects, 12 bytes a slot, at most four fifths of the slots
// used) with linear probing, and no heap block per entry.  The capacity is
// a multiple of GroupSize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TVxObject;

class TVxObjectRegistry {
 public:
  TVxObjectRegistry() = default;
  TVxObjectRegistry(const TVxObjectRegistry&) = delete;
  TVxObjectRegistry& operator=(const TVxObjectRegistry&) = delete;

  size_t Count() const { return FCount; }
  // Empties the table (its slots are kept).
  void Clear();
  // Makes room for Count entries in all without growing on the way.
  void Reserve(size_t Count);
  // Stores Obj under ID unless ID is taken; answers the object held under
  // ID afterwards (Obj when it was stored).
  TVxObject* Insert(int32_t ID, TVxObject* Obj);
  // Stores Obj under ID, replacing what ID held.
  void Put(int32_t ID, TVxObject* Obj);
  // The object under ID, nullptr when none.
  TVxObject* Find(int32_t ID) const;
  // Removes the entry of ID; False when there is none.
  bool Remove(int32_t ID);
  // Calls Visit(ID, Obj) for every entry, in no particular order; Visit
  // must not change the table.
  template <class TVisit>
  void ForEach(const TVisit& Visit) const {
    if (FHasMinKey) Visit(MinKey, FMinKeyObject);
    for (size_t I = 0; I < FCapacity; ++I)
      if (FKeys[I] != EmptyKey) Visit(FKeys[I], FObjects[I]);
  }

 private:
  // The key that marks an empty slot; an entry under it is kept aside.
  static constexpr int32_t EmptyKey = INT32_MIN;
  static constexpr int32_t MinKey = INT32_MIN;

  // Identifiers come mostly in runs (a drawing hands them out one after
  // the other): sixteen neighbours share a group of sixteen slots, so that
  // a run fills whole cache lines in turn, and the groups are spread over
  // the table by Fibonacci hashing.
  static constexpr size_t GroupSize = 16;
  size_t Home(int32_t ID) const {
    const uint32_t U = static_cast<uint32_t>(ID);
    const uint32_t H = (U / GroupSize) * 0x9E3779B9u;
    const size_t Group =
        static_cast<size_t>((static_cast<uint64_t>(H) * (FCapacity / GroupSize)) >> 32);
    return Group * GroupSize + U % GroupSize;
  }
  // The slot holding ID, or the empty slot where it would go.
  size_t Slot(int32_t ID) const;
  void Rehash(size_t Capacity);
  // Grows when one more entry would pass the load limit.
  void MakeRoom();

  std::unique_ptr<int32_t[]> FKeys;
  std::unique_ptr<TVxObject*[]> FObjects;
  size_t FCapacity = 0;
  size_t FCount = 0;
  bool FHasMinKey = false;
  TVxObject* FMinKeyObject = nullptr;
};
