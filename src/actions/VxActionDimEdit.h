// The commands that change existing dimensions:
// - "dimupdate" copies the active dimension style's settings into every
//   selected dimension;
// - "dimalign" moves the text of the selected dimensions to its default
//   place, to the left or right extension line or to the centre, or turns
//   it to an angle (typed, or given by two points);
// - "dimedit" takes one picked dimension and drags its text to a new place,
//   or applies one of the same alignments to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"

class TVxActionSelection;
class TVxDimension;

// Alignment kinds of the dimension text.
inline constexpr uint8_t dtaNone = 0;
inline constexpr uint8_t dtaHome = 1;
inline constexpr uint8_t dtaAngle = 2;
inline constexpr uint8_t dtaLeft = 3;
inline constexpr uint8_t dtaCenter = 4;
inline constexpr uint8_t dtaRight = 5;

// The alignment kind a word names (trimmed, any letter case): "h" or any
// word holding "home", then "a"/"angle", "l"/"left", "c"/"center",
// "r"/"right"; dtaNone for the empty text and for anything else.
uint8_t ParseDimTextAlignKeyword(const std::string& Text);

// Home, left, centre or right alignment of every dimension among Entities;
// the angle and no kind do nothing here.
void ApplyDimTextAlign(const TVxEntityArray& Entities, uint8_t Kind);
// The text back to its default place: no user angle, and the placement of
// the document's active dimension style (centred above without one).
void SetDimTextHome(TVxDimension* Dimension);
void SetDimTextCentered(TVxDimension* Dimension);
// Towards the extension line on the left (right) of the dimension line;
// nothing for a kind without a dimension line (radius, diameter, jogged,
// ordinate).
void SetDimTextLeft(TVxDimension* Dimension);
void SetDimTextRight(TVxDimension* Dimension);
// The style's settings copied into every dimension among Entities, each as
// one undoable change; nothing without a style.
void UpdateDimensionsFromStyle(const TVxEntityArray& Entities, TVxDimStyle* Style);

// Keeps the layout's selection as it was before a command that clears it
// at start (TVxDrawAction) was built.
class TVxKeptSelection {
 public:
  TVxKeptSelection(TVxDocument* ADocument, TVxLayout* ALayout);

 protected:
  TVxEntityArray FKeptSelection;
};

class TVxActionDimUpdate : public TVxDimAction {
 public:
  TVxActionDimUpdate(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionDimUpdate() override;

  static std::string GetCommandName() { return "dimaupdate"; }

  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  std::unique_ptr<TVxActionSelection> FSelection;
};

class TVxActionDimTextAlign : private TVxKeptSelection, public TVxDimAction {
 public:
  // The command word's form: the argument names the alignment (home when
  // it names none); the selected dimensions are aligned at once, else they
  // are selected first.
  TVxActionDimTextAlign(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  // The form "dimedit" hands its picked dimension to: no layout of its own,
  // no selection object; the given entities become the layout's selection.
  // A kind other than the angle is applied and finished at creation.
  TVxActionDimTextAlign(TVxDocument* ADocument, uint8_t Kind, const TVxEntityArray& Entities);
  ~TVxActionDimTextAlign() override;

  static std::string GetCommandName() { return "dimalign"; }

  uint8_t Kind() const { return FKind; }
  const TVxLine* PreviewLine() const { return FLine.get(); }

  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  void ClearAids();
  // With the layout's selection: the angle prompt, or the alignment applied
  // and the command ended.
  void ApplyStep();
  // Every selected dimension's text turned to Angle; the command ends.
  void SetAngle(double Angle);
  void TakePoint(const TPoint2D& P);
  // Ends the command: at once while it is being built, else through the
  // layout.
  void End();

  uint8_t FKind = dtaHome;
  std::unique_ptr<TVxLine> FLine;
  std::unique_ptr<TVxActionSelection> FSelection;
  bool FBuilding = true;
};

class TVxActionDimTextEdit : public TVxDimAction {
 public:
  TVxActionDimTextEdit(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionDimTextEdit() override;

  static std::string GetCommandName() { return "dimedit"; }

  TVxDimension* Picked() const { return FDimension; }
  // The copy the text is dragged on (drawn in place of the picked
  // dimension's text while the new place is chosen); nullptr before.
  const TVxDimension* DragCopy() const { return FDrag.get(); }
  TVxActionDimTextAlign* SubCommand() const { return FSub.get(); }

  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  bool SubActive() const;
  // Step 0: the dimension at P; False when there is none.
  bool Pick(const TPoint2D& P);
  // Applies an alignment kind to the picked dimension (the angle hands over
  // to the sub-command).
  void ApplyKind(uint8_t Kind);
  // The picked dimension's text put at P, as one change; the command ends.
  // A place where the dimension would not fit (VxEditFits) is refused
  // ("数值超出范围.") and the command asks again.
  void PlaceText(const TPoint2D& P);

  uint8_t FKind = dtaNone;
  TVxDimension* FDimension = nullptr;
  std::unique_ptr<TVxDimension> FDrag;
  bool FDragged = false;
  TPoint2D FDragPoint{0, 0};
  std::unique_ptr<TVxActionDimTextAlign> FSub;
};
