/*
 * Holds a leader as an open chain of vertices and derives from it the drawn path and the
 * arrowheads at both ends. FPoints, the style link and the arrow settings are the stored state;
 * UpdateSamplePoints rebuilds FSamplePoints and the head shapes from them, and bounds, drawing and
 * picking rely on those results. Setters test the value, ask BeforeModify, store, regenerate and
 * then call AfterModify. Copying and loading write the fields directly and finish with Update, so
 * a new stored field has to be added to CopyFrom and to both pairs of save and load methods.
 */
#include "VxLeader.h"

#include <algorithm>
#include <cmath>

#include "VxCanvas.h"
#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxNonFinite.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxDimStyles.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxStreams.h"
#include "util/VxUtils.h"
#include "util/VxXml.h"

// Used by LoadFromXml for missing attributes. The size serves both ends, the style only the first,
// since the second end falls back to asNone.
double LeaderArrowSizeDefault = 2.5;
TVxArrowStyle LeaderArrowStyleDefault = asClosedFilled;

namespace {

constexpr double Eps = 1e-8;
// Upper limit of each range check on arrow styles, so asNone has to stay the highest enumerator; a
// style placed after it would be refused or clamped.
constexpr TVxArrowStyle LastArrowStyle = asNone;

// Angles are in degrees. Callers pass sums such as A + 315 or A - 90, which go through FixAngle
// first.
TPoint2D Along(const TPoint2D& P, double Angle, double Distance) {
  return ShiftPoint(P, FixAngle(Angle), Distance);
}

// The distance from P to the open chain of Points.
double DistToChain(const TPoint2D& P, const TPoint2DArray& Points) {
  // The huge distance keeps an empty chain from ever counting as near. A single vertex needs its
  // own case because the loop below would find no segment.
  if (Points.empty()) return 1e300;
  if (Points.size() == 1) return DistPointToPoint(P, Points[0]);
  double Best = 1e300;
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    Best = std::min(Best, DistPointToSegment(P, TSegment2D{Points[I], Points[I + 1]}));
  return Best;
}

// Throws on an unknown style in a binary record, whereas LoadFromXml replaces one with a default.
TVxArrowStyle CheckedArrowStyle(int32_t V) {
  if (V < 0 || V > LastArrowStyle) throw EVxError("Invalid file format");
  return static_cast<TVxArrowStyle>(V);
}

double CheckedSize(double V) { return VxRecordValue(V, 1); }

}  // namespace

// ---------------------------------------------------------------------------
// Arrowheads

