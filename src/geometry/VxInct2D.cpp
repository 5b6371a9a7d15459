/*
 * Finds the points where two plane curves meet: lines, rays, segments, rectangles, circles, arcs,
 * ellipses, polylines and paths of segarc pieces. Small helpers solve one pair of primitives into
 * fixed buffers, the Add steps append their hits to an array, and the public methods empty the
 * output and call those steps. Arcs and ellipses are solved as full curves first and then cut to
 * their sweep, with their straight parts treated as segments. Rays are solved as whole lines and
 * filtered afterwards. The Add steps for curves do not merge repeated points, so a caller that
 * needs unique points has to run RemoveDuplicatesFrom.
 */
#include "VxInct2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DPrivate.h"
#include "VxRela2D.h"

using namespace vxgeo_priv;

namespace {

using Arr = TPoint2DArray;

// Keeps, in order, the points of Points[From..] that pass Keep.
template <class Pred>
void KeepIf(Arr& Points, size_t From, Pred Keep) {
  // Compacts in place: W never overtakes R, so an element is read before its slot is overwritten.
  // With From = 1 and points a, b, c, d of which only c passes, the result is a, c; entries before
  // From are neither tested nor moved.
  size_t W = From;
  for (size_t R = From; R < Points.size(); ++R)
    if (Keep(Points[R])) Points[W++] = Points[R];
  // W is at most the old size, so this only cuts off the tail left behind by the compaction.
  Points.resize(W);
}

// The ray filter: never the base itself; the direction from the base equal to
// the ray's angle within 1 degree, compared on the circle of directions so
// that any angle value (360, negative, several turns) works.
bool RayKeeps(const TRay2D& Ray, const TPoint2D& Q) {
  // The base has no direction from itself, so it must be ruled out before an angle is taken.
  if (!NotEqualPoint(Ray.Base, Q, 1e-8)) return false;
  const double D = GetAngle(Ray.Base, Q, 1e-8);
  // A negative value from GetAngle is taken as no direction at all.
  if (D < 0) return false;
  // The points tested already lie on the ray's line, so their direction is close to the ray's
  // angle or to its opposite, and one degree is ample to tell the two apart. For D = 359.5 and an
  // angle of 0, remainder gives -0.5 and the point is kept; for D = 180 it gives a magnitude of
  // 180 and the point is dropped.
  return std::fabs(std::remainder(D - Ray.Angle, 360.0)) <= 1.0;
}

// From lets a caller filter just the points it has added itself.
void FilterRay(const TRay2D& Ray, Arr& Points, size_t From) {
  KeepIf(Points, From, [&Ray](const TPoint2D& Q) { return RayKeeps(Ray, Q); });
}

// Drops the ray's start and sense, so whatever is found with this line must still pass RayKeeps or
// FilterRay.
TSlopeLine2D RayLine(const TRay2D& Ray) {
  return MakeSlopeLineXY(Ray.Base.X, Ray.Base.Y, Ray.Angle);
}

TSlopeLine2D LineOf(const TPoint2D& P1, const TPoint2D& P2) { return LineToSlopeLine(P1, P2); }

// --- straight primitives ----------------------------------------------------

bool SlopeSlopePt(const TSlopeLine2D& S1, const TSlopeLine2D& S2, TPoint2D& Out) {
  // A slope line is y = K*x + B, or the vertical x = B when HasSlope is false. Two verticals are
  // parallel, and coincident lines also count as not meeting.
  if (!S1.HasSlope && !S2.HasSlope) return false;
  if (S1.HasSlope && S2.HasSlope) {
    // This guards the division below. Slopes closer than 1e-8 are parallel whatever the offsets
    // are.
    if (IsEqual(S1.K, S2.K, 1e-8)) return false;
    // Equating both lines gives X. For y = x and y = -x + 4 it is (0 - 4) / (-1 - 1) = 2, and the
    // point is (2, 2).
    const double X = (S1.B - S2.B) / (S2.K - S1.K);
    Out = TPoint2D{X, S1.K * X + S1.B};
  } else if (!S1.HasSlope) {
    // S1 is vertical, so its B is the x of the crossing and the other line supplies y.
    Out = TPoint2D{S1.B, S2.K * S1.B + S2.B};
  } else {
    Out = TPoint2D{S2.B, S1.K * S2.B + S1.B};
  }
  return true;
}

// Solves against the segment's whole line and then checks the point against the segment. Out may
// already be written when the second test fails, so it is to be used only after a true result.
bool SlopeSegmentPt(const TSlopeLine2D& S, const TSegment2D& Seg, TPoint2D& Out) {
  return SlopeSlopePt(S, LineOf(Seg.P1, Seg.P2), Out) &&
         TVxRela2D::IsPointOnSegment(Out, Seg, 1e-8);
}

// Works from the line's two points instead of its slope. Eps governs the parallel test alone; the
// reach of the segment's ends is fixed at 1e-8.
bool LineSegmentPt(const TLine2D& L, const TSegment2D& Seg, double Eps, TPoint2D& Out) {
  return LineLinePt(L.P1, L.P2, Seg.P1, Seg.P2, Eps, Out) &&
         TVxRela2D::IsPointOnSegment(Out, Seg, 1e-8);
}

// Side K runs from corner K to corner (K + 1) % 4. SidesMet lists its corners in the same order
// and its answer bits refer to these indices, so the two have to change together.
void RectBorder(const TRect2D& R, TSegment2D B[4]) {
  B[0] = TSegment2D{Pt(R.X1, R.Y1), Pt(R.X2, R.Y1)};
  B[1] = TSegment2D{Pt(R.X2, R.Y1), Pt(R.X2, R.Y2)};
  B[2] = TSegment2D{Pt(R.X2, R.Y2), Pt(R.X1, R.Y2)};
  B[3] = TSegment2D{Pt(R.X1, R.Y2), Pt(R.X1, R.Y1)};
}

// --- circles --------------------------------------------------------------

int SlopeCirclePts(const TSlopeLine2D& S, const TCircle2D& C, TPoint2D Out[2]) {
  // The constant terms subtract squares of nearly equal size when the circle is far from the
  // origin, so the coefficients are formed in long double, which keeps more digits where the
  // platform has a wider type.
  const long double CX = C.Center.X, CY = C.Center.Y, R = C.Radius, BS = S.B;
  TPolyRoots Roots;
  if (S.HasSlope) {
    const long double K = S.K;
    // Putting y = K*x + B into the circle's equation leaves a quadratic in x. For y = 3 and a
    // circle of radius 5 about the origin it is x*x - 16 = 0, which gives (4, 3) and (-4, 3).
    SolveQuadratic(K * K + 1, 2 * K * BS - 2 * CX - 2 * K * CY,
                   CX * CX + CY * CY - R * R + BS * BS - 2 * CY * BS, Roots);
  } else {
    // On the vertical x = B the unknown is y instead, and the leading coefficient is 1.
    SolveQuadratic(1, -2 * CY, BS * BS - 2 * CX * BS + CX * CX + CY * CY - R * R, Roots);
  }
  int N = 0;
  for (int I = 0; I < Roots.Count && N < 2; ++I) {
    const double V = static_cast<double>(Roots.Roots[I]);
    // The root is x for a sloped line and y for a vertical one.
    Out[N++] = S.HasSlope ? TPoint2D{V, S.K * V + S.B} : TPoint2D{S.B, V};
  }
  // Two roots this close are one tangency, reported once.
  if (N == 2 && IsEqualPoint(Out[0], Out[1], 1e-8)) N = 1;
  return N;
}

// Same as SlopeCirclePts for the line through two points, with a second look when no root was
// found. Out needs room for two points and holds the returned number of them.
int LineCirclePts(const TPoint2D& P1, const TPoint2D& P2, const TCircle2D& C, TPoint2D Out[2]) {
  int N = SlopeCirclePts(LineOf(P1, P2), C, Out);
  if (N == 0) {
    // A tangency the discriminant test missed.
    const TPoint2D F = FootOnLine(P1, P2, C.Center.X, C.Center.Y);
    // Rounding can push the discriminant of a touching line just below zero. The foot of the
    // perpendicular from the centre is then the touching point, provided its distance matches the
    // radius.
    if (IsEqual(Dist(F, C.Center), C.Radius, 1e-8)) {
      Out[0] = F;
      N = 1;
    }
  }
  return N;
}

// Works along the line of centres: P is the distance from the first centre to the common chord, H
// half the chord's length. For radii 5 and 5 with centres (0, 0) and (6, 0), P = 36 / 12 = 3 and H
// = 4, so the points are (3, -4) and (3, 4).
int CircleCirclePts(const TCircle2D& C1, const TCircle2D& C2, double Eps, TPoint2D Out[2]) {
  const double A = Dist(C1.Center, C2.Center);
  // Circles with a common centre give no points, even when their radii agree, and this test also
  // keeps the divisions by A valid. Callers for which identical circles matter have to treat them
  // beforehand, as AddCircleArc does.
  if (IsEqual(A, 0.0, 1e-8) || A - 1e-8 > C1.Radius + C2.Radius) return 0;
  const double P = (Sqr(C1.Radius) + A * A - Sqr(C2.Radius)) / (2 * A);
  double H2 = Sqr(C1.Radius) - P * P;
  // Touching circles give an H2 that is zero up to rounding. Snapping it keeps a tiny negative
  // value from being read as a miss.
  if (IsEqual(H2, 0.0, 1e-8)) H2 = 0;
  // Still negative means the circles do not reach each other, for example a small one lying inside
  // a large one.
  if (H2 < 0) return 0;
  const double H = std::sqrt(H2);
  const double DX = C2.Center.X - C1.Center.X, DY = C2.Center.Y - C1.Center.Y;
  const TPoint2D B{C1.Center.X + P / A * DX, C1.Center.Y + P / A * DY};
  // (DY, -DX) / A is the unit vector at right angles to the line of centres, so the two points lie
  // H to either side of B.
  Out[0] = TPoint2D{B.X + H / A * DY, B.Y - H / A * DX};
  Out[1] = TPoint2D{B.X - H / A * DY, B.Y + H / A * DX};
  return IsEqualPoint(Out[0], Out[1], Eps) ? 1 : 2;
}

// Recognises the full turn only in the form 0 to 360; another pair of angles 360 apart does not
// count.
bool IsFullArc(const TArc2D& Arc) {
  return IsEqual(Arc.StartAngle, 0.0, 1e-8) && IsEqual(Arc.EndAngle, 360.0, 1e-8);
}

// --- appending steps (each appends to Out) ----------------------------------

void AddSlopeLineArc(const TSlopeLine2D& S, const TArc2D& Arc, Arr& Out, double Eps) {
  // Solves against the whole circle, then keeps what lies on the arc.
  TPoint2D C[2];
  const int N = SlopeCirclePts(S, TCircle2D{Arc.Center, Arc.Radius}, C);
  // A single touching point is checked with the fixed tolerance, two crossings with the caller's.
  const double Tol = N == 2 ? Eps : 1e-8;
  for (int I = 0; I < N; ++I)
    if (TVxRela2D::IsPointOnArc(C[I], Arc, Tol)) Out.push_back(C[I]);
  // The straight parts are segments of their own and are tried whether or not the curve was met. A
  // line through the corner between curve and straight part can append that point twice.
  TSegment2D Parts[2];
  const int NP = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < NP; ++I) {
    TPoint2D Q;
    if (SlopeSegmentPt(S, Parts[I], Q)) Out.push_back(Q);
  }
}

