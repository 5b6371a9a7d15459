// Parallel curves at a distance: segments, arcs, ellipses, point polylines and
// segment-and-arc paths.  Consecutive offset pieces of a path are trimmed or
// extended to meet at their corners; a corner that cannot be joined close to
// where the pieces end is bridged by a straight piece instead.
//
// Side flag Left: the side left of the direction of traversal (for an arc or
// an ellipse traversed counter-clockwise, the centre side).  A negative
// distance moves to the other side.  TVxOffset2D holds no state.  Out may be
// the same array as the input.
#pragma once

#include "VxGeoBase.h"

class TVxOffset2D {
 public:
  TVxOffset2D() = delete;

  static void Segment(const TSegment2D& Segment, bool Left, TSegment2D& Out, double Distance);
  // Radius + Distance when Left equals IsCW, else Radius - Distance; the
  // radius may become zero or negative, callers test it.
  static void Arc(const TArc2D& Arc, bool Left, TArc2D& Out, double Distance);
  static void Ellipse(const TEllipse2D& Ellipse, bool Left, TEllipse2D& Out, double Distance);
  static void Segarc(const TSegarc2D& Segarc, bool Left, TSegarc2D& Out, double Distance);

  // Makes two consecutive offset pieces meet; A precedes B.  Pieces that do not
  // meet close to their ends are left as they are.
  static void JoinPair(TSegarc2D& A, TSegarc2D& B);
  static void JoinAll(TSegarc2DArray& Pieces, bool Closed);

  static void SegarcsEx(const TSegarc2DArray& Segarcs, const TDoubleDynArray& Distances,
                        TSegarc2DArray& Out, bool Left);
  static void Segarcs(const TSegarc2DArray& Segarcs, bool Left, TSegarc2DArray& Out,
                      double Distance);
  static void PointsEx(const TPoint2DArray& Points, const TDoubleDynArray& Distances,
                       TPoint2DArray& Out, bool Left);
  static void Points(const TPoint2DArray& Points, bool Left, TPoint2DArray& Out, double Distance);

  // The side from the path's orientation: a positive distance moves outwards.
  static void SegarcsOutward(const TSegarc2DArray& Segarcs, const TDoubleDynArray& Distances,
                             TSegarc2DArray& Out);
  static void PointsOutward(const TPoint2DArray& Points, const TDoubleDynArray& Distances,
                            TPoint2DArray& Out);
  static void Polyline(const TPoint2DArray& Points, TPoint2DArray& Out, double Distance);

  // The side where SidePoint lies (for paths, judged at the nearest piece).
  static void SegmentToward(const TSegment2D& Segment, const TPoint2D& SidePoint, TSegment2D& Out,
                            double Distance);
  static void ArcToward(const TArc2D& Arc, const TPoint2D& SidePoint, TArc2D& Out, double Distance);
  static void EllipseToward(const TEllipse2D& Ellipse, const TPoint2D& SidePoint, TEllipse2D& Out,
                            double Distance);
  static void PointsToward(const TPoint2DArray& Points, const TPoint2D& SidePoint,
                           TPoint2DArray& Out, double Distance);
  static void SegarcsToward(const TSegarc2DArray& Segarcs, const TPoint2D& SidePoint,
                            TSegarc2DArray& Out, double Distance);
};

inline void OffsetPolylineByDistance(const TPoint2DArray& Points, TPoint2DArray& Out,
                                     double Distance) {
  TVxOffset2D::Polyline(Points, Out, Distance);
}
inline void OffsetSegment(const TSegment2D& Segment, const TPoint2D& SidePoint, TSegment2D& Out,
                          double Distance) {
  TVxOffset2D::SegmentToward(Segment, SidePoint, Out, Distance);
}
inline void OffsetArc(const TArc2D& Arc, const TPoint2D& SidePoint, TArc2D& Out, double Distance) {
  TVxOffset2D::ArcToward(Arc, SidePoint, Out, Distance);
}
inline void OffsetEllipse(const TEllipse2D& Ellipse, const TPoint2D& SidePoint, TEllipse2D& Out,
                          double Distance) {
  TVxOffset2D::EllipseToward(Ellipse, SidePoint, Out, Distance);
}
inline void OffsetPolyline(const TPoint2DArray& Points, const TPoint2D& SidePoint,
                           TPoint2DArray& Out, double Distance) {
  TVxOffset2D::PointsToward(Points, SidePoint, Out, Distance);
}
inline void OffsetSegarcs(const TSegarc2DArray& Segarcs, const TPoint2D& SidePoint,
                          TSegarc2DArray& Out, double Distance) {
  TVxOffset2D::SegarcsToward(Segarcs, SidePoint, Out, Distance);
}
