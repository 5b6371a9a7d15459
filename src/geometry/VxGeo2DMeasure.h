// Areas, lengths, centres, the transforms of every geometric record and the
// nearest points of curves.  All routines are stateless; array routines
// resize their output to the final length (element i of the output comes
// from element i of the input).  Angles are in degrees, counter-clockwise.
#pragma once

#include "VxGeoBase.h"

// ---------------------------------------------------------------------------
// Measures and centres

double GetRectArea(const TRect2D& Rect);             // signed
double GetPolygonArea(const TPoint2DArray& Points);  // closing edge implied; 0 below 3 points
double GetArcArea(const TArc2D& Arc, TVxArcKind Kind);
double GetSegarcsArea(const TSegarc2DArray& Segarcs);  // the path is taken as closed
double GetPolylineLength(const TPoint2DArray& Points, bool Closed);
double GetSegarcsLength(const TSegarc2DArray& Segarcs);

TPoint2D GetRectCenter(const TRect2D& Rect);
TPoint2D GetBoundsCenter(const TRect2D& Rect);
TPoint2D MidPointXY(double X1, double Y1, double X2, double Y2);
TPoint2D GetMidPoint(const TPoint2D& P1, const TPoint2D& P2);
TPoint2D GetSegmentMidPoint(const TSegment2D& Segment);
TPoint2D GetArcMidPoint(const TArc2D& Arc);
TPoint2D GetSegarcMidPoint(const TSegarc2D& Segarc);
TPoint2D GetPolygonCentroid(const TPoint2DArray& Points);
// The InvalidValue point for collinear points.
TPoint2D GetCircumcenterXY(double X1, double Y1, double X2, double Y2, double X3, double Y3);
TPoint2D GetCircumcenter(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3);
TCircle2D MakeCircleFrom3Points(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3);

// ---------------------------------------------------------------------------
// Rotation (counter-clockwise, degrees)

TPoint2D RotateXYAtOrigin(double X, double Y, double Angle);
TPoint2D RotatePointAtOrigin(const TPoint2D& P, double Angle);
TSegment2D RotateSegmentAtOrigin(const TSegment2D& Segment, double Angle);
TArc2D RotateArcAtOrigin(const TArc2D& Arc, double Angle);
TSegarc2D RotateSegarcAtOrigin(const TSegarc2D& Segarc, double Angle);
void RotateSegarcsAtOrigin(const TSegarc2DArray& Segarcs, TSegarc2DArray& Out, double Angle);

TPoint2D RotateXY(const TPoint2D& Base, double X, double Y, double Angle);
TPoint2D RotatePoint(const TPoint2D& Base, const TPoint2D& P, double Angle);
TSegment2D RotateSegment(const TPoint2D& Base, const TSegment2D& Segment, double Angle);
void RotatePoints(const TPoint2D& Base, const TPoint2DArray& Points, TPoint2DArray& Out,
                  double Angle);
TCircle2D RotateCircle(const TPoint2D& Base, const TCircle2D& Circle, double Angle);
TArc2D RotateArc(const TPoint2D& Base, const TArc2D& Arc, double Angle);
TEllipse2D RotateEllipse(const TPoint2D& Base, const TEllipse2D& Ellipse, double Angle);
TSegarc2D RotateSegarc(const TPoint2D& Base, const TSegarc2D& Segarc, double Angle);
void RotateSegarcs(const TPoint2D& Base, const TSegarc2DArray& Segarcs, TSegarc2DArray& Out,
                   double Angle);

// ---------------------------------------------------------------------------
// Translation

TPoint2D MovePoint(const TPoint2D& P, double DX, double DY);
TSegment2D MoveSegment(const TSegment2D& Segment, double DX, double DY);
TArc2D MoveArc(const TArc2D& Arc, double DX, double DY);  // unchanged when Radius <= 0
TEllipse2D MoveEllipse(const TEllipse2D& Ellipse, double DX, double DY);
void MovePoints(const TPoint2DArray& Points, TPoint2DArray& Out, double DX, double DY);
TSegarc2D MoveSegarc(const TSegarc2D& Segarc, double DX, double DY);
void MoveSegarcs(const TSegarc2DArray& Segarcs, TSegarc2DArray& Out, double DX, double DY);
void MoveVertexes(const TVertexes2D& Vertexes, TVertexes2D& Out, double DX, double DY);

// ---------------------------------------------------------------------------
// Scaling about Base

