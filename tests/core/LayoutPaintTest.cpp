// Painting a layout into a back buffer (paper, viewport, surroundings,
// frame, entities and selection, in that order), the line-weight scale, and
// the view operations through the layout: zooms with their history, pans
// and the scroll bars.
#include <gtest/gtest.h>

#include "ViewportTestDoubles.h"

namespace {

// Checks layouts by what reaches the bitmap and by what their axes report. Tests that paint put
// coloured boxes into the model or paper list, refresh the display list that shows them, call
// Paint and then compare single pixels with expected colours. The boxes also count their draws and
// keep the last scale, which shows double drawing that pixels would hide. View tests set a known
// range with SetViewRect first, because the expected numbers follow from its pixels per unit.
class LayoutPaintTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test, so boxes, views and counters from one test
  // never show up in the next.
  TPaperScene S;
};

}  // namespace

TEST_F(LayoutPaintTest, PaperLayoutPaintsPaperModelSurroundingsFrameAndEntitiesInOrder) {
  // A model box that runs out of the frame and a paper box beside it.
  S.AddBox(S.ModelList(), TRect2D{10, 10, 150, 40}, clRed);
  S.AddBox(S.PaperList(), TRect2D{200, 20, 250, 40}, clGreen);
  // The viewport keeps a display list of its own beside the paper's. The red model box needs this
  // refresh and the green paper box the next one.
  S.VP->RebuildDisplayList();
  S.Paper->UpdateDisplayList();
  S.Paper->Paint(&S.Panel, S.Bmp.GetCanvas(), 0);

  struct TCase {
    int32_t X, Y;
    TColor Color;
    const char* What;
  };
  // The viewport shows model (x, y) at pixel (237 + 2x, 400 - 2y). Pixel (337, 350) is therefore
  // model (50, 25) and (477, 350) is model (120, 25). Both lie in the red box, but the second is
  // beyond the frame, so white there proves that the paper is painted after the model.
  const TCase Cases[] = {
      {337, 350, clRed, "model through the viewport"},
      {477, 350, clWhite, "model outside the frame is painted over by the paper"},
      {300, 200, clWhite, "paper"},
      {10, 10, clAppWorkSpace, "surroundings"},
      {700, 300, clAppWorkSpace, "surroundings right of the shadow"},
      {40, 300, clBlack, "paper outline, left"},
      {633, 300, clBlack, "paper outline, right"},
      {300, 562, cl3DDkShadow, "shadow under the paper"},
      {42, 562, clAppWorkSpace, "shadow starts 5 pixels in"},
      {636, 300, cl3DDkShadow, "shadow right of the paper"},
      {237, 350, clBlack, "viewport frame"},
      {490, 500, clGreen, "paper entity"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(PixelColor(S.Bmp, C.X, C.Y), RGBOf(C.Color)) << C.What;
}

TEST_F(LayoutPaintTest, PlottingLeavesOutPaperAndSurroundingsButThePreviewShowsThem) {
  S.AddBox(S.ModelList(), TRect2D{10, 10, 150, 40}, clRed);
  S.VP->RebuildDisplayList();
  struct TCase {
    int32_t Mode;
    bool Preview;
    bool PaperShown;
  };
  // Only mode 1 without preview drops the paper. Mode 1 with preview and mode 2 both keep it.
  const TCase Cases[] = {{0, false, true}, {1, false, false}, {1, true, true}, {2, false, true}};
  for (const TCase& C : Cases) {
    // Fuchsia is used by nothing in the scene, so a pixel that still has it was not painted.
    // Clearing for each case keeps the previous paint from passing as this one.
    S.Bmp.Clear(Color32(clFuchsia));
    S.Paper->SetPreviewMode(C.Preview);
    S.Paper->Paint(nullptr, S.Bmp.GetCanvas(), C.Mode);
    const TColor Paper = C.PaperShown ? clWhite : clFuchsia;
    EXPECT_EQ(PixelColor(S.Bmp, 300, 200), RGBOf(Paper)) << C.Mode << C.Preview;
    EXPECT_EQ(PixelColor(S.Bmp, 300, 562), RGBOf(C.PaperShown ? cl3DDkShadow : clFuchsia));
    // Without the paper the model is clipped to the frame.
    EXPECT_EQ(PixelColor(S.Bmp, 477, 350), RGBOf(C.PaperShown ? clWhite : clFuchsia));
    // The model colour depends on the dfBlack bit alone, whether or not the paper is shown.
    EXPECT_EQ(PixelColor(S.Bmp, 337, 350), RGBOf((C.Mode & dfBlack) ? clBlack : clRed));
  }
}

TEST_F(LayoutPaintTest, LineWeightScaleFollowsThePaperZoom) {
  EXPECT_DOUBLE_EQ(S.Model->LineWeightScale(), 1.0);
  TVxAxes* A = S.Paper->Axes();
  // 96 dpi: 3.7795 pixels per millimetre at 100 %.
  const double PerMm = 96 / 25.4;
  // 800 / PerMm is about 211.7, so 800 pixels show 211.7 mm at true size and the scale is 1. The
  // next view shows half that range on the same pixels, which doubles it to 2.
  A->SetViewRect(TRect2D{0, 0, 800 / PerMm, 600 / PerMm}, 0, 0, 800, 600);
  EXPECT_NEAR(S.Paper->LineWeightScale(), 1.0, 1e-9);
  A->SetViewRect(TRect2D{0, 0, 400 / PerMm, 300 / PerMm}, 0, 0, 800, 600);
  EXPECT_NEAR(S.Paper->LineWeightScale(), 2.0, 1e-9);
  // This is 20 pixels per unit, yet the model stays at 1: its zoom has no effect on line weights.
  S.Model->Axes()->SetViewRect(TRect2D{0, 0, 40, 30}, 0, 0, 800, 600);
  EXPECT_DOUBLE_EQ(S.Model->LineWeightScale(), 1.0);

  // Entities of the paper get the scale, the frame is drawn at 1.
  TPtBox* B = S.AddBox(S.PaperList(), TRect2D{10, 10, 20, 20}, clGreen);
  S.Paper->UpdateDisplayList();
  S.Paper->Paint(nullptr, S.Bmp.GetCanvas(), 0);
  // Exactly one draw means that LastScale comes from this paint.
  EXPECT_EQ(B->Draws, 1);
  EXPECT_NEAR(B->LastScale, 2.0, 1e-9);
}

TEST_F(LayoutPaintTest, SelectedEntitiesAreDrawnLastAndOnce) {
  ASSERT_TRUE(S.Doc->Layouts()->SetActiveItem(S.Model));
  S.Model->Axes()->SetViewRect(TRect2D{0, 0, 400, 300}, 0, 0, 800, 600);
  TPtBox* Under = S.AddBox(S.ModelList(), TRect2D{10, 10, 50, 50}, clRed);
  TPtBox* Over = S.AddBox(S.ModelList(), TRect2D{30, 30, 70, 70}, clGreen);
  S.Model->UpdateDisplayList();
  S.Model->Paint(nullptr, S.Bmp.GetCanvas(), 0);
  // Model (40, 40) is pixel (80, 520), where the boxes overlap.
  EXPECT_EQ(PixelColor(S.Bmp, 80, 520), RGBOf(clGreen));

  S.Model->SelectEntity(Under);
  Under->SetFlag(efSelected, true);
  // The first paint has already raised both counters, so the second is measured against these
  // values.
  const int UnderDraws = Under->Draws, OverDraws = Over->Draws;
  S.Model->Paint(nullptr, S.Bmp.GetCanvas(), 0);
  // The first paint left this pixel green. It can only turn red if the lower box is now drawn
  // after the upper one, so no clearing is needed in between.
  EXPECT_EQ(PixelColor(S.Bmp, 80, 520), RGBOf(clRed));
  EXPECT_EQ(Under->Draws, UnderDraws + 1);
  EXPECT_EQ(Over->Draws, OverDraws + 1);
}

TEST_F(LayoutPaintTest, ActiveViewportPaintsTheSelectionBeingEdited) {
  TPtBox* Box = S.AddBox(S.ModelList(), TRect2D{10, 10, 20, 20}, clRed);
  S.VP->RebuildDisplayList();
  S.VP->SetActive(true);
  ASSERT_TRUE(S.Paper->IsViewPortActive());
  // With the viewport active, paper and model both hand out its axes, and the paper hands out the
  // model's entities.
  EXPECT_EQ(S.Paper->GetActiveAxes(), S.VP->Axes());
  EXPECT_EQ(S.Model->GetActiveAxes(), S.VP->Axes());
  EXPECT_EQ(S.Paper->GetActiveEntities(), S.Model->GetEntities());
  // Compares addresses: the paper must return the viewport's own list, not an equal copy.
  EXPECT_EQ(&S.Paper->GetDisplayList(), &S.VP->GetDisplayList());

  S.Paper->SelectEntity(Box);
  Box->SetFlag(efSelected, true);
  S.Paper->Paint(nullptr, S.Bmp.GetCanvas(), 0);
  // Drawn once, by the viewport, through the viewport's view.
  EXPECT_EQ(Box->Draws, 1);
  // Model (15, 15) is pixel (267, 370).
  EXPECT_EQ(PixelColor(S.Bmp, 267, 370), RGBOf(clRed));
}

// A drawing read into new content paints its model with the painter of the
// model it replaced, and paints it right; a refused read leaves the painter
// with the drawing.
TEST_F(LayoutPaintTest, TheReadModelTakesThePainterOfTheModelItReplaces) {
  ASSERT_TRUE(S.Doc->Layouts()->SetActiveItem(S.Model));
  S.Model->Axes()->SetViewRect(TRect2D{0, 0, 400, 300}, 0, 0, 800, 600);
  S.AddBox(S.ModelList(), TRect2D{10, 10, 50, 50}, clRed);
  S.Model->UpdateDisplayList();
  S.Model->Paint(nullptr, S.Bmp.GetCanvas(), 0);
  // Kept as a bare pointer to compare identity later, since the painter is to be handed over and
  // not built anew.
  const TVxDisplayPainter* Painter = S.Model->Painter();
  ASSERT_NE(Painter, nullptr);

  ASSERT_FALSE(S.Doc->ReadIntoNewContent([] { return false; }));
  EXPECT_EQ(S.Doc->Layouts()->Model(), S.Model);
  EXPECT_EQ(S.Model->Painter(), Painter);

  TVxLayout* Read = nullptr;
  // The callback already sees the new content as the document's layouts. The new model has no
  // painter yet, because the handover waits until the callback returns true.
  ASSERT_TRUE(S.Doc->ReadIntoNewContent([&] {
    Read = S.Doc->Layouts()->Model();
    EXPECT_EQ(Read->Painter(), nullptr);
    S.AddBox(static_cast<TVxEntities*>(Read->GetEntities()), TRect2D{30, 30, 70, 70}, clGreen);
    return true;
  }));
  ASSERT_EQ(S.Doc->Layouts()->Model(), Read);
  // The scene still points to the replaced model and has to follow the document.
  S.Model = Read;
  EXPECT_EQ(Read->Painter(), Painter);
  S.Doc->Layouts()->SetActiveItem(Read);
  ASSERT_EQ(S.Doc->ActiveLayout(), Read);
  // The new model has its own axes, so the same range is set again to keep model (40, 40) at pixel
  // (80, 520).
  Read->Axes()->SetViewRect(TRect2D{0, 0, 400, 300}, 0, 0, 800, 600);
  Read->UpdateDisplayList();
  S.Bmp.Clear(Color32(clFuchsia));
  Read->Paint(nullptr, S.Bmp.GetCanvas(), 0);
  // Model (20, 20) is pixel (40, 560): only the read drawing's box is there.
  EXPECT_EQ(PixelColor(S.Bmp, 40, 560), RGBOf(clFuchsia));
  EXPECT_EQ(PixelColor(S.Bmp, 80, 520), RGBOf(clGreen));
}

TEST_F(LayoutPaintTest, ZoomExtentsAndPreviousThroughTheLayout) {
  ASSERT_TRUE(S.Doc->Layouts()->SetActiveItem(S.Model));
  TVxAxes* A = S.Model->Axes();
  A->SetViewRect(TRect2D{-100, -100, 700, 500}, 0, 0, 800, 600);
  // Events are run before the next view change because ZoomPrevious has to come back to this view
  // below.
  RunEvents(50);
  S.AddBox(S.ModelList(), TRect2D{0, 0, 100, 50}, clRed);
  S.AddBox(S.ModelList(), TRect2D{200, 100, 300, 150}, clRed);

  ASSERT_TRUE(S.Model->ZoomExtents());
  EXPECT_NEAR(A->XMin(), 0, 1e-9);
  EXPECT_NEAR(A->XMax(), 300, 1e-9);
  // The boxes span 300 by 150. Fitting 300 units into 800 pixels makes the 600 pixels of height
  // show 225 units, so the y range is only required to contain the boxes.
  EXPECT_LE(A->YMin(), 0);
  EXPECT_GE(A->YMax(), 150);
  RunEvents(60);

  ASSERT_TRUE(S.Model->ZoomPrevious());
  EXPECT_NEAR(A->XMin(), -100, 1e-9);
  EXPECT_NEAR(A->XMax(), 700, 1e-9);

  // Without a panel there is no previous view to go to.
  S.Doc->SetDrawPanel(nullptr);
  EXPECT_FALSE(S.Model->ZoomPrevious());
}

TEST_F(LayoutPaintTest, ZoomAllShowsTheLimitsOfAnEmptyModelAndExtentsNeedEntities) {
  ASSERT_TRUE(S.Doc->Layouts()->SetActiveItem(S.Model));
  TVxAxes* A = S.Model->Axes();
  A->SetViewRect(TRect2D{500, 500, 580, 560}, 0, 0, 800, 600);
  // An empty model has no extents to show: the call fails and the view stays where it was.
  EXPECT_FALSE(S.Model->ZoomExtents());
  EXPECT_NEAR(A->XMin(), 500, 1e-9);

  ASSERT_TRUE(S.Model->ZoomAll());
  EXPECT_NEAR(A->XMin(), 0, 1e-9);
  EXPECT_NEAR(A->XMax(), 297, 1e-9);
  EXPECT_LE(A->YMin(), 0);
  EXPECT_GE(A->YMax(), 210);
  // Scale 100 and no pan show that the limits became the view's base range, instead of being
  // reached by scaling the old one.
  EXPECT_DOUBLE_EQ(A->Scale(), 100);
  EXPECT_DOUBLE_EQ(A->XPan(), 0);

  // Extents beyond the limits widen the view.
  S.AddBox(S.ModelList(), TRect2D{-100, 0, 10, 10}, clRed);
  // The view covers the union of limits and extents: x from -100, the box's left edge, to 297, the
  // right limit.
  ASSERT_TRUE(S.Model->ZoomAll());
  EXPECT_NEAR(A->XMin(), -100, 1e-9);
  EXPECT_NEAR(A->XMax(), 297, 1e-9);
}

TEST_F(LayoutPaintTest, ScrollBarsAndPansMoveTheView) {
  ASSERT_TRUE(S.Doc->Layouts()->SetActiveItem(S.Model));
  TVxAxes* A = S.Model->Axes();
  A->SetViewRect(TRect2D{0, 0, 400, 300}, 0, 0, 800, 600);
  S.Model->PanelScroll(&S.Panel, 0, 50, scTrack);
  // Position 50 on bar 0 gives an x pan of -100, while position 10 on bar 1 gives a y pan of +20,
  // so the two directions have opposite signs.
  EXPECT_DOUBLE_EQ(A->XPan(), -100);
  S.Model->PanelScroll(&S.Panel, 1, 10, scTrack);
  EXPECT_DOUBLE_EQ(A->YPan(), 20);
  // Bar 2 is neither horizontal nor vertical, and its position is ignored.
  S.Model->PanelScroll(&S.Panel, 2, 99, scTrack);
  EXPECT_DOUBLE_EQ(A->XPan(), -100);

  ASSERT_TRUE(S.Model->PanByPixels(10, 4));
  // The pixels add to the pans left by scrolling, with y subtracted: -100 + 10 = -90 and 20 - 4 =
  // 16.
  EXPECT_DOUBLE_EQ(A->XPan(), -90);
  EXPECT_DOUBLE_EQ(A->YPan(), 16);

  ASSERT_TRUE(S.Model->ZoomCenter(TPoint2D{100, 100}));
  // Pixel (400, 300) is the middle of the 800 by 600 view, where the requested centre must appear.
  EXPECT_NEAR(A->PixelToX(400), 100, 1e-9);
  EXPECT_NEAR(A->PixelToY(300), 100, 1e-9);
}

TEST_F(LayoutPaintTest, PanningAnActiveViewportShiftsItsModelRange) {
  S.VP->SetActive(true);
  TVxAxes* V = S.VP->Axes();
  // Copied before the pan, since the range itself is about to change.
  const double X1 = V->XMin(), Y1 = V->YMin(), Pan = V->XPan();
  ASSERT_TRUE(S.Paper->PanByPixels(20, 10));
  // 2 pixels per model unit: 10 units left, 5 units up.
  EXPECT_NEAR(V->XMin(), X1 - 10, 1e-9);
  EXPECT_NEAR(V->YMin(), Y1 + 5, 1e-9);
  // Unlike a pan of the plain model view, this one leaves XPan alone and moves the range. The
  // viewport's model rectangle moves along, from 0 to -10.
  EXPECT_DOUBLE_EQ(V->XPan(), Pan);
  EXPECT_NEAR(S.VP->ModelRect().X1, -10, 1e-9);
}

TEST_F(LayoutPaintTest, RepaintsOnlyTheShownLayout) {
  const int Before = S.Panel.Invalidates;
  EXPECT_TRUE(S.Paper->Invalidate());
  EXPECT_EQ(S.Panel.Invalidates, Before + 1);
  EXPECT_TRUE(S.Paper->InvalidateRect(TRect{1, 2, 3, 4}, false));
  ASSERT_EQ(S.Panel.Rects.size(), 1u);
  EXPECT_EQ(S.Panel.Rects[0].Right, 3);

  // A layout that is not shown keeps its panel only while active.
  ASSERT_TRUE(S.Doc->Layouts()->SetActiveItem(S.Model));
  // The panel is put back by hand, so the refusals below come from the layout not being shown and
  // not from a missing panel.
  S.Paper->SetDrawPanel(&S.Panel);
  EXPECT_FALSE(S.Paper->Invalidate());
  EXPECT_FALSE(S.Paper->InvalidateRect(TRect{1, 2, 3, 4}, true));
  // Preview mode alone is enough to let a layout that is not shown repaint.
  S.Paper->SetPreviewMode(true);
  EXPECT_TRUE(S.Paper->Invalidate());
}

TEST_F(LayoutPaintTest, PickingAPlotWindowReopensThePrintDialogWithIt) {
  struct TCall {
    bool HadConfig;
    TVxPlotConfig Config;
  };
  std::vector<TCall> Calls;
  TVxPlotWindowEvent Pick;
  // The hook captures Calls and Pick by reference, so it has to be cleared before they go out of
  // scope.
  VxPlotDialogHook() = [&](TVxDocument*, TVxLayout*, const TVxPlotConfig* Config,
                           const TVxPlotWindowEvent& PickWindow, TVxPlotConfig& Result) {
    TCall C{Config != nullptr, {}};
    // Defaults are filled in first, so the record is well defined even when the dialog gets a null
    // configuration. HadConfig keeps the two cases apart.
    InitPlotConfig(C.Config);
    if (Config) C.Config = *Config;
    Calls.push_back(C);
    // Kept so that the test can later act as the user who picks a window after the dialog has
    // closed.
    Pick = PickWindow;
    // The first dialog is closed to pick a window, with A3 chosen.
    if (Calls.size() > 1) return false;
    // Differs from the default of 9, so an 8 in the second call can only have been carried over
    // from the first.
    Result.PaperSize = 8;
    return true;
  };
  S.Paper->PrintLayout();
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_FALSE(Calls[0].HadConfig);
  EXPECT_TRUE(S.Paper->HasSavedPlotConfig());

  ASSERT_TRUE(Pick);
  Pick(nullptr, TRect2D{10, 20, 110, 90});
  ASSERT_EQ(Calls.size(), 2u);
  ASSERT_TRUE(Calls[1].HadConfig);
  EXPECT_EQ(Calls[1].Config.PaperSize, 8);
  EXPECT_DOUBLE_EQ(Calls[1].Config.PlotWindow.X2, 110);
  EXPECT_DOUBLE_EQ(Calls[1].Config.PlotWindow.Y1, 20);
  // The second dialog returned false, and the settings kept for it are used up.
  EXPECT_FALSE(S.Paper->HasSavedPlotConfig());

  // Without kept settings the dialog starts from the defaults.
  S.Paper->PlotWindowPicked(nullptr, TRect2D{0, 0, 5, 5});
  ASSERT_EQ(Calls.size(), 3u);
  EXPECT_EQ(Calls[2].Config.PaperSize, 9);
  // The picked rectangle would have given X2 = 5, so without kept settings it is not passed on
  // either.
  EXPECT_FALSE(IsValidRect(Calls[2].Config.PlotWindow) && Calls[2].Config.PlotWindow.X2 > 0);
  VxPlotDialogHook() = nullptr;
}

TEST_F(LayoutPaintTest, GripsAtOnePlaceAreFoundTogether) {
  ASSERT_TRUE(S.Doc->Layouts()->SetActiveItem(S.Model));
  S.Model->Axes()->SetViewRect(TRect2D{0, 0, 400, 300}, 0, 0, 800, 600);
  // Two boxes whose grips meet at (50, 50); 2 pixels per unit.
  TPtBox* A = S.AddBox(S.ModelList(), TRect2D{10, 10, 50, 50}, clRed);
  TPtBox* B = S.AddBox(S.ModelList(), TRect2D{50, 50, 90, 90}, clGreen);
  S.Model->UpdateDisplayList();
  ASSERT_TRUE(S.Model->SelectEntity(A));
  ASSERT_TRUE(S.Model->SelectEntity(B));

  TVxGripPointArray Grips;
  // At 2 pixels per unit the point is 2 pixels off in x and in y, about 2.8 in all, which is near
  // enough for both grips.
  S.Model->FindGripPoints(TPoint2D{51, 49}, 16, Grips);
  ASSERT_EQ(Grips.size(), 2u);
  EXPECT_EQ(Grips[0].Entity, A);
  EXPECT_EQ(Grips[1].Entity, B);
  // The second argument limits the number of grips and is not a distance: both lie exactly here,
  // yet a limit of 1 returns one and 0 returns none. The array is refilled by each call, not
  // appended to.
  S.Model->FindGripPoints(TPoint2D{50, 50}, 1, Grips);
  EXPECT_EQ(Grips.size(), 1u);
  // 5 pixels away from every grip: none.
  S.Model->FindGripPoints(TPoint2D{52.5, 50}, 16, Grips);
  EXPECT_TRUE(Grips.empty());
  S.Model->FindGripPoints(TPoint2D{50, 50}, 0, Grips);
  EXPECT_TRUE(Grips.empty());
}

TEST_F(LayoutPaintTest, ErasingTheSelectedFrameHidesTheViewport) {
  auto* Frame = static_cast<TVxEntity*>(S.VP->Frame());
  ASSERT_TRUE(S.Paper->SelectEntity(Frame));
  // The frame belongs to the viewport, so erasing only hides the viewport and empties the
  // selection. The result is false because no entity was erased.
  EXPECT_FALSE(S.Paper->EraseSelection());
  EXPECT_FALSE(S.VP->Visible());
  EXPECT_EQ(S.VP->Frame(), Frame);
  EXPECT_TRUE(S.Paper->GetSelectedList().empty());

  TPtBox* Box = S.AddBox(S.PaperList(), TRect2D{10, 10, 20, 20}, clGreen);
  ASSERT_TRUE(S.Paper->SelectEntity(Box));
  // An ordinary entity does leave its list, and then the result is true.
  EXPECT_TRUE(S.Paper->EraseSelection());
  EXPECT_EQ(S.PaperList()->Count(), 0);
}

TEST_F(LayoutPaintTest, TheViewportFrameIsPickedOnlyWhileTheModelIsNotEdited) {
  auto* Frame = static_cast<TVxEntity*>(S.VP->Frame());
  EXPECT_EQ(S.Paper->PickEntity(TPoint2D{148.5, 105}), Frame);
  EXPECT_EQ(S.Paper->PickEntity(TPoint2D{10, 10}), nullptr);
  S.VP->SetActive(true);
  EXPECT_EQ(S.Paper->PickEntity(TPoint2D{148.5, 105}), nullptr);
  // Editing is ended first, so that the last null result comes from the hidden viewport alone.
  S.VP->SetActive(false);
  S.VP->SetVisible(false);
  EXPECT_EQ(S.Paper->PickEntity(TPoint2D{148.5, 105}), nullptr);
}
