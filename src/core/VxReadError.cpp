/*
 * Turns a reader's error message into the text shown to the user: exact known messages are
 * translated, and the rest are sorted by whether they are pure ASCII.
 */
#include "VxReadError.h"

#include <algorithm>
#include <utility>

std::string VxReadErrorText(const std::string& Text) {
  static const std::pair<const char*, const char*> Known[] = {
      {"Invalid file format", "文件格式不正确"},
      {"Stream read error", "文件不完整或已损坏"},
      {"The file does not exist", "文件不存在"},
      {"The file changed while it was read", "读取时文件被改动"},
  };
  for (const auto& [English, Chinese] : Known)
    if (Text == English) return Chinese;
  const bool English = !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char C) {
    // Without the cast, a UTF-8 byte such as 0xE6 would be negative where char is signed and would
    // pass as ASCII.
    return static_cast<unsigned char>(C) < 0x80;
  });
  if (English) return "文件格式不正确（" + Text + "）";
  return Text;
}
