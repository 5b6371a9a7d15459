/*
 * Cuts straight bevels across corners. The core is ChamferSegments: it intersects the carrying
 * lines of two segments, lets the picks decide which side of the corner stays, trims both kept
 * parts and restores their original directions. The path routines find the two pieces that form a
 * corner, hand them to that core and rebuild a path in which the trimmed pieces and the bevel join
 * end to start. The functions share no state; the path chamfers assemble a local copy and assign
 * Result last.
 */
#include "VxChamfer2D.h"

#include <cmath>
#include <utility>

#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxInct2D.h"
#include "VxRela2D.h"

namespace {

// Drops the ends of the segment, so that a corner beyond them can still be found.
TLine2D LineOf(const TSegment2D& S) { return TLine2D{S.P1, S.P2}; }

TSegment2D Reversed(const TSegment2D& S) { return TSegment2D{S.P2, S.P1}; }

TSegarc2D Piece(const TSegment2D& S) { return SegmentToSegarc(S); }

}  // namespace

// ---------------------------------------------------------------------------
// Shared steps

TPoint2D GetPickPointOnSegment(const TPoint2D& Pick, const TSegment2D& Segment) {
  // A pick exactly on an end may coincide with the corner and then says nothing about the side to
  // keep; moving it a quarter of the length inwards settles that. On a segment from (0,0) to
  // (8,0), a pick nearest to (0,0) becomes (2,0).
  const TPoint2D N = GetNearestPointOnSegment(Pick, Segment);
  const double Quarter = GetSegmentLength(Segment) / 4.0;
  if (IsEqualPoint(N, Segment.P1))
    return ShiftPoint(Segment.P1, GetAngle(Segment.P1, Segment.P2), Quarter);
  if (IsEqualPoint(N, Segment.P2))
    return ShiftPoint(Segment.P2, GetAngle(Segment.P2, Segment.P1), Quarter);
  return N;
}

TPoint2D GetPickPointOnArc(const TPoint2D& Pick, const TArc2D& Arc) {
  const TPoint2D N = GetNearestPointOnArc(Pick, Arc);
  // The negative lengths below lead from the chosen end into the arc, not away from it.
  const double Quarter = GetArcLength(Arc) / 4.0;
  if (IsEqualPoint(N, ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius)))
    return GetArcPointAtLength(Arc, true, -Quarter);
  if (IsEqualPoint(N, ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius)))
    return GetArcPointAtLength(Arc, false, -Quarter);
  return N;
}

// The result ends at Corner whichever end is kept, so GetChamferPoints can measure back from P2
// without knowing the side.
TSegment2D GetKeptSegment(const TSegment2D& Segment, const TPoint2D& Corner, const TPoint2D& Q) {
  if (IsPointOnSegment(Corner, Segment, 1e-8)) {
    // An end within 1e-6 of the corner leaves no usable part on its side, so the other side is
    // taken whatever Q says.
    const bool Has1 = DistPointToPoint(Corner, Segment.P1) > 1e-6;
    const bool Has2 = DistPointToPoint(Corner, Segment.P2) > 1e-6;
    const TSegment2D S1{Segment.P1, Corner}, S2{Segment.P2, Corner};
    if (Has1 && Has2) return DistPointToSegment(Q, S1) < DistPointToSegment(Q, S2) ? S1 : S2;
    if (Has1) return S1;
    if (Has2) return S2;
    // Both ends lie at the corner: the empty segment makes GetChamferPoints answer -1.
    return TSegment2D{};
  }
  // The corner lies off the segment, so the farther end is kept and the piece is extended to the
  // corner. For (0,0) to (4,0) with the corner at (6,0), the distances are 6 and 2 and the result
  // runs from (0,0) to (6,0).
  if (DistPointToPoint(Segment.P1, Corner) > DistPointToPoint(Segment.P2, Corner))
    return TSegment2D{Segment.P1, Corner};
  return TSegment2D{Segment.P2, Corner};
}

