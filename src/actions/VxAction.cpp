/*
 * Supplies the neutral defaults of a command and its route to the drawing. The event handlers here
 * do nothing, so a command overrides just those it needs. The helpers look up the layout through
 * GetLayout at each call, or go to the document directly, and forward the request. The boolean
 * ones turn a missing document or layout into false, so a command can run its steps without
 * testing for either. Messages to the user go through Prompt, which PromptStep, LogAnswer and
 * Refuse build on.
 */
#include "VxAction.h"

#include <cmath>

#include "VxCommandInput.h"
#include "VxDrafting.h"
#include "VxStrings.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxNumbers.h"
#include "VxUnits.h"

TVxAction::TVxAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string&)
    : FDocument(ADocument), FLayout(ALayout) {
  FTag = GetInitialTag();
}

// The document and layout are held as plain pointers and are not freed here.
TVxAction::~TVxAction() = default;

void TVxAction::SetActive(bool Value) {
  // Without this test a second deactivation would overwrite the saved style with whatever cursor
  // the layout shows by then. FActive starts out true, so the first call that has an effect is a
  // deactivation, and the style is saved before it is ever restored.
  if (FActive == Value) return;
  TVxLayout* L = GetLayout();
  if (!Value) {
    if (L) FSavedCursorStyle = L->XCursorStyle();
  } else if (L) {
    L->SetXCursorStyle(FSavedCursorStyle);
  }
  FActive = Value;
}

bool TVxAction::CommandInput(const std::string&) { return false; }

void TVxAction::MouseEvent(TVxLayout*, TVxMouseKind, TMouseButton, TShiftState, const TPoint2D&,
                           const TPoint&) {}

void TVxAction::KeyEvent(TVxLayout*, int32_t, TShiftState, uint16_t) {}

void TVxAction::DblClick(TVxLayout*, const TPoint&) {}

void TVxAction::Paint(TVxLayout*, TVxCanvas*) {}

// Each permission is one bit, numbered by its enum value, and values outside 0 to 5 read as not
// set. The initial flags 9 are binary 1001: 9 >> 3 is 1, so permission 3 is on, while 9 >> 1 is 4,
// whose low bit is 0, so permission 1 is off.
bool TVxAction::GetDraftingFlag(TVxActionPermission Permission) const {
  const int32_t Index = static_cast<int32_t>(Permission);
  return Index >= 0 && Index <= 5 && ((FDraftingFlags >> Index) & 1) != 0;
}

// ---------------------------------------------------------------------------
// Context

TVxLayout* TVxAction::GetLayout() const {
  // A command without a layout of its own follows the document, so its answer can change between
  // two calls when another layout becomes active.
  if (FLayout) return FLayout;
  return FDocument ? FDocument->ActiveLayout() : nullptr;
}

TVxBlocks* TVxAction::GetBlocks() const { return FDocument ? FDocument->Blocks() : nullptr; }

TVxTextStyles* TVxAction::GetTextStyles() const {
  return FDocument ? FDocument->TextStyles() : nullptr;
}

TPoint2D TVxAction::GetCursorPoint() const {
  TVxLayout* L = GetLayout();
  return L ? L->CurrentPoint() : TPoint2D{0, 0};
}

double TVxAction::GetPixelsPerUnit() const {
  TVxLayout* L = GetLayout();
  // The fallback of 1.0 keeps a conversion from pixels to units defined, since a caller may divide
  // by it.
  return L ? L->GetActiveAxes()->GetPixelPerValue(0) : 1.0;
}

TColor TVxAction::GetContrastColor() const {
  TVxLayout* L = GetLayout();
  if (!L) return clWhite;
  TColor Back = L->BackColor();
  // These two are compared before ColorToRGB, because after the conversion they could not be told
  // from an ordinary colour.
  if (Back == clAppWorkSpace || Back == clNone) return clBlack;
  // The exclusive or flips all 24 colour bits: a background of 0x202020 gives 0xDFDFDF.
  return ColorToRGB(Back) ^ 0xFFFFFF;
}

// ---------------------------------------------------------------------------
// Drafting and cursor

