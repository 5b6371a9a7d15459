// vx-bench-deps: vx_core
// The per-character path of SHX text: 10-character texts run the way the
// text layout runs them (one pen state per text, pen reset per character);
// and the big font's file loaded and parsed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VxTempDir.h"
#include "core/drawing/VxShx.h"

namespace {

TVxShx& StandardFont() {
  static TVxShx F;
  static bool Loaded = false;
  if (!Loaded) {
    F.LoadShxFile(FindShxFile(GetShxFontsDir(), "txt.shx"));
    F.LoadBigFont(FindShxFile(GetShxFontsDir(), "gbcbig.shx"));
    Loaded = true;
  }
  return F;
}

void RunText(TVxShx& F, const char16_t* Text, TVxShxParams& P) {
  P.Polylines.clear();
  P.OriginX = P.OriginY = 0;
  for (const char16_t* C = Text; *C; ++C) {
    P.ResetPen();
    P.Height = 2.5;
    P.Scale = 2.5 / F.GetHeight();
    P.StartPolyline();
    F.DrawShape(static_cast<uint16_t>(*C), P);
    P.FinishPolyline();
  }
}

void BM_ShxText10(benchmark::State& State) {
  TVxShx& F = StandardFont();
  if (!F.Font()) {
    State.SkipWithError("txt.shx not found beside the program");
    return;
  }
  TVxShxParams P;
  for (auto _ : State) {
    RunText(F, u"Part-0815A", P);
    benchmark::DoNotOptimize(P.Polylines.data());
  }
  State.SetItemsProcessed(State.iterations() * 10);
}
BENCHMARK(BM_ShxText10);

void BM_ShxTextChinese10(benchmark::State& State) {
  TVxShx& F = StandardFont();
  if (!F.BigFont()) {
    State.SkipWithError("gbcbig.shx not found beside the program");
    return;
  }
  TVxShxParams P;
  for (auto _ : State) {
    RunText(F, u"中文字体测试图纸标题", P);
    benchmark::DoNotOptimize(P.Polylines.data());
  }
  State.SetItemsProcessed(State.iterations() * 10);
}
BENCHMARK(BM_ShxTextChinese10);

// Loading the big font from its file as a text first needing it does: the
// file found, read and parsed (with the height measured), and the font
// handed to the font object.  The parse is shared by every font of the
// program run naming the file, so each iteration gives a copy of the file a
// new time on disk first (outside the timing): the program reads a changed
// file afresh, and every timed load parses.
void BM_LoadBigFont(benchmark::State& State) {
  const std::string Source = FindShxFile(GetShxFontsDir(), "gbcbig.shx");
  if (Source.empty()) {
    State.SkipWithError("gbcbig.shx not found beside the program");
    return;
  }
  const TVxTempDir Dir("vx_bench");
  const std::string Path = Dir.File("gbcbig.shx");
  std::filesystem::copy_file(Source, Path);
  auto Stamp = std::filesystem::last_write_time(Path);
  for (auto _ : State) {
    State.PauseTiming();
    Stamp += std::chrono::seconds(1);
    std::filesystem::last_write_time(Path, Stamp);
    const int64_t Parsed = ShxFontFilesParsed();
    State.ResumeTiming();
    TVxShx F;
    F.LoadBigFont(Path);
    benchmark::DoNotOptimize(F.BigFont());
    State.PauseTiming();
    if (!F.BigFont() || ShxFontFilesParsed() != Parsed + 1) {
      State.SkipWithError("the big font was not parsed afresh");
      break;
    }
    State.ResumeTiming();
  }
}
BENCHMARK(BM_LoadBigFont)->Unit(benchmark::kMillisecond);

// The parse itself, of the big font's file image in memory.
void BM_ParseBigFont(benchmark::State& State) {
  const std::string Path = FindShxFile(GetShxFontsDir(), "gbcbig.shx");
  std::ifstream In(Path, std::ios::binary);
  const std::string Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  for (auto _ : State) {
    TVxShx F;
    F.LoadBigFontData(Path, Data);
    benchmark::DoNotOptimize(F.BigFont());
  }
}
BENCHMARK(BM_ParseBigFont)->Unit(benchmark::kMillisecond);

}  // namespace
