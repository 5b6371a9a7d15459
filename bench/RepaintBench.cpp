// vx-bench-deps: vx_widgets
// Repainting after a change: a line added to a drawing of a million lines,
// and line commands typed one after another as the headless driver types
// them, each followed by the repaint a window would get.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchPanel.h"
#include "VxActions.h"
#include "VxBitmap.h"
#include "VxCmdLine.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "util/VxStrings.h"

namespace {

constexpr int32_t Width = 1000;
constexpr int32_t Height = 800;

void App() {
  static int Argc = 1;
  static char Name[] = "bench";
  static char* Argv[] = {Name, nullptr};
  static auto* A = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto* G = new QGuiApplication(Argc, Argv);
    VxRegisterAll();
    return G;
  }();
  (void)A;
}

class TQuietCmdLine : public TVxCmdLineLogic {
 public:
  std::string InputText() const override { return FInput; }
  void Type(const std::string& Line) {
    for (char C : Line) {
      if (InputKeyPress(static_cast<uint8_t>(C))) continue;
      FInput += C;
    }
    InputKeyPress(13);
  }

 protected:
  void SetInputText(const std::string& Text) override { FInput = Text; }
  void InputBackspace() override {
    if (!FInput.empty()) FInput.pop_back();
  }
  void InputCaretToEnd(bool) override {}
  void AppendLogLine(const std::string&) override {}
  void ClearLog() override {}

 private:
  std::string FInput;
};

// A document shown in a buffer panel, with a command line.
struct TShown {
  TShown() {
    App();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Doc->SetDrawPanel(&Panel);
  }
  ~TShown() {
    Doc->SetCmdLine(nullptr);
    Doc->SetDrawPanel(nullptr);
  }
  TVxLayout* Model() const { return Doc->Layouts()->Model(); }
  TQuietCmdLine CmdLine;
  // Repainted where it was invalidated, as a window's paint would repaint
  // it.
  TBufferPanel Panel{Width, Height, TBufferPanelMode::Regions};
  std::unique_ptr<TVxDocument> Doc;
};

// A million short lines over 2000 x 1600 units shown whole, then one line
// added and the panel repainted per iteration.
void BM_AddLineToMillion(benchmark::State& State) {
  static TShown* S = [] {
    auto* T = new TShown;
    TVxLayout* Model = T->Model();
    Model->GetActiveAxes()->SetView(TVxRange{0, 2000}, TVxRange{0, 1600}, Width, Height, 0, 0);
    std::mt19937 Rng(7);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1600), D(-2, 2);
    std::vector<std::unique_ptr<TVxEntity>> New;
    New.reserve(1000000);
    for (int32_t I = 0; I < 1000000; ++I) {
      auto L = CreateEntity<TVxLine>(T->Doc.get(), false);
      const double X0 = X(Rng), Y0 = Y(Rng);
      L->SetXData(TSegment2D{{X0, Y0}, {X0 + D(Rng), Y0 + D(Rng)}});
      New.push_back(std::move(L));
    }
    auto* List = dynamic_cast<TVxEntities*>(Model->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    List->SetSilentAdd(false);
    List->UpdateAll();
    Model->UpdateDisplayList();
    T->Panel.InvalidatePanel();
    T->Panel.Paint();
    return T;
  }();
  std::mt19937 Rng(11);
  std::uniform_real_distribution<double> X(0, 2000), Y(0, 1600);
  int64_t Whole = 0;
  for (auto _ : State) {
    auto L = CreateEntity<TVxLine>(S->Doc.get(), false);
    const double X0 = X(Rng), Y0 = Y(Rng);
    L->SetXData(TSegment2D{{X0, Y0}, {X0 + 3, Y0 + 2}});
    std::unique_ptr<TVxObject> O = std::move(L);
    S->Model()->AddEntity(O);
    Whole += S->Panel.Paint() == TBufferPanel::All ? 1 : 0;
  }
  State.counters["whole_repaints"] = static_cast<double>(Whole);
}

// Line commands typed as vxrun types them: each command, its two points
// and the empty line that ends it, then the repaint.
void BM_LineCommands(benchmark::State& State) {
  const int32_t N = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    TShown S;
    std::mt19937 Rng(3);
    std::uniform_real_distribution<double> X(0, 400), Y(0, 300);
    char Buf[64];
    for (int32_t I = 0; I < N; ++I) {
      const double X0 = X(Rng), Y0 = Y(Rng);
      S.CmdLine.Type("line");
      std::snprintf(Buf, sizeof Buf, "%.3f,%.3f", X0, Y0);
      S.CmdLine.Type(Buf);
      std::snprintf(Buf, sizeof Buf, "%.3f,%.3f", X0 + 3, Y0 + 2);
      S.CmdLine.Type(Buf);
      S.CmdLine.Type("");
      QCoreApplication::processEvents();
      S.Panel.Paint();
    }
    benchmark::DoNotOptimize(S.Doc.get());
  }
  State.counters["commands"] = N;
}

}  // namespace

BENCHMARK(BM_AddLineToMillion)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_LineCommands)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
