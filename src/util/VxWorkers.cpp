#include "VxWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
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

namespace {

// Runs Task(Part), keeping the first exception of a run in Error.
void RunGuarded(const std::function<void(int32_t)>& Task, int32_t Part, std::mutex& Lock,
                std::exception_ptr& Error) {
  try {
    Task(Part);
  } catch (...) {
    const std::lock_guard<std::mutex> G(Lock);
    if (!Error) Error = std::current_exception();
  }
}

// The road without the pool: a thread of its own for every part but the
// first, ended before the call returns.  Parts whose threads cannot be
// started (the system refuses, or memory ran out) run on the calling
// thread.
void RunOnNewThreads(int32_t Parts, const std::function<void(int32_t Part)>& Task) {
  std::mutex Lock;
  std::exception_ptr Error;
  auto Run = [&](int32_t Part) { RunGuarded(Task, Part, Lock, Error); };
  std::vector<std::thread> Threads;
  Threads.reserve(static_cast<size_t>(Parts - 1));
  int32_t Mine = 1;  // the first part left to the calling thread
  while (Mine < Parts) {
    try {
      Threads.emplace_back(Run, Mine);
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
    ++Mine;
  }
  Run(0);
  for (int32_t P = Mine; P < Parts; ++P) Run(P);
  for (std::thread& T : Threads) T.join();
  if (Error) std::rethrow_exception(Error);
}

// Threads kept for the runs of the whole process: a paint splits its work
// many times a second, and starting a thread per part each time cost more
// than many of the parts themselves.  One run at a time uses the pool; a
// run started meanwhile (by a part, or by another thread) takes the road
// of new threads.  The threads wait for the next run and are never ended:
// the pool lives as long as the process.
class TWorkerPool {
 public:
  // False when the pool is busy with another run.
  bool Run(int32_t Parts, const std::function<void(int32_t Part)>& Task) {
    bool Idle = false;
    if (!FBusy.compare_exchange_strong(Idle, true)) return false;
    struct TFree {
      std::atomic<bool>& Busy;
      ~TFree() { Busy = false; }
    } Free{FBusy};
    Grow(Parts - 1);
    TJob Job{&Task, {}, {}};
    {
      const std::lock_guard<std::mutex> G(FLock);
      FJob = &Job;
      FParts = Parts;
      FNext = 1;
      FLeft = Parts - 1;
    }
    FWake.notify_all();
    RunGuarded(Task, 0, Job.ErrorLock, Job.Error);
    // The calling thread takes the parts no worker has taken yet.
    for (TJob* Mine = nullptr;;) {
      const int32_t P = Claim(Mine);
      if (P < 0) break;
      RunGuarded(Task, P, Job.ErrorLock, Job.Error);
      Finished();
    }
    {
      std::unique_lock<std::mutex> G(FLock);
      FDone.wait(G, [this] { return FLeft == 0; });
      FJob = nullptr;
    }
    if (Job.Error) std::rethrow_exception(Job.Error);
    return true;
  }

 private:
  struct TJob {
    const std::function<void(int32_t)>* Task;
    std::mutex ErrorLock;
    std::exception_ptr Error;
  };
  // Starts threads until Count wait (fewer when the system refuses more).
  void Grow(int32_t Count) {
    Count = std::min(Count, MaxThreads);
    while (FThreads < Count) {
      try {
        std::thread([this] { Serve(); }).detach();
      } catch (const std::system_error&) {
        return;
      }
      ++FThreads;
    }
  }
  // The next part of the running job not yet taken, with its job; -1 when
  // none is left.
  int32_t Claim(TJob*& Job) {
    const std::lock_guard<std::mutex> G(FLock);
    if (!FJob || FNext >= FParts) return -1;
    Job = FJob;
    return FNext++;
  }
  void Finished() {
    bool Last = false;
    {
      const std::lock_guard<std::mutex> G(FLock);
      Last = --FLeft == 0;
    }
    if (Last) FDone.notify_all();
  }
  [[noreturn]] void Serve() {
    for (;;) {
      {
        std::unique_lock<std::mutex> G(FLock);
        FWake.wait(G, [this] { return FJob && FNext < FParts; });
      }
      // A part claimed belongs to the running job: the job's caller waits
      // until every claimed part has finished.
      for (TJob* Job = nullptr;;) {
        const int32_t P = Claim(Job);
        if (P < 0) break;
        RunGuarded(*Job->Task, P, Job->ErrorLock, Job->Error);
        Finished();
      }
    }
  }

  static constexpr int32_t MaxThreads = 63;
  std::atomic<bool> FBusy{false};
  int32_t FThreads = 0;  // only the running job's caller starts threads
  std::mutex FLock;
  std::condition_variable FWake, FDone;
  TJob* FJob = nullptr;
  int32_t FParts = 0, FNext = 0, FLeft = 0;
};

}  // namespace

void VxRunParts(int32_t Parts, const std::function<void(int32_t Part)>& Task) {
  if (Parts <= 0) return;
  if (Parts == 1) {
    Task(0);
    return;
  }
  // Made once and never freed: detached threads wait on it to the end.
  static TWorkerPool* const Pool = new TWorkerPool;
  if (!Pool->Run(Parts, Task)) RunOnNewThreads(Parts, Task);
}
