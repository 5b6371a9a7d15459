// The main window's menus, toolbars and popup menu, built from tables.  Most
// items send a command word to the document's dispatcher exactly as if it
// were typed; their captions, icons and shortcuts come from the command-word
// table unless the item names its own.  Words starting with "!" are handled
// by the window itself.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <cstring>
#include <vector>

#include <cmath>
#include <exception>

#include "VxAboutDialog.h"
#include "VxActionHatchBoundary.h"
#include "VxActions.h"
#include "VxBlocks.h"
#include "VxEntityList.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DEdit.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DTess.h"
#include "VxLoopSearch.h"
#include "VxXml.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxEllipse.h"
#include "VxGeoText.h"
#include "VxLine.h"
#include "VxPolyline.h"
#include "VxCmdLine.h"
#include "VxDrawPanel.h"
#include "VxIcons.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxMainWindow.h"
#include "VxSelection.h"
#include "VxTextInputDialog.h"
#include "VxUnitsDialog.h"

namespace {

// The literals in this source are UTF-8, so captions such as "文件(&F)" must pass through here;
// reading them as Latin-1 would garble them.
QString ToQ(const char* S) { return QString::fromUtf8(S); }

// Each flag is its own bit, so they can be joined: Sub with Hidden gives 4 | 1 = 5, which is still
// read as the start of a submenu.
enum : uint8_t { Hidden = 1, Separator = 2, SubBegin = 4, SubEnd = 8, Checkable = 16 };

// One item of a menu or toolbar.  Caption and Icon nullptr: taken from the
// command-word table for the item's word.
struct TItemSpec {
  // The action's object name and its key in FItems. It is nullptr for separators and ends, so
  // loops test Flags before they look at it.
  const char* Name;
  const char* Caption;
  // What RunItemWord gets when the item is triggered. An empty word or nullptr leaves the action
  // without a handler.
  const char* Word;
  const char* Icon;
  // SubBegin, SubEnd and Separator entries shape the menu and never reach MakeItem; Hidden only
  // sets the first visibility of the item.
  uint8_t Flags;
};

// Sep and End carry nothing but their flag, and one copy serves every place in the tables.
constexpr TItemSpec Sep{nullptr, nullptr, nullptr, nullptr, Separator};
constexpr TItemSpec End{nullptr, nullptr, nullptr, nullptr, SubEnd};
// Opens a block that a later End must close. The flags given are added to SubBegin, as with
// Sub("mnTest", "&Test", nullptr, Hidden).
constexpr TItemSpec Sub(const char* Name, const char* Caption, const char* Icon = nullptr,
                        uint8_t Flags = 0) {
  return {Name, Caption, nullptr, Icon, static_cast<uint8_t>(SubBegin | Flags)};
}

// The menu bar: each top-level menu is a Sub ... End block.
const std::vector<TItemSpec>& MenuSpecs() {
  // CreateMenus reads this list in order with a stack, so every Sub needs its End. Without one the
  // next top-level menu would land inside the previous menu, and one End too many would pop an
  // empty stack. Blocks may nest, as mnRect does within mnDraw.
  static const std::vector<TItemSpec> Specs = {
      Sub("mnFile", "文件(&F)"),
      {"acNew", "新建...", "!new", "new", 0},
      {"acOpen", "打开...", "!open", "open", 0},
      {"acSave", "保存", "!save", "save", 0},
      {"acSaveAs", "另存为(&A)...", "!saveas", nullptr, 0},
      Sep,
      {"acPrint", "打印", "!print", "print", 0},
      {"acPreView", "打印预览", "", "preview", Hidden},
      Sep,
      Sub("mnHistory", "历史文件"),
      End,
      Sep,
      {"acExit", "退出", "!exit", nullptr, 0},
      End,

      Sub("mnEdit", "编辑(&E)"),
      {"mbUndo", "撤销", "undo", "undo", 0},
      {"mbRedo", "重做", "redo", "redo", 0},
      Sep,
      {"acCut", nullptr, "cutclip", nullptr, 0},
      {"acCopy", nullptr, "copyclip", nullptr, 0},
      {"acPaste", nullptr, "pasteclip", nullptr, 0},
      {"acClear", "清除", "clear", nullptr, 0},
      Sep,
      {"acSelectAll", "选择全部", "selectall", nullptr, 0},
      End,

      Sub("mnView", "视图(&V)"),
      {"acPanReal", nullptr, "pan", nullptr, 0},
      {"acPan2P", nullptr, "-pan", nullptr, 0},
      Sep,
      {"acZoomReal", "实时缩放", "zoom real", "zoomreal", 0},
      {"acZoomWin", "窗口缩放", "zoom win", "zoomwin", 0},
      {"acZoomIn", "放大", "zoom 2x", "zoomin", 0},
      {"acZoomOut", "缩小", "zoom 0.5x", "zoomout", 0},
      {"acZoomAll", "显示全部", "zoom all", "zoomall", 0},
      {"acZoomExtends", "显示范围", "zoom ext", "zoomext", 0},
      {"acZoomPrev", "上一视图", "zoom prev", "zoomprev", 0},
      Sep,
      {"mbDisplay", "Dispaly", "", nullptr, Hidden},
      {"mbToolbars", "Toolbar...", "", nullptr, Hidden},
      End,

      Sub("mnFormat", "格式(&F)"),
      {"acLayer", nullptr, "layer", nullptr, 0},
      {"acColor", nullptr, "color", nullptr, 0},
      {"acLinetype", nullptr, "linetype", nullptr, 0},
      {"acLineWeight", nullptr, "lweight", nullptr, 0},
      Sep,
      {"acTextStyle", nullptr, "textstyle", nullptr, 0},
      {"acDimStyle", nullptr, "dimstyle", nullptr, 0},
      {"acPointStyle", nullptr, "ddptype", nullptr, 0},
      Sep,
      {"acUnits", "单位...", "units", "units", 0},
      End,

      Sub("mnTools", "工具(&T)"),
      Sub("mnDrawOrder", "显示顺序", "draworder"),
      {"acBringFront", "前置", "draworder f", "bringfront", 0},
      {"acSendBack", "后置", "draworder b", "sendback", 0},
      {"acBringAbove", "置于对象之上", "draworder a", "bringabove", 0},
      {"acSendUnder", "置于对象之下", "draworder u", "sendunder", 0},
      End,
      Sub("mnInquiry", "查询"),
      {"acDistance", nullptr, "dist", nullptr, 0},
      {"acArea", nullptr, "area", nullptr, 0},
      {"acList", nullptr, "list", nullptr, Hidden},
      {"acLocatePoint", nullptr, "id", nullptr, 0},
      End,
      {"acCalculator", "计算器...", "calc", "calc", Hidden},
      Sep,
      Sub("mnStyle", "皮肤", "style"),
      End,
      Sep,
      {"acLoadApp", "Load Application", "", nullptr, Hidden},
      {"acRunScript", "Run Script", "", nullptr, Hidden},
      Sep,
      {"acDraftingSetting", nullptr, "dsettings", nullptr, 0},
      {"acSelection", "Selection...", "", nullptr, Hidden},
      {"acPerference", "选项...", "", nullptr, 0},
      End,

      Sub("mnDraw", "绘图(&D)"),
      {"acLine", nullptr, "line", nullptr, 0},
      {"acRay", nullptr, "ray", nullptr, 0},
      {"acXLine", nullptr, "xline", nullptr, 0},
      Sep,
      {"acPolyline", nullptr, "polyline", nullptr, 0},
      {"acPolygon", nullptr, "polygon", nullptr, 0},
      Sub("mnRect", "矩形", "rectangle"),
      {"acRect", nullptr, "rectange", nullptr, 0},
      {"acRect3P", "三点", "rect 3p", "rect3p", 0},
      {"acRectCSA", "中心,大小,角度", "rect c", "rectc", 0},
      End,
      Sub("mnArc", "圆弧", "arc"),
      {"acArc3P", nullptr, "arc", nullptr, 0},
      Sep,
      {"acArcSCE", "起点, 圆心, 端点", "arc sce", "arcsce", Hidden},
      {"acArcSCA", "起点, 圆心, 角度", "arc sca", "arcsca", Hidden},
      {"acArcSCL", "起点, 圆心, 长度", "arc scl", "arcscl", Hidden},
      {"acArcSEA", "起点,  端点, 角度", "arc sea", "arcsea", Hidden},
      {"acArcSED", "起点,  端点,  方向", "arc sed", "arcsed", Hidden},
      {"acArcSER", "起点,  端点,  半径", "arc ser", "arcser", Hidden},
      {"acArcCSE", "圆心, 起点, 端点", "arc cse", "arccse", 0},
      {"acArcCSA", "圆心, 起点, 角度", "arc csa", "arccsa", 0},
      {"acArcCSL", "圆心, 起点, 长度", "arc csl", "arccsl", 0},
      End,
      Sub("mnCircle", "圆", "circle"),
      {"acCircleCR", nullptr, "circle", nullptr, 0},
      {"acCircleCD", "圆心, 直径", "circle d", "circled", Hidden},
      Sep,
      {"acCircle2P", "两点", "circle 2p", "circle2p", 0},
      {"acCircle3P", "三点", "circle 3p", "circle3p", 0},
      Sep,
      {"acCircleTTR", "Tan, Tan, Radius", "circle ttr", "circlettr", Hidden},
      {"acCircleTTT", "Tan, Tan, Tan", "circle ttt", "circlettt", Hidden},
      End,
      {"acDonut", nullptr, "donut", nullptr, 0},
      {"acSpline", nullptr, "spline", nullptr, 0},
      Sub("mnEllipse", "椭圆", "ellipse"),
      {"acEllipseAE", nullptr, "ellipse", nullptr, 0},
      {"acEllipseC", "中心点", "ellipse cen", "ellipsec", 0},
      {"acEllipseArc", "椭圆弧", "ellipse arc", "ellipsearc", 0},
      End,
      Sep,
      Sub("mnBlock", "块", "block"),
      {"acInsBlock", nullptr, "insert", nullptr, 0},
      {"acMakeBlock", nullptr, "block", nullptr, 0},
      End,
      Sub("mnPoint", "点", "point"),
      {"acPoint", nullptr, "point", nullptr, 0},
      {"acDivide", "定数等分", "divide", "divide", 0},
      {"acMeasure", "定距等分", "", nullptr, 0},
      End,
      {"acHatch", nullptr, "hatch", nullptr, 0},
      {"acRegion", "Region", "region", "region", Hidden},
      Sub("mnText", "文字", "text"),
      {"acMText", nullptr, "text", nullptr, 0},
      {"acSText", "单行文字", "dtext", "dtext", 0},
      End,
      End,

      Sub("mnDimension", "标注(&D)"),
      {"acDimLinear", "线性", "dimlinear", nullptr, 0},
      {"acDimAligned", nullptr, "dimaligned", nullptr, 0},
      {"acDimArc", nullptr, "dimarc", nullptr, 0},
      {"acDimOrdinate", nullptr, "dimordinate", nullptr, 0},
      Sep,
      {"acDimRadius", nullptr, "dimradius", nullptr, 0},
      {"acDimJogged", nullptr, "dimjogged", nullptr, 0},
      {"acDimDiameter", nullptr, "dimdiameter", nullptr, 0},
      {"acDimAngular", nullptr, "dimangular", nullptr, 0},
      Sep,
      {"acDimBaseline", nullptr, "dimbaseline", nullptr, 0},
      {"acDimContinue", nullptr, "dimcontinue", nullptr, 0},
      Sep,
      {"acDimLeader", nullptr, "qleader", nullptr, 0},
      {"acDimTolerance", nullptr, "tolerance", nullptr, 0},
      {"acDimCenter", nullptr, "dimcenter", nullptr, 0},
      Sep,
      {"acDimEdit", "编辑", "dimedit", nullptr, 0},
      Sub("mnDimTextAlign", "文本对齐", "dimalign"),
      {"acDimTextAlign0", nullptr, "dimalign ", nullptr, 0},
      {"acDimTextAlign1", "角度", "dimalign a", nullptr, 0},
      {"acDimTextAlign2", "左", "dimalign l", nullptr, 0},
      {"acDimTextAlign3", "中", "dimalign c", nullptr, 0},
      {"acDimTextAlign4", "右", "dimalign r", nullptr, 0},
      End,
      Sep,
      {"acDimUpdate", nullptr, "dimupdate", nullptr, 0},
      {"acDimOverride", "替代", "dimoverride", nullptr, Hidden},
      {"mbDimStyle", "样式...", "dimstyle", nullptr, 0},
      End,

      Sub("mnModify", "修改(&M)"),
      {"acProperties", "对象属性...", "!properties", "properties", 0},
      {"acMatch", nullptr, "matchprop", nullptr, 0},
      Sep,
      {"acErase", nullptr, "erase", nullptr, 0},
      {"acCopyObj", nullptr, "copy", nullptr, 0},
      {"acMirror", nullptr, "mirror", nullptr, 0},
      {"acOffset", nullptr, "offset", nullptr, 0},
      {"acArray", nullptr, "array", nullptr, 0},
      Sep,
      {"acMove", nullptr, "move", nullptr, 0},
      {"acRotate", nullptr, "rotate", nullptr, 0},
      {"acScale", nullptr, "scale", nullptr, 0},
      {"acStretch", nullptr, "stretch", nullptr, 0},
      {"acLengthen", nullptr, "lengthen", nullptr, 0},
      Sep,
      {"acTrim", nullptr, "trim", nullptr, 0},
      {"acExtend", nullptr, "extend", nullptr, 0},
      {"acBreak", nullptr, "break", nullptr, 0},
      {"acBreakAtPnt", "打断于单点", "break 1pnt", "breakpnt", 0},
      {"acChamfer", nullptr, "chamfer", nullptr, 0},
      {"acFillet", nullptr, "fillet", nullptr, 0},
      Sep,
      {"acUnion", "并集", "union", "union", Hidden},
      {"acSubtract", "差集", "subtract", "subtract", Hidden},
      {"acIntersect", "交集", "intersect", "intersect", Hidden},
      {"acExplode", nullptr, "explode", nullptr, 0},
      Sep,
      {"acEditText", nullptr, "edittext", nullptr, 0},
      {"acEditHatch", nullptr, "edithatch", nullptr, 0},
      End,

      Sub("mnWindow", "&Window", nullptr, Hidden),
      {"mbCascade", "Cascade", "", nullptr, 0},
      {"mbNextWindow", "Next Window", "", nullptr, 0},
      End,

      Sub("mnHelp", "帮助(&H)"),
      {"mbHelp", "帮助", "", nullptr, 0},
      {"mbAbout", "关于", "!about", nullptr, 0},
      End,

      Sub("mnTest", "&Test", nullptr, Hidden),
      {"btnAddLine", "Add Line", "!addline", nullptr, 0},
      {"btnAddCircle", "Add Circle", "!addcircle", nullptr, 0},
      {"btnAddArc", "Add Arc", "!addarc", nullptr, 0},
      {"btnAddEllipse", "Add Ellipse", "!addellipse", nullptr, 0},
      {"btnAddPoints", "Add Points", "!addpoints", nullptr, 0},
      {"btnAddSegarc", "Add Segarc", "!addsegarc", nullptr, 0},
      {"btnAddSegarcs", "Add Segarcs", "!addsegarcs", nullptr, 0},
      {"btnArrowBlocks", "ArrowBlocks", "!arrowblocks", nullptr, 0},
      End,
  };
  return Specs;
}

// The one-shot object-snap items, in the snap toolbar's order.
const std::vector<TItemSpec>& SnapSpecs(bool OnToolbar) {
  // The number after "!snap " is the mode handed to the layout by SetOneShotSnap. Each mode is a
  // single bit (1, 2, 4 up to 512), and 0 stands for no snap.
  static const std::vector<TItemSpec> Bar = {
      {"tbSnapFrom", "Snap Form", "", "snapfrom", 0},
      Sep,
      {"tbSnapEnd", "Snap to Endpoint", "!snap 1", "snapend", 0},
      {"tbSnapMid", "Snap to Midpoint", "!snap 2", "snapmid", 0},
      {"tbSnapIntes", "Snap to Intersection", "!snap 256", "snapint", 0},
      Sep,
      {"tbSnapCenter", "Snap to Center", "!snap 4", "snapcen", 0},
      {"tbSnapQuad", "Snap to Quadrant", "!snap 16", "snapquad", 0},
      {"tbSnapTan", "Snap to Tangent", "!snap 512", "snaptan", 0},
      Sep,
      {"tbSnapPerp", "Snap to Perpendicular", "!snap 64", "snapperp", 0},
      {"tbSnapInsert", "Snap to Insert", "!snap 8", "snapins", 0},
      {"tbSnapNode", "Snap to Node", "!snap 32", "snapnode", 0},
      Sep,
      {"tbSnapNearest", "Snap to Nearest", "!snap 128", "snapnear", 0},
      {"tbSnapNone", "Snap to None", "!snap 0", "snapnone", 0},
      {"tbSnapSetting", "Snap Setting", "", "snapsetting", 0},
  };
  // Made once from a copy of Bar, so an item added to the toolbar also shows up in the submenu.
  // Bar stands first because this initializer reads it.
  static const std::vector<TItemSpec> Menu = [] {
    std::vector<TItemSpec> M = Bar;
    // Separators have no name, and strcmp must not be given nullptr, hence the test. The names
    // keep their "tb" here; CreateToolbarItems changes the prefix when it builds the actions.
    for (TItemSpec& S : M)
      if (S.Name) {
        // The submenu's items are named after the toolbar's with "mn".
        if (std::strcmp(S.Name, "tbSnapNearest") == 0) S.Flags |= Hidden;
      }
    return M;
  }();
  return OnToolbar ? Bar : Menu;
}

// The items of one toolbar, found by its object name. An item whose name starts with "!" is no
// action but the place of a property combo box: "!layers" asks PropertyCombo for "layers".
struct TToolbarItems {
  const char* Toolbar;
  std::vector<TItemSpec> Items;
};

// Unlike the menu table, this one allows a single level of Sub, because CreateToolbarItems
// remembers only one open submenu. A Sep between Sub and End would go on the toolbar, not into the
// submenu. The tbObjectSnap block is empty on purpose: its items come from SnapSpecs(false).
const std::vector<TToolbarItems>& ToolbarSpecs() {
  static const std::vector<TToolbarItems> Specs = {
      {"StdToolbar",
       {{"tbNew", "New...", "!new", "new", 0},
        {"tbOpen", "Open...", "!open", "open", 0},
        {"tbSave", "Save", "!save", "save", 0},
        Sep,
        {"tbPrint", "Print", "!print", "print", 0},
        {"tbPreview", "Preview", "", "preview", Hidden},
        Sep,
        {"tbCut", "Cut", "cutclip", nullptr, 0},
        {"tbCopy", "Copy", "copyclip", nullptr, 0},
        {"tbPaste", "Paste", "pasteclip", nullptr, 0},
        Sep,
        {"tbMatch", "Match Properties", "matchprop", nullptr, 0},
        Sub("tbObjectSnap", "Object Snap", "snap"),
        End,
        Sep,
        {"tbUndo", "Undo", "undo", "undo", 0},
        {"tbRedo", "Redo", "redo", "redo", 0},
        Sep,
        {"tbPan", "Pan Realtime", "pan", nullptr, 0},
        {"tbZoomReal", "Zoom Realtime", "zoom real", "zoomreal", 0},
        {"tbZoomWin", "Zoom Window", "zoom win", "zoomwin", 0},
        Sep,
        {"tbZoomAll", "Zoom All", "zoom all", "zoomall", 0},
        {"tbZoomIn", "Zoom In", "zoom 2x", "zoomin", 0},
        {"tbZoomOut", "Zoom Out", "zoom 0.5x", "zoomout", 0},
        {"tbZoomPrev", "Zoom Prevouse", "zoom prev", "zoomprev", 0},
        Sep,
        {"tbProperties", "Properties...", "!properties", "properties", 0},
        {"tbCalculator", "Calculator", "calc", "calc", 0}}},
      {"PropToolbar",
       {{"tbSetLayer", "Set Layer", "", "setlayer", 0},
        {"tbLayer", "Layers", "layer", nullptr, 0},
        Sep,
        {"!layers", nullptr, nullptr, nullptr, 0},
        Sep,
        {"!colors", nullptr, nullptr, nullptr, 0},
        Sep,
        {"tbLinetype", "==", "linetype", nullptr, 0},
        {"!linetypes", nullptr, nullptr, nullptr, 0},
        Sep,
        {"!lineweights", nullptr, nullptr, nullptr, 0}}},
      {"InquiryToobar",
       {{"tbDistance", "Distance", "dist", nullptr, 0},
        {"tbArea", "Area", "area", nullptr, 0},
        {"tbList", "List", "list", nullptr, Hidden},
        {"tbLocatePoint", "Locate Point", "id", nullptr, 0}}},
      {"OrderToolbar",
       {{"tbBringFront", "Bring to Front", "draworder f", "bringfront", 0},
        {"tbSendBack", "Send to Back", "draworder b", "sendback", 0},
        Sep,
        {"tbBringAbove", "Bring Above Objects", "draworder a", "bringabove", 0},
        {"tbSendUnder", "Send Under Objects", "draworder u", "sendunder", 0}}},
      {"TestToolbar", {{"btnLoopSearch", "LoopSearch", "!loopsearch", "loopsearch", 0}}},
      {"SnapToolbar", SnapSpecs(true)},
      {"DimToolbar",
       {{"tbDimLinear", "Linear", "dimlinear", nullptr, 0},
        {"tbDimAligned", "Aligned", "dimaligned", nullptr, 0},
        {"tbDimArcLength", "ArcLength", "dimarc", nullptr, 0},
        {"tbDimOrdinate", "Ordinate", "dimordinate", nullptr, 0},
        Sep,
        {"tbDimRadius", "Radius", "dimradius", nullptr, 0},
        {"tbDimJogged", "Jogged", "dimjogged", nullptr, 0},
        {"tbDimDiameter", "Diameter", "dimdiameter", nullptr, 0},
        {"tbDimAngular", "Angular", "dimangular", nullptr, 0},
        Sep,
        {"tbDimBaseline", "Baseline", "dimbaseline", nullptr, 0},
        {"tbDimContinue", "Continue", "dimcontinue", nullptr, 0},
        Sep,
        {"tbDimLeader", "Leader", "qleader", nullptr, 0},
        {"tbDimTolerance", "Tolerance", "tolerance", nullptr, 0},
        {"tbCenterMark", "Center Mark", "dimcenter", nullptr, 0},
        Sep,
        {"tbDimTextAlign", "Dimention TextAlign", "dimalign ", nullptr, 0},
        {"tbDimTextEdit", "Dimention Text Edit", "dimedit", nullptr, 0},
        Sep,
        {"tbDimUpdate", "Update", "dimupdate", nullptr, 0},
        {"tbDimStyle", "Dimention Style...", "dimstyle", nullptr, 0}}},
      {"DrawToolbar",
       {{"tbLine", "Line", "line", nullptr, 0},
        {"tbRay", "Ray", "ray", nullptr, Hidden},
        {"tbXLine", "XLine", "xline", nullptr, 0},
        {"tbPolyline", "Polyline", "polyline", nullptr, 0},
        {"tbPolygon", "Polygon", "polygon", nullptr, 0},
        {"tbRectangle", "Rectangle", "rectange", nullptr, 0},
        Sep,
        {"tbArc", "Arc 3 Point", "arc", nullptr, 0},
        Sub("tbArcMenu", "Arc", "arccse"),
        {"tbArcSCE", "Start, Center, End", "arc sce", "arcsce", Hidden},
        {"tbArcSCA", "Start, Center, Angle", "arc sca", "arcsca", Hidden},
        {"tbArcSCL", "Start, Center, Length", "arc scl", "arcscl", Hidden},
        {"tbArcSEA", "Start, End, Angle", "arc sea", "arcsea", Hidden},
        {"tbArcSED", "Start, End, Direction", "arc sed", "arcsed", Hidden},
        {"tbArcSER", "Start, End, Radius", "arc ser", "arcser", Hidden},
        {"tbArcCSE", "Center, Start, End", "arc cse", "arccse", 0},
        {"tbArcCSA", "Center, Start, Angle", "arc csa", "arccsa", 0},
        {"tbArcCSL", "Center, Start, Length", "arc csl", "arccsl", 0},
        End,
        Sep,
        {"tbCircleCR", "Circle Center Radius", "circle", nullptr, 0},
        {"tbCircle2P", "Circle 2 Points", "circle 2p", "circle2p", 0},
        {"tbCircle3P", "Circle 3 Points", "circle 3p", "circle3p", 0},
        Sep,
        {"tbEllipse", "Ellipse Axis, End", "ellipse", nullptr, 0},
        {"tbEllipseArc", "Ellipse Arc", "ellipse arc", "ellipsearc", 0},
        Sep,
        {"tbSpline", "Spline", "spline", nullptr, 0},
        Sep,
        {"tbInsBlock", "Insert Block", "insert", nullptr, 0},
        {"tbMakeBlock", "Make Block", "block", nullptr, 0},
        Sep,
        {"tbPoint", "Point", "point", nullptr, 0},
        Sep,
        {"tbHatch", "Hatch...", "hatch", nullptr, 0},
        {"tbRegion", "Region", "region", "region", Hidden},
        Sep,
        {"tbText", "Muliiline Text", "text", nullptr, 0}}},
      {"ModifyToolbar",
       {{"tbErase", "Erase", "erase", nullptr, 0},
        {"tbCopyObj", "Copy Object", "copy", nullptr, 0},
        Sep,
        {"tbMirror", "Mirror", "mirror", nullptr, 0},
        {"tbOffset", "Offset", "offset", nullptr, 0},
        {"tbArray", "Array", "array", nullptr, 0},
        {"tbMove", "Move", "move", nullptr, 0},
        {"tbRotate", "Rotate", "rotate", nullptr, 0},
        {"tbScale", "Scale", "scale", nullptr, 0},
        Sep,
        {"tbLengthen", "Lengthen", "lengthen", nullptr, Hidden},
        {"tbTrim", "Trim", "trim", nullptr, 0},
        {"tbExtend", "Extend", "extend", nullptr, 0},
        {"tbBreak", "Break", "break", nullptr, 0},
        {"tbBreakAtPnt", "Break At Point", "break 1pnt", "breakpnt", 0},
        {"tbChamfer", "Chamfer", "chamfer", nullptr, 0},
        {"tbFillet", "Fillet", "fillet", nullptr, 0},
        {"tbExplode", "Explode", "explode", nullptr, 0},
        Sep,
        {"tbUnion", "Union", "union", "union", Hidden},
        {"tbSubtract", "Subtract", "subtract", "subtract", Hidden},
        {"tbIntersect", "Intersect", "intersect", "intersect", Hidden},
        Sep,
        {"tbEditHatch", "Edit Hatch", "edithatch", nullptr, 0},
        {"tbTextEdit", "Edit Text", "edittext", nullptr, 0}}},
  };
  return Specs;
}

// The command-word table's entry of a word ("line" -> "_line"), nullptr when
// none.  Arguments after a blank are left out.
const TVxCommandWord* FindCommandWord(const std::string& Word) {
  // Cuts at the first blank: "zoom 0.5x" becomes "zoom" and is looked up as "_zoom". The trailing
  // blank of "dimalign " is dropped in the same way.
  std::string W = Word;
  const size_t Blank = W.find(' ');
  if (Blank != std::string::npos) W.resize(Blank);
  // Words of the window itself have no table entry, so they are turned away before the search, as
  // is an empty word.
  if (W.empty() || W[0] == '!') return nullptr;
  const std::string Key = "_" + W;
  for (const TVxCommandWord& C : VxCommandWords())
    if (Key == C.Word) return &C;
  return nullptr;
}

// The shortcuts of the window's own items.
const char* OwnShortcut(const std::string& Word) {
  if (Word == "!new") return "Ctrl+N";
  if (Word == "!open") return "Ctrl+O";
  if (Word == "!save") return "Ctrl+S";
  if (Word == "undo") return "Ctrl+Z";
  if (Word == "redo") return "Ctrl+Y";
  return "";
}

}  // namespace

