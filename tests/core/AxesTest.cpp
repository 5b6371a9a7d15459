#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <limits>

#include "VxAxes.h"
#include "VxGeo2DRange.h"
#include "util/VxError.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// Runs the event loop until Done() or a second has passed.
template <class F>
bool WaitFor(F Done) {
  QElapsedTimer T;
  T.start();
  while (!Done() && T.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return Done();
}

void ExpectView(const TVxAxes& A, double XMin, double XMax, double YMin, double YMax) {
  EXPECT_NEAR(A.XMin(), XMin, 1e-9);
  EXPECT_NEAR(A.XMax(), XMax, 1e-9);
  EXPECT_NEAR(A.YMin(), YMin, 1e-9);
  EXPECT_NEAR(A.YMax(), YMax, 1e-9);
}

}  // namespace

TEST(AxesTest, PixelAndDrawingConversions) {
  TVxAxes A;
  ASSERT_TRUE(A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 100, 100, 0, 0));
  EXPECT_EQ(A.XToPixel(5), 50);
  EXPECT_EQ(A.YToPixel(2), 80);     // rows grow downwards
  EXPECT_EQ(A.XToPixel(-0.07), 0);  // -0.7 pixels truncates toward zero
  EXPECT_DOUBLE_EQ(A.PixelToX(50), 5);
  EXPECT_DOUBLE_EQ(A.PixelToY(80), 2);
  A.SetMargin(5);
  ASSERT_TRUE(A.SetView(TVxRange{0, 9}, TVxRange{0, 9}, 100, 100, 0, 0));
  EXPECT_EQ(A.XToPixel(0), 5);
  EXPECT_EQ(A.YToPixel(0), 95);
  EXPECT_DOUBLE_EQ(A.XToPixelF(4.5), 50);
  const TPoint2D P = A.PixelToPoint(A.PointToPixel(TPoint2D{3, 6}));
  EXPECT_NEAR(P.X, 3, 0.1);
  EXPECT_NEAR(P.Y, 6, 0.1);
  EXPECT_EQ(A.PointsToPixels({{0, 0}, {9, 9}}), (TPointArray{{5, 95}, {95, 5}}));
  EXPECT_EQ(A.GetPixelPerValue(2), 0);
  EXPECT_DOUBLE_EQ(A.GetValuePerPixel(1), 0.1);
}

// Far drawing coordinates give the ends of the integer range, never an
// overflow.
TEST(AxesTest, FarCoordinatesAreClamped) {
  TVxAxes A;
  A.SetMargin(10);
  ASSERT_TRUE(A.SetView(TVxRange{0, 1}, TVxRange{0, 1}, 100, 100, 0, 0));
  EXPECT_EQ(A.XToPixel(1e300), 2147483647);
  EXPECT_EQ(A.XToPixel(-1e300), -2147483647 + 10);
  EXPECT_EQ(A.YToPixel(-1e300), 2147483647 - 10);
  EXPECT_EQ(A.YToPixel(std::nan("")), -10);
}

// The map a figure draws with gives the pixels of the view's own calls, for
// margins, pans and far or missing coordinates alike.
TEST(AxesTest, PixelMapGivesTheViewsPixels) {
  struct TView {
    TVxRange X, Y;
    int32_t W, H, Margin;
  };
  const TView Views[] = {{{0, 10}, {0, 10}, 100, 100, 0},
                         {{-3.7, 1e4}, {2.5, 777}, 1920, 1080, 7},
                         {{0, 1}, {0, 1}, 100, 100, 10},
                         {{1e6, 1e6 + 40}, {-5e5, -5e5 + 30}, 801, 603, 3}};
  const double Values[] = {0,     -0.07,  0.5,    3.3333333,    9.99999, 1e4,    -1e4,  1e6 + 0.005,
                           1e300, -1e300, 1e-300, std::nan(""), 2.5e9,   -2.5e9, 777.77};
  for (const TView& V : Views) {
    TVxAxes A;
    A.SetMargin(V.Margin);
    ASSERT_TRUE(A.SetView(V.X, V.Y, V.W, V.H, 0, 0));
    const TVxPixelMapper Map(&A);
    TVxPixelMap Coefficients;
    ASSERT_TRUE(A.GetPixelMap(Coefficients));
    for (double X : Values)
      for (double Y : Values) {
        EXPECT_EQ(Map.X(X), A.XToPixel(X)) << X;
        EXPECT_EQ(Map.Y(Y), A.YToPixel(Y)) << Y;
        EXPECT_EQ(Coefficients.Point(TPoint2D{X, Y}), A.PointToPixel(TPoint2D{X, Y}));
      }
  }
}

