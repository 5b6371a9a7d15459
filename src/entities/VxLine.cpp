/*
 * Keeps a straight segment as two points and derives the rest from them on demand: coordinates,
 * deltas, angle, length, bounds, grips and snap points. The property setters share one course:
 * BeforeModify may refuse, the points are written, Update(nullptr) runs, and AfterModify repeats
 * the same property name. The edits split in two: move, mirror, offset, rotate, scale and extend
 * change this line, while uneven scaling, breaking and trimming are const and put new lines into
 * the caller's list. Trimming only finds the span to remove and leaves the cutting to the break
 * operation. The stream form is positional, so its writer and reader must stay in step.
 */
#include "VxLine.h"

#include <cmath>

#include "geometry/VxGeo2D.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxSameValue.h"
#include "util/VxXml.h"

namespace {

// The smaller difference of two directions in degrees, across the 0/360
// seam (359.9 and 0.1 differ by 0.2).
double AngleDiff(double A, double B) {
  // The fmod folds differences of more than a full turn first: 350 and -20 differ by 370, which
  // becomes 10.
  double D = std::fmod(std::fabs(A - B), 360.0);
  return D > 180.0 ? 360.0 - D : D;
}

// Indexed like GetCoord and SetCoord. The strings are the published property names and are passed
// to BeforeModify and AfterModify, so both the order and the spelling matter.
const char* const CoordNames[4] = {"StartX", "StartY", "EndX", "EndY"};

}  // namespace

// ---------------------------------------------------------------------------
// Geometry access

void TVxLine::SetXData(const TSegment2D& Segment) {
  if (!BeforeModify("XData")) return;
  FPoints[0] = Segment.P1;
  FPoints[1] = Segment.P2;
  Update(nullptr);
  AfterModify("XData");
}

void TVxLine::SetPoint(int32_t Index, const TPoint2D& P) {
  if (Index != 0 && Index != 1) return;
  TPoint2D& Target = Index == 0 ? FPoints[0] : FPoints[1];
  // Tested before BeforeModify, so writing an equal point raises no notification at all.
  if (IsSamePoint(Target, P)) return;
  // The names are made once: a file read sets both points of every line.
  static const std::string StartName("StartPoint"), EndName("EndPoint");
  const std::string& Name = Index == 0 ? StartName : EndName;
  if (!BeforeModify(Name)) return;
  Target = P;
  Update(nullptr);
  AfterModify(Name);
}

double TVxLine::GetCoord(int32_t Index) const {
  switch (Index) {
    case 0: return FPoints[0].X;
    case 1: return FPoints[0].Y;
    case 2: return FPoints[1].X;
    case 3: return FPoints[1].Y;
    default: return 0;
  }
}

// The new coordinate goes into a copy first, so the equality test and a refusal by BeforeModify
// both come before the line is touched. Index 3 picks the second point (3 is not below 2) and its
// Y (3 is odd).
void TVxLine::SetCoord(int32_t Index, double Value) {
  if (Index < 0 || Index > 3) return;
  TPoint2D& Target = Index < 2 ? FPoints[0] : FPoints[1];
  TPoint2D P = Target;
  (Index % 2 == 0 ? P.X : P.Y) = Value;
  if (IsSamePoint(Target, P)) return;
  if (!BeforeModify(CoordNames[Index])) return;
  Target = P;
  Update(nullptr);
  AfterModify(CoordNames[Index]);
}

double TVxLine::GetDelta(int32_t Index) const {
  if (Index == 0) return FPoints[1].X - FPoints[0].X;
  if (Index == 1) return FPoints[1].Y - FPoints[0].Y;
  return 0;
}

void TVxLine::SetDelta(int32_t Index, double Value) {
  if ((Index != 0 && Index != 1) || IsSameValue(Value, 0.0)) return;
  const char* Name = Index == 0 ? "DeltaX" : "DeltaY";
  if (!BeforeModify(Name)) return;
  // The start is the fixed end: with StartX 1, a DeltaX of 6 puts EndX at 7. The other coordinate
  // of the end point is left alone.
  if (Index == 0)
    FPoints[1].X = FPoints[0].X + Value;
  else
    FPoints[1].Y = FPoints[0].Y + Value;
  Update(nullptr);
  AfterModify(Name);
}

