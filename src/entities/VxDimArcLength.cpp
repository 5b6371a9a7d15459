#include "VxDimArcLength.h"

#include <algorithm>
#include <cmath>

#include "VxArc.h"
#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// Tolerance for coinciding points, also handed to GetAngle, which reports a negative angle when
// its two points coincide.
constexpr double DimEps = 1e-8;
// Tolerance in degrees for the sweep tests, so that a direction lying on an extension line still
// counts as inside despite rounding.
constexpr double SweepEps = 0.0001;

}  // namespace

namespace vxdim {

TPoint2D ReadPoint(TStream& Stream) { return VxRecordPoint(StreamReadPoint2D(Stream)); }

// A missing attribute gives the origin rather than an error, so a node without some of the points
// still loads.
TPoint2D PointAttr(TVxXmlNode* Node, const char* Name) {
  if (!Node->HasAttribute(Name)) return TPoint2D{0, 0};
  // A point that is no number leaves the dimension out.
  return VxRecordPoint(StrToPoint2D(Node->GetAttribute(Name)));
}

double Coord(const TPoint2D& P, int32_t Index) { return Index == 0 ? P.X : Index == 1 ? P.Y : 0.0; }

// FixAngle lets callers pass sums such as S + offset that run past 360 or below 0. The angle is
// not limited to the arc's own sweep.
TPoint2D ArcPointAt(const TArc2D& Arc, double Angle) {
  return ShiftPoint(Arc.Center, FixAngle(Angle), Arc.Radius);
}

}  // namespace vxdim

using vxdim::ArcPointAt;

// ---------------------------------------------------------------------------
// Shared builders of the arc dimensions

std::unique_ptr<TVxEntity> CreateDimArc(TVxDimension* Dimension, const TArc2D& Arc, IVxAxes* Axes) {
  // The layer comes from the dimension itself, but colour, line type and weight come from its line
  // properties. The setters are bracketed by BeginUpdate and EndUpdate so that the arc is
  // regenerated for Axes once it is complete.
  auto A = CreateEntity<TVxArc>(Dimension->GetDocument(), false);
  A->BeginUpdate();
  A->SetOwner(Dimension);
  A->SetLayer(Dimension->Layer());
  A->SetColor(Dimension->ConstLinesProp()->Color());
  A->SetLineType(Dimension->ConstLinesProp()->LineType());
  A->SetLineWeight(Dimension->ConstLinesProp()->LineWeight());
  A->SetXData(Arc);
  A->EndUpdate(Axes);
  return A;
}

