// A small square control showing one GDT character (a tolerance symbol, a
// material condition, the diameter or the projected-zone sign) drawn with
// the strokes of the GDT SHX font: white on black, or black on white when
// highlighted.  A click is a button's click, so dialogs react to it like
// to any button.
#pragma once

#include <QAbstractButton>

#include "VxGeoBase.h"

class TVxShx;

class TVxGdtSymbolPanel : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TVxGdtSymbolPanel(QWidget* Parent = nullptr);

  TVxShx* Shx() const { return FShx; }
  // The font is not owned; Refresh draws with it.
  void SetShx(TVxShx* Value) { FShx = Value; }
  // The character shown; 0 is none.
  char Symbol() const { return FSymbol; }
  void SetSymbol(char Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  // Rebuilds the strokes (after the font or the size changed) and repaints.
  void Refresh();
  void RebuildStrokes();
  // The character's strokes in panel pixels, y upward.
  const TPoint2DArrays& Strokes() const { return FStrokes; }

  QSize sizeHint() const override { return QSize(33, 33); }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  TVxShx* FShx = nullptr;
  char FSymbol = 0;
  bool FSelected = false;
  TPoint2DArrays FStrokes;
};
