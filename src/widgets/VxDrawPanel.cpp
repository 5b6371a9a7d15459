#include "VxDrawPanel.h"
#include "VxStrings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "util/VxNumbers.h"

namespace {

// How far beyond a part of the back buffer painted on its own the drawing
// is painted too (and then put back), so that the part gets the pixels of
// a whole paint (TVxBitmap::RepaintPart).
constexpr int32_t PartReach = VxPartReach;

constexpr int32_t SplitterWidth = 6;
const std::string LayoutWord = "布局";

// Ends a paint into a bitmap through its canvas, both locked for it: the
// clip rectangles go and the locks are released.
struct TPaintUnlock {
  TVxBitmap* B;
  TVxCanvas32* C;
  ~TPaintUnlock() {
    C->ResetClip();
    B->ResetClipRect();
    C->Unlock();
    B->Unlock();
  }
};

std::string Trimmed(const std::string& S) { return std::string(vxtext::TrimChars(S, " \t\r\n")); }

TShiftState ShiftOf(Qt::KeyboardModifiers M, Qt::MouseButtons B) {
  TShiftState S = 0;
  if (M & Qt::ShiftModifier) S |= ssShift;
  if (M & Qt::AltModifier) S |= ssAlt;
  if (M & Qt::ControlModifier) S |= ssCtrl;
  if (B & Qt::LeftButton) S |= ssLeft;
  if (B & Qt::RightButton) S |= ssRight;
  if (B & Qt::MiddleButton) S |= ssMiddle;
  return S;
}

TMouseButton ButtonOf(Qt::MouseButton B) {
  switch (B) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

int32_t ClampRound(double V, double Lo, double Hi) {
  if (std::isnan(V)) return 0;
  return static_cast<int32_t>(std::llround(std::clamp(V, Lo, Hi)));
}

}  // namespace

TVxDrawPanel::TVxDrawPanel(QWidget* Parent)
    : QWidget(Parent),
      FBackBuffer(std::make_unique<TVxBitmap>()),
      FXCursor(std::make_unique<TVxCursor>(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  FBarSize = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (FBarSize <= 0) FBarSize = 16;

  FBottomBox = new QWidget(this);
  FRightBox = new QWidget(this);
  FCornerBox = new QWidget(FBottomBox);
  FTabs = new QTabBar(FBottomBox);
  FTabs->setShape(QTabBar::RoundedSouth);
  FTabs->setElideMode(Qt::ElideRight);
  FTabs->setDrawBase(false);
  FTabs->setExpanding(false);
  FTabs->setUsesScrollButtons(true);
  FTabs->setFocusPolicy(Qt::NoFocus);
  FSplitter = new QWidget(FBottomBox);
  FSplitter->setCursor(Qt::SplitHCursor);
  FSplitter->installEventFilter(this);
  FXBar = new QScrollBar(Qt::Horizontal, FBottomBox);
  FYBar = new QScrollBar(Qt::Vertical, FRightBox);
  for (QScrollBar* Bar : {FXBar, FYBar}) {
    Bar->setFocusPolicy(Qt::NoFocus);
    Bar->setCursor(Qt::ArrowCursor);
  }
  for (QWidget* W : {FBottomBox, FRightBox, FCornerBox}) W->setAutoFillBackground(true);
  connect(FXBar, &QScrollBar::actionTriggered, this, [this](int A) { BarAction(FXBar, 0, A); });
  connect(FYBar, &QScrollBar::actionTriggered, this, [this](int A) { BarAction(FYBar, 1, A); });

  AddLayoutTab("模型");
  AddLayoutTab("");
  AddLayoutTab("");
  FTabs->setCurrentIndex(0);
  // The strip along the bottom holds the tabs beside the horizontal bar:
  // it is as tall as the tabs need to show their labels whole, and the
  // vertical bar is as wide, so that the margins stay the same all round.
  FBarSize = std::max(FBarSize, FTabs->sizeHint().height());
  UpdateTabColors();
  connect(FTabs, &QTabBar::currentChanged, this, [this](int I) { TabChanged(I); });

  SetHostCursor(crNone);
  RealignBars();
}

TVxDrawPanel::~TVxDrawPanel() {
  OnPanelPaint = nullptr;
  OnPanelOverlay = nullptr;
  OnPanelScroll = nullptr;
  OnPanelKey = nullptr;
  OnPanelMouse = nullptr;
  OnTabChange = nullptr;
  OnPanelTabChanging = nullptr;
  FXCursor.reset();
  FWindowCanvas.SetPainter(nullptr);
}

TVxCanvas32* TVxDrawPanel::GetCanvas() { return FBackBuffer ? FBackBuffer->GetCanvas() : nullptr; }

// ---------------------------------------------------------------------------
// Properties

void TVxDrawPanel::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  RealignBars();
}

void TVxDrawPanel::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
}

