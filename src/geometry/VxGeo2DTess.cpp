// Bounds, key points, ellipse parameters and tessellation.
#include "VxGeo2DTess.h"

#include <algorithm>
#include <cmath>

#include "VxGeo2D.h"

namespace {

inline double Sqr(double X) { return X * X; }

inline double SqrDist(const TPoint2D& A, const TPoint2D& B) {
  return Sqr(A.X - B.X) + Sqr(A.Y - B.Y);
}

inline bool IsNull(double X) { return IsEqual(X, 0.0); }

// Nearest integer, ties to the even neighbour.
int64_t RoundHalfEven(double X) {
  const double F = std::floor(X);
  const double Diff = X - F;
  if (Diff > 0.5) return static_cast<int64_t>(F) + 1;
  if (Diff < 0.5) return static_cast<int64_t>(F);
  const int64_t I = static_cast<int64_t>(F);
  return (I % 2 == 0) ? I : I + 1;
}

// The chord count an arc of the given sweep gets when the caller leaves it
// open: half the sweep in degrees, at least one.
int32_t DefaultChordCount(double Sweep) {
  const int64_t N = RoundHalfEven(Sweep / 2.0);
  return static_cast<int32_t>(std::clamp<int64_t>(N, 1, 1 << 20));
}

inline bool IsWide(double Width) { return Width >= 0 && !IsNull(Width); }

// Appends Count + 1 points of the circle about Center at the angles
// Start + k*Sweep/Count (degrees), the last one at LastAngle itself, reversed
// when Reverse.  The inner points come from rotating the first direction by a
// fixed step, so each point costs a few multiplications.
void AppendCirclePoints(TPoint2DArray& Out, const TPoint2D& Center, double Radius, double Start,
                        double Sweep, double LastAngle, int32_t Count, bool Reverse) {
  const size_t First = Out.size();
  double S, C;
  SinCosDeg(Start, S, C);
  double SS, CS;
  SinCosDeg(Sweep / Count, SS, CS);
  for (int32_t K = 0; K < Count; ++K) {
    Out.push_back(TPoint2D{Center.X + Radius * C, Center.Y + Radius * S});
    const double NC = C * CS - S * SS;
    S = S * CS + C * SS;
    C = NC;
  }
  Out.push_back(GetCirclePoint(Center, Radius, LastAngle));
  if (Reverse) std::reverse(Out.begin() + static_cast<std::ptrdiff_t>(First), Out.end());
}

// Points of a plain arc appended to Out; nothing for an empty arc.
void AppendArcPoints(TPoint2DArray& Out, const TArc2D& Arc, int32_t Count) {
  if (Arc.Radius <= 0 || IsEqual(Arc.StartAngle, Arc.EndAngle)) return;
  const double S = FixAngle(Arc.StartAngle);
  const double E = FixAngle(Arc.EndAngle);
  const double W = FixAngle(E - S);
  if (Count <= 0) Count = DefaultChordCount(W);
  AppendCirclePoints(Out, Arc.Center, Arc.Radius, S, W, Arc.EndAngle, Count, Arc.IsCW);
}

int32_t ArcPointCount(const TArc2D& Arc, int32_t Count) {
  if (Arc.Radius <= 0 || IsEqual(Arc.StartAngle, Arc.EndAngle)) return 0;
  if (Count <= 0)
    Count = DefaultChordCount(FixAngle(FixAngle(Arc.EndAngle) - FixAngle(Arc.StartAngle)));
  return Count + 1;
}

// Points of a plain ellipse appended to Out at equal parameter steps.
void AppendEllipsePoints(TPoint2DArray& Out, const TEllipse2D& E, int32_t Count) {
  const double S = FixAngle(E.StartAngle);
  const double W = FixAngle(FixAngle(E.EndAngle) - S);
  if (Count < 1) Count = DefaultChordCount(W);
  const size_t First = Out.size();
  double SR, CR;
  SinCosDeg(E.Rotation, SR, CR);
  // Axis vectors scaled by the radii: point = Center + cos t * U + sin t * V.
  const double UX = E.RadiusX * CR, UY = E.RadiusX * SR;
  const double VX = -E.RadiusY * SR, VY = E.RadiusY * CR;
  double ST, CT;
  SinCosDeg(E.StartAngle, ST, CT);
  double SS, CS;
  SinCosDeg(W / Count, SS, CS);
  for (int32_t K = 0; K < Count; ++K) {
    Out.push_back(TPoint2D{E.Center.X + CT * UX + ST * VX, E.Center.Y + CT * UY + ST * VY});
    const double NC = CT * CS - ST * SS;
    ST = ST * CS + CT * SS;
    CT = NC;
  }
  Out.push_back(GetEllipsePoint(E, true, E.EndAngle));
  if (E.IsCW) std::reverse(Out.begin() + static_cast<std::ptrdiff_t>(First), Out.end());
}

inline double SignedGrow(double Radius, double By) {
  return Radius < 0 ? Radius - By : Radius + By;
}

}  // namespace

