// HATCH: boundary paths become the hatch's loops, pattern lines its own
// pattern.

#include <algorithm>
#include <cmath>

#include "VxBSpline2D.h"
#include "VxDist2D.h"
#include "VxDocument.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadFrame.h"
#include "VxDxfReadHeader.h"
#include "VxDxfRecordSeen.h"
#include "VxDxfPatternLine.h"
#include "VxGeo2DEdit.h"
#include "VxGeo2DTess.h"
#include "VxHatch.h"
#include "VxHatchLines.h"
#include "VxHatchPatterns.h"
#include "VxNumbers.h"
#include "VxStrings.h"

namespace {

double Num(const std::string& S, double Def = 0.0) {
  const double V = DxfReal(S, Def);
  return std::isfinite(V) ? V : Def;
}

double Normal360(double A) {
  if (!std::isfinite(A)) return 0;
  A = std::fmod(A, 360.0);
  return A < 0 ? A + 360.0 : A;
}

// The larger side of the bounds of a path's vertexes.
double PathSize(const TVertexes2D& V) {
  if (V.empty()) return 0;
  double X1 = V[0].Point.X, X2 = X1, Y1 = V[0].Point.Y, Y2 = Y1;
  for (const TVertex2D& P : V) {
    X1 = std::min(X1, P.Point.X);
    X2 = std::max(X2, P.Point.X);
    Y1 = std::min(Y1, P.Point.Y);
    Y2 = std::max(Y2, P.Point.Y);
  }
  return std::max(X2 - X1, Y2 - Y1);
}

}  // namespace

// The groups of a hatch are read one by one; a sub-reader that meets a
// group it does not expect leaves it to the hatch reader.
struct TVxDxfHatchCursor {
  TVxDxfReader* Reader;
  bool Held = false;
  const TVxDxfRecord& Get() {
    if (Held)
      Held = false;
    else
      Reader->Next();
    return Reader->Current();
  }
  void Back() { Held = true; }
  // The next group when it has this code; else it is left and False.
  bool Expect(int32_t Code, std::string& Value) {
    const TVxDxfRecord& R = Get();
    if (R.Code != Code) {
      Back();
      return false;
    }
    Value = R.Value;
    return true;
  }
  bool ExpectNum(int32_t Code, double& Value, double Def = 0.0) {
    std::string V;
    if (!Expect(Code, V)) return false;
    Value = Num(V, Def);
    return true;
  }
  bool ExpectInt(int32_t Code, int64_t& Value, int64_t Def = 0) {
    std::string V;
    if (!Expect(Code, V)) return false;
    Value = DxfInt(V, Def);
    return true;
  }
  // The next group whatever its code; False at an entity's end.
  bool Any(double& Value) {
    const TVxDxfRecord& R = Get();
    if (R.Code == 0) {
      Back();
      return false;
    }
    Value = Num(R.Value);
    return true;
  }
};

