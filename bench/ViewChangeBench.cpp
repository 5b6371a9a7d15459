// vx-bench-deps: vx_entities
// A change of view on a drawing of a million lines shown whole in a 1920 x
// 1080 panel, as the window carries it out: one wheel notch (the layout's
// zoom about the pointer) or one pan step of a drag (the layout's pan by
// pixels), then what the timers of the layout and of its view run (the
// regeneration of the view and the settled change) and the panel's repaint
// of its back buffer (cleared, the layout painted, then its overlay).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BenchPanel.h"
#include "BenchWorkers.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

namespace {

constexpr int32_t LineCount = 1000000;
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

// Short lines of 0.2 to 4 units over 2000 x 1125 units, each in a colour of
// its own, shown whole (about one pixel per unit).
struct TScene {
  TScene() {
    static int Argc = 1;
    static char Name[] = "bench";
    static char* Argv[] = {Name, nullptr};
    static QCoreApplication App(Argc, Argv);
    Doc = std::make_unique<TVxDocument>();
    Doc->SetDrawPanel(&Panel);
    TVxLayout* Model = Doc->Layouts()->Model();
    std::mt19937 Rng(12345);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1125), Len(0.2, 4), Ang(0, 360);
    TVxColor Color;
    std::vector<std::unique_ptr<TVxEntity>> New;
    New.reserve(LineCount);
    for (int32_t I = 0; I < LineCount; ++I) {
      auto L = CreateEntity<TVxLine>(Doc.get(), false);
      const double X0 = X(Rng), Y0 = Y(Rng), D = Len(Rng), A = Ang(Rng) * M_PI / 180;
      L->SetXData(TSegment2D{{X0, Y0}, {X0 + D * std::cos(A), Y0 + D * std::sin(A)}});
      Color.SetTrueColor(RGB(I % 256, 128, 255 - I % 256));
      L->SetColor(&Color);
      New.push_back(std::move(L));
    }
    auto* List = dynamic_cast<TVxEntities*>(Model->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    List->SetSilentAdd(false);
    FullView();
  }
  ~TScene() { Doc->SetDrawPanel(nullptr); }
  TVxLayout* Model() const { return Doc->Layouts()->Model(); }

  // The whole drawing in the panel, regenerated and painted (not timed).
  void FullView() {
    TVxAxes* A = Model()->GetActiveAxes();
    A->SetScale(100);
    A->SetView(TVxRange{0, 2000}, TVxRange{0, 1125}, Width, Height, 0, 0);
    Settle();
    Panel.InvalidatePanel();
    Panel.Paint();
  }
  // What the layout's regeneration timer and then the view's change timer
  // run after the last step of a burst.
  void Settle() {
    Model()->RegenerateView();
    Model()->AxesChanged();
  }

  // Repainted whole when invalidated, in parts after a scroll, as the
  // window's paint event repaints it.
  TBufferPanel Panel{Width, Height, TBufferPanelMode::Scrolls};
  std::unique_ptr<TVxDocument> Doc;
};

TScene& Scene() {
  static TScene S;
  return S;
}

// One notch of the wheel at full view, in (positive argument) or out,
// about a point left of and above the panel's middle; the view goes back to
// full view between iterations (not timed).
void BM_WheelNotch(benchmark::State& State) {
  TScene& S = Scene();
  const TBenchWorkers Workers(State.range(1));
  const auto Delta = static_cast<int16_t>(State.range(0));
  int64_t Repaints = 0;
  for (auto _ : State) {
    S.FullView();
    const TBenchClock::time_point T0 = TBenchClock::now();
    S.Model()->PanelWheel(&S.Panel, 0, Delta, 700, 400);
    S.Settle();
    Repaints += S.Panel.Paint() != TBufferPanel::Nothing ? 1 : 0;
    State.SetIterationTime(BenchSeconds(T0));
  }
  State.counters["repaints"] = static_cast<double>(Repaints);
  State.counters["shown"] = static_cast<double>(S.Model()->GetDisplayList().size());
}

// One step of a pan drag at full view: 40 pixels right and 25 down, then
// back, in turn.
void BM_PanStep(benchmark::State& State) {
  TScene& S = Scene();
  const TBenchWorkers Workers(State.range(0));
  S.FullView();
  int32_t Sign = 1;
  int64_t Repaints = 0;
  for (auto _ : State) {
    const TBenchClock::time_point T0 = TBenchClock::now();
    S.Model()->PanByPixels(40 * Sign, 25 * Sign);
    S.Settle();
    Repaints += S.Panel.Paint() != TBufferPanel::Nothing ? 1 : 0;
    State.SetIterationTime(BenchSeconds(T0));
    Sign = -Sign;
  }
  State.counters["repaints"] = static_cast<double>(Repaints);
  State.counters["shown"] = static_cast<double>(S.Model()->GetDisplayList().size());
}

// The regeneration of the view alone (the display list rebuilt for it).
void BM_RegenerateView(benchmark::State& State) {
  TScene& S = Scene();
  const TBenchWorkers Workers(State.range(0));
  S.FullView();
  for (auto _ : State) S.Model()->RegenerateView();
}

// The panel's repaint alone, the view unchanged.
void BM_PanelRepaint(benchmark::State& State) {
  TScene& S = Scene();
  const TBenchWorkers Workers(State.range(0));
  S.FullView();
  for (auto _ : State) {
    S.Panel.InvalidatePanel();
    S.Panel.Paint();
    benchmark::DoNotOptimize(S.Panel.Buffer().Bits());
  }
}

}  // namespace

// Second argument (first for the others): the threads, 0 for the
// processors the process may run on, 1 for one thread.
BENCHMARK(BM_WheelNotch)
    ->Args({120, 0})
    ->Args({-120, 0})
    ->Args({120, 1})
    ->Args({-120, 1})
    ->Args({120, 2})
    ->Args({-120, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_PanStep)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_RegenerateView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PanelRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
