/*
 * Gives five properties of one source entity to picked targets, in two steps. Step 0 waits for the
 * source; step 1 passes clicks and typed lines to an inner selection action, whose callback leads
 * to ApplyToTargets. A single entity selected beforehand becomes the source at once and skips step
 * 0. FSource is a plain pointer that this command does not own, and while it is set the entity
 * carries efSelected, put on by hand here and taken off by the destructor.
 */
#include "VxActionMatchProp.h"

#include "VxActionSelection.h"
#include "VxCommandInput.h"
#include "VxEditFit.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

const char* const SourcePrompt = "选择源对象";
const char* const TargetPrompt = "选择目标对象";

}  // namespace

TVxActionMatchProp::TVxActionMatchProp(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  // Off until there is a source: MouseEvent and Paint pass on to the selection only while it is
  // active.
  FSelection->SetActive(false);
  FSelection->OnEntitiesPicked = [this](TVxActionSelection*, const TVxEntityArray& Picked) {
    ApplyToTargets(Picked);
  };
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, false);
  if (!GetLayout()) {
    SetFinished();
    return;
  }
  // The viewport frame has no properties of the drawing's to hand on (it
  // is on no layer) and keeps its own: it is neither source nor target.
  const TVxEntityArray Selected = GetSelectedEntities();
  // Exactly one selected entity can serve as the source. With none or several selected, the source
  // is asked for.
  if (Selected.size() == 1 && IsViewPortFrame(Selected[0])) {
    TellFrameAlone();
    Prompt(SourcePrompt, pkCmd);
  } else if (Selected.size() == 1) {
    FSource = Selected[0];
    SetStep(1);
    FSelection->SetActive(true);
    Prompt(TargetPrompt, pkCmd);
  } else {
    Prompt(SourcePrompt, pkCmd);
  }
  // The selection is emptied first and the source marked afterwards, so that the clearing cannot
  // take the mark off again.
  ClearSelection();
  if (FSource) FSource->SetFlag(efSelected, true);
  SetCursorStyle(csPick);
}

TVxActionMatchProp::~TVxActionMatchProp() {
  if (FSource) FSource->SetFlag(efSelected, false);
}

void TVxActionMatchProp::PickSource(const TPoint2D& P) {
  if (Step() != 0) return;
  TVxEntity* E = GetEntityAtPoint(P);
  if (!E) return;
  if (IsViewPortFrame(E)) {
    Refuse(VxViewPortFrameRefused);
    return;
  }
  FSource = E;
  FSource->SetFlag(efSelected, true);
  FSelection->SetActive(true);
  SetCursorStyle(csPick);
  Prompt(TargetPrompt, pkCmd);
  SetStep(1);
  Invalidate();
}

void TVxActionMatchProp::ApplyToTargets(const TVxEntityArray& Entities) {
  if (Step() != 1 || !FSource) return;
  TVxEntityArray Targets;
  // Picking the source, a line and the viewport frame together leaves only the line. The frame is
  // dropped without a word in such a mixed pick and refused aloud only when it was picked alone.
  for (TVxEntity* E : Entities)
    if (E && E != FSource && !IsViewPortFrame(E)) Targets.push_back(E);
  if (Targets.empty() && Entities.size() == 1 && IsViewPortFrame(Entities[0])) {
    Refuse(VxViewPortFrameRefused);
    return;
  }
  const auto Match = [this](TVxEntity* E) {
    E->SetLayer(FSource->Layer());
    E->SetColor(FSource->Color());
    E->SetLineType(FSource->LineType());
    E->SetLineWeight(FSource->LineWeight());
    E->SetLineTypeScale(FSource->LineTypeScale());
  };
  // Tried on copies first: a target that would not fit with the source's
  // properties leaves every target as it was.
  if (!VxEditsFit(Targets, Match, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr)) {
    Refuse(VxValueOutOfRange);
    Invalidate();
    return;
  }
  // The step stays 1 and FSource is kept, so the next pick receives the same properties.
  for (TVxEntity* E : Targets) Match(E);
  Prompt(TargetPrompt, pkLog);
  Invalidate();
}

void TVxActionMatchProp::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  if (FSelection->Active()) FSelection->Paint(Layout, Canvas);
  if (FSource) FSource->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}

bool TVxActionMatchProp::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) {
    Finish();
    return true;
  }
  // At the target prompt typed points pick.
  if (Step() != 0) return FSelection->CommandInput(Text);
  // A relative point is read with its numbers as absolute coordinates.
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  // PickSource returns nothing, so success is read from the step, which becomes 1 only when a
  // source was taken.
  PickSource(In.Point);
  // Nothing there: the source is asked again.
  return Step() == 1 || Refuse(SourcePrompt);
}

void TVxActionMatchProp::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                    TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // The selection gets the event before PickSource below can switch it on. In the other order the
  // click that picks the source would also reach the selection as a first target pick.
  if (FSelection->Active()) FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind != mkMouseDown) return;
  if (Button == mbRight)
    Finish();
  else if (Button == mbLeft && Step() == 0)
    PickSource(Point);
}
