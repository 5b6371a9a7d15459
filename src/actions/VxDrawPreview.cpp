/*
 * Draws preview entities and reads typed angles for the drawing commands.
 */
#include "VxDrawPreview.h"

#include <cmath>

#include "VxStrings.h"
#include "VxLayout.h"
#include "VxUnits.h"

void VxPaintPreview(TVxEntity* Entity, TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Entity || !Layout || !Entity->GetVisible()) return;
  Entity->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}

namespace {

bool Finite(double V) { return std::isfinite(V); }

}  // namespace

// Degrees is written only on success, so a caller keeps its old value after unreadable or
// non-finite input. Without a document or its units the text is read as degrees.
bool VxReadRelativeAngle(const TVxDocument* Document, const std::string& Text, double& Degrees) {
  const std::string S = vxtext::Trim(Text);
  const TVxAngleUnit Unit =
      Document && Document->Units() ? Document->Units()->AngUnit() : auDegrees;
  double V = 0;
  if (S.empty() || !StrToAngle(S, Unit, V) || !Finite(V)) return false;
  Degrees = V;
  return true;
}
