// The pan commands: real-time panning while the left button is dragged, and
// panning by the vector between two clicked points.  Both run over the
// command beneath, which carries on when they end; neither changes the
// drawing or the undo history.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"

class TVxActionPanReal : public TVxViewAction {
 public:
  TVxActionPanReal(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionPanReal() override;
  static std::string GetCommandName() { return "pan"; }
  // Enter ends the pan; other text is answered with the way out.
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  TPoint FAnchor{0, 0};
  bool FSavedGridOn = false;
};

class TVxActionPan2P : public TVxViewAction {
 public:
  TVxActionPan2P(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionPan2P() override;
  static std::string GetCommandName() { return "-pan"; }
  // The two points may be typed as well.
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  // A point given at Pixel of the panel, clicked or typed.
  void TakePoint(const TPoint2D& Point, const TPoint& Pixel);
  TPoint FAnchor{0, 0};
  std::unique_ptr<TVxLine> FPreview;
};

// Shows or hides the layout's grid for the display only: the drafting
// settings keep no record of it for undo.
void VxShowGrid(TVxLayout* Layout, bool Value);
