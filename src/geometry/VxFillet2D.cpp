/*
 * Rounds the corner between two pieces with a tangent arc. The pair routines use the pick points
 * to decide which side of the corner each piece keeps, find the fillet centre, and trim or extend
 * both pieces to the tangent points. The path routines locate the pieces, reach the pair routines
 * through one dispatcher, then splice the trimmed pieces and the arc into a new path, turning them
 * so that it runs on. Angles are in degrees, and an arc spans counter-clockwise from StartAngle to
 * EndAngle; IsCW only tells which way it is travelled.
 */
#include "VxFillet2D.h"

#include <cmath>
#include <utility>

#include "VxChamfer2D.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DEdit.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxInct2D.h"
#include "VxRela2D.h"

namespace {

TLine2D LineOf(const TSegment2D& S) { return TLine2D{S.P1, S.P2}; }
TCircle2D CircleOf(const TArc2D& A) { return TCircle2D{A.Center, A.Radius}; }
TSegment2D Reversed(const TSegment2D& S) { return TSegment2D{S.P2, S.P1}; }

// This is the end at StartAngle whatever IsCW says; on a clockwise arc, travel finishes here.
TPoint2D StartPointOf(const TArc2D& A) { return ShiftPoint(A.Center, A.StartAngle, A.Radius); }
TPoint2D EndPointOf(const TArc2D& A) { return ShiftPoint(A.Center, A.EndAngle, A.Radius); }

TArc2D PlainArc(const TPoint2D& Center, double Radius, double Start, double End) {
  return TArc2D{Center, Radius, Start, End, false, akCurve};
}

// Makes the fillet run from its end nearer to From (that end equals From
// when the pieces meet it exactly).
void RunFrom(TArc2D& Fillet, const TPoint2D& From) {
  // Clockwise travel begins at EndAngle, so the flag is set when that end is the nearer one. A tie
  // leaves the arc counter-clockwise.
  Fillet.IsCW =
      DistPointToPoint(EndPointOf(Fillet), From) < DistPointToPoint(StartPointOf(Fillet), From);
}

// Turns a piece so that it ends (or starts) at its end nearer to X.
void OrientToEnd(TSegarc2D& P, const TPoint2D& X) {
  if (P.IsArc) {
    TArc2D A = P.Arc;
    // A clockwise arc finishes at StartAngle, so that end being nearer to X calls for IsCW. The
    // piece is then rebuilt from the arc, because callers read the Segment ends of arc pieces too.
    A.IsCW = DistPointToPoint(StartPointOf(A), X) < DistPointToPoint(EndPointOf(A), X);
    P = ArcToSegarc(A);
  } else if (DistPointToPoint(P.Segment.P1, X) < DistPointToPoint(P.Segment.P2, X)) {
    P = SegmentToSegarc(Reversed(P.Segment));
  }
}

void OrientToStart(TSegarc2D& P, const TPoint2D& X) {
  if (P.IsArc) {
    TArc2D A = P.Arc;
    // The mirror of OrientToEnd: travel must begin at X, so an EndAngle end nearer to X makes the
    // arc clockwise.
    A.IsCW = DistPointToPoint(EndPointOf(A), X) < DistPointToPoint(StartPointOf(A), X);
    P = ArcToSegarc(A);
  } else if (DistPointToPoint(P.Segment.P2, X) < DistPointToPoint(P.Segment.P1, X)) {
    P = SegmentToSegarc(Reversed(P.Segment));
  }
}

// The pair routine by the kinds of the pieces; A is the first piece.
int32_t FilletPair(const TSegarc2D& A, const TSegarc2D& B, const TPoint2D& QA, const TPoint2D& QB,
                   double Radius, TArc2D& Fillet, TSegarc2D& A2, TSegarc2D& B2) {
  // A2 and B2 are assigned only on code 0, and they keep the order of A and B whichever routine
  // did the work.
  int32_t Code;
  if (A.IsArc && B.IsArc) {
    TArc2D RA, RB;
    Code = FilletArcs(QA, QB, A.Arc, B.Arc, Radius, Fillet, RA, RB);
    if (Code == 0) {
      A2 = ArcToSegarc(RA);
      B2 = ArcToSegarc(RB);
    }
  } else if (A.IsArc) {
    TArc2D RA;
    TSegment2D RB;
    // FilletSegmentArc wants the segment first, so the picks and pieces go in swapped here, and
    // its results come back arc first.
    Code = FilletSegmentArc(QB, QA, B.Segment, A.Arc, Radius, Fillet, RA, RB);
    if (Code == 0) {
      A2 = ArcToSegarc(RA);
      B2 = SegmentToSegarc(RB);
    }
  } else if (B.IsArc) {
    TArc2D RB;
    TSegment2D RA;
    // The inputs are already in order, but the trimmed arc is still returned before the trimmed
    // segment, hence RB ahead of RA.
    Code = FilletSegmentArc(QA, QB, A.Segment, B.Arc, Radius, Fillet, RB, RA);
    if (Code == 0) {
      A2 = SegmentToSegarc(RA);
      B2 = ArcToSegarc(RB);
    }
  } else {
    TSegment2D RA, RB;
    Code = FilletSegments(QA, QB, A.Segment, B.Segment, Radius, Fillet, RA, RB);
    if (Code == 0) {
      A2 = SegmentToSegarc(RA);
      B2 = SegmentToSegarc(RB);
    }
  }
  return Code;
}

// Of the points, the one with the smallest sum of distances to Q1 and Q2.
TPoint2D BestCorner(const TPoint2DArray& Points, const TPoint2D& Q1, const TPoint2D& Q2) {
  // Points must not be empty, since the first entry is read without a check. On a tie the earlier
  // point stays.
  size_t Best = 0;
  for (size_t I = 1; I < Points.size(); ++I)
    if (DistPointToPoint(Points[I], Q1) + DistPointToPoint(Points[I], Q2) <
        DistPointToPoint(Points[Best], Q1) + DistPointToPoint(Points[Best], Q2))
      Best = I;
  return Points[Best];
}

void NearerFirst(TPoint2DArray& Points, const TPoint2D& Q) {
  // Only the first two entries are compared, which is enough for a line or a circle meeting a
  // circle, where there are at most two points.
  if (Points.size() >= 2 && DistPointToPoint(Points[1], Q) < DistPointToPoint(Points[0], Q))
    std::swap(Points[0], Points[1]);
}

// Where a piece meets the whole line or circle of another.
void PieceAgainstCarrier(const TSegarc2D& Carrier, const TSegarc2D& Piece, TPoint2DArray& Points) {
  // The argument order matters: the first piece is extended to its whole line or circle, while the
  // second keeps its ends.
  if (Carrier.IsArc)
    IntersectCircleSegarc(CircleOf(Carrier.Arc), Piece, Points, 1e-8);
  else
    IntersectLineSegarc(LineOf(Carrier.Segment), Piece, Points, 1e-8);
}

// Extends both pieces, so that pieces which both stop short of each other can still yield a
// corner.
void CarrierAgainstCarrier(const TSegarc2D& A, const TSegarc2D& B, TPoint2DArray& Points) {
  if (A.IsArc && B.IsArc)
    IntersectCircleCircle(CircleOf(A.Arc), CircleOf(B.Arc), Points, 1e-8);
  else if (A.IsArc)
    IntersectLineCircle(LineOf(B.Segment), CircleOf(A.Arc), Points, 1e-8);
  else if (B.IsArc)
    IntersectLineCircle(LineOf(A.Segment), CircleOf(B.Arc), Points, 1e-8);
  else
    IntersectLineLine(LineOf(A.Segment), LineOf(B.Segment), Points, 1e-8);
}

}  // namespace

