/*
 * Moves curves sideways by a distance, to the left or right of their direction of travel. A path
 * is handled piece by piece in SegarcsEx: the pieces are moved on their own, neighbours are then
 * trimmed or stretched to meet, and a gap that remains gets a straight bridge. Point polylines
 * take the same road, turned into straight pieces first and back into points afterwards. The
 * Outward and Toward variants work out the side flag and pass it on. Results are built in locals
 * before Out is written, which is what lets Out be the input array.
 */
#include "VxOffset2D.h"

#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxInct2D.h"

namespace {

// A join point may lie at most this many times the gap between the two piece
// ends away from either end (a straight corner turning by up to about 174
// degrees).  Farther intersections come from nearly reversing pieces and would
// throw a spike far beyond the corner; such corners are bridged.
constexpr double JoinReachFactor = 10.0;
constexpr double JoinReachFloor = 1e-6;

bool IsJoinNear(const TPoint2D& X, const TPoint2D& AEnd, const TPoint2D& BStart) {
  // A right-angle corner offset outwards by 1 leaves the ends 1.414 apart, so the reach is about
  // 14.14; the corner point lies 1 from both ends and passes.
  const double Reach = JoinReachFactor * DistPointToPoint(AEnd, BStart) + JoinReachFloor;
  return DistPointToPoint(X, AEnd) <= Reach && DistPointToPoint(X, BStart) <= Reach;
}

// Difference of two undirected line directions (each in [0, 180)), modulo 180.
double LineDirectionGap(double DA, double DB) {
  // Directions 179 and 1 differ by 178 as numbers, yet the lines are just 2 degrees apart, which
  // is what 180 - D gives.
  const double D = std::fabs(DA - DB);
  return D > 90.0 ? 180.0 - D : D;
}

TLine2D LineOf(const TSegment2D& S) { return TLine2D{S.P1, S.P2}; }

// Of two candidate points keeps the first unless the second is strictly
// nearer to Ref.
void KeepNearer(TPoint2DArray& Points, const TPoint2D& Ref) {
  if (Points.size() != 2) return;
  if (DistPointToPoint(Points[1], Ref) < DistPointToPoint(Points[0], Ref)) Points[0] = Points[1];
  Points.resize(1);
}

// The angle of an arc at which its traversal starts or ends.
double& TraversalStartAngle(TArc2D& Arc) { return Arc.IsCW ? Arc.EndAngle : Arc.StartAngle; }
// Both helpers return a reference into the caller's arc, so assigning to the result trims or
// extends that arc. A clockwise arc runs from EndAngle back to StartAngle.
double& TraversalEndAngle(TArc2D& Arc) { return Arc.IsCW ? Arc.StartAngle : Arc.EndAngle; }

void LineWithArc(const TSegment2D& Line, const TArc2D& Arc, TPoint2DArray& Points) {
  IntersectLineArc(LineOf(Line), Arc, Points, 1e-8);
  // The full circle is tried only when the line misses the arc, so that an arc ending short of the
  // corner can be extended to it.
  if (Points.empty())
    IntersectLineCircle(LineOf(Line), TCircle2D{Arc.Center, Arc.Radius}, Points, 1e-8);
}

void StraightPieces(const TPoint2DArray& Points, TSegarc2DArray& Pieces) {
  Pieces.clear();
  if (Points.size() < 2) return;
  Pieces.reserve(Points.size() - 1);
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    Pieces.push_back(MakeSegarcFromPoints(Points[I], Points[I + 1]));
}

// Takes the P1 of each later piece as equal to the P2 before it. SegarcsEx ensures this by
// bridging gaps. Only the Segment ends are read, so the pieces have to be straight.
void PiecesToPoints(const TSegarc2DArray& Pieces, TPoint2DArray& Out) {
  Out.clear();
  if (Pieces.empty()) return;
  Out.reserve(Pieces.size() + 1);
  Out.push_back(Pieces.front().Segment.P1);
  for (const TSegarc2D& P : Pieces) Out.push_back(P.Segment.P2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Single curves

void TVxOffset2D::Segment(const TSegment2D& Segment, bool Left, TSegment2D& Out, double Distance) {
  // Angles are in degrees. The segment (0,0) to (10,0) with Left and distance 2 is shifted along 0
  // + 90 and becomes (0,2) to (10,2).
  const double A = GetAngle(Segment.P1, Segment.P2) + (Left ? 90.0 : -90.0);
  const TSegment2D R{ShiftPoint(Segment.P1, A, Distance), ShiftPoint(Segment.P2, A, Distance)};
  Out = R;
}

void TVxOffset2D::Arc(const TArc2D& Arc, bool Left, TArc2D& Out, double Distance) {
  TArc2D R = Arc;
  // With Left and distance 2, a counter-clockwise arc of radius 5 shrinks to 3 and a clockwise one
  // grows to 7. The angles stay, so the ends move along their radii.
  R.Radius += (Left == Arc.IsCW) ? Distance : -Distance;
  Out = R;
}

void TVxOffset2D::Ellipse(const TEllipse2D& Ellipse, bool Left, TEllipse2D& Out, double Distance) {
  TEllipse2D R = Ellipse;
  const double D = (Left == Ellipse.IsCW) ? Distance : -Distance;
  R.RadiusX += D;
  R.RadiusY += D;
  Out = R;
}

void TVxOffset2D::Segarc(const TSegarc2D& Segarc, bool Left, TSegarc2D& Out, double Distance) {
  if (Segarc.IsArc) {
    TArc2D A;
    Arc(Segarc.Arc, Left, A, Distance);
    // The segarc is rebuilt from the moved arc because JoinPair reads the Segment ends of arc
    // pieces too.
    Out = ArcToSegarc(A);
  } else {
    TSegment2D S;
    Segment(Segarc.Segment, Left, S, Distance);
    Out = SegmentToSegarc(S);
  }
}

// ---------------------------------------------------------------------------
// Corner joins

void TVxOffset2D::JoinPair(TSegarc2D& A, TSegarc2D& B) {
  TPoint2DArray Points;
  const TPoint2D AEnd = A.Segment.P2;
  const TPoint2D BStart = B.Segment.P1;
  if (!A.IsArc && !B.IsArc) {
    const double DA = FoldAngle180(GetAngle(A.Segment.P1, A.Segment.P2), 1e-8);
    const double DB = FoldAngle180(GetAngle(B.Segment.P1, B.Segment.P2), 1e-8);
    IntersectLineLineByPoints(A.Segment.P1, A.Segment.P2, B.Segment.P1, B.Segment.P2, Points, 1e-8);
    // Lines within 0.5 degrees of parallel meet nowhere or at an ill-defined point, so they stay
    // unjoined. The negated comparison also refuses a NaN.
    if (Points.size() != 1 || !(LineDirectionGap(DA, DB) > 0.5)) return;
    if (!IsJoinNear(Points[0], AEnd, BStart)) return;
    A.Segment.P2 = Points[0];
    B.Segment.P1 = Points[0];
    return;
  }
  if (!A.IsArc && B.IsArc) {
    LineWithArc(A.Segment, B.Arc, Points);
    KeepNearer(Points, AEnd);
    if (Points.size() != 1 || !IsJoinNear(Points[0], AEnd, BStart)) return;
    A.Segment.P2 = Points[0];
    TArc2D Arc = B.Arc;
    // Only the angle changes; centre and radius stay. ArcToSegarc then brings the Segment ends of
    // the piece into line with the new angle.
    TraversalStartAngle(Arc) = GetAngle(Arc.Center, Points[0]);
    B = ArcToSegarc(Arc);
    return;
  }
  if (A.IsArc && !B.IsArc) {
    LineWithArc(B.Segment, A.Arc, Points);
    KeepNearer(Points, AEnd);
    if (Points.size() != 1 || !IsJoinNear(Points[0], AEnd, BStart)) return;
    B.Segment.P1 = Points[0];
    TArc2D Arc = A.Arc;
    TraversalEndAngle(Arc) = GetAngle(Arc.Center, Points[0]);
    A = ArcToSegarc(Arc);
    return;
  }
  // Whole circles are intersected, not the arcs, so that arcs stopping short of each other can be
  // lengthened to the corner.
  IntersectCircleCircle(TCircle2D{A.Arc.Center, A.Arc.Radius},
                        TCircle2D{B.Arc.Center, B.Arc.Radius}, Points, 1e-8);
  TArc2D ArcA = A.Arc;
  TArc2D ArcB = B.Arc;
  KeepNearer(Points, ShiftPoint(ArcA.Center, TraversalEndAngle(ArcA), ArcA.Radius));
  if (Points.size() != 1 || !IsJoinNear(Points[0], AEnd, BStart)) return;
  TraversalEndAngle(ArcA) = GetAngle(ArcA.Center, Points[0]);
  TraversalStartAngle(ArcB) = GetAngle(ArcB.Center, Points[0]);
  A = ArcToSegarc(ArcA);
  B = ArcToSegarc(ArcB);
}

// A piece has its start fitted by one call and its end by the next, which works on the already
// changed piece. The closing pair comes last; a lone piece has no neighbour and is left as it is.
void TVxOffset2D::JoinAll(TSegarc2DArray& Pieces, bool Closed) {
  const size_t N = Pieces.size();
  if (N < 2) return;
  for (size_t I = 0; I + 1 < N; ++I) JoinPair(Pieces[I], Pieces[I + 1]);
  if (Closed) JoinPair(Pieces[N - 1], Pieces[0]);
}

// ---------------------------------------------------------------------------
// Paths and polylines

void TVxOffset2D::SegarcsEx(const TSegarc2DArray& Segarcs, const TDoubleDynArray& Distances,
                            TSegarc2DArray& Out, bool Left) {
  if (Segarcs.empty()) {
    Out.clear();
    return;
  }
  if (Distances.empty()) {
    if (&Out != &Segarcs) Out = Segarcs;
    return;
  }
  const size_t N = Segarcs.size();
  TSegarc2DArray Pieces(N);
  // The last distance serves for pieces beyond the list: three pieces with distances 1 and 2 use
  // 1, 2, 2.
  for (size_t I = 0; I < N; ++I)
    Segarc(Segarcs[I], Left, Pieces[I], Distances[I < Distances.size() ? I : Distances.size() - 1]);
  // Read from the input, since the moved pieces may no longer share their ends.
  const bool Closed = IsEqualPoint(Segarcs.front().Segment.P1, Segarcs.back().Segment.P2);
  JoinAll(Pieces, Closed);
  TSegarc2DArray Result;
  Result.reserve(2 * N);
  for (size_t I = 0; I < N; ++I) {
    Result.push_back(Pieces[I]);
    // An open path has no corner after its last piece; a closed one wraps round to piece 0 through
    // the modulo.
    if (I + 1 == N && !Closed) break;
    const TSegarc2D& Next = Pieces[(I + 1) % N];
    if (NotEqualPoint(Pieces[I].Segment.P2, Next.Segment.P1))
      Result.push_back(MakeSegarcFromPoints(Pieces[I].Segment.P2, Next.Segment.P1));
  }
  Out = std::move(Result);
}

void TVxOffset2D::Segarcs(const TSegarc2DArray& Segarcs, bool Left, TSegarc2DArray& Out,
                          double Distance) {
  SegarcsEx(Segarcs, TDoubleDynArray(Segarcs.size(), Distance), Out, Left);
}

void TVxOffset2D::PointsEx(const TPoint2DArray& Points, const TDoubleDynArray& Distances,
                           TPoint2DArray& Out, bool Left) {
  if (Points.size() < 2) {
    if (&Out != &Points) Out = Points;
    return;
  }
  TSegarc2DArray Pieces;
  StraightPieces(Points, Pieces);
  SegarcsEx(Pieces, Distances, Pieces, Left);
  PiecesToPoints(Pieces, Out);
}

void TVxOffset2D::Points(const TPoint2DArray& Points, bool Left, TPoint2DArray& Out,
                         double Distance) {
  if (IsEqual(Distance, 0.0) || Points.empty()) {
    if (&Out != &Points) Out = Points;
    return;
  }
  PointsEx(Points, TDoubleDynArray(Points.size(), Distance), Out, Left);
}

void TVxOffset2D::SegarcsOutward(const TSegarc2DArray& Segarcs, const TDoubleDynArray& Distances,
                                 TSegarc2DArray& Out) {
  TPoint2DArray Coarse;
  SegarcsToPoints(Segarcs, true, Coarse);
  // On a clockwise ring the outside is on the left: its top side runs from left to right with the
  // outside above it.
  SegarcsEx(Segarcs, Distances, Out, IsPolygonClockwise(Coarse));
}

void TVxOffset2D::PointsOutward(const TPoint2DArray& Points, const TDoubleDynArray& Distances,
                                TPoint2DArray& Out) {
  if (Points.size() < 2) {
    if (&Out != &Points) Out = Points;
    return;
  }
  TSegarc2DArray Pieces;
  StraightPieces(Points, Pieces);
  SegarcsOutward(Pieces, Distances, Pieces);
  PiecesToPoints(Pieces, Out);
}

void TVxOffset2D::Polyline(const TPoint2DArray& Points, TPoint2DArray& Out, double Distance) {
  if (IsEqual(Distance, 0.0) || Points.empty()) {
    if (&Out != &Points) Out = Points;
    return;
  }
  PointsOutward(Points, TDoubleDynArray(Points.size(), Distance), Out);
}

// ---------------------------------------------------------------------------
// Sides from a point

void TVxOffset2D::SegmentToward(const TSegment2D& Segment, const TPoint2D& SidePoint,
                                TSegment2D& Out, double Distance) {
  // The class name is required because the parameter Segment hides the method of that name. The
  // other Toward methods qualify their calls for the same reason.
  TVxOffset2D::Segment(Segment, IsPointLeftOfLine(SidePoint, Segment.P1, Segment.P2), Out,
                       Distance);
}

void TVxOffset2D::ArcToward(const TArc2D& Arc, const TPoint2D& SidePoint, TArc2D& Out,
                            double Distance) {
  TVxOffset2D::Arc(Arc, GetArcOffsetSide(SidePoint, Arc), Out, Distance);
}

void TVxOffset2D::EllipseToward(const TEllipse2D& Ellipse, const TPoint2D& SidePoint,
                                TEllipse2D& Out, double Distance) {
  TVxOffset2D::Ellipse(Ellipse, GetEllipseOffsetSide(SidePoint, Ellipse), Out, Distance);
}

void TVxOffset2D::PointsToward(const TPoint2DArray& Points, const TPoint2D& SidePoint,
                               TPoint2DArray& Out, double Distance) {
  if (Points.size() < 2) {
    if (&Out != &Points) Out = Points;
    return;
  }
  int32_t Index = 0;
  TPoint2D Near;
  GetNearestPointOnPolylineEx(SidePoint, Points, Index, Near);
  // An index outside the pieces falls back to the first one, so Points[Index + 1] below exists;
  // the size check above ensures there is at least one piece.
  if (Index < 0 || static_cast<size_t>(Index) + 1 >= Points.size()) Index = 0;
  const bool Left = IsPointLeftOfLine(SidePoint, Points[Index], Points[Index + 1]);
  TVxOffset2D::Points(Points, Left, Out, Distance);
}

void TVxOffset2D::SegarcsToward(const TSegarc2DArray& Segarcs, const TPoint2D& SidePoint,
                                TSegarc2DArray& Out, double Distance) {
  if (Segarcs.empty()) {
    Out.clear();
    return;
  }
  int32_t Index = 0;
  TPoint2D Near;
  GetNearestPointOnSegarcsEx(SidePoint, Segarcs, Index, Near);
  if (Index < 0 || static_cast<size_t>(Index) >= Segarcs.size()) Index = 0;
  // The side found at this one piece holds for the whole path. A negative distance then moves away
  // from SidePoint.
  const bool Left = GetSegarcOffsetSide(SidePoint, Segarcs[Index]);
  TVxOffset2D::Segarcs(Segarcs, Left, Out, Distance);
}
