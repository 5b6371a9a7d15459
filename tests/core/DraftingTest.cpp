// Drafting aids: the flags and their state bits, the grid and grid snap,
// ortho, polar tracking, and persistence in both forms.
#include <gtest/gtest.h>

#include "DraftingTestDoubles.h"
#include "VxError.h"
#include "VxGeo2DBasic.h"
#include "VxGeoText.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

void ExpectPoint(const TPoint2D& P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-9);
  EXPECT_NEAR(P.Y, Y, 1e-9);
}

}  // namespace

TEST(DraftingTest, FlagsAndStateBits) {
  TVxDrafting D;
  EXPECT_EQ(D.GetState(), 16u);
  EXPECT_TRUE(D.OSnapOn());
  D.SetSnapOn(true);
  D.SetGridOn(true);
  EXPECT_EQ(D.GetState(), 19u);
  D.SetState(4 | 8 | 32);
  EXPECT_FALSE(D.SnapOn());
  EXPECT_FALSE(D.GridOn());
  EXPECT_TRUE(D.OrthoOn());
  EXPECT_TRUE(D.PolarOn());
  EXPECT_FALSE(D.OSnapOn());
  EXPECT_TRUE(D.LwtDisp());
  EXPECT_FALSE(D.GetFlag(static_cast<TVxDraftingFlag>(6)));
}

TEST(DraftingTest, GridDotsFollowTheSwitchAndTheSettings) {
  TVxDrafting D;
  TVxSnapGrid* G = D.SnapGrid();
  EXPECT_TRUE(G->GridPoints().empty());  // grid off: nothing built
  D.SetGridOn(true);
  ASSERT_EQ(G->GridPoints().size(), 43u * 28u);
  ExpectPoint(G->GridPoints().front(), 0, 10);
  ExpectPoint(G->GridPoints().back(), 420, 280);
  const TRect2D B = G->GridBounds();
  EXPECT_DOUBLE_EQ(B.X1, 0);
  EXPECT_DOUBLE_EQ(B.Y1, 0);
  EXPECT_DOUBLE_EQ(B.X2, 430);
  EXPECT_DOUBLE_EQ(B.Y2, 280);

  EXPECT_TRUE(G->SetCount(2, 3));
  EXPECT_EQ(G->GridPoints().size(), 6u);
  EXPECT_FALSE(G->SetCount(2, 3));
  EXPECT_FALSE(G->SetCount(-1, 3));
  EXPECT_FALSE(G->SetCount(TVxSnapGrid::MaxCount + 1, 3));
  EXPECT_TRUE(G->SetBase({5, 5}));
  ExpectPoint(G->GridPoints().front(), 5, 15);
  EXPECT_FALSE(G->SetBase({5, 5 + 1e-9}));
  // A spacing must be positive.
  EXPECT_FALSE(G->SetGridSpace({0, 10}));
  EXPECT_FALSE(G->SetSnapSpace({10, -1}));
  EXPECT_FALSE(G->SetSnapSpace({std::nan(""), 1}));
  ExpectPoint(G->SnapSpace(), 10, 10);
}

TEST(DraftingTest, GridSnapRoundsHalvesToEvenAroundTheBase) {
  TVxDrafting D;
  // Snap off: no point.
  TPoint2D Off = D.SnapToGrid({15, 15});
  EXPECT_EQ(Off.X, InvalidValue);
  EXPECT_EQ(Off.Y, InvalidValue);
  D.SetSnapOn(true);
  struct TCase {
    TPoint2D Base, P, Expected;
  };
  const TCase Cases[] = {
      {{0, 0}, {15, -15}, {20, -20}},
      {{0, 0}, {25, 12.3}, {20, 10}},
      {{0, 0}, {12.3, 17.9}, {10, 20}},
      // The lattice passes through the base: 16 lies nearer 13 than 23.
      {{3, 0}, {16, 0}, {13, 0}},
      {{3, 0}, {18.5, 0}, {23, 0}},
      {{-2, 7}, {-2, 7}, {-2, 7}},
  };
  for (const TCase& C : Cases) {
    D.SnapGrid()->SetBase(C.Base);
    SCOPED_TRACE(testing::Message() << C.P.X << "," << C.P.Y);
    ExpectPoint(D.SnapToGrid(C.P), C.Expected.X, C.Expected.Y);
  }
}

