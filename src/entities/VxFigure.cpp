#include "VxFigure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxDash.h"
#include "VxDrawUtil.h"
#include "VxLayout.h"
#include "VxPaintFrame.h"
#include "geometry/VxGeo2D.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// The canvas as a back-buffer canvas, null for any other canvas (a type
// test, cheaper than a cast through the hierarchy on every entity).
TVxCanvas32* AsCanvas32(TVxCanvas* Canvas) {
  return typeid(*Canvas) == typeid(TVxCanvas32) ? static_cast<TVxCanvas32*>(Canvas) : nullptr;
}

// A flag of the entity (an index of 0 to 4), read inline.
bool HasFlag(const TVxEntity* E, int32_t Index) { return (E->Flags() >> Index) & 1u; }

// Where the strokes of one figure go: the canvas and, when it is a back
// buffer's canvas, the back buffer written directly.  Taken from the open
// paint frame when there is one.
struct TStrokeTarget {
  TStrokeTarget(TVxCanvas* ACanvas, const TVxPaintFrame* Frame) : Canvas(ACanvas) {
    if (Frame) {
      C32 = Frame->Canvas32();
      Bitmap = Frame->Bitmap();
    } else if ((C32 = AsCanvas32(Canvas)) != nullptr) {
      Bitmap = C32->Bitmap();
      if (!Bitmap) C32 = nullptr;
    }
  }
  // One pixel in a colour.
  void PutPixel(int32_t X, int32_t Y, TColor Color) const {
    if (Bitmap) {
      if (TColor32* P = Bitmap->PixelAt(X, Y)) *P = Color32(Color);
      return;
    }
    Canvas->SetPixel(X, Y, Color);
  }
  // MoveTo and LineTo; a back buffer's canvas is called directly (it is of
  // that very class).
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
    if (C32) {
      C32->Line(X1, Y1, X2, Y2);
      return;
    }
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  }
  void MoveTo(int32_t X, int32_t Y) const {
    if (C32)
      C32->TVxCanvas32::MoveTo(X, Y);
    else
      Canvas->MoveTo(X, Y);
  }
  void LineTo(int32_t X, int32_t Y) const {
    if (C32)
      C32->TVxCanvas32::LineTo(X, Y);
    else
      Canvas->LineTo(X, Y);
  }

  TVxCanvas* Canvas;
  TVxCanvas32* C32 = nullptr;
  TVxBitmap* Bitmap = nullptr;
};

// Draws the pieces, the one segment or the polyline with the canvas's
// current pen.
void StrokeOutline(const TStrokeTarget& To, const TVxPixelMapper& Map,
                   const TSegment2DArray* Pieces, std::span<const TPoint2D> Points,
                   const TSegment2D* Segment) {
  if (Pieces) {
    const TColor PenColor = To.Canvas->Pen().Color;
    for (const TSegment2D& S : *Pieces) {
      int32_t X1 = Map.X(S.P1.X), Y1 = Map.Y(S.P1.Y);
      int32_t X2 = Map.X(S.P2.X), Y2 = Map.Y(S.P2.Y);
      if (X1 == X2 && Y1 == Y2)
        To.PutPixel(X1, Y1, PenColor);
      else
        To.Line(X1, Y1, X2, Y2);
    }
    return;
  }
  if (Segment) {
    To.Line(Map.X(Segment->P1.X), Map.Y(Segment->P1.Y), Map.X(Segment->P2.X), Map.Y(Segment->P2.Y));
    return;
  }
  if (Points.size() < 2) return;
  To.MoveTo(Map.X(Points[0].X), Map.Y(Points[0].Y));
  for (size_t I = 1; I < Points.size(); ++I) To.LineTo(Map.X(Points[I].X), Map.Y(Points[I].Y));
}

// The effective line-type scale as the dash generator takes it, a float: a
// scale past the floats' range is their largest (a cast would make it an
// infinity, which the generator takes for no scale, 1).
float DashScale(double Scale) {
  return static_cast<float>(std::min(Scale, static_cast<double>(FLT_MAX)));
}

}  // namespace

TVxFigure::TVxFigure() = default;

TVxFigure::~TVxFigure() { FreeBorderColor(); }

// ---------------------------------------------------------------------------
// Pen and fill

void TVxFigure::SetPenWidth(float Value) {
  if (Value == FPenWidth) return;
  if (!BeforeModify("PenWidth")) return;
  FPenWidth = Value;
  if (UsePenStyle()) Invalidate();
  AfterModify("PenWidth");
}

void TVxFigure::SetFixedPenWidth(bool Value) {
  FFixedPenWidth = Value;
  Invalidate();
}

