/*
 * Converts colours, sets up pens and draws polylines, point marks, snap glyphs and previews
 * straight onto the canvas it is given. World points go through the axes to pixels, while marks
 * and glyphs take pixel positions and build their corners as offsets from them. Pen and brush
 * belong to the canvas: several routines overwrite them and none puts the old values back, so a
 * caller that needs its own must set them again. The plus and cross marks also read the pen's
 * width, so it has to be set before they are called.
 */
#include "VxDrawUtil.h"

#include <algorithm>
#include <cmath>

#include "VxAxes.h"
#include "VxPixelOffsets.h"

namespace {

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The value must fit in 32 bits.
int32_t RoundInt(double V) { return static_cast<int32_t>(std::lround(V)); }

// The canvas's own (non-virtual) line drawing, used by the marks.
void PlainLine(TVxCanvas* C, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // The class-qualified calls switch off virtual dispatch, so an override in a derived canvas does
  // not run for these lines.
  C->TVxCanvas::MoveTo(X1, Y1);
  C->TVxCanvas::LineTo(X2, Y2);
}

}  // namespace

void RGBToHSL(TColor Color, int32_t& H, int32_t& S, int32_t& L) {
  const TColor C = ColorToRGB(Color);
  const double R = GetRValue(C) / 255.0, G = GetGValue(C) / 255.0, B = GetBValue(C) / 255.0;
  const double Mx = std::max({R, G, B}), Mn = std::min({R, G, B});
  const double Ll = (Mx + Mn) / 2;
  double Hh = 0, Ss = 0;
  // For a grey the spread D would be zero and both divisions would fail, so hue and saturation
  // stay 0.
  if (!IsEqual(Mx, Mn)) {
    const double D = Mx - Mn;
    Ss = Ll < 0.5 ? D / (Mx + Mn) : D / (2 - Mx - Mn);
    // The largest channel picks the third of the colour circle, counted in sixths: red around 0,
    // green around 2, blue around 4.
    if (Mx == R)
      Hh = (G - B) / D;
    else if (Mx == G)
      Hh = (B - R) / D + 2;
    else
      Hh = (R - G) / D + 4;
    Hh /= 6;
    // Hue is negative when red is largest and blue exceeds green. RGB (255, 0, 128) gives -0.084,
    // which becomes 0.916 and an H of 165.
    if (Hh < 0) Hh += 1;
  }
  // Rounding can give H = 180, as for RGB (255, 0, 1); HSLToRGB turns 180 into the same colour as
  // 0.
  H = RoundInt(HueMax * Hh);
  S = RoundInt(SatMax * Ss);
  L = RoundInt(Ll * LumMax);
}

// Q and P are the highest and lowest channel levels, and each channel reads its level at a third
// of a turn from the next. H 60, S 180, L 90 gives Q = 1 and P = 0, hence pure green.
TColor HSLToRGB(int32_t H, int32_t S, int32_t L) {
  S = std::clamp(S, 0, SatMax);
  L = std::clamp(L, 0, LumMax);
  const double Hh = double(H) / HueMax, Ss = double(S) / SatMax, Ll = double(L) / LumMax;
  if (IsEqual(Ss, 0.0)) {
    const int32_t V = std::min(RoundInt(Ll * 255), 255);
    return RGB(V, V, V);
  }
  const double Q = Ll > 0.5 ? Ll + Ss - Ll * Ss : Ll * (1 + Ss);
  const double P = 2 * Ll - Q;
  // T is wrapped by one turn at most, which is enough for H from -120 to 300.
  auto Channel = [&](double T) {
    if (T < 0)
      T += 1;
    else if (T > 1)
      T -= 1;
    double V;
    if (6 * T < 1)
      V = P + (Q - P) * 6 * T;
    else if (2 * T < 1)
      V = Q;
    else if (3 * T < 2)
      V = P + (Q - P) * (2.0 / 3 - T) * 6;
    else
      V = P;
    return std::clamp(RoundInt(V * 255), 0, 255);
  };
  return RGB(Channel(Hh + 1.0 / 3), Channel(Hh), Channel(Hh - 1.0 / 3));
}

TColor GetContrastColor(TColor Color) {
  if (Color == clAppWorkSpace || Color == clNone) return clBlack;
  const TColor C = ColorToRGB(Color);
  return RGB(255 - GetRValue(C), 255 - GetGValue(C), 255 - GetBValue(C));
}

bool SetGeometricPen(TVxPen* Pen, TColor Color, uint8_t BrushKind, bool SquareCaps, int32_t Width,
                     TPenStyle Style) {
  if (!Pen) return false;
  Pen->Geometric = true;
  Pen->Color = ColorToRGB(Color);
  Pen->BrushKind = BrushKind;
  Pen->EndCap = SquareCaps ? pcSquare : pcRound;
  Pen->Width = Width;
  Pen->Style = Style;
  return true;
}

