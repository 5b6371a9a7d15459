/*
 * Keeps a single position together with the size and the set of symbols that mark it. The outline
 * and the picking use the position alone; the symbols exist only while DoDraw paints them, sized
 * in pixels by SymbolReach. Setters ask BeforeModify first and end with AfterModify, with Update
 * between them for geometry and Invalidate for looks. A document's point style overwrites size,
 * symbols and unit mode whenever DocumentChanged receives a document, so a point's own values must
 * be set after that.
 */
#include "VxPoint.h"

#include <cmath>

#include "VxHeldValues.h"
#include "VxCanvas.h"
#include "VxDrawUtil.h"
#include "VxPixelOffsets.h"
#include "geometry/VxGeo2D.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxSameValue.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

TVxPoint::TVxPoint() = default;

// ---------------------------------------------------------------------------
// Properties

void TVxPoint::SetPosition(const TPoint2D& P) {
  if (IsSamePoint(FPosition, P)) return;
  if (!BeforeModify("Position")) return;
  FPosition = P;
  Update(nullptr);
  AfterModify("Position");
}

// Builds the whole point from the new X and the present Y, so the equality test is the one
// SetPosition uses; only the property name reported differs.
void TVxPoint::SetPositionX(double Value) {
  const TPoint2D P{Value, FPosition.Y};
  if (IsSamePoint(FPosition, P)) return;
  if (!BeforeModify("PositionX")) return;
  FPosition = P;
  Update(nullptr);
  AfterModify("PositionX");
}

void TVxPoint::SetPositionY(double Value) {
  const TPoint2D P{FPosition.X, Value};
  if (IsSamePoint(FPosition, P)) return;
  if (!BeforeModify("PositionY")) return;
  FPosition = P;
  Update(nullptr);
  AfterModify("PositionY");
}

void TVxPoint::SetSize(double Value) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(Value > 0) || Value == FSize) return;
  if (!BeforeModify("Size")) return;
  FSize = Value;
  Update(nullptr);
  AfterModify("Size");
}

void TVxPoint::SetStates(TVxPointStates Value) {
  if (!BeforeModify("States")) return;
  FStates = Value;
  // A repaint is enough, since UpdateBounds reads only the position and FSize, never the symbols
  // or the unit mode. There is no equality test, so setting the same states notifies again.
  Invalidate();
  AfterModify("States");
}

void TVxPoint::SetDrawingUnits(bool Value) {
  if (!BeforeModify("DrawingUnits")) return;
  FDrawingUnits = Value;
  Invalidate();
  AfterModify("DrawingUnits");
}

// ---------------------------------------------------------------------------
// Regeneration and drawing

// The outline of a point is the point itself (the symbols are drawn by
// DoDraw, not from the samples).
void TVxPoint::UpdateSamplePoints(IVxAxes*) { UseOwnSamplePoints(1); }

void TVxPoint::UpdateBounds(IVxAxes*) {
  // The box reaches a full FSize to each side, four times the symbol's reach when FSize is in
  // drawing units: size 20 gives a box 40 wide and a reach of 5.
  SetBounds(
      TRect2D{FPosition.X - FSize, FPosition.Y - FSize, FPosition.X + FSize, FPosition.Y + FSize});
}

// Answers how far a symbol extends from its centre in pixels, a quarter of the size. Size 20 gives
// 5 when sizes are pixels; in drawing units at 3 pixels per unit, H becomes 30 and the answer is
// 15. Without axes a unit counts as one pixel.
int32_t TVxPoint::SymbolReach(IVxAxes* Axes) const {
  double H = FSize / 2;
  if (FDrawingUnits) H *= Axes ? Axes->GetPixelPerValue(0) : 1.0;
  const double R = std::round(H / 2);
  // A symbol larger than any surface is held to a size a canvas can draw.
  return R > 1e6 ? 1000000 : static_cast<int32_t>(R);
}