void TVxDrawPanel::SetPreviewMode(bool Value) {
  if (Value == FPreviewMode) return;
  FPreviewMode = Value;
  if (Value) SetHostCursor(crDefault);
}

void TVxDrawPanel::SetHostCursor(int32_t Cursor) {
  FCursorId = Cursor;
  setCursor(VxCursorFor(Cursor));
}

void TVxDrawPanel::InvalidateRect(const TRect& Rect, bool) {
  // What lies on the panel: the region of an entity far out reaches the
  // ends of the pixel range, and its width would not fit an int.
  const TRect R{std::max(Rect.Left, 0), std::max(Rect.Top, 0), std::min(Rect.Right, width()),
                std::min(Rect.Bottom, height())};
  if (R.IsEmpty()) return;
  if (FStale.IsEmpty()) {
    FStale = R;
  } else {
    FStale = TRect{std::min(FStale.Left, R.Left), std::min(FStale.Top, R.Top),
                   std::max(FStale.Right, R.Right), std::max(FStale.Bottom, R.Bottom)};
  }
  // The paint repaints the stale rectangle as a whole, so the window is
  // asked for it once: an entity inside what was asked for since the last
  // paint (a selection or erase of a million reports each one) costs no
  // further update of the window's dirty region.
  if (FAsked.Left <= R.Left && FAsked.Top <= R.Top && FAsked.Right >= R.Right &&
      FAsked.Bottom >= R.Bottom && !FAsked.IsEmpty())
    return;
  FAsked = FStale;
  update(QRect(FStale.Left, FStale.Top, FStale.Width(), FStale.Height()));
}

bool TVxDrawPanel::ScrollPanel(int32_t DX, int32_t DY, const std::vector<TRect>& Parts) {
  const int32_t W = FBackBuffer->Width(), H = FBackBuffer->Height();
  if (FBackBuffer->Empty() || W != width() || H != height()) return false;
  update();
  // A buffer painted again as a whole at the next paint holds nothing to
  // keep.
  if (FStaleAll) return true;
  FBackBuffer->Scroll(DX, DY);
  auto Moved = [&](const TRect& R) {
    return TRect{std::clamp(R.Left + DX, 0, W), std::clamp(R.Top + DY, 0, H),
                 std::clamp(R.Right + DX, 0, W), std::clamp(R.Bottom + DY, 0, H)};
  };
  if (!FStale.IsEmpty()) FStale = Moved(FStale);
  for (TRect& R : FStaleParts) R = Moved(R);
  for (const TRect& R : Parts) {
    const TRect C{std::clamp(R.Left, 0, W), std::clamp(R.Top, 0, H), std::clamp(R.Right, 0, W),
                  std::clamp(R.Bottom, 0, H)};
    if (!C.IsEmpty()) FStaleParts.push_back(C);
  }
  // Scrolls piling up unpainted are painted again as a whole.
  if (FStaleParts.size() > 16) FStaleAll = true;
  return true;
}

