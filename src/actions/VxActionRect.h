// The rectangle command: one rectangle entity (centre, width, height,
// rotation) by two opposite corners, by three points (one side, then the
// distance of the opposite side) or by its centre, a corner and a rotation.
// "rect" starts with two corners, where "3p" and "c" switch the variant;
// "rect 3p" and "rect c" start with the other two.  The command is a
// dispatcher: the variant is a sub-command it owns, which does the work.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxRect.h"

class TVxActionRect;

// What the variants share: the preview rectangle and the dispatcher.
class TVxActionRectBase : public TVxDrawAction {
 public:
  TVxActionRectBase(TVxDocument* ADocument, TVxLayout* ALayout, TVxActionRect* AOwner);
  ~TVxActionRectBase() override;

  const TVxRect* Preview() const { return FRect.get(); }
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 protected:
  TVxActionRect* Owner() const { return FOwner; }
  // A left press at the current step; a mouse move there.
  virtual void PointGiven(const TPoint2D& P) = 0;
  virtual void CursorMoved(const TPoint2D& P) = 0;
  // The rectangle with this geometry, shown; False (and hidden) when a side
  // would be zero.
  bool ShapeRect(const TPoint2D& Center, double Width, double Height, double Rotation);
  // Adds the preview as the drawing's rectangle and ends the command.
  void AddRect();

  std::unique_ptr<TVxLine> FBand;

 private:
  TVxActionRect* FOwner;
  std::unique_ptr<TVxRect> FRect;
};

class TVxActionRect2P : public TVxActionRectBase {
 public:
  TVxActionRect2P(TVxDocument* ADocument, TVxLayout* ALayout, TVxActionRect* AOwner);
  bool CommandInput(const std::string& Text) override;

 protected:
  void PointGiven(const TPoint2D& P) override;
  void CursorMoved(const TPoint2D& P) override;

 private:
  bool Shape(const TPoint2D& Second);
  TPoint2D FFirst{0, 0};
  TPoint2D FSecond{0, 0};
};

class TVxActionRect3P : public TVxActionRectBase {
 public:
  TVxActionRect3P(TVxDocument* ADocument, TVxLayout* ALayout, TVxActionRect* AOwner);
  bool CommandInput(const std::string& Text) override;

 protected:
  void PointGiven(const TPoint2D& P) override;
  void CursorMoved(const TPoint2D& P) override;

 private:
  bool Shape(const TPoint2D& Third);
  TPoint2D FP1{0, 0};
  TPoint2D FP2{0, 0};
  TPoint2D FP3{0, 0};
};

class TVxActionRectCenter : public TVxActionRectBase {
 public:
  TVxActionRectCenter(TVxDocument* ADocument, TVxLayout* ALayout, TVxActionRect* AOwner);
  bool CommandInput(const std::string& Text) override;

 protected:
  void PointGiven(const TPoint2D& P) override;
  void CursorMoved(const TPoint2D& P) override;

 private:
  bool Shape();
  void Done(const std::string& Given);
  TPoint2D FCenter{0, 0};
  TPoint2D FHalf{0, 0};
  double FRotation = 0;
};

class TVxActionRect : public TVxDrawAction {
 public:
  TVxActionRect(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionRect() override;

  static std::string GetCommandName() { return "rect"; }
  // The variant at work; nullptr for an argument word it does not know.
  TVxActionRectBase* Variant() const { return FSub.get(); }

  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  std::unique_ptr<TVxActionRectBase> FSub;
};

// An angle in [0, 360) degrees: a whole turn is 0.
double VxRectRotation(double Angle);