// ---------------------------------------------------------------------------
// Vectors

TVector2D MakeVector2D(double X, double Y) { return TVector2D{X, Y}; }

TVector2D ScaleVector2D(const TVector2D& V, double Factor) {
  return TVector2D{V.X * Factor, V.Y * Factor};
}

void NormalizeVector2D(TVector2D& V) {
  const double L = std::sqrt(V.X * V.X + V.Y * V.Y);
  // Tested before the division, so that a vanishing vector becomes (0, 0) and not a huge or
  // undefined direction.
  if (IsEqual(L, 0.0, 1e-8)) {
    V = TVector2D{};
    return;
  }
  V.X /= L;
  V.Y /= L;
  for (double* C : {&V.X, &V.Y}) {
    if (IsEqual(*C, 0.0, 1e-8)) *C = 0;
    if (IsEqual(*C, 1.0, 1e-8)) *C = 1;
  }
}

TVector2D GetUnitVector2D(const TPoint2D& P1, const TPoint2D& P2) {
  TVector2D V{P2.X - P1.X, P2.Y - P1.Y};
  NormalizeVector2D(V);
  return V;
}

// ---------------------------------------------------------------------------
// Pairs

int32_t FilletTangentPoints(const TSegment2D& K1, const TSegment2D& K2, double Radius, TPoint2D& T1,
                            TPoint2D& T2) {
  if (IsEqualPoint(K1.P1, K1.P2) || IsEqualPoint(K2.P1, K2.P2)) return 3;
  // Both directions are taken from the corner out to the kept ends, so their difference is the
  // angle between the pieces. Directions of 350 and 10 differ by 340, which the next step folds to
  // 20.
  double Theta = std::fabs(GetAngle(K1.P2, K1.P1) - GetAngle(K2.P2, K2.P1));
  if (Theta > 180) Theta = 360 - Theta;
  // Pieces folded onto each other have no finite tangent length.
  if (IsEqual(Theta, 0.0, 1e-10)) return 2;
  // The distance from the corner to each tangent point. Radius 5 gives 5 at a right angle and
  // about 8.66 at 60 degrees, so sharper corners use up more of each piece.
  const double T = Radius * CotDeg(Theta / 2);
  const double L1 = GetSegmentLength(K1), L2 = GetSegmentLength(K2);
  // A tangent length equal to a piece is refused too, as nothing of the piece would remain. The
  // negated form also catches a result that is not a number.
  if (!(T < L1) || !(T < L2)) return 2;
  auto At = [T](const TSegment2D& K, double L) {
    // The fraction is counted from the kept end: with length 20 and tangent length 5 it is 0.75,
    // three quarters of the way to the corner.
    const double F = 1.0 - T / L;
    return TPoint2D{K.P1.X + (K.P2.X - K.P1.X) * F, K.P1.Y + (K.P2.Y - K.P1.Y) * F};
  };
  T1 = At(K1, L1);
  T2 = At(K2, L2);
  return 0;
}

