// The layout's repaint after changes of view (wheel notches and pan steps,
// through the layout's own zoom, pan and regeneration) paints the very
// pixels the drawing painted entity by entity, with threads or without.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "MixedDrawing.h"
#include "VxDisplayPaint.h"
#include "VxEntityTypes.h"
#include "VxPaintFrame.h"
#include "VxSelection.h"
#include "util/VxWorkers.h"

namespace {

using namespace vxmixed;

// Fingerprints of the panel's pixels in the view states of StepView, as
// the layout painted them entity by entity.
constexpr uint64_t Expected[ViewSteps] = {
    0x32826b428abbeb29ull, 0x25718611ba6e1c32ull, 0x06deb77a7fc569caull,
    0xd7a096db853747f2ull, 0xc0023b5b7b1c950dull, 0xa4bed21cf4bd688bull,
};

// The model painted as the layout paints it, one entity after another:
// the display list without the selection, then the selection and its
// grips.
void PaintEachEntity(TVxLayout* M, TVxBitmap& B) {
  B.Clear(Color32(clBlack));
  TVxCanvas32* C = B.GetCanvas();
  IVxAxes* A = M->GetActiveAxes();
  const TVxPaintFrame Frame(C, A);
  const TVxPaintFrameScope Scope(Frame);
  for (IVxDisplayEntity* D : M->GetDisplayList())
    if (TVxEntity* E = D->DisplayedEntity(); E && !E->IsSelected()) E->Draw(C, A, 1.0, 0);
  for (TVxEntity* E : M->GetSelectedList()) E->Draw(C, A, 1.0, 0);
  M->Selection()->DrawGrips(C);
}

// The threads, and whether the painter's thresholds are set so low that
// this small drawing takes the road of a large one: parts of the list
// described at once and runs of segments rasterised in bands of rows at
// once.
struct TRoad {
  int32_t Threads;
  bool LowThresholds;
};

class ViewPaintTest : public ::testing::TestWithParam<TRoad> {
 public:
  void SetUp() override {
    RegisterEntityTypes();
    VxSetWorkerCount(GetParam().Threads);
    if (GetParam().LowThresholds)
      TVxDisplayPainter::SetThresholds(
          TVxPaintThresholds{/*MinBatch=*/1, /*DescribeChunk=*/64, /*BandedRaster=*/1});
  }
  void TearDown() override {
    VxSetWorkerCount(0);
    TVxDisplayPainter::SetThresholds(TVxPaintThresholds{});
  }
};

bool SamePixels(const TVxBitmap& A, const TVxBitmap& B) {
  return std::memcmp(A.Bits(), B.Bits(), sizeof(TColor32) * W * H) == 0;
}

}  // namespace

TEST_P(ViewPaintTest, WheelNotchesAndPanStepsPaintThePixelsOfEntityByEntityPainting) {
  TDrawing D(12000);
  ASSERT_GE(D.Model()->GetDisplayList().size(), TVxDisplayPainter::MinBatch);
  const uint64_t Banded = TVxDisplayPainter::BandedRuns();
  const uint64_t Shared = TVxDisplayPainter::SharedDescriptions();
  TVxBitmap Layout, Each;
  Layout.SetSize(W, H);
  Each.SetSize(W, H);
  for (int32_t S = 0; S < ViewSteps; ++S) {
    StepView(D, S);
    D.Panel.Paint();
    EXPECT_EQ(Fingerprint(D.Panel.Buffer), Expected[S]) << "view " << S;

    // The layout's paint alone against the entities drawn in turn, and the
    // canvas left as they leave it.
    Layout.Clear(Color32(clBlack));
    D.Model()->Paint(&D.Panel, Layout.GetCanvas(), 0);
    PaintEachEntity(D.Model(), Each);
    EXPECT_TRUE(SamePixels(Layout, Each)) << "view " << S;
    EXPECT_TRUE(Layout.GetCanvas()->Pen() == Each.GetCanvas()->Pen()) << "view " << S;
    EXPECT_EQ(Layout.GetCanvas()->PenPos().X, Each.GetCanvas()->PenPos().X) << "view " << S;
    EXPECT_EQ(Layout.GetCanvas()->PenPos().Y, Each.GetCanvas()->PenPos().Y) << "view " << S;
    EXPECT_EQ(Layout.DashPos, Each.DashPos) << "view " << S;
  }
  // The road asked for was taken.
  const bool Threaded = GetParam().LowThresholds && GetParam().Threads > 1;
  EXPECT_EQ(TVxDisplayPainter::BandedRuns() > Banded, Threaded);
  EXPECT_EQ(TVxDisplayPainter::SharedDescriptions() > Shared, Threaded);
}

