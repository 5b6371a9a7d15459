// The threads a benchmark lets the program use, and the wall time of a
// step.
#pragma once

#include <chrono>
#include <cstdint>

#include "util/VxWorkers.h"

// The program's parts of work run on Count threads while this lives (0:
// the processors the process may run on).
struct TBenchWorkers {
  explicit TBenchWorkers(int64_t Count) { VxSetWorkerCount(static_cast<int32_t>(Count)); }
  ~TBenchWorkers() { VxSetWorkerCount(0); }
};

using TBenchClock = std::chrono::steady_clock;

// The seconds since From.
inline double BenchSeconds(TBenchClock::time_point From) {
  return std::chrono::duration<double>(TBenchClock::now() - From).count();
}
