// The zoom command: to all, to the extents, to the previous view, to a
// window, around a centre point, by a scale factor, in real time by
// dragging, or to the selected objects.  Options that need more input are
// carried out by a helper command that the zoom command owns and feeds with
// its events.  It runs over the command beneath, which carries on when it
// ends; it changes neither the drawing nor the undo history.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxRect.h"

class TVxActionSelection;

class TVxActionZoomCenter : public TVxViewAction {
 public:
  TVxActionZoomCenter(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
};

class TVxActionZoomScale : public TVxViewAction {
 public:
  TVxActionZoomScale(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionZoomScale() override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  // A point of the length, clicked or typed; False for a second point on
  // the first.
  bool TakePoint(const TPoint2D& Point);
  std::unique_ptr<TVxLine> FPreview;
};

class TVxActionZoomWindow : public TVxViewAction {
 public:
  TVxActionZoomWindow(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionZoomWindow() override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  // A corner, clicked or typed.
  void TakeCorner(const TPoint2D& P);
  TPoint2D FFirst{0, 0};
  TPoint2D FSecond{0, 0};
  std::unique_ptr<TVxRect> FPreview;
};

class TVxActionZoomReal : public TVxViewAction {
 public:
  TVxActionZoomReal(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionZoomReal() override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  int32_t FStartY = 0;
  int32_t FCurrentY = 0;
  double FStartScale = 100;
  bool FSavedGridOn = false;
};

class TVxActionZoomObject : public TVxViewAction {
 public:
  TVxActionZoomObject(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionZoomObject() override;
  bool CommandInput(const std::string& Text) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  // Whether the view was zoomed at once to objects selected beforehand.
  bool Done() const { return FDone; }

 private:
  void ZoomToSelection();
  // The selection is complete: the view goes to it and the command ends.
  void TakeSelection();
  std::unique_ptr<TVxActionSelection> FSelection;
  bool FDone = false;
};

class TVxActionZoom : public TVxViewAction {
 public:
  TVxActionZoom(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionZoom() override;
  static std::string GetCommandName() { return "zoom"; }
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  TVxAction* SubAction() const { return FSub.get(); }
  // 0 none, 1 all, 2 centre, 3 extents, 4 previous, 5 scale, 6 window,
  // 7 real time, 8 objects.
  static int32_t ParseZoomOption(const std::string& Text);

 private:
  // True when the option completed the command.
  bool ApplyOption(const std::string& Text);
  std::unique_ptr<TVxAction> FSub;
};

// A typed zoom factor: "2" twice the first view, "2x" (or "2xp") twice the
// current one.  False for anything else, also for 0 and negative factors.
// The scale stays within the view's limits.
bool VxReadZoomFactor(const std::string& Text, double CurrentScale, double& Scale, bool& Zero);
