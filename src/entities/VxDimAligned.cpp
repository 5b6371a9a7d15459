/*
 * Rebuilds, edits and stores a dimension that measures along the line between two extension
 * points. The text point sets how far the dimension line lies from them: GetDimLinePoints drops
 * both points onto a parallel line through it. BuildDimEntities measures between those feet,
 * chooses a place for the text inside or beyond the extension lines, and passes the result to
 * AddDimLines, which draws around the text. The feet are kept in fields that the grips read, so
 * grip positions are those of the last build. Setters and grip moves change the defining points
 * between BeforeModify and AfterModify, with an Update in between.
 */
#include "VxDimAligned.h"

#include <cmath>
#include <cstring>

#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

constexpr double DimEps = 1e-8;

// Two directions equal within Tol degrees, across 0/360.
bool AnglesClose(double A, double B, double Tol) {
  // The difference is folded at 180: 359.6 and 0.2 differ by 359.4, which becomes 0.6.
  double D = std::fmod(std::fabs(A - B), 360.0);
  if (D > 180) D = 360 - D;
  return D <= Tol;
}

// The line through P in direction Angle (a vertical line at 90 and 270).
TSlopeLine2D DirLine(const TPoint2D& P, double Angle) {
  return MakeSlopeLineXY(P.X, P.Y, FixAngle(Angle));
}

TPoint2D ReadPoint(TStream& Stream) { return VxRecordPoint(StreamReadPoint2D(Stream)); }

TPoint2D PointAttr(TVxXmlNode* Node, const char* Name) {
  // A missing attribute gives the origin, unlike one that is present but unreadable.
  if (!Node->HasAttribute(Name)) return TPoint2D{0, 0};
  // A point that is no number leaves the dimension out.
  return VxRecordPoint(StrToPoint2D(Node->GetAttribute(Name)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Points

void TVxDimAligned::SetPointProp(TPoint2D& Field, const TPoint2D& P, const char* Name) {
  // BeforeModify comes last in the test, so it is not called for a value that is not finite or
  // does not change the point. It can also refuse the change, and the field then stays untouched.
  if (!std::isfinite(P.X) || !std::isfinite(P.Y) || IsEqualPoint(Field, P, DimEps) ||
      !BeforeModify(Name))
    return;
  Field = P;
  Update(nullptr);
  AfterModify(Name);
}

// An index other than 0 or 1 changes nothing.
void TVxDimAligned::SetExtLinePoint(int32_t Index, const TPoint2D& P) {
  if (Index == 0) SetPointProp(FExtLine1Point, P, "ExtLine1Point");
  if (Index == 1) SetPointProp(FExtLine2Point, P, "ExtLine2Point");
}

void TVxDimAligned::SetTextPoint(const TPoint2D& P) { SetPointProp(FTextPoint, P, "TextPoint"); }

namespace {
double Coord(const TPoint2D& P, int32_t Index) { return Index == 0 ? P.X : Index == 1 ? P.Y : 0.0; }
}  // namespace

double TVxDimAligned::GetTextPointCoord(int32_t Index) const { return Coord(FTextPoint, Index); }
double TVxDimAligned::GetExtLine1PointCoord(int32_t Index) const {
  return Coord(FExtLine1Point, Index);
}
double TVxDimAligned::GetExtLine2PointCoord(int32_t Index) const {
  return Coord(FExtLine2Point, Index);
}

void TVxDimAligned::SetTextPointCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  // The edit goes through a copy of the whole point, so SetPointProp can compare and check it
  // before the field changes. The coordinate's own property name is passed on, not that of the
  // point.
  TPoint2D P = FTextPoint;
  (Index == 0 ? P.X : P.Y) = Value;
  SetPointProp(FTextPoint, P, Index == 0 ? "TextPointX" : "TextPointY");
}

void TVxDimAligned::SetExtLine1PointCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  TPoint2D P = FExtLine1Point;
  (Index == 0 ? P.X : P.Y) = Value;
  SetPointProp(FExtLine1Point, P, Index == 0 ? "ExtLine1PointX" : "ExtLine1PointY");
}

void TVxDimAligned::SetExtLine2PointCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  TPoint2D P = FExtLine2Point;
  (Index == 0 ? P.X : P.Y) = Value;
  SetPointProp(FExtLine2Point, P, Index == 0 ? "ExtLine2PointX" : "ExtLine2PointY");
}

