#include "VxEntityPool.h"

#include <cstdlib>
#include <new>
#include <thread>

#include "VxFreshPages.h"
#include "VxSanitizer.h"

namespace {

// Only the sanitized build has a pool on the general heap: elsewhere the
// test folds away and allocation costs nothing more.
constexpr bool MayBeOnHeap = VX_ADDRESS_SANITIZER != 0;

// Holds the pool's flag while it lives.
class TBusyGuard {
 public:
  explicit TBusyGuard(std::atomic<bool>& Busy) : FBusy(Busy) {
    while (FBusy.exchange(true, std::memory_order_acquire))
      while (FBusy.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  ~TBusyGuard() { FBusy.store(false, std::memory_order_release); }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

 private:
  std::atomic<bool>& FBusy;
};

}  // namespace

TVxEntityPool::~TVxEntityPool() {
  for (void* C : FChunks) std::free(C);
}

void* TVxEntityPool::Allocate(size_t Size) {
  if (Size == 0) Size = 1;
  if ((MayBeOnHeap && FOnHeap) || Size > MaxSlotSize) return ::operator new(Size);
  const size_t Slot = SlotSize(Size);
  const TBusyGuard Guard(FBusy);
  TFreeSlot*& Head = FFree[Slot / Granule];
  if (Head) {
    TFreeSlot* S = Head;
    Head = S->Next;
    FInUse += Slot;
    return S;
  }
  if (static_cast<size_t>(FEnd - FCursor) < Slot) {
    // The rest of the current chunk is left unused (less than one slot).
    void* C = std::aligned_alloc(ChunkSize, ChunkSize);
    if (!C) throw std::bad_alloc();
    // The chunk is filled slot by slot from here on: its pages are made
    // resident now, all at once, in the kind this host gives cheaper.
    VxMakeResident(C, ChunkSize);
    try {
      FChunks.push_back(C);
    } catch (...) {
      std::free(C);
      throw;
    }
    FCursor = static_cast<char*>(C);
    FEnd = FCursor + ChunkSize;
  }
  void* P = FCursor;
  FCursor += Slot;
  FInUse += Slot;
  return P;
}

void TVxEntityPool::Free(void* P, size_t Size) noexcept {
  if (!P) return;
  if (Size == 0) Size = 1;
  if ((MayBeOnHeap && FOnHeap) || Size > MaxSlotSize) {
    ::operator delete(P);
    return;
  }
  const size_t Slot = SlotSize(Size);
  const TBusyGuard Guard(FBusy);
  auto* S = static_cast<TFreeSlot*>(P);
  S->Next = FFree[Slot / Granule];
  FFree[Slot / Granule] = S;
  FInUse -= Slot;
}

size_t TVxEntityPool::ChunkBytes() const {
  const TBusyGuard Guard(FBusy);
  return FChunks.size() * ChunkSize;
}

size_t TVxEntityPool::InUseBytes() const {
  const TBusyGuard Guard(FBusy);
  return FInUse;
}

TVxEntityPool& TVxEntityPool::Entities() {
  static TVxEntityPool* Pool = new TVxEntityPool(MayBeOnHeap);
  return *Pool;
}
