// The drawing document: it owns its symbol tables, blocks, layouts, the
// command registry, the options and the undo/redo manager, and keeps the
// registry from object identifier to registered object.  It is the document
// side of the change protocol, the command dispatcher and the prompt channel.
//
// Parts whose classes live in other units (tables, blocks, layouts, the
// clipboard, ...) sit in part slots and are reached through the small
// interfaces below, so the document works with whatever parts exist.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "VxActionRegistry.h"
#include "VxObjectRegistry.h"
#include "VxDraftingFlags.h"
#include "VxEntityIntf.h"
#include "VxObject.h"
#include "VxOptions.h"
#include "VxPanelIntf.h"
#include "VxUndo.h"

class IVxAction;
class TVxLayout;
class TVxReadContext;
class TVxLayouts;
class TVxTableBase;
class TVxLayers;
class TVxLayer;
class TVxColors;
class TVxColor;
class TVxLineTypes;
class TVxLineType;
class TVxLineWeights;
class TVxPointStyle;
class TVxUnits;
class TVxTextStyles;
class TVxDimStyles;
class TVxBlocks;
class TVxCCP;
class TVxTextStyle;
class TVxDimStyle;
class TVxHatchPatterns;

enum TVxPromptKind : uint8_t {
  pkCmd = 0,  // the current prompt of the command line
  pkLog = 1,  // a line of the command-line history
  pkHint = 2  // a hint that only reaches the event
};

// Opening and closing undo groups (dialogs and combo boxes that change
// several properties as one step).
class IVxUndoBracket {
 public:
  virtual ~IVxUndoBracket() = default;
  virtual bool BeginUndoGroup(const std::string& Name) = 0;
  virtual bool EndUndoGroup() = 0;
  virtual bool Undo() = 0;
  virtual bool Redo() = 0;
};

// Cut, copy and paste of entities.
class IVxClipboard {
 public:
  virtual ~IVxClipboard() = default;
  virtual bool Cut() = 0;
  virtual bool Copy() = 0;
  // Fresh copies of the clipboard's entities for pasting.
  virtual void GetEntities(std::vector<std::unique_ptr<TVxObject>>& Entities) = 0;
};

// The command-line control as the document sees it (not owned).
class IVxCmdLine {
 public:
  using TTextCallback = std::function<void(IVxCmdLine* Sender, const std::string& Text)>;
  virtual ~IVxCmdLine() = default;
  // The callback that receives the trimmed submitted text ("*" after Esc);
  // the control calls it after its own published event.
  virtual void SetTextCallback(TTextCallback Callback) { (void)Callback; }
  // Appends a history line (a blank text is ignored).
  virtual void AddLog(const std::string& Text) = 0;
  // Makes Text the prompt and empties the input.
  virtual void SetCommandName(const std::string& Text) = 0;
};

// What the document asks of the active layout.
class IVxActiveLayout {
 public:
  virtual ~IVxActiveLayout() = default;
  // The class of the command on top of the stack, or of the idle command.
  virtual const TVxActionClass* GetCurrentActionClass() const = 0;
  // Starts a command; a command the layout starts opens and closes its own
  // undo group.
  virtual bool StartAction(const TVxActionClass* Cls, const std::string& Args) = 0;
  // Esc: may end only a view command that lies over a running command.
  virtual void CancelActions() = 0;
  // Before an ordinary command starts: cancels every running command.
  virtual void CancelAllActions() { CancelActions(); }
  // The command on top of the stack, or the idle command; nullptr for none.
  virtual IVxAction* GetCurrentAction() const { return nullptr; }
  virtual bool IsIdle() const = 0;
  // Text typed while a command runs; empty means Enter.
  virtual void SendActionText(const std::string& Text) = 0;
  virtual void ClearSelection() = 0;
  // The layout's drafting aids and their switches.
  virtual TVxObject* GetDrafting() const = 0;
  virtual bool GetDraftingFlag(TVxDraftingFlag Flag) const = 0;
  virtual void SetDraftingFlag(TVxDraftingFlag Flag, bool Value) = 0;
};

