/*
 * Cuts a set of segments and arcs, each tagged with an owner, at their crossings and traces the
 * closed loops they form. The Add methods fill Inputs; Search then makes edges, intersects them
 * into nodes, prunes dead ends, sorts the nodes along each edge, links neighbours by directed
 * vectors and walks those. Each stage needs the result of the one before, and a stage that returns
 * false ends the search. Edges and Nodes own their objects and refer to each other by raw
 * pointers. In each connected set the largest clockwise trace becomes the outline, and the other
 * closed traces become loops.
 */
#include "VxLoopSearch.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <utility>

#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxInct2D.h"

namespace {

// ---------------------------------------------------------------------------
// The sort of every ordering here: a quicksort with the middle element as the
// pivot.  Some orders (tolerant angle and coordinate comparisons, the tie
// rules between equal directions) are not strict weak orderings, so the
// scans are kept inside the range they sort; the outcome is then fully
// determined by the data, whatever the comparisons answer.  The smaller part
// is sorted by recursion and the larger one in the loop: the parts are
// disjoint, so the order of work does not change the result, and the depth of
// recursion stays logarithmic.
template <class T, class TCompare>
void QuickSort(std::vector<T>& A, int64_t L, int64_t R, const TCompare& Compare) {
  while (L < R) {
    int64_t I = L, J = R;
    // A copy and not a reference, since the swaps below can move another element into this place.
    const T Pivot = A[static_cast<size_t>((L + R) >> 1)];
    do {
      while (I < R && Compare(A[static_cast<size_t>(I)], Pivot) < 0) ++I;
      while (J > L && Compare(A[static_cast<size_t>(J)], Pivot) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(A[static_cast<size_t>(I)], A[static_cast<size_t>(J)]);
        ++I;
        --J;
      }
    } while (I <= J);
    // Now L..J and I..R remain, with J < I.
    if (J - L < R - I) {
      if (L < J) QuickSort(A, L, J, Compare);
      L = I;
    } else {
      if (I < R) QuickSort(A, I, R, Compare);
      R = J;
    }
  }
}

template <class T, class TCompare>
void QuickSort(std::vector<T>& A, const TCompare& Compare) {
  if (A.size() > 1) QuickSort(A, 0, static_cast<int64_t>(A.size()) - 1, Compare);
}

// Y descending, then X descending (equal Y within 1e-8).
int ComparePointsDown(const TPoint2D& A, const TPoint2D& B) {
  // The tolerance lets points of a horizontal edge be ordered by X even when rounding has spread
  // their Y values: 1.0 and 1.000000001 count as the same height.
  if (NotEqual(A.Y, B.Y, 1e-8)) return A.Y > B.Y ? -1 : 1;
  if (A.X > B.X) return -1;
  if (A.X < B.X) return 1;
  return 0;
}

// Position of a point along an arc: the counter-clockwise angle from the
// arc's StartAngle.  A point a rounding error before the start would read as
// almost 360; any value outside the sweep is taken to the nearer end.
double ArcKey(const TArc2D& Arc, const TPoint2D& P) {
  const double Key = FixAngle(GetAngle(Arc.Center, P, 1e-8) - Arc.StartAngle);
  double Sweep = FixAngle(Arc.EndAngle - Arc.StartAngle);
  // An arc whose start and end coincide after wrapping counts as a full turn.
  if (Sweep <= 0) Sweep = 360;
  // The limit lies halfway through the gap outside the sweep. For an arc from 350 to 20 the sweep
  // is 30 and the limit 195: a point at 10 gets the key 20, and one at 349.999 gets -0.001 instead
  // of 359.999, so it sorts before the start.
  if (Key > Sweep + (360.0 - Sweep) / 2.0) return Key - 360.0;
  return Key;
}

// The leaving direction at From towards its neighbour To along an edge.
double StepAngle(const TScSegarc& Edge, const TPoint2D& From, const TPoint2D& To) {
  double A;
  if (Edge.Segarc.IsArc) {
    const TArc2D& Arc = Edge.Segarc.Arc;
    const double Dir = GetAngle(Arc.Center, From, 1e-8);
    // The direction on an arc is the tangent, at right angles to the radius. On a unit circle
    // round (0, 0), a vector from (1, 0) leaves at 90 when To has the larger key and at 270 when
    // it has the smaller one.
    A = FixAngle(ArcKey(Arc, From) >= ArcKey(Arc, To) ? Dir - 90.0 : Dir + 90.0);
  } else {
    A = GetAngle(From, To, 1e-8);
  }
  // 360 and 0 are one direction; without this, two equal directions could land at opposite ends of
  // the node's order.
  if (A >= 360.0) A = 0;
  return A;
}

double AngleGap(double A, double B) {
  const double D = std::fabs(FixAngle(A) - FixAngle(B));
  return D > 180.0 ? 360.0 - D : D;
}

// Counter-clockwise order of two vectors leaving the same node.
int CompareVectors(const TScVector* V1, const TScVector* V2) {
  // QuickSort also compares the pivot with itself, and the length rule at the end would answer -1
  // for that.
  if (V1 == V2) return 0;
  if (NotEqual(V1->Angle, V2->Angle, 1e-8)) return V1->Angle < V2->Angle ? -1 : 1;
  const TPoint2D& N = V1->FromNode->Point;
  // T lies ahead on the common tangent, so the line from N to T splits the plane into the sides an
  // arc can bend to. Bending right means coming earlier in the counter-clockwise order.
  const TPoint2D T = ShiftPoint(N, V1->Angle, 10);
  const bool Arc1 = V1->Edge->Segarc.IsArc;
  const bool Arc2 = V2->Edge->Segarc.IsArc;
  if (Arc1 && Arc2) {
    const TArc2D& A1 = V1->Edge->Segarc.Arc;
    const TArc2D& A2 = V2->Edge->Segarc.Arc;
    const bool L1 = IsPointLeftOfLine(A1.Center, N, T);
    const bool L2 = IsPointLeftOfLine(A2.Center, N, T);
    // Both arcs bend to the same side, so the tighter one departs further from the tangent. On the
    // left that puts the larger radius first, on the right the smaller one.
    if (L1 == L2) {
      if (A1.Radius > A2.Radius) return L1 ? -1 : 1;
      return L1 ? 1 : -1;
    }
    return L1 ? 1 : -1;
  }
  if (Arc1 != Arc2) {
    const TScVector* ArcV = Arc1 ? V1 : V2;
    const bool CurvesRight = IsPointRightOfLine(ArcV->Edge->Segarc.Arc.Center, N, T);
    const int ArcFirst = CurvesRight ? -1 : 1;
    return Arc1 ? ArcFirst : -ArcFirst;
  }
  // For two segments in one direction the shorter edge comes first, measured over the whole edge
  // and not just up to the next node.
  const double Len1 = GetSegmentLength(V1->Edge->Segarc.Segment);
  const double Len2 = GetSegmentLength(V2->Edge->Segarc.Segment);
  return Len2 < Len1 ? 1 : -1;
}

// The piece a vector runs along; false when it has no extent.
bool VectorPiece(const TScVector* V, TSegarc2D& Piece) {
  const TScSegarc& Edge = *V->Edge;
  if (!Edge.Segarc.IsArc) {
    // Runs from node to node, so an edge cut by crossings yields just the stretch between two
    // neighbours.
    Piece = MakeSegarcFromPoints(V->FromNode->Point, V->ToNode->Point);
    return true;
  }
  const TArc2D& Arc = Edge.Segarc.Arc;
  const double K1 = ArcKey(Arc, V->FromNode->Point);
  const double K2 = ArcKey(Arc, V->ToNode->Point);
  const double Lo = std::min(K1, K2), Hi = std::max(K1, K2);
  const double Sweep = Hi - Lo;
  // The negated test also catches a radius that is not a number.
  if (!(Arc.Radius > 0) || Sweep <= 1e-8 || Sweep >= 360.0 - 1e-8) return false;
  TArc2D Sub = Arc;
  Sub.StartAngle = FixAngle(Arc.StartAngle + Lo);
  Sub.EndAngle = FixAngle(Arc.StartAngle + Hi);
  // Keeps the start below 360 and the end above 0: a piece that ends where the circle closes is
  // stored as 270 to 360 and not as 270 to 0.
  if (Sub.StartAngle >= 360.0) Sub.StartAngle = 0;
  if (Sub.EndAngle <= 0) Sub.EndAngle = 360;
  // The angles are stored counter-clockwise whichever way the vector runs; IsCW alone records that
  // the arc is walked backwards.
  Sub.IsCW = K1 > K2;
  Sub.Kind = akCurve;
  Piece = ArcToSegarc(Sub);
  return true;
}

// Nodes are merged when they lie within this distance in both x and y.
constexpr double MergeDistance = 1e-7;

struct TCellKey {
  int64_t X, Y;
  bool operator==(const TCellKey& O) const { return X == O.X && Y == O.Y; }
};

// X and Y enter the hash differently, so that mirrored cells such as (1, 2) and (2, 1) are not
// bound to collide. A collision costs time but not correctness, since the map also compares keys
// with ==.
struct TCellHash {
  size_t operator()(const TCellKey& K) const {
    return std::hash<int64_t>()(K.X * 0x9E3779B97F4A7C15LL ^ (K.Y + 0x632BE59BD9B4E019LL));
  }
};

// A cell is as wide as the merge distance, so points near enough to merge lie in the same or in
// adjacent cells. floor keeps this true below zero: -0.5e-7 falls in cell -1, not 0.
int64_t CellOf(double V) {
  const double C = std::floor(V / MergeDistance);
  // Casting a double outside the int64_t range is undefined, hence the clamps. Written as a
  // negation, this one also takes values that are not numbers, and 4e18 leaves room for the
  // neighbour offsets added in BuildNodes.
  if (!(C > -4e18)) return static_cast<int64_t>(-4e18);
  if (!(C < 4e18)) return static_cast<int64_t>(4e18);
  return static_cast<int64_t>(C);
}

// Removes the first match alone, which is enough because BuildNodes enters an edge or node at most
// once in a list. A missing value leaves the list as it is.
template <class T>
void EraseValue(std::vector<T>& List, const T& Value) {
  auto It = std::find(List.begin(), List.end(), Value);
  if (It != List.end()) List.erase(It);
}

}  // namespace

