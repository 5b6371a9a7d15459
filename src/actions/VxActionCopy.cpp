/*
 * Adds the displacement to the shared select, base point, second point dialogue. Preview, range
 * check and commit all move from the base point to the current point, so what is shown is what
 * gets added.
 */
#include "VxActionCopy.h"

#include "VxPolyline.h"

namespace {

constexpr const char* BasePointPrompt = "指定基点";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxActionCopy::TVxActionCopy(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxActionCopy(ADocument, ALayout, AArgs, true) {}

TVxActionCopy::TVxActionCopy(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                             bool ACopies)
    : TVxActionCoupleMod(ADocument, ALayout, AArgs, BasePointPrompt, SecondPointPrompt, ACopies) {}

bool TVxActionCopy::UpdatePreview() {
  if (Step() != 2) return false;
  const TPoint2D B = BasePoint(), P = CurrentPoint();
  ShowPreviewLine();
  if (UseOutline())
    ShowOutline([&](TVxPolyline* O) { O->MoveFromTo(B, P); });
  else
    TransformClones([&](TVxEntity* C) { C->MoveFromTo(B, P); });
  return true;
}

bool TVxActionCopy::CommitCopies() {
  // The displacement is measured from the base point, not from the last copy: with the base at
  // (0,0), points (5,0) and (8,0) give copies shifted by 5 and 8.
  const TPoint2D B = BasePoint(), P = CurrentPoint();
  return CommitClones([&](TVxEntity* C) { C->MoveFromTo(B, P); });
}

bool TVxActionCopy::DisplacementFits(const TPoint2D& P) {
  const double DX = P.X - BasePoint().X, DY = P.Y - BasePoint().Y;
  const TPoint2D B = BasePoint();
  return SourcesFit(
      [&](const TPoint2D& Q) {
        return TPoint2D{Q.X + DX, Q.Y + DY};
      },
      [&](TVxEntity* C) { C->MoveFromTo(B, P); });
}

bool TVxActionCopy::SetSecondPoint(const TPoint2D& P) {
  if (Step() != 2) return false;
  SetCurrentPoint(P);
  // A point within the tolerance of the last one on both axes adds no second set on top of the
  // first.
  if (std::abs(P.X - FLastCopyPoint.X) > SamePointEps ||
      std::abs(P.Y - FLastCopyPoint.Y) > SamePointEps) {
    if (!DisplacementFits(P)) return true;
    // Committing empties the clones, so they are gathered anew for the next preview.
    if (CommitCopies()) GatherSelection();
    FLastCopyPoint = P;
  }
  LogAnswer(SecondPointPrompt, FormatPoint(P));
  return true;
}
