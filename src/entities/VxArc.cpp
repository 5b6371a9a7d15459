/*
 * Keeps a circular arc as a centre, a radius, two angles in degrees and a kind (open curve, sector
 * or chord), and draws, picks, edits, copies and stores it. Property setters ask BeforeModify
 * first, then store the value, call Update and finish with AfterModify under the same property
 * name. The chord count from ChordsFor drives the sample points, while UpdateBounds works from the
 * exact geometry. Most edits hand the arc to a geometry function as a TArc2D and store the result
 * with SetArc; breaking and trimming leave this arc alone and append new pieces. The sweep runs
 * from the start angle to the end angle and may pass through 0.
 */
#include "VxArc.h"

#include <algorithm>
#include <cmath>

#include "VxEllipse.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxColors.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxStreams.h"
#include "util/VxSameValue.h"
#include "util/VxXml.h"

namespace {

// 10 pixels in drawing units (10 without axes): how far the radius and
// angle grips stand off the arc.
double GripOffset(IVxAxes* Axes) { return 10.0 * (Axes ? Axes->GetValuePerPixel(0) : 1.0); }

}  // namespace

// ---------------------------------------------------------------------------
// Geometry access

void TVxArc::SetXData(const TArc2D& Arc) {
  if (!BeforeModify("XData")) return;
  SetArc(Arc);
  // The kind comes from Arc as well, so a caller that wants to keep the present one must put it
  // into Arc first, as MoveGrip does.
  FArcKind = Arc.Kind;
  Update(nullptr);
  AfterModify("XData");
}

void TVxArc::SetCenter(const TPoint2D& P) {
  // The comparison stands before BeforeModify, so setting the same point announces nothing. When
  // BeforeModify refuses, the centre stays and AfterModify is not called.
  if (IsSamePoint(FCenter, P) || !BeforeModify("Center")) return;
  FCenter = P;
  Update(nullptr);
  AfterModify("Center");
}

void TVxArc::SetCenterCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  TPoint2D P = FCenter;
  (Index == 0 ? P.X : P.Y) = Value;
  // The change is announced under the single coordinate's name, and both calls must use the same
  // one.
  const char* Name = Index == 0 ? "CenterX" : "CenterY";
  if (IsSamePoint(FCenter, P) || !BeforeModify(Name)) return;
  FCenter = P;
  Update(nullptr);
  AfterModify(Name);
}

TPoint2D TVxArc::StartPoint() const { return GetCirclePoint(FCenter, FRadius, FStartAngle); }

TPoint2D TVxArc::EndPoint() const { return GetCirclePoint(FCenter, FRadius, FEndAngle); }

void TVxArc::SetRadius(double Value) {
  // A zero radius is ignored without an error. Zero can still arrive through loading, so ChordsFor
  // and UpdateBounds test for it themselves.
  if (IsSameValue(Value, 0.0) || IsSameValue(Value, FRadius) || !BeforeModify("Radius")) return;
  FRadius = Value;
  Update(nullptr);
  AfterModify("Radius");
}

void TVxArc::SetArcAngle(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  // A reference to the chosen field lets one body serve both angles; the new value goes through
  // FixAngle only when it is stored.
  double& Target = Index == 0 ? FStartAngle : FEndAngle;
  const char* Name = Index == 0 ? "StartAngle" : "EndAngle";
  if (IsSameValue(Value, Target) || !BeforeModify(Name)) return;
  Target = FixAngle(Value);
  Update(nullptr);
  AfterModify(Name);
}

// FixAngle carries the difference across the 0/360 seam: from 350 to 20 the difference is -330,
// which becomes a sweep of 30.
double TVxArc::TotalAngle() const { return FixAngle(FEndAngle - FStartAngle); }

void TVxArc::SetTotalAngle(double Value) {
  // Unlike the other setters, which ignore a bad value, this one throws. The start angle stays and
  // the end moves: start 300 with a total of 90 gives 390, stored as 30.
  if (Value < 0 || Value > 360) throw EVxError("TotalAngle must in [0-360]");
  if (!BeforeModify("TotalAngle")) return;
  FEndAngle = FixAngle(FStartAngle + Value);
  Update(nullptr);
  AfterModify("TotalAngle");
}