// A part that holds entity lists (layouts, blocks): visits every entity of
// every list it holds until Visit answers False; answers False when stopped.
// The layout collection visits the lists its layouts currently edit.
class IVxEntitySource {
 public:
  virtual ~IVxEntitySource() = default;
  virtual bool ForEachEntity(const std::function<bool(TVxObject* Entity)>& Visit) const = 0;
};

// The layout collection as the document's command side sees it (the
// layouts themselves are reached typed, through TVxDocument::Layouts).
class IVxLayoutList {
 public:
  virtual ~IVxLayoutList() = default;
  // The active layout as an object (compared with event senders) and as
  // the command host; nullptr for none.
  virtual TVxObject* GetActiveLayout() const = 0;
  virtual IVxActiveLayout* GetActiveHost() const = 0;
  // Keeps the model and the first paper layout, reset; removes the others.
  virtual void ClearLayouts() = 0;
};

// The block table as the document sees it.
class IVxBlockList {
 public:
  virtual ~IVxBlockList() = default;
  virtual void ClearBlocks() = 0;
  // Loads the arrowhead blocks that dimensions and leaders draw with.
  virtual bool LoadArrowBlocks() = 0;
};

// The point style as the point-style dialog command reads and writes it.
class IVxPointStyleValues {
 public:
  virtual ~IVxPointStyleValues() = default;
  virtual void GetPointStyle(int32_t& Mode, double& Size, bool& DrawingUnits) const = 0;
  virtual void SetPointStyle(int32_t Mode, double Size, bool DrawingUnits) = 0;
};

// Line-weight settings as the document uses them.
class IVxLineWeightValues {
 public:
  virtual ~IVxLineWeightValues() = default;
  virtual int32_t GetActiveWeight() const = 0;
  virtual bool SetActiveWeight(int32_t Weight) = 0;
};

// The part slots, in construction order.
enum class TVxDocPart : uint8_t {
  Clipboard,
  Layers,
  Colors,
  LineTypes,
  LineWeights,
  PointStyle,
  TextStyles,
  DimStyles,
  Units,
  Blocks,
  HatchPatterns,
  Layouts,
  Count
};

using TVxPromptEvent =
    std::function<void(TVxObject* Sender, const std::string& AValue, TVxPromptKind AKind)>;
using TVxBeforeModifyEvent = std::function<void(TVxObject* Sender, TVxObject* AObj,
                                                const std::string& APropName, bool& AAllow)>;
using TVxAfterModifyEvent =
    std::function<void(TVxObject* Sender, TVxObject* AObj, const std::string& APropName)>;
using TVxLayoutEvent = std::function<void(TVxObject* Sender, TVxLayout* Layout)>;
using TVxLayoutAllowEvent = std::function<void(TVxObject* Sender, TVxLayout* Layout, bool& Allow)>;
using TVxPaintEvent = std::function<void(IVxDrawPanel* Sender, TVxCanvas* ACanvas)>;
using TVxMousePointEvent =
    std::function<void(IVxDrawPanel* Sender, TVxMouseKind AKind, TMouseButton AButton,
                       TShiftState AShift, const TPoint& APoint, const TPoint2D& APoint2D)>;
using TVxProgressEvent = std::function<void(TVxObject* Sender, int32_t AProgress,
                                            int32_t AProgressMax, const std::string& AMsg)>;