TPoint2D BuildLeaderArrow(const TPoint2D& Tip, const TPoint2D& Next, TVxArrowStyle Style,
                          double Size, int32_t& Fill, TPoint2DArray& Shape, TPoint2DArray& Shape2) {
  // Shape, Shape2 and Fill describe the head, and the result is the point where the path should
  // now end. DoDraw fills the head when Fill has bit 2 and draws its outline otherwise. Everything
  // is reset first, so the early return below leaves no head from an earlier call.
  Shape.clear();
  Shape2.clear();
  Fill = 0;
  // Coinciding points give no direction to aim the head; the path then keeps its full length.
  if (IsEqualPoint(Tip, Next, Eps) || Style == asNone) return Tip;
  // A points from the tip back into the leader, so a positive distance along A lies on the path
  // behind the tip.
  const double A = GetAngle(Tip, Next, Eps);
  const double L = DistPointToPoint(Tip, Next);
  const double S = Size;
  // Half is the angle between the path and one flank. With Tip (0, 0), A = 0, S = 2.5 and Half =
  // 9, B is (2.5, 0) and W about 0.396, giving corners (2.5, 0.396) and (2.5, -0.396). The open
  // form puts the tip between the corners, so it draws as a V without a back edge.
  auto Triangle = [&](double Half, bool Closed) {
    const TPoint2D B = Along(Tip, A, S);
    const double W = S * std::tan(DegToRad(Half));
    const TPoint2D Q1 = Along(B, A + 90, W), Q2 = Along(B, A - 90, W);
    Shape = Closed ? TPoint2DArray{Tip, Q1, Q2, Tip} : TPoint2DArray{Q1, Tip, Q2};
  };
  auto Circle = [&](TPoint2DArray& Out, double R) { CircleToPoints(TCircle2D{Tip, R}, 36, Out); };
  // A slash centred on the tip at 45 degrees to the path. For S = 2 and A = 0 it runs from (1, 1)
  // to (-1, -1).
  auto Oblique = [&]() {
    return TSegment2D{Along(Tip, A + 45, S / std::sqrt(2.0)),
                      Along(Tip, A + 225, S / std::sqrt(2.0))};
  };
  // The shortening of the path at this end; negative: none.
  double Cut = -1;
  // Styles that set Cut stop the path at the edge of the head, which keeps the line out of a
  // hollow shape. The others leave Cut negative and the path runs on to the tip.
  switch (Style) {
    case asClosedFilled:
      Triangle(9, true);
      Cut = S;
      Fill = 3;
      break;
    case asClosedBlank:
      Triangle(9, true);
      Cut = S;
      Fill = 1;
      break;
    // Same outline as asClosedBlank; only the missing Cut differs, so here the line shows inside
    // the triangle.
    case asClosed:
      Triangle(9, true);
      Fill = 1;
      break;
    case asDot:
      Circle(Shape, S / 2);
      Cut = S / 2;
      Fill = 3;
      break;
    case asArchTick:
      SegmentToPoints(Oblique(), Shape, 0.15 * S);
      Fill = 3;
      break;
    case asOblique: {
      const TSegment2D O = Oblique();
      Shape = {O.P1, O.P2};
      break;
    }
    case asOpen: Triangle(9, false); break;
    case asOriginIndicator:
      Circle(Shape, S / 2);
      Fill = 1;
      break;
    // The only style that uses Shape2. Cut is the outer radius, so the path stops at the outer
    // ring, while asOriginIndicator lets it reach the centre.
    case asOriginIndicator2:
      Circle(Shape, S / 2);
      Circle(Shape2, S / 4);
      Cut = S / 2;
      Fill = 1;
      break;
    case asRightAngle: Triangle(45, false); break;
    case asOpen30: Triangle(15, false); break;
    case asDotSmall:
      Circle(Shape, S / 4);
      Fill = 3;
      break;
    case asDotBlank:
      Circle(Shape, S / 2);
      Cut = S / 2;
      Fill = 1;
      break;
    case asDotSmallBlank:
      Circle(Shape, S / 4);
      Fill = 1;
      break;
    case asBox:
    case asBoxFilled: {
      // H is half the diagonal of a square with side S. For S = 2 and A = 0 the corners are (±1,
      // ±1), and Cut = 1 ends the path on the side facing it. The first corner is repeated to
      // close the outline.
      const double H = S / std::sqrt(2.0);
      Shape = {Along(Tip, A + 45, H), Along(Tip, A + 135, H), Along(Tip, A + 225, H),
               Along(Tip, A + 315, H), Along(Tip, A + 45, H)};
      Cut = S / 2;
      Fill = Style == asBox ? 1 : 3;
      break;
    }
    case asDutumTriangle:
    case asDutumTriFilled: {
      // The base sits across the tip and the apex points back along the path, where the line meets
      // it at distance S. For S = 2.5 the base reaches about 1.443 to each side.
      const double W = S * std::tan(DegToRad(30.0));
      const TPoint2D Apex = Along(Tip, A, S);
      Shape = {Apex, Along(Tip, A + 90, W), Along(Tip, A - 90, W), Apex};
      Cut = S;
      Fill = Style == asDutumTriangle ? 1 : 3;
      break;
    }
    case asIntegral: {
      // Two quarter arcs of radius D meet at the tip and form an S. For S = 2 and A = 0, D is
      // about 0.707: the first arc runs from (0.707, 0.707) to the tip, the second, once reversed,
      // from the tip to (-0.707, -0.707). Without the reversal the joined polyline would jump.
      const double D = S / 2 * std::cos(DegToRad(45.0));
      ArcToPoints(TArc2D{Along(Tip, A, D), D, FixAngle(A + 90), FixAngle(A + 180), false, akCurve},
                  9, Shape);
      TPoint2DArray Second;
      ArcToPoints(TArc2D{Along(Tip, A + 180, D), D, FixAngle(A - 90), FixAngle(A), false, akCurve},
                  9, Second);
      // The second arc runs clockwise on from the tip.
      Shape.insert(Shape.end(), Second.rbegin(), Second.rend());
      break;
    }
    default: break;
  }
  if (Cut < 0) return Tip;
  // When the head is as long as the first leg or longer, the path end stops at the neighbouring
  // vertex instead of passing it and folding back. With Cut = 2.5, a leg of 10 is shortened to
  // 7.5, and one of 2 shrinks to nothing.
  return L > Cut ? Along(Tip, A, Cut) : Next;
}

