// The draw-order command: moves entities within the layout's list, which is
// the painting order (the first is painted first, the last on top).  The
// option comes with the word ("draworder a", "u", "f", "b") or is asked for;
// above and under place the objects next to reference objects.  One run is
// one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VxAction.h"
#include "VxEntity.h"

class TVxActionSelection;

class TVxActionDrawOrder : public TVxAction {
 public:
  // Options.
  static constexpr uint8_t doNone = 0;
  static constexpr uint8_t doAbove = 1;
  static constexpr uint8_t doUnder = 2;
  static constexpr uint8_t doFront = 3;
  static constexpr uint8_t doBack = 4;
  // Steps.
  static constexpr int32_t stObjects = 0;
  static constexpr int32_t stApply = 1;
  static constexpr int32_t stOption = 2;
  static constexpr int32_t stReferences = 3;

  TVxActionDrawOrder(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionDrawOrder() override;
  static std::string GetCommandName() { return "draworder"; }

  // Trimmed and lower-cased: a text beginning with "a" is above, "u" under,
  // "f" front, "b" back; anything else none.
  static uint8_t ParseDrawOrderOption(const std::string& Text);

  uint8_t Option() const { return FOption; }

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  bool CanPopupMenu() const override { return false; }

 private:
  void TakeObjects();
  void TakeDefaultOption();
  void TakeReferences();
  // Goes on by the option once the objects are known.
  void GoOn();
  // Reorders the layout's edited list (one undo record) and rebuilds the
  // display list.
  void ApplyOrder();
  void End();

  uint8_t FOption = doNone;
  TVxEntityArray FObjects;
  TVxEntityArray FReferences;
  std::unique_ptr<TVxActionSelection> FSelection;
  bool FInConstructor = true;
};
