// vx-bench-deps: vx_dxf
// The DXF writer on a drawing of 100,000 entities of every kind that exists
// (lines now, each fourth on a layer of its own with a colour and weight of
// its own): the whole file built in memory, and saved to a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchQtApp.h"
#include "VxDocument.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "tables/VxColors.h"
#include "tables/VxLayers.h"

namespace {

constexpr int32_t EntityCount = 100000;

std::unique_ptr<TVxDocument> MakeDrawing() {
  BenchQtApp();
  RegisterEntityTypes();
  auto Doc = std::make_unique<TVxDocument>();
  TVxLayer* Walls = Doc->Layers()->Add(std::make_unique<TVxLayer>("Walls"));
  auto* List = static_cast<TVxEntities*>(Doc->Layouts()->Model()->GetEntities());
  List->Reserve(EntityCount);
  const auto Kinds = RegisteredEntityKinds();
  for (int32_t I = 0; I < EntityCount; ++I) {
    std::unique_ptr<TVxEntity> E;
    // Every kind with a typical instance in turn, lines in between.
    if (!Kinds.empty()) {
      const TVxEntityKindInfo& K = Kinds[static_cast<size_t>(I) % Kinds.size()];
      if (K.TypeID != tidLine && K.TypeID != tidInsert) E = K.Sample(Doc.get());
    }
    if (!E) {
      auto L = CreateEntity<TVxLine>(Doc.get(), true);
      L->SetXData(TSegment2D{{I * 0.5, I * 0.25}, {I * 0.5 + 10.125, I * 0.25 - 3.5}});
      if (I % 4 == 0) {
        L->SetLayer(Walls);
        L->SetLineWeight(35);
      }
      E = std::move(L);
    }
    List->AppendQuiet(std::move(E));
  }
  return Doc;
}

void BM_DxfWriteToMemory(benchmark::State& State) {
  auto Doc = MakeDrawing();
  size_t Bytes = 0;
  for (auto _ : State) {
    TVxDxfWriter W(Doc.get());
    W.Version = 2;
    const std::string Text = W.SaveToString();
    Bytes = Text.size();
    benchmark::DoNotOptimize(Text.data());
  }
  State.counters["entities"] = EntityCount;
  State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_DxfWriteToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfSaveToFile(benchmark::State& State) {
  auto Doc = MakeDrawing();
  const std::filesystem::path File = std::filesystem::temp_directory_path() /
                                     ("vx-dxf-bench-" + std::to_string(::getpid()) + ".dxf");
  for (auto _ : State) {
    TVxDxfWriter W(Doc.get());
    W.Version = 2;
    if (!W.SaveToFile(File.string())) State.SkipWithError("save failed");
  }
  std::error_code E;
  std::filesystem::remove(File, E);
  State.counters["entities"] = EntityCount;
}
BENCHMARK(BM_DxfSaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