TEST(DraftingTest, GridSnapStaysFiniteNearTheRangeOfDoubles) {
  // A lattice finer than a coordinate's digits leaves the coordinate as it
  // is; a distance from the base past the range of doubles is worked out in
  // halves; a lattice point nearest the point that lies past the range
  // leaves the coordinate as it is.
  TVxDrafting D;
  D.SetSnapOn(true);
  struct TCase {
    double Base, Space, P, Expected;
  };
  const TCase Cases[] = {
      {0, 1e-308, 3.2, 3.2},
      {0, 1e-308, -1e300, -1e300},
      {0, 1e-308, 2e-308, 2e-308},
      {1e308, 1.7e308, -1e308, -0.7e308},
      {-1e308, 1.7e308, 1.3e308, 0.7e308},
      {1.7e308, 1.7e308, -1.3e308, -1.7e308},
      {0, 1.7e308, 1.3e308, 1.7e308},
      {0, 1e308, 1.6e308, 1.6e308},
      {1e308, 1e308, 0.4e308, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Base << " " << C.Space << " " << C.P);
    D.SnapGrid()->SetBase({C.Base, C.Base});
    D.SnapGrid()->SetSnapSpace({C.Space, C.Space});
    const TPoint2D S = D.SnapToGrid({C.P, C.P});
    EXPECT_DOUBLE_EQ(S.X, C.Expected);
    EXPECT_DOUBLE_EQ(S.Y, C.Expected);
  }
}

TEST(DraftingTest, OrthoKeepsTheLongerDirection) {
  ExpectPoint(TVxDrafting::OrthoPoint({0, 0}, {5, 5}), 0, 5);  // tie: vertical
  ExpectPoint(TVxDrafting::OrthoPoint({0, 0}, {10, 3}), 10, 0);
  ExpectPoint(TVxDrafting::OrthoPoint({1, 1}, {2, -9}), 1, -9);
}

TEST(DraftingTest, CandidateAngleTiesGoToTheLowerMultiple) {
  const TPoint2D O{0, 0};
  ASSERT_EQ(GetAngle(O, {1, 1}), 45);  // an exact tie
  EXPECT_DOUBLE_EQ(TVxPolarTracking::SnapAngle(O, {1, 1}, 90), 0);
  EXPECT_DOUBLE_EQ(TVxPolarTracking::SnapAngle(O, {CosDeg(22), SinDeg(22)}, 45), 0);
  EXPECT_DOUBLE_EQ(TVxPolarTracking::SnapAngle(O, {CosDeg(23), SinDeg(23)}, 45), 45);
  EXPECT_DOUBLE_EQ(TVxPolarTracking::SnapAngle(O, {10, -0.5}, 90), 0);
  EXPECT_DOUBLE_EQ(TVxPolarTracking::SnapAngle(O, {-1, -10}, 90), 270);
}

// ---------------------------------------------------------------------------
// Polar tracking on a layout (one unit per pixel, origin in the middle).

using DraftingPolarTest = TDraftFixture;

TEST_F(DraftingPolarTest, TracksAlongTheIncrementFromTheLastPoint) {
  Drafting()->SetPolarOn(true);
  TPoint2D Q;
  bool Found = false;
  Drafting()->TrackPolar(TPoint2D{0, 0}, {100, 3}, Q, Found);
  ASSERT_TRUE(Found);
  ExpectPoint(Q, 100, 0);
  const TLine2DArray& Paths = Drafting()->PolarTracking()->Paths();
  ASSERT_EQ(Paths.size(), 1u);
  ExpectPoint(Paths[0].P1, 0, 0);
  ExpectPoint(Paths[0].P2, 400, 0);  // to the view's edge

  Drafting()->TrackPolar(TPoint2D{0, 0}, {100, 9}, Q, Found);
  EXPECT_FALSE(Found);  // 9 pixels off the path: outside the 8-pixel aperture
  EXPECT_TRUE(Drafting()->PolarTracking()->Paths().empty());

  // Ortho on, or no last point and no tracking point: nothing is tracked.
  Drafting()->SetOrthoOn(true);
  Drafting()->TrackPolar(TPoint2D{0, 0}, {100, 3}, Q, Found);
  EXPECT_FALSE(Found);
  Drafting()->SetOrthoOn(false);
  Drafting()->TrackPolar(std::nullopt, {100, 3}, Q, Found);
  EXPECT_FALSE(Found);
}

