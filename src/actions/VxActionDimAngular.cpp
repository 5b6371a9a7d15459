/*
 * Turns clicks, typed text and mouse moves into angular and arc-length dimensions, with a step
 * number deciding what an input means. The angular command handles only the picks: FirstPick and
 * SecondPick set up a sub-command through its Start, and once FSub is set, typed input, mouse,
 * keys and painting go to it. The sub-commands and the arc-length command reshape one preview
 * dimension in place, and a typed point joins the path of a click, which ends in Place. The text
 * options of the base class occupy steps of their own, which must not overlap those of the
 * command.
 */
#include "VxActionDimAngular.h"

#include "VxArc.h"
#include "VxCircle.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DEdit.h"
#include "VxGeo2DMeasure.h"
#include "VxLayout.h"
#include "VxPolyline.h"
#include "VxRela2D.h"

namespace {

constexpr const char* AngularPickPrompt = "选择圆弧、圆、直线";
constexpr const char* SecondLinePrompt = "选择第二条线";
constexpr const char* ParallelLog = "线是平行的";
constexpr const char* ArcPrompt = "指定标注弧线位置或 [文本(T)/角度(A)]";
constexpr const char* FirstEndPrompt = "指定角的第一个端点";
constexpr const char* SecondEndPrompt = "指定角的第二个端点";
constexpr const char* ArcPickPrompt = "选择弧线对象或多边形的弧线段";
constexpr const char* LeaderPrompt =
    "指定弧线长度标注的原点, 或 [文本(T)/角度(A)/部分弧线(P)/无箭头(N)]";
constexpr const char* NoLeaderPrompt =
    "指定弧线长度标注的原点, 或 [文本(T)/角度(A)/部分弧线(P)/箭头(L)]";
constexpr const char* PartialFirstPrompt = "指定弧线长度标注的第一个点";
constexpr const char* PartialSecondPrompt = "指定弧线长度标注的第二个点";
constexpr const char* InvalidPick = "*无效选择*";

// Steps of the sub-commands: 1 the dimension arc, 2 to 4 the text options,
// 5 and 6 the ends of a circle's angle.  "dimarc": 0 pick, 1 placement, 2
// and 3 a partial arc, 4 to 6 the text options.
constexpr int32_t StepPick = 0, StepMain = 1, StepFirstEnd = 5, StepSecondEnd = 6;
constexpr int32_t StepPartial1 = 2, StepPartial2 = 3;

// The piece of a plain polyline under P within Eps: the first one.
bool PolylinePieceAt(const TVxPolyline* Poly, const TPoint2D& P, double Eps, TSegarc2D& Piece) {
  // A polyline whose flag is not sfStandard is never matched, so FirstPick treats it like an empty
  // spot.
  if (Poly->SplineFlag() != TVxPolyline::sfStandard) return false;
  for (const TSegarc2D& S : Poly->GetSegarcs()) {
    // Near a shared vertex two neighbouring pieces can both lie within Eps; the earlier one wins,
    // whether it is straight or an arc. Piece is written only on a match.
    if (S.IsArc ? IsPointOnArc(P, S.Arc, Eps) : IsPointOnSegment(P, S.Segment, Eps)) {
      Piece = S;
      return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The sub-commands

void TVxActionDimAngularSub::ReturnToMain() {
  Prompt(ArcPrompt, pkCmd);
  SetStep(StepMain);
}

// The derived class sees the point first, because its steps are unknown here. The main step then
// places the dimension, and what is left goes to the text options, which ignore a click while text
// is being typed.
void TVxActionDimAngularSub::Click(const TPoint2D& P) {
  if (OwnClick(P)) return;
  if (Step() == StepMain) {
    SetArcPoint(P);
    Place(ArcPrompt);
    return;
  }
  TextOptionClick(P);
}

// Offers the text to the text options, then to the derived class, and reads it itself only at the
// main step. Result counts only when Handled is true: false together with Handled true is a
// refusal, not a request to try the next reader.
bool TVxActionDimAngularSub::CommandInput(const std::string& Text) {
  static const TVxKeywords Keywords = VxPromptKeywords(ArcPrompt, {"text", "angle"});
  bool Handled = false;
  bool Result = TextOptionInput(Text, Handled);
  if (Handled) return Result;
  Result = OwnInput(Text, Handled);
  if (Handled) return Result;
  if (Step() != StepMain) return false;
  const TPoint2D Start = Line()->StartPoint();
  const TVxInput In = VxReadInput(Text, Keywords, TVxInputBase{&Start});
  switch (In.Kind) {
    case TVxInputKind::Enter: Finish(); return true;
    case TVxInputKind::Keyword:
      // Index 0 is "text", the first entry of the keyword list above. The else branch relies on
      // "angle" being the only other entry, so a third keyword would need a test of its own.
      if (In.IsKeyword(0))
        StartText();
      else
        StartTextAngle();
      return true;
    case TVxInputKind::Point: Click(In.Point); return true;
    default: return Refuse(VxPointOrKeywordNeeded);
  }
}

void TVxActionDimAngularSub::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                        TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() == StepMain) {
      FollowCursor(Point);
      Preview()->SetVisible(true);
      Invalidate();
    } else {
      // Both calls check the step themselves, so at most one acts: OwnMove while a circle's ends
      // are picked, TextOptionMove at the second point of a text angle.
      OwnMove(Point);
      TextOptionMove(Point);
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    Click(Point);
  else if (Button == mbRight)
    Finish();
}

TVxActionDim3PointAngular::TVxActionDim3PointAngular(TVxDocument* ADocument, TVxLayout* ALayout,
                                                     const std::string& AArgs)
    : TVxActionDimAngularSub(ADocument, ALayout, AArgs) {
  FArc.Radius = -1;
  SetPreview(VxNewDimPreview<TVxDim3PointAngular>(ADocument));
}

// An arc is complete at once: its ends become the extension points and the dialogue goes straight
// to the placement. With centre (0,0), radius 10 and angles 0 and 90 they are (10,0) and (0,10). A
// circle has no ends, so the dimension stays hidden while the first point is awaited.
bool TVxActionDim3PointAngular::Start(const TArc2D& Arc, bool IsCircle) {
  FArc = Arc;
  TVxDim3PointAngular* D = Dimension();
  D->SetCenterPoint(Arc.Center);
  if (IsCircle) {
    // Both ends of the band begin on the centre. While the ends are picked only the far one moves,
    // so the band always shows the direction from the centre.
    Line()->SetXData(TSegment2D{Arc.Center, Arc.Center});
    Line()->SetVisible(true);
    Prompt(FirstEndPrompt, pkCmd);
    SetStep(StepFirstEnd);
  } else {
    D->SetExtLine1Point(ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius));
    D->SetExtLine2Point(ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius));
    D->SetVisible(true);
    ReturnToMain();
  }
  Invalidate();
  return true;
}

// Drags the arc point through the dimension's grip 3, while the final placement sets it directly
// with SetArcPoint. The index must match the grip numbering of TVxDim3PointAngular.
void TVxActionDim3PointAngular::FollowCursor(const TPoint2D& P) {
  TVxGripPoint Grip;
  Grip.Entity = Dimension();
  Grip.Kind = gkPoint;
  Grip.Index = 3;
  Grip.Point = P;
  Dimension()->BeginUpdate();
  Dimension()->MoveGripPoint(Grip);
  Dimension()->EndUpdate();
}

void TVxActionDim3PointAngular::SetArcPoint(const TPoint2D& P) { Dimension()->SetArcPoint(P); }

// Returns true at both of its steps even when the point is refused; otherwise Click would pass the
// refused point on to the text options.
bool TVxActionDim3PointAngular::OwnClick(const TPoint2D& P) {
  if (Step() != StepFirstEnd && Step() != StepSecondEnd) return false;
  // A point on the centre shows no direction.
  const double A = GetAngle(FArc.Center, P);
  if (A < 0) {
    Refuse(VxInvalidPoint);
    return true;
  }
  // Only the direction of the click counts; the point is moved onto the circle. With centre (0,0)
  // and radius 5, a click at (0,12) gives angle 90 and Q = (0,5).
  const TPoint2D Q = ShiftPoint(FArc.Center, A, FArc.Radius);
  if (Step() == StepFirstEnd) {
    Dimension()->SetExtLine1Point(Q);
    Line()->SetXData(TSegment2D{FArc.Center, Q});
    Prompt(std::string(FirstEndPrompt) + ":" + FormatPoint(Q), pkLog);
    Prompt(SecondEndPrompt, pkCmd);
    SetStep(StepSecondEnd);
  } else {
    Dimension()->SetExtLine2Point(Q);
    Dimension()->SetVisible(true);
    Line()->SetVisible(false);
    Prompt(std::string(SecondEndPrompt) + ":" + FormatPoint(Q), pkLog);
    ReturnToMain();
  }
  Invalidate();
  return true;
}

bool TVxActionDim3PointAngular::OwnInput(const std::string& Text, bool& Handled) {
  Handled = Step() == StepFirstEnd || Step() == StepSecondEnd;
  if (!Handled) return false;
  const TPoint2D Start = Line()->StartPoint();
  const TPoint2D End = Line()->EndPoint();
  // The first end is read without a base point. The second gets both ends of the band as its base,
  // and the far end follows the cursor through OwnMove.
  const TVxInput In = Step() == StepFirstEnd ? VxReadInput(Text)
                                             : VxReadInput(Text, {}, TVxInputBase{&Start, &End});
  // Enter cannot skip an end: without two points on the circle there is no angle to measure.
  if (In.Is(TVxInputKind::Enter)) return Refuse(VxPointOrKeywordNeeded);
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  OwnClick(In.Point);
  return true;
}

// Stretches the band to the cursor and, once the first end is fixed, previews the whole dimension
// with the cursor as both second end and arc point. On the centre the angle is negative, so the
// dimension keeps its last shape.
void TVxActionDim3PointAngular::OwnMove(const TPoint2D& P) {
  if (Step() != StepFirstEnd && Step() != StepSecondEnd) return;
  Line()->SetPoint(1, P);
  if (Step() == StepSecondEnd) {
    const double A = GetAngle(FArc.Center, P);
    if (A >= 0) {
      TVxDim3PointAngular* D = Dimension();
      // The two changes are bracketed as one update, because between them the new end is paired
      // with the old arc point.
      D->BeginUpdate();
      D->SetExtLine2Point(ShiftPoint(FArc.Center, A, FArc.Radius));
      D->SetArcPoint(P);
      D->EndUpdate();
      D->SetVisible(true);
    }
  }
  Invalidate();
}

TVxActionDim2LineAngular::TVxActionDim2LineAngular(TVxDocument* ADocument, TVxLayout* ALayout,
                                                   const std::string& AArgs)
    : TVxActionDimAngularSub(ADocument, ALayout, AArgs) {
  SetPreview(VxNewDimPreview<TVxDim2LineAngular>(ADocument));
}

// Expects two lines that are not parallel and does not test it; SecondPick has turned parallel
// ones away before calling.
bool TVxActionDim2LineAngular::Start(const TSegment2D& First, const TSegment2D& Second) {
  TVxDim2LineAngular* D = Dimension();
  D->SetExtLine1StartPoint(First.P1);
  D->SetExtLine1EndPoint(First.P2);
  D->SetExtLine2StartPoint(Second.P1);
  D->SetExtLine2EndPoint(Second.P2);
  D->SetVisible(true);
  ReturnToMain();
  Invalidate();
  return true;
}

// Works as in the three-point command, but the arc point is grip 4 here, since the grips of the
// two dimension classes are numbered differently.
void TVxActionDim2LineAngular::FollowCursor(const TPoint2D& P) {
  TVxGripPoint Grip;
  Grip.Entity = Dimension();
  Grip.Kind = gkPoint;
  Grip.Index = 4;
  Grip.Point = P;
  Dimension()->MoveGripPoint(Grip);
}

void TVxActionDim2LineAngular::SetArcPoint(const TPoint2D& P) { Dimension()->SetArcPoint(P); }

// ---------------------------------------------------------------------------
// The angular command

TVxActionDimAngular::TVxActionDimAngular(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs) {
  // The picks look for an entity under the point, so the aids that could shift the point away from
  // it are turned off.
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, false);
  SetCursorStyle(csPick);
  Prompt(AngularPickPrompt, pkCmd);
}

