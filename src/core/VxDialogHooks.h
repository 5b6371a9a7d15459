// Hooks through which the document opens the settings dialogs.  The widget
// library installs them at start-up; without a hook (tests, the headless
// driver) the dialog's command word answers False.
#pragma once

#include <cstdint>
#include <functional>

class TVxObject;

struct TVxDialogHooks {
  // Modal dialogs that edit the given table in place.
  std::function<bool(TVxObject* Layers)> ShowLayersDialog;
  std::function<bool(TVxObject* Colors)> ShowColorsDialog;
  std::function<bool(TVxObject* LineTypes)> ShowLineTypesDialog;
  std::function<bool(TVxObject* TextStyles)> ShowTextStylesDialog;
  std::function<bool(TVxObject* DimStyles)> ShowDimStylesDialog;
  // On OK the dialog has written the settings and returns the display flag.
  std::function<bool(TVxObject* LineWeights, bool& LwtDisp)> ShowLineWeightsDialog;
  // Edits the drafting aids in place.
  std::function<bool(TVxObject* Drafting)> ShowDraftingSettingsDialog;
  // On OK the three values are written back; the caller applies them.
  std::function<bool(int32_t& Mode, double& Size, bool& DrawingUnits)> ShowPointStyleDialog;
};

// The hooks of the program (one set; empty until installed).
TVxDialogHooks& VxDialogHooks();
