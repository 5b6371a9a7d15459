#include "VxSelection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "util/VxListMembers.h"
#include "util/VxResidentVector.h"
#include "util/VxWorkers.h"
#include "VxCanvas.h"
#include "VxDrawSurface.h"
#include "VxPixelOffsets.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"

namespace {

bool Overlaps(const TRect2D& A, const TRect2D& B) {
  return A.X1 <= B.X2 && B.X1 <= A.X2 && A.Y1 <= B.Y2 && B.Y1 <= A.Y2;
}

bool ValidRect(const TRect2D& R) { return R.X2 >= R.X1 && R.Y2 >= R.Y1; }

double Area(const TRect2D& R) { return (R.X2 - R.X1) * (R.Y2 - R.Y1); }

constexpr TColor GripPenColor = 0x00808080;    // grey
constexpr TColor GripBrushColor = 0x00FF0000;  // blue ($00BBGGRR)

}  // namespace

double VxPickAperture(const IVxAxes* Axes, double NoScale) {
  if (!Axes) return NoScale;
  const double PixelsPerUnit = Axes->GetPixelPerValue(0);
  return PixelsPerUnit > 0 ? TVxSelection::Aperture / PixelsPerUnit : NoScale;
}

// ---------------------------------------------------------------------------
// TVxSelection

TVxSelection::TVxSelection(TVxObject* Owner) : FLayout(dynamic_cast<TVxLayout*>(Owner)) {}

TVxSelection::~TVxSelection() = default;

TVxEntity* TVxSelection::GetItem(int32_t Index) const {
  if (Index < 0) Index += GetCount();
  if (Index < 0 || Index >= GetCount()) return nullptr;
  return FList[static_cast<size_t>(Index)];
}

int32_t TVxSelection::IndexOf(const TVxEntity* Entity) const {
  if (!Entity) return -1;
  auto It = std::find(FList.begin(), FList.end(), Entity);
  return It == FList.end() ? -1 : static_cast<int32_t>(It - FList.begin());
}

bool TVxSelection::InDblClick() const {
  if (!FLayout) return false;
  auto* Panel = dynamic_cast<TVxCustomDrawPanel*>(FLayout->DrawPanel());
  return Panel && Panel->InDblClick();
}

void TVxSelection::Flag(TVxEntity* Entity, bool Value, bool Once) {
  if (Once)
    Entity->MarkSelected(Value);
  else
    Entity->SetFlag(efSelected, Value);
}

void TVxSelection::RepaintChanged(const TVxEntityArray& Changed) const {
  if (FLayout->Invalidate()) return;
  for (TVxEntity* E : Changed)
    if (E) E->Invalidate();
}

bool TVxSelection::Add(TVxEntity* Entity) {
  if (!Entity || InDblClick()) return false;
  // The flag is the quick test; an entity flagged by another layout's
  // selection (a shared model list) is looked up.
  if (Entity->IsSelected() && IndexOf(Entity) >= 0) return false;
  Entity->SetFlag(efSelected, true);
  FList.push_back(Entity);
  if (OnAdd) OnAdd(FLayout, TVxEntityArray{Entity});
  return true;
}

bool TVxSelection::AddEntities(const TVxEntityArray& Entities) {
  if (InDblClick()) return false;
  std::unordered_set<const TVxEntity*> Members;
  bool HaveMembers = false;
  // Room for every entity at once: a selection of a million grows its
  // lists once, not by doubling (the list still grows at least twofold).
  TVxEntityArray Taken;
  VxReserveResident(Taken, Entities.size());
  if (FList.capacity() < FList.size() + Entities.size())
    VxReserveResident(FList, std::max(FList.size() + Entities.size(), 2 * FList.capacity()));
  const bool Once = RepaintsOnce(Entities.size());
  for (TVxEntity* E : Entities) {
    if (!E) continue;
    if (E->IsSelected()) {
      if (!HaveMembers) {
        Members.insert(FList.begin(), FList.end());
        HaveMembers = true;
      }
      if (Members.count(E)) continue;
    }
    Flag(E, true, Once);
    FList.push_back(E);
    if (HaveMembers) Members.insert(E);
    Taken.push_back(E);
  }
  if (Once && !Taken.empty()) RepaintChanged(Taken);
  if (Taken.empty()) return false;
  if (OnAdd) OnAdd(FLayout, Taken);
  return true;
}