TVxActionDimAngular::~TVxActionDimAngular() = default;

// The sub-command must learn the state too, because its inherited Paint draws nothing while it is
// inactive.
void TVxActionDimAngular::SetActive(bool Value) {
  TVxDrawAction::SetActive(Value);
  if (FSub) FSub->SetActive(Value);
}

// Sorts the entity under P into a curve or a straight line. A curve holds all the geometry needed,
// so its sub-command starts at once; a line only fills FSegment1 and waits for SecondPick.
// Anything else logs the prompt and leaves the step at 0, so the next point tries again.
void TVxActionDimAngular::FirstPick(const TPoint2D& P) {
  TVxEntity* E = GetEntityAtPoint(P);
  TArc2D Arc;
  bool IsArc = false, IsCircle = false, IsSegment = false;
  if (auto* A = dynamic_cast<TVxArc*>(E)) {
    A->GetXData(Arc);
    IsArc = true;
  } else if (auto* C = dynamic_cast<TVxCircle*>(E)) {
    Arc.Center = C->Center();
    Arc.Radius = C->Radius();
    // These angles only complete the record: with IsCircle set, the sub-command uses the centre
    // and radius and takes the angle from two picked points.
    Arc.StartAngle = 0;
    Arc.EndAngle = 360;
    IsArc = IsCircle = true;
  } else if (auto* Poly = dynamic_cast<TVxPolyline*>(E)) {
    TSegarc2D Piece;
    // The tolerance is 4 pixels converted to drawing units: at 20 pixels per unit it is 0.2, and
    // it shrinks as the view is zoomed in.
    if (PolylinePieceAt(Poly, P, 4.0 / GetPixelsPerUnit(), Piece)) {
      if (Piece.IsArc) {
        Arc = Piece.Arc;
        IsArc = true;
      } else {
        FSegment1 = Piece.Segment;
        IsSegment = true;
      }
    }
  } else if (auto* Ln = dynamic_cast<TVxLine*>(E)) {
    Ln->GetXData(FSegment1);
    IsSegment = true;
  }
  if (IsArc) {
    auto Sub = std::make_unique<TVxActionDim3PointAngular>(Document(), GetLayout(), std::string());
    // The typed pointer is kept because FSub holds the base class, which has no Start. It stays
    // valid after the move, since only the ownership changes hands.
    TVxActionDim3PointAngular* S = Sub.get();
    FSub = std::move(Sub);
    S->Start(Arc, IsCircle);
  } else if (IsSegment) {
    Prompt(SecondLinePrompt, pkCmd);
  } else {
    Prompt(AngularPickPrompt, pkLog);
    return;
  }
  // Remembered so that SecondPick can tell when both lines come from the same polyline.
  FFirst = E;
  SelectEntity(E);
  SetStep(1);
}

