/*
 * Draws a chain of separate line entities, each starting where the last one ended. FPreview is the
 * rubber band: AddSegment gives that very object to the drawing and makes a fresh one from its end
 * point. FLines keeps the added segments in order, without owning them, so that undo can take them
 * back one by one.
 */
#include "VxActionLine.h"

#include "VxCommandInput.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"

namespace {

constexpr const char* FirstPointPrompt = "指定第一点";
constexpr const char* NextPointPrompt = "指定下一点[放弃(U)]";
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxActionLine::TVxActionLine(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs), FPreview(NewPreview()) {
  FPreview->SetVisible(false);
  Prompt(FirstPointPrompt, pkCmd);
}

TVxActionLine::~TVxActionLine() = default;

const TVxActionClass* TVxActionLine::ActionClass() { return VxActionClassOf<TVxActionLine>(); }

std::unique_ptr<TVxLine> TVxActionLine::NewPreview() const {
  // Drawn in the contrast colour until it becomes a segment of the drawing.
  std::unique_ptr<TVxLine> L = CreateEntity<TVxLine>(Document(), false);
  L->SetFlag(efNormalDraw, false);
  return L;
}

// Ortho and the perpendicular snap need a start point to work from, so they are switched on only
// here.
bool TVxActionLine::SetFirstPoint(const TPoint2D& P) {
  if (Step() != 0) return false;
  FPreview->SetXData(TSegment2D{P, P});
  FPreview->SetVisible(true);
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetDraftingFlag(TVxActionPermission::Perpendicular, true);
  SetLastPoint(P);
  PromptStep(FirstPointPrompt, FormatPoint(P), NextPointPrompt);
  SetStep(1);
  Invalidate();
  return true;
}

bool TVxActionLine::AddSegment(const TPoint2D& P) {
  if (Step() != 1) return false;
  const TPoint2D Start = FPreview->StartPoint();
  FPreview->SetPoint(1, P);
  // A point within 1e-8 of the start would make a segment without length; it is turned down and
  // the step stays.
  if (!NotEqualPoint(Start, P, SamePointEps)) return false;
  FLastAngle = GetAngle(Start, P);
  FPreview->SetFlag(efNormalDraw, true);
  // The plain pointer is kept because ownership leaves FPreview on the next line; it enters FLines
  // only if the drawing accepted the entity.
  TVxLine* Segment = FPreview.get();
  std::unique_ptr<TVxEntity> Entity(FPreview.release());
  FPreview = NewPreview();
  FPreview->SetXData(TSegment2D{P, P});
  if (AddEntity(Entity)) FLines.push_back(Segment);
  SetLastPoint(P);
  PromptStep(NextPointPrompt, FormatPoint(P), NextPointPrompt);
  Invalidate();
  return true;
}

void TVxActionLine::TakeBackSegment() {
  TVxLine* Last = FLines.back();
  FLines.pop_back();
  // The start must be copied from Last before RemoveEntity. After (0,0)-(5,0) and (5,0)-(5,3),
  // undo puts the band's start back at (5,0) with a last angle of 0; with no segment left the
  // angle is -1.
  FPreview->Assign(Last);
  FPreview->SetPoint(1, FCursorPoint);
  RemoveEntity(Last);
  // Ortho, polar tracking and the perpendicular snap work from the new
  // start of the rubber band, along the segment that now ends there.
  const TPoint2D Start = FPreview->StartPoint();
  SetLastPoint(Start);
  FLastAngle = FLines.empty() ? -1.0 : FLines.back()->GetAngle();
  Invalidate();
}

bool TVxActionLine::CommandInput(const std::string& Text) {
  static const TVxKeywords Keywords = VxPromptKeywords(NextPointPrompt, {"undo"});
  const TPoint2D Start = FPreview->StartPoint();
  TVxInputBase Where;
  // Before the first point there is no start to measure from, so input gets no base.
  if (Step() == 1) Where = TVxInputBase{&Start, &FCursorPoint};
  const TVxInput In = VxReadInput(Text, Keywords, Where);
  switch (In.Kind) {
    case TVxInputKind::Enter: Finish(); return true;
    case TVxInputKind::Keyword:  // undo
      // With nothing left to take back, undo ends the command.
      if (FLines.empty())
        Finish();
      else
        TakeBackSegment();
      return true;
    case TVxInputKind::Point: return Step() == 0 ? SetFirstPoint(In.Point) : AddSegment(In.Point);
    default: return Refuse(VxInvalidPoint);
  }
}

void TVxActionLine::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                               const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // Kept at every step, since TakeBackSegment stretches the restored band to the cursor without
    // waiting for a mouse move.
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
      AddSegment(Point);
  } else if (Button == mbRight) {
    Finish();
  }
}

void TVxActionLine::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout || !FPreview->GetVisible()) return;
  FPreview->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
