/*
 * Passes events and requests between a drawing panel widget and the code that holds it through the
 * panel interface. The constructor hangs its own lambdas on the widget's hooks; each forwards to
 * the matching function in FCallbacks, or to OnOverlay for the overlay, and does nothing when that
 * is unset. In the other direction the methods are thin calls on FPanel, which keeps the real
 * state such as size, cursor and tabs. Only keys have a second listener, and only wheel events are
 * converted on the way.
 */
#include "VxPanelLink.h"
#include "VxStrings.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

#include "VxDrawPanel.h"

namespace {

std::string Trimmed(const std::string& S) { return std::string(vxtext::TrimChars(S, " ")); }

// Limits the value before narrowing it: 40000 becomes 32767, where a bare cast would wrap round to
// -25536.
int16_t ToInt16(int32_t V) { return static_cast<int16_t>(std::clamp<int32_t>(V, -32768, 32767)); }

// Each bit is tested by itself, so held keys and buttons combine: wkControl with wkLButton gives
// ssCtrl | ssLeft.
TShiftState ShiftOfWheelKeys(uint16_t Keys) {
  TShiftState S = 0;
  if (Keys & wkShift) S |= ssShift;
  if (Keys & wkControl) S |= ssCtrl;
  if (Keys & wkLButton) S |= ssLeft;
  if (Keys & wkRButton) S |= ssRight;
  if (Keys & wkMButton) S |= ssMiddle;
  return S;
}

}  // namespace

// The lambdas test their target at the time of the event, so callbacks may be set or replaced
// after the link is built.
TVxPanelLink::TVxPanelLink(TVxDrawPanel* Panel) : FPanel(Panel) {
  FPanel->OnPanelPaint = [this](TVxCustomDrawPanel*, TVxCanvas* Canvas) {
    if (FCallbacks.OnPaint) FCallbacks.OnPaint(this, Canvas);
  };
  FPanel->OnPanelOverlay = [this](TVxCustomDrawPanel*, TVxCanvas* Canvas) {
    if (OnOverlay) OnOverlay(this, Canvas);
  };
  FPanel->OnPanelScroll = [this](TVxCustomDrawPanel*, int32_t Kind, int32_t Pos, TScrollCode Code) {
    if (FCallbacks.OnScroll) FCallbacks.OnScroll(this, Kind, Pos, Code);
  };
  FPanel->OnPanelDblClick = [this](TVxCustomDrawPanel*, TPoint P) {
    if (FCallbacks.OnDblClick) FCallbacks.OnDblClick(this, P);
  };
  // Key is a reference, so a change made by the document's handler is what the hooks after it see.
  // Those hooks get Kind 0 and Kind 2 only; any other kind ends at the document.
  FPanel->OnPanelKey = [this](TVxCustomDrawPanel*, int32_t Kind, uint16_t& Key, TShiftState Shift) {
    if (FCallbacks.OnKey) FCallbacks.OnKey(this, Kind, Key, Shift);
    if (Key == 0) return;
    if (Kind == 0 && OnKeyDown) OnKeyDown(this, Key, Shift);
    if (Kind == 2 && OnKeyPress) OnKeyPress(this, Key);
  };
  FPanel->OnPanelMouse = [this](TVxCustomDrawPanel*, TVxMouseKind Kind, TPoint P, TShiftState Shift,
                                TMouseButton Button) {
    if (FCallbacks.OnMouse) FCallbacks.OnMouse(this, Kind, P, Shift, Button);
  };
  FPanel->OnPanelWheel = [this](TVxCustomDrawPanel*, uint16_t Keys, int32_t Delta, int32_t X,
                                int32_t Y) {
    if (FCallbacks.OnWheel)
      FCallbacks.OnWheel(this, ShiftOfWheelKeys(Keys), ToInt16(Delta), ToInt16(X), ToInt16(Y));
  };
  FPanel->OnPanelResize = [this](TVxCustomDrawPanel*) {
    if (FCallbacks.OnResize) FCallbacks.OnResize(this);
  };
  // Without a callback Allow keeps the value the panel gave it; the popup query below works the
  // same way.
  FPanel->OnPanelTabChanging = [this](TVxCustomDrawPanel*, int32_t NewTab, bool& Allow) {
    if (FCallbacks.OnTabChanging) FCallbacks.OnTabChanging(this, NewTab, Allow);
  };
  FPanel->OnPanelQueryPopup = [this](TVxCustomDrawPanel*, bool& Allow) {
    if (FCallbacks.OnQueryPopup) FCallbacks.OnQueryPopup(this, Allow);
  };
}

