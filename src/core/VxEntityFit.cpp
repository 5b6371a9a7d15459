#include "VxEntityFit.h"

#include <cmath>

#include "VxEntity.h"

namespace {

TVxKindValuesFit KindValuesFit = nullptr;

}  // namespace

bool VxValuesFit(const TVxEntity& Entity) {
  const TRect2D& B = Entity.Bounds();
  for (double V : {B.X1, B.Y1, B.X2, B.Y2})
    if (!std::isfinite(V)) return false;
  return !KindValuesFit || KindValuesFit(Entity);
}

void VxSetKindValuesFit(TVxKindValuesFit Check) { KindValuesFit = Check; }