// Eps applies to the segment's ends; whether a point lies on the arc is decided at 1e-8.
// SegmentMeetsArc repeats these steps as a yes or no test, so changes here belong there too.
void AddSegmentArc(const TSegment2D& Seg, const TArc2D& Arc, Arr& Out, double Eps) {
  TPoint2D C[2];
  const int N = SegmentCirclePts(Seg, TCircle2D{Arc.Center, Arc.Radius}, Eps, C);
  for (int I = 0; I < N; ++I)
    if (TVxRela2D::IsPointOnArc(C[I], Arc, 1e-8)) Out.push_back(C[I]);
  TSegment2D Parts[2];
  const int NP = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < NP; ++I) {
    TPoint2D Q;
    if (SegmentSegmentPt(Seg, Parts[I], 1e-8, Q)) Out.push_back(Q);
  }
}

void AddCircleArc(const TCircle2D& Circle, const TArc2D& Arc, Arr& Out, double Eps) {
  // On the same circle the two curves share a whole stretch instead of single points, and
  // CircleCirclePts would return none. The arc's two ends stand for the overlap; a full arc has no
  // ends to report and adds nothing.
  if (IsEqualPoint(Circle.Center, Arc.Center, 1e-8) && IsEqual(Circle.Radius, Arc.Radius, 1e-8)) {
    if (!IsFullArc(Arc)) {
      Out.push_back(ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius));
      Out.push_back(ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius));
    }
  } else {
    TPoint2D C[2];
    const int N = CircleCirclePts(Circle, TCircle2D{Arc.Center, Arc.Radius}, Eps, C);
    for (int I = 0; I < N; ++I)
      if (TVxRela2D::IsPointOnArc(C[I], Arc, Eps)) Out.push_back(C[I]);
  }
  // Tested in the coincident case as well, because a chord or radius can meet the circle
  // independently of the curve.
  TSegment2D Parts[2];
  const int NP = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < NP; ++I) {
    TPoint2D C[2];
    const int N = SegmentCirclePts(Parts[I], Circle, 1e-8, C);
    for (int J = 0; J < N; ++J) Out.push_back(C[J]);
  }
}

void AddArcArc(const TArc2D& A1, const TArc2D& A2, Arr& Out, double Eps) {
  // Marks where this call's points begin, so that the filter below leaves alone what earlier
  // pieces of a path have added.
  const size_t From = Out.size();
  // The copy is marked as a bare curve because the straight parts of A2 are handled at the end.
  // Their points need not lie on A1's curve, and the filter below would judge them by it.
  TArc2D Curve2 = A2;
  Curve2.Kind = akCurve;
  AddCircleArc(TCircle2D{A1.Center, A1.Radius}, Curve2, Out, Eps);
  if (Out.size() > From) {
    // AddCircleArc treated A1 as a full circle, so the points outside A1's own sweep go here.
    KeepIf(Out, From, [&](const TPoint2D& Q) { return TVxRela2D::IsPointOnArc(Q, A1, Eps); });
  } else {
    // With no point found so far, an end of A1 that lies on A2 is still reported, the start in
    // preference to the end. This covers, for instance, A2 being a full 0 to 360 arc on the same
    // circle, where AddCircleArc adds nothing. Only A1's ends are looked at, so the order of the
    // arguments can matter.
    const TPoint2D S = ShiftPoint(A1.Center, A1.StartAngle, A1.Radius);
    const TPoint2D E = ShiftPoint(A1.Center, A1.EndAngle, A1.Radius);
    if (TVxRela2D::IsPointOnArc(S, A2, Eps))
      Out.push_back(S);
    else if (TVxRela2D::IsPointOnArc(E, A2, Eps))
      Out.push_back(E);
  }
  TSegment2D Parts[2];
  int NP = ArcStraightParts(A1, Parts);
  // AddSegmentArc tries the curve and the straight parts of its arc, so the two loops together
  // cover straight against curve both ways and straight against straight.
  for (int I = 0; I < NP; ++I) AddSegmentArc(Parts[I], A2, Out, 1e-8);
  NP = ArcStraightParts(A2, Parts);
  for (int I = 0; I < NP; ++I) AddSegmentArc(Parts[I], A1, Out, 1e-8);
}

