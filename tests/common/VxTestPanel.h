// A drawing panel of a fixed size for tests: it records what it is asked to
// do (repaints, scroll-bar updates, colour, cursor, tabs).
//
// Options:
// - KeepsRects: a repaint of a rectangle is recorded in Rects; otherwise it
//   counts as a repaint of the whole panel, as on a panel that repaints only
//   as a whole;
// - Bare: keeps neither colour, cursor (always idle) nor tabs (none, index 0).
#pragma once

#include <string>
#include <vector>

#include "VxPanelIntf.h"

class TVxTestPanel : public IVxDrawPanel {
 public:
  TVxPanelCallbacks& PanelCallbacks() override { return Callbacks; }
  int32_t PanelWidth() const override { return Width; }
  int32_t PanelHeight() const override { return Height; }
  void SetPanelColor(TColor C) override {
    if (!Bare) Color = C;
  }
  bool ShowsScrollBars() const override { return false; }
  int32_t BarSize() const override { return 0; }
  TVxCursorStyle CursorStyle() const override { return Bare ? csIdle : Cursor; }
  void SetCursorStyle(TVxCursorStyle S) override {
    if (!Bare) Cursor = S;
  }
  void SetArrowCursor() override {
    if (!Bare) Arrow = true;
  }
  void InvalidatePanel() override { ++Invalidates; }
  void InvalidatePanelRect(const TRect& R, bool Erase) override {
    if (KeepsRects)
      Rects.push_back(R);
    else
      IVxDrawPanel::InvalidatePanelRect(R, Erase);
  }
  void UpdateScrollBars(const TRect2D&, double, double, double) override { ++ScrollUpdates; }
  TPoint ScreenToClient(const TPoint& P) const override { return P; }
  int32_t TabCount() const override { return Bare ? 0 : static_cast<int32_t>(Tabs.size()); }
  std::string TabText(int32_t I) const override {
    return I >= 0 && I < TabCount() ? Tabs[static_cast<size_t>(I)] : std::string();
  }
  void AddTab(const std::string& T) override {
    if (!Bare) Tabs.push_back(T);
  }
  void DeleteTab(int32_t I) override {
    if (I >= 0 && I < TabCount()) Tabs.erase(Tabs.begin() + I);
  }
  void ClearTabs() override { Tabs.clear(); }
  int32_t TabIndex() const override { return Bare ? 0 : Index; }
  void SetTabIndex(int32_t I) override {
    if (!Bare) Index = I;
  }

  TVxPanelCallbacks Callbacks;
  int32_t Width = 800;
  int32_t Height = 600;
  bool KeepsRects = false;
  bool Bare = false;
  TColor Color = 0;
  TVxCursorStyle Cursor = csIdle;
  bool Arrow = false;
  int Invalidates = 0;
  int ScrollUpdates = 0;
  std::vector<TRect> Rects;
  std::vector<std::string> Tabs;
  int32_t Index = -1;
};
