/*
 * Moves the cursor point of a layout onto a dot lattice, a horizontal or vertical, or a polar
 * path, and paints the matching dots, paths and marks. TVxDrafting owns the grid, object snap and
 * polar tracking objects and holds the on/off flags; the aids reach those flags, the acquired
 * tracking points and the layout back through their owner. A flag change goes through SetFlag,
 * which rebuilds the dots if needed and drops the tracking state. Copying and loading set the
 * flags before the aids' own values, because the dots are built only while the grid flag is on.
 */
#include "VxDrafting.h"

#include <algorithm>
#include <cmath>

#include "VxHeldValues.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxPixelOffsets.h"
#include "VxCanvas.h"
#include "VxDrawUtil.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxGeoText.h"
#include "VxInct2D.h"
#include "VxLayout.h"
#include "VxNonFinite.h"
#include "VxStrings.h"
#include "VxNumbers.h"
#include "VxRela2D.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// Indexed by the numeric value of TVxDraftingFlag, so the order must match both the enumeration
// and the Flags table in SetFlag. The names are what BeforeModify and AfterModify receive.
const char* const FlagNames[6] = {"GridOn", "SnapOn", "OrthoOn", "PolarOn", "OSnapOn", "LwtDisp"};

// A point counts as absent only when both coordinates are InvalidValue; one such coordinate alone
// still passes as a point.
bool IsGiven(const TPoint2D& P) { return !(P.X == InvalidValue && P.Y == InvalidValue); }

bool IsFinitePoint(const TPoint2D& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

bool IsUsableSpace(const TPoint2D& P) { return IsFinitePoint(P) && P.X > 0 && P.Y > 0; }

// A spacing as read from a file: each direction that is not positive and
// finite takes the default.
TPoint2D SaneSpace(const TPoint2D& P) {
  auto Fix = [](double V) { return std::isfinite(V) && V > 0 ? V : TVxSnapGrid::DefaultSpace; };
  return TPoint2D{Fix(P.X), Fix(P.Y)};
}

// Zero is kept and gives an empty grid; -5 becomes the default and 5000 becomes 1000.
int32_t SaneCount(int32_t V, int32_t Default) {
  if (V < 0) return Default;
  return std::min(V, TVxSnapGrid::MaxCount);
}

// The fallback (0, 0) suits a base as it stands. For a spacing it is not positive, so Sanitize
// must run afterwards to turn it into DefaultSpace.
TPoint2D XmlPoint(const TVxXmlNode* Node, const char* Name) {
  return VxHeldPointAttr(Node, Name, TPoint2D{0, 0});
}

// Pixel bounds of a drawing line, grown by Grow pixels.
TRect PathPixelRect(const TVxAxes* A, const TLine2D& L, int32_t Grow) {
  const TPoint P1 = A->PointToPixel(L.P1);
  const TPoint P2 = A->PointToPixel(L.P2);
  // The ends may lie at the ends of the int range: the grown sides saturate.
  const TRect Low = RectAroundPixel(TPoint{std::min(P1.X, P2.X), std::min(P1.Y, P2.Y)}, Grow);
  // Each corner is grown by itself: the low one supplies left and top, the high one right and
  // bottom, so the order of the line's ends does not matter.
  const TRect High = RectAroundPixel(TPoint{std::max(P1.X, P2.X), std::max(P1.Y, P2.Y)}, Grow);
  return TRect{Low.Left, Low.Top, High.Right, High.Bottom};
}

// V snapped to the lattice through Base spaced Space; nearbyint rounds
// halves to even.  A distance from the base or a lattice point past the
// range of doubles is worked out in halves; V stays as it is where the
// lattice is finer than its digits (the count of steps no finite number) or
// its nearest lattice point lies past the range.
double SnapAxis(double V, double Base, double Space) {
  // With Base 0 and Space 10, V = 27 gives 2.7 steps, K = 3 and the result 30; V = 25 gives 2.5
  // steps, K = 2 and the result 20.
  double Steps = (V - Base) / Space;
  // For V = 1e308 and Base = -1e308 the difference overflows, while the halves give 1e308; with
  // Space 10 that makes 2e307 steps.
  if (!std::isfinite(V - Base)) Steps = (V / 2 - Base / 2) / Space * 2;
  if (!std::isfinite(Steps)) return V;
  const double K = std::nearbyint(Steps);
  double R = Base + Space * K;
  // Space * K can overflow although the sum with a Base of opposite sign would fit, so the sum is
  // formed at half size and doubled last.
  if (!std::isfinite(R)) R = (Base / 2 + Space / 2 * K) * 2;
  return std::isfinite(R) ? R : V;
}

}  // namespace

