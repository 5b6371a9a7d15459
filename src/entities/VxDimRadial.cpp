/*
 * Builds radius and diameter dimensions from a centre, a point on the curve and a signed leader
 * length. A positive length puts the text beyond the curve, a negative one runs from the chord
 * point back towards the centre. BuildDimEntities recreates the children from these three values,
 * with IsDiametric choosing between the two forms. SetTextPoint and the text grip work the other
 * way round and get the length from a point through LeaderLenAt. FGripReturn remembers geometries
 * between grip moves and is cleared on loading.
 */
#include "VxDimRadial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "VxEntityFit.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

constexpr double DimEps = 1e-8;

TPoint2D ReadPoint(TStream& Stream) { return VxRecordPoint(StreamReadPoint2D(Stream)); }

TPoint2D PointAttr(TVxXmlNode* Node, const char* Name) {
  // A missing attribute yields the point (0, 0).
  if (!Node->HasAttribute(Name)) return TPoint2D{0, 0};
  // A point that is no number leaves the dimension out.
  return VxRecordPoint(StrToPoint2D(Node->GetAttribute(Name)));
}

double Coord(const TPoint2D& P, int32_t Index) { return Index == 0 ? P.X : Index == 1 ? P.Y : 0.0; }

}  // namespace

void TVxDimRadial::SetCenter(const TPoint2D& P) {
  if (IsEqualPoint(FCenter, P, DimEps) || !BeforeModify("Center")) return;
  FCenter = P;
  Update(nullptr);
  AfterModify("Center");
}

void TVxDimRadial::SetChordPoint(const TPoint2D& P) {
  if (IsEqualPoint(FChordPoint, P, DimEps) || !BeforeModify("ChordPoint")) return;
  FChordPoint = P;
  Update(nullptr);
  AfterModify("ChordPoint");
}

void TVxDimRadial::SetLeaderLen(double Value) {
  if (!std::isfinite(Value) || IsEqual(FLeaderLen, Value, DimEps) || !BeforeModify("LeaderLen"))
    return;
  FLeaderLen = Value;
  Update(nullptr);
  AfterModify("LeaderLen");
}

double TVxDimRadial::GetCenterCoord(int32_t Index) const { return Coord(FCenter, Index); }
double TVxDimRadial::GetChordPointCoord(int32_t Index) const { return Coord(FChordPoint, Index); }

// Writes the field itself instead of calling SetCenter, so that the change is announced as
// "CenterX" or "CenterY" and not as "Center".
void TVxDimRadial::SetCenterCoord(int32_t Index, double Value) {
  if ((Index != 0 && Index != 1) || !std::isfinite(Value)) return;
  TPoint2D P = FCenter;
  (Index == 0 ? P.X : P.Y) = Value;
  const char* Name = Index == 0 ? "CenterX" : "CenterY";
  if (IsEqualPoint(P, FCenter, DimEps) || !BeforeModify(Name)) return;
  FCenter = P;
  Update(nullptr);
  AfterModify(Name);
}

void TVxDimRadial::SetChordPointCoord(int32_t Index, double Value) {
  if ((Index != 0 && Index != 1) || !std::isfinite(Value)) return;
  TPoint2D P = FChordPoint;
  (Index == 0 ? P.X : P.Y) = Value;
  const char* Name = Index == 0 ? "ChordPointX" : "ChordPointY";
  if (IsEqualPoint(P, FChordPoint, DimEps) || !BeforeModify(Name)) return;
  FChordPoint = P;
  Update(nullptr);
  AfterModify(Name);
}

// Turns a point into a signed leader length. With the centre at (0, 0) and the chord point at (10,
// 0), the point (14, 0) gives 4 and (7, 0) gives -3. A point on the curve itself gives -5, never
// 0, so the text moves inside.
double TVxDimRadial::LeaderLenAt(const TPoint2D& P) const {
  const TCircle2D Circle{FCenter, DistPointToPoint(FCenter, FChordPoint)};
  if (IsPointOnCircle(P, Circle, DimEps)) return -5;
  if (IsPointInCircle(P, Circle, DimEps)) return -DistPointToPoint(FChordPoint, P);
  return DistPointToPoint(FChordPoint, P);
}