// The free GetAngle answers a negative value when the points coincide and there is no direction.
// The property shows that as 0; code that must tell the two apart calls the free function instead,
// as DoExtend does.
double TVxLine::GetAngle() const {
  double A = ::GetAngle(FPoints[0], FPoints[1], 1e-8);
  return A < 0 ? 0 : A;
}

// Turns the line about its start at its present length. SetPoint raises its own EndPoint
// notification inside the Angle pair, and AfterModify("Angle") follows even when SetPoint finds
// the end point unchanged.
void TVxLine::SetAngle(double Value) {
  if (!BeforeModify("Angle")) return;
  SetPoint(1, ShiftPoint(FPoints[0], Value, GetLength()));
  AfterModify("Angle");
}

double TVxLine::GetLength() const { return DistPointToPoint(FPoints[0], FPoints[1]); }

void TVxLine::SetLength(double Value) {
  if (!BeforeModify("Length")) return;
  // The angle is read from the old end point before the assignment replaces it. A line from (0,0)
  // to (3,4) set to length 10 ends at (6,8); a zero-length line grows along angle 0.
  FPoints[1] = ShiftPoint(FPoints[0], GetAngle(), Value);
  Update(nullptr);
  AfterModify("Length");
}

// ---------------------------------------------------------------------------
// Regeneration

void TVxLine::UpdateSamplePoints(IVxAxes*) { UseOwnSamplePoints(2); }

bool TVxLine::GetOutlineSegment(TPoint2D& P1, TPoint2D& P2) const {
  P1 = FPoints[0];
  P2 = FPoints[1];
  return true;
}

void TVxLine::UpdateBounds(IVxAxes*) { SetBounds(MakeBoundsRect(FPoints[0], FPoints[1])); }

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxLine::GetGripPoints(TVxGripPointArray& Grips) const {
  auto* Self = const_cast<TVxLine*>(this);
  Grips.clear();
  // The indexes are a contract with MoveGripPoint: grip 1 is FPoints[0] and grip 2 is FPoints[1],
  // one more than the index SetPoint takes.
  Grips.push_back(TVxGripPoint{Self, gkMove, 0, GetMidPoint(FPoints[0], FPoints[1]), 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, FPoints[0], 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 2, FPoints[1], 0});
}

void TVxLine::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  auto* Self = const_cast<TVxLine*>(this);
  // The free function is used so that a zero-length line keeps its negative angle here, where the
  // member GetAngle would report a real direction of 0.
  const double A = ::GetAngle(FPoints[0], FPoints[1], 1e-8);
  Points.clear();
  Points.push_back(TVxOSnapPoint{Self, 1, FPoints[0], A});
  Points.push_back(TVxOSnapPoint{Self, 2, GetMidPoint(FPoints[0], FPoints[1]), A});
  Points.push_back(TVxOSnapPoint{Self, 1, FPoints[1], A});
}

bool TVxLine::MoveGripPoint(const TVxGripPoint& Grip) {
  switch (Grip.Kind) {
    // The shift is measured from the current midpoint, the place where GetGripPoints put this
    // grip, so the line moves whole and keeps its length and angle.
    case gkMove: return MoveFromTo(GetMidPoint(FPoints[0], FPoints[1]), Grip.Point);
    case gkPoint:
      if (Grip.Index == 1)
        SetPoint(0, Grip.Point);
      else if (Grip.Index == 2)
        SetPoint(1, Grip.Point);
      return true;
    default: return false;
  }
}

bool TVxLine::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  const TSegment2D S = Segment();
  // A wide line is hit across its drawn width plus the aperture outside it. With width 4 and
  // aperture 0.5, Half is 2 and distances up to 2.5 count. The first test is needed because the
  // second alone accepts only a band around the edge.
  if (GetPenWidth() > 0) {
    const double Half = GetPenWidth() / 2.0;
    const double D = DistPointToSegment(Point, S);
    return D < Half || std::fabs(Half - D) <= Aperture;
  }
  return IsPointOnSegment(Point, S, Aperture);
}

bool TVxLine::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  // This relation counts in both modes. A line that merely crosses the rectangle is picked in
  // crossing mode only.
  if (GetRectRelation(Bounds(), R) == 4) return true;
  return Crossing && IsSegmentCrossRect(Segment(), R);
}

void TVxLine::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  // Cleared before the tests, so a hidden or locked entity on either side leaves an empty list and
  // not the points of an earlier call.
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectSegmentWithEntity(Segment(), Other, Points, 1e-8);
}

