#include "VxProgram.h"

#include "VxActionArrayFrm.h"
#include "VxActionBlockFrm.h"
#include "VxActionHatchFrm.h"
#include "VxActionInsertFrm.h"
#include "VxActions.h"
#include "VxDialogCommands.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEditTextFrm.h"
#include "VxPlot.h"
#include "VxTextParamsFrm.h"

void VxInstallProgramParts() {
  // The entity kinds and commands, then the window library's own dialog
  // commands, and the DXF exchange.
  VxRegisterAll();
  VxRegisterDialogCommands();
  // The dialogs the commands open.
  VxInstallTextParamsDialog();
  VxInstallHatchDialog();
  VxInstallArrayDialog();
  VxInstallBlockDialog();
  VxInstallInsertDialog();
  VxInstallEditTextDialog();
  VxInstallDxfExchange();
  VxInstallDxfReader();
  VxInstallPlotDriver();
}
