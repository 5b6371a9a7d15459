#include "VxEntityFit.h"

#include "VxEntity.h"
#include "geometry/VxGeo2DRange.h"

namespace {

TVxKindValuesFit KindValuesFit = nullptr;

}  // namespace

bool VxValuesFit(const TVxEntity& Entity) {
  return VxBoundsFit(Entity.Bounds()) && (!KindValuesFit || KindValuesFit(Entity));
}

void VxSetKindValuesFit(TVxKindValuesFit Check) { KindValuesFit = Check; }
