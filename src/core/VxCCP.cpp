#include "VxCCP.h"

#include <unordered_set>

#include "VxBlocks.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "tables/VxDimStyles.h"
#include "tables/VxLayers.h"
#include "tables/VxTextStyle.h"

namespace {

// The name of a table item, empty for none.
std::string ItemName(const TVxObject* Obj) {
  auto* Item = dynamic_cast<const TVxTableItem*>(Obj);
  return Item ? Item->GetItemName() : std::string();
}

// The item of a style table that replaces Current (a style of another
// table), following the mode.
template <class TTable, class TItem>
TVxObject* MapStyle(TTable* Table, TVxObject* Current, TVxRemapMode Mode) {
  if (!Table) return nullptr;
  if (!Current) return Mode == TVxRemapMode::rmFindOnly ? nullptr : Table->ActiveObject();
  const std::string Name = ItemName(Current);
  if (TVxObject* Found = Table->GetItemByName(Name)) return Found;
  if (Mode == TVxRemapMode::rmFindOnly) return nullptr;
  if (Mode == TVxRemapMode::rmXref) return Table->ActiveObject();
  auto Copy = std::make_unique<TItem>();
  Copy->Assign(Current);
  return Table->Add(std::move(Copy));
}

// Writes an object-valued published property (TextStyle, DimStyle) of an
// entity that has one.
template <class TTable, class TItem>
void RemapStyleProperty(TVxEntity* E, const char* Name, TTable* Table, TVxRemapMode Mode) {
  QMetaProperty Prop = VxFindProperty(E, Name);
  if (!VxIsObjectProperty(Prop) || !Prop.isWritable()) return;
  TVxObject* Current = VxGetObjectProperty(E, Name);
  TVxObject* Target = MapStyle<TTable, TItem>(Table, Current, Mode);
  if (Target != Current) VxWriteProperty(E, Name, VxObjectToVariant(Prop, Target));
}

TVxLayer* MapLayer(TVxLayers* Layers, TVxLayer* Current, TVxRemapMode Mode) {
  if (!Layers) return nullptr;
  if (!Current) return Mode == TVxRemapMode::rmAddMissing ? Layers->Active() : nullptr;
  if (TVxLayer* Found = Layers->GetItemByName(Current->Name())) return Found;
  if (Mode != TVxRemapMode::rmAddMissing) return nullptr;
  auto Copy = std::make_unique<TVxLayer>();
  Copy->Assign(Current);
  return Layers->Add(std::move(Copy));
}

void RemapEntity(TVxEntity* E, const TVxRemapTarget& Target, TVxRemapMode Mode,
                 std::unordered_set<const TVxBlock*>& Done);

// The target's block for a block of another table; a copy is added in the
// add mode, its entities mapped in turn.
TVxBlock* MapBlock(TVxBlock* Current, const TVxRemapTarget& Target, TVxRemapMode Mode,
                   std::unordered_set<const TVxBlock*>& Done) {
  if (!Current || !Target.Blocks || Mode == TVxRemapMode::rmXref) return nullptr;
  if (TVxBlock* Found = Target.Blocks->FindByName(Current->Name())) return Found;
  if (Mode != TVxRemapMode::rmAddMissing) return nullptr;
  auto Copy = std::make_unique<TVxBlock>();
  TVxBlock* Raw = Copy.get();
  // Attached before the copy, so that its entities keep their references
  // until they are mapped below.
  Copy->SetDocument(Current->GetDocument(), false);
  Copy->Assign(Current);
  if (!Target.Blocks->Add(Copy)) return nullptr;
  if (Done.insert(Raw).second)
    for (TVxEntity* Child : Raw->Entities()->Items()) RemapEntity(Child, Target, Mode, Done);
  return Raw;
}

// The layer and styles of an entity and, at any depth, of its child
// entities (the copies of an insert, the parts of a dimension).
void RemapStyles(TVxEntity* E, const TVxRemapTarget& Target, TVxRemapMode Mode, int32_t Depth) {
  if (!E || Depth > VxMaxBlockNesting) return;
  // A child without a layer keeps none.
  if (Depth == 0 || E->Layer()) {
    // The copy keeps its own line weight on the mapped layer.
    E->SetLayer(MapLayer(Target.Layers, E->Layer(), Mode));
  }
  RemapStyleProperty<TVxTextStyles, TVxTextStyle>(E, "TextStyle", Target.TextStyles, Mode);
  RemapStyleProperty<TVxDimStyles, TVxDimStyle>(E, "DimStyle", Target.DimStyles, Mode);
  if (auto* Subs = dynamic_cast<IVxSubEntities*>(E))
    for (TVxObject* Child : Subs->GetSubEntityList())
      RemapStyles(dynamic_cast<TVxEntity*>(Child), Target, Mode, Depth + 1);
}

void RemapEntity(TVxEntity* E, const TVxRemapTarget& Target, TVxRemapMode Mode,
                 std::unordered_set<const TVxBlock*>& Done) {
  if (!E) return;
  if (auto* Ref = dynamic_cast<IVxBlockReference*>(E); Ref && Ref->GetBlock())
    Ref->SetBlock(MapBlock(Ref->GetBlock(), Target, Mode, Done));
  RemapStyles(E, Target, Mode, 0);
}

}  // namespace

