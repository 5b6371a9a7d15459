/*
 * Derives a rectangle's closed path of lines and arcs from its centre, size, rotation and corner
 * settings, and serves display, picking, snapping, editing and storage from it. GetOutline builds
 * that path anew at each call, so there is no cached copy to keep in step. The property setters
 * share one order: reject a value that changes nothing, ask BeforeModify, write the field, call
 * Update, then AfterModify. The in-place Do edits only write fields. Edits whose result may no
 * longer be a rectangle hand over new entities instead, and the helpers at the top build arcs and
 * polylines for them through XML attributes.
 */
#include "VxRect.h"

#include <algorithm>
#include <cmath>

#include "VxHeldValues.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// Start and End, in degrees, bound the arc counterclockwise, while IsCW makes the path run through
// it the other way, from End to Start. The top left corner is given as 90 to 180, yet the path
// enters it at 180 from the left side and leaves it at 90 into the top side.
TSegarc2D CornerArc(double CX, double CY, double R, double Start, double End) {
  TArc2D A;
  A.Center = TPoint2D{CX, CY};
  A.Radius = R;
  A.StartAngle = Start;
  A.EndAngle = End;
  A.IsCW = true;
  A.Kind = akCurve;
  return ArcToSegarc(A);
}

TSegarc2D Piece(double X1, double Y1, double X2, double Y2) {
  return MakeSegarcFromPoints(TPoint2D{X1, Y1}, TPoint2D{X2, Y2});
}

// The line through P at Angle as a slope line.
TSlopeLine2D SlopeLineAt(const TPoint2D& P, double Angle) {
  TSlopeLine2D L;
  const double A = FixAngle(Angle);
  // A vertical line has no finite slope, so B then holds its X instead of the Y intercept, and
  // readers must test HasSlope first. Through (2, 3), an angle of 45 gives K = 1 and B = 1, while
  // 90 gives B = 2.
  if (IsEqual(A, 90.0, 1e-8) || IsEqual(A, 270.0, 1e-8)) {
    L.HasSlope = false;
    L.K = InvalidValue;
    L.B = P.X;
  } else {
    L.HasSlope = true;
    L.K = TanDeg(A);
    L.B = P.Y - L.K * P.X;
  }
  return L;
}

// The foot of the perpendicular is the nearest point of an endless line, so its distance from P is
// the distance to the line, never negative.
double DistToSlopeLine(const TPoint2D& P, const TSlopeLine2D& L) {
  return DistPointToPoint(P, GetPerpFootOnSlopeLine(P, L));
}

// A new entity of a registered kind whose geometry is set through its XML
// attributes (the kind's stored form): its common part round-trips as it
// is.  nullptr when the kind has no class.
std::unique_ptr<TVxEntity> EntityWithAttributes(
    int32_t TypeID, TVxDocument* Document,
    const std::vector<std::pair<const char*, std::string>>& Attributes) {
  std::unique_ptr<TVxEntity> E = TVxEntity::CreateByTypeID(TypeID, Document, false);
  if (!E) return nullptr;
  TVxXmlNode Node;
  // Saving first fills the node with the new entity's own values, so the attributes set next
  // replace only what they name and loading finds the others unchanged.
  E->SaveToXml(&Node);
  for (const auto& [Name, Value] : Attributes) Node.SetAttribute(Name, Value);
  E->LoadFromXml(&Node);
  return E;
}

std::string ArcAttr(double V) { return RealToText(V); }

// A new polyline (through the class registry) with the common and figure
// settings of Source and these vertexes, set through its stored form;
// nullptr when the polyline class is not registered.
std::unique_ptr<TVxEntity> PolylineLike(const TVxEntity* Source, const TVertexes2D& Vertexes,
                                        bool Closed) {
  std::unique_ptr<TVxEntity> P =
      TVxEntity::CreateByTypeID(tidPolyline, Source->GetDocument(), false);
  if (!P) return nullptr;
  P->BeginUpdate();
  // The copy must come before SaveToXml: the node then already holds the settings taken from
  // Source, and loading it back changes only Closed and Vertexes.
  P->CopyFrom(Source);
  TVxXmlNode Node;
  P->SaveToXml(&Node);
  std::string Text;
  // Each vertex is written as its point, a comma and its bulge, with semicolons between vertexes
  // and none at the end.
  for (size_t I = 0; I < Vertexes.size(); ++I) {
    if (I > 0) Text += ";";
    Text += Point2DToStr(Vertexes[I].Point) + "," + RealToText(Vertexes[I].Bulge);
  }
  Node.SetAttribute("Closed", Closed ? "True" : "False");
  Node.SetAttribute("Vertexes", Text);
  P->LoadFromXml(&Node);
  P->EndUpdate(nullptr);
  P->Update(nullptr);
  return P;
}

}  // namespace

