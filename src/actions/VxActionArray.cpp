/*
 * Alternates between a modal dialog and picks in the drawing until the dialog is confirmed or
 * cancelled. ShowDialogAgain is the hub: OK leads to Apply and the end, a pick request to
 * BeginPick, and each finished pick writes its value into the dialog and returns to the hub. The
 * dialog holds the array's values, while FPickKind and the step tell MouseEvent what a click
 * means. The first round runs inside the constructor, so the command can be over before
 * construction ends.
 */
#include "VxActionArray.h"

#include <algorithm>
#include <cmath>

#include "VxActionSelection.h"
#include "VxArrays.h"
#include "VxEditFit.h"
#include "VxEntityTypes.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DEdit.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

const char* const ObjectsPrompt = "选择对象";
const char* const ColSpacingPrompt = "指定列间距";
const char* const RowSpacingPrompt = "指定行间距";
const char* const AnglePrompt = "指定阵列角度";
const char* const CenterPrompt = "指定阵列中心点";
const char* const FirstPointPrompt = "指定第一点";
const char* const NextPointPrompt = "指定下一个点";

}  // namespace

// The factory is a local static, built at the first call, so it can be installed from another
// unit's static initialisation whatever the order.
TVxArrayDialogFactory& VxArrayDialogFactory() {
  static TVxArrayDialogFactory Factory;
  return Factory;
}

TVxActionArray::TVxActionArray(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs),
      FRubberLine(CreateEntity<TVxLine>(ADocument, false)),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  FRubberLine->SetFlag(efNormalDraw, false);
  FRubberLine->SetVisible(false);
  FSelection->SetActive(false);
  for (TVxActionPermission P :
       {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap, TVxActionPermission::Ortho})
    SetDraftingFlag(P, false);
  // The factory is tested first because calling an empty std::function throws.
  if (VxArrayDialogFactory()) FForm = VxArrayDialogFactory()();
  if (!FForm || !GetLayout()) {
    SetFinished();
    return;
  }
  ShowDialogAgain();
  // Cleared only after the first dialog has returned, so that an End reached from it still sees
  // the constructor running. After a pick request the command lives on and later ends go through
  // Finish.
  FInConstructor = false;
}

TVxActionArray::~TVxActionArray() = default;

// While the constructor runs the command is only marked finished; Finish is kept for a fully built
// command.
void TVxActionArray::End() {
  if (FInConstructor)
    SetFinished();
  else
    Finish();
}

void TVxActionArray::ShowDialogAgain() {
  // OK needs at least one selected entity; this is judged anew at each showing, as the selection
  // may have changed during a pick.
  FForm->SetOkEnabled(!GetSelectedEntities().empty());
  switch (FForm->ShowModal()) {
    case IVxArrayDialog::arOk:
      Apply();
      End();
      break;
    case IVxArrayDialog::arPick: BeginPick(); break;
    default: End(); break;
  }
}

// Clears what an earlier pick left (step, rubber line, selection helper) before setting up the new
// one, as the dialog can ask for several picks in a row.
void TVxActionArray::BeginPick() {
  SetStep(0);
  FRubberLine->SetVisible(false);
  FSelection->SetActive(false);
  FPickKind = FForm->PickKind();
  switch (FPickKind) {
    case IVxArrayDialog::pkObjects:
      FSelection->SetActive(true);
      Prompt(ObjectsPrompt, pkCmd);
      SetCursorStyle(csPick);
      // Returns early to keep the pick cursor; the other kinds pick points and get the drawing
      // cursor below.
      return;
    case IVxArrayDialog::pkRowOffset: Prompt(ColSpacingPrompt, pkCmd); break;
    case IVxArrayDialog::pkColOffset: Prompt(RowSpacingPrompt, pkCmd); break;
    case IVxArrayDialog::pkArrayAngle: Prompt(AnglePrompt, pkCmd); break;
    case IVxArrayDialog::pkCenter: Prompt(CenterPrompt, pkCmd); break;
    case IVxArrayDialog::pkFillAngle: {
      // The centre is already known, so the rubber line starts there and one click at step 0 gives
      // the angle. The offsets and the array angle need two clicks.
      const TPoint2D C = FForm->GetCenter();
      FRubberLine->SetXData(TSegment2D{C, C});
      FRubberLine->SetVisible(true);
      Prompt(CenterPrompt, pkCmd);
      break;
    }
    // A pick request with no known kind ends the command, since no click could bring the dialog
    // back.
    default: End(); return;
  }
  SetCursorStyle(csDraw);
  Invalidate();
}

