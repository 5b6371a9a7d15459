/*
 * Turns a list of fitting points into a sampled curve and lets picking, snapping, intersecting and
 * breaking work on those samples. The property setters ask BeforeModify, change the field, call
 * Update and finish with AfterModify. UpdateSamplePoints fills FSamplePoints from the fitting
 * points, and UpdateBounds reads that result, so the samples have to be made first. The Do...
 * edits and the loaders replace the fitting points, never the samples.
 */
#include "VxSpline.h"

#include <algorithm>
#include <cmath>

#include "VxPolyline.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxColors.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxUtils.h"
#include "util/VxXml.h"

// ---------------------------------------------------------------------------
// Data

void TVxSpline::SetFittingPoints(const TPoint2DArray& Value) {
  // A refusal here leaves the list, the index and the samples untouched.
  if (!BeforeModify("FittingPoints")) return;
  FFittingPoints = Value;
  // An index past the new end goes back to 0 and is not clamped: with index 4, a new list of three
  // points selects point 0, not point 2.
  if (FFittingPoints.empty() || FFitIndex >= FitCount()) FFitIndex = 0;
  Update(nullptr);
  AfterModify("FittingPoints");
}

void TVxSpline::SetClosed(bool Value) {
  if (Value == FClosed) return;
  if (!BeforeModify("Closed")) return;
  FClosed = Value;
  Update(nullptr);
  AfterModify("Closed");
}

// Chooses the point that FitPointX and FitPointY read and write. It is a cursor and no part of the
// shape, so there is no modify notice and no regeneration. While the list is empty any index from
// 0 up is kept, and FitIndexValid makes the coordinate getters answer 0.
void TVxSpline::SetFitIndex(int Value) {
  const int Count = FitCount();
  if (Count > 0 && (Value < 0 || Value >= Count))
    throw EVxError("FFitIndex must in [0-" + std::to_string(Count) + "]");
  if (Count == 0 && Value < 0) throw EVxError("FFitIndex must in [0-0]");
  FFitIndex = Value;
}

double TVxSpline::FitPointX() const { return FitIndexValid() ? FFittingPoints[FFitIndex].X : 0; }
double TVxSpline::FitPointY() const { return FitIndexValid() ? FFittingPoints[FFitIndex].Y : 0; }

void TVxSpline::SetFitCoord(bool Y, double Value) {
  if (!FitIndexValid()) return;
  // Works on a copy so that a refusal in SetFittingPoints leaves the stored point as it was.
  TPoint2DArray P = FFittingPoints;
  (Y ? P[FFitIndex].Y : P[FFitIndex].X) = Value;
  SetFittingPoints(P);
}

void TVxSpline::SetFitPointX(double Value) { SetFitCoord(false, Value); }
void TVxSpline::SetFitPointY(double Value) { SetFitCoord(true, Value); }

// ---------------------------------------------------------------------------
// Regeneration

void TVxSpline::UpdateSamplePoints(IVxAxes*) {
  FSamplePoints.clear();
  // Fewer than three points are taken as they are: two give a straight segment, even when FClosed
  // is set, and an empty list gives no samples.
  if (FFittingPoints.size() < 3) {
    FSamplePoints = FFittingPoints;
    return;
  }
  FitCubicSplinePoints(FFittingPoints, SplineSegmentCount(FFittingPoints.size()), FClosed,
                       FSamplePoints);
}

void TVxSpline::UpdateBounds(IVxAxes*) { SetBounds(GetPointsBounds(FSamplePoints)); }

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxSpline::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  // Grip records hold a pointer that can modify the entity, hence the cast in a const method.
  auto* Self = const_cast<TVxSpline*>(this);
  for (size_t I = 0; I < FFittingPoints.size(); ++I)
    Grips.push_back(TVxGripPoint{Self, gkPoint, static_cast<int32_t>(I), FFittingPoints[I], 0});
}

bool TVxSpline::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint) return false;
  // An index outside the list changes nothing, yet the grip still counts as handled because its
  // kind matched.
  if (Grip.Index >= 0 && Grip.Index < FitCount()) {
    TPoint2DArray P = FFittingPoints;
    P[Grip.Index] = Grip.Point;
    SetFittingPoints(P);
  }
  return true;
}

void TVxSpline::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  if (FSamplePoints.empty()) return;
  auto* Self = const_cast<TVxSpline*>(this);
  // These are the ends of the samples, so for a closed curve, sampled round to its start, both
  // snap points fall together.
  Points.push_back(TVxOSnapPoint{Self, 1, FSamplePoints.front(), -1});
  Points.push_back(TVxOSnapPoint{Self, 1, FSamplePoints.back(), -1});
}

bool TVxSpline::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  if (GetPenWidth() > 0) {
    // Measured to the curve itself: an open spline has no edge between its
    // ends (a closed one is sampled round to its start).
    const double Half = GetPenWidth() / 2.0;
    // The huge start value means that a spline without samples is never hit.
    double D = 1e300;
    if (FSamplePoints.size() == 1) D = DistPointToPoint(Point, FSamplePoints[0]);
    for (size_t I = 0; I + 1 < FSamplePoints.size(); ++I)
      D = std::min(D,
                   DistPointToSegment(Point, TSegment2D{FSamplePoints[I], FSamplePoints[I + 1]}));
    // The whole width of the pen answers, plus the aperture outside it. With width 4 and aperture
    // 0.5, Half is 2 and any distance up to 2.5 is a hit.
    return D < Half || std::fabs(D - Half) <= Aperture;
  }
  return IsPointOnPolyline(Point, FSamplePoints, Aperture);
}

