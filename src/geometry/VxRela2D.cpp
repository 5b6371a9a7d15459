/*
 * Answers yes-or-no questions of position: whether a point lies on or inside a shape, and whether
 * a shape meets a rectangle. Tests on polylines and paths go back to tests on single segments and
 * arcs, while areas are decided by counting crossings or by distance and direction from a centre.
 * The rectangle tests work on the borders, corners or diagonals, so several of them return false
 * for a shape lying wholly inside the rectangle. Nothing is kept between calls, and the free
 * functions at the end forward to the methods.
 */
#include "VxRela2D.h"

#include <cmath>

#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DPrivate.h"
#include "VxInct2D.h"

using namespace vxgeo_priv;

namespace {

// The X (or Y) range step of the on-segment tests.
bool InRange(double V, double A, double B, double Eps) {
  // A range whose ends are equal within Eps is treated as the single value A. Otherwise the ends
  // may come in either order: with A 10, B 0 and Eps 1, V may run from -1 to 11.
  if (IsEqual(A, B, Eps)) return IsEqual(V, A, Eps);
  if (A > B) SwapFloats(A, B);
  return V >= A - Eps && V <= B + Eps;
}

// The curve test of an arc: direction within the sweep (Eps as degrees) and
// distance from the centre within Eps of the radius.
bool OnArcCurve(const TPoint2D& P, const TArc2D& Arc, double Eps) {
  const double D = GetAngle(Arc.Center, P, 1e-8);
  bool InSweep;
  // Directions 0 and 360 are the same ray. An arc from 270 to 360 ends at direction 0, which as a
  // number lies below its start, so that case is accepted directly.
  if (IsEqual(Arc.EndAngle, 360.0, 1e-8) && IsEqual(D, 0.0, 1e-8))
    InSweep = true;
  else
    InSweep = D >= 0 && IsAngleBetween(D, Arc.StartAngle, Arc.EndAngle, Eps);
  if (!InSweep) return false;
  const double SD = SqrDist(Arc.Center, P);
  return Sqr(Arc.Radius - Eps) <= SD && SD <= Sqr(Arc.Radius + Eps);
}

// Point in the sector of the arc (distance up to Radius + Eps, direction in
// the sweep).
bool InSector(const TPoint2D& P, const TArc2D& Arc, double Eps) {
  const double D = Dist(Arc.Center, P);
  if (!(IsEqual(D, Arc.Radius, Eps) || D < Arc.Radius)) return false;
  return IsAngleBetween(GetAngle(Arc.Center, P, 1e-8), Arc.StartAngle, Arc.EndAngle, Eps);
}

}  // namespace

// ---------------------------------------------------------------------------
// On-curve tests

bool TVxRela2D::IsPointOnLine(const TPoint2D& P, const TLine2D& Line, double Eps) {
  // Perpendicular distance, so that steep and flat lines are equally near.
  const double DX = Line.P2.X - Line.P1.X, DY = Line.P2.Y - Line.P1.Y;
  const double Len = std::hypot(DX, DY);
  if (Len == 0) return std::fabs(P.X - Line.P1.X) <= Eps;
  // The cross product is the distance times the length. For the line (0,0) to (10,0) and the point
  // (3,0.5) it is 5, and 5 / 10 gives 0.5.
  return std::fabs(DX * (P.Y - Line.P1.Y) - DY * (P.X - Line.P1.X)) / Len <= Eps;
}

bool TVxRela2D::IsPointOnRay(const TPoint2D& P, const TRay2D& Ray, double Eps) {
  return TVxDist2D::DistPointToRay(P, Ray) <= Eps;
}