// Finds the two angles g1 and g2 at which the text interrupts the arc, lays the arc pieces
// according to Mode and the suppressed halves, then adds an arrowhead at each end that is still
// drawn.
void BuildArcDimLines(TVxDimension* Dimension, const TPoint2D& TextPos, int32_t Mode,
                      const TArc2D& DimArc, const TPoint2DArray& TextBox, bool OnLine, double Gap,
                      TVxEntityOwnedArray& Entities, IVxAxes* Axes) {
  // Whatever the list held is dropped, so a caller must hand over earlier entities before calling.
  Entities.clear();
  const bool Sup1 = Dimension->ConstLinesProp()->SuppressLine1();
  const bool Sup2 = Dimension->ConstLinesProp()->SuppressLine2();
  // With both halves suppressed the result is empty: no arc and no arrowheads.
  if (Sup1 && Sup2) return;
  const TPoint2D C = DimArc.Center;
  const double R = DimArc.Radius, S = DimArc.StartAngle, E = DimArc.EndAngle;
  const double AS = Dimension->ConstArrowsProp()->ArrowSize();
  auto Ang = [R](double L) { return ArcLengthToAngle(L, R); };
  // S and E may straddle 0, so membership is tested through IsAngleBetween instead of by comparing
  // numbers.
  auto OnSweep = [S, E](double A) { return IsAngleBetween(FixAngle(A), S, E, SweepEps); };
  const TPoint2D SP = ArcPointAt(DimArc, S), EP = ArcPointAt(DimArc, E);

  TPoint2DArray X;
  IntersectArcPolyline(DimArc, TextBox, X, DimEps);
  // A text box that does not touch the arc leaves nothing to cut, whatever the placement reported.
  if (X.empty()) OnLine = false;
  TPoint2D G1, G2;
  if (OnLine && X.size() == 2) {
    G1 = X[0];
    G2 = X[1];
    // The crossings are ordered by their offset from the start, not by raw angle. With S = 350 and
    // crossings at 20 and 5, the offsets are 30 and 15, so they are swapped and the cut runs from
    // 5 to 20.
    if (FixAngle(GetAngle(C, G1, DimEps) - S) > FixAngle(GetAngle(C, G2, DimEps) - S))
      std::swap(G1, G2);
  } else {
    // Without exactly two crossings the cut is estimated as half the gap on each side of the text
    // direction. A gap of 11 on a radius of 50 gives about 6.3 degrees each way.
    const double T = GetAngle(C, TextPos, DimEps);
    const double H = Ang(Gap / 2);
    double A1 = FixAngle(T - H), A2 = FixAngle(T + H);
    // A gap reaching past an end is limited to that end, otherwise the pieces would run outside
    // the sweep.
    if (!OnSweep(A1)) A1 = S;
    if (!OnSweep(A2)) A2 = E;
    G1 = ArcPointAt(DimArc, A1);
    G2 = ArcPointAt(DimArc, A2);
  }
  const double g1 = GetAngle(C, G1, DimEps), g2 = GetAngle(C, G2, DimEps);

  auto Piece = [&](double From, double To) {
    Entities.push_back(
        CreateDimArc(Dimension, TArc2D{C, R, FixAngle(From), FixAngle(To), false, akCurve}, Axes));
  };
  bool ArrowStart = true, ArrowEnd = true;
  if (Mode == 0) {
    // One half is suppressed: the remaining piece starts behind the text when the text cuts the
    // arc, but at the near side of the text when it sits off the arc, so the arc also runs along
    // the text.
    if (Sup1) {
      Piece(OnLine ? g2 : g1, E);
      ArrowStart = false;
    } else if (Sup2) {
      Piece(S, OnLine ? g1 : g2);
      ArrowEnd = false;
    } else if (OnLine) {
      Piece(S, g1);
      Piece(g2, E);
    } else {
      Piece(S, E);
    }
  } else if (Sup1) {
    // The text lies beyond an end, so it no longer marks where the halves meet. Arrow lengths are
    // used instead, and for Mode 2 only a stub of two arrow lengths is left before the end.
    double From = Mode == 1 ? S + Ang(AS) : E - Ang(2 * AS);
    // On an arc shorter than that offset the start would leave the sweep; the whole arc is drawn
    // instead.
    if (!OnSweep(From)) From = S;
    Piece(From, E);
    ArrowStart = false;
  } else if (Sup2) {
    // The counterpart for a suppressed second half: a stub of two arrow lengths from the start,
    // about 5.7 degrees for an arrow size of 2.5 on a radius of 50.
    double To = S + Ang(2 * AS);
    if (!OnSweep(To)) To = E;
    Piece(S, To);
    ArrowEnd = false;
  } else {
    Piece(S, E);
  }
  // The arrowheads lie along the chord of an arrow's length from each end;
  // the arc is their dimension line (a line along that chord would be one
  // of no length, or a chord over the arc).
  const double Size = Dimension->ArrowSizeScaled();
  if (ArrowStart)
    Dimension->CreateArrow(Dimension->ConstArrowsProp()->ArrowFirst(), SP,
                           GetAngle(ArcPointAt(DimArc, S + Ang(AS)), SP, DimEps), Size, Entities);
  if (ArrowEnd)
    Dimension->CreateArrow(Dimension->ConstArrowsProp()->ArrowSecond(), EP,
                           GetAngle(ArcPointAt(DimArc, E - Ang(AS)), EP, DimEps), Size, Entities);
}

