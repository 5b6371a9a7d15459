/*
 * Carries the shared half of the dimension commands: the preview entities, the text-angle and
 * text-override dialogue, the placement and the pick of a curve. A derived command supplies the
 * preview through SetPreview, starts an option with StartText or StartTextAngle and then passes
 * input to the TextOption methods, which act only at their own steps. Completed options come back
 * through ReturnToMain. Place gives the preview away to the drawing, after which the command owns
 * no dimension.
 */
#include "VxActionDimBase.h"

#include <cctype>
#include <cmath>

#include "VxArc.h"
#include "VxCircle.h"
#include "VxGeo2DBasic.h"
#include "VxEditFit.h"
#include "VxTextPrompt.h"
#include "VxLayout.h"
#include "VxPolyline.h"
#include "VxRela2D.h"
#include "VxStrings.h"
#include "VxValueRange.h"

namespace {

constexpr const char* TextAnglePrompt = "指定标注文本的角度";
constexpr const char* FirstPointPrompt = "指定第一点";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* TextPrompt = "输入标注文本";

// The text a dimension draws for its measurement, as the command line shows
// it: the escapes its text draws as symbols (degree, diameter, plus-minus)
// given as those characters.
std::string ShownMeasuredText(const TVxDimension& Dim) {
  const std::string Text = Dim.GetMeasuredText();
  std::string Shown;
  Shown.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '%' && I + 2 < Text.size() && Text[I + 1] == '%') {
      // The cast to unsigned char is required: tolower is undefined for negative values, which a
      // byte of non-ASCII text can give where char is signed.
      const char C = static_cast<char>(std::tolower(static_cast<unsigned char>(Text[I + 2])));
      const char* Symbol = C == 'd' ? "°" : C == 'c' ? "Ø" : C == 'p' ? "±" : nullptr;
      if (Symbol) {
        Shown += Symbol;
        I += 2;
        continue;
      }
    }
    Shown += Text[I];
  }
  return Shown;
}

}  // namespace

// Only the line is made here. The derived constructor must call SetPreview, because the text
// options and Place use FDim without testing it.
TVxDimPreviewAction::TVxDimPreviewAction(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxDimAction(ADocument, ALayout, AArgs), FLine(VxNewDimPreview<TVxLine>(ADocument)) {}

TVxDimPreviewAction::~TVxDimPreviewAction() = default;

void TVxDimPreviewAction::SetPreview(std::unique_ptr<TVxDimension> Dim) { FDim = std::move(Dim); }

void TVxDimPreviewAction::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  if (FLine->GetVisible()) FLine->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
  // FDim is tested because it is empty before SetPreview and again after Place has handed the
  // dimension over.
  if (FDim && FDim->GetVisible()) FDim->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}

void TVxDimPreviewAction::StartTextAngle() {
  SetStep(FSteps.AngleFirst);
  Prompt(TextAnglePrompt, pkCmd);
}

// Shows the measured text in angle brackets as the default, which blank input accepts in
// TextOptionInput.
void TVxDimPreviewAction::StartText() {
  SetStep(FSteps.Text);
  Prompt(std::string(TextPrompt) + "<" + ShownMeasuredText(*FDim) + ">", pkText);
}

void TVxDimPreviewAction::ApplyTextAngle(double V) {
  FDim->SetTextAngle(V);
  Prompt(TextAnglePrompt + FormatAngle(V), pkLog);
  ReturnToMain();
  Invalidate();
}

// The band doubles as the store of the first point: it starts with zero length at P, and
// AngleSecondPoint reads P back from its start.
void TVxDimPreviewAction::AngleFirstPoint(const TPoint2D& P) {
  FLine->SetXData(TSegment2D{P, P});
  FLine->SetVisible(true);
  SetLastPoint(P);
  PromptStep(FirstPointPrompt, FormatPoint(P), SecondPointPrompt);
  SetStep(FSteps.AngleSecond);
  AnglePairStarted();
  Invalidate();
}

// Turns the direction from the first point to Q into the text angle; (0,0) and then (10,10) give
// 45. A refused point leaves the step and the band as they are, so another can be given.
void TVxDimPreviewAction::AngleSecondPoint(const TPoint2D& Q) {
  const TPoint2D P = FLine->StartPoint();
  // The same point twice gives no direction.
  if (!NotEqualPoint(P, Q, 1e-8)) {
    Refuse(VxInvalidPoint);
    return;
  }
  FLine->SetPoint(1, Q);
  FLine->SetVisible(false);
  LogAnswer(SecondPointPrompt, FormatPoint(Q));
  ApplyTextAngle(GetAngle(P, Q));
}

bool TVxDimPreviewAction::TextOptionClick(const TPoint2D& P) {
  if (Step() == FSteps.AngleFirst) {
    AngleFirstPoint(P);
    return true;
  }
  if (Step() == FSteps.AngleSecond) {
    AngleSecondPoint(P);
    return true;
  }
  return false;
}

void TVxDimPreviewAction::TextOptionMove(const TPoint2D& P) {
  if (Step() != FSteps.AngleSecond) return;
  FLine->SetPoint(1, P);
  Invalidate();
}

