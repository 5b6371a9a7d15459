/*
 * Draws a circle from a centre and radius, from two ends of a diameter, or from three points.
 * TVxActionCircle is a shell that forwards events to one of three inner actions, and can swap it
 * while the first point is still awaited. In the inner actions, TakePoint advances the step and
 * Track reshapes the preview entities. The preview circle itself becomes the drawn one, so it has
 * to be up to date before AddCircle is called.
 */
#include "VxActionCircle.h"

#include <cmath>

#include "VxCommandInput.h"
#include "VxStrings.h"
#include "VxDrawPreview.h"
#include "VxGeo2DBasic.h"
#include "VxDist2D.h"
#include "VxGeo2DMeasure.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

constexpr const char* CenterPrompt = "指定圆的圆心或 [三点(3P)/两点(2P)]";
constexpr const char* RadiusPrompt = "指定圆的半径";
constexpr const char* RadiusNeeded = "需要数值半径、圆周上的点";
constexpr const char* FirstEndPrompt = "指定圆直径第一个端点";
constexpr const char* SecondEndPrompt = "指定圆直径第二个端点";
constexpr const char* FirstPointPrompt = "指定圆第一点";
constexpr const char* SecondPointPrompt = "指定圆第二点";
constexpr const char* ThirdPointPrompt = "指定圆第三点";
constexpr const char* CollinearRefused = "三点共线, 不能确定圆.";
constexpr double SamePointEps = 1e-8;

// Shared by the centre and radius actions of the whole run, so the last radius is offered as the
// default next time. The two-point and three-point ways do not change it.
double GRememberedRadius = 10.0;

bool Same(const TPoint2D& A, const TPoint2D& B) { return !NotEqualPoint(A, B, SamePointEps); }

}  // namespace

// ---------------------------------------------------------------------------
// TVxActionCircleBase

TVxActionCircleBase::TVxActionCircleBase(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FLine(VxMakePreview<TVxLine>(ADocument)),
      FCircle(VxMakePreview<TVxCircle>(ADocument)) {}

TVxActionCircleBase::~TVxActionCircleBase() = default;

void TVxActionCircleBase::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active()) return;
  VxPaintPreview(FLine.get(), Layout, Canvas);
  VxPaintPreview(FCircle.get(), Layout, Canvas);
}

// Moving only reshapes the preview, while a left click hands the point to TakePoint. A right click
// finishes at any step without adding the circle.
void TVxActionCircleBase::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                     TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    FCursor = Point;
    Track(Point);
    Invalidate();
  } else if (Kind == mkMouseDown && Button == mbLeft) {
    TakePoint(Point);
  } else if (Kind == mkMouseDown && Button == mbRight) {
    Finish();
  }
}

// Commits whatever FCircle holds at this moment and then finishes, even when there was no circle
// large enough to commit.
void TVxActionCircleBase::AddCircle() {
  if (FCircle && FCircle->Radius() > SamePointEps) VxCommitPreview(*this, FCircle);
  Finish();
}

bool TVxActionCircleBase::ShowCircle(const TCircle2D& C) {
  // Written as a negated comparison so that a NaN radius is refused along with small ones. On
  // refusal the preview keeps its earlier shape, and the false result lets the three-point action
  // recognise points that give no circle.
  if (!FCircle || !(C.Radius > SamePointEps) || !std::isfinite(C.Radius)) return false;
  FCircle->SetXData(C);
  FCircle->SetVisible(true);
  return true;
}

void TVxActionCircleBase::ShowLine(TVxLine* Line, const TPoint2D& A, const TPoint2D& B) {
  Line->SetXData(TSegment2D{A, B});
  Line->SetVisible(true);
}

// ---------------------------------------------------------------------------
// Centre and radius

