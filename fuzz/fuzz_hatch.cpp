// Hatch patterns.  The first byte chooses the form: even, the rest is a
// binary pattern record; odd, an XML text whose root is a pattern element,
// each line of which is also read as a pattern line.  A pattern one form
// reads is written in the other and must read back.
#include <cstdlib>
#include <sstream>

#include "FuzzCommon.h"
#include "core/VxHatchLines.h"
#include "core/tables/VxHatchPatterns.h"
#include "util/VxError.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// The pattern written in both forms reads back; anything else is a fault.
void RoundTrip(const TVxHatchPattern& Pattern) {
  try {
    TVxXmlNode Node;
    Pattern.SaveToXml(&Node, std::string());
    TVxHatchPattern FromXml;
    FromXml.LoadFromXml(&Node);
    TMemoryStream S;
    Pattern.SaveToStream(S);
    S.SetPosition(0);
    TVxHatchPattern FromBinary;
    FromBinary.LoadFromStream(S);
  } catch (const EVxError&) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  vxfuzz::StartQt();
  const std::string_view Rest = vxfuzz::Text(Data + 1, Size - 1);
  TVxHatchPattern Pattern;
  if (Data[0] % 2 == 0) {
    TMemoryStream S;
    S.Write(Rest.data(), static_cast<int64_t>(Rest.size()));
    S.SetPosition(0);
    try {
      Pattern.LoadFromStream(S);
    } catch (const EVxError&) {
      return 0;
    }
    RoundTrip(Pattern);
    return 0;
  }
  std::istringstream Lines{std::string(Rest)};
  for (std::string Line; std::getline(Lines, Line);) {
    try {
      PatternLineFromText(Line);
    } catch (const EVxError&) {
    }
  }
  TVxXMLDocument Xml;
  std::istringstream In{std::string(Rest)};
  try {
    Xml.LoadFromStream(In);
    Pattern.LoadFromXml(Xml.Root());
  } catch (const EVxError&) {
    return 0;
  }
  RoundTrip(Pattern);
  return 0;
}
