/*
 * Keeps an ellipse or elliptical arc as a centre, two radii, two angles, a rotation and an arc
 * kind, and derives its sampled curve, bounds, grips, snap points and picking from them. The start
 * and end angles are ellipse parameters in degrees, not directions seen from the centre; ParamOf
 * turns a point into such a parameter and PointOfParam goes the other way. A radius may be
 * negative, which makes the parameter run clockwise, as after a mirroring scale. Property setters
 * ask BeforeModify, write the field, call Update and close with AfterModify under the same name,
 * so a refused change leaves the fields untouched. Edits compute on the record given by Ellipse()
 * and write it back through TakeEllipse, which leaves the arc kind alone.
 */
#include "VxEllipse.h"

#include <cmath>

#include "geometry/VxGeo2D.h"
#include "tables/VxColors.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxStreams.h"
#include "util/VxSameValue.h"
#include "util/VxXml.h"

namespace {

// The grips on the ellipse's axes: each sets one radius.
constexpr uint8_t gkAxisPoint = 5;

// The binary record ends with this mark and the arc kind; a record without
// them (written before the kind was stored) reads as a plain curve.
constexpr int32_t ArcKindMark = 0x4B415645;

// Hides rounding residue in the reported end coordinates: with a radius of 10 the cosine of 90
// degrees leaves about 6e-16, which is shown as 0.
double ZeroNear(double V) { return IsEqual(V, 0.0, 1e-8) ? 0.0 : V; }

}  // namespace

// Scales by separate factors, which can turn and stretch the axes of a rotated ellipse, so the new
// axes are worked out afresh. Example: radii 4 and 2, no rotation, SX 1 and SY 3 give P = (4, 0),
// Q = (0, 6) and T0 = 90 degrees; the result has RadiusX 6, Rotation 90 and RadiusY 4, and the
// angles of an arc drop by 90.
TEllipse2D ScaleEllipseXY(const TPoint2D& Base, const TEllipse2D& Ellipse, double SX, double SY) {
  TEllipse2D R = Ellipse;
  R.Center = ScalePoint(Base, Ellipse.Center, SX, SY);
  const double C = CosDeg(Ellipse.Rotation), S = SinDeg(Ellipse.Rotation);
  // The images of the semi-diameters at parameters 0 and 90: conjugate
  // semi-diameters of the new ellipse, P cos t + Q sin t its points.
  const double Px = SX * Ellipse.RadiusX * C, Py = SY * Ellipse.RadiusX * S;
  const double Qx = -SX * Ellipse.RadiusY * S, Qy = SY * Ellipse.RadiusY * C;
  // At parameter T0 the two turned semi-diameters are perpendicular: the
  // axes.
  const double T0 =
      0.5 * std::atan2(2 * (Px * Qx + Py * Qy), (Px * Px + Py * Py) - (Qx * Qx + Qy * Qy));
  const double CT = std::cos(T0), ST = std::sin(T0);
  const double Ax = Px * CT + Qx * ST, Ay = Py * CT + Qy * ST;
  const double Bx = -Px * ST + Qx * CT, By = -Py * ST + Qy * CT;
  // T0 is the parameter where the curve is farthest from the centre, so A is the larger semi-axis
  // and RadiusX comes out as the larger radius even if RadiusY was larger before. The later
  // division needs it above zero.
  const double A = std::hypot(Ax, Ay);
  if (!(A > 0)) {
    // Flattened to a point or a segment: the segment along the other axis.
    R.RadiusX = std::hypot(Bx, By);
    R.RadiusY = 0;
    R.Rotation = FixAngle(RadToDeg(std::atan2(By, Bx)));
    return R;
  }
  R.RadiusX = A;
  R.Rotation = FixAngle(RadToDeg(std::atan2(Ay, Ax)));
  // Signed along v = u turned by 90 degrees: negative for a mirroring scale.
  R.RadiusY = (Ax * By - Ay * Bx) / A;
  const bool Full =
      IsEqual(Ellipse.StartAngle, 0.0, 1e-8) && IsEqual(Ellipse.EndAngle, 360.0, 1e-8);
  // A full ellipse keeps its 0 and 360, the only pair that IsFull recognises: shifted by 90 both
  // would become 270 and the sweep would be lost. An arc's angles move back by T0 because its
  // parameters now count from the new axis.
  if (!Full) {
    const double Shift = RadToDeg(T0);
    R.StartAngle = FixAngle(Ellipse.StartAngle - Shift);
    R.EndAngle = FixAngle(Ellipse.EndAngle - Shift);
  }
  return R;
}