TVxActionCircleCR::TVxActionCircleCR(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxActionCircleBase(ADocument, ALayout, AArgs) {
  Prompt(CenterPrompt, pkCmd);
}

double TVxActionCircleCR::RememberedRadius() { return GRememberedRadius; }
void TVxActionCircleCR::SetRememberedRadius(double R) { GRememberedRadius = R; }

// Does nothing until a centre is known. The radius is the distance from the centre to P, so centre
// (0, 0) and P (3, 4) show a circle of radius 5.
void TVxActionCircleCR::Track(const TPoint2D& P) {
  if (Step() != 1) return;
  ShowLine(FLine.get(), FCenter, P);
  ShowCircle(TCircle2D{FCenter, DistPointToPoint(FCenter, P)});
}

bool TVxActionCircleCR::TakePoint(const TPoint2D& P) {
  if (Step() == 0) {
    FCenter = P;
    SetLastPoint(P);
    PromptStep(CenterPrompt, FormatPoint(P),
               std::string(RadiusPrompt) + " <" + FormatDefault(GRememberedRadius) + ">");
    SetStep(1);
    return true;
  }
  // A point on the centre would give no radius; it is turned down without a message and the step
  // stays at 1.
  if (Step() != 1 || Same(P, FCenter)) return false;
  // A typed point arrives without a mouse move, so the preview is brought to P here before
  // AddCircle commits it.
  Track(P);
  GRememberedRadius = DistPointToPoint(FCenter, P);
  LogAnswer(RadiusPrompt, FormatPoint(P));
  AddCircle();
  return true;
}

// Given is the text for the log. Both refusals come before any state is changed, so the command
// stays at the radius prompt.
bool TVxActionCircleCR::TakeRadius(double R, const std::string& Given) {
  // A radius of nothing makes no circle: it is refused, and the command
  // keeps asking.
  if (!(std::fabs(R) > SamePointEps) || !std::isfinite(R)) return Refuse(RadiusNeeded);
  // One that takes the circle past the range of doubles is refused too.
  if (!VxCircleFits(FCenter, R)) return Refuse(VxValueOutOfRange);
  // The radius is turned into a point straight above or below the centre, so that Track can build
  // the circle as it does for a click. Centre (2, 3) with R = 4 gives (2, 7), and R = -4 gives (2,
  // -1); both lie 4 away.
  const TPoint2D P{FCenter.X, FCenter.Y + R};
  Track(P);
  GRememberedRadius = R;
  LogAnswer(RadiusPrompt, Given);
  AddCircle();
  return true;
}

bool TVxActionCircleCR::CommandInput(const std::string& Text) {
  if (Step() == 0) {
    const TVxInput In = VxReadInput(Text);
    // Enter before a centre is given is accepted but changes nothing.
    if (In.Is(TVxInputKind::Enter)) return true;
    if (In.Is(TVxInputKind::Point)) return TakePoint(In.Point);
    return Refuse(RadiusNeeded);
  }
  // With the centre known, a point may be typed relative to it, a bare number is a radius, and
  // Enter takes the remembered radius.
  const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&FCenter, nullptr});
  switch (In.Kind) {
    case TVxInputKind::Enter: return TakeRadius(GRememberedRadius, FormatLength(GRememberedRadius));
    case TVxInputKind::Point: return TakePoint(In.Point);
    case TVxInputKind::Number: return TakeRadius(In.Number, FormatLength(In.Number));
    default: return Refuse(RadiusNeeded);
  }
}

// ---------------------------------------------------------------------------
// Two ends of a diameter

TVxActionCircle2P::TVxActionCircle2P(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxActionCircleBase(ADocument, ALayout, AArgs) {
  Prompt(FirstEndPrompt, pkCmd);
}

void TVxActionCircle2P::Track(const TPoint2D& P) {
  if (Step() != 1) return;
  ShowLine(FLine.get(), FFirst, P);
  // The two points span the diameter: (0, 0) and (6, 8) give centre (3, 4) and radius 10 / 2 = 5.
  ShowCircle(TCircle2D{GetMidPoint(FFirst, P), DistPointToPoint(FFirst, P) / 2});
}

bool TVxActionCircle2P::TakePoint(const TPoint2D& P) {
  if (Step() == 0) {
    FFirst = P;
    SetLastPoint(P);
    PromptStep(FirstEndPrompt, FormatPoint(P), SecondEndPrompt);
    SetStep(1);
    return true;
  }
  if (Step() != 1 || Same(P, FFirst)) return false;
  // The preview must match P before AddCircle, since the last mouse position may differ from a
  // typed point.
  Track(P);
  SetLastPoint(P);
  LogAnswer(SecondEndPrompt, FormatPoint(P));
  AddCircle();
  return true;
}

bool TVxActionCircle2P::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  // Only the second end has a point to be relative to; the first is read without a base.
  if (Step() == 1) Where.Base = &FFirst;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  return TakePoint(In.Point);
}

// ---------------------------------------------------------------------------
// Three points

TVxActionCircle3P::TVxActionCircle3P(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxActionCircleBase(ADocument, ALayout, AArgs), FLine2(VxMakePreview<TVxLine>(ADocument)) {
  Prompt(FirstPointPrompt, pkCmd);
}

TVxActionCircle3P::~TVxActionCircle3P() = default;

void TVxActionCircle3P::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxActionCircleBase::Paint(Layout, Canvas);
  if (Active()) VxPaintPreview(FLine2.get(), Layout, Canvas);
}