// ---------------------------------------------------------------------------
// Properties

void TVxRect::ClampCornerRadius() {
  // Beyond half the smaller side, neighbouring corners would overlap. In a 20 x 15 rectangle the
  // limit is 7.5, so a radius of 9 becomes 7.5. GetOutline relies on this limit when it picks its
  // cases.
  const double Half = std::min(FWidth, FHeight) / 2;
  if (FCornerRadius > Half) FCornerRadius = Half;
}

void TVxRect::SetCenter(const TPoint2D& P) {
  // The comparison stands before BeforeModify, so an unchanged centre starts no modification, and
  // a refusal by BeforeModify leaves the field untouched.
  if (!NotEqualPoint(P, FCenter, 1e-8) || !BeforeModify("Center")) return;
  FCenter = P;
  Update(nullptr);
  AfterModify("Center");
}

void TVxRect::SetCenterX(double Value) {
  const TPoint2D P{Value, FCenter.Y};
  if (!NotEqualPoint(P, FCenter, 1e-8) || !BeforeModify("CenterX")) return;
  FCenter = P;
  Update(nullptr);
  AfterModify("CenterX");
}

void TVxRect::SetCenterY(double Value) {
  const TPoint2D P{FCenter.X, Value};
  if (!NotEqualPoint(P, FCenter, 1e-8) || !BeforeModify("CenterY")) return;
  FCenter = P;
  Update(nullptr);
  AfterModify("CenterY");
}

void TVxRect::SetWidth(double Value) {
  // Written as !(Value > 0) rather than Value <= 0, the test also turns away NaN, for which every
  // comparison is false.
  if (!(Value > 0) || !NotEqual(Value, FWidth, 1e-8) || !BeforeModify("Width")) return;
  FWidth = Value;
  ClampCornerRadius();
  Update(nullptr);
  AfterModify("Width");
}

void TVxRect::SetHeight(double Value) {
  if (!(Value > 0) || !NotEqual(Value, FHeight, 1e-8) || !BeforeModify("Height")) return;
  FHeight = Value;
  ClampCornerRadius();
  Update(nullptr);
  AfterModify("Height");
}

// The angle is stored as given, not reduced to one turn, so code that compares it has to reduce it
// first, as SlopeLineAt and DoScaleXY do.
void TVxRect::SetRotation(double Value) {
  if (!NotEqual(Value, FRotation, 1e-8) || !BeforeModify("Rotation")) return;
  FRotation = Value;
  ClampCornerRadius();
  Update(nullptr);
  AfterModify("Rotation");
}

// Zero is refused here, so a rounded corner is made square again through SetFromCorners or
// MakeFramePlain. Values above half the smaller side are accepted and then cut to that limit.
void TVxRect::SetCornerRadius(double Value) {
  if (!(Value > 0) || Value == FCornerRadius || !BeforeModify("CornerR")) return;
  FCornerRadius = Value;
  ClampCornerRadius();
  Update(nullptr);
  AfterModify("CornerR");
}

void TVxRect::SetChamfer(bool Value) {
  if (Value == FChamfer || !BeforeModify("Chamfer")) return;
  FChamfer = Value;
  Update(nullptr);
  AfterModify("Chamfer");
}

// The two corners may come in either order, since the centre is their mean and the sizes are
// absolute differences: (5, 4) and (1, 1) give centre (3, 2.5) and size 4 x 3. Corners that share
// an X or Y give a size of 0, which the size setters would refuse.
void TVxRect::SetFromCorners(const TRect2D& Rect) {
  FCenter = TPoint2D{(Rect.X1 + Rect.X2) / 2, (Rect.Y1 + Rect.Y2) / 2};
  FWidth = std::fabs(Rect.X2 - Rect.X1);
  FHeight = std::fabs(Rect.Y2 - Rect.Y1);
  FRotation = 0;
  FCornerRadius = 0;
  FChamfer = false;
  Update(nullptr);
}

void TVxRect::MakeFramePlain() {
  // A frame that is plain already returns here and is spared the regeneration in Update.
  if (FRotation == 0 && FCornerRadius == 0 && !FChamfer) return;
  FRotation = 0;
  FCornerRadius = 0;
  FChamfer = false;
  Update(nullptr);
}

