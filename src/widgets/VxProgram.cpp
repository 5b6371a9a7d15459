#include "VxProgram.h"

#if __has_include("VxActions.h")
#include "VxActions.h"
#include "VxDialogCommands.h"
#define VX_HAVE_ACTIONS 1
#endif

void VxInstallProgramParts() {
#ifdef VX_HAVE_ACTIONS
  VxRegisterAll();
  VxRegisterDialogCommands();
#endif
}
