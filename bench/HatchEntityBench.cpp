// vx-bench-deps: vx_entities
// One ANSI31 hatch entity over a boundary of 10,000 edges (a polygon close
// to a circle of radius 500) holding 100 square islands, regenerated:
// boundary conversion, island selection and the pattern lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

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

}  // namespace

BENCHMARK(BM_HatchEntityRegenerate)->Unit(benchmark::kMillisecond)->Iterations(20);
