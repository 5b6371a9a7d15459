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
// points, the texts drawn).  Last, one wheel notch in a panel showing a
// drawing of 100,000 entities, a tenth of them dimensions and the rest
// lines, and the same notch on 100,000 lines alone (the floor) and on
// 1,000,000 lines, as the window carries it out: the zoom, the
// regeneration of the view, the repaint of the back buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <random>
#include <vector>

#include "BenchPanel.h"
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
#include "VxEntityList.h"
#include "VxEntityPool.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLeader.h"
#include "VxLine.h"
#include "VxText.h"
#include "util/VxWorkers.h"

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

// The size of the panel the scenes are shown in.
constexpr int32_t PanelW = 1920;
constexpr int32_t PanelH = 1080;

// Count entities (100,000 unless told) over 6000 x 3375 units shown whole:
// short lines and, with Dims set, every tenth entity a dimension (rotated
// linear and radius in turn).
struct TNotchScene {
  explicit TNotchScene(bool Dims, int32_t Count = 100000) {
    BenchQtApp();
    RegisterEntityTypes();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetDrawPanel(&Panel);
    std::mt19937 Rng(12345);
    std::uniform_real_distribution<double> X(0, 6000), Y(0, 3375), Len(0.5, 12), Ang(0, 360);
    std::vector<std::unique_ptr<TVxEntity>> New;
    New.reserve(Count);
    for (int32_t I = 0; I < Count; ++I) {
      const double X0 = X(Rng), Y0 = Y(Rng), D = Len(Rng), A = Ang(Rng) * M_PI / 180;
      if (Dims && I % 10 == 0 && I % 20 == 0) {
        auto Dim = CreateEntity<TVxDimRotated>(Doc.get(), false);
        Dim->BeginUpdate();
        Dim->SetExtLinePoint(0, TPoint2D{X0, Y0});
        Dim->SetExtLinePoint(1, TPoint2D{X0 + 20 + D, Y0 + 5});
        Dim->SetTextPoint(TPoint2D{X0, Y0 + 12});
        Dim->SetRotation(0);
        Dim->EndUpdate();
        New.push_back(std::move(Dim));
      } else if (Dims && I % 10 == 0) {
        auto Dim = CreateEntity<TVxDimRadial>(Doc.get(), false);
        Dim->BeginUpdate();
        Dim->SetCenter(TPoint2D{X0, Y0});
        Dim->SetChordPoint(TPoint2D{X0 + 7, Y0 + 5 + D});
        Dim->SetLeaderLen(6);
        Dim->EndUpdate();
        New.push_back(std::move(Dim));
      } else {
        auto L = CreateEntity<TVxLine>(Doc.get(), false);
        L->SetXData(TSegment2D{{X0, Y0}, {X0 + D * std::cos(A), Y0 + D * std::sin(A)}});
        New.push_back(std::move(L));
      }
    }
    auto* List = dynamic_cast<TVxEntities*>(Model()->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    List->SetSilentAdd(false);
    FullView();
  }
  ~TNotchScene() { Doc->SetDrawPanel(nullptr); }
  TVxLayout* Model() const { return Doc->Layouts()->Model(); }
  void FullView() {
    TVxAxes* A = Model()->GetActiveAxes();
    A->SetScale(100);
    A->SetView(TVxRange{0, 6000}, TVxRange{0, 3375}, PanelW, PanelH, 0, 0);
    Settle();
    Panel.InvalidatePanel();
    Panel.Paint();
  }
  void Settle() {
    Model()->RegenerateView();
    Model()->AxesChanged();
  }
  // Repainted whole after every change, as the window's paint event
  // repaints it.
  TBufferPanel Panel{PanelW, PanelH, TBufferPanelMode::Whole};
  std::unique_ptr<TVxDocument> Doc;
};

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// One notch in, about a point left of and above the middle, from the whole
// view (restored between iterations, not timed), on threads (0: the
// processors the process may run on).  The time is the wall time; the
// counter "cpu_ms" the processor time of all threads per notch.
void WheelNotch(benchmark::State& State, TNotchScene& S, int32_t Threads) {
  VxSetWorkerCount(Threads);
  double Cpu = 0;
  int64_t N = 0;
  for (auto _ : State) {
    S.FullView();
    const auto T0 = std::chrono::steady_clock::now();
    const double C0 = CpuSeconds();
    S.Model()->PanelWheel(&S.Panel, 0, 120, 700, 400);
    S.Settle();
    S.Panel.Paint();
    Cpu += CpuSeconds() - C0;
    ++N;
    State.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count());
  }
  VxSetWorkerCount(0);
  State.counters["cpu_ms"] = N ? 1000 * Cpu / static_cast<double>(N) : 0;
  State.counters["shown"] = static_cast<double>(S.Model()->GetDisplayList().size());
}

