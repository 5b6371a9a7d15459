#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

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
