/*
 * Measures the angle between two lines, each given by two points, and builds the text, arc and
 * extension lines that show it. The lines are extended to their intersection, the vertex, and the
 * sector around it that holds the arc point is the one measured. BuildDimEntities draws that
 * sector and then settles the arc point inside it, so a later rebuild finds the same sector. Six
 * stored points carry the geometry: setters change them singly through SetPoint, edits transform
 * them together through ForEachPoint, and a grip move also places the arc and text points anew.
 */
#include "VxDim2LineAngular.h"

#include <algorithm>
#include <cmath>

#include "VxDimArcLength.h"
#include "VxDocument.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxUtils.h"
#include "util/VxXml.h"

namespace {

// Used for lengths and for angles in degrees alike.
constexpr double DimEps = 1e-8;
// Wider than DimEps, so that an arc point lying on one of the lines still falls into a sector
// despite rounding.
constexpr double SweepEps = 0.0001;

// The direction of a line from the vertex V, taken towards the line's point
// farther from V (the other direction is the same plus 180).
double LineDirection(const TPoint2D& V, const TPoint2D& P1, const TPoint2D& P2) {
  // One end may lie on the vertex and have no direction. The farther end of a line with length
  // cannot, and rounding disturbs its angle less.
  return DistPointToPoint(V, P1) >= DistPointToPoint(V, P2) ? GetAngle(V, P1, DimEps)
                                                            : GetAngle(V, P2, DimEps);
}

}  // namespace

// The order of the points is also the order in which LoadFromStream reads them, so it must stay in
// step with the list in SaveToStream.
template <class F>
void TVxDim2LineAngular::ForEachPoint(F Visit) {
  for (TPoint2D* P : {&FExtLine1StartPoint, &FExtLine1EndPoint, &FExtLine2StartPoint,
                      &FExtLine2EndPoint, &FArcPoint, &FTextPoint})
    Visit(*P);
}

// ---------------------------------------------------------------------------
// Points

void TVxDim2LineAngular::SetPoint(TPoint2D& Field, const TPoint2D& P, const char* Name) {
  // Infinite and NaN coordinates are dropped before anything is touched. BeforeModify is asked
  // last, so an unchanged point starts no modification.
  if (!std::isfinite(P.X) || !std::isfinite(P.Y) || IsEqualPoint(Field, P, DimEps) ||
      !BeforeModify(Name))
    return;
  Field = P;
  Update(nullptr);
  AfterModify(Name);
}

void TVxDim2LineAngular::SetExtLine1StartPoint(const TPoint2D& P) {
  SetPoint(FExtLine1StartPoint, P, "ExtLine1StartPoint");
}
void TVxDim2LineAngular::SetExtLine1EndPoint(const TPoint2D& P) {
  SetPoint(FExtLine1EndPoint, P, "ExtLine1EndPoint");
}
void TVxDim2LineAngular::SetExtLine2StartPoint(const TPoint2D& P) {
  SetPoint(FExtLine2StartPoint, P, "ExtLine2StartPoint");
}
void TVxDim2LineAngular::SetExtLine2EndPoint(const TPoint2D& P) {
  SetPoint(FExtLine2EndPoint, P, "ExtLine2EndPoint");
}
void TVxDim2LineAngular::SetArcPoint(const TPoint2D& P) { SetPoint(FArcPoint, P, "ArcPoint"); }
void TVxDim2LineAngular::SetTextPoint(const TPoint2D& P) { SetPoint(FTextPoint, P, "TextPoint"); }

// Each use defines two setters that replace one coordinate and keep the other. The change is
// reported under the joined name, such as "ArcPointX", not under the name of the point.
#define VX_COORD_SETTERS(Field, Name)                 \
  void TVxDim2LineAngular::Set##Name##X(double V) {   \
    SetPoint(Field, TPoint2D{V, Field.Y}, #Name "X"); \
  }                                                   \
  void TVxDim2LineAngular::Set##Name##Y(double V) {   \
    SetPoint(Field, TPoint2D{Field.X, V}, #Name "Y"); \
  }
VX_COORD_SETTERS(FExtLine1StartPoint, ExtLine1StartPoint)
VX_COORD_SETTERS(FExtLine1EndPoint, ExtLine1EndPoint)
VX_COORD_SETTERS(FExtLine2StartPoint, ExtLine2StartPoint)
VX_COORD_SETTERS(FExtLine2EndPoint, ExtLine2EndPoint)
VX_COORD_SETTERS(FArcPoint, ArcPoint)
VX_COORD_SETTERS(FTextPoint, TextPoint)
#undef VX_COORD_SETTERS