TArc2D MakeFilletArc(const TPoint2D& T1, const TPoint2D& T2, const TPoint2D& Corner,
                     double Radius) {
  const bool Turn = IsRightTurn(T1, T2, Corner, true);
  const TPoint2D& First = Turn ? T2 : T1;
  const TPoint2D& Second = Turn ? T1 : T2;
  // With Reverse set and Side clear the centre lies right of First -> Second,
  // away from the corner, and the arc runs counter-clockwise from Second.
  TArc2D Arc = MakeArcFrom2PointsRadius(First, Second, true, Radius, false);
  // When the turn is to the right, Second is T1 and the counter-clockwise arc already leaves from
  // T1. Otherwise it leaves from T2, and clockwise travel restores the order T1 to T2.
  Arc.IsCW = !Turn;
  return Arc;
}

int32_t FilletSegments(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg1,
                       const TSegment2D& Seg2, double Radius, TArc2D& Fillet, TSegment2D& Res1,
                       TSegment2D& Res2) {
  // The whole lines are intersected, so segments that stop short of the corner or run past it are
  // handled alike.
  TPoint2DArray Points;
  IntersectLineLine(LineOf(Seg1), LineOf(Seg2), Points, 1e-8);
  if (Points.size() != 1) return 1;
  const TPoint2D Corner = Points[0];
  // The pick selects which side of the corner survives; K1 and K2 then run towards the corner, as
  // FilletTangentPoints requires.
  const TSegment2D K1 = GetKeptSegment(Seg1, Corner, GetPickPointOnSegment(Pick1, Seg1));
  const TSegment2D K2 = GetKeptSegment(Seg2, Corner, GetPickPointOnSegment(Pick2, Seg2));
  TPoint2D T1, T2;
  const int32_t Code = FilletTangentPoints(K1, K2, Radius, T1, T2);
  if (Code != 0) return Code;
  TArc2D F = MakeFilletArc(T1, T2, Corner, Radius);
  if (IsEqual(F.Radius, 0.0, 1e-8)) F.Radius = 0;
  if (F.Radius < 0) return 4;
  Fillet = F;
  // K1 may run against Seg1, so the trimmed segment is passed through InDirectionOf with the
  // source segment as reference.
  Res1 = InDirectionOf(TSegment2D{K1.P1, T1}, Seg1);
  Res2 = InDirectionOf(TSegment2D{K2.P1, T2}, Seg2);
  return 0;
}

