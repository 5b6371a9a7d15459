// The native binary drawing file: read as the open command reads it (a
// trial read first, then the real one); what was read is written again in
// both forms.
#include <sstream>

#include "FuzzCommon.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "util/VxError.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  vxfuzz::StartQt();
  RegisterEntityTypes();
  TVxDocument Doc;
  TMemoryStream In;
  In.Write(Data, static_cast<int64_t>(Size));
  In.SetPosition(0);
  try {
    Doc.LoadFromStream(In);
  } catch (const EVxError&) {
    return 0;
  }
  TMemoryStream Out;
  Doc.SaveToStream(Out);
  TVxXMLDocument Xml;
  Doc.SaveToXml(Xml.Root());
  std::ostringstream Text;
  Xml.SaveToStream(Text);
  return 0;
}
