// The point command: a point entity at each click or typed point until the
// user ends it.
#pragma once

#include <string>

#include "VxBaseActions.h"

class TVxActionPoint : public TVxDrawAction {
 public:
  TVxActionPoint(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "point"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  // Places a point at P (also where one already lies).
  bool PlacePoint(const TPoint2D& P);

 private:
  // Where relative input starts: the last point placed.
  TPoint2D FLastPoint{0, 0};
};