void TVxFigure::SetFilled(bool Value) {
  if (Value == FFilled || !BeforeModify("Filled")) return;
  FFilled = Value;
  AfterModify("Filled");
  Invalidate();
}

void TVxFigure::SetFillStyle(int32_t Value) {
  if (Value == FFillStyle || !BeforeModify("FillStyle")) return;
  FFillStyle = Value;
  AfterModify("FillStyle");
  Invalidate();
}

void TVxFigure::SetHasBorder(bool Value) {
  if (Value == FHasBorder || !BeforeModify("HasBorder")) return;
  FHasBorder = Value;
  AfterModify("HasBorder");
  Invalidate();
}

void TVxFigure::CreateBorderColor() {
  if (BorderColorObject()) return;
  std::unique_ptr<TVxColor>& BorderColor = FigureSide().BorderColor;
  BorderColor = std::make_unique<TVxColor>();
  BorderColor->SetOwner(this);
  BorderColor->SetDocument(GetDocument(), false);
  BorderColor->OnChanging() = [this](TVxObject*, const std::string&, bool& Allow) {
    Allow = BeforeModify("BorderColor");
  };
  BorderColor->OnChanged() = [this](TVxObject*, const std::string&) {
    Invalidate();
    AfterModify("BorderColor");
  };
}

void TVxFigure::FreeBorderColor() {
  if (TFigureSide* S = FindFigureSide()) S->BorderColor.reset();
}

TVxColor* TVxFigure::GetBorderColor() {
  CreateBorderColor();
  return BorderColorObject();
}

void TVxFigure::SetBorderColor(const TVxColor* Value) {
  if (!BeforeModify("BorderColor")) return;
  if (Value) {
    CreateBorderColor();
    if (Value != BorderColorObject()) BorderColorObject()->CopyFrom(Value);
  } else {
    FreeBorderColor();
  }
  Invalidate();
  AfterModify("BorderColor");
}

// ---------------------------------------------------------------------------
// Regeneration

void TVxFigure::UpdateBounds(IVxAxes*) {}

void TVxFigure::UpdateSamplePoints(IVxAxes*) {}

std::span<const TPoint2D> TVxFigure::MadeSamplePoints() const {
  static thread_local TPoint2DArray Points;
  MakeSamplePoints(Points);
  return Points;
}

