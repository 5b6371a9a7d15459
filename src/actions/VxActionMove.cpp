#include "VxActionMove.h"

TVxActionMove::TVxActionMove(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxActionCopy(ADocument, ALayout, AArgs, false) {}

bool TVxActionMove::SetSecondPoint(const TPoint2D& P) {
  if (Step() != 2) return false;
  SetCurrentPoint(P);
  if (!DisplacementFits(P)) return true;
  // A second point on the base point moves nothing (each entity refuses a
  // zero move).
  for (TVxEntity* S : Sources()) S->MoveFromTo(BasePoint(), P);
  LogAnswer("指定第二点", FormatPoint(P));
  Invalidate();
  Finish();
  return true;
}
