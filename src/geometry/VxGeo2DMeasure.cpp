// Areas, centres, transforms and nearest points.
#include "VxGeo2DMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "VxGeo2D.h"

namespace {

// Measures, transforms and nearest-point searches work on plain values: results are returned or
// written to Out arrays, and no state is kept between calls. Angles are in degrees, except inside
// the ellipse search, which runs in radians and converts at its edges. For a Segarc, lengths and
// nearest points follow IsArc, while transforms convert both its Arc and its Segment, because the
// area code reads the chord of an arc piece from Segment. Array versions apply the single-item
// function or its formula per element.
constexpr double kPi = std::numbers::pi;

inline double Sqr(double X) { return X * X; }

// Left squared because the callers just compare distances, and the square root would not change
// their order.
inline double SqrDist(const TPoint2D& A, const TPoint2D& B) {
  return Sqr(A.X - B.X) + Sqr(A.Y - B.Y);
}

inline bool IsNull(double X) { return IsEqual(X, 0.0); }

inline TPoint2D InvalidPoint() { return TPoint2D{InvalidValue, InvalidValue}; }

// A full arc or ellipse is written 0 to 360.
inline bool IsFullSweep(double StartAngle, double EndAngle) {
  // The test is for the literal pair 0 and 360. Callers use it to leave the angles of a full turn
  // alone, since recomputing both ends from points would give one direction twice and lose the
  // sweep.
  return IsNull(StartAngle) && IsEqual(EndAngle, 360.0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Measures and centres

double GetRectArea(const TRect2D& Rect) { return (Rect.X2 - Rect.X1) * (Rect.Y2 - Rect.Y1); }

// Shoelace sum over the edges, with the last point joined to the first, so the contour need not
// repeat its start. The absolute value makes the result independent of orientation. For (0,0),
// (2,0), (2,1), (0,1) the terms are 0, 0, 2, 2, the sum is 4 and the area 2.
double GetPolygonArea(const TPoint2DArray& Points) {
  const size_t N = Points.size();
  if (N < 3) return 0;
  double Sum = 0;
  for (size_t I = 0; I < N; ++I) {
    const TPoint2D& Prev = Points[I == 0 ? N - 1 : I - 1];
    const TPoint2D& Cur = Points[I];
    Sum += Prev.X * Cur.Y - Prev.Y * Cur.X;
  }
  return std::fabs(Sum / 2.0);
}

// The sweep is taken from StartAngle counter-clockwise to EndAngle; IsCW plays no part. An open
// curve encloses nothing and gives 0.
double GetArcArea(const TArc2D& Arc, TVxArcKind Kind) {
  const double Sweep = FixAngle(Arc.EndAngle - Arc.StartAngle);
  switch (Kind) {
    case akCurve: return 0;
    case akSector: return Sqr(Arc.Radius) * kPi * Sweep / 360.0;
    case akChord: {
      const double Sector = Sqr(Arc.Radius) * kPi * Sweep / 360.0;
      // At 180 degrees the chord passes through the centre, the triangle is flat and the sector is
      // already the answer.
      if (IsEqual(Sweep, 180.0)) return Sector;
      const TPoint2DArray Triangle{Arc.Center, ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius),
                                   ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius)};
      const double T = GetPolygonArea(Triangle);
      // Below 180 degrees the triangle from the centre to the chord lies inside the sector and is
      // cut off; above it the triangle fills the gap between sector and chord. With radius 2, a 90
      // degree sweep gives pi - 2, and 270 degrees gives 3 pi + 2.
      return Sweep < 180.0 ? Sector - T : Sector + T;
    }
  }
  return 0;
}

// Takes the polygon formed by the chords of the pieces and corrects it by the circular segment of
// each arc. The pieces must follow one another as a contour, and an arc piece must hold its end
// points in Segment. A square of side 2 with one side replaced by a half circle of radius 1 gives
// 4 + pi/2 when it bulges out and 4 - pi/2 when it bulges in.
double GetSegarcsArea(const TSegarc2DArray& Segarcs) {
  TPoint2DArray Chords;
  Chords.reserve(Segarcs.size() * 2);
  for (const TSegarc2D& S : Segarcs) {
    // The start of a piece is added just when it does not coincide with the end of the previous
    // one, so joined pieces share a vertex and a gap is bridged by a straight edge.
    if (Chords.empty() || NotEqualPoint(Chords.back(), S.Segment.P1))
      Chords.push_back(S.Segment.P1);
    Chords.push_back(S.Segment.P2);
  }
  double Area = GetPolygonArea(Chords);
  for (const TSegarc2D& S : Segarcs) {
    if (!S.IsArc) continue;
    const double C = GetArcArea(S.Arc, akChord);
    // The middle of the arc tells the side of the bulge: inside the chord polygon the arc bites
    // area away, outside it adds some.
    if (IsPointInPolygonByCrossing(GetArcMidPoint(S.Arc), Chords, DefaultEps))
      Area -= C;
    else
      Area += C;
  }
  return Area;
}

double GetPolylineLength(const TPoint2DArray& Points, bool Closed) {
  const size_t N = Points.size();
  if (N == 0) return 0;
  double L = 0;
  for (size_t I = 1; I < N; ++I) L += DistPointToPoint(Points[I - 1], Points[I]);
  // The closing edge is added even if the last point repeats the first, where it contributes
  // nothing. Two distinct points with Closed set count their distance twice.
  if (Closed) L += DistPointToPoint(Points[N - 1], Points[0]);
  return L;
}

double GetSegarcsLength(const TSegarc2DArray& Segarcs) {
  double L = 0;
  for (const TSegarc2D& S : Segarcs)
    L += S.IsArc ? GetArcLength(S.Arc) : GetSegmentLength(S.Segment);
  return L;
}

TPoint2D GetRectCenter(const TRect2D& Rect) {
  return TPoint2D{(Rect.X1 + Rect.X2) / 2.0, (Rect.Y1 + Rect.Y2) / 2.0};
}

TPoint2D GetBoundsCenter(const TRect2D& Rect) { return GetRectCenter(Rect); }

TPoint2D MidPointXY(double X1, double Y1, double X2, double Y2) {
  return TPoint2D{(X1 + X2) / 2.0, (Y1 + Y2) / 2.0};
}

TPoint2D GetMidPoint(const TPoint2D& P1, const TPoint2D& P2) {
  return MidPointXY(P1.X, P1.Y, P2.X, P2.Y);
}

TPoint2D GetSegmentMidPoint(const TSegment2D& Segment) {
  return GetMidPoint(Segment.P1, Segment.P2);
}

// Half of the normalised sweep is added to the start, rather than averaging the two angles, so
// arcs across 0 degrees work. For 350 to 10 the sweep is 20 and the middle lies at 360, whereas
// the average would point to 180, the opposite side.
TPoint2D GetArcMidPoint(const TArc2D& Arc) {
  return ShiftPoint(Arc.Center, Arc.StartAngle + FixAngle(Arc.EndAngle - Arc.StartAngle) / 2.0,
                    Arc.Radius);
}

TPoint2D GetSegarcMidPoint(const TSegarc2D& Segarc) {
  return Segarc.IsArc ? GetArcMidPoint(Segarc.Arc) : GetSegmentMidPoint(Segarc.Segment);
}

// The sums are formed relative to the first point, which keeps their
// rounding small for polygons far from the origin, and the area test is
// relative to the polygon's extent, so small polygons keep their centroid.
TPoint2D GetPolygonCentroid(const TPoint2DArray& Points) {
  const size_t N = Points.size();
  if (N == 0) return TPoint2D{};
  if (N == 1) return Points[0];
  if (N == 2) return GetMidPoint(Points[0], Points[1]);
  const TPoint2D O = Points[0];
  double A = 0, Sx = 0, Sy = 0;
  double MinX = O.X, MaxX = O.X, MinY = O.Y, MaxY = O.Y;
  for (size_t I = 0; I < N; ++I) {
    const TPoint2D& PrevP = Points[I == 0 ? N - 1 : I - 1];
    const TPoint2D& CurP = Points[I];
    MinX = std::min(MinX, CurP.X);
    MaxX = std::max(MaxX, CurP.X);
    MinY = std::min(MinY, CurP.Y);
    MaxY = std::max(MaxY, CurP.Y);
    const double X0 = PrevP.X - O.X, Y0 = PrevP.Y - O.Y;
    const double X1 = CurP.X - O.X, Y1 = CurP.Y - O.Y;
    // C is twice the signed area of the triangle formed by the first point and this edge. The sign
    // must be kept, as it cancels the parts outside a concave polygon.
    const double C = X0 * Y1 - Y0 * X1;
    A += C;
    Sx += C * (X0 + X1);
    Sy += C * (Y0 + Y1);
  }
  const double Extent = std::max(MaxX - MinX, MaxY - MinY);
  // A holds twice the signed area, so the usual divisor of six areas becomes 3 * A, and the
  // orientation cancels in the quotient. For (0,0), (3,0), (0,3), A is 9 and both sums are 27,
  // giving (1, 1). The strict comparison also sends coincident points, with A and Extent both
  // zero, past the division.
  if (std::fabs(A) > DefaultEps * Sqr(Extent))
    return TPoint2D{O.X + Sx / (3.0 * A), O.Y + Sy / (3.0 * A)};
  // No area: the undivided sums in drawing coordinates, the origin up to
  // rounding.
  double Ux = 0, Uy = 0;
  for (size_t I = 0; I < N; ++I) {
    const TPoint2D& PrevP = Points[I == 0 ? N - 1 : I - 1];
    const TPoint2D& CurP = Points[I];
    const double C = PrevP.X * CurP.Y - PrevP.Y * CurP.X;
    Ux += C * (PrevP.X + CurP.X);
    Uy += C * (PrevP.Y + CurP.Y);
  }
  return TPoint2D{Ux, Uy};
}

// Solves the two linear equations that state equal distance from point 1 to points 2 and 3. D is
// twice the cross product of the edges and vanishes for collinear or coincident points, which
// yield the InvalidValue point. For (0,0), (4,0), (0,2): D = 16, G = 16, H = 4, and the centre is
// (2, 1).
TPoint2D GetCircumcenterXY(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  const double D = 2.0 * ((X2 - X1) * (Y3 - Y2) - (Y2 - Y1) * (X3 - X2));
  if (IsNull(D)) return InvalidPoint();
  const double G = (X2 * X2 - X1 * X1) + (Y2 * Y2 - Y1 * Y1);
  const double H = (X3 * X3 - X1 * X1) + (Y3 * Y3 - Y1 * Y1);
  return TPoint2D{((Y3 - Y1) * G - (Y2 - Y1) * H) / D, ((X2 - X1) * H - (X3 - X1) * G) / D};
}

TPoint2D GetCircumcenter(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3) {
  return GetCircumcenterXY(P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y);
}

// Collinear points have no circle: Radius -1 with the InvalidValue centre.
TCircle2D MakeCircleFrom3Points(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3) {
  TCircle2D C;
  C.Center = GetCircumcenter(P1, P2, P3);
  // The marker centre must be caught before the radius is computed, or its distance to P1 would
  // pass for a real radius.
  if (!PointDiffersFrom(C.Center, InvalidValue))
    C.Radius = -1;
  else
    C.Radius = DistPointToPoint(P1, C.Center);
  return C;
}

// ---------------------------------------------------------------------------
// Rotation

TPoint2D RotateXYAtOrigin(double X, double Y, double Angle) {
  double S, C;
  SinCosDeg(Angle, S, C);
  return TPoint2D{X * C - Y * S, X * S + Y * C};
}

TPoint2D RotateXY(const TPoint2D& Base, double X, double Y, double Angle) {
  const TPoint2D R = RotateXYAtOrigin(X - Base.X, Y - Base.Y, Angle);
  return TPoint2D{Base.X + R.X, Base.Y + R.Y};
}

TPoint2D RotatePointAtOrigin(const TPoint2D& P, double Angle) {
  if (IsNull(Angle)) return P;
  return RotateXYAtOrigin(P.X, P.Y, Angle);
}

namespace {

// The shortcut needs a zero angle and a base at the origin. A zero angle about another base goes
// through the full computation and gives the same figure up to rounding.
inline bool IsNullRotation(const TPoint2D& Base, double Angle) {
  return IsNull(Angle) && IsNull(Base.X) && IsNull(Base.Y);
}

}  // namespace

TPoint2D RotatePoint(const TPoint2D& Base, const TPoint2D& P, double Angle) {
  if (IsNullRotation(Base, Angle)) return P;
  return RotateXY(Base, P.X, P.Y, Angle);
}

TSegment2D RotateSegmentAtOrigin(const TSegment2D& Segment, double Angle) {
  return RotateSegment(TPoint2D{}, Segment, Angle);
}

TSegment2D RotateSegment(const TPoint2D& Base, const TSegment2D& Segment, double Angle) {
  if (IsNullRotation(Base, Angle)) return Segment;
  return TSegment2D{RotateXY(Base, Segment.P1.X, Segment.P1.Y, Angle),
                    RotateXY(Base, Segment.P2.X, Segment.P2.Y, Angle)};
}

// Sine and cosine are computed once for the whole array instead of once per point as in
// RotatePoint. Out is resized to match Points, so its former content is lost.
void RotatePoints(const TPoint2D& Base, const TPoint2DArray& Points, TPoint2DArray& Out,
                  double Angle) {
  Out.resize(Points.size());
  if (IsNullRotation(Base, Angle)) {
    std::copy(Points.begin(), Points.end(), Out.begin());
    return;
  }
  double S, C;
  SinCosDeg(Angle, S, C);
  for (size_t I = 0; I < Points.size(); ++I) {
    const double X = Points[I].X - Base.X, Y = Points[I].Y - Base.Y;
    Out[I] = TPoint2D{Base.X + X * C - Y * S, Base.Y + X * S + Y * C};
  }
}

TCircle2D RotateCircle(const TPoint2D& Base, const TCircle2D& Circle, double Angle) {
  return TCircle2D{RotatePoint(Base, Circle.Center, Angle), Circle.Radius};
}

TArc2D RotateArc(const TPoint2D& Base, const TArc2D& Arc, double Angle) {
  // An arc without a positive radius, such as the unused Arc part of a straight piece, is returned
  // unchanged, centre included.
  if (Arc.Radius <= 0 || IsNullRotation(Base, Angle)) return Arc;
  TArc2D R = Arc;
  R.Center = RotateXY(Base, Arc.Center.X, Arc.Center.Y, Angle);
  if (IsFullSweep(Arc.StartAngle, Arc.EndAngle)) return R;
  // Turning the end points about the old centre gives the new directions.
  const TPoint2D S =
      RotatePoint(Arc.Center, ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius), Angle);
  const TPoint2D E =
      RotatePoint(Arc.Center, ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius), Angle);
  // The directions are measured from the old centre because S and E were turned about it; R.Center
  // has already moved. An arc from 0 to 90 turned by 45 becomes 45 to 135.
  R.StartAngle = GetAngle(Arc.Center, S);
  R.EndAngle = GetAngle(Arc.Center, E);
  return R;
}

