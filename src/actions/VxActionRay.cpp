/*
 * Draws rays from one base point, one for each through point, until Enter or a right click ends
 * the run. SetBasePoint fixes the base in step 0 and shows a preview ray; in step 1 mouse moves
 * turn that preview, and AddRay commits it and starts another from the same base. The step never
 * goes back, so the base holds for the whole run.
 */
#include "VxActionRay.h"

#include "VxCommandInput.h"
#include "VxDrawPreview.h"
#include "VxGeo2DBasic.h"

namespace {

constexpr const char* BasePrompt = "指定基点";
constexpr const char* ThroughPrompt = "指定通过点";
constexpr double SameEps = 1e-8;

}  // namespace

TVxActionRay::TVxActionRay(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs), FPreview(NewPreview()) {
  Prompt(BasePrompt, pkCmd);
}

TVxActionRay::~TVxActionRay() = default;

std::unique_ptr<TVxRay> TVxActionRay::NewPreview() const {
  return VxMakePreview<TVxRay>(Document());
}

bool TVxActionRay::SetBasePoint(const TPoint2D& P) {
  if (Step() != 0) return false;
  FBasePoint = P;
  FPreview->SetPoint(0, P);
  FPreview->SetPoint(1, P);
  FPreview->SetVisible(true);
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetDraftingFlag(TVxActionPermission::Perpendicular, true);
  SetLastPoint(P);
  PromptStep(BasePrompt, FormatPoint(P), ThroughPrompt);
  SetStep(1);
  Invalidate();
  return true;
}

bool TVxActionRay::AddRay(const TPoint2D& P) {
  if (Step() != 1) return false;
  // The preview itself is what gets committed, so it takes P first. A P on the base point would
  // leave the ray without a direction, and nothing is added.
  FPreview->SetPoint(1, P);
  if (!NotEqualPoint(P, FBasePoint, SameEps)) return false;
  VxCommitPreview(*this, FPreview);
  // Mouse moves and Paint go on using FPreview, so a new ray takes its place at once.
  FPreview = NewPreview();
  FPreview->BeginUpdate();
  FPreview->SetPoint(0, FBasePoint);
  FPreview->SetPoint(1, FBasePoint);
  FPreview->EndUpdate();
  FPreview->SetVisible(true);
  // Set to the base and not to P, because the next ray starts there too.
  SetLastPoint(FBasePoint);
  LogAnswer(ThroughPrompt, FormatPoint(P));
  Invalidate();
  return true;
}

bool TVxActionRay::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  if (Step() == 1) Where = TVxInputBase{&FBasePoint, &FCursorPoint};
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) {
    Finish();
    return true;
  }
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  return Step() == 0 ? SetBasePoint(In.Point) : AddRay(In.Point);
}

void TVxActionRay::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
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
      SetBasePoint(Point);
    else
      AddRay(Point);
  } else if (Button == mbRight) {
    Finish();
  }
}

void TVxActionRay::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (Active()) VxPaintPreview(FPreview.get(), Layout, Canvas);
}
