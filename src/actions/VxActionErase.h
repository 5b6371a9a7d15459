// The erase command: with a selection made before it, the selection is
// erased at once; otherwise objects are picked until a right click or
// Enter, which erases them.  One run is one undo step.
#pragma once

#include "VxBaseActions.h"

class TVxActionErase : public TVxModifyAction {
 public:
  TVxActionErase(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "erase"; }

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  // Erases the picked objects and ends.
  void Accept();
};