// Turns one table entry into an action and registers it under its name. The spec comes untyped
// because TItemSpec is local to this source; Ref.Spec must therefore point at a TItemSpec and at
// nothing else. What the action needs is copied out during the call, so the spec may be a local
// variable, as in CreatePopupMenu.
QAction* TMainForm::MakeItem(const TItemSpecRef& Ref, QWidget* Owner, bool WithShortcut) {
  const TItemSpec& S = *static_cast<const TItemSpec*>(Ref.Spec);
  // A string of its own, since the handler below captures it by value and must not depend on the
  // spec's lifetime. A nullptr word becomes an empty one.
  const std::string Word = S.Word ? S.Word : "";
  const TVxCommandWord* C = FindCommandWord(Word);
  // Only the bare word takes the table's caption and icon: "arc cse" is not
  // "三点".
  const bool Bare = C && Word.find(' ') == std::string::npos;
  // The item's own caption wins. Without one the table's caption is used, even for a word with a
  // blank in it such as "dimalign ".
  QString Caption = S.Caption ? ToQ(S.Caption) : (C ? ToQ(C->Caption) : QString());
  // When the table entry has no caption either, the item shows its command word, arguments
  // included, rather than an empty line.
  if (Caption.isEmpty() && C) Caption = QString::fromUtf8(Word.c_str());
  auto* A = new QAction(Caption, Owner);
  A->setObjectName(S.Name);
  // The item's own icon comes first. "dimalign a" has a caption but no icon and is not bare, so
  // this line gives nullptr and the next one falls back to the icon of "_dimalign". In the end
  // only a word without a table entry, and without an icon of its own, stays without one.
  const char* IconName = S.Icon ? S.Icon : (Bare || (C && !S.Caption) ? C->Icon : nullptr);
  if (!IconName && C) IconName = C->Icon;
  // An empty icon name means no icon at all; it must not reach VxIcon, which draws a glyph for
  // unknown names too.
  if (IconName && *IconName) {
    A->setIcon(VxIcon(QString::fromLatin1(IconName)));
    A->setProperty("IconName", QString::fromLatin1(IconName));
  }
  // Only CreateMenus asks for shortcuts. The toolbar and popup items repeat the same words, and Qt
  // treats a key held by two active actions as ambiguous and triggers neither.
  if (WithShortcut) {
    const char* Key = C && *C->Shortcut ? C->Shortcut : OwnShortcut(Word);
    if (*Key) A->setShortcut(QKeySequence(QString::fromLatin1(Key)));
  }
  // Hidden items are still created, connected and registered, so Item() finds them and they can be
  // shown later.
  A->setVisible(!(S.Flags & Hidden));
  A->setProperty("Word", QString::fromUtf8(Word.c_str()));
  A->setToolTip(Caption);
  // Having the window as context ends the connection with the window. An item with an empty word
  // can be clicked but does nothing by itself.
  if (!Word.empty()) connect(A, &QAction::triggered, this, [this, Word] { RunItemWord(Word); });
  // The names must differ across menus, toolbars and the popup menu, because a second action of
  // the same name would take the place of the first. That is why the tables use prefixes such as
  // "ac", "tb" and "n".
  FItems.insert(QString::fromLatin1(S.Name), A);
  return A;
}

