/*
 * Defines a block from the selected entities, or gives an existing block of that name new content.
 * ShowDialog is the hub: it either hands over to DefineBlock and ends, or sets FMode for picking
 * the base point or the objects, after which a click or typed point leads back to it. DefineBlock
 * first rules out a block that would contain itself and content that would leave the number range,
 * then fills the block and treats the originals as the dialog asks. The first dialog runs inside
 * the constructor, so the command may be over when that returns.
 */
#include "VxActionBlock.h"

#include <unordered_set>

#include "VxActionSelection.h"
#include "VxBlocks.h"
#include "VxCommandInput.h"
#include "VxEntityList.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxValueRange.h"
#include "geometry/VxGeo2DEdit.h"

namespace {

const char* const PointPrompt = "插入点";
const char* const ObjectsPrompt = "选择对象";

// Searches depth first through the blocks that Block refers to. If A holds an insert of B and B
// one of C, then C is found from A by way of B.
bool Reaches(const TVxBlock* Block, const TVxBlock* Target,
             std::unordered_set<const TVxBlock*>& Seen) {
  if (!Block) return false;
  if (Block == Target) return true;
  // A block met before is not searched again, which keeps shared blocks cheap and ends the
  // recursion on a cycle.
  if (!Seen.insert(Block).second || !Block->Entities()) return false;
  for (TVxEntity* E : Block->Entities()->Items())
    if (auto* R = dynamic_cast<IVxBlockReference*>(E))
      if (Reaches(R->GetBlock(), Target, Seen)) return true;
  return false;
}

// The union of the entities' bounds (those that have any) in R; false when
// none has bounds.
bool UnitedBounds(const TVxEntityArray& Entities, TRect2D& R) {
  bool Any = false;
  for (const TVxEntity* E : Entities) {
    const TRect2D& B = E->Bounds();
    // Bounds with an upper limit below the lower one mean an entity without extent; united with
    // the others they would distort the result.
    if (B.X2 < B.X1 || B.Y2 < B.Y1) continue;
    // The first bounds replace R instead of being united with it, so the caller's starting value,
    // such as a zero rectangle, does not pull the origin in.
    R = Any ? UnionRects(R, B) : B;
    Any = true;
  }
  return Any;
}

}  // namespace

TVxBlockDialogFactory& VxBlockDialogFactory() {
  static TVxBlockDialogFactory Factory;
  return Factory;
}

// A block reaches itself, so a direct insert of Target counts as well as a nested one. A null
// Target is reached by nothing.
bool VxBlockReaches(const TVxBlock* Block, const TVxBlock* Target) {
  std::unordered_set<const TVxBlock*> Seen;
  return Target && Reaches(Block, Target, Seen);
}

TVxEntity* VxFindSelfReference(const TVxEntityArray& Entities, const TVxBlock* Target) {
  if (!Target) return nullptr;
  for (TVxEntity* E : Entities)
    if (auto* R = dynamic_cast<IVxBlockReference*>(E))
      if (VxBlockReaches(R->GetBlock(), Target)) return E;
  return nullptr;
}

std::string VxSelfReferenceText(const std::string& Name) {
  return "Block \"" + Name + "\" references itself.";
}

// Tests the content as seen from the base point: bounds from 100 to 110 with a base of 100 become
// 0 to 10. Entities without bounds fit.
bool VxBlockBaseFits(const TVxEntityArray& Entities, const TPoint2D& Base) {
  TRect2D R{0, 0, 0, 0};
  const bool Any = UnitedBounds(Entities, R);
  return !Any || VxBoundsFit(VxMappedBounds(R, [&](const TPoint2D& P) {
    return TPoint2D{P.X - Base.X, P.Y - Base.Y};
  }));
}

TVxActionBlock::TVxActionBlock(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  FSelection->SetActive(false);
  if (VxBlockDialogFactory()) FForm = VxBlockDialogFactory()();
  if (!FForm || !GetLayout()) {
    SetFinished();
    return;
  }
  // The dialog gets its document before it is first shown.
  FForm->SetDocument(ADocument);
  ShowDialog();
  FInConstructor = false;
}

TVxActionBlock::~TVxActionBlock() = default;

// An end reached from the constructor's own dialog only marks the command finished; later ones go
// through Finish.
void TVxActionBlock::End() {
  if (FInConstructor)
    SetFinished();
  else
    Finish();
}

void TVxActionBlock::ShowDialog() {
  // Both pick modes are switched off before the dialog opens, so an end or a new choice starts
  // from a neutral state.
  FSelection->SetActive(false);
  FMode = bmNone;
  const uint8_t Choice = FForm->ShowModal();
  switch (Choice) {
    case IVxBlockDialog::bcOk:
      DefineBlock();
      End();
      return;
    case IVxBlockDialog::bcPickPoint:
    case IVxBlockDialog::bcSelect: break;
    default: End(); return;
  }
  // The dialog's answer is used directly as the mode, so the bc and bm constants for picking a
  // point and for selecting must keep equal values.
  FMode = Choice;
  if (FMode == bmSelect) {
    // Choosing objects starts from an empty selection; what was selected before is dropped.
    ClearSelection();
    FSelection->SetActive(true);
  }
  Prompt(FMode == bmPickPoint ? PointPrompt : ObjectsPrompt, pkCmd);
  // Snaps help to place the base point and are turned off while objects are picked.
  SetDraftingFlag(TVxActionPermission::GridSnap, FMode == bmPickPoint);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, FMode == bmPickPoint);
  SetDraftingFlag(TVxActionPermission::Ortho, false);
  SetCursorStyle(FMode == bmPickPoint ? csDraw : csPick);
  Invalidate();
}

