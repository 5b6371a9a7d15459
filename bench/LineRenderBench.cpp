// vx-bench-deps: vx_entities
// Regenerating and painting a million lines in a full view into a 1920 x
// 1080 back buffer, the figures of one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxLine.h"

namespace {

constexpr int32_t LineCount = 1000000;
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

// A drawing of short lines of 0.2 to 4 units scattered over 2000 x 1125
// units, shown whole (about one pixel per unit).
struct TScene {
  TScene() {
    std::mt19937 Rng(12345);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1125), Len(0.2, 4), Ang(0, 360);
    TVxColor Color;
    Lines.reserve(LineCount);
    for (int32_t I = 0; I < LineCount; ++I) {
      auto L = std::make_unique<TVxLine>();
      const double X0 = X(Rng), Y0 = Y(Rng), D = Len(Rng), A = Ang(Rng) * M_PI / 180;
      L->SetXData(TSegment2D{{X0, Y0}, {X0 + D * std::cos(A), Y0 + D * std::sin(A)}});
      Color.SetTrueColor(RGB(I % 256, 128, 255 - I % 256));
      L->SetColor(&Color);
      Lines.push_back(std::move(L));
    }
    Axes.SetView(TVxRange{0, 2000}, TVxRange{0, 1125}, Width, Height, 0, 0);
    Bitmap.SetSize(Width, Height);
    // As after loading a drawing, every line has been regenerated once.
    Regenerate();
  }
  void Regenerate() {
    for (auto& L : Lines) L->Update(&Axes);
  }
  // Each line regenerated and painted in turn: one visit per line.
  void RegenerateAndPaint() {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& L : Lines) {
      L->Update(&Axes);
      L->Draw(Canvas, &Axes);
    }
  }
  void Paint() {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& L : Lines) L->Draw(Canvas, &Axes);
  }
  std::vector<std::unique_ptr<TVxLine>> Lines;
  TVxAxes Axes;
  TVxBitmap Bitmap;
};

TScene& Scene() {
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
  State.counters["lines"] = LineCount;
  State.counters["line_object_bytes"] = static_cast<double>(sizeof(TVxLine));
}

void BM_RegenerateAndPaintEachLine(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) {
    S.RegenerateAndPaint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

void BM_RegenerateOnly(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) S.Regenerate();
}

void BM_PaintOnly(benchmark::State& State) {
  TScene& S = Scene();
  S.Regenerate();
  for (auto _ : State) {
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

}  // namespace

BENCHMARK(BM_RegenerateAndPaintFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateAndPaintEachLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