// The bottom box runs the full width under the right box; the corner box
// shows only when both bars do.
void TVxDrawPanel::RealignBars() {
  if (!FBottomBox || !FRightBox) return;
  FBottomBox->setVisible(FScrollBars == ssHorizontal || FScrollBars == ssBoth);
  FRightBox->setVisible(FScrollBars == ssVertical || FScrollBars == ssBoth);
  FCornerBox->setVisible(!FRightBox->isHidden());
  LayoutChildren();
  Invalidate();
}

void TVxDrawPanel::LayoutChildren() {
  const int32_t W = width(), H = height(), B = FBarSize;
  const bool Bottom = !FBottomBox->isHidden();
  const bool Right = !FRightBox->isHidden();
  FBottomBox->setGeometry(0, H - B, W, B);
  FRightBox->setGeometry(W - B, 0, B, H - (Bottom ? B : 0));
  FYBar->setGeometry(0, 0, B, FRightBox->height());
  const int32_t CornerW = Right ? B - 1 : 0;
  FCornerBox->setGeometry(W - CornerW, 0, CornerW, B);
  int32_t X = 0;
  if (!FTabs->isHidden()) {
    FTabs->setGeometry(0, 0, FTabWidth, B);
    FSplitter->setGeometry(FTabWidth + 1, 0, SplitterWidth, B);
    X = FTabWidth + 1 + SplitterWidth;
  }
  FXBar->setGeometry(X, 0, std::max(0, W - CornerW - X), B);
}

void TVxDrawPanel::MoveSplitter(int32_t TabWidth) {
  FTabWidth = std::max(0, TabWidth);
  FSplitterTag = width();
  LayoutChildren();
}