void TVxLine::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  // The foot is found on the endless line and kept only if it lies on the segment. For (0,0) to
  // (10,0), the point (4,3) gives (4,0), while (12,3) gives (12,0), which is dropped.
  const TPoint2D Foot = GetPerpFootOnLine(Point, TLine2D{FPoints[0], FPoints[1]});
  if (IsPointOnSegment(Foot, Segment(), 1e-8)) Points.push_back(Foot);
}

void TVxLine::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egSegment;
  Geometry.Segment = Segment();
}

// ---------------------------------------------------------------------------
// Edits

bool TVxLine::CanEdit(TVxEdit) const { return true; }

bool TVxLine::RecordBox(TRect2D& Box) const {
  Box = TRect2D{std::min(FPoints[0].X, FPoints[1].X), std::min(FPoints[0].Y, FPoints[1].Y),
                std::max(FPoints[0].X, FPoints[1].X), std::max(FPoints[0].Y, FPoints[1].Y)};
  return true;
}

// Like the mirror, offset, rotate and scale edits below, this writes the points directly, without
// the BeforeModify, Update and AfterModify calls the setters make.
void TVxLine::DoMove(double DX, double DY) { SetSegment(MoveSegment(Segment(), DX, DY)); }

void TVxLine::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  SetSegment(MirrorSegment(TLine2D{P1, P2}, Segment()));
}

void TVxLine::DoOffset(double Distance, const TPoint2D& SidePoint) {
  TSegment2D Out;
  OffsetSegment(Segment(), SidePoint, Out, Distance);
  SetSegment(Out);
}

void TVxLine::DoRotate(const TPoint2D& Base, double Angle) {
  SetSegment(RotateSegment(Base, Segment(), Angle));
}

void TVxLine::DoScale(const TPoint2D& Base, double Factor) {
  SetSegment(ScaleSegment(Base, Segment(), Factor, Factor));
}

bool TVxLine::DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) {
  // Without length there is no direction in which to extend.
  if (IsEqualPoint(FPoints[0], FPoints[1])) return false;
  // True when the pick is nearer to the start; a tie extends the end point.
  const bool AtStart =
      DistPointToPoint(FPoints[1], PickPoint) > DistPointToPoint(FPoints[0], PickPoint);
  // Far is the end that will move, the one nearer to the pick, and Near is the end that stays.
  // Direction therefore points outwards through the moving end.
  const TPoint2D& Far = AtStart ? FPoints[0] : FPoints[1];
  const TPoint2D& Near = AtStart ? FPoints[1] : FPoints[0];
  const double Direction = ::GetAngle(Near, Far, 1e-8);

  const TLine2D Line{FPoints[0], FPoints[1]};
  const TSegment2D S = Segment();
  const TPoint2D Mid = GetMidPoint(FPoints[0], FPoints[1]);
  TPoint2DArray Candidates, Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B || B == this) continue;
    IntersectLineWithEntity(Line, B, Found, 1e-8);
    for (const TPoint2D& P : Found) {
      // Seen from the midpoint, a crossing of the carrying line lies either along Direction or
      // opposite to it, so one degree is ample to reject those behind. A negative angle means the
      // crossing is the midpoint itself.
      const double A = ::GetAngle(Mid, P, 1e-8);
      if (A < 0 || AngleDiff(A, Direction) > 1.0) continue;
      // Crossings already on the line are skipped, so an extension never shortens it. For (0,0) to
      // (10,0) picked near the end, with crossings at X = -3, 7, 15 and 20, the first is behind,
      // the second is on the line, and 15 wins as the nearest to the end.
      if (IsPointOnSegment(P, S, 1e-8)) continue;
      Candidates.push_back(P);
    }
  }
  if (Candidates.empty()) return false;
  const TPoint2D Target = GetNearestPointOfPoints(Candidates, Far);
  // The points are written here only, after a target is known, so a False answer leaves the line
  // as it was.
  ApplyEdit([&] { (AtStart ? FPoints[0] : FPoints[1]) = Target; });
  return true;
}

