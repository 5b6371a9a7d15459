// The base classes most commands derive from: drawing, modify, view,
// dimension and inquiry commands.  They set the drafting permissions and the
// cursor of their family and whether a right click may open the context
// menu.
#pragma once

#include <memory>

#include "VxAction.h"

class TVxActionSelection;

// Drawing commands: grid snap, object snap, ortho, polar tracking and the
// perpendicular snap (value 31); the draw cursor; clears the selection when
// it starts and when it goes.
class TVxDrawAction : public TVxAction {
 public:
  TVxDrawAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxDrawAction() override;
  // Adds a finished entity and repaints.
  bool AddEntity(std::unique_ptr<TVxEntity>& Entity);
};

// Modify commands: grid snap only (value 1), the pick cursor, no context
// menu; clears the selection when it goes.  A modify command begins by
// selecting objects: its own object selection listens to paint, key and
// mouse events while it is active; typed text is each command's own.
class TVxModifyAction : public TVxAction {
 public:
  TVxModifyAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxModifyAction() override;
  bool CanPopupMenu() const override { return false; }

  TVxActionSelection* Selection() const { return FSelection.get(); }
  void Reset() override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  std::unique_ptr<TVxActionSelection> FSelection;
};

// View commands (pan, zoom): started over a running command; Esc ends only
// them.
class TVxViewAction : public TVxAction {
 public:
  using TVxAction::TVxAction;
  bool CanPopupMenu() const override { return false; }
};

class TVxDimAction : public TVxDrawAction {
 public:
  using TVxDrawAction::TVxDrawAction;
  bool CanPopupMenu() const override { return false; }
  // The document's active dimension style, nullptr without a document.
  TVxDimStyle* GetActiveDimStyle() const;
};

// Inquiry commands: clear the selection when they start.
class TVxInquiryAction : public TVxAction {
 public:
  TVxInquiryAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
};

// Dialog commands: a settings dialog opened by its word.  The constructor of
// the derived class opens the dialog and records its answer (SetResult);
// the command has finished when its constructor returns, so the layout frees
// it at once and the dispatcher answers the recorded result.  This base
// opens nothing and answers False: the word of a dialog that the program
// does not have.
class TVxDialogAction : public TVxAction {
 public:
  TVxDialogAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  bool StartResult() const override { return FResult; }

 protected:
  void SetResult(bool Value) { FResult = Value; }

 private:
  bool FResult = false;
};
