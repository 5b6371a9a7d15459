// Object snap: candidates and their order, the aperture, the reuse window,
// tracking-point acquisition, one-shot modes and the settings.
#include <gtest/gtest.h>

#include "DraftingTestDoubles.h"
#include "VxBitmap.h"
#include "VxXml.h"

namespace {

class OSnapTest : public TDraftFixture {
 protected:
  // A search at P with no last point.
  int32_t SearchAt(const TPoint2D& P, TPoint2D& Found) {
    int32_t Mode = -1;
    OSnap()->Search(std::nullopt, P, Found, Mode);
    return Mode;
  }
  // Moves the clock past the reuse window.
  void Later() { TFakeTicks::Now += 1000; }
};

}  // namespace

TEST_F(OSnapTest, EndPointWinsOverACoincidingIntersection) {
  TSnapSeg* A = AddSeg({0, 0}, {100, 0});
  AddSeg({0, -50}, {0, 50});
  TPoint2D Found;
  EXPECT_EQ(SearchAt({1, 1}, Found), osmEndPoint);
  EXPECT_DOUBLE_EQ(Found.X, 0);
  EXPECT_DOUBLE_EQ(Found.Y, 0);
  EXPECT_EQ(OSnap()->Current().Entity, A);
}

TEST_F(OSnapTest, IntersectionNeedsItsMode) {
  AddSeg({-100, 3}, {300, 3});
  AddSeg({3, -100}, {3, 300});
  TPoint2D Found;
  EXPECT_EQ(SearchAt({0, 0}, Found), osmIntersect);
  EXPECT_DOUBLE_EQ(Found.X, 3);
  EXPECT_DOUBLE_EQ(Found.Y, 3);

  Later();
  OSnap()->SetIntersect(false);
  EXPECT_EQ(SearchAt({0, 0}, Found), 0);
  EXPECT_EQ(OSnap()->Current().Mode, 0);
}

TEST_F(OSnapTest, TheApertureIsAnOpenSquareOfScopePixels) {
  AddSeg({20, 0}, {20, -200});  // end point exactly 20 pixels away in x
  TPoint2D Found;
  EXPECT_EQ(SearchAt({0, 0}, Found), 0);
  Later();
  EXPECT_EQ(SearchAt({0.5, 19.5}, Found), osmEndPoint);  // |dx| 19.5, |dy| 19.5

  OSnap()->SetScope(5);
  EXPECT_EQ(OSnap()->Scope(), 20);
  OSnap()->SetScope(6);
  EXPECT_EQ(OSnap()->Scope(), 6);
}

TEST_F(OSnapTest, PerpendicularFootNeedsTheCommandsPermission) {
  AddSeg({-200, 10}, {200, 10});
  OSnap()->SetMidPoint(false);
  TPoint2D Found;
  int32_t Mode = 0;
  OSnap()->Search(TPoint2D{50, 100}, {52, 12}, Found, Mode);
  EXPECT_EQ(Mode, 0);
  Later();
  OSnap()->SetCanPerpend(true);
  OSnap()->Search(TPoint2D{50, 100}, {52, 12}, Found, Mode);
  EXPECT_EQ(Mode, osmPerpend);
  EXPECT_DOUBLE_EQ(Found.X, 50);
  EXPECT_DOUBLE_EQ(Found.Y, 10);
}

TEST_F(OSnapTest, TemporaryEntitiesAreSearchedFirst) {
  TSnapSeg Temp({5, 5}, {300, 300});
  AddSeg({5, 5}, {-300, 5});
  EXPECT_TRUE(OSnap()->AddTempEntity(&Temp));
  EXPECT_FALSE(OSnap()->AddTempEntity(&Temp));
  EXPECT_FALSE(OSnap()->AddTempEntity(nullptr));
  TPoint2D Found;
  EXPECT_EQ(SearchAt({4, 4}, Found), osmEndPoint);
  EXPECT_EQ(OSnap()->Current().Entity, &Temp);
  Drafting()->ResetTracking(true);
  EXPECT_TRUE(OSnap()->TempEntities().empty());
  EXPECT_EQ(OSnap()->Current().Mode, 0);
}

