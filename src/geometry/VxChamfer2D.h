// Chamfer geometry: a straight bevel cut across the corner between two
// straight pieces (two segments, a segment and a path, two adjacent pieces of
// one path, pieces of two paths, every corner of a path), and the small steps
// that the fillet geometry shares.
//
// Result codes: 0 success; 1 the two lines are parallel (no corner); 2 a
// distance is not smaller than the piece it is cut from; 3 a picked piece is
// an arc; -1 anything else that makes the chamfer impossible.  Out-parameters
// are written on success only.  A path is closed when the start of its first
// piece equals the end of its last piece within 1e-8.
#pragma once

#include <cstdint>

#include "VxGeoBase.h"

// ---------------------------------------------------------------------------
// Shared steps

// The pick moved onto the segment; a pick at an end point is taken a quarter
// of the segment inside.
TPoint2D GetPickPointOnSegment(const TPoint2D& Pick, const TSegment2D& Segment);
// The pick moved onto the arc; a pick at an end is taken a quarter of the arc
// inside.
TPoint2D GetPickPointOnArc(const TPoint2D& Pick, const TArc2D& Arc);
// The part of Segment that is kept at Corner, running from its kept end to
// Corner; Q tells which side is kept when Corner lies inside the segment.
TSegment2D GetKeptSegment(const TSegment2D& Segment, const TPoint2D& Corner, const TPoint2D& Q);
// The bevel's end points on K1 and K2 (each running from its kept end to the
// corner).  -1 for a degenerate K1 or K2, 2 when a distance is too long.
int32_t GetChamferPoints(const TSegment2D& K1, const TSegment2D& K2, double Dist1, double Dist2,
                         TPoint2D& C1, TPoint2D& C2);
TSegarc2D ReverseSegarc(const TSegarc2D& Piece);
// A copy of Path one piece longer with a free slot after Index.
TSegarc2DArray InsertSegarcGap(const TSegarc2DArray& Path, int32_t Index);
// The pieces before Index (Before) or after it.
TSegarc2DArray GetSegarcsPart(const TSegarc2DArray& Path, int32_t Index, bool Before);
// Whether the kept part of a straight Piece runs from its start to Corner.
bool IsKeptBeforePoint(const TPoint2D& Corner, const TPoint2D& Q, const TSegarc2D& Piece);
bool IsSegarcsClosed(const TSegarc2DArray& Path);
// For picks on the first and the last piece of a closed path: whether they
// mean its closing corner.  Always for three pieces or more; for two pieces,
// which meet at two corners, when the closing corner is the nearer to the picks.
bool IsClosingCornerPicked(const TSegarc2DArray& Path, const TPoint2D& Q1, const TPoint2D& Q2);
// Res turned, when needed, to run within a degree of the direction of Given,
// the segment it was cut from.
TSegment2D InDirectionOf(const TSegment2D& Res, const TSegment2D& Given);
// The two adjacent pieces of Path nearest to the picks, in path order (I1 the
// piece before the corner, I2 the one after; the closing corner of a closed
// path gives I1 = last, I2 = 0), with the nearest points Q1 and Q2 on them.
// False when the picks do not name one corner.
bool FindPickedPathCorner(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegarc2DArray& Path,
                          int32_t& I1, int32_t& I2, TPoint2D& Q1, TPoint2D& Q2);

// ---------------------------------------------------------------------------
// Chamfers

int32_t ChamferSegments(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg1,
                        const TSegment2D& Seg2, double Dist1, double Dist2, TSegment2D& Res1,
                        TSegment2D& Res2, TSegment2D& Chamfer);
int32_t ChamferSegmentPolyline(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg,
                               const TSegarc2DArray& Path, double Dist1, double Dist2,
                               TSegment2D& Chamfer, TSegarc2DArray& Result);
int32_t ChamferPolylineCorner(const TPoint2D& Pick1, const TPoint2D& Pick2,
                              const TSegarc2DArray& Path, double Dist1, double Dist2,
                              TSegment2D& Chamfer, TSegarc2DArray& Result);
int32_t ChamferPolylines(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegarc2DArray& Path1,
                         const TSegarc2DArray& Path2, double Dist1, double Dist2,
                         TSegment2D& Chamfer, TSegarc2DArray& Result);
// -1 (and an empty Result) for fewer than 2 pieces, else 0 with every corner
// that can be bevelled bevelled.
int32_t ChamferPolyline(const TSegarc2DArray& Path, double Dist1, double Dist2,
                        TSegarc2DArray& Result);