// Which sides of a rectangle a line may meet.  The corners' signed
// distances from the line through P along (DX, DY) (Scale: the size of the
// values the intersection is worked out from): a side whose two corners
// lie on one side of the line, farther than the intersection's tolerance
// and its rounding can make up, is met nowhere; its intersection point, if
// the lines meet, lies beyond its end by more than that.  Bit K of the
// answer is side K of RectBorder; all four when the distances cannot be
// had exactly enough.
int32_t SidesMet(const TPoint2D& P, double DX, double DY, double Scale, const TRect2D& R) {
  constexpr int32_t All = 15;
  const double Len = std::sqrt(DX * DX + DY * DY);
  const double AX = std::fabs(R.X1) > std::fabs(R.X2) ? std::fabs(R.X1) : std::fabs(R.X2);
  const double AY = std::fabs(R.Y1) > std::fabs(R.Y2) ? std::fabs(R.Y1) : std::fabs(R.Y2);
  // The margin has to grow with the largest coordinate involved, since the rounding error of the
  // intersection grows with it.
  Scale = Scale > AX ? Scale : AX;
  Scale = Scale > AY ? Scale : AY;
  // Written as negated comparisons so that a NaN also ends here. Answering with all sides is
  // harmless, because each side is still intersected exactly afterwards; only a wrongly cleared
  // bit would lose a point.
  if (!(Len > 0) || !std::isfinite(Len) || !(Scale < 1e150)) return All;
  // The distances times the length, against the margin times the length.
  const double Margin = (1e-7 + 1e-12 * Scale) * Len;
  // The corners in RectBorder's order, so side K joins corners K and K + 1.
  const double CX[4] = {R.X1, R.X2, R.X2, R.X1}, CY[4] = {R.Y1, R.Y1, R.Y2, R.Y2};
  int32_t Above = 0, Below = 0;
  for (int32_t K = 0; K < 4; ++K) {
    // The cross product of the corner's offset and the direction is the signed distance times Len,
    // which is why the margin is multiplied by Len too and no division is needed.
    const double D = (CX[K] - P.X) * DY - (CY[K] - P.Y) * DX;
    if (!std::isfinite(D)) return All;
    // Bit K is set for a corner clearly on one side. A corner within the margin gets neither bit
    // and so keeps both of its sides in play.
    Above |= D > Margin ? 1 << K : 0;
    Below |= D < -Margin ? 1 << K : 0;
  }
  int32_t Met = 0;
  for (int32_t K = 0; K < 4; ++K) {
    // The two corners of side K as a mask; side 3 wraps round to corner 0, which gives 8 | 1 = 9.
    const int32_t Ends = (1 << K) | (1 << ((K + 1) % 4));
    // For the rectangle (0, 0)-(4, 2) and the line y = 1 taken along +x, D is 1, 1, -1, -1, so
    // Above = 3 and Below = 12. Sides 0 and 2 have both corners on one side and drop out; sides 1
    // and 3 remain and Met = 10.
    if ((Above & Ends) != Ends && (Below & Ends) != Ends) Met |= 1 << K;
  }
  return Met;
}

void AddSlopeLineRect(const TSlopeLine2D& S, const TRect2D& Rect, Arr& Out, double Eps) {
  const size_t From = Out.size();
  TSegment2D B[4];
  RectBorder(Rect, B);
  // With the slope this bounds the K*x term over the rectangle, which can be far larger than the
  // corners themselves for a steep line.
  const double Reach = std::max(std::fabs(Rect.X1), std::fabs(Rect.X2));
  // The line is handed over as a point and a direction: (0, B) along (1, K), or (B, 0) along (0,
  // 1) when it is vertical.
  const int32_t Met = S.HasSlope ? SidesMet(Pt(0, S.B), 1, S.K,
                                            std::max(std::fabs(S.B), std::fabs(S.K) * Reach), Rect)
                                 : SidesMet(Pt(S.B, 0), 0, 1, std::fabs(S.B), Rect);
  for (int32_t K = 0; K < 4; ++K) {
    TPoint2D Q;
    // The mask merely saves work; SlopeSegmentPt has the last word on a side that is left.
    if ((Met & (1 << K)) && SlopeSegmentPt(S, B[K], Q)) Out.push_back(Q);
  }
  // A line through a corner meets both sides that share it. Merging starts at From so that earlier
  // points of the caller stay untouched.
  RemoveDuplicatesFrom(Out, From, Eps);
}

void AddLineRect(const TLine2D& L, const TRect2D& Rect, Arr& Out, double Eps) {
  const size_t From = Out.size();
  TSegment2D B[4];
  RectBorder(Rect, B);
  // The scale is the largest coordinate of the two points that define the line, as those are the
  // values LineSegmentPt computes with.
  const int32_t Met = SidesMet(
      L.P1, L.P2.X - L.P1.X, L.P2.Y - L.P1.Y,
      std::max({std::fabs(L.P1.X), std::fabs(L.P1.Y), std::fabs(L.P2.X), std::fabs(L.P2.Y)}), Rect);
  for (int32_t K = 0; K < 4; ++K) {
    TPoint2D Q;
    if ((Met & (1 << K)) && LineSegmentPt(L, B[K], Eps, Q)) Out.push_back(Q);
  }
  RemoveDuplicatesFrom(Out, From, Eps);
}

// --- ellipses -----------------------------------------------------------------

void AddSlopeLineEllipse(const TSlopeLine2D& S, const TEllipse2D& E, Arr& Out, double Eps) {
  TPoint2D C[2];
  // Gives the points on the curved part, two at most; the chord or radius segments follow
  // separately.
  const int N = SlopeLineEllipseCurve(S, E, Eps, C);
  for (int I = 0; I < N; ++I) Out.push_back(C[I]);
  TSegment2D Parts[2];
  const int NP = EllipseStraightParts(E, Parts);
  for (int I = 0; I < NP; ++I) {
    TPoint2D Q;
    if (SlopeSegmentPt(S, Parts[I], Q)) Out.push_back(Q);
  }
}

void AddSegmentEllipse(const TSegment2D& Seg, const TEllipse2D& E, Arr& Out, double Eps) {
  TPoint2D C[2];
  // Only the curve is solved here, with the caller's Eps, and the straight parts are then tried at
  // 1e-8.
  const int N = SegmentEllipseCurvePts(Seg, E, Eps, C);
  for (int I = 0; I < N; ++I) Out.push_back(C[I]);
  TSegment2D Parts[2];
  const int NP = EllipseStraightParts(E, Parts);
  for (int I = 0; I < NP; ++I) {
    TPoint2D Q;
    if (SegmentSegmentPt(Seg, Parts[I], 1e-8, Q)) Out.push_back(Q);
  }
}

// A root of the cosine quartic within 1e-8 beyond +-1 is a tangency at the
// axis end, not a miss.
bool SnapCosine(long double Root, double& C) {
  C = static_cast<double>(Root);
  // A root such as 1.000000004 becomes exactly 1, for which the arc cosine exists.
  if (IsEqual(C, 1.0, 1e-8)) C = 1;
  if (IsEqual(C, -1.0, 1e-8)) C = -1;
  // A cosine beyond 1 in size has no angle. The comparison is false for NaN too, so such a root is
  // skipped by the callers.
  return std::fabs(C) <= 1;
}

// The other ellipse described with its axes exchanged (same curve, parameters
// shifted by 90 degrees).
void ExchangeAxes(TEllipse2D& E) {
  // With the radii swapped and the first axis turned by 90 degrees, parameter t - 90 names the
  // point that t named before.
  SwapFloats(E.RadiusX, E.RadiusY);
  E.Rotation = FixAngle(E.Rotation + 90);
  // A full ellipse keeps its angles: moving 0 and 360 back by 90 would bring both to 270 and leave
  // an empty sweep.
  if (!IsFullEllipse(E)) {
    E.StartAngle = FixAngle(E.StartAngle - 90);
    E.EndAngle = FixAngle(E.EndAngle - 90);
  }
}

// The circle is centred at the origin here. Putting the ellipse point at parameter t into its
// equation gives Alpha*c*c + Beta*c + Gamma + Omega*s = 0, with c and s the cosine and sine of t.
// Moving the sine term across and squaring leaves a quartic in c alone. For concentric curves with
// radii 5 and 3 and R = 4 it is (16*c*c - 7) squared, so c is about 0.661 or -0.661.
void CircleEllipseQuartic(const TEllipse2D& E, double R, TPolyRoots& Roots) {
  const long double X = E.Center.X, Y = E.Center.Y, RX = E.RadiusX, RY = E.RadiusY;
  double S, C;
  SinCosDeg(E.Rotation, S, C);
  const long double Alpha = RX * RX - RY * RY;
  const long double Beta = 2 * RX * (X * C + Y * S);
  const long double Gamma = X * X + Y * Y - (long double)R * R + RY * RY;
  const long double Omega = 2 * RY * (Y * C - X * S);
  SolveQuartic(Alpha * Alpha, 2 * Alpha * Beta, Beta * Beta + 2 * Alpha * Gamma + Omega * Omega,
               2 * Beta * Gamma, Gamma * Gamma - Omega * Omega, Roots);
}