void VxInvalidateLayoutRect(TVxLayout* Layout, const TRect& Rect, bool Erase) {
  (void)Rect;
  (void)Erase;
  // The drafting marks (snap marker, tracking paths) are painted over
  // the drawing, not into it: what changes is the overlay, and the drawing
  // under it (and its paint cache) stays as it is.  A panel without an
  // overlay repaints as a whole.  The rectangle only says what changed.
  if (Layout) Layout->InvalidateOverlay();
}

// ---------------------------------------------------------------------------
// TVxSnapGrid

TVxDrafting* TVxSnapGrid::Drafting() const { return dynamic_cast<TVxDrafting*>(Owner()); }

// False covers both a refused and an unchanged value, so a caller cannot tell them apart by the
// result.
bool TVxSnapGrid::SetBase(const TPoint2D& P) {
  if (!IsFinitePoint(P) || !NotEqualPoint(P, FBase)) return false;
  FBase = P;
  if (Owner()) RebuildPoints();
  return true;
}

bool TVxSnapGrid::SetGridSpace(const TPoint2D& P) {
  if (!IsUsableSpace(P) || !NotEqualPoint(P, FGridSpace)) return false;
  FGridSpace = P;
  if (Owner()) RebuildPoints();
  return true;
}

// No rebuild is needed here: the dots depend on the base, the counts and the grid spacing, while
// Snap reads the snap spacing afresh at each call.
bool TVxSnapGrid::SetSnapSpace(const TPoint2D& P) {
  if (!IsUsableSpace(P) || !NotEqualPoint(P, FSnapSpace)) return false;
  FSnapSpace = P;
  return true;
}

// The counts are taken or refused as a pair; one bad count leaves both as they were.
bool TVxSnapGrid::SetCount(int32_t ACountX, int32_t ACountY) {
  if (ACountX == FCountX && ACountY == FCountY) return false;
  if (ACountX < 0 || ACountY < 0 || ACountX > MaxCount || ACountY > MaxCount) return false;
  FCountX = ACountX;
  FCountY = ACountY;
  if (Owner()) RebuildPoints();
  return true;
}

void TVxSnapGrid::RebuildPoints() {
  TVxDrafting* D = Drafting();
  // With the grid off the old dots and bounds stay in place, possibly out of date. That does no
  // harm because Paint tests the same flag and SetFlag rebuilds when the grid is switched on.
  if (!D || !D->GridOn()) return;
  FGridPoints.clear();
  // The counts must already be within 0 .. MaxCount: a negative one would turn into a huge size in
  // the cast.
  FGridPoints.reserve(static_cast<size_t>(FCountX) * static_cast<size_t>(FCountY));
  // Columns start on the base and rows one spacing past it. With the defaults X runs from 0 to 420
  // and Y from 10 to 280.
  for (int32_t A = 0; A < FCountX; ++A)
    for (int32_t J = 1; J <= FCountY; ++J)
      FGridPoints.push_back(TPoint2D{FBase.X + A * FGridSpace.X, FBase.Y + J * FGridSpace.Y});
  // The bounds run from the base to count times spacing, (0, 0) to (430, 280) with the defaults,
  // and so enclose every dot. Paint uses them to skip a grid that lies outside the view.
  const double XEnd = FBase.X + FCountX * FGridSpace.X;
  const double YEnd = FBase.Y + FCountY * FGridSpace.Y;
  FGridBounds = TRect2D{std::min(FBase.X, XEnd), std::min(FBase.Y, YEnd), std::max(FBase.X, XEnd),
                        std::max(FBase.Y, YEnd)};
}

TPoint2D TVxSnapGrid::Snap(const TPoint2D& P) const {
  return TPoint2D{SnapAxis(P.X, FBase.X, FSnapSpace.X), SnapAxis(P.Y, FBase.Y, FSnapSpace.Y)};
}

void TVxSnapGrid::Paint(TVxCanvas* Canvas) {
  TVxDrafting* D = Drafting();
  if (!Canvas || !D || !D->GridOn() || FGridPoints.empty()) return;
  TVxLayout* L = D->Layout();
  if (!L) return;
  if (!IsRectOverlapRect(FGridBounds, L->GetViewRect())) return;
  const TColor C = GetContrastColor(L->BackColor());
  const TVxAxes* A = L->GetActiveAxes();
  for (auto It = FGridPoints.rbegin(); It != FGridPoints.rend(); ++It) {
    TPoint P = A->PointToPixel(*It);
    Canvas->SetPixel(P.X, P.Y, C);
  }
}

