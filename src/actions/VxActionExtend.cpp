/*
 * Extends each picked entity to boundaries taken from the selected curves; an entity that cannot
 * be extended is refused with a message.
 */
#include "VxActionExtend.h"

namespace {

constexpr const char* ExtendPrompt = "选择要拉伸的对象";
constexpr const char* CannotExtend = "不能拉伸这个对象.";

}  // namespace

TVxActionExtend::TVxActionExtend(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxActionBoundaryMod(ADocument, ALayout, AArgs, ExtendPrompt) {
  // Called here because overrides of this class are not in force during the base constructor.
  Start();
}

bool TVxActionExtend::CollectBoundaries() {
  if (!GetLayout()) return false;
  FBoundaries = SelectedCurves();
  return !FBoundaries.empty();
}

bool TVxActionExtend::ExtendAt(const TPoint2D& Point) {
  TVxEntity* E = EntityAt(Point);
  if (!E) return false;
  if (!E->Extend(FBoundaries, Point)) return Refuse(CannotExtend);
  Invalidate();
  return true;
}