// ---------------------------------------------------------------------------
// Geometry access

TEllipse2D TVxEllipse::Ellipse() const {
  TEllipse2D E;
  E.Center = FCenter;
  E.RadiusX = FMajorRadius;
  E.RadiusY = FMinorRadius;
  E.StartAngle = FStartAngle;
  E.EndAngle = FEndAngle;
  E.Rotation = FRotation;
  // The clockwise flag is not stored: the sweep runs from start to end with growing parameter, and
  // a reversed run is carried by the sign of a radius.
  E.IsCW = false;
  E.Kind = FArcKind;
  return E;
}

// The order of the seven values is shared with SetGeometry and with the binary record, which
// LoadFromStream reads straight into this array. A change here must be made in all of them. The
// arc kind is not among the values and has to be copied separately.
TVxEllipse::TGeometry TVxEllipse::Geometry() const {
  return TGeometry{FCenter.X,   FCenter.Y, FMajorRadius, FMinorRadius,
                   FStartAngle, FEndAngle, FRotation};
}

// Writes the fields without announcing or regenerating anything; CopyFrom and LoadFromStream call
// Update themselves afterwards.
void TVxEllipse::SetGeometry(const TGeometry& G) {
  FCenter = TPoint2D{G[0], G[1]};
  FMajorRadius = G[2];
  FMinorRadius = G[3];
  FStartAngle = G[4];
  FEndAngle = G[5];
  FRotation = G[6];
}

// Drops the record's Kind and direction flag, so the entity's own arc kind survives every edit
// that comes back through here.
void TVxEllipse::TakeEllipse(const TEllipse2D& E) {
  FCenter = E.Center;
  FMajorRadius = E.RadiusX;
  FMinorRadius = E.RadiusY;
  FStartAngle = E.StartAngle;
  FEndAngle = E.EndAngle;
  FRotation = E.Rotation;
}

// Replaces the whole geometry as one change, with a single regeneration, instead of one per
// property. There is no test for equal values, so setting the same record is announced as well.
void TVxEllipse::SetXData(const TEllipse2D& Ellipse) {
  if (!BeforeModify("XData")) return;
  TakeEllipse(Ellipse);
  Update(nullptr);
  AfterModify("XData");
}

bool TVxEllipse::IsFull() const {
  return IsEqual(FStartAngle, 0.0, 1e-8) && IsEqual(FEndAngle, 360.0, 1e-8);
}

void TVxEllipse::SetCenter(const TPoint2D& P) {
  if (IsSamePoint(FCenter, P) || !BeforeModify("Center")) return;
  FCenter = P;
  Update(nullptr);
  AfterModify("Center");
}

// Changes one coordinate under its own property name; an index other than 0 or 1 is ignored.
void TVxEllipse::SetCenterCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  TPoint2D P = FCenter;
  (Index == 0 ? P.X : P.Y) = Value;
  const char* Name = Index == 0 ? "CenterX" : "CenterY";
  if (IsSamePoint(FCenter, P) || !BeforeModify(Name)) return;
  FCenter = P;
  Update(nullptr);
  AfterModify(Name);
}

// The true argument makes T a parameter: at 45 with radii 4 and 2 and no rotation the point lies
// at about (2.83, 1.41) from the centre, not in the 45 degree direction.
void TVxEllipse::PointOfParam(double T, TPoint2D& P) const {
  P = GetEllipsePoint(Ellipse(), true, T);
}

double TVxEllipse::StartX() const {
  TPoint2D P;
  PointOfParam(FStartAngle, P);
  return ZeroNear(P.X);
}

double TVxEllipse::StartY() const {
  TPoint2D P;
  PointOfParam(FStartAngle, P);
  return ZeroNear(P.Y);
}

