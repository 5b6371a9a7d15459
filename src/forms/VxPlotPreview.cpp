/*
 * Builds a dialog with a button bar above a drawing panel and shows in it a layout that it only
 * borrows. Panel events reach the layout through the callbacks of FLink, which are set at the
 * first show; the buttons start pan and zoom actions on the layout or fit the sheet again, and
 * printing is passed on to PrintCallback. FLayout and FShown tie the steps together: a layout set
 * before the first show is fitted by FormShow, one set later by SetLayout itself. The layout draws
 * through the link, so the destructor detaches it before the link goes.
 */
#include "VxPlotPreview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "VxActionPan.h"
#include "VxActionZoom.h"
#include "VxCursor.h"
#include "VxDrawPanel.h"
#include "VxIcons.h"
#include "VxLayout.h"
#include "VxPanelLink.h"

namespace {

QToolButton* SpeedButton(QWidget* Parent, const char* Name, const char* Hint, const char* Icon) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(QString::fromUtf8(Name));
  B->setToolTip(QString::fromUtf8(Hint));
  B->setIcon(VxIcon(QString::fromUtf8(Icon)));
  B->setAutoRaise(true);
  B->setFixedSize(24, 22);
  return B;
}

// Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double V) { return static_cast<int>(std::nearbyint(V)); }

}  // namespace

TVxPreviewForm::TVxPreviewForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("preview"));
  setWindowTitle(QString::fromUtf8(VxPreviewFormCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(722, 573);

  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  Main->setSpacing(0);
  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(24);
  auto* Bar = new QHBoxLayout(pnlTop);
  Bar->setContentsMargins(2, 1, 2, 1);
  Bar->setSpacing(1);
  btnPrint = SpeedButton(pnlTop, "print", "Print", "print");
  btnPan = SpeedButton(pnlTop, "pan", "Pan", "pan");
  btnZoomReal = SpeedButton(pnlTop, "zoom", "Zoom", "zoomreal");
  btnZoomOrg = SpeedButton(pnlTop, "zoomorg", "Zoom Original", "zoomall");
  btnZoomWindow = SpeedButton(pnlTop, "zoomwindow", "Zoom Window", "zoomwin");
  btnZoomWindow->setVisible(false);
  for (QToolButton* B : {btnPrint, btnPan, btnZoomReal, btnZoomOrg, btnZoomWindow})
    Bar->addWidget(B);
  Bar->addStretch(1);
  Main->addWidget(pnlTop);

  pnlClient = new QWidget(this);
  pnlClient->setObjectName(QStringLiteral("pnlClient"));
  auto* Client = new QVBoxLayout(pnlClient);
  Client->setContentsMargins(0, 0, 0, 0);
  FDrawPanel = new TVxDrawPanel(pnlClient);
  FDrawPanel->XCursor()->SetSysCursor(true);
  FDrawPanel->SetScrollBars(ssNone);
  Client->addWidget(FDrawPanel);
  Main->addWidget(pnlClient, 1);
  // The link is built on the panel, so it comes after it; the destructor drops it while the panel,
  // a child widget, still exists.
  FLink = std::make_unique<TVxPanelLink>(FDrawPanel);

  connect(btnPrint, &QToolButton::clicked, this, &TVxPreviewForm::btnPrintClick);
  connect(btnPan, &QToolButton::clicked, this, &TVxPreviewForm::btnPanClick);
  connect(btnZoomReal, &QToolButton::clicked, this, &TVxPreviewForm::btnZoomRealClick);
  connect(btnZoomOrg, &QToolButton::clicked, this, &TVxPreviewForm::btnZoomOrgClick);
  connect(btnZoomWindow, &QToolButton::clicked, this, &TVxPreviewForm::btnZoomWindowClick);

  // A little inside the screen: 10 % from the left, 5 % from the top, 85 %
  // of its width and height.
  if (const QScreen* S = QGuiApplication::primaryScreen()) {
    const QRect G = S->geometry();
    // A 1920 x 1080 screen gives left 192, top 54, width 1632 and height 918. The 722 x 573 set
    // above stays only when no primary screen is reported.
    setGeometry(RoundHalfEven(G.width() * 0.10), RoundHalfEven(G.height() * 0.05),
                RoundHalfEven(G.width() * 0.85), RoundHalfEven(G.height() * 0.85));
  }
}

// The layout is detached only while it still draws through this link; if it has been given another
// panel since, that one is left alone.
TVxPreviewForm::~TVxPreviewForm() {
  // The layout stays with the driver; it no longer draws here.
  if (FLayout && FLayout->DrawPanel() == FLink.get()) FLayout->SetDrawPanel(nullptr);
  FLink->PanelCallbacks().Clear();
  FLink.reset();
  FLayout = nullptr;
}

void TVxPreviewForm::SetLayout(TVxLayout* ALayout) {
  if (!ALayout || ALayout == FLayout) return;
  FLayout = ALayout;
  FLayout->SetGridOn(false);
  FLayout->SetSnapOn(false);
  FLayout->SetOSnapOn(false);
  FLayout->SetOrthoOn(false);
  FLayout->SetBackColor(clAppWorkSpace);
  FLayout->SetDrawPanel(FLink.get());
  FLayout->SetPreviewMode(true);
  // Before the first show the panel may not have its final size, so the fitting is left to
  // FormShow.
  if (FShown) ResetView();
}

// The callbacks look up FLayout at each call, so a layout set later is served without connecting
// again, and events that arrive without a layout do nothing.
void TVxPreviewForm::ConnectPanel() {
  TVxPanelCallbacks& C = FLink->PanelCallbacks();
  C.OnPaint = [this](IVxDrawPanel* S, TVxCanvas* Canvas) {
    if (!FLayout) return;
    FLayout->Paint(S, Canvas, 1);
    FLayout->PaintOverlay(S, Canvas);
  };
  C.OnMouse = [this](IVxDrawPanel* S, TVxMouseKind Kind, TPoint& P, TShiftState Shift,
                     TMouseButton Button) {
    if (FLayout) FLayout->PanelMouse(S, Kind, P, Shift, Button);
  };
  C.OnWheel = [this](IVxDrawPanel* S, TShiftState Keys, int16_t Delta, int16_t X, int16_t Y) {
    if (FLayout) FLayout->PanelWheel(S, Keys, Delta, X, Y);
  };
  // Resizes before the first show are dropped; ResetView then hands the panel's size to the
  // layout.
  C.OnResize = [this](IVxDrawPanel*) {
    if (FLayout && FShown) FLayout->Resize(FDrawPanel->width(), FDrawPanel->height());
  };
}

// Qt sends a show event each time the dialog appears. FShown does not fall back to false, so
// hiding and showing again keeps the view the user had.
void TVxPreviewForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!FShown) FormShow();
}

