/*
 * Holds a chain of vertexes, each with a bulge that bends the side to the next vertex and a pair
 * of widths for that side, and turns it into what is drawn, picked, edited and stored. Setters go
 * through BeforeModify, Update and AfterModify; UpdateSamplePoints then leaves wide outlines,
 * sample points, or a flag that the points are made from the vertexes on demand. Bounds, drawing
 * and picking read that result. Many edits convert the vertexes to line and arc pieces and back.
 * Closing is held twice, in FClosed and as a repeated first point, and ApplyClosed brings the two
 * into step.
 */
#include "VxPolyline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "VxHeldValues.h"
#include "VxCanvas.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "geometry/VxGeo2DRange.h"
#include "tables/VxColors.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxSameValue.h"
#include "util/VxStreams.h"
#include "util/VxUtils.h"
#include "util/VxXml.h"

namespace {

// The smaller difference of two directions in degrees, across the 0/360
// seam.
double AngleDiff(double A, double B) {
  // For 359 and 1 the plain difference is 358, which is above 180 and so becomes 2.
  double D = std::fmod(std::fabs(A - B), 360.0);
  return D > 180.0 ? 360.0 - D : D;
}

// The straight chord in place of an arc piece.
void MakeChord(TSegarc2D& S) {
  // Segment stays as it is, so the piece still runs between the same two points. The arc data is
  // reset as well, so that no old centre or angles remain behind a piece that is now straight.
  S.IsArc = false;
  S.Arc = TArc2D{};
  S.Arc.Radius = -1;
}

// The point list of a wide straight piece: the five-point outline, or the
// two points when both widths are 0.
void StraightOutline(const TPoint2D& P1, const TPoint2D& P2, double W1, double W2,
                     TPoint2DArray& Out) {
  // Negative widths count as 0, so callers may pass stored values unchecked.
  W1 = std::max(W1, 0.0);
  W2 = std::max(W2, 0.0);
  if (IsEqual(W1, 0.0) && IsEqual(W2, 0.0)) {
    Out = {P1, P2};
    return;
  }
  // GetAngle answers below 0 when it has no direction to give; such a piece is laid out as if it
  // ran along 0 degrees, which still gives an outline of five points.
  const double A = GetAngle(P1, P2, 1e-8);
  const double Dir = A < 0 ? 0 : A;
  const TPoint2D Q1 = ShiftPoint(P1, Dir + 90, W1 / 2);
  // The corners go along the left side, across the end and back along the right side, and repeat
  // the first corner to close. From (0,0) to (10,0) with widths 2 and 4 they are (0,1), (10,2),
  // (10,-2), (0,-1), (0,1).
  Out = {Q1, ShiftPoint(P2, Dir + 90, W2 / 2), ShiftPoint(P2, Dir - 90, W2 / 2),
         ShiftPoint(P1, Dir - 90, W1 / 2), Q1};
}

// The distance from P to the chain of points (no closing edge); a huge value
// for an empty chain.
double DistPointToChain(const TPoint2D& P, const TPoint2DArray& Points) {
  if (Points.empty()) return 1e300;
  if (Points.size() == 1) return DistPointToPoint(P, Points[0]);
  double Best = 1e300;
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    Best = std::min(Best, DistPointToSegment(P, TSegment2D{Points[I], Points[I + 1]}));
  return Best;
}

// The extension of a straight end piece: the nearest crossing of the
// piece's line with a boundary ahead of the extended end.
bool ExtendSegment(TSegment2D& S, bool AtStart, const TVxEntityArray& Boundaries) {
  // A piece of no length has no direction to extend along.
  if (IsEqualPoint(S.P1, S.P2)) return false;
  // The direction points outwards, away from the piece, at whichever end is to grow.
  const double Direction = AtStart ? GetAngle(S.P2, S.P1, 1e-8) : GetAngle(S.P1, S.P2, 1e-8);
  const TLine2D Line{S.P1, S.P2};
  const TPoint2D Mid = GetMidPoint(S.P1, S.P2);
  TPoint2DArray Candidates, Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B) continue;
    IntersectLineWithEntity(Line, B, Found, 1e-8);
    for (const TPoint2D& P : Found) {
      // Crossings lie on the piece's line, so seen from its middle they are either straight ahead
      // or straight behind. The tolerance of one degree only has to tell these two apart, which
      // leaves ample room for rounding.
      const double A = GetAngle(Mid, P, 1e-8);
      if (A < 0 || AngleDiff(A, Direction) > 1.0) continue;
      // A crossing within the piece would shorten it instead of extending it.
      if (IsPointOnSegment(P, S, 1e-8)) continue;
      Candidates.push_back(P);
    }
  }
  if (Candidates.empty()) return false;
  (AtStart ? S.P1 : S.P2) = GetNearestPointOfPoints(Candidates, AtStart ? S.P1 : S.P2);
  return true;
}

// The extension of an arc end piece along its circle.  AtStart is the
// polyline's start: the arc's first point in traversal order.
bool ExtendArcPiece(TSegarc2D& Piece, bool AtStart, const TVxEntityArray& Boundaries) {
  TArc2D& Arc = Piece.Arc;
  const TCircle2D Circle{Arc.Center, Arc.Radius};
  TPoint2DArray Candidates, Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B) continue;
    IntersectCircleWithEntity(Circle, B, Found, 1e-8);
    for (const TPoint2D& P : Found) {
      const double A = GetAngle(Arc.Center, P, 1e-8);
      // Crossings on the present sweep are passed over, since moving the end there would not
      // lengthen the arc. A negative angle means that the crossing has no direction from the
      // centre.
      if (A < 0 || IsAngleBetween(A, Arc.StartAngle, Arc.EndAngle, 0.0001)) continue;
      Candidates.push_back(P);
    }
  }
  if (Candidates.empty()) return false;
  // Nearest is measured in a straight line from the end being moved, not along the circle.
  const TPoint2D End = AtStart ? Piece.Segment.P1 : Piece.Segment.P2;
  const double A = GetAngle(Arc.Center, GetNearestPointOfPoints(Candidates, End), 1e-8);
  // The traversal start is the StartAngle point of a counter-clockwise arc
  // and the EndAngle point of a clockwise one.
  const bool ChangeStart = AtStart != Arc.IsCW;
  // An angle equal to that of the other end is not taken over, because start and end would then
  // coincide and the sweep would be lost.
  if (ChangeStart) {
    if (NotEqual(A, Arc.EndAngle)) Arc.StartAngle = A;
  } else {
    if (NotEqual(A, Arc.StartAngle)) Arc.EndAngle = A;
  }
  // The piece holds its end points in Segment as well as in the angles of Arc, so Segment has to
  // follow the changed angle before the pieces are turned back into vertexes.
  TPoint2DArray Ends;
  GetArcEndPoints(Arc, Ends);
  if (Ends.size() == 2) Piece.Segment = TSegment2D{Ends[0], Ends[1]};
  return true;
}

// The common settings an exploded or scaled piece takes over.
void TakeCommonSettings(TVxEntity& Target, const TVxEntity& Source) {
  Target.SetLayer(Source.Layer());
  Target.SetColor(Source.Color());
  Target.SetLineType(Source.LineType());
  Target.SetLineWeight(Source.LineWeight());
}

}  // namespace

// ---------------------------------------------------------------------------
// Free helpers

int32_t SplineSegmentCount(size_t Count) {
  // 4 x Count per span up to 256 points; beyond that the spans share a
  // budget of about a quarter million points.
  constexpr size_t Budget = 4 * 256 * 256;
  // 100 points give 400. At 256 points both limits meet at 1024, and 1000 points get 262144 / 1000
  // = 262 instead of 4000.
  const size_t Plain = 4 * Count;
  if (Count == 0) return 0;
  // The empty case has returned above, so this never divides by 0. The floor of 8 takes over from
  // 32768 points on, where the budget alone would leave too few segments to show a curve.
  const size_t Held = std::max<size_t>(8, Budget / Count);
  return static_cast<int32_t>(std::min(Plain, Held));
}

// Gives null when no entity of that type can be made or when one of the named properties cannot be
// written; a half-filled entity is destroyed, not returned. DoScaleXY and Explode take null as the
// sign to fall back on a polyline.
std::unique_ptr<TVxEntity> CreateEntityWithProperties(
    int32_t TypeID, const std::vector<std::pair<const char*, double>>& Values) {
  std::unique_ptr<TVxEntity> E = TVxEntity::CreateByTypeID(TypeID, nullptr, false);
  if (!E) return nullptr;
  // Twice: a setter that adjusts one value to another (an angle equal to
  // the other angle, say) sees the final values on the second pass.
  for (int Pass = 0; Pass < 2; ++Pass)
    for (const auto& [Name, Value] : Values)
      if (!VxWriteProperty(E.get(), Name, QVariant(Value))) return nullptr;
  return E;
}

// ---------------------------------------------------------------------------
// Vertexes, widths, closing

