/*
 * Checks the binary stream format and the streams that carry it. Writers are compared with
 * expected bytes built here without them, so that a mistake shared by a writer and its reader
 * cannot cancel out; round trips then cover the readers. Further tests feed truncated records,
 * impossible counts and unknown kinds, and expect the same read error for them. The rest covers
 * growth and failure of memory streams, files, and compressed images made of a 4-byte size
 * followed by a zlib stream. Reading starts at the stream's position, so tests rewind after
 * writing and read in the order written.
 */
#include "VxStreams.h"
#include "VxTempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "VxError.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies straight from the stream's memory instead of reading, so the position stays where it was;
// several tests check Position() after calling this. The cast is there to call Size() through a
// const reference.
Bytes Content(const TMemoryStream& S) {
  return Bytes(S.Memory(), S.Memory() + const_cast<TMemoryStream&>(S).Size());
}

// Writing leaves the position at the end, so it is set back to 0 for the reader under test.
void Fill(TMemoryStream& S, const Bytes& B) {
  S.Clear();
  S.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  S.SetPosition(0);
}

// Joins expected pieces in storage order. A braced part such as {0x01} is a list holding one byte,
// not a length.
Bytes Concat(std::initializer_list<Bytes> Parts) {
  Bytes R;
  for (const Bytes& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}

// The cast to unsigned makes the shifts work on the two's complement pattern: -2 becomes FE FF FF
// FF.
Bytes LE32(int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  return {uint8_t(U), uint8_t(U >> 8), uint8_t(U >> 16), uint8_t(U >> 24)};
}

// Takes the bits of the double and shifts them out lowest byte first, so the result does not
// depend on the byte order of the machine. 1.0 has the pattern 3FF0000000000000 and gives six zero
// bytes, then F0 3F.
Bytes LEDouble(double V) {
  uint64_t U;
  std::memcpy(&U, &V, 8);
  Bytes R;
  for (int I = 0; I < 8; ++I) R.push_back(uint8_t(U >> (8 * I)));
  return R;
}

Bytes Doubles(std::initializer_list<double> Vs) {
  Bytes R;
  for (double V : Vs) {
    Bytes D = LEDouble(V);
    R.insert(R.end(), D.begin(), D.end());
  }
  return R;
}

// Demands the exact message as well as the type. An exception that is not an EVxError, such as a
// std::bad_alloc from an oversized allocation, is not caught here and fails the test.
void ExpectReadError(const std::function<void()>& F) {
  try {
    F();
    ADD_FAILURE() << "no exception";
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "Stream read error");
  }
}

// The parameters follow the stored order: radius, center, angles, direction, kind. In bytes that
// is five doubles, one byte and a 4-byte integer, 45 in total.
TArc2D MakeArc(double R, double CX, double CY, double S, double E, bool CW, TVxArcKind K) {
  TArc2D A;
  A.Radius = R;
  A.Center = {CX, CY};
  A.StartAngle = S;
  A.EndAngle = E;
  A.IsCW = CW;
  A.Kind = K;
  return A;
}

// The numbers differ from each other and one radius is negative, so swapped fields or a lost sign
// change the bytes.
TEllipse2D MakeEllipse() {
  TEllipse2D E;
  E.Center = {1, 2};
  E.RadiusX = 3;
  E.RadiusY = -4;
  E.StartAngle = 10;
  E.EndAngle = 350;
  E.Rotation = 30;
  E.IsCW = true;
  E.Kind = akSector;
  return E;
}

// Not a usable cubic, which with three control points would normally have 3 + 3 + 1 = 7 knots. The
// format stores both arrays with their own counts, and the differing counts 3 and 4 show which one
// was written first.
TSpline2D MakeSpline() {
  TSpline2D S;
  S.Degree = 3;
  S.CtrlPoints = {{0, 0}, {1, 2}, {3, 1}};
  S.Knots = {0, 0, 1, 1};
  return S;
}

// Kind and Data are set separately and have to agree, since StreamWriteCurve2D throws on a
// mismatch. The order matters to the round trip test, which picks the type to expect by index.
TCurve2DArray AllCurveKinds() {
  TCurve2DArray C(5);
  C[0].Kind = ckVertexes;
  C[0].Data = TVertexes2D{{{0, 0}, 0.5}, {{1, 1}, 0}};
  C[1].Kind = ckSegment;
  C[1].Data = TSegment2D{{1, 2}, {3, 4}};
  C[2].Kind = ckArc;
  C[2].Data = MakeArc(2, 0, 0, 0, 90, false, akCurve);
  C[3].Kind = ckEllipse;
  C[3].Data = MakeEllipse();
  C[4].Kind = ckSpline;
  C[4].Data = MakeSpline();
  return C;
}

// Exact comparison is right here: doubles are stored bit for bit, so a tolerance would only hide
// errors.
bool SameArc(const TArc2D& A, const TArc2D& B) {
  return A.Radius == B.Radius && A.Center.X == B.Center.X && A.Center.Y == B.Center.Y &&
         A.StartAngle == B.StartAngle && A.EndAngle == B.EndAngle && A.IsCW == B.IsCW &&
         A.Kind == B.Kind;
}

}  // namespace

