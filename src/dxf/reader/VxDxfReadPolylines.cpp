// LWPOLYLINE, POLYLINE with its VERTEX entities, and SPLINE: all become the
// polyline entity.

#include <algorithm>
#include <cmath>

#include "VxDxfReadEntites.h"
#include "VxDxfReadFrame.h"
#include "VxNumbers.h"
#include "VxPolyline.h"

namespace {

double Num(const std::string& S, double Def = 0.0) {
  const double V = DxfReal(S, Def);
  return std::isfinite(V) ? V : Def;
}

bool SamePoint(const TPoint2D& A, const TPoint2D& B) {
  return std::fabs(A.X - B.X) <= 1e-8 && std::fabs(A.Y - B.Y) <= 1e-8;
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
      !SamePoint(Points.front(), Points.back()))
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
  for (size_t K = 0; Wrapped && K < D; ++K) Wrapped = SamePoint(Points[M - D + K], Points[K]);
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

// The log line for polylines left out.
const char* const UncountedPolylines = "{} 条多段线没有给出顶点数，未能使用";

}  // namespace

void TVxDxfReadEntites::ReadLwPolyline(TVxEntities* List) {
  int64_t Counter = -1, Count = -1;
  int32_t Flags = 0;
  double Uniform = -1.0;
  TVertexes2D V;
  TPoint2DArray W;
  const auto InRange = [&] { return Counter >= 0 && Counter < Count; };
  ReadEntity<TVxPolyline>(
      List,
      [&](const TVxDxfRecord& R) {
        switch (R.Code) {
          case 90: {
            // The count is bounded by the groups left: each vertex needs two.
            const int64_t N = DxfInt(R.Value, 0);
            Count = std::max<int64_t>(
                0, std::min<int64_t>(N, static_cast<int64_t>(GroupsLeft() / 2 + 1)));
            V.assign(static_cast<size_t>(Count), TVertex2D{});
            W.assign(static_cast<size_t>(Count), TPoint2D{});
            break;
          }
          case 10:
            ++Counter;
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
        const size_t Read = static_cast<size_t>(std::clamp<int64_t>(Counter + 1, 0, Count));
        V.resize(Read);
        W.resize(Read);
        MirrorVertexes(V, Mirrored);
        const bool Closed =
            (Flags & 1) != 0 || (V.size() >= 2 && SamePoint(V.front().Point, V.back().Point));
        // A closed polyline ends on its first point: the closing vertex
        // (no bulge, no width) goes in with the others, as closing would
        // add it, so that the lists are made at their size once.
        if (Closed && Uniform < 0 && V.size() >= 2 &&
            !IsEqualPoint(V.front().Point, V.back().Point)) {
          V.push_back(TVertex2D{V.front().Point, 0});
          W.push_back(TPoint2D{0, 0});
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
        while (Current().Code == 0 && Current().Value == "VERTEX") {
          TVertex2D X;
          if (!V.empty()) X.Point.X = V.back().Point.X;
          TPoint2D Width{StartWidth, EndWidth};
          int32_t VFlags = 0;
          for (;;) {
            Next();
            const TVxDxfRecord& R = Current();
            if (R.Code == 0) break;
            switch (R.Code) {
              case 10: X.Point.X = Num(R.Value); break;
              case 20: X.Point.Y = Num(R.Value); break;
              case 40: Width.X = std::max(0.0, Num(R.Value)); break;
              case 41: Width.Y = std::max(0.0, Num(R.Value)); break;
              case 42: X.Bulge = Num(R.Value); break;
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
        MirrorVertexes(V, Mirrored);
        if (Spline)
          for (TVertex2D& X : V) X.Bulge = 0;
        E.SetVertexes(V);
        E.SetWidths(W);
        const double Common = CommonWidth(W);
        if (Common >= 0) E.SetUniformWidth(Common);
        E.SetClosed((Flags & 1) != 0);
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
  TDoubleDynArray Knots;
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
          const bool Loop = V.size() >= 3 && SamePoint(V.front().Point, V.back().Point);
          E.SetSplineFlag(sfFitting);
          E.SetVertexes(V);
          E.SetClosed((Flags & 1) != 0 || Loop);
          return true;
        }
        // Control points and knots: the B-spline itself.  Degrees above
        // three are drawn as cubic ones on their control points.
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
