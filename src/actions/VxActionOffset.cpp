/*
 * Makes parallel copies of curves at a set distance. Step 0 takes the distance as a number or
 * starts measuring it with a click, and step 1 ends the measuring; steps 2 and 3 then alternate,
 * picking a source and giving its side, until the command finishes. From step 1 on, typed points
 * and clicks go through the same methods. The distance is kept in a variable of this file and
 * outlasts the command, while FSource is set only between PickSource and ReleaseSource.
 */
#include "VxActionOffset.h"

#include <cmath>

#include "VxActionSelection.h"
#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxEditFit.h"
#include "VxLayout.h"
#include "VxLine.h"
#include "VxOffset2D.h"
#include "VxPolyline.h"
#include "VxSpline.h"
#include "VxValueRange.h"

namespace {

constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* NeedNumber = "需要数值";
constexpr const char* PickPrompt = "选择偏移对象";
constexpr const char* CannotOffset = "不能偏移这个对象.";
constexpr const char* SidePrompt = "指定点以确定偏移所在一侧";
// A distance has to exceed this, whether measured between two points or typed; a typed one is
// compared without its sign.
constexpr double MinDistance = 1e-8;

// Written as soon as a distance is settled, so it stays the next default even when no copy is made
// after it.
double GOffsetDistance = 5.0;

// The curves: line, ray, construction line, rectangle, circle, arc,
// ellipse, polyline and spline.
bool IsCurve(const TVxEntity* E) { return E->IsCurve(); }

}  // namespace

double TVxActionOffset::OffsetDistance() { return GOffsetDistance; }
void TVxActionOffset::SetOffsetDistance(double Value) { GOffsetDistance = Value; }

TVxActionOffset::TVxActionOffset(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxModifyAction(ADocument, ALayout, AArgs),
      FPreviewLine(CreateEntity<TVxLine>(ADocument, false)) {
  SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
  Selection()->SetActive(false);
  FPreviewLine->SetFlag(efNormalDraw, false);
  // Hidden until SetFirstPoint gives it a place, and again once the distance is measured. Paint
  // goes by this flag to know whether there is a line to draw.
  FPreviewLine->SetVisible(false);
  ClearSelection();
  SetDraftingFlag(TVxActionPermission::Polar, true);
  SetCursorStyle(csDraw);
  Prompt("指定偏移长度 <" + FormatDefault(GOffsetDistance) + ">", pkCmd);
}

// Covers a command that ends at step 3, with a source picked and still marked.
TVxActionOffset::~TVxActionOffset() { ReleaseSource(); }

// Takes back both marks made by PickSource, the flag and the entry in the selection. A second call
// does nothing, because FSource is null by then.
void TVxActionOffset::ReleaseSource() {
  if (!FSource) return;
  FSource->SetFlag(efSelected, false);
  UnselectEntity(FSource);
  FSource = nullptr;
}

bool TVxActionOffset::SetFirstPoint(const TPoint2D& P) {
  if (Step() != 0) return false;
  FFirstPoint = P;
  FSecondPoint = P;
  // Starts with both ends on P; mouse moves then carry the second end along.
  FPreviewLine->SetXData(TSegment2D{P, P});
  FPreviewLine->SetVisible(true);
  SetLastPoint(P);
  Prompt(SecondPointPrompt, pkCmd);
  SetStep(1);
  return true;
}

bool TVxActionOffset::SetSecondPoint(const TPoint2D& P) {
  if (Step() != 1) return false;
  // Two points on each other give no distance.
  const double D = DistPointToPoint(FFirstPoint, P);
  if (D <= MinDistance) return Refuse(VxInvalidPoint);
  FSecondPoint = P;
  FPreviewLine->SetVisible(false);
  Prompt(SecondPointPrompt, pkLog);
  Invalidate();
  // From (0, 0) to (3, 4) D is 5, so SetDistance stores 5 and goes on to step 2.
  return SetDistance(D);
}

bool TVxActionOffset::SetDistance(std::optional<double> Value) {
  // A distance is taken as typed, a negative one too (the entity's offset
  // decides what it means); 0 would put the copy on its source.
  if (Value && !(std::fabs(*Value) > MinDistance)) return Refuse(NeedNumber);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, false);
  SetDraftingFlag(TVxActionPermission::Ortho, false);
  SetCursorStyle(csPick);
  SetStep(2);
  if (Value) GOffsetDistance = *Value;
  Prompt("指定偏移长度 <" + FormatDefault(GOffsetDistance) + ">", pkLog);
  Prompt(PickPrompt, pkCmd);
  SetDraftingFlag(TVxActionPermission::Polar, false);
  return true;
}