int32_t GetChamferPoints(const TSegment2D& K1, const TSegment2D& K2, double Dist1, double Dist2,
                         TPoint2D& C1, TPoint2D& C2) {
  if (IsEqualPoint(K1.P1, K1.P2) || IsEqualPoint(K2.P1, K2.P2)) return -1;
  const double L1 = GetSegmentLength(K1), L2 = GetSegmentLength(K2);
  // Written as a negated greater-than so that a length equal to the distance is refused too, as is
  // a distance that is not a number. The lengths include any extension up to the corner.
  if (!(L1 > Dist1) || !(L2 > Dist2)) return 2;
  auto At = [](const TSegment2D& K, double Length, double Dist) {
    // F is the fraction of K left after the cut: length 10 and distance 2 give 0.8, a point 8 from
    // the kept end.
    const double F = 1.0 - Dist / Length;
    return TPoint2D{K.P1.X + (K.P2.X - K.P1.X) * F, K.P1.Y + (K.P2.Y - K.P1.Y) * F};
  };
  C1 = At(K1, L1, Dist1);
  C2 = At(K2, L2, Dist2);
  return 0;
}

// Swaps the segment ends and, for an arc, flips only the turning direction; centre, radius and
// both angles stay as they are.
TSegarc2D ReverseSegarc(const TSegarc2D& Piece) {
  TSegarc2D R = Piece;
  std::swap(R.Segment.P1, R.Segment.P2);
  if (R.IsArc) R.Arc.IsCW = !R.Arc.IsCW;
  return R;
}

TSegarc2DArray InsertSegarcGap(const TSegarc2DArray& Path, int32_t Index) {
  TSegarc2DArray R;
  R.reserve(Path.size() + 1);
  // Index -1 puts the free slot in front of the first piece, and an Index past the end puts it
  // after the last one.
  const size_t Cut = Index < 0 ? 0 : std::min(Path.size(), static_cast<size_t>(Index) + 1);
  R.insert(R.end(), Path.begin(), Path.begin() + static_cast<std::ptrdiff_t>(Cut));
  R.emplace_back();
  R.insert(R.end(), Path.begin() + static_cast<std::ptrdiff_t>(Cut), Path.end());
  return R;
}

// The piece at Index belongs to neither part, because callers replace it with its trimmed form.
// With five pieces and Index 2, the parts are pieces 0 and 1, or 3 and 4. Index is clamped to -1
// .. N, so out-of-range values give an empty or a complete copy.
TSegarc2DArray GetSegarcsPart(const TSegarc2DArray& Path, int32_t Index, bool Before) {
  const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(Path.size());
  const std::ptrdiff_t I = std::max<std::ptrdiff_t>(-1, std::min<std::ptrdiff_t>(Index, N));
  if (Before) return TSegarc2DArray(Path.begin(), Path.begin() + std::max<std::ptrdiff_t>(I, 0));
  return TSegarc2DArray(Path.begin() + std::min(I + 1, N), Path.end());
}

bool IsKeptBeforePoint(const TPoint2D& Corner, const TPoint2D& Q, const TSegarc2D& Piece) {
  const TSegment2D& S = Piece.Segment;
  if (IsPointOnSegment(Corner, S, 1e-8)) {
    if (NotEqualPoint(Corner, S.P1)) return IsPointOnSegment(Q, TSegment2D{S.P1, Corner}, 1e-8);
    // With the corner at P1 the part before it has shrunk to a point, so the part after it is
    // tested and the answer negated.
    return !IsPointOnSegment(Q, TSegment2D{Corner, S.P2}, 1e-8);
  }
  // Off the piece, the kept part starts at the end farther from the corner, as in GetKeptSegment.
  return DistPointToPoint(Corner, S.P2) < DistPointToPoint(Corner, S.P1);
}

bool IsSegarcsClosed(const TSegarc2DArray& Path) {
  if (Path.empty()) return false;
  TPoint2DArray First, Last;
  GetSegarcEndPoints(Path.front(), First);
  GetSegarcEndPoints(Path.back(), Last);
  // A piece that does not yield two end points cannot be compared, and the path then counts as
  // open.
  if (First.size() < 2 || Last.size() < 2) return false;
  return IsEqualPoint(First[0], Last[1], 1e-8);
}

