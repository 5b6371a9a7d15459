#include "VxDisplayPaint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxEntity.h"
#include "util/VxWorkers.h"

// The pixels of two values at once (the map's products and sums are then
// the very operations of one value at a time, as long as the compiler
// fuses none of those).
#if defined(__SSE2__) && !defined(__FMA__)
#include <emmintrin.h>
#define VX_PAIRED_PIXELS 1
#endif

namespace {

TVxPaintThresholds GThresholds;
std::atomic<uint64_t> GBandedRuns{0};
std::atomic<uint64_t> GSharedDescriptions{0};
std::atomic<uint64_t> GCachedPaints{0};

constexpr size_t Ahead = DisplayPrefetchAhead;
void PrefetchEntry(const IVxDisplayEntity* D) { VxPrefetchDisplayEntity(D, DisplayPaintTail); }

bool IsStroke(TVxPaintKind K) { return K == TVxPaintKind::Segment || K == TVxPaintKind::Pixel; }

#ifdef VX_PAIRED_PIXELS
// TVxPixelMap::X (or Y) of two values, for values whose part before the
// whole number lies within Near of zero and a map whose whole numbers and
// shifts do too: the sums then stay far inside the integer range, and the
// cut and the shift need no holding at the ends.  False (nothing written)
// for values farther out.
constexpr double PairNear = 536870912.0;  // 2^29

// Scale is the map's, negated where the pixel falls as the value grows
// (Y): subtracting a product is adding the product by the negated scale,
// to the last bit.
struct TPairAxis {
  __m128d Frac, Min, Scale, Whole, Add;  // Add: Whole plus the shift
};

[[gnu::always_inline]] inline bool PairPixels(const TPairAxis& A, double V1, double V2, int32_t& P1,
                                              int32_t& P2) {
  const __m128d V = _mm_set_pd(V2, V1);
  const __m128d Part = _mm_add_pd(A.Frac, _mm_mul_pd(_mm_sub_pd(V, A.Min), A.Scale));
  const __m128d Size = _mm_andnot_pd(_mm_set1_pd(-0.0), Part);
  if (_mm_movemask_pd(_mm_cmplt_pd(Size, _mm_set1_pd(PairNear))) != 3) return false;
  // Part + Whole toward zero, as Cut takes it: the whole part of Part, one
  // step down (up) when the sum is not below (is below) zero and Part lies
  // below (above) its whole part.
  const __m128d T = _mm_cvtepi32_pd(_mm_cvttpd_epi32(Part));
  const __m128d NotBelow = _mm_cmpge_pd(_mm_add_pd(Part, A.Whole), _mm_setzero_pd());
  const __m128d Step =
      _mm_or_pd(_mm_and_pd(NotBelow, _mm_and_pd(_mm_cmplt_pd(Part, T), _mm_set1_pd(-1.0))),
                _mm_andnot_pd(NotBelow, _mm_and_pd(_mm_cmpgt_pd(Part, T), _mm_set1_pd(1.0))));
  const __m128i R = _mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(T, Step), A.Add));
  P1 = _mm_cvtsi128_si32(R);
  P2 = _mm_cvtsi128_si32(_mm_srli_si128(R, 4));
  return true;
}

// The axes of a map, false when its whole numbers or shifts lie too far
// out for PairPixels.
inline bool PairAxes(const TVxPixelMap& M, TPairAxis& X, TPairAxis& Y) {
  const auto Small = [](double V) { return std::fabs(V) < PairNear; };
  if (!Small(M.XWhole) || !Small(M.YWhole) || !Small(M.XShift) || !Small(M.YShift)) return false;
  const auto Axis = [](double Frac, double Min, double Scale, double Whole, int32_t Shift) {
    return TPairAxis{_mm_set1_pd(Frac), _mm_set1_pd(Min), _mm_set1_pd(Scale), _mm_set1_pd(Whole),
                     _mm_set1_pd(Whole + Shift)};
  };
  X = Axis(M.XFrac, M.XMin, M.XScale, M.XWhole, M.XShift);
  Y = Axis(M.YFrac, M.YMin, -M.YScale, M.YWhole, M.YShift);
  return true;
}
#endif

}  // namespace

