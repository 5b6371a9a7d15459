/*
 * Adds a fixed direction, FRotation, to the aligned dimension and carries it through edits, grips,
 * copying and storage. Each override lets TVxDimAligned handle the shared fields and then treats
 * the angle. Copying and loading call Update only after the angle is in place, so that a rebuild
 * does not see new points with the old direction.
 */
#include "VxDimRotated.h"

#include <cmath>

#include "VxEntityFit.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"
#include "util/VxGeoText.h"

void TVxDimRotated::SetRotation(double Value) {
  if (!std::isfinite(Value) || IsEqual(Value, FRotation, 1e-8) || !BeforeModify("Rotation")) return;
  FRotation = FixAngle(Value);
  Update(nullptr);
  AfterModify("Rotation");
}

bool TVxDimRotated::GetDimLinePoints(TPoint2D& D1, TPoint2D& D2) const {
  return TVxDimAligned::GetDimLinePoints(D1, D2);
}

void TVxDimRotated::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  TVxDimAligned::DoMirror(P1, P2);
  // The reflected direction, turned half round.
  const TLine2D L{P1, P2};
  // Only the direction between E and U matters, so the length 5 and E's position do not affect the
  // angle. Measuring from the reflected U back to the reflected E adds the half turn: 30 degrees
  // mirrored in a horizontal line gives 330, stored as 150.
  const TPoint2D E = ExtLine1Point();
  const TPoint2D U = ShiftPoint(E, FRotation, 5);
  const double R = GetAngle(MirrorPoint(L, U), MirrorPoint(L, E), 1e-8);
  if (R >= 0) FRotation = R;
}

void TVxDimRotated::DoRotate(const TPoint2D& Base, double Angle) {
  TVxDimAligned::DoRotate(Base, Angle);
  FRotation = FixAngle(FRotation + Angle);
}

TVxDimAligned::TGeometry TVxDimRotated::GripGeometry() const {
  TGeometry G = TVxDimAligned::GripGeometry();
  // The angle belongs to the grip snapshot, so SetGripGeometry can restore direction and points
  // together.
  G.Rotation = FRotation;
  return G;
}

void TVxDimRotated::SetGripGeometry(const TGeometry& G) {
  TVxDimAligned::SetGripGeometry(G);
  FRotation = G.Rotation;
}

std::unique_ptr<TVxEntity> TVxDimRotated::Sample(TVxDocument* Document) {
  auto D = CreateEntity<TVxDimRotated>(Document, false);
  D->BeginUpdate();
  D->TextProp()->SetHorizontalPosition(htpCustom);
  D->SetExtLinePoint(0, TPoint2D{3.5, 2.25});
  D->SetExtLinePoint(1, TPoint2D{41.25, 12.5});
  D->SetTextPoint(TPoint2D{20.3, 21.7});
  D->SetRotation(0);
  D->EndUpdate();
  return D;
}

void TVxDimRotated::CopyFrom(const TVxObject* Source) {
  CopyAlignedFields(Source);
  if (auto* S = dynamic_cast<const TVxDimRotated*>(Source); S && S != this)
    FRotation = S->FRotation;
  Update(nullptr);
}

void TVxDimRotated::SaveToStream(TStream& Stream) const {
  TVxDimAligned::SaveToStream(Stream);
  StreamWriteDouble(Stream, FRotation);
}

void TVxDimRotated::LoadFromStream(TStream& Stream) {
  // Must follow the order of SaveToStream: the aligned fields, then the angle.
  LoadAlignedFields(Stream);
  FRotation = VxRecordValue(StreamReadDouble(Stream));
  Update(nullptr);
}

void TVxDimRotated::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimAligned::SaveToXml(Node, Name);
  Node->SetAttribute("Rotation", RealToText(FRotation));
}

void TVxDimRotated::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  LoadAlignedXml(Node);
  const double R = vxstyles::FloatAttr(Node, "Rotation", 0);
  // A missing or non-finite angle becomes 0.
  FRotation = std::isfinite(R) ? R : 0;
  Update(nullptr);
}
