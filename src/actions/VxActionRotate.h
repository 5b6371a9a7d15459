// The rotate command: select objects, a base point, then the angle: the
// direction from the base point to a clicked point, or a typed number of
// degrees counter-clockwise.  "c" rotates copies and keeps the objects.
#pragma once

#include "VxActionCoupleMod.h"

class TVxActionRotate : public TVxActionCoupleMod {
 public:
  TVxActionRotate(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "rotate"; }

  bool CopyMode() const { return FCopyMode; }
  // Rotates the objects (or copies of them) about the base point.
  bool ApplyRotate(double Angle);
  // Whether the objects turned by Angle about the base point keep their
  // coordinates within the range of doubles; otherwise refused.
  bool AngleFits(double Angle);

  bool CommandInput(const std::string& Text) override;
  bool UpdatePreview() override;
  bool SetSecondPoint(const TPoint2D& P) override;

 private:
  bool FCopyMode = false;
};
