// The array command: copies the selected entities in a rectangular grid or
// around a centre.  All values come from the array dialog, which may be
// left to select the objects or to pick an offset, the array angle, the
// centre or the fill angle in the drawing; it comes back with the value
// filled in.  The copies of one run are one undo step.
//
// The dialog belongs to the window library, which installs its factory
// (VxArrayDialogFactory); without one the command ends at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VxAction.h"
#include "VxLine.h"

class TVxActionSelection;

// The array dialog as the command sees it.
class IVxArrayDialog {
 public:
  // How the dialog was left.
  enum TResult : uint8_t { arCancel = 0, arOk = 1, arPick = 2 };
  // What is to be picked in the drawing after arPick.
  enum TPickKind : uint8_t {
    pkNone = 0,
    pkObjects = 1,
    pkRowOffset = 2,
    pkColOffset = 3,
    pkArrayAngle = 4,
    pkCenter = 5,
    pkFillAngle = 6
  };

  virtual ~IVxArrayDialog() = default;
  virtual uint8_t ShowModal() = 0;
  virtual uint8_t PickKind() const = 0;
  virtual void SetOkEnabled(bool Enabled) = 0;
  // True for the rectangular array, False for the polar one.
  virtual bool IsRectArray() const = 0;
  // Each reads its edit; a text that is not a number reads 0.
  virtual int32_t GetRowNum() const = 0;
  virtual int32_t GetColNum() const = 0;
  virtual int32_t GetItemsNum() const = 0;
  virtual double GetRowOffset() const = 0;
  virtual double GetColOffset() const = 0;
  virtual double GetArrayAngle() const = 0;
  virtual double GetFillAngle() const = 0;
  virtual TPoint2D GetCenter() const = 0;
  virtual bool GetRotateItems() const = 0;
  virtual void SetRowOffset(double Value) = 0;
  virtual void SetColOffset(double Value) = 0;
  virtual void SetArrayAngle(double Value) = 0;
  virtual void SetFillAngle(double Value) = 0;
  virtual void SetCenter(const TPoint2D& P) = 0;
};

using TVxArrayDialogFactory = std::function<std::unique_ptr<IVxArrayDialog>()>;
// The factory the window library installs (empty without it).
TVxArrayDialogFactory& VxArrayDialogFactory();

class TVxActionArray : public TVxAction {
 public:
  TVxActionArray(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionArray() override;
  static std::string GetCommandName() { return "array"; }

  IVxArrayDialog* Form() const { return FForm.get(); }
  const TVxLine* RubberLine() const { return FRubberLine.get(); }

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  bool CanPopupMenu() const override { return false; }

  // Makes the copies the dialog describes of the layout's selection.
  void Apply();
  // Whether the copies of Selected the dialog's values make keep their
  // coordinates within the range of doubles.
  bool ArrayFits(const TVxEntityArray& Selected) const;

 private:
  void BeginPick();
  void ShowDialogAgain();
  void PickFirstPoint(const TPoint2D& P);
  void PickSecondPoint(const TPoint2D& P);
  void PickCenter(const TPoint2D& P);
  void PickFillAngle(const TPoint2D& P);
  void End();

  std::unique_ptr<TVxLine> FRubberLine;
  std::unique_ptr<IVxArrayDialog> FForm;
  std::unique_ptr<TVxActionSelection> FSelection;
  uint8_t FPickKind = IVxArrayDialog::pkNone;
  bool FInConstructor = true;
};
