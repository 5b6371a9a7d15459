// The XML reader: a text read into a tree, every node and attribute looked
// at, and the tree written again and read back.
#include <functional>
#include <sstream>

#include "FuzzCommon.h"
#include "util/VxError.h"
#include "util/VxXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TVxXMLDocument Xml;
  std::istringstream In{std::string(vxfuzz::Text(Data, Size))};
  try {
    Xml.LoadFromStream(In);
  } catch (const EVxError&) {
    return 0;
  }
  std::function<void(TVxXmlNode&)> Visit = [&](TVxXmlNode& Node) {
    Node.GetAttribute("TypeID");
    Node.GetAttribute(Node.Name());
    for (const auto& Child : Node.Children()) Visit(*Child);
  };
  if (Xml.Root()) Visit(*Xml.Root());
  std::ostringstream Out;
  Xml.SaveToStream(Out);
  TVxXMLDocument Back;
  std::istringstream Again(Out.str());
  try {
    Back.LoadFromStream(Again);
  } catch (const EVxError&) {
  }
  return 0;
}
