/*
 * Builds an ellipse or an elliptical arc in steps shared by several ways of giving the first axis.
 * Steps 0 and 1 belong to the derived classes, which fix FCenter, FAxis1 and FRotation and then
 * call AskOtherAxis. Step 2 takes the second radius, and in arc mode steps 3 and 4 take the start
 * and end parameters. Points go through TakePoint, while numbers and angles typed from step 2 on
 * go through CommonInput; both finish in AddEllipse. TVxActionEllipse holds one such action as
 * FSub, exchanges it when a keyword is typed at the first prompt and forwards events to it.
 */
#include "VxActionEllipse.h"

#include <algorithm>
#include <cmath>

#include "VxCommandInput.h"
#include "VxStrings.h"
#include "VxDist2D.h"
#include "VxDrawPreview.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

constexpr const char* AxisEndPrompt = "指定椭圆的轴端点或 [圆弧(A)/中心点(C)]";
constexpr const char* ArcAxisEndPrompt = "指定椭圆弧的轴端点或 [中心点(C)]";
constexpr const char* OtherEndPrompt = "指定轴的另一个端点";
constexpr const char* CenterPrompt = "指定椭圆的中心点";
constexpr const char* AxisPointPrompt = "指定轴的端点";
constexpr const char* OtherAxisPrompt = "指定另一条半轴长度或 [旋转(R)]";
constexpr const char* StartPrompt = "指定起始角度或参数点";
constexpr const char* EndPrompt = "指定结束角度或参数点";
constexpr double SameEps = 1e-8;

// Shared by all ellipse commands of the program run; the centre variants write it, and Enter at
// their axis prompt uses it.
double GRememberedAxis = 10.0;

bool Same(const TPoint2D& A, const TPoint2D& B) { return !NotEqualPoint(A, B, SameEps); }

bool IsCenterWord(const std::string& S) { return S == "c" || S == "cen" || S == "center"; }
// Whole words are compared, so "ae" does not count as an arc word; the command's constructor takes
// it for axis ends.
bool IsArcWord(const std::string& S) { return S == "a" || S == "arc"; }

}  // namespace

// ---------------------------------------------------------------------------
// TVxActionEllipseBase

TVxActionEllipseBase::TVxActionEllipseBase(TVxDocument* ADocument, TVxLayout* ALayout,
                                           const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FBand(VxMakePreview<TVxLine>(ADocument)),
      FEllipse(VxMakePreview<TVxEllipse>(ADocument)) {}

TVxActionEllipseBase::~TVxActionEllipseBase() = default;

double TVxActionEllipseBase::RememberedAxis() { return GRememberedAxis; }
void TVxActionEllipseBase::SetRememberedAxis(double V) { GRememberedAxis = V; }

void TVxActionEllipseBase::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active()) return;
  VxPaintPreview(FBand.get(), Layout, Canvas);
  VxPaintPreview(FEllipse.get(), Layout, Canvas);
}

// Only the direction from the centre to P counts, not its distance. Taking off FRotation makes the
// angle relative to the first axis: with the axis at 30 degrees, a point seen at 75 degrees is 45
// degrees from it. That angle is then turned into the ellipse parameter.
double TVxActionEllipseBase::ParamOf(const TPoint2D& P) const {
  return EllipseAngleToParam(FAxis1, FAxis2, FixAngle(GetAngle(FCenter, P, SameEps) - FRotation));
}

