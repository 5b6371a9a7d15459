/*
 * Keeps a hatch as stored boundary curves and turns them into something that can be drawn, picked
 * and saved. RebuildHatch runs the chain: the curves of each loop become one closed path of
 * segments and arcs, unusable paths are left out, the style picks which paths count, and a line
 * pattern is cut against those into plain segments. Drawing, snapping and picking read these
 * results, not the curves, so an edit of the curves needs a rebuild before it shows. The hatch
 * owns a private copy of its pattern whose dashes are kept at the hatch scale, and each change of
 * scale has to keep the two in step. Loading takes the stored results as they are and does not
 * rebuild.
 */
#include "VxHatch.h"

#include <algorithm>
#include <cmath>

#include "VxHeldValues.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxFigure.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLineWeights.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxUtils.h"
#include "util/VxXml.h"

namespace {

// Serves both as a length in drawing units and as an angle in degrees.
constexpr double HatchEps = 1e-8;

[[noreturn]] void BadRecord() { throw EVxError("Invalid hatch record"); }

// Only the letters a to z change, whatever the locale, so the bytes of multi-byte text pass
// through untouched.
std::string Upper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

// Cuts spaces and control characters from both ends; text of nothing else gives an empty string.
// The casts matter: where char is signed, bytes above 127 would be negative, compare as less than
// a space and be cut too.
std::string TrimText(const std::string& S) {
  size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return S.substr(B, E - B);
}

// A count read from the stream, each item taking at least MinBytes.
int32_t ReadCount(TStream& Stream, int64_t MinBytes) {
  // Checked before the caller sizes an array by it, so a damaged count cannot ask for huge memory.
  // With 100 bytes left and 4 bytes an item, 25 passes and 26 throws. Dividing the remainder, not
  // multiplying the count, keeps the test free of overflow.
  const int32_t N = StreamReadInteger(Stream);
  if (N < 0 || N > Stream.Remaining() / MinBytes) BadRecord();
  return N;
}

// Zero, negative, infinite and NaN scales become 1. SetHatchScale divides by the stored scale, so
// a zero must not get in from a file.
double ScaleOrOne(double V) { return std::isfinite(V) && V > 0 ? V : 1.0; }

// Each curve of every loop transformed by its kind.
template <class FVert, class FSeg, class FArc, class FEll, class FPts>
void ForEachCurve(TCurve2DArrays& Loops, FVert Vert, FSeg Seg, FArc Arc, FEll Ell, FPts Pts) {
  // The type held in Data decides which function runs, not Kind. Vertices and control points are
  // changed in place, while segments, arcs and ellipses are replaced by what the function returns.
  // A spline's knots and degree stay as they are.
  for (TCurve2DArray& Loop : Loops)
    for (TCurve2D& C : Loop) {
      if (auto* V = std::get_if<TVertexes2D>(&C.Data))
        for (TVertex2D& X : *V) Vert(X);
      else if (auto* S = std::get_if<TSegment2D>(&C.Data))
        *S = Seg(*S);
      else if (auto* A = std::get_if<TArc2D>(&C.Data))
        *A = Arc(*A);
      else if (auto* E = std::get_if<TEllipse2D>(&C.Data))
        *E = Ell(*E);
      else if (auto* P = std::get_if<TSpline2D>(&C.Data))
        Pts(P->CtrlPoints);
    }
}

// Count is an upper limit, not a promise: reading stops at the first missing key. Count 5 with
// Loop0, Loop1 and Loop3 gives two paths. A null node gives an empty list, which matches
// WritePaths leaving the node out when there are no paths.
void ReadPaths(TVxXmlNode* Node, TSegarc2DArrays& Paths) {
  Paths.clear();
  if (!Node) return;
  const int32_t Count = vxstyles::IntAttr(Node, "Count", 0);
  for (int32_t I = 0; I < Count; ++I) {
    const std::string Key = "Loop" + std::to_string(I);
    if (!Node->HasAttribute(Key)) break;
    TSegarc2DArray Path;
    // A loop past the range leaves the hatch out.
    if (VxTextPastRange(Node, Node->GetAttribute(Key))) return;
    StrToSegarc2DArray(Node->GetAttribute(Key), Path);
    Paths.push_back(std::move(Path));
  }
}

void WritePaths(TVxXmlNode* Parent, const char* Name, const TSegarc2DArrays& Paths) {
  if (Paths.empty()) return;
  TVxXmlNode* N = Parent->AddChild();
  N->SetName(Name);
  N->SetAttribute("Count", std::to_string(Paths.size()));
  for (size_t I = 0; I < Paths.size(); ++I)
    N->SetAttribute("Loop" + std::to_string(I), Segarc2DArrayToStr(Paths[I]));
}

}  // namespace

// ---------------------------------------------------------------------------
// Boundary helpers

void CurveToSegarcs(const TCurve2D& Curve, TSegarc2DArray& Segarcs) {
  // Pieces are added behind what Segarcs already holds, since callers run the curves of a loop
  // through here one after another to get a single path. The order of the curves is therefore the
  // order of the path, and nothing here checks that neighbours meet.
  if (auto* V = std::get_if<TVertexes2D>(&Curve.Data)) {
    // The first curve of a path needs no pieces of its own.
    if (Segarcs.empty()) return VertexesToSegarcs(*V, Segarcs);
    TSegarc2DArray Pieces;
    VertexesToSegarcs(*V, Pieces);
    Segarcs.insert(Segarcs.end(), Pieces.begin(), Pieces.end());
  } else if (auto* S = std::get_if<TSegment2D>(&Curve.Data)) {
    Segarcs.push_back(SegmentToSegarc(*S));
  } else if (auto* A = std::get_if<TArc2D>(&Curve.Data)) {
    if (A->Radius <= 0) return;
    // A full circle starts and ends at the same point, so as one piece its ends would not tell it
    // from an empty arc. Two half circles have distinct ends. For a clockwise circle the halves
    // change places, so that the second still starts where the first one ends.
    if (IsEqual(A->StartAngle, 0.0, HatchEps) && IsEqual(A->EndAngle, 360.0, HatchEps)) {
      TArc2D H1 = *A, H2 = *A;
      H1.StartAngle = 0;
      H1.EndAngle = 180;
      H2.StartAngle = 180;
      H2.EndAngle = 360;
      if (A->IsCW) std::swap(H1, H2);
      Segarcs.push_back(ArcToSegarc(H1));
      Segarcs.push_back(ArcToSegarc(H2));
    } else {
      Segarcs.push_back(ArcToSegarc(*A));
    }
  } else if (auto* E = std::get_if<TEllipse2D>(&Curve.Data)) {
    // Equal start and end angles mean the whole ellipse, not an empty one. The curve is cut about
    // every 3 degrees: a full ellipse takes 120 steps, a quarter 30, and a sweep of 1 degree,
    // which rounds to 0, still takes one.
    double Sweep = FixAngle(E->EndAngle - E->StartAngle);
    if (IsEqual(Sweep, 0.0, HatchEps)) Sweep = 360;
    const int32_t Steps = std::max(1, static_cast<int32_t>(std::lround(Sweep / 3)));
    TPoint2DArray Points;
    EllipseToPoints(*E, Steps, Points);
    TSegarc2DArray Pieces;
    PointsToSegarcs(Points, Pieces);
    Segarcs.insert(Segarcs.end(), Pieces.begin(), Pieces.end());
  } else if (auto* P = std::get_if<TSpline2D>(&Curve.Data)) {
    if (P->CtrlPoints.size() < 2) return;
    // Bounded: a spline from a file cannot ask for more than this.
    const size_t N = std::min<size_t>(P->CtrlPoints.size(), 100000);
    TPoint2DArray Points;
    // Four chords for each control point, so 10 points give 40. With N held to 100000 the product
    // is at most 400000 and fits the integer. A degree other than 3 is sampled as quadratic.
    const int32_t Segments = static_cast<int32_t>(4 * N);
    if (P->Degree == 3)
      SampleCubicBSpline(P->CtrlPoints, Segments, false, P->Knots, Points);
    else
      SampleQuadraticBSpline(P->CtrlPoints, Segments, false, P->Knots, Points);
    TSegarc2DArray Pieces;
    PointsToSegarcs(Points, Pieces);
    Segarcs.insert(Segarcs.end(), Pieces.begin(), Pieces.end());
  }
}

