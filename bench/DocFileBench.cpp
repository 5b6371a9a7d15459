// vx-bench-deps: vx_core
// The native drawing file is assembled in memory and read back from memory.
// This times the save and the load (the trial read in a new document
// included) of a drawing with 2,000 layers and 20 paper layouts, and the
// same through the XML tree; and the making of a new, empty document, which
// every load pays once for its trial read.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchQtApp.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxLayers.h"
#include "VxLayouts.h"
#include "VxStreams.h"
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

}  // namespace
