// The two-line angular dimension: two lines, each given by two points,
// cross at a vertex and divide the plane into four angles; the dimension
// measures the one that holds its arc point, on a dimension arc about the
// vertex through that point, with extension lines from the measured lines
// out to the arc where they stop short of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxDimension.h"
#include "VxGripReturn.h"

class TVxDim2LineAngular : public TVxDimension, public IVxDimLinePoints {
  Q_GADGET
  Q_PROPERTY(double ExtLine1StartPointX READ ExtLine1StartPointX WRITE SetExtLine1StartPointX)
  Q_PROPERTY(double ExtLine1StartPointY READ ExtLine1StartPointY WRITE SetExtLine1StartPointY)
  Q_PROPERTY(double ExtLine1EndPointX READ ExtLine1EndPointX WRITE SetExtLine1EndPointX)
  Q_PROPERTY(double ExtLine1EndPointY READ ExtLine1EndPointY WRITE SetExtLine1EndPointY)
  Q_PROPERTY(double ExtLine2StartPointX READ ExtLine2StartPointX WRITE SetExtLine2StartPointX)
  Q_PROPERTY(double ExtLine2StartPointY READ ExtLine2StartPointY WRITE SetExtLine2StartPointY)
  Q_PROPERTY(double ExtLine2EndPointX READ ExtLine2EndPointX WRITE SetExtLine2EndPointX)
  Q_PROPERTY(double ExtLine2EndPointY READ ExtLine2EndPointY WRITE SetExtLine2EndPointY)
  Q_PROPERTY(double ArcPointX READ ArcPointX WRITE SetArcPointX)
  Q_PROPERTY(double ArcPointY READ ArcPointY WRITE SetArcPointY)
  Q_PROPERTY(double TextPointX READ TextPointX WRITE SetTextPointX)
  Q_PROPERTY(double TextPointY READ TextPointY WRITE SetTextPointY)

 public:
  TVxDim2LineAngular() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDim2LineAngular; }
  int32_t GetDimTypeCode() const override { return 2; }
  uint8_t TextKind() const override { return dtkAngular; }
  // A typical angle between two crossing segments.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  const TPoint2D& ExtLine1StartPoint() const { return FExtLine1StartPoint; }
  const TPoint2D& ExtLine1EndPoint() const { return FExtLine1EndPoint; }
  const TPoint2D& ExtLine2StartPoint() const { return FExtLine2StartPoint; }
  const TPoint2D& ExtLine2EndPoint() const { return FExtLine2EndPoint; }
  const TPoint2D& ArcPoint() const { return FArcPoint; }
  const TPoint2D& TextPoint() const { return FTextPoint; }
  // Undo names the field's name without "F"; nothing within 1e-8.
  void SetExtLine1StartPoint(const TPoint2D& P);
  void SetExtLine1EndPoint(const TPoint2D& P);
  void SetExtLine2StartPoint(const TPoint2D& P);
  void SetExtLine2EndPoint(const TPoint2D& P);
  void SetArcPoint(const TPoint2D& P);
  void SetTextPoint(const TPoint2D& P) override;

  double ExtLine1StartPointX() const { return FExtLine1StartPoint.X; }
  double ExtLine1StartPointY() const { return FExtLine1StartPoint.Y; }
  double ExtLine1EndPointX() const { return FExtLine1EndPoint.X; }
  double ExtLine1EndPointY() const { return FExtLine1EndPoint.Y; }
  double ExtLine2StartPointX() const { return FExtLine2StartPoint.X; }
  double ExtLine2StartPointY() const { return FExtLine2StartPoint.Y; }
  double ExtLine2EndPointX() const { return FExtLine2EndPoint.X; }
  double ExtLine2EndPointY() const { return FExtLine2EndPoint.Y; }
  double ArcPointX() const { return FArcPoint.X; }
  double ArcPointY() const { return FArcPoint.Y; }
  double TextPointX() const { return FTextPoint.X; }
  double TextPointY() const { return FTextPoint.Y; }
  // One coordinate, under the property's own name.
  void SetExtLine1StartPointX(double V);
  void SetExtLine1StartPointY(double V);
  void SetExtLine1EndPointX(double V);
  void SetExtLine1EndPointY(double V);
  void SetExtLine2StartPointX(double V);
  void SetExtLine2StartPointY(double V);
  void SetExtLine2EndPointX(double V);
  void SetExtLine2EndPointY(double V);
  void SetArcPointX(double V);
  void SetArcPointY(double V);
  void SetTextPointX(double V);
  void SetTextPointY(double V);

  // The four angles about the vertex as arcs of radius |vertex P|, the one
  // that holds P first, the others following counter-clockwise.  False for
  // a line of two equal points, parallel lines or P on the vertex.
  bool GetDimArcs(const TPoint2D& P, TArc2D& Arc1, TArc2D& Arc2, TArc2D& Arc3, TArc2D& Arc4) const;
  // The first of them; on failure False and a radius of -1.
  bool GetDimArcAt(const TPoint2D& P, TArc2D& Arc) const;
  // The arc of the arc point.
  bool GetDimArc(TArc2D& Arc) const;
  // --- IVxDimLinePoints: the ends of the dimension arc ((0, 0) when the
  // lines give no arc).
  void GetDimLinePoint1(TPoint2D& P) const override;
  void GetDimLinePoint2(TPoint2D& P) const override;
  // Entities refilled with the definition points and the extension lines
  // from the measured lines (or the vertex) out to DimArc.
  void AddAngularExtLines(const TArc2D& DimArc, TVxEntityOwnedArray& Entities);

  bool BuildDimEntities(IVxAxes* Axes) override;
  // Grips (point grips): 0 to 3 the line points, 4 the arc point (chooses
  // the angle), 5 the text (custom placement).  After each the arc point
  // goes to a third of the angle and, except for the text, the text back
  // to the middle.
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
    TPoint2D S1, E1, S2, E2, A, T;
    double Placement;
  };
  TGeometry Geometry() const;
  void SetGeometry(const TGeometry& G);
  void SetPoint(TPoint2D& Field, const TPoint2D& P, const char* Name);
  template <class F>
  void ForEachPoint(F Visit);

  TPoint2D FExtLine1StartPoint{0, 0};
  TPoint2D FExtLine1EndPoint{0, 0};
  TPoint2D FExtLine2StartPoint{0, 0};
  TPoint2D FExtLine2EndPoint{0, 0};
  TPoint2D FArcPoint{0, 0};
  TPoint2D FTextPoint{0, 0};
  TVxGripReturn<TGeometry> FGripReturn;
};