// Pan steps of whole pixels move the picture in the panel and paint only
// what that leaves to paint: the uncovered strips, and where entities lie
// whose pixels do not move with the view (points that cross the column or
// row of value zero, which pixels are cut toward), and the panel's edges
// (entities that enter or leave the display list, pens cut by the panel's
// sides).  The frame is the one a whole repaint gives, with lines crossing
// the strips' borders, dashed, wide, dotted and weighted lines, circles,
// dimensions, texts, hatches and other entities that draw through entities
// they make, and a selection, with the view's margin (that column then lies
// inside the panel) or without; the fixed steps are followed by short
// random ones.
TEST_P(ViewPaintTest, PanStepsMoveThePictureAndPaintTheFrameOfAWholeRepaint) {
  struct TStep {
    int32_t DX, DY;
    bool Scrolls;
  };
  std::vector<TStep> Steps = {
      {37, -21, true}, {-40, 25, true}, {5, 0, true},   {0, -7, true},   {1, 1, true},
      {-300, 5, true}, {639, 0, true},  {0, 479, true}, {640, 0, false}, {-2, 3, true},
  };
  std::mt19937 Rng(7);
  std::uniform_int_distribution<int32_t> Step(-45, 45);
  for (int32_t I = 0; I < 6; ++I) {
    const int32_t DX = Step(Rng), DY = Step(Rng);
    Steps.push_back(TStep{DX, DY, DX != 0 || DY != 0});
  }
  // A notch in, so that lines cross the panel's sides and some lie outside
  // the view; or with every entity shown and the whole drawing in view, so
  // that the display list holds them all (and pans keep it and search its
  // index).
  for (const int32_t Margin : {0, 16})
    for (const bool Whole : {false, true}) {
      SCOPED_TRACE(testing::Message() << "margin " << Margin << (Whole ? ", whole list" : ""));
      TDrawing D(12000);
      D.Panel.Scrolls = true;
      TVxLayout* M = D.Model();
      if (Whole)
        static_cast<TVxLayer*>(D.Doc->Layers()->GetObjectByName("Hidden"))->SetVisible(true);
      TVxAxes* A = M->GetActiveAxes();
      A->SetMargin(Margin);
      A->SetView(TVxRange{0, W}, TVxRange{0, H}, W, H, 0, 0);
      if (Whole)
        M->ZoomAll();
      else
        M->PanelWheel(&D.Panel, 0, 120, 300, 200);
      D.Settle();
      D.Panel.PaintStale();
      TVxBitmap Each;
      Each.SetSize(W, H);
      PaintEachEntity(M, Each);
      EXPECT_TRUE(SamePixels(D.Panel.Buffer, Each));
      // The list is kept until a step is too long to scroll.
      const size_t Shown = M->GetDisplayList().size();
      bool Kept = Whole;
      for (const TStep& S : Steps) {
        SCOPED_TRACE(testing::Message() << "pan " << S.DX << ", " << S.DY);
        const int Scrolled = D.Panel.Scrolled, WholePaints = D.Panel.WholePaints;
        M->PanByPixels(S.DX, S.DY);
        D.Settle();
        D.Panel.PaintStale();
        EXPECT_EQ(D.Panel.Scrolled > Scrolled, S.Scrolls);
        EXPECT_EQ(D.Panel.WholePaints > WholePaints, !S.Scrolls);
        PaintEachEntity(M, Each);
        EXPECT_TRUE(SamePixels(D.Panel.Buffer, Each));
        Kept = Kept && S.Scrolls;
        if (Kept) {
          EXPECT_EQ(M->GetDisplayList().size(), Shown);
        }
      }
      // A zoom paints the whole again, and pans move on from there.
      M->PanelWheel(&D.Panel, 0, -120, 100, 400);
      D.Settle();
      D.Panel.PaintStale();
      M->PanByPixels(-23, -31);
      D.Settle();
      D.Panel.PaintStale();
      PaintEachEntity(M, Each);
      EXPECT_TRUE(SamePixels(D.Panel.Buffer, Each));
      EXPECT_GT(D.Panel.PartPaints, 0);
    }
}

