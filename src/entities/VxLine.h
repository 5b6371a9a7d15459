// The straight line segment between two points, the entity most commands
// create and edit: its points and their published forms, grips, snap
// points, hit tests, every edit operation and both persistent forms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"

class TVxLine : public TVxFigure, public IVxEntityGeometry {
  Q_GADGET
  Q_PROPERTY(double StartX READ StartX WRITE SetStartX)
  Q_PROPERTY(double StartY READ StartY WRITE SetStartY)
  Q_PROPERTY(double EndX READ EndX WRITE SetEndX)
  Q_PROPERTY(double EndY READ EndY WRITE SetEndY)
  Q_PROPERTY(double DeltaX READ DeltaX WRITE SetDeltaX)
  Q_PROPERTY(double DeltaY READ DeltaY WRITE SetDeltaY)
  Q_PROPERTY(double Length READ GetLength WRITE SetLength)
  Q_PROPERTY(double Angle READ GetAngle WRITE SetAngle)

 public:
  TVxLine() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  bool RecordBox(TRect2D& Box) const override;
  int32_t GetTypeID() const override { return tidLine; }
  bool IsCurve() const override { return true; }
  // A typical line: (1, 2) to (7, 5) in the document's current styles.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Geometry
  const TPoint2D& StartPoint() const { return FPoints[0]; }
  const TPoint2D& EndPoint() const { return FPoints[1]; }
  TSegment2D Segment() const { return TSegment2D{FPoints[0], FPoints[1]}; }
  void GetXData(TSegment2D& Segment) const { Segment = this->Segment(); }
  // Both points at once ("XData"), without an equality test.
  void SetXData(const TSegment2D& Segment);
  // Index 0 the start, 1 the end; nothing for another index or an equal
  // point ("StartPoint" / "EndPoint").
  void SetPoint(int32_t Index, const TPoint2D& P);
  // 0 StartX, 1 StartY, 2 EndX, 3 EndY; 0 for another index.
  double GetCoord(int32_t Index) const;
  void SetCoord(int32_t Index, double Value);
  // 0 EndX - StartX, 1 EndY - StartY.
  double GetDelta(int32_t Index) const;
  // Moves the end point's coordinate; a value within 1e-8 of 0 is ignored.
  void SetDelta(int32_t Index, double Value);
  // Direction from start to end in degrees; 0 for a zero-length line.
  double GetAngle() const;
  void SetAngle(double Value);
  double GetLength() const;
  void SetLength(double Value);

  double StartX() const { return FPoints[0].X; }
  double StartY() const { return FPoints[0].Y; }
  double EndX() const { return FPoints[1].X; }
  double EndY() const { return FPoints[1].Y; }
  double DeltaX() const { return GetDelta(0); }
  double DeltaY() const { return GetDelta(1); }
  void SetStartX(double V) { SetCoord(0, V); }
  void SetStartY(double V) { SetCoord(1, V); }
  void SetEndX(double V) { SetCoord(2, V); }
  void SetEndY(double V) { SetCoord(3, V); }
  void SetDeltaX(double V) { SetDelta(0, V); }
  void SetDeltaY(double V) { SetDelta(1, V); }

  // --- TVxFigure
  bool IsClosed() const override { return false; }
  void UpdateBounds(IVxAxes* Axes) override;
  void UpdateSamplePoints(IVxAxes* Axes) override;

  // --- TVxEntity
  // Grips: 0 the midpoint (moves the line), 1 the start, 2 the end.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // End, mid and end snap points along the line's direction.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // A line drawn as its segment by the figure.
  TVxPaintKind DoPaintSegment(const TVxPaintFrame& Frame, double Scale, int32_t Flags,
                              TVxPaintSegment& Out, TVxPaintEnds* Ends) const override {
    return PaintOutlineSegment(Frame, Scale, Flags, Out, Ends);
  }

  // --- IVxEntityGeometry: a segment.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  bool GetOutlineSegment(TPoint2D& P1, TPoint2D& P2) const override;
  const TPoint2D* OwnSamplePoints() const override { return FPoints; }

  // --- Edits: every one.
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoOffset(double Distance, const TPoint2D& SidePoint) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  // Extends the end nearer to PickPoint to the nearest boundary crossing
  // ahead of it; False when there is none or the line has no length.
  bool DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  // Removes the span between the boundary crossings around PickPoint.
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  void SetSegment(const TSegment2D& Segment) {
    FPoints[0] = Segment.P1;
    FPoints[1] = Segment.P2;
  }

  // The start and the end point; they are the line's sample points too.
  TPoint2D FPoints[2]{{0, 0}, {0, 0}};
};
