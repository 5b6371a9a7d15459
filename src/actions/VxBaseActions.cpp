/*
 * Gives the command families their start and end behaviour: flags, cursor and clearing of the
 * selection. TVxModifyAction also owns a second action, FSelection, and passes paint, key and
 * mouse events to it while it is active.
 */
#include "VxBaseActions.h"

#include "VxActionSelection.h"
#include "VxLayout.h"

TVxDrawAction::TVxDrawAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, true);
  ClearSelection();
  SetCursorStyle(csDraw);
}

TVxDrawAction::~TVxDrawAction() { ClearSelection(); }

// Repaints only when the base class took the entity; a refusal is passed on as false.
bool TVxDrawAction::AddEntity(std::unique_ptr<TVxEntity>& Entity) {
  if (!TVxAction::AddEntity(Entity)) return false;
  Invalidate();
  return true;
}

TVxModifyAction::TVxModifyAction(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  SetDraftingFlag(TVxActionPermission::Polar, false);
  SetCursorStyle(csPick);
}

// Defined here, where TVxActionSelection is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it. FSelection still exists while this body runs.
TVxModifyAction::~TVxModifyAction() { ClearSelection(); }

void TVxModifyAction::Reset() {
  FSelection->Reset();
  TVxAction::Reset();
}

// A derived command that overrides this must call it to keep its object selection drawn; the same
// holds for the key and mouse handlers below.
void TVxModifyAction::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

void TVxModifyAction::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  if (FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxModifyAction::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                 TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  if (FSelection->Active()) FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}

TVxDimStyle* TVxDimAction::GetActiveDimStyle() const {
  return Document() ? Document()->ActiveDimStyle() : nullptr;
}

TVxInquiryAction::TVxInquiryAction(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  ClearSelection();
}

TVxDialogAction::TVxDialogAction(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  // Runs before the body of a derived constructor, so the command is already marked finished while
  // its dialog is open.
  SetFinished();
}