// Takes the second line and starts the two-line sub-command. After a miss or a parallel line the
// step stays at 1 and FSegment1 is kept, so only the second pick is repeated.
void TVxActionDimAngular::SecondPick(const TPoint2D& P) {
  TVxEntity* E = GetEntityAtPoint(P);
  TSegment2D Segment;
  bool Found = false;
  if (auto* Ln = dynamic_cast<TVxLine*>(E)) {
    Ln->GetXData(Segment);
    Found = true;
  } else if (auto* Poly = dynamic_cast<TVxPolyline*>(E)) {
    // The first straight piece under the point.
    if (Poly->SplineFlag() == TVxPolyline::sfStandard) {
      const double Eps = 4.0 / GetPixelsPerUnit();
      // Arc pieces are passed over even when they lie under the point, so a straight piece beside
      // a bulge can still be picked.
      for (const TSegarc2D& S : Poly->GetSegarcs())
        if (!S.IsArc && IsPointOnSegment(P, S.Segment, Eps)) {
          Segment = S.Segment;
          Found = true;
          break;
        }
    }
  }
  if (!Found) {
    Prompt(SecondLinePrompt, pkLog);
    return;
  }
  // Parallel lines have no crossing point and so no vertex for the angle. Picking the first line
  // again also ends here, as a line is parallel to itself.
  if (IsLineParallel(TLine2D{FSegment1.P1, FSegment1.P2}, TLine2D{Segment.P1, Segment.P2}, 1e-8)) {
    Prompt(ParallelLog, pkLog);
    return;
  }
  // Two sides of one polyline are a valid pair; the entity is then already selected and is not
  // selected a second time.
  if (E != FFirst) SelectEntity(E);
  auto Sub = std::make_unique<TVxActionDim2LineAngular>(Document(), GetLayout(), std::string());
  TVxActionDim2LineAngular* S = Sub.get();
  FSub = std::move(Sub);
  S->Start(FSegment1, Segment);
}