// A hit is reused for 90 ms, but only while the cursor stays within the
// aperture of that hit: a quick move elsewhere must not carry the old point
// along.
TEST_F(OSnapTest, AHitIsReusedOnlyNearItWithinTheReuseTime) {
  TSnapSeg* S = AddSeg({0, 0}, {100, 0});
  TPoint2D Found;
  ASSERT_EQ(SearchAt({2, 2}, Found), osmEndPoint);
  const uint32_t Time = OSnap()->LastSearchTime();

  // Within the window and near the hit: reused even though the entity moved.
  S->P1 = TPoint2D{7, 7};
  TFakeTicks::Now += 50;
  EXPECT_EQ(SearchAt({3, 1}, Found), osmEndPoint);
  EXPECT_DOUBLE_EQ(Found.X, 0);
  EXPECT_EQ(OSnap()->LastSearchTime(), Time);

  // Within the window but far from the hit: a fresh search, no point there.
  TFakeTicks::Now += 10;
  EXPECT_EQ(SearchAt({-200, 150}, Found), 0);
  EXPECT_EQ(OSnap()->Current().Mode, 0);
  EXPECT_EQ(OSnap()->LastSearchTime(), TFakeTicks::Now);

  // After the window a search near the old place sees the moved point.
  Later();
  EXPECT_EQ(SearchAt({6, 6}, Found), osmEndPoint);
  EXPECT_DOUBLE_EQ(Found.X, 7);
}

TEST_F(OSnapTest, ComingBackToAPointTogglesItAsTrackingPoint) {
  AddSeg({0, 0}, {100, 0});
  AddSeg({-200, 50}, {200, 50});
  Drafting()->SetPolarOn(true);
  TPoint2D Found;
  auto Hover = [&](const TPoint2D& P) {
    Later();
    return SearchAt(P, Found);
  };
  ASSERT_EQ(Hover({1, 1}), osmEndPoint);
  ASSERT_EQ(Hover({-150, -150}), 0);
  ASSERT_EQ(Hover({1, 1}), osmEndPoint);
  ASSERT_EQ(Drafting()->TrackPoints().size(), 1u);
  EXPECT_DOUBLE_EQ(Drafting()->TrackPoints()[0].Point.X, 0);
  Hover({-150, -150});
  Hover({1, 1});
  EXPECT_TRUE(Drafting()->TrackPoints().empty());

  // A perpendicular foot is never acquired.
  OSnap()->SetCanPerpend(true);
  OSnap()->SetModeFlags(osmPerpend);
  int32_t Mode = 0;
  for (const TPoint2D& P : {TPoint2D{30, 52}, TPoint2D{-150, -150}, TPoint2D{30, 52}}) {
    Later();
    OSnap()->Search(TPoint2D{30, 200}, P, Found, Mode);
  }
  EXPECT_EQ(Mode, osmPerpend);
  EXPECT_TRUE(Drafting()->TrackPoints().empty());
}

TEST_F(OSnapTest, OneShotModeWorksWithTheSnapOffAndRestoresTheModes) {
  AddSeg({0, 0}, {20, 0});
  Drafting()->SetOSnapOn(false);
  OSnap()->SetModeFlags(osmEndPoint | osmIntersect);

  // Refused while no command runs.
  Model->SetOSnapMode(osmMidPoint);
  EXPECT_EQ(OSnap()->CurrMode(), 0u);

  StartCommand(1u << 1);
  Model->SetOSnapMode(osmMidPoint);
  EXPECT_EQ(OSnap()->CurrMode(), static_cast<uint32_t>(osmMidPoint));
  EXPECT_EQ(OSnap()->GetModeFlags(), static_cast<uint32_t>(osmMidPoint));
  TPoint2D Found;
  int32_t Mode = 0;
  Drafting()->ObjectSnapAt(std::nullopt, {9, 1}, Found, Mode);
  EXPECT_EQ(Mode, osmMidPoint);
  EXPECT_DOUBLE_EQ(Found.X, 10);

  // The one-shot mode is saved as the earlier modes.
  TVxXmlNode N;
  OSnap()->SaveToXml(&N);
  EXPECT_EQ(N.GetAttribute("Mode"), std::to_string(osmEndPoint | osmIntersect));

  Model->SetOSnapMode(0);
  EXPECT_EQ(OSnap()->GetModeFlags(), static_cast<uint32_t>(osmEndPoint | osmIntersect));
  Later();
  Drafting()->ObjectSnapAt(std::nullopt, {9, 1}, Found, Mode);
  EXPECT_EQ(Mode, 0);  // snap off, no one-shot mode: no search
}

