// Distances from a point to each kind of primitive, and lengths.  The class
// holds no state; the free functions of the same names forward to it.
// Nothing here allocates.
#pragma once

#include "VxGeoBase.h"

// Most point queries find the foot or nearest point on the primitive and measure the plain
// distance to it, while the ray gets its distance straight from its direction. The polygon and the
// segarc path take the smallest distance over their pieces, so their cost grows with the number of
// pieces. The overloads on points and segments unpack coordinates and end in the XY versions,
// which hold the numeric care.
class TVxDist2D {
 public:
  TVxDist2D() = delete;

  // When the squares overflow or vanish the result comes from hypot, so a difference of 1e200
  // gives 1e200 and not infinity.
  static double DistanceXY(double X1, double Y1, double X2, double Y2);
  static double DistPointToPoint(const TPoint2D& P1, const TPoint2D& P2);
  // There is no such fallback here: differences beyond about 1e154 give infinity, and tiny ones
  // can give 0 for distinct points.
  static double SqrDistanceXY(double X1, double Y1, double X2, double Y2);
  static double SqrDistPointToPoint(const TPoint2D& P1, const TPoint2D& P2);
  static double GetSegmentLength(const TSegment2D& Segment);
  // Radius * 2pi * FixAngle(EndAngle - StartAngle) / 360.
  static double GetArcLength(const TArc2D& Arc);
  // The line is unbounded, so the foot may lie outside P1 to P2.
  static double DistPointToLine(const TPoint2D& P, const TLine2D& Line);
  static double DistPointToSlopeLine(const TPoint2D& P, const TSlopeLine2D& SlopeLine);
  // For a base at (0, 0) and angle 0, the point (3, 4) gives 4, while (-3, 4) lies behind the base
  // and gives 5.
  static double DistPointToRay(const TPoint2D& P, const TRay2D& Ray);
  static double DistPointToSegment(const TPoint2D& P, const TSegment2D& Segment);
  // The foot parameter is clamped to the ends: for (0, 0) to (10, 0) the point (13, 4) has
  // parameter 1.3, so it is measured to (10, 0), giving 5.
  static double DistPointToSegmentXY(double X, double Y, double X1, double Y1, double X2,
                                     double Y2);
  // Distance to the outline (closing edge included); 0 below three points.
  static double DistPointToPolygon(const TPoint2D& P, const TPoint2DArray& Points);
  static double DistPointToCircle(const TPoint2D& P, const TCircle2D& Circle);
  static double DistPointToArc(const TPoint2D& P, const TArc2D& Arc);
  // Measured along the line through P and the centre; an elliptical arc that
  // line misses is measured to its nearer end point.
  static double DistPointToEllipse(const TPoint2D& P, const TEllipse2D& Ellipse);
  // An empty path gives 0, the same as a point lying on the path, so callers must tell the two
  // apart themselves.
  static double DistPointToSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs);
};

inline double DistanceXY(double X1, double Y1, double X2, double Y2) {
  return TVxDist2D::DistanceXY(X1, Y1, X2, Y2);
}
inline double DistPointToPoint(const TPoint2D& P1, const TPoint2D& P2) {
  return TVxDist2D::DistPointToPoint(P1, P2);
}
inline double SqrDistanceXY(double X1, double Y1, double X2, double Y2) {
  return TVxDist2D::SqrDistanceXY(X1, Y1, X2, Y2);
}
inline double SqrDistPointToPoint(const TPoint2D& P1, const TPoint2D& P2) {
  return TVxDist2D::SqrDistPointToPoint(P1, P2);
}
inline double GetSegmentLength(const TSegment2D& Segment) {
  return TVxDist2D::GetSegmentLength(Segment);
}
inline double GetArcLength(const TArc2D& Arc) { return TVxDist2D::GetArcLength(Arc); }
inline double DistPointToLine(const TPoint2D& P, const TLine2D& Line) {
  return TVxDist2D::DistPointToLine(P, Line);
}
inline double DistPointToSlopeLine(const TPoint2D& P, const TSlopeLine2D& SlopeLine) {
  return TVxDist2D::DistPointToSlopeLine(P, SlopeLine);
}
inline double DistPointToRay(const TPoint2D& P, const TRay2D& Ray) {
  return TVxDist2D::DistPointToRay(P, Ray);
}
inline double DistPointToSegment(const TPoint2D& P, const TSegment2D& Segment) {
  return TVxDist2D::DistPointToSegment(P, Segment);
}
inline double DistPointToSegmentXY(double X, double Y, double X1, double Y1, double X2, double Y2) {
  return TVxDist2D::DistPointToSegmentXY(X, Y, X1, Y1, X2, Y2);
}
inline double DistPointToPolygon(const TPoint2D& P, const TPoint2DArray& Points) {
  return TVxDist2D::DistPointToPolygon(P, Points);
}
inline double DistPointToCircle(const TPoint2D& P, const TCircle2D& Circle) {
  return TVxDist2D::DistPointToCircle(P, Circle);
}
inline double DistPointToArc(const TPoint2D& P, const TArc2D& Arc) {
  return TVxDist2D::DistPointToArc(P, Arc);
}
inline double DistPointToEllipse(const TPoint2D& P, const TEllipse2D& Ellipse) {
  return TVxDist2D::DistPointToEllipse(P, Ellipse);
}
inline double DistPointToSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs) {
  return TVxDist2D::DistPointToSegarcs(P, Segarcs);
}
