#include "VxEditFit.h"

#include <cmath>
#include <memory>

#include "VxValueRange.h"
#include "VxViewport.h"

namespace {

// Whether a span of Size about Center keeps a size once its ends are
// rounded to doubles.
bool SpanKeepsSize(double Center, double Size) {
  const double Half = Size / 2;
  const double Span = (Center + Half) - (Center - Half);
  return std::isfinite(Span) && Span > 1e-8;
}

bool FrameKeepsSize(const TVxEntity& Trial) {
  const auto* Frame = dynamic_cast<const IVxViewPortFrame*>(&Trial);
  if (!Frame) return true;
  const TPoint2D C = Frame->GetFrameCenter();
  return SpanKeepsSize(C.X, Frame->GetFrameWidth()) && SpanKeepsSize(C.Y, Frame->GetFrameHeight());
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
