// A single drawing point shown as a symbol (dot, tick, square, diamond,
// circle, cross, diagonal cross or a combination), in the size and unit of
// the document's point style unless changed per point.  Dimensions use
// points as their definition points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxFigure.h"
#include "tables/VxPointStyle.h"

class TVxPoint : public TVxFigure {
  Q_GADGET
  Q_PROPERTY(double Size READ Size WRITE SetSize)
  Q_PROPERTY(double PositionX READ PositionX WRITE SetPositionX)
  Q_PROPERTY(double PositionY READ PositionY WRITE SetPositionY)
  Q_PROPERTY(int States READ StatesBits WRITE SetStatesBits)
  Q_PROPERTY(bool DrawingUnits READ DrawingUnits WRITE SetDrawingUnits)

 public:
  TVxPoint();
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidPoint; }
  // A typical point at (3.25, -1.5) in the document's point style.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  const TPoint2D& Position() const { return FPosition; }
  double PositionX() const { return FPosition.X; }
  double PositionY() const { return FPosition.Y; }
  double Size() const { return FSize; }
  TVxPointStates States() const { return FStates; }
  bool DrawingUnits() const { return FDrawingUnits; }

  // "Position"; nothing for a point equal within 1e-8.
  void SetPosition(const TPoint2D& P);
  void SetPositionX(double Value);
  void SetPositionY(double Value);
  // Only a value above 0 that differs from the current one.
  void SetSize(double Value);
  // Repaint only, no regeneration.
  void SetStates(TVxPointStates Value);
  void SetDrawingUnits(bool Value);

  // --- TVxFigure: the one sample point is the position; bounds of the
  // size taken as drawing units around the point.
  bool IsClosed() const override { return false; }
  void UpdateBounds(IVxAxes* Axes) override;
  void UpdateSamplePoints(IVxAxes* Axes) override;

  // --- TVxEntity
  bool HasLineTypePattern() const override { return false; }
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // Grip 0 (a move grip) at the point: dragging it moves the point.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // One node snap at the point.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;

  // --- TVxObject
  // Takes size, symbols and unit of the new document's point style.
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // The symbol's reach from the point in pixels for these axes: a quarter
  // of the size (pixels, or drawing units times the view's pixels per unit).
  int32_t SymbolReach(IVxAxes* Axes) const;

 protected:
  const TPoint2D* OwnSamplePoints() const override { return &FPosition; }
  // Move, rotate, scale and mirror; no offset.
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  int StatesBits() const { return FStates.Bits(); }
  void SetStatesBits(int Value) {
    SetStates(TVxPointStates::FromBits(static_cast<uint8_t>(Value)));
  }

  TPoint2D FPosition{0, 0};
  double FSize = 20;
  TVxPointStates FStates{psPoint};
  bool FDrawingUnits = false;
};