// ---------------------------------------------------------------------------
// Data

void TVxLeader::SetPoints(const TPoint2DArray& Points) {
  // A vertex equal to any earlier one is dropped, not just a repeated neighbour: (0, 0), (5, 0),
  // (5, 5), (0, 0) keeps three vertices and stays open. One non-finite coordinate rejects the
  // whole list.
  TPoint2DArray Unique;
  for (const TPoint2D& P : Points) {
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return;
    if (std::none_of(Unique.begin(), Unique.end(),
                     [&P](const TPoint2D& Q) { return IsEqualPoint(P, Q, Eps); }))
      Unique.push_back(P);
  }
  // Fewer than two distinct vertices leave the old path in place. The size is tested first, so a
  // rejected list never starts a change.
  if (Unique.size() < 2 || !BeforeModify("Points")) return;
  FPoints = std::move(Unique);
  // Regenerated before AfterModify, so the derived shapes are current when the change is
  // announced.
  Update(nullptr);
  AfterModify("Points");
}

void TVxLeader::SetSpline(bool Value) {
  // An unchanged value returns before BeforeModify and so causes no change at all; the other
  // setters follow the same order.
  if (Value == FSpline || !BeforeModify("Spline")) return;
  FSpline = Value;
  Update(nullptr);
  AfterModify("Spline");
}

void TVxLeader::SetShowArrow(bool Value) {
  if (Value == FShowArrow || !BeforeModify("ShowArrow")) return;
  FShowArrow = Value;
  Update(nullptr);
  AfterModify("ShowArrow");
}

