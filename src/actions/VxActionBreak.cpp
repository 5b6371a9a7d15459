/*
 * Splits one curve at one or two points and puts the resulting pieces in its place. Mouse clicks
 * and typed points take the same path: the step number sends each point to PickObject,
 * SetFirstBreakPoint or SetSecondBreakPoint, and the last of these in a run calls BreakObject and
 * then Finish. FTarget is set at step 0 and needed by the later steps. In one-point mode the first
 * break point also serves as the second, so step 2 is not entered.
 */
#include "VxActionBreak.h"

#include "VxActionSelection.h"
#include "VxCommandInput.h"
#include "VxLayout.h"
#include "VxPoint.h"

namespace {

constexpr const char* SelectObjectPrompt = "选择对象";
constexpr const char* CannotBreak = "不能打断这个对象";
constexpr const char* FirstPointPrompt = "指定第一个打断点";
constexpr const char* SecondPointPrompt = "指定第二个打断点";

// The marker starts hidden and stays out of the picture until a break point is set. Paint then
// draws it for as long as the action is active.
std::unique_ptr<TVxPoint> NewMarker(TVxDocument* Doc) {
  std::unique_ptr<TVxPoint> M = CreateEntity<TVxPoint>(Doc, false);
  M->SetStates(TVxPointStates{psXCross});
  M->SetDrawingUnits(false);
  M->SetFlag(efNormalDraw, false);
  M->SetVisible(false);
  return M;
}

// Args is taken by value because it is cut at the first blank, so "1p x" is compared as "1p". The
// match is exact, so "1points" is not a one-point word.
bool IsOnePointWord(std::string Args) {
  const size_t Blank = Args.find(' ');
  if (Blank != std::string::npos) Args.resize(Blank);
  return Args == "1p" || Args == "1pt" || Args == "1pnt" || Args == "1point";
}

}  // namespace

TVxActionBreak::TVxActionBreak(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxModifyAction(ADocument, ALayout, AArgs),
      FOnePointMode(IsOnePointWord(AArgs)),
      FFirstMarker(NewMarker(ADocument)),
      FSecondMarker(NewMarker(ADocument)) {
  // Snapping would pull the pick away from the cursor while an object is being chosen. PickObject
  // turns grid and object snap back on for the break points.
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, false);
  ClearSelection();
  Selection()->SetActive(false);
  SetCursorStyle(csPick);
  Prompt(SelectObjectPrompt, pkCmd);
}

TVxActionBreak::~TVxActionBreak() { ReleaseTarget(); }

// Does nothing without a target, so BreakObject and the destructor can both call it.
void TVxActionBreak::ReleaseTarget() {
  if (!FTarget) return;
  FTarget->SetFlag(efSelected, false);
  FTarget = nullptr;
}

// A miss or a refused object leaves the step at 0, so the user can pick again. On success the
// target is both flagged and entered in the selection, and BreakObject has to undo both.
bool TVxActionBreak::PickObject(const TPoint2D& P) {
  if (Step() != 0) return false;
  TVxEntity* E = GetEntityAtPoint(P);
  if (!E) return false;
  // The viewport frame is its viewport's outline: it is not broken into
  // pieces.
  if (IsViewPortFrame(E)) return Refuse(VxViewPortFrameRefused);
  // Only curves break: line, ray, construction line, rectangle, circle,
  // arc, ellipse, polyline and spline.
  if (!E->IsCurve()) return Refuse(CannotBreak);
  FTarget = E;
  SetStep(1);
  E->SetFlag(efSelected, true);
  SelectEntity(E);
  SetCursorStyle(csDraw);
  Prompt(SelectObjectPrompt, pkLog);
  Prompt(FOnePointMode ? SecondPointPrompt : FirstPointPrompt, pkCmd);
  SetDraftingFlag(TVxActionPermission::GridSnap, true);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
  return true;
}

bool TVxActionBreak::SetFirstBreakPoint(const TPoint2D& P) {
  if (Step() != 1 || !FTarget) return false;
  FFirstPoint = P;
  FFirstMarker->SetPosition(P);
  FFirstMarker->SetVisible(true);
  LogAnswer(FirstPointPrompt, FormatPoint(P));
  // Both break points become the same point, so picking (3, 0) breaks at (3, 0) and (3, 0). The
  // answer logged for the second point is "@", which stands for the last point.
  if (FOnePointMode) {
    FSecondPoint = P;
    BreakObject();
    LogAnswer(SecondPointPrompt, "@");
    Finish();
    return true;
  }
  SetStep(2);
  SetDraftingFlag(TVxActionPermission::Polar, true);
  SetLastPoint(P);
  Prompt(SecondPointPrompt, pkCmd);
  Invalidate();
  return true;
}

bool TVxActionBreak::SetSecondBreakPoint(const TPoint2D& P) {
  if (Step() != 2 || !FTarget) return false;
  FSecondPoint = P;
  FSecondMarker->SetPosition(P);
  FSecondMarker->SetVisible(true);
  BreakObject();
  LogAnswer(SecondPointPrompt, FormatPoint(P));
  Finish();
  return true;
}

// When BreakAt gives no pieces the target stays in the drawing, and the callers finish the command
// all the same.
bool TVxActionBreak::BreakObject() {
  if (!FTarget) return false;
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  FTarget->BreakAt(FFirstPoint, FSecondPoint, Pieces);
  if (Pieces.empty()) return false;
  for (std::unique_ptr<TVxEntity>& Piece : Pieces) {
    // Obj owns the piece for this turn of the loop; whatever AddEntity leaves in it is freed at
    // the closing brace.
    std::unique_ptr<TVxEntity> Obj(Piece.release());
    AddEntity(Obj);
  }
  // ReleaseTarget clears FTarget, so the pointer is kept here for the two calls that follow. The
  // selected flag and the selection entry go first, while the entity is still in the drawing.
  TVxEntity* E = FTarget;
  ReleaseTarget();
  UnselectEntity(E);
  RemoveEntity(E);
  Invalidate();
  return true;
}

bool TVxActionBreak::CommandInput(const std::string& Text) {
  // The one-point word typed on its own before the pick: a blank on the
  // command line submits the command word, so the word comes as a line of
  // its own.
  if (Step() == 0 && !FOnePointMode && IsOnePointWord(VxReadInput(Text).Text)) {
    FOnePointMode = true;
    return true;
  }
  // Typed points are absolute; Enter is no way out.
  const TVxInput In = VxReadInput(Text);
  // This test comes before the step is looked at, so a number or a word is refused at each step
  // and the step does not change.
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  switch (Step()) {
    case 0: return PickObject(In.Point);
    case 1: return SetFirstBreakPoint(In.Point);
    case 2: return SetSecondBreakPoint(In.Point);
    default: return false;
  }
}

void TVxActionBreak::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind != mkMouseDown) return;
  // A right click ends the command at any step. A target already picked stays whole, and the
  // destructor clears its selected flag.
  if (Button == mbRight) {
    Finish();
    return;
  }
  if (Button != mbLeft) return;
  switch (Step()) {
    case 0: PickObject(Point); break;
    case 1: SetFirstBreakPoint(Point); break;
    case 2: SetSecondBreakPoint(Point); break;
    default: break;
  }
}

void TVxActionBreak::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxModifyAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  for (TVxPoint* M : {FFirstMarker.get(), FSecondMarker.get()})
    if (M->GetVisible()) M->Draw(Canvas, Axes, 1.0, 0);
}
