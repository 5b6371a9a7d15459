// Bounds within the range of doubles, and the view fitted to ranges past
// it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "VxGeo2DRange.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Geo2DRangeTest, BoundsFitWhenCornersSidesAndDiagonalAreFinite) {
  EXPECT_TRUE(VxBoundsFit(TRect2D{-1e300, -1e300, 1e300, 1e300}));
  // Finite corners whose side (2e308) or diagonal passes the range.
  EXPECT_FALSE(VxBoundsFit(TRect2D{-1e308, 0, 1e308, 0}));
  EXPECT_FALSE(VxBoundsFit(TRect2D{0, 0, 1.3e308, 1.3e308}));
  EXPECT_FALSE(VxBoundsFit(TRect2D{0, 0, Inf, 1}));
  EXPECT_FALSE(VxBoundsFit(TRect2D{NaN, 0, 1, 1}));
  EXPECT_TRUE(VxCircleFits(TPoint2D{0, 0}, 1e307));
  EXPECT_FALSE(VxCircleFits(TPoint2D{1e308, 0}, 1e308));
  EXPECT_TRUE(VxPointsFit({}));
  EXPECT_FALSE(VxPointsFit({TPoint2D{0, 0}, TPoint2D{1, Inf}}));
  const TRect2D Scaled = VxMappedBounds(TRect2D{0, 0, 10, 5}, [](const TPoint2D& P) {
    return TPoint2D{P.X * 1e308, P.Y};
  });
  EXPECT_FALSE(VxBoundsFit(Scaled));
}

TEST(Geo2DRangeTest, ViewsPastTheRangeBecomeTheNearestThatFits) {
  struct TCase {
    const char* Name;
    double XMin, XMax, YMin, YMax;
  } Cases[] = {
      {"line from -1e308 to 1e308", -1.1e308, 1.1e308, -8.8e307, 8.8e307},
      {"infinite ends", -Inf, Inf, -Inf, Inf},
      {"no number", NaN, NaN, 0, 10},
      {"far off centre", 1.7e308, 1.75e308, 0, 1.7e308},
      {"inverted", 1e308, -1e308, 5, 5},
  };
  for (const TCase& C : Cases) {
    double X1 = C.XMin, X2 = C.XMax, Y1 = C.YMin, Y2 = C.YMax;
    VxFitViewRanges(X1, X2, Y1, Y2, 1000, 800);
    EXPECT_TRUE(VxViewRangeFits(X1, X2)) << C.Name;
    EXPECT_TRUE(VxViewRangeFits(Y1, Y2)) << C.Name;
    EXPECT_LT(X1, X2) << C.Name;
    EXPECT_LT(Y1, Y2) << C.Name;
    // Equal units per pixel on both axes.
    EXPECT_NEAR((X2 - X1) / 1000, (Y2 - Y1) / 800, (X2 - X1) / 1000 * 1e-12) << C.Name;
    EXPECT_TRUE(VxBoundsFit(TRect2D{X1, Y1, X2, Y2})) << C.Name;
  }
  // A range that fits keeps its middle, widened to the other's scale.
  double X1 = 0, X2 = 1e307, Y1 = -1, Y2 = 1;
  VxFitViewRanges(X1, X2, Y1, Y2, 1000, 1000);
  EXPECT_DOUBLE_EQ(X1, 0);
  EXPECT_DOUBLE_EQ(X2, 1e307);
  EXPECT_DOUBLE_EQ((Y1 + Y2) / 2, 0);
  EXPECT_DOUBLE_EQ(Y2 - Y1, 1e307);
  // The widest view pushes its middle in from the edge of the range.
  X1 = 1.7e308, X2 = 1.7e308 + 1e300, Y1 = 0, Y2 = 1.7e308;
  VxFitViewRanges(X1, X2, Y1, Y2, 100, 100);
  EXPECT_NEAR(X2, VxViewLimit, VxViewLimit * 1e-11);
  EXPECT_NEAR(Y2 - Y1, VxViewWidthLimit, VxViewWidthLimit * 1e-11);
  // A narrow view far out stays where it is.
  X1 = 1.2e308, X2 = 1.2e308 + 1e295, Y1 = -1.25e308, Y2 = -1.25e308 + 1e295;
  VxFitViewRanges(X1, X2, Y1, Y2, 100, 100);
  EXPECT_DOUBLE_EQ(X1, 1.2e308);
  EXPECT_DOUBLE_EQ(Y2, -1.25e308 + 1e295);
  EXPECT_TRUE(VxViewRangeFits(1.2e308, 1.2e308 + 1e295));
  EXPECT_FALSE(VxViewRangeFits(-5e307, 5e307));
}

// A view of a paper viewport's frame far below a pixel (its paper zoomed
// out to 1.7e308): its units per pixel would pass the range of doubles, as
// a view of -1 to 8e304 over 1.3e-303 pixels does; the fit keeps every end
// and the units per pixel finite.
TEST(Geo2DRangeTest, ViewsOfHairThinPixelsKeepFiniteUnitsPerPixel) {
  struct TCase {
    double XMin, XMax, YMin, YMax, XSize, YSize;
  } Cases[] = {
      {-1, 8.031128391615806e304, -14.9, 13.5, 1.30434e-303, 7.32575e-304},
      {-Inf, Inf, -Inf, Inf, 1e-300, 1e-300},
      {0, 1, 0, 1, 4.9e-324, 4.9e-324},
  };
  for (const TCase& C : Cases) {
    double X1 = C.XMin, X2 = C.XMax, Y1 = C.YMin, Y2 = C.YMax;
    VxFitViewRanges(X1, X2, Y1, Y2, C.XSize, C.YSize);
    SCOPED_TRACE(C.XMax);
    EXPECT_TRUE(VxViewRangeFits(X1, X2));
    EXPECT_TRUE(VxViewRangeFits(Y1, Y2));
    EXPECT_TRUE(std::isfinite((X2 - X1) / C.XSize));
    EXPECT_TRUE(std::isfinite((Y2 - Y1) / C.YSize));
  }
}

}  // namespace