bool TVxSpline::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  // Relation 4 is enough for either kind of selection. Any other relation needs Crossing, and then
  // the curve itself must meet the rectangle, not just its bounds.
  if (GetRectRelation(Bounds(), R) == 4) return true;
  return Crossing && IsPolylineCrossRect(R, FSamplePoints);
}

void TVxSpline::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectPolylineWithEntity(FSamplePoints, Other, Points, 1e-8);
}

void TVxSpline::GetPerpendicularPoints(const TPoint2D&, TPoint2DArray& Points) const {
  Points.clear();
}

void TVxSpline::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egPolyline;
  Geometry.Points = FSamplePoints;
}

// ---------------------------------------------------------------------------
// Edits

bool TVxSpline::CanEdit(TVxEdit Edit) const {
  return Edit != TVxEdit::Offset && Edit != TVxEdit::Extend;
}

void TVxSpline::DoMove(double DX, double DY) {
  // Like the edits below, this changes the fitting points alone. Samples and bounds keep the old
  // shape until the next Update.
  TPoint2DArray Out;
  MovePoints(FFittingPoints, Out, DX, DY);
  FFittingPoints = std::move(Out);
}

void TVxSpline::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  TPoint2DArray Out;
  MirrorPoints(TLine2D{P1, P2}, FFittingPoints, Out);
  FFittingPoints = std::move(Out);
}

void TVxSpline::DoRotate(const TPoint2D& Base, double Angle) {
  TPoint2DArray Out;
  RotatePoints(Base, FFittingPoints, Out, Angle);
  FFittingPoints = std::move(Out);
}

void TVxSpline::DoScale(const TPoint2D& Base, double Factor) {
  TPoint2DArray Out;
  ScalePoints(Base, FFittingPoints, Out, Factor, Factor);
  FFittingPoints = std::move(Out);
}

void TVxSpline::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                          double SX, double SY) const {
  auto S = std::make_unique<TVxSpline>();
  // CopyFrom calls Update, so updating is held until the scaled points are in place. The original
  // spline is not changed; the result goes to Entities.
  S->BeginUpdate();
  S->CopyFrom(this);
  if (!IsEqual(SX, 1.0) || !IsEqual(SY, 1.0)) {
    TPoint2DArray Out;
    ScalePoints(Base, FFittingPoints, Out, SX, SY);
    S->FFittingPoints = std::move(Out);
  }
  S->EndUpdate(nullptr);
  Entities.push_back(std::move(S));
}

void TVxSpline::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                          std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TPoint2DArrays Chains;
  BreakPolyline(FSamplePoints, P1, P2, Chains, false);
  // Both points at or beyond one end remove nothing: the spline stays.
  if (Chains.size() == 1) {
    // The tolerance grows with the length: a curve 500 long allows 5e-7, one of 0.2 allows 1e-9.
    // No piece is added when the single chain is as long as the whole.
    const double Whole = GetPolylineLength(FSamplePoints, false);
    if (IsEqual(GetPolylineLength(Chains[0], false), Whole, 1e-9 * std::max(1.0, Whole))) return;
  }
  for (const TPoint2DArray& Chain : Chains) {
    // A chain of one point has no length and would make an empty polyline.
    if (Chain.size() < 2) continue;
    auto P = std::make_unique<TVxPolyline>();
    // The qualified call copies just the figure's share of the properties, since the source is a
    // spline and its points must not be taken over here.
    P->TVxFigure::CopyFrom(this);
    P->SetClosed(false);
    P->SetPoints(Chain);
    Pieces.push_back(std::move(P));
  }
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxSpline::Sample(TVxDocument* Document) {
  auto S = CreateEntity<TVxSpline>(Document, false);
  S->SetFittingPoints({{1.5, 2.25}, {4.75, 6.5}, {8.125, 3.5}, {11.5, 7.25}, {14.25, 2.75}});
  return S;
}

void TVxSpline::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // FFitIndex is not copied; FitIndexValid guards the getters if it now lies past the end.
  if (auto* S = dynamic_cast<const TVxSpline*>(Source); S && S != this) {
    FClosed = S->FClosed;
    FFittingPoints = S->FFittingPoints;
  }
  Update(nullptr);
}

void TVxSpline::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // The flag comes before the points, and LoadFromStream must read them in the same order.
  StreamWriteBoolean(Stream, FClosed);
  StreamWritePoint2DArray(Stream, FFittingPoints);
}

void TVxSpline::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  // Both values are read into locals first, so a read that throws leaves the flag and the points
  // as they were.
  const bool Closed = StreamReadBoolean(Stream);
  TPoint2DArray Points;
  StreamReadPoint2DArray(Stream, Points);
  FClosed = Closed;
  FFittingPoints = std::move(Points);
  if (FFitIndex >= FitCount()) FFitIndex = 0;
  Update(nullptr);
}

void TVxSpline::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("Closed", FClosed ? "True" : "False");
  if (!FFittingPoints.empty()) {
    std::string S;
    for (size_t I = 0; I < FFittingPoints.size(); ++I) {
      // Points are joined by semicolons, the separator on which LoadFromXml splits.
      if (I) S += ';';
      S += Point2DToStr(FFittingPoints[I]);
    }
    Node->SetAttribute("FittingPoints", S);
  }
}

void TVxSpline::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  const bool Closed = vxstyles::BoolAttr(Node, "Closed", false);
  TPoint2DArray Points;
  for (const std::string& Part : SplitString(Node->GetAttribute("FittingPoints"), ";"))
    Points.push_back(StrToPoint2D(Part));
  FClosed = Closed;
  FFittingPoints = std::move(Points);
  if (FFitIndex >= FitCount()) FFitIndex = 0;
  Update(nullptr);
}
