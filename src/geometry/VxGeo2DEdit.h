// Break (span removal), division, containment, arc constructions, rectangle
// union and sorting of points along curves.
//
// Break results report which parts remain in Which: bit 1 the part before the
// removed span in traversal order, bit 2 the part after it.  Arc and ellipse
// pieces of a break have Kind akCurve and the input's IsCW.
//
// A failed arc construction is reported in the result's Radius: -1 for
// degenerate input, -2 when no arc exists.  Callers test Radius > 0.
#pragma once

#include "VxGeoBase.h"

// ---------------------------------------------------------------------------
// Breaking

void BreakSegmentEx(const TSegment2D& Segment, const TPoint2D& P1, const TPoint2D& P2,
                    TSegment2DArray& Segments, int32_t& Which);
void BreakSegment(const TSegment2D& Segment, const TPoint2D& P1, const TPoint2D& P2,
                  TSegment2DArray& Segments);
void BreakArcEx(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2, TArc2DArray& Arcs,
                int32_t& Which);
void BreakArc(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2, TArc2DArray& Arcs);
// The span from P1 counter-clockwise to P2 is removed; Radius -1 when the
// circle is not valid.  Two picks in the same direction leave the whole circle.
TArc2D BreakCircle(const TCircle2D& Circle, const TPoint2D& P1, const TPoint2D& P2);
void BreakEllipseEx(const TEllipse2D& Ellipse, const TPoint2D& P1, const TPoint2D& P2,
                    TEllipse2DArray& Ellipses, int32_t& Which);
void BreakEllipse(const TEllipse2D& Ellipse, const TPoint2D& P1, const TPoint2D& P2,
                  TEllipse2DArray& Ellipses);
void BreakPolyline(const TPoint2DArray& Points, const TPoint2D& P1, const TPoint2D& P2,
                   TPoint2DArrays& Pieces, bool JoinClosed);
// An absent part is the null straight piece from (0, 0) to (0, 0).
void BreakSegarc(const TSegarc2D& Segarc, const TPoint2D& P1, const TPoint2D& P2, TSegarc2D& Before,
                 TSegarc2D& After);
void BreakSegarcs(const TSegarc2DArray& Segarcs, const TPoint2D& P1, const TPoint2D& P2,
                  TSegarc2DArrays& Pieces, bool JoinClosed);

// ---------------------------------------------------------------------------
// Division

void DivideSegment(const TPoint2D& P1, const TPoint2D& P2, int32_t Count, TPoint2DArray& Points);
void DivideArc(const TArc2D& Arc, int32_t Count, TPoint2DArray& Points);  // traversal order

// ---------------------------------------------------------------------------
// Relations: 0 apart, 1 crossing, 3 A encloses B (rectangles only), 4 A within B.

int32_t GetRectRelation(const TRect2D& A, const TRect2D& B);
int32_t GetSegarcsRelation(const TSegarc2DArray& A, const TSegarc2DArray& B,
                           double Eps = DefaultEps);

// True when a copy of the first point was appended.
bool ClosePolygon(TPoint2DArray& Points);

// ---------------------------------------------------------------------------
// Arc constructions

TArc2D MakeArcFrom3Points(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3);
// The centre lies left of the directed chord P1 -> P2 when Reverse equals Side.
TArc2D MakeArcFrom2PointsRadius(const TPoint2D& P1, const TPoint2D& P2, bool Reverse, double Radius,
                                bool Side);
TArc2D MakeArcFromTangent(const TPoint2D& StartPoint, const TPoint2D& EndPoint, double Angle);
TArc2D GetSubArc(const TArc2D& Arc, double Angle1, double Angle2);
// An InvalidValue point stands for the arc's own start (P1) or end (P2).
TArc2D GetSubArcByPoints(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2);

TRect2D UnionRects(const TRect2D& A, const TRect2D& B);
void UnionRects(const TRect2D& A, const TRect2D& B, TRect2D& R);

// ---------------------------------------------------------------------------
// Sorting in place; False for an empty array.

bool SortPointsByDistance(TPoint2DArray& Points, const TPoint2D& Base);
bool SortPointsAlongLine(TPoint2DArray& Points, const TPoint2D& Base, double Angle);
bool SortPointsAlongArc(TPoint2DArray& Points, const TArc2D& Arc);
bool SortPointsAlongEllipse(TPoint2DArray& Points, const TEllipse2D& Ellipse);
