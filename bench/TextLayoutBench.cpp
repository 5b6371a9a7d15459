// vx-bench-deps: vx_core
// Layout of many short texts: 100,000 texts of 10 characters each, in an SHX
// style (txt.shx of the fonts folder beside the program) and, for
// comparison, in a TrueType style.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VxShx.h"
#include "VxTextLayout.h"

namespace {

// Measures text layout alone, with nothing painted. Both benchmarks take the same strings from
// MakeTexts before their loops, then lay out the whole set once per iteration at height 2.5. The
// result sizes are summed into a value the compiler must keep.
constexpr int kTexts = 100000;

std::vector<std::string> MakeTexts() {
  std::vector<std::string> Texts;
  Texts.reserve(kTexts);
  const char* Words[] = {"Wall-", "Door ", "R=", "AXIS ", "%%c", "Beam-"};
  for (int I = 0; I < kTexts; ++I) {
    std::string T = Words[I % 6] + std::to_string(100000 + I * 7);
    // Cuts or pads to ten characters: "Wall-100000" becomes "Wall-10000", and "R=100014" becomes
    // "R=100014xx".
    T.resize(10, 'x');
    Texts.push_back(T);
  }
  return Texts;
}

void BM_ShxLayout100k(benchmark::State& State) {
  TVxShx Font;
  Font.LoadShxFile(GetShxFontsDir() + "/txt.shx");
  // Without the font there is nothing to measure, so the benchmark reports an error before making
  // the texts.
  if (!Font.Font()) {
    State.SkipWithError("txt.shx not found in the fonts folder");
    return;
  }
  const std::vector<std::string> Texts = MakeTexts();
  TVxTextParams Params;
  Params.Alignment = taMiddleCenter;
  Params.Rotation = 30;
  TPoint2DArray Frame;
  TPoint2DArrays Strokes;
  double W = 0, H = 0;
  size_t Points = 0;
  for (auto _ : State) {
    for (int I = 0; I < kTexts; ++I) {
      ShxTextToStrokes(&Font, Texts[static_cast<size_t>(I)], {I * 1.0, I * 0.5}, 2.5, Params, W, H,
                       Frame, Strokes);
      // Adds the number of strokes in each text, not the points within them.
      Points += Strokes.size();
    }
    benchmark::DoNotOptimize(Points);
  }
  State.SetItemsProcessed(State.iterations() * kTexts);
}
BENCHMARK(BM_ShxLayout100k)->Unit(benchmark::kMillisecond);

void BM_TTFLayout100k(benchmark::State& State) {
  TVxTTF Font;  // Arial
  const std::vector<std::string> Texts = MakeTexts();
  // Left at its defaults, whereas the SHX run sets middle-centre alignment and a rotation of 30.
  TVxTextParams Params;
  TPoint2DArray Frame;
  TVxTTFPolygonArray Polygons;
  double W = 0, H = 0;
  size_t Count = 0;
  for (auto _ : State) {
    for (int I = 0; I < kTexts; ++I) {
      TTFTextToPolygons(&Font, Texts[static_cast<size_t>(I)], {I * 1.0, 0}, 2.5, Params, W, H,
                        Frame, Polygons);
      Count += Polygons.size();
    }
    benchmark::DoNotOptimize(Count);
  }
  // Counts texts as items, so the reported rate is texts per second.
  State.SetItemsProcessed(State.iterations() * kTexts);
}
BENCHMARK(BM_TTFLayout100k)->Unit(benchmark::kMillisecond);

}  // namespace