void TVxLeader::SetArrowStyle(int32_t Index, TVxArrowStyle Value) {
  // Index 0 is the head at the first vertex, 1 the head at the last. Other indexes are ignored.
  if ((Index != 0 && Index != 1) || Value > LastArrowStyle) return;
  TVxArrowStyle& Field = Index == 0 ? FArrowStyle1 : FArrowStyle2;
  const char* Name = Index == 0 ? "ArrowStyle1" : "ArrowStyle2";
  if (Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  Update(nullptr);
  AfterModify(Name);
}

void TVxLeader::SetArrowSize(int32_t Index, double Value) {
  // A size has to exceed Eps, so zero cannot be used to hide a head; asNone or ShowArrow does
  // that.
  if ((Index != 0 && Index != 1) || !std::isfinite(Value) || Value <= 0 || IsEqual(Value, 0.0, Eps))
    return;
  double& Field = Index == 0 ? FArrowSize1 : FArrowSize2;
  const char* Name = Index == 0 ? "ArrowSize1" : "ArrowSize2";
  if (IsEqual(Value, Field, Eps) || !BeforeModify(Name)) return;
  Field = Value;
  Update(nullptr);
  AfterModify(Name);
}

void TVxLeader::AssignDimStyle(TVxDimStyle* Style) {
  // Copies the style's size and leader arrow to the first end only; the second end keeps its own.
  // A null style drops the link but leaves the arrows as they are. There is no change protocol or
  // Update here, so callers supply them.
  FDimStyle = Style;
  if (!Style) return;
  FArrowSize1 = Style->ConstArrowsProp()->ArrowSize();
  // A style value above asNone is lowered to asNone, which gives no head.
  FArrowStyle1 = static_cast<TVxArrowStyle>(
      std::min<int32_t>(Style->ConstArrowsProp()->ArrowLeader(), LastArrowStyle));
}

void TVxLeader::SetDimStyle(TVxDimStyle* Value) {
  if (Value == FDimStyle || !BeforeModify("DimStyle")) return;
  BeginUpdate();
  AssignDimStyle(Value);
  EndUpdate();
  AfterModify("DimStyle");
}

// The null test keeps leaders without a style from matching a null argument.
bool TVxLeader::UsesDimStyle(const TVxDimStyle* Style) const { return Style && Style == FDimStyle; }

// ---------------------------------------------------------------------------
// Regeneration and drawing

void TVxLeader::UpdateSamplePoints(IVxAxes*) {
  // All derived data is cleared before any test, so hiding the arrows or having fewer than two
  // vertices leaves no old shape to draw or pick.
  FSamplePoints.clear();
  for (TPoint2DArray* S : {&FArrow1Shape, &FArrow1Shape2, &FArrow2Shape, &FArrow2Shape2})
    S->clear();
  FArrowFill1 = FArrowFill2 = 0;
  if (FPoints.size() < 2) return;
  // The shortening is applied to a copy; FPoints keeps the true tips for grips, snaps and saving.
  TPoint2DArray Path = FPoints;
  if (FShowArrow) {
    Path.front() = BuildLeaderArrow(FPoints[0], FPoints[1], FArrowStyle1, FArrowSize1, FArrowFill1,
                                    FArrow1Shape, FArrow1Shape2);
    // Both heads take their direction from the unshortened vertices, so neither affects the other
    // even on a single leg. In Sample, the dot of size 1.25 at (18.25, 9.5) has Cut 0.625 and
    // moves the path end to (17.625, 9.5).
    const size_t N = FPoints.size();
    Path.back() = BuildLeaderArrow(FPoints[N - 1], FPoints[N - 2], FArrowStyle2, FArrowSize2,
                                   FArrowFill2, FArrow2Shape, FArrow2Shape2);
  }
  // The curve is fitted through the shortened ends, so it meets the heads where a straight path
  // would.
  if (FSpline)
    FitCubicSplinePoints(Path, 24, false, FSamplePoints);
  else
    FSamplePoints = std::move(Path);
}

void TVxLeader::UpdateBounds(IVxAxes*) {
  if (FPoints.empty()) {
    SetBounds(TRect2D{});
    return;
  }
  // The vertexes and the drawn path (a fitted curve may swing out past its
  // vertexes), grown by the larger arrowhead.
  TRect2D B = GetPointsBounds(FPoints);
  if (!FSamplePoints.empty()) B = UnionRects(B, GetPointsBounds(FSamplePoints));
  // The margin applies on all sides even when no head is shown. A leader from (0, 0) to (10, 0)
  // with sizes 2.5 and 1 gets bounds from (-2.5, -2.5) to (12.5, 2.5).
  const double M = std::max(FArrowSize1, FArrowSize2);
  SetBounds(TRect2D{B.X1 - M, B.Y1 - M, B.X2 + M, B.Y2 + M});
}

bool TVxLeader::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double, int32_t Flags) {
  // The base class draws first; when it returns false the heads are skipped too.
  if (!TVxFigure::DoDraw(Canvas, Axes, 0, Flags)) return false;
  const TColor Color = GetDrawColor(Flags);
  auto Head = [&](const TPoint2DArray& Shape, int32_t Fill, double Factor) {
    if (Shape.empty()) return;
    if (Fill & 2)
      DrawFill(Canvas, Axes, Shape, 8, Color);
    else
      DrawLines(Canvas, Axes, nullptr, Shape, Factor, lwDefault, nullptr, Color);
  };
  Head(FArrow1Shape, FArrowFill1, 1);
  Head(FArrow1Shape2, FArrowFill1, 1);
  Head(FArrow2Shape, FArrowFill2, 2);
  Head(FArrow2Shape2, FArrowFill2, 2);
  return true;
}

void TVxLeader::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egPolyline;
  // Gives the vertices themselves, so the straight legs run to the tips even when a curve or a
  // shortened path is drawn. Intersect goes by PickPath() instead.
  Geometry.Points = FPoints;
}

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxLeader::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  auto* Self = const_cast<TVxLeader*>(this);
  // The grip's index is the vertex index, which MoveGripPoint uses to find the vertex again.
  for (size_t I = 0; I < FPoints.size(); ++I)
    Grips.push_back(TVxGripPoint{Self, gkPoint, static_cast<int32_t>(I), FPoints[I], 0});
}

