// The ray command: rays from one base point through any number of through
// points.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxRay.h"

class TVxActionRay : public TVxDrawAction {
 public:
  TVxActionRay(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionRay() override;
  static std::string GetCommandName() { return "ray"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  // Step 0: the base point of every ray of the run.
  bool SetBasePoint(const TPoint2D& P);
  // Step 1: a ray through P; False on the base point.
  bool AddRay(const TPoint2D& P);

  const TVxRay* Preview() const { return FPreview.get(); }

 private:
  std::unique_ptr<TVxRay> NewPreview() const;
  std::unique_ptr<TVxRay> FPreview;
  TPoint2D FBasePoint{0, 0};
  TPoint2D FCursorPoint{0, 0};
};
