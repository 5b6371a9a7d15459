// The half-line (ray) and, with it, what it shares with the construction
// line (VxXLine.h): a base point and a second point giving the direction, and
// the visible segment, the part of the unbounded figure inside the view it
// was last regenerated for.  The visible segment is what is drawn, what the
// bounds cover and what a window selection tests; drawing into a view whose
// rectangle differs re-clips the figure first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"
#include "VxViewClip.h"

// The common part of a ray and a construction line.
class TVxUnboundedLine : public TVxFigure, public IVxEntityGeometry, public IVxViewClipped {
  Q_GADGET
  Q_PROPERTY(double Angle READ GetAngle WRITE SetAngle)

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  const TPoint2D& BasePoint() const { return FBasePoint; }
  const TPoint2D& SecondPoint() const { return FSecondPoint; }
  const TSegment2D& VisibleSegment() const { return FVisibleSegment; }
  const TRect2D& ViewRect() const { return FViewRect; }
  // Direction from the base point to the second point in degrees, -1 when
  // they are equal within 1e-8.
  double GetAngle() const;
  // The unit vector from the base point towards the second point; (0, 0)
  // when they are one point.
  TPoint2D Direction() const;
  // The point Base + V; for a base far out a point farther along V, far
  // enough that the direction from Base survives the rounding of the point
  // to doubles (to some 1e-13), and never beyond their range.  The second
  // point of a figure through Base along V.
  static TPoint2D PointAlong(const TPoint2D& Base, const TPoint2D& V);
  // The second point of a figure through Base along V as a file gives it:
  // one whose difference from Base is exactly V times a power of two, so
  // that FileDirection gives V back (for a unit vector V), and no nearer
  // to Base than PointAlong puts it; PointAlong where no such point lies
  // within some 16 million times the base's distance from the origin.
  static TPoint2D ExactPointAlong(const TPoint2D& Base, const TPoint2D& V);
  // The direction as a file holds it: the unit vector from the base point
  // towards the second point, exactly their difference scaled by a power
  // of two where that difference is a unit vector so scaled (within the
  // rounding of its length); (0, 0) when they are one point.
  TPoint2D FileDirection() const;
  // The second point 100 units from Base at Angle (farther for a base far
  // out, PointAlong).
  static TPoint2D SecondPointAt(const TPoint2D& Base, double Angle);
  // "Angle": the second point 100 units from the base in that direction.
  void SetAngle(double Value);
  // Index 0 the base point ("BasePoint"), 1 the second point
  // ("SecondPoint"); nothing for another index or an equal point.
  void SetPoint(int32_t Index, const TPoint2D& P);
  // Clips the figure to this view rectangle (the drawing rectangle of the
  // view it is shown in) and regenerates when it differs from the last one
  // by more than 1e-8.
  void SetViewRect(const TRect2D& Rect);
  // Takes the view rectangle of the document's active layout and
  // regenerates (after loading, before the first draw).
  void TakeViewRect();

  // Left out of the drawing's extents.
  bool IsUnbounded() const override { return true; }
  // SetViewRect: a list of what a view shows holds the figure where it
  // crosses that view, wherever it was last drawn.
  void ClipToView(const TRect2D& View) override { SetViewRect(View); }
  // The same for a figure drawn without dashes, outside an update bracket
  // and held by no index of bounds.
  bool ClipToViewAlone(const TRect2D& View) override;

