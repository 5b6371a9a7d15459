#include "VxValueRange.h"

#include <algorithm>
#include <cmath>

#include "VxBlocks.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxHatch.h"
#include "VxHatchLines.h"
#include "VxInsert.h"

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

namespace {

// Whether the copies of an insert's block fit: they are its pieces scaled
// about the block's origin, turned and moved to the insert's position, so
// the block's extents taken the same way must fit (a piece that would not
// is not copied at all, which would leave the insert showing nothing).
bool BlockCopiesFit(const TVxInsert& I) {
  const TVxBlock* Block = I.Block();
  if (!Block) return true;
  const TPoint2D O = Block->Origin(), P = I.Position();
  double S = 0, C = 1;
  SinCosDeg(I.Rotation(), S, C);
  return VxBoundsFit(VxMappedBounds(Block->Entities()->GetExtents(), [&](const TPoint2D& Q) {
    const double X = (Q.X - O.X) * I.ScaleX(), Y = (Q.Y - O.Y) * I.ScaleY();
    return TPoint2D{P.X + X * C - Y * S, P.Y + X * S + Y * C};
  }));
}

}  // namespace

bool VxEntityFits(TVxEntity& Entity, IVxAxes* Axes) {
  if (const auto* I = dynamic_cast<const TVxInsert*>(&Entity); I && !BlockCopiesFit(*I))
    return false;
  Entity.Update(Axes);
  if (const auto* H = dynamic_cast<const TVxHatch*>(&Entity);
      H && H->Pattern() && !VxPatternScaleFits(H->Pattern()->PatternLines(), H->HatchScale()))
    return false;
  return VxBoundsFit(Entity.Bounds());
}
