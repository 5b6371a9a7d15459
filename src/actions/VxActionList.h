// The list command: empties the selection and waits, ignoring clicks, until
// it is cancelled or another command replaces it.  A line typed meanwhile
// ends it: Enter alone, or the line runs as a command.
#pragma once

#include <string>

#include "VxBaseActions.h"

class TVxActionList : public TVxInquiryAction {
 public:
  TVxActionList(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);

  static std::string GetCommandName() { return "list"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
};