TArc2D RotateArcAtOrigin(const TArc2D& Arc, double Angle) {
  return RotateArc(TPoint2D{}, Arc, Angle);
}

// The ellipse turns as a rigid figure with its own axes, so the parameters
// of its ends do not change.
TEllipse2D RotateEllipse(const TPoint2D& Base, const TEllipse2D& Ellipse, double Angle) {
  if (IsNullRotation(Base, Angle)) return Ellipse;
  TEllipse2D R = Ellipse;
  R.Center = RotateXY(Base, Ellipse.Center.X, Ellipse.Center.Y, Angle);
  R.Rotation = FixAngle(Ellipse.Rotation + Angle);
  return R;
}

// Arc and Segment turn together whatever IsArc says, so the chord of an arc piece still joins the
// arc's ends afterwards.
TSegarc2D RotateSegarc(const TPoint2D& Base, const TSegarc2D& Segarc, double Angle) {
  TSegarc2D R;
  R.Arc = RotateArc(Base, Segarc.Arc, Angle);
  R.Segment = RotateSegment(Base, Segarc.Segment, Angle);
  R.IsArc = Segarc.IsArc;
  return R;
}

TSegarc2D RotateSegarcAtOrigin(const TSegarc2D& Segarc, double Angle) {
  return RotateSegarc(TPoint2D{}, Segarc, Angle);
}

