// Break, division, containment, arc constructions, rectangle union, sorting.
#include "VxGeo2DEdit.h"

#include <algorithm>
#include <cmath>

#include "VxGeo2D.h"

namespace {

inline double Sqr(double X) { return X * X; }

inline double SqrDist(const TPoint2D& A, const TPoint2D& B) {
  return Sqr(A.X - B.X) + Sqr(A.Y - B.Y);
}

inline bool IsNull(double X) { return IsEqual(X, 0.0); }

// Recognises just the stored pair 0 and 360; a full turn written from another start angle does not
// match.
inline bool IsFullSweep(double StartAngle, double EndAngle) {
  return IsNull(StartAngle) && IsEqual(EndAngle, 360.0);
}

// Two directions differ when they are not the same direction modulo 360.
inline bool AngleDiffers(double A, double B) {
  // A tiny negative difference folds to just under 360, so both ends of the range have to be
  // tested.
  const double D = FixAngle(A - B);
  return D > DefaultEps && D < 360.0 - DefaultEps;
}

// An arc without sweep whose Radius carries the result code. The constructions below return it on
// failure, with zero or a negative value telling the reasons apart, and some also use it as the
// record they fill in.
TArc2D FailedArc(const TPoint2D& Center, double Radius) {
  TArc2D A;
  A.Center = Center;
  A.Radius = Radius;
  A.StartAngle = 0;
  A.EndAngle = 0;
  A.IsCW = false;
  A.Kind = akCurve;
  return A;
}

// Removes the span between the parameters (or angles) A and B from the
// curve running counter-clockwise from Start to End; Make builds a piece.
template <class TPiece, class TMake>
void BreakSweep(double Start, double End, bool IsCW, double A, double B, std::vector<TPiece>& Out,
                int32_t& Which, TMake Make) {
  // Out must be empty on entry, since the final swap goes by its size. Bit 1 of Which means the
  // piece at the start of travel survived, bit 2 the piece at its end.
  Which = 0;
  // Orders the picks by their counter-clockwise distance from Start, so the caller may give them
  // either way round. For a sweep from 0 to 180 with picks 120 and 60, A becomes 60 and B 120,
  // leaving 0 to 60 and 120 to 180.
  if (FixAngle(A - Start) > FixAngle(B - Start)) std::swap(A, B);
  if (AngleDiffers(A, Start)) {
    Out.push_back(Make(Start, A));
    Which |= IsCW ? 2 : 1;
  }
  if (AngleDiffers(B, End)) {
    Out.push_back(Make(B, End));
    Which |= IsCW ? 1 : 2;
  }
  // A clockwise curve is travelled from End to Start, so its first piece is the one from B to End.
  // The swap puts the pieces in order of travel, matching the exchanged bits above.
  if (IsCW && Out.size() == 2) std::swap(Out[0], Out[1]);
}

// Both ends coincide, so IsSegarcDegenerate reports it; BreakSegarcs uses that to tell an empty
// side from a real piece.
TSegarc2D NullPiece() { return MakeSegarcFromPoints(TPoint2D{}, TPoint2D{}); }

}  // namespace

// ---------------------------------------------------------------------------
// Breaking

void BreakSegmentEx(const TSegment2D& Segment, const TPoint2D& P1, const TPoint2D& P2,
                    TSegment2DArray& Segments, int32_t& Which) {
  Segments.clear();
  if (IsEqualPoint(Segment.P1, Segment.P2)) return;
  Which = 0;
  // The picks are first moved onto the segment, so one beyond an end counts as that end and leaves
  // no piece there.
  TPoint2D Q1 = GetNearestPointOnSegment(P1, Segment);
  TPoint2D Q2 = GetNearestPointOnSegment(P2, Segment);
  // Q1 becomes the pick nearer the segment's start.
  const double Dot =
      (Q2.X - Q1.X) * (Segment.P2.X - Segment.P1.X) + (Q2.Y - Q1.Y) * (Segment.P2.Y - Segment.P1.Y);
  // For a segment from 0 to 10 on the X axis with picks at 7 and 3, Dot is -40 and the picks are
  // exchanged, leaving 0 to 3 and 7 to 10. Equal picks inside the segment remove nothing but still
  // split it in two.
  if (Dot < 0) std::swap(Q1, Q2);
  if (NotEqualPoint(Segment.P1, Q1)) {
    Segments.push_back(TSegment2D{Segment.P1, Q1});
    Which |= 1;
  }
  if (NotEqualPoint(Segment.P2, Q2)) {
    Segments.push_back(TSegment2D{Q2, Segment.P2});
    Which |= 2;
  }
}