bool TVxActionOffset::PickSource(const TPoint2D& P) {
  if (Step() != 2) return false;
  TVxEntity* E = GetEntityAtPoint(P);
  if (!E) return false;
  // The viewport frame belongs to its viewport: no offset copy is made of
  // it.
  if (IsViewPortFrame(E)) return Refuse(VxViewPortFrameRefused);
  if (!IsCurve(E)) return Refuse(CannotOffset);
  FSource = E;
  SetStep(3);
  E->SetFlag(efSelected, true);
  SelectEntity(E);
  SetCursorStyle(csDraw);
  Prompt(PickPrompt, pkLog);
  Prompt(SidePrompt, pkCmd);
  return true;
}

// Makes the copy on the side of P and returns to step 2 whatever came of it, so after a refusal an
// object has to be picked again. The result is tested for fit before AddEntity, so one that is
// refused never gets into the drawing.
bool TVxActionOffset::OffsetToSide(const TPoint2D& P) {
  if (Step() != 3) return false;
  if (!FSource) {
    Finish();
    return true;
  }
  if (auto* Spline = dynamic_cast<TVxSpline*>(FSource)) {
    // A spline's offset is a polyline through its offset outline.
    TPoint2DArray Out;
    const TPoint2DArray Points(Spline->SamplePoints().begin(), Spline->SamplePoints().end());
    OffsetPolyline(Points, P, Out, GOffsetDistance);
    // A distance that takes the offset past the range of doubles makes
    // nothing.
    if (!VxPointsFit(Out)) {
      Refuse(VxValueOutOfRange);
    } else if (!Out.empty()) {
      std::unique_ptr<TVxPolyline> Poly = CreateEntity<TVxPolyline>(Document(), false);
      // Assign comes first, so that the open state and the offset points set next replace whatever
      // it brought over from the spline.
      Poly->Assign(Spline);
      Poly->SetClosed(false);
      Poly->SetPoints(Out);
      if (!VxEditFits(nullptr, *Poly, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr)) {
        Refuse(VxValueOutOfRange);
      } else {
        std::unique_ptr<TVxEntity> Obj(Poly.release());
        AddEntity(Obj);
      }
    }
  } else if (std::unique_ptr<TVxEntity> C = FSource->Clone()) {
    C->SetFlag(efNormalDraw, true);
    // Works on the clone, so the source keeps its shape. If Offset returns false, the clone is
    // dropped at the end of this branch and nothing is added.
    if (C->Offset(GOffsetDistance, P)) {
      if (!VxEditFits(nullptr, *C, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr)) {
        Refuse(VxValueOutOfRange);
      } else {
        std::unique_ptr<TVxEntity> Obj(C.release());
        AddEntity(Obj);
      }
    }
  }
  // Has to happen before the next pick: PickSource overwrites FSource, and an entity still marked
  // then would stay marked.
  ReleaseSource();
  SetCursorStyle(csPick);
  LogAnswer(SidePrompt, FormatPoint(P));
  Prompt(PickPrompt, pkCmd);
  SetStep(2);
  Invalidate();
  return true;
}

bool TVxActionOffset::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) {
    // Enter accepts the distance shown in the prompt only at step 0. Later it ends the command, at
    // step 1 even though no distance was settled.
    if (Step() == 0)
      SetDistance(std::nullopt);
    else
      Finish();
    return true;
  }
  switch (Step()) {
    case 0: return In.Is(TVxInputKind::Number) ? SetDistance(In.Number) : Refuse(NeedNumber);
    case 1: return In.Is(TVxInputKind::Point) ? SetSecondPoint(In.Point) : Refuse(VxInvalidPoint);
    case 2:
      // A typed point picks as a click there; nothing there asks again.
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      // PickSource is silent when it finds nothing, so a typed point is looked up here first to
      // give the line an answer.
      if (!GetEntityAtPoint(In.Point)) return Refuse(PickPrompt);
      return PickSource(In.Point);
    case 3: return In.Is(TVxInputKind::Point) ? OffsetToSide(In.Point) : Refuse(VxInvalidPoint);
    default: return false;
  }
}

void TVxActionOffset::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                 TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseMove) {
    if (Step() == 1) {
      FSecondPoint = Point;
      FPreviewLine->SetPoint(1, Point);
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
  // The step is read once per click. The click that moves step 0 to 1 is therefore not taken as
  // the second point as well.
  switch (Step()) {
    case 0: SetFirstPoint(Point); break;
    case 1: SetSecondPoint(Point); break;
    case 2: PickSource(Point); break;
    case 3: OffsetToSide(Point); break;
    default: break;
  }
}

void TVxActionOffset::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxModifyAction::Paint(Layout, Canvas);
  if (!Active() || !Layout || !FPreviewLine->GetVisible()) return;
  FPreviewLine->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
