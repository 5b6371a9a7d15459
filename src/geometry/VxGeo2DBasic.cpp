/*
 * Builds the plain 2D records and answers small questions about them: directions, sides,
 * orientation, degeneracy. The XY variants do the arithmetic and the record variants mostly
 * forward to them. Angles are in degrees and an arc stores its StartAngle and EndAngle
 * counter-clockwise even when IsCW is set, so code that needs the direction of travel swaps the
 * two ends first. The vertex and segarc conversions build on this: BulgeToSegarc turns a chord and
 * bulge into an arc, GetArcBulge goes back, and the list functions apply them along a path.
 * Nothing is kept between calls.
 */
#include "VxGeo2DBasic.h"

#include <cmath>

#include "VxDist2D.h"
#include "VxGeo2DPrivate.h"
#include "VxRela2D.h"

using namespace vxgeo_priv;

// ---------------------------------------------------------------------------
// Record constructors

TPoint2D MakePoint2D(double X, double Y) { return TPoint2D{X, Y}; }

TSegment2D MakeSegment2D(const TPoint2D& P1, const TPoint2D& P2) { return TSegment2D{P1, P2}; }

TLine2D MakeLine2D(const TPoint2D& P1, const TPoint2D& P2) { return TLine2D{P1, P2}; }

TRect2D MakeRect2D(double X1, double Y1, double X2, double Y2) { return TRect2D{X1, Y1, X2, Y2}; }

TCircle2D MakeCircle2D(double X, double Y, double Radius) {
  return TCircle2D{TPoint2D{X, Y}, Radius};
}

TCircle2D MakeCircle2DAt(const TPoint2D& Center, double Radius) {
  return TCircle2D{Center, Radius};
}

TEllipse2D MakeEllipse2D(const TPoint2D& Center, double RadiusX, double RadiusY, double StartAngle,
                         double EndAngle, double Rotation, bool IsCW, TVxArcKind Kind) {
  TEllipse2D E;
  E.Center = Center;
  E.RadiusX = RadiusX;
  E.RadiusY = RadiusY;
  E.StartAngle = StartAngle;
  E.EndAngle = EndAngle;
  E.Rotation = Rotation;
  E.IsCW = IsCW;
  E.Kind = Kind;
  return E;
}

// ---------------------------------------------------------------------------
// Angles and polar points

double GetAngleXY(double X1, double Y1, double X2, double Y2, double Eps) {
  // FixAngle yields no negative angle, so -1 cannot be mistaken for a direction. Callers that may
  // pass coincident points have to test for it before doing arithmetic with the result.
  if (IsEqual(DistanceXY(X1, Y1, X2, Y2), 0.0, Eps)) return -1;
  return FixAngle(ArcTan2Deg(Y2 - Y1, X2 - X1));
}

double GetAngle(const TPoint2D& P1, const TPoint2D& P2, double Eps) {
  return GetAngleXY(P1.X, P1.Y, P2.X, P2.Y, Eps);
}

int32_t GetAngleQuadrant(double Angle) {
  const double A = FixAngle(Angle);
  if (A < 90) return 1;
  if (A < 180) return 2;
  if (A < 270) return 3;
  if (A < 360) return 4;
  // Reached when the reduced angle is not below 360, which is the same direction as 0 and so
  // belongs to the first quadrant.
  return 1;
}

TPoint2D ShiftXY(double X, double Y, double Angle, double Distance) {
  // A tiny distance returns the input point bit for bit, with no trigonometry that could disturb
  // it.
  if (IsEqual(Distance, 0.0, 1e-8)) return TPoint2D{X, Y};
  const int32_t Q = GetAngleQuadrant(Angle);
  // The angle reduced into its quadrant: whole turns are removed exactly, so a
  // multiple of 90 degrees (of any size or sign) reduces to exactly 0 and the
  // offset is exactly axis-parallel.
  double R = Angle - 90.0 * (Q - 1);
  // For Angle = 450 the quadrant is 2, so R starts as 360 and becomes 0; for -90 the quadrant is
  // 4, so R starts as -360 and also becomes 0.
  R -= 360.0 * std::round(R / 360.0);
  const double S = SinDeg(R), C = CosDeg(R), D = Distance;
  double DX = 0, DY = 0;
  // Each quadrant rotates the same reduced offset by a multiple of 90 degrees through swapping and
  // negating sine and cosine. With Angle = 450 and D = 5, case 2 gives DX = 0 and DY = 5.
  switch (Q) {
    case 1:
      DX = D * C;
      DY = D * S;
      break;
    case 2:
      DX = -D * S;
      DY = D * C;
      break;
    case 3:
      DX = -D * C;
      DY = -D * S;
      break;
    default:
      DX = D * S;
      DY = -D * C;
      break;
  }
  return TPoint2D{X + DX, Y + DY};
}

