/*
 * Owns the layouts in one ordered list and keeps two plain pointers into it, one for the model and
 * one for the layout shown. Layouts enter by two routes: Add and InsertItem announce them with
 * undo and fire OnAdd, while AppendLoaded and the two loaders connect them without undo. A switch
 * runs from SetActiveIndex into ActivateLayout, which makes the old layout let go of the panel
 * before the new one receives it. Clear(true) drops both pointers before the layouts behind them
 * go, so a load starts from an empty list and its first layout becomes the model.
 */
#include "VxLayouts.h"
#include "VxEvent.h"

#include <algorithm>
#include <unordered_set>

#include "VxStrings.h"
#include "VxError.h"
#include "VxHeldValues.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

TVxLayouts::TVxLayouts() {
  auto Model = std::make_unique<TVxLayout>();
  Model->SetName("模型");
  FModel = AppendLoaded(std::move(Model));
  for (const char* Name : {"布局1", "布局2"}) {
    auto Paper = std::make_unique<TVxLayout>();
    // The model above keeps the type a new layout starts with; only the papers are switched over.
    Paper->SetModelType(false);
    Paper->SetName(Name);
    AppendLoaded(std::move(Paper));
  }
  FActive = FModel;
}

TVxLayouts::~TVxLayouts() {
  // Layouts go last to first; none reports anything any more.
  for (auto& L : FItems) {
    // DisconnectLayout leaves the two axes relays in place, so they are cleared here by hand
    // before the first layout is destroyed.
    DisconnectLayout(L.get());
    L->OnAxesChanging = nullptr;
    L->OnAxesChanged = nullptr;
  }
  FActive = nullptr;
  while (!FItems.empty()) FItems.pop_back();
}

TVxLayout* TVxLayouts::GetItem(int32_t Index) const {
  // Callers rely on the null result: a failed lookup gives -1, which passes straight through here,
  // as in GetItemByName.
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

int32_t TVxLayouts::IndexOf(const TVxLayout* Layout) const {
  if (!Layout) return -1;
  for (int32_t I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)].get() == Layout) return I;
  return -1;
}

int32_t TVxLayouts::IndexOfName(const std::string& Name) const {
  // Both sides are trimmed and lowered, so " Plan a" finds "PLAN A". With duplicate names the
  // lowest index wins.
  const std::string Key = vxtext::Lower(vxtext::Trim(Name));
  for (int32_t I = 0; I < Count(); ++I)
    if (vxtext::Lower(vxtext::Trim(GetItem(I)->Name())) == Key) return I;
  return -1;
}

// Every way into the list (Add, InsertItem, AppendLoaded and both loaders) calls this; a new one
// must do so too, or the layout's events never reach the collection's handlers.
void TVxLayouts::ConnectLayout(TVxLayout* L) {
  VxRelay(L->OnAddEntities, OnAddEntities);
  VxRelay(L->OnRemoveEntities, OnRemoveEntities);
  VxRelay(L->OnAddSelectedEntities, OnAddSelectedEntities);
  VxRelay(L->OnRemoveSelectedEntities, OnRemoveSelectedEntities);
  VxRelay(L->OnRemoveAllSelectedEntities, OnRemoveAllSelectedEntities);
  VxRelay(L->OnActionChanged, OnActionChanged);
  VxRelay(L->OnAxesChanging, OnAxesChanging);
  VxRelay(L->OnAxesChanged, OnAxesChanged);
}

void TVxLayouts::DisconnectLayout(TVxLayout* L) {
  // The view notifications stay connected.
  L->OnAddEntities = nullptr;
  L->OnRemoveEntities = nullptr;
  L->OnAddSelectedEntities = nullptr;
  L->OnRemoveSelectedEntities = nullptr;
  L->OnRemoveAllSelectedEntities = nullptr;
  L->OnActionChanged = nullptr;
}

TVxLayout* TVxLayouts::AppendLoaded(std::unique_ptr<TVxLayout> Layout) {
  TVxLayout* L = Layout.get();
  L->SetOwner(this);
  FItems.push_back(std::move(Layout));
  // The pointer is null at construction and after Clear(true), so the first layout appended takes
  // the role of model.
  if (!FModel) FModel = L;
  L->SetDocument(GetDocument(), IsDocRegister());
  ConnectLayout(L);
  if (GetDocument()) NotifyObjectAdded(L, false);
  return L;
}

