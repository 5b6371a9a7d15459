// Small text helpers shared by the document units: ASCII case folding and
// trimming of UTF-8 text (bytes above 127 are left untouched, so Chinese text
// passes through unchanged).
#pragma once

#include <string>
#include <string_view>

namespace vxcore {

// Removes leading and trailing blanks and control characters (bytes <= 32).
inline std::string Trim(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= 32) ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= 32) --E;
  return std::string(S.substr(B, E - B));
}

inline std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return R;
}

inline std::string Upper(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return R;
}

inline bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && Lower(A) == Lower(B);
}

}  // namespace vxcore
