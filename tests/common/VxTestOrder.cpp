// Every test program runs its tests in shuffled order (CTest passes
// --gtest_shuffle): a test that leans on what another left behind fails in
// some order.  The seed of the order is printed at the start of the run, so
// that a failing order can be run again with --gtest_random_seed=N (or
// GTEST_RANDOM_SEED=N); GoogleTest's brief output leaves it out.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class TOrderNote : public ::testing::EmptyTestEventListener {
  void OnTestIterationStart(const ::testing::UnitTest& Unit, int) override {
    if (!GTEST_FLAG_GET(shuffle)) return;
    std::printf(
        "Note: tests shuffled with seed %d (run again: --gtest_shuffle --gtest_random_seed=%d)\n",
        Unit.random_seed(), Unit.random_seed());
    std::fflush(stdout);
  }
};

// Appended before main runs; GoogleTest owns and frees it.
[[maybe_unused]] const bool Added = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TOrderNote);
  return true;
}();

}  // namespace
