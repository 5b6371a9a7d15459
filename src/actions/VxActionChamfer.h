// The chamfer command: bevels the corner between two lines or polyline
// pieces with a straight cut at the two remembered distances, or every
// corner of one polyline ("p").  With trimming on the two objects are cut
// back (or lengthened) to the bevel and replaced; with trimming off only the
// bevel line is added.  The distances ("d", each a value or two points) and
// the trim mode ("t") are remembered for the rest of the run; one chamfer
// per run.
#pragma once

#include <memory>
#include <string>

#include "VxCornerAction.h"

class TVxActionChamfer : public TVxCornerAction {
 public:
  TVxActionChamfer(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionChamfer() override;

  static std::string GetCommandName() { return "chamfer"; }

  // The settings shared by every drawing for the rest of the run.
  static double ChamferDistance1;
  static double ChamferDistance2;
  static bool ChamferTrim;

  // "(TRIM mode) 当前倒角距离1 = 10, 距离2 = 10".
  static std::string GetStatusText();
  // Makes the chamfer between the two picked objects; False when the
  // geometry has none (the drawing is then unchanged).
  bool ApplyCorner() override;
  bool ChamferWholePolyline(const TPoint2D& P);
  void SetFirstDistance(double Value);
  void SetSecondDistance(double Value);
  // Steps 2 and 4: the first of two points a distance apart.
  void SetDistanceFirstPoint(const TPoint2D& P);
  // Steps 3 and 5: the second point; sets the distance of the step.
  void SetDistanceSecondPoint(const TPoint2D& P);

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
};