void TVxLayouts::ArrangeLoaded(const std::vector<TVxLayout*>& Order) {
  // Fewer than three layouts means at most one paper, which leaves nothing to sort.
  if (FItems.size() < 3 || FItems[0].get() != FModel) return;
  const auto Rank = [&Order](const std::unique_ptr<TVxLayout>& L) {
    const auto It = std::find(Order.begin(), Order.end(), L.get());
    // A layout missing from Order gets the rank Order.size(). With the list M, A, B, C and Order
    // {C, A} the ranks are A 1, B 2, C 0, which gives M, C, A, B.
    return It - Order.begin();
  };
  // Only the owning pointers move, so FModel and FActive stay valid. The stable sort keeps
  // unlisted layouts, which share one rank, in their present order.
  std::stable_sort(FItems.begin() + 1, FItems.end(),
                   [&Rank](const std::unique_ptr<TVxLayout>& A,
                           const std::unique_ptr<TVxLayout>& B) { return Rank(A) < Rank(B); });
}

bool TVxLayouts::Add(std::unique_ptr<TVxLayout>& Layout) {
  // Taking a layout that is already listed would give it two owners and delete it twice. On
  // refusal the caller still owns it.
  if (!Layout || IndexOf(Layout.get()) >= 0) return false;
  TVxLayout* L = Layout.get();
  L->SetOwner(this);
  L->SetDocument(GetDocument(), IsDocRegister());
  ConnectLayout(L);
  FItems.push_back(std::move(Layout));
  NotifyObjectAdded(L, true);
  if (OnAdd) OnAdd(this, L);
  return true;
}

bool TVxLayouts::AddLayout(const std::string& Name, bool ModelType) {
  auto L = std::make_unique<TVxLayout>();
  L->SetOwner(this);
  L->SetName(Name);
  L->SetModelType(ModelType);
  return Add(L);
}