void TVxAction::SetDraftingFlag(TVxActionPermission Permission, bool Value) {
  const int32_t Index = static_cast<int32_t>(Permission);
  // Setting a flag to the value it already has stops here, so it does not drop the tracking state
  // either.
  if (Index < 0 || Index > 5 || GetDraftingFlag(Permission) == Value) return;
  if (Value)
    FDraftingFlags |= 1 << Index;
  else
    FDraftingFlags &= ~(1 << Index);
  // Tracking starts afresh from the next point: the base point and the
  // tracking state of the drafting aids are dropped.
  if (Permission == TVxActionPermission::Polar && FDocument)
    if (TVxLayout* Active = FDocument->ActiveLayout()) {
      Active->ClearLastPoint();
      Active->Drafting()->ResetTracking(false);
    }
}

void TVxAction::SetLastPoint(const TPoint2D& P) {
  if (TVxLayout* L = GetLayout()) L->SetLastPoint(P);
}

bool TVxAction::SetCursorStyle(TVxCursorStyle Style) {
  TVxLayout* L = GetLayout();
  if (!L) return false;
  L->SetXCursorStyle(Style);
  return true;
}

void TVxAction::Invalidate() {
  // What a command draws is painted over the drawing; the entities it
  // changes repaint their own regions.
  if (TVxLayout* L = GetLayout(); L && FActive) L->InvalidateOverlay();
}

// An inactive command cannot end anything: the layout pops what is on top of its stack, which
// would then be another command.
bool TVxAction::Finish() {
  TVxLayout* L = GetLayout();
  if (!FActive || !L) return false;
  return L->FinishAction();
}

// ---------------------------------------------------------------------------
// Command-line text

bool TVxAction::Prompt(const std::string& Text, TVxPromptKind Kind) {
  return FDocument && FDocument->Prompt(Text, Kind);
}

void TVxAction::PromptStep(const std::string& Answered, const std::string& Given,
                           const std::string& Next) {
  // The answer is logged before the next prompt is set, so the history keeps the order of the
  // dialogue.
  LogAnswer(Answered, Given);
  Prompt(Next, pkCmd);
}

void TVxAction::LogAnswer(const std::string& Answered, const std::string& Given) {
  Prompt(Answered + ": " + Given, pkLog);
}

bool TVxAction::Refuse(const std::string& Text) {
  Prompt(Text, pkLog);
  // The answer is false whatever Prompt returned, so that an input handler can refuse and leave in
  // one statement.
  return false;
}

// No keywords are passed, and whatever is read as neither Enter nor a point counts as an invalid
// point. Point is written only on success, so the caller's value survives a refusal.
bool TVxAction::ReadPoint(const std::string& Text, TPoint2D& Point, const TVxInputBase& Where) {
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) return Refuse(VxPointNeeded);
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  Point = In.Point;
  return true;
}

// Lengths and angles go through the drawing's units (unit, precision, angle
// base and direction); without a document, fixed notation with three
// decimals.
std::string TVxAction::FormatLength(double Value) const {
  if (const TVxUnits* U = FDocument ? FDocument->Units() : nullptr) return U->FormatLength(Value);
  // Past 1e15 the fixed form's digits are only noise.
  if (std::isfinite(Value) && std::fabs(Value) >= 1e15) return FloatToStrG(Value, 15);
  // NaN and the infinities come here too, since the test above lets only finite values through.
  return FloatToStrF(Value, 3);
}

std::string TVxAction::FormatDefault(double Value) const {
  return VxDefaultValueText(Value, FormatLength(Value));
}

std::string TVxAction::FormatAngle(double Value) const {
  if (const TVxUnits* U = FDocument ? FDocument->Units() : nullptr) return U->FormatAngle(Value);
  return FloatToStrF(Value, 3);
}

std::string TVxAction::FormatPoint(const TPoint2D& P) const {
  // Both coordinates take the length format, so without a document the point 1, 2 reads "(1.000,
  // 2.000)".
  return "(" + FormatLength(P.X) + ", " + FormatLength(P.Y) + ")";
}

// The text is parsed into a local, so a failed parse cannot disturb Angle. Without units the
// trimmed text is taken as a plain number and used as it stands.
bool TVxAction::ParseAngle(const std::string& Text, double& Angle) const {
  double V = 0;
  if (const TVxUnits* U = FDocument ? FDocument->Units() : nullptr) {
    if (!U->ParseAngle(Text, V)) return false;
  } else if (!TryStrToFloat(vxtext::Trim(Text), V)) {
    return false;
  }
  Angle = V;
  return true;
}

// ---------------------------------------------------------------------------
// Entities and selection

