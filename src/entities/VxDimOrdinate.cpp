/*
 * Turns three points and an axis flag into the lines and the text of an ordinate dimension. The
 * public setters end in SetPoint or follow its pattern: check, ask BeforeModify, write the field,
 * Update, then AfterModify. The transforms, the copying and the loading write the fields directly,
 * and loading and copying call Update once at the end. BuildDimEntities throws the old children
 * away and derives everything drawn from the current fields, so no drawn geometry has to be
 * stored.
 */
#include "VxDimOrdinate.h"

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

// One tolerance serves both for "nothing changed" in the setters and for coincident points in the
// rebuild.
constexpr double DimEps = 1e-8;

// Two directions equal within Tol degrees, across 0/360.
bool AnglesClose(double A, double B, double Tol) {
  double D = std::fmod(std::fabs(A - B), 360.0);
  // 359.5 and 0.3 differ by 359.2, which folds to 0.8 here and so counts as close within 1 degree.
  if (D > 180) D = 360 - D;
  return D <= Tol;
}

}  // namespace

// ---------------------------------------------------------------------------
// Points

void TVxDimOrdinate::SetPoint(TPoint2D& Field, const TPoint2D& P, const char* Name) {
  // BeforeModify is asked last, so a point that is not finite or has not moved raises no
  // modification. When it refuses, the field keeps its old value and AfterModify is not called.
  if (!std::isfinite(P.X) || !std::isfinite(P.Y) || IsEqualPoint(Field, P, DimEps) ||
      !BeforeModify(Name))
    return;
  Field = P;
  Update(nullptr);
  AfterModify(Name);
}

void TVxDimOrdinate::SetOriginPoint(const TPoint2D& P) { SetPoint(FOriginPoint, P, "OriginPoint"); }
void TVxDimOrdinate::SetDefinitionPoint(const TPoint2D& P) {
  SetPoint(FDefinitionPoint, P, "DefinitionPoint");
}
void TVxDimOrdinate::SetLeaderEndPoint(const TPoint2D& P) {
  SetPoint(FLeaderEndPoint, P, "LeaderEndPoint");
}
void TVxDimOrdinate::SetTextPoint(const TPoint2D& P) { SetLeaderEndPoint(P); }

void TVxDimOrdinate::SetUseXAxis(bool Value) {
  if (Value == FUseXAxis || !BeforeModify("UseXAxis")) return;
  FUseXAxis = Value;
  Update(nullptr);
  AfterModify("UseXAxis");
}

double TVxDimOrdinate::GetOriginPointCoord(int32_t Index) const {
  return vxdim::Coord(FOriginPoint, Index);
}
double TVxDimOrdinate::GetDefinitionPointCoord(int32_t Index) const {
  return vxdim::Coord(FDefinitionPoint, Index);
}
double TVxDimOrdinate::GetLeaderEndPointCoord(int32_t Index) const {
  return vxdim::Coord(FLeaderEndPoint, Index);
}

// Changes one coordinate in a copy and hands the whole point to SetPoint, so the finite and
// tolerance checks apply here too. An index other than 0 or 1 is ignored.
void TVxDimOrdinate::SetCoord(TPoint2D& Field, int32_t Index, double Value, const char* NameX,
                              const char* NameY) {
  if (Index != 0 && Index != 1) return;
  TPoint2D P = Field;
  (Index == 0 ? P.X : P.Y) = Value;
  SetPoint(Field, P, Index == 0 ? NameX : NameY);
}

void TVxDimOrdinate::SetOriginPointCoord(int32_t Index, double Value) {
  SetCoord(FOriginPoint, Index, Value, "OriginPointX", "OriginPointY");
}
void TVxDimOrdinate::SetDefinitionPointCoord(int32_t Index, double Value) {
  SetCoord(FDefinitionPoint, Index, Value, "DefinitionPointX", "DefinitionPointY");
}
void TVxDimOrdinate::SetLeaderEndPointCoord(int32_t Index, double Value) {
  SetCoord(FLeaderEndPoint, Index, Value, "LeaderEndPointX", "LeaderEndPointY");
}

// ---------------------------------------------------------------------------
// Rebuild

