// A change of one entity in a large model repaints its own region of the
// back buffer, and that region comes out exactly as a whole repaint paints
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxPaintFrame.h"

namespace {

// Panel, view and bitmaps share this size, so one drawing unit is one pixel throughout.
constexpr int32_t W = 400;
constexpr int32_t H = 300;

// A panel that keeps what was invalidated and repaints just that.
class TRegionPanel : public IVxDrawPanel {
 public:
  TRegionPanel() { Buffer.SetSize(W, H); }
  TVxPanelCallbacks& PanelCallbacks() override { return FCallbacks; }
  int32_t PanelWidth() const override { return W; }
  int32_t PanelHeight() const override { return H; }
  // A new background colour affects every pixel, so it counts as a whole repaint.
  void SetPanelColor(TColor) override { Whole = true; }
  bool ShowsScrollBars() const override { return false; }
  int32_t BarSize() const override { return 0; }
  TVxCursorStyle CursorStyle() const override { return csIdle; }
  void SetCursorStyle(TVxCursorStyle) override {}
  void SetArrowCursor() override {}
  void InvalidatePanel() override { Whole = true; }
  void InvalidateOverlay() override { ++Overlays; }
  void InvalidatePanelRect(const TRect& R, bool) override {
    // Empty rectangles are dropped; otherwise they would stretch the region towards a place where
    // nothing changed.
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    // Seeding with the first rectangle keeps the union tight. Then (10, 10)-(20, 20) joined with
    // (30, 5)-(40, 15) gives (10, 5)-(40, 20).
    if (!Region) Region = R;
    Region = TRect{std::min(Region->Left, R.Left), std::min(Region->Top, R.Top),
                   std::max(Region->Right, R.Right), std::max(Region->Bottom, R.Bottom)};
  }
  void UpdateScrollBars(const TRect2D&, double, double, double) override {}
  TPoint ScreenToClient(const TPoint& P) const override { return P; }
  int32_t TabCount() const override { return 0; }
  std::string TabText(int32_t) const override { return {}; }
  void AddTab(const std::string&) override {}
  void DeleteTab(int32_t) override {}
  void ClearTabs() override {}
  int32_t TabIndex() const override { return -1; }
  void SetTabIndex(int32_t) override {}

  // Paints the whole buffer, or the region alone.
  void Paint(bool All) {
    if (!All) {
      // A failed ASSERT leaves only this method, not the test that called it.
      ASSERT_TRUE(Region.has_value());
      // Both clips are set before the clear: pixels outside the region have to survive it, since
      // the clipped painting would not bring them back.
      Buffer.SetClipRect(*Region);
      Buffer.GetCanvas()->SetClipRect(Buffer.ClipRect());
    }
    Buffer.Clear(Color32(clBlack));
    if (FCallbacks.OnPaint) FCallbacks.OnPaint(this, Buffer.GetCanvas());
    // Without these resets the next whole paint would stay confined to the old region.
    Buffer.GetCanvas()->ResetClip();
    Buffer.ResetClipRect();
    // Forgets what was invalidated, so the next change is judged on its own.
    Whole = false;
    Region.reset();
  }

  TVxBitmap Buffer;
  bool Whole = false;
  std::optional<TRect> Region;
  int32_t Overlays = 0;