// Redefining a block changes every insert of it, so each one is tested with the new bounds and the
// dialog's base point, not with the block's present content. Content without bounds, or a command
// without a document, passes.
bool TVxActionBlock::RedefinitionFits(const TVxBlock* Block, const TVxEntityArray& Selected) {
  // The block's new content, about its new base point, taken through each
  // insert of it in the drawing and in other blocks.
  TRect2D R{0, 0, 0, 0};
  const bool Any = UnitedBounds(Selected, R);
  TVxDocument* Doc = Document();
  if (!Any || !Doc) return true;
  const TPoint2D Origin = FForm->GetBasePoint();
  bool Fits = true;
  const auto Visit = [&](TVxObject* Obj) {
    if (const auto* I = dynamic_cast<const TVxInsert*>(Obj); I && I->Block() == Block)
      Fits = Fits && VxInsertCopiesFit(*I, R, Origin);
    return Fits;
  };
  if (IVxEntitySource* Layouts = Doc->LayoutEntities()) Layouts->ForEachEntity(Visit);
  if (auto* Blocks = dynamic_cast<IVxEntitySource*>(Doc->Blocks()); Blocks && Fits)
    Blocks->ForEachEntity(Visit);
  return Fits;
}

// The name, self-reference and range checks all come before the block is touched, so a refused
// definition leaves an existing block as it was.
void TVxActionBlock::DefineBlock() {
  TVxBlocks* Blocks = GetBlocks();
  TVxLayout* L = GetLayout();
  if (!Blocks || !L) return;
  const std::string Name = FForm->GetBlockName();
  if (Name.empty()) return;
  // The viewport frame stays its viewport's: it goes into no block and is
  // neither erased nor replaced with the objects; alone it makes no block.
  if (TellFrameAlone()) return;
  const TVxEntityArray Selected = GetSelectedToCopy();
  for (TVxEntity* E : GetSelectedEntities())
    if (IsViewPortFrame(E)) UnselectEntity(E);
  // Block is null for a new name; this decides between redefining and creating below.
  TVxBlock* Block = Blocks->IndexOfName(Name) >= 0 ? Blocks->FindByName(Name) : nullptr;
  // Redefining A with an insert of B, where B already holds an insert of A, would make A contain
  // itself without end. A new block needs no such test, as nothing can refer to it yet.
  if (Block && VxFindSelfReference(Selected, Block)) {
    Prompt(VxSelfReferenceText(Name), pkLog);
    return;
  }
  const bool Existing = Block != nullptr;
  if (Existing && !RedefinitionFits(Block, Selected)) {
    Prompt(VxValueOutOfRange, pkLog);
    return;
  }
  std::unique_ptr<TVxBlock> New;
  if (Existing) {
    // A refused modification stops here, before the old content is cleared.
    if (!Block->BeforeModify("Entities")) return;
  } else {
    New = std::make_unique<TVxBlock>();
    New->SetDocument(Document(), false);
    New->SetName(Name);
    // Block points to the new object while New owns it, so the filling below is the same for both
    // cases.
    Block = New.get();
  }
  // A redefinition refills the same block object, so inserts that point to it need no change.
  Block->Entities()->Clear();
  Block->SetOrigin(FForm->GetBasePoint());
  Block->SetDescription(FForm->GetDescription());
  // The block gets clones, so the originals stay in the drawing until the objects mode decides
  // about them. An entity that yields no clone is left out.
  for (TVxEntity* E : Selected)
    if (std::unique_ptr<TVxEntity> C = E->Clone()) Block->Entities()->AppendQuiet(std::move(C));
  // The block goes into the table before a reference to it is added.
  if (Existing)
    Block->AfterModify("Entities");
  else if (!Blocks->Add(New))
    return;
  // Mode 1 replaces the originals with an insert, mode 2 erases them, and other values keep them.
  // A new block that the table did not take never gets this far, so nothing is erased for it.
  switch (FForm->GetObjectsMode()) {
    case 1: {
      EraseSelection();
      auto Insert = CreateEntity<TVxInsert>(Document(), false);
      Insert->BeginUpdate();
      Insert->SetBlock(Block);
      // The clones keep their drawing coordinates and the origin is the base point, so an insert
      // placed at the origin, say (100,50), shows the objects where the originals stood.
      Insert->SetPosition(Block->Origin());
      Insert->EndUpdate();
      std::unique_ptr<TVxEntity> E(Insert.release());
      AddEntity(E);
      break;
    }
    case 2: EraseSelection(); break;
    default: break;
  }
  Invalidate();
}

void TVxActionBlock::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxAction::Paint(Layout, Canvas);
  if (Active() && FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

// While objects are picked the text belongs to the selection helper; otherwise a typed point sets
// the base point as a click does.
bool TVxActionBlock::CommandInput(const std::string& Text) {
  if (FSelection->Active()) return FSelection->CommandInput(Text);
  if (FMode != bmPickPoint) return false;
  // A relative point is read with its numbers as absolute coordinates.
  const TVxInput In = VxReadInput(Text);
  // Enter gives no point: it is accepted and the command goes on waiting for one.
  if (In.Is(TVxInputKind::Enter)) return true;
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  FForm->SetBasePoint(In.Point);
  ShowDialog();
  return true;
}

void TVxActionBlock::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  TVxAction::KeyEvent(Layout, Kind, Shift, Key);
  if (FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionBlock::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // The selection helper handles the event before the dialog can open, since ShowDialog switches
  // it off.
  if (FSelection->Active()) FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft && FMode == bmPickPoint) {
    FForm->SetBasePoint(Point);
    ShowDialog();
  } else if (Button == mbRight && (FMode == bmPickPoint || FMode == bmSelect)) {
    // A right click returns to the dialog without a new base point, or with the objects selected
    // so far.
    ShowDialog();
  }
}
