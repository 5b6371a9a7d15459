// The edit-text command: one text is edited through the text parameters
// dialog, its position kept.  A single text selected before the command is
// edited at once; otherwise the command waits for a text to be clicked or
// picked at a typed point.
// The dialog's OK writes through the text's setters: one undo step.
//
// The dialog belongs to the window library, which installs its show
// routine (VxEditTextDialog); without one nothing is edited.
#pragma once

#include <functional>
#include <string>

#include "VxAction.h"

class TVxText;

// Shows the text parameters dialog on Text for editing it in place;
// answers whether it was confirmed.
using TVxEditTextDialogRoutine = std::function<bool(TVxDocument* Document, TVxText* Text)>;
TVxEditTextDialogRoutine& VxEditTextDialog();

class TVxActionEditText : public TVxAction {
 public:
  TVxActionEditText(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "edittext"; }

  // Edits the text at P; False when there is none.
  bool PickText(const TPoint2D& P);
  void EditText(TVxText* Text);

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
};
