/*
 * Keeps an unbounded line as a base point and a second point that serves only to give the
 * direction, and builds the ray on top of it. What is drawn is the part inside FViewRect:
 * SetViewRect and TakeViewRect store the rectangle and update, and ClipSamples leaves the visible
 * part in FVisibleSegment for bounds, outline and painting. Edits transform both points and pass
 * them through KeepDirection, which undoes the tilt that rounding gives far from the origin.
 * Property changes ask BeforeModify, set the points, call Update and end with AfterModify.
 * Breaking and trimming a ray hand back new lines and rays.
 */
#include "VxRay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxLine.h"
#include "VxPaintFrame.h"
#include "geometry/VxGeo2D.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxSameValue.h"
#include "util/VxXml.h"

namespace {

// The smaller difference of two directions in degrees, across the 0/360
// seam.
double AngleDiff(double A, double B) {
  // 359 and 1 differ by 358, which comes back as 2; the result lies between 0 and 180.
  double D = std::fmod(std::fabs(A - B), 360.0);
  return D > 180.0 ? 360.0 - D : D;
}

// The drawing rectangle a canvas shows through these axes: its pixel area
// taken back to drawing units.  False when the canvas size is unknown.
bool CanvasViewRect(TVxCanvas* Canvas, IVxAxes* Axes, TRect2D& Rect) {
  int32_t W = 0, H = 0;
  // typeid matches the exact class, so a canvas derived from TVxCanvas32 is asked for its
  // DeviceSize instead.
  if (typeid(*Canvas) == typeid(TVxCanvas32)) {
    TVxBitmap* B = static_cast<TVxCanvas32*>(Canvas)->Bitmap();
    if (!B) return false;
    W = B->Width();
    H = B->Height();
  } else if (!Canvas->DeviceSize(W, H)) {
    return false;
  }
  // DoPaintSegment builds its rectangle from the same four calls and compares it with the one
  // stored from here, so the two must stay alike.
  Rect =
      MakeBoundsRectXY(Axes->PixelToX(0), Axes->PixelToY(H), Axes->PixelToX(W), Axes->PixelToY(0));
  return true;
}

// In the order SetCoord counts: indexes 0 and 1 are the base point, 2 and 3 the second point, X
// before Y.
const char* const RayCoordNames[4] = {"BasePointX", "BasePointY", "SecondPointX", "SecondPointY"};

// Both coordinates must hold InvalidValue. DoTrim passes such a point to say there is no second
// break point, and DoBreakAt tests for it.
bool IsInvalidPoint(const TPoint2D& P) {
  return IsEqual(P.X, InvalidValue, 1e-8) && IsEqual(P.Y, InvalidValue, 1e-8);
}

// The length of V, also when its square passes the range of doubles.
double LengthOf(const TPoint2D& V) { return std::hypot(V.X, V.Y); }

// The unit vector from A to B; (0, 0) when they are one point or not
// numbers.  Points far apart on either side of the origin are halved first,
// so that their difference stays in range.
TPoint2D UnitFromTo(const TPoint2D& A, const TPoint2D& B) {
  // With X at -1e308 and 1e308 the plain difference overflows, while the halves give 1e308. Both
  // components are halved together, so the direction stays the same.
  TPoint2D D{B.X - A.X, B.Y - A.Y};
  if (!std::isfinite(D.X) || !std::isfinite(D.Y))
    D = TPoint2D{B.X / 2 - A.X / 2, B.Y / 2 - A.Y / 2};
  const double L = LengthOf(D);
  // The negated comparison also catches NaN. Callers take (0, 0) as "no direction"; KeepDirection
  // then leaves its segment alone.
  if (!(L > 0) || !std::isfinite(L)) return TPoint2D{0, 0};
  return TPoint2D{D.X / L, D.Y / L};
}

// How far a direction may be off that the points of an edit give before
// the direction the edit gives is put back.
constexpr double DirectionSlack = 1e-13;

// How far from a base point, as a part of its largest coordinate, its
// second point lies at least: the rounding of that point then moves the
// direction by no more than some 1e-13.
constexpr double ReachPart = 1.0 / 256;

}  // namespace

// ---------------------------------------------------------------------------
// The direction

TPoint2D TVxUnboundedLine::Direction() const { return UnitFromTo(FBasePoint, FSecondPoint); }

