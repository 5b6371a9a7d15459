/*
 * Builds, edits and stores a jogged radius dimension from four defining points, a jog angle and an
 * optional dragged text point. Setters and grips change those fields and then call Update, while
 * BuildDimEntities derives the lines, arrow and text from them. The rebuild also writes back: it
 * corrects the jog and dragged text points and records the jog middle and text position that
 * GetGripPoints hands out, so the grips depend on the last build. Streams and XML hold the four
 * points and the angle, but not the dragged text point.
 */
#include "VxDimRadialLarge.h"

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
  if (!Node->HasAttribute(Name)) return TPoint2D{0, 0};
  // A point that is no number leaves the dimension out.
  return VxRecordPoint(StrToPoint2D(Node->GetAttribute(Name)));
}

double Coord(const TPoint2D& P, int32_t Index) { return Index == 0 ? P.X : Index == 1 ? P.Y : 0.0; }

// Each coordinate is halved before adding, so two very large values do not overflow in the sum.
TPoint2D Mid(const TPoint2D& A, const TPoint2D& B) {
  return TPoint2D{A.X / 2 + B.X / 2, A.Y / 2 + B.Y / 2};
}

TSlopeLine2D DirLine(const TPoint2D& P, double Angle) {
  return MakeSlopeLineXY(P.X, P.Y, FixAngle(Angle));
}

