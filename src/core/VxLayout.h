// One sheet of the drawing: the model layout, on which the user draws at full
// scale, or a paper layout.  A layout owns its view transform, its command
// stack with its idle command, its display list (the visible entities whose
// bounds meet the view, rebuilt 12 ms after the last change of a burst of
// view changes) and either its own entity list (the model and every paper
// layout) or the model's (any further model-type layout).
//
// Command lifetime: a command never gets freed inside one of its own calls.
// Finishing only marks the top command; the layout pops it (closing the undo
// level it opened, reactivating the command below) when the input event it
// was dispatching returns, and frees it after that.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VxActionIntf.h"
#include "VxActionRegistry.h"
#include "VxAxes.h"
#include "VxDisplayPaint.h"
#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxEntityIntf.h"
#include "VxSelection.h"
#include "VxGraphics.h"
#include "VxPanelIntf.h"
#include "VxPlotConfig.h"
#include "VxTable.h"
#include "VxViewport.h"

class TVxCanvas;
class TVxDisplayPainter;
class TVxSingleShot;
class TVxTimer;

// Called with the plot window the user picked (drawing units).
using TVxPlotWindowEvent = std::function<void(TVxObject* Sender, const TRect2D& Window)>;
// The print dialog of the application, installed by the widget library: it
// runs for the document and the layout, starting from Config (nullptr: the
// defaults), with PickWindow to be called later with the window the user
// picks.  It answers True when the dialog was closed by its pick-window
// button and then leaves its plot configuration in Result.
using TVxPlotDialogHook =
    std::function<bool(TVxDocument* Document, TVxLayout* Layout, const TVxPlotConfig* Config,
                       const TVxPlotWindowEvent& PickWindow, TVxPlotConfig& Result)>;
// The program's print dialog (empty until installed: printing does nothing).
TVxPlotDialogHook& VxPlotDialogHook();

// One command on a layout's stack, with its class and whether it finished
// (it is popped when the input event returns).
struct TVxActionStackEntry {
  std::unique_ptr<IVxAction> Action;
  const TVxActionClass* Cls = nullptr;
  bool Done = false;
};

// The layout's commands, last in first out; the layout owns them.  PeekItem
// and PopItem answer nothing on an empty stack; PushItem ignores a command
// that is already on the stack.  The entries below the top stay readable
// (the layout looks for the topmost unfinished command).
class TVxActionStack : public std::vector<TVxActionStackEntry> {
 public:
  bool PushItem(std::unique_ptr<IVxAction> Action, const TVxActionClass* Cls) {
    if (!Action) return false;
    for (const TVxActionStackEntry& E : *this)
      if (E.Action == Action) return false;
    push_back(TVxActionStackEntry{std::move(Action), Cls, false});
    return true;
  }
  // The top entry taken off the stack; an empty entry on an empty stack.
  TVxActionStackEntry PopItem() {
    if (empty()) return TVxActionStackEntry{};
    TVxActionStackEntry E = std::move(back());
    pop_back();
    return E;
  }
  IVxAction* PeekItem() const { return empty() ? nullptr : back().Action.get(); }
};

