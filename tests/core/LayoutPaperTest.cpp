#include <gtest/gtest.h>

#include <cmath>

#include "VxAxes.h"
#include "VxDocument.h"
#include "VxError.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxPlotConfig.h"
#include "VxPrinters.h"
#include "VxStreams.h"
#include "VxTempDir.h"
#include "VxTestPanel.h"
#include "VxXml.h"

namespace {

TVxPlotConfig ConfigWith(int32_t Paper, int32_t Orientation, TRect2D Window = TRect2D{}) {
  TVxPlotConfig C;
  C.PaperSize = Paper;
  C.Orientation = Orientation;
  C.PlotWindow = Window;
  return C;
}

TEST(LayoutPaper, PlotPaperSizeFromTheDefaultPrinter) {
  // Without a provider the virtual printer is the current one.
  struct TCase {
    int32_t Paper, Orientation, W, H;
  } Cases[] = {{9, 1, 297, 210}, {9, 0, 210, 297}, {8, 1, 420, 297}, {11, 0, 148, 210}};
  for (const auto& C : Cases) {
    int32_t W = 0, H = 0;
    GetPlotPaperSize(ConfigWith(C.Paper, C.Orientation), W, H);
    EXPECT_EQ(W, C.W) << C.Paper << " " << C.Orientation;
    EXPECT_EQ(H, C.H) << C.Paper << " " << C.Orientation;
  }
}

TEST(LayoutPaper, FrameOnAnA4LandscapePaper) {
  struct TCase {
    const char* Name;
    double PaperW, PaperH;
    TRect2D Window;
    double W, H;
  } Cases[] = {
      {"no window", 297, 210, TRect2D{}, 257, 210 - 210.0 / 297 * 40},
      {"wide window", 297, 210, TRect2D{0, 0, 100, 50}, 257, 128.5},
      {"tall window", 297, 210, TRect2D{10, 10, 60, 110}, 85, 170},
      // A window of zero extent is no window.
      {"zero-width window", 297, 210, TRect2D{5, 0, 5, 50}, 257, 210 - 210.0 / 297 * 40},
      {"zero-height window", 297, 210, TRect2D{0, 7, 100, 7}, 257, 210 - 210.0 / 297 * 40},
      // Papers too small for the margin, or of no size, give no frame.
      {"no paper", 0, 0, TRect2D{0, 0, 100, 50}, 0, 0},
      {"no width", 0, 210, TRect2D{}, 0, 0},
      {"smaller than the margin", 30, 20, TRect2D{}, 0, 0},
      {"narrow with a window", 30, 200, TRect2D{0, 0, 10, 10}, 0, 0},
  };
  for (const auto& C : Cases) {
    TVxPlotConfig Config;
    Config.PlotWindow = C.Window;
    double W = -1, H = -1;
    GetPaperFrameSize(C.PaperW, C.PaperH, Config, W, H);
    EXPECT_NEAR(W, C.W, 1e-9) << C.Name;
    EXPECT_NEAR(H, C.H, 1e-9) << C.Name;
  }
  TVxPlotConfig None;
  EXPECT_FALSE(HasPlotWindow(None));
  None.PlotWindow = TRect2D{0, 0, 1e-9, 5};
  EXPECT_FALSE(HasPlotWindow(None));
  None.PlotWindow = TRect2D{0, 0, 1, 5};
  EXPECT_TRUE(HasPlotWindow(None));
}

TEST(LayoutPaper, ViewportFitRectangles) {
  // An empty model: twice the viewport, one unit (and one ratio) wider.
  const double W = 257, H = 128.5, Ratio = H / W;
  TRect2D R = GetViewPortFitRect(TRect2D{}, W, H);
  EXPECT_DOUBLE_EQ(R.X1, -1);
  EXPECT_DOUBLE_EQ(R.Y1, -Ratio);
  EXPECT_DOUBLE_EQ(R.X2, 2 * W + 1);
  EXPECT_DOUBLE_EQ(R.Y2, 2 * H + Ratio);
  // Extents taller than the viewport are widened to its proportion.
  R = GetViewPortFitRect(TRect2D{0, 0, 10, 10}, 20, 10);
  EXPECT_DOUBLE_EQ(R.X1, -5 - 1);
  EXPECT_DOUBLE_EQ(R.X2, 15 + 1);
  EXPECT_DOUBLE_EQ(R.Y1, -0.5);
  EXPECT_DOUBLE_EQ(R.Y2, 10.5);
  // A vertical line of extents.
  R = GetViewPortFitRect(TRect2D{3, 0, 3, 10}, 20, 10);
  EXPECT_DOUBLE_EQ(R.X2 - R.X1, 20 + 2);
  // A viewport without width divides by nothing.
  R = GetViewPortFitRect(TRect2D{0, 0, 10, 10}, 0, 10);
  EXPECT_TRUE(std::isfinite(R.X1) && std::isfinite(R.Y2));
}

TEST(LayoutPaper, PaperCornersSetTheViewLimits) {
  TVxDocument Doc;
  // A further model-type layout: paper corners but no viewport.
  ASSERT_TRUE(Doc.Layouts()->AddLayout("模型2", true));
  TVxLayout* Paper = Doc.Layouts()->GetItem(3);
  ASSERT_NE(Paper, nullptr);
  ASSERT_FALSE(Paper->HasViewPort());
  EXPECT_EQ(Paper->PaperLimMax().X, 297);
  EXPECT_EQ(Paper->PaperLimMax().Y, 210);
  EXPECT_EQ(Paper->GetPaperExtent(0), 297);
  EXPECT_EQ(Paper->GetPaperExtent(1), 210);
  EXPECT_EQ(Paper->GetPaperExtent(2), 0);
  Paper->SetPaperLimMin(TPoint2D{400, -10});
  EXPECT_EQ(Paper->GetPaperExtent(0), 103);
  const TRect2D L = Paper->Axes()->Limits();
  EXPECT_EQ(L.X1, 297);
  EXPECT_EQ(L.X2, 400);
  EXPECT_EQ(L.Y1, -10);
  EXPECT_EQ(L.Y2, 210);
  // Without a viewport the paper set-up refuses and keeps the corners.
  EXPECT_FALSE(Paper->UpdatePaper());
  EXPECT_FALSE(Paper->FitViewPortToPaper());
  EXPECT_FALSE(Paper->FitViewPortView());
  Paper->SetPlotConfig(ConfigWith(8, 1));
  EXPECT_EQ(Paper->PlotConfig().PaperSize, 8);
  EXPECT_EQ(Paper->PaperLimMin().X, 400);
  EXPECT_EQ(Paper->PaperLimMax().X, 297);
}

// A custom paper (the custom code, or a code no printer nor the table
// holds) is the sheet the layout has: settings with it keep the sheet,
// turned only when the orientation changes, and the paper's set-up keeps
// it too.  A standard paper still sets its own size.
TEST(LayoutPaper, ACustomPaperIsTheLayoutsOwnSheet) {
  TVxDocument Doc;
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  ASSERT_TRUE(Paper && Paper->HasViewPort());
  EXPECT_TRUE(IsCustomPlotPaper(ConfigWith(VxPaperCustom, 1)));
  EXPECT_TRUE(IsCustomPlotPaper(ConfigWith(0x7ABC, 1)));
  EXPECT_FALSE(IsCustomPlotPaper(ConfigWith(8, 1)));
  // ISO A1 lying, as a file sets it up.
  Paper->SetPaperLimMin(TPoint2D{0, 0});
  Paper->SetPaperLimMax(TPoint2D{841, 594});
  struct {
    int32_t Code, Orientation;
    double W, H;
  } Steps[] = {{VxPaperCustom, 1, 841, 594}, {VxPaperCustom, 0, 594, 841}, {0x7ABC, 0, 594, 841},
               {0x7ABC, 1, 841, 594},        {VxPaperCustom, 1, 841, 594}, {8, 0, 297, 420}};
  for (const auto& S : Steps) {
    SCOPED_TRACE(std::to_string(S.Code) + " " + std::to_string(S.Orientation));
    double W = 0, H = 0;
    Paper->GetConfigPaperSize(ConfigWith(S.Code, S.Orientation), W, H);
    EXPECT_EQ(W, S.W);
    EXPECT_EQ(H, S.H);
    Paper->SetPlotConfig(ConfigWith(S.Code, S.Orientation));
    EXPECT_EQ(Paper->GetPaperExtent(0), S.W);
    EXPECT_EQ(Paper->GetPaperExtent(1), S.H);
    EXPECT_TRUE(Paper->UpdatePaper());
    EXPECT_EQ(Paper->GetPaperExtent(0), S.W);
    EXPECT_EQ(Paper->GetPaperExtent(1), S.H);
  }
}

// A paper layout's first showing fits its sheet to the panel it is shown
// in, whatever size its view was set up for without one (it was kept at the
// scale of a panel of 100 pixels: a tenth of the panel), and the file
// written then holds the view shown.
TEST(LayoutPaper, APaperLayoutShownFirstFitsItsSheetToThePanel) {
  TVxTestPanel Panel;
  Panel.Width = 1000;
  Panel.Height = 800;
  TVxDocument Doc;
  Doc.SetDrawPanel(&Panel);
  ASSERT_TRUE(Doc.Layouts()->SetActiveIndex(1));
  const TVxLayout* Paper = Doc.Layouts()->Active();
  const TVxAxes* A = Paper->GetActiveAxes();
  const double W = std::abs(A->XToPixel(297) - A->XToPixel(0));
  const double H = std::abs(A->YToPixel(210) - A->YToPixel(0));
  EXPECT_GT(std::max(W / Panel.Width, H / Panel.Height), 0.8);
  EXPECT_LE(W, Panel.Width);
  EXPECT_LE(H, Panel.Height);
  TVxTempDir Dir;
  const std::string Path = Dir.File("sheet.VELM");
  ASSERT_TRUE(Doc.SaveToFile(Path));
  Doc.SetDrawPanel(nullptr);
  TVxDocument Read;
  ASSERT_TRUE(Read.LoadFromFile(Path)) << Read.LastFileError();
  const TVxAxes* B = Read.Layouts()->GetItem(1)->GetActiveAxes();
  EXPECT_LT(B->XMax() - B->XMin(), 1.5 * 297);
  EXPECT_LT(B->YMax() - B->YMin(), 1.5 * 297);
}

}  // namespace
