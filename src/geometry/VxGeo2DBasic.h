// Basic constructions of the geometry unit: record constructors, directions
// and polar points, slope-intercept lines, side, orientation, parallel and
// degeneracy tests, offset sides and the conversion between polyline vertexes
// (point plus bulge) and segarc pieces.
#pragma once

#include "VxGeoBase.h"

// ---------------------------------------------------------------------------
// Record constructors (fields stored as given, nothing normalised)

TPoint2D MakePoint2D(double X, double Y);
TSegment2D MakeSegment2D(const TPoint2D& P1, const TPoint2D& P2);
TLine2D MakeLine2D(const TPoint2D& P1, const TPoint2D& P2);
TRect2D MakeRect2D(double X1, double Y1, double X2, double Y2);
TCircle2D MakeCircle2D(double X, double Y, double Radius);
TCircle2D MakeCircle2DAt(const TPoint2D& Center, double Radius);
TEllipse2D MakeEllipse2D(const TPoint2D& Center, double RadiusX, double RadiusY, double StartAngle,
                         double EndAngle, double Rotation, bool IsCW, TVxArcKind Kind);

// ---------------------------------------------------------------------------
// Angles and polar points

// Direction of P2 seen from P1 in [0, 360); -1 when the points coincide within Eps.
double GetAngle(const TPoint2D& P1, const TPoint2D& P2, double Eps = DefaultEps);
double GetAngleXY(double X1, double Y1, double X2, double Y2, double Eps = DefaultEps);
// 1..4 for [0,90), [90,180), [180,270), [270,360) of FixAngle(Angle); 360 gives 1.
int32_t GetAngleQuadrant(double Angle);
// P moved by Distance in direction Angle; multiples of 90 give exact axis moves.
TPoint2D ShiftPoint(const TPoint2D& P, double Angle, double Distance);
TPoint2D ShiftXY(double X, double Y, double Angle, double Distance);
TPoint2D PointTowards(const TPoint2D& P1, const TPoint2D& P2, double Distance);
TPoint2D PointTowardsXY(double X1, double Y1, double X2, double Y2, double Distance);
// Point of the arc's circle at arc length |Length| from the start-angle point
// (AtStart) or the end-angle point; a positive Length goes outward.
TPoint2D GetArcPointAtLength(const TArc2D& Arc, bool AtStart, double Length);
TPoint2D GetArcPointAtLengthXY(const TPoint2D& Center, bool AtStart, double Radius,
                               double StartAngle, double EndAngle, double Length);

// ---------------------------------------------------------------------------
// Slope-intercept lines

TSlopeLine2D MakeSlopeLineXY(double X, double Y, double Angle);
TSlopeLine2D RayToSlopeLine(const TPoint2D& Base, double Angle);
TSlopeLine2D LineToSlopeLine(const TPoint2D& P1, const TPoint2D& P2);

// ---------------------------------------------------------------------------
// Side, orientation and parallel tests

// Twice the signed area of P1, P2, P3; positive for a counter-clockwise turn.
double CrossProductXY(double X1, double Y1, double X2, double Y2, double X3, double Y3);
// 1: P3 left of P1 -> P2, -1: right, 0: within Eps.
int32_t GetSideXY(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                  double Eps = DefaultEps);
bool IsPointLeftOfLine(const TPoint2D& P, const TPoint2D& P1, const TPoint2D& P2);
bool IsPointLeftOfSegment(const TPoint2D& P, const TSegment2D& Segment);
bool IsPointRightOfLine(const TPoint2D& P, const TPoint2D& P1, const TPoint2D& P2);
bool IsPointRightOfSegmentXY(const TSegment2D& Segment, double X, double Y);
// Area comparison: Eps is in squared length units.
bool IsCollinearXY(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                   double Eps = DefaultEps);
bool IsPolygonClockwise(const TPoint2DArray& Points);
bool GetArcIsCW(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2);
// Code: 0 not parallel, -2 parallel, -1 coincident.
bool IsParallelXYEx(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                    double Y4, double Eps, int32_t& Code);
bool IsParallelXY(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                  double Y4, double Eps = DefaultEps);
bool IsLineParallel(const TLine2D& Line1, const TLine2D& Line2, double Eps = DefaultEps);

// ---------------------------------------------------------------------------
// Degeneracy tests

bool IsSamePointXY(double X1, double Y1, double X2, double Y2, double Eps = DefaultEps);
bool IsSegmentDegenerate(const TSegment2D& Segment, double Eps = DefaultEps);
bool IsLineDegenerate(const TLine2D& Line, double Eps = DefaultEps);
bool IsRectDegenerate(const TRect2D& Rect, double Eps = DefaultEps);
bool IsArcDegenerate(const TArc2D& Arc, double Eps = DefaultEps);
bool IsSegarcDegenerate(const TSegarc2D& Segarc, double Eps = DefaultEps);

// ---------------------------------------------------------------------------
// Offset sides: True for the side left of the direction of traversal.

bool GetArcOffsetSide(const TPoint2D& P, const TArc2D& Arc);
bool GetEllipseOffsetSide(const TPoint2D& P, const TEllipse2D& Ellipse);
bool GetSegarcOffsetSide(const TPoint2D& P, const TSegarc2D& Segarc);

// ---------------------------------------------------------------------------
// Segarc pieces and vertexes

TSegarc2D MakeSegarcFromPoints(const TPoint2D& P1, const TPoint2D& P2);
TSegarc2D SegmentToSegarc(const TSegment2D& Segment);
TSegarc2D ArcToSegarc(const TArc2D& Arc);
TSegarc2D BulgeToSegarc(const TPoint2D& P1, const TPoint2D& P2, double Bulge);
TSegarc2D VertexesToSegarc(const TVertex2D& V1, const TVertex2D& V2);
void VertexesToSegarcs(const TVertexes2D& Vertexes, TSegarc2DArray& Segarcs);
void PointsToSegarcs(const TPoint2DArray& Points, TSegarc2DArray& Segarcs);
double GetArcBulge(const TPoint2D& P1, const TPoint2D& P2, const TArc2D& Arc);
void SegarcsToVertexes(const TSegarc2DArray& Segarcs, bool Clean, TVertexes2D& Vertexes);
// Five points, corners ordered, the first repeated at the end.
void RectToPolygon(const TRect2D& Rect, TPoint2DArray& Points);