TPoint2D ShiftPoint(const TPoint2D& P, double Angle, double Distance) {
  return ShiftXY(P.X, P.Y, Angle, Distance);
}

// Scales the vector from the first point to the second, so Distance may run past the second point,
// or backwards when negative: from (0,0) towards (3,4) with 10, F is 2 and the result (6,8). The
// two points must be distinct unless Distance is about zero, because F divides by their
// separation.
TPoint2D PointTowardsXY(double X1, double Y1, double X2, double Y2, double Distance) {
  if (IsEqual(Distance, 0.0, 1e-8)) return TPoint2D{X1, Y1};
  const double F = Distance / DistanceXY(X1, Y1, X2, Y2);
  return TPoint2D{X1 + (X2 - X1) * F, Y1 + (Y2 - Y1) * F};
}

TPoint2D PointTowards(const TPoint2D& P1, const TPoint2D& P2, double Distance) {
  return PointTowardsXY(P1.X, P1.Y, P2.X, P2.Y, Distance);
}

TPoint2D GetArcPointAtLengthXY(const TPoint2D& Center, bool AtStart, double Radius,
                               double StartAngle, double EndAngle, double Length) {
  // The sign of Length picks the direction below, so just its size is converted to an angle. With
  // a start angle of 30 and a length worth 10 degrees, a positive Length lands at 20, off the arc,
  // and a negative one at 40, on it.
  const double A = ArcLengthToAngle(std::fabs(Length), Radius);
  double Angle;
  if (AtStart)
    Angle = Length > 0 ? StartAngle - A : StartAngle + A;
  else
    Angle = Length > 0 ? EndAngle + A : EndAngle - A;
  return ShiftPoint(Center, FixAngle(Angle), Radius);
}

TPoint2D GetArcPointAtLength(const TArc2D& Arc, bool AtStart, double Length) {
  return GetArcPointAtLengthXY(Arc.Center, AtStart, Arc.Radius, Arc.StartAngle, Arc.EndAngle,
                               Length);
}

// ---------------------------------------------------------------------------
// Slope-intercept lines

TSlopeLine2D MakeSlopeLineXY(double X, double Y, double Angle) {
  const double A = FixAngle(Angle);
  TSlopeLine2D S;
  // A vertical line has no finite slope. K is then InvalidValue and B holds the X position instead
  // of the Y intercept, so readers must check HasSlope before using either field. Otherwise a line
  // through (1,3) at 45 degrees gives K = 1 and B = 2.
  if (IsEqual(A, 90.0, 1e-8) || IsEqual(A, 270.0, 1e-8)) {
    S.HasSlope = false;
    S.K = InvalidValue;
    S.B = X;
  } else {
    S.HasSlope = true;
    S.K = TanDeg(A);
    S.B = Y - S.K * X;
  }
  return S;
}

TSlopeLine2D RayToSlopeLine(const TPoint2D& Base, double Angle) {
  return MakeSlopeLineXY(Base.X, Base.Y, Angle);
}

TSlopeLine2D LineToSlopeLine(const TPoint2D& P1, const TPoint2D& P2) {
  TSlopeLine2D S;
  // Coincident points also take this branch and yield a vertical line through them.
  if (IsEqual(P1.X, P2.X, 1e-8)) {
    S.HasSlope = false;
    S.K = InvalidValue;
    // Halving before adding keeps the mean from overflowing for very large coordinates.
    S.B = P1.X / 2 + P2.X / 2;
  } else {
    S.HasSlope = true;
    S.K = (P2.Y - P1.Y) / (P2.X - P1.X);
    S.B = P2.Y - S.K * P2.X;
  }
  return S;
}

// ---------------------------------------------------------------------------
// Side, orientation and parallel tests