namespace {

// A count from the file bounded by the groups left (each item needs at
// least one group).
size_t Bounded(int64_t N, size_t GroupsLeft) {
  if (N <= 0) return 0;
  return static_cast<size_t>(std::min<int64_t>(N, static_cast<int64_t>(GroupsLeft) + 1));
}

// A group that ends the edges of a path: the path's objects (97), the next
// path (92), the hatch's groups after its paths, its extended data and the
// next record.
bool EndsEdges(int32_t Code) {
  switch (Code) {
    case 0:
    case 41:
    case 47:
    case 52:
    case 75:
    case 76:
    case 77:
    case 78:
    case 92:
    case 97:
    case 98: return true;
    default: return Code >= 450;
  }
}

bool ReadEdge(TVxDxfHatchCursor& C, int64_t Type, TCurve2DArray& Loop, size_t GroupsLeft) {
  TCurve2D Curve;
  switch (Type) {
    case 1: {
      TSegment2D S;
      if (!C.ExpectNum(10, S.P1.X) || !C.ExpectNum(20, S.P1.Y) || !C.ExpectNum(11, S.P2.X) ||
          !C.ExpectNum(21, S.P2.Y))
        return false;
      Curve.Kind = ckSegment;
      Curve.Data = S;
      break;
    }
    case 2: {
      TArc2D A;
      double Start = 0, End = 0;
      int64_t Ccw = 1;
      if (!C.ExpectNum(10, A.Center.X) || !C.ExpectNum(20, A.Center.Y) ||
          !C.ExpectNum(40, A.Radius) || !C.ExpectNum(50, Start) || !C.ExpectNum(51, End) ||
          !C.ExpectInt(73, Ccw, 1))
        return false;
      // A clockwise arc gives its angles measured clockwise: it runs from
      // 360 - start down to 360 - end.
      if (Ccw == 0) {
        A.StartAngle = Normal360(360.0 - End);
        A.EndAngle = Normal360(360.0 - Start);
        A.IsCW = true;
      } else {
        A.StartAngle = Normal360(Start);
        A.EndAngle = Normal360(End);
      }
      if (std::fabs(End - Start) >= 360.0 - 1e-8) A.EndAngle = A.StartAngle + 360.0;
      A.Kind = akCurve;
      Curve.Kind = ckArc;
      Curve.Data = A;
      break;
    }
    case 3: {
      TEllipse2D E;
      TPoint2D Axis;
      double Ratio = 1.0, Start = 0, End = 0;
      int64_t Ccw = 1;
      if (!C.ExpectNum(10, E.Center.X) || !C.ExpectNum(20, E.Center.Y) ||
          !C.ExpectNum(11, Axis.X) || !C.ExpectNum(21, Axis.Y) || !C.ExpectNum(40, Ratio, 1.0) ||
          !C.ExpectNum(50, Start) || !C.ExpectNum(51, End) || !C.ExpectInt(73, Ccw, 1))
        return false;
      E.RadiusX = std::hypot(Axis.X, Axis.Y);
      E.RadiusY = std::min(E.RadiusX, E.RadiusX * std::fabs(Ratio));
      E.Rotation = Normal360(std::atan2(Axis.Y, Axis.X) * 180.0 / M_PI);
      if (Ccw == 0) {
        E.StartAngle = 360.0 - End;
        E.EndAngle = 360.0 - Start;
        E.IsCW = true;
      } else {
        E.StartAngle = Start;
        E.EndAngle = End;
      }
      E.Kind = akCurve;
      Curve.Kind = ckEllipse;
      Curve.Data = E;
      break;
    }
    case 4: {
      TSpline2D S;
      int64_t Degree = 2, Flag = 0, KnotCount = 0, CtrlCount = 0;
      std::string V;
      if (!C.Expect(94, V)) return false;
      Degree = DxfInt(V, 2);
      if (!C.ExpectInt(73, Flag) || !C.ExpectInt(74, Flag) || !C.ExpectInt(95, KnotCount) ||
          !C.ExpectInt(96, CtrlCount))
        return false;
      S.Degree = static_cast<int32_t>(std::clamp<int64_t>(Degree, 1, 3));
      const size_t K = Bounded(KnotCount, GroupsLeft);
      for (size_t I = 0; I < K; ++I) {
        double Knot = 0;
        if (!C.Any(Knot)) return false;
        S.Knots.push_back(Knot);
      }
      const size_t N = Bounded(CtrlCount, GroupsLeft);
      // Weights that differ make the edge rational, which the hatch's
      // splines are not.
      double FirstWeight = 0;
      bool Weighted = false;
      for (size_t I = 0; I < N; ++I) {
        TPoint2D P;
        double W = 0;
        if (!C.ExpectNum(10, P.X)) break;
        if (!C.ExpectNum(20, P.Y)) break;
        if (C.ExpectNum(42, W)) {
          if (I == 0) FirstWeight = W;
          Weighted = Weighted || W != FirstWeight;
        }
        S.CtrlPoints.push_back(P);
      }
      if (Weighted)
        C.Reader->NoteUnused(
            "{} 条图案填充边界的样条边所带的权重未读入"
            "（本程序的样条曲线不带权重），形状与原图略有不同");
      // The fit data of newer files: fit points, start and end tangents.
      int64_t FitCount = 0;
      TPoint2DArray Fit;
      if (C.ExpectInt(97, FitCount)) {
        const size_t F = Bounded(FitCount, GroupsLeft);
        for (size_t I = 0; I < F; ++I) {
          TPoint2D P;
          if (!C.ExpectNum(11, P.X) || !C.ExpectNum(21, P.Y)) break;
          Fit.push_back(P);
        }
        double T = 0;
        if (C.ExpectNum(12, T)) C.ExpectNum(22, T);
        if (C.ExpectNum(13, T)) C.ExpectNum(23, T);
      }
      if (S.CtrlPoints.size() < 2 && Fit.size() >= 2) {
        // An edge given by its fit points alone: the cubic spline through
        // them, or the straight edge between two.
        TPoint2DArray Samples, Ctrl;
        TDoubleDynArray Knots;
        FitCubicSpline(Fit, static_cast<int32_t>(Fit.size() * 2), false, Samples, Ctrl, Knots);
        if (Ctrl.size() < 2 || Knots.empty()) {
          TVertexes2D V;
          for (const TPoint2D& P : Fit) V.push_back(TVertex2D{P, 0});
          Curve.Kind = ckVertexes;
          Curve.Data = std::move(V);
          break;
        }
        S.Degree = 3;
        S.CtrlPoints = std::move(Ctrl);
        S.Knots = std::move(Knots);
      }
      Curve.Kind = ckSpline;
      Curve.Data = S;
      break;
    }
    default: return false;
  }
  Loop.push_back(std::move(Curve));
  return true;
}

// Edges whose ends miss the next edge's start by a little (coordinates
// rounded by the program that wrote the file) are joined, the loop's last
// edge to its first too: a straight edge or a polyline takes the other end
// point, two curved edges get a short straight edge between them.  A gap
// counts as little up to a thousandth of the loop's size.
void JoinEdgeEnds(TCurve2DArray& Loop) {
  const size_t N = Loop.size();
  // Each edge as the hatch traces it: its first and last point, and the
  // bounds of them all.
  std::vector<TPoint2D> Starts(N), Ends(N);
  std::vector<char> Traced(N, 0);
  TRect2D B{0, 0, 0, 0};
  bool Any = false;
  TSegarc2DArray Pieces;
  for (size_t I = 0; I < N; ++I) {
    Pieces.clear();
    CurveToSegarcs(Loop[I], Pieces);
    if (Pieces.empty()) continue;
    Traced[I] = 1;
    Starts[I] = Pieces.front().Segment.P1;
    Ends[I] = Pieces.back().Segment.P2;
    const TRect2D R = GetSegarcsBounds(Pieces);
    B = Any ? UnionRects(B, R) : R;
    Any = true;
  }
  if (!Any) return;
  const double Tolerance = 1e-3 * std::max(B.X2 - B.X1, B.Y2 - B.Y1);
  if (!std::isfinite(Tolerance) || !(Tolerance > 0)) return;
  std::vector<size_t> Bridged;  // edges followed by a joining segment
  std::vector<TSegment2D> Bridges;
  for (size_t I = 0; I < N; ++I) {
    const size_t J = (I + 1) % N;
    if (!Traced[I] || !Traced[J]) continue;
    const double Gap = DistPointToPoint(Ends[I], Starts[J]);
    if (!(Gap > 0) || Gap > Tolerance) continue;
    TCurve2D& A = Loop[I];
    TCurve2D& Next = Loop[J];
    if (auto* S = std::get_if<TSegment2D>(&A.Data)) {
      S->P2 = Starts[J];
    } else if (auto* T = std::get_if<TSegment2D>(&Next.Data)) {
      T->P1 = Ends[I];
      Starts[J] = Ends[I];
    } else if (auto* V = std::get_if<TVertexes2D>(&A.Data); V && !V->empty()) {
      V->back().Point = Starts[J];
    } else if (auto* W = std::get_if<TVertexes2D>(&Next.Data); W && !W->empty()) {
      W->front().Point = Ends[I];
      Starts[J] = Ends[I];
    } else {
      Bridged.push_back(I);
      Bridges.push_back(TSegment2D{Ends[I], Starts[J]});
    }
  }
  if (Bridged.empty()) return;
  TCurve2DArray Joined;
  Joined.reserve(N + Bridged.size());
  for (size_t I = 0, K = 0; I < N; ++I) {
    Joined.push_back(std::move(Loop[I]));
    if (K < Bridged.size() && Bridged[K] == I) {
      TCurve2D Bridge;
      Bridge.Kind = ckSegment;
      Bridge.Data = Bridges[K++];
      Joined.push_back(std::move(Bridge));
    }
  }
  Loop = std::move(Joined);
}

}  // namespace