// Runs from the first point to the second, so swapping them turns the result by 180. Points closer
// than the tolerance have no direction and give a negative value.
double TVxDimAligned::GetDimLineAngle() const {
  return GetAngle(FExtLine1Point, FExtLine2Point, DimEps);
}

bool TVxDimAligned::GetDimLinePoints(TPoint2D& D1, TPoint2D& D2) const {
  // Only the offset of the text point counts here. For extension points (0, 0) and (10, 0) and a
  // text point (3, 4), the feet are (0, 4) and (10, 4), and a text point (8, 4) would give the
  // same.
  const TSlopeLine2D L = DirLine(FTextPoint, GetDimLineAngle());
  D1 = GetPerpFootOnSlopeLine(FExtLine1Point, L);
  D2 = GetPerpFootOnSlopeLine(FExtLine2Point, L);
  return true;
}

// ---------------------------------------------------------------------------
// Rebuild

bool TVxDimAligned::BuildDimEntities(IVxAxes* Axes) {
  ClearChildren();
  GetDimLinePoints(FDimLinePoint1, FDimLinePoint2);
  const TPoint2D D1 = FDimLinePoint1, D2 = FDimLinePoint2;
  double A = GetDimLineAngle();
  // A has to point from D1 to D2, because the shifts below step from D1 along A and from D2
  // against it. If A is 90 but the feet run at 270, A becomes 270. Coinciding feet give a negative
  // Run and leave A alone.
  if (const double Run = GetAngle(D1, D2, DimEps); Run >= 0 && !AnglesClose(Run, A, 1.0))
    A = FixAngle(A + 180);
  SetMeasurementValue(DistPointToPoint(D2, D1));
  // The angle the text would have without an override: that of the dimension line when it is
  // aligned, otherwise horizontal.
  const double TA = ConstTextProp()->InsideAlign() ? A : 0;
  const bool U = IsTextAngleOverridden(TA);
  std::unique_ptr<TVxText> Text = CreateDimText(TextKind(), Axes);
  // Q is the length the text takes up along the dimension line; the placing and the gap below both
  // depend on it.
  double Q = TextGap(Text.get());
  if (U) {
    // The extent of the turned text along the dimension line.
    PutText(Text.get(), Text->Position(), TextAngle());
    TPoint2DArray Cross;
    const TPoint2D P = Text->Position();
    // A line through the text's position, in the direction it would have without the override, is
    // cut with the box of the turned text. A box 10 long and 2 high, turned by 90 degrees, takes
    // up 2.
    IntersectLinePolyline(TLine2D{P, ShiftPoint(P, FixAngle(TA), 1)}, Text->Box(), Cross, DimEps);
    if (Cross.size() < 2) {
      // Without two crossings there is no length to measure, so the override is dropped and Q
      // keeps the value from TextGap.
      ClearTextAngle();
    } else {
      // Sorting from one outer corner puts the two extreme crossings at the ends of the array,
      // whatever order they were found in.
      SortPointsByDistance(Cross, GetLeftmostPoint(Text->Box()));
      Q = DistPointToPoint(Cross.front(), Cross.back());
    }
  }
  // The dimension owns the text from here on; T0 is kept to place it and to read its box.
  TVxText* T0 = Text.get();
  AddChild(std::move(Text));

  const double Arrow = ConstArrowsProp()->ArrowSize();
  TPoint2D T;
  // T is the middle of the text. Next to an extension line it stands half the text length plus one
  // arrow away, so the arrow stays clear: with Q = 8 and an arrow of 2.5 that is 6.5 from D1.
  switch (ConstTextProp()->HorizontalPosition()) {
    case htpFirstExtensionLine: T = ShiftPoint(D1, A, Q / 2 + Arrow); break;
    case htpSecondExtensionLine: T = ShiftPoint(D2, FixAngle(A + 180), Q / 2 + Arrow); break;
    case htpCustom: T = FTextPoint; break;
    default: T = TPoint2D{(D1.X + D2.X) / 2, (D1.Y + D2.Y) / 2}; break;
  }
  // 0 means the text stays where it was put, 1 that it stands beyond D1, 2 beyond D2. Without best
  // fit it remains 0.
  int32_t Fit = 0;
  if (BestFit()) {
    // Distance of the text's middle from the extension line when it stands outside; it leaves 1.25
    // between that line and the text.
    const double R = (Q + 2.5) / 2;
    // The text counts as fitting up to 1.2 times the measured length: with Q = 10, a measurement
    // of 9 gives 10.8 and fits, while 8 gives 9.6 and does not.
    if (1.2 * Measurement() > Q) {
      // Take D1 at 0, D2 at 20 and Q = 8, so R is 5.25. A text at 3 would cover the first
      // extension line and goes to -5.25; one at 10 stays inside; one at 25 is pushed on to 25.25;
      // one at 30 stays there, with Fit 2.
      if (DistPointToPoint(D1, T) <= Q / 2) {
        T = ShiftPoint(D1, FixAngle(A - 180), R);
        Fit = 1;
      } else if (DistPointToPoint(D2, T) <= Q / 2) {
        T = ShiftPoint(D2, A, R);
        Fit = 2;
      } else if (IsPointOnSegment(T, TSegment2D{D1, D2}, DimEps)) {
        Fit = 0;
      } else if (AnglesClose(GetAngle(D2, T, DimEps), A, 1.0)) {
        Fit = 2;
        if (DistPointToPoint(D2, T) <= R) T = ShiftPoint(D2, A, R);
      } else {
        Fit = 1;
        if (DistPointToPoint(D1, T) <= R) T = ShiftPoint(D1, FixAngle(A - 180), R);
      }
    } else {
      // Too little room, so the text goes outside, on the side of the middle where the text point
      // lies. With D1 at 0, D2 at 6 and Q = 10, R is 6.25: a text point at 5 puts the text at
      // 12.25, one at 1 puts it at -6.25. Coinciding feet define no line, so D1 stands in for the
      // foot.
      const TPoint2D F =
          IsEqualPoint(D1, D2, DimEps) ? D1 : GetPerpFootOnLine(FTextPoint, TLine2D{D1, D2});
      const TPoint2D M{(D1.X + D2.X) / 2, (D1.Y + D2.Y) / 2};
      if (AnglesClose(GetAngle(M, F, DimEps), A, 5.0)) {
        T = ShiftPoint(D2, A, R);
        Fit = 2;
      } else {
        T = ShiftPoint(D1, A + 180, R);
        Fit = 1;
      }
    }
  }
  bool OnLine = false;
  // The text must be placed before the lines are made, because AddDimLines cuts them at its final
  // box.
  PlaceTextInside(T0, T, OnLine, false, A);
  AddDimLines(T, Fit, Q, OnLine, T0->Box(), D1, D2);
  TVxEntityOwnedArray Ext;
  AddExtLines(FExtLine1Point, FExtLine2Point, D1, D2, Ext);
  AddChildren(Ext);
  // GetGripPoints shows the text grip at this position.
  SetTextPositionValue(T);
  return true;
}

