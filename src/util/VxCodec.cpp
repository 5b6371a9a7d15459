#include "VxCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VxError.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One iconv conversion descriptor, closed with its owner.
class TIconv {
 public:
  enum TStop { stDone, stInvalid, stIncomplete };

  TIconv(const char* To, const char* From) : FHandle(iconv_open(To, From)) {
    if (FHandle != reinterpret_cast<iconv_t>(-1)) return;
    if (errno == ENOMEM) throw EVxOutOfMemory(VxOutOfMemoryText);
    throw EVxError(std::string("Text conversion from ") + From + " to " + To + " is not available");
  }
  ~TIconv() { iconv_close(FHandle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts In from its start, appending to Out, until the end or the first
  // byte sequence that cannot be converted.  Consumed tells how far it came.
  TStop Run(std::string_view In, std::string& Out, size_t& Consumed) {
    iconv(FHandle, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    char* InPtr = const_cast<char*>(In.data());
    size_t InLeft = In.size();
    TStop Stop = stDone;
    char Buf[512];
    while (InLeft > 0) {
      char* OutPtr = Buf;
      size_t OutLeft = sizeof Buf;
      const size_t Res = iconv(FHandle, &InPtr, &InLeft, &OutPtr, &OutLeft);
      const int Err = errno;
      Out.append(Buf, static_cast<size_t>(OutPtr - Buf));
      if (Res != static_cast<size_t>(-1)) break;
      if (Err == E2BIG) continue;
      Stop = Err == EINVAL ? stIncomplete : stInvalid;
      break;
    }
    char* OutPtr = Buf;
    size_t OutLeft = sizeof Buf;
    iconv(FHandle, nullptr, nullptr, &OutPtr, &OutLeft);
    Out.append(Buf, static_cast<size_t>(OutPtr - Buf));
    Consumed = In.size() - InLeft;
    return Stop;
  }

 private:
  iconv_t FHandle;
};

// Each thread keeps its own pair of descriptors; an iconv_t must never be used
// by two threads at once.
TIconv& ToAnsi() {
  thread_local TIconv Cd("GB18030", "UTF-8");
  return Cd;
}

TIconv& FromAnsi() {
  thread_local TIconv Cd("UTF-8", "GB18030");
  return Cd;
}

// The main thread opens its pair as the program starts.  Opening one maps
// the conversion modules, which is no longer possible once the address space
// is taken by memory freed after running out of it (a failed save of a huge
// drawing): the next save, in a form that would fit, must still convert.
const bool MainThreadDescriptorsOpen = [] {
  try {
    ToAnsi();
    FromAnsi();
  } catch (const std::exception&) {
    // Told at the first conversion asked for.
  }
  return true;
}();

// Decodes one UTF-8 character at the start of S.  Returns the number of bytes
// it takes; Valid is false for an ill-formed sequence, whose length is then
// that of its maximal ill-formed start (at least one byte).
size_t DecodeUtf8(std::string_view S, char32_t& Code, bool& Valid) {
  const auto Byte = [&](size_t I) { return static_cast<unsigned char>(S[I]); };
  const unsigned char B0 = Byte(0);
  Valid = false;
  Code = kReplacement;
  if (B0 < 0x80) {
    Code = B0;
    Valid = true;
    return 1;
  }
  size_t Len;
  unsigned char Lo = 0x80, Hi = 0xBF;
  char32_t Value;
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2;
    Value = B0 & 0x1F;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Len = 3;
    Value = B0 & 0x0F;
    if (B0 == 0xE0) Lo = 0xA0;  // overlong
    if (B0 == 0xED) Hi = 0x9F;  // surrogates
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4;
    Value = B0 & 0x07;
    if (B0 == 0xF0) Lo = 0x90;  // overlong
    if (B0 == 0xF4) Hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 1;
  }
  for (size_t I = 1; I < Len; ++I) {
    if (I >= S.size()) return I;
    const unsigned char B = Byte(I);
    const unsigned char L = I == 1 ? Lo : 0x80;
    const unsigned char H = I == 1 ? Hi : 0xBF;
    if (B < L || B > H) return I;
    Value = (Value << 6) | (B & 0x3F);
  }
  Code = Value;
  Valid = true;
  return Len;
}

// Length of the valid UTF-8 run at the start of S.
size_t ValidUtf8Run(std::string_view S) {
  size_t Pos = 0;
  while (Pos < S.size()) {
    char32_t Code;
    bool Valid;
    const size_t Len = DecodeUtf8(S.substr(Pos), Code, Valid);
    if (!Valid) break;
    Pos += Len;
  }
  return Pos;
}

// How the GB18030 character at the start of S is formed, by its bytes alone:
// a single byte below 0x80; a lead byte (0x81 to 0xFE) and a second byte of
// 0x40 to 0xFE but 0x7F; or a lead byte, a digit, a byte of 0x81 to 0xFE and
// a digit.  Len is the length of a character (1, 2 or 4), of a start cut off
// by the end of S, or 1 for a byte that starts no character: a lead byte
// followed by a byte that cannot go on is invalid alone.
enum TAnsiShape { asChar, asCutOff, asInvalid };

TAnsiShape AnsiCharShape(std::string_view S, size_t& Len) {
  const auto Byte = [&](size_t I) { return static_cast<unsigned char>(S[I]); };
  const auto IsLead = [](unsigned char B) { return B >= 0x81 && B <= 0xFE; };
  const auto IsDigit = [](unsigned char B) { return B >= 0x30 && B <= 0x39; };
  Len = 1;
  const unsigned char B0 = Byte(0);
  if (B0 < 0x80) return asChar;
  if (!IsLead(B0)) return asInvalid;
  if (S.size() < 2) return asCutOff;
  const unsigned char B1 = Byte(1);
  if ((B1 >= 0x40 && B1 <= 0x7E) || (B1 >= 0x80 && B1 <= 0xFE)) {
    Len = 2;
    return asChar;
  }
  if (!IsDigit(B1)) return asInvalid;
  for (size_t I = 2; I < 4; ++I) {
    if (I >= S.size()) {
      Len = I;
      return asCutOff;
    }
    if (!(I == 2 ? IsLead(Byte(I)) : IsDigit(Byte(I)))) return asInvalid;
  }
  Len = 4;
  return asChar;
}

// Length of the GB18030 character at the start of S (1, 2 or 4 bytes); a
// character cut off by the end of S is as long as what is left, a byte that
// starts no character is one.
size_t AnsiCharLength(std::string_view S) {
  size_t Len = 1;
  AnsiCharShape(S, Len);
  return Len;
}

}  // namespace

// 64 bytes at a time where the processor compares 16 at once, then eight.
bool IsAsciiText(std::string_view S) {
  const char* P = S.data();
  size_t N = S.size();
#if defined(__SSE2__)
  __m128i Any = _mm_setzero_si128();
  for (; N >= 64; P += 64, N -= 64) {
    const auto At = [P](size_t I) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
    };
    Any =
        _mm_or_si128(Any, _mm_or_si128(_mm_or_si128(At(0), At(16)), _mm_or_si128(At(32), At(48))));
  }
  if (_mm_movemask_epi8(Any) != 0) return false;
#endif
  uint64_t Bits = 0;
  for (; N >= 8; P += 8, N -= 8) {
    uint64_t Word;
    std::memcpy(&Word, P, 8);
    Bits |= Word;
  }
  for (; N > 0; ++P, --N) Bits |= static_cast<unsigned char>(*P);
  return (Bits & 0x8080808080808080ULL) == 0;
}

