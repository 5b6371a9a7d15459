// The ellipse command: one ellipse or elliptical arc per run, from the two
// ends of one axis or from the centre and one axis end, then the other
// half-axis and, for an arc, a start and an end parameter angle.  The
// command chooses the variant (from the word after "ellipse" or a keyword
// at the first prompt); the variant, a helper command never put on the
// layout's stack, asks for the input, shows the preview and adds the result.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxEllipse.h"
#include "VxLine.h"

struct TVxInput;

class TVxActionEllipseBase : public TVxDrawAction {
 public:
  TVxActionEllipseBase(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionEllipseBase() override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  bool ArcMode() const { return FArcMode; }
  const TVxEllipse* PreviewEllipse() const { return FEllipse.get(); }

  // The step's point (a click or typed).
  virtual bool TakePoint(const TPoint2D& P);
  // The ellipse the current values give, its axes ordered so that the
  // first radius is the major one.
  TEllipse2D CurrentEllipse() const;

  // The first half-axis of the centre variant, shared by every run.
  static double RememberedAxis();
  static void SetRememberedAxis(double V);

 protected:
  // Steps 2 to 4 from typed input.
  bool CommonInput(const TVxInput& In);
  void UpdatePreview();
  // Adds the ellipse when both half-axes are positive, then ends.
  void AddEllipse();
  double ParamOf(const TPoint2D& P) const;
  // After the first axis is fixed.
  void AskOtherAxis();

  TPoint2D FCenter{0, 0};
  double FRotation = 0;
  double FAxis1 = 0;
  double FAxis2 = 0;
  double FStartAngle = 0;
  double FEndAngle = 360;
  std::unique_ptr<TVxLine> FBand;
  std::unique_ptr<TVxEllipse> FEllipse;
  TPoint2D FBandStart{0, 0};
  TPoint2D FBandEnd{0, 0};
  bool FArcMode = false;
};

// The two ends of one axis first.
class TVxActionEllipseAE : public TVxActionEllipseBase {
 public:
  TVxActionEllipseAE(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "ellipse"; }
  bool CommandInput(const std::string& Text) override;
  bool TakePoint(const TPoint2D& P) override;

 private:
  TPoint2D FFirst{0, 0};
};

class TVxActionEllipseAngleAE : public TVxActionEllipseAE {
 public:
  TVxActionEllipseAngleAE(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
};

// The centre first, then one axis end.
class TVxActionEllipseCen : public TVxActionEllipseBase {
 public:
  TVxActionEllipseCen(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "ellipse"; }
  bool CommandInput(const std::string& Text) override;
  bool TakePoint(const TPoint2D& P) override;

 private:
  bool TakeAxisLength(double Half);
};

class TVxActionEllipseAngleCen : public TVxActionEllipseCen {
 public:
  TVxActionEllipseAngleCen(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
};

class TVxActionEllipse : public TVxDrawAction {
 public:
  TVxActionEllipse(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionEllipse() override;
  static std::string GetCommandName() { return "ellipse"; }
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  TVxActionEllipseBase* SubAction() const { return FSub.get(); }

 private:
  std::unique_ptr<TVxActionEllipseBase> FSub;
};
