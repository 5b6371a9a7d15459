// The drawing panel as the document and its layouts see it.  The panel is a
// window of the widget library; it implements this interface, hands its
// paint, scroll, mouse, key, wheel, resize, tab and popup calls to the
// callbacks the document installs, and offers the few services a layout
// asks of it (size, colour, cursor, repaint, scroll bars, layout tabs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VxGraphics.h"
#include "util/VxGeoBase.h"

class IVxDrawPanel;
class TVxCanvas;

// The callbacks the document installs on its panel; the sender comes first.
struct TVxPanelCallbacks {
  // Paint into the back buffer's canvas.
  std::function<void(IVxDrawPanel* Sender, TVxCanvas* Canvas)> OnPaint;
  // Kind 0 horizontal, 1 vertical.
  std::function<void(IVxDrawPanel* Sender, int32_t Kind, int32_t Position, TScrollCode Code)>
      OnScroll;
  std::function<void(IVxDrawPanel* Sender, const TPoint& Pixel)> OnDblClick;
  // Kind 0 key down, 1 key up, 2 key press.
  std::function<void(IVxDrawPanel* Sender, int32_t Kind, uint16_t& Key, TShiftState Shift)> OnKey;
  // The handler may move Pixel (to the snapped position).
  std::function<void(IVxDrawPanel* Sender, TVxMouseKind Kind, TPoint& Pixel, TShiftState Shift,
                     TMouseButton Button)>
      OnMouse;
  // X and Y in screen coordinates.
  std::function<void(IVxDrawPanel* Sender, TShiftState Keys, int16_t WheelDelta, int16_t X,
                     int16_t Y)>
      OnWheel;
  std::function<void(IVxDrawPanel* Sender)> OnResize;
  std::function<void(IVxDrawPanel* Sender, int32_t NewTab, bool& AllowChange)> OnTabChanging;
  std::function<void(IVxDrawPanel* Sender, bool& Allow)> OnQueryPopup;

  void Clear() { *this = TVxPanelCallbacks(); }
};

class IVxDrawPanel {
 public:
  virtual ~IVxDrawPanel() = default;

  virtual TVxPanelCallbacks& PanelCallbacks() = 0;

  // Client size in pixels.
  virtual int32_t PanelWidth() const = 0;
  virtual int32_t PanelHeight() const = 0;
  // Background colour of the drawing.
  virtual void SetPanelColor(TColor Color) = 0;
  // Whether scroll bars are shown, and their thickness in pixels.
  virtual bool ShowsScrollBars() const = 0;
  virtual int32_t BarSize() const = 0;
  // The drawing cursor's style; ArrowCursor switches to the platform arrow
  // (stand-alone previews).
  virtual TVxCursorStyle CursorStyle() const = 0;
  virtual void SetCursorStyle(TVxCursorStyle Style) = 0;
  virtual void SetArrowCursor() = 0;
  // Schedules a repaint of the whole panel.
  virtual void InvalidatePanel() = 0;
  // Schedules a repaint of a pixel rectangle, erasing its background first
  // when Erase; a panel that repaints only as a whole repaints everything.
  virtual void InvalidatePanelRect(const TRect& Rect, bool Erase) {
    (void)Rect;
    (void)Erase;
    InvalidatePanel();
  }
  // The drawing moved DX pixels right and DY pixels down: the panel moves
  // what its back buffer holds along and schedules a repaint of Parts alone
  // (pixel rectangles of the panel, after the move).  False when the panel
  // cannot (it repaints only as a whole): the caller then repaints it all.
  virtual bool ScrollPanel(int32_t DX, int32_t DY, const std::vector<TRect>& Parts) {
    (void)DX;
    (void)DY;
    (void)Parts;
    return false;
  }
  // Schedules a repaint of what is drawn over the drawing (command previews,
  // tracking lines) but not of the drawing; a panel that repaints only as a
  // whole repaints everything.
  virtual void InvalidateOverlay() { InvalidatePanel(); }
  // Range of the drawing (X1, Y1, X2, Y2), the pans in drawing units and
  // the zoom scale; the panel repaints afterwards.
  virtual void UpdateScrollBars(const TRect2D& Range, double XPan, double YPan, double Scale) = 0;
  virtual TPoint ScreenToClient(const TPoint& P) const = 0;

  // Layout tabs.
  virtual int32_t TabCount() const = 0;
  virtual std::string TabText(int32_t Index) const = 0;
  virtual void AddTab(const std::string& Text) = 0;
  virtual void DeleteTab(int32_t Index) = 0;
  virtual void ClearTabs() = 0;
  virtual int32_t TabIndex() const = 0;
  virtual void SetTabIndex(int32_t Index) = 0;
};