  // --- TVxFigure
  bool IsClosed() const override { return false; }
  void UpdateBounds(IVxAxes* Axes) override;
  // No snap points: the figure has no end.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  // Re-clips to the view of the axes drawn into, then draws.
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // The visible part as the segment painted, when the figure is clipped to
  // the view painted (the list shown clipped it there); else Draw, which
  // clips it first.
  TVxPaintKind DoPaintSegment(const TVxPaintFrame& Frame, double Scale, int32_t Flags,
                              TVxPaintSegment& Out, TVxPaintEnds* Ends) const override;
  // Grip 0 at the base point moves the whole figure; grip 1, 50 pixels
  // from the base along the direction, and (construction line) grip 2, 50
  // pixels against it, turn it about the base without reversing it.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  TSegment2D Points() const { return TSegment2D{FBasePoint, FSecondPoint}; }
  void SetPoints(const TSegment2D& S) {
    FBasePoint = S.P1;
    FSecondPoint = S.P2;
  }
  // The crossings of the figure with a rectangle.
  virtual void ClipToRect(const TRect2D& Rect, TPoint2DArray& Crossings) const = 0;
  // Grips beyond the base: 1 for a ray, 2 for a construction line.
  virtual int32_t ExtraGripCount() const = 0;
  // Base kept, second point 100 units away in the direction ("XData").
  void SetDirection(double Angle);
  // The points an edit made of the figure, with Unit the direction the edit
  // gives it: a second point whose rounding far out lost that direction is
  // put back along it.
  static TSegment2D KeepDirection(const TSegment2D& S, const TPoint2D& Unit);
  // The direction scaled by SX and SY on the axes, as a unit vector.
  static TPoint2D ScaledDirection(const TPoint2D& Unit, double SX, double SY);
  // Regenerates the visible segment from the view rectangle.
  void ClipSamples();
  // The visible segment is the sample points.
  const TPoint2D* OwnSamplePoints() const override { return &FVisibleSegment.P1; }
  // The visible segment, when there is one.
  bool GetOutlineSegment(TPoint2D& P1, TPoint2D& P2) const override;
  // Where the line through the figure passes nearest P, and (T) how far
  // that place lies from the base point along the direction (negative
  // behind it).  A point on the line within 1e-8 is its own place.
  TPoint2D NearestOnLine(const TPoint2D& P, double& T) const;

  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoOffset(double Distance, const TPoint2D& SidePoint) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;

  TPoint2D FBasePoint{0, 0};
  TPoint2D FSecondPoint{0, 0};
  TSegment2D FVisibleSegment{{0, 0}, {0, 0}};
  TRect2D FViewRect{0, 0, 0, 0};
};

class TVxRay : public TVxUnboundedLine {
  Q_GADGET
  Q_PROPERTY(double BasePointX READ BasePointX WRITE SetBasePointX)
  Q_PROPERTY(double BasePointY READ BasePointY WRITE SetBasePointY)
  Q_PROPERTY(double SecondPointX READ SecondPointX WRITE SetSecondPointX)
  Q_PROPERTY(double SecondPointY READ SecondPointY WRITE SetSecondPointY)

 public:
  TVxRay() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidRay; }
  bool IsCurve() const override { return true; }
  // A typical ray, clipped to the view of the document's active layout.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  TRay2D Ray() const { return TRay2D{FBasePoint, GetAngle()}; }
  void GetXData(TRay2D& Ray) const { Ray = this->Ray(); }
  // "XData": base point and a second point 100 units along the direction.
  void SetXData(const TRay2D& Ray);
  // "XData": Base and a second point 100 units along the unit vector Unit
  // (the direction exactly as a figure it is cut from has it).
  void SetBaseAlong(const TPoint2D& Base, const TPoint2D& Unit);

  double BasePointX() const { return FBasePoint.X; }
  double BasePointY() const { return FBasePoint.Y; }
  double SecondPointX() const { return FSecondPoint.X; }
  double SecondPointY() const { return FSecondPoint.Y; }
  void SetBasePointX(double V) { SetCoord(0, V); }
  void SetBasePointY(double V) { SetCoord(1, V); }
  void SetSecondPointX(double V) { SetCoord(2, V); }
  void SetSecondPointY(double V) { SetCoord(3, V); }

  void UpdateSamplePoints(IVxAxes* Axes) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  // The foot on the line when it lies on the ray.
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;
  // --- IVxEntityGeometry: a ray.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

 protected:
  void ClipToRect(const TRect2D& Rect, TPoint2DArray& Crossings) const override;
  int32_t ExtraGripCount() const override { return 1; }
  bool CanEdit(TVxEdit Edit) const override;
  // Moves the base point back to the nearest boundary crossing behind it
  // (pick nearer the start of the visible part).
  bool DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  // Removes the part between the two points, each taken at its nearest
  // place on the ray: a line from the base to the nearer place and a ray
  // from the farther one, whichever order they were picked in.  A second
  // point of InvalidValue keeps only the line.  Places at the base remove
  // nothing there.
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  // 0 BasePointX, 1 BasePointY, 2 SecondPointX, 3 SecondPointY.
  void SetCoord(int32_t Index, double Value);
};
