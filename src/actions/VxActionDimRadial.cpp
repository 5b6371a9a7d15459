/*
 * Three kinds of command start from a curve found by VxPickArc. The radius and diameter commands
 * share one class and follow the cursor along FArc, the arc kept from the pick; the jogged radius
 * does the same but adds a step for the shown centre before it and one for the jog after it. Their
 * answers gather in the preview dimension until Place is called. The centre mark has no preview or
 * steps: each successful pick adds plain lines, and the command stays ready for another.
 */
#include "VxActionDimRadial.h"

#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxDist2D.h"
#include "VxEditFit.h"
#include "VxRela2D.h"
#include "VxValueRange.h"

namespace {

constexpr const char* PickPrompt = "选择圆弧或圆";
constexpr const char* NoArcLog = "选择弧线对象或多边形的弧线段";
constexpr const char* MainPrompt = "选择标注线的原点或 [文本(T)/角度(A)]";
constexpr const char* CenterPrompt = "指定图示中心位置";
constexpr const char* JogPrompt = "指定折弯位置";
constexpr const char* NoMarkLog = "点样式的尺寸为0或样式为空. *无效*";
constexpr const char* InvalidPick = "*无效选择*";
constexpr const char* NothingFound = "没有发现对象";

// Steps: 0 pick, 1 placement (the jogged dimension's chord point), 2 and 3
// the text angle, 4 the text, 5 the jogged dimension's shown centre, 6 its
// jog.
constexpr int32_t StepPick = 0, StepMain = 1, StepCenter = 5, StepJog = 6;

const TVxKeywords& MainKeywords() {
  static const TVxKeywords K = VxPromptKeywords(MainPrompt, {"text", "angle"});
  return K;
}

// The angle from the centre to P when it lies in the arc's sweep, else -1.
double AngleInArc(const TArc2D& Arc, const TPoint2D& P) {
  const double A = GetAngle(Arc.Center, P);
  if (A < 0 || !IsAngleBetween(A, Arc.StartAngle, Arc.EndAngle, 0.0001)) return -1;
  return A;
}

}  // namespace

// ---------------------------------------------------------------------------
// Radius and diameter

