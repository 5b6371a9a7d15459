// The memory entities live in.  A drawing holds up to millions of small
// entity objects; taking each from the general heap costs a header per
// object and, on a fresh process, one page fault per 4 KiB page.  The pool
// cuts slots of a few fixed sizes (multiples of 16 bytes) from 2 MiB chunks
// that the kernel may back with huge pages, and keeps freed slots for later
// entities of the same size.  Chunks stay with the process.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class TVxEntityPool {
 public:
  static constexpr size_t Granule = 16;
  // Larger objects come from the general heap.
  static constexpr size_t MaxSlotSize = 2048;
  static constexpr size_t ChunkSize = size_t(2) << 20;

  TVxEntityPool() = default;
  ~TVxEntityPool();
  TVxEntityPool(const TVxEntityPool&) = delete;
  TVxEntityPool& operator=(const TVxEntityPool&) = delete;

  // Memory for an object of Size bytes, aligned to 16; raises std::bad_alloc
  // when none can be had.
  void* Allocate(size_t Size);
  // Gives back memory from Allocate with the same Size.
  void Free(void* P, size_t Size) noexcept;

  // Bytes of the chunks taken so far.
  size_t ChunkBytes() const;
  // Bytes of the slots handed out and not given back.
  size_t InUseBytes() const;

  // The pool of the entities (never destroyed: entities may outlive every
  // other static object).
  static TVxEntityPool& Entities();

  // While one lives, the chunks the pool is to cut slots from next are made
  // ready on another thread (taken and their pages made resident) ahead of
  // the objects that fill them: filling the pool with the entities of a
  // large drawing does not stop at every chunk for the kernel to clear its
  // pages.  At most AheadChunks wait ready at a time; those left when it
  // ends are used by later objects.  Nested ones, and any while the process
  // may run on one processor only, do nothing.
  class TFillAhead {
   public:
    explicit TFillAhead(TVxEntityPool& Pool);
    ~TFillAhead();
    TFillAhead(const TFillAhead&) = delete;
    TFillAhead& operator=(const TFillAhead&) = delete;

   private:
    TVxEntityPool* FPool = nullptr;  // null: no effect
  };
  static constexpr size_t AheadChunks = 4;

 private:
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  static size_t SlotSize(size_t Size) { return (Size + Granule - 1) / Granule * Granule; }

  mutable std::mutex FLock;
  std::array<TFreeSlot*, MaxSlotSize / Granule + 1> FFree{};
  // A new chunk, its pages resident when Resident; raises std::bad_alloc.
  static void* NewChunk(bool Resident);
  // The helper thread of a TFillAhead.
  void FillAhead();

  char* FCursor = nullptr;
  char* FEnd = nullptr;
  std::vector<void*> FChunks;
  size_t FInUse = 0;
  // Chunks made ready ahead and not yet cut from, in the order taken.
  std::deque<void*> FReady;
  bool FFilling = false;
  bool FStopFilling = false;
  std::condition_variable FFillWake;
  std::thread FFiller;
};