// Gives a point in the direction of V from Base, not necessarily at V's length. A V shorter than
// 1/256 of Base's largest coordinate is stretched: from (1e6, 0) with V (100, 0) the need is
// 3906.25, F is 39.0625 and the point is (1003906.25, 0). A zero or non-finite V gives the plain
// sum.
TPoint2D TVxUnboundedLine::PointAlong(const TPoint2D& Base, const TPoint2D& V) {
  const TPoint2D Plain{Base.X + V.X, Base.Y + V.Y};
  const double L = LengthOf(V);
  if (!(L > 0) || !std::isfinite(L) || !std::isfinite(Base.X) || !std::isfinite(Base.Y))
    return Plain;
  const double Need = std::max(std::fabs(Base.X), std::fabs(Base.Y)) * ReachPart;
  if (L >= Need && std::isfinite(Plain.X) && std::isfinite(Plain.Y)) return Plain;
  // V stretched to the length needed, or as far as the range allows on the
  // side the direction leaves by.
  double F = std::max(Need / L, 1.0);
  // The largest factor that keeps P + C * F within the range of doubles; a component of 0 sets no
  // limit. It can pull F below 1 when even the plain sum overflows.
  const auto Room = [](double P, double C) {
    if (C > 0) return (DBL_MAX - P) / C;
    if (C < 0) return (DBL_MAX + P) / -C;
    return DBL_MAX;
  };
  F = std::min({F, Room(Base.X, V.X), Room(Base.Y, V.Y)});
  // Rounding right at the limit can still overflow, so F is halved until the point is finite;
  // after eight failures Base itself is returned.
  for (int32_t I = 0; I < 8; ++I, F /= 2) {
    const TPoint2D P{Base.X + V.X * F, Base.Y + V.Y * F};
    if (std::isfinite(P.X) && std::isfinite(P.Y)) return P;
  }
  return Base;
}

// Looks for a second point whose difference from Base is V times a power of two without rounding.
// For a unit V, FileDirection can then return the same digits. When no doubling works, the result
// of PointAlong stands.
TPoint2D TVxUnboundedLine::ExactPointAlong(const TPoint2D& Base, const TPoint2D& V) {
  const TPoint2D Plain = PointAlong(Base, V);
  const double L = std::max(std::fabs(V.X), std::fabs(V.Y));
  const double B = std::max(std::fabs(Base.X), std::fabs(Base.Y));
  if (!(L > 0) || !std::isfinite(L) || !std::isfinite(B)) return Plain;
  // From the reach PointAlong wants, V doubled (which keeps its digits)
  // until the point it gives is Base plus it exactly.
  const double Need = std::max(std::fabs(Plain.X - Base.X), std::fabs(Plain.Y - Base.Y));
  int32_t K = 0;
  while (K < 1100 && std::ldexp(L, K) < Need) ++K;
  // Doubling stops at 2^24 times Base's largest coordinate, taken as at least 1: for a base at
  // 1000 that is 16777216000. This keeps the second point from running far out in search of an
  // exact sum.
  const double Reach = std::ldexp(std::max(B, 1.0), 24);
  for (; K < 1100; ++K) {
    const TPoint2D D{std::ldexp(V.X, K), std::ldexp(V.Y, K)};
    if (!(std::max(std::fabs(D.X), std::fabs(D.Y)) <= Reach)) break;
    const TPoint2D P{Base.X + D.X, Base.Y + D.Y};
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) break;
    // Subtracting Base must return D bit for bit in both coordinates; a sum that lost low digits
    // fails here and the next doubling is tried.
    if (P.X - Base.X == D.X && P.Y - Base.Y == D.Y) return P;
  }
  return Plain;
}

