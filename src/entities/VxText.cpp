/*
 * Lays out a string as glyph outlines inside a box, then draws, picks, edits and stores it.
 * Setters ask BeforeModify, change a field, call Update or Invalidate where the picture depends on
 * it, and end with AfterModify. Regenerate rebuilds FGlyphs and the box sizes from the contents,
 * style and parameters; DoUpdate takes the bounds from the frame around that box. Drawing and hit
 * testing read this cached layout, so fields changed directly need a regeneration before the
 * layout matches them. Mirroring lays the text out repeatedly to find the alignment that fits.
 */
#include "VxText.h"

#include <algorithm>
#include <cmath>

#include "VxDocument.h"
#include "VxBitmap.h"
#include "VxEntityFit.h"
#include "VxHatchBitmaps.h"
#include "VxFigure.h"
#include "VxLayout.h"
#include "drawing/VxTTF.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLineWeights.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxSameValue.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

constexpr double TextEps = 1e-8;

double RealAttrDef(const TVxXmlNode* Node, const char* Name, double Default) {
  // The default also replaces a value that was read but is infinite or not a number.
  const double V = vxstyles::FloatAttr(Node, Name, Default);
  return std::isfinite(V) ? V : Default;
}

// The unit vector from A to B, zero for equal points.
TPoint2D UnitFrom(const TPoint2D& A, const TPoint2D& B) {
  const double DX = B.X - A.X, DY = B.Y - A.Y;
  const double L = std::hypot(DX, DY);
  // Equal points have no direction, and dividing by their distance would give values that are not
  // numbers.
  if (L <= 0) return TPoint2D{0, 0};
  return TPoint2D{DX / L, DY / L};
}

// The closed box grown outward by Distance: each corner moves away from
// both of its neighbours.
void GrowBox(const TPoint2DArray& Box, double Distance, TPoint2DArray& Out) {
  Out.clear();
  if (Box.size() < 4) return;
  // A closed box repeats its first corner as a fifth point. Taking the neighbours modulo 4 leaves
  // that repeat out.
  const size_t N = 4;
  for (size_t I = 0; I < N; ++I) {
    const TPoint2D& C = Box[I];
    // For the corner (0, 0) with neighbours (10, 0) and (0, 5), A is (-1, 0) and B is (0, -1), so
    // a Distance of 1 gives (-1, -1). At right angles each side thus moves out by exactly
    // Distance.
    const TPoint2D A = UnitFrom(Box[(I + 1) % N], C);
    const TPoint2D B = UnitFrom(Box[(I + N - 1) % N], C);
    Out.push_back(TPoint2D{C.X + Distance * (A.X + B.X), C.Y + Distance * (A.Y + B.Y)});
  }
  ClosePolygon(Out);
}

// A 32-bit canvas is measured by its bitmap, any other by its device. False means that the size is
// unknown, and DoDraw then draws without its visibility and tiny text tests.
bool CanvasSize(TVxCanvas* Canvas, int32_t& W, int32_t& H) {
  if (auto* C32 = dynamic_cast<TVxCanvas32*>(Canvas)) {
    if (!C32->Bitmap()) return false;
    W = C32->Bitmap()->Width();
    H = C32->Bitmap()->Height();
    return true;
  }
  return Canvas->DeviceSize(W, H);
}

}  // namespace

TVxText::~TVxText() = default;

TVxTTF* TVxText::GlobalTextTTF() {
  // Made once, on the first call, and kept for the life of the program. Regenerate falls back on
  // it when the style supplies no font.
  static TVxTTF* Global = [] {
    auto* T = new TVxTTF();
    T->SetFontName("Arial");
    return T;
  }();
  return Global;
}

bool TVxText::UsesTextStyle(const TVxTextStyle* Style) const {
  if (!Style) return false;
  // A text without a style of its own counts as a user of the standard style, because ActualStyle
  // falls back to that.
  return ActualStyle() == Style;
}

// ---------------------------------------------------------------------------
// Properties

TVxColor* TVxText::EnsureFillColor() const {
  // The colour object is created on first need, even from a const getter, so its mere existence
  // does not mean that the text has a fill.
  if (FFillColor) return FFillColor.get();
  auto* Self = const_cast<TVxText*>(this);
  FFillColor = std::make_unique<TVxColor>();
  FFillColor->SetOwner(Self);
  FFillColor->SetDocument(GetDocument(), false);
  // Set before the hooks are installed, so creating the object is not reported as a modification
  // of the text.
  FFillColor->SetColorType(ctNone);
  // The hooks route changes made directly on the colour object through the text's own notices.
  // They hold a plain pointer to the text, which owns the colour.
  FFillColor->OnChanging() = [Self](TVxObject*, const std::string&, bool& Allow) {
    Allow = Self->BeforeModify("FillColor");
  };
  FFillColor->OnChanged() = [Self](TVxObject*, const std::string&) {
    Self->Invalidate();
    Self->AfterModify("FillColor");
  };
  return FFillColor.get();
}

