#include "VxHatchLines.h"

#include <algorithm>
#include <cmath>

#include "VxError.h"
#include "VxNonFinite.h"
#include "VxStrings.h"
#include "VxGeo2DMeasure.h"
#include "VxGeoText.h"
#include "VxNumbers.h"
#include "VxUtils.h"

namespace {

inline bool IsNull(double X) { return IsEqual(X, 0.0); }

}  // namespace

// ---------------------------------------------------------------------------
// TVxPatternLine

TVxPatternLine::TVxPatternLine(const TDoubleDynArray& Dashes, double Angle, double OriginX,
                               double OriginY, double DeltaX, double DeltaY)
    : FAngle(Angle),
      FOriginX(OriginX),
      FOriginY(OriginY),
      FDeltaX(DeltaX),
      FDeltaY(DeltaY),
      FDashes(Dashes) {}

void TVxPatternLine::Assign(const TVxPatternLine* Source) {
  if (!Source || Source == this) return;
  FAngle = Source->FAngle;
  FOriginX = Source->FOriginX;
  FOriginY = Source->FOriginY;
  FDeltaX = Source->FDeltaX;
  FDeltaY = Source->FDeltaY;
  FDashes = Source->FDashes;
}

QList<double> TVxPatternLine::DashList() const {
  return QList<double>(FDashes.begin(), FDashes.end());
}

void TVxPatternLine::SetDashList(const QList<double>& Value) {
  FDashes.assign(Value.begin(), Value.end());
}

double TVxPatternLine::PatternLength() const {
  double L = 0;
  for (double D : FDashes) L += std::fabs(D);
  return L;
}

void TVxPatternLine::ScaleDashes(double Factor) {
  if (IsNull(Factor)) return;
  for (double& D : FDashes) D *= Factor;
}

// ---------------------------------------------------------------------------
// TVxPatternLines

TVxPatternLines::~TVxPatternLines() { Clear(); }

void TVxPatternLines::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

void TVxPatternLines::Assign(const TVxPatternLines* Source) {
  if (!Source || Source == this) return;
  Clear();
  FItems.reserve(Source->FItems.size());
  for (const auto& Line : Source->FItems) {
    auto Copy = std::make_unique<TVxPatternLine>();
    Copy->Assign(Line.get());
    FItems.push_back(std::move(Copy));
  }
}

bool TVxPatternLines::Add(std::unique_ptr<TVxPatternLine> Line) {
  if (!Line) return false;
  for (const auto& Item : FItems)
    if (Item.get() == Line.get()) {
      (void)Line.release();  // already owned here
      return false;
    }
  FItems.push_back(std::move(Line));
  return true;
}

TVxPatternLine* TVxPatternLines::AddLine(const TDoubleDynArray& Dashes, double Angle,
                                         double OriginX, double OriginY, double DeltaX,
                                         double DeltaY) {
  auto Line = std::make_unique<TVxPatternLine>(Dashes, Angle, OriginX, OriginY, DeltaX, DeltaY);
  TVxPatternLine* Raw = Line.get();
  Add(std::move(Line));
  return Raw;
}

TVxPatternLine* TVxPatternLines::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

void TVxPatternLines::Scale(double Factor) {
  for (const auto& Line : FItems) Line->ScaleDashes(Factor);
}

// ---------------------------------------------------------------------------
// Text form

namespace {

// A continuous line: no dashes, or the single dash 0.
bool IsContinuous(const TDoubleDynArray& Dashes) {
  return Dashes.empty() || (Dashes.size() == 1 && IsNull(Dashes[0]));
}

}  // namespace

std::string PatternLineToText(const TVxPatternLine& Line) {
  std::string S = RealToText(Line.Angle());
  for (double V : {Line.OriginX(), Line.OriginY(), Line.DeltaX(), Line.DeltaY()}) {
    S += ',';
    S += RealToText(V);
  }
  if (!IsContinuous(Line.Dashes()))
    for (double D : Line.Dashes()) {
      S += ',';
      S += RealToText(D);
    }
  return S;
}

