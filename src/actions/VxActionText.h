// The text command: places one single-line text.  The text parameters
// dialog gives its contents and properties first; the insertion point, the
// height and the rotation are then taken from the dialog or picked on the
// screen, each as the dialog's pick boxes say.  While it is picked the text
// follows the cursor, grows with it (height) or turns with it (rotation).
//
// The dialog belongs to the window library, which installs its show routine
// (VxTextParamsDialog); without one the command ends at once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxText.h"

// Shows the text parameters dialog on Text, which it fills on OK.  Answers
// whether the dialog was confirmed; the three flags tell whether the
// height, the rotation and the insertion point were typed in the dialog
// (else they are to be picked on the screen).
using TVxTextParamsDialogRoutine =
    std::function<bool(TVxDocument* Document, TVxText* Text, bool& HeightGiven, bool& RotationGiven,
                       bool& PointGiven)>;
// The routine the window library installs (empty without it).
TVxTextParamsDialogRoutine& VxTextParamsDialog();

class TVxActionText : public TVxDrawAction {
 public:
  // Steps: 0 insertion point, 1 height, 2 rotation.
  static constexpr int32_t stPoint = 0;
  static constexpr int32_t stHeight = 1;
  static constexpr int32_t stRotation = 2;

  TVxActionText(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionText() override;

  static std::string GetCommandName() { return "text"; }

  // The text being placed (nullptr once it went to the drawing) and the
  // rubber band from the insertion point to the cursor.
  const TVxText* Text() const { return FText.get(); }
  const TVxLine* RubberBand() const { return FRubberBand.get(); }

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  bool SetInsertPoint(const TPoint2D& P);
  // The height from a point (its distance from the insertion point) or a
  // number; then the rotation is asked for or the text is placed.
  bool SetHeightPoint(const TPoint2D& P);
  void AcceptHeight();
  bool SetRotationPoint(const TPoint2D& P);
  bool AcceptRotation(double Degrees, double Shown);
  // Makes Change on the text when the text it gives keeps within the range
  // of doubles; else refuses it ("数值超出范围.") and False: the point,
  // height or rotation of a step is asked for again.
  bool Takes(const std::function<void(TVxText&)>& Change);
  // Hands the text to the drawing and ends the command.
  void PlaceText();
  void AskHeight();
  void AskRotation();

  std::unique_ptr<TVxLine> FRubberBand;
  std::unique_ptr<TVxText> FText;
  TPoint2D FInsertPoint{0, 0};
  TPoint2D FSecondPoint{0, 0};
  // The height the dialog left, taken by Enter at the height step.
  double FDialogHeight = 0;
  bool FHeightGiven = false;
  bool FRotationGiven = false;
  bool FPointGiven = false;
  bool FStarting = true;
};