TSegment2D InDirectionOf(const TSegment2D& Res, const TSegment2D& Given) {
  const double D =
      std::fabs(FixAngle(GetAngle(Res.P1, Res.P2)) - FixAngle(GetAngle(Given.P1, Given.P2)));
  // The difference is folded at 180 so that directions on either side of zero compare as close:
  // 359.8 and 0.2 differ by 359.6, folded to 0.4, and Res stays. A segment cut from Given runs
  // either along it or against it, so anything over one degree means against.
  if ((D > 180.0 ? 360.0 - D : D) > 1.0) return TSegment2D{Res.P2, Res.P1};
  return Res;
}

bool IsClosingCornerPicked(const TSegarc2DArray& Path, const TPoint2D& Q1, const TPoint2D& Q2) {
  if (Path.size() != 2) return true;
  // Two pieces meet at two corners; the picks tell which one is meant.
  const TPoint2D& Inner = Path[0].Segment.P2;
  // The end of piece 1 is where the path returns to its start; the end of piece 0 is the inner
  // corner. Equal sums of distances choose the inner one.
  const TPoint2D& Closing = Path[1].Segment.P2;
  return DistPointToPoint(Closing, Q1) + DistPointToPoint(Closing, Q2) <
         DistPointToPoint(Inner, Q1) + DistPointToPoint(Inner, Q2);
}

// ---------------------------------------------------------------------------
// Chamfers

int32_t ChamferSegments(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg1,
                        const TSegment2D& Seg2, double Dist1, double Dist2, TSegment2D& Res1,
                        TSegment2D& Res2, TSegment2D& Chamfer) {
  // For (0,0)-(10,0) and (10,0)-(10,10) with distances 2 and 3, the corner is (10,0) and the bevel
  // runs from (8,0) to (10,3). The second kept part is computed as (10,10)-(10,3) and turned back
  // to (10,3)-(10,10).
  TPoint2DArray Points;
  IntersectLineLine(LineOf(Seg1), LineOf(Seg2), Points, 1e-8);
  if (Points.size() != 1) return 1;
  const TPoint2D Corner = Points[0];
  const TPoint2D Q1 = GetPickPointOnSegment(Pick1, Seg1);
  const TPoint2D Q2 = GetPickPointOnSegment(Pick2, Seg2);
  const TSegment2D K1 = GetKeptSegment(Seg1, Corner, Q1);
  const TSegment2D K2 = GetKeptSegment(Seg2, Corner, Q2);
  TPoint2D C1, C2;
  const int32_t Code = GetChamferPoints(K1, K2, Dist1, Dist2, C1, C2);
  if (Code != 0) return Code;
  // The kept parts run towards the corner; turning them back lets callers put them into a path in
  // place of the originals.
  Res1 = InDirectionOf(TSegment2D{K1.P1, C1}, Seg1);
  Res2 = InDirectionOf(TSegment2D{K2.P1, C2}, Seg2);
  Chamfer = TSegment2D{C1, C2};
  return 0;
}