// Handled starts as true and is cleared only when no text step matched, so a refusal can return
// false and still count as handled.
bool TVxDimPreviewAction::TextOptionInput(const std::string& Text, bool& Handled) {
  Handled = true;
  if (Step() == FSteps.Text) {
    const std::string T = vxtext::Trim(Text);
    // Only text that is not blank after trimming changes the dimension; blank input just logs the
    // measured text.
    if (!T.empty()) {
      FDim->SetTextOverride(T);
      Prompt(std::string(TextPrompt) + " : " + T, pkLog);
    } else {
      Prompt(std::string(TextPrompt) + "<" + ShownMeasuredText(*FDim) + ">", pkLog);
    }
    ReturnToMain();
    Invalidate();
    return true;
  }
  if (Step() == FSteps.AngleFirst) {
    const TVxInput In = VxReadInput(Text);
    switch (In.Kind) {
      case TVxInputKind::Enter:
        FLine->SetVisible(false);
        ReturnToMain();
        Invalidate();
        return true;
      // A number is taken as the angle itself, which skips the two-point path and its band.
      case TVxInputKind::Number: ApplyTextAngle(In.Number); return true;
      case TVxInputKind::Point: AngleFirstPoint(In.Point); return true;
      default: return Refuse(VxInvalidPoint);
    }
  }
  // Here only a point completes the angle. A plain number is refused, unlike at the first step,
  // and Enter leaves only in commands that override EnterLeavesAngleSecond.
  if (Step() == FSteps.AngleSecond) {
    const TPoint2D Start = FLine->StartPoint();
    const TPoint2D End = FLine->EndPoint();
    const TVxInput In = VxReadInput(Text, {}, TVxInputBase{&Start, &End});
    switch (In.Kind) {
      case TVxInputKind::Enter:
        if (!EnterLeavesAngleSecond()) return Refuse(VxPointOrKeywordNeeded);
        FLine->SetVisible(false);
        ReturnToMain();
        Invalidate();
        return true;
      case TVxInputKind::Point: AngleSecondPoint(In.Point); return true;
      default: return Refuse(VxInvalidPoint);
    }
  }
  Handled = false;
  return false;
}

void TVxDimPreviewAction::Place(const std::string& Logged) {
  TVxDimension* Dim = FDim.get();
  // A measurement past the range of doubles could be written but never read
  // back, and neither could a dimension line or text past it: such a
  // dimension is not made.
  if (!std::isfinite(Dim->Measurement()) ||
      !VxEditFits(nullptr, *Dim, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr)) {
    Refuse(VxValueOutOfRange);
    return;
  }
  // The flag is set before the entity is handed over, so it enters the drawing in its own colours;
  // a failed add sets it back for the preview.
  Dim->SetFlag(efNormalDraw, true);
  // Dim still points to the same object after the release and is used below for the flag, FAdded
  // and the log, when FDim is already empty.
  std::unique_ptr<TVxEntity> E(FDim.release());
  if (!AddEntity(E)) {
    // Not taken: the preview stays the command's own.
    FDim.reset(static_cast<TVxDimension*>(E.release()));
    Dim->SetFlag(efNormalDraw, false);
    return;
  }
  // FAdded does not own the dimension; it only lets Added report what was placed.
  FAdded = Dim;
  if (!Logged.empty()) Prompt(Logged, pkLog);
  Prompt("标注文本 = " + ShownMeasuredText(*Dim), pkLog);
  Finish();
}

// Picking switches the four aids off and shows the pick cursor; a call with false switches all
// four on, whatever their state was before.
void VxDimPickAids(TVxAction* Action, bool Picking) {
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    Action->SetDraftingFlag(P, !Picking);
  Action->SetCursorStyle(Picking ? csPick : csDraw);
}

TVxArcPick VxPickArc(const TVxAction* Action, const TPoint2D& P, bool LastPiece, bool WithCircles) {
  TVxArcPick R;
  R.Arc.Radius = -1;
  R.Entity = Action->GetEntityAtPoint(P);
  if (auto* A = dynamic_cast<TVxArc*>(R.Entity)) {
    A->GetXData(R.Arc);
  } else if (auto* C = dynamic_cast<TVxCircle*>(R.Entity)) {
    // The entity is still reported, but the radius stays -1, so the caller sees that no usable
    // curve was found.
    if (!WithCircles) return R;
    R.Arc.Center = C->Center();
    R.Arc.Radius = C->Radius();
    R.Arc.StartAngle = 0;
    R.Arc.EndAngle = 360;
    R.Arc.IsCW = false;
    R.Arc.Kind = akCurve;
    R.IsCircle = true;
  } else if (auto* Poly = dynamic_cast<TVxPolyline*>(R.Entity)) {
    if (Poly->SplineFlag() != TVxPolyline::sfStandard) return R;
    const double Eps = 4.0 / Action->GetPixelsPerUnit();
    for (const TSegarc2D& S : Poly->GetSegarcs()) {
      if (!S.IsArc || !IsPointOnArc(P, S.Arc, Eps)) continue;
      R.Arc = S.Arc;
      // Without the break each later match overwrites the earlier one: if pieces 1 and 3 both pass
      // near P, LastPiece gives 3 and otherwise 1 is kept.
      if (!LastPiece) break;
    }
  }
  return R;
}