// A drawing rectangle becomes a pixel rectangle grown by a margin; sides
// beyond the pixel limit are held at it, so that sums and widths on the
// result never overflow.
TEST(AxesTest, WorldRectToPixelRect) {
  TVxAxes A;
  A.SetMargin(10);
  ASSERT_TRUE(A.SetView(TVxRange{0, 1}, TVxRange{0, 1}, 100, 100, 0, 0));
  const IVxAxes& I = A;
  const TRect Near = I.WorldToPixelRect(TRect2D{0.25, 0.25, 0.5, 0.75}, 3);
  EXPECT_EQ(Near, (TRect{A.XToPixel(0.25) - 3, A.YToPixel(0.75) - 3, A.XToPixel(0.5) + 3,
                         A.YToPixel(0.25) + 3}));
  const TRect Far = I.WorldToPixelRect(TRect2D{-1e300, -1e300, 1e300, 1e300}, 18);
  EXPECT_EQ(Far, (TRect{-VxPixelLimit, -VxPixelLimit, VxPixelLimit, VxPixelLimit}));
  const TRect Nan = I.WorldToPixelRect(TRect2D{std::nan(""), 0, 0, 0});
  EXPECT_EQ(Nan.Left, A.XToPixel(std::nan("")));
  EXPECT_EQ(VxClampPixel(1e20), VxPixelLimit);
  EXPECT_EQ(VxClampPixel(-1e20), -VxPixelLimit);
  EXPECT_EQ(VxClampPixel(int64_t(VxPixelLimit) + 18), VxPixelLimit);
  EXPECT_EQ(VxClampPixel(int64_t(-7)), -7);
}

TEST(AxesTest, SetViewWidensToEqualUnits) {
  TVxAxes A;
  ASSERT_TRUE(A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 200, 100));
  ExpectView(A, -5, 15, 0, 10);
  EXPECT_DOUBLE_EQ(A.XValuePerPixel(), 0.1);
  EXPECT_DOUBLE_EQ(A.YValuePerPixel(), 0.1);

  // A range whose ends coincide opens to the other axis's scale.
  ASSERT_TRUE(A.SetView(TVxRange{5, 5}, TVxRange{0, 10}, 100, 100));
  ExpectView(A, 0, 10, 0, 10);

  // Refusals change nothing.
  EXPECT_FALSE(A.SetView(TVxRange{10, 0}, TVxRange{10, 0}, 100, 100));
  EXPECT_FALSE(A.SetView(TVxRange{3, 3}, std::nullopt, 100, 100));
  A.SetMargin(60);
  EXPECT_FALSE(A.SetView(TVxRange{0, 1}, TVxRange{0, 1}, 100, 200));
  ExpectView(A, 0, 10, 0, 10);
}

TEST(AxesTest, ZoomLimits) {
  TVxAxes A;
  A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 100, 100, 0, 0);
  EXPECT_FALSE(A.ZoomAt(TPoint2D{5, 5}, 5));
  EXPECT_FALSE(A.ZoomAt(TPoint2D{5, 5}, 2000000));
  EXPECT_FALSE(A.ZoomAt(TPoint2D{5, 5}, 100));
  EXPECT_TRUE(A.ZoomAt(TPoint2D{2, 3}, 1000000));
  EXPECT_TRUE(A.ZoomAt(TPoint2D{2, 3}, 10));
  EXPECT_DOUBLE_EQ(A.Scale(), 10);
  // The zoom point keeps its place on screen.
  EXPECT_NEAR(A.XToPixelF(2), 20, 1e-9);
  EXPECT_NEAR(A.YToPixelF(3), 70, 1e-9);
  A.SetScale(200);
  EXPECT_DOUBLE_EQ(A.Scale(), 200);
}

// A burst of changes is one history entry and one OnChanged.
TEST(AxesTest, OneHistoryEntryPerBurst) {
  TVxAxes A;
  A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 100, 100, 0, 0);
  int Changing = 0, Changed = 0;
  A.OnChanging = [&](TVxObject*) { ++Changing; };
  A.OnChanged = [&](TVxObject*) { ++Changed; };
  for (int I = 0; I < 10; ++I) A.ZoomAt(TPoint2D{5, 5}, 100 + 10 * (I + 1));
  EXPECT_EQ(Changing, 10);
  EXPECT_EQ(Changed, 0);
  EXPECT_TRUE(A.HasPendingView());
  ASSERT_TRUE(WaitFor([&] { return Changed > 0; }));
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < 80) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(Changed, 1);
  ASSERT_EQ(A.History().size(), 1u);
  EXPECT_DOUBLE_EQ(A.History()[0].XMax, 10);
  EXPECT_FALSE(A.HasPendingView());
}

