/*
 * Fills the constant tables, in which an entry's position is its code, so entries must keep their
 * places and unnamed codes stay in as empty strings.
 */
#include "VxPropConsts.h"

const std::array<const char*, 18> VariantTypeNames = {
    "Unassigned", "Null", "Smallint", "Integer", "Single", "Double", "Currency", "Date", "OleStr",
    "",           "",     "Boolean",  "",        "",       "",       "",         "",     "Byte"};

const std::array<const char*, 11> ModalResultNames = {
    "mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
    "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};

namespace {

constexpr uint16_t VK_F1 = 0x70;

// The blocks add up to 1 + 26 + 26 + 4 * 12 + 8 = 109, with entry 0 left at zero by the
// initialiser. A changed block needs the array size changed here and in the header.
constexpr std::array<uint16_t, 109> MakeShortCuts() {
  std::array<uint16_t, 109> V{};
  int i = 1;
  for (uint16_t K = 'A'; K <= 'Z'; ++K) V[i++] = scCtrl | K;
  for (uint16_t K = 'A'; K <= 'Z'; ++K) V[i++] = scCtrl | scAlt | K;
  for (uint16_t K = 0; K < 12; ++K) V[i++] = VK_F1 + K;
  for (uint16_t K = 0; K < 12; ++K) V[i++] = scCtrl | (VK_F1 + K);
  for (uint16_t K = 0; K < 12; ++K) V[i++] = scShift | (VK_F1 + K);
  for (uint16_t K = 0; K < 12; ++K) V[i++] = scShift | scCtrl | (VK_F1 + K);
  const uint16_t Ins = 0x2D, Del = 0x2E, BkSp = 0x08;
  V[i++] = Ins;
  V[i++] = scShift | Ins;
  V[i++] = scCtrl | Ins;
  V[i++] = Del;
  V[i++] = scShift | Del;
  V[i++] = scCtrl | Del;
  V[i++] = scAlt | BkSp;
  V[i++] = scShift | scAlt | BkSp;
  return V;
}

}  // namespace

const std::array<uint16_t, 109> ShortCutValues = MakeShortCuts();