// Picks a position on the arc from the horizontal placement, lets best fit move the text or change
// the mode, then places it. The returned Mode, OnLine and Gap are meant to be passed on to
// BuildArcDimLines.
TVxArcDimText PlaceArcDimText(TVxDimension* Dimension, uint8_t Kind, const TArc2D& DimArc,
                              const TPoint2D& D2, const TPoint2D& TextPoint, double ShortExtra,
                              bool Centre, IVxAxes* Axes) {
  TVxArcDimText R;
  R.Text = Dimension->CreateDimText(Kind, Axes);
  TVxText* Text = R.Text.get();
  const TPoint2D C = DimArc.Center;
  const double S = DimArc.StartAngle, E = DimArc.EndAngle;
  const double AS = Dimension->ConstArrowsProp()->ArrowSize();
  // The room needed along the arc: the text box plus a margin of 0.2 text heights on each side.
  // Height 2.5 and box width 10 give 11.
  const double W = 0.2 * Dimension->ConstTextProp()->TextHeight() * 2 + Text->BoxWidth();
  R.Gap = W;
  TPoint2D Q;
  switch (Dimension->ConstTextProp()->HorizontalPosition()) {
    case htpFirstExtensionLine:
      // Half the gap plus an arrow length keeps the text clear of the arrowhead at this end. On a
      // short arc this can overshoot the other end, which the best-fit test below picks up.
      Q = ArcPointAt(DimArc, S + ArcLengthToAngle(W / 2 + AS, DimArc.Radius));
      break;
    case htpSecondExtensionLine:
      Q = ArcPointAt(DimArc, E - ArcLengthToAngle(W / 2 + AS, DimArc.Radius));
      break;
    case htpCustom: Q = GetNearestPointOnArc(TextPoint, DimArc); break;
    default: Q = GetArcMidPoint(DimArc); break;
  }
  R.Position = Q;
  // The tangent direction at the text, at right angles to the radius.
  double T = FixAngle(GetAngle(C, Q, DimEps) + 90);
  R.Mode = 0;
  if (Dimension->BestFit()) {
    // The arc may be somewhat shorter than the gap before the text is moved off: a gap of 11 stays
    // on any arc longer than about 9.17.
    if (GetArcLength(DimArc) * 1.2 > W) {
      const double F = GetAngle(C, Q, DimEps);
      // A position outside the sweep is assigned to the nearer end. For a sweep from 0 to 90, a
      // text at 350 is 10 before the start and gives 1, while one at 100 is 10 past the end and
      // gives 2.
      if (!IsAngleBetween(F, S, E, SweepEps)) R.Mode = FixAngle(S - F) < FixAngle(F - E) ? 1 : 2;
    } else {
      // Too short: the text continues from the end point along the tangent there, so the direction
      // is taken at E and no longer at the text position.
      T = FixAngle(E + 90);
      Q = ShiftPoint(D2, T, W / 2 + ShortExtra);
      R.Mode = 2;
    }
  }
  // Differs from Position only after the short-arc move; Position keeps the place on the arc.
  R.Placed = Q;
  // A fixed text angle of zero or more overrides the tangent and treats the text as on the line. A
  // negative one leaves the direction to T and lets PlaceTextInside decide OnLine.
  if (Dimension->TextAngle() >= 0) {
    Dimension->PlaceTextAlong(Text, false, Q, Dimension->TextAngle());
    R.OnLine = true;
  } else {
    Dimension->PlaceTextInside(Text, Q, R.OnLine, Centre, T);
  }
  return R;
}

