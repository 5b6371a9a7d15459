// vx-bench-deps: vx_core
// The native drawing file is assembled in memory and read back from memory.
// This times the save and the load (the read into new content and the
// swap included) of a drawing with 2,000 layers and 20 paper layouts, and
// the same through the XML tree; and the making of a new, empty document.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchQtApp.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxLayers.h"
#include "VxLayouts.h"
#include "VxStreams.h"
#include "VxTempDir.h"
#include "VxXml.h"

namespace {

std::unique_ptr<TVxDocument> LargeDrawing() {
  BenchQtApp();
  auto Doc = std::make_unique<TVxDocument>();
  for (int I = 0; I < 2000; ++I) {
    auto Layer = std::make_unique<TVxLayer>();
    Layer->SetName("Layer" + std::to_string(I));
    Doc->Layers()->Add(std::move(Layer));
  }
  for (int I = 0; I < 20; ++I) Doc->Layouts()->AddLayout("Sheet" + std::to_string(I), false);
  return Doc;
}

void BM_NativeSave(benchmark::State& State) {
  auto Doc = LargeDrawing();
  for (auto _ : State) {
    TMemoryStreamEx S(VxNativeFileBlockSize);
    Doc->SaveToStream(S);
    benchmark::DoNotOptimize(S.Size());
  }
}
BENCHMARK(BM_NativeSave)->Unit(benchmark::kMillisecond);

void BM_NativeLoad(benchmark::State& State) {
  auto Doc = LargeDrawing();
  TMemoryStreamEx S(VxNativeFileBlockSize);
  Doc->SaveToStream(S);
  TVxDocument Target;
  for (auto _ : State) {
    S.SetPosition(0);
    Target.LoadFromStream(S);
    benchmark::DoNotOptimize(Target.IDSeed());
  }
}
BENCHMARK(BM_NativeLoad)->Unit(benchmark::kMillisecond);

void BM_XmlLoad(benchmark::State& State) {
  auto Doc = LargeDrawing();
  TVxXMLDocument Xml;
  Doc->SaveToXml(Xml.Root());
  TVxDocument Target;
  for (auto _ : State) {
    Target.LoadFromXml(Xml.Root());
    benchmark::DoNotOptimize(Target.IDSeed());
  }
}
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_NewDocument(benchmark::State& State) {
  BenchQtApp();
  for (auto _ : State) {
    TVxDocument Doc;
    benchmark::DoNotOptimize(Doc.IDSeed());
  }
}
BENCHMARK(BM_NewDocument)->Unit(benchmark::kMillisecond);

// Opening a small drawing (a few layers) from its file into a
// document, as File Open does: what an open costs besides the drawing's own
// contents.
void OpenSmallDrawing(benchmark::State& State, bool Xml) {
  BenchQtApp();
  const TVxTempDir Dir("vx_bench");
  const std::string File = Dir.File(Xml ? "small.xml" : "small.velm");
  {
    TVxDocument Doc;
    for (int I = 0; I < 5; ++I) {
      auto Layer = std::make_unique<TVxLayer>();
      Layer->SetName("Layer" + std::to_string(I));
      Doc.Layers()->Add(std::move(Layer));
    }
    if (!(Xml ? Doc.SaveToXmlFile(File) : Doc.SaveToFile(File))) {
      State.SkipWithError("the drawing was not saved");
      return;
    }
  }
  TVxDocument Target;
  for (auto _ : State) {
    if (!(Xml ? Target.LoadFromXmlFile(File) : Target.LoadFromFile(File))) {
      State.SkipWithError("the drawing did not load");
      break;
    }
  }
}
void BM_OpenSmallNative(benchmark::State& State) { OpenSmallDrawing(State, false); }
BENCHMARK(BM_OpenSmallNative)->Unit(benchmark::kMillisecond);
void BM_OpenSmallXml(benchmark::State& State) { OpenSmallDrawing(State, true); }
BENCHMARK(BM_OpenSmallXml)->Unit(benchmark::kMillisecond);

}  // namespace