double TVxEllipse::EndX() const {
  TPoint2D P;
  PointOfParam(FEndAngle, P);
  return ZeroNear(P.X);
}

double TVxEllipse::EndY() const {
  TPoint2D P;
  PointOfParam(FEndAngle, P);
  return ZeroNear(P.Y);
}

// Index 0 is the major radius and 1 the minor one. The value is stored as given, sign included,
// and the two are not swapped when the minor one becomes the larger.
void TVxEllipse::SetAxisRadius(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  double& Target = Index == 0 ? FMajorRadius : FMinorRadius;
  const char* Name = Index == 0 ? "MajorRadius" : "MinorRadius";
  if (IsSameValue(Value, Target) || !BeforeModify(Name)) return;
  Target = Value;
  Update(nullptr);
  AfterModify(Name);
}

void TVxEllipse::SetArcAngle(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  double& Target = Index == 0 ? FStartAngle : FEndAngle;
  const char* Name = Index == 0 ? "StartAngle" : "EndAngle";
  if (IsSameValue(Value, Target) || !BeforeModify(Name)) return;
  Target = FixAngle(Value);
  // Equal ends mean the whole ellipse, not an empty arc. With start 30 and end 200, setting the
  // end to 30 stores 0 and 360, so a change announced for one angle can alter both.
  if (IsEqual(FStartAngle, FEndAngle, 1e-8)) {
    FStartAngle = 0;
    FEndAngle = 360;
  }
  Update(nullptr);
  AfterModify(Name);
}

// The normalising carries the sweep across zero: start 300 and end 30 give -270, which becomes 90.
double TVxEllipse::TotalAngle() const { return FixAngle(FEndAngle - FStartAngle); }

// Moves the end and keeps the start: from start 300 a sweep of 90 reaches 390, stored as 30. A
// value out of range throws before the change is announced.
void TVxEllipse::SetTotalAngle(double Value) {
  if (Value < 0 || Value > 360) throw EVxError("TotalAngle must in [0-360]");
  if (!BeforeModify("TotalAngle")) return;
  FEndAngle = FixAngle(FStartAngle + Value);
  Update(nullptr);
  AfterModify("TotalAngle");
}

void TVxEllipse::SetRotation(double Value) {
  if (IsSameValue(Value, FRotation) || !BeforeModify("Rotation")) return;
  FRotation = Value;
  Update(nullptr);
  AfterModify("Rotation");
}

void TVxEllipse::SetArcKind(TVxArcKind Value) {
  if (Value == FArcKind || !BeforeModify("ArcKind")) return;
  FArcKind = Value;
  Update(nullptr);
  AfterModify("ArcKind");
}

// Values outside the enumeration are ignored, so the cast cannot produce an unknown kind.
void TVxEllipse::SetArcKindInt(int Value) {
  if (Value < akCurve || Value > akChord) return;
  SetArcKind(static_cast<TVxArcKind>(Value));
}

namespace {

// One chord per degree of the sweep (360 for a full ellipse).
int32_t MeasureCount(bool Full, double Sweep) {
  return Full ? 360 : static_cast<int32_t>(std::trunc(Sweep));
}

}  // namespace

// Measures the curve alone, without a sector's radii or a chord. The sum of chords falls slightly
// short of the true length: a circle of radius 100 in 360 equal chords gives about 628.31 instead
// of 628.32.
double TVxEllipse::GetArcLength() const {
  TPoint2DArray Points;
  EllipseToPoints(Ellipse(), MeasureCount(IsFull(), TotalAngle()), Points, 0);
  return GetPolylineLength(Points, false);
}

double TVxEllipse::GetArea() const {
  TPoint2DArray Points;
  EllipseToPoints(Ellipse(), MeasureCount(IsFull(), TotalAngle()), Points, 0);
  if (Points.empty()) return 0;
  // A chord arc is closed from end to start; the other kinds, the open curve included, are
  // measured as the sector through the centre.
  if (FArcKind == akChord) {
    Points.push_back(Points.front());
  } else {
    Points.insert(Points.begin(), FCenter);
    Points.push_back(FCenter);
  }
  // Negative radii can reverse the order of the points and with it the sign of the polygon's area.
  return std::fabs(GetPolygonArea(Points));
}

