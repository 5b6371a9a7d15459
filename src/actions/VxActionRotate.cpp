/*
 * Rotates the source entities, or copies of them, about a base point. Steps other than 2 are left
 * to the base class for typed input; at step 2 the direction from the base point to the current
 * point drives the preview. A picked point or a typed angle then goes through AngleFits before
 * ApplyRotate changes anything, and Finish ends the command.
 */
#include "VxActionRotate.h"

#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxPolyline.h"

namespace {

constexpr const char* BasePointPrompt = "指定基点";
constexpr const char* AnglePrompt = "指定旋转角度或 [复制(C)]:";
constexpr const char* CopyMessage = "复制旋转选中的对象.";
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxActionRotate::TVxActionRotate(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxActionCoupleMod(ADocument, ALayout, AArgs, BasePointPrompt, AnglePrompt) {}

bool TVxActionRotate::UpdatePreview() {
  if (Step() != 2) return false;
  const TPoint2D B = BasePoint();
  const double Angle = GetAngle(B, CurrentPoint());
  ShowPreviewLine();
  if (UseOutline())
    ShowOutline([&](TVxPolyline* O) { O->Rotate(B, Angle); });
  else
    TransformClones([&](TVxEntity* C) { C->Rotate(B, Angle); });
  return true;
}

// Copy mode turns the clones and commits them, without turning the sources here; otherwise the
// sources are turned in place and the clones are dropped.
bool TVxActionRotate::ApplyRotate(double Angle) {
  const TPoint2D B = BasePoint();
  if (FCopyMode) return CommitClones([&](TVxEntity* C) { C->Rotate(B, Angle); });
  for (TVxEntity* S : Sources()) S->Rotate(B, Angle);
  FreeClones();
  Invalidate();
  return true;
}

bool TVxActionRotate::AngleFits(double Angle) {
  const TPoint2D B = BasePoint();
  return SourcesFit([&](const TPoint2D& P) { return RotatePoint(B, P, Angle); },
                    [&](TVxEntity* C) { C->Rotate(B, Angle); });
}

bool TVxActionRotate::SetSecondPoint(const TPoint2D& P) {
  if (Step() != 2) return false;
  SetCurrentPoint(P);
  // On the base point there is no direction to measure.
  if (!NotEqualPoint(P, BasePoint(), SamePointEps)) return false;
  const double Angle = GetAngle(BasePoint(), P);
  if (!AngleFits(Angle) || !ApplyRotate(Angle)) return false;
  LogAnswer(AnglePrompt, FormatPoint(P));
  Finish();
  return true;
}

bool TVxActionRotate::CommandInput(const std::string& Text) {
  if (Step() != 2) return TVxActionCoupleMod::CommandInput(Text);
  static const TVxKeywords Keywords = VxPromptKeywords(AnglePrompt, {"copy"});
  const TVxInput In = VxReadInput(Text, Keywords);
  if (In.IsKeyword(0)) {
    // The viewport frame is turned or scaled in place, never copied.
    if (!LeaveOutViewPortFrame()) return true;
    // The step stays at 2, so the angle is still asked for.
    FCopyMode = true;
    Prompt(CopyMessage, pkLog);
    Prompt(AnglePrompt, pkLog);
    return true;
  }
  // A typed angle is used also while the cursor rests on the base point.
  if (In.Is(TVxInputKind::Number) && !AngleFits(In.Number)) return true;
  if (In.Is(TVxInputKind::Number) && ApplyRotate(In.Number)) {
    LogAnswer(AnglePrompt, FormatAngle(In.Number));
    Finish();
    return true;
  }
  return Refuse(VxPointOrKeywordNeeded);
}
