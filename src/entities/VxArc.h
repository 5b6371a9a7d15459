// The circular arc running counter-clockwise from a start angle to an end
// angle, as a plain curve, a pie slice closed through the centre or a
// segment closed by its chord (the closed kinds can be filled): its
// published measures, grips, snap points, hit tests, every edit and both
// persistent forms.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"
#include "VxGripReturn.h"

class TVxArc : public TVxFigure, public IVxEntityGeometry {
  Q_GADGET
  Q_PROPERTY(double CenterX READ CenterX WRITE SetCenterX)
  Q_PROPERTY(double CenterY READ CenterY WRITE SetCenterY)
  Q_PROPERTY(double StartX READ StartX)
  Q_PROPERTY(double StartY READ StartY)
  Q_PROPERTY(double EndX READ EndX)
  Q_PROPERTY(double EndY READ EndY)
  Q_PROPERTY(double Radius READ Radius WRITE SetRadius)
  Q_PROPERTY(double StartAngle READ StartAngle WRITE SetStartAngle)
  Q_PROPERTY(double EndAngle READ EndAngle WRITE SetEndAngle)
  Q_PROPERTY(double TotalAngle READ TotalAngle WRITE SetTotalAngle)
  Q_PROPERTY(int ArcKind READ ArcKindInt WRITE SetArcKindInt)
  Q_PROPERTY(double ArcLength READ GetArcLength)
  Q_PROPERTY(double Area READ GetArea)
  Q_PROPERTY(bool Filled READ GetFilled WRITE SetFilled)
  Q_PROPERTY(int FillStyle READ GetFillStyle WRITE SetFillStyle)
  Q_PROPERTY(bool HasBorder READ GetHasBorder WRITE SetHasBorder)
  Q_PROPERTY(TVxColor* BorderColor READ GetBorderColor WRITE SetBorderColor)

 public:
  TVxArc() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  bool RecordBox(TRect2D& Box) const override;
  int32_t GetTypeID() const override { return tidArc; }
  bool IsCurve() const override { return true; }
  // A typical arc: centre (1.5, -2.25), radius 4.5, from 30 to 247.5
  // degrees.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Geometry
  const TPoint2D& Center() const { return FCenter; }
  double Radius() const { return FRadius; }
  double StartAngle() const { return FStartAngle; }
  double EndAngle() const { return FEndAngle; }
  TVxArcKind ArcKind() const { return FArcKind; }
  TArc2D Arc() const { return TArc2D{FCenter, FRadius, FStartAngle, FEndAngle, false, FArcKind}; }
  // Center, radius, both angles, IsCW False and the arc kind.
  void GetXData(TArc2D& Arc) const { Arc = this->Arc(); }
  // Centre, radius, angles and kind as given, without an equality test
  // ("XData"); IsCW is not looked at.
  void SetXData(const TArc2D& Arc);
  void SetCenter(const TPoint2D& P);
  void SetCenterCoord(int32_t Index, double Value);
  double CenterX() const { return FCenter.X; }
  double CenterY() const { return FCenter.Y; }
  void SetCenterX(double V) { SetCenterCoord(0, V); }
  void SetCenterY(double V) { SetCenterCoord(1, V); }
  // The points at the start and end angles.
  TPoint2D StartPoint() const;
  TPoint2D EndPoint() const;
  double StartX() const { return StartPoint().X; }
  double StartY() const { return StartPoint().Y; }
  double EndX() const { return EndPoint().X; }
  double EndY() const { return EndPoint().Y; }
  // Nothing for a value within 1e-8 of 0 or of the current radius.
  void SetRadius(double Value);
  // Index 0 the start angle, 1 the end angle; stores FixAngle(Value).
  void SetArcAngle(int32_t Index, double Value);
  void SetStartAngle(double V) { SetArcAngle(0, V); }
  void SetEndAngle(double V) { SetArcAngle(1, V); }
  // FixAngle(EndAngle - StartAngle).
  double TotalAngle() const;
  // Raises EVxError("TotalAngle must in [0-360]") outside 0..360.
  void SetTotalAngle(double Value);
  void SetArcKind(TVxArcKind Value);
  double GetArcLength() const;
  // The sector area for a curve or sector, the segment area for a chord.
  double GetArea() const;

  // --- TVxFigure
  bool IsClosed() const override { return FArcKind != akCurve; }
  void UpdateBounds(IVxAxes* Axes) override;
  // The chord count for the view is kept; the points are made when asked.
  void UpdateSamplePoints(IVxAxes* Axes) override;
  // The chord count of the outline for these axes (-1 for none).
  int32_t ChordsFor(const IVxAxes* Axes) const;

  // --- TVxEntity
  bool OutlineFollowsView() const override { return true; }
  bool FollowView(IVxAxes* Axes, bool FinerOnly) override;
  bool FollowsView() const override { return true; }
  // Grips: 0 the centre (moves the arc); 1 the start, 2 the middle and 3 the
  // end point (each gives the arc through the three points with that one
  // moved); 4 beside the middle, outside (sets the radius); 5 beside the
  // start and 6 beside the end (set the start or end angle).
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // End, mid, end, centre, then the quadrant points inside the sweep.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- IVxEntityGeometry: an arc with its kind.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  void MakeSamplePoints(TPoint2DArray& Points) const override;
  // --- Edits: every one.
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  // The sweep is kept: the reflected end point becomes the start.
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  // Refused when the new radius would not be positive.
  bool AcceptsOffset(double Distance, const TPoint2D& SidePoint) const override;
  void DoOffset(double Distance, const TPoint2D& SidePoint) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  // Moves the end nearer to PickPoint along the circle to the nearest
  // boundary crossing outside the sweep; False for a full turn.
  bool DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) override;
  // An arc for equal factors, else an elliptical arc.
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  // The plain curve arcs left of the arc without the span P1 .. P2.
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  // Removes the span between the boundary crossings around PickPoint.
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  using TGeometry = std::array<double, 5>;
  TGeometry Geometry() const {
    return TGeometry{FRadius, FCenter.X, FCenter.Y, FStartAngle, FEndAngle};
  }
  void SetGeometry(const TGeometry& G);
  bool MoveGrip(const TVxGripPoint& Grip);
  int ArcKindInt() const { return FArcKind; }
  void SetArcKindInt(int Value);
  void SetArc(const TArc2D& Arc) {
    FCenter = Arc.Center;
    FRadius = Arc.Radius;
    FStartAngle = Arc.StartAngle;
    FEndAngle = Arc.EndAngle;
  }

  double FRadius = 0;
  TPoint2D FCenter{0, 0};
  double FStartAngle = 0;
  double FEndAngle = 0;
  TVxArcKind FArcKind = akCurve;
  TVxGripReturn<TGeometry> FGripReturn;
};