TEllipse2D TVxActionEllipseBase::CurrentEllipse() const {
  TEllipse2D E;
  E.Center = FCenter;
  E.RadiusX = FAxis1;
  E.RadiusY = FAxis2;
  E.Rotation = FRotation;
  E.StartAngle = FStartAngle;
  E.EndAngle = FEndAngle;
  const double Sweep = FixAngle(FEndAngle - FStartAngle);
  // A whole turn may come out of FixAngle as 0 or as 360, so both count as full. Equal start and
  // end parameters therefore mean a whole ellipse, not an empty arc.
  const bool Full = IsEqual(Sweep, 0.0, SameEps) || IsEqual(Sweep, 360.0, SameEps);
  // The first radius is the major one, whichever axis was given first: the
  // axes trade places, the ellipse turns by a quarter and its parameters
  // with it.
  if (std::fabs(FAxis2) > std::fabs(FAxis1)) {
    // For example FAxis1 = 2, FAxis2 = 5 and rotation 0 become radii 5 and 2 with rotation 90. The
    // tip of the second axis, parameter 90 before, is now parameter 0.
    E.RadiusX = FAxis2;
    E.RadiusY = FAxis1;
    E.Rotation = FixAngle(FRotation + 90);
    E.StartAngle = FixAngle(FStartAngle - 90);
    E.EndAngle = FixAngle(FEndAngle - 90);
  }
  // Comes after the exchange on purpose: turned back by a quarter, 0 and 360 both become 270, and
  // the full range would be lost.
  if (Full) {
    E.StartAngle = 0;
    E.EndAngle = 360;
  }
  return E;
}

void TVxActionEllipseBase::UpdatePreview() {
  if (Step() == 0) {
    FBand->SetVisible(false);
  } else {
    // The band ends are plain fields set by the steps and by mouse moves; they reach the line only
    // here.
    FBand->SetXData(TSegment2D{FBandStart, FBandEnd});
    FBand->SetVisible(true);
  }
  // The ellipse can be shown once the first axis is known. FEllipse is null after AddEllipse,
  // hence the second test.
  if (Step() >= 2 && FEllipse) {
    FEllipse->BeginUpdate();
    FEllipse->SetXData(CurrentEllipse());
    FEllipse->EndUpdate();
    FEllipse->SetVisible(true);
  }
  Invalidate();
}

// The preview entity is what gets committed, so it is brought up to date first. Both radii must be
// above zero; a click on the centre at step 2 gives a second radius of 0, so nothing is added, yet
// the command ends.
void TVxActionEllipseBase::AddEllipse() {
  UpdatePreview();
  const TEllipse2D E = CurrentEllipse();
  if (FEllipse && E.RadiusX > 0 && E.RadiusY > 0) VxCommitPreview(*this, FEllipse);
  FEllipse.reset();
  Finish();
}

// Callers must have set FCenter, FAxis1, FRotation and FBandStart, because UpdatePreview draws the
// ellipse from them as soon as the step is 2.
void TVxActionEllipseBase::AskOtherAxis() {
  Prompt(OtherAxisPrompt, pkCmd);
  SetStep(2);
  UpdatePreview();
}

void TVxActionEllipseBase::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                      TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // Kept at every step, because a length typed at step 1 takes its direction from this point.
    FBandEnd = Point;
    // The second radius is the cursor's distance from the centre in whatever direction; the cursor
    // need not lie square to the first axis.
    if (Step() == 2) FAxis2 = DistPointToPoint(FCenter, Point);
    if (Step() == 4) FEndAngle = ParamOf(Point);
    UpdatePreview();
  } else if (Kind == mkMouseDown && Button == mbLeft) {
    TakePoint(Point);
  } else if (Kind == mkMouseDown && Button == mbRight) {
    Finish();
  }
}

bool TVxActionEllipseBase::TakePoint(const TPoint2D& P) {
  switch (Step()) {
    case 2:
      FAxis2 = DistPointToPoint(FCenter, P);
      LogAnswer(OtherAxisPrompt, FormatPoint(P));
      // A whole ellipse is complete with its second radius; only arc mode goes on to steps 3 and
      // 4.
      if (!FArcMode) {
        AddEllipse();
        return true;
      }
      SetStep(3);
      UpdatePreview();
      Prompt(StartPrompt, pkCmd);
      return true;
    case 3:
      // Both parameters get the same value, so the preview shows the whole ellipse until the
      // cursor moves and gives the end its own value.
      FStartAngle = FEndAngle = ParamOf(P);
      FBandStart = FCenter;
      FBandEnd = P;
      PromptStep(StartPrompt, FormatPoint(P), EndPrompt);
      SetStep(4);
      UpdatePreview();
      return true;
    case 4:
      FEndAngle = ParamOf(P);
      // An end that falls on the start closes the ellipse instead of leaving an arc without
      // length.
      if (IsEqual(FEndAngle, FStartAngle, SameEps)) {
        FStartAngle = 0;
        FEndAngle = 360;
      }
      LogAnswer(EndPrompt, FormatPoint(P));
      AddEllipse();
      return true;
    // Steps 0 and 1 are dealt with in the derived classes, which pass the later steps on to here.
    default: return false;
  }
}

