// The 32-bit back buffer of the drawing panel: a top-down ARGB32 image whose
// pixel memory the bitmap writes directly for 1-pixel lines (clipped,
// dashed), runs and rectangles, and a canvas bound to it that sends 1-pixel
// lines to that rasteriser and everything else to a QPainter on the image.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "VxCanvas.h"

class QImage;

class TVxThreadObject;
using TVxNotifyObjectEvent = std::function<void(TVxThreadObject* Sender)>;

// A lock object with an update counter.  Lock and Unlock bracket every use
// by the panel; BeginUpdate/EndUpdate hold change notifications back.
class TVxThreadObject {
 public:
  TVxThreadObject() = default;
  virtual ~TVxThreadObject() = default;
  TVxThreadObject(const TVxThreadObject&) = delete;
  TVxThreadObject& operator=(const TVxThreadObject&) = delete;

  void Lock();
  void Unlock();
  int32_t LockCount() const;

  void BeginUpdate() { ++FUpdateCount; }
  // Raises EVxError("Unpaired TVxThreadObject.EndUpdate") without a
  // matching BeginUpdate.  Does not call Changed.
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  // OnChange, unless an update is open.
  virtual void Changed();

  TVxNotifyObjectEvent OnChange;

 private:
  std::recursive_mutex FLock;
  int32_t FLockCount = 0;
  int32_t FUpdateCount = 0;
};

// Dash patterns of the 1-pixel lines: one byte per pixel, 1 = drawn.
using TVxDashPattern = std::vector<uint8_t>;
const TVxDashPattern& DashPatternDash();        // 18 on, 6 off
const TVxDashPattern& DashPatternDot();         // 3 on, 3 off
const TVxDashPattern& DashPatternDashDot();     // 9 on, 6 off, 3 on, 6 off
const TVxDashPattern& DashPatternDashDotDot();  // 9, 3, 3, 3, 3, 3

class TVxCanvas32;

// The pixel memory of a bitmap seen through a clip rectangle: the 1-pixel
// rasteriser of the back buffer.  A line drawn through a smaller clip
// rectangle gets exactly those of its pixels that lie inside it, so that
// targets over disjoint bands of one bitmap may draw the same lines at the
// same time and leave the very pixels one target over the whole would.
struct TVxPixelTarget {
  TColor32* Bits = nullptr;
  // Pixels per row of the bitmap.
  int32_t Width = 0;
  // Within the bitmap.
  TRect Clip;

  void SetPixel(int32_t X, int32_t Y, TColor32 Value) const {
    if (Bits && X >= Clip.Left && X < Clip.Right && Y >= Clip.Top && Y < Clip.Bottom)
      Bits[static_cast<ptrdiff_t>(Y) * Width + X] = Value;
  }
  void HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) const;
  void VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) const;
  // TVxBitmap::LineWith, with the dash position passed in and out.
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L,
            const uint8_t* Pattern, size_t PatLen, int32_t& DashPos) const;
  // One solid segment with its end pixel, as a 1-pixel pen strokes it.
  void Segment(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) const {
    if (X1 == X2 && Y1 == Y2) {
      SetPixel(X2, Y2, Value);
      return;
    }
    if (Bits && Inside(X1, Y1) && Inside(X2, Y2)) {
      InnerSegment(X1, Y1, X2, Y2, Value);
      return;
    }
    int32_t Pos = 0;
    Line(X1, Y1, X2, Y2, Value, true, nullptr, 0, Pos);
  }

 private:
  bool Inside(int32_t X, int32_t Y) const {
    return X >= Clip.Left && X < Clip.Right && Y >= Clip.Top && Y < Clip.Bottom;
  }
  // Segment for two distinct ends within Clip: Line's pixels, without its
  // clipping.
  void InnerSegment(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) const;
  // A solid Bresenham run of Count pixels from offset Off: each pixel steps
  // StepU, and StepV as well where the error term E reaches zero.
  template <class TInt>
  static void SolidRun(TColor32* Pix, ptrdiff_t Off, TInt Count, TInt E, TInt TwoA, TInt TwoB,
                       ptrdiff_t StepU, ptrdiff_t StepV, TColor32 Value) {
    for (;;) {
      Pix[Off] = Value;
      if (--Count == 0) break;
      if (E >= 0) {
        Off += StepV;
        E -= TwoA;
      }
      E += TwoB;
      Off += StepU;
    }
  }
};

