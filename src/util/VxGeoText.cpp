/*
 * Turns geometric values into bracketed text and back. Writers nest: a compound record is joined
 * from the texts of its parts, down to ShortestRealText for the numbers, and JoinItems builds the
 * lists. Readers take off the outer brackets and cut at fixed marks such as "),", so a change in
 * what a writer emits needs the same change in its reader. Single records throw on bad numbers
 * through ReadReal and ReadInt, while the point, vertex and number lists skip them through
 * TryReal.
 */
#include "VxGeoText.h"
#include "VxStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "VxError.h"
#include "VxNonFinite.h"
#include "VxNumbers.h"
#include "VxUtils.h"

namespace {

std::string_view Trim(std::string_view S) { return vxtext::TrimView(S); }

// Record readers drop the enclosing characters without looking at them.
std::string_view DropEnds(std::string_view S) {
  return S.size() < 2 ? std::string_view() : S.substr(1, S.size() - 2);
}

// Array readers drop a leading "(" and a trailing ")" only when present.
std::string_view DropParens(std::string_view S) {
  // Each end is tested on its own and loses one bracket at most: "((1,2),(3,4))" becomes
  // "(1,2),(3,4)". The second empty test is needed because a lone "(" is used up by the first
  // step.
  if (!S.empty() && S.front() == '(') S.remove_prefix(1);
  if (!S.empty() && S.back() == ')') S.remove_suffix(1);
  return S;
}

bool EqualNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (UpperChar(A[I]) != UpperChar(B[I])) return false;
  return true;
}

bool TryNonFinite(std::string_view T, double& V) {
  if (EqualNoCase(T, "NAN")) {
    V = std::numeric_limits<double>::quiet_NaN();
  } else if (EqualNoCase(T, "INF") || EqualNoCase(T, "+INF")) {
    V = std::numeric_limits<double>::infinity();
  } else if (EqualNoCase(T, "-INF")) {
    V = -std::numeric_limits<double>::infinity();
  } else {
    return false;
  }
  return true;
}

// Ordinary numbers are tried first, then the words that ShortestRealText writes for non-finite
// values, so these survive a round trip.
bool TryReal(std::string_view Text, double& V) {
  const std::string_view T = Trim(Text);
  return TryFloatStr(T, V) || TryNonFinite(T, V);
}

double ReadReal(std::string_view Text) {
  double V = 0;
  if (!TryReal(Text, V)) {
    const std::string Message =
        "'" + std::string(Trim(Text)) + "' is not a valid floating point value";
    if (VxNumberPastRange(Text)) throw EVxValueError(Message);
    throw EVxError(Message);
  }
  return V;
}

int32_t ReadInt(std::string_view Text) {
  const std::string_view T = Trim(Text);
  int32_t V = 0;
  if (!TryStrToInt(T, V)) throw EVxError("'" + std::string(T) + "' is not a valid integer value");
  return V;
}

// Takes the words in any letter case, or a number, where nonzero means True. The text is not
// trimmed here, and B stays as it was when the result is false.
bool TryBool(std::string_view T, bool& B) {
  if (EqualNoCase(T, "True")) {
    B = true;
  } else if (EqualNoCase(T, "False")) {
    B = false;
  } else {
    double V = 0;
    if (!TryFloatStr(T, V)) return false;
    B = V != 0;
  }
  return true;
}

// Booleans read leniently: anything that is no Boolean is False.
bool ReadBoolLoose(std::string_view T) {
  bool B = false;
  return TryBool(T, B) && B;
}

bool ReadBoolStrict(std::string_view T) {
  bool B = false;
  if (!TryBool(T, B)) throw EVxError("'" + std::string(T) + "' is not a valid boolean value");
  return B;
}

// Arc kinds outside the enumeration read as akCurve, like unreadable ones.
TVxArcKind ReadArcKind(std::string_view Text) {
  int32_t K = 0;
  if (!TryStrToInt(Trim(Text), K) || K < akCurve || K > akChord) return akCurve;
  return static_cast<TVxArcKind>(K);
}