bool TVxFigure::DoUpdate(IVxAxes* Axes) {
  if (!Axes) return false;
  const TRect2D Old = Bounds();
  FOwnSampleCount = 0;
  FMadeSamples = false;
  UpdateSamplePoints(Axes);
  UpdateBounds(Axes);
  if (GetFlag(efNormalDraw) && HasLineTypePattern()) {
    TFigureSide& Side = FigureSide();
    Side.HasDashes = true;
    if (FOwnSampleCount > 0 || FMadeSamples) {
      const std::span<const TPoint2D> Own = SamplePoints();
      Side.DashPieces = GenerateDashes(TPoint2DArray(Own.begin(), Own.end()),
                                       GetActualLinePattern(), DashScale(GetActualLineTypeScale()));
    } else {
      Side.DashPieces = GenerateDashes(FSamplePoints, GetActualLinePattern(),
                                       DashScale(GetActualLineTypeScale()));
    }
  } else {
    if (TFigureSide* S = FindFigureSide(); S && S->HasDashes) {
      S->HasDashes = false;
      TSegment2DArray().swap(S->DashPieces);
    }
  }
  InvalidateWorldRect(VxRepaintBounds(Old, Bounds()), Axes);
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

int32_t TVxFigure::GetPenPixels(const IVxAxes* Axes, double Factor,
                                TVxLineWeight LineWeight) const {
  int32_t W = 1;
  if (NotEqual(FPenWidth, 0.0) && FPenWidth > 0) {
    double Px = FFixedPenWidth ? FPenWidth : (Axes ? Axes->GetPixelPerValue(0) : 1.0) * FPenWidth;
    // Absurd widths (a huge zoom) are held to a size a canvas can draw.
    W = Px >= 1e6 ? 1000000 : static_cast<int32_t>(std::trunc(Px));
  } else if (TVxLayout* L = GetLayout(); L && L->LwtDisp()) {
    W = LineWeightToPixels(LineWeight, Factor);
  }
  // A width below one pixel still draws one pixel.
  return W < 1 ? 1 : W;
}

void TVxFigure::DrawFill(TVxCanvas* Canvas, IVxAxes* Axes, std::span<const TPoint2D> Points,
                         int32_t FillStyle, TColor Color) const {
  if (!Canvas || !Axes || FillStyle == bsClear) return;
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Style = psClear;
  Canvas->Brush().Style = bsClear;
  if (GetFlag(efSelected)) {
    Canvas->Brush().Color = SelectionColor;
    Canvas->Brush().Style = bsSolid;
  } else {
    Canvas->Brush().Color = Color;
    Canvas->Brush().Style =
        (FillStyle >= 0 && FillStyle < 8) ? static_cast<TBrushStyle>(FillStyle) : bsSolid;
  }
  if (Points.size() < 3) return;
  const TVxPaintFrame* Frame = TVxPaintFrame::Find(Canvas, Axes);
  const TVxPixelMapper Map = Frame ? Frame->Map() : TVxPixelMapper(Axes);
  // One buffer for the pixels of every fill of the thread.
  static thread_local TPointArray Pixels;
  Pixels.clear();
  Pixels.reserve(Points.size());
  for (const TPoint2D& P : Points) Pixels.push_back(Map.Point(P));
  Canvas->Polygon(Pixels);
}

bool TVxFigure::GetOutlineSegment(TPoint2D&, TPoint2D&) const { return false; }

void TVxFigure::DrawLines(TVxCanvas* Canvas, IVxAxes* Axes, const TSegment2DArray* Pieces,
                          std::span<const TPoint2D> Points, double Factor, TVxLineWeight LineWeight,
                          const TVxLineType*, TColor Color) const {
  if (!Canvas || !Axes) return;
  StrokeLines(Canvas, TVxPixelMapper(Axes), Pieces, Points, GetPenPixels(Axes, Factor, LineWeight),
              Color, false, -1);
}

void TVxFigure::StrokeLines(TVxCanvas* Canvas, const TVxPixelMapper& Map,
                            const TSegment2DArray* Pieces, std::span<const TPoint2D> Points,
                            int32_t W, TColor Color, bool UseSegment, int32_t OnePixel,
                            TPoint At) const {
  if (UsePenStyle() && PenStyle() == psClear) return;
  const TStrokeTarget To(Canvas, TVxPaintFrame::Find(Canvas, Map.Axes()));
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Canvas->Brush().Style = bsClear;
  const bool Selected = HasFlag(this, efSelected);
  bool Dotted = false;
  if (W > 1 && UsePenStyle() && PenStyle() != psSolid) {
    SetGeometricPen(&Pen, Color, 0, true, W, PenStyle());
  } else {
    Pen.Geometric = false;
    Pen.Width = W;
    Pen.Color = Selected ? SelectionColor : Color;
    if (Selected && W <= 1) {
      Pen.Style = psDot;
      Dotted = true;
    } else {
      Pen.Style = UsePenStyle() ? PenStyle() : psSolid;
    }
  }

  // Whole outline inside one pixel: that pixel alone.
  if (W <= 1 && OnePixel > 0 && Pen.Style != psClear) {
    To.PutPixel(At.X, At.Y, Pen.Color);
    return;
  }
  const TRect2D& B = Bounds();
  if (W <= 1 && OnePixel < 0 && IsValidRect(B) && Pen.Style != psClear) {
    const int32_t X1 = Map.X(B.X1), Y1 = Map.Y(B.Y1);
    if (X1 == Map.X(B.X2) && Y1 == Map.Y(B.Y2)) {
      To.PutPixel(X1, Y1, Pen.Color);
      return;
    }
  }

  TSegment2D Seg;
  const TSegment2D* One = nullptr;
  if (UseSegment && !Pieces && GetOutlineSegment(Seg.P1, Seg.P2)) One = &Seg;
  StrokeOutline(To, Map, Pieces, Points, One);
  if (Selected && !Dotted) {
    Pen.Geometric = false;
    Pen.Mode = pmMaskPenNot;
    Pen.Style = psDot;
    Pen.Width = 1;
    StrokeOutline(To, Map, Pieces, Points, One);
    Pen.Mode = pmCopy;
  }
}

bool TVxFigure::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas || !Axes) return false;
  // The view's pixel map, the canvas's size and the line-weight display
  // come from the layout's open paint frame; a draw outside one opens its
  // own.
  const TVxPaintFrame* Frame = TVxPaintFrame::Find(Canvas, Axes);
  if (!Frame) {
    const TVxPaintFrame Own(Canvas, Axes);
    const TVxPaintFrameScope Scope(Own);
    return TVxFigure::DoDraw(Canvas, Axes, Scale, Flags);
  }

  // The line weight counts only while the layout shows line weights: it is
  // looked up only then.
  int32_t W = 1;
  if (NotEqual(FPenWidth, 0.0) && FPenWidth > 0) {
    W = GetPenPixels(Axes, Scale, lwDefault);
  } else if (Frame->LineWeightsShown(this)) {
    W = GetPenPixels(Axes, Scale, GetActualLineWeight());
  }
  // The bounds in pixels: nothing to do for a figure wholly outside the
  // drawing surface, one pixel for a figure within one pixel.
  bool OnePixel = false;
  TPoint At{0, 0};
  const TVxPixelMapper& Map = Frame->Map();
  const TRect2D& B = Bounds();
  if (IsValidRect(B)) {
    const int32_t X1 = Map.X(B.X1), X2 = Map.X(B.X2);
    const int32_t Y1 = Map.Y(B.Y2), Y2 = Map.Y(B.Y1);
    int32_t CW = 0, CH = 0;
    if (Frame->Extent(CW, CH)) {
      const int32_t Reach = 2 + W;
      if (std::min(X1, X2) > CW + Reach || std::max(X1, X2) < -Reach ||
          std::min(Y1, Y2) > CH + Reach || std::max(Y1, Y2) < -Reach)
        return true;
    }
    OnePixel = X1 == X2 && Y1 == Y2;
    At = TPoint{X1, Y1};
  }

  const TColor Color = GetDrawColor(Flags);
  TColor LineColor = Color;
  if (FFilled && HasFlag(this, efNormalDraw) && IsClosed()) {
    DrawFill(Canvas, Axes, SamplePoints(), FFillStyle, Color);
    if (!FHasBorder) return true;
    if (TVxColor* Border = BorderColorObject()) LineColor = Border->GetDrawRGB(Flags);
  }
  const TSegment2DArray* Pieces = nullptr;
  if (const TSegment2DArray* Dashes = DashPieces();
      Dashes &&
      GetActualLineTypeScale() * GetActualPatternLength() * Axes->GetPixelPerValue(0) > 2.0)
    Pieces = Dashes;
  StrokeLines(Canvas, Map, Pieces, SamplePoints(), W, LineColor, true, OnePixel ? 1 : 0, At);
  return true;
}

