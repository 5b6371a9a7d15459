/*
 * Takes one point, from a left click or a typed line, logs its X and Y and ends. Both ways in meet
 * in ReportPoint, so a typed point and a clicked one leave the same line in the history. The
 * command has no steps: text that is neither empty nor a point is refused without ending it, while
 * Enter or a right click ends it with nothing logged.
 */
#include "VxActionLocatePnt.h"

#include "VxCommandInput.h"

namespace {

constexpr const char* PointPrompt = "指定点";

}  // namespace

TVxActionLocatePnt::TVxActionLocatePnt(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxInquiryAction(ADocument, ALayout, AArgs) {
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, true);
  SetCursorStyle(csDraw);
  Prompt(PointPrompt, pkCmd);
}

void TVxActionLocatePnt::ReportPoint(const TPoint2D& P) {
  Prompt(std::string(PointPrompt) + ":  X = " + FormatLength(P.X) + "    Y = " + FormatLength(P.Y),
         pkLog);
  Finish();
}

bool TVxActionLocatePnt::CommandInput(const std::string& Text) {
  // Enter ends the command; a typed point is reported as a clicked one.
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) {
    Finish();
    return true;
  }
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  ReportPoint(In.Point);
  return true;
}

void TVxActionLocatePnt::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                    const TPoint2D& Point, const TPoint&) {
  // Moves and button releases are ignored, so one click reports one point.
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    ReportPoint(Point);
  else if (Button == mbRight)
    Finish();
}
