#include "VxValueRange.h"

#include "VxEntity.h"

bool VxEntityFits(TVxEntity& Entity, IVxAxes* Axes) {
  Entity.Update(Axes);
  return VxBoundsFit(Entity.Bounds());
}