// ---------------------------------------------------------------------------
// Extreme points and bounds

TPoint2D GetMaxXPoint(const TPoint2D& P1, const TPoint2D& P2) { return P1.X > P2.X ? P1 : P2; }
TPoint2D GetMinXPoint(const TPoint2D& P1, const TPoint2D& P2) { return P1.X < P2.X ? P1 : P2; }
TPoint2D GetMaxYPoint(const TPoint2D& P1, const TPoint2D& P2) { return P1.Y > P2.Y ? P1 : P2; }
TPoint2D GetMinYPoint(const TPoint2D& P1, const TPoint2D& P2) { return P1.Y < P2.Y ? P1 : P2; }

TPoint2D GetLeftmostPoint(const TPoint2DArray& Points) {
  if (Points.empty()) return TPoint2D{};
  TPoint2D Best = Points[0];
  for (const TPoint2D& P : Points)
    if (P.X < Best.X) Best = P;
  return Best;
}

void GetNearestPointOfPointsEx(const TPoint2DArray& Points, const TPoint2D& P, int32_t& Index,
                               TPoint2D& Point) {
  Index = -1;
  Point = TPoint2D{};
  double Best = 0;
  for (size_t I = 0; I < Points.size(); ++I) {
    const double D = SqrDist(Points[I], P);
    if (I == 0 || D < Best) {
      Best = D;
      Index = static_cast<int32_t>(I);
      Point = Points[I];
    }
  }
}

TPoint2D GetNearestPointOfPoints(const TPoint2DArray& Points, const TPoint2D& P) {
  int32_t Index;
  TPoint2D Point;
  GetNearestPointOfPointsEx(Points, P, Index, Point);
  return Point;
}

TRect2D MakeBoundsRectXY(double X1, double Y1, double X2, double Y2) {
  return TRect2D{FloatMin(X1, X2), FloatMin(Y1, Y2), FloatMax(X1, X2), FloatMax(Y1, Y2)};
}

TRect2D MakeBoundsRect(const TPoint2D& P1, const TPoint2D& P2) {
  return MakeBoundsRectXY(P1.X, P1.Y, P2.X, P2.Y);
}

// A negative radius (a circle scaled by a negative factor) still gives a
// normalised rectangle.
TRect2D GetCircleBounds(const TCircle2D& Circle) {
  const double R = std::fabs(Circle.Radius);
  return TRect2D{Circle.Center.X - R, Circle.Center.Y - R, Circle.Center.X + R,
                 Circle.Center.Y + R};
}

TRect2D GetEllipseBounds(const TEllipse2D& Ellipse) {
  const double R = std::max(std::fabs(Ellipse.RadiusX), std::fabs(Ellipse.RadiusY));
  return TRect2D{Ellipse.Center.X - R, Ellipse.Center.Y - R, Ellipse.Center.X + R,
                 Ellipse.Center.Y + R};
}

