// vx-bench-deps: vx_entities
// Polylines: regenerating and painting 100,000 polylines of 20 vertexes with
// bulges in a full view into a 1920 x 1080 back buffer (one frame), and the
// offset of one polyline of 10,000 vertexes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxPolyline.h"

namespace {

// Times drawing work on one shared scene and one edit on a separate polyline. The first call of
// Scene() builds the polylines, axes and bitmap, and the three frame benchmarks then reuse them.
// Regenerate updates each polyline against the axes, and Paint clears the bitmap and draws them
// through the same axes. The offset benchmark leaves the scene alone and works on copies of its
// own chain.
constexpr int32_t PolylineCount = 100000;
constexpr int32_t VertexCount = 20;
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

// Small wandering polylines (about 10 units across) scattered over
// 2000 x 1125 units, shown whole; every other piece is an arc.
struct TScene {
  TScene() {
    // The fixed seed repeats the same random sequence in each run, so timings compare like with
    // like.
    std::mt19937 Rng(4321);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1125), Step(0.2, 1.0), Turn(-60, 60),
        Bulge(-0.8, 0.8);
    TVxColor Color;
    Polylines.reserve(PolylineCount);
    for (int32_t I = 0; I < PolylineCount; ++I) {
      TVertexes2D V;
      TPoint2D P{X(Rng), Y(Rng)};
      double A = Turn(Rng) * 3;
      for (int32_t K = 0; K < VertexCount; ++K) {
        V.push_back(TVertex2D{P, K % 2 ? Bulge(Rng) : 0.0});
        A += Turn(Rng);
        const double D = Step(Rng);
        P = TPoint2D{P.X + D * std::cos(A * M_PI / 180), P.Y + D * std::sin(A * M_PI / 180)};
      }
      auto L = std::make_unique<TVxPolyline>();
      L->SetVertexes(V);
      // Red rises as blue falls, repeating every 256 polylines: I = 300 gives RGB(44, 128, 211).
      Color.SetTrueColor(RGB(I % 256, 128, 255 - I % 256));
      L->SetColor(&Color);
      Polylines.push_back(std::move(L));
    }
    Axes.SetView(TVxRange{0, 2000}, TVxRange{0, 1125}, Width, Height, 0, 0);
    Bitmap.SetSize(Width, Height);
    // Needs the view set above, and lets BM_PaintOnly run by itself, since that benchmark never
    // regenerates.
    Regenerate();
  }
  void Regenerate() {
    for (auto& L : Polylines) L->Update(&Axes);
  }
  void Paint() {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& L : Polylines) L->Draw(Canvas, &Axes);
  }
  std::vector<std::unique_ptr<TVxPolyline>> Polylines;
  TVxAxes Axes;
  TVxBitmap Bitmap;
};

TScene& Scene() {
  // Built on the first call, which each benchmark makes before its loop, so the set-up is not
  // timed.
  static TScene S;
  return S;
}

void BM_RegenerateAndPaintFrame(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) {
    S.Regenerate();
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
  State.counters["polylines"] = PolylineCount;
}

void BM_RegenerateOnly(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) S.Regenerate();
}

void BM_PaintOnly(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) {
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

// A long zigzag with a bulge on every fourth piece.
TVertexes2D LongChain(int32_t Count) {
  // Vertexes step 1 in X and alternate between Y 0 and 0.75; K = 5 gives (5, 0.75) with bulge 0.3.
  TVertexes2D V;
  V.reserve(static_cast<size_t>(Count));
  for (int32_t K = 0; K < Count; ++K)
    V.push_back(TVertex2D{{K * 1.0, (K % 2) * 0.75}, K % 4 == 1 ? 0.3 : 0.0});
  return V;
}

void BM_Offset10000(benchmark::State& State) {
  TVxPolyline Source;
  Source.SetVertexes(LongChain(10000));
  for (auto _ : State) {
    // Offset works on P itself, so each iteration takes a new copy of Source while the clock is
    // stopped.
    State.PauseTiming();
    TVxPolyline P;
    P.CopyFrom(&Source);
    State.ResumeTiming();
    P.Offset(0.1, TPoint2D{5000, -10});
    benchmark::DoNotOptimize(P.Vertexes().data());
  }
}

}  // namespace

BENCHMARK(BM_RegenerateAndPaintFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Offset10000)->Unit(benchmark::kMillisecond)->Iterations(10);
