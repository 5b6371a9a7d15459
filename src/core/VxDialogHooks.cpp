/*
 * Hands every caller the same mutable hook set, constructed on first call.
 */
#include "VxDialogHooks.h"

TVxDialogHooks& VxDialogHooks() {
  static TVxDialogHooks Hooks;
  return Hooks;
}
