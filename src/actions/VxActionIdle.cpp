#include "VxActionIdle.h"

#include "VxActionGrip.h"
#include "VxActionTolerance.h"
#include "VxBaseActions.h"
#include "VxLayout.h"

TVxActionIdle::TVxActionIdle(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  FSelection->SetWindowSelect(DefaultWindowSelect);
  // A layout may make its idle command while a command runs: that
  // command's cursor stays.
  if (ALayout && ALayout->IsIdle()) SetCursorStyle(csIdle);
}

TVxActionIdle::~TVxActionIdle() = default;

const TVxActionClass* TVxActionIdle::ActionClass() {
  static const TVxActionClass Cls = [] {
    TVxActionClass C = VxMakeActionClass<TVxActionIdle>();
    C.IsIdleAction = true;
    return C;
  }();
  return &Cls;
}

void TVxActionIdle::Reset() {
  FSelection->Reset();
  SetStep(0);
}

void TVxActionIdle::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  FSelection->Paint(Layout, Canvas);
}

bool TVxActionIdle::CommandInput(const std::string& Text) { return FSelection->CommandInput(Text); }

bool TVxActionIdle::TakeShortcut(TShiftState Shift, uint16_t Key) {
  if (Key == VK_DELETE) {
    // One undo step for the whole erase; an empty one is dropped.
    BeginUndo(std::string());
    try {
      EraseSelection();
    } catch (...) {
      EndUndo();
      throw;
    }
    EndUndo();
    return true;
  }
  // Exactly Ctrl: no Shift, no Alt, no mouse button.
  if (Shift != ssCtrl) return false;
  switch (Key) {
    case 'X': return ExecCommand("_cutclip");
    case 'C': return ExecCommand("_copyclip");
    case 'V': return ExecCommand("_pasteclip");
    // Through the dispatcher, as the typed words go: it ends every command
    // and repaints the drawing the undo changed.
    case 'Z': return ExecCommand("_undo");
    case 'Y': return ExecCommand("_redo");
    default: return false;
  }
}

void TVxActionIdle::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  if (Kind == 0 && TakeShortcut(Shift, Key)) return;
  if (FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionIdle::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                               TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  if (Layout && Kind == mkMouseDown && Button == mbLeft && Layout->GripsOn()) {
    TVxGripPointArray Grips;
    Layout->FindGripPoints(Point, MaxGrips, Grips);
    if (!Grips.empty()) {
      Layout->StartAction(TVxActionGrip::ActionClass(), std::string());
      if (auto* Grip = dynamic_cast<TVxActionGrip*>(Layout->GetCurrentAction())) {
        Layout->SetLastPoint(Point);
        Grip->SetGrips(Grips);
      }
      return;
    }
  }
  FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}

void TVxActionIdle::DblClick(TVxLayout* Layout, const TPoint& Pixel) {
  TVxLayout* L = Layout ? Layout : GetLayout();
  if (L && VxEditToleranceAt(L, L->GetActiveAxes()->PixelToPoint(Pixel))) L->Invalidate();
}