TPoint2D ScalePoint(const TPoint2D& Base, const TPoint2D& P, double SX, double SY);
TSegment2D ScaleSegment(const TPoint2D& Base, const TSegment2D& Segment, double SX, double SY);
void ScalePoints(const TPoint2D& Base, const TPoint2DArray& Points, TPoint2DArray& Out, double SX,
                 double SY);
TCircle2D ScaleCircle(const TPoint2D& Base, const TCircle2D& Circle, double Factor);
// A negative factor gives the point reflection of the arc (positive radius).
TArc2D ScaleArc(const TPoint2D& Base, const TArc2D& Arc, double Factor);
TSegarc2D ScaleSegarc(const TPoint2D& Base, const TSegarc2D& Segarc, double Factor);
void ScaleSegarcs(const TPoint2D& Base, const TSegarc2DArray& Segarcs, TSegarc2DArray& Out,
                  double Factor);
TEllipse2D ScaleEllipse(const TPoint2D& Base, const TEllipse2D& Ellipse, double SX, double SY);
TEllipse2D ScaleCircleToEllipse(const TPoint2D& Base, const TCircle2D& Circle, double SX,
                                double SY);
TEllipse2D ScaleArcToEllipse(const TPoint2D& Base, const TArc2D& Arc, double SX, double SY);

// ---------------------------------------------------------------------------
// Mirroring in the unbounded line through Line.P1 and Line.P2

TPoint2D MirrorXY(const TLine2D& Line, double X, double Y);
TPoint2D MirrorPoint(const TLine2D& Line, const TPoint2D& P);
TSegment2D MirrorSegment(const TLine2D& Line, const TSegment2D& Segment);
void MirrorPoints(const TLine2D& Line, const TPoint2DArray& Points, TPoint2DArray& Out);
TCircle2D MirrorCircle(const TLine2D& Line, const TCircle2D& Circle);
TArc2D MirrorArc(const TLine2D& Line, const TArc2D& Arc);
TEllipse2D MirrorEllipse(const TLine2D& Line, const TEllipse2D& Ellipse);
TSegarc2D MirrorSegarc(const TLine2D& Line, const TSegarc2D& Segarc);
void MirrorSegarcs(const TLine2D& Line, const TSegarc2DArray& Segarcs, TSegarc2DArray& Out);

// ---------------------------------------------------------------------------
// Perpendicular feet and nearest points

TPoint2D GetPerpFootOnSlopeLineXY(const TSlopeLine2D& SlopeLine, double X, double Y);
TPoint2D GetPerpFootOnSlopeLine(const TPoint2D& P, const TSlopeLine2D& SlopeLine);
TPoint2D GetPerpFootOnLineXY(const TLine2D& Line, double X, double Y);
TPoint2D GetPerpFootOnLine(const TPoint2D& P, const TLine2D& Line);

// Where: 0 inside the segment, 1 before P1 (Foot = P1), 2 beyond P2 (Foot = P2).
void GetNearestPointOnSegmentXY(double X, double Y, const TSegment2D& Segment, int32_t& Where,
                                TPoint2D& Foot);
void GetNearestPointOnSegmentEx(const TPoint2D& P, const TSegment2D& Segment, int32_t& Where,
                                TPoint2D& Foot);
TPoint2D GetNearestPointOnSegment(const TPoint2D& P, const TSegment2D& Segment);
// A point at the centre gives the circle point at angle 0.
TPoint2D GetNearestPointOnCircle(const TPoint2D& P, const TCircle2D& Circle);
TPoint2D GetNearestPointOnArc(const TPoint2D& P, const TArc2D& Arc);
// The true nearest point of the ellipse, or of an elliptical arc (one of its
// ends when no inner point is nearer).
TPoint2D GetNearestPointOnEllipse(const TPoint2D& P, const TEllipse2D& Ellipse);
// Fewer than two points: Point is the InvalidValue point and Index is left alone.
void GetNearestPointOnPolylineEx(const TPoint2D& P, const TPoint2DArray& Points, int32_t& Index,
                                 TPoint2D& Point);
TPoint2D GetNearestPointOnPolyline(const TPoint2D& P, const TPoint2DArray& Points);
TPoint2D GetNearestPointOnSegarc(const TPoint2D& P, const TSegarc2D& Segarc);
// An empty path: Point is the InvalidValue point and Index is left alone.
void GetNearestPointOnSegarcsEx(const TPoint2D& P, const TSegarc2DArray& Segarcs, int32_t& Index,
                                TPoint2D& Point);
TPoint2D GetNearestPointOnSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs);
TSlopeLine2D GetPerpBisector(double X1, double Y1, double X2, double Y2);
