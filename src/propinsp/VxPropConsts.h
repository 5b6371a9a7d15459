// Constant tables of the property editors: the names of the variant type
// codes, the names of the modal results and the shortcut codes offered for
// shortcut properties.
#pragma once

#include <array>
#include <cstdint>

// Names of the variant type codes 0 to 17; codes without a name are empty.
extern const std::array<const char*, 18> VariantTypeNames;
// Names of the modal results 0 to 10.
extern const std::array<const char*, 11> ModalResultNames;
// Shortcut codes (key code plus 8192 Shift, 16384 Ctrl, 32768 Alt): entry 0
// is no shortcut, then Ctrl+A..Z, Ctrl+Alt+A..Z, F1..F12, Ctrl+F1..F12,
// Shift+F1..F12, Shift+Ctrl+F1..F12, Ins, Shift+Ins, Ctrl+Ins, Del,
// Shift+Del, Ctrl+Del, Alt+BkSp, Shift+Alt+BkSp.
extern const std::array<uint16_t, 109> ShortCutValues;

// Modifier bits of a shortcut code.
inline constexpr uint16_t scShift = 0x2000;
inline constexpr uint16_t scCtrl = 0x4000;
inline constexpr uint16_t scAlt = 0x8000;
