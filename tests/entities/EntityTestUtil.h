// Helpers shared by the entity tests.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "VxAxes.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

// The bytes an object writes to the binary stream.
template <class T>
std::vector<uint8_t> RecordBytes(const T& Obj) {
  TMemoryStream S;
  Obj.SaveToStream(S);
  const uint8_t* M = S.Memory();
  return std::vector<uint8_t>(M, M + S.Size());
}

// The node as XML text.
inline std::string XmlText(const TVxXmlNode& Node) {
  std::ostringstream Out;
  TVxXMLWriter W(Out);
  W.WriteRoot(Node);
  return Out.str();
}

// A view of 10 pixels per drawing unit: drawing (0, 0) .. (Width / 10,
// Height / 10) on Width x Height pixels.
inline void SetTenPixelView(TVxAxes& Axes, double Width = 200, double Height = 100) {
  Axes.SetView(TVxRange{0, Width / 10}, TVxRange{0, Height / 10}, Width, Height, 0, 0);
}