// ---------------------------------------------------------------------------
// The angle arcs

bool TVxDim2LineAngular::GetDimArcs(const TPoint2D& P, TArc2D& Arc1, TArc2D& Arc2, TArc2D& Arc3,
                                    TArc2D& Arc4) const {
  // A line whose ends coincide has no direction, so there is no angle to measure.
  if (IsEqualPoint(FExtLine1StartPoint, FExtLine1EndPoint, DimEps) ||
      IsEqualPoint(FExtLine2StartPoint, FExtLine2EndPoint, DimEps))
    return false;
  TPoint2DArray X;
  IntersectLineLine(TLine2D{FExtLine1StartPoint, FExtLine1EndPoint},
                    TLine2D{FExtLine2StartPoint, FExtLine2EndPoint}, X, DimEps);
  // Parallel or coinciding lines give no single vertex. The vertex may lie beyond the ends of the
  // given lines, since they are intersected as endless ones.
  if (X.size() != 1) return false;
  const TPoint2D V = X[0];
  const double R = DistPointToPoint(V, P);
  if (IsEqual(R, 0.0, DimEps)) return false;
  // Each line leaves the vertex in two opposite directions, and the four directions in sorted
  // order bound four sectors. Lines at 30 and 80 degrees give 30, 80, 210 and 260.
  TDoubleDynArray A(4);
  A[0] = FixAngle(LineDirection(V, FExtLine1StartPoint, FExtLine1EndPoint));
  A[1] = FixAngle(A[0] + 180);
  A[2] = FixAngle(LineDirection(V, FExtLine2StartPoint, FExtLine2EndPoint));
  A[3] = FixAngle(A[2] + 180);
  SortDoubleArray(A);
  const double T = GetAngle(V, P, DimEps);
  int32_t D = 0;
  // The modulo closes the last sector across 0 degrees, here from 260 to 30. If no sector matches,
  // D stays 0 and the first one is used.
  for (int32_t J = 0; J < 4; ++J)
    if (IsAngleBetween(T, A[J], A[(J + 1) % 4], SweepEps)) {
      D = J;
      break;
    }
  TArc2D* Arcs[4] = {&Arc1, &Arc2, &Arc3, &Arc4};
  // The sectors are handed out counter-clockwise from the one holding P. With P at 100 degrees D
  // is 1, so Arc1 runs from 80 to 210, Arc2 to 260, Arc3 to 30 and Arc4 to 80.
  for (int32_t K = 0; K < 4; ++K)
    *Arcs[K] = TArc2D{V, R, A[(K + D) % 4], A[(K + D + 1) % 4], false, akCurve};
  return true;
}

bool TVxDim2LineAngular::GetDimArcAt(const TPoint2D& P, TArc2D& Arc) const {
  TArc2D A2, A3, A4;
  if (GetDimArcs(P, Arc, A2, A3, A4)) return true;
  Arc = TArc2D{};
  // The negative radius marks a missing arc; BuildDimEntities and MoveGripPoint test it instead of
  // the return value.
  Arc.Radius = -1;
  return false;
}

bool TVxDim2LineAngular::GetDimArc(TArc2D& Arc) const { return GetDimArcAt(FArcPoint, Arc); }

void TVxDim2LineAngular::GetDimLinePoint1(TPoint2D& P) const {
  TArc2D Arc;
  // Without an arc the point returned is the centre of a default TArc2D, so the caller cannot tell
  // from P that there was none.
  P = GetDimArc(Arc) ? vxdim::ArcPointAt(Arc, Arc.StartAngle) : Arc.Center;
}

void TVxDim2LineAngular::GetDimLinePoint2(TPoint2D& P) const {
  TArc2D Arc;
  P = GetDimArc(Arc) ? vxdim::ArcPointAt(Arc, Arc.EndAngle) : Arc.Center;
}

