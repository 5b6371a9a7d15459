// vx-bench-deps: vx_actions
// A rectangular array of 100 x 100 copies of a selection of ten entities:
// 99,990 new entities added to the drawing, all in one undo step.
#include <benchmark/benchmark.h>

#include <memory>

#include "VxActions.h"
#include "VxArrays.h"
#include "VxCircle.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxUndo.h"

namespace {

void BM_RectArray100x100(benchmark::State& State) {
  VxRegisterAll();
  for (auto _ : State) {
    // Building the document and its selection stays outside the measured time, so only the undo
    // group and the array call count.
    State.PauseTiming();
    auto Doc = std::make_unique<TVxDocument>();
    TVxLayout* Layout = Doc->Layouts()->Active();
    for (int I = 0; I < 10; ++I) {
      std::unique_ptr<TVxEntity> E;
      // Even indices give five lines and odd ones five circles, one unit apart in X.
      if (I % 2 == 0) {
        auto L = CreateEntity<TVxLine>(Doc.get(), false);
        L->SetXData(TSegment2D{{I * 1.0, 0}, {I + 0.8, 0.7}});
        E = std::move(L);
      } else {
        auto C = CreateEntity<TVxCircle>(Doc.get(), false);
        C->SetXData(TCircle2D{{I * 1.0, 0.5}, 0.4});
        E = std::move(C);
      }
      // The plain pointer is kept for SelectEntity, because E gives up the entity on the next
      // line.
      TVxEntity* Raw = E.get();
      std::unique_ptr<TVxObject> Obj(E.release());
      Layout->AddEntity(Obj);
      Layout->SelectEntity(Raw);
    }
    const int32_t Before = Doc->UndoRedo()->GetUndoCount();
    State.ResumeTiming();

    Doc->BeginUndoGroup("array");
    const int64_t Made = ArrayEntitiesRect(Layout, 100, 100, 12, 2, 0);
    Doc->EndUndoGroup();

    State.PauseTiming();
    // The original occupies one of the 100 x 100 cells, so 10 entities x 9,999 cells gives 99,990;
    // the group must add exactly one undo step.
    if (Made != 99990 || Doc->UndoRedo()->GetUndoCount() != Before + 1)
      State.SkipWithError("wrong number of copies or undo steps");
    // The document is destroyed while the clock is stopped, as freeing about 100,000 entities
    // would otherwise be timed.
    Doc.reset();
    State.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_RectArray100x100)->Unit(benchmark::kMillisecond)->Iterations(3);
