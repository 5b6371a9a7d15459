/*
 * Rounds the corner between two picked objects, or all corners of one polyline, with arcs of a
 * radius shared by every run. Typed input and mouse clicks drive the same step machine: the first
 * step takes an object or a keyword, and the radius and trim steps lead back to it. The two picks
 * come from the base class and ApplyCorner turns them into new entities, while FilletWholePolyline
 * changes its polyline in place. Both check their results before they touch the drawing.
 */
#include "VxActionFillet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "VxActionSelection.h"
#include "VxArc.h"
#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxFillet2D.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxPolyline.h"

namespace {

constexpr const char* MainPromptText = "选择第一个对象或 [多段线(P)/半径(R)/修剪(T)]";
constexpr const char* SecondPrompt = "选择第二个对象";
constexpr const char* CannotFillet = "这两个图元之间无法圆角";
constexpr const char* RadiusPrompt = "指定圆角半径 <";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* RadiusSet = "指定圆角半径: ";
constexpr const char* PolylinePrompt = "选择多段线";
constexpr const char* TrimPrompt = "输入修剪模式选项 [修剪(T)/不修剪(N)]";
// Radii up to this value count as zero: the objects may still be joined at a sharp corner, but no
// arc is added.
constexpr double ZeroEps = 1e-8;

// StepRadius accepts a number or the first of two points; StepRadius2 waits for the second point,
// whose distance from the first becomes the radius.
enum {
  StepFirst = 0,
  StepSecond = 1,
  StepRadius = 2,
  StepRadius2 = 3,
  StepTrim = 6,
  StepPolyline = 7
};

// The base constructor receives this as its test for objects. A null pointer fails each cast and
// gives false, as does a polyline whose spline flag is neither of the two named here.
bool IsUsable(const TVxEntity* E) {
  if (dynamic_cast<const TVxLine*>(E) || dynamic_cast<const TVxArc*>(E)) return true;
  const auto* P = dynamic_cast<const TVxPolyline*>(E);
  return P && (P->SplineFlag() == sfStandard || P->SplineFlag() == sfCtrlPnts);
}

// Whether a fillet arc of that radius sweeps: a radius so far beyond the
// pieces that the arc's ends make one angle leaves no arc the doubles can
// hold.  A radius of 0 makes no arc.
bool Swept(const TArc2D& Fillet) {
  return !(Fillet.Radius > ZeroEps) || Fillet.StartAngle != Fillet.EndAngle;
}

}  // namespace

// Static, so a radius or trim mode set in one run is still in force in the next.
double TVxActionFillet::FilletRadius = 10.0;
bool TVxActionFillet::FilletTrim = true;