std::unique_ptr<TVxPatternLine> PatternLineFromText(std::string_view Text) {
  const std::string T = vxtext::Trim(Text);
  if (T.empty() || T[0] == '*') return nullptr;
  const TStringDynArray Fields = SplitString(T, ",");
  if (Fields.size() < 5) return nullptr;
  // Numbers in plain decimal notation only: NaN and infinities are no
  // pattern values (StrToFloat refuses their names and what overflows).
  const auto Number = [](const std::string& Field) {
    const double V = StrToFloat(Field);
    if (!std::isfinite(V))
      throw EVxValueError("'" + Field + "' is not a valid floating point value");
    return V;
  };
  double V[5];
  for (size_t I = 0; I < 5; ++I) V[I] = Number(Fields[I]);
  TDoubleDynArray Dashes;
  if (Fields.size() == 5) {
    Dashes.push_back(0.0);
  } else {
    Dashes.reserve(Fields.size() - 5);
    for (size_t I = 5; I < Fields.size(); ++I) Dashes.push_back(Number(Fields[I]));
  }
  return std::make_unique<TVxPatternLine>(Dashes, V[0], V[1], V[2], V[3], V[4]);
}

// ---------------------------------------------------------------------------
// The generator

namespace {

// Sine and cosine that are exact at the multiples of 90 degrees, so that
// horizontal and vertical families keep exact coordinates.
void SinCosExact(double A, double& S, double& C) {
  const double F = FixAngle(A);
  if (F == 0.0 || F == 360.0) {
    S = 0;
    C = 1;
  } else if (F == 90.0) {
    S = 1;
    C = 0;
  } else if (F == 180.0) {
    S = 0;
    C = -1;
  } else if (F == 270.0) {
    S = -1;
    C = 0;
  } else {
    SinCosDeg(F, S, C);
  }
}

// A boundary piece that rises or falls monotonically: a straight piece or a
// part of an arc inside one half of its circle.  A scan line at height Y
// crosses it when YMin <= Y < YMax.
struct TScanEdge {
  double YMin = 0;
  double YMax = 0;
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // straight piece
  double CX = 0, CY = 0, R = 0;           // arc part
  int Side = 0;  // 0 straight; +1 the right half of the circle, -1 the left

  double XAt(double Y) const {
    if (Side == 0) {
      const double X = X0 + (Y - Y0) * (X1 - X0) / (Y1 - Y0);
      return std::clamp(X, std::min(X0, X1), std::max(X0, X1));
    }
    const double DY = Y - CY;
    const double D2 = R * R - DY * DY;
    return CX + Side * (D2 > 0 ? std::sqrt(D2) : 0.0);
  }
};

class TEdgeBuilder {
 public:
  std::vector<TScanEdge> Edges;
  double YLow = 0;
  double YHigh = 0;
  bool HasPoints = false;

  // Set by a coordinate that is not a finite number: such loops give nothing.
  bool Bad = false;

  void AddPiece(const TSegarc2D& Piece) {
    const TSegment2D& G = Piece.Segment;
    if (!std::isfinite(G.P1.X) || !std::isfinite(G.P1.Y) || !std::isfinite(G.P2.X) ||
        !std::isfinite(G.P2.Y))
      Bad = true;
    const TArc2D& A = Piece.Arc;
    if (Piece.IsArc &&
        (!std::isfinite(A.Center.X) || !std::isfinite(A.Center.Y) || !std::isfinite(A.Radius) ||
         !std::isfinite(A.StartAngle) || !std::isfinite(A.EndAngle)))
      Bad = true;
    if (Bad) return;
    if (Piece.IsArc && Piece.Arc.Radius > DefaultEps)
      AddArc(Piece);
    else
      AddLine(Piece.Segment.P1, Piece.Segment.P2, 0, TPoint2D{}, 0);
  }

 private:
  void Extend(const TPoint2D& P) {
    if (!HasPoints) {
      YLow = YHigh = P.Y;
      HasPoints = true;
    } else {
      YLow = std::min(YLow, P.Y);
      YHigh = std::max(YHigh, P.Y);
    }
  }