void TVxDim2LineAngular::AddAngularExtLines(const TArc2D& DimArc, TVxEntityOwnedArray& Entities) {
  // Cleared even when no line is added, because BuildDimEntities passes in the array it has
  // already used for the arc lines.
  Entities.clear();
  if ((ConstLinesProp()->ExtSuppressLine1() && ConstLinesProp()->ExtSuppressLine2()) ||
      DimArc.Radius < 0 || IsEqual(DimArc.Radius, 0.0, DimEps))
    return;
  const TPoint2D C = DimArc.Center;
  const TPoint2D D1 = vxdim::ArcPointAt(DimArc, DimArc.StartAngle);
  const TPoint2D D2 = vxdim::ArcPointAt(DimArc, DimArc.EndAngle);
  TSegment2D Seg1{FExtLine1StartPoint, FExtLine1EndPoint};
  TSegment2D Seg2{FExtLine2StartPoint, FExtLine2EndPoint};
  // Seg1 is the measured line through D1 (the nearer line, so that
  // rounding in D1 cannot pick the wrong one).
  if (DistPointToPoint(D1, GetPerpFootOnLine(D1, TLine2D{Seg1.P1, Seg1.P2})) >
      DistPointToPoint(D1, GetPerpFootOnLine(D1, TLine2D{Seg2.P1, Seg2.P2})))
    std::swap(Seg1, Seg2);
  // Finds where an extension line starts. With the vertex at (0, 0) and a line drawn from (2, 0)
  // to (6, 0), an arc end at (4, 0) lies on the line and is its own start, one at (9, 0) starts
  // from the nearer end (6, 0), and one at (-4, 0) lies on the opposite side and starts from the
  // vertex.
  auto Origin = [&C](const TPoint2D& D, const TSegment2D& Seg) {
    if (IsPointOnSegment(D, Seg, DimEps)) return D;
    const double A = GetAngle(C, D, DimEps);
    // An end of the line that lies on the vertex has no angle and is left out of the comparison.
    const bool OnRay =
        (!IsEqualPoint(C, Seg.P1, DimEps) && IsEqual(GetAngle(C, Seg.P1, DimEps), A, DimEps)) ||
        (!IsEqualPoint(C, Seg.P2, DimEps) && IsEqual(GetAngle(C, Seg.P2, DimEps), A, DimEps));
    if (!OnRay) return C;
    return DistPointToPoint(Seg.P1, D) < DistPointToPoint(Seg.P2, D) ? Seg.P1 : Seg.P2;
  };
  AddExtLines(Origin(D1, Seg1), Origin(D2, Seg2), D1, D2, Entities);
}

// ---------------------------------------------------------------------------
// Rebuild

bool TVxDim2LineAngular::BuildDimEntities(IVxAxes* Axes) {
  // The old children go before the arc is tested, so a dimension that can no longer be measured
  // shows nothing stale.
  ClearChildren();
  TArc2D DimArc;
  GetDimArcAt(FArcPoint, DimArc);
  if (DimArc.Radius < 0 || IsEqual(DimArc.Radius, 0.0, DimEps)) return false;
  const TPoint2D D2 = vxdim::ArcPointAt(DimArc, DimArc.EndAngle);
  // FixAngle brings a sector across 0 degrees into range: from 260 to 30 the difference is -230
  // and the sweep 130.
  const double Sweep = FixAngle(DimArc.EndAngle - DimArc.StartAngle);
  SetMeasurementValue(Sweep);
  // The text is placed first because the arc lines are built around its box and its placement.
  TVxArcDimText T = PlaceArcDimText(this, TextKind(), DimArc, D2, FTextPoint, 2.5, true, Axes);
  SetTextPositionValue(T.Position);
  // The pointer is taken before ownership passes to the children, as the box is still needed
  // below.
  TVxText* Text = T.Text.get();
  AddChild(std::move(T.Text));
  TVxEntityOwnedArray E;
  BuildArcDimLines(this, T.Placed, T.Mode, DimArc, Text->Box(), T.OnLine, T.Gap, E, Axes);
  AddChildren(E);
  AddAngularExtLines(DimArc, E);
  AddChildren(E);
  // The arc point rests a third of the way along the measured angle (kept
  // where it is when it lies there already, so that regenerating does not
  // move it by rounding).
  const TPoint2D A = vxdim::ArcPointAt(DimArc, DimArc.StartAngle + Sweep / 3);
  // Written directly, since SetPoint would start a modification and another update in the middle
  // of the rebuild. A sector from 80 to 210 puts the point at about 123.3 degrees.
  if (!IsEqualPoint(A, FArcPoint, DimEps)) FArcPoint = A;
  return true;
}

// ---------------------------------------------------------------------------
// Grips

void TVxDim2LineAngular::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  auto* Self = const_cast<TVxDim2LineAngular*>(this);
  // The third value is the index that MoveGripPoint switches on, so the two must agree.
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, FExtLine1StartPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, FExtLine1EndPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, FExtLine2StartPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 3, FExtLine2EndPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 4, FArcPoint, 0});
  // The text grip sits where the text was actually placed, which need not be the stored
  // FTextPoint.
  Grips.push_back(TVxGripPoint{Self, gkPoint, 5, TextPositionValue(), 0});
}

