// The explode command: polylines, rectangles, hatches and block references
// of the selection are replaced by the simple entities they consist of.
// With such entities selected before the command it runs at once and ends;
// otherwise it selects objects until a right click or Enter.
#pragma once

#include <memory>

#include "VxAction.h"
#include "VxEntity.h"

class TVxActionSelection;

class TVxActionExplode : public TVxAction {
 public:
  TVxActionExplode(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionExplode() override;
  static std::string GetCommandName() { return "explode"; }

  // The explodable entities of the selection, the last selected first; a
  // paper layout's viewport frame is not among them.
  TVxEntityArray GetExplodable() const;
  // Replaces each explodable entity by its pieces; logs how many there were.
  bool ExplodeEntities(const TVxEntityArray& List);

  bool CommandInput(const std::string& Text) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  // The right click ends the selection; no context menu takes it.
  bool CanPopupMenu() const override { return false; }

  TVxActionSelection* Selection() const { return FSelection.get(); }

 private:
  // Explodes what was picked and ends the command.
  void Explode();

  std::unique_ptr<TVxActionSelection> FSelection;
};