// Solves in a frame centred on the circle, so that the quartic's coefficients depend on the offset
// between the centres and not on how far both are from the origin.
void AddCircleEllipse(const TCircle2D& Circle, const TEllipse2D& E, Arr& Out, double Eps) {
  TEllipse2D L = E;  // the ellipse in the circle's frame
  L.Center = TPoint2D{E.Center.X - Circle.Center.X, E.Center.Y - Circle.Center.Y};
  L.StartAngle = FixAngle(E.StartAngle);
  L.EndAngle = FixAngle(E.EndAngle);
  L.Rotation = FixAngle(E.Rotation);
  // The sweep is tested as a plain counter-clockwise curve; direction and straight parts do not
  // matter for it.
  L.IsCW = false;
  L.Kind = akCurve;
  TPolyRoots Roots;
  CircleEllipseQuartic(L, Circle.Radius, Roots);
  // With Omega zero the quartic is a perfect square, and rounding can lift its double roots off
  // the axis so that none is found. Describing the ellipse with its axes exchanged gives different
  // coefficients for the same curve, hence the second attempt.
  if (Roots.Count == 0 && (IsEqual(L.Center.X, 0.0, 1e-8) || IsEqual(L.Center.Y, 0.0, 1e-8))) {
    ExchangeAxes(L);
    CircleEllipseQuartic(L, Circle.Radius, Roots);
  }
  for (int I = 0; I < Roots.Count; ++I) {
    double C;
    if (!SnapCosine(Roots.Roots[I], C)) continue;
    const double Theta = ArcCosDeg(C);
    // A cosine fits both Theta and -Theta, and the squaring has removed the sign of the sine, so
    // both are tried.
    for (double T : {Theta, -Theta}) {
      // L is used here, not E: after an exchange of axes the parameters belong to L's angles.
      if (!EllipseSweepHas(L, T)) continue;
      const TPoint2D Q0 = EllipsePt(L, T);
      const TPoint2D Q{Q0.X + Circle.Center.X, Q0.Y + Circle.Center.Y};
      // Back in the original position, the test against the circle removes the angle of the wrong
      // sign, which satisfies the squared equation but not the real one.
      if (TVxRela2D::IsPointOnCircle(Q, Circle, Eps)) Out.push_back(Q);
    }
  }
  // The chord or radius segments count whether or not the curve is met.
  TSegment2D Parts[2];
  const int NP = EllipseStraightParts(E, Parts);
  for (int I = 0; I < NP; ++I) {
    TPoint2D C[2];
    const int N = SegmentCirclePts(Parts[I], Circle, 1e-8, C);
    for (int J = 0; J < N; ++J) Out.push_back(C[J]);
  }
}

void AddArcEllipse(const TArc2D& Arc, const TEllipse2D& E, Arr& Out, double Eps) {
  const size_t From = Out.size();
  AddCircleEllipse(TCircle2D{Arc.Center, Arc.Radius}, E, Out, Eps);
  // AddCircleEllipse used the arc's full circle, for the ellipse's straight parts as well, so
  // every point it added is checked for its direction within the arc's sweep. This has to come
  // before the arc's own chord or radii are tried: a chord of an arc longer than half a turn is
  // seen from the centre outside the sweep, and its points would be lost.
  KeepIf(Out, From, [&Arc](const TPoint2D& Q) {
    return IsAngleBetween(GetAngle(Arc.Center, Q, 1e-8), Arc.StartAngle, Arc.EndAngle, 0.0001);
  });
  TSegment2D Parts[2];
  const int NP = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < NP; ++I) AddSegmentEllipse(Parts[I], E, Out, 1e-8);
}

bool IsAxisRotation(double Rotation) {
  const double F = FixAngle(Rotation);
  // 360 is listed beside 0 so that a rotation a hair below a full turn counts as aligned.
  for (double A : {0.0, 90.0, 180.0, 270.0, 360.0})
    if (IsEqual(F, A, 1e-8)) return true;
  return false;
}

// The reference ellipse sits at the origin with A along x and B along y, so its equation is B2*x*x
// + A2*y*y = A2*B2. Inserting the point of O at parameter t gives P*c*c + K4*c + G + s*(K3*c + K5)
// = 0, where replacing s*s by 1 - c*c has merged K1 and K2 into P. Isolating the sine and squaring
// gives the quartic in c, with the same loss of the sine's sign as in CircleEllipseQuartic.
void EllipseEllipseQuartic(const TEllipse2D& O, double A, double B, TPolyRoots& Roots) {
  const long double A2 = (long double)A * A, B2 = (long double)B * B;
  const long double RX = O.RadiusX, RY = O.RadiusY, QX = O.Center.X, QY = O.Center.Y;
  double SF, CF;
  SinCosDeg(O.Rotation, SF, CF);
  const long double K1 = B2 * (RX * CF) * (RX * CF) + A2 * (RX * SF) * (RX * SF);
  const long double K2 = B2 * (RY * SF) * (RY * SF) + A2 * (RY * CF) * (RY * CF);
  const long double K3 = 2 * RX * RY * SF * CF * (A2 - B2);
  const long double K4 = 2 * B2 * QX * RX * CF + 2 * A2 * QY * RX * SF;
  const long double K5 = 2 * A2 * QY * RY * CF - 2 * B2 * QX * RY * SF;
  const long double K6 = B2 * QX * QX + A2 * QY * QY - A2 * B2;
  // Rotating O by a multiple of 90 degrees, or a circular reference, makes K3 vanish, since it
  // holds SF*CF*(A2 - B2).
  const long double P = K1 - K2, G = K6 + K2;
  SolveQuartic(P * P + K3 * K3, 2 * P * K4 + 2 * K3 * K5, K4 * K4 + 2 * P * G - K3 * K3 + K5 * K5,
               2 * K4 * G - 2 * K3 * K5, G * G - K5 * K5, Roots);
}

void AddEllipseEllipse(const TEllipse2D& E1, const TEllipse2D& E2, Arr& Out, double Eps) {
  // One ellipse serves as the reference and has to be aligned with the axes. If either already is,
  // it is chosen and nothing needs turning; otherwise the whole frame is turned by E1's rotation
  // W.
  const TEllipse2D* Ref = &E1;
  const TEllipse2D* Oth = &E2;
  double W = 0;
  if (!IsAxisRotation(E1.Rotation)) {
    if (IsAxisRotation(E2.Rotation)) {
      Ref = &E2;
      Oth = &E1;
    } else {
      W = FixAngle(E1.Rotation);
    }
  }
  double A = Ref->RadiusX, B = Ref->RadiusY;
  if (W == 0) {
    const double F = FixAngle(Ref->Rotation);
    // A reference turned by a quarter has its first radius along y. The quartic expects A along x,
    // so the two change places.
    if (IsEqual(F, 90.0, 1e-8) || IsEqual(F, 270.0, 1e-8)) SwapFloats(A, B);
  }
  const bool Turned = NotEqual(W, 0.0, 1e-8);
  TPoint2D Q{Oth->Center.X - Ref->Center.X, Oth->Center.Y - Ref->Center.Y};
  double SW = 0, CW = 1;
  if (Turned) SinCosDeg(W, SW, CW);
  // Turns the offset between the centres by -W into the reference's frame; the other ellipse's
  // rotation is reduced by W to match.
  if (Turned) Q = TPoint2D{Q.X * CW + Q.Y * SW, -Q.X * SW + Q.Y * CW};
  TEllipse2D O = *Oth;
  O.Center = Q;
  O.StartAngle = FixAngle(Oth->StartAngle);
  O.EndAngle = FixAngle(Oth->EndAngle);
  O.Rotation = FixAngle(Oth->Rotation - W);
  O.IsCW = false;
  O.Kind = akCurve;
  TPolyRoots Roots;
  EllipseEllipseQuartic(O, A, B, Roots);
  // Second attempt with the axes exchanged, for the same reason as in AddCircleEllipse. Only O
  // changes, so A and B stay valid.
  if (Roots.Count == 0 && (IsEqual(Q.X, 0.0, 1e-8) || IsEqual(Q.Y, 0.0, 1e-8))) {
    ExchangeAxes(O);
    EllipseEllipseQuartic(O, A, B, Roots);
  }
  for (int I = 0; I < Roots.Count; ++I) {
    double C;
    if (!SnapCosine(Roots.Roots[I], C)) continue;
    const double Theta = ArcCosDeg(C);
    for (double T : {Theta, -Theta}) {
      // The other ellipse's sweep is checked by parameter here; the reference is checked on the
      // finished point below.
      if (!EllipseSweepHas(O, T)) continue;
      TPoint2D P = EllipsePt(O, T);
      // Undoes the turn first and the shift afterwards, the reverse of how Q was made. In the
      // other order the reference's centre would be turned along with the point.
      if (Turned) P = TPoint2D{P.X * CW - P.Y * SW, P.X * SW + P.Y * CW};
      P.X += Ref->Center.X;
      P.Y += Ref->Center.Y;
      // Removes the roots that squaring introduced and tests against the reference as it was
      // given, not against its aligned form.
      if (TVxRela2D::IsPointOnEllipse(P, *Ref, Eps)) Out.push_back(P);
    }
  }
  // The chord or radius segments count whether or not the curves meet.
  TSegment2D Parts[2];
  int NP = EllipseStraightParts(E1, Parts);
  for (int I = 0; I < NP; ++I) AddSegmentEllipse(Parts[I], E2, Out, 1e-8);
  NP = EllipseStraightParts(E2, Parts);
  for (int I = 0; I < NP; ++I) AddSegmentEllipse(Parts[I], E1, Out, 1e-8);
}

