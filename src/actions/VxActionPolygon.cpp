/*
 * Builds a regular polygon in four steps counted by Step(): sides, centre, choice and radius.
 * Typed text and clicks share the Accept methods, which take the answer, ask the next question and
 * advance the step. In the radius step ShapeFromPoint turns FCenter and FRadiusPoint into a rubber
 * band and a preview polyline. That same polyline becomes the drawing's entity: AddPolygon
 * releases it and ends the command, so FPolyline is null from then on. The side count and the
 * choice outlive the object as function statics and serve as defaults for the next run.
 */
#include "VxActionPolygon.h"

#include <cmath>

#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxNumbers.h"
#include "VxUtils.h"
#include "VxValueRange.h"

namespace {

constexpr const char* SidesPrompt = "输入边的数目";
constexpr const char* CenterPrompt = "指定正多边形中心点";
constexpr const char* ChoicePrompt = "输入选项 [内切于圆(I)/外切于圆(C)]";
constexpr const char* RadiusPrompt = "指定圆的半径";
constexpr const char* SidesNeeded = "需要 3 到 256 之间的整数";
constexpr const char* DistanceOrPointNeeded = "需要数值距离或点";
constexpr int32_t MinSides = 3;
constexpr int32_t MaxSides = 256;
constexpr double SamePointEps = 1e-8;

// A beginning of Word (at least one letter).
bool BeginsWord(const std::string& Text, std::string_view Word) {
  return !Text.empty() && Text.size() <= Word.size() && Word.substr(0, Text.size()) == Text;
}

}  // namespace

int32_t& TVxActionPolygon::RememberedSides() {
  static int32_t Sides = 4;
  return Sides;
}

char& TVxActionPolygon::RememberedChoice() {
  static char Choice = 'I';
  return Choice;
}

TVxActionPolygon::TVxActionPolygon(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FBand(CreateEntity<TVxLine>(ADocument, false)),
      FPolyline(CreateEntity<TVxPolyline>(ADocument, false)) {
  // Both are drawn in the contrast colour; the polygon keeps the
  // document's colour for the drawing.
  for (TVxEntity* E :
       {static_cast<TVxEntity*>(FBand.get()), static_cast<TVxEntity*>(FPolyline.get())}) {
    E->SetFlag(efNormalDraw, false);
    E->SetVisible(false);
  }
  // The drafting aids follow the steps: all are off while the sides are asked for, AcceptSides
  // turns both snaps on for the centre, AcceptCenter trades them for ortho, and AcceptChoice turns
  // all four on for the radius.
  for (TVxActionPermission P : {TVxActionPermission::Ortho, TVxActionPermission::Perpendicular,
                                TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap})
    SetDraftingFlag(P, false);
  Prompt(std::string(SidesPrompt) + " <" + std::to_string(RememberedSides()) + ">", pkCmd);
}

TVxActionPolygon::~TVxActionPolygon() = default;

TPoint2DArray TVxActionPolygon::PolygonPoints(const TPoint2D& Center, double Radius, double Start,
                                              int32_t Sides, char Choice) {
  TPoint2DArray Points;
  // Written as a negation so that a NaN radius is turned away too. The caller then gets an empty
  // list.
  if (Sides < MinSides || Sides > MaxSides || !(Radius > 0)) return Points;
  const double Step = 360.0 / Sides;
  // For 'C' the radius reaches the middles of the sides, so the corners lie further out: six sides
  // with radius 10 give Step = 60 and R = 10 / cos(30), about 11.55.
  const double R = Choice == 'C' ? Radius / CosDeg(Step / 2) : Radius;
  for (int32_t I = 0; I < Sides; ++I) Points.push_back(ShiftPoint(Center, I * Step + Start, R));
  Points.push_back(Points.front());
  return Points;
}

bool TVxActionPolygon::AcceptSides(int32_t N) {
  RememberedSides() = N;
  LogAnswer(SidesPrompt, std::to_string(N));
  Prompt(CenterPrompt, pkCmd);
  SetStep(1);
  SetDraftingFlag(TVxActionPermission::GridSnap, true);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
  return true;
}

bool TVxActionPolygon::AcceptCenter(const TPoint2D& P) {
  // The radius point starts on the centre, so the ShapeFromPoint call in AcceptChoice finds no
  // radius and keeps the preview hidden until the mouse moves in step 3.
  FCenter = FRadiusPoint = P;
  SetLastPoint(P);
  PromptStep(CenterPrompt, FormatPoint(P),
             std::string(ChoicePrompt) + " <" + RememberedChoice() + ">");
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetDraftingFlag(TVxActionPermission::GridSnap, false);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, false);
  SetStep(2);
  return true;
}

bool TVxActionPolygon::AcceptChoice(char Choice) {
  SetLastPoint(FCenter);
  // Stored before ShapeFromPoint runs, which reads the choice from here and not from a parameter.
  RememberedChoice() = Choice;
  PromptStep(ChoicePrompt, std::string(1, Choice), RadiusPrompt);
  SetStep(3);
  ShapeFromPoint();
  for (TVxActionPermission P : {TVxActionPermission::Ortho, TVxActionPermission::Perpendicular,
                                TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap})
    SetDraftingFlag(P, true);
  Invalidate();
  return true;
}