bool TVxDimOrdinate::BuildDimEntities(IVxAxes* Axes) {
  // Without this the pieces of the previous rebuild would stay beside the new ones.
  ClearChildren();
  // Direction of the leader in degrees: an X ordinate leaves the feature vertically, a Y ordinate
  // horizontally.
  const double B = FUseXAxis ? 90 : 0;
  // The distance carries no sign: an origin X of 1.25 and a feature X of 13.75 give 12.5, and so
  // would the two swapped.
  SetMeasurementValue(FUseXAxis ? std::fabs(FDefinitionPoint.X - FOriginPoint.X)
                                : std::fabs(FDefinitionPoint.Y - FOriginPoint.Y));
  // The axis line through the feature; F the foot of the leader end on it.
  const TLine2D Axis{FDefinitionPoint, ShiftPoint(FDefinitionPoint, B, 1)};
  const TPoint2D F = GetPerpFootOnLine(FLeaderEndPoint, Axis);
  // D points from the feature towards the leader end along the axis. When the foot falls on the
  // feature there is no such direction, and B stands in.
  const double D =
      IsEqualPoint(F, FDefinitionPoint, DimEps) ? B : GetAngle(FDefinitionPoint, F, DimEps);
  // The leader has three pieces: feature to S, S to P2, P2 to the leader end. Both outer pieces
  // start out 5 long, so the sideways step lies between them.
  TPoint2D S = ShiftPoint(FDefinitionPoint, D, 5);
  const TPoint2D P2 = ShiftPoint(FLeaderEndPoint, FixAngle(D + 180), 5);
  const TPoint2D F2 = GetPerpFootOnLine(P2, Axis);
  // With more than 5 of room ahead of S, the step is moved next to the leader end. For a feature
  // at (13.75, 22.5) and a leader end at (18.5, 1.75), D is 270, S starts at (13.75, 17.5) and F2
  // is (13.75, 6.75). They are 10.75 apart, so S becomes (13.75, 11.75). If F2 lies behind S, S
  // stays where it was.
  if (!IsEqualPoint(S, F2, DimEps) && AnglesClose(GetAngle(S, F2, DimEps), D, 1.0) &&
      DistPointToPoint(S, F2) > 5)
    S = ShiftPoint(F2, FixAngle(D + 180), 5);
  AddChild(CreateLine(FDefinitionPoint, S, false, 0));
  AddChild(CreateLine(S, P2, false, 0));
  AddChild(CreateLine(P2, FLeaderEndPoint, false, 0));

  std::unique_ptr<TVxText> Owned = CreateDimText(TextKind(), Axes);
  TVxText* Text = Owned.get();
  AddChild(std::move(Owned));
  const double Q = TextGap(Text);
  const TPoint2D T = ShiftPoint(FLeaderEndPoint, D, Q / 2);
  // A text angle of zero or more is used as it is; a negative one leaves the rotation to the
  // leader direction.
  if (TextAngle() >= 0) {
    PutText(Text, T, TextAngle());
    TPoint2DArray Cross;
    const TPoint2D At = Text->Position();
    // The turned box has no fixed edge facing the leader, so the line through the text along D is
    // cut with the box and the leader is extended to the crossing nearest its end. With no
    // crossing nothing is added.
    IntersectLinePolyline(TLine2D{At, ShiftPoint(At, FixAngle(D), 1)}, Text->Box(), Cross, DimEps);
    if (!Cross.empty()) {
      SortPointsByDistance(Cross, FLeaderEndPoint);
      AddChild(CreateLine(FLeaderEndPoint, Cross.front(), false, 0));
    }
  } else {
    const double FA = FoldAngle180(D, 0.01);
    // Keeps the text from standing on its head: D of 180 gives 0 and D of 270 gives 90.
    const double Rotation = (D > 90 && D <= 270) ? D - 180 : D;
    if (ConstTextProp()->VerticalPosition() == vtpAbove) {
      const double Lift = Text->BoxHeight() / 2 + ConstTextProp()->OffsetFromDimLine();
      // The lift is square to the leader. A folded angle of 0 lifts towards 90, and one of 90
      // towards 180, the upper side of text turned by 90.
      PutText(Text, ShiftPoint(T, FixAngle(FA > 90 ? FA - 90 : FA + 90), Lift), Rotation);
      // The leader runs on for the full Q, under the raised text.
      AddChild(CreateLine(FLeaderEndPoint, ShiftPoint(FLeaderEndPoint, D, Q), false, 0));
    } else {
      PutText(Text, T, Rotation);
    }
  }
  // T is the point on the leader line, without the lift of raised text.
  SetTextPositionValue(T);
  return true;
}

// ---------------------------------------------------------------------------
// Grips

void TVxDimOrdinate::GetGripPoints(TVxGripPointArray& Grips) const {
  // The indices given here are the ones MoveGripPoint switches on, so both must change together.
  Grips.clear();
  auto* Self = const_cast<TVxDimOrdinate*>(this);
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, FOriginPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, FDefinitionPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, FLeaderEndPoint, 0});
}

// True means that the grip was recognised, even if the setter found nothing to change.
bool TVxDimOrdinate::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint) return false;
  switch (Grip.Index) {
    case 0: SetOriginPoint(Grip.Point); return true;
    case 1: SetDefinitionPoint(Grip.Point); return true;
    case 2: SetLeaderEndPoint(Grip.Point); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Edits

void TVxDimOrdinate::DoMove(double DX, double DY) {
  FDefinitionPoint = MovePoint(FDefinitionPoint, DX, DY);
  FLeaderEndPoint = MovePoint(FLeaderEndPoint, DX, DY);
}

// FUseXAxis is not mirrored or turned by the edits: a rotated X ordinate still measures along X,
// from the unmoved origin.
void TVxDimOrdinate::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D L{P1, P2};
  FDefinitionPoint = MirrorPoint(L, FDefinitionPoint);
  FLeaderEndPoint = MirrorPoint(L, FLeaderEndPoint);
}