void TVxPreviewForm::FormShow() {
  ConnectPanel();
  ResetView();
  // Set last, so a resize that arrives during ResetView is not passed on by OnResize.
  FShown = true;
}

void TVxPreviewForm::ResetView() {
  if (!FLayout) return;
  // The layout takes the panel's present size before ZoomWindow fits the rectangle to it.
  FLayout->Resize(FDrawPanel->width(), FDrawPanel->height());
  // The extents of the sheet: its paper and whatever lies on it.
  const TPoint2D A = FLayout->PaperLimMin(), B = FLayout->PaperLimMax();
  TRect2D R{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
  const TRect2D E = FLayout->GetExtents();
  // Extents that are not valid leave the paper alone as the target. Otherwise both are joined:
  // paper from (0, 0) to (297, 210) and extents from (-10, 20) to (300, 150) give (-10, 0) to
  // (300, 210).
  if (IsValidRect(E))
    R = TRect2D{std::min(R.X1, E.X1), std::min(R.Y1, E.Y1), std::max(R.X2, E.X2),
                std::max(R.Y2, E.Y2)};
  FLayout->ZoomWindow(R, true);
  FLayout->SetZoomScale(90);
  FLayout->Invalidate();
}

void TVxPreviewForm::btnPrintClick() {
  if (PrintCallback) PrintCallback(this);
}

// Whatever action still runs is cancelled before the new one starts; the two zoom actions below
// keep the same order.
void TVxPreviewForm::btnPanClick() {
  if (!FLayout) return;
  FLayout->CancelActions();
  FLayout->StartAction(VxActionClassOf<TVxActionPanReal>(), std::string());
}

void TVxPreviewForm::btnZoomRealClick() {
  if (!FLayout) return;
  FLayout->CancelActions();
  FLayout->StartAction(VxActionClassOf<TVxActionZoom>(), "real");
}

void TVxPreviewForm::btnZoomWindowClick() {
  if (!FLayout) return;
  FLayout->CancelActions();
  FLayout->StartAction(VxActionClassOf<TVxActionZoom>(), "window");
}

void TVxPreviewForm::btnZoomOrgClick() { ResetView(); }