bool TVxDxfReadEntites::ReadHatchBoundaryPaths(TVxHatch* Hatch) {
  TVxDxfHatchCursor C{Reader(), true};
  int64_t Paths = 0;
  {
    std::string V;
    if (!C.Expect(91, V)) return false;
    Paths = DxfInt(V, 0);
  }
  // Every path the groups give is read, each from its type flags (92), also
  // past the count; and so is every vertex (10, 20) and edge (72) of a path.
  // A count above what follows says the file has lost some; one below, a
  // count that is wrong (told in the log).
  const auto Tally = [&](int64_t Read, int64_t Stated, const char* Fewer, const char* More) {
    if (Read < Stated)
      NoteLost(Fewer);
    else if (Read > Stated)
      Reader()->NoteUnused(More);
  };
  int64_t Whole = 0;
  for (;;) {
    int64_t Flags = 0;
    if (!C.ExpectInt(92, Flags)) break;
    TCurve2DArray Loop;
    bool Broken = false;
    if ((Flags & 2) != 0) {
      int64_t HasBulge = 0, Closed = 0, Count = 0;
      if (!C.ExpectInt(72, HasBulge) || !C.ExpectInt(73, Closed) || !C.ExpectInt(93, Count)) break;
      TVertexes2D V;
      // Room for the closing vertex too.
      if (Count > 0 && Count < 4096) V.reserve(static_cast<size_t>(Count) + 1);
      for (;;) {
        TVertex2D X;
        if (!C.ExpectNum(10, X.Point.X)) break;
        if (!C.ExpectNum(20, X.Point.Y)) {
          Broken = true;
          break;
        }
        // The bulge is optional for each vertex.
        C.ExpectNum(42, X.Bulge);
        V.push_back(X);
      }
      if (Broken) break;
      Tally(static_cast<int64_t>(V.size()), Count,
            "{} 条图案填充边界的顶点比顶点数（组 93）少，已按读到的顶点读入",
            "{} 条图案填充边界的顶点比顶点数（组 93）多，已按全部顶点读入");
      if (Closed == 1 && V.size() > 1) {
        // The last vertex is the first again within 1e-8, or within that
        // share of the path's size for a path below a unit.
        const double Near = 1e-8 * std::min(1.0, PathSize(V));
        if (std::fabs(V.front().Point.X - V.back().Point.X) > Near ||
            std::fabs(V.front().Point.Y - V.back().Point.Y) > Near)
          V.push_back(TVertex2D{V.front().Point, 0});
      }
      TCurve2D Curve;
      Curve.Kind = ckVertexes;
      Curve.Data = std::move(V);
      Loop.push_back(std::move(Curve));
    } else {
      int64_t Count = 0, Edges = 0;
      if (!C.ExpectInt(93, Count)) break;
      for (;;) {
        // A group between the edges is passed over up to the edge type.
        const TVxDxfRecord* R = &C.Get();
        while (R->Code != 72 && !EndsEdges(R->Code)) R = &C.Get();
        if (R->Code != 72) {
          C.Back();
          break;
        }
        if (!ReadEdge(C, DxfInt(R->Value, 0), Loop, GroupsLeft())) {
          Broken = true;
          break;
        }
        ++Edges;
      }
      if (!Broken)
        Tally(Edges, Count, "{} 条图案填充边界的边比边数（组 93）少，已按读到的边读入",
              "{} 条图案填充边界的边比边数（组 93）多，已按全部边读入");
    }
    // The source boundary objects: their count and handles.
    int64_t Sources = 0;
    if (!Broken && C.ExpectInt(97, Sources)) {
      const size_t N = Bounded(Sources, GroupsLeft());
      std::string Handle;
      for (size_t I = 0; I < N; ++I)
        if (!C.Expect(330, Handle)) break;
    }
    if (!Loop.empty()) {
      JoinEdgeEnds(Loop);
      // A loop the hatch cannot take (not closed, or of no size) is said
      // in the log at the end of the load.
      if (!Hatch->AddLoop(std::move(Loop)))
        Reader()->NoteUnused("{} 条图案填充边界没有闭合或没有大小，未能使用");
    } else if (Broken) {
      Reader()->NoteUnused("{} 条图案填充边界的数据不完整，未能使用");
    }
    FreeCurve2DArray(Loop);
    if (Broken) break;
    ++Whole;
  }
  Tally(Whole, Paths, "{} 个图案填充的边界比边界数（组 91）少，已按读到的边界读入",
        "{} 个图案填充的边界比边界数（组 91）多，已按全部边界读入");
  // The group that ended the paths goes back to the hatch reader.
  return C.Held;
}

