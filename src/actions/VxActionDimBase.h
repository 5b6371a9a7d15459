// What the interactive dimension commands share: a preview dimension that
// becomes the created entity, a preview line (the rubber band of a text
// angle given by two points), the text-angle and text-override steps, the
// placement that hands the dimension to the drawing, and the pick of a
// circular curve under a point.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxCommandInput.h"
#include "VxDimension.h"
#include "VxLine.h"

// The circular curve under a point: an arc, a circle or an arc piece of a
// polyline with straight and bulged pieces.
struct TVxArcPick {
  TVxEntity* Entity = nullptr;  // whatever lies under the point
  TArc2D Arc;                   // Radius -1 when no curve was found
  bool IsCircle = false;
};

// The circular curve under P in a command's layout; a polyline gives its
// first or its last arc piece within 4 pixels of P.  WithCircles False takes
// no circle.
TVxArcPick VxPickArc(const TVxAction* Action, const TPoint2D& P, bool LastPiece,
                     bool WithCircles = true);

// Turns the drafting aids of a pick off (only polar tracking stays) or on
// again after the pick, with the matching cursor.
void VxDimPickAids(TVxAction* Action, bool Picking);

class TVxDimPreviewAction : public TVxDimAction {
 public:
  TVxDimPreviewAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxDimPreviewAction() override;

  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  TVxDimension* Preview() const { return FDim.get(); }
  const TVxLine* PreviewLine() const { return FLine.get(); }
  // The dimension handed to the drawing, nullptr before.
  TVxDimension* Added() const { return FAdded; }

 protected:
  // The steps of the text options, chosen by each command.
  struct TTextSteps {
    int32_t AngleFirst = 2;   // "指定标注文本的角度"
    int32_t AngleSecond = 3;  // "指定第二点"
    int32_t Text = 4;         // "输入标注文本<...>"
  };
  void SetTextSteps(const TTextSteps& S) { FSteps = S; }
  void SetPreview(std::unique_ptr<TVxDimension> Dim);
  TVxLine* Line() const { return FLine.get(); }

  // Back to the command's main step after a text option: its prompt (and
  // the history line some commands write first).
  virtual void ReturnToMain() = 0;
  // Enter while the second point of a text angle is awaited: True returns
  // to the main step (the linear dimension), False refuses.
  virtual bool EnterLeavesAngleSecond() const { return false; }

  // Asks for the text angle or for the text override.
  void StartTextAngle();
  void StartText();
  // Typed text at one of the text-option steps; False for another step
  // (Handled False) or after a refusal.
  bool TextOptionInput(const std::string& Text, bool& Handled);
  // A click at a text-angle step.
  bool TextOptionClick(const TPoint2D& P);
  // The rubber band follows the cursor at the second text-angle step.
  void TextOptionMove(const TPoint2D& P);

  // The dimension becomes an entity of the drawing: drawn in its own
  // colours, added as one undo step; Logged (when not empty) and the text
  // the dimension draws for its measurement go to the history; the command
  // finishes.
  void Place(const std::string& Logged);

  // The first point of a two-point text angle has been taken.
  virtual void AnglePairStarted() {}

  // The text-angle value, logged, then back to the main step.
  void ApplyTextAngle(double V);

 private:
  void AngleFirstPoint(const TPoint2D& P);
  void AngleSecondPoint(const TPoint2D& Q);

  std::unique_ptr<TVxLine> FLine;
  std::unique_ptr<TVxDimension> FDim;
  TVxDimension* FAdded = nullptr;
  TTextSteps FSteps;
};

// A preview entity of the command: with the document, unregistered, drawn
// in the contrast colour and hidden.
template <class T>
std::unique_ptr<T> VxNewDimPreview(TVxDocument* Document) {
  std::unique_ptr<T> E = CreateEntity<T>(Document, false);
  E->SetFlag(efNormalDraw, false);
  E->SetVisible(false);
  return E;
}
