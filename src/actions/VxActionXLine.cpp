/*
 * Draws construction lines as a state machine over Step(). Clicks and typed text end in the same
 * step methods, each of which checks the step, takes its point and sets the next step. The
 * base-point path loops in step 1, the fixed-angle path in step 2, and the offset path between
 * steps 7 and 8, until Enter or a right press ends the command. FPreview is both the line shown
 * under the cursor and the one committed, while FRefLine shows the two points that measure an
 * angle or a distance.
 */
#include "VxActionXLine.h"

#include <algorithm>
#include <cmath>

#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxDrawPreview.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxOffset2D.h"
#include "VxPolyline.h"
#include "VxRay.h"
#include "VxRela2D.h"
#include "VxUnits.h"
#include "VxValueRange.h"

namespace {

constexpr const char* PointPrompt = "指定点或 [水平(H)/垂直(V)/角度(A)/偏移(O)]";
constexpr const char* BasePrompt = "指定基点";
constexpr const char* ThroughPrompt = "指定通过点";
constexpr const char* AnglePrompt = "输入构造线的角度";
constexpr const char* FirstPrompt = "指定第一点";
constexpr const char* SecondPrompt = "指定第二点";
constexpr const char* OffsetPrompt = "指定偏移距离或 [通过(T)]";
constexpr const char* PickPrompt = "选择一个线对象";
constexpr const char* SidePrompt = "指定点以确定偏移所在一侧";
constexpr const char* NothingPicked = "无有效对象被选中";
// Points closer than this count as one; a typed offset distance must also be greater than it.
constexpr double SameEps = 1e-8;

// The angle is in degrees. Both values outlive a command: the constructor copies them into FAngle
// and FOffsetDistance, and typed, measured or picked values are written back. Horizontal and
// vertical change FAngle alone.
double GAngle = 0.0;
double GDistance = 10.0;

}  // namespace

// The remembered angle is offered in the drawing's angle format (unit, base
// angle, direction) and a typed angle is read back through the same format,
// so that the text offered, typed back, is the offered angle.  The text has
// the drawing's precision, or as many more decimals as it takes to read
// back to the remembered direction (a measured angle such as 53.13 degrees
// is not offered as "53" in a drawing of whole degrees).  Offered is the
// angle the text reads back as: Enter takes it, so that Enter and typing the
// offered text give the same line.
std::string TVxActionXLine::OfferAngle(double Degrees, double& Offered) const {
  // Stays the exact angle if no text tried below reads back closely enough; the text then has the
  // most decimals tried.
  Offered = Degrees;
  const TVxUnits* U = Document() ? Document()->Units() : nullptr;
  if (!U) return FormatAngle(Degrees);
  constexpr uint8_t MostDecimals = 16;
  constexpr double SameDirection = 1e-6;  // degrees
  // Precision is varied on a copy, so the drawing's own units keep theirs. Reading back uses U
  // itself, as that is the format the offer has to survive.
  TVxUnits Shown;
  Shown.CopyFrom(U);
  std::string Text;
  const int Least = U->AngPrecision();
  // With whole decimal degrees and 53.13 remembered, "53" reads back 0.13 off and "53.1" 0.03 off,
  // so both fail; "53.13" is the first text to pass and ends the loop.
  for (int P = Least; P <= std::max<int>(Least, MostDecimals); ++P) {
    Shown.SetAngPrecision(static_cast<uint8_t>(P));
    Text = Shown.FormatAngle(Degrees);
    double Back = 0;
    // The remainder compares directions, not numbers: 360 read back for 0 differs by 0 and passes.
    if (U->ParseAngle(Text, Back) && std::isfinite(Back) &&
        std::fabs(std::remainder(Back - Degrees, 360.0)) <= SameDirection) {
      Offered = Back;
      break;
    }
  }
  return Text;
}

double TVxActionXLine::RememberedAngle() { return GAngle; }
double TVxActionXLine::RememberedDistance() { return GDistance; }
void TVxActionXLine::SetRemembered(double Angle, double Distance) {
  GAngle = Angle;
  GDistance = Distance;
}

