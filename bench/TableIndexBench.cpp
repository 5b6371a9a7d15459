// vx-bench-deps: vx_core
// Where a table item stands: IndexOf of every item of a layer table and of
// a block table of 1 to 1,024 items, which asks the item's class for its
// slot and reads the position there, beside a plain search of the same list
// for the same items (what a short list could do instead), in the same
// run.  Time per item looked up; and, for scale, the time a layer added to
// a short table takes, IndexOf included.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxLayers.h"

namespace {

// A layer table of Count layers ("0" and Count - 1 more).
std::unique_ptr<TVxLayers> Layers(int64_t Count) {
  auto T = std::make_unique<TVxLayers>();
  for (int64_t I = T->Count(); I < Count; ++I)
    T->Add(std::make_unique<TVxLayer>("Layer-" + std::to_string(I)));
  return T;
}

// A block table of Count blocks (the arrowhead blocks left out).
std::unique_ptr<TVxBlocks> Blocks(int64_t Count) {
  auto T = std::make_unique<TVxBlocks>();
  T->Clear();
  for (int64_t I = 0; I < Count; ++I) {
    auto B = std::make_unique<TVxBlock>();
    B->SetName("Block-" + std::to_string(I));
    T->Add(B);
  }
  return T;
}

template <class TTable>
std::vector<const TVxObject*> ItemsOf(const TTable& T, int32_t Count) {
  std::vector<const TVxObject*> Items;
  for (int32_t I = 0; I < Count; ++I) Items.push_back(T.GetItem(I));
  return Items;
}

// Looks every item up, by IndexOf (Search false) or by searching the list.
template <class TTable>
void LookUp(benchmark::State& State, const TTable& T, int32_t Count, bool Search) {
  const std::vector<const TVxObject*> Items = ItemsOf(T, Count);
  for (auto _ : State)
    for (const TVxObject* Item : Items) {
      int32_t Pos = -1;
      if (Search) {
        for (int32_t I = 0; I < Count && Pos < 0; ++I)
          if (T.GetItem(I) == Item) Pos = I;
      } else {
        Pos = T.IndexOf(Item);
      }
      benchmark::DoNotOptimize(Pos);
    }
  State.SetItemsProcessed(State.iterations() * Count);
}

void BM_LayersIndexOf(benchmark::State& State) {
  const auto T = Layers(State.range(0));
  LookUp(State, *T, T->Count(), State.range(1) != 0);
  State.SetLabel(State.range(1) != 0 ? "searched" : "IndexOf");
}

void BM_BlocksIndexOf(benchmark::State& State) {
  const auto T = Blocks(State.range(0));
  LookUp(State, *T, T->GetCount(), State.range(1) != 0);
  State.SetLabel(State.range(1) != 0 ? "searched" : "IndexOf");
}

// What a caller of IndexOf does with it: a table of Count layers made
// afresh (each Add asks IndexOf whether the table holds the layer
// already); time per layer added.
void BM_LayersAdd(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(Layers(State.range(0)));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LayersAdd)->Arg(4)->Arg(16)->Repetitions(5)->ReportAggregatesOnly(true);

void Sizes(benchmark::internal::Benchmark* B) {
  for (int64_t Count : {1, 4, 16, 64, 1024})
    for (int64_t Search : {0, 1}) B->Args({Count, Search});
}

BENCHMARK(BM_LayersIndexOf)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BlocksIndexOf)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