// The unit direction for writing out, computed to survive a round trip: dividing by a power of two
// changes only the exponent, whereas dividing by the length may round each component.
TPoint2D TVxUnboundedLine::FileDirection() const {
  TPoint2D D{FSecondPoint.X - FBasePoint.X, FSecondPoint.Y - FBasePoint.Y};
  if (!std::isfinite(D.X) || !std::isfinite(D.Y))
    D = TPoint2D{FSecondPoint.X / 2 - FBasePoint.X / 2, FSecondPoint.Y / 2 - FBasePoint.Y / 2};
  const double L = LengthOf(D);
  if (!(L > 0) || !std::isfinite(L)) return TPoint2D{0, 0};
  // The power of two nearest the length: a unit vector scaled by it comes
  // back digit for digit.
  int32_t E = 0;
  // A length of 128 gives M = 0.5 and E = 8, hence P = 2^7; a length just under 128 gives M near 1
  // and E = 7, again P = 128. The split at 0.75 picks the nearer power on either side.
  const double M = std::frexp(L, &E);  // L = M 2^E, 0.5 <= M < 1
  const double P = std::ldexp(1.0, M < 0.75 ? E - 1 : E);
  // Only lengths within a few roundings of a power of two qualify. A difference of (3, 4) has
  // length 5 and P = 4, so it is divided by 5 to give (0.6, 0.8).
  if (std::fabs(L / P - 1) <= 4 * DBL_EPSILON) return TPoint2D{D.X / P, D.Y / P};
  return TPoint2D{D.X / L, D.Y / L};
}

TPoint2D TVxUnboundedLine::SecondPointAt(const TPoint2D& Base, double Angle) {
  // The offset is formed at the origin, before Base is added, so a large Base does not blur the
  // direction; PointAlong stretches it where 100 is too short.
  return PointAlong(Base, ShiftPoint(TPoint2D{0, 0}, Angle, 100));
}

// Scaling the unit vector at the origin leaves the drawing's coordinates out of the rounding. The
// result is a unit vector again, or (0, 0) when both components scale to 0.
TPoint2D TVxUnboundedLine::ScaledDirection(const TPoint2D& Unit, double SX, double SY) {
  return UnitFromTo(TPoint2D{0, 0}, TPoint2D{Unit.X * SX, Unit.Y * SY});
}

// Returns S unchanged when it already points along Unit within DirectionSlack; otherwise P1 stays
// and P2 is placed anew. Moving (0, 0)-(1, 0) by 1e17 in X rounds both points to one; the length
// then falls back to 100 and PointAlong stretches it to 3.90625e14, so the line still points
// right.
TSegment2D TVxUnboundedLine::KeepDirection(const TSegment2D& S, const TPoint2D& Unit) {
  if (Unit.X == 0 && Unit.Y == 0) return S;
  const TPoint2D Got = UnitFromTo(S.P1, S.P2);
  if (std::fabs(Got.X - Unit.X) <= DirectionSlack && std::fabs(Got.Y - Unit.Y) <= DirectionSlack)
    return S;
  double L = DistPointToPoint(S.P1, S.P2);
  if (!(L > 0) || !std::isfinite(L)) L = 100;
  return TSegment2D{S.P1, PointAlong(S.P1, TPoint2D{Unit.X * L, Unit.Y * L})};
}

// ---------------------------------------------------------------------------
// The common part

double TVxUnboundedLine::GetAngle() const { return ::GetAngle(FBasePoint, FSecondPoint, 1e-8); }

// Turns the figure about its base point. The second point is made anew by SecondPointAt, so its
// former distance from the base is lost.
void TVxUnboundedLine::SetAngle(double Value) {
  if (!BeforeModify("Angle")) return;
  FSecondPoint = SecondPointAt(FBasePoint, Value);
  Update(nullptr);
  AfterModify("Angle");
}

// The same turn as SetAngle, but reported as "XData"; MoveGripPoint uses it.
void TVxUnboundedLine::SetDirection(double Angle) {
  if (!BeforeModify("XData")) return;
  FSecondPoint = SecondPointAt(FBasePoint, Angle);
  Update(nullptr);
  AfterModify("XData");
}

// An index other than 0 or 1, or an unchanged point, returns before BeforeModify, so no change is
// reported.
void TVxUnboundedLine::SetPoint(int32_t Index, const TPoint2D& P) {
  if (Index != 0 && Index != 1) return;
  TPoint2D& Target = Index == 0 ? FBasePoint : FSecondPoint;
  if (IsSamePoint(Target, P)) return;
  const char* Name = Index == 0 ? "BasePoint" : "SecondPoint";
  if (!BeforeModify(Name)) return;
  Target = P;
  Update(nullptr);
  AfterModify(Name);
}

