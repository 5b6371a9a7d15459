#include "VxActionGrip.h"

#include "VxBaseActions.h"
#include "VxCanvas.h"
#include "VxPixelOffsets.h"
#include "VxCommandInput.h"
#include "VxEditFit.h"
#include "VxEntityList.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

constexpr const char* StretchPrompt = "指定拉伸点或 [基点(B)/复制(C)/放弃(U)/退出(X)]";

}  // namespace

// ---------------------------------------------------------------------------
// TVxGripEntity

TVxGripEntity::TVxGripEntity(std::unique_ptr<TVxEntity> Clone)
    : FEntity(Clone.get()), FOwned(std::move(Clone)) {}

TVxGripEntity::~TVxGripEntity() = default;

// Switches to referring: a clone owned so far is destroyed first, so Value must not be that clone.
void TVxGripEntity::SetEntity(TVxEntity* Value) {
  FOwned.reset();
  FEntity = Value;
}

std::unique_ptr<TVxEntity> TVxGripEntity::ReleaseEntity() {
  FEntity = nullptr;
  // The grips drop their pointers too, so nothing here still points at an entity that now belongs
  // to the caller. An entry that only referred to a real entity returns null.
  for (TVxGripPoint& G : Grips) G.Entity = nullptr;
  return std::move(FOwned);
}

// ---------------------------------------------------------------------------
// TVxActionGrip