// Takes the first intersection and fails when there is none, as for parallel lines, or when it is
// not finite. P is meaningful only when the answer is true.
bool Cross(const TSlopeLine2D& A, const TSlopeLine2D& B, TPoint2D& P) {
  TPoint2DArray Points;
  IntersectSlopeLineSlopeLine(A, B, Points, DimEps);
  if (Points.empty()) return false;
  P = Points.front();
  return std::isfinite(P.X) && std::isfinite(P.Y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Properties

void TVxDimRadialLarge::SetPointProp(TPoint2D& Field, const TPoint2D& P, const char* Name) {
  // The tests run left to right, so BeforeModify is asked only about a finite point that really
  // differs.
  if (!std::isfinite(P.X) || !std::isfinite(P.Y) || IsEqualPoint(Field, P, DimEps) ||
      !BeforeModify(Name))
    return;
  Field = P;
  Update(nullptr);
  AfterModify(Name);
}

void TVxDimRadialLarge::SetCoordProp(TPoint2D& Field, int32_t Index, double Value,
                                     const char* NameX, const char* NameY) {
  if (Index != 0 && Index != 1) return;
  // Working on a copy lets SetPointProp compare old with new and keep the field untouched when the
  // change is refused.
  TPoint2D P = Field;
  (Index == 0 ? P.X : P.Y) = Value;
  SetPointProp(Field, P, Index == 0 ? NameX : NameY);
}

void TVxDimRadialLarge::SetCenter(const TPoint2D& P) { SetPointProp(FCenter, P, "Center"); }
void TVxDimRadialLarge::SetChordPoint(const TPoint2D& P) {
  SetPointProp(FChordPoint, P, "ChordPoint");
}
void TVxDimRadialLarge::SetOverrideCenter(const TPoint2D& P) {
  SetPointProp(FOverrideCenter, P, "OverrideCenter");
}
void TVxDimRadialLarge::SetJogPoint(const TPoint2D& P) { SetPointProp(FJogPoint, P, "JogPoint"); }

void TVxDimRadialLarge::SetJogAngle(double Value) {
  if (!std::isfinite(Value) || IsEqual(Value, FJogAngle, DimEps) || !BeforeModify("JogAngle"))
    return;
  // The value can stay unwrapped because BuildDimEntities passes its sum with the radius angle
  // through FixAngle.
  FJogAngle = Value;
  Update(nullptr);
  AfterModify("JogAngle");
}

double TVxDimRadialLarge::GetCenterCoord(int32_t Index) const { return Coord(FCenter, Index); }
double TVxDimRadialLarge::GetChordPointCoord(int32_t Index) const {
  return Coord(FChordPoint, Index);
}
double TVxDimRadialLarge::GetOverrideCenterCoord(int32_t Index) const {
  return Coord(FOverrideCenter, Index);
}
double TVxDimRadialLarge::GetJogPointCoord(int32_t Index) const { return Coord(FJogPoint, Index); }
void TVxDimRadialLarge::SetCenterCoord(int32_t Index, double Value) {
  SetCoordProp(FCenter, Index, Value, "CenterX", "CenterY");
}
void TVxDimRadialLarge::SetChordPointCoord(int32_t Index, double Value) {
  SetCoordProp(FChordPoint, Index, Value, "ChordPointX", "ChordPointY");
}
void TVxDimRadialLarge::SetOverrideCenterCoord(int32_t Index, double Value) {
  SetCoordProp(FOverrideCenter, Index, Value, "OverrideCenterX", "OverrideCenterY");
}
void TVxDimRadialLarge::SetJogPointCoord(int32_t Index, double Value) {
  SetCoordProp(FJogPoint, Index, Value, "JogPointX", "JogPointY");
}

void TVxDimRadialLarge::SetTextPoint(const TPoint2D& P) {
  // Grip 4, not 3: only the direction from the centre to P counts, and FUserTextPoint is left
  // alone. With Sample's points, a P of (0.5, 100) puts the chord point at (0.5, 75.25).
  TVxGripPoint G{this, gkPoint, 4, P, 0};
  MoveGripPoint(G);
}

// ---------------------------------------------------------------------------
// Rebuild

TPoint2D TVxDimRadialLarge::InsideChordToOverride(const TPoint2D& P) const {
  // A chord point on the override centre leaves no segment: its middle is
  // the point itself.
  if (IsEqualPoint(FChordPoint, FOverrideCenter, DimEps)) return FChordPoint;
  int32_t Where = 0;
  TPoint2D Foot;
  // The foot decides, but P itself is returned, so a sideways offset from the segment survives.
  // For the segment from (60.5, 45.25) to (36.5, 45.25), the point (47.5, 43.75) is kept while
  // (70, 50) becomes (48.5, 45.25).
  GetNearestPointOnSegmentEx(P, TSegment2D{FChordPoint, FOverrideCenter}, Where, Foot);
  if (Where != 0 || IsEqualPoint(Foot, FChordPoint, DimEps) ||
      IsEqualPoint(Foot, FOverrideCenter, DimEps))
    return Mid(FChordPoint, FOverrideCenter);
  return P;
}

bool TVxDimRadialLarge::BuildDimEntities(IVxAxes* Axes) {
  ClearChildren();
  // The correction is stored, so JogPoint may read differently after a rebuild from what was set.
  FJogPoint = InsideChordToOverride(FJogPoint);
  const double R = DistPointToPoint(FCenter, FChordPoint);
  SetMeasurementValue(R);
  const double A = GetAngle(FCenter, FChordPoint, DimEps);
  // The side of the radius on which the jog point lies picks the sign, so the jog leans the same
  // way along the radius on either side. In Sample the radius runs at about 36.87 degrees with the
  // jog point on its left, which gives 96.87.
  const double JogDir = IsPointLeftOfLine(FJogPoint, FCenter, FChordPoint)
                            ? FixAngle(A + FJogAngle)
                            : FixAngle(A - FJogAngle);
  const TSlopeLine2D Radius = DirLine(FCenter, A);
  const TSlopeLine2D Override = DirLine(FOverrideCenter, A);
  const TSlopeLine2D Jog = DirLine(FJogPoint, JogDir);
  TPoint2D J1, J2;
  // Both corners are needed before anything is drawn. A jog angle of 0, for instance, runs
  // parallel to both lines; the dimension is then left without children, though its measurement is
  // already set.
  if (!Cross(Radius, Jog, J1) || !Cross(Override, Jog, J2)) {
    FJogMidPoint = TPoint2D{InvalidValue, InvalidValue};
    return false;
  }
  AddChild(CreateLine(FOverrideCenter, J2, false, 0));
  AddChild(CreateLine(J1, J2, false, 0));
  std::unique_ptr<TVxText> Owned = CreateDimText(TextKind(), Axes);
  // The raw pointer is taken before ownership moves to AddChild, because the text is still placed
  // and its box read below.
  TVxText* Text = Owned.get();
  AddChild(std::move(Owned));
  const double Q = TextGap(Text);
  TPoint2D W;
  if (PointDiffersFrom(FUserTextPoint, InvalidValue)) {
    // A dragged text point is corrected like the jog point and then dropped onto the radius line,
    // so the text follows the arrow's part of the dimension and not the override line.
    FUserTextPoint = InsideChordToOverride(FUserTextPoint);
    W = GetPerpFootOnSlopeLine(FUserTextPoint, Radius);
  } else {
    // Without a dragged point the text goes past J1 towards the chord point: a gap of 10 puts it
    // 7.5 away.
    W = ShiftPoint(J1, A, Q / 2 + 2.5);
  }
  // A text angle of zero or more is used as it is; a negative one leaves the placing to
  // PlaceTextOutside, which is given the radius angle.
  if (TextAngle() >= 0) {
    PutText(Text, W, TextAngle());
  } else {
    bool OnLine = false;
    PlaceTextOutside(Text, W, OnLine, true, A);
  }
  const TVxDimArrowKind Leader = ConstArrowsProp()->ArrowLeader();
  TVxEntityOwnedArray E;
  auto Whole = [&] {
    AddDimLine(FChordPoint, J1, Leader, dakNone, E);
    AddChildren(E);
  };
  // Outside-aligned text above the line needs no opening, so the line is drawn in one piece. Other
  // text may sit on the line, which is then cut at the text box.
  if (ConstTextProp()->OutsideAlign() && ConstTextProp()->VerticalPosition() == vtpAbove) {
    Whole();
  } else {
    TPoint2DArray Cut;
    IntersectSegmentPolyline(TSegment2D{J1, FChordPoint}, Text->Box(), Cut, DimEps);
    // Fewer than two crossings means the line does not pass right through the box, so there is no
    // opening to leave.
    if (Cut.size() < 2) {
      Whole();
    } else {
      // Sorting from J1 makes the first point the near edge of the text and the last the far edge,
      // even if a corner yields extra crossings.
      SortPointsByDistance(Cut, J1);
      TPoint2D X1 = Cut.front(), X2 = Cut.back();
      // Keeps a visible stub after the jog: a cut 1.2 from J1 is moved out to 2.5.
      if (DistPointToPoint(J1, X1) <= 2.5) X1 = ShiftPoint(J1, A, 2.5);
      AddChild(CreateLine(J1, X1, false, 0));
      const double Near = ConstArrowsProp()->ArrowSize() + 2.5;
      // The arrow needs its own size plus 2.5 of line. With an arrow size of 3, a cut closer than
      // 5.5 to the chord point is pulled back to 5.5, towards the centre.
      if (DistPointToPoint(FChordPoint, X2) <= Near)
        X2 = ShiftPoint(FChordPoint, FixAngle(A + 180), Near);
      AddDimLine(FChordPoint, X2, Leader, dakNone, E);
      AddChildren(E);
    }
  }
  // Grips 3 and 1 are placed from these two values, which is why they are set once the layout is
  // settled.
  SetTextPositionValue(W);
  FJogMidPoint = Mid(J1, J2);
  return true;
}

// ---------------------------------------------------------------------------
// Grips

void TVxDimRadialLarge::GetGripPoints(TVxGripPointArray& Grips) const {
  // MoveGripPoint uses the grip index as a position in this array, so the entries must stay in
  // index order.
  Grips.clear();
  auto* Self = const_cast<TVxDimRadialLarge*>(this);
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, FCenter, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, FJogMidPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, FOverrideCenter, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 3, TextPositionValue(), 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 4, FChordPoint, 0});
}

