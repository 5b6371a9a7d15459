#include "VxNumbers.h"
#include "VxStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "VxError.h"
#include "VxNonFinite.h"

namespace {

// Blanks are the characters up to and including the space, as in the rest of
// the system's text trimming.
std::string_view TrimBlanks(std::string_view S) { return vxtext::TrimView(S); }

// Drops a leading '+' that is followed by a digit or a decimal point; a second
// sign ("+-1", "++1") stays and makes the text unreadable.
std::string_view DropPlus(std::string_view S) {
  if (S.size() >= 2 && S[0] == '+' && S[1] != '+' && S[1] != '-') S.remove_prefix(1);
  return S;
}

// Non-finite values have no decimal form; they are written as such so that
// they show up, and the readers refuse them.
thread_local int64_t NonFiniteWritten = 0;

bool WriteNonFinite(double V, std::string& Out) {
  if (!std::isfinite(V)) VxNoteNonFiniteWritten();
  if (std::isnan(V)) {
    Out = "NAN";
    return true;
  }
  if (std::isinf(V)) {
    Out = V < 0 ? "-INF" : "INF";
    return true;
  }
  return false;
}

template <typename... TArgs>
std::string ToChars(double V, TArgs... Args) {
  std::string Out;
  if (WriteNonFinite(V, Out)) return Out;
  // Fixed notation of 1e308 with many decimals is the longest form; grow until
  // the text fits.
  size_t Size = 64;
  for (;;) {
    Out.resize(Size);
    const auto Res = std::to_chars(Out.data(), Out.data() + Out.size(), V, Args...);
    if (Res.ec == std::errc()) {
      Out.resize(static_cast<size_t>(Res.ptr - Out.data()));
      return Out;
    }
    Size *= 2;
  }
}

template <typename TInt>
bool TryParseInt(std::string_view S, TInt& V) {
  S = DropPlus(TrimBlanks(S));
  if (S.empty()) return false;
  TInt Value{};
  const auto Res = std::from_chars(S.data(), S.data() + S.size(), Value, 10);
  if (Res.ec != std::errc() || Res.ptr != S.data() + S.size()) return false;
  V = Value;
  return true;
}

}  // namespace

int64_t VxNonFiniteWritten() { return NonFiniteWritten; }

void VxNoteNonFiniteWritten() { ++NonFiniteWritten; }

std::string FloatToStrRT(double V) { return ToChars(V); }

std::string FloatToStrG(double V, int Digits) {
  // printf treats a precision of 0 as 1; beyond 17 digits a double carries no
  // further information but the text is still exact, as with printf.
  Digits = std::clamp(Digits, 1, 800);
  return ToChars(V, std::chars_format::general, Digits);
}

std::string FloatToStrF(double V, int Decimals) {
  Decimals = std::clamp(Decimals, 0, 800);
  return ToChars(V, std::chars_format::fixed, Decimals);
}

std::string IntToStr(int64_t V) {
  char Buf[24];
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, V);
  return std::string(Buf, Res.ptr);
}

bool TryStrToFloat(std::string_view S, double& V) {
  S = DropPlus(TrimBlanks(S));
  if (S.empty()) return false;
  // Only plain decimal notation: from_chars would also take "inf", "nan" and
  // "infinity".
  for (char Ch : S) {
    const bool Allowed =
        (Ch >= '0' && Ch <= '9') || Ch == '.' || Ch == 'e' || Ch == 'E' || Ch == '+' || Ch == '-';
    if (!Allowed) return false;
  }
  double Value = 0;
  const auto Res =
      std::from_chars(S.data(), S.data() + S.size(), Value, std::chars_format::general);
  if (Res.ec != std::errc() || Res.ptr != S.data() + S.size()) return false;
  if (!std::isfinite(Value)) return false;
  V = Value;
  return true;
}

bool TryStrToInt(std::string_view S, int32_t& V) { return TryParseInt(S, V); }

bool TryStrToInt64(std::string_view S, int64_t& V) { return TryParseInt(S, V); }

double StrToFloatDef(std::string_view S, double Default) {
  double V = 0;
  return TryStrToFloat(S, V) ? V : Default;
}

int32_t StrToIntDef(std::string_view S, int32_t Default) {
  int32_t V = 0;
  return TryStrToInt(S, V) ? V : Default;
}

double StrToFloat(std::string_view S) {
  double V = 0;
  if (!TryStrToFloat(S, V)) {
    const std::string Message = "'" + std::string(S) + "' is not a valid floating point value";
    if (VxNumberPastRange(S)) throw EVxValueError(Message);
    throw EVxError(Message);
  }
  return V;
}

bool VxNumberPastRange(std::string_view Text) {
  std::string_view S = TrimBlanks(Text);
  if (!S.empty() && (S[0] == '+' || S[0] == '-')) S.remove_prefix(1);
  const auto Is = [S](std::string_view Word) {
    return S.size() == Word.size() && std::equal(S.begin(), S.end(), Word.begin(),
                                                 [](char A, char B) { return (A & ~0x20) == B; });
  };
  if (Is("NAN") || Is("INF") || Is("INFINITY")) return true;
  // Digits with a point and an exponent that from_chars finds past the
  // range: too large when the first digit that is not 0 stands above the
  // units once the exponent is applied.
  double Value = 0;
  const auto Res =
      std::from_chars(S.data(), S.data() + S.size(), Value, std::chars_format::general);
  if (Res.ec != std::errc::result_out_of_range || Res.ptr != S.data() + S.size()) return false;
  const size_t E = S.find_first_of("eE");
  const std::string_view Mantissa = S.substr(0, E);
  int64_t Exponent = 0;
  if (E != std::string_view::npos) {
    std::string_view X = S.substr(E + 1);
    if (!X.empty() && X[0] == '+') X.remove_prefix(1);
    const auto R = std::from_chars(X.data(), X.data() + X.size(), Exponent);
    // An exponent beyond 64 bits is past the range by its sign alone.
    if (R.ec == std::errc::result_out_of_range) return X[0] != '-';
  }
  const size_t Point = std::min(Mantissa.find('.'), Mantissa.size());
  const size_t First = Mantissa.find_first_of("123456789");
  if (First == std::string_view::npos) return false;
  // The power of ten of the first digit that is not 0.
  const int64_t Order = First < Point ? static_cast<int64_t>(Point - First) - 1
                                      : -static_cast<int64_t>(First - Point);
  return Order + Exponent > 0;
}

int32_t StrToInt(std::string_view S) {
  int32_t V = 0;
  if (!TryStrToInt(S, V)) throw EVxError("'" + std::string(S) + "' is not a valid integer value");
  return V;
}
