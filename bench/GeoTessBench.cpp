// vx-bench-deps: vx_geometry
// Tessellation runs for every curve at every view regeneration.  These
// benchmarks time ArcToPoints and EllipseToPoints at the chord counts the view
// uses, and count heap allocations per call: a call may allocate the output
// array once (none when the caller reuses an array that is large enough).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "VxGeo2D.h"

namespace {
std::atomic<long> GAllocations{0};
}  // namespace

// Kept out of line so that the compiler does not pair the inlined malloc with
// a free it cannot see through.
[[gnu::noinline]] void* operator new(std::size_t Size) {
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* P) noexcept { std::free(P); }
[[gnu::noinline]] void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace {

// The chord counts a view gives: full and partial turns of a 50-pixel and a
// 2000-pixel radius (Size 800, one drawing unit per pixel).
void ChordArgs(benchmark::internal::Benchmark* B) {
  for (double Radius : {50.0, 2000.0})
    for (double Sweep : {90.0, 360.0})
      B->Args({GetArcSegmentCount(800, 1.0, Radius, Sweep), static_cast<long>(Sweep)});
}

template <class TFill>
void Measure(benchmark::State& State, bool Reuse, TFill Fill) {
  TPoint2DArray Points;
  long Calls = 0;
  const long Before = GAllocations.load();
  for (auto _ : State) {
    if (!Reuse) TPoint2DArray().swap(Points);
    Fill(Points);
    benchmark::DoNotOptimize(Points.data());
    benchmark::ClobberMemory();
    ++Calls;
  }
  State.counters["allocs/call"] =
      static_cast<double>(GAllocations.load() - Before) / static_cast<double>(Calls);
  State.counters["points"] = static_cast<double>(Points.size());
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Points.size()));
}

void BM_ArcToPoints(benchmark::State& State, bool Reuse) {
  const int32_t Count = static_cast<int32_t>(State.range(0));
  const double Sweep = static_cast<double>(State.range(1));
  const TArc2D Arc{TPoint2D{10, 20}, 50, 0, Sweep, false, akCurve};
  Measure(State, Reuse, [&](TPoint2DArray& P) { ArcToPoints(Arc, Count, P); });
}

void BM_WideArcToPoints(benchmark::State& State) {
  const int32_t Count = static_cast<int32_t>(State.range(0));
  const double Sweep = static_cast<double>(State.range(1));
  const TArc2D Arc{TPoint2D{10, 20}, 50, 0, Sweep, true, akCurve};
  Measure(State, false, [&](TPoint2DArray& P) { ArcToPoints(Arc, Count, P, 4.0); });
}

void BM_EllipseToPoints(benchmark::State& State, bool Reuse) {
  const int32_t Count = static_cast<int32_t>(State.range(0));
  const double Sweep = static_cast<double>(State.range(1));
  const TEllipse2D Ellipse{TPoint2D{10, 20}, 80, -30, 0, Sweep, 25, true, akCurve};
  Measure(State, Reuse, [&](TPoint2DArray& P) { EllipseToPoints(Ellipse, Count, P); });
}

void BM_WideEllipseToPoints(benchmark::State& State) {
  const int32_t Count = static_cast<int32_t>(State.range(0));
  const double Sweep = static_cast<double>(State.range(1));
  const TEllipse2D Ellipse{TPoint2D{10, 20}, 80, 30, 0, Sweep, 25, false, akCurve};
  Measure(State, false, [&](TPoint2DArray& P) { EllipseToPoints(Ellipse, Count, P, 4.0); });
}

void BM_CircleToPoints(benchmark::State& State) {
  const int32_t Count = static_cast<int32_t>(State.range(0));
  const TCircle2D Circle{TPoint2D{10, 20}, 50};
  Measure(State, false, [&](TPoint2DArray& P) { CircleToPoints(Circle, Count, P); });
}

}  // namespace

BENCHMARK_CAPTURE(BM_ArcToPoints, FreshOutput, false)->Apply(ChordArgs);
BENCHMARK_CAPTURE(BM_ArcToPoints, ReusedOutput, true)->Apply(ChordArgs);
BENCHMARK(BM_WideArcToPoints)->Apply(ChordArgs);
BENCHMARK_CAPTURE(BM_EllipseToPoints, FreshOutput, false)->Apply(ChordArgs);
BENCHMARK_CAPTURE(BM_EllipseToPoints, ReusedOutput, true)->Apply(ChordArgs);
BENCHMARK(BM_WideEllipseToPoints)->Apply(ChordArgs);
BENCHMARK(BM_CircleToPoints)->Arg(GetArcSegmentCount(800, 1.0, 50, 360))->Arg(400);
