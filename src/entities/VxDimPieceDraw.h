// The plain pieces of a dimension (its lines, filled arrowheads and
// definition points) drawn straight from their points onto a back buffer,
// as the entity of their kind would draw them there, and the look that
// tells whether a piece may be drawn so.
#pragma once

#include <cstdint>

#include "VxEntity.h"

class TVxCanvas;
class TVxPaintFrame;
class IVxAxes;

namespace vxdim {

// The kinds of plain pieces.
enum : uint8_t { pkEntity, pkDimLine, pkExtLine1, pkExtLine2, pkArrow, pkDefPoint };

// How the pieces of a kind draw in the paint of one dimension, worked out
// from the kind's entity once the dimension owns it: whether its Draw
// draws at all, and whether the piece goes straight onto the back buffer
// (a plain look: not selected, a solid 1-pixel pen, a plain point) with
// the entity's colour and fill, or through the entity moved to its points.
struct TPieceLook {
  bool Known = false;
  bool Shown = false;
  bool Straight = false;
  TColor Color = 0;
  int32_t FillStyle = 0;
};

// The look of the pieces of Kind drawn by E, the kind's entity owned by
// the dimension, in the paint of Frame (null outside a paint frame).
TPieceLook LookOf(const TVxEntity* E, uint8_t Kind, const TVxPaintFrame* Frame, IVxAxes* Axes,
                  double Scale, int32_t Flags);

// A line piece as TVxFigure::DoDraw strokes it with a solid 1-pixel pen on
// a back buffer: nothing when its box lies off the buffer, one pixel when
// the box is within one, else the segment.
void DrawLineStraight(TVxCanvas* Canvas, const TVxPaintFrame& Frame, const TPoint2D* P,
                      TColor Color);

// A filled arrowhead as TVxSolid::DoDraw fills it (a triangle: its fourth
// corner is its third).  A triangle of no area in pixels, or one wholly
// off the buffer, fills no pixel: the canvas is not asked.
void DrawArrowStraight(TVxCanvas* Canvas, const TVxPaintFrame& Frame, const TPoint2D* P,
                       int32_t FillStyle, TColor Color);

// A definition point as TVxPoint::DoDraw draws a plain point.
void DrawDefPointStraight(TVxCanvas* Canvas, IVxAxes* Axes, const TPoint2D& P, TColor Color);

}  // namespace vxdim
