// Small helpers shared by the kernel's own units (constructions, distances,
// relations, intersections).  Not part of the geometry unit's interface: they
// work on fixed buffers and never allocate, so that the picking and snapping
// loops stay free of heap traffic.
#pragma once

#include <cmath>

#include "VxGeoBase.h"

namespace vxgeo_priv {

inline TPoint2D Pt(double X, double Y) { return TPoint2D{X, Y}; }

inline double Sqr(double V) { return V * V; }

inline double Dist(const TPoint2D& A, const TPoint2D& B) {
  return std::hypot(A.X - B.X, A.Y - B.Y);
}

inline double SqrDist(const TPoint2D& A, const TPoint2D& B) {
  return Sqr(A.X - B.X) + Sqr(A.Y - B.Y);
}

inline TPoint2D InvalidPoint() { return TPoint2D{InvalidValue, InvalidValue}; }

// Center + Radius * (cos Angle, sin Angle).
inline TPoint2D CirclePt(const TPoint2D& Center, double Radius, double Angle) {
  return TPoint2D{Center.X + Radius * CosDeg(Angle), Center.Y + Radius * SinDeg(Angle)};
}

// Ellipse point at parameter T (degrees).
inline TPoint2D EllipsePt(const TPoint2D& Center, double RadiusX, double RadiusY, double Rotation,
                          double T) {
  double S, C, ST, CT;
  SinCosDeg(Rotation, S, C);
  SinCosDeg(T, ST, CT);
  return TPoint2D{Center.X + CT * RadiusX * C - ST * RadiusY * S,
                  Center.Y + CT * RadiusX * S + ST * RadiusY * C};
}

inline TPoint2D EllipsePt(const TEllipse2D& E, double T) {
  return EllipsePt(E.Center, E.RadiusX, E.RadiusY, E.Rotation, T);
}

// An ellipse running from parameter 0 to 360 (1e-8).
inline bool IsFullEllipse(const TEllipse2D& E) {
  return IsEqual(E.StartAngle, 0.0, 1e-8) && IsEqual(E.EndAngle, 360.0, 1e-8);
}

inline bool EllipseSweepHas(const TEllipse2D& E, double T) {
  return IsFullEllipse(E) || IsAngleBetween(T, E.StartAngle, E.EndAngle, 0.0001);
}

// Parameter of the point of the unrotated ellipse seen from its centre in
// direction Angle (degrees); the closed form of tan t = (Rx / Ry) tan Angle,
// with the signs of the radii mirroring the parametrisation.
double EllipseDirToParam(double RadiusX, double RadiusY, double Angle);

// Foot of the perpendicular from (X, Y) on the line through P1 and P2.
TPoint2D FootOnLine(const TPoint2D& P1, const TPoint2D& P2, double X, double Y);
// Foot of the perpendicular on a slope line.
TPoint2D FootOnSlopeLine(const TSlopeLine2D& S, double X, double Y);

// Nearest point of the circle; the angle-0 point for P at the centre.
TPoint2D NearestOnCircle(const TPoint2D& P, const TPoint2D& Center, double Radius);
// Nearest point of the arc's curve: the circle point when its direction lies
// on the sweep (0.0001), else the nearer end (the end-angle point on a tie).
TPoint2D NearestOnArc(const TPoint2D& P, const TArc2D& Arc);

// The straight parts of a sector or chord arc (chord; or start radius, end
// radius).  Returns their number (0 to 2).
int ArcStraightParts(const TArc2D& Arc, TSegment2D Parts[2]);
// The same for a partial sector or chord ellipse; a full ellipse has none.
int EllipseStraightParts(const TEllipse2D& E, TSegment2D Parts[2]);

// The curve step of line and ellipse: parameters of the points where the
// slope line meets the ellipse's curve, restricted to its sweep, written to
// Out in the documented order (t1, then t2), a second point equal to the first
// within Eps dropped.  Returns the number of points.
int SlopeLineEllipseCurve(const TSlopeLine2D& S, const TEllipse2D& E, double Eps, TPoint2D Out[2]);

// Crossing rule (even-odd, closing edge included) on N points.
bool CrossingInside(double X, double Y, const TPoint2D* Pts, size_t N);

// Keeps the first of every group of points equal within Eps among
// Points[From..], order kept, in place.
void RemoveDuplicatesFrom(TPoint2DArray& Points, size_t From, double Eps);

}  // namespace vxgeo_priv

// Non-allocating intersection steps (defined with the intersections).
namespace vxgeo_priv {

// IntersectLineLine of the lines P1P2 and P3P4 (det within Eps: none).
bool LineLinePt(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3, const TPoint2D& P4,
                double Eps, TPoint2D& Out);
// IntersectSegmentSegment.
bool SegmentSegmentPt(const TSegment2D& S1, const TSegment2D& S2, double Eps, TPoint2D& Out);
// IntersectSegmentCircle.
int SegmentCirclePts(const TSegment2D& Segment, const TCircle2D& Circle, double Eps,
                     TPoint2D Out[2]);
// Whether IntersectSegmentArc yields a point.
bool SegmentMeetsArc(const TSegment2D& Segment, const TArc2D& Arc);
// The curve points of IntersectSegmentEllipse (no straight parts).
int SegmentEllipseCurvePts(const TSegment2D& Segment, const TEllipse2D& E, double Eps,
                           TPoint2D Out[2]);

}  // namespace vxgeo_priv