bool TVxAction::AddEntity(std::unique_ptr<TVxEntity>& Entity) {
  TVxLayout* L = GetLayout();
  if (!L || !Entity) return false;
  // The list takes the entity only when it answers True; otherwise it
  // stays with the caller.
  std::unique_ptr<TVxObject> Obj(Entity.release());
  // Entity is empty during this call because ownership has moved to Obj, the base type the layout
  // expects. Whatever is still in Obj afterwards was not taken and goes back to the caller; the
  // cast down is valid because Obj was filled from a TVxEntity.
  const bool Added = L->AddEntity(Obj);
  if (Obj) Entity.reset(static_cast<TVxEntity*>(Obj.release()));
  return Added;
}

bool TVxAction::AddEntities(std::vector<std::unique_ptr<TVxEntity>>& Entities) {
  TVxLayout* L = GetLayout();
  // The cast gives null when the layout's active list is of another type, which is answered like a
  // missing layout, with Entities untouched.
  auto* List = L ? dynamic_cast<TVxEntities*>(L->GetActiveEntities()) : nullptr;
  if (!List || Entities.empty()) return false;
  const bool Added = List->AddEntities(std::move(Entities));
  // A vector that has been moved from need not be empty, so it is emptied explicitly.
  Entities.clear();
  return Added;
}

bool TVxAction::RemoveEntity(TVxEntity* Entity) {
  TVxLayout* L = GetLayout();
  return L && Entity && L->RemoveEntity(Entity);
}

TVxEntity* TVxAction::GetEntityAtPoint(const TPoint2D& P) const {
  TVxLayout* L = GetLayout();
  return L ? L->PickEntity(P) : nullptr;
}

bool TVxAction::SelectEntity(TVxEntity* Entity) {
  TVxLayout* L = GetLayout();
  return L && L->SelectEntity(Entity);
}

bool TVxAction::SelectEntities(const TVxEntityArray& Entities) {
  TVxLayout* L = GetLayout();
  return L && L->SelectEntities(Entities);
}

bool TVxAction::UnselectEntity(TVxEntity* Entity) {
  TVxLayout* L = GetLayout();
  return L && L->UnselectEntity(Entity);
}

bool TVxAction::ClearSelection() {
  TVxLayout* L = GetLayout();
  if (!L) return false;
  L->ClearSelection();
  // True says that there was a layout, not that something had been selected.
  return true;
}

bool TVxAction::EraseSelection() {
  TVxLayout* L = GetLayout();
  return L && L->EraseSelection();
}

// The copy stays as it is while a command changes the selection in a loop over it; the list from
// GetSelectionList would change underneath.
TVxEntityArray TVxAction::GetSelectedEntities() const {
  const TVxEntityArray* List = GetSelectionList();
  return List ? *List : TVxEntityArray{};
}

TVxEntityArray TVxAction::GetSelectedToCopy() const {
  TVxLayout* L = GetLayout();
  return L ? L->GetSelectedToCopy() : TVxEntityArray{};
}

bool TVxAction::TellFrameAlone() {
  TVxLayout* L = GetLayout();
  const TVxEntityArray* Selected = GetSelectionList();
  // The size is tested before front(), which needs a list that is not empty. A frame selected
  // together with other entities answers false, so the command goes on.
  if (!L || !Selected || Selected->size() != 1 || !L->IsViewPortFrame(Selected->front()))
    return false;
  Refuse(VxViewPortFrameRefused);
  return true;
}

bool TVxAction::IsViewPortFrame(const TVxEntity* E) const {
  TVxLayout* L = GetLayout();
  return L && L->IsViewPortFrame(E);
}

const TVxEntityArray* TVxAction::GetSelectionList() const {
  TVxLayout* L = GetLayout();
  return L ? &L->GetSelectedList() : nullptr;
}

// ---------------------------------------------------------------------------
// Document

bool TVxAction::ExecCommand(const std::string& Text) {
  return FDocument && FDocument->ExecCommand(Text);
}

bool TVxAction::BeginUndo(const std::string& Name) {
  // False also stands for a missing document, in which case no group was opened.
  return FDocument && FDocument->BeginUndoGroup(Name);
}

bool TVxAction::EndUndo() { return FDocument && FDocument->EndUndoGroup(); }

bool TVxAction::Undo() { return FDocument && FDocument->Undo(); }

bool TVxAction::Redo() { return FDocument && FDocument->Redo(); }