// ---------------------------------------------------------------------------
// Input

TVxLoopSearch::~TVxLoopSearch() { Clear(); }

// A sector becomes three inputs (curve and two radii) and a chord arc two. The curve is stored as
// akCurve, because a Kind left in place would make the intersection report the straight parts a
// second time.
void TVxLoopSearch::StorePiece(const TSegarc2D& Segarc, int32_t Owner) {
  TSegarc2D Piece = Segarc;
  const TVxArcKind Kind = Piece.Arc.Kind;
  Piece.Arc.Kind = akCurve;
  Inputs.push_back(TInput{Piece, Owner});
  if (!Piece.IsArc) return;
  const TArc2D& A = Piece.Arc;
  const TPoint2D S = ShiftPoint(A.Center, A.StartAngle, A.Radius);
  const TPoint2D E = ShiftPoint(A.Center, A.EndAngle, A.Radius);
  if (Kind == akSector) {
    Inputs.push_back(TInput{MakeSegarcFromPoints(A.Center, S), Owner});
    Inputs.push_back(TInput{MakeSegarcFromPoints(A.Center, E), Owner});
  } else if (Kind == akChord) {
    Inputs.push_back(TInput{MakeSegarcFromPoints(S, E), Owner});
  }
}

void TVxLoopSearch::AddSegment(const TSegment2D& Segment, int32_t Owner) {
  StorePiece(SegmentToSegarc(Segment), Owner);
}

