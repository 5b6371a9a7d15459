// The circle command: one circle per run, by centre and radius, by the two
// ends of a diameter or through three points.  The command itself only
// chooses the variant (from the word typed after "circle" or a keyword at
// the first prompt); the variant, a helper command that is never put on the
// layout's stack, asks for the points, shows the preview and adds the
// circle.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxCircle.h"
#include "VxLine.h"

// What every variant has: a rubber band and the circle about to be made.
class TVxActionCircleBase : public TVxDrawAction {
 public:
  TVxActionCircleBase(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionCircleBase() override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  const TVxCircle* PreviewCircle() const { return FCircle.get(); }
  const TVxLine* PreviewLine() const { return FLine.get(); }

  // The step's point, from a click or typed.  False when it is refused.
  virtual bool TakePoint(const TPoint2D& P) = 0;
  // The cursor moved to P.
  virtual void Track(const TPoint2D& P) = 0;

 protected:
  // Adds the preview circle to the drawing and ends the command.
  void AddCircle();
  bool ShowCircle(const TCircle2D& C);
  void ShowLine(TVxLine* Line, const TPoint2D& A, const TPoint2D& B);

  std::unique_ptr<TVxLine> FLine;
  std::unique_ptr<TVxCircle> FCircle;
  TPoint2D FCursor{0, 0};
};

// Centre, then radius (a point on the circle or a typed radius).
class TVxActionCircleCR : public TVxActionCircleBase {
 public:
  TVxActionCircleCR(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "circle"; }
  bool CommandInput(const std::string& Text) override;
  bool TakePoint(const TPoint2D& P) override;
  void Track(const TPoint2D& P) override;

  // The radius offered at the radius prompt, shared by every run.
  static double RememberedRadius();
  static void SetRememberedRadius(double R);

 private:
  bool TakeRadius(double R, const std::string& Given);
  TPoint2D FCenter{0, 0};
};

// The two ends of a diameter.
class TVxActionCircle2P : public TVxActionCircleBase {
 public:
  TVxActionCircle2P(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "circle"; }
  bool CommandInput(const std::string& Text) override;
  bool TakePoint(const TPoint2D& P) override;
  void Track(const TPoint2D& P) override;

 private:
  TPoint2D FFirst{0, 0};
};

// Three points on the circle.
class TVxActionCircle3P : public TVxActionCircleBase {
 public:
  TVxActionCircle3P(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionCircle3P() override;
  static std::string GetCommandName() { return "circle"; }
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  bool TakePoint(const TPoint2D& P) override;
  void Track(const TPoint2D& P) override;

 private:
  std::unique_ptr<TVxLine> FLine2;
  TPoint2D FFirst{0, 0};
  TPoint2D FSecond{0, 0};
};

class TVxActionCircle : public TVxDrawAction {
 public:
  TVxActionCircle(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionCircle() override;
  static std::string GetCommandName() { return "circle"; }
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  // The running variant; nullptr for a word that names none.
  TVxActionCircleBase* SubAction() const { return FSub.get(); }

 private:
  std::unique_ptr<TVxActionCircleBase> FSub;
};