TVxActionXLine::TVxActionXLine(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FRefLine(VxMakePreview<TVxLine>(ADocument)),
      FPreview(NewPreview()),
      FAngle(GAngle),
      FOffsetDistance(GDistance) {
  Prompt(PointPrompt, pkCmd);
}

TVxActionXLine::~TVxActionXLine() = default;

std::unique_ptr<TVxXLine> TVxActionXLine::NewPreview() const {
  return VxMakePreview<TVxXLine>(Document());
}

// The fresh preview has none of the old points, so a caller that goes on drawing from the same
// base or angle must set them again afterwards.
void TVxActionXLine::CommitPreview() {
  VxCommitPreview(*this, FPreview);
  FPreview = NewPreview();
}

bool TVxActionXLine::SetBasePoint(const TPoint2D& P) {
  if (Step() != 0) return false;
  FBasePoint = P;
  // Both points are equal until the cursor moves or a point is typed, and Paint leaves such a line
  // out.
  FPreview->SetXData(TLine2D{P, P});
  FPreview->SetVisible(true);
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetDraftingFlag(TVxActionPermission::Perpendicular, true);
  SetLastPoint(P);
  PromptStep(BasePrompt, FormatPoint(P), ThroughPrompt);
  SetStep(1);
  Invalidate();
  return true;
}

bool TVxActionXLine::AddXLine(const TPoint2D& P) {
  if (Step() != 1) return false;
  FPreview->SetXData(TLine2D{FBasePoint, P});
  // A point on the base gives no direction: nothing is added and the step stays, so another point
  // can follow.
  if (!NotEqualPoint(P, FBasePoint, SameEps)) return false;
  CommitPreview();
  FPreview->SetXData(TLine2D{FBasePoint, FBasePoint});
  FPreview->SetVisible(true);
  // The base becomes the last point again, and the step remains 1, so the next through point
  // starts another line from the same base.
  SetLastPoint(FBasePoint);
  LogAnswer(ThroughPrompt, FormatPoint(P));
  Invalidate();
  return true;
}

// P is the point the line passes through; the second point is derived from P and FAngle, so FAngle
// must be set before this is called.
void TVxActionXLine::UpdateAngledPreview(const TPoint2D& P) {
  FPreview->BeginUpdate();
  FPreview->SetXData(TLine2D{P, TVxUnboundedLine::SecondPointAt(P, FAngle)});
  FPreview->EndUpdate();
  FPreview->SetVisible(true);
  Invalidate();
}

bool TVxActionXLine::AddAngledXLine(const TPoint2D& P) {
  if (Step() != 2) return false;
  // Set here as well as on mouse moves, since a typed point may differ from where the cursor last
  // left the preview. The second call, after the commit, fills the fresh preview.
  UpdateAngledPreview(P);
  CommitPreview();
  UpdateAngledPreview(P);
  LogAnswer(ThroughPrompt, FormatPoint(P));
  return true;
}

// Serves both measurements: step 3 goes on to 4 for the angle, step 5 to 6 for the distance.
bool TVxActionXLine::SetAngleFirstPoint(const TPoint2D& P) {
  if (Step() != 3 && Step() != 5) return false;
  FPreview->SetVisible(false);
  FRefLine->SetXData(TSegment2D{P, P});
  FRefLine->SetVisible(true);
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetDraftingFlag(TVxActionPermission::Perpendicular, true);
  SetLastPoint(P);
  PromptStep(FirstPrompt, FormatPoint(P), SecondPrompt);
  SetStep(Step() + 1);
  Invalidate();
  return true;
}

bool TVxActionXLine::SetDistanceFirstPoint(const TPoint2D& P) {
  // The step is checked here because SetAngleFirstPoint would also accept step 3.
  return Step() == 5 && SetAngleFirstPoint(P);
}

bool TVxActionXLine::SetAngleSecondPoint(const TPoint2D& P) {
  if (Step() != 4) return false;
  const TPoint2D Start = FRefLine->StartPoint();
  // Two equal points show no direction.
  if (!NotEqualPoint(Start, P, SameEps)) return false;
  FRefLine->SetPoint(1, P);
  FRefLine->SetVisible(false);
  SetDraftingFlag(TVxActionPermission::Ortho, false);
  SetDraftingFlag(TVxActionPermission::Perpendicular, true);
  LogAnswer(SecondPrompt, FormatPoint(P));
  // The direction runs from the first point to the second: (0,0) to (5,5) gives 45 degrees. It
  // also becomes the angle offered by the next run.
  FAngle = GAngle = GetAngle(Start, P, SameEps);
  SetStep(2);
  FPreview->SetVisible(true);
  // The preview appears at the last known cursor position without waiting for a mouse move.
  UpdateAngledPreview(FCursorPoint);
  Prompt(ThroughPrompt, pkCmd);
  return true;
}

bool TVxActionXLine::SetDistanceSecondPoint(const TPoint2D& P) {
  if (Step() != 6) return false;
  const TPoint2D Start = FRefLine->StartPoint();
  // A distance of nothing offsets nothing.
  if (!NotEqualPoint(Start, P, SameEps)) return false;
  FRefLine->SetPoint(1, P);
  FRefLine->SetVisible(false);
  LogAnswer(SecondPrompt, FormatPoint(P));
  // Only the length counts, not the direction: (0,0) to (3,4) gives an offset of 5.
  FOffsetDistance = GDistance = DistPointToPoint(Start, P);
  FThrough = false;
  EnterPickStep(&P);
  return true;
}

// All ways into offsetting meet here: a typed or accepted distance, the through option and a
// measured distance. A null LastPoint leaves the last point as it was.
void TVxActionXLine::EnterPickStep(const TPoint2D* LastPoint) {
  // Snapping and direction constraints are off so that the pick is taken where the cursor is, not
  // at a point moved away from the line.
  for (TVxActionPermission B : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    SetDraftingFlag(B, false);
  FRefLine->SetVisible(false);
  SetCursorStyle(csPick);
  if (LastPoint) SetLastPoint(*LastPoint);
  Prompt(PickPrompt, pkCmd);
  SetStep(7);
  Invalidate();
}

bool TVxActionXLine::PickLine(const TPoint2D& P) {
  if (Step() != 7) return false;
  // With no entity at P every cast below gives null, so Found stays False and the message for an
  // empty pick is shown.
  TVxEntity* E = GetEntityAtPoint(P);
  bool Found = false;
  TSegment2D S{};
  if (auto* Poly = dynamic_cast<TVxPolyline*>(E)) {
    // Of a polyline only straight pieces of the standard kind can be offset; curved pieces are
    // passed over.
    if (Poly->SplineFlag() == sfStandard) {
      // Four pixels expressed in drawing units: at 2 pixels per unit the tolerance is 2 units. The
      // first straight piece within it wins.
      const double Tol = 4 / GetPixelsPerUnit();
      for (const TSegarc2D& Piece : Poly->GetSegarcs())
        if (!Piece.IsArc && IsPointOnSegment(P, Piece.Segment, Tol)) {
          S = Piece.Segment;
          Found = true;
          break;
        }
    }
  } else if (auto* Line = dynamic_cast<TVxLine*>(E)) {
    S = Line->Segment();
    Found = true;
  } else if (auto* U = dynamic_cast<TVxUnboundedLine*>(E)) {
    // An unbounded line has no ends, so its two defining points stand for its direction and
    // position.
    S = TSegment2D{U->BasePoint(), U->SecondPoint()};
    Found = true;
  }
  // A piece of no length has neither an angle nor a side to offset to.
  if (Found && !NotEqualPoint(S.P1, S.P2, SameEps)) Found = false;
  if (!Found) {
    Prompt(NothingPicked, pkLog);
    return false;
  }
  SetCursorStyle(csDraw);
  // The through option needs only the direction of the picked line and continues as a fixed angle
  // in step 2. With a distance the segment itself is kept for the side question in step 8.
  if (FThrough) {
    FAngle = GAngle = GetAngle(S.P1, S.P2, SameEps);
    UpdateAngledPreview(P);
    SetStep(2);
    Prompt(ThroughPrompt, pkCmd);
  } else {
    FPickedSegment = S;
    SetStep(8);
    Prompt(SidePrompt, pkCmd);
  }
  return true;
}

bool TVxActionXLine::AddOffsetXLine(const TPoint2D& P) {
  if (Step() != 8) return false;
  TSegment2D Out{};
  // P only chooses the side, the distance comes from FOffsetDistance: for (0,0) to (10,0), a
  // distance of 3 and P above the line, the result lies at Y = 3.
  OffsetSegment(FPickedSegment, P, Out, FOffsetDistance);
  // A distance that takes the line past the range of doubles: the side is
  // asked for again.
  if (!VxPointsFit({Out.P1, Out.P2})) return Refuse(VxValueOutOfRange);
  FPreview->BeginUpdate();
  FPreview->SetXData(TLine2D{Out.P1, Out.P2});
  FPreview->EndUpdate();
  FPreview->SetVisible(true);
  CommitPreview();
  // Back to picking with the same distance, so several lines can be offset in one run.
  SetStep(7);
  SetCursorStyle(csPick);
  Prompt(PickPrompt, pkCmd);
  Invalidate();
  return true;
}

// For the horizontal and vertical keywords; the remembered angle is left alone, so the angle
// prompt still offers the last one entered or measured.
void TVxActionXLine::StartFixedAngle(double Angle) {
  FAngle = Angle;
  SetStep(2);
  SetDraftingFlag(TVxActionPermission::Ortho, false);
  UpdateAngledPreview(FCursorPoint);
  Prompt(ThroughPrompt, pkCmd);
}

bool TVxActionXLine::CommandInput(const std::string& Text) {
  // The position in this list is the number IsKeyword tests below: 0 horizontal, 1 vertical, 2
  // angle, 3 offset.
  static const TVxKeywords Keywords =
      VxPromptKeywords(PointPrompt, {"hor", "ver", "ang", "offset"});
  static const TVxKeywords OffsetKeywords = VxPromptKeywords(OffsetPrompt, {"through"});
  // A local copy, because the input base in steps 4 and 6 holds a pointer to it while the text is
  // read.
  const TPoint2D RefStart = FRefLine->StartPoint();
  switch (Step()) {
    case 0: {
      const TVxInput In = VxReadInput(Text, Keywords);
      if (In.Is(TVxInputKind::Enter)) return Finish();
      if (In.Is(TVxInputKind::Point)) return SetBasePoint(In.Point);
      if (In.IsKeyword(0)) {
        StartFixedAngle(0);
      } else if (In.IsKeyword(1)) {
        StartFixedAngle(90);
      } else if (In.IsKeyword(2)) {
        SetStep(3);
        // FOfferedAngle is filled together with the text, so Enter in step 3 takes the angle that
        // was shown.
        const std::string Offer = OfferAngle(GAngle, FOfferedAngle);
        Prompt(std::string(AnglePrompt) + "<" + Offer + ">", pkCmd);
      } else if (In.IsKeyword(3)) {
        SetStep(5);
        FPreview->SetVisible(false);
        Prompt(std::string(OffsetPrompt) + "<" + FormatDefault(GDistance) + ">", pkCmd);
      } else {
        return Refuse(VxPointOrKeywordNeeded);
      }
      return true;
    }
    case 1: {
      const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&FBasePoint, &FCursorPoint});
      if (In.Is(TVxInputKind::Enter)) return Finish();
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      return AddXLine(In.Point);
    }
    case 2:
    case 8: {
      const TVxInput In = VxReadInput(Text);
      if (In.Is(TVxInputKind::Enter)) return Finish();
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      return Step() == 2 ? AddAngledXLine(In.Point) : AddOffsetXLine(In.Point);
    }
    case 3: {
      const TVxInput In = VxReadInput(Text);
      double A = FOfferedAngle;
      if (In.Is(TVxInputKind::Point)) return SetAngleFirstPoint(In.Point);
      // A typed angle is read in the drawing's angle format, as the offered
      // one is shown.
      if (!In.Is(TVxInputKind::Enter) && (!ParseAngle(Text, A) || !std::isfinite(A)))
        return Refuse(VxInvalidPoint);
      FAngle = GAngle = A;
      FRefLine->SetVisible(false);
      FPreview->SetVisible(true);
      SetStep(2);
      UpdateAngledPreview(FCursorPoint);
      Prompt(ThroughPrompt, pkCmd);
      return true;
    }
    case 4:
    case 6: {
      TVxInputBase Where{&RefStart, nullptr};
      // Only the angle's second point can be given towards the cursor; for the distance the
      // direction stays null.
      if (Step() == 4) Where.Towards = &FCursorPoint;
      const TVxInput In = VxReadInput(Text, {}, Where);
      if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
      return Step() == 4 ? SetAngleSecondPoint(In.Point) : SetDistanceSecondPoint(In.Point);
    }
    case 5: {
      const TVxInput In = VxReadInput(Text, OffsetKeywords);
      if (In.Is(TVxInputKind::Point)) return SetDistanceFirstPoint(In.Point);
      if (In.Is(TVxInputKind::Keyword)) {
        FThrough = true;
      } else if (In.Is(TVxInputKind::Number)) {
        // An offset needs a distance: none or a negative one is refused.
        if (!(In.Number > SameEps) || !std::isfinite(In.Number))
          return Refuse(VxPointOrKeywordNeeded);
        FOffsetDistance = GDistance = In.Number;
      } else if (In.Is(TVxInputKind::Enter)) {
        FOffsetDistance = GDistance;
      } else {
        return Refuse(VxPointOrKeywordNeeded);
      }
      FPreview->SetVisible(true);
      EnterPickStep(nullptr);
      return true;
    }
    case 7: {
      const TVxInput In = VxReadInput(Text);
      if (In.Is(TVxInputKind::Enter)) return Finish();
      // Typed points and numbers are accepted without effect here; picking a line takes a click.
      if (In.Is(TVxInputKind::Point) || In.Is(TVxInputKind::Number)) return true;
      return Refuse(VxInvalidPoint);
    }
    default: return false;
  }
}