// Walks the flat table once and keeps the currently open menus on a stack. The order of the tests
// matters: Sub, End and separator entries are dealt with first, so that only real items get to
// MakeItem.
void TMainForm::CreateMenus() {
  QMenuBar* Bar = menuBar();
  Bar->setObjectName("MenuToolbar");
  // The innermost open menu is at the back. An empty stack means that the next Sub is a top-level
  // menu of the bar.
  std::vector<QMenu*> Stack;
  for (const TItemSpec& S : MenuSpecs()) {
    if (S.Flags & SubBegin) {
      // The parent, either the bar or the enclosing menu, owns the new menu and deletes it, so the
      // stack holds plain pointers.
      QMenu* M =
          Stack.empty() ? new QMenu(ToQ(S.Caption), Bar) : new QMenu(ToQ(S.Caption), Stack.back());
      M->setObjectName(S.Name);
      if (S.Icon) M->setIcon(VxIcon(QString::fromLatin1(S.Icon)));
      if (Stack.empty())
        Bar->addMenu(M);
      else
        Stack.back()->addMenu(M);
      // A menu appears in its parent through its menuAction, so that is what gets hidden; calling
      // setVisible on the QMenu itself would pop it up or close it.
      M->menuAction()->setVisible(!(S.Flags & Hidden));
      // Hidden menus keep their shortcuts working; their items stay
      // reachable through the window.
      Stack.push_back(M);
      continue;
    }
    if (S.Flags & SubEnd) {
      // Only closes the block; the menu lives on under its parent.
      Stack.pop_back();
      continue;
    }
    if (S.Flags & Separator) {
      Stack.back()->addSeparator();
      continue;
    }
    // Items need an open menu, so an entry outside every Sub block would read the back of an empty
    // stack.
    Stack.back()->addAction(MakeItem({&S}, Stack.back(), true));
  }
  // Kept as members so that the undo and redo items can be reached without a lookup by name. They
  // are nullptr if the table has no entry of that name, so a rename there must be repeated here.
  FMbUndo = Item("mbUndo");
  FMbRedo = Item("mbRedo");

  // The style submenu lists the widget styles of this machine.
  if (auto* Styles = findChild<QMenu*>("mnStyle")) {
    // A QActionGroup is exclusive by default, so picking one style unchecks the one before.
    auto* Group = new QActionGroup(Styles);
    const QString Current = QApplication::style() ? QApplication::style()->name() : QString();
    for (const QString& Key : QStyleFactory::keys()) {
      QAction* A = Styles->addAction(Key);
      A->setCheckable(true);
      // Compared without regard to case, since the name of the running style may be written
      // differently from the factory's key, such as "fusion" and "Fusion".
      A->setChecked(Key.compare(Current, Qt::CaseInsensitive) == 0);
      Group->addAction(A);
      // Key is captured by value because the loop variable is gone by the time of the click. The
      // style changes for the whole application, not for this window alone.
      connect(A, &QAction::triggered, this, [Key] { QApplication::setStyle(Key); });
    }
  }
}

