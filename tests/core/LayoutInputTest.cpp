// The layout's input pipeline: grid snap, ortho, object snap and polar
// tracking under the command's permissions, the snap-only presses, the
// wheel and resizing.
#include <gtest/gtest.h>

#include <cmath>

#include "DraftingTestDoubles.h"

namespace {

constexpr uint32_t fGrid = 1u << 0;
constexpr uint32_t fOSnap = 1u << 1;
constexpr uint32_t fOrtho = 1u << 2;
constexpr uint32_t fPolar = 1u << 3;
constexpr uint32_t fSnapOnly = 1u << 5;

class LayoutInputTest : public TDraftFixture {
 protected:
  // Sends a mouse event at the pixel of P; returns the pixel handed back.
  TPoint Mouse(TVxMouseKind Kind, const TPoint2D& P, TMouseButton Button = mbLeft,
               TShiftState Shift = 0) {
    TPoint Px = Pixel(P);
    Panel.Callbacks.OnMouse(&Panel, Kind, Px, Shift, Button);
    return Px;
  }
  void Later() { TFakeTicks::Now += 1000; }
};

void ExpectPoint(const TPoint2D& P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-9);
  EXPECT_NEAR(P.Y, Y, 1e-9);
}

}  // namespace

TEST_F(LayoutInputTest, GridSnapNeedsSwitchAndPermission) {
  // Ten pixels per unit, so that the cursor can stand between grid points.
  ShowWindow(-40, 40, -30, 30);
  TDraftAction* A = StartCommand(fGrid);
  Model->SetSnapOn(true);
  TPoint Px = Mouse(mkMouseMove, {12.3, 17.9});
  ASSERT_EQ(A->Events.size(), 1u);
  ExpectPoint(A->Events[0].Point, 10, 20);
  EXPECT_EQ(Px.X, Pixel({10, 20}).X);  // the caller sees the snapped pixel
  ExpectPoint(Model->CurrentPoint(), 10, 20);

  A->Flags = 0;
  Mouse(mkMouseMove, {12.3, 17.9});
  EXPECT_NEAR(A->Events[1].Point.X, 12.3, 0.1);
}

TEST_F(LayoutInputTest, OrthoOnMovesAndPressesButASnapHitWinsThePress) {
  TDraftAction* A = StartCommand(fOrtho | fOSnap);
  Model->SetOrthoOn(true);
  Model->SetLastPoint({0, 0});
  Mouse(mkMouseMove, {10, 3});
  Mouse(mkMouseDown, {10, 3});
  ASSERT_EQ(A->Events.size(), 2u);
  ExpectPoint(A->Events[0].Point, 10, 0);
  ExpectPoint(A->Events[1].Point, 10, 0);
  ExpectPoint(*Model->LastPoint(), 10, 0);  // a left press sets the last point

  AddSeg({50, 7}, {50, 200});
  Later();
  Mouse(mkMouseDown, {52, 6});
  ExpectPoint(A->Events[2].Point, 50, 7);
}

TEST_F(LayoutInputTest, ObjectSnapMovesThePointOnlyOnAPress) {
  ShowWindow(-40, 40, -30, 30);
  AddSeg({5, 5}, {30, 5});
  TDraftAction* A = StartCommand(fOSnap);
  const TPoint2D Cursor = Model->GetActiveAxes()->PixelToPoint(Pixel({5.2, 4.9}));
  Mouse(mkMouseMove, Cursor);
  ExpectPoint(A->Events[0].Point, Cursor.X, Cursor.Y);
  EXPECT_EQ(OSnap()->Current().Mode, osmEndPoint);  // the marker shows the snap
  Mouse(mkMouseDown, Cursor);
  ExpectPoint(A->Events[1].Point, 5, 5);
}

TEST_F(LayoutInputTest, SnapOnlyCommandGetsNoPressBesideASnapPoint) {
  AddSeg({100, 100}, {200, 100});
  TDraftAction* A = StartCommand(fSnapOnly | fGrid);
  Model->SetSnapOn(true);  // grid snap is skipped for snap-only commands
  Mouse(mkMouseDown, {-150, -150});
  EXPECT_TRUE(A->Events.empty());
  Mouse(mkMouseDown, {-150, -150}, mbRight, ssRight);
  ASSERT_EQ(A->Events.size(), 1u);
  Mouse(mkMouseMove, {-153, -147});
  ExpectPoint(A->Events[1].Point, -153, -147);
  Later();
  Mouse(mkMouseDown, {101, 99});
  ASSERT_EQ(A->Events.size(), 3u);
  ExpectPoint(A->Events[2].Point, 100, 100);
}