TVxActionFillet::TVxActionFillet(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxCornerAction(ADocument, ALayout, AArgs, {MainPromptText, SecondPrompt, CannotFillet},
                      IsUsable, GetStatusText()) {}

TVxActionFillet::~TVxActionFillet() = default;

// Must read nothing but the static settings, because the constructor calls it while the base class
// is not yet built. With the initial values the text ends in "= 10", since %g drops trailing
// zeros.
std::string TVxActionFillet::GetStatusText() {
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%g", FilletRadius);
  return std::string(FilletTrim ? "(TRIM mode)" : "(NOTRIM mode)") + " 当前圆角半径 = " + Buf;
}

// Works in three stages: a geometry routine chosen by the types of the two objects computes the
// corner, the resulting entities are gathered in Made, and only after the range checks are they
// added and the old ones removed. A false return leaves the drawing as it was.
bool TVxActionFillet::ApplyCorner() {
  TVxEntity* F = FFirstEntity;
  TVxEntity* S = FSecondEntity;
  if (!F || !S) return false;
  const double R = FilletRadius;
  TVxDocument* Doc = Document();
  TArc2D Fillet;
  // The entities to add, each with the entity whose properties it takes.
  std::vector<std::unique_ptr<TVxEntity>> Made;
  auto AddLine = [&](const TSegment2D& Seg, const TVxEntity* Source) {
    auto E = VxNewLike<TVxLine>(Doc, Source);
    E->SetXData(Seg);
    Made.emplace_back(E.release());
  };
  auto AddArc = [&](const TArc2D& Arc, const TVxEntity* Source) {
    auto E = VxNewLike<TVxArc>(Doc, Source);
    E->SetXData(Arc);
    Made.emplace_back(E.release());
  };
  auto AddPath = [&](const TSegarc2DArray& Path, const TVxEntity* Source) {
    auto E = VxNewLike<TVxPolyline>(Doc, Source);
    E->SetSplineFlag(sfStandard);
    E->SetSegarcs(Path);
    Made.emplace_back(E.release());
  };
  auto* FL = dynamic_cast<TVxLine*>(F);
  auto* SL = dynamic_cast<TVxLine*>(S);
  auto* FA = dynamic_cast<TVxArc*>(F);
  auto* SA = dynamic_cast<TVxArc*>(S);
  auto* FP = dynamic_cast<TVxPolyline*>(F);
  auto* SP = dynamic_cast<TVxPolyline*>(S);
  const TPoint2D P1 = FFirstPoint, P2 = FSecondPoint;
  // Zero means success, so a pair that no branch below handles keeps -1 and is turned down like a
  // failed computation.
  int32_t Code = -1;
  bool Joined = false;
  if (FP && SP) {
    TSegarc2DArray Result;
    // Both picks may lie on the same polyline; the corner is then made within that one path
    // instead of between two.
    Code = FP == SP
               ? FilletPolylineCorner(P1, P2, VxCornerPath(FP), R, Fillet, Result)
               : FilletPolylines(P1, P2, VxCornerPath(FP), VxCornerPath(SP), R, Fillet, Result);
    if (Code == 0 && FilletTrim) AddPath(Result, F);
    Joined = true;
  } else if (FL && SL) {
    TSegment2D Res1, Res2;
    Code = FilletSegments(P1, P2, FL->Segment(), SL->Segment(), R, Fillet, Res1, Res2);
    // Lines that meet at their corner already, with no arc to add, change
    // nothing: they stay as they are.
    if (Code == 0 && !(Fillet.Radius > ZeroEps) && VxSameSegment(Res1, FL->Segment()) &&
        VxSameSegment(Res2, SL->Segment()))
      return false;
    // Each cut piece keeps the properties of the object it was cut from.
    if (Code == 0 && FilletTrim) {
      AddLine(Res1, FL);
      AddLine(Res2, SL);
    }
  } else if ((FL && SA) || (FA && SL)) {
    TVxLine* Line = FL ? FL : SL;
    TVxArc* Arc = FA ? FA : SA;
    // The picks are swapped along with the objects: if the arc was picked first, P2 belongs to the
    // line and P1 to the arc.
    const TPoint2D PickLine = FL ? P1 : P2, PickArc = FL ? P2 : P1;
    TArc2D ResArc;
    TSegment2D ResSeg;
    Code =
        FilletSegmentArc(PickLine, PickArc, Line->Segment(), Arc->Arc(), R, Fillet, ResArc, ResSeg);
    if (Code == 0 && FilletTrim) {
      AddLine(ResSeg, Line);
      AddArc(ResArc, Arc);
    }
  } else if (FA && SA) {
    TArc2D Res1, Res2;
    Code = FilletArcs(P1, P2, FA->Arc(), SA->Arc(), R, Fillet, Res1, Res2);
    if (Code == 0 && FilletTrim) {
      AddArc(Res1, FA);
      AddArc(Res2, SA);
    }
  } else if (FP || SP) {
    // A line or an arc with a polyline, in either order: the polyline goes
    // second and the picks follow their objects.
    TVxPolyline* Poly = FP ? FP : SP;
    TVxEntity* Other = FP ? S : F;
    const TPoint2D PickOther = FP ? P2 : P1, PickPoly = FP ? P1 : P2;
    TSegarc2DArray Result;
    if (auto* L = dynamic_cast<TVxLine*>(Other))
      Code = FilletSegmentPolyline(PickOther, PickPoly, L->Segment(), VxCornerPath(Poly), R, Fillet,
                                   Result);
    else if (auto* A = dynamic_cast<TVxArc*>(Other))
      Code =
          FilletArcPolyline(PickOther, PickPoly, A->Arc(), VxCornerPath(Poly), R, Fillet, Result);
    // The joined polyline takes its properties from F, the object picked first, even when that is
    // the line or the arc.
    if (Code == 0 && FilletTrim) AddPath(Result, F);
    Joined = true;
  }
  if (Code != 0) return false;
  // The arc itself takes the properties of the first object; in a joined
  // polyline it is one of its pieces.
  if (Fillet.Radius > ZeroEps && !(Joined && FilletTrim)) AddArc(Fillet, F);
  if (!Swept(Fillet) || !CornerEntitiesFit(Made)) return RefuseOutOfRange();
  for (std::unique_ptr<TVxEntity>& E : Made) AddEntity(E);
  if (FilletTrim) {
    // Paint draws whatever FFirstEntity and FSecondEntity point to, so these must not outlast the
    // entities. F and S are local copies and still serve for the removal.
    ForgetEntities();
    RemoveEntity(F);
    // Two picks on one polyline give the same pointer twice, and it must be removed only once.
    if (S != F) RemoveEntity(S);
  }
  Invalidate();
  return true;
}

// Rounds the polyline in place, whatever the trim mode. A miss or an unsuitable polyline leaves
// the step open for another pick; a zero radius or a failed computation ends the command and
// returns false with the polyline unchanged.
bool TVxActionFillet::FilletWholePolyline(const TPoint2D& P) {
  auto* E = dynamic_cast<TVxPolyline*>(GetEntityAtPoint(P));
  if (!E) {
    Prompt(PolylinePrompt, pkLog);
    return false;
  }
  if (E->SplineFlag() != sfStandard && E->SplineFlag() != sfCtrlPnts) return false;
  bool Done = false;
  if (std::fabs(FilletRadius) > ZeroEps) {
    TSegarc2DArray Result;
    TArc2DArray Fillets;
    if (FilletPolyline(VxCornerPath(E), FilletRadius, Result, &Fillets) == 0) {
      // Every corner is refused as two objects' would be.
      std::vector<std::unique_ptr<TVxEntity>> Made;
      // A trial polyline carries the result through the range check, so that E itself is altered
      // only after the check has passed.
      Made.push_back(VxNewLike<TVxPolyline>(Document(), E));
      dynamic_cast<TVxPolyline&>(*Made[0]).SetSegarcs(Result);
      if (!std::all_of(Fillets.begin(), Fillets.end(), Swept) || !CornerEntitiesFit(Made))
        return RefuseOutOfRange();
      if (E->SplineFlag() != sfStandard) E->SetSplineFlag(sfStandard);
      E->SetSegarcs(Result);
      Done = true;
    }
  }
  Invalidate();
  Finish();
  return Done;
}

// Each way of giving a radius ends here, including Enter and the right click, which pass the
// current value back. The sign is dropped, so -5 sets 5, and everything the radius steps changed
// is put back for picking the first object.
void TVxActionFillet::SetRadius(double Value) {
  FilletRadius = std::fabs(Value);
  Prompt(RadiusSet + FormatLength(FilletRadius), pkLog);
  MainPrompt(false);
  ForgetEntities();
  FPreviewLine->SetVisible(false);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, false);
  SetCursorStyle(csPick);
  SetStep(StepFirst);
  Invalidate();
}

