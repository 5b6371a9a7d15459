#include "VxActionText.h"

#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

constexpr const char* InsertPointPrompt = "指定文本的插入点";
constexpr const char* HeightPrompt = "指定文本的高度";
constexpr const char* RotationPrompt = "指定文本的旋转角度";
constexpr double SamePointEps = 1e-8;

}  // namespace

TVxTextParamsDialogRoutine& VxTextParamsDialog() {
  static TVxTextParamsDialogRoutine Routine;
  return Routine;
}

TVxActionText::TVxActionText(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FRubberBand(CreateEntity<TVxLine>(ADocument, false)),
      FText(CreateEntity<TVxText>(ADocument, false)) {
  // Both are drawn in the contrast colour until the text goes to the
  // drawing, and only once the cursor moves.
  for (TVxEntity* E :
       {static_cast<TVxEntity*>(FRubberBand.get()), static_cast<TVxEntity*>(FText.get())}) {
    E->SetFlag(efNormalDraw, false);
    E->SetVisible(false);
  }
  // The dialog shows the text's alignment: a new text is offered top left.
  FText->SetAlignment(taTopLeft);
  const TVxTextParamsDialogRoutine& Show = VxTextParamsDialog();
  if (!Show || !Show(Document(), FText.get(), FHeightGiven, FRotationGiven, FPointGiven)) {
    SetFinished();
    return;
  }
  if (FHeightGiven && FRotationGiven && FPointGiven) {
    PlaceText();
  } else if (!FPointGiven) {
    Prompt(InsertPointPrompt, pkCmd);
    SetStep(stPoint);
  } else {
    FInsertPoint = FSecondPoint = FText->Position();
    FRubberBand->SetXData(TSegment2D{FInsertPoint, FInsertPoint});
    SetLastPoint(FInsertPoint);
    if (!FHeightGiven)
      AskHeight();
    else
      AskRotation();
  }
  FStarting = false;
}

TVxActionText::~TVxActionText() = default;

void TVxActionText::AskHeight() {
  FDialogHeight = FText->Height();
  Prompt(HeightPrompt, pkCmd);
  SetStep(stHeight);
}

void TVxActionText::AskRotation() {
  Prompt(RotationPrompt, pkCmd);
  SetStep(stRotation);
}

bool TVxActionText::Takes(const std::function<void(TVxText&)>& Change) {
  // The change is tried on a copy: one that would take the text past the
  // range of doubles is refused and leaves the step as it was.
  std::unique_ptr<TVxEntity> Copy = FText->Clone();
  auto* Tried = dynamic_cast<TVxText*>(Copy.get());
  if (!Tried) return false;
  Change(*Tried);
  if (!VxEntityFits(*Tried, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr))
    return Refuse(VxValueOutOfRange);
  Change(*FText);
  return true;
}

bool TVxActionText::SetInsertPoint(const TPoint2D& P) {
  if (!Takes([&](TVxText& T) { T.SetPosition(P); })) return false;
  FInsertPoint = FSecondPoint = P;
  FRubberBand->SetXData(TSegment2D{P, P});
  FRubberBand->SetVisible(true);
  FText->SetPosition(P);
  FText->SetVisible(true);
  SetLastPoint(P);
  LogAnswer(InsertPointPrompt, FormatPoint(P));
  if (FHeightGiven && FRotationGiven)
    PlaceText();
  else if (FHeightGiven)
    AskRotation();
  else
    AskHeight();
  Invalidate();
  return true;
}

bool TVxActionText::SetHeightPoint(const TPoint2D& P) {
  // A pick on the insertion point gives no height: the step stays.
  if (!NotEqualPoint(FInsertPoint, P, SamePointEps)) return false;
  const double Height = DistPointToPoint(FInsertPoint, P);
  if (!Takes([&](TVxText& T) { T.SetHeight(Height); })) return false;
  FSecondPoint = P;
  FRubberBand->SetPoint(1, P);
  AcceptHeight();
  return true;
}

void TVxActionText::AcceptHeight() {
  LogAnswer(HeightPrompt, FormatLength(FText->Height()));
  if (FRotationGiven)
    PlaceText();
  else
    AskRotation();
  Invalidate();
}

bool TVxActionText::SetRotationPoint(const TPoint2D& P) {
  if (!NotEqualPoint(FInsertPoint, P, SamePointEps)) return false;
  FSecondPoint = P;
  FRubberBand->SetPoint(1, P);
  const double Angle = GetAngle(FInsertPoint, P);
  return AcceptRotation(Angle, Angle);
}

bool TVxActionText::AcceptRotation(double Degrees, double Shown) {
  if (!Takes([&](TVxText& T) { T.SetRotation(Degrees); })) return false;
  LogAnswer(RotationPrompt, FormatAngle(Shown));
  PlaceText();
  return true;
}

void TVxActionText::PlaceText() {
  FRubberBand->SetVisible(false);
  // The finished text draws in its own colour (the document's active one
  // or its layer's), not in the contrast colour of the preview.
  FText->SetFlag(efNormalDraw, true);
  FText->SetVisible(true);
  std::unique_ptr<TVxEntity> Entity(FText.release());
  AddEntity(Entity);
  if (FStarting)
    SetFinished();
  else
    Finish();
}

bool TVxActionText::CommandInput(const std::string& Text) {
  if (!FText) return false;
  // At the insertion point "@" has no base; later a relative point starts
  // at the insertion point, and a bare number is a height or an angle.
  TVxInputBase Where;
  if (Step() != stPoint) Where.Base = &FInsertPoint;
  const TVxInput In = VxReadInput(Text, {}, Where);
  switch (In.Kind) {
    case TVxInputKind::Enter:
      if (Step() == stPoint) {
        Finish();
      } else if (Step() == stHeight) {
        // The height the dialog left, not the one the cursor showed.
        FText->SetHeight(FDialogHeight);
        AcceptHeight();
      } else {
        return AcceptRotation(0, 0);
      }
      return true;
    case TVxInputKind::Point:
      if (Step() == stPoint) return SetInsertPoint(In.Point);
      if (Step() == stHeight) return SetHeightPoint(In.Point);
      return SetRotationPoint(In.Point);
    case TVxInputKind::Number:
      if (Step() == stPoint) return Refuse(VxInvalidPoint);
      if (Step() == stHeight) {
        // A height of 0 or less is ignored and the step stays.
        if (In.Number <= 0 || In.Number <= SamePointEps) return false;
        if (!Takes([&](TVxText& T) { T.SetHeight(In.Number); })) return false;
        AcceptHeight();
        return true;
      }
      return AcceptRotation(FixAngle(In.Number), In.Number);
    default: return Refuse(VxInvalidPoint);
  }
}

void TVxActionText::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                               const TPoint2D& Point, const TPoint&) {
  if (!FText) return;
  if (Kind == mkMouseMove) {
    if (Step() == stPoint) {
      FText->SetPosition(Point);
    } else {
      FSecondPoint = Point;
      FRubberBand->SetPoint(1, Point);
      FRubberBand->SetVisible(true);
      if (NotEqualPoint(FInsertPoint, Point, SamePointEps)) {
        if (Step() == stHeight)
          FText->SetHeight(DistPointToPoint(FInsertPoint, Point));
        else
          FText->SetRotation(GetAngle(FInsertPoint, Point));
      }
    }
    FText->SetVisible(true);
    Invalidate();
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (Step() == stPoint)
      SetInsertPoint(Point);
    else if (Step() == stHeight)
      SetHeightPoint(Point);
    else
      SetRotationPoint(Point);
  } else if (Button == mbRight) {
    // The text is dropped.
    Finish();
  }
}

void TVxActionText::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FRubberBand->GetVisible()) FRubberBand->Draw(Canvas, Axes, 1.0, 0);
  if (FText && FText->GetVisible()) FText->Draw(Canvas, Axes, 1.0, 0);
}