// The lambdas hold this, so one left on the panel would call into a destroyed link at the next
// event. A hook added in the constructor has to be cleared here too.
TVxPanelLink::~TVxPanelLink() {
  FPanel->OnPanelPaint = nullptr;
  FPanel->OnPanelOverlay = nullptr;
  FPanel->OnPanelScroll = nullptr;
  FPanel->OnPanelDblClick = nullptr;
  FPanel->OnPanelKey = nullptr;
  FPanel->OnPanelMouse = nullptr;
  FPanel->OnPanelWheel = nullptr;
  FPanel->OnPanelResize = nullptr;
  FPanel->OnPanelTabChanging = nullptr;
  FPanel->OnPanelQueryPopup = nullptr;
}

int32_t TVxPanelLink::PanelWidth() const { return FPanel->PanelWidth(); }
int32_t TVxPanelLink::PanelHeight() const { return FPanel->PanelHeight(); }
void TVxPanelLink::SetPanelColor(TColor Color) { FPanel->SetColor(Color); }
bool TVxPanelLink::ShowsScrollBars() const { return FPanel->ScrollBars() != ssNone; }
int32_t TVxPanelLink::BarSize() const { return FPanel->BarSize(); }
TVxCursorStyle TVxPanelLink::CursorStyle() const { return FPanel->XCursor()->Style(); }
void TVxPanelLink::SetCursorStyle(TVxCursorStyle Style) { FPanel->XCursor()->SetStyle(Style); }
void TVxPanelLink::SetArrowCursor() { FPanel->SetHostCursor(crDefault); }
void TVxPanelLink::InvalidatePanel() { FPanel->Invalidate(); }
void TVxPanelLink::InvalidateOverlay() { FPanel->InvalidateOverlay(); }
bool TVxPanelLink::ScrollPanel(int32_t DX, int32_t DY, const std::vector<TRect>& Parts) {
  return FPanel->ScrollPanel(DX, DY, Parts);
}
void TVxPanelLink::InvalidatePanelRect(const TRect& Rect, bool Erase) {
  FPanel->InvalidateRect(Rect, Erase);
}

void TVxPanelLink::UpdateScrollBars(const TRect2D& Range, double XPan, double YPan, double Scale) {
  FPanel->UpdateScrollBars(Range.X1, Range.Y1, Range.X2, Range.Y2, XPan, YPan, Scale);
}

// The result counts from the panel widget's top left corner and is negative for a point left of or
// above it.
TPoint TVxPanelLink::ScreenToClient(const TPoint& P) const {
  const QPoint Q = FPanel->mapFromGlobal(QPoint(P.X, P.Y));
  return TPoint{Q.x(), Q.y()};
}

int32_t TVxPanelLink::TabCount() const { return FPanel->LayoutTabCount(); }
std::string TVxPanelLink::TabText(int32_t Index) const {
  return Trimmed(FPanel->LayoutTabCaption(Index));
}
void TVxPanelLink::AddTab(const std::string& Text) { FPanel->AddLayoutTab(Text); }

void TVxPanelLink::DeleteTab(int32_t Index) {
  QTabBar* Tabs = FPanel->LayoutTabs();
  if (Index < 0 || Index >= Tabs->count()) return;
  // Taking a tab away is no choice of the user: the current tab moves
  // without asking the document.
  {
    const QSignalBlocker Block(Tabs);
    Tabs->removeTab(Index);
  }
  // The panel heard nothing of the removal, so it is told the index Qt settled on: with tab 2
  // current, deleting tab 0 leaves 1. After the last tab is gone the index is -1.
  FPanel->SetTabIndex(Tabs->currentIndex());
}

void TVxPanelLink::ClearTabs() { FPanel->ClearLayoutTabs(); }
int32_t TVxPanelLink::TabIndex() const { return FPanel->TabIndex(); }
void TVxPanelLink::SetTabIndex(int32_t Index) { FPanel->SetTabIndex(Index); }