std::string Utf8ToAnsi(std::string_view Utf8) {
  if (IsAsciiText(Utf8)) return std::string(Utf8);
  std::string Out;
  Out.reserve(Utf8.size());
  size_t Pos = 0;
  while (Pos < Utf8.size()) {
    const std::string_view Rest = Utf8.substr(Pos);
    const size_t Run = ValidUtf8Run(Rest);
    if (Run > 0) {
      size_t Consumed = 0;
      ToAnsi().Run(Rest.substr(0, Run), Out, Consumed);
      Pos += Consumed;
      if (Consumed == Run) continue;
    }
    // An ill-formed sequence, or a character without a GB18030 form.
    char32_t Code;
    bool Valid;
    Pos += DecodeUtf8(Utf8.substr(Pos), Code, Valid);
    Out += '?';
  }
  return Out;
}

std::string AnsiToUtf8(std::string_view Ansi) {
  if (IsAsciiText(Ansi)) return std::string(Ansi);
  std::string Out;
  Out.reserve(Ansi.size() + Ansi.size() / 2);
  size_t Pos = 0;
  while (Pos < Ansi.size()) {
    size_t Consumed = 0;
    const TIconv::TStop Stop = FromAnsi().Run(Ansi.substr(Pos), Out, Consumed);
    Pos += Consumed;
    if (Stop == TIconv::stDone) break;
    AppendUtf8(Out, kReplacement);
    // A character cut off by the end of the text is replaced as a whole;
    // otherwise the byte that could not be converted alone, and what
    // follows it is read again (a lead byte before a quote leaves the
    // quote).  The converter's own word on an unfinished character is not
    // taken: it says so also for bytes that cannot go on.
    size_t Len = 1;
    const bool CutOff = AnsiCharShape(Ansi.substr(Pos), Len) == asCutOff;
    Pos = CutOff ? Ansi.size() : Pos + 1;
  }
  return Out;
}

std::string CharsetToUtf8(std::string_view Text, const std::string& Charset) {
  return CharsetToUtf8(Text, Charset, TVxBadBytes::Replace, nullptr);
}