// Works on references to the dimension's own points and does not notify, so the caller has to
// bracket it with the modify and update calls.
void MoveArcDimGrip(TVxDimension* Dimension, int32_t Index, const TPoint2D& P,
                    const TPoint2D& Center, TPoint2D& Ext1, TPoint2D& Ext2, TPoint2D& ArcPoint,
                    TPoint2D& TextPoint) {
  switch (Index) {
    case 1: Ext1 = P; break;
    case 2: Ext2 = P; break;
    case 3:
      // Dragging the arc point out of the sweep exchanges the ends, which turns the measured arc
      // into its complement: ends at 0 and 90 with P at 200 become a sweep of 270 from 90 to 0.
      if (!IsAngleBetween(GetAngle(Center, P, DimEps), GetAngle(Center, Ext1, DimEps),
                          GetAngle(Center, Ext2, DimEps), SweepEps))
        std::swap(Ext1, Ext2);
      break;
    case 4:
      Dimension->TextProp()->SetHorizontalPosition(htpCustom);
      TextPoint = P;
      break;
    default: return;
  }
  // Read after the switch, so that a moved or swapped extension-line point already counts.
  const double B1 = GetAngle(Center, Ext1, DimEps), B2 = GetAngle(Center, Ext2, DimEps);
  const double Sweep = FixAngle(B2 - B1);
  // Dragging the arc point or the text also sets the radius of the dimension arc; moving an
  // extension-line point keeps it.
  const double R = DistPointToPoint(Center, Index >= 3 ? P : ArcPoint);
  if (Index != 4) {
    Dimension->TextProp()->SetHorizontalPosition(htpCentered);
    TextPoint = ShiftPoint(Center, FixAngle(B1 + Sweep / 2), R);
  }
  // A third of the sweep keeps the arc grip apart from a centred text. Directions 350 and 80 give
  // a sweep of 90, the text at 35 and the arc point at 20.
  ArcPoint = ShiftPoint(Center, FixAngle(B1 + Sweep / 3), R);
}

// ---------------------------------------------------------------------------
// Points

TPoint2D TVxDimArcLength::ArcPointFor(const TPoint2D& P) const {
  const double A1 = GetAngle(FCenterPoint, FExtLine1Point, DimEps);
  const double A2 = GetAngle(FCenterPoint, FExtLine2Point, DimEps);
  const double A = GetAngle(FCenterPoint, P, DimEps);
  // A negative angle means a point coincides with the centre and has no direction to judge, so P
  // is kept as given.
  if (A < 0 || A1 < 0 || A2 < 0 || IsAngleBetween(A, A1, A2, SweepEps)) return P;
  const double R = DistPointToPoint(FCenterPoint, P);
  // The nearer end is found from the two gaps outside the sweep. For 0 to 90, a point at 300 is 60
  // before the start and 210 past the end, so it goes to the start.
  return ShiftPoint(FCenterPoint, FixAngle(A1 - A) <= FixAngle(A - A2) ? A1 : A2, R);
}

// The common path of the point setters. Non-finite input, an unchanged point or a refusal by
// BeforeModify leaves the field untouched; otherwise the rebuild is requested before AfterModify
// is told.
void TVxArcDimension::SetPoint(TPoint2D& Field, const TPoint2D& P, const char* Name) {
  if (!std::isfinite(P.X) || !std::isfinite(P.Y) || IsEqualPoint(Field, P, DimEps) ||
      !BeforeModify(Name))
    return;
  Field = P;
  Update(nullptr);
  AfterModify(Name);
}

void TVxArcDimension::SetCenterPoint(const TPoint2D& P) {
  SetPoint(FCenterPoint, P, "CenterPoint");
}
void TVxArcDimension::SetExtLine1Point(const TPoint2D& P) {
  SetPoint(FExtLine1Point, P, "ExtLine1Point");
}
void TVxArcDimension::SetExtLine2Point(const TPoint2D& P) {
  SetPoint(FExtLine2Point, P, "ExtLine2Point");
}
// The point is adjusted before the comparison in SetPoint, so a point that snaps back to the
// present one counts as no change.
void TVxArcDimension::SetArcPoint(const TPoint2D& P) {
  SetPoint(FArcPoint, ArcPointFor(P), "ArcPoint");
}
void TVxArcDimension::SetTextPoint(const TPoint2D& P) { SetPoint(FTextPoint, P, "TextPoint"); }