void BreakSegment(const TSegment2D& Segment, const TPoint2D& P1, const TPoint2D& P2,
                  TSegment2DArray& Segments) {
  int32_t Which = 0;
  BreakSegmentEx(Segment, P1, P2, Segments, Which);
}

void BreakArcEx(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2, TArc2DArray& Arcs,
                int32_t& Which) {
  Arcs.clear();
  if (Arc.Radius <= 0) return;
  const double A = GetAngle(Arc.Center, GetNearestPointOnArc(P1, Arc));
  const double B = GetAngle(Arc.Center, GetNearestPointOnArc(P2, Arc));
  BreakSweep(Arc.StartAngle, Arc.EndAngle, Arc.IsCW, A, B, Arcs, Which, [&](double S, double E) {
    // Pieces keep the direction flag of the arc but become plain curves, whatever Kind it had.
    return TArc2D{Arc.Center, Arc.Radius, S, E, Arc.IsCW, akCurve};
  });
}

void BreakArc(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2, TArc2DArray& Arcs) {
  int32_t Which = 0;
  BreakArcEx(Arc, P1, P2, Arcs, Which);
}

TArc2D BreakCircle(const TCircle2D& Circle, const TPoint2D& P1, const TPoint2D& P2) {
  TArc2D R = FailedArc(TPoint2D{}, -1);
  if (Circle.Radius <= 0) return R;
  const double A = GetAngle(Circle.Center, GetNearestPointOnCircle(P1, Circle));
  const double B = GetAngle(Circle.Center, GetNearestPointOnCircle(P2, Circle));
  if (!AngleDiffers(A, B)) {
    // No span between the picks: the whole circle remains.
    return TArc2D{Circle.Center, Circle.Radius, 0, 360, false, akCurve};
  }
  // A circle has no start to sort the picks by, so their order matters: the span removed runs
  // counter-clockwise from P1 to P2. Picks at 0 and 90 degrees leave the arc from 90 round to 0.
  return TArc2D{Circle.Center, Circle.Radius, B, A, false, akCurve};
}

void BreakEllipseEx(const TEllipse2D& Ellipse, const TPoint2D& P1, const TPoint2D& P2,
                    TEllipse2DArray& Ellipses, int32_t& Which) {
  Ellipses.clear();
  if (IsNull(Ellipse.RadiusX) || IsNull(Ellipse.RadiusY)) return;
  Which = 0;
  double A = GetAngle(Ellipse.Center, GetNearestPointOnEllipse(P1, Ellipse));
  double B = GetAngle(Ellipse.Center, GetNearestPointOnEllipse(P2, Ellipse));
  const bool Full = IsFullSweep(Ellipse.StartAngle, Ellipse.EndAngle);
  if (Full && !AngleDiffers(A, B)) {
    // No span between the picks: the whole ellipse remains.
    Ellipses.push_back(Ellipse);
    Which = 1;
    return;
  }
  // The picks are directions seen from the centre, while StartAngle and EndAngle are ellipse
  // parameters. The rotation has to come off first, because the parameter is measured from the
  // ellipse's own X axis.
  A = EllipseAngleToParam(Ellipse.RadiusX, Ellipse.RadiusY, A - Ellipse.Rotation);
  B = EllipseAngleToParam(Ellipse.RadiusX, Ellipse.RadiusY, B - Ellipse.Rotation);
  auto Make = [&](double S, double E) {
    TEllipse2D R = Ellipse;
    R.StartAngle = S;
    R.EndAngle = E;
    R.Kind = akCurve;
    return R;
  };
  if (Full) {
    // As with BreakCircle, a full ellipse loses the span counter-clockwise from P1 to P2, so here
    // the order of the picks decides which part remains.
    Ellipses.push_back(Make(B, A));
    Which = 1;
    return;
  }
  BreakSweep(Ellipse.StartAngle, Ellipse.EndAngle, Ellipse.IsCW, A, B, Ellipses, Which, Make);
}