// The pixel ends of held entries in one view: PaintOutlineSegment's steps
// for ends that hold in every view.
class TVxDisplayPainter::THeldPixels {
 public:
  THeldPixels(const TVxPixelMap& Map, bool Extent, int32_t Width, int32_t Height) : M(Map) {
    constexpr int32_t Reach = 3;
    Right = Extent ? Width + Reach : std::numeric_limits<int32_t>::max();
    Bottom = Extent ? Height + Reach : std::numeric_limits<int32_t>::max();
    Near = Extent ? -Reach : std::numeric_limits<int32_t>::min();
#ifdef VX_PAIRED_PIXELS
    Paired = PairAxes(M, PX, PY);
#endif
  }
  // Columns X1 .. X2 or rows Y1 .. Y2 (lowest first) lie beyond what the
  // frame may show: the entry paints nothing.
  bool Off(int32_t X1, int32_t X2, int32_t Y1, int32_t Y2) const {
    return (X1 > Right) | (X2 < Near) | (Y1 > Bottom) | (Y2 < Near);
  }
  // The entry's segment and kind.
  [[gnu::always_inline]] TVxPaintKind Segment(const TVxPaintCache::TEntry& C,
                                              TVxPaintSegment& S) const {
    S.Color = C.Color;
#ifdef VX_PAIRED_PIXELS
    if (!Paired || !PairPixels(PX, C.P1.X, C.P2.X, S.X1, S.X2) ||
        !PairPixels(PY, C.P1.Y, C.P2.Y, S.Y1, S.Y2))
#endif
      Ends(C, S);
    int32_t X1, X2, Y1, Y2;
    Order(S.X1, S.X2, X1, X2);
    Order(S.Y1, S.Y2, Y1, Y2);
    // None off the frame, else a segment, or a pixel when the ends are
    // equal (worked out without branches: which end is the lower and
    // whether the ends are one follow no pattern along a list).
    static_assert(int(TVxPaintKind::None) == 0 && int(TVxPaintKind::Segment) == 1 &&
                  int(TVxPaintKind::Pixel) == 2);
    const int One = (X1 == X2) & (Y1 == Y2);
    return static_cast<TVxPaintKind>((1 + One) & -int(!Off(X1, X2, Y1, Y2)));
  }
  // Lo and Hi: A and B, the lower first.
  [[gnu::always_inline]] static void Order(int32_t A, int32_t B, int32_t& Lo, int32_t& Hi) {
    const int64_t D = int64_t(B) - A;
    const int64_t Below = D & (D >> 63);  // D when B < A, else 0
    Lo = static_cast<int32_t>(A + Below);
    Hi = static_cast<int32_t>(B - Below);
  }

 private:
  const TVxPixelMap M;
  int32_t Right, Bottom, Near;
#ifdef VX_PAIRED_PIXELS
  TPairAxis PX{}, PY{};
  bool Paired = false;
#endif
  // The map's own road, one value at a time.
  [[gnu::noinline]] void Ends(const TVxPaintCache::TEntry& C, TVxPaintSegment& S) const {
    S.X1 = M.X(C.P1.X);
    S.Y1 = M.Y(C.P1.Y);
    S.X2 = M.X(C.P2.X);
    S.Y2 = M.Y(C.P2.Y);
  }
};

const TVxPaintThresholds& TVxDisplayPainter::Thresholds() { return GThresholds; }
void TVxDisplayPainter::SetThresholds(const TVxPaintThresholds& Value) { GThresholds = Value; }
uint64_t TVxDisplayPainter::BandedRuns() { return GBandedRuns.load(); }
uint64_t TVxDisplayPainter::SharedDescriptions() { return GSharedDescriptions.load(); }
uint64_t TVxDisplayPainter::CachedPaints() { return GCachedPaints.load(); }

