/*
 * Picks an exception's message by its run-time type.
 */
#include "VxError.h"

std::string VxErrorText(const std::exception& E) {
  // Also matches EVxOutOfMemory, whose own message is then ignored.
  if (dynamic_cast<const std::bad_alloc*>(&E)) return VxOutOfMemoryText;
  return E.what();
}
