// The move command: select objects, a base point and a second point; the
// objects move by the displacement between them and the command ends.
#pragma once

#include "VxActionCopy.h"

class TVxActionMove : public TVxActionCopy {
 public:
  TVxActionMove(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "move"; }

  bool SetSecondPoint(const TPoint2D& P) override;
};