// G1 and G2 are the ends of the text's stretch, G1 on the side of D1. With the text inside, each
// suppress flag removes the part of the line on its own side; with both set nothing is drawn.
bool TVxDimAligned::AddDimLines(const TPoint2D& T, int32_t Fit, double Q, bool OnLine,
                                const TPoint2DArray& Box, const TPoint2D& D1, const TPoint2D& D2) {
  const bool S1 = ConstLinesProp()->SuppressLine1(), S2 = ConstLinesProp()->SuppressLine2();
  if (S1 && S2) return false;
  const TVxDimArrowKind AF = ConstArrowsProp()->ArrowFirst(), AS = ConstArrowsProp()->ArrowSecond();
  const double LA = GetAngle(D1, D2, DimEps);
  // First estimate, half of Q to either side of the text; it stands unless the text sits on the
  // line and its box is crossed exactly twice.
  TPoint2D G1 = ShiftPoint(T, LA, -Q / 2), G2 = ShiftPoint(T, LA, Q / 2);
  if (OnLine && !IsEqualPoint(D1, D2, DimEps)) {
    TPoint2DArray Cross;
    IntersectLinePolyline(TLine2D{D1, D2}, Box, Cross, DimEps);
    if (Cross.size() == 2) {
      G1 = Cross[0];
      G2 = Cross[1];
      // The crossings may come in either order; G1 to G2 must run the same way as D1 to D2, or the
      // pieces would pass through the text.
      if (!AnglesClose(GetAngle(G1, G2, DimEps), LA, 1.0)) std::swap(G1, G2);
    }
  }
  TVxEntityOwnedArray E;
  auto Dim = [&](const TPoint2D& P1, const TPoint2D& P2, TVxDimArrowKind K1, TVxDimArrowKind K2) {
    AddDimLine(P1, P2, K1, K2, E);
    AddChildren(E);
  };
  // Length of the short piece that keeps an arrow visible when the text stands outside and the
  // opposite side is suppressed.
  const double Stub = 2 * ConstArrowsProp()->ArrowSize();
  if (Fit == 1) {
    if (S1)
      Dim(D2, D1, AS, dakNone);
    else if (S2)
      Dim(D1, ShiftPoint(D1, LA, Stub), AF, dakNone);
    else
      Dim(D1, D2, AF, AS);
    // With the text beyond D1, G1 is its far end, so this line extends the dimension line along
    // the whole text.
    AddChild(CreateLine(D1, G1, false, 0));
  } else if (Fit == 2) {
    if (S1)
      Dim(D2, ShiftPoint(D2, FixAngle(LA + 180), Stub), AS, dakNone);
    else if (S2)
      Dim(D1, D2, AF, dakNone);
    else
      Dim(D1, D2, AF, AS);
    // The mirror case: G2 is the end of the text farther from D2.
    AddChild(CreateLine(D2, G2, false, 0));
  } else if (S1) {
    // A text on the line stops it at the near edge; otherwise it runs on to the far one. With D2
    // at 20 and a text from 6 to 14, the line ends at 14 or at 6.
    Dim(D2, OnLine ? G2 : G1, AS, dakNone);
  } else if (S2) {
    Dim(D1, OnLine ? G1 : G2, AF, dakNone);
  } else if (OnLine) {
    Dim(D1, G1, AF, dakNone);
    Dim(D2, G2, AS, dakNone);
  } else {
    Dim(D1, D2, AF, AS);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Grips

void TVxDimAligned::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  auto* Self = const_cast<TVxDimAligned*>(this);
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, TextPositionValue(), 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, FDimLinePoint1, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, FDimLinePoint2, 0});
  // An extension point lying on the dimension line would share its place with grip 1 or 2, so its
  // own grip is left out.
  if (!IsEqualPoint(FExtLine1Point, FDimLinePoint1, DimEps))
    Grips.push_back(TVxGripPoint{Self, gkPoint, 3, FExtLine1Point, 0});
  if (!IsEqualPoint(FExtLine2Point, FDimLinePoint2, DimEps))
    Grips.push_back(TVxGripPoint{Self, gkPoint, 4, FExtLine2Point, 0});
}