void TVxLoopSearch::AddArc(const TArc2D& Arc, int32_t Owner) {
  // A full circle is split because an edge needs two nodes to survive PruneEdges. The halves meet
  // at angles 0 and 180, so even a lone circle gets two nodes and can be traced.
  if (IsEqual(Arc.StartAngle, 0.0, 1e-8) && IsEqual(Arc.EndAngle, 360.0, 1e-8)) {
    TArc2D Half = Arc;
    Half.Kind = akCurve;
    Half.StartAngle = 0;
    Half.EndAngle = 180;
    StorePiece(ArcToSegarc(Half), Owner);
    Half.StartAngle = 180;
    Half.EndAngle = 360;
    StorePiece(ArcToSegarc(Half), Owner);
    return;
  }
  StorePiece(ArcToSegarc(Arc), Owner);
}

void TVxLoopSearch::AddCircle(const TCircle2D& Circle, int32_t Owner) {
  AddArc(TArc2D{Circle.Center, Circle.Radius, 0, 360, false, akCurve}, Owner);
}

void TVxLoopSearch::AddPoints(const TPoint2DArray& Points, int32_t Owner) {
  // Written as I + 1 < size so that an empty array does not wrap below zero. Repeated points are
  // skipped, and the path is not closed.
  for (size_t I = 0; I + 1 < Points.size(); ++I)
    if (NotEqualPoint(Points[I], Points[I + 1], 1e-8))
      AddSegment(TSegment2D{Points[I], Points[I + 1]}, Owner);
}

