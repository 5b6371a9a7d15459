// The undo steps of commands and of layout changes are the same in the
// drawing a program starts with, in a new drawing (File > New) and in a
// drawing read from a file: view commands record none, a drawing command
// one, a change of a layout's settings or of its viewport one.
#include <functional>

#include "InteractiveFixture.h"
#include "VxActionText.h"
#include "VxDocument.h"
#include "VxDrawingRoads.h"
#include "VxText.h"
#include "VxUndo.h"
#include "VxViewport.h"

namespace {

class NewDrawingUndoTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    VxTextParamsDialog() = [](TVxDocument* D, TVxText* T, bool& H, bool& R, bool& P) {
      T->SetTextStyle(D->TextStyles()->Active());
      T->SetContents("Vexel");
      H = R = P = false;
      return true;
    };
  }
  void TearDown() override {
    VxTextParamsDialog() = nullptr;
    InteractiveTest::TearDown();
  }
  // Brings the document onto Road, on its model layout with the drafting
  // aids off and no history.
  void Take(TVxDrawingRoad Road) {
    VxTakeDrawingRoad(*Doc, Road);
    Layout = Doc->Layouts()->Active();
    ASSERT_EQ(Layout, Doc->GetModelLayout());
    for (TVxDraftingFlag Flag :
         {TVxDraftingFlag::GridOn, TVxDraftingFlag::SnapOn, TVxDraftingFlag::OrthoOn,
          TVxDraftingFlag::PolarOn, TVxDraftingFlag::OSnapOn})
      Layout->SetDraftingFlag(Flag, false);
    Undo->Clear();
  }
  TVxLayout* Paper() const { return Doc->Layouts()->GetItem(1); }
};

TEST_F(NewDrawingUndoTest, CommandsRecordTheSameStepsOnEveryRoad) {
  struct TCase {
    const char* Name;
    // Run before the count is taken (a step of its own, or none).
    std::function<void()> Before;
    std::function<void()> Run;
    int32_t Steps;
  };
  const auto None = [] {};
  const auto GridOn = [this] { Layout->SetGridOn(true); };
  const TCase Cases[] = {
      {"zoom by a factor", None,
       [this] {
         Type("zoom");
         Type("2");
       },
       0},
      {"zoom window", None,
       [this] {
         Type("zoom");
         Click(0, 0);
         Click(50, 40);
       },
       0},
      {"zoom extents", None,
       [this] {
         AddLine(0, 0, 100, 50);
         Undo->Clear();
         Type("zoom e");
       },
       0},
      {"real-time zoom over the grid", GridOn,
       [this] {
         Type("zoom");
         Type("r");
         Drag(500, 600, 500, 300);
         Type("");
       },
       0},
      {"real-time pan over the grid", GridOn,
       [this] {
         Type("pan");
         Drag(300, 300, 340, 280);
         Pixel(mkMouseDown, 340, 280, mbRight);
       },
       0},
      {"two-point pan", None,
       [this] {
         Type("-pan");
         Pixel(mkMouseDown, 100, 100);
         Pixel(mkMouseDown, 150, 80);
       },
       0},
      {"zoom on a paper layout", [this] { Doc->Layouts()->SetActiveIndex(1); },
       [this] {
         Type("zoom a");
         Type("zoom");
         Type("0.5x");
       },
       0},
      {"linear dimension", None,
       [this] {
         Type("dimlinear");
         Type("0,0");
         Type("10,5");
         Click(-6, 1);
       },
       1},
      {"text", None,
       [this] {
         Type("text");
         Click(10, 20);
         Type("");
         Type("");
       },
       1},
      {"line under a transparent zoom", None,
       [this] {
         Type("line");
         Type("0,0");
         Type("'zoom");
         Type("2");
         Type("10,0");
         Type("");
       },
       1},
      {"grid switched on", None, GridOn, 1},
      {"paper layout renamed", None, [this] { Paper()->SetName("Plan"); }, 1},
      {"viewport widened", None,
       [this] {
         TVxViewPort* V = Paper()->GetViewPort();
         ASSERT_NE(V, nullptr);
         V->SetWidth(V->Width() + 20);
       },
       1},
  };
  for (const TCase& C : Cases)
    for (TVxDrawingRoad Road : VxDrawingRoads) {
      SCOPED_TRACE(std::string(C.Name) + ", " + VxDrawingRoadName(Road));
      TearDown();
      SetUp();
      Take(Road);
      if (HasFatalFailure()) return;
      C.Before();
      Layout = Doc->Layouts()->Active();
      const int32_t Before = Undo->GetUndoCount();
      C.Run();
      EXPECT_TRUE(Layout->IsIdle());
      EXPECT_EQ(Undo->GetUndoCount(), Before + C.Steps);
      // Each step recorded is taken back and given again.
      for (int32_t I = 0; I < C.Steps; ++I) EXPECT_TRUE(Doc->Undo());
      for (int32_t I = 0; I < C.Steps; ++I) EXPECT_TRUE(Doc->Redo());
    }
}

}  // namespace