void GetPointsBounds(const TPoint2DArray& Points, TRect2D& Rect) {
  Rect = TRect2D{};
  if (Points.empty()) return;
  Rect = TRect2D{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (size_t I = 1; I < Points.size(); ++I) {
    const TPoint2D& P = Points[I];
    if (P.X < Rect.X1)
      Rect.X1 = P.X;
    else if (P.X > Rect.X2)
      Rect.X2 = P.X;
    if (P.Y < Rect.Y1)
      Rect.Y1 = P.Y;
    else if (P.Y > Rect.Y2)
      Rect.Y2 = P.Y;
  }
}

TRect2D GetPointsBounds(const TPoint2DArray& Points) {
  TRect2D R;
  GetPointsBounds(Points, R);
  return R;
}

TRect2D GetSegarcsBounds(const TSegarc2DArray& Segarcs) {
  // The bounds of the end points of the segments and the key points of the
  // arcs, in their order, taken as they come.
  TRect2D R{};
  bool First = true;
  const auto Take = [&](const TPoint2D& P) {
    if (First) {
      R = TRect2D{P.X, P.Y, P.X, P.Y};
      First = false;
      return;
    }
    if (P.X < R.X1)
      R.X1 = P.X;
    else if (P.X > R.X2)
      R.X2 = P.X;
    if (P.Y < R.Y1)
      R.Y1 = P.Y;
    else if (P.Y > R.Y2)
      R.Y2 = P.Y;
  };
  TPoint2DArray Key;
  for (const TSegarc2D& S : Segarcs) {
    if (S.IsArc) {
      GetArcKeyPoints(S.Arc, Key);
      for (const TPoint2D& P : Key) Take(P);
    } else {
      Take(S.Segment.P1);
      Take(S.Segment.P2);
    }
  }
  return R;
}

// ---------------------------------------------------------------------------
// End, quadrant and key points

void GetArcEndPoints(const TArc2D& Arc, TPoint2DArray& Points) {
  Points.clear();
  if (Arc.Radius <= 0) return;
  const TPoint2D S = ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius);
  const TPoint2D E = ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius);
  if (Arc.IsCW)
    Points = {E, S};
  else
    Points = {S, E};
}

namespace {

// The multiples of 90 degrees strictly inside the sweep from Start to End,
// in counter-clockwise order (values above 360 kept as they are).
template <class TPlace>
void QuadrantPoints(double StartAngle, double EndAngle, bool IsCW, TPoint2DArray& Points,
                    TPlace Place) {
  Points.clear();
  const double S = FixAngle(StartAngle);
  double E = FixAngle(EndAngle);
  if (E < S) E += 360.0;
  for (double A = GetAngleQuadrant(S) * 90.0; A < E; A += 90.0) Points.push_back(Place(A));
  if (IsCW) std::reverse(Points.begin(), Points.end());
}

}  // namespace

void GetArcQuadrantPoints(const TArc2D& Arc, TPoint2DArray& Points) {
  QuadrantPoints(Arc.StartAngle, Arc.EndAngle, Arc.IsCW, Points,
                 [&](double A) { return GetCirclePoint(Arc.Center, Arc.Radius, A); });
}

void GetEllipseQuadrantPoints(const TEllipse2D& Ellipse, TPoint2DArray& Points) {
  QuadrantPoints(Ellipse.StartAngle, Ellipse.EndAngle, Ellipse.IsCW, Points,
                 [&](double A) { return GetEllipsePoint(Ellipse, true, A); });
}

void GetArcKeyPoints(const TArc2D& Arc, TPoint2DArray& Points) {
  Points.clear();
  if (Arc.Radius <= DefaultEps) return;
  TPoint2DArray Ends, Quads;
  GetArcEndPoints(Arc, Ends);
  GetArcQuadrantPoints(Arc, Quads);
  Points.reserve(Quads.size() + 2);
  Points.push_back(Ends[0]);
  Points.insert(Points.end(), Quads.begin(), Quads.end());
  Points.push_back(Ends[1]);
}

void GetSegarcEndPoints(const TSegarc2D& Segarc, TPoint2DArray& Points) {
  if (Segarc.IsArc)
    GetArcEndPoints(Segarc.Arc, Points);
  else
    Points = {Segarc.Segment.P1, Segarc.Segment.P2};
}

// ---------------------------------------------------------------------------
// Ellipse parameters and points

// Along an axis, or on a circle, the direction is the parameter.  Otherwise
// the point (|Rx| cos t, |Ry| sin t) seen in direction f has
// tan t = (|Rx| / |Ry|) tan f, taken in f's half plane.  Negative radii then
// mirror the parameter on their axis.
double EllipseAngleToParam(double RadiusX, double RadiusY, double Angle) {
  const double F = FixAngle(Angle);
  double Base;
  if (IsNull(F) || IsEqual(F, 90.0) || IsEqual(F, 180.0) || IsEqual(F, 270.0) ||
      IsEqual(F, 360.0) || IsEqual(RadiusX, RadiusY)) {
    Base = F;
  } else {
    double S, C;
    SinCosDeg(F, S, C);
    Base = FixAngle(ArcTan2Deg(std::fabs(RadiusX) * S, std::fabs(RadiusY) * C));
  }
  if (RadiusX < 0 && RadiusY < 0) return FixAngle(Base + 180.0);
  if (RadiusX < 0) return FixAngle(180.0 - Base);
  if (RadiusY < 0) return FixAngle(-Base);
  return Base;
}

