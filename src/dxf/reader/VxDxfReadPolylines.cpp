// LWPOLYLINE, POLYLINE with its VERTEX entities, and SPLINE: all become the
// polyline entity.

#include <algorithm>
#include <cmath>
#include <utility>

#include "VxDxfReadEntites.h"
#include "VxDxfReadFrame.h"
#include "VxNumbers.h"
#include "VxPolyline.h"
#include "VxSameValue.h"

namespace {

double Num(const std::string& S, double Def = 0.0) {
  const double V = DxfReal(S, Def);
  return std::isfinite(V) ? V : Def;
}

// Seen from below (negative extrusion) a polyline's object coordinates run
// mirrored in X and its arcs turn the other way.
void MirrorVertexes(TVertexes2D& V, bool Mirrored) {
  if (!Mirrored) return;
  for (TVertex2D& X : V) {
    X.Point.X = -X.Point.X;
    X.Bulge = -X.Bulge;
  }
}

// Whether a polyline's last vertex is its first, within the tolerance of
// one point: such a polyline is closed whatever its flags say, and keeps
// that vertex (the side to it included), the same for both kinds.
bool EndsMeet(const TVertexes2D& V) {
  return V.size() >= 2 &&
         IsEqualPoint(V.front().Point, V.back().Point, SamePointTolerance(V, &TVertex2D::Point));
}

// One start and end width per vertex; the uniform width when all agree.
double CommonWidth(const TPoint2DArray& Widths) {
  if (Widths.empty()) return -1;
  const double W = Widths[0].X;
  for (const TPoint2D& P : Widths)
    if (P.X != W || P.Y != W) return -1;
  return W;
}

// The clamped uniform knot vector of Count control points of a degree:
// Degree + 1 zeros, the inner knots 1, 2 ..., Degree + 1 times the last.
TDoubleDynArray ClampedKnots(size_t Count, int32_t Degree) {
  TDoubleDynArray K;
  if (Count < static_cast<size_t>(Degree) + 1) return K;
  const size_t Inner = Count - static_cast<size_t>(Degree) - 1;
  K.assign(static_cast<size_t>(Degree) + 1, 0.0);
  for (size_t I = 1; I <= Inner; ++I) K.push_back(static_cast<double>(I));
  K.insert(K.end(), static_cast<size_t>(Degree) + 1, static_cast<double>(Inner + 1));
  return K;
}

// A spline clamped at both ends whose last control point is its first is
// closed as it stands.
bool ClosedByItsEnds(const TPoint2DArray& Points, const TDoubleDynArray& Knots, int32_t Degree) {
  const size_t D = static_cast<size_t>(std::max(Degree, 1));
  if (Points.size() < 3 || Knots.size() != Points.size() + D + 1 ||
      !IsEqualPoint(Points.front(), Points.back(), SamePointTolerance(Points)))
    return false;
  for (size_t K = 1; K <= D; ++K)
    if (Knots[K] != Knots[0] || Knots[Knots.size() - 1 - K] != Knots.back()) return false;
  return true;
}

// A closed B-spline by control points runs round its distinct control
// points: files repeat the first Degree of them at the end (with Count +
// Degree + 1 knots) or give each once (with Count + 1 knots).  Points keeps
// the distinct ones; Knots receives the knot vector the closed polyline
// samples with, control point j (counted round the loop) starting at knot j,
// or stays empty for evenly spaced knots.
void PeriodicSpline(TPoint2DArray& Points, const TDoubleDynArray& FileKnots, int32_t Degree,
                    TDoubleDynArray& Knots) {
  Knots.clear();
  const size_t D = static_cast<size_t>(std::max(Degree, 1));
  const size_t M = Points.size();
  bool Wrapped = M >= D + 3;
  const double Same = SamePointTolerance(Points);
  for (size_t K = 0; Wrapped && K < D; ++K)
    Wrapped = IsEqualPoint(Points[M - D + K], Points[K], Same);
  const size_t N = Wrapped ? M - D : M;
  // One period of knot spans, from the span that starts the curve.
  size_t First = 0;
  if (Wrapped && FileKnots.size() == M + D + 1)
    First = D;
  else if (Wrapped || FileKnots.size() != M + 1)
    First = FileKnots.size();  // no usable period: evenly spaced
  Points.resize(N);
  if (Degree < 2 || Degree > 3 || First + N >= FileKnots.size()) return;
  TDoubleDynArray Spans(N);
  bool Even = true;
  for (size_t J = 0; J < N; ++J) {
    const double S = FileKnots[First + J + 1] - FileKnots[First + J];
    if (!(S > 0) || !std::isfinite(S)) return;
    Spans[(First + J) % N] = S;
    Even = Even && std::fabs(S - Spans[First % N]) <= 1e-9 * std::fabs(Spans[First % N]);
  }
  if (Even) return;
  // The sampler walks spans 3 to N + 2 and reaches Degree knots past them.
  Knots.assign(N + D + 4, 0.0);
  for (size_t J = 1; J < Knots.size(); ++J) Knots[J] = Knots[J - 1] + Spans[(J - 1) % N];
}

// A B-spline the polyline entity cannot hold (rational, or of a degree
// above three) as the points of a polyline that follows it within a
// hundred-thousandth of its size: de Boor's algorithm on the weighted
// control points, each knot span cut in halves until the curve between
// the ends of each piece (at its quarters and its middle) lies that close
// to the piece's chord.  Heavy weights crowd a curve's turns into tiny
// parts of its span: the halving goes on there as far as the turns need,
// the number of points bounded in proportion to the control points.
class TNurbsSampler {
 public:
  TNurbsSampler(TPoint2DArray Points, TDoubleDynArray Weights, TDoubleDynArray Knots,
                int32_t Degree)
      : FP(std::move(Points)), FW(std::move(Weights)), FK(std::move(Knots)), FDegree(Degree) {
    FTolerance = std::max(Diagonal(FP) * SizePart, 1e-9);
    // However the curve winds, its points stay in proportion to its
    // control points.
    FBudget = 64 * FP.size() + 100000;
  }

