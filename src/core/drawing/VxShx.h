// SHX stroke fonts: reading the three SHX file kinds (shapes files, unicode
// fonts and big fonts) into memory, looking a character up in a main font and
// its big font, and running a shape definition into polylines in drawing
// units.  Laying out whole texts is done by the text layout, which calls the
// interpreter once per character.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VxGlyph.h"
#include "util/VxGeoBase.h"

// ---------------------------------------------------------------------------
// File kinds

enum TVxShxFileKind : uint8_t {
  sfkNone,     // not an SHX file (or not readable)
  sfkShapes,   // "AutoCAD-86 shapes 1.0" / "AutoCAD-86 shapes 1.1"
  sfkUnifont,  // "AutoCAD-86 unifont 1.0"
  sfkBigFont   // "AutoCAD-86 bigfont 1.0"
};

// The kind of an SHX file image, decided by its first zero-terminated string.
TVxShxFileKind GetShxDataKind(std::string_view Data);
// The kind of a file on disk; sfkNone when it cannot be read.  Only the head
// of the file is read.
TVxShxFileKind GetShxFileKind(const std::string& FileName);

// ---------------------------------------------------------------------------
// Parsed fonts

// One shape of a font.
struct TVxShxStruct {
  uint16_t Code = 0;     // lookup key (a big font's Unicode character)
  uint16_t RawCode = 0;  // the shape number as stored in the file
  std::string Name;
  // Definition bytes after the name: a view into the bytes its font holds
  // (shapes of a file may share their bytes).
  std::span<const uint8_t> Data;
};

struct TVxShxRange {
  uint16_t Start = 0;
  uint16_t End = 0;
};

// One parsed font file.
class TVxShxOutLines {
 public:
  TVxShxOutLines();
  // The shapes view Bytes: a font is never copied.
  TVxShxOutLines(const TVxShxOutLines&) = delete;
  TVxShxOutLines& operator=(const TVxShxOutLines&) = delete;

  // Tells this font from every other one parsed in the program run (never
  // 0, never used again).
  const uint64_t Serial;

  int32_t Above = 1;                 // font height in shape units
  int32_t Below = 0;                 // depth below the base line
  std::vector<TVxShxStruct> Shapes;  // file order
  std::vector<TVxShxRange> Ranges;   // a big font's escape ranges, as read
  // The bytes the shapes' definitions view: the file image, and the zeros
  // a definition cut off by the end of a unicode font is filled with.
  std::vector<uint8_t> Bytes;

  // First shape whose Code (or RawCode) equals Code; null when none.
  const TVxShxStruct* Find(uint16_t Code, bool ByRawCode) const;
  // Rebuilds the lookup tables after Shapes changed.
  void BuildIndex();

 private:
  std::unordered_map<uint16_t, uint32_t> FByCode;
  std::unordered_map<uint16_t, uint32_t> FByRawCode;
};

// Parsers of the three kinds.  Any fault in the data answers null.  Kind
// must match the data (see GetShxDataKind); sfkNone answers null.
std::unique_ptr<TVxShxOutLines> ParseShxData(std::string_view Data, TVxShxFileKind Kind);
// The same, the font taking over the bytes instead of copying them.
std::unique_ptr<TVxShxOutLines> ParseShxData(std::vector<uint8_t>&& Data, TVxShxFileKind Kind);

// A font file, read and parsed when a font is first asked for: a program
// that never draws with a font pays neither for reading its bytes nor for
// its parse.  The parsed font is never changed afterwards, so one file
// serves every TVxShx that names it.
class TVxShxFontFile {
 public:
  // The file at Path, whose head said it is a font of Kind.
  TVxShxFontFile(std::string Path, TVxShxFileKind Kind);
  // An already parsed font (null: the data did not parse).
  explicit TVxShxFontFile(std::shared_ptr<const TVxShxOutLines> Font);
  TVxShxFontFile(const TVxShxFontFile&) = delete;
  TVxShxFontFile& operator=(const TVxShxFontFile&) = delete;

  // Tells this font file from every other one of the program run (never
  // 0, never used again): the shared glyphs are kept under it, so that
  // finding them reads no font.
  const uint64_t Serial;

  // The parsed font, parsing on the first call; null when it did not parse.
  const TVxShxOutLines* Get() const {
    return FParsed.load(std::memory_order_acquire) ? FFont.get() : Parse();
  }
  // Whether the file has been read and parsed (Get was called).
  bool Parsed() const { return FParsed.load(std::memory_order_acquire); }

