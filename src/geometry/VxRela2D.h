// Point relations (on a curve, inside a figure) and the rectangle crossing
// tests used by window selection and display culling.  TVxRela2D holds no
// state; the free functions of the same names forward to it.  The crossing
// tests are class methods of TVxInct2D (VxInct2D.h); their free functions are
// declared here.
#pragma once

#include "VxGeoBase.h"

// Declares yes-or-no tests that relate a point to a 2D shape, and tests that relate a shape to a
// rectangle. A call to a free point function passes its arguments unchanged to the static class
// method of the same name, so both spellings give the same answer. Each point test takes a
// tolerance, which falls back to DefaultEps when the caller gives none. The rectangle tests take a
// whole shape instead of a point, and just one of them, the one for segarcs, accepts a tolerance.
class TVxRela2D {
 public:
  // With the constructor deleted the class cannot be instantiated by a normal declaration, so it
  // serves purely as a scope for the static methods.
  TVxRela2D() = delete;

  // On-curve tests
  static bool IsPointOnLine(const TPoint2D& P, const TLine2D& Line, double Eps = DefaultEps);
  static bool IsPointOnRay(const TPoint2D& P, const TRay2D& Ray, double Eps = DefaultEps);
  static bool IsPointOnSegment(const TPoint2D& P, const TSegment2D& Segment,
                               double Eps = DefaultEps);
  static bool IsPointOnSegmentCollinear(const TPoint2D& P, const TSegment2D& Segment,
                                        double Eps = DefaultEps);
  static bool IsPointOnPolyline(const TPoint2D& P, const TPoint2DArray& Points,
                                double Eps = DefaultEps);
  static bool IsPointOnCircle(const TPoint2D& P, const TCircle2D& Circle, double Eps = DefaultEps);
  static bool IsPointOnArc(const TPoint2D& P, const TArc2D& Arc, double Eps = DefaultEps);
  static bool IsPointOnEllipse(const TPoint2D& P, const TEllipse2D& Ellipse,
                               double Eps = DefaultEps);
  static bool IsPointOnSegarc(const TPoint2D& P, const TSegarc2D& Segarc, double Eps = DefaultEps);
  static bool IsPointOnSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs,
                               double Eps = DefaultEps);

  // Inside tests
  static bool IsPointInRect(const TPoint2D& P, const TRect2D& Rect, double Eps = DefaultEps);
  static bool IsPointInCircle(const TPoint2D& P, const TCircle2D& Circle, double Eps = DefaultEps);
  static bool IsPointInPolygonByCrossing(const TPoint2D& P, const TPoint2DArray& Points,
                                         double Eps = DefaultEps);
  static bool IsPointInPolygon(const TPoint2D& P, const TPoint2DArray& Points,
                               double Eps = DefaultEps);
  static bool IsPointInArc(const TPoint2D& P, const TArc2D& Arc, double Eps = DefaultEps);
  static bool IsPointInEllipse(const TPoint2D& P, const TEllipse2D& Ellipse,
                               double Eps = DefaultEps);
  // OnBorderIsIn has no default, so every caller must decide how a point on the outline counts. It
  // stands before Eps, where the other inside tests have their tolerance. A call that passes just
  // 0.001 as third argument still compiles, turns it into true and runs with DefaultEps, so give
  // the flag explicitly whenever a tolerance is given.
  static bool IsPointInSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs, bool OnBorderIsIn,
                               double Eps = DefaultEps);
  // The separate name, instead of an overload, keeps calls with two loose coordinates apart from
  // calls with a TPoint2D.
  static bool IsPointInSegarcsXY(double X, double Y, const TSegarc2DArray& Segarcs,
                                 bool OnBorderIsIn, double Eps = DefaultEps);
};

