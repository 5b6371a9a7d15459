#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "VxFailingNew.h"
#include "VxWorkers.h"

TEST(VxWorkersTest, EveryPartRunsOnceAndAllEndBeforeTheCallReturns) {
  EXPECT_GE(VxWorkerCount(), 1);
  EXPECT_LE(VxWorkerCount(3), 3);
  VxSetWorkerCount(5);
  EXPECT_EQ(VxWorkerCount(), 5);
  EXPECT_EQ(VxWorkerCount(3), 3);
  VxSetWorkerCount(0);
  for (const int32_t Parts : {0, 1, 2, 5, 16}) {
    std::vector<int32_t> Runs(static_cast<size_t>(Parts), 0);
    // Each part writes its own slot only.
    VxRunParts(Parts, [&](int32_t P) { ++Runs[static_cast<size_t>(P)]; });
    for (int32_t P = 0; P < Parts; ++P) EXPECT_EQ(Runs[static_cast<size_t>(P)], 1) << Parts;
  }
}

TEST(VxWorkersTest, AnExceptionOfAPartIsRaisedOnceAllPartsHaveEnded) {
  std::atomic<int32_t> Ended{0};
  EXPECT_THROW(VxRunParts(4,
                          [&](int32_t P) {
                            ++Ended;
                            if (P == 2) throw std::runtime_error("part 2");
                          }),
               std::runtime_error);
  EXPECT_EQ(Ended.load(), 4);
}

// Runs in quick succession, runs started from a part, and runs of several
// threads at once: every part of every run runs once, on its own run's
// task, before its call returns.
TEST(VxWorkersTest, RunsInARowNestedAndFromManyThreadsEachRunEveryPartOnce) {
  const auto Rounds = [](int32_t Runs, int32_t Parts, int32_t Nested) {
    for (int32_t R = 0; R < Runs; ++R) {
      std::vector<int32_t> Seen(static_cast<size_t>(Parts), -1);
      std::atomic<int32_t> Inner{0};
      VxRunParts(Parts, [&](int32_t P) {
        Seen[static_cast<size_t>(P)] = R;
        if (Nested > 0) VxRunParts(Nested, [&](int32_t) { ++Inner; });
      });
      for (int32_t P = 0; P < Parts; ++P)
        if (Seen[static_cast<size_t>(P)] != R) return false;
      if (Inner.load() != Parts * Nested) return false;
    }
    return true;
  };
  EXPECT_TRUE(Rounds(3000, 4, 0));
  EXPECT_TRUE(Rounds(200, 3, 3));
  EXPECT_TRUE(Rounds(20, 70, 0));  // more parts than the threads kept
  std::vector<std::thread> Callers;
  std::atomic<int32_t> Good{0};
  for (int32_t T = 0; T < 4; ++T)
    Callers.emplace_back([&, T] {
      if (Rounds(300, 2 + T, T == 3 ? 2 : 0)) ++Good;
    });
  for (std::thread& C : Callers) C.join();
  EXPECT_EQ(Good.load(), 4);
}

// A nested run (the threads kept busy with the outer one) starts threads of
// its own; when memory runs out before the first one starts, the run is
// refused before any part runs, and when it runs out after, the parts left
// run on the calling thread.  Every part runs once either way.
TEST(VxWorkersTest, ANestedRunWhoseThreadsCannotStartRunsItsPartsOnTheCaller) {
  for (int64_t Allowed = 0; Allowed < 8; ++Allowed) {
    std::atomic<int32_t> Inner{0};
    bool Refused = false;
    VxRunParts(2, [&](int32_t P) {
      if (P != 0) return;
      const TVxFailingNew Short(Allowed);
      try {
        VxRunParts(4, [&](int32_t) { ++Inner; });
      } catch (const std::bad_alloc&) {
        Refused = true;
      }
    });
    if (Refused)
      EXPECT_EQ(Inner.load(), 0) << Allowed;
    else
      EXPECT_EQ(Inner.load(), 4) << Allowed;
  }
}