// The values are repaired before the rebuild, since RebuildPoints reserves memory from the counts
// and relies on their range.
void TVxSnapGrid::Sanitize(bool ForceRebuild) {
  if (!IsFinitePoint(FBase)) FBase = TPoint2D{0, 0};
  FSnapSpace = SaneSpace(FSnapSpace);
  FGridSpace = SaneSpace(FGridSpace);
  FCountX = SaneCount(FCountX, DefaultCountX);
  FCountY = SaneCount(FCountY, DefaultCountY);
  if (ForceRebuild) RebuildPoints();
}

// The dots are not copied but built anew, because whether they are wanted depends on the grid flag
// of this object's own owner, not the source's.
void TVxSnapGrid::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxSnapGrid*>(Source);
  if (!S) return;
  FBase = S->FBase;
  FCountX = S->FCountX;
  FCountY = S->FCountY;
  FSnapSpace = S->FSnapSpace;
  FGridSpace = S->FGridSpace;
  RebuildPoints();
}

// The base class part, base, counts, snap spacing and grid spacing follow each other without
// names, so LoadFromStream must read them in exactly this order.
void TVxSnapGrid::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWritePoint2D(Stream, FBase);
  StreamWriteInteger(Stream, FCountX);
  StreamWriteInteger(Stream, FCountY);
  StreamWritePoint2D(Stream, FSnapSpace);
  StreamWritePoint2D(Stream, FGridSpace);
}

void TVxSnapGrid::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  FBase = VxReadHeldPoint(Stream);
  FCountX = StreamReadInteger(Stream);
  FCountY = StreamReadInteger(Stream);
  FSnapSpace = VxReadHeldPoint(Stream, TPoint2D{DefaultSpace, DefaultSpace});
  FGridSpace = VxReadHeldPoint(Stream, TPoint2D{DefaultSpace, DefaultSpace});
  // The fields were filled directly, past the checks of the setters, so the ranges are restored
  // here.
  Sanitize(true);
}

void TVxSnapGrid::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("Base", Point2DToStr(FBase));
  Node->SetAttribute("CountX", IntToStr(FCountX));
  Node->SetAttribute("CountY", IntToStr(FCountY));
  Node->SetAttribute("SnapSpace", Point2DToStr(FSnapSpace));
  Node->SetAttribute("GridSpace", Point2DToStr(FGridSpace));
}

void TVxSnapGrid::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  // Without a node the grid keeps its present settings and dots.
  if (!Node) return;
  FBase = XmlPoint(Node, "Base");
  FCountX = VxHeldIntAttr(Node, "CountX", DefaultCountX);
  FCountY = VxHeldIntAttr(Node, "CountY", DefaultCountY);
  FSnapSpace = XmlPoint(Node, "SnapSpace");
  FGridSpace = XmlPoint(Node, "GridSpace");
  Sanitize(true);
}

// ---------------------------------------------------------------------------
// TVxPolarTracking

TVxDrafting* TVxPolarTracking::Drafting() const { return dynamic_cast<TVxDrafting*>(Owner()); }

TVxLayout* TVxPolarTracking::Layout() const {
  TVxDrafting* D = Drafting();
  return D ? D->Layout() : nullptr;
}

// Zero and negative values are stored too; Track then finds nothing from a last point, while
// tracking from acquired points uses a fixed 90 and still works.
void TVxPolarTracking::SetIncAngle(double Value) {
  if (std::isfinite(Value)) FIncAngle = Value;
}

// Increment must be positive, which Track checks beforehand. For an increment of 90 and a
// direction of 50, Lo is 0 and Hi is 90; the distances 50 and 40 choose 90. For a direction of
// 350, Lo is 270 and Hi wraps round to 0; FixAngle turns -350 into 10, which beats 80, so the
// result is 0. A result of -1 means there is no direction.
double TVxPolarTracking::SnapAngle(const TPoint2D& Origin, const TPoint2D& Point,
                                   double Increment) {
  double A = GetAngle(Origin, Point);
  if (A < 0) return -1;  // the cursor stands on the origin
  if (A == 0) A = 360;
  const double K = std::trunc(A / Increment);
  const double Lo = K * Increment;
  const double Hi = FixAngle((K + 1) * Increment);
  A = FixAngle(A - Lo) <= FixAngle(Hi - A) ? Lo : Hi;
  if (A >= 360) A = 0;
  return A;
}