// ---------------------------------------------------------------------------
// The outline

TSegarc2DArray TVxRect::GetOutline() const {
  // The pieces are first laid out around the origin with the sides parallel to the axes, a and b
  // being half the width and height. Each piece must start where the one before it ends, and the
  // last must meet the first, because breaking, trimming and snapping follow the pieces in this
  // order.
  const double a = FWidth / 2, b = FHeight / 2, r = FCornerRadius;
  const bool RA = IsEqual(r, a, 1e-8), RB = IsEqual(r, b, 1e-8);
  TSegarc2DArray P;
  // A radius of 0 or less means square corners, whatever the chamfer flag says.
  if (IsEqual(r, 0.0, 1e-8) || r < 0) {
    P = {Piece(-a, b, a, b), Piece(a, b, a, -b), Piece(a, -b, -a, -b), Piece(-a, -b, -a, b)};
  } else if (!FChamfer) {
    // Where the radius reaches half a side, the straight part between two corners shrinks to
    // nothing. The cases below leave such parts out, so the path holds no pieces of zero length.
    // RA concerns the top and bottom sides, RB the left and right ones, and with both only a
    // circle is left.
    if (RA && RB) {
      TArc2D C;
      C.Radius = r;
      C.StartAngle = 0;
      C.EndAngle = 360;
      P = {ArcToSegarc(C)};
    } else if (RB) {
      // Two half circles joined by the top and bottom sides. For 20 x 15 with radius 7.5, a is 10
      // and b is 7.5: the left half circle is centred at (-2.5, 0) and the top side runs from
      // (-2.5, 7.5) to (2.5, 7.5).
      P = {CornerArc(-a + r, 0, r, 90, 270), Piece(-a + r, b, a - r, b),
           CornerArc(a - r, 0, r, 270, 90), Piece(a - r, -b, -a + r, -b)};
    } else if (RA) {
      P = {CornerArc(0, b - r, r, 0, 180), Piece(a, b - r, a, -b + r),
           CornerArc(0, -b + r, r, 180, 360), Piece(-a, -b + r, -a, b - r)};
    } else {
      // The general case has eight pieces and starts with the corner arc before the top side,
      // where the square form starts with the top side itself.
      P = {CornerArc(-a + r, b - r, r, 90, 180),   Piece(-a + r, b, a - r, b),
           CornerArc(a - r, b - r, r, 0, 90),      Piece(a, b - r, a, -b + r),
           CornerArc(a - r, -b + r, r, 270, 360),  Piece(a - r, -b, -a + r, -b),
           CornerArc(-a + r, -b + r, r, 180, 270), Piece(-a, -b + r, -a, b - r)};
    }
  } else {
    // The same four cases with a straight cut in place of each arc. Where a side vanishes, two
    // cuts meet at its middle, and when all four sides vanish the outline is a diamond.
    if (RA && RB) {
      P = {Piece(-a, 0, 0, b), Piece(0, b, a, 0), Piece(a, 0, 0, -b), Piece(0, -b, -a, 0)};
    } else if (RB) {
      P = {Piece(-a, 0, -a + r, b), Piece(-a + r, b, a - r, b),   Piece(a - r, b, a, 0),
           Piece(a, 0, a - r, -b),  Piece(a - r, -b, -a + r, -b), Piece(-a + r, -b, -a, 0)};
    } else if (RA) {
      P = {Piece(-a, b - r, 0, b),  Piece(0, b, a, b - r),    Piece(a, b - r, a, -b + r),
           Piece(a, -b + r, 0, -b), Piece(0, -b, -a, -b + r), Piece(-a, -b + r, -a, b - r)};
    } else {
      P = {Piece(-a, b - r, -a + r, b),   Piece(-a + r, b, a - r, b),  Piece(a - r, b, a, b - r),
           Piece(a, b - r, a, -b + r),    Piece(a, -b + r, a - r, -b), Piece(a - r, -b, -a + r, -b),
           Piece(-a + r, -b, -a, -b + r), Piece(-a, -b + r, -a, b - r)};
    }
  }
  // The turn has to come before the move, because it is made about the origin. In the other order
  // the rectangle would swing around the drawing's origin instead of its own centre.
  if (NotEqual(FRotation, 0.0, 1e-8)) {
    TSegarc2DArray R;
    RotateSegarcsAtOrigin(P, R, FRotation);
    P.swap(R);
  }
  TSegarc2DArray M;
  MoveSegarcs(P, M, FCenter.X, FCenter.Y);
  return M;
}

