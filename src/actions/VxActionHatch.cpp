/*
 * Runs the two hatch commands around a modal dialog supplied by a factory. For a new hatch the
 * constructor itself shows the dialog, and its answer either creates the hatch, ends the command
 * or enters one of two picking modes. Point picks collect regions in FLoops, while object picks go
 * through the nested FSelection; a right click brings the same dialog back, so its settings carry
 * over. Editing fills a fresh dialog from one hatch and writes the values back on OK.
 */
#include "VxActionHatch.h"

#include "VxActionHatchBoundary.h"
#include "VxActionSelection.h"
#include "VxArc.h"
#include "VxCommandInput.h"
#include "VxCircle.h"
#include "VxEllipse.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLine.h"
#include "VxLoopSearch.h"
#include "VxPolyline.h"
#include "VxRect.h"

namespace {

constexpr const char* PickPointsPrompt = "选择内部点";
constexpr const char* SelectObjectsPrompt = "选择对象";
constexpr const char* PickHatchPrompt = "选择剖面对象";
constexpr double SameLoopEps = 1e-8;

// The kinds a selection made before the command may keep: a spline is
// dropped there (and still accepted when picked in the command).
bool KeepsPreselected(const TVxEntity* E) {
  return dynamic_cast<const TVxLine*>(E) || dynamic_cast<const TVxArc*>(E) ||
         dynamic_cast<const TVxCircle*>(E) || dynamic_cast<const TVxRect*>(E) ||
         dynamic_cast<const TVxEllipse*>(E) || dynamic_cast<const TVxPolyline*>(E);
}

}  // namespace

// Returned by reference so that a factory can be assigned through it. It starts empty, so callers
// test it before calling, and also test the dialog it returns.
TVxHatchDialogFactory& VxHatchDialogFactory() {
  static TVxHatchDialogFactory Factory;
  return Factory;
}

// ---------------------------------------------------------------------------
// hatch

TVxActionHatch::TVxActionHatch(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  for (TVxEntity* E : GetSelectedEntities())
    if (!KeepsPreselected(E)) UnselectEntity(E);
  FSelection = std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string());
  FSelection->OnFilterEntity = [this](TVxActionSelection* Sender, TVxEntity* E, bool& Accept) {
    IsBoundaryEntity(Sender, E, Accept);
  };
  // The nested selection must not take input until EnterSelectMode turns it on.
  FSelection->SetActive(false);
  if (VxHatchDialogFactory()) FForm = VxHatchDialogFactory()();
  if (!FForm) {
    End();
    return;
  }
  FForm->SetDocument(Document());
  // No mode is chosen yet, so OK depends on whether any entity is still selected after the filter
  // above.
  FForm->SetOkEnabled(CanApply());
  const uint8_t Choice = FForm->ShowModal();
  if (Choice == IVxHatchDialog::hcOk) {
    CreateHatchFromSelection();
  } else if (Choice == IVxHatchDialog::hcPickPoints || Choice == IVxHatchDialog::hcSelectObjects) {
    // The picks in the drawing are made without snaps.
    for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                  TVxActionPermission::Ortho})
      SetDraftingFlag(P, false);
    if (Choice == IVxHatchDialog::hcPickPoints)
      EnterPickMode();
    else
      EnterSelectMode();
  } else {
    End();
  }
  // Cleared only after the first answer has been handled, so that End, when reached from this
  // constructor, marks the command finished directly.
  FStarting = false;
}

TVxActionHatch::~TVxActionHatch() { ClearLoops(); }

void TVxActionHatch::End() {
  if (FStarting)
    SetFinished();
  else
    Finish();
}

void TVxActionHatch::IsBoundaryEntity(TVxActionSelection*, TVxEntity* Entity, bool& Accept) {
  Accept = IsHatchBoundaryEntity(Entity);
}

bool TVxActionHatch::CanApply() const {
  switch (FBoundaryMode) {
    case bmPickPoints: return !FLoops.empty();
    case bmSelectObjects: return !GetSelectedEntities().empty();
    // Before a mode is chosen, OK hatches what was selected before the
    // command: with nothing selected there is nothing to hatch.
    default: return !GetSelectedEntities().empty();
  }
}

// Both lists go together, since the previews are drawn from the regions. They do not match by
// index: a region with two islands has three previews.
void TVxActionHatch::ClearLoops() {
  FLoops.clear();
  FPreviewLoops.clear();
}

// The old selection is dropped because in this mode the boundary comes from FLoops alone.
void TVxActionHatch::EnterPickMode() {
  FBoundaryMode = bmPickPoints;
  ClearSelection();
  FSelection->SetActive(false);
  SetCursorStyle(csDraw);
  Prompt(PickPointsPrompt, pkCmd);
  Invalidate();
}

