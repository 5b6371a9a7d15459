#include "VxActionSelection.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "VxCanvas.h"
#include "VxGeo2DTess.h"
#include "VxLayout.h"
#include "VxStrings.h"

TVxActionSelection::TVxActionSelection(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs) {}

void TVxActionSelection::SetActive(bool Value) {
  const bool WasOpen = Step() == 1;
  TVxAction::SetActive(Value);
  SetStep(0);
  if (WasOpen) RepaintWindow();
}

void TVxActionSelection::Reset() {
  const bool WasOpen = Step() == 1;
  SetStep(0);
  SetCursorStyle(FWindowSavedCursor);
  if (WasOpen) RepaintWindow();
}

// The window is drawn over the drawing (PaintOverlay): moving it or taking
// it away paints that again, not the drawing.
void TVxActionSelection::RepaintWindow() {
  if (TVxLayout* L = GetLayout()) L->InvalidateOverlay();
}

bool TVxActionSelection::Accepted(TVxEntity* Entity) {
  if (!OnFilterEntity) return true;
  bool Accept = false;
  OnFilterEntity(this, Entity, Accept);
  return Accept;
}

void TVxActionSelection::LogCount(size_t Picked) {
  const TVxEntityArray* Selected = GetSelectionList();
  char Text[96];
  std::snprintf(Text, sizeof Text, "选择对象: 选中 %zu 个, 共 %zu 个", Picked,
                Selected ? Selected->size() : 0);
  Prompt(Text, pkLog);
}

bool TVxActionSelection::PickAtPoint(const TPoint2D& Point, bool Add) {
  TVxLayout* L = GetLayout();
  if (!L) return false;
  TVxEntity* E = GetEntityAtPoint(Point);
  if (!E || !Accepted(E)) return false;
  if (OnEntitiesPicked) {
    OnEntitiesPicked(this, TVxEntityArray{E});
    return true;
  }
  const TVxEntityArray* Selected = GetSelectionList();
  if (std::find(Selected->begin(), Selected->end(), E) == Selected->end()) {
    if (!Add) ClearSelection();
    SelectEntity(E);
    L->Invalidate();
  }
  LogCount(1);
  return true;
}

bool TVxActionSelection::SelectInWindow(const TRect2D& Rect, bool Crossing, bool Add) {
  TVxLayout* L = GetLayout();
  if (!L) return false;
  TVxEntityArray Candidates;
  L->PickEntities(Rect, Crossing, Candidates);
  if (Candidates.empty()) return false;
  // Without a filter every candidate is taken as found, without a copy.
  TVxEntityArray Picked;
  if (!OnFilterEntity) {
    Picked = std::move(Candidates);
  } else {
    Picked.reserve(Candidates.size());
    for (TVxEntity* E : Candidates)
      if (Accepted(E)) Picked.push_back(E);
  }
  if (OnEntitiesPicked) {
    OnEntitiesPicked(this, Picked);
  } else {
    if (!Add) ClearSelection();
    if (!Picked.empty()) SelectEntities(Picked);
    L->Invalidate();
  }
  LogCount(Picked.size());
  return true;
}

bool TVxActionSelection::DrawSelectionWindow(TVxCanvas* Canvas, const TPoint2D& A,
                                             const TPoint2D& B) {
  TVxLayout* L = GetLayout();
  if (!Canvas || !L) return false;
  const TVxAxes* Axes = L->GetActiveAxes();
  const int32_t X1 = Axes->XToPixel(A.X), X2 = Axes->XToPixel(B.X);
  const int32_t Y1 = Axes->YToPixel(A.Y), Y2 = Axes->YToPixel(B.Y);
  const int32_t Left = std::min(X1, X2), Right = std::max(X1, X2);
  const int32_t Top = std::min(Y1, Y2), Bottom = std::max(Y1, Y2);
  const TVxPen Saved = Canvas->Pen();
  Canvas->Pen().Width = 1;
  Canvas->Pen().Style = A.X > B.X ? psDot : psSolid;
  // The window is painted over the drawing on every repaint, so it needs no
  // XOR to be taken away again: it takes the colour that stands out on the
  // background.
  Canvas->Pen().Color = GetContrastColor();
  Canvas->Pen().Mode = pmCopy;
  Canvas->MoveTo(Left, Top);
  Canvas->LineTo(Right, Top);
  Canvas->LineTo(Right, Bottom);
  Canvas->LineTo(Left, Bottom);
  Canvas->LineTo(Left, Top);
  Canvas->Pen() = Saved;
  return true;
}

void TVxActionSelection::Paint(TVxLayout*, TVxCanvas* Canvas) {
  // The window is painted afresh over the drawing on every repaint, always
  // between the corners it has now: nothing of an earlier window remains.
  if (Active() && FWindowSelect && Step() == 1)
    DrawSelectionWindow(Canvas, FFirstCorner, FCurrentCorner);
}

void TVxActionSelection::KeyEvent(TVxLayout*, int32_t Kind, TShiftState, uint16_t Key) {
  // Esc typed over the drawing drops a half-open window (the next click
  // starts afresh) and empties the layout's selection.
  if (Kind != 2 || Key != 27) return;
  if (Step() == 1) Reset();
  ClearSelection();
}

bool TVxActionSelection::CommandInput(const std::string& Text) {
  // Enter is the owner's: it ends the selection or does nothing.
  if (vxtext::Trim(Text).empty()) return false;
  // The window's second corner may be given from its first ("@dx,dy").
  const TPoint2D First = FFirstCorner;
  TVxInputBase Where;
  if (FWindowSelect && Step() == 1) Where.Base = &First;
  TPoint2D P;
  if (!ReadPoint(Text, P, Where)) return false;
  Press(P, false);
  return true;
}

void TVxActionSelection::Press(const TPoint2D& Point, bool Add) {
  if (!FWindowSelect) {
    PickAtPoint(Point, Add);
    return;
  }
  if (Step() == 0) {
    if (PickAtPoint(Point, Add)) return;
    TVxLayout* L = GetLayout();
    if (!L) return;
    SetStep(1);
    FWindowSavedCursor = L->XCursorStyle();
    SetCursorStyle(csNone);
    FFirstCorner = FCurrentCorner = Point;
    RepaintWindow();
    return;
  }
  Reset();
  FCurrentCorner = Point;
  SelectInWindow(MakeBoundsRect(FFirstCorner, FCurrentCorner), FFirstCorner.X > FCurrentCorner.X,
                 Add);
}

void TVxActionSelection::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                    TShiftState Shift, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    FCurrentCorner = Point;
    if (FWindowSelect && Step() == 1) RepaintWindow();
    return;
  }
  if (Kind == mkMouseDown && Button == mbLeft) Press(Point, (Shift & ssCtrl) != 0);
}