int32_t FilletArcs(const TPoint2D& Pick1, const TPoint2D& Pick2, const TArc2D& Arc1,
                   const TArc2D& Arc2, double Radius, TArc2D& Fillet, TArc2D& Res1, TArc2D& Res2) {
  const TPoint2D P1 = GetPickPointOnArc(Pick1, Arc1);
  const TPoint2D P2 = GetPickPointOnArc(Pick2, Arc2);
  const TPoint2D& C1 = Arc1.Center;
  const TPoint2D& C2 = Arc2.Center;
  // The sign tells on which side of this circle the fillet lies: 1 when the other arc's pick is
  // outside or on it, -1 when inside. For an arc of radius 10 and a fillet of 3, the centre is
  // sought 13 or 7 from the arc's centre.
  const int S1 = DistPointToPoint(C1, P2) >= Arc1.Radius ? 1 : -1;
  const int S2 = DistPointToPoint(C2, P1) >= Arc2.Radius ? 1 : -1;
  const TPoint2D Ref = (S1 == 1 && S2 == -1) ? P1 : P2;
  const double R1 = Arc1.Radius + Radius * S1;
  const double R2 = Arc2.Radius + Radius * S2;
  // An inner fillet needs a radius smaller than the arc it sits in; otherwise the offset circle
  // has no positive radius.
  if (!(R1 > 0) || !(R2 > 0)) return -1;
  TPoint2DArray Points;
  IntersectCircleCircle(TCircle2D{C1, R1}, TCircle2D{C2, R2}, Points, 1e-8);
  if (Points.empty()) return -1;
  // The offset circles can meet on both sides of the line of centres, and the reference pick
  // selects between the two solutions.
  TPoint2D C = Points[0];
  if (Points.size() >= 2 && DistPointToPoint(Points[1], Ref) < DistPointToPoint(Points[0], Ref))
    C = Points[1];
  // With C exactly on the line of centres both flags are false, so L and Rt are not opposites and
  // cannot replace each other in the tests below.
  const bool L = IsPointLeftOfLine(C, C1, C2);
  const bool Rt = IsPointRightOfLine(C, C1, C2);
  double Start, End;
  // For a negative sign the contact lies beyond C as seen from the arc's centre, so its direction
  // is centre to C; for a positive sign it lies back towards the centre, so it is C to centre. The
  // side of C then decides which contact starts the counter-clockwise sweep.
  if (S1 < 0 && S2 > 0) {
    if (L) {
      End = GetAngle(C1, C);
      Start = GetAngle(C, C2);
    } else {
      Start = GetAngle(C1, C);
      End = GetAngle(C, C2);
    }
  } else if (S1 > 0 && S2 < 0) {
    if (Rt) {
      End = GetAngle(C2, C);
      Start = GetAngle(C, C1);
    } else {
      Start = GetAngle(C2, C);
      End = GetAngle(C, C1);
    }
  } else if (S1 < 0 && S2 < 0) {
    if (L) {
      End = GetAngle(C2, C);
      Start = GetAngle(C1, C);
    } else {
      Start = GetAngle(C2, C);
      End = GetAngle(C1, C);
    }
  } else {
    // With C1 (0, 0), C2 (10, 0) and C (5, 5) the contacts lie at 225 and 315 degrees, so the
    // sweep is the 90 degrees facing the two arcs.
    if (L) {
      Start = GetAngle(C, C1);
      End = GetAngle(C, C2);
    } else {
      End = GetAngle(C, C1);
      Start = GetAngle(C, C2);
    }
  }
  Fillet = PlainArc(C, Radius, Start, End);
  Res1 = Arc1;
  // The contact on the first arc lies on the ray from C1 through C for either sign; only the
  // choice of which end moves there varies. In the example of C1 (0, 0), C2 (10, 0) and C (5, 5),
  // the first arc now starts at 45.
  if ((L && S2 < 0) || (!L && S2 > 0))
    Res1.EndAngle = GetAngle(C1, C);
  else
    Res1.StartAngle = GetAngle(C1, C);
  Res2 = Arc2;
  // The same example ends the second arc at 135, the direction from C2 to C.
  if ((Rt && S1 > 0) || (!Rt && S1 < 0))
    Res2.StartAngle = GetAngle(C2, C);
  else
    Res2.EndAngle = GetAngle(C2, C);
  return 0;
}

