// The layout's repaint after changes of view (wheel notches and pan steps,
// through the layout's own zoom, pan and regeneration) paints the very
// pixels the drawing painted entity by entity, with threads or without.
#include <gtest/gtest.h>

#include <cstring>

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
    0xcd95359ff2354134ull, 0x4ca59431131a516dull, 0x4299d0caf39fdebdull,
    0x30e7bf55a5d1b4dcull, 0xb70b12eefc9c396full, 0xb48ea463f25fcba1ull,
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

// One thread (parts run in turn), several bands of rows at once, and both
// with the thresholds of a large drawing.
INSTANTIATE_TEST_SUITE_P(Threads, ViewPaintTest,
                         ::testing::Values(TRoad{1, false}, TRoad{4, false}, TRoad{1, true},
                                           TRoad{4, true}));