// Takes the rotation off the direction from the centre, then converts it: with radii 4 and 2 a
// direction of 45 degrees is parameter 63.43, since the tangent is multiplied by 4/2. The centre
// itself has no direction, so MoveGrip and DoExtend sort it out before calling.
double TVxEllipse::ParamOf(const TPoint2D& P) const {
  return EllipseAngleToParam(FMajorRadius, FMinorRadius,
                             FixAngle(GetAngle(FCenter, P, 1e-12) - FRotation));
}

// ---------------------------------------------------------------------------
// Regeneration

int32_t TVxEllipse::ChordsFor(const IVxAxes* Axes) const {
  // With both radii zero there is no curve, and -1 tells UpdateSamplePoints to leave the points
  // empty. One zero radius still gives a segment to draw.
  if (IsEqual(FMajorRadius, 0.0, 1e-8) && IsEqual(FMinorRadius, 0.0, 1e-8)) return -1;
  const double Scale = Axes ? Axes->GetValuePerPixel(0) : 1.0;
  // The larger radius without its sign sets the count, so that the chords are fine enough for the
  // widest part of the curve at the current zoom.
  return GetArcSegmentCount(800, Scale, std::max(std::fabs(FMinorRadius), std::fabs(FMajorRadius)),
                            TotalAngle());
}

void TVxEllipse::UpdateSamplePoints(IVxAxes* Axes) {
  FSamplePoints.clear();
  const int32_t N = ChordsFor(Axes);
  // Noted before the early return, so that the count on record is also right for an ellipse
  // without points.
  NoteChords(N);
  if (N < 0) return;
  EllipseToPoints(Ellipse(), N, FSamplePoints, 0);
  if (FSamplePoints.empty() || IsFull() || FArcKind == akCurve) return;
  // Only a partial ellipse is closed: a sector through the centre at both ends, a chord by
  // repeating its first point. The arc kind therefore has no effect on the samples of a full
  // ellipse.
  if (FArcKind == akSector) {
    FSamplePoints.insert(FSamplePoints.begin(), FCenter);
    FSamplePoints.push_back(FCenter);
  } else {
    FSamplePoints.push_back(FSamplePoints.front());
  }
}

bool TVxEllipse::FollowView(IVxAxes* Axes, bool FinerOnly) {
  return Axes && FollowChords(Axes, ChordsFor(Axes), FinerOnly);
}

void TVxEllipse::UpdateBounds(IVxAxes*) { SetBounds(GetEllipseBounds(Ellipse())); }

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxEllipse::GetGripPoints(TVxGripPointArray& Grips) const {
  auto* Self = const_cast<TVxEllipse*>(this);
  IVxAxes* Axes = GetAxes(nullptr);
  // Eight pixels in drawing units, so the angle grips keep the same distance on the screen at each
  // zoom; without axes one pixel counts as one unit.
  const double D = 8.0 * (Axes ? Axes->GetValuePerPixel(0) : 1.0);
  const TEllipse2D E = Ellipse();
  Grips.clear();
  Grips.push_back(TVxGripPoint{Self, gkMove, 0, FCenter, 0});
  // MoveGrip relies on these indexes: 1 and 2 lie on the major axis, 3 and 4 on the minor one.
  Grips.push_back(TVxGripPoint{Self, gkAxisPoint, 1, GetEllipsePoint(E, true, 0), 0});
  Grips.push_back(TVxGripPoint{Self, gkAxisPoint, 2, GetEllipsePoint(E, true, 180), 180});
  Grips.push_back(TVxGripPoint{Self, gkAxisPoint, 3, GetEllipsePoint(E, true, 90), 90});
  Grips.push_back(TVxGripPoint{Self, gkAxisPoint, 4, GetEllipsePoint(E, true, 270), 270});
  // The start grip is set back from the arc's end point. Without the shift, a start angle of 0
  // would put it exactly on axis grip 1 and only one of them could be reached.
  const double StartDir = FStartAngle + FRotation + (FMinorRadius > 0 ? -90 : 90);
  Grips.push_back(
      TVxGripPoint{Self, gkAngle, 1, ShiftPoint(GetEllipsePoint(E, true, FStartAngle), StartDir, D),
                   EllipseAngleToParam(FMajorRadius, FMinorRadius, FStartAngle) + FRotation});
  const double EndDir = FEndAngle + FRotation + (FMajorRadius > 0 ? 90 : -90);
  Grips.push_back(
      TVxGripPoint{Self, gkAngle, 2, ShiftPoint(GetEllipsePoint(E, true, FEndAngle), EndDir, D),
                   EllipseAngleToParam(FMajorRadius, FMinorRadius, FEndAngle) + FRotation});
}

