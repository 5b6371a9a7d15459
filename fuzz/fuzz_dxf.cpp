// The DXF reader: a file read into a document as the open command reads it;
// what was read is written again in the native form.
#include "FuzzCommon.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityTypes.h"
#include "util/VxStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  vxfuzz::StartQt();
  RegisterEntityTypes();
  TVxDocument Doc;
  TVxDxfReader Reader(&Doc);
  // No input makes more than the floor, whatever its size: the memory of
  // one run stays within the fuzzer's limit.
  Reader.SetAllowanceCeiling(VxDxfAllowanceFloor);
  if (!Reader.LoadFromText(std::string(vxfuzz::Text(Data, Size)))) return 0;
  TMemoryStream Out;
  Doc.SaveToStream(Out);
  return 0;
}