void TVxDimRadial::SetTextPoint(const TPoint2D& P) {
  // The point is dropped onto the line through centre and chord point, so only the length changes
  // and not the direction: (14, 3) counts as (14, 0) in the case above. With a zero radius there
  // is no line to drop it on.
  const TPoint2D F = IsEqualPoint(FCenter, FChordPoint, DimEps)
                         ? FChordPoint
                         : GetPerpFootOnLine(P, TLine2D{FCenter, FChordPoint});
  const double L = LeaderLenAt(F);
  if (L == FLeaderLen || !BeforeModify("LeaderLen")) return;
  FLeaderLen = L;
  Update(nullptr);
  AfterModify("LeaderLen");
}

// ---------------------------------------------------------------------------
// Rebuild

bool TVxDimRadial::BuildDimEntities(IVxAxes* Axes) {
  ClearChildren();
  const bool Dia = IsDiametric();
  const double R = DistPointToPoint(FCenter, FChordPoint);
  SetMeasurementValue(Dia ? 2 * R : R);
  // Text outside the curve needs its own line across the inside. For a diameter it starts at the
  // far side: centre (-3.5, 2.75) and chord point (4.5, -3.25) give (-11.5, 8.75).
  if (FLeaderLen > 0) {
    const TPoint2D From =
        Dia ? ShiftPoint(FCenter, GetAngle(FChordPoint, FCenter, DimEps), R) : FCenter;
    AddChild(CreateLine(From, FChordPoint, false, 0));
  }
  std::unique_ptr<TVxText> Owned = CreateDimText(TextKind(), Axes);
  TVxText* Text = Owned.get();
  AddChild(std::move(Owned));
  double Q = TextGap(Text);
  double A = GetAngle(FCenter, FChordPoint, DimEps);
  double L = std::fabs(FLeaderLen);
  // Inside the curve the leader points at the centre, and its length is folded into 0 to R. With R
  // of 10, -14 becomes 6 and -27 becomes 7. A zero radius skips fmod, which would return NaN.
  if (FLeaderLen < 0) {
    A = FixAngle(A + 180);
    if (R > 0) {
      L = std::fmod(L, 2 * R);
      if (L == 0) L = 2 * R;
    }
    if (L > R) L = 2 * R - L;
  }
  const TVxDimArrowKind Leader = ConstArrowsProp()->ArrowLeader();
  const bool Above = ConstTextProp()->VerticalPosition() == vtpAbove;
  TVxEntityOwnedArray E;
  TPoint2D T;
  double Place;
  // Two layouts: a leader ending in a horizontal landing, also used for a set text angle, or text
  // lined up with the leader.
  if (!ConstTextProp()->OutsideAlign() || TextAngle() >= 0) {
    const TPoint2D P3 = ShiftPoint(FChordPoint, A, L);
    AddDimLine(P3, FChordPoint, dakNone, Leader, E);
    AddChildren(E);
    // The landing continues away from the curve's side: to the left for A above 90 up to 270, else
    // to the right.
    const double G = (A > 90 && A <= 270) ? 180 : 0;
    if (TextAngle() >= 0) {
      // Placed here only to get the turned box; its final place follows below. A horizontal line
      // through the text is cut with that box, and the distance between the outermost crossings
      // replaces Q. With fewer than two crossings the angle is dropped and Q keeps the TextGap
      // value.
      PutText(Text, Text->Position(), TextAngle());
      TPoint2DArray Cross;
      const TPoint2D P = Text->Position();
      IntersectLinePolyline(TLine2D{P, ShiftPoint(P, 0, 1)}, Text->Box(), Cross, DimEps);
      if (Cross.size() < 2) {
        ClearTextAngle();
      } else {
        SortPointsByDistance(Cross, FChordPoint);
        Q = DistPointToPoint(Cross.front(), Cross.back());
      }
    }
    // Raised text outside the curve gets a landing along its whole width. With Q of 8 that is
    // 10.5, and T lies 6.5 from P3; otherwise the landing is a stub of 2.5.
    const double Landing = (Above && FLeaderLen >= 0) ? Q + 2.5 : 2.5;
    AddChild(CreateLine(P3, ShiftPoint(P3, G, Landing), false, 0));
    T = ShiftPoint(P3, G, Q / 2 + 2.5);
    Place = G;
  } else {
    const double Arrow = ConstArrowsProp()->ArrowSize();
    // Keeps the text off the arrowhead. With Q of 8 and an arrow of 3, L is at least 7, so the
    // line stops at 3 before the text, or runs on to 11 under raised text.
    if (L <= Q / 2 + Arrow) L = Q / 2 + Arrow;
    const TPoint2D P3 = ShiftPoint(FChordPoint, A, Above ? L + Q / 2 : L - Q / 2);
    AddDimLine(P3, FChordPoint, dakNone, Leader, E);
    AddChildren(E);
    T = ShiftPoint(FChordPoint, A, L);
    Place = A;
  }
  // Asked again because ClearTextAngle may have run since the first test.
  if (TextAngle() >= 0) {
    PlaceTextAlong(Text, false, T, TextAngle());
  } else {
    bool OnLine = false;
    PlaceTextOutside(Text, T, OnLine, FLeaderLen < 0, Place);
  }
  // The text grip is shown at this point.
  SetTextPositionValue(T);
  return true;
}

