// vx-bench-deps: vx_core
#include <benchmark/benchmark.h>

#include <cstdint>

#include "VxBitmap.h"

namespace {

// Random-direction 1-pixel lines inside a full-HD back buffer; the counter
// is pixels per second.
void BM_RasteriserLines(benchmark::State& State) {
  TVxBitmap B;
  B.SetSize(1920, 1080);
  B.Clear(0xFF000000u);
  uint32_t Seed = 12345;
  auto Next = [&Seed](uint32_t Mod) {
    // Unsigned arithmetic wraps at 32 bits, and the fixed start value makes the sequence of lines
    // the same in each run.
    Seed = Seed * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones of such a generator, then reduces the rest to
    // 0..Mod - 1.
    return static_cast<int32_t>((Seed >> 8) % Mod);
  };
  int64_t Pixels = 0;
  for (auto _ : State) {
    const int32_t X1 = Next(1920), Y1 = Next(1080), X2 = Next(1920), Y2 = Next(1080);
    B.DashPos = 0;
    B.Line(X1, Y1, X2, Y2, 0xFFFFFFFFu, true);
    const int32_t DX = X2 > X1 ? X2 - X1 : X1 - X2, DY = Y2 > Y1 ? Y2 - Y1 : Y1 - Y2;
    // Pixels are worked out, not counted: the longer axis plus one, so (10, 10) to (110, 40) adds
    // 101.
    Pixels += (DX > DY ? DX : DY) + 1;
  }
  State.counters["pixels/s"] = benchmark::Counter(double(Pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasteriserLines);

// Dashed lines through the canvas (pattern lookup per pixel).
void BM_RasteriserDashed(benchmark::State& State) {
  TVxBitmap B;
  B.SetSize(1920, 1080);
  B.Clear(0xFF000000u);
  B.DashPattern = DashPatternDashDot();
  int64_t Pixels = 0;
  int32_t I = 0;
  for (auto _ : State) {
    const int32_t Y = (I * 7) % 1080;
    ++I;
    B.DashPos = 0;
    B.Line(0, Y, 1919, 1079 - Y, 0xFFFFFFFFu, true);
    // The line spans X 0 to 1919 and at most 1079 rows, so X is the longer axis; gaps in the
    // pattern count too.
    Pixels += 1920;
  }
  State.counters["pixels/s"] = benchmark::Counter(double(Pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasteriserDashed);

void BM_ClearFullHD(benchmark::State& State) {
  TVxBitmap B;
  B.SetSize(1920, 1080);
  uint32_t C = 0;
  for (auto _ : State) {
    // The colour changes with each clear, while the OR keeps the top byte at FF.
    B.Clear(0xFF000000u | C++);
    benchmark::DoNotOptimize(B.Bits());
  }
}
BENCHMARK(BM_ClearFullHD)->Unit(benchmark::kMillisecond);

void BM_CopyFullHD(benchmark::State& State) {
  TVxBitmap A, B;
  A.SetSize(1920, 1080);
  A.Clear(0xFF102030u);
  // Sized before the loop, so B already matches A at the first Assign.
  B.SetSize(1920, 1080);
  for (auto _ : State) {
    B.Assign(&A);
    benchmark::DoNotOptimize(B.Bits());
  }
}
BENCHMARK(BM_CopyFullHD)->Unit(benchmark::kMillisecond);

}  // namespace