TVxColor* TVxText::FillColor() const { return EnsureFillColor(); }

void TVxText::SetFillColor(TVxColor* Value) {
  if (!Value || Value == FFillColor.get()) return;
  if (!BeforeModify("FillColor")) return;
  TVxColor* C = EnsureFillColor();
  // The hooks are taken off during the copy and put back afterwards. Left on, they could ask
  // BeforeModify and report AfterModify a second time for one change.
  auto Changing = std::move(C->OnChanging());
  auto Changed = std::move(C->OnChanged());
  C->CopyFrom(Value);
  C->OnChanging() = std::move(Changing);
  C->OnChanged() = std::move(Changed);
  Invalidate();
  AfterModify("FillColor");
}

void TVxText::SetContents(const std::string& Value) {
  if (Value == FContents || !BeforeModify("Contents")) return;
  FContents = Value;
  Update(nullptr);
  AfterModify("Contents");
}

void TVxText::SetTextStyle(TVxTextStyle* Value) {
  if (Value == FTextStyle || !BeforeModify("TextStyle")) return;
  if (Value) {
    // Height and width factor are taken over only when the text had no style before. Going from
    // one style to another keeps the text's own values, while the two flags below follow every new
    // style. Clearing the style changes none of the four.
    if (!FTextStyle) {
      // A style of height 0 fixes none: the text keeps its own.
      if (Value->Height() > 0) FHeight = Value->Height();
      FWidthFactor = Value->WidthFactor();
    }
    FBackward = Value->Backward();
    FUpsidedown = Value->Upsidedown();
  }
  FTextStyle = Value;
  Update(nullptr);
  AfterModify("TextStyle");
}

void TVxText::SetPosition(const TPoint2D& Value) {
  // Compared as points, so a move that IsSamePoint does not tell apart raises no notice.
  if (IsSamePoint(FPosition, Value) || !BeforeModify("Position")) return;
  FPosition = Value;
  Update(nullptr);
  AfterModify("Position");
}

double TVxText::GetPositionCoord(int32_t Index) const {
  if (Index == 0) return FPosition.X;
  if (Index == 1) return FPosition.Y;
  return 0;
}

void TVxText::SetPositionCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  TPoint2D P = FPosition;
  (Index == 0 ? P.X : P.Y) = Value;
  // A single coordinate is reported under its own property name, not as Position.
  const char* Name = Index == 0 ? "PositionX" : "PositionY";
  if (IsSamePoint(FPosition, P) || !BeforeModify(Name)) return;
  FPosition = P;
  Update(nullptr);
  AfterModify(Name);
}

namespace {
// The common setter of a real: ignored when not accepted or unchanged.
template <class TSelf>
void SetReal(TSelf* Self, double& Field, double Value, bool Accepted, const char* Name) {
  // Infinite values and values that are not numbers are dropped silently, as they would spoil the
  // layout and the bounds.
  if (!Accepted || !std::isfinite(Value) || IsSameValue(Field, Value)) return;
  if (!Self->BeforeModify(Name)) return;
  Field = Value;
  Self->Update(nullptr);
  Self->AfterModify(Name);
}
}  // namespace

void TVxText::SetHeight(double Value) { SetReal(this, FHeight, Value, Value > 0, "Height"); }

void TVxText::SetWidthFactor(double Value) {
  SetReal(this, FWidthFactor, Value, Value > 0, "WidthFactor");
}

void TVxText::SetLineSpaceFactor(double Value) {
  SetReal(this, FLineSpaceFactor, Value, Value >= 0.25, "LineSpaceFactor");
}

void TVxText::SetRotation(double Value) { SetReal(this, FRotation, Value, true, "Rotation"); }

void TVxText::SetAlignment(TVxTextAlign Value) {
  // The range test relies on taBottomRight being the last alignment; MirrorReadable's loop does
  // too.
  if (Value > taBottomRight || Value == FAlignment || !BeforeModify("Alignment")) return;
  FAlignment = Value;
  Update(nullptr);
  AfterModify("Alignment");
}

void TVxText::SetAlignmentInt(int Value) {
  // Tested as an integer, before the cast could turn an out-of-range number into some valid
  // alignment.
  if (Value < 0 || Value > taBottomRight) return;
  SetAlignment(static_cast<TVxTextAlign>(Value));
}

void TVxText::SetBackward(bool Value) {
  if (Value == FBackward || !BeforeModify("Backward")) return;
  FBackward = Value;
  Update(nullptr);
  AfterModify("Backward");
}

void TVxText::SetUpsidedown(bool Value) {
  if (Value == FUpsidedown || !BeforeModify("Upsidedown")) return;
  FUpsidedown = Value;
  Update(nullptr);
  AfterModify("Upsidedown");
}

void TVxText::SetDrawFrame(bool Value) {
  if (Value == FDrawFrame || !BeforeModify("DrawFrame")) return;
  FDrawFrame = Value;
  // Redrawing is enough here: DoUpdate computes the bounds from the frame whether or not it is
  // drawn, so nothing needs a new layout.
  Invalidate();
  AfterModify("DrawFrame");
}

