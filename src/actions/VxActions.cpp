/*
 * Turns typed command strings into runnable command classes by way of two tables: a fixed
 * vocabulary that names a class for each word, and a map from class name to installed descriptor.
 * The two meet only when the registrar runs on a TVxActions registry, which looks up each word's
 * class by name at that moment. Start-up therefore has to install the classes before the first
 * registry is filled, and a class installed later reaches only registries filled after it. Dialog
 * words are the exception to the rule that a word without a class stays unregistered: they fall
 * back to a stub made here.
 */
#include "VxActions.h"

#include <unordered_map>

#include "VxActionArc.h"
#include "VxActionArea.h"
#include "VxActionArray.h"
#include "VxActionBlock.h"
#include "VxActionBreak.h"
#include "VxActionChamfer.h"
#include "VxActionClipboard.h"
#include "VxActionCircle.h"
#include "VxActionDimAngular.h"
#include "VxActionDimChain.h"
#include "VxActionDimLinear.h"
#include "VxActionDimOrdinate.h"
#include "VxActionDimRadial.h"
#include "VxActionDimEdit.h"
#include "VxActionDistance.h"
#include "VxActionDonut.h"
#include "VxActionDrawOrder.h"
#include "VxActionEditText.h"
#include "VxActionEllipse.h"
#include "VxActionErase.h"
#include "VxActionExplode.h"
#include "VxActionExtend.h"
#include "VxActionFillet.h"
#include "VxActionHatch.h"
#include "VxActionIdle.h"
#include "VxActionInsert.h"
#include "VxActionLengthen.h"
#include "VxActionLine.h"
#include "VxActionList.h"
#include "VxActionLocatePnt.h"
#include "VxActionMatchProp.h"
#include "VxActionMirror.h"
#include "VxActionMove.h"
#include "VxActionOffset.h"
#include "VxActionPan.h"
#include "VxActionPoint.h"
#include "VxActionPolygon.h"
#include "VxActionPolyline.h"
#include "VxActionQLeader.h"
#include "VxActionRay.h"
#include "VxActionRect.h"
#include "VxActionRectange.h"
#include "VxActionRotate.h"
#include "VxActionScale.h"
#include "VxActionSpline.h"
#include "VxActionText.h"
#include "VxActionTolerance.h"
#include "VxActionTrim.h"
#include "VxActionXLine.h"
#include "VxActionZoom.h"
#include "VxBaseActions.h"
#include "VxEntityTypes.h"

namespace {

// The one store of installed descriptors, keyed by class name and shared by the register, find and
// clear functions below. It holds plain pointers and deletes none of them, so the descriptors
// belong to whoever registered them.
std::unordered_map<std::string, const TVxActionClass*>& Classes() {
  // Being local to the function, the map is built on the first call, so a registration made while
  // another source file's globals are being initialised still finds it ready.
  static std::unordered_map<std::string, const TVxActionClass*> Map;
  return Map;
}

}  // namespace

