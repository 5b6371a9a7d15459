#include "VxEditFit.h"

#include <memory>

#include "VxEntityFit.h"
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

bool VxEditsFit(const TVxEntityArray& Sources, const std::function<void(TVxEntity*)>& Change,
                IVxAxes* Axes) {
  for (TVxEntity* S : Sources) {
    if (!S) continue;
    std::unique_ptr<TVxEntity> Trial = S->Clone();
    if (!Trial) continue;
    Trial->SetFlag(efNormalDraw, false);
    Trial->SetVisible(false);
    Trial->BeginUpdate();
    try {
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

bool VxMadeFit(const std::vector<std::unique_ptr<TVxEntity>>& Made, IVxAxes* Axes) {
  for (const std::unique_ptr<TVxEntity>& E : Made)
    if (E && !VxEditFits(nullptr, *E, Axes)) return false;
  return true;
}