// Both corners are compared within 1e-8, so drawing the same view again does not regenerate the
// figure.
void TVxUnboundedLine::SetViewRect(const TRect2D& Rect) {
  if (!NotEqualPoint(TPoint2D{Rect.X1, Rect.Y1}, TPoint2D{FViewRect.X1, FViewRect.Y1}, 1e-8) &&
      !NotEqualPoint(TPoint2D{Rect.X2, Rect.Y2}, TPoint2D{FViewRect.X2, FViewRect.Y2}, 1e-8))
    return;
  FViewRect = Rect;
  Update(nullptr);
}

// Unlike SetViewRect this updates even when the rectangle is the same, which loading needs because
// the points have changed.
void TVxUnboundedLine::TakeViewRect() {
  FViewRect = GetViewRect();
  Update(nullptr);
}

// Leaves either no samples or two. When nothing is visible FVisibleSegment keeps its earlier
// value, so readers such as GetOutlineSegment and DoExtend check the samples first.
void TVxUnboundedLine::ClipSamples() {
  UseOwnSamplePoints(0);
  if (!NotEqualPoint(FBasePoint, FSecondPoint, 1e-8)) return;
  // The crossings in a scratch array of the thread.
  thread_local TPoint2DArray Crossings;
  // The array outlives the call, so crossings of the previous figure must go first.
  Crossings.clear();
  ClipToRect(FViewRect, Crossings);
  // One crossing means the part starts at the base: in a view from (0, 0) to (10, 10) a ray from
  // (5, 5) heading right shows (5, 5)-(10, 5). From (-5, 5) it crosses twice and shows (0, 5)-(10,
  // 5).
  if (Crossings.size() == 1)
    FVisibleSegment = TSegment2D{FBasePoint, Crossings[0]};
  else if (Crossings.size() == 2)
    FVisibleSegment = TSegment2D{Crossings[0], Crossings[1]};
  else
    return;
  UseOwnSamplePoints(2);
}

// Re-clips to a new view without going through Update. True means the visible part fits Rect;
// false means nothing was changed.
bool TVxUnboundedLine::ClipToViewAlone(const TRect2D& Rect) {
  if (!NotEqualPoint(TPoint2D{Rect.X1, Rect.Y1}, TPoint2D{FViewRect.X1, FViewRect.Y1}, 1e-8) &&
      !NotEqualPoint(TPoint2D{Rect.X2, Rect.Y2}, TPoint2D{FViewRect.X2, FViewRect.Y2}, 1e-8))
    return true;
  // Dashes are made again from the new part (the line type's pattern is
  // the drawing's); a change of bounds an index holds makes it stale.
  if (IsUpdating() || IsIndexed() || HasLineTypePattern()) return false;
  if (const TFigureSide* S = FindFigureSide(); S && S->HasDashes) return false;
  // The order matters: ClipSamples reads FViewRect, and UpdateBounds reads the segment ClipSamples
  // stores.
  FViewRect = Rect;
  ClipSamples();
  UpdateBounds(nullptr);
  return true;
}

// Direction is a unit vector, so T is the signed distance from the base, negative behind it. From
// base (0, 0) heading right, (3, 4) gives T = 3 and the point (3, 0). A point within 1e-8 of the
// line is returned as it is, free of further rounding.
TPoint2D TVxUnboundedLine::NearestOnLine(const TPoint2D& P, double& T) const {
  const TPoint2D U = Direction();
  const TPoint2D D{P.X - FBasePoint.X, P.Y - FBasePoint.Y};
  T = D.X * U.X + D.Y * U.Y;
  // Its distance from the line.
  if (std::fabs(D.X * U.Y - D.Y * U.X) <= 1e-8) return P;
  return TPoint2D{FBasePoint.X + U.X * T, FBasePoint.Y + U.Y * T};
}

// The bounds cover the visible part alone, so they change with the view.
void TVxUnboundedLine::UpdateBounds(IVxAxes*) {
  SetBounds(MakeBoundsRect(FVisibleSegment.P1, FVisibleSegment.P2));
}

void TVxUnboundedLine::GetOSnapPoints(TVxOSnapPointArray& Points) const { Points.clear(); }

bool TVxUnboundedLine::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas || !Axes) return false;
  // The view being drawn, which need not be the active layout's: a paper
  // layout's viewport, a print, a preview.
  TRect2D R;
  // The view must be set before TVxFigure::DoDraw, which would otherwise draw the part cut for
  // another view. With neither a canvas size nor a document the last rectangle stays.
  if (CanvasViewRect(Canvas, Axes, R))
    SetViewRect(R);
  else if (GetDocument())
    SetViewRect(GetViewRect());
  return TVxFigure::DoDraw(Canvas, Axes, Scale, Flags);
}

