// The match-properties command: the layer, colour, line type, line weight
// and line-type scale of one source entity are given to any number of
// target entities, until Enter or a right click.  One run is one undo step.
#pragma once

#include <memory>
#include <string>

#include "VxAction.h"
#include "VxEntity.h"

class TVxActionSelection;

class TVxActionMatchProp : public TVxAction {
 public:
  TVxActionMatchProp(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionMatchProp() override;
  static std::string GetCommandName() { return "matchprop"; }

  TVxEntity* Source() const { return FSource; }

  // The entity at P becomes the source (at the first step only).
  void PickSource(const TPoint2D& P);
  // Gives the source's properties to every picked entity but the source.
  void ApplyToTargets(const TVxEntityArray& Entities);

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  TVxEntity* FSource = nullptr;
  std::unique_ptr<TVxActionSelection> FSelection;
};
