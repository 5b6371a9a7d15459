/*
 * Finds the snap point near the cursor, keeps it as the current point and paints its marker.
 * Search turns the pixel aperture into drawing units, asks the layout for nearby entities and lets
 * Collect fill a fixed pool of candidates, of which the closest wins. SetCurrent then repaints the
 * marker and may toggle a tracking point in the drafting object that owns this one. A one-shot
 * mode replaces the normal modes for a while; those wait in FSavedMode, which is also what gets
 * saved to a file meanwhile.
 */
#include "VxOSnap.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "VxAxes.h"
#include "VxCanvas.h"
#include "VxPixelOffsets.h"
#include "VxDrafting.h"
#include "VxDrawUtil.h"
#include "VxHeldValues.h"
#include "VxLayout.h"
#include "VxNonFinite.h"
#include "VxNumbers.h"
#include "VxRela2D.h"
#include "VxStreams.h"
#include "VxStrings.h"
#include "VxXml.h"

namespace {

// The cut to 32 bits makes the count wrap about every 49.7 days; Search subtracts unsigned values,
// which stays right across the wrap.
uint32_t SteadyTicks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The local static is built on first use, so the source exists however early it is called, and all
// snap objects share it.
TVxTickSource& TickSourceRef() {
  static TVxTickSource Source = SteadyTicks;
  return Source;
}

// Whether the entity's cached bounds, widened by Distance, contain P.
// Entities without bounds (inverted rectangle) never qualify.
bool IsNear(const TVxEntity* E, const TPoint2D& P, double Distance) {
  if (!E) return false;
  const TRect2D B = E->GetBounds();
  // Only a truly inverted rectangle is rejected; a flat one, such as that of a horizontal line
  // with Y1 equal to Y2, still qualifies.
  if (B.X2 < B.X1 || B.Y2 < B.Y1) return false;
  const double D = std::fabs(Distance);
  return IsPointInRect(P, TRect2D{B.X1 - D, B.Y1 - D, B.X2 + D, B.Y2 + D});
}

// The modes an entity's own snap points may carry.
bool IsOwnPointMode(int32_t Mode) {
  switch (Mode) {
    case osmEndPoint:
    case osmMidPoint:
    case osmCenter:
    case osmInsertion:
    case osmQuadrant:
    case osmNode:
    case osmIntersect: return true;
    // Perpendicular and nearest points depend on the last point or the cursor, so Collect works
    // them out in steps of its own.
    default: return false;
  }
}

// A null entity also gives null, so callers need no check of their own. An insert without a block
// is treated as a plain entity.
const IVxOSnapChildren* InsertWithBlock(const TVxEntity* E) {
  auto* C = dynamic_cast<const IVxOSnapChildren*>(E);
  return C && C->HasBlock() ? C : nullptr;
}

}  // namespace

void TVxObjectSnap::SetTickSource(TVxTickSource Source) {
  // An empty Source brings back the steady clock, so TickCount always has something to call.
  TickSourceRef() = Source ? std::move(Source) : TVxTickSource(SteadyTicks);
}

uint32_t TVxObjectSnap::TickCount() { return TickSourceRef()(); }

// The pool gets its full size once. Collect only resets FCandidateCount, so entries beyond that
// count are left over from earlier searches.
TVxObjectSnap::TVxObjectSnap() : FCandidates(MaxCandidates) {}

TVxObjectSnap::~TVxObjectSnap() = default;

TVxDrafting* TVxObjectSnap::Drafting() const { return dynamic_cast<TVxDrafting*>(Owner()); }

TVxLayout* TVxObjectSnap::Layout() const {
  TVxDrafting* D = Drafting();
  return D ? D->Layout() : nullptr;
}

void TVxObjectSnap::SetMode(int32_t Bit, bool Value) {
  if (Value)
    FModes |= Bit;
  else
    FModes &= ~Bit;
  // Only the ten lowest bits are modes; a Bit of 2048 is dropped here.
  FModes &= 1023;
}

// While a one-shot mode runs, loaded bits go to the saved modes and take effect when it ends.
void TVxObjectSnap::ApplyModeBits(uint32_t Bits) {
  if (FCurrMode != 0)
    FSavedMode = Bits & 1023u;
  else
    SetModeFlags(Bits);
}