// Splits the text before the first "," off Rest; false when there is none.
bool NextField(std::string_view& Rest, std::string_view& Field) {
  // On false both arguments stay unchanged, so a caller can still read the last field, which has
  // no comma behind it, from Rest. "5,0,90" gives Field "5" and leaves "0,90".
  const size_t At = Rest.find(',');
  if (At == std::string_view::npos) return false;
  Field = Rest.substr(0, At);
  Rest.remove_prefix(At + 1);
  return true;
}

// Reads the centre "(x,y)" at the front of an arc or ellipse text; Rest is
// left behind the "),"'s ",".  False when the text holds no "),".
bool ReadCenter(std::string_view& Rest, TPoint2D& Center) {
  // In "(1,2),5,0" the mark is at 4: five characters go to StrToPoint2D, brackets included because
  // it drops them itself, and six are removed, leaving "5,0".
  const size_t At = Rest.find("),");
  if (At == std::string_view::npos) return false;
  Center = StrToPoint2D(Rest.substr(0, At + 1));
  Rest.remove_prefix(At + 2);
  return true;
}

const char* BoolText(bool B) { return B ? "True" : "False"; }

template <class T, class F>
std::string JoinItems(const std::vector<T>& Items, char Sep, F Write) {
  // An empty list gets no brackets at all; StrToSpline2D relies on that when it meets two commas
  // in a row.
  if (Items.empty()) return std::string();
  std::string S = "(";
  for (size_t I = 0; I < Items.size(); ++I) {
    if (I > 0) S += Sep;
    S += Write(Items[I]);
  }
  S += ')';
  return S;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writers

namespace {

// The number form of a real of either width: the shortest digits that read
// back to V at that width, as d.ddde<exp>, laid out as RealToText says.
template <typename TReal>
std::string ShortestRealText(TReal V) {
  if (!std::isfinite(V)) VxNoteNonFiniteWritten();
  if (std::isnan(V)) return "NAN";
  if (std::isinf(V)) return V > 0 ? "INF" : "-INF";
  char Buf[64];
  // Without a precision, to_chars gives the shortest digits that read back at the width of TReal,
  // so a float must not be widened to double before this call. The longest result is far below 64
  // characters, which is why the error code is not tested.
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::scientific);
  const std::string_view Sci(Buf, static_cast<size_t>(Res.ptr - Buf));
  const size_t EPos = Sci.find('e');
  std::string_view Mant = Sci.substr(0, EPos);
  int Exp = std::atoi(std::string(Sci.substr(EPos + 1)).c_str());
  std::string Out;
  // The sign goes to Out first so that Digits holds digits only. Negative zero therefore comes out
  // as "-0".
  if (!Mant.empty() && Mant.front() == '-') {
    Out += '-';
    Mant.remove_prefix(1);
  }
  std::string Digits;
  for (char C : Mant)
    if (C != '.') Digits += C;
  while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
  if (Digits == "0") return Out + "0";

  if (Exp >= 15 || Exp <= -5) {
    Out += Digits[0];
    if (Digits.size() > 1) {
      Out += '.';
      Out.append(Digits, 1, std::string::npos);
    }
    Out += 'E';
    Out += std::to_string(Exp);
    return Out;
  }
  // Exp is -4 to -1 here. 0.05 has Exp -2 and Digits "5", so one zero follows the point.
  if (Exp < 0) {
    Out += "0.";
    Out.append(static_cast<size_t>(-Exp - 1), '0');
    Out += Digits;
    return Out;
  }
  // Exp is 0 to 14 here. 1500 has Digits "15" and IntLen 4, so two zeros are added; 1234.5 has
  // "12345" and IntLen 4, so the point goes after the fourth digit.
  const size_t IntLen = static_cast<size_t>(Exp) + 1;
  if (Digits.size() <= IntLen) {
    Out += Digits;
    Out.append(IntLen - Digits.size(), '0');
  } else {
    Out.append(Digits, 0, IntLen);
    Out += '.';
    Out.append(Digits, IntLen, std::string::npos);
  }
  return Out;
}

}  // namespace

std::string RealToText(double V) { return ShortestRealText(V); }

std::string SingleToText(float V) { return ShortestRealText(V); }

std::string Point2DToStr(const TPoint2D& P) {
  return "(" + RealToText(P.X) + "," + RealToText(P.Y) + ")";
}