void RotateSegarcs(const TPoint2D& Base, const TSegarc2DArray& Segarcs, TSegarc2DArray& Out,
                   double Angle) {
  Out.resize(Segarcs.size());
  for (size_t I = 0; I < Segarcs.size(); ++I) Out[I] = RotateSegarc(Base, Segarcs[I], Angle);
}

void RotateSegarcsAtOrigin(const TSegarc2DArray& Segarcs, TSegarc2DArray& Out, double Angle) {
  RotateSegarcs(TPoint2D{}, Segarcs, Out, Angle);
}

// ---------------------------------------------------------------------------
// Translation

TPoint2D MovePoint(const TPoint2D& P, double DX, double DY) { return TPoint2D{P.X + DX, P.Y + DY}; }

TSegment2D MoveSegment(const TSegment2D& Segment, double DX, double DY) {
  return TSegment2D{MovePoint(Segment.P1, DX, DY), MovePoint(Segment.P2, DX, DY)};
}

TArc2D MoveArc(const TArc2D& Arc, double DX, double DY) {
  TArc2D R = Arc;
  // The centre of an arc without a positive radius is left as it is, matching RotateArc and
  // ScaleArc.
  if (Arc.Radius > 0) R.Center = MovePoint(Arc.Center, DX, DY);
  return R;
}