// The default tolerance is written both here and in the class. The wrapper always hands its own
// Eps on, so the class default plays no part in calls made this way, and the two must stay equal
// if both spellings are to agree.
inline bool IsPointOnLine(const TPoint2D& P, const TLine2D& Line, double Eps = DefaultEps) {
  // The class qualifier is essential: without it the name would resolve to this very function,
  // which would then call itself without end.
  return TVxRela2D::IsPointOnLine(P, Line, Eps);
}
inline bool IsPointOnRay(const TPoint2D& P, const TRay2D& Ray, double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnRay(P, Ray, Eps);
}
inline bool IsPointOnSegment(const TPoint2D& P, const TSegment2D& Segment,
                             double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnSegment(P, Segment, Eps);
}
inline bool IsPointOnSegmentCollinear(const TPoint2D& P, const TSegment2D& Segment,
                                      double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnSegmentCollinear(P, Segment, Eps);
}
inline bool IsPointOnPolyline(const TPoint2D& P, const TPoint2DArray& Points,
                              double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnPolyline(P, Points, Eps);
}
inline bool IsPointOnCircle(const TPoint2D& P, const TCircle2D& Circle, double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnCircle(P, Circle, Eps);
}
inline bool IsPointOnArc(const TPoint2D& P, const TArc2D& Arc, double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnArc(P, Arc, Eps);
}
inline bool IsPointOnEllipse(const TPoint2D& P, const TEllipse2D& Ellipse,
                             double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnEllipse(P, Ellipse, Eps);
}
inline bool IsPointOnSegarc(const TPoint2D& P, const TSegarc2D& Segarc, double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnSegarc(P, Segarc, Eps);
}
inline bool IsPointOnSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs,
                             double Eps = DefaultEps) {
  return TVxRela2D::IsPointOnSegarcs(P, Segarcs, Eps);
}
inline bool IsPointInRect(const TPoint2D& P, const TRect2D& Rect, double Eps = DefaultEps) {
  return TVxRela2D::IsPointInRect(P, Rect, Eps);
}
inline bool IsPointInCircle(const TPoint2D& P, const TCircle2D& Circle, double Eps = DefaultEps) {
  return TVxRela2D::IsPointInCircle(P, Circle, Eps);
}
inline bool IsPointInPolygonByCrossing(const TPoint2D& P, const TPoint2DArray& Points,
                                       double Eps = DefaultEps) {
  return TVxRela2D::IsPointInPolygonByCrossing(P, Points, Eps);
}
inline bool IsPointInPolygon(const TPoint2D& P, const TPoint2DArray& Points,
                             double Eps = DefaultEps) {
  return TVxRela2D::IsPointInPolygon(P, Points, Eps);
}
inline bool IsPointInArc(const TPoint2D& P, const TArc2D& Arc, double Eps = DefaultEps) {
  return TVxRela2D::IsPointInArc(P, Arc, Eps);
}
inline bool IsPointInEllipse(const TPoint2D& P, const TEllipse2D& Ellipse,
                             double Eps = DefaultEps) {
  return TVxRela2D::IsPointInEllipse(P, Ellipse, Eps);
}
// The flag keeps its place before Eps, as in the class method, so that a call can change from one
// spelling to the other without reordering arguments.
inline bool IsPointInSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs, bool OnBorderIsIn,
                             double Eps = DefaultEps) {
  return TVxRela2D::IsPointInSegarcs(P, Segarcs, OnBorderIsIn, Eps);
}
inline bool IsPointInSegarcsXY(double X, double Y, const TSegarc2DArray& Segarcs, bool OnBorderIsIn,
                               double Eps = DefaultEps) {
  return TVxRela2D::IsPointInSegarcsXY(X, Y, Segarcs, OnBorderIsIn, Eps);
}

// ---------------------------------------------------------------------------
// Rectangle crossing tests (class methods of TVxInct2D).  The rectangle is
// expected normalised (X1 <= X2, Y1 <= Y2).  Lines, segments and rectangles
// "touch" (a primitive wholly inside counts); the curves and paths "cross the
// border" (a primitive wholly inside does not count).

bool IsLineCrossRect(const TLine2D& Line, const TRect2D& Rect);
// Under the rule above, with a rectangle from (0, 0) to (10, 10), the segment (2, 2)-(3, 3) counts
// as touching although it meets no side. A circle of radius 1 around (5, 5) does not count,
// because it never reaches the border.
bool IsSegmentCrossRect(const TSegment2D& Segment, const TRect2D& Rect);
bool IsRectOverlapRect(const TRect2D& A, const TRect2D& B);
// From here on the rectangle comes first, while the line and segment tests take it last. The
// distinct parameter types make the compiler reject a swapped call.
bool IsCircleCrossRect(const TRect2D& Rect, const TCircle2D& Circle);
bool IsArcCrossRect(const TRect2D& Rect, const TArc2D& Arc);
bool IsEllipseCrossRect(const TRect2D& Rect, const TEllipse2D& Ellipse);
bool IsPolylineCrossRect(const TRect2D& Rect, const TPoint2DArray& Points);
// Callers that need a tolerance other than DefaultEps can set it for this rectangle test alone;
// the signatures above have no place for one.
bool IsSegarcsCrossRect(const TRect2D& Rect, const TSegarc2DArray& Segarcs,
                        double Eps = DefaultEps);
