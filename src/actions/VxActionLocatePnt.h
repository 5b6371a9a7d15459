// The id command: the coordinates of one point, clicked or typed, in the
// history.
#pragma once

#include <string>

#include "VxBaseActions.h"

class TVxActionLocatePnt : public TVxInquiryAction {
 public:
  TVxActionLocatePnt(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);

  static std::string GetCommandName() { return "id"; }
  // Logs the coordinates of P and ends the command.
  void ReportPoint(const TPoint2D& P);

  // A right click ends the command; it opens no menu.
  bool CanPopupMenu() const override { return false; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
};