bool TVxDrawPanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FSplitter) {
    const QEvent::Type T = Event->type();
    if (T != QEvent::MouseButtonPress && T != QEvent::MouseMove && T != QEvent::MouseButtonRelease)
      return QWidget::eventFilter(Watched, Event);
    auto* M = static_cast<QMouseEvent*>(Event);
    switch (T) {
      case QEvent::MouseButtonPress:
        FDragStartX = static_cast<int32_t>(M->globalPosition().x());
        FDragStartWidth = FTabWidth;
        return true;
      case QEvent::MouseMove:
        if (M->buttons() & Qt::LeftButton) {
          const int32_t DX = static_cast<int32_t>(M->globalPosition().x()) - FDragStartX;
          MoveSplitter(std::clamp(FDragStartWidth + DX, 0, std::max(0, width() - 2 * FBarSize)));
        }
        return true;
      case QEvent::MouseButtonRelease: return true;
      default: break;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Layout tabs

void TVxDrawPanel::ClearLayoutTabs() {
  FTabReverting = true;
  while (FTabs->count() > 0) FTabs->removeTab(0);
  FTabReverting = false;
  FLastTab = -1;
}

bool TVxDrawPanel::AddLayoutTab(const std::string& Name) {
  std::string N = Trimmed(Name);
  if (N.empty()) N = NextLayoutTabName();
  FTabReverting = true;
  FTabs->addTab(QString::fromStdString(" " + N + " "));
  FTabReverting = false;
  FLastTab = FTabs->currentIndex();
  UpdateTabColors();
  return true;
}

int32_t TVxDrawPanel::LayoutTabCount() const { return FTabs->count(); }

std::string TVxDrawPanel::LayoutTabCaption(int32_t Index) const {
  if (Index < 0 || Index >= FTabs->count()) return std::string();
  return FTabs->tabText(Index).toStdString();
}

int32_t TVxDrawPanel::TabIndex() const { return FTabs->currentIndex(); }

void TVxDrawPanel::SetTabIndex(int32_t Index) {
  FTabReverting = true;
  FTabs->setCurrentIndex(Index);
  FTabReverting = false;
  FLastTab = FTabs->currentIndex();
  UpdateTabColors();
}

std::string TVxDrawPanel::NextLayoutTabName() const {
  int64_t Largest = 0;
  for (int I = 1; I < FTabs->count(); ++I) {
    const std::string T = Trimmed(FTabs->tabText(I).toStdString());
    if (T.compare(0, LayoutWord.size(), LayoutWord) != 0) continue;
    int32_t N = 0;
    if (TryStrToInt(T.substr(LayoutWord.size()), N)) Largest = std::max<int64_t>(Largest, N);
  }
  return LayoutWord + IntToStr(Largest + 1);
}

bool TVxDrawPanel::LayoutTabsVisible() const { return !FTabs->isHidden(); }

void TVxDrawPanel::SetLayoutTabsVisible(bool Value) {
  FTabs->setVisible(Value);
  FSplitter->setVisible(Value);
  LayoutChildren();
}

void TVxDrawPanel::TabChanged(int Index) {
  if (FTabReverting) return;
  bool Allow = true;
  if (OnPanelTabChanging) OnPanelTabChanging(this, Index, Allow);
  if (OnTabChange) OnTabChange(this, Index, Allow);
  if (!Allow) {
    FTabReverting = true;
    FTabs->setCurrentIndex(FLastTab);
    FTabReverting = false;
  } else {
    FLastTab = Index;
  }
  UpdateTabColors();
}

void TVxDrawPanel::UpdateTabColors() {
  const QColor Gray = ToQColor(clGrayText);
  for (int I = 0; I < FTabs->count(); ++I)
    FTabs->setTabTextColor(I, I == FTabs->currentIndex() ? QColor(Qt::black) : Gray);
}

// ---------------------------------------------------------------------------
// Scroll bars

void TVxDrawPanel::UpdateScrollBars(double X1, double Y1, double X2, double Y2, double PosX,
                                    double PosY, double Percent) {
  auto Update = [&](QScrollBar* Bar, double W, double Pos, int32_t PanelSize) {
    if (W == 0) W = PanelSize - FBarSize;
    const double Lo = std::max(-W * Percent / 100, -2147483647.0);
    const double Hi = std::min(W * Percent / 100, 2147483647.0);
    const bool Blocked = Bar->blockSignals(true);
    Bar->setRange(ClampRound(std::min(Lo, Pos), -2147483646.0, 2147483646.0),
                  ClampRound(std::max(Hi, Pos), -2147483646.0, 2147483646.0));
    Bar->setPageStep(ClampRound(W / 6, -357913941.0, 357913941.0));
    Bar->setSingleStep(ClampRound(W / 50, -42949672.0, 42949672.0));
    Bar->setValue(ClampRound(Pos, -2147483646.0, 2147483646.0));
    Bar->blockSignals(Blocked);
  };
  Update(FXBar, X2 - X1, -PosX, width());
  Update(FYBar, Y2 - Y1, PosY, height());
}

// A scroll step is not clamped: a position beyond the range widens it.  The
// callback sees the new position.
void TVxDrawPanel::BarAction(QScrollBar* Bar, int32_t Kind, int Action) {
  const int64_t Cur = Bar->value();
  int64_t Pos = Cur;
  TScrollCode Code = scEndScroll;
  switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
      Pos = Cur - Bar->singleStep();
      Code = scLineUp;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      Pos = Cur + Bar->singleStep();
      Code = scLineDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      Pos = Cur - Bar->pageStep();
      Code = scPageUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      Pos = Cur + Bar->pageStep();
      Code = scPageDown;
      break;
    case QAbstractSlider::SliderToMinimum:
      Pos = Bar->minimum();
      Code = scTop;
      break;
    case QAbstractSlider::SliderToMaximum:
      Pos = Bar->maximum();
      Code = scBottom;
      break;
    case QAbstractSlider::SliderMove:
      Pos = Bar->sliderPosition();
      Code = scTrack;
      break;
    default: break;
  }
  Pos = std::clamp<int64_t>(Pos, -2147483646, 2147483646);
  const int32_t P = static_cast<int32_t>(Pos);
  if (P < Bar->minimum()) Bar->setMinimum(P);
  if (P > Bar->maximum()) Bar->setMaximum(P);
  Bar->setSliderPosition(P);
  if (OnPanelScroll) OnPanelScroll(this, Kind, P, Code);
  Invalidate();
}

// ---------------------------------------------------------------------------
// Events

void TVxDrawPanel::paintEvent(QPaintEvent* Event) {
  FAsked = TRect{0, 0, 0, 0};
  if (FBackBuffer->Width() != width() || FBackBuffer->Height() != height()) {
    FBackBuffer->SetSize(width(), height());
    FStaleAll = true;
  }
  QPainter Window(this);
  const QRect R = Event->rect().intersected(rect());
  if (!FBackBuffer->Empty()) {
    // While painting is held the window shows the back buffer as it stands;
    // what is stale stays so until the hold ends.
    if (FPaintHolds == 0) PaintBackBuffer();
    const QImage* Shown = &FBackBuffer->Image();
    if (FPaintHolds == 0 && OnPanelOverlay && !R.isEmpty()) {
      ComposeOverlay(TRect{R.left(), R.top(), R.right() + 1, R.bottom() + 1});
      Shown = &FFrame->Image();
    }
    // The back buffer holds opaque pixels only (every paint of it starts
    // from the panel colour), so it goes to the window as RGB32 over the
    // same memory: the window takes its pixels as they stand instead of
    // converting each from unpremultiplied ARGB.
    const QImage Opaque(Shown->constBits(), Shown->width(), Shown->height(), Shown->bytesPerLine(),
                        QImage::Format_RGB32);
    Window.setCompositionMode(QPainter::CompositionMode_Source);
    Window.drawImage(R, Opaque, R);
    Window.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  // The cursor shape, in XOR over the copied pixels, while the pointer is
  // over the panel.
  if (FPreviewMode || !FPointerInside) return;
  FWindowCanvas.SetPainter(&Window);
  FWindowCanvas.Lock();
  try {
    FXCursor->Paint(&FWindowCanvas);
  } catch (...) {
    FWindowCanvas.Unlock();
    FWindowCanvas.SetPainter(nullptr);
    throw;
  }
  FWindowCanvas.Unlock();
  FWindowCanvas.SetPainter(nullptr);
}

// The stale parts of the back buffer are painted again, each on its own;
// the rest still holds the drawing.
void TVxDrawPanel::PaintBackBuffer() {
  std::vector<TRect> Parts;
  if (FStaleAll) {
    Parts.push_back(FBackBuffer->BoundsRect());
  } else {
    if (!FStale.IsEmpty()) Parts.push_back(FStale);
    for (const TRect& R : FStaleParts)
      if (!R.IsEmpty()) Parts.push_back(R);
  }
  FStaleAll = false;
  FStale = TRect{0, 0, 0, 0};
  FStaleParts.clear();
  const TRect Whole = FBackBuffer->BoundsRect();
  for (const TRect& Part : Parts) {
    FBackBuffer->Lock();
    TVxCanvas32* Canvas = FBackBuffer->GetCanvas();
    Canvas->Lock();
    const TPaintUnlock Unlock{FBackBuffer.get(), Canvas};
    if (Part == Whole) {
      FBackBuffer->Clear(Color32(FColor));
      if (OnPanelPaint) OnPanelPaint(this, Canvas);
      continue;
    }
    FBackBuffer->RepaintPart(Part, PartReach, Color32(FColor), [&] {
      Canvas->SetClipRect(FBackBuffer->ClipRect());
      if (OnPanelPaint) OnPanelPaint(this, Canvas);
    });
    Canvas->ResetClip();
  }
}

// The frame shown in the window: the drawing of the back buffer in Part,
// and over it the overlay, painted afresh on every paint.  The back buffer
// itself never holds the overlay, so that a preview leaves nothing behind
// when it moves or goes.
void TVxDrawPanel::ComposeOverlay(const TRect& Part) {
  if (!FFrame) FFrame = std::make_unique<TVxBitmap>();
  if (FFrame->Width() != FBackBuffer->Width() || FFrame->Height() != FBackBuffer->Height())
    FFrame->SetSize(FBackBuffer->Width(), FBackBuffer->Height());
  const TRect Clip{std::max(Part.Left, 0), std::max(Part.Top, 0),
                   std::min(Part.Right, FFrame->Width()), std::min(Part.Bottom, FFrame->Height())};
  if (Clip.IsEmpty()) return;
  const size_t Bytes = static_cast<size_t>(Clip.Right - Clip.Left) * sizeof(TColor32);
  for (int32_t Y = Clip.Top; Y < Clip.Bottom; ++Y)
    std::memcpy(FFrame->ScanLine(Y) + Clip.Left, FBackBuffer->ScanLine(Y) + Clip.Left, Bytes);
  FFrame->Lock();
  TVxCanvas32* Canvas = FFrame->GetCanvas();
  Canvas->Lock();
  const TPaintUnlock Unlock{FFrame.get(), Canvas};
  FFrame->SetClipRect(Clip);
  Canvas->SetClipRect(FFrame->ClipRect());
  OnPanelOverlay(this, Canvas);
}

void TVxDrawPanel::HoldPaint() { ++FPaintHolds; }

void TVxDrawPanel::ReleasePaint() {
  if (FPaintHolds <= 0) return;
  if (--FPaintHolds == 0) Invalidate();
}

void TVxDrawPanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  FBackBuffer->SetSize(width(), height());
  FStaleAll = true;
  if (FSplitterTag > 0) {
    FTabWidth = static_cast<int32_t>(std::lround(double(width()) * FTabWidth / FSplitterTag));
    FSplitterTag = width();
  } else {
    FTabWidth = static_cast<int32_t>(std::trunc((width() - FBarSize) * 0.6));
    if (FTabWidth < 0) FTabWidth = 0;
    FSplitterTag = -width();
  }
  LayoutChildren();
  if (OnPanelResize) OnPanelResize(this);
}

void TVxDrawPanel::mousePressEvent(QMouseEvent* Event) {
  if (!FPreviewMode) {
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    bool Allow = true;
    if (OnPanelQueryPopup) OnPanelQueryPopup(this, Allow);
    const TShiftState Shift = ShiftOf(Event->modifiers(), Event->buttons());
    FRightPressed = Event->button() == Qt::RightButton;
    FRightPressAllowsMenu = Allow;
    const bool MenuTakesIt =
        FPopupMenu && Allow && Event->button() == Qt::RightButton && (Shift & ssRight);
    if (!MenuTakesIt && OnPanelMouse) {
      const QPoint P = Event->position().toPoint();
      OnPanelMouse(this, mkMouseDown, TPoint{P.x(), P.y()}, Shift, ButtonOf(Event->button()));
    }
  }
  FInDblClick = false;
}

// The cursor shape goes with the pointer: where the pointer left the panel
// nothing of it stays.
void TVxDrawPanel::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  SetPointerInside(true);
}