inline void TVxPixelTarget::InnerSegment(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                                         TColor32 Value) const {
  const int32_t DX = X2 - X1, DY = Y2 - Y1;
  if (DY == 0) {
    TColor32* Row = Bits + static_cast<ptrdiff_t>(Y1) * Width;
    std::fill(Row + std::min(X1, X2), Row + std::max(X1, X2) + 1, Value);
    return;
  }
  if (DX == 0) {
    const int32_t Top = std::min(Y1, Y2), Bottom = std::max(Y1, Y2);
    for (ptrdiff_t Off = static_cast<ptrdiff_t>(Top) * Width + X1,
                   End = static_cast<ptrdiff_t>(Bottom) * Width + X1;
         Off <= End; Off += Width)
      Bits[Off] = Value;
    return;
  }
  // Line's Bresenham from the first point to the last, both drawn.
  const bool XMajor = std::abs(DX) > std::abs(DY);
  const int32_t A = XMajor ? std::abs(DX) : std::abs(DY);
  const int32_t B = XMajor ? std::abs(DY) : std::abs(DX);
  const ptrdiff_t SX = DX > 0 ? 1 : -1;
  const ptrdiff_t SY = DY > 0 ? Width : -static_cast<ptrdiff_t>(Width);
  const ptrdiff_t StepU = XMajor ? SX : SY;
  const ptrdiff_t StepV = XMajor ? SY : SX;
  SolidRun<int32_t>(Bits, static_cast<ptrdiff_t>(Y1) * Width + X1, A + 1, 2 * B - A, 2 * A, 2 * B,
                    StepU, StepV, Value);
}

// How far beyond a part of its back buffer painted on its own a panel
// paints the drawing too (putting those pixels back after), so that the part
// gets the very pixels of a whole paint (TVxBitmap::RepaintPart).
inline constexpr int32_t VxPartReach = 8;

class TVxBitmap : public TVxThreadObject {
 public:
  TVxBitmap();
  ~TVxBitmap() override;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
  void SetHeight(int32_t Value) { SetSize(FWidth, Value); }
  // Negative sizes become 0.  False (and nothing done) when the size does
  // not change; otherwise new pixel memory (contents undefined), the canvas
  // dropped, ClipRect reset, then Changed and OnResize.  Raises EVxError
  // "Can't allocate the DIB handle" when the memory cannot be had; the
  // bitmap is then empty.
  bool SetSize(int32_t NewWidth, int32_t NewHeight);

  // The image itself, the paint device of the canvas (null when empty).
  QImage& Image() { return *FImage; }
  const QImage& Image() const { return *FImage; }
  // Writes the pixels as a PNG file (for looking at a drawing outside the
  // program); False when empty or the file cannot be written.
  bool SaveToPng(const std::string& FileName) const;
  // Pixel (X, Y) is Bits()[Y * Width() + X]; nullptr when empty.
  TColor32* Bits() const { return FBits; }
  bool Empty() const { return FBits == nullptr || FWidth == 0 || FHeight == 0; }
  TRect BoundsRect() const { return TRect{0, 0, FWidth, FHeight}; }
  const TRect& ClipRect() const { return FClipRect; }
  bool Clipping() const { return FClipping; }
  // Restricts pixel writes to R (within the bitmap).
  void SetClipRect(const TRect& R);
  void ResetClipRect();
  // The pixel memory through ClipRect.
  TVxPixelTarget Target() const { return TVxPixelTarget{FBits, FWidth, FClipRect}; }