TVxRemapTarget DocumentRemapTarget(TVxDocument* Doc) {
  TVxRemapTarget T;
  if (!Doc) return T;
  T.Layers = Doc->Layers();
  T.TextStyles = Doc->TextStyles();
  T.DimStyles = Doc->DimStyles();
  T.Blocks = Doc->Blocks();
  return T;
}

bool RemapEntityReferences(TVxEntity* E, const TVxRemapTarget& Target, TVxRemapMode Mode) {
  if (!E) return false;
  std::unordered_set<const TVxBlock*> Done;
  RemapEntity(E, Target, Mode, Done);
  return true;
}

// ---------------------------------------------------------------------------
// TVxCCP

TVxCCP::TVxCCP()
    : FLayers(std::make_unique<TVxLayers>()),
      FDimStyles(std::make_unique<TVxDimStyles>()),
      FBlocks(std::make_unique<TVxBlocks>()) {
  FLayers->SetOwner(this);
  FDimStyles->SetOwner(this);
  FBlocks->SetOwner(this);
}

TVxCCP::~TVxCCP() { Clear(); }

void TVxCCP::DocumentChanged(TVxDocument* ADocument, bool) {
  // Nothing of the clipboard enters the document's registry.
  FLayers->SetDocument(ADocument, false);
  FDimStyles->SetDocument(ADocument, false);
  if (FTextStyles) FTextStyles->SetDocument(ADocument, false);
  FBlocks->SetDocument(ADocument, false);
  for (auto& E : FEntities) E->SetDocument(ADocument, false);
}

TVxEntity* TVxCCP::Entity(int32_t Index) const {
  if (Index < 0 || Index >= EntityCount()) return nullptr;
  return FEntities[static_cast<size_t>(Index)].get();
}

void TVxCCP::Clear() {
  // Entities first: they refer to the tables below.
  while (!FEntities.empty()) FEntities.pop_back();
  FBlocks->Clear();
  FLayers->Clear(true);
  FDimStyles->Clear(true);
  if (FTextStyles) FTextStyles->Clear(true);
}

bool TVxCCP::RemapToClipboard(TVxEntity* E) {
  if (!E) return false;
  TVxRemapTarget T{FLayers.get(), FTextStyles.get(), FDimStyles.get(), FBlocks.get()};
  return RemapEntityReferences(E, T, TVxRemapMode::rmFindOnly);
}

bool TVxCCP::RemapToDocument(TVxEntity* E) {
  if (!E || !GetDocument()) return false;
  return RemapEntityReferences(E, DocumentRemapTarget(GetDocument()), TVxRemapMode::rmAddMissing);
}

bool TVxCCP::CopySelection(bool Cut) {
  TVxDocument* Doc = GetDocument();
  TVxLayout* Layout = Doc ? Doc->ActiveLayout() : nullptr;
  if (!Layout) return false;
  // The viewport frame of a paper layout is part of its viewport, not a
  // drawing entity: it is never copied and never removed.
  const TVxEntityArray Selected = Layout->GetSelectedToCopy();
  if (Selected.empty()) return false;

  Clear();
  if (Doc->Layers()) FLayers->Assign(Doc->Layers());
  if (Doc->DimStyles()) FDimStyles->Assign(Doc->DimStyles());
  if (Doc->TextStyles()) {
    if (!FTextStyles) {
      FTextStyles = std::make_unique<TVxTextStyles>();
      FTextStyles->SetOwner(this);
      FTextStyles->SetDocument(Doc, false);
    }
    FTextStyles->Assign(Doc->TextStyles());
  }
  if (TVxBlocks* Blocks = Doc->Blocks()) {
    FBlocks->Assign(Blocks);
    // The copied blocks' entities refer to the clipboard's layers and
    // styles from now on, not to the document's.
    for (int32_t I = 0; I < FBlocks->GetCount(); ++I)
      for (TVxEntity* E : FBlocks->GetItem(I)->Entities()->Items()) RemapToClipboard(E);
  }
  for (TVxEntity* E : Selected) {
    std::unique_ptr<TVxEntity> Clone = E->Clone();
    if (!Clone) continue;
    RemapToClipboard(Clone.get());
    FEntities.push_back(std::move(Clone));
  }
  if (Cut) {
    Layout->ClearSelection();
    if (auto* List = dynamic_cast<TVxEntities*>(Layout->GetActiveEntities()))
      List->RemoveEntities(Selected);
  }
  return true;
}

void TVxCCP::GetEntities(std::vector<std::unique_ptr<TVxObject>>& Entities) {
  Entities.clear();
  for (const auto& E : FEntities) {
    std::unique_ptr<TVxEntity> Clone = E->Clone();
    if (!Clone) continue;
    RemapToDocument(Clone.get());
    Entities.push_back(std::move(Clone));
  }
}
