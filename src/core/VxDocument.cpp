#include "VxDocument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "VxEvent.h"

#include "VxBlocks.h"
#include "VxEntity.h"
#include "VxCCP.h"
#include "VxStrings.h"
#include "VxHatchPatterns.h"
#include "VxOverlayPanel.h"
#include "VxLayouts.h"
#include "VxTable.h"
#include "VxColors.h"
#include "VxDimStyles.h"
#include "VxLayers.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxPointStyle.h"
#include "VxTextStyle.h"
#include "VxUnits.h"
#include "VxTextPrompt.h"

namespace {

constexpr size_t SlotIndex(TVxDocPart Slot) { return static_cast<size_t>(Slot); }

// The name of a line-type object: its table name, else its "Name" property.
std::string ObjectName(const TVxObject* Obj) {
  if (!Obj) return std::string();
  if (auto* Item = dynamic_cast<const TVxTableItem*>(Obj)) return Item->GetItemName();
  QVariant Value;
  return VxReadProperty(Obj, "Name", Value) ? VxVariantToString(Value) : std::string();
}

std::vector<TVxObject*> SubEntities(const TVxObject* Entity) {
  if (auto* Subs = dynamic_cast<const IVxSubEntities*>(Entity)) return Subs->GetSubEntityList();
  return {};
}

const IVxEntityKind* EntityKind(const TVxObject* Entity) {
  return dynamic_cast<const IVxEntityKind*>(Entity);
}

// Registers the objects of Doc's drawing that a read of its file registers
// (table items and the parts they own, blocks, layouts, their viewports and
// lists), under the identifiers they hold, so that a drawing the program
// made records the same changes for undo as one read from a file.
void RegisterContent(TVxDocument& Doc) {
  const auto Held = [&Doc](TVxObject* Obj) {
    if (Obj && Obj->IsDocRegister()) Doc.RegisterObject(Obj);
  };
  // The objects an item publishes and owns (a layer's colour and line type).
  const auto HeldWithParts = [&Held](TVxObject* Obj) {
    Held(Obj);
    if (!Obj) return;
    const QMetaObject* Meta = Obj->MetaObject();
    for (int I = Meta->propertyOffset(); I < Meta->propertyCount(); ++I)
      if (VxIsObjectProperty(Meta->property(I)))
        if (TVxObject* Part = VxGetObjectProperty(Obj, Meta->property(I).name());
            Part && Part->Owner() == Obj)
          Held(Part);
  };
  for (size_t I = 0; I < static_cast<size_t>(TVxDocPart::Count); ++I)
    if (TVxTableBase* T = Doc.Table(static_cast<TVxDocPart>(I)))
      for (int32_t J = 0; J < T->Count(); ++J) HeldWithParts(T->GetObject(J));
  if (TVxBlocks* B = Doc.Blocks())
    for (int32_t J = 0; J < B->GetCount(); ++J) Held(B->GetItem(J));
  if (TVxLayouts* L = Doc.Layouts())
    for (int32_t J = 0; J < L->Count(); ++J) {
      TVxLayout* Layout = L->GetItem(J);
      Held(Layout);
      Held(Layout->GetViewPort());
      Held(Layout->GetEntities());
    }
}

// Restores the State word when a step fails.
struct TStateGuard {
  int32_t& State;
  int32_t Saved;
  ~TStateGuard() { State = Saved; }
};

// Sets a flag for a scope and puts back what it held.
struct TFlagScope {
  bool& Flag;
  bool Saved;
  explicit TFlagScope(bool& F) : Flag(F), Saved(F) { Flag = true; }
  ~TFlagScope() { Flag = Saved; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;
};

}  // namespace

// The parts and the identifiers of a drawing a read replaced.
struct TVxDocument::TReplaced {
  std::unique_ptr<TVxObject> Parts[static_cast<size_t>(TVxDocPart::Count)];
  TVxObjectRegistry Registry;
};

TVxDocument::TVxDocument() : TVxObject(TDocumentTag{}) {
  FState = dsCreating;
  FIDSeed = 0;
  FRegistry.Reserve(8);
  InstallPart(TVxDocPart::Clipboard, std::make_unique<TVxCCP>());
  FUndoRedo = CreateWithDocument<TVxUndoRedo>(this, true);
  FUndoRedo->OnFindObject = [this](TVxObject* Sender, int32_t ID, TVxObject*& Obj) {
    UndoFindObject(Sender, ID, Obj);
  };
  FOptions = CreateWithDocument<TVxOptions>(this, true, this);
  CreateStyleParts();
  // The block table starts with the arrowhead blocks.
  InstallPart(TVxDocPart::Blocks, std::make_unique<TVxBlocks>());
  // The built-in hatch patterns: after the blocks, before the layouts.
  InstallPart(TVxDocPart::HatchPatterns, std::make_unique<TVxHatchPatterns>());
  CreateLayouts();
  // The command registry comes last, after every other part.
  FActions = CreateWithDocument<TVxActions>(this, true);
  FState = dsIdle;
  ResetIDs();
}

TVxDocument::~TVxDocument() {
  FreeReplacedContent();
  FState = dsClearing;
  // Nothing can look an object up any more: the registry goes first, and
  // the drawing is freed as a whole.
  FRegistry.Clear();
  FFreeingUnheld = true;
  static const TVxDocPart Order[] = {
      TVxDocPart::Layouts,    TVxDocPart::Layers,       TVxDocPart::Colors,
      TVxDocPart::LineTypes,  TVxDocPart::LineWeights,  TVxDocPart::PointStyle,
      TVxDocPart::TextStyles, TVxDocPart::DimStyles,    TVxDocPart::Units,
      TVxDocPart::Blocks,     TVxDocPart::HatchPatterns};
  for (TVxDocPart Slot : Order) FParts[SlotIndex(Slot)].reset();
  FActions.reset();
  FOptions.reset();
  FUndoRedo.reset();
  FRegistry.Clear();
  FParts[SlotIndex(TVxDocPart::Clipboard)].reset();
  FState = dsIdle;
}

bool TVxDocument::IsInState(int32_t Index) const {
  if (Index < 0 || Index > 2) return false;
  return ((FState >> Index) & 1) != 0;
}

// ---------------------------------------------------------------------------
// Identifier registry

int32_t TVxDocument::NextID() { return ++FIDSeed; }

int32_t TVxDocument::HighestContentID() const {
  int32_t Top = 0;
  const auto See = [&Top](const TVxObject* Obj) {
    if (Obj) Top = std::max(Top, Obj->ID());
  };
  // An entity and the entities it is built from.
  const std::function<void(const TVxObject*, int32_t)> SeeEntity = [&](const TVxObject* E,
                                                                       int32_t Depth) {
    See(E);
    if (auto* Sub = dynamic_cast<const IVxSubEntities*>(E); Sub && Depth < 16)
      for (const TVxObject* Child : Sub->GetSubEntityList()) SeeEntity(Child, Depth + 1);
  };
  See(FOptions.get());
  for (size_t I = 0; I < std::size(FParts); ++I) {
    const TVxDocPart Slot = static_cast<TVxDocPart>(I);
    See(Part(Slot));
    if (const TVxTableBase* T = Table(Slot))
      for (int32_t J = 0; J < T->Count(); ++J) See(T->GetObject(J));
  }
  if (const TVxBlocks* B = Blocks())
    for (int32_t J = 0; J < B->GetCount(); ++J) {
      See(B->GetItem(J));
      See(B->GetItem(J)->Entities());
    }
  if (const TVxLayouts* L = Layouts())
    for (int32_t J = 0; J < L->Count(); ++J) See(L->GetItem(J));
  ForEachEntity([&](TVxObject* E) {
    SeeEntity(E, 0);
    return true;
  });
  // Registered objects whose owners lead to the document (an object
  // registered on its own, outside the drawing, does not count).
  FRegistry.ForEach([&](int32_t Key, TVxObject* Obj) {
    if (Key <= Top || Obj == this || Obj->ID() != Key) return;
    const TVxObject* O = Obj;
    for (int32_t Depth = 0; O && Depth < 64; ++Depth) {
      if (O == this || O == FOptions.get() ||
          std::any_of(std::begin(FParts), std::end(FParts),
                      [O](const auto& P) { return P.get() == O; })) {
        Top = Key;
        return;
      }
      O = O->Owner() == O ? nullptr : O->Owner();
    }
  });
  return Top;
}

bool TVxDocument::ResetIDs() {
  // Taken before the registry empties: the items, blocks and layouts the
  // drawing keeps hold their identifiers, and new ones must not repeat them.
  const int32_t Top = HighestContentID();
  FIDSeed = 0;
  FRegistry.Clear();
  RegisterObject(this);
  RegisterObject(FOptions.get());
  static const TVxDocPart Order[] = {
      TVxDocPart::Layers,        TVxDocPart::Colors,     TVxDocPart::LineTypes,
      TVxDocPart::LineWeights,   TVxDocPart::PointStyle, TVxDocPart::TextStyles,
      TVxDocPart::DimStyles,     TVxDocPart::Units,      TVxDocPart::Blocks,
      TVxDocPart::HatchPatterns, TVxDocPart::Layouts};
  for (TVxDocPart Slot : Order)
    if (TVxObject* P = Part(Slot)) RegisterObject(P);
  FIDSeed = std::max({FIDSeed, Top, 512});
  RegisterContent(*this);
  return true;
}

bool TVxDocument::RegisterObject(TVxObject* Obj) {
  if (!Obj) return false;
  // One look-up for the usual case, an identifier not yet taken.
  // Registering an object the registry already holds under its own
  // identifier changes nothing (a second entry would dangle once the
  // object is freed); an object without an identifier, or whose identifier
  // another object holds, gets a fresh one.
  if (Obj->ID() >= 0 && FRegistry.Insert(Obj->ID(), Obj) == Obj) return true;
  Obj->SetID(NextID());
  FRegistry.Put(Obj->ID(), Obj);
  return true;
}

void TVxDocument::ReserveObjects(size_t Count) { FRegistry.Reserve(FRegistry.Count() + Count); }

bool TVxDocument::UnregisterObject(TVxObject* Obj) {
  if (!Obj) return false;
  // Only the object's own entry goes; another object's entry stays.
  if (FRegistry.Find(Obj->ID()) == Obj) FRegistry.Remove(Obj->ID());
  return true;
}

// Identifiers handed out (NextID) and kept are never negative: an object
// without one (-1, as every entity an import makes before it joins a list)
// is looked for nowhere.
TVxObject* TVxDocument::FindObject(int32_t ID) const {
  return ID < 0 ? nullptr : FRegistry.Find(ID);
}

bool TVxDocument::IsObjectHeld(const TVxObject* Obj) const {
  return Obj && FindObject(Obj->ID()) == Obj;
}

void TVxDocument::UndoFindObject(TVxObject*, int32_t ID, TVxObject*& Obj) { Obj = FindObject(ID); }

// ---------------------------------------------------------------------------
// Parts

TVxObject* TVxDocument::Part(TVxDocPart Slot) const {
  if (Slot >= TVxDocPart::Count) return nullptr;
  return FParts[SlotIndex(Slot)].get();
}

TVxTableBase* TVxDocument::Table(TVxDocPart Slot) const {
  if (Slot >= TVxDocPart::Count) return nullptr;
  return FTyped.Tables[SlotIndex(Slot)];
}

namespace {

// The part as T, when it is one (taken once, when the part is installed).
template <class T>
T* PartAs(TVxObject* Part) {
  return dynamic_cast<T*>(Part);
}

}  // namespace

void TVxDocument::BindPart(TVxDocPart Slot, TVxObject* P) {
  FTyped.Tables[SlotIndex(Slot)] = PartAs<TVxTableBase>(P);
  switch (Slot) {
    case TVxDocPart::Clipboard:
      FTyped.Clipboard = PartAs<TVxCCP>(P);
      FTyped.ClipboardPart = PartAs<IVxClipboard>(P);
      break;
    case TVxDocPart::Layers: FTyped.Layers = PartAs<TVxLayers>(P); break;
    case TVxDocPart::Colors: FTyped.Colors = PartAs<TVxColors>(P); break;
    case TVxDocPart::LineTypes: FTyped.LineTypes = PartAs<TVxLineTypes>(P); break;
    case TVxDocPart::LineWeights:
      FTyped.LineWeights = PartAs<TVxLineWeights>(P);
      FTyped.Weights = PartAs<IVxLineWeightValues>(P);
      break;
    case TVxDocPart::PointStyle: FTyped.PointStyle = PartAs<TVxPointStyle>(P); break;
    case TVxDocPart::TextStyles: FTyped.TextStyles = PartAs<TVxTextStyles>(P); break;
    case TVxDocPart::DimStyles: FTyped.DimStyles = PartAs<TVxDimStyles>(P); break;
    case TVxDocPart::Units: FTyped.Units = PartAs<TVxUnits>(P); break;
    case TVxDocPart::Blocks:
      FTyped.Blocks = PartAs<TVxBlocks>(P);
      FTyped.BlockList = PartAs<IVxBlockList>(P);
      FTyped.BlockEntities = PartAs<IVxEntitySource>(P);
      break;
    case TVxDocPart::HatchPatterns: FTyped.HatchPatterns = PartAs<TVxHatchPatterns>(P); break;
    case TVxDocPart::Layouts:
      FTyped.Layouts = PartAs<TVxLayouts>(P);
      FTyped.LayoutList = PartAs<IVxLayoutList>(P);
      FTyped.LayoutEntities = PartAs<IVxEntitySource>(P);
      break;
    case TVxDocPart::Count: break;
  }
}

void TVxDocument::InstallPart(TVxDocPart Slot, std::unique_ptr<TVxObject> APart) {
  if (Slot >= TVxDocPart::Count) return;
  std::unique_ptr<TVxObject> Old = std::move(FParts[SlotIndex(Slot)]);
  if (Old) UnregisterObject(Old.get());
  BindPart(Slot, nullptr);
  Old.reset();
  if (!APart) return;
  APart->SetDocument(this, true);
  RegisterObject(APart.get());
  BindPart(Slot, APart.get());
  FParts[SlotIndex(Slot)] = std::move(APart);
  if (Slot == TVxDocPart::Layouts) ConnectLayouts();
}

// ---------------------------------------------------------------------------
// Style tables

void TVxDocument::CreateStyleParts() {
  InstallPart(TVxDocPart::Layers, std::make_unique<TVxLayers>());
  InstallPart(TVxDocPart::Colors, std::make_unique<TVxColors>());
  InstallPart(TVxDocPart::LineTypes, std::make_unique<TVxLineTypes>());
  InstallPart(TVxDocPart::LineWeights, std::make_unique<TVxLineWeights>());
  if (TVxLayer* Layer = Layers()->Active()) {
    Colors()->ByLayer()->Assign(Layer->Color());
    LineTypes()->ByLayer()->Assign(Layer->LineType());
    LineWeights()->SetActiveWeight(Layer->LineWeight());
  }
  InstallPart(TVxDocPart::PointStyle, std::make_unique<TVxPointStyle>());
  InstallPart(TVxDocPart::TextStyles, std::make_unique<TVxTextStyles>());
  InstallPart(TVxDocPart::DimStyles, std::make_unique<TVxDimStyles>());
  InstallPart(TVxDocPart::Units, std::make_unique<TVxUnits>());
  ConnectStyleEvents();
}

void TVxDocument::ConnectStyleEvents() {
  if (TVxColors* C = Colors()) {
    C->OnAdd = [this](TVxObject* S, TVxColor* Item) { DoColorAdd(S, Item); };
    C->OnSelect = [this](TVxObject* S, TVxColor* Item) { DoColorSelect(S, Item); };
    C->OnRemove = [this](TVxObject* S, TVxColor* Item, bool& Allow) {
      DoColorRemove(S, Item, Allow);
    };
  }
  if (TVxLineTypes* L = LineTypes()) {
    L->OnAdd = [this](TVxObject* S, TVxLineType* Item) { DoLineTypeAdd(S, Item); };
    L->OnSelect = [this](TVxObject* S, TVxLineType* Item) { DoLineTypeSelect(S, Item); };
    L->OnRemove = [this](TVxObject* S, TVxLineType* Item, bool& Allow) {
      DoLineTypeRemove(S, Item, Allow);
    };
  }
  if (TVxLineWeights* W = LineWeights())
    W->OnSelect = [this](TVxObject* S, int16_t Weight) { DoLineWeightSelect(S, Weight); };
  if (TVxLayers* L = Layers()) {
    SyncByLayer();
    L->OnAdd = [this](TVxObject* S, TVxLayer* Item) { DoLayerAdd(S, Item); };
    L->OnSelect = [this](TVxObject* S, TVxLayer* Item) { DoLayerSelect(S, Item); };
    L->OnRemove = [this](TVxObject* S, TVxLayer* Item, bool& Allow) {
      DoLayerRemove(S, Item, Allow);
    };
  }
}

// The relays of the tables' events: each passes its event on unchanged.
void TVxDocument::DoColorAdd(TVxObject* Sender, TVxColor* Color) {
  if (OnColorAdd) OnColorAdd(Sender, Color);
}
void TVxDocument::DoColorSelect(TVxObject* Sender, TVxColor* Color) {
  if (OnColorSelect) OnColorSelect(Sender, Color);
}
void TVxDocument::DoColorRemove(TVxObject* Sender, TVxColor* Color, bool& Allow) {
  if (OnColorRemove) OnColorRemove(Sender, Color, Allow);
}
void TVxDocument::DoLineTypeAdd(TVxObject* Sender, TVxLineType* LineType) {
  if (OnLineTypeAdd) OnLineTypeAdd(Sender, LineType);
}
void TVxDocument::DoLineTypeSelect(TVxObject* Sender, TVxLineType* LineType) {
  if (OnLineTypeSelect) OnLineTypeSelect(Sender, LineType);
}
void TVxDocument::DoLineTypeRemove(TVxObject* Sender, TVxLineType* LineType, bool& Allow) {
  if (OnLineTypeRemove) OnLineTypeRemove(Sender, LineType, Allow);
}
void TVxDocument::DoLineWeightSelect(TVxObject* Sender, int16_t LineWeight) {
  if (OnLineWeightSelect) OnLineWeightSelect(Sender, LineWeight);
}
void TVxDocument::DoLayerAdd(TVxObject* Sender, TVxLayer* Layer) {
  if (OnLayerAdd) OnLayerAdd(Sender, Layer);
}
void TVxDocument::DoLayerSelect(TVxObject* Sender, TVxLayer* Layer) {
  // The "ByLayer" items follow the new current layer first.
  SyncByLayer();
  if (OnLayerSelect) OnLayerSelect(Sender, Layer);
}
void TVxDocument::DoLayerRemove(TVxObject* Sender, TVxLayer* Layer, bool& Allow) {
  if (OnLayerRemove) OnLayerRemove(Sender, Layer, Allow);
}

void TVxDocument::SyncByLayer() {
  TVxLayers* L = Layers();
  TVxLayer* Layer = L ? L->Active() : nullptr;
  if (!Layer) return;
  if (TVxColors* C = Colors())
    if (TVxColor* ByLayer = C->ByLayer()) ByLayer->Assign(Layer->Color());
  if (TVxLineTypes* T = LineTypes())
    if (TVxLineType* ByLayer = T->ByLayer()) {
      // The entry takes the pattern but keeps its name, silently.
      TVxLineType Copy;
      Copy.Assign(Layer->LineType());
      Copy.SetName("ByLayer");
      ByLayer->Assign(&Copy);
    }
  if (TVxLineWeights* W = LineWeights()) W->SetByLayer(Layer->LineWeight());
}

// ---------------------------------------------------------------------------
// Active items

TVxLayer* TVxDocument::ActiveLayer() const {
  return FTyped.Layers ? FTyped.Layers->Active() : nullptr;
}

bool TVxDocument::SetActiveLayer(TVxLayer* Layer) {
  return FTyped.Layers && FTyped.Layers->SetActiveObject(Layer);
}

TVxColor* TVxDocument::ActiveColor() const {
  return FTyped.Colors ? FTyped.Colors->Active() : nullptr;
}

bool TVxDocument::SetActiveColor(TVxColor* Color) {
  return FTyped.Colors && FTyped.Colors->SetActiveObject(Color);
}

TVxLineType* TVxDocument::ActiveLineType() const {
  return FTyped.LineTypes ? FTyped.LineTypes->Active() : nullptr;
}

bool TVxDocument::SetActiveLineType(TVxLineType* LineType) {
  return FTyped.LineTypes && FTyped.LineTypes->SetActiveObject(LineType);
}

int32_t TVxDocument::ActiveLineWeight() const {
  return FTyped.Weights ? FTyped.Weights->GetActiveWeight() : -1;
}

bool TVxDocument::SetActiveLineWeight(int32_t Weight) {
  return FTyped.Weights && FTyped.Weights->SetActiveWeight(Weight);
}

TVxTextStyle* TVxDocument::ActiveTextStyle() const {
  return FTyped.TextStyles ? FTyped.TextStyles->Active() : nullptr;
}

bool TVxDocument::SetActiveTextStyle(TVxTextStyle* Style) {
  return FTyped.TextStyles && Style && FTyped.TextStyles->SetActiveByName(Style->GetItemName());
}

TVxDimStyle* TVxDocument::ActiveDimStyle() const {
  return FTyped.DimStyles ? FTyped.DimStyles->Active() : nullptr;
}

bool TVxDocument::SetActiveDimStyle(TVxDimStyle* Style) {
  return FTyped.DimStyles && Style && FTyped.DimStyles->SetActiveByName(Style->GetItemName());
}

TVxLayout* TVxDocument::ActiveLayout() const {
  return FTyped.Layouts ? FTyped.Layouts->Active() : nullptr;
}

double TVxDocument::ViewHeight() const {
  const TVxLayout* L = ActiveLayout();
  if (!L) return 0;
  const TRect2D R = L->GetViewRect();
  return std::abs(R.Y2 - R.Y1);
}

double TVxDocument::ViewWidth() const {
  const TVxLayout* L = ActiveLayout();
  if (!L) return 0;
  const TRect2D R = L->GetViewRect();
  return std::abs(R.X2 - R.X1);
}

bool TVxDocument::SetActiveLayout(TVxLayout* Layout) {
  return FTyped.Layouts && Layout && FTyped.Layouts->SetActiveItem(Layout);
}

TVxLayout* TVxDocument::GetModelLayout() const {
  return FTyped.Layouts ? FTyped.Layouts->Model() : nullptr;
}

IVxActiveLayout* TVxDocument::ActiveLayoutHost() const {
  return FTyped.LayoutList ? FTyped.LayoutList->GetActiveHost() : nullptr;
}

// ---------------------------------------------------------------------------
// Clear and status refresh

bool TVxDocument::Clear() {
  FreeReplacedContent();
  {
    TStateGuard Guard{FState, FState};
    FState = dsClearing;
    for (TVxDocPart Slot : {TVxDocPart::Layers, TVxDocPart::Colors, TVxDocPart::LineTypes,
                            TVxDocPart::TextStyles, TVxDocPart::DimStyles})
      if (TVxTableBase* T = Table(Slot)) T->Clear(false);
    if (IVxBlockList* Blocks = FTyped.BlockList) {
      Blocks->ClearBlocks();
      // Dimensions and leaders draw with the arrowhead blocks: a new
      // drawing needs them as much as a loaded one.
      Blocks->LoadArrowBlocks();
    }
    if (FTyped.LayoutList) FTyped.LayoutList->ClearLayouts();
    // A read into new content that fails gives the drawing back with its
    // undo history; one that succeeds clears the history itself.
    if (!FReadingNewContent) FUndoRedo->Clear();
    ResetIDs();
  }
  FLastCommand.clear();
  return true;
}

bool TVxDocument::NewDrawing() {
  // The content a new document is made with replaces the drawing as a read
  // one would: every table item, style value and layout is the program's
  // first one, none is a value the closed drawing left behind.  What was
  // copied stays to be pasted into it, as into the drawing a program
  // start gives.
  ReplaceContent([] { return true; }, false);
  UpdateLayoutTabs();
  return true;
}

namespace {

// The parts a drawing file fills, and the order in which they are freed
// (the layouts' entities before the tables their entities use).
constexpr TVxDocPart ContentParts[] = {
    TVxDocPart::Layouts,     TVxDocPart::Layers,     TVxDocPart::Colors,     TVxDocPart::LineTypes,
    TVxDocPart::LineWeights, TVxDocPart::PointStyle, TVxDocPart::TextStyles, TVxDocPart::DimStyles,
    TVxDocPart::Units,       TVxDocPart::Blocks};

// The parts that keep their identity when a read content replaces the
// drawing (the property boxes and dialogs hold them): the tables take the
// read items, the others the read values.
constexpr TVxDocPart KeptTables[] = {TVxDocPart::Layers, TVxDocPart::Colors, TVxDocPart::LineTypes,
                                     TVxDocPart::TextStyles, TVxDocPart::DimStyles};
constexpr TVxDocPart KeptValues[] = {TVxDocPart::LineWeights, TVxDocPart::PointStyle,
                                     TVxDocPart::Units};

}  // namespace

bool TVxDocument::FreeReplacedContent() {
  if (!FReplaced) return false;
  // Its registry goes last, with it.
  const std::unique_ptr<TReplaced> Gone = std::move(FReplaced);
  TStateGuard Guard{FState, FState};
  FState = dsClearing;
  const TFlagScope Unheld(FFreeingUnheld);
  for (TVxDocPart Slot : ContentParts) Gone->Parts[SlotIndex(Slot)].reset();
  return true;
}

bool TVxDocument::ReadIntoNewContent(const std::function<bool()>& Read) {
  return ReplaceContent(Read, true);
}

bool TVxDocument::ReplaceContent(const std::function<bool()>& Read, bool EmptyClipboard) {
  FreeReplacedContent();
  constexpr size_t Count = static_cast<size_t>(TVxDocPart::Count);
  std::unique_ptr<TVxObject> Aside[Count];
  TVxObjectRegistry AsideRegistry;
  const int32_t AsideSeed = FIDSeed;
  const int32_t State = FState;

  // Frees the parts in Parts (layouts first) with the document clearing;
  // nothing reaches them and the document's registry does not hold them.
  auto FreeParts = [this](std::unique_ptr<TVxObject>* Parts) {
    TStateGuard Guard{FState, FState};
    FState = dsClearing;
    const TFlagScope Unheld(FFreeingUnheld);
    for (TVxDocPart Slot : ContentParts) Parts[SlotIndex(Slot)].reset();
  };

  // The drawing goes aside whole: its active layout lets go of the panel.
  if (TVxLayouts* L = Layouts()) L->SetDrawPanel(nullptr);
  for (TVxDocPart Slot : ContentParts) {
    Aside[SlotIndex(Slot)] = std::move(FParts[SlotIndex(Slot)]);
    BindPart(Slot, nullptr);
  }
  FRegistry.Swap(AsideRegistry);
  // Puts the drawing back as it was; the read content is freed first.
  auto Restore = [&] {
    std::unique_ptr<TVxObject> ReadParts[Count];
    for (TVxDocPart Slot : ContentParts) {
      ReadParts[SlotIndex(Slot)] = std::move(FParts[SlotIndex(Slot)]);
      BindPart(Slot, nullptr);
    }
    FRegistry.Clear();
    FreeParts(ReadParts);
    FRegistry.Swap(AsideRegistry);
    for (TVxDocPart Slot : ContentParts) {
      FParts[SlotIndex(Slot)] = std::move(Aside[SlotIndex(Slot)]);
      BindPart(Slot, FParts[SlotIndex(Slot)].get());
    }
    FIDSeed = AsideSeed;
    FState = State;
    ConnectStyleEvents();
    ConnectLayouts();
    if (TVxLayouts* L = Layouts()) L->SetDrawPanel(FDrawPanel);
    UpdateLayoutTabs();
  };

  bool Ok = false;
  try {
    // The content of a new document, as its constructor makes it.
    FState = dsCreating;
    CreateStyleParts();
    InstallPart(TVxDocPart::Blocks, std::make_unique<TVxBlocks>());
    CreateLayouts();
    ResetIDs();
    if (TVxLayouts* L = Layouts()) L->SetDrawPanel(FDrawPanel);
    // Nothing the read does is recorded for undo.
    FState = State == dsIdle ? dsImporting : State;
    const TFlagScope Reading(FReadingNewContent);
    Ok = Read();
  } catch (...) {
    Restore();
    throw;
  }
  if (!Ok) {
    Restore();
    return false;
  }

  // The read content stays.  The tables and value parts of the drawing keep
  // their identity and take what was read; the read objects, now holding
  // the old items, go with the rest of the old drawing.
  for (TVxDocPart Slot : KeptTables) {
    auto* Old = dynamic_cast<TVxTableBase*>(Aside[SlotIndex(Slot)].get());
    auto* New = dynamic_cast<TVxTableBase*>(FParts[SlotIndex(Slot)].get());
    if (!Old || !New || typeid(*Old) != typeid(*New)) continue;
    Old->SwapItems(*New);
  }
  for (TVxDocPart Slot : KeptValues) {
    TVxObject* Old = Aside[SlotIndex(Slot)].get();
    TVxObject* New = FParts[SlotIndex(Slot)].get();
    if (!Old || !New || typeid(*Old) != typeid(*New)) continue;
    Old->CopyFrom(New);
  }
  for (TVxDocPart Slot : KeptTables) std::swap(Aside[SlotIndex(Slot)], FParts[SlotIndex(Slot)]);
  for (TVxDocPart Slot : KeptValues) std::swap(Aside[SlotIndex(Slot)], FParts[SlotIndex(Slot)]);
  for (TVxDocPart Slot : ContentParts) {
    TVxObject* P = FParts[SlotIndex(Slot)].get();
    BindPart(Slot, P);
    if (!P) continue;
    // The kept part takes the read one's place in the registry, under the
    // identifier the read gave it.
    if (TVxObject* Other = Aside[SlotIndex(Slot)].get(); Other && Other != P) {
      const bool Held = IsObjectHeld(Other);
      UnregisterObject(Other);
      if (Held) P->SetID(Other->ID());
    }
    RegisterObject(P);
  }
  // The read model paints with the replaced model's painter, whose memory
  // is already the size of a drawing's list.
  if (auto* Old = dynamic_cast<TVxLayouts*>(Aside[SlotIndex(TVxDocPart::Layouts)].get()))
    if (TVxLayouts* New = Layouts(); New && Old->Model() && New->Model())
      New->Model()->TakePainterOf(*Old->Model());
  // A drawing read empties the clipboard.
  if (TVxCCP* Clip = Clipboard(); Clip && EmptyClipboard) Clip->Clear();
  if (FKeepReplaced) {
    FReplaced = std::make_unique<TReplaced>();
    for (TVxDocPart Slot : ContentParts)
      FReplaced->Parts[SlotIndex(Slot)] = std::move(Aside[SlotIndex(Slot)]);
    FReplaced->Registry.Swap(AsideRegistry);
  } else {
    FreeParts(Aside);
  }
  FState = State;
  ConnectStyleEvents();
  FUndoRedo->Clear();
  FLastCommand.clear();
  ++FSharedChanges;
  return true;
}

bool TVxDocument::ForEachEntity(const std::function<bool(TVxObject* Entity)>& Visit) const {
  for (IVxEntitySource* Source : {FTyped.LayoutEntities, FTyped.BlockEntities})
    if (Source && !Source->ForEachEntity(Visit)) return false;
  return true;
}

void TVxDocument::UpdateStatus(TVxDocPart Slot, int32_t FirstIndex,
                               const std::function<bool(TVxObject*, TVxObject*)>& Uses) {
  TVxTableBase* T = Table(Slot);
  if (!T) return;
  for (int32_t I = 0; I < T->Count(); ++I)
    if (auto* Item = dynamic_cast<TVxTableItem*>(T->GetObject(I))) Item->SetStatus(0);
  if (auto* Active = dynamic_cast<TVxTableItem*>(T->ActiveObject())) Active->SetStatus(1);
  for (int32_t I = std::max(FirstIndex, 0); I < T->Count(); ++I) {
    auto* Item = dynamic_cast<TVxTableItem*>(T->GetObject(I));
    if (!Item) continue;
    bool Unused = ForEachEntity([&](TVxObject* Entity) { return !Entity || !Uses(Entity, Item); });
    if (Unused) Item->SetStatus(Item->Status() | 2);
  }
}

void TVxDocument::UpdateLayersStatus() {
  UpdateStatus(TVxDocPart::Layers, 1, [](TVxObject* Entity, TVxObject* Item) {
    if (VxGetObjectProperty(Entity, "Layer") == Item) return true;
    for (TVxObject* Sub : SubEntities(Entity))
      if (Sub && VxGetObjectProperty(Sub, "Layer") == Item) return true;
    return false;
  });
}

void TVxDocument::UpdateLineTypesStatus() {
  UpdateStatus(TVxDocPart::LineTypes, 3, [](TVxObject* Entity, TVxObject* Item) {
    std::string Name = ObjectName(Item);
    auto Uses = [&](TVxObject* E) {
      TVxObject* LineType = VxGetObjectProperty(E, "LineType");
      return LineType && vxtext::SameText(ObjectName(LineType), Name);
    };
    if (Uses(Entity)) return true;
    for (TVxObject* Sub : SubEntities(Entity))
      if (Sub && Uses(Sub)) return true;
    return false;
  });
}

void TVxDocument::UpdateTextStylesStatus() {
  UpdateStatus(TVxDocPart::TextStyles, 1, [](TVxObject* Entity, TVxObject* Item) {
    auto* Style = dynamic_cast<const TVxTextStyle*>(Item);
    auto Uses = [&](TVxObject* E) {
      const IVxEntityKind* Kind = EntityKind(E);
      return Kind && Style && Kind->UsesTextStyle(Style);
    };
    // A dimension refers to its style itself; its sub-entities may too.
    if (Uses(Entity)) return true;
    if (!dynamic_cast<IVxSubEntities*>(Entity)) return false;
    for (TVxObject* Sub : SubEntities(Entity))
      if (Uses(Sub)) return true;
    return false;
  });
}

void TVxDocument::UpdateDimStylesStatus() {
  UpdateStatus(TVxDocPart::DimStyles, 1, [](TVxObject* Entity, TVxObject* Item) {
    auto* Style = dynamic_cast<const TVxDimStyle*>(Item);
    auto Uses = [&](TVxObject* E) {
      const IVxEntityKind* Kind = EntityKind(E);
      return Kind && Style && Kind->UsesDimStyle(Style);
    };
    // A dimension refers to its style itself; its sub-entities may too.
    if (Uses(Entity)) return true;
    if (!dynamic_cast<IVxSubEntities*>(Entity)) return false;
    for (TVxObject* Sub : SubEntities(Entity))
      if (Uses(Sub)) return true;
    return false;
  });
}

// ---------------------------------------------------------------------------
// Change protocol

bool TVxDocument::BeforeObjectModify(TVxObject* Obj, const std::string& PropName, bool Record) {
  bool Allow = true;
  if (OnBeforeObjectModify) OnBeforeObjectModify(this, Obj, PropName, Allow);
  // The registry is asked only when the change would be recorded.
  if (Allow && Record && FState == dsIdle && IsObjectHeld(Obj)) {
    FUndoRedo->BeginGroup(std::string());
    FUndoRedo->RecordChange(Obj, PropName);
  }
  return Allow;
}

void TVxDocument::RefreshInserts(bool Record) {
  IVxEntitySource* Layouts = FTyped.LayoutEntities;
  if (!Layouts) return;
  std::vector<TVxObject*> Inserts;
  Layouts->ForEachEntity([&](TVxObject* Entity) {
    const IVxEntityKind* Kind = EntityKind(Entity);
    if (Kind && Kind->RegeneratesWithBlocks()) Inserts.push_back(Entity);
    return true;
  });
  for (TVxObject* Insert : Inserts) {
    if (!Insert->BeforeModify("Block", Record)) continue;
    VxUpdateEntity(Insert);
    Insert->AfterModify("Block", Record);
  }
}

namespace {

// Whether objects of O's class are entities, and entity lists: asked on
// every change of every object, so the casts are made once per class.
struct TModifyKinds {
  const std::type_info* Type = nullptr;
  bool Entity = false;
  bool EntityList = false;
};

const TModifyKinds& ModifyKindsOf(const TVxObject* O) {
  static thread_local std::array<TModifyKinds, 8> Cache;
  static thread_local size_t Next = 0;
  const std::type_info* Type = &typeid(*O);
  for (const TModifyKinds& K : Cache)
    if (K.Type == Type) return K;
  TModifyKinds& K = Cache[Next];
  Next = (Next + 1) % Cache.size();
  K.Type = Type;
  K.Entity = dynamic_cast<const TVxEntity*>(O) != nullptr;
  K.EntityList = dynamic_cast<const IVxEntityList*>(O) != nullptr;
  return K;
}

}  // namespace

bool TVxDocument::HearsChangesOf(const TVxObject* Obj) const {
  if (!Obj || IsInState(1) || OnBeforeObjectModify) return true;
  const TModifyKinds& Kinds = ModifyKindsOf(Obj);
  const TVxObject* Owner = Obj->Owner();
  if (!Kinds.Entity && !Kinds.EntityList && !(Owner && ModifyKindsOf(Owner).Entity)) return true;
  return IsObjectHeld(Obj);
}

void TVxDocument::AfterObjectModify(TVxObject* Obj, const std::string& PropName, bool Record) {
  if (Obj) {
    const TModifyKinds& Kinds = ModifyKindsOf(Obj);
    const TVxObject* Owner = Obj->Owner();
    if (!Kinds.Entity && !Kinds.EntityList && !(Owner && ModifyKindsOf(Owner).Entity))
      ++FSharedChanges;
  }
  if (IsInState(0) || !Obj) return;
  // The registry is asked only when there is something to do for a held
  // object: the inserts of a block whose entities changed, or the record.
  const bool BlockEntities =
      Obj->GetTypeID() == VxBlockTypeID && vxtext::Upper(PropName) == "ENTITIES";
  const bool Recording = Record && FState == dsIdle;
  if (!(BlockEntities || Recording) || !IsObjectHeld(Obj)) return;
  if (BlockEntities) RefreshInserts();
  if (Record && FState == dsIdle) {
    FUndoRedo->EndGroup();
    if (OnAfterObjectModify) OnAfterObjectModify(this, Obj, PropName);
  }
}

void TVxDocument::RegisterAddedObject(TVxObject*, TVxObject* Child, bool Record) {
  if (!Child) return;
  RegisterObject(Child);
  if (Record && FState == dsIdle && dynamic_cast<IVxItemList*>(Child->Owner()))
    FUndoRedo->RecordAdded(Child);
}

void TVxDocument::ReleaseRemovedObject(TVxObject*, std::unique_ptr<TVxObject> Child, int32_t Index,
                                       bool Record) {
  if (!Child) return;
  UnregisterObject(Child.get());
  if (Record && FState == dsIdle && dynamic_cast<IVxItemList*>(Child->Owner()))
    FUndoRedo->RecordRemoved(std::move(Child), Index);
  // Otherwise Child is freed here.
}

// ---------------------------------------------------------------------------
// Undo bracket and clipboard

bool TVxDocument::BeginUndoGroup(const std::string& Name) { return FUndoRedo->BeginGroup(Name); }

bool TVxDocument::EndUndoGroup() { return FUndoRedo->EndGroup(); }

// A replayed step may touch anything the drawing shows (entities put back
// or taken away, properties, tables, the viewport): the active layout is
// painted again as a whole.
static bool RepaintAfterReplay(TVxLayout* Layout, bool Replayed) {
  if (Replayed && Layout) Layout->Invalidate();
  return Replayed;
}

bool TVxDocument::Undo() {
  if (IVxActiveLayout* Host = ActiveLayoutHost()) Host->ClearSelection();
  const bool Replayed = FUndoRedo->Undo();
  return RepaintAfterReplay(ActiveLayout(), Replayed);
}

bool TVxDocument::Redo() {
  if (IVxActiveLayout* Host = ActiveLayoutHost()) Host->ClearSelection();
  const bool Replayed = FUndoRedo->Redo();
  return RepaintAfterReplay(ActiveLayout(), Replayed);
}

bool TVxDocument::Cut() { return FTyped.ClipboardPart && FTyped.ClipboardPart->Cut(); }

bool TVxDocument::Copy() { return FTyped.ClipboardPart && FTyped.ClipboardPart->Copy(); }

void TVxDocument::GetEntities(std::vector<std::unique_ptr<TVxObject>>& Entities) {
  Entities.clear();
  if (FTyped.ClipboardPart) FTyped.ClipboardPart->GetEntities(Entities);
}

// ---------------------------------------------------------------------------
// Command dispatch

bool CheckCommandName(const std::string& Name, const std::string& Word, bool& Transparent) {
  Transparent = false;
  if (Name.empty()) return false;
  Transparent = Name[0] == '\'';
  std::string Copy = Transparent ? Name.substr(1) : Name;
  while (Copy.size() >= 2 && Copy[0] == '_') Copy.erase(0, 1);
  return Word.find(Copy) == std::string::npos;
}

bool TVxDocument::RunBuiltIn(const std::string& Word, IVxActiveLayout* Host, bool& Result) {
  if (Word != "undo" && Word != "redo") return false;
  // Every running command goes, also one under a view command: its open
  // undo level would refuse the undo.
  Host->CancelAllActions();
  Result = Word == "undo" ? Undo() : Redo();
  return true;
}

bool TVxDocument::ExecCommand(const std::string& Text) {
  IVxActiveLayout* Host = ActiveLayoutHost();
  if (!Host) return false;
  std::string S = vxtext::Lower(vxtext::Trim(Text));
  // Whatever a start or a dialog leaves open when it fails is closed again,
  // so that no undo group outlives the command that opened it.
  const int32_t Depth = FUndoRedo->Depth();
  try {
    bool Result = false;
    if (RunBuiltIn(!S.empty() && S[0] == '_' ? S.substr(1) : S, Host, Result)) return Result;

    std::string Word = S, Args;
    if (size_t Blank = S.find(' '); Blank != std::string::npos) {
      Word = S.substr(0, Blank);
      Args = vxtext::Trim(S.substr(Blank + 1));
    }
    if (Word.empty()) return false;

    const TVxActionClass* Cls = FActions->FindActionClass(Word);
    if (!Cls && Word[0] != '_') Cls = FActions->FindActionClass("_" + Word);
    if (Cls && Cls == Host->GetCurrentActionClass()) return false;
    if (!Cls) {
      Prompt("未知命令\"" + Text + "\".", pkLog);
      return false;
    }
    if (Cls->IsDialogAction) {
      // Opened over whatever runs; remembered even when it is cancelled.
      Result = Host->StartAction(Cls, Args);
      FLastCommand = Cls->CommandName;
      return Result;
    }
    Prompt("命令: " + Word, pkLog);
    bool Transparent = false;
    if (CheckCommandName(Cls->CommandName, Word, Transparent)) Prompt(Cls->CommandName, pkLog);
    if (Transparent || Cls->IsViewAction) return Host->StartAction(Cls, Args);
    // Cancels until the stack is empty, also when a view command lies over
    // a running command.
    Host->CancelAllActions();
    Result = Host->StartAction(Cls, Args);
    FLastCommand = Cls->CommandName;
    return Result;
  } catch (...) {
    while (FUndoRedo->Depth() > Depth) FUndoRedo->EndGroup();
    throw;
  }
}

std::string TVxDocument::TransparentViewWord(const std::string& Text) const {
  const std::string S = vxtext::Lower(vxtext::Trim(Text));
  if (S.size() < 2 || S[0] != '\'') return std::string();
  const std::string Line = S.substr(1);
  const std::string Word = Line.substr(0, Line.find(' '));
  const TVxActionClass* Cls = FActions->FindActionClass(Word);
  if (!Cls && !Word.empty() && Word[0] != '_') Cls = FActions->FindActionClass("_" + Word);
  return Cls && Cls->IsViewAction ? Line : std::string();
}

void TVxDocument::CmdLineUserText(IVxCmdLine*, const std::string& Text) {
  IVxActiveLayout* Host = ActiveLayoutHost();
  if (!Host) return;
  if (Text == "*") {
    Host->CancelActions();
  } else if (const std::string View = TransparentViewWord(Text); !View.empty()) {
    // "'pan", "'zoom": a view command, over the running one if any.
    ExecCommand(View);
  } else if (Host->IsIdle()) {
    ExecCommand(Text);
  } else {
    Host->SendActionText(Text);
  }
}

bool TVxDocument::Prompt(const std::string& Text, TVxPromptKind Kind) {
  if (FCmdLine) {
    if (Kind == pkLog)
      FCmdLine->AddLog(Text);
    else if (Kind == pkCmd)
      FCmdLine->SetCommandName(Text);
    else if (Kind == pkText) {
      if (auto* Line = dynamic_cast<IVxTextPromptLine*>(FCmdLine))
        Line->SetTextPrompt(Text);
      else
        FCmdLine->SetCommandName(Text);
    }
  }
  if (OnPrompt) OnPrompt(this, Text, Kind);
  return true;
}

void TVxDocument::LayoutActionChanged(TVxObject* Layout) {
  if (!Layout || !FTyped.LayoutList || Layout != FTyped.LayoutList->GetActiveLayout()) return;
  IVxActiveLayout* Host = ActiveLayoutHost();
  if (Host && Host->IsIdle() && FCmdLine) FCmdLine->SetCommandName("命令");
}

// ---------------------------------------------------------------------------
// Layouts, events and the relay of panel input

void TVxDocument::CreateLayouts() {
  InstallPart(TVxDocPart::Layouts, std::make_unique<TVxLayouts>());
}

void TVxDocument::ConnectLayouts() {
  TVxLayouts* L = Layouts();
  if (!L) return;
  L->OnAdd = [this](TVxObject* S, TVxLayout* Layout) { DoLayoutAdd(S, Layout); };
  L->OnSelect = [this](TVxObject* S, TVxLayout* Layout) { DoLayoutSelect(S, Layout); };
  L->OnRemove = [this](TVxObject* S, TVxLayout* Layout, bool& Allow) {
    DoLayoutRemove(S, Layout, Allow);
  };
  L->OnAddEntities = [this](TVxObject* S, const TVxObjectArray& E) { DoAddEntities(S, E); };
  L->OnRemoveEntities = [this](TVxObject* S, const TVxObjectArray& E) { DoRemoveEntities(S, E); };
  L->OnAddSelectedEntities = [this](TVxObject* S, const TVxObjectArray& E) {
    DoAddSelectedEntities(S, E);
  };
  L->OnRemoveSelectedEntities = [this](TVxObject* S, const TVxObjectArray& E) {
    DoRemoveSelectedEntities(S, E);
  };
  L->OnRemoveAllSelectedEntities = [this](TVxObject* S) { DoRemoveAllSelectedEntities(S); };
  L->OnActionChanged = [this](TVxObject* S) { LayoutActionChanged(S); };
  L->OnAxesChanging = [this](TVxObject* S) { DoAxesChanging(S); };
  L->OnAxesChanged = [this](TVxObject* S) { DoAxesChanged(S); };
}

// The relays of the layouts' events.  A new or selected layout also shows
// in the panel's tabs, and a removed one leaves them unless it is kept.
void TVxDocument::DoLayoutAdd(TVxObject* Sender, TVxLayout* Layout) {
  TVxLayouts* Ls = Layouts();
  if (FDrawPanel && Ls && Ls->IndexOf(Layout) >= FDrawPanel->TabCount())
    FDrawPanel->AddTab(Layout->Name());
  if (OnLayoutAdd) OnLayoutAdd(Sender, Layout);
}
void TVxDocument::DoLayoutSelect(TVxObject* Sender, TVxLayout* Layout) {
  if (FDrawPanel && Layouts()) FDrawPanel->SetTabIndex(Layouts()->IndexOf(Layout));
  if (OnLayoutSelect) OnLayoutSelect(Sender, Layout);
}
void TVxDocument::DoLayoutRemove(TVxObject* Sender, TVxLayout* Layout, bool& Allow) {
  if (OnLayoutRemove) OnLayoutRemove(Sender, Layout, Allow);
  if (Allow && FDrawPanel && Layouts()) FDrawPanel->DeleteTab(Layouts()->IndexOf(Layout));
}
void TVxDocument::DoAddEntities(TVxObject* Sender, const TVxObjectArray& Entities) {
  if (OnAddEntities) OnAddEntities(Sender, Entities);
}
void TVxDocument::DoRemoveEntities(TVxObject* Sender, const TVxObjectArray& Entities) {
  if (OnRemoveEntities) OnRemoveEntities(Sender, Entities);
}
void TVxDocument::DoAddSelectedEntities(TVxObject* Sender, const TVxObjectArray& Entities) {
  if (OnAddSelectedEntities) OnAddSelectedEntities(Sender, Entities);
}
void TVxDocument::DoRemoveSelectedEntities(TVxObject* Sender, const TVxObjectArray& Entities) {
  if (OnRemoveSelectedEntities) OnRemoveSelectedEntities(Sender, Entities);
}
void TVxDocument::DoRemoveAllSelectedEntities(TVxObject* Sender) {
  if (OnRemoveAllSelecteEntities) OnRemoveAllSelecteEntities(Sender);
}
void TVxDocument::DoAxesChanging(TVxObject* Sender) {
  if (OnAxesChanging) OnAxesChanging(Sender);
}
void TVxDocument::DoAxesChanged(TVxObject* Sender) {
  if (OnAxesChanged) OnAxesChanged(Sender);
}

IVxAction* TVxDocument::GetCurrentAction() const {
  IVxActiveLayout* Host = ActiveLayoutHost();
  return Host ? Host->GetCurrentAction() : nullptr;
}

void TVxDocument::SetCmdLine(IVxCmdLine* Value) {
  if (Value == FCmdLine) return;
  if (FCmdLine) FCmdLine->SetTextCallback(nullptr);
  FCmdLine = Value;
  if (FCmdLine)
    FCmdLine->SetTextCallback(
        [this](IVxCmdLine* Sender, const std::string& Text) { CmdLineUserText(Sender, Text); });
}

void TVxDocument::SetDrawPanel(IVxDrawPanel* Panel) {
  if (Panel == FDrawPanel) return;
  if (FDrawPanel) {
    // Its published tab-change event belongs to the application and stays.
    FDrawPanel->PanelCallbacks().Clear();
    if (auto* Overlay = dynamic_cast<IVxOverlayPanel*>(FDrawPanel)) Overlay->OnOverlay = nullptr;
  }
  FDrawPanel = Panel;
  if (TVxLayouts* L = Layouts()) L->SetDrawPanel(Panel);
  UpdateLayoutTabs();
  if (!Panel) return;
  TVxPanelCallbacks& C = Panel->PanelCallbacks();
  C.OnPaint = [this](IVxDrawPanel* S, TVxCanvas* Canvas) { PanelPaint(S, Canvas); };
  if (auto* Overlay = dynamic_cast<IVxOverlayPanel*>(Panel))
    Overlay->OnOverlay = [this](IVxDrawPanel* S, TVxCanvas* Canvas) {
      // Nothing is painted over a drawing that is being read or cleared.
      if (FState != dsIdle) return;
      if (auto* Layout = ActiveLayout()) Layout->PaintOverlay(S, Canvas);
    };
  C.OnScroll = [this](IVxDrawPanel* S, int32_t Kind, int32_t Position, TScrollCode Code) {
    if (auto* Layout = ActiveLayout()) Layout->PanelScroll(S, Kind, Position, Code);
  };
  C.OnDblClick = [this](IVxDrawPanel* S, const TPoint& P) { PanelDblClick(S, P); };
  C.OnKey = [this](IVxDrawPanel* S, int32_t Kind, uint16_t& Key, TShiftState Shift) {
    PanelKey(S, Kind, Key, Shift);
  };
  C.OnMouse = [this](IVxDrawPanel* S, TVxMouseKind Kind, TPoint& P, TShiftState Shift,
                     TMouseButton Button) { PanelMouse(S, Kind, P, Shift, Button); };
  C.OnWheel = [this](IVxDrawPanel* S, TShiftState Keys, int16_t Delta, int16_t X, int16_t Y) {
    PanelWheel(S, Keys, Delta, X, Y);
  };
  C.OnResize = [this](IVxDrawPanel* S) { PanelResize(S); };
  C.OnTabChanging = [this](IVxDrawPanel* S, int32_t NewTab, bool& Allow) {
    PanelTabChanging(S, NewTab, Allow);
  };
  C.OnQueryPopup = [this](IVxDrawPanel* S, bool& Allow) { PanelQueryPopup(S, Allow); };
}

void TVxDocument::UpdateLayoutTabs() {
  if (!FDrawPanel) return;
  TVxPanelCallbacks& C = FDrawPanel->PanelCallbacks();
  C.OnTabChanging = nullptr;
  struct TRestore {
    TVxDocument* Doc;
    ~TRestore() {
      if (Doc->FDrawPanel)
        Doc->FDrawPanel->PanelCallbacks().OnTabChanging = [Doc = Doc](IVxDrawPanel* S,
                                                                      int32_t NewTab, bool& Allow) {
          Doc->PanelTabChanging(S, NewTab, Allow);
        };
    }
  } Restore{this};
  FDrawPanel->ClearTabs();
  if (TVxLayouts* L = Layouts()) {
    for (int32_t I = 0; I < L->Count(); ++I) FDrawPanel->AddTab(L->GetItem(I)->Name());
    FDrawPanel->SetTabIndex(L->GetActiveIndex());
  }
}

void TVxDocument::PanelPaint(IVxDrawPanel* Sender, TVxCanvas* Canvas) {
  // While the drawing is read or cleared its entities may refer to table
  // items already freed: nothing of it is painted, and the panel paints
  // again once the drawing is whole.
  if (FState != dsIdle) {
    if (Sender) Sender->InvalidatePanel();
    return;
  }
  if (auto* Layout = ActiveLayout()) {
    Layout->Paint(Sender, Canvas, 0);
    if (!dynamic_cast<IVxOverlayPanel*>(Sender)) Layout->PaintOverlay(Sender, Canvas);
  }
  if (OnUserPaint) OnUserPaint(Sender, Canvas);
}

void TVxDocument::PanelDblClick(IVxDrawPanel* Sender, const TPoint& Pixel) {
  if (auto* Layout = ActiveLayout()) Layout->PanelDblClick(Sender, Pixel);
}

void TVxDocument::PanelKey(IVxDrawPanel* Sender, int32_t Kind, uint16_t& Key, TShiftState Shift) {
  if (auto* Layout = ActiveLayout()) Layout->PanelKey(Sender, Kind, Key, Shift);
}

void TVxDocument::PanelMouse(IVxDrawPanel* Sender, TVxMouseKind Kind, TPoint& Pixel,
                             TShiftState Shift, TMouseButton Button) {
  auto* Layout = ActiveLayout();
  if (!Layout) return;
  Layout->PanelMouse(Sender, Kind, Pixel, Shift, Button);
  // The layout may have changed during the event (a command that switched
  // layouts): report the point of the layout that is active now.
  if (auto* Now = ActiveLayout(); Now && OnMousePoint)
    OnMousePoint(Sender, Kind, Button, Shift, Pixel, Now->CurrentPoint());
}

void TVxDocument::PanelWheel(IVxDrawPanel* Sender, TShiftState Keys, int16_t WheelDelta, int16_t X,
                             int16_t Y) {
  if (auto* Layout = ActiveLayout()) Layout->PanelWheel(Sender, Keys, WheelDelta, X, Y);
}

void TVxDocument::PanelResize(IVxDrawPanel* Sender) {
  if (auto* Layout = ActiveLayout(); Layout && Sender)
    Layout->Resize(Sender->PanelWidth(), Sender->PanelHeight());
}

void TVxDocument::PanelTabChanging(IVxDrawPanel* Sender, int32_t NewTab, bool& AllowChange) {
  AllowChange = false;
  TVxLayouts* L = Layouts();
  if (!L || NewTab < 0 || NewTab > L->Count() || L->Count() == 0) return;
  AllowChange = true;
  if (NewTab == L->Count() && Sender) L->AddLayout(Sender->TabText(NewTab), false);
  L->SetActiveIndex(NewTab);
}

void TVxDocument::PanelQueryPopup(IVxDrawPanel*, bool& Allow) {
  Allow = true;
  if (IVxAction* A = GetCurrentAction()) Allow = A->CanPopupMenu();
}

void TVxDocument::DoProgress(int32_t Progress, int32_t ProgressMax, const std::string& Msg) {
  if (OnProgress) OnProgress(this, Progress, ProgressMax, Msg);
}

// The published properties name the table classes included above.
#include "moc_VxDocument.cpp"