bool TVxPolarTracking::TryRay(const TPoint2D& Origin, const TPoint2D& Point,
                              const TPoint2DArray& Border, TLine2D& Path, TPoint2D& Foot,
                              double Aperture, double Angle) {
  Angle = FixAngle(Angle);
  TSlopeLine2D Line;
  // The tangent has no usable value for a vertical, so such a line is given by its X in B instead
  // of by slope and intercept.
  if (IsEqual(Angle, 90.0) || IsEqual(Angle, 270.0)) {
    Line.HasSlope = false;
    Line.K = InvalidValue;
    Line.B = Origin.X;
  } else {
    Line.HasSlope = true;
    Line.K = TanDeg(Angle);
    Line.B = Origin.Y - Line.K * Origin.X;
  }
  // Foot is written before the tests below, so it means something to the caller only when the
  // result is true; Path is set only on success.
  Foot = GetPerpFootOnSlopeLine(Point, Line);
  const double FootAngle = GetAngle(Origin, Foot);
  // A foot on the origin has no direction that could be compared with Angle.
  if (FootAngle < 0) return false;
  // The foot lies on the infinite line and may fall behind the origin, where its direction is off
  // by 180 and the try fails. The smaller of both ways round is taken, so that 359.95 against 0
  // counts as 0.05 and not as 359.95.
  double Diff = std::fabs(FootAngle - Angle);
  Diff = std::min(Diff, 360 - Diff);
  if (Diff > 0.1) return false;
  if (std::hypot(Foot.X - Point.X, Foot.Y - Point.Y) > Aperture) return false;
  TPoint2DArray Cross;
  IntersectRayPolyline(TRay2D{Origin, Angle}, Border, Cross, 1e-8);
  // A ray starting inside the view rectangle leaves it once, and that crossing ends the path. From
  // an origin outside the view it generally crosses twice or not at all, so no path is offered.
  if (Cross.size() != 1) return false;
  Path = TLine2D{Origin, Cross[0]};
  return true;
}

// Tries the rounded cursor direction first, then the reference direction, its opposite and its two
// perpendiculars. With increment 90, base angle 30 and the cursor at 118 degrees, the order is 90,
// 30, 210, 120, 300, and the ray at 120 can catch what 90 misses. A negative BaseAngle means there
// is no reference.
bool TVxPolarTracking::TryTrack(const TPoint2D& Origin, double BaseAngle, const TPoint2D& Point,
                                const TPoint2DArray& Border, TLine2D& Path, TPoint2D& Foot,
                                double Aperture, double Increment) {
  const double A = SnapAngle(Origin, Point, Increment);
  if (A < 0) return false;
  // When the base angle is the rounded direction itself, the reference tries are dropped
  // altogether, including the opposite and the perpendiculars.
  if (BaseAngle >= 0 && IsEqual(BaseAngle, A)) BaseAngle = -1;
  double Tries[5] = {A, 0, 0, 0, 0};
  int N = 1;
  if (BaseAngle >= 0) {
    Tries[N++] = BaseAngle;
    Tries[N++] = FixAngle(BaseAngle + 180);
    Tries[N++] = FixAngle(BaseAngle + 90);
    Tries[N++] = FixAngle(BaseAngle - 90);
  }
  for (int I = 0; I < N; ++I) {
    // FLastAngle holds the direction of the path found earlier in the same Track call, or -1.
    // Skipping it keeps a second path from running in the same direction as the first, where the
    // two would have no single crossing.
    if (!NotEqual(Tries[I], FLastAngle)) continue;
    if (TryRay(Origin, Point, Border, Path, Foot, Aperture, Tries[I])) {
      FLastAngle = Tries[I];
      return true;
    }
  }
  return false;
}

