// The HEADER section of a DXF file: the drawing settings applied at once and
// the current items kept for the rest of the load.
#pragma once

#include <cstdint>
#include <string>

#include "VxDxfReader.h"

class TVxDxfReadHeader : public TVxDxfReadSection {
 public:
  using TVxDxfReadSection::TVxDxfReadSection;

  void Read() override;

  const std::string& VersionName() const { return FVersionName; }
  // The current entries, by the names the tables gave them.
  const std::string& DimStyleName() const { return FDimStyleName; }
  const std::string& LineTypeName() const { return FLineTypeName; }
  const std::string& TextStyleName() const { return FTextStyleName; }
  const std::string& LayerName() const { return FLayerName; }
  // Names the current entries again after the tables are read (which may
  // have renamed them).
  void ResolveNames();
  int32_t ColorNumber() const { return FColorNumber; }
  int32_t LineWeight() const { return FLineWeight; }
  // $MEASUREMENT 0: the drawing is in inches, and a pattern it names
  // without its lines is the library's scaled to inches.
  bool Imperial() const { return FImperial; }

 private:
  void Apply(const std::string& Name, const TVxDxfRecord& Rec);
  // A header value (a number) no drawing can have, left for the drawing's
  // default: told in the warning after the read.
  void NoteReplaced(const std::string& Name, const std::string& Value);

  std::string FVersionName;
  // The groups naming the current entries, as read.
  TVxDxfRecord FDimStyleRec{2, std::string()};
  TVxDxfRecord FLineTypeRec{6, std::string()};
  TVxDxfRecord FTextStyleRec{7, std::string()};
  TVxDxfRecord FLayerRec{8, std::string()};
  std::string FDimStyleName;
  std::string FLineTypeName;
  std::string FTextStyleName;
  std::string FLayerName;
  int32_t FColorNumber = 256;
  int32_t FLineWeight = -1;
  bool FImperial = false;
  double FLimits[4] = {0, 0, 0, 0};
};
