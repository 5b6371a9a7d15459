/*
 * Keeps one character's strokes cached in FStrokes and paints them inside a button. Changing the
 * symbol or the size rebuilds the cache, while a change of selection only repaints. SetShx does
 * neither, so Refresh has to follow it.
 */
#include "VxGdtSymbolPanel.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

#include "drawing/VxTextLayout.h"

TVxGdtSymbolPanel::TVxGdtSymbolPanel(QWidget* Parent) : QAbstractButton(Parent) {
  resize(33, 33);
  QFont F = font();
  F.setPointSize(12);
  setFont(F);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void TVxGdtSymbolPanel::SetSymbol(char Value) {
  if (Value == FSymbol) return;
  FSymbol = Value;
  RebuildStrokes();
  update();
}

void TVxGdtSymbolPanel::SetSelected(bool Value) {
  if (Value == FSelected) return;
  FSelected = Value;
  update();
}

void TVxGdtSymbolPanel::Refresh() {
  RebuildStrokes();
  update();
}

void TVxGdtSymbolPanel::RebuildStrokes() {
  FStrokes.clear();
  if (!FShx || !FSymbol) return;
  TVxTextParams Params;
  Params.WidthFactor = 1;
  Params.LineSpacing = 0;
  Params.Rotation = 0;
  Params.Alignment = taMiddleCenter;
  // The character is centred on the panel at 0.4 of its height, 13.2 pixels for a panel 33 high.
  ShxTextToStrokesOnly(FShx, std::string(1, FSymbol), TPoint2D{width() / 2.0, height() / 2.0},
                       0.4 * height(), Params, FStrokes);
}

void TVxGdtSymbolPanel::resizeEvent(QResizeEvent* Event) {
  QAbstractButton::resizeEvent(Event);
  RebuildStrokes();
}

void TVxGdtSymbolPanel::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QColor Back = FSelected ? Qt::white : Qt::black;
  const QColor Fore = FSelected ? Qt::black : Qt::white;
  P.fillRect(rect(), Back);
  P.setPen(QPen(Fore, 1));
  P.setBrush(Back);
  // Without strokes, as when no font is set, the character is drawn with the widget's own font.
  if (FStrokes.empty()) {
    if (FSymbol) P.drawText(QRect(5, 5, width() - 5, height() - 5), QString(QChar(FSymbol)));
    return;
  }
  const int H = height();
  for (const TPoint2DArray& S : FStrokes) {
    if (S.size() < 2) continue;
    QPolygon Poly;
    // Strokes run y upward but the widget runs y downward: at height 33 a point at y 10.5 lands on
    // row 23.
    for (const TPoint2D& Q : S)
      Poly << QPoint(static_cast<int>(std::trunc(Q.X)), H - static_cast<int>(std::trunc(Q.Y)));
    P.drawPolyline(Poly);
  }
}
