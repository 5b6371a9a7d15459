// The polygon command: a regular polygon of 3 to 256 sides as a closed
// polyline, from the number of sides, the centre, inscribed in or
// circumscribed about a circle, and the circle's radius (typed: the bottom
// side lies level; picked: the point is a vertex, or the middle of a side).
// The number of sides and the choice are remembered for the program run.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxPolyline.h"

class TVxActionPolygon : public TVxDrawAction {
 public:
  // Remembered from run to run: the number of sides (3 to 256) and the
  // choice, 'I' (the radius reaches the vertexes) or 'C' (the middle of
  // the sides).
  static int32_t& RememberedSides();
  static char& RememberedChoice();

  TVxActionPolygon(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionPolygon() override;

  static std::string GetCommandName() { return "polygon"; }

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  const TVxPolyline* Preview() const { return FPolyline.get(); }

  // The closed vertex list (first vertex repeated) of a regular polygon:
  // vertex i at angle Start + i * 360 / Sides from the centre, at distance
  // Radius ('I') or Radius / cos(180 / Sides) ('C').
  static TPoint2DArray PolygonPoints(const TPoint2D& Center, double Radius, double Start,
                                     int32_t Sides, char Choice);

 private:
  bool AcceptSides(int32_t N);
  bool AcceptCenter(const TPoint2D& P);
  bool AcceptChoice(char Choice);
  // The preview from the radius point; False when it is the centre.
  bool ShapeFromPoint();
  void AddPolygon();

  TPoint2D FCenter{0, 0};
  TPoint2D FRadiusPoint{0, 0};
  std::unique_ptr<TVxLine> FBand;
  std::unique_ptr<TVxPolyline> FPolyline;
};
