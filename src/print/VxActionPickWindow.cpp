/*
 * Runs a pick in two steps: step 0 waits for the first corner, step 1 for the second. Clicks and
 * typed points both go to TakeCorner, which moves to the next step or fills FWindow and finishes.
 * The destructor hands FWindow to Callback, so a cancelled pick reports by the same path as a
 * completed one.
 */
#include "VxActionPickWindow.h"

#include "VxDrawPreview.h"
#include "VxGeo2DTess.h"
#include "VxLayout.h"

TVxActionPickWindow::TVxActionPickWindow(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs), FRect(VxMakePreview<TVxRect>(ADocument)) {
  FRect->Color()->SetTrueColor(GetContrastColor());
  FRect->SetUsePenStyle(true);
  SetCursorStyle(csDraw);
  Prompt(VxPickFirstCornerPrompt, pkCmd);
}

TVxActionPickWindow::~TVxActionPickWindow() {
  if (Callback) {
    // The callback may outlive nothing of this command: it gets a copy.
    const TVxPickWindowEvent Call = Callback;
    Call(this, FWindow);
  }
}

void TVxActionPickWindow::SetActive(bool Value) {
  TVxAction::SetActive(Value);
  SetStep(0);
  FRect->SetVisible(false);
}

void TVxActionPickWindow::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (FRect->GetVisible()) VxPaintPreview(FRect.get(), Layout, Canvas);
}

void TVxActionPickWindow::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift,
                                   uint16_t Key) {
  TVxAction::KeyEvent(Layout, Kind, Shift, Key);
  if (Kind == 2 && Key == 27) Finish();
}

void TVxActionPickWindow::TakeCorner(const TPoint2D& P) {
  TVxLayout* L = GetLayout();
  if (Step() == 0) {
    SetStep(1);
    // The layout's cursor style is saved before it is hidden, so that the second corner can put it
    // back.
    if (L) FCursorStyle = L->XCursorStyle();
    SetCursorStyle(csNone);
    FFirstCorner = FSecondCorner = P;
    Prompt(VxPickSecondCornerPrompt, pkCmd);
    return;
  }
  FRect->SetVisible(false);
  SetCursorStyle(FCursorStyle);
  FSecondCorner = P;
  // Set before Finish, because the destructor reports whatever FWindow holds by then.
  FWindow = MakeBoundsRect(FFirstCorner, FSecondCorner);
  Invalidate();
  Finish();
}

bool TVxActionPickWindow::CommandInput(const std::string& Text) {
  // The second corner may be given from the first ("@dx,dy") or as a
  // distance from it towards the cursor.
  const TPoint2D First = FFirstCorner, Cursor = FSecondCorner;
  TVxInputBase Where;
  // Before the first corner there is no point to measure from, so Where stays empty.
  if (Step() == 1) Where = TVxInputBase{&First, &Cursor};
  TPoint2D P;
  if (!ReadPoint(Text, P, Where)) return false;
  TakeCorner(P);
  return true;
}

void TVxActionPickWindow::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                     TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // Tracked in step 0 too, though TakeCorner overwrites it; in step 1 CommandInput reads it as
    // the cursor position.
    FSecondCorner = Point;
    if (Step() == 1) {
      FRect->SetVisible(true);
      FRect->SetFromCorners(MakeBoundsRect(FFirstCorner, FSecondCorner));
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbRight)
    Finish();
  else if (Button == mbLeft)
    TakeCorner(Point);
}