void TVxDisplayPainter::DrawEach(const TVxPaintFrame& Frame, const TVxDisplayList& List,
                                 IVxAxes* Axes, double Scale, int32_t Mode) {
  // Where the next few entities will draw is fetched once their bounds have
  // arrived.
  constexpr size_t PixelsAhead = 4;
  TVxCanvas* Canvas = Frame.Canvas();
  const size_t Count = List.size();
  TVxEntity* Next[PixelsAhead] = {};
  auto Resolve = [&](size_t J) {
    TVxEntity* E = List[J]->DisplayedEntity();
    if (E) Frame.PrefetchPixels(E->Bounds());
    return E;
  };
  for (size_t J = 0; J < PixelsAhead && J < Count; ++J) Next[J] = Resolve(J);
  for (size_t I = 0; I < Count; ++I) {
    if (I + Ahead < Count) PrefetchEntry(List[I + Ahead]);
    TVxEntity* E = Next[I % PixelsAhead];
    if (I + PixelsAhead < Count) Next[I % PixelsAhead] = Resolve(I + PixelsAhead);
    if (E && !E->IsSelected()) E->Draw(Canvas, Axes, Scale, Mode);
  }
}

void TVxDisplayPainter::Paint(const TVxPaintFrame& Frame, const TVxDisplayList& List, IVxAxes* Axes,
                              double Scale, int32_t Mode, TVxPaintCache* Cache,
                              const TVxPaintCacheKey* Key) {
  const size_t N = List.size();
  TVxBitmap* Bitmap = Frame.Bitmap();
  // (Strokes are handed to the bands with 32-bit places.)
  if (!Bitmap || Bitmap->Empty() || N < GThresholds.MinBatch || Axes != Frame.Axes() ||
      N > std::numeric_limits<uint32_t>::max()) {
    DrawEach(Frame, List, Axes, Scale, Mode);
    return;
  }
  const int32_t Threads = VxWorkerCount();

  // The bands of rows of the clip rectangle the segments are rasterised in.
  const TRect Clip = Bitmap->ClipRect();
  const int32_t Rows = Clip.Bottom - Clip.Top;
  FBands = std::clamp(std::min(Threads, MaxBands), 1, std::max(Rows, 1));
  for (int32_t B = 0; B <= FBands; ++B)
    FBandTop[B] = Clip.Top + static_cast<int32_t>(int64_t(Rows) * B / FBands);

  // What each entry paints, in parts of the list at once; each part hands
  // its strokes to the bands of rows they reach, in list order.
  FKinds.resize(N);
  FSegments.resize(N);
  // The cache's ends give pixels through a monotone map (the bounds of the
  // ends are then the box of their pixels); a cache not valid for this
  // list and paint is filled while the entries are asked, from the second
  // paint of a list on: the first paint of a list just collected (a drawing
  // just opened) does not wait for the cache.
  const TVxPixelMapper& Map = Frame.Map();
  if (Cache && (!Key || !Map.Monotone())) Cache = nullptr;
  const bool FromCache = Cache && Cache->FValid && Cache->FKey == *Key;
  if (Cache && !FromCache && Cache->FPaintedBuilds != Key->ListBuilds) {
    Cache->FPaintedBuilds = Key->ListBuilds;
    Cache->FValid = false;
    Cache = nullptr;
  }
  if (Cache && !FromCache) {
    Cache->FValid = false;
    Cache->FEntries.resize(N);
  }
  TVxPaintCache::TEntry* Held = Cache ? Cache->FEntries.data() : nullptr;
  int32_t CW = 0, CH = 0;
  const bool Extent = Frame.Extent(CW, CH);
  std::optional<THeldPixels> HeldPixels;
  if (FromCache) HeldPixels.emplace(*Map.Inline(), Extent, CW, CH);
  FParts = static_cast<int32_t>(std::clamp<size_t>(
      N / std::max<size_t>(GThresholds.DescribeChunk, 1), 1, static_cast<size_t>(Threads)));
  if (FParts > 1) ++GSharedDescriptions;
  FBandStrokes.resize(static_cast<size_t>(FParts) * MaxBands);
  VxRunParts(FParts, [&](int32_t Part) {
    const size_t From = N * static_cast<size_t>(Part) / static_cast<size_t>(FParts);
    const size_t To = N * static_cast<size_t>(Part + 1) / static_cast<size_t>(FParts);
    TBandStrokes* Bands = &FBandStrokes[static_cast<size_t>(Part) * MaxBands];
    for (int32_t B = 0; B < FBands; ++B) Bands[B].Count = Bands[B].Next = 0;
    for (size_t I = From; I < To; ++I) {
      if (HeldPixels && Held[I].Held) {
        // A run of held entries at once.
        I = HandHeld(Held, I, To, *HeldPixels, Bands) - 1;
        continue;
      }
      if (I + Ahead < To && !(HeldPixels && Held[I + Ahead].Held)) PrefetchEntry(List[I + Ahead]);
      const TVxEntity* E = List[I]->DisplayedEntity();
      TVxPaintEnds Ends;
      TVxPaintSegment& S = FSegments[I];
      const TVxPaintKind K = !E || E->IsSelected()
                                 ? TVxPaintKind::None
                                 : E->PaintSegment(Frame, Scale, Mode, S, Cache ? &Ends : nullptr);
      if (Cache && !FromCache) {
        TVxPaintCache::TEntry& C = Held[I];
        C.Held = Ends.Held && IsStroke(K);
        C.P1 = Ends.P1;
        C.P2 = Ends.P2;
        C.Color = S.Color;
      }
      FKinds[I] = K;
      if (!IsStroke(K)) continue;
      const int32_t Y1 = std::min(S.Y1, S.Y2), Y2 = std::max(S.Y1, S.Y2);
      for (int32_t B = 0; B < FBands; ++B)
        if (Y1 < FBandTop[B + 1] && Y2 >= FBandTop[B]) {
          TBandStrokes& V = Bands[B];
          if (V.Count == V.Strokes.size()) V.Strokes.resize(std::max<size_t>(V.Count * 2, 4096));
          V.Strokes[V.Count++] =
              TBandStroke{static_cast<uint32_t>(I), S.X1, S.Y1, S.X2, S.Y2, S.Color};
        }
    }
  });

  if (FromCache) ++GCachedPaints;
  if (Cache && !FromCache) {
    Cache->FKey = *Key;
    Cache->FValid = true;
  }

  // The runs of segments rasterised, the other entities drawn between them.
  const auto IsHeld = [&](size_t J) { return FromCache && Held[J].Held; };
  constexpr size_t NoStroke = static_cast<size_t>(-1);
  size_t LastStroke = NoStroke;
  size_t I = 0;
  while (I < N) {
    size_t J = I;
    while (J < N && FKinds[J] != TVxPaintKind::Draw) ++J;
    if (J > I) {
      Raster(Frame, I, J);
      for (size_t K = J; K > I; --K)
        if (IsStroke(FKinds[K - 1])) {
          LastStroke = K - 1;
          // A held entry's segment was not kept.
          if (IsHeld(LastStroke)) HeldPixels->Segment(Held[LastStroke], FSegments[LastStroke]);
          break;
        }
    }
    if (J == N) break;
    if (LastStroke != NoStroke) LeaveStateOf(Frame, LastStroke);
    LastStroke = NoStroke;
    if (TVxEntity* E = List[J]->DisplayedEntity()) E->Draw(Frame.Canvas(), Axes, Scale, Mode);
    I = J + 1;
  }
  if (LastStroke != NoStroke) LeaveStateOf(Frame, LastStroke);
}

