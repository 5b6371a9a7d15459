#include "VxDxfReadNumbers.h"

#include <bit>
#include <charconv>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VxStrings.h"
#include "VxNumbers.h"

namespace {

// Each byte of V is a decimal digit (0 to 9, the lowest byte the most
// significant): their number.
inline uint32_t EightDigits(uint64_t V) {
  V = (V * 2561) >> 8;
  V = ((V & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  return static_cast<uint32_t>(((V & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
}

#if defined(__SSE2__)
// DxfReal for a plain decimal of at most 16 digits and dot ("-0.158384",
// "12", ".5", "5."), at once: false for any other text.  The digits are
// converted 16 at a time into the integer of all digits, exact below 2^53,
// which divided once by the power of ten of its decimals is the correctly
// rounded value.
inline bool ShortDecimal(std::string_view Text, double& Value) {
  static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Byte I is -1 for I < 16: from Before + 15 - K the bytes up to K are.
  static constexpr int8_t Before[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, 0,  0,  0,  0,  0,  0,
                                        0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  const char* P = Text.data();
  size_t N = Text.size();
  const bool Negative = N > 0 && *P == '-';
  P += Negative;
  N -= Negative;
  if (N - 1 >= 16) return false;
  // The text at the end of 16 bytes, zeros before it.
  uint64_t Lo = 0, Hi;
  if (N > 8) {
    std::memcpy(&Hi, P + N - 8, 8);
    std::memcpy(&Lo, P, 8);
    Lo <<= 8 * (16 - N);
  } else {
    Hi = vxdxf::LoadRightAligned(P, N);
  }
  const __m128i Bytes = _mm_set_epi64x(static_cast<long long>(Hi), static_cast<long long>(Lo));
  const __m128i Values = _mm_sub_epi8(Bytes, _mm_set1_epi8('0'));
  const __m128i IsDigit = _mm_cmpeq_epi8(_mm_min_epu8(Values, _mm_set1_epi8(9)), Values);
  const uint32_t Others =
      ~static_cast<uint32_t>(_mm_movemask_epi8(IsDigit)) & (0xFFFFu << (16 - N)) & 0xFFFFu;
  // At most one dot among the digits, and a digit.
  int32_t Dot = -1;
  if (Others != 0) {
    if ((Others & (Others - 1)) != 0 || N == 1) return false;
    Dot = std::countr_zero(Others);
    if (P[static_cast<size_t>(Dot) - (16 - N)] != '.') return false;
  }
  // The digits before the dot move up into its place.
  __m128i Digits = _mm_and_si128(Values, IsDigit);
  const __m128i Moved = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Before + 15 - Dot));
  Digits = _mm_or_si128(_mm_and_si128(Moved, _mm_slli_si128(Digits, 1)),
                        _mm_andnot_si128(Moved, Digits));
  // Pairs, fours and eights of digits.
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Pairs =
      _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(Digits, Zero), _mm_set1_epi32(0x0001000A)),
                      _mm_madd_epi16(_mm_unpackhi_epi8(Digits, Zero), _mm_set1_epi32(0x0001000A)));
  const __m128i Fours = _mm_madd_epi16(Pairs, _mm_set1_epi32(0x00010064));
  const __m128i Eights = _mm_madd_epi16(_mm_packs_epi32(Fours, Fours), _mm_set1_epi32(0x00012710));
  const uint64_t Both = static_cast<uint64_t>(_mm_cvtsi128_si64(Eights));
  const uint64_t Mantissa = (Both & 0xFFFFFFFFu) * 100000000u + (Both >> 32);
  if (Mantissa > (uint64_t{1} << 53)) return false;
  const double V = static_cast<double>(Mantissa) / Tens[Dot < 0 ? 0 : 15 - Dot];
  Value = Negative ? -V : V;
  return true;
}
#endif

// The values DxfReal could not take on this thread so far.
thread_local int64_t UnreadableReals = 0;
// The same for DxfInt, and the first text it could not take.
thread_local int64_t UnreadableInts = 0;
thread_local std::string FirstUnreadableInt;

}  // namespace

// The group code of a code line; -1 when it is no integer.
int32_t DxfGroupCodeSlow(std::string_view Line) {
  Line = vxtext::TrimView(Line);
  if (!Line.empty() && Line.front() == '+') Line.remove_prefix(1);
  int32_t Code = 0;
  const auto [Ptr, Ec] = std::from_chars(Line.data(), Line.data() + Line.size(), Code);
  if (Ec != std::errc() || Ptr != Line.data() + Line.size() || Line.empty()) return -1;
  return Code;
}

double DxfReal(std::string_view Text, double Default) {
#if defined(__SSE2__)
  if (double V; ShortDecimal(Text, V)) return V;
#endif
  // Plain decimals ("-12.5", "0.00000001", "3") with at most 19 digits whose
  // integer is exact in a double and at most 22 decimals: the integer over
  // the power of ten, both exact, divided once is the correctly rounded
  // value, as from_chars gives it.
  static constexpr double Tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* P = Text.data();
  const char* const End = P + Text.size();
  const bool Negative = P < End && *P == '-';
  if (Negative) ++P;
  uint64_t Mantissa = 0;
  int32_t Digits = 0, Decimals = 0;
  for (; P < End && static_cast<unsigned char>(*P - '0') < 10; ++P, ++Digits)
    Mantissa = Mantissa * 10 + static_cast<uint64_t>(*P - '0');
  if (P < End && *P == '.') {
    for (++P; P < End && static_cast<unsigned char>(*P - '0') < 10; ++P, ++Digits, ++Decimals)
      Mantissa = Mantissa * 10 + static_cast<uint64_t>(*P - '0');
  }
  if (P == End && Digits > 0 && Digits <= 19 && Decimals <= 22 && Mantissa <= (uint64_t{1} << 53)) {
    const double V = static_cast<double>(Mantissa) / Tens[Decimals];
    return Negative ? -V : V;
  }
  if (double V; TryStrToFloat(Text, V)) return V;
  ++UnreadableReals;
  return Default;
}

int64_t DxfUnreadableReals() { return UnreadableReals; }

int32_t DxfInt(std::string_view Text, int32_t Default) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  const bool Negative = P < End && *P == '-';
  if (Negative) ++P;
  if constexpr (std::endian::native == std::endian::little) {
    // Five to eight digits at once; fewer cost less one by one.
    const size_t N = static_cast<size_t>(End - P);
    if (N - 5 < 4) {
      constexpr uint64_t Ones = 0x0101010101010101ull, Highs = Ones * 0x80;
      const uint64_t Digits = vxdxf::LoadRightAligned(P, N) ^ (Ones * '0');
      // Flags each byte that is no digit (0 to 9 after the change).
      const uint64_t Others = (((Digits & ~Highs) + Ones * (0x80 - 10)) | Digits) & Highs;
      const uint64_t Used = ~uint64_t{0} << (8 * (8 - N));
      if ((Others & Used) == 0) {
        const auto V = static_cast<int32_t>(EightDigits(Digits & Used));
        return Negative ? -V : V;
      }
    }
  }
  const char* const Digits = P;
  int32_t V = 0;
  while (P < End && P - Digits < 9 && static_cast<unsigned char>(*P - '0') < 10)
    V = V * 10 + (*P++ - '0');
  if (P == End && P != Digits) return Negative ? -V : V;
  if (TryStrToInt(Text, V)) return V;
  if (!vxtext::TrimView(Text).empty() && UnreadableInts++ == 0) FirstUnreadableInt = Text;
  return Default;
}

int64_t DxfUnreadableInts() { return UnreadableInts; }

const std::string& DxfFirstUnreadableInt() { return FirstUnreadableInt; }

void DxfForgetUnreadableInts() {
  UnreadableInts = 0;
  FirstUnreadableInt.clear();
}