bool TVxUnboundedLine::GetOutlineSegment(TPoint2D& P1, TPoint2D& P2) const {
  if (SamplePoints().size() != 2) return false;
  P1 = FVisibleSegment.P1;
  P2 = FVisibleSegment.P2;
  return true;
}

TVxPaintKind TVxUnboundedLine::DoPaintSegment(const TVxPaintFrame& Frame, double Scale,
                                              int32_t Flags, TVxPaintSegment& Out,
                                              TVxPaintEnds*) const {
  // The view painted, as DoDraw takes it from the canvas.
  const TVxBitmap* B = Frame.Bitmap();
  const IVxAxes* Axes = Frame.Axes();
  if (!B || !Axes) return TVxPaintKind::Draw;
  const TRect2D R = MakeBoundsRectXY(Axes->PixelToX(0), Axes->PixelToY(B->Height()),
                                     Axes->PixelToX(B->Width()), Axes->PixelToY(0));
  // This method is const and cannot re-clip, so for a view other than the stored one it answers
  // Draw; DoDraw is where the new view is taken.
  if (NotEqualPoint(TPoint2D{R.X1, R.Y1}, TPoint2D{FViewRect.X1, FViewRect.Y1}, 1e-8) ||
      NotEqualPoint(TPoint2D{R.X2, R.Y2}, TPoint2D{FViewRect.X2, FViewRect.Y2}, 1e-8))
    return TVxPaintKind::Draw;
  if (SamplePoints().empty()) return TVxPaintKind::None;
  // Its ends change with the view: none are given to hold.
  return PaintOutlineSegment(Frame, Scale, Flags, Out, nullptr);
}

void TVxUnboundedLine::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  IVxAxes* Axes = GetAxes();
  if (!Axes) return;
  auto* Self = const_cast<TVxUnboundedLine*>(this);
  // The turning grips sit 50 pixels from the base at any zoom: at 0.1 units per pixel that is 5
  // units.
  const double D = 50 * Axes->GetValuePerPixel(0);
  const double A = GetAngle();
  Grips.push_back(TVxGripPoint{Self, gkPoint, 0, FBasePoint, 0});
  Grips.push_back(TVxGripPoint{Self, gkPoint, 1, ShiftPoint(FBasePoint, A, D), 0});
  if (ExtraGripCount() > 1)
    Grips.push_back(TVxGripPoint{Self, gkPoint, 2, ShiftPoint(FBasePoint, A, -D), 0});
}

bool TVxUnboundedLine::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint) return false;
  // Grip 0 carries the whole figure along. Grip 1 aims it: dragged straight above the base it
  // gives 90 degrees. For grip 2 the angle runs from the grip to the base, and a negative angle is
  // ignored.
  if (Grip.Index == 0)
    MoveFromTo(FBasePoint, Grip.Point);
  else if (Grip.Index == 1)
    SetDirection(::GetAngle(FBasePoint, Grip.Point, 1e-8));
  else if (const double A = ::GetAngle(Grip.Point, FBasePoint, 1e-8); A >= 0)
    // The grip behind the base turns the line and stays behind it, so the
    // line keeps its direction.
    SetDirection(A);
  return true;
}

bool TVxUnboundedLine::CanEdit(TVxEdit Edit) const { return Edit != TVxEdit::Extend; }

// Each edit keeps the direction it gives the figure, also where the points
// it makes are rounded far out.
void TVxUnboundedLine::DoMove(double DX, double DY) {
  SetPoints(KeepDirection(MoveSegment(Points(), DX, DY), Direction()));
}

void TVxUnboundedLine::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  // The direction is mirrored in a parallel of the mirror line through the origin, apart from the
  // points: across a vertical line (1, 0) becomes (-1, 0).
  const TSegment2D Unit =
      MirrorSegment(TLine2D{TPoint2D{0, 0}, UnitFromTo(P1, P2)}, TSegment2D{{0, 0}, Direction()});
  SetPoints(KeepDirection(MirrorSegment(TLine2D{P1, P2}, Points()), Unit.P2));
}