 private:
  const TVxShxOutLines* Parse() const;

  mutable std::mutex FLock;
  mutable std::atomic<bool> FParsed{false};
  std::string FPath;
  TVxShxFileKind FKind = sfkNone;
  mutable std::shared_ptr<const TVxShxOutLines> FFont;
};

// ---------------------------------------------------------------------------
// Pen state of one interpretation

class TVxShxParams {
 public:
  TVxShxParams();

  TPoint2DArray Polyline;           // the polyline being drawn
  TPoint2DArrays Polylines;         // finished polylines, in drawing order
  std::vector<TPoint2D> Positions;  // position stack; top (back) is Current
  int32_t PenDown = 1;
  bool Execute = true;
  double OriginX = 0;
  double OriginY = 0;
  double Height = 0;
  double Scale = 1;

  // The top of Positions; an empty stack first receives (0, 0).
  TPoint2D CurrentPoint();
  // Empties Polyline and adds the current position (OriginX added to X).
  void StartPolyline();
  // Moves the pen to (X, Y) (relative to the character origin).
  void LineTo(double X, double Y);
  // Stores a Polyline of at least two points (Polyline is kept).
  void FinishPolyline();
  // Scale, move or rotate the stored polylines First..Last (inclusive).
  void ScalePolylines(const TPoint2D& Base, int32_t First, int32_t Last, double SX, double SY);
  void MovePolylines(int32_t First, int32_t Last, double DX, double DY);
  void RotatePolylines(const TPoint2D& Base, int32_t First, int32_t Last, double Angle);
  // The per-character reset: pen down, Execute true, the stack holding (0, 0).
  void ResetPen();
};

// ---------------------------------------------------------------------------
// A character's strokes at scale 1 with the pen at the origin, and the pen
// state the shape ends in.  One is kept per main font, big font and code in
// a TVxShxGlyphSet shared by every TVxShx drawing with those fonts (see
// TVxGlyph); it never changes once made and lives as long as its set.

struct TVxShxGlyph : TVxGlyph {
  TVxShxGlyph() : TVxGlyph(gkShx) {}

  bool Found = false;     // the code has a shape (or the font's "?")
  bool Cacheable = true;  // false: too large to keep; only the verdict is
  bool Execute = true;    // the pen state at the end
  int32_t PenDown = 1;
  double FontHeight = 1;  // TVxShx::GetHeight of the fonts that made it
  double AdvanceX = 0;
  double AdvanceY = 0;
  // The closest point comparisons on either side of the interpreter's
  // tolerance: they tell the scales at which scaled strokes are exact.
  double KeptMin = 0;
  double DroppedMax = 0;
  TPoint2DArrays Strokes;  // the finished strokes
  TPoint2DArray Polyline;  // the stroke being drawn when the shape ended
  std::vector<TPoint2D> Positions;

  // Whether these strokes times Scale are what the interpreter draws at
  // that scale (its tolerance decisions come out the same).
  bool ScalesTo(double Scale) const;
};

// The glyphs of one main font with one big font: shared by every TVxShx
// with those fonts, and alive while one of them, or a text showing one of
// its glyphs, holds it.
class TVxShxGlyphSet;

// ---------------------------------------------------------------------------
// An SHX font: a main font and an optional big font

class TVxShx {
 public:
  TVxShx();
  ~TVxShx();
  TVxShx(const TVxShx&) = delete;
  TVxShx& operator=(const TVxShx&) = delete;

  // Sets the main font from a shapes file or a unicode font; a missing file
  // or one of another kind changes nothing; a file that fails to parse
  // leaves no main font.  A font file is read once per program run and
  // parsed when a font first needs it: every font naming the same file
  // shares it (see ShxFontFilesParsed); it is read again only when the file
  // changed on disk.
  void LoadShxFile(const std::string& FileName);
  // Sets the big font; a blank name drops it; a missing file or one of
  // another kind changes nothing.  A big font of height 0 is measured.
  void LoadBigFont(const std::string& FileName);
  // The same from file images already in memory (FileName is only stored).
  void LoadShxData(const std::string& FileName, std::string_view Data);
  void LoadBigFontData(const std::string& FileName, std::string_view Data);

  // The main font's height in shape units; 1 without a main font or when
  // the font gives a height of 0 or less.
  double GetHeight() const;

