// A drawing canvas with the conventions of the Windows GDI, drawn through a
// QPainter on any paint device (the back buffer, a printer, a picture, a
// widget during its paint event):
// - LineTo and Polyline leave out the last pixel of a 1-pixel line;
// - Rectangle, Ellipse and FillRect take (Left, Top, Right, Bottom) and stay
//   inside Right - 1 and Bottom - 1;
// - TextOut places the top-left corner of the text at the point;
// - polygons are filled with the canvas's fill mode;
// - the pen mode is a raster operation on the pixels (on raster devices).
// Pen, brush and font are plain values; a change takes effect at the next
// drawing call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxGraphics.h"
#include "VxImage.h"

class QImage;
class QPainter;
class QPaintDevice;
class QPen;

enum TVxPenEndCap : uint8_t { pcRound, pcSquare, pcFlat };

struct TVxPen {
  TColor Color = clBlack;
  int32_t Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  // A geometric pen (see SetGeometricPen) keeps its caps and is filled with
  // a brush of BrushKind: 0 solid, 1 hollow, 2 and above the hatch style
  // BrushKind - 2 (0 horizontal .. 5 diagonal cross).  A plain pen of width
  // above 1 draws with round caps and joins, a 1-pixel pen leaves out the
  // last pixel of each line.
  bool Geometric = false;
  TVxPenEndCap EndCap = pcRound;
  uint8_t BrushKind = 0;
  // Dash lengths in pixels (on, off, on, ...) of psUserStyle.
  std::vector<uint8_t> UserDashes;
  friend bool operator==(const TVxPen&, const TVxPen&) = default;
};

struct TVxBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TVxBrush&, const TVxBrush&) = default;
};

struct TVxFont {
  std::string Name = "Liberation Sans";
  // Character height in pixels (the em size).
  int32_t Height = 13;
  TColor Color = clBlack;
  TVxFontStyles Style = 0;
  friend bool operator==(const TVxFont&, const TVxFont&) = default;
};

class TVxCanvas;
using TVxCanvasEvent = std::function<void(TVxCanvas* Sender)>;

class TVxCanvas {
 public:
  TVxCanvas();
  virtual ~TVxCanvas();
  TVxCanvas(const TVxCanvas&) = delete;
  TVxCanvas& operator=(const TVxCanvas&) = delete;

  // The paint device drawn on, nullptr when none.  Setting a device ends the
  // painter on the previous one and begins one on the new device.
  QPaintDevice* Handle() const { return FDevice; }
  void SetHandle(QPaintDevice* Device);
  // Draws through a painter owned by someone else (a widget's paint event);
  // nullptr detaches.  Replaces any device set with SetHandle.
  void SetPainter(QPainter* Painter);
  QPainter* Painter() const { return FPainter; }
  bool HandleAllocated() const { return FPainter != nullptr; }
  // The pixel size of the paint device; False (nothing set) without one.
  bool DeviceSize(int32_t& Width, int32_t& Height) const;

  TVxPen& Pen() { return FPen; }
  TVxBrush& Brush() { return FBrush; }
  TVxFont& Font() { return FFont; }
  const TVxPen& Pen() const { return FPen; }
  const TVxBrush& Brush() const { return FBrush; }
  const TVxFont& Font() const { return FFont; }
  TVxFillMode PolyFillMode() const { return FFillMode; }
  void SetPolyFillMode(TVxFillMode Value) { FFillMode = Value; }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint P) { FPenPos = P; }

  virtual void MoveTo(int32_t X, int32_t Y);
  virtual void LineTo(int32_t X, int32_t Y);

  // Lines through the points with the pen (last pixel left out).
  void Polyline(const TPointArray& Points);
  // Filled with the brush and outlined with the pen; fewer than two points
  // draw nothing.
  void Polygon(const TPointArray& Points);
  // Several closed rings filled as one shape with the fill mode.
  void PolyPolygon(const std::vector<TPointArray>& Rings);
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // Fills with the brush, no outline.
  void FillRect(const TRect& R);
  // The outline of R with a 1-pixel line in the brush colour.
  void FrameRect(const TRect& R);
  void TextOut(int32_t X, int32_t Y, const std::string& Text);
  // Pixel size of a text in the current font.
  int32_t TextWidth(const std::string& Text);
  int32_t TextHeight(const std::string& Text);
  // Writes one pixel (the pen mode does not apply).
  void SetPixel(int32_t X, int32_t Y, TColor Color);
  // Draws an image with its top-left corner at (X, Y).
  void Draw(int32_t X, int32_t Y, const TVxImage& Image);
  void Draw(int32_t X, int32_t Y, const QImage& Image);
  // Draws the Source part of an image into Dest, scaled.
  void CopyRect(const TRect& Dest, const QImage& Image, const TRect& Source);

  // Restricts drawing to R (device pixels); ResetClip lifts it.
  void SetClipRect(const TRect& R);
  void ResetClip();
  // Narrows the clip in force to R until the matching PopClip, which puts
  // the clip back exactly as it was (none when there was none).  Without an
  // active painter both do nothing.
  void PushClipRect(const TRect& R);
  void PopClip();

  // Use counter of the canvas (one thread: only counted).
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  int32_t LockCount() const { return FLockCount; }

  // Called after every drawing operation.
  TVxCanvasEvent OnChange;

 protected:
  void Changed();
  // The painter with the pen (or none) and the brush (or none) applied;
  // nullptr when there is no device or the pen mode is pmNop.
  QPainter* Prepare(bool UsePen, bool UseBrush);
  QPen MakeQPen() const;

  TPoint FPenPos;

 private:
  void EndOwnPainter();
  struct TClipState;

  QPaintDevice* FDevice = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr;
  TVxPen FPen;
  TVxBrush FBrush;
  TVxFont FFont;
  TVxFillMode FFillMode = fmAlternate;
  int32_t FLockCount = 0;
  std::vector<std::unique_ptr<TClipState>> FClipStack;
};

// The Qt composition mode of a pen mode (RasterOp modes for the bitwise
// modes); pmNop answers -1.
int VxCompositionMode(TPenMode Mode);
