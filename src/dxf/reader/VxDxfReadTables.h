// The TABLES section of a DXF file: line types, layers, text styles,
// dimension styles and the layout block records.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "VxDxfReader.h"

class TVxTextStyle;

class TVxDxfReadTables : public TVxDxfReadSection {
 public:
  using TVxDxfReadSection::TVxDxfReadSection;

  void Read() override;
  // Interprets one group for a dimension style; False (nothing done) for no
  // style.
  bool ApplyDimStyleGroup(TVxDimStyle* Style, const TVxDxfRecord& Rec);

  const std::vector<std::pair<std::string, TVxTextStyle*>>& StyleHandles() const {
    return FStyleHandles;
  }
  const TVxDimStyleArrowArray& DimStyleArrows() const { return FDimStyleArrows; }
  int32_t PaperIndex() const { return FPaperIndex; }

  void SkipVPortEntry();
  void ReadLTypeEntry();
  void ReadLayerEntry();
  void ReadStyleEntry();
  void ReadDimStyleEntry();
  void ReadBlockRecordEntry();

  // The bare file name of a font file named in a file, without any folder
  // part: what is looked up in the fonts folder.
  static std::string BareFontFileName(const std::string& Name);

 private:
  std::vector<std::pair<std::string, TVxTextStyle*>> FStyleHandles;
  TVxDimStyleArrowArray FDimStyleArrows;
  int32_t FPaperIndex = 1;
};