  // Runs the shape of Code into Params.  ScaleOverride is given only for
  // subshapes.  Shapes are looked up in the main font, then the big font,
  // then the main font's "?" (63).  Repeated characters are served from a
  // cache of their strokes.
  void DrawShape(uint16_t Code, TVxShxParams& Params,
                 std::optional<double> ScaleOverride = std::nullopt, bool ByRawCode = false);

  // The shared glyph of Code at scale 1 (see TVxShxGlyph); never null.
  // Not while the font is being measured.  It stays valid while its set
  // (GlyphSet) is held; the font holds it until its fonts are replaced.
  const TVxShxGlyph* Glyph(uint16_t Code, bool ByRawCode = false);
  std::shared_ptr<const TVxShxGlyphSet> GlyphSet();

  // Draws one character with a fresh pen state at Height; the strokes are
  // stretched by WidthFactor (when > 0), moved by (X, Y), and X advances by
  // WidthFactor times the character's advance (a blank leaves X unchanged).
  void DrawChar(uint16_t Code, double& X, TPoint2DArrays& Polylines, double WidthFactor,
                double Height, double& Y);

  const std::string& FileName() const { return FFileName; }
  const std::string& BigFileName() const { return FBigFileName; }
  // The parsed fonts; null when none is held or the file did not parse.
  const TVxShxOutLines* Font() const { return FFont ? FFont->Get() : nullptr; }
  const TVxShxOutLines* BigFont() const { return FBigFont ? FBigFont->Get() : nullptr; }
  // Whether a big font is held and its file has been read: a font asked
  // only for characters of its main font leaves its big font unread.
  bool BigFontParsed() const { return FBigFont && FBigFont->Parsed(); }
  bool Measuring() const { return FMeasuring; }

  // A freshly parsed big font made ready to be shared: a height of 0 is
  // replaced by the height measured from its first shapes.
  static std::shared_ptr<const TVxShxOutLines> FinishBigFont(std::unique_ptr<TVxShxOutLines> Font);

  // First shape of Code in Font (null Font: none).
  static const TVxShxStruct* FindShape(uint16_t Code, const TVxShxOutLines* Font, bool ByRawCode);

  // Limits that keep a hostile font from running away.
  static constexpr int32_t MaxSubshapeDepth = 16;
  static constexpr int32_t MaxCommands = 100000;  // per top-level shape
  static constexpr int32_t MaxPositions = 1024;   // position stack entries

 private:
  struct TRun;
  void ReplaceFont(std::shared_ptr<TVxShxFontFile> Font);
  void ReplaceBigFont(std::shared_ptr<TVxShxFontFile> Font);
  // The height of the big font measured from its first shapes.
  int32_t MeasureBigFont();
  void ClearCache();
  const TVxShxStruct* Lookup(uint16_t Code, bool ByRawCode, bool& FromBig) const;
  void RunShape(uint16_t Code, TVxShxParams& Params, std::optional<double> ScaleOverride,
                bool ByRawCode, TRun& Run);
  void Interpret(const TVxShxStruct& Shape, TVxShxParams& Params, double S, bool ByRawCode,
                 TRun& Run);
  // Interprets Code at scale 1 for the shared glyphs.
  std::unique_ptr<TVxShxGlyph> MakeGlyph(uint16_t Code, bool ByRawCode);

  std::string FFileName;
  std::string FBigFileName;
  // The font files, shared with every other font naming the same file.
  std::shared_ptr<TVxShxFontFile> FFont;
  std::shared_ptr<TVxShxFontFile> FBigFont;
  bool FMeasuring = false;
  // The glyphs of the fonts held, and those this font has asked for.
  std::shared_ptr<TVxShxGlyphSet> FGlyphSet;
  std::unordered_map<uint32_t, const TVxShxGlyph*> FCache;
};

// ---------------------------------------------------------------------------
// Shared symbol fonts

// The folder searched for the shared fonts; at start-up the program's
// folder followed by "Fonts".  Another folder serves the fonts asked for
// after the change (those of the folder before stay alive).
void SetShxFontsDir(const std::string& Dir);
std::string GetShxFontsDir();
// The shared "GDT.SHX" and "Simplex.SHX" fonts, loaded on first use; null
// when not available (retried on the next call).
TVxShx* GetGdtShx();
TVxShx* GetSimplexShx();

// How many SHX font files read from disk have been parsed in this program
// run (a file counts again only when it changed on disk).
int64_t ShxFontFilesParsed();

// Path of the file Name in Dir, matched without regard to letter case when
// no file of exactly that name exists; empty when there is none.
std::string FindShxFile(const std::string& Dir, const std::string& Name);