void BreakEllipse(const TEllipse2D& Ellipse, const TPoint2D& P1, const TPoint2D& P2,
                  TEllipse2DArray& Ellipses) {
  int32_t Which = 0;
  BreakEllipseEx(Ellipse, P1, P2, Ellipses, Which);
}

// A pick that falls on a vertex does not repeat that vertex in its part.
void BreakPolyline(const TPoint2DArray& Points, const TPoint2D& P1, const TPoint2D& P2,
                   TPoint2DArrays& Pieces, bool JoinClosed) {
  Pieces.clear();
  const size_t N = Points.size();
  if (N == 0) return;
  if (N == 1) {
    Pieces.push_back(Points);
    return;
  }
  const bool Closed = JoinClosed && IsEqualPoint(Points[0], Points[N - 1]);
  int32_t I1 = 0, I2 = 0;
  TPoint2D Q1, Q2;
  GetNearestPointOnPolylineEx(P1, Points, I1, Q1);
  GetNearestPointOnPolylineEx(P2, Points, I2, Q2);
  // Each pick travels with its segment index. After this the first pick comes earlier along the
  // list, so the part removed from a closed outline is the one that does not pass its closing
  // point.
  if (I2 < I1) {
    std::swap(I1, I2);
    std::swap(Q1, Q2);
  } else if (I1 == I2) {
    const TPoint2D& A = Points[static_cast<size_t>(I1)];
    const TPoint2D& B = Points[static_cast<size_t>(I1) + 1];
    // Both picks share a segment, so the indexes cannot order them; the projection on the
    // segment's direction does.
    if ((Q2.X - Q1.X) * (B.X - A.X) + (Q2.Y - Q1.Y) * (B.Y - A.Y) < 0) std::swap(Q1, Q2);
  }
  const size_t U1 = static_cast<size_t>(I1), U2 = static_cast<size_t>(I2);

  TPoint2DArray PartA, PartB;
  // A side is missing just when its pick sits on the outer end of the polyline, leaving nothing
  // beyond it.
  const bool HasA = !(U1 == 0 && IsEqualPoint(Q1, Points[0]));
  const bool HasB = !(U2 + 1 == N - 1 && IsEqualPoint(Points[N - 1], Q2));
  if (HasA) {
    PartA.assign(Points.begin(), Points.begin() + static_cast<std::ptrdiff_t>(U1) + 1);
    if (NotEqualPoint(PartA.back(), Q1)) PartA.push_back(Q1);
  }
  if (HasB) {
    PartB.reserve(N - U2);
    PartB.push_back(Q2);
    // Q2 already stands for the vertex after it when the two coincide, so that vertex is skipped.
    // With four points and picks inside the first and last segments, PartA is P0, Q1 and PartB is
    // Q2, P3.
    for (size_t I = U2 + 1; I < N; ++I)
      if (I != U2 + 1 || NotEqualPoint(Points[I], Q2)) PartB.push_back(Points[I]);
  }
  // On a closed outline the tail and the head meet at the closing point, so they form one path
  // from Q2 through that point to Q1.
  if (Closed && HasA && HasB) {
    PartB.insert(PartB.end(), PartA.begin(), PartA.end());
    Pieces.push_back(std::move(PartB));
    return;
  }
  if (HasA) Pieces.push_back(std::move(PartA));
  if (HasB) Pieces.push_back(std::move(PartB));
}

void BreakSegarc(const TSegarc2D& Segarc, const TPoint2D& P1, const TPoint2D& P2, TSegarc2D& Before,
                 TSegarc2D& After) {
  Before = NullPiece();
  After = NullPiece();
  // A curve too small to break makes the calls below return before they write Which, so it needs a
  // value here.
  int32_t Which = 0;
  if (Segarc.IsArc) {
    TArc2DArray Arcs;
    BreakArcEx(Segarc.Arc, P1, P2, Arcs, Which);
    // Both break functions return pieces in order of travel, so two pieces map directly to Before
    // and After. A single piece needs Which to tell the side it came from; a side without a piece
    // keeps its NullPiece.
    if (Arcs.size() == 2) {
      Before = ArcToSegarc(Arcs[0]);
      After = ArcToSegarc(Arcs[1]);
    } else if (Arcs.size() == 1) {
      (Which == 1 ? Before : After) = ArcToSegarc(Arcs[0]);
    }
  } else {
    TSegment2DArray Segments;
    BreakSegmentEx(Segarc.Segment, P1, P2, Segments, Which);
    if (Segments.size() == 2) {
      Before = SegmentToSegarc(Segments[0]);
      After = SegmentToSegarc(Segments[1]);
    } else if (Segments.size() == 1) {
      (Which == 1 ? Before : After) = SegmentToSegarc(Segments[0]);
    }
  }
}

