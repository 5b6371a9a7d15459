// The spline command: fitting points one after another, then one spline
// through them, open (Enter, right click) or closed ("c").
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxSpline.h"

class TVxActionSpline : public TVxDrawAction {
 public:
  TVxActionSpline(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionSpline() override;
  static std::string GetCommandName() { return "spline"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  // Step 0: the first fitting point.
  bool SetFirstPoint(const TPoint2D& P);
  // Step 1: the next fitting point; False on the previous one.
  bool AddPoint(const TPoint2D& P);
  // Adds the spline when there are two fitting points or more; ends.
  void FinishSpline(bool Closed);

  const TPoint2DArray& FitPoints() const { return FFitPoints; }
  const TVxSpline* SplinePreview() const { return FSpline.get(); }

 private:
  std::unique_ptr<TVxLine> FPreview;
  std::unique_ptr<TVxSpline> FSpline;
  TPoint2DArray FFitPoints;
};
