// The construction line: unbounded in both directions through a base point
// and a second point, clipped for drawing to the view it is shown in (the
// shared part lives with the ray, VxRay.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "VxRay.h"

class TVxXLine : public TVxUnboundedLine {
  Q_GADGET
  Q_PROPERTY(double BasePointX READ BasePointX WRITE SetBasePointX)
  Q_PROPERTY(double BasePointY READ BasePointY WRITE SetBasePointY)
  Q_PROPERTY(double SecondPointX READ SecondPointX WRITE SetSecondPointX)
  Q_PROPERTY(double SecondPointY READ SecondPointY WRITE SetSecondPointY)

 public:
  TVxXLine() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidXLine; }
  bool IsCurve() const override { return true; }
  // A typical construction line, clipped to the view of the document's
  // active layout.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  TLine2D Line() const { return TLine2D{FBasePoint, FSecondPoint}; }
  void GetXData(TLine2D& Line) const { Line = this->Line(); }
  // "XData": both points, without an equality test.
  void SetXData(const TLine2D& Line);

  double BasePointX() const { return FBasePoint.X; }
  double BasePointY() const { return FBasePoint.Y; }
  double SecondPointX() const { return FSecondPoint.X; }
  double SecondPointY() const { return FSecondPoint.Y; }
  void SetBasePointX(double V) { SetPoint(0, TPoint2D{V, FBasePoint.Y}); }
  void SetBasePointY(double V) { SetPoint(0, TPoint2D{FBasePoint.X, V}); }
  void SetSecondPointX(double V) { SetPoint(1, TPoint2D{V, FSecondPoint.Y}); }
  void SetSecondPointY(double V) { SetPoint(1, TPoint2D{FSecondPoint.X, V}); }

  void UpdateSamplePoints(IVxAxes* Axes) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  // The foot on the line.
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;
  // --- IVxEntityGeometry: an unbounded line.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

 protected:
  void ClipToRect(const TRect2D& Rect, TPoint2DArray& Crossings) const override;
  int32_t ExtraGripCount() const override { return 2; }
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  // Each point taken at its nearest place on the line: two outward rays
  // from P2 and from P1 (the span between them removed); at one place two
  // opposite rays; P2.X of InvalidValue with a direction in P2.Y gives one
  // ray from P1 along the line, the way of the two nearer that direction.
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
};
