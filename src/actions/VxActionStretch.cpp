/*
 * Lets the user pick objects through the selection helper, then ends without altering them. Text
 * with content goes to that helper; blank text and a right click both lead to End.
 */
#include "VxActionStretch.h"

#include "VxActionSelection.h"
#include "VxStrings.h"

TVxActionStretch::TVxActionStretch(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxModifyAction(ADocument, ALayout, AArgs) {}

void TVxActionStretch::End() {
  // Switching the selection off first sets its step back to 0 and repaints away a half-open
  // window.
  Selection()->SetActive(false);
  Finish();
}

bool TVxActionStretch::CommandInput(const std::string& Text) {
  // Enter ends as the right click does; typed points pick.
  if (!vxtext::Trim(Text).empty()) return Selection()->CommandInput(Text);
  End();
  return true;
}

void TVxActionStretch::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                  TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseDown && Button == mbRight) End();
}