// Works in two stages: a first path through the origin or, failing that, a tracking point, then
// possibly a second path through another tracking point. Take the last point (0, 0), a tracking
// point (50, 30), the cursor (52, 1), one unit per pixel and increment 90. The first path runs at
// 0 degrees with foot (52, 0); from (50, 30) that foot lies nearest to 270 degrees and 2 units off
// the ray, so the paths cross at (50, 0), which becomes Q.
void TVxPolarTracking::Track(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point,
                             TPoint2D& Q, bool& Found) {
  Q = TPoint2D{0, 0};
  Found = false;
  TVxDrafting* D = Drafting();
  TVxLayout* L = Layout();
  if (!IsGiven(Point) || !D || !L) return;

  // Origin and increment.
  const std::vector<TVxTrackPoint>& Tracks = D->TrackPoints();
  TPoint2D Origin;
  double BaseAngle;
  double Increment;
  int32_t Skip = -1;  // the tracking point used as the origin
  if (LastPoint) {
    Origin = *LastPoint;
    BaseAngle = L->GetLastAngle();
    Increment = FIncAngle;
  } else if (!Tracks.empty()) {
    // The newest tracking point stands in for the missing last point; Skip keeps the loops below
    // from trying it again as an ordinary tracking point.
    Skip = static_cast<int32_t>(Tracks.size()) - 1;
    Origin = Tracks.back().Point;
    BaseAngle = Tracks.back().Angle;
    Increment = 90;
  } else {
    return;
  }
  // Written as a negated comparison so that a NaN increment is turned away too; SnapAngle divides
  // by it.
  if (!(Increment > 0) || !std::isfinite(Increment)) return;
  // The aperture is fixed in pixels and converted to drawing units, so the pull feels the same at
  // every zoom: at 0.5 units per pixel it is 4 units.
  const double Aperture = TrackAperture * L->GetActiveAxes()->GetValuePerPixel(0);
  TPoint2DArray Border;
  RectToPolygon(L->GetViewRect(), Border);
  // Must be cleared before the first try, or the direction left from the previous call would be
  // skipped.
  FLastAngle = -1;

  TLine2DArray NewPaths;
  TLine2D Path;
  TPoint2D Foot;
  int32_t First = -2;  // -1 the origin, else the tracking point's index
  if (TryTrack(Origin, BaseAngle, Point, Border, Path, Foot, Aperture, Increment)) {
    First = -1;
  } else {
    // Newest first, so a recently acquired point wins over an older one.
    for (int32_t I = static_cast<int32_t>(Tracks.size()) - 1; I >= 0; --I) {
      if (I == Skip) continue;
      const TVxTrackPoint& T = Tracks[static_cast<size_t>(I)];
      if (TryTrack(T.Point, T.Angle, Point, Border, Path, Foot, Aperture, Increment)) {
        First = I;
        break;
      }
    }
  }
  if (First != -2) {
    FTrackPoint = Foot;
    NewPaths.push_back(Path);
    Found = true;
    // A second path through another tracking point, crossing the first.
    for (int32_t I = static_cast<int32_t>(Tracks.size()) - 1; I >= 0; --I) {
      if (I == Skip || I == First) continue;
      const TVxTrackPoint& T = Tracks[static_cast<size_t>(I)];
      TLine2D Path2;
      TPoint2D Foot2;
      // The search starts from the point already pulled onto the first path, not from the cursor,
      // and rounds to 90 whatever the polar increment is.
      if (TryTrack(T.Point, T.Angle, FTrackPoint, Border, Path2, Foot2, Aperture, 90)) {
        NewPaths.push_back(Path2);
        TPoint2DArray X;
        IntersectLineLine(NewPaths[0], Path2, X);
        // Without a single crossing the foot on the second path is used.
        FTrackPoint = X.size() == 1 ? X[0] : Foot2;
        break;
      }
    }
  }
  // When nothing was found this is the point of an earlier call, so a caller must look at Found
  // before using Q. The empty list passed on then takes the old paths off the display.
  Q = FTrackPoint;
  UpdatePaths(NewPaths);
}

void TVxPolarTracking::InvalidatePath(const TLine2D& Path) {
  TVxLayout* L = Layout();
  if (L) VxInvalidateLayoutRect(L, PathPixelRect(L->GetActiveAxes(), Path, 3), false);
}

void TVxPolarTracking::UpdatePaths(const TLine2DArray& NewPaths) {
  TVxLayout* L = Layout();
  if (!L) {
    FPaths = NewPaths;
    return;
  }
  // The old paths have to be reported before they are overwritten, the new ones after.
  for (const TLine2D& P : FPaths) InvalidatePath(P);
  FPaths = NewPaths;
  for (const TLine2D& P : FPaths) InvalidatePath(P);
}

