/*
 * Finds the points where one geometric primitive meets an entity of whatever kind. An entry point
 * wraps its primitive where needed and passes it to Run, which empties the output and starts
 * IntersectWithEntity. That asks the entity for its own geometry, and overload resolution on the
 * two types then picks the matching TVxInct2D routine through Pair. An entity made of children is
 * walked recursively and the children's points are joined. The last two functions start from an
 * entity instead and rely on its virtual methods.
 */
#include "VxEntityInct.h"

#include <cmath>

#include "geometry/VxGeo2D.h"

namespace {

// The primitives, by reference where they are arrays.
struct TPolyRef {
  // Borrowed, not owned: the array has to outlive the Pair call that reads it.
  const TPoint2DArray* P;
};
struct TSegarcsRef {
  const TSegarc2DArray* P;
};

// For the two wrappers these overloads win over the template below, so the routine receives the
// array itself and not the wrapper.
const TPoint2DArray& Val(const TPolyRef& R) { return *R.P; }
const TSegarc2DArray& Val(const TSegarcsRef& R) { return *R.P; }
template <class T>
const T& Val(const T& V) {
  return V;
}

// One overload per pair of kinds, in both orders.
#define VX_PAIR(A, B, FN)                                                                 \
  [[maybe_unused]] void Pair(const A& X, const B& Y, TPoint2DArray& Points, double Eps) { \
    TVxInct2D::FN(Val(X), Val(Y), Points, Eps);                                           \
  }                                                                                       \
  [[maybe_unused]] void Pair(const B& Y, const A& X, TPoint2DArray& Points, double Eps) { \
    TVxInct2D::FN(Val(X), Val(Y), Points, Eps);                                           \
  }
// Separate from VX_PAIR because with A equal to B that macro would define the same signature
// twice, which does not compile.
#define VX_SAME(A, FN)                                                                    \
  [[maybe_unused]] void Pair(const A& X, const A& Y, TPoint2DArray& Points, double Eps) { \
    TVxInct2D::FN(Val(X), Val(Y), Points, Eps);                                           \
  }

// Nine kinds give 9 same-kind and 36 mixed entries. The entity side never supplies a lone
// TSegarc2D, so overloads with one as second argument stay uncalled; hence maybe_unused.
VX_SAME(TRay2D, IntersectRayRay)
VX_PAIR(TRay2D, TLine2D, IntersectRayLine)
VX_PAIR(TRay2D, TSegment2D, IntersectRaySegment)
VX_PAIR(TRay2D, TCircle2D, IntersectRayCircle)
VX_PAIR(TRay2D, TArc2D, IntersectRayArc)
VX_PAIR(TRay2D, TEllipse2D, IntersectRayEllipse)
VX_PAIR(TRay2D, TPolyRef, IntersectRayPolyline)
VX_PAIR(TRay2D, TSegarc2D, IntersectRaySegarc)
VX_PAIR(TRay2D, TSegarcsRef, IntersectRaySegarcs)
VX_SAME(TLine2D, IntersectLineLine)
VX_PAIR(TLine2D, TSegment2D, IntersectLineSegment)
VX_PAIR(TLine2D, TCircle2D, IntersectLineCircle)
VX_PAIR(TLine2D, TArc2D, IntersectLineArc)
VX_PAIR(TLine2D, TEllipse2D, IntersectLineEllipse)
VX_PAIR(TLine2D, TPolyRef, IntersectLinePolyline)
VX_PAIR(TLine2D, TSegarc2D, IntersectLineSegarc)
VX_PAIR(TLine2D, TSegarcsRef, IntersectLineSegarcs)
VX_SAME(TSegment2D, IntersectSegmentSegment)
VX_PAIR(TSegment2D, TCircle2D, IntersectSegmentCircle)
VX_PAIR(TSegment2D, TArc2D, IntersectSegmentArc)
VX_PAIR(TSegment2D, TEllipse2D, IntersectSegmentEllipse)
VX_PAIR(TSegment2D, TPolyRef, IntersectSegmentPolyline)
VX_PAIR(TSegment2D, TSegarc2D, IntersectSegmentSegarc)
VX_PAIR(TSegment2D, TSegarcsRef, IntersectSegmentSegarcs)
VX_SAME(TCircle2D, IntersectCircleCircle)
VX_PAIR(TCircle2D, TArc2D, IntersectCircleArc)
VX_PAIR(TCircle2D, TEllipse2D, IntersectCircleEllipse)
VX_PAIR(TCircle2D, TPolyRef, IntersectCirclePolyline)
VX_PAIR(TCircle2D, TSegarc2D, IntersectCircleSegarc)
VX_PAIR(TCircle2D, TSegarcsRef, IntersectCircleSegarcs)
VX_SAME(TArc2D, IntersectArcArc)
VX_PAIR(TArc2D, TEllipse2D, IntersectArcEllipse)
VX_PAIR(TArc2D, TPolyRef, IntersectArcPolyline)
VX_PAIR(TArc2D, TSegarc2D, IntersectArcSegarc)
VX_PAIR(TArc2D, TSegarcsRef, IntersectArcSegarcs)
VX_SAME(TEllipse2D, IntersectEllipseEllipse)
VX_PAIR(TEllipse2D, TPolyRef, IntersectEllipsePolyline)
VX_PAIR(TEllipse2D, TSegarc2D, IntersectEllipseSegarc)
VX_PAIR(TEllipse2D, TSegarcsRef, IntersectEllipseSegarcs)
VX_SAME(TPolyRef, IntersectPolylinePolyline)
VX_PAIR(TPolyRef, TSegarc2D, IntersectPolylineSegarc)
VX_PAIR(TPolyRef, TSegarcsRef, IntersectPolylineSegarcs)
VX_SAME(TSegarc2D, IntersectSegarcSegarc)
VX_PAIR(TSegarc2D, TSegarcsRef, IntersectSegarcSegarcs)
VX_SAME(TSegarcsRef, IntersectSegarcsSegarcs)

#undef VX_PAIR
#undef VX_SAME

// The primitive against the entity's own kind; block references recurse
// into their children.
template <class TPrim>
void IntersectWithEntity(const TPrim& Prim, const TVxEntity* Entity, TPoint2DArray& Points,
                         double Eps, int32_t Depth) {
  // The entity passed in has depth 0, so levels 0 to 64 are examined and deeper ones are silently
  // skipped. The limit also ends the recursion when a block reaches itself through its children.
  if (!Entity || Depth > 64) return;
  TVxEntityGeometry G;
  Entity->GetIntersectGeometry(G);
  // Collects apart from Points, so points already gathered survive even if a routine resets its
  // output array.
  TPoint2DArray Found;
  // There is no default: a kind added without a case here would leave Found empty and yield no
  // points.
  switch (G.Kind) {
    case egNone: return;
    case egSegment: Pair(Prim, G.Segment, Found, Eps); break;
    case egLine: Pair(Prim, G.Line, Found, Eps); break;
    case egRay: Pair(Prim, G.Ray, Found, Eps); break;
    case egCircle: Pair(Prim, G.Circle, Found, Eps); break;
    case egArc: Pair(Prim, G.Arc, Found, Eps); break;
    case egEllipse: Pair(Prim, G.Ellipse, Found, Eps); break;
    // The wrapper points into G, which lives until this call returns.
    case egPolyline: Pair(Prim, TPolyRef{&G.Points}, Found, Eps); break;
    case egSegarcs: Pair(Prim, TSegarcsRef{&G.Segarcs}, Found, Eps); break;
    case egChildren:
      for (const TVxEntity* Child : G.Children) {
        // The recursive call appends to Found, which is empty at each start. With children giving
        // 2 and 1 points, Points grows by 2, then by 1. Equal points from different children are
        // all kept.
        IntersectWithEntity(Prim, Child, Found, Eps, Depth + 1);
        Points.insert(Points.end(), Found.begin(), Found.end());
        Found.clear();
      }
      return;
  }
  Points.insert(Points.end(), Found.begin(), Found.end());
}

// The recursion only appends, so the output is emptied once, here. A null entity therefore gives
// an empty array, not the caller's old points.
template <class TPrim>
void Run(const TPrim& Prim, const TVxEntity* Entity, TPoint2DArray& Points, double Eps) {
  Points.clear();
  IntersectWithEntity(Prim, Entity, Points, Eps, 0);
}

}  // namespace

