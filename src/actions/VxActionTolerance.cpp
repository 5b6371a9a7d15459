/*
 * Places a tolerance frame whose contents come from a dialog hook, and edits the contents of an
 * existing one. The constructor runs the dialog first and creates the hidden FTolerance only for a
 * confirmed, non-empty answer; otherwise the command is marked finished. Mouse moves then carry
 * the frame along until a click or a typed point makes PlaceTolerance hand it to the drawing.
 * FTolerance is null before creation and after placing, and the methods that use it later test for
 * that.
 */
#include "VxActionTolerance.h"

#include "VxCommandInput.h"
#include "VxLayout.h"
#include "VxStrings.h"
#include "tables/VxDimStyles.h"

namespace {

constexpr const char* PlacePrompt = "输入公差位置";
constexpr double DefaultTextHeight = 2.5;

}  // namespace

TVxToleranceDialogHook& VxToleranceDialogHook() {
  // Built on the first call, so the hook can be installed during start-up whatever the order;
  // callers assign through the returned reference.
  static TVxToleranceDialogHook Hook;
  return Hook;
}

bool IsToleranceContentsEmpty(const std::string& Contents) {
  if (vxtext::Trim(Contents).empty()) return true;
  TVxGeoTolData Data;
  StrToGeoTolData(Contents, Data);
  // Text that is not blank still counts as empty when it parses to the same data as a default
  // TVxGeoTolData.
  return Data == TVxGeoTolData();
}

bool VxEditToleranceAt(TVxLayout* Layout, const TPoint2D& P) {
  // A cast of null gives null, so a missing layout, a miss and an entity of another type all fail
  // the one test on Doc below.
  auto* T = dynamic_cast<TVxTolerance*>(Layout ? Layout->PickEntity(P) : nullptr);
  TVxDocument* Doc = T ? T->GetDocument() : nullptr;
  const TVxToleranceDialogHook& Show = VxToleranceDialogHook();
  if (!Doc || !Show) return false;
  // The dialog works on a copy, so cancelling leaves the frame alone, and unchanged text opens no
  // undo group.
  std::string Contents = T->Contents();
  // An emptied dialog would leave an invisible frame: it changes nothing.
  if (!Show(Doc, Contents) || IsToleranceContentsEmpty(Contents) || Contents == T->Contents())
    return false;
  Doc->BeginUndoGroup("tolerance");
  T->SetContents(Contents);
  Doc->EndUndoGroup();
  return true;
}

TVxActionTolerance::TVxActionTolerance(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxDimAction(ADocument, ALayout, AArgs) {
  if (!Document()) return;
  std::string Contents;
  const TVxToleranceDialogHook& Show = VxToleranceDialogHook();
  // Cancel, or OK on a dialog left empty: no frame, no prompt.
  if (!Show || !Show(Document(), Contents) || IsToleranceContentsEmpty(Contents)) {
    SetFinished();
    return;
  }
  FTolerance = CreateEntity<TVxTolerance>(Document(), false);
  TVxDimStyle* Style = GetActiveDimStyle();
  // The height is read from the active dimension style once, at creation; without a style it is
  // 2.5.
  FTolerance->SetTextHeight(Style ? Style->ConstTextProp()->TextHeight() : DefaultTextHeight);
  FTolerance->SetContents(vxtext::Trim(Contents));
  FTolerance->SetFlag(efNormalDraw, false);
  FTolerance->SetVisible(false);
  Prompt(PlacePrompt, pkCmd);
}

TVxActionTolerance::~TVxActionTolerance() = default;

void TVxActionTolerance::PlaceTolerance(const TPoint2D& P) {
  if (!FTolerance) return;
  FTolerance->BeginUpdate();
  FTolerance->SetPosition(P);
  FTolerance->SetFlag(efNormalDraw, true);
  FTolerance->SetVisible(true);
  FTolerance->EndUpdate();
  // AddEntity works on a TVxEntity pointer, so ownership moves over to one. FTolerance is null
  // from here on, and a second call returns at the top.
  std::unique_ptr<TVxEntity> Entity(FTolerance.release());
  AddEntity(Entity);
  Prompt(std::string(PlacePrompt) + ":" + FormatPoint(P), pkLog);
  Finish();
}

bool TVxActionTolerance::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) {
    Finish();
    // Enter ends the command without placing the frame and answers False, whereas refused text
    // answers True.
    return false;
  }
  if (In.Is(TVxInputKind::Point))
    PlaceTolerance(In.Point);
  else
    Refuse(VxInvalidPoint);
  return true;
}

void TVxActionTolerance::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                    TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxDimAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseMove) {
    if (FTolerance) {
      FTolerance->SetPosition(Point);
      // The frame has no place until the cursor first moves, so it stays hidden up to then.
      FTolerance->SetVisible(true);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    PlaceTolerance(Point);
  else if (Button == mbRight)
    Finish();
}

void TVxActionTolerance::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout || !FTolerance || !FTolerance->GetVisible()) return;
  FTolerance->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
