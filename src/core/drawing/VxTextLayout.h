// Text layout: a text of one or more lines becomes SHX strokes or filled
// TrueType polygons, placed by one of nine alignments about the insertion
// point, rotated and mirrored, with its frame and its overall size.  Escape
// sequences in the text draw symbols:
//   %%nnn   character nnn (33 to 255) of the style's font
//   %%d %%p %%c   degree, plus-minus and diameter signs of the GDT symbols
//   \U+XXXX   a Unicode character (the style's font when it has it, else the
//             shared symbol fonts)
//   \M+1XXXX  a double-byte code XXXX of the style's font
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VxGeoBase.h"
#include "VxGlyph.h"
#include "VxTTF.h"

class TVxShx;
class TVxShxGlyphSet;

struct TVxTextParams {
  double WidthFactor = 1.0;
  // Distance between base lines as a multiple of the height.
  double LineSpacing = 5.0 / 3.0;
  double Rotation = 0.0;  // degrees, counter-clockwise
  TVxTextAlign Alignment = taBottomLeft;
  // Mirrored across the line through the insertion point perpendicular to
  // the text direction.
  bool Backward = false;
  // Mirrored across the line through the insertion point along the text.
  bool Upsidedown = false;
};

// Kind 0: the style's font by code; 1: a GDT symbol; 2: a Unicode character
// of \U+; 3: the style's font by its raw (double-byte) code.
struct TVxCharCode {
  int32_t Kind = 0;
  int32_t Code = 0;
  friend bool operator==(const TVxCharCode&, const TVxCharCode&) = default;
};
using TVxCharCodeArray = std::vector<TVxCharCode>;

using TVxCharToCode = std::function<int32_t(char32_t)>;

// Splits one line (no line breaks) into character codes, reading escapes.
void ParseCharCodes(std::u32string_view Line, const TVxCharToCode& CharToCode,
                    TVxCharCodeArray& Codes);

// A laid-out text: for each drawn character its glyph (a font's shared
// glyph, or in rare cases one of the layout's own) and where the pen stood,
// where each line goes, and the insertion point, height and parameters it
// was laid out with.  The strokes and polygons are worked out from these
// whenever they are asked for: a text keeps no points of its glyphs.
class TVxTextGlyphs {
 public:
  TVxTextGlyphs() = default;
  ~TVxTextGlyphs();
  TVxTextGlyphs(const TVxTextGlyphs&) = delete;
  TVxTextGlyphs& operator=(const TVxTextGlyphs&) = delete;

  void Clear();
  bool Empty() const { return FGlyphs.empty(); }
  // SHX strokes, or TrueType polygons.
  bool IsShx() const { return FShx; }
  // Whether a text was laid out (empty contents give no box).
  bool HasBox() const { return FHasBox; }
  // The four corners of the text box (left-bottom, left-top, right-top,
  // right-bottom); none without a box.
  TPoint2DArray Box() const;

  // One piece: an SHX stroke (Counts empty); a TrueType glyph, its
  // contours one after the other with the points of each in Counts; or a
  // stroke of an SHX symbol standing in for a missing TrueType glyph
  // (Counts empty).  Points is only valid during the call; False stops.
  using TPieceFn =
      std::function<bool(const TPoint2DArray& Points, std::span<const int32_t> Counts)>;
  // Calls Piece for each piece in drawing order; False when Piece stopped.
  bool ForEachPiece(const TPieceFn& Piece) const;

 private:
  friend struct TVxTextGlyphsBuilder;
  // The glyphs in drawing order; each line starts with two entries without
  // a glyph whose X hold the X and Y of the line's offset.
  struct TPlaced {
    const TVxGlyph* Glyph;  // a gkRaw glyph is owned by the layout
    double X;               // the pen's X where the glyph starts
  };
  TVxTextParams Params() const;

  std::vector<TPlaced> FGlyphs;
  // Keeps the glyph sets of the text's glyphs alive: the first one (the
  // SHX set of the text's fonts, or a TrueType face's set) here, any further
  // one (a TrueType fallback or symbol font's) in FKeepMore.  The glyphs of
  // the shared SHX symbol fonts live as long as the program.
  std::shared_ptr<const void> FKeep;
  std::unique_ptr<std::vector<std::shared_ptr<const void>>> FKeepMore;
  // What the text was laid out with, and its box before the turn.
  TPoint2D FPosition{0, 0};
  double FHeight = 0;
  double FWidthFactor = 1;
  double FRotation = 0;
  double FBoxX1 = 0, FBoxY1 = 0, FBoxX2 = 0, FBoxY2 = 0;
  bool FBackward = false;
  bool FUpsidedown = false;
  bool FShx = true;
  bool FHasBox = false;
};

// Lays out Text (UTF-8) in an SHX font or a TrueType font as the functions
// below do (Frame gets the four corners of the text box), into Glyphs.
void LayoutShxText(TVxShx* Font, const std::string& Text, const TPoint2D& Position, double Height,
                   const TVxTextParams& Params, double& Width, double& TextHeight,
                   TPoint2DArray& Frame, TVxTextGlyphs& Glyphs);
void LayoutTTFText(const TVxTTF* Font, const std::string& Text, const TPoint2D& Position,
                   double Height, const TVxTextParams& Params, double& Width, double& TextHeight,
                   TPoint2DArray& Frame, TVxTextGlyphs& Glyphs);

// Lays out Text (UTF-8) in an SHX font.  An empty text gives no strokes,
// zero sizes and a frame of four points at Position.
void ShxTextToStrokes(TVxShx* Font, const std::string& Text, const TPoint2D& Position,
                      double Height, const TVxTextParams& Params, double& Width, double& TextHeight,
                      TPoint2DArray& Frame, TPoint2DArrays& Strokes);
void ShxTextToStrokesAndFrame(TVxShx* Font, const std::string& Text, const TPoint2D& Position,
                              double Height, const TVxTextParams& Params, TPoint2DArray& Frame,
                              TPoint2DArrays& Strokes);
void ShxTextToStrokesOnly(TVxShx* Font, const std::string& Text, const TPoint2D& Position,
                          double Height, const TVxTextParams& Params, TPoint2DArrays& Strokes);

// Lays out Text (UTF-8) in a TrueType font: one polygon per glyph, or one
// polyline (empty Counts) per stroke of an SHX symbol standing in for a
// missing symbol glyph.
void TTFTextToPolygons(const TVxTTF* Font, const std::string& Text, const TPoint2D& Position,
                       double Height, const TVxTextParams& Params, double& Width,
                       double& TextHeight, TPoint2DArray& Frame, TVxTTFPolygonArray& Polygons);