TEST_F(OSnapTest, AtMostSixteenCandidatesAreHeld) {
  // 20 tiny segments around the cursor: 60 own points, the nearest of the
  // first 16 wins.
  for (int I = 0; I < 20; ++I) AddSeg({double(I) * 0.5, 10}, {double(I) * 0.5, 11});
  TPoint2D Found;
  EXPECT_EQ(SearchAt({9.5, 10}, Found), osmEndPoint);
  // Only the points of the first six segments (x up to 2.5) were held.
  EXPECT_LE(Found.X, 2.5);
}

TEST(OSnapSettingsTest, ModeBitsAndCopy) {
  TVxObjectSnap S;
  EXPECT_EQ(S.GetModeFlags(), 1u | 2u | 4u | 16u | 32u | 64u | 256u);
  EXPECT_EQ(S.Color(), 0x7FC5FF);
  S.SetNearest(true);
  S.SetEndPoint(false);
  EXPECT_EQ(S.GetModeFlags(), 2u | 4u | 16u | 32u | 64u | 128u | 256u);
  S.SetScope(12);
  S.SetColor(255);
  TVxObjectSnap C;
  C.Assign(&S);
  EXPECT_EQ(C.GetModeFlags(), S.GetModeFlags());
  EXPECT_EQ(C.Scope(), 12);
  EXPECT_EQ(C.Color(), 255);
  // No layout: no one-shot mode, no search.
  C.SetCurrMode(2);
  EXPECT_EQ(C.CurrMode(), 0u);
  TPoint2D Found;
  int32_t Mode = -1;
  C.Search(std::nullopt, {0, 0}, Found, Mode);
  EXPECT_EQ(Mode, 0);
}

namespace {

// A block reference: its own insertion point and the child segments it
// owns.
class TSnapInsert : public TVxEntity, public IVxOSnapChildren {
 public:
  explicit TSnapInsert(const TPoint2D& At) : Position(At) {
    SetBounds(TRect2D{At.X, At.Y, At.X + 100, At.Y + 100});
  }
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override {
    Points = {TVxOSnapPoint{const_cast<TSnapInsert*>(this), osmInsertion, Position, -1}};
  }
  bool HasBlock() const override { return true; }
  TVxEntityArray GetSubEntities() const override {
    TVxEntityArray A;
    for (auto& C : Children) A.push_back(C.get());
    return A;
  }
  TPoint2D Position;
  std::vector<std::unique_ptr<TSnapSeg>> Children;
};

}  // namespace

TEST_F(OSnapTest, BlockInsertsOfferTheirOwnAndTheirChildrensPoints) {
  auto Ins = std::make_unique<TSnapInsert>(TPoint2D{0, 0});
  Ins->Children.push_back(std::make_unique<TSnapSeg>(TPoint2D{10, 10}, TPoint2D{90, 10}));
  Ins->Children.push_back(std::make_unique<TSnapSeg>(TPoint2D{30, -5}, TPoint2D{30, 90}));
  TSnapInsert* Raw = Ins.get();
  std::unique_ptr<TVxObject> Obj = std::move(Ins);
  ASSERT_TRUE(Model->AddEntity(Obj));
  TPoint2D Found;
  EXPECT_EQ(SearchAt({11, 9}, Found), osmEndPoint);
  EXPECT_EQ(OSnap()->Current().Entity, Raw->Children[0].get());
  Later();
  EXPECT_EQ(SearchAt({31, 11}, Found), osmIntersect);  // children cross at (30, 10)
  EXPECT_DOUBLE_EQ(Found.X, 30);
  Later();
  OSnap()->SetInsertion(true);
  EXPECT_EQ(SearchAt({1, -1}, Found), osmInsertion);
}

