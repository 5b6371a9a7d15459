// A drawing made with the curve commands, painted on the panel: each curve
// lights the pixels where it lies.  With VX_CURVE_COMMANDS_PNG set the
// picture is saved there for a look.
#include <cmath>
#include <cstdlib>

#include "InteractiveFixture.h"

namespace {

class CurveCommandsPaintTest : public InteractiveTest {};

TEST_F(CurveCommandsPaintTest, CurvesLieWhereTheirCommandsPutThem) {
  for (const char* T : {"zoom", "w"}) Type(T);
  Click(-60, -45);
  Click(60, 45);
  const std::vector<std::vector<const char*>> Runs = {
      {"circle", "-30,20", "10"},
      {"circle", "2p", "-10,10", "10,10"},
      {"arc", "20,10", "30,20", "40,10"},
      {"arc", "e", "-30,-20", "-20,-20", "180"},
      {"ellipse", "0,-30", "20,-30", "4"},
      {"ellipse", "a", "c", "35,-25", "45,-25", "5", "0", "270"},
      {"spline", "-50,35", "-40,40", "-30,35", "-20,40", ""},
      {"point", "0,0", ""},
      {"ray", "45,30", "55,40", ""},
      {"xline", "h", "0,-42", ""},
  };
  for (const auto& Run : Runs)
    for (const char* T : Run) Type(T);
  ASSERT_TRUE(Layout->IsIdle());
  Panel.Repaint();
  if (const char* Png = std::getenv("VX_CURVE_COMMANDS_PNG")) Panel.Buffer.SaveToPng(Png);
  auto LitAt = [&](double X, double Y) {
    const TPoint P = Px(X, Y);
    return Panel.Lit(P.X - 1, P.Y - 1, P.X + 1, P.Y + 1);
  };
  EXPECT_TRUE(LitAt(-20, 20));   // circle, right quadrant
  EXPECT_TRUE(LitAt(0, 20));     // two-point circle, top
  EXPECT_TRUE(LitAt(30, 20));    // three-point arc, its second point
  EXPECT_FALSE(LitAt(30, 0));    // ... not below its chord
  EXPECT_TRUE(LitAt(-30, -10));  // half circle over the centre
  EXPECT_FALSE(LitAt(-30, -30));
  EXPECT_TRUE(LitAt(10, -26));  // ellipse, top of the minor axis
  EXPECT_TRUE(LitAt(35, -30));  // elliptical arc, bottom (270)
  EXPECT_FALSE(LitAt(40, -25 - 5 * std::sin(M_PI / 4)));
  EXPECT_TRUE(LitAt(58, 43));    // ray beyond its through point
  EXPECT_FALSE(LitAt(42, 27));   // ... not behind its base
  EXPECT_TRUE(LitAt(-55, -42));  // construction line far left
}

}  // namespace
