/*
 * Checks how point and solid entities take their defaults, draw, snap, pick, edit and persist. The
 * fixture gives each test its own document, a ten-pixel-per-unit view and a black bitmap. Its
 * helpers create entities bound to that document, and drawing tests paint them in red and then
 * scan the bitmap for that colour. As every drawing lands on the same bitmap, a test has to clear
 * it before it measures the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxPoint.h"
#include "VxSolid.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLayers.h"
#include "tables/VxPointStyle.h"

namespace {

class PointSolidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    SetTenPixelView(Axes);
    Bitmap.SetSize(200, 100);
    Bitmap.Clear(Color32(clBlack));
  }
  // The extent in pixels of what was drawn in Color; Width -1 for nothing.
  TRect LitBox(TColor Color, int32_t* Count = nullptr) const {
    // The box starts inverted so that the first matching pixel sets all four sides. Without a
    // match Right and Bottom stay -1.
    TRect R{1000, 1000, -1, -1};
    int32_t N = 0;
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
      for (int32_t X = 0; X < Bitmap.Width(); ++X)
        if ((Bitmap.GetPixel(X, Y) & 0xFFFFFF) == (Color32(Color) & 0xFFFFFF)) {
          ++N;
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X);
          R.Bottom = std::max(R.Bottom, Y);
        }
    // The count is overwritten, not added to, so a test can pass the same variable again.
    if (Count) *Count = N;
    return R;
  }
  std::unique_ptr<TVxPoint> MakePoint(TPoint2D P) {
    auto E = CreateEntity<TVxPoint>(&Doc, false);
    E->SetPosition(P);
    E->Color()->SetColorType(ctTrueColor);
    E->Color()->SetTrueColor(clRed);
    return E;
  }
  // Corners are stored in the order given, but the outline runs 0, 1, 3, 2. A rectangle is
  // therefore passed as two corners of one side, then the two opposite them in the same direction,
  // not going round.
  std::unique_ptr<TVxSolid> MakeSolid(TPoint2D A, TPoint2D B, TPoint2D C, TPoint2D D) {
    auto S = CreateEntity<TVxSolid>(&Doc, false);
    S->SetCorner(0, A);
    S->SetCorner(1, B);
    S->SetCorner(2, C);
    S->SetCorner(3, D);
    return S;
  }

  TVxDocument Doc;
  TVxAxes Axes;
  TVxBitmap Bitmap;
};

}  // namespace

TEST_F(PointSolidTest, PointTakesTheDocumentPointStyle) {
  TVxPoint Plain;
  EXPECT_EQ(Plain.Size(), 20);
  EXPECT_EQ(Plain.States(), (TVxPointStates{psPoint}));
  // The style must be set before the point is created, since the point picks up its values on
  // creation.
  Doc.PointStyle()->SetSize(7.5);
  Doc.PointStyle()->SetStates(TVxPointStates{psCircle, psCross});
  Doc.PointStyle()->SetDrawingUnits(true);
  auto P = CreateEntity<TVxPoint>(&Doc, false);
  EXPECT_EQ(P->Size(), 7.5);
  EXPECT_EQ(P->States(), (TVxPointStates{psCircle, psCross}));
  EXPECT_TRUE(P->DrawingUnits());
}

// The symbol reaches a quarter of the size from the point: pixels, or
// drawing units at the view's scale.
TEST_F(PointSolidTest, PointSymbolsAtTheStyleSize) {
  struct Case {
    double Size;
    bool Units;
    // Reach is in pixels: size 20 gives 20 / 4 = 5, while 3.2 drawing units give 0.8 units, which
    // is 8 pixels at ten pixels per unit.
    int32_t Reach;
  } Cases[] = {{20, false, 5}, {2, true, 5}, {40, false, 10}, {3.2, true, 8}};
  for (const Case& C : Cases) {
    auto P = MakePoint({10, 5});
    P->SetSize(C.Size);
    P->SetDrawingUnits(C.Units);
    P->SetStates(TVxPointStates{psCircle});
    EXPECT_EQ(P->SymbolReach(&Axes), C.Reach);
    Bitmap.Clear(Color32(clBlack));
    ASSERT_TRUE(P->Draw(Bitmap.GetCanvas(), &Axes));
    // Both sides of the box are lit pixels, so a circle 10 pixels wide measures 9 here; hence the
    // -1 below.
    const TRect Box = LitBox(clRed);
    // A circle of radius r spans 2r pixels (the ellipse excludes its far
    // edges).
    EXPECT_NEAR(Box.Right - Box.Left, 2 * C.Reach - 1, 1) << C.Size;
    EXPECT_NEAR(Box.Bottom - Box.Top, 2 * C.Reach - 1, 1) << C.Size;
  }
  // Several symbols, and none.
  auto P = MakePoint({10, 5});
  P->SetStates(TVxPointStates{psCircle, psCross});
  Bitmap.Clear(Color32(clBlack));
  P->Draw(Bitmap.GetCanvas(), &Axes);
  // At ten pixels per unit the point (10, 5) falls on pixel (100, 50).
  EXPECT_EQ((Bitmap.GetPixel(100, 50) & 0xFFFFFF), (Color32(clRed) & 0xFFFFFF));  // cross centre
  P->SetStates(TVxPointStates{psNull});
  Bitmap.Clear(Color32(clBlack));
  P->Draw(Bitmap.GetCanvas(), &Axes);
  int32_t N = 0;
  LitBox(clRed, &N);
  EXPECT_EQ(N, 0);
}

TEST_F(PointSolidTest, PointGripMovesThePoint) {
  auto P = MakePoint({1, 2});
  TVxGripPointArray Grips;
  P->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 1u);
  // The grip is handed back with its new target in Point, and the entity reads the move from
  // there.
  Grips[0].Point = TPoint2D{4, -3};
  EXPECT_TRUE(P->MoveGripPoint(Grips[0]));
  EXPECT_EQ(P->Position().X, 4);
  EXPECT_EQ(P->Position().Y, -3);
}

TEST_F(PointSolidTest, PointPersistsStatesAndSize) {
  auto P = MakePoint({1.5, -2});
  P->SetStates(TVxPointStates{psRect, psXCross});
  // Each state is one bit of the mask: 136 = 128 + 8, bits 7 and 3.
  EXPECT_EQ(P->States().Bits(), 136);
  P->SetSize(5);
  TVxXmlNode Node;
  P->SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("States"), "136");
  EXPECT_EQ(Node.GetAttribute("Size"), "5");
  TVxPoint Back;
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.States().Bits(), 136);
  EXPECT_EQ(Back.Size(), 5);
  // With no attributes, the size falls back to 20 but the states become the empty mask, not the
  // psPoint that a newly constructed point has.
  Node.SetAttributes("");
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Size(), 20);
  EXPECT_EQ(Back.States().Bits(), 0);

  // Stream: position, size, drawing units, then the mask as 4 bytes (bits
  // above 7 ignored).
  const auto Bytes = RecordBytes(*P);
  ASSERT_GE(Bytes.size(), 4u);
  EXPECT_EQ(Bytes[Bytes.size() - 4], 136);
  auto Patched = Bytes;
  // The mask is stored lowest byte first, so these two bytes make it 0x7F01. Dropping the bits
  // above 7 leaves 1, which is psNull alone.
  Patched[Patched.size() - 4] = 1;
  Patched[Patched.size() - 3] = 0x7F;
  TMemoryStream S;
  S.WriteBuffer(Patched.data(), static_cast<int64_t>(Patched.size()));
  S.SetPosition(0);
  TVxPoint FromStream;
  FromStream.LoadFromStream(S);
  EXPECT_EQ(FromStream.States(), (TVxPointStates{psNull}));
  // A cut record fails cleanly.
  TMemoryStream Cut;
  // Six bytes less removes the whole mask and two bytes of the fields before it.
  Cut.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size() - 6));
  Cut.SetPosition(0);
  TVxPoint Broken;
  EXPECT_THROW(Broken.LoadFromStream(Cut), EVxError);
}

TEST_F(PointSolidTest, PointSizeAndLockedEdits) {
  auto P = MakePoint({0, 0});
  const double Before = P->Size();
  // Sizes of zero or less are ignored, not clamped, so the old size stays.
  P->SetSize(0);
  P->SetSize(-1);
  EXPECT_EQ(P->Size(), Before);
  // Checked while the layer is still unlocked, so this refusal comes from the point itself and not
  // from the lock.
  EXPECT_FALSE(P->Offset(1, TPoint2D{5, 5}));
  Doc.Layers()->Standard()->SetLock(true);
  P->SetLayer(Doc.Layers()->Standard());
  EXPECT_FALSE(P->Move(1, 1));
  EXPECT_FALSE(P->Rotate(TPoint2D{1, 1}, 30));
}

TEST_F(PointSolidTest, SolidOutlinesAndMidSnapsOnRealEdges) {
  auto S = MakeSolid({0, 0}, {4, 0}, {0, 3}, {4, 3});
  const TPoint2DArray Quad = S->GetOutline();
  const TPoint2D Expected[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
  ASSERT_EQ(Quad.size(), 5u);
  for (size_t I = 0; I < 5; ++I) EXPECT_TRUE(IsEqualPoint(Quad[I], Expected[I])) << I;
  EXPECT_TRUE(S->GetFilled());
  EXPECT_TRUE(S->IsClosed());

  TVxOSnapPointArray Snaps;
  S->GetOSnapPoints(Snaps);
  TPoint2DArray Mids;
  // Mode 2 marks midpoint snaps; the other kinds are skipped.
  for (const TVxOSnapPoint& P : Snaps)
    if (P.Mode == 2) Mids.push_back(P.Point);
  // The midpoints of the four sides, none at the centre (a diagonal).
  const TPoint2D Sides[] = {{2, 0}, {4, 1.5}, {2, 3}, {0, 1.5}};
  ASSERT_EQ(Mids.size(), 4u);
  for (size_t I = 0; I < 4; ++I) EXPECT_TRUE(IsEqualPoint(Mids[I], Sides[I])) << I;
  for (const TPoint2D& M : Mids) EXPECT_TRUE(S->HitTest(M));

  // Equal third and fourth corners make a triangle: the outline drops the duplicate and has three
  // corners plus the closing point.
  auto T = MakeSolid({0, 0}, {4, 0}, {2, 3}, {2, 3});
  const TPoint2DArray Tri = T->GetOutline();
  ASSERT_EQ(Tri.size(), 4u);
  EXPECT_TRUE(IsEqualPoint(Tri[2], TPoint2D{2, 3}));
}

TEST_F(PointSolidTest, SolidFillOnlyAndPicking) {
  auto S = MakeSolid({2, 2}, {18, 2}, {2, 8}, {18, 8});
  S->Color()->SetColorType(ctTrueColor);
  S->Color()->SetTrueColor(clRed);
  S->SetFillStyle(bsSolid);
  S->Update(&Axes);
  S->Draw(Bitmap.GetCanvas(), &Axes);
  int32_t N = 0;
  LitBox(clRed, &N);
  // The solid covers 16 x 6 units, about 160 x 60 = 9600 pixels; the lower limit of 7500 leaves
  // room for how edges are rounded.
  EXPECT_GT(N, 150 * 50);
  S->SetFillStyle(bsClear);
  Bitmap.Clear(Color32(clBlack));
  S->Draw(Bitmap.GetCanvas(), &Axes);
  LitBox(clRed, &N);
  // With a clear fill not even the outline is drawn.
  EXPECT_EQ(N, 0);
  // The inside does not pick.
  auto Big = MakeSolid({0, 0}, {1000, 0}, {0, 1000}, {1000, 1000});
  EXPECT_FALSE(Big->HitTest(TPoint2D{500, 500}));
  EXPECT_TRUE(Big->HitTest(TPoint2D{500, 0}));
}

TEST_F(PointSolidTest, SolidCornerSettersAndEdits) {
  auto S = MakeSolid({0, 0}, {4, 0}, {0, 3}, {4, 3});
  // The property names count from one and the indices from zero, so P3 is corner 2.
  S->SetP3Y(5);
  EXPECT_EQ(S->GetCorner(2).Y, 5);
  EXPECT_EQ(S->GetCorner(3).Y, 3);
  // An index past the last corner does not throw.
  EXPECT_EQ(S->GetCorner(7).X, 0);
  S->Mirror(TPoint2D{0, 0}, TPoint2D{1, 0});
  EXPECT_TRUE(IsEqualPoint(S->GetCorner(2), TPoint2D{0, -5}));
  EXPECT_TRUE(IsEqualPoint(S->GetCorner(3), TPoint2D{4, -3}));
  EXPECT_FALSE(S->Offset(1, TPoint2D{10, 10}));
  std::vector<std::unique_ptr<TVxEntity>> Out;
  S->ScaleXY(TPoint2D{0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 1u);
  auto* Scaled = dynamic_cast<TVxSolid*>(Out[0].get());
  ASSERT_NE(Scaled, nullptr);
  // Corner 3 was mirrored to (4, -3) above, and scaling by 2 and 3 about the origin gives (8, -9).
  EXPECT_TRUE(IsEqualPoint(Scaled->GetCorner(3), TPoint2D{8, -9}));
}

// The filled arrowheads of a new drawing are solids.
TEST_F(PointSolidTest, NewDrawingArrowBlocksHoldTheirSolids) {
  // A member document is constructed before SetUp registers the entity types; this one is built
  // after it.
  TVxDocument Fresh;
  TVxBlock* Filled = Fresh.Blocks()->FindByName("_ClosedFilled");
  ASSERT_NE(Filled, nullptr);
  ASSERT_GE(Filled->Entities()->Count(), 1);
  auto* Head = dynamic_cast<TVxSolid*>(Filled->Entities()->GetItem(0));
  ASSERT_NE(Head, nullptr);
  // The tip of the arrowhead sits at the block's origin and the body extends towards negative X.
  EXPECT_TRUE(IsEqualPoint(Head->GetCorner(2), TPoint2D{0, 0}));
  EXPECT_TRUE(IsEqualPoint(Head->GetCorner(0), TPoint2D{-1, -0.158384440324536}));
}
