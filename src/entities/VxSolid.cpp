/*
 * Keeps a filled figure as four free corners and derives its border, fill and picking from them.
 * The corners are stored in rows, P1 and P2 and then P3 and P4, so the path around them goes P1,
 * P2, P4, P3; when P3 and P4 coincide it is a triangle. GetOutline serves bounds, picking,
 * snapping and intersections, while drawing uses the sample points made in the same order. Changes
 * by property or grip go through BeforeModify, Update and AfterModify, whereas the Do edits change
 * the corners directly.
 */
#include "VxSolid.h"

#include "geometry/VxGeo2D.h"
#include "util/VxGeoText.h"
#include "util/VxSameValue.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

const char* const CornerNames[4] = {"P1", "P2", "P3", "P4"};
const char* const CoordNames[8] = {"P1X", "P1Y", "P2X", "P2Y", "P3X", "P3Y", "P4X", "P4Y"};

}  // namespace

// DoDraw paints the fill without asking the Filled flag, so the flag is set from the start to
// agree with what is shown.
TVxSolid::TVxSolid() { SetFilled(true); }

// ---------------------------------------------------------------------------
// Corners

TPoint2D TVxSolid::GetCorner(int32_t Index) const {
  return Index >= 0 && Index < 4 ? FCorners[Index] : TPoint2D{0, 0};
}

void TVxSolid::SetCorner(int32_t Index, const TPoint2D& P) {
  // The index check must come first, as it guards the array access after it. An unchanged corner
  // returns before BeforeModify and starts no modification.
  if (Index < 0 || Index > 3 || IsSamePoint(FCorners[Index], P)) return;
  if (!BeforeModify(CornerNames[Index])) return;
  FCorners[Index] = P;
  Update(nullptr);
  AfterModify(CornerNames[Index]);
}

void TVxSolid::SetCoord(int32_t Index, double Value) {
  if (Index < 0 || Index > 7) return;
  if (!BeforeModify(CoordNames[Index])) return;
  // Index runs through X and Y of each corner in turn, matching CoordNames: 5 / 2 = 2 picks the
  // third corner and the remainder 1 its Y, which is P3Y.
  TPoint2D& C = FCorners[Index / 2];
  (Index % 2 == 0 ? C.X : C.Y) = Value;
  Update(nullptr);
  AfterModify(CoordNames[Index]);
}

bool TVxSolid::IsTriangle() const {
  // The tolerance is worked out from the corners themselves instead of being a fixed number.
  return IsEqualPoint(FCorners[2], FCorners[3], SamePointTolerance(FCorners));
}

TPoint2DArray TVxSolid::GetOutline() const {
  if (IsTriangle()) return {FCorners[0], FCorners[1], FCorners[2], FCorners[0]};
  // The last two corners are swapped on purpose. With corners (0, 0), (4, 0), (0, 3), (4, 3),
  // taking them as stored would cross the figure over itself, while this order goes round it. The
  // first point is repeated at the end, so consecutive pairs give all the edges.
  return {FCorners[0], FCorners[1], FCorners[3], FCorners[2], FCorners[0]};
}

// ---------------------------------------------------------------------------
// Regeneration and drawing

void TVxSolid::UpdateSamplePoints(IVxAxes*) { UseMadeSamplePoints(-1); }

// Drawing reads these points while picking and snapping read GetOutline, so a change to the corner
// order in one must be made in the other too.
void TVxSolid::MakeSamplePoints(TPoint2DArray& Points) const {
  // GetOutline's points, in the caller's array.
  const TPoint2D* C = FCorners;
  if (IsTriangle())
    Points.assign({C[0], C[1], C[2], C[0]});
  else
    Points.assign({C[0], C[1], C[3], C[2], C[0]});
}

void TVxSolid::UpdateBounds(IVxAxes*) { SetBounds(GetPointsBounds(GetOutline())); }

bool TVxSolid::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double, int32_t Flags) {
  if (!Canvas || !Axes) return false;
  // Only the fill is painted, with no separate border line.
  DrawFill(Canvas, Axes, SamplePoints(), GetFillStyle(), GetDrawColor(Flags));
  return true;
}

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxSolid::GetGripPoints(TVxGripPointArray& Grips) const {
  auto* Self = const_cast<TVxSolid*>(this);
  Grips.clear();
  // Grip indexes start at 0 here and are the corner indexes SetCorner takes. A triangle still gets
  // four grips, two of them in one place, and dragging one of those apart gives it a fourth corner
  // again.
  for (int32_t I = 0; I < 4; ++I) Grips.push_back(TVxGripPoint{Self, gkPoint, I, FCorners[I], 0});
}

bool TVxSolid::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint || Grip.Index < 0 || Grip.Index > 3) return false;
  SetCorner(Grip.Index, Grip.Point);
  return true;
}

