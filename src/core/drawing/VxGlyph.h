// The glyphs that laid-out texts point at.  A font's glyph is made once per
// program run and kept, unchanged, for as long as the program runs, so that
// every text of every drawing showing the character shares it and may keep
// a plain pointer to it; only a glyph that cannot be shared (an SHX shape
// whose strokes depend on its size) is owned by the text that shows it.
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
