/*
 * Collects objects, an option and, for above and under, reference objects, then rearranges the
 * layout's active list in one go. GoOn is the hub: it looks at FOption and either applies the
 * order, asks for references or asks for the option, so a step whose answer is already known is
 * skipped. Picking is left to the inner action FSelection, which is active only at the two object
 * prompts. Each Take method moves the current selection into FObjects or FReferences and clears
 * it, so the next prompt starts empty. ApplyOrder makes the change and its undo record, and End
 * closes the command.
 */
#include "VxActionDrawOrder.h"

#include <algorithm>

#include "VxActionSelection.h"
#include "VxCommandInput.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxStrings.h"
#include "VxUndo.h"

namespace {

const char* const ObjectsPrompt = "选择对象";
const char* const OptionPrompt = "输入对象排序选项[置前(A)/置后(U)/最前(F)/最后(B)] <最后(B)>";
const char* const ReferencesPrompt = "选择参照对象";
const char* const SameObjects = "不能使用同一对象";

// The order of a list before a draw-order change: undoing puts it back, and
// the record then holds the changed order for the redo.
class TVxOrderRecord : public TVxUndoItem {
 public:
  TVxOrderRecord(TVxUndoGroup* Group, TVxLayout* Layout, TVxEntities* List, TVxEntityArray Order)
      : TVxUndoItem(Group), FLayout(Layout), FList(List), FOrder(std::move(Order)) {}

  bool Apply() override {
    // The current order is copied before SetOrder replaces it. If the list refuses the stored
    // order, FOrder is left as it was and the record reports failure.
    TVxEntityArray Now = FList->Items();
    if (!FList->SetOrder(FOrder)) return false;
    FOrder = std::move(Now);
    FLayout->UpdateDisplayList();
    return true;
  }

 private:
  // Plain pointers that the record does not own; the layout and the list must outlive it.
  TVxLayout* FLayout;
  TVxEntities* FList;
  TVxEntityArray FOrder;
};

bool Contains(const TVxEntityArray& A, const TVxEntity* E) {
  return std::find(A.begin(), A.end(), E) != A.end();
}

}  // namespace

uint8_t TVxActionDrawOrder::ParseDrawOrderOption(const std::string& Text) {
  const std::string T = vxtext::Lower(vxtext::Trim(Text));
  if (T.empty()) return doNone;
  switch (T[0]) {
    case 'a': return doAbove;
    case 'u': return doUnder;
    case 'f': return doFront;
    case 'b': return doBack;
    default: return doNone;
  }
}

TVxActionDrawOrder::TVxActionDrawOrder(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  // The inner selection stays off until the constructor knows that objects have to be picked.
  FSelection->SetActive(false);
  FOption = ParseDrawOrderOption(AArgs);
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, false);
  if (!GetLayout()) {
    SetFinished();
    return;
  }
  SetCursorStyle(csPick);
  // Entities selected beforehand serve as the objects, and the object prompt is skipped.
  const TVxEntityArray Selected = GetSelectedEntities();
  if (Selected.empty()) {
    FSelection->SetActive(true);
    SetStep(stObjects);
    Prompt(ObjectsPrompt, pkCmd);
  } else {
    FObjects = Selected;
    ClearSelection();
    GoOn();
  }
  // Cleared only after GoOn, which may already have ended the command.
  FInConstructor = false;
}

TVxActionDrawOrder::~TVxActionDrawOrder() = default;

// With the option f or b and entities already selected, GoOn reaches this while the constructor is
// still running. That case ends through SetFinished, all later ones through Finish.
void TVxActionDrawOrder::End() {
  if (FInConstructor)
    SetFinished();
  else
    Finish();
}

void TVxActionDrawOrder::GoOn() {
  switch (FOption) {
    case doFront:
    case doBack:
      SetStep(stApply);
      ApplyOrder();
      End();
      break;
    case doAbove:
    case doUnder:
      SetStep(stReferences);
      // The selection is switched on again for the references; TakeObjects turned it off, or it
      // was never on.
      FSelection->SetActive(true);
      Prompt(ReferencesPrompt, pkCmd);
      break;
    default:
      SetStep(stOption);
      FSelection->SetActive(false);
      Prompt(OptionPrompt, pkCmd);
      break;
  }
}

void TVxActionDrawOrder::TakeObjects() {
  const TVxEntityArray Selected = GetSelectedEntities();
  if (Selected.empty()) {
    End();
    return;
  }
  FSelection->SetActive(false);
  AppendEntities(FObjects, Selected);
  // Without this the objects would still be selected at the reference prompt and be taken as
  // references.
  ClearSelection();
  GoOn();
}

void TVxActionDrawOrder::TakeDefaultOption() {
  Prompt(OptionPrompt, pkLog);
  FOption = doBack;
  ApplyOrder();
  End();
}

