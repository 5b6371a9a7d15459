// The document's identifier registry: object identifiers to objects.  A
// drawing registers every entity, and identifiers are handed out one after
// the other, so the table is kept as pages of PageSize neighbouring
// identifiers: a page holds only the object pointers (the identifier is its
// place), and a small directory finds the page of an identifier (open
// addressing over the page numbers).  A run of identifiers costs about the
// pointer of each object; no heap block per entry.  A page goes when its
// last entry does.  A null object is never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TVxObject;

class TVxObjectRegistry {
 public:
  TVxObjectRegistry() = default;
  ~TVxObjectRegistry();
  TVxObjectRegistry(const TVxObjectRegistry&) = delete;
  TVxObjectRegistry& operator=(const TVxObjectRegistry&) = delete;

  static constexpr size_t PageSize = 32;

  size_t Count() const { return FCount; }
  // Empties the table; its pages are freed.
  void Clear();
  // Exchanges the whole content with another registry.
  void Swap(TVxObjectRegistry& Other) noexcept;
  // Makes room in the directory for Count entries in all, as a run of
  // identifiers would need them.
  void Reserve(size_t Count);
  // Stores Obj under ID unless ID is taken; answers the object held under
  // ID afterwards (Obj when it was stored; nullptr for a null Obj on a free
  // ID).
  TVxObject* Insert(int32_t ID, TVxObject* Obj);
  // Stores Obj under ID, replacing what ID held (a null Obj removes it).
  void Put(int32_t ID, TVxObject* Obj);
  // The object under ID, nullptr when none.
  TVxObject* Find(int32_t ID) const {
    const TPage* P = FindPage(PageOf(ID));
    return P ? P->Slots[SlotOf(ID)] : nullptr;
  }
  // Removes the entry of ID; False when there is none.
  bool Remove(int32_t ID);
  // Calls Visit(ID, Obj) for every entry, in no particular order; Visit
  // must not change the table.
  // The objects lie all over memory: the first bytes of those of the next
  // page (an object's identifier among them) are fetched while the objects
  // of a page are visited.
  template <class TVisit>
  void ForEach(const TVisit& Visit) const {
    size_t Next = NextPage(0);
    if (Next < FDirCapacity) Prefetch(*FPages[Next]);
    while (Next < FDirCapacity) {
      const size_t I = Next;
      Next = NextPage(I + 1);
      if (Next < FDirCapacity) Prefetch(*FPages[Next]);
      const TPage* P = FPages[I];
      const uint32_t Base = FPageKeys[I] * static_cast<uint32_t>(PageSize);
      for (size_t S = 0; S < PageSize; ++S)
        if (P->Slots[S]) Visit(static_cast<int32_t>(Base + static_cast<uint32_t>(S)), P->Slots[S]);
    }
  }

 private:
  struct TPage {
    uint32_t Used = 0;
    TVxObject* Slots[PageSize] = {};
  };
  // The directory slot of the first page at or after slot I; FDirCapacity
  // when there is none.
  size_t NextPage(size_t I) const {
    while (I < FDirCapacity && !FPages[I]) ++I;
    return I;
  }
  static void Prefetch(const TPage& Page) {
    for (const TVxObject* Obj : Page.Slots)
      if (Obj) {
        __builtin_prefetch(Obj);
        __builtin_prefetch(reinterpret_cast<const char*>(Obj) + 63);
      }
  }
  static uint32_t PageOf(int32_t ID) { return static_cast<uint32_t>(ID) / PageSize; }
  static size_t SlotOf(int32_t ID) { return static_cast<uint32_t>(ID) % PageSize; }
  // The directory slot of a page number: Fibonacci hashing over a power of
  // two.
  size_t Home(uint32_t Page) const {
    return static_cast<size_t>((static_cast<uint64_t>(Page) * 0x9E3779B97F4A7C15ull) >> FShift);
  }
  // The directory slot holding Page, or the empty slot where it would go.
  size_t DirSlot(uint32_t Page) const;
  const TPage* FindPage(uint32_t Page) const {
    if (FDirCount == 0) return nullptr;
    return FPages[DirSlot(Page)];
  }
  // The page of Page, made when there is none.  Identifiers are mostly
  // stored one after the other: the page stored to last is kept at hand.
  TPage& PageFor(uint32_t Page);
  void RemovePage(size_t Slot);
  void Rehash(size_t Capacity);

  // Directory: page numbers and their pages (nullptr: an empty slot), at
  // most half full.
  std::unique_ptr<uint32_t[]> FPageKeys;
  std::unique_ptr<TPage*[]> FPages;
  size_t FDirCapacity = 0;
  size_t FDirCount = 0;
  int FShift = 64;
  size_t FCount = 0;
  // The page PageFor answered last (nullptr when none or freed since) and
  // its number.
  TPage* FLastPage = nullptr;
  uint32_t FLastKey = 0;
};
