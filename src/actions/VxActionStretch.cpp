#include "VxActionStretch.h"

#include "VxActionSelection.h"

TVxActionStretch::TVxActionStretch(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxModifyAction(ADocument, ALayout, AArgs) {}

bool TVxActionStretch::CommandInput(const std::string&) { return false; }

void TVxActionStretch::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                  TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseDown && Button == mbRight) {
    Selection()->SetActive(false);
    Finish();
  }
}
