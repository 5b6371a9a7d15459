// Interactive object selection inside a command: a click picks the entity
// under the cursor, a click in empty space opens a selection window that a
// second click closes (drawn from left to right it takes the entities inside
// it, from right to left also those it crosses).  It is never pushed on a
// layout's stack: its owner (the idle command, the modify commands, ...)
// forwards its paint, key and mouse events while it is active.  The picks go
// into the layout's selection, replacing it unless Ctrl is held, or to the
// owner's OnEntitiesPicked.
#pragma once

#include <functional>
#include <string>

#include "VxAction.h"
#include "VxEntity.h"

class TVxActionSelection;

// Asked for every candidate; Accept comes in False and the entity stays a
// candidate only when the handler sets it.
using TVxEntityFilterEvent =
    std::function<void(TVxActionSelection* Sender, TVxEntity* Entity, bool& Accept)>;
// Receives the accepted entities instead of the layout's selection.
using TVxEntitiesPickedEvent =
    std::function<void(TVxActionSelection* Sender, const TVxEntityArray& Entities)>;

// Whether a click in empty space opens a selection window.
inline constexpr bool DefaultWindowSelect = true;

class TVxActionSelection : public TVxAction {
 public:
  TVxActionSelection(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);

  bool WindowSelect() const { return FWindowSelect; }
  void SetWindowSelect(bool Value) { FWindowSelect = Value; }
  TPoint2D FirstCorner() const { return FFirstCorner; }
  TPoint2D CurrentCorner() const { return FCurrentCorner; }

  // Picks the entity at a drawing point; True when one was picked and
  // accepted.  Add keeps the previous selection.
  bool PickAtPoint(const TPoint2D& Point, bool Add);
  // Window (or crossing) selection; True when the layout found any entity.
  bool SelectInWindow(const TRect2D& Rect, bool Crossing, bool Add);
  // Draws the rubber window between two drawing points on Canvas: dotted
  // for a crossing window (A right of B), solid otherwise, in the contrast
  // colour of the background.  False without a canvas or a layout.
  bool DrawSelectionWindow(TVxCanvas* Canvas, const TPoint2D& A, const TPoint2D& B);

  // TVxAction
  void SetActive(bool Value) override;
  // Drops a half-open window and gives the cursor back.
  void Reset() override;
  // The open window, over the drawing.
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  // Esc typed over the drawing empties the layout's selection.
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  // A point typed at a select-objects prompt acts as a click there (without
  // Ctrl); other text is refused with "无效的点.".  Enter is left to the
  // owner: False without a word.
  bool CommandInput(const std::string& Text) override;
  bool CanPopupMenu() const override { return false; }

  TVxEntityFilterEvent OnFilterEntity;
  TVxEntitiesPickedEvent OnEntitiesPicked;

 private:
  bool Accepted(TVxEntity* Entity);
  // A left press at Point, clicked or typed: picks there, or opens or
  // closes the window.
  void Press(const TPoint2D& Point, bool Add);
  void LogCount(size_t Picked);
  // The repaint that shows or hides the window.
  void RepaintWindow();

  TPoint2D FFirstCorner{0, 0};
  TPoint2D FCurrentCorner{0, 0};
  // The cursor before the window opened, given back when it closes.
  TVxCursorStyle FWindowSavedCursor = csIdle;
  bool FWindowSelect = DefaultWindowSelect;
};