namespace {

// How far the last end of a path of these bounds may miss its first start
// for the path to count as closed.
double ClosingTolerance(const TRect2D& B) {
  // Grows with the longer side, as rounding errors grow with the size of the coordinates, and
  // never falls below 1e-6 for a tiny path. A path of 100 by 50 may miss by 1.01e-4.
  return 1e-6 * (1 + std::max(B.X2 - B.X1, B.Y2 - B.Y1));
}

// The straight piece from the last end of a path to its first start when
// they are apart; false for a closed path, an empty one or one without
// finite bounds.
bool GetClosingSegment(const TSegarc2DArray& Path, TSegment2D& Closing) {
  // Closing is also written when the path turns out to be closed, so callers may use it only after
  // a true result. The finite test comes first because a distance to NaN would compare as false
  // and pass for closed.
  if (Path.empty()) return false;
  const TRect2D B = GetSegarcsBounds(Path);
  if (!std::isfinite(B.X2 - B.X1) || !std::isfinite(B.Y2 - B.Y1)) return false;
  Closing = TSegment2D{Path.back().Segment.P2, Path.front().Segment.P1};
  return DistPointToPoint(Closing.P1, Closing.P2) > ClosingTolerance(B);
}

}  // namespace

bool IsUsableLoop(const TSegarc2DArray& Path) {
  if (Path.empty()) return false;
  const TRect2D B = GetSegarcsBounds(Path);
  const double W = B.X2 - B.X1, H = B.Y2 - B.Y1;
  // A loop below a unit in size has its sliver width in proportion, so that
  // a drawing scaled down keeps its hatches; flat loops have none.
  const double Flat = HatchEps * std::min(1.0, std::max(W, H));
  // A loop of 100 by 50 must be wider than 1e-8 both ways, one of 0.001 by 0.0005 wider than
  // 1e-11. For a loop shrunk to a point Flat is 0, and only the "or equal" in the comparison turns
  // it away.
  if (!std::isfinite(W) || !std::isfinite(H) || W <= Flat || H <= Flat) return false;
  const TPoint2D& First = Path.front().Segment.P1;
  const TPoint2D& Last = Path.back().Segment.P2;
  // The same tolerance as in GetClosingSegment, so a path that CloseLoopPath left alone as closed
  // is not refused here for its small gap.
  return DistPointToPoint(First, Last) <= ClosingTolerance(B);
}

// Can be run again without harm: once the straight piece is added the ends meet and no second one
// follows. A path without finite bounds stays as it is and is left for IsUsableLoop to refuse.
void CloseLoopPath(TSegarc2DArray& Path) {
  TSegment2D Closing;
  if (GetClosingSegment(Path, Closing)) Path.push_back(SegmentToSegarc(Closing));
}

namespace {

// Which paths lie within which: Outer[a] lists the paths that path a lies
// within.  A path can lie within another only when its bounds do, so the
// exact test runs only for such pairs: a sweep along X in the order of the
// bounds' left edges meets each path with those still open at that edge.
std::vector<std::vector<size_t>> Containers(const TSegarc2DArrays& Loops) {
  const size_t N = Loops.size();
  std::vector<TRect2D> Bounds(N);
  // Empty paths take no part in the sweep but keep their entry in the result, which stays empty,
  // so the indexes of Outer and Loops agree.
  std::vector<size_t> Order;
  Order.reserve(N);
  for (size_t I = 0; I < N; ++I)
    if (!Loops[I].empty()) {
      Bounds[I] = GetSegarcsBounds(Loops[I]);
      Order.push_back(I);
    }
  // The order needs left edges that are numbers, as NaN would break the comparison. RebuildHatch
  // passes only paths that IsUsableLoop has accepted, and those have finite bounds.
  std::stable_sort(Order.begin(), Order.end(),
                   [&](size_t A, size_t B) { return Bounds[A].X1 < Bounds[B].X1; });
  // Bounds within bounds, allowing for the tolerance of the exact test.
  auto Within = [&](size_t A, size_t B) {
    const TRect2D &P = Bounds[A], &Q = Bounds[B];
    return P.X1 >= Q.X1 - HatchEps && P.X2 <= Q.X2 + HatchEps && P.Y1 >= Q.Y1 - HatchEps &&
           P.Y2 <= Q.Y2 + HatchEps;
  };
  auto Inside = [&](size_t A, size_t B) {
    return Within(A, B) && GetSegarcsRelation(Loops[A], Loops[B], HatchEps) == 4;
  };
  std::vector<std::vector<size_t>> Outer(N);
  std::vector<size_t> Open;
  for (size_t A : Order) {
    // A path whose right edge lies left of this one is done for good, because later paths start no
    // further left. A path from 0 to 10 is still open for one that starts at 4 and is dropped at
    // one that starts at 12.
    const double Left = Bounds[A].X1 - HatchEps;
    Open.erase(
        std::remove_if(Open.begin(), Open.end(), [&](size_t B) { return Bounds[B].X2 < Left; }),
        Open.end());
    for (size_t B : Open) {
      // Both directions are tried. With left edges equal, or apart by no more than the tolerance,
      // the containing path may come later in the order than the path it contains.
      if (Inside(A, B)) Outer[A].push_back(B);
      if (Inside(B, A)) Outer[B].push_back(A);
    }
    Open.push_back(A);
  }
  return Outer;
}

}  // namespace