bool TVxActionEllipseBase::CommonInput(const TVxInput& In) {
  if (In.Is(TVxInputKind::Point)) return TakePoint(In.Point);
  if (Step() == 2) {
    if (!In.Is(TVxInputKind::Number)) return Refuse(VxInvalidPoint);
    // The larger of the two radii is tested, since it decides how far the ellipse reaches from its
    // centre.
    if (!VxCircleFits(FCenter, std::max(FAxis1, std::fabs(In.Number))))
      return Refuse(VxValueOutOfRange);
    FAxis2 = std::fabs(In.Number);
    LogAnswer(OtherAxisPrompt, FormatLength(In.Number));
    if (!FArcMode) {
      AddEllipse();
      return true;
    }
    SetStep(3);
    UpdatePreview();
    Prompt(StartPrompt, pkCmd);
    return true;
  }
  // A typed parameter angle, in the drawing's angle unit.
  double A = 0;
  if ((Step() != 3 && Step() != 4) || !VxReadRelativeAngle(Document(), In.Text, A))
    return Refuse(VxInvalidPoint);
  if (Step() == 3) {
    // The typed value is stored as a parameter directly; only points go through ParamOf.
    FStartAngle = FEndAngle = FixAngle(A);
    // An angle gives no point to draw to, so the band shrinks to the centre until the next mouse
    // move.
    FBandStart = FBandEnd = FCenter;
    PromptStep(StartPrompt, FormatAngle(A), EndPrompt);
    SetStep(4);
    UpdatePreview();
    return true;
  }
  FEndAngle = FixAngle(A);
  if (IsEqual(FEndAngle, FStartAngle, SameEps)) {
    FStartAngle = 0;
    FEndAngle = 360;
  }
  LogAnswer(EndPrompt, FormatAngle(FEndAngle));
  AddEllipse();
  return true;
}

// ---------------------------------------------------------------------------
// Axis end points

