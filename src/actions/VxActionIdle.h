// What a layout does while no command runs: selection by picking and by
// window, grip editing started by a press on a grip of a selected entity,
// Delete erasing the selection, and the Ctrl shortcuts of the clipboard
// commands, undo and redo.  Each layout creates its own on first use; it is
// never pushed on the layout's stack.
#pragma once

#include <memory>
#include <string>

#include "VxAction.h"
#include "VxActionSelection.h"

class TVxActionIdle : public TVxAction {
 public:
  // The most grips a press hands to grip editing.
  static constexpr int32_t MaxGrips = 16;

  TVxActionIdle(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionIdle() override;

  static std::string GetCommandName() { return std::string(); }
  static const TVxActionClass* ActionClass();

  TVxActionSelection* Selection() const { return FSelection.get(); }

  void Reset() override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  // A double click on a tolerance frame opens the tolerance dialog on it.
  void DblClick(TVxLayout* Layout, const TPoint& Pixel) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  // A key-down that is a shortcut and was taken.
  bool TakeShortcut(TShiftState Shift, uint16_t Key);

  std::unique_ptr<TVxActionSelection> FSelection;
};
