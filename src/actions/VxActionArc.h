// The arc command: one counter-clockwise arc per run, through three points
// or from a centre and a start point with an end point, an included angle or
// a chord length.  The command chooses the variant (from the word after
// "arc" or a keyword at the first prompt); the variant, a helper command
// never put on the layout's stack, asks for the input, shows the preview and
// adds the arc.
#pragma once

#include <memory>
#include <string>

#include "VxArc.h"
#include "VxBaseActions.h"
#include "VxLine.h"

class TVxActionArcBase : public TVxDrawAction {
 public:
  TVxActionArcBase(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionArcBase() override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  const TVxArc* PreviewArc() const { return FArc.get(); }

  virtual bool TakePoint(const TPoint2D& P) = 0;
  virtual void Track(const TPoint2D& P) = 0;

 protected:
  // Adds the preview arc when Valid, then ends the command.
  void AddArc(bool Valid);
  void ShowLine(TVxLine* Line, const TPoint2D& A, const TPoint2D& B);

  std::unique_ptr<TVxArc> FArc;
  std::unique_ptr<TVxLine> FLine1;
  std::unique_ptr<TVxLine> FLine2;
};

// Start point, a second point and the end point.
class TVxActionArc3P : public TVxActionArcBase {
 public:
  TVxActionArc3P(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "arc"; }
  bool CommandInput(const std::string& Text) override;
  bool TakePoint(const TPoint2D& P) override;
  void Track(const TPoint2D& P) override;

 private:
  // The arc through the three points on the preview; False when they lie
  // on one line.
  bool ShowArc(const TPoint2D& End);
  TPoint2D FStart{0, 0};
  TPoint2D FSecond{0, 0};
  TPoint2D FEnd{0, 0};
};

// Centre, start point, then what fixes the end (given by the classes below).
class TVxActionArcCS : public TVxActionArcBase {
 public:
  TVxActionArcCS(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "arc"; }
  bool CommandInput(const std::string& Text) override;
  bool TakePoint(const TPoint2D& P) override;
  void Track(const TPoint2D& P) override;
  // Brings the preview up to date; at the last step, whether it shows a
  // valid arc.
  virtual bool UpdatePreview();

 protected:
  // A typed value at the last step (no point); the command ends after it.
  virtual void TakeValue(const std::string& Text);
  double Radius() const;
  double StartAngle() const;
  void SetArc(double EndAngle);

  TPoint2D FCenter{0, 0};
  TPoint2D FStart{0, 0};
  TPoint2D FEnd{0, 0};
};

// ... and an end point: the arc ends in its direction.
class TVxActionArcCSE : public TVxActionArcCS {
 public:
  using TVxActionArcCS::TVxActionArcCS;
  bool UpdatePreview() override;

 protected:
  void TakeValue(const std::string& Text) override;
};

// ... and an included angle (the cursor's direction from the centre).
class TVxActionArcCSA : public TVxActionArcCS {
 public:
  using TVxActionArcCS::TVxActionArcCS;
  bool UpdatePreview() override;

 protected:
  void TakeValue(const std::string& Text) override;
};

// ... and a chord length (the distance from the start point).
class TVxActionArcCSL : public TVxActionArcCS {
 public:
  using TVxActionArcCS::TVxActionArcCS;
  bool UpdatePreview() override;

 protected:
  void TakeValue(const std::string& Text) override;

 private:
  bool ShowChord(double Chord);
};

class TVxActionArc : public TVxDrawAction {
 public:
  TVxActionArc(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionArc() override;
  static std::string GetCommandName() { return "arc"; }
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  TVxActionArcBase* SubAction() const { return FSub.get(); }

 private:
  std::unique_ptr<TVxActionArcBase> FSub;
};