TVxDimAligned::TGeometry TVxDimAligned::GripGeometry() const {
  return TGeometry{FExtLine1Point, FExtLine2Point, FTextPoint, 0.0};
}

void TVxDimAligned::SetGripGeometry(const TGeometry& G) {
  FExtLine1Point = G.E1;
  FExtLine2Point = G.E2;
  FTextPoint = G.T;
}

bool TVxDimAligned::MoveGripPoint(const TVxGripPoint& Grip) {
  // Answers whether the grip changed the dimension.
  if (Grip.Kind != gkPoint || Grip.Index < 0 || Grip.Index > 4) return false;
  TVxGripPointArray Now;
  GetGripPoints(Now);
  // Stays invalid when the dimension does not offer this grip at present, as with 3 or 4 on the
  // dimension line.
  TPoint2D From{InvalidValue, InvalidValue};
  for (const TVxGripPoint& G : Now)
    if (G.Index == Grip.Index) From = G.Point;
  const TGeometry Before = GripGeometry();
  BeforeModify("");
  // A geometry found for this grip is put back as it was, instead of being computed again from the
  // grip's position.
  if (const TGeometry* Back = FGripReturn.Find(Grip, Before)) {
    SetGripGeometry(*Back);
  } else {
    switch (Grip.Index) {
      case 0:
        FTextPoint = Grip.Point;
        TextProp()->SetHorizontalPosition(htpCustom);
        break;
      case 1:
      case 2:
        // Either end moves the whole line parallel to itself, and the text keeps its place along
        // it. For a horizontal line with the text point at (3, 4), a grip dragged to (0, 7) gives
        // (3, 7).
        FTextPoint = GetPerpFootOnSlopeLine(FTextPoint, DirLine(Grip.Point, GetDimLineAngle()));
        break;
      case 3:
        // The text point stays, so the dimension line turns about it to the new direction.
        if (!IsEqualPoint(FExtLine1Point, Grip.Point, DimEps)) FExtLine1Point = Grip.Point;
        break;
      default:
        if (!IsEqualPoint(FExtLine2Point, Grip.Point, DimEps)) FExtLine2Point = Grip.Point;
        break;
    }
  }
  const TGeometry After = GripGeometry();
  FGripReturn.Note(Grip, From, Before, After);
  Update(nullptr);
  AfterModify("");
  // Compares bytes, which is why GripGeometry fills the last member with a fixed 0.0.
  return std::memcmp(&Before, &After, sizeof(TGeometry)) != 0;
}