void TVxDimRadialLarge::MoveKeepingJog(int32_t Index, const TPoint2D& P) {
  // The old distances along the two parallel lines are measured first, since the assignments below
  // overwrite the points they come from. D runs from the override centre to the jog's foot, E from
  // the chord point to its foot.
  const double A = GetAngle(FCenter, FChordPoint, DimEps);
  const TPoint2D OnOverride = GetPerpFootOnSlopeLine(FJogPoint, DirLine(FOverrideCenter, A));
  const TPoint2D OnRadius = GetPerpFootOnSlopeLine(FJogPoint, DirLine(FCenter, A));
  const double D = DistPointToPoint(FOverrideCenter, OnOverride);
  const double E = DistPointToPoint(FChordPoint, OnRadius);
  const double R = DistPointToPoint(FCenter, FChordPoint);
  const double Dir = GetAngle(FCenter, P, DimEps);
  if (Index == 2) FOverrideCenter = P;
  if (Index == 3) FUserTextPoint = P;
  // Only the direction of P is used; the old radius R is kept. A negative Dir means no direction
  // was found, and the chord point stays.
  if ((Index == 3 || Index == 4) && Dir >= 0) FChordPoint = ShiftPoint(FCenter, Dir, R);
  // A jog point whose foot lies on the chord point has no ratio: it stays.
  if (IsEqual(E, 0.0, DimEps)) return;
  // K / (K + 1) equals D / (D + E), the jog's share of the way from override centre to chord
  // point. Sample has D = 7.9 and E = 11.3, so the share is about 0.41, and with a new length of
  // 30 the jog point lands about 12.3 from the override centre.
  const double K = D / E;
  if (IsEqual(K, 0.0, DimEps)) return;
  const double NewA = GetAngle(FCenter, FChordPoint, DimEps);
  const TPoint2D F = GetPerpFootOnSlopeLine(FOverrideCenter, DirLine(FCenter, NewA));
  FJogPoint = ShiftPoint(FOverrideCenter, NewA, DistPointToPoint(F, FChordPoint) * K / (K + 1));
}

