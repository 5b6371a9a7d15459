// The linear dimension commands: two extension-line origins, then the place
// of the dimension line.  "dimlinear" makes a rotated dimension, horizontal
// or vertical by where the cursor lies beside the origins, or at a typed
// angle; "dimaligned" makes one parallel to its origins.  Both take a text
// angle (typed or by two points) and a text override before placement.
#pragma once

#include <memory>
#include <string>

#include "VxActionDimBase.h"
#include "VxDimAligned.h"
#include "VxDimRotated.h"

// The outline that switches a rotated dimension between its two
// orientations: P1, the foot of P2 on the line through P1 at Angle, P2, the
// foot of P1 on the line through P2 at Angle, and P1 again.  Empty when the
// origins lie level or plumb.
TPoint2DArray GetRotatedBox(const TPoint2D& P1, const TPoint2D& P2, double Angle);

class TVxActionDimLinearBase : public TVxDimPreviewAction {
 public:
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  TVxDimAligned* Dimension() const { return static_cast<TVxDimAligned*>(Preview()); }
  const TPoint2DArray& Box() const { return FBox; }

 protected:
  TVxActionDimLinearBase(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                         bool ARotated);
  void ReturnToMain() override;
  bool EnterLeavesAngleSecond() const override { return FRotated; }

 private:
  std::string OptionList() const;
  TVxDimRotated* Rotated() const { return static_cast<TVxDimRotated*>(Preview()); }
  void Click(const TPoint2D& P);
  void FirstOrigin(const TPoint2D& P);
  void SecondOrigin(const TPoint2D& P);
  bool MainInput(const std::string& Text);
  bool RotationInput(const std::string& Text);
  void ApplyRotation(double V);
  // Turns the dimension when the cursor lies beside its box.
  void Orient(const TPoint2D& P);

  bool FRotated;
  TPoint2DArray FBox;
};

class TVxActionDimRotated : public TVxActionDimLinearBase {
 public:
  TVxActionDimRotated(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimlinear"; }
};

class TVxActionDimAligned : public TVxActionDimLinearBase {
 public:
  TVxActionDimAligned(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimaligned"; }
};
