// TrueType glyph outlines: a character's outline, taken unhinted from
// FreeType, becomes closed polygons of straight edges (quadratic and cubic
// pieces subdivided) that are placed at a pen position with a height and a
// width factor.  Faces are found by family name through a small alias table
// of our own, the font files added by the program and fontconfig, each
// answer checked to really be the family asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "VxGeoBase.h"
#include "VxGlyph.h"
#include "VxGraphics.h"

// ---------------------------------------------------------------------------
// The font a TrueType style names (TVxFontStyle bits in Style).

struct TVxTTFFont {
  std::string Name = "Arial";
  int32_t Size = 10;
  TVxFontStyles Style = 0;
  friend bool operator==(const TVxTTFFont&, const TVxTTFFont&) = default;
};

// ---------------------------------------------------------------------------
// The edges of one glyph.

// One edge in outline units, y up; Contour counts from 0.
struct TVxTTFStroke {
  int32_t Contour = 0;
  int32_t X1 = 0;
  int32_t Y1 = 0;
  int32_t X2 = 0;
  int32_t Y2 = 0;
};

// Integer bounds: Left/Top the least X/Y, Right/Bottom the greatest.
struct TVxTTFBounds {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

struct TVxTTFOrigin {
  int32_t X = 0;
  int32_t Y = 0;
};

class TVxTTFStrokes {
 public:
  TVxTTFStrokes() = default;

  // Glyph metrics in outline units.
  int32_t CellIncX = 0;    // horizontal advance
  int32_t CellHeight = 0;  // ascent + descent of the font
  int32_t BlackBoxX = 0;   // size of the ink box
  int32_t BlackBoxY = 0;
  // X: left edge of the ink box from the pen; Y: bottom of the ink box from
  // the bottom of the character cell.
  TVxTTFOrigin GlyphOrigin;

  void Clear();
  void Add(const TVxTTFStroke& Stroke);
  int32_t Count() const { return static_cast<int32_t>(FStrokes.size()); }
  TVxTTFBounds GetBounds() const;
  int32_t GetContourCount() const;
  // Raises EVxError for an index outside the list (a programming error).
  TVxTTFStroke GetStroke(int32_t Index) const;
  int32_t FirstStrokeOfContour(int32_t C) const;
  int32_t StrokeCountOfContour(int32_t C) const;
  const std::vector<TVxTTFStroke>& Strokes() const { return FStrokes; }

 private:
  std::vector<TVxTTFStroke> FStrokes;
};

// ---------------------------------------------------------------------------
// Placed glyphs.

// The filled shape of one glyph: all contour points, contour after contour,
// with the point count of each contour in Counts.  A polyline (an SHX symbol
// standing in for a missing glyph) has empty Counts.
struct TVxTTFPolygon {
  TPoint2DArray Points;
  std::vector<int32_t> Counts;
};
using TVxTTFPolygonArray = std::vector<TVxTTFPolygon>;

// The contours of one glyph in outline units, with the metrics that place
// it (see TVxTTFStrokes).  One is kept per face, curve steps and character
// in a TVxTTFGlyphSet shared by every font object and text that shows it
// (see TVxGlyph); it never changes once made and lives as long as its set.
struct TVxTTFGlyph : TVxGlyph {
  TVxTTFGlyph() : TVxGlyph(gkTTF) {}
  int32_t CellIncX = 0;
  int32_t CellHeight = 0;  // above 0
  TVxTTFOrigin GlyphOrigin;
  // Every contour's points, contour after contour, measured from the least
  // corner of the ink box; Counts holds the points of each contour.
  TPoint2DArray Points;
  std::vector<int32_t> Counts;
};

// The glyphs of one face as read from its file (the file with its size and
// time, the face's index, the made-up bold and italic, the curve steps):
// shared by every font object of the face, and alive while one of them, or
// a text showing one of its glyphs, holds it.  A font file replaced on disk
// is read again into a set of its own.
class TVxTTFGlyphSet;

// ---------------------------------------------------------------------------
// A TrueType font.  Strokes are cached per character; the cache follows the
// font's name and style, the set of font files added to the program and the
// font files on disk.

class TVxTTF {
 public:
  TVxTTF();
  virtual ~TVxTTF();
  TVxTTF(const TVxTTF&) = delete;
  TVxTTF& operator=(const TVxTTF&) = delete;

