/*
 * Measures an outline clicked or typed corner by corner, or one picked object, and logs the
 * figures. CommandInput and MouseEvent feed the same steps: SetFirstCorner moves from step 0 to
 * step 1, SetNextCorner adds sides to FOutline, and ReportOutline measures them and finishes.
 * FPointsMode chooses between the outline and ReportObject, and can change only before the first
 * corner is set. FLastPoint ties the steps together as the start of the next side, of the rubber
 * line and of relative input.
 */
#include "VxActionArea.h"

#include "VxCircle.h"
#include "VxCommandInput.h"
#include "VxDrafting.h"
#include "VxEllipse.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxLayout.h"
#include "VxOSnap.h"
#include "VxRect.h"
#include "VxSpline.h"

namespace {

constexpr const char* FirstCornerPrompt = "指定第一个角点或 [对象(O)]";
constexpr const char* NextCornerPrompt = "指定下一个角点或按 ENTER 键全选";
constexpr const char* ObjectPrompt = "选择对象";
constexpr const char* NoAreaText = "选择的对象没有面积";
// Corners closer than this count as the same point, so a double click adds no side of zero length
// after the last one.
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxActionArea::TVxActionArea(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxInquiryAction(ADocument, ALayout, AArgs),
      FPreview(CreateEntity<TVxLine>(ADocument, false)),
      FOutline(CreateEntity<TVxPolyline>(ADocument, false)) {
  for (TVxEntity* E :
       {static_cast<TVxEntity*>(FPreview.get()), static_cast<TVxEntity*>(FOutline.get())}) {
    E->SetFlag(efNormalDraw, false);
    // Both stay hidden until they have something to show: the rubber line from the first mouse
    // move at step 1, the outline from its first side.
    E->SetVisible(false);
  }
  SetPointsSnaps(true);
  SetCursorStyle(csDraw);
  Prompt(FirstCornerPrompt, pkCmd);
}

TVxActionArea::~TVxActionArea() = default;

void TVxActionArea::SetPointsSnaps(bool Value) {
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, Value);
}

// Reached only from step 0, as CommandInput reads no keywords at step 1, so no half-drawn outline
// is left behind.
void TVxActionArea::SetObjectMode() {
  SetPointsSnaps(false);
  SetCursorStyle(csPick);
  FPointsMode = false;
  Prompt(ObjectPrompt, pkCmd);
}

bool TVxActionArea::SetFirstCorner(const TPoint2D& P) {
  if (Step() != 0) return false;
  if (!FPointsMode) {
    // A corner given in object mode starts an outline after all.
    FPointsMode = true;
    SetPointsSnaps(true);
    SetCursorStyle(csDraw);
  }
  // The snap gets a plain pointer; the command keeps ownership of the outline.
  if (TVxLayout* L = GetLayout()) L->Drafting()->ObjectSnap()->AddTempEntity(FOutline.get());
  FLastPoint = FCursorPoint = P;
  // Ortho waits until now because it needs a corner to take its direction from.
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetLastPoint(P);
  PromptStep(FirstCornerPrompt, FormatPoint(P), NextCornerPrompt);
  SetStep(1);
  return true;
}

bool TVxActionArea::AppendCorner(const TPoint2D& P) {
  TSegarc2DArray Path = FOutline->GetSegarcs();
  // With the last side ending at (10,0), another (10,0) is refused, while (10,5) adds the side
  // from (10,0) to (10,5).
  if (!Path.empty() && !NotEqualPoint(Path.back().Segment.P2, P, SamePointEps)) return false;
  // The side starts at FLastPoint, so the caller may move FLastPoint to P only after this call.
  Path.push_back(MakeSegarcFromPoints(FLastPoint, P));
  FOutline->SetSegarcs(Path);
  return true;
}

bool TVxActionArea::SetNextCorner(const TPoint2D& P) {
  if (Step() != 1 || !AppendCorner(P)) return false;
  FOutline->SetVisible(true);
  // The angle must be taken before FLastPoint becomes P, or it would be measured from P to itself.
  FLastAngle = GetAngle(FLastPoint, P);
  FLastPoint = P;
  SetLastPoint(P);
  PromptStep(NextCornerPrompt, FormatPoint(P), NextCornerPrompt);
  Invalidate();
  return true;
}

// Without a side there is nothing to measure, so the command ends with no report; Enter or a right
// click at step 0 comes through here too.
void TVxActionArea::ReportOutline() {
  if (Step() == 1 && !FOutline->GetSegarcs().empty()) {
    // Closing comes before measuring so that the last side counts. Corners (0,0), (4,0) and (4,3)
    // give two sides of length 7 in all; closed, the perimeter is 12 and the area 6.
    FOutline->SetClosed(true);
    Prompt("Area = " + FormatLength(FOutline->GetArea()) +
               " , Perimeter = " + FormatLength(FOutline->GetLength()),
           pkLog);
  }
  Finish();
}

// Tries the types one after another and builds the report from the first that matches. A miss or
// an object of another type returns false without finishing, so the user can pick again.
bool TVxActionArea::ReportObject(const TPoint2D& P) {
  TVxEntity* E = GetEntityAtPoint(P);
  if (!E) {
    Prompt(ObjectPrompt, pkLog);
    return false;
  }
  std::string Report;
  if (auto* Poly = dynamic_cast<TVxPolyline*>(E)) {
    Report = "Area = " + FormatLength(Poly->GetArea()) +
             " , Perimeter = " + FormatLength(Poly->GetLength());
  } else if (auto* Rect = dynamic_cast<TVxRect*>(E)) {
    const TSegarc2DArray Outline = Rect->GetOutline();
    Report = "Area = " + FormatLength(GetSegarcsArea(Outline)) +
             " , Perimeter = " + FormatLength(GetSegarcsLength(Outline));
  } else if (auto* Circle = dynamic_cast<TVxCircle*>(E)) {
    Report = "Area = " + FormatLength(Circle->GetArea()) +
             " , Circumference = " + FormatLength(Circle->GetCircumference());
  } else if (auto* Ellipse = dynamic_cast<TVxEllipse*>(E)) {
    Report = "Area = " + FormatLength(Ellipse->GetArea()) +
             " , Length = " + FormatLength(Ellipse->GetArcLength());
  } else if (auto* Spline = dynamic_cast<TVxSpline*>(E)) {
    // A spline is measured along its sampled points, so both figures are those of the sampled
    // polygon and approximate the curve.
    const TPoint2DArray Points(Spline->SamplePoints().begin(), Spline->SamplePoints().end());
    Report = "Area = " + FormatLength(GetPolygonArea(Points)) +
             " , Perimeter = " + FormatLength(GetPolylineLength(Points, false));
  } else {
    Prompt(NoAreaText, pkLog);
    return false;
  }
  Prompt(Report, pkLog);
  Finish();
  return true;
}

bool TVxActionArea::CommandInput(const std::string& Text) {
  static const TVxKeywords Keywords = VxPromptKeywords(FirstCornerPrompt, {"object"});
  if (Step() == 1) {
    // No keywords are passed here, and the last corner is the base for relative points.
    const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&FLastPoint, nullptr});
    if (In.Is(TVxInputKind::Enter)) {
      ReportOutline();
      return true;
    }
    if (In.Is(TVxInputKind::Point)) return SetNextCorner(In.Point);
    return Refuse(VxInvalidPoint);
  }
  TVxInput In = VxReadInput(Text, Keywords);
  // "obj" comes back as invalid, since the keyword is "object", and is turned into the keyword
  // here.
  if (In.Is(TVxInputKind::Invalid) && In.Text == "obj") In.Kind = TVxInputKind::Keyword;
  switch (In.Kind) {
    case TVxInputKind::Enter:
      if (FPointsMode)
        ReportOutline();
      else
        Finish();
      return true;
    case TVxInputKind::Keyword: SetObjectMode(); return true;
    case TVxInputKind::Point: return SetFirstCorner(In.Point);
    default:
      // Text that is neither a point nor a keyword leaves object mode before it is refused, so the
      // next click sets a corner instead of picking an object.
      if (!FPointsMode) {
        FPointsMode = true;
        SetPointsSnaps(true);
        SetCursorStyle(csDraw);
      }
      return Refuse(VxInvalidPoint);
  }
}

void TVxActionArea::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                               const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // Object mode has no rubber line, so moves are ignored.
    if (!FPointsMode) return;
    FCursorPoint = Point;
    if (Step() == 1) {
      FPreview->SetXData(TSegment2D{FLastPoint, Point});
      FPreview->SetVisible(true);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (!FPointsMode)
      ReportObject(Point);
    else if (Step() == 0)
      SetFirstCorner(Point);
    else
      SetNextCorner(Point);
    Invalidate();
  } else if (Button == mbRight) {
    if (FPointsMode)
      ReportOutline();
    else
      Finish();
  }
}

void TVxActionArea::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  if (FPreview->GetVisible()) FPreview->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
  if (FOutline->GetVisible()) FOutline->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
