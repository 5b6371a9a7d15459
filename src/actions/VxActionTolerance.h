// The geometric tolerance command ("tolerance"): the tolerance dialog
// opens empty; on OK a new frame follows the cursor with its top-left
// corner until a click or a typed point places it.  The dialog itself lives
// in the window library, which installs its show routine here; without it
// (tests, the headless driver without windows) the command ends at once.
// Double-clicking a frame while no command runs opens the same dialog on
// the frame's contents.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxTolerance.h"

// Shows the tolerance dialog on Contents (empty: an empty dialog), drawn
// with the document's GDT font.  On OK Contents holds what the dialog
// gives back and the answer is True.
using TVxToleranceDialogHook = std::function<bool(TVxDocument* Document, std::string& Contents)>;
TVxToleranceDialogHook& VxToleranceDialogHook();

// Contents that hold no symbol, value, datum, height or identifier (what
// an untouched dialog gives back).
bool IsToleranceContentsEmpty(const std::string& Contents);

// Opens the dialog on the tolerance frame at P of the layout, if there is
// one, and writes the result back as one undo step.  False when there is
// no frame at P, the dialog is not installed or was cancelled, or the
// result is empty or unchanged.
bool VxEditToleranceAt(TVxLayout* Layout, const TPoint2D& P);

class TVxActionTolerance : public TVxDimAction {
 public:
  TVxActionTolerance(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionTolerance() override;

  static std::string GetCommandName() { return "tolerance"; }

  // Puts the frame at P and adds it to the drawing; the command ends.
  void PlaceTolerance(const TPoint2D& P);
  const TVxTolerance* Preview() const { return FTolerance.get(); }

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  std::unique_ptr<TVxTolerance> FTolerance;
};