void TVxPolarTracking::Paint(TVxCanvas* Canvas) {
  TVxDrafting* D = Drafting();
  TVxLayout* L = Layout();
  if (!Canvas || FPaths.empty() || !D || !D->PolarOn() || !L) return;
  const TColor C = GetContrastColor(L->BackColor());
  const TVxAxes* A = L->GetActiveAxes();
  const TVxPen SavedPen = Canvas->Pen();
  if (auto* C32 = dynamic_cast<TVxCanvas32*>(Canvas)) {
    // The pattern belongs to the canvas and not to the pen, so restoring the pen at the end would
    // not bring it back.
    const TVxDashPattern SavedPattern = C32->UserPattern;
    C32->UserPattern = TVxDashPattern{1, 0, 0, 0};
    Canvas->Pen().Color = C;
    Canvas->Pen().Width = 1;
    Canvas->Pen().Style = psUserStyle;
    for (const TLine2D& P : FPaths) {
      TPoint P1 = A->PointToPixel(P.P1);
      TPoint P2 = A->PointToPixel(P.P2);
      Canvas->MoveTo(P1.X, P1.Y);
      Canvas->LineTo(P2.X, P2.Y);
    }
    C32->UserPattern = SavedPattern;
  } else {
    // Dots four pixels apart, combined with the drawing by XOR.
    SetGeometricPen(&Canvas->Pen(), C, 0, true, 1, psUserStyle);
    Canvas->Pen().UserDashes = {1, 4};
    Canvas->Pen().Mode = pmXor;
    for (const TLine2D& P : FPaths) {
      TPoint P1 = A->PointToPixel(P.P1);
      TPoint P2 = A->PointToPixel(P.P2);
      Canvas->MoveTo(P1.X, P1.Y);
      Canvas->LineTo(P2.X, P2.Y);
    }
  }
  Canvas->Pen() = SavedPen;
  // The dotted style and the XOR mode were for the paths only; the marks are drawn solid and in
  // copy mode.
  Canvas->Pen().Color = C;
  Canvas->Pen().Width = 1;
  Canvas->Pen().Style = psSolid;
  Canvas->Pen().Mode = pmCopy;
  // The marks' ends saturate about a pixel the view held at the ends of
  // the int range.
  const auto Line = [Canvas](const TPoint& C, int32_t DX1, int32_t DY1, int32_t DX2, int32_t DY2) {
    const TPoint P1 = PixelOffset(C, DX1, DY1), P2 = PixelOffset(C, DX2, DY2);
    Canvas->MoveTo(P1.X, P1.Y);
    Canvas->LineTo(P2.X, P2.Y);
  };
  // A diagonal cross marks the tracked point; an upright one marks the start of each path, which
  // TryRay sets to the origin of its ray.
  const TPoint T = A->PointToPixel(FTrackPoint);
  Line(T, -3, -3, 4, 4);
  Line(T, -3, 3, 4, -4);
  for (const TLine2D& P : FPaths) {
    const TPoint O = A->PointToPixel(P.P1);
    Line(O, 0, -3, 0, 4);
    Line(O, -3, 0, 4, 0);
  }
  Canvas->Pen() = SavedPen;
}

// Only the increment is a setting. The paths, the tracked point and the last angle belong to the
// running display and are neither copied nor saved.
void TVxPolarTracking::CopyFrom(const TVxObject* Source) {
  if (auto* S = dynamic_cast<const TVxPolarTracking*>(Source)) FIncAngle = S->FIncAngle;
}

void TVxPolarTracking::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteDouble(Stream, FIncAngle);
}

void TVxPolarTracking::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  FIncAngle = VxReadHeldDouble(Stream, DefaultIncAngle);
}

void TVxPolarTracking::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("IncAngle", FloatToStrRT(FIncAngle));
}

void TVxPolarTracking::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  FIncAngle = VxHeldAttr(Node, "IncAngle", DefaultIncAngle);
}

// ---------------------------------------------------------------------------
// TVxDrafting

TVxDrafting::TVxDrafting()
    : FSnapGrid(std::make_unique<TVxSnapGrid>()),
      FObjectSnap(std::make_unique<TVxObjectSnap>()),
      FPolarTracking(std::make_unique<TVxPolarTracking>()) {
  // The aids find their flags, tracking points and layout through this owner; without it
  // RebuildPoints and Track return at once.
  FSnapGrid->SetOwner(this);
  FObjectSnap->SetOwner(this);
  FPolarTracking->SetOwner(this);
}