void TVxPolyline::SetVertexes(const TVertexes2D& Value) {
  // The common way in for new vertexes: SetPoints, SetSegarcs, the coordinate setters and the
  // grips all end here. If BeforeModify refuses, nothing has been touched and AfterModify is not
  // called.
  if (!BeforeModify("Vertexes")) return;
  FVertexes = Value;
  // Widths are matched to vertexes by index. A shorter list cuts widths from the end, and added
  // vertexes start with width 0.
  FWidths.resize(FVertexes.size(), TPoint2D{0, 0});
  // The new vertexes decide whether the polyline is closed, not the old FClosed. Moving only the
  // first or only the last vertex of a closed polyline therefore turns FClosed off.
  ApplyClosed(false);
  // Keeps the index used by VertexX, StartWidth and the like within the new list.
  if (FVertexes.empty() || FVertexIndex >= static_cast<int32_t>(FVertexes.size())) FVertexIndex = 0;
  Update(nullptr);
  AfterModify("Vertexes");
}

bool TVxPolyline::SetPoints(const TPoint2DArray& Points) {
  TVertexes2D V;
  V.reserve(Points.size());
  // All bulges become 0, so former arcs turn into straight sides.
  for (const TPoint2D& P : Points) V.push_back(TVertex2D{P, 0});
  SetVertexes(V);
  return true;
}

void TVxPolyline::SetSegarcs(const TSegarc2DArray& Segarcs) {
  TVertexes2D V;
  SegarcsToVertexes(Segarcs, true, V);
  SetVertexes(V);
}

// Replaces the vertexes alone: no BeforeModify, no fitting of the widths, no ApplyClosed and no
// Update. The Do... edits use it, and whoever calls them has to see to the rest. When the
// conversion yields nothing, the old vertexes stay.
void TVxPolyline::SetSegarcsDirect(const TSegarc2DArray& Segarcs) {
  TVertexes2D V;
  SegarcsToVertexes(Segarcs, true, V);
  if (!V.empty()) FVertexes = std::move(V);
}

void TVxPolyline::GetSegarcs(TSegarc2DArray& Segarcs) const {
  VertexesToSegarcs(FVertexes, Segarcs);
}

TSegarc2DArray TVxPolyline::GetSegarcs() const {
  TSegarc2DArray S;
  GetSegarcs(S);
  return S;
}

void TVxPolyline::GetEditSegarcs(TSegarc2DArray& Segarcs) const {
  GetSegarcs(Segarcs);
  // A control-point polyline is drawn as chords between its vertexes, whatever bulges are stored.
  // Measuring, breaking, trimming and extending must work on those same chords.
  if (FSplineFlag == sfCtrlPnts)
    for (TSegarc2D& S : Segarcs) MakeChord(S);
}

// X is the width at the start of the side that begins at the vertex of the same index, Y the width
// at its end. A list of another length is ignored, and negative entries are raised to 0.
void TVxPolyline::SetWidths(const TPoint2DArray& Value) {
  if (Value.size() != FVertexes.size()) return;
  if (!BeforeModify("Widths")) return;
  FWidths = Value;
  for (TPoint2D& W : FWidths) {
    W.X = std::max(W.X, 0.0);
    W.Y = std::max(W.Y, 0.0);
  }
  Update(nullptr);
  AfterModify("Widths");
}

bool TVxPolyline::AddVertex(const TVertex2D& Vertex, float StartWidth, float EndWidth) {
  // Refuses a repeat of the last vertex, which would add a side of no length. The same point with
  // a different bulge is still accepted.
  if (!FVertexes.empty() &&
      IsEqualPoint(FVertexes.back().Point, Vertex.Point,
                   SamePointTolerance(FVertexes, &TVertex2D::Point)) &&
      IsEqual(FVertexes.back().Bulge, Vertex.Bulge))
    return false;
  if (!BeforeModify("AddVertex")) return false;
  FVertexes.push_back(Vertex);
  FWidths.push_back(TPoint2D{std::max(static_cast<double>(StartWidth), 0.0),
                             std::max(static_cast<double>(EndWidth), 0.0)});
  // A vertex added on the first point closes the polyline here.
  ApplyClosed(false);
  const bool Result = Update(nullptr);
  AfterModify("AddVertex");
  return Result;
}

bool TVxPolyline::AddVertexWithWidth(const TVertex2D& Vertex, float Width) {
  return AddVertex(Vertex, Width, Width);
}

void TVxPolyline::SetKnots(const TDoubleDynArray& Value) {
  if (!BeforeModify("Knots")) return;
  FKnots = Value;
  // Only the quadratic and cubic kinds read the knots when points are made, so the others need no
  // regeneration.
  if (FSplineFlag == sfQuadratic || FSplineFlag == sfCubic) Update(nullptr);
  AfterModify("Knots");
}

void TVxPolyline::SetClosed(bool Value) {
  if (Value == FClosed) return;
  if (!BeforeModify("Closed")) return;
  FClosed = Value;
  // Here the flag leads and the vertexes follow. Four corners of a square gain a fifth vertex
  // equal to the first when closed, and lose it again when opened.
  ApplyClosed(true);
  Update(nullptr);
  AfterModify("Closed");
}

void TVxPolyline::SetSplineFlag(TVxSplineFlag Value) {
  if (Value == FSplineFlag) return;
  if (!BeforeModify("SplineFlag")) return;
  // Vertexes, widths and knots stay stored as they are; only the way UpdateSamplePoints reads them
  // changes, so switching back restores the former shape.
  FSplineFlag = Value;
  Update(nullptr);
  AfterModify("SplineFlag");
}

void TVxPolyline::SetUniformWidth(double Value) {
  // A width of 0 is accepted here, which takes all width away, while SetGloablWidth passes on only
  // values above 0.
  if (Value < 0) return;
  if (!BeforeModify("GloablWidth")) return;
  for (TPoint2D& W : FWidths) W = TPoint2D{Value, Value};
  Update(nullptr);
  AfterModify("GloablWidth");
}

// The one width shared by all sides, or -1 when they differ. Widths (2,2), (2,2), (0,0) give 2,
// while (2,2), (3,3), (0,0) give -1.
double TVxPolyline::GetUniformWidth() const {
  if (FWidths.empty() || NotEqual(FWidths[0].X, FWidths[0].Y)) return -1;
  const double W = FWidths[0].X;
  const size_t N = FWidths.size();
  for (size_t I = 1; I + 1 < N; ++I)
    if (NotEqual(FWidths[I].X, W) || NotEqual(FWidths[I].Y, W)) return -1;
  // The last vertex begins no side, so its widths are not drawn. ApplyClosed adds the closing
  // vertex with widths 0, and that must not make an even polyline count as mixed.
  if (N > 1 && W >= 0) {
    const TPoint2D& Last = FWidths.back();
    const bool Zero = IsEqual(Last.X, 0.0) && IsEqual(Last.Y, 0.0);
    if (!Zero && (NotEqual(Last.X, W) || NotEqual(Last.Y, W))) return -1;
  }
  return W;
}

bool TVxPolyline::HasWidths() const {
  // The three spline kinds are drawn as plain curves and never use the widths, even when some are
  // stored.
  if (FSplineFlag != sfStandard && FSplineFlag != sfCtrlPnts) return false;
  // Loading takes the width list as stored, so it can be shorter than the vertex list; it is then
  // disregarded as a whole.
  if (FWidths.size() < FVertexes.size()) return false;
  for (const TPoint2D& W : FWidths)
    if (W.X > 0 || W.Y > 0) return true;
  return false;
}

bool TVxPolyline::IsWideDrawn() const {
  // As of the last regeneration (HasWidths answers False for the spline
  // kinds); before any regeneration there is nothing drawn.
  return FWideDrawn;
}

void TVxPolyline::ApplyClosed(bool Apply) {
  if (FVertexes.empty()) return;
  // Closed means that the last vertex repeats the first within a tolerance taken from the vertexes
  // themselves. A single vertex does not count as closed.
  const bool Ends =
      FVertexes.size() >= 2 && IsEqualPoint(FVertexes.front().Point, FVertexes.back().Point,
                                            SamePointTolerance(FVertexes, &TVertex2D::Point));
  // Without Apply the vertexes are the truth and FClosed is derived from them; with Apply it is
  // the other way round and vertexes are added or removed.
  if (!Apply) {
    FClosed = Ends;
    return;
  }
  if (FClosed) {
    if (Ends) return;
    // The closing side starts at the vertex that was last until now, so the bulge and widths
    // stored there come into effect. The new vertex only marks the end and needs none of its own.
    FVertexes.push_back(TVertex2D{FVertexes.front().Point, 0});
    FWidths.push_back(TPoint2D{0, 0});
  } else {
    if (!Ends) return;
    const size_t N = FVertexes.size() - 1;
    FVertexes.resize(N);
    if (FWidths.size() > N) FWidths.resize(N);
  }
  // Reached only when a vertex was really added or removed; the cases already in step return
  // earlier.
  Update(nullptr);
}