TEST_F(DraftingPolarTest, BaseAngleOfTheCommandGivesFurtherDirections) {
  Drafting()->SetPolarOn(true);
  StartCommand(0, 30);  // the command's reference direction is 30 degrees
  Drafting()->PolarTracking()->SetIncAngle(90);
  // The cursor lies along 30 degrees from the origin, far from any multiple
  // of 90.
  TPoint2D Q;
  bool Found = false;
  Drafting()->TrackPolar(TPoint2D{0, 0}, {100 * CosDeg(30) + 1, 100 * SinDeg(30) - 2}, Q, Found);
  ASSERT_TRUE(Found);
  EXPECT_DOUBLE_EQ(Drafting()->PolarTracking()->LastAngle(), 30);
  EXPECT_NEAR(GetAngle({0, 0}, Q), 30, 1e-6);
}

TEST_F(DraftingPolarTest, TwoTrackingPointsMeetAtTheirCrossing) {
  Drafting()->SetPolarOn(true);
  Drafting()->TrackPoints().push_back(TVxTrackPoint{{0, 0}, -1});
  Drafting()->TrackPoints().push_back(TVxTrackPoint{{100, 50}, -1});
  TPoint2D Q;
  bool Found = false;
  Drafting()->TrackPolar(std::nullopt, {2, 51}, Q, Found);
  ASSERT_TRUE(Found);
  ExpectPoint(Q, 0, 50);
  EXPECT_EQ(Drafting()->PolarTracking()->Paths().size(), 2u);

  Drafting()->ResetTracking(false);
  EXPECT_TRUE(Drafting()->TrackPoints().empty());
  EXPECT_TRUE(Drafting()->PolarTracking()->Paths().empty());
}

// ---------------------------------------------------------------------------
// Persistence

TEST(DraftingTest, BinaryAndXmlRoundTrip) {
  TVxDrafting D;
  D.SetState(1 | 2 | 8);
  D.SnapGrid()->SetBase({1.5, -2});
  D.SnapGrid()->SetCount(7, 9);
  D.SnapGrid()->SetSnapSpace({2.5, 5});
  D.SnapGrid()->SetGridSpace({20, 30});
  D.ObjectSnap()->SetColor(0x123456);
  D.ObjectSnap()->SetModeFlags(1 | 256 | 512);
  D.PolarTracking()->SetIncAngle(15);

  auto Check = [](const TVxDrafting& R) {
    EXPECT_EQ(R.GetState(), 11u);
    ExpectPoint(R.SnapGrid()->Base(), 1.5, -2);
    EXPECT_EQ(R.SnapGrid()->CountX(), 7);
    EXPECT_EQ(R.SnapGrid()->CountY(), 9);
    ExpectPoint(R.SnapGrid()->SnapSpace(), 2.5, 5);
    ExpectPoint(R.SnapGrid()->GridSpace(), 20, 30);
    EXPECT_EQ(R.SnapGrid()->GridPoints().size(), 63u);
    EXPECT_EQ(R.ObjectSnap()->Color(), 0x123456);
    EXPECT_EQ(R.ObjectSnap()->GetModeFlags(), 1u | 256u | 512u);
    EXPECT_DOUBLE_EQ(R.PolarTracking()->IncAngle(), 15);
  };

  TMemoryStream S;
  D.SaveToStream(S);
  S.SetPosition(0);
  TVxDrafting R1;
  R1.LoadFromStream(S);
  Check(R1);

  TVxXmlNode Root;
  D.SaveToXml(&Root, "Drafting");
  EXPECT_EQ(Root.GetAttribute("State"), "11");
  ASSERT_NE(Root.GetChildByName("SnapGrid"), nullptr);
  ASSERT_NE(Root.GetChildByName("ObjectSnap"), nullptr);
  ASSERT_NE(Root.GetChildByName("PolarTracking"), nullptr);
  TVxDrafting R2;
  R2.LoadFromXml(&Root);
  Check(R2);
}

