/*
 * Geometry and editing of an unbounded line held as two points, which Line() hands to the hit
 * tests, intersections and perpendicular foot. Changing both points goes through SetXData, which
 * brackets the write with BeforeModify and AfterModify. Scaling, breaking and trimming leave this
 * entity alone and append new ones to the caller's list. Trimming only chooses where to cut and
 * passes the places to BreakAt.
 */
#include "VxXLine.h"

#include <cmath>

#include "geometry/VxGeo2D.h"

void TVxXLine::SetXData(const TLine2D& Line) {
  // A refusal here leaves both points as they were and skips the update.
  if (!BeforeModify("XData")) return;
  FBasePoint = Line.P1;
  FSecondPoint = Line.P2;
  Update(nullptr);
  AfterModify("XData");
}

void TVxXLine::ClipToRect(const TRect2D& Rect, TPoint2DArray& Crossings) const {
  // After the size check the caller gets either two crossings or none, never a lone point.
  IntersectLineRect(Line(), Rect, Crossings, 1e-8);
  // Only a line through the rectangle counts, not one touching a corner.
  if (Crossings.size() != 2) Crossings.clear();
}

void TVxXLine::UpdateSamplePoints(IVxAxes*) { ClipSamples(); }

bool TVxXLine::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  if (GetPenWidth() > 0) {
    const double Half = GetPenWidth() / 2.0;
    const double D = DistPointToLine(Point, Line());
    // A wide line is hit inside its half width or within the aperture of its edge. With width 4
    // and aperture 1, a distance of 2.5 hits (0.5 from the edge) and 3.5 misses.
    return Half > D || std::fabs(D - Half) <= Aperture;
  }
  return IsPointOnLine(Point, Line(), Aperture);
}

bool TVxXLine::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  // Without sample points the bounds test is skipped. The crossing test below uses the whole
  // unbounded line instead of its bounds.
  if (!SamplePoints().empty() && GetRectRelation(Bounds(), R) == 4) return true;
  return Crossing && IsLineCrossRect(Line(), R);
}

void TVxXLine::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  // Cleared before the checks, so an early return leaves no stale points.
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectLineWithEntity(Line(), Other, Points, 1e-8);
}

void TVxXLine::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  Points.push_back(GetPerpFootOnLine(Point, Line()));
}

void TVxXLine::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egLine;
  Geometry.Line = Line();
}

void TVxXLine::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                         double SX, double SY) const {
  auto X = std::make_unique<TVxXLine>();
  X->BeginUpdate();
  X->CopyFrom(this);
  // With both factors at 1 the new entity stays a plain copy.
  if (!IsEqual(SX, 1.0, 1e-8) || !IsEqual(SY, 1.0, 1e-8)) {
    const TSegment2D S =
        KeepDirection(ScaleSegment(Base, Points(), SX, SY), ScaledDirection(Direction(), SX, SY));
    X->SetXData(TLine2D{S.P1, S.P2});
  }
  X->EndUpdate(nullptr);
  Entities.push_back(std::move(X));
}

void TVxXLine::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                         std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  const TPoint2D U = Direction();
  if (U.X == 0 && U.Y == 0) return;
  const TPoint2D Back{-U.X, -U.Y};
  auto RayFrom = [&](const TPoint2D& Start, const TPoint2D& Unit) {
    auto R = std::make_unique<TVxRay>();
    R->BeginUpdate();
    R->CopyFrom(this);
    R->SetBaseAlong(Start, Unit);
    R->EndUpdate(nullptr);
    Pieces.push_back(std::move(R));
  };
  double T1 = 0, T2 = 0;
  const TPoint2D Q1 = NearestOnLine(P1, T1);
  if (IsEqual(P2.X, InvalidValue, 1e-8)) {
    if (IsEqual(P2.Y, InvalidValue, 1e-8)) return;
    // Along the line, the way nearer the direction given.
    const TPoint2D D = ShiftPoint(TPoint2D{0, 0}, P2.Y, 1);
    RayFrom(Q1, D.X * U.X + D.Y * U.Y >= 0 ? U : Back);
    return;
  }
  const TPoint2D Q2 = NearestOnLine(P2, T2);
  // Outward from both places; at one place the first takes the line's own
  // direction.
  if (IsEqualPoint(Q1, Q2, 1e-8) || T2 >= T1) {
    // The span between the places is dropped: for T1 = 2 and T2 = 5, one ray runs on from 5 and
    // the other back from 2.
    RayFrom(Q2, U);
    RayFrom(Q1, Back);
  } else {
    RayFrom(Q2, Back);
    RayFrom(Q1, U);
  }
}

void TVxXLine::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                      std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TPoint2DArray Points;
  GetEntityIntersections(this, Boundaries, Points);
  if (Points.empty()) return;
  const TPoint2D Foot = GetPerpFootOnLine(PickPoint, Line());
  double Along = ::GetAngle(FBasePoint, Foot, 1e-8);
  // A negative angle means no usable direction from the base point to the foot, so the line's own
  // angle orders the crossings.
  if (Along < 0) Along = GetAngle();
  SortPointsAlongLine(Points, FBasePoint, Along);
  for (size_t I = 0; I + 1 < Points.size(); ++I) {
    if (IsPointOnSegment(Foot, TSegment2D{Points[I], Points[I + 1]}, 1e-8)) {
      BreakAt(Points[I], Points[I + 1], Pieces);
      return;
    }
  }
  // The pick lies beyond the outermost crossing: keep the ray on the far
  // side of the crossing nearest to it.
  const TPoint2D& First = Points.front();
  const TPoint2D& Last = Points.back();
  TPoint2D P1;
  double Direction;
  if (Points.size() == 1) {
    P1 = First;
    Direction = ::GetAngle(Foot, P1, 1e-8);
  } else if (DistPointToPoint(First, Foot) < DistPointToPoint(Last, Foot)) {
    P1 = First;
    Direction = ::GetAngle(First, Last, 1e-8);
  } else {
    // With crossings at 0 and 10 and the foot at 15, the ray starts at 10 and runs towards 0, so
    // the picked side goes.
    P1 = Last;
    Direction = ::GetAngle(Last, First, 1e-8);
  }
  BreakAt(P1, TPoint2D{InvalidValue, Direction}, Pieces);
}

std::unique_ptr<TVxEntity> TVxXLine::Sample(TVxDocument* Document) {
  auto X = CreateEntity<TVxXLine>(Document, false);
  X->BeginUpdate();
  X->SetXData(TLine2D{TPoint2D{2.5, 3.75}, TPoint2D{2.5, 103.75}});
  X->EndUpdate(nullptr);
  X->TakeViewRect();
  return X;
}
