// The XML drawing file: read from a file as the open command reads it (its
// entity lists streamed from the file); what was read is written again in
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
  const std::string File = vxfuzz::WriteTempFile(vxfuzz::Text(Data, Size), ".xml");
  TVxDocument Doc;
  try {
    if (!Doc.LoadFromXmlFile(File)) return 0;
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