bool TVxLeader::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint || Grip.Index < 0 || static_cast<size_t>(Grip.Index) >= FPoints.size())
    return false;
  // A target on any existing vertex is refused, including the grip's own unmoved place. SetPoints
  // would otherwise drop the duplicate and the leader would lose a vertex.
  for (const TPoint2D& P : FPoints)
    if (IsEqualPoint(P, Grip.Point, Eps)) return false;
  TPoint2DArray Points = FPoints;
  Points[static_cast<size_t>(Grip.Index)] = Grip.Point;
  SetPoints(Points);
  return true;
}

void TVxLeader::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  auto* Self = const_cast<TVxLeader*>(this);
  for (const TPoint2D& P : FPoints) Points.push_back(TVxOSnapPoint{Self, 1, P, -1});
  // Midpoints belong to the straight legs between vertices, so with a spline they need not lie on
  // the curve.
  for (size_t I = 0; I + 1 < FPoints.size(); ++I)
    Points.push_back(TVxOSnapPoint{Self, 2, GetMidPoint(FPoints[I], FPoints[I + 1]), -1});
}

bool TVxLeader::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this) || FPoints.size() < 2) return false;
  const double Ap = PickAperture();
  const TPoint2DArray& Path = PickPath();
  if (GetPenWidth() > 0) {
    // Measured to the open path: a leader has no closing edge.
    const double Half = GetPenWidth() / 2.0;
    const double D = DistToChain(Point, Path);
    // Hits inside the pen's band or within the aperture of its edge. With a width of 4 and an
    // aperture of 0.5, distances 1.2 and 2.4 hit and 2.6 misses.
    if (Half > D || std::fabs(D - Half) <= Ap) return true;
  } else if (IsPointOnPolyline(Point, Path, Ap)) {
    return true;
  }
  auto OnHead = [&](const TPoint2DArray& Shape, const TPoint2DArray& Shape2, int32_t Fill) {
    // A filled head is hit anywhere in its area, a hollow one only on its lines. Shape2 need not
    // be tested when filled, because no filled style produces one.
    if (Fill & 2) return Shape.size() > 2 && IsPointInPolygon(Point, Shape, Ap);
    return (!Shape.empty() && IsPointOnPolyline(Point, Shape, Ap)) ||
           (!Shape2.empty() && IsPointOnPolyline(Point, Shape2, Ap));
  };
  return OnHead(FArrow1Shape, FArrow1Shape2, FArrowFill1) ||
         OnHead(FArrow2Shape, FArrow2Shape2, FArrowFill2);
}

bool TVxLeader::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this) || FPoints.size() < 2) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  // This test on the bounds, arrow margin included, applies in both modes; Crossing adds a test of
  // the path alone, so a rectangle touching just a head does not select through it.
  if (GetRectRelation(Bounds(), R) == 4) return true;
  return Crossing && IsPolylineCrossRect(R, PickPath());
}

void TVxLeader::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  // Cleared before the checks, so a skipped pair yields an empty list and not the caller's old
  // points.
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectPolylineWithEntity(PickPath(), Other, Points, Eps);
}

