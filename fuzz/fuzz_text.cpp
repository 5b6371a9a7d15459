// The text parsers: typed point input, numbers and the text forms of the
// geometric records.  The first byte chooses the parser, the rest is the
// text; a record that reads is written and read again.
#include "FuzzCommon.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxUtils.h"

namespace {

// Value has been read before this runs, so the round trip starts from text that the first read
// accepted. T is deduced from both Value and Read, so the reader must return the record type being
// written. An EVxError from the second read ends here, while one from ToText passes to the
// caller's handler.
template <typename T, typename Write>
void Again(const T& Value, Write ToText, T (*Read)(std::string_view)) {
  const std::string S = ToText(Value);
  try {
    Read(S);
  } catch (const EVxError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The choice below needs one byte; an input of exactly one byte goes on with a text of length
  // zero.
  if (Size == 0) return 0;
  const std::string_view S = vxfuzz::Text(Data + 1, Size - 1);
  try {
    // A first byte of 18 gives 18 % 16 = 2, the integer parsers; only remainder 15 reaches the
    // default branch.
    switch (Data[0] % 16) {
      case 0: {
        TPoint2D P;
        bool Relative = false;
        ParsePointInput(S, P, Relative);
        break;
      }
      case 1: {
        double V = 0;
        if (TryStrToFloat(S, V)) FloatToStrG(V, 15);
        break;
      }
      // Both widths get the same text, whether or not the narrower one accepts it.
      case 2: {
        int32_t V = 0;
        TryStrToInt(S, V);
        int64_t W = 0;
        TryStrToInt64(S, W);
        break;
      }
      case 3: Again(StrToPoint2D(S), Point2DToStr, StrToPoint2D); break;
      case 4: Again(StrToSegment2D(S), Segment2DToStr, StrToSegment2D); break;
      case 5: StrToCircle2D(S); break;
      case 6: Again(StrToArc2D(S), Arc2DToStr, StrToArc2D); break;
      case 7: Again(StrToEllipse2D(S), Ellipse2DToStr, StrToEllipse2D); break;
      case 8: Again(StrToSegarc2D(S), Segarc2DToStr, StrToSegarc2D); break;
      case 9: Again(StrToVertexes2D(S), Vertexes2DToStr, StrToVertexes2D); break;
      case 10: Again(StrToSpline2D(S), Spline2DToStr, StrToSpline2D); break;
      case 11: Again(StrToCurve2D(S), Curve2DToStr, StrToCurve2D); break;
      case 12: {
        TDoubleDynArray A;
        // Writing follows only a successful read; the point array is tried either way.
        if (StrToDoubleArray(S, A)) DoubleArrayToStr(A);
        TPoint2DArray P;
        if (StrToPoint2DArray(S, P)) Point2DArrayToStr(P);
        break;
      }
      case 13: {
        TSegment2DArray A;
        if (StrToSegment2DArray(S, A)) Segment2DArrayToStr(A);
        break;
      }
      case 14: {
        TSegarc2DArray A;
        if (StrToSegarc2DArray(S, A)) Segarc2DArrayToStr(A);
        break;
      }
      default: {
        TCurve2DArray A;
        if (StrToCurve2DArray(S, A)) Curve2DArrayToStr(A);
        break;
      }
    }
  } catch (const EVxError&) {
  }
  return 0;
}