// Fills toolbars that must already exist, and must run before CreatePopupMenu, which shows the
// snap submenu stored here in FSnapMenu.
void TMainForm::CreateToolbarItems() {
  for (const TToolbarItems& T : ToolbarSpecs()) {
    QToolBar* Bar = Toolbar(QString::fromLatin1(T.Toolbar));
    // A toolbar that isn't found is skipped with all its items. StdToolbar can't be spared,
    // though: FSnapMenu and the undo and redo buttons used at the end come from it.
    if (!Bar) continue;
    Bar->setIconSize(QSize(16, 16));
    // The submenu being filled and its button. Sub is nullptr outside a Sub block, and that
    // decides whether an item goes on the toolbar or into the submenu.
    QMenu* Sub = nullptr;
    QToolButton* SubButton = nullptr;
    auto AddSnapItems = [this](QMenu* M) {
      for (const TItemSpec& S : SnapSpecs(false)) {
        if (S.Flags & Separator) {
          M->addSeparator();
          continue;
        }
        // The shared table is const and its names belong to the toolbar's own snap items, so a
        // copy gets the new name.
        TItemSpec Named = S;
        // Skips the two letters "tb" and puts "mn" in their place: "tbSnapEnd" becomes
        // "mnSnapEnd". Every named snap item must therefore start with a two-letter prefix.
        const QString Name = QStringLiteral("mn") + QString::fromLatin1(S.Name + 2);
        // Named.Name is a bare pointer, so the text needs an owner that outlasts the MakeItem
        // call; a temporary string would be gone before it is read.
        FNames.push_back(Name.toStdString());
        Named.Name = FNames.back().c_str();
        M->addAction(MakeItem({&Named}, M, false));
      }
    };
    for (const TItemSpec& S : T.Items) {
      if (S.Flags & SubBegin) {
        Sub = new QMenu(ToQ(S.Caption), Bar);
        // The button takes the table's name, so the menu gets a suffix to stay distinct:
        // "tbObjectSnap" opens "tbObjectSnapMenu".
        Sub->setObjectName(QString::fromLatin1(S.Name) + QStringLiteral("Menu"));
        SubButton = new QToolButton(Bar);
        SubButton->setObjectName(S.Name);
        SubButton->setToolTip(ToQ(S.Caption));
        SubButton->setIcon(VxIcon(QString::fromLatin1(S.Icon)));
        SubButton->setMenu(Sub);
        // At first any click opens the menu, because the button has no default action yet. The
        // matching End changes this once it finds a visible item.
        SubButton->setPopupMode(QToolButton::InstantPopup);
        // The toolbar shows the button through this action. Icon and caption set on the button
        // don't carry over to it, so they are repeated on the action.
        QAction* Holder = Bar->addWidget(SubButton);
        Holder->setIcon(SubButton->icon());
        Holder->setText(ToQ(S.Caption));
        // The snap items are added at the start of the block, before its End looks for the first
        // visible one. The menu is remembered because the popup menu shows the same one.
        if (std::strcmp(S.Name, "tbObjectSnap") == 0) {
          AddSnapItems(Sub);
          FSnapMenu = Sub;
        }
        continue;
      }
      if (S.Flags & SubEnd) {
        // The arc button shows its first shown item.
        for (QAction* A : Sub->actions())
          if (A->isVisible() && !A->isSeparator()) {
            // The button takes over the icon, tooltip and click of this action. In the arc block
            // the six hidden items are passed over and "tbArcCSE" is chosen.
            SubButton->setDefaultAction(A);
            // From now on a click on the button runs the default action, and only the arrow beside
            // it opens the menu.
            SubButton->setPopupMode(QToolButton::MenuButtonPopup);
            break;
          }
        // Closes the block, so the items that follow go on the toolbar again.
        Sub = nullptr;
        continue;
      }
      if (S.Flags & Separator) {
        Bar->addSeparator();
        continue;
      }
      // Must stay below the flag tests, since separators and ends have a nullptr name. When
      // PropertyCombo returns no widget, the place is left empty.
      if (S.Name[0] == '!') {
        if (QWidget* W = PropertyCombo(S.Name + 1)) Bar->addWidget(W);
        continue;
      }
      if (Sub) {
        Sub->addAction(MakeItem({&S}, Sub, false));
        continue;
      }
      Bar->addAction(MakeItem({&S}, Bar, false));
    }
  }
  // Both buttons start disabled, as there is nothing to undo in a fresh window. The pointers are
  // used at once, so the StdToolbar table must keep these two names.
  FTbUndo = Item("tbUndo");
  FTbRedo = Item("tbRedo");
  FTbUndo->setEnabled(false);
  FTbRedo->setEnabled(false);
}