// --- segarc pieces ------------------------------------------------------------

void AddSegmentSegment(const TSegment2D& S1, const TSegment2D& S2, Arr& Out, double Eps) {
  TPoint2D Q;
  if (SegmentSegmentPt(S1, S2, Eps, Q)) Out.push_back(Q);
}

void AddSegmentCircle(const TSegment2D& Seg, const TCircle2D& Circle, Arr& Out, double Eps) {
  TPoint2D C[2];
  const int N = SegmentCirclePts(Seg, Circle, Eps, C);
  for (int I = 0; I < N; ++I) Out.push_back(C[I]);
}

// Eps reaches the arc case only; for a segment SlopeSegmentPt works with fixed tolerances.
void AddSlopeLineSegarc(const TSlopeLine2D& S, const TSegarc2D& Piece, Arr& Out, double Eps) {
  if (Piece.IsArc) {
    AddSlopeLineArc(S, Piece.Arc, Out, Eps);
  } else {
    TPoint2D Q;
    if (SlopeSegmentPt(S, Piece.Segment, Q)) Out.push_back(Q);
  }
}

void AddSegmentSegarc(const TSegment2D& Seg, const TSegarc2D& Piece, Arr& Out, double Eps) {
  if (Piece.IsArc)
    AddSegmentArc(Seg, Piece.Arc, Out, Eps);
  else
    AddSegmentSegment(Seg, Piece.Segment, Out, Eps);
}

// With one arc and one segment the arguments are put in the order AddSegmentArc expects. For two
// arcs S1 goes first, which matters for the end point rule in AddArcArc.
void AddSegarcSegarc(const TSegarc2D& S1, const TSegarc2D& S2, Arr& Out, double Eps) {
  if (S1.IsArc && S2.IsArc)
    AddArcArc(S1.Arc, S2.Arc, Out, Eps);
  else if (S1.IsArc)
    AddSegmentArc(S2.Segment, S1.Arc, Out, Eps);
  else if (S2.IsArc)
    AddSegmentArc(S1.Segment, S2.Arc, Out, Eps);
  else
    AddSegmentSegment(S1.Segment, S2.Segment, Out, Eps);
}

}  // namespace

// ---------------------------------------------------------------------------
// Non-allocating steps shared with the relation tests

namespace vxgeo_priv {

// Finds T, the position along P1-P2 where the lines cross, by Cramer's rule. For (0, 0)-(4, 4) and
// (0, 4)-(4, 0), Det = -32 and T = -16 / -32 = 0.5, giving (2, 2). T is not limited to 0..1, as
// both lines are infinite. Returns false for parallel or coincident lines and when the point
// cannot be represented.
bool LineLinePt(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3, const TPoint2D& P4,
                double Eps, TPoint2D& Out) {
  const double DX1 = P2.X - P1.X, DY1 = P2.Y - P1.Y, DX2 = P4.X - P3.X, DY2 = P4.Y - P3.Y;
  const double Det = DX1 * DY2 - DY1 * DX2;
  // Starting as NaN sends an overflowed determinant to the scaled calculation below.
  double T = std::numeric_limits<double>::quiet_NaN();
  if (std::isfinite(Det)) {
    // Det is the product of both lengths and the sine of the angle between them, so Eps is
    // measured against that product, not against an angle.
    if (IsEqual(Det, 0.0, Eps)) return false;
    T = (DX2 * (P1.Y - P3.Y) - (P1.X - P3.X) * DY2) / Det;
  }
  if (!std::isfinite(T)) {
    // Lines far out or of a huge size: their products leave the range of
    // doubles, so the same is worked out on the points scaled to the size
    // of the lines' largest difference.
    const double S = std::max({std::fabs(P2.X / 2 - P1.X / 2), std::fabs(P2.Y / 2 - P1.Y / 2),
                               std::fabs(P4.X / 2 - P3.X / 2), std::fabs(P4.Y / 2 - P3.Y / 2),
                               std::fabs(P1.X / 2 - P3.X / 2), std::fabs(P1.Y / 2 - P3.Y / 2)});
    // S is zero when all the differences vanish, and dividing by it would be meaningless.
    if (!(S > 0) || !std::isfinite(S)) return false;
    // Divides before subtracting, so the difference cannot overflow. S is half of the largest
    // difference, which keeps the scaled ones within about 2.
    const auto D = [S](double A, double B) { return A / S - B / S; };
    const double SX1 = D(P2.X, P1.X), SY1 = D(P2.Y, P1.Y), SX2 = D(P4.X, P3.X), SY2 = D(P4.Y, P3.Y);
    const double SDet = SX1 * SY2 - SY1 * SX2;
    if (!std::isfinite(SDet) || IsEqual(SDet, 0.0, Eps)) return false;
    // Numerator and determinant are both reduced by S squared, so T is the same as without
    // scaling.
    T = (SX2 * D(P1.Y, P3.Y) - D(P1.X, P3.X) * SY2) / SDet;
    if (!std::isfinite(T)) return false;
  }
  Out = TPoint2D{P1.X + T * (P2.X - P1.X), P1.Y + T * (P2.Y - P1.Y)};
  if (!std::isfinite(T * DX1) || !std::isfinite(T * DY1)) {
    // Differences that overflow themselves: the step is taken in halves.
    Out = TPoint2D{P1.X + 2 * (T * (P2.X / 2 - P1.X / 2)), P1.Y + 2 * (T * (P2.Y / 2 - P1.Y / 2))};
  }
  // A crossing too far out for a double counts as none, although Out has been written by then.
  return std::isfinite(Out.X) && std::isfinite(Out.Y);
}

// Segments on one common line give false even when they overlap, because LineLinePt rejects
// parallels. Touching end points count, within 1e-8.
bool SegmentSegmentPt(const TSegment2D& S1, const TSegment2D& S2, double Eps, TPoint2D& Out) {
  return LineLinePt(S1.P1, S1.P2, S2.P1, S2.P2, Eps, Out) &&
         TVxRela2D::IsPointOnSegment(Out, S1, 1e-8) && TVxRela2D::IsPointOnSegment(Out, S2, 1e-8);
}

int SegmentCirclePts(const TSegment2D& Segment, const TCircle2D& Circle, double Eps,
                     TPoint2D Out[2]) {
  // Solves for the whole line first; Out doubles as the work buffer and must have room for two
  // points.
  int N = LineCirclePts(Segment.P1, Segment.P2, Circle, Out);
  if (N == 2 && IsEqualPoint(Out[0], Out[1], 1e-8)) N = 1;
  int W = 0;
  // The points are known to lie on the segment's line, so the collinear test is enough. W never
  // passes I, so packing them in the same buffer is fine.
  for (int I = 0; I < N; ++I)
    if (TVxRela2D::IsPointOnSegmentCollinear(Out[I], Segment, Eps)) Out[W++] = Out[I];
  return W;
}

// The yes or no form of AddSegmentArc: it stops at the first hit and fills no array.
bool SegmentMeetsArc(const TSegment2D& Segment, const TArc2D& Arc) {
  TPoint2D C[2];
  const int N = SegmentCirclePts(Segment, TCircle2D{Arc.Center, Arc.Radius}, 1e-8, C);
  for (int I = 0; I < N; ++I)
    if (TVxRela2D::IsPointOnArc(C[I], Arc, 1e-8)) return true;
  TSegment2D Parts[2];
  const int NP = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < NP; ++I) {
    TPoint2D Q;
    if (SegmentSegmentPt(Segment, Parts[I], 1e-8, Q)) return true;
  }
  return false;
}

// Covers the curved part alone; AddSegmentEllipse adds the chord or radius segments. Eps goes to
// the curve solution, the segment's ends use 1e-8.
int SegmentEllipseCurvePts(const TSegment2D& Segment, const TEllipse2D& E, double Eps,
                           TPoint2D Out[2]) {
  const int N = SlopeLineEllipseCurve(LineOf(Segment.P1, Segment.P2), E, Eps, Out);
  int W = 0;
  for (int I = 0; I < N; ++I)
    if (TVxRela2D::IsPointOnSegment(Out[I], Segment, 1e-8)) Out[W++] = Out[I];
  return W;
}

}  // namespace vxgeo_priv