void TVxActionXLine::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // Kept in every step, because typed input and the first angled preview start from the last
    // cursor position.
    FCursorPoint = Point;
    if (Step() == 1) {
      FPreview->SetXData(TLine2D{FBasePoint, Point});
      Invalidate();
    } else if (Step() == 2) {
      UpdateAngledPreview(Point);
    } else if (Step() == 4 || Step() == 6) {
      FRefLine->SetPoint(1, Point);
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
  switch (Step()) {
    case 0: SetBasePoint(Point); break;
    case 1: AddXLine(Point); break;
    case 2: AddAngledXLine(Point); break;
    case 3: SetAngleFirstPoint(Point); break;
    case 4: SetAngleSecondPoint(Point); break;
    case 5: SetDistanceFirstPoint(Point); break;
    case 6: SetDistanceSecondPoint(Point); break;
    case 7: PickLine(Point); break;
    case 8: AddOffsetXLine(Point); break;
    default: break;
  }
}

void TVxActionXLine::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  // Once the command is no longer active neither the reference line nor the preview is drawn.
  if (!Active()) return;
  VxPaintPreview(FRefLine.get(), Layout, Canvas);
  // A construction line whose two points coincide shows nothing yet.
  if (FPreview && NotEqualPoint(FPreview->BasePoint(), FPreview->SecondPoint(), SameEps))
    VxPaintPreview(FPreview.get(), Layout, Canvas);
}