void BreakSegarcs(const TSegarc2DArray& Segarcs, const TPoint2D& P1, const TPoint2D& P2,
                  TSegarc2DArrays& Pieces, bool JoinClosed) {
  Pieces.clear();
  const size_t N = Segarcs.size();
  if (N == 0) return;
  const bool Closed = JoinClosed && IsEqualPoint(Segarcs[0].Segment.P1, Segarcs[N - 1].Segment.P2);
  int32_t I1 = 0, I2 = 0;
  TPoint2D Q1, Q2;
  GetNearestPointOnSegarcsEx(P1, Segarcs, I1, Q1);
  GetNearestPointOnSegarcsEx(P2, Segarcs, I2, Q2);
  // A pick on a joint belongs to two pieces, and the search may name the neighbour. If the picks
  // are exactly the two ends of one piece, that piece is taken for both, so it is removed whole
  // and its neighbours stay intact.
  for (size_t I = 0; I < N; ++I) {
    const TSegment2D& S = Segarcs[I].Segment;
    if ((IsEqualPoint(S.P1, Q1) && IsEqualPoint(S.P2, Q2)) ||
        (IsEqualPoint(S.P1, Q2) && IsEqualPoint(S.P2, Q1))) {
      I1 = I2 = static_cast<int32_t>(I);
      break;
    }
  }
  TSegarc2D Before, After;
  if (I1 == I2) {
    BreakSegarc(Segarcs[static_cast<size_t>(I1)], Q1, Q2, Before, After);
  } else {
    if (I2 < I1) {
      std::swap(I1, I2);
      std::swap(Q1, Q2);
    }
    TSegarc2D Unused;
    const TSegarc2D& First = Segarcs[static_cast<size_t>(I1)];
    const TSegarc2D& Second = Segarcs[static_cast<size_t>(I2)];
    // Across several pieces, the first loses everything from Q1 to its end and the second
    // everything from its start to Q2; the pieces between them are left out when the paths are put
    // together.
    BreakSegarc(First, Q1, First.Segment.P2, Before, Unused);
    BreakSegarc(Second, Second.Segment.P1, Q2, Unused, After);
  }
  const size_t U1 = static_cast<size_t>(I1), U2 = static_cast<size_t>(I2);
  // PathA is the untouched pieces before the first pick plus what is left of its piece. PathB
  // starts with what is left of the other piece and continues to the end.
  TSegarc2DArray PathA(Segarcs.begin(), Segarcs.begin() + static_cast<std::ptrdiff_t>(U1));
  if (!IsSegarcDegenerate(Before)) PathA.push_back(Before);
  TSegarc2DArray PathB;
  if (!IsSegarcDegenerate(After)) PathB.push_back(After);
  PathB.insert(PathB.end(), Segarcs.begin() + static_cast<std::ptrdiff_t>(U2) + 1, Segarcs.end());
  // Joining tail to head gives a single path that runs over the original start point. If either
  // side is empty there is nothing to join, and the other is returned alone.
  if (Closed && !PathA.empty() && !PathB.empty()) {
    PathB.insert(PathB.end(), PathA.begin(), PathA.end());
    Pieces.push_back(std::move(PathB));
    return;
  }
  if (!PathA.empty()) Pieces.push_back(std::move(PathA));
  if (!PathB.empty()) Pieces.push_back(std::move(PathB));
}

// ---------------------------------------------------------------------------
// Division

