#include "VxWorkers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

std::atomic<int32_t> GWorkerCount{0};

}  // namespace

void VxSetWorkerCount(int32_t Count) { GWorkerCount = std::max(Count, 0); }

int32_t VxWorkerCount(int32_t Max) {
  int32_t N = GWorkerCount.load();
  if (N > 0) return std::clamp(N, 1, std::max(Max, 1));
#ifdef __linux__
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof Set, &Set) == 0) N = CPU_COUNT(&Set);
#endif
  if (N <= 0) N = static_cast<int32_t>(std::thread::hardware_concurrency());
  return std::clamp(N, 1, std::max(Max, 1));
}

void VxRunParts(int32_t Parts, const std::function<void(int32_t Part)>& Task) {
  if (Parts <= 0) return;
  std::mutex Lock;
  std::exception_ptr Error;
  auto Run = [&](int32_t Part) {
    try {
      Task(Part);
    } catch (...) {
      const std::lock_guard<std::mutex> G(Lock);
      if (!Error) Error = std::current_exception();
    }
  };
  std::vector<std::thread> Threads;
  std::vector<int32_t> Left;
  Threads.reserve(static_cast<size_t>(Parts - 1));
  for (int32_t P = 1; P < Parts; ++P) {
    try {
      Threads.emplace_back(Run, P);
    } catch (const std::system_error&) {
      Left.push_back(P);
    }
  }
  Run(0);
  for (int32_t P : Left) Run(P);
  for (std::thread& T : Threads) T.join();
  if (Error) std::rethrow_exception(Error);
}
