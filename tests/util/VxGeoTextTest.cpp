/*
 * Checks the text form of geometry: numbers, points, segments, circles, arcs, ellipses, segarcs,
 * vertexes, splines, curves and their lists. Most tests write a record with a ...ToStr function,
 * compare the text or read it back with the matching StrTo... function, and then compare fields.
 * Hand-written texts cover what a writer would not produce: short, blank or malformed input. The
 * readers differ in strictness, and the tests pin which fields raise EVxError, which fall back to
 * a default and which entries are dropped from a list. The tests share no state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "VxError.h"
#include "VxGeoText.h"

namespace {

// Compares the stored bytes, because == would accept 0 for -0 and would reject a NaN compared with
// itself.
bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// ---------------------------------------------------------------------------
// Number form

TEST(GeoTextNumbers, Layout) {
  // The rows pin both switches to exponent form: 0.0001 stays plain while 0.00001 becomes 1E-5,
  // and the 15-digit 123456789012345 stays plain while 1e15 becomes 1E15. The exponent has no plus
  // sign and no padding zeros.
  const struct {
    double V;
    const char* Text;
  } Cases[] = {
      {0, "0"},
      {1, "1"},
      {-2, "-2"},
      {1.5, "1.5"},
      {100, "100"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-10, "1.5E-10"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1.234567890123456E15"},
      {-0.125, "-0.125"},
      {1e-300, "1E-300"},
      {2.5e300, "2.5E300"},
      {0.1, "0.1"},
      {InvalidValue, "-6746518849.119417"},
  };
  for (const auto& C : Cases) EXPECT_EQ(RealToText(C.V), C.Text);
}

// Every double comes back bit for bit, also those needing 16 or 17 digits
// and the unset-coordinate marker.
TEST(GeoTextNumbers, EveryDoubleRoundTrips) {
  // 0.1 + 0.2 needs 17 digits (0.30000000000000004), and so does the double just above 1. The
  // literal 9007199254740993 is 2^53 + 1, which no double holds, so the value under test is
  // already rounded to 9007199254740992.
  const double Values[] = {InvalidValue,
                           0.1 + 0.2,
                           1.0 / 3.0,
                           std::nextafter(1.0, 2.0),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -123456.78901234567,
                           9007199254740993.0,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double V : Values) {
    // X carries the value and Y its negation, so one pass covers both signs, infinities included.
    const TPoint2D Back = StrToPoint2D(Point2DToStr({V, -V}));
    EXPECT_TRUE(SameBits(Back.X, V)) << RealToText(V);
    EXPECT_TRUE(SameBits(Back.Y, -V)) << RealToText(V);
  }
  // Only NaN-ness is checked; the sign and payload bits of a NaN are not part of the contract.
  const TPoint2D N = StrToPoint2D(Point2DToStr({std::nan(""), 1}));
  EXPECT_TRUE(std::isnan(N.X));
}

// A single (as line-type dashes and pen widths are kept) is written with
// the fewest digits that read back as the same single, in the form of the
// doubles; read as a double and narrowed it is itself again, for singles
// across their whole range.
TEST(GeoTextNumbers, SinglesInTheirOwnDigits) {
  const struct {
    float V;
    const char* Text;
  } Cases[] = {
      {5.08f, "5.08"}, {-1.0f / 3.0f, "-0.33333334"},
      {6.35f, "6.35"}, {0, "0"},
      {12, "12"},      {1e-5f, "1E-5"},
      {3e38f, "3E38"}, {std::numeric_limits<float>::max(), "3.4028235E38"},
  };
  for (const auto& C : Cases) EXPECT_EQ(SingleToText(C.V), C.Text);
  // The counter is 64 bits wide because a 32-bit one could never exceed 0xFFFFFFFF and the loop
  // would not end. The odd step, just under 2^16, varies the low bits too and takes about 128
  // samples from each exponent of either sign.
  for (uint64_t Bits = 0; Bits <= 0xFFFFFFFFu; Bits += 65521) {
    const uint32_t B = static_cast<uint32_t>(Bits);
    float V;
    std::memcpy(&V, &B, sizeof V);
    // Patterns with all exponent bits set are infinities or NaNs, which this check leaves out.
    if (!std::isfinite(V)) continue;
    // The single is wrapped as the X of a point so that the ordinary double reader parses it, then
    // narrowed.
    const float Back = static_cast<float>(StrToPoint2D("(" + SingleToText(V) + ",0)").X);
    EXPECT_EQ(std::memcmp(&Back, &V, sizeof V), 0) << SingleToText(V);
  }
}

// ---------------------------------------------------------------------------
// Points and segments

TEST(GeoTextPoint, WriteAndRead) {
  EXPECT_EQ(Point2DToStr({1.5, -2}), "(1.5,-2)");
  EXPECT_EQ(Point2DToStr({0.00001, 1e20}), "(1E-5,1E20)");
  const TPoint2D P = StrToPoint2D("  (3, 4)  ");
  EXPECT_EQ(P.X, 3);
  EXPECT_EQ(P.Y, 4);
  // Empty text is not an error: it gives the zero point.
  const TPoint2D Z = StrToPoint2D("");
  EXPECT_EQ(Z.X, 0);
  EXPECT_EQ(Z.Y, 0);
  EXPECT_EQ(StrToPoint2D("(1.5E-10,2E3)").X, 1.5e-10);
}

TEST(GeoTextPoint, MalformedNumbersRaise) {
  try {
    // Without a comma the whole inner text counts as one number, which is why the message quotes
    // '3;4' and not just '3'.
    StrToPoint2D("(3;4)");
    FAIL();
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "'3;4' is not a valid floating point value");
  }
  EXPECT_THROW(StrToPoint2D("(1,x)"), EVxError);
  // C's strtod would read 0x10 as 16, so hexadecimal has to be refused explicitly if parsing ever
  // rests on it.
  EXPECT_THROW(StrToPoint2D("(0x10,1)"), EVxError);
  EXPECT_THROW(StrToPoint2D("(1,2,3)"), EVxError);
}

TEST(GeoTextSegment, RoundTripAndPartialText) {
  const TSegment2D S{{1, 2}, {-3.25, 4e-7}};
  const std::string T = Segment2DToStr(S);
  EXPECT_EQ(T, "((1,2),(-3.25,4E-7))");
  const TSegment2D B = StrToSegment2D(T);
  EXPECT_EQ(B.P1.X, 1);
  EXPECT_EQ(B.P2.X, -3.25);
  EXPECT_EQ(B.P2.Y, 4e-7);
  const TSegment2D E = StrToSegment2D("");
  EXPECT_EQ(E.P2.Y, 0);
}

// ---------------------------------------------------------------------------
// Circles, arcs and ellipses

TEST(GeoTextArc, RoundTripAndByteForm) {
  TArc2D A;
  A.Radius = 5;
  A.EndAngle = 90;
  const std::string T = Arc2DToStr(A);
  EXPECT_EQ(T, "((0,0),5,0,90,False,0)");
  const TArc2D B = StrToArc2D(T);
  EXPECT_EQ(B.Radius, 5);
  EXPECT_EQ(B.EndAngle, 90);
  EXPECT_FALSE(B.IsCW);
  EXPECT_EQ(B.Kind, akCurve);

  // The start angle is larger than the end angle on purpose: the pair must come back as 350 and
  // 10, neither swapped nor normalized.
  TArc2D C{{1.25, -2}, 3, 350, 10, true, akChord};
  const TArc2D D = StrToArc2D(Arc2DToStr(C));
  EXPECT_EQ(D.Center.X, 1.25);
  EXPECT_EQ(D.StartAngle, 350);
  EXPECT_EQ(D.EndAngle, 10);
  EXPECT_TRUE(D.IsCW);
  EXPECT_EQ(D.Kind, akChord);
}

TEST(GeoTextArc, LenientFieldsAndMissingParts) {
  // Booleans in any case or as numbers; unreadable or unknown kinds are curves.
  EXPECT_TRUE(StrToArc2D("((0,0),1,0,90,tRUE,1)").IsCW);
  EXPECT_TRUE(StrToArc2D("((0,0),1,0,90,1,1)").IsCW);
  // An unknown word is quietly false here, whereas the leading boolean of a segarc raises.
  EXPECT_FALSE(StrToArc2D("((0,0),1,0,90,yes,1)").IsCW);
  EXPECT_EQ(StrToArc2D("((0,0),1,0,90,True,2)").Kind, akChord);
  EXPECT_EQ(StrToArc2D("((0,0),1,0,90,True,x)").Kind, akCurve);
  EXPECT_EQ(StrToArc2D("((0,0),1,0,90,True,9)").Kind, akCurve);
  // The text ends early: later fields stay zero.
  const TArc2D Short = StrToArc2D("((1,2),5,30)");
  EXPECT_EQ(Short.Center.Y, 2);
  EXPECT_EQ(Short.Radius, 5);
  // The 30 is in the start angle's place but no comma follows it, so it is not taken; the 5 before
  // it has its comma and is read.
  EXPECT_EQ(Short.StartAngle, 0);
  EXPECT_THROW(StrToArc2D("((0,0),r,0,90,True,0)"), EVxError);
}

TEST(GeoTextCircle, ReadsFromFrontOfArcText) {
  const TCircle2D A = StrToCircle2D("((1,2),5)");
  EXPECT_EQ(A.Center.X, 1);
  EXPECT_EQ(A.Center.Y, 2);
  // The same comma rule: in "((1,2),5)" the radius is closed by the bracket and stays 0, while in
  // the arc text below a comma follows it.
  EXPECT_EQ(A.Radius, 0);
  EXPECT_EQ(StrToCircle2D("((1,2),5,0,360,False,0)").Radius, 5);
}

// The ellipse text carries its rotation, so an ellipse comes back whole.
TEST(GeoTextEllipse, RotationRoundTrips) {
  // In the record the rotation (30) comes before the direction and kind, but in the text it comes
  // last, so a text without it still lines up field by field.
  TEllipse2D E{{1, 2}, 10, -4, 15, 270, 30, true, akSector};
  const std::string T = Ellipse2DToStr(E);
  EXPECT_EQ(T, "((1,2),10,-4,15,270,True,1,30)");
  TEllipse2D B;
  // A value that differs from both the default and the text proves that the 30 was really read.
  B.Rotation = 99;
  StrToEllipse2D(T, B);
  EXPECT_EQ(B.Rotation, 30);
  EXPECT_EQ(B.RadiusY, -4);
  EXPECT_EQ(B.EndAngle, 270);
  EXPECT_TRUE(B.IsCW);
  EXPECT_EQ(B.Kind, akSector);
  EXPECT_EQ(StrToEllipse2D(T).Rotation, 30);
}

TEST(GeoTextEllipse, OldFormKeepsRecordRotationAndKind) {
  TEllipse2D B;
  B.Rotation = 30;
  StrToEllipse2D("((1,2),10,5,0,360,False,2)", B);
  EXPECT_EQ(B.Rotation, 30);
  EXPECT_EQ(B.RadiusX, 10);
  EXPECT_EQ(B.Kind, akChord);
  // Kind keeps its value when the text ends before it; the rest start at zero.
  TEllipse2D C;
  C.Kind = akSector;
  C.Rotation = 12;
  C.IsCW = true;
  StrToEllipse2D("((1,2),10,5)", C);
  EXPECT_EQ(C.Kind, akSector);
  EXPECT_EQ(C.Rotation, 12);
  // The 5 has no comma after it, so RadiusY is 0 and not 5.
  EXPECT_EQ(C.RadiusY, 0);
  EXPECT_FALSE(C.IsCW);
}

// ---------------------------------------------------------------------------
// Segarcs, vertexes, splines, curves

TSegarc2D ArcPiece() {
  // A quarter of the unit circle; the segment joins the arc's own ends, (1,0) at 0 degrees and
  // (0,1) at 90.
  TSegarc2D S;
  S.IsArc = true;
  S.Arc = TArc2D{{0, 0}, 1, 0, 90, false, akCurve};
  S.Segment = TSegment2D{{1, 0}, {0, 1}};
  return S;
}

TSegarc2D LinePiece() {
  TSegarc2D S;
  S.Segment = TSegment2D{{0, 1}, {-5.5, 1}};
  // The arc part is unused when IsArc is false, yet it is written and must survive; -1 makes that
  // visible.
  S.Arc.Radius = -1;
  return S;
}

TEST(GeoTextSegarc, ByteFormAndStrictBoolean) {
  EXPECT_EQ(Segarc2DToStr(ArcPiece()), "(True,((1,0),(0,1)),((0,0),1,0,90,False,0))");
  const TSegarc2D B = StrToSegarc2D(Segarc2DToStr(LinePiece()));
  EXPECT_FALSE(B.IsArc);
  EXPECT_EQ(B.Segment.P2.X, -5.5);
  EXPECT_EQ(B.Arc.Radius, -1);
  try {
    StrToSegarc2D("(Maybe,((1,0),(0,1)),((0,0),1,0,90,False,0))");
    FAIL();
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "'Maybe' is not a valid boolean value");
  }
  EXPECT_FALSE(StrToSegarc2D("(True,junk)").IsArc);  // no ")),": stays zero
}

TEST(GeoTextSegarc, ArrayRoundTrip) {
  const TSegarc2DArray A{ArcPiece(), LinePiece()};
  // Starts with an element so that a reader that appended would give three and not two.
  TSegarc2DArray B{LinePiece()};
  ASSERT_TRUE(StrToSegarc2DArray(Segarc2DArrayToStr(A), B));
  ASSERT_EQ(B.size(), 2u);
  EXPECT_TRUE(IsEqualSegarcs(A, B));
  EXPECT_EQ(Segarc2DArrayToStr({}), "");
  EXPECT_FALSE(StrToSegarc2DArray("", B));
  EXPECT_TRUE(B.empty());
}

TEST(GeoTextVertexes, RoundTripAndMissingBulge) {
  const TVertexes2D V{{{0, 0}, 0.5}, {{10, 0}, -1}, {{10, 5}, 0}};
  const std::string T = Vertexes2DToStr(V);
  EXPECT_EQ(T, "((0,0,0.5),(10,0,-1),(10,5,0))");
  const TVertexes2D B = StrToVertexes2D(T);
  ASSERT_EQ(B.size(), 3u);
  EXPECT_EQ(B[0].Bulge, 0.5);
  EXPECT_EQ(B[1].Bulge, -1);
  EXPECT_EQ(B[2].Point.Y, 5);
  // A missing or unreadable bulge becomes 0 and the vertex stays, but an unreadable coordinate
  // drops the whole vertex: three entries leave two.
  const TVertexes2D C = StrToVertexes2D("((1,2),(3,4,x),(a,1,1))");
  ASSERT_EQ(C.size(), 2u);
  EXPECT_EQ(C[1].Bulge, 0);
  EXPECT_EQ(Vertexes2DToStr({}), "");
}

TEST(GeoTextSpline, RoundTripWithKnots) {
  TSpline2D S;
  S.Degree = 2;
  // Six knots fit three control points of degree 2: 3 + 2 + 1.
  S.Knots = {0, 0, 0, 1, 1, 1};
  S.CtrlPoints = {{0, 0}, {5, 10}, {10, 0}};
  const std::string T = Spline2DToStr(S);
  EXPECT_EQ(T, "(2,(0,0,0,1,1,1),((0,0),(5,10),(10,0)))");
  const TSpline2D B = StrToSpline2D(T);
  EXPECT_EQ(B.Degree, 2);
  EXPECT_EQ(B.Knots, S.Knots);
  ASSERT_EQ(B.CtrlPoints.size(), 3u);
  EXPECT_EQ(B.CtrlPoints[1].Y, 10);
}

// An empty knot list used to swallow the first control point as a knot.
TEST(GeoTextSpline, EmptyKnotsAndEmptyPointsRoundTrip) {
  TSpline2D S;
  S.Degree = 3;
  S.CtrlPoints = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  const std::string T = Spline2DToStr(S);
  EXPECT_EQ(T, "(3,,((0,0),(1,1),(2,0),(3,1)))");
  const TSpline2D B = StrToSpline2D(T);
  EXPECT_TRUE(B.Knots.empty());
  ASSERT_EQ(B.CtrlPoints.size(), 4u);
  EXPECT_EQ(B.CtrlPoints[0].X, 0);
  EXPECT_EQ(B.CtrlPoints[3].X, 3);

  // The opposite case: knots are present but there are no control points.
  TSpline2D K;
  K.Degree = 2;
  K.Knots = {0, 1};
  const TSpline2D KB = StrToSpline2D(Spline2DToStr(K));
  EXPECT_EQ(KB.Knots, K.Knots);
  EXPECT_TRUE(KB.CtrlPoints.empty());

  const TSpline2D E = StrToSpline2D(Spline2DToStr(TSpline2D{4, {}, {}}));
  EXPECT_EQ(E.Degree, 4);
  EXPECT_TRUE(E.Knots.empty());

  // Blank text leaves the passed record as it was, unlike the array readers, which empty their
  // target.
  TSpline2D Untouched{7, {1}, {{1, 1}}};
  StrToSpline2D("  ", Untouched);
  EXPECT_EQ(Untouched.Degree, 7);
  EXPECT_THROW(StrToSpline2D("(two,(0,1),((0,0)))"), EVxError);
}

TEST(GeoTextCurve, ArrayOfEveryKindRoundTrips) {
  TEllipse2D El{{3, 4}, 6, 2, 0, 180, 45, false, akCurve};
  // Kind and Data are set separately, so each entry must pair a kind with its own payload type.
  TCurve2DArray A(6);
  A[0].Kind = ckVertexes;
  A[0].Data = TVertexes2D{{{0, 0}, 1}, {{2, 0}, 0}};
  A[1].Kind = ckSegment;
  A[1].Data = TSegment2D{{2, 0}, {2, 3}};
  A[2].Kind = ckArc;
  A[2].Data = TArc2D{{0, 3}, 2, 0, 180, true, akCurve};
  A[3].Kind = ckEllipse;
  A[3].Data = El;
  A[4].Kind = ckSpline;
  A[4].Data = TSpline2D{2, {}, {{0, 0}, {1, 2}, {2, 0}}};
  A[5].Kind = static_cast<TCurve2DKind>(9);  // unknown kind: no payload

  const std::string T = Curve2DArrayToStr(A);
  EXPECT_EQ(T.find(' '), std::string::npos);
  TCurve2DArray B;
  ASSERT_TRUE(StrToCurve2DArray(T, B));
  ASSERT_EQ(B.size(), 6u);
  // std::get throws when the variant holds another type, so these lines also check that the reader
  // chose the payload by kind.
  EXPECT_EQ(std::get<TVertexes2D>(B[0].Data)[0].Bulge, 1);
  EXPECT_EQ(std::get<TSegment2D>(B[1].Data).P2.Y, 3);
  EXPECT_TRUE(std::get<TArc2D>(B[2].Data).IsCW);
  EXPECT_EQ(std::get<TEllipse2D>(B[3].Data).Rotation, 45);
  EXPECT_EQ(std::get<TSpline2D>(B[4].Data).CtrlPoints.size(), 3u);
  EXPECT_TRUE(std::get<TSpline2D>(B[4].Data).Knots.empty());
  EXPECT_EQ(static_cast<int>(B[5].Kind), 9);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(B[5].Data));
  // Writing the result again covers the fields that are not compared one by one.
  EXPECT_EQ(Curve2DArrayToStr(B), T);

  EXPECT_EQ(Curve2DArrayToStr({}), "");
  EXPECT_FALSE(StrToCurve2DArray("", B));
  EXPECT_TRUE(B.empty());
  // An unknown kind number is kept, but a kind that is no number raises.
  EXPECT_THROW(StrToCurve2DArray("((x,((0,0),(1,1))))", B), EVxError);
}

// ---------------------------------------------------------------------------
// Number, point and segment lists

TEST(GeoTextLists, DoublesPointsSegments) {
  TDoubleDynArray D{9};
  EXPECT_TRUE(StrToDoubleArray("(1,x,3)", D));
  EXPECT_EQ(D, (TDoubleDynArray{1, 3}));
  // With no readable number left the result is false and the old contents are gone.
  EXPECT_FALSE(StrToDoubleArray("(a,b)", D));
  EXPECT_TRUE(D.empty());
  EXPECT_EQ(DoubleArrayToStr({0.5, InvalidValue}), "(0.5,-6746518849.119417)");
  EXPECT_EQ(DoubleArrayToStr({}), "");

  TPoint2DArray P;
  EXPECT_TRUE(StrToPoint2DArray(Point2DArrayToStr({{1, 2}, {3, 4}}), P));
  ASSERT_EQ(P.size(), 2u);
  EXPECT_EQ(P[1].X, 3);
  // Three entries leave two and the last is still (5,6), so a bad entry neither raises nor stops
  // the reading.
  EXPECT_TRUE(StrToPoint2DArray("((1,2,9),(x,1),(5,6))", P));
  ASSERT_EQ(P.size(), 2u);
  EXPECT_EQ(P[1].Y, 6);
  EXPECT_EQ(Point2DArrayToStr({}), "");

  const TSegment2DArray S{{{0, 0}, {1, 1}}, {{2, 2}, {3, -3}}};
  const std::string ST = Segment2DArrayToStr(S);
  EXPECT_EQ(ST, "(((0,0),(1,1)),((2,2),(3,-3)))");
  TSegment2DArray SB;
  ASSERT_TRUE(StrToSegment2DArray(ST, SB));
  ASSERT_EQ(SB.size(), 2u);
  EXPECT_EQ(SB[1].P2.Y, -3);
  EXPECT_FALSE(StrToSegment2DArray("", SB));
}

}  // namespace
