// The base of every interactive command: the drawing, modify, dimension and
// inquiry commands, the view commands, the idle command and the helpers that
// commands own.  A layout keeps running commands on its stack (through the
// IVxAction interface), feeds them paint, text, key, double-click and mouse
// events and pops them when they finish.  A command reaches its document and
// layout only through the helpers below; each is safe without a document or
// a layout and then answers a neutral value.
//
// Finish is the last thing a command does; the layout pops the command after
// the event that is running returns and frees it after that, so the command
// (and an owner that called it) may still finish its own code.  A
// constructor that completes the whole command sets Finished instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "VxActionIntf.h"
#include "VxActionRegistry.h"
#include "VxCommandInput.h"
#include "VxDocument.h"
#include "VxEntityIntf.h"

class TVxLayout;

class TVxAction : public IVxAction {
 public:
  TVxAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxAction() override;
  TVxAction(const TVxAction&) = delete;
  TVxAction& operator=(const TVxAction&) = delete;

  // The command's name on the command line and of its undo group; empty
  // here.  Every command class declares its own.
  static std::string GetCommandName() { return std::string(); }

  virtual int32_t GetInitialTag() const { return 0; }

  // IVxAction
  bool Finished() const override { return FFinished; }
  bool Active() const override { return FActive; }
  // Deactivation keeps the layout's cursor style, activation restores it.
  void SetActive(bool Value) override;
  void Reset() override { FStep = 0; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  void DblClick(TVxLayout* Layout, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CanPopupMenu() const override { return true; }
  double GetLastAngle() const override { return -1.0; }
  bool GetDraftingFlag(TVxActionPermission Permission) const override;

  TVxDocument* Document() const { return FDocument; }
  int32_t Tag() const { return FTag; }
  int32_t Step() const { return FStep; }
  int32_t DraftingFlags() const { return FDraftingFlags; }
  TVxCursorStyle SavedCursorStyle() const { return FSavedCursorStyle; }

  // --- Context
  // The layout the command was started on, else the document's active one.
  TVxLayout* GetLayout() const;
  TVxBlocks* GetBlocks() const;
  TVxTextStyles* GetTextStyles() const;
  TPoint2D GetCursorPoint() const;
  double GetPixelsPerUnit() const;
  // Black on the paper colour (and on no colour), else the complement of
  // the layout's background.
  TColor GetContrastColor() const;

  // --- Drafting and cursor
  // Changing the polar tracking permission forgets the active layout's last
  // point.
  void SetDraftingFlag(TVxActionPermission Permission, bool Value);
  void SetLastPoint(const TPoint2D& P);
  bool SetCursorStyle(TVxCursorStyle Style);
  void Invalidate();
  // Ends the command when it is active: the layout pops the command on top
  // of its stack after the running event.
  bool Finish();

  // --- Command-line text
  bool Prompt(const std::string& Text, TVxPromptKind Kind);
  // One step of a dialogue on the command line: the history gets the
  // answered prompt with what was given ("指定第一点: (1, 2)"), then Next
  // becomes the prompt.  LogAnswer writes only the history line.
  void PromptStep(const std::string& Answered, const std::string& Given, const std::string& Next);
  void LogAnswer(const std::string& Answered, const std::string& Given);
  // Refuses typed input: Text ("无效的点.") goes to the history; False.
  bool Refuse(const std::string& Text);
  // A line typed where nothing but a point is taken, its relative forms
  // read from Where: True with the point; otherwise it is refused, Enter
  // with "需要点." and any other text with "无效的点.", and False.
  bool ReadPoint(const std::string& Text, TPoint2D& Point, const TVxInputBase& Where = {});
  std::string FormatLength(double Value) const;
  // A length offered as a prompt's default ("指定偏移长度 <10.0000>"): as
  // FormatLength, and a value too large or too small for that form in the
  // short general form.
  std::string FormatDefault(double Value) const;
  std::string FormatAngle(double Value) const;
  std::string FormatPoint(const TPoint2D& P) const;
  // A typed angle in the drawing's angle unit, base and direction, turned
  // into internal degrees.  False (Angle untouched) when the text is not an
  // angle; any number is one, -1 included.
  bool ParseAngle(const std::string& Text, double& Angle) const;

  // --- Entities and selection
  bool AddEntity(std::unique_ptr<TVxEntity>& Entity);
  // The whole array in one addition to the layout's edited list (one
  // entity-added event).  On True the list owns every entity and Entities
  // is left empty; on False (no layout, nothing to add) they stay with the
  // caller.
  bool AddEntities(std::vector<std::unique_ptr<TVxEntity>>& Entities);
  bool RemoveEntity(TVxEntity* Entity);
  // The entity under P as the layout picks it (a paper layout's viewport
  // frame included); nullptr when none.
  TVxEntity* GetEntityAtPoint(const TPoint2D& P) const;
  bool SelectEntity(TVxEntity* Entity);
  bool SelectEntities(const TVxEntityArray& Entities);
  bool UnselectEntity(TVxEntity* Entity);
  bool ClearSelection();
  // A copy of the selected entities in selection order.
  TVxEntityArray GetSelectedEntities() const;
  // The selected entities a command makes new entities of: the selection
  // without a paper layout's viewport frame, which belongs to its viewport
  // (TVxLayout::GetSelectedToCopy).
  TVxEntityArray GetSelectedToCopy() const;
  // Whether E is the viewport frame of the command's layout.
  bool IsViewPortFrame(const TVxEntity* E) const;
  // When the selection is the viewport frame alone, which a command that
  // makes new entities of the selection leaves out, the command line says
  // so (VxViewPortFrameRefused) and the answer is True.
  bool TellFrameAlone();
  // The selection's own list (not a copy); nullptr without a layout.
  const TVxEntityArray* GetSelectionList() const;
  // Removes the selected entities from the drawing (a selected viewport
  // frame only switches its viewport off); False when nothing went.
  bool EraseSelection();

  // --- Document
  bool ExecCommand(const std::string& Text);
  bool BeginUndo(const std::string& Name);
  bool EndUndo();
  bool Undo();
  bool Redo();

 protected:
  void SetFinished() { FFinished = true; }
  void SetStep(int32_t Value) { FStep = Value; }

 private:
  TVxDocument* FDocument;
  TVxLayout* FLayout;
  int32_t FTag = 0;
  bool FActive = true;
  int32_t FStep = 0;
  int32_t FDraftingFlags = 9;
  bool FFinished = false;
  TVxCursorStyle FSavedCursorStyle = csIdle;
};

class TVxViewAction;
class TVxDialogAction;

// The class descriptor of a command class T: its own name, whether it is a
// view or a dialog command, and its factory.
template <class T>
TVxActionClass VxMakeActionClass() {
  TVxActionClass C;
  C.CommandName = T::GetCommandName();
  C.IsViewAction = std::is_base_of_v<TVxViewAction, T>;
  C.IsDialogAction = std::is_base_of_v<TVxDialogAction, T>;
  C.Create = [](TVxDocument* D, TVxLayout* L, const std::string& A) -> std::unique_ptr<IVxAction> {
    return std::make_unique<T>(D, L, A);
  };
  return C;
}

// The one descriptor of command class T, made on first use.
template <class T>
const TVxActionClass* VxActionClassOf() {
  static const TVxActionClass Cls = VxMakeActionClass<T>();
  return &Cls;
}