bool TVxRela2D::IsPointOnSegment(const TPoint2D& P, const TSegment2D& Segment, double Eps) {
  const TPoint2D& A = Segment.P1;
  const TPoint2D& B = Segment.P2;
  if (!InRange(P.X, A.X, B.X, Eps) || !InRange(P.Y, A.Y, B.Y, Eps)) return false;
  // A point within 0.8 Eps of the line of a side along an axis and more
  // than Eps inside its ends is on it without the distance being worked
  // out: that distance's rounding across the side (at most some 1.5e-15 of
  // the largest coordinate) keeps it below Eps.
  const auto Inside = [Eps](double V, double E1, double E2) {
    const double Lo = E1 < E2 ? E1 : E2, Hi = E1 < E2 ? E2 : E1;
    return Hi - Lo > 2e-8 && V > Lo + Eps && V < Hi - Eps;
  };
  if (Eps > 0 && (A.Y == B.Y || A.X == B.X)) {
    // Within the bound of a coordinate: every one of them (none is a NaN:
    // the ranges above held).
    const double Bound = Eps / 3e-15;
    // With Eps 1e-8 the bound is about 3.3 million; if a coordinate is beyond it, the full
    // distance is worked out below.
    const auto Small = [Bound](double V) { return V <= Bound && V >= -Bound; };
    if (Small(P.X) && Small(P.Y) && Small(A.X) && Small(A.Y) && Small(B.X) && Small(B.Y)) {
      if (A.Y == B.Y && std::fabs(P.Y - A.Y) <= 0.8 * Eps && Inside(P.X, A.X, B.X)) return true;
      if (A.X == B.X && std::fabs(P.X - A.X) <= 0.8 * Eps && Inside(P.Y, A.Y, B.Y)) return true;
    }
  }
  return TVxDist2D::DistPointToSegmentXY(P.X, P.Y, A.X, A.Y, B.X, B.Y) <= Eps;
}

bool TVxRela2D::IsPointOnSegmentCollinear(const TPoint2D& P, const TSegment2D& Segment,
                                          double Eps) {
  const TPoint2D& A = Segment.P1;
  const TPoint2D& B = Segment.P2;
  // Collinearity alone would accept points far beyond the ends, so the box confines the match to
  // the segment. Its margin is ten times Eps, 1e-7 for an Eps of 1e-8.
  if (!InRange(P.X, A.X, B.X, 10 * Eps) || !InRange(P.Y, A.Y, B.Y, 10 * Eps)) return false;
  return IsCollinearXY(P.X, P.Y, A.X, A.Y, B.X, B.Y, Eps);
}

// No side is added from the last point back to the first, so a ring has to repeat its first point
// to have the closing side tested. Fewer than two points give false.
bool TVxRela2D::IsPointOnPolyline(const TPoint2D& P, const TPoint2DArray& Points, double Eps) {
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    if (IsPointOnSegment(P, TSegment2D{Points[I], Points[I + 1]}, Eps)) return true;
  return false;
}

bool TVxRela2D::IsPointOnCircle(const TPoint2D& P, const TCircle2D& Circle, double Eps) {
  const double SD = SqrDist(Circle.Center, P);
  return Sqr(Circle.Radius - Eps) <= SD && SD <= Sqr(Circle.Radius + Eps);
}

bool TVxRela2D::IsPointOnArc(const TPoint2D& P, const TArc2D& Arc, double Eps) {
  if (OnArcCurve(P, Arc, Eps)) return true;
  if (Arc.Kind == akCurve) return false;
  TSegment2D Parts[2];
  // The straight edges of a chord or sector count as part of the arc. They are tested with a fixed
  // 1e-8; Eps applies to the curve.
  const int N = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < N; ++I)
    if (IsPointOnSegment(P, Parts[I], 1e-8)) return true;
  return false;
}

bool TVxRela2D::IsPointOnEllipse(const TPoint2D& P, const TEllipse2D& Ellipse, double Eps) {
  const double D = GetAngle(Ellipse.Center, P, 1e-8);
  // The sweep is compared in ellipse parameters, which differ from directions seen from the
  // centre. With radii 2 and 1, the direction 45 degrees belongs to parameter 63.4.
  const double T = EllipseDirToParam(Ellipse.RadiusX, Ellipse.RadiusY, D - Ellipse.Rotation);
  if (!IsAngleBetween(T, Ellipse.StartAngle, Ellipse.EndAngle, 0.0001)) return false;
  return IsEqualPoint(EllipsePt(Ellipse, T), P, Eps);
}

bool TVxRela2D::IsPointOnSegarc(const TPoint2D& P, const TSegarc2D& Segarc, double Eps) {
  return Segarc.IsArc ? IsPointOnArc(P, Segarc.Arc, Eps) : IsPointOnSegment(P, Segarc.Segment, Eps);
}

