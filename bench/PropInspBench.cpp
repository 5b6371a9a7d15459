// vx-bench-deps: vx_widgets
// The property road for a large selection: listing the published
// properties common to 10,000 selected lines (the editors of
// BuildPropEditors, one pair per line and property) and filling a property
// page with one row per editor, each showing the editor's visible value
// (which compares the value of every line), then painting the page once.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLine.h"
#include "VxPropEditors.h"
#include "VxPropInsp.h"

namespace {

void App() {
  static int Argc = 1;
  static char Name[] = "bench";
  static char* Argv[] = {Name, nullptr};
  static auto* A = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(Argc, Argv);
  }();
  (void)A;
}

// A row bound to one editor, as an inspector binds it.
class TEditorItem : public TVxPropsPageItem {
 public:
  using TVxPropsPageItem::TVxPropsPageItem;
  void SetEditor(std::unique_ptr<TVxPropEditor> AEditor) {
    Editor = std::move(AEditor);
    const TVxPropAttributes A = Editor->GetAttributes();
    SetCaption(Editor->GetName());
    SetExpandable(A & paSubProperties ? ieYes : ieNo);
    SetReadOnly(Editor->IsAnyReadOnly() || (A & paReadOnly));
    SetEditStyle(A & paValueList ? esPickList : A & paDialog ? esEllipsis : esSimple);
    SetListOnly(A & paListOnly);
    Value = Editor->GetVisibleValue();
  }
  std::string GetDisplayValue() override { return Value; }
  std::unique_ptr<TVxPropEditor> Editor;
  std::string Value;
};

class TEditorPage : public TVxPropsPage {
 public:
  std::unique_ptr<TVxPropsPageItem> CreateItem(TVxPropsPageItem* Parent) override {
    return std::make_unique<TEditorItem>(this, Parent);
  }
};

void BM_CommonPropertiesOfLines(benchmark::State& State) {
  App();
  RegisterEntityTypes();
  TVxDocument Doc;
  std::vector<std::unique_ptr<TVxLine>> Lines;
  std::vector<TVxObject*> Objects;
  const int N = static_cast<int>(State.range(0));
  for (int i = 0; i < N; ++i) {
    auto L = CreateEntity<TVxLine>(&Doc, false);
    // Equal starts, different ends: some rows show a value, some none.
    L->SetXData(TSegment2D{{1, 2}, {3.0 + i, 4.0 + (i % 7)}});
    Objects.push_back(L.get());
    Lines.push_back(std::move(L));
  }
  auto Class = [](TVxObject* Obj, const TVxPropInfo* Info) {
    return VxSelectEditorClass(Obj, Info, pkDefault, nullptr, nullptr);
  };
  TEditorPage Page;
  Page.resize(240, 500);
  Page.show();
  QImage Image(240, 500, QImage::Format_ARGB32);
  size_t Rows = 0;
  for (auto _ : State) {
    TVxPropEditorList Editors;
    BuildPropEditors(nullptr, Objects, tkAny, false, Editors, Class, false);
    Page.BeginUpdate();
    Page.Items()->Clear();
    Page.Items()->SetCount(static_cast<int32_t>(Editors.size()));
    for (size_t i = 0; i < Editors.size(); ++i)
      static_cast<TEditorItem*>(Page.Items()->Item(static_cast<int32_t>(i)))
          ->SetEditor(std::move(Editors[i]));
    Page.EndUpdate();
    Page.render(&Image);
    Rows = static_cast<size_t>(Page.RowCount());
    benchmark::DoNotOptimize(Rows);
  }
  State.counters["rows"] = static_cast<double>(Rows);
}
BENCHMARK(BM_CommonPropertiesOfLines)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