// ---------------------------------------------------------------------------
// Lines, segments, rays, rectangles, circles and arcs

void TVxInct2D::IntersectSlopeLineSlopeLine(const TSlopeLine2D& S1, const TSlopeLine2D& S2,
                                            TPoint2DArray& Points, double) {
  // The tolerance parameter is unnamed because SlopeSlopePt compares slopes at a fixed 1e-8. An
  // empty result therefore means parallel or coincident.
  Points.clear();
  TPoint2D Q;
  if (SlopeSlopePt(S1, S2, Q)) Points.push_back(Q);
}

void TVxInct2D::IntersectLineLine(const TLine2D& L1, const TLine2D& L2, TPoint2DArray& Points,
                                  double Eps) {
  Points.clear();
  TPoint2D Q;
  // Here the caller's Eps does count, as the limit for the determinant.
  if (LineLinePt(L1.P1, L1.P2, L2.P1, L2.P2, Eps, Q)) Points.push_back(Q);
}

void IntersectLineLineByPoints(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3,
                               const TPoint2D& P4, TPoint2DArray& Points, double Eps) {
  Points.clear();
  TPoint2D Q;
  if (LineLinePt(P1, P2, P3, P4, Eps, Q)) Points.push_back(Q);
}

void TVxInct2D::IntersectSlopeLineLine(const TSlopeLine2D& S, const TLine2D& L,
                                       TPoint2DArray& Points, double) {
  Points.clear();
  TPoint2D Q;
  // The line is turned into slope form, so parallelism is judged by the slopes and not by the
  // determinant as in IntersectLineLine.
  if (SlopeSlopePt(S, LineOf(L.P1, L.P2), Q)) Points.push_back(Q);
}

void TVxInct2D::IntersectLineSegment(const TLine2D& L, const TSegment2D& Segment,
                                     TPoint2DArray& Points, double Eps) {
  Points.clear();
  TPoint2D Q;
  if (LineSegmentPt(L, Segment, Eps, Q)) Points.push_back(Q);
}

void TVxInct2D::IntersectSlopeLineSegment(const TSlopeLine2D& S, const TSegment2D& Segment,
                                          TPoint2DArray& Points, double) {
  Points.clear();
  TPoint2D Q;
  if (SlopeSegmentPt(S, Segment, Q)) Points.push_back(Q);
}

void TVxInct2D::IntersectSegmentSegment(const TSegment2D& S1, const TSegment2D& S2,
                                        TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSegmentSegment(S1, S2, Points, Eps);
}

void TVxInct2D::IntersectLineRect(const TLine2D& L, const TRect2D& Rect, TPoint2DArray& Points,
                                  double Eps) {
  Points.clear();
  AddLineRect(L, Rect, Points, Eps);
}

void TVxInct2D::IntersectSlopeLineRect(const TSlopeLine2D& S, const TRect2D& Rect,
                                       TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSlopeLineRect(S, Rect, Points, Eps);
}

void TVxInct2D::IntersectSlopeLineCircle(const TSlopeLine2D& S, const TCircle2D& Circle,
                                         TPoint2DArray& Points, double) {
  Points.clear();
  TPoint2D C[2];
  const int N = SlopeCirclePts(S, Circle, C);
  // C holds N valid points, and N = 0 gives an empty range.
  Points.assign(C, C + N);
}

void TVxInct2D::IntersectLineCircle(const TLine2D& L, const TCircle2D& Circle,
                                    TPoint2DArray& Points, double) {
  Points.clear();
  TPoint2D C[2];
  // Goes through the two points, not the slope form, and so includes the second look for a
  // tangency in LineCirclePts.
  const int N = LineCirclePts(L.P1, L.P2, Circle, C);
  Points.assign(C, C + N);
}

void TVxInct2D::IntersectSegmentCircle(const TSegment2D& Segment, const TCircle2D& Circle,
                                       TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSegmentCircle(Segment, Circle, Points, Eps);
}

void TVxInct2D::IntersectSlopeLineArc(const TSlopeLine2D& S, const TArc2D& Arc,
                                      TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSlopeLineArc(S, Arc, Points, Eps);
}

void TVxInct2D::IntersectLineArc(const TLine2D& L, const TArc2D& Arc, TPoint2DArray& Points,
                                 double Eps) {
  Points.clear();
  // Uses the slope form, so a tangency is found only if the quadratic yields it.
  AddSlopeLineArc(LineOf(L.P1, L.P2), Arc, Points, Eps);
}

void TVxInct2D::IntersectSegmentArc(const TSegment2D& Segment, const TArc2D& Arc,
                                    TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSegmentArc(Segment, Arc, Points, Eps);
}

void TVxInct2D::IntersectCircleCircle(const TCircle2D& C1, const TCircle2D& C2,
                                      TPoint2DArray& Points, double Eps) {
  Points.clear();
  TPoint2D C[2];
  const int N = CircleCirclePts(C1, C2, Eps, C);
  Points.assign(C, C + N);
}

void TVxInct2D::IntersectCircleArc(const TCircle2D& Circle, const TArc2D& Arc,
                                   TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddCircleArc(Circle, Arc, Points, Eps);
}

void TVxInct2D::IntersectArcArc(const TArc2D& A1, const TArc2D& A2, TPoint2DArray& Points,
                                double Eps) {
  Points.clear();
  AddArcArc(A1, A2, Points, Eps);
}

void TVxInct2D::IntersectRayRay(const TRay2D& R1, const TRay2D& R2, TPoint2DArray& Points, double) {
  Points.clear();
  TPoint2D Q;
  // The crossing of the two full lines has to lie ahead of both bases. Rays on one common line
  // give nothing.
  if (SlopeSlopePt(RayLine(R1), RayLine(R2), Q) && RayKeeps(R1, Q) && RayKeeps(R2, Q))
    Points.push_back(Q);
}

void TVxInct2D::IntersectRaySegment(const TRay2D& Ray, const TSegment2D& Segment,
                                    TPoint2DArray& Points, double) {
  Points.clear();
  TPoint2D Q;
  if (SlopeSegmentPt(RayLine(Ray), Segment, Q) && RayKeeps(Ray, Q)) Points.push_back(Q);
}

void TVxInct2D::IntersectRayLine(const TRay2D& Ray, const TLine2D& L, TPoint2DArray& Points,
                                 double) {
  Points.clear();
  TPoint2D Q;
  if (SlopeSlopePt(RayLine(Ray), LineOf(L.P1, L.P2), Q) && RayKeeps(Ray, Q)) Points.push_back(Q);
}

void TVxInct2D::IntersectRayCircle(const TRay2D& Ray, const TCircle2D& Circle,
                                   TPoint2DArray& Points, double) {
  Points.clear();
  TPoint2D C[2];
  const int N = SlopeCirclePts(RayLine(Ray), Circle, C);
  for (int I = 0; I < N; ++I)
    if (RayKeeps(Ray, C[I])) Points.push_back(C[I]);
}

void TVxInct2D::IntersectRayArc(const TRay2D& Ray, const TArc2D& Arc, TPoint2DArray& Points,
                                double Eps) {
  Points.clear();
  AddSlopeLineArc(RayLine(Ray), Arc, Points, Eps);
  // Filtering last covers the hits on the arc's straight parts along with those on the curve.
  FilterRay(Ray, Points, 0);
}

void TVxInct2D::IntersectRayRect(const TRay2D& Ray, const TRect2D& Rect, TPoint2DArray& Points,
                                 double Eps) {
  Points.clear();
  AddSlopeLineRect(RayLine(Ray), Rect, Points, Eps);
  // A ray starting inside the rectangle loses the hit behind its base here and keeps the one in
  // front.
  FilterRay(Ray, Points, 0);
  RemoveDuplicatesFrom(Points, 0, 1e-8);
}

// ---------------------------------------------------------------------------
// Ellipses

void TVxInct2D::IntersectSlopeLineEllipse(const TSlopeLine2D& S, const TEllipse2D& Ellipse,
                                          TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSlopeLineEllipse(S, Ellipse, Points, Eps);
}

void TVxInct2D::IntersectLineEllipse(const TLine2D& L, const TEllipse2D& Ellipse,
                                     TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSlopeLineEllipse(LineOf(L.P1, L.P2), Ellipse, Points, Eps);
}

