#include "VxEntityPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <system_error>

#include "VxWorkers.h"

TVxEntityPool::~TVxEntityPool() {
  for (void* C : FChunks) std::free(C);
}

void* TVxEntityPool::Allocate(size_t Size) {
  if (Size == 0) Size = 1;
  if (Size > MaxSlotSize) return ::operator new(Size);
  const size_t Slot = SlotSize(Size);
  std::lock_guard<std::mutex> Guard(FLock);
  TFreeSlot*& Head = FFree[Slot / Granule];
  if (Head) {
    TFreeSlot* S = Head;
    Head = S->Next;
    FInUse += Slot;
    return S;
  }
  if (static_cast<size_t>(FEnd - FCursor) < Slot) {
    // The rest of the current chunk is left unused (less than one slot).
    void* C = nullptr;
    if (!FReady.empty()) {
      C = FReady.front();
      FReady.pop_front();
      FFillWake.notify_one();
    } else {
      C = NewChunk(false);
      try {
        FChunks.push_back(C);
      } catch (...) {
        std::free(C);
        throw;
      }
    }
    FCursor = static_cast<char*>(C);
    FEnd = FCursor + ChunkSize;
  }
  void* P = FCursor;
  FCursor += Slot;
  FInUse += Slot;
  return P;
}

void* TVxEntityPool::NewChunk(bool Resident) {
  void* C = std::aligned_alloc(ChunkSize, ChunkSize);
  if (!C) throw std::bad_alloc();
  // Huge pages where the kernel offers them: one page fault per chunk.
  madvise(C, ChunkSize, MADV_HUGEPAGE);
  if (Resident) {
    // A write to every page (the chunk is no one's yet).
    constexpr size_t Page = 4096;
    for (size_t I = 0; I < ChunkSize; I += Page) static_cast<volatile char*>(C)[I] = 0;
  }
  return C;
}

void TVxEntityPool::FillAhead() {
  std::unique_lock<std::mutex> Guard(FLock);
  while (!FStopFilling) {
    if (FReady.size() >= AheadChunks) {
      FFillWake.wait(Guard);
      continue;
    }
    Guard.unlock();
    void* C = nullptr;
    try {
      C = NewChunk(true);
    } catch (const std::bad_alloc&) {
    }
    Guard.lock();
    if (!C) break;  // the allocations that follow meet the shortage themselves
    try {
      FChunks.push_back(C);
      FReady.push_back(C);
    } catch (...) {
      if (!FChunks.empty() && FChunks.back() == C) FChunks.pop_back();
      std::free(C);
      break;
    }
  }
}

TVxEntityPool::TFillAhead::TFillAhead(TVxEntityPool& Pool) {
  if (VxWorkerCount() < 2) return;
  std::lock_guard<std::mutex> Guard(Pool.FLock);
  if (Pool.FFilling) return;
  try {
    Pool.FStopFilling = false;
    Pool.FFiller = std::thread([&Pool] { Pool.FillAhead(); });
  } catch (const std::system_error&) {
    return;  // no thread: the chunks are taken as they are needed
  }
  Pool.FFilling = true;
  FPool = &Pool;
}

TVxEntityPool::TFillAhead::~TFillAhead() {
  if (!FPool) return;
  {
    std::lock_guard<std::mutex> Guard(FPool->FLock);
    FPool->FStopFilling = true;
  }
  FPool->FFillWake.notify_one();
  FPool->FFiller.join();
  std::lock_guard<std::mutex> Guard(FPool->FLock);
  FPool->FFilling = false;
}

void TVxEntityPool::Free(void* P, size_t Size) noexcept {
  if (!P) return;
  if (Size == 0) Size = 1;
  if (Size > MaxSlotSize) {
    ::operator delete(P);
    return;
  }
  const size_t Slot = SlotSize(Size);
  std::lock_guard<std::mutex> Guard(FLock);
  auto* S = static_cast<TFreeSlot*>(P);
  S->Next = FFree[Slot / Granule];
  FFree[Slot / Granule] = S;
  FInUse -= Slot;
}

size_t TVxEntityPool::ChunkBytes() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FChunks.size() * ChunkSize;
}

size_t TVxEntityPool::InUseBytes() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FInUse;
}

TVxEntityPool& TVxEntityPool::Entities() {
  static TVxEntityPool* Pool = new TVxEntityPool();
  return *Pool;
}
