// The quick leader command ("qleader"): a leader of exactly three points,
// then a note of one or more lines beside its last point.  The leader is
// added to the drawing at the third point; each typed line extends the
// note, and an empty line (or a right click) adds the note and ends the
// command.  Both belong to the command's one undo step.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLeader.h"
#include "VxText.h"

class TVxActionLeader : public TVxDimAction {
 public:
  TVxActionLeader(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionLeader() override;

  static std::string GetCommandName() { return "qleader"; }

  // Step 0: P becomes the next leader point; nothing when it is the last
  // point again.
  void AddPoint(const TPoint2D& P);
  // The note beside the leader's last point: to its right, or to its left
  // when the last segment heads down and to the left.
  void PlaceText();
  // Step 1: one line of the note; the empty line adds the note and ends.
  void TextInput(const std::string& S);

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  const TPoint2DArray& Points() const { return FPoints; }
  const TVxLeader* PreviewLeader() const { return FLeader.get(); }
  const TVxText* PreviewText() const { return FText.get(); }

 private:
  std::unique_ptr<TVxLeader> FLeader;
  std::unique_ptr<TVxText> FText;
  TPoint2DArray FPoints;
  TPoint2D FCursorPoint{0, 0};
};
