/*
 * Runs settings dialogs from action constructors: each one fetches what is to be edited from the
 * document or the layout, looks up its show routine in the one shared TVxSettingsDialogs, and
 * reports a confirmed dialog through SetResult. Tables edited in place share one template. Line
 * weights and point style have classes of their own because their dialogs also hand back plain
 * values that must be stored afterwards. The routines are looked up when a command runs, so an
 * entry may be filled after VxRegisterDialogCommands.
 */
#include "VxDialogCommands.h"

#include "VxActions.h"
#include "VxBaseActions.h"
#include "VxLayout.h"
#include "VxPointStyle.h"

namespace {

using TTableRoutine = std::function<bool(TVxObject*)> TVxSettingsDialogs::*;

// A dialog that edits one of the document's tables.
template <TVxDocPart Slot, TTableRoutine Routine>
class TTableDialogAction : public TVxDialogAction {
 public:
  // Slot and Routine are fixed at compile time, so a derived class pairing a table with a routine
  // of another signature does not compile.
  TTableDialogAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
      : TVxDialogAction(ADocument, ALayout, AArgs) {
    TVxObject* Table = Document() ? Document()->Part(Slot) : nullptr;
    const auto& Show = VxSettingsDialogs().*Routine;
    // The order matters: calling an empty std::function throws, so both the table and the routine
    // are tested before the call, and a missing one gives False.
    SetResult(Table && Show && Show(Table));
  }
};

// The inherited constructor does all the work; this class and its siblings add only the table, the
// routine and the command word.
class TVxActionLayerDialog
    : public TTableDialogAction<TVxDocPart::Layers, &TVxSettingsDialogs::ShowLayersDialog> {
 public:
  using TTableDialogAction::TTableDialogAction;
  static std::string GetCommandName() { return "layer"; }
};

class TVxActionColorDialog
    : public TTableDialogAction<TVxDocPart::Colors, &TVxSettingsDialogs::ShowColorsDialog> {
 public:
  using TTableDialogAction::TTableDialogAction;
  static std::string GetCommandName() { return "color"; }
};

class TVxActionLineTypeDialog
    : public TTableDialogAction<TVxDocPart::LineTypes, &TVxSettingsDialogs::ShowLineTypesDialog> {
 public:
  using TTableDialogAction::TTableDialogAction;
  static std::string GetCommandName() { return "linetype"; }
};

class TVxActionTextStyleDialog
    : public TTableDialogAction<TVxDocPart::TextStyles, &TVxSettingsDialogs::ShowTextStylesDialog> {
 public:
  using TTableDialogAction::TTableDialogAction;
  static std::string GetCommandName() { return "textstyle"; }
};

class TVxActionDimStyleDialog
    : public TTableDialogAction<TVxDocPart::DimStyles, &TVxSettingsDialogs::ShowDimStylesDialog> {
 public:
  using TTableDialogAction::TTableDialogAction;
  static std::string GetCommandName() { return "dimstyle"; }
};

// The line-weight table with the layout's display switch, written back on
// OK.
class TVxActionLineWeightDialog : public TVxDialogAction {
 public:
  TVxActionLineWeightDialog(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
      : TVxDialogAction(ADocument, ALayout, AArgs) {
    TVxObject* Weights = Document() ? Document()->Part(TVxDocPart::LineWeights) : nullptr;
    TVxLayout* L = GetLayout();
    const auto& Show = VxSettingsDialogs().ShowLineWeightsDialog;
    if (!Weights || !L || !Show) return;
    // The dialog changes this local copy, so a cancel leaves the layout's flag alone: with the
    // flag on, switching it off and cancelling keeps it on.
    bool LwtDisp = L->GetDraftingFlag(TVxDraftingFlag::LwtDisp);
    if (!Show(Weights, LwtDisp)) return;
    L->SetDraftingFlag(TVxDraftingFlag::LwtDisp, LwtDisp);
    SetResult(true);
  }
  static std::string GetCommandName() { return "lweight"; }
};

class TVxActionDraftingDialog : public TVxDialogAction {
 public:
  // The drafting object belongs to the layout, not to a document slot, so the table template does
  // not fit although the routine's signature would.
  TVxActionDraftingDialog(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
      : TVxDialogAction(ADocument, ALayout, AArgs) {
    TVxLayout* L = GetLayout();
    const auto& Show = VxSettingsDialogs().ShowDraftingSettingsDialog;
    SetResult(L && Show && Show(L->GetDrafting()));
  }
  static std::string GetCommandName() { return "dsettings"; }
};

// The point style's three values, set through the document's change
// protocol when the dialog confirms them.
class TVxActionPointStyleDialog : public TVxDialogAction {
 public:
  TVxActionPointStyleDialog(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
      : TVxDialogAction(ADocument, ALayout, AArgs) {
    TVxDocument* Doc = Document();
    IVxPointStyleValues* Style = Doc ? Doc->PointStyle() : nullptr;
    const auto& Show = VxSettingsDialogs().ShowPointStyleDialog;
    if (!Style || !Show) return;
    int32_t Mode = 0;
    double Size = 0;
    bool DrawingUnits = false;
    Style->GetPointStyle(Mode, Size, DrawingUnits);
    // The dialog comes first, so a cancel never starts a change; if BeforeObjectModify refuses,
    // the confirmed values are dropped and AfterObjectModify is not called.
    if (!Show(Mode, Size, DrawingUnits) || !Doc->BeforeObjectModify(Doc, "PointStyle", true))
      return;
    Style->SetPointStyle(Mode, Size, DrawingUnits);
    Doc->AfterObjectModify(Doc, "PointStyle", true);
    SetResult(true);
  }
  static std::string GetCommandName() { return "ddptype"; }
};

}  // namespace

// The set is built on the first call, with every entry empty, so it can be used even during static
// initialisation. Callers get the shared object itself and fill its entries through the reference.
TVxSettingsDialogs& VxSettingsDialogs() {
  static TVxSettingsDialogs Dialogs;
  return Dialogs;
}

void VxRegisterDialogCommands() {
  VxRegisterActionClass<TVxActionLayerDialog>("TVxActionLayerDialog");
  VxRegisterActionClass<TVxActionColorDialog>("TVxActionColorDialog");
  VxRegisterActionClass<TVxActionLineTypeDialog>("TVxActionLineTypeDialog");
  VxRegisterActionClass<TVxActionLineWeightDialog>("TVxActionLineWeightDialog");
  VxRegisterActionClass<TVxActionTextStyleDialog>("TVxActionTextStyleDialog");
  VxRegisterActionClass<TVxActionDimStyleDialog>("TVxActionDimStyleDialog");
  VxRegisterActionClass<TVxActionDraftingDialog>("TVxActionDraftingDialog");
  VxRegisterActionClass<TVxActionPointStyleDialog>("TVxActionPointStyleDialog");
}