void TVxDimArcLength::SetShowLeader(bool Value) {
  if (Value == FShowLeader || !BeforeModify("ShowLeader")) return;
  FShowLeader = Value;
  Update(nullptr);
  AfterModify("ShowLeader");
}

void TVxArcDimension::SetCenterPointX(double V) {
  SetPoint(FCenterPoint, TPoint2D{V, FCenterPoint.Y}, "CenterX");
}
void TVxArcDimension::SetCenterPointY(double V) {
  SetPoint(FCenterPoint, TPoint2D{FCenterPoint.X, V}, "CenterY");
}
void TVxArcDimension::SetExtLine1PointX(double V) {
  SetPoint(FExtLine1Point, TPoint2D{V, FExtLine1Point.Y}, "ExtLine1PointX");
}
void TVxArcDimension::SetExtLine1PointY(double V) {
  SetPoint(FExtLine1Point, TPoint2D{FExtLine1Point.X, V}, "ExtLine1PointY");
}
void TVxArcDimension::SetExtLine2PointX(double V) {
  SetPoint(FExtLine2Point, TPoint2D{V, FExtLine2Point.Y}, "ExtLine2PointX");
}
void TVxArcDimension::SetExtLine2PointY(double V) {
  SetPoint(FExtLine2Point, TPoint2D{FExtLine2Point.X, V}, "ExtLine2PointY");
}
// The combined point still passes through ArcPointFor, so setting one coordinate can change both
// when the result lies outside the sweep.
void TVxArcDimension::SetArcPointX(double V) {
  SetPoint(FArcPoint, ArcPointFor(TPoint2D{V, FArcPoint.Y}), "ArcPointX");
}
void TVxArcDimension::SetArcPointY(double V) {
  SetPoint(FArcPoint, ArcPointFor(TPoint2D{FArcPoint.X, V}), "ArcPointY");
}
void TVxArcDimension::SetTextPointX(double V) {
  SetPoint(FTextPoint, TPoint2D{V, FTextPoint.Y}, "TextPointX");
}
void TVxArcDimension::SetTextPointY(double V) {
  SetPoint(FTextPoint, TPoint2D{FTextPoint.X, V}, "TextPointY");
}

void TVxArcDimension::CopyPointsFrom(const TVxArcDimension& Source) {
  FCenterPoint = Source.FCenterPoint;
  FExtLine1Point = Source.FExtLine1Point;
  FExtLine2Point = Source.FExtLine2Point;
  FArcPoint = Source.FArcPoint;
  FTextPoint = Source.FTextPoint;
}

// Only the distance of the arc point from the centre matters here; the direction comes from the
// extension-line point.
void TVxArcDimension::GetDimLinePoint1(TPoint2D& P) const {
  P = ShiftPoint(FCenterPoint, GetAngle(FCenterPoint, FExtLine1Point, DimEps),
                 DistPointToPoint(FCenterPoint, FArcPoint));
}

void TVxArcDimension::GetDimLinePoint2(TPoint2D& P) const {
  P = ShiftPoint(FCenterPoint, GetAngle(FCenterPoint, FExtLine2Point, DimEps),
                 DistPointToPoint(FCenterPoint, FArcPoint));
}

// ---------------------------------------------------------------------------
// Rebuild