bool TVxRela2D::IsPointOnSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs, double Eps) {
  for (const TSegarc2D& S : Segarcs)
    if (IsPointOnSegarc(P, S, Eps)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Inside tests

bool TVxRela2D::IsPointInRect(const TPoint2D& P, const TRect2D& Rect, double Eps) {
  // Needs X1 <= X2 and Y1 <= Y2, as nothing here sorts the corners. Points on the border count as
  // inside.
  return Rect.X1 - Eps <= P.X && P.X <= Rect.X2 + Eps && Rect.Y1 - Eps <= P.Y &&
         P.Y <= Rect.Y2 + Eps;
}

bool TVxRela2D::IsPointInCircle(const TPoint2D& P, const TCircle2D& Circle, double Eps) {
  return SqrDist(Circle.Center, P) < Sqr(Circle.Radius) + Eps;
}

bool TVxRela2D::IsPointInPolygonByCrossing(const TPoint2D& P, const TPoint2DArray& Points, double) {
  return CrossingInside(P.X, P.Y, Points.data(), Points.size());
}

bool TVxRela2D::IsPointInPolygon(const TPoint2D& P, const TPoint2DArray& Points, double Eps) {
  if (Points.size() < 3) return false;
  if (CrossingInside(P.X, P.Y, Points.data(), Points.size())) return true;
  // Counting crossings does not settle points on the border, so they get a test of their own.
  return Eps > 1e-15 && IsPointOnPolyline(P, Points, Eps);
}

bool TVxRela2D::IsPointInArc(const TPoint2D& P, const TArc2D& Arc, double Eps) {
  if (Arc.Kind == akCurve) return OnArcCurve(P, Arc, Eps);
  if (!InSector(P, Arc, Eps)) return false;
  if (Arc.Kind != akChord) return true;
  if (!(Arc.Radius > 0)) return true;
  TPoint2D Tri[3] = {CirclePt(Arc.Center, Arc.Radius, Arc.StartAngle),
                     CirclePt(Arc.Center, Arc.Radius, Arc.EndAngle), Arc.Center};
  if (Arc.IsCW) SwapPoints(Tri[0], Tri[1]);
  // Takes the triangle of the two ends and the centre away from the sector. For radius 10 from 0
  // to 90 degrees, (2,2) falls in the triangle and is refused, while (7,7), 9.9 from the centre,
  // is accepted.
  return !CrossingInside(P.X, P.Y, Tri, 3);
}

bool TVxRela2D::IsPointInEllipse(const TPoint2D& P, const TEllipse2D& Ellipse, double Eps) {
  const double RX = Ellipse.RadiusX, RY = Ellipse.RadiusY;
  if (RX == 0 && RY == 0) return false;
  double S, C;
  SinCosDeg(Ellipse.Rotation, S, C);
  const double DX = P.X - Ellipse.Center.X, DY = P.Y - Ellipse.Center.Y;
  const double A = DX * C + DY * S;   // along the RadiusX axis
  const double B = -DX * S + DY * C;  // along the RadiusY axis
  // A flat ellipse is the segment along its remaining axis.
  if (RY == 0) return std::fabs(B) <= Eps && std::fabs(A) <= std::fabs(RX) + Eps;
  if (RX == 0) return std::fabs(A) <= Eps && std::fabs(B) <= std::fabs(RY) + Eps;
  // The sweep of a partial ellipse plays no part here. With radii 4 and 2, the offset (2,1) gives
  // 0.25 + 0.25 = 0.5, which is inside.
  return Sqr(A / RX) + Sqr(B / RY) <= 1;
}

bool TVxRela2D::IsPointInSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs,
                                 bool OnBorderIsIn, double Eps) {
  if (Segarcs.empty()) return false;
  // The coarse outline: straight pieces by their ends, arcs by start, middle
  // and end, each joint once.
  TPoint2DArray Points;
  Points.reserve(Segarcs.size() * 3);
  auto Add = [&Points](const TPoint2D& Q, bool First) {
    // Where pieces meet, the new start replaces the previous end. Where they do not, both points
    // stay and the polygon spans the gap with a straight side.
    if (First && !Points.empty() && IsEqualPoint(Points.back(), Q, 1e-8)) Points.pop_back();
    Points.push_back(Q);
  };
  auto ArcMid = [](const TArc2D& A) {
    // FixAngle keeps the sweep positive across 0: from 350 to 10 the difference -340 becomes 20,
    // so the middle lies at 360 and not at 180.
    return ShiftPoint(A.Center, A.StartAngle + FixAngle(A.EndAngle - A.StartAngle) / 2, A.Radius);
  };
  for (const TSegarc2D& S : Segarcs) {
    if (!S.IsArc) {
      Add(S.Segment.P1, true);
      Add(S.Segment.P2, false);
    } else if (S.Arc.Radius > 0) {
      TPoint2D A = CirclePt(S.Arc.Center, S.Arc.Radius, S.Arc.StartAngle);
      TPoint2D B = CirclePt(S.Arc.Center, S.Arc.Radius, S.Arc.EndAngle);
      // Puts the ends in travel order, so that the polygon follows the path through a clockwise
      // arc. The middle is the same either way.
      if (S.Arc.IsCW) SwapPoints(A, B);
      Add(A, true);
      Add(ArcMid(S.Arc), false);
      Add(B, false);
    }
  }
  bool Inside = CrossingInside(P.X, P.Y, Points.data(), Points.size());
  // An arc departs from its polygon sides, so the answer for a point between them may need turning
  // round. The first arc that does so ends the loop.
  for (const TSegarc2D& S : Segarcs) {
    if (!S.IsArc) continue;
    const TPoint2D M = ArcMid(S.Arc);
    const bool MIn = CrossingInside(M.X, M.Y, Points.data(), Points.size());
    TArc2D Chord = S.Arc;
    Chord.Kind = akChord;
    if (MIn && Inside) {
      if (IsPointInArc(P, Chord, 0)) {
        Inside = false;
        break;
      }
    } else if (!MIn && !Inside) {
      if (IsPointInArc(P, Chord, Eps)) {
        Inside = true;
        break;
      }
    }
  }
  // The border is looked at last because its rule overrides the area result, in either direction.
  if (Inside && !OnBorderIsIn) return !IsPointOnSegarcs(P, Segarcs, Eps);
  if (!Inside && OnBorderIsIn) return IsPointOnSegarcs(P, Segarcs, Eps);
  return Inside;
}

bool TVxRela2D::IsPointInSegarcsXY(double X, double Y, const TSegarc2DArray& Segarcs,
                                   bool OnBorderIsIn, double Eps) {
  return IsPointInSegarcs(TPoint2D{X, Y}, Segarcs, OnBorderIsIn, Eps);
}

// ---------------------------------------------------------------------------
// Rectangle crossing tests

namespace {

// The border in the fixed order bottom, right, top, left.
void RectBorder(const TRect2D& R, TSegment2D B[4]) {
  B[0] = TSegment2D{Pt(R.X1, R.Y1), Pt(R.X2, R.Y1)};
  B[1] = TSegment2D{Pt(R.X2, R.Y1), Pt(R.X2, R.Y2)};
  B[2] = TSegment2D{Pt(R.X2, R.Y2), Pt(R.X1, R.Y2)};
  B[3] = TSegment2D{Pt(R.X1, R.Y2), Pt(R.X1, R.Y1)};
}

}  // namespace

bool TVxInct2D::IsSegmentCrossSegment(const TSegment2D& S1, const TSegment2D& S2) {
  if (IsSegmentDegenerate(S1, 1e-8) || IsSegmentDegenerate(S2, 1e-8)) return false;
  const double X1 = S1.P1.X, Y1 = S1.P1.Y, X2 = S1.P2.X, Y2 = S1.P2.Y;
  const double X3 = S2.P1.X, Y3 = S2.P1.Y, X4 = S2.P2.X, Y4 = S2.P2.Y;
  const double AX = X2 - X1, BX = X3 - X4;
  {
    // Separate X extents rule out a crossing. The sign of BX tells which of X3 and X4 is larger; a
    // nearly vertical S2 skips this step and is left to the tests below.
    const double Lo = std::fmin(X1, X2), Hi = std::fmax(X1, X2);
    if (std::fabs(BX) > 1e-8) {
      if (BX > 0) {
        if (Hi < X4 || X3 < Lo) return false;
      } else if (Hi < X3 || X4 < Lo) {
        return false;
      }
    }
  }
  const double AY = Y2 - Y1, BY = Y3 - Y4;
  {
    const double Lo = std::fmin(Y1, Y2), Hi = std::fmax(Y1, Y2);
    if (std::fabs(BY) > 1e-8) {
      if (BY > 0) {
        if (Hi < Y4 || Y3 < Lo) return false;
      } else if (Hi < Y3 || Y4 < Lo) {
        return false;
      }
    }
  }
  const double CX = X1 - X3, CY = Y1 - Y3;
  const double D = BY * CX - BX * CY;
  const double F = AY * BX - AX * BY;
  // Both zero means that the segments lie on one line, and the extent checks have already turned
  // away those that do not overlap. Parallel segments apart have F 0 but D not 0 and fail below.
  if (IsEqual(D, 0.0, 1e-8) && IsEqual(F, 0.0, 1e-8)) return true;
  // D / F is the position of the crossing along S1, from 0 to 1, and E / F the one along S2.
  // Comparing with F avoids dividing by it but needs a branch for each sign. For (0,0)-(4,4) and
  // (0,4)-(4,0), D and E are -16 and F is -32: both are crossed halfway.
  if (F > 0) {
    if (D < 0 || D > F) return false;
  } else if (D > 0 || D < F) {
    return false;
  }
  const double E = AX * CY - AY * CX;
  if (F > 0) {
    if (E < 0 || E > F) return false;
  } else if (E > 0 || E < F) {
    return false;
  }
  return true;
}

bool TVxInct2D::IsLineCrossRect(const TLine2D& Line, const TRect2D& Rect) {
  if (IsLineDegenerate(Line, 1e-8) || IsRectDegenerate(Rect, 1e-8)) return false;
  const TPoint2D C[4] = {Pt(Rect.X1, Rect.Y1), Pt(Rect.X2, Rect.Y1), Pt(Rect.X2, Rect.Y2),
                         Pt(Rect.X1, Rect.Y2)};
  int32_t Prev = 0;
  for (int I = 0; I < 4; ++I) {
    const int32_t S = GetSideXY(Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y, C[I].X, C[I].Y, 1e-15);
    // Two corners on different sides mean that the line passes between them. For the line Y = 1
    // and a square from 0 to 2, the third corner is the first to differ.
    if (I > 0 && S != Prev) return true;
    Prev = S;
  }
  return false;
}

bool TVxInct2D::IsSegmentCrossRect(const TSegment2D& Segment, const TRect2D& Rect) {
  if (TVxRela2D::IsPointInRect(Segment.P1, Rect, 1e-8) ||
      TVxRela2D::IsPointInRect(Segment.P2, Rect, 1e-8))
    return true;
  // With both ends outside, a segment through the rectangle has to cut a diagonal, so two tests
  // replace four. Even one clipping the corner (X1,Y1) cuts the diagonal that starts there.
  return IsSegmentCrossSegment(Segment, TSegment2D{Pt(Rect.X1, Rect.Y1), Pt(Rect.X2, Rect.Y2)}) ||
         IsSegmentCrossSegment(Segment, TSegment2D{Pt(Rect.X1, Rect.Y2), Pt(Rect.X2, Rect.Y1)});
}

bool TVxInct2D::IsRectOverlapRect(const TRect2D& A, const TRect2D& B) {
  if (IsRectDegenerate(A, 1e-8) || IsRectDegenerate(B, 1e-8)) return false;
  // Touching counts as overlap: X ranges 0 to 1 and 1 to 2 pass.
  return A.X2 >= B.X1 && A.X1 <= B.X2 && A.Y2 >= B.Y1 && A.Y1 <= B.Y2;
}

bool TVxInct2D::IsCircleCrossRect(const TRect2D& Rect, const TCircle2D& Circle) {
  TSegment2D Border[4];
  RectBorder(Rect, Border);
  TPoint2D Found[2];
  // Only the border is tested, so a circle wholly inside the rectangle, or wholly around it, gives
  // false.
  for (const TSegment2D& B : Border)
    if (SegmentCirclePts(B, Circle, 1e-8, Found) > 0) return true;
  return false;
}

bool TVxInct2D::IsArcCrossRect(const TRect2D& Rect, const TArc2D& Arc) {
  TSegment2D Border[4];
  RectBorder(Rect, Border);
  const TCircle2D Circle{Arc.Center, Arc.Radius};
  TPoint2D Found[2];
  for (const TSegment2D& B : Border) {
    const int N = SegmentCirclePts(B, Circle, 1e-8, Found);
    for (int I = 0; I < N; ++I)
      if (TVxRela2D::IsPointOnArc(Found[I], Arc, 1e-8)) return true;
  }
  // The chord or the radius segments: where their supporting line meets the
  // border within the part itself.
  TSegment2D Parts[2];
  const int NP = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < NP; ++I) {
    for (const TSegment2D& B : Border) {
      TPoint2D Q;
      // LineLinePt extends both segments to full lines, so the point found has to be checked
      // against each of them.
      if (LineLinePt(Parts[I].P1, Parts[I].P2, B.P1, B.P2, 1e-8, Q) &&
          TVxRela2D::IsPointOnSegment(Q, B, 1e-8) && TVxRela2D::IsPointOnSegment(Q, Parts[I], 1e-8))
        return true;
    }
  }
  return false;
}