void TVxArc::SetArcKind(TVxArcKind Value) {
  if (Value == FArcKind || !BeforeModify("ArcKind")) return;
  FArcKind = Value;
  Update(nullptr);
  AfterModify("ArcKind");
}

void TVxArc::SetArcKindInt(int Value) {
  // The range is checked before the cast, so no value outside the enumeration reaches FArcKind.
  if (Value < akCurve || Value > akChord) return;
  SetArcKind(static_cast<TVxArcKind>(Value));
}

// The leading :: picks the free function; without it the name would find this method, which takes
// no argument.
double TVxArc::GetArcLength() const { return ::GetArcLength(Arc()); }

double TVxArc::GetArea() const {
  // An open curve encloses nothing by itself, so its area is measured as that of its sector.
  return GetArcArea(Arc(), FArcKind == akCurve ? akSector : FArcKind);
}

// ---------------------------------------------------------------------------
// Regeneration

int32_t TVxArc::ChordsFor(const IVxAxes* Axes) const {
  // -1 stands for "no curve": MakeSamplePoints sees it through MadeChords and leaves the list
  // empty.
  if (IsEqual(FRadius, 0.0, 1e-8)) return -1;
  const double Scale = Axes ? Axes->GetValuePerPixel(0) : 1.0;
  return GetArcSegmentCount(800, Scale, FRadius, TotalAngle());
}

void TVxArc::UpdateSamplePoints(IVxAxes* Axes) { UseMadeSamplePoints(ChordsFor(Axes)); }

bool TVxArc::FollowView(IVxAxes* Axes, bool FinerOnly) {
  // The count comes from the same ChordsFor that UpdateSamplePoints uses, so both agree on the
  // chords a scale needs. Without axes there is no view to follow and the answer is false.
  return Axes && FollowChords(Axes, ChordsFor(Axes), FinerOnly);
}

void TVxArc::MakeSamplePoints(TPoint2DArray& Points) const {
  Points.clear();
  if (MadeChords() < 0) return;
  ArcToPoints(Arc(), MadeChords(), Points);
  if (Points.empty() || FArcKind == akCurve) return;
  // The closed kinds: through the centre, or back to the first point.
  if (FArcKind == akSector) {
    // The centre goes in at both ends, so n curve points become n + 2 for a sector; a chord gets n
    // + 1.
    Points.insert(Points.begin(), FCenter);
    Points.push_back(FCenter);
  } else {
    Points.push_back(Points.front());
  }
}

void TVxArc::UpdateBounds(IVxAxes*) {
  // The start and end points, the points at the multiples of 90 degrees
  // inside the sweep and the centre (without a list: this runs at every
  // regeneration).
  const TPoint2D S = StartPoint(), E = EndPoint();
  TRect2D R = MakeBoundsRect(S, E);
  auto Take = [&R](const TPoint2D& P) {
    R.X1 = std::min(R.X1, P.X);
    R.Y1 = std::min(R.Y1, P.Y);
    R.X2 = std::max(R.X2, P.X);
    R.Y2 = std::max(R.Y2, P.Y);
  };
  // The centre is taken in for every kind, so the box of a short open curve can be much larger
  // than the curve. HitTestRect has to allow for that.
  Take(FCenter);
  if (FRadius > 0) {
    const double Sweep = TotalAngle();
    const double Start = FixAngle(FStartAngle);
    for (int32_t Q = 0; Q < 4; ++Q) {
      const double A = 90.0 * Q;
      // How far the quadrant lies past the start, along the sweep. With start 350 and sweep 30,
      // the quadrant at 0 is 10 ahead and is taken, the one at 90 is 100 ahead and is not. A
      // quadrant exactly at the start gives 0 and is already in the box as the start point.
      const double Ahead = FixAngle(A - Start);
      if ((Ahead > 0 && Ahead < Sweep) || Sweep >= 360.0)
        Take(TPoint2D{FCenter.X + (Q == 0   ? FRadius
                                   : Q == 2 ? -FRadius
                                            : 0),
                      FCenter.Y + (Q == 1   ? FRadius
                                   : Q == 3 ? -FRadius
                                            : 0)});
    }
  }
  SetBounds(R);
}

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxArc::GetGripPoints(TVxGripPointArray& Grips) const {
  auto* Self = const_cast<TVxArc*>(this);
  const double Offset = GripOffset(GetAxes(nullptr));
  // Half the sweep is added to the start instead of averaging the two angles. From 350 to 30 the
  // sweep is 40 and the middle 370, that is 10; the average, 190, would lie on the opposite side.
  const double Mid = FixAngle(TotalAngle() / 2 + FStartAngle);
  const TPoint2D S = StartPoint(), E = EndPoint();
  Grips.clear();
  Grips.push_back(TVxGripPoint{Self, gkMove, 0, FCenter, 0});
  // The indexes of the three point grips are the places in the array P of MoveGrip, so both must
  // change together.
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, S, FStartAngle});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, GetCirclePoint(FCenter, FRadius, Mid), Mid});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, E, FEndAngle});
  Grips.push_back(
      TVxGripPoint{Self, gkRadius, 0, GetCirclePoint(FCenter, FRadius + Offset, Mid), Mid});
  // The angle grips stand off along the tangent, away from the curve: back from the start (-90)
  // and onward from the end (+90). Their indexes 1 and 2 are turned into 0 and 1 for SetArcAngle
  // by MoveGrip.
  Grips.push_back(TVxGripPoint{Self, gkAngle, 1, ShiftPoint(S, FixAngle(FStartAngle - 90), Offset),
                               FStartAngle});
  Grips.push_back(
      TVxGripPoint{Self, gkAngle, 2, ShiftPoint(E, FixAngle(FEndAngle + 90), Offset), FEndAngle});
}

