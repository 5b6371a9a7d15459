/*
 * Rebuilds, edits and stores an angular dimension held as five points: the vertex, two leg points,
 * the arc point and the text point. BuildDimEntities gets the arc from GetDimArc, places the text
 * on it, and then makes the dimension lines, which need the text's box, and the extension lines.
 * The order of the two leg points decides which way round the angle is measured, so edits that
 * mirror the plane also swap them. Copying and loading write the fields directly and end with a
 * single Update.
 */
#include "VxDim3PointAngular.h"

#include <algorithm>
#include <cmath>

#include "VxDimArcLength.h"
#include "VxDocument.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// One tolerance for lengths, degrees and scale factors alike.
constexpr double DimEps = 1e-8;

}  // namespace

// ---------------------------------------------------------------------------
// The dimension arc

bool TVxDim3PointAngular::GetDimArc(TArc2D& Arc) const {
  const double R = DistPointToPoint(FCenterPoint, FArcPoint);
  const double A1 = GetAngle(FCenterPoint, FExtLine1Point, DimEps);
  const double A2 = GetAngle(FCenterPoint, FExtLine2Point, DimEps);
  // Filled before the checks, so on failure the arc still carries the vertex and angles; callers
  // must go by the result or the radius.
  Arc = TArc2D{FCenterPoint, R, FixAngle(A1), FixAngle(A2), false, akCurve};
  // A leg without a direction measures nothing (its -1 would read as 359
  // degrees).
  if (IsEqual(R, 0.0, DimEps) || A1 < 0 || A2 < 0) {
    Arc.Radius = -1;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rebuild

bool TVxDim3PointAngular::BuildDimEntities(IVxAxes* Axes) {
  // The old children go first, so a dimension whose arc cannot be formed is left without any.
  ClearChildren();
  TArc2D DimArc;
  if (!GetDimArc(DimArc)) return false;
  const TPoint2D D1 = vxdim::ArcPointAt(DimArc, DimArc.StartAngle);
  const TPoint2D D2 = vxdim::ArcPointAt(DimArc, DimArc.EndAngle);
  // Wrapping keeps the sweep counter-clockwise across 0: from 350 to 20 the difference of -330
  // becomes 30.
  const double Sweep = FixAngle(DimArc.EndAngle - DimArc.StartAngle);
  SetMeasurementValue(Sweep);
  TVxArcDimText T = PlaceArcDimText(this, TextKind(), DimArc, D2, FTextPoint, 1.25, true, Axes);
  SetTextPositionValue(T.Position);
  // Ownership of the text passes on in the next line, but its box is still needed for the
  // dimension lines.
  TVxText* Text = T.Text.get();
  AddChild(std::move(T.Text));
  TVxEntityOwnedArray E;
  BuildArcDimLines(this, T.Placed, T.Mode, DimArc, Text->Box(), T.OnLine, T.Gap, E, Axes);
  AddChildren(E);
  AddExtLines(FExtLine1Point, FExtLine2Point, D1, D2, E);
  AddChildren(E);
  // The arc point rests within the measured angle, where the grips look
  // for it: one outside goes a third of the way along it.  One inside stays
  // (a file's arc point is the file's).
  const double Along = FixAngle(GetAngle(FCenterPoint, FArcPoint, DimEps) - DimArc.StartAngle);
  // With the first leg at 20, a sweep of 90 and the arc point at 200, Along is 180 and the point
  // goes to 50. It stays on the same arc, so the entities just built still match it. An Along
  // within 1e-8 of 360 is rounding at the first leg and counts as inside.
  if (Along > Sweep + DimEps && Along < 360 - DimEps)
    FArcPoint = vxdim::ArcPointAt(DimArc, DimArc.StartAngle + Sweep / 3);
  return true;
}

// ---------------------------------------------------------------------------
// Grips

// ---------------------------------------------------------------------------
// Edits

void TVxDim3PointAngular::DoMove(double DX, double DY) {
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint, &FTextPoint})
    *P = MovePoint(*P, DX, DY);
}

void TVxDim3PointAngular::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D L{P1, P2};
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint, &FTextPoint})
    *P = MirrorPoint(L, *P);
  // A reflection reverses the turning sense. Legs at 0 and 90 mirrored in the X axis lie at 0 and
  // 270, which would measure 270; swapped, they run from 270 to 0 and measure 90 again.
  std::swap(FExtLine1Point, FExtLine2Point);
}

