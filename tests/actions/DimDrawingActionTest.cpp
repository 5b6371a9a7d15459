// A drawing dimensioned by every dimension command, painted as the window
// paints it: each finished dimension draws in the drawing's colours where
// its lines lie, and no preview is left on the screen.  With
// VX_DIM_COMMANDS_PNG set the picture is written to that file.
#include <cstdlib>

#include "InteractiveFixture.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxDimension.h"

namespace {

class DimDrawingActionTest : public InteractiveTest {
 protected:
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
  size_t DimCount() const {
    size_t N = 0;
    for (TVxEntity* E : Entities()->Items()) N += dynamic_cast<TVxDimension*>(E) != nullptr;
    return N;
  }
  bool LitAt(double X, double Y, int32_t R = 1) const {
    const TPoint P = Px(X, Y);
    return Panel.Lit(P.X - R, P.Y - R, P.X + R, P.Y + R);
  }
};

TEST_F(DimDrawingActionTest, EveryCommandOnOneDrawing) {
  // A plate with a hole, a rounded corner and a slanted edge.
  Run({"line", "-40,-30", "0,-30", "0,-10", "-20,0", "-40,0", "-40,-30", ""});
  Run({"circle", "-20,-15", "5"});
  Run({"arc", "40,-20", "37.0711,-12.9289", "30,-10"});
  Run({"line", "10,10", "40,10", ""});
  Run({"line", "10,10", "35,35", ""});
  // Linear, aligned, baseline and continued dimensions.
  Run({"dimlinear", "-40,-30", "0,-30", "-20,-34"});
  Run({"dimlinear", "0,-30", "0,-10", "6,-20"});
  Run({"dimaligned", "0,-10", "-20,0", "-6,0"});
  Run({"dimlinear", "-40,0", "-30,0", "-35,5"});
  Type("dimcontinue");
  Click(-31, 5);
  Run({"-20,0", "-10,0", ""});
  Type("dimbaseline");
  Click(-39, 5);
  Run({"-20,0", ""});
  // Radius, diameter, centre mark and jogged radius.
  Type("dimradius");
  Click(-16.4645, -11.4645);
  Click(-12, -8);
  Type("dimdiameter");
  Click(-25, -15);
  Click(-27, -20);
  Type("dimcenter");
  Click(-20, -10);
  Type("");
  Type("dimjogged");
  Click(37.0711, -12.9289);
  Run({"22,-30", "38.9443,-15.5279", "34,-24"});
  // Angular (arc and two lines), arc length, ordinate.
  Type("dimangular");
  Click(37.0711, -12.9289);
  Click(45, -5);
  Type("dimangular");
  Click(30, 10);
  Click(25, 25);
  Click(30, 16);
  Type("dimarc");
  Click(37.0711, -12.9289);
  Click(41, -6);
  Run({"dimordinate", "40,10", "41,30"});
  EXPECT_EQ(DimCount(), 14u);
  EXPECT_TRUE(Layout->IsIdle());

  Panel.Repaint();
  if (const char* Png = std::getenv("VX_DIM_COMMANDS_PNG")) {
    // Opaque, so that a viewer shows the black background.
    TVxBitmap Picture;
    Picture.SetSize(1000, 800);
    for (int32_t Y = 0; Y < 800; ++Y)
      for (int32_t X = 0; X < 1000; ++X)
        Picture.SetPixel(X, Y, Panel.Buffer.GetPixel(X, Y) | 0xFF000000u);
    Picture.SaveToPng(Png);
  }
  // Dimension lines where the commands put them: the overall width at
  // y = -34, the height at x = 6, the baseline chain one spacing above the
  // continued one.
  EXPECT_TRUE(LitAt(-30, -34));
  EXPECT_TRUE(LitAt(6, -15));
  EXPECT_TRUE(LitAt(-37, 5));
  EXPECT_TRUE(LitAt(-25, 8.75));
  // Nothing between the baseline dimension line and the plate's top edge
  // except the extension lines.
  EXPECT_FALSE(LitAt(-15, 2.5));
}

}  // namespace