double TVxPolyline::GetLength() const {
  // Spline kinds are measured along their sampled chords and so depend on the last regeneration.
  // The other kinds are measured on the exact pieces.
  if (FSplineFlag >= sfFitting) return GetPolylineLength(FSamplePoints, false);
  TSegarc2DArray S;
  GetEditSegarcs(S);
  return GetSegarcsLength(S);
}

double TVxPolyline::GetArea() const {
  if (FSplineFlag >= sfFitting) return GetPolygonArea(FSamplePoints);
  TSegarc2DArray S;
  GetEditSegarcs(S);
  if (S.empty()) return 0;
  // An open polyline is closed for the measurement by one more piece from its end back to its
  // start. The points (0,0), (4,0), (4,3) thus enclose an area of 6.
  if (!FClosed) S.push_back(MakeSegarcFromPoints(S.back().Segment.P2, S.front().Segment.P1));
  return GetSegarcsArea(S);
}

// ---------------------------------------------------------------------------
// Published forms

void TVxPolyline::SetVertexIndex(int Value) {
  const int Count = VertexCount();
  if (Count > 0 && (Value < 0 || Value >= Count))
    throw EVxError("VertexIndex must in [0-" + std::to_string(Count) + "]");
  // An empty polyline takes any index from 0 up. CoordIndexValid keeps the coordinate accessors at
  // 0 meanwhile, and SetVertexes puts an index beyond the new list back to 0.
  if (Count == 0 && Value < 0)
    throw EVxError("VertexIndex must in [0-" + std::to_string(Count) + "]");
  FVertexIndex = Value;
}

bool TVxPolyline::CoordIndexValid() const {
  return FVertexIndex >= 0 && FVertexIndex < VertexCount();
}

double TVxPolyline::VertexX() const {
  return CoordIndexValid() ? FVertexes[FVertexIndex].Point.X : 0;
}
double TVxPolyline::VertexY() const {
  return CoordIndexValid() ? FVertexes[FVertexIndex].Point.Y : 0;
}
double TVxPolyline::VertexBulge() const {
  return CoordIndexValid() ? FVertexes[FVertexIndex].Bulge : 0;
}

void TVxPolyline::SetVertexValue(int32_t Which, double Value) {
  if (!CoordIndexValid()) return;
  // Changes a copy and hands it to SetVertexes, so that a single coordinate gets the same
  // notification, closing check and regeneration as a whole new list.
  TVertexes2D V = FVertexes;
  TVertex2D& T = V[FVertexIndex];
  (Which == 0 ? T.Point.X : Which == 1 ? T.Point.Y : T.Bulge) = Value;
  SetVertexes(V);
}

void TVxPolyline::SetVertexX(double Value) { SetVertexValue(0, Value); }
void TVxPolyline::SetVertexY(double Value) { SetVertexValue(1, Value); }
void TVxPolyline::SetVertexBulge(double Value) { SetVertexValue(2, Value); }

double TVxPolyline::StartWidth() const {
  // The check is against FWidths and not the vertex count, because a loaded width list may be the
  // shorter of the two.
  if (FVertexes.empty() || FVertexIndex < 0 || FVertexIndex >= static_cast<int32_t>(FWidths.size()))
    return 0;
  return FWidths[FVertexIndex].X;
}

double TVxPolyline::EndWidth() const {
  if (FVertexes.empty() || FVertexIndex < 0 || FVertexIndex >= static_cast<int32_t>(FWidths.size()))
    return 0;
  return FWidths[FVertexIndex].Y;
}

void TVxPolyline::SetWidthValue(int32_t Which, double Value) {
  if (FVertexes.empty() || FVertexIndex < 0 || FVertexIndex >= static_cast<int32_t>(FWidths.size()))
    return;
  // SetWidths does the clamping and reporting, and ignores the change when the lists differ in
  // length.
  TPoint2DArray W = FWidths;
  (Which == 0 ? W[FVertexIndex].X : W[FVertexIndex].Y) = Value;
  SetWidths(W);
}

void TVxPolyline::SetStartWidth(double Value) { SetWidthValue(0, Value); }
void TVxPolyline::SetEndWidth(double Value) { SetWidthValue(1, Value); }

std::string TVxPolyline::GloablWidth() const {
  const double W = GetUniformWidth();
  // Mixed widths show as an empty text, since GetUniformWidth answers -1 for them.
  return W >= 0 ? RealToText(W) : std::string();
}

void TVxPolyline::SetGloablWidth(const std::string& Value) {
  double W = 0;
  // Written as a negated comparison so that a value that is not a number is refused along with 0
  // and negative ones.
  if (!TryStrToFloat(Value, W) || !(W > 0)) return;
  SetUniformWidth(W);
}

// ---------------------------------------------------------------------------
// Regeneration

void TVxPolyline::TaperedArcOutline(const TArc2D& Arc, int32_t Count, double StartWidth,
                                    double EndWidth, TPoint2DArray& Points) {
  Points.clear();
  if (!(Arc.Radius > 0) || IsEqual(Arc.StartAngle, Arc.EndAngle)) return;
  // The wrap carries the sweep across 0 degrees: from 350 to 10 it is 20, not -340.
  const double Sweep = FixAngle(Arc.EndAngle - Arc.StartAngle);
  int32_t N = Count;
  // Without a given count there is about one chord for every two degrees, so a sweep of 90 gets
  // 45, and never fewer than one.
  if (N <= 0) N = std::max<int32_t>(1, static_cast<int32_t>(std::round(Sweep / 2)));
  const double Step = Sweep / N;
  TPoint2DArray Inner(static_cast<size_t>(N) + 1), Outer(static_cast<size_t>(N) + 1);
  for (int32_t K = 0; K <= N; ++K) {
    // K counts in drawing direction. A clockwise arc is drawn from its EndAngle back, so its
    // angles are taken in reverse; otherwise the start width would land on the wrong end.
    const double A = Arc.StartAngle + (Arc.IsCW ? N - K : K) * Step;
    const double T = static_cast<double>(K) / N;
    // Half the width, going evenly from start to end. Widths 2 and 6 give 1 at the start, 2 in the
    // middle and 3 at the end, taken off the radius inside and added outside.
    const double H = StartWidth / 2 + T * (EndWidth - StartWidth) / 2;
    Inner[K] = GetCirclePoint(Arc.Center, Arc.Radius - H, A);
    Outer[K] = GetCirclePoint(Arc.Center, Arc.Radius + H, A);
  }
  // One ring: the inner edge forwards, the outer edge backwards, then the first point again. That
  // makes 2(N + 1) + 1 = 2N + 3 points.
  Points.reserve(2 * static_cast<size_t>(N) + 3);
  Points.insert(Points.end(), Inner.begin(), Inner.end());
  Points.insert(Points.end(), Outer.rbegin(), Outer.rend());
  Points.push_back(Inner.front());
}

void TVxPolyline::BuildWideOutlines(const TSegarc2DArray& Pieces, double UnitsPerPixel) {
  FWideOutlines.resize(Pieces.size());
  for (size_t I = 0; I < Pieces.size(); ++I) {
    const TSegarc2D& S = Pieces[I];
    const double W1 = I < FWidths.size() ? std::max(FWidths[I].X, 0.0) : 0.0;
    const double W2 = I < FWidths.size() ? std::max(FWidths[I].Y, 0.0) : 0.0;
    TPoint2DArray& Out = FWideOutlines[I];
    if (!S.IsArc) {
      StraightOutline(S.Segment.P1, S.Segment.P2, W1, W2, Out);
      continue;
    }
    const int32_t N = GetArcSegmentCount(800, UnitsPerPixel, S.Arc.Radius,
                                         FixAngle(S.Arc.EndAngle - S.Arc.StartAngle));
    if (IsEqual(W1, 0.0) && IsEqual(W2, 0.0))
      ArcToPoints(S.Arc, N, Out, 0);
    else if (IsEqual(W1, W2))
      ArcToPoints(S.Arc, N, Out, W1);
    else
      TaperedArcOutline(S.Arc, N, W1, W2, Out);
  }
}

// The counterpart of BuildWideOutlines for control-point polylines: the sides are chords between
// the points whatever the bulges, so the view scale plays no part. StraightOutline deals with
// negative widths.
void TVxPolyline::BuildWideChordOutlines(const TPoint2DArray& Points) {
  FWideOutlines.clear();
  if (Points.size() < 2) return;
  FWideOutlines.resize(Points.size() - 1);
  for (size_t I = 0; I + 1 < Points.size(); ++I) {
    const double W1 = I < FWidths.size() ? FWidths[I].X : 0.0;
    const double W2 = I < FWidths.size() ? FWidths[I].Y : 0.0;
    StraightOutline(Points[I], Points[I + 1], W1, W2, FWideOutlines[I]);
  }
}

