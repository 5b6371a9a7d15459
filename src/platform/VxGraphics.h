// Basic graphic values shared by the canvas, the back buffer, the cursor and
// the drawing panel: device points and rectangles, colours in the Windows
// layouts the drawing code relies on, pen, brush and input enumerations.
#pragma once

#include <cstdint>
#include <vector>

class QColor;

// ---------------------------------------------------------------------------
// Device points and rectangles (pixels, rows growing downwards).

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

using TPointArray = std::vector<TPoint>;

// A rectangle of pixels: Left and Top inside, Right and Bottom just outside.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return TRect{Left, Top, Right, Bottom};
}

// ---------------------------------------------------------------------------
// Colours

// $00BBGGRR: red in the lowest byte.  Negative values ($80000000 + index)
// name a system colour; clNone and clDefault are markers.
using TColor = int32_t;

// A pixel as the back buffer stores it: blue in the lowest byte, then green,
// red and alpha (the layout of QImage::Format_ARGB32).
using TColor32 = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr int32_t GetRValue(TColor C) { return C & 0xFF; }
inline constexpr int32_t GetGValue(TColor C) { return (C >> 8) & 0xFF; }
inline constexpr int32_t GetBValue(TColor C) { return (C >> 16) & 0xFF; }
inline constexpr TColor RGB(int32_t R, int32_t G, int32_t B) {
  return (R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16);
}

// The RGB value ($00BBGGRR) of a system colour index (the low byte of a
// system colour); a fixed light theme, the same on every machine.
TColor GetSysColor(int32_t Index);
// A system colour resolved to its RGB value; clNone and clDefault give
// black; every other colour is returned with its high byte cleared.
TColor ColorToRGB(TColor Color);
// The pixel value of a colour: system colours resolved, red and blue in the
// back buffer's places, alpha $FF.
TColor32 Color32(TColor Color);
// The colour as Qt takes it (opaque).
QColor ToQColor(TColor Color);
// A pixel value as a colour (alpha dropped).
TColor FromColor32(TColor32 Value);

// ---------------------------------------------------------------------------
// Pens and brushes

enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};

// Raster operations of a pen, in the GDI order (R2_BLACK .. R2_WHITE).
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

enum TVxFillMode : uint8_t { fmAlternate, fmWinding };

// ---------------------------------------------------------------------------
// Fonts

// The style bits of a font, shared by the canvas font and the TrueType font
// of the text styles.
enum TVxFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// A set of TVxFontStyle bits.
using TVxFontStyles = uint32_t;

// ---------------------------------------------------------------------------
// Input

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Shift state bits.
enum TShiftStateBit : uint16_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = uint16_t;

enum TVxMouseKind : uint8_t { mkMouseDown, mkMouseMove, mkMouseUp };

enum TScrollCode : uint8_t {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// Virtual key codes handed to key callbacks.
enum TVxVirtualKey : uint16_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F12 = 0x7B
};

// Cursor numbers: the entries of the cursor list (see VxCursor.h).
inline constexpr int32_t crDefault = 0;
inline constexpr int32_t crNone = -1;
inline constexpr int32_t crArrow = -2;
inline constexpr int32_t crVxIdle = -101;
inline constexpr int32_t crVxDraw = -102;
inline constexpr int32_t crVxPick = -103;
inline constexpr int32_t crVxPan = -104;
inline constexpr int32_t crVxZoom = -105;
