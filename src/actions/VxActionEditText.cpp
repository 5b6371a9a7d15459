/*
 * Finds one text entity and passes it to the installed dialog routine. The constructor tries the
 * existing selection first; failing that, clicks and typed points go through PickText, which looks
 * up the entity and calls EditText. One edited text ends the command, while a miss leaves it
 * waiting.
 */
#include "VxActionEditText.h"

#include "VxLayout.h"
#include "VxText.h"

namespace {

constexpr const char* PickPrompt = "选择文本对象";

}  // namespace

// The routine is a function-local static, created at the first call, so it can be installed during
// start-up whatever the order of initialisation. It is empty until then.
TVxEditTextDialogRoutine& VxEditTextDialog() {
  static TVxEditTextDialogRoutine Routine;
  return Routine;
}

TVxActionEditText::TVxActionEditText(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  SetCursorStyle(csPick);
  if (!GetLayout()) {
    SetFinished();
    return;
  }
  const TVxEntityArray Selected = GetSelectedEntities();
  // Exactly one entity must be selected and it must be a text; any other selection is cleared and
  // the user is asked to pick.
  if (Selected.size() == 1) {
    if (auto* T = dynamic_cast<TVxText*>(Selected[0])) {
      EditText(T);
      SetFinished();
      return;
    }
  }
  ClearSelection();
  Prompt(PickPrompt, pkCmd);
}

void TVxActionEditText::EditText(TVxText* Text) {
  // Calling an empty std::function throws, hence the test.
  if (!Text || !VxEditTextDialog()) return;
  // The dialog's answer is not used, so a cancelled dialog ends the command just as a confirmed
  // one does.
  VxEditTextDialog()(Document(), Text);
  Invalidate();
}

bool TVxActionEditText::PickText(const TPoint2D& P) {
  auto* T = dynamic_cast<TVxText*>(GetEntityAtPoint(P));
  if (!T) return false;
  EditText(T);
  return true;
}

bool TVxActionEditText::CommandInput(const std::string& Text) {
  // A typed point picks as a click there; Enter ends as the right click
  // does.
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) return Finish(), true;
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  // The refusal shows the pick prompt again and the command goes on.
  if (!PickText(In.Point)) return Refuse(PickPrompt);
  Finish();
  return true;
}

void TVxActionEditText::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                   TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (PickText(Point)) Finish();
  } else if (Button == mbRight) {
    Finish();
  }
}