void TVxSolid::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  auto* Self = const_cast<TVxSolid*>(this);
  Points.clear();
  // All four stored corners are added, in path order, so a triangle lists its third corner twice.
  Points.push_back(TVxOSnapPoint{Self, 1, FCorners[0], -1});
  Points.push_back(TVxOSnapPoint{Self, 1, FCorners[1], -1});
  Points.push_back(TVxOSnapPoint{Self, 32, FCorners[3], -1});
  Points.push_back(TVxOSnapPoint{Self, 32, FCorners[2], -1});
  // The mid points of the edges the outline really has (P1-P2, P2-P4,
  // P4-P3, P3-P1; a triangle's three), not of its diagonals.
  const TPoint2DArray Outline = GetOutline();
  for (size_t I = 0; I + 1 < Outline.size(); ++I)
    Points.push_back(TVxOSnapPoint{Self, 2, GetMidPoint(Outline[I], Outline[I + 1]), -1});
}

bool TVxSolid::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  // The test follows the border, so a point well inside the fill does not pick the figure.
  return IsPointOnPolyline(Point, GetOutline(), PickAperture());
}

bool TVxSolid::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  if (GetRectRelation(Bounds(), R) == 4) return true;
  return Crossing && IsPolylineCrossRect(R, GetOutline());
}

void TVxSolid::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectPolylineWithEntity(GetOutline(), Other, Points, 1e-8);
}

void TVxSolid::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  const TPoint2DArray Outline = GetOutline();
  for (size_t I = 0; I + 1 < Outline.size(); ++I) {
    const TPoint2D& A = Outline[I];
    const TPoint2D& B = Outline[I + 1];
    // An edge without length has no direction to drop a perpendicular on, so it is passed over.
    if (IsEqualPoint(A, B, 1e-8)) continue;
    const TPoint2D Foot = GetPerpFootOnLine(Point, TLine2D{A, B});
    // The foot must lie within the edge and not on its extension. The first edge that qualifies
    // ends the search, so at most one point is returned, not necessarily the nearest.
    if (IsPointOnSegment(Foot, TSegment2D{A, B}, 1e-8)) {
      Points.push_back(Foot);
      return;
    }
  }
}

void TVxSolid::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egPolyline;
  Geometry.Points = GetOutline();
}

// ---------------------------------------------------------------------------
// Edits

bool TVxSolid::CanEdit(TVxEdit Edit) const {
  return Edit == TVxEdit::Move || Edit == TVxEdit::Mirror || Edit == TVxEdit::Rotate ||
         Edit == TVxEdit::Scale;
}

void TVxSolid::DoMove(double DX, double DY) {
  for (TPoint2D& C : FCorners) C = MovePoint(C, DX, DY);
}

void TVxSolid::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  for (TPoint2D& C : FCorners) C = MirrorPoint(TLine2D{P1, P2}, C);
}

void TVxSolid::DoRotate(const TPoint2D& Base, double Angle) {
  for (TPoint2D& C : FCorners) C = RotatePoint(Base, C, Angle);
}

void TVxSolid::DoScale(const TPoint2D& Base, double Factor) {
  for (TPoint2D& C : FCorners) C = ScalePoint(Base, C, Factor, Factor);
}

// With four free corners, the result of unequal factors is still a figure of this kind, so one
// scaled copy is enough and no split into pieces is needed. Negative factors simply mirror the
// corners.
void TVxSolid::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                         double SX, double SY) const {
  auto S = std::make_unique<TVxSolid>();
  S->BeginUpdate();
  S->CopyFrom(this);
  if (IsEqual(SX, SY, 1e-8)) {
    S->Scale(Base, SX);
  } else {
    for (TPoint2D& C : S->FCorners) C = ScalePoint(Base, C, SX, SY);
  }
  S->EndUpdate(nullptr);
  S->Update(nullptr);
  Entities.push_back(std::move(S));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxSolid::Sample(TVxDocument* Document) {
  auto S = CreateEntity<TVxSolid>(Document, false);
  // The third corner lies above the first and the fourth above the second, as the path order in
  // GetOutline expects.
  S->SetCorner(0, TPoint2D{1.5, 0.5});
  S->SetCorner(1, TPoint2D{6.25, 1});
  S->SetCorner(2, TPoint2D{0.75, 4.5});
  S->SetCorner(3, TPoint2D{5.5, 5.25});
  return S;
}

void TVxSolid::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // A source of another kind gives only its common and figure settings, and the corners stay as
  // they are.
  if (auto* S = dynamic_cast<const TVxSolid*>(Source); S && S != this)
    for (int I = 0; I < 4; ++I) FCorners[I] = S->FCorners[I];
  Update(nullptr);
}

void TVxSolid::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // Eight numbers, X before Y from P1 to P4, follow the base data without a count, and
  // LoadFromStream must read them in the same order.
  for (const TPoint2D& C : FCorners) {
    StreamWriteDouble(Stream, C.X);
    StreamWriteDouble(Stream, C.Y);
  }
}

void TVxSolid::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  for (TPoint2D& C : FCorners) {
    C.X = StreamReadDouble(Stream);
    C.Y = StreamReadDouble(Stream);
  }
  Update(nullptr);
}

void TVxSolid::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  for (int I = 0; I < 4; ++I) Node->SetAttribute(CornerNames[I], Point2DToStr(FCorners[I]));
}

void TVxSolid::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  // A corner missing from the node is set to (0, 0), so no corner from before the load survives.
  for (int I = 0; I < 4; ++I)
    FCorners[I] = Node->HasAttribute(CornerNames[I])
                      ? StrToPoint2D(Node->GetAttribute(CornerNames[I]))
                      : TPoint2D{0, 0};
  Update(nullptr);
}
