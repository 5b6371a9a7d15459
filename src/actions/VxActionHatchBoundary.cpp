#include "VxActionHatchBoundary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "VxArc.h"
#include "VxCircle.h"
#include "VxDist2D.h"
#include "VxEllipse.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxLine.h"
#include "VxLoopSearch.h"
#include "VxPolyline.h"
#include "VxRect.h"
#include "VxRela2D.h"
#include "VxSpline.h"

namespace {

// The spline's drawn chain as a point array.
TPoint2DArray SplineSamples(const TVxSpline* S) {
  const auto Points = S->SamplePoints();
  return TPoint2DArray(Points.begin(), Points.end());
}

constexpr double InsideEps = 1e-8;

// One chord per 3 degrees of the ellipse's sweep (halves to even); a full
// ellipse gives 120.
int32_t EllipseChordCount(const TEllipse2D& E) {
  const double Sweep = E.EndAngle - E.StartAngle;
  double A = std::abs(Sweep - 360.0) < InsideEps ? 360.0 : FixAngle(Sweep);
  if (A < InsideEps) A = 360.0;
  return std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint(A / 3.0)));
}

TPoint2DArray EllipseChords(const TVxEllipse* E) {
  const TEllipse2D Geo = E->Ellipse();
  TPoint2DArray Points;
  EllipseToPoints(Geo, EllipseChordCount(Geo), Points);
  return Points;
}

// The distance to an open chain of points (no closing edge).
double DistPointToChain(const TPoint2D& P, const TPoint2DArray& Points) {
  if (Points.empty()) return -1;
  if (Points.size() == 1) return DistPointToPoint(P, Points[0]);
  double Best = -1;
  for (size_t I = 1; I < Points.size(); ++I) {
    const double D = DistPointToSegment(P, TSegment2D{Points[I - 1], Points[I]});
    if (Best < 0 || D < Best) Best = D;
  }
  return Best;
}

TSegarc2D HalfCircle(const TCircle2D& C, double Start, double End) {
  return ArcToSegarc(TArc2D{C.Center, C.Radius, Start, End, false, akCurve});
}

}  // namespace

void AddToLoopSearch(TVxLoopSearch& Search, const TVxEntity* E) {
  if (auto* L = dynamic_cast<const TVxLine*>(E)) {
    Search.AddSegment(L->Segment(), 0);
  } else if (auto* A = dynamic_cast<const TVxArc*>(E)) {
    Search.AddArc(A->Arc(), 0);
  } else if (auto* C = dynamic_cast<const TVxCircle*>(E)) {
    Search.AddCircle(C->Circle(), 0);
  } else if (auto* R = dynamic_cast<const TVxRect*>(E)) {
    Search.AddSegarcs(R->GetOutline(), 0);
  } else if (auto* El = dynamic_cast<const TVxEllipse*>(E)) {
    Search.AddPoints(EllipseChords(El), 0);
  } else if (auto* Pl = dynamic_cast<const TVxPolyline*>(E)) {
    Search.AddSegarcs(Pl->GetSegarcs(), 0);
  } else if (auto* S = dynamic_cast<const TVxSpline*>(E)) {
    Search.AddPoints(SplineSamples(S), 0);
  }
}

bool IsHatchBoundaryEntity(const TVxEntity* E) {
  return dynamic_cast<const TVxLine*>(E) || dynamic_cast<const TVxArc*>(E) ||
         dynamic_cast<const TVxCircle*>(E) || dynamic_cast<const TVxRect*>(E) ||
         dynamic_cast<const TVxEllipse*>(E) || dynamic_cast<const TVxPolyline*>(E) ||
         dynamic_cast<const TVxSpline*>(E);
}

double DistanceToBoundaryEntity(const TPoint2D& P, const TVxEntity* E) {
  if (auto* L = dynamic_cast<const TVxLine*>(E)) return DistPointToSegment(P, L->Segment());
  if (auto* A = dynamic_cast<const TVxArc*>(E)) return DistPointToArc(P, A->Arc());
  if (auto* C = dynamic_cast<const TVxCircle*>(E)) return DistPointToCircle(P, C->Circle());
  if (auto* R = dynamic_cast<const TVxRect*>(E)) return DistPointToSegarcs(P, R->GetOutline());
  if (auto* El = dynamic_cast<const TVxEllipse*>(E)) return DistPointToEllipse(P, El->Ellipse());
  if (auto* Pl = dynamic_cast<const TVxPolyline*>(E))
    return DistPointToSegarcs(P, Pl->GetSegarcs());
  if (auto* S = dynamic_cast<const TVxSpline*>(E)) return DistPointToChain(P, SplineSamples(S));
  return -1;
}