bool TVxActionDimAngular::CommandInput(const std::string& Text) {
  if (FSub) return FSub->CommandInput(Text);
  // The picks: a typed point picks as a click there; Enter ends as the
  // right click does.
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) return Finish(), true;
  if (!In.Is(TVxInputKind::Point)) return Refuse(InvalidPick);
  if (Step() == 0)
    FirstPick(In.Point);
  else
    SecondPick(In.Point);
  return true;
}

void TVxActionDimAngular::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                     TShiftState Shift, const TPoint2D& Point,
                                     const TPoint& Pixel) {
  if (FSub) {
    FSub->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
    return;
  }
  // Moves are ignored during the picks, as there is no preview to reshape yet.
  if (Kind != mkMouseDown) return;
  if (Button == mbRight) {
    Finish();
  } else if (Button == mbLeft) {
    if (Step() == 0)
      FirstPick(Point);
    else
      SecondPick(Point);
  }
}

void TVxActionDimAngular::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift,
                                   uint16_t Key) {
  if (FSub) FSub->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionDimAngular::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (FSub && Active()) FSub->Paint(Layout, Canvas);
}

// ---------------------------------------------------------------------------
// Arc length

TVxActionDimArcLength::TVxActionDimArcLength(TVxDocument* ADocument, TVxLayout* ALayout,
                                             const std::string& AArgs)
    : TVxDimPreviewAction(ADocument, ALayout, AArgs) {
  FPicked.Radius = FArc.Radius = -1;
  SetPreview(VxNewDimPreview<TVxDimArcLength>(ADocument));
  // The default text steps 2, 3 and 4 would collide with the partial-arc steps 2 and 3, and
  // TextOptionInput, which runs first, would take their input. They are therefore moved to 4, 5
  // and 6.
  SetTextSteps(TTextSteps{4, 5, 6});
  VxDimPickAids(this, true);
  Prompt(ArcPickPrompt, pkCmd);
}

