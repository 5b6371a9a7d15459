// A command line and a drawing panel without a window, for benchmarks that
// drive a document the way the window does and time its repaints.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "BenchQtApp.h"
#include "VxActions.h"
#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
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

// A new document shown on the windowless panel, with grid, snap, ortho,
// polar tracking and object snap off: its active layout and entity list.
struct TBenchDocument {
  TBenchCmdLine CmdLine;
  TBenchPanel Panel;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
  TVxEntities* List = nullptr;

  TBenchDocument() {
    BenchQtApp();
    VxRegisterAll();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Doc->SetDrawPanel(&Panel);
    Layout = Doc->Layouts()->Active();
    for (TVxDraftingFlag Flag :
         {TVxDraftingFlag::GridOn, TVxDraftingFlag::SnapOn, TVxDraftingFlag::OrthoOn,
          TVxDraftingFlag::PolarOn, TVxDraftingFlag::OSnapOn})
      Layout->SetDraftingFlag(Flag, false);
    List = dynamic_cast<TVxEntities*>(Layout->GetEntities());
  }
};
