/*
 * Measures between two points and writes the result to the command log. Step 0 waits for the first
 * point and step 1 for the second; clicks and typed points both end in SetFirstPoint or
 * SetSecondPoint, which check the step themselves. FPreview is both the rubber line on screen and
 * the source of the reported figures, while FCursorPoint keeps the last cursor position for typed
 * input.
 */
#include "VxActionDistance.h"

#include "VxCommandInput.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"

namespace {

constexpr const char* FirstPointPrompt = "指定第一点";
constexpr const char* NextPointPrompt = "指定下一个点";
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxActionDistance::TVxActionDistance(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxInquiryAction(ADocument, ALayout, AArgs),
      FPreview(CreateEntity<TVxLine>(ADocument, false)) {
  FPreview->SetFlag(efNormalDraw, false);
  FPreview->SetVisible(false);
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, true);
  SetCursorStyle(csDraw);
  Prompt(FirstPointPrompt, pkCmd);
}

TVxActionDistance::~TVxActionDistance() = default;

bool TVxActionDistance::SetFirstPoint(const TPoint2D& P) {
  if (Step() != 0) return false;
  // Both ends start at P, so the line has no length until the cursor moves or the second point
  // comes.
  FPreview->SetXData(TSegment2D{P, P});
  FPreview->SetVisible(true);
  // Ortho is not among the flags set in the constructor; it comes on once there is a first point
  // to align with.
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetDraftingFlag(TVxActionPermission::Perpendicular, true);
  SetLastPoint(P);
  PromptStep(FirstPointPrompt, FormatPoint(P), NextPointPrompt);
  SetStep(1);
  Invalidate();
  return true;
}

bool TVxActionDistance::SetSecondPoint(const TPoint2D& P) {
  if (Step() != 1) return false;
  const TPoint2D Start = FPreview->StartPoint();
  // The end is moved before the report because length, angle and deltas are read back from the
  // line. From (0,0) to (3,4) they are a length of 5 and deltas of 3 and 4.
  FPreview->SetPoint(1, P);
  if (!NotEqualPoint(Start, P, SamePointEps)) return false;
  FLastAngle = GetAngle(Start, P);
  LogAnswer(NextPointPrompt, FormatPoint(P));
  Prompt("Distance = " + FormatLength(FPreview->GetLength()) +
             ",   Angle = " + FormatAngle(FPreview->GetAngle()) + "\r\nDelta X = " +
             FormatLength(FPreview->DeltaX()) + ",   Delta Y = " + FormatLength(FPreview->DeltaY()),
         pkLog);
  Invalidate();
  Finish();
  return true;
}

bool TVxActionDistance::CommandInput(const std::string& Text) {
  const TPoint2D Start = FPreview->StartPoint();
  TVxInputBase Where;
  // Only the second point has a base to be relative to. The base holds pointers, so Start has to
  // live until VxReadInput returns.
  if (Step() == 1) Where = TVxInputBase{&Start, &FCursorPoint};
  const TVxInput In = VxReadInput(Text, {}, Where);
  switch (In.Kind) {
    case TVxInputKind::Enter: Finish(); return true;
    case TVxInputKind::Point:
      return Step() == 0 ? SetFirstPoint(In.Point) : SetSecondPoint(In.Point);
    default: return Refuse(VxInvalidPoint);
  }
}

void TVxActionDistance::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                   const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    FCursorPoint = Point;
    if (Step() == 1) {
      FPreview->SetPoint(1, Point);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (Step() == 0)
      SetFirstPoint(Point);
    else
      SetSecondPoint(Point);
  } else if (Button == mbRight) {
    Finish();
  }
}

void TVxActionDistance::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  // The line becomes visible in SetFirstPoint, so nothing is drawn while the first point is
  // awaited.
  if (!Active() || !Layout || !FPreview->GetVisible()) return;
  FPreview->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