// Rows that share a class are aliases, such as "_l" and "_line". Their order matters in one place:
// the stub for a missing dialog takes its name from the first row of its class. A new command
// needs a row here and a registration under exactly the same class name, because the two are
// joined by comparing strings; a mismatch gives no error, the word is just not registered.
const std::vector<TVxCommandWord>& VxCommandWords() {
  // Built once on the first call and never changed afterwards, so references to the rows stay good
  // while the program runs. Of the group names, only "dialog" changes how a word is registered.
  static const std::vector<TVxCommandWord> Words = {
      // view (5)
      {"view", "_p", "TVxActionPanReal", "实时平移", "pan", ""},
      {"view", "_pan", "TVxActionPanReal", "实时平移", "pan", ""},
      {"view", "_-pan", "TVxActionPan2P", "两点平移", "pan2p", ""},
      {"view", "_z", "TVxActionZoom", "", "zoom", ""},
      {"view", "_zoom", "TVxActionZoom", "", "zoom", ""},
      // draw (28)
      {"draw", "_po", "TVxActionPoint", "单点", "point", ""},
      {"draw", "_point", "TVxActionPoint", "单点", "point", ""},
      {"draw", "_l", "TVxActionLine", "直线", "line", ""},
      {"draw", "_line", "TVxActionLine", "直线", "line", ""},
      {"draw", "_xl", "TVxActionXLine", "构造线", "xline", ""},
      {"draw", "_xline", "TVxActionXLine", "构造线", "xline", ""},
      {"draw", "_ray", "TVxActionRay", "射线", "ray", ""},
      {"draw", "_c", "TVxActionCircle", "圆心, 半径", "circle", ""},
      {"draw", "_circle", "TVxActionCircle", "圆心, 半径", "circle", ""},
      {"draw", "_a", "TVxActionArc", "三点", "arc", ""},
      {"draw", "_arc", "TVxActionArc", "三点", "arc", ""},
      {"draw", "_ell", "TVxActionEllipse", "轴, 端点", "ellipse", ""},
      {"draw", "_ellipse", "TVxActionEllipse", "轴, 端点", "ellipse", ""},
      {"draw", "_pol", "TVxActionPolygon", "多边形", "polygon", ""},
      {"draw", "_polygon", "TVxActionPolygon", "多边形", "polygon", ""},
      {"draw", "_pline", "TVxActionPolyline", "多段线", "polyline", ""},
      {"draw", "_polyline", "TVxActionPolyline", "多段线", "polyline", ""},
      {"draw", "_text", "TVxActionText", "多行文字", "text", ""},
      {"draw", "_do", "TVxActionDonut", "圆环", "donut", ""},
      {"draw", "_donut", "TVxActionDonut", "圆环", "donut", ""},
      {"draw", "_rect", "TVxActionRect", "", "rect", ""},
      {"draw", "_rectange", "TVxActionRectange", "两点", "rectangle", ""},
      {"draw", "_spline", "TVxActionSpline", "样条曲线", "spline", ""},
      {"draw", "_hatch", "TVxActionHatch", "图案填充...", "hatch", ""},
      {"draw", "_b", "TVxActionBlock", "创建块", "block", ""},
      {"draw", "_block", "TVxActionBlock", "创建块", "block", ""},
      {"draw", "_i", "TVxActionInsert", "插入块", "insert", ""},
      {"draw", "_insert", "TVxActionInsert", "插入块", "insert", ""},
      // modify (30)
      {"modify", "_co", "TVxActionCopy", "复制", "copy", ""},
      {"modify", "_copy", "TVxActionCopy", "复制", "copy", ""},
      {"modify", "_mi", "TVxActionMirror", "镜像", "mirror", ""},
      {"modify", "_mirror", "TVxActionMirror", "镜像", "mirror", ""},
      {"modify", "_ar", "TVxActionArray", "阵列", "array", ""},
      {"modify", "_array", "TVxActionArray", "阵列", "array", ""},
      {"modify", "_o", "TVxActionOffset", "偏移", "offset", ""},
      {"modify", "_offset", "TVxActionOffset", "偏移", "offset", ""},
      {"modify", "_ro", "TVxActionRotate", "旋转", "rotate", ""},
      {"modify", "_rotate", "TVxActionRotate", "旋转", "rotate", ""},
      {"modify", "_m", "TVxActionMove", "移动", "move", ""},
      {"modify", "_move", "TVxActionMove", "移动", "move", ""},
      {"modify", "_t", "TVxActionTrim", "修剪", "trim", ""},
      {"modify", "_trim", "TVxActionTrim", "修剪", "trim", ""},
      {"modify", "_ex", "TVxActionExtend", "延伸", "extend", ""},
      {"modify", "_extend", "TVxActionExtend", "延伸", "extend", ""},
      {"modify", "_s", "TVxActionStretch", "拉伸", "stretch", ""},
      {"modify", "_stretch", "TVxActionStretch", "拉伸", "stretch", ""},
      {"modify", "_len", "TVxActionLengthen", "拉长", "lengthen", ""},
      {"modify", "_lengthen", "TVxActionLengthen", "拉长", "lengthen", ""},
      {"modify", "_sc", "TVxActionScale", "缩放", "scale", ""},
      {"modify", "_scale", "TVxActionScale", "缩放", "scale", ""},
      {"modify", "_br", "TVxActionBreak", "打断", "break", ""},
      {"modify", "_break", "TVxActionBreak", "打断", "break", ""},
      {"modify", "_cha", "TVxActionChamfer", "倒角", "chamfer", ""},
      {"modify", "_chamfer", "TVxActionChamfer", "倒角", "chamfer", ""},
      {"modify", "_f", "TVxActionFillet", "圆角", "fillet", ""},
      {"modify", "_fillet", "TVxActionFillet", "圆角", "fillet", ""},
      {"modify", "_x", "TVxActionExplode", "炸开", "explode", ""},
      {"modify", "_explode", "TVxActionExplode", "炸开", "explode", ""},
      // dimension (16)
      {"dimension", "_dimlinear", "TVxActionDimRotated", "", "dimlinear", ""},
      {"dimension", "_dimaligned", "TVxActionDimAligned", "对齐", "dimaligned", ""},
      {"dimension", "_dimarc", "TVxActionDimArcLength", "弧长", "dimarc", ""},
      {"dimension", "_dimradius", "TVxActionDimRadial", "半径", "dimradius", ""},
      {"dimension", "_dimdiameter", "TVxActionDimDiametric", "直径", "dimdiameter", ""},
      {"dimension", "_dimangular", "TVxActionDimAngular", "角度", "dimangular", ""},
      {"dimension", "_dimjogged", "TVxActionDimJogged", "折弯", "dimjogged", ""},
      {"dimension", "_dimordinate", "TVxActionDimOrdinate", "坐标", "dimordinate", ""},
      {"dimension", "_dimcenter", "TVxActionDimCenter", "圆心标记", "dimcenter", ""},
      {"dimension", "_tolerance", "TVxActionTolerance", "公差...", "tolerance", ""},
      {"dimension", "_qleader", "TVxActionLeader", "引线", "qleader", ""},
      {"dimension", "_dimbaseline", "TVxActionDimBaseline", "基线", "dimbaseline", ""},
      {"dimension", "_dimcontinue", "TVxActionDimContinue", "连续", "dimcontinue", ""},
      {"dimension", "_dimalign", "TVxActionDimTextAlign", "默认", "dimalign", ""},
      {"dimension", "_dimedit", "TVxActionDimTextEdit", "", "dimedit", ""},
      {"dimension", "_dimupdate", "TVxActionDimUpdate", "更新", "dimupdate", ""},
      // inquiry (5)
      {"inquiry", "_dist", "TVxActionDistance", "距离", "distance", ""},
      {"inquiry", "_distance", "TVxActionDistance", "距离", "distance", ""},
      {"inquiry", "_area", "TVxActionArea", "面积", "area", ""},
      {"inquiry", "_list", "TVxActionList", "List", "list", ""},
      {"inquiry", "_id", "TVxActionLocatePnt", "位置", "locate", ""},
      // misc (2)
      {"misc", "_draworder", "TVxActionDrawOrder", "", "draworder", ""},
      {"misc", "_matchprop", "TVxActionMatchProp", "属性匹配", "matchprop", ""},
      // edit (7)
      {"edit", "_e", "TVxActionErase", "删除", "erase", ""},
      {"edit", "_erase", "TVxActionErase", "删除", "erase", ""},
      {"edit", "_cutclip", "TVxActionCutClip", "剪切", "cut", "Ctrl+X"},
      {"edit", "_copyclip", "TVxActionCopyClip", "复制", "copyclip", "Ctrl+C"},
      {"edit", "_pasteclip", "TVxActionPasteClip", "粘贴", "paste", "Ctrl+V"},
      {"edit", "_edittext", "TVxActionEditText", "编辑文本", "edittext", ""},
      {"edit", "_edithatch", "TVxActionEditHatch", "编辑图案填充", "edithatch", ""},
      // dialog (9): the settings dialogs of the window
      {"dialog", "_layer", "TVxActionLayerDialog", "图层...", "layer", ""},
      {"dialog", "_color", "TVxActionColorDialog", "颜色...", "color", ""},
      {"dialog", "_linetype", "TVxActionLineTypeDialog", "线形...", "linetype", ""},
      {"dialog", "_lweight", "TVxActionLineWeightDialog", "线宽...", "lweight", ""},
      {"dialog", "_lineweight", "TVxActionLineWeightDialog", "线宽...", "lweight", ""},
      {"dialog", "_textstyle", "TVxActionTextStyleDialog", "文字样式...", "textstyle", ""},
      {"dialog", "_dimstyle", "TVxActionDimStyleDialog", "标注样式...", "dimstyle", ""},
      {"dialog", "_dsettings", "TVxActionDraftingDialog", "草图设置...", "dsettings", ""},
      {"dialog", "_ddptype", "TVxActionPointStyleDialog", "点样式...", "ddptype", ""},
  };
  return Words;
}

