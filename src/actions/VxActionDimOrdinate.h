// The ordinate dimension command: the feature point, then the end of the
// leader.  The leader's direction chooses between an X and a Y ordinate
// unless a keyword fixes the datum.
#pragma once

#include <string>

#include "VxActionDimBase.h"
#include "VxDimOrdinate.h"

class TVxActionDimOrdinate : public TVxDimPreviewAction {
 public:
  TVxActionDimOrdinate(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimordinate"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  TVxDimOrdinate* Dimension() const { return static_cast<TVxDimOrdinate*>(Preview()); }
  // 0 automatic, 1 X datum, 2 Y datum.
  int32_t DatumMode() const { return FDatum; }

 protected:
  void ReturnToMain() override;
  // The perpendicular snap helps to give the second point of the pair.
  void AnglePairStarted() override { SetDraftingFlag(TVxActionPermission::Perpendicular, true); }

 private:
  void FeaturePoint(const TPoint2D& P);
  void Update(const TPoint2D& L);
  void Click(const TPoint2D& P);

  int32_t FDatum = 0;
  TPoint2D FCursor{0, 0};
};
