// The base of every dimension entity.  A dimension keeps its definition
// points (in the kind's class) and five groups of settings taken from a
// dimension style (a read-only set shared with the style's other
// dimensions until the dimension's own change: while shared, every change
// of the style reaches the dimension, which regenerates); each regeneration
// throws away its child entities (lines, arrowheads, definition points and
// one text) and builds them anew from the points and the groups.  It
// draws, picks and snaps through those children.  Of the plain pieces (the
// lines, the filled arrowheads and the definition points) only their
// points and the kind of their settings are kept once built: each is made
// again as the entity it was whenever it is picked, snapped to or asked
// for (Children() keeps what it made until the next regeneration).  A
// paint keeps, per painting thread, one entity per kind of piece for the
// next dimension of the same settings: a piece of a plain look (not
// selected, a solid pen of one pixel, a filled arrowhead, a plain point)
// is drawn on a back buffer straight from its points with that entity's
// colour (VxDimPieceDraw), any other is drawn by that entity moved to its
// points.  This unit holds what every kind shares: the copy rules between
// style and dimension, the builders of arrowheads, dimension lines,
// extension lines and the text, the placement of the text, the measured
// text and its formatting, and the common part of both persistent forms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntity.h"
#include "tables/VxDimStyles.h"

class TVxLine;
class TVxText;

using TVxEntityOwnedArray = std::vector<std::unique_ptr<TVxEntity>>;

// The block name of an arrowhead kind ("_Closed", "_Dot", ...); empty for
// the filled arrowhead (a solid) and for none.
std::string GetArrowBlockName(TVxDimArrowKind Kind);

// Kind codes of the measured text.
inline constexpr uint8_t dtkLinear = 0;
inline constexpr uint8_t dtkAngular = 1;
inline constexpr uint8_t dtkArcLength = 2;
inline constexpr uint8_t dtkRadius = 3;
inline constexpr uint8_t dtkDiameter = 4;

class TVxDimension : public TVxEntity, public IVxSubEntities, public IVxExplode {
  Q_GADGET
  Q_PROPERTY(TVxDimStyle* DimStyle READ DimStyle WRITE SetDimStyle)
  Q_PROPERTY(TVxDimLinesProp* LinesProp READ LinesProp)
  Q_PROPERTY(TVxDimSymbolArrowsProp* ArrowsProp READ ArrowsProp)
  Q_PROPERTY(TVxDimTextProp* TextProp READ TextProp)
  Q_PROPERTY(TVxDimUnitsProp* UnitsProp READ UnitsProp)
  Q_PROPERTY(TVxDimAltUnitsProp* AltUnitsProp READ AltUnitsProp)
  Q_PROPERTY(double Measurement READ Measurement)
  Q_PROPERTY(double TextAngle READ TextAngle WRITE SetTextAngle)
  Q_PROPERTY(std::string TextOverride READ TextOverride WRITE SetTextOverride)
  Q_PROPERTY(bool AltUnitsEnabled READ AltUnitsEnabled WRITE SetAltUnitsEnabled)
  Q_PROPERTY(bool ExtLineFixed READ ExtLineFixed WRITE SetExtLineFixed)
  Q_PROPERTY(double ExtLineFixedLen READ ExtLineFixedLen WRITE SetExtLineFixedLen)