double CrossProductXY(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  return (X3 - X2) * (Y1 - Y2) - (X1 - X2) * (Y3 - Y2);
}

int32_t GetSideXY(double X1, double Y1, double X2, double Y2, double X3, double Y3, double Eps) {
  const double C = CrossProductXY(X1, Y1, X2, Y2, X3, Y3);
  // Eps is compared with twice a triangle area, not with a distance, so the same Eps is stricter
  // on a long base line than on a short one.
  if (IsEqual(C, 0.0, Eps)) return 0;
  return C > 0 ? 1 : -1;
}

bool IsPointLeftOfLine(const TPoint2D& P, const TPoint2D& P1, const TPoint2D& P2) {
  // The tolerance of 1e-15 makes this close to a pure sign test; a point on the line is neither
  // left nor right.
  return GetSideXY(P1.X, P1.Y, P2.X, P2.Y, P.X, P.Y, 1e-15) == 1;
}

bool IsPointLeftOfSegment(const TPoint2D& P, const TSegment2D& Segment) {
  return IsPointLeftOfLine(P, Segment.P1, Segment.P2);
}

bool IsPointRightOfLine(const TPoint2D& P, const TPoint2D& P1, const TPoint2D& P2) {
  return GetSideXY(P1.X, P1.Y, P2.X, P2.Y, P.X, P.Y, 1e-15) == -1;
}

bool IsPointRightOfSegmentXY(const TSegment2D& Segment, double X, double Y) {
  return IsPointRightOfLine(TPoint2D{X, Y}, Segment.P1, Segment.P2);
}

bool IsCollinearXY(double X1, double Y1, double X2, double Y2, double X3, double Y3, double Eps) {
  return IsEqual((X2 - X1) * (Y3 - Y1), (X3 - X1) * (Y2 - Y1), Eps);
}

// Sums the signed trapezoids between the edges and the X axis; with Y up, a positive total means
// clockwise. The square (0,0), (0,1), (1,1), (1,0) gives 2 and so true. Fewer than three points,
// or zero area, give false.
bool IsPolygonClockwise(const TPoint2DArray& Points) {
  const size_t N = Points.size();
  if (N < 3) return false;
  double Sum = 0;
  for (size_t I = 0; I + 1 < N; ++I)
    Sum += (Points[I + 1].X - Points[I].X) * (Points[I + 1].Y + Points[I].Y);
  // An open outline gets its closing edge here; one that already repeats its first point must not
  // have it counted again.
  if (NotEqualPoint(Points[N - 1], Points[0], 1e-8))
    Sum += (Points[0].X - Points[N - 1].X) * (Points[0].Y + Points[N - 1].Y);
  return Sum > 0;
}

// Measures both points counter-clockwise from the arc's start. If P1 lies further along than P2,
// going from P1 to P2 runs against the stored sweep: on an arc from 0 to 90 with P1 at 90 and P2
// at 0, 90 > 0 gives true. Arc.IsCW is not read, so BulgeToSegarc can use this to set it.
bool GetArcIsCW(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2) {
  return FixAngle(GetAngle(Arc.Center, P1, 1e-8) - Arc.StartAngle) >
         FixAngle(GetAngle(Arc.Center, P2, 1e-8) - Arc.StartAngle);
}

bool IsParallelXYEx(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                    double Y4, double Eps, int32_t& Code) {
  Code = 0;
  // Comparing cross-multiplied differences avoids a division, so vertical lines need no case of
  // their own. Eps is therefore in squared length units.
  if (!IsEqual((Y1 - Y2) * (X3 - X4), (Y3 - Y4) * (X1 - X2), Eps)) return false;
  Code = -2;
  if (IsCollinearXY(X1, Y1, X2, Y2, X3, Y3, Eps) || IsCollinearXY(X1, Y1, X2, Y2, X4, Y4, Eps))
    Code = -1;
  return true;
}

bool IsParallelXY(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                  double Y4, double Eps) {
  int32_t Code;
  return IsParallelXYEx(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Eps, Code);
}

bool IsLineParallel(const TLine2D& Line1, const TLine2D& Line2, double Eps) {
  return IsParallelXY(Line1.P1.X, Line1.P1.Y, Line1.P2.X, Line1.P2.Y, Line2.P1.X, Line2.P1.Y,
                      Line2.P2.X, Line2.P2.Y, Eps);
}