TPoint2D GetCirclePoint(const TPoint2D& Center, double Radius, double Angle) {
  double S, C;
  SinCosDeg(Angle, S, C);
  return TPoint2D{Center.X + Radius * C, Center.Y + Radius * S};
}

TPoint2D GetEllipsePointXY(double CenterX, double CenterY, bool IsParam, double RadiusX,
                           double RadiusY, double Rotation, double Angle) {
  const double T = IsParam ? Angle : EllipseAngleToParam(RadiusX, RadiusY, Angle);
  double S, C, ST, CT;
  SinCosDeg(Rotation, S, C);
  SinCosDeg(T, ST, CT);
  return TPoint2D{CenterX + CT * RadiusX * C - ST * RadiusY * S,
                  CenterY + CT * RadiusX * S + ST * RadiusY * C};
}

TPoint2D GetEllipsePointEx(const TPoint2D& Center, bool IsParam, double RadiusX, double RadiusY,
                           double Rotation, double Angle) {
  return GetEllipsePointXY(Center.X, Center.Y, IsParam, RadiusX, RadiusY, Rotation, Angle);
}

TPoint2D GetEllipsePoint(const TEllipse2D& Ellipse, bool IsParam, double Angle) {
  return GetEllipsePointXY(Ellipse.Center.X, Ellipse.Center.Y, IsParam, Ellipse.RadiusX,
                           Ellipse.RadiusY, Ellipse.Rotation, Angle);
}

// ---------------------------------------------------------------------------
// Tessellation

void SegmentToPoints(const TSegment2D& Segment, TPoint2DArray& Points, double Width) {
  Points.clear();
  if (!IsWide(Width)) {
    Points = {Segment.P1, Segment.P2};
    return;
  }
  const double A = GetAngle(Segment.P1, Segment.P2);
  const double H = Width / 2.0;
  Points.reserve(5);
  Points.push_back(ShiftPoint(Segment.P1, A + 90.0, H));
  Points.push_back(ShiftPoint(Segment.P1, A - 90.0, H));
  Points.push_back(ShiftPoint(Segment.P2, A - 90.0, H));
  Points.push_back(ShiftPoint(Segment.P2, A + 90.0, H));
  Points.push_back(Points[0]);
}

void ArcToPoints(const TArc2D& Arc, int32_t Count, TPoint2DArray& Points, double Width) {
  Points.clear();
  if (!IsWide(Width)) {
    Points.reserve(static_cast<size_t>(ArcPointCount(Arc, Count)));
    AppendArcPoints(Points, Arc, Count);
    return;
  }
  TArc2D Outer = Arc;
  Outer.Radius = Arc.Radius + Width / 2.0;
  TArc2D Inner = Arc;
  Inner.Radius = Arc.Radius - Width / 2.0;
  Inner.IsCW = !Arc.IsCW;
  const int32_t N = ArcPointCount(Outer, Count) + ArcPointCount(Inner, Count);
  if (N == 0) return;
  Points.reserve(static_cast<size_t>(N) + 1);
  AppendArcPoints(Points, Outer, Count);
  AppendArcPoints(Points, Inner, Count);
  Points.push_back(Points[0]);
}

void CircleToPoints(const TCircle2D& Circle, int32_t Count, TPoint2DArray& Points, double Width) {
  if (IsWide(Width)) {
    ArcToPoints(TArc2D{Circle.Center, Circle.Radius, 0, 360, false, akCurve}, Count, Points, Width);
    return;
  }
  Points.clear();
  if (Circle.Radius <= 0) return;
  if (Count <= 0) Count = 180;
  Points.reserve(static_cast<size_t>(Count) + 1);
  AppendCirclePoints(Points, Circle.Center, Circle.Radius, 0, 360, 360, Count, false);
}