void TVxDim3PointAngular::DoRotate(const TPoint2D& Base, double Angle) {
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint, &FTextPoint})
    *P = RotatePoint(Base, *P, Angle);
}

// Unequal factors change the angle itself: legs at 0 and 45 with SY = 2 end up about 63.4 degrees
// apart. Two negative factors include a half turn, not a reflection, so the legs keep their order.
void TVxDim3PointAngular::ScalePoints(const TPoint2D& Base, double SX, double SY) {
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint, &FTextPoint})
    *P = ScalePoint(Base, *P, SX, SY);
  // A scale that mirrors turns the angle round: the legs change places so
  // that the same angle stays measured.
  if ((SX < 0) != (SY < 0)) std::swap(FExtLine1Point, FExtLine2Point);
}

void TVxDim3PointAngular::DoScale(const TPoint2D& Base, double Factor) {
  ScalePoints(Base, Factor, Factor);
}

void TVxDim3PointAngular::DoScaleXY(const TPoint2D& Base,
                                    std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                                    double SY) const {
  // The scaled result is a clone appended to Entities; this dimension stays as it is. With both
  // factors 1 the clone is added unscaled.
  std::unique_ptr<TVxEntity> C = Clone();
  auto* D = dynamic_cast<TVxDim3PointAngular*>(C.get());
  if (!D) return;
  D->BeginUpdate();
  if (!IsEqual(SX, 1.0, DimEps) || !IsEqual(SY, 1.0, DimEps)) D->ScalePoints(Base, SX, SY);
  D->EndUpdate();
  Entities.push_back(std::move(C));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxDim3PointAngular::Sample(TVxDocument* Document) {
  auto D = CreateEntity<TVxDim3PointAngular>(Document, false);
  D->BeginUpdate();
  // The legs point at about 16.7 and 124.6 degrees, a sweep of about 108. The arc point, at about
  // 63 degrees, lies inside it and therefore stays where it is set.
  D->SetCenterPoint(TPoint2D{3.5, 2.25});
  D->SetExtLine1Point(TPoint2D{18.5, 6.75});
  D->SetExtLine2Point(TPoint2D{-4.25, 13.5});
  D->SetArcPoint(TPoint2D{8.75, 12.5});
  D->EndUpdate();
  return D;
}

void TVxDim3PointAngular::CopyFrom(const TVxObject* Source) {
  TVxDimension::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxDim3PointAngular*>(Source); S && S != this)
    CopyPointsFrom(*S);
  // Runs even when Source is of another type, since the base class may have copied fields from it.
  Update(nullptr);
}

void TVxDim3PointAngular::SaveToStream(TStream& Stream) const {
  TVxDimension::SaveToStream(Stream);
  // The points carry no tags, so LoadFromStream must read them in exactly this order.
  for (const TPoint2D* P :
       {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint, &FTextPoint})
    StreamWritePoint2D(Stream, *P);
}

void TVxDim3PointAngular::LoadFromStream(TStream& Stream) {
  TVxDimension::LoadFromStream(Stream);
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint, &FTextPoint})
    *P = vxdim::ReadPoint(Stream);
  ClearGripReturn();
  Update(nullptr);
}

void TVxDim3PointAngular::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimension::SaveToXml(Node, Name);
  // LoadFromXml looks for these same keys, TextPoin included; a key changed on one side must
  // change on the other.
  Node->SetAttribute("CenterPoint", Point2DToStr(FCenterPoint));
  Node->SetAttribute("ExtLine1Point", Point2DToStr(FExtLine1Point));
  Node->SetAttribute("ExtLine2Point", Point2DToStr(FExtLine2Point));
  Node->SetAttribute("ArcPoint", Point2DToStr(FArcPoint));
  Node->SetAttribute("TextPoin", Point2DToStr(FTextPoint));
}

void TVxDim3PointAngular::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimension::LoadFromXml(Node);
  FCenterPoint = vxdim::PointAttr(Node, "CenterPoint");
  FExtLine1Point = vxdim::PointAttr(Node, "ExtLine1Point");
  FExtLine2Point = vxdim::PointAttr(Node, "ExtLine2Point");
  FArcPoint = vxdim::PointAttr(Node, "ArcPoint");
  FTextPoint = vxdim::PointAttr(Node, "TextPoin");
  // Remembered grip positions belong to the points just replaced.
  ClearGripReturn();
  Update(nullptr);
}