void TVxUnboundedLine::DoOffset(double Distance, const TPoint2D& SidePoint) {
  TSegment2D Out;
  OffsetSegment(Points(), SidePoint, Out, Distance);
  SetPoints(KeepDirection(Out, Direction()));
}

void TVxUnboundedLine::DoRotate(const TPoint2D& Base, double Angle) {
  // The points turn about Base, but the direction turns about the origin, since the place of Base
  // has no bearing on it.
  SetPoints(
      KeepDirection(RotateSegment(Base, Points(), Angle), RotatePointAtOrigin(Direction(), Angle)));
}

void TVxUnboundedLine::DoScale(const TPoint2D& Base, double Factor) {
  // A negative factor reverses the direction, and other factors keep it. With a factor of 0 both
  // points fall on Base, and KeepDirection sets the second one apart again.
  const TPoint2D U = Direction();
  const double Sign = Factor < 0 ? -1 : 1;
  SetPoints(KeepDirection(ScaleSegment(Base, Points(), Factor, Factor),
                          TPoint2D{U.X * Sign, U.Y * Sign}));
}

void TVxUnboundedLine::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // The points are copied only between figures of one type; from another kind just what TVxFigure
  // copies is taken.
  if (auto* S = dynamic_cast<const TVxUnboundedLine*>(Source);
      S && S != this && S->GetTypeID() == GetTypeID()) {
    FBasePoint = S->FBasePoint;
    FSecondPoint = S->FSecondPoint;
  }
  Update(nullptr);
}

void TVxUnboundedLine::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // LoadFromStream reads these four numbers in the same order, after the figure's own data; the
  // two methods must change together.
  StreamWriteDouble(Stream, FBasePoint.X);
  StreamWriteDouble(Stream, FBasePoint.Y);
  StreamWriteDouble(Stream, FSecondPoint.X);
  StreamWriteDouble(Stream, FSecondPoint.Y);
}

void TVxUnboundedLine::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  FBasePoint.X = StreamReadDouble(Stream);
  FBasePoint.Y = StreamReadDouble(Stream);
  FSecondPoint.X = StreamReadDouble(Stream);
  FSecondPoint.Y = StreamReadDouble(Stream);
  // The view rectangle is not stored, so it is taken anew once both points are read.
  TakeViewRect();
}

void TVxUnboundedLine::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("BasePoint", Point2DToStr(FBasePoint));
  Node->SetAttribute("SecondPoint", Point2DToStr(FSecondPoint));
}

void TVxUnboundedLine::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  // A missing attribute loads as (0, 0). With both missing the points coincide, and ClipSamples
  // leaves nothing visible.
  FBasePoint = Node->HasAttribute("BasePoint") ? StrToPoint2D(Node->GetAttribute("BasePoint"))
                                               : TPoint2D{0, 0};
  FSecondPoint = Node->HasAttribute("SecondPoint") ? StrToPoint2D(Node->GetAttribute("SecondPoint"))
                                                   : TPoint2D{0, 0};
  TakeViewRect();
}

// ---------------------------------------------------------------------------
// The ray

void TVxRay::SetXData(const TRay2D& Ray) {
  if (!BeforeModify("XData")) return;
  FBasePoint = Ray.Base;
  FSecondPoint = SecondPointAt(Ray.Base, Ray.Angle);
  Update(nullptr);
  AfterModify("XData");
}

// Takes a unit vector instead of an angle, so a ray split off by DoBreakAt keeps its direction
// without a detour through angles.
void TVxRay::SetBaseAlong(const TPoint2D& Base, const TPoint2D& Unit) {
  if (!BeforeModify("XData")) return;
  FBasePoint = Base;
  FSecondPoint = PointAlong(Base, TPoint2D{Unit.X * 100, Unit.Y * 100});
  Update(nullptr);
  AfterModify("XData");
}

// Index / 2 selects the point and the parity the coordinate: 3 is the Y of the second point. Other
// indexes and unchanged values do nothing.
void TVxRay::SetCoord(int32_t Index, double Value) {
  if (Index < 0 || Index > 3) return;
  TPoint2D& Target = Index < 2 ? FBasePoint : FSecondPoint;
  TPoint2D P = Target;
  (Index % 2 == 0 ? P.X : P.Y) = Value;
  if (IsSamePoint(Target, P)) return;
  if (!BeforeModify(RayCoordNames[Index])) return;
  Target = P;
  Update(nullptr);
  AfterModify(RayCoordNames[Index]);
}

