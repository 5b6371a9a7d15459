// vx-bench-deps: vx_entities
// One ANSI31 hatch entity over a boundary of 10,000 edges (a polygon close
// to a circle of radius 500) holding 100 square islands, regenerated:
// boundary conversion, island selection and the pattern lines.
// BM_HatchRegenerateCircleIslands: a square holding 4,000 circles (80 x 50,
// radius 1 on a pitch of 4), regenerated under each island style; the
// normal style selects no islands and is the floor of the other two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchQtApp.h"
#include "VxDocument.h"
#include "VxHatch.h"

namespace {

struct TScene {
  TScene() {
    BenchQtApp();
    Doc = std::make_unique<TVxDocument>();
    Hatch = CreateEntity<TVxHatch>(Doc.get(), false);
    TVertexes2D Outer;
    constexpr int32_t Edges = 10000;
    for (int32_t I = 0; I <= Edges; ++I) {
      const double A = 2 * M_PI * (I % Edges) / Edges;
      // A slight wave keeps the edges from being a plain circle.
      const double R = 500 + 3 * std::sin(37 * A);
      Outer.push_back(TVertex2D{{R * std::cos(A), R * std::sin(A)}, 0});
    }
    TCurve2D C;
    C.Kind = ckVertexes;
    C.Data = Outer;
    Hatch->AddLoop({C});
    for (int32_t Row = 0; Row < 10; ++Row)
      for (int32_t Col = 0; Col < 10; ++Col) {
        const double X = -270 + 60.0 * Col, Y = -270 + 60.0 * Row;
        TCurve2D S;
        S.Kind = ckVertexes;
        S.Data = TVertexes2D{
            {{X, Y}, 0}, {{X + 20, Y}, 0}, {{X + 20, Y + 20}, 0}, {{X, Y + 20}, 0}, {{X, Y}, 0}};
        Hatch->AddLoop({S});
      }
    Hatch->SetPatternName("ANSI31");
  }
  std::unique_ptr<TVxDocument> Doc;
  std::unique_ptr<TVxHatch> Hatch;
};

void BM_HatchEntityRegenerate(benchmark::State& State) {
  static TScene S;
  if (!S.Hatch->Pattern()) {
    State.SkipWithError("ANSI31 not in the pattern library");
    return;
  }
  for (auto _ : State) {
    S.Hatch->RebuildHatch();
    benchmark::DoNotOptimize(S.Hatch->Segments().data());
  }
  State.counters["segments"] = static_cast<double>(S.Hatch->Segments().size());
  State.counters["loops"] = static_cast<double>(S.Hatch->EvedLoops().size());
}

// A square of 320 x 200 holding 4,000 circles of radius 1.
std::unique_ptr<TVxHatch> CircleIslands(TVxDocument* Doc, TVxHatchStyle Style) {
  auto H = CreateEntity<TVxHatch>(Doc, false);
  TCurve2D Square;
  Square.Kind = ckVertexes;
  Square.Data =
      TVertexes2D{{{0, 0}, 0}, {{320, 0}, 0}, {{320, 200}, 0}, {{0, 200}, 0}, {{0, 0}, 0}};
  H->AddLoop({Square});
  for (int32_t Row = 0; Row < 50; ++Row)
    for (int32_t Col = 0; Col < 80; ++Col) {
      TCurve2D Circle;
      Circle.Kind = ckArc;
      TArc2D A;
      A.Center = TPoint2D{2.0 + 4 * Col, 2.0 + 4 * Row};
      A.Radius = 1;
      A.StartAngle = 0;
      A.EndAngle = 360;
      Circle.Data = A;
      H->AddLoop({Circle});
    }
  H->SetStyle(Style);
  H->SetPatternName("ANSI31");
  return H;
}

void BM_HatchRegenerateCircleIslands(benchmark::State& State) {
  BenchQtApp();
  static auto Doc = std::make_unique<TVxDocument>();
  auto H = CircleIslands(Doc.get(), static_cast<TVxHatchStyle>(State.range(0)));
  if (!H->Pattern()) {
    State.SkipWithError("ANSI31 not in the pattern library");
    return;
  }
  for (auto _ : State) {
    H->RebuildHatch();
    benchmark::DoNotOptimize(H->Segments().data());
  }
  State.counters["loops"] = static_cast<double>(H->EvedLoops().size());
  State.counters["segments"] = static_cast<double>(H->Segments().size());
}

double Min(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }
double Max(const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); }

}  // namespace

BENCHMARK(BM_HatchEntityRegenerate)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HatchRegenerateCircleIslands)
    ->ArgName("style")
    ->Arg(hsNormal)
    ->Arg(hsOuter)
    ->Arg(hsIgnore)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);
