// The base of every drawable entity: a layer reference, an owned colour and
// line type, line-type scale, line weight and pen style with their by-layer
// and by-block resolution, five flag bits, the cached bounds with the update
// bracket, the repaint protocol towards the layout, the operations each
// entity class implements (regeneration, drawing, grips, snap points, hit
// tests, intersections, editing) and the part of the entity record that is
// common to all entity kinds, in the binary stream and in XML.
//
// Entity classes (docs/EXTENDING.md walks through adding one):
// - return their TypeID (VxEntityTypeIDs.h) from GetTypeID and are
//   registered once with RegisterEntity<T> (the entity library's
//   RegisterEntityTypes);
// - regenerate in DoUpdate and store the new bounds with SetBounds (after
//   which they invalidate the union of the old and new bounds with
//   InvalidateWorldRect);
// - implement the protected Do-edits (DoMove, DoRotate, ...) and say which
//   ones in CanEdit; the public edits run the common checks and the change
//   bracket around them;
// - call TVxEntity::SaveToStream / LoadFromStream / SaveToXml / LoadFromXml
//   first and append their own fields; they regenerate at the end of their
//   LoadFromStream (undo images rely on it);
// - copy their geometry in CopyFrom after TVxEntity::CopyFrom;
// - offer a typical instance, static Sample(TVxDocument*), that the
//   conformance tests exercise.
#pragma once

#include <cstddef>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VxAxes.h"
#include "VxEntityIntf.h"
#include "VxEntityTypeIDs.h"
#include "VxGraphics.h"
#include "VxTable.h"
#include "tables/VxColors.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"
#include "tables/VxLineWeights.h"
#include "util/VxGeoBase.h"

class TVxCanvas;
class TVxDocument;
class TVxEntity;
class TVxPaintFrame;
struct TVxPaintEnds;
struct TVxPaintSegment;
enum class TVxPaintKind : uint8_t;
class TVxLayout;
class TVxPointStyle;
class TVxTextStyles;
class TVxDimStyles;
class TVxHatchPatterns;

// Asked to repaint a pixel rectangle (entities that belong to no layout).
using TVxRefreshEvent = std::function<void(TVxObject* Sender, const TRect& Rect)>;

// Grip kinds: 0 moves the whole entity, 1 a definition point; 2 and 4 are
// directional grips drawn as arrows along Angle.
inline constexpr uint8_t gkMove = 0;
inline constexpr uint8_t gkPoint = 1;
inline constexpr uint8_t gkAngle = 2;
inline constexpr uint8_t gkRadius = 4;

// One grip of an entity.  Point is the grip position; when handed to
// MoveGripPoint it is the new position.  Angle (degrees) is the direction of
// a directional grip, 0 for the others.
struct TVxGripPoint {
  TVxEntity* Entity = nullptr;
  uint8_t Kind = gkMove;
  int32_t Index = 0;
  TPoint2D Point{0, 0};
  double Angle = 0;
};
using TVxGripPointArray = std::vector<TVxGripPoint>;

// One object-snap candidate: Mode is one object-snap kind bit (1 end point,
// 2 mid point, 4 centre, 8 insertion, 16 quadrant, 32 node, 64
// perpendicular, 128 nearest, 256 intersection, 512 tangent); Angle a
// direction in degrees, -1 for none.
struct TVxOSnapPoint {
  TVxEntity* Entity = nullptr;
  int32_t Mode = 0;
  TPoint2D Point{0, 0};
  double Angle = -1;
};
using TVxOSnapPointArray = std::vector<TVxOSnapPoint>;

// Flag bit indexes.
inline constexpr int32_t efNormalDraw = 0;    // own colour and line type
inline constexpr int32_t efSelected = 1;      // set by the selection
inline constexpr int32_t efSelectedOnly = 2;  // drawn only while selected
inline constexpr int32_t efSpare = 3;
inline constexpr int32_t efSelectable = 4;

// Draw flags (TVxEntity::Draw / DoDraw).
inline constexpr int32_t dfPlot = 1;   // output for plotting
inline constexpr int32_t dfBlack = 2;  // draw everything black

// The in-place edits a kind may implement (TVxEntity::CanEdit).
enum class TVxEdit : uint8_t { Move, Rotate, Scale, Mirror, Offset, Extend };

