// The check every edit makes before it changes the drawing: the entities as
// the edit would leave them are tried on copies, and the edit is refused
// ("数值超出范围.") when one of them would hold a value that no drawing file
// can take back.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "VxEntity.h"

class IVxAxes;

// Whether Trial, an entity as an edit of Source would leave it (Source may
// be nullptr: a new entity), may take its place in the drawing: it fits
// within the range of doubles (VxEntityFits, regenerated for Axes), and
// when Source is the frame of a paper viewport, the frame keeps its size
// where it lies (a frame moved far enough has its corners rounded onto one
// another, and a viewport of no size shows the model at no finite scale).
bool VxEditFits(const TVxEntity* Source, TVxEntity& Trial, IVxAxes* Axes);

// Whether each of Sources, tried on a copy changed by Change, fits
// (VxEditFits).
bool VxEditsFit(const TVxEntityArray& Sources, const std::function<void(TVxEntity*)>& Change,
                IVxAxes* Axes);

// The same for an edit that takes every point through the affine map Map
// (a move, rotation, scale or mirror): an entity whose record box
// (TVxEntity::RecordBox) Map takes well within the range needs no copy.
bool VxAffineEditsFit(const TVxEntityArray& Sources,
                      const std::function<TPoint2D(const TPoint2D&)>& Map,
                      const std::function<void(TVxEntity*)>& Change, IVxAxes* Axes);

// Whether each of Made, new entities not yet in the drawing, fits
// (VxEditFits); they are regenerated for Axes on the way.
bool VxMadeFit(const std::vector<std::unique_ptr<TVxEntity>>& Made, IVxAxes* Axes);
