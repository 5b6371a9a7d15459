// What a layout needs of a running command.  The command library's TVxAction
// implements it; the layout keeps commands on its stack through this
// interface only, so the document library never depends on the commands.
#pragma once

#include <cstdint>
#include <string>

#include "VxGraphics.h"
#include "util/VxGeoBase.h"

class TVxCanvas;

// What a command lets the layout's drafting aids do to its points.  The
// values are the bit numbers of the command's permission bits.
enum class TVxActionPermission : int32_t {
  GridSnap = 0,
  ObjectSnap = 1,
  Ortho = 2,
  Polar = 3,
  Perpendicular = 4,
  ObjectSnapOnly = 5,
};
class TVxLayout;

class IVxAction {
 public:
  virtual ~IVxAction() = default;

  // Set by a constructor that has already completed the whole command; the
  // layout then frees the command at once instead of pushing it.
  virtual bool Finished() const = 0;
  // What the start of such a command answers: False when its work was
  // refused or cancelled (a dialog closed with Cancel).
  virtual bool StartResult() const { return true; }
  // False while another command lies on top of it.
  virtual bool Active() const = 0;
  virtual void SetActive(bool Value) = 0;
  // Back to the command's first step.
  virtual void Reset() = 0;
  // The command is cancelled (Esc, or another command takes its place): the
  // layout has taken it off its stack and calls this before it closes the
  // command's undo group, so that what the command keeps of its work falls
  // into that group.  It must not call Finish.
  virtual void Cancel() {}
  // Text typed on the command line; empty text means Enter.  True when the
  // text was understood.
  virtual bool CommandInput(const std::string& Text) = 0;
  virtual void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                          TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) = 0;
  // Kind 0 key down, 1 key up (virtual key and shift state), 2 key press
  // (character code, empty shift state).
  virtual void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) = 0;
  virtual void DblClick(TVxLayout* Layout, const TPoint& Pixel) = 0;
  // Paints the command's preview after the drawing.
  virtual void Paint(TVxLayout* Layout, TVxCanvas* Canvas) = 0;
  // Whether a right click may open the drawing's context menu.
  virtual bool CanPopupMenu() const = 0;
  // Reference direction of polar tracking in degrees, -1 for none.
  virtual double GetLastAngle() const = 0;
  // Whether the command permits the aid; False for a value outside the
  // enumeration.
  virtual bool GetDraftingFlag(TVxActionPermission Permission) const = 0;
};