// Zooms out keep a display list that holds every entity, and the paint
// works out the pixels of most lines from the ends it keeps for the list;
// every change of what the drawing shows between two zooms still gives
// the frame of entity by entity painting.
TEST_P(ViewPaintTest, EditsBetweenZoomsPaintThePixelsOfEntityByEntityPainting) {
  // Lines enough for the paint of a large drawing (its batches and cache).
  TDrawing D(3000);
  TVxLayout* M = D.Model();
  auto* Hidden = static_cast<TVxLayer*>(D.Doc->Layers()->GetObjectByName("Hidden"));
  auto* Green = static_cast<TVxLayer*>(D.Doc->Layers()->GetObjectByName("Green"));
  auto* List = dynamic_cast<TVxEntities*>(M->GetEntities());
  Hidden->SetVisible(true);
  M->SetLwtDisp(false);
  M->ZoomAll();
  D.Settle();
  // The first line of the list that is no circle, and an entity of it.
  auto LineAt = [&](int32_t From) {
    for (int32_t I = From;; ++I)
      if (auto* L = dynamic_cast<TVxLine*>(List->GetItem(I))) return L;
  };
  struct TEdit {
    const char* Name;
    std::function<void()> Make;
  };
  const std::vector<TEdit> Edits = {
      {"nothing", [] {}},
      {"nothing again", [] {}},
      {"a line moved", [&] { LineAt(40)->Move(25, -12); }},
      {"a line's colour", [&] { LineAt(41)->Color()->SetIndexColor(6); }},
      {"a layer's colour", [&] { Green->Color()->SetIndexColor(1); }},
      {"a line selected", [&] { M->SelectEntity(LineAt(44)); }},
      {"the selection cleared", [&] { M->ClearSelection(); }},
      {"a layer hidden", [&] { Green->SetVisible(false); }},
      {"a line added",
       [&] {
         auto L = CreateEntity<TVxLine>(D.Doc.get(), true);
         L->SetXData(TSegment2D{{10, 10}, {300, 200}});
         List->Add(std::move(L));
       }},
      {"a line erased",
       [&] {
         M->SelectEntity(LineAt(60));
         M->EraseSelection();
       }},
      {"the back colour", [&] { M->SetBackColor(clWhite); }},
      {"line weights shown", [&] { M->SetLwtDisp(true); }},
  };
  const uint64_t Cached = TVxDisplayPainter::CachedPaints();
  TVxBitmap Each;
  Each.SetSize(W, H);
  int32_t Step = 0;
  for (const TEdit& E : Edits) {
    SCOPED_TRACE(E.Name);
    // The list painted once more, as a window does: from its second paint
    // on, the cache holds it when the change comes.
    D.Panel.Paint();
    E.Make();
    // Out about one point or another; now and then the whole drawing again
    // (a new list).
    if (++Step % 4 == 0)
      M->ZoomAll();
    else
      M->PanelWheel(&D.Panel, 0, -120, Step % 2 ? 120 : 500, Step % 3 ? 90 : 400);
    D.Settle();
    D.Panel.Paint();
    PaintEachEntity(M, Each);
    EXPECT_TRUE(SamePixels(D.Panel.Buffer, Each));
  }
  EXPECT_GT(TVxDisplayPainter::CachedPaints(), Cached);
}

// Dimensions, texts, hatches, leaders, tolerances and inserts draw, pick and
// snap through entities or points they make when asked (a dimension makes
// its plain pieces again each time): none of that is a change of the
// drawing.  The change generation stays, no entity reports a change, and a
// zoom paints from the cache the paint before it filled.
TEST_P(ViewPaintTest, PaintsPicksAndSnapsChangeNothing) {
  TDrawing D(3000);
  TVxLayout* M = D.Model();
  auto* List = dynamic_cast<TVxEntities*>(M->GetEntities());
  // Every entity shown and in view: zooms out keep the display list.
  static_cast<TVxLayer*>(D.Doc->Layers()->GetObjectByName("Hidden"))->SetVisible(true);
  M->ZoomAll();
  D.Settle();
  D.Panel.Paint();
  // Each annotation with a line across its bounds to cut it with.
  std::vector<TVxEntity*> Annotations;
  std::vector<std::unique_ptr<TVxLine>> Across;
  for (int32_t I = 0; I < List->Count(); ++I) {
    TVxEntity* E = List->GetItem(I);
    if (dynamic_cast<TVxLine*>(E) || dynamic_cast<TVxCircle*>(E)) continue;
    Annotations.push_back(E);
    const TRect2D B = E->Bounds();
    Across.push_back(CreateEntity<TVxLine>(D.Doc.get(), false));
    Across.back()->SetXData(TSegment2D{{B.X1, B.Y1}, {B.X2, B.Y2}});
  }
  ASSERT_GE(Annotations.size(), size_t(AnnotationKinds));
  int32_t Reported = 0;
  for (TVxEntity* E : Annotations)
    E->OnChanged() = [&](TVxObject*, const std::string&) { ++Reported; };

  const uint64_t Generation = TVxObject::ChangeGeneration();
  const uint64_t Cached = TVxDisplayPainter::CachedPaints();
  for (int32_t Step = 0; Step < 3; ++Step) {
    M->PanelWheel(&D.Panel, 0, -120, 200 + 100 * Step, 150 + 50 * Step);
    D.Settle();
    D.Panel.Paint();
    for (size_t I = 0; I < Annotations.size(); ++I) {
      const TVxEntity* E = Annotations[I];
      const TRect2D B = E->Bounds();
      const TPoint2D Mid{(B.X1 + B.X2) / 2, (B.Y1 + B.Y2) / 2};
      E->HitTest(Mid);
      E->HitTest({B.X1, B.Y1});
      E->HitTestRect(TRect2D{B.X1 - 1, B.Y1 - 1, B.X2 + 1, B.Y2 + 1}, false);
      E->HitTestRect(TRect2D{B.X1, B.Y1, Mid.X, Mid.Y}, true);
      TVxOSnapPointArray Snaps;
      E->GetOSnapPoints(Snaps);
      TVxGripPointArray Grips;
      E->GetGripPoints(Grips);
      TPoint2DArray Cuts;
      E->Intersect(Across[I].get(), Cuts);
      Across[I]->Intersect(E, Cuts);
    }
  }
  EXPECT_EQ(TVxObject::ChangeGeneration(), Generation);
  EXPECT_EQ(Reported, 0);
  EXPECT_GT(TVxDisplayPainter::CachedPaints(), Cached);
}

