// The scale command: select objects, a base point, then the factor: the
// distance from the base point to a clicked point, or a typed number (its
// absolute value; 0 is refused).  "c" scales copies and keeps the objects.
#pragma once

#include "VxActionCoupleMod.h"

class TVxActionScale : public TVxActionCoupleMod {
 public:
  TVxActionScale(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "scale"; }

  bool CopyMode() const { return FCopyMode; }
  // Scales the objects (or copies of them) about the base point.
  bool ApplyScale(double Factor);
  // Whether the objects scaled by Factor about the base point keep their
  // coordinates within the range of doubles; otherwise refused.
  bool FactorFits(double Factor);

  bool CommandInput(const std::string& Text) override;
  bool UpdatePreview() override;
  bool SetSecondPoint(const TPoint2D& P) override;

 private:
  bool FCopyMode = false;
};