void TVxLoopSearch::AddSegarc(const TSegarc2D& Segarc, int32_t Owner) {
  // Goes through AddArc and not straight to StorePiece, so a full circle inside a path is split as
  // well.
  if (Segarc.IsArc)
    AddArc(Segarc.Arc, Owner);
  else
    AddSegment(Segarc.Segment, Owner);
}

void TVxLoopSearch::AddSegarcs(const TSegarc2DArray& Segarcs, int32_t Owner) {
  for (const TSegarc2D& S : Segarcs) AddSegarc(S, Owner);
}

void TVxLoopSearch::ClearInputs() { Inputs.clear(); }

void TVxLoopSearch::ClearResults() {
  LoopPoints.clear();
  OutlinePoints.clear();
  Loops.clear();
  Outlines.clear();
  LoopOwners.clear();
  OutlineOwners.clear();
}

void TVxLoopSearch::Clear() {
  Nodes.clear();  // the vectors go with their nodes
  Edges.clear();
  ClearInputs();
  ClearResults();
}

// ---------------------------------------------------------------------------
// Search

bool TVxLoopSearch::Search() {
  // Inputs stay, so more pieces can be added and Search run again; the graph and results of the
  // previous run are dropped.
  Nodes.clear();
  Edges.clear();
  ClearResults();
  if (!BuildEdges()) return false;
  if (!BuildNodes()) return false;
  if (!PruneEdges()) return false;
  if (!SortEdgeNodes()) return false;
  if (!BuildVectors()) return false;
  TraceLoops();
  // Outlines alone do not count as success.
  return !Loops.empty();
}

bool TVxLoopSearch::BuildEdges() {
  if (Inputs.empty()) return false;
  for (const TInput& In : Inputs) {
    TSegarc2D S = In.Segarc;
    // Gives segments one direction whichever way they were entered: from (1, 0) to (0, 0) the
    // angle is 180, so the ends are swapped.
    if (!S.IsArc && GetAngle(S.Segment.P1, S.Segment.P2) >= 180.0 - 1e-8)
      SwapPoints(S.Segment.P1, S.Segment.P2);
    if (IsSegarcDegenerate(S, 1e-8)) continue;
    // Held by pointer so that its address stays the same when Edges grows or is compacted; nodes
    // and vectors refer to it.
    auto E = std::make_unique<TScSegarc>();
    E->Owner = In.Owner;
    E->Segarc = S;
    Edges.push_back(std::move(E));
  }
  return true;
}

