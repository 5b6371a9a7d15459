// Small text helpers shared by every library: ASCII case folding and trimming
// of UTF-8 text (bytes above 127 are left untouched, so Chinese text passes
// through unchanged).
#pragma once

#include <string>
#include <string_view>

namespace vxtext {

// Without leading and trailing blanks and control characters (bytes <= 32).
inline std::string_view TrimView(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= 32) ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= 32) --E;
  return S.substr(B, E - B);
}

inline std::string Trim(std::string_view S) { return std::string(TrimView(S)); }

// Without the leading and trailing characters that occur in Chars.
inline std::string_view TrimChars(std::string_view S, std::string_view Chars) {
  const size_t B = S.find_first_not_of(Chars);
  if (B == std::string_view::npos) return std::string_view();
  return S.substr(B, S.find_last_not_of(Chars) - B + 1);
}

inline char LowerChar(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}
inline char UpperChar(char C) {
  return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

inline std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = LowerChar(C);
  return R;
}

inline std::string Upper(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = UpperChar(C);
  return R;
}

inline bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (LowerChar(A[I]) != LowerChar(B[I])) return false;
  return true;
}

}  // namespace vxtext
