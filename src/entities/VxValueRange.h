// The refusal of values past what the drawing's geometry and files can hold.
// The bounds predicates themselves are the geometry's (VxGeo2DRange.h).
#pragma once

#include <memory>
#include <vector>

#include "VxGeo2DRange.h"

// A value whose squares, sums or measurement would lie beyond the range of
// doubles: nothing is made of it, so that no drawing file is written that
// its reader could not take back.
inline constexpr const char* VxValueOutOfRange = "数值超出范围.";

class TVxEntity;
class TVxInsert;
class IVxAxes;
class TVxPatternLines;
class TVxDimStyle;
class TVxDimension;
class TVxDocument;
class TVxTextStyle;

// Whether the lines of a hatch pattern at Scale (their base points,
// offsets and dashes as a hatch draws and a DXF file writes them) keep
// within the range of doubles.
bool VxPatternScaleFits(const TVxPatternLines* Lines, double Scale);

// Whether the copies Insert makes of a block whose entities span Extents
// about the block's Origin keep within the range of doubles: the block's
// own content for the check of an insert's kind, a block's new content for
// its redefinition.
bool VxInsertCopiesFit(const TVxInsert& Insert, const TRect2D& Extents, const TPoint2D& Origin);

// Whether the entity, regenerated for Axes (the document's when nullptr),
// keeps its bounds within the range of doubles (VxBoundsFit) and every
// number of its record finite (VxRecordFinite); a hatch its angles and its
// pattern at its scale as well, an insert its block's copies, and a
// dimension each of its children, its sizes times its overall scale and
// the length it shows (its measurement times its scale factors).
bool VxEntityFits(TVxEntity& Entity, IVxAxes* Axes = nullptr);
// The same for the entity as it was last regenerated: the check every
// reader makes (VxValuesFit), which RegisterEntityTypes completes with
// VxKindValuesFit.
bool VxRegeneratedFits(const TVxEntity& Entity);
// What an entity's kind adds to its bounds: an insert its position, scales
// and turn finite and its block's copies within the range, a hatch its
// pattern at its scale, and a dimension its sizes times its overall scale,
// the length it shows and each of its children.
bool VxKindValuesFit(const TVxEntity& Entity);

// The sample drawing of a dimension style, dimensions made for Doc but not
// in it: a linear, an aligned, a radius, a diameter and an angular one.
// The dimension style dialog shows it; VxDimStyleFits judges a style by it.
std::vector<std::unique_ptr<TVxDimension>> VxDimStyleSample(TVxDocument* Doc);

// Whether each size of Trial (a style of no drawing holding the values
// tried for Style) times its overall scale is finite, and the dimensions
// drawn with Style (a style of a drawing's table; a style of no drawing has
// none) and the sample drawing (VxDimStyleSample) keep their bounds and the
// lengths they show (also in alternate units) within the range of doubles
// when they take the values of Trial instead: a dimension that follows its
// style takes all of them, any other the overall scale only.  Each is tried
// on a copy; a dimension that is past the range already is left out of the
// judgement.
bool VxDimStyleFits(const TVxDimStyle* Style, TVxDimStyle& Trial);

// Whether a line of text in Trial (a style of no drawing holding the values
// tried for Style, a style of a drawing's table or none) at the height the
// style gives keeps within the range of doubles, and so do the texts of
// the drawing's dimensions that are written in Style when they take the
// width factor of Trial.
bool VxTextStyleFits(const TVxTextStyle* Style, TVxTextStyle& Trial);