TVxPaintKind TVxFigure::PaintOutlineSegment(const TVxPaintFrame& Frame, double Scale, int32_t Flags,
                                            TVxPaintSegment& Out, TVxPaintEnds* Ends) const {
  // DoDraw's steps, for a figure drawn on a back buffer, not selected, with
  // a 1-pixel solid pen, unfilled and without dashes: its only drawing is
  // then the one segment (or pixel).  Nothing here is written.
  TPoint2D P1, P2;
  const IVxAxes* Axes = Frame.Axes();
  if (!Frame.Bitmap() || !Axes || HasFlag(this, efSelected) || !GetOutlineSegment(P1, P2))
    return TVxPaintKind::Draw;
  int32_t W = 1;
  // The pen's width in pixels may change with the view.
  bool Held = Ends != nullptr;
  if (NotEqual(FPenWidth, 0.0) && FPenWidth > 0) {
    W = GetPenPixels(Axes, Scale, lwDefault);
    Held = false;
  } else if (const TVxLayout* L = GetLayout(); L && L->LwtDisp()) {
    W = GetPenPixels(Axes, Scale, GetActualLineWeight());
    Held = false;
  }
  if (W != 1) return TVxPaintKind::Draw;
  const TVxPixelMapper& Map = Frame.Map();
  const TRect2D& B = Bounds();
  // The segment's pixel ends; when the bounds are the box of the segment
  // (a line), their pixels are those of the ends (the map is monotone).
  const int32_t SX1 = Map.X(P1.X), SY1 = Map.Y(P1.Y);
  const int32_t SX2 = Map.X(P2.X), SY2 = Map.Y(P2.Y);
  const bool BoxOfEnds = B.X1 == std::min(P1.X, P2.X) && B.X2 == std::max(P1.X, P2.X) &&
                         B.Y1 == std::min(P1.Y, P2.Y) && B.Y2 == std::max(P1.Y, P2.Y) &&
                         Map.Monotone();
  bool OnePixel = false;
  TPoint At{0, 0};
  Held = Held && BoxOfEnds && IsValidRect(B);
  if (IsValidRect(B)) {
    const int32_t X1 = BoxOfEnds ? std::min(SX1, SX2) : Map.X(B.X1);
    const int32_t X2 = BoxOfEnds ? std::max(SX1, SX2) : Map.X(B.X2);
    const int32_t Y1 = BoxOfEnds ? std::min(SY1, SY2) : Map.Y(B.Y2);
    const int32_t Y2 = BoxOfEnds ? std::max(SY1, SY2) : Map.Y(B.Y1);
    int32_t CW = 0, CH = 0;
    if (Frame.Extent(CW, CH)) {
      const int32_t Reach = 2 + W;
      if (std::min(X1, X2) > CW + Reach || std::max(X1, X2) < -Reach ||
          std::min(Y1, Y2) > CH + Reach || std::max(Y1, Y2) < -Reach)
        return TVxPaintKind::None;
    }
    OnePixel = X1 == X2 && Y1 == Y2;
    At = TPoint{X1, Y1};
  }
  const TColor Color = GetDrawColor(Flags);
  if (FFilled && HasFlag(this, efNormalDraw) && IsClosed()) return TVxPaintKind::Draw;
  if (DashPieces()) {
    // Dashes are drawn from a length of pattern in pixels on.
    Held = false;
    if (GetActualLineTypeScale() * GetActualPatternLength() * Axes->GetPixelPerValue(0) > 2.0)
      return TVxPaintKind::Draw;
  }
  // StrokeLines with that pen.
  if (UsePenStyle()) {
    if (PenStyle() == psClear) return TVxPaintKind::None;
    if (PenStyle() != psSolid) return TVxPaintKind::Draw;
  }
  Out.Color = Color;
  if (Held) *Ends = TVxPaintEnds{P1, P2, true};
  if (OnePixel) {
    Out.X1 = Out.X2 = At.X;
    Out.Y1 = Out.Y2 = At.Y;
    return TVxPaintKind::Pixel;
  }
  Out.X1 = SX1;
  Out.Y1 = SY1;
  Out.X2 = SX2;
  Out.Y2 = SY2;
  return TVxPaintKind::Segment;
}

