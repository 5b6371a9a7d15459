// Small SHX shapes files made in memory for the text tests: the byte layout of
// a shapes file with a font description and a few shapes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VxShx.h"

struct TTestShape {
  uint16_t Number = 0;
  std::vector<uint8_t> Bytes;  // definition bytes, ending with the end byte 0
};

inline std::string MakeShapesFile(uint8_t Above, const std::vector<TTestShape>& Shapes) {
  std::string Out = "AutoCAD-86 shapes 1.0\r\n\x1a";
  Out.resize(28, '\0');  // signature area and two words
  auto Word = [&](uint16_t V) {
    Out.push_back(static_cast<char>(V & 0xFF));
    Out.push_back(static_cast<char>(V >> 8));
  };
  const std::string Desc = std::string("test", 5) + static_cast<char>(Above) + '\2' + '\0' + '\0';
  Word(static_cast<uint16_t>(Shapes.size() + 1));
  Word(0);
  Word(static_cast<uint16_t>(Desc.size()));
  for (const auto& S : Shapes) {
    Word(S.Number);
    Word(static_cast<uint16_t>(S.Bytes.size() + 1));  // an empty name and its zero
  }
  Out += Desc;
  for (const auto& S : Shapes) {
    Out.push_back('\0');
    Out.append(S.Bytes.begin(), S.Bytes.end());
  }
  return Out;
}

// The folder of the shared symbol fonts for the length of a test or a
// suite: put back when it ends, so that no test leaves the tests after it
// the fonts of its own folder.
class TShxFontsDirScope {
 public:
  TShxFontsDirScope() : FWas(GetShxFontsDir()) {}
  TShxFontsDirScope(const TShxFontsDirScope&) = delete;
  TShxFontsDirScope& operator=(const TShxFontsDirScope&) = delete;
  ~TShxFontsDirScope() { SetShxFontsDir(FWas); }

 private:
  std::string FWas;
};

inline void WriteFile(const std::string& Path, const std::string& Data) {
  std::ofstream F(Path, std::ios::binary);
  F.write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

// Shapes of height 10 (one shape unit per drawing unit at height 10).
// A vertical stroke 10 high, then 6 to the right with the pen up.
inline TTestShape Bar(uint16_t Number) { return {Number, {1, 0xA4, 2, 8, 6, 0xF6, 0}}; }
// A horizontal stroke 4 long at half height, advancing 6.
inline TTestShape Dash(uint16_t Number) {
  return {Number, {2, 8, 0, 5, 1, 0x40, 2, 8, 2, 0xFB, 0}};
}
// A blank advancing 6.
inline TTestShape Blank(uint16_t Number) { return {Number, {2, 8, 6, 0, 0}}; }

// The style font of the tests: "A" and "B" bars, "-" a dash, a blank, "?"
// a dash and the double-byte code 0x8140 a bar.
inline std::string StyleFontData() {
  return MakeShapesFile(10, {Bar('A'), Bar('B'), Dash('-'), Blank(' '), Dash('?'), Bar(0x8140)});
}

// A symbol font: code 126 (%%d), 0x41 and 0xB0 drawn as dashes.
inline std::string SymbolFontData() {
  return MakeShapesFile(10, {Dash(126), Dash(0x41), Dash(0xB0)});
}

// A big font of height 10 with the given double-byte shapes.
inline std::string MakeBigFontFile(const std::vector<TTestShape>& Shapes) {
  std::string Out = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  auto Word = [&](uint16_t V) {
    Out.push_back(static_cast<char>(V & 0xFF));
    Out.push_back(static_cast<char>(V >> 8));
  };
  auto Long = [&](uint32_t V) {
    Word(static_cast<uint16_t>(V & 0xFFFF));
    Word(static_cast<uint16_t>(V >> 16));
  };
  const uint16_t Entries = static_cast<uint16_t>(Shapes.size() + 1);
  Word(Entries);
  Word(0);
  Word(1);  // one escape range
  Word(0x81);
  Word(0xFE);
  uint32_t Offset = static_cast<uint32_t>(Out.size()) + 8u * Entries;
  const std::vector<uint8_t> Desc = {10, 0, 0, 0};
  Word(0);
  Word(static_cast<uint16_t>(Desc.size() + 1));
  Long(Offset);
  Offset += static_cast<uint32_t>(Desc.size() + 1);
  for (const auto& S : Shapes) {
    Word(S.Number);
    Word(static_cast<uint16_t>(S.Bytes.size() + 1));
    Long(Offset);
    Offset += static_cast<uint32_t>(S.Bytes.size() + 1);
  }
  Out.push_back('\0');
  Out.append(Desc.begin(), Desc.end());
  for (const auto& S : Shapes) {
    Out.push_back('\0');
    Out.append(S.Bytes.begin(), S.Bytes.end());
  }
  return Out;
}