// Builds the right-button menu once; PopupMenuPopup then decides at each opening what is shown.
// CreateToolbarItems must have run before, since the snap menu is borrowed from there.
void TMainForm::CreatePopupMenu() {
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName("PopupMenu");
  struct TPopupSpec {
    const char* Name;
    // nullptr makes the entry a separator, as with "N1" and "N2".
    const char* Caption;
    // A mask of the situations in which the item shows: 1 for idle with nothing selected, 2 for
    // idle with a selection, 4 while a command runs. So 3 shows whenever no command runs, and 5
    // shows when idle without a selection or during a command. 0 leaves the item alone and -1
    // keeps it hidden.
    int Tag;
    // nullptr marks the entry that opens the snap submenu, while "" makes an ordinary item without
    // a handler. The two must not be mixed up.
    const char* Word;
    const char* Icon;
  };
  static constexpr TPopupSpec Items[] = {
      {"nRepeat", "重复 ", 3, "!repeat", nullptr},
      {"nUnselectAll", "Unselect all", 2, "!unselectall", nullptr},
      {"nExit", "Exit", 4, "!exitcommand", nullptr},
      {"nInputCoordinate", "Input Coordinate...", -1, "", nullptr},
      {"nSnapoverrides", "Snap Overrides", 4, nullptr, "snap"},
      {"N1", nullptr, 0, nullptr, nullptr},
      {"nZoomExtends", "Zoom Extends", 1, "zoom ext", "zoomext"},
      {"nZoomWindows", "Zoom Windows", 1, "zoom win", "zoomwin"},
      {"nZoomReal", "Zoom Real", 5, "zoom real", "zoomreal"},
      {"nZoomPan", "Pan", 5, "pan", "pan"},
      {"N2", nullptr, 0, nullptr, nullptr},
      {"nErase", "Erase", 2, "erase", "erase"},
      {"nMove", "Move", 2, "move", "move"},
      {"nCopy", "Copy", 2, "copyclip", "copyclip"},
      {"nRotate", "Rotate", 2, "rotate", "rotate"},
      {"nScale", "Scale", 2, "scale", "scale"},
      {"nMirror", "Mirror", 2, "mirror", "mirror"},
      {"nOffset", "Offset", 2, "offset", "offset"},
  };
  for (const TPopupSpec& P : Items) {
    QAction* A = nullptr;
    if (!P.Caption) {
      A = FPopupMenu->addSeparator();
    } else if (!P.Word) {
      // The snap overrides show the standard toolbar's snap submenu.
      A = FPopupMenu->addMenu(FSnapMenu);
      // This is the snap menu's own menuAction, which had no caption because the toolbar shows
      // that menu through a button.
      A->setText(ToQ(P.Caption));
      A->setIcon(VxIcon(QString::fromLatin1(P.Icon)));
    } else {
      // The spec may be a local here because MakeItem keeps no pointer to it. No shortcut is asked
      // for, as the menu bar's items hold the keys.
      TItemSpec S{P.Name, P.Caption, P.Word, P.Icon, 0};
      A = MakeItem({&S}, FPopupMenu, false);
      FPopupMenu->addAction(A);
    }
    // Done for all entries, because separators and the snap submenu don't pass through MakeItem
    // and would otherwise have no name and no place in FItems.
    A->setObjectName(P.Name);
    A->setProperty("Tag", P.Tag);
    FItems.insert(QString::fromLatin1(P.Name), A);
  }
  // Runs before each opening, since the selection and the running command change between two
  // openings.
  connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
  // The menu opens on the panel's context-menu request, after the running
  // command has had the right button (which may end it).
  FDrawPanel->installEventFilter(this);
}