void TVxText::SetTag(const std::string& Value) {
  if (Value == FTag || !BeforeModify("Tag")) return;
  // The tag does not show in the picture, so neither Update nor Invalidate is called.
  FTag = Value;
  AfterModify("Tag");
}

TVxTextParams TVxText::GetTextParams() const {
  TVxTextParams P;
  P.WidthFactor = FWidthFactor;
  // The layout is given the line pitch as 5/3 of the factor: factor 1 becomes about 1.667, and the
  // smallest accepted factor, 0.25, about 0.417.
  P.LineSpacing = FLineSpaceFactor * 5.0 / 3.0;
  P.Rotation = FRotation;
  P.Alignment = FAlignment;
  P.Backward = FBackward;
  P.Upsidedown = FUpsidedown;
  return P;
}

// ---------------------------------------------------------------------------
// Regeneration

TVxTextStyle* TVxText::ActualStyle() const {
  // The text's own style comes first, then the standard one of the style table. The result is null
  // when there is no table, and callers must allow for that.
  if (FTextStyle) return FTextStyle;
  if (TVxTextStyles* Styles = GetTextStyles()) return Styles->Standard();
  return nullptr;
}

bool TVxText::Regenerate() {
  // Cleared before the test for empty contents, so that an emptied text keeps no glyphs of its
  // former layout.
  FGlyphs.Clear();
  FBoxWidth = 0;
  FBoxHeight = 0;
  if (FContents.empty()) return false;

  TVxShx* Shx = nullptr;
  TVxTTF* TTF = nullptr;
  if (TVxTextStyle* Style = ActualStyle()) {
    if (!Style->DrawsWithTTF())
      Shx = Style->Shx();
    else
      TTF = Style->DrawingTTF();
  }
  // Reached with neither font when there is no style or the style's own font is missing. An Shx
  // font takes precedence below whenever there is one.
  if (!Shx && !TTF) TTF = GlobalTextTTF();
  // Remembered for DrawGlyphs, which strokes Shx glyphs as open lines and fills the others.
  FIsShx = Shx != nullptr;
  const TVxTextParams Params = GetTextParams();
  TPoint2DArray Box;
  if (Shx)
    LayoutShxText(Shx, FContents, FPosition, FHeight, Params, FBoxWidth, FBoxHeight, Box, FGlyphs);
  else
    LayoutTTFText(TTF, FContents, FPosition, FHeight, Params, FBoxWidth, FBoxHeight, Box, FGlyphs);
  return true;
}

TPoint2DArray TVxText::Box() const {
  TPoint2DArray B = FGlyphs.Box();
  ClosePolygon(B);
  return B;
}

TPoint2DArray TVxText::Frame() const {
  TPoint2DArray F;
  // The margin is a fifth of the box height on each side: a box 10 high gets a frame 2 away from
  // it. Without a box the frame is empty.
  if (FGlyphs.HasBox()) GrowBox(Box(), 0.2 * FBoxHeight, F);
  return F;
}

TPoint2DArrays TVxText::Glyphs() const {
  TPoint2DArrays Out;
  FGlyphs.ForEachPiece([&](const TPoint2DArray& Points, std::span<const int32_t>) {
    Out.push_back(Points);
    // True asks for the next piece; HitTest returns false to stop early.
    return true;
  });
  return Out;
}

std::vector<std::vector<int32_t>> TVxText::GlyphCounts() const {
  std::vector<std::vector<int32_t>> Out;
  // One entry for each piece, in the same order as Glyphs: the point counts of its rings, or an
  // empty list for a piece without rings.
  FGlyphs.ForEachPiece([&](const TPoint2DArray&, std::span<const int32_t> Counts) {
    Out.emplace_back(Counts.begin(), Counts.end());
    return true;
  });
  return Out;
}

