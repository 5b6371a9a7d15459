/*
 * Ties the numeric TypeIDs of entities to class names and registered classes, and adds small
 * helpers over entity arrays. Two sources are consulted: the constant-style table
 * VxEntityTypeTable answers names, while the class registry, filled by RegisterEntityTypes,
 * answers classes. A class lookup passes through the table first and the registry second, so it
 * finds a class of this library only after registration has run.
 */
#include "VxEntityTypes.h"

#include "VxArc.h"
#include "VxCircle.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimArcLength.h"
#include "VxDimDiametric.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxDimRotated.h"
#include "VxEllipse.h"
#include "VxEntityFit.h"
#include "VxHatch.h"
#include "VxInsert.h"
#include "VxLeader.h"
#include "VxLine.h"
#include "VxPoint.h"
#include "VxPolyline.h"
#include "VxRay.h"
#include "VxRect.h"
#include "VxSolid.h"
#include "VxSpline.h"
#include "VxText.h"
#include "VxTolerance.h"
#include "VxValueRange.h"
#include "VxXLine.h"

std::string EntityClassNameOfTypeID(int32_t TypeID) {
  // A linear scan in which the first row with the number wins.
  for (const TVxEntityTypeRow& Row : VxEntityTypeTable)
    if (Row.TypeID == TypeID) return Row.Name;
  // IsEntityTypeID tests for this empty result, so a row with an empty name would count as no
  // entity type.
  return std::string();
}

void RegisterEntityTypes() {
  static bool Done = false;
  if (Done) return;
  // Set before the registrations, so a call made while they run returns at once.
  Done = true;
  // What every reader asks of an entity before it joins a drawing.
  VxSetKindValuesFit(VxKindValuesFit);
  // One line per entity class of this library.
  RegisterEntity<TVxLine>(tidLine, "TVxLine");
  // A new class needs a table row as well as a line here: without the row GetEntityTypeClass
  // refuses its TypeID.
  RegisterEntity<TVxPolyline>(tidPolyline, "TVxPolyline");
  RegisterEntity<TVxSpline>(tidSpline, "TVxSpline");
  RegisterEntity<TVxCircle>(tidCircle, "TVxCircle");
  RegisterEntity<TVxArc>(tidArc, "TVxArc");
  RegisterEntity<TVxEllipse>(tidEllipse, "TVxEllipse");
  RegisterEntity<TVxText>(tidText, "TVxText");
  RegisterEntity<TVxTolerance>(tidTolerance, "TVxTolerance");
  RegisterEntity<TVxHatch>(tidHatch, "TVxHatch");
  RegisterEntity<TVxInsert>(tidInsert, "TVxInsert");
  RegisterEntity<TVxRay>(tidRay, "TVxRay");
  RegisterEntity<TVxXLine>(tidXLine, "TVxXLine");
  RegisterEntity<TVxRect>(tidRect, "TVxRect");
  RegisterEntity<TVxPoint>(tidPoint, "TVxPoint");
  RegisterEntity<TVxSolid>(tidSolid, "TVxSolid");
  RegisterEntity<TVxDimAligned>(tidDimAligned, "TVxDimAligned");
  RegisterEntity<TVxDimRotated>(tidDimRotated, "TVxDimRotated");
  RegisterEntity<TVxDimRadial>(tidDimRadial, "TVxDimRadial");
  RegisterEntity<TVxDimDiametric>(tidDimDiametric, "TVxDimDiametric");
  RegisterEntity<TVxDimRadialLarge>(tidDimRadialLarge, "TVxDimRadialLarge");
  RegisterEntity<TVxDimOrdinate>(tidDimOrdinate, "TVxDimOrdinate");
  RegisterEntity<TVxDimArcLength>(tidDimArcLength, "TVxDimArcLength");
  RegisterEntity<TVxDim2LineAngular>(tidDim2LineAngular, "TVxDim2LineAngular");
  RegisterEntity<TVxDim3PointAngular>(tidDim3PointAngular, "TVxDim3PointAngular");
  RegisterEntity<TVxLeader>(tidLeader, "TVxLeader");
}

const TVxObjectClass* GetEntityTypeClass(int32_t TypeID) {
  // Keeps out a number that the registry may know but the table does not.
  if (!IsEntityTypeID(TypeID)) return nullptr;
  return GetEntityClassByTypeID(TypeID);
}

// ---------------------------------------------------------------------------
// Entity arrays

void GetEntityArrayBounds(const TVxEntityArray& Entities, bool VisibleOnly, TRect2D& Rect) {
  // Rect is overwritten, not extended by its earlier value.
  Rect = GetEntityListBounds(Entities, VisibleOnly);
}

bool EntityListToArray(const TVxEntities* List, TVxEntityArray& Entities) {
  // Cleared before the test, so a False result leaves no earlier entities behind.
  Entities.clear();
  if (!List || List->Count() == 0) return false;
  Entities = List->Items();
  return true;
}

bool AddEntitiesToList(const TVxEntityArray& Entities, TVxEntityArray& List) {
  if (Entities.empty()) return false;
  // Existing items stay in front and repeats are kept: adding [A, B] to [B] gives [B, A, B].
  List.insert(List.end(), Entities.begin(), Entities.end());
  return true;
}
