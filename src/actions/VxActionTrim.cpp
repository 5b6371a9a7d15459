/*
 * Runs the boundary and pick steps behind trimming. While step 0 is open, typed text other than
 * Enter goes to the selection; ending it calls CollectBoundaries, which fills FBoundaries and
 * decides whether step 1 opens. In step 1 each point goes through PickAt to TrimAt, which replaces
 * the entity found there with the pieces its own Trim returns. The command stays in step 1 after a
 * pick, so one set of boundaries serves many picks.
 */
#include "VxActionTrim.h"

#include "VxActionSelection.h"
#include "VxCommandInput.h"
#include "VxLayout.h"

namespace {

constexpr const char* SelectObjectsPrompt = "选择对象";
constexpr const char* TrimPrompt = "选择要裁剪的对象";
constexpr const char* CannotTrim = "不能裁剪这个对象.";

}  // namespace

TVxActionBoundaryMod::TVxActionBoundaryMod(TVxDocument* ADocument, TVxLayout* ALayout,
                                           const std::string& AArgs, const std::string& APickPrompt)
    : TVxModifyAction(ADocument, ALayout, AArgs), FPickPrompt(APickPrompt) {}

void TVxActionBoundaryMod::Start() {
  if (!EnterPickStep()) Prompt(SelectObjectsPrompt, pkCmd);
}

// False leaves the step at 0, which Start answers with the selection prompt and EndBoundaryStep
// with the end of the command.
bool TVxActionBoundaryMod::EnterPickStep() {
  if (!CollectBoundaries()) return false;
  Selection()->SetActive(false);
  SetStep(1);
  Prompt(FPickPrompt, pkCmd);
  return true;
}

void TVxActionBoundaryMod::EndBoundaryStep() {
  Selection()->SetActive(false);
  if (!EnterPickStep()) Finish();
}

TVxEntityArray TVxActionBoundaryMod::SelectedCurves() const {
  TVxEntityArray R;
  for (TVxObject* O : GetSelectedEntities()) {
    auto* E = dynamic_cast<TVxEntity*>(O);
    // The curves: line, ray, construction line, rectangle, circle, arc,
    // ellipse, polyline and spline.
    if (E && E->IsCurve()) R.push_back(E);
  }
  return R;
}

TVxEntity* TVxActionBoundaryMod::EntityAt(const TPoint2D& P) const { return GetEntityAtPoint(P); }

bool TVxActionBoundaryMod::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  if (Step() == 0) {
    if (!In.Is(TVxInputKind::Enter)) return Selection()->CommandInput(Text);
    EndBoundaryStep();
    return true;
  }
  switch (In.Kind) {
    // Enter does not end the pick step; the right press does.
    case TVxInputKind::Enter: return Refuse(VxPointNeeded);
    case TVxInputKind::Point: return PickAt(In.Point);
    default: Prompt(FPickPrompt, pkCmd); return Refuse(VxInvalidPoint);
  }
}

void TVxActionBoundaryMod::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                      TShiftState Shift, const TPoint2D& Point,
                                      const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (Step() == 1) PickAt(Point);
  } else if (Button == mbRight) {
    if (Step() == 0)
      EndBoundaryStep();
    else
      Finish();
  }
}

TVxActionTrim::TVxActionTrim(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxActionBoundaryMod(ADocument, ALayout, AArgs, TrimPrompt) {
  // CollectBoundaries is pure virtual in the base, so Start has to wait until this constructor's
  // body, where the override can be reached.
  Start();
}

TVxActionTrim::~TVxActionTrim() = default;

bool TVxActionTrim::CollectBoundaries() {
  if (!GetLayout()) return false;
  FBoundaries.clear();
  // Clones are kept because a boundary may itself be picked and removed by TrimAt; its copy still
  // bounds the later picks.
  for (TVxEntity* E : SelectedCurves())
    if (std::unique_ptr<TVxEntity> C = E->Clone()) FBoundaries.push_back(std::move(C));
  return !FBoundaries.empty();
}

bool TVxActionTrim::TrimAt(const TPoint2D& Point) {
  TVxEntity* E = EntityAt(Point);
  if (!E) return false;
  // The viewport frame bounds a trim but is not cut into pieces itself.
  if (IsViewPortFrame(E)) return Refuse(VxViewPortFrameRefused);
  TVxEntityArray Bounds;
  for (const std::unique_ptr<TVxEntity>& B : FBoundaries) Bounds.push_back(B.get());
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  E->Trim(Bounds, Point, Pieces);
  // No pieces means nothing was cut: the object stays in the drawing untouched.
  if (Pieces.empty()) return Refuse(CannotTrim);
  for (std::unique_ptr<TVxEntity>& P : Pieces) {
    std::unique_ptr<TVxEntity> Obj(P.release());
    AddEntity(Obj);
  }
  // E may be one of the selected boundaries, so it leaves the selection before it leaves the
  // drawing.
  UnselectEntity(E);
  RemoveEntity(E);
  Invalidate();
  return true;
}
