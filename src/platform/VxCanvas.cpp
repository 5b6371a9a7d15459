/*
 * Draws lines, shapes, text and images on a QPainter that the canvas either owns, begun on a
 * device by SetHandle, or borrows through SetPainter. Pen, brush and font are kept as plain fields
 * and turned into Qt objects at each drawing call; Prepare does this for shapes and text, while
 * SetPixel, Draw and CopyRect set their own composition mode. Rectangles exclude their right and
 * bottom edge, which PixelQRect and the "- 1" in the outline calls carry over to Qt. The pen
 * position lives in the canvas and not in the painter, so LineTo works from it. PushClipRect and
 * PopClip nest clips on a stack beside the painter.
 */
#include "VxCanvas.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include "VxPixelOffsets.h"

// A negative result means "draw nothing", which Prepare turns into a null painter. Black and white
// map to plain SourceOver because their effect comes from the colour that PenColor and MakeQBrush
// substitute.
int VxCompositionMode(TPenMode Mode) {
  switch (Mode) {
    case pmNop: return -1;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmBlack:
    case pmWhite:
    case pmCopy:
    default: return QPainter::CompositionMode_SourceOver;
  }
}

namespace {

// The Qt rectangle from (Left, Top) up to but not including (Right,
// Bottom).  A shape about a pixel the view holds at the ends of the int
// range has its corners brought within PixelQRectReach first: every device
// lies far inside that, so what shows of the shape is the same, and its
// width and height (and Qt's own sums) then fit an int.
constexpr int32_t PixelQRectReach = 1 << 29;
// For corners at both ends of the int range the result runs from -536870912 to 536870912, so its
// width is 1073741824, where the plain subtraction would overflow.
QRect PixelQRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  const auto Near = [](int32_t V) { return std::clamp(V, -PixelQRectReach, PixelQRectReach); };
  Left = Near(Left);
  Top = Near(Top);
  Right = Near(Right);
  Bottom = Near(Bottom);
  return QRect(Left, Top, Right - Left, Bottom - Top);
}
QRect PixelQRect(const TRect& R) { return PixelQRect(R.Left, R.Top, R.Right, R.Bottom); }

QColor PenColor(const TVxPen& Pen) {
  if (Pen.Mode == pmBlack) return Qt::black;
  if (Pen.Mode == pmWhite) return Qt::white;
  return ToQColor(Pen.Color);
}