TEllipse2D MoveEllipse(const TEllipse2D& Ellipse, double DX, double DY) {
  TEllipse2D R = Ellipse;
  R.Center = MovePoint(Ellipse.Center, DX, DY);
  return R;
}

// Out may be the same array as Points: the resize then changes nothing and each element is built
// from its own index.
void MovePoints(const TPoint2DArray& Points, TPoint2DArray& Out, double DX, double DY) {
  Out.resize(Points.size());
  for (size_t I = 0; I < Points.size(); ++I) Out[I] = MovePoint(Points[I], DX, DY);
}

TSegarc2D MoveSegarc(const TSegarc2D& Segarc, double DX, double DY) {
  TSegarc2D R;
  R.Arc = MoveArc(Segarc.Arc, DX, DY);
  R.Segment = MoveSegment(Segarc.Segment, DX, DY);
  R.IsArc = Segarc.IsArc;
  return R;
}

void MoveSegarcs(const TSegarc2DArray& Segarcs, TSegarc2DArray& Out, double DX, double DY) {
  Out.resize(Segarcs.size());
  for (size_t I = 0; I < Segarcs.size(); ++I) Out[I] = MoveSegarc(Segarcs[I], DX, DY);
}

// The bulge is carried over unchanged, as a translation alters neither the shape nor the direction
// of a piece.
void MoveVertexes(const TVertexes2D& Vertexes, TVertexes2D& Out, double DX, double DY) {
  Out.resize(Vertexes.size());
  for (size_t I = 0; I < Vertexes.size(); ++I)
    Out[I] = TVertex2D{MovePoint(Vertexes[I].Point, DX, DY), Vertexes[I].Bulge};
}

// ---------------------------------------------------------------------------
// Scaling

TPoint2D ScalePoint(const TPoint2D& Base, const TPoint2D& P, double SX, double SY) {
  return TPoint2D{Base.X + (P.X - Base.X) * SX, Base.Y + (P.Y - Base.Y) * SY};
}

TSegment2D ScaleSegment(const TPoint2D& Base, const TSegment2D& Segment, double SX, double SY) {
  return TSegment2D{ScalePoint(Base, Segment.P1, SX, SY), ScalePoint(Base, Segment.P2, SX, SY)};
}

void ScalePoints(const TPoint2D& Base, const TPoint2DArray& Points, TPoint2DArray& Out, double SX,
                 double SY) {
  Out.resize(Points.size());
  for (size_t I = 0; I < Points.size(); ++I) Out[I] = ScalePoint(Base, Points[I], SX, SY);
}

TCircle2D ScaleCircle(const TPoint2D& Base, const TCircle2D& Circle, double Factor) {
  return TCircle2D{ScalePoint(Base, Circle.Center, Factor, Factor), Circle.Radius * Factor};
}

// A negative factor scales by |Factor| and reflects the arc through Base:
// the radius stays positive and the angles turn by 180 degrees.
TArc2D ScaleArc(const TPoint2D& Base, const TArc2D& Arc, double Factor) {
  TArc2D R = Arc;
  if (Arc.Radius <= 0) return R;
  R.Center = ScalePoint(Base, Arc.Center, Factor, Factor);
  R.Radius = Arc.Radius * std::fabs(Factor);
  // A full arc keeps its 0 to 360 form, since a half turn maps it onto itself and shifted ends
  // would no longer be recognised as full. With Factor -2 an arc from 0 to 90 of radius 3 becomes
  // 180 to 270 of radius 6.
  if (Factor < 0 && !IsFullSweep(Arc.StartAngle, Arc.EndAngle)) {
    R.StartAngle = FixAngle(Arc.StartAngle + 180.0);
    R.EndAngle = FixAngle(Arc.EndAngle + 180.0);
  }
  return R;
}

