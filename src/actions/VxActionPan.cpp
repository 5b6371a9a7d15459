/*
 * Shifts the view by distances in pixels, either all along a drag or once by the vector between
 * two points. For the real-time pan, step 1 means that a drag is under way; the grid is hidden
 * during it and put back on release or in the destructor. The two-point pan goes through TakePoint
 * for each point, clicked or typed, and pans on the second. In both, FAnchor is the pixel from
 * which the shift is measured.
 */
#include "VxActionPan.h"

#include "VxDrafting.h"
#include "VxDrawPreview.h"
#include "VxLayout.h"
#include "VxStrings.h"

namespace {

constexpr const char* FirstPrompt = "指定第一点";
constexpr const char* SecondPrompt = "指定第二点";
constexpr const char* ExitHint = "按 Esc 或 Enter 键退出";

}  // namespace

// Returns early when the grid is already in the wanted state, so the drag can call it on every
// mouse move without a repaint each time.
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

bool TVxActionPanReal::CommandInput(const std::string& Text) {
  // Enter ends; any other line is answered with the way out.
  if (!vxtext::Trim(Text).empty()) return Refuse(ExitHint);
  Finish();
  return true;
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
        // Saved before any move hides the grid. The test for step 0 matters: a second press during
        // the drag would save the hidden state, and the grid would stay off afterwards.
        FSavedGridOn = L->GetDraftingFlag(TVxDraftingFlag::GridOn);
        SetStep(1);
        FAnchor = Pixel;
      }
      break;
    case mkMouseMove:
      if (Step() == 1) {
        // Hidden at the first move, not at the press, so a click without a drag leaves the grid
        // alone.
        VxShowGrid(L, false);
        L->PanByPixels(Pixel.X - FAnchor.X, Pixel.Y - FAnchor.Y);
        // The anchor follows the cursor, so each move pans only by what is new. From a press at X
        // 100, moves to 110 and 125 pan by 10 and 15, 25 in all; with a fixed anchor they would
        // pan by 10 and 25.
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

// The first call keeps Pixel and starts the rubber line; the second pans and ends. Pixels (40, 30)
// and (100, 50) pan by 60 and 20.
void TVxActionPan2P::TakePoint(const TPoint2D& Point, const TPoint& Pixel) {
  TVxLayout* L = GetLayout();
  if (!L) return;
  if (Step() == 0) {
    FPreview->SetXData(TSegment2D{Point, Point});
    FPreview->SetVisible(true);
    SetStep(1);
    FAnchor = Pixel;
    PromptStep(FirstPrompt, FormatPoint(Point), SecondPrompt);
    return;
  }
  FPreview->SetVisible(false);
  LogAnswer(SecondPrompt, FormatPoint(Point));
  L->PanByPixels(Pixel.X - FAnchor.X, Pixel.Y - FAnchor.Y);
  Finish();
}

bool TVxActionPan2P::CommandInput(const std::string& Text) {
  TVxLayout* L = GetLayout();
  if (!L) return false;
  // The second point may be given from the first ("@dx,dy") or as a
  // distance from it towards the cursor.
  const TPoint2D First = FPreview->StartPoint(), Cursor = FPreview->EndPoint();
  TVxInputBase Where;
  // Where holds the addresses of First and Cursor, so both must live until ReadPoint returns. At
  // step 0 it stays empty, as there is no first point to measure from.
  if (Step() == 1) Where = TVxInputBase{&First, &Cursor};
  TPoint2D P;
  if (!ReadPoint(Text, P, Where)) return false;
  // A typed point comes without a pixel, so the active axes supply the one that TakePoint pans by.
  TakePoint(P, L->GetActiveAxes()->PointToPixel(P));
  return true;
}

void TVxActionPan2P::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                const TPoint2D& Point, const TPoint& Pixel) {
  if (Kind == mkMouseMove) {
    if (Step() == 1) {
      // CommandInput reads this end back as the cursor position, which gives a typed distance its
      // direction.
      FPreview->SetPoint(1, Point);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbRight)
    Finish();
  else if (Button == mbLeft)
    TakePoint(Point, Pixel);
}

void TVxActionPan2P::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (Active()) VxPaintPreview(FPreview.get(), Layout, Canvas);
}
