/*
 * Builds the set of group codes that may occur once in a record, and words the note for a merged
 * one.
 */
#include "VxDxfRecordSeen.h"

#include <string>

#include "VxDxfReader.h"

TVxDxfRecordSeen::TVxDxfRecordSeen(TKind Kind, std::initializer_list<int32_t> Once) {
  FHandle = Kind == rsDimStyleEntry ? 105 : 5;
  FMarker = Kind == rsEntity ? "AcDbEntity" : "AcDbSymbolTableRecord";
  FOnce.set(static_cast<size_t>(FHandle));
  FOnce.set(330);
  if (Kind != rsEntity) FOnce.set(2);
  // Codes outside 0 to 399 are skipped: bitset's set would throw on them, and Take ignores them
  // anyway.
  for (const int32_t Code : Once)
    if (Code >= 0 && Code < CodeLimit) FOnce.set(static_cast<size_t>(Code));
}

// Only reports through NoteLeftOut; it skips no groups itself.
void DxfNoteMergedRecord(TVxDxfReader* Reader, std::string_view What) {
  Reader->NoteLeftOut(
      "{} 个 " + std::string(What) +
      "之后的对象标记（组 0）已丢失：下一个对象的组接在它的组后面，下一个对象没有读入");
}
