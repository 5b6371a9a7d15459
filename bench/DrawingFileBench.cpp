// vx-bench-deps: vx_core vx_entities
// The drawing files with real lines in the model: the native file of a
// drawing of 1,000,000 lines and the XML file of one of 100,000 lines, each
// saved and opened (the whole document operation: the trial read into a
// new document included, and for XML the parse of the file text).  The
// loads report the peak heap in use while loading over the heap the loaded
// drawing holds afterwards ("peak_over_drawing"), measured from an empty
// heap with mallinfo2.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

void App() {
  static int Argc = 1;
  static char Name[] = "bench";
  static char* Argv[] = {Name, nullptr};
  static QCoreApplication* A = new QCoreApplication(Argc, Argv);
  (void)A;
}

// A drawing whose model holds Count lines on a grid of about square cells.
std::unique_ptr<TVxDocument> LineDrawing(int32_t Count) {
  App();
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

size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// Samples the heap in use every millisecond while a load runs.
class THeapPeak {
 public:
  THeapPeak() : FPeak(HeapInUse()), FThread([this] { Run(); }) {}
  ~THeapPeak() { Stop(); }
  size_t Stop() {
    if (FThread.joinable()) {
      FDone = true;
      FThread.join();
    }
    FPeak = std::max(FPeak.load(), HeapInUse());
    return FPeak;
  }

 private:
  void Run() {
    while (!FDone) {
      const size_t Now = HeapInUse();
      if (Now > FPeak) FPeak = Now;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::atomic<size_t> FPeak;
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

constexpr int32_t NativeLines = 1000000;
constexpr int32_t XmlLines = 100000;

void BM_NativeSaveLines(benchmark::State& State) {
  auto Doc = LineDrawing(NativeLines);
  TMemoryStreamEx S(VxNativeFileBlockSize);
  for (auto _ : State) {
    S.SetPosition(0);
    Doc->SaveToStream(S);
    benchmark::DoNotOptimize(S.Position());
  }
  State.counters["bytes"] = static_cast<double>(S.Size());
}
BENCHMARK(BM_NativeSaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening a drawing: the file's bytes are in memory, the document is new.
template <class TLoad>
void TimedLoads(benchmark::State& State, const TLoad& Load) {
  double Ratio = 0;
  for (auto _ : State) {
    State.PauseTiming();
    malloc_trim(0);
    const size_t Base = HeapInUse();
    auto Target = std::make_unique<TVxDocument>();
    size_t Peak = 0;
    {
      THeapPeak Sampler;
      State.ResumeTiming();
      Load(*Target);
      State.PauseTiming();
      Peak = Sampler.Stop();
    }
    const double Held = static_cast<double>(HeapInUse() - Base);
    Ratio = static_cast<double>(Peak - Base) / Held;
    Target.reset();
    State.ResumeTiming();
  }
  State.counters["peak_over_drawing"] = Ratio;
}

void BM_NativeLoadLines(benchmark::State& State) {
  std::unique_ptr<TMemoryStreamEx> S;
  {
    auto Doc = LineDrawing(NativeLines);
    S = std::make_unique<TMemoryStreamEx>(VxNativeFileBlockSize);
    Doc->SaveToStream(*S);
  }
  TimedLoads(State, [&](TVxDocument& Target) {
    S->SetPosition(0);
    Target.LoadFromStream(*S);
  });
}
BENCHMARK(BM_NativeLoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlSaveLines(benchmark::State& State) {
  auto Doc = LineDrawing(XmlLines);
  size_t Bytes = 0;
  for (auto _ : State) {
    TVxXMLDocument Xml;
    Xml.SetFormatted(true);
    Doc->SaveToXml(Xml.Root());
    std::ostringstream Out;
    Xml.SaveToStream(Out);
    const std::string Text = Out.str();
    Bytes = Text.size();
    benchmark::DoNotOptimize(Text.data());
  }
  State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_XmlSaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlLoadLines(benchmark::State& State) {
  std::string Text;
  {
    auto Doc = LineDrawing(XmlLines);
    TVxXMLDocument Xml;
    Xml.SetFormatted(true);
    Doc->SaveToXml(Xml.Root());
    std::ostringstream Out;
    Xml.SaveToStream(Out);
    Text = Out.str();
  }
  TimedLoads(State, [&](TVxDocument& Target) {
    std::istringstream In(Text);
    TVxXMLDocument Xml;
    Xml.LoadFromStream(In);
    Target.LoadFromXml(Xml.Root());
  });
}
BENCHMARK(BM_XmlLoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
