// A hatch's pattern line as a DXF HATCH holds it, shared by the writer and
// the reader so that what is read is what the writer gives again.
#pragma once

#include "VxGeoBase.h"

class TVxPatternLine;

// A pattern line in the file's terms: its angle (the hatch angle added),
// its base point and its offset in drawing units, the base point turned by
// the hatch angle, the offset along the drawing's axes.
struct TVxDxfPatternLine {
  double Angle = 0;
  TPoint2D Base;
  TPoint2D Offset;
};

// The line Line of a hatch of scale Scale and angle Turn, as it is written.
TVxDxfPatternLine DxfPatternLineOf(const TVxPatternLine& Line, double Scale, double Turn);

// Line as read from File, for a hatch of Scale and Turn: its own angle, base
// point and offset unturned and at scale 1.  Where the values worked back
// would be written an ulp or two away from the file's, a neighbour of them
// (a few ulps off) that is written as the file gives them is taken, so that
// a drawing saved, opened and saved again writes the same numbers.
void DxfPatternLineFromFile(TVxPatternLine& Line, const TVxDxfPatternLine& File, double Scale,
                            double Turn);
