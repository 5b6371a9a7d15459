/*
 * Clicks and typed points end in the same handlers, and a handler moves the step on only once it
 * has accepted its point. The preview dimension collects the answers, while Line() is both the
 * rubber band and the base point for typed input. In dimlinear, FBox must match the origins and
 * the rotation, so once both origins are known every change of rotation rebuilds or clears it. The
 * text and text-angle steps belong to the base class, which comes back through ReturnToMain.
 */
#include "VxActionDimLinear.h"

#include <cmath>

#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxInct2D.h"
#include "VxRela2D.h"
#include "VxStrings.h"
#include "VxValueRange.h"

namespace {

constexpr const char* FirstOriginPrompt = "指定第一条尺寸界线原点";
constexpr const char* SecondOriginPrompt = "指定第二条尺寸界线原点";
constexpr const char* MainLog = "指定第一条尺寸界线原点或";
constexpr const char* LinearOptions = "[文字(T)/角度(A)/水平(H)/垂直(V)/旋转(R)]";
constexpr const char* AlignedOptions = "[文字(T)/角度(A)]";
constexpr const char* RotationPrompt = "指定标注线的角度";
constexpr const char* FirstPointPrompt = "指定第一点";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr double SamePointEps = 1e-8;

// Steps of "dimlinear" ("dimaligned" has no rotation steps and asks for its
// text at step 5).
constexpr int32_t StepFirst = 0, StepSecond = 1, StepPlace = 2, StepRotation = 5, StepRotation2 = 6;

// Gives the line through P as y = K*x + B. The tangent has no value at 90 or 270 degrees, so an
// upright line clears HasSlope and keeps its x position in B. Through (2, 3), 45 degrees gives K =
// 1 and B = 1, while 90 degrees gives B = 2.
TSlopeLine2D SlopeLineThrough(const TPoint2D& P, double Angle) {
  TSlopeLine2D S;
  const double A = FixAngle(Angle);
  if (IsEqual(A, 90.0, 1e-8) || IsEqual(A, 270.0, 1e-8)) {
    S.HasSlope = false;
    S.K = InvalidValue;
    S.B = P.X;
  } else {
    S.HasSlope = true;
    S.K = TanDeg(A);
    S.B = P.Y - S.K * P.X;
  }
  return S;
}

// P falls on the side A-B when its foot lies between A and B.
bool BesideSide(const TPoint2D& P, const TPoint2D& A, const TPoint2D& B) {
  int32_t Where = -1;
  TPoint2D Foot;
  GetNearestPointOnSegmentEx(P, TSegment2D{A, B}, Where, Foot);
  return Where == 0;
}

}  // namespace

// Crosses the lines through each origin at Angle and at Angle + 90. For (0, 0), (4, 3) and angle
// 0, y = 0 meets x = 4 at (4, 0), and y = 3 meets x = 0 at (0, 3). Orient relies on this corner
// order: sides 0-1 and 2-3 run along Angle, the other two across it.
TPoint2DArray GetRotatedBox(const TPoint2D& P1, const TPoint2D& P2, double Angle) {
  const double D = FoldAngle180(GetAngle(P1, P2));
  // An upright box on such origins would collapse to a line; the empty result makes Orient leave
  // the rotation alone.
  if (IsEqual(D, 0.0, 1e-8) || IsEqual(D, 90.0, 1e-8)) return {};
  const TSlopeLine2D L1 = SlopeLineThrough(P1, Angle);
  const TSlopeLine2D L2 = SlopeLineThrough(P1, Angle + 90);
  const TSlopeLine2D L3 = SlopeLineThrough(P2, Angle);
  const TSlopeLine2D L4 = SlopeLineThrough(P2, Angle + 90);
  TPoint2DArray A, B;
  IntersectSlopeLineSlopeLine(L1, L4, A, 1e-8);
  IntersectSlopeLineSlopeLine(L3, L2, B, 1e-8);
  if (A.empty() || B.empty()) return {};
  return {P1, A[0], P2, B[0], P1};
}

TVxActionDimLinearBase::TVxActionDimLinearBase(TVxDocument* ADocument, TVxLayout* ALayout,
                                               const std::string& AArgs, bool ARotated)
    : TVxDimPreviewAction(ADocument, ALayout, AArgs), FRotated(ARotated) {
  // The preview's class must agree with FRotated, because Rotated() casts it without a check.
  // Calls to Rotated() are therefore kept to paths that dimlinear alone can reach.
  if (FRotated)
    SetPreview(VxNewDimPreview<TVxDimRotated>(ADocument));
  else
    SetPreview(VxNewDimPreview<TVxDimAligned>(ADocument));
  SetTextSteps(FRotated ? TTextSteps{3, 4, 7} : TTextSteps{3, 4, 5});
  Prompt(FirstOriginPrompt, pkCmd);
}