// ---------------------------------------------------------------------------
// Grips

void TVxDimRadial::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  auto* Self = const_cast<TVxDimRadial*>(this);
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, FCenter, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, FChordPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, TextPositionValue(), 0});
}

bool TVxDimRadial::MoveGripPoint(const TVxGripPoint& Grip) {
  // Answers whether the grip changed the dimension.
  if (Grip.Kind != gkPoint || Grip.Index < 0 || Grip.Index > 2) return false;
  // The centre grip moves the whole dimension, keeping radius and direction.
  if (Grip.Index == 0) return MoveFromTo(FCenter, Grip.Point);
  const TPoint2D From = Grip.Index == 1 ? FChordPoint : TextPositionValue();
  const TGeometry Before{FCenter, FChordPoint, FLeaderLen};
  const char* Name = Grip.Index == 1 ? "ChordPoint" : "";
  if (!BeforeModify(Name) && Grip.Index == 1) return false;
  // A remembered geometry is put back as it was, not computed anew from the grip point.
  if (const TGeometry* Back = FGripReturn.Find(Grip, Before)) {
    FChordPoint = Back->P;
    FLeaderLen = Back->L;
  } else {
    const double R = DistPointToPoint(FCenter, FChordPoint);
    const double Dir = GetAngle(FCenter, Grip.Point, DimEps);
    // Both grips turn the chord point about the centre without changing the radius. With the
    // centre at (0, 0) and R of 10, a grip at (0, 25) puts it at (0, 10). A negative Dir leaves it
    // in place.
    if (Dir >= 0) FChordPoint = ShiftPoint(FCenter, Dir, R);
    // Must follow the line above, since LeaderLenAt measures from the new chord point: the same
    // grip gives a length of 15.
    if (Grip.Index == 2) FLeaderLen = LeaderLenAt(Grip.Point);
  }
  const TGeometry After{FCenter, FChordPoint, FLeaderLen};
  FGripReturn.Note(Grip, From, Before, After);
  Update(nullptr);
  AfterModify(Name);
  // Compares bytes, so even a change smaller than DimEps counts.
  return std::memcmp(&Before, &After, sizeof(TGeometry)) != 0;
}

// ---------------------------------------------------------------------------
// Edits

void TVxDimRadial::DoMove(double DX, double DY) {
  // The leader length is relative to the chord point, so moving, mirroring and rotating leave it
  // as it is.
  FCenter = MovePoint(FCenter, DX, DY);
  FChordPoint = MovePoint(FChordPoint, DX, DY);
}

void TVxDimRadial::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D L{P1, P2};
  FCenter = MirrorPoint(L, FCenter);
  FChordPoint = MirrorPoint(L, FChordPoint);
}