TVxDim2LineAngular::TGeometry TVxDim2LineAngular::Geometry() const {
  // The horizontal text placement is kept with the points because grip moves change it too;
  // without it, taking a grip back would restore only part of the state.
  return TGeometry{FExtLine1StartPoint,
                   FExtLine1EndPoint,
                   FExtLine2StartPoint,
                   FExtLine2EndPoint,
                   FArcPoint,
                   FTextPoint,
                   static_cast<double>(ConstTextProp()->HorizontalPosition())};
}

void TVxDim2LineAngular::SetGeometry(const TGeometry& G) {
  FExtLine1StartPoint = G.S1;
  FExtLine1EndPoint = G.E1;
  FExtLine2StartPoint = G.S2;
  FExtLine2EndPoint = G.E2;
  FArcPoint = G.A;
  FTextPoint = G.T;
  TextProp()->SetHorizontalPosition(static_cast<TVxHorizontalTextPoint>(G.Placement));
}

bool TVxDim2LineAngular::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint || Grip.Index < 0 || Grip.Index > 5) return false;
  // Geometry and grip position are read before any change, as both are needed at the end to record
  // the move.
  const TGeometry Before = Geometry();
  TVxGripPointArray Now;
  GetGripPoints(Now);
  const TPoint2D From = Now[static_cast<size_t>(Grip.Index)].Point;
  BeforeModify("");
  BeginUpdate();
  if (const TGeometry* Back = FGripReturn.Find(Grip, Before)) {
    // Taken back to where it stood before the last grip edit: restored
    // exactly.
    const TGeometry Restore = *Back;
    // Restore is a copy, so clearing the record cannot take the values away before SetGeometry
    // uses them.
    FGripReturn.Clear();
    SetGeometry(Restore);
    EndUpdate();
    AfterModify("");
    return true;
  }
  // L decides the sector and the radius. It stays at the old arc point while a line end is
  // dragged, and follows the grip when the arc or the text is dragged.
  TPoint2D L = FArcPoint;
  const TPoint2D P = Grip.Point;
  switch (Grip.Index) {
    case 0: FExtLine1StartPoint = P; break;
    case 1: FExtLine1EndPoint = P; break;
    case 2: FExtLine2StartPoint = P; break;
    case 3: FExtLine2EndPoint = P; break;
    case 4:
      FArcPoint = P;
      L = P;
      break;
    // Only index 5, the text, can arrive here after the range check. The arc then passes through
    // the dragged text, whose placement becomes custom.
    default:
      L = P;
      TextProp()->SetHorizontalPosition(htpCustom);
      FTextPoint = P;
      break;
  }
  TArc2D Arc;
  GetDimArcAt(L, Arc);
  // When the moved lines no longer give an arc, the dragged point is kept and the arc and text
  // points are not placed anew.
  if (Arc.Radius > 0) {
    const double Sweep = FixAngle(Arc.EndAngle - Arc.StartAngle);
    // Dragging anything but the text puts the text back in the middle: in a sector from 80 to 210
    // it goes to 145 degrees.
    if (Grip.Index != 5) {
      TextProp()->SetHorizontalPosition(htpCentered);
      FTextPoint = vxdim::ArcPointAt(Arc, Arc.StartAngle + Sweep / 2);
    }
    FArcPoint = vxdim::ArcPointAt(Arc, Arc.StartAngle + Sweep / 3);
  }
  EndUpdate();
  AfterModify("");
  // Recorded after EndUpdate, so that whatever the update adjusts is part of the geometry compared
  // next time.
  FGripReturn.Note(Grip, From, Before, Geometry());
  return true;
}

// ---------------------------------------------------------------------------
// Edits

void TVxDim2LineAngular::DoMove(double DX, double DY) {
  ForEachPoint([&](TPoint2D& P) { P = MovePoint(P, DX, DY); });
}

// The lines need no swapping, since GetDimArcs sorts the directions anew and the mirrored arc
// point selects the mirrored sector.
void TVxDim2LineAngular::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D L{P1, P2};
  ForEachPoint([&](TPoint2D& P) { P = MirrorPoint(L, P); });
}

void TVxDim2LineAngular::DoRotate(const TPoint2D& Base, double Angle) {
  ForEachPoint([&](TPoint2D& P) { P = RotatePoint(Base, P, Angle); });
}

void TVxDim2LineAngular::DoScale(const TPoint2D& Base, double Factor) {
  ForEachPoint([&](TPoint2D& P) { P = ScalePoint(Base, P, Factor, Factor); });
}

