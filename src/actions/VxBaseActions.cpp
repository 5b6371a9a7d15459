#include "VxBaseActions.h"

#include "VxLayout.h"

TVxDrawAction::TVxDrawAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  for (int32_t Bit : {0, 1, 2, 4}) SetDraftingFlag(Bit, true);
  ClearSelection();
  SetCursorStyle(csDraw);
}

TVxDrawAction::~TVxDrawAction() { ClearSelection(); }

bool TVxDrawAction::AddEntity(std::unique_ptr<TVxObject>& Entity) {
  if (!TVxAction::AddEntity(Entity)) return false;
  Invalidate();
  return true;
}

TVxModifyAction::TVxModifyAction(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  SetDraftingFlag(3, false);
  SetCursorStyle(csPick);
}

TVxModifyAction::~TVxModifyAction() { ClearSelection(); }

TVxObject* TVxDimAction::GetActiveDimStyle() const {
  return Document() ? Document()->ActiveDimStyle() : nullptr;
}

TVxInquiryAction::TVxInquiryAction(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  ClearSelection();
}
