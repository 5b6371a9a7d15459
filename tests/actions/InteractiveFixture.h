// A document with the real line, idle and grip-editing commands, a command
// line that records the history and a drawing panel of 1000 x 800 pixels
// without a window.  Input goes through the panel's callbacks, the road a
// user's input takes; the drafting aids start switched off.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VxActions.h"
#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxStreams.h"
#include "VxViewport.h"

class TFxCmdLine : public IVxCmdLine {
 public:
  void AddLog(const std::string& Text) override { Log.push_back(Text); }
  void SetCommandName(const std::string& Text) override { Prompt = Text; }
  void SetTextCallback(TTextCallback C) override { Callback = std::move(C); }
  bool Logged(const std::string& Text) const {
    return std::find(Log.begin(), Log.end(), Text) != Log.end();
  }
  std::vector<std::string> Log;
  std::string Prompt;
  TTextCallback Callback;
};

class TFxPanel : public IVxDrawPanel {
 public:
  TFxPanel() { Buffer.SetSize(1000, 800); }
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
  void UpdateScrollBars(const TRect2D&, double, double, double) override {}
  TPoint ScreenToClient(const TPoint& P) const override { return P; }
  int32_t TabCount() const override { return static_cast<int32_t>(Tabs.size()); }
  std::string TabText(int32_t I) const override {
    return I >= 0 && I < TabCount() ? Tabs[static_cast<size_t>(I)] : std::string();
  }
  void AddTab(const std::string& T) override { Tabs.push_back(T); }
  void DeleteTab(int32_t I) override {
    if (I >= 0 && I < TabCount()) Tabs.erase(Tabs.begin() + I);
  }
  void ClearTabs() override { Tabs.clear(); }
  int32_t TabIndex() const override { return Index; }
  void SetTabIndex(int32_t I) override { Index = I; }

  // A full repaint on black, as the window does it.
  void Repaint() {
    Buffer.Lock();
    TVxCanvas32* Canvas = Buffer.GetCanvas();
    Canvas->Lock();
    Buffer.Clear(0);
    if (Callbacks.OnPaint) Callbacks.OnPaint(this, Canvas);
    Canvas->Unlock();
    Buffer.Unlock();
  }
  // The repaint a window makes: only after the panel was invalidated.
  void PaintIfInvalidated() {
    if (!Invalidated) return;
    Invalidated = false;
    Repaint();
  }
  // Whether any pixel of a row (or column) span is lit.
  bool Lit(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
    for (int32_t Y = std::max(Y1, 0); Y <= std::min(Y2, 799); ++Y)
      for (int32_t X = std::max(X1, 0); X <= std::min(X2, 999); ++X)
        if ((Buffer.GetPixel(X, Y) & 0xFFFFFF) != 0) return true;
    return false;
  }

  TVxPanelCallbacks Callbacks;
  TVxBitmap Buffer;
  TVxCursorStyle Cursor = csIdle;
  bool Invalidated = true;
  std::vector<std::string> Tabs;
  int32_t Index = -1;
};

class InteractiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VxRegisterAll(); }
  static void TearDownTestSuite() {
    // Other suites of this program install stand-ins of their own.
    TVxActions::SetIdleActionClass(nullptr);
    VxClearActionClasses();
  }
  void SetUp() override { NewDrawing(); }
  // A new drawing in place of the one held, shown in the panel with the
  // drafting aids off and no history.
  void NewDrawing() {
    if (Doc) {
      Doc->SetDrawPanel(nullptr);
      Doc->SetCmdLine(nullptr);
    }
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Doc->SetDrawPanel(&Panel);
    Layout = Doc->Layouts()->Active();
    for (TVxDraftingFlag Flag :
         {TVxDraftingFlag::GridOn, TVxDraftingFlag::SnapOn, TVxDraftingFlag::OrthoOn,
          TVxDraftingFlag::PolarOn, TVxDraftingFlag::OSnapOn})
      Layout->SetDraftingFlag(Flag, false);
    Undo = Doc->UndoRedo();
    // The drawing the tests start from has no history: switching the aids
    // off is a step of its own, as every change of a layout's settings.
    Undo->Clear();
  }
  void TearDown() override {
    Doc->SetDrawPanel(nullptr);
    Doc->SetCmdLine(nullptr);
    Doc.reset();
    QCoreApplication::processEvents();
  }

  TPoint Px(double X, double Y) const {
    return Layout->GetActiveAxes()->PointToPixel(TPoint2D{X, Y});
  }
  void Mouse(TVxMouseKind Kind, double X, double Y, TMouseButton Button = mbLeft,
             TShiftState Shift = 0) {
    TPoint P = Px(X, Y);
    Panel.Callbacks.OnMouse(&Panel, Kind, P, Shift, Button);
  }
  void Move(double X, double Y) { Mouse(mkMouseMove, X, Y); }
  // The mouse at a pixel of the panel, and a left-button drag between two.
  void Pixel(TVxMouseKind Kind, int32_t X, int32_t Y, TMouseButton B = mbLeft, TShiftState S = 0) {
    TPoint P{X, Y};
    Panel.Callbacks.OnMouse(&Panel, Kind, P, S, B);
  }
  void Drag(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    Pixel(mkMouseMove, X1, Y1);
    Pixel(mkMouseDown, X1, Y1);
    Pixel(mkMouseMove, (X1 + X2) / 2, (Y1 + Y2) / 2, mbLeft, ssLeft);
    Pixel(mkMouseMove, X2, Y2, mbLeft, ssLeft);
    Pixel(mkMouseUp, X2, Y2);
  }
  void Click(double X, double Y, TMouseButton Button = mbLeft, TShiftState Shift = 0) {
    Mouse(mkMouseMove, X, Y, Button, Shift);
    Mouse(mkMouseDown, X, Y, Button, Shift);
    Mouse(mkMouseUp, X, Y, Button, Shift);
  }
  // A key over the drawing: down, the character it types, up.
  void Key(uint16_t VKey, TShiftState Shift, uint16_t Ch = 0) {
    uint16_t K = VKey;
    Panel.Callbacks.OnKey(&Panel, 0, K, Shift);
    if (Ch) {
      uint16_t C = Ch;
      Panel.Callbacks.OnKey(&Panel, 2, C, 0);
    }
    K = VKey;
    Panel.Callbacks.OnKey(&Panel, 1, K, Shift);
  }
  void Type(const std::string& Text) { CmdLine.Callback(&CmdLine, Text); }

  // The drawing's first paper tab shown (its layout becomes Layout), with
  // its viewport, valid and shown, and the viewport's frame (nullptr on a
  // failure).
  void ShowFirstPaperTab(TVxViewPort*& VP, TVxEntity*& Frame) {
    Frame = nullptr;
    Doc->Layouts()->SetActiveIndex(1);
    Layout = Doc->Layouts()->Active();
    VP = Layout->GetViewPort();
    ASSERT_TRUE(VP && VP->IsValid() && VP->Visible());
    Frame = dynamic_cast<TVxEntity*>(VP->Frame());
  }

  // The entity added to the drawing's active list; the entity itself.
  template <class T>
  T* Add(std::unique_ptr<T> E) {
    T* Raw = E.get();
    std::unique_ptr<TVxObject> Obj(E.release());
    EXPECT_TRUE(Layout->AddEntity(Obj));
    return Raw;
  }

  TVxEntities* Entities() const { return dynamic_cast<TVxEntities*>(Layout->GetEntities()); }
  TVxLine* AddLine(double X1, double Y1, double X2, double Y2) {
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(TSegment2D{{X1, Y1}, {X2, Y2}});
    TVxLine* Raw = L.get();
    std::unique_ptr<TVxObject> Obj(L.release());
    EXPECT_TRUE(Layout->AddEntity(Obj));
    return Raw;
  }
  // The lines of the drawing, in order.
  std::vector<TSegment2D> Segments() const {
    std::vector<TSegment2D> S;
    for (TVxEntity* E : Entities()->Items())
      if (auto* L = dynamic_cast<TVxLine*>(E)) S.push_back(L->Segment());
    return S;
  }

  TFxCmdLine CmdLine;
  TFxPanel Panel;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
  TVxUndoRedo* Undo = nullptr;
};

inline bool SamePoint(const TPoint2D& A, const TPoint2D& B) {
  return std::abs(A.X - B.X) < 1e-9 && std::abs(A.Y - B.Y) < 1e-9;
}

// The entity as the native file holds it.
inline std::string EntityBytes(const TVxEntity& E) {
  TMemoryStream S;
  E.SaveToStream(S);
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}
