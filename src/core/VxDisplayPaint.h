// The painting of a display list into a frame: every entity that is not
// selected drawn in list order, as TVxEntity::Draw draws it.
//
// On a back buffer the entities that paint as one 1-pixel solid segment or
// one pixel (TVxEntity::PaintSegment, most lines of a drawing) are not
// drawn one by one: their pixel ends are worked out in parts of the list at
// once, and the segments are then rasterised in bands of rows at once, each
// band getting exactly its own pixels of every segment, in list order.  The
// other entities are drawn between them, in their place in the list, on the
// calling thread.  The picture is the one drawing each entity in turn gives.
// The threads are those of VxWorkerCount.
//
// A paint cache kept with a display list holds, for the entries whose
// segment depends on the view only through its ends (TVxPaintEnds), those
// ends and the colour, so that a paint of the same list in another view
// (a zoom) works out their pixels without asking the entities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VxEntityIntf.h"
#include "VxPaintFrame.h"
#include "util/VxDefaultInit.h"

class IVxAxes;
class TVxEntity;

// A pass over a display list fetches the entities DisplayPrefetchAhead
// places ahead while it looks at the current one: they lie all over
// memory.  A list entry points into its entity at its display interface;
// the entity begins DisplayEntityLead bytes before that.  A paint reads
// the fields that end DisplayPaintTail bytes after it (all of a line's), a
// pass over the bounds alone those that end DisplayBoundsTail bytes after
// it.
inline constexpr size_t DisplayPrefetchAhead = 8;
inline constexpr ptrdiff_t DisplayEntityLead = 40;
inline constexpr ptrdiff_t DisplayPaintTail = 120;
inline constexpr ptrdiff_t DisplayBoundsTail = 64;
// Fetches the cache lines of the entity of D from its start to Tail bytes
// after its display interface.
inline void VxPrefetchDisplayEntity(const IVxDisplayEntity* D, ptrdiff_t Tail) {
  const char* P = reinterpret_cast<const char*>(D);
  for (ptrdiff_t Off = -DisplayEntityLead; Off < Tail; Off += 64) __builtin_prefetch(P + Off);
  __builtin_prefetch(P + Tail - 1);
}

// The list lengths from which the painter shares its work out: below them
// one thread does the work sooner than several.
struct TVxPaintThresholds {
  // Lists shorter than this are drawn entity by entity.
  size_t MinBatch = 2048;
  // Entries described per part at least.
  size_t DescribeChunk = 16384;
  // Runs of segments rasterised in bands of rows at least.
  size_t BandedRaster = 8192;
};

// What a paint cache holds is valid for: the list (its owner's count of
// collections of the list, and its length), the objects' change generation
// (TVxObject::ChangeGeneration), the paint's scale and mode, and what of the
// owner its entities' colours and pens look at.
struct TVxPaintCacheKey {
  uint64_t ListBuilds = 0;
  uint64_t Changes = 0;
  size_t Length = 0;
  double Scale = 0;
  int32_t Mode = 0;
  TColor BackColor = 0;
  bool LineWeights = false;
  bool operator==(const TVxPaintCacheKey&) const = default;
};

// Kept by the owner of a display list; only the painter reads and fills it.
class TVxPaintCache {
 private:
  friend class TVxDisplayPainter;
  struct TEntry {
    TPoint2D P1, P2;
    TColor Color;
    bool Held;
  };
  std::vector<TEntry, TVxDefaultInitAllocator<TEntry>> FEntries;
  TVxPaintCacheKey FKey;
  bool FValid = false;
  // The list last painted without the cache.
  uint64_t FPaintedBuilds = ~uint64_t(0);
};

class TVxDisplayPainter {
 public:
  // Draws every entity of List that is not selected with the frame's canvas,
  // Axes (the frame's view), Scale and Mode.  The frame must be open
  // (TVxPaintFrameScope) on the calling thread.
  // With a cache and its key, the entries the cache holds for that key are
  // worked out from it, and a cache not valid for the key is filled anew.
  void Paint(const TVxPaintFrame& Frame, const TVxDisplayList& List, IVxAxes* Axes, double Scale,
             int32_t Mode, TVxPaintCache* Cache = nullptr, const TVxPaintCacheKey* Key = nullptr);

  // Lists shorter than this are drawn entity by entity (the default).
  static constexpr size_t MinBatch = 2048;

  // The thresholds every painter uses; a test sets them low so that a small
  // drawing takes the road of a large one.  Not to be changed while a paint
  // runs.
  static const TVxPaintThresholds& Thresholds();
  static void SetThresholds(const TVxPaintThresholds& Value);
  // How many runs of segments were rasterised in several bands of rows at
  // once, and how many lists were described in several parts at once, by
  // every painter so far.
  static uint64_t BandedRuns();
  static uint64_t SharedDescriptions();
  // How many paints took entries from a valid cache.
  static uint64_t CachedPaints();

 private:
  // Entity by entity, as Draw draws them.
  static void DrawEach(const TVxPaintFrame& Frame, const TVxDisplayList& List, IVxAxes* Axes,
                       double Scale, int32_t Mode);
  class THeldPixels;
  // Rasterises the segments and pixels of entries First .. Last - 1.
  void Raster(const TVxPaintFrame& Frame, size_t First, size_t Last);
  // Leaves the canvas, its pen and the back buffer as drawing entry I (a
  // segment or a pixel) would.
  void LeaveStateOf(const TVxPaintFrame& Frame, size_t I) const;

  // At most this many bands of rows (one bit each in a band mask).
  static constexpr int32_t MaxBands = 8;

  // Sized for a list without being cleared: the parts that describe the
  // entries write every place of their own (a segment only for a stroke),
  // and so first touch the memory of a large list at once.
  std::vector<TVxPaintSegment, TVxDefaultInitAllocator<TVxPaintSegment>> FSegments;
  std::vector<TVxPaintKind, TVxDefaultInitAllocator<TVxPaintKind>> FKinds;
  // A stroke of entry Index handed to a band of rows.
  struct TBandStroke {
    uint32_t Index;
    int32_t X1, Y1, X2, Y2;
    TColor Color;
  };
  // The strokes a part of the list handed a band, in list order: the
  // first Count places of Strokes (which keeps its size from paint to
  // paint, its places written before they are read), Next of them drawn.
  struct TBandStrokes {
    std::vector<TBandStroke, TVxDefaultInitAllocator<TBandStroke>> Strokes;
    size_t Count = 0;
    size_t Next = 0;
  };
  // Per part of the list, MaxBands places each.
  std::vector<TBandStrokes> FBandStrokes;
  // Hands the held entries from From on to the bands, up to To or the
  // first entry Held does not hold; answers where it stopped.
  size_t HandHeld(const TVxPaintCache::TEntry* Held, size_t From, size_t To,
                  const THeldPixels& Pixels, TBandStrokes* Bands);
  int32_t FParts = 1;
  // Band B holds the rows FBandTop[B] .. FBandTop[B + 1] - 1 of the clip
  // rectangle.
  int32_t FBands = 1;
  int32_t FBandTop[MaxBands + 1] = {};
};
