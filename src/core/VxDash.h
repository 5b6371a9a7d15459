// Dash generation along a path: a tessellated path, a dash pattern and a
// scale become the visible pieces (dashes as segments, dots as zero-length
// segments).  The phase of the pattern goes on across the vertices of the
// path, so a dash or gap that reaches a corner continues along the next leg.
#pragma once

#include <cstdint>

#include "VxGeoBase.h"

// At most this many pieces are made for one path; a path that would need
// more (a dense pattern on a very long path) is drawn solid.
inline constexpr int64_t MaxDashPieces = 100000;

// The pieces of Path drawn with Pattern (positive: dash length, negative:
// gap, 0: dot) at Scale (a scale below 0 or within 0.001 of 0 counts as 1).
// Pieces come in path order.  Paths of two points and longer paths follow
// slightly different rules at their ends (see the implementation).
TSegment2DArray GenerateDashes(const TPoint2DArray& Path, const TSingleDynArray& Pattern,
                               double Scale);

// Empties List; False when it was empty already.
bool FreeDashList(TSegment2DArray& List);
