// The fillet command: joins two objects (lines, arcs, polylines) with a
// tangent arc of the remembered radius, or rounds every corner of one
// polyline ("p").  With trimming on the two objects are cut back (or
// lengthened) to the arc and replaced; with trimming off only the arc is
// added.  The radius ("r", a value or two points) and the trim mode ("t")
// are remembered for the rest of the run; one fillet per run.
#pragma once

#include <memory>
#include <string>

#include "VxCornerAction.h"

class TVxActionFillet : public TVxCornerAction {
 public:
  TVxActionFillet(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionFillet() override;

  static std::string GetCommandName() { return "fillet"; }

  // The settings shared by every drawing for the rest of the run.
  static double FilletRadius;
  static bool FilletTrim;

  // "(TRIM mode) 当前圆角半径 = 10".
  static std::string GetStatusText();
  // Makes the fillet between the two picked objects; False when the
  // geometry has none (the drawing is then unchanged).
  bool ApplyCorner() override;
  bool FilletWholePolyline(const TPoint2D& P);
  void SetRadius(double Value);
  void SetRadiusFirstPoint(const TPoint2D& P);
  void SetRadiusSecondPoint(const TPoint2D& P);

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
};
