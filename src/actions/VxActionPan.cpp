#include "VxActionPan.h"

#include "VxDrafting.h"
#include "VxDrawPreview.h"
#include "VxLayout.h"

namespace {

constexpr const char* FirstPrompt = "指定第一点";

}  // namespace

void VxShowGrid(TVxLayout* Layout, bool Value) {
  if (!Layout || !Layout->Drafting() || Layout->GetDraftingFlag(TVxDraftingFlag::GridOn) == Value)
    return;
  Layout->Drafting()->SetFlag(TVxDraftingFlag::GridOn, Value, false);
  Layout->Invalidate();
}

// ---------------------------------------------------------------------------
// Real-time pan

TVxActionPanReal::TVxActionPanReal(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs) {
  SetCursorStyle(csPan);
}

TVxActionPanReal::~TVxActionPanReal() {
  // Ended during a drag: the grid shows again as it did.
  if (Step() == 1) VxShowGrid(GetLayout(), FSavedGridOn);
}

void TVxActionPanReal::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                  const TPoint2D&, const TPoint& Pixel) {
  TVxLayout* L = GetLayout();
  if (!L) return;
  switch (Kind) {
    case mkMouseDown:
      if (Button == mbRight) {
        Finish();
      } else if (Button == mbLeft && Step() == 0) {
        FSavedGridOn = L->GetDraftingFlag(TVxDraftingFlag::GridOn);
        SetStep(1);
        FAnchor = Pixel;
      }
      break;
    case mkMouseMove:
      if (Step() == 1) {
        VxShowGrid(L, false);
        L->PanByPixels(Pixel.X - FAnchor.X, Pixel.Y - FAnchor.Y);
        FAnchor = Pixel;
      }
      break;
    case mkMouseUp:
      if (Button == mbLeft && Step() == 1) {
        SetStep(0);
        VxShowGrid(L, FSavedGridOn);
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Two-point pan

TVxActionPan2P::TVxActionPan2P(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs), FPreview(VxMakePreview<TVxLine>(ADocument)) {
  SetCursorStyle(csDraw);
  Prompt(FirstPrompt, pkCmd);
}

TVxActionPan2P::~TVxActionPan2P() = default;

void TVxActionPan2P::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                const TPoint2D& Point, const TPoint& Pixel) {
  TVxLayout* L = GetLayout();
  if (!L) return;
  if (Kind == mkMouseMove) {
    if (Step() == 1) {
      FPreview->SetPoint(1, Point);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbRight) {
    Finish();
  } else if (Button == mbLeft && Step() == 0) {
    FPreview->SetXData(TSegment2D{Point, Point});
    FPreview->SetVisible(true);
    SetStep(1);
    FAnchor = Pixel;
  } else if (Button == mbLeft && Step() == 1) {
    FPreview->SetVisible(false);
    L->PanByPixels(Pixel.X - FAnchor.X, Pixel.Y - FAnchor.Y);
    Finish();
  }
}

void TVxActionPan2P::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (Active()) VxPaintPreview(FPreview.get(), Layout, Canvas);
}