// Wide outlines grow and shrink each radius by Width/2 in magnitude, so that
// a mirrored (negative) radius keeps its sign; an inner ellipse that would
// turn inside out adds no points.
void EllipseToPoints(const TEllipse2D& Ellipse, int32_t Count, TPoint2DArray& Points,
                     double Width) {
  Points.clear();
  if (IsNull(Ellipse.RadiusX) && IsNull(Ellipse.RadiusY)) return;
  const int32_t N =
      Count >= 1
          ? Count
          : DefaultChordCount(FixAngle(FixAngle(Ellipse.EndAngle) - FixAngle(Ellipse.StartAngle)));
  if (!IsWide(Width)) {
    Points.reserve(static_cast<size_t>(N) + 1);
    AppendEllipsePoints(Points, Ellipse, N);
    return;
  }
  const double H = Width / 2.0;
  TEllipse2D Outer = Ellipse;
  Outer.RadiusX = SignedGrow(Ellipse.RadiusX, H);
  Outer.RadiusY = SignedGrow(Ellipse.RadiusY, H);
  TEllipse2D Inner = Ellipse;
  Inner.RadiusX = SignedGrow(Ellipse.RadiusX, -H);
  Inner.RadiusY = SignedGrow(Ellipse.RadiusY, -H);
  Inner.IsCW = !Ellipse.IsCW;
  const bool HasInner = std::fabs(Ellipse.RadiusX) > H && std::fabs(Ellipse.RadiusY) > H;
  Points.reserve(static_cast<size_t>(N + 1) * (HasInner ? 2 : 1) + 1);
  AppendEllipsePoints(Points, Outer, N);
  if (HasInner) AppendEllipsePoints(Points, Inner, N);
  Points.push_back(Points[0]);
}

// An arc piece without a positive radius contributes its Segment points.
void SegarcsToPoints(const TSegarc2DArray& Segarcs, bool Coarse, TPoint2DArray& Points) {
  Points.clear();
  size_t Total = 0;
  for (const TSegarc2D& S : Segarcs) {
    if (!S.IsArc || S.Arc.Radius <= 0)
      Total += 2;
    else
      Total += Coarse ? 3 : static_cast<size_t>(ArcPointCount(S.Arc, 0));
  }
  Points.reserve(Total);
  for (const TSegarc2D& S : Segarcs) {
    const bool Straight = !S.IsArc || S.Arc.Radius <= 0;
    TPoint2D First;
    if (Straight)
      First = S.Segment.P1;
    else
      First =
          ShiftPoint(S.Arc.Center, S.Arc.IsCW ? S.Arc.EndAngle : S.Arc.StartAngle, S.Arc.Radius);
    if (!Points.empty() && IsEqualPoint(Points.back(), First)) Points.pop_back();
    if (Straight) {
      Points.push_back(S.Segment.P1);
      Points.push_back(S.Segment.P2);
    } else if (Coarse) {
      Points.push_back(First);
      Points.push_back(GetArcMidPoint(S.Arc));
      Points.push_back(
          ShiftPoint(S.Arc.Center, S.Arc.IsCW ? S.Arc.StartAngle : S.Arc.EndAngle, S.Arc.Radius));
    } else {
      const size_t Before = Points.size();
      AppendArcPoints(Points, S.Arc, 0);
      // An empty arc (equal angles) still marks its place in the path.
      if (Points.size() == Before) Points.push_back(First);
    }
  }
}

// ---------------------------------------------------------------------------
// Chord count on screen

int32_t GetArcSegmentCount(int32_t Size, double Scale, double Radius, double Sweep) {
  // A sweep that is no number (geometry beyond the range of doubles) counts
  // as a full turn, as a null one does; a radius that is none gets the
  // minimum below.
  double W = std::isfinite(Sweep) ? FixAngle(Sweep) : 360.0;
  if (!(std::fabs(W) > 1e-6)) W = 360.0;
  double S = std::fabs(Scale);
  if (!(S > 0)) S = 1.0;
  double Max = 400.0;
  if (Size > 1000) Max = static_cast<double>(RoundHalfEven(400.0 * Size / 1000.0));
  const double F = W / 360.0;
  double Min = std::trunc(8.99 * F);
  if (Min < 1) Min = 1;
  double T = std::sqrt(static_cast<double>(Size) * std::fabs(Radius) / S) * 0.3222 * F;
  if (!(T >= Min))  // also a NaN from a negative size
    T = Min;
  else if (T > Max)
    T = Max;
  int32_t N = static_cast<int32_t>(std::trunc(T));
  if (std::fabs(F - 1.0) < 1e-8 && N % 4 != 0) N = N + 4 - (N % 4);
  return N;
}
