// The window control in which a layout is shown and edited: a back buffer
// as large as the panel, the drawing cursor, a horizontal and a vertical
// scroll bar and a strip of layout tabs with a splitter along the bottom.
// Paint, mouse, wheel, key, double-click, resize, scroll, tab and
// context-menu events become calls of the callbacks of TVxCustomDrawPanel.
//
// Each paint fills the whole back buffer with the panel colour, lets
// OnPanelPaint draw into it, copies the invalid rectangle to the window and
// then paints the overlay (OnPanelOverlay into a copy of the buffer, and the
// cursor shape in XOR on the window) over it.  A mouse move repaints the old
// and new place of the cursor shape on the window alone.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "VxBitmap.h"
#include "VxCursor.h"
#include "VxDrawSurface.h"

class QEnterEvent;
class QMenu;
class QScrollBar;
class QTabBar;

class TVxDrawPanel : public QWidget, public TVxCustomDrawPanel, public IVxCursorHost {
  Q_OBJECT

 public:
  explicit TVxDrawPanel(QWidget* Parent = nullptr);
  ~TVxDrawPanel() override;

  // IVxDrawSurface
  TVxCanvas32* GetCanvas() override;
  TVxCanvas* GetWindowCanvas() override { return &FWindowCanvas; }

  // TVxCustomDrawPanel
  int32_t PanelWidth() const override { return width(); }
  int32_t PanelHeight() const override { return height(); }
  int32_t BarSize() const override { return FBarSize; }
  TScrollStyle ScrollBars() const override { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value) override;
  TColor Color() const override { return FColor; }
  void SetColor(TColor Value) override;
  TVxBitmap* BackBuffer() override { return FBackBuffer.get(); }
  TVxCursor* XCursor() override { return FXCursor.get(); }
  bool PreviewMode() const override { return FPreviewMode; }
  void SetPreviewMode(bool Value) override;
  bool InDblClick() const override { return FInDblClick; }
  bool HasWindow() const override { return true; }
  void Invalidate() override {
    FStaleAll = true;
    update();
  }
  void InvalidateRect(const TRect& R, bool Erase) override;
  // The drawing moved DX pixels right and DY down: the back buffer's
  // pixels move along, and Parts (and what was stale, moved along) are
  // painted again at the next paint.  The whole window is shown again.
  bool ScrollPanel(int32_t DX, int32_t DY, const std::vector<TRect>& Parts);
  // The window is painted again over the back buffer as it stands, with
  // the overlay painted afresh.
  void InvalidateOverlay() { update(); }
  // While held (the calls nest), a paint shows the back buffer as it
  // stands and calls neither OnPanelPaint nor OnPanelOverlay: the drawing
  // behind them may be half read.  The last release repaints everything.
  void HoldPaint();
  void ReleasePaint();
  bool PaintHeld() const { return FPaintHolds > 0; }
  // What the window shows after its last paint: the back buffer with the
  // overlay over it (the back buffer alone when nothing paints over it).
  const QImage& ShownImage() const {
    return FFrame && FFrame->Width() == FBackBuffer->Width() &&
                   FFrame->Height() == FBackBuffer->Height() && OnPanelOverlay
               ? FFrame->Image()
               : FBackBuffer->Image();
  }
  void UpdateScrollBars(double X1, double Y1, double X2, double Y2, double PosX, double PosY,
                        double Percent) override;
  void ClearLayoutTabs() override;
  bool AddLayoutTab(const std::string& Name) override;
  int32_t LayoutTabCount() const override;
  std::string LayoutTabCaption(int32_t Index) const override;
  int32_t TabIndex() const override;
  void SetTabIndex(int32_t Index) override;
  std::string NextLayoutTabName() const override;
  bool LayoutTabsVisible() const override;
  void SetLayoutTabsVisible(bool Value) override;

  // IVxCursorHost
  bool CursorHostHasWindow() const override { return true; }
  void SetHostCursor(int32_t Cursor) override;
  int32_t HostCursor() const override { return FCursorId; }
  // The cursor is painted over the window, never into the back buffer:
  // only the window is painted again.
  void InvalidateHostRect(const TRect& R) override {
    if (!R.IsEmpty()) update(QRect(R.Left, R.Top, R.Width(), R.Height()));
  }
  void InvalidateHost() override { update(); }

  // The context menu shown on a right click when OnPanelQueryPopup allows it.
  void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  // Whether a context-menu request may open the menu.  A request that
  // follows a right press gets the answer given when the button went down:
  // the press may have ended the command that refused the menu, and the
  // click that ends a command is spent on it.  Other requests (the menu
  // key) ask OnPanelQueryPopup now.
  bool PopupAllowed(const QContextMenuEvent* Event);

  QScrollBar* XScrollBar() const { return FXBar; }
  QScrollBar* YScrollBar() const { return FYBar; }
  QTabBar* LayoutTabs() const { return FTabs; }
  QWidget* BottomBox() const { return FBottomBox; }
  QWidget* RightBox() const { return FRightBox; }
  QWidget* CornerBox() const { return FCornerBox; }
  QWidget* Splitter() const { return FSplitter; }
  // Positive after the user moved the splitter: the panel width at that
  // time; otherwise minus the width at the last resize.
  int32_t SplitterTag() const { return FSplitterTag; }
  // Moves the splitter (as a drag of the user would).
  void MoveSplitter(int32_t TabWidth);

  // Virtual key code of a Qt key (0 for keys without one).
  static uint16_t VirtualKeyOf(int QtKey);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void RealignBars();
  void PaintBackBuffer();
  void SetPointerInside(bool Value);
  void ComposeOverlay(const TRect& Part);
  void LayoutChildren();
  void BarAction(QScrollBar* Bar, int32_t Kind, int Action);
  void TabChanged(int Index);
  void UpdateTabColors();

  std::unique_ptr<TVxBitmap> FBackBuffer;
  // What of the back buffer must be painted again at the next paint: all
  // of it, or the region FStale (empty when none).
  bool FStaleAll = true;
  TRect FStale{0, 0, 0, 0};
  // What of the window was asked to be painted since its last paint.
  TRect FAsked{0, 0, 0, 0};
  // Further stale rectangles, each painted on its own: the strips a scroll
  // uncovered.
  std::vector<TRect> FStaleParts;
  // The back buffer with the overlay painted over it, as last shown.
  std::unique_ptr<TVxBitmap> FFrame;
  int32_t FPaintHolds = 0;
  // False after the pointer left the panel, until it is back.
  bool FPointerInside = true;
  TVxCanvas FWindowCanvas;
  std::unique_ptr<TVxCursor> FXCursor;
  bool FPreviewMode = false;
  int32_t FBarSize = 16;
  TScrollStyle FScrollBars = ssBoth;
  TColor FColor = clBlack;
  int32_t FCursorId = crDefault;
  bool FInDblClick = false;
  // The last press was a right press, and whether the menu was allowed then.
  bool FRightPressed = false;
  bool FRightPressAllowsMenu = true;
  QMenu* FPopupMenu = nullptr;
  QWidget* FBottomBox = nullptr;
  QWidget* FRightBox = nullptr;
  QWidget* FCornerBox = nullptr;
  QTabBar* FTabs = nullptr;
  QWidget* FSplitter = nullptr;
  QScrollBar* FXBar = nullptr;
  QScrollBar* FYBar = nullptr;
  int32_t FTabWidth = 160;
  int32_t FSplitterTag = 0;
  int32_t FLastTab = 0;
  bool FTabReverting = false;
  int32_t FDragStartX = 0;
  int32_t FDragStartWidth = 0;
};
