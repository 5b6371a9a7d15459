// The donut command: filled rings.  It asks for the inner and the outer
// diameter (typed, or measured between two points), then places one ring
// at every centre given until Enter or a right click.  A ring is a closed
// polyline of two half circles with a constant width, so an inner diameter
// of 0 gives a filled disc.  The diameters are remembered for the program
// run.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxPolyline.h"

class TVxActionDonut : public TVxDrawAction {
 public:
  // Remembered from run to run (0.5 and 1.0 at the start of the program).
  static double& DonutInnerDiameter();
  static double& DonutOuterDiameter();

  TVxActionDonut(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionDonut() override;

  static std::string GetCommandName() { return "donut"; }

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  const TVxPolyline* PreviewRing() const { return FPreviewRing.get(); }
  const TVxLine* RubberLine() const { return FRubberLine.get(); }
  double InnerDiameter() const { return FInnerDiameter; }
  double OuterDiameter() const { return FOuterDiameter; }

 private:
  // Steps 0 and 2: the first point of a measured diameter.
  void PickFirst(const TPoint2D& P);
  // Steps 1 and 3: its second point.
  void PickSecond(const TPoint2D& P);
  void TakeInner(double D);
  void TakeOuter(double D);
  // The ring about C: False (hidden) when both diameters are 0.
  bool UpdateRing(const TPoint2D& C);
  void PlaceDonut(const TPoint2D& C);
  std::unique_ptr<TVxPolyline> NewRing() const;

  std::unique_ptr<TVxLine> FRubberLine;
  std::unique_ptr<TVxPolyline> FPreviewRing;
  TPoint2D FCurrentPoint{0, 0};
  TPoint2D FFirstPoint{0, 0};
  double FInnerDiameter = 0;
  double FOuterDiameter = 0;
};