// Regions found earlier are discarded with their previews, and the selection starts empty, so
// nothing from the other mode reaches the hatch.
void TVxActionHatch::EnterSelectMode() {
  ClearSelection();
  FBoundaryMode = bmSelectObjects;
  ClearLoops();
  FSelection->SetActive(true);
  SetCursorStyle(csPick);
  Prompt(SelectObjectsPrompt, pkCmd);
  Invalidate();
}

// False when the active entities are not a TVxEntities list, when no closed region surrounds P, or
// when that region is already kept.
bool TVxActionHatch::PickInternalPoint(const TPoint2D& P) {
  TVxLayout* L = GetLayout();
  auto* List = L ? dynamic_cast<TVxEntities*>(L->GetActiveEntities()) : nullptr;
  if (!List) return false;
  TSegarc2DArrays Region;
  if (!FindBoundaryLoops(P, List->Items(), Region)) return false;
  return AddFoundLoop(Region);
}

bool TVxActionHatch::AddFoundLoop(const TSegarc2DArrays& Region) {
  // Front() below needs at least one loop. Since empty regions are turned away here, the kept ones
  // can be read the same way.
  if (Region.empty()) return false;
  // Only the outer loops are compared, within SameLoopEps. A second click inside the same square
  // is therefore ignored instead of laying a second hatch over the first.
  for (const TSegarc2DArrays& Known : FLoops)
    if (IsEqualSegarcs(Known.front(), Region.front(), SameLoopEps)) return false;
  FLoops.push_back(Region);
  for (const TSegarc2DArray& Loop : Region) {
    auto Preview = CreateEntity<TVxPolyline>(Document(), false);
    // Taken out of normal drawing, as Paint draws the previews itself.
    Preview->SetFlag(efNormalDraw, false);
    Preview->SetPenStyle(psDot);
    Preview->SetUsePenStyle(true);
    Preview->SetSegarcs(Loop);
    Preview->SetFlag(efSelected, true);
    FPreviewLoops.push_back(std::move(Preview));
  }
  Invalidate();
  return true;
}

// Reads the values from FForm, so it may be called only after the dialog exists. The caller owns
// the result until it is added.
std::unique_ptr<TVxHatch> TVxActionHatch::NewHatch() const {
  auto Hatch = CreateEntity<TVxHatch>(Document(), false);
  Hatch->SetHatchScale(FForm->GetScale());
  Hatch->SetHatchAngle(FForm->GetAngle());
  Hatch->SetStyle(FForm->GetStyle());
  Hatch->SetPatternName(FForm->GetPatternName());
  return Hatch;
}

void TVxActionHatch::CreateHatchesFromLoops() {
  for (const TSegarc2DArrays& Region : FLoops) {
    std::unique_ptr<TVxHatch> Hatch = NewHatch();
    for (const TSegarc2DArray& Loop : Region) Hatch->AddLoopFromSegarcs(Loop);
    // A region that yields no hatch is skipped and its object freed; the remaining regions are
    // still tried.
    if (!Hatch->RebuildHatch()) continue;
    std::unique_ptr<TVxEntity> Entity(Hatch.release());
    AddEntity(Entity);
  }
  Invalidate();
  End();
}

// Builds a single hatch from the whole selection. A circle and four lines forming a square, for
// example, give one hatch with two loops: the circle directly, the square through the search.
void TVxActionHatch::CreateHatchFromSelection() {
  std::unique_ptr<TVxHatch> Hatch = NewHatch();
  // A closed entity is one loop; open ones (lines, arcs, open polylines)
  // that close a figure together give its outline.
  TVxLoopSearch Open;
  for (TVxEntity* E : GetSelectedEntities()) {
    TSegarc2DArray Loop;
    GetBoundarySegarcs(E, Loop);
    // Entities that give no boundary curves add nothing and do not stop the others.
    if (Loop.empty()) continue;
    if (IsUsableLoop(Loop))
      Hatch->AddLoopFromSegarcs(Loop);
    else
      Open.AddSegarcs(Loop, 0);
  }
  // The search runs once, after all open pieces are gathered, because an outline may need pieces
  // from anywhere in the selection.
  if (!Open.Inputs.empty() && Open.Search())
    for (const TSegarc2DArray& Outline : Open.Outlines) Hatch->AddLoopFromSegarcs(Outline);
  // A selection that bounds nothing closed adds no hatch.
  if (Hatch->RebuildHatch()) {
    std::unique_ptr<TVxEntity> Entity(Hatch.release());
    AddEntity(Entity);
    Invalidate();
  }
  End();
}

void TVxActionHatch::ShowDialogAgain() {
  // The picks made since the last showing may have changed whether OK is possible, so this is set
  // again each time.
  FForm->SetOkEnabled(CanApply());
  const uint8_t Choice = FForm->ShowModal();
  const bool Picking = FBoundaryMode == bmPickPoints;
  switch (Choice) {
    case IVxHatchDialog::hcOk:
      if (Picking)
        CreateHatchesFromLoops();
      else
        CreateHatchFromSelection();
      break;
    case IVxHatchDialog::hcPickPoints:
      // Choosing the mode already in use changes nothing, so three regions picked before are still
      // there for the next click. The close box, which repeats the previous choice, likewise just
      // returns to picking. Only a change of mode starts afresh.
      if (!Picking) EnterPickMode();
      break;
    case IVxHatchDialog::hcSelectObjects:
      if (Picking) EnterSelectMode();
      break;
    default: Finish(); break;
  }
}