int32_t FilletSegmentArc(const TPoint2D& PickSeg, const TPoint2D& PickArc, const TSegment2D& Seg,
                         const TArc2D& Arc, double Radius, TArc2D& Fillet, TArc2D& ResArc,
                         TSegment2D& ResSeg) {
  TPoint2D Q1 = GetPickPointOnSegment(PickSeg, Seg);
  TPoint2D Q2 = GetPickPointOnArc(PickArc, Arc);
  const TPoint2D& C0 = Arc.Center;
  const double R0 = Arc.Radius;
  const double SegDir = GetAngle(Seg.P1, Seg.P2);
  TPoint2DArray Points;
  IntersectLineCircle(LineOf(Seg), CircleOf(Arc), Points, 1e-8);
  // Puts the crossing nearer to the segment pick first; it serves as the corner below.
  NearerFirst(Points, Q1);

  if (Points.empty()) {
    // The line misses the circle.
    const TPoint2D F = GetPerpFootOnLine(C0, LineOf(Seg));
    const double D = DistPointToPoint(C0, F);
    // The fillet must bridge the gap between circle and line, so the gap may not exceed its
    // diameter: with R0 10 and Radius 3 the line may be up to 16 from C0.
    if (!(R0 < D && D <= 2 * Radius + R0)) return -1;
    const bool Left = IsPointLeftOfLine(Q1, C0, F);
    // The centre is R0 + Radius from C0 and Radius short of the line, which fixes the cosine. With
    // R0 10, Radius 5 and D 17 it is 12 / 15, about 36.9 degrees to the picked side of the
    // perpendicular.
    const double Phi = GetAngle(C0, F) + (Left ? 1 : -1) * ArcCosDeg((D - Radius) / (R0 + Radius));
    const TPoint2D C = ShiftPoint(C0, Phi, R0 + Radius);
    const TPoint2D T1 = GetPerpFootOnLine(C, LineOf(Seg));
    const TPoint2D T2 = GetNearestPointOnCircle(C, CircleOf(Arc));
    TArc2D A = Arc;
    (Left ? A.StartAngle : A.EndAngle) = GetAngle(C0, T2);
    auto OnKeptSide = [&](const TPoint2D& Q) {
      return Left ? IsPointLeftOfLine(Q, C, T1) : IsPointRightOfLine(Q, C, T1);
    };
    // An end on the kept side of the tangent point is preferred, P1 first. If neither end lies
    // there, the one nearer to T1 is taken and the segment is extended from it.
    const bool TakeP1 =
        OnKeptSide(Seg.P1) ||
        (!OnKeptSide(Seg.P2) && DistPointToPoint(Seg.P2, T1) > DistPointToPoint(Seg.P1, T1));
    Fillet = PlainArc(C, Radius, GetAngle(C, Left ? T2 : T1), GetAngle(C, Left ? T1 : T2));
    ResArc = A;
    ResSeg = InDirectionOf(TSegment2D{T1, TakeP1 ? Seg.P1 : Seg.P2}, Seg);
    return 0;
  }

  // The line crosses (or touches) the circle at X.
  const TPoint2D X = Points[0];
  // A pick on the corner does not tell which side to keep. If the corner is an end of the segment
  // only one side exists, and the midpoint stands in for the pick; otherwise the choice is open
  // and no fillet is made.
  if (IsEqualPoint(Q1, X)) {
    if (!IsEqualPoint(Q1, Seg.P1) && !IsEqualPoint(Q1, Seg.P2)) return -1;
    Q1 = GetSegmentMidPoint(Seg);
  }
  // The same rule for the arc, with the middle of its sweep as the replacement pick.
  if (IsEqualPoint(Q2, X)) {
    if (!IsEqualPoint(Q2, StartPointOf(Arc)) && !IsEqualPoint(Q2, EndPointOf(Arc))) return -1;
    Q2 = ShiftPoint(C0, MidAngle(Arc.StartAngle, Arc.EndAngle), R0);
  }
  // Aux lies square to the segment from Q2, so the line through both meets the segment's line at
  // the foot of the perpendicular from the arc pick.
  const TPoint2D Aux = ShiftPoint(Q2, SegDir + 90, 1);
  TPoint2DArray Foot;
  IntersectLineLine(LineOf(Seg), TLine2D{Q2, Aux}, Foot, 1e-8);
  if (Foot.size() != 1) return -1;
  const TPoint2D F = Foot[0];
  // The unit direction from the line towards the arc pick. When the pick lies on the line there is
  // no such direction, and the perpendicular towards Aux is used.
  const TVector2D V = IsEqualPoint(F, Q2) ? GetUnitVector2D(Q2, Aux) : GetUnitVector2D(F, Q2);
  // The fillet goes outside the circle when the segment pick is outside or on it, and inside
  // otherwise, so its centre is R0 plus or minus Radius from C0.
  const int Side = DistPointToPoint(Q1, C0) >= R0 ? 1 : -1;
  const double R1 = Radius * Side + R0;
  if (IsEqual(GetSegmentLength(Seg), 0.0, 1e-8) || !(R1 > 0)) return -1;
  // Moving the line by Radius towards the arc pick gives every centre at the right distance on
  // that side; its crossings with the offset circle are the candidates.
  const TVector2D M = ScaleVector2D(V, Radius);
  const TLine2D Moved{TPoint2D{Seg.P1.X + M.X, Seg.P1.Y + M.Y},
                      TPoint2D{Seg.P2.X + M.X, Seg.P2.Y + M.Y}};
  IntersectLineCircle(Moved, TCircle2D{C0, R1}, Points, 1e-8);
  if (Points.empty()) return -1;
  NearerFirst(Points, Q1);
  const TPoint2D C = Points[0];
  const TPoint2D T1 = GetPerpFootOnLine(C, LineOf(Seg));
  const TPoint2D T2 = GetNearestPointOnCircle(C, CircleOf(Arc));
  if (DistPointToPoint(C, T1) > Radius + 1e-8 || DistPointToPoint(C, T2) > Radius + 1e-8) return -1;
  double A1 = GetAngle(C, T1), B1 = GetAngle(C, T2);
  // The arc sweeps counter-clockwise from B1 to A1, and the swap keeps it to the shorter way: A1
  // 300 with B1 90 would sweep 210, and after swapping it sweeps 150.
  if (FixAngle(A1 - B1) > 180) std::swap(A1, B1);
  TArc2D A = Arc;
  const double AT = GetAngle(C0, C), AX = GetAngle(C0, X), AQ = GetAngle(C0, Q2);
  // With the corner on the arc, the pick decides which part stays: between the start and the
  // corner keeps the start, otherwise the end.
  if (IsAngleBetween(AX, A.StartAngle, A.EndAngle, 0.0001)) {
    if (IsAngleBetween(AQ, A.StartAngle, AX, 0.0001)) {
      // The contact must fall inside the original sweep. For an arc from 0 to 90 a contact at 100
      // is refused, since moving EndAngle there would lengthen the arc.
      if (!(FixAngle(A.EndAngle - A.StartAngle) > FixAngle(AT - A.StartAngle))) return -1;
      A.EndAngle = AT;
    } else {
      if (!(FixAngle(A.EndAngle - A.StartAngle) > FixAngle(A.EndAngle - AT))) return -1;
      A.StartAngle = AT;
    }
  } else if (FixAngle(AT - A.EndAngle) >= FixAngle(A.StartAngle - AT)) {
    // The corner is off the arc, so the arc is extended from the end closer to an outside contact:
    // for an arc from 0 to 90, a contact at 350 moves the start and one at 100 moves the end.
    A.StartAngle = AT;
  } else {
    A.EndAngle = AT;
  }
  // Z is the middle of the chord the line cuts, so a contact ahead of Z belongs to the crossing
  // ahead of it.
  const TPoint2D Z = GetPerpFootOnLine(C0, LineOf(Seg));
  const bool Along = IsEqual(GetAngle(Z, T1), SegDir, 1e-6);
  TSegment2D S = Seg;
  // Inside the circle, a contact ahead of Z has the corner still further on, so the part from P1
  // is kept. Outside, the corner lies back towards Z, so the part to P2 is kept.
  if ((Along && Side == -1) || (!Along && Side == 1))
    S.P2 = T1;
  else
    S.P1 = T1;
  Fillet = PlainArc(C, Radius, B1, A1);
  ResArc = A;
  ResSeg = InDirectionOf(S, Seg);
  return 0;
}