void TVxDrawPanel::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  SetPointerInside(false);
}

void TVxDrawPanel::SetPointerInside(bool Value) {
  if (Value == FPointerInside) return;
  FPointerInside = Value;
  InvalidateHostRect(FXCursor->ShapeRect(FXCursor->Position()));
}

void TVxDrawPanel::mouseMoveEvent(QMouseEvent* Event) {
  if (FPreviewMode) return;
  SetPointerInside(true);
  if (focusPolicy() != Qt::NoFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
  const QPoint P = Event->position().toPoint();
  if (OnPanelMouse)
    OnPanelMouse(this, mkMouseMove, TPoint{P.x(), P.y()},
                 ShiftOf(Event->modifiers(), Event->buttons()), mbLeft);
  FXCursor->MoveTo(&FWindowCanvas, TPoint{P.x(), P.y()});
}

void TVxDrawPanel::mouseReleaseEvent(QMouseEvent* Event) {
  if (!FPreviewMode && OnPanelMouse) {
    const QPoint P = Event->position().toPoint();
    // The released button still counts in the shift state, as on press.
    OnPanelMouse(this, mkMouseUp, TPoint{P.x(), P.y()},
                 ShiftOf(Event->modifiers(), Event->buttons() | Event->button()),
                 ButtonOf(Event->button()));
  }
  FInDblClick = false;
}

// The second press of a double click arrives here: the double click first,
// then the press with the flag still set.
void TVxDrawPanel::mouseDoubleClickEvent(QMouseEvent* Event) {
  FInDblClick = true;
  if (OnPanelDblClick) {
    const QPoint P = mapFromGlobal(QCursor::pos());
    OnPanelDblClick(this, TPoint{P.x(), P.y()});
  }
  mousePressEvent(Event);
}

void TVxDrawPanel::wheelEvent(QWheelEvent* Event) {
  if (FPreviewMode) return;
  uint16_t Keys = 0;
  const Qt::MouseButtons B = Event->buttons();
  const Qt::KeyboardModifiers M = Event->modifiers();
  if (B & Qt::LeftButton) Keys |= wkLButton;
  if (B & Qt::RightButton) Keys |= wkRButton;
  if (B & Qt::MiddleButton) Keys |= wkMButton;
  if (M & Qt::ShiftModifier) Keys |= wkShift;
  if (M & Qt::ControlModifier) Keys |= wkControl;
  const QPoint G = Event->globalPosition().toPoint();
  if (OnPanelWheel) OnPanelWheel(this, Keys, Event->angleDelta().y(), G.x(), G.y());
  Event->accept();
}

uint16_t TVxDrawPanel::VirtualKeyOf(int K) {
  if (K >= Qt::Key_A && K <= Qt::Key_Z) return static_cast<uint16_t>('A' + (K - Qt::Key_A));
  if (K >= Qt::Key_0 && K <= Qt::Key_9) return static_cast<uint16_t>('0' + (K - Qt::Key_0));
  if (K >= Qt::Key_F1 && K <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (K - Qt::Key_F1));
  switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

void TVxDrawPanel::keyPressEvent(QKeyEvent* Event) {
  const TShiftState Shift = ShiftOf(Event->modifiers(), QApplication::mouseButtons());
  uint16_t Key = VirtualKeyOf(Event->key());
  if (Key != 0 && OnPanelKey) OnPanelKey(this, 0, Key, Shift);
  if (!FPreviewMode) {
    const QString T = Event->text();
    if (!T.isEmpty() && OnPanelKey) {
      uint16_t Ch = T.at(0).unicode();
      OnPanelKey(this, 2, Ch, 0);
    }
  }
  Event->accept();
}

void TVxDrawPanel::keyReleaseEvent(QKeyEvent* Event) {
  if (Event->isAutoRepeat()) return;
  uint16_t Key = VirtualKeyOf(Event->key());
  if (Key != 0 && OnPanelKey)
    OnPanelKey(this, 1, Key, ShiftOf(Event->modifiers(), QApplication::mouseButtons()));
  Event->accept();
}

bool TVxDrawPanel::PopupAllowed(const QContextMenuEvent* Event) {
  if (Event->reason() == QContextMenuEvent::Mouse && FRightPressed) {
    FRightPressed = false;
    return FRightPressAllowsMenu;
  }
  bool Allow = true;
  if (OnPanelQueryPopup) OnPanelQueryPopup(this, Allow);
  return Allow;
}

void TVxDrawPanel::contextMenuEvent(QContextMenuEvent* Event) {
  if (PopupAllowed(Event) && FPopupMenu) FPopupMenu->popup(Event->globalPos());
  Event->accept();
}
