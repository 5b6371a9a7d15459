// The cursor of the drawing area: a cross-hair and a pick box painted over
// the back buffer by the drawing panel (an overlay: a mouse move repaints
// the old and the new place of the shape), or a cursor image of the cursor
// list when the style asks for one (pan, zoom) or SysCursor is set.
#pragma once

#include <cstdint>

#include "VxGraphics.h"
#include "util/VxGeoBase.h"

class QCursor;
class QImage;
class QPoint;
class TVxCanvas;

// What the cursor needs of its drawing panel.
class IVxCursorHost {
 public:
  virtual ~IVxCursorHost() = default;
  // Whether the panel has a window to show the cursor in.
  virtual bool CursorHostHasWindow() const = 0;
  // Sets the mouse cursor of the panel to a cursor number (crNone,
  // crVxIdle .. crVxZoom, crDefault).
  virtual void SetHostCursor(int32_t Cursor) = 0;
  virtual int32_t HostCursor() const = 0;
  // Schedules a repaint of a rectangle of client pixels, or of everything.
  virtual void InvalidateHostRect(const TRect& R) = 0;
  virtual void InvalidateHost() = 0;
};

class TVxCursor {
 public:
  explicit TVxCursor(IVxCursorHost* Panel);
  ~TVxCursor();
  TVxCursor(const TVxCursor&) = delete;
  TVxCursor& operator=(const TVxCursor&) = delete;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TVxCursorStyle Style() const { return FStyle; }
  void SetStyle(TVxCursorStyle Value);
  int32_t PickSize() const { return FPickSize; }
  void SetPickSize(int32_t Value);
  int32_t CrossSize() const { return FCrossSize; }
  void SetCrossSize(int32_t Value);
  bool SysCursor() const { return FSysCursor; }
  void SetSysCursor(bool Value);
  TPoint Position() const { return FPosition; }
  IVxCursorHost* Panel() const { return FPanel; }

  // Draws the style's shape at the point with the canvas's current pen;
  // False (nothing drawn) without a canvas or with SysCursor.
  bool DrawShape(TVxCanvas* Canvas, TPoint Point);
  // A mouse move: the shape moves to the point (its old and new places are
  // repainted).  False without a panel window, with SysCursor, and for the
  // styles without a shape (which only store the point).
  bool MoveTo(TVxCanvas* Canvas, TPoint Point);
  // Paints the shape at Position with the cursor colour in XOR mode, after
  // the panel has copied the back buffer.  False when there is no shape.
  bool Paint(TVxCanvas* Canvas);

  // The client rectangle the shape covers at a point (for repainting).
  TRect ShapeRect(TPoint Point) const;

 private:
  bool HasShape() const;
  void InvalidateAround(int32_t HalfSize);

  IVxCursorHost* FPanel;
  TColor FColor = clWhite;
  TVxCursorStyle FStyle = csIdle;
  int32_t FPickSize = 4;
  int32_t FCrossSize = 28;
  TPoint FPosition{-1, -1};
  bool FSysCursor = false;
};

// The cursor list: the image (32 x 32, ARGB32) and hot spot of an own cursor
// (crVxIdle, crVxDraw, crVxPick, crVxZoom); a null image for the others.
QImage VxCursorImage(int32_t Cursor, QPoint* HotSpot = nullptr);
// The Qt cursor of a cursor number: crNone the blank cursor, crVxPan the
// open hand, the own cursors from their images, the arrow otherwise.
QCursor VxCursorFor(int32_t Cursor);
