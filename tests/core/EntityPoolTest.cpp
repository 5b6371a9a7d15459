// The entity pool: aligned slots of the size classes, reuse of freed slots
// within their class, chunk growth and the heap for large objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "VxEntityPool.h"

TEST(EntityPoolTest, SlotsAreAlignedDistinctAndReusedWithinTheirSize) {
  TVxEntityPool Pool;
  std::vector<void*> Slots;
  std::set<uintptr_t> Seen;
  for (size_t Size : {1, 16, 17, 336, 368, 456, 2048}) {
    void* P = Pool.Allocate(Size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(P) % 16, 0u) << Size;
    std::memset(P, 0xAB, Size);
    EXPECT_TRUE(Seen.insert(reinterpret_cast<uintptr_t>(P)).second) << Size;
    Slots.push_back(P);
  }
  // 360 and 368 bytes share a slot size; 456 does not.
  void* A = Pool.Allocate(368);
  Pool.Free(A, 368);
  EXPECT_NE(Pool.Allocate(456), A);
  EXPECT_EQ(Pool.Allocate(360), A);
  Pool.Free(Slots[4], 368);
  Pool.Free(Slots[5], 456);
  EXPECT_EQ(Pool.Allocate(456), Slots[5]);
  EXPECT_EQ(Pool.Allocate(368), Slots[4]);
  EXPECT_EQ(Pool.ChunkBytes(), TVxEntityPool::ChunkSize);
  // Slots held: the seven first ones, 456 and 368 (the 360 one).
  EXPECT_EQ(Pool.InUseBytes(), 16u + 16 + 32 + 336 + 368 + 464 + 2048 + 464 + 368);
  Pool.Free(A, 360);
  EXPECT_EQ(Pool.InUseBytes(), 16u + 16 + 32 + 336 + 368 + 464 + 2048 + 464);
}

TEST(EntityPoolTest, ChunksGrowAndLargeObjectsUseTheHeap) {
  TVxEntityPool Pool;
  const size_t PerChunk = TVxEntityPool::ChunkSize / 1024;
  for (size_t I = 0; I <= PerChunk; ++I) Pool.Allocate(1024);
  EXPECT_EQ(Pool.ChunkBytes(), 2 * TVxEntityPool::ChunkSize);

  void* Big = Pool.Allocate(TVxEntityPool::MaxSlotSize + 1);
  std::memset(Big, 1, TVxEntityPool::MaxSlotSize + 1);
  Pool.Free(Big, TVxEntityPool::MaxSlotSize + 1);
  Pool.Free(nullptr, 64);
  EXPECT_EQ(Pool.ChunkBytes(), 2 * TVxEntityPool::ChunkSize);
}