int32_t ChamferSegmentPolyline(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegment2D& Seg,
                               const TSegarc2DArray& Path, double Dist1, double Dist2,
                               TSegment2D& Chamfer, TSegarc2DArray& Result) {
  if (Path.empty()) return -1;
  // The foot is taken on the whole line, so Q1 may lie beyond the ends of Seg.
  const TPoint2D Q1 = GetPerpFootOnLine(Pick1, LineOf(Seg));
  int32_t Index = 0;
  TPoint2D Q2;
  GetNearestPointOnSegarcsEx(Pick2, Path, Index, Q2);
  if (Index < 0 || static_cast<size_t>(Index) >= Path.size()) return -1;
  const TSegarc2D& Picked = Path[static_cast<size_t>(Index)];
  if (Picked.IsArc) return 3;
  const TSegment2D& PS = Picked.Segment;
  TPoint2DArray Points;
  IntersectLineSegment(LineOf(Seg), PS, Points, 1e-8);
  // Of two crossings, the one nearer to the pick on Seg serves as the corner.
  if (Points.size() >= 2 && DistPointToPoint(Points[1], Q1) < DistPointToPoint(Points[0], Q1))
    Points[0] = Points[1];
  const bool HasCorner = !Points.empty();
  const bool Before = HasCorner && IsPointOnSegment(Q2, TSegment2D{PS.P1, Points[0]}, 1e-8);
  const int32_t Last = static_cast<int32_t>(Path.size()) - 1;
  TSegarc2DArray Kept;
  bool KeptBefore;
  // An inner piece has neighbours on both sides, so the line of Seg must cross it, and the pick
  // decides which side of the path survives.
  if (Index > 0 && Index < Last) {
    if (!HasCorner) return -1;
    KeptBefore = Before;
    Kept = GetSegarcsPart(Path, Index, Before);
  } else {
    // On the first of several pieces the rest of the path hangs on its end. A pick on the free
    // side is therefore moved to the middle of the attached side, otherwise ChamferSegments would
    // keep the stub and lose the connection. The last piece is treated the same way, mirrored.
    if (HasCorner && Index == 0 && Before)
      Q2 = GetNearestPointOnSegment(GetMidPoint(PS.P2, Points[0]), PS);
    if (HasCorner && Index == Last && !Before)
      Q2 = GetNearestPointOnSegment(GetMidPoint(PS.P1, Points[0]), PS);
    KeptBefore = Index == Last;
    Kept = GetSegarcsPart(Path, Index, KeptBefore);
  }
  TSegment2D S1, P1, B;
  const int32_t Code = ChamferSegments(Q1, Q2, Seg, PS, Dist1, Dist2, S1, P1, B);
  if (Code != 0) return Code;
  TSegarc2DArray R;
  R.reserve(Kept.size() + 3);
  if (KeptBefore) {
    // The path arrives along P1, so the bevel must start at the cut on the path and end at the cut
    // on Seg. ChamferSegments delivers it the other way round, from Seg to the path. S1 is then
    // turned to lead away from it.
    if (IsEqualPoint(B.P2, P1.P2)) B = Reversed(B);
    if (IsEqualPoint(S1.P2, B.P2)) S1 = Reversed(S1);
    R = Kept;
    R.push_back(Piece(P1));
    R.push_back(Piece(B));
    R.push_back(Piece(S1));
  } else {
    // Here the path begins with Seg: S1 has to end where the bevel starts, and the bevel where P1
    // starts.
    if (IsEqualPoint(B.P1, P1.P1)) B = Reversed(B);
    if (IsEqualPoint(S1.P1, B.P1)) S1 = Reversed(S1);
    R.push_back(Piece(S1));
    R.push_back(Piece(B));
    R.push_back(Piece(P1));
    R.insert(R.end(), Kept.begin(), Kept.end());
  }
  Chamfer = B;
  Result = std::move(R);
  return 0;
}

bool FindPickedPathCorner(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegarc2DArray& Path,
                          int32_t& I1, int32_t& I2, TPoint2D& Q1, TPoint2D& Q2) {
  const int32_t N = static_cast<int32_t>(Path.size());
  if (N < 2) return false;
  GetNearestPointOnSegarcsEx(Pick1, Path, I1, Q1);
  GetNearestPointOnSegarcsEx(Pick2, Path, I2, Q2);
  if (IsSegarcsClosed(Path) && ((I1 == 0 && I2 == N - 1) || (I1 == N - 1 && I2 == 0)) &&
      IsClosingCornerPicked(Path, Q1, Q2)) {
    // Q1 must belong to the last piece, which comes before the closing corner.
    if (I1 == 0) std::swap(Q1, Q2);
    // The last piece temporarily counts as -1, so that it passes the neighbour test below as the
    // predecessor of piece 0; the real index is restored before returning.
    I1 = -1;
    I2 = 0;
  }
  if (I1 == I2 || std::abs(I2 - I1) != 1) return false;
  if (I2 < I1) {
    std::swap(I1, I2);
    std::swap(Q1, Q2);
  }
  if (I1 == -1) I1 = N - 1;
  return true;
}

