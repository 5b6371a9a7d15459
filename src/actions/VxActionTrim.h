// The trim and extend commands: select boundary objects (or take the ones
// selected before the command), then pick objects one by one: trim cuts the
// picked part away between the nearest boundaries, extend lengthens the
// nearer end up to the next boundary.  A right click ends either command.
#pragma once

#include <memory>
#include <vector>

#include "VxBaseActions.h"
#include "VxEntity.h"

// The boundary step and the pick step both commands share.
class TVxActionBoundaryMod : public TVxModifyAction {
 public:
  // Steps: 0 select boundary objects, 1 pick objects.
  TVxActionBoundaryMod(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                       const std::string& APickPrompt);

  // The boundaries from the curves of the layout's selection; False when
  // there is none.
  virtual bool CollectBoundaries() = 0;
  // Cuts or lengthens the object at Point.
  virtual bool PickAt(const TPoint2D& Point) = 0;

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 protected:
  // The selected curves (line .. spline) in the order of selection.
  TVxEntityArray SelectedCurves() const;
  // After the constructor of a subclass: the pick step at once with a
  // selection that holds boundaries.
  void Start();
  TVxEntity* EntityAt(const TPoint2D& P) const;

 private:
  // Ends the boundary step: the pick step, or the end without boundaries.
  void EndBoundaryStep();
  bool EnterPickStep();

  std::string FPickPrompt;
};

class TVxActionTrim : public TVxActionBoundaryMod {
 public:
  TVxActionTrim(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionTrim() override;
  static std::string GetCommandName() { return "trim"; }

  // Copies of the boundaries as they were when the pick step began.
  bool CollectBoundaries() override;
  bool TrimAt(const TPoint2D& Point);
  bool PickAt(const TPoint2D& Point) override { return TrimAt(Point); }
  size_t BoundaryCount() const { return FBoundaries.size(); }

 private:
  std::vector<std::unique_ptr<TVxEntity>> FBoundaries;
};