void TVxEllipse::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  auto* Self = const_cast<TVxEllipse*>(this);
  const TEllipse2D E = Ellipse();
  // Halving the sweep rather than averaging the angles works across zero: start 300 and end 100
  // sweep 160, so the middle is 380, that is 20, while the average would be 200. It is the middle
  // by parameter, not by length.
  const double Mid = FixAngle(FStartAngle + TotalAngle() / 2);
  Points.clear();
  Points.push_back(TVxOSnapPoint{Self, 1, GetEllipsePoint(E, true, FStartAngle), FStartAngle});
  Points.push_back(TVxOSnapPoint{Self, 2, GetEllipsePoint(E, true, Mid), Mid});
  Points.push_back(TVxOSnapPoint{Self, 1, GetEllipsePoint(E, true, FEndAngle), FEndAngle});
  Points.push_back(TVxOSnapPoint{Self, 4, FCenter, -1});
  TPoint2DArray Quadrants;
  GetEllipseQuadrantPoints(E, Quadrants);
  for (const TPoint2D& Q : Quadrants) Points.push_back(TVxOSnapPoint{Self, 16, Q, -1});
}

bool TVxEllipse::MoveGrip(const TVxGripPoint& Grip) {
  switch (Grip.Kind) {
    case gkMove: return MoveFromTo(FCenter, Grip.Point);
    case gkAngle: {
      // At the centre no angle can be derived; the grip counts as handled and nothing changes.
      if (IsEqualPoint(Grip.Point, FCenter, 1e-12)) return true;
      const double T = ParamOf(Grip.Point);
      if (Grip.Index == 1) SetArcAngle(0, T);
      if (Grip.Index == 2) SetArcAngle(1, T);
      return true;
    }
    case gkAxisPoint: {
      const double D = DistPointToPoint(Grip.Point, FCenter);
      // A distance has no sign, so the radius lends its own: a minor radius of -2 dragged to 3
      // from the centre becomes -3 and the arc keeps its direction. Only the distance counts, so
      // dragging sideways does not rotate the ellipse.
      if (Grip.Index == 1 || Grip.Index == 2) SetAxisRadius(0, FMajorRadius > 0 ? D : -D);
      if (Grip.Index == 3 || Grip.Index == 4) SetAxisRadius(1, FMinorRadius > 0 ? D : -D);
      return true;
    }
    default: return false;
  }
}

// Gives the grip helper the means to read the geometry, to put it back and to do the actual move.
// The arc kind is not part of that geometry, and MoveGrip does not change it.
bool TVxEllipse::MoveGripPoint(const TVxGripPoint& Grip) {
  return FGripReturn.MoveGrip(
      *this, Grip, [this] { return Geometry(); }, [this](const TGeometry& G) { SetGeometry(G); },
      [this](const TVxGripPoint& G) { return MoveGrip(G); });
}

