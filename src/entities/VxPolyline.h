// The polyline: a chain of vertexes joined by straight or circular pieces
// (a bulge per vertex), open or closed, with a start and an end width per
// piece (a wide polyline is drawn as filled outlines), or drawn as a spline
// through or along its vertexes.  It is the general path entity: polygons,
// donuts, rectangles and broken splines become polylines, and fillet and
// chamfer rebuild it from pieces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"

class TVxPolyline : public TVxFigure, public IVxEntityGeometry, public IVxExplode {
  Q_GADGET

 public:
  // How the vertexes are turned into a curve.
  enum TVxSplineFlag : uint8_t {
    sfStandard,   // straight or circular pieces by the bulges
    sfCtrlPnts,   // the straight chords between the vertexes; bulges ignored
    sfFitting,    // a cubic spline interpolating the vertexes
    sfQuadratic,  // a degree-2 B-spline on the vertexes and the knots
    sfCubic       // a degree-3 B-spline on the vertexes and the knots
  };
  Q_ENUM(TVxSplineFlag)

 private:
  Q_PROPERTY(int VertexCount READ VertexCount)
  Q_PROPERTY(int VertexIndex READ VertexIndex WRITE SetVertexIndex)
  Q_PROPERTY(double VertexX READ VertexX WRITE SetVertexX)
  Q_PROPERTY(double VertexY READ VertexY WRITE SetVertexY)
  Q_PROPERTY(double VertexBulge READ VertexBulge WRITE SetVertexBulge)
  Q_PROPERTY(double StartWidth READ StartWidth WRITE SetStartWidth)
  Q_PROPERTY(double EndWidth READ EndWidth WRITE SetEndWidth)
  Q_PROPERTY(std::string GloablWidth READ GloablWidth WRITE SetGloablWidth)
  Q_PROPERTY(bool Filled READ GetFilled WRITE SetFilled)
  Q_PROPERTY(bool Closed READ Closed WRITE SetClosed)
  Q_PROPERTY(TVxSplineFlag SplineFlag READ SplineFlag WRITE SetSplineFlag)
  Q_PROPERTY(double Length READ GetLength)
  Q_PROPERTY(double Area READ GetArea)

 public:
  TVxPolyline() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  bool RecordBox(TRect2D& Box) const override;
  // Whether the circle of every bulged side lies within the range of
  // doubles, however little of it the side draws: a side whose circle
  // passes it is an arc no drawing file can give back.
  bool BulgedSidesFit() const;
  int32_t GetTypeID() const override { return tidPolyline; }
  bool IsCurve() const override { return true; }
  // A typical polyline: four vertexes, the middle piece an arc.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Data
  const TVertexes2D& Vertexes() const { return FVertexes; }
  const TPoint2DArray& Widths() const { return FWidths; }
  const TDoubleDynArray& Knots() const { return FKnots; }
  const TPoint2DArrays& WideOutlines() const { return FWideOutlines; }
  bool Closed() const { return FClosed; }
  TVxSplineFlag SplineFlag() const { return FSplineFlag; }

  // Replaces the vertexes ("Vertexes"): fits the widths to the new count,
  // derives Closed from the geometry, keeps VertexIndex inside the list.
  void SetVertexes(const TVertexes2D& Value);
  // Vertexes of bulge 0; True.
  bool SetPoints(const TPoint2DArray& Points);
  // Pieces back to vertexes (zero-length pieces dropped).
  void SetSegarcs(const TSegarc2DArray& Segarcs);
  // The pieces of the vertex list, bulges used whatever the kind.
  void GetSegarcs(TSegarc2DArray& Segarcs) const;
  TSegarc2DArray GetSegarcs() const;
  // Ignored unless there is one pair per vertex ("Widths"); negative widths
  // are stored as 0.
  void SetWidths(const TPoint2DArray& Value);
  // False (nothing recorded) when the vertex repeats the last one in point
  // and bulge; else appends it with its width pair ("AddVertex").
  bool AddVertex(const TVertex2D& Vertex, float StartWidth, float EndWidth);
  bool AddVertexWithWidth(const TVertex2D& Vertex, float Width);
  // "Knots"; regenerates only for the B-spline kinds.
  void SetKnots(const TDoubleDynArray& Value);
  // "Closed": closing appends a copy of the first vertex, opening removes
  // the closing copy.
  void SetClosed(bool Value);
  void SetSplineFlag(TVxSplineFlag Value);
  // Every width present becomes Value ("GloablWidth"); ignored below 0.
  void SetUniformWidth(double Value);
  // The common width, -1 when there is none.
  double GetUniformWidth() const;
  // Drawn as filled outlines: a kind with pieces, a width pair per vertex
  // and some width above 0.
  bool HasWidths() const;
  // Apply False: Closed from the geometry.  Apply True: the vertex list
  // follows Closed (closing copy appended or removed).
  void ApplyClosed(bool Apply);
  double GetLength() const;
  double GetArea() const;

