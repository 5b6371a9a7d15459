// The drawing panel widget as the document sees it: a link that turns the
// widget's callbacks into the document's panel callbacks (IVxDrawPanel) and
// the document's requests (colour, cursor, scroll bars, tabs, repaint) into
// calls on the widget.  Besides the document, the application may hook the
// panel's key-down and key-press (characters typed over the drawing); they
// run after the document's handling unless that swallowed the key (set it
// to 0).
#pragma once

#include <functional>

#include "VxOverlayPanel.h"
#include "VxPanelIntf.h"

class TVxDrawPanel;

class TVxPanelLink : public IVxDrawPanel, public IVxOverlayPanel {
 public:
  // Takes over the panel's callbacks; the panel must outlive the link.
  explicit TVxPanelLink(TVxDrawPanel* Panel);
  ~TVxPanelLink() override;
  TVxPanelLink(const TVxPanelLink&) = delete;
  TVxPanelLink& operator=(const TVxPanelLink&) = delete;

  TVxDrawPanel* Panel() const { return FPanel; }

  TVxPanelCallbacks& PanelCallbacks() override { return FCallbacks; }
  int32_t PanelWidth() const override;
  int32_t PanelHeight() const override;
  void SetPanelColor(TColor Color) override;
  bool ShowsScrollBars() const override;
  int32_t BarSize() const override;
  TVxCursorStyle CursorStyle() const override;
  void SetCursorStyle(TVxCursorStyle Style) override;
  void SetArrowCursor() override;
  void InvalidatePanel() override;
  void InvalidatePanelRect(const TRect& Rect, bool Erase) override;
  void InvalidateOverlay() override;
  bool ScrollPanel(int32_t DX, int32_t DY, const std::vector<TRect>& Parts) override;
  void UpdateScrollBars(const TRect2D& Range, double XPan, double YPan, double Scale) override;
  TPoint ScreenToClient(const TPoint& P) const override;
  // Tab texts without the blanks the panel keeps around them.
  int32_t TabCount() const override;
  std::string TabText(int32_t Index) const override;
  void AddTab(const std::string& Text) override;
  void DeleteTab(int32_t Index) override;
  void ClearTabs() override;
  int32_t TabIndex() const override;
  void SetTabIndex(int32_t Index) override;

  // The application's key hooks: Key the virtual key (key down) or the
  // character (key press).
  std::function<void(TVxPanelLink* Sender, uint16_t& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(TVxPanelLink* Sender, uint16_t& Key)> OnKeyPress;

 private:
  TVxDrawPanel* FPanel;
  TVxPanelCallbacks FCallbacks;
};