class TVxLayout : public TVxObject,
                  public IVxTableItem,
                  public IVxActiveLayout,
                  public IVxAxesProvider {
  Q_GADGET
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(bool GridOn READ GridOn WRITE SetGridOn)
  Q_PROPERTY(bool SnapOn READ SnapOn WRITE SetSnapOn)
  Q_PROPERTY(bool OrthoOn READ OrthoOn WRITE SetOrthoOn)
  Q_PROPERTY(bool PolarOn READ PolarOn WRITE SetPolarOn)
  Q_PROPERTY(bool OSnapOn READ OSnapOn WRITE SetOSnapOn)
  Q_PROPERTY(bool LwtDisp READ LwtDisp WRITE SetLwtDisp)
  // The drafting aids as a whole (the drafting settings' OK changes them
  // under this name): undo puts back their own image, not the layout's,
  // whose view and entities the change did not touch.
  Q_PROPERTY(TVxDrafting* Drafting READ Drafting)

 public:
  // Paper extent of the default plot configuration (A4 landscape, mm).
  static constexpr double DefaultPaperWidth = 297;
  static constexpr double DefaultPaperHeight = 210;
  // Delay of the view regeneration after the last view change.
  static constexpr int32_t RegenerateDelay = 12;
  // Delay, after the panel first shows a display list that has no index,
  // of the build of its index ahead of the first search (BuildIndexAhead).
  static constexpr int32_t IndexAheadDelay = 100;

  TVxLayout();
  ~TVxLayout() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 107; }

  // --- Kind and look
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  bool ModelType() const { return FModelType; }
  // Switches between model and paper; the document's model layout never
  // switches.
  void SetModelType(bool Value);
  TColor BackColor() const { return FBackColor; }
  // Stores the colour and gives the attached panel that colour.
  void SetBackColor(TColor Value);
  bool PreviewMode() const { return FPreviewMode; }
  void SetPreviewMode(bool Value) { FPreviewMode = Value; }
  // Whether this is the document's model layout.
  bool IsDocumentModel() const;

  // --- View, entities and display list
  TVxAxes* Axes() const { return FAxes.get(); }
  // The view transform being edited: the viewport's while the model is
  // edited through it (also for the model layout), else the layout's own.
  TVxAxes* GetActiveAxes() const;
  IVxAxes* GetAxes() override { return GetActiveAxes(); }
  // The layout's own or shared entity list; nullptr when the entity library
  // has not registered its list class.
  TVxObject* GetEntities() const { return FEntities; }
  // The edited list: the model's while the viewport is active.
  TVxObject* GetActiveEntities() const;
  // The viewport of a paper layout (nullptr for model-type layouts).
  TVxViewPort* GetViewPort() const { return FViewPort.get(); }
  // A viewport exists and the model is edited through it.
  bool IsViewPortActive() const;
  bool OwnsEntities() const { return FOwnEntities != nullptr; }
  // Appends an entity to the edited list (recorded for undo); the list
  // takes it only when it answers True.
  bool AddEntity(std::unique_ptr<TVxObject>& Entity);
  // Removes an entity of the edited list (recorded for undo).
  bool RemoveEntity(TVxObject* Entity);
  // The viewport's list while it is active, else the layout's own.
  const TVxDisplayList& GetDisplayList() const;
  bool IsRegenerating() const;
  // The drawing rectangle the panel shows, or the view's ranges without a
  // panel.
  TRect2D GetViewRect() const;
  TRect2D GetAxesRange() const;
  TRect2D GetExtents() const;
  TPoint2D PaperLimMin() const { return FPaperLimMin; }
  TPoint2D PaperLimMax() const { return FPaperLimMax; }
  void UpdateDisplayList();
  // The display list of the view shown now, made at once (a drawing was
  // just read): a regeneration that a change of view left waiting is done
  // with it, so that the first paint shows the whole view.  The index over
  // the list waits until a search or a partial repaint asks for it.
  void RebuildDisplayList();
  void UpdateScrollBars();
  // Empties display list and selection, clears an owned list (or the
  // model's), resets the paper and shows everything.
  void Reset();
  // Number of display-list rebuilds so far.
  int32_t DisplayListBuilds() const { return FDisplayListBuilds; }
  // The index of a long display list that holds every entity (a drawing
  // just read, the whole drawing shown, many entities erased or put back)
  // is built when the program is idle after the panel has shown the list,
  // so that the user's first pick, window or pan does not wait for it: a
  // timer armed by the panel's paint calls this IndexAheadDelay ms later.  Builds the
  // index unless it stands for the list as it is now; while a regeneration
  // is waiting the build waits for the paint after it.  A search that
  // comes first builds the index itself, as always.
  void BuildIndexAhead();
  // Whether an index build ahead waits for a paint or for its timer.
  bool IndexAheadPending() const;
  // Whether the display list's index stands for the list as it is now.
  bool DisplayIndexCurrent() const;
  // Takes Other's painter when this layout has none yet: a layout that
  // replaces another paints with the memory the other's paints grew,
  // without growing it anew.
  void TakePainterOf(TVxLayout& Other);
  const TVxDisplayPainter* Painter() const { return FPainter.get(); }

  // --- Paper set-up
  // The plot settings; the paper follows their paper, orientation and
  // printer.
  const TVxPlotConfig& PlotConfig() const { return FPlotConfig; }
  // Takes the settings; a paper layout whose paper size changes gets the
  // new paper and a viewport fitted to it, otherwise it only repaints.
  void SetPlotConfig(const TVxPlotConfig& Config);
  // Paper width (0) and height (1) in the sheet's unit (the settings'
  // PaperUnits: millimetres, or inches); 0 for any other index.
  double GetPaperExtent(int32_t Index) const;
  // Store a paper corner (no change protocol); the view limits follow the
  // paper rectangle.
  void SetPaperLimMin(const TPoint2D& P);
  void SetPaperLimMax(const TPoint2D& P);
  // The paper (in Config's paper unit, as it lies) that Config gives this
  // layout: the paper of GetPlotPaperSize, or for a custom paper
  // (IsCustomPlotPaper) the layout's own sheet, turned to the settings'
  // orientation (landscape wider than high).
  void GetConfigPaperSize(const TVxPlotConfig& Config, double& Width, double& Height) const;
  // The paper size from the plot settings and the viewport fitted to it;
  // False without a viewport.
  bool UpdatePaper();
  // Places the viewport frame on the paper (20 mm from the sides, the
  // plot window's proportion when there is one) and fits the model view
  // into it; False without a viewport or a document.
  bool FitViewPortToPaper();
  // Shows the plot window, else the model's extents, in the viewport;
  // False without a valid viewport or a document.
  bool FitViewPortView();
  // Whether the layout has a paper-space viewport.
  bool HasViewPort() const { return FViewPort != nullptr; }

  // --- Panel
  IVxDrawPanel* DrawPanel() const { return FDrawPanel; }
  // For the layout list, when a paper layout is shown in the panel it was
  // just given: a paper view fitted while no panel showed the layout is
  // fitted again for the panel; one read from a file is kept, unless it
  // misses the sheet and what is drawn on paper, or holds them less than a
  // quarter as wide and as high, when it is fitted too.
  void FitPaperViewForPanel();
  void SetDrawPanel(IVxDrawPanel* Panel);
  // A repaint of the whole panel when the layout has a document and a panel
  // and is the document's active layout or in PreviewMode; False otherwise.
  bool Invalidate();
  // The repaint of a pixel rectangle under the same conditions (a layout
  // without a document counts as active); False without a panel or when not
  // shown.
  bool InvalidateRect(const TRect& Rect, bool Erase);
  // The repaint of what is drawn over the drawing (command previews), under
  // the same conditions as Invalidate.
  bool InvalidateOverlay();
  TVxCursorStyle XCursorStyle() const;
  void SetXCursorStyle(TVxCursorStyle Value);

  // --- Drafting switches and one-shot snap.
  TVxObject* GetDrafting() const override { return FDrafting.get(); }
  TVxDrafting* Drafting() const { return FDrafting.get(); }
  bool GetDraftingFlag(TVxDraftingFlag Flag) const override;
  void SetDraftingFlag(TVxDraftingFlag Flag, bool Value) override;
  bool GridOn() const { return FDrafting->GridOn(); }
  void SetGridOn(bool V) { SetDraftingFlag(TVxDraftingFlag::GridOn, V); }
  bool SnapOn() const { return FDrafting->SnapOn(); }
  void SetSnapOn(bool V) { SetDraftingFlag(TVxDraftingFlag::SnapOn, V); }
  bool OrthoOn() const { return FDrafting->OrthoOn(); }
  void SetOrthoOn(bool V) { SetDraftingFlag(TVxDraftingFlag::OrthoOn, V); }
  bool PolarOn() const { return FDrafting->PolarOn(); }
  void SetPolarOn(bool V) { SetDraftingFlag(TVxDraftingFlag::PolarOn, V); }
  bool OSnapOn() const { return FDrafting->OSnapOn(); }
  void SetOSnapOn(bool V) { SetDraftingFlag(TVxDraftingFlag::OSnapOn, V); }
  bool LwtDisp() const { return FDrafting->LwtDisp(); }
  void SetLwtDisp(bool V) { SetDraftingFlag(TVxDraftingFlag::LwtDisp, V); }
  // The object snap's one-shot mode for the next point (0 none).
  int32_t OSnapMode() const { return static_cast<int32_t>(FDrafting->ObjectSnap()->CurrMode()); }
  void SetOSnapMode(int32_t Value) {
    FDrafting->ObjectSnap()->SetCurrMode(static_cast<uint32_t>(Value));
  }

  // The display-list entities whose bounds meet the square of half size
  // Aperture (drawing units) about P, in display-list order.
  void FindEntitiesNear(const TPoint2D& P, double Aperture, TVxEntityArray& Entities);
  // The display-list objects whose bounds meet R, in display-list order.
  void FindObjectsInRect(const TRect2D& R, TVxDisplayList& Objects);

  // --- Selection
  TVxSelection* Selection() const { return FSelectionObj.get(); }
  // The selected entities in the order of selection.
  const TVxEntityArray& GetSelectedList() const;
  // Only entities are selected; the selection notifies.
  bool SelectEntity(TVxEntity* Entity);
  bool SelectEntities(const TVxEntityArray& Entities);
  bool UnselectEntity(TVxEntity* Entity);
  bool DeselectEntity(TVxEntity* Entity) { return UnselectEntity(Entity); }
  void ClearSelection() override;
  TVxEntity* PickEntity(const TPoint2D& P) const;
  void PickEntities(const TRect2D& Rect, bool Crossing, TVxEntityArray& Entities) const;
  // Whether Object is the frame of this layout's viewport.  The frame is
  // picked and edited in place like an entity (moved, turned, scaled,
  // dragged by its grips), but it belongs to the viewport, not to the
  // drawing: no edit makes new entities of it.
  bool IsViewPortFrame(const TVxObject* Object) const;
  // The selected entities an edit makes new entities of (copies, mirror
  // images, array items, clipboard copies, a block's content, pieces):
  // the selection in its order without the viewport frame.
  TVxEntityArray GetSelectedToCopy() const;
  // Whether the grips of the selection are shown (on from creation).
  bool GripsOn() const { return FGripsOn; }
  void SetGripsOn(bool Value) { FGripsOn = Value; }

  // --- Command stack
  // The idle command, created on first use; nullptr in PreviewMode or while
  // the command library has not installed the idle class.
  IVxAction* GetIdleAction() const;
  // The top of the stack, else the idle command.
  IVxAction* GetCurrentAction() const override;
  const TVxActionClass* GetCurrentActionClass() const override;
  int32_t ActionCount() const { return static_cast<int32_t>(FStack.size()); }
  // The command at Index counted from the bottom, nullptr outside.
  IVxAction* ActionAt(int32_t Index) const;
  bool IsIdle() const override;
  bool IsGripEditing() const;
  bool StartAction(const TVxActionClass* Cls, const std::string& Args) override;
  void SendActionText(const std::string& Text) override;
  // Ends the command on top of the stack: inside an input event it is
  // popped when the event returns, otherwise at once; in both cases it is
  // freed only after the event.  False on an empty stack.  While a command
  // is being constructed it finishes that command instead.
  bool FinishAction();
  // Esc: a view command on top is finished alone (back to the command under
  // it); otherwise every command is cancelled.
  void CancelActions() override;
  // Cancels every command on the stack, closing the undo level of each.
  void CancelAllActions() override;
  double GetLastAngle() const;
  const std::optional<TPoint2D>& LastPoint() const { return FLastPoint; }
  void SetLastPoint(const TPoint2D& P) { FLastPoint = P; }
  void ClearLastPoint() { FLastPoint.reset(); }
  TPoint2D CurrentPoint() const { return FCurrentPoint; }

  // --- Input from the panel (through the document)
  // The drawing point of a pixel, moved by the drafting aids as far as
  // Action permits; SnapMode is the object-snap hit (0 none).  The
  // object-snap point replaces the point only with UseObjectSnap (a press).
  void SnapPoint(IVxAction* Action, const TPoint& Pixel, TPoint2D& Point, int32_t& SnapMode,
                 bool UseObjectSnap);
  void PanelMouse(IVxDrawPanel* Sender, TVxMouseKind Kind, TPoint& Pixel, TShiftState Shift,
                  TMouseButton Button);
  void PanelKey(IVxDrawPanel* Sender, int32_t Kind, uint16_t& Key, TShiftState Shift);
  void PanelDblClick(IVxDrawPanel* Sender, const TPoint& Pixel);
  void PanelWheel(IVxDrawPanel* Sender, TShiftState Keys, int16_t WheelDelta, int16_t X, int16_t Y);
  void Resize(int32_t Width, int32_t Height);

  // --- Painting.  Mode bit value 1: output for plotting (no paper, shadow
  // or surroundings unless in PreviewMode; layers that do not plot are
  // skipped); bit value 2: everything black.  The screen passes 0.
  // Paper, viewport, frame, the entities (the selected ones last, over the
  // others) and the grips.
  void Paint(IVxDrawPanel* Sender, TVxCanvas* Canvas, int32_t Mode);
  // Over the painted drawing: the drafting aids, then the current command's
  // preview.
  void PaintOverlay(IVxDrawPanel* Sender, TVxCanvas* Canvas);
  // 1 for model-type layouts; for a paper layout the paper's zoom in pixels
  // per millimetre of paper relative to 96 dpi, so that line weights
  // follow it.
  double LineWeightScale() const;

  // --- View operations (on the active view transform)
  // Kind 0 horizontal, 1 vertical bar; Position is the pan in drawing units.
  void PanelScroll(IVxDrawPanel* Sender, int32_t Kind, int32_t Position, TScrollCode ScrollCode);
  bool PanByPixels(int32_t DX, int32_t DY);
  // The extents united with the view limits (the limits alone for empty
  // extents); the viewport's fit while it is active.
  bool ZoomAll();
  // Exactly the extents; an empty drawing changes nothing.  On paper the
  // extents are the sheet with what is drawn on it (the viewport's fit
  // while it is active).
  bool ZoomExtents();
  bool SetZoomScale(double Scale);
  bool ZoomWindow(const TRect2D& Rect, bool Exact);
  // The previous view of the history; False without a panel.
  bool ZoomPrevious();
  // Pans so that Point comes to the view centre.
  bool ZoomCenter(const TPoint2D& Point);

  // --- Grips and erasing
  // The grips of the selected entities at Point (4 pixels of the active
  // view), with every further grip at the same place (within 0.001) from
  // the selection, at most MaxCount; none while the selection shows no
  // grips.
  void FindGripPoints(const TPoint2D& Point, int32_t MaxCount, TVxGripPointArray& Grips);
  // Removes the selected entities from the edited list (with undo); a
  // selected viewport frame is not erased but hides its viewport.  False
  // when nothing was selected.
  bool EraseSelection();

  // --- Printing
  // Opens the print dialog; when it is closed to pick a plot window, its
  // settings are kept until the window has been picked.
  void PrintLayout();
  // The picked window: the dialog opens again with the kept settings and
  // that window (the defaults when nothing was kept).
  void PlotWindowPicked(TVxObject* Sender, const TRect2D& Window);
  bool HasSavedPlotConfig() const { return FSavedPlotConfig.has_value(); }

  // --- Callbacks of the owned parts
  void EntitiesAdded(TVxObject* Sender, const TVxObjectArray& Entities);
  void EntitiesRemoved(TVxObject* Sender, const TVxObjectArray& Entities);
  // Entities came into or left the document's model (this layout).
  void ModelEntitiesChanged();
  void AxesChanging();
  void AxesChanged();
  void RegenerateView();
  // Runs a regeneration that a change of view has left waiting, so that the
  // display list matches the view the user sees and points at.
  void RegenerateIfPending();
  // The viewport's frame was moved or resized: the model stays where it was
  // on the paper and the frame shows more or less of it.
  void ViewPortBoundsChanged();

  // --- TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Relay notifications, connected by the layouts collection.
  TVxEntitiesEvent OnAddEntities;
  TVxEntitiesEvent OnRemoveEntities;
  TVxEntitiesEvent OnAddSelectedEntities;
  TVxEntitiesEvent OnRemoveSelectedEntities;
  TVxNotifyEvent OnRemoveAllSelectedEntities;
  TVxNotifyEvent OnActionChanged;
  TVxNotifyEvent OnAxesChanging;
  TVxNotifyEvent OnAxesChanged;

 private:
  using TStackEntry = TVxActionStackEntry;
  // Marks an input event the layout hands to a command; when the outermost
  // one returns, finished commands are popped and popped commands freed.
  class TDispatch {
   public:
    explicit TDispatch(TVxLayout* Layout);
    ~TDispatch();
    TDispatch(const TDispatch&) = delete;
    TDispatch& operator=(const TDispatch&) = delete;

   private:
    TVxLayout* FLayout;
  };

  void CreateOwnEntities();
  // Empties the display list and the selection (the entities are about to
  // go).
  void ForgetEntities();
  void ConnectEntities();
  void ReleaseOwnEntities();
  void ApplyPaperSize();
  // A new viewport, owned and connected; with a document it is announced,
  // after the paper has been set up when SetUpPaper.
  void CreateViewPort(bool SetUpPaper);
  void ReleaseViewPort();
  // The selection's grips and the drafting aids (grid, snap marker,
  // tracking paths).
  void PaintGrips(TVxCanvas* Canvas);
  // UpdateDisplayList without building the list's index (built when first
  // asked, or ahead when idle).
  void CollectDisplayList();
  // The curves of the display list sampled for the view shown, and the
  // model's curves a viewport shows sampled at least as finely as its view
  // asks (FollowView).  True when any was sampled again.
  bool FollowViewScale();
  // The display list's index no longer stands for the list: it is built
  // again ahead when the list is long and HoldsAll (it holds every entity;
  // see BuildIndexAhead).
  void IndexOutOfDate(bool HoldsAll);
  // The display list changed otherwise than by entities appended to it:
  // the places of the entities that follow the view are found anew.
  void FollowersOutOfDate() {
    FFollowers.clear();
    FFollowersFound = 0;
    FUnbounded.clear();
    FUnboundedFound = 0;
  }
  // The entities without end the display list holds, clipped to the view
  // shown: a list kept for a new view (a pan, a zoom out) holds them where
  // they cross it, so that picks, windows and snaps there find them before
  // anything is painted.
  void ClipUnboundedToView();
  // Whether the index of the list is worth building ahead: a long list
  // that holds every entity (kept by pans and by views that take in more).
  bool WantsIndexAhead() const;
  // The repaint after a command started or ended: of what commands draw
  // over the drawing, and of the whole drawing when the model's shared
  // objects changed since (the entities repaint their own regions).
  void InvalidateAfterCommand();
  void PaintDrafting(TVxCanvas* Canvas);
  // After the regeneration of a view that differs from the one the panel
  // shows only by a pan of whole pixels: the panel moves its picture along
  // and paints again only what that leaves to paint.  False when the panel
  // must be painted again as a whole.
  bool ScrollView();
  // Whether the view differs from the one the panel shows (FShownValid)
  // only by a pan of whole pixels, DX right and DY down.
  bool PanOfShown(int32_t& DX, int32_t& DY) const;
  // FListHoldsAll, when the list still has as many entries as the layout
  // has entities.
  bool ListHoldsAll() const;
  // Invalidate for a change of view alone: what the drawing holds is as it
  // was (the change generation stays).
  bool InvalidateView();
  // Whether a display list collected now would be the one kept: it holds
  // every entity, and the view takes in the whole view it was collected for
  // (a zoom out), so that no entity would be left out.
  bool ListHoldsView() const;
  // Whether the entities kept by the last scroll are all that may paint
  // into the pixel rectangle Clip of the panel; they are then in List.
  bool ScrollCovers(const TRect& Clip, TVxDisplayList& List) const;
  TVxLayout* DocumentModel() const;
  TVxObjectArray& EntityTarget();
  // Takes the top entry off the stack and closes its undo level; the command
  // waits in the retired list to be freed.
  void PopTop();
  // The steps after a pop: reactivate the command below or reset the idle
  // command, repaint, notify.
  void AfterPop();
  void PopFinished();
  void FreeRetired();

  std::string FName;
  bool FModelType = true;
  TColor FBackColor = 0;
  bool FPreviewMode = false;
  std::unique_ptr<TVxAxes> FAxes;
  std::unique_ptr<TVxViewPort> FViewPort;
  std::unique_ptr<TVxObject> FOwnEntities;
  TVxObject* FEntities = nullptr;
  TPoint2D FPaperLimMin{0, 0};
  TPoint2D FPaperLimMax{DefaultPaperWidth, DefaultPaperHeight};
  TVxPlotConfig FPlotConfig;
  IVxDrawPanel* FDrawPanel = nullptr;
  std::unique_ptr<TVxDrafting> FDrafting;
  // What the paper view waits for until a panel shows the layout: a fit
  // made without a panel was made for a size no panel has (a panel keeps
  // the scale of a view when it takes it, which would shrink or grow the
  // sheet), and is made again for the panel; a view read from a file is
  // kept unless the sheet and what is drawn on it would be lost in it.
  enum class TPanelFit : uint8_t { None, All, Extents, Stored };
  TPanelFit FPanelFit = TPanelFit::None;
  void NotePanelFit(TPanelFit Fit);
  // The sheet with what is drawn on paper.
  TRect2D PaperExtents() const;

  TVxActionStack FStack;
  mutable std::unique_ptr<IVxAction> FIdle;
  // Popped commands waiting to be freed: those popped inside an input event
  // go when it returns, the others on the next turn of the event loop.
  std::vector<std::unique_ptr<IVxAction>> FRetired;
  std::vector<std::unique_ptr<IVxAction>> FRetiredIdle;
  int32_t FDispatchDepth = 0;
  bool FConstructing = false;
  bool FConstructedFinish = false;
  // Frees commands retired outside any input event on the next turn of the
  // event loop.
  std::unique_ptr<TVxSingleShot> FRetireTimer;

  bool FUpdating = false;
  uint64_t FSeenSharedChanges = ~uint64_t(0);
  int32_t FDisplayListBuilds = 0;
  TVxDisplayList FDisplayList;
  // The places in FDisplayList of the entities that follow the view
  // (FollowsView), among its first FFollowersFound places: a new view asks
  // these alone (FollowViewScale), and finds those of places appended
  // since.
  std::vector<uint32_t> FFollowers;
  size_t FFollowersFound = 0;
  // The places in FDisplayList of the entities without end, among its
  // first FUnboundedFound places.
  std::vector<uint32_t> FUnbounded;
  size_t FUnboundedFound = 0;
  TVxEntityGrid FDisplayIndex;
  // The index of the list is to be built ahead: the next paint of the
  // panel arms FIndexTimer (see BuildIndexAhead).
  bool FIndexAhead = false;
  std::unique_ptr<TVxSingleShot> FIndexTimer;
  // Paints the display list (its buffers are kept from frame to frame).
  std::unique_ptr<TVxDisplayPainter> FPainter;
  // What the entries of the display list paint in every view.
  TVxPaintCache FPaintCache;
  // Whether the display list holds every entity that may be shown: no entity
  // was left out for its bounds when it was collected.  A pan, or a view
  // that takes in the whole view the list was collected for, then keeps the
  // list and its index.
  bool FListHoldsAll = false;
  // The view the display list was last collected for.
  TRect2D FCollectedRect{};
  // The view the panel's back buffer was last painted in as a whole, with
  // the display list of that view; unset once a part of it was painted in
  // another view or with the list of another view.
  bool FShownValid = false;
  TVxPixelMap FShownMap;
  double FShownWidth = 0;
  double FShownHeight = 0;
  // After a scroll: the rectangles the panel paints again, the entities of
  // the display list that may paint into them (in list order), and what
  // they were found for.
  bool FScrollValid = false;
  std::vector<TRect> FScrollParts;
  // Per part, the regions whose entities paint into it (one bit each), and
  // per region the places in the display list of those entities, in order.
  std::vector<uint32_t> FScrollPartRegions;
  std::vector<std::vector<uint32_t>> FScrollRegions;
  size_t FScrollListSize = 0;
  int32_t FScrollBuilds = 0;
  uint64_t FScrollBoundsGeneration = 0;
  std::unique_ptr<TVxSelection> FSelectionObj;
  bool FGripsOn = true;
  TPoint2D FCurrentPoint{0, 0};
  std::optional<TPoint2D> FLastPoint;
  std::unique_ptr<TVxTimer> FRegenTimer;
  // Reused by FindGripPoints.
  TVxGripPointArray FGripBuffer;
  // Plot settings kept between the print dialog and picking its window.
  std::optional<TVxPlotConfig> FSavedPlotConfig;
};