bool TVxLayouts::RemoveAt(int32_t Index) {
  // Remove passes -1 for a layout that is not in the list, and this test turns it down along with
  // 0 and 1.
  if (Index <= 1 || Index >= Count()) return false;
  TVxLayout* L = GetItem(Index);
  if (L == FActive) return false;
  bool Allow = true;
  if (OnRemove) OnRemove(this, L, Allow);
  if (!Allow) return false;
  DisconnectLayout(L);
  // Ownership leaves the list before the notification, so the receiver gets the layout itself
  // together with the index it held.
  std::unique_ptr<TVxObject> Owned = std::move(FItems[static_cast<size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  NotifyObjectRemoved(std::move(Owned), Index, true);
  return true;
}

void TVxLayouts::ShowModelLineWeightsEverywhere() {
  if (!FModel || !FModel->LwtDisp()) return;
  for (auto& L : FItems)
    if (L && !L->ModelType()) L->SetLwtDisp(true);
}

bool TVxLayouts::SetActiveIndex(int32_t Index) {
  TVxLayout* L = GetItem(Index);
  if (!L || L == FActive) return false;
  // A refusal here comes before anything has been switched.
  if (!BeforeModify("Active", false)) return false;
  ActivateLayout(L);
  AfterModify("Active", false);
  return true;
}

namespace {

// The layout that is no longer shown stops every command, also one lying
// under a view command (no undo level stays open on it), empties its
// selection and lets go of the panel.
void LeaveLayout(TVxLayout* Old) {
  if (!Old) return;
  Old->CancelAllActions();
  Old->ClearSelection();
  Old->GetActiveAxes()->ClearHistory();
  if (TVxViewPort* VP = Old->GetViewPort()) VP->SetActive(false);
  // The panel goes last, so the steps above still run with it attached.
  Old->SetDrawPanel(nullptr);
}

}  // namespace

void TVxLayouts::ActivateLayout(TVxLayout* Layout) {
  if (!Layout || Layout == FActive) return;
  // FActive may be null, as after Clear(true); LeaveLayout then does nothing.
  LeaveLayout(FActive);
  FActive = Layout;
  Layout->GetActiveAxes()->ClearHistory();
  Layout->SetDrawPanel(GetDrawPanel());
  // The fit follows the handover of the panel, the same order SetDrawPanel uses.
  Layout->FitPaperViewForPanel();
  if (TVxViewPort* VP = Layout->GetViewPort()) {
    // A paper shown for the first time (or after a reset) gets its paper
    // size and its viewport frame, and its viewport the model as it is now;
    // a viewport whose view a file or the user gave keeps it.
    if (!VP->IsValid())
      Layout->UpdatePaper();
    else if (VP->ViewPending())
      Layout->FitViewPortView();
    Layout->UpdateDisplayList();
  }
  if (OnSelect) OnSelect(this, Layout);
}

void TVxLayouts::Clear(bool All) {
  // The drawing the layouts show is going (its tables may be gone already):
  // the active layout lets go of the panel, and no layout is shown, nor
  // collects entities for display, before the layouts are emptied.
  const bool Switched = FActive && FActive != FModel;
  if (Switched) LeaveLayout(FActive);
  FActive = nullptr;
  // Listeners hear of the model while it still exists; the loop below destroys it.
  if (All && Switched && FModel && OnSelect) OnSelect(this, FModel);
  const int32_t Keep = All ? 0 : 2;
  while (Count() > Keep) {
    std::unique_ptr<TVxObject> Owned = std::move(FItems.back());
    FItems.pop_back();
    auto* L = static_cast<TVxLayout*>(Owned.get());
    DisconnectLayout(L);
    if (L == FModel) FModel = nullptr;
    // After pop_back, Count() equals the index the layout had: the last of 5 sat at 4, and 4
    // remain.
    NotifyObjectRemoved(std::move(Owned), Count(), false);
  }
  if (!All) {
    for (auto& L : FItems) L->Reset();
    // The model, empty now, is shown.
    FActive = FModel;
    if (Switched && FModel) {
      FModel->GetActiveAxes()->ClearHistory();
      FModel->SetDrawPanel(GetDrawPanel());
      if (OnSelect) OnSelect(this, FModel);
    }
  }
  DoChanged(std::string());
}

IVxDrawPanel* TVxLayouts::GetDrawPanel() const {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->DrawPanel() : nullptr;
}

void TVxLayouts::SetDrawPanel(IVxDrawPanel* Panel) {
  // Only the shown layout is given the panel; another one gets it from the document when
  // ActivateLayout switches to it.
  if (!FActive) return;
  FActive->SetDrawPanel(Panel);
  FActive->FitPaperViewForPanel();
}

// ---------------------------------------------------------------------------
// Interfaces

bool TVxLayouts::AddItem(std::unique_ptr<TVxObject>& Obj) {
  if (!dynamic_cast<TVxLayout*>(Obj.get())) return false;
  // The type was checked above, so the static_cast holds. If Add refuses, L still owns the object
  // and hands it back to Obj.
  std::unique_ptr<TVxLayout> L(static_cast<TVxLayout*>(Obj.release()));
  bool Ok = Add(L);
  if (!Ok) Obj.reset(L.release());
  return Ok;
}

bool TVxLayouts::InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) {
  auto* L = dynamic_cast<TVxLayout*>(Obj.get());
  if (!L || IndexOf(L) >= 0) return false;
  // A negative index counts from the end, and the result is clamped. With 5 layouts, -1 becomes 4
  // and inserts before the last, -9 becomes -4 and then 0, and 12 becomes 5, which appends.
  if (Index < 0) Index += Count();
  Index = std::clamp(Index, 0, Count());
  std::unique_ptr<TVxLayout> Owned(static_cast<TVxLayout*>(Obj.release()));
  FItems.insert(FItems.begin() + Index, std::move(Owned));
  ConnectLayout(L);
  if (OnAdd) OnAdd(this, L);
  NotifyObjectAdded(L, true);
  return true;
}

bool TVxLayouts::RemoveItem(TVxObject* Obj) {
  auto* L = dynamic_cast<TVxLayout*>(Obj);
  return L && Remove(L);
}

int32_t TVxLayouts::IndexOfItem(const TVxObject* Obj) const {
  auto* L = dynamic_cast<const TVxLayout*>(Obj);
  return L ? IndexOf(L) : -1;
}

bool TVxLayouts::ForEachEntity(const std::function<bool(TVxObject* Entity)>& Visit) const {
  std::unordered_set<const TVxObject*> Seen;
  for (const auto& L : FItems) {
    TVxObject* Obj = L->GetActiveEntities();
    auto* List = dynamic_cast<IVxEntityList*>(Obj);
    // Layouts may return the same entity list, so lists are told apart by address and a repeated
    // one is skipped. A false from Visit ends the whole walk.
    if (!List || !Seen.insert(Obj).second) continue;
    for (int32_t I = 0; I < List->EntityCount(); ++I)
      if (!Visit(List->EntityAt(I))) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TVxObject

void TVxLayouts::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  for (auto& L : FItems) {
    L->SetDocument(ADocument, ARegister);
    if (ADocument) NotifyObjectAdded(L.get(), false);
  }
}

void TVxLayouts::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxLayouts*>(Source);
  // An empty source returns before Clear, so the present layouts survive.
  if (!S || S->Count() == 0) return;
  Clear(true);
  for (const auto& SL : S->FItems) {
    if (!SL) continue;
    auto L = std::make_unique<TVxLayout>();
    L->SetOwner(this);
    L->Assign(SL.get());
    AppendLoaded(std::move(L));
  }
  // Pointers cannot be carried over from the source, so the active layout is found again by its
  // index; -1 falls back to the model.
  int32_t ActiveIndex = S->IndexOf(S->FActive);
  TVxLayout* A = GetItem(ActiveIndex);
  FActive = A ? A : FModel;
}

void TVxLayouts::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  // LoadFromStream reads in this order: base record, count, layouts, active index (-1 when none is
  // active).
  StreamWriteInteger(Stream, Count());
  for (const auto& L : FItems) L->SaveToStream(Stream);
  StreamWriteInteger(Stream, IndexOf(FActive));
}

