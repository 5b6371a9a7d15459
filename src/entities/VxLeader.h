// The leader: a line through two or more points, straight or a fitted
// cubic spline, with an arrowhead at each end drawn from point outlines of
// its own (not from arrow blocks).  It refers to a dimension style only to
// take the style's leader arrowhead and arrow size; the text or tolerance a
// leader points at is a separate entity that the leader neither owns nor
// moves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"

class TVxDimStyle;

// The arrowhead kinds are TVxArrowStyle (util/VxGeoBase.h), in the order
// (and with the ordinals) of TVxDimArrowKind; asNone draws none.

// The settings a new leader starts with, also the XML reader's defaults.
extern double LeaderArrowSizeDefault;
extern TVxArrowStyle LeaderArrowStyleDefault;

// The arrowhead at the end Tip of a leader whose neighbouring vertex is
// Next: its outlines (Shape, and Shape2 for the second circle of
// asOriginIndicator2) and how they are drawn (Fill: 0 open, 1 closed, 3
// filled; bit 1 means filled).  Answers where the leader's path now ends.
TPoint2D BuildLeaderArrow(const TPoint2D& Tip, const TPoint2D& Next, TVxArrowStyle Style,
                          double Size, int32_t& Fill, TPoint2DArray& Shape, TPoint2DArray& Shape2);

class TVxLeader : public TVxFigure, public IVxEntityGeometry {
  Q_GADGET
  Q_PROPERTY(bool Spline READ Spline WRITE SetSpline)
  Q_PROPERTY(bool ShowArrow READ ShowArrow WRITE SetShowArrow)
  Q_PROPERTY(TVxDimStyle* DimStyle READ DimStyle WRITE SetDimStyle)
  Q_PROPERTY(double ArrowSize1 READ ArrowSize1 WRITE SetArrowSize1)
  Q_PROPERTY(double ArrowSize2 READ ArrowSize2 WRITE SetArrowSize2)
  Q_PROPERTY(TVxArrowStyle ArrowStyle1 READ ArrowStyle1 WRITE SetArrowStyle1)
  Q_PROPERTY(TVxArrowStyle ArrowStyle2 READ ArrowStyle2 WRITE SetArrowStyle2)

 public:
  TVxLeader() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidLeader; }
  // A typical three-point leader with a filled arrowhead.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Data
  const TPoint2DArray& GetPoints() const { return FPoints; }
  // Equal points (1e-8) dropped, the first kept; nothing unless two points
  // remain ("Points").
  void SetPoints(const TPoint2DArray& Points);
  bool Spline() const { return FSpline; }
  void SetSpline(bool Value);
  bool ShowArrow() const { return FShowArrow; }
  void SetShowArrow(bool Value);
  TVxDimStyle* DimStyle() const { return FDimStyle; }
  // "DimStyle": the style's leader arrowhead and arrow size become
  // arrowhead 1's.
  void SetDimStyle(TVxDimStyle* Value);
  // Stores the style without notification and takes its leader arrowhead
  // and arrow size for arrowhead 1 (nothing more for nullptr).
  void AssignDimStyle(TVxDimStyle* Style);
  double ArrowSize1() const { return FArrowSize1; }
  double ArrowSize2() const { return FArrowSize2; }
  TVxArrowStyle ArrowStyle1() const { return FArrowStyle1; }
  TVxArrowStyle ArrowStyle2() const { return FArrowStyle2; }
  // Index 0 arrowhead 1 ("ArrowSize1" / "ArrowStyle1"), 1 arrowhead 2; a
  // size that is not above 0 is ignored.
  void SetArrowSize(int32_t Index, double Value);
  void SetArrowStyle(int32_t Index, TVxArrowStyle Value);
  void SetArrowSize1(double V) { SetArrowSize(0, V); }
  void SetArrowSize2(double V) { SetArrowSize(1, V); }
  void SetArrowStyle1(TVxArrowStyle V) { SetArrowStyle(0, V); }
  void SetArrowStyle2(TVxArrowStyle V) { SetArrowStyle(1, V); }

  // The arrowheads of the last regeneration.
  int32_t ArrowFill1() const { return FArrowFill1; }
  int32_t ArrowFill2() const { return FArrowFill2; }
  const TPoint2DArray& Arrow1Shape() const { return FArrow1Shape; }
  const TPoint2DArray& Arrow1Shape2() const { return FArrow1Shape2; }
  const TPoint2DArray& Arrow2Shape() const { return FArrow2Shape; }
  const TPoint2DArray& Arrow2Shape2() const { return FArrow2Shape2; }

  // --- TVxFigure
  bool IsClosed() const override { return false; }
  void UpdateBounds(IVxAxes* Axes) override;
  void UpdateSamplePoints(IVxAxes* Axes) override;
  // --- IVxEntityGeometry: the polyline through the vertexes.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxEntity
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // Grips: one point grip per vertex (index = vertex index).
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // End points at the vertexes, then mid points between neighbours.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;
  bool UsesDimStyle(const TVxDimStyle* Style) const override;

 protected:
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  // The picked path: the drawn curve of a spline leader, else the vertexes.
  const TPoint2DArray& PickPath() const { return FSpline ? FSamplePoints : FPoints; }

  TVxDimStyle* FDimStyle = nullptr;
  TPoint2DArray FPoints;
  bool FSpline = false;
  bool FShowArrow = true;
  double FArrowSize1 = LeaderArrowSizeDefault;
  double FArrowSize2 = LeaderArrowSizeDefault;
  TVxArrowStyle FArrowStyle1 = LeaderArrowStyleDefault;
  TVxArrowStyle FArrowStyle2 = asNone;
  int32_t FArrowFill1 = 0;
  int32_t FArrowFill2 = 0;
  TPoint2DArray FArrow1Shape;
  TPoint2DArray FArrow1Shape2;
  TPoint2DArray FArrow2Shape;
  TPoint2DArray FArrow2Shape2;
  // The document whose active style the leader took last: joining another
  // document takes that one's, a change of registration alone does not.
  TVxDocument* FStyleDocument = nullptr;
};
