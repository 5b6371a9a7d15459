// vx-bench-deps: vx_core
// The entity list of a drawing's model layout holding 1,000,000 small boxes
// (the simplest entity: the common entity record plus four doubles): saving
// it to the binary stream, loading it back (each entity created by its
// TypeID, attached, registered in the document) with the heap bytes the
// loaded list takes beyond the entity objects themselves, and picking one
// entity at a point once the display list has been built.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>

#include <memory>
#include <random>

#include "VxDocument.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxEntityPool.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxStreams.h"

namespace {

constexpr int32_t BoxTypeID = 61;
constexpr int32_t Side = 1000;  // Side x Side boxes

class TBenchBox : public TVxEntity {
 public:
  int32_t GetTypeID() const override { return BoxTypeID; }
  bool DoUpdate(IVxAxes*) override {
    SetBounds(Box);
    return true;
  }
  bool HitTest(const TPoint2D& P) const override {
    const TRect2D& B = Bounds();
    return P.X >= B.X1 && P.X <= B.X2 && P.Y >= B.Y1 && P.Y <= B.Y2;
  }
  void SaveToStream(TStream& Stream) const override {
    TVxEntity::SaveToStream(Stream);
    StreamWriteDouble(Stream, Box.X1);
    StreamWriteDouble(Stream, Box.Y1);
    StreamWriteDouble(Stream, Box.X2);
    StreamWriteDouble(Stream, Box.Y2);
  }
  void LoadFromStream(TStream& Stream) override {
    TVxEntity::LoadFromStream(Stream);
    Box.X1 = StreamReadDouble(Stream);
    Box.Y1 = StreamReadDouble(Stream);
    Box.X2 = StreamReadDouble(Stream);
    Box.Y2 = StreamReadDouble(Stream);
    Update();
  }
  TRect2D Box{0, 0, 1, 1};
};

struct TDrawing {
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Model = nullptr;
  TVxEntities* List = nullptr;
  TRect2D View{};
};

QCoreApplication* App() {
  // Freed memory stays with the process, as in a long-running program.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  static int Argc = 1;
  static char Name[] = "bench";
  static char* Argv[] = {Name, nullptr};
  static QCoreApplication* A = new QCoreApplication(Argc, Argv);
  return A;
}

// A document whose model holds Side x Side boxes tiling its view.
TDrawing MakeDrawing() {
  App();
  RegisterEntity<TVxEntities>(VxEntitiesTypeID, "TVxEntities");
  RegisterEntity<TBenchBox>(BoxTypeID, "TBenchBox");
  TDrawing D;
  D.Doc = std::make_unique<TVxDocument>();
  D.Model = D.Doc->Layouts()->Model();
  D.List = dynamic_cast<TVxEntities*>(D.Model->GetEntities());
  D.View = D.Model->GetViewRect();
  const double W = (D.View.X2 - D.View.X1) / Side, H = (D.View.Y2 - D.View.Y1) / Side;
  std::vector<std::unique_ptr<TVxEntity>> Boxes;
  Boxes.reserve(static_cast<size_t>(Side) * Side);
  for (int32_t R = 0; R < Side; ++R)
    for (int32_t C = 0; C < Side; ++C) {
      auto B = std::make_unique<TBenchBox>();
      const double X = D.View.X1 + C * W, Y = D.View.Y1 + R * H;
      B->Box = TRect2D{X, Y, X + W * 0.8, Y + H * 0.8};
      Boxes.push_back(std::move(B));
    }
  D.List->SetSilentAdd(true);
  D.List->AddEntities(std::move(Boxes));
  D.List->SetSilentAdd(false);
  return D;
}

TDrawing& Shared() {
  static TDrawing D = MakeDrawing();
  return D;
}

// Saving into a memory stream that already holds a saved drawing (its pages
// are in place), so that the time is the list's and not the kernel's.
void BM_SaveBinary(benchmark::State& State) {
  TDrawing& D = Shared();
  TMemoryStreamEx S(1u << 24);
  D.List->SaveToStream(S);
  for (auto _ : State) {
    S.SetPosition(0);
    D.List->SaveToStream(S);
    benchmark::DoNotOptimize(S.Position());
  }
  State.counters["bytes"] = static_cast<double>(S.Size());
  State.counters["entities"] = D.List->Count();
}
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loading into the empty model list of a fresh document, as opening a
// drawing does.  The memory has held a loaded drawing before (the first
// load of a process also pays for the kernel handing out fresh pages, see
// BM_LoadBinaryColdHeap); the bytes the loaded list takes beyond the entity
// objects are counted.
// The heap's bytes in use outside the entity pool's chunks, blocks the
// allocator maps on their own included.
double HeapBytes() {
  const struct mallinfo2 M = mallinfo2();
  return static_cast<double>(M.uordblks) + static_cast<double>(M.hblkhd) -
         static_cast<double>(TVxEntityPool::Entities().ChunkBytes());
}

void BM_LoadBinary(benchmark::State& State) {
  TMemoryStreamEx S(1u << 24);
  Shared().List->SaveToStream(S);
  double Extra = 0;
  int32_t Count = 0;
  // The entity objects live in the entity pool (slots of their size
  // rounded up to 16 bytes); every other byte the load takes comes from the
  // heap.
  const double SlotWaste =
      static_cast<double>((sizeof(TBenchBox) + 15) / 16 * 16 - sizeof(TBenchBox));
  auto LoadOnce = [&](bool Timed) {
    auto Doc = std::make_unique<TVxDocument>();
    auto* Target = dynamic_cast<TVxEntities*>(Doc->Layouts()->Model()->GetEntities());
    const double Before = HeapBytes();
    S.SetPosition(0);
    if (Timed) State.ResumeTiming();
    Target->LoadFromStream(S);
    if (Timed) State.PauseTiming();
    const double After = HeapBytes();
    Count = Target->Count();
    Extra = (After - Before) / Count + SlotWaste;
  };
  LoadOnce(false);  // warms the heap
  for (auto _ : State) {
    State.PauseTiming();
    LoadOnce(true);
    State.ResumeTiming();
  }
  State.counters["entities"] = Count;
  State.counters["bytes_per_entity_beyond_object"] = Extra;
  State.counters["entity_object_bytes"] = static_cast<double>(sizeof(TBenchBox));
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first load of a process, into fresh memory (run it alone in a fresh
// process, --benchmark_filter=ColdHeap, for the cold figure).
void BM_LoadBinaryColdHeap(benchmark::State& State) {
  TMemoryStreamEx S(1u << 24);
  Shared().List->SaveToStream(S);
  for (auto _ : State) {
    State.PauseTiming();
    malloc_trim(0);
    auto Doc = std::make_unique<TVxDocument>();
    auto* Target = dynamic_cast<TVxEntities*>(Doc->Layouts()->Model()->GetEntities());
    S.SetPosition(0);
    State.ResumeTiming();
    Target->LoadFromStream(S);
    State.PauseTiming();
    Doc.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_LoadBinaryColdHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PointPick(benchmark::State& State) {
  TDrawing& D = Shared();
  D.Model->UpdateDisplayList();
  std::mt19937 Rng(7);
  std::uniform_real_distribution<double> X(D.View.X1, D.View.X2), Y(D.View.Y1, D.View.Y2);
  int64_t Found = 0;
  for (auto _ : State) {
    TVxEntity* E = D.Model->PickEntity(TPoint2D{X(Rng), Y(Rng)});
    Found += E != nullptr;
    benchmark::DoNotOptimize(E);
  }
  State.counters["display_list"] = static_cast<double>(D.Model->GetDisplayList().size());
  State.counters["hit_ratio"] =
      static_cast<double>(Found) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_PointPick)->Unit(benchmark::kMicrosecond);

void BM_DisplayListBuild(benchmark::State& State) {
  TDrawing& D = Shared();
  for (auto _ : State) D.Model->UpdateDisplayList();
  State.counters["display_list"] = static_cast<double>(D.Model->GetDisplayList().size());
}
BENCHMARK(BM_DisplayListBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