// A single factor is used for both axes because an arc stays circular only under uniform scaling;
// ScaleArcToEllipse takes separate factors.
TSegarc2D ScaleSegarc(const TPoint2D& Base, const TSegarc2D& Segarc, double Factor) {
  TSegarc2D R;
  R.Arc = ScaleArc(Base, Segarc.Arc, Factor);
  R.Segment = ScaleSegment(Base, Segarc.Segment, Factor, Factor);
  R.IsArc = Segarc.IsArc;
  return R;
}

void ScaleSegarcs(const TPoint2D& Base, const TSegarc2DArray& Segarcs, TSegarc2DArray& Out,
                  double Factor) {
  Out.resize(Segarcs.size());
  for (size_t I = 0; I < Segarcs.size(); ++I) Out[I] = ScaleSegarc(Base, Segarcs[I], Factor);
}

TEllipse2D ScaleEllipse(const TPoint2D& Base, const TEllipse2D& Ellipse, double SX, double SY) {
  TEllipse2D R = Ellipse;
  R.Center = ScalePoint(Base, Ellipse.Center, SX, SY);
  R.RadiusX = Ellipse.RadiusX * SX;
  R.RadiusY = Ellipse.RadiusY * SY;
  return R;
}

// A circle has no ends or direction of its own, so the result is written as a full
// counter-clockwise curve with its axes along X and Y.
TEllipse2D ScaleCircleToEllipse(const TPoint2D& Base, const TCircle2D& Circle, double SX,
                                double SY) {
  TEllipse2D R;
  R.Center = ScalePoint(Base, Circle.Center, SX, SY);
  R.RadiusX = SX * Circle.Radius;
  R.RadiusY = SY * Circle.Radius;
  R.StartAngle = 0;
  R.EndAngle = 360;
  R.Rotation = 0;
  R.IsCW = false;
  R.Kind = akCurve;
  return R;
}

TEllipse2D ScaleArcToEllipse(const TPoint2D& Base, const TArc2D& Arc, double SX, double SY) {
  TEllipse2D R;
  R.Center = ScalePoint(Base, Arc.Center, SX, SY);
  R.RadiusX = SX * Arc.Radius;
  R.RadiusY = SY * Arc.Radius;
  // The arc's angles carry over as ellipse parameters, not as directions from the centre. The
  // point at 45 degrees on radius 2, scaled by 3 and 1, lies at (6 cos 45, 2 sin 45), which is
  // parameter 45 on the new ellipse though its direction is flatter.
  R.StartAngle = Arc.StartAngle;
  R.EndAngle = Arc.EndAngle;
  R.Rotation = 0;
  R.IsCW = Arc.IsCW;
  R.Kind = Arc.Kind;
  return R;
}

// ---------------------------------------------------------------------------
// Mirroring

TPoint2D MirrorXY(const TLine2D& Line, double X, double Y) {
  const TPoint2D F = GetPerpFootOnLineXY(Line, X, Y);
  return TPoint2D{X + (F.X - X) * 2.0, Y + (F.Y - Y) * 2.0};
}

TPoint2D MirrorPoint(const TLine2D& Line, const TPoint2D& P) { return MirrorXY(Line, P.X, P.Y); }

TSegment2D MirrorSegment(const TLine2D& Line, const TSegment2D& Segment) {
  return TSegment2D{MirrorPoint(Line, Segment.P1), MirrorPoint(Line, Segment.P2)};
}

void MirrorPoints(const TLine2D& Line, const TPoint2DArray& Points, TPoint2DArray& Out) {
  Out.resize(Points.size());
  for (size_t I = 0; I < Points.size(); ++I) Out[I] = MirrorPoint(Line, Points[I]);
}

TCircle2D MirrorCircle(const TLine2D& Line, const TCircle2D& Circle) {
  return TCircle2D{MirrorPoint(Line, Circle.Center), Circle.Radius};
}

// The empty Arc part of a straight piece (negative radius) is copied.
TArc2D MirrorArc(const TLine2D& Line, const TArc2D& Arc) {
  TArc2D R = Arc;
  if (Arc.Radius < 0) return R;
  R.Center = MirrorPoint(Line, Arc.Center);
  if (!IsFullSweep(Arc.StartAngle, Arc.EndAngle)) {
    const TPoint2D S = MirrorPoint(Line, ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius));
    const TPoint2D E = MirrorPoint(Line, ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius));
    // A reflection reverses the turning sense, so the ends change places to keep the arc running
    // counter-clockwise from StartAngle to EndAngle. Mirrored in the X axis, an arc from 10 to 80
    // becomes 280 to 350; without the swap it would be the complementary 290 degree arc.
    R.StartAngle = GetAngle(R.Center, E);
    R.EndAngle = GetAngle(R.Center, S);
  }
  // The flag flips for a full circle too: its angles stay, but its direction of travel is
  // reversed.
  R.IsCW = !Arc.IsCW;
  return R;
}

