// The six switches of a layout's drafting aids, in the order the status bar
// buttons carry them as their Tag and the change protocol names them.
#pragma once

#include <cstdint>

enum class TVxDraftingFlag : int32_t {
  GridOn = 0,
  SnapOn = 1,
  OrthoOn = 2,
  PolarOn = 3,
  OSnapOn = 4,
  LwtDisp = 5,
};

inline constexpr int32_t VxDraftingFlagCount = 6;

// The flag with the given index (a status bar button's Tag); False when
// Index names none.
inline bool VxDraftingFlagOf(int32_t Index, TVxDraftingFlag& Flag) {
  if (Index < 0 || Index >= VxDraftingFlagCount) return false;
  Flag = static_cast<TVxDraftingFlag>(Index);
  return true;
}
