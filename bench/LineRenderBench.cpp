// vx-bench-deps: vx_entities
// Regenerating and painting a million lines in a full view into a 1920 x
// 1080 back buffer, the figures of one frame.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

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

// A drawing of short lines of 0.2 to 4 units scattered over 2000 x 1125
// units, shown whole (about one pixel per unit).
struct TScene {
  TScene() {
    std::mt19937 Rng(12345);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1125), Len(0.2, 4), Ang(0, 360);
    TVxColor Color;
    Lines.reserve(LineCount);
    for (int32_t I = 0; I < LineCount; ++I) {
      auto L = std::make_unique<TVxLine>();
      const double X0 = X(Rng), Y0 = Y(Rng), D = Len(Rng), A = Ang(Rng) * M_PI / 180;
      L->SetXData(TSegment2D{{X0, Y0}, {X0 + D * std::cos(A), Y0 + D * std::sin(A)}});
      Color.SetTrueColor(RGB(I % 256, 128, 255 - I % 256));
      L->SetColor(&Color);
      Lines.push_back(std::move(L));
    }
    Axes.SetView(TVxRange{0, 2000}, TVxRange{0, 1125}, Width, Height, 0, 0);
    Bitmap.SetSize(Width, Height);
    // As after loading a drawing, every line has been regenerated once.
    Regenerate();
  }
  void Regenerate() {
    for (auto& L : Lines) L->Update(&Axes);
  }
  // Each line regenerated and painted in turn: one visit per line.
  void RegenerateAndPaint() {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& L : Lines) {
      L->Update(&Axes);
      L->Draw(Canvas, &Axes);
    }
  }
  void Paint() {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& L : Lines) L->Draw(Canvas, &Axes);
  }
  std::vector<std::unique_ptr<TVxLine>> Lines;
  TVxAxes Axes;
  TVxBitmap Bitmap;
};

TScene& Scene() {
  static TScene S;
  return S;
}

// The same lines in the model of a drawing (owned by its entity list, with
// the document's layer, colour and line type), drawn in the model's view.
struct TDrawingScene {
  TDrawingScene() {
    static int Argc = 1;
    static char Name[] = "bench";
    static char* Argv[] = {Name, nullptr};
    static QCoreApplication App(Argc, Argv);
    Doc = std::make_unique<TVxDocument>();
    TVxLayout* Model = Doc->Layouts()->Model();
    TVxAxes* View = Model->GetActiveAxes();
    View->SetView(TVxRange{0, 2000}, TVxRange{0, 1125}, Width, Height, 0, 0);
    Axes = View;
    std::vector<std::unique_ptr<TVxEntity>> New;
    New.reserve(LineCount);
    for (auto& L : Scene().Lines) {
      auto C = CreateEntity<TVxLine>(Doc.get(), false);
      C->SetXData(TSegment2D{L->StartPoint(), L->EndPoint()});
      C->SetColor(L->Color());
      Lines.push_back(C.get());
      New.push_back(std::move(C));
    }
    auto* List = dynamic_cast<TVxEntities*>(Model->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    Bitmap.SetSize(Width, Height);
    for (TVxLine* L : Lines) L->Update(Axes);
    Model->UpdateDisplayList();
  }
  void Frame() {
    for (TVxLine* L : Lines) L->Update(Axes);
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (TVxLine* L : Lines) L->Draw(Canvas, Axes);
  }
  // The frame the drawing panel paints: the layout's display list drawn
  // through its paint road (styles, selection state) into the back buffer.
  void PaintLayout() {
    Bitmap.Clear(Color32(clBlack));
    Doc->Layouts()->Model()->Paint(nullptr, Bitmap.GetCanvas(), 0);
  }
  void RegenerateAndPaintLayout() {
    for (TVxLine* L : Lines) L->Update(Axes);
    PaintLayout();
  }
  std::unique_ptr<TVxDocument> Doc;
  IVxAxes* Axes = nullptr;
  std::vector<TVxLine*> Lines;
  TVxBitmap Bitmap;
};

TDrawingScene& DrawingScene() {
  static TDrawingScene S;
  return S;
}

void BM_RegenerateAndPaintFrame(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) {
    S.Regenerate();
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
  State.counters["lines"] = LineCount;
  State.counters["line_object_bytes"] = static_cast<double>(sizeof(TVxLine));
}

void BM_RegenerateAndPaintEachLine(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) {
    S.RegenerateAndPaint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

void BM_RegenerateOnly(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) S.Regenerate();
}

void BM_PaintOnly(benchmark::State& State) {
  TScene& S = Scene();
  S.Regenerate();
  for (auto _ : State) {
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

void BM_RegenerateAndPaintFrameInDrawing(benchmark::State& State) {
  TDrawingScene& S = DrawingScene();
  for (auto _ : State) {
    S.Frame();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

// The panel's repaint of a full frame through the layout.
void BM_LayoutPaintFrame(benchmark::State& State) {
  TDrawingScene& S = DrawingScene();
  for (auto _ : State) {
    S.PaintLayout();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
  State.counters["shown"] = static_cast<double>(S.Doc->Layouts()->Model()->GetDisplayList().size());
}

// A regeneration of every line for the view, then the panel's repaint.
void BM_LayoutRegenerateAndPaintFrame(benchmark::State& State) {
  TDrawingScene& S = DrawingScene();
  for (auto _ : State) {
    S.RegenerateAndPaintLayout();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

}  // namespace

BENCHMARK(BM_LayoutPaintFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LayoutRegenerateAndPaintFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateAndPaintFrameInDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateAndPaintFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateAndPaintEachLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