// Index counts from 0, so callers subtract their own base first: bsHorizontal for brushes, 2 for a
// pen's BrushKind. An index outside 0 to 5 gives a solid fill.
Qt::BrushStyle HatchStyle(int Index) {
  switch (Index) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

// The pen's mode governs the brush too: under pmBlack or pmWhite the brush colour is replaced just
// as the pen colour is.
QBrush MakeQBrush(const TVxBrush& Brush, TPenMode Mode) {
  QColor C = ToQColor(Brush.Color);
  if (Mode == pmBlack) C = Qt::black;
  if (Mode == pmWhite) C = Qt::white;
  switch (Brush.Style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsSolid: return QBrush(C);
    default: return QBrush(C, HatchStyle(Brush.Style - bsHorizontal));
  }
}

QPolygon ToQPolygon(const TPointArray& Points) {
  QPolygon Poly(static_cast<int>(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i)
    Poly.setPoint(static_cast<int>(i), Points[i].X, Points[i].Y);
  return Poly;
}

}  // namespace

// A clip put aside by PushClipRect.
struct TVxCanvas::TClipState {
  QPainter* Painter = nullptr;  // null when nothing was narrowed
  bool HadClip = false;
  // Filled only when HadClip is true; otherwise PopClip switches clipping off instead of restoring
  // a region.
  QRegion Region;
};

TVxCanvas::TVxCanvas() = default;

TVxCanvas::~TVxCanvas() { EndOwnPainter(); }

// Ends and frees only a painter the canvas began itself; a borrowed one is merely forgotten and
// stays active for its owner.
void TVxCanvas::EndOwnPainter() {
  if (FOwnPainter) {
    if (FOwnPainter->isActive()) FOwnPainter->end();
    FOwnPainter.reset();
  }
  FPainter = nullptr;
  FDevice = nullptr;
}

void TVxCanvas::SetHandle(QPaintDevice* Device) {
  // Keeps the running painter, and the clip set on it, when the same device is given again. A
  // borrowed painter on that device does not count, hence the second test.
  if (Device == FDevice && FOwnPainter) return;
  EndOwnPainter();
  if (!Device) return;
  FOwnPainter = std::make_unique<QPainter>();
  if (!FOwnPainter->begin(Device)) {
    FOwnPainter.reset();
    return;
  }
  // Set only after begin succeeded, so a failed begin leaves the canvas without device and
  // painter, as EndOwnPainter left it.
  FDevice = Device;
  FPainter = FOwnPainter.get();
}

// The caller keeps ownership of Painter and must keep it alive while the canvas uses it; nullptr
// detaches the canvas.
void TVxCanvas::SetPainter(QPainter* Painter) {
  EndOwnPainter();
  FPainter = Painter;
  FDevice = Painter ? Painter->device() : nullptr;
}

void TVxCanvas::Changed() {
  if (OnChange) OnChange(this);
}

QPen TVxCanvas::MakeQPen() const {
  const TVxPen& P = FPen;
  if (P.Style == psClear) return QPen(Qt::NoPen);
  QPen Q;
  const int32_t W = P.Width < 1 ? 1 : P.Width;
  if (P.Geometric && P.BrushKind >= 1) {
    if (P.BrushKind == 1) return QPen(Qt::NoPen);
    // BrushKind 2 is index 0, the horizontal hatch, and 7 is index 5, the diagonal cross.
    Q.setBrush(QBrush(PenColor(P), HatchStyle(P.BrushKind - 2)));
  } else {
    Q.setColor(PenColor(P));
  }
  // On a printer a line of one pixel is the device's hairline (width 0):
  // its thinnest line, solid at any angle; one printer dot drawn at an angle
  // comes out as a faint grey line beside the solid axis-parallel ones.
  const QPaintDevice* Device = FPainter ? FPainter->device() : nullptr;
  const QPaintEngine* Engine = FPainter ? FPainter->paintEngine() : nullptr;
  const bool Printing = (Device && Device->devType() == QInternal::Printer) ||
                        (Engine && Engine->type() == QPaintEngine::Pdf);
  // Width 0 is Qt's cosmetic pen, one device pixel wide whatever the transform. Geometric pens
  // keep their width even on a printer.
  Q.setWidth(W == 1 && Printing && !P.Geometric ? 0 : W);
  if (P.Geometric) {
    Q.setCapStyle(P.EndCap == pcSquare ? Qt::SquareCap
                  : P.EndCap == pcFlat ? Qt::FlatCap
                                       : Qt::RoundCap);
    Q.setJoinStyle(P.EndCap == pcRound ? Qt::RoundJoin : Qt::MiterJoin);
  } else if (W > 1) {
    Q.setCapStyle(Qt::RoundCap);
    Q.setJoinStyle(Qt::RoundJoin);
  } else {
    // GDI cosmetic lines: the last pixel of a line is not drawn.
    Q.setCapStyle(Qt::FlatCap);
    Q.setJoinStyle(Qt::MiterJoin);
  }
  switch (P.Style) {
    case psDash: Q.setStyle(Qt::DashLine); break;
    case psDot: Q.setStyle(Qt::DotLine); break;
    case psDashDot: Q.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: Q.setStyle(Qt::DashDotDotLine); break;
    // Qt counts dash lengths in pen widths, so dividing by W gives pixels: with W = 4 each entry
    // is 0.25, one pixel on and one off.
    case psAlternate: Q.setDashPattern({1.0 / W, 1.0 / W}); break;
    case psUserStyle: {
      QList<qreal> Dashes;
      // A zero length is raised to 1 before the same conversion to pen widths.
      for (uint8_t D : P.UserDashes) Dashes.append(qreal(D > 0 ? D : 1) / W);
      // Qt wants dash and gap in pairs, so an odd list repeats its last entry: 3, 1, 2 becomes 3,
      // 1, 2, 2. An empty list sets no pattern and the pen stays solid.
      if (Dashes.size() % 2 == 1) Dashes.append(Dashes.back());
      if (Dashes.size() >= 2) Q.setDashPattern(Dashes);
      break;
    }
    default: Q.setStyle(Qt::SolidLine); break;
  }
  return Q;
}

// Sets every painter attribute the shapes depend on afresh, so nothing left by an earlier call
// leaks in. Returns nullptr without an active painter or under pmNop, which therefore suppresses
// fills and text as well as lines; callers then skip the painting but still report Changed.
QPainter* TVxCanvas::Prepare(bool UsePen, bool UseBrush) {
  if (!FPainter || !FPainter->isActive()) return nullptr;
  const int Mode = VxCompositionMode(FPen.Mode);
  if (Mode < 0) return nullptr;
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  FPainter->setCompositionMode(static_cast<QPainter::CompositionMode>(Mode));
  FPainter->setPen(UsePen ? MakeQPen() : QPen(Qt::NoPen));
  FPainter->setBrush(UseBrush ? MakeQBrush(FBrush, FPen.Mode) : QBrush(Qt::NoBrush));
  return FPainter;
}

void TVxCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = TPoint{X, Y}; }

