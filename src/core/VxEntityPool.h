// The memory entities live in.  A drawing holds up to millions of small
// entity objects; taking each from the general heap costs a header per
// object.  The pool cuts slots of a few fixed sizes (multiples of 16 bytes)
// from 2 MiB chunks and keeps freed slots for later entities of the same
// size.  Chunks stay with the process.
//
// A fresh chunk's pages are made resident at once, as huge or ordinary
// pages, whichever this host has handed out cheaper so far (see
// VxFreshPages.h): a first open fills a few hundred fresh chunks.
//
// Under the address sanitizer the program's pool serves every object from
// the general heap, where the sanitizer watches each one: a use after free
// is reported, not served by a slot the pool handed out again.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

class TVxEntityPool {
 public:
  static constexpr size_t Granule = 16;
  // Larger objects come from the general heap.
  static constexpr size_t MaxSlotSize = 2048;
  static constexpr size_t ChunkSize = size_t(2) << 20;

  TVxEntityPool() = default;
  // A pool whose every object comes from the general heap (OnHeap True, in
  // the sanitized build; elsewhere every pool keeps its slots): no chunk,
  // no slot, nothing counted.
  explicit TVxEntityPool(bool OnHeap) : FOnHeap(OnHeap) {}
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

  // The pool of the entities and of the undo records (never destroyed:
  // entities may outlive every other static object); on the general heap
  // under the address sanitizer.
  static TVxEntityPool& Entities();

 private:
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  static size_t SlotSize(size_t Size) { return (Size + Granule - 1) / Granule * Granule; }

  const bool FOnHeap = false;

  // Held for a few instructions at a time (a chunk's allocation aside):
  // a flag the other threads wait on, not a mutex.
  mutable std::atomic<bool> FBusy{false};
  std::array<TFreeSlot*, MaxSlotSize / Granule + 1> FFree{};
  char* FCursor = nullptr;
  char* FEnd = nullptr;
  std::vector<void*> FChunks;
  size_t FInUse = 0;
};
