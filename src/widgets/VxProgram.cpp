#include "VxProgram.h"

#include "VxActions.h"
#include "VxDialogCommands.h"
#include "VxDxfReader.h"

void VxInstallProgramParts() {
  // The entity kinds and commands, then the window library's own dialog
  // commands.
  VxRegisterAll();
  VxRegisterDialogCommands();
  VxInstallDxfReader();
}
