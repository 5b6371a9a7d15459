// The .lin line-type file reader.
#include "FuzzCommon.h"
#include "core/tables/VxLineTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  vxfuzz::StartQt();
  // LoadLinFile takes a path, not bytes; each run overwrites the same input.lin.
  const std::string File = vxfuzz::WriteTempFile(vxfuzz::Text(Data, Size), ".lin");
  TVxLineTypeList List;
  LoadLinFile(nullptr, File, &List);
  // Works on whatever the load left in List.
  for (const auto& Type : List) Type->GetPatternLength();
  return 0;
}