// The reflection is carried by a negated radius, so StartAngle, EndAngle and IsCW stay valid as
// they are. Code that uses the result must accept signed radii.
TEllipse2D MirrorEllipse(const TLine2D& Line, const TEllipse2D& Ellipse) {
  TEllipse2D R = Ellipse;
  // The second point serves to carry the direction of the X axis through the mirroring; its
  // distance of 100 has no effect on the result beyond rounding.
  const TSegment2D Axis = MirrorSegment(
      Line, TSegment2D{Ellipse.Center, ShiftPoint(Ellipse.Center, Ellipse.Rotation, 100.0)});
  R.Center = Axis.P1;
  const double A = GetAngle(Line.P1, Line.P2);
  // Both branches describe the same figure, since reversing the axis and negating RadiusX equals
  // negating RadiusY. The choice by the line's steepness keeps an unrotated ellipse unrotated: in
  // a vertical line its axis turns to 180, and reading it backwards gives Rotation 0. The same
  // holds for a horizontal line in the other branch.
  if ((A > 45.0 && A < 135.0) || (A > 225.0 && A < 315.0)) {
    R.RadiusX = -Ellipse.RadiusX;
    R.Rotation = GetAngle(Axis.P2, Axis.P1);
  } else {
    R.RadiusY = -Ellipse.RadiusY;
    R.Rotation = GetAngle(Axis.P1, Axis.P2);
  }
  return R;
}

TSegarc2D MirrorSegarc(const TLine2D& Line, const TSegarc2D& Segarc) {
  TSegarc2D R;
  R.Arc = MirrorArc(Line, Segarc.Arc);
  R.Segment = MirrorSegment(Line, Segarc.Segment);
  R.IsArc = Segarc.IsArc;
  return R;
}

void MirrorSegarcs(const TLine2D& Line, const TSegarc2DArray& Segarcs, TSegarc2DArray& Out) {
  Out.resize(Segarcs.size());
  for (size_t I = 0; I < Segarcs.size(); ++I) Out[I] = MirrorSegarc(Line, Segarcs[I]);
}

// ---------------------------------------------------------------------------
// Feet and nearest points

TPoint2D GetPerpFootOnSlopeLineXY(const TSlopeLine2D& SlopeLine, double X, double Y) {
  // For a line without slope, B holds its X position rather than the Y intercept.
  if (!SlopeLine.HasSlope) return TPoint2D{SlopeLine.B, Y};
  const double K = SlopeLine.K;
  if (IsNull(K)) return TPoint2D{X, SlopeLine.B};
  const double KP = -1.0 / K;
  // Intersects the line with the perpendicular through the point. KP - K cannot be zero, as the
  // two slopes have opposite signs. For K = 1, B = 0 and the point (2, 0), KP is -1, FX is -2 / -2
  // = 1 and the foot is (1, 1).
  const double FX = (SlopeLine.B - (Y - KP * X)) / (KP - K);
  return TPoint2D{FX, SlopeLine.B + K * FX};
}

TPoint2D GetPerpFootOnSlopeLine(const TPoint2D& P, const TSlopeLine2D& SlopeLine) {
  return GetPerpFootOnSlopeLineXY(SlopeLine, P.X, P.Y);
}

// Horizontal and vertical lines give exact feet; other lines project P on
// the direction vector.
TPoint2D GetPerpFootOnLineXY(const TLine2D& Line, double X, double Y) {
  const TPoint2D& P1 = Line.P1;
  const TPoint2D& P2 = Line.P2;
  // Coincident points also take this branch and act as a horizontal line, which keeps the division
  // below from a zero length.
  if (IsEqual(P1.Y, P2.Y)) return TPoint2D{X, P1.Y};
  if (IsEqual(P1.X, P2.X)) return TPoint2D{P1.X, Y};
  const double DX = P2.X - P1.X, DY = P2.Y - P1.Y;
  const double T = ((X - P1.X) * DX + (Y - P1.Y) * DY) / (DX * DX + DY * DY);
  return TPoint2D{P1.X + T * DX, P1.Y + T * DY};
}

TPoint2D GetPerpFootOnLine(const TPoint2D& P, const TLine2D& Line) {
  return GetPerpFootOnLineXY(Line, P.X, P.Y);
}

// Where is 0 when the foot lies within the segment, 1 when the point projects before P1 and 2 when
// it projects beyond P2. A projection exactly on an end counts as within.
void GetNearestPointOnSegmentXY(double X, double Y, const TSegment2D& Segment, int32_t& Where,
                                TPoint2D& Foot) {
  Where = 0;
  const TPoint2D& P1 = Segment.P1;
  const TPoint2D& P2 = Segment.P2;
  // A segment shrunk to a point has no direction to project on; P1 is the answer and Where stays
  // 0.
  if (IsEqualPoint(P1, P2)) {
    Foot = P1;
    return;
  }
  const double DX = P2.X - P1.X, DY = P2.Y - P1.Y;
  const double T = ((X - P1.X) * DX + (Y - P1.Y) * DY) / (DX * DX + DY * DY);
  if (T < 0) {
    Foot = P1;
    Where = 1;
  } else if (T > 1) {
    Foot = P2;
    Where = 2;
  } else {
    Foot = TPoint2D{P1.X + T * DX, P1.Y + T * DY};
  }
}

void GetNearestPointOnSegmentEx(const TPoint2D& P, const TSegment2D& Segment, int32_t& Where,
                                TPoint2D& Foot) {
  GetNearestPointOnSegmentXY(P.X, P.Y, Segment, Where, Foot);
}

TPoint2D GetNearestPointOnSegment(const TPoint2D& P, const TSegment2D& Segment) {
  int32_t Where = 0;
  TPoint2D Foot;
  GetNearestPointOnSegmentXY(P.X, P.Y, Segment, Where, Foot);
  return Foot;
}

