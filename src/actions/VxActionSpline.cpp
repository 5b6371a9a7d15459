/*
 * Collects fitting points from clicks or typed text and makes one spline through them. The first
 * point leads to step 1, where AddPoint appends to FFitPoints. FPreview is the line from the last
 * point to the cursor, and FSpline is refitted on mouse moves through the accepted points plus the
 * cursor. FinishSpline sets that same FSpline to the accepted points alone and commits it.
 */
#include "VxActionSpline.h"

#include "VxCommandInput.h"
#include "VxDrawPreview.h"
#include "VxGeo2DBasic.h"

namespace {

constexpr const char* FirstPrompt = "指定第一点";
constexpr const char* NextPrompt = "指定下一个点";
constexpr double SameEps = 1e-8;

}  // namespace

TVxActionSpline::TVxActionSpline(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FPreview(VxMakePreview<TVxLine>(ADocument)),
      FSpline(VxMakePreview<TVxSpline>(ADocument)) {
  Prompt(FirstPrompt, pkCmd);
}

TVxActionSpline::~TVxActionSpline() = default;

bool TVxActionSpline::SetFirstPoint(const TPoint2D& P) {
  if (Step() != 0) return false;
  FPreview->SetXData(TSegment2D{P, P});
  FPreview->SetVisible(true);
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetDraftingFlag(TVxActionPermission::Perpendicular, true);
  SetLastPoint(P);
  PromptStep(FirstPrompt, FormatPoint(P), NextPrompt);
  // The list holds this point before step 1 begins, so back() has something to read there.
  FFitPoints = {P};
  SetStep(1);
  Invalidate();
  return true;
}

bool TVxActionSpline::AddPoint(const TPoint2D& P) {
  if (Step() != 1 || FFitPoints.empty()) return false;
  FPreview->SetPoint(1, P);
  // A repeated click within 1e-8 of the last point adds nothing. Only the last point is compared,
  // so the spline may come back to an earlier one.
  if (!NotEqualPoint(FFitPoints.back(), P, SameEps)) return false;
  FFitPoints.push_back(P);
  FPreview->SetXData(TSegment2D{P, P});
  SetLastPoint(P);
  LogAnswer(NextPrompt, FormatPoint(P));
  Invalidate();
  return true;
}

void TVxActionSpline::FinishSpline(bool Closed) {
  if (Step() == 1 && FFitPoints.size() >= 2 && FSpline) {
    // The last mouse move left the cursor in FSpline as an extra point. After 3 clicks and a move
    // it holds 4 points; this puts it back to the 3 accepted.
    FSpline->SetFittingPoints(FFitPoints);
    FSpline->SetClosed(Closed);
    VxCommitPreview(*this, FSpline);
  }
  // With fewer than two points nothing was committed, and the preview is dropped here; the command
  // ends either way.
  FSpline.reset();
  Finish();
}

bool TVxActionSpline::CommandInput(const std::string& Text) {
  TPoint2D Last = FFitPoints.empty() ? TPoint2D{0, 0} : FFitPoints.back();
  TVxInputBase Where;
  // Where keeps a pointer to the local Last, which must therefore outlive the read. After a point
  // at (5,5), "@2,0" means (7,5).
  if (Step() == 1) Where.Base = &Last;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) {
    FinishSpline(false);
    return true;
  }
  if (In.Text == "c" || In.Text == "close") {
    FinishSpline(true);
    return true;
  }
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  return Step() == 0 ? SetFirstPoint(In.Point) : AddPoint(In.Point);
}

void TVxActionSpline::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                 const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() != 1 || !FSpline) return;
    FPreview->SetPoint(1, Point);
    // The cursor goes into a copy, so FFitPoints holds accepted points only.
    TPoint2DArray Points = FFitPoints;
    Points.push_back(Point);
    FSpline->SetFittingPoints(Points);
    FSpline->SetVisible(true);
    Invalidate();
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (Step() == 0)
      SetFirstPoint(Point);
    else
      AddPoint(Point);
  } else if (Button == mbRight) {
    FinishSpline(false);
  }
}

void TVxActionSpline::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active()) return;
  VxPaintPreview(FPreview.get(), Layout, Canvas);
  VxPaintPreview(FSpline.get(), Layout, Canvas);
}
