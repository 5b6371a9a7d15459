/*
 * Erases a selection that is ready inside the constructor and finishes there; otherwise the
 * command stays open, input goes to the selection helper and the base class, and an empty line or
 * a right click leads to Accept.
 */
#include "VxActionErase.h"

#include "VxActionSelection.h"
#include "VxLayout.h"
#include "VxStrings.h"

TVxActionErase::TVxActionErase(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxModifyAction(ADocument, ALayout, AArgs) {
  const TVxEntityArray* Selected = GetSelectionList();
  // A null list ends the command with nothing erased, while an empty one goes on to the prompt.
  if (!Selected) {
    SetFinished();
    return;
  }
  if (!Selected->empty()) {
    EraseSelection();
    SetFinished();
    return;
  }
  Prompt("选择对象", pkCmd);
}

void TVxActionErase::Accept() {
  Selection()->SetActive(false);
  EraseSelection();
  Invalidate();
  Finish();
}

bool TVxActionErase::CommandInput(const std::string& Text) {
  // Enter erases what was picked, as the right click does; typed points
  // pick.
  if (!vxtext::Trim(Text).empty()) return Selection()->CommandInput(Text);
  Accept();
  return true;
}

void TVxActionErase::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseDown && Button == mbRight) Accept();
}