// ---------------------------------------------------------------------------
// Degeneracy tests

bool IsSamePointXY(double X1, double Y1, double X2, double Y2, double Eps) {
  // The tolerance applies to each axis separately, so the points may be up to about 1.41 * Eps
  // apart and still match.
  return IsEqual(X1, X2, Eps) && IsEqual(Y1, Y2, Eps);
}

bool IsSegmentDegenerate(const TSegment2D& Segment, double Eps) {
  return IsSamePointXY(Segment.P1.X, Segment.P1.Y, Segment.P2.X, Segment.P2.Y, Eps);
}

bool IsLineDegenerate(const TLine2D& Line, double Eps) {
  return IsSamePointXY(Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y, Eps);
}

bool IsRectDegenerate(const TRect2D& Rect, double Eps) {
  // Compares opposite corners, so a rectangle with no width but some height does not count as
  // degenerate.
  return IsSamePointXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2, Eps);
}

bool IsArcDegenerate(const TArc2D& Arc, double Eps) {
  // The angles are compared as plain numbers: a sweep from 0 to 360 is a full circle and not
  // degenerate, whereas 90 to 90 is.
  return IsEqual(Arc.Radius, 0.0, Eps) || IsEqual(Arc.StartAngle, Arc.EndAngle, Eps);
}

bool IsSegarcDegenerate(const TSegarc2D& Segarc, double Eps) {
  return Segarc.IsArc ? IsArcDegenerate(Segarc.Arc, Eps) : IsSegmentDegenerate(Segarc.Segment, Eps);
}

// ---------------------------------------------------------------------------
// Offset sides

namespace {

// Left of the direction of traversal from S to E, for a curve whose inside is
// given by Inside.
bool OffsetSide(const TPoint2D& P, const TPoint2D& S, const TPoint2D& E, bool IsCW, bool Inside) {
  // S and E must be in order of travel. A counter-clockwise arc bulges to the right of its chord,
  // so the area between chord and arc is still left of the curve and Inside adds it. A clockwise
  // arc bulges to the left, so that same area lies right of the curve and Inside removes it.
  const bool Left = IsPointLeftOfLine(P, S, E);
  if (!IsCW) return Left || Inside;
  return Left && !Inside;
}

}  // namespace

bool GetArcOffsetSide(const TPoint2D& P, const TArc2D& Arc) {
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(Arc.Radius > 0)) return false;
  TPoint2D S = CirclePt(Arc.Center, Arc.Radius, Arc.StartAngle);
  TPoint2D E = CirclePt(Arc.Center, Arc.Radius, Arc.EndAngle);
  if (Arc.IsCW) SwapPoints(S, E);
  // For radius 10 about (0,0) from 0 to 90, the point (8,5) lies inside the circle but beyond the
  // chord: the answer is true counter-clockwise and false clockwise.
  return OffsetSide(P, S, E, Arc.IsCW, IsPointInCircle(P, TCircle2D{Arc.Center, Arc.Radius}, 1e-8));
}

bool GetEllipseOffsetSide(const TPoint2D& P, const TEllipse2D& Ellipse) {
  if (IsEqual(Ellipse.RadiusX, 0.0, 1e-8) && IsEqual(Ellipse.RadiusY, 0.0, 1e-8)) return false;
  // The inside test needs the whole outline whatever part of it the ellipse covers, so it runs on
  // a copy opened to a full sweep.
  TEllipse2D Full = Ellipse;
  Full.StartAngle = 0;
  Full.EndAngle = 360;
  Full.IsCW = false;
  Full.Kind = akCurve;
  const bool Inside = IsPointInEllipse(P, Full, 1e-8);
  // Start and end points coincide here, so there is no chord to test and the inside test decides
  // alone.
  if (IsEqual(Ellipse.StartAngle, Ellipse.EndAngle, 1e-8) || IsFullEllipse(Ellipse)) return Inside;
  TPoint2D S = EllipsePt(Ellipse, Ellipse.StartAngle);
  TPoint2D E = EllipsePt(Ellipse, Ellipse.EndAngle);
  if (Ellipse.IsCW) SwapPoints(S, E);
  return OffsetSide(P, S, E, Ellipse.IsCW, Inside);
}