bool TVxText::DoUpdate(IVxAxes* Axes) {
  // Kept before the bounds are replaced: the area redrawn must cover the old place as well, or the
  // former picture would stay on the screen.
  const TRect2D Old = Bounds();
  if (!Regenerate()) return false;
  SetBounds(GetPointsBounds(Frame()));
  InvalidateWorldRect(UnionRects(Old, Bounds()), Axes);
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

void TVxText::DrawTiny(TVxCanvas* Canvas, IVxAxes* Axes, TColor Color) const {
  // A text of a pixel or two: the base line of its box.
  const TPoint2DArray Corners = FGlyphs.Box();
  if (Corners.size() < 4) return;
  const TPoint A = Axes->PointToPixel(Corners[0]);
  const TPoint B = Axes->PointToPixel(Corners[3]);
  const TColor C = GetFlag(efSelected) ? SelectionColor : Color;
  // Both ends fall on one pixel, so a dot stands for the line.
  if (A.X == B.X && A.Y == B.Y) {
    if (auto* C32 = dynamic_cast<TVxCanvas32*>(Canvas); C32 && C32->Bitmap()) {
      // PixelAt may give null, so the pointer is tested before the pixel is written.
      if (TColor32* P = C32->Bitmap()->PixelAt(A.X, A.Y)) *P = Color32(C);
      return;
    }
    Canvas->SetPixel(A.X, A.Y, C);
    return;
  }
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Width = 1;
  Pen.Geometric = false;
  Pen.Style = psSolid;
  Pen.Color = C;
  Canvas->MoveTo(A.X, A.Y);
  Canvas->LineTo(B.X, B.Y);
}

void TVxText::DrawGlyphs(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, TColor Color) const {
  if (!Canvas || !Axes) return;
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Width = 1;
  Pen.Geometric = false;
  const bool Selected = GetFlag(efSelected);
  if (FIsShx) {
    Canvas->Brush().Style = bsClear;
    if (Selected) {
      Pen.Style = psDot;
      Pen.Color = SelectionColor;
    } else {
      Pen.Style = psSolid;
      Pen.Color = Color;
      // Line weights apply only if the layout displays them, and a thin one still gets a full
      // pixel. A selected text skips this and stays one pixel wide.
      if (TVxLayout* L = GetLayout(); L && L->LwtDisp())
        Pen.Width = std::max(1, LineWeightToPixels(GetActualLineWeight(), Scale));
    }
    FGlyphs.ForEachPiece([&](const TPoint2DArray& G, std::span<const int32_t>) {
      // A single point makes no line; returning true goes on to the next piece.
      if (G.size() < 2) return true;
      Canvas->MoveTo(Axes->XToPixel(G[0].X), Axes->YToPixel(G[0].Y));
      for (size_t I = 1; I < G.size(); ++I)
        Canvas->LineTo(Axes->XToPixel(G[I].X), Axes->YToPixel(G[I].Y));
      return true;
    });
    return;
  }
  Pen.Style = psSolid;
  // The rings of a glyph are filled together in one call, and this mode decides by their direction
  // which parts are holes.
  Canvas->SetPolyFillMode(fmWinding);
  std::vector<TPointArray> Rings;
  FGlyphs.ForEachPiece([&](const TPoint2DArray& G, std::span<const int32_t> Counts) {
    if (G.size() < 2) return true;
    const TPointArray Pixels = Axes->PointsToPixels(G);
    if (!Counts.empty()) {
      Rings.clear();
      // The counts cut the flat pixel list into consecutive rings. Counts of 4 and 3 over seven
      // pixels give the pixels 0 to 3 and 4 to 6.
      size_t At = 0;
      for (int32_t N : Counts) {
        // A count that is not positive or runs past the pixels ends the cutting, and the rings
        // found so far are still drawn. The sign is tested first, since a negative count cast to
        // size_t would become huge.
        if (N <= 0 || At + static_cast<size_t>(N) > Pixels.size()) break;
        Rings.emplace_back(Pixels.begin() + static_cast<std::ptrdiff_t>(At),
                           Pixels.begin() + static_cast<std::ptrdiff_t>(At + N));
        At += static_cast<size_t>(N);
      }
      if (Selected) {
        // The selection pattern: the background, then the pattern's dots.
        Pen.Style = psClear;
        Canvas->Brush().Style = bsSolid;
        Canvas->Brush().Color = GetBackColor();
        Canvas->PolyPolygon(Rings);
        Canvas->Brush().Style = bsDiagCross;
        Canvas->Brush().Color = SelectionColor;
        // Also restores the pen after the background pass, so the next piece does not start with a
        // clear one.
        Pen.Style = psSolid;
        Pen.Color = SelectionColor;
      } else {
        Pen.Color = Color;
        Canvas->Brush().Style = bsSolid;
        Canvas->Brush().Color = Color;
      }
      Canvas->PolyPolygon(Rings);
    } else {
      Pen.Color = Selected ? SelectionColor : Color;
      // A piece without rings is drawn as a line two pixels wide. The width goes back to 1
      // afterwards, because filled pieces that follow use the same pen.
      Pen.Width = 2;
      Canvas->Brush().Style = bsClear;
      Canvas->Polyline(Pixels);
      Pen.Width = 1;
    }
    return true;
  });
}

bool TVxText::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas || !Axes) return false;
  // Nothing to draw still counts as a successful draw.
  if (!FGlyphs.HasBox()) return true;
  const TColor Color = GetDrawColor(Flags);
  const TRect2D& B = Bounds();
  if (IsValidRect(B)) {
    // The world Y values are swapped on the way to pixels, and the test below uses min and max, so
    // it holds whichever way the axes run.
    const int32_t X1 = Axes->XToPixel(B.X1), X2 = Axes->XToPixel(B.X2);
    const int32_t Y1 = Axes->YToPixel(B.Y2), Y2 = Axes->YToPixel(B.Y1);
    int32_t CW = 0, CH = 0;
    if (CanvasSize(Canvas, CW, CH)) {
      // Two pixels of slack remain around the canvas: on one 800 wide, a text starting at pixel
      // 802 is still drawn and one at 803 is skipped.
      if (std::min(X1, X2) > CW + 2 || std::max(X1, X2) < -2 || std::min(Y1, Y2) > CH + 2 ||
          std::max(Y1, Y2) < -2)
        return true;
    }
    // Glyphs of less than two pixels cannot be told apart: the base line.
    if (!HasFill() && !FDrawFrame && FBoxHeight * Axes->GetPixelPerValue(0) < 2.0) {
      // For example, a box 2.5 high at 0.5 pixels per unit covers 1.25 pixels. A fill or a frame
      // would still be visible at that size, so such texts are drawn in full.
      DrawTiny(Canvas, Axes, Color);
      return true;
    }
  }
  // The frame polygon comes before the glyphs, otherwise its fill would cover them.
  if (HasFill() || FDrawFrame) {
    TVxPen& Pen = Canvas->Pen();
    Pen.Mode = pmCopy;
    Pen.Width = 1;
    Pen.Geometric = false;
    // One polygon serves for both fill and frame; a fill without a frame gets a clear pen so that
    // no outline appears.
    Pen.Style = FDrawFrame ? psSolid : psClear;
    Pen.Color = Color;
    if (HasFill()) {
      Canvas->Brush().Style = bsSolid;
      Canvas->Brush().Color = FFillColor->GetDrawRGB(Flags);
    } else {
      Canvas->Brush().Style = bsClear;
    }
    if (const TPoint2DArray F = Frame(); F.size() > 2) Canvas->Polygon(Axes->PointsToPixels(F));
  }
  DrawGlyphs(Canvas, Axes, Scale, Color);
  return true;
}