// Example: with modes 5 in force, 64 saves 5 and sets 64, a following 2 leaves the saved 5 alone,
// and 0 restores 5. Starting is refused while the layout is idle, but ending is not.
void TVxObjectSnap::SetCurrMode(uint32_t Value) {
  TVxLayout* L = Layout();
  if (!L) return;
  if (Value != 0) {
    if (L->IsIdle()) return;
    // The modes in force before the first one-shot mode are kept.
    if (FCurrMode == 0) FSavedMode = GetModeFlags();
    FCurrMode = Value;
    SetModeFlags(Value);
  } else {
    // Without this test, a 0 with no one-shot mode running would overwrite the modes with the
    // empty FSavedMode.
    if (FCurrMode != 0) SetModeFlags(FSavedMode);
    FSavedMode = 0;
    FCurrMode = 0;
  }
}

bool TVxObjectSnap::AddTempEntity(TVxEntity* Entity) {
  if (!Entity ||
      std::find(FTempEntities.begin(), FTempEntities.end(), Entity) != FTempEntities.end())
    return false;
  FTempEntities.push_back(Entity);
  return true;
}

// ---------------------------------------------------------------------------
// Search

bool TVxObjectSnap::Inside(const TPoint2D& P, const TPoint2D& Point, double Aperture) const {
  // The aperture is a square with its edge excluded. At aperture 2, an offset of (1.9, 1.9) is
  // inside although it is about 2.69 away, while (2, 0) is not.
  return std::fabs(P.X - Point.X) < Aperture && std::fabs(P.Y - Point.Y) < Aperture;
}

bool TVxObjectSnap::AddCandidate(TVxEntity* Entity, int32_t Mode, const TPoint2D& P, double Angle) {
  // A full pool drops further points, so the order of the steps in Collect decides which ones are
  // kept.
  if (Full()) return false;
  FCandidates[static_cast<size_t>(FCandidateCount++)] = TVxOSnapPoint{Entity, Mode, P, Angle};
  return true;
}

void TVxObjectSnap::AddOwnPoints(TVxEntity* Entity, const TPoint2D& Point, double Aperture) {
  if (!Entity || Full()) return;
  TVxOSnapPointArray Points;
  Entity->GetOSnapPoints(Points);
  for (const TVxOSnapPoint& S : Points) {
    if (Full()) return;
    if (IsOwnPointMode(S.Mode) && GetMode(S.Mode) && Inside(S.Point, Point, Aperture))
      AddCandidate(S.Entity ? S.Entity : Entity, S.Mode, S.Point, S.Angle);
  }
}

void TVxObjectSnap::Expand(TVxEntity* Entity, const TPoint2D& Point, double Aperture,
                           TVxEntityArray& Out) const {
  if (!Entity) return;
  // An insert is replaced by its children near the point; if none is near, it adds nothing.
  if (const IVxOSnapChildren* Insert = InsertWithBlock(Entity)) {
    for (TVxEntity* Child : Insert->GetSubEntities())
      if (IsNear(Child, Point, Aperture)) Out.push_back(Child);
  } else {
    Out.push_back(Entity);
  }
}