void TVxRect::UpdateBounds(IVxAxes*) { SetBounds(GetSegarcsBounds(GetOutline())); }

void TVxRect::UpdateSamplePoints(IVxAxes*) { SegarcsToPoints(GetOutline(), false, FSamplePoints); }

// ---------------------------------------------------------------------------
// Grips, snap points, picking

TPoint2D TVxRect::Corner(int SA, int SB) const {
  // Goes half the width along the rectangle's own X axis, or against it, then half the height at a
  // right angle to that. Unrotated, 20 x 15 at (0, 0), Corner(-1, 1) passes (-10, 0) and ends at
  // (-10, 7.5). Radius and chamfer play no part, so on a cut corner the result lies outside the
  // outline.
  const TPoint2D P = ShiftPoint(FCenter, SA > 0 ? FRotation : FRotation + 180, FWidth / 2);
  return ShiftPoint(P, FixAngle(SB > 0 ? FRotation + 90 : FRotation - 90), FHeight / 2);
}

void TVxRect::GetGripPoints(TVxGripPointArray& Grips) const {
  auto* Self = const_cast<TVxRect*>(this);
  Grips.clear();
  // This order gives the simple grips their indexes 1 to 4 and must agree with the Opposite table
  // in MoveGripPoint.
  const TPoint2D Corners[4] = {Corner(1, 1), Corner(-1, 1), Corner(-1, -1), Corner(1, -1)};
  if (FSimpleGrip) {
    for (int I = 0; I < 4; ++I) Grips.push_back(TVxGripPoint{Self, gkPoint, I + 1, Corners[I], 0});
    return;
  }
  Grips.push_back(TVxGripPoint{Self, gkMove, 0, FCenter, 0});
  // K counts quarter turns from the rectangle's own X axis: 0 and 2 are the middles of the sides
  // half a width away, 1 and 3 those half a height away. Both grips of a pair share an index, as
  // either one sets the same size.
  for (int K = 0; K < 4; ++K) {
    const double Half = K % 2 == 0 ? FWidth / 2 : FHeight / 2;
    Grips.push_back(TVxGripPoint{Self, 5, K % 2 == 0 ? 1 : 2,
                                 ShiftPoint(FCenter, FRotation + K * 90, Half), K * 90.0});
  }
  for (const TPoint2D& C : Corners) Grips.push_back(TVxGripPoint{Self, 5, 3, C, 0});
}

bool TVxRect::MoveGripPoint(const TVxGripPoint& Grip) {
  const TPoint2D& P = Grip.Point;
  if (Grip.Kind == gkMove) return MoveFromTo(FCenter, P);
  if (Grip.Kind == 5) {
    // The centre stays, so the distance from it is half the new size and the opposite side moves
    // as well. With the centre at (0, 0), a width grip dragged to (12, 0) gives a width of 24. The
    // result true says that the grip was recognised, not that the setter accepted the value.
    if (Grip.Index == 1) {
      SetWidth(2 * DistPointToPoint(P, FCenter));
    } else if (Grip.Index == 2) {
      SetHeight(2 * DistPointToPoint(P, FCenter));
    } else if (Grip.Index == 3) {
      // The distance from the rectangle's own Y axis is half the new width, and that from its X
      // axis half the new height. A point on either axis would make one size 0, so then both are
      // left alone.
      const double DW = DistToSlopeLine(P, SlopeLineAt(FCenter, FRotation + 90));
      const double DH = DistToSlopeLine(P, SlopeLineAt(FCenter, FRotation));
      if (NotEqual(DW, 0.0, 1e-8) && NotEqual(DH, 0.0, 1e-8)) {
        SetWidth(2 * DW);
        SetHeight(2 * DH);
      }
    } else {
      return false;
    }
    return true;
  }
  if (Grip.Kind == gkPoint && Grip.Index >= 1 && Grip.Index <= 4) {
    static const int Opposite[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The staying corner must be worked out before any field is written, since Corner reads the
    // centre and both sizes.
    const TPoint2D Fixed = Corner(Opposite[Grip.Index - 1][0], Opposite[Grip.Index - 1][1]);
    BeforeModify("");
    FCenter = GetMidPoint(Fixed, P);
    // Projecting P on the two lines through the fixed corner splits the diagonal into width and
    // height. With Fixed at (0, 0), no rotation and P at (6, 4), the feet are (6, 0) and (0, 4),
    // so the size is 6 x 4 and the centre (3, 2). One BeforeModify and AfterModify pair covers all
    // three fields.
    FWidth = DistPointToPoint(Fixed, GetPerpFootOnSlopeLine(P, SlopeLineAt(Fixed, FRotation)));
    FHeight =
        DistPointToPoint(Fixed, GetPerpFootOnSlopeLine(P, SlopeLineAt(Fixed, FRotation + 90)));
    Update(nullptr);
    AfterModify("");
    return true;
  }
  return false;
}

void TVxRect::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  auto* Self = const_cast<TVxRect*>(this);
  Points.clear();
  // Only the start of each piece is added as an end point, because its other end is the start of
  // the next piece and would appear twice. For an arc, the angle is that of the chord between its
  // ends.
  for (const TSegarc2D& S : GetOutline()) {
    const double A = ::GetAngle(S.Segment.P1, S.Segment.P2, 1e-8);
    Points.push_back(TVxOSnapPoint{Self, 1, S.Segment.P1, A});
    Points.push_back(TVxOSnapPoint{Self, 2, GetSegarcMidPoint(S), A});
  }
}

