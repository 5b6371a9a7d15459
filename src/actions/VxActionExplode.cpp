/*
 * Replaces entities that implement IVxExplode by the pieces they produce. The constructor does the
 * whole job when the selection already holds such entities; otherwise it creates a selection
 * helper, to which the input, key, mouse and paint handlers pass their events. Enter or a right
 * click then leads to Explode, which filters the selection, replaces what is left and finishes.
 */
#include "VxActionExplode.h"

#include "VxActionSelection.h"
#include "VxEditFit.h"
#include "VxLayout.h"
#include "VxValueRange.h"
#include "VxStrings.h"

TVxActionExplode::TVxActionExplode(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  const TVxEntityArray Ready = GetExplodable();
  if (!Ready.empty()) {
    Prompt(std::string(), pkCmd);
    ExplodeEntities(Ready);
    SetFinished();
    return;
  }
  // The viewport frame alone was selected (and said): the objects are
  // asked afresh.
  if (TellFrameAlone()) ClearSelection();
  // Created only when the command has to ask, so FSelection stays null after an immediate run; the
  // handlers test it for that reason.
  FSelection = std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string());
  SetCursorStyle(csPick);
  Prompt("选择对象", pkCmd);
  for (TVxActionPermission P :
       {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap, TVxActionPermission::Ortho})
    SetDraftingFlag(P, false);
}

TVxActionExplode::~TVxActionExplode() = default;

TVxEntityArray TVxActionExplode::GetExplodable() const {
  TVxEntityArray R;
  // The viewport frame is not broken into pieces: it is its viewport's.
  const TVxEntityArray Selected = GetSelectedToCopy();
  // Walks from the last index down: three selected entities are visited as 2, 1, 0, and an empty
  // list skips the loop because the test comes before the decrement.
  for (size_t I = Selected.size(); I-- > 0;)
    if (dynamic_cast<IVxExplode*>(Selected[I])) R.push_back(dynamic_cast<TVxEntity*>(Selected[I]));
  return R;
}

bool TVxActionExplode::ExplodeEntities(const TVxEntityArray& List) {
  // Every entity's pieces are made and judged before the first changes
  // the drawing: one piece past the range explodes nothing.
  IVxAxes* Axes = GetLayout() ? GetLayout()->GetActiveAxes() : nullptr;
  // Owns the new pieces until all entities have passed, so the early return below discards them
  // and leaves the drawing untouched.
  std::vector<std::pair<TVxEntity*, std::vector<std::unique_ptr<TVxEntity>>>> Made;
  int32_t Count = 0;
  for (TVxEntity* E : List) {
    auto* X = dynamic_cast<IVxExplode*>(E);
    if (!X) continue;
    ++Count;
    std::vector<std::unique_ptr<TVxEntity>> Pieces;
    X->Explode(Pieces);
    if (Pieces.empty()) continue;
    if (!VxMadeFit(Pieces, Axes)) {
      Refuse(VxValueOutOfRange);
      return false;
    }
    Made.emplace_back(E, std::move(Pieces));
  }
  for (auto& [E, Pieces] : Made) {
    for (std::unique_ptr<TVxEntity>& P : Pieces) {
      std::unique_ptr<TVxEntity> Obj(P.release());
      AddEntity(Obj);
    }
    // Done before the removal, so that the selection does not keep a pointer to an entity that has
    // left the drawing.
    UnselectEntity(E);
    RemoveEntity(E);
  }
  Prompt(std::to_string(Count) + " objects exploded", pkLog);
  Invalidate();
  return Count > 0;
}

bool TVxActionExplode::CommandInput(const std::string& Text) {
  if (!FSelection) return false;
  // Enter explodes what was picked, as the right click does; typed points
  // pick.
  if (!vxtext::Trim(Text).empty()) return FSelection->CommandInput(Text);
  Explode();
  return true;
}

void TVxActionExplode::Explode() {
  // Finish follows whatever ExplodeEntities returns, so a refused or empty selection ends the
  // command too.
  TellFrameAlone();
  ExplodeEntities(GetExplodable());
  Finish();
}

void TVxActionExplode::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (Active() && FSelection && FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

void TVxActionExplode::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  if (FSelection && FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionExplode::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                  TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  if (FSelection && FSelection->Active())
    FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseDown && Button == mbRight) Explode();
}
