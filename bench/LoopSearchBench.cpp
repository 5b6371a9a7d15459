// vx-bench-deps: vx_geometry
// Closed-loop search as the hatch command's pick inside a boundary meets it:
// a dense grid of crossing lines near the pick.
#include <benchmark/benchmark.h>

#include "VxGeo2D.h"

namespace {

void BM_LoopSearchGrid(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TVxLoopSearch S;
    for (int I = 0; I < N; ++I) {
      S.AddSegment(TSegment2D{TPoint2D{0, double(I)}, TPoint2D{double(N - 1), double(I)}}, I);
      S.AddSegment(TSegment2D{TPoint2D{double(I), 0}, TPoint2D{double(I), double(N - 1)}}, N + I);
    }
    const bool Found = S.Search();
    benchmark::DoNotOptimize(Found);
    if (S.Loops.size() != static_cast<size_t>((N - 1) * (N - 1)))
      State.SkipWithError("wrong loop count");
  }
  State.SetLabel(std::to_string(N) + " x " + std::to_string(N) + " lines");
}

BENCHMARK(BM_LoopSearchGrid)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