bool TVxInct2D::IsEllipseCrossRect(const TRect2D& Rect, const TEllipse2D& Ellipse) {
  // The curve itself (with its rotation and sweep) against the four borders.
  TSegment2D Border[4];
  RectBorder(Rect, Border);
  TPoint2D Found[2];
  for (const TSegment2D& B : Border)
    if (SegmentEllipseCurvePts(B, Ellipse, 1e-8, Found) > 0) return true;
  if ((Ellipse.Kind == akSector || Ellipse.Kind == akChord) && !IsFullEllipse(Ellipse)) {
    const TPoint2D S = EllipsePt(Ellipse, Ellipse.StartAngle);
    const TPoint2D E = EllipsePt(Ellipse, Ellipse.EndAngle);
    // IsSegmentCrossRect also accepts an end inside the rectangle, so a chord or sector lying
    // wholly inside gives true, unlike a plain curve.
    if (Ellipse.Kind == akChord) return IsSegmentCrossRect(TSegment2D{S, E}, Rect);
    return IsSegmentCrossRect(TSegment2D{S, Ellipse.Center}, Rect) ||
           IsSegmentCrossRect(TSegment2D{E, Ellipse.Center}, Rect);
  }
  return false;
}

bool TVxInct2D::IsPolylineCrossRect(const TRect2D& Rect, const TPoint2DArray& Points) {
  if (IsRectDegenerate(Rect, 1e-8)) return false;
  TSegment2D Border[4];
  RectBorder(Rect, Border);
  // Tests the sides as listed, without a closing one. A polyline wholly inside the rectangle gives
  // false.
  for (size_t I = 0; I + 1 < Points.size(); ++I) {
    const TSegment2D Edge{Points[I], Points[I + 1]};
    for (const TSegment2D& B : Border)
      if (IsSegmentCrossSegment(Edge, B)) return true;
  }
  return false;
}