TVxActionDimRadial::TVxActionDimRadial(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxActionDimRadial(ADocument, ALayout, AArgs, VxNewDimPreview<TVxDimRadial>(ADocument)) {}

TVxActionDimRadial::TVxActionDimRadial(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs, std::unique_ptr<TVxDimRadial> Dim)
    : TVxDimPreviewAction(ADocument, ALayout, AArgs) {
  // A negative radius stands for no arc, the same sign by which Pick recognises a failed search.
  FArc.Radius = -1;
  SetPreview(std::move(Dim));
  VxDimPickAids(this, true);
  Prompt(PickPrompt, pkCmd);
}

// Only the preview differs. The pointer is handed over as one to TVxDimRadial, so TVxDimDiametric
// must stay derived from it for the shared picking and dragging code to work.
TVxActionDimDiametric::TVxActionDimDiametric(TVxDocument* ADocument, TVxLayout* ALayout,
                                             const std::string& AArgs)
    : TVxActionDimRadial(ADocument, ALayout, AArgs, VxNewDimPreview<TVxDimDiametric>(ADocument)) {}

void TVxActionDimRadial::ReturnToMain() {
  Prompt(MainPrompt, pkCmd);
  SetStep(StepMain);
}

void TVxActionDimRadial::Pick(const TPoint2D& P) {
  const TVxArcPick Found = VxPickArc(this, P, true);
  // The step is left unchanged, so the user can simply pick again.
  if (Found.Arc.Radius < 0) {
    Prompt(NoArcLog, pkLog);
    return;
  }
  FArc = Found.Arc;
  SelectEntity(Found.Entity);
  TVxDimRadial* D = Dimension();
  D->SetCenter(FArc.Center);
  const double A = GetAngle(FArc.Center, P);
  // The chord point is put exactly on the curve in the direction of the pick. If the centre and P
  // give no direction, the start of the arc is used.
  D->SetChordPoint(ShiftPoint(FArc.Center, A < 0 ? FArc.StartAngle : A, FArc.Radius));
  const double L = DistPointToPoint(D->ChordPoint(), P);
  D->SetLeaderLen(IsPointInCircle(P, TCircle2D{FArc.Center, FArc.Radius}, 1e-8) ? -L : L);
  D->SetVisible(true);
  VxDimPickAids(this, false);
  ReturnToMain();
  Invalidate();
}

// Slides the chord point round the arc to face P and runs the leader from there to P. The length
// is signed: for centre (0, 0) and radius 5, P at (8, 0) gives chord point (5, 0) and length 3,
// while P at (3, 0) lies inside the circle and gives -2. Outside the sweep nothing changes, so the
// preview rests at its last valid place.
void TVxActionDimRadial::Update(const TPoint2D& P) {
  const double A = AngleInArc(FArc, P);
  if (A < 0) return;
  TVxDimRadial* D = Dimension();
  D->BeginUpdate();
  D->SetCenter(FArc.Center);
  D->SetChordPoint(ShiftPoint(FArc.Center, A, FArc.Radius));
  const double L = DistPointToPoint(D->ChordPoint(), P);
  D->SetLeaderLen(IsPointInCircle(P, TCircle2D{FArc.Center, FArc.Radius}, 1e-8) ? -L : L);
  D->EndUpdate();
  Invalidate();
}

void TVxActionDimRadial::Click(const TPoint2D& P) {
  if (Step() == StepPick) {
    Pick(P);
  } else if (Step() == StepMain) {
    // A click outside the sweep is not refused: Update leaves the dimension as it was and Place
    // goes ahead with the last valid chord point.
    Update(P);
    Place(MainPrompt);
  } else {
    TextOptionClick(P);
  }
}

bool TVxActionDimRadial::CommandInput(const std::string& Text) {
  bool Handled = false;
  const bool Result = TextOptionInput(Text, Handled);
  if (Handled) return Result;
  if (Step() == StepPick) {
    const TVxInput In = VxReadInput(Text);
    if (In.Is(TVxInputKind::Enter)) return Finish(), true;
    if (!In.Is(TVxInputKind::Point)) return Refuse(InvalidPick);
    Pick(In.Point);
    return true;
  }
  const TPoint2D Start = Line()->StartPoint();
  const TVxInput In = VxReadInput(Text, MainKeywords(), TVxInputBase{&Start});
  switch (In.Kind) {
    case TVxInputKind::Enter: Finish(); return true;
    case TVxInputKind::Keyword:
      if (In.IsKeyword(0))
        StartText();
      else
        StartTextAngle();
      return true;
    case TVxInputKind::Point: Click(In.Point); return true;
    default: return Refuse(VxPointOrKeywordNeeded);
  }
}

void TVxActionDimRadial::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                    const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() == StepMain)
      Update(Point);
    else
      TextOptionMove(Point);
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    Click(Point);
  else if (Button == mbRight)
    Finish();
}

// ---------------------------------------------------------------------------
// Jogged radius

