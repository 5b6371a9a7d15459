// The entity kinds of this library: their registration with the class
// registry by TypeID, the class names of the TypeIDs and a few operations
// over entity arrays.  The TypeIDs themselves are given in the core
// (VxEntityTypeIDs.h) and the entity interfaces beside TVxEntity
// (VxEntityIntf.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntity.h"
#include "VxEntityList.h"

// The class name ("TVxLine") of a TypeID of the table; empty for any number
// that names no storable entity class (0, the gaps, 20, negatives, above 31).
std::string EntityClassNameOfTypeID(int32_t TypeID);
// Whether TypeID names a storable entity class of the table.
inline bool IsEntityTypeID(int32_t TypeID) { return !EntityClassNameOfTypeID(TypeID).empty(); }

// Registers every entity class of this library with the class registry by
// TypeID, with its typical instance (RegisterEntity).  Called at start-up by
// the program, the commands and the tests before entities are made by
// TypeID; calling it again does nothing.
void RegisterEntityTypes();

// The registered class of an entity TypeID of the table; nullptr for any
// other number and for a class that is not registered.
const TVxObjectClass* GetEntityTypeClass(int32_t TypeID);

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