bool IsPieceKeptBefore(const TPoint2D& Corner, const TPoint2D& Q, const TSegarc2D& Piece) {
  if (!Piece.IsArc) return IsKeptBeforePoint(Corner, Q, Piece);
  const TArc2D& A = Piece.Arc;
  const double AC = GetAngle(A.Center, Corner);
  const double AQ = GetAngle(A.Center, Q);
  bool R;
  if (IsAngleBetween(AC, A.StartAngle, A.EndAngle, 0.0001)) {
    // A corner at StartAngle leaves no sweep before it to test against, so the answer comes from
    // whether the pick misses the sweep after it.
    if (NotEqual(AC, A.StartAngle, 1e-8))
      R = IsAngleBetween(AQ, A.StartAngle, AC, 0.0001);
    else
      R = !IsAngleBetween(AQ, AC, A.EndAngle, 0.0001);
  } else {
    R = FixAngle(AC - A.EndAngle) < FixAngle(AC - A.StartAngle);
  }
  // The tests above follow the counter-clockwise sweep; on a clockwise piece, before and after
  // change places.
  return A.IsCW ? !R : R;
}

// ---------------------------------------------------------------------------
// Paths

int32_t FilletPolylineCorner(const TPoint2D& Pick1, const TPoint2D& Pick2,
                             const TSegarc2DArray& Path, double Radius, TArc2D& Fillet,
                             TSegarc2DArray& Result) {
  if (Radius <= 0 || IsEqual(Radius, 0.0, 1e-8)) return -1;
  if (Path.size() < 2) return -1;
  int32_t I1 = 0, I2 = 0;
  TPoint2D Q1, Q2;
  if (!FindPickedPathCorner(Pick1, Pick2, Path, I1, I2, Q1, Q2)) return -1;
  TArc2D F;
  TSegarc2D A2, B2;
  const int32_t Code = FilletPair(Path[static_cast<size_t>(I1)], Path[static_cast<size_t>(I2)], Q1,
                                  Q2, Radius, F, A2, B2);
  if (Code != 0) return Code;
  // F leaves the pair routine without regard to the path, so it is turned to start where the
  // trimmed first piece ends.
  RunFrom(F, A2.Segment.P2);
  TSegarc2DArray R = InsertSegarcGap(Path, I1);
  const size_t M = R.size();
  // The indices wrap for the closing corner of a closed path: with I1 at 3 and 5 slots, the
  // trimmed piece goes to 3, the fillet to 4 and the second piece to 0.
  R[static_cast<size_t>(I1) % M] = A2;
  R[static_cast<size_t>(I1 + 1) % M] = ArcToSegarc(F);
  R[static_cast<size_t>(I1 + 2) % M] = B2;
  Fillet = F;
  Result = std::move(R);
  return 0;
}

