/*
 * Runs the modal dialog from the constructor, asks on the screen for the values the dialog left
 * open, and adds one insert to the drawing. Typed input and left clicks end in the same family of
 * step setters, which try a value through Takes and then either move to the next step or place the
 * insert. FPreview is the insert itself: the cursor moves, scales and turns it, and Place hands
 * its ownership to AddEntity. It is therefore null after a successful placement, which the input
 * and paint methods test for.
 */
#include "VxActionInsert.h"

#include <cmath>

#include "VxBlocks.h"
#include "VxCommandInput.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxValueRange.h"
#include "util/VxNumbers.h"

namespace {

const char* const PointPrompt = "插入点";
const char* const ScalePrompt = "输入X向比例";
const char* const ScaleYPrompt = "输入X向比例<使用X向比例>";
const char* const RotationPrompt = "指定旋转角度";
const char* const ZeroScale = "比例因子不能为零.";

std::string Fixed3(double V) { return FloatToStrF(V, 3); }

}  // namespace

// The static is built on the first call, so a factory can be installed even while other statics
// are still being initialised.
TVxInsertDialogFactory& VxInsertDialogFactory() {
  static TVxInsertDialogFactory Factory;
  return Factory;
}

// Starts at 1 and is offered as the default of the X scale step. Within this class only
// SetScaleByPoint writes it, so a typed scale is not remembered.
double& TVxActionInsert::InsertScale() {
  static double Value = 1.0;
  return Value;
}

double& TVxActionInsert::InsertRotation() {
  static double Value = 0.0;
  return Value;
}

// ShowDialog runs inside the constructor, so the command can be over before its creator receives
// it. Without a dialog or a layout it finishes before anything is asked.
TVxActionInsert::TVxActionInsert(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs),
      FRubberLine(CreateEntity<TVxLine>(ADocument, false)),
      FPreview(CreateEntity<TVxInsert>(ADocument, false)) {
  FRubberLine->SetFlag(efNormalDraw, false);
  FRubberLine->SetVisible(false);
  FPreview->SetFlag(efNormalDraw, false);
  if (VxInsertDialogFactory()) FForm = VxInsertDialogFactory()();
  if (!FForm || !GetLayout()) {
    SetFinished();
    return;
  }
  FForm->SetDocument(ADocument);
  SetCursorStyle(csDraw);
  ShowDialog();
  // Cleared only after ShowDialog has returned: until then End has to use SetFinished instead of
  // Finish, as the object is still being built.
  FInConstructor = false;
}

TVxActionInsert::~TVxActionInsert() = default;

void TVxActionInsert::End() {
  if (FInConstructor)
    SetFinished();
  else
    Finish();
}

void TVxActionInsert::ShowDialog() {
  TVxBlocks* Blocks = GetBlocks();
  if (!Blocks || !FForm->ShowModal()) {
    End();
    return;
  }
  const std::string Name = FForm->GetBlockName();
  // A name that is not in the block table gives null, and the command ends without a message.
  TVxBlock* Block = Blocks->IndexOfName(Name) >= 0 ? Blocks->FindByName(Name) : nullptr;
  if (!Block) {
    End();
    return;
  }
  const bool PointOnScreen = FForm->IsOnScreen(0);
  FScaleOnScreen = FForm->IsOnScreen(1);
  FRotationOnScreen = FForm->IsOnScreen(2);
  FPreview->BeginUpdate();
  FPreview->SetPosition(PointOnScreen ? Block->Origin() : FForm->GetInsertPoint());
  const TPoint2D S = FScaleOnScreen ? TPoint2D{1, 1} : FForm->GetScale();
  FPreview->SetScaleX(S.X);
  FPreview->SetScaleY(S.Y);
  FPreview->SetRotation(FRotationOnScreen ? 0 : FForm->GetRotation());
  FPreview->SetBlock(Block);
  FPreview->EndUpdate();
  // The first value left open picks the starting step; later ones are reached through
  // SetInsertPoint and RotationOrPlace. With only the rotation on screen, for example, the command
  // starts at stRotation.
  if (PointOnScreen) {
    SetStep(stPoint);
    Prompt(PointPrompt, pkCmd);
  } else if (FScaleOnScreen) {
    SetStep(stScaleX);
    Prompt(ScalePrompt, pkCmd);
  } else if (FRotationOnScreen) {
    SetStep(stRotation);
    // The band starts with no length at the insertion point. Its P1 stays there as the anchor from
    // which SetRotationByPoint measures the angle.
    FRubberLine->SetXData(TSegment2D{FPreview->Position(), FPreview->Position()});
    FRubberLine->SetVisible(true);
    SetLastPoint(FPreview->Position());
    Prompt(RotationPrompt, pkCmd);
  } else {
    Place();
    return;
  }
  Invalidate();
}

