#include "VxDash.h"

#include <cmath>
#include <utility>

namespace {

bool IsZero(double X) { return std::fabs(X) <= DefaultEps; }

double ScaleRule(double Scale) {
  if (!std::isfinite(Scale) || Scale < 0 || std::fabs(Scale) <= 0.001) return 1.0;
  return Scale;
}

double Distance(const TPoint2D& A, const TPoint2D& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }

TPoint2D Along(const TPoint2D& S, double UX, double UY, double P) {
  return TPoint2D{S.X + UX * P, S.Y + UY * P};
}

void AddPiece(TSegment2DArray& List, const TPoint2D& A, const TPoint2D& B) {
  List.push_back(TSegment2D{A, B});
}

// The path as it is: one piece per leg, and for three or more points the
// zero-length piece at the last point.
TSegment2DArray SolidPath(const TPoint2DArray& Path) {
  TSegment2DArray List;
  for (size_t I = 0; I + 1 < Path.size(); ++I) AddPiece(List, Path[I], Path[I + 1]);
  if (Path.size() > 2) AddPiece(List, Path.back(), Path.back());
  return List;
}

// Whether the pattern can be walked along Path within the piece limit: its
// scaled length must be above 0 and the pieces it makes along the whole
// path must stay below MaxDashPieces.
bool Walkable(const TPoint2DArray& Path, const TSingleDynArray& Pattern, double Scale) {
  double Length = 0;
  for (float V : Pattern) {
    if (!std::isfinite(V)) return false;
    Length += std::fabs(static_cast<double>(V));
  }
  Length *= Scale;
  if (!(Length >= DefaultEps)) return false;
  double Total = 0;
  for (size_t I = 0; I + 1 < Path.size(); ++I) Total += Distance(Path[I], Path[I + 1]);
  if (!std::isfinite(Total)) return false;
  // Every repetition makes at most one piece per element, and every leg
  // may add one more piece at its end.
  double Pieces = (Total / Length + 1.0) * static_cast<double>(Pattern.size()) +
                  static_cast<double>(Path.size());
  return Pieces <= static_cast<double>(MaxDashPieces);
}

TSegment2DArray TwoPoints(const TPoint2D& A, const TPoint2D& B, const TSingleDynArray& Pattern,
                          double Scale) {
  TSegment2DArray List;
  double L = Distance(A, B);
  if (IsZero(L)) return List;
  double UX = (B.X - A.X) / L, UY = (B.Y - A.Y) / L;
  size_t N = Pattern.size();
  size_t K = 0;
  double C = Pattern[0] * Scale;
  double P = std::fabs(C);
  if (L - P <= 0) {
    AddPiece(List, A, B);
    return List;
  }
  TPoint2D Prev = A;
  while (L - P > 0) {
    TPoint2D Pt = Along(A, UX, UY, P);
    if (C >= 0) AddPiece(List, Prev, Pt);
    Prev = Pt;
    K = (K + 1) % N;
    C = Pattern[K] * Scale;
    P += std::fabs(C);
  }
  if (C > 0)
    AddPiece(List, Prev, B);
  else
    AddPiece(List, B, B);
  return List;
}

// The list as long as the pieces it holds: a figure keeps its dashes as
// long as it lives, and the room a growing list leaves over would take up
// to as much again.
TSegment2DArray Fitted(TSegment2DArray List) {
  if (List.capacity() > List.size()) List.shrink_to_fit();
  return List;
}

// The phase shared by the legs of a path: the element number K (-1 before
// the first leg) and the part R of it that is still to run (negative for a
// gap).
struct TPhase {
  int64_t K = -1;
  double R = 0;
};

void Leg(TSegment2DArray& List, const TPoint2D& S, const TPoint2D& E,
         const TSingleDynArray& Pattern, double Scale, TPhase& Phase) {
  double L = Distance(S, E);
  if (IsZero(L)) return;
  double UX = (E.X - S.X) / L, UY = (E.Y - S.Y) / L;
  const int64_t N = static_cast<int64_t>(Pattern.size());
  double C;
  if (Phase.K >= 0 && Phase.K < N && !IsZero(Phase.R)) {
    C = Phase.R;
  } else {
    // No phase yet, or the element ended exactly at the corner: the next
    // leg starts with the following element (a gap that ended at the
    // corner leaves no dot there).
    Phase.K = Phase.K < 0 ? 0 : (Phase.K + 1) % N;
    C = Pattern[static_cast<size_t>(Phase.K)] * Scale;
  }
  double P = std::fabs(C);
  if (L - P <= 0) {
    Phase.R = C < 0 ? -(P - L) : P - L;
    if (C >= 0) AddPiece(List, S, E);
    return;
  }
  TPoint2D Prev = S;
  while (L - P > 0) {
    TPoint2D Pt = Along(S, UX, UY, P);
    if (C >= 0) AddPiece(List, Prev, Pt);
    Prev = Pt;
    Phase.K = (Phase.K + 1) % N;
    C = Pattern[static_cast<size_t>(Phase.K)] * Scale;
    P += std::fabs(C);
  }
  Phase.R = C < 0 ? -(P - L) : P - L;
  if (C >= 0) AddPiece(List, Prev, E);
}

}  // namespace

TSegment2DArray GenerateDashes(const TPoint2DArray& Path, const TSingleDynArray& Pattern,
                               double Scale) {
  if (Path.size() < 2) return {};
  if (Path.size() == 2 && (Pattern.size() < 2 || IsEqualPoint(Path[0], Path[1])))
    return SolidPath(Path);
  Scale = ScaleRule(Scale);
  if (Pattern.size() < 2 || !Walkable(Path, Pattern, Scale)) return SolidPath(Path);
  if (Path.size() == 2) return Fitted(TwoPoints(Path[0], Path[1], Pattern, Scale));

  TSegment2DArray List;
  TPhase Phase;
  for (size_t I = 0; I + 1 < Path.size(); ++I) {
    const TPoint2D& S = Path[I];
    const TPoint2D& E = Path[I + 1];
    if (IsEqualPoint(S, E)) {
      AddPiece(List, S, E);
      continue;
    }
    Leg(List, S, E, Pattern, Scale, Phase);
  }
  AddPiece(List, Path.back(), Path.back());
  return Fitted(std::move(List));
}

bool FreeDashList(TSegment2DArray& List) {
  if (List.empty()) return false;
  List.clear();
  List.shrink_to_fit();
  return true;
}
