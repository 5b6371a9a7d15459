// The break command: pick one curve, then two points on it (the part
// between them goes) or, with the argument "1p", one point where it is
// split in two.  One break per run; a right click ends the command.
#pragma once

#include <memory>

#include "VxBaseActions.h"

class TVxEntity;
class TVxPoint;

class TVxActionBreak : public TVxModifyAction {
 public:
  // Steps: 0 pick the object, 1 first break point, 2 second break point.
  TVxActionBreak(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionBreak() override;
  static std::string GetCommandName() { return "break"; }

  bool OnePointMode() const { return FOnePointMode; }
  bool PickObject(const TPoint2D& P);
  bool SetFirstBreakPoint(const TPoint2D& P);
  bool SetSecondBreakPoint(const TPoint2D& P);
  // Replaces the target by its pieces; False when it gives none.
  bool BreakObject();

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  TVxEntity* Target() const { return FTarget; }
  const TVxPoint* FirstMarker() const { return FFirstMarker.get(); }
  const TVxPoint* SecondMarker() const { return FSecondMarker.get(); }

 private:
  void ReleaseTarget();

  TPoint2D FFirstPoint{0, 0};
  TPoint2D FSecondPoint{0, 0};
  TVxEntity* FTarget = nullptr;
  bool FOnePointMode = false;
  std::unique_ptr<TVxPoint> FFirstMarker;
  std::unique_ptr<TVxPoint> FSecondMarker;
};