TEST(AxesTest, ZoomToRectAndPrevious) {
  TVxAxes A;
  A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 100, 100, 0, 0);
  int Changed = 0;
  A.OnChanged = [&](TVxObject*) { ++Changed; };
  A.SetLimits(TRect2D{0, 0, 1, 1});
  A.ZoomToRect(TRect2D{20, 30, 40, 50}, true);
  ExpectView(A, 20, 40, 30, 50);
  ASSERT_TRUE(WaitFor([&] { return Changed == 1; }));
  A.ZoomToRect(TRect2D{20, 30, 40, 50}, false);  // united with the limits
  ExpectView(A, -5, 45, 0, 50);
  // An invalid rectangle leaves the view and the history alone.
  A.ZoomToRect(TRect2D{5, 5, 5, 5}, true);
  ASSERT_TRUE(WaitFor([&] { return Changed == 2; }));
  ASSERT_EQ(A.History().size(), 2u);
  A.ZoomPrevious();
  ExpectView(A, 20, 40, 30, 50);
  A.ZoomPrevious();
  ExpectView(A, 0, 10, 0, 10);
  EXPECT_TRUE(A.History().empty());
  ASSERT_TRUE(WaitFor([&] { return Changed == 3; }));
  EXPECT_TRUE(A.History().empty());
}

TEST(AxesTest, CenterAtBringsThePointToTheMiddle) {
  for (const TPoint2D P : {TPoint2D{1, 9}, TPoint2D{9, 1}, TPoint2D{-30, 50}}) {
    TVxAxes A;
    A.SetMargin(3);
    A.SetView(TVxRange{0, 10}, TVxRange{0, 5}, 200, 100, 0, 0);
    A.CenterAt(P);
    EXPECT_NEAR(A.XToPixelF(P.X), 100, 1e-9);
    EXPECT_NEAR(A.YToPixelF(P.Y), 50, 1e-9);
  }
}

TEST(AxesTest, StreamAndXmlRoundTrip) {
  TVxAxes A;
  A.SetMargin(7);
  A.SetLimits(TRect2D{-1, -2, 297, 210});
  A.SetView(TVxRange{1, 11}, TVxRange{2, 12}, 300, 200, 4, 5);
  A.SetScale(200);
  TMemoryStream S;
  A.SaveToStream(S);
  EXPECT_EQ(S.Size(), 4 + 1 + 4 + 4 * 8 + 7 * 8);
  S.SetPosition(0);
  TVxAxes B;
  B.LoadFromStream(S);
  EXPECT_EQ(B.Margin(), 7);
  EXPECT_EQ(B.Limits().X2, 297);
  EXPECT_EQ(B.XMax(), A.XMax());
  EXPECT_EQ(B.Scale(), 200);

  TVxXmlNode N;
  A.SaveToXml(&N);
  EXPECT_EQ(N.Name(), "Axes");
  EXPECT_EQ(N.GetAttribute("Margin"), "7");
  EXPECT_EQ(N.GetAttribute("LimitP1"), "(-1,-2)");
  TVxAxes C;
  C.LoadFromXml(&N);
  EXPECT_EQ(C.YMin(), A.YMin());
  EXPECT_EQ(C.Limits().Y2, 210);

  TVxXmlNode Sparse;
  Sparse.SetName("Axes");
  TVxAxes D;
  D.LoadFromXml(&Sparse);
  EXPECT_EQ(D.Margin(), 0);  // a missing margin is no error
  EXPECT_EQ(D.XMax(), 1);
  EXPECT_EQ(D.Scale(), 100);
  Sparse.SetAttribute("Margin", "x1");
  EXPECT_THROW(D.LoadFromXml(&Sparse), EVxError);
}

