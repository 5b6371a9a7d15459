#include "VxActionErase.h"

#include "VxActionSelection.h"
#include "VxLayout.h"

TVxActionErase::TVxActionErase(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxModifyAction(ADocument, ALayout, AArgs) {
  const TVxEntityArray* Selected = GetSelectionList();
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

void TVxActionErase::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseDown && Button == mbRight) {
    Selection()->SetActive(false);
    EraseSelection();
    Invalidate();
    Finish();
  }
}
