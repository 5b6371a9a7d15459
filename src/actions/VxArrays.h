// The copies of rectangular and polar arrays.  Each copy is a new entity of
// the source's class that takes all of the source's properties and is then
// moved (or rotated) to its place; the copies are unregistered until they
// are added to a layout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "VxEntity.h"

class TVxLayout;

// The most copies of one entity that one array makes (rows x columns, or
// items); the dialog refuses more.
inline constexpr int64_t VxMaxArrayItems = 100000;

// Rows x columns - 1 copies, the columns outermost, skipping the source's
// own place; the column j and row i lie j x RowOffset along the array angle
// and i x ColOffset across it.  A single row or column makes its copies;
// none for a 1 x 1 grid, a count below 1 or above the limit.
void MakeRectArrayCopies(const TVxEntity* Entity, int32_t Rows, int32_t Columns, double RowOffset,
                         double ColOffset, double Angle,
                         std::vector<std::unique_ptr<TVxEntity>>& Copies);
// Items - 1 copies around Center, the step being FillAngle / Items
// (counter-clockwise for a positive fill angle, clockwise for a negative
// one; the fill angle is taken modulo 360 keeping its sign).  With
// RotateItems each copy turns with its step, else it keeps its orientation
// and is moved with the centre of its bounds.
void MakePolarArrayCopies(const TVxEntity* Entity, int32_t Items, const TPoint2D& Center,
                          double FillAngle, bool RotateItems,
                          std::vector<std::unique_ptr<TVxEntity>>& Copies);

// Whether a copy, as made, may join the drawing.
using TVxCopyFits = std::function<bool(TVxEntity& Copy)>;

// Run the routines for every selected entity of the layout (a paper
// layout's viewport frame left out), in selection order, adding each
// entity's copies to the layout's edited list at once (recorded for undo).
// Answer how many copies were added; when Fits is given and refuses a copy,
// no copy is added and the answer is -1.
int64_t ArrayEntitiesRect(TVxLayout* Layout, int32_t Rows, int32_t Columns, double RowOffset,
                          double ColOffset, double Angle, const TVxCopyFits& Fits = nullptr);
int64_t ArrayEntitiesPolar(TVxLayout* Layout, int32_t Items, const TPoint2D& Center,
                           double FillAngle, bool RotateItems, const TVxCopyFits& Fits = nullptr);