  TColor32 OuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor32 Value) { FOuterColor = Value; }

  // Address of row Y; nullptr for a row outside the bitmap.
  TColor32* ScanLine(int32_t Y) const;
  // Address of a pixel; nullptr outside ClipRect.
  TColor32* PixelAt(int32_t X, int32_t Y) const;
  // The pixel value, 0 outside the bitmap.
  TColor32 GetPixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TColor32 Value);

  // Fills ClipRect (or everything), then Changed.
  void Clear(TColor32 FillColor);
  // Moves every pixel DX columns right and DY rows down (left and up for
  // negative values); what moves out is lost, and the strips it uncovers
  // keep their old pixels.  Changed.
  void Scroll(int32_t DX, int32_t DY);
  // Paints Part afresh: fills it with FillColor and calls Paint with
  // ClipRect set, as a paint of the whole bitmap would paint it.  A
  // rasteriser may place the pixels next to a clip edge otherwise than
  // without it (wide and styled pens), so the clip edge lies Reach pixels
  // beyond Part and what is painted there is put back afterwards.
  // ClipRect is reset at the end.
  void RepaintPart(const TRect& Part, int32_t Reach, TColor32 FillColor,
                   const std::function<void()>& Paint);
  // Rows Y1 .. Y2 - 1, columns X1 .. X2 - 1, cut to the bitmap; Changed.
  void FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  // Runs from X1 to X2 (Y1 to Y2) inclusive, cut to ClipRect.
  void HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  // A 1-pixel line from (X1, Y1) towards (X2, Y2) with DashPattern; L asks
  // for the end pixel.  Continues the dash rhythm of the previous line when
  // DashPos is not 0 (the joint pixel is then not drawn again).  Gap pixels
  // are left untouched.
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L);
  // Line with another pattern in place of DashPattern (PatLen bytes).
  void LineWith(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L,
                const uint8_t* Pattern, size_t PatLen);

  int32_t DashPos = 0;
  TVxDashPattern DashPattern;

  // Copies size, pixels and OuterColor of another bitmap (nullptr empties);
  // then Changed.
  void Assign(const TVxBitmap* Source);
  // Takes the size and pixels of an image (converted to ARGB32).
  void AssignImage(const QImage& Source);

  // The canvas bound to this bitmap, created on first use and dropped on
  // every size change.
  TVxCanvas32* GetCanvas();
  void DeleteCanvas();

  std::function<void(TVxBitmap* Sender)> OnResize;
  std::function<void(TVxBitmap* Sender)> OnHandleChanged;

 protected:
  virtual void HandleChanged();

 private:
  void ChangeSize(int32_t NewWidth, int32_t NewHeight);
  void CanvasChanged(TVxCanvas* Sender);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::unique_ptr<QImage> FImage;
  TColor32* FBits = nullptr;
  TRect FClipRect;
  bool FClipping = false;
  TColor32 FOuterColor = 0;
  std::unique_ptr<TVxCanvas32> FCanvas;
};

// The canvas of a back buffer.  A line of a 1-pixel pen is written by the
// bitmap's rasteriser with the pen style's dash pattern (the pen mode does
// not apply to it); every other operation goes through the QPainter.
class TVxCanvas32 : public TVxCanvas {
 public:
  explicit TVxCanvas32(TVxBitmap* Bitmap);

  TVxBitmap* Bitmap() const { return FBitmap; }
  void MoveTo(int32_t X, int32_t Y) override;
  void LineTo(int32_t X, int32_t Y) override;
  // MoveTo (X1, Y1), then LineTo (X2, Y2): the stroke of one segment.
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

  // Pattern of psUserStyle (one byte per pixel, 1 = drawn).
  TVxDashPattern UserPattern;

 private:
  // The rasteriser's part of LineTo for a 1-pixel pen.
  void PenLine(int32_t X, int32_t Y);

  TVxBitmap* FBitmap;
};