bool TVxPoint::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double, int32_t Flags) {
  if (!Canvas || !Axes) return false;
  const TColor Color = GetDrawColor(Flags);
  TVxPen& Pen = Canvas->Pen();
  Pen.Mode = pmCopy;
  Pen.Geometric = false;
  Pen.Width = 1;
  // Selection replaces both the line style and the colour, so the colour from GetDrawColor is used
  // only for an unselected point.
  if (GetFlag(efSelected)) {
    Pen.Style = psDot;
    Pen.Color = SelectionColor;
  } else {
    Pen.Style = psSolid;
    Pen.Color = Color;
  }
  // Keeps the closed symbols hollow, so that several can be drawn over each other and remain
  // visible.
  Canvas->Brush().Style = bsClear;
  const int32_t X = Axes->XToPixel(FPosition.X);
  const int32_t Y = Axes->YToPixel(FPosition.Y);
  const int32_t R = SymbolReach(Axes);
  // The states are a set, and each one present is drawn, in ordinal order. The loop relies on
  // psNull being the lowest and psXCross the highest ordinal; a state added outside that range
  // would not be drawn. psNull matches no case and draws nothing.
  for (int S = psNull; S <= psXCross; ++S) {
    if (!FStates.Has(static_cast<TVxPointState>(S))) continue;
    switch (S) {
      case psPoint: Canvas->SetPixel(X, Y, Pen.Color); break;
      case psLine:
        Canvas->MoveTo(X, Y);
        // Pixel rows count downwards, so subtracting the reach draws the stroke upwards from the
        // position: from row 100 to row 95 for a reach of 5.
        Canvas->LineTo(X, PixelAdd(Y, -R));
        break;
      case psRect: DrawSquareMark(Canvas, X, Y, false, R); break;
      case psQuare: DrawDiamondMark(Canvas, X, Y, R); break;
      case psCircle: DrawCircleMark(Canvas, X, Y, false, R); break;
      case psCross: DrawPlusMark(Canvas, X, Y, R); break;
      case psXCross: DrawCrossMark(Canvas, X, Y, R); break;
      default: break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxPoint::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  Grips.push_back(TVxGripPoint{const_cast<TVxPoint*>(this), gkMove, 0, FPosition, 0});
}

void TVxPoint::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  // A point has no direction; the negative angle says so, where 0 would be a real one.
  Points.push_back(TVxOSnapPoint{const_cast<TVxPoint*>(this), 32, FPosition, -1});
}

bool TVxPoint::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkMove || Grip.Index != 0) return false;
  // True means that the grip was this point's own; the result of the move is not passed on.
  MoveFromTo(FPosition, Grip.Point);
  return true;
}

bool TVxPoint::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  // Measured to the position, not to the symbol, so a click on the rim of a large symbol misses
  // unless the centre is within the aperture.
  return DistPointToPoint(FPosition, Point) <= PickAperture();
}

// The crossing flag is ignored because a point has no extent: it is either inside the rectangle,
// within 1e-8, or not.
bool TVxPoint::HitTestRect(const TRect2D& Rect, bool) const {
  if (!IsEntitySelectable(this)) return false;
  return IsPointInRect(FPosition, MakeBoundsRectXY(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2), 1e-8);
}

// ---------------------------------------------------------------------------
// Edits

bool TVxPoint::CanEdit(TVxEdit Edit) const {
  // Edits that need a length or a side, such as extending, trimming or offsetting, are refused.
  return Edit == TVxEdit::Move || Edit == TVxEdit::Mirror || Edit == TVxEdit::Rotate ||
         Edit == TVxEdit::Scale;
}

void TVxPoint::DoMove(double DX, double DY) { FPosition = MovePoint(FPosition, DX, DY); }

void TVxPoint::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  FPosition = MirrorPoint(TLine2D{P1, P2}, FPosition);
}

void TVxPoint::DoRotate(const TPoint2D& Base, double Angle) {
  FPosition = RotatePoint(Base, FPosition, Angle);
}

void TVxPoint::DoScale(const TPoint2D& Base, double Factor) {
  // Only the position is scaled; FSize keeps its value, so the symbol does not grow with the
  // drawing.
  FPosition = ScalePoint(Base, FPosition, Factor, Factor);
}