void TVxArc::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  auto* Self = const_cast<TVxArc*>(this);
  const double Mid = FixAngle(TotalAngle() / 2 + FStartAngle);
  Points.clear();
  Points.push_back(TVxOSnapPoint{Self, 1, StartPoint(), FStartAngle});
  Points.push_back(TVxOSnapPoint{Self, 2, GetCirclePoint(FCenter, FRadius, Mid), Mid});
  Points.push_back(TVxOSnapPoint{Self, 1, EndPoint(), FEndAngle});
  Points.push_back(TVxOSnapPoint{Self, 4, FCenter, -1});
  TPoint2DArray Quadrants;
  GetArcQuadrantPoints(Arc(), Quadrants);
  for (const TPoint2D& Q : Quadrants) Points.push_back(TVxOSnapPoint{Self, 16, Q, -1});
}

bool TVxArc::MoveGrip(const TVxGripPoint& Grip) {
  switch (Grip.Kind) {
    case gkMove: return MoveFromTo(FCenter, Grip.Point);
    case gkPoint: {
      const double Mid = FixAngle(TotalAngle() / 2 + FStartAngle);
      // Dragging one of these points keeps the other two and lays a new arc through all three, so
      // centre, radius and both angles can change at once.
      TPoint2D P[3] = {StartPoint(), GetCirclePoint(FCenter, FRadius, Mid), EndPoint()};
      // True means the kind of grip is known, even when nothing moves; false is returned here only
      // for an unknown kind.
      if (Grip.Index < 0 || Grip.Index > 2) return true;
      P[Grip.Index] = Grip.Point;
      TArc2D A = MakeArcFrom3Points(P[0], P[1], P[2]);
      // A result without a positive radius is dropped and the arc stays as it was.
      if (A.Radius > 0) {
        A.Kind = FArcKind;
        SetXData(A);
      }
      return true;
    }
    case gkRadius: SetRadius(DistPointToPoint(FCenter, Grip.Point)); return true;
    case gkAngle: {
      const double A = GetAngle(FCenter, Grip.Point, 1e-8);
      // A negative angle means that no direction could be read, as when the grip lies on the
      // centre; the arc then keeps its angles.
      if (A >= 0) SetArcAngle(Grip.Index == 1 ? 0 : 1, A);
      return true;
    }
    default: return false;
  }
}

void TVxArc::SetGeometry(const TGeometry& G) {
  // The order of the five numbers must match what Geometry() returns. They are stored without
  // Update or any announcement, and the kind is not among them.
  FRadius = G[0];
  FCenter.X = G[1];
  FCenter.Y = G[2];
  FStartAngle = G[3];
  FEndAngle = G[4];
}

bool TVxArc::MoveGripPoint(const TVxGripPoint& Grip) {
  // The helper receives three callbacks: one reads the five numbers, one puts them back and one
  // makes the move.
  return FGripReturn.MoveGrip(
      *this, Grip, [this] { return Geometry(); }, [this](const TGeometry& G) { SetGeometry(G); },
      [this](const TVxGripPoint& G) { return MoveGrip(G); });
}

