// The refusal of values past what the drawing's geometry and files can hold.
#pragma once

// A value whose squares, sums or measurement would lie beyond the range of
// doubles: nothing is made of it, so that no drawing file is written that
// its reader could not take back.
inline constexpr const char* VxValueOutOfRange = "数值超出范围.";