TVxDrafting::~TVxDrafting() {
  // The aids go first, while all they can reach through their owner still exists. Left to the
  // reverse order of declaration, FTrackPoints would be destroyed before them.
  FSnapGrid.reset();
  FObjectSnap.reset();
  FPolarTracking.reset();
  FTrackPoints.clear();
}

TVxLayout* TVxDrafting::Layout() const { return dynamic_cast<TVxLayout*>(Owner()); }

bool TVxDrafting::GetFlag(TVxDraftingFlag Flag) const {
  switch (Flag) {
    case TVxDraftingFlag::GridOn: return FGridOn;
    case TVxDraftingFlag::SnapOn: return FSnapOn;
    case TVxDraftingFlag::OrthoOn: return FOrthoOn;
    case TVxDraftingFlag::PolarOn: return FPolarOn;
    case TVxDraftingFlag::OSnapOn: return FOSnapOn;
    case TVxDraftingFlag::LwtDisp: return FLwtDisp;
  }
  return false;
}

void TVxDrafting::SetFlag(TVxDraftingFlag Flag, bool Value, bool Record) {
  // The same order as FlagNames; a flag added to the enumeration needs an entry in both tables.
  bool* Flags[VxDraftingFlagCount] = {&FGridOn,  &FSnapOn,  &FOrthoOn,
                                      &FPolarOn, &FOSnapOn, &FLwtDisp};
  const int32_t Index = static_cast<int32_t>(Flag);
  // Setting a flag to the value it already has returns here, so it makes no change record and
  // leaves the tracking alone.
  if (Index < 0 || Index >= VxDraftingFlagCount || *Flags[Index] == Value) return;
  // BeforeModify can refuse the change; the flag and the tracking then stay as they are.
  if (!BeforeModify(FlagNames[Index], Record)) return;
  *Flags[Index] = Value;
  AfterModify(FlagNames[Index], Record);
  // Only after the flag is set, since RebuildPoints does nothing while the grid is off.
  if (Flag == TVxDraftingFlag::GridOn && Value) FSnapGrid->RebuildPoints();
  ResetTracking(false);
}

// The bits follow the State constants and not the enumeration, where the grid comes before the
// snap. Grid and object snap on together give 2 + 16 = 18.
uint32_t TVxDrafting::GetState() const {
  return (FSnapOn ? StateSnap : 0) | (FGridOn ? StateGrid : 0) | (FOrthoOn ? StateOrtho : 0) |
         (FPolarOn ? StatePolar : 0) | (FOSnapOn ? StateOSnap : 0) | (FLwtDisp ? StateLwt : 0);
}

// Each flag that differs goes through SetFlag with its own change record; bits beyond the six
// known ones are ignored.
void TVxDrafting::SetState(uint32_t Bits) {
  SetFlag(TVxDraftingFlag::SnapOn, (Bits & StateSnap) != 0);
  SetFlag(TVxDraftingFlag::GridOn, (Bits & StateGrid) != 0);
  SetFlag(TVxDraftingFlag::OrthoOn, (Bits & StateOrtho) != 0);
  SetFlag(TVxDraftingFlag::PolarOn, (Bits & StatePolar) != 0);
  SetFlag(TVxDraftingFlag::OSnapOn, (Bits & StateOSnap) != 0);
  SetFlag(TVxDraftingFlag::LwtDisp, (Bits & StateLwt) != 0);
}

TPoint2D TVxDrafting::SnapToGrid(const TPoint2D& P) const {
  if (!FSnapOn || !IsGiven(P)) return TPoint2D{InvalidValue, InvalidValue};
  return FSnapGrid->Snap(P);
}

// From (0, 0) the point (5, 3) becomes (5, 0), and the tie (3, 3) becomes (0, 3). An absent input
// gives (0, 0), which looks like a real point, so callers need to check their inputs first.
TPoint2D TVxDrafting::OrthoPoint(const TPoint2D& LastPoint, const TPoint2D& Point) {
  if (!IsGiven(LastPoint) || !IsGiven(Point)) return TPoint2D{0, 0};
  TPoint2D Q = Point;
  if (std::fabs(Point.X - LastPoint.X) > std::fabs(Point.Y - LastPoint.Y))
    Q.Y = LastPoint.Y;
  else
    Q.X = LastPoint.X;
  return Q;
}

