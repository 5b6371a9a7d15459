#include "VxProgram.h"

#if __has_include("VxActions.h")
#include "VxActions.h"
#define VX_HAVE_ACTIONS 1
#endif
#if __has_include("VxEntityTypes.h")
#include "VxEntityTypes.h"
#define VX_HAVE_ENTITIES 1
#endif

void VxInstallProgramParts() {
#ifdef VX_HAVE_ENTITIES
  // The entity kinds, so that drawings opened from files keep their
  // entities.
  RegisterEntityTypes();
#endif
#ifdef VX_HAVE_ACTIONS
  VxInstallActionClasses();
  VxInstallCommandRegistry();
#endif
}