int32_t ChamferPolylineCorner(const TPoint2D& Pick1, const TPoint2D& Pick2,
                              const TSegarc2DArray& Path, double Dist1, double Dist2,
                              TSegment2D& Chamfer, TSegarc2DArray& Result) {
  // With both distances practically zero the bevel would have no length.
  if (Dist1 <= 1e-8 && Dist2 <= 1e-8) return -1;
  if (Path.size() < 2) return -1;
  int32_t I1 = 0, I2 = 0;
  TPoint2D Q1, Q2;
  if (!FindPickedPathCorner(Pick1, Pick2, Path, I1, I2, Q1, Q2)) return -1;
  const TSegarc2D& A = Path[static_cast<size_t>(I1)];
  const TSegarc2D& B = Path[static_cast<size_t>(I2)];
  if (A.IsArc || B.IsArc) return 3;
  TSegment2D RA, RB, Bevel;
  const int32_t Code = ChamferSegments(Q1, Q2, A.Segment, B.Segment, Dist1, Dist2, RA, RB, Bevel);
  if (Code != 0) return Code;
  if (IsEqualPoint(Bevel.P2, RA.P2)) Bevel = Reversed(Bevel);
  TSegarc2DArray R = InsertSegarcGap(Path, I1);
  const size_t M = R.size();
  // The modulo serves the closing corner. With four pieces and I1 = 3 the copy has five slots: the
  // trimmed last piece goes to 3, the bevel to 4 and the trimmed first piece to 0.
  R[static_cast<size_t>(I1) % M] = Piece(RA);
  R[static_cast<size_t>(I1 + 1) % M] = Piece(Bevel);
  R[static_cast<size_t>(I1 + 2) % M] = Piece(RB);
  Chamfer = Bevel;
  Result = std::move(R);
  return 0;
}

namespace {

// The corner of two straight pieces of two paths: where the pieces meet,
// else where one piece meets the other's line, else where the lines meet.
bool FindCorner(const TSegarc2D& A, const TSegarc2D& B, const TPoint2D& Q1, const TPoint2D& Q2,
                TPoint2D& Corner) {
  // Each later attempt runs only when the earlier ones found nothing, so a real meeting of the
  // pieces wins over one on their extensions.
  TPoint2DArray Points;
  IntersectSegarcSegarc(A, B, Points, 1e-8);
  if (Points.empty()) {
    IntersectLineSegarc(LineOf(A.Segment), B, Points, 1e-8);
    if (Points.size() >= 2 && DistPointToPoint(Points[1], Q1) < DistPointToPoint(Points[0], Q1))
      std::swap(Points[0], Points[1]);
  }
  if (Points.empty()) {
    IntersectLineSegarc(LineOf(B.Segment), A, Points, 1e-8);
    if (Points.size() >= 2 && DistPointToPoint(Points[1], Q2) < DistPointToPoint(Points[0], Q2))
      std::swap(Points[0], Points[1]);
  }
  if (Points.empty()) IntersectLineLine(LineOf(A.Segment), LineOf(B.Segment), Points, 1e-8);
  if (Points.empty()) return false;
  // The smallest summed distance to both picks wins. A tie keeps the earlier point, which is where
  // the swaps above matter.
  size_t Best = 0;
  for (size_t I = 1; I < Points.size(); ++I)
    if (DistPointToPoint(Points[I], Q1) + DistPointToPoint(Points[I], Q2) <
        DistPointToPoint(Points[Best], Q1) + DistPointToPoint(Points[Best], Q2))
      Best = I;
  Corner = Points[Best];
  return true;
}

}  // namespace