bool TVxDimArcLength::BuildDimEntities(IVxAxes* Axes) {
  ClearChildren();
  const TPoint2D C = FCenterPoint;
  const double A1 = GetAngle(C, FExtLine1Point, DimEps), A2 = GetAngle(C, FExtLine2Point, DimEps);
  const double R1 = DistPointToPoint(C, FExtLine1Point), R3 = DistPointToPoint(C, FArcPoint);
  // The radius comes from extension-line point 1 alone; point 2 contributes just its direction. A
  // sweep of 90 degrees at radius 10 measures about 15.71.
  SetMeasurementValue(FixAngle(A2 - A1) / 360 * (2 * M_PI * R1));
  // The dimension arc always lies over the measured arc, counter-clockwise
  // from extension line 1 to extension line 2, whatever side of it the arc
  // point was left on.
  const TPoint2D D1 = ShiftPoint(C, A1, R3), D2 = ShiftPoint(C, A2, R3);
  const TArc2D DimArc{C, R3, FixAngle(A1), FixAngle(A2), false, akCurve};
  TVxArcDimText T = PlaceArcDimText(this, TextKind(), DimArc, D2, FTextPoint, 1.25, false, Axes);
  SetTextPositionValue(T.Position);
  // Kept because ownership passes to the children on the next line, while the box is still needed
  // to cut the arc.
  TVxText* Text = T.Text.get();
  AddChild(std::move(T.Text));
  TVxEntityOwnedArray E;
  // The leader needs the text on the arc and a dimension arc outside the measured one by more than
  // an arrow length, leaving room for its arrowhead.
  if (FShowLeader && T.Mode == 0 && R3 - R1 > ConstArrowsProp()->ArrowSize()) {
    const double I = GetAngle(C, T.Placed, DimEps);
    AddDimLine(ShiftPoint(C, I, R3), ShiftPoint(C, I, R1), dakNone,
               ConstArrowsProp()->ArrowLeader(), E);
    // Has to come before BuildArcDimLines, which clears the list and would discard the leader.
    AddChildren(E);
  }
  BuildArcDimLines(this, T.Placed, T.Mode, DimArc, Text->Box(), T.OnLine, T.Gap, E, Axes);
  AddChildren(E);
  AddExtLines(FExtLine1Point, FExtLine2Point, D1, D2, E);
  AddChildren(E);
  return true;
}

// ---------------------------------------------------------------------------
// Grips

void TVxArcDimension::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  auto* Self = const_cast<TVxArcDimension*>(this);
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, FCenterPoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, FExtLine1Point, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, FExtLine2Point, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 3, FArcPoint, 0});
  // The text grip shows the position found by the last rebuild, not the stored text point, which
  // is only consulted for custom placement.
  Grips.push_back(TVxGripPoint{Self, gkPoint, 4, TextPositionValue(), 0});
}

// The horizontal placement belongs to the snapshot because a grip edit changes it; restoring the
// points alone would leave the text in the wrong mode.
TVxArcDimension::TGeometry TVxArcDimension::Geometry() const {
  return TGeometry{FCenterPoint,   FExtLine1Point,
                   FExtLine2Point, FArcPoint,
                   FTextPoint,     static_cast<double>(ConstTextProp()->HorizontalPosition())};
}

// Writes the fields directly, without SetPoint's checks or notifications; MoveGripPoint supplies
// the bracket.
void TVxArcDimension::SetGeometry(const TGeometry& G) {
  FCenterPoint = G.C;
  FExtLine1Point = G.E1;
  FExtLine2Point = G.E2;
  FArcPoint = G.A;
  FTextPoint = G.T;
  TextProp()->SetHorizontalPosition(static_cast<TVxHorizontalTextPoint>(G.Placement));
}