bool TVxInct2D::IsSegarcsCrossRect(const TRect2D& Rect, const TSegarc2DArray& Segarcs, double) {
  TSegment2D Border[4];
  RectBorder(Rect, Border);
  for (const TSegarc2D& S : Segarcs) {
    for (const TSegment2D& B : Border) {
      if (S.IsArc ? SegmentMeetsArc(B, S.Arc) : IsSegmentCrossSegment(S.Segment, B)) return true;
    }
  }
  return false;
}

bool IsLineCrossRect(const TLine2D& Line, const TRect2D& Rect) {
  return TVxInct2D::IsLineCrossRect(Line, Rect);
}
bool IsSegmentCrossRect(const TSegment2D& Segment, const TRect2D& Rect) {
  return TVxInct2D::IsSegmentCrossRect(Segment, Rect);
}
bool IsRectOverlapRect(const TRect2D& A, const TRect2D& B) {
  return TVxInct2D::IsRectOverlapRect(A, B);
}
bool IsCircleCrossRect(const TRect2D& Rect, const TCircle2D& Circle) {
  return TVxInct2D::IsCircleCrossRect(Rect, Circle);
}
bool IsArcCrossRect(const TRect2D& Rect, const TArc2D& Arc) {
  return TVxInct2D::IsArcCrossRect(Rect, Arc);
}
bool IsEllipseCrossRect(const TRect2D& Rect, const TEllipse2D& Ellipse) {
  return TVxInct2D::IsEllipseCrossRect(Rect, Ellipse);
}
bool IsPolylineCrossRect(const TRect2D& Rect, const TPoint2DArray& Points) {
  return TVxInct2D::IsPolylineCrossRect(Rect, Points);
}
// Eps has no effect on the result, as the method leaves that parameter unnamed.
bool IsSegarcsCrossRect(const TRect2D& Rect, const TSegarc2DArray& Segarcs, double Eps) {
  return TVxInct2D::IsSegarcsCrossRect(Rect, Segarcs, Eps);
}