bool TVxSelection::Remove(TVxEntity* Entity, bool Notify) {
  int32_t Index = IndexOf(Entity);
  if (Index < 0) return false;
  FList.erase(FList.begin() + Index);
  Entity->SetFlag(efSelected, false);
  if (Notify && OnRemove) OnRemove(FLayout, TVxEntityArray{Entity});
  return true;
}

bool TVxSelection::RemoveEntities(const TVxEntityArray& Entities, bool Notify) {
  if (Entities.empty()) return false;
  const bool Once = RepaintsOnce(Entities.size());
  for (TVxEntity* E : Entities)
    if (E) Flag(E, false, Once);
  if (Once) RepaintChanged(Entities);
  VxRemoveListed(FList, Entities, [](TVxEntity* E) { return E; });
  if (Notify && OnRemove) OnRemove(FLayout, Entities);
  return true;
}

bool TVxSelection::Clear(bool Notify) {
  if (FList.empty()) return false;
  TVxEntityArray Old = std::move(FList);
  FList.clear();
  const bool Once = RepaintsOnce(Old.size());
  for (TVxEntity* E : Old) Flag(E, false, Once);
  if (Once) RepaintChanged(Old);
  if (Notify) {
    if (OnRemoveAll) OnRemoveAll(FLayout);
    if (OnRemove) OnRemove(FLayout, Old);
  }
  return true;
}

void TVxSelection::Forget(const TVxEntity* Entity) {
  FList.erase(std::remove(FList.begin(), FList.end(), Entity), FList.end());
}

TVxEntity* TVxSelection::PickEntity(const TPoint2D& Point) const {
  if (!FLayout || FLayout->IsRegenerating()) return nullptr;
  IVxAxes* Axes = FLayout->GetActiveAxes();
  const double Ap = VxPickAperture(Axes, 0.0);
  TVxEntityArray Near;
  FLayout->FindEntitiesNear(Point, Ap, Near);
  TVxEntity* Best = nullptr;
  double BestArea = 0;
  int32_t Hits = 0;
  for (TVxEntity* E : Near) {
    if (!E || !E->HitTest(Point)) continue;
    const double A = Area(E->Bounds());
    if (!Best || A < BestArea) {
      Best = E;
      BestArea = A;
    }
    if (++Hits > MaxPickHits) break;
  }
  if (Best && Best->IsSelected() && Best->OutlineFollowsView()) Best->Update(nullptr);
  return Best;
}

void TVxSelection::FindInRect(const TRect2D& Rect, bool Crossing, TVxEntityArray& Entities) const {
  Entities.clear();
  if (!FLayout || FLayout->IsRegenerating()) return;
  TVxDisplayList Candidates;
  // An entity that a rectangle selects has bounds that meet it.
  FLayout->FindObjectsInRect(Rect, Candidates);
  VxReserveResident(Entities, Candidates.size());
  for (IVxDisplayEntity* O : Candidates) {
    TVxEntity* E = O->DisplayedEntity();
    if (E && E->HitTestRect(Rect, Crossing)) Entities.push_back(E);
  }
}

bool TVxSelection::CanShowGrips() const {
  if (GetCount() > MaxGripEntities) return false;
  if (!FLayout) return true;
  return FLayout->GripsOn() && (FLayout->IsIdle() || FLayout->IsGripEditing());
}