bool TVxArc::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  bool Hit;
  if (GetPenWidth() > 0) {
    const double A = GetAngle(FCenter, Point, 1e-8);
    if (A < 0 || !IsAngleBetween(A, FStartAngle, FEndAngle, 1e-6)) return false;
    const double D = DistPointToPoint(FCenter, Point);
    // A wide pen makes the arc a band, and the aperture widens it on both sides. With radius 10,
    // width 2 and aperture 0.5, distances from 8.5 to 11.5 hit.
    const double Rin = FRadius - GetPenWidth() / 2.0, Rout = FRadius + GetPenWidth() / 2.0;
    Hit = (D > Rin || std::fabs(Rin - D) <= Aperture) &&
          (D < Rout || std::fabs(Rout - D) <= Aperture);
  } else {
    // The ends are tested on their own: a direction read back as 0 is not
    // taken to lie on an arc that ends at 360.
    Hit = IsPointOnArc(Point, Arc(), Aperture) ||
          (FRadius > 0 && (DistPointToPoint(Point, StartPoint()) <= Aperture ||
                           DistPointToPoint(Point, EndPoint()) <= Aperture));
  }
  // The inside counts only for a closed kind that is filled; otherwise just the line can be
  // picked.
  if (!Hit && IsClosed() && GetFilled()) Hit = IsPointInArc(Point, Arc(), Aperture);
  return Hit;
}

bool TVxArc::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  const int32_t Relation = GetRectRelation(Bounds(), R);
  // Relation 4 selects the arc in either mode and 0 rejects it in either. Any other relation
  // counts only for a crossing window, and then the curve itself is tested, because the bounds are
  // merely a box.
  if (Relation == 4) return true;
  if (!Crossing || Relation == 0) return false;
  // The bounds take in the centre: the curve can lie wholly inside a window
  // that does not hold them, and then its start point is inside too.
  return IsPointInRect(StartPoint(), R, 0) || IsArcCrossRect(R, Arc());
}

void TVxArc::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  // Hidden entities and those on locked layers give no points, whichever side they are on. Points
  // is cleared before this test, so no earlier result survives.
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectArcWithEntity(Arc(), Other, Points, 1e-8);
}

void TVxArc::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  // A line through the centre meets the arc at a right angle, which is what the intersection below
  // relies on. From the centre itself every direction would do, so no point is given.
  if (IsEqualPoint(Point, FCenter, 1e-8)) return;
  IntersectLineArc(TLine2D{Point, FCenter}, Arc(), Points, 1e-8);
}

void TVxArc::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egArc;
  Geometry.Arc = Arc();
}

// ---------------------------------------------------------------------------
// Edits

bool TVxArc::CanEdit(TVxEdit) const { return true; }

bool TVxArc::RecordBox(TRect2D& Box) const {
  // The centre and the radius: the box of the whole circle (the angles
  // stay angles through every such edit).
  const double R = std::fabs(FRadius);
  Box = TRect2D{FCenter.X - R, FCenter.Y - R, FCenter.X + R, FCenter.Y + R};
  return true;
}

// Moving the centre is enough, since the radius and the angles are measured from it.
void TVxArc::DoMove(double DX, double DY) { FCenter = MovePoint(FCenter, DX, DY); }

void TVxArc::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  SetArc(MirrorArc(TLine2D{P1, P2}, Arc()));
}

bool TVxArc::AcceptsOffset(double Distance, const TPoint2D& SidePoint) const {
  TArc2D Out;
  // Tries the same offset that DoOffset makes and only looks at the radius. DoOffset stores its
  // result without a check, so the two calls must stay alike.
  OffsetArc(Arc(), SidePoint, Out, Distance);
  return Out.Radius > 0 && NotEqual(Out.Radius, 0.0, 1e-8);
}

void TVxArc::DoOffset(double Distance, const TPoint2D& SidePoint) {
  TArc2D Out;
  OffsetArc(Arc(), SidePoint, Out, Distance);
  SetArc(Out);
}

void TVxArc::DoRotate(const TPoint2D& Base, double Angle) { SetArc(RotateArc(Base, Arc(), Angle)); }

void TVxArc::DoScale(const TPoint2D& Base, double Factor) {
  // A negative factor turns the arc about its centre (a point reflection).
  SetArc(ScaleArc(Base, Arc(), Factor));
}