std::string Segment2DToStr(const TSegment2D& S) {
  return "(" + Point2DToStr(S.P1) + "," + Point2DToStr(S.P2) + ")";
}

// Kind goes out as its number, so renumbering the enumeration would change the meaning of texts
// already written.
std::string Arc2DToStr(const TArc2D& A) {
  return "(" + Point2DToStr(A.Center) + "," + RealToText(A.Radius) + "," +
         RealToText(A.StartAngle) + "," + RealToText(A.EndAngle) + "," + BoolText(A.IsCW) + "," +
         std::to_string(static_cast<int>(A.Kind)) + ")";
}

std::string Ellipse2DToStr(const TEllipse2D& E) {
  return "(" + Point2DToStr(E.Center) + "," + RealToText(E.RadiusX) + "," + RealToText(E.RadiusY) +
         "," + RealToText(E.StartAngle) + "," + RealToText(E.EndAngle) + "," + BoolText(E.IsCW) +
         "," + std::to_string(static_cast<int>(E.Kind)) + "," + RealToText(E.Rotation) + ")";
}

std::string Segarc2DToStr(const TSegarc2D& S) {
  return std::string("(") + BoolText(S.IsArc) + "," + Segment2DToStr(S.Segment) + "," +
         Arc2DToStr(S.Arc) + ")";
}

std::string Vertexes2DToStr(const TVertexes2D& V) {
  return JoinItems(V, ',', [](const TVertex2D& X) {
    return "(" + RealToText(X.Point.X) + "," + RealToText(X.Point.Y) + "," + RealToText(X.Bulge) +
           ")";
  });
}

std::string DoubleArrayToStr(const TDoubleDynArray& A) { return JoinItems(A, ',', RealToText); }

std::string Point2DArrayToStr(const TPoint2DArray& A) { return JoinItems(A, ',', Point2DToStr); }

std::string Segment2DArrayToStr(const TSegment2DArray& A) {
  return JoinItems(A, ',', Segment2DToStr);
}

std::string Segarc2DArrayToStr(const TSegarc2DArray& A) { return JoinItems(A, ',', Segarc2DToStr); }

std::string Spline2DToStr(const TSpline2D& S) {
  return "(" + std::to_string(S.Degree) + "," + DoubleArrayToStr(S.Knots) + "," +
         Point2DArrayToStr(S.CtrlPoints) + ")";
}

// The payload is written only when Kind and the type held in Data agree. Otherwise Payload stays
// empty and the text is the kind with its comma, which StrToCurve2D reads as a curve with an empty
// payload.
std::string Curve2DToStr(const TCurve2D& C) {
  std::string Payload;
  if (const auto* V = std::get_if<TVertexes2D>(&C.Data); V && C.Kind == ckVertexes) {
    Payload = Vertexes2DToStr(*V);
  } else if (const auto* S = std::get_if<TSegment2D>(&C.Data); S && C.Kind == ckSegment) {
    Payload = Segment2DToStr(*S);
  } else if (const auto* A = std::get_if<TArc2D>(&C.Data); A && C.Kind == ckArc) {
    Payload = Arc2DToStr(*A);
  } else if (const auto* E = std::get_if<TEllipse2D>(&C.Data); E && C.Kind == ckEllipse) {
    Payload = Ellipse2DToStr(*E);
  } else if (const auto* P = std::get_if<TSpline2D>(&C.Data); P && C.Kind == ckSpline) {
    Payload = Spline2DToStr(*P);
  }
  return "(" + std::to_string(static_cast<int>(C.Kind)) + "," + Payload + ")";
}

// Curve payloads are full of commas, so the ";" lets StrToCurve2DArray split the list without
// following nested brackets.
std::string Curve2DArrayToStr(const TCurve2DArray& A) { return JoinItems(A, ';', Curve2DToStr); }

// ---------------------------------------------------------------------------
// Readers of single records

TPoint2D StrToPoint2D(std::string_view S) {
  TPoint2D P;
  const std::string_view T = DropEnds(Trim(S));
  if (T.empty()) return P;
  const size_t At = T.find(',');
  const std::string_view XText = T.substr(0, At);
  const std::string_view YText =
      At == std::string_view::npos ? std::string_view() : T.substr(At + 1);
  P.X = ReadReal(XText);
  P.Y = ReadReal(YText);
  return P;
}