// A view never passes the range of doubles: fitted around a drawing wider
// than it, zoomed out or panned towards it, or read from a file that holds
// an infinite view.
TEST(AxesTest, ViewsStayWithinTheRangeOfDoubles) {
  const auto Finite = [](const TVxAxes& A) {
    for (double V : {A.XMin(), A.XMax(), A.YMin(), A.YMax(), A.XPan(), A.YPan(), A.XPixelPerValue(),
                     A.XValuePerPixel(), A.YPixelPerValue(), A.YValuePerPixel(), A.PixelToX(0),
                     A.PixelToX(A.Width()), A.PixelToY(0), A.PixelToY(A.Height())})
      if (!std::isfinite(V)) return false;
    return VxViewRangeFits(A.XMin(), A.XMax()) && VxViewRangeFits(A.YMin(), A.YMax());
  };
  const double Inf = std::numeric_limits<double>::infinity();
  // The extents of a line from -1e308 to 1e308, and an offset 1.7e308 up.
  for (const TRect2D& R :
       {TRect2D{-1e308, 0, 1e308, 0}, TRect2D{0, 0, 10, 1.7e308}, TRect2D{-Inf, -Inf, Inf, Inf}}) {
    TVxAxes A;
    A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 1000, 800, 0, 0);
    A.ZoomToRect(R, true);
    EXPECT_TRUE(Finite(A)) << R.X1 << " " << R.Y2;
    // Equal units per pixel, and the view as wide as it can be.
    EXPECT_NEAR(A.XValuePerPixel(), A.YValuePerPixel(), A.XValuePerPixel() * 1e-12);
    EXPECT_NEAR(A.XMax() - A.XMin(), VxViewWidthLimit, VxViewWidthLimit * 1e-11);
    // Zooming out past the range, or panning the edge past twice the
    // limit, changes nothing.
    const double XMin = A.XMin(), XPan = A.XPan();
    EXPECT_FALSE(A.ZoomAt(TPoint2D{0, 0}, 10));
    EXPECT_EQ(A.XMin(), XMin);
    A.PanBy(true, 1e6, 0);
    EXPECT_EQ(A.XPan(), XPan);
    EXPECT_TRUE(Finite(A));
  }
  // A file holding an infinite view (the native form keeps it as it was
  // written) is read as the nearest view that fits.
  TVxAxes A;
  A.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 1000, 800, 0, 0);
  A.SetYMin(-Inf);
  A.SetYMax(Inf);
  A.SetXPan(Inf);
  TMemoryStream S;
  A.SaveToStream(S);
  S.SetPosition(0);
  TVxAxes B;
  B.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 1000, 800, 0, 0);
  B.LoadFromStream(S);
  EXPECT_TRUE(Finite(B));
  EXPECT_TRUE(B.SetViewSize(B.XPan(), B.YPan(), 1000, 800));
  EXPECT_TRUE(Finite(B));
  // A range past the range of doubles on one axis leaves the middle of the
  // other where it was: the view is widened by the fit, not by a width that
  // is no finite number.
  struct TOneAxis {
    TVxRange X, Y;
    TPoint2D Middle;  // shown in the view
  };
  const TOneAxis OneAxis[] = {
      {{-Inf, Inf}, {0, 1.7e308}, {0, 8.5e307}},
      {{-1.7e308, 1.7e308}, {1e308, 1e308 + 1e300}, {0, 1e308}},
      {{1e308, 1e308 + 1e300}, {-1.7e308, 1.7e308}, {1e308, 0}},
  };
  for (const TOneAxis& C : OneAxis) {
    TVxAxes V;
    EXPECT_TRUE(V.SetView(C.X, C.Y, 1000, 800, 0, 0));
    EXPECT_TRUE(Finite(V)) << C.X.Min << " " << C.Y.Max;
    EXPECT_TRUE(V.XMin() <= C.Middle.X && C.Middle.X <= V.XMax()) << V.XMin() << " " << V.XMax();
    EXPECT_TRUE(V.YMin() <= C.Middle.Y && C.Middle.Y <= V.YMax()) << V.YMin() << " " << V.YMax();
    EXPECT_NEAR(V.XValuePerPixel(), V.YValuePerPixel(), V.XValuePerPixel() * 1e-12);
  }
  // A drawing far out (a figure 1e300 across at 1.2e308) is shown where it
  // lies, and panned and zoomed as anywhere else.
  TVxAxes Far;
  Far.SetView(TVxRange{0, 10}, TVxRange{0, 10}, 1000, 800, 0, 0);
  Far.ZoomToRect(TRect2D{0, 1.2e308, 1e300, 1.2e308 + 1e300}, true);
  EXPECT_TRUE(Finite(Far));
  EXPECT_LT(Far.YMin(), 1.2e308 + 1e299);
  EXPECT_GT(Far.YMax(), 1.2e308 + 9e299);
  EXPECT_LT(Far.XMax() - Far.XMin(), 1e301);
  const double FarPan = Far.XPan();
  Far.PanBy(true, 10, 0);
  EXPECT_EQ(Far.XPan(), FarPan + 10);
  EXPECT_TRUE(Far.ZoomAt(TPoint2D{5e299, 1.2e308 + 5e299}, Far.Scale() / 2));
  EXPECT_TRUE(Finite(Far));
}
