// The entity writers of texts (TEXT, MTEXT), hatches, inserts, tolerances
// and leaders.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxDxfColor.h"
#include "VxDxfPatternLine.h"
#include "VxDocument.h"
#include "VxDxfWriteEntities.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxHatch.h"
#include "VxInsert.h"
#include "VxLeader.h"
#include "VxStrings.h"
#include "VxText.h"
#include "VxTolerance.h"
#include "tables/VxColors.h"
#include "tables/VxDimStyles.h"
#include "tables/VxHatchPatterns.h"
#include "tables/VxTextStyle.h"

namespace {

constexpr double Eps = 1e-8;

bool HasLineBreak(const std::string& S) { return S.find_first_of("\r\n") != std::string::npos; }

// The style a text draws in: its own, or the drawing's Standard for a text
// without one.  Every text names it (group 7), since a reader takes a text
// without the group for STANDARD, not for the header's current style.
const TVxTextStyle* DrawnStyle(const TVxText* T, const TVxDocument* Doc) {
  if (const TVxTextStyle* S = T->TextStyle()) return S;
  const TVxTextStyles* Styles = Doc ? Doc->TextStyles() : nullptr;
  return Styles ? Styles->Standard() : nullptr;
}

// The text with each line break (CR LF, CR or LF) as Break; with
// MTextCodes, backslashes and braces escaped too.
std::string WithBreaksAs(const std::string& Utf8, const char* Break, bool MTextCodes) {
  std::string S;
  S.reserve(Utf8.size() + 8);
  for (size_t I = 0; I < Utf8.size(); ++I) {
    const char C = Utf8[I];
    if (C == '\r' || C == '\n') {
      if (C == '\r' && I + 1 < Utf8.size() && Utf8[I + 1] == '\n') ++I;
      S += Break;
    } else if (MTextCodes && (C == '\\' || C == '{' || C == '}')) {
      S += '\\';
      S += C;
    } else {
      S += C;
    }
  }
  return S;
}

// A user-defined pattern ("_USER": parallel lines, or two sets of them
// crossing at right angles, double) is no pattern of a library: a reader
// learns so from the pattern type (76 = 0) and the double flag (77).
bool IsUserPattern(const TVxHatch* H) { return vxtext::Upper(H->PatternName()) == "_USER"; }

bool IsDoubleUserPattern(const TVxHatch* H, const TVxPatternLines* Lines) {
  if (!IsUserPattern(H) || !Lines || Lines->Count() != 2) return false;
  const double Turn = std::fabs(Lines->GetItem(1)->Angle() - Lines->GetItem(0)->Angle());
  return std::fabs(Turn - 90) < 1e-6 || std::fabs(Turn - 270) < 1e-6;
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts

bool TVxDxfWriteEntites::WriteText(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  const auto* T = dynamic_cast<const TVxText*>(E);
  if (!T) return false;
  // A value line cannot hold a line break, not even a leading or trailing
  // one: such a text is an MTEXT.
  if ((T->KindsFlag() & 1) != 0 && !HasLineBreak(T->Contents()))
    return WriteSingleText(E, Owner, InLayout);
  return WriteMText(E, Owner, InLayout);
}

bool TVxDxfWriteEntites::WriteSingleText(const TVxEntity* E, const std::string& Owner,
                                         bool InLayout) {
  const auto* T = dynamic_cast<const TVxText*>(E);
  if (!T) return false;
  AddValue(0, "TEXT");
  WriteEntityHeader(E, "AcDbText", InLayout, Owner);
  const TVxTextAlign Align = T->Alignment();
  const TPoint2DArray Box = T->Box();
  // An aligned or fitted text goes back between its two points: its
  // position and the end of its box along its direction.  A backward text
  // runs from its position against its direction: the points run along
  // the direction, from the box's end to the position.
  const uint32_t Between = T->KindsFlag() & (tkfAligned | tkfFit);
  const bool TwoPoints = Between != 0 && Align == taBottomLeft && T->BoxWidth() > 0;
  double Cos = 1, Sin = 0;
  if (TwoPoints) SinCosDeg(T->Rotation(), Sin, Cos);
  const double Back = TwoPoints && T->Backward() ? T->BoxWidth() : 0;
  // The first point is the left end of the base line (the corner of the
  // laid-out box) for every other justification, as readers that place a
  // text by it alone expect.
  TPoint2D P = TwoPoints     ? TPoint2D{T->Position().X - Back * Cos, T->Position().Y - Back * Sin}
               : Box.empty() ? T->Position()
                             : Box.front();
  // A text that stands at that corner (left, on its base line) gives its
  // position as it holds it, not the corner worked out again an ulp or two
  // away, which the next read would take for its position.
  if (!TwoPoints && Align == taBottomLeft) {
    const TPoint2D& At = T->Position();
    const double Near =
        1e-10 * std::max({std::fabs(At.X), std::fabs(At.Y), T->Height(), T->BoxWidth()});
    if (std::fabs(P.X - At.X) <= Near && std::fabs(P.Y - At.Y) <= Near) P = At;
  }
  AddPoint(10, P, "0.0");
  AddFloat(40, T->Height());
  AddValue(1, DxfContents(T->Contents()));
  if (std::fabs(T->Rotation()) > Eps) AddFloat(50, T->Rotation());
  if (std::fabs(T->WidthFactor() - 1) > Eps) AddFloat(41, T->WidthFactor());
  if (const TVxTextStyle* S = DrawnStyle(T, GetDocument())) AddText(7, S->Name());
  const int32_t Flags = (T->Backward() ? 2 : 0) + (T->Upsidedown() ? 4 : 0);
  if (Flags != 0) AddInt(71, Flags);
  // The justification: the column in 72, the row in 73 (3 top, 2 middle,
  // 0 the base line), the alignment point in 11.
  int32_t Column = 0, Row = 0;
  TPoint2D Second = T->Position();
  if (TwoPoints) {
    Column = (Between & tkfAligned) != 0 ? 3 : 5;
    Second = TPoint2D{P.X + T->BoxWidth() * Cos, P.Y + T->BoxWidth() * Sin};
  } else if (Align != taBottomLeft) {
    Column = static_cast<int32_t>(Align) % 3;
    Row = 3 - static_cast<int32_t>(Align) / 3;
    if (Row == 1) Row = 0;
  }
  const bool Justified = Column != 0 || Row != 0;
  if (Justified) {
    if (Column != 0) AddInt(72, Column);
    AddPoint(11, Second, "0.0");
  }
  AddValue(100, "AcDbText");
  if (Row != 0) AddInt(73, Row);
  return true;
}

std::string TVxDxfWriteEntites::MTextContents(const std::string& Utf8) {
  // Each line break a paragraph break; a tab or another control character
  // as its code, kept whole when the contents are split.
  return DxfContents(WithBreaksAs(Utf8, "\\P", true));
}

std::vector<std::string> TVxDxfWriteEntites::SplitMText(const std::string& Encoded,
                                                        size_t MaxBytes) {
  std::vector<std::string> Pieces;
  if (MaxBytes < 8) MaxBytes = 8;
  std::string Piece;
  size_t I = 0;
  while (I < Encoded.size()) {
    // One unit: an escape (\U+XXXX or a backslash and one character), a
    // double-byte character, or one byte.
    size_t N = 1;
    const unsigned char C = static_cast<unsigned char>(Encoded[I]);
    if (C == '\\' && I + 1 < Encoded.size()) {
      N = Encoded.compare(I, 3, "\\U+") == 0 ? 7 : 2;
      if (N == 2 && static_cast<unsigned char>(Encoded[I + 1]) >= 0x81) N = 3;
    } else if (C >= 0x81 && I + 1 < Encoded.size()) {
      N = 2;
    }
    N = std::min(N, Encoded.size() - I);
    if (Piece.size() + N > MaxBytes) {
      Pieces.push_back(std::move(Piece));
      Piece.clear();
    }
    Piece.append(Encoded, I, N);
    I += N;
  }
  Pieces.push_back(std::move(Piece));
  return Pieces;
}

bool TVxDxfWriteEntites::WriteMText(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  const auto* T = dynamic_cast<const TVxText*>(E);
  if (!T) return false;
  AddValue(0, "MTEXT");
  WriteEntityHeader(E, "AcDbMText", InLayout, Owner);
  AddPoint(10, T->Position(), "0.0");
  AddFloat(40, T->Height());
  AddFloat(41, std::nearbyint(2 * T->Height()) + T->BoxWidth());
  AddInt(71, static_cast<int32_t>(T->Alignment()) + 1);
  AddValue(72, "5");
  // The format puts the full pieces first (group 3) and the remainder last
  // (group 1); pieces of 250 bytes.
  const std::vector<std::string> Pieces = SplitMText(MTextContents(T->Contents()), 250);
  for (size_t I = 0; I + 1 < Pieces.size(); ++I) AddValue(3, Pieces[I]);
  AddValue(1, Pieces.back());
  if (const TVxTextStyle* S = DrawnStyle(T, GetDocument())) AddText(7, S->Name());
  if (std::fabs(T->Rotation()) > Eps) AddFloat(50, T->Rotation());
  AddFloat(44, T->LineSpaceFactor());
  if (T->HasFill()) {
    // The background mask in the fill colour (an index colour, with the
    // true colour after it), reaching 1.5 times the height about the text.
    const TVxColor* Fill = T->FillColor();
    const int32_t Index = Fill->IndexColor() >= 1 ? Fill->IndexColor() : 7;
    AddValue(90, "1");
    AddInt(63, Index);
    if (GetVersion() == 2 && Fill->ColorType() == ctTrueColor)
      AddInt(421, DxfTrueColor(Fill->TrueColor()));
    AddValue(45, "1.5");
  }
  return true;
}

// ---------------------------------------------------------------------------
// Hatches

void TVxDxfWriteEntites::AddGeneral(int32_t Code, double Value) {
  AddValue(Code, DxfGeneralFloat(Value));
}

namespace {

// A closed run of vertexes as the format's polyline path: closed when the
// last vertex repeats the first.
struct TPolyPath {
  TVertexes2D V;
  bool Closed = false;
  bool HasBulge = false;
};

TPolyPath PolyPath(const TVertexes2D& V) {
  TPolyPath P;
  P.V = V;
  P.Closed = V.size() >= 2 && IsEqualPoint(V.front().Point, V.back().Point, Eps);
  if (P.Closed) P.V.pop_back();
  for (const TVertex2D& X : P.V)
    if (std::fabs(X.Bulge) > Eps) P.HasBulge = true;
  return P;
}

}  // namespace

bool TVxDxfWriteEntites::WriteHatch(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  const auto* H = dynamic_cast<const TVxHatch*>(E);
  if (!H) return false;
  // Loops that enclose nothing (a drawing moved so far out that their
  // points fall together) are left out: no reader could take them.
  std::vector<const TCurve2DArray*> Loops;
  for (const TCurve2DArray& Loop : H->PolyCurves()) {
    TSegarc2DArray Path;
    for (const TCurve2D& C : Loop) CurveToSegarcs(C, Path);
    CloseLoopPath(Path);
    if (IsUsableLoop(Path)) Loops.push_back(&Loop);
  }
  if (Loops.empty()) {
    Note(H->PolyCurves().empty() ? "DXF：没有边界的图案填充没有写入。"
                                 : "DXF：边界没有大小的图案填充没有写入。");
    return false;
  }
  if (Loops.size() < H->PolyCurves().size()) Note("DXF：图案填充中没有大小的边界没有写入。");
  const bool Solid = H->IsSolidFill();
  AddValue(0, "HATCH");
  WriteEntityHeader(E, "AcDbHatch", InLayout, Owner);
  AddValue(10, "0.0");
  AddValue(20, "0.0");
  AddValue(30, "0.0");
  AddValue(210, "0.0");
  AddValue(220, "0.0");
  AddValue(230, "1.0");
  AddText(2, H->PatternName().empty() ? std::string(Solid ? "SOLID" : "_USER") : H->PatternName());
  AddValue(70, Solid ? "1" : "0");
  AddValue(71, "0");
  AddInt(91, static_cast<int64_t>(Loops.size()));

  auto Segment = [&](const TPoint2D& A, const TPoint2D& B) {
    AddValue(72, "1");
    AddGeneral(10, A.X);
    AddGeneral(20, A.Y);
    AddGeneral(11, B.X);
    AddGeneral(21, B.Y);
  };
  // Arcs and elliptic arcs: the format's flag 73 says counter-clockwise; a
  // clockwise arc has its angles mirrored (360 minus the other end).
  auto Angles = [&](double Start, double End, bool IsCW) {
    if (IsCW) {
      AddGeneral(50, 360 - End);
      AddGeneral(51, 360 - Start);
      AddValue(73, "0");
    } else {
      AddGeneral(50, Start);
      AddGeneral(51, End);
      AddValue(73, "1");
    }
  };
  auto Arc = [&](const TArc2D& A) {
    AddValue(72, "2");
    AddGeneral(10, A.Center.X);
    AddGeneral(20, A.Center.Y);
    AddGeneral(40, A.Radius);
    Angles(A.StartAngle, A.EndAngle, A.IsCW);
  };
  // Edge count of a curve inside an edge path.
  auto EdgeCount = [&](const TCurve2D& C) -> size_t {
    if (C.Kind != ckVertexes) return 1;
    const auto* V = std::get_if<TVertexes2D>(&C.Data);
    if (!V || V->size() < 2) return 0;
    return V->size() - 1;
  };

  for (const TCurve2DArray* Each : Loops) {
    const TCurve2DArray& Loop = *Each;
    const TVertexes2D* Single = Loop.size() == 1 && Loop[0].Kind == ckVertexes
                                    ? std::get_if<TVertexes2D>(&Loop[0].Data)
                                    : nullptr;
    if (Single) {
      const TPolyPath P = PolyPath(*Single);
      AddValue(92, "6");
      AddValue(72, BoolToDxf(P.HasBulge));
      AddValue(73, BoolToDxf(P.Closed));
      AddInt(93, static_cast<int64_t>(P.V.size()));
      for (const TVertex2D& X : P.V) {
        AddGeneral(10, X.Point.X);
        AddGeneral(20, X.Point.Y);
        if (P.HasBulge) AddGeneral(42, X.Bulge);
      }
      AddValue(97, "0");
      continue;
    }
    size_t Count = 0;
    for (const TCurve2D& C : Loop) Count += EdgeCount(C);
    AddValue(92, "4");
    AddInt(93, static_cast<int64_t>(Count));
    for (const TCurve2D& C : Loop) {
      switch (C.Kind) {
        case ckVertexes: {
          // Inside an edge path a run of vertexes becomes its lines and
          // arcs.
          const auto* V = std::get_if<TVertexes2D>(&C.Data);
          for (size_t I = 0; V && I + 1 < V->size(); ++I) {
            const TVertex2D& A = (*V)[I];
            const TVertex2D& B = (*V)[I + 1];
            if (std::fabs(A.Bulge) <= Eps) {
              Segment(A.Point, B.Point);
            } else {
              TSegarc2D S = BulgeToSegarc(A.Point, B.Point, A.Bulge);
              if (S.IsArc)
                Arc(S.Arc);
              else
                Segment(A.Point, B.Point);
            }
          }
          break;
        }
        case ckSegment: {
          const auto* S = std::get_if<TSegment2D>(&C.Data);
          Segment(S ? S->P1 : TPoint2D{}, S ? S->P2 : TPoint2D{});
          break;
        }
        case ckArc: {
          const auto* A = std::get_if<TArc2D>(&C.Data);
          Arc(A ? *A : TArc2D{});
          break;
        }
        case ckEllipse: {
          const auto* P = std::get_if<TEllipse2D>(&C.Data);
          const TEllipse2D El = P ? *P : TEllipse2D{};
          double Major = El.RadiusX, Minor = El.RadiusY;
          double Start = El.StartAngle, End = El.EndAngle;
          TPoint2D AxisEnd;
          if (std::fabs(El.RadiusX) >= std::fabs(El.RadiusY)) {
            AxisEnd = GetEllipsePoint(El, true, 0);
          } else {
            Major = El.RadiusY;
            Minor = El.RadiusX;
            AxisEnd = GetEllipsePoint(El, true, 90);
            const bool Full = std::fabs(Start) <= Eps && std::fabs(End - 360) <= Eps;
            if (!Full) {
              Start = FixAngle(Start - 90);
              End = FixAngle(End - 90);
            }
          }
          AddValue(72, "3");
          AddGeneral(10, El.Center.X);
          AddGeneral(20, El.Center.Y);
          AddGeneral(11, AxisEnd.X - El.Center.X);
          AddGeneral(21, AxisEnd.Y - El.Center.Y);
          AddGeneral(40, Major != 0 ? std::fabs(Minor / Major) : 1.0);
          Angles(Start, End, El.IsCW);
          break;
        }
        case ckSpline: {
          const auto* S = std::get_if<TSpline2D>(&C.Data);
          const TSpline2D Sp = S ? *S : TSpline2D{};
          AddValue(72, "4");
          AddInt(94, Sp.Degree);
          AddValue(73, "0");
          AddValue(74, "0");
          AddInt(95, static_cast<int64_t>(Sp.Knots.size()));
          AddInt(96, static_cast<int64_t>(Sp.CtrlPoints.size()));
          for (double K : Sp.Knots) AddGeneral(40, K);
          for (const TPoint2D& P : Sp.CtrlPoints) {
            AddGeneral(10, P.X);
            AddGeneral(20, P.Y);
          }
          break;
        }
      }
    }
    AddValue(97, "0");
  }
  AddInt(75, static_cast<int32_t>(H->Style()));
  const TVxHatchPattern* Pattern = H->Pattern();
  const TVxPatternLines* Lines = Pattern ? Pattern->PatternLines() : nullptr;
  AddValue(76, !Solid && IsUserPattern(H) ? "0" : "1");
  if (Pattern && !Solid) {
    AddFloat(52, H->HatchAngle());
    AddFloat(41, H->HatchScale());
    AddValue(77, IsDoubleUserPattern(H, Lines) ? "1" : "0");
    const int32_t N = Lines ? Lines->Count() : 0;
    AddInt(78, N);
    // Every line as it is drawn: its base point and offset at the hatch
    // scale (the copy's dashes are at it already), the base point turned
    // by the hatch angle, the offset given along the drawing's axes.  A
    // continuous line has no dashes.
    const double Scale = H->HatchScale(), Turn = H->HatchAngle();
    for (int32_t I = 0; I < N; ++I) {
      const TVxPatternLine* L = Lines->GetItem(I);
      const TVxDxfPatternLine Out = DxfPatternLineOf(*L, Scale, Turn);
      AddGeneral(53, Out.Angle);
      AddGeneral(43, Out.Base.X);
      AddGeneral(44, Out.Base.Y);
      AddGeneral(45, Out.Offset.X);
      AddGeneral(46, Out.Offset.Y);
      const TDoubleDynArray& Dashes = L->Dashes();
      const bool Continuous = Dashes.empty() || (Dashes.size() == 1 && std::fabs(Dashes[0]) <= Eps);
      AddInt(79, Continuous ? 0 : static_cast<int64_t>(Dashes.size()));
      if (!Continuous)
        for (double D : Dashes) AddGeneral(49, D);
    }
  }
  AddValue(47, "1");
  AddValue(98, "0");
  AddValue(1001, "ACAD");
  AddValue(1010, "0.0");
  AddValue(1020, "0.0");
  AddValue(1030, "0.0");
  return true;
}

// ---------------------------------------------------------------------------
// Inserts, tolerances and leaders

bool TVxDxfWriteEntites::WriteInsert(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  const auto* I = dynamic_cast<const TVxInsert*>(E);
  if (!I || !I->Block()) return false;
  // A reference to a block without a record would name nothing.
  if (GetBlockRecordHandles().GetString(I->Block()->Name()).empty()) {
    Note("DXF：对块\"" + I->Block()->Name() + "\"的引用没有写入。");
    return false;
  }
  AddValue(0, "INSERT");
  Writer()->CountInsert(I->Block());
  WriteEntityHeader(E, "AcDbBlockReference", InLayout, Owner);
  AddText(2, I->Block()->Name());
  AddPoint(10, I->Position(), "0.0");
  AddFloat(41, I->ScaleX());
  AddFloat(42, I->ScaleY());
  AddValue(43, "1.0");
  AddFloat(50, I->Rotation());
  return true;
}

bool TVxDxfWriteEntites::WriteTolerance(const TVxEntity* E, const std::string& Owner,
                                        bool InLayout) {
  const auto* T = dynamic_cast<const TVxTolerance*>(E);
  if (!T) return false;
  AddValue(0, "TOLERANCE");
  WriteEntityHeader(E, "AcDbFcf", InLayout, Owner);
  const TVxDimStyles* Styles = GetDocument() ? GetDocument()->DimStyles() : nullptr;
  const TVxDimStyle* Standard = Styles ? Styles->Standard() : nullptr;
  AddText(3, Standard ? Standard->Name() : std::string(TVxDimStyles::StandardName));
  AddPoint(10, T->Position(), "0.0");
  // Its line breaks in the form's "^J".
  AddValue(1, DxfContents(WithBreaksAs(T->Contents(), "^J", false)));
  if (std::fabs(T->Rotation()) > Eps) {
    double Sin = 0, Cos = 1;
    SinCosDeg(T->Rotation(), Sin, Cos);
    AddPoint(11, TPoint2D{Cos, Sin}, "0.0");
  }
  WriteToleranceOverrides(T, Standard);
  return true;
}

bool TVxDxfWriteEntites::WriteLeader(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  const auto* L = dynamic_cast<const TVxLeader*>(E);
  // A leader of fewer than two vertexes draws nothing, and the format has
  // no such leader; nor has it one whose vertexes are one point as written
  // (far out), or as a leader read back keeps them (it merges vertexes
  // 1e-8 apart).
  if (!L || L->GetPoints().size() < 2) return false;
  const TPoint2DArray& Points = L->GetPoints();
  if (OnePointAsWritten(Points) ||
      std::all_of(Points.begin(), Points.end(),
                  [&](const TPoint2D& P) { return IsEqualPoint(P, Points.front(), 1e-8); })) {
    Note("DXF：少于两个不同点的引线没有写入。");
    return false;
  }
  AddValue(0, "LEADER");
  WriteEntityHeader(E, "AcDbLeader", InLayout, Owner);
  if (const TVxDimStyle* S = L->DimStyle()) AddText(3, S->Name());
  AddValue(71, BoolToDxf(L->ShowArrow()));
  AddValue(72, BoolToDxf(L->Spline()));
  AddInt(76, static_cast<int64_t>(Points.size()));
  for (const TPoint2D& P : Points) AddPoint(10, P, "0.0");
  WriteLeaderOverrides(L, L->DimStyle());
  return true;
}