void TVxLeader::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  // Returns at most one foot, from the first leg that holds it. For legs (0, 0)-(10, 0)-(10, 10)
  // and the point (4, 3) the result is (4, 0), although (10, 3) lies on the second leg.
  for (size_t I = 0; I + 1 < FPoints.size(); ++I) {
    const TSegment2D S{FPoints[I], FPoints[I + 1]};
    const TPoint2D Foot = GetPerpFootOnLine(Point, TLine2D{S.P1, S.P2});
    if (IsPointOnSegment(Foot, S, Eps)) {
      Points.push_back(Foot);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Edits

bool TVxLeader::CanEdit(TVxEdit Edit) const {
  return Edit == TVxEdit::Move || Edit == TVxEdit::Rotate || Edit == TVxEdit::Scale ||
         Edit == TVxEdit::Mirror;
}

void TVxLeader::DoMove(double DX, double DY) {
  // Like the other edit hooks below, this replaces the vertices only, without Update or the change
  // protocol.
  TPoint2DArray Out;
  MovePoints(FPoints, Out, DX, DY);
  FPoints = std::move(Out);
}

void TVxLeader::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  TPoint2DArray Out;
  MirrorPoints(TLine2D{P1, P2}, FPoints, Out);
  FPoints = std::move(Out);
}

void TVxLeader::DoRotate(const TPoint2D& Base, double Angle) {
  TPoint2DArray Out;
  RotatePoints(Base, FPoints, Out, Angle);
  FPoints = std::move(Out);
}

void TVxLeader::DoScale(const TPoint2D& Base, double Factor) {
  TPoint2DArray Out;
  // Arrow sizes do not scale with the vertices.
  ScalePoints(Base, FPoints, Out, Factor, Factor);
  FPoints = std::move(Out);
}

void TVxLeader::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                          double SX, double SY) const {
  // The scaled leader is a new entity added to Entities; this one stays unchanged.
  auto L = std::make_unique<TVxLeader>();
  L->BeginUpdate();
  L->Assign(this);
  if (!IsEqual(SX, 1.0, Eps) || !IsEqual(SY, 1.0, Eps)) {
    TPoint2DArray Out;
    ScalePoints(Base, FPoints, Out, SX, SY);
    // Stored directly and not through SetPoints, so vertices that the scaling brings together all
    // remain.
    L->FPoints = std::move(Out);
  }
  L->EndUpdate();
  Entities.push_back(std::move(L));
}

// ---------------------------------------------------------------------------
// Document, copying and persistence

void TVxLeader::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  TVxFigure::DocumentChanged(ADocument, ARegister);
  TVxDocument* Doc = GetDocument();
  // FStyleDocument remembers the document whose active style was last taken. A repeated call for
  // the same document therefore does not overwrite arrow settings edited since, and leaving a
  // document changes nothing.
  if (!Doc || Doc == FStyleDocument) return;
  FStyleDocument = Doc;
  AssignDimStyle(Doc->DimStyles() ? Doc->DimStyles()->Active() : nullptr);
}

std::unique_ptr<TVxEntity> TVxLeader::Sample(TVxDocument* Document) {
  auto L = CreateEntity<TVxLeader>(Document, false);
  L->BeginUpdate();
  L->SetPoints(TPoint2DArray{{2.5, 3.25}, {12.75, 9.5}, {18.25, 9.5}});
  L->SetArrowSize(0, 1.75);
  L->SetArrowStyle(1, asDot);
  L->SetArrowSize(1, 1.25);
  L->EndUpdate();
  return L;
}

void TVxLeader::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // A source of another type, or the leader itself, contributes only what the base class copies.
  // Derived shapes are not copied; the Update below rebuilds them.
  if (auto* S = dynamic_cast<const TVxLeader*>(Source); S && S != this) {
    FDimStyle = S->FDimStyle;
    FPoints = S->FPoints;
    FSpline = S->FSpline;
    FShowArrow = S->FShowArrow;
    FArrowSize1 = S->FArrowSize1;
    FArrowSize2 = S->FArrowSize2;
    FArrowStyle1 = S->FArrowStyle1;
    FArrowStyle2 = S->FArrowStyle2;
  }
  Update(nullptr);
}

void TVxLeader::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // The record has no field tags, so the order here must match LoadFromStream exactly. The style
  // goes by name, empty for none.
  StreamWriteString(Stream, FDimStyle ? FDimStyle->Name() : std::string());
  StreamWritePoint2DArray(Stream, FPoints);
  StreamWriteBoolean(Stream, FSpline);
  StreamWriteBoolean(Stream, FShowArrow);
  StreamWriteDouble(Stream, FArrowSize1);
  StreamWriteDouble(Stream, FArrowSize2);
  StreamWriteInteger(Stream, FArrowStyle1);
  StreamWriteInteger(Stream, FArrowStyle2);
}

