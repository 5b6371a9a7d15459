// vx-bench-deps: vx_actions
// The hatch command's pick of a region with many islands, as a user does it
// in the drawing window: a rectangle holding 30 x 30 circles, the command
// in its pick-points mode (its dialog a stand-in that answers at once).
// BM_HatchPick900Islands times the click inside the rectangle (the
// boundary search over the nearest entities, then over every entity in
// the region's box for its islands, the previews) and the right click
// whose dialog answers OK (the hatch built with its 901 loops and added),
// each followed by the repaint the window makes (a full repaint of a
// 1000 x 800 back buffer; its share in the counter "paint_s").  The
// drawing is made, and the command started, with the timer paused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "BenchQtApp.h"
#include "VxActionHatch.h"
#include "VxActions.h"
#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxCircle.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxHatch.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxPanelIntf.h"
#include "VxRect.h"

namespace {

// The hatch dialog: pick points at its first showing, OK at the next.
class TAnswerDialog : public IVxHatchDialog {
 public:
  void SetDocument(TVxDocument*) override {}
  void SetPatternName(const std::string& Name) override { FPattern = Name; }
  std::string GetPatternName() const override { return FPattern; }
  void SetAngle(double V) override { FAngle = V; }
  double GetAngle() const override { return FAngle; }
  void SetScale(double V) override { FScale = V; }
  double GetScale() const override { return FScale; }
  void SetStyle(TVxHatchStyle S) override { FStyle = S; }
  TVxHatchStyle GetStyle() const override { return FStyle; }
  void UpdatePreview() override {}
  void SetOkEnabled(bool) override {}
  void SetBoundaryEnabled(bool) override {}
  uint8_t ShowModal() override {
    FChoice = FShown++ == 0 ? hcPickPoints : hcOk;
    return FChoice;
  }
  uint8_t Choice() const override { return FChoice; }

 private:
  std::string FPattern = "ANSI31";
  double FAngle = 0;
  double FScale = 0.1;
  TVxHatchStyle FStyle = hsNormal;
  int FShown = 0;
  uint8_t FChoice = hcNone;
};

struct TDrawing : TBenchDocument {
  TDrawing() {
    VxHatchDialogFactory() = [] { return std::make_unique<TAnswerDialog>(); };
    std::vector<std::unique_ptr<TVxEntity>> Items;
    auto R = CreateEntity<TVxRect>(Doc.get(), false);
    R->SetFromCorners(TRect2D{0, 0, 62, 62});
    Items.push_back(std::move(R));
    for (int Y = 0; Y < 30; ++Y)
      for (int X = 0; X < 30; ++X) {
        auto C = CreateEntity<TVxCircle>(Doc.get(), false);
        C->SetXData(TCircle2D{{2.0 + 2 * X, 2.0 + 2 * Y}, 0.5});
        Items.push_back(std::move(C));
      }
    List->AddEntities(std::move(Items));
    Layout->ZoomExtents();
    Panel.PaintIfInvalidated();
  }

  void Mouse(TVxMouseKind Kind, const TPoint2D& At, TMouseButton Button) {
    TPoint P = Layout->GetActiveAxes()->PointToPixel(At);
    Panel.Callbacks.OnMouse(&Panel, Kind, P, 0, Button);
  }
  void Click(const TPoint2D& At, TMouseButton Button) {
    Mouse(mkMouseMove, At, Button);
    Mouse(mkMouseDown, At, Button);
    Mouse(mkMouseUp, At, Button);
  }
};

double Min(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }
double Max(const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); }

void BM_HatchPick900Islands(benchmark::State& State) {
  TDrawing D;
  double Paint = 0, Loops = 0;
  const TPoint2D Inside{0.5, 31};
  for (auto _ : State) {
    State.PauseTiming();
    D.CmdLine.Callback(&D.CmdLine, "hatch");
    D.Panel.PaintIfInvalidated();
    State.ResumeTiming();
    D.Click(Inside, mbLeft);
    Paint += D.Panel.PaintIfInvalidated();
    D.Click(Inside, mbRight);
    Paint += D.Panel.PaintIfInvalidated();
    State.PauseTiming();
    auto* H = dynamic_cast<TVxHatch*>(D.List->GetItem(-1));
    if (!H || !D.Layout->IsIdle()) {
      State.SkipWithError("no hatch made");
      break;
    }
    Loops = static_cast<double>(H->Loops().size());
    D.List->RemoveAt(-1);
    D.Doc->UndoRedo()->Clear();
    State.ResumeTiming();
  }
  State.counters["paint_s"] = benchmark::Counter(Paint, benchmark::Counter::kAvgIterations);
  // The region and its islands: 901.
  State.counters["loops"] = Loops;
}

BENCHMARK(BM_HatchPick900Islands)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->UseRealTime();

}  // namespace
