#include "VxEntityTypes.h"

#include "VxHatch.h"
#include "VxInsert.h"
#include "VxLine.h"
#include "VxText.h"
#include "VxTolerance.h"

std::string EntityClassNameOfTypeID(int32_t TypeID) {
  for (const TVxEntityTypeRow& Row : VxEntityTypeTable)
    if (Row.TypeID == TypeID) return Row.Name;
  return std::string();
}

void RegisterEntityTypes() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  // One line per entity class of this library.
  RegisterEntity<TVxLine>(tidLine, "TVxLine");
  RegisterEntity<TVxText>(tidText, "TVxText");
  RegisterEntity<TVxTolerance>(tidTolerance, "TVxTolerance");
  RegisterEntity<TVxHatch>(tidHatch, "TVxHatch");
  RegisterEntity<TVxInsert>(tidInsert, "TVxInsert");
}

const TVxObjectClass* GetEntityTypeClass(int32_t TypeID) {
  if (!IsEntityTypeID(TypeID)) return nullptr;
  return GetEntityClassByTypeID(TypeID);
}

// ---------------------------------------------------------------------------
// Entity arrays

void GetEntityArrayBounds(const TVxEntityArray& Entities, bool VisibleOnly, TRect2D& Rect) {
  Rect = GetEntityListBounds(Entities, VisibleOnly);
}

bool EntityListToArray(const TVxEntities* List, TVxEntityArray& Entities) {
  Entities.clear();
  if (!List || List->Count() == 0) return false;
  Entities = List->Items();
  return true;
}

bool AddEntitiesToList(const TVxEntityArray& Entities, TVxEntityArray& List) {
  if (Entities.empty()) return false;
  List.insert(List.end(), Entities.begin(), Entities.end());
  return true;
}
