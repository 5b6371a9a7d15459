// Cut, copy and paste of entities through the document's own clipboard
// (never the system's).  Cut and copy take the selection made before the
// command at once; otherwise objects are picked until a right click or
// Enter.  Paste carries the clipboard's entities on the cursor, the
// lower-left corner of the visible ones on it, until a left click or a
// typed point places them.  Each run is one undo step.
#pragma once

#include <memory>
#include <vector>

#include "VxAction.h"
#include "VxEntity.h"

class TVxActionSelection;

class TVxActionCutClip : public TVxAction {
 public:
  TVxActionCutClip(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionCutClip() override;
  static std::string GetCommandName() { return "cutclip"; }

  // False: the selected entities leave the drawing.
  virtual bool IsCopy() const { return false; }

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  bool CanPopupMenu() const override { return false; }

  TVxActionSelection* Selection() const { return FSelection.get(); }

 protected:
  // The copy command's constructor: a virtual call in a base constructor
  // would still answer the cut's IsCopy, so the kind comes as an argument.
  TVxActionCutClip(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                   bool ACopy);
  // Hands the layout's selection to the clipboard; True when there was one.
  bool TakeSelection(bool Copy);

 private:
  // Hands over what was picked and ends.
  void Accept();
  std::unique_ptr<TVxActionSelection> FSelection;
};

class TVxActionCopyClip : public TVxActionCutClip {
 public:
  TVxActionCopyClip(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "copyclip"; }
  bool IsCopy() const override { return true; }
};

class TVxActionPasteClip : public TVxAction {
 public:
  TVxActionPasteClip(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionPasteClip() override;
  static std::string GetCommandName() { return "pasteclip"; }

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  // The lower-left corner of the visible pasted entities: the point that
  // follows the cursor.
  TPoint2D BasePoint() const { return FBasePoint; }
  TPoint2D CurrentPoint() const { return FCurrentPoint; }
  size_t PreviewCount() const { return FPreviews.size(); }
  const TVxEntity* Preview(size_t I) const { return FPreviews[I].get(); }

  // Places the pasted entities with their base point at P (one undo step);
  // False, nothing added, when one of them would not fit there
  // ("数值超出范围.").
  bool PlaceAt(const TPoint2D& P);

 private:
  void UpdatePreviews();

  std::vector<std::unique_ptr<TVxEntity>> FSources;
  std::vector<std::unique_ptr<TVxEntity>> FPreviews;
  TPoint2D FBasePoint{0, 0};
  TPoint2D FCurrentPoint{0, 0};
};