bool TVxArc::DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) {
  // A zero sweep or a full turn from 0 to 360 has no free end to extend.
  if (IsEqual(FStartAngle, FEndAngle, 1e-8) ||
      (IsEqual(FStartAngle, 0.0, 1e-8) && IsEqual(FEndAngle, 360.0, 1e-8)))
    return false;
  // The whole circle is intersected, not the arc, because the points sought lie outside the
  // present sweep.
  const TCircle2D Circle{FCenter, FRadius};
  TPoint2DArray Candidates, Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B || B == this) continue;
    IntersectCircleWithEntity(Circle, B, Found, 1e-8);
    for (const TPoint2D& P : Found) {
      const double A = GetAngle(FCenter, P, 1e-8);
      // Points already on the arc, its own ends included, cannot extend it; the tolerance keeps a
      // rounding error from making an end a candidate.
      if (A < 0 || IsAngleBetween(A, FStartAngle, FEndAngle, 0.0001)) continue;
      Candidates.push_back(P);
    }
  }
  if (Candidates.empty()) return false;
  const TPoint2D S = StartPoint(), E = EndPoint();
  // The end nearer to the pick is the one that moves; at equal distances it is the end point.
  const bool AtStart = DistPointToPoint(E, PickPoint) > DistPointToPoint(S, PickPoint);
  const TPoint2D Target = GetNearestPointOfPoints(Candidates, AtStart ? S : E);
  const double A = GetAngle(FCenter, Target, 1e-8);
  ApplyEdit([&] {
    if (AtStart) {
      // An angle equal to that of the other end would collapse the sweep, so the arc is then left
      // unchanged, though the method still returns true.
      if (NotEqual(A, FEndAngle, 1e-8)) FStartAngle = A;
    } else if (NotEqual(A, FStartAngle, 1e-8)) {
      FEndAngle = A;
    }
  });
  return true;
}

void TVxArc::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                       double SX, double SY) const {
  // Equal factors keep the circle round, so the result is again an arc; different ones, 2 and 1
  // for instance, need an ellipse. Either way this arc is untouched and the new entity is appended
  // to Entities.
  if (IsEqual(SX, SY, 1e-8)) {
    auto A = std::make_unique<TVxArc>();
    A->BeginUpdate();
    A->CopyFrom(this);
    // The scaled geometry must follow CopyFrom, which would otherwise overwrite it with the
    // unscaled values.
    A->SetArc(ScaleArc(Base, Arc(), SY));
    A->EndUpdate(nullptr);
    Entities.push_back(std::move(A));
    return;
  }
  auto E = std::make_unique<TVxEllipse>();
  E->BeginUpdate();
  E->CopyFrom(this);
  E->SetXData(ScaleArcToEllipse(Base, Arc(), SX, SY));
  E->SetArcKind(FArcKind);
  E->EndUpdate(nullptr);
  Entities.push_back(std::move(E));
}

void TVxArc::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                       std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TArc2DArray Arcs;
  BreakArc(Arc(), P1, P2, Arcs);
  // Both points at or beyond one end remove nothing: the arc stays.
  if (Arcs.size() == 1 && IsSameAngle(Arcs[0].StartAngle, FStartAngle) &&
      IsSameAngle(Arcs[0].EndAngle, FEndAngle))
    return;
  for (TArc2D Piece : Arcs) {
    // Written as a negation so that a radius that is not a number is skipped too.
    if (!(Piece.Radius > 0)) continue;
    // Cloning gives each piece this arc's other properties; only the geometry and the kind are
    // replaced.
    std::unique_ptr<TVxEntity> Copy = Clone();
    auto* A = dynamic_cast<TVxArc*>(Copy.get());
    if (!A) continue;
    // A piece of a sector or chord becomes an open curve. The kind is set on Piece because
    // SetXData takes it from there.
    Piece.Kind = akCurve;
    A->SetXData(Piece);
    Pieces.push_back(std::move(Copy));
  }
}