// Unequal factors generally change the angle itself, so the copy has to be measured again from its
// scaled points.
void TVxDim2LineAngular::DoScaleXY(const TPoint2D& Base,
                                   std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                                   double SY) const {
  std::unique_ptr<TVxEntity> C = Clone();
  auto* D = dynamic_cast<TVxDim2LineAngular*>(C.get());
  if (!D) return;
  D->BeginUpdate();
  // With both factors at 1 the points are left untouched, which keeps them free of rounding.
  if (!IsEqual(SX, 1.0, DimEps) || !IsEqual(SY, 1.0, DimEps))
    D->ForEachPoint([&](TPoint2D& P) { P = ScalePoint(Base, P, SX, SY); });
  D->EndUpdate();
  Entities.push_back(std::move(C));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxDim2LineAngular::Sample(TVxDocument* Document) {
  auto D = CreateEntity<TVxDim2LineAngular>(Document, false);
  // Groups the setters into one update, as the lines are incomplete until their points are set.
  D->BeginUpdate();
  D->SetExtLine1StartPoint(TPoint2D{2.5, 1.25});
  D->SetExtLine1EndPoint(TPoint2D{12.5, 3.75});
  D->SetExtLine2StartPoint(TPoint2D{3.25, 4.5});
  D->SetExtLine2EndPoint(TPoint2D{7.75, 14.25});
  D->SetArcPoint(TPoint2D{14.5, 12.75});
  D->EndUpdate();
  return D;
}

void TVxDim2LineAngular::CopyFrom(const TVxObject* Source) {
  TVxDimension::CopyFrom(Source);
  // Another kind of dimension passes on only the base part, and the six points stay as they are.
  if (auto* S = dynamic_cast<const TVxDim2LineAngular*>(Source); S && S != this) {
    FExtLine1StartPoint = S->FExtLine1StartPoint;
    FExtLine1EndPoint = S->FExtLine1EndPoint;
    FExtLine2StartPoint = S->FExtLine2StartPoint;
    FExtLine2EndPoint = S->FExtLine2EndPoint;
    FArcPoint = S->FArcPoint;
    FTextPoint = S->FTextPoint;
  }
  Update(nullptr);
}

void TVxDim2LineAngular::SaveToStream(TStream& Stream) const {
  TVxDimension::SaveToStream(Stream);
  // Spelled out because ForEachPoint is not const; the order must remain the same as there.
  for (const TPoint2D* P : {&FExtLine1StartPoint, &FExtLine1EndPoint, &FExtLine2StartPoint,
                            &FExtLine2EndPoint, &FArcPoint, &FTextPoint})
    StreamWritePoint2D(Stream, *P);
}

void TVxDim2LineAngular::LoadFromStream(TStream& Stream) {
  TVxDimension::LoadFromStream(Stream);
  ForEachPoint([&](TPoint2D& P) { P = vxdim::ReadPoint(Stream); });
  // The recorded grip move belongs to the geometry just replaced and must not be restored onto the
  // loaded one.
  FGripReturn.Clear();
  Update(nullptr);
}

void TVxDim2LineAngular::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimension::SaveToXml(Node, Name);
  Node->SetAttribute("ExtLine1StartPoint", Point2DToStr(FExtLine1StartPoint));
  Node->SetAttribute("ExtLine1EndPoint", Point2DToStr(FExtLine1EndPoint));
  Node->SetAttribute("ExtLine2StartPoint", Point2DToStr(FExtLine2StartPoint));
  Node->SetAttribute("ExtLine2EndPoint", Point2DToStr(FExtLine2EndPoint));
  Node->SetAttribute("ArcPoint", Point2DToStr(FArcPoint));
  // LoadFromXml reads this exact key, so changing the spelling on one side alone would lose the
  // text point.
  Node->SetAttribute("TextPoin", Point2DToStr(FTextPoint));
}

void TVxDim2LineAngular::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimension::LoadFromXml(Node);
  FExtLine1StartPoint = vxdim::PointAttr(Node, "ExtLine1StartPoint");
  FExtLine1EndPoint = vxdim::PointAttr(Node, "ExtLine1EndPoint");
  FExtLine2StartPoint = vxdim::PointAttr(Node, "ExtLine2StartPoint");
  FExtLine2EndPoint = vxdim::PointAttr(Node, "ExtLine2EndPoint");
  FArcPoint = vxdim::PointAttr(Node, "ArcPoint");
  FTextPoint = vxdim::PointAttr(Node, "TextPoin");
  FGripReturn.Clear();
  Update(nullptr);
}
