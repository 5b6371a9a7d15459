#include "VxProgram.h"

#include "VxActions.h"
#include "VxDialogCommands.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxPlot.h"
#include "VxToleranceFrm.h"

void VxInstallProgramParts() {
  // The entity kinds and commands, then the window library's own dialog
  // commands, and the DXF exchange.
  VxRegisterAll();
  VxRegisterDialogCommands();
  VxInstallDxfExchange();
  VxInstallDxfReader();
  VxInstallPlotDriver();
  VxInstallToleranceDialog();
}
