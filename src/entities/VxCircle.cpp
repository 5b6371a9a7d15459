/*
 * Keeps a circle as a centre and a radius and derives its outline, bounds, grips, pick tests and
 * stored forms from those two values. The public setters run BeforeModify, the field write, Update
 * and AfterModify in that order, and stop when BeforeModify refuses; the protected edits and
 * SetGeometry write the fields alone. The outline comes in two steps: a chord count is chosen for
 * the view, and the points are computed from it on request. Breaking, trimming and scaling by two
 * factors leave this circle as it is and append new entities to the caller's list.
 */
#include "VxCircle.h"

#include <cmath>

#include "VxArc.h"
#include "VxEllipse.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxColors.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxSameValue.h"
#include "util/VxXml.h"

namespace {

// The grips on the circle itself: each sets the radius.
constexpr uint8_t gkQuadrantPoint = 5;

}  // namespace

// ---------------------------------------------------------------------------
// Geometry access

void TVxCircle::SetXData(const TCircle2D& Circle) {
  // Both values change under one BeforeModify and AfterModify pair, so they are reported as one
  // change. The radius is stored as given, zero included.
  if (!BeforeModify("XData")) return;
  FCenter = Circle.Center;
  FRadius = Circle.Radius;
  Update(nullptr);
  AfterModify("XData");
}

void TVxCircle::SetCenter(const TPoint2D& P) {
  // The equality test stands first, so that an unchanged centre never starts a modification that
  // AfterModify would not finish.
  if (IsSamePoint(FCenter, P) || !BeforeModify("Center")) return;
  FCenter = P;
  Update(nullptr);
  AfterModify("Center");
}

void TVxCircle::SetCenterCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  // The new coordinate goes into a copy, so FCenter still holds the old centre when BeforeModify
  // runs.
  TPoint2D P = FCenter;
  (Index == 0 ? P.X : P.Y) = Value;
  const char* Name = Index == 0 ? "CenterX" : "CenterY";
  if (IsSamePoint(FCenter, P) || !BeforeModify(Name)) return;
  FCenter = P;
  Update(nullptr);
  AfterModify(Name);
}

// Radius, diameter, area and circumference setters all end here. Value is not checked, so each
// caller must turn away what it does not want stored.
void TVxCircle::StoreRadius(double Value, const char* Name) {
  if (!BeforeModify(Name)) return;
  FRadius = Value;
  Update(nullptr);
  AfterModify(Name);
}

void TVxCircle::SetRadius(double Value) {
  if (Value == 0 || Value == FRadius) return;
  StoreRadius(Value, "Radius");
}

void TVxCircle::SetDiameter(double Value) {
  // The value is halved before comparing: at a radius of 3.25 a diameter of 6.5 changes nothing.
  if (Value == 0 || Value / 2 == FRadius) return;
  StoreRadius(Value / 2, "Diameter");
}

double TVxCircle::GetArea() const { return M_PI * FRadius * FRadius; }

void TVxCircle::SetArea(double Value) {
  // The negated comparison turns away NaN as well as zero and negative values. An area of 78.54
  // gives a radius of about 5.
  if (!(Value > 0)) return;
  StoreRadius(std::sqrt(Value / M_PI), "Area");
}

double TVxCircle::GetCircumference() const { return 2 * M_PI * FRadius; }

void TVxCircle::SetCircumference(double Value) {
  if (!(Value > 0)) return;
  StoreRadius(Value / (2 * M_PI), "Circumference");
}

// ---------------------------------------------------------------------------
// Regeneration

int32_t TVxCircle::ChordsFor(const IVxAxes* Axes) const {
  // A circle without size has no outline: the -1 makes MakeSamplePoints return an empty list.
  if (IsEqual(FRadius, 0.0, 1e-8)) return -1;
  // Without axes the count is worked out as if one pixel covered one unit.
  const double Scale = Axes ? Axes->GetValuePerPixel(0) : 1.0;
  return GetArcSegmentCount(800, Scale, FRadius, 360);
}

void TVxCircle::UpdateSamplePoints(IVxAxes* Axes) { UseMadeSamplePoints(ChordsFor(Axes)); }

bool TVxCircle::FollowView(IVxAxes* Axes, bool FinerOnly) {
  return Axes && FollowChords(Axes, ChordsFor(Axes), FinerOnly);
}

void TVxCircle::MakeSamplePoints(TPoint2DArray& Points) const {
  Points.clear();
  if (MadeChords() >= 0) CircleToPoints(Circle(), MadeChords(), Points);
}

void TVxCircle::UpdateBounds(IVxAxes*) { SetBounds(GetCircleBounds(Circle())); }

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxCircle::GetGripPoints(TVxGripPointArray& Grips) const {
  auto* Self = const_cast<TVxCircle*>(this);
  Grips.clear();
  Grips.push_back(TVxGripPoint{Self, gkMove, 0, FCenter, 0});
  // Every grip carries index 0, so MoveGrip tells the centre from the rim by Kind alone; the rim
  // grips differ in point and angle.
  for (int32_t I = 0; I < 4; ++I)
    Grips.push_back(TVxGripPoint{Self, gkQuadrantPoint, 0,
                                 GetCirclePoint(FCenter, FRadius, 90.0 * I), 90.0 * I});
}