TEST(DraftingTest, XmlDefaultsForMissingAttributes) {
  TVxXmlNode Root;
  Root.SetAttribute("State", "2");
  Root.GetChildByName("SnapGrid", true);
  Root.GetChildByName("ObjectSnap", true);
  Root.GetChildByName("PolarTracking", true)->SetAttribute("IncAngle", "abc");
  TVxDrafting D;
  D.LoadFromXml(&Root);
  EXPECT_EQ(D.GetState(), 2u);
  EXPECT_EQ(D.SnapGrid()->CountX(), 43);
  EXPECT_EQ(D.SnapGrid()->CountY(), 28);
  EXPECT_DOUBLE_EQ(D.PolarTracking()->IncAngle(), 90);
  EXPECT_EQ(D.ObjectSnap()->Color(), 65535);
  EXPECT_EQ(D.ObjectSnap()->GetModeFlags(), 0u);
}

// Spacings of 0 or less from a file would divide by zero in every snap; they
// fall back to the default.  Grid counts are bounded so that a file cannot
// ask for billions of dots.
TEST(DraftingTest, BadSpacingsAndCountsFromFilesAreMended) {
  TMemoryStream S;
  {
    TVxSnapGrid G;
    G.SaveToStream(S);
  }
  // Patch the record: Base (16 bytes) after the 5-byte object part, then
  // CountX, CountY, SnapSpace, GridSpace.
  TMemoryStream P;
  {
    TVxObject O;
    O.SaveToStream(P);
  }
  StreamWritePoint2D(P, {0, 0});
  StreamWriteInteger(P, 2000000000);
  StreamWriteInteger(P, -4);
  StreamWritePoint2D(P, {0, -3});
  StreamWritePoint2D(P, {std::nan(""), 25});
  P.SetPosition(0);

  TVxDrafting D;
  D.SetGridOn(true);
  D.SetSnapOn(true);
  D.SnapGrid()->LoadFromStream(P);
  EXPECT_EQ(D.SnapGrid()->CountX(), TVxSnapGrid::MaxCount);
  EXPECT_EQ(D.SnapGrid()->CountY(), 28);
  ExpectPoint(D.SnapGrid()->SnapSpace(), 10, 10);
  ExpectPoint(D.SnapGrid()->GridSpace(), 10, 25);
  ExpectPoint(D.SnapToGrid({14, -16}), 10, -20);
  EXPECT_EQ(D.SnapGrid()->GridPoints().size(), static_cast<size_t>(TVxSnapGrid::MaxCount) * 28u);

  TVxXmlNode N;
  N.SetAttribute("SnapSpace", Point2DToStr({0, 0}));
  N.SetAttribute("GridSpace", Point2DToStr({-1, 4}));
  N.SetAttribute("CountX", "-7");
  N.SetAttribute("CountY", "99999999");
  D.SnapGrid()->LoadFromXml(&N);
  ExpectPoint(D.SnapGrid()->SnapSpace(), 10, 10);
  ExpectPoint(D.SnapGrid()->GridSpace(), 10, 4);
  EXPECT_EQ(D.SnapGrid()->CountX(), 43);
  EXPECT_EQ(D.SnapGrid()->CountY(), TVxSnapGrid::MaxCount);
  // A missing spacing attribute reads as (0, 0) and so takes the default.
  TVxXmlNode Empty;
  D.SnapGrid()->LoadFromXml(&Empty);
  ExpectPoint(D.SnapGrid()->SnapSpace(), 10, 10);
}

TEST(DraftingTest, TruncatedStreamRaises) {
  TMemoryStream S;
  TVxDrafting D;
  D.SaveToStream(S);
  TMemoryStream Cut;
  Cut.Write(S.Memory(), S.Size() - 3);
  Cut.SetPosition(0);
  TVxDrafting R;
  EXPECT_THROW(R.LoadFromStream(Cut), EVxError);
}