void TVxPoint::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                         double SX, double SY) const {
  std::unique_ptr<TVxEntity> Copy = Clone();
  auto* P = dynamic_cast<TVxPoint*>(Copy.get());
  if (!P) return;
  // Works on the clone, so this point stays where it is. About the base (0,0), factors 2 and 3
  // take (1,1) to (2,3); with both factors 1 the clone is added unmoved.
  if (!IsEqual(SX, 1.0) || !IsEqual(SY, 1.0)) P->SetPosition(ScalePoint(Base, FPosition, SX, SY));
  Entities.push_back(std::move(Copy));
}

// ---------------------------------------------------------------------------
// Document, copying and persistence

void TVxPoint::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  TVxFigure::DocumentChanged(ADocument, ARegister);
  // Runs for any non-null document, whatever ARegister says. The fields are written directly,
  // without notifications, and a null document leaves the point's own values in place.
  if (TVxPointStyle* Style = ADocument ? ADocument->PointStyle() : nullptr) {
    FSize = Style->Size();
    FStates = Style->States();
    FDrawingUnits = Style->DrawingUnits();
  }
}

std::unique_ptr<TVxEntity> TVxPoint::Sample(TVxDocument* Document) {
  auto P = CreateEntity<TVxPoint>(Document, false);
  P->SetPosition(TPoint2D{3.25, -1.5});
  return P;
}

void TVxPoint::CopyFrom(const TVxObject* Source) {
  TVxFigure::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxPoint*>(Source); S && S != this) {
    FPosition = S->FPosition;
    FSize = S->FSize;
    FStates = S->FStates;
    FDrawingUnits = S->FDrawingUnits;
  }
  Update(nullptr);
}

void TVxPoint::SaveToStream(TStream& Stream) const {
  TVxFigure::SaveToStream(Stream);
  // Untagged values in a fixed order that LoadFromStream repeats; the unit flag comes before the
  // states, and both follow the size.
  StreamWriteDouble(Stream, FPosition.X);
  StreamWriteDouble(Stream, FPosition.Y);
  StreamWriteDouble(Stream, FSize);
  StreamWriteBoolean(Stream, FDrawingUnits);
  StreamWriteCardinal(Stream, FStates.Bits());
}

void TVxPoint::LoadFromStream(TStream& Stream) {
  TVxFigure::LoadFromStream(Stream);
  FPosition.X = StreamReadDouble(Stream);
  FPosition.Y = StreamReadDouble(Stream);
  FSize = StreamReadDouble(Stream);
  FDrawingUnits = StreamReadBoolean(Stream);
  // The set is built from one byte, so only the low 8 bits of the stored number count: 0x105 loads
  // as 0x05.
  FStates = TVxPointStates::FromBits(static_cast<uint8_t>(StreamReadCardinal(Stream) & 0xFF));
  Update(nullptr);
}

void TVxPoint::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxFigure::SaveToXml(Node, Name);
  Node->SetAttribute("Position", Point2DToStr(FPosition));
  Node->SetAttribute("Size", RealToText(FSize));
  Node->SetAttribute("DrawingUnits", FDrawingUnits ? "True" : "False");
  Node->SetAttribute("States", IntToStr(FStates.Bits()));
}

void TVxPoint::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxFigure::LoadFromXml(Node);
  // Missing attributes do not keep the present values or fall back to the document's point style:
  // they give the origin, size 20, pixel units and an empty set of states, which draws no symbol.
  FPosition = Node->HasAttribute("Position") ? StrToPoint2D(Node->GetAttribute("Position"))
                                             : TPoint2D{0, 0};
  FSize = VxHeldAttr(Node, "Size", 20);
  FDrawingUnits = vxstyles::BoolAttr(Node, "DrawingUnits", false);
  const int32_t Bits = vxstyles::IntAttr(Node, "States", 0);
  FStates = TVxPointStates::FromBits(static_cast<uint8_t>(Bits & 0xFF));
  Update(nullptr);
}