bool TVxRect::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  // Only the outline counts, so a point in the interior of a filled rectangle, farther from the
  // border than the pick aperture, does not select it.
  return IsPointOnSegarcs(Point, GetOutline(), PickAperture());
}

bool TVxRect::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  // The comparison of bounds can accept the rectangle in both modes and is tried first; the
  // outline is built and tested only for a crossing selection.
  if (GetRectRelation(Bounds(), R) == 4) return true;
  return Crossing && TVxInct2D::IsSegarcsCrossRect(R, GetOutline());
}

void TVxRect::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  // Points has been cleared by now, so a hidden or locked partner, a null one or the rectangle
  // itself gives an empty result, not an old one.
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectSegarcsWithEntity(GetOutline(), Other, Points, 1e-8);
}

void TVxRect::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  for (const TSegarc2D& S : GetOutline()) {
    if (S.IsArc) {
      // A line that meets a circle at a right angle passes through its centre, so the candidates
      // lie on the line from Point to the arc's centre.
      IntersectLineArc(TLine2D{Point, S.Arc.Center}, S.Arc, Points, 1e-8);
    } else {
      const TPoint2D Foot = GetPerpFootOnLine(Point, TLine2D{S.Segment.P1, S.Segment.P2});
      if (IsPointOnSegment(Foot, S.Segment, 1e-8)) Points.push_back(Foot);
    }
    // The first piece that yields something ends the search, in outline order and not by distance.
    // For a square-cornered 20 x 15 rectangle at the origin and Point (3, 0), the top side comes
    // first and gives (3, 7.5), although the bottom side is just as near.
    if (!Points.empty()) return;
  }
}

void TVxRect::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egSegarcs;
  Geometry.Segarcs = GetOutline();
}

// ---------------------------------------------------------------------------
// Edits

bool TVxRect::CanEdit(TVxEdit Edit) const { return Edit != TVxEdit::Extend; }

void TVxRect::DoMove(double DX, double DY) { FCenter = MovePoint(FCenter, DX, DY); }

// The outline is symmetric about both of its own axes, so its mirror image is again a rectangle of
// the same size and corners, only placed and turned differently. A mirror line at 90 degrees turns
// a rotation of 30 into 180 - 30 = 150.
void TVxRect::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  FCenter = MirrorPoint(TLine2D{P1, P2}, FCenter);
  // The X axis reflected in the line: 2 x the line's direction - rotation
  // (also when the centre lies on the line).
  FRotation = FixAngle(2 * ::GetAngle(P1, P2, 1e-8) - FRotation);
}

bool TVxRect::OffsetSizes(double Distance, const TPoint2D& SidePoint, double& W, double& H) const {
  // Each side moves by D, so both sizes change by twice that. From 20 x 15, a distance of 2 gives
  // 24 x 19 outwards and 16 x 11 inwards, while 8 inwards would give 4 x -1 and is refused. W and
  // H are written even on refusal, so callers must look at the result first.
  double D = Distance;
  if (TVxRela2D::IsPointInSegarcs(SidePoint, GetOutline(), true, 1e-8)) D = -D;
  W = FWidth + 2 * D;
  H = FHeight + 2 * D;
  return W > 0 && H > 0 && NotEqual(W, 0.0, 1e-8) && NotEqual(H, 0.0, 1e-8);
}