class TVxDocument : public TVxObject, public IVxUndoBracket, public IVxClipboard {
  Q_GADGET
  // The active items and the tables, as the properties panel shows them.
  Q_PROPERTY(TVxDimStyle* ActiveDimStyle READ ActiveDimStyle WRITE SetActiveDimStyle)
  Q_PROPERTY(TVxTextStyle* ActiveTextStyle READ ActiveTextStyle WRITE SetActiveTextStyle)
  Q_PROPERTY(TVxColor* ActiveColor READ ActiveColor WRITE SetActiveColor)
  Q_PROPERTY(TVxLineType* ActiveLineType READ ActiveLineType WRITE SetActiveLineType)
  Q_PROPERTY(int ActiveLineWeight READ ActiveLineWeight WRITE SetActiveLineWeight)
  Q_PROPERTY(TVxLayer* ActiveLayer READ ActiveLayer WRITE SetActiveLayer)
  Q_PROPERTY(TVxLayout* ActiveLayout READ ActiveLayout WRITE SetActiveLayout)
  Q_PROPERTY(TVxLayers* Layers READ Layers)
  Q_PROPERTY(TVxColors* Colors READ Colors)
  Q_PROPERTY(TVxLineTypes* LineTypes READ LineTypes)
  Q_PROPERTY(TVxTextStyles* TextStyles READ TextStyles)
  Q_PROPERTY(TVxDimStyles* DimStyles READ DimStyles)
  Q_PROPERTY(double ViewHeight READ ViewHeight)
  Q_PROPERTY(double ViewWidth READ ViewWidth)

 public:
  // State word values.
  static constexpr int32_t dsIdle = 0;
  static constexpr int32_t dsCreating = 1;
  static constexpr int32_t dsClearing = 2;
  static constexpr int32_t dsLoading = 4;
  static constexpr int32_t dsImporting = 5;

  TVxDocument();
  ~TVxDocument() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  int32_t Ver() const { return FVer; }
  int32_t State() const { return FState; }
  // Used by the file readers (loading, importing) and restored by them.
  void SetState(int32_t Value) { FState = Value; }
  // Tests one bit of the State word by index (0 creating, 1 clearing,
  // 2 loading); any other index answers False.
  bool IsInState(int32_t Index) const;

  // The identifier registry.
  int32_t IDSeed() const { return FIDSeed; }
  void SetIDSeed(int32_t Value) { FIDSeed = Value; }
  int32_t NextID();
  // Empties the registry and registers the document and its parts again;
  // the counter restarts at 512, or above the highest identifier the
  // drawing's content still holds (table items, blocks and their entities,
  // layouts, registered objects of the content), so that no identifier
  // handed out later is one in use.
  bool ResetIDs();
  // The highest identifier the drawing's content holds, 0 for none.
  int32_t HighestContentID() const;
  bool RegisterObject(TVxObject* Obj);
  bool UnregisterObject(TVxObject* Obj);
  // Makes room for Count more registered objects (a loader that knows how
  // many objects follow).
  void ReserveObjects(size_t Count);
  // The registered object under ID, nullptr when none.
  TVxObject* FindObject(int32_t ID) const;
  // Whether the registry holds Obj itself under its identifier.
  bool IsObjectHeld(const TVxObject* Obj) const;
  // Whether a change notice of Obj (an object of this document) would do
  // anything here: the document is being cleared (changes are refused), a
  // change listener is set, Obj is held, or Obj is no entity, entity list
  // or part of an entity (its changes count as shared changes).
  bool HearsChangesOf(const TVxObject* Obj) const;
  int32_t RegisteredCount() const { return static_cast<int32_t>(FRegistry.Count()); }
  // Makes the layouts' inserts anew from their blocks, after what a block
  // shows changed; Record: whether each insert's change is an undo record
  // (False where the change that made it is recorded on its own, as a
  // style's that its dimensions in blocks follow).
  void RefreshInserts(bool Record = true);
  // An entity element whose kind (its TypeID attribute) the program does
  // not know was skipped while a file was read: told on the command line
  // once the read is complete.
  void NoteSkippedEntity(const std::string& TypeID);
  // An entity whose bounds lie past the range of doubles (a record written
  // with an infinite value or none) was left out of the file being read:
  // told in the same way.
  void NoteOutOfRangeEntity() { ++FOutOfRangeEntities; }
  void UndoFindObject(TVxObject* Sender, int32_t ID, TVxObject*& Obj);

