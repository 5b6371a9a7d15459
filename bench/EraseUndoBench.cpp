// vx-bench-deps: vx_actions
// Erasing a large part of a drawing and taking it back, as a user does it
// in the drawing window: a drawing of N lines (100,000, 300,000 and
// 1,000,000) tiling the view, driven through the drawing panel's callbacks
// with the real idle command.  Each benchmark times one step the user waits
// on, from the input event to the end of the repaint the window makes after
// it (a full repaint of a 1000 x 800 back buffer):
// - BM_WindowSelect: the two clicks of a selection window around every
//   line (the first in empty space, the second closing the window);
// - BM_EraseSelection: the Delete key on that selection;
// - BM_UndoErase: Ctrl+Z after that erase;
// - BM_RedoErase: Ctrl+Y after that undo.
// What each step needs before it (the selection, the erase, the undo) is
// made with the timer paused.  The counter "paint_s" is the share of the
// step spent in the repaint.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "BenchQtApp.h"
#include "VxActions.h"
#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxPanelIntf.h"
#include "VxUndo.h"

namespace {

struct TDrawing : TBenchDocument {
  TRect2D View{};
  int32_t Size = 0;

  explicit TDrawing(int32_t N) : Size(N) {
    View = Layout->GetViewRect();
    // Short slanted lines in a square grid over the middle 80 % of the view.
    int32_t Side = 1;
    while (Side * Side < N) ++Side;
    const double W = View.X2 - View.X1, H = View.Y2 - View.Y1;
    const double X0 = View.X1 + W * 0.1, Y0 = View.Y1 + H * 0.1;
    const double DX = W * 0.8 / Side, DY = H * 0.8 / Side;
    std::vector<std::unique_ptr<TVxEntity>> Lines;
    Lines.reserve(static_cast<size_t>(N));
    for (int32_t I = 0; I < N; ++I) {
      const double X = X0 + (I % Side) * DX, Y = Y0 + (I / Side) * DY;
      auto L = CreateEntity<TVxLine>(Doc.get(), false);
      L->SetXData(TSegment2D{{X, Y}, {X + DX * 0.7, Y + DY * 0.5}});
      Lines.push_back(std::move(L));
    }
    List->AddEntities(std::move(Lines));
    Doc->UndoRedo()->Clear();
    Panel.PaintIfInvalidated();
  }

  TPoint Px(double X, double Y) const {
    return Layout->GetActiveAxes()->PointToPixel(TPoint2D{X, Y});
  }
  void Mouse(TVxMouseKind Kind, TPoint P) { Panel.Callbacks.OnMouse(&Panel, Kind, P, 0, mbLeft); }
  void Key(uint16_t VKey, TShiftState Shift) {
    uint16_t K = VKey;
    Panel.Callbacks.OnKey(&Panel, 0, K, Shift);
    K = VKey;
    Panel.Callbacks.OnKey(&Panel, 1, K, Shift);
  }
  // A window from the lower left to the upper right corner of the view,
  // around every line: press, move, press.
  void WindowSelect() {
    const double W = View.X2 - View.X1, H = View.Y2 - View.Y1;
    const TPoint A = Px(View.X1 + W * 0.05, View.Y1 + H * 0.05);
    const TPoint B = Px(View.X2 - W * 0.05, View.Y2 - H * 0.05);
    Mouse(mkMouseMove, A);
    Mouse(mkMouseDown, A);
    Mouse(mkMouseUp, A);
    Mouse(mkMouseMove, B);
    Mouse(mkMouseDown, B);
    Mouse(mkMouseUp, B);
  }
  void Erase() { Key(VK_DELETE, 0); }
  void Undo() { Key('Z', ssCtrl); }
  void Redo() { Key('Y', ssCtrl); }
  // Back to N lines, nothing selected, no undo step, painted.
  void Reset(int64_t N) {
    if (List->Count() != N) Undo();
    Layout->ClearSelection();
    Doc->UndoRedo()->Clear();
    Panel.PaintIfInvalidated();
  }
};

TDrawing& Drawing(int32_t N) {
  // One drawing lives at a time: a million lines take their room.
  static std::unique_ptr<TDrawing> D;
  if (!D || D->Size != N) {
    D.reset();
    D = std::make_unique<TDrawing>(N);
  }
  return *D;
}

enum TStep { stSelect, stErase, stUndo, stRedo };

void RunStep(benchmark::State& State, TStep Step) {
  const auto N = static_cast<int32_t>(State.range(0));
  TDrawing& D = Drawing(N);
  double Paint = 0;
  for (auto _ : State) {
    State.PauseTiming();
    D.Reset(N);
    if (Step != stSelect) D.WindowSelect();
    if (Step == stUndo || Step == stRedo) D.Erase();
    if (Step == stRedo) D.Undo();
    D.Panel.PaintIfInvalidated();
    State.ResumeTiming();
    switch (Step) {
      case stSelect: D.WindowSelect(); break;
      case stErase: D.Erase(); break;
      case stUndo: D.Undo(); break;
      case stRedo: D.Redo(); break;
    }
    Paint += D.Panel.PaintIfInvalidated();
    State.PauseTiming();
    const int64_t Selected = static_cast<int64_t>(D.Layout->GetSelectedList().size());
    const int64_t Count = D.List->Count();
    const bool Right = Step == stSelect ? Selected == N : Step == stUndo ? Count == N : Count == 0;
    if (!Right) State.SkipWithError("the step did not do what it should");
    State.ResumeTiming();
  }
  State.counters["paint_s"] = benchmark::Counter(Paint, benchmark::Counter::kAvgIterations);
  State.counters["lines"] = N;
}

void BM_WindowSelect(benchmark::State& State) { RunStep(State, stSelect); }
void BM_EraseSelection(benchmark::State& State) { RunStep(State, stErase); }
void BM_UndoErase(benchmark::State& State) { RunStep(State, stUndo); }
void BM_RedoErase(benchmark::State& State) { RunStep(State, stRedo); }

double Min(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }
double Max(const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); }

// Each repetition times one step; the drawing is made once per size, so
// the benchmarks of one size run together.
void Sizes(benchmark::internal::Benchmark* B) {
  B->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", Min)
      ->ComputeStatistics("max", Max)
      ->UseRealTime();
}

#define VX_STEPS(N)                                   \
  BENCHMARK(BM_WindowSelect)->Arg(N)->Apply(Sizes);   \
  BENCHMARK(BM_EraseSelection)->Arg(N)->Apply(Sizes); \
  BENCHMARK(BM_UndoErase)->Arg(N)->Apply(Sizes);      \
  BENCHMARK(BM_RedoErase)->Arg(N)->Apply(Sizes);

VX_STEPS(100000)
VX_STEPS(300000)
VX_STEPS(1000000)

}  // namespace
