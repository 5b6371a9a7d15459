// The full circle given by its centre and radius: its published measures,
// grips, snap points, hit tests, every edit (breaking or trimming it leaves
// an arc, scaling it unevenly an ellipse) and both persistent forms.  A
// circle is always closed, so it can be filled and bordered.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"
#include "VxGripReturn.h"

class TVxCircle : public TVxFigure, public IVxEntityGeometry {
  Q_GADGET
  Q_PROPERTY(double Radius READ Radius WRITE SetRadius)
  Q_PROPERTY(double Diameter READ Diameter WRITE SetDiameter)
  Q_PROPERTY(double CenterX READ CenterX WRITE SetCenterX)
  Q_PROPERTY(double CenterY READ CenterY WRITE SetCenterY)
  Q_PROPERTY(double Area READ GetArea WRITE SetArea)
  Q_PROPERTY(double Circumference READ GetCircumference WRITE SetCircumference)
  Q_PROPERTY(bool Filled READ GetFilled WRITE SetFilled)
  Q_PROPERTY(int FillStyle READ GetFillStyle WRITE SetFillStyle)
  Q_PROPERTY(bool HasBorder READ GetHasBorder WRITE SetHasBorder)
  Q_PROPERTY(TVxColor* BorderColor READ GetBorderColor WRITE SetBorderColor)

 public:
  TVxCircle() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  bool RecordBox(TRect2D& Box) const override;
  int32_t GetTypeID() const override { return tidCircle; }
  bool IsCurve() const override { return true; }
  // A typical circle: centre (2.5, 1.75), radius 3.25.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Geometry
  const TPoint2D& Center() const { return FCenter; }
  double Radius() const { return FRadius; }
  TCircle2D Circle() const { return TCircle2D{FCenter, FRadius}; }
  void GetXData(TCircle2D& Circle) const { Circle = this->Circle(); }
  // Centre and radius at once ("XData"), without an equality test.
  void SetXData(const TCircle2D& Circle);
  // Nothing when equal within 1e-8 ("Center").
  void SetCenter(const TPoint2D& P);
  // Index 0 X, 1 Y ("CenterX" / "CenterY").
  void SetCenterCoord(int32_t Index, double Value);
  double CenterX() const { return FCenter.X; }
  double CenterY() const { return FCenter.Y; }
  void SetCenterX(double V) { SetCenterCoord(0, V); }
  void SetCenterY(double V) { SetCenterCoord(1, V); }
  // Nothing for a value within 1e-8 of 0 or exactly the current radius.
  void SetRadius(double Value);
  double Diameter() const { return 2 * FRadius; }
  void SetDiameter(double Value);
  double GetArea() const;
  // Nothing unless Value is positive (beyond 1e-8).
  void SetArea(double Value);
  double GetCircumference() const;
  void SetCircumference(double Value);

  // --- TVxFigure
  bool IsClosed() const override { return true; }
  void UpdateBounds(IVxAxes* Axes) override;
  // The chord count for the view is kept; the points are made when asked.
  void UpdateSamplePoints(IVxAxes* Axes) override;
  // The chord count of the outline for these axes (-1 for none).
  int32_t ChordsFor(const IVxAxes* Axes) const;

  // --- TVxEntity
  bool OutlineFollowsView() const override { return true; }
  bool FollowView(IVxAxes* Axes, bool FinerOnly) override;
  bool FollowsView() const override { return true; }
  // Grips: 0 the centre (moves the circle); 1 to 4 the points at 0, 90, 180
  // and 270 degrees (each sets the radius to the distance from the centre).
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // The centre, then the quadrant points at 90, 180, 270 and 360 degrees.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- IVxEntityGeometry: a circle.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  void MakeSamplePoints(TPoint2DArray& Points) const override;
  // --- Edits: all but Extend (a circle has no end to extend).
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  // Refused when the new radius would not be positive.
  bool AcceptsOffset(double Distance, const TPoint2D& SidePoint) const override;
  void DoOffset(double Distance, const TPoint2D& SidePoint) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  // A circle for equal factors, else a full ellipse.
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  // One arc: the circle without the span from P1 counter-clockwise to P2.
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  // Removes the span between the boundary crossings around PickPoint (across
  // 0 degrees when the pick lies before the first or after the last).
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  using TGeometry = std::array<double, 3>;
  TGeometry Geometry() const { return TGeometry{FRadius, FCenter.X, FCenter.Y}; }
  void SetGeometry(const TGeometry& G);
  bool MoveGrip(const TVxGripPoint& Grip);
  // The radius an offset gives: smaller towards the inside; 0 when none.
  double OffsetRadius(double Distance, const TPoint2D& SidePoint) const;
  // Stores a radius through the change protocol under Name.
  void StoreRadius(double Value, const char* Name);

  double FRadius = 0;
  TPoint2D FCenter{0, 0};
  TVxGripReturn<TGeometry> FGripReturn;
};
