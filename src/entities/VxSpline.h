// The spline: a smooth cubic curve through a list of fitting points, open or
// closed.  Only the fitting points are stored; the curve is sampled from them
// at every regeneration.  Breaking a spline turns it into polylines of its
// sampled points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"

class TVxSpline : public TVxFigure, public IVxEntityGeometry {
  Q_GADGET
  Q_PROPERTY(int FitCount READ FitCount)
  Q_PROPERTY(int FitIndex READ FitIndex WRITE SetFitIndex)
  Q_PROPERTY(double FitPointX READ FitPointX WRITE SetFitPointX)
  Q_PROPERTY(double FitPointY READ FitPointY WRITE SetFitPointY)
  Q_PROPERTY(bool Closed READ Closed WRITE SetClosed)

 public:
  TVxSpline() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidSpline; }
  bool IsCurve() const override { return true; }
  // A typical spline: five fitting points, open.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Data
  const TPoint2DArray& FittingPoints() const { return FFittingPoints; }
  // "FittingPoints", without an equality test; keeps FitIndex in the list.
  void SetFittingPoints(const TPoint2DArray& Value);
  bool Closed() const { return FClosed; }
  void SetClosed(bool Value);

  int FitCount() const { return static_cast<int>(FFittingPoints.size()); }
  int FitIndex() const { return FFitIndex; }
  // Raises EVxError outside the list (any index while it is empty).
  void SetFitIndex(int Value);
  double FitPointX() const;
  double FitPointY() const;
  void SetFitPointX(double Value);
  void SetFitPointY(double Value);

  // --- TVxFigure (a spline is never filled: IsClosed stays False)
  void UpdateBounds(IVxAxes* Axes) override;
  void UpdateSamplePoints(IVxAxes* Axes) override;

  // --- TVxEntity
  // Kind 1 (gkPoint), Index i: fitting point i.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // The two ends of the curve.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- IVxEntityGeometry: the sampled curve.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  // Move, rotate, scale and mirror; no offset, no extend.
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  // Polylines of the sampled points left on either side.
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  bool FitIndexValid() const { return FFitIndex >= 0 && FFitIndex < FitCount(); }
  void SetFitCoord(bool Y, double Value);

  bool FClosed = false;
  TPoint2DArray FFittingPoints;
  int32_t FFitIndex = 0;
};