bool TVxEllipse::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  const bool NearCenter = DistPointToPoint(Point, FCenter) < Aperture;
  const TEllipse2D E = Ellipse();
  bool Hit;
  if (GetPenWidth() > 0) {
    const double A = GetAngle(FCenter, Point, 1e-8);
    if (A < 0 || !IsAngleBetween(A, FStartAngle, FEndAngle, 1e-6)) return NearCenter;
    const double Dist = DistPointToEllipse(Point, E);
    const double Half = GetPenWidth() / 2.0;
    // Hits inside the drawn band or within the aperture of its edge: with a width of 10 and an
    // aperture of 2, a distance of 6.5 hits and 7.5 misses.
    Hit = Dist < Half || std::fabs(Dist - Half) <= Aperture;
  } else {
    // The ends are tested on their own: a parameter read back as 0 is not
    // taken to lie on an arc that ends at 360.
    Hit = IsPointOnEllipse(Point, E, Aperture) ||
          DistPointToPoint(Point, GetEllipsePoint(E, true, FStartAngle)) <= Aperture ||
          DistPointToPoint(Point, GetEllipsePoint(E, true, FEndAngle)) <= Aperture;
  }
  // The interior counts only for a closed, filled ellipse, and is tested only when the outline was
  // missed.
  if (!Hit && IsClosed() && GetFilled()) Hit = IsPointInEllipse(Point, E, Aperture);
  return Hit;
}

bool TVxEllipse::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  // The rectangle may come with its corners in any order; the tests below need them sorted.
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  const int32_t Relation = GetRectRelation(Bounds(), R);
  // Relation 4 selects in both modes and is the only one a window selection accepts; 0 rules out a
  // crossing selection as well.
  if (Relation == 4) return true;
  if (!Crossing || Relation == 0) return false;
  // The bounds are the square of the larger radius: the curve can lie
  // wholly inside a window that does not hold them, and then its start
  // point is inside too.
  const TEllipse2D E = Ellipse();
  return IsPointInRect(GetEllipsePoint(E, true, E.StartAngle), R, 0) || IsEllipseCrossRect(R, E);
}

void TVxEllipse::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  // Cleared before the checks, so a hidden, locked or identical partner yields an empty list
  // rather than old points.
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectEllipseWithEntity(Ellipse(), Other, Points, 1e-8);
}

void TVxEllipse::GetPerpendicularPoints(const TPoint2D&, TPoint2DArray& Points) const {
  Points.clear();
}

void TVxEllipse::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egEllipse;
  Geometry.Ellipse = Ellipse();
}

// ---------------------------------------------------------------------------
// Edits

bool TVxEllipse::CanEdit(TVxEdit) const { return true; }

// This and the mirror, offset, rotate and scale edits below only write fields; they neither
// announce the change nor regenerate the curve themselves.
void TVxEllipse::DoMove(double DX, double DY) { FCenter = MovePoint(FCenter, DX, DY); }

void TVxEllipse::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  TakeEllipse(MirrorEllipse(TLine2D{P1, P2}, Ellipse()));
}

// Tries the calculation of DoOffset on a scratch record and accepts it when at least one radius
// comes out above zero.
bool TVxEllipse::AcceptsOffset(double Distance, const TPoint2D& SidePoint) const {
  TEllipse2D Out;
  OffsetEllipse(Ellipse(), SidePoint, Out, Distance);
  return Out.RadiusX > 0 || Out.RadiusY > 0;
}

void TVxEllipse::DoOffset(double Distance, const TPoint2D& SidePoint) {
  TEllipse2D Out;
  OffsetEllipse(Ellipse(), SidePoint, Out, Distance);
  TakeEllipse(Out);
}

void TVxEllipse::DoRotate(const TPoint2D& Base, double Angle) {
  TakeEllipse(RotateEllipse(Base, Ellipse(), Angle));
}

void TVxEllipse::DoScale(const TPoint2D& Base, double Factor) {
  TakeEllipse(ScaleEllipse(Base, Ellipse(), Factor, Factor));
}