void TVxDimOrdinate::DoRotate(const TPoint2D& Base, double Angle) {
  FDefinitionPoint = RotatePoint(Base, FDefinitionPoint, Angle);
  FLeaderEndPoint = RotatePoint(Base, FLeaderEndPoint, Angle);
}

void TVxDimOrdinate::DoScale(const TPoint2D& Base, double Factor) {
  FDefinitionPoint = ScalePoint(Base, FDefinitionPoint, Factor, Factor);
  FLeaderEndPoint = ScalePoint(Base, FLeaderEndPoint, Factor, Factor);
}

// Leaves this entity alone and scales a clone, whose ownership passes to Entities. With both
// factors at 1 the clone is added unscaled.
void TVxDimOrdinate::DoScaleXY(const TPoint2D& Base,
                               std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                               double SY) const {
  std::unique_ptr<TVxEntity> C = Clone();
  auto* D = dynamic_cast<TVxDimOrdinate*>(C.get());
  if (!D) return;
  D->BeginUpdate();
  if (!IsEqual(SX, 1.0, DimEps) || !IsEqual(SY, 1.0, DimEps)) {
    D->FDefinitionPoint = ScalePoint(Base, FDefinitionPoint, SX, SY);
    D->FLeaderEndPoint = ScalePoint(Base, FLeaderEndPoint, SX, SY);
  }
  D->EndUpdate();
  Entities.push_back(std::move(C));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxDimOrdinate::Sample(TVxDocument* Document) {
  // Measures 12.5 along X, with the leader running down and stepping 4.75 to the right.
  auto D = CreateEntity<TVxDimOrdinate>(Document, false);
  D->BeginUpdate();
  D->SetOriginPoint(TPoint2D{1.25, 2.5});
  D->SetDefinitionPoint(TPoint2D{13.75, 22.5});
  D->SetLeaderEndPoint(TPoint2D{18.5, 1.75});
  D->SetUseXAxis(true);
  D->EndUpdate();
  return D;
}

// A source of another dimension type supplies only what the base class copies; the rebuild is
// requested either way.
void TVxDimOrdinate::CopyFrom(const TVxObject* Source) {
  TVxDimension::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxDimOrdinate*>(Source); S && S != this) {
    FOriginPoint = S->FOriginPoint;
    FDefinitionPoint = S->FDefinitionPoint;
    FLeaderEndPoint = S->FLeaderEndPoint;
    FUseXAxis = S->FUseXAxis;
  }
  Update(nullptr);
}

// The order of the fields is the stream format, and LoadFromStream must read them in the same
// order after the base part.
void TVxDimOrdinate::SaveToStream(TStream& Stream) const {
  TVxDimension::SaveToStream(Stream);
  StreamWritePoint2D(Stream, FOriginPoint);
  StreamWritePoint2D(Stream, FDefinitionPoint);
  StreamWritePoint2D(Stream, FLeaderEndPoint);
  StreamWriteBoolean(Stream, FUseXAxis);
}

void TVxDimOrdinate::LoadFromStream(TStream& Stream) {
  TVxDimension::LoadFromStream(Stream);
  FOriginPoint = vxdim::ReadPoint(Stream);
  FDefinitionPoint = vxdim::ReadPoint(Stream);
  FLeaderEndPoint = vxdim::ReadPoint(Stream);
  FUseXAxis = StreamReadBoolean(Stream);
  Update(nullptr);
}

void TVxDimOrdinate::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimension::SaveToXml(Node, Name);
  Node->SetAttribute("OriginPoint", Point2DToStr(FOriginPoint));
  Node->SetAttribute("DefinitionPoint", Point2DToStr(FDefinitionPoint));
  Node->SetAttribute("LeaderEndPoint", Point2DToStr(FLeaderEndPoint));
  Node->SetAttribute("UseXAxis", vxstyles::BoolToStr(FUseXAxis));
}

void TVxDimOrdinate::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimension::LoadFromXml(Node);
  FOriginPoint = vxdim::PointAttr(Node, "OriginPoint");
  FDefinitionPoint = vxdim::PointAttr(Node, "DefinitionPoint");
  FLeaderEndPoint = vxdim::PointAttr(Node, "LeaderEndPoint");
  // A node without the attribute loads as a Y ordinate.
  FUseXAxis = vxstyles::BoolAttr(Node, "UseXAxis", false);
  Update(nullptr);
}
