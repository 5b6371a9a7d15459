// Curves are drawn with the points their last regeneration sampled for the
// view.  A curve an edit changed while the view showed it at another size
// (scaled up, zoomed out to it, scaled back) is sampled again for the view
// the next zoom shows: drawn as one drawn at its size in that view, for
// every road that changes its size and every kind that is sampled by view.
#include <functional>

#include "ModifyFixture.h"
#include "VxBlocks.h"
#include "VxDim3PointAngular.h"
#include "VxEllipse.h"
#include "VxLayouts.h"
#include "VxSpline.h"
#include "VxViewport.h"

namespace {

class CurveViewTest : public ModifyTest {
 protected:
  // Zoom to the extents as typed, and the regeneration the view's timer
  // runs 12 ms later.
  void ZoomExtents() {
    Type("zoom");
    Type("e");
    ASSERT_TRUE(Layout->IsIdle());
    Layout->RegenerateIfPending();
  }
  void Scale(TVxEntity* E, const char* Factor) {
    Layout->ClearSelection();
    Layout->SelectEntity(E);
    Type("scale");
    Type("0,0");
    Type(Factor);
    ASSERT_TRUE(Layout->IsIdle()) << Factor;
  }
  // The points an entity is drawn with: a figure's outline, or those of the
  // entities it is built from, in order.
  static TPoint2DArray Drawn(TVxEntity* E) {
    TPoint2DArray R;
    if (auto* F = dynamic_cast<TVxFigure*>(E)) {
      const std::span<const TPoint2D> S = F->SamplePoints();
      R.assign(S.begin(), S.end());
    } else if (auto* Subs = dynamic_cast<IVxSubEntities*>(E)) {
      for (TVxObject* O : Subs->GetSubEntityList())
        if (auto* C = dynamic_cast<TVxEntity*>(O)) {
          const TPoint2DArray P = Drawn(C);
          R.insert(R.end(), P.begin(), P.end());
        }
    }
    return R;
  }
  // A and B are drawn with the same points (within rounding of the size).
  static void ExpectSameOutline(TVxEntity* A, TVxEntity* B, const std::string& What) {
    const TPoint2DArray PA = Drawn(A), PB = Drawn(B);
    ASSERT_EQ(PA.size(), PB.size()) << What;
    for (size_t I = 0; I < PA.size(); ++I)
      ASSERT_TRUE(NearPoint(PA[I], PB[I], 1e-9)) << What << " point " << I;
  }

  TVxEllipse* AddEllipse(TPoint2D C, double RX, double RY, double A1, double A2) {
    auto E = CreateEntity<TVxEllipse>(Doc.get(), false);
    E->SetXData(TEllipse2D{C, RX, RY, A1, A2, 30, false, akCurve});
    return Add(std::move(E));
  }
  TVxPolyline* AddBulged() {
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetVertexes(TVertexes2D{{{-60, 0}, 0.7}, {{0, 0}, -1}, {{60, 0}, 0}});
    return Add(std::move(E));
  }
  TVxSpline* AddSpline() {
    auto E = CreateEntity<TVxSpline>(Doc.get(), false);
    E->SetFittingPoints({{-70, 0}, {-20, 40}, {30, -30}, {70, 10}});
    return Add(std::move(E));
  }
  // A reference to a block holding a circle and an arc.
  TVxInsert* AddRoundInsert() {
    TVxBlock* Block = Doc->Blocks()->FindByName("Round");
    if (!Block) {
      auto B = std::make_unique<TVxBlock>();
      B->SetName("Round");
      Block = B.get();
      EXPECT_TRUE(Doc->Blocks()->Add(B));
      auto C = CreateEntity<TVxCircle>(Doc.get(), false);
      C->SetXData(TCircle2D{{0, 0}, 40});
      Block->Entities()->Add(std::move(C));
      auto A = CreateEntity<TVxArc>(Doc.get(), false);
      A->SetXData(TArc2D{{10, 0}, 25, 20, 160, false, akCurve});
      Block->Entities()->Add(std::move(A));
    }
    auto I = CreateEntity<TVxInsert>(Doc.get(), false);
    I->SetBlock(Block);
    I->SetPosition({30, 20});
    return Add(std::move(I));
  }
  TVxDim3PointAngular* AddAngle() {
    auto D = CreateEntity<TVxDim3PointAngular>(Doc.get(), false);
    D->BeginUpdate();
    D->SetCenterPoint({0, 0});
    D->SetExtLine1Point({50, 0});
    D->SetExtLine2Point({0, 50});
    D->SetArcPoint({40, 40});
    D->EndUpdate();
    return Add(std::move(D));
  }
};

// A line that counts how often a layout asks it to follow the view.
class TAskedLine : public TVxLine {
 public:
  bool FollowView(IVxAxes* Axes, bool FinerOnly) override {
    ++Asked;
    return TVxLine::FollowView(Axes, FinerOnly);
  }
  static inline int64_t Asked = 0;
};

struct TKind {
  const char* Name;
  std::function<TVxEntity*(CurveViewTest&)> Make;
};

}  // namespace