// Paper size in whole millimetres for plot settings, as oriented: the named
// printer (else the current one) with the settings' paper, or without any
// printer the standard paper table (297 x 210 for an unknown code), width
// and height swapped for landscape.
void GetPlotPaperSize(const TVxPlotConfig& Config, int32_t& Width, int32_t& Height);

// Whether the settings' paper is a custom one: the custom code (256), or a
// code that neither the printer the settings name (else the current one)
// nor the standard paper table holds.  A custom paper has the size of the
// sheet it is set up on.
bool IsCustomPlotPaper(const TVxPlotConfig& Config);

// Whether the settings ask for a plot window: a valid rectangle of some
// width and some height (a window of zero extent counts as none).
bool HasPlotWindow(const TVxPlotConfig& Config);

// The viewport frame for a paper of Width x Height (in the settings' paper
// unit): 40 mm less along the width, the paper's proportion of that along
// the height, or the plot window's proportion inside the same margins.  Never negative; a paper
// without width or height gives no frame.
void GetPaperFrameSize(double PaperWidth, double PaperHeight, const TVxPlotConfig& Config,
                       double& FrameWidth, double& FrameHeight);

// The drawing rectangle a viewport of ViewWidth x ViewHeight shows for the
// model extents R: R widened to the viewport's proportion, or (0, 0, 2 x
// width, 2 x height) without extents, then one unit wider on each side and
// one unit of the proportion higher.
TRect2D GetViewPortFitRect(const TRect2D& R, double ViewWidth, double ViewHeight);