void TVxPolyline::AppendPiecePoints(const TVertex2D& V1, const TVertex2D& V2, double UnitsPerPixel,
                                    TPoint2DArray& Points, TPoint2DArray* Extremes) {
  // Appends to Points without clearing it and gives both ends of the side, so a vertex between two
  // sides occurs twice in a row. Whoever calls it side by side has to start with empty lists.
  const TPoint2D& P1 = V1.Point;
  const TPoint2D& P2 = V2.Point;
  const double DX = P2.X - P1.X, DY = P2.Y - P1.Y;
  const double C = std::sqrt(DX * DX + DY * DY);
  const double B = V1.Bulge;
  // A side without bulge is straight, and one without length would divide by C = 0 below.
  if (IsEqual(B, 0.0) || IsEqual(C, 0.0)) {
    Points.push_back(P1);
    Points.push_back(P2);
    return;
  }
  // The arc of the bulge in plain vector form (the same arc as
  // VertexesToSegarc gives): sagitta S = B x C / 2 to the right of the
  // chord, the centre on the chord's normal, the sweep 4 atan |B|.
  const double NX = -DY / C, NY = DX / C;  // left normal of P1 -> P2
  // From (0,0) to (2,0) with bulge 0.5: H = 1, S = 0.5, Signed = 1.25 / 1 = 1.25. The centre is
  // 1.25 - 0.5 = 0.75 above the chord, so the arc dips to 0.75 - 1.25 = -0.5, which is the
  // sagitta, on the right of the chord.
  const double H = C / 2, S = B * H;
  const double Signed = (H * H + S * S) / (2 * S);
  const double R = std::fabs(Signed);
  // Halving before adding keeps the sum in range even for very large coordinates.
  const TPoint2D Mid{P1.X / 2 + P2.X / 2, P1.Y / 2 + P2.Y / 2};
  const TPoint2D Center{Mid.X + NX * (Signed - S), Mid.Y + NY * (Signed - S)};
  const double Sweep = 4 * std::atan(std::fabs(B)) * (180 / M_PI);
  // The arc's own extremes: an axis point of its circle lies on it when it
  // is on the side of the chord where the arc bulges (towards -S x normal).
  const double Side = -S;
  for (int32_t K = 0; Extremes && K < 4; ++K) {
    const TPoint2D Q{Center.X + (K == 0   ? R
                                 : K == 1 ? -R
                                          : 0),
                     Center.Y + (K == 2   ? R
                                 : K == 3 ? -R
                                          : 0)};
    // An axis point exactly at the height of the chord's middle does not count. A half circle that
    // starts or ends on an axis point loses nothing by this, as its end points are in Points
    // already.
    if (((Q.X - Mid.X) * NX + (Q.Y - Mid.Y) * NY) * Side > 0) Extremes->push_back(Q);
  }
  // Sweeps below 80 degrees that span less than two chords on screen get one
  // chord (what GetArcSegmentCount answers for them), without asking it.
  int32_t N = 1;
  const double Scale = UnitsPerPixel > 0 ? UnitsPerPixel : 1.0;
  if (Sweep >= 80 || std::sqrt(800 * R / Scale) * 0.3222 * (Sweep / 360) >= 1.5)
    N = GetArcSegmentCount(800, UnitsPerPixel, R, Sweep);
  Points.push_back(P1);
  if (N > 1) {
    // Counter-clockwise for a positive bulge.
    const double Step = (B > 0 ? 1 : -1) * (Sweep / N) * (M_PI / 180);
    const double CS = std::cos(Step), SN = std::sin(Step);
    double VX = P1.X - Center.X, VY = P1.Y - Center.Y;
    for (int32_t K = 1; K < N; ++K) {
      const double X = VX * CS - VY * SN;
      VY = VX * SN + VY * CS;
      VX = X;
      Points.push_back(TPoint2D{Center.X + VX, Center.Y + VY});
    }
  }
  // The end is the stored vertex itself, not the last turned vector, so rounding from the steps
  // cannot open a gap to the next side.
  Points.push_back(P2);
}

void TVxPolyline::MakeSamplePoints(TPoint2DArray& Points) const {
  Points.clear();
  // Without FMadeOutline the points are in FSamplePoints or FWideOutlines and nothing is to be
  // made here. The scale used is the one noted at the last regeneration, so the same chords come
  // out each time.
  if (!FMadeOutline) return;
  Points.reserve(FVertexes.size() * 3);
  for (size_t I = 0; I + 1 < FVertexes.size(); ++I)
    AppendPiecePoints(FVertexes[I], FVertexes[I + 1], FMadeUnitsPerPixel, Points, nullptr);
}

// Made is only working space: the result refers either to it or to FSamplePoints. The caller must
// keep Made alive for as long as the result is used.
const TPoint2DArray& TVxPolyline::Outline(TPoint2DArray& Made) const {
  if (!FMadeOutline) return FSamplePoints;
  MakeSamplePoints(Made);
  return Made;
}

void TVxPolyline::UpdateSamplePoints(IVxAxes* Axes) {
  // All three results are cleared first, because the cases below fill only one of them and the
  // readers tell the form by which one is set.
  FSamplePoints.clear();
  FMadeOutline = false;
  FWideOutlines.clear();
  const bool Wide = HasWidths();
  FWideDrawn = Wide;
  // The widths replace the line weight, so a wide polyline carries no pen width of its own.
  if (Wide) StorePenWidth(0);
  // Without axes one drawing unit is taken as one pixel.
  const double UnitsPerPixel = Axes ? Axes->GetValuePerPixel(0) : 1.0;
  FMadeUnitsPerPixel = UnitsPerPixel;
  switch (FSplineFlag) {
    case sfStandard: {
      if (FVertexes.size() < 2) break;
      if (Wide) {
        TSegarc2DArray Pieces;
        GetSegarcs(Pieces);
        BuildWideOutlines(Pieces, UnitsPerPixel);
        break;
      }
      // A narrow polyline of lines and arcs stores no points: Outline and UpdateBounds make them
      // from the vertexes when needed. FMadeUnitsPerPixel must be set by then, as it decides the
      // number of chords.
      FMadeOutline = true;
      UseMadeSamplePoints(-1);
      break;
    }
    case sfCtrlPnts: {
      TPoint2DArray Points;
      Points.reserve(FVertexes.size());
      for (const TVertex2D& V : FVertexes) Points.push_back(V.Point);
      if (Wide)
        BuildWideChordOutlines(Points);
      else
        FSamplePoints = std::move(Points);
      break;
    }
    case sfFitting:
    case sfQuadratic:
    case sfCubic: {
      TPoint2DArray Points;
      Points.reserve(FVertexes.size());
      for (const TVertex2D& V : FVertexes) Points.push_back(V.Point);
      // FKnots goes only to the quadratic and cubic samplers; the fitting kind gets the points and
      // the closed flag alone.
      const int32_t Segments = SplineSegmentCount(Points.size());
      if (FSplineFlag == sfFitting)
        FitCubicSplinePoints(Points, Segments, FClosed, FSamplePoints);
      else if (FSplineFlag == sfQuadratic)
        SampleQuadraticBSpline(Points, Segments, FClosed, FKnots, FSamplePoints);
      else
        SampleCubicBSpline(Points, Segments, FClosed, FKnots, FSamplePoints);
      break;
    }
  }
}

// Regenerates when the view scale has moved too far from the one the arc chords were made for. The
// other kinds do not use the scale for their points and answer false.
bool TVxPolyline::FollowView(IVxAxes* Axes, bool FinerOnly) {
  if (!Axes || FSplineFlag != sfStandard) return false;
  const double Scale = Axes->GetValuePerPixel(0);
  // The chords of its arcs grow with the root of the zoom: they are kept
  // from a quarter of the scale they were made at to sixteen times it (as
  // FollowChords keeps half to four times the count).
  if (FMadeUnitsPerPixel == Scale) return false;
  // FinerOnly regenerates as soon as the view shows more detail than the chords were made for, and
  // never for a coarser view. Otherwise chords made at 1 unit per pixel last from 0.25 to 16; at
  // 0.2 the test 1 <= 0.8 fails and they are made anew.
  if (FinerOnly ? FMadeUnitsPerPixel <= Scale
                : FMadeUnitsPerPixel > 0 && Scale <= 16 * FMadeUnitsPerPixel &&
                      FMadeUnitsPerPixel <= 4 * Scale)
    return false;
  const bool Arcs = std::any_of(FVertexes.begin(), FVertexes.end(),
                                [](const TVertex2D& V) { return !IsEqual(V.Bulge, 0.0); });
  // Straight pieces are the same at every scale.
  if (!Arcs) {
    // Noting the scale lets the next call at the same zoom stop at the first comparison, without
    // looking through the vertexes again.
    FMadeUnitsPerPixel = Scale;
    return false;
  }
  return Update(Axes);
}

