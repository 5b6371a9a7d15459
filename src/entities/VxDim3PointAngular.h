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

#include "VxDimArcLength.h"

class TVxDim3PointAngular : public TVxArcDimension {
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
  uint8_t TextKind() const override { return dtkAngular; }
  // A typical obtuse angle about a vertex.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // The dimension arc: about the vertex, through the arc point's distance,
  // counter-clockwise from the first leg to the second.  False (radius -1)
  // when the arc point or a leg point lies on the vertex.
  bool GetDimArc(TArc2D& Arc) const;

  bool BuildDimEntities(IVxAxes* Axes) override;
  // The grips are those of the arc dimensions, the centre being the vertex
  // and 1 and 2 the leg points.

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
  void ScalePoints(const TPoint2D& Base, double SX, double SY);
};