void TVxActionHatch::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  // The nested selection is not painted by itself while it is active; it draws first, under the
  // previews.
  if (FSelection->Active()) FSelection->Paint(Layout, Canvas);
  for (const auto& Preview : FPreviewLoops) Preview->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}

bool TVxActionHatch::CommandInput(const std::string& Text) {
  // In select mode all text belongs to the nested selection and counts as handled here, whatever
  // it answers.
  if (FSelection->Active()) {
    FSelection->CommandInput(Text);
    return true;
  }
  if (FBoundaryMode != bmPickPoints || Finished()) return true;
  // A typed point picks as a click there; Enter is left to the right click.
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) return true;
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  // The result is not passed on: a point with no region, or with a known one, adds nothing and the
  // command goes on waiting.
  PickInternalPoint(In.Point);
  return true;
}

void TVxActionHatch::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  TVxAction::KeyEvent(Layout, Kind, Shift, Key);
  if (FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionHatch::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // The selection sees the event before the dialog can open, so a right click reaches it first.
  // Finished is tested afterwards because the calls above may have ended the command.
  if (FSelection->Active()) FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind != mkMouseDown || Finished()) return;
  if (Button == mbLeft) {
    // In select mode a left click needs nothing more, as FSelection has already had it.
    if (FBoundaryMode == bmPickPoints) PickInternalPoint(Point);
  } else if (Button == mbRight) {
    ShowDialogAgain();
  }
}

// ---------------------------------------------------------------------------
// edithatch

TVxActionEditHatch::TVxActionEditHatch(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  SetCursorStyle(csPick);
  if (!GetLayout()) {
    SetFinished();
    return;
  }
  // Exactly one selected entity that is a hatch is edited at once, and the command is then over
  // whatever the dialog answers. Any other selection is cleared and a pick is asked for.
  const TVxEntityArray Selected = GetSelectedEntities();
  if (Selected.size() == 1)
    if (auto* Hatch = dynamic_cast<TVxHatch*>(Selected.front())) {
      EditHatch(Hatch);
      SetFinished();
      return;
    }
  ClearSelection();
  Prompt(PickHatchPrompt, pkCmd);
}

TVxHatch* TVxActionEditHatch::PickHatch(const TPoint2D& P) const {
  return dynamic_cast<TVxHatch*>(GetEntityAtPoint(P));
}

// True only when OK was pressed and the values were written. A null hatch, an absent dialog or
// another choice leaves the hatch as it was.
bool TVxActionEditHatch::EditHatch(TVxHatch* Hatch) {
  if (!Hatch || !VxHatchDialogFactory()) return false;
  std::unique_ptr<IVxHatchDialog> Form = VxHatchDialogFactory()();
  if (!Form) return false;
  // Must precede SetPatternName: it fills the pattern list and selects the first entry, which
  // would replace the hatch's own pattern.
  Form->SetDocument(Document());
  Form->SetStyle(Hatch->Style());
  Form->SetScale(Hatch->HatchScale());
  Form->SetAngle(Hatch->HatchAngle());
  Form->SetPatternName(Hatch->PatternName());
  Form->UpdatePreview();
  // Editing leaves the loops alone, so the buttons for picking a boundary are turned off.
  Form->SetBoundaryEnabled(false);
  if (Form->ShowModal() != IVxHatchDialog::hcOk) return false;
  // Groups the four changes so that the hatch regenerates once, with all new values in place.
  Hatch->BeginUpdate();
  Hatch->SetStyle(Form->GetStyle());
  Hatch->SetHatchScale(Form->GetScale());
  Hatch->SetHatchAngle(Form->GetAngle());
  Hatch->SetPatternName(Form->GetPatternName());
  Hatch->EndUpdate();
  Invalidate();
  return true;
}

bool TVxActionEditHatch::CommandInput(const std::string& Text) {
  // A typed point picks as a click there; Enter ends as the right click
  // does.
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) return Finish(), true;
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  TVxHatch* Hatch = PickHatch(In.Point);
  // A miss keeps the command open for another try, whereas a hit ends it even if the dialog is
  // cancelled.
  if (!Hatch) return Refuse(PickHatchPrompt);
  EditHatch(Hatch);
  Finish();
  return true;
}

void TVxActionEditHatch::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                    const TPoint2D& Point, const TPoint&) {
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    // A click that hits no hatch is ignored without a message, unlike a typed point.
    if (TVxHatch* Hatch = PickHatch(Point)) {
      EditHatch(Hatch);
      Finish();
    }
  } else if (Button == mbRight) {
    Finish();
  }
}