void TVxActionFillet::SetRadiusFirstPoint(const TPoint2D& P) {
  // Both ends start at P, so the preview line has no length until the mouse moves; FFirstPoint is
  // also the base for a relative second point.
  FFirstPoint = FSecondPoint = P;
  FPreviewLine->SetXData(TSegment2D{P, P});
  FPreviewLine->SetVisible(true);
  SetLastPoint(P);
  Prompt(SecondPointPrompt, pkCmd);
  SetStep(StepRadius2);
  Invalidate();
}

void TVxActionFillet::SetRadiusSecondPoint(const TPoint2D& P) {
  FSecondPoint = P;
  FPreviewLine->SetVisible(false);
  Prompt(SecondPointPrompt, pkLog);
  // Points (0,0) and (3,4) give a radius of 5.
  SetRadius(DistPointToPoint(FFirstPoint, FSecondPoint));
}

bool TVxActionFillet::CommandInput(const std::string& Text) {
  const int32_t S = Step();
  // Only these two steps have an earlier point in FFirstPoint from which relative coordinates can
  // be measured.
  const bool Relative = S == StepSecond || S == StepRadius2;
  const TVxInput In =
      VxReadInput(Text, {}, Relative ? TVxInputBase{&FFirstPoint, nullptr} : TVxInputBase{});
  const std::string& T = In.Text;
  // Enter ends the command at the first step and keeps the present radius in the radius steps;
  // elsewhere it is consumed and changes nothing.
  if (In.Is(TVxInputKind::Enter)) {
    if (S == StepFirst)
      Finish();
    else if (S == StepRadius || S == StepRadius2)
      SetRadius(FilletRadius);
    return true;
  }
  if (T == "r" || T == "radius") {
    if (S != StepFirst) return Refuse(VxPointOrKeywordNeeded);
    Prompt(MainPromptText, pkLog);
    SetStep(StepRadius);
    Prompt(RadiusPrompt + FormatDefault(FilletRadius) + ">", pkCmd);
    SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
    SetCursorStyle(csDraw);
    return true;
  }
  if (T == "p" || T == "polyline") {
    if (S != StepFirst) return Refuse(VxPointOrKeywordNeeded);
    SetStep(StepPolyline);
    Prompt(PolylinePrompt, pkCmd);
    return true;
  }
  // Has to come before the next test, which looks for "trim" anywhere in the text and would take
  // "notrim" as a request to trim.
  if (S == StepTrim && (T == "n" || T == "no" || T == "notrim")) {
    FilletTrim = false;
    Prompt(Text, pkLog);
    SetStep(StepFirst);
    MainPrompt(false);
    return true;
  }
  if (T == "t" || T.find("trim") != std::string::npos) {
    if (S == StepFirst) {
      Prompt(MainPromptText, pkLog);
      Prompt(std::string(TrimPrompt) + (FilletTrim ? ": <T>" : ": <N>"), pkCmd);
      SetStep(StepTrim);
      return true;
    }
    if (S == StepTrim) {
      FilletTrim = true;
      Prompt(Text, pkLog);
      SetStep(StepFirst);
      MainPrompt(false);
      return true;
    }
    return Refuse(VxPointOrKeywordNeeded);
  }
  if (In.Is(TVxInputKind::Number)) {
    // A number is accepted even after the first radius point, and then replaces the measured
    // distance.
    if (S != StepRadius && S != StepRadius2) return Refuse(VxPointOrKeywordNeeded);
    SetRadius(In.Number);
    return true;
  }
  if (In.Is(TVxInputKind::Point)) {
    switch (S) {
      case StepFirst: return PickFirst(In.Point);
      case StepSecond: return PickSecond(In.Point);
      case StepRadius: SetRadiusFirstPoint(In.Point); return true;
      case StepRadius2: SetRadiusSecondPoint(In.Point); return true;
      case StepPolyline: return FilletWholePolyline(In.Point);
      default: return true;
    }
  }
  return Refuse(VxPointOrKeywordNeeded);
}

