/*
 * Shows a cross-hair or pick box at the mouse position by asking the panel for repaints. MoveTo
 * stores the new point and invalidates the old and new places; Paint later draws the shape there
 * in XOR. HasShape gates both, so for pan, zoom or a system cursor the panel's own mouse cursor is
 * used instead. The free functions at the end turn cursor numbers into images and Qt cursors.
 */
#include "VxCursor.h"

#include <QCursor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <QPixmap>

#include "VxCanvas.h"
#include "VxPixelOffsets.h"

TVxCursor::TVxCursor(IVxCursorHost* Panel) : FPanel(Panel) {}

TVxCursor::~TVxCursor() { FPanel = nullptr; }

bool TVxCursor::HasShape() const {
  return !FSysCursor && (FStyle == csIdle || FStyle == csDraw || FStyle == csPick);
}

void TVxCursor::InvalidateAround(int32_t HalfSize) {
  if (!FPanel || !FPanel->CursorHostHasWindow()) return;
  // The far sides get HalfSize + 1 because Right and Bottom of a TRect lie just outside; PixelAdd
  // keeps that sum from overflowing.
  FPanel->InvalidateHostRect(RectAroundPixel(FPosition, -HalfSize, -HalfSize, PixelAdd(HalfSize, 1),
                                             PixelAdd(HalfSize, 1)));
}

void TVxCursor::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  InvalidateAround(FCrossSize + 2);
}

void TVxCursor::SetStyle(TVxCursorStyle Value) {
  if (Value == FStyle) return;
  if (FPanel) {
    // The painted styles hide the mouse cursor, which would otherwise show on top of the shape.
    switch (Value) {
      case csNone: FPanel->SetHostCursor(crNone); break;
      case csIdle: FPanel->SetHostCursor(FSysCursor ? crVxIdle : crNone); break;
      case csDraw: FPanel->SetHostCursor(FSysCursor ? crVxDraw : crNone); break;
      case csPick: FPanel->SetHostCursor(FSysCursor ? crVxPick : crNone); break;
      case csPan: FPanel->SetHostCursor(crVxPan); break;
      case csZoom: FPanel->SetHostCursor(crVxZoom); break;
    }
  }
  // Read before FStyle changes, since HasShape depends on it. With the default sizes, idle to pick
  // repaints a half size of 28, idle to pan 30.
  const bool OldShape = HasShape();
  FStyle = Value;
  // The area of the old shape (and of the new one) is repainted.
  InvalidateAround(std::max(FCrossSize, FPickSize) + (OldShape && HasShape() ? 0 : 2));
}

void TVxCursor::SetPickSize(int32_t Value) {
  if (Value == FPickSize) return;
  FPickSize = Value;
  // The old size is already overwritten, so the whole panel is repainted to clear the old shape as
  // well.
  if (FPanel && FPanel->CursorHostHasWindow()) FPanel->InvalidateHost();
}

void TVxCursor::SetCrossSize(int32_t Value) {
  if (Value == FCrossSize) return;
  FCrossSize = Value;
  if (FPanel && FPanel->CursorHostHasWindow()) FPanel->InvalidateHost();
}

void TVxCursor::SetSysCursor(bool Value) {
  FSysCursor = Value;
  if (FPanel) FPanel->SetHostCursor(crVxIdle);
  InvalidateAround(std::max(FCrossSize, FPickSize) + 2);
}

TRect TVxCursor::ShapeRect(TPoint P) const {
  const int32_t H = PixelAdd(std::max(FCrossSize, FPickSize), 1);
  return RectAroundPixel(P, -H, -H, PixelAdd(H, 1), PixelAdd(H, 1));
}

bool TVxCursor::DrawShape(TVxCanvas* Canvas, TPoint P) {
  if (!Canvas || FSysCursor) return false;
  if (FStyle == csIdle || FStyle == csDraw) {
    // P may lie at the ends of the int range: the arms' ends saturate.
    Canvas->MoveTo(PixelAdd(P.X, -FCrossSize), P.Y);
    // LineTo leaves out its last pixel, hence the extra 1: with size 28 at X = 100 the arm goes
    // from 72 to 129 and ends on pixel 128.
    Canvas->LineTo(PixelAdd(P.X, PixelAdd(FCrossSize, 1)), P.Y);
    Canvas->MoveTo(P.X, PixelAdd(P.Y, -FCrossSize));
    Canvas->LineTo(P.X, PixelAdd(P.Y, PixelAdd(FCrossSize, 1)));
  }
  if (FStyle == csIdle || FStyle == csPick) {
    const TBrushStyle Saved = Canvas->Brush().Style;
    Canvas->Brush().Style = bsClear;
    const TRect R = RectAroundPixel(P, FPickSize);
    Canvas->Polygon({{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}});
    Canvas->Brush().Style = Saved;
  }
  return true;
}

