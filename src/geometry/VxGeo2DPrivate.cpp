/*
 * Finds perpendicular feet and nearest points, converts ellipse directions to parameters, lists
 * the straight edges of sectors and chords, meets lines with ellipses and tests or thins point
 * lists. The functions share no state; results come back by value or in buffers the caller owns,
 * where only the returned number of entries is valid. Angles are in degrees, and ellipse positions
 * are parameters, not directions seen from the centre.
 */
#include "VxGeo2DPrivate.h"

#include <cmath>

namespace vxgeo_priv {

// Solves for positive radii first, then mirrors the parameter for negative ones. With radii 2 and
// 1, direction 45 gives atan2(2, 1), about 63.4; with RadiusX = -2 it becomes 180 - 63.4 = 116.6.
double EllipseDirToParam(double RadiusX, double RadiusY, double Angle) {
  const double F = FixAngle(Angle);
  double Base;
  // On the axes and for equal radii, direction and parameter coincide, so Angle passes through
  // without rounding.
  if (IsEqual(F, 0.0, 1e-8) || IsEqual(F, 90.0, 1e-8) || IsEqual(F, 180.0, 1e-8) ||
      IsEqual(F, 270.0, 1e-8) || IsEqual(F, 360.0, 1e-8) || IsEqual(RadiusX, RadiusY, 1e-8)) {
    Base = Angle;
  } else {
    double S, C;
    SinCosDeg(F, S, C);
    Base = FixAngle(ArcTan2Deg(std::fabs(RadiusX) * S, std::fabs(RadiusY) * C));
  }
  const bool NegX = RadiusX < 0, NegY = RadiusY < 0;
  if (NegX && NegY) return FixAngle(Base + 180);
  if (NegX) return FixAngle(180 - Base);
  if (NegY) return FixAngle(-Base);
  return Base;
}

TPoint2D FootOnLine(const TPoint2D& P1, const TPoint2D& P2, double X, double Y) {
  // The axis-parallel cases must go first: K would be zero or infinite below, and -1 / K needs a
  // finite non-zero slope.
  if (IsEqual(P1.Y, P2.Y, 1e-8)) return TPoint2D{X, P1.Y};
  if (IsEqual(P1.X, P2.X, 1e-8)) return TPoint2D{P1.X, Y};
  const double K = (P2.Y - P1.Y) / (P2.X - P1.X);
  const double KP = -1 / K;
  const double M = Y - KP * X;
  const double RX = (M - (P1.Y - P1.X * K)) / (K - KP);
  return TPoint2D{RX, M + KP * RX};
}

TPoint2D FootOnSlopeLine(const TSlopeLine2D& S, double X, double Y) {
  // Without a slope, B holds the line's x coordinate.
  if (!S.HasSlope) return TPoint2D{S.B, Y};
  if (IsEqual(S.K, 0.0, 1e-8)) return TPoint2D{X, S.B};
  const double KP = -1 / S.K;
  const double RX = (S.B - (Y - KP * X)) / (KP - S.K);
  return TPoint2D{RX, S.B + S.K * RX};
}

TPoint2D NearestOnCircle(const TPoint2D& P, const TPoint2D& Center, double Radius) {
  const double D = Dist(P, Center);
  if (D == 0) return TPoint2D{Center.X + Radius, Center.Y};
  const double F = Radius / D;
  return TPoint2D{Center.X + (P.X - Center.X) * F, Center.Y + (P.Y - Center.Y) * F};
}

TPoint2D NearestOnArc(const TPoint2D& P, const TArc2D& Arc) {
  const TPoint2D Q = NearestOnCircle(P, Arc.Center, Arc.Radius);
  double Dir = ArcTan2Deg(Q.Y - Arc.Center.Y, Q.X - Arc.Center.X);
  // At radius zero the direction is undefined, but Q, S and E then coincide, so either branch
  // gives practically the same point.
  if (IsEqual(Arc.Radius, 0.0, 1e-8)) Dir = -1;
  if (IsAngleBetween(Dir, Arc.StartAngle, Arc.EndAngle, 0.0001)) return Q;
  const TPoint2D S = CirclePt(Arc.Center, Arc.Radius, Arc.StartAngle);
  const TPoint2D E = CirclePt(Arc.Center, Arc.Radius, Arc.EndAngle);
  return SqrDist(S, P) < SqrDist(E, P) ? S : E;
}

int ArcStraightParts(const TArc2D& Arc, TSegment2D Parts[2]) {
  if (Arc.Kind == akCurve) return 0;
  const TPoint2D S = CirclePt(Arc.Center, Arc.Radius, Arc.StartAngle);
  const TPoint2D E = CirclePt(Arc.Center, Arc.Radius, Arc.EndAngle);
  if (Arc.Kind == akChord) {
    Parts[0] = TSegment2D{S, E};
    return 1;
  }
  Parts[0] = TSegment2D{S, Arc.Center};
  Parts[1] = TSegment2D{E, Arc.Center};
  return 2;
}

int EllipseStraightParts(const TEllipse2D& E, TSegment2D Parts[2]) {
  if (E.Kind == akCurve || IsFullEllipse(E)) return 0;
  const TPoint2D S = EllipsePt(E, E.StartAngle);
  const TPoint2D T = EllipsePt(E, E.EndAngle);
  if (E.Kind == akChord) {
    Parts[0] = TSegment2D{S, T};
    return 1;
  }
  Parts[0] = TSegment2D{S, E.Center};
  Parts[1] = TSegment2D{T, E.Center};
  return 2;
}

// Putting the ellipse point at parameter t into the line equation gives B cos t + A sin t = C. For
// radii 2 and 1 about the origin and the line y = 0.5, Phi is 90 and Psi 60, hence parameters 150
// and 30.
int SlopeLineEllipseCurve(const TSlopeLine2D& S, const TEllipse2D& E, double Eps, TPoint2D Out[2]) {
  double SR, CR;
  SinCosDeg(E.Rotation, SR, CR);
  double A, B, C;
  if (S.HasSlope) {
    A = E.RadiusY * (CR + S.K * SR);
    B = E.RadiusX * (SR - S.K * CR);
    C = S.K * E.Center.X - E.Center.Y + S.B;
  } else {
    A = E.RadiusY * SR;
    B = -E.RadiusX * CR;
    C = E.Center.X - S.B;
  }
  const double M = std::hypot(A, B);
  // Zero radii, for instance, leave no equation to solve; the negated test also stops NaN.
  if (!(M > 0)) return 0;
  double Ratio = C / M;
  // A tangent line computed in floating point can land a hair beyond 1.
  if (std::fabs(Ratio) > 1) {
    if (std::fabs(Ratio) - 1 > 1e-10) return 0;
    Ratio = Ratio > 0 ? 1 : -1;
  }
  // B' cos t + A' sin t = m cos(t - phi) with phi the direction of (B', A').
  const double Phi = ArcTan2Deg(A, B);
  const double Psi = ArcCosDeg(Ratio);
  const double T[2] = {FixAngle(Phi + Psi), FixAngle(Phi - Psi)};
  int N = 0;
  for (double Ti : T)
    if (EllipseSweepHas(E, Ti)) Out[N++] = EllipsePt(E, Ti);
  if (N == 2 && IsEqualPoint(Out[0], Out[1], Eps)) N = 1;
  return N;
}

bool CrossingInside(double X, double Y, const TPoint2D* Pts, size_t N) {
  if (N < 3) return false;
  bool Inside = false;
  for (size_t I = 0, J = N - 1; I < N; J = I++) {
    const TPoint2D& A = Pts[I];
    const TPoint2D& B = Pts[J];
    // The half-open height test counts a vertex shared by two rising edges once and skips
    // horizontal edges, which would divide by zero.
    if (((A.Y <= Y && Y < B.Y) || (B.Y <= Y && Y < A.Y)) &&
        A.X + (B.X - A.X) * (Y - A.Y) / (B.Y - A.Y) > X)
      Inside = !Inside;
  }
  return Inside;
}

void RemoveDuplicatesFrom(TPoint2DArray& Points, size_t From, double Eps) {
  for (size_t I = From; I < Points.size(); ++I) {
    // W never passes R, so compacting overwrites no unread point.
    size_t W = I + 1;
    for (size_t R = I + 1; R < Points.size(); ++R)
      if (!IsEqualPoint(Points[I], Points[R], Eps)) Points[W++] = Points[R];
    Points.resize(W);
  }
}

}  // namespace vxgeo_priv