// Keeps the outermost paths and those directly inside them. With A around B around C around D, the
// paths B, C and D are inner; C lies in B and D lies in B and C, so both go, and A and B remain as
// a ring. Selected must not be the same array as Loops, because it is cleared before the paths are
// copied.
void SelectOuterLoops(const TSegarc2DArrays& Loops, TSegarc2DArrays& Selected) {
  const size_t N = Loops.size();
  const std::vector<std::vector<size_t>> Outer = Containers(Loops);
  // Whatever lies within a path that itself lies within another goes.
  std::vector<char> Inner(N, 0), Drop(N, 0);
  for (size_t J = 0; J < N; ++J) Inner[J] = !Outer[J].empty();
  for (size_t K = 0; K < N; ++K)
    for (size_t J : Outer[K])
      if (Inner[J]) Drop[K] = 1;
  Selected.clear();
  for (size_t I = 0; I < N; ++I)
    if (!Drop[I]) Selected.push_back(Loops[I]);
}

// Keeps the paths that lie within no other: of A around B around C only A is left, so the islands
// are filled over. Here too Selected must be a different array from Loops.
void SelectIgnoreLoops(const TSegarc2DArrays& Loops, TSegarc2DArrays& Selected) {
  const std::vector<std::vector<size_t>> Outer = Containers(Loops);
  Selected.clear();
  for (size_t I = 0; I < Loops.size(); ++I)
    if (Outer[I].empty()) Selected.push_back(Loops[I]);
}

// ---------------------------------------------------------------------------
// Properties

TVxHatch::TVxHatch() = default;
TVxHatch::~TVxHatch() = default;

TVxHatchPatterns* TVxHatch::DocPatterns() const {
  return dynamic_cast<TVxHatchPatterns*>(GetHatchPatterns());
}

// Gives a private copy at the current hatch scale and leaves the library's own pattern as it was.
// Null when there is no library, the name is blank or the library does not know it. Trimming
// serves the blank test alone; the lookup gets the name as given.
std::unique_ptr<TVxHatchPattern> TVxHatch::LibraryCopy(const std::string& Name) const {
  TVxHatchPatterns* Lib = DocPatterns();
  TVxHatchPattern* Found = Lib && !TrimText(Name).empty() ? Lib->GetPatternByName(Name) : nullptr;
  if (!Found) return nullptr;
  auto Copy = std::make_unique<TVxHatchPattern>();
  Copy->CopyFrom(Found);
  if (Copy->PatternLines()) Copy->PatternLines()->Scale(FHatchScale);
  return Copy;
}

void TVxHatch::SetStyle(TVxHatchStyle Value) {
  // The setters share this order: refuse a bad or unchanged value first, then ask BeforeModify,
  // which may turn the change down, and only then write. That way a call that changes nothing
  // announces nothing. Update sits between the two notices so that AfterModify comes once the
  // hatch has been asked to regenerate.
  if (Value > hsIgnore || Value == FStyle || !BeforeModify("Style")) return;
  FStyle = Value;
  Update(nullptr);
  AfterModify("Style");
}

void TVxHatch::SetStyleInt(int Value) {
  if (Value >= hsNormal && Value <= hsIgnore) SetStyle(static_cast<TVxHatchStyle>(Value));
}

void TVxHatch::SetPatternType(TVxHatchPatternType Value) {
  if (Value > hptCustomDefined || Value == FPatternType || !BeforeModify("PatternType")) return;
  FPatternType = Value;
  Update(nullptr);
  AfterModify("PatternType");
}

void TVxHatch::SetPatternTypeInt(int Value) {
  if (Value >= hptPredefined && Value <= hptCustomDefined)
    SetPatternType(static_cast<TVxHatchPatternType>(Value));
}

void TVxHatch::SetPatternName(const std::string& Value) {
  if (Value == FPatternName) return;
  // The copy is looked up before BeforeModify, so a name the library does not hold changes neither
  // the name nor the pattern and announces no edit.
  std::unique_ptr<TVxHatchPattern> Copy = LibraryCopy(Value);
  if (!Copy || !BeforeModify("PatternName")) return;
  Copy->SetOwner(this);
  FPattern = std::move(Copy);
  FPatternName = Value;
  Update(nullptr);
  AfterModify("PatternName");
}

void TVxHatch::SetHatchScale(double Value) {
  if (!std::isfinite(Value) || IsEqual(Value, 0.0, HatchEps) || Value <= 0 ||
      IsEqual(Value, FHatchScale, HatchEps))
    return;
  if (!BeforeModify("HatchScale")) return;
  // The dashes are already at the old scale, so they get only the ratio: going from 2 to 3 scales
  // them by 1.5. This has to run before FHatchScale is overwritten, or the ratio would be 1.
  if (FPattern && FPattern->PatternLines()) FPattern->PatternLines()->Scale(Value / FHatchScale);
  FHatchScale = Value;
  Update(nullptr);
  AfterModify("HatchScale");
}

void TVxHatch::SetHatchAngle(double Value) {
  // Unlike the scale, the angle is not worked into the pattern copy; it is handed to
  // GenerateHatchSegments at each rebuild. Negative angles and those past 360 are stored as given.
  if (!std::isfinite(Value) || IsEqual(Value, FHatchAngle, HatchEps) || !BeforeModify("HatchAngle"))
    return;
  FHatchAngle = Value;
  Update(nullptr);
  AfterModify("HatchAngle");
}

// Takes ownership but neither announces the change nor regenerates, so the caller has to see to
// both. The pattern is not scaled either: its dashes must already be at the hatch scale. Null
// drops the pattern and keeps the name, and the hatch then counts as solid.
void TVxHatch::SetPattern(std::unique_ptr<TVxHatchPattern> Value) {
  if (!Value) {
    FPattern.reset();
    return;
  }
  Value->SetOwner(this);
  // The name is read before the move, after which Value is null.
  FPatternName = Value->Name();
  FPattern = std::move(Value);
}

// Stores the path as one polyline curve, with its arcs as bulges. The closing piece goes into a
// copy, so the caller's path stays unchanged, and on false nothing is stored. No regeneration is
// started here.
bool TVxHatch::AddLoopFromSegarcs(const TSegarc2DArray& Path) {
  TSegarc2DArray Closed = Path;
  CloseLoopPath(Closed);
  if (!IsUsableLoop(Closed)) return false;
  TCurve2D C;
  C.Kind = ckVertexes;
  TVertexes2D V;
  SegarcsToVertexes(Closed, false, V);
  C.Data = std::move(V);
  FPolyCurves.push_back(TCurve2DArray{std::move(C)});
  return true;
}