// Below this a move distance, a rotation angle, an offset distance or the
// difference of a scale factor from 0 or 1 counts as nothing: such an edit
// is refused without touching the entity.
inline constexpr double VxEditEps = 1e-8;

class TVxEntity : public TVxObject, public IVxTableItem, public IVxDisplayEntity {
  Q_GADGET
  Q_PROPERTY(std::string Key READ Key WRITE SetKey)
  Q_PROPERTY(TVxLayer* Layer READ Layer WRITE SetLayer)
  Q_PROPERTY(TVxColor* Color READ Color WRITE SetColor)
  Q_PROPERTY(TVxLineType* LineType READ LineType WRITE SetLineType)
  Q_PROPERTY(double LineTypeScale READ LineTypeScale WRITE SetLineTypeScale)
  Q_PROPERTY(int LineWeight READ LineWeightInt WRITE SetLineWeightInt)
  Q_PROPERTY(int PenStyle READ PenStyleInt WRITE SetPenStyleInt)
  Q_PROPERTY(bool UsePenStyle READ UsePenStyle WRITE SetUsePenStyle)
  Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)

 public:
  // The plain constructor: defaults, no document, no layer.
  TVxEntity();
  ~TVxEntity() override;
  // Entity objects live in the entity pool (TVxEntityPool).
  static void* operator new(std::size_t Size);
  static void operator delete(void* P, std::size_t Size) noexcept;
  static void* operator new(std::size_t, void* Where) noexcept { return Where; }
  static void operator delete(void*, void*) noexcept {}
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  // A new entity of the same class (through the class registry of its
  // TypeID), attached to this entity's document unregistered and taking the
  // document's current styles, then assigned from this one; nullptr when
  // the class is not registered.
  std::unique_ptr<TVxEntity> Clone() const;
  // Plain construction by TypeID followed by InitWithDocument; nullptr for
  // an unknown TypeID.
  static std::unique_ptr<TVxEntity> CreateByTypeID(int32_t TypeID, TVxDocument* ADocument,
                                                   bool ARegister);
  // The construction with a document: attaches the entity and takes the
  // document's active layer, colour, line type, current line-type scale and
  // active line weight.
  void InitWithDocument(TVxDocument* ADocument, bool ARegister);

  // --- Published properties
  const std::string& Key() const {
    static const std::string Empty;
    const TEntitySide* S = FindEntitySide();
    return S ? S->Key : Empty;
  }
  void SetKey(const std::string& Value);
  int32_t Ver() const { return FVer; }
  TVxLayer* Layer() const { return FLayer; }
  // The entity's own colour and line type objects (made on first request;
  // see FColorValue below).
  TVxColor* Color() const;
  TVxLineType* LineType() const;
  // The own colour's values, status included, into Target, as Color()
  // would hand them out but without making the colour object.
  void CopyOwnColorTo(TVxColor& Target) const;
  // 1 unless set otherwise (kept in the side record then).
  double LineTypeScale() const {
    const TEntitySide* S = FindEntitySide();
    return S ? S->LineTypeScale : 1.0;
  }
  TVxLineWeight LineWeight() const { return FLineWeight; }
  // The own colour and line-type values, read without making their objects
  // (file writers that go over many entities).
  TVxByKind OwnColorKind() const { return ColorKind(); }
  TVxColorType OwnColorType() const;
  uint8_t OwnColorIndex() const;
  TColor OwnTrueColor() const;
  // All that tells the own colour apart, as stored: entities with equal
  // keys have the same colour (name and value).
  struct TOwnColorKey {
    TVxByKind ByKind;
    TVxColorType Type;
    uint8_t Index;
    TColor TrueColor;
    bool operator==(const TOwnColorKey&) const = default;
  };
  TOwnColorKey OwnColorKey() const {
    return {OwnColorKind(), OwnColorType(), OwnColorIndex(), OwnTrueColor()};
  }
  TVxByKind OwnLineTypeKind() const { return LineTypeKind(); }
  // Inline: the property boxes and the inspector ask every entity of a
  // selection.
  const std::string& OwnLineTypeName() const {
    if (const TVxLineType* Object = LineTypeObject()) return Object->Name();
    return FLineTypeText ? FLineTypeText->Name : DefaultLineTypeText()->Name;
  }
  double OwnPatternLength() const;
  TPenStyle PenStyle() const { return FPenStyle; }
  bool UsePenStyle() const { return FUsePenStyle; }

  // One property a setter: setting one changes no other.  SetLayer only
  // refreshes the values of a colour or line type held ByLayer (they stay
  // ByLayer) and leaves the line weight as it is: a caller has nothing to
  // keep around it (a ByLayer weight takes the layer's when drawn).
  virtual void SetLayer(TVxLayer* Value);
  virtual void SetColor(TVxColor* Value);
  // As SetColor with a colour object of these values and of the own
  // colour's identity and status, without making the object: for reads
  // that set the colours of many entities.
  void SetOwnColor(TVxByKind ByKind, TVxColorType Type, TColor TrueColor, uint8_t Index);
  virtual void SetLineType(TVxLineType* Value);
  virtual void SetLineTypeScale(double Value);
  virtual void SetLineWeight(TVxLineWeight Value);
  virtual void SetPenStyle(TPenStyle Value);
  virtual void SetUsePenStyle(bool Value);
  bool GetVisible() const { return FVisible; }
  virtual void SetVisible(bool Value);

  // --- Flags (index 0..4; any other index reads False and sets nothing)
  uint32_t Flags() const { return FFlags; }
  bool GetFlag(int32_t Index) const;
  void SetFlag(int32_t Index, bool Value);
  bool IsSelected() const { return GetFlag(efSelected); }
  // SetFlag(efSelected, Value) without the repaint of the entity's region:
  // for a selection of many, whose view repaints once as a whole.  False
  // when the flag already held Value.
  bool MarkSelected(bool Value);

  // --- Bounds and visibility
  const TRect2D& Bounds() const { return FBounds; }
  // A box holding every point the entity's record keeps, no smaller than
  // any length it keeps, where every other number it keeps stays as it is
  // through a move, rotation, scale or mirror: such an edit that takes the
  // box to one well within the range of doubles keeps every number of the
  // entity within it.  False (the base) when the kind cannot tell.
  virtual bool RecordBox(TRect2D& Box) const;
  TRect2D GetBounds() const override { return FBounds; }
  TVxEntity* DisplayedEntity() override { return this; }
  // Visible and, with a layer, the layer visible and not frozen.
  bool IsVisible() const override;
  bool IsLayerLocked() const;

  // --- Resolved styles
  TVxEntity* GetParentEntity() const;
  // nullptr when flag 0 is off.
  TVxColor* GetActualColor() const;
  TVxLineType* GetActualLineType() const;
  // The dash pattern of the actual line type and its length (the sum of
  // the absolute element values), read without making the entity's own
  // line-type object.
  const TSingleDynArray& GetActualLinePattern() const;
  double GetActualPatternLength() const;
  TVxLineWeight GetActualLineWeight() const;
  double GetActualLineTypeScale() const;
  TColor GetDrawColor(int32_t Flags) const;
  virtual bool HasLineTypePattern() const;

  // --- Surroundings
  TVxLayout* GetLayout() const;
  TColor GetBackColor() const;
  TRect2D GetViewRect() const;
  TVxPointStyle* GetPointStyle() const;
  TVxTextStyles* GetTextStyles() const;
  // The document's dimension styles and hatch patterns (as their objects).
  TVxDimStyles* GetDimStyles() const;
  TVxHatchPatterns* GetHatchPatterns() const;
  // The given axes; else the active axes of the document's active layout;
  // else the axes of the first owner up the chain that provides axes.
  IVxAxes* GetAxes(IVxAxes* Axes = nullptr) const;

  // --- Update bracket, regeneration, drawing and repaint
  bool IsUpdating() const { return FUpdateDepth > 0; }
  int32_t BeginUpdate() {
    NoteChange();
    return ++FUpdateDepth;
  }
  int32_t EndUpdate(IVxAxes* Axes = nullptr) {
    NoteChange();
    if (FUpdateDepth > 0) --FUpdateDepth;
    if (FUpdateDepth == 0) Update(Axes);
    return FUpdateDepth;
  }
  // Regenerates through DoUpdate with the resolved axes; False while an
  // update bracket is open or without axes.
  bool Update(IVxAxes* Axes) {
    NoteChange();
    return FUpdateDepth == 0 && UpdateOutsideBracket(Axes);
  }
  void Update() { Update(nullptr); }
  bool Draw(TVxCanvas* Canvas, IVxAxes* Axes = nullptr, double Scale = 1.0, int32_t Flags = 0);
  // What Draw (the frame's canvas and view, Scale, Flags) would put on the
  // frame's back buffer when that is one solid 1-pixel segment (Out), or
  // nothing; Draw when the entity has to be drawn to know.  Reads the
  // entity and its tables only, so that the entities of a display list may
  // be asked from several threads at once while nothing changes them.
  // With Ends, also the ends that hold in every view, when they do.
  TVxPaintKind PaintSegment(const TVxPaintFrame& Frame, double Scale, int32_t Flags,
                            TVxPaintSegment& Out, TVxPaintEnds* Ends = nullptr) const;
  void Invalidate(IVxAxes* Axes = nullptr);
  bool InvalidateWorldRect(const TRect2D& Rect, IVxAxes* Axes = nullptr);
  bool RefreshRect(const TRect& Rect);

  // --- Operations of the entity classes (the base answers False or empty)
  virtual void FlagChanged(int32_t Index);
  virtual bool DoUpdate(IVxAxes* Axes);
  virtual bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags);
  // PaintSegment once Draw's own tests have passed; the base answers Draw.
  virtual TVxPaintKind DoPaintSegment(const TVxPaintFrame& Frame, double Scale, int32_t Flags,
                                      TVxPaintSegment& Out, TVxPaintEnds* Ends) const;
  virtual void GetGripPoints(TVxGripPointArray& Grips) const;
  virtual void GetOSnapPoints(TVxOSnapPointArray& Points) const;
  virtual bool MoveGripPoint(const TVxGripPoint& Grip);
  virtual bool HitTest(const TPoint2D& Point) const;
  virtual bool HitTestRect(const TRect2D& Rect, bool Crossing) const;
  virtual void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const;
  virtual void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const;

  // The geometry intersections use (the kinds marked IVxEntityGeometry);
  // egNone here.
  virtual void GetIntersectGeometry(TVxEntityGeometry& Geometry) const;
  // The geometry the nearest point is taken on (a fitted polyline answers
  // its segments here and its drawn curve above); the intersect geometry by
  // default.
  virtual void GetNearestGeometry(TVxEntityGeometry& Geometry) const {
    GetIntersectGeometry(Geometry);
  }
  // The point of the entity nearest to P (the Nearest object snap, the
  // perpendicular foot of commands); False (Q unchanged) when there is none.
  // The base takes it from the entity's nearest geometry.
  virtual bool GetNearestPoint(const TPoint2D& P, TPoint2D& Q) const;

  // --- Edits.  Each public edit refuses (False, nothing recorded) an entity
  // on a locked layer, a kind that cannot do it (CanEdit) and an edit that
  // changes nothing (a zero move, offset or rotation, a scale by 0 or 1, a
  // mirror line of two equal points, within VxEditEps); else it runs the
  // kind's Do-edit inside the whole-entity change bracket (BeforeModify(""),
  // the change, regeneration, AfterModify("")) and answers the
  // regeneration's result.
  bool Move(double DX, double DY);
  bool Mirror(const TPoint2D& P1, const TPoint2D& P2);
  bool Offset(double Distance, const TPoint2D& SidePoint);
  bool Rotate(const TPoint2D& Base, double Angle);
  bool Scale(const TPoint2D& Base, double Factor);
  // Refused on a locked layer or for a kind that cannot extend; else the
  // kind looks for the extension and, when it finds one, applies it with
  // ApplyEdit; False when there is none.
  bool Extend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint);
  // New unregistered entities; the caller owns them.  Entities is emptied
  // first and stays empty for a zero scale factor.
  void ScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
               double SY) const;
  // Pieces is emptied first and stays empty on a locked layer.
  void BreakAt(const TPoint2D& P1, const TPoint2D& P2,
               std::vector<std::unique_ptr<TVxEntity>>& Pieces) const;
  void Trim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
            std::vector<std::unique_ptr<TVxEntity>>& Pieces) const;

  // Move by P2 - P1 (one whole-entity change); the move's answer.
  bool MoveFromTo(const TPoint2D& P1, const TPoint2D& P2);

  using TRefreshEvent = TVxEvent<void(TVxObject* Sender, const TRect& Rect)>;
  // Asked to repaint a pixel rectangle when the entity belongs to no layout
  // (kept in the side record, as the other events).
  TRefreshEvent& OnRefresh() { return EntitySide().OnRefresh; }

  // Increases whenever any entity's cached bounds change (spatial indexes
  // over entities use it to notice stale bounds).
  static uint64_t BoundsGeneration();
  // Marks the entity as held by a spatial index: only then do changes of
  // its bounds make indexes stale (an entity appended since is scanned).
  void MarkIndexed() const { FIndexed = true; }
  bool IsIndexed() const { return FIndexed; }

  // --- TVxObject
  void SetOwner(TVxObject* AOwner) override;
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  // Stores regenerated bounds (entity classes, in DoUpdate).
  void SetBounds(const TRect2D& Value);
  // While set, the entity is rebuilding the entities it owns: their
  // repaints are left to it, as it repaints its old and new bounds once the
  // rebuild is done.
  void SetBuildingParts(bool Value) { FBuildingParts = Value; }
  // The pick aperture in drawing units for the entity's axes (the hit
  // tolerance of HitTest); the pixel count itself without axes.
  double PickAperture() const;

  // Which Do-edits the kind implements; the base none.
  virtual bool CanEdit(TVxEdit Edit) const;
  // The Do-edits change the entity's own fields only: the public edits have
  // checked the arguments and regenerate afterwards.
  virtual void DoMove(double DX, double DY);
  virtual void DoMirror(const TPoint2D& P1, const TPoint2D& P2);
  virtual void DoOffset(double Distance, const TPoint2D& SidePoint);
  // Whether this offset gives a valid entity (checked before anything is
  // announced); the base accepts every one.
  virtual bool AcceptsOffset(double Distance, const TPoint2D& SidePoint) const;
  virtual void DoRotate(const TPoint2D& Base, double Angle);
  virtual void DoScale(const TPoint2D& Base, double Factor);
  // Finds the extension and applies it with ApplyEdit; False when there is
  // none.
  virtual bool DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint);
  // Entities and Pieces arrive empty.
  virtual void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                         double SX, double SY) const;
  virtual void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                         std::vector<std::unique_ptr<TVxEntity>>& Pieces) const;
  virtual void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                      std::vector<std::unique_ptr<TVxEntity>>& Pieces) const;
  // The whole-entity change bracket: BeforeModify(""), Change(),
  // Update(nullptr), AfterModify(""); the regeneration's result.
  bool ApplyEdit(const std::function<void()>& Change);

 private:
  int LineWeightInt() const { return FLineWeight; }
  void SetLineWeightInt(int Value) { SetLineWeight(static_cast<TVxLineWeight>(Value)); }
  int PenStyleInt() const { return FPenStyle; }
  void SetPenStyleInt(int Value) { SetPenStyle(static_cast<TPenStyle>(Value)); }
  TVxLayer* FindLayer(std::string_view Name) const;

  // The colour and the line type are kept as plain values (an entity
  // record holds a few bytes of each); the TVxColor and TVxLineType objects
  // that Color() and LineType() hand out, with the entity's change protocol
  // hooked to them, are made from these on first request and hold the
  // values from then on.  TColorValue and TLineTypeValue are the whole
  // values as they are handed around; the entity stores them compactly
  // (ColorValue / PutColorValue and LineTypeValue / PutLineTypeValue): the
  // identity of the objects they stand for (ID and status, nearly always
  // -1 and 0) lives in the side record when it is not the default.
  struct TColorValue {
    int32_t ID = -1;
    uint32_t Status = 0;
    TColor TrueColor = clWhite;
    TVxByKind ByKind = bkNone;
    TVxColorType Type = ctIndexColor;
    uint8_t Index = 7;
    bool Registered = false;
    bool operator==(const TColorValue&) const = default;
  };
  // Name, comment and pattern of a line type: immutable, shared by every
  // entity that uses the same line type.
  struct TLineTypeText {
    std::string Name = "Continuous";
    std::string Comment;
    TSingleDynArray Value;
    double PatternLength = 0;
    // The references held (TLineTypeRef).
    mutable std::atomic<int32_t> Refs{0};
  };
  // A counted reference to a line-type text: one pointer in every entity.
  class TLineTypeRef {
   public:
    TLineTypeRef() = default;
    // Takes a reference to a text made with new; it is freed with the last
    // reference.
    explicit TLineTypeRef(const TLineTypeText* Text) : FText(Text) { Acquire(); }
    TLineTypeRef(const TLineTypeRef& Other) : FText(Other.FText) { Acquire(); }
    TLineTypeRef(TLineTypeRef&& Other) noexcept : FText(Other.FText) { Other.FText = nullptr; }
    TLineTypeRef& operator=(TLineTypeRef Other) noexcept {
      std::swap(FText, Other.FText);
      return *this;
    }
    ~TLineTypeRef() {
      if (FText && FText->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FText;
    }
    const TLineTypeText* operator->() const { return FText; }
    const TLineTypeText& operator*() const { return *FText; }
    explicit operator bool() const { return FText != nullptr; }
    bool operator==(const TLineTypeRef& Other) const { return FText == Other.FText; }

   private:
    void Acquire() const {
      if (FText) FText->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    const TLineTypeText* FText = nullptr;
  };
  struct TLineTypeValue {
    TLineTypeRef Text;
    int32_t ID = -1;
    uint32_t Status = 0;
    TVxByKind ByKind = bkNone;
    bool Registered = false;
    bool operator==(const TLineTypeValue&) const = default;
  };
  // Stores the line-type scale (the side record is made for a scale other
  // than 1 only).
  void StoreLineTypeScale(double Value);
  TColorValue ColorValue() const;
  void PutColorValue(const TColorValue& Value);
  TLineTypeValue LineTypeValue() const;
  void PutLineTypeValue(TLineTypeValue Value);

 protected:
  // The entity's part of the side record: the key, the colour and
  // line-type objects once asked for, the refresh event and the identity
  // of the own colour and line type.  Kinds that keep parts aside derive
  // their record from this one.
  struct TEntitySide : TVxObjectSide {
    std::string Key;
    std::unique_ptr<TVxColor> Color;
    std::unique_ptr<TVxLineType> LineType;
    TRefreshEvent OnRefresh;
    int32_t ColorID = -1;
    uint32_t ColorStatus = 0;
    int32_t LineTypeID = -1;
    uint32_t LineTypeStatus = 0;
    double LineTypeScale = 1.0;
  };
  std::unique_ptr<TVxObjectSide> NewSide() const override {
    return std::make_unique<TEntitySide>();
  }
  TEntitySide& EntitySide() const { return static_cast<TEntitySide&>(GetSide()); }
  TEntitySide* FindEntitySide() const { return static_cast<TEntitySide*>(FindSide()); }

 private:
  // Update with no bracket open.
  bool UpdateOutsideBracket(IVxAxes* Axes);

  TVxColor* ColorObject() const {
    TEntitySide* S = FindEntitySide();
    return S ? S->Color.get() : nullptr;
  }
  TVxLineType* LineTypeObject() const {
    TEntitySide* S = FindEntitySide();
    return S ? S->LineType.get() : nullptr;
  }

  // The shared text of these values: a reference valid until the next
  // call on the same thread.
  static const TLineTypeRef& ShareLineTypeText(const std::string& Name, const std::string& Comment,
                                               const TSingleDynArray& Value);
  // The same for a pattern of Count singles as a record stores them.
  static const TLineTypeRef& ShareLineTypeText(std::string_view Name, std::string_view Comment,
                                               const uint8_t* Pattern, int32_t Count);
  // Whether Text holds these values as a record stores them (the pattern as
  // Count little-endian singles); compared without reading them out.
  static bool SameLineTypeText(const TLineTypeText& Text, std::string_view Name,
                               std::string_view Comment, const uint8_t* Pattern, int32_t Count);
  // The text handed out last (the first one compared).
  static TLineTypeRef& LastLineTypeText();
  static const TLineTypeRef& DefaultLineTypeText();
  TVxByKind ColorKind() const;
  TVxByKind LineTypeKind() const;
  // Copies the values of a colour or line type (not its identity) into the
  // entity's own.
  void CopyColor(const TVxColor* Source);
  void CopyLineType(const TVxLineType* Source);
  // Unattached objects holding the entity's own values.
  std::unique_ptr<TVxColor> NewColorObject(TVxObject* AOwner, TVxDocument* ADocument) const;
  std::unique_ptr<TVxLineType> NewLineTypeObject(TVxObject* AOwner, TVxDocument* ADocument) const;
  void WriteColorRecord(TStream& Stream) const;
  void WriteLineTypeRecord(TStream& Stream) const;
  void TakeColor(const TVxColor& Loaded);
  void TakeLineType(const TVxLineType& Loaded);
  void ReadColorRecord(TStream& Stream);
  void ReadLineTypeRecord(TStream& Stream);
  // The colour the entity draws in from its own colour value.
  TColor OwnDrawRGB(int32_t Flags) const;
  // The colour or line type that applies when it is not an entity's own;
  // else nullptr and Own is the entity (this one or a parent) whose own
  // value applies.
  TVxColor* ResolveColor(const TVxEntity*& Own) const;
  TVxLineType* ResolveLineType(const TVxEntity*& Own) const;
  const TSingleDynArray& OwnLinePattern() const;

  static constexpr int32_t FVer = 1;
  // The fields a paint reads come first, together.
  TVxLayer* FLayer = nullptr;
  TLineTypeRef FLineTypeText;
  TRect2D FBounds{1, 1, -1, -1};
  TColor FTrueColor = clWhite;
  TVxLineWeight FLineWeight = lwDefault;
  uint16_t FUpdateDepth = 0;
  uint8_t FColorIndex = 7;
  uint8_t FFlags = 17;
  TPenStyle FPenStyle = psSolid;
  // A TVxByKind, a TVxColorType and a TVxByKind.
  uint8_t FColorByKind : 2 = bkNone;
  uint8_t FColorType : 2 = ctIndexColor;
  bool FColorRegistered : 1 = false;
  uint8_t FLineTypeByKind : 2 = bkNone;
  bool FLineTypeRegistered : 1 = false;
  bool FUsePenStyle : 1 = false;
  bool FVisible : 1 = true;
  mutable bool FIndexed : 1 = false;
  bool FBuildingParts : 1 = false;
  // The entity's last bytes are free for a subclass's first small fields.
};

// What an entity repaints when its bounds go from Old to New: both, or the
// one of them that is a valid rectangle.
TRect2D VxRepaintBounds(const TRect2D& Old, const TRect2D& New);

// Regenerates an object of an entity list: a TVxEntity through Update, any
// other object through IVxEntityUpdate when it implements it.
void VxUpdateEntity(TVxObject* Obj);

// Appends Source to Target; False (Target unchanged) when Source is empty.
bool AppendEntities(TVxEntityArray& Target, const TVxEntityArray& Source);

// A non-null, visible, selectable entity whose layer is not locked.
bool IsEntitySelectable(const TVxEntity* Entity);

// The union of the cached bounds of the entities: null entries, invalid
// bounds and, with VisibleOnly, invisible entities are skipped; the all-zero
// rectangle when none counts.
TRect2D GetEntityListBounds(const TVxEntityArray& Entities, bool VisibleOnly);

// An entity of class T made with the document: plain construction, then
// InitWithDocument.
template <class T>
std::unique_ptr<T> CreateEntity(TVxDocument* ADocument, bool ARegister) {
  auto E = std::make_unique<T>();
  E->InitWithDocument(ADocument, ARegister);
  return E;
}

// A typical instance of an entity kind, made in a document (which it may
// add to, e.g. a small block for a block reference); the conformance tests
// run every registered kind's sample through the common checks.
using TVxEntitySampleFactory = std::function<std::unique_ptr<TVxEntity>(TVxDocument* Document)>;

// One registered entity kind.
struct TVxEntityKindInfo {
  int32_t TypeID = 0;
  std::string Name;
  TVxEntitySampleFactory Sample;
};

// Records the typical instance of a kind (RegisterEntity does it for a
// class with a static Sample); a second call for a TypeID replaces it.
void RegisterEntitySample(int32_t TypeID, const std::string& Name, TVxEntitySampleFactory Sample);
// Every kind registered with a typical instance, in TypeID order.
std::vector<TVxEntityKindInfo> RegisteredEntityKinds();

// Registers a class by its TypeID (RegisterEntityClass) and, for an entity
// class with a static Sample(TVxDocument*), its typical instance.
template <class T>
void RegisterEntity(int32_t TypeID, const std::string& Name) {
  RegisterEntityClass(TypeID, Name, [] { return std::unique_ptr<TVxObject>(new T()); });
  if constexpr (requires(TVxDocument * D) {
                  { T::Sample(D) } -> std::convertible_to<std::unique_ptr<TVxEntity>>;
                })
    RegisterEntitySample(TypeID, Name,
                         [](TVxDocument* D) -> std::unique_ptr<TVxEntity> { return T::Sample(D); });
}
