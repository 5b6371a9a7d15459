/*
 * Drops a point entity at each left click or typed point and goes on asking until Enter or a right
 * click ends the run. Both kinds of input meet in PlacePoint, which checks the entity's extent,
 * adds it and moves the base for relative input. There are no steps to count, since one point is
 * handled like the next.
 */
#include "VxActionPoint.h"

#include "VxCommandInput.h"
#include "VxLayout.h"
#include "VxPoint.h"
#include "VxValueRange.h"

namespace {

constexpr const char* PointPrompt = "指定点";

}  // namespace

TVxActionPoint::TVxActionPoint(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs) {
  SetDraftingFlag(TVxActionPermission::Ortho, false);
  SetDraftingFlag(TVxActionPermission::Perpendicular, false);
  Prompt(PointPrompt, pkCmd);
}

bool TVxActionPoint::PlacePoint(const TPoint2D& P) {
  // The point takes the document's point style itself.
  std::unique_ptr<TVxPoint> Pt = CreateEntity<TVxPoint>(Document(), false);
  Pt->SetPosition(P);
  // Its bounds reach its size from it.
  if (!VxEntityFits(*Pt, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr))
    return Refuse(VxValueOutOfRange);
  std::unique_ptr<TVxEntity> Obj(Pt.release());
  if (!AddEntity(Obj)) return false;
  LogAnswer(PointPrompt, FormatPoint(P));
  // Moved only after the entity was added, so a refused point leaves the base of relative input
  // where it was.
  FLastPoint = P;
  return true;
}

bool TVxActionPoint::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&FLastPoint, nullptr});
  if (In.Is(TVxInputKind::Enter)) {
    Finish();
    return true;
  }
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  return PlacePoint(In.Point);
}

void TVxActionPoint::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                const TPoint2D& Point, const TPoint&) {
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    PlacePoint(Point);
  else if (Button == mbRight)
    Finish();
}