TEST_F(LayoutInputTest, PolarTrackingPullsTheMoveOntoThePath) {
  TDraftAction* A = StartCommand(fPolar);
  Model->SetPolarOn(true);
  Model->SetLastPoint({0, 0});
  Mouse(mkMouseMove, {100, 3});
  ExpectPoint(A->Events[0].Point, 100, 0);
  // Without the permission the point stays.
  A->Flags = 0;
  Mouse(mkMouseMove, {100, 3});
  ExpectPoint(A->Events[1].Point, 100, 3);
}

TEST_F(LayoutInputTest, WheelZoomsWithinTheScaleBounds) {
  TVxAxes* Ax = Model->GetActiveAxes();
  Ax->SetScale(100);
  ASSERT_DOUBLE_EQ(Ax->Scale(), 100);
  Panel.Callbacks.OnWheel(&Panel, 0, 120, 400, 300);
  EXPECT_DOUBLE_EQ(Ax->Scale(), 160);
  Ax->SetScale(900000);
  const double Before = Ax->Scale();
  Panel.Callbacks.OnWheel(&Panel, 0, 120, 400, 300);
  EXPECT_DOUBLE_EQ(Ax->Scale(), Before);
}

// A notch out undoes a notch in, about the point under the pointer: the
// view comes back as it was.  Parts of a notch add up to a notch.
TEST_F(LayoutInputTest, WheelNotchOutUndoesANotchIn) {
  TVxAxes* Ax = Model->GetActiveAxes();
  Ax->SetScale(100);
  const TPoint At = Panel.ScreenToClient(TPoint{400, 300});
  const TPoint2D Under = Ax->PixelToPoint(At);
  const double XMin = Ax->XMin(), XMax = Ax->XMax(), YMin = Ax->YMin(), YMax = Ax->YMax();
  Panel.Callbacks.OnWheel(&Panel, 0, -120, 400, 300);
  EXPECT_DOUBLE_EQ(Ax->Scale(), 100 / 1.6);
  EXPECT_NEAR(Ax->PixelToPoint(At).X, Under.X, 1e-9 * (XMax - XMin));
  EXPECT_NEAR(Ax->PixelToPoint(At).Y, Under.Y, 1e-9 * (YMax - YMin));
  Panel.Callbacks.OnWheel(&Panel, 0, 120, 400, 300);
  EXPECT_NEAR(Ax->Scale(), 100, 1e-9);
  for (int I = 0; I < 2; ++I) Panel.Callbacks.OnWheel(&Panel, 0, 60, 400, 300);
  EXPECT_NEAR(Ax->Scale(), 160, 1e-9);
  Panel.Callbacks.OnWheel(&Panel, 0, -120, 400, 300);
  EXPECT_NEAR(Ax->Scale(), 100, 1e-9);
  const double Eps = 1e-9 * (XMax - XMin);
  EXPECT_NEAR(Ax->XMin(), XMin, Eps);
  EXPECT_NEAR(Ax->XMax(), XMax, Eps);
  EXPECT_NEAR(Ax->YMin(), YMin, Eps);
  EXPECT_NEAR(Ax->YMax(), YMax, Eps);
}

TEST_F(LayoutInputTest, ResizeKeepsTheCentreAndTheUnitsPerPixel) {
  TVxAxes* Ax = Model->GetActiveAxes();
  const double Vpp = Ax->XValuePerPixel();
  const double Width = Ax->XMax() - Ax->XMin();
  const double Centre = (Ax->XMax() + Ax->XMin()) / 2;
  Model->Resize(1000, 600);
  EXPECT_NEAR(Ax->XMax() - Ax->XMin(), Width + 200 * Vpp, 1e-9);
  EXPECT_NEAR((Ax->XMax() + Ax->XMin()) / 2, Centre, 1e-9);
  EXPECT_NEAR(Ax->XValuePerPixel(), Vpp, 1e-12);
}

