// The offset command: a distance (typed, from two points, or the one of the
// last offset), then object after object a parallel copy on the side of a
// point, until Enter or a right click.
#pragma once

#include <memory>
#include <optional>

#include "VxBaseActions.h"

class TVxEntity;
class TVxLine;

class TVxActionOffset : public TVxModifyAction {
 public:
  // Steps: 0 distance, 1 second point of the distance, 2 pick an object,
  // 3 side point.
  TVxActionOffset(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionOffset() override;
  static std::string GetCommandName() { return "offset"; }

  // The distance every offset command of the run starts with: the last one
  // used, 5 at first.
  static double OffsetDistance();
  static void SetOffsetDistance(double Value);

  bool SetFirstPoint(const TPoint2D& P);
  bool SetSecondPoint(const TPoint2D& P);
  // Settles the distance (a given one must be above 0) and asks for objects.
  bool SetDistance(std::optional<double> Value);
  bool PickSource(const TPoint2D& P);
  bool OffsetToSide(const TPoint2D& P);

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  const TVxLine* PreviewLine() const { return FPreviewLine.get(); }
  TVxEntity* Source() const { return FSource; }

 private:
  void ReleaseSource();

  TPoint2D FFirstPoint{0, 0};
  TPoint2D FSecondPoint{0, 0};
  std::unique_ptr<TVxLine> FPreviewLine;
  TVxEntity* FSource = nullptr;
};
