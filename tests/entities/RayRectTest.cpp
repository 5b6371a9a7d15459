/*
 * Checks the geometry and editing of rays, construction lines and rectangles, including the
 * rectangle that frames a paper viewport. A fixture supplies the document, a view of 20 by 10
 * units and a bitmap; entities are created, drawn or edited, then read back through their getters.
 * Clipping happens while drawing, so a visible segment is read after Draw. Operations that produce
 * new entities fill a vector of owning pointers, whose contents are then cast to the expected
 * type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxRay.h"
#include "VxRect.h"
#include "VxXLine.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLayers.h"

namespace {

// Entities made in a test are locals of its body, so they are destroyed before Doc, the document
// they were created against.
class RayRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    SetTenPixelView(Axes);  // drawing (0, 0) .. (20, 10)
    // 200 by 100 pixels over 20 by 10 units gives ten pixels per unit in both directions.
    Bitmap.SetSize(200, 100);
    Bitmap.Clear(Color32(clBlack));
  }
  std::unique_ptr<TVxRay> MakeRay(TPoint2D Base, double Angle) {
    auto R = CreateEntity<TVxRay>(&Doc, false);
    R->SetXData(TRay2D{Base, Angle});
    return R;
  }
  std::unique_ptr<TVxLine> MakeLine(TPoint2D A, TPoint2D B) {
    auto L = CreateEntity<TVxLine>(&Doc, false);
    L->SetXData(TSegment2D{A, B});
    return L;
  }

  TVxDocument Doc;
  TVxAxes Axes;
  TVxBitmap Bitmap;
};

// Uses EXPECT, so both coordinates are reported even when X is already wrong.
void ExpectPoint(const TPoint2D& P, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(P.X, X, Eps);
  EXPECT_NEAR(P.Y, Y, Eps);
}

}  // namespace

// The view clipped to is the one drawn into, not the active layout's.
TEST_F(RayRectTest, RaysAndConstructionLinesClipToTheViewDrawnInto) {
  auto R = MakeRay({5, 5}, 0);
  R->Draw(Bitmap.GetCanvas(), &Axes);
  EXPECT_NEAR(R->ViewRect().X2, 20, 1e-9);
  EXPECT_NEAR(R->ViewRect().Y2, 10, 1e-9);
  ExpectPoint(R->VisibleSegment().P1, 5, 5);
  ExpectPoint(R->VisibleSegment().P2, 20, 5);
  // Another view (a viewport, a print): re-clipped there, border to border.
  TVxAxes Other;
  // The base (5, 5) lies left of this view, so the ray enters at x = 100 and leaves at x = 120;
  // neither end of the visible part is the base.
  Other.SetView(TVxRange{100, 120}, TVxRange{0, 10}, 200, 100, 0, 0);
  R->Draw(Bitmap.GetCanvas(), &Other);
  EXPECT_NEAR(R->Bounds().X1, 100, 1e-9);
  EXPECT_NEAR(R->Bounds().X2, 120, 1e-9);
  EXPECT_NEAR(R->Bounds().Y1, 5, 1e-9);
  EXPECT_NEAR(R->Bounds().Y2, 5, 1e-9);
  // Pointing away: nothing, and the last visible part stays.
  auto Away = MakeRay({30, 5}, 0);
  // The base is past the right border (30 > 20) and angle 0 leads further right, so no point of
  // the ray is in view.
  Away->Draw(Bitmap.GetCanvas(), &Axes);
  EXPECT_TRUE(Away->SamplePoints().empty());

  auto X = CreateEntity<TVxXLine>(&Doc, false);
  X->SetXData(TLine2D{{0, 0}, {1, 1}});
  X->Draw(Bitmap.GetCanvas(), &Axes);
  // The line y = x meets the top border y = 10 at x = 10, well before the right border at x = 20.
  ExpectPoint(X->VisibleSegment().P1, 0, 0);
  ExpectPoint(X->VisibleSegment().P2, 10, 10);
  // Touching a corner only: nothing drawn.
  auto Corner = CreateEntity<TVxXLine>(&Doc, false);
  // These points lie on x + y = 30, which meets the view only at its corner (20, 10).
  Corner->SetXData(TLine2D{{20, 10}, {21, 9}});
  Corner->Draw(Bitmap.GetCanvas(), &Axes);
  EXPECT_TRUE(Corner->SamplePoints().empty());
}

TEST_F(RayRectTest, RayAngleGripsAndEqualPoints) {
  auto R = MakeRay({10, 10}, 45);
  R->SetAngle(30);
  // The second point is kept 100 units from the base along the angle, here at about (96.6, 60).
  ExpectPoint(R->SecondPoint(), ShiftPoint({10, 10}, 30, 100).X, ShiftPoint({10, 10}, 30, 100).Y);
  // After X alone the two points still differ in Y; setting Y as well makes them coincide, which
  // leaves no direction, and the angle reads -1.
  R->SetSecondPointX(10);
  R->SetSecondPointY(10);
  EXPECT_EQ(R->GetAngle(), -1);
  TVxGripPointArray Grips;
  R->GetGripPoints(Grips);
  EXPECT_EQ(Grips.size(), 2u);
  // The construction line's back grip turns it without reversing it.
  auto X = CreateEntity<TVxXLine>(&Doc, false);
  X->SetXData(TLine2D{{0, 0}, {100, 0}});
  X->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 3u);
  // Grip 2 sits behind the base point (0, 0). Dragged to (-10, -10), the direction runs from the
  // grip through the base, giving 45 and not 225.
  Grips[2].Point = TPoint2D{-10, -10};
  EXPECT_TRUE(X->MoveGripPoint(Grips[2]));
  EXPECT_NEAR(X->GetAngle(), 45, 1e-9);
}

TEST_F(RayRectTest, RayExtendRefusedOnALockedLayer) {
  auto R = MakeRay({5, 5}, 0);
  // Gives the ray a visible part from x = 5 to x = 20. An endless ray has no other far end for the
  // picks below to be measured against.
  R->Draw(Bitmap.GetCanvas(), &Axes);
  auto Wall = MakeLine({2, 0}, {2, 10});
  // Holds plain pointers, so Wall must outlive the array.
  const TVxEntityArray Boundaries{Wall.get()};
  TVxLayer* Locked = Doc.Layers()->Standard();
  R->SetLayer(Locked);
  Locked->SetLock(true);
  // A refused edit must also leave no undo step behind, hence the count before and after.
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  EXPECT_FALSE(R->Extend(Boundaries, TPoint2D{6, 5}));
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos);
  Locked->SetLock(false);
  // Pick nearer the far end: refused; near the base: extended back.
  EXPECT_FALSE(R->Extend(Boundaries, TPoint2D{19, 5}));
  EXPECT_TRUE(R->Extend(Boundaries, TPoint2D{6, 5}));
  // The ray lies on y = 5 and the wall on x = 2, so the base moves back from (5, 5) to (2, 5).
  ExpectPoint(R->BasePoint(), 2, 5);
  // Crossings only ahead of the base: nothing.
  auto Ahead = MakeLine({15, 0}, {15, 10});
  EXPECT_FALSE(R->Extend(TVxEntityArray{Ahead.get()}, TPoint2D{3, 5}));
}

TEST_F(RayRectTest, RayBreakKeepsThePickedSpanWhicheverOrder) {
  auto R = MakeRay({0, 0}, 0);
  for (bool Swapped : {false, true}) {
    std::vector<std::unique_ptr<TVxEntity>> Pieces;
    const TPoint2D A{3, 0}, B{7, 0};
    R->BreakAt(Swapped ? B : A, Swapped ? A : B, Pieces);
    ASSERT_EQ(Pieces.size(), 2u) << Swapped;
    auto* L = dynamic_cast<TVxLine*>(Pieces[0].get());
    auto* Rest = dynamic_cast<TVxRay*>(Pieces[1].get());
    ASSERT_TRUE(L && Rest);
    ExpectPoint(L->StartPoint(), 0, 0);
    ExpectPoint(L->EndPoint(), 3, 0);
    ExpectPoint(Rest->BasePoint(), 7, 0);
    EXPECT_NEAR(Rest->GetAngle(), 0, 1e-9);
  }
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  // InvalidValue in the second point means a single pick. At the base there is nothing in front of
  // the pick to cut off, so no piece results.
  R->BreakAt(TPoint2D{0, 0}, TPoint2D{InvalidValue, InvalidValue}, Pieces);
  EXPECT_TRUE(Pieces.empty());
  R->BreakAt(TPoint2D{4, 0}, TPoint2D{InvalidValue, InvalidValue}, Pieces);
  ASSERT_EQ(Pieces.size(), 1u);
  // With a single pick the one piece is a line; no ray is produced beyond the pick.
  EXPECT_NE(dynamic_cast<TVxLine*>(Pieces[0].get()), nullptr);
}

TEST_F(RayRectTest, ConstructionLineBreakAndTrim) {
  auto X = CreateEntity<TVxXLine>(&Doc, false);
  X->SetXData(TLine2D{{0, 0}, {100, 0}});
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  // Two equal points split the line without a gap: two rays share the base (5, 0), the forward one
  // first and the backward one second.
  X->BreakAt(TPoint2D{5, 0}, TPoint2D{5, 0}, Pieces);
  ASSERT_EQ(Pieces.size(), 2u);
  auto* A = dynamic_cast<TVxRay*>(Pieces[0].get());
  auto* B = dynamic_cast<TVxRay*>(Pieces[1].get());
  ASSERT_TRUE(A && B);
  ExpectPoint(A->BasePoint(), 5, 0);
  EXPECT_NEAR(A->GetAngle(), 0, 1e-9);
  EXPECT_NEAR(B->GetAngle(), 180, 1e-9);
  // One crossing: the ray away from the pick stays.
  auto Wall = MakeLine({10, -5}, {10, 5});
  // Trim replaces the contents of Pieces, so A and B must not be used from here on. The wall
  // crosses at x = 10 and the pick is at x = 3, so the side below 10 goes and the ray from 10
  // onwards remains.
  X->Trim(TVxEntityArray{Wall.get()}, TPoint2D{3, 0}, Pieces);
  ASSERT_EQ(Pieces.size(), 1u);
  auto* Kept = dynamic_cast<TVxRay*>(Pieces[0].get());
  ASSERT_NE(Kept, nullptr);
  ExpectPoint(Kept->BasePoint(), 10, 0);
  EXPECT_NEAR(Kept->GetAngle(), 0, 1e-9);
}

TEST_F(RayRectTest, RayScaleAndScaleXY) {
  auto R = MakeRay({1, 1}, 0);
  // A factor of 1 changes nothing and is reported as false.
  EXPECT_FALSE(R->Scale(TPoint2D{0, 0}, 1));
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // A zero factor would flatten the geometry, so no copy is made. Factors of 1 and 1, by contrast,
  // still produce one.
  R->ScaleXY(TPoint2D{0, 0}, Out, 0, 1);
  EXPECT_TRUE(Out.empty());
  R->ScaleXY(TPoint2D{0, 0}, Out, 1, 1);
  ASSERT_EQ(Out.size(), 1u);
  auto* Copy = dynamic_cast<TVxRay*>(Out[0].get());
  ASSERT_NE(Copy, nullptr);
  ExpectPoint(Copy->BasePoint(), 1, 1);
  ExpectPoint(Copy->SecondPoint(), 101, 1);
  // Out is refilled, which frees the earlier copy; Copy has to be fetched again. The base (1, 1)
  // becomes (2, 3), while a horizontal direction stays horizontal under uneven factors.
  R->ScaleXY(TPoint2D{0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 1u);
  Copy = dynamic_cast<TVxRay*>(Out[0].get());
  ASSERT_NE(Copy, nullptr);
  ExpectPoint(Copy->BasePoint(), 2, 3);
  EXPECT_NEAR(Copy->GetAngle(), 0, 1e-9);
}

// ---------------------------------------------------------------------------
// Rectangle

TEST_F(RayRectTest, RectOutlines) {
  // A new rectangle is 20 by 15 about the origin, and its outline starts with the top side, left
  // to right at y = 7.5.
  TVxRect R;
  TSegarc2DArray O = R.GetOutline();
  ASSERT_EQ(O.size(), 4u);
  ExpectPoint(O[0].Segment.P1, -10, 7.5);
  ExpectPoint(O[0].Segment.P2, 10, 7.5);
  R.SetWidth(10);
  R.SetHeight(10);
  // A radius of half of both sides leaves no straight parts, so the outline collapses into one
  // full circle.
  R.SetCornerRadius(5);
  O = R.GetOutline();
  ASSERT_EQ(O.size(), 1u);
  EXPECT_TRUE(O[0].IsArc);
  EXPECT_NEAR(O[0].Arc.Radius, 5, 1e-12);
  // The same corner size cut straight makes the cuts meet at the middles of the sides: a diamond
  // starting at (-5, 0).
  R.SetChamfer(true);
  O = R.GetOutline();
  ASSERT_EQ(O.size(), 4u);
  ExpectPoint(O[0].Segment.P1, -5, 0);
  ExpectPoint(O[0].Segment.P2, 0, 5);
  R.SetChamfer(false);
  R.SetWidth(20);
  EXPECT_EQ(R.GetOutline().size(), 4u);  // two half circles and two sides
  EXPECT_TRUE(R.GetOutline()[0].IsArc);
}

TEST_F(RayRectTest, RectCornerRadiusClampAndSizes) {
  auto R = CreateEntity<TVxRect>(&Doc, false);
  R->SetCornerRadius(8);
  // The limit is half the shorter side: 15 / 2 = 7.5.
  EXPECT_EQ(R->CornerRadius(), 7.5);
  // Zero radii and zero or negative widths are ignored, and the previous value stays.
  R->SetCornerRadius(0);
  EXPECT_EQ(R->CornerRadius(), 7.5);
  R->SetWidth(0);
  R->SetWidth(-3);
  EXPECT_EQ(R->Width(), 20);
  R->SetWidth(5);
  // Narrowing the rectangle applies the limit again: 5 / 2 = 2.5.
  EXPECT_EQ(R->CornerRadius(), 2.5);
  // The width grip: twice the distance from the centre.
  auto G = CreateEntity<TVxRect>(&Doc, false);
  TVxGripPointArray Grips;
  G->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 9u);
  // The full distance counts, not only its X part: hypot(12, 3) is about 12.37, so the width
  // becomes about 24.74 and not 24.
  Grips[1].Point = TPoint2D{12, 3};
  G->MoveGripPoint(Grips[1]);
  EXPECT_NEAR(G->Width(), 2 * std::hypot(12, 3), 1e-9);
}

TEST_F(RayRectTest, RectOffsetInsideTooFarRecordsNothing) {
  auto Own = CreateEntity<TVxRect>(&Doc, false);
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  const auto Before = RecordBytes(*Own);
  Doc.BeginUndoGroup("offset");
  // The pick is inside, so the offset goes inwards; 15 - 2 * 8 is negative and the call is
  // refused. The undo group then closes empty and must not count as a step, and the byte
  // comparison shows that no saved field changed.
  EXPECT_FALSE(Own->Offset(8, TPoint2D{1, 1}));
  Doc.EndUndoGroup();
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos);
  EXPECT_EQ(RecordBytes(*Own), Before);
  // Each side moves by 2, so both sizes shrink by 4. The pick at (100, 1) below is outside and
  // makes the rectangle grow: 16 + 2 * 1 = 18.
  EXPECT_TRUE(Own->Offset(2, TPoint2D{1, 1}));
  EXPECT_EQ(Own->Width(), 16);
  EXPECT_EQ(Own->Height(), 11);
  EXPECT_TRUE(Own->Offset(1, TPoint2D{100, 1}));
  EXPECT_EQ(Own->Width(), 18);
}

// A rectangle mirrored about a line through its centre turns to the
// mirrored direction.
TEST_F(RayRectTest, RectMirrorAboutALineThroughItsCentre) {
  struct Case {
    double Rotation, LineAngle;
  } Cases[] = {{30, 0}, {30, 90}, {20, 45}, {0, 60}};
  for (const Case& C : Cases) {
    auto R = CreateEntity<TVxRect>(&Doc, false);
    R->SetCenter(TPoint2D{3, 4});
    R->SetRotation(C.Rotation);
    EXPECT_TRUE(R->Mirror(TPoint2D{3, 4}, ShiftPoint(TPoint2D{3, 4}, C.LineAngle, 10)));
    // Mirroring turns angle a about a line at angle m into 2m - a: for 20 and 45 that is 70.
    const double Want = FixAngle(2 * C.LineAngle - C.Rotation);
    // The remainder treats angles a full turn apart as equal, so a result just under 360 matches
    // 0, yet half a turn still fails.
    EXPECT_NEAR(std::remainder(R->Rotation() - Want, 360.0), 0, 1e-9) << C.Rotation;
    ExpectPoint(R->Center(), 3, 4);
  }
  // Off the line: the centre is mirrored too.
  auto R = CreateEntity<TVxRect>(&Doc, false);
  R->SetRotation(30);
  R->Mirror(TPoint2D{0, 5}, TPoint2D{1, 5});
  ExpectPoint(R->Center(), 0, 10);
  EXPECT_NEAR(R->Rotation(), 330, 1e-9);
}

TEST_F(RayRectTest, RectScaleXYKeepsAFilledRectangleFilled) {
  auto R = CreateEntity<TVxRect>(&Doc, false);
  R->SetCenter(TPoint2D{1, 1});
  R->SetFilled(true);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  R->ScaleXY(TPoint2D{0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 1u);
  auto* S = dynamic_cast<TVxRect*>(Out[0].get());
  ASSERT_NE(S, nullptr);
  EXPECT_TRUE(S->GetFilled());
  EXPECT_EQ(S->Width(), 40);
  EXPECT_EQ(S->Height(), 45);
  ExpectPoint(S->Center(), 2, 3);
  // Turned a quarter: the factors swap sides.
  R->SetRotation(90);
  // At 90 degrees the width runs along Y and takes the factor 3: 20 * 3 = 60, and 15 * 2 = 30 for
  // the height.
  R->ScaleXY(TPoint2D{0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 1u);
  S = dynamic_cast<TVxRect*>(Out[0].get());
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Width(), 60);
  EXPECT_EQ(S->Height(), 30);
  // Unfilled, rotated by another angle: one piece per side.
  auto U = CreateEntity<TVxRect>(&Doc, false);
  U->SetRotation(30);
  // Uneven factors skew a rectangle standing at 30 degrees into a parallelogram, which a centre,
  // two sizes and a rotation cannot describe.
  U->ScaleXY(TPoint2D{0, 0}, Out, 2, 3);
  EXPECT_EQ(Out.size(), 4u);
  for (auto& E : Out) EXPECT_NE(dynamic_cast<TVxLine*>(E.get()), nullptr);
}

TEST_F(RayRectTest, RectExplodeCarriesTheLook) {
  auto R = CreateEntity<TVxRect>(&Doc, false);
  R->SetLineWeight(TVxLineWeight{50});
  R->Color()->SetColorType(ctTrueColor);
  R->Color()->SetTrueColor(clRed);
  std::vector<std::unique_ptr<TVxEntity>> Parts;
  R->Explode(Parts);
  ASSERT_EQ(Parts.size(), 4u);
  for (auto& E : Parts) {
    EXPECT_EQ(E->LineWeight(), TVxLineWeight{50});
    EXPECT_EQ(E->Color()->TrueColor(), clRed);
    EXPECT_EQ(E->Layer(), R->Layer());
  }
}

TEST_F(RayRectTest, RectXmlAndFixedRecord) {
  auto R = CreateEntity<TVxRect>(&Doc, false);
  R->SetHeight(12.5);
  R->SetCornerRadius(2);
  TVxXmlNode Node;
  R->SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Rect");
  EXPECT_EQ(Node.GetAttribute("CornerR"), "2");
  TVxRect Back;
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Height(), 12.5);
  EXPECT_EQ(Back.CornerRadius(), 2);
  // Stream tail: six doubles, then chamfer and simple grip.
  const auto Bytes = RecordBytes(*R);
  // Six doubles and two flags take 50 bytes; the check also keeps the index below from wrapping
  // under zero.
  ASSERT_GT(Bytes.size(), 50u);
  double H = 0;
  // Height is the third double from the end, before the two one-byte flags, so it starts 26 bytes
  // before the end. Copied bytewise because that position need not be aligned.
  std::memcpy(&H, &Bytes[Bytes.size() - 2 - 8 * 3], 8);
  EXPECT_EQ(H, 12.5);
  TMemoryStream Cut;
  // Dropping 5 bytes removes both flags and cuts into the last double, so the read runs out within
  // a value and must throw.
  Cut.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size() - 5));
  Cut.SetPosition(0);
  TVxRect Broken;
  EXPECT_THROW(Broken.LoadFromStream(Cut), EVxError);
}

// The paper layout's viewport is framed by a rectangle with four corner
// grips; dragging one reshapes the viewport, the opposite corner staying.
TEST_F(RayRectTest, ViewportFrameIsARectangle) {
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  ASSERT_NE(Paper, nullptr);
  TVxViewPort* VP = Paper->GetViewPort();
  ASSERT_NE(VP, nullptr);
  auto* Frame = dynamic_cast<TVxRect*>(VP->Frame());
  ASSERT_NE(Frame, nullptr);
  VP->SetCenterAndSize(TPoint2D{100, 80}, 120, 60);
  ExpectPoint(Frame->Center(), 100, 80);
  EXPECT_EQ(Frame->Width(), 120);
  EXPECT_EQ(Frame->Height(), 60);
  EXPECT_TRUE(Frame->SimpleGrip());
  TVxGripPointArray Grips;
  Frame->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 4u);
  ExpectPoint(Grips[0].Point, 160, 110);
  // The opposite corner (40, 50) stays, so the size becomes 180 - 40 by 130 - 50 and the centre
  // (110, 90). The results are read from the viewport to show that the drag on the frame reaches
  // it.
  Grips[0].Point = TPoint2D{180, 130};
  EXPECT_TRUE(Frame->MoveGripPoint(Grips[0]));
  EXPECT_NEAR(VP->Width(), 140, 1e-9);
  EXPECT_NEAR(VP->Height(), 80, 1e-9);
  EXPECT_NEAR(VP->CenterX(), 110, 1e-9);
  EXPECT_NEAR(VP->CenterY(), 90, 1e-9);
}