bool TVxArcDimension::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint || Grip.Index < 0 || Grip.Index > 4) return false;
  // Taken before anything changes, both to recognise a returning grip and to record this edit
  // afterwards.
  const TGeometry Before = Geometry();
  TVxGripPointArray Now;
  GetGripPoints(Now);
  const TPoint2D From = Now[static_cast<size_t>(Grip.Index)].Point;
  // A grip taken back to where it stood before the last grip edit restores
  // the dimension exactly.
  if (const TGeometry* Back = FGripReturn.Find(Grip, Before)) {
    // Copied first, because the pointer refers to data held by FGripReturn, which is cleared next.
    const TGeometry Restore = *Back;
    FGripReturn.Clear();
    BeforeModify("");
    BeginUpdate();
    SetGeometry(Restore);
    EndUpdate();
    AfterModify("");
    return true;
  }
  bool Result = true;
  if (Grip.Index == 0) {
    // The centre grip moves the whole dimension, so it takes the ordinary move path instead of the
    // arc edit.
    Result = MoveFromTo(FCenterPoint, Grip.Point);
  } else {
    BeforeModify("");
    BeginUpdate();
    MoveArcDimGrip(this, Grip.Index, Grip.Point, FCenterPoint, FExtLine1Point, FExtLine2Point,
                   FArcPoint, FTextPoint);
    EndUpdate();
    AfterModify("");
  }
  // Records the state on both sides of the edit together with the grip's old place, which is what
  // a later Find needs to offer the way back.
  FGripReturn.Note(Grip, From, Before, Geometry());
  return Result;
}

// ---------------------------------------------------------------------------
// Edits

void TVxDimArcLength::DoMove(double DX, double DY) {
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint})
    *P = MovePoint(*P, DX, DY);
  // An unset text point is marked by a special value; shifting it would make it look like a real
  // position. The other transforms keep the same rule.
  if (HasTextPoint()) FTextPoint = MovePoint(FTextPoint, DX, DY);
}

// Mirroring reverses the direction of rotation, so the mirrored ends are also exchanged. Ends at 0
// and 90 mirrored in the vertical axis become 180 and 90; exchanged they still span 90 degrees,
// unexchanged they would span 270.
void TVxDimArcLength::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D L{P1, P2};
  FCenterPoint = MirrorPoint(L, FCenterPoint);
  FArcPoint = MirrorPoint(L, FArcPoint);
  const TPoint2D E1 = FExtLine1Point;
  FExtLine1Point = MirrorPoint(L, FExtLine2Point);
  FExtLine2Point = MirrorPoint(L, E1);
  if (HasTextPoint()) FTextPoint = MirrorPoint(L, FTextPoint);
}

void TVxDimArcLength::DoRotate(const TPoint2D& Base, double Angle) {
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint})
    *P = RotatePoint(Base, *P, Angle);
  if (HasTextPoint()) FTextPoint = RotatePoint(Base, FTextPoint, Angle);
}

// Two negative factors amount to a half turn and keep the orientation, so the ends are exchanged
// only when the signs differ. Equal factors from DoScale therefore leave them in place.
void TVxDimArcLength::ScalePoints(const TPoint2D& Base, double SX, double SY) {
  for (TPoint2D* P : {&FCenterPoint, &FExtLine1Point, &FExtLine2Point, &FArcPoint})
    *P = ScalePoint(Base, *P, SX, SY);
  if (HasTextPoint()) FTextPoint = ScalePoint(Base, FTextPoint, SX, SY);
  // A scale that mirrors turns the measured arc round: the ends change
  // places so that the same arc stays measured.
  if ((SX < 0) != (SY < 0)) std::swap(FExtLine1Point, FExtLine2Point);
}

void TVxDimArcLength::DoScale(const TPoint2D& Base, double Factor) {
  ScalePoints(Base, Factor, Factor);
}

