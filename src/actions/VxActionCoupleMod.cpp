/*
 * Runs the dialogue as a step counter that AcceptSelection and SetBasePoint advance from 0 to 1 to
 * 2, whether the input comes from the mouse or the command line. FSources points at the selected
 * entities, and FClones holds a preview copy for each at the same index. Derived commands pass a
 * change function to TransformClones or ShowOutline for the preview and to CommitClones for the
 * result. The preview helpers start again from the unchanged sources or bounds every time, so a
 * change is applied once and does not build up while the cursor moves.
 */
#include "VxActionCoupleMod.h"

#include "VxActionSelection.h"
#include "VxEditFit.h"
#include "VxEntityTypes.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxLine.h"
#include "VxPolyline.h"
#include "VxValueRange.h"

namespace {

constexpr const char* SelectObjectsPrompt = "选择对象";
constexpr const char* NeedPoint = "需要点.";

// A preview entity: unregistered, drawn in the contrast colour, hidden.
template <class T>
std::unique_ptr<T> NewPreview(TVxDocument* Doc) {
  std::unique_ptr<T> E = CreateEntity<T>(Doc, false);
  E->SetFlag(efNormalDraw, false);
  E->SetVisible(false);
  return E;
}

// Runs Change inside E's update bracket, closing it also when Change throws.
void InUpdate(TVxEntity* E, const std::function<void()>& Change) {
  E->BeginUpdate();
  try {
    Change();
  } catch (...) {
    // Without this the entity would stay inside an open update bracket after an exception.
    E->EndUpdate();
    throw;
  }
  E->EndUpdate();
}

}  // namespace

TVxActionCoupleMod::TVxActionCoupleMod(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs,
                                       const std::string& ABasePointPrompt,
                                       const std::string& ASecondPointPrompt, bool ACopies)
    : TVxModifyAction(ADocument, ALayout, AArgs),
      FPreviewLine(NewPreview<TVxLine>(ADocument)),
      FOutline(NewPreview<TVxPolyline>(ADocument)),
      FBasePointPrompt(ABasePointPrompt),
      FSecondPointPrompt(ASecondPointPrompt),
      FCopies(ACopies) {
  // With objects already selected the dialogue starts at the base point.
  if (GetSelectedEntities().empty())
    Prompt(SelectObjectsPrompt, pkCmd);
  else
    AcceptSelection();
}

TVxActionCoupleMod::~TVxActionCoupleMod() = default;

bool TVxActionCoupleMod::GatherSelection() {
  FSources.clear();
  FClones.clear();
  for (TVxObject* O : FCopies ? GetSelectedToCopy() : GetSelectedEntities())
    if (auto* E = dynamic_cast<TVxEntity*>(O)) FSources.push_back(E);
  // More sources than the preview shows are dragged as an outline: their
  // clones are made only when a copy needs them.
  if (!UseOutline()) MakeClones();
  return !FSources.empty();
}

void TVxActionCoupleMod::MakeClones() {
  FClones.clear();
  FClones.reserve(FSources.size());
  for (TVxEntity* S : FSources) {
    std::unique_ptr<TVxEntity> C = S->Clone();
    if (C) {
      C->SetFlag(efNormalDraw, false);
      C->SetVisible(false);
    }
    // A failed clone is stored as null rather than skipped, to keep the indexes of FClones and
    // FSources equal. Loops over the clones therefore test for null.
    FClones.push_back(std::move(C));
  }
}

bool TVxActionCoupleMod::LeaveOutViewPortFrame() {
  for (size_t I = 0; I < FSources.size(); ++I) {
    if (!IsViewPortFrame(FSources[I])) continue;
    if (FSources.size() == 1) return Refuse(VxViewPortFrameRefused);
    FSources.erase(FSources.begin() + static_cast<std::ptrdiff_t>(I));
    // The clone of the same index goes too, or every later clone would be assigned from the wrong
    // source. In outline mode there may be no clones at all, hence the range test.
    if (I < FClones.size()) FClones.erase(FClones.begin() + static_cast<std::ptrdiff_t>(I));
    TRect2D R{};
    // The outline must shrink to the remaining sources, as it was built with the frame included.
    GetEntityArrayBounds(FSources, true, R);
    RectToPolygon(R, FOutlinePoints);
    Invalidate();
    break;
  }
  return true;
}

bool TVxActionCoupleMod::AcceptSelection() {
  if (Step() != 0) return false;
  if (!GatherSelection()) {
    // Given the frame alone, a command that copies has nothing to copy:
    // it says so and asks for the objects again.
    if (FCopies && TellFrameAlone()) {
      ClearSelection();
      Prompt(SelectObjectsPrompt, pkCmd);
    }
    return false;
  }
  TRect2D R{};
  GetEntityArrayBounds(FSources, true, R);
  // The corners are kept as the unchanged starting shape for ShowOutline.
  RectToPolygon(R, FOutlinePoints);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
  SetStep(1);
  Selection()->SetActive(false);
  SetCursorStyle(csDraw);
  Prompt(std::string(SelectObjectsPrompt) + ":" + std::to_string(FSources.size()) + " found",
         pkLog);
  if (!FBasePointPrompt.empty()) Prompt(FBasePointPrompt, pkCmd);
  SetDraftingFlag(TVxActionPermission::Polar, true);
  return true;
}

bool TVxActionCoupleMod::SetBasePoint(const TPoint2D& P) {
  if (Step() != 1) return false;
  SetStep(2);
  FBasePoint = P;
  // The rubber line starts with zero length at the base point until the cursor moves.
  FCurrentPoint = P;
  SetDraftingFlag(TVxActionPermission::Ortho, true);
  SetLastPoint(P);
  if (!FBasePointPrompt.empty()) LogAnswer(FBasePointPrompt, FormatPoint(P));
  if (!FSecondPointPrompt.empty()) Prompt(FSecondPointPrompt, pkCmd);
  return true;
}