// Sets the visibility of the popup items from the state of the active layout. A running command
// outranks a selection: with entities selected and a command active the mode is 4, so Erase with
// tag 2 gives 2 & 4 = 0 and is hidden, while Exit with tag 4 shows.
void TMainForm::PopupMenuPopup() {
  TVxLayout* L = FDocument->Layouts() ? FDocument->Layouts()->Active() : nullptr;
  // Idle with nothing selected; also the answer when there is no active layout.
  int Mode = 1;
  if (L && !L->IsIdle())
    Mode = 4;
  else if (L && L->Selection() && L->Selection()->GetCount() > 0)
    Mode = 2;
  for (QAction* A : FPopupMenu->actions()) {
    // An action without the property reads as 0 and keeps its visibility, just like the
    // separators.
    const int Tag = A->property("Tag").toInt();
    if (Tag > 0)
      A->setVisible((Tag & Mode) != 0);
    else if (Tag < 0)
      A->setVisible(false);
  }
  // Must follow the loop, which would otherwise show the item again. It appears only when its tag
  // allows it and there is a last command to repeat; its caption then names that command.
  QAction* Repeat = Item("nRepeat");
  if (Repeat->isVisible()) {
    const std::string& Last = FDocument->LastCommand();
    Repeat->setVisible(!Last.empty());
    Repeat->setText(QStringLiteral("重复 ") + QString::fromUtf8(Last.c_str()));
    Repeat->setStatusTip(QString::fromUtf8(Last.c_str()));
    Repeat->setToolTip(QString::fromUtf8(Last.c_str()));
  }
}