void DivideSegment(const TPoint2D& P1, const TPoint2D& P2, int32_t Count, TPoint2DArray& Points) {
  Points.clear();
  if (Count <= 0) return;
  Points.reserve(static_cast<size_t>(Count) + 1);
  Points.push_back(P1);
  for (int32_t K = 1; K < Count; ++K) {
    const double F = static_cast<double>(K) / Count;
    Points.push_back(TPoint2D{P1.X + (P2.X - P1.X) * F, P1.Y + (P2.Y - P1.Y) * F});
  }
  // The last point is copied rather than computed, so rounding cannot move it off P2. Count parts
  // give Count + 1 points: 0 to 8 in 4 parts gives 0, 2, 4, 6, 8.
  Points.push_back(P2);
}

void DivideArc(const TArc2D& Arc, int32_t Count, TPoint2DArray& Points) {
  Points.clear();
  if (Count <= 0) return;
  const double H = FixAngle(Arc.EndAngle - Arc.StartAngle) / Count;
  Points.reserve(static_cast<size_t>(Count) + 1);
  for (int32_t K = 0; K < Count; ++K) {
    // Points come in order of travel, so a clockwise arc is walked back from EndAngle: 0 to 90 in
    // 3 parts gives 90, 60, 30 and finally 0.
    const double A = Arc.IsCW ? Arc.EndAngle - K * H : Arc.StartAngle + K * H;
    Points.push_back(ShiftPoint(Arc.Center, A, Arc.Radius));
  }
  Points.push_back(ShiftPoint(Arc.Center, Arc.IsCW ? Arc.StartAngle : Arc.EndAngle, Arc.Radius));
}

// ---------------------------------------------------------------------------
// Relations

int32_t GetRectRelation(const TRect2D& A, const TRect2D& B) {
  if (!IsRectOverlapRect(A, B)) return 0;
  auto Axis = [](double ALo, double AHi, double BLo, double BHi) {
    // Touching edges count as within but not as surrounding, so equal rectangles give 4, and an A
    // that shares an edge with a smaller B gives 1.
    if (ALo >= BLo && AHi <= BHi) return 4;
    if (ALo < BLo && AHi > BHi) return 3;
    return 1;
  };
  const int X = Axis(A.X1, A.X2, B.X1, B.X2);
  const int Y = Axis(A.Y1, A.Y2, B.Y1, B.Y2);
  // Both axes must agree. An A that is wider than B but lower, spanning 0 to 10 by 2 to 3 against
  // 1 to 5 by 0 to 10, gives 3 on X and 4 on Y, and so 1.
  if (X == 3 && Y == 3) return 3;
  if (X == 4 && Y == 4) return 4;
  return 1;
}

// Judges by sample points and uses the codes of GetRectRelation: 0 when no sample of A lies in B,
// 4 when all do, 1 when they are mixed. Crossings are not computed, so a part of B that slips
// between two samples does not show.
int32_t GetSegarcsRelation(const TSegarc2DArray& A, const TSegarc2DArray& B, double Eps) {
  size_t Total = 0, Inside = 0;
  TPoint2DArray Div;
  for (const TSegarc2D& S : A) {
    if (IsSegarcDegenerate(S)) continue;
    if (S.IsArc)
      DivideArc(S.Arc, 4, Div);
    else
      DivideSegment(S.Segment.P1, S.Segment.P2, 4, Div);
    // The fifth division point is left out because on a connected path the next piece starts there
    // and samples it.
    for (size_t I = 0; I < 4 && I < Div.size(); ++I) {
      ++Total;
      if (IsPointInSegarcsXY(Div[I].X, Div[I].Y, B, true, Eps)) ++Inside;
    }
  }
  if (Inside == 0) return 0;
  if (Inside == Total) return 4;
  return 1;
}

// False means that nothing was added, because the list is empty or already closed; a single point
// counts as closed.
bool ClosePolygon(TPoint2DArray& Points) {
  if (Points.empty() || IsEqualPoint(Points.back(), Points.front())) return false;
  Points.push_back(Points.front());
  return true;
}

// ---------------------------------------------------------------------------
// Arc constructions