// ---------------------------------------------------------------------------
// Document, copying and persistence

void TVxFigure::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  if (TVxColor* Border = BorderColorObject()) Border->SetDocument(ADocument, false);
  TVxEntity::DocumentChanged(ADocument, ARegister);
}

void TVxFigure::CopyFrom(const TVxObject* Source) {
  TVxEntity::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxFigure*>(Source);
  if (!S || S == this) return;
  FFilled = S->FFilled;
  FFillStyle = S->FFillStyle;
  FHasBorder = S->FHasBorder;
  if (S->BorderColorObject()) {
    CreateBorderColor();
    BorderColorObject()->CopyFrom(S->BorderColorObject());
  } else {
    FreeBorderColor();
  }
}

void TVxFigure::SaveToStream(TStream& Stream) const {
  TVxEntity::SaveToStream(Stream);
  StreamWriteSingle(Stream, FPenWidth);
  StreamWriteBoolean(Stream, FFilled);
  StreamWriteInteger(Stream, FFillStyle);
  StreamWriteBoolean(Stream, FHasBorder);
  StreamWriteBoolean(Stream, BorderColorObject() != nullptr);
  if (TVxColor* Border = BorderColorObject()) Border->SaveToStream(Stream);
}

void TVxFigure::LoadFromStream(TStream& Stream) {
  TVxEntity::LoadFromStream(Stream);
  FPenWidth = StreamReadSingle(Stream);
  FFixedPenWidth = true;
  FFilled = StreamReadBoolean(Stream);
  FFillStyle = StreamReadInteger(Stream);
  FHasBorder = StreamReadBoolean(Stream);
  if (StreamReadBoolean(Stream)) {
    CreateBorderColor();
    BorderColorObject()->LoadFromStream(Stream);
  } else {
    FreeBorderColor();
  }
}

void TVxFigure::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxEntity::SaveToXml(Node, Name);
  Node->SetAttribute("PenWidth", SingleToText(FPenWidth));
  Node->SetAttribute("Filled", FFilled ? "True" : "False");
  Node->SetAttribute("FillStyle", IntToStr(FFillStyle));
  Node->SetAttribute("HasBorder", FHasBorder ? "True" : "False");
  if (TVxColor* Border = BorderColorObject()) Border->SaveToXml(Node->AddChild(), "BorderColor");
}

void TVxFigure::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxEntity::LoadFromXml(Node);
  FPenWidth = static_cast<float>(vxstyles::FloatAttr(Node, "PenWidth", 0));
  FFixedPenWidth = true;
  FFilled = vxstyles::BoolAttr(Node, "Filled", false);
  FFillStyle = vxstyles::IntAttr(Node, "FillStyle", 0);
  FHasBorder = vxstyles::BoolAttr(Node, "HasBorder", false);
  TVxXmlNode* Child = Node->GetChildByName("BorderColor");
  if (!Child) {
    FreeBorderColor();
  } else {
    CreateBorderColor();
    BorderColorObject()->LoadFromXml(Child);
  }
}
