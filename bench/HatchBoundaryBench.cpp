// vx-bench-deps: vx_actions
// The hatch command's pick inside a boundary in a drawing of 10,000 lines:
// every line measured from the point, the nearest 200 searched for their
// closed regions, the region around the point kept.  Two drawings: a grid
// of 5,000 horizontal and 5,000 vertical lines crossing each other (the
// nearest 200 form a 100 x 100 grid, the hardest search), and 2,500 small
// squares of four lines each.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchQtApp.h"
#include "VxActionHatchBoundary.h"
#include "VxDocument.h"
#include "VxLine.h"

namespace {

struct TDrawing {
  std::unique_ptr<TVxDocument> Doc;
  std::vector<std::unique_ptr<TVxLine>> Lines;
  TVxEntityArray Entities;

  TDrawing() {
    BenchQtApp();
    Doc = std::make_unique<TVxDocument>();
  }
  void Add(double X1, double Y1, double X2, double Y2) {
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(TSegment2D{{X1, Y1}, {X2, Y2}});
    Entities.push_back(L.get());
    Lines.push_back(std::move(L));
  }
};

TDrawing& Grid() {
  static TDrawing D = [] {
    TDrawing G;
    for (int I = 0; I < 5000; ++I) {
      G.Add(0, I, 4999, I);
      G.Add(I, 0, I, 4999);
    }
    return G;
  }();
  return D;
}

TDrawing& Squares() {
  static TDrawing D = [] {
    TDrawing S;
    for (int Y = 0; Y < 50; ++Y)
      for (int X = 0; X < 50; ++X) {
        const double X0 = X * 3.0, Y0 = Y * 3.0;
        S.Add(X0, Y0, X0 + 2, Y0);
        S.Add(X0 + 2, Y0, X0 + 2, Y0 + 2);
        S.Add(X0 + 2, Y0 + 2, X0, Y0 + 2);
        S.Add(X0, Y0 + 2, X0, Y0);
      }
    return S;
  }();
  return D;
}

void Pick(benchmark::State& State, TDrawing& D, const TPoint2D& P) {
  if (D.Entities.size() != 10000) State.SkipWithError("not 10,000 lines");
  for (auto _ : State) {
    TSegarc2DArrays Loops;
    const bool Found = FindBoundaryLoops(P, D.Entities, Loops);
    benchmark::DoNotOptimize(Found);
    if (!Found || Loops.size() != 1 || Loops[0].size() != 4) State.SkipWithError("no square found");
  }
}

void BM_PickInsideGridOf10000Lines(benchmark::State& State) {
  Pick(State, Grid(), {2500.5, 2500.5});
}

void BM_PickInside2500SquaresOf10000Lines(benchmark::State& State) {
  Pick(State, Squares(), {76, 76});
}

BENCHMARK(BM_PickInsideGridOf10000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickInside2500SquaresOf10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