void TVxLine::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                        double SX, double SY) const {
  auto Line = std::make_unique<TVxLine>();
  Line->BeginUpdate();
  Line->CopyFrom(this);
  // With both factors 1 the copy still goes into the list, at the original's place.
  if (!IsEqual(SX, 1.0) || !IsEqual(SY, 1.0)) {
    const TSegment2D S = ScaleSegment(Base, Segment(), SX, SY);
    Line->FPoints[0] = S.P1;
    Line->FPoints[1] = S.P2;
  }
  Line->EndUpdate(nullptr);
  Entities.push_back(std::move(Line));
}

void TVxLine::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                        std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TSegment2DArray Segments;
  BreakSegment(Segment(), P1, P2, Segments);
  // Both points at or beyond one end remove nothing: the line stays.
  if (Segments.size() == 1 && IsEqualPoint(Segments[0].P1, FPoints[0]) &&
      IsEqualPoint(Segments[0].P2, FPoints[1]))
    return;
  for (const TSegment2D& Piece : Segments) {
    // Cloning first lets each piece keep the line's other properties; only its two points are then
    // replaced. Copy stays the owner until the piece is moved into the list, and Line is just a
    // typed view of it.
    std::unique_ptr<TVxEntity> Copy = Clone();
    auto* Line = dynamic_cast<TVxLine*>(Copy.get());
    if (!Line) continue;
    Line->SetXData(Piece);
    Pieces.push_back(std::move(Copy));
  }
}

void TVxLine::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                     std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TPoint2DArray Points;
  GetEntityIntersections(this, Boundaries, Points);
  if (Points.empty()) return;
  // The pick is projected onto the line, which turns the search into comparing distances from the
  // start; the crossings are sorted by that same distance.
  const TPoint2D Foot = GetNearestPointOnSegment(PickPoint, Segment());
  const double A = DistPointToPoint(FPoints[0], Foot);
  SortPointsByDistance(Points, FPoints[0]);
  // These defaults serve a pick beyond the last crossing: the span from there to the end point
  // goes. On (0,0) to (10,0) with crossings at 3 and 7, a pick at 9 removes 7 to 10, one at 5
  // removes 3 to 7, and one at 1 removes 0 to 3.
  TPoint2D Before = Points.back();
  TPoint2D After = FPoints[1];
  for (size_t I = 0; I < Points.size(); ++I) {
    if (DistPointToPoint(FPoints[0], Points[I]) > A) {
      After = Points[I];
      Before = I == 0 ? FPoints[0] : Points[I - 1];
      break;
    }
  }
  BreakAt(Before, After, Pieces);
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxLine::Sample(TVxDocument* Document) {
  auto Line = CreateEntity<TVxLine>(Document, false);
  Line->SetXData(TSegment2D{{1, 2}, {7, 5}});
  return Line;
}

void TVxLine::CopyFrom(const TVxObject* Source) {
  // A source of another type still passes on what the base class copies; the points then stay as
  // they were.
  TVxFigure::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxLine*>(Source); S && S != this) {
    FPoints[0] = S->FPoints[0];
    FPoints[1] = S->FPoints[1];
  }
  Update(nullptr);
}

void TVxLine::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // The four values carry no names or tags, so LoadFromStream must read them in just this order,
  // after the base class's part.
  StreamWriteDouble(Stream, FPoints[0].X);
  StreamWriteDouble(Stream, FPoints[0].Y);
  StreamWriteDouble(Stream, FPoints[1].X);
  StreamWriteDouble(Stream, FPoints[1].Y);
}

void TVxLine::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  FPoints[0].X = StreamReadDouble(Stream);
  FPoints[0].Y = StreamReadDouble(Stream);
  FPoints[1].X = StreamReadDouble(Stream);
  FPoints[1].Y = StreamReadDouble(Stream);
  Update(nullptr);
}

void TVxLine::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("StartPoint", Point2DToStr(FPoints[0]));
  Node->SetAttribute("EndPoint", Point2DToStr(FPoints[1]));
}

void TVxLine::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  std::string_view Value;
  std::string Scratch;
  // A missing attribute resets the point to the origin and does not keep the old one. Each value
  // is parsed at once, before the next lookup reuses Value and Scratch.
  FPoints[0] =
      Node->FindAttributeValue("StartPoint", Value, Scratch) ? StrToPoint2D(Value) : TPoint2D{0, 0};
  FPoints[1] =
      Node->FindAttributeValue("EndPoint", Value, Scratch) ? StrToPoint2D(Value) : TPoint2D{0, 0};
  Update(nullptr);
}