// ---------------------------------------------------------------------------
// Edits

void TVxDimAligned::DoMove(double DX, double DY) {
  FExtLine1Point = MovePoint(FExtLine1Point, DX, DY);
  FExtLine2Point = MovePoint(FExtLine2Point, DX, DY);
  // The feet on the dimension line are not moved here, since a rebuild derives them again.
  if (HasTextPoint()) FTextPoint = MovePoint(FTextPoint, DX, DY);
}

void TVxDimAligned::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D L{P1, P2};
  // The two points need no swap, as a distance reads the same from either end.
  FExtLine1Point = MirrorPoint(L, FExtLine1Point);
  FExtLine2Point = MirrorPoint(L, FExtLine2Point);
  if (HasTextPoint()) FTextPoint = MirrorPoint(L, FTextPoint);
}

void TVxDimAligned::DoRotate(const TPoint2D& Base, double Angle) {
  FExtLine1Point = RotatePoint(Base, FExtLine1Point, Angle);
  FExtLine2Point = RotatePoint(Base, FExtLine2Point, Angle);
  if (HasTextPoint()) FTextPoint = RotatePoint(Base, FTextPoint, Angle);
}

// Unequal factors alter direction as well as length: (0, 0) to (3, 4) measures 5, and with SX = 2
// it becomes (6, 4) and about 7.21.
void TVxDimAligned::ScalePoints(const TPoint2D& Base, double SX, double SY) {
  FExtLine1Point = ScalePoint(Base, FExtLine1Point, SX, SY);
  FExtLine2Point = ScalePoint(Base, FExtLine2Point, SX, SY);
  if (HasTextPoint()) FTextPoint = ScalePoint(Base, FTextPoint, SX, SY);
}