bool TVxDimRadialLarge::MoveGripPoint(const TVxGripPoint& Grip) {
  // Answers whether the grip changed the dimension.
  if (Grip.Kind != gkPoint || Grip.Index < 0 || Grip.Index > 4) return false;
  if (Grip.Index == 0) return MoveFromTo(FCenter, Grip.Point);
  TVxGripPointArray Now;
  GetGripPoints(Now);
  const TPoint2D From = Now[static_cast<size_t>(Grip.Index)].Point;
  const TGeometry Before = Geometry();
  const char* Name = Grip.Index == 1 ? "JogPoint" : "";
  if (!BeforeModify(Name) && Grip.Index == 1) return false;
  // A geometry remembered for this grip and state is put back exactly instead of being recomputed,
  // which would not restore a jog point's sideways offset. The centre is not restored because
  // grips 1 to 4 never change it.
  if (const TGeometry* Back = FGripReturn.Find(Grip, Before)) {
    FChordPoint = Back->P;
    FOverrideCenter = Back->O;
    FJogPoint = Back->J;
    FUserTextPoint = Back->U;
  } else if (Grip.Index == 1) {
    // Only the movement along the override line counts. The rebuild may still replace the point if
    // it leaves the segment between chord point and override centre.
    FJogPoint = GetPerpFootOnSlopeLine(
        Grip.Point, DirLine(FOverrideCenter, GetAngle(FCenter, FChordPoint, DimEps)));
  } else {
    MoveKeepingJog(Grip.Index, Grip.Point);
  }
  // Taken before Update, so corrections made by a later rebuild are in neither the note nor the
  // answer.
  const TGeometry After = Geometry();
  FGripReturn.Note(Grip, From, Before, After);
  Update(nullptr);
  AfterModify(Name);
  return std::memcmp(&Before, &After, sizeof(TGeometry)) != 0;
}

// ---------------------------------------------------------------------------
// Edits

void TVxDimRadialLarge::DoMove(double DX, double DY) {
  for (TPoint2D* P : {&FCenter, &FChordPoint, &FOverrideCenter, &FJogPoint})
    *P = MovePoint(*P, DX, DY);
}

// The jog angle needs no change: the mirrored jog point lies on the other side of the radius,
// where BuildDimEntities flips the sign.
void TVxDimRadialLarge::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D L{P1, P2};
  for (TPoint2D* P : {&FCenter, &FChordPoint, &FOverrideCenter, &FJogPoint})
    *P = MirrorPoint(L, *P);
}

void TVxDimRadialLarge::DoRotate(const TPoint2D& Base, double Angle) {
  for (TPoint2D* P : {&FCenter, &FChordPoint, &FOverrideCenter, &FJogPoint})
    *P = RotatePoint(Base, *P, Angle);
}

void TVxDimRadialLarge::DoScale(const TPoint2D& Base, double Factor) {
  for (TPoint2D* P : {&FCenter, &FChordPoint, &FOverrideCenter, &FJogPoint})
    *P = ScalePoint(Base, *P, Factor, Factor);
}