  // Parts.
  TVxUndoRedo* UndoRedo() const { return FUndoRedo.get(); }
  TVxOptions* Options() const { return FOptions.get(); }
  TVxActions* Actions() const { return FActions.get(); }
  TVxObject* Part(TVxDocPart Slot) const;
  // A table part (layers, colours, line types, text and dimension styles),
  // nullptr when the slot is empty or holds no table.
  TVxTableBase* Table(TVxDocPart Slot) const;
  // Puts a part into its slot (replacing and freeing what was there),
  // attached to this document and registered.
  void InstallPart(TVxDocPart Slot, std::unique_ptr<TVxObject> Part);

  // Active items; readers answer nullptr (line weight: -1) without their
  // table, writers do nothing then.
  TVxLayer* ActiveLayer() const;
  bool SetActiveLayer(TVxLayer* Layer);
  TVxColor* ActiveColor() const;
  bool SetActiveColor(TVxColor* Color);
  TVxLineType* ActiveLineType() const;
  bool SetActiveLineType(TVxLineType* LineType);
  int32_t ActiveLineWeight() const;
  bool SetActiveLineWeight(int32_t Weight);
  TVxTextStyle* ActiveTextStyle() const;
  bool SetActiveTextStyle(TVxTextStyle* Style);
  TVxDimStyle* ActiveDimStyle() const;
  bool SetActiveDimStyle(TVxDimStyle* Style);
  TVxLayout* ActiveLayout() const;
  // The size, in drawing units, of what the active layout shows; 0 without
  // an active layout.
  double ViewHeight() const;
  double ViewWidth() const;
  bool SetActiveLayout(TVxLayout* Layout);
  TVxLayout* GetModelLayout() const;
  // The active layout's command side, nullptr without one.
  IVxActiveLayout* ActiveLayoutHost() const;

  // The parts the document creates; nullptr when the slot holds another
  // kind of part.
  TVxLayers* Layers() const { return FTyped.Layers; }
  TVxColors* Colors() const { return FTyped.Colors; }
  TVxLineTypes* LineTypes() const { return FTyped.LineTypes; }
  TVxLineWeights* LineWeights() const { return FTyped.LineWeights; }
  TVxPointStyle* PointStyle() const { return FTyped.PointStyle; }
  TVxUnits* Units() const { return FTyped.Units; }
  TVxTextStyles* TextStyles() const { return FTyped.TextStyles; }
  TVxDimStyles* DimStyles() const { return FTyped.DimStyles; }
  TVxHatchPatterns* HatchPatterns() const { return FTyped.HatchPatterns; }
  // The block table and the in-process clipboard.
  TVxBlocks* Blocks() const { return FTyped.Blocks; }
  TVxCCP* Clipboard() const { return FTyped.Clipboard; }

  // A new, empty drawing.
  bool Clear();
  // A new drawing as the program starts with one: Clear, with the layouts
  // a new document has under their names; the panel's tabs follow.  The
  // clipboard keeps what was copied: its copies hold their own tables.
  bool NewDrawing();
  // Reads a drawing into new content: the drawing's tables, blocks,
  // layouts and identifiers are put aside and the document gets the
  // content of a new document, which Read fills.  When Read answers True
  // the read content stays (in the same table objects as before) and the
  // old one is freed, with the undo history and the clipboard emptied as
  // after any open; when it answers False or raises, what it read is freed
  // and the drawing, its undo history and its identifiers are back as they
  // were (the exception passes on).  The read runs in the state the
  // caller gave the document (the import state when it was idle: nothing
  // read is recorded for undo).
  bool ReadIntoNewContent(const std::function<bool()>& Read);
  // While set, the drawing a read replaces is not freed by the read but
  // kept aside (nothing reaches it any more) until FreeReplacedContent, so
  // that a window can show the drawing read before freeing the old one;
  // the next read, Clear and the document's end free it too.
  void SetKeepReplacedContent(bool Value) { FKeepReplaced = Value; }
  // Frees the drawing kept aside; false when none was kept.
  bool FreeReplacedContent();
  // True while the document frees a whole drawing that nothing reaches
  // and no registry of it holds (a drawing a read replaced, the document's
  // own end): nobody can hear of an object of it leaving, so an entity
  // list frees its entities without a removal notice for each.
  bool FreesUnheldContent() const { return FFreeingUnheld && FState == dsClearing; }