// Leaves this dimension as it is and adds a scaled clone to Entities; with both factors at 1 the
// clone is added unscaled.
void TVxDimArcLength::DoScaleXY(const TPoint2D& Base,
                                std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                                double SY) const {
  std::unique_ptr<TVxEntity> C = Clone();
  auto* D = dynamic_cast<TVxDimArcLength*>(C.get());
  if (!D) return;
  D->BeginUpdate();
  if (!IsEqual(SX, 1.0, DimEps) || !IsEqual(SY, 1.0, DimEps)) D->ScalePoints(Base, SX, SY);
  D->EndUpdate();
  Entities.push_back(std::move(C));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxDimArcLength::Sample(TVxDocument* Document) {
  // The first origin lies about 12.26 from the centre and the sweep is about 88.6 degrees, so this
  // sample measures about 18.96. The arc point is set last because ArcPointFor judges it against
  // the centre and both extension-line points.
  auto D = CreateEntity<TVxDimArcLength>(Document, false);
  D->BeginUpdate();
  D->SetCenterPoint(TPoint2D{4.5, 3.25});
  D->SetExtLine1Point(TPoint2D{16.5, 5.75});
  D->SetExtLine2Point(TPoint2D{2.25, 15.5});
  D->SetArcPoint(TPoint2D{17.75, 14.5});
  D->SetShowLeader(true);
  D->EndUpdate();
  return D;
}

// A source of another kind supplies only what the base class copies; the points and the leader
// flag then stay as they were.
void TVxDimArcLength::CopyFrom(const TVxObject* Source) {
  TVxDimension::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxDimArcLength*>(Source); S && S != this) {
    CopyPointsFrom(*S);
    FShowLeader = S->FShowLeader;
  }
  Update(nullptr);
}

// The values carry no tags, so their order and number must match LoadFromStream exactly, with the
// base record first.
void TVxDimArcLength::SaveToStream(TStream& Stream) const {
  TVxDimension::SaveToStream(Stream);
  StreamWritePoint2D(Stream, FCenterPoint);
  StreamWritePoint2D(Stream, FExtLine1Point);
  StreamWritePoint2D(Stream, FExtLine2Point);
  StreamWritePoint2D(Stream, FArcPoint);
  StreamWritePoint2D(Stream, FTextPoint);
  StreamWriteBoolean(Stream, FShowLeader);
}

// The points go straight into the fields, past ArcPointFor; the rebuild copes because it uses only
// the arc point's distance from the centre.
void TVxDimArcLength::LoadFromStream(TStream& Stream) {
  TVxDimension::LoadFromStream(Stream);
  FCenterPoint = vxdim::ReadPoint(Stream);
  FExtLine1Point = vxdim::ReadPoint(Stream);
  FExtLine2Point = vxdim::ReadPoint(Stream);
  FArcPoint = vxdim::ReadPoint(Stream);
  FTextPoint = vxdim::ReadPoint(Stream);
  FShowLeader = StreamReadBoolean(Stream);
  // A remembered grip edit refers to the geometry just replaced, so restoring it would bring back
  // stale points.
  ClearGripReturn();
  Update(nullptr);
}

void TVxDimArcLength::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimension::SaveToXml(Node, Name);
  Node->SetAttribute("CenterPoint", Point2DToStr(FCenterPoint));
  Node->SetAttribute("ExtLine1Point", Point2DToStr(FExtLine1Point));
  Node->SetAttribute("ExtLine2Point", Point2DToStr(FExtLine2Point));
  Node->SetAttribute("ArcPoint", Point2DToStr(FArcPoint));
  // LoadFromXml looks up this exact key; changing it on one side alone would make the text point
  // load as the origin.
  Node->SetAttribute("TextPoin", Point2DToStr(FTextPoint));
  Node->SetAttribute("ShowLeader", vxstyles::BoolToStr(FShowLeader));
}

void TVxDimArcLength::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimension::LoadFromXml(Node);
  FCenterPoint = vxdim::PointAttr(Node, "CenterPoint");
  FExtLine1Point = vxdim::PointAttr(Node, "ExtLine1Point");
  FExtLine2Point = vxdim::PointAttr(Node, "ExtLine2Point");
  FArcPoint = vxdim::PointAttr(Node, "ArcPoint");
  FTextPoint = vxdim::PointAttr(Node, "TextPoin");
  // A node without this attribute loads with the leader off.
  FShowLeader = vxstyles::BoolAttr(Node, "ShowLeader", false);
  ClearGripReturn();
  Update(nullptr);
}