// ---------------------------------------------------------------------------
// Grips, snaps, picking

void TVxText::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  Grips.push_back(TVxGripPoint{const_cast<TVxText*>(this), gkPoint, 0, FPosition, 0});
}

void TVxText::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  Points.push_back(TVxOSnapPoint{const_cast<TVxText*>(this), 1, FPosition, -1});
}

bool TVxText::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint) return false;
  // Goes through the setter, so a dragged grip gets the same notices and regeneration as a changed
  // property.
  SetPosition(Grip.Point);
  return true;
}

bool TVxText::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this) || FContents.empty()) return false;
  const double Aperture = PickAperture();
  // With a fill the whole frame answers, the gaps between the glyphs included. Without one, only
  // the drawn frame line and the strokes do.
  if (HasFill()) return IsPointInPolygon(Point, Frame(), Aperture);
  if (FDrawFrame && IsPointOnPolyline(Point, Frame(), Aperture)) return true;
  // Outside the frame grown by the aperture no stroke can be near.
  const TRect2D& B = Bounds();
  if (Point.X < B.X1 - Aperture || Point.X > B.X2 + Aperture || Point.Y < B.Y1 - Aperture ||
      Point.Y > B.Y2 + Aperture)
    return false;
  // Stopped at the first stroke near the point.
  return !FGlyphs.ForEachPiece([&](const TPoint2DArray& G, std::span<const int32_t>) {
    // False stops the walk at a hit. ForEachPiece then answers false, which the negation outside
    // turns into a hit.
    return G.size() < 2 || !IsPointOnPolyline(Point, G, Aperture);
  });
}

bool TVxText::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this) || FContents.empty()) return false;
  const TRect2D R = MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
  if (GetRectRelation(Bounds(), R) == 4) return true;
  // The frame outline stands for the text here, whether or not it is drawn; single strokes are not
  // tested.
  return Crossing && IsPolylineCrossRect(R, Frame());
}

// ---------------------------------------------------------------------------
// Edits

bool TVxText::CanEdit(TVxEdit Edit) const {
  return Edit == TVxEdit::Move || Edit == TVxEdit::Rotate || Edit == TVxEdit::Scale ||
         Edit == TVxEdit::Mirror;
}

bool TVxText::RecordBox(TRect2D& Box) const {
  // The position, the height a length from it, and what the text draws
  // (the rotation and the factors are no lengths and stay finite).
  const TRect2D& B = Bounds();
  // With the position (10, 10) and a height of 2, the record covers at least 8 to 12 in both
  // directions, even if the text draws nothing.
  const double H = std::fabs(FHeight);
  Box = TRect2D{std::min(B.X1, FPosition.X - H), std::min(B.Y1, FPosition.Y - H),
                std::max(B.X2, FPosition.X + H), std::max(B.Y2, FPosition.Y + H)};
  return true;
}

// Like the other edits, this changes fields only; the glyphs stay in the old place until the
// layout is made again.
void TVxText::DoMove(double DX, double DY) { FPosition = MovePoint(FPosition, DX, DY); }

void TVxText::DoRotate(const TPoint2D& Base, double Angle) {
  FPosition = RotatePoint(Base, FPosition, Angle);
  FRotation = FixAngle(FRotation + Angle);
}

