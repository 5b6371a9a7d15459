// The full ellipse or elliptical arc, possibly rotated, drawn as an open
// curve, as a sector through its centre or as a segment closed by its
// chord: its published measures, grips, snap points, hit tests, every edit
// and both persistent forms.  Its angles are parameters (eccentric angles):
// the point of parameter t is Center + MajorRadius cos t u + MinorRadius
// sin t v, with u at Rotation from +X and v = u turned by 90 degrees.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"
#include "VxGripReturn.h"

class TVxEllipse : public TVxFigure, public IVxEntityGeometry {
  Q_GADGET
  Q_PROPERTY(double CenterX READ CenterX WRITE SetCenterX)
  Q_PROPERTY(double CenterY READ CenterY WRITE SetCenterY)
  Q_PROPERTY(double StartX READ StartX)
  Q_PROPERTY(double StartY READ StartY)
  Q_PROPERTY(double EndX READ EndX)
  Q_PROPERTY(double EndY READ EndY)
  Q_PROPERTY(double MajorRadius READ MajorRadius WRITE SetMajorRadius)
  Q_PROPERTY(double MinorRadius READ MinorRadius WRITE SetMinorRadius)
  Q_PROPERTY(double StartAngle READ StartAngle WRITE SetStartAngle)
  Q_PROPERTY(double EndAngle READ EndAngle WRITE SetEndAngle)
  Q_PROPERTY(double TotalAngle READ TotalAngle WRITE SetTotalAngle)
  Q_PROPERTY(double Rotation READ Rotation WRITE SetRotation)
  Q_PROPERTY(int ArcKind READ ArcKindInt WRITE SetArcKindInt)
  Q_PROPERTY(double ArcLength READ GetArcLength)
  Q_PROPERTY(double Area READ GetArea)

 public:
  TVxEllipse() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidEllipse; }
  bool IsCurve() const override { return true; }
  // A typical elliptical arc: centre (2.5, -1.25), radii 6.5 and 3.25,
  // rotated by 90 degrees, parameters 90 to 360, a sector.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Geometry
  const TPoint2D& Center() const { return FCenter; }
  double MajorRadius() const { return FMajorRadius; }
  double MinorRadius() const { return FMinorRadius; }
  double StartAngle() const { return FStartAngle; }
  double EndAngle() const { return FEndAngle; }
  double Rotation() const { return FRotation; }
  TVxArcKind ArcKind() const { return FArcKind; }
  TEllipse2D Ellipse() const;
  void GetXData(TEllipse2D& Ellipse) const { Ellipse = this->Ellipse(); }
  // Centre, radii, angles and rotation ("XData"), without an equality test;
  // the record's IsCW and Kind are ignored.
  void SetXData(const TEllipse2D& Ellipse);
  // Start 0 and end 360 (within 1e-8).
  bool IsFull() const;
  void SetCenter(const TPoint2D& P);
  void SetCenterCoord(int32_t Index, double Value);
  double CenterX() const { return FCenter.X; }
  double CenterY() const { return FCenter.Y; }
  void SetCenterX(double V) { SetCenterCoord(0, V); }
  void SetCenterY(double V) { SetCenterCoord(1, V); }
  // The points at the start and end parameters (coordinates within 1e-8 of
  // 0 read as 0).
  double StartX() const;
  double StartY() const;
  double EndX() const;
  double EndY() const;
  // Index 0 MajorRadius, 1 MinorRadius.
  void SetAxisRadius(int32_t Index, double Value);
  void SetMajorRadius(double V) { SetAxisRadius(0, V); }
  void SetMinorRadius(double V) { SetAxisRadius(1, V); }
  // Index 0 StartAngle, 1 EndAngle; stored through FixAngle, and an arc
  // whose ends meet becomes the full ellipse.
  void SetArcAngle(int32_t Index, double Value);
  void SetStartAngle(double V) { SetArcAngle(0, V); }
  void SetEndAngle(double V) { SetArcAngle(1, V); }
  double TotalAngle() const;
  // Raises EVxError("TotalAngle must in [0-360]") outside 0..360.
  void SetTotalAngle(double Value);
  void SetRotation(double Value);
  void SetArcKind(TVxArcKind Value);
  // The length and area of the curve sampled at one chord per degree.
  double GetArcLength() const;
  double GetArea() const;

  // --- TVxFigure
  bool IsClosed() const override { return IsFull() || FArcKind != akCurve; }
  void UpdateBounds(IVxAxes* Axes) override;
  void UpdateSamplePoints(IVxAxes* Axes) override;
  // The chord count of the outline for these axes (-1 for none).
  int32_t ChordsFor(const IVxAxes* Axes) const;

  // --- TVxEntity
  bool OutlineFollowsView() const override { return true; }
  bool FollowView(IVxAxes* Axes, bool FinerOnly) override;
  bool FollowsView() const override { return true; }
  // Grips: 0 the centre (moves the ellipse); 1 and 2 the points of
  // parameters 0 and 180 (set the major radius), 3 and 4 those of 90 and
  // 270 (the minor radius); 5 beside the start and 6 beside the end point
  // (set the start or end parameter).
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // End, mid, end, centre, then the quadrant points inside the sweep.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  // None.
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- IVxEntityGeometry: an ellipse.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  // --- Edits: every one.
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  // Refused when the result has no positive radius.
  bool AcceptsOffset(double Distance, const TPoint2D& SidePoint) const override;
  void DoOffset(double Distance, const TPoint2D& SidePoint) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  bool DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) override;
  // The ellipse the scaled points lie on, also for a rotated ellipse.
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  using TGeometry = std::array<double, 7>;
  TGeometry Geometry() const;
  void SetGeometry(const TGeometry& G);
  int ArcKindInt() const { return FArcKind; }
  void SetArcKindInt(int Value);
  // The record's centre, radii, angles and rotation.
  void TakeEllipse(const TEllipse2D& E);
  // The parameter of the ellipse point in the direction of P from the centre.
  double ParamOf(const TPoint2D& P) const;
  void PointOfParam(double T, TPoint2D& P) const;
  bool MoveGrip(const TVxGripPoint& Grip);

  TPoint2D FCenter{0, 0};
  double FMajorRadius = 10;
  double FMinorRadius = 8;
  double FStartAngle = 0;
  double FEndAngle = 360;
  double FRotation = 0;
  TVxArcKind FArcKind = akCurve;
  TVxGripReturn<TGeometry> FGripReturn;
};

// The ellipse (or elliptical arc) that the points of Ellipse lie on after
// scaling about Base by SX and SY: exact also for a rotated ellipse (its
// images of two conjugate semi-diameters give the new axes); the
// parameters are shifted so that every point keeps its place on the arc.
TEllipse2D ScaleEllipseXY(const TPoint2D& Base, const TEllipse2D& Ellipse, double SX, double SY);