// Replacing or removing an entry changes what later lookups return; it does not go back to
// registries that were already filled from the old one.
void VxRegisterActionClass(const std::string& ClassName, const TVxActionClass* Cls) {
  // An empty name is ignored, whether the call would install or remove.
  if (ClassName.empty()) return;
  // The index operator adds a new name or overwrites the pointer of a known one, so the last
  // registration wins. Removing a name that was never installed does nothing.
  if (Cls)
    Classes()[ClassName] = Cls;
  else
    Classes().erase(ClassName);
}

const TVxActionClass* VxFindActionClassByName(const std::string& ClassName) {
  // Uses find, not the index operator, which would insert a null entry for every unknown name that
  // is asked about.
  auto It = Classes().find(ClassName);
  return It == Classes().end() ? nullptr : It->second;
}

// Leaves the registrar, the idle command class and the dialog stubs alone. A registry filled after
// this gets just the dialog words, as stubs, until VxInstallActionClasses or single registrations
// fill the map again.
void VxClearActionClasses() { Classes().clear(); }

namespace {

// A dialog word whose dialog command is not installed (a program without
// windows): it opens nothing and answers False, under the name of its
// class's first word.
const TVxActionClass* NoDialogClass(const TVxCommandWord& W) {
  // Owns the stub descriptors, one for each dialog class name, and is never emptied, since
  // registries are handed pointers into it. It is separate from Classes(), so a stub is never
  // reported as an installed class and cannot block a real dialog class installed later.
  static std::unordered_map<std::string, TVxActionClass> Map;
  auto It = Map.find(W.ClassName);
  // Aliases share a stub: "_lineweight" gets the one already made for "_lweight".
  if (It != Map.end()) return &It->second;
  // A fresh descriptor by value, so that its name can be set without touching the stub of another
  // dialog class.
  TVxActionClass C = VxMakeActionClass<TVxDialogAction>();
  // Searches from the top of the table instead of using W itself, so the name does not depend on
  // which alias asked first. For TVxActionLineWeightDialog the first row is "_lweight", so the
  // name is "lweight" even when W is "_lineweight".
  for (const TVxCommandWord& First : VxCommandWords())
    if (std::string(First.ClassName) == W.ClassName) {
      // Adding 1 skips the leading underscore: "_layer" gives "layer". The registrar puts the
      // underscore back when it registers commands under their own names.
      C.CommandName = First.Word + 1;
      break;
    }
  // The address stays valid as more stubs are added, because an unordered_map may rehash but does
  // not move its elements.
  return &Map.emplace(W.ClassName, std::move(C)).first->second;
}

}  // namespace

