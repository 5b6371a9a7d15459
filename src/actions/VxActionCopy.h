// The copy command: select objects, a base point, then every second point
// adds one set of copies displaced from the base point to it, until a right
// click ends the command.
#pragma once

#include "VxActionCoupleMod.h"

class TVxActionCopy : public TVxActionCoupleMod {
 public:
  TVxActionCopy(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "copy"; }

  bool UpdatePreview() override;
  bool SetSecondPoint(const TPoint2D& P) override;

 protected:
  // Copies: whether the command makes copies (copy) or moves the objects
  // (move).
  TVxActionCopy(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs, bool ACopies);
  // Adds the copies displaced from the base point to the current point.
  bool CommitCopies();
  // Whether the objects displaced from the base point to P keep their
  // coordinates within the range of doubles; otherwise refused.
  bool DisplacementFits(const TPoint2D& P);

 private:
  TPoint2D FLastCopyPoint{InvalidValue, InvalidValue};
};