TPoint2D GetNearestPointOnCircle(const TPoint2D& P, const TCircle2D& Circle) {
  const double DX = P.X - Circle.Center.X, DY = P.Y - Circle.Center.Y;
  const double D = std::hypot(DX, DY);
  // From the centre the whole circle is equally near, so the point at angle 0 is chosen and the
  // division by D is avoided.
  if (D == 0) return TPoint2D{Circle.Center.X + Circle.Radius, Circle.Center.Y};
  const double F = Circle.Radius / D;
  return TPoint2D{Circle.Center.X + DX * F, Circle.Center.Y + DY * F};
}

// An arc without a positive radius is its centre.
TPoint2D GetNearestPointOnArc(const TPoint2D& P, const TArc2D& Arc) {
  if (Arc.Radius <= 0) return Arc.Center;
  const TPoint2D Q = GetNearestPointOnCircle(P, TCircle2D{Arc.Center, Arc.Radius});
  // The nearest point of the full circle serves if its direction falls in the sweep, with a small
  // angular tolerance at the ends. Otherwise the nearer end is the answer, and the end point wins
  // a tie.
  if (IsAngleBetween(GetAngle(Arc.Center, Q), Arc.StartAngle, Arc.EndAngle, 0.0001)) return Q;
  const TPoint2D S = ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius);
  const TPoint2D E = ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius);
  return SqrDist(P, S) < SqrDist(P, E) ? S : E;
}

namespace {

// Squared distance from (PX, PY) to the axis-aligned parametric ellipse
// (A cos t, B sin t), and half its derivative with its own derivative.
struct TEllipseDistance {
  double A, B, PX, PY;
  double F(double T) const { return Sqr(A * std::cos(T) - PX) + Sqr(B * std::sin(T) - PY); }
  // The sign of G tells whether the distance falls (negative) or rises (positive) with T, so a
  // change from negative to positive marks a local minimum. The common factor 2 is dropped, which
  // moves no root.
  double G(double T) const {
    const double S = std::sin(T), C = std::cos(T);
    return (B * B - A * A) * S * C + A * PX * S - B * PY * C;
  }
  double DG(double T) const {
    const double S = std::sin(T), C = std::cos(T);
    return (B * B - A * A) * (C * C - S * S) + A * PX * C + B * PY * S;
  }
  // A root of G in [Lo, Hi] with G(Lo) <= 0 <= G(Hi): Newton steps kept
  // inside the shrinking bracket, bisection otherwise.
  double Refine(double Lo, double Hi) const {
    double T = (Lo + Hi) / 2.0;
    for (int I = 0; I < 60 && Hi - Lo > 1e-15; ++I) {
      const double GT = G(T);
      if (GT == 0) return T;
      if (GT < 0)
        Lo = T;
      else
        Hi = T;
      const double D = DG(T);
      double N = D != 0 ? T - GT / D : (Lo + Hi) / 2.0;
      // Written as a negated test so that a NaN step falls back to bisection as well.
      if (!(N > Lo && N < Hi)) N = (Lo + Hi) / 2.0;
      if (std::fabs(N - T) < 1e-15) return N;
      T = N;
    }
    return T;
  }
  // Golden-section search for a minimum of F in [Lo, Hi].
  double Golden(double Lo, double Hi) const {
    const double R = (std::sqrt(5.0) - 1.0) / 2.0;
    // R satisfies R * R = 1 - R, so one inner point of the old interval is an inner point of the
    // new one and a step costs a single evaluation of F. On [0, 1] the points are about 0.382 and
    // 0.618; if Hi moves to 0.618, the old 0.382 lies where X2 belongs.
    double X1 = Hi - R * (Hi - Lo), X2 = Lo + R * (Hi - Lo);
    double F1 = F(X1), F2 = F(X2);
    for (int I = 0; I < 80 && Hi - Lo > 1e-14; ++I) {
      if (F1 < F2) {
        Hi = X2;
        X2 = X1;
        F2 = F1;
        X1 = Hi - R * (Hi - Lo);
        F1 = F(X1);
      } else {
        Lo = X1;
        X1 = X2;
        F1 = F2;
        X2 = Lo + R * (Hi - Lo);
        F2 = F(X2);
      }
    }
    return (Lo + Hi) / 2.0;
  }
};

}  // namespace