// Starts a rubber line of zero length at P. Its first end is where the first point is kept:
// MouseEvent and PickSecondPoint read it back from the line.
void TVxActionArray::PickFirstPoint(const TPoint2D& P) {
  FRubberLine->SetXData(TSegment2D{P, P});
  FRubberLine->SetVisible(true);
  for (TVxActionPermission Flag : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                   TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    SetDraftingFlag(Flag, true);
  SetLastPoint(P);
  const char* What = FPickKind == IVxArrayDialog::pkRowOffset   ? RowSpacingPrompt
                     : FPickKind == IVxArrayDialog::pkColOffset ? ColSpacingPrompt
                                                                : AnglePrompt;
  Prompt(What, pkLog);
  PromptStep(FirstPointPrompt, FormatPoint(P), NextPointPrompt);
  SetStep(1);
}

void TVxActionArray::PickSecondPoint(const TPoint2D& P) {
  const TPoint2D A = FRubberLine->Segment().P1;
  FRubberLine->SetXData(TSegment2D{A, P});
  // A second click on the first point gives neither a length nor a direction; it is ignored and
  // step 1 goes on waiting.
  if (std::abs(A.X - P.X) < 1e-8 && std::abs(A.Y - P.Y) < 1e-8) return;
  SetStep(0);
  FRubberLine->SetVisible(false);
  // An offset is the plain distance between the two points, so it has no sign: from (1,1) to (4,5)
  // it is 5. The direction counts only for the array angle.
  const double Length = std::hypot(P.X - A.X, P.Y - A.Y);
  if (FPickKind == IVxArrayDialog::pkRowOffset)
    FForm->SetRowOffset(Length);
  else if (FPickKind == IVxArrayDialog::pkColOffset)
    FForm->SetColOffset(Length);
  else
    FForm->SetArrayAngle(GetAngle(A, P));
  Invalidate();
  // Must stay the last call: it may finish the command, or start another pick that sets the step
  // and the rubber line anew.
  ShowDialogAgain();
}

void TVxActionArray::PickCenter(const TPoint2D& P) {
  FForm->SetCenter(P);
  ShowDialogAgain();
}

void TVxActionArray::PickFillAngle(const TPoint2D& P) {
  FRubberLine->SetVisible(false);
  // The fill angle is the direction from the centre to P; with the centre at (0,0), a click at
  // (0,5) gives 90.
  FForm->SetFillAngle(GetAngle(FForm->GetCenter(), P));
  Invalidate();
  ShowDialogAgain();
}

// Estimates the space the copies take from the bounds of the selection, without making any copy,
// so Apply can refuse before the drawing is changed. Out starts as the bounds of the originals and
// grows with each Take.
bool TVxActionArray::ArrayFits(const TVxEntityArray& Selected) const {
  TRect2D R;
  GetEntityArrayBounds(Selected, false, R);
  TRect2D Out = R;
  const auto Take = [&Out](const TRect2D& B) { Out = UnionRects(Out, B); };
  if (FForm->IsRectArray()) {
    // The copies lie between the four corner cells of the grid.
    const int32_t Rows = FForm->GetRowNum(), Cols = FForm->GetColNum();
    const double Angle = FForm->GetArrayAngle();
    for (const int32_t J : {0, Cols - 1})
      for (const int32_t I : {0, Rows - 1}) {
        // Columns step along the array angle by the row offset, rows at 90 degrees to it by the
        // column offset. With 3 rows, 4 columns, offsets 10 and 5 and angle 0, the farthest cell
        // (J = 3, I = 2) is moved by (30, 10).
        const TPoint2D V = ShiftPoint(ShiftPoint(TPoint2D{0, 0}, Angle, J * FForm->GetRowOffset()),
                                      Angle + 90, I * FForm->GetColOffset());
        Take(VxMappedBounds(R, [&](const TPoint2D& P) { return TPoint2D{P.X + V.X, P.Y + V.Y}; }));
      }
  } else {
    // The copies turn about the centre, no farther from it than the
    // farthest corner of the objects' bounds.
    const TPoint2D C = FForm->GetCenter();
    // Bounds from (3,2) to (6,8) about the centre (0,0) reach hypot(6, 8) = 10, so the square from
    // -10 to 10 is tested, whatever the fill angle.
    const double Reach = std::hypot(std::max(std::fabs(R.X1 - C.X), std::fabs(R.X2 - C.X)),
                                    std::max(std::fabs(R.Y1 - C.Y), std::fabs(R.Y2 - C.Y)));
    Take(TRect2D{C.X - Reach, C.Y - Reach, C.X + Reach, C.Y + Reach});
  }
  return VxBoundsFit(Out);
}

// Leaves the command running whatever the outcome; ShowDialogAgain ends it afterwards, so a
// refused array ends the command as well.
void TVxActionArray::Apply() {
  TVxLayout* L = GetLayout();
  // The viewport frame is left out of the copies; alone it makes none.
  const TVxEntityArray Selected = GetSelectedToCopy();
  if (Selected.empty()) {
    TellFrameAlone();
    return;
  }
  if (!ArrayFits(Selected)) {
    // Offsets or a centre that take the copies past the range of doubles
    // make none.
    Refuse(VxValueOutOfRange);
    return;
  }
  // Each copy is judged as the edits judge what they make (VxEditFits): a
  // dimension moved far enough measures what no file reads back.
  IVxAxes* Axes = L ? L->GetActiveAxes() : nullptr;
  // The axes are captured by value and may be null when there is no layout.
  const TVxCopyFits Fits = [Axes](TVxEntity& C) { return VxEditFits(nullptr, C, Axes); };
  const int64_t Made =
      FForm->IsRectArray()
          ? ArrayEntitiesRect(L, FForm->GetRowNum(), FForm->GetColNum(), FForm->GetRowOffset(),
                              FForm->GetColOffset(), FForm->GetArrayAngle(), Fits)
          : ArrayEntitiesPolar(L, FForm->GetItemsNum(), FForm->GetCenter(), FForm->GetFillAngle(),
                               FForm->GetRotateItems(), Fits);
  // Only a negative count is reported as out of range; zero copies pass without a message.
  if (Made < 0) Refuse(VxValueOutOfRange);
  Invalidate();
}

void TVxActionArray::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  if (FRubberLine->GetVisible()) FRubberLine->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
  if (FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

// Text goes to the selection helper while that is active. It is reported as handled in any case,
// so the offsets, angles and centre are set by mouse or in the dialog.
bool TVxActionArray::CommandInput(const std::string& Text) {
  if (FSelection->Active()) FSelection->CommandInput(Text);
  return true;
}

void TVxActionArray::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  TVxAction::KeyEvent(Layout, Kind, Shift, Key);
  if (FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionArray::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // The helper sees the event first, so a right click reaches it before the code below switches it
  // off.
  if (FSelection->Active()) FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  const bool OffsetOrAngle = FPickKind == IVxArrayDialog::pkRowOffset ||
                             FPickKind == IVxArrayDialog::pkColOffset ||
                             FPickKind == IVxArrayDialog::pkArrayAngle;
  if (Kind == mkMouseMove) {
    // Offsets and the array angle have a line to stretch only after their first point; the fill
    // angle has one from the start, at the centre.
    if ((OffsetOrAngle && Step() == 1) ||
        (FPickKind == IVxArrayDialog::pkFillAngle && Step() == 0)) {
      FRubberLine->SetXData(TSegment2D{FRubberLine->Segment().P1, Point});
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (OffsetOrAngle) {
      if (Step() == 0)
        PickFirstPoint(Point);
      else
        PickSecondPoint(Point);
    } else if (FPickKind == IVxArrayDialog::pkCenter) {
      PickCenter(Point);
    } else if (FPickKind == IVxArrayDialog::pkFillAngle) {
      PickFillAngle(Point);
    }
  } else if (Button == mbRight && FPickKind == IVxArrayDialog::pkObjects) {
    // A right click closes the object selection: with something selected the dialog returns, with
    // nothing the command ends. In the other picks it does nothing here.
    FSelection->SetActive(false);
    if (!GetSelectedEntities().empty())
      ShowDialogAgain();
    else
      Finish();
  }
}
