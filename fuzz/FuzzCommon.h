// What the fuzz targets share: the entry every target defines, one Qt
// application for the whole run and a private folder for readers that take a
// file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace vxfuzz {

// Starts the Qt application (offscreen) the document needs; once per run.
void StartQt();

// Writes Data into the run's private folder under a name ending in Ext and
// answers its path; the folder goes when the run ends.
std::string WriteTempFile(std::string_view Data, const std::string& Ext);

// Data as text.
inline std::string_view Text(const uint8_t* Data, size_t Size) {
  return std::string_view(reinterpret_cast<const char*>(Data), Size);
}

}  // namespace vxfuzz
