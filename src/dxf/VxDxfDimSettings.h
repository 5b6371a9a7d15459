// Dimension settings that the DXF reader and writer treat alike.
#pragma once

#include <cstdint>

// The decimal separator of a dimension's text by its character code in a
// file ($DIMSEP, DIMSTYLE 278): a printable ASCII character (the blank
// included) stands; 0, which some programs write, and every other code mean
// the default, a comma (44).
inline char DxfDimDecimal(int64_t Code) {
  return Code >= 0x20 && Code < 0x7F ? static_cast<char>(Code) : ',';
}
