#include "VxGraphics.h"

#include <QColor>

namespace {

// A light desktop theme: one fixed set of system colours.
constexpr TColor SysColors[] = {
    RGB(200, 200, 200),  // 0 scroll bar
    RGB(0, 0, 0),        // 1 background
    RGB(153, 180, 209),  // 2 active caption
    RGB(191, 205, 219),  // 3 inactive caption
    RGB(240, 240, 240),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(100, 100, 100),  // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(0, 0, 0),        // 9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application work space
    RGB(51, 153, 255),   // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(67, 78, 84),     // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3-D dark shadow
    RGB(227, 227, 227),  // 22 3-D light
    RGB(0, 0, 0),        // 23 info text
    RGB(255, 255, 225),  // 24 info background
};

}  // namespace

TColor GetSysColor(int32_t Index) {
  if (Index < 0 || Index >= static_cast<int32_t>(std::size(SysColors))) return clBlack;
  return SysColors[Index];
}

TColor ColorToRGB(TColor Color) {
  if (Color == clNone || Color == clDefault) return clBlack;
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return Color & 0xFFFFFF;
}

TColor32 Color32(TColor Color) {
  if (Color < 0) Color = GetSysColor(Color & 0xFF);
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(Color)) << 16) |
         (static_cast<uint32_t>(GetGValue(Color)) << 8) | static_cast<uint32_t>(GetBValue(Color));
}

QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColor FromColor32(TColor32 Value) {
  return RGB((Value >> 16) & 0xFF, (Value >> 8) & 0xFF, Value & 0xFF);
}
