// The line command: a chain of separate straight segments, point after
// point, each starting where the previous one ended.  The rubber band (the
// preview line) runs from the last point to the cursor; "u" takes the last
// segment back; Enter or a right click ends the chain.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VxBaseActions.h"
#include "VxLine.h"

class TVxActionLine : public TVxDrawAction {
 public:
  TVxActionLine(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionLine() override;

  static std::string GetCommandName() { return "line"; }
  static const TVxActionClass* ActionClass();

  // Step 0: the first point of the chain.  False in another step.
  bool SetFirstPoint(const TPoint2D& P);
  // Step 1: a segment from the previous point to P.  False in another step
  // or when P is the previous point.
  bool AddSegment(const TPoint2D& P);

  // Direction of the chain's last segment, -1 before the first one.
  double GetLastAngle() const override { return FLastAngle; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  const TVxLine* Preview() const { return FPreview.get(); }
  // The segments committed in this run (owned by the drawing).
  const std::vector<TVxLine*>& Lines() const { return FLines; }
  TPoint2D CursorPoint() const { return FCursorPoint; }

 private:
  std::unique_ptr<TVxLine> NewPreview() const;
  // Takes the last segment back: the rubber band starts where it started.
  void TakeBackSegment();

  std::unique_ptr<TVxLine> FPreview;
  TPoint2D FCursorPoint{0, 0};
  std::vector<TVxLine*> FLines;
  double FLastAngle = -1.0;
};