// Returns nullptr for a name that was never registered.
QAction* TMainForm::Item(const QString& Name) const { return FItems.value(Name, nullptr); }

// Searches all descendants of the window by object name, so submenus are found as well as
// top-level menus, and the toolbar menus under their "...Menu" names.
QMenu* TMainForm::Menu(const QString& Name) const { return findChild<QMenu*>(Name); }

// The single handler behind the items made by MakeItem. Words without "!" go on to the document or
// the command line; those with "!" are matched one by one below, and one that matches nothing is
// ignored.
void TMainForm::RunItemWord(const std::string& Word) {
  if (Word.empty()) return;
  // The units dialog writes the units itself; the word follows it.
  if (Word == "units") ShowUnitsDialog(FDocument->Units(), this);
  if (Word[0] != '!') {
    SendEditableWord(Word);
    // These commands can change what the property combo boxes display, so the boxes are read
    // afresh once the word has been sent.
    if (Word == "dimstyle" || Word == "layer" || Word == "color" || Word == "linetype")
      RefreshPropertyCombos();
    return;
  }
  if (Word == "!new") {
    FileNew();
  } else if (Word == "!open") {
    FileOpen();
  } else if (Word == "!save") {
    FileSave();
  } else if (Word == "!saveas") {
    FileSaveAs();
  } else if (Word == "!exit") {
    close();
  } else if (Word == "!print") {
    if (TVxLayout* L = FDocument->Layouts() ? FDocument->Layouts()->Active() : nullptr)
      L->PrintLayout();
  } else if (Word == "!properties") {
    // Works as a toggle: a hidden panel is shown and a shown one is hidden.
    ShowPropertiesPanel(FPnlProperties->isHidden());
  } else if (Word == "!about") {
    ShowAbout();
  } else if (Word == "!repeat") {
    // Taken as a copy, so that the word stays the same while the dispatcher runs it and may record
    // a new last command.
    const std::string Last = FDocument->LastCommand();
    if (!Last.empty()) SendCommand(Last);
  } else if (Word == "!unselectall") {
    if (TVxLayout* L = FDocument->Layouts() ? FDocument->Layouts()->Active() : nullptr)
      if (L->Selection()) L->Selection()->Clear(true);
  } else if (Word == "!exitcommand") {
    if (TVxLayout* L = FDocument->Layouts() ? FDocument->Layouts()->Active() : nullptr)
      L->FinishAction();
  } else if (Word == "!loopsearch") {
    SearchSelectedLoops();
  } else if (Word == "!arrowblocks") {
    WriteBlocksFile();
  } else if (Word.rfind("!add", 0) == 0) {
    // Drops the four characters "!add", so "!addline" asks for the kind "line". A new test item
    // needs an entry in the tables of AddTestEntity too.
    AddTestEntity(Word.substr(4));
  } else if (Word.rfind("!snap ", 0) == 0) {
    // Drops the six characters "!snap ": "!snap 256" becomes the mode 256. std::stoi throws when
    // no number follows, so each snap word in the table must have one.
    SetOneShotSnap(std::stoi(Word.substr(6)));
  }
}

// Without an active layout the request is dropped, as there is nothing to snap in.
void TMainForm::SetOneShotSnap(int32_t Mode) {
  if (TVxLayout* L = FDocument->Layouts() ? FDocument->Layouts()->Active() : nullptr)
    L->SetOSnapMode(Mode);
}

// The listener hears of the word before it runs and whatever its outcome; the return value is the
// dispatcher's own.
bool TMainForm::SendCommand(const std::string& Word) {
  if (OnCommandSent) OnCommandSent(Word);
  return FDocument->ExecCommand(Word);
}

// Decides whether an editing word belongs to the command line instead of the drawing. It needs the
// focus there and something to work on: selected text for copy and cut, any text for paste and
// undo. With an empty command line a paste therefore goes to the drawing even though the line has
// the focus. Redo goes to the drawing in every case.
bool TMainForm::EditBoxTakesKey(const std::string& Word) const {
  QLineEdit* E = FCmdLine ? FCmdLine->Edit() : nullptr;
  if (!E || !E->hasFocus()) return false;
  if (Word == "copyclip" || Word == "cutclip") return E->hasSelectedText();
  if (Word == "pasteclip") return !E->text().isEmpty();
  if (Word == "undo") return !E->text().isEmpty() && E->isUndoAvailable();
  return false;
}

// Carries out the decision of EditBoxTakesKey. A word handled by the edit box reaches neither the
// OnCommandSent listener nor the document.
void TMainForm::SendEditableWord(const std::string& Word) {
  if (EditBoxTakesKey(Word)) {
    // Needs no test for nullptr, because EditBoxTakesKey returns true only after it has found the
    // edit box.
    QLineEdit* E = FCmdLine->Edit();
    // The last branch takes for granted that "undo" is the only word left. A word newly accepted
    // by EditBoxTakesKey needs its own branch here, or it would undo the typing.
    if (Word == "copyclip")
      E->copy();
    else if (Word == "cutclip")
      E->cut();
    else if (Word == "pasteclip")
      E->paste();
    else
      E->undo();
    return;
  }
  SendCommand(Word);
}

void TMainForm::ShowAbout() { ShowAboutBox(this); }

QString TMainForm::InputText(const QString& Caption) {
  // Starts empty and is returned as the dialog leaves it. The call below needs its leading "::",
  // since the plain name would find this member function first.
  QString Text;
  ::InputText(QString(), Caption, Text, this);
  return Text;
}

