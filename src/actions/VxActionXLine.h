// The construction-line command: lines infinite both ways, through two
// points, through points at a fixed angle (horizontal, vertical, typed or
// measured by two points), or parallel to a picked line at a distance or
// through points.  The angle and the distance are remembered for the next
// run.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxXLine.h"

class TVxActionXLine : public TVxDrawAction {
 public:
  TVxActionXLine(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionXLine() override;
  static std::string GetCommandName() { return "xline"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  // The steps: 0 base point, 1 through points, 2 through points at the
  // fixed angle, 3 and 4 the angle's reference points, 5 and 6 the offset
  // distance's reference points, 7 the line to offset, 8 the side.  Each
  // answers False in another step.
  bool SetBasePoint(const TPoint2D& P);
  bool AddXLine(const TPoint2D& P);
  void UpdateAngledPreview(const TPoint2D& P);
  bool AddAngledXLine(const TPoint2D& P);
  bool SetAngleFirstPoint(const TPoint2D& P);
  bool SetAngleSecondPoint(const TPoint2D& P);
  bool SetDistanceFirstPoint(const TPoint2D& P);
  bool SetDistanceSecondPoint(const TPoint2D& P);
  bool PickLine(const TPoint2D& P);
  bool AddOffsetXLine(const TPoint2D& P);

  double Angle() const { return FAngle; }
  double OffsetDistance() const { return FOffsetDistance; }
  // The values a run starts with, shared by every run.
  static double RememberedAngle();
  static double RememberedDistance();
  static void SetRemembered(double Angle, double Distance);

 private:
  std::unique_ptr<TVxXLine> NewPreview() const;
  // Commits the preview and puts a fresh one in its place.
  void CommitPreview();
  void EnterPickStep(const TPoint2D* LastPoint);
  void StartFixedAngle(double Angle);
  // The remembered angle as the angle prompt offers it, in the drawing's
  // angle format; Offered is the angle that text reads back as (see the
  // .cpp).
  std::string OfferAngle(double Degrees, double& Offered) const;
  // The offered angle, read back: what Enter at the angle prompt takes.
  double FOfferedAngle = 0;

  std::unique_ptr<TVxLine> FRefLine;
  std::unique_ptr<TVxXLine> FPreview;
  TPoint2D FBasePoint{0, 0};
  TPoint2D FCursorPoint{0, 0};
  double FAngle = 0;
  double FOffsetDistance = 10;
  bool FThrough = false;
  TSegment2D FPickedSegment{};
};