  // Status bits of the table items for the table dialogs: 1 active, 2 unused.
  void UpdateLayersStatus();
  void UpdateLineTypesStatus();
  void UpdateTextStylesStatus();
  void UpdateDimStylesStatus();

  // The document side of the change protocol.
  bool BeforeObjectModify(TVxObject* Obj, const std::string& PropName, bool Record);
  void AfterObjectModify(TVxObject* Obj, const std::string& PropName, bool Record);
  // Increases with every change of an object that is neither an entity, a
  // part of one nor an entity list (layers, styles, settings): what may
  // change the look of the whole drawing.
  uint64_t SharedChanges() const { return FSharedChanges; }
  void RegisterAddedObject(TVxObject* Container, TVxObject* Child, bool Record);
  void ReleaseRemovedObject(TVxObject* Container, std::unique_ptr<TVxObject> Child, int32_t Index,
                            bool Record);

  // Command dispatch and prompts.
  bool ExecCommand(const std::string& Text);
  void CmdLineUserText(IVxCmdLine* Sender, const std::string& Text);
  // The command line after the "'" of a view command typed while another
  // command runs ("'zoom w" gives "zoom w"); empty for anything else.
  std::string TransparentViewWord(const std::string& Text) const;
  bool Prompt(const std::string& Text, TVxPromptKind Kind);
  void LayoutActionChanged(TVxObject* Layout);
  const std::string& LastCommand() const { return FLastCommand; }
  // Attaches the command line: the previous one's text callback is cleared,
  // the new one's goes to CmdLineUserText.
  void SetCmdLine(IVxCmdLine* Value);
  IVxCmdLine* CmdLine() const { return FCmdLine; }

  // IVxUndoBracket
  bool BeginUndoGroup(const std::string& Name) override;
  bool EndUndoGroup() override;
  bool Undo() override;
  bool Redo() override;

  // IVxClipboard: forwarded to the clipboard part.
  bool Cut() override;
  bool Copy() override;
  void GetEntities(std::vector<std::unique_ptr<TVxObject>>& Entities) override;

  // --- Layouts, drawing panel and the relay of panel input.
  // The layout collection, nullptr when the slot holds another kind.
  TVxLayouts* Layouts() const { return FTyped.Layouts; }
  // The entities of the lists the layouts edit, nullptr without layouts.
  IVxEntitySource* LayoutEntities() const { return FTyped.LayoutEntities; }
  // The active layout's current command (top of its stack or its idle
  // command), nullptr without one.
  IVxAction* GetCurrentAction() const;
  // Attaches the drawing panel (not owned; whoever destroys the panel or the
  // document first detaches it with nullptr): the previous panel's callbacks
  // are cleared, the active layout receives the panel, the tabs are rebuilt
  // and the panel's callbacks go to the Panel* handlers below.
  void SetDrawPanel(IVxDrawPanel* Panel);
  IVxDrawPanel* DrawPanel() const { return FDrawPanel; }
  // One tab per layout, the active one selected.
  void UpdateLayoutTabs();
  void PanelPaint(IVxDrawPanel* Sender, TVxCanvas* Canvas);
  void PanelDblClick(IVxDrawPanel* Sender, const TPoint& Pixel);
  void PanelKey(IVxDrawPanel* Sender, int32_t Kind, uint16_t& Key, TShiftState Shift);
  void PanelMouse(IVxDrawPanel* Sender, TVxMouseKind Kind, TPoint& Pixel, TShiftState Shift,
                  TMouseButton Button);
  void PanelWheel(IVxDrawPanel* Sender, TShiftState Keys, int16_t WheelDelta, int16_t X, int16_t Y);
  void PanelResize(IVxDrawPanel* Sender);
  void PanelTabChanging(IVxDrawPanel* Sender, int32_t NewTab, bool& AllowChange);
  void PanelQueryPopup(IVxDrawPanel* Sender, bool& Allow);
  void DoProgress(int32_t Progress, int32_t ProgressMax, const std::string& Msg);

