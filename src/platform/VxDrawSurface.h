// What the document, the layouts and the commands see of a drawing panel:
// the surface that hands out the back-buffer canvas, and the panel's
// callbacks and operations.  The widget itself (TVxDrawPanel) lives in the
// widget library; the core knows it only through this class.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "VxGraphics.h"

class TVxBitmap;
class TVxCanvas;
class TVxCanvas32;
class TVxCursor;
class TVxCustomDrawPanel;

// Hands out the back buffer's canvas and the window canvas.  The window
// canvas draws only while the panel paints (its overlay pass); at other
// times it has no device and draws nothing.
class IVxDrawSurface {
 public:
  virtual ~IVxDrawSurface() = default;
  virtual TVxCanvas32* GetCanvas() = 0;
  virtual TVxCanvas* GetWindowCanvas() = 0;
};

// Key-state bits of a wheel event.
enum TVxWheelKeys : uint16_t {
  wkLButton = 0x01,
  wkRButton = 0x02,
  wkShift = 0x04,
  wkControl = 0x08,
  wkMButton = 0x10
};

using TVxPanelPaintEvent = std::function<void(TVxCustomDrawPanel* Sender, TVxCanvas* Canvas)>;
// Kind 0 horizontal bar, 1 vertical bar.
using TVxPanelScrollEvent = std::function<void(TVxCustomDrawPanel* Sender, int32_t Kind,
                                               int32_t Position, TScrollCode ScrollCode)>;
using TVxPanelDblClickEvent = std::function<void(TVxCustomDrawPanel* Sender, TPoint Point)>;
// Kind 0 key down, 1 key up, 2 key press (Key the character).
using TVxPanelKeyEvent =
    std::function<void(TVxCustomDrawPanel* Sender, int32_t Kind, uint16_t& Key, TShiftState Shift)>;
using TVxPanelMouseEvent =
    std::function<void(TVxCustomDrawPanel* Sender, TVxMouseKind Kind, TPoint Point,
                       TShiftState Shift, TMouseButton Button)>;
// WheelDelta 120 per notch; X and Y in screen pixels.
using TVxPanelWheelEvent = std::function<void(TVxCustomDrawPanel* Sender, uint16_t Keys,
                                              int32_t WheelDelta, int32_t X, int32_t Y)>;
using TVxPanelNotifyEvent = std::function<void(TVxCustomDrawPanel* Sender)>;
using TVxPanelTabChangeEvent =
    std::function<void(TVxCustomDrawPanel* Sender, int32_t NewTab, bool& AllowChange)>;
using TVxPanelQueryPopupEvent = std::function<void(TVxCustomDrawPanel* Sender, bool& Allow)>;

class TVxCustomDrawPanel : public IVxDrawSurface {
 public:
  // Callbacks; an unassigned one is skipped.
  TVxPanelPaintEvent OnPanelPaint;
  // Paints over the copied back buffer on the window, after the paint
  // (rubber bands drawn straight onto the window).
  TVxPanelPaintEvent OnPanelOverlay;
  TVxPanelScrollEvent OnPanelScroll;
  TVxPanelDblClickEvent OnPanelDblClick;
  TVxPanelKeyEvent OnPanelKey;
  TVxPanelMouseEvent OnPanelMouse;
  TVxPanelWheelEvent OnPanelWheel;
  TVxPanelNotifyEvent OnPanelResize;
  TVxPanelTabChangeEvent OnTabChange;
  TVxPanelTabChangeEvent OnPanelTabChanging;
  TVxPanelQueryPopupEvent OnPanelQueryPopup;

  virtual int32_t PanelWidth() const = 0;
  virtual int32_t PanelHeight() const = 0;
  virtual int32_t BarSize() const = 0;
  virtual TScrollStyle ScrollBars() const = 0;
  virtual void SetScrollBars(TScrollStyle Value) = 0;
  virtual TColor Color() const = 0;
  virtual void SetColor(TColor Value) = 0;
  virtual TVxBitmap* BackBuffer() = 0;
  virtual TVxCursor* XCursor() = 0;
  virtual bool PreviewMode() const = 0;
  virtual void SetPreviewMode(bool Value) = 0;
  // True between a double click and the next mouse press or release.
  virtual bool InDblClick() const = 0;
  // Whether the panel has a window to paint in.
  virtual bool HasWindow() const = 0;
  virtual void Invalidate() = 0;
  virtual void InvalidateRect(const TRect& R, bool Erase) = 0;
  // Scroll bars from the view's extent, pan position and scale (percent).
  virtual void UpdateScrollBars(double X1, double Y1, double X2, double Y2, double PosX,
                                double PosY, double Percent) = 0;

  // Layout tabs: captions are kept with one blank on each side.
  virtual void ClearLayoutTabs() = 0;
  virtual bool AddLayoutTab(const std::string& Name) = 0;
  virtual int32_t LayoutTabCount() const = 0;
  virtual std::string LayoutTabCaption(int32_t Index) const = 0;
  virtual int32_t TabIndex() const = 0;
  virtual void SetTabIndex(int32_t Index) = 0;
  virtual std::string NextLayoutTabName() const = 0;
  virtual bool LayoutTabsVisible() const = 0;
  virtual void SetLayoutTabsVisible(bool Value) = 0;
};