// Each kind sampled by the view, scaled by 1000 and back by 0.001 with a
// zoom to the extents after each step, is drawn as the same kind drawn at
// that size after the last zoom: it was a polygon of the view that showed it
// a thousand times smaller.
TEST_F(CurveViewTest, ScaledUpAndBackIsDrawnAsOneDrawnAtItsSize) {
  struct TCase {
    const char* Name;
    std::function<TVxEntity*()> Make;
  };
  const TCase Cases[] = {
      {"circle",
       [this] {
         return AddCircle({0, 0}, 80);
       }},
      {"arc",
       [this] {
         return AddArc({0, 0}, 50, 0, 180);
       }},
      {"ellipse",
       [this] {
         return AddEllipse({0, 0}, 90, 40, 0, 360);
       }},
      {"elliptical arc",
       [this] {
         return AddEllipse({0, 0}, 90, 40, 30, 250);
       }},
      {"bulged polyline", [this] { return AddBulged(); }},
      {"spline", [this] { return AddSpline(); }},
      {"insert of a circle and an arc", [this] { return AddRoundInsert(); }},
      {"angular dimension", [this] { return AddAngle(); }},
  };
  for (const TCase& C : Cases) {
    NewDrawing();
    AddLine(-100, -100, 200, 100);
    TVxEntity* A = C.Make();
    ZoomExtents();
    Scale(A, "1000");
    ZoomExtents();
    Scale(A, "0.001");
    ZoomExtents();
    if (&C == &Cases[0]) SavePng("VX_CURVE_MODEL_PNG");
    TVxEntity* B = C.Make();
    ExpectSameOutline(A, B, C.Name);
  }
}

// Every road that changes a circle's size, with a zoom to the extents after
// it: the circle is drawn as one drawn at its size after the last zoom.
TEST_F(CurveViewTest, EveryRoadOfASizeChangeFollowsTheView) {
  struct TRoad {
    const char* Name;
    std::function<void(TVxCircle*)> Run;
  };
  const TRoad Roads[] = {
      {"undo",
       [this](TVxCircle* C) {
         Scale(C, "1000");
         ZoomExtents();
         Doc->Undo();
       }},
      {"redo",
       [this](TVxCircle* C) {
         Scale(C, "1000");
         ZoomExtents();
         Scale(C, "0.001");
         Doc->Undo();
         Doc->Redo();
       }},
      {"grips",
       [this](TVxCircle* C) {
         for (const char* To : {"80000,0", "80,0"}) {
           Layout->ClearSelection();
           Layout->SelectEntity(C);
           Click(C->Radius(), 0);
           ASSERT_FALSE(Layout->IsIdle()) << To;
           Type(To);
           ASSERT_TRUE(Layout->IsIdle()) << To;
           if (C->Radius() > 100) ZoomExtents();
         }
       }},
      {"inspector",
       [this](TVxCircle* C) {
         ASSERT_TRUE(VxWriteProperty(C, "Radius", QVariant(80000.0)));
         ZoomExtents();
         ASSERT_TRUE(VxWriteProperty(C, "Radius", QVariant(80.0)));
       }},
  };
  for (const TRoad& R : Roads) {
    NewDrawing();
    AddLine(-100, -100, 200, 100);
    TVxCircle* A = AddCircle({0, 0}, 80);
    ZoomExtents();
    R.Run(A);
    ASSERT_NEAR(A->Radius(), 80, 1e-9) << R.Name;
    ZoomExtents();
    ExpectSameOutline(A, AddCircle({0, 0}, 80), R.Name);
  }
}

