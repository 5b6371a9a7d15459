// vx-bench-deps: vx_entities
// 100,000 one-line texts of ten characters in the Standard SHX style,
// regenerated and painted in a full view into a 1920 x 1080 back buffer
// (one frame), and the regeneration alone; a frame zoomed in so that about
// a thousand of them are painted glyph by glyph, in the SHX style and in a
// TrueType style; and the heap bytes one text holds in a drawing read from
// the native file and from the XML file, with the bytes of its object in
// the entity pool apart.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchQtApp.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityPool.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxTempDir.h"
#include "VxText.h"

namespace {

constexpr int32_t TextCount = 100000;
constexpr int32_t Columns = 200;
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

std::string Word(int32_t I) {
  const char* Words[] = {"Wall-", "Door ", "R=", "AXIS ", "Beam-"};
  std::string S = Words[I % 5] + std::to_string(100000 + I * 7);
  S.resize(10, 'x');
  return S;
}

struct TScene {
  // Style null: the Standard style.
  explicit TScene(const char* TTFName = nullptr) {
    BenchQtApp();
    Doc = std::make_unique<TVxDocument>();
    TVxTextStyle* Style = nullptr;
    if (TTFName) {
      Style = Doc->TextStyles()->GetItemByName("TTF");
      Style->TTF()->SetFontName(TTFName);
    }
    Texts.reserve(TextCount);
    for (int32_t I = 0; I < TextCount; ++I) {
      auto T = CreateEntity<TVxText>(Doc.get(), false);
      T->BeginUpdate();
      if (Style) T->SetTextStyle(Style);
      T->SetContents(Word(I));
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
  void Paint() { Paint(Axes); }
  void Paint(IVxAxes& View) {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& T : Texts) T->Draw(Canvas, &View);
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

TScene& TTFScene() {
  static TScene S("Arial");
  return S;
}

// A view of 600 x 338 units: 20 columns of 50 rows of texts, each about
// eight pixels high.
void ZoomedPaint(benchmark::State& State, TScene& S) {
  TVxAxes Zoomed;
  Zoomed.SetView(TVxRange{-5, 595}, TVxRange{-5, 333}, Width, Height, 0, 0);
  for (auto _ : State) {
    S.Paint(Zoomed);
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

void BM_TextsPaintZoomed(benchmark::State& State) {
  TScene& S = Scene();
  if (!S.Texts.front()->IsShx()) {
    State.SkipWithError("the Standard style has no SHX font (Fonts folder missing)");
    return;
  }
  ZoomedPaint(State, S);
}

void BM_TTFTextsPaintZoomed(benchmark::State& State) { ZoomedPaint(State, TTFScene()); }

double HeapInUse() {
  const struct mallinfo2 M = mallinfo2();
  return static_cast<double>(M.uordblks) + static_cast<double>(M.hblkhd);
}

// The heap one text of the Standard style holds in a drawing opened from
// the native file (argument 0) or the XML file (1): a drawing of 100,000
// texts against the same drawing without them.
void BM_TextBytes(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  const bool Xml = State.range(0) == 1;
  const TVxTempDir Dir("vx_bench");
  const std::string Full = Dir.File(Xml ? "full.xml" : "full.velm");
  const std::string Empty = Dir.File(Xml ? "empty.xml" : "empty.velm");
  {
    auto Write = [&](const std::string& File, int32_t Count) {
      TVxDocument Doc;
      TVxLayout* Model = Doc.Layouts()->Model();
      for (int32_t I = 0; I < Count; ++I) {
        auto T = CreateEntity<TVxText>(&Doc, false);
        T->BeginUpdate();
        T->SetContents(Word(I));
        T->SetHeight(2.5);
        T->SetPosition(TPoint2D{(I % 1000) * 12.5, (I / 1000) * 7.25});
        T->EndUpdate();
        std::unique_ptr<TVxObject> Obj = std::move(T);
        Model->AddEntity(Obj);
      }
      return Xml ? Doc.SaveToXmlFile(File) : Doc.SaveToFile(File);
    };
    if (!Write(Full, TextCount) || !Write(Empty, 0)) {
      State.SkipWithError("save failed");
      return;
    }
  }
  // The heap held by the drawing, and the entity pool's slots it holds (the
  // pool keeps its chunks, so after the first load the heap no longer shows
  // the entity objects themselves).
  struct THeld {
    double Heap = -1;
    double Pool = 0;
  };
  const auto Held = [Xml](const std::string& File) {
    malloc_trim(0);
    THeld H;
    const double Before = HeapInUse();
    const double PoolBefore = static_cast<double>(TVxEntityPool::Entities().InUseBytes());
    auto Doc = std::make_unique<TVxDocument>();
    if (!(Xml ? Doc->LoadFromXmlFile(File) : Doc->LoadFromFile(File))) return H;
    H.Heap = HeapInUse() - Before;
    H.Pool = static_cast<double>(TVxEntityPool::Entities().InUseBytes()) - PoolBefore;
    Doc.reset();
    return H;
  };
  Held(Full);  // warms the heap
  double Bytes = 0, Pool = 0;
  for (auto _ : State) {
    const THeld F = Held(Full), E = Held(Empty);
    Bytes = (F.Heap - E.Heap) / TextCount;
    Pool = (F.Pool - E.Pool) / TextCount;
  }
  State.counters["bytes_per_text"] = Bytes;
  State.counters["pool_bytes_per_text"] = Pool;
  State.SetLabel(Xml ? "xml" : "native");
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
BENCHMARK(BM_TextsPaintZoomed)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TTFTextsPaintZoomed)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TextBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