TVxActionEllipseAE::TVxActionEllipseAE(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxActionEllipseBase(ADocument, ALayout, AArgs) {
  Prompt(AxisEndPrompt, pkCmd);
}

bool TVxActionEllipseAE::TakePoint(const TPoint2D& P) {
  if (Step() == 0) {
    FFirst = FBandStart = P;
    SetLastPoint(P);
    PromptStep(AxisEndPrompt, FormatPoint(P), OtherEndPrompt);
    SetStep(1);
    UpdatePreview();
    return true;
  }
  if (Step() != 1) return TVxActionEllipseBase::TakePoint(P);
  // Two equal ends give no direction; the command stays at step 1 and keeps the first end.
  if (Same(P, FFirst)) return false;
  // The two points span the whole axis, so the radius is half their distance: ends (0,0) and
  // (10,0) give the centre (5,0), FAxis1 = 5 and rotation 0.
  FCenter = GetMidPoint(FFirst, P);
  FAxis1 = DistPointToPoint(FFirst, P) / 2;
  FRotation = GetAngle(FCenter, P, SameEps);
  // From here on the band runs from the centre, as the second radius is measured from there.
  FBandStart = FCenter;
  SetLastPoint(FCenter);
  LogAnswer(OtherEndPrompt, FormatPoint(P));
  AskOtherAxis();
  return true;
}

bool TVxActionEllipseAE::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  if (Step() == 1) Where.Base = &FFirst;
  if (Step() >= 2) Where.Base = &FBandEnd;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) return Refuse(VxInvalidPoint);
  if (Step() == 0) return In.Is(TVxInputKind::Point) ? TakePoint(In.Point) : Refuse(VxInvalidPoint);
  if (Step() >= 2) return CommonInput(In);
  if (In.Is(TVxInputKind::Point)) return TakePoint(In.Point);
  if (!In.Is(TVxInputKind::Number)) return Refuse(VxInvalidPoint);
  // The whole length of the axis, from the first end towards the cursor.
  const double X = In.Number;
  if (IsEqual(X, 0.0, SameEps)) return false;
  // The number gives only a length; with the cursor on the first end there is no direction to lay
  // it along.
  if (Same(FBandEnd, FFirst)) return Refuse(VxInvalidPoint);
  FRotation = GetAngle(FFirst, FBandEnd, SameEps);
  FAxis1 = X / 2;
  // The number is the full axis, so the centre lies half of it along: 10 typed from (0,0) with the
  // cursor to the right gives the centre (5,0).
  FCenter = ShiftPoint(FFirst, FRotation, X / 2);
  FBandStart = FCenter;
  SetLastPoint(FCenter);
  LogAnswer(OtherEndPrompt, FormatLength(X));
  AskOtherAxis();
  return true;
}

TVxActionEllipseAngleAE::TVxActionEllipseAngleAE(TVxDocument* ADocument, TVxLayout* ALayout,
                                                 const std::string& AArgs)
    : TVxActionEllipseAE(ADocument, ALayout, AArgs) {
  // Makes step 2 lead on to the start and end prompts instead of adding the ellipse.
  FArcMode = true;
  // The base constructor has already shown the general prompt, so it is logged as answered with
  // the arc option before the arc's own prompt replaces it.
  LogAnswer(AxisEndPrompt, "_a");
  Prompt(ArcAxisEndPrompt, pkCmd);
}

// ---------------------------------------------------------------------------
// Centre

TVxActionEllipseCen::TVxActionEllipseCen(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxActionEllipseBase(ADocument, ALayout, AArgs) {
  Prompt(CenterPrompt, pkCmd);
}

bool TVxActionEllipseCen::TakePoint(const TPoint2D& P) {
  if (Step() == 0) {
    FCenter = FBandStart = P;
    SetLastPoint(P);
    PromptStep(CenterPrompt, FormatPoint(P), AxisPointPrompt);
    SetStep(1);
    UpdatePreview();
    return true;
  }
  if (Step() != 1) return TVxActionEllipseBase::TakePoint(P);
  if (Same(P, FCenter)) return false;
  // Measured from the centre, so the distance is the radius itself; the variant with two axis ends
  // halves it.
  FAxis1 = DistPointToPoint(FCenter, P);
  FRotation = GetAngle(FCenter, P, SameEps);
  GRememberedAxis = FAxis1;
  LogAnswer(AxisPointPrompt, FormatPoint(P));
  AskOtherAxis();
  return true;
}

// Serves a typed length as well as Enter with the remembered one. Nothing is stored until the
// direction and the range have been checked, so a refusal leaves step 1 as it was.
bool TVxActionEllipseCen::TakeAxisLength(double Half) {
  // The axis points at the cursor, which must show a direction.
  if (Same(FBandEnd, FCenter)) return Refuse(VxInvalidPoint);
  if (!VxCircleFits(FCenter, Half)) return Refuse(VxValueOutOfRange);
  FAxis1 = Half;
  FRotation = GetAngle(FCenter, FBandEnd, SameEps);
  GRememberedAxis = Half;
  LogAnswer(AxisPointPrompt, FormatLength(Half));
  AskOtherAxis();
  return true;
}

bool TVxActionEllipseCen::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  if (Step() == 1) Where.Base = &FCenter;
  if (Step() >= 2) Where.Base = &FBandEnd;
  const TVxInput In = VxReadInput(Text, {}, Where);
  // Enter has a default only at the axis prompt; at the other steps it is accepted and changes
  // nothing.
  if (In.Is(TVxInputKind::Enter)) return Step() == 1 ? TakeAxisLength(GRememberedAxis) : true;
  if (Step() == 0) return In.Is(TVxInputKind::Point) ? TakePoint(In.Point) : Refuse(VxInvalidPoint);
  if (Step() >= 2) return CommonInput(In);
  if (In.Is(TVxInputKind::Point)) return TakePoint(In.Point);
  if (In.Is(TVxInputKind::Number)) return TakeAxisLength(std::fabs(In.Number));
  return Refuse(VxInvalidPoint);
}

