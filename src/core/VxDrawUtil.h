// Small drawing routines shared by the view, the entities and the dialogs:
// colour conversions, the contrasting colour, geometric pens, polylines and
// polygons through a view transform, point marks, object-snap markers and
// the previews of line types and line weights.  They draw on any canvas and
// reach the back buffer's own line drawing through its virtual MoveTo and
// LineTo.
#pragma once

#include <cstdint>
#include <vector>

#include "VxCanvas.h"
#include "util/VxGeoBase.h"

class TVxAxes;

inline constexpr int32_t HueMax = 180;
inline constexpr int32_t SatMax = 180;
inline constexpr int32_t LumMax = 180;

void RGBToHSL(TColor Color, int32_t& H, int32_t& S, int32_t& L);
// S and L are clamped to their ranges first (H is not).
TColor HSLToRGB(int32_t H, int32_t S, int32_t L);
// Black for clAppWorkSpace and clNone; otherwise the RGB complement.
TColor GetContrastColor(TColor Color);

// Makes Pen a geometric pen: square or round caps, the width and style, and
// a brush of the colour (BrushKind 0 solid, 1 hollow, 2.. hatch style
// BrushKind - 2).  False without a pen.
bool SetGeometricPen(TVxPen* Pen, TColor Color, uint8_t BrushKind, bool SquareCaps, int32_t Width,
                     TPenStyle Style);

// MoveTo the first point's pixel, LineTo every further one (at least two
// points).  False without canvas or axes.
bool DrawPolyline(TVxCanvas* Canvas, const TVxAxes* Axes, const TPoint2DArray& Points);
// Polygon through the pixels, only with more than two points.
bool DrawPolygon(TVxCanvas* Canvas, const TVxAxes* Axes, const TPoint2DArray& Points);

void DrawSquareMark(TVxCanvas* Canvas, int32_t X, int32_t Y, bool Filled, int32_t Size);
void DrawCircleMark(TVxCanvas* Canvas, int32_t X, int32_t Y, bool Filled, int32_t Size);
void DrawDiamondMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size);
void DrawPlusMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size);
void DrawCrossMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size);
void DrawTriangleMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size);
// The glyph of one object-snap mode bit (1 end point .. 512 tangent);
// nothing for 0 or for several bits.
void DrawOSnapMarker(TVxCanvas* Canvas, int32_t X, int32_t Y, TColor Color, int32_t Mode);

// A line-type pattern (dashes positive, gaps negative, dots zero) drawn
// across the middle of Rect, its longest element 20 pixels.
bool DrawLineTypePreview(TVxCanvas* Canvas, const TRect& Rect, const std::vector<float>& Pattern);
// A solid geometric pen with square caps.
TVxPen CreateLineWeightPen(int32_t Width, TColor Color);
bool DrawLineWeightPreview(TVxCanvas* Canvas, const TRect& Rect, int32_t Width);
