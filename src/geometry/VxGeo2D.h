// The geometry unit: every free routine of the geometry kernel.
#pragma once

#include "VxGeoBase.h"
#include "VxGeo2DBasic.h"    // constructions: directions, polar points, path pieces
#include "VxDist2D.h"        // distances and lengths
#include "VxRela2D.h"        // point relations and rectangle crossings
#include "VxInct2D.h"        // intersections
#include "VxGeo2DMeasure.h"  // areas, centres, transforms, nearest points
#include "VxGeo2DTess.h"     // bounds, key points, ellipse parameters, tessellation
#include "VxGeo2DEdit.h"     // span removal, division, containment, arcs from points, sorting
#include "VxOffset2D.h"      // offset curves
#include "VxBSpline2D.h"     // B-spline sampling and fitting
#include "VxLoopSearch.h"    // closed-loop search
#include "VxChamfer2D.h"     // chamfer geometry
#include "VxFillet2D.h"      // fillet geometry
