/*
 * Connects the cut, copy and paste commands to a document that offers IVxClipboard; without that
 * interface each command finishes in its constructor. Cut and copy share one class: the
 * constructor tries TakeSelection at once, and if nothing is handed over, a selection helper gets
 * the input until Accept tries again and ends the run. Paste keeps two parallel arrays, the
 * sources as received and the previews shown on the cursor. Every cursor move rebuilds the
 * previews from the sources, and PlaceAt checks those same previews before adding them to the
 * drawing.
 */
#include "VxActionClipboard.h"

#include <algorithm>

#include "VxActionSelection.h"
#include "VxEditFit.h"
#include "VxGeo2DEdit.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxStrings.h"
#include "VxValueRange.h"

namespace {

// Null when the document has no clipboard interface, and also when Doc itself is null.
IVxClipboard* ClipboardOf(TVxDocument* Doc) { return dynamic_cast<IVxClipboard*>(Doc); }

// What a paste waits for: the point its group's lower-left corner goes to.
const char* const PastePointPrompt = "插入点";

// The bounds of what the visible entities draw, from their geometry alone:
// a block reference's own bounds carry a margin of a few pixels for the
// screen, so its copies are measured instead (nested ones too).
void AddGeometryBounds(const TVxEntityArray& Entities, bool& Any, TRect2D& R, int32_t Depth) {
  for (const TVxEntity* E : Entities) {
    if (!E || !E->IsVisible()) continue;
    // The depth limit ends the recursion even if blocks contain each other: an entity met at depth
    // 64 is measured by its own Bounds instead of its children.
    if (auto* Children = dynamic_cast<const IVxOSnapChildren*>(E); Children && Depth < 64) {
      AddGeometryBounds(Children->GetSubEntities(), Any, R, Depth + 1);
      continue;
    }
    const TRect2D& B = E->Bounds();
    // An inverted box means there is nothing to measure; joining it would distort the result.
    if (B.X2 < B.X1 || B.Y2 < B.Y1) continue;
    // The first box replaces R instead of being joined to it. Otherwise the caller's zero
    // rectangle would count: a single box from (5,5) to (8,8) would give the corner (0,0).
    R = Any ? UnionRects(R, B) : B;
    Any = true;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Cut and copy

TVxActionCutClip::TVxActionCutClip(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxActionCutClip(ADocument, ALayout, AArgs, false) {}

TVxActionCutClip::TVxActionCutClip(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs, bool ACopy)
    : TVxAction(ADocument, ALayout, AArgs),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  SetCursorStyle(csPick);
  if (!ADocument || !ClipboardOf(ADocument)) {
    SetFinished();
    return;
  }
  // Entities selected beforehand are handed over here, so the command is already finished when the
  // constructor returns and no prompt appears.
  if (TakeSelection(ACopy)) {
    SetFinished();
    return;
  }
  // The viewport frame alone was selected (and said): the objects are
  // asked afresh.
  ClearSelection();
  Prompt("选择对象", pkCmd);
}

TVxActionCutClip::~TVxActionCutClip() = default;

bool TVxActionCutClip::TakeSelection(bool Copy) {
  IVxClipboard* C = ClipboardOf(Document());
  if (!C) return false;
  // A paper layout's viewport frame is never taken; selected alone it is
  // said on the command line.
  if (TellFrameAlone()) return false;
  const bool Done = Copy ? C->Copy() : C->Cut();
  if (Done) Invalidate();
  return Done;
}

void TVxActionCutClip::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxAction::Paint(Layout, Canvas);
  if (FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

void TVxActionCutClip::Accept() {
  // The helper is switched off first, so Paint and MouseEvent no longer forward to it. The command
  // ends whatever TakeSelection answers, so accepting with nothing picked simply closes it.
  FSelection->SetActive(false);
  TakeSelection(IsCopy());
  Finish();
}

bool TVxActionCutClip::CommandInput(const std::string& Text) {
  // Enter takes what was picked, as the right click does; typed points
  // pick.
  if (!vxtext::Trim(Text).empty()) return FSelection->CommandInput(Text);
  Accept();
  return true;
}

void TVxActionCutClip::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                  TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // The right press goes to Accept alone and is not passed to the selection helper.
  if (Kind == mkMouseDown && Button == mbRight)
    Accept();
  else if (FSelection->Active())
    FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}

TVxActionCopyClip::TVxActionCopyClip(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxActionCutClip(ADocument, ALayout, AArgs, true) {}

// ---------------------------------------------------------------------------
// Paste

TVxActionPasteClip::TVxActionPasteClip(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {
  SetDraftingFlag(TVxActionPermission::GridSnap, true);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
  SetCursorStyle(csDraw);
  IVxClipboard* C = ClipboardOf(ADocument);
  if (!C || !GetLayout()) {
    SetFinished();
    return;
  }
  std::vector<std::unique_ptr<TVxObject>> Got;
  C->GetEntities(Got);
  for (std::unique_ptr<TVxObject>& O : Got) {
    auto* E = dynamic_cast<TVxEntity*>(O.get());
    if (!E) continue;
    // Ownership moves from Got to FSources only after the cast succeeds; objects that are no
    // entities stay in Got and are freed with it.
    O.release();
    FSources.emplace_back(E);
  }
  for (const std::unique_ptr<TVxEntity>& S : FSources) {
    std::unique_ptr<TVxEntity> P = S->Clone();
    if (!P) continue;
    P->SetVisible(false);
    FPreviews.push_back(std::move(P));
  }
  // Previews and sources are paired by index, so one failed clone would shift the pairs after it.
  // The paste then ends instead of placing an incomplete group.
  if (FSources.empty() || FPreviews.size() != FSources.size()) {
    SetFinished();
    return;
  }
  // Only what shows decides where the group is held: an invisible entity
  // (its own flag or its layer's) never moves the base point.
  TVxEntityArray Sources;
  for (const std::unique_ptr<TVxEntity>& S : FSources) Sources.push_back(S.get());
  bool Any = false;
  TRect2D R{0, 0, 0, 0};
  AddGeometryBounds(Sources, Any, R, 0);
  // When nothing visible was measured, R is still the zero rectangle and the group is held at the
  // origin.
  FBasePoint = TPoint2D{std::min(R.X1, R.X2), std::min(R.Y1, R.Y2)};
  FCurrentPoint = GetCursorPoint();
  UpdatePreviews();
  Prompt(PastePointPrompt, pkCmd);
}

TVxActionPasteClip::~TVxActionPasteClip() = default;

void TVxActionPasteClip::UpdatePreviews() {
  for (size_t I = FPreviews.size(); I-- > 0;) {
    TVxEntity* P = FPreviews[I].get();
    P->BeginUpdate();
    // Each preview starts again from its source, so displacements do not add up. With the base at
    // (10,10), moving the cursor to (15,10) and then (20,10) shifts the group by 10 in X, not by
    // 15.
    P->Assign(FSources[I].get());
    P->MoveFromTo(FBasePoint, FCurrentPoint);
    P->SetVisible(true);
    P->EndUpdate();
  }
  Invalidate();
}

bool TVxActionPasteClip::PlaceAt(const TPoint2D& P) {
  FCurrentPoint = P;
  UpdatePreviews();
  IVxAxes* Axes = GetLayout() ? GetLayout()->GetActiveAxes() : nullptr;
  // All previews are checked at their final place before the first is added, so a refusal leaves
  // the drawing unchanged and the command still running.
  for (const std::unique_ptr<TVxEntity>& E : FPreviews)
    if (!VxEditFits(nullptr, *E, Axes)) return Refuse(VxValueOutOfRange);
  AddEntities(FPreviews);
  Invalidate();
  return true;
}

void TVxActionPasteClip::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  for (size_t I = FPreviews.size(); I-- > 0;)
    if (FPreviews[I]->GetVisible()) FPreviews[I]->Draw(Canvas, Axes, 1.0, 0);
}

bool TVxActionPasteClip::CommandInput(const std::string& Text) {
  TPoint2D P;
  if (!ReadPoint(Text, P)) return false;
  // A point that does not fit still counts as handled input; only a successful placement ends the
  // command.
  if (PlaceAt(P)) Finish();
  return true;
}

void TVxActionPasteClip::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                    TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseMove) {
    FCurrentPoint = Point;
    UpdatePreviews();
  } else if (Kind == mkMouseDown && Button == mbLeft) {
    if (PlaceAt(Point)) Finish();
  } else if (Kind == mkMouseDown && Button == mbRight) {
    Finish();
  }
}
