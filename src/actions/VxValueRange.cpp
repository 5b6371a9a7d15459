#include "VxValueRange.h"

#include <algorithm>
#include <cmath>

#include "VxEntity.h"
#include "VxHatch.h"
#include "VxHatchLines.h"

bool VxPatternScaleFits(const TVxPatternLines* Lines, double Scale) {
  if (!std::isfinite(Scale)) return false;
  double Reach = 0;
  for (int32_t I = 0; Lines && I < Lines->Count(); ++I) {
    const TVxPatternLine* L = Lines->GetItem(I);
    for (double V : {L->OriginX(), L->OriginY(), L->DeltaX(), L->DeltaY()})
      Reach = std::max(Reach, std::fabs(V));
    for (double D : L->Dashes()) Reach = std::max(Reach, std::fabs(D));
  }
  // A point at the reach on both axes, turned by the hatch's angle, and the
  // sum of two of them stay finite.
  return std::isfinite(2 * std::hypot(Reach, Reach) * std::fabs(Scale));
}

bool VxEntityFits(TVxEntity& Entity, IVxAxes* Axes) {
  Entity.Update(Axes);
  if (const auto* H = dynamic_cast<const TVxHatch*>(&Entity);
      H && H->Pattern() && !VxPatternScaleFits(H->Pattern()->PatternLines(), H->HatchScale()))
    return false;
  return VxBoundsFit(Entity.Bounds());
}
