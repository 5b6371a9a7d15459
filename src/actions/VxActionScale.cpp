/*
 * Resizes the selected objects, or copies of them, about a base point. The factor is either the
 * distance from that point to a click or a typed number. Both are taken at step 2 and pass
 * FactorFits before ApplyScale, so a factor refused there changes no object, while a success is
 * logged and ends the command. UpdatePreview applies the cursor's distance to the outline or the
 * clones in the meantime.
 */
#include "VxActionScale.h"

#include <cmath>

#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxPolyline.h"

namespace {

constexpr const char* BasePointPrompt = "指定基点";
constexpr const char* FactorPrompt = "指定比例因子或 [复制(C)]";
constexpr const char* CopyMessage = "复制缩放选中的对象.";
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxActionScale::TVxActionScale(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxActionCoupleMod(ADocument, ALayout, AArgs, BasePointPrompt, FactorPrompt) {}

bool TVxActionScale::UpdatePreview() {
  if (Step() != 2) return false;
  const TPoint2D B = BasePoint();
  // The distance in drawing units is the factor itself: base (0,0) and cursor (3,4) show the
  // objects 5 times as large.
  const double Factor = DistPointToPoint(CurrentPoint(), B);
  ShowPreviewLine();
  if (UseOutline())
    ShowOutline([&](TVxPolyline* O) { O->Scale(B, Factor); });
  else
    TransformClones([&](TVxEntity* C) { C->Scale(B, Factor); });
  return true;
}

bool TVxActionScale::ApplyScale(double Factor) {
  const TPoint2D B = BasePoint();
  // Copy mode scales and commits the clones and leaves the sources as they are; otherwise the
  // sources change in place and the clones are freed.
  if (FCopyMode) return CommitClones([&](TVxEntity* C) { C->Scale(B, Factor); });
  for (TVxEntity* S : Sources()) S->Scale(B, Factor);
  FreeClones();
  Invalidate();
  return true;
}

bool TVxActionScale::FactorFits(double Factor) {
  const TPoint2D B = BasePoint();
  return SourcesFit(
      [&](const TPoint2D& P) {
        // With base 10, coordinate 12 and factor 3 this gives 10 + 2 * 3 = 16.
        return TPoint2D{B.X + (P.X - B.X) * Factor, B.Y + (P.Y - B.Y) * Factor};
      },
      [&](TVxEntity* C) { C->Scale(B, Factor); });
}

bool TVxActionScale::SetSecondPoint(const TPoint2D& P) {
  if (Step() != 2) return false;
  SetCurrentPoint(P);
  // A click on the base point would give factor 0 and collapse the objects, so the step stays
  // open.
  if (!NotEqualPoint(P, BasePoint(), SamePointEps)) return false;
  const double Factor = DistPointToPoint(P, BasePoint());
  if (!FactorFits(Factor) || !ApplyScale(Factor)) return false;
  LogAnswer(FactorPrompt, FormatPoint(P));
  Finish();
  return true;
}

bool TVxActionScale::CommandInput(const std::string& Text) {
  if (Step() != 2) return TVxActionCoupleMod::CommandInput(Text);
  static const TVxKeywords Keywords = VxPromptKeywords(FactorPrompt, {"copy"});
  const TVxInput In = VxReadInput(Text, Keywords);
  if (In.IsKeyword(0)) {
    // The viewport frame is turned or scaled in place, never copied.
    if (!LeaveOutViewPortFrame()) return true;
    FCopyMode = true;
    Prompt(CopyMessage, pkLog);
    Prompt(FactorPrompt, pkLog);
    return true;
  }
  // A typed factor is used also while the cursor rests on the base point.
  if (In.Is(TVxInputKind::Number) && std::abs(In.Number) > SamePointEps) {
    // The sign is dropped: -2 doubles the objects just as 2 does, without mirroring them.
    const double Factor = std::abs(In.Number);
    // A factor that takes the objects past the range of doubles is refused
    // with its own word; the command waits for another.
    if (!FactorFits(Factor)) return true;
    if (ApplyScale(Factor)) {
      LogAnswer(FactorPrompt, FormatLength(Factor));
      Finish();
      return true;
    }
  }
  // A typed 0 and a failed commit of the copies both end up here.
  return Refuse(VxPointOrKeywordNeeded);
}