void IntersectRayWithEntity(const TRay2D& Ray, const TVxEntity* Entity, TPoint2DArray& Points,
                            double Eps) {
  Run(Ray, Entity, Points, Eps);
}

void IntersectLineWithEntity(const TLine2D& Line, const TVxEntity* Entity, TPoint2DArray& Points,
                             double Eps) {
  Run(Line, Entity, Points, Eps);
}

void IntersectSegmentWithEntity(const TSegment2D& Segment, const TVxEntity* Entity,
                                TPoint2DArray& Points, double Eps) {
  Run(Segment, Entity, Points, Eps);
}

void IntersectCircleWithEntity(const TCircle2D& Circle, const TVxEntity* Entity,
                               TPoint2DArray& Points, double Eps) {
  Run(Circle, Entity, Points, Eps);
}

void IntersectArcWithEntity(const TArc2D& Arc, const TVxEntity* Entity, TPoint2DArray& Points,
                            double Eps) {
  Run(Arc, Entity, Points, Eps);
}

void IntersectEllipseWithEntity(const TEllipse2D& Ellipse, const TVxEntity* Entity,
                                TPoint2DArray& Points, double Eps) {
  // Against a ray entity this selects the swapped overload of the pair, which still calls
  // IntersectRayEllipse with the ray first.
  Run(Ellipse, Entity, Points, Eps);
}

void IntersectPolylineWithEntity(const TPoint2DArray& Polyline, const TVxEntity* Entity,
                                 TPoint2DArray& Points, double Eps) {
  // Polyline and Points must be different arrays, since Run clears Points before the polyline is
  // read.
  Run(TPolyRef{&Polyline}, Entity, Points, Eps);
}

void IntersectSegarcWithEntity(const TSegarc2D& Segarc, const TVxEntity* Entity,
                               TPoint2DArray& Points, double Eps) {
  Run(Segarc, Entity, Points, Eps);
}

void IntersectSegarcsWithEntity(const TSegarc2DArray& Segarcs, const TVxEntity* Entity,
                                TPoint2DArray& Points, double Eps) {
  Run(TSegarcsRef{&Segarcs}, Entity, Points, Eps);
}

// Joins the results of Entity's own Intersect in the order of Entities, without removing
// duplicates; a null Entity leaves Points empty.
void GetEntityIntersections(const TVxEntity* Entity, const TVxEntityArray& Entities,
                            TPoint2DArray& Points) {
  Points.clear();
  if (!Entity) return;
  TPoint2DArray Found;
  for (const TVxEntity* Item : Entities) {
    // The list may contain Entity itself; it is recognised by address, so an identical copy is
    // still intersected.
    if (!Item || Item == Entity) continue;
    Found.clear();
    Entity->Intersect(Item, Found);
    Points.insert(Points.end(), Found.begin(), Found.end());
  }
}

// A null Entity returns false and leaves Foot untouched.
bool GetPerpendicularPointOnEntity(const TPoint2D& P, const TVxEntity* Entity, TPoint2D& Foot) {
  return Entity && Entity->GetNearestPoint(P, Foot);
}
