// The area command: the area and perimeter of an outline given corner by
// corner (Enter or a right click closes it and reports), or, after "o", of
// one picked object with an area (polyline, rectangle, circle, ellipse,
// spline).  The outline drawn so far and a rubber line to the cursor are
// shown while it runs; the outline's corners can be snapped to.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxPolyline.h"

class TVxActionArea : public TVxInquiryAction {
 public:
  TVxActionArea(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionArea() override;

  static std::string GetCommandName() { return "area"; }

  // Step 0: the first corner of the outline.
  bool SetFirstCorner(const TPoint2D& P);
  // Step 1: a further corner; False when it repeats the last one.
  bool SetNextCorner(const TPoint2D& P);
  // Closes the outline, reports its area and perimeter (when it has a side)
  // and ends the command.
  void ReportOutline();
  // Object mode: reports the area of the object at P and ends, or says why
  // not and waits.
  bool ReportObject(const TPoint2D& P);

  bool PointsMode() const { return FPointsMode; }
  const TVxPolyline* Outline() const { return FOutline.get(); }
  const TVxLine* Preview() const { return FPreview.get(); }

  double GetLastAngle() const override { return FLastAngle; }
  bool CanPopupMenu() const override { return false; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  // One more side from the last corner to P; False when P repeats the last
  // corner of an outline that already has sides.
  bool AppendCorner(const TPoint2D& P);
  void SetObjectMode();
  void SetPointsSnaps(bool Value);

  double FLastAngle = -1.0;
  std::unique_ptr<TVxLine> FPreview;
  std::unique_ptr<TVxPolyline> FOutline;
  TPoint2D FLastPoint{0, 0};
  TPoint2D FCursorPoint{0, 0};
  bool FPointsMode = true;
};
