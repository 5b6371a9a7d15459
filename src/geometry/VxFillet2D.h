// Fillet geometry: an arc of a given radius tangent to two pieces, for every
// pair of piece kinds (segment and segment, segment and arc, arc and arc),
// between a segment or an arc and a path, between two adjacent pieces of one
// path, between pieces of two paths, and at every corner of a whole path.
//
// Result codes: 0 success; 1 the lines are parallel; 2 the tangent length is
// not smaller than a piece; 3 a degenerate piece; 4 the arc construction
// failed; -1 no fillet exists (or, for the path routines, pieces that are not
// adjacent, a radius not above 0, too few pieces, no corner).  Out-parameters
// are written on success only.  Fillet arcs have Kind akCurve; the path
// routines set their IsCW so that the path runs on through them.
#pragma once

#include <cstdint>

#include "VxGeoBase.h"

struct TVector2D {
  double X = 0;
  double Y = 0;
};

TVector2D MakeVector2D(double X, double Y);
TVector2D ScaleVector2D(const TVector2D& V, double Factor);
// Length 0 (within 1e-8) gives (0, 0); components within 1e-8 of 0 or 1 are
// snapped to them.
void NormalizeVector2D(TVector2D& V);
TVector2D GetUnitVector2D(const TPoint2D& P1, const TPoint2D& P2);

// K1 and K2 run from their kept ends (P1) to the corner (P2).
int32_t FilletTangentPoints(const TSegment2D& K1, const TSegment2D& K2, double Radius, TPoint2D& T1,
                            TPoint2D& T2);
// The arc of Radius through T1 and T2 that bulges towards Corner, traversed
// from T1 to T2.
TArc2D MakeFilletArc(const TPoint2D& T1, const TPoint2D& T2, const TPoint2D& Corner, double Radius);

int32_t FilletSegments(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg1,
                       const TSegment2D& Seg2, double Radius, TArc2D& Fillet, TSegment2D& Res1,
                       TSegment2D& Res2);
int32_t FilletArcs(const TPoint2D& Pick1, const TPoint2D& Pick2, const TArc2D& Arc1,
                   const TArc2D& Arc2, double Radius, TArc2D& Fillet, TArc2D& Res1, TArc2D& Res2);
int32_t FilletSegmentArc(const TPoint2D& PickSeg, const TPoint2D& PickArc, const TSegment2D& Seg,
                         const TArc2D& Arc, double Radius, TArc2D& Fillet, TArc2D& ResArc,
                         TSegment2D& ResSeg);

// Whether the kept part of Piece (straight or arc) runs from its start to Corner.
bool IsPieceKeptBefore(const TPoint2D& Corner, const TPoint2D& Q, const TSegarc2D& Piece);

int32_t FilletPolylineCorner(const TPoint2D& Pick1, const TPoint2D& Pick2,
                             const TSegarc2DArray& Path, double Radius, TArc2D& Fillet,
                             TSegarc2DArray& Result);
int32_t FilletSegmentPolyline(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg,
                              const TSegarc2DArray& Path, double Radius, TArc2D& Fillet,
                              TSegarc2DArray& Result);
int32_t FilletArcPolyline(const TPoint2D& Pick1, const TPoint2D& Pick2, const TArc2D& Arc,
                          const TSegarc2DArray& Path, double Radius, TArc2D& Fillet,
                          TSegarc2DArray& Result);
int32_t FilletPolylines(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegarc2DArray& Path1,
                        const TSegarc2DArray& Path2, double Radius, TArc2D& Fillet,
                        TSegarc2DArray& Result);
// -1 for fewer than 2 pieces, else 0 with every corner that can be rounded
// rounded; any radius, 0 included.  Fillets, when given, gets the arc of
// every corner rounded, in path order.
int32_t FilletPolyline(const TSegarc2DArray& Path, double Radius, TSegarc2DArray& Result,
                       TArc2DArray* Fillets = nullptr);