namespace {

// A segment or an arc (Object) against the picked piece of a path.
int32_t FilletObjectPolyline(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegarc2D& Object,
                             const TSegarc2DArray& Path, double Radius, TArc2D& Fillet,
                             TSegarc2DArray& Result) {
  if (Path.empty()) return -1;
  // For a segment the pick is projected on its whole line, so Q1 may lie beyond the segment's
  // ends.
  const TPoint2D Q1 = Object.IsArc ? GetNearestPointOnArc(Pick1, Object.Arc)
                                   : GetPerpFootOnLine(Pick1, LineOf(Object.Segment));
  int32_t Index = 0;
  TPoint2D Q2;
  GetNearestPointOnSegarcsEx(Pick2, Path, Index, Q2);
  if (Index < 0 || static_cast<size_t>(Index) >= Path.size()) return -1;
  const TSegarc2D& Picked = Path[static_cast<size_t>(Index)];
  TPoint2DArray Points;
  // The object is extended but the path piece is not, so a corner counts only where the path
  // really passes.
  PieceAgainstCarrier(Object, Picked, Points);
  NearerFirst(Points, Q1);
  const bool HasCorner = !Points.empty();
  bool Before = false;
  if (HasCorner) {
    if (Picked.IsArc) {
      const TArc2D& A = Picked.Arc;
      const double AQ = GetAngle(A.Center, Q2), AC = GetAngle(A.Center, Points[0]);
      // Clockwise travel begins at EndAngle, so the stretch before the corner is the one between
      // the corner and EndAngle.
      Before = A.IsCW ? IsAngleBetween(AQ, AC, A.EndAngle, 0.0001)
                      : IsAngleBetween(AQ, A.StartAngle, AC, 0.0001);
    } else {
      Before = IsPointOnSegment(Q2, TSegment2D{Picked.Segment.P1, Points[0]}, 1e-8);
    }
  }
  const int32_t Last = static_cast<int32_t>(Path.size()) - 1;
  bool KeptBefore;
  // An inner piece has path on both sides, so a corner is needed to tell which side the pick
  // keeps.
  if (Index > 0 && Index < Last) {
    if (!HasCorner) return -1;
    KeptBefore = Before;
  } else {
    // At the first piece of a longer path the rest follows it, so a pick before the corner is
    // moved to the far side, halfway to P2; otherwise the pair routine would keep the loose end.
    // The last piece is treated the same way towards P1.
    if (HasCorner && Index == 0 && Before)
      Q2 = GetNearestPointOnSegarc(GetMidPoint(Picked.Segment.P2, Points[0]), Picked);
    if (HasCorner && Index == Last && !Before)
      Q2 = GetNearestPointOnSegarc(GetMidPoint(Picked.Segment.P1, Points[0]), Picked);
    KeptBefore = Index == Last;
  }
  const TSegarc2DArray Kept = GetSegarcsPart(Path, Index, KeptBefore);
  TArc2D F;
  TSegarc2D O2, P2;
  const int32_t Code = FilletPair(Object, Picked, Q1, Q2, Radius, F, O2, P2);
  if (Code != 0) return Code;
  TSegarc2DArray R;
  R.reserve(Kept.size() + 3);
  if (KeptBefore) {
    RunFrom(F, P2.Segment.P2);
    // Built once the direction is settled, since the object is turned by the ends of this piece.
    const TSegarc2D FP = ArcToSegarc(F);
    OrientToStart(O2, FP.Segment.P2);
    R = Kept;
    R.push_back(P2);
    R.push_back(FP);
    R.push_back(O2);
  } else {
    // The fillet runs into the start of the trimmed piece.
    RunFrom(F, P2.Segment.P1);
    // RunFrom made the fillet leave from the trimmed piece; flipping it makes it arrive there, as
    // this order needs.
    F.IsCW = !F.IsCW;
    const TSegarc2D FP = ArcToSegarc(F);
    OrientToEnd(O2, FP.Segment.P1);
    R.push_back(O2);
    R.push_back(FP);
    R.push_back(P2);
    R.insert(R.end(), Kept.begin(), Kept.end());
  }
  Fillet = F;
  Result = std::move(R);
  return 0;
}

}  // namespace

int32_t FilletSegmentPolyline(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg,
                              const TSegarc2DArray& Path, double Radius, TArc2D& Fillet,
                              TSegarc2DArray& Result) {
  return FilletObjectPolyline(Pick1, Pick2, SegmentToSegarc(Seg), Path, Radius, Fillet, Result);
}

int32_t FilletArcPolyline(const TPoint2D& Pick1, const TPoint2D& Pick2, const TArc2D& Arc,
                          const TSegarc2DArray& Path, double Radius, TArc2D& Fillet,
                          TSegarc2DArray& Result) {
  return FilletObjectPolyline(Pick1, Pick2, ArcToSegarc(Arc), Path, Radius, Fillet, Result);
}