// Moves the end nearer to the pick to a boundary. On a circular arc from 0 to 90, picked near its
// end, with a boundary crossing the circle at 120 and 300, both crossings are candidates, 120 is
// nearer to the end, and the arc becomes 0 to 120. A full ellipse or an arc without sweep is
// refused.
bool TVxEllipse::DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) {
  if (IsFull() || IsEqual(FStartAngle, FEndAngle, 1e-8)) return false;
  // The boundaries are cut with the whole ellipse, because the wanted points lie off the present
  // arc.
  TEllipse2D Whole = Ellipse();
  Whole.StartAngle = 0;
  Whole.EndAngle = 360;
  TPoint2DArray Candidates, Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B || B == this) continue;
    IntersectEllipseWithEntity(Whole, B, Found, 1e-8);
    for (const TPoint2D& P : Found) {
      if (IsEqualPoint(P, FCenter, 1e-8)) continue;
      // Crossings on the present arc, its own ends included, cannot lengthen it.
      if (IsAngleBetween(ParamOf(P), FStartAngle, FEndAngle, 0.0001)) continue;
      Candidates.push_back(P);
    }
  }
  if (Candidates.empty()) return false;
  const TEllipse2D E = Ellipse();
  const TPoint2D S = GetEllipsePoint(E, true, FStartAngle),
                 End = GetEllipsePoint(E, true, FEndAngle);
  const bool AtStart = DistPointToPoint(End, PickPoint) > DistPointToPoint(S, PickPoint);
  const double T = ParamOf(GetNearestPointOfPoints(Candidates, AtStart ? S : End));
  ApplyEdit([&] {
    if (AtStart) {
      // An end must not land on the other one, which would leave an arc without sweep; in that
      // case the angle stays.
      if (NotEqual(T, FEndAngle, 1e-8)) FStartAngle = T;
    } else if (NotEqual(T, FStartAngle, 1e-8)) {
      FEndAngle = T;
    }
  });
  return true;
}

void TVxEllipse::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                           double SX, double SY) const {
  auto E = std::make_unique<TVxEllipse>();
  E->BeginUpdate();
  // The copy comes first because it overwrites the geometry; SetXData then replaces only that and
  // keeps the copied arc kind. The update bracket surrounds both, and the ellipse itself is not
  // changed.
  E->CopyFrom(this);
  if (!IsEqual(SX, 1.0, 1e-8) || !IsEqual(SY, 1.0, 1e-8)) {
    // Equal factors keep the axes' directions; unequal ones turn and
    // stretch the axes of a rotated ellipse.
    E->SetXData(IsEqual(SX, SY, 1e-8) ? ScaleEllipse(Base, Ellipse(), SX, SY)
                                      : ScaleEllipseXY(Base, Ellipse(), SX, SY));
  }
  E->EndUpdate(nullptr);
  Entities.push_back(std::move(E));
}

void TVxEllipse::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                           std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TEllipse2DArray Arcs;
  BreakEllipse(Ellipse(), P1, P2, Arcs);
  // Two points in one direction, or both beyond one end, remove nothing:
  // the ellipse stays.
  if (Arcs.size() == 1 && IsSameAngle(Arcs[0].StartAngle, FStartAngle) &&
      IsSameAngle(Arcs[0].EndAngle, FEndAngle))
    return;
  for (const TEllipse2D& Piece : Arcs) {
    // Each piece starts as a clone, so it keeps the settings and arc kind, and only its geometry
    // is replaced.
    std::unique_ptr<TVxEntity> Copy = Clone();
    auto* E = dynamic_cast<TVxEllipse*>(Copy.get());
    if (!E) continue;
    E->SetXData(Piece);
    Pieces.push_back(std::move(Copy));
  }
}

// Removes the stretch around the pick between its neighbouring crossings. On an arc from 0 to 180
// cut at 60 and 120, a pick at 90 removes 60 to 120, a pick at 30 removes from the start to 60,
// and a pick at 150 removes 120 to the end. Without crossings no piece is added.
void TVxEllipse::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                        std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TPoint2DArray Points;
  GetEntityIntersections(this, Boundaries, Points);
  if (Points.empty()) return;
  const TEllipse2D E = Ellipse();
  // Positions are counted from the arc's start, so they grow along an arc that passes zero: with
  // start 300, parameters 350 and 20 become 50 and 80.
  auto Along = [&](const TPoint2D& P) { return FixAngle(ParamOf(P) - FStartAngle); };
  const double Pick = Along(GetNearestPointOnEllipse(PickPoint, E));
  SortPointsAlongEllipse(Points, E);
  // These values stand when no crossing lies beyond the pick: the last stretch, up to the arc's
  // end.
  TPoint2D Before = Points.back();
  TPoint2D After = GetEllipsePoint(E, true, FEndAngle);
  for (size_t I = 0; I < Points.size(); ++I) {
    if (Along(Points[I]) > Pick) {
      After = Points[I];
      Before = I == 0 ? GetEllipsePoint(E, true, FStartAngle) : Points[I - 1];
      break;
    }
  }
  BreakAt(Before, After, Pieces);
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxEllipse::Sample(TVxDocument* Document) {
  auto E = CreateEntity<TVxEllipse>(Document, false);
  TEllipse2D Record;
  Record.Center = TPoint2D{2.5, -1.25};
  Record.RadiusX = 6.5;
  Record.RadiusY = 3.25;
  Record.StartAngle = 90;
  Record.EndAngle = 360;
  Record.Rotation = 90;
  E->SetXData(Record);
  // Set separately because SetXData ignores the record's kind; the sweep of 270 makes the sector
  // visible.
  E->SetArcKind(akSector);
  return E;
}