// ---------------------------------------------------------------------------
// Byte forms

TEST(VxStreams, ScalarFormsAreLittleEndianBytes) {
  struct Case {
    const char* Name;
    std::function<void(TStream&)> Write;
    Bytes Expected;
  };
  const std::vector<Case> Cases = {
      {"True", [](TStream& S) { StreamWriteBoolean(S, true); }, {0x01}},
      {"False", [](TStream& S) { StreamWriteBoolean(S, false); }, {0x00}},
      {"Byte", [](TStream& S) { StreamWriteByte(S, 0xAB); }, {0xAB}},
      {"Integer -2", [](TStream& S) { StreamWriteInteger(S, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"Integer", [](TStream& S) { StreamWriteInteger(S, 0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"Cardinal",
       [](TStream& S) { StreamWriteCardinal(S, 0xA1B2C3D4u); },
       {0xD4, 0xC3, 0xB2, 0xA1}},
      {"Single 1", [](TStream& S) { StreamWriteSingle(S, 1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"Double 1", [](TStream& S) { StreamWriteDouble(S, 1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"InvalidValue",
       [](TStream& S) { StreamWriteDouble(S, InvalidValue); },
       {0x22, 0xE9, 0x11, 0x54, 0xFB, 0x21, 0xF9, 0xC1}},
      {"String", [](TStream& S) { StreamWriteString(S, "AB"); }, {2, 0, 0, 0, 'A', 'B'}},
      {"Empty string", [](TStream& S) { StreamWriteString(S, ""); }, {0, 0, 0, 0}},
      // Text is stored as code page 936 bytes: U+4E2D is D6 D0 there.
      {"ANSI string",
       [](TStream& S) {
         // The literal is split because a hex escape takes in as many hex digits as follow, and
         // the letter a is one. The source text is 4 bytes of UTF-8, but the stored length is 3:
         // it counts the bytes after conversion.
         StreamWriteString(S,
                           "\xE4\xB8\xAD"
                           "a");
       },
       {3, 0, 0, 0, 0xD6, 0xD0, 'a'}},
      {"Point",
       [](TStream& S) {
         StreamWritePoint2D(S, {1, -2});
       },
       Doubles({1, -2})},
      {"Segment",
       [](TStream& S) {
         StreamWriteSegment2D(S, {{1, 2}, {3, 4}});
       },
       Doubles({1, 2, 3, 4})},
      {"Arc: radius first, chord kind as Integer 2",
       [](TStream& S) { StreamWriteArc2D(S, MakeArc(5, 1, 2, 30, 60, true, akChord)); },
       Concat({Doubles({5, 1, 2, 30, 60}), {0x01}, {0x02, 0, 0, 0}})},
      {"Ellipse", [](TStream& S) { StreamWriteEllipse2D(S, MakeEllipse()); },
       Concat({Doubles({1, 2, 3, -4, 10, 350, 30}), {0x01}, LE32(1)})},
      {"Spline: points, knots, degree", [](TStream& S) { StreamWriteSpline2D(S, MakeSpline()); },
       Concat({LE32(3), Doubles({0, 0, 1, 2, 3, 1}), LE32(4), Doubles({0, 0, 1, 1}), LE32(3)})},
      {"Double array",
       [](TStream& S) {
         StreamWriteDoubleArray(S, {0.5, 2});
       },
       Concat({LE32(2), Doubles({0.5, 2})})},
      {"Point array",
       [](TStream& S) {
         StreamWritePoint2DArray(S, {{1, 2}, {3, 4}});
       },
       Concat({LE32(2), Doubles({1, 2, 3, 4})})},
      {"Empty point array", [](TStream& S) { StreamWritePoint2DArray(S, {}); }, LE32(0)},
      {"Segment array",
       [](TStream& S) {
         StreamWriteSegment2DArray(S, {{{1, 2}, {3, 4}}});
       },
       Concat({LE32(1), Doubles({1, 2, 3, 4})})},
      {"Vertexes",
       [](TStream& S) {
         // A vertex takes 24 bytes: X, Y and the bulge, after the count of the array.
         StreamWriteVertexes2D(S, {{{1, 2}, 0.25}});
       },
       Concat({LE32(1), Doubles({1, 2, 0.25})})},
  };
  for (const Case& C : Cases) {
    TMemoryStream S;
    C.Write(S);
    EXPECT_EQ(Content(S), C.Expected) << C.Name;
  }
}

TEST(VxStreams, SegarcArrayStoresArcOnlyForArcPieces) {
  // IsArc is left at its default, which has to be false for this piece to be written as straight.
  TSegarc2D Straight;
  Straight.Segment = {{0, 0}, {1, 0}};
  Straight.Arc = MakeArc(-1, 9, 9, 9, 9, true, akChord);  // not stored
  TSegarc2D Bend;
  Bend.IsArc = true;
  Bend.Segment = {{1, 0}, {0, 1}};
  Bend.Arc = MakeArc(1, 0, 0, 0, 90, false, akCurve);

  TMemoryStream S;
  StreamWriteSegarc2DArray(S, {Straight, Bend});
  const Bytes Expected = Concat({LE32(2),
                                 {0x00},
                                 Doubles({0, 0, 1, 0}),
                                 {0x01},
                                 Doubles({1, 0, 0, 1}),
                                 Doubles({1, 0, 0, 0, 90}),
                                 {0x00},
                                 LE32(0)});
  // 4 bytes of count, 1 + 32 for the straight piece and 1 + 32 + 45 for the bend make 115.
  EXPECT_EQ(S.Size(), 115);
  EXPECT_EQ(Content(S), Expected);

  S.SetPosition(0);
  // The radius of -1 expected for the straight piece cannot come from the stream, which holds no
  // arc for it. It is what a piece has when it is read without one.
  const TSegarc2DArray Back = StreamReadSegarc2DArray(S);
  ASSERT_EQ(Back.size(), 2u);
  EXPECT_FALSE(Back[0].IsArc);
  EXPECT_EQ(Back[0].Segment.P2.X, 1);
  EXPECT_EQ(Back[0].Arc.Radius, -1);  // a straight piece's arc is not stored
  EXPECT_TRUE(Back[1].IsArc);
  EXPECT_TRUE(SameArc(Back[1].Arc, Bend.Arc));
  EXPECT_EQ(Back[1].Segment.P2.Y, 1);
  EXPECT_EQ(S.Remaining(), 0);
}

TEST(VxStreams, CurveArrayStoresKindThenPayload) {
  TCurve2DArray Curves(2);
  Curves[0].Kind = ckSegment;
  Curves[0].Data = TSegment2D{{1, 2}, {3, 4}};
  Curves[1].Kind = ckVertexes;
  Curves[1].Data = TVertexes2D{{{5, 6}, 1}};
  TMemoryStream S;
  StreamWriteCurve2DArray(S, Curves);
  // The array count 2 comes first. Then follow kind 1 with four doubles, and kind 0 with its own
  // vertex count of 1 and three doubles, 72 bytes in all. The payload has no length field, so a
  // reader must know the kind to find the next curve.
  EXPECT_EQ(Content(S), Concat({LE32(2), LE32(1), Doubles({1, 2, 3, 4}), LE32(0), LE32(1),
                                Doubles({5, 6, 1})}));
}

// ---------------------------------------------------------------------------
// Round trips

TEST(VxStreams, ScalarsAndRecordsRoundTrip) {
  TMemoryStream S;
  StreamWriteBoolean(S, true);
  StreamWriteByte(S, 200);
  StreamWriteInteger(S, -123456789);
  StreamWriteCardinal(S, 0xFFFFFFFFu);
  StreamWriteSingle(S, 0.1f);
  StreamWriteDouble(S, -0.1);
  StreamWriteString(S, "Layer \xE5\x9B\xBE\xE5\xB1\x82 1");
  // The bytes are EF BE 00 00, so the first word reads as 0xBEEF and the second as 0.
  StreamWriteInteger(S, 0xBEEF);  // read back as two Words
  StreamWriteArc2D(S, MakeArc(2.5, -1, 1, 45, 135, true, akSector));
  StreamWriteEllipse2D(S, MakeEllipse());

  S.SetPosition(0);
  EXPECT_TRUE(StreamReadBoolean(S));
  EXPECT_EQ(StreamReadByte(S), 200);
  EXPECT_EQ(StreamReadInteger(S), -123456789);
  EXPECT_EQ(StreamReadCardinal(S), 0xFFFFFFFFu);
  EXPECT_EQ(StreamReadSingle(S), 0.1f);
  EXPECT_EQ(StreamReadDouble(S), -0.1);
  EXPECT_EQ(StreamReadString(S), "Layer \xE5\x9B\xBE\xE5\xB1\x82 1");
  EXPECT_EQ(StreamReadWord(S), 0xBEEF);
  EXPECT_EQ(StreamReadUInt16(S), 0);
  EXPECT_TRUE(SameArc(StreamReadArc2D(S), MakeArc(2.5, -1, 1, 45, 135, true, akSector)));
  const TEllipse2D E = StreamReadEllipse2D(S);
  EXPECT_EQ(E.RadiusY, -4);
  EXPECT_EQ(E.Rotation, 30);
  EXPECT_TRUE(E.IsCW);
  EXPECT_EQ(E.Kind, akSector);
  // Nothing may be left over. Records carry no type marks, so a reader that took too few or too
  // many bytes would shift everything after it.
  EXPECT_EQ(S.Remaining(), 0);
}

TEST(VxStreams, CurveArrayOfEveryKindRoundTrips) {
  const TCurve2DArray Curves = AllCurveKinds();
  TMemoryStream S;
  StreamWriteCurve2DArray(S, Curves);
  S.SetPosition(0);
  // Seven curves to start with, more than the five stored, so leftovers would show in the size.
  TCurve2DArray Back(7);  // replaced as a whole
  StreamReadCurve2DArray(S, Back);
  ASSERT_EQ(Back.size(), 5u);
  EXPECT_EQ(S.Remaining(), 0);
  for (size_t I = 0; I < Back.size(); ++I) EXPECT_EQ(Back[I].Kind, Curves[I].Kind);
  // std::get throws if the reader filled in another type than the kind calls for, so these lines
  // check the type as well as the values.
  const auto& V = std::get<TVertexes2D>(Back[0].Data);
  ASSERT_EQ(V.size(), 2u);
  EXPECT_EQ(V[0].Bulge, 0.5);
  EXPECT_EQ(std::get<TSegment2D>(Back[1].Data).P2.Y, 4);
  EXPECT_TRUE(SameArc(std::get<TArc2D>(Back[2].Data), std::get<TArc2D>(Curves[2].Data)));
  EXPECT_EQ(std::get<TEllipse2D>(Back[3].Data).EndAngle, 350);
  const auto& Sp = std::get<TSpline2D>(Back[4].Data);
  EXPECT_EQ(Sp.Degree, 3);
  EXPECT_EQ(Sp.Knots, (TDoubleDynArray{0, 0, 1, 1}));
  ASSERT_EQ(Sp.CtrlPoints.size(), 3u);
  EXPECT_EQ(Sp.CtrlPoints[2].X, 3);
}

TEST(VxStreams, ArrayReadersReplaceTheWholeArray) {
  TMemoryStream S;
  StreamWriteDoubleArray(S, {7});
  StreamWriteSegment2DArray(S, {});
  S.SetPosition(0);
  // Longer than the stored array of one item, so a reader that appended or overwrote in place
  // would leave extra items.
  TDoubleDynArray D{1, 2, 3};
  StreamReadDoubleArray(S, D);
  EXPECT_EQ(D, TDoubleDynArray{7});
  TSegment2DArray Segs(4);
  StreamReadSegment2DArray(S, Segs);
  EXPECT_TRUE(Segs.empty());
}

// ---------------------------------------------------------------------------
// Bad input

TEST(VxStreams, NonPositiveStringLengthReadsEmpty) {
  // INT32_MIN is included because negating it overflows.
  for (int32_t Length : {0, -5, INT32_MIN}) {
    TMemoryStream S;
    StreamWriteInteger(S, Length);
    // A byte to trip over: a reader that took text after a non-positive length would move past
    // position 4.
    StreamWriteByte(S, 'x');
    S.SetPosition(0);
    EXPECT_EQ(StreamReadString(S), "");
    EXPECT_EQ(S.Position(), 4) << Length;  // only the length was consumed
  }
}

TEST(VxStreams, TruncatedRecordsRaiseReadError) {
  struct Case {
    const char* Name;
    std::function<void(TStream&)> Write;
    std::function<void(TStream&)> Read;
  };
  // Write must produce exactly what Read consumes. If Read left a tail unread, a prefix without
  // that tail would still read and the loop below would report it. The word is written as two
  // single bytes.
  const std::vector<Case> Cases = {
      {"Word",
       [](TStream& S) {
         StreamWriteByte(S, 1);
         StreamWriteByte(S, 2);
       },
       [](TStream& S) { StreamReadWord(S); }},
      {"Integer", [](TStream& S) { StreamWriteInteger(S, 1); },
       [](TStream& S) { StreamReadInteger(S); }},
      {"Double", [](TStream& S) { StreamWriteDouble(S, 1); },
       [](TStream& S) { StreamReadDouble(S); }},
      {"String", [](TStream& S) { StreamWriteString(S, "abc"); },
       [](TStream& S) { StreamReadString(S); }},
      {"Arc", [](TStream& S) { StreamWriteArc2D(S, MakeArc(1, 0, 0, 0, 1, false, akCurve)); },
       [](TStream& S) { StreamReadArc2D(S); }},
      {"Ellipse", [](TStream& S) { StreamWriteEllipse2D(S, MakeEllipse()); },
       [](TStream& S) { StreamReadEllipse2D(S); }},
      {"Point array",
       [](TStream& S) {
         StreamWritePoint2DArray(S, {{1, 2}, {3, 4}});
       },
       [](TStream& S) { StreamReadPoint2DArray(S); }},
      {"Vertexes",
       [](TStream& S) {
         StreamWriteVertexes2D(S, {{{1, 2}, 3}});
       },
       [](TStream& S) { StreamReadVertexes2D(S); }},
      {"Curve array", [](TStream& S) { StreamWriteCurve2DArray(S, AllCurveKinds()); },
       [](TStream& S) { StreamReadCurve2DArray(S); }},
  };
  for (const Case& C : Cases) {
    TMemoryStream Full;
    C.Write(Full);
    const Bytes All = Content(Full);
    // Every proper prefix fails; the whole record reads.
    for (size_t Cut = 0; Cut < All.size(); ++Cut) {
      // Cut runs from 0 to one below the full size, so the point array of 36 bytes is cut in 36
      // places: inside the count, between items and inside a coordinate.
      TMemoryStream S;
      Fill(S, Bytes(All.begin(), All.begin() + Cut));
      SCOPED_TRACE(std::string(C.Name) + " cut at " + std::to_string(Cut));
      ExpectReadError([&] { C.Read(S); });
    }
    TMemoryStream S;
    Fill(S, All);
    EXPECT_NO_THROW(C.Read(S)) << C.Name;
  }
}

TEST(VxStreams, NegativeOrHugeCountsRaiseBeforeAllocating) {
  const std::vector<std::pair<const char*, std::function<void(TStream&)>>> Readers = {
      {"String", [](TStream& S) { StreamReadString(S); }},
      {"Double array", [](TStream& S) { StreamReadDoubleArray(S); }},
      {"Point array", [](TStream& S) { StreamReadPoint2DArray(S); }},
      {"Segment array", [](TStream& S) { StreamReadSegment2DArray(S); }},
      {"Vertexes", [](TStream& S) { StreamReadVertexes2D(S); }},
      {"Segarc array", [](TStream& S) { StreamReadSegarc2DArray(S); }},
      {"Curve array", [](TStream& S) { StreamReadCurve2DArray(S); }},
      {"Spline", [](TStream& S) { StreamReadSpline2D(S); }},
  };
  // A count one item beyond what the 64 bytes after it can hold, the largest
  // count, and (except for strings, where it means empty) a negative count.
  for (const auto& Entry : Readers) {
    const auto& Name = Entry.first;
    const auto& Read = Entry.second;
    // 65 is just too many for items of one byte. For larger items it is far beyond: 64 bytes hold
    // 8 doubles, 4 points or 2 segments. With INT32_MAX, an array of doubles would ask for about
    // 16 GiB, so the count has to be compared with the remaining bytes first.
    for (int32_t Count : {-1, INT32_MIN, INT32_MAX, 65}) {
      if (std::string(Name) == "String" && Count < 0) continue;
      TMemoryStream S;
      StreamWriteInteger(S, Count);
      // Zero bytes are valid items, for example a curve of kind 0 without vertexes, so the error
      // has to come from the count and not from the content.
      const Bytes Padding(64, 0);
      S.WriteBuffer(Padding.data(), 64);
      S.SetPosition(0);
      SCOPED_TRACE(std::string(Name) + " count " + std::to_string(Count));
      ExpectReadError([&] { Read(S); });
    }
  }
}

TEST(VxStreams, UnknownKindsRaise) {
  // A curve kind outside 0..4, in a single curve and inside an array.
  for (int32_t Kind : {5, -1, 255}) {
    TMemoryStream S;
    StreamWriteInteger(S, 1);
    StreamWriteInteger(S, Kind);
    // A full payload follows the bad kind, so that running out of bytes cannot be the reason for
    // the error.
    StreamWriteSegment2D(S, {});
    S.SetPosition(0);
    ExpectReadError([&] { StreamReadCurve2DArray(S); });
    // Skips the array count, which puts the single-curve reader directly on the kind.
    S.SetPosition(4);
    ExpectReadError([&] { StreamReadCurve2D(S); });
  }
  // An arc kind outside 0..2.
  TMemoryStream S;
  StreamWriteArc2D(S, MakeArc(1, 0, 0, 0, 90, false, akCurve));
  // The kind is the last 4 bytes of an arc record, so this overwrites it in place with 3, one past
  // the last valid kind.
  S.SetPosition(S.Size() - 4);
  StreamWriteInteger(S, 3);
  S.SetPosition(0);
  ExpectReadError([&] { StreamReadArc2D(S); });
}

TEST(VxStreams, CurveWhoseDataDoesNotMatchItsKindIsNotWritten) {
  TCurve2D Empty;  // ckSegment without data
  TCurve2D Wrong;
  Wrong.Kind = ckArc;
  Wrong.Data = TSegment2D{};
  for (const TCurve2D& C : {Empty, Wrong}) {
    TMemoryStream S;
    EXPECT_THROW(StreamWriteCurve2D(S, C), EVxError);
    // The mismatch must be found before the first byte goes out; a kind without its payload would
    // make the rest of the stream unreadable.
    EXPECT_EQ(S.Size(), 0);
  }
}

TEST(VxStreams, ReadBytes) {
  TMemoryStream S;
  Fill(S, {1, 2, 3, 4});
  // Starts filled, so that the request for 0 bytes has something to clear.
  std::vector<uint8_t> B{9};
  StreamReadBytes(S, 0, B);
  EXPECT_TRUE(B.empty());
  StreamReadBytes(S, 3, B);
  EXPECT_EQ(B, (Bytes{1, 2, 3}));
  // One byte is left after the first three, so two are too many. The huge request must end in the
  // same read error, not in a failed allocation.
  ExpectReadError([&] { StreamReadBytes(S, 2, B); });
  ExpectReadError([&] { StreamReadBytes(S, INT32_MAX, B); });
}

// ---------------------------------------------------------------------------
// Memory and file streams

TEST(VxStreams, MemoryStreamReadWriteSeek) {
  TMemoryStream S;
  const uint8_t Data[] = {1, 2, 3};
  S.WriteBuffer(Data, 3);
  EXPECT_EQ(S.Position(), 3);
  EXPECT_EQ(S.Capacity(), 8192);  // grows by whole 8 KiB blocks
  // The position goes from 3 to 5, so the next write leaves bytes 3 and 4 as the gap and makes the
  // size 6.
  S.Seek(2, soCurrent);           // past the end: the gap reads as zeros
  S.WriteBuffer(Data, 1);
  EXPECT_EQ(Content(S), (Bytes{1, 2, 3, 0, 0, 1}));
  S.SetPosition(4);
  uint8_t Out[4] = {};
  EXPECT_EQ(S.Read(Out, 4), 2);  // a short plain read is no error
  // ReadBuffer is the strict form: unlike Read, it throws when it cannot deliver the full count.
  EXPECT_THROW(S.ReadBuffer(Out, 1), EVxError);
  EXPECT_THROW(S.Seek(-1, soBeginning), EVxError);
  S.SetSize(2);
  EXPECT_EQ(S.Position(), 2);  // moved back to the new end
  // Byte 2 held a 3 before the stream was cut to 2 bytes. Growing again must give zeros and not
  // bring the old byte back.
  S.SetSize(4);
  EXPECT_EQ(Content(S), (Bytes{1, 2, 0, 0}));
  S.Clear();
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Capacity(), 0);
}

TEST(VxStreams, MemoryStreamExGrowsInWholeBlocks) {
  TMemoryStreamEx S(1048576);
  const Bytes Ten(10, 7);
  S.WriteBuffer(Ten.data(), 10);
  EXPECT_EQ(S.Capacity(), 1048576);

  // Brings the total to 3000000 bytes. Two blocks of 1048576 hold 2097152, too few, so the
  // capacity becomes three blocks, 3145728.
  const Bytes Big(3000000 - 10, 1);
  S.WriteBuffer(Big.data(), static_cast<int64_t>(Big.size()));
  EXPECT_EQ(S.Size(), 3000000);
  EXPECT_EQ(S.Capacity(), 3145728);

  S.SetCapacity(S.Size());  // equal to the size: taken exactly
  EXPECT_EQ(S.Capacity(), 3000000);
  // The last byte is checked because a reallocation that copied too little would lose it first.
  EXPECT_EQ(S.Memory()[2999999], 1);

  // Unusable block sizes are refused in the constructor, so no stream with such a step comes into
  // being.
  EXPECT_THROW(TMemoryStreamEx(3), EVxError);
  EXPECT_THROW(TMemoryStreamEx(0), EVxError);
}

// Memory a stream cannot get is memory run out (a std::bad_alloc, told to
// the user as such) with the stream's own message; the stream keeps what
// it held.
TEST(VxStreams, MemoryStreamsThatCannotGrowRaiseOutOfMemory) {
  TMemoryStream Plain;
  TMemoryStreamEx Blocks(1048576);
  const struct {
    // A reference to the common base, so that both streams go through the same steps while each
    // reports its own message.
    TMemoryStream& S;
    const char* Message;
  } Cases[] = {{Plain, "Out of memory while expanding memory stream"},
               {Blocks, "Assertion failure (Source\\Util\\VxStreams)"}};
  for (const auto& C : Cases) {
    const uint8_t Data[] = {1, 2, 3};
    C.S.WriteBuffer(Data, 3);
    const int64_t Capacity = C.S.Capacity();
    try {
      // Rounding this up to a whole block of 1048576 would overflow int64_t, so the request has to
      // fail cleanly even where the capacity is rounded.
      C.S.SetCapacity(INT64_MAX - 1);
      ADD_FAILURE() << C.Message;
    } catch (const std::bad_alloc& E) {
      EXPECT_STREQ(E.what(), C.Message);
      // The stream's own message stays in what(), while VxErrorText gives the general
      // out-of-memory text for it, as it does for a plain std::bad_alloc below.
      EXPECT_EQ(VxErrorText(E), VxOutOfMemoryText);
    }
    EXPECT_EQ(Content(C.S), (Bytes{1, 2, 3}));
    EXPECT_EQ(C.S.Capacity(), Capacity);
  }
  // Any other error keeps its own message.
  EXPECT_EQ(VxErrorText(EVxError("Stream read error")), "Stream read error");
  EXPECT_EQ(VxErrorText(std::bad_alloc()), VxOutOfMemoryText);
}

TEST(VxStreams, FileStreamRoundTrip) {
  const TVxTempDir Scratch("vxstreams");
  const std::filesystem::path& Dir = Scratch.Path();
  const std::string Name = (Dir / "image.bin").string();
  {
    TMemoryStreamEx M(1024);
    StreamWritePoint2DArray(M, {{1, 2}, {3, 4}});
    StreamWriteString(M, "end");
    // The position is at the end of the stream at this point, yet the file must receive the whole
    // content from the first byte.
    M.SaveToFile(Name);
  }
  {
    TFileStream F(Name, fmOpenRead);
    // 4 bytes of count and two points of 16 bytes, then 4 bytes of length and the 3 letters: 43.
    EXPECT_EQ(F.Size(), 4 + 32 + 7);
    EXPECT_EQ(StreamReadPoint2DArray(F).size(), 2u);
    EXPECT_EQ(StreamReadString(F), "end");
    EXPECT_EQ(F.Remaining(), 0);
    ExpectReadError([&] { StreamReadByte(F); });
  }
  TMemoryStreamEx M(1048576);
  M.LoadFromFile(Name);
  EXPECT_EQ(M.Position(), 0);
  EXPECT_EQ(M.Size(), 43);
  // 43 bytes take one whole block, as growth by writing does.
  EXPECT_EQ(M.Capacity(), 1048576);

  try {
    TFileStream Missing((Dir / "missing.bin").string(), fmOpenRead);
    ADD_FAILURE();
  } catch (const EVxError& E) {
    // rfind with start 0 matches only at the beginning, so this is a test for a prefix. What
    // follows the fixed part of the message is left open.
    EXPECT_EQ(std::string(E.what()).rfind(
                  "Cannot open file \"" + (Dir / "missing.bin").string() + "\". ", 0),
              0u)
        << E.what();
  }
}

// ---------------------------------------------------------------------------
// Compressed object images

TEST(VxStreams, CompressedImageLayout) {
  TMemoryStream S;
  CompressStream(S);
  const Bytes Image = Content(S);
  // ASSERT, because the lines below index up to byte 5 and must not run on a shorter image.
  ASSERT_GE(Image.size(), 6u);
  EXPECT_EQ(Bytes(Image.begin(), Image.begin() + 4), LE32(0));
  // zlib header: deflate, 32 KiB window, default level.
  EXPECT_EQ(Image[4], 0x78);
  EXPECT_EQ(Image[5], 0x9C);
  EXPECT_EQ(S.Position(), 0);
  // An empty stream has to survive the trip too: its image is a size of 0 and a complete zlib
  // stream without content.
  DecompressStream(S);
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Position(), 0);

  // The rest is a plain zlib stream of the original bytes.
  Bytes Data;
  // The pattern repeats every 13 bytes.
  for (int I = 0; I < 5000; ++I) Data.push_back(static_cast<uint8_t>(I * 7 % 13));
  Fill(S, Data);
  CompressStream(S);
  const Bytes Packed = Content(S);
  EXPECT_EQ(Bytes(Packed.begin(), Packed.begin() + 4), LE32(5000));
  Bytes Out(5000);
  uLongf OutLen = Out.size();
  // zlib itself unpacks the image from byte 4 on, past the size field, which shows that the format
  // does not depend on DecompressStream.
  ASSERT_EQ(uncompress(Out.data(), &OutLen, Packed.data() + 4, Packed.size() - 4), Z_OK);
  EXPECT_EQ(Out, Data);
}

TEST(VxStreams, CompressedImageRoundTrip) {
  TMemoryStream S;
  StreamWriteCurve2DArray(S, AllCurveKinds());
  StreamWriteString(S, "snapshot");
  const Bytes Original = Content(S);
  S.SetPosition(7);  // compression takes the content from its first byte
  CompressStream(S);
  EXPECT_EQ(S.Position(), 0);
  // Without this, a pair of functions that did nothing would pass the round trip.
  EXPECT_NE(Content(S), Original);
  DecompressStream(S);
  EXPECT_EQ(S.Position(), 0);
  EXPECT_EQ(Content(S), Original);
  EXPECT_EQ(StreamReadCurve2DArray(S).size(), 5u);
}

// The images are made by a compressor each thread keeps: an image of any
// size and content is the one the default compressor writes, and reads
// back through both readers, also right after a damaged one.  Sizes around
// every power of two up to 32 KiB, each with sparse, random, text, record
// and run-length data (a compressor set up otherwise than the default one
// finds other matches in some of them).
TEST(VxStreams, KeptCompressorsWriteTheDefaultImageOfEverySize) {
  std::vector<int32_t> Sizes = {0, 1, 2, 3, 100, 500, 1000, 1500, 3000, 5000, 12000, 20000};
  // For each power from 32 to 32768 this adds the sizes two below, one below, equal and one above,
  // so 30, 31, 32 and 33 first.
  for (int32_t Bit = 5; Bit <= 15; ++Bit)
    for (int32_t D : {-2, -1, 0, 1}) Sizes.push_back((1 << Bit) + D);
  // The two header bytes are valid, but the first data byte FF selects a block type that deflate
  // reserves, so the failure comes after decompression has begun.
  const Bytes Damaged = Concat({LE32(100), Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}});
  enum { Sparse, Random, Text, Record, Runs, Kinds };
  // The fixed seed and the generator, whose sequence the C++ standard defines, give the same data
  // on each run.
  std::mt19937 Rng(105);
  int Inputs = 0;
  // Forward and back, so that the compressor is taken up again after
  // images of every other size.
  std::vector<int32_t> Order = Sizes;
  Order.insert(Order.end(), Sizes.rbegin(), Sizes.rend());
  for (const int32_t Size : Order)
    for (int Kind = 0; Kind < Kinds; ++Kind) {
      SCOPED_TRACE(testing::Message() << "size " << Size << ", kind " << Kind);
      Bytes Data(static_cast<size_t>(Size));
      for (size_t I = 0; I < Data.size(); ++I) {
        // Drawn for each byte whatever the kind, even for records, which do not use it. Adding or
        // dropping a draw changes all data that comes later.
        const uint32_t R = Rng();
        switch (Kind) {
          case Sparse: Data[I] = static_cast<uint8_t>(R % 8 == 0 ? R >> 24 : 0); break;
          case Random: Data[I] = static_cast<uint8_t>(R >> 24); break;
          case Text: Data[I] = static_cast<uint8_t>(R % 6 == 0 ? ' ' : 'a' + (R >> 8) % 12); break;
          case Record:
            // Records of 24 bytes: 8 bytes derived from the record number, 8 constant bytes and 8
            // letters cycling with a period of 7.
            Data[I] = static_cast<uint8_t>(I % 24 < 8    ? (I / 24) * 13
                                           : I % 24 < 16 ? 0x40
                                                         : 'a' + I % 7);
            break;
          // The index is divided by a number from 1 to 19 that changes from byte to byte, and the
          // low four bits are kept.
          default: Data[I] = static_cast<uint8_t>((I / (1 + R % 3 + I % 17)) & 0x0F); break;
        }
      }
      std::string Image;
      CompressImage(Data.data(), Size, Image);
      const Bytes Got(Image.begin(), Image.end());

      uLongf PackedSize = compressBound(static_cast<uLong>(Size));
      Bytes Packed(PackedSize);
      const Bytef Empty = 0;
      // An empty vector may give a null data(), so for size 0 the address of a real byte is passed
      // instead. PackedSize enters as the room available and returns as the bytes used.
      ASSERT_EQ(compress2(Packed.data(), &PackedSize, Size > 0 ? Data.data() : &Empty,
                          static_cast<uLong>(Size), Z_DEFAULT_COMPRESSION),
                Z_OK);
      Packed.resize(PackedSize);
      EXPECT_EQ(Got, Concat({LE32(Size), Packed}));
      ++Inputs;

      Bytes Back;
      DecompressImage(Image, Back);
      EXPECT_EQ(Back, Data);
      TMemoryStream S;
      Fill(S, Got);
      DecompressStream(S);
      EXPECT_EQ(Content(S), Data);
      // Comes last in the round on purpose: the next image is then processed right after a
      // failure, which shows that no damaged state is carried over.
      EXPECT_THROW(DecompressImage(std::string(Damaged.begin(), Damaged.end()), Back), EVxError);
    }
  // 12 listed sizes and 11 * 4 around the powers make 56. Twice through the list with 5 kinds each
  // gives 560, so a loop that was cut short is noticed.
  EXPECT_EQ(Inputs, 560);
}

TEST(VxStreams, CorruptCompressedImagesRaise) {
  Bytes Data(20000);
  for (size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<uint8_t>((I * 31) ^ (I >> 5));
  TMemoryStream Good;
  Fill(Good, Data);
  CompressStream(Good);
  const Bytes Image = Content(Good);

  // Replaces the 4-byte size in a copy of the good image and leaves the zlib stream as it is.
  auto WithSize = [&](int32_t Size) {
    Bytes B = Image;
    const Bytes L = LE32(Size);
    std::copy(L.begin(), L.end(), B.begin());
    return B;
  };
  Bytes Flipped = Image;
  Flipped[Flipped.size() / 2] ^= 0xFF;
  // A zlib stream ends with a checksum of the unpacked data. Changing its last bit leaves the data
  // itself readable, so the error can be found only at the very end.
  Bytes BadChecksum = Image;
  BadChecksum.back() ^= 0x01;

  struct Case {
    const char* Name;
    Bytes Image;
    const char* Message;  // nullptr: zlib's complaint; "": either error
  };
  // 20001 is one more than the data holds, so unpacking runs dry and raises the read error. The
  // flipped byte may either break the coding or change where the data ends, so both errors are
  // allowed for it. The last image is too short even for the size field.
  const std::vector<Case> Cases = {
      {"not zlib", Concat({LE32(10), Bytes(10, 0xAB)}), nullptr},
      {"flipped byte", Flipped, ""},
      {"bad check value", BadChecksum, nullptr},
      {"truncated", Bytes(Image.begin(), Image.begin() + Image.size() / 2), "Stream read error"},
      {"size too large", WithSize(20001), "Stream read error"},
      {"huge size", WithSize(INT32_MAX), "Stream read error"},
      {"negative size", WithSize(-1), "Stream read error"},
      {"size only", LE32(5), "Stream read error"},
      {"nothing", Bytes{1, 0}, "Stream read error"},
  };
  for (const Case& C : Cases) {
    TMemoryStream S;
    Fill(S, C.Image);
    try {
      DecompressStream(S);
      ADD_FAILURE() << C.Name << ": no exception";
    } catch (const EVxError& E) {
      const std::string What = E.what();
      // Only the start of the message is compared, since the text in the parentheses depends on
      // the kind of damage.
      const bool IsZlib = What.rfind("Invalid compressed data (", 0) == 0;
      if (C.Message == nullptr)
        EXPECT_TRUE(IsZlib) << C.Name << ": " << What;
      else if (*C.Message == 0)
        EXPECT_TRUE(IsZlib || What == "Stream read error") << What;
      else
        EXPECT_EQ(What, C.Message) << C.Name;
    }
    EXPECT_EQ(Content(S), C.Image) << C.Name << ": content must stay as it was";
    // After a failure the position stays just behind the size field. The image of 2 bytes has no
    // complete size to read, so it is left out.
    if (C.Image.size() >= 4) {
      EXPECT_EQ(S.Position(), 4) << C.Name;
    }
  }

  // A stored size below the real one takes exactly that many bytes.
  TMemoryStream S;
  // The zlib stream goes on after these 100 bytes, and that is not an error: the stored size alone
  // decides how much is unpacked.
  Fill(S, WithSize(100));
  DecompressStream(S);
  EXPECT_EQ(Content(S), Bytes(Data.begin(), Data.begin() + 100));
}
