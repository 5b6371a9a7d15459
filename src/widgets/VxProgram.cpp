#include "VxProgram.h"

#include "VxActions.h"
#include "VxColorDialog.h"
#include "VxDialogCommands.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxLayerDialog.h"
#include "VxLineTypeDialog.h"
#include "VxPlot.h"

void VxInstallProgramParts() {
  // The entity kinds and commands, then the window library's own dialog
  // commands, and the DXF exchange.
  VxRegisterAll();
  VxRegisterDialogCommands();
  VxSettingsDialogs().ShowLayersDialog = ShowLayersDialogOf;
  VxSettingsDialogs().ShowColorsDialog = ShowColorsDialogOf;
  VxSettingsDialogs().ShowLineTypesDialog = ShowLineTypesDialogOf;
  VxInstallDxfExchange();
  VxInstallDxfReader();
  VxInstallPlotDriver();
}
