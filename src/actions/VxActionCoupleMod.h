// The shared dialogue of the commands that move, copy, rotate, scale or
// mirror selected objects: select objects (or take the ones selected before
// the command), give a base point, give a second point while the objects
// follow the cursor.  Each command supplies its prompts, its preview and
// what the second point does; this class is never registered itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxBaseActions.h"
#include "VxCommandInput.h"
#include "VxEntity.h"

class TVxLine;
class TVxPolyline;

class TVxActionCoupleMod : public TVxModifyAction {
 public:
  // Steps: 0 select objects, 1 base point, 2 second point.  A command
  // that only makes new entities of the objects (Copies: copy, mirror)
  // leaves a paper layout's viewport frame out of them; one that changes
  // them in place takes the frame with the rest.
  TVxActionCoupleMod(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                     const std::string& ABasePointPrompt, const std::string& ASecondPointPrompt,
                     bool ACopies = false);
  ~TVxActionCoupleMod() override;

  // Above this many objects the preview is the dragged outline of their
  // bounds instead of the objects.
  static constexpr size_t MaxPreviewClones = 512;

  // Ends the selection step with the layout's selection; False when it is
  // empty or the step is over.  A command that makes copies and was given
  // the viewport frame alone says so, and the objects are asked again.
  bool AcceptSelection();
  // Step 1: the base point.
  bool SetBasePoint(const TPoint2D& P);
  // Step 2: what the command does with its second point.
  virtual bool SetSecondPoint(const TPoint2D& P);
  // Shows the objects as the cursor point would change them (step 2).
  virtual bool UpdatePreview();

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  TPoint2D BasePoint() const { return FBasePoint; }
  TPoint2D CurrentPoint() const { return FCurrentPoint; }
  const TVxEntityArray& Sources() const { return FSources; }
  size_t CloneCount() const { return FClones.size(); }
  const TVxEntity* Clone(size_t I) const { return FClones[I].get(); }
  const TVxLine* PreviewLine() const { return FPreviewLine.get(); }
  const TVxPolyline* OutlinePolyline() const { return FOutline.get(); }
  bool UseOutline() const { return FSources.size() > MaxPreviewClones; }

 protected:
  const std::string& GetBasePointPrompt() const { return FBasePointPrompt; }
  const std::string& GetSecondPointPrompt() const { return FSecondPointPrompt; }
  void SetCurrentPoint(const TPoint2D& P) { FCurrentPoint = P; }
  // Sources from the layout's selection, and a fresh hidden clone of each
  // when the preview shows them (not the outline).
  bool GatherSelection();
  // A fresh hidden clone of each source.
  void MakeClones();
  // For a change that turns into copies (rotate and scale with their copy
  // option): the viewport frame leaves the sources, so that it is neither
  // previewed nor copied.  When the frame is the only source it stays, the
  // command line says so, and the answer is False.
  bool LeaveOutViewPortFrame();
  void FreeClones() { FClones.clear(); }
  // The rubber line from the base point to the cursor.
  void ShowPreviewLine();
  // Shows the outline of the sources' bounds, changed by Change.
  void ShowOutline(const std::function<void(TVxPolyline*)>& Change);
  void ShowOutlinePoints(const TPoint2DArray& Points);
  // Each clone (last first) assigned from its source and changed by Change
  // inside its update bracket, shown as a preview.
  void TransformClones(const std::function<void(TVxEntity*)>& Change);
  // Each clone (in order) assigned from its source and changed by Change,
  // then added to the drawing; the clones belong to the drawing afterwards.
  bool CommitClones(const std::function<void(TVxEntity*)>& Change);
  const TPoint2DArray& OutlinePoints() const { return FOutlinePoints; }
  // Whether the sources, every point taken through Map, keep their
  // coordinates within the range of doubles, and each of them changed by
  // Change (tried on a copy) fits as an edit (VxEditsFit); otherwise the
  // value is refused ("数值超出范围.") and False.
  bool SourcesFit(const std::function<TPoint2D(const TPoint2D&)>& Map,
                  const std::function<void(TVxEntity*)>& Change);

 private:
  TPoint2D FBasePoint{0, 0};
  TPoint2D FCurrentPoint{0, 0};
  std::unique_ptr<TVxLine> FPreviewLine;
  std::unique_ptr<TVxPolyline> FOutline;
  TPoint2DArray FOutlinePoints;
  std::vector<std::unique_ptr<TVxEntity>> FClones;
  TVxEntityArray FSources;
  std::string FBasePointPrompt;
  std::string FSecondPointPrompt;
  bool FCopies = false;
};