// Fewer than two points still returns true with nothing drawn; false means only a missing canvas
// or axes.
bool DrawPolyline(TVxCanvas* Canvas, const TVxAxes* Axes, const TPoint2DArray& Points) {
  if (!Canvas || !Axes) return false;
  if (Points.size() < 2) return true;
  Canvas->MoveTo(Axes->XToPixel(Points[0].X), Axes->YToPixel(Points[0].Y));
  for (size_t I = 1; I < Points.size(); ++I)
    Canvas->LineTo(Axes->XToPixel(Points[I].X), Axes->YToPixel(Points[I].Y));
  return true;
}

bool DrawPolygon(TVxCanvas* Canvas, const TVxAxes* Axes, const TPoint2DArray& Points) {
  if (!Canvas || !Axes) return false;
  if (Points.size() > 2) Canvas->Polygon(Axes->PointsToPixels(Points));
  return true;
}

// The marks are drawn around a pixel that may lie at the ends of the int
// range (the view holds a far point's pixel there): every corner is an
// offset from it that saturates (PixelOffset, RectAroundPixel).

void DrawSquareMark(TVxCanvas* Canvas, int32_t X, int32_t Y, bool Filled, int32_t Size) {
  Canvas->Brush().Style = Filled ? bsSolid : bsClear;
  const TRect R = RectAroundPixel(TPoint{X, Y}, Size);
  Canvas->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

void DrawCircleMark(TVxCanvas* Canvas, int32_t X, int32_t Y, bool Filled, int32_t Size) {
  Canvas->Brush().Style = Filled ? bsSolid : bsClear;
  const TRect R = RectAroundPixel(TPoint{X, Y}, Size);
  Canvas->Ellipse(R.Left, R.Top, R.Right, R.Bottom);
}

void DrawDiamondMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size) {
  const TPoint C{X, Y};
  // The first corner is repeated at the end to close the outline.
  Canvas->Polyline({PixelOffset(C, 0, Size), PixelOffset(C, Size, 0), PixelOffset(C, 0, -Size),
                    PixelOffset(C, -Size, 0), PixelOffset(C, 0, Size)});
}

namespace {

// A line between two offsets from C, saturated.
void MarkLine(TVxCanvas* Canvas, const TPoint& C, int32_t DX1, int32_t DY1, int32_t DX2,
              int32_t DY2) {
  const TPoint A = PixelOffset(C, DX1, DY1), B = PixelOffset(C, DX2, DY2);
  PlainLine(Canvas, A.X, A.Y, B.X, B.Y);
}

}  // namespace

void DrawPlusMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size) {
  // W is 1 for an odd pen width and 0 for an even one, and lengthens only the far end: with Size 6
  // and width 1 the arms run from -6 to 7.
  const int32_t W = Canvas->Pen().Width & 1;
  const TPoint C{X, Y};
  MarkLine(Canvas, C, -Size, 0, PixelAdd(Size, W), 0);
  MarkLine(Canvas, C, 0, -Size, 0, PixelAdd(Size, W));
}

void DrawCrossMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size) {
  const int32_t W = Canvas->Pen().Width & 1;
  const TPoint C{X, Y};
  const int32_t Far = PixelAdd(Size, W);
  MarkLine(Canvas, C, -Size, -Size, Far, Far);
  MarkLine(Canvas, C, -Size, Size, Far, -Far);
}

void DrawTriangleMark(TVxCanvas* Canvas, int32_t X, int32_t Y, int32_t Size) {
  // The corners lie at distance Size from the centre, forming an equilateral triangle. Size 8
  // gives D = 7 and H = 4, so the corners are (7, 4), (-7, 4) and (0, -8).
  const int32_t D = RoundInt(Size / 2.0 * std::sqrt(3.0));
  const int32_t H = RoundInt(Size / 2.0);
  const TPoint C{X, Y};
  Canvas->Polyline({PixelOffset(C, D, H), PixelOffset(C, -D, H), PixelOffset(C, 0, -Size),
                    PixelOffset(C, D, H)});
}