TVxActionDimRotated::TVxActionDimRotated(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxActionDimLinearBase(ADocument, ALayout, AArgs, true) {}

TVxActionDimAligned::TVxActionDimAligned(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxActionDimLinearBase(ADocument, ALayout, AArgs, false) {}

std::string TVxActionDimLinearBase::OptionList() const {
  return FRotated ? LinearOptions : AlignedOptions;
}

void TVxActionDimLinearBase::ReturnToMain() {
  Prompt(MainLog, pkLog);
  Prompt(OptionList(), pkCmd);
  SetStep(StepPlace);
}

// Line() is collapsed onto P, so a mouse move has only to shift its second end and a typed second
// origin can be read from its start.
void TVxActionDimLinearBase::FirstOrigin(const TPoint2D& P) {
  Dimension()->SetExtLinePoint(0, P);
  Line()->SetXData(TSegment2D{P, P});
  Line()->SetVisible(true);
  SetLastPoint(P);
  PromptStep(FirstOriginPrompt, FormatPoint(P), SecondOriginPrompt);
  SetStep(StepSecond);
  Invalidate();
}

void TVxActionDimLinearBase::SecondOrigin(const TPoint2D& P) {
  Line()->SetPoint(1, P);
  const TPoint2D E1 = Dimension()->ExtLine1Point();
  if (!NotEqualPoint(E1, P, SamePointEps)) return;
  // The distance can overflow though both points are finite: x values of 1e308 and -1e308 lie
  // 2e308 apart, beyond the largest double.
  if (!std::isfinite(DistPointToPoint(E1, P))) {
    // No measurement between them: the second origin is asked again.
    Refuse(VxValueOutOfRange);
    return;
  }
  Dimension()->SetExtLinePoint(1, P);
  Dimension()->SetVisible(true);
  // Level origins settle the rotation at 0 and plumb ones at 90, without a box, so cursor moves
  // cannot turn them. Other origins keep the current rotation and get a box for Orient.
  if (FRotated) {
    const double D = FoldAngle180(GetAngle(E1, P));
    if (IsEqual(D, 0.0, 1e-8)) {
      FBox.clear();
      Rotated()->SetRotation(0);
    } else if (IsEqual(D, 90.0, 1e-8)) {
      FBox.clear();
      Rotated()->SetRotation(90);
    } else {
      FBox = GetRotatedBox(E1, P, Rotated()->Rotation());
    }
  }
  Line()->SetVisible(false);
  LogAnswer(SecondOriginPrompt, FormatPoint(P));
  SetLastPoint(P);
  ReturnToMain();
  Invalidate();
}

void TVxActionDimLinearBase::ApplyRotation(double V) {
  Rotated()->SetRotation(V);
  FBox = GetRotatedBox(Dimension()->ExtLine1Point(), Dimension()->ExtLine2Point(),
                       Rotated()->Rotation());
  Prompt(RotationPrompt + FormatAngle(V), pkLog);
  ReturnToMain();
  Invalidate();
}

// With origins (0, 0) and (4, 3) and rotation 0, a cursor at (6, 1) has its foot on the side from
// (4, 0) to (4, 3), so the rotation becomes 90 and the box is rebuilt to match. A cursor inside
// the box, or off a corner where it is beside no side, changes nothing, which keeps the
// orientation steady between the zones. Turned stays at -1 when no turn is due.
void TVxActionDimLinearBase::Orient(const TPoint2D& P) {
  if (FBox.size() < 5 || IsPointInPolygon(P, FBox, 1e-8)) return;
  const double X = FoldAngle180(GetAngle(FBox[0], FBox[1]));
  const double R = Rotated()->Rotation();
  double Turned = -1;
  if (IsEqual(R, X, 1.0)) {
    if (BesideSide(P, FBox[1], FBox[2]) || BesideSide(P, FBox[0], FBox[3]))
      Turned = FoldAngle180(R + 90);
  } else if (BesideSide(P, FBox[0], FBox[1]) || BesideSide(P, FBox[2], FBox[3])) {
    Turned = FoldAngle180(R - 90);
  }
  if (Turned < 0) return;
  Rotated()->SetRotation(Turned);
  FBox = GetRotatedBox(Dimension()->ExtLine1Point(), Dimension()->ExtLine2Point(),
                       Rotated()->Rotation());
}

void TVxActionDimLinearBase::Click(const TPoint2D& P) {
  switch (Step()) {
    case StepFirst: FirstOrigin(P); return;
    case StepSecond: SecondOrigin(P); return;
    case StepPlace:
      Dimension()->SetTextPoint(P);
      Place(OptionList());
      return;
    default: break;
  }
  // Step 5 is the rotation question in dimlinear but the text question in dimaligned, so FRotated
  // has to be tested before the step number is compared with StepRotation. CommandInput guards its
  // rotation steps in the same way.
  if (TextOptionClick(P) || !FRotated) return;
  if (Step() == StepRotation) {
    Line()->SetXData(TSegment2D{P, P});
    Line()->SetVisible(true);
    SetLastPoint(P);
    PromptStep(FirstPointPrompt, FormatPoint(P), SecondPointPrompt);
    SetStep(StepRotation2);
    Invalidate();
  } else if (Step() == StepRotation2) {
    const TPoint2D Start = Line()->StartPoint();
    if (!NotEqualPoint(Start, P, SamePointEps)) {
      Refuse(VxInvalidPoint);
      return;
    }
    Line()->SetPoint(1, P);
    Line()->SetVisible(false);
    LogAnswer(SecondPointPrompt, FormatPoint(P));
    ApplyRotation(GetAngle(Start, P));
  }
}

bool TVxActionDimLinearBase::MainInput(const std::string& Text) {
  // IsKeyword below takes an index into these word lists, so their order must stay in line with
  // the branches that test it.
  static const TVxKeywords Linear =
      VxPromptKeywords(LinearOptions, {"text", "angle", "horizontal", "vertical", "rotated"});
  static const TVxKeywords Aligned = VxPromptKeywords(AlignedOptions, {"text", "angle"});
  const TPoint2D Start = Line()->StartPoint();
  const TVxInput In = VxReadInput(Text, FRotated ? Linear : Aligned, TVxInputBase{&Start});
  switch (In.Kind) {
    case TVxInputKind::Enter: Finish(); return true;
    case TVxInputKind::Point: Click(In.Point); return true;
    case TVxInputKind::Keyword:
      if (In.IsKeyword(0)) {
        StartText();
      } else if (In.IsKeyword(1)) {
        StartTextAngle();
      } else if (In.IsKeyword(2) || In.IsKeyword(3)) {
        // The step stays at placement, so the user can go on to give the point. The new box lets
        // later mouse moves turn the dimension again, even after a keyword.
        Rotated()->SetRotation(In.IsKeyword(2) ? 0 : 90);
        FBox = GetRotatedBox(Dimension()->ExtLine1Point(), Dimension()->ExtLine2Point(),
                             Rotated()->Rotation());
        Prompt(std::string(LinearOptions) + ":" + vxtext::Trim(Text), pkLog);
        Invalidate();
      } else {
        SetStep(StepRotation);
        Prompt(RotationPrompt, pkCmd);
      }
      return true;
    default: return Refuse(VxPointOrKeywordNeeded);
  }
}

// A typed number is the angle itself at either step, while a point goes through Click as the first
// or second of the pair. Enter keeps the present rotation and returns to placement.
bool TVxActionDimLinearBase::RotationInput(const std::string& Text) {
  const TPoint2D Start = Line()->StartPoint();
  const TPoint2D End = Line()->EndPoint();
  const TVxInput In = Step() == StepRotation ? VxReadInput(Text)
                                             : VxReadInput(Text, {}, TVxInputBase{&Start, &End});
  switch (In.Kind) {
    case TVxInputKind::Enter:
      Line()->SetVisible(false);
      ReturnToMain();
      Invalidate();
      return true;
    case TVxInputKind::Number: ApplyRotation(In.Number); return true;
    case TVxInputKind::Point: Click(In.Point); return true;
    default: return Refuse(VxInvalidPoint);
  }
}

bool TVxActionDimLinearBase::CommandInput(const std::string& Text) {
  bool Handled = false;
  const bool Result = TextOptionInput(Text, Handled);
  if (Handled) return Result;
  switch (Step()) {
    case StepFirst: {
      const TVxInput In = VxReadInput(Text);
      if (In.Is(TVxInputKind::Enter)) return Finish(), true;
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      FirstOrigin(In.Point);
      return true;
    }
    case StepSecond: {
      const TPoint2D Start = Line()->StartPoint();
      const TPoint2D End = Line()->EndPoint();
      const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&Start, &End});
      if (In.Is(TVxInputKind::Enter)) return Finish(), true;
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      SecondOrigin(In.Point);
      return true;
    }
    case StepPlace: return MainInput(Text);
    default: break;
  }
  if (FRotated && (Step() == StepRotation || Step() == StepRotation2)) return RotationInput(Text);
  return false;
}

void TVxActionDimLinearBase::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                        TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() == StepSecond || (FRotated && Step() == StepRotation2)) {
      Line()->SetPoint(1, Point);
      Invalidate();
    } else if (Step() == StepPlace) {
      if (FRotated) Orient(Point);
      Dimension()->SetTextPoint(Point);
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
