// vx-bench-deps: vx_entities
// A change of view over a drawing of 100,000 construction lines, beside the
// same over 100,000 lines (the floor, in the same run), shown whole in a
// drawing panel of 1920 x 1080 pixels, as the window carries it out: one
// pan step of a drag by whole pixels (the list shown is kept and the panel
// scrolls), one wheel notch out (the list is kept: it shows everything)
// and one notch in (the list is collected again), each followed by what
// the timers of the layout and of its view run (the regeneration of the
// view and the settled change) and by the panel's repaint of its back
// buffer, then a pick in a part of the panel the view change brought in
// (counter "found": the picks that found an entity there).
// The lines are the construction lines' parts in the first view, so that
// both drawings paint the same pixels there.  BM_Collect times the
// collection of the list alone, as a view that takes in less makes it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BenchPanel.h"
#include "BenchQtApp.h"
#include "BenchWorkers.h"
#include "VxAxes.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxXLine.h"
#include "geometry/VxGeo2D.h"

namespace {

constexpr int32_t Count = 100000;
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;
// The first view: 2000 x 1125 units.
constexpr double ViewW = 2000;
constexpr double ViewH = 1125;

enum TKind { kLines = 0, kXLines = 1 };

struct TScene {
  explicit TScene(TKind Kind) {
    BenchQtApp();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetDrawPanel(&Panel);
    std::mt19937 Rng(4711);
    std::uniform_real_distribution<double> X(0, ViewW), Y(0, ViewH), Ang(0, 180);
    const TRect2D View{0, 0, ViewW, ViewH};
    std::vector<std::unique_ptr<TVxEntity>> New;
    New.reserve(Count);
    while (static_cast<int32_t>(New.size()) < Count) {
      const TPoint2D P{X(Rng), Y(Rng)};
      const double A = Ang(Rng) * M_PI / 180;
      const TLine2D Through{P, TPoint2D{P.X + std::cos(A), P.Y + std::sin(A)}};
      TPoint2DArray Ends;
      IntersectLineRect(Through, View, Ends, 1e-8);
      if (Ends.size() != 2) continue;
      if (Kind == kXLines) {
        auto L = CreateEntity<TVxXLine>(Doc.get(), false);
        L->SetXData(Through);
        New.push_back(std::move(L));
      } else {
        auto L = CreateEntity<TVxLine>(Doc.get(), false);
        L->SetXData(TSegment2D{Ends[0], Ends[1]});
        New.push_back(std::move(L));
      }
    }
    auto* List = dynamic_cast<TVxEntities*>(Model()->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    List->SetSilentAdd(false);
    Model()->RebuildDisplayList();
    FullView();
  }
  ~TScene() { Doc->SetDrawPanel(nullptr); }
  TVxLayout* Model() const { return Doc->Layouts()->Model(); }

  // The whole first view, regenerated and painted (not timed).
  void FullView() {
    TVxAxes* A = Model()->GetActiveAxes();
    A->SetScale(100);
    A->SetView(TVxRange{0, ViewW}, TVxRange{0, ViewH}, Width, Height, 0, 0);
    Model()->RebuildDisplayList();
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
  // A pick at a pixel of the panel: what lies there.
  bool Pick(int32_t Px, int32_t Py) {
    const TVxAxes* A = Model()->GetActiveAxes();
    return Model()->PickEntity(TPoint2D{A->PixelToX(Px), A->PixelToY(Py)}) != nullptr;
  }

  TBufferPanel Panel{Width, Height, TBufferPanelMode::Scrolls};
  std::unique_ptr<TVxDocument> Doc;
};

TScene& Scene(TKind Kind) {
  static TScene Lines(kLines);
  static TScene XLines(kXLines);
  return Kind == kLines ? Lines : XLines;
}

// Arguments: the drawing (0 lines, 1 construction lines), the step (0 a
// pan of 40 pixels right and 25 down, then back; 1 a notch out; 2 a notch
// in), the threads (0: the processors the process may run on).  The pick
// is at the panel's left edge, which a pan right and a notch out bring in.
void BM_ViewChange(benchmark::State& State) {
  const auto Kind = static_cast<TKind>(State.range(0));
  const int64_t Step = State.range(1);
  TScene& S = Scene(Kind);
  const TBenchWorkers Workers(State.range(2));
  S.FullView();
  int32_t Sign = 1;
  int64_t Found = 0, Repaints = 0;
  for (auto _ : State) {
    if (Step != 0) S.FullView();
    const TBenchClock::time_point T0 = TBenchClock::now();
    if (Step == 0)
      S.Model()->PanByPixels(40 * Sign, 25 * Sign);
    else
      S.Model()->PanelWheel(&S.Panel, 0, Step == 1 ? -120 : 120, Width / 2, Height / 2);
    S.Settle();
    Repaints += S.Panel.Paint() != TBufferPanel::Nothing ? 1 : 0;
    Found += S.Pick(Sign > 0 ? 10 : Width - 10, Height / 2) ? 1 : 0;
    State.SetIterationTime(BenchSeconds(T0));
    if (Step == 0) Sign = -Sign;
  }
  State.counters["found"] = static_cast<double>(Found);
  State.counters["repaints"] = static_cast<double>(Repaints);
  State.counters["shown"] = static_cast<double>(S.Model()->GetDisplayList().size());
}

// The list collected for a view after a change of view (what the
// regeneration of a view that takes in less does): the view goes in turn
// to the first view and to one 37 units to the right and 23 up (not timed).
void BM_Collect(benchmark::State& State) {
  const auto Kind = static_cast<TKind>(State.range(0));
  TScene& S = Scene(Kind);
  const TBenchWorkers Workers(State.range(1));
  S.FullView();
  TVxAxes* A = S.Model()->GetActiveAxes();
  double Shift = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Shift = Shift == 0 ? 37 : 0;
    A->SetView(TVxRange{Shift, ViewW + Shift}, TVxRange{Shift * 23 / 37, ViewH + Shift * 23 / 37},
               Width, Height, 0, 0);
    State.ResumeTiming();
    S.Model()->RebuildDisplayList();
    benchmark::DoNotOptimize(S.Model()->GetDisplayList().data());
  }
  State.counters["shown"] = static_cast<double>(S.Model()->GetDisplayList().size());
}

}  // namespace

BENCHMARK(BM_ViewChange)
    ->ArgNames({"xlines", "step", "threads"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_Collect)
    ->ArgNames({"xlines", "threads"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