bool TVxHatch::AddLoop(const TCurve2DArray& Curves) {
  TSegment2D Closing;
  bool Open = false;
  if (!IsUsableCurveLoop(Curves, Closing, Open)) return false;
  TCurve2DArray Copy;
  CopyCurve2DArray(Copy, Curves);
  if (Open) CloseCurveLoop(Copy, Closing);
  FPolyCurves.push_back(std::move(Copy));
  return true;
}

bool TVxHatch::AddLoop(TCurve2DArray&& Curves) {
  TSegment2D Closing;
  bool Open = false;
  // The test only reads the curves, so on false the caller still has them unchanged.
  if (!IsUsableCurveLoop(Curves, Closing, Open)) return false;
  if (Open) CloseCurveLoop(Curves, Closing);
  // Held as tightly as a copy would be.
  for (TCurve2D& C : Curves)
    if (auto* V = std::get_if<TVertexes2D>(&C.Data)) V->shrink_to_fit();
  Curves.shrink_to_fit();
  FPolyCurves.push_back(std::move(Curves));
  return true;
}

// Tests the loop as it would be once closed: lines from (0,0) to (1,0) to (1,1) pass as a triangle
// with the closing piece from (1,1) to (0,0). The curves themselves are left alone; Open tells the
// caller to add Closing to them, and Closing means something only when Open is true. Open can be
// true although the loop is refused.
bool TVxHatch::IsUsableCurveLoop(const TCurve2DArray& Curves, TSegment2D& Closing, bool& Open) {
  if (Curves.empty()) return false;
  TSegarc2DArray Path;
  for (const TCurve2D& C : Curves) CurveToSegarcs(C, Path);
  Open = GetClosingSegment(Path, Closing);
  if (Open) Path.push_back(SegmentToSegarc(Closing));
  return IsUsableLoop(Path);
}

void TVxHatch::CloseCurveLoop(TCurve2DArray& Curves, const TSegment2D& Closing) {
  // A polyline loop of one curve stays one: its first vertex again.
  if (Curves.size() == 1)
    if (auto* V = std::get_if<TVertexes2D>(&Curves[0].Data); V && !V->empty()) {
      // A vertex's bulge belongs to the piece that leaves it. The last vertex had no such piece
      // until now, and a leftover bulge would bend the straight closing piece into an arc.
      V->back().Bulge = 0;
      V->push_back(TVertex2D{Closing.P2, 0});
      return;
    }
  TCurve2D C;
  C.Kind = ckSegment;
  C.Data = Closing;
  Curves.push_back(std::move(C));
}

void TVxHatch::ClearLoops() {
  // Without curves no regeneration follows an edit of the loops.
  DetachEvedLoops();
  FPolyCurves.clear();
}

void TVxHatch::DetachEvedLoops() {
  // While the flag is set, EvedLoops() stands for FLoops and FEvedLoops is empty. Before FLoops or
  // the curves change without a sure rebuild, the paths are copied out so that the evaluated loops
  // keep their last state.
  if (!FEvedIsLoops) return;
  FEvedLoops = FLoops;
  FEvedIsLoops = false;
}

bool TVxHatch::IsSolidFill() const {
  // Decides how the hatch is drawn, picked and exploded. A blank name counts as solid even with a
  // pattern present, and a name without a pattern copy is solid as well, there being no lines to
  // draw.
  const std::string N = Upper(TrimText(FPatternName));
  if (N.empty() || N == "SOLID") return true;
  return !FPattern || FPattern->IsSolid();
}

bool TVxHatch::IsSolidForGeneration() const {
  // Decides whether a rebuild makes segments and is narrower than IsSolidFill: the name is not
  // trimmed, and a blank one is not solid by itself. A hatch with a blank name and a line pattern
  // thus gets segments while DoDraw fills it.
  if (Upper(FPatternName) == "SOLID" || !FPattern) return true;
  return FPattern->IsSolid();
}

// ---------------------------------------------------------------------------
// Regeneration

TRect2D TVxHatch::GetLoopsBounds() const {
  TRect2D R{0, 0, 0, 0};
  // The first path sets the rectangle instead of joining it. Joined to the zero rectangle, a path
  // from 10 to 20 would give bounds from 0 to 20. Without any path the result stays the zero
  // rectangle.
  bool First = true;
  for (const TSegarc2DArray& P : EvedLoops()) {
    if (P.empty()) continue;
    const TRect2D B = GetSegarcsBounds(P);
    R = First ? B : UnionRects(R, B);
    First = false;
  }
  return R;
}

void TVxHatch::DropUnusable(TSegarc2DArrays& Paths) {
  // Closing has to come first, as IsUsableLoop would refuse an open path that a straight piece can
  // still save.
  for (TSegarc2DArray& P : Paths) CloseLoopPath(P);
  Paths.erase(std::remove_if(Paths.begin(), Paths.end(),
                             [](const TSegarc2DArray& P) { return !IsUsableLoop(P); }),
              Paths.end());
}

bool TVxHatch::RebuildHatch() {
  // Without curves there is nothing to build from, so loops and segments that came from a record
  // stay as they were loaded.
  if (FPolyCurves.empty()) return false;
  // Taken before SetBounds replaces them: the redraw at the end must cover the place the hatch has
  // left as well as its new one.
  const TRect2D Old = Bounds();
  FLoops.clear();
  for (const TCurve2DArray& Loop : FPolyCurves) {
    TSegarc2DArray Path;
    for (const TCurve2D& C : Loop) CurveToSegarcs(C, Path);
    // An open loop is closed by a straight piece; a degenerate one takes no
    // part, its curves stay stored.
    CloseLoopPath(Path);
    if (IsUsableLoop(Path)) FLoops.push_back(std::move(Path));
  }
  switch (FStyle) {
    case hsOuter: SelectOuterLoops(FLoops, FEvedLoops); break;
    case hsIgnore: SelectIgnoreLoops(FLoops, FEvedLoops); break;
    default: FEvedLoops.clear(); break;
  }
  // In the normal style each usable path counts, so FLoops serves as the evaluated loops and no
  // second copy is held.
  FEvedIsLoops = FStyle != hsOuter && FStyle != hsIgnore;
  FSegments.clear();
  if (!IsSolidForGeneration() && FPattern && FPattern->PatternLines()) {
    // The copy's dashes are already at the hatch scale; its spacings and
    // origins are brought to it here, so both scale alike.
    TVxPatternLines Lines;
    const TVxPatternLines* Src = FPattern->PatternLines();
    for (int32_t I = 0; I < Src->Count(); ++I) {
      const TVxPatternLine* L = Src->GetItem(I);
      Lines.AddLine(L->Dashes(), L->Angle(), L->OriginX() * FHatchScale, L->OriginY() * FHatchScale,
                    L->DeltaX() * FHatchScale, L->DeltaY() * FHatchScale);
    }
    // The scale passed is 1.0 because it has already been applied. At hatch scale 0.5 a library
    // dash of 2 is 1 in the copy, and a spacing of 4 was made 2 in the loop above; passing 0.5
    // here would shrink both again.
    GenerateHatchSegments(Lines, EvedLoops(), FSegments, 1.0, FHatchAngle);
  }
  SetBounds(GetLoopsBounds());
  InvalidateWorldRect(UnionRects(Old, Bounds()), nullptr);
  return true;
}