void TVxDimAligned::DoScale(const TPoint2D& Base, double Factor) {
  ScalePoints(Base, Factor, Factor);
}

void TVxDimAligned::DoScaleXY(const TPoint2D& Base,
                              std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                              double SY) const {
  // Works on a clone that Entities takes over, so this dimension keeps its size.
  std::unique_ptr<TVxEntity> C = Clone();
  auto* D = dynamic_cast<TVxDimAligned*>(C.get());
  if (!D) return;
  D->BeginUpdate();
  if (!IsEqual(SX, 1.0, DimEps) || !IsEqual(SY, 1.0, DimEps)) D->ScalePoints(Base, SX, SY);
  D->EndUpdate();
  Entities.push_back(std::move(C));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxDimAligned::Sample(TVxDocument* Document) {
  auto D = CreateEntity<TVxDimAligned>(Document, false);
  D->BeginUpdate();
  // Custom placement makes the text stand at the text point set below; the measured length is
  // about 33.88.
  D->TextProp()->SetHorizontalPosition(htpCustom);
  D->SetExtLinePoint(0, TPoint2D{2.5, 3.25});
  D->SetExtLinePoint(1, TPoint2D{32.75, 18.5});
  D->SetTextPoint(TPoint2D{14.3, 17.7});
  D->EndUpdate();
  return D;
}

// Copies without an Update, leaving the rebuild to the caller once its fields are complete.
void TVxDimAligned::CopyAlignedFields(const TVxObject* Source) {
  TVxDimension::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxDimAligned*>(Source); S && S != this) {
    FExtLine1Point = S->FExtLine1Point;
    FExtLine2Point = S->FExtLine2Point;
    FTextPoint = S->FTextPoint;
  }
}

void TVxDimAligned::CopyFrom(const TVxObject* Source) {
  CopyAlignedFields(Source);
  Update(nullptr);
}

void TVxDimAligned::SaveToStream(TStream& Stream) const {
  TVxDimension::SaveToStream(Stream);
  // Untagged points: this order is the one LoadAlignedFields reads.
  StreamWritePoint2D(Stream, FExtLine1Point);
  StreamWritePoint2D(Stream, FExtLine2Point);
  StreamWritePoint2D(Stream, FTextPoint);
}

void TVxDimAligned::LoadAlignedFields(TStream& Stream) {
  TVxDimension::LoadFromStream(Stream);
  FExtLine1Point = ReadPoint(Stream);
  FExtLine2Point = ReadPoint(Stream);
  FTextPoint = ReadPoint(Stream);
  // Geometries noted for the former points must not be put back by a later grip move.
  FGripReturn.Clear();
}

void TVxDimAligned::LoadFromStream(TStream& Stream) {
  LoadAlignedFields(Stream);
  Update(nullptr);
}

void TVxDimAligned::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimension::SaveToXml(Node, Name);
  Node->SetAttribute("ExtLine1Point", Point2DToStr(FExtLine1Point));
  Node->SetAttribute("ExtLine2Point", Point2DToStr(FExtLine2Point));
  Node->SetAttribute("TextPoint", Point2DToStr(FTextPoint));
}

// Node must not be null; LoadFromXml checks that before calling.
void TVxDimAligned::LoadAlignedXml(TVxXmlNode* Node) {
  TVxDimension::LoadFromXml(Node);
  FExtLine1Point = PointAttr(Node, "ExtLine1Point");
  FExtLine2Point = PointAttr(Node, "ExtLine2Point");
  FTextPoint = PointAttr(Node, "TextPoint");
  FGripReturn.Clear();
}

void TVxDimAligned::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  LoadAlignedXml(Node);
  Update(nullptr);
}