TVxActionGrip::TVxActionGrip(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxAction(ADocument, ALayout, AArgs), FPreview(CreateEntity<TVxLine>(ADocument, false)) {
  // Keeps the rubber line out of normal drawing; Paint draws it by hand once BuildGripEntities has
  // made it visible.
  FPreview->SetFlag(efNormalDraw, false);
  FPreview->SetVisible(false);
  for (TVxActionPermission P : {TVxActionPermission::ObjectSnap, TVxActionPermission::Ortho,
                                TVxActionPermission::Perpendicular})
    SetDraftingFlag(P, true);
  SetCursorStyle(csDraw);
  Prompt("** 拉伸 **", pkLog);
  Prompt(StretchPrompt, pkCmd);
}

// The real entities are only referred to; the clones that are still owned
// go with their grip entities.
TVxActionGrip::~TVxActionGrip() = default;

const TVxActionClass* TVxActionGrip::ActionClass() {
  static const TVxActionClass Cls = [] {
    TVxActionClass C = VxMakeActionClass<TVxActionGrip>();
    C.IsGripAction = true;
    return C;
  }();
  return &Cls;
}

void TVxActionGrip::SetGrips(const TVxGripPointArray& AGrips) {
  FGrips = AGrips;
  if (!BuildGripEntities()) Finish();
}

bool TVxActionGrip::BuildGripEntities() {
  if (FGrips.empty()) return false;
  // The grouping is done once; later calls, after each batch of copies, only renew the clones. Two
  // grips on entity A and one on B give two entries, A holding two grips. Grips without an entity
  // are skipped, and if none has one the result is False and SetGrips ends the command.
  if (FRealEntities.empty()) {
    for (const TVxGripPoint& G : FGrips) {
      if (!G.Entity) continue;
      TVxGripEntity* Target = nullptr;
      for (auto It = FRealEntities.rbegin(); It != FRealEntities.rend() && !Target; ++It)
        if ((*It)->Entity() == G.Entity) Target = It->get();
      if (!Target) {
        FRealEntities.push_back(std::make_unique<TVxGripEntity>());
        Target = FRealEntities.back().get();
        Target->SetEntity(G.Entity);
      }
      Target->Grips.push_back(G);
    }
  }
  // The clones of the previous pass are gone to the drawing or are dropped
  // here; either way nothing of them refers to a real entity any more.
  FClones.clear();
  for (const auto& Real : FRealEntities) {
    // An entity that cannot be cloned keeps its place with no clone, so that
    // clone I always belongs to real entity I.
    std::unique_ptr<TVxEntity> Clone = Real->Entity()->Clone();
    if (Clone) {
      Clone->SetFlag(efNormalDraw, false);
      Clone->SetVisible(false);
    }
    auto GE = std::make_unique<TVxGripEntity>(std::move(Clone));
    GE->Grips = Real->Grips;
    // The copied grips still name the real entity, so they are pointed at the clone, or at null
    // when cloning failed.
    for (TVxGripPoint& G : GE->Grips) G.Entity = GE->Entity();
    FClones.push_back(std::move(GE));
  }
  const TPoint2D Hot = FGrips.front().Point;
  // The line starts with no length at the hot grip. Its start stays there and serves as the base
  // for typed points; mouse moves shift only point 1.
  FPreview->SetXData(TSegment2D{Hot, Hot});
  FPreview->SetVisible(true);
  return !FRealEntities.empty();
}

bool TVxActionGrip::MoveGrips(const TPoint2D& P, bool ToReal) {
  std::vector<std::unique_ptr<TVxGripEntity>>& List = ToReal ? FRealEntities : FClones;
  std::vector<TVxEntity*> Open;
  Open.reserve(List.size());
  for (const auto& GE : List)
    if (TVxEntity* E = GE->Entity()) {
      E->BeginUpdate();
      Open.push_back(E);
    }
  // Closes the updates on every way out of the function, an exception included, for exactly those
  // entities that were opened above.
  struct TCloseUpdates {
    std::vector<TVxEntity*>& Entities;
    ~TCloseUpdates() {
      for (TVxEntity* E : Entities) E->EndUpdate();
    }
  } Close{Open};

  if (!ToReal) {
    // The clones always start from the untouched geometry (clone I was made
    // from real entity I).
    for (size_t I = 0; I < FClones.size() && I < FRealEntities.size(); ++I)
      if (TVxEntity* Clone = FClones[I]->Entity()) Clone->Assign(FRealEntities[I]->Entity());
  }
  // All hot grips go to this one point, so entities that met at the grip stay joined there.
  const TPoint2D Q{P.X + FBaseOffsetX, P.Y + FBaseOffsetY};
  for (const auto& GE : List) {
    TVxEntity* E = GE->Entity();
    if (!E) continue;
    // G is a copy on purpose: the stored grips keep their original positions for the next move.
    for (TVxGripPoint G : GE->Grips) {
      G.Entity = E;
      G.Point = Q;
      E->MoveGripPoint(G);
    }
    // Clones are made hidden and first show here, after their first stretch.
    E->SetVisible(true);
  }
  return true;
}

void TVxActionGrip::LogMode() {
  Prompt(FCopyMode ? "** 拉伸 (多重) **" : "** 拉伸 **", pkLog);
  Prompt(StretchPrompt, pkCmd);
}

void TVxActionGrip::SetBasePoint(const TPoint2D& P) {
  if (!FGrips.empty()) {
    // The offset leads from the base point to the hot grip. With the grip at (10,5) and base (4,5)
    // it is (6,0); a cursor at (14,5) then puts the grip at (20,5), moved by the same 10 as the
    // cursor from the base.
    FBaseOffsetX = FGrips.front().Point.X - P.X;
    FBaseOffsetY = FGrips.front().Point.Y - P.Y;
  }
  SetStep(0);
  SetLastPoint(P);
  LogMode();
  Invalidate();
}

void TVxActionGrip::AddCopies() {
  TVxLayout* L = GetLayout();
  if (!L) return;
  std::vector<std::unique_ptr<TVxEntity>> Batch;
  TVxEntityArray Added;
  for (size_t I = 0; I < FClones.size(); ++I) {
    // The viewport frame is stretched in place only: no copy is made of it.
    if (I < FRealEntities.size() && IsViewPortFrame(FRealEntities[I]->Entity())) continue;
    std::unique_ptr<TVxEntity> E = FClones[I]->ReleaseEntity();
    if (!E) continue;
    E->SetFlag(efNormalDraw, true);
    E->SetVisible(true);
    // The plain pointer is noted before the move below empties E; it is what the undo keyword
    // later uses to find the copy.
    Added.push_back(E.get());
    Batch.push_back(std::move(E));
  }
  if (AddEntities(Batch)) FCopies.push_back(std::move(Added));
  // Released clones left empty entries behind, so a new set is made from the unchanged real
  // entities. Each further copy thus starts from the original shape, not from the last copy.
  BuildGripEntities();
  L->Invalidate();
}

bool TVxActionGrip::StretchTo(const TPoint2D& P) {
  // The clones are stretched first: the real entities follow only when
  // every one of them fits.
  MoveGrips(P, false);
  TVxLayout* L = GetLayout();
  IVxAxes* Axes = L ? L->GetActiveAxes() : nullptr;
  for (size_t I = 0; I < FClones.size() && I < FRealEntities.size(); ++I)
    if (TVxEntity* Clone = FClones[I]->Entity();
        Clone && !VxEditFits(FRealEntities[I]->Entity(), *Clone, Axes)) {
      Refuse(VxValueOutOfRange);
      return false;
    }
  if (FCopyMode)
    AddCopies();
  else
    MoveGrips(P, true);
  return true;
}

bool TVxActionGrip::CommandInput(const std::string& Text) {
  // The values are positions in the keyword list below, which follows the order of the options in
  // StretchPrompt; all three must change together.
  enum { kBase, kCopy, kUndo, kExit };
  static const TVxKeywords Keywords =
      VxPromptKeywords(StretchPrompt, {"base", "copy", "undo", "exit"});
  if (Step() == 1) {
    // While a base point is awaited keywords are not read, so anything but a point is refused.
    const TVxInput In = VxReadInput(Text);
    if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
    SetBasePoint(In.Point);
    return true;
  }
  const TPoint2D Hot = FPreview->StartPoint();
  const TVxInput In = VxReadInput(Text, Keywords, TVxInputBase{&Hot, nullptr});
  if (In.Is(TVxInputKind::Point)) {
    if (StretchTo(In.Point)) Finish();
    return true;
  }
  if (In.IsKeyword(kCopy)) {
    LogAnswer(StretchPrompt, In.Text);
    // AddCopies passes over a viewport frame, so with such a frame alone copy mode could add
    // nothing. The test covers only switching on; a frame among other entities is let through.
    if (!FCopyMode && FRealEntities.size() == 1 && IsViewPortFrame(FRealEntities[0]->Entity()))
      return Refuse(VxViewPortFrameRefused);
    FCopyMode = !FCopyMode;
    LogMode();
    return true;
  }
  if (In.IsKeyword(kBase)) {
    SetStep(1);
    PromptStep(StretchPrompt, In.Text, "指定基点");
    Invalidate();
    return true;
  }
  if (In.IsKeyword(kUndo)) {
    TVxLayout* L = GetLayout();
    auto* List = L ? dynamic_cast<TVxEntities*>(L->GetActiveEntities()) : nullptr;
    // Takes back one whole batch for each use. With no copies left the keyword is still accepted
    // and does nothing.
    if (List && !FCopies.empty()) {
      List->RemoveEntities(FCopies.back());
      FCopies.pop_back();
      L->Invalidate();
    }
    return true;
  }
  if (In.IsKeyword(kExit)) {
    Finish();
    return true;
  }
  return Refuse(VxKeywordNeeded);
}

void TVxActionGrip::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                               const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() != 0) return;
    MoveGrips(Point, false);
    FPreview->SetPoint(1, Point);
    Invalidate();
    return;
  }
  if (Kind != mkMouseDown || (Button != mbLeft && Button != mbRight)) return;
  // In this step either button sets the base point, so a right click does not end the command
  // here.
  if (Step() == 1) {
    SetBasePoint(Point);
    return;
  }
  if (Button == mbRight) {
    Finish();
    return;
  }
  if (StretchTo(Point) && !FCopyMode) Finish();
}