bool TVxActionPolygon::ShapeFromPoint() {
  const double R = DistPointToPoint(FCenter, FRadiusPoint);
  if (!NotEqualPoint(FCenter, FRadiusPoint, SamePointEps) || !(R > 0)) {
    FBand->SetVisible(false);
    FPolyline->SetVisible(false);
    return false;
  }
  FBand->SetXData(TSegment2D{FCenter, FRadiusPoint});
  FBand->SetVisible(true);
  const int32_t N = RememberedSides();
  // For 'C' the first corner is turned half a step away from the point. With four sides and the
  // point at angle 0, A becomes 45 and the corners lie at 45, 135, 225 and 315, so the side
  // between 315 and 45 has its middle in the point's direction.
  double A = GetAngle(FCenter, FRadiusPoint);
  // Circumscribed: the point is the middle of the first side.
  if (RememberedChoice() == 'C') A = FixAngle(A + 180.0 / N);
  FPolyline->SetPoints(PolygonPoints(FCenter, R, A, N, RememberedChoice()));
  FPolyline->SetVisible(true);
  return true;
}

void TVxActionPolygon::AddPolygon() {
  FBand->SetVisible(false);
  FPolyline->SetVisible(true);
  // The flags have to be set before the release below, which leaves FPolyline null.
  FPolyline->SetFlag(efNormalDraw, true);
  std::unique_ptr<TVxEntity> Entity(FPolyline.release());
  AddEntity(Entity);
  Finish();
}

bool TVxActionPolygon::CommandInput(const std::string& Text) {
  switch (Step()) {
    case 0: {
      const TVxInput In = VxReadInput(Text);
      if (In.Is(TVxInputKind::Enter)) return AcceptSides(RememberedSides());
      int32_t N = 0;
      // The text must be a whole number that converts to 32 bits before the range is compared. 2
      // and 257 are both refused, and as AcceptSides is not reached, the step stays at 0.
      if (!IsIntegerStr(In.Text) || !TryStrToInt(In.Text, N) || N < MinSides || N > MaxSides)
        return Refuse(SidesNeeded);
      return AcceptSides(N);
    }
    case 1: {
      const TVxInput In = VxReadInput(Text);
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      return AcceptCenter(In.Point);
    }
    case 2: {
      // The order of the two words matters: index 0 is tested below as inscribed and index 1 as
      // circumscribed.
      static const TVxKeywords Keywords =
          VxPromptKeywords(ChoicePrompt, {"inscribed", "circumscribed"});
      const TVxInput In = VxReadInput(Text, Keywords);
      if (In.Is(TVxInputKind::Enter)) return AcceptChoice(RememberedChoice());
      if (In.IsKeyword(0) || BeginsWord(In.Text, "inscribed")) return AcceptChoice('I');
      if (In.IsKeyword(1) || BeginsWord(In.Text, "circumscribed")) return AcceptChoice('C');
      return Refuse(VxKeywordNeeded);
    }
    default: {
      const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&FCenter, nullptr});
      if (In.Is(TVxInputKind::Point)) {
        if (!NotEqualPoint(FCenter, In.Point, SamePointEps)) return false;
        FRadiusPoint = In.Point;
        if (!ShapeFromPoint()) return false;
        LogAnswer(RadiusPrompt, FormatPoint(In.Point));
        AddPolygon();
        return true;
      }
      if (!In.Is(TVxInputKind::Number)) return Refuse(DistanceOrPointNeeded);
      // The sign is dropped for the shape only: -5 gives the same polygon as 5, while the log
      // shows the number as it was read.
      const double R = std::fabs(In.Number);
      if (!(R > 0)) {
        // A radius of 0 ends the command without a polygon.
        Finish();
        return true;
      }
      // The start angle puts two corners evenly on either side of straight down: with N = 4 it is
      // 270 - 45 = 225 and the next corner is at 315, so both have the same height.
      const int32_t N = RememberedSides();
      // The bottom side lies level.
      const TPoint2DArray Points =
          PolygonPoints(FCenter, R, 270.0 - 180.0 / N, N, RememberedChoice());
      // A radius that puts a corner past the range of doubles is refused;
      // another is asked for.
      if (!VxPointsFit(Points)) return Refuse(VxValueOutOfRange);
      FPolyline->SetPoints(Points);
      LogAnswer(RadiusPrompt, FormatLength(In.Number));
      AddPolygon();
      return true;
    }
  }
}

void TVxActionPolygon::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                  const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() == 3) {
      FRadiusPoint = Point;
      ShapeFromPoint();
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbRight) {
    Finish();
    return;
  }
  if (Button != mbLeft) return;
  // A click stands in for Enter in steps 0 and 2, taking the remembered value; its position counts
  // only for the centre and the radius.
  switch (Step()) {
    case 0: AcceptSides(RememberedSides()); break;
    case 1: AcceptCenter(Point); break;
    case 2: AcceptChoice(RememberedChoice()); break;
    default:
      if (!NotEqualPoint(FCenter, Point, SamePointEps)) return;
      FRadiusPoint = Point;
      if (!ShapeFromPoint()) return;
      LogAnswer(RadiusPrompt, FormatPoint(Point));
      AddPolygon();
  }
  Invalidate();
}

void TVxActionPolygon::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FBand->GetVisible()) FBand->Draw(Canvas, Axes, 1.0, 0);
  // Tested for null because AddPolygon gives the polyline away; the band stays with the command.
  if (FPolyline && FPolyline->GetVisible()) FPolyline->Draw(Canvas, Axes, 1.0, 0);
}
