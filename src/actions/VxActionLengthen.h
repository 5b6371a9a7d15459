// The lengthen command: like stretch (VxActionStretch.h) it selects objects
// and ends on a right click without changing the drawing.
#pragma once

#include "VxActionStretch.h"

class TVxActionLengthen : public TVxActionStretch {
 public:
  using TVxActionStretch::TVxActionStretch;
  static std::string GetCommandName() { return "lengthen"; }
};