void TVxActionDrawOrder::TakeReferences() {
  const TVxEntityArray Selected = GetSelectedEntities();
  // Unlike an empty object selection, this does not end the command; the step and the active
  // selection stay for another try.
  if (Selected.empty()) {
    Prompt(ReferencesPrompt, pkLog);
    return;
  }
  AppendEntities(FReferences, Selected);
  ClearSelection();
  // An object cannot be its own reference, because ApplyOrder takes the objects out of the list
  // before it looks for the references. When nothing is left after this, the prompt stays open.
  FReferences.erase(std::remove_if(FReferences.begin(), FReferences.end(),
                                   [&](TVxEntity* E) { return Contains(FObjects, E); }),
                    FReferences.end());
  if (FReferences.empty()) {
    Prompt(SameObjects, pkLog);
    return;
  }
  FSelection->SetActive(false);
  ApplyOrder();
  End();
}

void TVxActionDrawOrder::ApplyOrder() {
  TVxLayout* L = GetLayout();
  auto* List = L ? dynamic_cast<TVxEntities*>(L->GetActiveEntities()) : nullptr;
  if (!List || FObjects.empty()) return;
  const TVxEntityArray Before = List->Items();
  TVxEntityArray Order = Before;
  // Takes one entity out of the working order and answers false when it is not there, so entities
  // outside the active list are skipped.
  auto Take = [&](TVxEntity* E) {
    auto It = std::find(Order.begin(), Order.end(), E);
    if (It == Order.end()) return false;
    Order.erase(It);
    return true;
  };
  // With the list A B C D and the objects A and C, front gives B D A C. Back puts each object at
  // the very start in turn, giving C A B D.
  if (FOption == doFront || FOption == doBack) {
    for (TVxEntity* E : FObjects) {
      if (!Take(E)) continue;
      if (FOption == doFront)
        Order.push_back(E);
      else
        Order.insert(Order.begin(), E);
    }
  } else if (FOption == doAbove || FOption == doUnder) {
    TVxEntityArray Kept;
    // Runs from the last object to the first and inserts at the front, so Kept has the order of
    // FObjects. An entity listed twice is kept once, since the second Take fails.
    for (size_t I = FObjects.size(); I-- > 0;)
      if (Take(FObjects[I])) Kept.insert(Kept.begin(), FObjects[I]);
    FObjects = Kept;
    // Positions are counted after the objects were removed, so they fit the shortened list. B
    // becomes the lowest reference and C the highest.
    size_t B = Order.size();
    size_t C = 0;
    bool Found = false;
    for (size_t I = 0; I < Order.size(); ++I)
      if (Contains(FReferences, Order[I])) {
        B = std::min(B, I);
        C = std::max(C, I);
        Found = true;
      }
    if (!Found) {
      // With no reference in this list the objects go to the end, on top, for either option.
      Order.insert(Order.end(), FObjects.begin(), FObjects.end());
    } else {
      // Above goes just past the highest reference, under just before the lowest. In A B C D with
      // references B and C, moving A above them gives B C A D, and moving D under them gives A D B
      // C.
      const size_t At = FOption == doAbove ? C + 1 : B;
      for (TVxEntity* E : FObjects)
        Order.insert(Order.begin() + static_cast<std::ptrdiff_t>(At), E);
    }
  } else {
    return;
  }
  // An unchanged or refused order leaves no undo record and causes no repaint.
  if (Order == Before || !List->SetOrder(Order)) return;
  // The reorder is one undo record of the command's group.
  TVxUndoRedo* Undo = Document() ? Document()->UndoRedo() : nullptr;
  // With no open undo group the new order still stands, but it is not recorded.
  if (TVxUndoGroup* G = Undo ? Undo->CurrentGroup() : nullptr)
    G->AddItem(std::make_unique<TVxOrderRecord>(G, L, List, Before));
  L->UpdateDisplayList();
  Invalidate();
}

void TVxActionDrawOrder::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxAction::Paint(Layout, Canvas);
  if (Active() && FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

bool TVxActionDrawOrder::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  if (Step() == stOption) {
    if (In.Is(TVxInputKind::Enter)) {
      TakeDefaultOption();
      return true;
    }
    const uint8_t O = ParseDrawOrderOption(Text);
    if (O == doNone) return Refuse(VxKeywordNeeded);
    Prompt(std::string(OptionPrompt) + ":" + vxtext::Trim(Text), pkLog);
    FOption = O;
    GoOn();
    return true;
  }
  // At the object prompts typed points pick.
  if (!In.Is(TVxInputKind::Enter)) return FSelection->Active() && FSelection->CommandInput(Text);
  if (Step() == stObjects)
    TakeObjects();
  else if (Step() == stReferences)
    TakeReferences();
  else
    End();
  return true;
}

void TVxActionDrawOrder::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                    TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // The inner selection handles the event first; the step's own answer to the button follows.
  if (FSelection->Active()) FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind != mkMouseDown) return;
  if (Button == mbRight) {
    if (Step() == stObjects)
      TakeObjects();
    else if (Step() == stOption)
      TakeDefaultOption();
    else if (Step() == stReferences)
      TakeReferences();
    else
      End();
  } else if (Button == mbLeft && Step() == stOption) {
    // A left click at the option prompt has nothing to pick, so it accepts the default as a right
    // click does.
    TakeDefaultOption();
  }
}