void TVxCircle::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  auto* Self = const_cast<TVxCircle*>(this);
  Points.clear();
  Points.push_back(TVxOSnapPoint{Self, 4, FCenter, -1});
  // Counting from 1 to 4 puts the point at 0 degrees last, as 360, whereas the grips begin with
  // it.
  for (int32_t I = 1; I <= 4; ++I)
    Points.push_back(TVxOSnapPoint{Self, 16, GetCirclePoint(FCenter, FRadius, 90.0 * I), -1});
}

bool TVxCircle::MoveGrip(const TVxGripPoint& Grip) {
  switch (Grip.Kind) {
    case gkMove: return MoveFromTo(FCenter, Grip.Point);
    // Reports success even when SetRadius does nothing, as when the grip is dropped on the centre
    // and the distance is 0.
    case gkQuadrantPoint: SetRadius(DistPointToPoint(FCenter, Grip.Point)); return true;
    default: return false;
  }
}

// The order of the values must match Geometry(): radius, X, Y. Nothing is refreshed or reported
// here.
void TVxCircle::SetGeometry(const TGeometry& G) {
  FRadius = G[0];
  FCenter.X = G[1];
  FCenter.Y = G[2];
}

bool TVxCircle::MoveGripPoint(const TVxGripPoint& Grip) {
  // The three callbacks let the shared helper read the geometry, put an earlier one back and carry
  // out the move itself.
  return FGripReturn.MoveGrip(
      *this, Grip, [this] { return Geometry(); }, [this](const TGeometry& G) { SetGeometry(G); },
      [this](const TVxGripPoint& G) { return MoveGrip(G); });
}

bool TVxCircle::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  // The centre can be picked even when the circle is not filled; other interior points count only
  // when it is.
  if (DistPointToPoint(FCenter, Point) < Aperture) return true;
  if (IsPointOnCircle(Point, Circle(), Aperture)) return true;
  return GetFilled() && IsPointInCircle(Point, Circle(), Aperture);
}

bool TVxCircle::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  const int32_t Relation = GetRectRelation(Bounds(), R);
  // Relation 4 is accepted in both modes. Any other overlap of the boxes needs the exact test:
  // with radius 5 about the origin, the rectangle from (4, 4) to (5, 5) touches the bounds, yet
  // its nearest corner lies 5.66 from the centre.
  if (Relation == 4) return true;
  return Crossing && Relation != 0 && IsCircleCrossRect(R, Circle());
}

void TVxCircle::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectCircleWithEntity(Circle(), Other, Points, 1e-8);
}

void TVxCircle::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  // A line through the centre meets the circle at right angles, so both crossings qualify: from
  // (10, 0) a circle of radius 5 about the origin gives (5, 0) and (-5, 0). From the centre itself
  // no such line is defined.
  if (IsEqualPoint(Point, FCenter, 1e-8)) return;
  IntersectLineCircle(TLine2D{Point, FCenter}, Circle(), Points, 1e-8);
}

void TVxCircle::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egCircle;
  Geometry.Circle = Circle();
}

// ---------------------------------------------------------------------------
// Edits

bool TVxCircle::CanEdit(TVxEdit Edit) const { return Edit != TVxEdit::Extend; }

bool TVxCircle::RecordBox(TRect2D& Box) const {
  // The radius is a length the box spans twice.
  const double R = std::fabs(FRadius);
  Box = TRect2D{FCenter.X - R, FCenter.Y - R, FCenter.X + R, FCenter.Y + R};
  return true;
}

void TVxCircle::DoMove(double DX, double DY) { FCenter = MovePoint(FCenter, DX, DY); }

void TVxCircle::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  FCenter = MirrorPoint(TLine2D{P1, P2}, FCenter);
}

double TVxCircle::OffsetRadius(double Distance, const TPoint2D& SidePoint) const {
  // With radius 5 and distance 2, a side point inside gives 3 and one outside gives 7.
  return IsPointInCircle(SidePoint, Circle(), 1e-8) ? FRadius - Distance : FRadius + Distance;
}

bool TVxCircle::AcceptsOffset(double Distance, const TPoint2D& SidePoint) const {
  const double R = OffsetRadius(Distance, SidePoint);
  // The second test also refuses a tiny positive radius, for which ChordsFor would give no
  // outline.
  return R > 0 && NotEqual(R, 0.0, 1e-8);
}

void TVxCircle::DoOffset(double Distance, const TPoint2D& SidePoint) {
  // The result is not tested here; AcceptsOffset applies the test to the same calculation.
  FRadius = OffsetRadius(Distance, SidePoint);
}

void TVxCircle::DoRotate(const TPoint2D& Base, double Angle) {
  FCenter = RotatePoint(Base, FCenter, Angle);
}