TSegment2D StrToSegment2D(std::string_view S) {
  TSegment2D Seg;
  const std::string_view T = DropEnds(Trim(S));
  if (T.empty()) return Seg;
  // "(1,2),(3,4)" is cut so that the bracket stays with the first point and the comma goes, since
  // StrToPoint2D drops one character at each end unseen. Without the mark there is one point, and
  // P2 keeps its default.
  const size_t At = T.find("),");
  if (At == std::string_view::npos) {
    Seg.P1 = StrToPoint2D(T);
    return Seg;
  }
  Seg.P1 = StrToPoint2D(T.substr(0, At + 1));
  Seg.P2 = StrToPoint2D(T.substr(At + 2));
  return Seg;
}

TCircle2D StrToCircle2D(std::string_view S) {
  TCircle2D C;
  std::string_view Rest = DropEnds(Trim(S));
  if (!ReadCenter(Rest, C.Center)) return C;
  std::string_view Field;
  // "((0,0),5)" leaves Rest as "5"; NextField finds no comma and Radius keeps its default.
  if (NextField(Rest, Field)) C.Radius = ReadReal(Field);
  return C;
}

TArc2D StrToArc2D(std::string_view S) {
  TArc2D A;
  std::string_view Rest = DropEnds(Trim(S));
  if (!ReadCenter(Rest, A.Center)) return A;
  std::string_view Field;
  // Each early return keeps the fields read so far and the defaults for the rest. A field counts
  // only with a comma after it, so text that stops at the end angle leaves EndAngle unread; Kind,
  // the last, takes all of Rest.
  if (!NextField(Rest, Field)) return A;
  A.Radius = ReadReal(Field);
  if (!NextField(Rest, Field)) return A;
  A.StartAngle = ReadReal(Field);
  if (!NextField(Rest, Field)) return A;
  A.EndAngle = ReadReal(Field);
  if (!NextField(Rest, Field)) return A;
  A.IsCW = ReadBoolLoose(Field);
  A.Kind = ReadArcKind(Rest);
  return A;
}

void StrToEllipse2D(std::string_view S, TEllipse2D& Ellipse) {
  // Cleared ahead of the first return, so a reused record keeps no old centre, radii or angles
  // when the text breaks off early.
  Ellipse.Center = TPoint2D();
  Ellipse.RadiusX = Ellipse.RadiusY = Ellipse.StartAngle = Ellipse.EndAngle = 0;
  Ellipse.IsCW = false;
  std::string_view Rest = DropEnds(Trim(S));
  if (!ReadCenter(Rest, Ellipse.Center)) return;
  std::string_view Field;
  if (!NextField(Rest, Field)) return;
  Ellipse.RadiusX = ReadReal(Field);
  if (!NextField(Rest, Field)) return;
  Ellipse.RadiusY = ReadReal(Field);
  if (!NextField(Rest, Field)) return;
  Ellipse.StartAngle = ReadReal(Field);
  if (!NextField(Rest, Field)) return;
  Ellipse.EndAngle = ReadReal(Field);
  if (!NextField(Rest, Field)) return;
  Ellipse.IsCW = ReadBoolLoose(Field);
  // The rotation follows the kind; texts without it keep the record's.
  if (NextField(Rest, Field)) {
    Ellipse.Kind = ReadArcKind(Field);
    Ellipse.Rotation = ReadReal(Rest);
  } else {
    Ellipse.Kind = ReadArcKind(Rest);
  }
}

TEllipse2D StrToEllipse2D(std::string_view S) {
  TEllipse2D E;
  StrToEllipse2D(S, E);
  return E;
}

TSegarc2D StrToSegarc2D(std::string_view S) {
  TSegarc2D Result;
  const std::string_view T = DropEnds(Trim(S));
  const size_t Comma = T.find(',');
  // The first ")),"  closes the segment. In "True,((0,0),(1,0)),((2,2),1,0,90,False,0)" Comma is 4
  // and End is 16: the segment takes 13 characters from 5, both closing brackets included, and the
  // arc starts at 19.
  const size_t End = T.find(")),");
  // Tested before ReadBoolStrict, so text without this layout gives the default record instead of
  // an exception.
  if (Comma == std::string_view::npos || End == std::string_view::npos || End < Comma)
    return Result;
  Result.IsArc = ReadBoolStrict(T.substr(0, Comma));
  Result.Segment = StrToSegment2D(T.substr(Comma + 1, End + 2 - (Comma + 1)));
  Result.Arc = StrToArc2D(Trim(T.substr(End + 3)));
  return Result;
}