size_t TVxDisplayPainter::HandHeld(const TVxPaintCache::TEntry* Held, size_t From, size_t To,
                                   const THeldPixels& Map, TBandStrokes* Bands) {
  // What the loop reads and writes is held in locals: the stores of kinds,
  // bytes, might otherwise change anything.
  const THeldPixels Pixels = Map;
  const int32_t BandCount = FBands;
  int32_t Top[MaxBands + 1];
  std::copy(FBandTop, FBandTop + MaxBands + 1, Top);
  TBandStroke* Out[MaxBands];
  size_t Count[MaxBands], Room[MaxBands];
  for (int32_t B = 0; B < BandCount; ++B) {
    Out[B] = Bands[B].Strokes.data();
    Count[B] = Bands[B].Count;
    Room[B] = Bands[B].Strokes.size();
  }
  TVxPaintKind* const Kinds = FKinds.data();
  size_t I = From;
  for (; I < To && Held[I].Held; ++I) {
    TVxPaintSegment S;
    const TVxPaintKind K = Pixels.Segment(Held[I], S);
    Kinds[I] = K;
    // Written at the end of every band, kept by those it reaches (without
    // branches the data decides).
    int32_t Y1, Y2;
    THeldPixels::Order(S.Y1, S.Y2, Y1, Y2);
    const TBandStroke Stroke{static_cast<uint32_t>(I), S.X1, S.Y1, S.X2, S.Y2, S.Color};
    const bool Drawn = K != TVxPaintKind::None;
    for (int32_t B = 0; B < BandCount; ++B) {
      if (Count[B] == Room[B]) {
        auto& V = Bands[B].Strokes;
        V.resize(std::max<size_t>(Count[B] * 2, 4096));
        Out[B] = V.data();
        Room[B] = V.size();
      }
      Out[B][Count[B]] = Stroke;
      Count[B] += Drawn & (Y1 < Top[B + 1]) & (Y2 >= Top[B]);
    }
  }
  for (int32_t B = 0; B < BandCount; ++B) Bands[B].Count = Count[B];
  return I;
}

