// The owner-drawn grid of the table dialogs: one fixed header row, columns
// of given widths (resizable by dragging a header border), rows of a default
// height, whole-row selection of one row, horizontal grid lines only.  The
// dialogs' grids draw their cells and answer clicks on them.
#pragma once

#include <QAbstractScrollArea>

#include <vector>

class TVxDrawGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TVxDrawGrid(QWidget* Parent = nullptr);

  int ColCount() const { return static_cast<int>(FColWidths.size()); }
  int ColWidth(int Col) const;
  void SetColWidths(const std::vector<int>& Widths);
  void SetColWidth(int Col, int Width);
  // Rows including the header row.
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Count);
  int DefaultRowHeight() const { return FRowHeight; }
  // The selected row (1 .. RowCount-1), 0 when there is no data row.
  int Row() const { return FRow; }
  void SetRow(int Row);
  // The column of the last click, 0 at first.
  int Col() const { return FCol; }

  // A cell's rectangle in the viewport's coordinates (an empty rectangle
  // for a row scrolled out of view).
  QRect CellRect(int Col, int Row) const;
  // The cell under a viewport point; False outside every cell.
  bool MouseToCell(const QPoint& Pos, int& Col, int& Row) const;
  // Scrolls the selected row into view.
  void ShowRow(int Row);
  // A repaint of the cells.
  void Repaint();

 protected:
  // Draws one cell; the painter is clipped to it, its pen is the text
  // colour of the row and the background is already filled.
  virtual void DrawCell(QPainter& P, int Col, int Row, const QRect& Rect, bool Selected) = 0;
  // A press on a cell after the selection followed it (any button).
  virtual void CellMouseDown(Qt::MouseButton Button, int Col, int Row, const QPoint& Pos);
  // A double click on a data cell.
  virtual void CellDoubleClick(int Col, int Row);
  // The selected row changed (by mouse or keyboard).
  virtual void RowChanged() {}

  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;

 private:
  void UpdateScrollBars();
  int TopRow() const;
  int ColLeft(int Col) const;
  // The column whose right border lies within 3 pixels of X in the header.
  int BorderAt(int X) const;

  std::vector<int> FColWidths;
  int FRowCount = 1;
  int FRowHeight = 18;
  int FRow = 0;
  int FCol = 0;
  int FSizingCol = -1;
  int FSizingStart = 0;
  int FSizingWidth = 0;
};
