// Numbers of a DXF file's lines: group codes and group values.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vxdxf {

// The bytes P[0, N) (1 <= N <= 8) at the high end of a word whose other
// bytes are 0, as a little-endian load puts them: P[N - 1] in the highest
// byte.  Nothing outside P[0, N) is read.
[[gnu::always_inline]] inline uint64_t LoadRightAligned(const char* P, size_t N) {
  if (N >= 4) {
    // Two loads that overlap for fewer than eight bytes.
    uint32_t First, Last;
    std::memcpy(&First, P, 4);
    std::memcpy(&Last, P + N - 4, 4);
    return (uint64_t{Last} << 32) | (uint64_t{First} << (8 * (8 - N)));
  }
  const auto Byte = [P](size_t I) {
    return static_cast<uint64_t>(static_cast<unsigned char>(P[I]));
  };
  return (Byte(0) << (8 * (8 - N))) | (Byte(N / 2) << (8 * (8 - N + N / 2))) | (Byte(N - 1) << 56);
}

}  // namespace vxdxf

// The group code of a code line; -1 when it is no integer.
int32_t DxfGroupCodeSlow(std::string_view Line);

// The same, at once for the usual form: digits after blanks.
inline int32_t DxfGroupCode(std::string_view Line) {
  const char* P = Line.data();
  const char* const End = P + Line.size();
  while (P < End && *P == ' ') ++P;
  const char* const Digits = P;
  int32_t Code = 0;
  while (P < End && P - Digits < 9 && static_cast<unsigned char>(*P - '0') < 10)
    Code = Code * 10 + (*P++ - '0');
  if (P == End && P != Digits) return Code;
  return DxfGroupCodeSlow(Line);
}

// Numbers of group values, locale-free: the same values as StrToFloatDef
// and StrToIntDef give (blanks around, a leading '+', exponents), with a
// fast path for the plain decimal forms files hold.
double DxfReal(std::string_view Text, double Default = 0.0);
// How many texts DxfReal could not take as a number on this thread so far
// ("inf", "nan", "1e999" or no number at all: each gave its default), so
// that a read can tell how many of its values it could not take.
int64_t DxfUnreadableReals();
int32_t DxfInt(std::string_view Text, int32_t Default = 0);
// How many texts DxfInt could not take as a whole number on this thread
// since the last DxfForgetUnreadableInts ("2.5", "red", "nan": each gave
// its default; an empty text, a value not given, is none), and the first of
// them, so that a read can tell which of its whole numbers it could not take.
int64_t DxfUnreadableInts();
const std::string& DxfFirstUnreadableInt();
void DxfForgetUnreadableInts();

// The log's words (with "{}" where the count goes) for the entities a read
// leaves out because they do not fit within the range of doubles (their
// VxValuesFit: a drawing file could not hold them), MINSERT cells and the
// inserts of blocks included, and for the values it could not take as
// numbers (DxfUnreadableReals).
inline constexpr const char* VxDxfEntitiesPastRange = "{} 个图元的位置或大小超出数值范围，未读入";
inline constexpr const char* VxDxfUnreadableNumbers =
    "{} 个数值无法读取（inf、nan 或超出数值范围），已按 0 或默认值读入";