// FLine belongs to the first pair of points and is left alone at step 2, where FLine2 follows the
// cursor from the second point.
void TVxActionCircle3P::Track(const TPoint2D& P) {
  if (Step() == 1) {
    ShowLine(FLine.get(), FFirst, P);
  } else if (Step() == 2) {
    ShowLine(FLine2.get(), FSecond, P);
    // While the cursor lies on the line of the first two points the circle
    // keeps its last shape.
    ShowCircle(MakeCircleFrom3Points(FFirst, FSecond, P));
  }
}

bool TVxActionCircle3P::TakePoint(const TPoint2D& P) {
  switch (Step()) {
    case 0:
      FFirst = P;
      SetLastPoint(P);
      PromptStep(FirstPointPrompt, FormatPoint(P), SecondPointPrompt);
      SetStep(1);
      return true;
    case 1:
      if (Same(P, FFirst)) return false;
      FSecond = P;
      SetLastPoint(P);
      PromptStep(SecondPointPrompt, FormatPoint(P), ThirdPointPrompt);
      SetStep(2);
      return true;
    case 2: {
      if (Same(P, FSecond)) return false;
      // ShowCircle both tests the three points and shapes the circle that AddCircle commits. When
      // it refuses, the step stays at 2, so another third point can be given.
      if (!ShowCircle(MakeCircleFrom3Points(FFirst, FSecond, P))) return Refuse(CollinearRefused);
      SetLastPoint(P);
      LogAnswer(ThirdPointPrompt, FormatPoint(P));
      AddCircle();
      return true;
    }
    default: return false;
  }
}

bool TVxActionCircle3P::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  // Each point may be typed relative to the one taken just before it.
  if (Step() == 1) Where.Base = &FFirst;
  if (Step() == 2) Where.Base = &FSecond;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  return TakePoint(In.Point);
}

// ---------------------------------------------------------------------------
// The command

TVxActionCircle::TVxActionCircle(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs) {
  std::string Word = vxtext::Lower(vxtext::Trim(AArgs));
  // Only the first word counts, in either case: "3P now" becomes "3p". When there is no blank,
  // substr gets npos and keeps the whole word.
  Word = Word.substr(0, Word.find_first_of(" \t"));
  // An unknown word creates no inner action. FSub then stays null, which is why the handlers below
  // test it.
  if (Word.empty() || Word == "c" || Word == "cen")
    FSub = std::make_unique<TVxActionCircleCR>(ADocument, ALayout, std::string());
  else if (Word == "2p")
    FSub = std::make_unique<TVxActionCircle2P>(ADocument, ALayout, std::string());
  else if (Word == "3p")
    FSub = std::make_unique<TVxActionCircle3P>(ADocument, ALayout, std::string());
}

TVxActionCircle::~TVxActionCircle() = default;

void TVxActionCircle::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxDrawAction::Paint(Layout, Canvas);
  if (FSub && Active()) FSub->Paint(Layout, Canvas);
}

bool TVxActionCircle::CommandInput(const std::string& Text) {
  if (!FSub) return false;
  // The choice of method is open only while the centre is awaited. After that, or in the other two
  // ways, the text goes straight to the inner action.
  if (FSub->Step() != 0 || !dynamic_cast<TVxActionCircleCR*>(FSub.get()))
    return FSub->CommandInput(Text);
  // Keyword numbers follow the order in the prompt's brackets, so 0 is 3P and 1 is 2P. Reordering
  // the prompt text would swap the branches below.
  static const TVxKeywords Keywords = VxPromptKeywords(CenterPrompt);
  const TVxInput In = VxReadInput(Text, Keywords);
  if (In.Is(TVxInputKind::Point)) {
    FSub->TakePoint(In.Point);
  } else if (In.IsKeyword(0)) {
    // The old inner action is destroyed before the new one is built, so the two do not exist
    // together. The new one prompts for its first point from its constructor.
    FSub.reset();
    FSub = std::make_unique<TVxActionCircle3P>(Document(), GetLayout(), std::string());
  } else if (In.IsKeyword(1)) {
    FSub.reset();
    FSub = std::make_unique<TVxActionCircle2P>(Document(), GetLayout(), std::string());
  } else {
    Refuse(VxPointOrKeywordNeeded);
  }
  return true;
}

void TVxActionCircle::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  TVxDrawAction::KeyEvent(Layout, Kind, Shift, Key);
  if (FSub) FSub->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionCircle::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                 TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxDrawAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (FSub) FSub->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}