TArc2D MakeArcFrom3Points(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3) {
  TArc2D R = FailedArc(TPoint2D{}, -1);
  if (IsEqualPoint(P1, P2) || IsEqualPoint(P3, P1) || IsEqualPoint(P3, P2) ||
      IsCollinearXY(P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y))
    return R;
  // W is the determinant of the two equations that put the centre equally far from P1 and P2, and
  // from P3 and P2. For (2,0), (1,1), (0,0): W = -2, A = 2, B = -2, which gives the centre (1,0).
  // Its sign depends on the turn, and near zero the points are almost on one line.
  const double W = (P1.X - P2.X) * (P3.Y - P2.Y) - (P2.X - P3.X) * (P2.Y - P1.Y);
  if (IsNull(W)) {
    R.Radius = -2;
    return R;
  }
  const double A = (P1.X * P1.X - P2.X * P2.X) + (P1.Y * P1.Y - P2.Y * P2.Y);
  const double B = (P3.X * P3.X - P2.X * P2.X) + (P3.Y * P3.Y - P2.Y * P2.Y);
  R.Center.X = ((P3.Y - P2.Y) * A + (P2.Y - P1.Y) * B) / (2.0 * W);
  R.Center.Y = ((P2.X - P3.X) * A + (P1.X - P2.X) * B) / (2.0 * W);
  R.Radius = DistPointToPoint(R.Center, P1);
  R.StartAngle = GetAngleXY(R.Center.X, R.Center.Y, P1.X, P1.Y);
  R.EndAngle = GetAngleXY(R.Center.X, R.Center.Y, P3.X, P3.Y);
  // The stored sweep is counter-clockwise and must pass through P2. When the points turn
  // clockwise, the sweep has to start at P3 instead; IsCW stays false, so the order of the points
  // is not kept.
  if (IsPointRightOfSegmentXY(TSegment2D{P1, P2}, P3.X, P3.Y)) std::swap(R.StartAngle, R.EndAngle);
  if (R.EndAngle <= R.StartAngle) R.EndAngle = FixAngle(R.EndAngle + 360.0);
  return R;
}

// The two candidate centres lie on the perpendicular bisector of the chord,
// at the height h = sqrt(R^2 - (d/2)^2) from its midpoint; the side is told
// by the sign of the cross product with the chord P1 -> P2.
TArc2D MakeArcFrom2PointsRadius(const TPoint2D& P1, const TPoint2D& P2, bool Reverse, double Radius,
                                bool Side) {
  // The radius of the result tells the failures apart: 0 for a zero radius, -1 for coincident
  // points, -2 when the chord is longer than the diameter.
  if (IsNull(Radius)) return FailedArc(P1, 0);
  if (IsEqualPoint(P1, P2)) return FailedArc(P1, -1);
  const double D = DistPointToPoint(P1, P2);
  if (std::fabs(2.0 * Radius) < D - DefaultEps) return FailedArc(P1, -2);
  const double H2 = Sqr(Radius) - Sqr(D / 2.0);
  // A chord equal to the diameter within tolerance can make H2 slightly negative; the centre is
  // then the chord's midpoint.
  const double H = H2 > 0 ? std::sqrt(H2) : 0.0;
  const TPoint2D M = GetMidPoint(P1, P2);
  // Unit normal pointing left of the chord.
  const double NX = -(P2.Y - P1.Y) / D, NY = (P2.X - P1.X) / D;
  // For (0,0), (6,0) and radius 5, H is 4 and the centre (3,4) or (3,-4). Reverse makes the sweep
  // run from P2 to P1. Comparing it with Side makes Side = false give the shorter arc and Side =
  // true the longer one, whichever way the sweep runs.
  const double Sign = (Reverse == Side) ? 1.0 : -1.0;
  TArc2D R;
  R.Center = TPoint2D{M.X + Sign * H * NX, M.Y + Sign * H * NY};
  R.Radius = Radius;
  R.StartAngle = GetAngle(R.Center, P1);
  R.EndAngle = GetAngle(R.Center, P2);
  R.IsCW = false;
  R.Kind = akCurve;
  if (Reverse) std::swap(R.StartAngle, R.EndAngle);
  return R;
}