namespace {

// Shared loop of the point and vertex list readers: each "(...)" item holding
// a "," gives X, Y and (for vertexes) a third value.
template <class F>
void ForEachParenItem(std::string_view T, F Take) {
  // Each turn cuts the first "(...)" off T; the next search steps over the comma between items. An
  // item without a comma ends the whole walk, and so does a ")" ahead of the next "(".
  for (;;) {
    const size_t Open = T.find('(');
    const size_t Close = T.find(')');
    if (Open == std::string_view::npos || Close == std::string_view::npos || Close < Open) return;
    const std::string_view Item = T.substr(Open + 1, Close - Open - 1);
    const size_t C1 = Item.find(',');
    if (C1 == std::string_view::npos) return;
    const std::string_view XText = Item.substr(0, C1);
    std::string_view Tail = Item.substr(C1 + 1);
    const size_t C2 = Tail.find(',');
    const std::string_view YText = Tail.substr(0, C2);
    const std::string_view ZText =
        C2 == std::string_view::npos ? std::string_view() : Tail.substr(C2 + 1);
    Take(XText, YText, ZText);
    T.remove_prefix(Close + 1);
  }
}

}  // namespace

TVertexes2D StrToVertexes2D(std::string_view S) {
  TVertexes2D V;
  ForEachParenItem(DropParens(Trim(S)),
                   [&V](std::string_view X, std::string_view Y, std::string_view Z) {
                     TVertex2D Item;
                     // This return leaves only the lambda, so a vertex with an unreadable
                     // coordinate is skipped and the walk goes on. A missing or unreadable bulge
                     // does not cost the vertex; it counts as 0.
                     if (!TryReal(X, Item.Point.X) || !TryReal(Y, Item.Point.Y)) return;
                     if (!TryReal(Z, Item.Bulge)) Item.Bulge = 0;
                     V.push_back(Item);
                   });
  return V;
}

void StrToSpline2D(std::string_view S, TSpline2D& Spline) {
  const std::string_view Trimmed = Trim(S);
  if (Trimmed.empty()) return;
  std::string_view T = DropEnds(Trimmed);
  const size_t Comma = T.find(',');
  // Read before the lists are emptied: when the degree is no integer, ReadInt throws and Spline
  // still holds its old values.
  Spline.Degree = ReadInt(T.substr(0, Comma));
  Spline.Knots.clear();
  Spline.CtrlPoints.clear();
  if (Comma == std::string_view::npos) return;
  T.remove_prefix(Comma + 1);
  // The knot list is "(...)" or, for no knots, empty: then the text goes on
  // with the "," before the control points.
  std::string_view Knots;
  if (!T.empty() && T.front() == ',') {
    T.remove_prefix(1);
  } else {
    // "(0,0,1,1),((0,0),(2,1))" is cut at the first "),", which ends the knots because they hold
    // no inner brackets. With no such mark, all that is left counts as knots and there are no
    // control points.
    const size_t End = T.find("),");
    if (End == std::string_view::npos) {
      Knots = T;
      T = std::string_view();
    } else {
      Knots = T.substr(0, End + 1);
      T.remove_prefix(End + 2);
    }
  }
  StrToDoubleArray(Knots, Spline.Knots);
  StrToPoint2DArray(T, Spline.CtrlPoints);
}

TSpline2D StrToSpline2D(std::string_view S) {
  TSpline2D Spline;
  StrToSpline2D(S, Spline);
  return Spline;
}