  // --- Published forms
  int VertexCount() const { return static_cast<int>(FVertexes.size()); }
  int VertexIndex() const { return FVertexIndex; }
  // Raises EVxError outside the list (any index while it is empty).
  void SetVertexIndex(int Value);
  double VertexX() const;
  double VertexY() const;
  double VertexBulge() const;
  void SetVertexX(double Value);
  void SetVertexY(double Value);
  void SetVertexBulge(double Value);
  double StartWidth() const;
  double EndWidth() const;
  void SetStartWidth(double Value);
  void SetEndWidth(double Value);
  std::string GloablWidth() const;
  void SetGloablWidth(const std::string& Value);

  // --- TVxFigure
  bool IsClosed() const override { return FClosed; }
  void UpdateBounds(IVxAxes* Axes) override;
  // A thin standard polyline keeps the view's scale and makes its points
  // when asked.
  void UpdateSamplePoints(IVxAxes* Axes) override;
  bool OutlineFollowsView() const override { return true; }
  // A standard polyline with arc pieces regenerates for another scale than
  // the one its outline was made at.
  bool FollowView(IVxAxes* Axes, bool FinerOnly) override;
  bool FollowsView() const override { return true; }

  // --- TVxEntity
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // Kind 1 (gkPoint), Index i: vertex i; then kind 0 (gkMove), Index i: the
  // middle of arc piece i, which reshapes that piece (changes its bulge).
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // Per piece its first point (end) and its middle; the last end; the
  // junctions of the pieces (intersection); the quadrants of arc pieces.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- IVxEntityGeometry: the pieces; a spline kind its drawn curve.  The
  // nearest point is always taken on the pieces.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;
  void GetNearestGeometry(TVxEntityGeometry& Geometry) const override;

  // --- IVxExplode: one line or arc per piece.
  void Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // The outline of a tapered wide arc piece: the half-width runs from
  // StartWidth / 2 at the piece's first vertex to EndWidth / 2 at its
  // second; 2 Count + 3 points (empty for a degenerate arc).
  static void TaperedArcOutline(const TArc2D& Arc, int32_t Count, double StartWidth,
                                double EndWidth, TPoint2DArray& Points);

 protected:
  void MakeSamplePoints(TPoint2DArray& Points) const override;
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoOffset(double Distance, const TPoint2D& SidePoint) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  // Scales the pieces and the widths.
  void DoScale(const TPoint2D& Base, double Factor) override;
  // Lengthens the end piece nearer to PickPoint to the nearest boundary
  // ahead of it; False for a closed polyline, a spline kind, a pick nearest
  // to an inner piece, or no boundary ahead.
  bool DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  // The pieces with the chords in place of arcs for sfCtrlPnts (where
  // bulges are ignored).
  void GetEditSegarcs(TSegarc2DArray& Segarcs) const;
  void SetSegarcsDirect(const TSegarc2DArray& Segarcs);
  // The sample points of one piece of a thin standard polyline, and the
  // axis points of its arc's circle that lie on the arc (when asked).
  static void AppendPiecePoints(const TVertex2D& V1, const TVertex2D& V2, double UnitsPerPixel,
                                TPoint2DArray& Points, TPoint2DArray* Extremes);
  // The outline of the last regeneration: the stored points, or Made
  // filled with the points made again.
  const TPoint2DArray& Outline(TPoint2DArray& Made) const;
  void BuildWideOutlines(const TSegarc2DArray& Pieces, double UnitsPerPixel);
  void BuildWideChordOutlines(const TPoint2DArray& Points);
  void DrawWide(TVxCanvas* Canvas, TColor Color, IVxAxes* Axes) const;
  bool IsWideDrawn() const;
  bool CoordIndexValid() const;
  void SetVertexValue(int32_t Which, double Value);
  void SetWidthValue(int32_t Which, double Value);

  bool FClosed = false;
  TVxSplineFlag FSplineFlag = sfStandard;
  // Drawn as wide outlines at the last regeneration.
  bool FWideDrawn = false;
  // The outline is made when asked, at the scale FMadeUnitsPerPixel (the
  // scale a standard polyline's arc pieces were sampled at).
  bool FMadeOutline = false;
  int32_t FVertexIndex = 0;
  TDoubleDynArray FKnots;
  TVertexes2D FVertexes;
  TPoint2DArray FWidths;
  TPoint2DArrays FWideOutlines;
  double FMadeUnitsPerPixel = 1.0;
};

using TVxSplineFlag = TVxPolyline::TVxSplineFlag;
inline constexpr TVxSplineFlag sfStandard = TVxPolyline::sfStandard;
inline constexpr TVxSplineFlag sfCtrlPnts = TVxPolyline::sfCtrlPnts;
inline constexpr TVxSplineFlag sfFitting = TVxPolyline::sfFitting;
inline constexpr TVxSplineFlag sfQuadratic = TVxPolyline::sfQuadratic;
inline constexpr TVxSplineFlag sfCubic = TVxPolyline::sfCubic;

// The sample count per span of a fitted or B-spline curve through Count
// points: 4 x Count, held down for long point lists so that the whole curve
// stays below a fixed number of points (a point list read from a file never
// makes regeneration hang or exhaust memory).
int32_t SplineSegmentCount(size_t Count);

// An entity of a registered kind given its geometry through its published
// properties (Name, value pairs, written in order); nullptr when the kind
// is not registered or a property cannot be written.
std::unique_ptr<TVxEntity> CreateEntityWithProperties(
    int32_t TypeID, const std::vector<std::pair<const char*, double>>& Values);