bool TVxActionCoupleMod::SetSecondPoint(const TPoint2D&) { return false; }

bool TVxActionCoupleMod::UpdatePreview() { return false; }

void TVxActionCoupleMod::ShowPreviewLine() {
  FPreviewLine->SetXData(TSegment2D{FBasePoint, FCurrentPoint});
  FPreviewLine->SetVisible(true);
}

void TVxActionCoupleMod::ShowOutlinePoints(const TPoint2DArray& Points) {
  FOutline->SetPoints(Points);
  FOutline->SetVisible(true);
}

void TVxActionCoupleMod::ShowOutline(const std::function<void(TVxPolyline*)>& Change) {
  // The points are reset before Change, so a move or rotation is not applied on top of the
  // previous one.
  FOutline->SetPoints(FOutlinePoints);
  Change(FOutline.get());
  FOutline->SetVisible(true);
}

void TVxActionCoupleMod::TransformClones(const std::function<void(TVxEntity*)>& Change) {
  for (size_t I = FClones.size(); I-- > 0;) {
    TVxEntity* C = FClones[I].get();
    if (!C) continue;
    InUpdate(C, [&] {
      C->Assign(FSources[I]);
      Change(C);
      C->SetVisible(true);
    });
  }
}

bool TVxActionCoupleMod::SourcesFit(const std::function<TPoint2D(const TPoint2D&)>& Map,
                                    const std::function<void(TVxEntity*)>& Change) {
  TRect2D R;
  GetEntityArrayBounds(FSources, false, R);
  // The mapped overall bounds are tested first; the sources are tried one by one only if those
  // fit.
  if (VxBoundsFit(VxMappedBounds(R, Map)) &&
      VxAffineEditsFit(FSources, Map, Change, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr))
    return true;
  Refuse(VxValueOutOfRange);
  return false;
}

bool TVxActionCoupleMod::CommitClones(const std::function<void(TVxEntity*)>& Change) {
  if (FSources.empty()) return false;
  // Dragged as an outline, the sources have no clones yet: each is made
  // here, assigned and changed in one bracket (one regeneration).
  if (FClones.size() != FSources.size()) {
    FClones.clear();
    FClones.reserve(FSources.size());
    for (const TVxEntity* S : FSources)
      FClones.push_back(S ? TVxEntity::CreateByTypeID(S->GetTypeID(), S->GetDocument(), false)
                          : nullptr);
  }
  for (size_t I = 0; I < FClones.size(); ++I) {
    TVxEntity* C = FClones[I].get();
    if (!C) continue;
    InUpdate(C, [&] {
      C->Assign(FSources[I]);
      Change(C);
      // Previews have this flag off for the contrast colour; a committed entity needs normal
      // drawing again.
      C->SetFlag(efNormalDraw, true);
      C->SetVisible(true);
    });
  }
  // Adding starts only after every clone has been changed, so an exception in Change leaves the
  // drawing without a partial set. The clones are added in the order of their sources.
  for (std::unique_ptr<TVxEntity>& C : FClones) {
    if (!C) continue;
    std::unique_ptr<TVxEntity> Obj(C.release());
    AddEntity(Obj);
  }
  FClones.clear();
  Invalidate();
  return true;
}

bool TVxActionCoupleMod::CommandInput(const std::string& Text) {
  // A bare number at the second point is a distance from the base point
  // towards the cursor; "@" input there starts at the base point.
  TVxInputBase Where;
  // With the base at (0,0) and the cursor at (3,4), typing 10 gives (6,8): the direction (0.6,0.8)
  // times 10. Before step 2 there is no base point, so Where stays empty.
  if (Step() == 2) Where = TVxInputBase{&FBasePoint, &FCurrentPoint};
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (Step() == 0) {
    // While objects are being selected, text other than a bare Enter belongs to the selection
    // helper, which interprets it itself.
    if (!In.Is(TVxInputKind::Enter)) return Selection()->CommandInput(Text);
    AcceptSelection();
    return true;
  }
  switch (In.Kind) {
    case TVxInputKind::Enter: return Refuse(NeedPoint);
    case TVxInputKind::Point:
      return Step() == 1 ? SetBasePoint(In.Point) : SetSecondPoint(In.Point);
    default: return Refuse(VxInvalidPoint);
  }
}

void TVxActionCoupleMod::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                    TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseMove) {
    // The cursor is recorded at every step, but only step 2 has something to preview.
    FCurrentPoint = Point;
    if (Step() == 2 && UpdatePreview()) Invalidate();
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (Step() == 1)
      SetBasePoint(Point);
    else if (Step() == 2)
      SetSecondPoint(Point);
  } else if (Button == mbRight) {
    // A right click means "selection done" at step 0 and ends the command at any later step.
    if (Step() == 0)
      AcceptSelection();
    else
      Finish();
  }
}

void TVxActionCoupleMod::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxModifyAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FPreviewLine->GetVisible()) FPreviewLine->Draw(Canvas, Axes, 1.0, 0);
  // Outline and clones exclude each other, by the same count that decided whether clones were
  // made.
  if (UseOutline()) {
    if (FOutline->GetVisible()) FOutline->Draw(Canvas, Axes, 1.0, 0);
    return;
  }
  for (size_t I = FClones.size(); I-- > 0;)
    if (FClones[I] && FClones[I]->GetVisible()) FClones[I]->Draw(Canvas, Axes, 1.0, 0);
}