// First argument: 1 for the drawing with dimensions, 0 for lines alone;
// second: the threads.
void BM_WheelNotch100k(benchmark::State& State) {
  static TNotchScene WithDims(true);
  static TNotchScene LinesOnly(false);
  WheelNotch(State, State.range(0) ? WithDims : LinesOnly, static_cast<int32_t>(State.range(1)));
}

// The same notch on 1,000,000 lines alone, for comparison; argument: the
// threads.
void BM_WheelNotch1MLines(benchmark::State& State) {
  static TNotchScene Million(false, 1000000);
  WheelNotch(State, Million, static_cast<int32_t>(State.range(0)));
}

// The bytes a dimension takes, heap and entity pool together, once it is
// regenerated and painted (what it keeps for its next paint counted): the
// growth of both over 10,000 dimensions of the first scene's kinds, made
// in a drawing's model space, divided by their count.
void BM_DimensionMemory(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  auto Doc = std::make_unique<TVxDocument>();
  TVxAxes Axes;
  Axes.SetView(TVxRange{-5, 6000}, TVxRange{-5, 4000}, 1920, 1080, 0, 0);
  TVxBitmap Bitmap;
  Bitmap.SetSize(1920, 1080);
  double Bytes = 0;
  for (auto _ : State) {
    const size_t Heap0 = mallinfo2().uordblks;
    const size_t Pool0 = TVxEntityPool::Entities().InUseBytes();
    std::vector<std::unique_ptr<TVxEntity>> New;
    New.reserve(DimCount);
    for (int32_t I = 0; I < DimCount; ++I) {
      const double X = (I % Columns) * 60.0, Y = (I / Columns) * 40.0;
      if (State.range(0) == 0) {
        auto D = CreateEntity<TVxDimRotated>(Doc.get(), false);
        D->BeginUpdate();
        D->SetExtLinePoint(0, TPoint2D{X, Y});
        D->SetExtLinePoint(1, TPoint2D{X + 20 + (I % 7), Y + 5});
        D->SetTextPoint(TPoint2D{X, Y + 12});
        D->SetRotation(0);
        D->EndUpdate(&Axes);
        New.push_back(std::move(D));
      } else {
        auto D = CreateEntity<TVxDimRadial>(Doc.get(), false);
        D->BeginUpdate();
        D->SetCenter(TPoint2D{X + 10, Y + 10});
        D->SetChordPoint(TPoint2D{X + 17, Y + 15 + (I % 5)});
        D->SetLeaderLen(6);
        D->EndUpdate(&Axes);
        New.push_back(std::move(D));
      }
    }
    for (auto& E : New) E->Draw(Bitmap.GetCanvas(), &Axes);
    const size_t Heap1 = mallinfo2().uordblks;
    const size_t Pool1 = TVxEntityPool::Entities().InUseBytes();
    Bytes = (static_cast<double>(Heap1) - static_cast<double>(Heap0) + static_cast<double>(Pool1) -
             static_cast<double>(Pool0)) /
            DimCount;
    State.PauseTiming();
    New.clear();
    State.ResumeTiming();
  }
  State.counters["bytes_per_dim"] = Bytes;
}

}  // namespace

BENCHMARK(BM_DimensionMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelNotch100k)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_WheelNotch1MLines)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_DimensionsPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DimensionsRegenerate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArcDimensionsAndLeadersRegenerate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
