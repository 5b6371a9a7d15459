// Baseline and continued dimensions: after a base dimension is picked,
// every click adds one more dimension to the chain.  A baseline chain
// measures each new dimension from the same extension line of the base and
// stacks it one baseline spacing further out; a continued chain starts each
// new dimension where the previous one ended, on the same dimension line.
// Linear bases give rotated dimensions, angular bases three-point angular
// ones.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxDimension.h"

class TVxDimAligned;

class TVxActionDimChain : public TVxDimAction {
 public:
  ~TVxActionDimChain() override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  TVxDimension* Preview() const { return FPreview.get(); }
  // -1 before a base is picked, else the extension line (1 or 2) the chain
  // goes on from.
  int32_t Side() const { return FSide; }
  const TPoint2D& BasePoint() const { return FBasePoint; }
  bool Angular() const { return FAngular; }
  const TArc2D& ChainArc() const { return FChainArc; }

 protected:
  TVxActionDimChain(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                    bool ABaseline);

 private:
  // The spacing of the active style, read afresh.
  double Spacing() const;
  bool PickBase(const TPoint2D& P);
  // Side and base point of an angular dimension picked at P.
  void TakeAngular(TVxDimension* Dim, const TPoint2D& P);
  void TakeDimLine(const TVxDimAligned* Dim);
  void NewPreview();
  void UpdatePreview(const TPoint2D& P);
  void Place(const TPoint2D& P);

  bool FBaseline;
  int32_t FSide = -1;
  TPoint2D FBasePoint{0, 0};
  bool FAngular = false;
  TArc2D FChainArc;
  TPoint2D FDimLine1{0, 0};
  TPoint2D FDimLine2{0, 0};
  double FRotation = 0;
  TVxDimension* FBase = nullptr;
  std::unique_ptr<TVxDimension> FPreview;
};

class TVxActionDimBaseline : public TVxActionDimChain {
 public:
  TVxActionDimBaseline(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimbaseline"; }
};

class TVxActionDimContinue : public TVxActionDimChain {
 public:
  TVxActionDimContinue(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimcontinue"; }
};
