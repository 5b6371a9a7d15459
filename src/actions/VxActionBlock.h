// The block command: defines a block from the selected entities, or
// redefines the block of the same name, through the block definition
// dialog.  The dialog may be left to pick the base point or to select the
// entities; it comes back afterwards.  A block that would hold itself,
// directly or through other blocks, is refused.  One run is one undo step.
//
// The dialog belongs to the window library, which installs its factory
// (VxBlockDialogFactory); without one the command ends at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VxAction.h"
#include "VxEntity.h"

class TVxActionSelection;
class TVxBlock;

// The block definition dialog as the command sees it.
class IVxBlockDialog {
 public:
  // How the dialog was left (kept between showings).
  enum TChoice : uint8_t { bcNone = 0, bcOk = 1, bcCancel = 2, bcPickPoint = 3, bcSelect = 4 };

  virtual ~IVxBlockDialog() = default;
  // Lists the document's blocks (unless it is the same document).
  virtual void SetDocument(TVxDocument* Document) = 0;
  virtual uint8_t ShowModal() = 0;
  virtual uint8_t Choice() const = 0;
  // The trimmed name and description.
  virtual std::string GetBlockName() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual TPoint2D GetBasePoint() const = 0;
  virtual void SetBasePoint(const TPoint2D& P) = 0;
  // 0 retain, 1 convert to a block reference, 2 delete.
  virtual uint8_t GetObjectsMode() const = 0;
};

using TVxBlockDialogFactory = std::function<std::unique_ptr<IVxBlockDialog>()>;
// The factory the window library installs (empty without it).
TVxBlockDialogFactory& VxBlockDialogFactory();

// Whether Block holds an insert of Target, directly or through the blocks
// of its inserts at any depth (a block holds itself).
bool VxBlockReaches(const TVxBlock* Block, const TVxBlock* Target);
// The first of Entities that is an insert reaching Target (nullptr: none).
TVxEntity* VxFindSelfReference(const TVxEntityArray& Entities, const TVxBlock* Target);
// "Block "NAME" references itself."
std::string VxSelfReferenceText(const std::string& Name);
// Whether Entities, taken into a block whose base point is Base, keep
// their places relative to it within the range of doubles: every insert
// copies them from there.
bool VxBlockBaseFits(const TVxEntityArray& Entities, const TPoint2D& Base);

class TVxActionBlock : public TVxAction {
 public:
  // Modes.
  static constexpr uint8_t bmNone = 0;
  static constexpr uint8_t bmPickPoint = 3;
  static constexpr uint8_t bmSelect = 4;

  TVxActionBlock(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionBlock() override;
  static std::string GetCommandName() { return "block"; }

  IVxBlockDialog* Form() const { return FForm.get(); }
  uint8_t Mode() const { return FMode; }

  // Defines (or redefines) the block the dialog names from the selection.
  // A redefinition that would take the copies of an insert of the block
  // past the range of doubles is refused ("数值超出范围.") and changes
  // nothing.
  void DefineBlock();

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  bool CanPopupMenu() const override { return false; }

 private:
  // Whether every insert of Block keeps its copies within the range of
  // doubles with Selected as the block's content about the dialog's base
  // point (VxInsertCopiesFit).
  bool RedefinitionFits(const TVxBlock* Block, const TVxEntityArray& Selected);
  void ShowDialog();
  void End();

  std::unique_ptr<IVxBlockDialog> FForm;
  std::unique_ptr<TVxActionSelection> FSelection;
  uint8_t FMode = bmNone;
  bool FInConstructor = true;
};