// A viewport shows the model's curves at least as finely as its view asks,
// also when the model's own view last sampled them coarser.
TEST_F(CurveViewTest, PaperViewportSamplesTheModelCurvesForItsView) {
  TVxCircle* A = AddCircle({0, 0}, 80);
  ZoomExtents();
  Scale(A, "1000");
  ZoomExtents();
  Scale(A, "0.001");
  // The model's view shows the circle under a pixel: a few chords do.
  TVxLayout* Paper = Doc->Layouts()->GetItem(1);
  ASSERT_TRUE(Paper && Paper->GetViewPort());
  Doc->Layouts()->ActivateLayout(Paper);
  Layout = Paper;
  Layout->RegenerateIfPending();
  TVxViewPort* VP = Paper->GetViewPort();
  ASSERT_TRUE(VP->IsValid());
  const int32_t Wanted = A->ChordsFor(VP->Axes());
  ASSERT_GT(Wanted, 8);
  EXPECT_GE(static_cast<int32_t>(Drawn(A).size()) - 1, Wanted);
  SavePng("VX_CURVE_VIEWPORT_PNG");
}

// A new view asks only the entities whose outline may follow it: wheel
// notches over thousands of lines ask none of them.  A curve follows the
// view whichever way it came into the list shown: there when the list was
// made, added after it, moved up by entities erased before it, or put back
// among the others by an undo; after nine notches in or out each is drawn
// within the band of chords of a circle made in that view.
TEST_F(CurveViewTest, ANewViewAsksOnlyWhatFollowsIt) {
  TVxCircle* First = AddCircle({-150, 0}, 120);
  TVxEntityArray Front;
  for (int32_t I = 0; I < 3000; ++I) {
    auto L = CreateEntity<TAskedLine>(Doc.get(), false);
    const double X = -500 + (I % 100) * 10, Y = -300 + (I / 100) * 20;
    L->SetXData(TSegment2D{{X, Y}, {X + 4, Y + 3}});
    TVxEntity* Line = Add(std::move(L));
    if (I < 500) Front.push_back(Line);
  }
  TVxCircle* Last = AddCircle({150, 0}, 120);
  ZoomExtents();
  TAskedLine::Asked = 0;
  // Notches about the origin, each with the regeneration its timer runs.
  const auto Notches = [this](int32_t Count, int16_t Delta) {
    const TPoint At = Px(0, 0);
    for (int32_t I = 0; I < Count; ++I) {
      Layout->PanelWheel(&Panel, {}, Delta, static_cast<int16_t>(At.X), static_cast<int16_t>(At.Y));
      Layout->RegenerateIfPending();
    }
  };
  // Each circle is drawn with the chords the view asks for within the
  // band outlines are kept in (half to four times those of a circle made
  // in the view): within half a pixel.
  const auto ExpectFollowed = [this](const std::vector<TVxCircle*>& Circles, const char* When) {
    for (TVxCircle* C : Circles) {
      TVxCircle* Made = AddCircle(C->Center(), C->Radius());
      const auto Has = static_cast<int64_t>(Drawn(C).size()) - 1;
      const auto Wanted = static_cast<int64_t>(Drawn(Made).size()) - 1;
      EXPECT_GE(2 * Has, Wanted) << When;
      EXPECT_LE(Has, 4 * Wanted) << When;
      ASSERT_TRUE(Layout->RemoveEntity(Made));
    }
  };
  TVxCircle* Appended = AddCircle({0, 150}, 120);
  Notches(9, -120);
  ExpectFollowed({First, Last, Appended}, "added after the list was made");
  Layout->SelectEntities(Front);
  Type("erase");
  ASSERT_EQ(All<TAskedLine>().size(), 2500u);
  Notches(9, 120);
  ExpectFollowed({First, Last, Appended}, "after an erase before it");
  Doc->Undo();
  ASSERT_EQ(All<TAskedLine>().size(), 3000u);
  Notches(9, -120);
  ExpectFollowed({First, Last, Appended}, "put back among the others");
  EXPECT_EQ(TAskedLine::Asked, 0);
}
