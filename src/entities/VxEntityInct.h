// Intersections of geometric primitives with entities.  An entity is reduced
// to its own geometric kind (a segment for a line, a circle for a circle, a
// segarc path for a rectangle, ...) and the geometry kernel's routine for
// the pair of kinds gives the points.  Each entity class says what it is
// reduced to by implementing IVxEntityGeometry (VxEntityIntf.h); a block
// reference hands out its transformed entities, which are followed to any
// depth.  An entity without the interface intersects nothing.
#pragma once

#include <cstdint>

#include "VxEntity.h"

// Points is emptied first; a null entity gives no points.  Entities pass
// Eps 1e-8.
void IntersectRayWithEntity(const TRay2D& Ray, const TVxEntity* Entity, TPoint2DArray& Points,
                            double Eps = DefaultEps);
void IntersectLineWithEntity(const TLine2D& Line, const TVxEntity* Entity, TPoint2DArray& Points,
                             double Eps = DefaultEps);
void IntersectSegmentWithEntity(const TSegment2D& Segment, const TVxEntity* Entity,
                                TPoint2DArray& Points, double Eps = DefaultEps);
void IntersectCircleWithEntity(const TCircle2D& Circle, const TVxEntity* Entity,
                               TPoint2DArray& Points, double Eps = DefaultEps);
void IntersectArcWithEntity(const TArc2D& Arc, const TVxEntity* Entity, TPoint2DArray& Points,
                            double Eps = DefaultEps);
void IntersectEllipseWithEntity(const TEllipse2D& Ellipse, const TVxEntity* Entity,
                                TPoint2DArray& Points, double Eps = DefaultEps);
void IntersectPolylineWithEntity(const TPoint2DArray& Polyline, const TVxEntity* Entity,
                                 TPoint2DArray& Points, double Eps = DefaultEps);
void IntersectSegarcWithEntity(const TSegarc2D& Segarc, const TVxEntity* Entity,
                               TPoint2DArray& Points, double Eps = DefaultEps);
void IntersectSegarcsWithEntity(const TSegarc2DArray& Segarcs, const TVxEntity* Entity,
                                TPoint2DArray& Points, double Eps = DefaultEps);

// For every non-null entity of Entities other than Entity itself, in order,
// the points of Entity->Intersect(item) are appended (duplicates kept).
void GetEntityIntersections(const TVxEntity* Entity, const TVxEntityArray& Entities,
                            TPoint2DArray& Points);

// The point of the entity nearest to P (TVxEntity::GetNearestPoint).  False
// (Foot unchanged) for a null entity or one that has no geometry; for a ray
// False when the foot lies behind its base point (Foot is written all the
// same).
bool GetPerpendicularPointOnEntity(const TPoint2D& P, const TVxEntity* Entity, TPoint2D& Foot);
