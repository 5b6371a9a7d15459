// What layouts use of entity lists and entities until the entity library
// lands: the entity list (TVxEntities, TypeID 99) and every entity implement
// these small interfaces.  The layout creates its own entity list through the
// class registry by TypeID (RegisterEntityClass).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "VxObject.h"
#include "util/VxGeoBase.h"

// A dynamic array of entities (selections, entity events).
using TVxObjectArray = std::vector<TVxObject*>;
using TVxEntitiesEvent = std::function<void(TVxObject* Sender, const TVxObjectArray& Entities)>;

inline constexpr int32_t VxEntitiesTypeID = 99;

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

// What the display list asks of an entity.
class IVxDisplayEntity {
 public:
  virtual ~IVxDisplayEntity() = default;
  virtual bool IsVisible() const = 0;
  // The cached bounds; X2 < X1 or Y2 < Y1 when there are none.
  virtual TRect2D GetBounds() const = 0;
};
