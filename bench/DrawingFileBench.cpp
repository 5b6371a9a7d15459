// vx-bench-deps: vx_core vx_entities
// The drawing files with real lines in the model: the native file of a
// drawing of 1,000,000 lines and the XML file of one of 100,000 lines, each
// saved to a file and opened from it (the whole document operation: the
// trial read into a new document included, and for XML the parse of the
// file).  The loads report the peak of the bytes in use while loading over
// what the loaded drawing holds afterwards ("peak_over_drawing").
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "BenchQtApp.h"
#include "VxTempDir.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityPool.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

namespace {

// A drawing whose model holds Count lines on a grid of about square cells.
std::unique_ptr<TVxDocument> LineDrawing(int32_t Count) {
  BenchQtApp();
  RegisterEntityTypes();
  auto Doc = std::make_unique<TVxDocument>();
  auto* List = static_cast<TVxEntities*>(Doc->Layouts()->Model()->GetEntities());
  std::vector<std::unique_ptr<TVxEntity>> Lines;
  Lines.reserve(static_cast<size_t>(Count));
  const int32_t Side = 1000;
  for (int32_t I = 0; I < Count; ++I) {
    auto L = CreateEntity<TVxLine>(Doc.get(), true);
    const double X = (I % Side) * 10.0, Y = (I / Side) * 10.0;
    L->SetXData(TSegment2D{TPoint2D{X, Y}, TPoint2D{X + 7.5, Y + 3.25}});
    Lines.push_back(std::move(L));
  }
  List->SetSilentAdd(true);
  List->AddEntities(std::move(Lines));
  List->SetSilentAdd(false);
  return Doc;
}

// The bytes held through operator new now and at most since the last
// reset.
std::atomic<int64_t> HeldBytes{0};
std::atomic<int64_t> PeakBytes{0};

void CountNew(void* P) {
  if (!P) return;
  const int64_t Now = HeldBytes += static_cast<int64_t>(malloc_usable_size(P));
  int64_t Peak = PeakBytes.load(std::memory_order_relaxed);
  while (Now > Peak && !PeakBytes.compare_exchange_weak(Peak, Now)) {
  }
}

void CountDelete(void* P) {
  if (P) HeldBytes -= static_cast<int64_t>(malloc_usable_size(P));
}

// A file in the program's own temporary folder, removed when it ends.
std::string ScratchFile(const std::string& Name) {
  static const TVxTempDir Dir("vx_bench");
  return Dir.File(Name);
}

constexpr int32_t NativeLines = 1000000;
constexpr int32_t XmlLines = 100000;

void BM_NativeSaveLines(benchmark::State& State) {
  auto Doc = LineDrawing(NativeLines);
  const std::string File = ScratchFile("lines.velm");
  for (auto _ : State) benchmark::DoNotOptimize(Doc->SaveToFile(File));
  State.counters["bytes"] = static_cast<double>(std::filesystem::file_size(File));
}
BENCHMARK(BM_NativeSaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

int64_t PoolInUse() { return static_cast<int64_t>(TVxEntityPool::Entities().InUseBytes()); }

// Opening a drawing into a new document, on a heap that has held a loaded
// drawing before, as in a program that has been running for a while (the
// first load of a process also pays for the kernel handing out fresh
// pages).  The peak of the bytes in use while loading (with FileBytes, the
// file's bytes held in memory by the read) is reported over what the loaded
// drawing holds.
template <class TLoad>
void TimedLoads(benchmark::State& State, int64_t FileBytes, const TLoad& Load) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  {
    TVxDocument Warm;
    Load(Warm);
  }
  double Ratio = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Target = std::make_unique<TVxDocument>();
    const int64_t Base = HeldBytes;
    const int64_t PoolBase = PoolInUse();
    PeakBytes = Base;
    State.ResumeTiming();
    if (!Load(*Target)) State.SkipWithError("the drawing did not load");
    State.PauseTiming();
    // Entity objects live in the entity pool, outside operator new; they
    // only grow during a load, so adding their final bytes to the heap's
    // peak bounds the true peak from above.
    const int64_t Pool = PoolInUse() - PoolBase;
    Ratio = static_cast<double>(PeakBytes - Base + Pool + FileBytes) /
            static_cast<double>(HeldBytes - Base + Pool);
    Target.reset();
    State.ResumeTiming();
  }
  State.counters["peak_over_drawing"] = Ratio;
}

void BM_NativeLoadLines(benchmark::State& State) {
  const std::string File = ScratchFile("lines.velm");
  LineDrawing(NativeLines)->SaveToFile(File);
  TimedLoads(State, static_cast<int64_t>(std::filesystem::file_size(File)),
             [&](TVxDocument& Target) { return Target.LoadFromFile(File); });
}
BENCHMARK(BM_NativeLoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlSaveLines(benchmark::State& State) {
  auto Doc = LineDrawing(XmlLines);
  const std::string File = ScratchFile("lines.xml");
  for (auto _ : State) benchmark::DoNotOptimize(Doc->SaveToXmlFile(File));
  State.counters["bytes"] = static_cast<double>(std::filesystem::file_size(File));
}
BENCHMARK(BM_XmlSaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlLoadLines(benchmark::State& State) {
  const std::string File = ScratchFile("lines.xml");
  LineDrawing(XmlLines)->SaveToXmlFile(File);
  // The XML file is parsed as it is read, in blocks: its bytes are never
  // all in memory.
  TimedLoads(State, 0, [&](TVxDocument& Target) { return Target.LoadFromXmlFile(File); });
}
BENCHMARK(BM_XmlLoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

void* operator new(size_t Size) {
  void* P = std::malloc(Size ? Size : 1);
  if (!P) throw std::bad_alloc();
  CountNew(P);
  return P;
}
void* operator new[](size_t Size) { return operator new(Size); }
void operator delete(void* P) noexcept {
  CountDelete(P);
  std::free(P);
}
void operator delete[](void* P) noexcept { operator delete(P); }
void operator delete(void* P, size_t) noexcept { operator delete(P); }
void operator delete[](void* P, size_t) noexcept { operator delete(P); }
