// Child processes of the benchmarks: a program started with an argument
// vector (never through a shell), its standard output thrown away (or
// written to a file given), its errors too unless kept (or written to a
// file given), and waited for; and
// whole processes timed.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// The exit status of the program Args[0] run on the rest of Args; -1 when
// it did not start or end.  Its standard error goes to ErrorFile when one
// is given.
inline int BenchSpawn(std::vector<std::string> Args, bool KeepErrors = false,
                      const std::string& OutputFile = std::string(),
                      const std::string& ErrorFile = std::string()) {
  std::vector<char*> Argv;
  for (auto& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  if (OutputFile.empty())
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&Actions, 1, OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  if (!ErrorFile.empty())
    posix_spawn_file_actions_addopen(&Actions, 2, ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  else if (!KeepErrors)
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t Pid = 0;
  const int Err = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Err != 0) return -1;
  int Status = 0;
  if (waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}

// Times one process of Args per iteration, started under /usr/bin/time
// (about a millisecond), which writes the process's peak resident memory
// in kB to PeakFile (the peak a child of the benchmark reports counts the
// benchmark's own: a process spawned from it inherits its high-water
// mark); the highest peak of the iterations is the counter peak_rss_MB.
// A process that fails ends the benchmark with Error.
inline void BenchTimeProcesses(benchmark::State& State, const std::vector<std::string>& Args,
                               const std::string& PeakFile, const char* Error) {
  std::vector<std::string> Timed{"/usr/bin/time", "-f", "%M", "-o", PeakFile};
  Timed.insert(Timed.end(), Args.begin(), Args.end());
  long Peak = 0;
  for (auto _ : State) {
    if (BenchSpawn(Timed) != 0) {
      State.SkipWithError(Error);
      break;
    }
    long PeakKB = 0;
    std::ifstream(PeakFile) >> PeakKB;
    Peak = std::max(Peak, PeakKB);
  }
  State.counters["peak_rss_MB"] = static_cast<double>(Peak) / 1024.0;
}

#ifdef VX_VXRUN_PATH
// The headless program timed: the one built beside the benchmark, or the
// one VX_BENCH_VXRUN names (an earlier build, for a before-and-after).
inline std::string BenchVxrunPath() {
  const char* Other = std::getenv("VX_BENCH_VXRUN");
  return Other && *Other ? Other : VX_VXRUN_PATH;
}
#endif