TCurve2D StrToCurve2D(std::string_view S) {
  TCurve2D C;
  std::string_view T = DropEnds(Trim(S));
  const size_t Comma = T.find(',');
  const std::string_view KindText = T.substr(0, Comma);
  const int32_t Kind = ReadInt(KindText);
  // The test comes before the cast. A number in range that has no case below is kept in Kind with
  // empty Data.
  if (Kind < 0 || Kind > 255)
    throw EVxError("'" + std::string(Trim(KindText)) + "' is not a valid curve kind");
  C.Kind = static_cast<TCurve2DKind>(Kind);
  std::string_view Rest =
      Comma == std::string_view::npos ? std::string_view() : Trim(T.substr(Comma));
  if (!Rest.empty() && Rest.front() == ',') Rest = Trim(Rest.substr(1));
  switch (Kind) {
    case ckVertexes: C.Data = StrToVertexes2D(Rest); break;
    case ckSegment: C.Data = StrToSegment2D(Rest); break;
    case ckArc: C.Data = StrToArc2D(Rest); break;
    case ckEllipse: C.Data = StrToEllipse2D(Rest); break;
    case ckSpline: C.Data = StrToSpline2D(Rest); break;
    default: C.Data = std::monostate(); break;
  }
  return C;
}

// ---------------------------------------------------------------------------
// Array readers

bool StrToDoubleArray(std::string_view S, TDoubleDynArray& A) {
  A.clear();
  const std::string_view T = DropParens(Trim(S));
  if (T.empty()) return false;
  size_t Start = 0;
  for (;;) {
    const size_t At = T.find(',', Start);
    const std::string_view Item =
        T.substr(Start, At == std::string_view::npos ? std::string_view::npos : At - Start);
    double V = 0;
    // Unreadable items leave no gap, so later numbers move up: "(1,x,3)" gives two items, 1 and 3.
    if (TryReal(Item, V)) A.push_back(V);
    if (At == std::string_view::npos) break;
    Start = At + 1;
  }
  return !A.empty();
}

bool StrToPoint2DArray(std::string_view S, TPoint2DArray& A) {
  A.clear();
  ForEachParenItem(DropParens(Trim(S)),
                   [&A](std::string_view X, std::string_view Y, std::string_view) {
                     TPoint2D P;
                     if (TryReal(X, P.X) && TryReal(Y, P.Y)) A.push_back(P);
                   });
  return !A.empty();
}

bool StrToSegment2DArray(std::string_view S, TSegment2DArray& A) {
  A.clear();
  std::string_view T = DropParens(Trim(S));
  for (;;) {
    // In "((1,2),(3,4)),((5,6),(7,8))" Open is 0 and Close 11, so the first item is 13 characters
    // long. Number errors from StrToSegment2D are not caught here, so a bad coordinate throws,
    // unlike in the point list.
    const size_t Open = T.find("((");
    const size_t Close = T.find("))");
    if (Open == std::string_view::npos || Close == std::string_view::npos || Close < Open) break;
    A.push_back(StrToSegment2D(T.substr(Open, Close + 2 - Open)));
    T.remove_prefix(Close + 2);
  }
  return !A.empty();
}

bool StrToSegarc2DArray(std::string_view S, TSegarc2DArray& A) {
  A.clear();
  std::string_view T = DropParens(Trim(S));
  for (;;) {
    // One segarc text holds six ")".
    size_t End = std::string_view::npos;
    int Found = 0;
    // The two points, the segment, the centre, the arc and the item itself close one bracket each,
    // so the sixth ends the item. With fewer left there is no whole item and the loop stops.
    for (size_t I = 0; I < T.size(); ++I) {
      if (T[I] == ')' && ++Found == 6) {
        End = I;
        break;
      }
    }
    if (End == std::string_view::npos) break;
    A.push_back(StrToSegarc2D(T.substr(0, End + 1)));
    // Removes the item and the separator after it; std::min covers the last item, which has none.
    T.remove_prefix(std::min(T.size(), End + 2));
  }
  return !A.empty();
}

bool StrToCurve2DArray(std::string_view S, TCurve2DArray& A) {
  A.clear();
  const std::string_view T = DropParens(Trim(S));
  size_t Start = 0;
  for (;;) {
    const size_t At = T.find(';', Start);
    if (At == std::string_view::npos) {
      // A final ";" with nothing after it adds no curve.
      if (Start < T.size()) A.push_back(StrToCurve2D(T.substr(Start)));
      break;
    }
    A.push_back(StrToCurve2D(T.substr(Start, At - Start)));
    Start = At + 1;
  }
  return !A.empty();
}