bool TVxHatch::DoUpdate(IVxAxes*) { return RebuildHatch(); }

// ---------------------------------------------------------------------------
// Drawing

void TVxHatch::LoopsToPoints(const TSegarc2DArray& Path, IVxAxes* Axes,
                             TPoint2DArray& Points) const {
  Points.clear();
  const double UnitsPerPixel = Axes->GetValuePerPixel(0);
  TPoint2DArray Arc;
  auto Add = [&](const TPoint2D& P) {
    // Each piece starts where the one before it ended, so joints come twice; a tolerance of 0
    // drops exact repeats and nothing else.
    if (Points.empty() || !IsEqualPoint(Points.back(), P, 0)) Points.push_back(P);
  };
  for (const TSegarc2D& S : Path) {
    if (!S.IsArc) {
      Add(S.Segment.P1);
      Add(S.Segment.P2);
      continue;
    }
    const double Sweep = FixAngle(S.Arc.EndAngle - S.Arc.StartAngle);
    // The number of chords follows the current zoom, so the points hold for these axes only and
    // are made anew for each drawing.
    ArcToPoints(S.Arc, GetArcSegmentCount(800, UnitsPerPixel, S.Arc.Radius, Sweep), Arc);
    for (const TPoint2D& P : Arc) Add(P);
  }
}

bool TVxHatch::DrawSolid(TVxCanvas* Canvas, IVxAxes* Axes, TColor Color) const {
  std::vector<TPointArray> Rings;
  TPoint2DArray Points;
  for (const TSegarc2DArray& Path : EvedLoops()) {
    LoopsToPoints(Path, Axes, Points);
    if (Points.size() >= 2) Rings.push_back(Axes->PointsToPixels(Points));
  }
  if (Rings.empty()) return false;
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Style = psClear;
  // The rings go out in a single call with alternate filling, which leaves a ring within another
  // as a hole and fills one within that hole again. Drawn one by one, the inner rings would be
  // painted over the hole.
  Canvas->SetPolyFillMode(fmAlternate);
  if (GetFlag(efSelected)) {
    // The selection pattern: the background, then the pattern's dots.
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = GetBackColor();
    Canvas->PolyPolygon(Rings);
    Canvas->Brush().Style = bsDiagCross;
    Canvas->Brush().Color = SelectionColor;
  } else {
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = Color;
  }
  Canvas->PolyPolygon(Rings);
  return true;
}

bool TVxHatch::DrawSegments(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, TColor Color) const {
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Style = psSolid;
  Pen.Geometric = false;
  // At least one pixel, so that thin lines do not vanish at a small scale.
  Pen.Width = std::max(1, LineWeightToPixels(GetActualLineWeight(), Scale));
  Pen.Color = GetFlag(efSelected) ? SelectionColor : Color;
  Canvas->Brush().Style = bsClear;
  auto* C32 = dynamic_cast<TVxCanvas32*>(Canvas);
  TVxBitmap* Bitmap = C32 ? C32->Bitmap() : nullptr;
  const TColor32 Pixel = Color32(Pen.Color);
  for (const TSegment2D& S : FSegments) {
    const int32_t X1 = Axes->XToPixel(S.P1.X), Y1 = Axes->YToPixel(S.P1.Y);
    const int32_t X2 = Axes->XToPixel(S.P2.X), Y2 = Axes->YToPixel(S.P2.Y);
    // A dot of the pattern, or a dash smaller than a pixel, starts and ends on the same pixel,
    // where a line of no length may draw nothing. The pixel is set directly instead, straight in
    // the bitmap when the canvas has one; a null from PixelAt is skipped.
    if (X1 == X2 && Y1 == Y2) {
      if (Bitmap) {
        if (TColor32* P = Bitmap->PixelAt(X1, Y1)) *P = Pixel;
      } else {
        Canvas->SetPixel(X1, Y1, Pen.Color);
      }
      continue;
    }
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  }
  return true;
}

bool TVxHatch::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas || !Axes) return false;
  const TColor Color = GetDrawColor(Flags);
  if (IsSolidFill()) return DrawSolid(Canvas, Axes, Color);
  return DrawSegments(Canvas, Axes, Scale, Color);
}

// ---------------------------------------------------------------------------
// Grips, snaps, picking

void TVxHatch::GetGripPoints(TVxGripPointArray& Grips) const {
  // The grip sits at the centre of the bounds and is remembered, since MoveGripPoint measures its
  // move from it. While such a move runs the stored point is held, so asking for grips in the
  // middle does not shift the starting point.
  if (!FGripFixed) {
    const TRect2D& B = Bounds();
    FGripPoint = TPoint2D{(B.X1 + B.X2) / 2, (B.Y1 + B.Y2) / 2};
  }
  Grips.clear();
  Grips.push_back(TVxGripPoint{const_cast<TVxHatch*>(this), gkMove, 0, FGripPoint, 0});
}

void TVxHatch::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  auto* Self = const_cast<TVxHatch*>(this);
  // The starts are enough: the paths are closed, so the end of each piece is the start of the
  // next.
  for (const TSegarc2DArray& Path : EvedLoops())
    for (const TSegarc2D& S : Path) Points.push_back(TVxOSnapPoint{Self, 1, S.Segment.P1, -1});
}

bool TVxHatch::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkMove) return false;
  FGripFixed = true;
  // The destructor lets the grip go on each way out, also when the move throws; otherwise the grip
  // would stay behind at its old place. The hatch moves by the difference between the stored grip
  // point and the new one.
  struct TRelease {
    bool& Flag;
    ~TRelease() { Flag = false; }
  } Release{FGripFixed};
  return MoveFromTo(FGripPoint, Grip.Point);
}