void TVxCanvas::LineTo(int32_t X, int32_t Y) {
  if (QPainter* P = Prepare(true, false)) {
    P->drawLine(FPenPos.X, FPenPos.Y, X, Y);
  }
  // Moves even when nothing could be painted, so the next LineTo starts at the right point.
  FPenPos = TPoint{X, Y};
  Changed();
}

void TVxCanvas::Polyline(const TPointArray& Points) {
  if (Points.size() < 2) return;
  if (QPainter* P = Prepare(true, false)) P->drawPolyline(ToQPolygon(Points));
  Changed();
}

void TVxCanvas::Polygon(const TPointArray& Points) {
  if (Points.size() < 2) return;
  if (QPainter* P = Prepare(true, true))
    P->drawPolygon(ToQPolygon(Points), FFillMode == fmWinding ? Qt::WindingFill : Qt::OddEvenFill);
  Changed();
}

// All rings go into one path so that the fill rule works across them: under the odd-even rule a
// ring inside another is crossed twice and leaves a hole, which separate Polygon calls could not
// give.
void TVxCanvas::PolyPolygon(const std::vector<TPointArray>& Rings) {
  QPainterPath Path;
  Path.setFillRule(FFillMode == fmWinding ? Qt::WindingFill : Qt::OddEvenFill);
  for (const TPointArray& Ring : Rings) {
    if (Ring.size() < 2) continue;
    Path.addPolygon(QPolygonF(ToQPolygon(Ring)));
    Path.closeSubpath();
  }
  // Reached with an empty path when no ring has two points; Changed is then not called.
  if (Path.isEmpty()) return;
  if (QPainter* P = Prepare(true, true)) P->drawPath(Path);
  Changed();
}

void TVxCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 <= X1 || Y2 <= Y1) return;
  // Prepared without a pen, since the fill must cover the full area first and the outline is then
  // stroked over it. Under a raster-operation mode the outline thus combines with pixels already
  // filled.
  if (QPainter* P = Prepare(false, true)) {
    if (P->brush().style() != Qt::NoBrush) P->fillRect(PixelQRect(X1, Y1, X2, Y2), P->brush());
    if (FPen.Style != psClear) {
      P->setPen(MakeQPen());
      P->setBrush(Qt::NoBrush);
      // Qt's one-pixel outline reaches one pixel beyond the rectangle's width and height. For 0,
      // 0, 10, 5 the fill covers columns 0 to 9, and an outline of width 9 also ends on column 9.
      P->drawRect(PixelQRect(X1, Y1, X2 - 1, Y2 - 1));
    }
  }
  Changed();
}

// Corners may come in either order. The box is one smaller each way for the same reason as in
// Rectangle, and an empty box draws nothing.
void TVxCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 <= X1 || Y2 <= Y1) return;
  if (QPainter* P = Prepare(true, true)) P->drawEllipse(PixelQRect(X1, Y1, X2 - 1, Y2 - 1));
  Changed();
}

void TVxCanvas::FillRect(const TRect& R) {
  if (R.IsEmpty()) return;
  if (QPainter* P = Prepare(false, true)) {
    if (P->brush().style() != Qt::NoBrush) P->fillRect(PixelQRect(R), P->brush());
  }
  Changed();
}

// The outline takes the brush colour whatever the brush style, and ignores the pen's colour and
// width; the pen mode still applies.
void TVxCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty()) return;
  if (QPainter* P = Prepare(false, false)) {
    QPen Q(ToQColor(FBrush.Color));
    Q.setWidth(1);
    Q.setCapStyle(Qt::SquareCap);
    P->setPen(Q);
    P->drawRect(PixelQRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1));
  }
  Changed();
}

namespace {

QFont MakeQFont(const TVxFont& F) {
  QFont Q(QString::fromStdString(F.Name));
  // Qt accepts only pixel sizes above zero, so a zero or negative Height becomes 1.
  Q.setPixelSize(F.Height > 0 ? F.Height : 1);
  Q.setBold(F.Style & fsBold);
  Q.setItalic(F.Style & fsItalic);
  Q.setUnderline(F.Style & fsUnderline);
  Q.setStrikeOut(F.Style & fsStrikeOut);
  return Q;
}

}  // namespace

// (X, Y) is the top left corner of the text. A brush other than bsClear first fills the box behind
// it with its plain colour, hatched styles included.
void TVxCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  if (QPainter* P = Prepare(false, false)) {
    const QFont Font = MakeQFont(FFont);
    const QString S = QString::fromStdString(Text);
    QFontMetrics M(Font, P->device());
    const int32_t Advance = M.horizontalAdvance(S);
    if (FBrush.Style != bsClear) {
      P->fillRect(PixelQRect(RectAroundPixel(TPoint{X, Y}, 0, 0, Advance, M.height())),
                  ToQColor(FBrush.Color));
    }
    P->setFont(Font);
    P->setPen(ToQColor(FFont.Color));
    // drawText wants the baseline, so the ascent is added: Y = 20 with an ascent of 12 draws at
    // 32.
    const TPoint Base = PixelOffset(TPoint{X, Y}, 0, M.ascent());
    P->drawText(QPoint(std::clamp(Base.X, -PixelQRectReach, PixelQRectReach),
                       std::clamp(Base.Y, -PixelQRectReach, PixelQRectReach)),
                S);
    // Advances the pen to the end of the text, at its top and not its baseline, so a further
    // TextOut can continue from there.
    FPenPos = PixelOffset(TPoint{X, Y}, Advance, 0);
  }
  Changed();
}

