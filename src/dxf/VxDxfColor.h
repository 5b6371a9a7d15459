// True colours in DXF files.  Group 420 holds 0x00RRGGBB, while a TColor
// holds red in its low byte (0x00BBGGRR): every 420 written or read passes
// through these two, so that other programs see the colour the drawing
// shows.
#pragma once

#include <cstdint>

#include "VxGraphics.h"

inline int32_t DxfTrueColor(TColor Color) {
  const uint32_t C = static_cast<uint32_t>(Color);
  return static_cast<int32_t>(((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF));
}

inline TColor TrueColorFromDxf(int32_t Value) {
  // The same swap of the outer bytes; what lies above 24 bits is dropped.
  return static_cast<TColor>(DxfTrueColor(static_cast<TColor>(Value)));
}