void TVxDisplayPainter::Raster(const TVxPaintFrame& Frame, size_t First, size_t Last) {
  TVxBitmap* Bitmap = Frame.Bitmap();
  const TVxPixelTarget Whole = Bitmap->Target();
  const TVxPaintKind* Kinds = FKinds.data();
  bool Lines = false;
  for (size_t K = First; K < Last && !Lines; ++K) Lines = Kinds[K] == TVxPaintKind::Segment;
  // Band B strokes what the parts handed it of entries before Last (those
  // before First went to earlier runs), in list order, into its own rows.
  const auto Stroke = [&](int32_t B) {
    TVxPixelTarget T = Whole;
    T.Clip.Top = FBandTop[B];
    T.Clip.Bottom = FBandTop[B + 1];
    const auto End = static_cast<uint32_t>(Last);
    for (int32_t P = 0; P < FParts; ++P) {
      TBandStrokes& Part = FBandStrokes[static_cast<size_t>(P) * MaxBands + static_cast<size_t>(B)];
      const TBandStroke* V = Part.Strokes.data();
      const size_t Count = Part.Count;
      size_t C = Part.Next;
      for (; C < Count && V[C].Index < End; ++C)
        T.Segment(V[C].X1, V[C].Y1, V[C].X2, V[C].Y2, Color32(V[C].Color));
      Part.Next = C;
    }
  };
  if (FBands == 1 || Last - First < GThresholds.BandedRaster) {
    for (int32_t B = 0; B < FBands; ++B) Stroke(B);
  } else {
    // The bands at once: each writes only its own rows.
    ++GBandedRuns;
    VxRunParts(FBands, Stroke);
  }
  if (Lines) Bitmap->Changed();
}

void TVxDisplayPainter::LeaveStateOf(const TVxPaintFrame& Frame, size_t I) const {
  // The pen of a figure's 1-pixel solid stroke; a stroked segment also
  // moves the pen and leaves the rasteriser's dash position.
  const TVxPaintSegment& S = FSegments[I];
  TVxCanvas* Canvas = Frame.Canvas();
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Canvas->Brush().Style = bsClear;
  Pen.Geometric = false;
  Pen.Width = 1;
  Pen.Color = S.Color;
  Pen.Style = psSolid;
  if (FKinds[I] == TVxPaintKind::Segment) {
    Canvas->SetPenPos(TPoint{S.X2, S.Y2});
    Frame.Bitmap()->DashPos = S.X1 == S.X2 || S.Y1 == S.Y2 ? 0 : 1;
  }
}