// The prompt offers the opposite of the current state: N while the leader is shown, L while it is
// not. It must be asked for again after each change.
std::string TVxActionDimArcLength::MainPrompt() const {
  return Dimension()->ShowLeader() ? LeaderPrompt : NoLeaderPrompt;
}

void TVxActionDimArcLength::ReturnToMain() {
  Prompt(MainPrompt(), pkCmd);
  SetStep(StepMain);
}

// Changes the measured arc and the points of the preview, but not FPicked, so a later partial
// choice still starts from the whole arc.
void TVxActionDimArcLength::SetArc(const TArc2D& Arc) {
  FArc = Arc;
  TVxDimArcLength* D = Dimension();
  D->SetCenterPoint(Arc.Center);
  D->SetExtLine1Point(ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius));
  D->SetExtLine2Point(ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius));
}

void TVxActionDimArcLength::Pick(const TPoint2D& P) {
  // Asks for the last matching arc piece of a polyline and for no circles. A circle still comes
  // back as the entity, so success is judged by the radius and not by Found.Entity.
  const TVxArcPick Found = VxPickArc(this, P, true, false);
  if (Found.Arc.Radius < 0) {
    Prompt(ArcPickPrompt, pkLog);
    return;
  }
  FPicked = Found.Arc;
  SelectEntity(Found.Entity);
  SetArc(FPicked);
  // The pick point serves as the first arc point, so the preview has a full shape before it is
  // shown and before the mouse moves.
  Dimension()->SetArcPoint(P);
  Dimension()->SetVisible(true);
  VxDimPickAids(this, false);
  ReturnToMain();
  Invalidate();
}

