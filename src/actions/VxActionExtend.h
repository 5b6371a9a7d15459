// The extend command (see VxActionTrim.h): its boundaries are the selected
// entities themselves, so a boundary lengthened earlier reaches further.
#pragma once

#include "VxActionTrim.h"

class TVxActionExtend : public TVxActionBoundaryMod {
 public:
  TVxActionExtend(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "extend"; }

  bool CollectBoundaries() override;
  bool ExtendAt(const TPoint2D& Point);
  bool PickAt(const TPoint2D& Point) override { return ExtendAt(Point); }
  size_t BoundaryCount() const { return FBoundaries.size(); }

 private:
  TVxEntityArray FBoundaries;
};