TVxActionDimJogged::TVxActionDimJogged(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxDimPreviewAction(ADocument, ALayout, AArgs) {
  FArc.Radius = -1;
  SetPreview(VxNewDimPreview<TVxDimRadialLarge>(ADocument));
  VxDimPickAids(this, true);
  Prompt(PickPrompt, pkCmd);
}

void TVxActionDimJogged::ReturnToMain() {
  Prompt(MainPrompt, pkCmd);
  SetStep(StepMain);
}

// Unlike the radius command, this goes on to the shown centre at step 5 and only then to the chord
// point at step 1, so it does not use ReturnToMain. The real centre becomes the last point for
// that next question.
void TVxActionDimJogged::Pick(const TPoint2D& P) {
  const TVxArcPick Found = VxPickArc(this, P, true);
  if (Found.Arc.Radius < 0) {
    Prompt(NoArcLog, pkLog);
    return;
  }
  FArc = Found.Arc;
  SelectEntity(Found.Entity);
  TVxDimRadialLarge* D = Dimension();
  D->SetCenter(FArc.Center);
  // Until the cursor moves within the sweep the chord point lies where the
  // curve was picked.
  const double A = GetAngle(FArc.Center, P);
  D->SetChordPoint(ShiftPoint(FArc.Center, A < 0 ? FArc.StartAngle : A, FArc.Radius));
  SetLastPoint(FArc.Center);
  VxDimPickAids(this, false);
  Prompt(CenterPrompt, pkCmd);
  SetStep(StepCenter);
}

void TVxActionDimJogged::Update(const TPoint2D& P) {
  const double A = AngleInArc(FArc, P);
  if (A < 0) return;
  TVxDimRadialLarge* D = Dimension();
  D->BeginUpdate();
  D->SetCenter(FArc.Center);
  D->SetChordPoint(ShiftPoint(FArc.Center, A, FArc.Radius));
  D->EndUpdate();
  D->SetVisible(true);
  Invalidate();
}

void TVxActionDimJogged::Jog(const TPoint2D& P) {
  Dimension()->SetJogPoint(P);
  Place(std::string(JogPrompt) + ":" + FormatPoint(P));
}

void TVxActionDimJogged::Click(const TPoint2D& P) {
  switch (Step()) {
    case StepPick: Pick(P); return;
    case StepCenter:
      Dimension()->SetOverrideCenter(P);
      SetLastPoint(P);
      Prompt(std::string(CenterPrompt) + ":" + FormatPoint(P), pkLog);
      // The chord-point step names the shown centre in its prompt; a return
      // from the text options asks without it.
      Prompt(std::string(MainPrompt) + ":" + FormatPoint(P), pkCmd);
      SetStep(StepMain);
      return;
    case StepMain:
      Update(P);
      // Update shows the dimension only when P lies within the sweep, so it is shown here for the
      // other case before the jog is asked for.
      Dimension()->SetVisible(true);
      SetLastPoint(P);
      Prompt(JogPrompt, pkCmd);
      SetStep(StepJog);
      Invalidate();
      return;
    case StepJog: Jog(P); return;
    default: TextOptionClick(P); return;
  }
}

bool TVxActionDimJogged::CommandInput(const std::string& Text) {
  bool Handled = false;
  const bool Result = TextOptionInput(Text, Handled);
  if (Handled) return Result;
  const TPoint2D Start = Line()->StartPoint();
  switch (Step()) {
    case StepPick: {
      const TVxInput In = VxReadInput(Text);
      if (In.Is(TVxInputKind::Enter)) return Finish(), true;
      if (!In.Is(TVxInputKind::Point)) return Refuse(InvalidPick);
      Pick(In.Point);
      return true;
    }
    case StepCenter: {
      const TVxInput In = VxReadInput(Text);
      if (In.Is(TVxInputKind::Enter)) return Finish(), true;
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      Click(In.Point);
      return true;
    }
    case StepMain: {
      // Enter does not finish the command at this step, as it does at the two before it; it is
      // refused like any other unusable answer.
      const TVxInput In = VxReadInput(Text, MainKeywords(), TVxInputBase{&Start});
      if (In.IsKeyword(0)) {
        StartText();
      } else if (In.IsKeyword(1)) {
        StartTextAngle();
      } else if (In.Is(TVxInputKind::Point)) {
        Click(In.Point);
      } else {
        return Refuse(VxPointOrKeywordNeeded);
      }
      return true;
    }
    case StepJog: {
      const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&Start});
      if (In.Is(TVxInputKind::Point))
        Jog(In.Point);
      else if (In.Is(TVxInputKind::Enter) || In.Is(TVxInputKind::Number))
        Jog(FCursor);
      else
        return Refuse(VxInvalidPoint);
      return true;
    }
    default: return false;
  }
}

