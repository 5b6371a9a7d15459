/*
 * Prepares the application in two independent steps. The first registers the entity kinds and
 * commands, then fills the shared VxSettingsDialogs() table with functions that open the dialogs,
 * and installs the remaining dialogs, the DXF exchange and the plot driver. The second loads a Qt
 * translation and hands it to the running application, so a QCoreApplication must exist by then.
 */
#include "VxProgram.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "VxActionArrayFrm.h"
#include "VxActionBlockFrm.h"
#include "VxActionHatchFrm.h"
#include "VxActionInsertFrm.h"
#include "VxActions.h"
#include "VxColorDialog.h"
#include "VxDialogCommands.h"
#include "VxDimStyleDialog.h"
#include "VxDrafting.h"
#include "VxDraftingDialog.h"
#include "VxLineWeightDialog.h"
#include "VxLineWeights.h"
#include "VxPointStyleDialog.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEditTextFrm.h"
#include "VxLayerDialog.h"
#include "VxLineTypeDialog.h"
#include "VxPlot.h"
#include "VxTextParamsFrm.h"
#include "VxTextStyleDialog.h"
#include "VxToleranceFrm.h"

void VxInstallProgramParts() {
  // The entity kinds and commands, then the window library's own dialog
  // commands, and the DXF exchange.
  VxRegisterAll();
  VxRegisterDialogCommands();
  // The dialogs the commands open.
  VxInstallTextParamsDialog();
  VxInstallHatchDialog();
  // The slot takes a plain TVxObject, so the lambda casts it down; an object of another type
  // reaches the dialog function as a null pointer.
  VxSettingsDialogs().ShowDraftingSettingsDialog = [](TVxObject* D) {
    return ShowDraftingSettingsDialog(dynamic_cast<TVxDrafting*>(D));
  };
  VxSettingsDialogs().ShowPointStyleDialog = ShowPointStyleDialog;
  VxSettingsDialogs().ShowLineWeightsDialog = [](TVxObject* W, bool& LwtDisp) {
    return ShowLineWeightsDialog(dynamic_cast<TVxLineWeights*>(W), LwtDisp);
  };
  VxInstallArrayDialog();
  VxInstallBlockDialog();
  VxInstallInsertDialog();
  VxInstallEditTextDialog();
  VxSettingsDialogs().ShowLayersDialog = ShowLayersDialogOf;
  VxSettingsDialogs().ShowColorsDialog = ShowColorsDialogOf;
  VxSettingsDialogs().ShowLineTypesDialog = ShowLineTypesDialogOf;
  VxSettingsDialogs().ShowTextStylesDialog = ShowTextStylesDialogOf;
  VxSettingsDialogs().ShowDimStylesDialog = ShowDimStylesDialogOf;
  VxInstallDxfExchange();
  VxInstallDxfReader();
  VxInstallPlotDriver();
  VxInstallToleranceDialog();
}

bool VxInstallQtTranslations(const QString& Folder) {
  const QString Dir =
      Folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : Folder;
  // The application is the parent and deletes the translator at its end, since installTranslator
  // takes no ownership.
  auto* Texts = new QTranslator(QCoreApplication::instance());
  // The order matters: a translator that failed to load is never installed.
  if (!Texts->load(QStringLiteral("qtbase_zh_CN"), Dir) ||
      !QCoreApplication::installTranslator(Texts)) {
    // Without this, the failed translator would stay allocated until the application ends.
    delete Texts;
    return false;
  }
  return true;
}