// A panel with no room inside its margins would give the view an infinite
// or negative scale; such sizes leave the view as it was.
TEST_F(LayoutInputTest, ResizeRefusesSizesWithinTheMargins) {
  TVxAxes* Ax = Model->GetActiveAxes();
  const double XMin = Ax->XMin(), XMax = Ax->XMax(), Vpp = Ax->XValuePerPixel();
  struct TCase {
    int32_t Margin, Width, Height;
  };
  for (const TCase& C :
       {TCase{0, 0, 600}, TCase{0, 800, 0}, TCase{20, 40, 600}, TCase{20, 800, 30}}) {
    Ax->SetMargin(C.Margin);
    Model->Resize(C.Width, C.Height);
    EXPECT_DOUBLE_EQ(Ax->XMin(), XMin);
    EXPECT_DOUBLE_EQ(Ax->XMax(), XMax);
    EXPECT_TRUE(std::isfinite(Ax->XValuePerPixel()));
    EXPECT_TRUE(std::isfinite(Ax->Scale()));
    EXPECT_DOUBLE_EQ(Ax->XValuePerPixel(), Vpp);
  }
  // One pixel more than both margins is a usable size.
  Ax->SetMargin(20);
  Model->Resize(41, 600);
  EXPECT_TRUE(std::isfinite(Ax->XValuePerPixel()));
  EXPECT_GT(Ax->XValuePerPixel(), 0);
}

TEST_F(LayoutInputTest, DraftingSwitchesOfTheLayoutReachTheDraftingAids) {
  Model->SetGridOn(true);
  EXPECT_TRUE(Drafting()->GridOn());
  EXPECT_EQ(Model->GetDrafting(), Drafting());
  EXPECT_FALSE(Drafting()->SnapGrid()->GridPoints().empty());
  Model->SetDraftingFlag(TVxDraftingFlag::LwtDisp, true);
  EXPECT_TRUE(Model->GetDraftingFlag(TVxDraftingFlag::LwtDisp));
  EXPECT_EQ(Drafting()->GetState(), 2u | 16u | 32u);
}

TEST_F(LayoutInputTest, IdleCommandTakesTheExactPointOfASelectedGrip) {
  static const TVxActionClass IdleClass = [] {
    TVxActionClass C;
    C.IsIdleAction = true;
    C.Create = [](TVxDocument*, TVxLayout*, const std::string&) -> std::unique_ptr<IVxAction> {
      return std::make_unique<TDraftAction>();
    };
    return C;
  }();
  TDraftAction::NextFlags = fGrid;
  TVxActions::SetIdleActionClass(&IdleClass);
  auto* Idle = static_cast<TDraftAction*>(Model->GetIdleAction());
  TVxActions::SetIdleActionClass(nullptr);
  ASSERT_NE(Idle, nullptr);

  ShowWindow(-40, 40, -30, 30);  // ten pixels per unit
  TSnapSeg* S = AddSeg({1.23, 4.56}, {30, 20});
  Model->SetSnapOn(true);
  // Not selected: grid snap.
  Mouse(mkMouseDown, {1.3, 4.5});
  ASSERT_EQ(Idle->Events.size(), 1u);
  ExpectPoint(Idle->Events[0].Point, 0, 0);
  // Selected: the grip within 4 pixels wins.
  ASSERT_TRUE(Model->SelectEntity(S));
  Mouse(mkMouseDown, {1.3, 4.5});
  ExpectPoint(Idle->Events[1].Point, 1.23, 4.56);
  EXPECT_FALSE(Model->LastPoint().has_value());  // the idle command sets no last point
}

TEST_F(LayoutInputTest, ViewChangesAndCommandEndsDropTheTrackingState) {
  AddSeg({5, 5}, {300, 5});
  TSnapSeg Temp({-50, -50}, {-80, -80});
  // A snap marker, a tracking point and a temporary snap entity.
  auto Track = [&] {
    Later();
    Mouse(mkMouseMove, {6, 4});
    ASSERT_EQ(OSnap()->Current().Mode, osmEndPoint);
    Drafting()->TrackPoints().push_back(TVxTrackPoint{{5, 5}, -1});
    OSnap()->AddTempEntity(&Temp);
  };
  auto ExpectReset = [&](bool TempsDropped, const char* When) {
    EXPECT_EQ(OSnap()->Current().Mode, 0) << When;
    EXPECT_TRUE(Drafting()->TrackPoints().empty()) << When;
    EXPECT_EQ(OSnap()->TempEntities().empty(), TempsDropped) << When;
  };

  StartCommand(fOSnap);
  Track();
  Model->GetActiveAxes()->PanBy(true, 10, 0);  // a view change keeps the temporaries
  ExpectReset(false, "view change");

  Track();
  Model->FinishAction();
  ExpectReset(true, "finish");

  StartCommand(fOSnap);
  Track();
  Model->CancelActions();
  ExpectReset(true, "cancel");
}
