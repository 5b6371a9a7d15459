// The hatch commands.  "hatch" makes hatches: its dialog chooses the
// pattern, angle, scale and island style, and the boundary is either picked
// as points inside closed regions (each region one hatch) or selected as
// objects (all of them one hatch); the dialog is left for the picks in the
// drawing and comes back on a right click.  "edithatch" changes the
// pattern, angle, scale and island style of one hatch through the same
// dialog.  Each run is one undo group.
//
// The dialog belongs to the window library: it installs a factory
// (VxHatchDialogFactory) that the commands use; without one a hatch command
// ends at once and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxAction.h"
#include "VxHatch.h"

class TVxActionSelection;
class TVxPolyline;

// The hatch dialog as the commands see it.
class IVxHatchDialog {
 public:
  // How the dialog was left.  Closing it with its window's close box keeps
  // the choice of the showing before (none at the first).
  enum TChoice : uint8_t {
    hcNone = 0,
    hcOk = 1,
    hcCancel = 2,
    hcPickPoints = 3,
    hcSelectObjects = 4
  };

  virtual ~IVxHatchDialog() = default;
  // Lists the document's hatch patterns and selects the first.
  virtual void SetDocument(TVxDocument* Document) = 0;
  // Selects the pattern of that name (any letter case); none when the list
  // lacks it.
  virtual void SetPatternName(const std::string& Name) = 0;
  // The selected pattern's name, empty when none.
  virtual std::string GetPatternName() const = 0;
  virtual void SetAngle(double Degrees) = 0;
  // Normalised to 0 .. 360; 0 for a text that is no number.
  virtual double GetAngle() const = 0;
  virtual void SetScale(double Scale) = 0;
  // 1 for a text that is no number, 0 or negative.
  virtual double GetScale() const = 0;
  virtual void SetStyle(TVxHatchStyle Style) = 0;
  virtual TVxHatchStyle GetStyle() const = 0;
  // Recomputes the pattern preview.
  virtual void UpdatePreview() = 0;
  virtual void SetOkEnabled(bool Enabled) = 0;
  // The boundary group with its two buttons and their labels.
  virtual void SetBoundaryEnabled(bool Enabled) = 0;
  // Shows the dialog modally and answers its choice.
  virtual uint8_t ShowModal() = 0;
  virtual uint8_t Choice() const = 0;
};

using TVxHatchDialogFactory = std::function<std::unique_ptr<IVxHatchDialog>()>;
// The factory the window library installs (empty without it).
TVxHatchDialogFactory& VxHatchDialogFactory();

class TVxActionHatch : public TVxAction {
 public:
  // Boundary modes: the dialog's choices that lead into the drawing.
  static constexpr uint8_t bmNone = 0;
  static constexpr uint8_t bmPickPoints = IVxHatchDialog::hcPickPoints;
  static constexpr uint8_t bmSelectObjects = IVxHatchDialog::hcSelectObjects;

  TVxActionHatch(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionHatch() override;

  static std::string GetCommandName() { return "hatch"; }

  // The selection's filter: lines, arcs, circles, rectangles, ellipses,
  // polylines and splines.
  void IsBoundaryEntity(TVxActionSelection* Sender, TVxEntity* Entity, bool& Accept);
  // Whether the dialog's OK may be pressed: with no mode chosen yet always;
  // in pick mode once a region was found; in select mode while something
  // is selected.
  bool CanApply() const;
  // Searches the closed region around P among the layout's entities and
  // keeps it (once) with a dotted preview of its loops.
  bool PickInternalPoint(const TPoint2D& P);

  uint8_t BoundaryMode() const { return FBoundaryMode; }
  // The regions found so far: each its outer loop followed by its islands.
  const std::vector<TSegarc2DArrays>& Loops() const { return FLoops; }
  const std::vector<std::unique_ptr<TVxPolyline>>& PreviewLoops() const { return FPreviewLoops; }
  TVxActionSelection* Selection() const { return FSelection.get(); }
  IVxHatchDialog* Form() const { return FForm.get(); }

  // TVxAction
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CommandInput(const std::string& Text) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  bool CanPopupMenu() const override { return false; }

 private:
  // Keeps a region unless an equal one is kept already.
  bool AddFoundLoop(const TSegarc2DArrays& Region);
  // A new hatch with the dialog's values, unregistered.
  std::unique_ptr<TVxHatch> NewHatch() const;
  void CreateHatchesFromLoops();
  void CreateHatchFromSelection();
  void EnterPickMode();
  void EnterSelectMode();
  void ClearLoops();
  // Shows the dialog again and acts on its choice.
  void ShowDialogAgain();
  // Ends the command: at once from the constructor, else through Finish.
  void End();

  std::unique_ptr<IVxHatchDialog> FForm;
  std::unique_ptr<TVxActionSelection> FSelection;
  uint8_t FBoundaryMode = bmNone;
  std::vector<TSegarc2DArrays> FLoops;
  std::vector<std::unique_ptr<TVxPolyline>> FPreviewLoops;
  bool FStarting = true;
};

class TVxActionEditHatch : public TVxAction {
 public:
  TVxActionEditHatch(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);

  static std::string GetCommandName() { return "edithatch"; }

  // Opens the dialog on the hatch; on OK writes its island style, scale,
  // angle and pattern into the hatch, which regenerates once.
  bool EditHatch(TVxHatch* Hatch);
  // The hatch at a drawing point, nullptr when none.
  TVxHatch* PickHatch(const TPoint2D& P) const;

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  // A right click ends the command.
  bool CanPopupMenu() const override { return false; }
};