TVxOSnapPoint TVxObjectSnap::Collect(const TVxEntityArray& List,
                                     const std::optional<TPoint2D>& LastPoint,
                                     const TPoint2D& Point, double Aperture, bool InModel) {
  FCandidateCount = 0;
  TVxEntityArray Sources;
  // Temporary entities go first, so their points win ties. They take part in steps 1 and 2 only,
  // since steps 3 and 4 work from List.
  if (!InModel) Sources = FTempEntities;
  Sources.insert(Sources.end(), List.begin(), List.end());

  // 1. The entities' own snap points (an insert's, then its children's).
  for (TVxEntity* E : Sources) {
    if (Full()) break;
    AddOwnPoints(E, Point, Aperture);
    if (const IVxOSnapChildren* Insert = InsertWithBlock(E))
      for (TVxEntity* Child : Insert->GetSubEntities()) {
        if (Full()) break;
        if (IsNear(Child, Point, Aperture)) AddOwnPoints(Child, Point, Aperture);
      }
  }

  // 2. Feet of perpendiculars from the last point.
  if (LastPoint && FCanPerpend && Perpend()) {
    TVxEntityArray Expanded;
    for (TVxEntity* E : Sources) Expand(E, Point, Aperture, Expanded);
    for (TVxEntity* E : Expanded) {
      if (Full()) break;
      TPoint2DArray Feet;
      E->GetPerpendicularPoints(*LastPoint, Feet);
      for (const TPoint2D& F : Feet) {
        if (Full()) break;
        if (Inside(F, Point, Aperture)) AddCandidate(E, osmPerpend, F, -1);
      }
    }
  }

  // 3. Intersections of every pair of the drawing's entities.
  if (Intersect() && !Full()) {
    TVxEntityArray Work = List;
    // N is fixed before children are appended, so these are not expanded in turn. The entry of an
    // expanded insert becomes null to keep it from being intersected as a whole: {line, insert}
    // with near children a and b turns into {line, null, a, b}, which leaves the pairs line-a,
    // line-b and a-b.
    const size_t N = Work.size();
    for (size_t I = 0; I < N; ++I)
      if (const IVxOSnapChildren* Insert = InsertWithBlock(Work[I])) {
        for (TVxEntity* Child : Insert->GetSubEntities())
          if (IsNear(Child, Point, Aperture)) Work.push_back(Child);
        Work[I] = nullptr;
      }
    for (size_t I = 0; I < Work.size() && !Full(); ++I) {
      if (!Work[I]) continue;
      for (size_t J = I + 1; J < Work.size() && !Full(); ++J) {
        if (!Work[J]) continue;
        TPoint2DArray Points;
        Work[I]->Intersect(Work[J], Points);
        for (const TPoint2D& P : Points) {
          if (Full()) break;
          if (Inside(P, Point, Aperture)) AddCandidate(Work[I], osmIntersect, P, -1);
        }
      }
    }
  }

  // 4. The nearest point of each entity.
  if (Nearest() && !Full()) {
    TVxEntityArray Expanded;
    for (TVxEntity* E : List) Expand(E, Point, Aperture, Expanded);
    for (TVxEntity* E : Expanded) {
      if (Full()) break;
      TPoint2D Q;
      if (E->GetNearestPoint(Point, Q) && Inside(Q, Point, Aperture))
        AddCandidate(E, osmNearest, Q, -1);
    }
  }

  // 5. The nearest candidate; the earlier one on a tie.
  TVxOSnapPoint Best;
  double BestDist = 0;
  for (int32_t I = 0; I < FCandidateCount; ++I) {
    const TVxOSnapPoint& C = FCandidates[static_cast<size_t>(I)];
    const double D = std::hypot(C.Point.X - Point.X, C.Point.Y - Point.Y);
    // Best.Mode 0 means nothing has been chosen yet. Distances 3, 1, 1 pick the second candidate.
    // The kind of snap carries no weight, but a nearest point that falls exactly on an end point
    // loses the tie because it was collected later.
    if (Best.Mode == 0 || D < BestDist) {
      Best = C;
      BestDist = D;
    }
  }
  return Best;
}

void TVxObjectSnap::Search(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point,
                           TPoint2D& Found, int32_t& Mode) {
  // The results are cleared first, so each early return below reports that nothing was found.
  Mode = 0;
  Found = TPoint2D{0, 0};
  TVxLayout* L = Layout();
  if (!L || (Point.X == InvalidValue && Point.Y == InvalidValue)) return;
  const double PixelPerValue = L->GetActiveAxes()->GetPixelPerValue(0);
  // The negated comparison also catches NaN, which a plain "<= 0" would let through to the
  // division.
  if (!(PixelPerValue > 0) || !std::isfinite(PixelPerValue)) return;
  // With a scope of 10 and 4 pixels per unit the aperture is 2.5 units, so it keeps its size on
  // screen at any zoom.
  const double Aperture = FScope / PixelPerValue;

  // A recent hit is reused while the cursor stays within its aperture.
  const uint32_t Now = TickCount();
  // Unsigned arithmetic handles the wrap: from 4294967290 to 4 is 10 ms. A reused hit does not
  // renew FLastSearchTime, so a full search follows once ReuseTime has passed.
  if (FCurrent.Mode != 0 && Now - FLastSearchTime < ReuseTime &&
      Inside(FCurrent.Point, Point, Aperture)) {
    Mode = FCurrent.Mode;
    Found = FCurrent.Point;
    return;
  }

  TVxEntityArray Near;
  L->FindEntitiesNear(Point, Aperture, Near);
  const TVxOSnapPoint Result = Collect(Near, LastPoint, Point, Aperture, false);
  Mode = Result.Mode;
  Found = Result.Point;
  // The time is read again after the search, so a slow search does not use up its own reuse
  // period.
  FLastSearchTime = TickCount();
  SetCurrent(Result);
}

// ---------------------------------------------------------------------------
// Current point and marker

void TVxObjectSnap::InvalidateMarker(const TPoint2D& P) {
  TVxLayout* L = Layout();
  if (!L) return;
  const TPoint C = L->GetActiveAxes()->PointToPixel(P);
  VxInvalidateLayoutRect(L, RectAroundPixel(C, MarkerHalfSize), true);
}

