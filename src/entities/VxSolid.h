// A filled shape of four corners: a quadrilateral, or a triangle when the
// third and fourth corners coincide.  The outline runs P1, P2, P4, P3 (the
// third and fourth corners are the far pair); it is drawn as a fill only.
// Dimensions use solids for filled arrowheads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"

class TVxSolid : public TVxFigure, public IVxEntityGeometry {
  Q_GADGET
  Q_PROPERTY(double P1X READ P1X WRITE SetP1X)
  Q_PROPERTY(double P1Y READ P1Y WRITE SetP1Y)
  Q_PROPERTY(double P2X READ P2X WRITE SetP2X)
  Q_PROPERTY(double P2Y READ P2Y WRITE SetP2Y)
  Q_PROPERTY(double P3X READ P3X WRITE SetP3X)
  Q_PROPERTY(double P3Y READ P3Y WRITE SetP3Y)
  Q_PROPERTY(double P4X READ P4X WRITE SetP4X)
  Q_PROPERTY(double P4Y READ P4Y WRITE SetP4Y)

 public:
  TVxSolid();
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidSolid; }
  // A typical quadrilateral solid.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // P1..P4 for 0..3; (0, 0) for another index.
  TPoint2D GetCorner(int32_t Index) const;
  // "P1".."P4"; nothing for another index or an unchanged corner (1e-8).
  void SetCorner(int32_t Index, const TPoint2D& P);

  double P1X() const { return FCorners[0].X; }
  double P1Y() const { return FCorners[0].Y; }
  double P2X() const { return FCorners[1].X; }
  double P2Y() const { return FCorners[1].Y; }
  double P3X() const { return FCorners[2].X; }
  double P3Y() const { return FCorners[2].Y; }
  double P4X() const { return FCorners[3].X; }
  double P4Y() const { return FCorners[3].Y; }
  void SetP1X(double V) { SetCoord(0, V); }
  void SetP1Y(double V) { SetCoord(1, V); }
  void SetP2X(double V) { SetCoord(2, V); }
  void SetP2Y(double V) { SetCoord(3, V); }
  void SetP3X(double V) { SetCoord(4, V); }
  void SetP3Y(double V) { SetCoord(5, V); }
  void SetP4X(double V) { SetCoord(6, V); }
  void SetP4Y(double V) { SetCoord(7, V); }

  // The closed outline: P1, P2, P3, P1 for a triangle (P3 = P4), else
  // P1, P2, P4, P3, P1.
  TPoint2DArray GetOutline() const;

  // --- TVxFigure
  bool IsClosed() const override { return true; }
  void UpdateBounds(IVxAxes* Axes) override;
  // The outline is made when asked.
  void UpdateSamplePoints(IVxAxes* Axes) override;

  // --- TVxEntity
  bool HasLineTypePattern() const override { return false; }
  // The fill alone, whatever Filled says; nothing for a clear fill style.
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // Grips 0..3 move the corners P1..P4.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // End points at P1 and P2, nodes at P4 and P3, mid points of the
  // outline's edges.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  // On the outline only; the inside does not answer.
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- IVxEntityGeometry: the closed outline as a polyline.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  void MakeSamplePoints(TPoint2DArray& Points) const override;
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  // 0 P1X, 1 P1Y, ... 7 P4Y; no equality test.
  void SetCoord(int32_t Index, double Value);
  bool IsTriangle() const;

  TPoint2D FCorners[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
};
