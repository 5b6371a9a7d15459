/*
 * Mirrors the chosen objects over the line through the base point and a second point. The base
 * class holds the points, the outline and the clones; this code supplies the reflection, once for
 * the preview and once for the commit.
 */
#include "VxActionMirror.h"

#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxPolyline.h"

namespace {

constexpr const char* FirstPointPrompt = "指定镜像线的第一点";
constexpr const char* SecondPointPrompt = "指定镜像线的第二点";
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxActionMirror::TVxActionMirror(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxActionCoupleMod(ADocument, ALayout, AArgs, FirstPointPrompt, SecondPointPrompt, true) {}

bool TVxActionMirror::UpdatePreview() {
  if (Step() != 2) return false;
  const TPoint2D B = BasePoint(), P = CurrentPoint();
  ShowPreviewLine();
  if (UseOutline()) {
    TPoint2DArray Out;
    MirrorPoints(TLine2D{B, P}, OutlinePoints(), Out);
    ShowOutlinePoints(Out);
  } else {
    TransformClones([&](TVxEntity* C) { C->Mirror(B, P); });
  }
  return true;
}

bool TVxActionMirror::CommitMirror() {
  const TPoint2D B = BasePoint(), P = CurrentPoint();
  return CommitClones([&](TVxEntity* C) { C->Mirror(B, P); });
}

// A point within 1e-8 of the base gives the line no direction and returns false. When SourcesFit
// fails the result is true, yet nothing is committed and the command does not finish.
bool TVxActionMirror::SetSecondPoint(const TPoint2D& P) {
  if (Step() != 2) return false;
  // Must come before CommitMirror, which reads the second point back through CurrentPoint.
  SetCurrentPoint(P);
  if (!NotEqualPoint(P, BasePoint(), SamePointEps)) return false;
  const TLine2D Line{BasePoint(), P};
  const TPoint2D B = BasePoint();
  if (!SourcesFit([&](const TPoint2D& Q) { return MirrorPoint(Line, Q); },
                  [&](TVxEntity* C) { C->Mirror(B, P); }))
    return true;
  CommitMirror();
  LogAnswer("指定第二点", FormatPoint(P));
  Finish();
  return true;
}