void TVxCircle::DoScale(const TPoint2D& Base, double Factor) {
  FCenter = ScalePoint(Base, FCenter, Factor, Factor);
  // A negative factor turns the circle about its centre: the same circle.
  FRadius *= std::fabs(Factor);
}

void TVxCircle::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                          double SX, double SY) const {
  if (IsEqual(SX, SY, 1e-8)) {
    auto C = std::make_unique<TVxCircle>();
    C->BeginUpdate();
    // The copy brings the common properties along with the old geometry, so the scaled centre and
    // radius must be written after it.
    C->CopyFrom(this);
    C->FCenter = ScalePoint(Base, FCenter, SY, SY);
    C->FRadius = FRadius * std::fabs(SY);
    C->EndUpdate(nullptr);
    Entities.push_back(std::move(C));
    return;
  }
  auto E = std::make_unique<TVxEllipse>();
  E->BeginUpdate();
  E->CopyFrom(this);
  E->SetXData(ScaleCircleToEllipse(Base, Circle(), SX, SY));
  E->EndUpdate(nullptr);
  Entities.push_back(std::move(E));
}

void TVxCircle::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                          std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  if (!(FRadius > 0)) return;
  // A negative angle is treated as a pick without a direction from the centre. The difference is
  // compared with both 0 and 360 because a tiny negative difference can wrap to just under 360.
  const double A1 = GetAngle(FCenter, P1, 1e-8), A2 = GetAngle(FCenter, P2, 1e-8);
  // Two picks in the same direction remove nothing and leave no arc.
  if (A1 < 0 || A2 < 0 || IsEqual(FixAngle(A1 - A2), 0.0, 1e-8) ||
      IsEqual(FixAngle(A1 - A2), 360.0, 1e-8))
    return;
  TArc2D Arc = BreakCircle(Circle(), P1, P2);
  if (!(Arc.Radius > 0)) return;
  // What is left of a broken circle is an open curve, not a slice or a segment.
  Arc.Kind = akCurve;
  auto A = std::make_unique<TVxArc>();
  A->BeginUpdate();
  A->CopyFrom(this);
  A->SetXData(Arc);
  A->EndUpdate(nullptr);
  Pieces.push_back(std::move(A));
}

void TVxCircle::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                       std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TPoint2DArray Points;
  GetEntityIntersections(this, Boundaries, Points);
  if (Points.empty()) return;
  const double A = GetAngle(FCenter, GetNearestPointOnCircle(PickPoint, Circle()), 1e-12);
  // Sorting from 0 degrees puts the crossings in order of rising angle, which the search below
  // relies on.
  SortPointsAlongArc(Points, TArc2D{FCenter, FRadius, 0, 360, false, akCurve});
  // The pick before the first crossing or after the last: the span removed
  // runs across 0 degrees, from the last crossing to the first.
  TPoint2D Before = Points.back();
  TPoint2D After = Points.front();
  // With crossings at 30, 120 and 250 degrees, a pick at 200 stops at 250 and removes 120 to 250.
  // A pick at 10 stops at the first crossing and one at 300 finds none; both keep the default span
  // from 250 across 0 to 30. A single crossing makes both ends the same point, which DoBreakAt
  // turns down.
  for (size_t I = 0; I < Points.size(); ++I) {
    if (GetAngle(FCenter, Points[I], 1e-12) > A) {
      if (I > 0) {
        Before = Points[I - 1];
        After = Points[I];
      }
      break;
    }
  }
  BreakAt(Before, After, Pieces);
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxCircle::Sample(TVxDocument* Document) {
  auto C = CreateEntity<TVxCircle>(Document, false);
  C->SetXData(TCircle2D{{2.5, 1.75}, 3.25});
  return C;
}

void TVxCircle::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // A source of another type passes on only what the base class copies; centre and radius then
  // stay as they are.
  if (auto* S = dynamic_cast<const TVxCircle*>(Source); S && S != this) {
    FRadius = S->FRadius;
    FCenter = S->FCenter;
  }
  Update(nullptr);
}

void TVxCircle::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // The order radius, X, Y after the base data is the stored format, and LoadFromStream must read
  // it the same way.
  StreamWriteDouble(Stream, FRadius);
  StreamWriteDouble(Stream, FCenter.X);
  StreamWriteDouble(Stream, FCenter.Y);
}

void TVxCircle::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  FRadius = StreamReadDouble(Stream);
  FCenter.X = StreamReadDouble(Stream);
  FCenter.Y = StreamReadDouble(Stream);
  Update(nullptr);
}

void TVxCircle::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("Radius", RealToText(FRadius));
  Node->SetAttribute("Center", Point2DToStr(FCenter));
}

void TVxCircle::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  FRadius = vxstyles::FloatAttr(Node, "Radius", 0);
  FCenter =
      Node->HasAttribute("Center") ? StrToPoint2D(Node->GetAttribute("Center")) : TPoint2D{0, 0};
  Update(nullptr);
}
