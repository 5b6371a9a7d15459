// vx-bench-deps: vx_util
// The whole headless program as a user starts it: vxrun with an empty
// script (the program's start and end: libraries, Qt, the fonts, one
// document), and vxrun opening a small native drawing (a few layers and
// lines) and a small drawing of SHX and big-font texts (what an open adds
// to the start).  Each iteration is one process, spawned and waited for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSpawn.h"
#include "VxTempDir.h"

namespace {

// The exit status of vxrun run on Script, -1 when it did not start.
int RunVxrun(const std::string& Script) { return BenchSpawn({BenchVxrunPath(), Script}); }

void WriteText(const std::string& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

double MinOf(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }
double MaxOf(const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); }

void Spawned(benchmark::State& State, const std::string& Script) {
  for (auto _ : State) {
    if (RunVxrun(Script) != 0) {
      State.SkipWithError("vxrun failed");
      break;
    }
  }
}

void BM_VxrunEmptyScript(benchmark::State& State) {
  const TVxTempDir Dir("vx_bench");
  const std::string Script = Dir.File("empty.vxs");
  WriteText(Script, "");
  Spawned(State, Script);
}
BENCHMARK(BM_VxrunEmptyScript)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

// Opens the drawing the setup script made and saved as Saved.
void OpenSmall(benchmark::State& State, const std::string& Setup, const std::string& Saved) {
  const TVxTempDir Dir("vx_bench");
  const std::string Drawing = Dir.File(Saved);
  WriteText(Dir.File("make.vxs"), Setup + "!save " + Drawing + "\n");
  if (RunVxrun(Dir.File("make.vxs")) != 0) {
    State.SkipWithError("the small drawing was not made");
    return;
  }
  WriteText(Dir.File("open.vxs"), "!open " + Drawing + "\n");
  Spawned(State, Dir.File("open.vxs"));
}

void BM_VxrunOpenSmallLines(benchmark::State& State) {
  OpenSmall(State,
            "!dialog layer new=click new=click new=click ok\nlayer\n"
            "line\n0,0\n100,0\n100,60\n0,60\nc\n"
            "circle\n50,30\n20\n",
            "lines.velm");
}
BENCHMARK(BM_VxrunOpenSmallLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

void BM_VxrunOpenSmallTexts(benchmark::State& State) {
  OpenSmall(State, "!open " VX_SOURCE_DIR "/tools/vxrun/tests/data/annotations.xml\n",
            "texts.velm");
}
BENCHMARK(BM_VxrunOpenSmallTexts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

}  // namespace