void TVxActionDimArcLength::Click(const TPoint2D& P) {
  switch (Step()) {
    case StepPick: Pick(P); return;
    case StepMain:
      Dimension()->SetArcPoint(P);
      Place(MainPrompt());
      return;
    case StepPartial1:
      Dimension()->SetVisible(false);
      // The stored point lies on the arc, while the band and the logged text keep the point as it
      // was given.
      FPartial1 = GetNearestPointOnArc(P, FPicked);
      // The band from the first point: the reference of the second.
      Line()->SetXData(TSegment2D{P, P});
      Line()->SetVisible(true);
      SetLastPoint(P);
      PromptStep(PartialFirstPrompt, FormatPoint(P), PartialSecondPrompt);
      SetStep(StepPartial2);
      Invalidate();
      return;
    case StepPartial2:
      // Both points are cut from FPicked and not from FArc. After a first part from 0 to 45 of a 0
      // to 90 arc, a second choice can therefore still reach 90.
      SetArc(GetSubArcByPoints(FPicked, FPartial1, GetNearestPointOnArc(P, FPicked)));
      Line()->SetVisible(false);
      Dimension()->SetVisible(true);
      LogAnswer(PartialSecondPrompt, FormatPoint(P));
      SetLastPoint(P);
      ReturnToMain();
      Invalidate();
      return;
    default: TextOptionClick(P); return;
  }
}

bool TVxActionDimArcLength::CommandInput(const std::string& Text) {
  static const TVxKeywords Keywords = {
      {"t", "text"}, {"a", "angle"}, {"p", "partial"}, {"l", "leader"}, {"n", "no leader"}};
  bool Handled = false;
  const bool Result = TextOptionInput(Text, Handled);
  if (Handled) return Result;
  const TPoint2D Start = Line()->StartPoint();
  const TPoint2D End = Line()->EndPoint();
  switch (Step()) {
    case StepPick: {
      const TVxInput In = VxReadInput(Text);
      if (In.Is(TVxInputKind::Enter)) return Finish(), true;
      if (!In.Is(TVxInputKind::Point)) return Refuse(InvalidPick);
      Pick(In.Point);
      return true;
    }
    case StepMain: {
      const TVxInput In = VxReadInput(Text, Keywords, TVxInputBase{&Start});
      switch (In.Kind) {
        case TVxInputKind::Enter: Finish(); return true;
        case TVxInputKind::Point: Click(In.Point); return true;
        case TVxInputKind::Keyword:
          if (In.IsKeyword(0)) {
            StartText();
          } else if (In.IsKeyword(1)) {
            StartTextAngle();
          } else if (In.IsKeyword(2)) {
            // The whole-arc preview is hidden while a part is chosen; the second point shows it
            // again with the new ends.
            Dimension()->SetVisible(false);
            Prompt(PartialFirstPrompt, pkCmd);
            SetStep(StepPartial1);
            Invalidate();
          } else {
            // Only indexes 3 and 4 reach this branch: "leader" gives true and "no leader" gives
            // false. Both are accepted whichever prompt is shown, and repeating the current state
            // changes nothing.
            Dimension()->SetShowLeader(In.IsKeyword(3));
            Prompt(MainPrompt(), pkCmd);
            Invalidate();
          }
          return true;
        default: return Refuse(VxPointOrKeywordNeeded);
      }
    }
    case StepPartial1:
    case StepPartial2: {
      const TVxInput In = Step() == StepPartial1
                              ? VxReadInput(Text)
                              : VxReadInput(Text, {}, TVxInputBase{&Start, &End});
      if (In.Is(TVxInputKind::Enter)) return Refuse(VxPointOrKeywordNeeded);
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      Click(In.Point);
      return true;
    }
    default: return false;
  }
}

void TVxActionDimArcLength::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                       TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // The arc point is followed only at the main step and the band only at the second partial
    // point; at other steps the move goes to the text options, which act only on their own second
    // point.
    if (Step() == StepMain) {
      Dimension()->SetArcPoint(Point);
      Invalidate();
    } else if (Step() == StepPartial2) {
      Line()->SetPoint(1, Point);
      Invalidate();
    } else {
      TextOptionMove(Point);
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    Click(Point);
  else if (Button == mbRight)
    Finish();
}