 private:
  TVxPanelCallbacks FCallbacks;
};

// The byte count comes from W and H, not from the bitmaps, so both must be W by H; equal sizes
// alone are not enough.
bool SamePixels(const TVxBitmap& A, const TVxBitmap& B) {
  return A.Width() == B.Width() && A.Height() == B.Height() &&
         std::memcmp(A.Bits(), B.Bits(), sizeof(TColor32) * size_t(W) * H) == 0;
}

// Members are public because the change functions in the table below reach them through a
// reference to this class.
class RegionRepaintTest : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterEntityTypes();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetDrawPanel(&Panel);
    Model()->GetActiveAxes()->SetView(TVxRange{0, 400}, TVxRange{0, 300}, W, H, 0, 0);
    // More lines than the display list's index leaves unindexed.
    std::mt19937 Rng(5);
    // The fixed seed repeats the same model on each run. Lines extend at most 30 units along each
    // axis, which keeps the region of a single change small.
    std::uniform_real_distribution<double> X(0, 400), Y(0, 300), D(-30, 30);
    std::vector<std::unique_ptr<TVxEntity>> New;
    for (int I = 0; I < 3000; ++I) {
      auto L = CreateEntity<TVxLine>(Doc.get(), false);
      const double X0 = X(Rng), Y0 = Y(Rng);
      L->SetXData(TSegment2D{{X0, Y0}, {X0 + D(Rng), Y0 + D(Rng)}});
      // Varied colours make a wrong drawing order visible wherever lines cross.
      L->Color()->SetTrueColor(RGB(I % 256, 255 - I % 256, 128));
      if (I % 7 == 0) L->SetPenWidth(3);
      New.push_back(std::move(L));
    }
    auto* List = dynamic_cast<TVxEntities*>(Model()->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    List->SetSilentAdd(false);
    List->UpdateAll();
    Model()->UpdateDisplayList();
    // Fills the buffer with the finished model and clears the flags, the state from which region
    // repaints start.
    Panel.Paint(true);
  }
  // Detaches the panel before the members are destroyed. Doc is declared after Panel and so goes
  // first, while the panel still exists.
  void TearDown() override { Doc->SetDrawPanel(nullptr); }
  TVxLayout* Model() const { return Doc->Layouts()->Model(); }
  // Looks up by current list position, so removing an entity shifts the lines after it.
  TVxLine* LineAt(int I) const {
    return dynamic_cast<TVxLine*>(dynamic_cast<TVxEntities*>(Model()->GetEntities())->GetItem(I));
  }

  TRegionPanel Panel;
  std::unique_ptr<TVxDocument> Doc;
};

}  // namespace

TEST_F(RegionRepaintTest, AChangedEntityRepaintsARegionThatMatchesAWholeRepaint) {
  struct TCase {
    const char* What;
    std::function<void(RegionRepaintTest&)> Change;
  };
  const TCase Cases[] = {
      {"line added",
       [](RegionRepaintTest& T) {
         auto L = CreateEntity<TVxLine>(T.Doc.get(), false);
         L->SetXData(TSegment2D{{100, 100}, {160, 130}});
         L->SetPenWidth(4);
         // AddEntity takes a reference to a pointer of the base type, so the line is first moved
         // into one.
         std::unique_ptr<TVxObject> O = std::move(L);
         ASSERT_TRUE(T.Model()->AddEntity(O));
       }},
      {"line moved",
       [](RegionRepaintTest& T) {
         TVxLine* L = T.LineAt(10);
         const TPoint2D A = L->StartPoint(), B = L->EndPoint();
         // The region must cover both the old and the new place, or the old pixels would remain in
         // the buffer.
         L->SetXData(TSegment2D{{A.X + 4, A.Y - 3}, {B.X + 4, B.Y - 3}});
       }},
      {"wide line recoloured",
       [](RegionRepaintTest& T) { T.LineAt(7)->Color()->SetTrueColor(clWhite); }},
      {"line erased",
       [](RegionRepaintTest& T) { ASSERT_TRUE(T.Model()->RemoveEntity(T.LineAt(30))); }},
  };
  for (const TCase& C : Cases) {
    // Changes accumulate: each case starts from the buffer the previous region repaint left, so a
    // stray pixel would carry on into later cases.
    C.Change(*this);
    EXPECT_FALSE(Panel.Whole) << C.What;
    ASSERT_TRUE(Panel.Region.has_value()) << C.What;
    // The limit is 30000 of the 120000 pixels; a region covering nearly everything would make the
    // comparison below prove little.
    EXPECT_LT(Panel.Region->Width() * Panel.Region->Height(), W * H / 4) << C.What;
    Panel.Paint(false);
    TVxBitmap Fresh;
    Fresh.SetSize(W, H);
    Fresh.Clear(Color32(clBlack));
    // Paints the model from scratch without a clip, as the reference for the patched buffer.
    Model()->Paint(&Panel, Fresh.GetCanvas(), 0);
    EXPECT_TRUE(SamePixels(Panel.Buffer, Fresh)) << C.What;
  }
}