bool TVxRect::AcceptsOffset(double Distance, const TPoint2D& SidePoint) const {
  double W = 0, H = 0;
  return OffsetSizes(Distance, SidePoint, W, H);
}

void TVxRect::DoOffset(double Distance, const TPoint2D& SidePoint) {
  double W = 0, H = 0;
  // The sizes are worked out again because AcceptsOffset keeps none. The radius does not grow or
  // shrink with the offset, but may be cut: radius 7 in 20 x 15, offset inwards by 2, leaves 16 x
  // 11 and radius 5.5.
  if (!OffsetSizes(Distance, SidePoint, W, H)) return;
  FWidth = W;
  FHeight = H;
  ClampCornerRadius();
}

void TVxRect::DoRotate(const TPoint2D& Base, double Angle) {
  FCenter = RotatePoint(Base, FCenter, Angle);
  FRotation += Angle;
}

void TVxRect::DoScale(const TPoint2D& Base, double Factor) {
  FCenter = ScalePoint(Base, FCenter, Factor, Factor);
  FWidth *= Factor;
  FHeight *= Factor;
  // Scaling the radius along with the sides keeps its ratio to them, so a radius within the limit
  // stays within it and no clamp is needed.
  FCornerRadius *= Factor;
}

std::unique_ptr<TVxEntity> TVxRect::PieceEntity(const TSegarc2D& S) const {
  // Lines are made directly and take the segment as it is. Arcs go through the registry and can
  // come back null, which callers have to check. The arc's direction of travel is not passed on;
  // its start and end angles alone fix its shape.
  if (!S.IsArc) {
    auto L = CreateEntity<TVxLine>(GetDocument(), false);
    L->SetXData(S.Segment);
    return L;
  }
  return EntityWithAttributes(tidArc, GetDocument(),
                              {{"Radius", ArcAttr(S.Arc.Radius)},
                               {"Center", Point2DToStr(S.Arc.Center)},
                               {"StartAngle", ArcAttr(S.Arc.StartAngle)},
                               {"EndAngle", ArcAttr(S.Arc.EndAngle)},
                               {"ArcKind", "0"}});
}

void TVxRect::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                        double SX, double SY) const {
  // Unequal factors keep a rectangle only if its sides are parallel to the axes and its corners
  // are uncut: a turned one would become a parallelogram, and round corners would become elliptic.
  // Turn is compared with 90 as well as 0, because a rotation a hair below a quarter turn leaves a
  // remainder close to 90.
  const double Turn = std::fmod(std::fabs(FRotation), 90.0);
  const bool Square = IsEqual(Turn, 0.0, 1e-8) || IsEqual(Turn, 90.0, 1e-8);
  const bool Plain = IsEqual(FCornerRadius, 0.0, 1e-8) || FCornerRadius < 0;
  if (IsEqual(SX, SY, 1e-8) || (Square && Plain)) {
    // Still a rectangle: its own copy, scaled.
    auto R = std::make_unique<TVxRect>();
    R->BeginUpdate();
    R->CopyFrom(this);
    // CopyFrom leaves the grip mode out, so it is carried over by hand.
    R->FSimpleGrip = FSimpleGrip;
    R->FCenter = ScalePoint(Base, FCenter, SX, SY);
    // At a quarter turn the width runs along the drawing's Y axis, so the factors change places:
    // 20 x 15 at 90 degrees with SX = 2 and SY = 3 becomes 60 x 30. Absolute values keep the sizes
    // positive when a factor mirrors.
    const bool Turned = IsEqual(std::fmod(std::fabs(FRotation), 180.0), 90.0, 1e-8);
    R->FWidth = FWidth * std::fabs(Turned ? SY : SX);
    R->FHeight = FHeight * std::fabs(Turned ? SX : SY);
    R->FCornerRadius = FCornerRadius * std::fabs(SX);
    // One negative factor mirrors the figure and reverses its rotation. Two negative ones amount
    // to a half turn, which maps a rectangle onto itself, so the angle can stay.
    if ((SX < 0) != (SY < 0)) R->FRotation = FixAngle(-FRotation);
    R->EndUpdate(nullptr);
    R->Update(nullptr);
    Entities.push_back(std::move(R));
    return;
  }
  if (GetFilled()) {
    // A filled outline stays one closed, filled figure.
    TPoint2DArray Outline, Scaled;
    // Arcs are turned into points before scaling, so the polyline has straight edges only, with
    // bulge 0. Its Closed flag supplies the last edge, which is why the repeated end point is
    // dropped.
    SegarcsToPoints(GetOutline(), false, Outline);
    ScalePoints(Base, Outline, Scaled, SX, SY);
    if (Scaled.size() > 1) Scaled.pop_back();  // the closing point
    TVertexes2D Vertexes;
    for (const TPoint2D& P : Scaled) Vertexes.push_back(TVertex2D{P, 0});
    // Without a polyline class this yields null, and the code goes on to scale the pieces one by
    // one.
    if (std::unique_ptr<TVxEntity> P = PolylineLike(this, Vertexes, true)) {
      Entities.push_back(std::move(P));
      return;
    }
  }
  for (const TSegarc2D& S : GetOutline()) {
    std::unique_ptr<TVxEntity> Temp = PieceEntity(S);
    if (!Temp) continue;
    Temp->BeginUpdate();
    Temp->CopyFrom(this);
    // CopyFrom of another kind keeps the piece's geometry.
    Temp->EndUpdate(nullptr);
    std::vector<std::unique_ptr<TVxEntity>> Out;
    // Each piece decides for itself what it becomes under unequal factors. Temp is only a source
    // and is discarded; what it puts into Out is kept.
    Temp->ScaleXY(Base, Out, SX, SY);
    for (auto& E : Out) Entities.push_back(std::move(E));
  }
}

