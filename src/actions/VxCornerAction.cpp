#include "VxCornerAction.h"

#include "VxActionSelection.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxPolyline.h"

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
  if (E == FFirstEntity && !dynamic_cast<TVxPolyline*>(E)) return false;
  FSecondPoint = P;
  FSecondEntity = E;
  E->SetFlag(efSelected, true);
  Prompt(FTexts.SecondPrompt, pkLog);
  const bool Done = ApplyCorner();
  Finish();
  return Done;
}

TSegarc2DArray VxCornerPath(const TVxPolyline* P) {
  TSegarc2DArray Path = P->GetSegarcs();
  if (P->SplineFlag() == sfCtrlPnts)
    for (TSegarc2D& S : Path) S = MakeSegarcFromPoints(S.Segment.P1, S.Segment.P2);
  return Path;
}