bool TVxSelection::DrawGrips(TVxCanvas* Canvas) const {
  if (!FLayout || !CanShowGrips()) return false;
  IVxAxes* Axes = FLayout->GetActiveAxes();
  if (!Axes || !Canvas) return true;
  const double D = Aperture * Axes->GetValuePerPixel(0);
  TVxGripPointArray Grips;
  for (TVxEntity* E : FList) {
    E->GetGripPoints(Grips);
    Canvas->Pen().Width = 1;
    Canvas->Pen().Color = GripPenColor;
    Canvas->Pen().Style = psSolid;
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = GripBrushColor;
    for (const TVxGripPoint& G : Grips) {
      TPointArray Poly;
      if (G.Kind == gkAngle || G.Kind == gkRadius) {
        double H = FixAngle(G.Angle);
        if (G.Kind == gkAngle) H = FixAngle(G.Index == 1 ? H - 90 : H + 90);
        const TPoint2D M = ShiftPoint(G.Point, FixAngle(H + 180), D);
        const TPoint2D P1 = ShiftPoint(M, FixAngle(H + 90), D);
        const TPoint2D P2 = ShiftPoint(M, FixAngle(H - 90), D);
        const TPoint2D P3 = ShiftPoint(M, H, 3 * D);
        Poly = {Axes->PointToPixel(P1), Axes->PointToPixel(P2), Axes->PointToPixel(P3),
                Axes->PointToPixel(P1)};
      } else {
        // The view clamps a far point's pixel to the ends of the int range:
        // the square's corners saturate there.
        const TRect R = RectAroundPixel(Axes->PointToPixel(G.Point), Aperture);
        Poly = {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}, TPoint{R.Right, R.Bottom},
                TPoint{R.Left, R.Bottom}};
      }
      Canvas->Polygon(Poly);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// TVxEntityGrid

namespace {

const IVxDisplayEntity* DisplayOf(const IVxDisplayEntity* O) { return O; }

// Grid entries larger than this many cells along one axis go to the loose
// list.
constexpr int32_t MaxCellSpan = 8;

}  // namespace

void TVxEntityGrid::Build(const TVxDisplayList& Objects) {
  FValid = true;
  FGeneration = TVxEntity::BoundsGeneration();
  FIndexedCount = Objects.size();
  FFirst = Objects.empty() ? nullptr : Objects.front();
  FCols = FRows = 0;
  FCellStart.clear();
  FCellItems.clear();
  FLoose.clear();
  FBounds.clear();
  if (Objects.size() < MinIndexed) {
    FIndexedCount = 0;  // scanned directly
    return;
  }
  const size_t N = Objects.size();
  VxReserveResident(FBounds, N);
  FBounds.resize(N);
  // Scratch arrays of the thread, kept for the next build: a long list's
  // are megabytes, and fresh pages are the costly part of a build.  (The
  // parts below run on other threads: they use this thread's through the
  // references.)
  thread_local std::vector<uint8_t> KindScratch;
  thread_local std::vector<uint32_t> FillScratch;
  std::vector<uint8_t>& Kind = KindScratch;
  std::vector<uint32_t>& Fill = FillScratch;
  VxReserveResident(Kind, N);
  Kind.assign(N, 0);  // 0 grid, 1 loose
  // The bounds of the entries, in parts of the list at once (each part
  // writes its own entries and marks its own entities), with the extent of
  // each part.
  constexpr size_t MinPart = 32768;
  const auto Parts = static_cast<int32_t>(
      std::clamp<size_t>(N / MinPart, 1, static_cast<size_t>(VxWorkerCount())));
  struct TExtent {
    bool Any = false;
    TRect2D R{0, 0, 0, 0};
  };
  std::vector<TExtent> Extents(static_cast<size_t>(Parts));
  VxRunParts(Parts, [&](int32_t P) {
    TExtent& X = Extents[static_cast<size_t>(P)];
    const size_t From = N * static_cast<size_t>(P) / static_cast<size_t>(Parts);
    const size_t To = N * static_cast<size_t>(P + 1) / static_cast<size_t>(Parts);
    for (size_t I = From; I < To; ++I) {
      const IVxDisplayEntity* D = DisplayOf(Objects[I]);
      if (!D) {
        Kind[I] = 1;
        FBounds[I] = TRect2D{1, 1, -1, -1};
        continue;
      }
      const TRect2D B = D->GetBounds();
      FBounds[I] = B;
      // An entity without end is clipped to each view: tested with the
      // bounds it has then, and held by no cell.
      if (D->IsUnbounded()) {
        Kind[I] = 1;
        continue;
      }
      if (const TVxEntity* E = Objects[I]->DisplayedEntity()) E->MarkIndexed();
      if (!ValidRect(B) || !std::isfinite(B.X1) || !std::isfinite(B.X2) || !std::isfinite(B.Y1) ||
          !std::isfinite(B.Y2)) {
        Kind[I] = 1;
        continue;
      }
      if (!X.Any) {
        X.R = B;
        X.Any = true;
      } else {
        X.R.X1 = std::min(X.R.X1, B.X1);
        X.R.Y1 = std::min(X.R.Y1, B.Y1);
        X.R.X2 = std::max(X.R.X2, B.X2);
        X.R.Y2 = std::max(X.R.Y2, B.Y2);
      }
    }
  });
  bool Any = false;
  TRect2D Range{0, 0, 0, 0};
  for (const TExtent& X : Extents) {
    if (!X.Any) continue;
    if (!Any) {
      Range = X.R;
      Any = true;
    } else {
      Range.X1 = std::min(Range.X1, X.R.X1);
      Range.Y1 = std::min(Range.Y1, X.R.Y1);
      Range.X2 = std::max(Range.X2, X.R.X2);
      Range.Y2 = std::max(Range.Y2, X.R.Y2);
    }
  }
  FRange = Range;
  const double W = std::max(Range.X2 - Range.X1, 1e-12);
  const double H = std::max(Range.Y2 - Range.Y1, 1e-12);
  // About one cell per entry, shaped like the range.
  const double Cells = static_cast<double>(N);
  double Cols = std::sqrt(Cells * W / H);
  Cols = std::clamp(Cols, 1.0, 4096.0);
  double Rows = std::clamp(Cells / Cols, 1.0, 4096.0);
  FCols = static_cast<int32_t>(Cols);
  FRows = static_cast<int32_t>(Rows);
  FCellW = W / FCols;
  FCellH = H / FRows;

  auto CellRange = [&](const TRect2D& B, int32_t& C1, int32_t& R1, int32_t& C2, int32_t& R2) {
    C1 = std::clamp(static_cast<int32_t>((B.X1 - FRange.X1) / FCellW), 0, FCols - 1);
    C2 = std::clamp(static_cast<int32_t>((B.X2 - FRange.X1) / FCellW), 0, FCols - 1);
    R1 = std::clamp(static_cast<int32_t>((B.Y1 - FRange.Y1) / FCellH), 0, FRows - 1);
    R2 = std::clamp(static_cast<int32_t>((B.Y2 - FRange.Y1) / FCellH), 0, FRows - 1);
  };
  const size_t CellCount = static_cast<size_t>(FCols) * static_cast<size_t>(FRows);
  VxReserveResident(FCellStart, CellCount + 1);
  FCellStart.assign(CellCount + 1, 0);
  for (size_t I = 0; I < N; ++I) {
    if (Kind[I]) continue;
    int32_t C1, R1, C2, R2;
    CellRange(FBounds[I], C1, R1, C2, R2);
    if (C2 - C1 >= MaxCellSpan || R2 - R1 >= MaxCellSpan) {
      Kind[I] = 1;
      continue;
    }
    for (int32_t R = R1; R <= R2; ++R)
      for (int32_t C = C1; C <= C2; ++C) ++FCellStart[static_cast<size_t>(R) * FCols + C + 1];
  }
  for (size_t C = 0; C < CellCount; ++C) FCellStart[C + 1] += FCellStart[C];
  VxReserveResident(FCellItems, FCellStart[CellCount]);
  FCellItems.resize(FCellStart[CellCount]);
  VxReserveResident(Fill, CellCount);
  Fill.assign(FCellStart.begin(), FCellStart.end() - 1);
  for (size_t I = 0; I < N; ++I) {
    if (Kind[I]) {
      FLoose.push_back(static_cast<uint32_t>(I));
      continue;
    }
    int32_t C1, R1, C2, R2;
    CellRange(FBounds[I], C1, R1, C2, R2);
    for (int32_t R = R1; R <= R2; ++R)
      for (int32_t C = C1; C <= C2; ++C)
        FCellItems[Fill[static_cast<size_t>(R) * FCols + C]++] = static_cast<uint32_t>(I);
  }
}

bool TVxEntityGrid::Covers(const TVxDisplayList& Objects, TRect2D& Range) const {
  if (!FValid || FGeneration != TVxEntity::BoundsGeneration() || FIndexedCount == 0 ||
      Objects.size() != FIndexedCount || Objects.front() != FFirst)
    return false;
  // The loose entries with the bounds they have now (those without end
  // follow the view).
  TRect2D R = FRange;
  bool Any = FCellStart.empty() ? false : FCellStart.back() > 0;
  for (uint32_t L : FLoose) {
    const IVxDisplayEntity* D = DisplayOf(Objects[L]);
    const TRect2D B = D ? D->GetBounds() : FBounds[L];
    if (!ValidRect(B) || !std::isfinite(B.X1) || !std::isfinite(B.X2) || !std::isfinite(B.Y1) ||
        !std::isfinite(B.Y2))
      return false;
    if (!Any) {
      R = B;
      Any = true;
      continue;
    }
    R = TRect2D{std::min(R.X1, B.X1), std::min(R.Y1, B.Y1), std::max(R.X2, B.X2),
                std::max(R.Y2, B.Y2)};
  }
  Range = R;
  return true;
}

bool TVxEntityGrid::Current(const TVxDisplayList& Objects) const {
  if (!FValid || FGeneration != TVxEntity::BoundsGeneration()) return false;
  if (Objects.size() < FIndexedCount) return false;
  if (FIndexedCount > 0 && Objects.front() != FFirst) return false;
  // A long tail of appended objects is worth a rebuild.
  const size_t Tail = Objects.size() - FIndexedCount;
  if (FIndexedCount == 0) return Objects.size() < MinIndexed;
  return Tail <= std::max<size_t>(MinIndexed, FIndexedCount / 4);
}

void TVxEntityGrid::Query(const TVxDisplayList& Objects, const TRect2D& R, TVxDisplayList& Result) {
  Result.clear();
  if (!Current(Objects)) Build(Objects);
  // The thread's scratch arrays, kept for the next query (as in Build).
  thread_local std::vector<uint32_t> HitScratch;
  thread_local std::vector<uint64_t> MarkScratch;
  std::vector<uint32_t>& Hits = HitScratch;
  std::vector<uint64_t>& Marks = MarkScratch;
  Hits.clear();
  // Room for every entry at once (an entry meets as many cells as it is
  // in), kept for the next query.
  if (FIndexedCount > 0 && Overlaps(R, FRange))
    VxReserveResident(Hits, FCellItems.size() + FLoose.size());
  if (FIndexedCount > 0 && FCols > 0) {
    if (Overlaps(R, FRange)) {
      // The cell of a place, held to the grid before it is made a whole
      // number (a rectangle much larger than the range, or a range of no
      // size: every entry loose).
      const auto Cell = [](double V, int32_t Count) {
        V = std::floor(V);
        if (!(V > 0)) return 0;
        return V >= Count - 1 ? Count - 1 : static_cast<int32_t>(V);
      };
      const int32_t C1 = Cell((R.X1 - FRange.X1) / FCellW, FCols);
      const int32_t C2 = Cell((R.X2 - FRange.X1) / FCellW, FCols);
      const int32_t R1 = Cell((R.Y1 - FRange.Y1) / FCellH, FRows);
      const int32_t R2 = Cell((R.Y2 - FRange.Y1) / FCellH, FRows);
      for (int32_t Row = R1; Row <= R2; ++Row)
        for (int32_t Col = C1; Col <= C2; ++Col) CollectCell(Row * FCols + Col, R, Hits);
    }
    for (uint32_t I : FLoose) {
      const IVxDisplayEntity* D = DisplayOf(Objects[I]);
      if (!D || Overlaps(D->GetBounds(), R)) Hits.push_back(I);
    }
    // In list order, each once (an entry lies in every cell it meets): a
    // mark per entry when the hits are many, else a sort.
    if (Hits.size() > FIndexedCount / 32) {
      VxReserveResident(Marks, (FIndexedCount + 63) / 64);
      Marks.assign((FIndexedCount + 63) / 64, 0);
      for (uint32_t I : Hits) Marks[I >> 6] |= uint64_t{1} << (I & 63);
      Hits.clear();
      for (size_t W = 0; W < Marks.size(); ++W)
        for (uint64_t Bits = Marks[W]; Bits != 0; Bits &= Bits - 1)
          Hits.push_back(
              static_cast<uint32_t>(W * 64 + static_cast<size_t>(std::countr_zero(Bits))));
    } else {
      std::sort(Hits.begin(), Hits.end());
      Hits.erase(std::unique(Hits.begin(), Hits.end()), Hits.end());
    }
  }
  VxReserveResident(Result,
                    Hits.size() + (Objects.size() - std::min(Objects.size(), FIndexedCount)));
  for (uint32_t I : Hits) Result.push_back(Objects[I]);
  // Objects appended since the build (or a short list) are tested one by
  // one.
  for (size_t I = FIndexedCount; I < Objects.size(); ++I) {
    const IVxDisplayEntity* D = DisplayOf(Objects[I]);
    if (!D || Overlaps(D->GetBounds(), R)) Result.push_back(Objects[I]);
  }
}

void TVxEntityGrid::CollectCell(int32_t Cell, const TRect2D& R, std::vector<uint32_t>& Hits) const {
  const uint32_t B = FCellStart[static_cast<size_t>(Cell)];
  const uint32_t E = FCellStart[static_cast<size_t>(Cell) + 1];
  for (uint32_t K = B; K < E; ++K) {
    const uint32_t I = FCellItems[K];
    if (Overlaps(FBounds[I], R)) Hits.push_back(I);
  }
}