// Mirrors where the text stands but not its letters. The position and the direction of the base
// line are reflected, then an alignment is sought that puts the box where its mirror image would
// be. It leaves the glyphs of the last layout tried, so the caller has to regenerate afterwards.
void TVxText::MirrorReadable(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D Line{P1, P2};
  // A text centred both ways lies evenly around its position, so mirroring the position is enough
  // and no alignment has to be sought.
  const bool Centered = FAlignment == taMiddleCenter;
  TPoint2D Target{0, 0};
  if (!Centered) {
    // The callers may have changed the position or height just before, so the box is laid out
    // afresh before its centre is taken.
    Regenerate();
    Target = MirrorPoint(Line, GetPolygonCentroid(Box()));
  }
  const double A = GetAngle(P1, P2, TextEps);
  // For a steep mirror line the direction is read from the mirrored end back to the position. Take
  // rotation 0 and a vertical line: the base line's far end lands on the left, and reading it
  // backwards gives 0 again, not an upside-down 180.
  const bool Steep = (A > 45 && A < 135) || (A > 225 && A < 315);
  const TPoint2D D = ShiftPoint(FPosition, FRotation, FHeight);
  const TPoint2D MP = MirrorPoint(Line, FPosition);
  const TPoint2D MD = MirrorPoint(Line, D);
  const double R = Steep ? GetAngle(MD, MP, TextEps) : GetAngle(MP, MD, TextEps);
  // A negative angle means that no direction was found, and the old rotation stays.
  if (R >= 0) FRotation = R;
  FPosition = MP;
  if (Centered) return;
  const TVxTextAlign Had = FAlignment;
  for (int32_t I = 0; I <= taBottomRight; ++I) {
    // The present alignment is left out because it is the fallback after the loop.
    if (I == taMiddleCenter || I == Had) continue;
    FAlignment = static_cast<TVxTextAlign>(I);
    Regenerate();
    // A quarter of the text height is close enough: for height 2 the centres may differ by less
    // than 0.5. A left-aligned text 10 wide at 0, mirrored in the vertical line through 0, has its
    // target centre at -5, which a right alignment reaches.
    if (DistPointToPoint(GetPolygonCentroid(Box()), Target) < FHeight / 4) return;
  }
  // No other alignment fits, as when the text is centred across the mirror line, so the earlier
  // one is put back.
  FAlignment = Had;
}

void TVxText::DoMirror(const TPoint2D& P1, const TPoint2D& P2) { MirrorReadable(P1, P2); }

void TVxText::DoScale(const TPoint2D& Base, double Factor) {
  // The size takes the absolute factor, as a negative height is not allowed; the sign is handled
  // by the mirrors below.
  const double F = std::fabs(Factor);
  FPosition = ScalePoint(Base, FPosition, F, F);
  FHeight *= F;
  if (Factor < 0) {
    // Through the base point: a mirror in each axis, both kept readable.
    MirrorReadable(Base, TPoint2D{Base.X + 5, Base.Y});
    // With the base (0, 0) and factor -2, the position (2, 1) goes to (4, 2), then (4, -2) and
    // here (-4, -2). The offset of 5 only gives the mirror line its direction.
    MirrorReadable(Base, TPoint2D{Base.X, Base.Y + 5});
  }
}

void TVxText::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                        double SX, double SY) const {
  auto T = std::make_unique<TVxText>();
  // Updates are held until the copy has all its new values, since CopyFrom asks for one by itself.
  T->BeginUpdate();
  if (GetDocument()) T->SetDocument(GetDocument(), false);
  T->CopyFrom(this);
  if (!IsEqual(SX, 1.0, TextEps) || !IsEqual(SY, 1.0, TextEps)) {
    const double AX = std::fabs(SX), AY = std::fabs(SY);
    T->FPosition = ScalePoint(Base, FPosition, AX, AY);
    T->FHeight = AY * FHeight;
    // The height already carries the vertical factor, so the width factor takes the ratio of the
    // two. With SX 3 and SY 2 the height doubles and the width factor grows by 1.5, which makes
    // unrotated letters three times as wide.
    T->FWidthFactor = FWidthFactor * AX / AY;
    // The base line keeps its direction through the stretch.
    const double R = FRotation * M_PI / 180.0;
    // A base line at 45 degrees, stretched by 2 in X and 1 in Y, comes out at about 26.57 degrees.
    const double Dir = std::atan2(AY * std::sin(R), AX * std::cos(R)) * 180.0 / M_PI;
    // Equal factors do not turn the base line, so the stored rotation is kept free of rounding.
    if (!IsEqual(AX, AY, TextEps)) T->FRotation = FixAngle(Dir);
    // A negative SX flips left and right, which is a mirror in the vertical line through the base;
    // SY below uses the horizontal one.
    if (SX < 0) T->MirrorReadable(Base, TPoint2D{Base.X, Base.Y + 5});
    if (SY < 0) T->MirrorReadable(Base, TPoint2D{Base.X + 5, Base.Y});
  }
  T->EndUpdate(nullptr);
  Entities.push_back(std::move(T));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxText::Sample(TVxDocument* Document) {
  auto T = CreateEntity<TVxText>(Document, false);
  T->BeginUpdate();
  T->SetContents("Vexel 1.5\nAB");
  T->SetPosition(TPoint2D{2.5, 3.25});
  T->SetHeight(2.5);
  T->SetWidthFactor(0.75);
  T->SetRotation(30);
  T->SetTag("sample");
  // A local colour is enough, because SetFillColor copies its value into the text's own object.
  TVxColor Fill;
  Fill.SetColorType(ctIndexColor);
  Fill.SetIndexColor(3);
  T->SetFillColor(&Fill);
  T->EndUpdate();
  return T;
}

void TVxText::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  TVxEntity::DocumentChanged(ADocument, ARegister);
  // The fill colour must follow the text to its new document. One created later takes the document
  // from EnsureFillColor.
  if (FFillColor) FFillColor->SetDocument(ADocument, false);
}