bool TVxCursor::MoveTo(TVxCanvas* Canvas, TPoint Point) {
  if (!FPanel || !FPanel->CursorHostHasWindow() || FSysCursor) return false;
  if (!HasShape()) {
    // Stored without a repaint, so a shape style chosen later starts at the latest point.
    FPosition = Point;
    return false;
  }
  if (!Canvas) return true;
  if (FPanel->HostCursor() != crNone) FPanel->SetHostCursor(crNone);
  if (Point == FPosition) return true;
  // Has to come before FPosition is overwritten, or the old shape would stay on screen.
  FPanel->InvalidateHostRect(ShapeRect(FPosition));
  FPosition = Point;
  FPanel->InvalidateHostRect(ShapeRect(FPosition));
  return true;
}

bool TVxCursor::Paint(TVxCanvas* Canvas) {
  if (!HasShape() || !FPanel || !FPanel->CursorHostHasWindow()) return false;
  if (!Canvas) return true;
  if (FPanel->HostCursor() != crNone) FPanel->SetHostCursor(crNone);
  TVxPen& Pen = Canvas->Pen();
  const TVxPen Saved = Pen;
  // A default pen drops the width, dashes and caps of earlier drawing; XOR with the default white
  // inverts the colour beneath.
  Pen = TVxPen{};
  Pen.Color = FColor;
  Pen.Mode = pmXor;
  DrawShape(Canvas, FPosition);
  Pen = Saved;
  // The caller's pen is back except for its mode, which becomes pmCopy.
  Pen.Mode = pmCopy;
  return true;
}

// ---------------------------------------------------------------------------
// Cursor images: black strokes with a white rim, readable on any background.

namespace {

// Runs Draw twice, white and 3 pixels wide, then black and 1 wide on top, leaving one white pixel
// on either side. Square caps carry the rim past the line ends. Draw must keep the pen it is
// given.
void Stroke(QImage& Img, const std::function<void(QPainter&)>& Draw) {
  for (int Pass = 0; Pass < 2; ++Pass) {
    QPainter P(&Img);
    QPen Pen(Pass == 0 ? Qt::white : Qt::black);
    Pen.setWidth(Pass == 0 ? 3 : 1);
    Pen.setCapStyle(Qt::SquareCap);
    P.setPen(Pen);
    P.setBrush(Qt::NoBrush);
    Draw(P);
  }
}

}  // namespace

QImage VxCursorImage(int32_t Cursor, QPoint* HotSpot) {
  QImage Img(32, 32, QImage::Format_ARGB32);
  Img.fill(Qt::transparent);
  QPoint Hot(15, 15);
  switch (Cursor) {
    case crVxIdle:
      Stroke(Img, [](QPainter& P) {
        P.drawLine(1, 15, 30, 15);
        P.drawLine(15, 1, 15, 30);
        P.drawRect(12, 12, 6, 6);
      });
      break;
    case crVxDraw:
      Stroke(Img, [](QPainter& P) {
        P.drawLine(1, 15, 30, 15);
        P.drawLine(15, 1, 15, 30);
      });
      break;
    case crVxPick:
      // This box spans 12 to 20, so its centre is 16; the idle box spans 12 to 18 around 15.
      Hot = QPoint(16, 16);
      Stroke(Img, [](QPainter& P) { P.drawRect(12, 12, 8, 8); });
      break;
    case crVxZoom:
      Hot = QPoint(16, 16);
      Stroke(Img, [](QPainter& P) {
        P.drawEllipse(QPoint(12, 12), 8, 8);
        P.drawLine(18, 18, 27, 27);
        P.drawLine(9, 12, 15, 12);  // plus
        P.drawLine(12, 9, 12, 15);
        P.drawLine(24, 6, 29, 6);  // minus
      });
      break;
    default:
      if (HotSpot) *HotSpot = QPoint(0, 0);
      return QImage();
  }
  if (HotSpot) *HotSpot = Hot;
  return Img;
}

QCursor VxCursorFor(int32_t Cursor) {
  switch (Cursor) {
    case crNone: return QCursor(Qt::BlankCursor);
    case crVxPan: return QCursor(Qt::OpenHandCursor);
    case crVxIdle:
    case crVxDraw:
    case crVxPick:
    case crVxZoom: {
      QPoint Hot;
      // Fills Hot before it is read below; the QPixmap made from the image needs a running GUI
      // application.
      const QImage Img = VxCursorImage(Cursor, &Hot);
      return QCursor(QPixmap::fromImage(Img), Hot.x(), Hot.y());
    }
    default: return QCursor(Qt::ArrowCursor);
  }
}
