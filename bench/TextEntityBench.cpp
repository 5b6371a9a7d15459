// vx-bench-deps: vx_entities
// 100,000 one-line texts of ten characters in the Standard SHX style,
// regenerated and painted in a full view into a 1920 x 1080 back buffer
// (one frame), and the regeneration alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchQtApp.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxText.h"

namespace {

constexpr int32_t TextCount = 100000;
constexpr int32_t Columns = 200;
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

struct TScene {
  TScene() {
    BenchQtApp();
    Doc = std::make_unique<TVxDocument>();
    const char* Words[] = {"Wall-", "Door ", "R=", "AXIS ", "Beam-"};
    Texts.reserve(TextCount);
    for (int32_t I = 0; I < TextCount; ++I) {
      std::string S = Words[I % 5] + std::to_string(100000 + I * 7);
      S.resize(10, 'x');
      auto T = CreateEntity<TVxText>(Doc.get(), false);
      T->BeginUpdate();
      T->SetContents(S);
      T->SetHeight(2.5);
      T->SetPosition(TPoint2D{(I % Columns) * 30.0, (I / Columns) * 6.75});
      T->EndUpdate();
      Texts.push_back(std::move(T));
    }
    // The whole drawing on the screen.
    Axes.SetView(TVxRange{-5, 6000}, TVxRange{-5, 3380}, Width, Height, 0, 0);
    Bitmap.SetSize(Width, Height);
    Regenerate();
  }
  void Regenerate() {
    for (auto& T : Texts) T->Update(&Axes);
  }
  void Paint() {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& T : Texts) T->Draw(Canvas, &Axes);
  }
  std::unique_ptr<TVxDocument> Doc;
  std::vector<std::unique_ptr<TVxText>> Texts;
  TVxAxes Axes;
  TVxBitmap Bitmap;
};

TScene& Scene() {
  static TScene S;
  return S;
}

void BM_TextsRegenerateAndPaintFullView(benchmark::State& State) {
  TScene& S = Scene();
  if (!S.Texts.front()->IsShx()) {
    State.SkipWithError("the Standard style has no SHX font (Fonts folder missing)");
    return;
  }
  for (auto _ : State) {
    S.Regenerate();
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
  State.counters["texts"] = TextCount;
}

void BM_TextsRegenerateOnly(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) S.Regenerate();
}

void BM_TextsPaintOnly(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) {
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

}  // namespace

BENCHMARK(BM_TextsRegenerateAndPaintFullView)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextsRegenerateOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextsPaintOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