void TVxPolyline::UpdateBounds(IVxAxes*) {
  // Reads what UpdateSamplePoints left, so that has to run first. Wide polylines are bounded by
  // their outlines, widths included.
  if (IsWideDrawn() && !FWideOutlines.empty()) {
    TRect2D R = GetPointsBounds(FWideOutlines.front());
    for (size_t I = 1; I < FWideOutlines.size(); ++I)
      if (!FWideOutlines[I].empty()) R = UnionRects(R, GetPointsBounds(FWideOutlines[I]));
    SetBounds(R);
    return;
  }
  if (!FMadeOutline) {
    SetBounds(GetPointsBounds(FSamplePoints));
    return;
  }
  // The arcs themselves, not only their chords: the snap points on an arc
  // (middle, quadrants) lie inside the bounds.
  static thread_local TPoint2DArray Points, Extremes;
  // The two lists are kept between calls to save allocations. AppendPiecePoints only adds, so what
  // the previous polyline left must be cleared here.
  Points.clear();
  Extremes.clear();
  for (size_t I = 0; I + 1 < FVertexes.size(); ++I)
    AppendPiecePoints(FVertexes[I], FVertexes[I + 1], FMadeUnitsPerPixel, Points, &Extremes);
  TRect2D R = GetPointsBounds(Points);
  // The arc extremes widen the box beyond the chords: a half circle drawn as one chord would
  // otherwise have bounds of no height.
  if (!Points.empty())
    for (const TPoint2D& P : Extremes) {
      R.X1 = std::min(R.X1, P.X);
      R.Y1 = std::min(R.Y1, P.Y);
      R.X2 = std::max(R.X2, P.X);
      R.Y2 = std::max(R.Y2, P.Y);
    }
  SetBounds(R);
}

// ---------------------------------------------------------------------------
// Drawing

void TVxPolyline::DrawWide(TVxCanvas* Canvas, TColor Color, IVxAxes* Axes) const {
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Width = 1;
  Pen.Geometric = false;
  const bool Selected = GetFlag(efSelected);
  // The selection look: the selection colour hatched over the background
  // (the canvas has no bitmap brushes; this is the same two-colour pattern).
  const TColor Back = Selected ? GetBackColor() : Color;
  TPointArray Pixels;
  for (const TPoint2DArray& Outline : FWideOutlines) {
    // A straight piece without width has an outline of two points and is drawn as a line of one
    // pixel.
    if (Outline.size() == 2) {
      Pen.Style = Selected ? psDot : psSolid;
      Pen.Color = Selected ? SelectionColor : Color;
      Canvas->MoveTo(Axes->XToPixel(Outline[0].X), Axes->YToPixel(Outline[0].Y));
      Canvas->LineTo(Axes->XToPixel(Outline[1].X), Axes->YToPixel(Outline[1].Y));
      continue;
    }
    if (Outline.size() < 3) continue;
    Pixels.resize(Outline.size());
    for (size_t I = 0; I < Outline.size(); ++I)
      Pixels[I] = TPoint{Axes->XToPixel(Outline[I].X), Axes->YToPixel(Outline[I].Y)};
    if (Selected) {
      // Two passes: first the background colour without an edge, then the hatching with a dotted
      // edge. Without the first pass, whatever lies beneath would show between the hatch lines.
      Pen.Style = psClear;
      Canvas->Brush().Style = bsSolid;
      Canvas->Brush().Color = Back;
      Canvas->Polygon(Pixels);
      Canvas->Brush().Style = bsDiagCross;
      Canvas->Brush().Color = SelectionColor;
      Pen.Style = psDot;
      Pen.Color = SelectionColor;
      Canvas->Polygon(Pixels);
    } else {
      Pen.Style = psSolid;
      Pen.Color = Color;
      Canvas->Brush().Style = bsSolid;
      Canvas->Brush().Color = Color;
      Canvas->Polygon(Pixels);
    }
  }
  // Leaves the brush clear, so that what is drawn next on this canvas is not filled by accident.
  Canvas->Brush().Style = bsClear;
}

bool TVxPolyline::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Factor, int32_t Flags) {
  if (IsWideDrawn()) {
    if (!Canvas || !Axes) return false;
    DrawWide(Canvas, GetDrawColor(Flags), Axes);
    return true;
  }
  // The line weight at the caller's factor, as every other entity draws it
  // (a print or a zoomed paper layout passes its own).
  return TVxFigure::DoDraw(Canvas, Axes, Factor, Flags);
}

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxPolyline::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  if (FVertexes.size() < 2) return;
  // A grip holds a changeable pointer to its entity, although collecting grips changes nothing
  // here.
  auto* Self = const_cast<TVxPolyline*>(this);
  // First one point grip per vertex, then one move grip in the middle of each bulged side, indexed
  // by the vertex that starts the side. MoveGripPoint relies on this pairing of kind and index.
  for (size_t I = 0; I < FVertexes.size(); ++I)
    Grips.push_back(TVxGripPoint{Self, gkPoint, static_cast<int32_t>(I), FVertexes[I].Point, 0});
  for (size_t I = 0; I + 1 < FVertexes.size(); ++I) {
    if (IsEqual(FVertexes[I].Bulge, 0.0)) continue;
    const TSegarc2D S = VertexesToSegarc(FVertexes[I], FVertexes[I + 1]);
    if (!S.IsArc) continue;
    Grips.push_back(TVxGripPoint{Self, gkMove, static_cast<int32_t>(I), GetArcMidPoint(S.Arc), 0});
  }
}

bool TVxPolyline::MoveGripPoint(const TVxGripPoint& Grip) {
  const int32_t Count = VertexCount();
  if (Grip.Kind == gkPoint) {
    if (Grip.Index >= 0 && Grip.Index < Count) {
      TVertexes2D V = FVertexes;
      V[Grip.Index].Point = Grip.Point;
      SetVertexes(V);
    }
    return true;
  }
  if (Grip.Kind == gkMove) {
    if (Grip.Index >= 0 && Grip.Index < Count && NotEqual(FVertexes[Grip.Index].Bulge, 0.0)) {
      const TVertex2D& V1 = FVertexes[Grip.Index];
      const TVertex2D& V2 = FVertexes[(Grip.Index + 1) % Count];
      const TSegarc2D S = VertexesToSegarc(V1, V2);
      if (S.IsArc) {
        // The new arc keeps both ends of the side and passes through the dragged point. On the
        // side from (0,0) to (2,0), a drag to (1,-1) gives a half circle, that is a bulge of 1.
        const TPoint2D A = GetCirclePoint(S.Arc.Center, S.Arc.Radius, S.Arc.StartAngle);
        const TPoint2D B = GetCirclePoint(S.Arc.Center, S.Arc.Radius, S.Arc.EndAngle);
        const TArc2D Arc = MakeArcFrom3Points(A, Grip.Point, B);
        TVertexes2D V = FVertexes;
        // Kept to 12 significant digits: a drag there and back gives the
        // stored bulge again, not one a rounding error away from it.
        V[Grip.Index].Bulge = StrToFloat(FloatToStrG(GetArcBulge(V1.Point, V2.Point, Arc), 12));
        // V1 and V2 refer into FVertexes, so the bulge has to be worked out before SetVertexes
        // replaces that list.
        SetVertexes(V);
      }
    }
    return true;
  }
  return false;
}

void TVxPolyline::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  TSegarc2DArray S;
  GetSegarcs(S);
  const size_t N = S.size();
  if (N == 0) return;
  auto* Self = const_cast<TVxPolyline*>(this);
  auto AngleOf = [](const TSegarc2D& P) {
    // Arcs have no single direction and carry the angle -1.
    return P.IsArc ? -1.0 : GetAngle(P.Segment.P1, P.Segment.P2, 1e-8);
  };
  // An open polyline of three sides gives four points of kind 1 at the ends of its sides, three of
  // kind 2 at their middles and two of kind 256 where sides meet. A closed one adds a meeting
  // point at its start, hence the count of Junctions.
  for (const TSegarc2D& P : S) {
    const double A = AngleOf(P);
    Points.push_back(TVxOSnapPoint{Self, 1, P.Segment.P1, A});
    const TPoint2D Mid = P.IsArc ? GetArcMidPoint(P.Arc) : GetMidPoint(P.Segment.P1, P.Segment.P2);
    Points.push_back(TVxOSnapPoint{Self, 2, Mid, A});
  }
  Points.push_back(TVxOSnapPoint{Self, 1, S.back().Segment.P2, AngleOf(S.back())});
  const size_t Junctions = FClosed ? N : N - 1;
  for (size_t J = 0; J < Junctions; ++J)
    Points.push_back(TVxOSnapPoint{Self, 256, S[J].Segment.P2, AngleOf(S[J])});
  TPoint2DArray Quadrants;
  for (const TSegarc2D& P : S) {
    if (!P.IsArc) continue;
    GetArcQuadrantPoints(P.Arc, Quadrants);
    for (const TPoint2D& Q : Quadrants) Points.push_back(TVxOSnapPoint{Self, 16, Q, -1});
  }
}