  // Copies the given font; a null argument is ignored.
  virtual void AssignFont(const TVxTTFFont* Font);

  const TVxTTFFont& Font() const { return FFont; }
  void SetFontName(const std::string& Name);
  void SetFontStyle(TVxFontStyles Style);

  // Straight pieces per quadratic piece (a cubic piece gets twice as many);
  // values below 1 are taken as 1.
  int32_t CurveSteps() const { return FCurveSteps; }
  void SetCurveSteps(int32_t Steps);

  // Whether a face is found for the font, and which family and file it is.
  bool IsAvailable() const;
  std::string FaceFamily() const;
  std::string FaceFile() const;

  // The strokes of Code (a Unicode code point), shared with the cache; null
  // when the font or the glyph is missing.
  std::shared_ptr<const TVxTTFStrokes> CachedStrokes(uint32_t Code) const;
  // The shared glyph of Code (see TVxTTFGlyph); null when the font or the
  // glyph is missing, as for GlyphToPolygon.  It stays valid while its set
  // (GlyphSet, asked for before the font is changed) is held; the font holds
  // it until its face changes.
  const TVxTTFGlyph* Glyph(uint32_t Code) const;
  // The set the glyphs of Glyph come from; null when the font has no face.
  std::shared_ptr<const TVxTTFGlyphSet> GlyphSet() const;

 private:
  void CheckCache() const;
  void ClearCaches();

  TVxTTFFont FFont;
  int32_t FCurveSteps = 2;
  mutable uint64_t FCacheGeneration = 0;
  mutable std::unordered_map<uint32_t, std::shared_ptr<const TVxTTFStrokes>> FCache;
  mutable std::unordered_map<uint32_t, const TVxTTFGlyph*> FGlyphs;
  // The glyph set of the face, once looked for (FGlyphSetTaken).
  mutable std::shared_ptr<TVxTTFGlyphSet> FGlyphSet;
  mutable bool FGlyphSetTaken = false;
};

// The strokes of Code (a Unicode code point), owned by the caller.  Null when
// the font has no face or no glyph for Code, or the glyph is no outline.  A
// glyph without outline (a blank) gives strokes without records that still
// carry its metrics, so that it advances the pen.
std::unique_ptr<TVxTTFStrokes> GetGlyphStrokes(const TVxTTF* TTF, uint32_t Code);

// Places the glyph of Code with its cell's bottom-left at (X, Y): the cell
// spans Y to Y + Height, and X advances by the glyph's advance scaled by
// Height / cell height and WidthFactor.  Y is not changed.  A blank adds no
// points but advances X; a missing glyph adds nothing and does not advance.
void GlyphToPolygon(const TVxTTF* TTF, uint32_t Code, double& X, TVxTTFPolygon& Polygon,
                    double WidthFactor, double Height, double& Y);

// The shared fonts of the symbol escapes: "AIGDT" and "ISOCPEUR".
TVxTTF* GetAigdtTTF();
TVxTTF* GetIsocpeurTTF();
// The shared font that draws a character the text's own font lacks: the
// Song face standing in for "宋体", else the system's face for simplified
// Chinese.
TVxTTF* GetFallbackTTF();

// ---------------------------------------------------------------------------
// Font files and families.

// Makes the faces of a font file known to the program under their family
// names (they take precedence over the system's fonts).  Adding a file again
// counts up; false when the file cannot be read as a font.
bool AddFontFile(const std::string& FileName);
// Counts down, and forgets the file's faces when the count reaches 0; false
// when the file was not added.
bool RemoveFontFile(const std::string& FileName);

// The family that serves Name (after our alias table), or empty when no
// installed or added face has that family.
std::string ResolveFontFamily(const std::string& Name);

// All family names of the installed and added fonts, sorted
// case-insensitively, each once.
TStringDynArray GetFontFamilies();

// The family of the font file FileName names (its folder is ignored): the
// family of an added or installed file of that name (any letter case), else
// the family of a well-known font file, else the file's name without its
// extension.
std::string FontFamilyOfFile(const std::string& FileName);
