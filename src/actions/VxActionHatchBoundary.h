// The boundaries of the hatch commands: which entities may bound a hatch,
// their distance from a picked point, their outlines as closed-path pieces,
// and the search for the closed regions around a picked point.
#pragma once

#include <cstddef>

#include "VxEntity.h"
#include "VxGeoBase.h"

class TVxLoopSearch;

// Lines, arcs, circles, rectangles, ellipses, polylines and splines.
bool IsHatchBoundaryEntity(const TVxEntity* Entity);

// Feeds a boundary entity's curve to a closed-loop search with owner 0 (a
// circle as a full circle, an ellipse as its chords, a spline as its drawn
// points); any other kind is skipped.
void AddToLoopSearch(TVxLoopSearch& Search, const TVxEntity* Entity);

// The distance from P to a boundary entity's curve; -1 for any other kind.
double DistanceToBoundaryEntity(const TPoint2D& P, const TVxEntity* Entity);

// The boundary of one selected entity as path pieces, appended to Segarcs:
// a line one straight piece, an arc one arc piece, a circle two half arcs
// (0 to 180 and 180 to 360 degrees, counter-clockwise), a rectangle its
// outline, an ellipse its chords (one per 3 degrees of its sweep), a
// polyline its pieces, a spline its drawn points as straight pieces;
// nothing for any other kind.
void GetBoundarySegarcs(const TVxEntity* Entity, TSegarc2DArray& Segarcs);

// An entity near a picked point.
struct TVxBoundaryCandidate {
  double Distance = 0;
  TVxEntity* Entity = nullptr;
};

// The order of the candidates: the nearer first.  The distances are
// compared as numbers, so the order is a strict weak ordering.
bool CompareCandidateDistance(const TVxBoundaryCandidate& A, const TVxBoundaryCandidate& B);

// How many of the nearest boundary entities take part in one search.
inline constexpr size_t MaxBoundaryCandidates = 200;

// The closed region around P (its border counting as inside), bounded by
// the boundary entities among Entities: the nearest MaxBoundaryCandidates of
// them (entities at equal distances in their list order) go to the
// closed-loop search.  Of the search's region loops that contain P the one
// of least area is the region; it is appended to Loops, followed by its
// islands: the outlines of the closed figures that lie inside it, made of
// every boundary entity that reaches into the region's bounding box (not
// only the nearest).  Answers whether a region was found (Loops unchanged
// when not).
bool FindBoundaryLoops(const TPoint2D& P, const TVxEntityArray& Entities, TSegarc2DArrays& Loops);