void TVxDrafting::ObjectSnapAt(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point,
                               TPoint2D& Found, int32_t& Mode) {
  Mode = 0;
  Found = TPoint2D{0, 0};
  TVxLayout* L = Layout();
  if (L && L->IsRegenerating()) return;
  if (!IsGiven(Point)) return;
  // A one-shot mode searches even while the object snap flag is off.
  if (FOSnapOn || FObjectSnap->CurrMode() != 0) FObjectSnap->Search(LastPoint, Point, Found, Mode);
}

void TVxDrafting::TrackPolar(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point,
                             TPoint2D& Q, bool& Found) {
  Q = TPoint2D{0, 0};
  Found = false;
  TVxLayout* L = Layout();
  if (!IsGiven(Point) || (L && L->IsRegenerating())) return;
  // Object snap has precedence: a current snap point or a pending one-shot mode keeps polar
  // tracking out. The current snap point therefore has to be up to date before this call.
  if (FObjectSnap->Current().Mode == 0 && FObjectSnap->CurrMode() == 0 && FPolarOn && !FOrthoOn)
    FPolarTracking->Track(LastPoint, Point, Q, Found);
}

bool TVxDrafting::Paint(TVxCanvas* Canvas) {
  // The grid comes first so that the marker and the paths lie over its dots.
  FSnapGrid->Paint(Canvas);
  if (FOSnapOn || FObjectSnap->CurrMode() != 0) FObjectSnap->PaintMarker(Canvas);
  if (FPolarOn) FPolarTracking->Paint(Canvas);
  return true;
}

void TVxDrafting::ResetTracking(bool ClearTemp) {
  if (ClearTemp) FObjectSnap->ClearTempEntities();
  FObjectSnap->SetCurrent(TVxOSnapPoint{});
  FTrackPoints.clear();
  // Passing an empty list through UpdatePaths also invalidates the paths shown until now.
  FPolarTracking->UpdatePaths(TLine2DArray{});
}

void TVxDrafting::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  FSnapGrid->SetDocument(ADocument, ARegister);
  FObjectSnap->SetDocument(ADocument, ARegister);
  FPolarTracking->SetDocument(ADocument, ARegister);
}

void TVxDrafting::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxDrafting*>(Source);
  if (!S) return;
  // The flags precede the aids: the grid's CopyFrom rebuilds its dots only if the grid flag is
  // already the source's.
  for (int32_t I = 0; I < VxDraftingFlagCount; ++I) {
    const auto Flag = static_cast<TVxDraftingFlag>(I);
    SetFlag(Flag, S->GetFlag(Flag));
  }
  FSnapGrid->Assign(S->FSnapGrid.get());
  FObjectSnap->Assign(S->FObjectSnap.get());
  FPolarTracking->Assign(S->FPolarTracking.get());
}

void TVxDrafting::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteCardinal(Stream, GetState());
  FSnapGrid->SaveToStream(Stream);
  FObjectSnap->SaveToStream(Stream);
  FPolarTracking->SaveToStream(Stream);
}

void TVxDrafting::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  // Read first, as written. With the grid flag in place, the rebuild at the end of the grid's own
  // loading takes effect.
  SetState(StreamReadCardinal(Stream));
  FSnapGrid->LoadFromStream(Stream);
  FObjectSnap->LoadFromStream(Stream);
  FPolarTracking->LoadFromStream(Stream);
}

void TVxDrafting::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("State", IntToStr(GetState()));
  FSnapGrid->SaveToXml(Node->AddChild(), "SnapGrid");
  FObjectSnap->SaveToXml(Node->AddChild(), "ObjectSnap");
  FPolarTracking->SaveToXml(Node->AddChild(), "PolarTracking");
}

void TVxDrafting::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  int64_t State = 0;
  if (const std::string Text = Node->GetAttribute("State"); !TryStrToInt64(Text, State)) {
    // Text that is no number counts as 0, which turns every flag off, even the object snap that a
    // new object starts with. A number too large to hold is also noted in the read context.
    State = 0;
    if (VxNumberPastRange(vxtext::TrimView(Text))) VxNoteValuePastRange(Node->ReadContext());
  }
  // The cast keeps the low 32 bits, and SetState looks at six of them: 50 = 32 + 16 + 2 turns on
  // LwtDisp, OSnapOn and GridOn and turns the others off.
  SetState(static_cast<uint32_t>(State));
  FSnapGrid->LoadFromXml(Node->GetChildByName("SnapGrid"));
  FObjectSnap->LoadFromXml(Node->GetChildByName("ObjectSnap"));
  FPolarTracking->LoadFromXml(Node->GetChildByName("PolarTracking"));
}