bool GetSegarcOffsetSide(const TPoint2D& P, const TSegarc2D& Segarc) {
  return Segarc.IsArc ? GetArcOffsetSide(P, Segarc.Arc) : IsPointLeftOfSegment(P, Segarc.Segment);
}

// ---------------------------------------------------------------------------
// Segarc pieces and vertexes

TSegarc2D MakeSegarcFromPoints(const TPoint2D& P1, const TPoint2D& P2) {
  TSegarc2D S;
  S.IsArc = false;
  S.Segment = TSegment2D{P1, P2};
  S.Arc = TArc2D{};
  // A negative radius marks the arc half as unused; SegarcsToVertexes relies on the same mark to
  // skip arc pieces.
  S.Arc.Radius = -1;
  return S;
}

TSegarc2D SegmentToSegarc(const TSegment2D& Segment) {
  return MakeSegarcFromPoints(Segment.P1, Segment.P2);
}

TSegarc2D ArcToSegarc(const TArc2D& Arc) {
  TSegarc2D S;
  S.IsArc = true;
  S.Arc = Arc;
  S.Segment.P1 = ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius);
  S.Segment.P2 = ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius);
  // Segment holds the end points in order of travel, so path code can chain pieces through
  // Segment.P1 and Segment.P2 without looking at the arc.
  if (Arc.IsCW) SwapPoints(S.Segment.P1, S.Segment.P2);
  return S;
}

TSegarc2D BulgeToSegarc(const TPoint2D& P1, const TPoint2D& P2, double Bulge) {
  TSegarc2D Result = MakeSegarcFromPoints(P1, P2);
  const double C = DistPointToPoint(P1, P2);
  if (IsEqual(Bulge, 0.0, 1e-8) || IsEqual(C, 0.0, 1e-8)) return Result;
  // S is the signed height of the arc over its chord and R the signed radius that follows from it.
  // For a chord from (0,0) to (2,0) and Bulge 0.5: S = 0.5, H = 1, R = 1.25, and the centre is (1,
  // 0.75), R - S = 0.75 to the left of the chord's middle. A negative bulge flips both signs and
  // puts the centre on the other side.
  const double S = Bulge * C / 2;
  const double H = C / 2;
  double R = (H * H + S * S) / (2 * S);
  // Far out the squares pass the range where the radius does not.
  if (!std::isfinite(R)) R = H / 2 * (1 / Bulge + Bulge);
  const TPoint2D Mid{P1.X / 2 + P2.X / 2, P1.Y / 2 + P2.Y / 2};
  const TPoint2D Center = ShiftPoint(Mid, GetAngle(P1, P2, 1e-8) + 90, R - S);
  double A1 = GetAngle(Center, P1, 1e-8), A2 = GetAngle(Center, P2, 1e-8);
  // A negative bulge runs clockwise from P1 to P2, so the angles are exchanged to keep the stored
  // sweep counter-clockwise.
  if (Bulge < 0) SwapFloats(A1, A2);
  TArc2D Arc;
  Arc.Center = Center;
  Arc.Radius = std::fabs(R);
  Arc.StartAngle = A1;
  Arc.EndAngle = A2;
  Arc.Kind = akCurve;
  Arc.IsCW = false;
  Arc.IsCW = GetArcIsCW(Arc, P1, P2);
  Result.IsArc = true;
  Result.Arc = Arc;
  return Result;
}

TSegarc2D VertexesToSegarc(const TVertex2D& V1, const TVertex2D& V2) {
  // The bulge belongs to the vertex a piece starts from, so the bulge of a path's last vertex has
  // no effect.
  return BulgeToSegarc(V1.Point, V2.Point, V1.Bulge);
}

void VertexesToSegarcs(const TVertexes2D& Vertexes, TSegarc2DArray& Segarcs) {
  Segarcs.clear();
  if (Vertexes.size() < 2) return;
  Segarcs.reserve(Vertexes.size() - 1);
  for (size_t I = 0; I + 1 < Vertexes.size(); ++I)
    Segarcs.push_back(VertexesToSegarc(Vertexes[I], Vertexes[I + 1]));
}

