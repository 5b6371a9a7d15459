#include "VxActionList.h"

TVxActionList::TVxActionList(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxInquiryAction(ADocument, ALayout, AArgs) {}

bool TVxActionList::CommandInput(const std::string&) { return true; }

void TVxActionList::MouseEvent(TVxLayout*, TVxMouseKind, TMouseButton, TShiftState, const TPoint2D&,
                               const TPoint&) {}