  // --- Drawing files (VxDocFile.cpp)
  // The whole drawing in the native binary form: the object record, the
  // mark "KVELL.FILE", Ver, IDSeed and the parts' records; progress 15, 30,
  // 100, then -1.  Reading checks the whole record in a new document first
  // and raises EVxError on anything it cannot take (another mark, a
  // negative IDSeed, a record that does not read), with this drawing left
  // as it was; after a read the undo history is empty.
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  // The element "Document" with "Mark", "Ver" and "IDSeed" and one child
  // per part; reading refuses a root without a "Mark", or with a missing or
  // negative "Ver" or "IDSeed" (EVxError("Invlid VexelCAD XML File")), and
  // a missing child leaves that part as it was.
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;
  // False when the file cannot be written (a temporary file beside it is
  // renamed over it only after a complete write) or read; an error while
  // assembling the drawing in memory reaches the caller, and so does memory
  // that runs out in a save (std::bad_alloc).  Either way the old file and
  // the open drawing are left as they were.
  bool SaveToFile(const std::string& FileName);
  bool LoadFromFile(const std::string& FileName);
  bool SaveToXmlFile(const std::string& FileName);
  // A file that is not well-formed XML raises the XML reader's error.
  bool LoadFromXmlFile(const std::string& FileName);
  // Through the DXF writer and reader that the exchange library installs
  // (VxDocFile.h); False without them.
  bool SaveToDxf(const std::string& FileName);
  bool LoadFromDxf(const std::string& FileName);
  // Why the last LoadFromFile or LoadFromXmlFile answered False (the
  // reader's message, VxOutOfMemoryText when memory ran out); empty after a
  // load that succeeded.
  const std::string& LastFileError() const { return FLastFileError; }
  // Set by the readers the exchange library installs (VxDocFile.h).
  void SetLastFileError(const std::string& Value) { FLastFileError = Value; }
  // What the last open that succeeded found wrong with its file (a DXF
  // file cut off or damaged, read as far as it goes), for the window to
  // tell; empty when nothing was wrong.
  const std::string& LastFileWarning() const { return FLastFileWarning; }
  void SetLastFileWarning(const std::string& Value) { FLastFileWarning = Value; }
  // The pieces the inserts of a native or XML file read may make beyond
  // those the file stores (TVxPieceBudget); negative: VxMaxDrawingPieces.
  int64_t PieceLimit() const { return FPieceLimit; }
  void SetPieceLimit(int64_t Value) { FPieceLimit = Value; }

  TVxPromptEvent OnPrompt;
  TVxPaintEvent OnUserPaint;
  TVxMousePointEvent OnMousePoint;
  TVxLayoutEvent OnLayoutAdd;
  TVxLayoutEvent OnLayoutSelect;
  TVxLayoutAllowEvent OnLayoutRemove;
  TVxEntitiesEvent OnAddEntities;
  TVxEntitiesEvent OnRemoveEntities;
  TVxEntitiesEvent OnAddSelectedEntities;
  TVxEntitiesEvent OnRemoveSelectedEntities;
  TVxNotifyEvent OnRemoveAllSelecteEntities;
  TVxNotifyEvent OnAxesChanging;
  TVxNotifyEvent OnAxesChanged;
  TVxBeforeModifyEvent OnBeforeObjectModify;
  TVxAfterModifyEvent OnAfterObjectModify;
  TVxProgressEvent OnProgress;

