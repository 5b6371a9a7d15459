#include "VxActionList.h"

#include "VxStrings.h"

TVxActionList::TVxActionList(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxInquiryAction(ADocument, ALayout, AArgs) {}

bool TVxActionList::CommandInput(const std::string& Text) {
  // Nothing is asked: Enter ends the command, and any other line ends it
  // and goes to the dispatcher, as it would with no command running.
  Finish();
  return vxtext::Trim(Text).empty() || ExecCommand(Text);
}

void TVxActionList::MouseEvent(TVxLayout*, TVxMouseKind, TMouseButton, TShiftState, const TPoint2D&,
                               const TPoint&) {}