// The centre lies on the normal of the tangent at StartPoint and is as far
// from EndPoint as from StartPoint.
TArc2D MakeArcFromTangent(const TPoint2D& StartPoint, const TPoint2D& EndPoint, double Angle) {
  TArc2D R = FailedArc(StartPoint, -1);
  if (IsEqualPoint(StartPoint, EndPoint)) return R;
  const double B = GetAngle(StartPoint, EndPoint);
  // A chord that points along the tangent would need an infinite radius. The opposite direction
  // passes this test and is caught through Den.
  if (!AngleDiffers(Angle, B)) return R;
  double NS, NC;
  SinCosDeg(FixAngle(Angle + 90.0), NS, NC);
  const double CX = EndPoint.X - StartPoint.X, CY = EndPoint.Y - StartPoint.Y;
  const double Chord2 = CX * CX + CY * CY;
  const double Den = 2.0 * (CX * NC + CY * NS);
  if (std::fabs(Den) <= DefaultEps * std::sqrt(Chord2)) return R;  // tangent along the chord line
  // T is the signed distance to the centre along the left normal. From (0,0) to (2,0) with a
  // tangent of 90 degrees, the normal is (-1,0), Den = -4 and T = -1, so the centre is (1,0).
  const double T = Chord2 / Den;
  R.Center = TPoint2D{StartPoint.X + T * NC, StartPoint.Y + T * NS};
  R.Radius = DistPointToPoint(R.Center, StartPoint);
  R.StartAngle = GetAngle(R.Center, StartPoint);
  R.EndAngle = GetAngle(R.Center, EndPoint);
  const TPoint2D Ahead = ShiftPoint(StartPoint, Angle, std::sqrt(Chord2) / 2.0);
  // If the tangent leaves on the left of the chord, the path must bend right to reach EndPoint,
  // which is clockwise. The angles are then exchanged to keep the stored sweep counter-clockwise.
  if (IsPointLeftOfLine(Ahead, StartPoint, EndPoint)) {
    R.IsCW = true;
    std::swap(R.StartAngle, R.EndAngle);
  }
  return R;
}

// The two angles may come in either order. An angle outside the arc moves to the nearer arc end as
// long as the other is inside; two outside angles, or equal ones, give Radius -1. On an arc from 0
// to 90, the angles 30 and 120 give 30 to 90.
TArc2D GetSubArc(const TArc2D& Arc, double Angle1, double Angle2) {
  TArc2D R = FailedArc(Arc.Center, -1);
  if (IsEqual(Angle1, Angle2)) return R;
  if ((IsEqual(Angle1, Arc.StartAngle) && IsEqual(Angle2, Arc.EndAngle)) ||
      (IsEqual(Angle1, Arc.EndAngle) && IsEqual(Angle2, Arc.StartAngle)))
    return Arc;
  const bool In1 = IsAngleBetween(Angle1, Arc.StartAngle, Arc.EndAngle, 0.0001);
  const bool In2 = IsAngleBetween(Angle2, Arc.StartAngle, Arc.EndAngle, 0.0001);
  if (!In1 && !In2) return R;
  const TPoint2D S = ShiftPoint(Arc.Center, Arc.StartAngle, Arc.Radius);
  const TPoint2D E = ShiftPoint(Arc.Center, Arc.EndAngle, Arc.Radius);
  auto Snap = [&](double A) {
    const TPoint2D P = ShiftPoint(Arc.Center, A, Arc.Radius);
    // Nearness is compared between points on the circle, which avoids any wrap at 0 and 360;
    // squared distances are enough to find the smaller.
    return SqrDist(P, S) < SqrDist(P, E) ? Arc.StartAngle : Arc.EndAngle;
  };
  if (!In1) Angle1 = Snap(Angle1);
  if (!In2) Angle2 = Snap(Angle2);
  R = Arc;
  // Ordering by the distance from StartAngle, not by the raw numbers, keeps arcs that pass through
  // 0 degrees correct.
  if (FixAngle(Angle1 - Arc.StartAngle) < FixAngle(Angle2 - Arc.StartAngle)) {
    R.StartAngle = Angle1;
    R.EndAngle = Angle2;
  } else {
    R.StartAngle = Angle2;
    R.EndAngle = Angle1;
  }
  return R;
}

