/*
 * Runs the two-pick dialogue of a corner command. PickFirst stores and marks an object and moves
 * to step 1; PickSecond stores the other and calls the derived ApplyCorner, which works from the
 * stored entities and points. The command then finishes, unless ApplyCorner went through
 * RefuseOutOfRange, which lets both objects go and returns to step 0. The picked entities are
 * plain pointers that this class does not own.
 */
#include "VxCornerAction.h"

#include <cmath>

#include "VxActionSelection.h"
#include "VxArc.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxPolyline.h"
#include "VxValueRange.h"

namespace {

bool ArcFinite(const TArc2D& A) {
  return std::isfinite(A.Center.X) && std::isfinite(A.Center.Y) && std::isfinite(A.Radius) &&
         std::isfinite(A.StartAngle) && std::isfinite(A.EndAngle);
}

// Whether the geometry of a line, an arc or a polyline holds finite numbers
// only (an arc's angles may be no number while its bounds are finite).
bool GeometryFinite(const TVxEntity& E) {
  // Other entity types fall through to true and are left to the caller's further check.
  if (const auto* L = dynamic_cast<const TVxLine*>(&E))
    return VxPointsFit({L->Segment().P1, L->Segment().P2});
  if (const auto* A = dynamic_cast<const TVxArc*>(&E)) return ArcFinite(A->Arc());
  if (const auto* P = dynamic_cast<const TVxPolyline*>(&E)) {
    for (const TSegarc2D& S : P->GetSegarcs())
      if (S.IsArc ? !ArcFinite(S.Arc) : !VxPointsFit({S.Segment.P1, S.Segment.P2})) return false;
  }
  return true;
}

}  // namespace

TVxCornerAction::TVxCornerAction(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs, const TTexts& Texts, TUsable Usable,
                                 const std::string& Status)
    : TVxModifyAction(ADocument, ALayout, AArgs),
      FPreviewLine(CreateEntity<TVxLine>(ADocument, false)),
      FTexts(Texts),
      FUsable(Usable) {
  SetDraftingFlag(TVxActionPermission::ObjectSnap, false);
  FPreviewLine->SetFlag(efNormalDraw, false);
  FPreviewLine->SetVisible(false);
  ClearSelection();
  // With the inherited selection inactive, TVxModifyAction forwards no events to it, and picks are
  // taken one at a time through PickFirst and PickSecond.
  Selection()->SetActive(false);
  SetCursorStyle(csPick);
  Prompt(Status, pkLog);
  MainPrompt(false);
}

TVxCornerAction::~TVxCornerAction() { ForgetEntities(); }

void TVxCornerAction::MainPrompt(bool Log) {
  if (Log) Prompt(FTexts.MainPrompt, pkLog);
  Prompt(FTexts.MainPrompt, pkCmd);
}

// Writes to the picked entities, so each pointer must be null or still point to a live entity
// whenever this runs, the destructor included. Both may name the same polyline.
void TVxCornerAction::ForgetEntities() {
  for (TVxEntity* E : {FFirstEntity, FSecondEntity})
    if (E) E->SetFlag(efSelected, false);
  FFirstEntity = FSecondEntity = nullptr;
  Invalidate();
}

bool TVxCornerAction::PickFirst(const TPoint2D& P) {
  TVxEntity* E = GetEntityAtPoint(P);
  if (!E) return false;
  if (!FUsable(E)) {
    Prompt(FTexts.Refusal, pkLog);
    return false;
  }
  FFirstPoint = P;
  FFirstEntity = E;
  E->SetFlag(efSelected, true);
  Prompt(FTexts.MainPrompt, pkLog);
  Prompt(FTexts.SecondPrompt, pkCmd);
  SetStep(1);  // the second object
  Invalidate();
  return true;
}

bool TVxCornerAction::PickSecond(const TPoint2D& P) {
  TVxEntity* E = GetEntityAtPoint(P);
  if (!E) return false;
  if (!FUsable(E)) {
    Prompt(FTexts.Refusal, pkLog);
    return false;
  }
  // Picking the same line or arc again is ignored without a message, and the command keeps waiting
  // for a second object.
  if (E == FFirstEntity && !dynamic_cast<TVxPolyline*>(E)) return false;
  FSecondPoint = P;
  FSecondEntity = E;
  E->SetFlag(efSelected, true);
  Prompt(FTexts.SecondPrompt, pkLog);
  FAskAgain = false;
  const bool Done = ApplyCorner();
  // ApplyCorner returns false both for no corner and for a refused one; FAskAgain tells them
  // apart. Only the refusal keeps the command running, while no corner still ends it.
  if (FAskAgain) return false;
  Finish();
  return Done;
}

// Made must hold no null pointers, as each entry is dereferenced.
bool TVxCornerAction::CornerEntitiesFit(const std::vector<std::unique_ptr<TVxEntity>>& Made) {
  IVxAxes* Axes = GetLayout() ? GetLayout()->GetActiveAxes() : nullptr;
  for (const std::unique_ptr<TVxEntity>& E : Made)
    if (!GeometryFinite(*E) || !VxEntityFits(*E, Axes)) return false;
  return true;
}

// Always false, so that ApplyCorner can return its result directly.
bool TVxCornerAction::RefuseOutOfRange() {
  Prompt(VxValueOutOfRange, pkLog);
  ForgetEntities();
  FAskAgain = true;
  SetStep(0);
  MainPrompt(false);
  return false;
}

TSegarc2DArray VxCornerPath(const TVxPolyline* P) {
  TSegarc2DArray Path = P->GetSegarcs();
  // Each piece is replaced by the straight one between its end points, in the local array only.
  if (P->SplineFlag() == sfCtrlPnts)
    for (TSegarc2D& S : Path) S = MakeSegarcFromPoints(S.Segment.P1, S.Segment.P2);
  return Path;
}