void TVxActionFillet::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                 TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // Read after the base class has handled the event, so the switch below sees any step change made
  // there.
  const int32_t S = Step();
  if (Kind == mkMouseMove) {
    if (S == StepRadius2) {
      FSecondPoint = Point;
      FPreviewLine->SetPoint(1, Point);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    switch (S) {
      case StepFirst: PickFirst(Point); break;
      case StepSecond: PickSecond(Point); break;
      case StepRadius: SetRadiusFirstPoint(Point); break;
      case StepRadius2: SetRadiusSecondPoint(Point); break;
      case StepPolyline: FilletWholePolyline(Point); break;
      default: break;
    }
  } else if (Button == mbRight) {
    // The right click accepts the current setting: the radius steps keep their radius and the trim
    // step its mode, each going back to the first step. With no object picked yet it ends the
    // command.
    switch (S) {
      case StepFirst:
      case StepPolyline: Finish(); break;
      case StepSecond: Prompt(SecondPrompt, pkLog); break;
      case StepRadius:
      case StepRadius2: SetRadius(FilletRadius); break;
      case StepTrim:
        Prompt(FilletTrim ? "<T>" : "<N>", pkLog);
        SetStep(StepFirst);
        MainPrompt(false);
        break;
      default: break;
    }
  }
}

void TVxActionFillet::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxModifyAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  // Either pointer is null until its object is picked, hence the test.
  for (TVxEntity* E : {FFirstEntity, FSecondEntity})
    if (E) E->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
  if (FPreviewLine->GetVisible()) FPreviewLine->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