bool TVxDxfReadEntites::ReadHatchPatternLines(TVxHatch* Hatch, const std::string& PatternName) {
  TVxDxfHatchCursor C{Reader(), true};
  int64_t Count = 0;
  if (!C.ExpectInt(78, Count)) return C.Held;
  // A pattern named without its lines (as LibreCAD writes them) is taken
  // from the library by its name, when the hatch is read.
  if (Count <= 0) return C.Held;
  auto Pattern = std::make_unique<TVxHatchPattern>();
  Pattern->SetDocument(GetDocument(), false);
  Pattern->SetName(PatternName);
  // The lines of a DXF hatch are in drawing units and turned by the hatch
  // angle; the hatch's pattern keeps them at scale 1 and unturned, its
  // offsets along each line's own direction.
  const double Scale = Hatch->HatchScale() > 0 ? Hatch->HatchScale() : 1.0;
  const double HatchAngle = Hatch->HatchAngle();
  const size_t N = Bounded(Count, GroupsLeft());
  for (size_t I = 0; I < N; ++I) {
    double Angle = 0, BX = 0, BY = 0, OX = 0, OY = 0;
    int64_t Dashes = 0;
    if (!C.ExpectNum(53, Angle) || !C.ExpectNum(43, BX) || !C.ExpectNum(44, BY) ||
        !C.ExpectNum(45, OX) || !C.ExpectNum(46, OY) || !C.ExpectInt(79, Dashes))
      break;
    TDoubleDynArray D;
    const size_t DN = Bounded(Dashes, GroupsLeft());
    bool Broken = false;
    for (size_t J = 0; J < DN; ++J) {
      double L = 0;
      if (!C.Any(L)) {
        Broken = true;
        break;
      }
      D.push_back(L);
    }
    if (Broken) break;
    // A line without dashes is continuous, as the single dash 0 of the
    // pattern library says.
    if (D.empty()) D.push_back(0);
    TVxPatternLine Line;
    DxfPatternLineFromFile(Line, TVxDxfPatternLine{Angle, TPoint2D{BX, BY}, TPoint2D{OX, OY}},
                           Scale, HatchAngle);
    Pattern->PatternLines()->AddLine(D, Line.Angle(), Line.OriginX(), Line.OriginY(), Line.DeltaX(),
                                     Line.DeltaY());
  }
  Hatch->SetPattern(std::move(Pattern));
  return C.Held;
}