void TVxActionDimJogged::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                    const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // Stored before the step is looked at, so that the jog step has a position even when its
    // answer is typed.
    FCursor = Point;
    switch (Step()) {
      case StepMain: Update(Point); break;
      case StepCenter: Dimension()->SetOverrideCenter(Point); break;
      case StepJog:
        Dimension()->SetJogPoint(Point);
        Invalidate();
        break;
      default: TextOptionMove(Point); break;
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    Click(Point);
  else if (Button == mbRight)
    Finish();
}

// ---------------------------------------------------------------------------
// Centre mark

TVxActionDimCenter::TVxActionDimCenter(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxDimAction(ADocument, ALayout, AArgs) {
  // With a style that draws no centre mark there is nothing to add, so the command ends before any
  // pick is asked for. Without an active style it carries on, and AddMark falls back on its own
  // defaults.
  if (TVxDimStyle* S = GetActiveDimStyle();
      S && S->ConstArrowsProp()->CenterMark() == ckCenterNone) {
    Prompt(NoMarkLog, pkLog);
    SetFinished();
    return;
  }
  VxDimPickAids(this, true);
  Prompt(PickPrompt, pkCmd);
}

// Draws a cross reaching S to each side of the centre. The line kind adds four strokes from 2 * S
// out to S + R: with S = 2.5 and R = 10 they run from 5 to 12.5, leaving a gap of 2.5 after the
// cross and passing the circle by 2.5. With R = 5 the test 2 * S < R fails and the cross stands
// alone, as there is no room for a gap.
void TVxActionDimCenter::AddMark(const TPoint2D& C, double R) {
  TVxDimCenterKind Kind = ckCenterMark;
  double S = 2.5;
  if (TVxDimStyle* Style = GetActiveDimStyle()) {
    Kind = Style->ConstArrowsProp()->CenterMark();
    S = Style->ConstArrowsProp()->MarkSize();
  }
  // The style is read afresh for each pick, so the test made in the constructor is repeated here.
  if (Kind == ckCenterNone) return;
  std::vector<std::unique_ptr<TVxEntity>> Lines;
  auto Add = [&](const TPoint2D& P1, const TPoint2D& P2) {
    std::unique_ptr<TVxLine> L = CreateEntity<TVxLine>(Document(), false);
    L->SetXData(TSegment2D{P1, P2});
    Lines.emplace_back(L.release());
  };
  Add(ShiftPoint(C, 0, S), ShiftPoint(C, 180, S));
  Add(ShiftPoint(C, 90, S), ShiftPoint(C, 270, S));
  if (Kind == ckCenterLine && 2 * S < R)
    for (double D : {0.0, 90.0, 180.0, 270.0})
      Add(ShiftPoint(C, D, 2 * S), ShiftPoint(C, D, S + R));
  // A mark whose lines would reach past the range of doubles is made of
  // none of them.
  if (!VxMadeFit(Lines, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr)) {
    Refuse(VxValueOutOfRange);
    return;
  }
  // Ownership stays with Lines until the whole set has passed the check, so a refusal drops the
  // new lines and leaves the drawing untouched.
  for (std::unique_ptr<TVxEntity>& E : Lines) AddEntity(E);
}

// Typed tells a point given on the command line from a click. When the entity found is not an arc,
// a typed point is answered with a message, while a click passes silently. Finding no entity
// repeats the question in both cases.
void TVxActionDimCenter::Pick(const TPoint2D& P, bool Typed) {
  const TVxArcPick Found = VxPickArc(this, P, false);
  if (!Found.Entity) {
    Prompt(PickPrompt, pkLog);
    return;
  }
  if (Found.Arc.Radius > 0)
    AddMark(Found.Arc.Center, Found.Arc.Radius);
  else if (Typed)
    Prompt(NothingFound, pkLog);
}

bool TVxActionDimCenter::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) return Finish(), true;
  if (!In.Is(TVxInputKind::Point)) return Refuse(InvalidPick);
  Pick(In.Point, true);
  return true;
}

void TVxActionDimCenter::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                    const TPoint2D& Point, const TPoint&) {
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    Pick(Point, false);
  else if (Button == mbRight)
    Finish();
}