bool TVxHatch::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  // The bounds are widened by the aperture, as a point just outside can still be near enough to a
  // line or the boundary. A solid fill is then picked by lying inside a path, a pattern by
  // nearness to its lines or boundary.
  const double Aperture = PickAperture();
  const TRect2D& B = Bounds();
  if (Point.X < B.X1 - Aperture || Point.X > B.X2 + Aperture || Point.Y < B.Y1 - Aperture ||
      Point.Y > B.Y2 + Aperture)
    return false;
  if (IsSolidFill()) {
    for (const TSegarc2DArray& Path : EvedLoops())
      if (IsPointInSegarcs(Point, Path, true, HatchEps)) return true;
    return false;
  }
  for (const TSegment2D& S : FSegments)
    if (IsPointOnSegment(Point, S, Aperture)) return true;
  // The boundary of a pattern hatch picks it too.
  for (const TSegarc2DArray& Path : EvedLoops())
    if (IsPointOnSegarcs(Point, Path, Aperture)) return true;
  return false;
}

bool TVxHatch::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  // Puts the corners in order, so the rectangle may have been dragged in any direction. A hatch
  // wholly inside it is picked in both modes; the boundary is tried only for a crossing selection.
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  if (GetRectRelation(Bounds(), R) == 4) return true;
  if (!Crossing) return false;
  for (const TSegarc2DArray& Path : EvedLoops())
    if (IsSegarcsCrossRect(R, Path)) return true;
  return false;
}

void TVxHatch::Intersect(const TVxEntity*, TPoint2DArray& Points) const { Points.clear(); }

// ---------------------------------------------------------------------------
// Edits

bool TVxHatch::CanEdit(TVxEdit Edit) const {
  return Edit == TVxEdit::Move || Edit == TVxEdit::Rotate || Edit == TVxEdit::Scale ||
         Edit == TVxEdit::Mirror;
}

void TVxHatch::DoMove(double DX, double DY) {
  // The source is a temporary copy because the result goes into the same array. Loops and curves
  // are both moved, while the evaluated loops, segments and bounds are left for RebuildHatch to
  // make again from the curves.
  for (TSegarc2DArray& P : FLoops) MoveSegarcs(TSegarc2DArray(P), P, DX, DY);
  ForEachCurve(
      FPolyCurves, [&](TVertex2D& V) { V.Point = MovePoint(V.Point, DX, DY); },
      [&](const TSegment2D& S) { return MoveSegment(S, DX, DY); },
      [&](const TArc2D& A) { return MoveArc(A, DX, DY); },
      [&](const TEllipse2D& E) { return MoveEllipse(E, DX, DY); },
      [&](TPoint2DArray& Pts) { MovePoints(TPoint2DArray(Pts), Pts, DX, DY); });
}

void TVxHatch::DoRotate(const TPoint2D& Base, double Angle) {
  // The pattern turns with the boundary. The sum is not brought back into one turn: 350 and 20
  // give 370.
  FHatchAngle += Angle;
  for (TSegarc2DArray& P : FLoops) RotateSegarcs(Base, TSegarc2DArray(P), P, Angle);
  ForEachCurve(
      FPolyCurves, [&](TVertex2D& V) { V.Point = RotatePoint(Base, V.Point, Angle); },
      [&](const TSegment2D& S) { return RotateSegment(Base, S, Angle); },
      [&](const TArc2D& A) { return RotateArc(Base, A, Angle); },
      [&](const TEllipse2D& E) { return RotateEllipse(Base, E, Angle); },
      [&](TPoint2DArray& Pts) { RotatePoints(Base, TPoint2DArray(Pts), Pts, Angle); });
}

void TVxHatch::DoScale(const TPoint2D& Base, double Factor) {
  const double F = std::fabs(Factor);
  // The factor is already a ratio, so the stored scale and the dashes both take it directly and
  // stay in step. With hatch scale 0.5 and factor -2 the scale becomes 1, the dashes double and
  // the angle grows by 180. Bulges need no change, since an equal negative scale is a half turn
  // and does not reverse the arcs.
  FHatchScale *= F;
  if (FPattern && FPattern->PatternLines()) FPattern->PatternLines()->Scale(F);
  // A negative factor turns the pattern half round with the boundary.
  if (Factor < 0) FHatchAngle += 180;
  for (TSegarc2DArray& P : FLoops) ScaleSegarcs(Base, TSegarc2DArray(P), P, Factor);
  ForEachCurve(
      FPolyCurves, [&](TVertex2D& V) { V.Point = ScalePoint(Base, V.Point, Factor, Factor); },
      [&](const TSegment2D& S) { return ScaleSegment(Base, S, Factor, Factor); },
      [&](const TArc2D& A) { return ScaleArc(Base, A, Factor); },
      [&](const TEllipse2D& E) { return ScaleEllipse(Base, E, Factor, Factor); },
      [&](TPoint2DArray& Pts) { ScalePoints(Base, TPoint2DArray(Pts), Pts, Factor, Factor); });
}

void TVxHatch::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D Line{P1, P2};
  // The angle is mirrored as a direction: the origin and a point 10 units out along the angle are
  // both mirrored, and the angle between the images is taken, which cancels the position of the
  // mirror line. For a vertical line, 30 degrees sends the second point from (8.66, 5) to the left
  // and gives 150. A negative result from GetAngle keeps the old angle.
  const TPoint2D O = MirrorPoint(Line, TPoint2D{0, 0});
  const TPoint2D D = MirrorPoint(Line, ShiftPoint(TPoint2D{0, 0}, FHatchAngle, 10));
  const double A = GetAngle(O, D, HatchEps);
  if (A >= 0) FHatchAngle = A;
  for (TSegarc2DArray& P : FLoops) MirrorSegarcs(Line, TSegarc2DArray(P), P);
  ForEachCurve(
      FPolyCurves,
      [&](TVertex2D& V) {
        V.Point = MirrorPoint(Line, V.Point);
        // Mirroring reverses the sense of turning; with the old sign the arcs would bulge to the
        // other side.
        V.Bulge = -V.Bulge;
      },
      [&](const TSegment2D& S) { return MirrorSegment(Line, S); },
      [&](const TArc2D& Arc) { return MirrorArc(Line, Arc); },
      [&](const TEllipse2D& E) { return MirrorEllipse(Line, E); },
      [&](TPoint2DArray& Pts) { MirrorPoints(Line, TPoint2DArray(Pts), Pts); });
}

std::unique_ptr<TVxEntity> TVxHatch::NewLine(const TSegment2D& S) const {
  auto L = std::make_unique<TVxLine>();
  // The line takes over the hatch's layer, colour, line type and weight, so pieces from Explode or
  // DoScaleXY keep its look.
  L->BeginUpdate();
  L->SetLayer(Layer());
  L->SetColor(Color());
  L->SetLineType(LineType());
  L->SetLineWeight(LineWeight());
  L->SetXData(S);
  L->EndUpdate();
  return L;
}