bool TVxPolyline::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  const double Aperture = PickAperture();
  if (IsWideDrawn() && !FWideOutlines.empty()) {
    // Only outlines with an area are tested here; DrawWide likewise fills only those with three
    // points or more.
    for (const TPoint2DArray& Outline : FWideOutlines)
      if (Outline.size() > 2 && IsPointInPolygon(Point, Outline, Aperture)) return true;
    return false;
  }
  TPoint2DArray Made;
  const TPoint2DArray& Points = Outline(Made);
  if (GetPenWidth() > 0) {
    // Measured to the drawn curve itself (a closed one ends where it starts).
    const double Half = GetPenWidth() / 2.0;
    const double D = DistPointToChain(Point, Points);
    // Together the two tests accept any distance up to Half + Aperture: with 3 and 1, a point 4
    // away still hits.
    if (D < Half || std::fabs(D - Half) <= Aperture) return true;
  } else if (IsPointOnPolyline(Point, Points, Aperture)) {
    return true;
  }
  // The inside of a filled polyline counts as well, practically without tolerance, since its edge
  // has been tested above with the aperture.
  return GetFilled() && Points.size() > 2 && IsPointInPolygon(Point, Points, 1e-15);
}

bool TVxPolyline::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  // Puts the corners in order, because a selection rectangle may be dragged in any direction.
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  // The bounds alone settle this case, which is why UpdateBounds takes in the true extent of arcs.
  // Without Crossing nothing else can select the polyline.
  if (GetRectRelation(Bounds(), R) == 4) return true;
  if (!Crossing) return false;
  if (IsWideDrawn() && !FWideOutlines.empty()) {
    for (const TPoint2DArray& Outline : FWideOutlines)
      if (IsPolylineCrossRect(R, Outline)) return true;
    return false;
  }
  TPoint2DArray Made;
  return IsPolylineCrossRect(R, Outline(Made));
}

void TVxPolyline::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  // The standard kind meets others with its exact arcs, independent of the zoom; the other kinds
  // are taken by their sampled points.
  if (FSplineFlag == sfStandard)
    IntersectSegarcsWithEntity(GetSegarcs(), Other, Points, 1e-8);
  else
    IntersectPolylineWithEntity(FSamplePoints, Other, Points, 1e-8);
}

void TVxPolyline::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  if (FSplineFlag != sfStandard && FSplineFlag != sfCtrlPnts) return;
  for (size_t I = 0; I + 1 < FVertexes.size(); ++I) {
    // Bulged sides are left out for the standard kind, but a control-point polyline draws its
    // sides as chords, so there they count as straight.
    if (FSplineFlag == sfStandard && NotEqual(FVertexes[I].Bulge, 0.0)) continue;
    const TSegment2D S{FVertexes[I].Point, FVertexes[I + 1].Point};
    const TPoint2D Foot = GetPerpFootOnLine(Point, TLine2D{S.P1, S.P2});
    // The foot must lie on the side itself. For the side (0,0) to (10,0) the point (5,3) has its
    // foot at (5,0), while (12,3) has none. The first side with a foot ends the search.
    if (IsPointOnSegment(Foot, S, 1e-8)) {
      Points.push_back(Foot);
      return;
    }
  }
}

void TVxPolyline::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  // Makes the same choice as Intersect, so this polyline offers the same curve whether it asks or
  // is asked.
  if (FSplineFlag == sfStandard) {
    Geometry.Kind = egSegarcs;
    GetSegarcs(Geometry.Segarcs);
  } else {
    Geometry.Kind = egPolyline;
    Geometry.Points = FSamplePoints;
  }
}

void TVxPolyline::GetNearestGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egSegarcs;
  GetSegarcs(Geometry.Segarcs);
}

// ---------------------------------------------------------------------------
// Edits

bool TVxPolyline::CanEdit(TVxEdit) const { return true; }

namespace {

// A box holding the circle of the side from P1 to P2 of that bulge; false
// for a side the pieces take as straight whatever the edit (a bulge of 0
// within 1e-8, a side of no length).  The circle lies within its radius,
// C/4 (1/b + b), of its centre, and the centre C/4 |1/b - b| from the
// chord's middle: within C/2 max(1/b, b) of the middle.  No number is
// squared on the way, so a circle past the range gives a box past it.
bool SideCircleBox(const TPoint2D& P1, const TPoint2D& P2, double Bulge, TRect2D& Box) {
  const double B = std::fabs(Bulge);
  if (IsEqual(B, 0.0, 1e-8)) return false;
  // Halving the coordinates first keeps their difference in range even when they are at opposite
  // ends of it.
  const double C = std::hypot(P2.X / 2 - P1.X / 2, P2.Y / 2 - P1.Y / 2) * 2;
  if (C == 0) return false;
  // For the side (0,0) to (2,0) with bulge 0.5 this is 1 x 2 = 2. The centre lies 0.75 from the
  // middle and the radius is 1.25, which together reach exactly 2.
  const double Reach = C / 2 * std::max(1 / B, B);
  const TPoint2D Mid{P1.X / 2 + P2.X / 2, P1.Y / 2 + P2.Y / 2};
  Box = TRect2D{Mid.X - Reach, Mid.Y - Reach, Mid.X + Reach, Mid.Y + Reach};
  return true;
}

}  // namespace

bool TVxPolyline::RecordBox(TRect2D& Box) const {
  // Vertices with bulges and widths only: the vertices, what the bulges
  // draw, the whole circle of each bulged side (its centre and radius are
  // what a regeneration makes of the side, however little of the circle
  // the side draws), and the widest width a length about them.
  if (FSplineFlag != sfStandard || !FKnots.empty() || FVertexes.empty()) return false;
  // Starts from the bounds of the last regeneration and only ever grows from there.
  TRect2D B = Bounds();
  const auto Take = [&B](const TRect2D& R) {
    B.X1 = std::min(B.X1, R.X1);
    B.Y1 = std::min(B.Y1, R.Y1);
    B.X2 = std::max(B.X2, R.X2);
    B.Y2 = std::max(B.Y2, R.Y2);
  };
  double W = 0;
  for (const TPoint2D& P : FWidths) W = std::max({W, std::fabs(P.X), std::fabs(P.Y)});
  for (size_t I = 0; I < FVertexes.size(); ++I) {
    const TPoint2D& P = FVertexes[I].Point;
    Take(TRect2D{P.X, P.Y, P.X, P.Y});
    TRect2D Circle;
    // The last vertex starts no side, so its bulge is not looked at. A circle out of range leaves
    // no usable box, and Box stays unset.
    if (I + 1 < FVertexes.size() &&
        SideCircleBox(P, FVertexes[I + 1].Point, FVertexes[I].Bulge, Circle)) {
      if (!VxBoundsFit(Circle)) return false;
      Take(Circle);
    }
  }
  // The widest stored width, not half of it, is added on all four sides, which is more than the
  // drawn width needs.
  Box = TRect2D{B.X1 - W, B.Y1 - W, B.X2 + W, B.Y2 + W};
  return true;
}

bool TVxPolyline::BulgedSidesFit() const {
  TRect2D Circle;
  for (size_t I = 0; I + 1 < FVertexes.size(); ++I)
    if (SideCircleBox(FVertexes[I].Point, FVertexes[I + 1].Point, FVertexes[I].Bulge, Circle) &&
        !VxBoundsFit(Circle))
      return false;
  return true;
}

void TVxPolyline::DoMove(double DX, double DY) {
  // A bulge depends only on the shape of its side, so moving leaves bulges and widths alone.
  for (TVertex2D& V : FVertexes) V.Point = TPoint2D{V.Point.X + DX, V.Point.Y + DY};
}

void TVxPolyline::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  // Mirroring reverses the sense of each arc, so it is done on the pieces, and the bulges are
  // worked out afresh when they are turned back into vertexes.
  TSegarc2DArray S, Out;
  GetSegarcs(S);
  MirrorSegarcs(TLine2D{P1, P2}, S, Out);
  SetSegarcsDirect(Out);
}

void TVxPolyline::DoOffset(double Distance, const TPoint2D& SidePoint) {
  TSegarc2DArray S, Out;
  GetSegarcs(S);
  if (S.empty()) return;
  OffsetSegarcs(S, SidePoint, Out, Distance);
  SetSegarcsDirect(Out);
}

void TVxPolyline::DoRotate(const TPoint2D& Base, double Angle) {
  TSegarc2DArray S, Out;
  GetSegarcs(S);
  RotateSegarcs(Base, S, Out, Angle);
  SetSegarcsDirect(Out);
}

void TVxPolyline::DoScale(const TPoint2D& Base, double Factor) {
  // Every side keeps its shape: the vertices are scaled and each bulge
  // stays exactly as it is (a negative factor turns the polyline a half
  // turn about Base, which keeps the sense of every arc).
  for (TVertex2D& V : FVertexes) V.Point = ScalePoint(Base, V.Point, Factor, Factor);
  // Widths grow with the size of the factor and not its sign: -2 turns a width of 3 into 6, where
  // a negative width would be drawn as none.
  const double F = std::fabs(Factor);
  for (TPoint2D& W : FWidths) W = TPoint2D{W.X * F, W.Y * F};
}