bool TVxLoopSearch::BuildNodes() {
  if (Edges.empty()) return false;
  // Nodes by the cell of their point, for the merge of nearby points.
  std::unordered_map<TCellKey, std::vector<size_t>, TCellHash> Grid;
  TPoint2DArray Points;
  const size_t Count = Edges.size();
  // Boxes of the edges spare the intersection of pieces far apart.
  std::vector<TRect2D> Boxes(Count);
  for (size_t I = 0; I < Count; ++I) {
    const TSegarc2D& S = Edges[I]->Segarc;
    if (S.IsArc) {
      // The box of the whole circle: larger than a short arc needs, but it cannot cut off part of
      // it.
      const double R = std::fabs(S.Arc.Radius);
      Boxes[I] =
          TRect2D{S.Arc.Center.X - R, S.Arc.Center.Y - R, S.Arc.Center.X + R, S.Arc.Center.Y + R};
    } else {
      Boxes[I] = TRect2D{
          std::min(S.Segment.P1.X, S.Segment.P2.X), std::min(S.Segment.P1.Y, S.Segment.P2.Y),
          std::max(S.Segment.P1.X, S.Segment.P2.X), std::max(S.Segment.P1.Y, S.Segment.P2.Y)};
    }
  }
  for (size_t I = 0; I < Count; ++I) {
    TScSegarc* EI = Edges[I].get();
    // Starting at I + 1 meets each pair once and keeps an edge from being tested against itself.
    for (size_t J = I + 1; J < Count; ++J) {
      const TRect2D& A = Boxes[I];
      const TRect2D& B = Boxes[J];
      // The margin is wider than the 1e-8 given to the intersection, so the box test does not
      // reject pieces that touch within that tolerance.
      const double M = 1e-6;
      if (A.X2 + M < B.X1 || B.X2 + M < A.X1 || A.Y2 + M < B.Y1 || B.Y2 + M < A.Y1) continue;
      TScSegarc* EJ = Edges[J].get();
      IntersectSegarcSegarc(EI->Segarc, EJ->Segarc, Points, 1e-8);
      for (const TPoint2D& Q : Points) {
        const TCellKey Cell{CellOf(Q.X), CellOf(Q.Y)};
        TScPoint* Existing = nullptr;
        // Of several nodes in reach the oldest wins, so the result does not depend on the order in
        // which the cells are visited.
        size_t Best = SIZE_MAX;
        // Neighbouring cells are needed because close points can straddle a border: 0.99e-7 and
        // 1.01e-7 lie in cells 0 and 1.
        for (int64_t DX = -1; DX <= 1; ++DX)
          for (int64_t DY = -1; DY <= 1; ++DY) {
            auto It = Grid.find(TCellKey{Cell.X + DX, Cell.Y + DY});
            if (It == Grid.end()) continue;
            for (size_t Index : It->second) {
              const TPoint2D& R = Nodes[Index]->Point;
              if (Index < Best && std::fabs(R.X - Q.X) < MergeDistance &&
                  std::fabs(R.Y - Q.Y) < MergeDistance)
                Best = Index;
            }
          }
        if (Best != SIZE_MAX) Existing = Nodes[Best].get();
        if (Existing) {
          // Where three edges meet, the point is found once per pair. The third edge joins the
          // existing node, and the check keeps edges from being listed twice.
          for (TScSegarc* E : {EI, EJ}) {
            if (std::find(Existing->Edges.begin(), Existing->Edges.end(), E) !=
                Existing->Edges.end())
              continue;
            Existing->Edges.push_back(E);
            E->Nodes.push_back(Existing);
          }
          continue;
        }
        auto N = std::make_unique<TScPoint>();
        N->Point = Q;
        N->Edges = {EI, EJ};
        EI->Nodes.push_back(N.get());
        EJ->Nodes.push_back(N.get());
        // Must come before the push_back below, while the size still equals the index the new node
        // will get.
        Grid[Cell].push_back(Nodes.size());
        Nodes.push_back(std::move(N));
      }
    }
  }
  return true;
}

