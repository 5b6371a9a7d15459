// The interfaces of the entity contract besides TVxEntity itself (VxEntity.h
// includes this header): what the display list, the document, the object
// snap, the intersections and the commands ask of entities and entity lists.
// Every entity derives from IVxDisplayEntity (with IVxEntityKind) through
// TVxEntity, which regenerates with its own Update (VxUpdateEntity reaches
// both it and other objects that implement IVxEntityUpdate); the other
// interfaces are implemented only
// by the kinds that can do what they describe and are queried with
// dynamic_cast (an interface is a view of the entity and carries no
// reference count).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "VxObject.h"
#include "util/VxDefaultInit.h"
#include "util/VxGeoBase.h"

class IVxAxes;
class TVxBlock;
class TVxDimStyle;
class TVxEntity;
class TVxTextStyle;

// A dynamic array of entities (selections, edit results, entity events).
using TVxEntityArray = std::vector<TVxEntity*>;
// A dynamic array of entities as objects (selections, entity events).
using TVxObjectArray = std::vector<TVxObject*>;
using TVxEntitiesEvent = std::function<void(TVxObject* Sender, const TVxObjectArray& Entities)>;

inline constexpr int32_t VxEntitiesTypeID = 99;

// ---------------------------------------------------------------------------
// Entity lists

// What layouts use of an entity list (TVxEntities).  The layout creates its
// own entity list through the class registry by TypeID
// (RegisterEntityClass).
class IVxEntityList {
 public:
  virtual ~IVxEntityList() = default;
  virtual int32_t EntityCount() const = 0;
  // nullptr outside 0 .. EntityCount() - 1.
  virtual TVxObject* EntityAt(int32_t Index) const = 0;
  // The union of the bounds of the visible entities.
  virtual TRect2D GetExtents() const = 0;
  // Removes and frees every entity, without undo.
  virtual void ClearEntities() = 0;
  // The list reports additions after and removals before they happen.
  virtual void SetEntityEvents(TVxEntitiesEvent OnAdd, TVxEntitiesEvent OnRemove) = 0;
};

// ---------------------------------------------------------------------------
// Implemented by every entity (through TVxEntity)

// What the core asks an entity about its kind instead of comparing TypeIDs.
// Every answer is False unless the kind says otherwise.
class IVxEntityKind {
 public:
  virtual ~IVxEntityKind() = default;
  // Whether the entity itself draws with this text style (in-use checks of
  // the text style table).
  virtual bool UsesTextStyle(const TVxTextStyle* Style) const {
    (void)Style;
    return false;
  }
  // Whether the entity itself draws with this dimension style.
  virtual bool UsesDimStyle(const TVxDimStyle* Style) const {
    (void)Style;
    return false;
  }
  // The dimension style the entity draws with has changed (UsesDimStyle is
  // True): the entity takes up the style's new values and regenerates.
  virtual void DimStyleChanged(const TVxDimStyle* Style) { (void)Style; }
  // Whether the entity shows this block.
  virtual bool UsesBlock(const TVxBlock* Block) const {
    (void)Block;
    return false;
  }
  // Whether the entity shows copies of block entities and so must
  // regenerate whenever the entities of a block change.
  virtual bool RegeneratesWithBlocks() const { return false; }
  // Whether the outline the entity regenerates depends on the view scale
  // (curves sampled finer when zoomed in): such an entity regenerates when
  // it is picked again while selected.
  virtual bool OutlineFollowsView() const { return false; }
  // Regenerates for Axes when the outline of the last regeneration was
  // sampled for another view scale than Axes ask for (the curve was edited
  // while the view showed it far smaller or larger, or the view was zoomed
  // since); with FinerOnly only when it was sampled coarser (a viewport's
  // view of the model, whose own view shares the curves).  True when it
  // regenerated.  A layout asks this of what it shows for each new view.
  virtual bool FollowView(IVxAxes* Axes, bool FinerOnly) {
    (void)Axes;
    (void)FinerOnly;
    return false;
  }
  // Whether FollowView may ever make the entity again (curves, and what is
  // made of them: block references, dimensions).  A layout asks FollowView
  // of these alone, so that a new view over a drawing of lines costs no
  // walk of what it shows.
  virtual bool FollowsView() const { return false; }
  // Whether a copy transformed into a block reference's place must be
  // wrapped in a blockless insert because the entity cannot take an
  // unequal scale or a mirror itself (feature control frames).
  virtual bool WrapsWhenTransformed() const { return false; }
  // Whether the entity runs without end (ray, construction line): its
  // bounds are only its part inside the last view, so it does not count in
  // the extents of a drawing.
  virtual bool IsUnbounded() const { return false; }
  // Whether the entity is a curve (line, ray, construction line,
  // rectangle, circle, arc, ellipse, polyline, spline): what offset, trim
  // and break work on.
  virtual bool IsCurve() const { return false; }
};