void TVxLeader::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  // Everything is read into locals first, so a bad arrow style throws before any of the leader's
  // own fields change; the base part is already loaded by then.
  const std::string Style = StreamReadString(Stream);
  TPoint2DArray Points;
  StreamReadPoint2DArray(Stream, Points);
  for (TPoint2D& P : Points) P = VxRecordPoint(P);
  const bool Spline = StreamReadBoolean(Stream);
  const bool ShowArrow = StreamReadBoolean(Stream);
  const double Size1 = CheckedSize(StreamReadDouble(Stream));
  const double Size2 = CheckedSize(StreamReadDouble(Stream));
  const TVxArrowStyle Style1 = CheckedArrowStyle(StreamReadInteger(Stream));
  const TVxArrowStyle Style2 = CheckedArrowStyle(StreamReadInteger(Stream));
  TVxDocument* Doc = GetDocument();
  // An empty name is a leader without a style.
  FDimStyle = (Doc && Doc->DimStyles() && !Style.empty()) ? Doc->DimStyles()->GetItemByName(Style)
                                                          : nullptr;
  FPoints = std::move(Points);
  FSpline = Spline;
  FShowArrow = ShowArrow;
  FArrowSize1 = Size1;
  FArrowSize2 = Size2;
  FArrowStyle1 = Style1;
  FArrowStyle2 = Style2;
  Update(nullptr);
}

void TVxLeader::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  if (FDimStyle) Node->SetAttribute("DimStyle", FDimStyle->Name());
  if (!FPoints.empty()) {
    std::string S;
    for (size_t I = 0; I < FPoints.size(); ++I) {
      if (I > 0) S += ";";
      S += Point2DToStr(FPoints[I]);
    }
    Node->SetAttribute("Points", S);
  }
  Node->SetAttribute("Spline", vxstyles::BoolToStr(FSpline));
  Node->SetAttribute("ShowArrow", vxstyles::BoolToStr(FShowArrow));
  // The names without a number belong to the first end, those with 2 to the last.
  Node->SetAttribute("ArrowSize", RealToText(FArrowSize1));
  Node->SetAttribute("ArrowStyle", IntToStr(FArrowStyle1));
  Node->SetAttribute("ArrowSize2", RealToText(FArrowSize2));
  Node->SetAttribute("ArrowStyle2", IntToStr(FArrowStyle2));
}

void TVxLeader::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  TVxDocument* Doc = GetDocument();
  FDimStyle = (Doc && Doc->DimStyles() && Node->HasAttribute("DimStyle"))
                  ? Doc->DimStyles()->GetItemByName(Node->GetAttribute("DimStyle"))
                  : nullptr;
  // Vertices are added without the duplicate and count checks of SetPoints, so a leader may end up
  // with none or one; UpdateSamplePoints and HitTest allow for that.
  FPoints.clear();
  if (Node->HasAttribute("Points")) {
    for (const std::string& Part : SplitString(Node->GetAttribute("Points"), ";")) {
      try {
        // A vertex past the range leaves the leader out.
        const TPoint2D P = StrToPoint2D(Part);
        if (std::isfinite(P.X) && std::isfinite(P.Y))
          FPoints.push_back(P);
        else
          VxNoteRecordPastRange();
      } catch (const EVxValueError&) {
        VxNoteRecordPastRange();
      } catch (const EVxError&) {
        // A vertex that is no point is left out.
      }
    }
  }
  FSpline = vxstyles::BoolAttr(Node, "Spline", false);
  FShowArrow = vxstyles::BoolAttr(Node, "ShowArrow", true);
  auto Size = [Node](const char* Key) {
    const double V = vxstyles::FloatAttr(Node, Key, LeaderArrowSizeDefault);
    return std::isfinite(V) ? V : LeaderArrowSizeDefault;
  };
  // An out-of-range style number takes the default for its end and does not fail the read.
  auto Style = [Node](const char* Key, TVxArrowStyle Default) {
    const int32_t V = vxstyles::IntAttr(Node, Key, Default);
    return (V < 0 || V > LastArrowStyle) ? Default : static_cast<TVxArrowStyle>(V);
  };
  FArrowSize1 = Size("ArrowSize");
  FArrowStyle1 = Style("ArrowStyle", LeaderArrowStyleDefault);
  FArrowSize2 = Size("ArrowSize2");
  // With no arrow attributes at all, a head appears at the first vertex only.
  FArrowStyle2 = Style("ArrowStyle2", asNone);
  Update(nullptr);
}