TArc2D GetSubArcByPoints(const TArc2D& Arc, const TPoint2D& P1, const TPoint2D& P2) {
  // A point filled with InvalidValue stands for the arc's own end: StartAngle for P1, EndAngle for
  // P2.
  const double A1 = PointDiffersFrom(P1, InvalidValue) ? GetAngle(Arc.Center, P1) : Arc.StartAngle;
  const double A2 = PointDiffersFrom(P2, InvalidValue) ? GetAngle(Arc.Center, P2) : Arc.EndAngle;
  return GetSubArc(Arc, A1, A2);
}

// Gives the smallest rectangle around both, including a gap between them: 0 to 2 and 5 to 6 give 0
// to 6. Both need ordered corners, since minima are taken from the first corner and maxima from
// the second.
TRect2D UnionRects(const TRect2D& A, const TRect2D& B) {
  return TRect2D{FloatMin(A.X1, B.X1), FloatMin(A.Y1, B.Y1), FloatMax(A.X2, B.X2),
                 FloatMax(A.Y2, B.Y2)};
}

void UnionRects(const TRect2D& A, const TRect2D& B, TRect2D& R) { R = UnionRects(A, B); }

// ---------------------------------------------------------------------------
// Sorting: an exchange sort on keys computed once per point (the key is a
// function of the point alone, so the order is the same as recomputing it).

namespace {

// Compares every pair, so the time grows with the square of the count. Points with equal keys can
// change places, and another sort may order them differently. The result is false just for an
// empty list.
template <class TKey>
bool ExchangeSort(TPoint2DArray& Points, TKey Key) {
  if (Points.empty()) return false;
  const size_t N = Points.size();
  std::vector<double> Keys(N);
  for (size_t I = 0; I < N; ++I) Keys[I] = Key(Points[I]);
  for (size_t I = 0; I + 1 < N; ++I)
    for (size_t J = N - 1; J > I; --J)
      if (Keys[I] > Keys[J]) {
        // Key and point must move together, as later comparisons read the stored keys.
        std::swap(Keys[I], Keys[J]);
        std::swap(Points[I], Points[J]);
      }
  return true;
}

}  // namespace

bool SortPointsByDistance(TPoint2DArray& Points, const TPoint2D& Base) {
  return ExchangeSort(Points, [&](const TPoint2D& P) { return DistPointToPoint(P, Base); });
}

// A point counts behind Base when its direction differs from Angle by more
// than one degree, measured the short way round the circle.
bool SortPointsAlongLine(TPoint2DArray& Points, const TPoint2D& Base, double Angle) {
  return ExchangeSort(Points, [&](const TPoint2D& P) {
    const double D = DistPointToPoint(P, Base);
    const double A = GetAngle(Base, P);
    // GetAngle returns -1 for a point on Base, which has no direction; key 0 puts it between the
    // points behind and those ahead.
    if (A < 0) return 0.0;
    const double Diff = FixAngle(A - Angle);
    // Points behind get a negative key, so the farthest one behind comes first. With Angle = 0,
    // points at X = 5 and X = -3 get keys 5 and -3. A direction of 359.5 has Diff 359.5 but is 0.5
    // degrees away, and so counts as ahead.
    return std::min(Diff, 360.0 - Diff) > 1.0 ? -D : D;
  });
}

bool SortPointsAlongArc(TPoint2DArray& Points, const TArc2D& Arc) {
  return ExchangeSort(Points, [&](const TPoint2D& P) {
    const double A = GetAngle(Arc.Center, P);
    // The key is the angle travelled from where the arc begins, which is EndAngle for a clockwise
    // arc. On a clockwise arc from 0 to 90, points at 30 and 80 get keys 60 and 10, so the one at
    // 80 comes first.
    return Arc.IsCW ? FixAngle(Arc.EndAngle - A) : FixAngle(A - Arc.StartAngle);
  });
}

bool SortPointsAlongEllipse(TPoint2DArray& Points, const TEllipse2D& Ellipse) {
  return ExchangeSort(Points, [&](const TPoint2D& P) {
    // The ellipse limits are parameters, so each point's direction is freed of the rotation and
    // converted before it is measured against them.
    const double T = EllipseAngleToParam(Ellipse.RadiusX, Ellipse.RadiusY,
                                         GetAngle(Ellipse.Center, P) - Ellipse.Rotation);
    return Ellipse.IsCW ? FixAngle(Ellipse.EndAngle - T) : FixAngle(T - Ellipse.StartAngle);
  });
}