void TVxRay::ClipToRect(const TRect2D& Rect, TPoint2DArray& Crossings) const {
  IntersectRayRect(Ray(), Rect, Crossings, 1e-8);
}

void TVxRay::UpdateSamplePoints(IVxAxes*) { ClipSamples(); }

// Measures against the whole ray, not just its visible part. With a pen width of 4 and an aperture
// of 1, Half is 2: distances below 2 hit as inside the stroke, and those from 1 to 3 as near its
// edge.
bool TVxRay::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  if (GetPenWidth() > 0) {
    const double Half = GetPenWidth() / 2.0;
    const double D = DistPointToRay(Point, Ray());
    return Half > D || std::fabs(D - Half) <= Aperture;
  }
  return IsPointOnRay(Point, Ray(), Aperture);
}

bool TVxRay::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  // Bounds() describes the visible part, so this test depends on the view last clipped to, and it
  // is skipped when there is no such part. The crossing test below uses the unclipped ray.
  if (!SamplePoints().empty() && GetRectRelation(Bounds(), R) == 4) return true;
  if (!Crossing) return false;
  TPoint2DArray Crossings;
  IntersectRayRect(Ray(), R, Crossings, 1e-8);
  return !Crossings.empty();
}

void TVxRay::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  IntersectRayWithEntity(Ray(), Other, Points, 1e-8);
}

void TVxRay::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  // The foot is found on the endless line and dropped when it lies behind the base: for a ray from
  // (0, 0) heading right, (3, 4) gives (3, 0) and (-3, 4) gives nothing.
  const TPoint2D Foot = GetPerpFootOnLine(Point, TLine2D{FBasePoint, FSecondPoint});
  if (IsPointOnRay(Foot, Ray(), 1e-8)) Points.push_back(Foot);
}

void TVxRay::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egRay;
  Geometry.Ray = Ray();
  Geometry.Line = TLine2D{FBasePoint, FSecondPoint};
}

// Lifts the base class's ban on Extend: a ray has an end at its base that DoExtend can lengthen.
bool TVxRay::CanEdit(TVxEdit) const { return true; }

// Moves the base backwards to the nearest boundary crossing behind it. The pick must be no farther
// from the start of the visible part than from its end, and something must be visible.
bool TVxRay::DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) {
  if (SamplePoints().empty() || IsEqualPoint(FVisibleSegment.P1, FVisibleSegment.P2, 1e-8))
    return false;
  if (DistPointToPoint(PickPoint, FVisibleSegment.P1) >
      DistPointToPoint(PickPoint, FVisibleSegment.P2))
    return false;
  const double A = GetAngle();
  const TLine2D Line{FBasePoint, FSecondPoint};
  TPoint2DArray Behind, Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B || B == this) continue;
    IntersectLineWithEntity(Line, B, Found, 1e-8);
    for (const TPoint2D& P : Found) {
      const double PA = ::GetAngle(FBasePoint, P, 1e-8);
      // Crossings lie on the ray's own line, so their angle from the base is about A or its
      // opposite, and one degree is ample to tell them apart. For A = 0, 359.9999 still counts as
      // ahead, while (-5, 0) seen from (0, 0) gives 180 and is behind.
      if (PA >= 0 && AngleDiff(PA, A) <= 1.0) continue;  // ahead of the base
      Behind.push_back(P);
    }
  }
  if (Behind.empty()) return false;
  const TPoint2D Target = GetNearestPointOfPoints(Behind, FBasePoint);
  const TPoint2D Unit = Direction();
  // The new base is joined to the old second point, and the direction read beforehand corrects any
  // tilt. From a base at (5, 0) with crossings at (2, 0) and (-3, 0), the new base is (2, 0).
  ApplyEdit([&] { SetPoints(KeepDirection(TSegment2D{Target, FSecondPoint}, Unit)); });
  return true;
}

