// The HEADER and CLASSES sections of the DXF writer.
#pragma once

#include <cstdint>

#include "VxDxfWriter.h"

class TVxDimStyle;

// HEADER: 150 header variables in a fixed order, from the document where it
// has the value (versions, extents and limits, current styles, units, point
// style, the active dimension style, the paper layout), else fixed.
class TVxDxfWriteHeader : public TVxDxfWriteSection {
 public:
  using TVxDxfWriteSection::TVxDxfWriteSection;
  void Execute() override;
  // Index of the value line of $HANDSEED; -1 before the header is written.
  int32_t HandSeedLine = -1;

 private:
  void Var(const char* Name);
  void WriteDimVars(const TVxDimStyle& Style);
};

// CLASSES: the six fixed class records.
class TVxDxfWriteClasses : public TVxDxfWriteSection {
 public:
  using TVxDxfWriteSection::TVxDxfWriteSection;
  void Execute() override;
};

// Group 3 of DIMSTYLE and $DIMPOST: Prefix, "<>" and Suffix; empty when
// both are (a text without the mark would read as a suffix).
std::string DxfDimPost(const std::string& Prefix, const std::string& Suffix, const char* Mark);
// $DIMZIN and DIMSTYLE 78: 12, 8, 4 or 0.
int32_t DxfDimZin(bool SuppressLeading, bool SuppressTrailing);
// $DIMAZIN and DIMSTYLE 79: 1 leading zeros of angles suppressed, 2 trailing.
int32_t DxfDimAzin(bool SuppressLeading, bool SuppressTrailing);
// $DIMDSEP and DIMSTYLE 278: the separator's code, the default's (44, a
// comma) for one that is no separator (DxfDimDecimal).
int32_t DxfDimDsep(char Decimal);