void TVxText::CopyFrom(const TVxObject* Source) {
  TVxEntity::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxText*>(Source); S && S != this) {
    FContents = S->FContents;
    FPosition = S->FPosition;
    // The style is shared, not duplicated: both texts point to the same object.
    FTextStyle = S->FTextStyle;
    FHeight = S->FHeight;
    FWidthFactor = S->FWidthFactor;
    FLineSpaceFactor = S->FLineSpaceFactor;
    FRotation = S->FRotation;
    FAlignment = S->FAlignment;
    FBackward = S->FBackward;
    FUpsidedown = S->FUpsidedown;
    FDrawFrame = S->FDrawFrame;
    // If neither text has a colour object, none is created. If only this one has, it is set to
    // none so that an old fill does not survive the copy.
    if (S->FFillColor || FFillColor) {
      TVxColor* C = EnsureFillColor();
      // This text's hooks are set aside so that copying raises no modify notices, and they are put
      // back because they refer to this text, not to the source.
      auto Changing = std::move(C->OnChanging());
      auto Changed = std::move(C->OnChanged());
      if (S->FFillColor)
        C->CopyFrom(S->FFillColor.get());
      else
        C->SetColorType(ctNone);
      C->OnChanging() = std::move(Changing);
      C->OnChanged() = std::move(Changed);
    }
    FKindsFlag = S->FKindsFlag;
    FTag = S->FTag;
  }
  Update(nullptr);
}

void TVxText::SaveToStream(TStream& Stream) const {
  TVxEntity::SaveToStream(Stream);
  StreamWriteString(Stream, FContents);
  // The style is stored by name, with an empty string for none. The loader looks the name up in
  // its own style table.
  StreamWriteString(Stream, FTextStyle ? FTextStyle->Name() : std::string());
  StreamWriteDouble(Stream, FPosition.X);
  StreamWriteDouble(Stream, FPosition.Y);
  StreamWriteDouble(Stream, FHeight);
  StreamWriteDouble(Stream, FWidthFactor);
  StreamWriteDouble(Stream, FLineSpaceFactor);
  StreamWriteDouble(Stream, FRotation);
  StreamWriteInteger(Stream, FAlignment);
  StreamWriteByte(Stream, FBackward ? 1 : 0);
  StreamWriteByte(Stream, FUpsidedown ? 1 : 0);
  StreamWriteByte(Stream, FDrawFrame ? 1 : 0);
  // This byte tells the loader whether a colour record follows. Without it the fields after the
  // colour would be read from the wrong place.
  StreamWriteByte(Stream, HasFill() ? 1 : 0);
  if (HasFill()) FFillColor->SaveToStream(Stream);
  StreamWriteCardinal(Stream, FKindsFlag);
  StreamWriteString(Stream, FTag);
}

namespace {
// Sets the colour's value without running its change hooks.
void QuietAssign(TVxColor* Target, const TVxColor* Source, bool None) {
  // Used while loading, where a changed colour is no edit by the user and must not pass through
  // BeforeModify and AfterModify.
  auto Changing = std::move(Target->OnChanging());
  auto Changed = std::move(Target->OnChanged());
  if (None)
    Target->SetColorType(ctNone);
  else
    Target->CopyFrom(Source);
  Target->OnChanging() = std::move(Changing);
  Target->OnChanged() = std::move(Changed);
}
}  // namespace