// The nearest point is found in the ellipse's own frame over its parameter
// sweep: the squared distance is sampled, every sampled descent-to-ascent
// of it is refined to its local minimum, the best sample is polished, and
// for an elliptical arc its two ends compete as well.
TPoint2D GetNearestPointOnEllipse(const TPoint2D& P, const TEllipse2D& Ellipse) {
  double SR, CR;
  SinCosDeg(Ellipse.Rotation, SR, CR);
  const double DX = P.X - Ellipse.Center.X, DY = P.Y - Ellipse.Center.Y;
  // Turns the offset by minus Rotation, after which the ellipse's axes lie along X and Y and the
  // search needs no rotation.
  const TEllipseDistance D{Ellipse.RadiusX, Ellipse.RadiusY, DX * CR + DY * SR, -DX * SR + DY * CR};

  const double Sweep = FixAngle(Ellipse.EndAngle - Ellipse.StartAngle);
  // A vanishing sweep leaves nothing to sample, so the start point is returned.
  if (Sweep <= DefaultEps) return GetEllipsePoint(Ellipse, true, Ellipse.StartAngle);
  const bool Full = IsEqual(Sweep, 360.0);
  const double T0 = DegToRad(Ellipse.StartAngle);
  const double W = DegToRad(Sweep);
  constexpr int kSamples = 96;
  const double Step = W / kSamples;

  double BestT = T0, BestF = D.F(T0);
  // Takes a candidate just when it is strictly nearer, so a refinement that lands badly cannot
  // worsen the result.
  auto Consider = [&](double T) {
    const double FT = D.F(T);
    if (FT < BestF) {
      BestF = FT;
      BestT = T;
    }
  };
  // The start is already the initial best. The far end must be offered as well, because the
  // minimum over a bounded sweep may lie at an end where G is not zero.
  if (!Full) Consider(T0 + W);

  int BestK = 0;
  double BestSample = BestF;
  double GPrev = D.G(T0);
  for (int K = 1; K <= kSamples; ++K) {
    const double T = T0 + K * Step;
    const double GT = D.G(T);
    // Refine needs G to go from negative to non-negative over its bracket, which this test
    // ensures. On a full ellipse the bracket is 360 / 96 = 3.75 degrees wide.
    if (GPrev < 0 && GT >= 0) Consider(D.Refine(T - Step, T));
    const double FT = D.F(T);
    if (FT < BestSample) {
      BestSample = FT;
      BestK = K;
    }
    GPrev = GT;
  }
  // Polish around the best sample, in case a shallow minimum fell between
  // two samples.
  double Lo = T0 + (BestK - 1) * Step, Hi = T0 + (BestK + 1) * Step;
  // A full ellipse may be searched past its seam, as the parameter is periodic. On an elliptical
  // arc the range is clamped so that the result stays on the arc.
  if (!Full) {
    Lo = std::max(Lo, T0);
    Hi = std::min(Hi, T0 + W);
  }
  Consider(D.Golden(Lo, Hi));
  Consider(T0 + BestK * Step);

  return GetEllipsePointEx(Ellipse.Center, true, Ellipse.RadiusX, Ellipse.RadiusY, Ellipse.Rotation,
                           RadToDeg(BestT));
}

void GetNearestPointOnPolylineEx(const TPoint2D& P, const TPoint2DArray& Points, int32_t& Index,
                                 TPoint2D& Point) {
  // With fewer than two points Index is left untouched, so a caller has to test Point for
  // InvalidValue before using it.
  if (Points.size() < 2) {
    Point = InvalidPoint();
    return;
  }
  double Best = 0;
  for (size_t I = 0; I + 1 < Points.size(); ++I) {
    const TPoint2D Q = GetNearestPointOnSegment(P, TSegment2D{Points[I], Points[I + 1]});
    const double D = SqrDist(P, Q);
    // The <= lets the later segment win a tie, which occurs when a shared vertex is nearest. For
    // (0,0), (1,0), (1,1) and the point (2,-1) both segments give (1, 0), and Index becomes 1.
    if (I == 0 || D <= Best) {
      Best = D;
      Point = Q;
      Index = static_cast<int32_t>(I);
    }
  }
}

TPoint2D GetNearestPointOnPolyline(const TPoint2D& P, const TPoint2DArray& Points) {
  int32_t Index = 0;
  TPoint2D Point;
  GetNearestPointOnPolylineEx(P, Points, Index, Point);
  return Point;
}

TPoint2D GetNearestPointOnSegarc(const TPoint2D& P, const TSegarc2D& Segarc) {
  return Segarc.IsArc ? GetNearestPointOnArc(P, Segarc.Arc)
                      : GetNearestPointOnSegment(P, Segarc.Segment);
}

void GetNearestPointOnSegarcsEx(const TPoint2D& P, const TSegarc2DArray& Segarcs, int32_t& Index,
                                TPoint2D& Point) {
  // An empty list gives the InvalidValue point and leaves Index as the caller set it.
  if (Segarcs.empty()) {
    Point = InvalidPoint();
    return;
  }
  double Best = 0;
  for (size_t I = 0; I < Segarcs.size(); ++I) {
    const TPoint2D Q = GetNearestPointOnSegarc(P, Segarcs[I]);
    const double D = SqrDist(P, Q);
    // As with polylines, a tie goes to the later piece, so a shared joint is reported with the
    // piece that starts there.
    if (I == 0 || D <= Best) {
      Best = D;
      Point = Q;
      Index = static_cast<int32_t>(I);
    }
  }
}

TPoint2D GetNearestPointOnSegarcs(const TPoint2D& P, const TSegarc2DArray& Segarcs) {
  int32_t Index = 0;
  TPoint2D Point;
  GetNearestPointOnSegarcsEx(P, Segarcs, Index, Point);
  return Point;
}

TSlopeLine2D GetPerpBisector(double X1, double Y1, double X2, double Y2) {
  TSlopeLine2D L;
  // Points at equal height have a vertical bisector, stored without slope and with its X position
  // in B. The test also keeps Y2 - Y1 from being zero in the last branch.
  if (IsEqual(Y1, Y2)) {
    L.HasSlope = false;
    L.K = InvalidValue;
    L.B = (X1 + X2) / 2.0;
  } else if (IsEqual(X1, X2)) {
    L.HasSlope = true;
    L.K = 0;
    L.B = (Y1 + Y2) / 2.0;
  } else {
    L.HasSlope = true;
    // The slope is the negative reciprocal of the chord's, and B makes the line pass through the
    // midpoint. For (0,0) and (2,4), K is -0.5 and B is 2 + 0.5 = 2.5, so at X = 1 the line has Y
    // = 2.
    L.K = -(X2 - X1) / (Y2 - Y1);
    L.B = (Y1 + Y2) / 2.0 - L.K * (X1 + X2) / 2.0;
  }
  return L;
}
