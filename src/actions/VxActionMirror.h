// The mirror command: select objects, then two points of the mirror line;
// mirrored copies are added and the objects stay.
#pragma once

#include "VxActionCoupleMod.h"

class TVxActionMirror : public TVxActionCoupleMod {
 public:
  TVxActionMirror(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "mirror"; }

  bool CommitMirror();
  bool UpdatePreview() override;
  bool SetSecondPoint(const TPoint2D& P) override;
};