bool TVxObjectSnap::SetCurrent(const TVxOSnapPoint& New) {
  if (New.Mode == FCurrent.Mode && IsEqualPoint(New.Point, FCurrent.Point)) return false;
  TVxDrafting* D = Drafting();
  if (!D || !D->Layout()) return false;
  // The old marker's area must be invalidated before FCurrent is overwritten, or its position is
  // lost and the mark stays on screen.
  if (FCurrent.Mode != 0) InvalidateMarker(FCurrent.Point);
  FCurrent = New;
  // Leaving a point returns before FPrevious is updated, so FPrevious still names the point that
  // was left. Hitting A, then nothing, then A again therefore toggles A; with B in between,
  // FPrevious is B and nothing is toggled.
  if (FCurrent.Mode == 0) return true;
  InvalidateMarker(FCurrent.Point);

  // Coming back to the point left last toggles it as a tracking point.
  if (FPrevious.Mode == FCurrent.Mode && IsEqualPoint(FPrevious.Point, FCurrent.Point) &&
      D->PolarOn() && FCurrent.Mode != osmPerpend && FCurrent.Mode != osmNearest &&
      FCurrent.Mode != osmTangent) {
    std::vector<TVxTrackPoint>& Tracks = D->TrackPoints();
    auto It = std::find_if(Tracks.begin(), Tracks.end(), [&](const TVxTrackPoint& T) {
      return IsEqualPoint(T.Point, FCurrent.Point, 1e-4);
    });
    // The first return adds the point and the next one removes it again, matched within 0.0001
    // units.
    if (It != Tracks.end())
      Tracks.erase(It);
    else
      Tracks.push_back(TVxTrackPoint{FCurrent.Point, FCurrent.Angle});
  }
  FPrevious = FCurrent;
  D->PolarTracking()->UpdatePaths(TLine2DArray{});
  return true;
}

void TVxObjectSnap::PaintMarker(TVxCanvas* Canvas) {
  TVxDrafting* D = Drafting();
  TVxLayout* L = Layout();
  if (!Canvas || FCurrent.Mode == 0 || !D || !L) return;
  // A one-shot mode shows its marker even while object snap is switched off.
  if (!D->OSnapOn() && FCurrMode == 0) return;
  TPoint P = L->GetActiveAxes()->PointToPixel(FCurrent.Point);
  if (FSimpleDraw) {
    // This is a copy of the whole pen, put back afterwards so that later drawing on the canvas is
    // not affected.
    const TVxPen Saved = Canvas->Pen();
    Canvas->Pen().Color = FColor;
    Canvas->Pen().Style = psSolid;
    Canvas->Pen().Width = 2;
    Canvas->Pen().Mode = pmCopy;
    DrawCrossMark(Canvas, P.X, P.Y, FSimpleSize);
    Canvas->Pen() = Saved;
  } else {
    DrawOSnapMarker(Canvas, P.X, P.Y, FColor, FCurrent.Mode);
  }
}

// ---------------------------------------------------------------------------
// Persistence

void TVxObjectSnap::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxObjectSnap*>(Source);
  if (!S) return;
  FColor = S->FColor;
  FScope = S->FScope;
  FModes = S->FModes;
  FTempEntities.clear();
}

void TVxObjectSnap::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteInteger(Stream, FColor);
  // Writing the saved modes keeps a running one-shot mode out of the file; SaveToXml does the
  // same.
  StreamWriteCardinal(Stream, FCurrMode != 0 ? FSavedMode : GetModeFlags());
}

void TVxObjectSnap::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  FColor = StreamReadInteger(Stream);
  ApplyModeBits(StreamReadCardinal(Stream));
}

void TVxObjectSnap::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("Color", IntToStr(FColor));
  Node->SetAttribute("Mode", IntToStr(FCurrMode != 0 ? FSavedMode : GetModeFlags()));
}

void TVxObjectSnap::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  FColor = VxHeldIntAttr(Node, "Color", XmlDefaultColor);
  int64_t Bits = 0;
  // Text that is not an integer leaves no mode set; a number that is merely too large is also
  // noted in the read context.
  if (const std::string Text = Node->GetAttribute("Mode"); !TryStrToInt64(Text, Bits)) {
    Bits = 0;
    if (VxNumberPastRange(vxtext::TrimView(Text))) VxNoteValuePastRange(Node->ReadContext());
  }
  // The cast keeps the low 32 bits, so -1 turns into all ones.
  ApplyModeBits(static_cast<uint32_t>(Bits));
}