void TVxText::LoadFromStream(TStream& Stream) {
  TVxEntity::LoadFromStream(Stream);
  FContents = StreamReadString(Stream);
  const std::string StyleName = StreamReadString(Stream);
  // A value that is no finite number leaves the text out of what is read
  // (its own value stands for it meanwhile).
  FPosition.X = VxRecordValue(StreamReadDouble(Stream));
  FPosition.Y = VxRecordValue(StreamReadDouble(Stream));
  FHeight = VxRecordValue(StreamReadDouble(Stream), FHeight);
  FWidthFactor = VxRecordValue(StreamReadDouble(Stream), FWidthFactor);
  FLineSpaceFactor = VxRecordValue(StreamReadDouble(Stream), FLineSpaceFactor);
  FRotation = VxRecordValue(StreamReadDouble(Stream));
  const int32_t Align = StreamReadInteger(Stream);
  // Checked before the cast, so that a damaged record cannot leave an alignment outside the
  // enumeration.
  if (Align < 0 || Align > taBottomRight) throw EVxError("Invalid file format");
  FAlignment = static_cast<TVxTextAlign>(Align);
  FBackward = StreamReadByte(Stream) != 0;
  FUpsidedown = StreamReadByte(Stream) != 0;
  FDrawFrame = StreamReadByte(Stream) != 0;
  const bool Fill = StreamReadByte(Stream) != 0;
  if (Fill) {
    TVxColor Loaded;
    Loaded.LoadFromStream(Stream);
    QuietAssign(EnsureFillColor(), &Loaded, false);
  } else if (FFillColor) {
    // The object is kept and set to none, since the record has no fill and an earlier one must not
    // remain.
    QuietAssign(FFillColor.get(), nullptr, true);
  }
  FKindsFlag = StreamReadCardinal(Stream);
  FTag = StreamReadString(Stream);
  TVxTextStyles* Styles = GetTextStyles();
  // With an empty name or no style table the text has no style of its own, and ActualStyle chooses
  // the fallback.
  FTextStyle = Styles && !StyleName.empty() ? Styles->GetItemByName(StyleName) : nullptr;
  Update(nullptr);
}

void TVxText::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxEntity::SaveToXml(Node, Name);
  Node->SetAttribute("Contents", FContents);
  if (FTextStyle) Node->SetAttribute("StyleName", FTextStyle->Name());
  Node->SetAttribute("Position", Point2DToStr(FPosition));
  Node->SetAttribute("Height", RealToText(FHeight));
  Node->SetAttribute("WidthFactor", RealToText(FWidthFactor));
  Node->SetAttribute("LineSpaceFactor", RealToText(FLineSpaceFactor));
  Node->SetAttribute("Rotation", RealToText(FRotation));
  Node->SetAttribute("Alignment", std::to_string(static_cast<int>(FAlignment)));
  Node->SetAttribute("Backward", vxstyles::BoolToStr(FBackward));
  Node->SetAttribute("Upsidedown", vxstyles::BoolToStr(FUpsidedown));
  Node->SetAttribute("DrawFrame", vxstyles::BoolToStr(FDrawFrame));
  if (HasFill()) FFillColor->SaveToXml(Node->AddChild(), "FillColor");
  Node->SetAttribute("KindsFlag", std::to_string(FKindsFlag));
  Node->SetAttribute("Tag", FTag);
}

void TVxText::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxEntity::LoadFromXml(Node);
  FContents = Node->GetAttribute("Contents");
  // Reset first, so that a node without a position gives the origin and not the place the text had
  // before.
  FPosition = TPoint2D{0, 0};
  if (Node->HasAttribute("Position")) {
    // A position that is no number leaves the entity out.
    FPosition = VxRecordPoint(StrToPoint2D(Node->GetAttribute("Position")));
  }
  FHeight = RealAttrDef(Node, "Height", 5.0);
  FWidthFactor = RealAttrDef(Node, "WidthFactor", 1.0);
  FLineSpaceFactor = RealAttrDef(Node, "LineSpaceFactor", 1.0);
  FRotation = RealAttrDef(Node, "Rotation", 0);
  const int32_t Align = vxstyles::IntAttr(Node, "Alignment", 0);
  // An alignment out of range becomes top left here, whereas the stream loader raises an error for
  // it.
  FAlignment = Align >= 0 && Align <= taBottomRight ? static_cast<TVxTextAlign>(Align) : taTopLeft;
  FBackward = vxstyles::BoolAttr(Node, "Backward", false);
  FUpsidedown = vxstyles::BoolAttr(Node, "Upsidedown", false);
  FDrawFrame = vxstyles::BoolAttr(Node, "DrawFrame", false);
  if (TVxXmlNode* Child = Node->GetChildByName("FillColor")) {
    TVxColor Loaded;
    Loaded.LoadFromXml(Child);
    QuietAssign(EnsureFillColor(), &Loaded, false);
  } else if (FFillColor) {
    QuietAssign(FFillColor.get(), nullptr, true);
  }
  int64_t Kinds = 0;
  // Parsed in 64 bits so that the whole unsigned range fits: 4294967295 is accepted, while -1,
  // 4294967296 and text that is no number give 0.
  FKindsFlag =
      TryStrToInt64(Node->GetAttribute("KindsFlag"), Kinds) && Kinds >= 0 && Kinds <= UINT32_MAX
          ? static_cast<uint32_t>(Kinds)
          : 0;
  FTag = Node->GetAttribute("Tag");
  const std::string StyleName = Node->GetAttribute("StyleName");
  TVxTextStyles* Styles = GetTextStyles();
  FTextStyle = Styles && !StyleName.empty() ? Styles->GetItemByName(StyleName) : nullptr;
  // Comes last, when the style and all other fields are in place, so the layout is made from the
  // complete record.
  Update(nullptr);
}