bool TVxLoopSearch::PruneEdges() {
  if (Edges.empty()) return false;
  std::vector<char> EdgeGone(Edges.size(), 0);
  std::unordered_map<const TScSegarc*, size_t> EdgeIndex;
  for (size_t I = 0; I < Edges.size(); ++I) EdgeIndex[Edges[I].get()] = I;
  std::unordered_map<const TScPoint*, bool> NodeGone;
  for (size_t K = Edges.size(); K-- > 0;) {
    // A removed edge may leave a node with one edge, whose edge then loses
    // the node and is examined in turn: whole dangling chains go.
    TScSegarc* E = Edges[K].get();
    // An edge with fewer than two nodes has no stretch between crossings and cannot be part of a
    // loop.
    while (E && !EdgeGone[EdgeIndex[E]] && E->Nodes.size() < 2) {
      EdgeGone[EdgeIndex[E]] = 1;
      TScSegarc* NextEdge = nullptr;
      if (E->Nodes.size() == 1) {
        TScPoint* N = E->Nodes[0];
        EraseValue(N->Edges, E);
        // With one edge left the point is no longer a junction, so the node goes too and the
        // remaining edge loses it.
        if (N->Edges.size() <= 1) {
          NodeGone[N] = true;
          if (N->Edges.size() == 1) {
            NextEdge = N->Edges[0];
            EraseValue(NextEdge->Nodes, N);
            N->Edges.clear();
          }
        }
      }
      E->Nodes.clear();
      E = NextEdge;
    }
  }
  size_t W = 0;
  for (size_t I = 0; I < Edges.size(); ++I)
    if (!EdgeGone[I]) Edges[W++] = std::move(Edges[I]);
  // Destroys the pruned edges. The loop above has already taken them out of the node lists, so no
  // surviving node points to them.
  Edges.resize(W);
  if (!NodeGone.empty()) {
    W = 0;
    for (size_t I = 0; I < Nodes.size(); ++I)
      if (!NodeGone.count(Nodes[I].get())) Nodes[W++] = std::move(Nodes[I]);
    Nodes.resize(W);
  }
  return true;
}

// Afterwards, neighbours in a node list are neighbours along the edge, which BuildVectors relies
// on. Arcs sort by angle from their start, segments from top to bottom.
bool TVxLoopSearch::SortEdgeNodes() {
  if (Edges.empty()) return false;
  for (auto& E : Edges) {
    if (E->Segarc.IsArc) {
      std::vector<std::pair<double, TScPoint*>> Keyed;
      Keyed.reserve(E->Nodes.size());
      for (TScPoint* N : E->Nodes) Keyed.emplace_back(ArcKey(E->Segarc.Arc, N->Point), N);
      QuickSort(Keyed,
                [](const std::pair<double, TScPoint*>& A, const std::pair<double, TScPoint*>& B) {
                  return A.first < B.first ? -1 : (A.first > B.first ? 1 : 0);
                });
      for (size_t I = 0; I < Keyed.size(); ++I) E->Nodes[I] = Keyed[I].second;
    } else {
      QuickSort(E->Nodes, [](const TScPoint* A, const TScPoint* B) {
        return ComparePointsDown(A->Point, B->Point);
      });
    }
  }
  return true;
}