void TVxHatch::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                         double SX, double SY) const {
  // A pattern is defined by one scale and one angle, which cannot express different factors in X
  // and Y, so the drawn segments are scaled and become separate lines.
  if (!IsSolidFill()) {
    for (const TSegment2D& S : FSegments)
      Entities.push_back(NewLine(ScaleSegment(Base, S, SX, SY)));
    return;
  }
  // A solid fill stays a solid fill over the scaled boundary: arcs keep
  // their bulges under an equal scale and become chords otherwise.
  auto H = std::make_unique<TVxHatch>();
  H->BeginUpdate();
  if (GetDocument()) H->SetDocument(GetDocument(), false);
  H->CopyFrom(this);
  // The copied curves are still unscaled and must go. The new ones come from FLoops, not the
  // evaluated loops, so the copied style can choose among all usable paths again in the rebuild.
  H->FPolyCurves.clear();
  const bool Equal = IsEqual(std::fabs(SX), std::fabs(SY), HatchEps);
  for (const TSegarc2DArray& Path : FLoops) {
    TVertexes2D V;
    if (Equal) {
      SegarcsToVertexes(Path, false, V);
      for (TVertex2D& X : V) {
        X.Point = ScalePoint(Base, X.Point, SX, SY);
        // Exactly one negative factor mirrors the shape, which makes the product negative and
        // flips the bulges: -2 and 2 do, while -2 and -2 are a half turn and do not.
        if (SX * SY < 0) X.Bulge = -X.Bulge;
      }
    } else {
      TPoint2DArray Points;
      // Under unequal factors a circular arc becomes an elliptical one, which no bulge can
      // describe.
      SegarcsToPoints(Path, false, Points);
      for (const TPoint2D& P : Points) V.push_back(TVertex2D{ScalePoint(Base, P, SX, SY), 0});
    }
    TCurve2D C;
    C.Kind = ckVertexes;
    C.Data = std::move(V);
    H->FPolyCurves.push_back(TCurve2DArray{std::move(C)});
  }
  // Until this call the copy still holds the unscaled loops taken over by CopyFrom.
  H->RebuildHatch();
  H->EndUpdate(nullptr);
  Entities.push_back(std::move(H));
}

void TVxHatch::Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const {
  Objects.clear();
  if (IsSolidFill()) return;
  for (const TSegment2D& S : FSegments) Objects.push_back(NewLine(S));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxHatch::Sample(TVxDocument* Document) {
  auto H = CreateEntity<TVxHatch>(Document, false);
  H->BeginUpdate();
  TVertexes2D Rect = {
      {{1.5, 1.25}, 0}, {{9.5, 1.25}, 0}, {{9.5, 6.25}, 0}, {{1.5, 6.25}, 0}, {{1.5, 1.25}, 0}};
  TCurve2D Outer;
  Outer.Kind = ckVertexes;
  Outer.Data = Rect;
  H->AddLoop({Outer});
  TCurve2D Island;
  Island.Kind = ckArc;
  TArc2D Circle;
  Circle.Center = TPoint2D{5.5, 3.75};
  Circle.Radius = 1.25;
  Circle.StartAngle = 0;
  Circle.EndAngle = 360;
  Island.Data = Circle;
  H->AddLoop({Island});
  H->SetHatchScale(0.5);
  // Scale and name could come in either order: LibraryCopy applies the scale already set, and
  // SetHatchScale would rescale a copy already there. If the library lacks this name the hatch is
  // left without a pattern and is drawn solid.
  H->SetPatternName("ANSI31");
  H->SetHatchAngle(15);
  H->EndUpdate();
  return H;
}

void TVxHatch::CopyFrom(const TVxObject* Source) {
  TVxEntity::CopyFrom(Source);
  // Copying a hatch onto itself has to be skipped, because dropping the pattern and curves below
  // would destroy the source.
  if (auto* S = dynamic_cast<const TVxHatch*>(Source); S && S != this) {
    FStyle = S->FStyle;
    FPatternType = S->FPatternType;
    FPatternName = S->FPatternName;
    FPattern.reset();
    if (S->FPattern) {
      FPattern = std::make_unique<TVxHatchPattern>();
      FPattern->CopyFrom(S->FPattern.get());
      FPattern->SetOwner(this);
    }
    FHatchScale = S->FHatchScale;
    FHatchAngle = S->FHatchAngle;
    // Has to come before FLoops is replaced, while the flag may still tie the evaluated loops to
    // it. Evaluated loops and segments are not taken from the source; the Update at the end asks
    // for them to be made from the copied curves.
    DetachEvedLoops();
    FPolyCurves.clear();
    for (const TCurve2DArray& Loop : S->FPolyCurves) {
      TCurve2DArray Copy;
      CopyCurve2DArray(Copy, Loop);
      FPolyCurves.push_back(std::move(Copy));
    }
    FLoops = S->FLoops;
    FGripPoint = S->FGripPoint;
  }
  Update(nullptr);
}

void TVxHatch::SaveToStream(TStream& Stream) const {
  TVxEntity::SaveToStream(Stream);
  // The order of the fields is the format: LoadFromStream reads them in just this sequence, so a
  // change here needs the same change there.
  StreamWriteInteger(Stream, FStyle);
  StreamWriteInteger(Stream, FPatternType);
  StreamWriteString(Stream, FPatternName);
  StreamWriteDouble(Stream, FHatchScale);
  StreamWriteDouble(Stream, FHatchAngle);
  StreamWriteInteger(Stream, static_cast<int32_t>(FPolyCurves.size()));
  for (const TCurve2DArray& Loop : FPolyCurves) StreamWriteCurve2DArray(Stream, Loop);
  StreamWriteInteger(Stream, static_cast<int32_t>(FLoops.size()));
  for (const TSegarc2DArray& P : FLoops) StreamWriteSegarc2DArray(Stream, P);
  // Written in full even when they are the same as FLoops, so the reader needs no flag to tell the
  // two cases apart.
  StreamWriteInteger(Stream, static_cast<int32_t>(EvedLoops().size()));
  for (const TSegarc2DArray& P : EvedLoops()) StreamWriteSegarc2DArray(Stream, P);
  StreamWriteSegment2DArray(Stream, FSegments);
  // The pattern copy, so that a hatch whose pattern the library does not
  // hold keeps it.
  StreamWriteByte(Stream, FPattern ? 1 : 0);
  if (FPattern) FPattern->SaveToStream(Stream);
}

void TVxHatch::LoadFromStream(TStream& Stream) {
  TVxEntity::LoadFromStream(Stream);
  // The hatch's values are read into locals and assigned only after the last read, so a record
  // that breaks off midway leaves these fields as they were. The base class part has been taken
  // over by then.
  const int32_t Style = StreamReadInteger(Stream);
  const int32_t Type = StreamReadInteger(Stream);
  if (Style < hsNormal || Style > hsIgnore || Type < hptPredefined || Type > hptCustomDefined)
    BadRecord();
  std::string Name = StreamReadString(Stream);
  const double Scale = ScaleOrOne(VxReadHeldDouble(Stream, 1.0));
  // An angle that is no number is kept: the whole record is read, and the
  // reader leaves the hatch out (VxValuesFit).
  const double Angle = StreamReadDouble(Stream);
  TCurve2DArrays Curves(static_cast<size_t>(ReadCount(Stream, 4)));
  for (TCurve2DArray& Loop : Curves) StreamReadCurve2DArray(Stream, Loop);
  TSegarc2DArrays Loops(static_cast<size_t>(ReadCount(Stream, 4)));
  for (TSegarc2DArray& P : Loops) StreamReadSegarc2DArray(Stream, P);
  TSegarc2DArrays Eved(static_cast<size_t>(ReadCount(Stream, 4)));
  for (TSegarc2DArray& P : Eved) StreamReadSegarc2DArray(Stream, P);
  TSegment2DArray Segments;
  StreamReadSegment2DArray(Stream, Segments);
  std::unique_ptr<TVxHatchPattern> Stored;
  if (StreamReadByte(Stream) != 0) {
    Stored = std::make_unique<TVxHatchPattern>();
    Stored->LoadFromStream(Stream);
  }
  // Runs after the whole record is read, so dropping a path cannot disturb the position in the
  // stream. The stored curves are not filtered.
  DropUnusable(Loops);
  DropUnusable(Eved);

  FStyle = static_cast<TVxHatchStyle>(Style);
  FPatternType = static_cast<TVxHatchPatternType>(Type);
  FPatternName = std::move(Name);
  // Must be set before the pattern is chosen below, because LibraryCopy scales its copy by it.
  FHatchScale = Scale;
  FHatchAngle = Angle;
  FPolyCurves = std::move(Curves);
  FLoops = std::move(Loops);
  FEvedLoops = std::move(Eved);
  FEvedIsLoops = false;
  FSegments = std::move(Segments);
  // The hatch's own copy as stored: its lines may differ from the
  // library's pattern of that name (a DXF hatch brings its own).  A record
  // without a copy takes the library's pattern of that name.
  FPattern = Stored ? std::move(Stored) : LibraryCopy(FPatternName);
  if (FPattern) FPattern->SetOwner(this);
  SetBounds(GetLoopsBounds());
}

void TVxHatch::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxEntity::SaveToXml(Node, Name);
  Node->SetAttribute("Style", std::to_string(static_cast<int>(FStyle)));
  Node->SetAttribute("PatternType", std::to_string(static_cast<int>(FPatternType)));
  Node->SetAttribute("PatternName", FPatternName);
  Node->SetAttribute("HatchScale", RealToText(FHatchScale));
  Node->SetAttribute("HatchAngle", RealToText(FHatchAngle));
  if (FPattern) FPattern->SaveToXml(Node->AddChild(), "HatchPattern");
  if (!FPolyCurves.empty()) {
    TVxXmlNode* N = Node->AddChild();
    N->SetName("PolyCurves");
    N->SetAttribute("Count", std::to_string(FPolyCurves.size()));
    for (size_t I = 0; I < FPolyCurves.size(); ++I)
      N->SetAttribute("Curves" + std::to_string(I), Curve2DArrayToStr(FPolyCurves[I]));
  }
  WritePaths(Node, "Loops", FLoops);
  // Like the stream, the XML holds the evaluated loops and the segments, so that LoadFromXml can
  // show the hatch without a rebuild.
  WritePaths(Node, "EvedLoops", EvedLoops());
  if (!FSegments.empty()) {
    TVxXmlNode* N = Node->AddChild();
    N->SetName("Segments");
    N->SetAttribute("Value", Segment2DArrayToStr(FSegments));
  }
}