void TVxActionInsert::Place() {
  FRubberLine->SetVisible(false);
  FPreview->SetFlag(efNormalDraw, true);
  // AddEntity takes a TVxEntity pointer, so ownership moves through E. If the drawing does not
  // take the insert, it goes back to FPreview; either way the command ends.
  std::unique_ptr<TVxEntity> E(FPreview.release());
  if (!AddEntity(E)) FPreview.reset(static_cast<TVxInsert*>(E.release()));
  Invalidate();
  End();
}

void TVxActionInsert::RotationOrPlace() {
  if (!FRotationOnScreen) {
    Place();
    return;
  }
  const TPoint2D P = FPreview->Position();
  FRubberLine->SetXData(TSegment2D{P, P});
  FRubberLine->SetVisible(true);
  SetLastPoint(P);
  SetStep(stRotation);
  // The angle in brackets is the remembered rotation, which Enter accepts in CommandInput.
  Prompt(std::string(RotationPrompt) + "<" + FormatAngle(InsertRotation()) + ">", pkCmd);
  Invalidate();
}

// Change runs twice, first on the copy and then on the preview, so it must set absolute values and
// not add to the present ones. FPreview must not be null here.
bool TVxActionInsert::Takes(const std::function<void(TVxInsert&)>& Change) {
  // The change is tried on a copy: one that would take the insert past the
  // range of doubles leaves the preview as it was.
  std::unique_ptr<TVxEntity> Copy = FPreview->Clone();
  auto* Tried = dynamic_cast<TVxInsert*>(Copy.get());
  if (!Tried) return false;
  Tried->BeginUpdate();
  Change(*Tried);
  Tried->EndUpdate();
  if (!VxEntityFits(*Tried, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr))
    return Refuse(VxValueOutOfRange);
  FPreview->BeginUpdate();
  Change(*FPreview);
  FPreview->EndUpdate();
  return true;
}

bool TVxActionInsert::SetInsertPoint(const TPoint2D& P) {
  if (!Takes([&](TVxInsert& I) { I.SetPosition(P); })) return false;
  LogAnswer(PointPrompt, FormatPoint(P));
  if (FScaleOnScreen) {
    SetStep(stScaleX);
    Prompt(std::string(ScalePrompt) + "<" +
               VxDefaultValueText(InsertScale(), Fixed3(InsertScale())) + ">",
           pkCmd);
    Invalidate();
    return true;
  }
  RotationOrPlace();
  return true;
}

bool TVxActionInsert::SetScaleByPoint(const TPoint2D& P) {
  // The offsets from the insertion point are the scales themselves. With the insert at (10, 10), a
  // point at (12, 7) gives X scale 2 and Y scale -3, which mirrors the block, and 2 is remembered
  // for the next run.
  const TPoint2D O = FPreview->Position();
  const double SX = P.X - O.X;
  const double SY = P.Y - O.Y;
  // A point level with or plumb above the insertion point would flatten
  // the block to nothing.
  if (std::abs(SX) < 1e-8 || std::abs(SY) < 1e-8) return Refuse(ZeroScale);
  if (!Takes([&](TVxInsert& I) {
        I.SetScaleX(SX);
        I.SetScaleY(SY);
      }))
    return false;
  InsertScale() = SX;
  Prompt(std::string(ScalePrompt) + ": " + Fixed3(SX) + ScalePrompt + ": " + Fixed3(SY), pkLog);
  RotationOrPlace();
  return true;
}

// A typed number sets X alone and leads to the separate Y step, whereas a point gives both scales
// and skips it.
bool TVxActionInsert::SetScaleX(double V) {
  if (std::abs(V) < 1e-8) return Refuse(ZeroScale);
  if (!Takes([&](TVxInsert& I) { I.SetScaleX(V); })) return false;
  LogAnswer(ScalePrompt, Fixed3(V));
  SetStep(stScaleY);
  Prompt(ScaleYPrompt, pkCmd);
  Invalidate();
  return true;
}

bool TVxActionInsert::SetScaleY(double V) {
  if (std::abs(V) < 1e-8) return Refuse(ZeroScale);
  if (!Takes([&](TVxInsert& I) { I.SetScaleY(V); })) return false;
  LogAnswer(ScalePrompt, Fixed3(V));
  RotationOrPlace();
  return true;
}

