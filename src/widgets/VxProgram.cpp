#include "VxProgram.h"

#include "VxActions.h"
#include "VxEntityTypes.h"

void VxInstallProgramParts() {
  // The entity kinds, so that drawings opened from files keep their
  // entities.
  RegisterEntityTypes();
  VxInstallActionClasses();
  VxInstallCommandRegistry();
}