void TVxArc::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                    std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TPoint2DArray Points;
  GetEntityIntersections(this, Boundaries, Points);
  if (Points.empty()) return;
  const TArc2D A = Arc();
  // Along the arc from its start, across the 0/360 seam.
  auto Along = [&](const TPoint2D& P) {
    // Distance in degrees from the start: with start 350, a point at 10 gives -340, that is 20.
    // Plain angles would sort wrongly across the seam.
    return FixAngle(GetAngle(FCenter, P, 1e-12) - FStartAngle);
  };
  // The pick is first brought onto the arc, since it may lie beside it.
  const double Pick = Along(GetNearestPointOnArc(PickPoint, A));
  SortPointsAlongArc(Points, A);
  // Before and After enclose the stretch to remove, preset for a pick past the last intersection.
  // With intersections 20 and 60 along a sweep of 100, a pick at 40 removes 20 to 60, one at 10
  // removes the start to 20, and one at 80 removes 60 to the end. The loop needs the points sorted
  // along the arc.
  TPoint2D Before = Points.back();
  TPoint2D After = EndPoint();
  for (size_t I = 0; I < Points.size(); ++I) {
    if (Along(Points[I]) > Pick) {
      After = Points[I];
      Before = I == 0 ? StartPoint() : Points[I - 1];
      break;
    }
  }
  BreakAt(Before, After, Pieces);
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxArc::Sample(TVxDocument* Document) {
  auto A = CreateEntity<TVxArc>(Document, false);
  A->SetXData(TArc2D{{1.5, -2.25}, 4.5, 30, 247.5, false, akCurve});
  return A;
}

void TVxArc::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // A source of another type passes on only what the base class copies; the arc's own fields then
  // stay as they are.
  if (auto* S = dynamic_cast<const TVxArc*>(Source); S && S != this) {
    FRadius = S->FRadius;
    FCenter = S->FCenter;
    FStartAngle = S->FStartAngle;
    FEndAngle = S->FEndAngle;
    FArcKind = S->FArcKind;
  }
  Update(nullptr);
}

void TVxArc::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // The order of these writes is the stream format, and LoadFromStream must read in the same
  // order.
  StreamWriteDouble(Stream, FRadius);
  StreamWriteDouble(Stream, FCenter.X);
  StreamWriteDouble(Stream, FCenter.Y);
  StreamWriteDouble(Stream, FStartAngle);
  StreamWriteDouble(Stream, FEndAngle);
  StreamWriteInteger(Stream, FArcKind);
}

void TVxArc::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  // Everything is read into locals and the kind is checked before any field is set, so an invalid
  // kind throws with the old geometry still in place. The base class part has been loaded by then.
  const double Radius = StreamReadDouble(Stream);
  // Declarators in one declaration are initialised from left to right, so X is read before Y; as
  // arguments of one function call the order would not be fixed.
  const double X = StreamReadDouble(Stream), Y = StreamReadDouble(Stream);
  const double Start = StreamReadDouble(Stream), End = StreamReadDouble(Stream);
  const int32_t Kind = StreamReadInteger(Stream);
  if (Kind < akCurve || Kind > akChord) throw EVxError("Invalid file format");
  FRadius = Radius;
  FCenter = TPoint2D{X, Y};
  FStartAngle = Start;
  FEndAngle = End;
  FArcKind = static_cast<TVxArcKind>(Kind);
  Update(nullptr);
}

void TVxArc::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("Radius", RealToText(FRadius));
  Node->SetAttribute("Center", Point2DToStr(FCenter));
  Node->SetAttribute("StartAngle", RealToText(FStartAngle));
  Node->SetAttribute("EndAngle", RealToText(FEndAngle));
  Node->SetAttribute("ArcKind", IntToStr(FArcKind));
}

void TVxArc::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  // A missing attribute reads as 0, so a node without "Radius" gives an arc that has no sample
  // points.
  FRadius = vxstyles::FloatAttr(Node, "Radius", 0);
  FCenter =
      Node->HasAttribute("Center") ? StrToPoint2D(Node->GetAttribute("Center")) : TPoint2D{0, 0};
  FStartAngle = vxstyles::FloatAttr(Node, "StartAngle", 0);
  FEndAngle = vxstyles::FloatAttr(Node, "EndAngle", 0);
  const int32_t Kind = vxstyles::IntAttr(Node, "ArcKind", 0);
  // An unknown kind falls back to the open curve here, whereas LoadFromStream throws.
  FArcKind = Kind >= akCurve && Kind <= akChord ? static_cast<TVxArcKind>(Kind) : akCurve;
  Update(nullptr);
}