// Asks for the numbers of one shape, parses them and adds the entity to the active layout. Each
// branch sets Made as its last step, so input that is too small, too short or unreadable leaves it
// empty and nothing is added.
void TMainForm::AddTestEntity(const std::string& Kind) {
  // Also serves as the list of known kinds: one that isn't found here leaves before the dialog
  // opens.
  static const std::pair<const char*, const char*> Captions[] = {
      {"line", "Input TSegment2D"},
      {"circle", "Input TArc2D"},
      {"arc", "Input TArc2D"},
      {"ellipse", "Input TEllipse2D"},
      {"points", "Input TPoint2DArray"},
      {"segarc", "Input TSegarc2D"},
      {"segarcs", "Input TSegarc2DArray"}};
  const char* Caption = nullptr;
  for (const auto& C : Captions)
    if (Kind == C.first) Caption = C.second;
  TVxLayout* L = FDocument->Layouts() ? FDocument->Layouts()->Active() : nullptr;
  if (!Caption || !L) return;
  const std::string Text = InputText(QString::fromLatin1(Caption)).toUtf8().toStdString();
  std::unique_ptr<TVxObject> Made;
  // The parsers may throw on bad text. The message is reported, and Made is still empty at that
  // point, so the entity is skipped.
  try {
    if (Kind == "line") {
      const TSegment2D S = StrToSegment2D(Text);
      // Leaves out a line whose two ends coincide. The points (0,0) and (3,4) give the length 5
      // and pass.
      if (std::hypot(S.P2.X - S.P1.X, S.P2.Y - S.P1.Y) > 1e-8) {
        auto E = std::make_unique<TVxLine>();
        E->SetXData(S);
        Made = std::move(E);
      }
    } else if (Kind == "circle") {
      // The point and a third number, the radius.
      TDoubleDynArray N;
      StrToDoubleArray(Text, N);
      // The size is tested first, because N[2] doesn't exist in a shorter list. The numbers 10, 20
      // and 5 make a circle of radius 5 around (10,20); further numbers are ignored.
      if (N.size() >= 3 && N[2] > 0) {
        auto E = std::make_unique<TVxCircle>();
        E->SetXData(TCircle2D{TPoint2D{N[0], N[1]}, N[2]});
        Made = std::move(E);
      }
    } else if (Kind == "arc") {
      const TArc2D A = StrToArc2D(Text);
      if (A.Radius > 0) {
        auto E = std::make_unique<TVxArc>();
        E->SetXData(A);
        Made = std::move(E);
      }
    } else if (Kind == "ellipse") {
      const TEllipse2D El = StrToEllipse2D(Text);
      // Only the magnitude counts, so a negative radius is accepted and one near zero is not.
      if (std::abs(El.RadiusX) > 1e-8 && std::abs(El.RadiusY) > 1e-8) {
        auto E = std::make_unique<TVxEllipse>();
        E->SetXData(El);
        Made = std::move(E);
      }
    } else if (Kind == "points") {
      TPoint2DArray P;
      // An empty list is turned away even when it parses, since a polyline needs points.
      if (StrToPoint2DArray(Text, P) && !P.empty()) {
        auto E = std::make_unique<TVxPolyline>();
        E->SetPoints(P);
        Made = std::move(E);
      }
    } else if (Kind == "segarc") {
      const TSegarc2D S = StrToSegarc2D(Text);
      // A segarc is either an arc or a straight segment, and only the member that IsArc points to
      // is read. The size checks of "line" and "arc" aren't repeated here.
      if (S.IsArc) {
        auto E = std::make_unique<TVxArc>();
        E->SetXData(S.Arc);
        Made = std::move(E);
      } else {
        auto E = std::make_unique<TVxLine>();
        E->SetXData(S.Segment);
        Made = std::move(E);
      }
    } else if (Kind == "segarcs") {
      TSegarc2DArray A;
      if (StrToSegarc2DArray(Text, A) && !A.empty()) {
        auto E = std::make_unique<TVxPolyline>();
        E->SetSegarcs(A);
        Made = std::move(E);
      }
    }
  } catch (const std::exception& E) {
    Report(QString::fromUtf8(E.what()));
  }
  if (Made) L->AddEntity(Made);
  L->Invalidate();
}

// A fixed name in the user's home folder, so WriteBlocksFile writes to the same path each time.
std::string TMainForm::BlocksTestFileName() {
  return (QDir::homePath() + QStringLiteral("/ArrowBlocks.xml")).toStdString();
}

// Saves the document's blocks as XML. A document without a block list writes no file, and a
// failure to write is reported to the user instead of leaving the handler as an exception.
void TMainForm::WriteBlocksFile() {
  if (!FDocument->Blocks()) return;
  TVxXMLDocument Xml;
  Xml.SetFormatted(true);
  FDocument->Blocks()->SaveToXml(Xml.Root());
  try {
    Xml.SaveToFile(BlocksTestFileName());
  } catch (const std::exception& E) {
    Report(QString::fromUtf8(E.what()));
  }
}

// Feeds the selected entities to a loop search and draws what it finds as new polylines. The
// selected entities themselves are not moved, and when the search finds nothing the drawing stays
// as it is.
void TMainForm::SearchSelectedLoops() {
  TVxLayout* L = FDocument->Layouts() ? FDocument->Layouts()->Active() : nullptr;
  if (!L || !L->Selection()) return;
  TVxLoopSearch Search;
  for (TVxEntity* E : L->Selection()->Items()) AddToLoopSearch(Search, E);
  if (!Search.Search()) return;
  // The found loops go beside the selection: the regions to its right in
  // blue, the outlines below it in red.
  bool Any = false;
  // The first outline replaces this zero rectangle instead of being joined with it. Otherwise the
  // origin would count as part of the box: an outline from X = 100 to 110 would seem 110 wide
  // instead of 10.
  TRect2D Box{};
  for (const TSegarc2DArray& Loop : Search.Outlines) {
    const TRect2D R = GetSegarcsBounds(Loop);
    Box = Any ? UnionRects(Box, R) : R;
    Any = true;
  }
  const double Width = Box.X2 - Box.X1, Height = Box.Y2 - Box.Y1;
  // Adds one moved copy of a loop as a polyline. The colour must be given as a plain number with
  // red in the lowest byte.
  auto AddLoop = [&](const TSegarc2DArray& Loop, double DX, double DY, TColor Color) {
    TSegarc2DArray Moved;
    MoveSegarcs(Loop, Moved, DX, DY);
    TVertexes2D Vertexes;
    SegarcsToVertexes(Moved, false, Vertexes);
    auto E = CreateEntity<TVxPolyline>(FDocument.get(), false);
    E->SetVertexes(Vertexes);
    E->Color()->SetTrueColor(Color);
    // AddEntity takes a pointer to the base type, so ownership changes hands here. Vertexes and
    // colour are set before, while the entity is still known as a polyline.
    std::unique_ptr<TVxObject> Obj(E.release());
    L->AddEntity(Obj);
  };
  // The factor 1.1 leaves a gap of a tenth of the size: outlines 100 wide send the regions 110 to
  // the right, 10 clear of them. 16711680 is 255 * 65536, the highest of the three colour bytes,
  // hence blue.
  for (const TSegarc2DArray& Loop : Search.Loops) AddLoop(Loop, Width * 1.1, 0, 16711680);
  // The minus sign moves the copies down, since Y grows upwards: for a height of 50 the shift is
  // -55. 255 fills only the lowest colour byte, which is red.
  for (const TSegarc2DArray& Loop : Search.Outlines) AddLoop(Loop, 0, -Height * 1.1, 255);
  L->Invalidate();
}