void TVxDimRadial::DoRotate(const TPoint2D& Base, double Angle) {
  FCenter = RotatePoint(Base, FCenter, Angle);
  FChordPoint = RotatePoint(Base, FChordPoint, Angle);
}

void TVxDimRadial::DoScale(const TPoint2D& Base, double Factor) {
  FCenter = ScalePoint(Base, FCenter, Factor, Factor);
  FChordPoint = ScalePoint(Base, FChordPoint, Factor, Factor);
  // The length grows with the radius, so the text keeps its relative place: doubling turns R of 10
  // and a length of -3 into 20 and -6.
  FLeaderLen *= Factor;
}

// The scaled clone goes to Entities and this entity stays unchanged. The result is still a circle
// through the scaled chord point: centre (0, 0) and chord point (3, 4) at factors 2 and 1 give a
// radius of about 7.21.
void TVxDimRadial::DoScaleXY(const TPoint2D& Base,
                             std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                             double SY) const {
  std::unique_ptr<TVxEntity> C = Clone();
  auto* D = dynamic_cast<TVxDimRadial*>(C.get());
  if (!D) return;
  D->BeginUpdate();
  if (!IsEqual(SX, 1.0, DimEps) || !IsEqual(SY, 1.0, DimEps)) {
    D->FCenter = ScalePoint(Base, FCenter, SX, SY);
    D->FChordPoint = ScalePoint(Base, FChordPoint, SX, SY);
    // One length cannot follow two factors, so the larger is used: 5.5 at 2 and 3 becomes 16.5.
    D->FLeaderLen = FLeaderLen * std::max(SX, SY);
  }
  D->EndUpdate();
  Entities.push_back(std::move(C));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxDimRadial::Sample(TVxDocument* Document) {
  auto D = CreateEntity<TVxDimRadial>(Document, false);
  D->BeginUpdate();
  D->SetCenter(TPoint2D{5.5, 4.25});
  D->SetChordPoint(TPoint2D{12, 8});
  D->SetLeaderLen(6.25);
  D->EndUpdate();
  return D;
}

// A source that is no radial dimension passes on only its base part.
void TVxDimRadial::CopyFrom(const TVxObject* Source) {
  TVxDimension::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxDimRadial*>(Source); S && S != this) {
    FCenter = S->FCenter;
    FChordPoint = S->FChordPoint;
    FLeaderLen = S->FLeaderLen;
  }
  Update(nullptr);
}

// LoadFromStream relies on this order: base part, centre, chord point, leader length.
void TVxDimRadial::SaveToStream(TStream& Stream) const {
  TVxDimension::SaveToStream(Stream);
  StreamWritePoint2D(Stream, FCenter);
  StreamWritePoint2D(Stream, FChordPoint);
  StreamWriteDouble(Stream, FLeaderLen);
}

void TVxDimRadial::LoadFromStream(TStream& Stream) {
  TVxDimension::LoadFromStream(Stream);
  FCenter = ReadPoint(Stream);
  FChordPoint = ReadPoint(Stream);
  FLeaderLen = VxRecordValue(StreamReadDouble(Stream));
  // Geometries remembered before loading belong to the replaced values and must not be restored by
  // a later grip move.
  FGripReturn.Clear();
  Update(nullptr);
}

void TVxDimRadial::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimension::SaveToXml(Node, Name);
  Node->SetAttribute("Center", Point2DToStr(FCenter));
  Node->SetAttribute("ChordPoint", Point2DToStr(FChordPoint));
  Node->SetAttribute("LeaderLen", RealToText(FLeaderLen));
}

void TVxDimRadial::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimension::LoadFromXml(Node);
  FCenter = PointAttr(Node, "Center");
  FChordPoint = PointAttr(Node, "ChordPoint");
  const double L = vxstyles::FloatAttr(Node, "LeaderLen", 0);
  // A missing length, or one that is not finite, loads as 0.
  FLeaderLen = std::isfinite(L) ? L : 0;
  FGripReturn.Clear();
  Update(nullptr);
}
