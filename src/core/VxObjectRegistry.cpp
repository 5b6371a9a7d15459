/*
 * Maps object identifiers to objects through heap-allocated pages, found by page number in an
 * open-addressed directory. Insert and Put reach a page through PageFor, which makes it and grows
 * the directory when needed; Remove finds the slot itself and hands an emptied page to RemovePage.
 * Searches rely on the directory keeping free slots and on no gap splitting a probe run. The
 * objects themselves are not deleted here.
 */
#include "VxObjectRegistry.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Directory slots for Pages pages: a power of two at least twice as many.
size_t DirCapacityFor(size_t Pages) { return std::bit_ceil(std::max<size_t>(16, Pages * 2)); }

}  // namespace

TVxObjectRegistry::~TVxObjectRegistry() { Clear(); }

void TVxObjectRegistry::Swap(TVxObjectRegistry& Other) noexcept {
  std::swap(FPageKeys, Other.FPageKeys);
  std::swap(FPages, Other.FPages);
  std::swap(FDirCapacity, Other.FDirCapacity);
  std::swap(FDirCount, Other.FDirCount);
  std::swap(FShift, Other.FShift);
  std::swap(FCount, Other.FCount);
  std::swap(FLastPage, Other.FLastPage);
  std::swap(FLastKey, Other.FLastKey);
}

void TVxObjectRegistry::Clear() {
  for (size_t I = 0; I < FDirCapacity; ++I) {
    delete FPages[I];
    FPages[I] = nullptr;
  }
  FDirCount = 0;
  FCount = 0;
  // The freed page must be forgotten, or PageFor would return it for a matching FLastKey.
  FLastPage = nullptr;
}

void TVxObjectRegistry::Reserve(size_t Count) {
  // Rounds up to whole pages: 1000 entries need 32 pages, hence 64 directory slots. The pages
  // themselves are still made in PageFor.
  const size_t Pages = (Count + PageSize - 1) / PageSize;
  if (DirCapacityFor(Pages) > FDirCapacity) Rehash(DirCapacityFor(Pages));
}

// Needs a directory with at least one free slot: the search for an absent page ends only there.
size_t TVxObjectRegistry::DirSlot(uint32_t Page) const {
  const size_t Mask = FDirCapacity - 1;
  size_t I = Home(Page);
  while (FPages[I] && FPageKeys[I] != Page) I = (I + 1) & Mask;
  return I;
}

void TVxObjectRegistry::Rehash(size_t Capacity) {
  std::unique_ptr<uint32_t[]> OldKeys = std::move(FPageKeys);
  std::unique_ptr<TPage*[]> OldPages = std::move(FPages);
  const size_t OldCapacity = FDirCapacity;
  FPageKeys.reset(new uint32_t[Capacity]);
  FPages.reset(new TPage*[Capacity]());
  FDirCapacity = Capacity;
  // Home keeps the top bits of its product: 16 slots give a shift of 60 and values 0 to 15.
  // DirSlot below needs the new capacity and shift.
  FShift = 64 - std::countr_zero(Capacity);
  for (size_t I = 0; I < OldCapacity; ++I) {
    if (!OldPages[I]) continue;
    const size_t S = DirSlot(OldKeys[I]);
    FPageKeys[S] = OldKeys[I];
    FPages[S] = OldPages[I];
  }
}

TVxObjectRegistry::TPage& TVxObjectRegistry::PageFor(uint32_t Page) {
  if (FLastPage && FLastKey == Page) return *FLastPage;
  // The page and its key are remembered together, once the page is had: a
  // growth that fails leaves the last page as it was.
  const auto Remember = [this, Page](TPage* P) -> TPage& {
    FLastPage = P;
    FLastKey = Page;
    return *P;
  };
  if (FDirCapacity > 0) {
    const size_t S = DirSlot(Page);
    if (FPages[S]) return Remember(FPages[S]);
  }
  if (DirCapacityFor(FDirCount + 1) > FDirCapacity) Rehash(DirCapacityFor(FDirCount + 1));
  // Looked up afresh, since Rehash may have moved every page.
  const size_t S = DirSlot(Page);
  FPages[S] = new TPage();
  FPageKeys[S] = Page;
  ++FDirCount;
  return Remember(FPages[S]);
}

void TVxObjectRegistry::RemovePage(size_t Hole) {
  if (FPages[Hole] == FLastPage) FLastPage = nullptr;
  delete FPages[Hole];
  FPages[Hole] = nullptr;
  --FDirCount;
  // Backward shift: every page of the run after the hole whose home does
  // not lie between the hole and itself moves into the hole.
  const size_t Mask = FDirCapacity - 1;
  for (size_t J = (Hole + 1) & Mask; FPages[J]; J = (J + 1) & Mask) {
    const size_t H = Home(FPageKeys[J]);
    // Cyclic test for the home lying after the hole and up to J. With 16 slots, the hole at 14 and
    // a page at 1, home 15 stays, but home 13 moves, as its search would stop at the hole.
    const bool Between = Hole <= J ? (Hole < H && H <= J) : (Hole < H || H <= J);
    if (Between) continue;
    FPageKeys[Hole] = FPageKeys[J];
    FPages[Hole] = FPages[J];
    FPages[J] = nullptr;
    Hole = J;
  }
}

TVxObject* TVxObjectRegistry::Insert(int32_t ID, TVxObject* Obj) {
  if (!Obj) return Find(ID);
  TPage& P = PageFor(PageOf(ID));
  TVxObject*& Slot = P.Slots[SlotOf(ID)];
  if (!Slot) {
    Slot = Obj;
    ++P.Used;
    ++FCount;
  }
  return Slot;
}

void TVxObjectRegistry::Put(int32_t ID, TVxObject* Obj) {
  if (!Obj) {
    Remove(ID);
    return;
  }
  TPage& P = PageFor(PageOf(ID));
  TVxObject*& Slot = P.Slots[SlotOf(ID)];
  if (!Slot) {
    ++P.Used;
    ++FCount;
  }
  Slot = Obj;
}

bool TVxObjectRegistry::Remove(int32_t ID) {
  if (FDirCount == 0) return false;
  const size_t S = DirSlot(PageOf(ID));
  TPage* P = FPages[S];
  if (!P || !P->Slots[SlotOf(ID)]) return false;
  P->Slots[SlotOf(ID)] = nullptr;
  --FCount;
  // RemovePage frees P, so the slot is cleared first and P is not used afterwards.
  if (--P->Used == 0) RemovePage(S);
  return true;
}