void DrawOSnapMarker(TVxCanvas* Canvas, int32_t X, int32_t Y, TColor Color, int32_t Mode) {
  if (!Canvas || Mode == 0) return;
  TVxPen& Pen = Canvas->Pen();
  // Pen is a reference to the canvas's own pen, so this clears settings left by earlier drawing,
  // and each width set below takes effect at once.
  Pen = TVxPen{};
  Pen.Color = Color;
  Canvas->Brush().Style = bsClear;
  const TPoint C{X, Y};
  auto At = [&C](int32_t DX, int32_t DY) { return PixelOffset(C, DX, DY); };
  auto Line = [&](int32_t DX1, int32_t DY1, int32_t DX2, int32_t DY2) {
    MarkLine(Canvas, C, DX1, DY1, DX2, DY2);
  };
  switch (Mode) {
    case 1:
      Pen.Width = 2;
      DrawSquareMark(Canvas, X, Y, false, 6);
      break;
    case 2:
      Pen.Width = 2;
      DrawTriangleMark(Canvas, X, Y, 8);
      break;
    case 4:
      Pen.Width = 1;
      DrawCircleMark(Canvas, X, Y, false, 7);
      break;
    case 8:
      Pen.Width = 2;
      Canvas->Polyline({At(-7, -5), At(0, -5), At(0, -1), At(5, -1), At(5, 6), At(-1, 6), At(-1, 2),
                        At(-6, 2), At(-6, -6)});
      break;
    case 16:
      Pen.Width = 2;
      DrawDiamondMark(Canvas, X, Y, 7);
      break;
    case 32:
      Pen.Width = 1;
      DrawCircleMark(Canvas, X, Y, false, 7);
      DrawCrossMark(Canvas, X, Y, 6);
      break;
    case 64:
      Pen.Width = 2;
      Line(-6, 6, -6, -6);
      Line(-6, 6, 6, 6);
      Line(0, 0, -6, 0);
      Line(0, 0, 0, 6);
      break;
    case 128:
      Pen.Width = 1;
      Line(-5, -6, 5, 6);
      Line(5, -6, -5, 6);
      Pen.Width = 2;
      Line(-5, -6, 5, -6);
      Line(-5, 6, 5, 6);
      break;
    case 256:
      Pen.Width = 2;
      DrawCrossMark(Canvas, X, Y, 6);
      break;
    case 512: {
      Pen.Width = 2;
      Line(-7, -3, 7, -3);
      Pen.Width = 1;
      const TRect R = RectAroundPixel(C, -5, -2, 6, 9);
      Canvas->Ellipse(R.Left, R.Top, R.Right, R.Bottom);
      break;
    }
    // A combined mode such as 3 draws nothing, but the pen and brush have already been changed.
    default: break;
  }
}

bool DrawLineTypePreview(TVxCanvas* Canvas, const TRect& R, const std::vector<float>& Pattern) {
  if (!Canvas) return false;
  const int32_t Y = (R.Top + R.Bottom) / 2;
  Canvas->Pen() = TVxPen{};
  auto Dash = [&](int32_t X1, int32_t X2) {
    Canvas->MoveTo(X1, Y);
    Canvas->LineTo(X2, Y);
  };
  if (Pattern.size() < 2) {
    Dash(R.Left, R.Right);
    return true;
  }
  std::vector<double> P(Pattern.begin(), Pattern.end());
  // The smallest non-zero magnitude; it stays 0 when no element has a usable length.
  double Shortest = 0;
  for (double E : P)
    if (std::isfinite(E) && E != 0 && (Shortest == 0 || std::fabs(E) < Shortest))
      Shortest = std::fabs(E);
  if (Shortest == 0) {
    // Dots only: a dotted line, one dot every four pixels.
    for (int32_t X = R.Left; X < R.Right; X += 4) Canvas->SetPixel(X, Y, clBlack);
    return true;
  }
  double Largest = 0;
  for (double& E : P) {
    // A non-finite element becomes zero and is therefore drawn as a dot.
    if (!std::isfinite(E)) E = 0;
    E /= Shortest;
    Largest = std::max(Largest, std::fabs(E));
  }
  // Proportions are kept: {0.5, -0.25} becomes {2, -1} and then {20, -10}. With one element 20
  // pixels long, every pass through the pattern advances X, so the loop below ends.
  for (double& E : P) E *= 20 / Largest;

  auto Len = [&](size_t I) { return std::abs(RoundInt(P[I])); };
  int32_t X = R.Left;
  // Remaining is the room left after element I, that is R.Right - X - Len(I). The loop thus draws
  // only elements that end before the right edge.
  int64_t Remaining = int64_t(R.Right) - R.Left - Len(0);
  size_t I = 0;
  while (Remaining > 0) {
    const double E = P[I];
    const int32_t N = Len(I);
    if (E >= 0) {
      // A dash that rounds to no pixels also shows as a dot.
      if (N == 0)
        Canvas->SetPixel(X, Y, clBlack);
      else
        Dash(X, X + N);
    }
    I = (I + 1) % P.size();
    Remaining -= Len(I);
    X += N;
  }
  // The element that reaches the edge is cut there. With {20, -10} over 0 to 100, dashes start at
  // 0, 30 and 60, and the last runs from 90 to 100.
  if (P[I] > 0) Dash(X, R.Right);
  return true;
}

TVxPen CreateLineWeightPen(int32_t Width, TColor Color) {
  TVxPen Pen;
  SetGeometricPen(&Pen, Color, 0, true, Width, psSolid);
  return Pen;
}

bool DrawLineWeightPreview(TVxCanvas* Canvas, const TRect& R, int32_t Width) {
  if (!Canvas) return false;
  // The pen is assigned by value and stays on the canvas after the preview is drawn.
  Canvas->Pen() = CreateLineWeightPen(Width, clBlack);
  const int32_t Y = (R.Top + R.Bottom) / 2;
  Canvas->MoveTo(R.Left, Y);
  Canvas->LineTo(R.Right, Y);
  return true;
}
