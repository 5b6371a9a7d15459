#include "VxEditFit.h"

#include <memory>

#include "VxEntityFit.h"
#include "VxValueRange.h"
#include "VxViewport.h"

namespace {

// A frame keeps to the rule the readers hold frames to.
bool FrameKeepsSize(const TVxEntity& Trial) {
  const auto* Frame = dynamic_cast<const IVxViewPortFrame*>(&Trial);
  return !Frame || VxViewPortFrameFits(Frame->GetFrameCenter(), Frame->GetFrameWidth(),
                                       Frame->GetFrameHeight());
}

}  // namespace

bool VxEditFits(const TVxEntity* Source, TVxEntity& Trial, IVxAxes* Axes) {
  if (!VxEntityFits(Trial, Axes)) return false;
  if (Source && dynamic_cast<const TVxViewPort*>(Source->Owner()) && !FrameKeepsSize(Trial))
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
