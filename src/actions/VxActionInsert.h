// The insert command: places one insert of a block of the drawing.  The
// block insert dialog chooses the block and gives the insertion point, the
// scales and the rotation, each typed there or to be given on the screen;
// the command then asks for the on-screen values in the order point, scale,
// rotation, with the insert following the cursor.  A scale of 0 is refused;
// a negative scale mirrors.  One run is one undo step.
//
// The dialog belongs to the window library, which installs its factory
// (VxInsertDialogFactory); without one the command ends at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VxAction.h"
#include "VxInsert.h"
#include "VxLine.h"

class TVxBlock;

// The block insert dialog as the command sees it.
class IVxInsertDialog {
 public:
  virtual ~IVxInsertDialog() = default;
  // Lists the document's blocks but the system ones.
  virtual void SetDocument(TVxDocument* Document) = 0;
  // True when the dialog was left with OK.
  virtual bool ShowModal() = 0;
  virtual std::string GetBlockName() const = 0;
  // Index 0 the insertion point, 1 the scale, 2 the rotation.
  virtual bool IsOnScreen(int32_t Index) const = 0;
  virtual TPoint2D GetInsertPoint() const = 0;
  // X and Y.
  virtual TPoint2D GetScale() const = 0;
  virtual double GetRotation() const = 0;
};

using TVxInsertDialogFactory = std::function<std::unique_ptr<IVxInsertDialog>()>;
// The factory the window library installs (empty without it).
TVxInsertDialogFactory& VxInsertDialogFactory();

class TVxActionInsert : public TVxAction {
 public:
  // Steps.
  static constexpr int32_t stPoint = 0;
  static constexpr int32_t stScaleX = 1;
  static constexpr int32_t stScaleY = 2;
  static constexpr int32_t stRotation = 3;

  TVxActionInsert(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionInsert() override;
  static std::string GetCommandName() { return "insert"; }

  // The values remembered for the program run: the last scale given by a
  // point and the last rotation.
  static double& InsertScale();
  static double& InsertRotation();

  const TVxInsert* Preview() const { return FPreview.get(); }

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  void ShowDialog();
  // Each step's value is refused ("数值超出范围.", False) when it would
  // take the insert past the range of doubles; the step stays.
  bool SetInsertPoint(const TPoint2D& P);
  bool SetScaleByPoint(const TPoint2D& P);
  bool SetScaleX(double V);
  bool SetScaleY(double V);
  bool SetRotationByPoint(const TPoint2D& P);
  bool SetRotation(double V);
  // Makes Change on the preview when the insert it gives fits within the
  // range of doubles; else refuses it and False.
  bool Takes(const std::function<void(TVxInsert&)>& Change);
  // The rotation step when it is on screen, else the insert is placed.
  void RotationOrPlace();
  void Place();
  void End();

  std::unique_ptr<IVxInsertDialog> FForm;
  std::unique_ptr<TVxLine> FRubberLine;
  std::unique_ptr<TVxInsert> FPreview;
  bool FScaleOnScreen = false;
  bool FRotationOnScreen = false;
  bool FInConstructor = true;
};
