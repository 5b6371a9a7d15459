#include "VxDist2D.h"

#include <cmath>

#include "VxGeo2DBasic.h"
#include "VxGeo2DPrivate.h"

using namespace vxgeo_priv;

double TVxDist2D::DistanceXY(double X1, double Y1, double X2, double Y2) {
  const double DX = X1 - X2, DY = Y1 - Y2;
  const double D = std::sqrt(Sqr(DX) + Sqr(DY));
  // Where the squares leave the range of doubles (differences beyond 1e154
  // or below 1e-154) the slower hypot keeps the distance itself.
  if (std::isinf(D) || (D == 0 && (DX != 0 || DY != 0))) return std::hypot(DX, DY);
  return D;
}

double TVxDist2D::DistPointToPoint(const TPoint2D& P1, const TPoint2D& P2) {
  return DistanceXY(P1.X, P1.Y, P2.X, P2.Y);
}

double TVxDist2D::SqrDistanceXY(double X1, double Y1, double X2, double Y2) {
  return Sqr(X1 - X2) + Sqr(Y1 - Y2);
}

double TVxDist2D::SqrDistPointToPoint(const TPoint2D& P1, const TPoint2D& P2) {
  return SqrDistanceXY(P1.X, P1.Y, P2.X, P2.Y);
}

double TVxDist2D::GetSegmentLength(const TSegment2D& Segment) {
  return DistPointToPoint(Segment.P1, Segment.P2);
}

double TVxDist2D::GetArcLength(const TArc2D& Arc) {
  return Arc.Radius * 2 * M_PI * FixAngle(Arc.EndAngle - Arc.StartAngle) / 360;
}

double TVxDist2D::DistPointToLine(const TPoint2D& P, const TLine2D& Line) {
  return DistPointToPoint(P, FootOnLine(Line.P1, Line.P2, P.X, P.Y));
}

double TVxDist2D::DistPointToSlopeLine(const TPoint2D& P, const TSlopeLine2D& SlopeLine) {
  return DistPointToPoint(P, FootOnSlopeLine(SlopeLine, P.X, P.Y));
}

double TVxDist2D::DistPointToRay(const TPoint2D& P, const TRay2D& Ray) {
  // The foot on the supporting line counts when it lies ahead of the base;
  // otherwise the base is the nearest point.  Works for any angle value.
  double S, C;
  SinCosDeg(Ray.Angle, S, C);
  const double DX = P.X - Ray.Base.X, DY = P.Y - Ray.Base.Y;
  const double T = DX * C + DY * S;
  if (T > 0) return std::fabs(DY * C - DX * S);
  return std::hypot(DX, DY);
}

double TVxDist2D::DistPointToSegmentXY(double X, double Y, double X1, double Y1, double X2,
                                       double Y2) {
  if (IsSamePointXY(X1, Y1, X2, Y2, 1e-8)) return DistanceXY(X, Y, X1, Y1);
  const double DX = X2 - X1, DY = Y2 - Y1;
  // The parameter of the foot is taken with the differences scaled by a
  // power of two near the longer side (which changes no digit), so that
  // the products and the squared length of a segment longer than 1e154
  // stay within the range of doubles.  Differences each 0 or between
  // 2^-250 and 2^250 need no scaling: every product and sum is then a
  // normal number, or exact, scaled or not, and the scaled and the plain
  // sums of products give the same quotient to the last digit.
  const double AX = X - X1, AY = Y - Y1;
  const auto Plain = [](double V) {
    const double M = std::fabs(V);
    return M == 0 || (M >= 0x1p-250 && M <= 0x1p250);
  };
  double T;
  if (Plain(DX) && Plain(DY) && Plain(AX) && Plain(AY)) {
    T = (AX * DX + AY * DY) / (DX * DX + DY * DY);
  } else {
    const int Exp = std::ilogb(std::fmax(std::fabs(DX), std::fabs(DY)));
    const double SX = std::ldexp(DX, -Exp), SY = std::ldexp(DY, -Exp);
    T = (std::ldexp(AX, -Exp) * SX + std::ldexp(AY, -Exp) * SY) / (SX * SX + SY * SY);
  }
  if (T < 0) return DistanceXY(X, Y, X1, Y1);
  if (T > 1) return DistanceXY(X, Y, X2, Y2);
  return DistanceXY(X, Y, X1 + T * DX, Y1 + T * DY);
}

double TVxDist2D::DistPointToSegment(const TPoint2D& P, const TSegment2D& Segment) {
  return DistPointToSegmentXY(P.X, P.Y, Segment.P1.X, Segment.P1.Y, Segment.P2.X, Segment.P2.Y);
}

double TVxDist2D::DistPointToPolygon(const TPoint2D& P, const TPoint2DArray& Points) {
  const size_t N = Points.size();
  if (N < 3) return 0;
  double Best =
      DistPointToSegmentXY(P.X, P.Y, Points[0].X, Points[0].Y, Points[N - 1].X, Points[N - 1].Y);
  for (size_t I = 0; I + 1 < N; ++I) {
    const double D =
        DistPointToSegmentXY(P.X, P.Y, Points[I].X, Points[I].Y, Points[I + 1].X, Points[I + 1].Y);
    if (D < Best) Best = D;
  }
  return Best;
}

double TVxDist2D::DistPointToCircle(const TPoint2D& P, const TCircle2D& Circle) {
  return DistPointToPoint(P, NearestOnCircle(P, Circle.Center, Circle.Radius));
}

double TVxDist2D::DistPointToArc(const TPoint2D& P, const TArc2D& Arc) {
  return DistPointToPoint(P, NearestOnArc(P, Arc));
}

double TVxDist2D::DistPointToEllipse(const TPoint2D& P, const TEllipse2D& Ellipse) {
  // The ellipse points on the line through P and the centre; the nearer one.
  TPoint2D Found[2];
  const int N = SlopeLineEllipseCurve(LineToSlopeLine(P, Ellipse.Center), Ellipse, 1e-8, Found);
  if (N == 1) return DistPointToPoint(P, Found[0]);
  if (N == 2) return std::sqrt(std::fmin(SqrDist(P, Found[0]), SqrDist(P, Found[1])));
  // An elliptical arc that line misses: its nearer end point.
  const TPoint2D S = EllipsePt(Ellipse, Ellipse.StartAngle);
  const TPoint2D E = EllipsePt(Ellipse, Ellipse.EndAngle);
  return std::sqrt(std::fmin(SqrDist(P, S), SqrDist(P, E)));
}

double TVxDist2D::DistPointToSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs) {
  if (Segarcs.empty()) return 0;
  double Best = -1;
  for (const TSegarc2D& S : Segarcs) {
    const double D = S.IsArc ? DistPointToArc(P, S.Arc) : DistPointToSegment(P, S.Segment);
    if (Best < 0 || D < Best) Best = D;
  }
  return Best;
}
