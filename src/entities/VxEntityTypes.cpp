#include "VxEntityTypes.h"

#include "VxEntityInct.h"
#include "VxInsert.h"
#include "VxLine.h"
#include "VxOSnap.h"

namespace {

struct TTypeRow {
  int32_t TypeID;
  const char* Name;
};

// Every storable entity class.
constexpr TTypeRow TypeTable[] = {
    {tidLine, "TVxLine"},
    {tidRay, "TVxRay"},
    {tidXLine, "TVxXLine"},
    {tidRect, "TVxRect"},
    {tidCircle, "TVxCircle"},
    {tidArc, "TVxArc"},
    {tidEllipse, "TVxEllipse"},
    {tidPolyline, "TVxPolyline"},
    {tidSpline, "TVxSpline"},
    {tidPoint, "TVxPoint"},
    {tidSolid, "TVxSolid"},
    {tidText, "TVxText"},
    {tidLeader, "TVxLeader"},
    {tidTolerance, "TVxTolerance"},
    {tidHatch, "TVxHatch"},
    {tidDimAligned, "TVxDimAligned"},
    {tidDimRotated, "TVxDimRotated"},
    {tidDimArcLength, "TVxDimArcLength"},
    {tidDimOrdinate, "TVxDimOrdinate"},
    {tidDimRadial, "TVxDimRadial"},
    {tidDimRadialLarge, "TVxDimRadialLarge"},
    {tidDimDiametric, "TVxDimDiametric"},
    {tidDim2LineAngular, "TVxDim2LineAngular"},
    {tidDim3PointAngular, "TVxDim3PointAngular"},
    {tidInsert, "TVxInsert"},
};

// Runs the registration when the library is loaded.
const bool TypesRegistered = (RegisterEntityTypes(), true);

}  // namespace

std::string EntityClassNameOfTypeID(int32_t TypeID) {
  for (const TTypeRow& Row : TypeTable)
    if (Row.TypeID == TypeID) return Row.Name;
  return std::string();
}

void RegisterEntityTypes() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  (void)TypesRegistered;
  // One line per entity class of this library.
  RegisterEntity<TVxLine>(tidLine, "TVxLine");
  RegisterEntity<TVxInsert>(tidInsert, "TVxInsert");
  // The Nearest object snap takes the point of an entity nearest to the
  // cursor from the entity's geometry (IVxEntityGeometry).
  TVxObjectSnap::SetNearestPointFunc([](const TPoint2D& P, TVxEntity* Entity, TPoint2D& Q) {
    return GetPerpendicularPointOnEntity(P, Entity, Q);
  });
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
