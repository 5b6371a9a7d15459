// Bounds, extreme and key points, ellipse parameters and the tessellation of
// curves into point lists.  Every routine that produces points empties its
// output first; point lists follow the curve's traversal order (from
// StartAngle to EndAngle, or back from EndAngle when IsCW).
//
// Ellipse angles: StartAngle and EndAngle of a TEllipse2D are parameters.  The
// point at parameter t is Center + RadiusX*cos t*u + RadiusY*sin t*v, with u
// the unit vector at Rotation and v = u turned by +90 degrees.  A direction
// seen from the centre (Rotation subtracted) becomes a parameter through
// EllipseAngleToParam.
#pragma once

#include "VxGeoBase.h"

// ---------------------------------------------------------------------------
// Extreme points and bounds

TPoint2D GetMaxXPoint(const TPoint2D& P1, const TPoint2D& P2);  // second point on a tie
TPoint2D GetMinXPoint(const TPoint2D& P1, const TPoint2D& P2);
TPoint2D GetMaxYPoint(const TPoint2D& P1, const TPoint2D& P2);
TPoint2D GetMinYPoint(const TPoint2D& P1, const TPoint2D& P2);
TPoint2D GetLeftmostPoint(const TPoint2DArray& Points);  // (0, 0) for an empty array
// Index -1 and Point (0, 0) for an empty array; the first point on a tie.
void GetNearestPointOfPointsEx(const TPoint2DArray& Points, const TPoint2D& P, int32_t& Index,
                               TPoint2D& Point);
TPoint2D GetNearestPointOfPoints(const TPoint2DArray& Points, const TPoint2D& P);

TRect2D MakeBoundsRectXY(double X1, double Y1, double X2, double Y2);
TRect2D MakeBoundsRect(const TPoint2D& P1, const TPoint2D& P2);
TRect2D GetCircleBounds(const TCircle2D& Circle);
// The square Center +- max(|RadiusX|, |RadiusY|): encloses every ellipse.
TRect2D GetEllipseBounds(const TEllipse2D& Ellipse);
TRect2D GetPointsBounds(const TPoint2DArray& Points);  // all zero for an empty array
void GetPointsBounds(const TPoint2DArray& Points, TRect2D& Rect);
TRect2D GetSegarcsBounds(const TSegarc2DArray& Segarcs);

// ---------------------------------------------------------------------------
// End, quadrant and key points

void GetArcEndPoints(const TArc2D& Arc, TPoint2DArray& Points);  // empty when Radius <= 0
void GetArcQuadrantPoints(const TArc2D& Arc, TPoint2DArray& Points);
void GetArcKeyPoints(const TArc2D& Arc, TPoint2DArray& Points);
void GetSegarcEndPoints(const TSegarc2D& Segarc, TPoint2DArray& Points);
void GetEllipseQuadrantPoints(const TEllipse2D& Ellipse, TPoint2DArray& Points);

// ---------------------------------------------------------------------------
// Ellipse parameters and points

// The parameter of the ellipse point seen from the centre in direction Angle
// (measured from the RadiusX axis); signed radii are honoured.
double EllipseAngleToParam(double RadiusX, double RadiusY, double Angle);
TPoint2D GetCirclePoint(const TPoint2D& Center, double Radius, double Angle);
TPoint2D GetEllipsePointXY(double CenterX, double CenterY, bool IsParam, double RadiusX,
                           double RadiusY, double Rotation, double Angle);
TPoint2D GetEllipsePointEx(const TPoint2D& Center, bool IsParam, double RadiusX, double RadiusY,
                           double Rotation, double Angle);
TPoint2D GetEllipsePoint(const TEllipse2D& Ellipse, bool IsParam, double Angle);

// ---------------------------------------------------------------------------
// Tessellation.  Count is the number of chords; a Width that is positive and
// not null gives the closed outline of the widened curve instead.

void SegmentToPoints(const TSegment2D& Segment, TPoint2DArray& Points, double Width = 0);
void ArcToPoints(const TArc2D& Arc, int32_t Count, TPoint2DArray& Points, double Width = 0);
void CircleToPoints(const TCircle2D& Circle, int32_t Count, TPoint2DArray& Points,
                    double Width = 0);
void EllipseToPoints(const TEllipse2D& Ellipse, int32_t Count, TPoint2DArray& Points,
                     double Width = 0);
// Coarse: an arc piece gives its start, mid and end points only.
void SegarcsToPoints(const TSegarc2DArray& Segarcs, bool Coarse, TPoint2DArray& Points);

// Number of chords for an arc on screen; entities pass Size 800 and the
// view's drawing units per pixel as Scale.
int32_t GetArcSegmentCount(int32_t Size, double Scale, double Radius, double Sweep);
