// The glyphs that laid-out texts point at.  A font's glyph is made once for
// the font files it comes from, in a glyph set shared by every font object
// reading those files, and stays unchanged while its set lives: every text
// of every drawing showing the character shares it and keeps a plain
// pointer to it, holding the set as long as it does.  A set nobody holds
// any more (no font object, no laid-out text) is freed, and a font file
// replaced on disk is read into a new set.  Only a glyph that cannot be
// shared (an SHX shape whose strokes depend on its size) is owned by the
// text that shows it.
#pragma once

#include <cstdint>

#include "VxGeoBase.h"

enum TVxGlyphKind : uint8_t {
  gkShx,  // TVxShxGlyph: strokes of an SHX shape at scale 1
  gkTTF,  // TVxTTFGlyph: the contours of a TrueType outline
  gkRaw   // TVxRawGlyph: strokes already placed, owned by one text
};

struct TVxGlyph {
  explicit TVxGlyph(TVxGlyphKind AKind) : Kind(AKind) {}
  TVxGlyphKind Kind;
};

// Strokes laid out for one text at its own size (see TVxGlyph).
struct TVxRawGlyph : TVxGlyph {
  TVxRawGlyph() : TVxGlyph(gkRaw) {}
  TPoint2DArrays Strokes;
};