// Each string has to match the ClassName column of the vocabulary letter for letter. The order of
// the lines has no effect, since the words are registered in table order. The dialog classes are
// not listed, so running this after the window library has installed them leaves them in place,
// while a replacement made under one of the names below is overwritten.
void VxInstallActionClasses() {
  // Every command class, one line each.
  VxRegisterActionClass<TVxActionLine>("TVxActionLine");
  VxRegisterActionClass<TVxActionPolyline>("TVxActionPolyline");
  VxRegisterActionClass<TVxActionPolygon>("TVxActionPolygon");
  VxRegisterActionClass<TVxActionRect>("TVxActionRect");
  // A different command from TVxActionRect above: "_rect" runs that one and "_rectange" runs this
  // one. The spelling is the key used in the table, so it has to change in both places or in
  // neither.
  VxRegisterActionClass<TVxActionRectange>("TVxActionRectange");
  VxRegisterActionClass<TVxActionDonut>("TVxActionDonut");
  VxRegisterActionClass<TVxActionCopy>("TVxActionCopy");
  VxRegisterActionClass<TVxActionMove>("TVxActionMove");
  VxRegisterActionClass<TVxActionRotate>("TVxActionRotate");
  VxRegisterActionClass<TVxActionScale>("TVxActionScale");
  VxRegisterActionClass<TVxActionMirror>("TVxActionMirror");
  VxRegisterActionClass<TVxActionOffset>("TVxActionOffset");
  VxRegisterActionClass<TVxActionTrim>("TVxActionTrim");
  VxRegisterActionClass<TVxActionExtend>("TVxActionExtend");
  VxRegisterActionClass<TVxActionBreak>("TVxActionBreak");
  VxRegisterActionClass<TVxActionExplode>("TVxActionExplode");
  VxRegisterActionClass<TVxActionStretch>("TVxActionStretch");
  VxRegisterActionClass<TVxActionLengthen>("TVxActionLengthen");
  VxRegisterActionClass<TVxActionCircle>("TVxActionCircle");
  VxRegisterActionClass<TVxActionArc>("TVxActionArc");
  VxRegisterActionClass<TVxActionEllipse>("TVxActionEllipse");
  VxRegisterActionClass<TVxActionPoint>("TVxActionPoint");
  VxRegisterActionClass<TVxActionSpline>("TVxActionSpline");
  VxRegisterActionClass<TVxActionRay>("TVxActionRay");
  VxRegisterActionClass<TVxActionXLine>("TVxActionXLine");
  VxRegisterActionClass<TVxActionPanReal>("TVxActionPanReal");
  // Runs "_-pan", while "_p" and "_pan" go to TVxActionPanReal.
  VxRegisterActionClass<TVxActionPan2P>("TVxActionPan2P");
  VxRegisterActionClass<TVxActionZoom>("TVxActionZoom");
  VxRegisterActionClass<TVxActionDistance>("TVxActionDistance");
  VxRegisterActionClass<TVxActionArea>("TVxActionArea");
  VxRegisterActionClass<TVxActionList>("TVxActionList");
  // Reached by the word "_id"; the class name and the typed word need not resemble each other.
  VxRegisterActionClass<TVxActionLocatePnt>("TVxActionLocatePnt");
  VxRegisterActionClass<TVxActionFillet>("TVxActionFillet");
  VxRegisterActionClass<TVxActionChamfer>("TVxActionChamfer");
  VxRegisterActionClass<TVxActionText>("TVxActionText");
  VxRegisterActionClass<TVxActionHatch>("TVxActionHatch");
  VxRegisterActionClass<TVxActionEditHatch>("TVxActionEditHatch");
  // The class behind "_dimlinear".
  VxRegisterActionClass<TVxActionDimRotated>("TVxActionDimRotated");
  VxRegisterActionClass<TVxActionDimAligned>("TVxActionDimAligned");
  VxRegisterActionClass<TVxActionDimRadial>("TVxActionDimRadial");
  VxRegisterActionClass<TVxActionDimDiametric>("TVxActionDimDiametric");
  VxRegisterActionClass<TVxActionDimJogged>("TVxActionDimJogged");
  VxRegisterActionClass<TVxActionDimCenter>("TVxActionDimCenter");
  VxRegisterActionClass<TVxActionDimAngular>("TVxActionDimAngular");
  VxRegisterActionClass<TVxActionDimArcLength>("TVxActionDimArcLength");
  VxRegisterActionClass<TVxActionDimOrdinate>("TVxActionDimOrdinate");
  VxRegisterActionClass<TVxActionDimBaseline>("TVxActionDimBaseline");
  VxRegisterActionClass<TVxActionDimContinue>("TVxActionDimContinue");
  VxRegisterActionClass<TVxActionDimUpdate>("TVxActionDimUpdate");
  VxRegisterActionClass<TVxActionDimTextAlign>("TVxActionDimTextAlign");
  VxRegisterActionClass<TVxActionDimTextEdit>("TVxActionDimTextEdit");
  // The class behind "_qleader".
  VxRegisterActionClass<TVxActionLeader>("TVxActionLeader");
  VxRegisterActionClass<TVxActionTolerance>("TVxActionTolerance");
  VxRegisterActionClass<TVxActionErase>("TVxActionErase");
  VxRegisterActionClass<TVxActionCutClip>("TVxActionCutClip");
  VxRegisterActionClass<TVxActionCopyClip>("TVxActionCopyClip");
  VxRegisterActionClass<TVxActionPasteClip>("TVxActionPasteClip");
  VxRegisterActionClass<TVxActionDrawOrder>("TVxActionDrawOrder");
  VxRegisterActionClass<TVxActionMatchProp>("TVxActionMatchProp");
  VxRegisterActionClass<TVxActionArray>("TVxActionArray");
  VxRegisterActionClass<TVxActionBlock>("TVxActionBlock");
  VxRegisterActionClass<TVxActionInsert>("TVxActionInsert");
  VxRegisterActionClass<TVxActionEditText>("TVxActionEditText");
  // The idle command has no word in the vocabulary, so it cannot go through the class map and is
  // handed to TVxActions directly.
  TVxActions::SetIdleActionClass(TVxActionIdle::ActionClass());
}