// A segment that hands out its geometry: the nearest point comes from it.
class TGeometrySeg : public TSnapSeg, public IVxEntityGeometry {
 public:
  using TSnapSeg::TSnapSeg;
  void GetIntersectGeometry(TVxEntityGeometry& G) const override {
    G.Kind = egSegment;
    G.Segment = TSegment2D{P1, P2};
  }
};

TEST_F(OSnapTest, NearestAsksTheEntity) {
  // A segment without geometry has no nearest point.
  AddSeg({-300, 40}, {300, 40});
  OSnap()->SetModeFlags(osmNearest);
  TPoint2D Found;
  EXPECT_EQ(SearchAt({17, 35}, Found), 0);
  Later();
  std::unique_ptr<TVxObject> Obj =
      std::make_unique<TGeometrySeg>(TPoint2D{-300, 44}, TPoint2D{300, 44});
  ASSERT_TRUE(Model->AddEntity(Obj));
  EXPECT_EQ(SearchAt({17, 35}, Found), osmNearest);
  EXPECT_DOUBLE_EQ(Found.X, 17);
  EXPECT_DOUBLE_EQ(Found.Y, 44);
  Later();
  // Beyond the aperture from the cursor: nothing.
  EXPECT_EQ(SearchAt({17, 0}, Found), 0);
}

TEST_F(OSnapTest, MarkerAndGridArePaintedOnTheBackBuffer) {
  AddSeg({0, 0}, {100, 0});
  TVxBitmap Bitmap;
  Bitmap.SetSize(800, 600);
  Bitmap.Clear(0);
  TPoint2D Found;
  ASSERT_EQ(SearchAt({1, 1}, Found), osmEndPoint);
  Drafting()->SetGridOn(true);
  ASSERT_EQ(OSnap()->Current().Mode, 0);  // a change of the switches resets the snap point
  Later();
  ASSERT_EQ(SearchAt({1, 1}, Found), osmEndPoint);
  EXPECT_TRUE(Drafting()->Paint(Bitmap.GetCanvas()));
  // A grid dot (contrast of the black background) and marker pixels.
  const TPoint Dot = Pixel({10, 10});
  EXPECT_NE(Bitmap.GetPixel(Dot.X, Dot.Y) & 0xFFFFFF, 0u);
  const TPoint M = Pixel({0, 0});
  int Marked = 0;
  for (int32_t Y = M.Y - 8; Y <= M.Y + 8; ++Y)
    for (int32_t X = M.X - 8; X <= M.X + 8; ++X)
      if (Bitmap.GetPixel(X, Y) & 0xFFFFFF) ++Marked;
  EXPECT_GT(Marked, 4);
}

// The snap marker and the tracking paths are painted over the drawing: a
// change of them asks the panel for its overlay alone and leaves the
// drawing (and what is worked out from it) as it was.
TEST_F(OSnapTest, MarkerAndPathChangesRepaintTheOverlayAlone) {
  struct TOverlayPanel : TVxTestPanel {
    int Overlays = 0;
    void InvalidateOverlay() override { ++Overlays; }
  } P;
  Doc->SetDrawPanel(&P);
  AddSeg({0, 0}, {100, 0});
  const int Invalidates = P.Invalidates;
  const uint64_t Generation = TVxObject::ChangeGeneration();
  TPoint2D Found;
  ASSERT_EQ(SearchAt({1, 1}, Found), osmEndPoint);
  EXPECT_GE(P.Overlays, 1);
  int Overlays = P.Overlays;
  Later();
  ASSERT_EQ(SearchAt({-150, -150}, Found), 0);
  EXPECT_GT(P.Overlays, Overlays);
  Overlays = P.Overlays;
  Drafting()->PolarTracking()->UpdatePaths(TLine2DArray{TLine2D{{0, 0}, {100, 100}}});
  EXPECT_GT(P.Overlays, Overlays);
  EXPECT_EQ(P.Invalidates, Invalidates);
  EXPECT_EQ(TVxObject::ChangeGeneration(), Generation);
  // A panel without an overlay repaints as a whole.
  Doc->SetDrawPanel(&Panel);
  const int Whole = Panel.Invalidates;
  Later();
  ASSERT_EQ(SearchAt({1, 1}, Found), osmEndPoint);
  EXPECT_GT(Panel.Invalidates, Whole);
}