void TVxRect::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                        std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TSegarc2DArrays Paths;
  const TSegarc2DArray Outline = GetOutline();
  BreakSegarcs(Outline, P1, P2, Paths, true);
  // One point (or two in one place) removes nothing: the rectangle stays.
  if (Paths.size() == 1) {
    const double Whole = GetSegarcsLength(Outline);
    if (IsEqual(GetSegarcsLength(Paths[0]), Whole, 1e-9 * std::max(1.0, Whole))) return;
  }
  // What is left is open, hence Closed is false even though the source was a closed figure.
  for (const TSegarc2DArray& Path : Paths) {
    TVertexes2D Vertexes;
    SegarcsToVertexes(Path, true, Vertexes);
    std::unique_ptr<TVxEntity> P = PolylineLike(this, Vertexes, false);
    if (!P) continue;
    Pieces.push_back(std::move(P));
  }
}

void TVxRect::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                     std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  // A rectangle no boundary crosses stays whole, as every other kind does.
  TPoint2DArray Crossings;
  GetEntityIntersections(this, Boundaries, Crossings);
  if (Crossings.empty()) return;
  const TSegarc2DArray Outline = GetOutline();
  int32_t Index = -1;
  TPoint2D Near;
  GetNearestPointOnSegarcsEx(PickPoint, Outline, Index, Near);
  if (Index < 0 || Index >= static_cast<int32_t>(Outline.size())) return;
  const TSegarc2D& S = Outline[static_cast<size_t>(Index)];
  // The piece's own ends bracket the list, so a trim goes no farther than the picked piece: with a
  // crossing on one side of the pick only, the part up to the piece's end goes.
  TPoint2DArray Cuts{S.Segment.P1}, Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B || B == this) continue;
    IntersectSegarcWithEntity(S, B, Found, 1e-8);
    Cuts.insert(Cuts.end(), Found.begin(), Found.end());
  }
  Cuts.push_back(S.Segment.P2);
  // Order the cuts along the piece (by distance along the path from its
  // entry point) and take the two around the pick.
  auto Along = [&](const TPoint2D& P) {
    if (!S.IsArc) return DistPointToPoint(S.Segment.P1, P);
    const double A0 = ::GetAngle(S.Arc.Center, S.Segment.P1, 1e-8);
    const double A = ::GetAngle(S.Arc.Center, P, 1e-8);
    return S.Arc.IsCW ? FixAngle(A0 - A) : FixAngle(A - A0);
  };
  const double Pick = Along(Near);
  // The first and last entries stay out of the sort. On a full circle the end lies at the same
  // angle as the start and would otherwise be sorted to the front.
  std::stable_sort(Cuts.begin() + 1, Cuts.end() - 1,
                   [&](const TPoint2D& A, const TPoint2D& B) { return Along(A) < Along(B); });
  TPoint2D Before = Cuts.front(), After = Cuts.back();
  // On a top side from (-10, 7.5) to (10, 7.5), crossed at X = -4 and X = 5 and picked at X = 0,
  // the cuts lie at 6 and 15 and the pick at 10. Before becomes the cut at 6 and After the one at
  // 15, and BreakAt takes both in path order.
  for (size_t I = 1; I + 1 < Cuts.size(); ++I) {
    if (Along(Cuts[I]) <= Pick)
      Before = Cuts[I];
    else {
      After = Cuts[I];
      break;
    }
  }
  BreakAt(Before, After, Pieces);
}