bool TVxActionInsert::SetRotationByPoint(const TPoint2D& P) {
  // The insertion point is read back from the band's fixed end. A point that coincides with it
  // within 1e-8 has no direction, so the step stays and waits for another.
  const TPoint2D A = FRubberLine->Segment().P1;
  FRubberLine->SetXData(TSegment2D{A, P});
  if (std::abs(A.X - P.X) < 1e-8 && std::abs(A.Y - P.Y) < 1e-8) return false;
  const double R = GetAngle(A, P);
  if (!Takes([&](TVxInsert& I) { I.SetRotation(R); })) return false;
  FRubberLine->SetVisible(false);
  InsertRotation() = R;
  LogAnswer(RotationPrompt, FormatAngle(R));
  Place();
  return true;
}

bool TVxActionInsert::SetRotation(double V) {
  // The angle is normalised before the trial, so the insert, the remembered value and the log all
  // hold the same number.
  const double R = FixAngle(V);
  if (!Takes([&](TVxInsert& I) { I.SetRotation(R); })) return false;
  FRubberLine->SetVisible(false);
  InsertRotation() = R;
  LogAnswer(RotationPrompt, FormatAngle(R));
  Place();
  return true;
}

void TVxActionInsert::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FRubberLine->GetVisible()) FRubberLine->Draw(Canvas, Axes, 1.0, 0);
  if (FPreview && FPreview->GetVisible()) FPreview->Draw(Canvas, Axes, 1.0, 0);
}

bool TVxActionInsert::CommandInput(const std::string& Text) {
  if (!FPreview) return false;
  const TPoint2D Base = FPreview->Position();
  TVxInputBase Where;
  // Relative input at the rotation step starts at the insertion point; at
  // the point and scale steps it is read as absolute.
  if (Step() == stRotation) Where.Base = &Base;
  const TVxInput In = VxReadInput(Text, {}, Where);
  switch (In.Kind) {
    case TVxInputKind::Enter:
      // Enter takes the default of the step: the remembered scale for X, the X scale just given
      // for Y, and the remembered rotation. The point step has no default and refuses it.
      if (Step() == stScaleX) return SetScaleX(InsertScale());
      if (Step() == stScaleY) return SetScaleY(FPreview->ScaleX());
      if (Step() == stRotation) return SetRotation(InsertRotation());
      return Refuse(VxInvalidPoint);
    case TVxInputKind::Number:
      if (Step() == stScaleX) return SetScaleX(In.Number);
      if (Step() == stScaleY) return SetScaleY(In.Number);
      if (Step() == stRotation) return SetRotation(In.Number);
      return Refuse(VxInvalidPoint);
    case TVxInputKind::Point:
      if (Step() == stPoint) return SetInsertPoint(In.Point);
      if (Step() == stScaleX) return SetScaleByPoint(In.Point);
      if (Step() == stRotation) return SetRotationByPoint(In.Point);
      return false;
    default: return Refuse(VxInvalidPoint);
  }
}

void TVxActionInsert::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                 TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (!FPreview) return;
  if (Kind == mkMouseMove) {
    const TPoint2D O = FPreview->Position();
    if (Step() == stPoint) {
      FPreview->SetPosition(Point);
    } else if (Step() == stScaleX) {
      // A cursor level with or plumb above the insertion point would give a zero scale, so the
      // preview keeps its last scales until the cursor moves off that line.
      if (std::abs(Point.X - O.X) >= 1e-8 && std::abs(Point.Y - O.Y) >= 1e-8) {
        FPreview->BeginUpdate();
        FPreview->SetScaleX(Point.X - O.X);
        FPreview->SetScaleY(Point.Y - O.Y);
        FPreview->EndUpdate();
      }
    } else if (Step() == stRotation) {
      FRubberLine->SetXData(TSegment2D{FRubberLine->Segment().P1, Point});
      const double A = GetAngle(O, Point);
      if (A >= 0) FPreview->SetRotation(A);
    }
    Invalidate();
    return;
  }
  if (Kind != mkMouseDown) return;
  // The Y scale step has no branch here: it is answered by typing only. A right click ends the
  // command without Place, so no insert is added.
  if (Button == mbLeft) {
    if (Step() == stPoint)
      SetInsertPoint(Point);
    else if (Step() == stScaleX)
      SetScaleByPoint(Point);
    else if (Step() == stRotation)
      SetRotationByPoint(Point);
  } else if (Button == mbRight) {
    Finish();
  }
}