void TVxDxfReadEntites::ReadHatch(TVxEntities* List) {
  auto Hatch = std::make_unique<TVxHatch>();
  Hatch->InitWithDocument(GetDocument(), true);
  InitEntityDefaults(Hatch.get());
  TVxEntities* Owner = nullptr;
  bool Paper = false, Solid = true, Gradient = false, Associative = false, SeeThrough = false;
  double Extrusion[3] = {0, 0, 1};
  std::string PatternName;
  TVxDxfXDataSeen XData;
  // A hatch holds its pattern name, solid flag and path count once.
  TVxDxfRecordSeen Seen(TVxDxfRecordSeen::rsEntity, {2, 70, 91});
  Hatch->BeginUpdate();
  struct TEnd {
    TVxHatch* H;
    ~TEnd() { H->EndUpdate(); }
  };
  {
    TEnd End{Hatch.get()};
    bool Held = false, TrueColor = false;
    for (;;) {
      if (!Held) Next();
      Held = false;
      const TVxDxfRecord R = Current();
      if (R.Code == 0) break;
      // The groups of a record run into this one are not the hatch's.
      if (Seen.Merged()) continue;
      if (Seen.Take(R.Code, R.Value)) {
        NoteMerged();
        continue;
      }
      // A true colour is the colour, whatever index colour comes after it.
      if (R.Code == 62 && TrueColor) continue;
      if (R.Code == 420) TrueColor = true;
      if (ReadCommonGroup(Hatch.get(), R, Owner)) continue;
      if (R.Code >= 1000) XData.Take(R.Code, R.Value, xdAcad);
      switch (R.Code) {
        case 67: Paper = DxfInt(R.Value, 0) == 1; break;
        case 71: Associative = DxfInt(R.Value, 0) != 0; break;
        case 440: SeeThrough = IsSeeThrough(R.Value); break;
        case 210: TakeExtrusion(Extrusion, 0, R.Value); break;
        case 220: TakeExtrusion(Extrusion, 1, R.Value); break;
        case 230: TakeExtrusion(Extrusion, 2, R.Value); break;
        case 2: PatternName = R.Value; break;
        case 41: {
          const double S = Num(R.Value, 1.0);
          if (S > 0) Hatch->SetHatchScale(S);
          break;
        }
        case 52: Hatch->SetHatchAngle(Num(R.Value)); break;
        case 70: Solid = DxfInt(R.Value, 1) != 0; break;
        case 75: {
          const int32_t S = DxfInt(R.Value, 0);
          if (S >= 0 && S <= 2) Hatch->SetStyle(static_cast<TVxHatchStyle>(S));
          break;
        }
        case 78: Held = ReadHatchPatternLines(Hatch.get(), PatternName); break;
        case 91:
          // The boundary paths name their objects (330) too.
          Seen.Forget(330);
          Held = ReadHatchBoundaryPaths(Hatch.get());
          break;
        case 450: Gradient = DxfInt(R.Value, 0) != 0; break;
        default: break;
      }
    }
    if (Solid) {
      Hatch->SetPatternName("SOLID");
    } else if (!Hatch->Pattern() && !vxtext::Trim(PatternName).empty()) {
      // A pattern the file names without giving its lines is the library's
      // pattern of that name.
      Hatch->SetPatternName(PatternName);
      if (!Hatch->Pattern()) {
        Reader()->NoteUnused("{} 个图案填充的图案\"" + PatternName +
                             "\"在文件和图案库中都没有定义，按实心填充显示");
      } else if (Reader()->Header()->Imperial() && Hatch->Pattern()->PatternLines()) {
        // The library's patterns are metric; an inch drawing takes them
        // 25.4 times smaller, as the imperial pattern files of other
        // programs hold them.
        const TVxPatternLines* Lines = Hatch->Pattern()->PatternLines();
        for (int32_t I = 0; I < Lines->Count(); ++I) {
          TVxPatternLine* L = Lines->GetItem(I);
          L->SetOriginX(L->OriginX() / 25.4);
          L->SetOriginY(L->OriginY() / 25.4);
          L->SetDeltaX(L->DeltaX() / 25.4);
          L->SetDeltaY(L->DeltaY() / 25.4);
          L->ScaleDashes(1.0 / 25.4);
        }
        Reader()->NoteUnused(
            "{} 个图案填充只给出图案名，图形用英制（$MEASUREMENT 0）："
            "图案库的图案已按英寸缩小为 1/25.4");
      }
    }
  }
  if (!Owner && Paper && !FBlockMode) Owner = PaperEntities();
  // A hatch without a usable loop is kept (its boundary may be mended in
  // the drawing), and the log says that it shows nothing.
  if (Hatch->PolyCurves().empty()) Reader()->NoteUnused("{} 个图案填充没有可用的边界，不会显示");
  // The hatch has no gradient: a gradient fill comes in as a solid one in
  // the hatch's colour.
  if (Associative)
    Reader()->NoteUnused("{} 个图案填充与边界的关联未读入（本程序的图案填充不随边界改变）");
  if (SeeThrough) NoteSeeThrough();
  if (XData.LeftOut) NoteXDataLeftOut();
  if (IsBadExtrusion(Extrusion))
    NoteBadExtrusion();
  else if (IsTiltedExtrusion(Extrusion))
    NoteTilted();
  if (Gradient && Solid)
    Reader()->NoteUnused("{} 个渐变填充已改为实心填充（本程序没有渐变填充，用图案填充的颜色）");
  AddToList(std::move(Hatch), Owner, List);
}
