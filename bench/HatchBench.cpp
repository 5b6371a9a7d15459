// vx-bench-deps: vx_core
// A hatch regenerates its segments whenever it is rebuilt.  This times the
// built-in ANSI31 at scale 1 over a 1000 x 1000 square holding 100 circular
// islands (a 10 x 10 grid of radius 20), and the same at hatch angle 30.
#include <benchmark/benchmark.h>

#include "VxGeo2D.h"
#include "VxHatchLines.h"
#include "VxHatchPatterns.h"

namespace {

TSegarc2DArrays SquareWithIslands() {
  TSegarc2DArrays Loops;
  const TPoint2D C[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  TSegarc2DArray Outer;
  for (int I = 0; I < 4; ++I) Outer.push_back(MakeSegarcFromPoints(C[I], C[(I + 1) % 4]));
  Loops.push_back(Outer);
  for (int Row = 0; Row < 10; ++Row)
    for (int Col = 0; Col < 10; ++Col) {
      TArc2D A;
      A.Center = TPoint2D{50.0 + 100.0 * Col, 50.0 + 100.0 * Row};
      A.Radius = 20;
      A.StartAngle = 0;
      A.EndAngle = 360;
      Loops.push_back({ArcToSegarc(A)});
    }
  return Loops;
}

void BM_Ansi31SquareWithIslands(benchmark::State& State) {
  TVxHatchPatterns Lib;
  const TVxPatternLines& Lines = *Lib.GetPatternByName("ANSI31")->PatternLines();
  const TSegarc2DArrays Loops = SquareWithIslands();
  const double Angle = static_cast<double>(State.range(0));
  size_t Count = 0;
  for (auto _ : State) {
    TSegment2DArray Segments;
    GenerateHatchSegments(Lines, Loops, Segments, 1.0, Angle);
    Count = Segments.size();
    benchmark::DoNotOptimize(Segments.data());
  }
  State.counters["segments"] = static_cast<double>(Count);
}
BENCHMARK(BM_Ansi31SquareWithIslands)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
