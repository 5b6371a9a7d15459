// The stretch and lengthen commands select objects and end on a right
// click or Enter; they change nothing in the drawing.
#pragma once

#include "VxBaseActions.h"

class TVxActionStretch : public TVxModifyAction {
 public:
  TVxActionStretch(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  // No name: the command is not echoed and its undo group has no name.
  static std::string GetCommandName() { return std::string(); }

  // Enter ends as the right click does; a typed point picks.
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  void End();
};