// What the display list asks of an entity (every entity is also an entity
// kind: the display interface carries the kind's questions, so that they
// cost an entity object no room of its own).
class IVxDisplayEntity : public IVxEntityKind {
 public:
  virtual ~IVxDisplayEntity() = default;
  virtual bool IsVisible() const = 0;
  // The cached bounds; X2 < X1 or Y2 < Y1 when there are none.
  virtual TRect2D GetBounds() const = 0;
  // The entity itself (TVxEntity answers itself), nullptr for a display
  // object that is no drawing entity.
  virtual TVxEntity* DisplayedEntity() { return nullptr; }
};

// The entities a layout or a viewport shows, in drawing order.  Growing the
// list by resize() leaves the new places unset: the list of a large view is
// filled in parts at once by several threads, each writing its own places.
using TVxDisplayList = std::vector<IVxDisplayEntity*, TVxDefaultInitAllocator<IVxDisplayEntity*>>;

// An object of an entity list, other than a TVxEntity, that regenerates its
// geometry and bounds (after a line type or a block it shows changed).
class IVxEntityUpdate {
 public:
  virtual ~IVxEntityUpdate() = default;
  virtual void Update() = 0;
};

// ---------------------------------------------------------------------------
// Implemented by some entity kinds

// Entities built from child entities (block insert, tolerance, dimensions).
class IVxSubEntities {
 public:
  virtual ~IVxSubEntities() = default;
  // The child entities, owned by the entity.
  virtual std::vector<TVxObject*> GetSubEntityList() const = 0;
};

// What the object snap asks of a block insert: whether it refers to a
// block, and its transformed child entities (owned by the insert).
class IVxOSnapChildren {
 public:
  virtual ~IVxOSnapChildren() = default;
  virtual bool HasBlock() const = 0;
  virtual TVxEntityArray GetSubEntities() const = 0;
};

class IVxExplode {
 public:
  virtual ~IVxExplode() = default;
  // New, unregistered entities that together draw what the entity draws;
  // empty when nothing can be exploded.  The caller owns them.
  virtual void Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const = 0;
};

class IVxDimLinePoints {
 public:
  virtual ~IVxDimLinePoints() = default;
  // The end of the dimension line (or arc) on the side of extension line 1
  // and of extension line 2, as last regenerated.
  virtual void GetDimLinePoint1(TPoint2D& P) const = 0;
  virtual void GetDimLinePoint2(TPoint2D& P) const = 0;
};

// ---------------------------------------------------------------------------
// Entity geometry: what an entity is reduced to for intersections and the
// nearest point (a segment for a line, a circle for a circle, a segarc path
// for a rectangle, ...).  A block reference hands out its transformed
// entities, which are followed to any depth.  An entity without the
// interface intersects nothing and has no nearest point.

enum TVxGeometryKind : uint8_t {
  egNone,      // intersects nothing
  egSegment,   // Segment
  egLine,      // unbounded line through Line.P1 and Line.P2
  egRay,       // Ray (base point and direction); Line holds the base and a second point
  egCircle,    // Circle
  egArc,       // Arc, with its kind (radius segments of a sector, chord of a chord arc)
  egEllipse,   // Ellipse
  egPolyline,  // Points, edges between consecutive points
  egSegarcs,   // Segarcs
  egChildren,  // each entity of Children in turn
};

struct TVxEntityGeometry {
  TVxGeometryKind Kind = egNone;
  TSegment2D Segment;
  TLine2D Line;
  TRay2D Ray;
  TCircle2D Circle;
  TArc2D Arc;
  TEllipse2D Ellipse;
  TPoint2DArray Points;
  TSegarc2DArray Segarcs;
  TVxEntityArray Children;
};

// Marks the kinds that hand out their geometry: they override
// TVxEntity::GetIntersectGeometry (and, where the nearest point is taken on
// other geometry, GetNearestGeometry).  The operations are virtual members
// of the entity itself, so that an entity carries no second virtual table
// pointer for them; the marker has none either.
class IVxEntityGeometry {};

// The point of the geometry nearest to P.  False (Foot unchanged) for
// egNone, egChildren and an empty polyline or segarc path; for a ray False
// when the foot lies behind its base point (Foot is written all the same).
bool GetNearestPointOnGeometry(const TPoint2D& P, const TVxEntityGeometry& Geometry,
                               TPoint2D& Foot);