bool TVxLoopSearch::BuildVectors() {
  if (Nodes.empty()) return false;
  // Position of each node in the node list of each of its edges.
  std::unordered_map<const TScPoint*, std::vector<std::pair<const TScSegarc*, size_t>>> Where;
  Where.reserve(Nodes.size());
  for (auto& E : Edges)
    for (size_t K = 0; K < E->Nodes.size(); ++K) Where[E->Nodes[K]].emplace_back(E.get(), K);
  for (size_t I = Nodes.size(); I-- > 0;) {
    TScPoint* N = Nodes[I].get();
    const auto& Places = Where[N];
    for (TScSegarc* E : N->Edges) {
      size_t K = SIZE_MAX;
      for (const auto& P : Places)
        if (P.first == E) K = P.second;
      if (K == SIZE_MAX) continue;
      // A node links to the one before and the one after it on the edge. An edge with three nodes
      // gives four vectors, one each way for both stretches.
      for (int Step : {-1, 1}) {
        if (Step < 0 && K == 0) continue;
        if (Step > 0 && K + 1 >= E->Nodes.size()) continue;
        // Step is converted to unsigned, and adding -1 wraps round to K - 1; the check for K == 0
        // above makes this valid.
        TScPoint* To = E->Nodes[K + Step];
        const double Angle = StepAngle(*E, N->Point, To->Point);
        if (Angle < 0) continue;
        bool Known = false;
        // Overlapping edges between the same nodes give one vector if they leave in the same
        // direction. The two halves of a circle also share their nodes, but leave at 90 and 270,
        // so both stay.
        for (const auto& V : N->Vectors)
          if (V->ToNode == To && IsEqual(V->Angle, Angle, 1e-8)) Known = true;
        if (Known) continue;
        auto V = std::make_unique<TScVector>();
        V->FromNode = N;
        V->ToNode = To;
        V->Angle = Angle;
        V->Edge = E;
        N->Vectors.push_back(std::move(V));
      }
    }
    std::vector<TScVector*> Order;
    Order.reserve(N->Vectors.size());
    // QuickSort copies its pivot, which unique_ptr does not allow, so the raw pointers are sorted.
    // The slots are empty after release, so the reset below deletes nothing.
    for (auto& V : N->Vectors) Order.push_back(V.release());
    QuickSort(Order, CompareVectors);
    for (size_t K = 0; K < Order.size(); ++K) N->Vectors[K].reset(Order[K]);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Tracing

TScVector* TVxLoopSearch::NextVector(TScVector* V) {
  // A vector is used up when the walk leaves its end, so each belongs to at most one trace.
  if (V->Used) return nullptr;
  V->Used = true;
  TScPoint* At = V->ToNode;
  const auto& List = At->Vectors;
  const size_t Count = List.size();
  // The reverse of V: back to its start along the same kind of edge, in the
  // direction that V arrived from.
  const double Back = StepAngle(*V->Edge, At->Point, V->FromNode->Point);
  size_t Pos = SIZE_MAX;
  for (size_t I = 0; I < Count; ++I) {
    const TScVector* W = List[I].get();
    if (W->ToNode != V->FromNode || W->Edge->Segarc.IsArc != V->Edge->Segarc.IsArc) continue;
    if (AngleGap(W->Angle, Back) <= 0.1) {
      Pos = I;
      break;
    }
  }
  if (Pos == SIZE_MAX) return nullptr;
  // One step back from the reverse direction is the sharpest left turn.
  for (size_t Step = 1; Step <= Count; ++Step) {
    // With four vectors and the reverse at position 2, the order tried is 1, 0, 3, 2: turning
    // straight back comes last.
    TScVector* W = List[(Pos + Count - Step % Count) % Count].get();
    if (!W->Used) return W;
  }
  return nullptr;
}

bool TVxLoopSearch::Trace(TScVector* Start, TSegarc2DArray& Pieces, TIntegersDynArray& Owners) {
  Pieces.clear();
  Owners.clear();
  TSegarc2D Piece;
  // A piece without extent is left out of the result, but the walk still passes along its vector.
  if (VectorPiece(Start, Piece)) {
    Pieces.push_back(Piece);
    Owners.push_back(Start->Edge->Owner);
  }
  const TScPoint* StartNode = Start->FromNode;
  TScVector* Current = Start;
  while (Current->ToNode != StartNode) {
    TScVector* Next = NextVector(Current);
    // Vectors marked on a failed walk stay used, so TraceLoops does not start from them again.
    if (!Next) return false;
    if (VectorPiece(Next, Piece)) {
      Pieces.push_back(Piece);
      Owners.push_back(Next->Edge->Owner);
    }
    if (Next->ToNode == StartNode) {
      // The closing vector is not handed to NextVector, which would have marked it.
      Next->Used = true;
      break;
    }
    Current = Next;
  }
  return Pieces.size() > 1;
}

// Moves Pieces and Owners away, so the points must be computed first. The caller can reuse both
// arrays because Trace clears them at its start.
void TVxLoopSearch::AppendResult(bool Outline, TSegarc2DArray& Pieces, TIntegersDynArray& Owners) {
  TPoint2DArray Points;
  SegarcsToPoints(Pieces, false, Points);
  if (Outline) {
    Outlines.push_back(std::move(Pieces));
    OutlineOwners.push_back(std::move(Owners));
    OutlinePoints.push_back(std::move(Points));
  } else {
    Loops.push_back(std::move(Pieces));
    LoopOwners.push_back(std::move(Owners));
    LoopPoints.push_back(std::move(Points));
  }
}

void TVxLoopSearch::TraceLoops() {
  for (auto& N : Nodes) N->Visited = false;
  std::deque<TScPoint*> Queue;
  TSegarc2DArray Pieces;
  TIntegersDynArray Owners;
  TPoint2DArray Coarse;
  for (auto& Seed : Nodes) {
    if (Seed->Visited) continue;
    // One connected set, breadth first along the vectors.
    std::vector<TScPoint*> Set;
    Seed->Visited = true;
    Queue.push_back(Seed.get());
    while (!Queue.empty()) {
      TScPoint* N = Queue.front();
      Queue.pop_front();
      Set.push_back(N);
      for (const auto& V : N->Vectors)
        if (!V->ToNode->Visited) {
          // Marked when queued and not when taken out, so a node reached from two sides enters the
          // queue once.
          V->ToNode->Visited = true;
          Queue.push_back(V->ToNode);
        }
    }
    // Starting from the top, and from the right at equal height, makes the order of the results
    // follow position and not the order of input.
    QuickSort(Set, [](const TScPoint* A, const TScPoint* B) {
      return ComparePointsDown(A->Point, B->Point);
    });
    bool HasBest = false;
    double BestArea = 0;
    TSegarc2DArray BestPieces;
    TIntegersDynArray BestOwners;
    for (TScPoint* N : Set) {
      for (size_t I = 0; I < N->Vectors.size(); ++I) {
        TScVector* V = N->Vectors[I].get();
        if (V->Used) continue;
        if (!Trace(V, Pieces, Owners)) continue;
        SegarcsToPoints(Pieces, true, Coarse);
        // Taking the sharpest left turn walks an inner face counter-clockwise; going round the
        // outside of a set comes out clockwise.
        if (!IsPolygonClockwise(Coarse)) {
          AppendResult(false, Pieces, Owners);
          continue;
        }
        const double Area = GetPolygonArea(Coarse);
        if (!HasBest || Area > BestArea) {
          // A clockwise trace beaten by a larger one is not lost but moves to the loops, so a set
          // ends with at most one outline.
          if (HasBest) AppendResult(false, BestPieces, BestOwners);
          BestPieces = std::move(Pieces);
          BestOwners = std::move(Owners);
          BestArea = Area;
          HasBest = true;
        } else {
          AppendResult(false, Pieces, Owners);
        }
      }
    }
    if (HasBest) AppendResult(true, BestPieces, BestOwners);
  }
}
