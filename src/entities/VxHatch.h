// The hatch entity: an area bounded by closed loops, filled solidly or with
// the lines of a hatch pattern.  The boundary is kept as loops of tagged
// curves; every regeneration converts them into closed segarc paths,
// selects the paths that take part by the island style and, for a pattern
// fill, generates the pattern's segments inside them.  The paths and the
// segments are stored with the entity, so a loaded hatch draws without
// regenerating.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntity.h"
#include "tables/VxHatchPatterns.h"

enum TVxHatchStyle : uint8_t { hsNormal, hsOuter, hsIgnore };
enum TVxHatchPatternType : uint8_t { hptPredefined, hptUserDefined, hptCustomDefined };

// One boundary curve as closed-path pieces: polylines by their bulges, a
// full circle as two halves, ellipses and splines sampled into straight
// pieces.  Appends to Segarcs.
void CurveToSegarcs(const TCurve2D& Curve, TSegarc2DArray& Segarcs);
// The paths that are outermost or islands directly inside an outermost one.
void SelectOuterLoops(const TSegarc2DArrays& Loops, TSegarc2DArrays& Selected);
// The paths that lie inside no other path.
void SelectIgnoreLoops(const TSegarc2DArrays& Loops, TSegarc2DArrays& Selected);
// Whether a path is closed and encloses some area: False for an empty path,
// a gap between its last end and its first start, or a zero extent.
bool IsUsableLoop(const TSegarc2DArray& Path);
// Closes a path whose last end misses its first start by a straight piece
// between them.
void CloseLoopPath(TSegarc2DArray& Path);

class TVxHatch : public TVxEntity, public IVxExplode {
  Q_GADGET
  Q_PROPERTY(int Style READ StyleInt WRITE SetStyleInt)
  Q_PROPERTY(std::string PatternName READ PatternName WRITE SetPatternName)
  Q_PROPERTY(int PatternType READ PatternTypeInt WRITE SetPatternTypeInt)
  Q_PROPERTY(double HatchScale READ HatchScale WRITE SetHatchScale)
  Q_PROPERTY(double HatchAngle READ HatchAngle WRITE SetHatchAngle)

 public:
  TVxHatch();
  ~TVxHatch() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidHatch; }
  // A typical hatch: a rectangle with a round island, ANSI31 at scale 0.5.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- Published properties
  TVxHatchStyle Style() const { return FStyle; }
  void SetStyle(TVxHatchStyle Value);
  TVxHatchPatternType PatternType() const { return FPatternType; }
  void SetPatternType(TVxHatchPatternType Value);
  const std::string& PatternName() const { return FPatternName; }
  // Looks the name up in the document's patterns and takes a copy scaled
  // by the hatch scale; an unknown name changes nothing.
  void SetPatternName(const std::string& Value);
  double HatchScale() const { return FHatchScale; }
  // Above 0 only; rescales the pattern copy's dashes.
  void SetHatchScale(double Value);
  double HatchAngle() const { return FHatchAngle; }
  void SetHatchAngle(double Value);

  // The pattern copy (dashes in drawing units at the hatch scale); null
  // when none.
  const TVxHatchPattern* Pattern() const { return FPattern.get(); }
  // Takes the pattern (null drops the copy and keeps the name); no undo, no
  // regeneration.
  void SetPattern(std::unique_ptr<TVxHatchPattern> Value);

  // Boundary building (no regeneration).  A loop whose last end misses its
  // first start is closed by a straight piece; empty or degenerate loops
  // are refused.
  bool AddLoopFromSegarcs(const TSegarc2DArray& Path);
  bool AddLoop(const TCurve2DArray& Curves);
  // The same taking the curves; they are left as they were when refused.
  bool AddLoop(TCurve2DArray&& Curves);
  void ClearLoops();

  const TCurve2DArrays& PolyCurves() const { return FPolyCurves; }
  const TSegarc2DArrays& Loops() const { return FLoops; }
  // The paths that take part; the loops themselves when the island style
  // keeps them all.
  const TSegarc2DArrays& EvedLoops() const { return FEvedIsLoops ? FLoops : FEvedLoops; }
  const TSegment2DArray& Segments() const { return FSegments; }

  bool IsSolidFill() const;
  // Regenerates paths, selection and segments from the loops; False (and
  // nothing changes) without loops.
  bool RebuildHatch();
  // The union of the bounds of the selected paths; all zero without paths.
  TRect2D GetLoopsBounds() const;

  // --- IVxExplode: one line per pattern segment, none for a solid fill.
  void Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const override;

  // --- TVxEntity
  bool DoUpdate(IVxAxes* Axes) override;
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // Grip 0 (a move grip) at the centre of the bounds: moves the hatch.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // The corners of the selected paths, as end points.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  // The pattern scales with the boundary: spacing and dashes alike.
  void DoScale(const TPoint2D& Base, double Factor) override;
  // A pattern hatch gives its segments as lines; a solid hatch gives a
  // solid hatch over the scaled boundary.
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  int StyleInt() const { return FStyle; }
  void SetStyleInt(int Value);
  int PatternTypeInt() const { return FPatternType; }
  void SetPatternTypeInt(int Value);
  TVxHatchPatterns* DocPatterns() const;
  // A copy of the document's pattern of that name scaled by the hatch
  // scale; null when there is none.
  std::unique_ptr<TVxHatchPattern> LibraryCopy(const std::string& Name) const;
  bool IsSolidForGeneration() const;
  void LoopsToPoints(const TSegarc2DArray& Path, IVxAxes* Axes, TPoint2DArray& Points) const;
  bool DrawSolid(TVxCanvas* Canvas, IVxAxes* Axes, TColor Color) const;
  bool DrawSegments(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, TColor Color) const;
  std::unique_ptr<TVxEntity> NewLine(const TSegment2D& S) const;
  // Whether the curves, closed when open, enclose some area; Open tells
  // whether they need the straight piece Closing for that.
  static bool IsUsableCurveLoop(const TCurve2DArray& Curves, TSegment2D& Closing, bool& Open);
  static void CloseCurveLoop(TCurve2DArray& Curves, const TSegment2D& Closing);
  // Closes loaded paths that are open and drops degenerate ones.
  static void DropUnusable(TSegarc2DArrays& Paths);
  // Gives the selected paths a copy of their own when they are the loops,
  // before the loops change without a regeneration.
  void DetachEvedLoops();

  TVxHatchStyle FStyle = hsNormal;
  TVxHatchPatternType FPatternType = hptPredefined;
  std::string FPatternName;
  std::unique_ptr<TVxHatchPattern> FPattern;
  double FHatchScale = 1.0;
  double FHatchAngle = 0;
  TSegment2DArray FSegments;
  // Held only when the selection differs from the loops.
  TSegarc2DArrays FEvedLoops;
  TSegarc2DArrays FLoops;
  bool FEvedIsLoops = false;
  TCurve2DArrays FPolyCurves;
  mutable TPoint2D FGripPoint{0, 0};
  bool FGripFixed = false;
};
