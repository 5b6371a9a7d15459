#include "VxEditFit.h"

#include <cmath>
#include <memory>

#include "VxEntityFit.h"
#include "VxGeo2DRange.h"
#include "VxValueRange.h"
#include "VxViewport.h"

namespace {

// A frame keeps to the rule the readers hold frames to.
// and the viewport's view keeps finite through it.
bool FrameKeepsSize(const TVxViewPort& ViewPort, const TVxEntity& Trial) {
  const auto* Frame = dynamic_cast<const IVxViewPortFrame*>(&Trial);
  if (!Frame) return true;
  const TPoint2D C = Frame->GetFrameCenter();
  const double W = Frame->GetFrameWidth(), H = Frame->GetFrameHeight();
  return VxViewPortFrameFits(C, W, H) && ViewPort.FrameViewFits(C, W, H);
}

}  // namespace

bool VxEditFits(const TVxEntity* Source, TVxEntity& Trial, IVxAxes* Axes) {
  if (!VxEntityFits(Trial, Axes)) return false;
  if (const auto* VP = Source ? dynamic_cast<const TVxViewPort*>(Source->Owner()) : nullptr;
      VP && !FrameKeepsSize(*VP, Trial))
    return false;
  return true;
}

namespace {

// Whether Source's record box, taken through Map, lies well within the
// range: every coordinate within +-1e307, so that the box's sides and its
// diagonal are numbers however the map rounds.
bool RecordBoxKeepsRange(const TVxEntity& Source,
                         const std::function<TPoint2D(const TPoint2D&)>& Map) {
  constexpr double Limit = 1e307;
  TRect2D Box;
  if (!Source.RecordBox(Box)) return false;
  const TRect2D R = VxMappedBounds(Box, Map);
  for (double V : {R.X1, R.Y1, R.X2, R.Y2})
    if (!(std::fabs(V) <= Limit)) return false;
  return true;
}

bool EditsFit(const TVxEntityArray& Sources, const std::function<TPoint2D(const TPoint2D&)>* Map,
              const std::function<void(TVxEntity*)>& Change, IVxAxes* Axes) {
  for (TVxEntity* S : Sources) {
    if (!S || (Map && RecordBoxKeepsRange(*S, *Map))) continue;
    // Assigned and changed in one bracket: regenerated once.
    std::unique_ptr<TVxEntity> Trial =
        TVxEntity::CreateByTypeID(S->GetTypeID(), S->GetDocument(), false);
    if (!Trial) continue;
    Trial->BeginUpdate();
    try {
      Trial->Assign(S);
      Trial->SetFlag(efNormalDraw, false);
      Trial->SetVisible(false);
      Change(Trial.get());
    } catch (...) {
      Trial->EndUpdate();
      throw;
    }
    Trial->EndUpdate();
    if (!VxEditFits(S, *Trial, Axes)) return false;
  }
  return true;
}

}  // namespace

bool VxEditsFit(const TVxEntityArray& Sources, const std::function<void(TVxEntity*)>& Change,
                IVxAxes* Axes) {
  return EditsFit(Sources, nullptr, Change, Axes);
}

bool VxAffineEditsFit(const TVxEntityArray& Sources,
                      const std::function<TPoint2D(const TPoint2D&)>& Map,
                      const std::function<void(TVxEntity*)>& Change, IVxAxes* Axes) {
  return EditsFit(Sources, &Map, Change, Axes);
}

bool VxMadeFit(const std::vector<std::unique_ptr<TVxEntity>>& Made, IVxAxes* Axes) {
  for (const std::unique_ptr<TVxEntity>& E : Made)
    if (E && !VxEditFits(nullptr, *E, Axes)) return false;
  return true;
}