// Lines of every kind drawn while the layout's paint frame is open (the view
// and canvas found once) come out as lines drawn on their own: selected,
// dashed, wide, line weights shown, far off the view, huge, within a pixel.
TEST_F(RegionRepaintTest, LinesDrawnInAPaintFrameMatchLinesDrawnAlone) {
  Model()->SetLwtDisp(true);
  std::mt19937 Rng(11);
  std::uniform_real_distribution<double> Far(-1e12, 1e12);
  // Steps of 5 share no factor with 8, so the 600 lines visited spread evenly over the eight
  // remainders, 75 each.
  for (int I = 0; I < 3000; I += 5) {
    TVxLine* L = LineAt(I);
    switch (I % 8) {
      case 0: L->SetFlag(efSelected, true); break;
      case 1:
        L->SetUsePenStyle(true);
        L->SetPenStyle(psDash);
        break;
      case 2: L->SetLineWeight(50); break;
      case 3: L->SetXData(TSegment2D{{Far(Rng), Far(Rng)}, {Far(Rng), Far(Rng)}}); break;
      // Rises by one unit over 1e9 and crosses the view at about y = 150.5, so lost precision in
      // clipping would show.
      case 4: L->SetXData(TSegment2D{{-5e8, 150}, {5e8, 151}}); break;
      case 5: L->SetXData(TSegment2D{{100.2, 100.2}, {100.3, 100.25}}); break;
      // Starts outside below the view and enters through the bottom border at about x = 18.
      case 6: L->SetXData(TSegment2D{{-10.5, -20.25}, {35.75, 12.5}}); break;
      default: break;
    }
  }
  auto* List = dynamic_cast<TVxEntities*>(Model()->GetEntities());
  List->UpdateAll();
  IVxAxes* Axes = Model()->GetActiveAxes();
  TVxBitmap Framed, Alone;
  for (TVxBitmap* B : {&Framed, &Alone}) {
    B->SetSize(W, H);
    B->Clear(Color32(clBlack));
  }
  {
    const TVxPaintFrame Frame(Framed.GetCanvas(), Axes);
    // The scope closes with this block, before the second loop, so those lines are drawn without a
    // frame. Frame is declared first and therefore outlives it.
    const TVxPaintFrameScope Scope(Frame);
    for (int I = 0; I < List->Count(); ++I) LineAt(I)->Draw(Framed.GetCanvas(), Axes);
  }
  for (int I = 0; I < List->Count(); ++I) LineAt(I)->Draw(Alone.GetCanvas(), Axes);
  EXPECT_TRUE(SamePixels(Framed, Alone));
  // The lines were drawn at all.
  EXPECT_NE(std::count(Framed.Bits(), Framed.Bits() + W * H, Color32(clBlack)), W * H);
}

TEST_F(RegionRepaintTest, AnEntityInNoListRepaintsOnlyTheOverlayAndNothingWhileADrawingIsRead) {
  // A command's preview is drawn over the drawing; an entity a read or an
  // import is making is shown nowhere until its list takes it.
  const std::pair<int32_t, int32_t> Cases[] = {
      {TVxDocument::dsIdle, 1}, {TVxDocument::dsImporting, 0}, {TVxDocument::dsLoading, 0}};
  for (const auto& [State, Overlays] : Cases) {
    // The state is set before the line is created, so the line is made and changed under it.
    Doc->SetState(State);
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    // Zeroed after creation, so only the geometry change below is counted.
    Panel.Overlays = 0;
    L->SetXData(TSegment2D{{100, 100}, {160, 130}});
    Doc->SetState(TVxDocument::dsIdle);
    // Capped at 1: it matters whether the overlay was invalidated, not how often.
    EXPECT_EQ(std::min(Panel.Overlays, 1), Overlays) << State;
    EXPECT_FALSE(Panel.Whole) << State;
    EXPECT_FALSE(Panel.Region.has_value()) << State;
  }
}