// Both loaders have cleared the list, so FActive is null and even index 0 counts as a real switch.
// With no layouts FModel is null too, and nothing is activated.
void TVxLayouts::ApplyLoadedActiveIndex(int32_t Index) {
  // A stored index that does not fit activates the model, through the same
  // switch as any other activation so that it receives the drawing panel.
  if (Index < 0 || Index >= Count() || !SetActiveIndex(Index)) ActivateLayout(FModel);
  if (FActive) FActive->Invalidate();
}

void TVxLayouts::LoadFromStream(TStream& Stream) {
  Clear(true);
  TVxObject::LoadFromStream(Stream);
  const int32_t N = StreamReadInteger(Stream);
  // The smallest layout record: object record, empty name, kind, colour,
  // two points, a view record and two flags.
  constexpr int64_t MinLayoutRecord = 5 + 4 + 1 + 4 + 32 + 5 + 2;
  // The record sizes add up to 53 bytes, so 530 remaining bytes admit a count of at most 10. A
  // corrupt count is thus stopped before the loop; the list is already empty by then.
  if (N < 0 || N > Stream.Remaining() / MinLayoutRecord) throw EVxError("Invalid file format");
  for (int32_t I = 0; I < N; ++I) {
    auto L = std::make_unique<TVxLayout>();
    L->SetOwner(this);
    L->SetDocument(GetDocument(), IsDocRegister());
    // L still owns the layout here, so an exception while reading frees it, while layouts read
    // earlier stay in the list.
    L->LoadFromStream(Stream);
    TVxLayout* Raw = L.get();
    FItems.push_back(std::move(L));
    if (!FModel) FModel = Raw;
    ConnectLayout(Raw);
    if (GetDocument()) NotifyObjectAdded(Raw, false);
  }
  ApplyLoadedActiveIndex(StreamReadInteger(Stream));
}

void TVxLayouts::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  for (const auto& L : FItems) L->SaveToXml(Node->AddChild());
  Node->SetAttribute("ActiveIndex", IntToStr(IndexOf(FActive)));
}

void TVxLayouts::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  Clear(true);
  // No count is stored in XML: each child node is read as one layout, in node order.
  for (int32_t I = 0; I < Node->GetChildCount(); ++I) {
    auto L = std::make_unique<TVxLayout>();
    L->SetOwner(this);
    L->SetDocument(GetDocument(), IsDocRegister());
    L->LoadFromXml(Node->GetChild(I));
    TVxLayout* Raw = L.get();
    FItems.push_back(std::move(L));
    if (!FModel) FModel = Raw;
    ConnectLayout(Raw);
    if (GetDocument()) NotifyObjectAdded(Raw, false);
  }
  ApplyLoadedActiveIndex(VxHeldIntAttr(Node, "ActiveIndex", -1));
}
