/*
 * Changes dimensions that already exist, through shared text and style operations and three
 * interactive commands built on them. The update and align commands let an inner selection action,
 * filtered to dimensions, collect their targets and act on the layout's selection at a right
 * click; align skips the collecting when dimensions were selected beforehand. The edit command
 * picks one dimension, drags a private copy of it and changes the real one when a place is
 * accepted. For an angle it creates an align command and forwards its input there.
 */
#include "VxActionDimEdit.h"

#include "VxActionSelection.h"
#include "VxCommandInput.h"
#include "VxDimension.h"
#include "VxEditFit.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxStrings.h"
#include "VxValueRange.h"

namespace {

constexpr const char* SelectObjectsPrompt = "选择对象";
constexpr const char* SelectDimensionPrompt = "选择标注";
constexpr const char* AlignTypePrompt =
    "指定编辑标注的类型 [左(L)/右(R)/中心(C)/默认(H)/角度(A)] <默认(H)>:";
constexpr const char* AnglePrompt = "指定标注文本的角度";
constexpr const char* FirstPointPrompt = "指定第一点";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* NewPlacePrompt =
    "指定标注文字的新位置或 [左(L)/右(R)/中心(C)/默认(H)/角度(A)]";
constexpr const char* NoDimensionPicked = "没有标注对象被选中.";
// Two points closer than this give no usable direction for an angle.
constexpr double SamePointEps = 1e-8;

// The argument up to its first blank.
std::string FirstWord(const std::string& Args) {
  // For "  left  20 " the trimmed text is cut at its first blank, giving "left"; a blank argument
  // gives an empty word, which parses as dtaNone.
  const std::string T = vxtext::Trim(Args);
  const size_t Blank = T.find_first_of(" \t");
  return Blank == std::string::npos ? T : T.substr(0, Blank);
}

// The selection takes dimensions only.
void DimensionsOnly(TVxActionSelection* Selection) {
  // The selection asks this for each candidate. The owning commands reset the handler in their
  // destructors.
  Selection->OnFilterEntity = [](TVxActionSelection*, TVxEntity* E, bool& Accept) {
    Accept = dynamic_cast<TVxDimension*>(E) != nullptr;
  };
}

std::unique_ptr<TVxLine> NewPreviewLine(TVxDocument* Doc) {
  std::unique_ptr<TVxLine> L = CreateEntity<TVxLine>(Doc, false);
  // The line is kept out of normal drawing because the command's own Paint draws it, and it stays
  // hidden until a first point is taken.
  L->SetFlag(efNormalDraw, false);
  L->SetVisible(false);
  return L;
}

// Sets all four aids to Value, so with true it turns them on: the commands start with false, and
// the angle step passes true because its points are meant to be snapped.
void ClearDimAids(TVxAction* A, bool Value) {
  for (TVxActionPermission P : {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap,
                                TVxActionPermission::Ortho, TVxActionPermission::Perpendicular})
    A->SetDraftingFlag(P, Value);
}

// The keyword suffix logged for a kind given with the command word.
const char* KindWord(uint8_t Kind) {
  switch (Kind) {
    case dtaHome: return "_h";
    case dtaAngle: return "_a";
    case dtaLeft: return "_l";
    case dtaCenter: return "_c";
    case dtaRight: return "_r";
    default: return "";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared operations

uint8_t ParseDimTextAlignKeyword(const std::string& Text) {
  const std::string T = vxtext::Lower(vxtext::Trim(Text));
  if (T.empty()) return dtaNone;
  // Whole words match anywhere in the text but single letters only alone, and the first test that
  // fits wins: "_left" gives left, "_l" gives none, and "rectangle" gives angle because it holds
  // that word.
  auto Has = [&T](const char* W) { return T.find(W) != std::string::npos; };
  if (T == "h" || Has("home")) return dtaHome;
  if (T == "a" || Has("angle")) return dtaAngle;
  if (T == "l" || Has("left")) return dtaLeft;
  if (T == "c" || Has("center")) return dtaCenter;
  if (T == "r" || Has("right")) return dtaRight;
  return dtaNone;
}

void ApplyDimTextAlign(const TVxEntityArray& Entities, uint8_t Kind) {
  for (TVxEntity* E : Entities) {
    auto* D = dynamic_cast<TVxDimension*>(E);
    if (!D) continue;
    switch (Kind) {
      case dtaHome: SetDimTextHome(D); break;
      case dtaLeft: SetDimTextLeft(D); break;
      case dtaCenter: SetDimTextCentered(D); break;
      case dtaRight: SetDimTextRight(D); break;
      default: break;
    }
  }
}

void SetDimTextHome(TVxDimension* Dimension) {
  if (!Dimension) return;
  TVxDocument* Doc = Dimension->GetDocument();
  TVxDimStyle* Style = Doc ? Doc->ActiveDimStyle() : nullptr;
  // The angle and both positions change inside one update bracket, so the dimension is not left
  // half reset between the setters.
  Dimension->BeginUpdate();
  // -1 itself: no user angle.
  if (Dimension->TextAngle() != -1) Dimension->SetTextAngle(-1);
  TVxDimTextProp* Text = Dimension->TextProp();
  Text->SetHorizontalPosition(Style ? Style->ConstTextProp()->HorizontalPosition() : htpCentered);
  Text->SetVerticalPosition(Style ? Style->ConstTextProp()->VerticalPosition() : vtpAbove);
  Dimension->EndUpdate();
}

void SetDimTextCentered(TVxDimension* Dimension) {
  if (Dimension) Dimension->TextProp()->SetHorizontalPosition(htpCentered);
}

void SetDimTextLeft(TVxDimension* Dimension) {
  // The cast also yields null for a null Dimension, so one test covers both cases.
  auto* Lines = dynamic_cast<IVxDimLinePoints*>(Dimension);
  if (!Lines) return;
  TPoint2D D1, D2;
  Lines->GetDimLinePoint1(D1);
  Lines->GetDimLinePoint2(D2);
  // The extension line with the smaller X is the left one: dimension line points at X = 10 and X =
  // 2 make the second extension line the left one.
  Dimension->TextProp()->SetHorizontalPosition(D1.X >= D2.X ? htpSecondExtensionLine
                                                            : htpFirstExtensionLine);
}

void SetDimTextRight(TVxDimension* Dimension) {
  auto* Lines = dynamic_cast<IVxDimLinePoints*>(Dimension);
  if (!Lines) return;
  TPoint2D D1, D2;
  Lines->GetDimLinePoint1(D1);
  Lines->GetDimLinePoint2(D2);
  // Mirror of the left case: with points at X = 10 and X = 2 the first extension line is the right
  // one.
  Dimension->TextProp()->SetHorizontalPosition(D1.X > D2.X ? htpFirstExtensionLine
                                                           : htpSecondExtensionLine);
}

void UpdateDimensionsFromStyle(const TVxEntityArray& Entities, TVxDimStyle* Style) {
  if (!Style) return;
  for (TVxEntity* E : Entities) {
    auto* D = dynamic_cast<TVxDimension*>(E);
    // The copy itself announces nothing: the whole dimension is recorded
    // around it, so that undo brings its own settings back.
    if (!D || !D->BeforeModify(std::string())) continue;
    UpdateDimensionFromStyle(D, Style);
    // Closes the record opened by BeforeModify. A dimension that refused BeforeModify was skipped
    // above, so the two calls stay paired.
    D->AfterModify(std::string());
  }
}

TVxKeptSelection::TVxKeptSelection(TVxDocument* ADocument, TVxLayout* ALayout) {
  // Without a given layout the document's active one is used; with neither, the kept list stays
  // empty. The items are copied, so clearing the selection later does not empty the list.
  TVxLayout* L = ALayout ? ALayout : (ADocument ? ADocument->ActiveLayout() : nullptr);
  if (L) FKeptSelection = L->Selection()->Items();
}

// ---------------------------------------------------------------------------
// dimupdate

TVxActionDimUpdate::TVxActionDimUpdate(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxDimAction(ADocument, ALayout, AArgs),
      FSelection(std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string())) {
  // The inner selection does the picking, highlighting aside from this command's own logic, and
  // puts its result in the layout's selection that the right click reads.
  DimensionsOnly(FSelection.get());
  SetCursorStyle(csPick);
  Prompt(SelectObjectsPrompt, pkCmd);
}

// The handler is taken off before the selection is destroyed, so it cannot be called during its
// teardown.
TVxActionDimUpdate::~TVxActionDimUpdate() { FSelection->OnFilterEntity = nullptr; }

bool TVxActionDimUpdate::CommandInput(const std::string& Text) {
  // Enter ends without a change; typed points pick.
  if (!vxtext::Trim(Text).empty()) return FSelection->CommandInput(Text);
  Finish();
  return true;
}

void TVxActionDimUpdate::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift,
                                  uint16_t Key) {
  if (FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionDimUpdate::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                    TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  // The right press confirms the selection and is not passed on to the inner action. The style is
  // read at this moment, so a change of the active style while selecting still counts.
  if (Kind == mkMouseDown && Button == mbRight) {
    if (Document()) {
      UpdateDimensionsFromStyle(GetSelectedEntities(), GetActiveDimStyle());
      Invalidate();
    }
    Finish();
    return;
  }
  // Other mouse events belong to the inner selection while it is active.
  if (FSelection->Active()) FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}

void TVxActionDimUpdate::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (Active() && FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

// ---------------------------------------------------------------------------
// dimalign

TVxActionDimTextAlign::TVxActionDimTextAlign(TVxDocument* ADocument, TVxLayout* ALayout,
                                             const std::string& AArgs)
    : TVxKeptSelection(ADocument, ALayout),
      TVxDimAction(ADocument, ALayout, AArgs),
      FLine(NewPreviewLine(ADocument)) {
  const std::string Word = FirstWord(AArgs);
  FKind = ParseDimTextAlignKeyword(Word);
  // The command needs some kind to apply, so an unknown word falls back here, while the log below
  // still shows the word as given.
  if (FKind == dtaNone) FKind = dtaHome;
  // The dimensions selected before the command stay selected; the rest go.
  for (TVxEntity* E : FKeptSelection)
    if (dynamic_cast<TVxDimension*>(E)) SelectEntity(E);
  FSelection = std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string());
  DimensionsOnly(FSelection.get());
  ClearAids();
  Prompt(AlignTypePrompt + Word, pkLog);
  // Preselected dimensions make the command go straight on, so for kinds other than the angle it
  // is already finished when the constructor returns. Otherwise the inner selection is switched on
  // and a right click leads to ApplyStep.
  if (GetSelectedEntities().empty()) {
    Prompt(SelectDimensionPrompt, pkCmd);
    FSelection->SetActive(true);
    SetCursorStyle(csPick);
  } else {
    ApplyStep();
  }
  // From here on End goes through Finish; the ApplyStep call above still saw the flag set and
  // could only mark the command finished.
  FBuilding = false;
}

TVxActionDimTextAlign::TVxActionDimTextAlign(TVxDocument* ADocument, uint8_t Kind,
                                             const TVxEntityArray& Entities)
    : TVxKeptSelection(nullptr, nullptr),
      TVxDimAction(ADocument, nullptr, std::string()),
      FKind(Kind),
      FLine(NewPreviewLine(ADocument)) {
  ClearAids();
  // Whatever was selected before is dropped first, so that the angle reaches the given entities
  // alone. FSelection stays null in this form, which is why the other methods test it.
  ClearSelection();
  for (TVxEntity* E : Entities) SelectEntity(E);
  ApplyStep();
  FBuilding = false;
}

TVxActionDimTextAlign::~TVxActionDimTextAlign() {
  if (FSelection) FSelection->OnFilterEntity = nullptr;
}

void TVxActionDimTextAlign::ClearAids() { ClearDimAids(this, false); }

void TVxActionDimTextAlign::End() {
  // While the constructor runs, the caller does not hold the command yet, so it is only marked as
  // finished.
  if (FBuilding)
    SetFinished();
  else
    Finish();
}

// Reached from both constructors and from a right click at step 0. An empty selection ends the
// command with nothing changed.
void TVxActionDimTextAlign::ApplyStep() {
  const TVxEntityArray Selected = GetSelectedEntities();
  if (Selected.empty()) {
    End();
    return;
  }
  // Selecting is over: once inactive, the inner action gets no more mouse or key events and is no
  // longer painted.
  if (FSelection) FSelection->SetActive(false);
  if (FKind == dtaAngle) {
    // The angle needs more input, so the command stays alive at step 1 and the change itself waits
    // for SetAngle.
    ClearDimAids(this, true);
    SetStep(1);
    SetCursorStyle(csDraw);
    Prompt(AnglePrompt, pkCmd);
    return;
  }
  ApplyDimTextAlign(Selected, FKind);
  Invalidate();
  End();
}

void TVxActionDimTextAlign::SetAngle(double Angle) {
  // The angle is brought into the normal range before it is stored, since -1 is the value that
  // means no user angle. The log shows the angle as it was given.
  const double A = FixAngle(Angle);
  for (TVxEntity* E : GetSelectedEntities())
    if (auto* D = dynamic_cast<TVxDimension*>(E)) D->SetTextAngle(A);
  LogAnswer(AnglePrompt, FormatAngle(Angle));
  Invalidate();
  End();
}

void TVxActionDimTextAlign::TakePoint(const TPoint2D& P) {
  if (Step() == 1) {
    // Both ends start at P, so the line has no length until the mouse moves; its start also serves
    // as the stored first point for step 2.
    FLine->SetXData(TSegment2D{P, P});
    FLine->SetVisible(true);
    SetLastPoint(P);
    PromptStep(FirstPointPrompt, FormatPoint(P), SecondPointPrompt);
    SetStep(2);
    Invalidate();
    return;
  }
  if (Step() != 2) return;
  const TPoint2D First = FLine->StartPoint();
  // Coinciding points are refused and the step stays 2, so the first point is kept and only the
  // second is asked again.
  if (!NotEqualPoint(First, P, SamePointEps)) {
    Refuse(VxInvalidPoint);
    return;
  }
  FLine->SetPoint(1, P);
  FLine->SetVisible(false);
  LogAnswer(SecondPointPrompt, FormatPoint(P));
  // The text angle is the direction from the first point to the second: (0, 0) to (10, 10) gives
  // 45 degrees.
  SetAngle(GetAngle(First, P));
}

bool TVxActionDimTextAlign::CommandInput(const std::string& Text) {
  const TPoint2D First = FLine->StartPoint();
  const TPoint2D Towards = FLine->EndPoint();
  TVxInputBase Where;
  // At step 2 input is read relative to the first point and the line's current end. Where holds
  // pointers to these two locals, so they have to outlive the VxReadInput call.
  if (Step() == 2) Where = TVxInputBase{&First, &Towards};
  const TVxInput In = VxReadInput(Text, {}, Where);
  // Enter comes before the step tests, so it ends the command at any step without changing a
  // dimension.
  if (In.Is(TVxInputKind::Enter)) {
    Finish();
    return true;
  }
  // At the dimension prompt typed points pick.
  if (Step() == 0) return FSelection && FSelection->CommandInput(Text);
  // A plain number is taken as the angle at step 1 alone; after the first point the second has to
  // be a point.
  if (Step() == 1 && In.Is(TVxInputKind::Number)) {
    double A = 0;
    if (!ParseAngle(In.Text, A)) return Refuse(VxInvalidPoint);
    FLine->SetVisible(false);
    SetAngle(A);
    return true;
  }
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  TakePoint(In.Point);
  return true;
}

void TVxActionDimTextAlign::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift,
                                     uint16_t Key) {
  TVxDimAction::KeyEvent(Layout, Kind, Shift, Key);
  if (FSelection && FSelection->Active()) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionDimTextAlign::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                       TShiftState Shift, const TPoint2D& Point,
                                       const TPoint& Pixel) {
  const bool Selecting = FSelection && FSelection->Active();
  // The right press is held back from the selection because it confirms the picked set below.
  if (Selecting && !(Kind == mkMouseDown && Button == mbRight))
    FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (!GetLayout()) return;
  if (Kind == mkMouseMove) {
    if (Step() == 2) {
      // The moving end follows the mouse, and CommandInput uses it as the direction for typed
      // input.
      FLine->SetPoint(1, Point);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft && (Step() == 1 || Step() == 2)) {
    TakePoint(Point);
  } else if (Button == mbRight) {
    // At step 0 a right click accepts the selection; at the angle steps it leaves without turning
    // any text.
    if (Step() == 0)
      ApplyStep();
    else
      Finish();
  }
}

void TVxActionDimTextAlign::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  if (FLine->GetVisible()) FLine->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
  if (FSelection && FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

// ---------------------------------------------------------------------------
// dimedit

TVxActionDimTextEdit::TVxActionDimTextEdit(TVxDocument* ADocument, TVxLayout* ALayout,
                                           const std::string& AArgs)
    : TVxDimAction(ADocument, ALayout, AArgs) {
  // Here dtaNone is kept and means a free drag; with a keyword the alignment is applied as soon as
  // a dimension is picked.
  FKind = ParseDimTextAlignKeyword(FirstWord(AArgs));
  ClearDimAids(this, false);
  Prompt(SelectDimensionPrompt, pkCmd);
  SetCursorStyle(csPick);
}

TVxActionDimTextEdit::~TVxActionDimTextEdit() {
  FSub.reset();
  FDrag.reset();
  // The mark set by Pick is removed however the command ended. The dimension itself is not owned
  // here, unlike the drag copy.
  if (FDimension) FDimension->SetFlag(efSelected, false);
}

bool TVxActionDimTextEdit::SubActive() const { return FSub && FSub->Active(); }

bool TVxActionDimTextEdit::Pick(const TPoint2D& P) {
  auto* D = dynamic_cast<TVxDimension*>(GetEntityAtPoint(P));
  if (!D) return false;
  FDimension = D;
  FDimension->SetFlag(efSelected, true);
  std::unique_ptr<TVxEntity> Copy = D->Clone();
  // For a moment both pointers refer to the clone; the release below leaves FDrag as sole owner.
  // If the clone is no dimension, Copy frees it and the command works without a drag picture.
  FDrag.reset(dynamic_cast<TVxDimension*>(Copy.get()));
  if (FDrag) {
    Copy.release();
    FDrag->SetFlag(efNormalDraw, false);
    FDrag->SetVisible(false);
  }
  if (FKind == dtaNone) {
    Prompt(NewPlacePrompt, pkCmd);
    SetCursorStyle(csDraw);
    SetStep(1);
  } else {
    Prompt(std::string(NewPlacePrompt) + ":" + KindWord(FKind), pkLog);
    ApplyKind(FKind);
  }
  Invalidate();
  return true;
}

void TVxActionDimTextEdit::ApplyKind(uint8_t Kind) {
  if (FDrag) FDrag->SetVisible(false);
  FDragged = false;
  if (Kind == dtaAngle) {
    // Step 2 means that the sub-command is in charge. It starts at its own step 1, since it is
    // given a dimension and needs no selecting.
    SetStep(2);
    FSub =
        std::make_unique<TVxActionDimTextAlign>(Document(), dtaAngle, TVxEntityArray{FDimension});
    return;
  }
  ApplyDimTextAlign(TVxEntityArray{FDimension}, Kind);
  Invalidate();
  Finish();
}

void TVxActionDimTextEdit::PlaceText(const TPoint2D& P) {
  if (FDrag) FDrag->SetVisible(false);
  // A text placed past the range is refused; the command asks again.
  if (std::unique_ptr<TVxEntity> Tried = FDimension->Clone()) {
    // The new place is tried on a throwaway clone, so a refusal leaves the real dimension and its
    // undo record untouched.
    static_cast<TVxDimension*>(Tried.get())->SetTextPoint(P);
    if (!VxEditFits(FDimension, *Tried, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr)) {
      // The step stays 1 and the hidden drag copy returns with the next mouse move.
      Refuse(VxValueOutOfRange);
      return;
    }
  }
  // One change for the whole drag: kinds that place their text without
  // announcing it are recorded as a whole.
  if (FDimension->BeforeModify(std::string())) {
    FDimension->SetTextPoint(P);
    // The dimension is recalculated before the record is closed, so the recorded change holds the
    // final geometry.
    FDimension->Update(nullptr);
    FDimension->AfterModify(std::string());
  }
  Invalidate();
  Finish();
}

bool TVxActionDimTextEdit::CommandInput(const std::string& Text) {
  // Once the sub-command exists it gets all typed text, Enter included, and the steps below no
  // longer apply.
  if (FSub) return FSub->CommandInput(Text);
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) {
    // The text stays where it was: the drag only moved the copy.
    if (FDrag) FDrag->SetVisible(false);
    Invalidate();
    Finish();
    return true;
  }
  if (Step() == 0) {
    if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
    if (!Pick(In.Point)) return Refuse(NoDimensionPicked);
    return true;
  }
  if (Step() != 1) return false;
  if (In.Is(TVxInputKind::Point)) {
    PlaceText(In.Point);
    return true;
  }
  // A point has been ruled out by now, so the text can only be a keyword; anything else is refused
  // and the drag goes on.
  const uint8_t Kind = ParseDimTextAlignKeyword(Text);
  if (Kind == dtaNone) return Refuse(VxPointOrKeywordNeeded);
  Prompt(std::string(NewPlacePrompt) + ":" + Text, pkLog);
  ApplyKind(Kind);
  return true;
}

void TVxActionDimTextEdit::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift,
                                    uint16_t Key) {
  if (SubActive())
    FSub->KeyEvent(Layout, Kind, Shift, Key);
  else
    TVxDimAction::KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionDimTextEdit::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                      TShiftState Shift, const TPoint2D& Point,
                                      const TPoint& Pixel) {
  // The sub-command takes over the mouse for good: even when it is no longer active, events do not
  // fall back to dragging.
  if (FSub) {
    if (FSub->Active()) FSub->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
    return;
  }
  if (Kind == mkMouseMove) {
    if (Step() == 1 && FDrag) {
      // The move changes the copy alone. FDragPoint remembers the place and FDragged that there is
      // one, so a right click can accept it; before any move a right click just ends the command.
      FDrag->SetTextPoint(Point);
      FDrag->Update(nullptr);
      FDrag->SetVisible(true);
      FDragged = true;
      FDragPoint = Point;
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (Step() == 0)
      Pick(Point);
    else if (Step() == 1)
      PlaceText(Point);
  } else if (Button == mbRight) {
    // The text keeps the place it was dragged to.
    if (Step() == 1 && FDragged)
      PlaceText(FDragPoint);
    else
      Finish();
  }
}

void TVxActionDimTextEdit::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  // The copy is excluded from normal drawing, so it appears only through this call, and only
  // between a mouse move and the next hide.
  if (FDrag && FDrag->GetVisible()) FDrag->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
  if (SubActive()) FSub->Paint(Layout, Canvas);
}