void TVxDimRadialLarge::DoScaleXY(const TPoint2D& Base,
                                  std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                                  double SY) const {
  // The original stays as it is and the scaled clone is handed over in Entities. It remains a
  // radius dimension measured from its scaled points: Sample's 75 becomes about 128.2 with SX = 2
  // and SY = 1.
  std::unique_ptr<TVxEntity> C = Clone();
  auto* D = dynamic_cast<TVxDimRadialLarge*>(C.get());
  if (!D) return;
  D->BeginUpdate();
  if (!IsEqual(SX, 1.0, DimEps) || !IsEqual(SY, 1.0, DimEps))
    for (TPoint2D* P : {&D->FCenter, &D->FChordPoint, &D->FOverrideCenter, &D->FJogPoint})
      *P = ScalePoint(Base, *P, SX, SY);
  D->EndUpdate();
  Entities.push_back(std::move(C));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxDimRadialLarge::Sample(TVxDocument* Document) {
  auto D = CreateEntity<TVxDimRadialLarge>(Document, false);
  D->BeginUpdate();
  // Offsets of 60 and 45 from centre to chord point give a radius of exactly 75.
  D->SetCenter(TPoint2D{0.5, 0.25});
  D->SetChordPoint(TPoint2D{60.5, 45.25});
  D->SetOverrideCenter(TPoint2D{36.5, 45.25});
  D->SetJogPoint(TPoint2D{47.5, 43.75});
  D->SetJogAngle(60);
  D->EndUpdate();
  return D;
}

void TVxDimRadialLarge::CopyFrom(const TVxObject* Source) {
  TVxDimension::CopyFrom(Source);
  // A source of another type supplies only what the base class copies.
  if (auto* S = dynamic_cast<const TVxDimRadialLarge*>(Source); S && S != this) {
    FCenter = S->FCenter;
    FChordPoint = S->FChordPoint;
    FOverrideCenter = S->FOverrideCenter;
    FJogPoint = S->FJogPoint;
    FJogAngle = S->FJogAngle;
  }
  Update(nullptr);
}

void TVxDimRadialLarge::SaveToStream(TStream& Stream) const {
  TVxDimension::SaveToStream(Stream);
  // The order of these writes is the record layout; LoadFromStream must read in the same order.
  StreamWritePoint2D(Stream, FCenter);
  StreamWritePoint2D(Stream, FChordPoint);
  StreamWritePoint2D(Stream, FOverrideCenter);
  StreamWritePoint2D(Stream, FJogPoint);
  StreamWriteDouble(Stream, FJogAngle);
}

void TVxDimRadialLarge::LoadFromStream(TStream& Stream) {
  TVxDimension::LoadFromStream(Stream);
  FCenter = ReadPoint(Stream);
  FChordPoint = ReadPoint(Stream);
  FOverrideCenter = ReadPoint(Stream);
  FJogPoint = ReadPoint(Stream);
  FJogAngle = VxRecordValue(StreamReadDouble(Stream));
  // The record has no dragged text point, so the text returns to its automatic place, and
  // remembered grip geometries of the former state are dropped.
  FUserTextPoint = TPoint2D{InvalidValue, InvalidValue};
  FGripReturn.Clear();
  Update(nullptr);
}

void TVxDimRadialLarge::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimension::SaveToXml(Node, Name);
  Node->SetAttribute("Center", Point2DToStr(FCenter));
  Node->SetAttribute("ChordPoint", Point2DToStr(FChordPoint));
  Node->SetAttribute("OverrideCenter", Point2DToStr(FOverrideCenter));
  Node->SetAttribute("JogPoint", Point2DToStr(FJogPoint));
  Node->SetAttribute("JogAngle", RealToText(FJogAngle));
}

void TVxDimRadialLarge::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimension::LoadFromXml(Node);
  FCenter = PointAttr(Node, "Center");
  FChordPoint = PointAttr(Node, "ChordPoint");
  FOverrideCenter = PointAttr(Node, "OverrideCenter");
  FJogPoint = PointAttr(Node, "JogPoint");
  const double J = vxstyles::FloatAttr(Node, "JogAngle", 90);
  // A missing or non-finite angle falls back to 90, the field's initial value.
  FJogAngle = std::isfinite(J) ? J : 90;
  FUserTextPoint = TPoint2D{InvalidValue, InvalidValue};
  FGripReturn.Clear();
  Update(nullptr);
}
