// vx-bench-deps: vx_entities
// 10,000 dimensions, half rotated linear and half radius dimensions, each
// regenerated for a view: children (lines, filled arrowheads, definition
// points, the measured text) thrown away and rebuilt from the dimension's
// groups.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchQtApp.h"
#include "VxAxes.h"
#include "VxDimRadial.h"
#include "VxDimRotated.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxText.h"

namespace {

constexpr int32_t DimCount = 10000;
constexpr int32_t Columns = 100;

struct TScene {
  TScene() {
    BenchQtApp();
    RegisterEntityTypes();
    Doc = std::make_unique<TVxDocument>();
    Dims.reserve(DimCount);
    for (int32_t I = 0; I < DimCount; ++I) {
      const double X = (I % Columns) * 60.0, Y = (I / Columns) * 40.0;
      if (I % 2 == 0) {
        auto D = CreateEntity<TVxDimRotated>(Doc.get(), false);
        D->BeginUpdate();
        D->SetExtLinePoint(0, TPoint2D{X, Y});
        D->SetExtLinePoint(1, TPoint2D{X + 20 + (I % 7), Y + 5});
        D->SetTextPoint(TPoint2D{X, Y + 12});
        D->SetRotation(0);
        D->EndUpdate();
        Dims.push_back(std::move(D));
      } else {
        auto D = CreateEntity<TVxDimRadial>(Doc.get(), false);
        D->BeginUpdate();
        D->SetCenter(TPoint2D{X + 10, Y + 10});
        D->SetChordPoint(TPoint2D{X + 17, Y + 15 + (I % 5)});
        D->SetLeaderLen(6);
        D->EndUpdate();
        Dims.push_back(std::move(D));
      }
    }
    Axes.SetView(TVxRange{-5, 6000}, TVxRange{-5, 4000}, 1920, 1080, 0, 0);
    Regenerate();
  }
  void Regenerate() {
    for (auto& D : Dims) D->Update(&Axes);
  }
  std::unique_ptr<TVxDocument> Doc;
  std::vector<std::unique_ptr<TVxDimension>> Dims;
  TVxAxes Axes;
};

TScene& Scene() {
  static TScene S;
  return S;
}

void BM_DimensionsRegenerate(benchmark::State& State) {
  TScene& S = Scene();
  bool Shx = false;
  for (const auto& E : S.Dims.front()->Children())
    if (auto* T = dynamic_cast<const TVxText*>(E.get())) Shx = T->IsShx();
  if (!Shx) {
    State.SkipWithError("the Standard style has no SHX font (Fonts folder missing)");
    return;
  }
  for (auto _ : State) {
    S.Regenerate();
    benchmark::ClobberMemory();
  }
  State.counters["dimensions"] = DimCount;
}

}  // namespace

BENCHMARK(BM_DimensionsRegenerate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