 public:
  TVxDimension();
  ~TVxDimension() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimension; }

  // --- IVxEntityKind: the referenced style, and the text style of the
  // text group.
  bool UsesDimStyle(const TVxDimStyle* Style) const override;
  bool UsesTextStyle(const TVxTextStyle* Style) const override;
  bool UsesBlock(const TVxBlock* Block) const override;
  // A dimension that shares its style's groups takes the style's new set;
  // every dimension of the style regenerates (the overall scale and best
  // fit are always the style's).
  void DimStyleChanged(const TVxDimStyle* Style) override;

  // --- Published properties
  TVxDimStyle* DimStyle() const { return FDimStyle; }
  // Nothing for the current style; else the style's groups overwrite the
  // dimension's, as one change "DimStyle".  A style of the current one's
  // name (the same style in another table) leaves a dimension's own values
  // that differ from its style's as they are.
  void SetDimStyle(TVxDimStyle* Value);
  // The groups for writing.  A dimension whose groups are its style's
  // shared read-only set makes a set of its own first (once); the groups
  // handed out live as long as the dimension.
  TVxDimLinesProp* LinesProp() const { return &OwnGroups().Lines; }
  TVxDimSymbolArrowsProp* ArrowsProp() const { return &OwnGroups().Arrows; }
  TVxDimTextProp* TextProp() const { return &OwnGroups().Text; }
  TVxDimUnitsProp* UnitsProp() const { return &OwnGroups().Units; }
  TVxDimAltUnitsProp* AltUnitsProp() const { return &OwnGroups().AltUnits; }
  // The groups for reading: shared or own, never copied.
  const TVxDimLinesProp* ConstLinesProp() const { return &Groups().Lines; }
  const TVxDimSymbolArrowsProp* ConstArrowsProp() const { return &Groups().Arrows; }
  const TVxDimTextProp* ConstTextProp() const { return &Groups().Text; }
  const TVxDimUnitsProp* ConstUnitsProp() const { return &Groups().Units; }
  const TVxDimAltUnitsProp* ConstAltUnitsProp() const { return &Groups().AltUnits; }
  // Whether the groups are a shared read-only set (a style's, or the
  // defaults before any style), not a set of the dimension's own.
  bool SharesGroups() const { return !FOwnGroups; }
  // Whether the groups are those of the dimension's own style, shared:
  // they follow every change of the style.
  bool FollowsStyle() const { return !FOwnGroups && FFollowsStyle; }
  double Measurement() const { return FMeasurement; }
  // Degrees; negative: no user angle.  The setter normalises every value
  // but -1, which it stores as it is (no user angle).
  double TextAngle() const { return FTextAngle; }
  virtual void SetTextAngle(double Value);
  const std::string& TextOverride() const { return FTextOverride; }

  // The points a DXF file gave, by group code (10 the definition point,
  // 11 the text's middle, 14 a large radial dimension's jog), which the
  // dimension works out again when written, an ulp or two away at each
  // save.  FilePoint gives the point kept for Code while Now, the point
  // worked out, lies within a rounding of Size (the dimension's extent) of
  // it, else Now.  Not stored in the drawing's own files; copies keep them.
  void KeepFilePoint(int32_t Code, const TPoint2D& P);
  TPoint2D FilePoint(int32_t Code, const TPoint2D& Now, double Size) const;
  virtual void SetTextOverride(const std::string& Value);
  bool AltUnitsEnabled() const { return FAltUnitsEnabled; }
  virtual void SetAltUnitsEnabled(bool Value);
  bool ExtLineFixed() const { return FExtLineFixed; }
  void SetExtLineFixed(bool Value);
  double ExtLineFixedLen() const { return FExtLineFixedLen; }
  void SetExtLineFixedLen(double Value);

  // --- Operations of the kinds
  // The DXF dimension-type code of the kind.
  virtual int32_t GetDimTypeCode() const = 0;
  // Puts the text at a point (what that means depends on the kind).
  virtual void SetTextPoint(const TPoint2D& P);
  // Rebuilds the children; False when there is nothing to show.
  virtual bool BuildDimEntities(IVxAxes* Axes);

  // Stores the style without any change notification; the dimension takes
  // the style's groups (it shares them unless it has a set of its own,
  // into which they are copied).  False for nullptr (groups unchanged).
  bool AssignDimStyle(TVxDimStyle* Style);
  // The insertion point of the text child; without one, where the last
  // rebuild put the text.
  TPoint2D GetTextPosition() const;
  // The text shown for a measured value of a kind (dtk...).
  std::string GetDimText(uint8_t Kind, double Value) const;
  // The kind of measured text the dimension draws (dtk...): a length unless
  // the kind says otherwise.
  virtual uint8_t TextKind() const { return dtkLinear; }
  // The text the dimension draws for its measurement (GetDimText in its
  // own kind).
  std::string GetMeasuredText() const { return GetDimText(TextKind(), FMeasurement); }
  // A user text angle is set and differs from FixAngle(Angle).
  bool IsTextAngleOverridden(double Angle) const;

  // The style's overall scale (1 without a style) and best fit (on without
  // a style).
  double OverallScale() const;
  bool BestFit() const;
  // Arrow size, text height and text offset in drawing units: the stored
  // values times the overall scale.
  double ArrowSizeScaled() const;
  double TextHeightScaled() const;
  double TextOffsetScaled() const;

  // The children of the last rebuild (the plain pieces made as entities on
  // the first call after it).
  const TVxEntityOwnedArray& Children() const;
  // --- IVxSubEntities
  std::vector<TVxObject*> GetSubEntityList() const override;
  // --- IVxExplode: copies of the children, in the dimension's layer.
  void Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const override;

  // --- TVxEntity
  // The children follow the dimension into the layer.
  void SetLayer(TVxLayer* Value) override;
  void FlagChanged(int32_t Index) override;
  bool DoUpdate(IVxAxes* Axes) override;
  // The children made (arcs of an angle or arc length) follow the view each
  // for itself.
  bool FollowView(IVxAxes* Axes, bool FinerOnly) override;
  bool FollowsView() const override { return true; }
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // The children's snap points, at most 24.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  // The other entity cut with each child (visible, unlocked entities only).
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;

  // --- TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // --- Builders shared by the kinds
  // An arrowhead at Tip pointing along Angle, appended to Entities when the
  // kind gives one.
  void CreateArrow(TVxDimArrowKind Kind, const TPoint2D& Tip, double Angle, double Size,
                   TVxEntityOwnedArray& Entities);
  // Entities refilled with the line from P1 to P2 (shortened for the
  // arrowheads) and the arrowheads at P2 and P1.
  void AddDimLine(const TPoint2D& P1, const TPoint2D& P2, TVxDimArrowKind Kind1,
                  TVxDimArrowKind Kind2, TVxEntityOwnedArray& Entities);
  // A line in the dimension-line or extension-line settings.
  std::unique_ptr<TVxEntity> CreateLine(const TPoint2D& P1, const TPoint2D& P2, bool IsExtLine,
                                        int32_t ExtIndex);
  // Entities refilled with the two definition points and the extension
  // lines.
  void AddExtLines(const TPoint2D& Origin1, const TPoint2D& Origin2, const TPoint2D& DimPoint1,
                   const TPoint2D& DimPoint2, TVxEntityOwnedArray& Entities);
  // The text child of the measurement, laid out at the origin (its box is
  // known); the caller adds it to the children.
  std::unique_ptr<TVxText> CreateDimText(uint8_t Kind, IVxAxes* Axes);
  bool PlaceTextInside(TVxText* Text, const TPoint2D& Pos, bool& OnLine, bool Centre, double Angle);
  bool PlaceTextOutside(TVxText* Text, const TPoint2D& Pos, bool& OnLine, bool Centre,
                        double Angle);
  bool PlaceTextAlong(TVxText* Text, bool Upright, const TPoint2D& Pos, double Angle);

  // The group's property name for its change hooks ("LinesProp", ...).
  void PropChanging(TVxObject* Group, bool& Allow);
  void PropChanged(TVxObject* Group);

 protected:
  bool CanEdit(TVxEdit Edit) const override;
  // A group's change is the dimension's change under the group's name.
  bool PartChanging(TVxObject* Part, const std::string& PropName) override;
  void PartChanged(TVxObject* Part, const std::string& PropName) override;
  // Children are made in the dimension's layer, owned by it.
  void AddChild(std::unique_ptr<TVxEntity> Child);
  void AddChildren(TVxEntityOwnedArray& Entities);
  void ClearChildren();
  void SetMeasurementValue(double Value) { FMeasurement = Value; }
  void SetTextPositionValue(const TPoint2D& P) { FTextPosition = P; }
  const TPoint2D& TextPositionValue() const { return FTextPosition; }
  void ClearTextAngle() { FTextAngle = -1; }
  // The horizontal or directional gap of a text: 2 x 0.2 x the unscaled
  // text height plus the text's box width.
  double TextGap(const TVxText* Text) const;
  // Puts the text at Pos with Rotation, regenerating it once.
  void PutText(TVxText* Text, const TPoint2D& Pos, double Rotation);
  // The axes of the running rebuild.
  IVxAxes* FBuildAxes = nullptr;

 private:
  const TVxDimGroupSet& Groups() const { return FOwnGroups ? *FOwnGroups : *FSharedGroups; }
  // The dimension's own set, made from the shared one on first need.
  TVxDimGroupSet& OwnGroups() const;
  // A shared set of another document is no set to read from here: the
  // dimension takes its own copy.
  void MatchGroupsDocument();
  // After a read: groups of the dimension's own that hold just its style's
  // values give way to the style's shared set.
  void ShareStyleGroupsIfEqual();
  const char* GroupName(const TVxObject* Group) const;
  // Child in the dimension's layer, owned by the dimension.
  void Adopt(TVxEntity* Child);
  // Reads a stored style name (empty: the standard style).
  void ResolveStyleName(const std::string& Name, bool Present);
  // The plain pieces, with the settings the builders give them.
  std::unique_ptr<TVxEntity> MakeLine(const TPoint2D& P1, const TPoint2D& P2, bool IsExtLine,
                                      int32_t ExtIndex);
  std::unique_ptr<TVxEntity> MakeArrowSolid(const TPoint2D* Corners);
  std::unique_ptr<TVxEntity> MakeDefPoint(const TPoint2D& P);
  // Child I: the entity kept, or the piece made again into Temp as the
  // rebuild left it (selection and the dimension's own drawing included).
  TVxEntity* ChildAt(size_t I, std::unique_ptr<TVxEntity>& Temp, IVxAxes* Axes = nullptr) const;
  std::unique_ptr<TVxEntity> MakePiece(size_t I, IVxAxes* Axes) const;
  // A child takes the dimension's selection and, when the dimension is not
  // drawn as usual, its colour, line type and line weight.
  void PassStateTo(TVxEntity* E, IVxAxes* Axes) const;
  // After a rebuild: the plain pieces are given up for their points.
  void KeepPiecesAsPoints();

  TVxDimStyle* FDimStyle = nullptr;
  // Exactly one of the two holds the groups.
  mutable std::unique_ptr<TVxDimGroupSet> FOwnGroups;
  mutable std::shared_ptr<const TVxDimGroupSet> FSharedGroups;
  // The shared set is FDimStyle's (not the defaults, nor another style's
  // that the dimension was updated from).
  bool FFollowsStyle = false;
  bool FExtLineFixed = false;
  double FExtLineFixedLen = 1.25;
  double FMeasurement = -1;
  double FTextAngle = -1;
  std::string FTextOverride;
  bool FAltUnitsEnabled = false;
  // The children in order; a plain piece's place is empty unless Children()
  // made it.  FSlots gives, per child, its piece kind (0 for an entity
  // kept) and its first point in FPiecePoints.
  mutable TVxEntityOwnedArray FEntities;
  std::vector<uint32_t> FSlots;
  std::vector<TPoint2D> FPiecePoints;
  TPoint2D FTextPosition{InvalidValue, InvalidValue};
  // The points of a DXF file, by group code: only for a dimension read
  // from one.
  std::unique_ptr<std::vector<std::pair<int32_t, TPoint2D>>> FFilePoints;
  // Group copies from a style are not announced.
  int32_t FMuteGroups = 0;
  // Within a rebuild, or making pieces again.
  mutable bool FMakingParts = false;

  friend void UpdateDimensionFromStyle(TVxDimension* Dimension, TVxObject* Style);
};

// The style's groups overwrite the dimension's and its text angle returns
// to unset, in one update bracket; the style reference stays.  Nothing
// unless Style is a dimension style.
void UpdateDimensionFromStyle(TVxDimension* Dimension, TVxObject* Style);