  // Relays of the style tables' events; the sender is the table.
  std::function<void(TVxObject* Sender, TVxColor* Color)> OnColorAdd;
  std::function<void(TVxObject* Sender, TVxColor* Color)> OnColorSelect;
  std::function<void(TVxObject* Sender, TVxColor* Color, bool& Allow)> OnColorRemove;
  std::function<void(TVxObject* Sender, TVxLineType* LineType)> OnLineTypeAdd;
  std::function<void(TVxObject* Sender, TVxLineType* LineType)> OnLineTypeSelect;
  std::function<void(TVxObject* Sender, TVxLineType* LineType, bool& Allow)> OnLineTypeRemove;
  std::function<void(TVxObject* Sender, int16_t LineWeight)> OnLineWeightSelect;
  std::function<void(TVxObject* Sender, TVxLayer* Layer)> OnLayerAdd;
  // After the ByLayer entries took the new active layer's values.
  std::function<void(TVxObject* Sender, TVxLayer* Layer)> OnLayerSelect;
  std::function<void(TVxObject* Sender, TVxLayer* Layer, bool& Allow)> OnLayerRemove;

 private:
  // The layout collection of a new document and its relays.
  void CreateLayouts();
  void ConnectLayouts();
  // The relays of the tables' and layouts' events to the document's own.
  void DoColorAdd(TVxObject* Sender, TVxColor* Color);
  void DoColorSelect(TVxObject* Sender, TVxColor* Color);
  void DoColorRemove(TVxObject* Sender, TVxColor* Color, bool& Allow);
  void DoLineTypeAdd(TVxObject* Sender, TVxLineType* LineType);
  void DoLineTypeSelect(TVxObject* Sender, TVxLineType* LineType);
  void DoLineTypeRemove(TVxObject* Sender, TVxLineType* LineType, bool& Allow);
  void DoLineWeightSelect(TVxObject* Sender, int16_t LineWeight);
  void DoLayerAdd(TVxObject* Sender, TVxLayer* Layer);
  void DoLayerSelect(TVxObject* Sender, TVxLayer* Layer);
  void DoLayerRemove(TVxObject* Sender, TVxLayer* Layer, bool& Allow);
  void DoLayoutAdd(TVxObject* Sender, TVxLayout* Layout);
  void DoLayoutSelect(TVxObject* Sender, TVxLayout* Layout);
  void DoLayoutRemove(TVxObject* Sender, TVxLayout* Layout, bool& Allow);
  void DoAddEntities(TVxObject* Sender, const TVxObjectArray& Entities);
  void DoRemoveEntities(TVxObject* Sender, const TVxObjectArray& Entities);
  void DoAddSelectedEntities(TVxObject* Sender, const TVxObjectArray& Entities);
  void DoRemoveSelectedEntities(TVxObject* Sender, const TVxObjectArray& Entities);
  void DoRemoveAllSelectedEntities(TVxObject* Sender);
  void DoAxesChanging(TVxObject* Sender);
  void DoAxesChanged(TVxObject* Sender);

  bool RunBuiltIn(const std::string& Word, IVxActiveLayout* Host, bool& Result);
  void UpdateStatus(TVxDocPart Slot, int32_t FirstIndex,
                    const std::function<bool(TVxObject* Entity, TVxObject* Item)>& Uses);
  bool ForEachEntity(const std::function<bool(TVxObject* Entity)>& Visit) const;
  // The style tables: created in their order, and their events relayed.
  void CreateStyleParts();
  void ConnectStyleEvents();
  // The ByLayer entries of the colour and line-type tables and the
  // by-layer line weight take the active layer's values.
  void SyncByLayer();
  // ReadIntoNewContent; the clipboard is emptied only when EmptyClipboard.
  bool ReplaceContent(const std::function<bool()>& Read, bool EmptyClipboard);
  // Drawing files (VxDocFile.cpp): the native read itself, into the
  // content ReadIntoNewContent made; its progress reaches OnProgress and it
  // is finished off (FinishFileLoad).
  void ReadNativeRecord(TStream& Stream);
  // LoadFromXml, calling BeforeChange (which may raise to refuse the load)
  // once the whole tree has read and before the drawing is replaced.
  void LoadXmlTree(TVxXmlNode* Node, const std::function<void()>& BeforeChange);
  // What both reads share: the loading state, the emptied clipboard and
  // registry, then ReadPart(I) for each part of the file in its order.
  // Context is what the read tells its readers' replacements to.
  void ReadFileParts(TVxReadContext& Context, const std::function<void(int32_t)>& ReadPart);
  // After a complete read: the seed, the registry, the undo history, the
  // tabs and the model's view.
  void FinishFileLoad(int32_t Seed, TVxReadContext& Context);
  // Tells on the command line which entity elements the read skipped and
  // what it replaced (FramesPlaced: the viewports placed on their paper
  // again), and keeps in Context what was lost (TVxReadContext::Faults).
  void ReportSkippedEntities(TVxReadContext& Context, int64_t FramesPlaced);

