// The BLOCKS and OBJECTS sections of the DXF writer.
#pragma once

#include "VxDxfWriter.h"

class TVxCustomPrinter;
struct TVxPlotConfig;

// BLOCKS: one block definition per block record: model space, every paper
// layout (the entities of the layouts that are not the current one inside),
// the document's blocks.
class TVxDxfWriteBlocks : public TVxDxfWriteSection {
 public:
  using TVxDxfWriteSection::TVxDxfWriteSection;
  void Execute() override { WriteBlocks(); }
  void WriteBlocks();
};

// OBJECTS: the root dictionary and its dictionaries, one LAYOUT object per
// layout, the plot-style placeholder and a few fixed objects.
class TVxDxfWriteObjects : public TVxDxfWriteSection {
 public:
  using TVxDxfWriteSection::TVxDxfWriteSection;
  void Execute() override;
};

// The printer of a plot configuration set to its paper: the one of that
// name (ignoring case), else the current printer; nullptr without one.
TVxCustomPrinter* GetPlotPrinter(const TVxPlotConfig& Config);
