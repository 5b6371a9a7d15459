// vx-bench-deps: vx_entities
// 10,000 dimensions, half rotated linear and half radius dimensions, each
// regenerated for a view: children (lines, filled arrowheads, definition
// points, the measured text) thrown away and rebuilt from the dimension's
// groups.  A second scene does the same for 10,000 entities of the other
// annotation kinds, a fifth each: ordinate, arc-length, two-line and
// three-point angular dimensions (dimension arcs cut by their text) and
// leaders (arrowheads and paths).  And the first scene painted whole into
// a 1920 x 1080 picture, dimension by dimension, as a view's repaint draws
// them (their lines, arrowheads and definition points made from their
// points, the texts drawn).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchQtApp.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimArcLength.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRotated.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLeader.h"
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

struct TArcScene {
  TArcScene() {
    BenchQtApp();
    RegisterEntityTypes();
    Doc = std::make_unique<TVxDocument>();
    Entities.reserve(DimCount);
    for (int32_t I = 0; I < DimCount; ++I) {
      const double X = (I % Columns) * 60.0, Y = (I / Columns) * 40.0;
      const double V = (I % 7) * 0.5;
      switch (I % 5) {
        case 0: {
          auto D = CreateEntity<TVxDimOrdinate>(Doc.get(), false);
          D->BeginUpdate();
          D->SetOriginPoint(TPoint2D{0, 0});
          D->SetDefinitionPoint(TPoint2D{X + 5, Y + 5});
          D->SetLeaderEndPoint(TPoint2D{X + 12 + V, Y + 25});
          D->SetUseXAxis(true);
          D->EndUpdate();
          Entities.push_back(std::move(D));
          break;
        }
        case 1: {
          auto D = CreateEntity<TVxDimArcLength>(Doc.get(), false);
          D->BeginUpdate();
          D->SetCenterPoint(TPoint2D{X + 5, Y + 5});
          D->SetExtLine1Point(TPoint2D{X + 25, Y + 5});
          D->SetExtLine2Point(TPoint2D{X + 5 + V, Y + 25});
          D->SetArcPoint(TPoint2D{X + 22, Y + 22});
          D->SetShowLeader(true);
          D->EndUpdate();
          Entities.push_back(std::move(D));
          break;
        }
        case 2: {
          auto D = CreateEntity<TVxDim2LineAngular>(Doc.get(), false);
          D->BeginUpdate();
          D->SetExtLine1StartPoint(TPoint2D{X, Y});
          D->SetExtLine1EndPoint(TPoint2D{X + 30, Y + 2});
          D->SetExtLine2StartPoint(TPoint2D{X + 1, Y + 1});
          D->SetExtLine2EndPoint(TPoint2D{X + 15 + V, Y + 30});
          D->SetArcPoint(TPoint2D{X + 25, Y + 15});
          D->EndUpdate();
          Entities.push_back(std::move(D));
          break;
        }
        case 3: {
          auto D = CreateEntity<TVxDim3PointAngular>(Doc.get(), false);
          D->BeginUpdate();
          D->SetCenterPoint(TPoint2D{X + 20, Y + 5});
          D->SetExtLine1Point(TPoint2D{X + 40, Y + 5 + V});
          D->SetExtLine2Point(TPoint2D{X + 5, Y + 25});
          D->SetArcPoint(TPoint2D{X + 30, Y + 20});
          D->EndUpdate();
          Entities.push_back(std::move(D));
          break;
        }
        default: {
          auto L = CreateEntity<TVxLeader>(Doc.get(), false);
          L->BeginUpdate();
          L->SetPoints(TPoint2DArray{{X, Y}, {X + 10, Y + 15 + V}, {X + 25, Y + 15 + V}});
          L->SetSpline(I % 10 == 4);
          L->SetArrowStyle(1, asDot);
          L->EndUpdate();
          Entities.push_back(std::move(L));
          break;
        }
      }
    }
    Axes.SetView(TVxRange{-5, 6000}, TVxRange{-5, 4000}, 1920, 1080, 0, 0);
    Regenerate();
  }
  void Regenerate() {
    for (auto& E : Entities) E->Update(&Axes);
  }
  std::unique_ptr<TVxDocument> Doc;
  std::vector<std::unique_ptr<TVxEntity>> Entities;
  TVxAxes Axes;
};

TArcScene& ArcScene() {
  static TArcScene S;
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

void BM_ArcDimensionsAndLeadersRegenerate(benchmark::State& State) {
  TArcScene& S = ArcScene();
  bool Shx = false;
  if (auto* D = dynamic_cast<TVxDimension*>(S.Entities.front().get()))
    for (const auto& E : D->Children())
      if (auto* T = dynamic_cast<const TVxText*>(E.get())) Shx = T->IsShx();
  if (!Shx) {
    State.SkipWithError("the Standard style has no SHX font (Fonts folder missing)");
    return;
  }
  for (auto _ : State) {
    S.Regenerate();
    benchmark::ClobberMemory();
  }
  State.counters["entities"] = DimCount;
}

void BM_DimensionsPaint(benchmark::State& State) {
  TScene& S = Scene();
  TVxBitmap Bitmap;
  Bitmap.SetSize(1920, 1080);
  for (auto _ : State) {
    Bitmap.Clear(Color32(clBlack));
    for (auto& D : S.Dims) D->Draw(Bitmap.GetCanvas(), &S.Axes);
    benchmark::ClobberMemory();
  }
  State.counters["dimensions"] = DimCount;
}

}  // namespace

BENCHMARK(BM_DimensionsPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DimensionsRegenerate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArcDimensionsAndLeadersRegenerate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