// The passes over a display list fetch the bytes of an entity they read
// ahead: a paint all of a line, a pass over the bounds the bounds, given
// from the display interface a list entry points at.
TEST(DisplayPrefetch, SpansTheBytesRead) {
  RegisterEntityTypes();
  TVxLine Line;
  const char* Start = reinterpret_cast<const char*>(&Line);
  const char* Entry = reinterpret_cast<const char*>(static_cast<IVxDisplayEntity*>(&Line));
  const char* BoundsEnd = reinterpret_cast<const char*>(&Line.Bounds() + 1);
  EXPECT_EQ(Entry - Start, DisplayEntityLead);
  EXPECT_EQ(static_cast<ptrdiff_t>(sizeof(TVxLine)), DisplayEntityLead + DisplayPaintTail);
  EXPECT_LE(BoundsEnd - Entry, DisplayBoundsTail);
}

// One thread (parts run in turn), several bands of rows at once, and both
// with the thresholds of a large drawing.
INSTANTIATE_TEST_SUITE_P(Threads, ViewPaintTest,
                         ::testing::Values(TRoad{1, false}, TRoad{4, false}, TRoad{1, true},
                                           TRoad{4, true}));

// A selection of many entities at once (a selection window) and its
// clearing repaint the view once, not each entity's region, and show what
// selecting the same entities one by one shows: the entities that draw
// through entities they make (dimensions, inserts, tolerances) pass the
// flag on to those.
TEST(ManySelected, RepaintTheViewOnceAndShowWhatOneByOneShows) {
  RegisterEntityTypes();
  TDrawing Many(2400), OneByOne(2400);
  for (TDrawing* D : {&Many, &OneByOne}) {
    D->Model()->ClearSelection();
    D->Panel.KeepsRects = true;
    D->Panel.Rects.clear();
    D->Panel.Invalidates = 0;
  }
  auto Entities = [](TDrawing& D, int32_t From) {
    auto* List = dynamic_cast<TVxEntities*>(D.Model()->GetEntities());
    TVxEntityArray Taken;
    for (int32_t I = From; I < List->Count(); ++I) Taken.push_back(List->GetItem(I));
    return Taken;
  };
  const TVxEntityArray Taken = Entities(Many, 1);
  ASSERT_GT(Taken.size(), TVxSelection::RepaintEachMax);
  ASSERT_TRUE(Many.Model()->SelectEntities(Taken));
  for (TVxEntity* E : Entities(OneByOne, 1)) OneByOne.Model()->SelectEntity(E);
  EXPECT_GT(Many.Panel.Invalidates, 0);
  EXPECT_TRUE(Many.Panel.Rects.empty());
  int32_t Pieces = 0;
  for (TVxEntity* E : Taken)
    if (auto* Insert = dynamic_cast<TVxInsert*>(E))
      for (TVxEntity* P : Insert->Entities()->Items()) {
        EXPECT_TRUE(P->IsSelected());
        ++Pieces;
      }
  EXPECT_GT(Pieces, 0);
  Many.Panel.Paint();
  OneByOne.Panel.Paint();
  EXPECT_TRUE(SamePixels(Many.Panel.Buffer, OneByOne.Panel.Buffer));

  Many.Panel.Invalidates = 0;
  Many.Model()->ClearSelection();
  OneByOne.Model()->ClearSelection();
  EXPECT_GT(Many.Panel.Invalidates, 0);
  EXPECT_TRUE(Many.Panel.Rects.empty());
  for (TVxEntity* E : Taken) EXPECT_FALSE(E->IsSelected());
  Many.Panel.Paint();
  OneByOne.Panel.Paint();
  EXPECT_TRUE(SamePixels(Many.Panel.Buffer, OneByOne.Panel.Buffer));
}