TVxActionEllipseAngleCen::TVxActionEllipseAngleCen(TVxDocument* ADocument, TVxLayout* ALayout,
                                                   const std::string& AArgs)
    : TVxActionEllipseCen(ADocument, ALayout, AArgs) {
  FArcMode = true;
}

// ---------------------------------------------------------------------------
// The command

TVxActionEllipse::TVxActionEllipse(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs) {
  std::string Word = vxtext::Lower(vxtext::Trim(AArgs));
  // Only the first word counts. Without a blank the search gives npos, and substr then keeps the
  // whole text.
  Word = Word.substr(0, Word.find_first_of(" \t"));
  // No argument means axis ends. A word that fits none of the branches leaves FSub empty, which is
  // why the methods below test it.
  if (Word.empty() || Word == "e" || Word == "ae")
    FSub = std::make_unique<TVxActionEllipseAE>(ADocument, ALayout, std::string());
  else if (IsCenterWord(Word))
    FSub = std::make_unique<TVxActionEllipseCen>(ADocument, ALayout, std::string());
  else if (IsArcWord(Word))
    FSub = std::make_unique<TVxActionEllipseAngleAE>(ADocument, ALayout, std::string());
}

TVxActionEllipse::~TVxActionEllipse() = default;

void TVxActionEllipse::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxDrawAction::Paint(Layout, Canvas);
  if (FSub && Active()) FSub->Paint(Layout, Canvas);
}

bool TVxActionEllipse::CommandInput(const std::string& Text) {
  if (!FSub) return false;
  auto* AE = dynamic_cast<TVxActionEllipseAE*>(FSub.get());
  // Keywords are understood only at the first prompt of the axis-end variants. The cast also
  // accepts the arc variant, which derives from the plain one; all other input goes straight to
  // the sub-action.
  if (FSub->Step() != 0 || !AE) return FSub->CommandInput(Text);
  // Read before FSub is replaced, so that a change to the centre variant keeps arc mode.
  const bool Arc = FSub->ArcMode();
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Point)) {
    FSub->TakePoint(In.Point);
  } else if (IsCenterWord(In.Text)) {
    // The old sub-action is destroyed before the new one is made, and AE must not be used after
    // this.
    FSub.reset();
    if (Arc)
      FSub = std::make_unique<TVxActionEllipseAngleCen>(Document(), GetLayout(), std::string());
    else
      FSub = std::make_unique<TVxActionEllipseCen>(Document(), GetLayout(), std::string());
  } else if (!Arc && IsArcWord(In.Text)) {
    FSub.reset();
    FSub = std::make_unique<TVxActionEllipseAngleAE>(Document(), GetLayout(), std::string());
  } else {
    // The refusal is shown, but the text still counts as handled, because the function answers
    // true for every input at this prompt.
    Refuse(VxPointOrKeywordNeeded);
  }
  return true;
}

void TVxActionEllipse::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  TVxDrawAction::KeyEvent(Layout, Kind, Shift, Key);
  if (FSub) FSub->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionEllipse::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                  TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxDrawAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // The sub-action receives every event after the base class, so it follows the cursor from the
  // first move on.
  if (FSub) FSub->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}
