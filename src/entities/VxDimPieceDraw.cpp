/*
 * Draws plain dimension pieces directly in pixels and decides which pieces qualify. LookOf is
 * asked first, with the entity of the kind; its Shown, Straight, Color and FillStyle tell the
 * caller whether and how to use the drawing functions. Those set the pen and brush they need
 * themselves and do not look at the entity again.
 */
#include "VxDimPieceDraw.h"

#include <algorithm>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxLine.h"
#include "VxPaintFrame.h"
#include "VxPoint.h"
#include "VxSolid.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLayers.h"

namespace vxdim {

namespace {

// TVxEntity::Draw's own tests, for an entity outside any update.
bool DrawsAtAll(const TVxEntity* E, int32_t Flags) {
  // The layer's Plot setting counts only under dfPlot, and an entity without a layer passes.
  if (E->GetFlag(efSelectedOnly) && !E->GetFlag(efSelected)) return false;
  if (!E->IsVisible()) return false;
  const TVxLayer* L = E->Layer();
  return !((Flags & dfPlot) && L && !L->Plot());
}

}  // namespace

TPieceLook LookOf(const TVxEntity* E, uint8_t Kind, const TVxPaintFrame* Frame, IVxAxes* Axes,
                  double Scale, int32_t Flags) {
  TPieceLook L;
  // Set even for a hidden piece, so that "not shown" is a worked-out answer too.
  L.Known = true;
  L.Shown = DrawsAtAll(E, Flags);
  if (!L.Shown) return L;
  L.Color = E->GetDrawColor(Flags);
  // Shown and Color are already filled in here; Straight stays false, which sends the piece
  // through its entity.
  if (!Frame || !Frame->Bitmap() || !Frame->Canvas32() || E->GetFlag(efSelected)) return L;
  // The casts below are unchecked, so E must be of the class that Kind stands for. Every kind
  // other than the arrow and the definition point is read as a TVxLine.
  switch (Kind) {
    case pkArrow: {
      // TVxSolid::DoDraw: the outline filled, no stroke.
      L.FillStyle = static_cast<const TVxSolid*>(E)->GetFillStyle();
      L.Straight = true;
      break;
    }
    case pkDefPoint:
      L.Straight = static_cast<const TVxPoint*>(E)->States() == TVxPointStates{psPoint};
      break;
    default: {
      // TVxFigure::DoDraw of an open figure without dashes, with a solid
      // pen one pixel wide.
      const auto* F = static_cast<const TVxLine*>(E);
      const float PenWidth = F->GetPenWidth();
      if (F->UsePenStyle() || F->GetFilled() || F->HasLineTypePattern() ||
          (NotEqual(PenWidth, 0.0) && PenWidth > 0))
        break;
      if (Frame->LineWeightsShown(F) && F->GetPenPixels(Axes, Scale, F->GetActualLineWeight()) != 1)
        break;
      L.Straight = true;
      break;
    }
  }
  return L;
}

void DrawLineStraight(TVxCanvas* Canvas, const TVxPaintFrame& Frame, const TPoint2D* P,
                      TColor Color) {
  const TVxPixelMapper& Map = Frame.Map();
  const TRect2D B = MakeBoundsRect(P[0], P[1]);
  bool OnePixel = false;
  TPoint At{0, 0};
  if (IsValidRect(B)) {
    const int32_t X1 = Map.X(B.X1), X2 = Map.X(B.X2);
    const int32_t Y1 = Map.Y(B.Y2), Y2 = Map.Y(B.Y1);
    int32_t CW = 0, CH = 0;
    if (Frame.Extent(CW, CH)) {
      // The margin keeps lines just past the edge: at a width of 800 a leftmost pixel of 803 is
      // still drawn, 804 is not.
      constexpr int32_t Reach = 3;
      if (std::min(X1, X2) > CW + Reach || std::max(X1, X2) < -Reach ||
          std::min(Y1, Y2) > CH + Reach || std::max(Y1, Y2) < -Reach)
        return;
    }
    OnePixel = X1 == X2 && Y1 == Y2;
    At = TPoint{X1, Y1};
  }
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Canvas->Brush().Style = bsClear;
  Pen.Geometric = false;
  Pen.Width = 1;
  Pen.Color = Color;
  Pen.Style = psSolid;
  if (OnePixel) {
    // The margin lets a pixel outside the buffer get this far, hence the null test.
    if (TColor32* Pixel = Frame.Bitmap()->PixelAt(At.X, At.Y)) *Pixel = Color32(Color);
    return;
  }
  // Uses the end points, not the box corners, which would lose the slope's direction.
  Frame.Canvas32()->Line(Map.X(P[0].X), Map.Y(P[0].Y), Map.X(P[1].X), Map.Y(P[1].Y));
}

void DrawArrowStraight(TVxCanvas* Canvas, const TVxPaintFrame& Frame, const TPoint2D* P,
                       int32_t FillStyle, TColor Color) {
  if (FillStyle == bsClear) return;
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Style = psClear;
  Canvas->Brush().Color = Color;
  // Values from 0 to 7 are taken as brush styles, anything else fills solid.
  Canvas->Brush().Style =
      (FillStyle >= 0 && FillStyle < 8) ? static_cast<TBrushStyle>(FillStyle) : bsSolid;
  const TVxPixelMapper& Map = Frame.Map();
  const TPoint A = Map.Point(P[0]), B = Map.Point(P[1]), C = Map.Point(P[2]);
  // Twice the signed area in pixels: (0,0), (4,0), (0,3) give 12. The factors are widened to 64
  // bits before multiplying, against overflow.
  const int64_t Area = (static_cast<int64_t>(B.X) - A.X) * (static_cast<int64_t>(C.Y) - A.Y) -
                       (static_cast<int64_t>(B.Y) - A.Y) * (static_cast<int64_t>(C.X) - A.X);
  if (Area == 0) return;
  int32_t CW = 0, CH = 0;
  if (Frame.Extent(CW, CH) && (std::max({A.X, B.X, C.X}) < -1 || std::min({A.X, B.X, C.X}) > CW ||
                               std::max({A.Y, B.Y, C.Y}) < -1 || std::min({A.Y, B.Y, C.Y}) > CH))
    return;
  // Reused from call to call on each thread, which saves an allocation per arrowhead.
  static thread_local TPointArray Pixels;
  Pixels.assign({A, B, C, A});
  Canvas->Polygon(Pixels);
}

void DrawDefPointStraight(TVxCanvas* Canvas, IVxAxes* Axes, const TPoint2D& P, TColor Color) {
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Geometric = false;
  Pen.Width = 1;
  Pen.Style = psSolid;
  Pen.Color = Color;
  Canvas->Brush().Style = bsClear;
  Canvas->SetPixel(Axes->XToPixel(P.X), Axes->YToPixel(P.Y), Color);
}

}  // namespace vxdim
