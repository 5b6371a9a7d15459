/*
 * Runs the ring command as a chain of steps: 0 and 1 settle the inner diameter, 2 and 3 the outer
 * one, and 4 places rings until the command is ended. An even step below 4 accepts a number or the
 * first point of a measured diameter, the odd step after it the second point. TakeInner and
 * TakeOuter are where both ways meet: they store the value, update the remembered default and jump
 * to the next even step. UpdateRing shapes the preview from the two diameters, and PlaceDonut
 * hands that same preview entity to the drawing.
 */
#include "VxActionDonut.h"

#include <cmath>

#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

constexpr const char* InnerPrompt = "指定圆环的内径";
constexpr const char* OuterPrompt = "指定圆环的外径";
constexpr const char* FirstPointPrompt = "指定第一点";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* CenterPrompt = "指定圆环的中心点";
constexpr double Eps = 1e-8;

// The ring is a polyline of two half circles whose chord is squared: a
// diameter whose square is past the range of doubles makes no ring.
bool DiameterFits(double D) { return std::isfinite(D * D); }

}  // namespace

// Returns a reference to a function-local static, so an assignment through it changes the default
// that later commands offer.
double& TVxActionDonut::DonutInnerDiameter() {
  static double D = 0.5;
  return D;
}

double& TVxActionDonut::DonutOuterDiameter() {
  static double D = 1.0;
  return D;
}

std::unique_ptr<TVxPolyline> TVxActionDonut::NewRing() const {
  // Drawn in the contrast colour; a placed ring keeps the document's colour.
  std::unique_ptr<TVxPolyline> R = CreateEntity<TVxPolyline>(Document(), false);
  R->SetFlag(efNormalDraw, false);
  R->SetVisible(false);
  return R;
}

