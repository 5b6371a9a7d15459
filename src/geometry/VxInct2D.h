// Intersections of the geometry kernel and the rectangle crossing tests.
// Every Intersect operation empties Points and fills it with the points where
// the two primitives meet, in a fixed order: curve points first, then the
// straight parts (chord or radius segments) of sector and chord arcs and
// ellipses.  Points is the caller's array; its capacity is reused.
// TVxInct2D holds no state; the free functions of the same names forward to
// it (the crossing tests' free functions are declared in VxRela2D.h).
#pragma once

#include "VxGeoBase.h"

// Call the operations as TVxInct2D::Name or through the free functions below. The Intersect
// operations return void and answer through Points, so an empty array is how a call reports that
// nothing was found. Each call empties the array, so results that must outlive the next call have
// to be copied elsewhere first. Angles of arcs are in degrees: the loop search stores a full
// circle as an arc from 0 to 360.
class TVxInct2D {
 public:
  // The class has static functions and no data, so an object would carry nothing; with the
  // constructor deleted, declaring a plain TVxInct2D variable does not compile.
  TVxInct2D() = delete;

  // Lines, segments, rays, rectangles, circles and arcs
  static void IntersectSlopeLineSlopeLine(const TSlopeLine2D& S1, const TSlopeLine2D& S2,
                                          TPoint2DArray& Points, double Eps = DefaultEps);
  // Lines are unbounded, so two that are not parallel meet even far from the points that define
  // them: the line through (0, 0) and (1, 0) and the line through (5, 1) and (5, 2) meet at (5,
  // 0).
  static void IntersectLineLine(const TLine2D& L1, const TLine2D& L2, TPoint2DArray& Points,
                                double Eps = DefaultEps);
  // Mixed form for one line of each type. The slope line comes first, and no form with the reverse
  // order is declared.
  static void IntersectSlopeLineLine(const TSlopeLine2D& S, const TLine2D& L, TPoint2DArray& Points,
                                     double Eps = DefaultEps);
  // The segment alone is bounded here: the line y = 1 meets the segment from (0, 0) to (0, 2) at
  // (0, 1), but shares no point with the one from (0, 2) to (0, 4).
  static void IntersectLineSegment(const TLine2D& L, const TSegment2D& Segment,
                                   TPoint2DArray& Points, double Eps = DefaultEps);
  // Has no free function of the same name, so callers must write
  // TVxInct2D::IntersectSlopeLineSegment.
  static void IntersectSlopeLineSegment(const TSlopeLine2D& S, const TSegment2D& Segment,
                                        TPoint2DArray& Points, double Eps = DefaultEps);
  // Both pieces are bounded: the segments (0, 0)-(1, 0) and (5, -1)-(5, 1) lie on lines that cross
  // at (5, 0), yet they share no point. Use IntersectLineLine when the crossing may lie beyond the
  // ends.
  static void IntersectSegmentSegment(const TSegment2D& S1, const TSegment2D& S2,
                                      TPoint2DArray& Points, double Eps = DefaultEps);
  // A line that cuts through the rectangle meets its border twice: with X1 = 0, Y1 = 0, X2 = 4 and
  // Y2 = 2, the line y = 1 meets it at (0, 1) and (4, 1).
  static void IntersectLineRect(const TLine2D& L, const TRect2D& Rect, TPoint2DArray& Points,
                                double Eps = DefaultEps);
  // Reached through the class alone; the free functions pair a rectangle with TLine2D and TRay2D.
  static void IntersectSlopeLineRect(const TSlopeLine2D& S, const TRect2D& Rect,
                                     TPoint2DArray& Points, double Eps = DefaultEps);
  // A line and a circle share at most two points. For y = 3 and a circle of radius 5 round (0, 0),
  // half the chord is sqrt(25 - 9) = 4, which gives (-4, 3) and (4, 3).
  static void IntersectSlopeLineCircle(const TSlopeLine2D& S, const TCircle2D& Circle,
                                       TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectLineCircle(const TLine2D& L, const TCircle2D& Circle, TPoint2DArray& Points,
                                  double Eps = DefaultEps);
  // The circle counts as its outline and not as a disc: a segment from (0, 0) to (1, 0) inside a
  // circle of radius 5 round (0, 0) does not touch it. An empty result therefore does not prove
  // that the two lie apart.
  static void IntersectSegmentCircle(const TSegment2D& Segment, const TCircle2D& Circle,
                                     TPoint2DArray& Points, double Eps = DefaultEps);
  // Another operation without a free function; call it through the class.
  static void IntersectSlopeLineArc(const TSlopeLine2D& S, const TArc2D& Arc, TPoint2DArray& Points,
                                    double Eps = DefaultEps);
  // Arc.Kind changes the result. Take the unit arc from 0 to 90 round (0, 0) and the line y = x:
  // the curve gives (0.707, 0.707), and with akChord the chord from (1, 0) to (0, 1) adds (0.5,
  // 0.5), placed after the curve point.
  static void IntersectLineArc(const TLine2D& L, const TArc2D& Arc, TPoint2DArray& Points,
                               double Eps = DefaultEps);
  // With akSector the two radii count as well. For the unit arc from 0 to 90 round (0, 0), a
  // segment from (-1, 0.5) to (2, 0.5) meets the curve at (0.866, 0.5) and the upper radius at (0,
  // 0.5). The curve point comes first although the segment reaches the radius earlier, so Points
  // is not sorted along the segment.
  static void IntersectSegmentArc(const TSegment2D& Segment, const TArc2D& Arc,
                                  TPoint2DArray& Points, double Eps = DefaultEps);
  // Two different circles share at most two points: radius 5 round (0, 0) and radius 5 round (6,
  // 0) meet at (3, -4) and (3, 4). Circles with one centre and different radii share none.
  static void IntersectCircleCircle(const TCircle2D& C1, const TCircle2D& C2, TPoint2DArray& Points,
                                    double Eps = DefaultEps);
  // The sweep limits the curve points. The unit circle round (1, 0) meets the unit circle round
  // (0, 0) at (0.5, 0.866) and (0.5, -0.866); against a plain arc from 0 to 180 round (0, 0), the
  // first alone remains.
  static void IntersectCircleArc(const TCircle2D& Circle, const TArc2D& Arc, TPoint2DArray& Points,
                                 double Eps = DefaultEps);
  // Each arc limits the result to its own sweep, and either one can bring in straight parts
  // through its Kind. Set Kind to akCurve on both, as the loop search does with its pieces, when
  // the curves alone matter.
  static void IntersectArcArc(const TArc2D& A1, const TArc2D& A2, TPoint2DArray& Points,
                              double Eps = DefaultEps);
  // A ray runs one way from its start: one from (0, 0) towards +x and one from (5, 5) towards +y
  // lie on lines that cross at (5, 0), but the second leads away from that point, so they do not
  // meet.
  static void IntersectRayRay(const TRay2D& R1, const TRay2D& R2, TPoint2DArray& Points,
                              double Eps = DefaultEps);
  // Direction matters here: from (0, 0) towards +x a ray meets the segment (2, -1)-(2, 1) at (2,
  // 0), while the opposite ray misses it.
  static void IntersectRaySegment(const TRay2D& Ray, const TSegment2D& Segment,
                                  TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectRayLine(const TRay2D& Ray, const TLine2D& L, TPoint2DArray& Points,
                               double Eps = DefaultEps);
  // A ray that starts inside the circle meets it once: from the centre (0, 0) towards +x with
  // radius 5 it gives (5, 0), where the whole line would also give (-5, 0).
  static void IntersectRayCircle(const TRay2D& Ray, const TCircle2D& Circle, TPoint2DArray& Points,
                                 double Eps = DefaultEps);
  // Do not assume two points at most. A sector that sweeps more than 180 degrees can be met four
  // times, twice on the curve and once on each radius.
  static void IntersectRayArc(const TRay2D& Ray, const TArc2D& Arc, TPoint2DArray& Points,
                              double Eps = DefaultEps);
  // A ray from inside the rectangle leaves it once, while one from outside can enter and leave.
  // With the rectangle from (0, 0) to (4, 2), a ray from (1, 1) towards +x gives (4, 1) alone.
  static void IntersectRayRect(const TRay2D& Ray, const TRect2D& Rect, TPoint2DArray& Points,
                               double Eps = DefaultEps);

  // Ellipses
  static void IntersectSlopeLineEllipse(const TSlopeLine2D& S, const TEllipse2D& Ellipse,
                                        TPoint2DArray& Points, double Eps = DefaultEps);
  // The curve of an ellipse meets a line at most twice, but a chord or radius segment belonging to
  // the ellipse can add further points after those.
  static void IntersectLineEllipse(const TLine2D& L, const TEllipse2D& Ellipse,
                                   TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectSegmentEllipse(const TSegment2D& Segment, const TEllipse2D& Ellipse,
                                      TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectRayEllipse(const TRay2D& Ray, const TEllipse2D& Ellipse,
                                  TPoint2DArray& Points, double Eps = DefaultEps);
  // Circle and ellipse can meet four times: radius 2 round (0, 0) and an ellipse with half axes 3
  // and 1 round the same centre meet at (1.84, 0.79) and its mirror points in the other three
  // quadrants. Code that reads Points must go by its size.
  static void IntersectCircleEllipse(const TCircle2D& Circle, const TEllipse2D& Ellipse,
                                     TPoint2DArray& Points, double Eps = DefaultEps);
  // The sweep of the arc cuts such a set of four down: with radius 2, half axes 3 and 1 and a
  // plain arc from 0 to 90, the point (1.84, 0.79) is left.
  static void IntersectArcEllipse(const TArc2D& Arc, const TEllipse2D& Ellipse,
                                  TPoint2DArray& Points, double Eps = DefaultEps);
  // The curves of two different ellipses share at most four points. Half axes 2 and 1, crossed
  // with the same ellipse turned by 90 degrees round its centre, give x and y of plus or minus
  // 0.894.
  static void IntersectEllipseEllipse(const TEllipse2D& E1, const TEllipse2D& E2,
                                      TPoint2DArray& Points, double Eps = DefaultEps);

  // Polylines (edges between consecutive points, no closing edge)
  static void IntersectSlopeLinePolyline(const TSlopeLine2D& S, const TPoint2DArray& Polyline,
                                         TPoint2DArray& Points, double Eps = DefaultEps);
  // To test a closed outline the caller must repeat its first point at the end: the four corners
  // of a square make three edges, and five points with the first repeated make four. Fewer than
  // two points make no edge at all.
  static void IntersectLinePolyline(const TLine2D& L, const TPoint2DArray& Polyline,
                                    TPoint2DArray& Points, double Eps = DefaultEps);
  // Polyline and Points have the same array type and differ in const alone. They must be two
  // separate arrays, since emptying the output would wipe the input.
  static void IntersectSegmentPolyline(const TSegment2D& Segment, const TPoint2DArray& Polyline,
                                       TPoint2DArray& Points, double Eps = DefaultEps);
  // There can be more points than edges: the polyline (-10, 0), (10, 0) has one edge, and a circle
  // of radius 5 round (0, 0) meets it at (-5, 0) and (5, 0).
  static void IntersectCirclePolyline(const TCircle2D& Circle, const TPoint2DArray& Polyline,
                                      TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectArcPolyline(const TArc2D& Arc, const TPoint2DArray& Polyline,
                                   TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectEllipsePolyline(const TEllipse2D& Ellipse, const TPoint2DArray& Polyline,
                                       TPoint2DArray& Points, double Eps = DefaultEps);
  // Three arrays of one type stand side by side, with the output last. If none of them is const in
  // the caller, a call with the arguments in the wrong order still compiles and empties one of the
  // polylines.
  static void IntersectPolylinePolyline(const TPoint2DArray& Polyline1,
                                        const TPoint2DArray& Polyline2, TPoint2DArray& Points,
                                        double Eps = DefaultEps);
  static void IntersectRayPolyline(const TRay2D& Ray, const TPoint2DArray& Polyline,
                                   TPoint2DArray& Points, double Eps = DefaultEps);

  // One segarc piece
  static void IntersectSlopeLineSegarc(const TSlopeLine2D& S, const TSegarc2D& Segarc,
                                       TPoint2DArray& Points, double Eps = DefaultEps);
  // A TSegarc2D stands for a segment or an arc, and IsArc tells which of its members Segment and
  // Arc is in use. Set the flag together with the member.
  static void IntersectLineSegarc(const TLine2D& L, const TSegarc2D& Segarc, TPoint2DArray& Points,
                                  double Eps = DefaultEps);
  static void IntersectSegmentSegarc(const TSegment2D& Segment, const TSegarc2D& Segarc,
                                     TPoint2DArray& Points, double Eps = DefaultEps);
  // An arc piece carries its Kind in Segarc.Arc, so a sector or chord piece brings its straight
  // parts into the result too.
  static void IntersectCircleSegarc(const TCircle2D& Circle, const TSegarc2D& Segarc,
                                    TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectArcSegarc(const TArc2D& Arc, const TSegarc2D& Segarc, TPoint2DArray& Points,
                                 double Eps = DefaultEps);
  static void IntersectEllipseSegarc(const TEllipse2D& Ellipse, const TSegarc2D& Segarc,
                                     TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectPolylineSegarc(const TPoint2DArray& Polyline, const TSegarc2D& Segarc,
                                      TPoint2DArray& Points, double Eps = DefaultEps);
  // The loop search builds its nodes from this operation, so points where pieces merely touch
  // matter as much as true crossings. Two sides of a square share nothing but a corner; if that
  // corner were not returned, the sides would get no common node and no loop could be traced.
  static void IntersectSegarcSegarc(const TSegarc2D& S1, const TSegarc2D& S2, TPoint2DArray& Points,
                                    double Eps = DefaultEps);
  static void IntersectRaySegarc(const TRay2D& Ray, const TSegarc2D& Segarc, TPoint2DArray& Points,
                                 double Eps = DefaultEps);

  // Segarc paths
  static void IntersectSlopeLineSegarcs(const TSlopeLine2D& S, const TSegarc2DArray& Segarcs,
                                        TPoint2DArray& Points, double Eps = DefaultEps);
  // The array may mix segments and arcs freely, since each piece has its own IsArc.
  static void IntersectLineSegarcs(const TLine2D& L, const TSegarc2DArray& Segarcs,
                                   TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectSegmentSegarcs(const TSegment2D& Segment, const TSegarc2DArray& Segarcs,
                                      TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectCircleSegarcs(const TCircle2D& Circle, const TSegarc2DArray& Segarcs,
                                     TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectArcSegarcs(const TArc2D& Arc, const TSegarc2DArray& Segarcs,
                                  TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectEllipseSegarcs(const TEllipse2D& Ellipse, const TSegarc2DArray& Segarcs,
                                      TPoint2DArray& Points, double Eps = DefaultEps);
  // One piece against a whole path; the single piece comes first.
  static void IntersectSegarcSegarcs(const TSegarc2D& Segarc, const TSegarc2DArray& Segarcs,
                                     TPoint2DArray& Points, double Eps = DefaultEps);
  static void IntersectRaySegarcs(const TRay2D& Ray, const TSegarc2DArray& Segarcs,
                                  TPoint2DArray& Points, double Eps = DefaultEps);
  // The two inputs have different array types, so exchanging them does not compile. Points must
  // still be a different array from Polyline.
  static void IntersectPolylineSegarcs(const TPoint2DArray& Polyline, const TSegarc2DArray& Segarcs,
                                       TPoint2DArray& Points, double Eps = DefaultEps);
  // Points cannot be one of the inputs by mistake here, as both paths are arrays of segarcs.
  static void IntersectSegarcsSegarcs(const TSegarc2DArray& Segarcs1,
                                      const TSegarc2DArray& Segarcs2, TPoint2DArray& Points,
                                      double Eps = DefaultEps);

  // Rectangle borders (class methods only)
  static void IntersectSegmentRect(const TSegment2D& Segment, const TRect2D& Rect,
                                   TPoint2DArray& Points, double Eps = DefaultEps);
  // The rectangle is the first argument although the name puts the circle first;
  // IntersectSegmentRect takes its rectangle second. A circle wholly inside the rectangle does not
  // meet the border.
  static void IntersectCircleRect(const TRect2D& Rect, const TCircle2D& Circle,
                                  TPoint2DArray& Points, double Eps = DefaultEps);
  // Takes the rectangle first, as IntersectCircleRect does.
  static void IntersectArcRect(const TRect2D& Rect, const TArc2D& Arc, TPoint2DArray& Points,
                               double Eps = DefaultEps);

  // Rectangle crossing tests (Rect expected normalised)
  static bool IsSegmentCrossSegment(const TSegment2D& S1, const TSegment2D& S2);
  // The crossing tests answer yes or no and fill no array, so they suit callers that do not need
  // the points. Normalised means X1 <= X2 and Y1 <= Y2, as in the boxes that the loop search
  // builds with min and max.
  static bool IsLineCrossRect(const TLine2D& Line, const TRect2D& Rect);
  // The two tests for straight shapes take the shape first and the rectangle second; the curve,
  // polyline and path tests below take the rectangle first.
  static bool IsSegmentCrossRect(const TSegment2D& Segment, const TRect2D& Rect);
  // Both rectangles must be normalised. There is no tolerance argument, so a caller that needs a
  // margin has to widen a rectangle itself; the loop search compares its boxes in place with a
  // margin of 1e-6.
  static bool IsRectOverlapRect(const TRect2D& A, const TRect2D& B);
  static bool IsCircleCrossRect(const TRect2D& Rect, const TCircle2D& Circle);
  static bool IsArcCrossRect(const TRect2D& Rect, const TArc2D& Arc);
  static bool IsEllipseCrossRect(const TRect2D& Rect, const TEllipse2D& Ellipse);
  // Points is the input polyline here and is left unchanged, unlike the Points of the Intersect
  // operations.
  static bool IsPolylineCrossRect(const TRect2D& Rect, const TPoint2DArray& Points);
  // The one crossing test that takes a tolerance.
  static bool IsSegarcsCrossRect(const TRect2D& Rect, const TSegarc2DArray& Segarcs,
                                 double Eps = DefaultEps);
};

// IntersectLineLine with the two lines given by their points.
void IntersectLineLineByPoints(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3,
                               const TPoint2D& P4, TPoint2DArray& Points, double Eps = DefaultEps);

// The default for Eps is written here and again in the class. A forwarder passes its own value on,
// so the class default does not apply to calls made through it; a change of one default has to be
// made in both places.
inline void IntersectSlopeLineSlopeLine(const TSlopeLine2D& S1, const TSlopeLine2D& S2,
                                        TPoint2DArray& Points, double Eps = DefaultEps) {
  // The TVxInct2D:: prefix is essential in the forwarders: without it the name would find the free
  // function itself, and the call would recurse without end.
  TVxInct2D::IntersectSlopeLineSlopeLine(S1, S2, Points, Eps);
}
inline void IntersectLineLine(const TLine2D& L1, const TLine2D& L2, TPoint2DArray& Points,
                              double Eps = DefaultEps) {
  TVxInct2D::IntersectLineLine(L1, L2, Points, Eps);
}
inline void IntersectSlopeLineLine(const TSlopeLine2D& S, const TLine2D& L, TPoint2DArray& Points,
                                   double Eps = DefaultEps) {
  TVxInct2D::IntersectSlopeLineLine(S, L, Points, Eps);
}
inline void IntersectLineSegment(const TLine2D& L, const TSegment2D& Segment, TPoint2DArray& Points,
                                 double Eps = DefaultEps) {
  TVxInct2D::IntersectLineSegment(L, Segment, Points, Eps);
}
inline void IntersectSegmentSegment(const TSegment2D& S1, const TSegment2D& S2,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegmentSegment(S1, S2, Points, Eps);
}
inline void IntersectLineRect(const TLine2D& L, const TRect2D& Rect, TPoint2DArray& Points,
                              double Eps = DefaultEps) {
  TVxInct2D::IntersectLineRect(L, Rect, Points, Eps);
}
inline void IntersectSlopeLineCircle(const TSlopeLine2D& S, const TCircle2D& Circle,
                                     TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSlopeLineCircle(S, Circle, Points, Eps);
}
inline void IntersectLineCircle(const TLine2D& L, const TCircle2D& Circle, TPoint2DArray& Points,
                                double Eps = DefaultEps) {
  TVxInct2D::IntersectLineCircle(L, Circle, Points, Eps);
}
inline void IntersectSegmentCircle(const TSegment2D& Segment, const TCircle2D& Circle,
                                   TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegmentCircle(Segment, Circle, Points, Eps);
}
inline void IntersectLineArc(const TLine2D& L, const TArc2D& Arc, TPoint2DArray& Points,
                             double Eps = DefaultEps) {
  TVxInct2D::IntersectLineArc(L, Arc, Points, Eps);
}
inline void IntersectSegmentArc(const TSegment2D& Segment, const TArc2D& Arc, TPoint2DArray& Points,
                                double Eps = DefaultEps) {
  TVxInct2D::IntersectSegmentArc(Segment, Arc, Points, Eps);
}
inline void IntersectCircleCircle(const TCircle2D& C1, const TCircle2D& C2, TPoint2DArray& Points,
                                  double Eps = DefaultEps) {
  TVxInct2D::IntersectCircleCircle(C1, C2, Points, Eps);
}
inline void IntersectCircleArc(const TCircle2D& Circle, const TArc2D& Arc, TPoint2DArray& Points,
                               double Eps = DefaultEps) {
  TVxInct2D::IntersectCircleArc(Circle, Arc, Points, Eps);
}
inline void IntersectArcArc(const TArc2D& A1, const TArc2D& A2, TPoint2DArray& Points,
                            double Eps = DefaultEps) {
  TVxInct2D::IntersectArcArc(A1, A2, Points, Eps);
}
inline void IntersectRayRay(const TRay2D& R1, const TRay2D& R2, TPoint2DArray& Points,
                            double Eps = DefaultEps) {
  TVxInct2D::IntersectRayRay(R1, R2, Points, Eps);
}
inline void IntersectRaySegment(const TRay2D& Ray, const TSegment2D& Segment, TPoint2DArray& Points,
                                double Eps = DefaultEps) {
  TVxInct2D::IntersectRaySegment(Ray, Segment, Points, Eps);
}
inline void IntersectRayLine(const TRay2D& Ray, const TLine2D& L, TPoint2DArray& Points,
                             double Eps = DefaultEps) {
  TVxInct2D::IntersectRayLine(Ray, L, Points, Eps);
}
inline void IntersectRayCircle(const TRay2D& Ray, const TCircle2D& Circle, TPoint2DArray& Points,
                               double Eps = DefaultEps) {
  TVxInct2D::IntersectRayCircle(Ray, Circle, Points, Eps);
}
inline void IntersectRayArc(const TRay2D& Ray, const TArc2D& Arc, TPoint2DArray& Points,
                            double Eps = DefaultEps) {
  TVxInct2D::IntersectRayArc(Ray, Arc, Points, Eps);
}
inline void IntersectRayRect(const TRay2D& Ray, const TRect2D& Rect, TPoint2DArray& Points,
                             double Eps = DefaultEps) {
  TVxInct2D::IntersectRayRect(Ray, Rect, Points, Eps);
}
inline void IntersectSlopeLineEllipse(const TSlopeLine2D& S, const TEllipse2D& Ellipse,
                                      TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSlopeLineEllipse(S, Ellipse, Points, Eps);
}
inline void IntersectLineEllipse(const TLine2D& L, const TEllipse2D& Ellipse, TPoint2DArray& Points,
                                 double Eps = DefaultEps) {
  TVxInct2D::IntersectLineEllipse(L, Ellipse, Points, Eps);
}
inline void IntersectSegmentEllipse(const TSegment2D& Segment, const TEllipse2D& Ellipse,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegmentEllipse(Segment, Ellipse, Points, Eps);
}
inline void IntersectRayEllipse(const TRay2D& Ray, const TEllipse2D& Ellipse, TPoint2DArray& Points,
                                double Eps = DefaultEps) {
  TVxInct2D::IntersectRayEllipse(Ray, Ellipse, Points, Eps);
}
inline void IntersectCircleEllipse(const TCircle2D& Circle, const TEllipse2D& Ellipse,
                                   TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectCircleEllipse(Circle, Ellipse, Points, Eps);
}
inline void IntersectArcEllipse(const TArc2D& Arc, const TEllipse2D& Ellipse, TPoint2DArray& Points,
                                double Eps = DefaultEps) {
  TVxInct2D::IntersectArcEllipse(Arc, Ellipse, Points, Eps);
}
inline void IntersectEllipseEllipse(const TEllipse2D& E1, const TEllipse2D& E2,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectEllipseEllipse(E1, E2, Points, Eps);
}
// Slope lines have free functions against a slope line, a line, a circle, an ellipse and a
// polyline; their other pairings exist in the class alone.
inline void IntersectSlopeLinePolyline(const TSlopeLine2D& S, const TPoint2DArray& Polyline,
                                       TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSlopeLinePolyline(S, Polyline, Points, Eps);
}
inline void IntersectLinePolyline(const TLine2D& L, const TPoint2DArray& Polyline,
                                  TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectLinePolyline(L, Polyline, Points, Eps);
}
inline void IntersectSegmentPolyline(const TSegment2D& Segment, const TPoint2DArray& Polyline,
                                     TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegmentPolyline(Segment, Polyline, Points, Eps);
}
inline void IntersectCirclePolyline(const TCircle2D& Circle, const TPoint2DArray& Polyline,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectCirclePolyline(Circle, Polyline, Points, Eps);
}
inline void IntersectArcPolyline(const TArc2D& Arc, const TPoint2DArray& Polyline,
                                 TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectArcPolyline(Arc, Polyline, Points, Eps);
}
inline void IntersectEllipsePolyline(const TEllipse2D& Ellipse, const TPoint2DArray& Polyline,
                                     TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectEllipsePolyline(Ellipse, Polyline, Points, Eps);
}
inline void IntersectPolylinePolyline(const TPoint2DArray& Polyline1,
                                      const TPoint2DArray& Polyline2, TPoint2DArray& Points,
                                      double Eps = DefaultEps) {
  TVxInct2D::IntersectPolylinePolyline(Polyline1, Polyline2, Points, Eps);
}
inline void IntersectRayPolyline(const TRay2D& Ray, const TPoint2DArray& Polyline,
                                 TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectRayPolyline(Ray, Polyline, Points, Eps);
}
// There is no free function for a slope line against one piece or against a path; use
// TVxInct2D::IntersectSlopeLineSegarc and TVxInct2D::IntersectSlopeLineSegarcs.
inline void IntersectLineSegarc(const TLine2D& L, const TSegarc2D& Segarc, TPoint2DArray& Points,
                                double Eps = DefaultEps) {
  TVxInct2D::IntersectLineSegarc(L, Segarc, Points, Eps);
}
inline void IntersectSegmentSegarc(const TSegment2D& Segment, const TSegarc2D& Segarc,
                                   TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegmentSegarc(Segment, Segarc, Points, Eps);
}
inline void IntersectCircleSegarc(const TCircle2D& Circle, const TSegarc2D& Segarc,
                                  TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectCircleSegarc(Circle, Segarc, Points, Eps);
}
inline void IntersectArcSegarc(const TArc2D& Arc, const TSegarc2D& Segarc, TPoint2DArray& Points,
                               double Eps = DefaultEps) {
  TVxInct2D::IntersectArcSegarc(Arc, Segarc, Points, Eps);
}
inline void IntersectEllipseSegarc(const TEllipse2D& Ellipse, const TSegarc2D& Segarc,
                                   TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectEllipseSegarc(Ellipse, Segarc, Points, Eps);
}
inline void IntersectPolylineSegarc(const TPoint2DArray& Polyline, const TSegarc2D& Segarc,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectPolylineSegarc(Polyline, Segarc, Points, Eps);
}
// TVxLoopSearch::BuildNodes calls this for pairs of edges whose boxes come close, handing in the
// same Points array each time. It reads the array straight after the call, so points left from the
// previous pair would attach nodes to the wrong edges.
inline void IntersectSegarcSegarc(const TSegarc2D& S1, const TSegarc2D& S2, TPoint2DArray& Points,
                                  double Eps = DefaultEps) {
  // Eps has to be handed on by hand. If it were left out the call would still compile, and the
  // 1e-8 of the loop search would silently turn into DefaultEps.
  TVxInct2D::IntersectSegarcSegarc(S1, S2, Points, Eps);
}
inline void IntersectRaySegarc(const TRay2D& Ray, const TSegarc2D& Segarc, TPoint2DArray& Points,
                               double Eps = DefaultEps) {
  TVxInct2D::IntersectRaySegarc(Ray, Segarc, Points, Eps);
}
inline void IntersectLineSegarcs(const TLine2D& L, const TSegarc2DArray& Segarcs,
                                 TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectLineSegarcs(L, Segarcs, Points, Eps);
}
inline void IntersectSegmentSegarcs(const TSegment2D& Segment, const TSegarc2DArray& Segarcs,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegmentSegarcs(Segment, Segarcs, Points, Eps);
}
inline void IntersectCircleSegarcs(const TCircle2D& Circle, const TSegarc2DArray& Segarcs,
                                   TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectCircleSegarcs(Circle, Segarcs, Points, Eps);
}
inline void IntersectArcSegarcs(const TArc2D& Arc, const TSegarc2DArray& Segarcs,
                                TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectArcSegarcs(Arc, Segarcs, Points, Eps);
}
inline void IntersectEllipseSegarcs(const TEllipse2D& Ellipse, const TSegarc2DArray& Segarcs,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectEllipseSegarcs(Ellipse, Segarcs, Points, Eps);
}
inline void IntersectSegarcSegarcs(const TSegarc2D& Segarc, const TSegarc2DArray& Segarcs,
                                   TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegarcSegarcs(Segarc, Segarcs, Points, Eps);
}
inline void IntersectRaySegarcs(const TRay2D& Ray, const TSegarc2DArray& Segarcs,
                                TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectRaySegarcs(Ray, Segarcs, Points, Eps);
}
inline void IntersectPolylineSegarcs(const TPoint2DArray& Polyline, const TSegarc2DArray& Segarcs,
                                     TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectPolylineSegarcs(Polyline, Segarcs, Points, Eps);
}
inline void IntersectSegarcsSegarcs(const TSegarc2DArray& Segarcs1, const TSegarc2DArray& Segarcs2,
                                    TPoint2DArray& Points, double Eps = DefaultEps) {
  TVxInct2D::IntersectSegarcsSegarcs(Segarcs1, Segarcs2, Points, Eps);
}