int32_t TVxCanvas::TextWidth(const std::string& Text) {
  const QFont Font = MakeQFont(FFont);
  // Measures for the canvas's device, as TextOut does, so that the width agrees with the painted
  // text; without a device Qt's default metrics serve.
  QFontMetrics M = FDevice ? QFontMetrics(Font, FDevice) : QFontMetrics(Font);
  return M.horizontalAdvance(QString::fromStdString(Text));
}

// The height of the font's line, the same for every text, even an empty one.
int32_t TVxCanvas::TextHeight(const std::string&) {
  const QFont Font = MakeQFont(FFont);
  QFontMetrics M = FDevice ? QFontMetrics(Font, FDevice) : QFontMetrics(Font);
  return M.height();
}

void TVxCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
  if (!FPainter || !FPainter->isActive()) return;
  // A pixel at the end of the int range has no room for itself: nothing.
  const TRect R = RectAroundPixel(TPoint{X, Y}, 0, 0, 1, 1);
  if (R.IsEmpty()) return;
  // Source mode overwrites the pixel, alpha included, and the pen mode plays no part. Prepare sets
  // the mode again before the next shape.
  FPainter->setCompositionMode(QPainter::CompositionMode_Source);
  FPainter->fillRect(PixelQRect(R), ToQColor(Color));
  Changed();
}

void TVxCanvas::Draw(int32_t X, int32_t Y, const QImage& Image) {
  if (!FPainter || !FPainter->isActive()) return;
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FPainter->drawImage(X, Y, Image);
  Changed();
}

void TVxCanvas::Draw(int32_t X, int32_t Y, const TVxImage& Image) {
  if (!Image.Empty()) Draw(X, Y, Image.QtImage());
}

// Scales Source to Dest when their sizes differ, and replaces the target pixels, where Draw blends
// by alpha.
void TVxCanvas::CopyRect(const TRect& Dest, const QImage& Image, const TRect& Source) {
  if (!FPainter || !FPainter->isActive()) return;
  FPainter->setCompositionMode(QPainter::CompositionMode_Source);
  FPainter->drawImage(PixelQRect(Dest), Image,
                      QRect(Source.Left, Source.Top, Source.Width(), Source.Height()));
  Changed();
}

void TVxCanvas::SetClipRect(const TRect& R) {
  if (FPainter && FPainter->isActive()) FPainter->setClipRect(PixelQRect(R));
}

void TVxCanvas::ResetClip() {
  if (FPainter && FPainter->isActive()) FPainter->setClipping(false);
}

// Pushes an entry even without an active painter, so that each PopClip still matches its own push.
void TVxCanvas::PushClipRect(const TRect& R) {
  auto State = std::make_unique<TClipState>();
  if (FPainter && FPainter->isActive()) {
    State->Painter = FPainter;
    State->HadClip = FPainter->hasClipping();
    if (State->HadClip) State->Region = FPainter->clipRegion();
    // An inverted rectangle is made empty instead of getting a negative size: Left 10 and Right 4
    // give width 0.
    const QRect Q = PixelQRect(R.Left, R.Top, std::max(R.Left, R.Right), std::max(R.Top, R.Bottom));
    // Intersecting with an existing clip means a nested push can only narrow the visible area.
    FPainter->setClipRect(Q, State->HadClip ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  FClipStack.push_back(std::move(State));
}

void TVxCanvas::PopClip() {
  if (FClipStack.empty()) return;
  std::unique_ptr<TClipState> State = std::move(FClipStack.back());
  // The entry is removed before the painter is checked, so the stack stays balanced even when the
  // painter has been changed since the push.
  FClipStack.pop_back();
  // Only the painter that was narrowed, if it still paints.
  if (!State->Painter || State->Painter != FPainter || !FPainter->isActive()) return;
  if (State->HadClip)
    FPainter->setClipRegion(State->Region);
  else
    FPainter->setClipping(false);
}

// On False, Width and Height keep the caller's values.
bool TVxCanvas::DeviceSize(int32_t& Width, int32_t& Height) const {
  if (!FDevice) return false;
  Width = FDevice->width();
  Height = FDevice->height();
  return true;
}