int32_t ChamferPolylines(const TPoint2D& Pick1, const TPoint2D& Pick2, const TSegarc2DArray& Path1,
                         const TSegarc2DArray& Path2, double Dist1, double Dist2,
                         TSegment2D& Chamfer, TSegarc2DArray& Result) {
  if (Path1.empty() || Path2.empty()) return -1;
  int32_t I1 = 0, I2 = 0;
  TPoint2D Q1, Q2;
  GetNearestPointOnSegarcsEx(Pick1, Path1, I1, Q1);
  GetNearestPointOnSegarcsEx(Pick2, Path2, I2, Q2);
  const TSegarc2D& A = Path1[static_cast<size_t>(I1)];
  const TSegarc2D& B = Path2[static_cast<size_t>(I2)];
  if (A.IsArc || B.IsArc) return 3;
  TPoint2D Corner;
  if (!FindCorner(A, B, Q1, Q2, Corner)) return -1;
  // The side is settled before trimming, because it also decides which neighbouring pieces remain.
  const bool Before1 = IsKeptBeforePoint(Corner, Q1, A);
  const bool Before2 = IsKeptBeforePoint(Corner, Q2, B);
  const TSegarc2DArray Kept1 = GetSegarcsPart(Path1, I1, Before1);
  const TSegarc2DArray Kept2 = GetSegarcsPart(Path2, I2, Before2);
  TSegment2D RA, RB, Bevel;
  const int32_t Code = ChamferSegments(Q1, Q2, A.Segment, B.Segment, Dist1, Dist2, RA, RB, Bevel);
  if (Code != 0) return Code;
  // One path: the kept part of the first towards its corner, the bevel, the
  // kept part of the second away from it.  Every piece is turned so that the
  // path runs on without a break.
  const TSegment2D First = IsEqualPoint(RA.P2, Bevel.P1) ? RA : Reversed(RA);
  // The bevel runs from the first path to the second, so this part must start at its end.
  const TSegment2D Second = IsEqualPoint(RB.P1, Bevel.P2) ? RB : Reversed(RB);
  TSegarc2DArray R;
  R.reserve(Kept1.size() + Kept2.size() + 3);
  // The first path has to lead to the corner and the second away from it; a part running the wrong
  // way is added in reverse order with each piece turned. Keeping a2 after a1, and b0, b1 before
  // b2, gives a2 turned, a1, bevel, b2, b1 turned, b0 turned.
  if (Before1)
    R = Kept1;
  else
    for (auto It = Kept1.rbegin(); It != Kept1.rend(); ++It) R.push_back(ReverseSegarc(*It));
  R.push_back(Piece(First));
  R.push_back(Piece(Bevel));
  R.push_back(Piece(Second));
  if (Before2)
    for (auto It = Kept2.rbegin(); It != Kept2.rend(); ++It) R.push_back(ReverseSegarc(*It));
  else
    R.insert(R.end(), Kept2.begin(), Kept2.end());
  Chamfer = Bevel;
  Result = std::move(R);
  return 0;
}

int32_t ChamferPolyline(const TSegarc2DArray& Path, double Dist1, double Dist2,
                        TSegarc2DArray& Result) {
  if (Path.size() < 2) {
    Result.clear();
    return -1;
  }
  const bool Closed = IsSegarcsClosed(Path);
  TSegarc2DArray P = Path;
  size_t Index = 0;
  while (Index < P.size()) {
    // The last piece is followed by the first, a corner that exists only in a closed path.
    const size_t Next = (Index + 1) % P.size();
    if (Next == 0 && !Closed) break;
    const TSegarc2D& A = P[Index];
    const TSegarc2D& B = P[Next];
    TSegment2D RA, RB, Bevel;
    // The joint itself serves as both picks. A corner that cannot be cut stays as it is and the
    // walk goes on.
    if (A.IsArc || B.IsArc ||
        ChamferSegments(A.Segment.P2, B.Segment.P1, A.Segment, B.Segment, Dist1, Dist2, RA, RB,
                        Bevel) != 0) {
      ++Index;
      continue;
    }
    P[Index] = Piece(RA);
    // The next corner sees this piece already shortened: at length 5, with Dist2 = 3 taken off
    // here, 2 remain, and a Dist1 of 2 would leave that corner uncut.
    P[Next] = Piece(RB);
    // Inserting may move the array, so A and B must not be used from here on. At the closing
    // corner Next is 0 and the bevel becomes the first piece.
    P.insert(P.begin() + static_cast<std::ptrdiff_t>(Next), Piece(Bevel));
    // Skips the bevel, so its own ends are not chamfered; after the closing corner this equals the
    // new size and ends the loop.
    Index += 2;
  }
  Result = std::move(P);
  return 0;
}