bool TVxPolyline::DoExtend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) {
  // A closed polyline has no free end, and a spline has no end piece that could be lengthened
  // along a line or circle.
  if (FClosed || FSplineFlag >= sfFitting) return false;
  TSegarc2DArray S;
  GetEditSegarcs(S);
  if (S.empty()) return false;
  bool AtStart;
  // With a single piece the end nearer to the pick is extended. With several, the pick must fall
  // on the first or last piece, and a pick on a middle piece changes nothing.
  if (S.size() == 1) {
    AtStart =
        DistPointToPoint(PickPoint, S[0].Segment.P2) > DistPointToPoint(PickPoint, S[0].Segment.P1);
  } else {
    const TPoint2D Near = GetNearestPointOnSegarcs(PickPoint, S);
    if (IsPointOnSegarc(Near, S.front(), 1e-8))
      AtStart = true;
    else if (IsPointOnSegarc(Near, S.back(), 1e-8))
      AtStart = false;
    else
      return false;
  }
  // Piece refers into S, so the changed end is already in place when S is converted to vertexes
  // below.
  TSegarc2D& Piece = AtStart ? S.front() : S.back();
  bool Found;
  if (Piece.IsArc) {
    Found = ExtendArcPiece(Piece, AtStart, Boundaries);
  } else {
    TSegment2D Seg = Piece.Segment;
    Found = ExtendSegment(Seg, AtStart, Boundaries);
    if (Found) Piece = SegmentToSegarc(Seg);
  }
  if (!Found) return false;
  TVertexes2D V;
  SegarcsToVertexes(S, true, V);
  if (V.empty()) return false;
  // Bulges of the chords of a control-point polyline stay as stored.
  if (FSplineFlag == sfCtrlPnts && V.size() == FVertexes.size())
    for (size_t I = 0; I < V.size(); ++I) V[I].Bulge = FVertexes[I].Bulge;
  // The vertexes are put in only here, once everything has succeeded; the returns above leave the
  // polyline as it was.
  ApplyEdit([&] { FVertexes = std::move(V); });
  return true;
}

void TVxPolyline::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                            double SX, double SY) const {
  // With equal factors arcs remain arcs and the result is one polyline. With different ones a
  // circle turns into an ellipse, which a bulge cannot express, so the polyline falls apart into
  // lines and elliptical arcs.
  if (IsEqual(SX, SY)) {
    auto P = std::make_unique<TVxPolyline>();
    P->BeginUpdate();
    P->CopyFrom(this);
    TSegarc2DArray S, Out;
    GetSegarcs(S);
    ScaleSegarcs(Base, S, Out, SX);
    P->SetSegarcs(Out);
    const double F = std::fabs(SX);
    // Must come after SetSegarcs, which fits the width list to the new vertexes.
    for (TPoint2D& W : P->FWidths) W = TPoint2D{W.X * F, W.Y * F};
    P->EndUpdate(nullptr);
    Entities.push_back(std::move(P));
    return;
  }
  TSegarc2DArray S;
  GetSegarcs(S);
  for (const TSegarc2D& Piece : S) {
    if (!Piece.IsArc) {
      auto L = std::make_unique<TVxLine>();
      L->BeginUpdate();
      // The qualified call copies only the figure's own settings, as a line has no use for
      // vertexes and widths.
      L->TVxFigure::CopyFrom(this);
      L->SetXData(ScaleSegment(Base, Piece.Segment, SX, SY));
      L->EndUpdate(nullptr);
      Entities.push_back(std::move(L));
      continue;
    }
    // With factors 2 and 1, an arc of radius 1 lies on an ellipse with radii 2 and 1.
    const TEllipse2D E = ScaleArcToEllipse(Base, Piece.Arc, SX, SY);
    std::unique_ptr<TVxEntity> Ellipse =
        CreateEntityWithProperties(tidEllipse, {{"CenterX", E.Center.X},
                                                {"CenterY", E.Center.Y},
                                                {"MajorRadius", E.RadiusX},
                                                {"MinorRadius", E.RadiusY},
                                                {"Rotation", E.Rotation},
                                                {"StartAngle", E.StartAngle},
                                                {"EndAngle", E.EndAngle}});
    if (Ellipse) {
      Ellipse->BeginUpdate();
      // Only the entity and figure parts: the geometry stays.
      if (auto* F = dynamic_cast<TVxFigure*>(Ellipse.get())) F->TVxFigure::CopyFrom(this);
      Ellipse->EndUpdate(nullptr);
      Entities.push_back(std::move(Ellipse));
      continue;
    }
    // Without an ellipse class the elliptical arc is kept as a polyline of
    // its sampled points.
    TPoint2DArray Points;
    EllipseToPoints(E, 0, Points, 0);
    auto P = std::make_unique<TVxPolyline>();
    P->BeginUpdate();
    P->TVxFigure::CopyFrom(this);
    P->SetPoints(Points);
    P->EndUpdate(nullptr);
    Entities.push_back(std::move(P));
  }
}

void TVxPolyline::DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                            std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  if (FSplineFlag >= sfFitting) return;
  TSegarc2DArray S;
  GetEditSegarcs(S);
  if (S.empty()) return;
  TSegarc2DArrays Parts;
  // BreakSegarcs needs to know about closing, since on a closed polyline the remaining part can
  // run across the start point.
  BreakSegarcs(S, P1, P2, Parts, FClosed);
  // One part as long as the whole removes nothing (both points at or beyond
  // one end, one point on a closed polyline): the polyline stays.
  if (Parts.size() == 1) {
    const double Whole = GetSegarcsLength(S);
    // The tolerance grows with the length but never falls below 1e-9; at a length of 5000 it is
    // 0.000005.
    if (IsEqual(GetSegarcsLength(Parts[0]), Whole, 1e-9 * std::max(1.0, Whole))) return;
  }
  for (const TSegarc2DArray& Part : Parts) {
    if (Part.empty()) continue;
    // Each part is a clone, so it keeps layer, colour and other settings; SetSegarcs then gives it
    // its own vertexes and closing state.
    std::unique_ptr<TVxEntity> Copy = Clone();
    auto* P = dynamic_cast<TVxPolyline*>(Copy.get());
    if (!P) continue;
    P->FClosed = false;
    P->SetSegarcs(Part);
    // Parts too short to have a side are dropped.
    if (P->FVertexes.size() < 2) continue;
    Pieces.push_back(std::move(Copy));
  }
}

void TVxPolyline::DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                         std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  if (FSplineFlag >= sfFitting) return;
  TSegarc2DArray S;
  GetEditSegarcs(S);
  if (S.empty()) return;
  // A polyline no boundary crosses stays whole, as every other kind does.
  TPoint2DArray Met;
  bool Crossed = false;
  for (const TVxEntity* B : Boundaries) {
    // Boundaries may include the polyline itself, which must not cut itself.
    if (!B || B == this) continue;
    IntersectSegarcsWithEntity(S, B, Met, 1e-8);
    if ((Crossed = !Met.empty())) break;
  }
  if (!Crossed) return;
  int32_t Index = 0;
  TPoint2D Near;
  GetNearestPointOnSegarcsEx(PickPoint, S, Index, Near);
  if (Index < 0 || Index >= static_cast<int32_t>(S.size())) return;
  // Only the piece nearest to the pick is trimmed. Its own ends count as cuts, so the removed
  // stretch never goes past the vertexes on either side, even if the next boundary lies further
  // along.
  const TSegarc2D& Piece = S[Index];

  // The cut positions along the piece: its ends and the boundary crossings,
  // each as a distance from its first point (an angle from StartAngle for
  // an arc, counter-clockwise).
  struct TCut {
    double At;
    TPoint2D P;
  };
  std::vector<TCut> Cuts;
  double Pick, Total;
  auto PositionOf = [&](const TPoint2D& P) {
    if (!Piece.IsArc) return DistPointToPoint(Piece.Segment.P1, P);
    const double A = GetAngle(Piece.Arc.Center, P, 1e-8);
    return A < 0 ? 0.0 : FixAngle(A - Piece.Arc.StartAngle);
  };
  if (Piece.IsArc) {
    Total = FixAngle(Piece.Arc.EndAngle - Piece.Arc.StartAngle);
    Cuts.push_back(
        TCut{0, GetCirclePoint(Piece.Arc.Center, Piece.Arc.Radius, Piece.Arc.StartAngle)});
    Cuts.push_back(
        TCut{Total, GetCirclePoint(Piece.Arc.Center, Piece.Arc.Radius, Piece.Arc.EndAngle)});
  } else {
    Total = DistPointToPoint(Piece.Segment.P1, Piece.Segment.P2);
    Cuts.push_back(TCut{0, Piece.Segment.P1});
    Cuts.push_back(TCut{Total, Piece.Segment.P2});
  }
  Pick = PositionOf(Near);
  // Rounding can place a point at the start of an arc just before StartAngle, where it measures
  // nearly 360. Anything beyond the sweep is put back to the end it lies at, 0 or Total.
  if (Piece.IsArc && Pick > Total + 1e-9) Pick = IsEqualPoint(Near, Cuts[0].P, 1e-6) ? 0 : Total;
  TPoint2DArray Found;
  for (const TVxEntity* B : Boundaries) {
    if (!B || B == this) continue;
    IntersectSegarcWithEntity(Piece, B, Found, 1e-8);
    for (const TPoint2D& P : Found) {
      const double At = PositionOf(P);
      // Crossings at the very ends are skipped, because the ends are in the list already and a
      // second cut there would bound a stretch of no length.
      if (At > 1e-9 && At < Total - 1e-9) Cuts.push_back(TCut{At, P});
    }
  }
  std::stable_sort(Cuts.begin(), Cuts.end(),
                   [](const TCut& A, const TCut& B) { return A.At < B.At; });
  // The stretch around the pick: with cuts at 0, 3, 7 and 10, a pick at 5 takes out 3 to 7. A pick
  // at exactly 10 has no cut beyond it, so the last stretch, 7 to 10, is the preset.
  TPoint2D Before = Cuts[Cuts.size() - 2].P, After = Cuts.back().P;
  for (size_t I = 1; I < Cuts.size(); ++I) {
    if (Cuts[I].At > Pick) {
      Before = Cuts[I - 1].P;
      After = Cuts[I].P;
      break;
    }
  }
  BreakAt(Before, After, Pieces);
}

