// The entity pool: aligned slots of the size classes, reuse of freed slots
// within their class, chunk growth and the heap for large objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "EntityTestDoubles.h"
#include "VxEntityPool.h"
#include "VxSanitizer.h"
#include "VxUndo.h"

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

// Threads taking and giving back slots at once never share one and leave
// the pool's count as it was.
TEST(EntityPoolTest, ThreadsNeverShareASlot) {
  TVxEntityPool Pool;
  constexpr int Threads = 4, Rounds = 200, Held = 64;
  std::vector<int> Clashes(Threads, 0);
  std::vector<std::thread> Workers;
  for (int T = 0; T < Threads; ++T)
    Workers.emplace_back([&, T] {
      for (int R = 0; R < Rounds; ++R) {
        std::vector<void*> Mine;
        for (int I = 0; I < Held; ++I) {
          void* P = Pool.Allocate(48);
          // Each slot is marked with its thread; a slot handed out twice
          // shows another thread's mark.
          std::memset(P, T + 1, 48);
          Mine.push_back(P);
        }
        for (void* P : Mine) {
          const auto* B = static_cast<const unsigned char*>(P);
          for (int K = 0; K < 48; ++K) Clashes[T] += B[K] != T + 1;
          Pool.Free(P, 48);
        }
      }
    });
  for (std::thread& W : Workers) W.join();
  for (int T = 0; T < Threads; ++T) EXPECT_EQ(Clashes[T], 0) << T;
  EXPECT_EQ(Pool.InUseBytes(), 0u);
}

#if VX_ADDRESS_SANITIZER
// Under the address sanitizer whatever the program's pool serves (entities,
// undo records) lives on the heap it watches: a use of an object after it
// was freed is reported, not served by a pool slot.
namespace {

void ExpectUseAfterFreeReported(const void* Freed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        volatile const char* P = static_cast<const char*>(Freed);
        static_cast<void>(P[8]);
      },
      "heap-use-after-free");
}

}  // namespace

TEST(EntityPoolDeathTest, AnEntityUsedAfterItsFreeIsReportedUnderTheSanitizer) {
  const size_t Before = TVxEntityPool::Entities().InUseBytes();
  auto* Box = new TTestBox(TRect2D{0, 0, 1, 1});
  EXPECT_EQ(TVxEntityPool::Entities().InUseBytes(), Before);
  delete Box;
  ExpectUseAfterFreeReported(Box);
}

TEST(EntityPoolDeathTest, AnUndoItemUsedAfterItsFreeIsReportedUnderTheSanitizer) {
  const size_t Before = TVxEntityPool::Entities().InUseBytes();
  TVxUndoItem* Item = new TVxUndoObject(nullptr);
  EXPECT_EQ(TVxEntityPool::Entities().InUseBytes(), Before);
  delete Item;
  ExpectUseAfterFreeReported(Item);
}
#endif
