// Helpers shared by the drawing commands that show their result while it is
// being placed: preview entities and typed angles.
#pragma once

#include <memory>
#include <string>

#include "VxDocument.h"
#include "VxEntity.h"

class TVxCanvas;
class TVxLayout;

// A preview of kind T: not registered in the drawing, drawn in the contrast
// colour (normal drawing off) and hidden until the command shows it.  It
// takes the document's active layer, colour, line type and weight, so that
// the entity it becomes keeps them.
template <class T>
std::unique_ptr<T> VxMakePreview(TVxDocument* Document) {
  std::unique_ptr<T> E = CreateEntity<T>(Document, false);
  E->SetFlag(efNormalDraw, false);
  E->SetVisible(false);
  return E;
}

// Draws Entity on the layout's view when it exists and is visible.
void VxPaintPreview(TVxEntity* Entity, TVxLayout* Layout, TVxCanvas* Canvas);

// Hands a finished preview to the drawing: normal drawing on, visible.
// Entity is empty afterwards whether or not the drawing took it.
template <class Action, class T>
bool VxCommitPreview(Action& A, std::unique_ptr<T>& Entity) {
  Entity->SetFlag(efNormalDraw, true);
  Entity->SetVisible(true);
  std::unique_ptr<TVxEntity> Obj(Entity.release());
  return A.AddEntity(Obj);
}

// A typed angle that is measured from some reference of the figure (an
// included angle, an ellipse parameter): read in the drawing's angle unit,
// without its base direction or turning sense.  False for unreadable text.
bool VxReadRelativeAngle(const TVxDocument* Document, const std::string& Text, double& Degrees);
