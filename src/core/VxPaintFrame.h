// What the paint of a frame works out once for all the entities it draws:
// the view's pixel map, the back buffer behind the canvas and the size of
// what the canvas draws on, and whether line weights are shown.
//
// A layout (or a viewport) opens a frame for its canvas and view with a
// TVxPaintFrameScope while it draws its display list; an entity drawn on
// that very canvas through that very view takes these values from the open
// frame instead of asking the canvas and the view again.  Drawing anywhere
// else (a preview, a plot, a lone entity) works them out per call, with the
// same results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "VxAxes.h"
#include "VxGraphics.h"

class TVxBitmap;
class TVxCanvas;
class TVxCanvas32;
class TVxDocument;
class TVxEntity;

// How an entity paints in a frame, as far as its paint can be told without
// drawing (TVxEntity::PaintSegment).
enum class TVxPaintKind : uint8_t {
  // Nothing reaches the canvas.
  None,
  // One solid segment of a 1-pixel pen with its end pixel (a single pixel
  // when both ends are equal): the pixels of TVxPixelTarget::Segment.
  Segment,
  // One pixel put at the segment's first end without a stroke.
  Pixel,
  // Anything else: the entity is drawn (TVxEntity::Draw).
  Draw,
};

// The ends in drawing units of an entity that paints as a segment or a
// pixel and depends on the view only through them: in every view it paints
// what these ends give there (TVxPixelMapper, its pixel ends; nothing when
// the box of those is off the frame, a pixel when they are one), in the
// same colour, until it or what it depends on changes.
struct TVxPaintEnds {
  TPoint2D P1, P2;
  bool Held = false;
};

// The pixel ends of a segment and the colour of its pen.
struct TVxPaintSegment {
  int32_t X1, Y1, X2, Y2;
  TColor Color;
};

class TVxPaintFrame {
 public:
  TVxPaintFrame(TVxCanvas* Canvas, const IVxAxes* Axes);
  TVxPaintFrame(const TVxPaintFrame&) = delete;
  TVxPaintFrame& operator=(const TVxPaintFrame&) = delete;

  // The frame open on this thread for exactly this canvas and view, else
  // nullptr.
  static const TVxPaintFrame* Find(const TVxCanvas* Canvas, const IVxAxes* Axes) {
    const TVxPaintFrame* F = GOpen;
    return F && F->FCanvas == Canvas && F->FAxes == Axes ? F : nullptr;
  }

  TVxCanvas* Canvas() const { return FCanvas; }
  const IVxAxes* Axes() const { return FAxes; }
  const TVxPixelMapper& Map() const { return FMap; }
  // The canvas as a back-buffer canvas with a bitmap, else nullptr.
  TVxCanvas32* Canvas32() const { return FCanvas32; }
  TVxBitmap* Bitmap() const { return FBitmap; }
  // The pixel size of what the canvas draws on; False when unknown.
  bool Extent(int32_t& W, int32_t& H) const {
    W = FWidth;
    H = FHeight;
    return FHasExtent;
  }
  // Asks for the back-buffer memory at the corners of a drawing rectangle
  // (X1, Y1 the lower left) ahead of drawing there.
  void PrefetchPixels(const TRect2D& R) const {
    if (!FBitmap || !(R.X1 <= R.X2 && R.Y1 <= R.Y2)) return;
    const int32_t X1 = FMap.X(R.X1), Y1 = FMap.Y(R.Y2);
    const int32_t X2 = FMap.X(R.X2), Y2 = FMap.Y(R.Y1);
    if (X1 >= 0 && X1 < FWidth && Y1 >= 0 && Y1 < FHeight)
      __builtin_prefetch(FBits + static_cast<ptrdiff_t>(Y1) * FWidth + X1, 1);
    if (X2 >= 0 && X2 < FWidth && Y2 >= 0 && Y2 < FHeight)
      __builtin_prefetch(FBits + static_cast<ptrdiff_t>(Y2) * FWidth + X2, 1);
  }
  // Whether the layout of an entity shows line weights (its GetLayout's
  // LwtDisp); the answer for the entities of one document is kept.
  bool LineWeightsShown(const TVxEntity* E) const;

 private:
  friend class TVxPaintFrameScope;
  static inline thread_local const TVxPaintFrame* GOpen = nullptr;

  TVxCanvas* FCanvas;
  const IVxAxes* FAxes;
  TVxPixelMapper FMap;
  TVxCanvas32* FCanvas32 = nullptr;
  TVxBitmap* FBitmap = nullptr;
  TColor32* FBits = nullptr;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FHasExtent = false;
  mutable const TVxDocument* FLwtDocument = nullptr;
  mutable bool FLwtShown = false;
};

// Opens a frame for the time of a paint; the frame opened before comes back
// afterwards (a viewport paints inside its layout's paint).
class TVxPaintFrameScope {
 public:
  explicit TVxPaintFrameScope(const TVxPaintFrame& Frame) : FOuter(TVxPaintFrame::GOpen) {
    TVxPaintFrame::GOpen = &Frame;
  }
  ~TVxPaintFrameScope() { TVxPaintFrame::GOpen = FOuter; }
  TVxPaintFrameScope(const TVxPaintFrameScope&) = delete;
  TVxPaintFrameScope& operator=(const TVxPaintFrameScope&) = delete;

 private:
  const TVxPaintFrame* FOuter;
};
