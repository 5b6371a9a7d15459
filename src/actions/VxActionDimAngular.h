// The angular and arc-length dimension commands.  "dimangular" picks an
// arc, a circle or a line and then hands the dialogue to a sub-command it
// owns: a three-point angular dimension for an arc (its centre and ends) or
// a circle (its centre and two points on it), or a two-line angular
// dimension between two picked lines.  "dimarc" dimensions the length of a
// picked arc or polyline arc piece, whole or in part, with or without a
// leader.
#pragma once

#include <memory>
#include <string>

#include "VxActionDimBase.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimArcLength.h"

// What both angular sub-commands share: the placement of the dimension arc
// and the text options.  A sub-command never runs on the command stack; its
// Finish ends the command that owns it.
class TVxActionDimAngularSub : public TVxDimPreviewAction {
 public:
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 protected:
  using TVxDimPreviewAction::TVxDimPreviewAction;
  void ReturnToMain() override;
  // The arc point follows the cursor (its grip); the arc point at placement.
  virtual void FollowCursor(const TPoint2D& P) = 0;
  virtual void SetArcPoint(const TPoint2D& P) = 0;
  // Input of a step of the derived class; Handled False for none.
  virtual bool OwnInput(const std::string&, bool& Handled) { return Handled = false; }
  virtual bool OwnClick(const TPoint2D&) { return false; }
  virtual void OwnMove(const TPoint2D&) {}
  void Click(const TPoint2D& P);
};

class TVxActionDim3PointAngular : public TVxActionDimAngularSub {
 public:
  TVxActionDim3PointAngular(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  // An arc gives its ends; a circle (IsCircle) asks for two points on it.
  bool Start(const TArc2D& Arc, bool IsCircle);
  TVxDim3PointAngular* Dimension() const { return static_cast<TVxDim3PointAngular*>(Preview()); }

 protected:
  void FollowCursor(const TPoint2D& P) override;
  void SetArcPoint(const TPoint2D& P) override;
  bool OwnInput(const std::string& Text, bool& Handled) override;
  bool OwnClick(const TPoint2D& P) override;
  void OwnMove(const TPoint2D& P) override;

 private:
  TArc2D FArc;
};

class TVxActionDim2LineAngular : public TVxActionDimAngularSub {
 public:
  TVxActionDim2LineAngular(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  bool Start(const TSegment2D& First, const TSegment2D& Second);
  TVxDim2LineAngular* Dimension() const { return static_cast<TVxDim2LineAngular*>(Preview()); }

 protected:
  void FollowCursor(const TPoint2D& P) override;
  void SetArcPoint(const TPoint2D& P) override;
};

class TVxActionDimAngular : public TVxDrawAction {
 public:
  TVxActionDimAngular(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionDimAngular() override;
  static std::string GetCommandName() { return "dimangular"; }
  // A right click reaches the command (it ends it), never the menu.
  bool CanPopupMenu() const override { return false; }
  void SetActive(bool Value) override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  TVxActionDimAngularSub* Sub() const { return FSub.get(); }

 private:
  void FirstPick(const TPoint2D& P);
  void SecondPick(const TPoint2D& P);

  TVxEntity* FFirst = nullptr;
  TSegment2D FSegment1;
  std::unique_ptr<TVxActionDimAngularSub> FSub;
};

class TVxActionDimArcLength : public TVxDimPreviewAction {
 public:
  TVxActionDimArcLength(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimarc"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  TVxDimArcLength* Dimension() const { return static_cast<TVxDimArcLength*>(Preview()); }
  // The arc being dimensioned: the picked one or a part of it.
  const TArc2D& Arc() const { return FArc; }

 protected:
  void ReturnToMain() override;

 private:
  std::string MainPrompt() const;
  void Pick(const TPoint2D& P);
  void SetArc(const TArc2D& Arc);
  void Click(const TPoint2D& P);

  TArc2D FPicked;
  TArc2D FArc;
  TPoint2D FPartial1{0, 0};
};