void TVxPolyline::Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const {
  TSegarc2DArray S;
  GetSegarcs(S);
  for (const TSegarc2D& Piece : S) {
    std::unique_ptr<TVxEntity> E;
    if (Piece.IsArc) {
      E = CreateEntityWithProperties(tidArc, {{"CenterX", Piece.Arc.Center.X},
                                              {"CenterY", Piece.Arc.Center.Y},
                                              {"Radius", Piece.Arc.Radius},
                                              {"StartAngle", Piece.Arc.StartAngle},
                                              {"EndAngle", Piece.Arc.EndAngle}});
      if (!E) {
        // Without an arc class the piece stays a polyline of one arc.
        auto P = std::make_unique<TVxPolyline>();
        // Two vertexes carry the arc: the bulge belongs to the first, and the second only ends the
        // side.
        P->FVertexes = {
            TVertex2D{Piece.Segment.P1, GetArcBulge(Piece.Segment.P1, Piece.Segment.P2, Piece.Arc)},
            TVertex2D{Piece.Segment.P2, 0}};
        P->FWidths.assign(2, TPoint2D{0, 0});
        E = std::move(P);
      }
    } else {
      auto L = std::make_unique<TVxLine>();
      L->SetXData(Piece.Segment);
      E = std::move(L);
    }
    // Lines and arcs take over layer, colour, line type and line weight but no widths. The update
    // comes after the settings, so the piece is regenerated with them.
    TakeCommonSettings(*E, *this);
    E->Update(nullptr);
    Objects.push_back(std::move(E));
  }
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxPolyline::Sample(TVxDocument* Document) {
  auto P = CreateEntity<TVxPolyline>(Document, false);
  // The second vertex has a bulge of 0.4, so the sample shows an arc between straight sides. First
  // and last point differ, so it stays open.
  P->SetVertexes({TVertex2D{{1.5, 2.25}, 0}, TVertex2D{{6.25, 2.75}, 0.4},
                  TVertex2D{{9.125, 6.5}, 0}, TVertex2D{{4.75, 8.375}, 0}});
  return P;
}

void TVxPolyline::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  // A source of another class passes on only what TVxFigure copies, and the polyline's own data
  // stays. Copying from itself is skipped in the same way.
  if (auto* S = dynamic_cast<const TVxPolyline*>(Source); S && S != this) {
    FClosed = S->FClosed;
    FSplineFlag = S->FSplineFlag;
    FKnots = S->FKnots;
    FVertexes = S->FVertexes;
    FWidths = S->FWidths;
  }
  Update(nullptr);
}

void TVxPolyline::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // The order of these writes is the stored format; LoadFromStream reads the values back in
  // exactly this order.
  StreamWriteInteger(Stream, FSplineFlag);
  StreamWriteBoolean(Stream, FClosed);
  StreamWriteDoubleArray(Stream, FKnots);
  StreamWriteVertexes2D(Stream, FVertexes);
  StreamWritePoint2DArray(Stream, FWidths);
}

namespace {

TVxSplineFlag CheckedSplineFlag(int32_t Value) {
  // Checked before the cast, since a value outside the range would match no case in
  // UpdateSamplePoints and the polyline would have no points.
  if (Value < sfStandard || Value > sfCubic)
    throw EVxError("Invalid spline kind " + std::to_string(Value));
  return static_cast<TVxSplineFlag>(Value);
}

}  // namespace

void TVxPolyline::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  // Everything is read into local values first. If a read or the check throws, the polyline still
  // has its old vertexes, widths and knots, though the figure part is loaded already.
  const TVxSplineFlag Flag = CheckedSplineFlag(StreamReadInteger(Stream));
  const bool Closed = StreamReadBoolean(Stream);
  TDoubleDynArray Knots;
  TVertexes2D Vertexes;
  TPoint2DArray Widths;
  StreamReadDoubleArray(Stream, Knots);
  StreamReadVertexes2D(Stream, Vertexes);
  StreamReadPoint2DArray(Stream, Widths);
  FSplineFlag = Flag;
  FClosed = Closed;
  FKnots = std::move(Knots);
  FVertexes = std::move(Vertexes);
  FWidths = std::move(Widths);
  // The index is not stored, so the old one may lie beyond the loaded list.
  if (FVertexIndex >= VertexCount()) FVertexIndex = 0;
  Update(nullptr);
}

void TVxPolyline::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("SplineFlag", IntToStr(FSplineFlag));
  Node->SetAttribute("Closed", FClosed ? "True" : "False");
  // Empty lists leave their attribute out altogether.
  if (!FKnots.empty()) {
    std::string S;
    for (size_t I = 0; I < FKnots.size(); ++I) {
      if (I) S += ',';
      S += RealToText(FKnots[I]);
    }
    Node->SetAttribute("Knots", S);
  }
  if (!FVertexes.empty()) {
    std::string S;
    for (size_t I = 0; I < FVertexes.size(); ++I) {
      // Semicolons part the vertexes, as commas already occur within each one between the point
      // and its bulge.
      if (I) S += ';';
      S += Point2DToStr(FVertexes[I].Point);
      S += ',';
      S += RealToText(FVertexes[I].Bulge);
    }
    Node->SetAttribute("Vertexes", S);
  }
  if (!FWidths.empty()) {
    std::string S;
    for (size_t I = 0; I < FWidths.size(); ++I) {
      if (I) S += ';';
      S += Point2DToStr(FWidths[I]);
    }
    Node->SetAttribute("Widths", S);
  }
}

void TVxPolyline::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  // A node without the attribute loads as the standard kind; a text that is no whole number, or a
  // number outside the known kinds, throws.
  TVxSplineFlag Flag = sfStandard;
  if (Node->HasAttribute("SplineFlag")) {
    int32_t V = 0;
    if (!TryStrToInt(Node->GetAttribute("SplineFlag"), V))
      throw EVxError("'" + Node->GetAttribute("SplineFlag") + "' is not a valid integer value");
    Flag = CheckedSplineFlag(V);
  }
  const bool Closed = vxstyles::BoolAttr(Node, "Closed", false);
  TDoubleDynArray Knots;
  for (const std::string& Part : SplitString(Node->GetAttribute("Knots"), ","))
    Knots.push_back(StrToFloat(Part));
  TVertexes2D Vertexes;
  for (const std::string& Part : SplitString(Node->GetAttribute("Vertexes"), ";")) {
    TVertex2D V;
    // Looks for the bracket and comma that end the point, as the comma inside the point would be
    // found first. In "(6.25,2.75),0.4" the bracket is at 10, so the point is the first 11
    // characters and the bulge starts at 12.
    const size_t At = Part.find("),");
    if (At != std::string::npos) {
      V.Point = StrToPoint2D(std::string_view(Part).substr(0, At + 1));
      V.Bulge = VxHeldText(Node, std::string_view(Part).substr(At + 2), 0);
    }
    // An entry without this pattern is still added, with default values, so that the later
    // vertexes keep their places beside the widths.
    Vertexes.push_back(V);
  }
  TPoint2DArray Widths;
  for (const std::string& Part : SplitString(Node->GetAttribute("Widths"), ";"))
    Widths.push_back(StrToPoint2D(Part));
  // As with streams, the members change only once all texts have been read, and FClosed is taken
  // as stored instead of being derived from the end points.
  FSplineFlag = Flag;
  FClosed = Closed;
  FKnots = std::move(Knots);
  FVertexes = std::move(Vertexes);
  FWidths = std::move(Widths);
  if (FVertexIndex >= VertexCount()) FVertexIndex = 0;
  Update(nullptr);
}