std::string CharsetToUtf8(std::string_view Text, const std::string& Charset, TVxBadBytes Bad,
                          size_t* BadCount) {
  if (BadCount) *BadCount = 0;
  if (IsAsciiText(Text)) return std::string(Text);
  // One descriptor per thread, kept for the last character set asked for.
  thread_local std::string Name;
  thread_local std::unique_ptr<TIconv> Cd;
  if (!Cd || Name != Charset) {
    Cd.reset();
    Cd = std::make_unique<TIconv>("UTF-8", Charset.c_str());
    Name = Charset;
  }
  std::string Out;
  Out.reserve(Text.size() * 2);
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t Consumed = 0;
    const TIconv::TStop Stop = Cd->Run(Text.substr(Pos), Out, Consumed);
    Pos += Consumed;
    if (Stop == TIconv::stDone) break;
    if (Bad == TVxBadBytes::Hex) {
      static constexpr char Digits[] = "0123456789ABCDEF";
      const auto Byte = static_cast<unsigned char>(Text[Pos]);
      Out += '#';
      Out += Digits[Byte >> 4];
      Out += Digits[Byte & 0xF];
    } else {
      AppendUtf8(Out, kReplacement);
    }
    if (BadCount) ++*BadCount;
    ++Pos;
  }
  return Out;
}

bool IsValidUtf8(std::string_view S) { return ValidUtf8Run(S) == S.size(); }

namespace {

void AppendHexByte(std::string& Out, unsigned char Byte) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  Out += '#';
  Out += Digits[Byte >> 4];
  Out += Digits[Byte & 0xF];
}

}  // namespace

bool IsControlByte(char C) {
  const auto B = static_cast<unsigned char>(C);
  return B < 0x20 || B == 0x7F;
}

bool IsNameText(std::string_view Utf8) {
  for (char C : Utf8)
    if (IsControlByte(C)) return false;
  return IsValidUtf8(Utf8);
}

std::string NameText(std::string_view Utf8) {
  std::string Out;
  Out.reserve(Utf8.size() + 8);
  size_t Pos = 0;
  while (Pos < Utf8.size()) {
    char32_t Code;
    bool Valid;
    const size_t Len = DecodeUtf8(Utf8.substr(Pos), Code, Valid);
    if (Valid && !(Len == 1 && IsControlByte(Utf8[Pos]))) {
      Out.append(Utf8.substr(Pos, Len));
      Pos += Len;
      continue;
    }
    AppendHexByte(Out, static_cast<unsigned char>(Utf8[Pos]));
    ++Pos;
  }
  return Out;
}

std::string ControlBytesAsHex(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size() + 8);
  for (char C : Bytes)
    if (IsControlByte(C))
      AppendHexByte(Out, static_cast<unsigned char>(C));
    else
      Out += C;
  return Out;
}

std::string_view AnsiPrefix(std::string_view Ansi, size_t MaxBytes) {
  size_t Pos = 0;
  while (Pos < Ansi.size()) {
    const size_t Len = AnsiCharLength(Ansi.substr(Pos));
    if (Pos + Len > MaxBytes) break;
    Pos += Len;
  }
  return Ansi.substr(0, Pos);
}

std::string Utf8PrefixByAnsiBytes(std::string_view Utf8, size_t MaxBytes) {
  size_t Pos = 0;
  size_t AnsiBytes = 0;
  std::string Encoded;
  while (Pos < Utf8.size()) {
    const std::string_view Rest = Utf8.substr(Pos);
    char32_t Code;
    bool Valid;
    const size_t Len = DecodeUtf8(Rest, Code, Valid);
    size_t CharBytes = 1;  // ASCII, or the '?' that stands for a bad sequence
    if (Valid && Code >= 0x80) {
      Encoded.clear();
      size_t Consumed = 0;
      ToAnsi().Run(Rest.substr(0, Len), Encoded, Consumed);
      if (Consumed == Len) CharBytes = Encoded.size();
    }
    if (AnsiBytes + CharBytes > MaxBytes) break;
    AnsiBytes += CharBytes;
    Pos += Len;
  }
  return std::string(Utf8.substr(0, Pos));
}

std::u32string Utf8ToUtf32(std::string_view Utf8) {
  std::u32string Out;
  Out.reserve(Utf8.size());
  size_t Pos = 0;
  while (Pos < Utf8.size()) {
    char32_t Code;
    bool Valid;
    Pos += DecodeUtf8(Utf8.substr(Pos), Code, Valid);
    Out += Code;  // the replacement character when not Valid
  }
  return Out;
}

std::string Utf32ToUtf8(std::u32string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (char32_t Code : Text) AppendUtf8(Out, Code);
  return Out;
}

void AppendUtf8(std::string& Out, char32_t Code) {
  if (Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) Code = kReplacement;
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}