  void AddLine(const TPoint2D& A, const TPoint2D& B, int Side, const TPoint2D& C, double R) {
    Extend(A);
    Extend(B);
    if (A.Y == B.Y) return;  // level: never crossed
    TScanEdge E;
    E.YMin = std::min(A.Y, B.Y);
    E.YMax = std::max(A.Y, B.Y);
    E.X0 = A.X;
    E.Y0 = A.Y;
    E.X1 = B.X;
    E.Y1 = B.Y;
    E.Side = Side;
    E.CX = C.X;
    E.CY = C.Y;
    E.R = R;
    Edges.push_back(E);
  }

  static TPoint2D CirclePoint(const TArc2D& A, double T) {
    double S, C;
    SinCosExact(T, S, C);
    return TPoint2D{A.Center.X + A.Radius * C, A.Center.Y + A.Radius * S};
  }

  // The arc is split where it turns (at 90 and 270 degrees), so that every
  // part rises or falls.  Its two ends are taken from the piece's segment
  // when that holds them, so that they meet the neighbouring pieces exactly.
  void AddArc(const TSegarc2D& Piece) {
    const TArc2D& A = Piece.Arc;
    const double S = FixAngle(A.StartAngle);
    double E = FixAngle(A.EndAngle);
    if (E < S) E += 360.0;
    if (!(E > S)) return;
    TPoint2D PS = CirclePoint(A, S), PE = CirclePoint(A, E);
    const TPoint2D& SegS = A.IsCW ? Piece.Segment.P2 : Piece.Segment.P1;
    const TPoint2D& SegE = A.IsCW ? Piece.Segment.P1 : Piece.Segment.P2;
    const double Tol = 1e-6 * std::max(1.0, A.Radius);
    if (std::hypot(PS.X - SegS.X, PS.Y - SegS.Y) <= Tol) PS = SegS;
    if (std::hypot(PE.X - SegE.X, PE.Y - SegE.Y) <= Tol) PE = SegE;
    double T0 = S;
    TPoint2D Q0 = PS;
    double Turn = 90.0 + 180.0 * (std::floor((S - 90.0) / 180.0) + 1.0);
    for (; Turn < E; Turn += 180.0) {
      const TPoint2D Q = CirclePoint(A, Turn);
      AddArcPart(A, T0, Turn, Q0, Q);
      T0 = Turn;
      Q0 = Q;
    }
    AddArcPart(A, T0, E, Q0, PE);
  }

  void AddArcPart(const TArc2D& A, double T0, double T1, const TPoint2D& P0, const TPoint2D& P1) {
    // The middle direction tells the half of the circle.
    const double Mid = FloorMod((T0 + T1) / 2.0 + 90.0, 360.0);
    AddLine(P0, P1, Mid < 180.0 ? 1 : -1, A.Center, A.Radius);
  }
};

// Maps a point of the line's frame back to the drawing: about the pattern
// origin by the line's angle, then about (0, 0) by the hatch angle.
struct TBackTransform {
  TPoint2D O;
  bool TurnLine = false;
  double SA = 0, CA = 1;
  bool TurnHatch = false;
  double SR = 0, CR = 1;

  TPoint2D Apply(double X, double Y) const {
    TPoint2D P{X, Y};
    if (TurnLine) {
      const double DX = X - O.X, DY = Y - O.Y;
      P = TPoint2D{O.X + DX * CA - DY * SA, O.Y + DX * SA + DY * CA};
    }
    if (TurnHatch) P = TPoint2D{P.X * CR - P.Y * SR, P.X * SR + P.Y * CR};
    return P;
  }
};

class TLineDasher {
 public:
  TLineDasher(TSegment2DArray& List, const TBackTransform& Back, TDoubleDynArray Dashes, double Lp,
              int64_t Budget)
      : FList(List), FBack(Back), FDashes(std::move(Dashes)), FLp(Lp), FBudget(Budget) {}

