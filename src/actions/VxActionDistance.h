// The dist command: two points, then their distance, the angle of the
// direction from the first to the second and the differences of their
// coordinates in the history.  A rubber line runs from the first point to
// the cursor; a number at the second point measures that far towards the
// cursor.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"

class TVxActionDistance : public TVxInquiryAction {
 public:
  TVxActionDistance(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionDistance() override;

  static std::string GetCommandName() { return "dist"; }

  // Step 0: the first point.  False in another step.
  bool SetFirstPoint(const TPoint2D& P);
  // Step 1: the second point; reports and ends.  False in another step or
  // when P is the first point (then nothing is said and the command waits).
  bool SetSecondPoint(const TPoint2D& P);

  double GetLastAngle() const override { return FLastAngle; }
  bool CanPopupMenu() const override { return false; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  const TVxLine* Preview() const { return FPreview.get(); }

 private:
  std::unique_ptr<TVxLine> FPreview;
  TPoint2D FCursorPoint{0, 0};
  double FLastAngle = -1.0;
};