void TVxInct2D::IntersectSegmentEllipse(const TSegment2D& Segment, const TEllipse2D& Ellipse,
                                        TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSegmentEllipse(Segment, Ellipse, Points, Eps);
}

void TVxInct2D::IntersectRayEllipse(const TRay2D& Ray, const TEllipse2D& Ellipse,
                                    TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSlopeLineEllipse(RayLine(Ray), Ellipse, Points, Eps);
  FilterRay(Ray, Points, 0);
  // A ray through the end of a chord or radius finds that point on the curve and on the straight
  // part; the two are merged here.
  RemoveDuplicatesFrom(Points, 0, Eps);
}

void TVxInct2D::IntersectCircleEllipse(const TCircle2D& Circle, const TEllipse2D& Ellipse,
                                       TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddCircleEllipse(Circle, Ellipse, Points, Eps);
}

void TVxInct2D::IntersectArcEllipse(const TArc2D& Arc, const TEllipse2D& Ellipse,
                                    TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddArcEllipse(Arc, Ellipse, Points, Eps);
}

void TVxInct2D::IntersectEllipseEllipse(const TEllipse2D& E1, const TEllipse2D& E2,
                                        TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddEllipseEllipse(E1, E2, Points, Eps);
}

// ---------------------------------------------------------------------------
// Polylines

namespace {

// Calls Add(edge, Out) for every edge between consecutive points, then merges.
template <class F>
void ForEdges(const TPoint2DArray& Polyline, TPoint2DArray& Points, double Eps, F Add) {
  // The output is emptied before the polyline is read, so Points must not be the same array as the
  // polyline. Add has to append to this same Points, which the lambdas below do by capturing it.
  Points.clear();
  // Writing I + 1 < size() instead of I < size() - 1 matters for an empty polyline, where the
  // unsigned subtraction would wrap. A single point has no edge either.
  for (size_t I = 0; I + 1 < Polyline.size(); ++I) Add(TSegment2D{Polyline[I], Polyline[I + 1]});
  // A crossing at a vertex is found on both edges that share it.
  RemoveDuplicatesFrom(Points, 0, Eps);
}

}  // namespace

void TVxInct2D::IntersectSlopeLinePolyline(const TSlopeLine2D& S, const TPoint2DArray& Polyline,
                                           TPoint2DArray& Points, double Eps) {
  ForEdges(Polyline, Points, Eps, [&](const TSegment2D& Edge) {
    TPoint2D Q;
    if (SlopeSegmentPt(S, Edge, Q)) Points.push_back(Q);
  });
}

void TVxInct2D::IntersectLinePolyline(const TLine2D& L, const TPoint2DArray& Polyline,
                                      TPoint2DArray& Points, double Eps) {
  ForEdges(Polyline, Points, Eps, [&](const TSegment2D& Edge) {
    TPoint2D Q;
    if (LineSegmentPt(L, Edge, Eps, Q)) Points.push_back(Q);
  });
}

void TVxInct2D::IntersectSegmentPolyline(const TSegment2D& Segment, const TPoint2DArray& Polyline,
                                         TPoint2DArray& Points, double Eps) {
  ForEdges(Polyline, Points, Eps,
           [&](const TSegment2D& Edge) { AddSegmentSegment(Segment, Edge, Points, Eps); });
}

void TVxInct2D::IntersectCirclePolyline(const TCircle2D& Circle, const TPoint2DArray& Polyline,
                                        TPoint2DArray& Points, double Eps) {
  ForEdges(Polyline, Points, Eps,
           [&](const TSegment2D& Edge) { AddSegmentCircle(Edge, Circle, Points, Eps); });
}

void TVxInct2D::IntersectArcPolyline(const TArc2D& Arc, const TPoint2DArray& Polyline,
                                     TPoint2DArray& Points, double Eps) {
  ForEdges(Polyline, Points, Eps,
           [&](const TSegment2D& Edge) { AddSegmentArc(Edge, Arc, Points, Eps); });
}

void TVxInct2D::IntersectEllipsePolyline(const TEllipse2D& Ellipse, const TPoint2DArray& Polyline,
                                         TPoint2DArray& Points, double Eps) {
  ForEdges(Polyline, Points, Eps,
           [&](const TSegment2D& Edge) { AddSegmentEllipse(Edge, Ellipse, Points, Eps); });
}

void TVxInct2D::IntersectPolylinePolyline(const TPoint2DArray& Polyline1,
                                          const TPoint2DArray& Polyline2, TPoint2DArray& Points,
                                          double Eps) {
  ForEdges(Polyline1, Points, Eps, [&](const TSegment2D& Edge) {
    const size_t From = Points.size();
    // Both arrays are read after Points has been emptied, so neither may be the output array.
    for (size_t I = 0; I + 1 < Polyline2.size(); ++I)
      AddSegmentSegment(Edge, TSegment2D{Polyline2[I], Polyline2[I + 1]}, Points, Eps);
    // Merges this edge's hits at the vertices of Polyline2 first; ForEdges then merges those
    // shared between the edges of Polyline1.
    RemoveDuplicatesFrom(Points, From, Eps);
  });
}

void TVxInct2D::IntersectRayPolyline(const TRay2D& Ray, const TPoint2DArray& Polyline,
                                     TPoint2DArray& Points, double Eps) {
  // This call empties Points, so filtering from index 0 touches nothing but its own results.
  IntersectSlopeLinePolyline(RayLine(Ray), Polyline, Points, Eps);
  FilterRay(Ray, Points, 0);
  RemoveDuplicatesFrom(Points, 0, 1e-8);
}

// ---------------------------------------------------------------------------
// One segarc piece

void TVxInct2D::IntersectSlopeLineSegarc(const TSlopeLine2D& S, const TSegarc2D& Segarc,
                                         TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSlopeLineSegarc(S, Segarc, Points, Eps);
}

void TVxInct2D::IntersectLineSegarc(const TLine2D& L, const TSegarc2D& Segarc,
                                    TPoint2DArray& Points, double Eps) {
  // Both targets empty Points themselves, so no clear is needed here.
  if (Segarc.IsArc)
    IntersectLineArc(L, Segarc.Arc, Points, Eps);
  else
    IntersectLineSegment(L, Segarc.Segment, Points, Eps);
}

void TVxInct2D::IntersectSegmentSegarc(const TSegment2D& Segment, const TSegarc2D& Segarc,
                                       TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSegmentSegarc(Segment, Segarc, Points, Eps);
}

void TVxInct2D::IntersectCircleSegarc(const TCircle2D& Circle, const TSegarc2D& Segarc,
                                      TPoint2DArray& Points, double Eps) {
  Points.clear();
  if (Segarc.IsArc)
    AddCircleArc(Circle, Segarc.Arc, Points, Eps);
  else
    AddSegmentCircle(Segarc.Segment, Circle, Points, Eps);
}

void TVxInct2D::IntersectArcSegarc(const TArc2D& Arc, const TSegarc2D& Segarc,
                                   TPoint2DArray& Points, double Eps) {
  Points.clear();
  // The piece goes first, so the end point rule in AddArcArc looks at the piece's ends, not at
  // those of Arc.
  if (Segarc.IsArc)
    AddArcArc(Segarc.Arc, Arc, Points, Eps);
  else
    AddSegmentArc(Segarc.Segment, Arc, Points, Eps);
}

void TVxInct2D::IntersectEllipseSegarc(const TEllipse2D& Ellipse, const TSegarc2D& Segarc,
                                       TPoint2DArray& Points, double Eps) {
  Points.clear();
  if (Segarc.IsArc)
    AddArcEllipse(Segarc.Arc, Ellipse, Points, Eps);
  else
    AddSegmentEllipse(Segarc.Segment, Ellipse, Points, Eps);
}

void TVxInct2D::IntersectPolylineSegarc(const TPoint2DArray& Polyline, const TSegarc2D& Segarc,
                                        TPoint2DArray& Points, double Eps) {
  if (Segarc.IsArc)
    IntersectArcPolyline(Segarc.Arc, Polyline, Points, Eps);
  else
    IntersectSegmentPolyline(Segarc.Segment, Polyline, Points, Eps);
}

void TVxInct2D::IntersectSegarcSegarc(const TSegarc2D& S1, const TSegarc2D& S2,
                                      TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSegarcSegarc(S1, S2, Points, Eps);
}

