// The groups of one record of a DXF file (an entity, a table entry, a
// block's begin or end), looked at for the start of another: a record whose
// name group (0) the file has lost runs on into the record before it.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "VxStrings.h"

class TVxDxfReader;

// A record holds one handle (5; 105 in a dimension style), one owner (330),
// one subclass marker "AcDbEntity" (an entity) or "AcDbSymbolTableRecord"
// (a table entry), a table entry one name (2), and each kind some more
// groups once (Once): the second of any of them is the first group of a
// record the file has run into this one.  An entity's layer (8) is no
// sign: a file may give it over and over, which reads as the last.  The
// groups in braces (102: reactors, extension dictionaries, an
// application's groups), the extended data (1000 and up) and comments
// (999) are passed by, and after an embedded object (101: a multi-line
// attribute's text, an MTEXT's columns), which gives the text's groups
// again, only the handle and the marker count.
class TVxDxfRecordSeen {
 public:
  enum TKind : uint8_t { rsEntity, rsTableEntry, rsDimStyleEntry };
  // Codes below this are counted (the handles, owner, layer and name among
  // them).
  static constexpr int32_t CodeLimit = 400;
  using TCodes = std::bitset<CodeLimit>;

  explicit TVxDxfRecordSeen(TKind Kind, std::initializer_list<int32_t> Once = {});

  // Takes the next group of the record: true when it is the first group of
  // a record run into this one (Merged from then on).
  bool Take(int32_t Code, std::string_view Text) {
    if (FMerged) return false;
    if (Code == 102) {
      // "{NAME" opens the groups of NAME, "}" closes them.
      if (!Text.empty()) FInBraces = Text.front() == '{';
      return false;
    }
    if (FInBraces || Code < 0 || Code >= CodeLimit) return false;
    if (Code == 101) {
      FEmbedded = true;
      return false;
    }
    if (Code == 100) {
      if (Text != FMarker && vxtext::TrimView(Text) != FMarker) return false;
      FMerged = FMarkerSeen;
      FMarkerSeen = true;
      return FMerged;
    }
    if (!FOnce.test(static_cast<size_t>(Code)) || (FEmbedded && Code != FHandle)) return false;
    FMerged = FSeen.test(static_cast<size_t>(Code));
    FSeen.set(static_cast<size_t>(Code));
    return FMerged;
  }
  bool Merged() const { return FMerged; }
  // A code the record may hold more than once from now on (a hatch's
  // owner codes, 330, are also those of its boundary paths' objects).
  void Forget(int32_t Code) {
    if (Code >= 0 && Code < CodeLimit) FOnce.reset(static_cast<size_t>(Code));
  }

 private:
  TCodes FOnce;
  TCodes FSeen;
  std::string_view FMarker;
  int32_t FHandle = 5;
  bool FMerged = false;
  bool FInBraces = false;
  bool FEmbedded = false;
  bool FMarkerSeen = false;
};

// Tells that a record of What (its DXF name and what it is: "LWPOLYLINE
// 图元", "LAYER 表记录") ran into the next, whose name group (0) the file has
// lost: the groups of the next are left out, and the drawing is read in
// part.
void DxfNoteMergedRecord(TVxDxfReader* Reader, std::string_view What);