  // Dashes the inside span P..Q at height Y with phase S; False once a limit
  // is reached.
  bool Span(double P, double Q, double Y, double S) {
    if (IsNull(FLp)) return Emit(P, Q, Y);
    double M = S;
    if (M < P) {
      M = P - FloorMod(P - M, FLp);
    } else if (M > P) {
      M = P + FloorMod(M - P, FLp);
      if (M > P) M -= FLp;
    }
    double SX = P;
    while (M < Q) {
      for (double D : FDashes) {
        if (++FSteps > MaxHatchDashSteps) return false;
        M += std::fabs(D);
        if (M < P) continue;
        if (M > Q) M = Q;
        if (IsNull(D)) {
          if (!Emit(SX, SX, Y)) return false;
        } else if (D > 0) {
          if (!Emit(SX, M, Y)) return false;
        }
        SX = M;
        if (M >= Q) break;
      }
    }
    return true;
  }

 private:
  bool Emit(double X0, double X1, double Y) {
    if (FAdded >= FBudget) return false;
    FList.push_back(TSegment2D{FBack.Apply(X0, Y), FBack.Apply(X1, Y)});
    ++FAdded;
    return true;
  }

  TSegment2DArray& FList;
  const TBackTransform& FBack;
  TDoubleDynArray FDashes;
  double FLp;
  int64_t FBudget;
  int64_t FAdded = 0;
  int64_t FSteps = 0;
};

// Appends the segments of one line family; at most Budget of them.
bool GenerateLine(const TVxPatternLine& Line, const TSegarc2DArrays& Loops, TSegment2DArray* List,
                  double Scale, double Angle, int64_t Budget) {
  if (Loops.empty() || !List || IsNull(Line.DeltaY()) || IsNull(Scale)) return false;

  // Scaled values.  Dash lengths scale by the size of the scale: a negative
  // scale mirrors the family through the origin but keeps dashes dashes.
  TPoint2D O{Line.OriginX(), Line.OriginY()};
  double DX = Line.DeltaX(), DY = Line.DeltaY();
  TDoubleDynArray Dashes = Line.Dashes();
  double Lp = Line.PatternLength();
  if (!IsEqual(Scale, 1.0)) {
    O = TPoint2D{O.X * Scale, O.Y * Scale};
    DX *= Scale;
    DY *= Scale;
    const double AbsScale = std::fabs(Scale);
    for (double& D : Dashes) D *= AbsScale;
    Lp *= AbsScale;
  }

  // Into the frame where the family is horizontal.
  const double R = FixAngle(Angle);
  const bool TurnHatch = NotEqual(R, 0.0) && NotEqual(R, 360.0);
  TEdgeBuilder Builder;
  TSegarc2DArray Turned, InFrame;
  for (const TSegarc2DArray& Loop : Loops) {
    const TSegarc2DArray* Src = &Loop;
    if (TurnHatch) {
      RotateSegarcsAtOrigin(Loop, Turned, -R);
      Src = &Turned;
    }
    RotateSegarcs(O, *Src, InFrame, -Line.Angle());
    for (const TSegarc2D& Piece : InFrame) Builder.AddPiece(Piece);
  }
  if (Builder.Bad || !Builder.HasPoints) return false;
  const double BY1 = Builder.YLow, BY2 = Builder.YHigh;

  // The first line: the one of the family nearest to the bottom of the
  // bounds on the side where O.Y + DY lies.
  const double Step = std::fabs(DY);
  double Y0 = O.Y + DY;
  if (Y0 < BY1)
    Y0 = BY1 - FloorMod(BY1 - Y0, Step);
  else if (Y0 > BY1)
    Y0 = BY1 + FloorMod(Y0 - BY1, Step);
  double K = (Y0 - O.Y) / DY;
  K = IsEqual(K, std::round(K)) ? std::round(K) : std::trunc(K);
  const double S0 = O.X + K * DX;
  const double SStep = DY > 0 ? DX : -DX;

  // Too many scan lines (or bounds that are not numbers): nothing.
  const double Lines = (BY2 - Y0) / Step;
  if (!(Lines <= static_cast<double>(MaxHatchScanLines))) return false;

  TBackTransform Back;
  Back.O = O;
  Back.TurnLine = !IsNull(FixAngle(Line.Angle())) && NotEqual(FixAngle(Line.Angle()), 360.0);
  SinCosExact(Line.Angle(), Back.SA, Back.CA);
  Back.TurnHatch = TurnHatch;
  SinCosExact(R, Back.SR, Back.CR);

  std::vector<TScanEdge>& Edges = Builder.Edges;
  std::sort(Edges.begin(), Edges.end(),
            [](const TScanEdge& A, const TScanEdge& B) { return A.YMin < B.YMin; });

  const size_t Start = List->size();
  TLineDasher Dasher(*List, Back, std::move(Dashes), Lp, Budget);
  std::vector<const TScanEdge*> Active;
  std::vector<double> Xs;
  size_t Next = 0;
  int64_t Crossings = 0;
  for (int64_t I = 0;; ++I) {
    const double Y = Y0 + static_cast<double>(I) * Step;
    if (!(Y < BY2)) break;
    while (Next < Edges.size() && Edges[Next].YMin <= Y) Active.push_back(&Edges[Next++]);
    Xs.clear();
    for (size_t J = 0; J < Active.size();) {
      if (Active[J]->YMax <= Y) {
        Active[J] = Active.back();
        Active.pop_back();
        continue;
      }
      const double X = Active[J]->XAt(Y);
      if (!std::isnan(X)) Xs.push_back(X);
      ++J;
    }
    Crossings += static_cast<int64_t>(Xs.size());
    if (Crossings > MaxHatchCrossings) {
      List->resize(Start);
      return false;
    }
    if (Xs.size() < 2) continue;
    std::sort(Xs.data(), Xs.data() + Xs.size());
    // Two crossings at one place cancel under the even-odd rule.
    size_t N = 0;
    for (size_t J = 0; J < Xs.size(); ++J) {
      const double X = Xs[J];
      if (N > 0 && std::fabs(X - Xs[N - 1]) <= std::max(DefaultEps, 1e-14 * std::fabs(X)))
        --N;
      else
        Xs[N++] = X;
    }
    const double S = S0 + static_cast<double>(I) * SStep;
    for (size_t J = 0; J + 1 < N; J += 2) {
      if (IsEqual(Xs[J], Xs[J + 1])) continue;
      if (!Dasher.Span(Xs[J], Xs[J + 1], Y, S)) {
        List->resize(Start);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool GeneratePatternLine(const TVxPatternLine& Line, const TSegarc2DArrays& Loops,
                         TSegment2DArray* List, double Scale, double Angle) {
  return GenerateLine(Line, Loops, List, Scale, Angle, MaxHatchSegments);
}

bool GenerateHatchLines(const TVxPatternLines& Lines, const TSegarc2DArrays& Loops,
                        TSegment2DArray* List, double Scale, double Angle) {
  if (Loops.empty() || !List) return false;
  const size_t Start = List->size();
  for (int32_t I = 0; I < Lines.Count(); ++I) {
    const int64_t Used = static_cast<int64_t>(List->size() - Start);
    GenerateLine(*Lines.GetItem(I), Loops, List, Scale, Angle, MaxHatchSegments - Used);
  }
  return !List->empty();
}

bool GenerateHatchLines(const TVxPatternLines& Lines, const TSegarc2DArray& Loop,
                        TSegment2DArray* List, double Scale, double Angle) {
  return GenerateHatchLines(Lines, TSegarc2DArrays{Loop}, List, Scale, Angle);
}

void GenerateHatchSegments(const TVxPatternLines& Lines, const TSegarc2DArrays& Loops,
                           TSegment2DArray& Segments, double Scale, double Angle) {
  Segments.clear();
  if (Loops.empty()) return;
  TSegment2DArray Temp;
  if (GenerateHatchLines(Lines, Loops, &Temp, Scale, Angle)) Segments = std::move(Temp);
}

void GenerateHatchSegments(const TVxPatternLines& Lines, const TSegarc2DArray& Loop,
                           TSegment2DArray& Segments, double Scale, double Angle) {
  GenerateHatchSegments(Lines, TSegarc2DArrays{Loop}, Segments, Scale, Angle);
}
