// The entity kinds: the fixed TypeID of every entity class (what the native
// and XML files store in front of each entity), the registration of the
// entity classes with the class registry by TypeID, the three small
// interfaces through which commands and the document reach what only some
// entity classes can do (explode, the ends of a dimension line, child
// entities), and a few operations over entity arrays.
//
// An interface is queried with dynamic_cast; it is a view of the entity and
// carries no reference count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntity.h"
#include "VxEntityList.h"

// ---------------------------------------------------------------------------
// TypeIDs.  0 is the abstract base (never stored); 11, 14, 15, 19 and 30
// belong to no class; 20 is the abstract dimension base (never stored).

inline constexpr int32_t tidLine = 1;
inline constexpr int32_t tidRay = 2;
inline constexpr int32_t tidXLine = 3;
inline constexpr int32_t tidRect = 4;
inline constexpr int32_t tidCircle = 5;
inline constexpr int32_t tidArc = 6;
inline constexpr int32_t tidEllipse = 7;
inline constexpr int32_t tidPolyline = 8;
inline constexpr int32_t tidSpline = 9;
inline constexpr int32_t tidPoint = 10;
inline constexpr int32_t tidSolid = 12;
inline constexpr int32_t tidText = 13;
inline constexpr int32_t tidLeader = 16;
inline constexpr int32_t tidTolerance = 17;
inline constexpr int32_t tidHatch = 18;
inline constexpr int32_t tidDimension = 20;
inline constexpr int32_t tidDimAligned = 21;
inline constexpr int32_t tidDimRotated = 22;
inline constexpr int32_t tidDimArcLength = 23;
inline constexpr int32_t tidDimOrdinate = 24;
inline constexpr int32_t tidDimRadial = 25;
inline constexpr int32_t tidDimRadialLarge = 26;
inline constexpr int32_t tidDimDiametric = 27;
inline constexpr int32_t tidDim2LineAngular = 28;
inline constexpr int32_t tidDim3PointAngular = 29;
inline constexpr int32_t tidInsert = 31;

// The class name ("TVxLine") of a TypeID of the table; empty for any number
// that names no storable entity class (0, the gaps, 20, negatives, above 31).
std::string EntityClassNameOfTypeID(int32_t TypeID);
// Whether TypeID names a storable entity class of the table.
inline bool IsEntityTypeID(int32_t TypeID) { return !EntityClassNameOfTypeID(TypeID).empty(); }

// Registers every entity class of this library with the class registry by
// TypeID (RegisterEntityClass).  Called once at start-up; calling it again
// does nothing.  The library also runs it when it is loaded.
void RegisterEntityTypes();

// The registered class of an entity TypeID of the table; nullptr for any
// other number and for a class that is not registered.
const TVxObjectClass* GetEntityTypeClass(int32_t TypeID);

// ---------------------------------------------------------------------------
// Entity interfaces

// {1CED8240-5A1B-4F52-84C5-E51EDD48F58C}
class IVxExplode {
 public:
  virtual ~IVxExplode() = default;
  // New, unregistered entities that together draw what the entity draws;
  // empty when nothing can be exploded.  The caller owns them.
  virtual void Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const = 0;
};

// {57762D2C-1958-43F3-BF0C-50B49871C627}
class IVxDimLinePoints {
 public:
  virtual ~IVxDimLinePoints() = default;
  // The end of the dimension line (or arc) on the side of extension line 1
  // and of extension line 2, as last regenerated.
  virtual void GetDimLinePoint1(TPoint2D& P) const = 0;
  virtual void GetDimLinePoint2(TPoint2D& P) const = 0;
};

// {72AA6505-EA5E-4B2F-B005-BFEECC7CA889}
// IVxSubEntities (the entity's own child entities, which callers only read)
// is declared with the document (VxDocument.h), whose in-use checks look
// through it.

// ---------------------------------------------------------------------------
// Entity arrays

// The union of the valid cached bounds of the entities (with VisibleOnly,
// only of the visible ones); the all-zero rectangle when none counts.
void GetEntityArrayBounds(const TVxEntityArray& Entities, bool VisibleOnly, TRect2D& Rect);
// Entities := every entity of the list in order; False for a null or empty
// list.
bool EntityListToArray(const TVxEntities* List, TVxEntityArray& Entities);
// Appends every entity in order; False (nothing added) for an empty array.
bool AddEntitiesToList(const TVxEntityArray& Entities, TVxEntityArray& List);