void TVxActionGrip::DrawHotGrip(TVxLayout* Layout, TVxCanvas* Canvas) const {
  const TVxGripPoint& G = FGrips.front();
  const TVxAxes* Axes = Layout->GetActiveAxes();
  Canvas->Pen().Style = psSolid;
  Canvas->Pen().Width = 1;
  Canvas->Pen().Color = clGray;
  Canvas->Pen().Mode = pmCopy;
  Canvas->Brush().Style = bsSolid;
  Canvas->Brush().Color = clRed;
  if (G.Kind == gkAngle || G.Kind == gkRadius) {
    // An arrow along the grip's direction.
    const double U = 4 * Axes->GetValuePerPixel(0);
    double A = G.Angle;
    // An angle grip points across its own angle: with G.Angle 0, index 1 gives -90 and any other
    // index 90, before FixAngle.
    if (G.Kind == gkAngle) A = FixAngle(A + (G.Index == 1 ? -90 : 90));
    // B lies one U behind the grip, the base corners one U to each side of it and the tip 3U
    // ahead. With U worth 4 pixels the arrow is 12 pixels long and 8 wide, its tip 8 pixels past
    // the grip.
    const TPoint2D B = ShiftPoint(G.Point, A + 180, U);
    Canvas->Polygon(TPointArray{Axes->PointToPixel(ShiftPoint(B, A + 90, U)),
                                Axes->PointToPixel(ShiftPoint(B, A - 90, U)),
                                Axes->PointToPixel(ShiftPoint(B, A, 3 * U))});
  } else {
    const TRect R = RectAroundPixel(Axes->PointToPixel(G.Point), 4);
    Canvas->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
  }
}

void TVxActionGrip::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Layout || !Canvas) return;
  if (!FGrips.empty()) DrawHotGrip(Layout, Canvas);
  // During the base point step only the hot grip is shown; the clones and the line return
  // afterwards.
  if (Step() == 1) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FPreview->GetVisible()) FPreview->Draw(Canvas, Axes, 1.0, 0);
  for (const auto& Clone : FClones)
    if (TVxEntity* E = Clone->Entity(); E && E->GetVisible()) E->Draw(Canvas, Axes, 1.0, 0);
}
