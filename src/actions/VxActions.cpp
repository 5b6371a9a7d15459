#include "VxActions.h"

#include <unordered_map>

#include "VxActionIdle.h"
#include "VxActionLine.h"
#include "VxEntityTypes.h"

namespace {

std::unordered_map<std::string, const TVxActionClass*>& Classes() {
  static std::unordered_map<std::string, const TVxActionClass*> Map;
  return Map;
}

}  // namespace

const std::vector<TVxCommandWord>& VxCommandWords() {
  static const std::vector<TVxCommandWord> Words = {
      // view (5)
      {"view", "_p", "TVxActionPanReal"},
      {"view", "_pan", "TVxActionPanReal"},
      {"view", "_-pan", "TVxActionPan2P"},
      {"view", "_z", "TVxActionZoom"},
      {"view", "_zoom", "TVxActionZoom"},
      // draw (28)
      {"draw", "_po", "TVxActionPoint"},
      {"draw", "_point", "TVxActionPoint"},
      {"draw", "_l", "TVxActionLine"},
      {"draw", "_line", "TVxActionLine"},
      {"draw", "_xl", "TVxActionXLine"},
      {"draw", "_xline", "TVxActionXLine"},
      {"draw", "_ray", "TVxActionRay"},
      {"draw", "_c", "TVxActionCircle"},
      {"draw", "_circle", "TVxActionCircle"},
      {"draw", "_a", "TVxActionArc"},
      {"draw", "_arc", "TVxActionArc"},
      {"draw", "_ell", "TVxActionEllipse"},
      {"draw", "_ellipse", "TVxActionEllipse"},
      {"draw", "_pol", "TVxActionPolygon"},
      {"draw", "_polygon", "TVxActionPolygon"},
      {"draw", "_pline", "TVxActionPolyline"},
      {"draw", "_polyline", "TVxActionPolyline"},
      {"draw", "_text", "TVxActionText"},
      {"draw", "_do", "TVxActionDonut"},
      {"draw", "_donut", "TVxActionDonut"},
      {"draw", "_rect", "TVxActionRect"},
      {"draw", "_rectange", "TVxActionRectange"},
      {"draw", "_spline", "TVxActionSpline"},
      {"draw", "_hatch", "TVxActionHatch"},
      {"draw", "_b", "TVxActionBlock"},
      {"draw", "_block", "TVxActionBlock"},
      {"draw", "_i", "TVxActionInsert"},
      {"draw", "_insert", "TVxActionInsert"},
      // modify (30)
      {"modify", "_co", "TVxActionCopy"},
      {"modify", "_copy", "TVxActionCopy"},
      {"modify", "_mi", "TVxActionMirror"},
      {"modify", "_mirror", "TVxActionMirror"},
      {"modify", "_ar", "TVxActionArray"},
      {"modify", "_array", "TVxActionArray"},
      {"modify", "_o", "TVxActionOffset"},
      {"modify", "_offset", "TVxActionOffset"},
      {"modify", "_ro", "TVxActionRotate"},
      {"modify", "_rotate", "TVxActionRotate"},
      {"modify", "_m", "TVxActionMove"},
      {"modify", "_move", "TVxActionMove"},
      {"modify", "_t", "TVxActionTrim"},
      {"modify", "_trim", "TVxActionTrim"},
      {"modify", "_ex", "TVxActionExtend"},
      {"modify", "_extend", "TVxActionExtend"},
      {"modify", "_s", "TVxActionStretch"},
      {"modify", "_stretch", "TVxActionStretch"},
      {"modify", "_len", "TVxActionLengthen"},
      {"modify", "_lengthen", "TVxActionLengthen"},
      {"modify", "_sc", "TVxActionScale"},
      {"modify", "_scale", "TVxActionScale"},
      {"modify", "_br", "TVxActionBreak"},
      {"modify", "_break", "TVxActionBreak"},
      {"modify", "_cha", "TVxActionChamfer"},
      {"modify", "_chamfer", "TVxActionChamfer"},
      {"modify", "_f", "TVxActionFillet"},
      {"modify", "_fillet", "TVxActionFillet"},
      {"modify", "_x", "TVxActionExplode"},
      {"modify", "_explode", "TVxActionExplode"},
      // dimension (16)
      {"dimension", "_dimlinear", "TVxActionDimRotated"},
      {"dimension", "_dimaligned", "TVxActionDimAligned"},
      {"dimension", "_dimarc", "TVxActionDimArcLength"},
      {"dimension", "_dimradius", "TVxActionDimRadial"},
      {"dimension", "_dimdiameter", "TVxActionDimDiametric"},
      {"dimension", "_dimangular", "TVxActionDimAngular"},
      {"dimension", "_dimjogged", "TVxActionDimJogged"},
      {"dimension", "_dimordinate", "TVxActionDimOrdinate"},
      {"dimension", "_dimcenter", "TVxActionDimCenter"},
      {"dimension", "_tolerance", "TVxActionTolerance"},
      {"dimension", "_qleader", "TVxActionLeader"},
      {"dimension", "_dimbaseline", "TVxActionDimBaseline"},
      {"dimension", "_dimcontinue", "TVxActionDimContinue"},
      {"dimension", "_dimalign", "TVxActionDimTextAlign"},
      {"dimension", "_dimedit", "TVxActionDimTextEdit"},
      {"dimension", "_dimupdate", "TVxActionDimUpdate"},
      // inquiry (5)
      {"inquiry", "_dist", "TVxActionDistance"},
      {"inquiry", "_distance", "TVxActionDistance"},
      {"inquiry", "_area", "TVxActionArea"},
      {"inquiry", "_list", "TVxActionList"},
      {"inquiry", "_id", "TVxActionLocatePnt"},
      // misc (2)
      {"misc", "_draworder", "TVxActionDrawOrder"},
      {"misc", "_matchprop", "TVxActionMatchProp"},
      // edit (7)
      {"edit", "_e", "TVxActionErase"},
      {"edit", "_erase", "TVxActionErase"},
      {"edit", "_cutclip", "TVxActionCutClip"},
      {"edit", "_copyclip", "TVxActionCopyClip"},
      {"edit", "_pasteclip", "TVxActionPasteClip"},
      {"edit", "_edittext", "TVxActionEditText"},
      {"edit", "_edithatch", "TVxActionEditHatch"},
  };
  return Words;
}

void VxRegisterActionClass(const std::string& ClassName, const TVxActionClass* Cls) {
  if (ClassName.empty()) return;
  if (Cls)
    Classes()[ClassName] = Cls;
  else
    Classes().erase(ClassName);
}

const TVxActionClass* VxFindActionClassByName(const std::string& ClassName) {
  auto It = Classes().find(ClassName);
  return It == Classes().end() ? nullptr : It->second;
}

void VxClearActionClasses() { Classes().clear(); }

void VxInstallActionClasses() {
  // The commands make entities by type (clones, previews).
  RegisterEntityTypes();
  VxRegisterActionClass("TVxActionLine", TVxActionLine::ActionClass());
  TVxActions::SetIdleActionClass(TVxActionIdle::ActionClass());
}

void VxInstallCommandRegistry() {
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  TVxActions::AddRegistrar([](TVxActions& Actions) {
    for (const TVxCommandWord& W : VxCommandWords())
      if (const TVxActionClass* Cls = VxFindActionClassByName(W.ClassName))
        Actions.RegisterAction(W.Word, Cls);
  });
}
