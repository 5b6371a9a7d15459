// The layout's painting: the paper, the viewport and the entities shown,
// drawn whole or in part, and the strips a pan by whole pixels uncovers.
#include "VxLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxDisplayPaint.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxLayouts.h"
#include "VxPaintFrame.h"
#include "VxTimer.h"
#include "util/VxWorkers.h"

namespace {

bool IsValidPixelRect(const TRect& R) { return R.Left < R.Right && R.Top < R.Bottom; }

void FillPixelRect(TVxCanvas* Canvas, const TRect& R, TColor Color) {
  if (!IsValidPixelRect(R)) return;
  Canvas->Brush().Color = Color;
  Canvas->Brush().Style = bsSolid;
  Canvas->FillRect(R);
}

// Fills the parts of Outer that lie outside Inner (Inner cut to Outer).
void FillAround(TVxCanvas* Canvas, const TRect& Outer, const TRect& AInner, TColor Color) {
  TRect Inner{std::clamp(AInner.Left, Outer.Left, Outer.Right),
              std::clamp(AInner.Top, Outer.Top, Outer.Bottom),
              std::clamp(AInner.Right, Outer.Left, Outer.Right),
              std::clamp(AInner.Bottom, Outer.Top, Outer.Bottom)};
  if (!IsValidPixelRect(Inner)) {
    FillPixelRect(Canvas, Outer, Color);
    return;
  }
  FillPixelRect(Canvas, TRect{Outer.Left, Outer.Top, Outer.Right, Inner.Top}, Color);
  FillPixelRect(Canvas, TRect{Outer.Left, Inner.Bottom, Outer.Right, Outer.Bottom}, Color);
  FillPixelRect(Canvas, TRect{Outer.Left, Inner.Top, Inner.Left, Inner.Bottom}, Color);
  FillPixelRect(Canvas, TRect{Inner.Right, Inner.Top, Outer.Right, Inner.Bottom}, Color);
}

// The pixel rectangle a back-buffer canvas is clipped to; False when the
// canvas draws on the whole of its surface or is no back-buffer canvas.
bool BackBufferClip(TVxCanvas* Canvas, TRect& Clip) {
  if (typeid(*Canvas) != typeid(TVxCanvas32)) return false;
  const TVxBitmap* B = static_cast<TVxCanvas32*>(Canvas)->Bitmap();
  if (!B || !B->Clipping()) return false;
  Clip = B->ClipRect();
  return true;
}

// How far beyond its bounds an entity may draw (wide pens): the margin a
// partial repaint looks for entities within, as far as an entity's own
// repaint reaches around it.
constexpr int32_t RegionReach = 18;

// How far around the strips a scroll leaves to paint the entities that may
// paint into them are looked for.
constexpr int32_t ScrollReach = 48;

bool SamePixelMap(const TVxPixelMap& A, const TVxPixelMap& B) {
  return A.XWhole == B.XWhole && A.XFrac == B.XFrac && A.XMin == B.XMin && A.XScale == B.XScale &&
         A.YWhole == B.YWhole && A.YFrac == B.YFrac && A.YMin == B.YMin && A.YScale == B.YScale &&
         A.XShift == B.XShift && A.YShift == B.YShift;
}

bool Contains(const TRect& Outer, const TRect& Inner) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

TRect UnitedRect(const TRect& A, const TRect& B) {
  if (!IsValidPixelRect(A)) return B;
  if (!IsValidPixelRect(B)) return A;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

int64_t Area(const TRect& R) {
  return IsValidPixelRect(R) ? int64_t(R.Right - R.Left) * (R.Bottom - R.Top) : 0;
}

// Rectangles that overlap are painted as one when that paints little more;
// each keeps the regions of the rectangles it took in.
void MergeParts(std::vector<TRect>& Parts, std::vector<uint32_t>& PartRegions) {
  for (bool Merged = true; Merged;) {
    Merged = false;
    for (size_t I = 0; I < Parts.size() && !Merged; ++I)
      for (size_t J = I + 1; J < Parts.size() && !Merged; ++J) {
        const TRect& P = Parts[I];
        const TRect& Q = Parts[J];
        const TRect U = UnitedRect(P, Q);
        const bool Meet =
            P.Left <= Q.Right && Q.Left <= P.Right && P.Top <= Q.Bottom && Q.Top <= P.Bottom;
        if (Meet && Area(U) <= Area(P) + Area(Q)) {
          Parts[I] = U;
          PartRegions[I] |= PartRegions[J];
          Parts.erase(Parts.begin() + static_cast<ptrdiff_t>(J));
          PartRegions.erase(PartRegions.begin() + static_cast<ptrdiff_t>(J));
          Merged = true;
        }
      }
  }
}

}  // namespace

double TVxLayout::LineWeightScale() const {
  if (FModelType) return 1.0;
  return FAxes->XPixelPerValue() / PaperUnitMillimetres(FPlotConfig) / (96.0 / 25.4);
}

void TVxLayout::Paint(IVxDrawPanel* Sender, TVxCanvas* Canvas, int32_t Mode) {
  if (!Canvas) return;
  // What every entity drawn through the layout's view would ask the view
  // and the canvas is found once for the frame.
  const TVxPaintFrame Frame(Canvas, FAxes.get());
  const TVxPaintFrameScope FrameScope(Frame);
  TVxViewPort* VP = FModelType ? nullptr : FViewPort.get();
  const bool PaperShown = VP && (!(Mode & 1) || FPreviewMode);
  const TVxAxes* A = FAxes.get();
  const TRect Paper = A->WorldToPixelRect(
      TRect2D{std::min(FPaperLimMin.X, FPaperLimMax.X), std::min(FPaperLimMin.Y, FPaperLimMax.Y),
              std::max(FPaperLimMin.X, FPaperLimMax.X), std::max(FPaperLimMin.Y, FPaperLimMax.Y)});
  if (PaperShown) FillPixelRect(Canvas, Paper, clWhite);
  const double Scale = LineWeightScale();

  // With the paper shown the viewport draws unclipped and the surroundings
  // are painted over whatever it drew outside its frame.
  if (VP && VP->IsValid()) VP->Paint(Canvas, Mode, PaperShown, Scale);
  if (PaperShown) {
    if (VP->IsValid()) FillAround(Canvas, Paper, VP->FramePixelRect(), clWhite);
    const TRect2D V = GetViewRect();
    const TRect View = A->WorldToPixelRect(V);
    const TRect Outside{std::min(View.Left, Paper.Left), std::min(View.Top, Paper.Top),
                        std::max(View.Right, Paper.Right), std::max(View.Bottom, Paper.Bottom)};
    if (IsValidPixelRect(View)) {
      // Only the visible part of the surroundings.
      const TRect Cut{std::max(Outside.Left, View.Left), std::max(Outside.Top, View.Top),
                      std::min(Outside.Right, View.Right), std::min(Outside.Bottom, View.Bottom)};
      FillAround(Canvas, Cut, Paper, FBackColor);
    }
    Canvas->Pen().Color = clBlack;
    Canvas->Pen().Width = 1;
    Canvas->Pen().Style = psSolid;
    Canvas->Pen().Mode = pmCopy;
    Canvas->Brush().Style = bsClear;
    Canvas->Rectangle(Paper);
    Canvas->Brush().Style = bsSolid;
    FillPixelRect(Canvas, TRect{Paper.Left + 5, Paper.Bottom, Paper.Right + 5, Paper.Bottom + 5},
                  cl3DDkShadow);
    FillPixelRect(Canvas, TRect{Paper.Right, Paper.Top + 5, Paper.Right + 5, Paper.Bottom + 5},
                  cl3DDkShadow);
  }
  if (VP)
    if (auto* Frame = dynamic_cast<TVxEntity*>(VP->Frame()))
      Frame->Draw(Canvas, FAxes.get(), 1.0, Mode);

  // The layout's own visible entities; the selected ones come last, over
  // the others, and are not drawn twice.
  // A repaint of a part of the back buffer draws the entities near that
  // part alone, found through the display list's index, in list order.
  TRect Clip;
  const bool Clipped = BackBufferClip(Canvas, Clip);
  if (Sender && Sender == FDrawPanel && Mode == 0) {
    // What view the panel's back buffer now shows, and whether it shows it
    // whole, with the display list of that view.
    TVxPixelMap Map;
    FAxes->GetPixelMap(Map);
    const bool Pending = FRegenTimer->Enabled();
    if (!Clipped) {
      FShownValid = !Pending && !FViewPort;
      FShownMap = Map;
      FShownWidth = A->Width();
      FShownHeight = A->Height();
    } else if (Pending || !SamePixelMap(Map, FShownMap) || A->Width() != FShownWidth ||
               A->Height() != FShownHeight) {
      FShownValid = false;
    }
    // The list is shown: its index is built once the program is idle.
    if (FIndexAhead) {
      FIndexAhead = false;
      FIndexTimer->Start();
    }
  }
  const TVxDisplayList* Shown = &FDisplayList;
  TVxDisplayList Near;
  if (Clipped && ScrollCovers(Clip, Near)) {
    // A part a scroll left to paint.
    Shown = &Near;
  } else if (Clipped && FDisplayList.size() >= TVxEntityGrid::MinIndexed) {
    const TRect2D R{A->PixelToX(Clip.Left - RegionReach), A->PixelToY(Clip.Bottom + RegionReach),
                    A->PixelToX(Clip.Right + RegionReach), A->PixelToY(Clip.Top - RegionReach)};
    FDisplayIndex.Query(FDisplayList,
                        TRect2D{std::min(R.X1, R.X2), std::min(R.Y1, R.Y2), std::max(R.X1, R.X2),
                                std::max(R.Y1, R.Y2)},
                        Near);
    Shown = &Near;
  }
  if (!FPainter) FPainter = std::make_unique<TVxDisplayPainter>();
  if (Shown == &FDisplayList) {
    // The whole list: its paint cache serves every view of it.
    TVxPaintCacheKey Key{static_cast<uint64_t>(FDisplayListBuilds),
                         ChangeGeneration(),
                         FDisplayList.size(),
                         Scale,
                         Mode,
                         0,
                         false};
    if (TVxDocument* Doc = GetDocument())
      if (const TVxLayout* L = Doc->ActiveLayout()) {
        Key.BackColor = L->BackColor();
        Key.LineWeights = L->LwtDisp();
      }
    FPainter->Paint(Frame, *Shown, FAxes.get(), Scale, Mode, &FPaintCache, &Key);
  } else {
    FPainter->Paint(Frame, *Shown, FAxes.get(), Scale, Mode);
  }
  // While the model is edited through the viewport, the viewport painted the
  // selection.
  if (IsViewPortActive()) return;
  for (TVxEntity* E : GetSelectedList()) E->Draw(Canvas, FAxes.get(), Scale, Mode);
  PaintGrips(Canvas);
}

void TVxLayout::TakePainterOf(TVxLayout& Other) {
  if (!FPainter && &Other != this) FPainter = std::move(Other.FPainter);
}

// ---------------------------------------------------------------------------
// Pan strips

bool TVxLayout::PanOfShown(int32_t& DX, int32_t& DY) const {
  TVxDocument* Doc = GetDocument();
  if (!Doc || !FDrawPanel || FViewPort || !FShownValid) return false;
  if (!FPreviewMode && Doc->ActiveLayout() != this) return false;
  const TVxAxes* A = FAxes.get();
  TVxPixelMap Map;
  if (!A->GetPixelMap(Map)) return false;
  const TVxPixelMap& Old = FShownMap;
  if (Map.XMin != Old.XMin || Map.XScale != Old.XScale || Map.YMin != Old.YMin ||
      Map.XFrac != Old.XFrac || Map.YFrac != Old.YFrac || Map.YScale != Old.YScale ||
      Map.XShift != Old.XShift || Map.YShift != Old.YShift || A->Width() != FShownWidth ||
      A->Height() != FShownHeight || !(Map.XScale > 0) || !(Map.YScale > 0) ||
      !std::isfinite(Map.XScale) || !std::isfinite(Map.YScale))
    return false;
  // A pan of whole pixels, by exactly that many: the pixel of every point
  // then moves by as many, but for the bands of ScrollView.
  const int32_t W = FDrawPanel->PanelWidth(), H = FDrawPanel->PanelHeight();
  const double DXF = Map.XWhole - Old.XWhole, DYF = Map.YWhole - Old.YWhole;
  if (!(std::abs(DXF) < W && std::abs(DYF) < H)) return false;
  DX = static_cast<int32_t>(DXF);
  DY = static_cast<int32_t>(DYF);
  return DX == DXF && DY == DYF && (DX != 0 || DY != 0);
}

bool TVxLayout::ScrollView() {
  FScrollValid = false;
  FScrollRegions.clear();
  TVxDocument* Doc = GetDocument();
  if (!Doc || !FDrawPanel || FViewPort) return false;
  int32_t DX = 0, DY = 0;
  const bool Pan = PanOfShown(DX, DY);
  FShownValid = false;
  if (!Pan) return false;
  const TVxAxes* A = FAxes.get();
  TVxPixelMap Map;
  A->GetPixelMap(Map);
  const int32_t W = FDrawPanel->PanelWidth(), H = FDrawPanel->PanelHeight();

  // Regions 0 and 1: the strips the move uncovers.  Regions 2 and 3: a
  // pixel is the value before the margin cut toward zero, so that a point
  // whose value is below zero in one view and not in the other moves by one
  // pixel less or more than the view.  Those points lie in a band as wide as
  // the move along the column (row) of value zero; an entity that reaches
  // into a band is painted again where it lies, with what lies there.
  constexpr double Far = std::numeric_limits<double>::max();
  const double XLo = std::min(0, DX) - 1.0, XHi = std::max(0, DX) + 1.0;
  const double YLo = std::min(0, DY) - 1.0, YHi = std::max(0, DY) + 1.0;
  const double XPan = Map.XWhole + Map.XFrac, YBase = Map.YWhole + Map.YFrac;
  const TRect2D XBand{Map.XMin + (XLo - XPan) / Map.XScale, -Far,
                      Map.XMin + (XHi - XPan) / Map.XScale, Far};
  const TRect2D YBand{-Far, Map.YMin + (YBase - YHi) / Map.YScale, Far,
                      Map.YMin + (YBase - YLo) / Map.YScale};
  std::vector<TRect> Parts;
  std::vector<uint32_t> PartRegions;
  TRect2D Looked[4];
  // With an index over a display list that holds every entity (the pan kept
  // it), the entities in the bands are found through the index, and the
  // parts are painted with the entities it finds.
  TRect2D Range;
  const bool Indexed = ListHoldsAll() && FDisplayIndex.Covers(FDisplayList, Range);
  // An entity that enters or leaves the display list may paint as far as
  // RegionReach beyond its bounds: then the strips reach that far in.
  const int32_t StripReach = Indexed ? 0 : RegionReach;
  // Regions 4 to 7: the panel's edges.  Entities just outside the view (not
  // in the display list) may paint its outermost pixels, and a rasteriser
  // may place pixels next to the panel's sides otherwise than where they
  // came from: those are painted again as well.
  const int32_t Edge = Indexed ? 4 : RegionReach;
  const TRect Edges[4] = {
      {0, 0, Edge, H}, {W - Edge, 0, W, H}, {0, 0, W, Edge}, {0, H - Edge, W, H}};
  TRect2D EdgeLooked[4];
  bool Used[8] = {false, false, false, false, false, false, false, false};
  auto World = [A](const TRect& R, int32_t Reach) {
    const TRect2D P{A->PixelToX(R.Left - Reach), A->PixelToY(R.Bottom + Reach),
                    A->PixelToX(R.Right + Reach), A->PixelToY(R.Top - Reach)};
    return TRect2D{std::min(P.X1, P.X2), std::min(P.Y1, P.Y2), std::max(P.X1, P.X2),
                   std::max(P.Y1, P.Y2)};
  };
  if (DX != 0) {
    Parts.push_back(DX > 0 ? TRect{0, 0, DX + StripReach, H} : TRect{W + DX - StripReach, 0, W, H});
    PartRegions.push_back(1u << 0);
    Looked[0] = World(Parts.back(), RegionReach + VxPartReach);
    Used[0] = true;
    Looked[2] = TRect2D{XBand.X1 - ScrollReach / Map.XScale, -Far,
                        XBand.X2 + ScrollReach / Map.XScale, Far};
    Used[2] = true;
  }
  if (DY != 0) {
    Parts.push_back(DY > 0 ? TRect{0, 0, W, DY + StripReach} : TRect{0, H + DY - StripReach, W, H});
    PartRegions.push_back(1u << 1);
    Looked[1] = World(Parts.back(), RegionReach + VxPartReach);
    Used[1] = true;
    Looked[3] = TRect2D{-Far, YBand.Y1 - ScrollReach / Map.YScale, Far,
                        YBand.Y2 + ScrollReach / Map.YScale};
    Used[3] = true;
  }
  for (int32_t K = 0; K < 4; ++K) {
    Parts.push_back(Edges[K]);
    PartRegions.push_back(1u << (4 + K));
    EdgeLooked[K] = World(Edges[K], RegionReach + VxPartReach);
    Used[4 + K] = true;
  }
  auto Meets = [](const TRect2D& B, const TRect2D& R) {
    return B.X1 <= R.X2 && B.X2 >= R.X1 && B.Y1 <= R.Y2 && B.Y2 >= R.Y1;
  };

  // The parts of the bands, within the panel.
  auto Within = [W, H](const TRect& E) {
    return TRect{std::max(E.Left, 0), std::max(E.Top, 0), std::min(E.Right, W),
                 std::min(E.Bottom, H)};
  };
  if (Indexed) {
    constexpr double Safe = double(VxPixelLimit);
    for (double V : {A->XToPixelF(Range.X1), A->XToPixelF(Range.X2), A->YToPixelF(Range.Y1),
                     A->YToPixelF(Range.Y2)})
      if (!(std::abs(V) < Safe)) return false;
    TVxDisplayList Hits;
    auto BandPart = [&](const TRect2D& Band) {
      TRect Extra{0, 0, 0, 0};
      const TRect2D R{std::max(Band.X1, Range.X1), std::max(Band.Y1, Range.Y1),
                      std::min(Band.X2, Range.X2), std::min(Band.Y2, Range.Y2)};
      if (!(R.X1 <= R.X2 && R.Y1 <= R.Y2)) return;
      FDisplayIndex.Query(FDisplayList, R, Hits);
      for (const IVxDisplayEntity* D : Hits)
        if (D) Extra = UnitedRect(Extra, A->WorldToPixelRect(D->GetBounds(), RegionReach));
      if (const TRect C = Within(Extra); IsValidPixelRect(C)) {
        Parts.push_back(C);
        PartRegions.push_back(0);
      }
    };
    if (DX != 0) BandPart(XBand);
    if (DY != 0) BandPart(YBand);
    MergeParts(Parts, PartRegions);
    if (!FDrawPanel->ScrollPanel(DX, DY, Parts)) return false;
    FShownValid = true;
    FShownMap = Map;
    return true;
  }

  // One pass over the display list, in parts at once: the entities of each
  // region, the pixels of those in a band, and the extent of all.
  struct TFound {
    std::vector<uint32_t> Regions[8];
    TRect XBand{0, 0, 0, 0}, YBand{0, 0, 0, 0};
    TRect2D Extent{Far, Far, -Far, -Far};
    bool Unbounded = false;
  };
  const size_t N = FDisplayList.size();
  if (N >= std::numeric_limits<uint32_t>::max()) return false;
  constexpr size_t MinPart = 32768;
  const auto Count = static_cast<int32_t>(
      std::clamp<size_t>(N / MinPart, 1, static_cast<size_t>(VxWorkerCount())));
  std::vector<TFound> Found(static_cast<size_t>(Count));
  VxRunParts(Count, [&](int32_t P) {
    TFound& F = Found[static_cast<size_t>(P)];
    const size_t From = N * static_cast<size_t>(P) / static_cast<size_t>(Count);
    const size_t To = N * static_cast<size_t>(P + 1) / static_cast<size_t>(Count);
    for (size_t I = From; I < To; ++I) {
      if (I + DisplayPrefetchAhead < To)
        VxPrefetchDisplayEntity(FDisplayList[I + DisplayPrefetchAhead], DisplayBoundsTail);
      const IVxDisplayEntity* D = FDisplayList[I];
      if (!D) continue;
      const TRect2D B = D->GetBounds();
      if (!(B.X1 <= B.X2 && B.Y1 <= B.Y2) || !(B.X1 > -Far && B.X2 < Far) ||
          !(B.Y1 > -Far && B.Y2 < Far)) {
        F.Unbounded = true;
        continue;
      }
      F.Extent = TRect2D{std::min(F.Extent.X1, B.X1), std::min(F.Extent.Y1, B.Y1),
                         std::max(F.Extent.X2, B.X2), std::max(F.Extent.Y2, B.Y2)};
      for (int R = 0; R < 4; ++R)
        if (Used[R] && Meets(B, Looked[R])) F.Regions[R].push_back(static_cast<uint32_t>(I));
      for (int K = 0; K < 4; ++K)
        if (Meets(B, EdgeLooked[K])) F.Regions[4 + K].push_back(static_cast<uint32_t>(I));
      if (Used[2] && Meets(B, XBand))
        F.XBand = UnitedRect(F.XBand, A->WorldToPixelRect(B, RegionReach));
      if (Used[3] && Meets(B, YBand))
        F.YBand = UnitedRect(F.YBand, A->WorldToPixelRect(B, RegionReach));
    }
  });
  TRect XExtra{0, 0, 0, 0}, YExtra{0, 0, 0, 0};
  TRect2D Extent{Far, Far, -Far, -Far};
  for (const TFound& F : Found) {
    if (F.Unbounded) return false;
    XExtra = UnitedRect(XExtra, F.XBand);
    YExtra = UnitedRect(YExtra, F.YBand);
    Extent = TRect2D{std::min(Extent.X1, F.Extent.X1), std::min(Extent.Y1, F.Extent.Y1),
                     std::max(Extent.X2, F.Extent.X2), std::max(Extent.Y2, F.Extent.Y2)};
  }
  // Pixels held at the integer limits do not move with the view.
  if (Extent.X1 <= Extent.X2) {
    constexpr double Safe = double(VxPixelLimit);
    for (double V : {A->XToPixelF(Extent.X1), A->XToPixelF(Extent.X2), A->YToPixelF(Extent.Y1),
                     A->YToPixelF(Extent.Y2)})
      if (!(std::abs(V) < Safe)) return false;
  }
  // The bands' parts, within the panel.  What paints into one reaches into
  // the region looked at around its band, or the parts are painted with
  // entities found otherwise.
  bool Covered = true;
  const int32_t Inner = ScrollReach - RegionReach - VxPartReach;
  const TRect XAround{static_cast<int32_t>(XLo) + Map.XShift - Inner, -VxPixelLimit,
                      static_cast<int32_t>(XHi) + Map.XShift + 1 + Inner, VxPixelLimit};
  const TRect YAround{-VxPixelLimit, static_cast<int32_t>(YLo) + Map.YShift - Inner, VxPixelLimit,
                      static_cast<int32_t>(YHi) + Map.YShift + 1 + Inner};
  const TRect Extras[2] = {XExtra, YExtra};
  const TRect Arounds[2] = {XAround, YAround};
  for (int32_t K = 0; K < 2; ++K) {
    const TRect& E = Extras[K];
    const TRect C = Within(E);
    if (!IsValidPixelRect(C)) continue;
    if (!Contains(Arounds[K], C)) Covered = false;
    Parts.push_back(C);
    PartRegions.push_back(1u << (2 + K));
  }
  MergeParts(Parts, PartRegions);
  if (!FDrawPanel->ScrollPanel(DX, DY, Parts)) return false;
  FShownValid = true;
  FShownMap = Map;
  if (!Covered) return true;
  FScrollRegions.assign(8, {});
  for (int R = 0; R < 8; ++R)
    for (const TFound& F : Found)
      FScrollRegions[static_cast<size_t>(R)].insert(FScrollRegions[static_cast<size_t>(R)].end(),
                                                    F.Regions[R].begin(), F.Regions[R].end());
  FScrollParts = Parts;
  FScrollPartRegions = PartRegions;
  FScrollListSize = N;
  FScrollBuilds = FDisplayListBuilds;
  FScrollBoundsGeneration = TVxEntity::BoundsGeneration();
  FScrollValid = true;
  return true;
}

bool TVxLayout::ScrollCovers(const TRect& Clip, TVxDisplayList& List) const {
  if (!FScrollValid || FScrollListSize != FDisplayList.size() ||
      FScrollBuilds != FDisplayListBuilds ||
      FScrollBoundsGeneration != TVxEntity::BoundsGeneration())
    return false;
  for (size_t P = 0; P < FScrollParts.size(); ++P) {
    const TRect& Part = FScrollParts[P];
    if (!Contains(TRect{Part.Left - VxPartReach, Part.Top - VxPartReach, Part.Right + VxPartReach,
                        Part.Bottom + VxPartReach},
                  Clip))
      continue;
    // The entities of the part's regions, in list order, each once.
    std::vector<uint32_t> Places;
    for (size_t R = 0; R < FScrollRegions.size(); ++R) {
      if (!(FScrollPartRegions[P] & (1u << R))) continue;
      const std::vector<uint32_t>& Region = FScrollRegions[R];
      std::vector<uint32_t> United;
      United.reserve(Places.size() + Region.size());
      std::set_union(Places.begin(), Places.end(), Region.begin(), Region.end(),
                     std::back_inserter(United));
      Places.swap(United);
    }
    List.clear();
    List.reserve(Places.size());
    for (uint32_t I : Places) List.push_back(FDisplayList[I]);
    return true;
  }
  return false;
}
