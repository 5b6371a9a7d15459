// The settings dialogs as commands.  Their words ("layer", "color",
// "linetype", "lweight" and "lineweight", "textstyle", "dimstyle",
// "dsettings", "ddptype") reach the dispatcher like every command word; each
// command opens its dialog in its constructor and finishes there, and the
// dispatcher answers the dialog's result.
#pragma once

#include <cstdint>
#include <functional>

class TVxObject;

// The show routines of the settings dialogs.  Each modal dialog edits what
// it is given in place and answers whether it was confirmed; a dialog fills
// its entry when it is built, and an empty entry answers False.
struct TVxSettingsDialogs {
  // The dialogs of the document's tables.
  std::function<bool(TVxObject* Layers)> ShowLayersDialog;
  std::function<bool(TVxObject* Colors)> ShowColorsDialog;
  std::function<bool(TVxObject* LineTypes)> ShowLineTypesDialog;
  std::function<bool(TVxObject* TextStyles)> ShowTextStylesDialog;
  std::function<bool(TVxObject* DimStyles)> ShowDimStylesDialog;
  // On OK the dialog has written the settings and gives back the layout's
  // line-weight display switch.
  std::function<bool(TVxObject* LineWeights, bool& LwtDisp)> ShowLineWeightsDialog;
  // Edits the active layout's drafting aids in place.
  std::function<bool(TVxObject* Drafting)> ShowDraftingSettingsDialog;
  // On OK the three values are written back; the command applies them.
  std::function<bool(int32_t& Mode, double& Size, bool& DrawingUnits)> ShowPointStyleDialog;
};

// The routines of the program (one set).
TVxSettingsDialogs& VxSettingsDialogs();

// Installs the dialog commands under their class names; the program calls
// it once at start-up, after VxRegisterAll and before the first document.
void VxRegisterDialogCommands();