void PointsToSegarcs(const TPoint2DArray& Points, TSegarc2DArray& Segarcs) {
  Segarcs.clear();
  if (Points.size() < 2) return;
  Segarcs.reserve(Points.size() - 1);
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    Segarcs.push_back(MakeSegarcFromPoints(Points[I], Points[I + 1]));
}

// Inverse of BulgeToSegarc: the height from chord to arc middle over half the chord. A half circle
// on a chord of 2 has height 1, hence bulge 1. The result is positive when the arc's middle lies
// right of P1 -> P2, as on a counter-clockwise arc. An unusable radius or a zero chord gives 0, a
// straight piece.
double GetArcBulge(const TPoint2D& P1, const TPoint2D& P2, const TArc2D& Arc) {
  if (IsEqual(Arc.Radius, 0.0, 1e-8) || Arc.Radius < 0) return 0;
  const double Chord = DistPointToPoint(P1, P2);
  if (IsEqual(Chord, 0.0, 1e-8)) return 0;
  const TPoint2D M = ShiftPoint(Arc.Center, MidAngle(Arc.StartAngle, Arc.EndAngle), Arc.Radius);
  const TPoint2D ChordMid{P1.X / 2 + P2.X / 2, P1.Y / 2 + P2.Y / 2};
  const double B = 2 * DistPointToPoint(M, ChordMid) / Chord;
  return IsPointLeftOfLine(M, P1, P2) ? -B : B;
}

void SegarcsToVertexes(const TSegarc2DArray& Segarcs, bool Clean, TVertexes2D& Vertexes) {
  Vertexes.clear();
  const size_t N = Segarcs.size();
  if (N == 0) return;
  TSegarc2DArray Cleaned;
  const TSegarc2DArray* Pieces = &Segarcs;
  // Cleaning handles pieces whose ends coincide. If the next piece starts elsewhere, a straight
  // connector takes the place of the piece; otherwise an arc with radius -1 is stored as a mark
  // and the loop below passes over it.
  if (Clean) {
    Cleaned.reserve(N);
    size_t Dropped = 0;
    for (size_t I = 0; I < N; ++I) {
      const TSegarc2D& S = Segarcs[I];
      if (NotEqualPoint(S.Segment.P1, S.Segment.P2, 1e-8)) {
        Cleaned.push_back(S);
      } else if (I + 1 < N && NotEqualPoint(S.Segment.P2, Segarcs[I + 1].Segment.P1, 1e-8)) {
        Cleaned.push_back(MakeSegarcFromPoints(S.Segment.P2, Segarcs[I + 1].Segment.P1));
      } else {
        TSegarc2D D;
        D.IsArc = true;
        D.Arc.Radius = -1;
        Cleaned.push_back(D);
        ++Dropped;
      }
    }
    if (Dropped == N) return;
    Pieces = &Cleaned;
  }
  Vertexes.resize(N + 1);
  size_t I = 0;
  bool Any = false;
  for (const TSegarc2D& S : *Pieces) {
    if (S.IsArc && S.Arc.Radius < 0) continue;
    Vertexes[I] = TVertex2D{S.Segment.P1, 0};
    // The next piece overwrites this end with its own start, so neighbours share one vertex; the
    // end of the last piece stays. N pieces written give N + 1 vertexes.
    Vertexes[I + 1] = TVertex2D{S.Segment.P2, 0};
    if (S.IsArc) Vertexes[I].Bulge = GetArcBulge(Vertexes[I].Point, Vertexes[I + 1].Point, S.Arc);
    ++I;
    Any = true;
  }
  if (!Any) {
    Vertexes.clear();
    return;
  }
  Vertexes.resize(I + 1);
}

void RectToPolygon(const TRect2D& Rect, TPoint2DArray& Points) {
  // Sorting the coordinates first makes the outline counter-clockwise with Y up, whichever
  // opposite corners the rectangle stores.
  const double X1 = std::fmin(Rect.X1, Rect.X2), X2 = std::fmax(Rect.X1, Rect.X2);
  const double Y1 = std::fmin(Rect.Y1, Rect.Y2), Y2 = std::fmax(Rect.Y1, Rect.Y2);
  Points.assign(
      {TPoint2D{X1, Y1}, TPoint2D{X2, Y1}, TPoint2D{X2, Y2}, TPoint2D{X1, Y2}, TPoint2D{X1, Y1}});
}