  TPoint2DArray Sample() {
    TPoint2DArray Out = SampleOnce();
    // The control points bound the curve, which may be much smaller (the
    // weights pull it towards some of them): the tolerance is a part of
    // the curve's own size.
    const double Own = std::max(Diagonal(Out) * SizePart, 1e-9);
    if (Own < FTolerance) {
      FTolerance = Own;
      Out = SampleOnce();
    }
    return Out;
  }

  double Tolerance() const { return FTolerance; }

 private:
  // The part of the size the polyline keeps to, with a margin below the
  // hundred-thousandth: the pieces are tested at three points.
  static constexpr double SizePart = 0.5e-5;

  static double Diagonal(const TPoint2DArray& Points) {
    if (Points.empty()) return 0;
    TRect2D Box{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (const TPoint2D& P : Points) {
      Box.X1 = std::min(Box.X1, P.X);
      Box.Y1 = std::min(Box.Y1, P.Y);
      Box.X2 = std::max(Box.X2, P.X);
      Box.Y2 = std::max(Box.Y2, P.Y);
    }
    const double D = std::hypot(Box.X2 - Box.X1, Box.Y2 - Box.Y1);
    return std::isfinite(D) ? D : 0;
  }

  TPoint2DArray SampleOnce() const {
    TPoint2DArray Out;
    const size_t P = static_cast<size_t>(FDegree), N = FP.size();
    for (size_t Span = P; Span < N; ++Span) {
      const double T0 = FK[Span], T1 = FK[Span + 1];
      if (!(T1 > T0)) continue;
      // Four pieces a span at least: a piece of higher degree may turn
      // back on itself between its ends and its middle.
      constexpr int32_t Pieces = 4;
      TPoint2D A = PointAt(Span, T0);
      if (Out.empty()) Out.push_back(A);
      for (int32_t I = 1; I <= Pieces; ++I) {
        const double TA = T0 + (T1 - T0) * (I - 1) / Pieces;
        const double TB = I == Pieces ? T1 : T0 + (T1 - T0) * I / Pieces;
        const TPoint2D B = PointAt(Span, TB);
        Divide(Span, TA, A, TB, B, 0, Out);
        A = B;
      }
    }
    return Out;
  }

  // The point at T in knot span Span (K[Span] <= T <= K[Span + 1]).
  TPoint2D PointAt(size_t Span, double T) const {
    const size_t P = static_cast<size_t>(FDegree);
    double X[MaxOrder], Y[MaxOrder], W[MaxOrder];
    for (size_t J = 0; J <= P; ++J) {
      const size_t I = Span - P + J;
      W[J] = FW[I];
      X[J] = FP[I].X * W[J];
      Y[J] = FP[I].Y * W[J];
    }
    for (size_t R = 1; R <= P; ++R)
      for (size_t J = P; J >= R; --J) {
        const size_t I = Span - P + J;
        const double D = FK[I + P + 1 - R] - FK[I];
        const double A = D > 0 ? (T - FK[I]) / D : 0;
        X[J] = (1 - A) * X[J - 1] + A * X[J];
        Y[J] = (1 - A) * Y[J - 1] + A * Y[J];
        W[J] = (1 - A) * W[J - 1] + A * W[J];
      }
    return W[P] != 0 ? TPoint2D{X[P] / W[P], Y[P] / W[P]} : TPoint2D{X[P], Y[P]};
  }

  // The distance of M from the chord from A to B.
  static double OffChord(const TPoint2D& M, const TPoint2D& A, const TPoint2D& B) {
    const double DX = B.X - A.X, DY = B.Y - A.Y, LL = DX * DX + DY * DY;
    double T = LL > 0 ? ((M.X - A.X) * DX + (M.Y - A.Y) * DY) / LL : 0;
    T = std::clamp(T, 0.0, 1.0);
    return std::hypot(M.X - A.X - T * DX, M.Y - A.Y - T * DY);
  }

  // Appends the points after A up to B of the piece from TA to TB.
  void Divide(size_t Span, double TA, const TPoint2D& A, double TB, const TPoint2D& B,
              int32_t Depth, TPoint2DArray& Out) const {
    const double TM = (TA + TB) / 2;
    const TPoint2D M = PointAt(Span, TM);
    const bool Split = Depth < MaxDepth && Out.size() < FBudget && TA < TM && TM < TB &&
                       (OffChord(M, A, B) > FTolerance ||
                        OffChord(PointAt(Span, (TA + TM) / 2), A, B) > FTolerance ||
                        OffChord(PointAt(Span, (TM + TB) / 2), A, B) > FTolerance);
    if (Split) {
      Divide(Span, TA, A, TM, M, Depth + 1, Out);
      Divide(Span, TM, M, TB, B, Depth + 1, Out);
      return;
    }
    Out.push_back(B);
  }

  // Deep enough for a turn in a part of a span as small as the numbers
  // tell apart.
  static constexpr int32_t MaxDepth = 48;

 public:
  // The degrees the sampler takes.
  static constexpr size_t MaxOrder = 32;

 private:
  TPoint2DArray FP;
  TDoubleDynArray FW, FK;
  int32_t FDegree;
  double FTolerance = 0;
  size_t FBudget = 0;
};

// Knots that run forward, one for each control point and Degree + 1 more.
bool UsableKnots(const TDoubleDynArray& Knots, size_t Count, int32_t Degree) {
  if (Knots.size() != Count + static_cast<size_t>(Degree) + 1) return false;
  for (size_t I = 0; I < Knots.size(); ++I)
    if (!std::isfinite(Knots[I]) || (I > 0 && Knots[I] < Knots[I - 1])) return false;
  return Knots[static_cast<size_t>(Degree)] < Knots[Count];
}

// The log line for splines turned into polylines.
const char* const SplinesAsPolylines =
    "{} 条带权重或高于三次的样条曲线已改为逼近原曲线的多段线（本程序的样条曲线只有二次和三次，"
    "不带权重）";

// The log line for polylines left out.
const char* const UncountedPolylines = "{} 条多段线没有给出顶点数，未能使用";

}  // namespace

void TVxDxfReadEntites::ReadLwPolyline(TVxEntities* List) {
  // The vertices read, the room made for them, and the count the file gives.
  int64_t Counter = -1, Count = -1, Stated = -1;
  int32_t Flags = 0;
  double Uniform = -1.0, Elevation = 0;
  TVertexes2D V;
  TPoint2DArray W;
  const auto InRange = [&] { return Counter >= 0 && Counter < static_cast<int64_t>(V.size()); };
  FObjectPlane = true;
  // On a tilted plane a polyline of straight pieces without widths comes in
  // as its plan: its vertexes in world coordinates.
  TVertexes2D Own;
  FPlanOf = [&](const TVxEntity& E, const double(&N)[3]) -> std::unique_ptr<TVxEntity> {
    const bool Straight =
        std::all_of(Own.begin(), Own.end(), [](const TVertex2D& X) { return X.Bulge == 0; }) &&
        std::all_of(W.begin(), W.end(), [](const TPoint2D& X) { return X.X == 0 && X.Y == 0; });
    if (!Straight || Uniform > 0) return nullptr;
    double X[3], Y[3], Z[3];
    ObjectAxes(N, X, Y, Z);
    TVertexes2D Plan;
    Plan.reserve(Own.size());
    for (const TVertex2D& P : Own) {
      const TPoint2D Q{P.Point.X * X[0] + P.Point.Y * Y[0] + Elevation * Z[0],
                       P.Point.X * X[1] + P.Point.Y * Y[1] + Elevation * Z[1]};
      if (!std::isfinite(Q.X) || !std::isfinite(Q.Y)) return nullptr;
      Plan.push_back(TVertex2D{Q, 0});
    }
    auto Made = std::make_unique<TVxPolyline>();
    Made->BeginUpdate();
    Made->InitWithDocument(GetDocument(), true);
    TVxObject::TLooseScope Loose(Made.get());
    Made->CopyFrom(&E);
    Made->SetVertexes(Plan);
    Made->EndUpdate();
    return Made;
  };
  ReadEntity<TVxPolyline>(
      List,
      [&](const TVxDxfRecord& R) {
        switch (R.Code) {
          case 90: {
            // The count is bounded by the groups left: each vertex needs two.
            const int64_t N = DxfInt(R.Value, 0);
            Stated = std::max<int64_t>(N, 0);
            Count = std::max<int64_t>(
                0, std::min<int64_t>(N, static_cast<int64_t>(GroupsLeft() / 2 + 1)));
            V.assign(static_cast<size_t>(Count), TVertex2D{});
            W.assign(static_cast<size_t>(Count), TPoint2D{});
            break;
          }
          case 10:
            // Vertices past the count the file gives are read too.
            if (++Counter >= static_cast<int64_t>(V.size()) && Count >= 0) {
              V.emplace_back();
              W.emplace_back();
            }
            if (InRange()) V[static_cast<size_t>(Counter)].Point.X = Num(R.Value);
            break;
          case 20:
            if (InRange()) V[static_cast<size_t>(Counter)].Point.Y = Num(R.Value);
            break;
          case 40:
            if (InRange()) W[static_cast<size_t>(Counter)].X = std::max(0.0, Num(R.Value));
            break;
          case 41:
            if (InRange()) W[static_cast<size_t>(Counter)].Y = std::max(0.0, Num(R.Value));
            break;
          case 42:
            if (InRange()) V[static_cast<size_t>(Counter)].Bulge = Num(R.Value);
            break;
          case 43: Uniform = Num(R.Value, -1.0); break;
          case 38: Elevation = Num(R.Value); break;
          case 70: Flags = DxfInt(R.Value, 0); break;
          default: break;
        }
      },
      [&](TVxPolyline& E, bool Mirrored) {
        // Kept with every vertex it has, one or none, as the POLYLINE reader
        // keeps it; only one without its count is left out.
        if (Count < 0) {
          Reader()->NoteUnused(UncountedPolylines);
          return false;
        }
        // Fewer vertices than the count: the file has lost some.  More: the
        // count is wrong, and the vertices tell it (said in the log).
        const size_t Read = static_cast<size_t>(
            std::clamp<int64_t>(Counter + 1, 0, static_cast<int64_t>(V.size())));
        if (static_cast<int64_t>(Read) < Stated)
          NoteLost("{} 条多段线的顶点比顶点数（组 90）少，已按读到的顶点读入");
        else if (static_cast<int64_t>(Read) > Stated)
          Reader()->NoteUnused("{} 条多段线的顶点比顶点数（组 90）多，已按全部顶点读入");
        V.resize(Read);
        W.resize(Read);
        Own = V;
        MirrorVertexes(V, Mirrored);
        const bool Ends = EndsMeet(V);
        const bool Closed = (Flags & 1) != 0 || Ends;
        // A closed polyline ends on its first point: the closing vertex
        // (no bulge, no width) goes in with the others, as closing would
        // add it, so that the lists are made at their size once.
        if (Closed && Uniform < 0 && V.size() >= 2 && !Ends) {
          V.push_back(TVertex2D{V.front().Point, 0});
          W.push_back(TPoint2D{0, 0});
          Own.push_back(TVertex2D{Own.front().Point, 0});
        }
        E.SetVertexes(V);
        E.SetWidths(W);
        if (Uniform >= 0) E.SetUniformWidth(Uniform);
        E.SetClosed(Closed);
        return true;
      });
}

void TVxDxfReadEntites::ReadPolyline(TVxEntities* List) {
  int32_t Flags = 0, Smooth = 0;
  double StartWidth = 0, EndWidth = 0;
  FObjectPlane = true;
  ReadEntity<TVxPolyline>(
      List,
      [&](const TVxDxfRecord& R) {
        switch (R.Code) {
          case 70: Flags = DxfInt(R.Value, 0); break;
          case 75: Smooth = DxfInt(R.Value, 0); break;
          case 40: StartWidth = std::max(0.0, Num(R.Value)); break;
          case 41: EndWidth = std::max(0.0, Num(R.Value)); break;
          default: break;
        }
      },
      [&](TVxPolyline& E, bool Mirrored) {
        // The VERTEX entities that follow, up to the first other entity
        // (normally SEQEND, which the dispatch passes over).
        TVertexes2D V;
        TPoint2DArray W;
        // A smooth-surface type of 5 or 6 makes a quadratic or cubic
        // B-spline on the frame vertexes.
        const bool Spline = Smooth == 5 || Smooth == 6;
        const bool SplineFit = Spline || (Flags & 4) != 0;
        // A 3D polyline's vertexes have heights of their own; the program's
        // polylines lie in the plane.
        bool Heights = false;
        while (Current().Code == 0 && Current().Value == "VERTEX") {
          TVertex2D X;
          if (!V.empty()) X.Point.X = V.back().Point.X;
          TPoint2D Width{StartWidth, EndWidth};
          int32_t VFlags = 0;
          TVxDxfRecordSeen Seen(TVxDxfRecordSeen::rsEntity, {10});
          for (;;) {
            Next();
            const TVxDxfRecord& R = Current();
            if (R.Code == 0) break;
            // The groups of a record run into the vertex are not its own.
            if (Seen.Merged()) continue;
            if (Seen.Take(R.Code, R.Value)) {
              NoteMerged("VERTEX");
              continue;
            }
            switch (R.Code) {
              case 10: X.Point.X = Num(R.Value); break;
              case 20: X.Point.Y = Num(R.Value); break;
              case 40: Width.X = std::max(0.0, Num(R.Value)); break;
              case 41: Width.Y = std::max(0.0, Num(R.Value)); break;
              case 42: X.Bulge = Num(R.Value); break;
              case 30:
                if ((Flags & 8) != 0 && Num(R.Value) != 0) Heights = true;
                break;
              case 70: VFlags = DxfInt(R.Value, 0); break;
              default: break;
            }
          }
          // A spline-fit polyline keeps its frame, not the points fitted on
          // it; a face record of a polyface mesh is no vertex.
          if (SplineFit && (VFlags & 8) != 0) continue;
          if ((VFlags & 128) != 0 && (VFlags & 64) == 0) continue;
          V.push_back(X);
          W.push_back(Width);
        }
        // Meshes are surfaces of faces, no line through their vertexes: the
        // program has no kind for them.
        if ((Flags & 64) != 0 || (Flags & 16) != 0) {
          Reader()->NoteMissingKind((Flags & 64) != 0 ? "POLYFACE MESH" : "POLYGON MESH");
          return false;
        }
        if (Heights)
          Reader()->NoteUnused(
              "{} 条三维多段线的顶点高度（Z 坐标）未读入"
              "（本程序的多段线是平面的，按其在 XY 平面上的投影读入和保存）");
        MirrorVertexes(V, Mirrored);
        if (Spline)
          for (TVertex2D& X : V) X.Bulge = 0;
        E.SetVertexes(V);
        E.SetWidths(W);
        const double Common = CommonWidth(W);
        if (Common >= 0) E.SetUniformWidth(Common);
        E.SetClosed((Flags & 1) != 0 || EndsMeet(V));
        if (Spline) {
          // The frame of a B-spline of that degree, clamped at its ends;
          // a closed one runs evenly round its frame.
          const int32_t Degree = Smooth == 5 ? 2 : 3;
          E.SetKnots((Flags & 1) != 0 ? TDoubleDynArray()
                                      : ClampedKnots(E.Vertexes().size(), Degree));
          E.SetSplineFlag(Smooth == 5 ? sfQuadratic : sfCubic);
        }
        return true;
      });
}

void TVxDxfReadEntites::ReadSpline(TVxEntities* List) {
  TPoint2DArray Ctrl, Fit;
  size_t CtrlCount = 0, FitCount = 0;
  TDoubleDynArray Knots, Weights;
  int32_t Flags = 0, Degree = 3;
  const auto Open = [](TPoint2DArray& A, size_t Counter) {
    if (A.size() < Counter + 1) A.resize(Counter + 1);
    return &A[Counter];
  };
  ReadEntity<TVxPolyline>(
      List,
      [&](const TVxDxfRecord& R) {
        switch (R.Code) {
          case 10: Open(Ctrl, CtrlCount)->X = Num(R.Value); break;
          case 20: Open(Ctrl, CtrlCount++)->Y = Num(R.Value); break;
          case 11: Open(Fit, FitCount)->X = Num(R.Value); break;
          case 21: Open(Fit, FitCount++)->Y = Num(R.Value); break;
          case 40: Knots.push_back(Num(R.Value)); break;
          case 41: Weights.push_back(Num(R.Value)); break;
          case 70: Flags = DxfInt(R.Value, 0); break;
          case 71: Degree = DxfInt(R.Value, 3); break;
          default: break;
        }
      },
      [&](TVxPolyline& E, bool Mirrored) {
        TPoint2DArray& Points = Fit.empty() ? Ctrl : Fit;
        if (Points.empty()) return false;
        if (Mirrored)
          for (TPoint2D& P : Points) P.X = -P.X;
        TVertexes2D V;
        V.reserve(Points.size());
        for (const TPoint2D& P : Points) V.push_back(TVertex2D{P, 0});
        if (!Fit.empty()) {
          // A spline through its fit points; one whose last fit point is its
          // first is closed, whatever its flags: the polyline keeps the
          // closing point, and the fit runs round the loop.
          const bool Loop = V.size() >= 3 && IsEqualPoint(V.front().Point, V.back().Point,
                                                          SamePointTolerance(Points));
          E.SetSplineFlag(sfFitting);
          E.SetVertexes(V);
          E.SetClosed((Flags & 1) != 0 || Loop);
          return true;
        }
        // Control points and knots: the B-spline itself.  One that the
        // entity cannot hold becomes the polyline of its curve.
        if (SplineAsPolyline(E, Points, Weights, Knots, Degree, (Flags & 1) != 0)) return true;
        const bool Quadratic = Degree == 2;
        const int32_t Used = Quadratic ? 2 : 3;
        if ((Flags & 1) != 0 && !ClosedByItsEnds(Points, Knots, Degree)) {
          TDoubleDynArray Loop;
          PeriodicSpline(Points, Knots, Degree, Loop);
          V.clear();
          for (const TPoint2D& P : Points) V.push_back(TVertex2D{P, 0});
          if (Degree != 1) E.SetSplineFlag(Quadratic ? sfQuadratic : sfCubic);
          E.SetKnots(Loop);
          E.SetVertexes(V);
          E.SetClosed(true);
          return true;
        }
        if (Degree == 1) {
          E.SetVertexes(V);
          return true;
        }
        if (Degree > 3 || Knots.size() != V.size() + static_cast<size_t>(Used) + 1)
          Knots = ClampedKnots(V.size(), Used);
        E.SetSplineFlag(Quadratic ? sfQuadratic : sfCubic);
        E.SetKnots(Knots);
        E.SetVertexes(V);
        return true;
      });
}

bool TVxDxfReadEntites::SplineAsPolyline(TVxPolyline& E, const TPoint2DArray& Points,
                                         const TDoubleDynArray& Weights,
                                         const TDoubleDynArray& Knots, int32_t Degree,
                                         bool Closed) {
  // Weights that differ make the curve rational; weights that are not all
  // positive numbers, or not one for each control point, are no weights.
  bool Rational = Weights.size() == Points.size();
  for (double W : Weights) Rational = Rational && W > 0 && std::isfinite(W);
  if (Rational)
    Rational = std::any_of(Weights.begin(), Weights.end(), [&](double W) {
      return std::fabs(W - Weights[0]) > 1e-12 * Weights[0];
    });
  if (!Rational && Degree <= 3) return false;
  if (Points.size() < 2 || Degree < 1) return false;
  const int32_t P = static_cast<int32_t>(
      std::min({static_cast<size_t>(Degree), Points.size() - 1, TNurbsSampler::MaxOrder - 1}));
  TPoint2DArray Ctrl = Points;
  TDoubleDynArray W = Rational ? Weights : TDoubleDynArray(Points.size(), 1.0);
  TDoubleDynArray K = Knots;
  if (P != Degree || !UsableKnots(K, Ctrl.size(), P)) {
    if (Closed && Ctrl.size() > static_cast<size_t>(P)) {
      // A closed curve without its knots runs evenly round its control
      // points: the first Degree of them again at the end.
      for (int32_t I = 0; I < P; ++I) {
        Ctrl.push_back(Ctrl[static_cast<size_t>(I)]);
        W.push_back(W[static_cast<size_t>(I)]);
      }
      K.resize(Ctrl.size() + static_cast<size_t>(P) + 1);
      for (size_t I = 0; I < K.size(); ++I) K[I] = static_cast<double>(I);
    } else {
      K = ClampedKnots(Ctrl.size(), P);
    }
  }
  TNurbsSampler Sampler(std::move(Ctrl), std::move(W), std::move(K), P);
  const TPoint2DArray Curve = Sampler.Sample();
  if (Curve.size() < 2) return false;
  TVertexes2D V;
  V.reserve(Curve.size());
  for (const TPoint2D& Q : Curve) V.push_back(TVertex2D{Q, 0});
  const bool Loop = std::hypot(Curve.front().X - Curve.back().X,
                               Curve.front().Y - Curve.back().Y) <= Sampler.Tolerance();
  if (Loop) V.back().Point = V.front().Point;
  E.SetVertexes(V);
  E.SetClosed(Loop && V.size() >= 3);
  Reader()->NoteUnused(SplinesAsPolylines);
  return true;
}