void TVxRect::Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const {
  for (const TSegarc2D& S : GetOutline()) {
    std::unique_ptr<TVxEntity> E = PieceEntity(S);
    if (!E) continue;
    E->BeginUpdate();
    // Layer, colour, line type and line weight are handed over one by one instead of through
    // CopyFrom, so the fill settings do not reach the parts.
    E->SetLayer(Layer());
    E->Color()->CopyFrom(Color());
    E->LineType()->CopyFrom(LineType());
    E->SetLineWeight(LineWeight());
    E->EndUpdate(nullptr);
    E->Update(nullptr);
    Objects.push_back(std::move(E));
  }
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxRect::Sample(TVxDocument* Document) {
  auto R = CreateEntity<TVxRect>(Document, false);
  R->BeginUpdate();
  R->FCenter = TPoint2D{4.5, 3.25};
  R->FWidth = 6.5;
  R->FHeight = 4.25;
  R->FCornerRadius = 0.75;
  R->EndUpdate(nullptr);
  R->Update(nullptr);
  return R;
}

void TVxRect::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // A source of another kind passes on only what TVxFigure copies, and this rectangle keeps its
  // geometry. The grip mode is not copied from a rectangle either.
  if (auto* S = dynamic_cast<const TVxRect*>(Source); S && S != this) {
    FCenter = S->FCenter;
    FWidth = S->FWidth;
    FHeight = S->FHeight;
    FRotation = S->FRotation;
    FCornerRadius = S->FCornerRadius;
    FChamfer = S->FChamfer;
  }
  Update(nullptr);
}

void TVxRect::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // The values carry no names or count, so LoadFromStream has to read them in exactly this order
  // and with the same types.
  StreamWriteDouble(Stream, FCenter.X);
  StreamWriteDouble(Stream, FCenter.Y);
  StreamWriteDouble(Stream, FWidth);
  StreamWriteDouble(Stream, FHeight);
  StreamWriteDouble(Stream, FRotation);
  StreamWriteDouble(Stream, FCornerRadius);
  StreamWriteBoolean(Stream, FChamfer);
  StreamWriteBoolean(Stream, FSimpleGrip);
}

void TVxRect::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  FCenter.X = StreamReadDouble(Stream);
  FCenter.Y = StreamReadDouble(Stream);
  FWidth = StreamReadDouble(Stream);
  FHeight = StreamReadDouble(Stream);
  FRotation = StreamReadDouble(Stream);
  FCornerRadius = StreamReadDouble(Stream);
  FChamfer = StreamReadBoolean(Stream);
  FSimpleGrip = StreamReadBoolean(Stream);
  Update(nullptr);
}

void TVxRect::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("Center", Point2DToStr(FCenter));
  Node->SetAttribute("Width", RealToText(FWidth));
  Node->SetAttribute("Height", RealToText(FHeight));
  Node->SetAttribute("Rotation", RealToText(FRotation));
  Node->SetAttribute("CornerR", RealToText(FCornerRadius));
  Node->SetAttribute("Chamfer", FChamfer ? "True" : "False");
  Node->SetAttribute("SimpleGrip", FSimpleGrip ? "True" : "False");
}

void TVxRect::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  // A centre missing from the node becomes (0, 0) instead of keeping its earlier value, so loading
  // does not depend on what the object held before. The attribute names must match those in
  // SaveToXml.
  FCenter =
      Node->HasAttribute("Center") ? StrToPoint2D(Node->GetAttribute("Center")) : TPoint2D{0, 0};
  FWidth = VxHeldAttr(Node, "Width", 0);
  FHeight = VxHeldAttr(Node, "Height", 0);
  FRotation = VxHeldAttr(Node, "Rotation", 0);
  FCornerRadius = VxHeldAttr(Node, "CornerR", 0);
  FChamfer = vxstyles::BoolAttr(Node, "Chamfer", false);
  FSimpleGrip = vxstyles::BoolAttr(Node, "SimpleGrip", false);
  Update(nullptr);
}
