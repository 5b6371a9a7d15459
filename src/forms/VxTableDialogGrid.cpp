/*
 * Lays out, paints and scrolls a table whose row 0 is a fixed header, leaving cell contents and
 * the answer to clicks to subclasses. Positions are derived from the scroll bar values and the
 * column widths, so painting and hit testing agree because both start from TopRow and ColLeft. A
 * change of widths, row count or viewport size must be followed by UpdateScrollBars. Mouse and
 * keyboard selection both set FRow first and then call RowChanged, while a drag on a header border
 * resizes a column through the FSizing fields.
 */
#include "VxTableDialogGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

TVxDrawGrid::TVxDrawGrid(QWidget* Parent) : QAbstractScrollArea(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Move events must arrive with no button held, or the cursor could not change over a header
  // border before the press.
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int TVxDrawGrid::ColWidth(int Col) const {
  return Col >= 0 && Col < ColCount() ? FColWidths[static_cast<size_t>(Col)] : 0;
}

void TVxDrawGrid::SetColWidths(const std::vector<int>& Widths) {
  FColWidths = Widths;
  UpdateScrollBars();
  Repaint();
}

// Widths below 4 become 4, so a dragged column cannot vanish; SetColWidths applies no such
// minimum.
void TVxDrawGrid::SetColWidth(int Col, int Width) {
  if (Col < 0 || Col >= ColCount()) return;
  FColWidths[static_cast<size_t>(Col)] = std::max(4, Width);
  UpdateScrollBars();
  Repaint();
}

// The header counts as a row, so the count stays at 1 or more. The selection is clamped: shrinking
// from 10 rows to 4 moves row 8 to row 3. RowChanged is not called here, so a caller that follows
// the selection must refresh itself.
void TVxDrawGrid::SetRowCount(int Count) {
  FRowCount = std::max(1, Count);
  if (FRow >= FRowCount) FRow = FRowCount - 1;
  if (FRow < 1 && FRowCount > 1) FRow = 1;
  if (FRowCount <= 1) FRow = 0;
  UpdateScrollBars();
  Repaint();
}

// Rows out of range are ignored, not clamped, which stops the arrow keys at both ends and keeps
// the header from being selected.
void TVxDrawGrid::SetRow(int Row) {
  if (Row < 1 || Row >= FRowCount) return;
  if (Row == FRow) return;
  FRow = Row;
  ShowRow(Row);
  Repaint();
  RowChanged();
}

int TVxDrawGrid::TopRow() const { return 1 + verticalScrollBar()->value(); }

int TVxDrawGrid::ColLeft(int Col) const {
  int X = -horizontalScrollBar()->value();
  for (int C = 0; C < Col && C < ColCount(); ++C) X += FColWidths[static_cast<size_t>(C)];
  return X;
}

// Among valid rows only those scrolled off the top come back empty; a row below the viewport still
// gets a rectangle. With rows of 18 pixels and TopRow 3, row 4 starts at (4 - 3 + 1) * 18 = 36,
// the extra line being the header.
QRect TVxDrawGrid::CellRect(int Col, int Row) const {
  if (Col < 0 || Col >= ColCount() || Row < 0 || Row >= FRowCount) return QRect();
  int Y = 0;
  if (Row > 0) {
    if (Row < TopRow()) return QRect();
    Y = (Row - TopRow() + 1) * FRowHeight;
  }
  return QRect(ColLeft(Col), Y, ColWidth(Col), FRowHeight);
}

// Col and Row count only when the result is true: Row is already written when no column is found.
bool TVxDrawGrid::MouseToCell(const QPoint& Pos, int& Col, int& Row) const {
  if (Pos.y() < 0 || Pos.x() < 0) return false;
  const int Line = Pos.y() / FRowHeight;
  Row = Line == 0 ? 0 : TopRow() + Line - 1;
  if (Row >= FRowCount) return false;
  int X = ColLeft(0);
  for (int C = 0; C < ColCount(); ++C) {
    const int W = FColWidths[static_cast<size_t>(C)];
    if (Pos.x() >= X && Pos.x() < X + W) {
      Col = C;
      return true;
    }
    X += W;
  }
  return false;
}

// Scrolls no further than needed: with 4 visible data rows and TopRow 1, row 10 sets the bar to 10
// - 4 = 6, so rows 7 to 10 show.
void TVxDrawGrid::ShowRow(int Row) {
  const int Visible = std::max(1, viewport()->height() / FRowHeight - 1);
  QScrollBar* Bar = verticalScrollBar();
  if (Row < TopRow())
    Bar->setValue(Row - 1);
  else if (Row >= TopRow() + Visible)
    Bar->setValue(Row - Visible);
}

void TVxDrawGrid::Repaint() { viewport()->update(); }

void TVxDrawGrid::CellMouseDown(Qt::MouseButton, int, int, const QPoint&) {}

void TVxDrawGrid::CellDoubleClick(int, int) {}

void TVxDrawGrid::UpdateScrollBars() {
  // One line goes to the header: a viewport 100 pixels high with rows of 18 holds 100 / 18 - 1 = 4
  // whole data rows.
  const int Visible = std::max(1, viewport()->height() / FRowHeight - 1);
  verticalScrollBar()->setRange(0, std::max(0, FRowCount - 1 - Visible));
  verticalScrollBar()->setPageStep(Visible);
  int Total = 0;
  for (int W : FColWidths) Total += W;
  horizontalScrollBar()->setRange(0, std::max(0, Total - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void TVxDrawGrid::paintEvent(QPaintEvent*) {
  QPainter P(viewport());
  const QPalette& Pal = palette();
  const QColor Line = Pal.color(QPalette::Mid);
  auto PaintRow = [&](int Row, int Y) {
    const bool Header = Row == 0;
    const bool Selected = !Header && Row == FRow;
    const QRect RowRect(0, Y, viewport()->width(), FRowHeight);
    if (Header)
      P.fillRect(RowRect, Pal.color(QPalette::Button));
    else if (Selected)
      P.fillRect(RowRect, Pal.color(hasFocus() ? QPalette::Highlight : QPalette::Midlight));
    for (int C = 0; C < ColCount(); ++C) {
      const QRect Cell = CellRect(C, Row);
      if (Cell.isEmpty() || Cell.right() < 0 || Cell.left() > viewport()->width()) continue;
      // Keeps the clip and whatever DrawCell does to the painter from leaking into the border and
      // the next cell.
      P.save();
      P.setClipRect(Cell);
      P.setPen(Pal.color(Selected && hasFocus() ? QPalette::HighlightedText
                         : Header               ? QPalette::ButtonText
                                                : QPalette::Text));
      DrawCell(P, C, Row, Cell, Selected);
      P.restore();
      if (Header) {
        // The header keeps its column borders.
        P.setPen(Line);
        P.drawLine(Cell.right(), Cell.top() + 2, Cell.right(), Cell.bottom() - 2);
      }
    }
    P.setPen(Line);
    P.drawLine(0, Y + FRowHeight - 1, viewport()->width(), Y + FRowHeight - 1);
  };
  int Y = FRowHeight;
  // Runs until Y passes the bottom, so a row that is only partly visible is drawn too.
  for (int Row = TopRow(); Row < FRowCount && Y < viewport()->height(); ++Row, Y += FRowHeight)
    PaintRow(Row, Y);
  PaintRow(0, 0);
}

// Borders are tried from the left, so where two lie within reach the left column wins; -1 means
// none.
int TVxDrawGrid::BorderAt(int X) const {
  for (int C = 0; C < ColCount(); ++C) {
    const int Right = ColLeft(C) + ColWidth(C);
    if (std::abs(X - Right) <= 3) return C;
  }
  return -1;
}

void TVxDrawGrid::mousePressEvent(QMouseEvent* Event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint Pos = Event->position().toPoint();
  int Col = 0, Row = 0;
  // A left press in the header only starts a drag, or none when BorderAt gives -1; it never
  // reaches CellMouseDown.
  if (Pos.y() < FRowHeight && Event->button() == Qt::LeftButton) {
    FSizingCol = BorderAt(Pos.x());
    FSizingStart = Pos.x();
    FSizingWidth = ColWidth(FSizingCol);
    return;
  }
  if (!MouseToCell(Pos, Col, Row) || Row < 1) return;
  FCol = Col;
  if (Row != FRow) {
    FRow = Row;
    Repaint();
    RowChanged();
  }
  CellMouseDown(Event->button(), Col, Row, Pos);
}

void TVxDrawGrid::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint Pos = Event->position().toPoint();
  if (FSizingCol >= 0 && (Event->buttons() & Qt::LeftButton)) {
    // Measured from the press, not from the last move: width 80, pressed at 100, now at 130 gives
    // 110.
    SetColWidth(FSizingCol, FSizingWidth + Pos.x() - FSizingStart);
    return;
  }
  viewport()->setCursor(Pos.y() < FRowHeight && BorderAt(Pos.x()) >= 0 ? Qt::SplitHCursor
                                                                       : Qt::ArrowCursor);
}

void TVxDrawGrid::mouseReleaseEvent(QMouseEvent*) { FSizingCol = -1; }

void TVxDrawGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  int Col = 0, Row = 0;
  if (MouseToCell(Event->position().toPoint(), Col, Row) && Row >= 1) CellDoubleClick(Col, Row);
}

void TVxDrawGrid::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Up: SetRow(FRow - 1); break;
    case Qt::Key_Down: SetRow(FRow + 1); break;
    case Qt::Key_Home: SetRow(1); break;
    case Qt::Key_End: SetRow(FRowCount - 1); break;
    // The base class must see the other keys: it scrolls on the page keys and passes on what it
    // does not use, such as Escape for the dialog.
    default: QAbstractScrollArea::keyPressEvent(Event); return;
  }
}

void TVxDrawGrid::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  UpdateScrollBars();
}

// The whole viewport is redrawn instead of shifted, because the header must stay in place.
void TVxDrawGrid::scrollContentsBy(int, int) { Repaint(); }