TVxActionDonut::TVxActionDonut(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FRubberLine(CreateEntity<TVxLine>(ADocument, false)),
      FPreviewRing(NewRing()) {
  FRubberLine->SetFlag(efNormalDraw, false);
  FRubberLine->SetVisible(false);
  Prompt(std::string(InnerPrompt) + "<" + FormatDefault(DonutInnerDiameter()) + ">", pkCmd);
}

TVxActionDonut::~TVxActionDonut() = default;

void TVxActionDonut::PickFirst(const TPoint2D& P) {
  FFirstPoint = P;
  FRubberLine->SetXData(TSegment2D{P, P});
  FRubberLine->SetVisible(true);
  SetLastPoint(P);
  PromptStep(FirstPointPrompt, FormatPoint(P), SecondPointPrompt);
  // Moves 0 to 1 or 2 to 3, so the same code serves both diameters.
  SetStep(Step() + 1);
  Invalidate();
}

void TVxActionDonut::PickSecond(const TPoint2D& P) {
  FRubberLine->SetPoint(1, P);
  FRubberLine->SetVisible(false);
  LogAnswer(SecondPointPrompt, FormatPoint(P));
  const double D = DistPointToPoint(FFirstPoint, P);
  if (!DiameterFits(D)) {
    // Back to the diameter's first point.
    Refuse(VxValueOutOfRange);
    // Undoes PickFirst's step, 1 to 0 or 3 to 2, and the prompt with its default is then chosen
    // from the restored step.
    SetStep(Step() - 1);
    const bool Inner = Step() == 0;
    Prompt(std::string(Inner ? InnerPrompt : OuterPrompt) + "<" +
               FormatDefault(Inner ? DonutInnerDiameter() : DonutOuterDiameter()) + ">",
           pkCmd);
    Invalidate();
    return;
  }
  if (Step() == 1) {
    TakeInner(D);
  } else {
    TakeOuter(D);
    // The ring appears at once about the point that ended the measurement, without waiting for a
    // cursor move.
    UpdateRing(P);
  }
  Invalidate();
}

void TVxActionDonut::TakeInner(double D) {
  // Enter at step 1 comes here without passing through PickSecond, so the rubber line has to be
  // hidden here too.
  FRubberLine->SetVisible(false);
  FInnerDiameter = DonutInnerDiameter() = D;
  // Set outright rather than counted up, because the step before may be 0 (typed or default) or 1
  // (measured).
  SetStep(2);
  Prompt(std::string(InnerPrompt) + "<" + FormatDefault(D) + ">", pkLog);
  Prompt(std::string(OuterPrompt) + "<" + FormatDefault(DonutOuterDiameter()) + ">", pkCmd);
}

void TVxActionDonut::TakeOuter(double D) {
  FRubberLine->SetVisible(false);
  FOuterDiameter = DonutOuterDiameter() = D;
  SetStep(4);
  Prompt(std::string(OuterPrompt) + "<" + FormatDefault(D) + ">", pkLog);
  Prompt(CenterPrompt, pkCmd);
}

bool TVxActionDonut::UpdateRing(const TPoint2D& C) {
  // R is the radius of the band's middle line and W the band's width. Diameters 0.5 and 1.0 give R
  // = 0.375 and W = 0.25, a band from radius 0.25 to 0.5. The absolute value makes the order of
  // the two diameters irrelevant.
  const double R = (FInnerDiameter + FOuterDiameter) / 4;
  const double W = std::fabs(FOuterDiameter - FInnerDiameter) / 2;
  // Written as a negated comparison so that a NaN radius is turned down as well as one that is too
  // small.
  if (!(R > Eps) || !std::isfinite(R) || !std::isfinite(W)) {
    FPreviewRing->SetVisible(false);
    return false;
  }
  FPreviewRing->BeginUpdate();
  // Two vertices lie opposite each other on the middle line. A bulge of 1 is a half circle, so
  // with the polyline closed the two pieces make the full ring.
  FPreviewRing->SetVertexes(
      {TVertex2D{ShiftPoint(C, 180, R), 1}, TVertex2D{ShiftPoint(C, 0, R), 1}});
  FPreviewRing->SetClosed(true);
  FPreviewRing->SetUniformWidth(W);
  FPreviewRing->EndUpdate();
  FPreviewRing->SetVisible(true);
  return true;
}

// Does nothing when UpdateRing finds no drawable ring; the command then stays at step 4 and waits
// for another centre.
void TVxActionDonut::PlaceDonut(const TPoint2D& C) {
  if (!UpdateRing(C)) return;
  FPreviewRing->SetFlag(efNormalDraw, true);
  std::unique_ptr<TVxEntity> Ring(FPreviewRing.release());
  // The preview entity itself goes into the drawing, so a fresh hidden one must take its place:
  // Paint and UpdateRing use FPreviewRing without a null test.
  FPreviewRing = NewRing();
  AddEntity(Ring);
}

bool TVxActionDonut::CommandInput(const std::string& Text) {
  const int32_t S = Step();
  TVxInputBase Where;
  // Only the second point of a measured diameter is read relative to the first point and the
  // cursor.
  if (S == 1 || S == 3) Where = TVxInputBase{&FFirstPoint, &FCurrentPoint};
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) {
    // Enter during a measurement drops the measured point and takes the remembered diameter, just
    // as it does at the plain prompt.
    if (S <= 1) {
      TakeInner(DonutInnerDiameter());
    } else if (S <= 3) {
      // The ring shows with the next move of the cursor.
      TakeOuter(DonutOuterDiameter());
    } else {
      Finish();
    }
    Invalidate();
    return true;
  }
  if ((S == 0 || S == 2) && In.Is(TVxInputKind::Number)) {
    // The check squares the number, so the sign does not matter: -3 passes and is taken as 3,
    // while 1e200 overflows when squared and is refused.
    if (!DiameterFits(In.Number)) return Refuse(VxValueOutOfRange);
    if (S == 0) {
      TakeInner(std::fabs(In.Number));
    } else {
      TakeOuter(std::fabs(In.Number));
      UpdateRing(FCurrentPoint);
    }
    Invalidate();
    return true;
  }
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  if (S == 0 || S == 2)
    PickFirst(In.Point);
  else if (S == 1 || S == 3)
    PickSecond(In.Point);
  else
    PlaceDonut(In.Point);
  return true;
}

void TVxActionDonut::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    FCurrentPoint = Point;
    if (Step() == 1 || Step() == 3)
      FRubberLine->SetPoint(1, Point);
    else if (Step() == 4)
      UpdateRing(Point);
    Invalidate();
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbRight) {
    Finish();
    return;
  }
  if (Button != mbLeft) return;
  // A click counts as a cursor position too, so an outer diameter typed right after it shows its
  // ring there.
  FCurrentPoint = Point;
  switch (Step()) {
    case 0:
    case 2: PickFirst(Point); break;
    case 1:
    case 3: PickSecond(Point); break;
    default: PlaceDonut(Point);
  }
  Invalidate();
}

void TVxActionDonut::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FRubberLine->GetVisible()) FRubberLine->Draw(Canvas, Axes, 1.0, 0);
  if (FPreviewRing->GetVisible()) FPreviewRing->Draw(Canvas, Axes, 1.0, 0);
}