void TVxInct2D::IntersectRaySegarc(const TRay2D& Ray, const TSegarc2D& Segarc,
                                   TPoint2DArray& Points, double Eps) {
  Points.clear();
  AddSlopeLineSegarc(RayLine(Ray), Segarc, Points, Eps);
  // The filter is needed for segments as well as arcs, since the step before it worked with the
  // ray's full line.
  FilterRay(Ray, Points, 0);
  RemoveDuplicatesFrom(Points, 0, 1e-8);
}

// ---------------------------------------------------------------------------
// Segarc paths

namespace {

// The counterpart of ForEdges for paths: Add appends one piece's hits to Points, and the merge at
// the end removes the joints that two neighbouring pieces both report.
template <class F>
void ForPieces(const TSegarc2DArray& Segarcs, TPoint2DArray& Points, double Eps, F Add) {
  Points.clear();
  for (const TSegarc2D& Piece : Segarcs) Add(Piece);
  RemoveDuplicatesFrom(Points, 0, Eps);
}

}  // namespace

void TVxInct2D::IntersectSlopeLineSegarcs(const TSlopeLine2D& S, const TSegarc2DArray& Segarcs,
                                          TPoint2DArray& Points, double Eps) {
  ForPieces(Segarcs, Points, Eps,
            [&](const TSegarc2D& P) { AddSlopeLineSegarc(S, P, Points, Eps); });
}

void TVxInct2D::IntersectLineSegarcs(const TLine2D& L, const TSegarc2DArray& Segarcs,
                                     TPoint2DArray& Points, double Eps) {
  ForPieces(Segarcs, Points, Eps, [&](const TSegarc2D& P) {
    // Segments are solved from the line's two points with the caller's Eps, arcs through the slope
    // form.
    if (P.IsArc) {
      AddSlopeLineArc(LineOf(L.P1, L.P2), P.Arc, Points, Eps);
    } else {
      TPoint2D Q;
      if (LineSegmentPt(L, P.Segment, Eps, Q)) Points.push_back(Q);
    }
  });
}

void TVxInct2D::IntersectSegmentSegarcs(const TSegment2D& Segment, const TSegarc2DArray& Segarcs,
                                        TPoint2DArray& Points, double Eps) {
  ForPieces(Segarcs, Points, Eps,
            [&](const TSegarc2D& P) { AddSegmentSegarc(Segment, P, Points, Eps); });
}

void TVxInct2D::IntersectCircleSegarcs(const TCircle2D& Circle, const TSegarc2DArray& Segarcs,
                                       TPoint2DArray& Points, double Eps) {
  ForPieces(Segarcs, Points, Eps, [&](const TSegarc2D& P) {
    if (P.IsArc)
      AddCircleArc(Circle, P.Arc, Points, Eps);
    else
      AddSegmentCircle(P.Segment, Circle, Points, Eps);
  });
}

void TVxInct2D::IntersectArcSegarcs(const TArc2D& Arc, const TSegarc2DArray& Segarcs,
                                    TPoint2DArray& Points, double Eps) {
  ForPieces(Segarcs, Points, Eps, [&](const TSegarc2D& P) {
    if (P.IsArc)
      AddArcArc(P.Arc, Arc, Points, Eps);
    else
      AddSegmentArc(P.Segment, Arc, Points, Eps);
  });
}

void TVxInct2D::IntersectEllipseSegarcs(const TEllipse2D& Ellipse, const TSegarc2DArray& Segarcs,
                                        TPoint2DArray& Points, double Eps) {
  ForPieces(Segarcs, Points, Eps, [&](const TSegarc2D& P) {
    if (P.IsArc)
      AddArcEllipse(P.Arc, Ellipse, Points, Eps);
    else
      AddSegmentEllipse(P.Segment, Ellipse, Points, Eps);
  });
}

void TVxInct2D::IntersectSegarcSegarcs(const TSegarc2D& Segarc, const TSegarc2DArray& Segarcs,
                                       TPoint2DArray& Points, double Eps) {
  // Hands over to the path operation for the piece's own kind, which empties Points and merges at
  // the end.
  if (Segarc.IsArc)
    IntersectArcSegarcs(Segarc.Arc, Segarcs, Points, Eps);
  else
    IntersectSegmentSegarcs(Segarc.Segment, Segarcs, Points, Eps);
}

void TVxInct2D::IntersectRaySegarcs(const TRay2D& Ray, const TSegarc2DArray& Segarcs,
                                    TPoint2DArray& Points, double Eps) {
  IntersectSlopeLineSegarcs(RayLine(Ray), Segarcs, Points, Eps);
  // Runs over the merged hits of the whole path, so each piece is solved against the ray's line
  // first.
  FilterRay(Ray, Points, 0);
  RemoveDuplicatesFrom(Points, 0, 1e-8);
}

void TVxInct2D::IntersectPolylineSegarcs(const TPoint2DArray& Polyline,
                                         const TSegarc2DArray& Segarcs, TPoint2DArray& Points,
                                         double Eps) {
  // The polyline's own edges only, as in every other polyline operation: the
  // callers pass open paths (leaders, spline and fitted polyline samples),
  // where an edge from the last point back to the first would invent
  // crossings, and closed outlines that repeat their first point, whose last
  // edge would be met twice.
  Points.clear();
  if (Polyline.size() < 2 || Segarcs.empty()) return;
  // The hits come in order of the polyline's edges and, within an edge, of the pieces. They are
  // not merged here, unlike in the operations built on ForEdges.
  for (size_t I = 0; I + 1 < Polyline.size(); ++I) {
    const TSegment2D Edge{Polyline[I], Polyline[I + 1]};
    for (const TSegarc2D& Piece : Segarcs) AddSegmentSegarc(Edge, Piece, Points, Eps);
  }
}

void TVxInct2D::IntersectSegarcsSegarcs(const TSegarc2DArray& Segarcs1,
                                        const TSegarc2DArray& Segarcs2, TPoint2DArray& Points,
                                        double Eps) {
  Points.clear();
  if (Segarcs1.empty() || Segarcs2.empty()) return;
  // Tries each pair of pieces, so the cost grows with the product of both lengths. A crossing at a
  // joint is reported by the pieces on either side of it, as no merge follows.
  for (const TSegarc2D& S1 : Segarcs1)
    for (const TSegarc2D& S2 : Segarcs2) AddSegarcSegarc(S1, S2, Points, Eps);
}

// ---------------------------------------------------------------------------
// Rectangle borders

void TVxInct2D::IntersectSegmentRect(const TSegment2D& Segment, const TRect2D& Rect,
                                     TPoint2DArray& Points, double Eps) {
  Points.clear();
  // The segment is extended to its full line to use the side test of AddLineRect; the filter below
  // then cuts the result back to the segment. One lying wholly inside the rectangle ends with no
  // points.
  AddLineRect(TLine2D{Segment.P1, Segment.P2}, Rect, Points, Eps);
  KeepIf(Points, 0,
         [&](const TPoint2D& Q) { return TVxRela2D::IsPointOnSegment(Q, Segment, 1e-8); });
}

void TVxInct2D::IntersectCircleRect(const TRect2D& Rect, const TCircle2D& Circle,
                                    TPoint2DArray& Points, double Eps) {
  Points.clear();
  TSegment2D B[4];
  RectBorder(Rect, B);
  // The sides are solved at 1e-8, while the caller's Eps decides which of the found points are
  // merged.
  for (const TSegment2D& Edge : B) AddSegmentCircle(Edge, Circle, Points, 1e-8);
  // A circle through a corner meets both sides that share it.
  RemoveDuplicatesFrom(Points, 0, Eps);
}

void TVxInct2D::IntersectArcRect(const TRect2D& Rect, const TArc2D& Arc, TPoint2DArray& Points,
                                 double Eps) {
  IntersectCircleRect(Rect, TCircle2D{Arc.Center, Arc.Radius}, Points, Eps);
  // Must run before the straight parts are added, because it covers the whole array and their
  // points need not lie on the curve.
  KeepIf(Points, 0, [&](const TPoint2D& Q) { return TVxRela2D::IsPointOnArc(Q, Arc, 1e-8); });
  TSegment2D Parts[2];
  const int NP = ArcStraightParts(Arc, Parts);
  for (int I = 0; I < NP; ++I) {
    // From confines the segment test to this part's hits; starting at 0 it would throw away the
    // points on the curve and those of the other part.
    const size_t From = Points.size();
    AddLineRect(TLine2D{Parts[I].P1, Parts[I].P2}, Rect, Points, 1e-8);
    KeepIf(Points, From,
           [&](const TPoint2D& Q) { return TVxRela2D::IsPointOnSegment(Q, Parts[I], 1e-8); });
  }
}