void GetBoundarySegarcs(const TVxEntity* E, TSegarc2DArray& Segarcs) {
  if (auto* L = dynamic_cast<const TVxLine*>(E)) {
    Segarcs.push_back(SegmentToSegarc(L->Segment()));
  } else if (auto* A = dynamic_cast<const TVxArc*>(E)) {
    Segarcs.push_back(ArcToSegarc(A->Arc()));
  } else if (auto* C = dynamic_cast<const TVxCircle*>(E)) {
    Segarcs.push_back(HalfCircle(C->Circle(), 0, 180));
    Segarcs.push_back(HalfCircle(C->Circle(), 180, 360));
  } else if (auto* R = dynamic_cast<const TVxRect*>(E)) {
    const TSegarc2DArray Outline = R->GetOutline();
    Segarcs.insert(Segarcs.end(), Outline.begin(), Outline.end());
  } else if (auto* El = dynamic_cast<const TVxEllipse*>(E)) {
    TSegarc2DArray Pieces;
    PointsToSegarcs(EllipseChords(El), Pieces);
    Segarcs.insert(Segarcs.end(), Pieces.begin(), Pieces.end());
  } else if (auto* Pl = dynamic_cast<const TVxPolyline*>(E)) {
    const TSegarc2DArray Pieces = Pl->GetSegarcs();
    Segarcs.insert(Segarcs.end(), Pieces.begin(), Pieces.end());
  } else if (auto* S = dynamic_cast<const TVxSpline*>(E)) {
    TSegarc2DArray Pieces;
    PointsToSegarcs(SplineSamples(S), Pieces);
    Segarcs.insert(Segarcs.end(), Pieces.begin(), Pieces.end());
  }
}

bool CompareCandidateDistance(const TVxBoundaryCandidate& A, const TVxBoundaryCandidate& B) {
  return A.Distance < B.Distance;
}

bool FindBoundaryLoops(const TPoint2D& P, const TVxEntityArray& Entities, TSegarc2DArrays& Loops) {
  std::vector<TVxBoundaryCandidate> Candidates;
  for (TVxEntity* E : Entities) {
    if (!E || !IsHatchBoundaryEntity(E)) continue;
    const double D = DistanceToBoundaryEntity(P, E);
    // A distance that is no number takes no part (and cannot upset the
    // order).
    if (D >= 0) Candidates.push_back(TVxBoundaryCandidate{D, E});
  }
  if (Candidates.empty()) return false;
  // Only the nearest take part; among equal distances the list order holds.
  const size_t Count = std::min(Candidates.size(), MaxBoundaryCandidates);
  std::stable_sort(Candidates.begin(), Candidates.end(), CompareCandidateDistance);
  TVxLoopSearch Search;
  for (size_t I = 0; I < Count; ++I) AddToLoopSearch(Search, Candidates[I].Entity);
  Search.Search();
  // The face P lies in: among nested figures the innermost loop.
  int32_t Region = -1;
  double RegionArea = 0;
  for (size_t I = 0; I < Search.Loops.size(); ++I) {
    if (!IsPointInSegarcs(P, Search.Loops[I], true, InsideEps)) continue;
    const double Area = std::abs(GetPolygonArea(Search.LoopPoints[I]));
    if (Region < 0 || Area < RegionArea) {
      Region = static_cast<int32_t>(I);
      RegionArea = Area;
    }
  }
  if (Region < 0) return false;
  const TSegarc2DArray& Outer = Search.Loops[static_cast<size_t>(Region)];
  Loops.push_back(Outer);
  // The islands may be more than the nearest entities: when some were left
  // out, every boundary entity that reaches into the region's box is
  // searched again for the closed figures inside it.
  TVxLoopSearch Wider;
  const TVxLoopSearch* Figures = &Search;
  if (Count < Candidates.size()) {
    const TRect2D Box = GetPointsBounds(Search.LoopPoints[static_cast<size_t>(Region)]);
    for (const TVxBoundaryCandidate& C : Candidates)
      if (IsRectOverlapRect(C.Entity->Bounds(), Box)) AddToLoopSearch(Wider, C.Entity);
    Wider.Search();
    Figures = &Wider;
  }
  // Figures that do not touch the region's own figure are other connected
  // sets: wholly inside the region or wholly outside it.  The outline of
  // the region's own figure runs on or outside its border.
  for (const TSegarc2DArray& Outline : Figures->Outlines)
    if (!Outline.empty() && IsPointInSegarcs(Outline.front().Segment.P1, Outer, false, InsideEps))
      Loops.push_back(Outline);
  return true;
}
