/*
 * Drives a drawing panel through its public methods and through synthetic Qt events, then checks
 * the state, callbacks and pixels that result. Each test builds a panel of its own, so no state
 * passes between tests. Callbacks are lambdas that write to locals of the test, which lets a test
 * count calls and change the answer or the ink between steps. Events sent directly are handled
 * before the call returns, while posted work such as repaints needs processEvents or a grab before
 * it can be checked. Pixel tests compare the grabbed window, the panel's back buffer, or one
 * against the other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

#include <vector>

#include "VxDrawPanel.h"

namespace {

// B is the button that causes the event and Bs the buttons held once it has happened, so a release
// names its button in B and passes NoButton in Bs. Delivery is synchronous: the panel's callbacks
// have run when this returns.
void SendMouse(QWidget* W, QEvent::Type T, QPoint P, Qt::MouseButton B, Qt::MouseButtons Bs) {
  QMouseEvent E(T, QPointF(P), QPointF(W->mapToGlobal(P)), B, Bs, Qt::NoModifier);
  QApplication::sendEvent(W, &E);
}

// InDblClick is sampled while the callback runs, because the release that follows clears the flag
// and a later look at the panel would miss it.
struct MouseCall {
  TVxMouseKind Kind;
  TPoint Point;
  TMouseButton Button;
  bool InDblClick;
};

}  // namespace

TEST(DrawPanelTest, LayoutTabNames) {
  TVxDrawPanel P;
  ASSERT_EQ(P.LayoutTabCount(), 3);
  EXPECT_EQ(P.LayoutTabCaption(0), " 模型 ");
  EXPECT_EQ(P.LayoutTabCaption(1), " 布局1 ");
  EXPECT_EQ(P.LayoutTabCaption(2), " 布局2 ");
  // A name of blanks only is replaced by the next generated one, here number 3 since 1 and 2 are
  // taken. Captions carry one blank on either side whatever the given name had.
  EXPECT_TRUE(P.AddLayoutTab("  "));
  EXPECT_EQ(P.LayoutTabCaption(3), " 布局3 ");
  P.AddLayoutTab("布局x");
  P.AddLayoutTab("  Sheet ");
  EXPECT_EQ(P.LayoutTabCaption(5), " Sheet ");
  // There are six tabs by now, yet the next number is 4: neither the tab count nor the name ending
  // in x, which has no number, moves it on.
  EXPECT_EQ(P.NextLayoutTabName(), "布局4");
  P.ClearLayoutTabs();
  P.AddLayoutTab("模型");
  EXPECT_EQ(P.NextLayoutTabName(), "布局1");
}

TEST(DrawPanelTest, TabChangeCanBeRefused) {
  TVxDrawPanel P;
  bool Allow = false;
  std::vector<int> Seen;
  P.OnPanelTabChanging = [&](TVxCustomDrawPanel*, int32_t NewTab, bool& A) {
    Seen.push_back(NewTab);
    A = Allow;
  };
  // The request for tab 2 is refused, so the panel stays at index 0.
  P.LayoutTabs()->setCurrentIndex(2);
  EXPECT_EQ(P.TabIndex(), 0);
  Allow = true;
  P.LayoutTabs()->setCurrentIndex(1);
  EXPECT_EQ(P.TabIndex(), 1);
  // Only the two requests are recorded. Putting the tab bar back after the refusal must not ask
  // the callback again, or a 0 would stand between them.
  EXPECT_EQ(Seen, (std::vector<int>{2, 1}));
}

TEST(DrawPanelTest, ScrollBarBoxes) {
  TVxDrawPanel P;
  P.resize(400, 300);
  // The panel is not shown in this test, so isVisible would be false for all its children.
  // isHidden and isVisibleTo give the state the boxes would have in a shown panel.
  EXPECT_FALSE(P.BottomBox()->isHidden());
  EXPECT_TRUE(P.CornerBox()->isVisibleTo(&P));
  P.SetScrollBars(ssNone);
  EXPECT_TRUE(P.BottomBox()->isHidden());
  EXPECT_TRUE(P.RightBox()->isHidden());
  P.SetScrollBars(ssVertical);
  EXPECT_TRUE(P.BottomBox()->isHidden());
  EXPECT_FALSE(P.RightBox()->isHidden());
  EXPECT_FALSE(P.CornerBox()->isVisibleTo(&P));
  // With no bottom box the right box takes the panel's full height.
  EXPECT_EQ(P.RightBox()->height(), 300);
}

TEST(DrawPanelTest, ResizeKeepsTheTabShare) {
  TVxDrawPanel P;
  int Resized = 0;
  P.OnPanelResize = [&](TVxCustomDrawPanel*) { ++Resized; };
  P.resize(500, 300);
  // Qt holds back the resize event of a hidden widget until it is shown, so the layout and the
  // back buffer are checked after this.
  P.show();
  QApplication::processEvents();
  EXPECT_EQ(P.BackBuffer()->Width(), 500);
  EXPECT_EQ(P.LayoutTabs()->width(), (500 - P.BarSize()) * 6 / 10);
  // The tag holds the panel width that the tab share refers to. It is negative while the default
  // six tenths apply and turns positive once the splitter has been moved.
  EXPECT_EQ(P.SplitterTag(), -500);
  EXPECT_EQ(P.Splitter()->x(), P.LayoutTabs()->width() + 1);
  P.MoveSplitter(100);
  EXPECT_EQ(P.SplitterTag(), 500);
  P.resize(1000, 300);
  QApplication::processEvents();
  // The share set by the splitter is kept: 100 of 500 pixels becomes 100 * 1000 / 500 = 200.
  EXPECT_EQ(P.LayoutTabs()->width(), 200);
  EXPECT_EQ(P.BackBuffer()->Width(), 1000);
  EXPECT_GE(Resized, 2);
}

TEST(DrawPanelTest, ScrollRange) {
  TVxDrawPanel P;
  P.resize(600, 400);
  // An extent of width 0 uses the client size less the bar.
  P.UpdateScrollBars(0, 0, 0, 100, 10, 20, 100);
  const int W = 600 - P.BarSize();
  EXPECT_EQ(P.XScrollBar()->minimum(), -W);
  EXPECT_EQ(P.XScrollBar()->maximum(), W);
  // The horizontal bar holds the pan negated, 10 giving -10 here and -500 giving 500 below, while
  // the vertical bar keeps the sign.
  EXPECT_EQ(P.XScrollBar()->value(), -10);
  EXPECT_EQ(P.YScrollBar()->minimum(), -100);
  EXPECT_EQ(P.YScrollBar()->value(), 20);
  EXPECT_EQ(P.YScrollBar()->pageStep(), 17);
  EXPECT_EQ(P.YScrollBar()->singleStep(), 2);
  // A pan outside the extent widens the range.
  P.UpdateScrollBars(0, 0, 100, 100, -500, 1e12, 150);
  EXPECT_EQ(P.XScrollBar()->minimum(), -150);
  EXPECT_EQ(P.XScrollBar()->maximum(), 500);
  EXPECT_EQ(P.XScrollBar()->value(), 500);
  // A pan of 1e12 does not fit the bar's int range and is held at one below the largest 32-bit
  // value.
  EXPECT_EQ(P.YScrollBar()->maximum(), 2147483646);

  // A step beyond the range widens it; the callback sees the new position.
  std::vector<std::pair<int, int>> Calls;
  P.OnPanelScroll = [&](TVxCustomDrawPanel*, int32_t Kind, int32_t Pos, TScrollCode) {
    Calls.push_back({Kind, Pos});
  };
  // From 500 a page step of 17 leads to 517, past the maximum of 500. A plain Qt scroll bar would
  // stop at 500, so the panel has to widen the range first.
  P.XScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Widening the range and moving the bar must together report a single scroll.
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0], std::make_pair(0, 517));
  EXPECT_EQ(P.XScrollBar()->maximum(), 517);
  EXPECT_EQ(P.XScrollBar()->value(), 517);
}

TEST(DrawPanelTest, MouseKeysWheelAndPopup) {
  TVxDrawPanel P;
  P.resize(300, 200);
  std::vector<MouseCall> Calls;
  P.OnPanelMouse = [&](TVxCustomDrawPanel* S, TVxMouseKind K, TPoint Pt, TShiftState,
                       TMouseButton B) {
    Calls.push_back({K, Pt, B, S->InDblClick()});
  };
  bool AllowMenu = true;
  P.OnPanelQueryPopup = [&](TVxCustomDrawPanel*, bool& A) { A = AllowMenu; };
  QMenu Menu;
  P.SetPopupMenu(&Menu);
  SendMouse(&P, QEvent::MouseButtonPress, QPoint(10, 20), Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(Calls.empty());  // the menu takes it
  // Once the query callback refuses the menu, the same right press goes to the mouse callback
  // instead.
  AllowMenu = false;
  SendMouse(&P, QEvent::MouseButtonPress, QPoint(10, 20), Qt::RightButton, Qt::RightButton);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Button, mbRight);
  SendMouse(&P, QEvent::MouseMove, QPoint(30, 40), Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].Kind, mkMouseMove);
  EXPECT_EQ(Calls[1].Point, (TPoint{30, 40}));
  EXPECT_EQ(P.XCursor()->Position(), (TPoint{30, 40}));

  // A double click: its press is forwarded with the flag set, which the
  // following release clears.
  TPoint Dbl{-1, -1};
  P.OnPanelDblClick = [&](TVxCustomDrawPanel*, TPoint Pt) { Dbl = Pt; };
  SendMouse(&P, QEvent::MouseButtonDblClick, QPoint(30, 40), Qt::LeftButton, Qt::LeftButton);
  // The start value of -1 shows that the callback ran; the point it was given is not checked.
  EXPECT_NE(Dbl.X, -1);
  ASSERT_EQ(Calls.size(), 3u);
  EXPECT_TRUE(Calls[2].InDblClick);
  SendMouse(&P, QEvent::MouseButtonRelease, QPoint(30, 40), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(P.InDblClick());

  // The wheel hands on 120 per notch.
  int Delta = 0;
  P.OnPanelWheel = [&](TVxCustomDrawPanel*, uint16_t Keys, int32_t D, int32_t, int32_t) {
    Delta = D;
    EXPECT_EQ(Keys, wkControl);
  };
  // An angle delta of -240 is two notches. Delta keeps the last value only, so the check also
  // shows that both notches arrive in one call and not as two of -120.
  QWheelEvent W(QPointF(5, 5), QPointF(P.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -240),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&P, &W);
  EXPECT_EQ(Delta, -240);

  // Keys reach the callback as virtual keys; a preview panel still gets
  // key down and up but no key press.
  std::vector<std::pair<int, int>> Keys;
  P.OnPanelKey = [&](TVxCustomDrawPanel*, int32_t Kind, uint16_t& Key, TShiftState) {
    Keys.push_back({Kind, Key});
  };
  for (bool Preview : {false, true}) {
    P.SetPreviewMode(Preview);
    QKeyEvent Down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent Up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&P, &Down);
    QApplication::sendEvent(&P, &Up);
  }
  // Kind 0 is key down, 2 key press and 1 key up. Down and up carry the virtual key 'A', the press
  // carries the typed character 'a'. The first three entries come from the normal round, the last
  // two from the preview round.
  EXPECT_EQ(Keys,
            (std::vector<std::pair<int, int>>{{0, 'A'}, {2, 'a'}, {1, 'A'}, {0, 'A'}, {1, 'A'}}));
  EXPECT_EQ(TVxDrawPanel::VirtualKeyOf(Qt::Key_Escape), VK_ESCAPE);
  EXPECT_EQ(TVxDrawPanel::VirtualKeyOf(Qt::Key_F3), VK_F1 + 2);
}

// The paint fills the back buffer with the panel colour, lets the callback
// draw, and puts the cursor over it on the window.
TEST(DrawPanelTest, PaintDrawsBufferThenOverlay) {
  TVxDrawPanel P;
  P.resize(200, 150);
  P.SetColor(clBlack);
  int Painted = 0;
  P.OnPanelPaint = [&](TVxCustomDrawPanel* S, TVxCanvas* C) {
    ++Painted;
    EXPECT_EQ(C, S->GetCanvas());
    C->Pen().Color = clRed;
    C->MoveTo(10, 100);
    C->LineTo(60, 100);
  };
  // The cursor is placed clear of the red line, so the two can be checked at separate pixels.
  SendMouse(&P, QEvent::MouseMove, QPoint(100, 50), Qt::NoButton, Qt::NoButton);
  const QImage Img = P.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GE(Painted, 1);
  EXPECT_EQ(Img.pixel(30, 100), qRgb(255, 0, 0));
  EXPECT_EQ(Img.pixel(5, 5), qRgb(0, 0, 0));
  // The white cross-hair, XOR over black.
  EXPECT_EQ(Img.pixel(100 - 20, 50), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(100, 50 + 20), qRgb(255, 255, 255));
  // The arms reach at least 20 pixels from the centre but not 29.
  EXPECT_EQ(Img.pixel(100 - 29, 50), qRgb(0, 0, 0));
  ASSERT_NE(P.GetWindowCanvas(), nullptr);
  EXPECT_FALSE(P.GetWindowCanvas()->HandleAllocated());  // only while painting
}

// A region of the panel that reaches the ends of the pixel range (an
// entity far out) repaints what of it lies on the panel.
TEST(DrawPanelTest, RegionsToTheEndsOfThePixelRangeRepaint) {
  TVxDrawPanel P;
  P.resize(200, 150);
  P.SetColor(clBlack);
  TColor Color = clRed;
  P.OnPanelPaint = [&](TVxCustomDrawPanel*, TVxCanvas* C) {
    C->Pen().Color = Color;
    C->MoveTo(10, 100);
    C->LineTo(60, 100);
  };
  auto Shown = [&] {
    return P.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(30, 100);
  };
  EXPECT_EQ(Shown(), qRgb(255, 0, 0));
  Color = clLime;
  // From -Far to Far is 2^31, one more than a 32-bit int can hold, so a width taken before
  // clipping to the panel would overflow.
  constexpr int32_t Far = 1 << 30;
  P.InvalidateRect(TRect{-Far, -Far, Far, Far}, false);
  EXPECT_EQ(Shown(), qRgb(0, 255, 0));
  Color = clBlue;
  P.InvalidateRect(TRect{20, 90, Far, Far}, false);
  EXPECT_EQ(Shown(), qRgb(0, 0, 255));
}

// Many small stale rectangles (an entity each, as a selection of many
// reports them) ask the window for one paint of the rectangle around
// them, which the back buffer then shows painted again.
TEST(DrawPanelTest, StaleRectanglesAskForOnePaintOfTheirBounds) {
  TVxDrawPanel P;
  P.resize(300, 200);
  P.SetColor(clBlack);
  TColor Ink = clRed;
  P.OnPanelPaint = [&](TVxCustomDrawPanel*, TVxCanvas* C) {
    C->Brush().Color = Ink;
    C->FillRect(TRect{0, 0, 300, 200});
  };
  P.show();
  QApplication::processEvents();
  struct TPaints : QObject {
    std::vector<QRegion> Regions;
    // Returning false lets the panel handle the paint as usual after its region has been noted.
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Paint) Regions.push_back(static_cast<QPaintEvent*>(E)->region());
      return false;
    }
  } Paints;
  // Installed after the first show has settled, so the paints of opening the window are not
  // counted.
  P.installEventFilter(&Paints);
  Ink = clLime;
  for (int32_t I = 0; I < 40; ++I)
    P.InvalidateRect(TRect{10 + 5 * I, 10 + 3 * I, 12 + 5 * I, 12 + 3 * I}, false);
  QApplication::processEvents();
  ASSERT_EQ(Paints.Regions.size(), 1u);
  EXPECT_EQ(Paints.Regions[0].rectCount(), 1);
  // The last rectangle, I = 39, runs from (205, 127) to (207, 129) with right and bottom
  // exclusive. QRect built from two points includes both, hence (206, 128).
  EXPECT_EQ(Paints.Regions[0].boundingRect(), QRect(QPoint(10, 10), QPoint(206, 128)));
  const QImage& Shown = P.ShownImage();
  EXPECT_EQ(QColor(Shown.pixel(11, 11)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(Shown.pixel(205, 127)), QColor(0, 255, 0));
  // A rectangle inside what was painted asks for a paint again.
  Ink = clBlue;
  P.InvalidateRect(TRect{50, 50, 60, 60}, false);
  QApplication::processEvents();
  ASSERT_EQ(Paints.Regions.size(), 2u);
  EXPECT_EQ(Paints.Regions[1].boundingRect(), QRect(50, 50, 10, 10));
  EXPECT_EQ(QColor(P.ShownImage().pixel(55, 55)), QColor(0, 0, 255));
  P.removeEventFilter(&Paints);
}

// The window shows the back buffer's pixels as they are, over an odd
// width and with the cursor away from the panel.
TEST(DrawPanelTest, WindowShowsTheBackBufferPixelForPixel) {
  TVxDrawPanel P;
  P.resize(203, 151);
  P.SetColor(RGB(0, 12, 42));
  P.OnPanelPaint = [](TVxCustomDrawPanel*, TVxCanvas* C) {
    for (int32_t I = 0; I < 12; ++I) {
      C->Pen().Color = RGB(20 * I, 255 - 20 * I, 7 * I);
      C->MoveTo(3 * I, 0);
      C->LineTo(200 - 5 * I, 150);
    }
  };
  P.show();
  QApplication::processEvents();
  // The cursor is drawn on the window and not in the back buffer, so its cross would count as
  // differing pixels.
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(&P, &Leave);
  const QImage Window = P.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage Buffer = P.ShownImage().convertToFormat(QImage::Format_RGB32);
  // The scroll bar boxes are child widgets that cover the panel in the grab, so the comparison
  // stops at their edges.
  const QRect Shown(0, 0, P.RightBox()->x(), P.BottomBox()->y());
  // Without a minimum size an empty area would pass the comparison below with nothing compared.
  ASSERT_GT(Shown.width(), 150);
  ASSERT_GT(Shown.height(), 100);
  int Differ = 0;
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X)
      if (Window.pixel(X, Y) != Buffer.pixel(X, Y)) ++Differ;
  EXPECT_EQ(Differ, 0);
  // No line comes near the top right corner, so the plain panel colour must show there.
  EXPECT_EQ(QColor(Window.pixel(Shown.width() - 1, 1)), QColor(0, 12, 42));
}