  int32_t FVer = 0;
  int32_t FState = dsCreating;
  int32_t FIDSeed = 0;
  std::string FLastFileError;
  std::string FLastFileWarning;
  int64_t FPieceLimit = -1;
  TVxObjectRegistry FRegistry;
  std::unique_ptr<TVxObject> FParts[static_cast<size_t>(TVxDocPart::Count)];
  // The drawing a read replaced, while it is kept aside.
  struct TReplaced;
  std::unique_ptr<TReplaced> FReplaced;
  bool FKeepReplaced = false;
  bool FFreeingUnheld = false;
  // Set while ReplaceContent's read runs: the undo history belongs to the
  // drawing set aside, and a Clear of the new content leaves it alone.
  bool FReadingNewContent = false;
  // The parts by their class and the interfaces the document uses, taken
  // once when a part is installed; nullptr where the slot holds another
  // kind of part.
  struct TTypedParts {
    TVxLayers* Layers = nullptr;
    TVxColors* Colors = nullptr;
    TVxLineTypes* LineTypes = nullptr;
    TVxLineWeights* LineWeights = nullptr;
    TVxPointStyle* PointStyle = nullptr;
    TVxUnits* Units = nullptr;
    TVxTextStyles* TextStyles = nullptr;
    TVxDimStyles* DimStyles = nullptr;
    TVxHatchPatterns* HatchPatterns = nullptr;
    TVxBlocks* Blocks = nullptr;
    TVxCCP* Clipboard = nullptr;
    TVxLayouts* Layouts = nullptr;
    TVxTableBase* Tables[static_cast<size_t>(TVxDocPart::Count)] = {};
    IVxLayoutList* LayoutList = nullptr;
    IVxBlockList* BlockList = nullptr;
    IVxClipboard* ClipboardPart = nullptr;
    IVxLineWeightValues* Weights = nullptr;
    IVxEntitySource* LayoutEntities = nullptr;
    IVxEntitySource* BlockEntities = nullptr;
  } FTyped;
  void BindPart(TVxDocPart Slot, TVxObject* Part);
  std::unique_ptr<TVxUndoRedo> FUndoRedo;
  std::unique_ptr<TVxOptions> FOptions;
  std::unique_ptr<TVxActions> FActions;
  std::string FLastCommand;
  // Skipped entity elements of the read under way by kind: (TypeID, "")
  // for a number, (-1, text) for what is none.
  std::map<std::pair<int64_t, std::string>, int64_t> FSkippedEntities;
  int64_t FOutOfRangeEntities = 0;
  IVxCmdLine* FCmdLine = nullptr;
  IVxDrawPanel* FDrawPanel = nullptr;
  uint64_t FSharedChanges = 0;
};

// The echo test of the dispatcher: Transparent := Name begins with "'";
// True when Name (without that mark and without leading "_", while two or
// more characters remain) does not occur within Word.  An empty Name
// answers False.
bool CheckCommandName(const std::string& Name, const std::string& Word, bool& Transparent);
