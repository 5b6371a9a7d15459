// A command line and drawing panels without a window, for benchmarks that
// drive a document the way the window does and time its repaints.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxDocument.h"
#include "VxPanelIntf.h"

class TBenchCmdLine : public IVxCmdLine {
 public:
  void AddLog(const std::string&) override {}
  void SetCommandName(const std::string&) override {}
  void SetTextCallback(TTextCallback C) override { Callback = std::move(C); }
  TTextCallback Callback;
};

// A drawing panel without a window: it repaints its back buffer as a whole
// when it was invalidated, as the window does.
class TBenchPanel : public IVxDrawPanel {
 public:
  TBenchPanel() { Buffer.SetSize(1000, 800); }
  TVxPanelCallbacks& PanelCallbacks() override { return Callbacks; }
  int32_t PanelWidth() const override { return 1000; }
  int32_t PanelHeight() const override { return 800; }
  void SetPanelColor(TColor) override {}
  bool ShowsScrollBars() const override { return false; }
  int32_t BarSize() const override { return 0; }
  TVxCursorStyle CursorStyle() const override { return Cursor; }
  void SetCursorStyle(TVxCursorStyle S) override { Cursor = S; }
  void SetArrowCursor() override {}
  void InvalidatePanel() override { Invalidated = true; }
  void InvalidatePanelRect(const TRect&, bool) override { Invalidated = true; }
  void UpdateScrollBars(const TRect2D&, double, double, double) override {}
  TPoint ScreenToClient(const TPoint& P) const override { return P; }
  int32_t TabCount() const override { return 0; }
  std::string TabText(int32_t) const override { return std::string(); }
  void AddTab(const std::string&) override {}
  void DeleteTab(int32_t) override {}
  void ClearTabs() override {}
  int32_t TabIndex() const override { return 0; }
  void SetTabIndex(int32_t) override {}

  // The repaint the window makes after an input event; its seconds.
  double PaintIfInvalidated() {
    if (!Invalidated) return 0;
    const auto T0 = std::chrono::steady_clock::now();
    Invalidated = false;
    Buffer.Lock();
    TVxCanvas32* Canvas = Buffer.GetCanvas();
    Canvas->Lock();
    Buffer.Clear(0);
    if (Callbacks.OnPaint) Callbacks.OnPaint(this, Canvas);
    Canvas->Unlock();
    Buffer.Unlock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
  }

  TVxPanelCallbacks Callbacks;
  TVxBitmap Buffer;
  TVxCursorStyle Cursor = csIdle;
  bool Invalidated = true;
};

// A panel without a window whose back buffer is repainted as the window's
// paint event repaints it, after what the panel was told:
//  - Whole: every invalidation and every scroll repaint the whole buffer;
//  - Regions: an invalidated rectangle is repainted alone (all of them
//    since the last paint, within their common bounds); a scroll is
//    refused, so that the caller repaints the whole panel;
//  - Scrolls: an invalidated rectangle repaints the whole buffer; a scroll
//    moves the pixels along and repaints the parts given.
// Nothing is painted over the drawing, and the bars are a window's.
enum class TBufferPanelMode { Whole, Regions, Scrolls };

class TBufferPanel : public IVxDrawPanel {
 public:
  // What a paint repainted.
  enum TPainted { Nothing, Parts, All };

  TBufferPanel(int32_t Width, int32_t Height, TBufferPanelMode Mode)
      : FWidth(Width), FHeight(Height), FMode(Mode) {
    FBuffer.SetSize(Width, Height);
  }
  TVxPanelCallbacks& PanelCallbacks() override { return FCallbacks; }
  int32_t PanelWidth() const override { return FWidth; }
  int32_t PanelHeight() const override { return FHeight; }
  void SetPanelColor(TColor) override { FStale = true; }
  bool ShowsScrollBars() const override { return false; }
  int32_t BarSize() const override { return 0; }
  TVxCursorStyle CursorStyle() const override { return csIdle; }
  void SetCursorStyle(TVxCursorStyle) override {}
  void SetArrowCursor() override {}
  void InvalidatePanel() override { FStale = true; }
  void InvalidatePanelRect(const TRect& R, bool) override {
    if (FMode != TBufferPanelMode::Regions) {
      FStale = true;
      return;
    }
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    if (!FRegion) FRegion = R;
    FRegion = TRect{std::min(FRegion->Left, R.Left), std::min(FRegion->Top, R.Top),
                    std::max(FRegion->Right, R.Right), std::max(FRegion->Bottom, R.Bottom)};
  }
  void InvalidateOverlay() override {}
  void UpdateScrollBars(const TRect2D&, double, double, double) override {}
  TPoint ScreenToClient(const TPoint& P) const override { return P; }
  int32_t TabCount() const override { return 0; }
  std::string TabText(int32_t) const override { return {}; }
  void AddTab(const std::string&) override {}
  void DeleteTab(int32_t) override {}
  void ClearTabs() override {}
  int32_t TabIndex() const override { return -1; }
  void SetTabIndex(int32_t) override {}
  bool ScrollPanel(int32_t DX, int32_t DY, const std::vector<TRect>& Parts) override {
    switch (FMode) {
      case TBufferPanelMode::Whole: FStale = true; return true;
      case TBufferPanelMode::Regions: return false;
      case TBufferPanelMode::Scrolls:
        if (FStale) return true;
        FBuffer.Scroll(DX, DY);
        FParts.insert(FParts.end(), Parts.begin(), Parts.end());
        return true;
    }
    return false;
  }

  TPainted Paint() {
    if (FMode == TBufferPanelMode::Regions) {
      if (!FStale && !FRegion) return Nothing;
      const bool Whole = FStale;
      if (!Whole) FBuffer.SetClipRect(*FRegion);
      FStale = false;
      FRegion.reset();
      TVxCanvas32* Canvas = FBuffer.GetCanvas();
      if (!Whole) Canvas->SetClipRect(FBuffer.ClipRect());
      FBuffer.Clear(Color32(clBlack));
      if (FCallbacks.OnPaint) FCallbacks.OnPaint(this, Canvas);
      Canvas->ResetClip();
      FBuffer.ResetClipRect();
      return Whole ? All : Parts;
    }
    if (FStale) {
      FStale = false;
      FParts.clear();
      FBuffer.Clear(Color32(clBlack));
      if (FCallbacks.OnPaint) FCallbacks.OnPaint(this, FBuffer.GetCanvas());
      return All;
    }
    if (FParts.empty()) return Nothing;
    std::vector<TRect> Repaint;
    Repaint.swap(FParts);
    TVxCanvas32* Canvas = FBuffer.GetCanvas();
    for (const TRect& R : Repaint) {
      FBuffer.RepaintPart(R, VxPartReach, Color32(clBlack), [&] {
        Canvas->SetClipRect(FBuffer.ClipRect());
        if (FCallbacks.OnPaint) FCallbacks.OnPaint(this, Canvas);
      });
      Canvas->ResetClip();
    }
    return Parts;
  }
  const TVxBitmap& Buffer() const { return FBuffer; }

 private:
  int32_t FWidth;
  int32_t FHeight;
  TBufferPanelMode FMode;
  TVxPanelCallbacks FCallbacks;
  TVxBitmap FBuffer;
  bool FStale = true;
  std::optional<TRect> FRegion;
  std::vector<TRect> FParts;
};