void TVxRay::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                       double SX, double SY) const {
  auto R = std::make_unique<TVxRay>();
  R->BeginUpdate();
  R->CopyFrom(this);
  // Unequal factors turn the ray: with SX = 2 and SY = 1 the direction (0.6, 0.8) becomes (1.2,
  // 0.8) before normalizing, about 33.7 degrees instead of 53.1. With both factors 1 the copy
  // stays as it is.
  if (!IsEqual(SX, 1.0, 1e-8) || !IsEqual(SY, 1.0, 1e-8)) {
    const TSegment2D S = ScaleSegment(Base, Points(), SX, SY);
    R->SetXData(TRay2D{S.P1, ::GetAngle(TPoint2D{0, 0}, ScaledDirection(Direction(), SX, SY), 0)});
  }
  R->EndUpdate(nullptr);
  Entities.push_back(std::move(R));
}

// Removes the span between two points and adds what remains to Pieces. On a ray from (0, 0)
// heading right, breaks at 7 and 3 are put in order and leave a line from 0 to 3 and a ray from 7.
void TVxRay::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                       std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  const bool Single = IsInvalidPoint(P2);
  // Each point at its nearest place on the ray: behind the base, the base.
  const auto OnRay = [&](const TPoint2D& P, double& T) {
    const TPoint2D Q = NearestOnLine(P, T);
    if (T <= 0 || IsEqualPoint(Q, FBasePoint, 1e-8)) {
      T = 0;
      return FBasePoint;
    }
    return Q;
  };
  double TNear = 0, TFar = 0;
  TPoint2D Near = OnRay(P1, TNear);
  TPoint2D Far = Single ? Near : OnRay(P2, TFar);
  // The span between the two points goes, whichever was picked first.
  if (!Single && TFar < TNear) {
    std::swap(Near, Far);
    std::swap(TNear, TFar);
  }
  auto LineTo = [&](const TPoint2D& End) {
    auto L = std::make_unique<TVxLine>();
    L->BeginUpdate();
    L->CopyFrom(this);
    L->SetXData(TSegment2D{FBasePoint, End});
    L->EndUpdate(nullptr);
    L->Update(nullptr);
    Pieces.push_back(std::move(L));
  };
  auto RayFrom = [&](const TPoint2D& Start) {
    std::unique_ptr<TVxEntity> Copy = Clone();
    auto* R = dynamic_cast<TVxRay*>(Copy.get());
    if (!R) return;
    R->BeginUpdate();
    R->SetBaseAlong(Start, Direction());
    R->EndUpdate(nullptr);
    R->Update(nullptr);
    Pieces.push_back(std::move(Copy));
  };
  // With one point the line from the base to it is the only piece; DoTrim uses this to drop the
  // tail. A point at the base gives no piece.
  if (Single) {
    if (TNear > 0) LineTo(Near);
    return;
  }
  // Both at the base (or behind it) remove nothing.
  if (TFar <= 0) return;
  // The near break is at the base, so a line before it would have no length and only the far ray
  // remains.
  if (TNear <= 0) {
    RayFrom(Far);
    return;
  }
  LineTo(Near);
  RayFrom(Far);
}

// Cuts out the stretch under the pick, between neighbouring crossings. With crossings at 2, 5 and
// 9 from the base, a pick at 6 removes 5 to 9, and a pick at 1 removes the base end up to 2.
void TVxRay::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                    std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  TPoint2DArray Points;
  GetEntityIntersections(this, Boundaries, Points);
  if (Points.empty()) return;
  const TPoint2D Foot = GetPerpFootOnLine(PickPoint, TLine2D{FBasePoint, FSecondPoint});
  const double E = DistPointToPoint(FBasePoint, Foot);
  SortPointsByDistance(Points, FBasePoint);
  // Stands when no crossing lies beyond the pick: After stays invalid, so a pick at 12 in that
  // example leaves the line from the base to 9.
  TPoint2D Before = Points.back();
  TPoint2D After{InvalidValue, InvalidValue};
  for (size_t I = 0; I < Points.size(); ++I) {
    if (DistPointToPoint(FBasePoint, Points[I]) > E) {
      After = Points[I];
      Before = I == 0 ? FBasePoint : Points[I - 1];
      break;
    }
  }
  BreakAt(Before, After, Pieces);
}

std::unique_ptr<TVxEntity> TVxRay::Sample(TVxDocument* Document) {
  auto R = CreateEntity<TVxRay>(Document, false);
  R->BeginUpdate();
  R->SetXData(TRay2D{TPoint2D{2.5, 3.75}, 0});
  R->EndUpdate(nullptr);
  // Called after EndUpdate, so the finished sample is cut to the current view.
  R->TakeViewRect();
  return R;
}
