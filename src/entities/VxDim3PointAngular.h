// The three-point angular dimension: the angle swept counter-clockwise from
// the direction of a first point to the direction of a second one, seen
// from a vertex, shown on a dimension arc about the vertex whose radius an
// arc point gives, with the extension lines from the two points out to the
// arc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxDimension.h"
#include "VxGripReturn.h"

class TVxDim3PointAngular : public TVxDimension, public IVxDimLinePoints {
  Q_GADGET
  Q_PROPERTY(double CenterPointX READ CenterPointX WRITE SetCenterPointX)
  Q_PROPERTY(double CenterPointY READ CenterPointY WRITE SetCenterPointY)
  Q_PROPERTY(double ExtLine1PointX READ ExtLine1PointX WRITE SetExtLine1PointX)
  Q_PROPERTY(double ExtLine1PointY READ ExtLine1PointY WRITE SetExtLine1PointY)
  Q_PROPERTY(double ExtLine2PointX READ ExtLine2PointX WRITE SetExtLine2PointX)
  Q_PROPERTY(double ExtLine2PointY READ ExtLine2PointY WRITE SetExtLine2PointY)
  Q_PROPERTY(double ArcPointX READ ArcPointX WRITE SetArcPointX)
  Q_PROPERTY(double ArcPointY READ ArcPointY WRITE SetArcPointY)
  Q_PROPERTY(double TextPointX READ TextPointX WRITE SetTextPointX)
  Q_PROPERTY(double TextPointY READ TextPointY WRITE SetTextPointY)

 public:
  TVxDim3PointAngular() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDim3PointAngular; }
  int32_t GetDimTypeCode() const override { return 5; }
  // A typical obtuse angle about a vertex.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  const TPoint2D& CenterPoint() const { return FCenterPoint; }
  const TPoint2D& ExtLine1Point() const { return FExtLine1Point; }
  const TPoint2D& ExtLine2Point() const { return FExtLine2Point; }
  const TPoint2D& ArcPoint() const { return FArcPoint; }
  const TPoint2D& TextPoint() const { return FTextPoint; }
  // "CenterPoint", "ExtLine1Point", "ExtLine2Point", "ArcPoint",
  // "TextPoint"; nothing within 1e-8.
  void SetCenterPoint(const TPoint2D& P);
  void SetExtLine1Point(const TPoint2D& P);
  void SetExtLine2Point(const TPoint2D& P);
  void SetArcPoint(const TPoint2D& P);
  void SetTextPoint(const TPoint2D& P) override;

  double CenterPointX() const { return FCenterPoint.X; }
  double CenterPointY() const { return FCenterPoint.Y; }
  double ExtLine1PointX() const { return FExtLine1Point.X; }
  double ExtLine1PointY() const { return FExtLine1Point.Y; }
  double ExtLine2PointX() const { return FExtLine2Point.X; }
  double ExtLine2PointY() const { return FExtLine2Point.Y; }
  double ArcPointX() const { return FArcPoint.X; }
  double ArcPointY() const { return FArcPoint.Y; }
  double TextPointX() const { return FTextPoint.X; }
  double TextPointY() const { return FTextPoint.Y; }
  // One coordinate; undo names "CenterX", "CenterY" and the property's own
  // name for the others.
  void SetCenterPointX(double V);
  void SetCenterPointY(double V);
  void SetExtLine1PointX(double V);
  void SetExtLine1PointY(double V);
  void SetExtLine2PointX(double V);
  void SetExtLine2PointY(double V);
  void SetArcPointX(double V);
  void SetArcPointY(double V);
  void SetTextPointX(double V);
  void SetTextPointY(double V);

  // The dimension arc: about the vertex, through the arc point's distance,
  // counter-clockwise from the first leg to the second.  False (radius -1)
  // when the arc point or a leg point lies on the vertex.
  bool GetDimArc(TArc2D& Arc) const;
  // --- IVxDimLinePoints: the ends of the dimension arc.
  void GetDimLinePoint1(TPoint2D& P) const override;
  void GetDimLinePoint2(TPoint2D& P) const override;

  bool BuildDimEntities(IVxAxes* Axes) override;
  // Grips (point grips) as for the arc-length dimension: 0 the vertex
  // (moves the whole dimension), 1 and 2 the leg points, 3 the arc point
  // (across a leg it measures the other angle), 4 the text.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  struct TGeometry {
    TPoint2D C, E1, E2, A, T;
    double Placement;
  };
  TGeometry Geometry() const;
  void SetGeometry(const TGeometry& G);
  void SetPoint(TPoint2D& Field, const TPoint2D& P, const char* Name);
  void ScalePoints(const TPoint2D& Base, double SX, double SY);

  TPoint2D FCenterPoint{0, 0};
  TPoint2D FExtLine1Point{0, 0};
  TPoint2D FExtLine2Point{0, 0};
  TPoint2D FArcPoint{0, 0};
  TPoint2D FTextPoint{0, 0};
  TVxGripReturn<TGeometry> FGripReturn;
};