void TVxHatch::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxEntity::LoadFromXml(Node);
  // Everything derived is emptied first, since nodes that are absent are simply skipped below and
  // would otherwise leave the old contents standing.
  FLoops.clear();
  FEvedLoops.clear();
  FEvedIsLoops = false;
  FSegments.clear();
  FPolyCurves.clear();
  const int32_t Style = vxstyles::IntAttr(Node, "Style", 0);
  // Values out of range fall back to defaults here, where LoadFromStream throws for a bad style or
  // type.
  FStyle = Style >= hsNormal && Style <= hsIgnore ? static_cast<TVxHatchStyle>(Style) : hsNormal;
  const int32_t Type = vxstyles::IntAttr(Node, "PatternType", 0);
  FPatternType = Type >= hptPredefined && Type <= hptCustomDefined
                     ? static_cast<TVxHatchPatternType>(Type)
                     : hptPredefined;
  FPatternName = Node->GetAttribute("PatternName");
  FHatchScale = ScaleOrOne(vxstyles::FloatAttr(Node, "HatchScale", 1.0));
  const double Angle = vxstyles::FloatAttr(Node, "HatchAngle", 0);
  FHatchAngle = std::isfinite(Angle) ? Angle : 0;
  // Without a stored pattern the hatch stays without one, as the library is not asked here, and it
  // then counts as solid.
  FPattern.reset();
  if (TVxXmlNode* P = Node->GetChildByName("HatchPattern")) {
    FPattern = std::make_unique<TVxHatchPattern>();
    FPattern->LoadFromXml(P);
    FPattern->SetOwner(this);
  }
  if (TVxXmlNode* C = Node->GetChildByName("PolyCurves")) {
    const int32_t Count = vxstyles::IntAttr(C, "Count", 0);
    for (int32_t I = 0; I < Count; ++I) {
      const std::string Key = "Curves" + std::to_string(I);
      if (!C->HasAttribute(Key)) break;
      TCurve2DArray Loop;
      // Only this loop is passed over and the next are still read, whereas a missing key ends the
      // reading.
      if (VxTextPastRange(C, C->GetAttribute(Key))) continue;
      StrToCurve2DArray(C->GetAttribute(Key), Loop);
      FPolyCurves.push_back(std::move(Loop));
    }
  }
  ReadPaths(Node->GetChildByName("Loops"), FLoops);
  ReadPaths(Node->GetChildByName("EvedLoops"), FEvedLoops);
  DropUnusable(FLoops);
  DropUnusable(FEvedLoops);
  if (TVxXmlNode* S = Node->GetChildByName("Segments"))
    if (!VxTextPastRange(S, S->GetAttribute("Value")))
      StrToSegment2DArray(S->GetAttribute("Value"), FSegments);
  // Comes after the unusable paths are dropped, because the bounds are taken from the evaluated
  // loops that remain.
  SetBounds(GetLoopsBounds());
}