int32_t FilletPolylines(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegarc2DArray& Path1,
                        const TSegarc2DArray& Path2, double Radius, TArc2D& Fillet,
                        TSegarc2DArray& Result) {
  if (Path1.empty() || Path2.empty()) return -1;
  int32_t I1 = 0, I2 = 0;
  TPoint2D Q1, Q2;
  GetNearestPointOnSegarcsEx(Pick1, Path1, I1, Q1);
  GetNearestPointOnSegarcsEx(Pick2, Path2, I2, Q2);
  const TSegarc2D& A = Path1[static_cast<size_t>(I1)];
  const TSegarc2D& B = Path2[static_cast<size_t>(I2)];
  TPoint2DArray Points;
  // The search widens step by step: true crossings first, then the first piece against the
  // extended second, then the second against the extended first, and at last both extended. A real
  // crossing thus wins over one that needs extension.
  IntersectSegarcSegarc(A, B, Points, 1e-8);
  if (Points.empty()) {
    PieceAgainstCarrier(B, A, Points);
    NearerFirst(Points, Q1);
  }
  if (Points.empty()) {
    PieceAgainstCarrier(A, B, Points);
    NearerFirst(Points, Q2);
  }
  if (Points.empty()) CarrierAgainstCarrier(A, B, Points);
  if (Points.empty()) return -1;
  const TPoint2D Corner = BestCorner(Points, Q1, Q2);
  const bool Before1 = IsPieceKeptBefore(Corner, Q1, A);
  const bool Before2 = IsPieceKeptBefore(Corner, Q2, B);
  const TSegarc2DArray Kept1 = GetSegarcsPart(Path1, I1, Before1);
  const TSegarc2DArray Kept2 = GetSegarcsPart(Path2, I2, Before2);
  TArc2D F;
  TSegarc2D A2, B2;
  const int32_t Code = FilletPair(A, B, Q1, Q2, Radius, F, A2, B2);
  if (Code != 0) return Code;
  // One path: the kept part of the first towards the fillet, the fillet, the
  // kept part of the second away from it; every piece turned to run on.
  const TPoint2D FS = StartPointOf(F), FE = EndPointOf(F);
  // A2 has not been turned yet, so either of its ends may touch the fillet; the closer match of
  // the two decides which end of F belongs to it.
  const bool AAtStart =
      std::min(DistPointToPoint(A2.Segment.P1, FS), DistPointToPoint(A2.Segment.P2, FS)) <=
      std::min(DistPointToPoint(A2.Segment.P1, FE), DistPointToPoint(A2.Segment.P2, FE));
  F.IsCW = !AAtStart;
  const TSegarc2D FP = ArcToSegarc(F);
  OrientToEnd(A2, FP.Segment.P1);
  OrientToStart(B2, FP.Segment.P2);
  TSegarc2DArray R;
  R.reserve(Kept1.size() + Kept2.size() + 3);
  // A kept part that lies after the corner runs away from the fillet, so it is walked backwards
  // with each piece reversed. Reversing only the order would leave the pieces pointing the wrong
  // way.
  if (Before1)
    R = Kept1;
  else
    for (auto It = Kept1.rbegin(); It != Kept1.rend(); ++It) R.push_back(ReverseSegarc(*It));
  R.push_back(A2);
  R.push_back(FP);
  R.push_back(B2);
  // The opposite case: the second path must lead away from the fillet, so here the part before the
  // corner is the one turned round.
  if (Before2)
    for (auto It = Kept2.rbegin(); It != Kept2.rend(); ++It) R.push_back(ReverseSegarc(*It));
  else
    R.insert(R.end(), Kept2.begin(), Kept2.end());
  Fillet = F;
  Result = std::move(R);
  return 0;
}

int32_t FilletPolyline(const TSegarc2DArray& Path, double Radius, TSegarc2DArray& Result,
                       TArc2DArray* Fillets) {
  // Too short a path also empties Result, unlike the failures of the routines above.
  if (Path.size() < 2) {
    Result.clear();
    return -1;
  }
  const bool Closed = IsSegarcsClosed(Path);
  TSegarc2DArray P = Path;
  size_t Index = 0;
  while (Index < P.size()) {
    const size_t Next = (Index + 1) % P.size();
    // Next is 0 only at the last piece, where a corner exists just for a closed path.
    if (Next == 0 && !Closed) break;
    TArc2D F;
    TSegarc2D A2, B2;
    // The picks are the ends where the two pieces join. Any failure code leaves that corner sharp
    // and moves on, so one tight corner does not stop the rest.
    if (FilletPair(P[Index], P[Next], P[Index].Segment.P2, P[Next].Segment.P1, Radius, F, A2, B2) !=
        0) {
      ++Index;
      continue;
    }
    // The fillet runs from the trimmed A into the start of the trimmed B.
    RunFrom(F, A2.Segment.P2);
    // Arcs are appended, so entries already in the caller's array stay.
    if (Fillets) Fillets->push_back(F);
    // Both trimmed pieces are stored before the insertion, which shifts everything from Next
    // onwards.
    P[Index] = A2;
    P[Next] = B2;
    // The trimmed second piece moves to Index + 2, where the loop goes on, so its far corner is
    // tried with the shortened piece. At the closing corner the arc is inserted at the front, and
    // Index + 2 equals the new size, which ends the loop.
    P.insert(P.begin() + static_cast<std::ptrdiff_t>(Next), ArcToSegarc(F));
    Index += 2;
  }
  Result = std::move(P);
  return 0;
}