void VxInstallCommandRegistry() {
  // Guards against adding the registrar twice, which would make each new registry run the whole
  // registration again. VxClearActionClasses does not reset it, and need not, as the registrar
  // reads the class map afresh on each run.
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  // The lambda captures nothing and gets the registry to fill as its argument, so one registrar
  // serves any number of registries.
  TVxActions::AddRegistrar([](TVxActions& Actions) {
    for (const TVxCommandWord& W : VxCommandWords()) {
      // Looked up on each run and not remembered, so two registries can differ if classes were
      // installed or removed in between.
      const TVxActionClass* Cls = VxFindActionClassByName(W.ClassName);
      // Tried only after the real lookup fails, so an installed dialog class takes precedence over
      // the stub. The group is turned into a std::string because comparing two char pointers would
      // compare addresses, not text.
      if (!Cls && std::string(W.Group) == "dialog") Cls = NoDialogClass(W);
      // A word outside the dialog group whose class is not installed is skipped here.
      if (Cls) Actions.RegisterAction(W.Word, Cls);
    }
    // A command also answers to its own name where no word of the table
    // says it ("dimaupdate" beside "dimupdate"): the dispatcher remembers
    // that name, and the popup menu's repeat item sends it back.
    for (const TVxCommandWord& W : VxCommandWords()) {
      // Asks the registry and not the class map, so dialog words that were given a stub are found
      // as well. This has to be a second loop: with every table word already registered, a
      // command's own name cannot take a word that belongs to a later row.
      const TVxActionClass* Cls = Actions.FindActionClass(W.Word);
      // Skips words left unregistered, and names that are empty, which would register a bare "_",
      // or that begin with an apostrophe.
      if (!Cls || Cls->CommandName.empty() || Cls->CommandName[0] == '\'') continue;
      // A class named "line" is met through both "_l" and "_line", finds "_line" taken and adds
      // nothing. Where the name is new, the first row of the class registers it and the class's
      // other rows then find it present.
      if (!Actions.FindActionClass("_" + Cls->CommandName))
        Actions.RegisterAction("_" + Cls->CommandName, Cls);
    }
  });
}

void VxRegisterAll() {
  // The commands make entities by type (clones, previews), and drawings
  // read from files keep their entities.
  RegisterEntityTypes();
  // Comes before the registrar is added, so the class map is already full whenever the registrar
  // runs. Dialog classes are not part of this call; to open real dialogs they must be installed
  // before the registry that should use them is filled, or that registry keeps the stubs.
  VxInstallActionClasses();
  VxInstallCommandRegistry();
}