void TVxEllipse::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // A source of another type passes on only what the base class copies; the update runs in either
  // case.
  if (auto* S = dynamic_cast<const TVxEllipse*>(Source); S && S != this) {
    SetGeometry(S->Geometry());
    FArcKind = S->FArcKind;
  }
  Update(nullptr);
}

void TVxEllipse::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // These seven values follow the order of TGeometry, in which LoadFromStream reads them back.
  StreamWriteDouble(Stream, FCenter.X);
  StreamWriteDouble(Stream, FCenter.Y);
  StreamWriteDouble(Stream, FMajorRadius);
  StreamWriteDouble(Stream, FMinorRadius);
  StreamWriteDouble(Stream, FStartAngle);
  StreamWriteDouble(Stream, FEndAngle);
  StreamWriteDouble(Stream, FRotation);
  StreamWriteInteger(Stream, ArcKindMark);
  StreamWriteInteger(Stream, FArcKind);
}

void TVxEllipse::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  TGeometry G;
  for (double& V : G) V = StreamReadDouble(Stream);
  TVxArcKind Kind = akCurve;
  // The kind follows only in records that carry its mark.
  if (Stream.Size() - Stream.Position() >= 8) {
    const int64_t At = Stream.Position();
    if (StreamReadInteger(Stream) == ArcKindMark) {
      const int32_t K = StreamReadInteger(Stream);
      if (K < akCurve || K > akChord) throw EVxError("Invalid file format");
      Kind = static_cast<TVxArcKind>(K);
    } else {
      // The four bytes belong to whatever follows an older record, so the position goes back for
      // the next reader.
      Stream.SetPosition(At);
    }
  }
  // Stored only after the whole record has been read, so an invalid kind throws before the
  // ellipse's own fields change.
  SetGeometry(G);
  FArcKind = Kind;
  Update(nullptr);
}

void TVxEllipse::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("MajorRadius", RealToText(FMajorRadius));
  Node->SetAttribute("MinorRadius", RealToText(FMinorRadius));
  Node->SetAttribute("Center", Point2DToStr(FCenter));
  Node->SetAttribute("StartAngle", RealToText(FStartAngle));
  Node->SetAttribute("EndAngle", RealToText(FEndAngle));
  Node->SetAttribute("ArcKind", IntToStr(FArcKind));
  Node->SetAttribute("Rotation", RealToText(FRotation));
}

void TVxEllipse::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  // Missing attributes read as 0 and the values are taken as written, without normalising. An
  // unknown arc kind becomes a plain curve here, whereas the binary form rejects it.
  FMajorRadius = vxstyles::FloatAttr(Node, "MajorRadius", 0);
  FMinorRadius = vxstyles::FloatAttr(Node, "MinorRadius", 0);
  FCenter =
      Node->HasAttribute("Center") ? StrToPoint2D(Node->GetAttribute("Center")) : TPoint2D{0, 0};
  FStartAngle = vxstyles::FloatAttr(Node, "StartAngle", 0);
  FEndAngle = vxstyles::FloatAttr(Node, "EndAngle", 0);
  const int32_t Kind = vxstyles::IntAttr(Node, "ArcKind", 0);
  FArcKind = Kind >= akCurve && Kind <= akChord ? static_cast<TVxArcKind>(Kind) : akCurve;
  FRotation = vxstyles::FloatAttr(Node, "Rotation", 0);
  Update(nullptr);
}
