#include <gtest/gtest.h>

#include <QImage>

#include "EntityTestDoubles.h"
#include "VxCanvas.h"

namespace {

class SelectionTest : public EntityDocFixture {
 protected:
  void SetUp() override {
    EntityDocFixture::SetUp();
    Sel = Model->Selection();
    ASSERT_NE(Sel, nullptr);
    Doc->OnAddSelectedEntities = [this](TVxObject*, const TVxObjectArray& E) {
      Log.push_back("add " + std::to_string(E.size()));
    };
    Doc->OnRemoveSelectedEntities = [this](TVxObject*, const TVxObjectArray& E) {
      Log.push_back("remove " + std::to_string(E.size()));
    };
    Doc->OnRemoveAllSelecteEntities = [this](TVxObject*) { Log.push_back("remove all"); };
  }
  TVxSelection* Sel = nullptr;
  std::vector<std::string> Log;
};

}  // namespace

TEST_F(SelectionTest, AddKeepsFlagsAndReportsOnlyNewEntities) {
  TTestBox* A = AddBox(0, 0, 1, 1);
  TTestBox* B = AddBox(0, 0, 1, 1);
  TTestBox* C = AddBox(0, 0, 1, 1);
  EXPECT_TRUE(Sel->Add(A));
  EXPECT_TRUE(A->IsSelected());
  EXPECT_FALSE(Sel->Add(A));
  EXPECT_FALSE(Sel->Add(nullptr));
  EXPECT_EQ(Log, std::vector<std::string>{"add 1"});

  Log.clear();
  EXPECT_TRUE(Sel->AddEntities({A, B, nullptr, C, B}));
  EXPECT_EQ(Log, std::vector<std::string>{"add 2"});
  EXPECT_EQ(Sel->Items(), (TVxEntityArray{A, B, C}));
  EXPECT_EQ(Sel->GetItem(-1), C);
  EXPECT_EQ(Sel->GetItem(3), nullptr);
  EXPECT_FALSE(Sel->AddEntities({A, B}));

  Log.clear();
  EXPECT_TRUE(Sel->Remove(B, true));
  EXPECT_FALSE(B->IsSelected());
  EXPECT_FALSE(Sel->Remove(B, true));
  EXPECT_TRUE(Sel->RemoveEntities({A, B}, false));
  EXPECT_FALSE(A->IsSelected());
  EXPECT_EQ(Sel->Items(), TVxEntityArray{C});
  EXPECT_EQ(Log, std::vector<std::string>{"remove 1"});
}

TEST_F(SelectionTest, ClearReportsRemoveAllBeforeRemove) {
  Log.clear();
  EXPECT_FALSE(Sel->Clear(true));
  EXPECT_TRUE(Log.empty());
  TTestBox* A = AddBox(0, 0, 1, 1);
  TTestBox* B = AddBox(0, 0, 1, 1);
  Sel->AddEntities({A, B});
  Log.clear();
  EXPECT_TRUE(Sel->Clear(true));
  EXPECT_EQ(Log, (std::vector<std::string>{"remove all", "remove 2"}));
  EXPECT_FALSE(A->IsSelected());
  EXPECT_FALSE(B->IsSelected());
  EXPECT_EQ(Sel->GetCount(), 0);
}

TEST_F(SelectionTest, SmallerBoxWinsAPick) {
  TTestBox* Big = AddBox(0, 0, 10, 10);
  TTestBox* Small = AddBox(4, 4, 6, 6);
  TTestBox* Twin = AddBox(4, 4, 6, 6);
  EXPECT_EQ(Sel->PickEntity(TPoint2D{5, 5}), Small) << "later but smaller; the first of equals";
  EXPECT_EQ(Sel->PickEntity(TPoint2D{1, 1}), Big);
  EXPECT_EQ(Sel->PickEntity(TPoint2D{50, 50}), nullptr);
  Small->SetFlag(efSelectable, false);
  EXPECT_EQ(Model->PickEntity(TPoint2D{5, 5}), Twin);

  TVxSelection Loose(nullptr);
  EXPECT_EQ(Loose.PickEntity(TPoint2D{5, 5}), nullptr);
}

TEST_F(SelectionTest, PickAmongManyGoesThroughTheIndex) {
  // Enough entities in view for the display list to be indexed, in cells of
  // a 60 x 60 grid over the view, each box filling a quarter of its cell.
  const TRect2D V = Model->GetViewRect();
  const double W = (V.X2 - V.X1) / 60, H = (V.Y2 - V.Y1) / 60;
  auto Cell = [&](int I) { return TPoint2D{V.X1 + (I % 60) * W, V.Y1 + (I / 60) * H}; };
  std::vector<TTestBox*> Boxes;
  for (int I = 0; I < 3000; ++I) {
    TPoint2D P = Cell(I);
    Boxes.push_back(AddBox(P.X, P.Y, P.X + W / 2, P.Y + H / 2));
  }
  Model->UpdateDisplayList();
  ASSERT_EQ(Model->GetDisplayList().size(), 3000u);
  auto Centre = [&](int I) { return TPoint2D{Cell(I).X + W / 4, Cell(I).Y + H / 4}; };
  EXPECT_EQ(Sel->PickEntity(Centre(1000)), Boxes[1000]);
  // A box that moved after the index was built is found where it is now.
  Boxes[7]->Move(0, H / 2);
  EXPECT_EQ(Sel->PickEntity(TPoint2D{Centre(7).X, Centre(7).Y + H / 2}), Boxes[7]);
  EXPECT_EQ(Sel->PickEntity(Centre(7)), nullptr);
  // One added since is found too.
  TTestBox* Late = AddBox(V.X1 - 10 * W, V.Y1, V.X1 - 9 * W, V.Y1 + H);
  EXPECT_EQ(Sel->PickEntity(TPoint2D{V.X1 - 9.5 * W, V.Y1 + H / 2}), Late);

  TVxEntityArray Found;
  const TRect2D Window{V.X1 - W / 10, V.Y1 - H / 10, V.X1 + 2.6 * W, V.Y1 + 0.6 * H};
  Sel->FindInRect(Window, false, Found);
  EXPECT_EQ(Found, (TVxEntityArray{Boxes[0], Boxes[1], Boxes[2]}));
  TRect2D Narrow = Window;
  Narrow.X2 = V.X1 + 2.2 * W;
  Sel->FindInRect(Narrow, true, Found);
  EXPECT_EQ(Found, (TVxEntityArray{Boxes[0], Boxes[1], Boxes[2]}));
  Sel->FindInRect(Narrow, false, Found);
  EXPECT_EQ(Found, (TVxEntityArray{Boxes[0], Boxes[1]}));
}

// Windows over many entities in the index, each entity in several cells,
// the list in another order than the places: what a window finds comes in
// list order, each entity once, for a window over nearly all of them and
// for one over a few.
TEST_F(SelectionTest, WindowsFindEachEntityOnceInListOrder) {
  const TRect2D V = Model->GetViewRect();
  const double W = (V.X2 - V.X1) / 50, H = (V.Y2 - V.Y1) / 50;
  std::vector<TTestBox*> Boxes;
  for (int K = 0; K < 2500; ++K) {
    // Places in a scattered order; each box a cell and a half wide.
    const int I = (K * 977) % 2500;
    const double X = V.X1 + (I % 50) * W, Y = V.Y1 + (I / 50) * H;
    Boxes.push_back(AddBox(X, Y, X + 1.5 * W, Y + 1.5 * H));
  }
  Model->UpdateDisplayList();
  ASSERT_EQ(Model->GetDisplayList().size(), 2500u);
  TVxEntityArray Found;
  Sel->FindInRect(TRect2D{V.X1 - W, V.Y1 - H, V.X2 + W, V.Y2 + H}, false, Found);
  EXPECT_EQ(Found, TVxEntityArray(Boxes.begin(), Boxes.end()));
  // Every box but those of the top row and the right column.
  Sel->FindInRect(TRect2D{V.X1 - W, V.Y1 - H, V.X1 + 49.6 * W, V.Y1 + 49.6 * H}, false, Found);
  TVxEntityArray Inside;
  for (int K = 0; K < 2500; ++K) {
    const int I = (K * 977) % 2500;
    if (I % 50 < 49 && I / 50 < 49) Inside.push_back(Boxes[K]);
  }
  EXPECT_EQ(Found, Inside);
  // Crossing the middle: the few boxes that meet a small window.
  Sel->FindInRect(TRect2D{V.X1 + 10.2 * W, V.Y1 + 20.2 * H, V.X1 + 10.4 * W, V.Y1 + 20.4 * H}, true,
                  Found);
  TVxEntityArray Meeting;
  for (int K = 0; K < 2500; ++K) {
    const int I = (K * 977) % 2500;
    if ((I % 50 == 10 || I % 50 == 9) && (I / 50 == 20 || I / 50 == 19))
      Meeting.push_back(Boxes[K]);
  }
  EXPECT_EQ(Found, Meeting);
}

TEST_F(SelectionTest, HundredSelectedShowGripsAndHundredOneDoNot) {
  QImage Image(200, 200, QImage::Format_ARGB32);
  Image.fill(Qt::white);
  TVxCanvas Canvas;
  Canvas.SetHandle(&Image);
  TVxAxes* Axes = Model->GetActiveAxes();
  const TPoint2D Q = Axes->PixelToPoint(TPoint{100, 100});
  const TPoint P = Axes->PointToPixel(Q);
  ASSERT_TRUE(P.X > 10 && P.X < 190 && P.Y > 10 && P.Y < 190);
  TVxEntityArray Boxes;
  for (int I = 0; I < 101; ++I) Boxes.push_back(AddBox(Q.X, Q.Y, Q.X + 1, Q.Y + 1));

  Sel->AddEntities(TVxEntityArray(Boxes.begin(), Boxes.begin() + 100));
  EXPECT_TRUE(Sel->CanShowGrips());
  EXPECT_TRUE(Sel->DrawGrips(&Canvas));
  Canvas.SetHandle(nullptr);
  EXPECT_EQ(Image.pixel(P.X, P.Y) & 0xFFFFFF, 0x0000FFu) << "a blue grip square";
  EXPECT_EQ(Image.pixel(P.X + 4, P.Y) & 0xFFFFFF, 0x808080u) << "grey outline";
  Image.fill(Qt::white);
  Canvas.SetHandle(&Image);
  Sel->Add(static_cast<TTestBox*>(Boxes[100]));
  EXPECT_FALSE(Sel->CanShowGrips());
  EXPECT_FALSE(Sel->DrawGrips(&Canvas));
  Canvas.SetHandle(nullptr);
  EXPECT_EQ(Image.pixel(P.X, P.Y) & 0xFFFFFF, 0xFFFFFFu) << "nothing drawn";

  Sel->Remove(static_cast<TTestBox*>(Boxes[100]), false);
  Model->SetGripsOn(false);
  EXPECT_FALSE(Sel->CanShowGrips());

  TVxSelection Loose(nullptr);
  EXPECT_TRUE(Loose.CanShowGrips());
  EXPECT_FALSE(Loose.DrawGrips(&Canvas)) << "no layout";
}

TEST_F(SelectionTest, PickRightAfterAChangeOfViewFindsWhatTheNewViewShows) {
  // The display list holds what the view showed when it was last built; a
  // change of view regenerates it later.  A pick or a window in between is
  // made in the new view and finds what that view shows.
  const TRect2D V = Model->GetViewRect();
  const double W = V.X2 - V.X1, H = V.Y2 - V.Y1;
  TTestBox* Near = AddBox(V.X1 + W / 4, V.Y1 + H / 4, V.X1 + W / 2, V.Y1 + H / 2);
  TTestBox* Far = AddBox(V.X2 + 2 * W, V.Y2 + 2 * H, V.X2 + 3 * W, V.Y2 + 3 * H);
  Model->UpdateDisplayList();
  ASSERT_EQ(Model->GetDisplayList().size(), 1u);
  const TRect2D FarBox = Far->Bounds();
  const TPoint2D FarCentre{(FarBox.X1 + FarBox.X2) / 2, (FarBox.Y1 + FarBox.Y2) / 2};
  EXPECT_EQ(Sel->PickEntity(FarCentre), nullptr) << "out of view";

  Model->ZoomWindow(TRect2D{V.X1, V.Y1, FarBox.X2, FarBox.Y2}, true);
  EXPECT_EQ(Sel->PickEntity(FarCentre), Far);
  TVxEntityArray Found;
  Sel->FindInRect(TRect2D{FarBox.X1 - 1, FarBox.Y1 - 1, FarBox.X2 + 1, FarBox.Y2 + 1}, false,
                  Found);
  EXPECT_EQ(Found, (TVxEntityArray{Far}));
  Sel->FindInRect(Model->GetViewRect(), false, Found);
  EXPECT_EQ(Found, (TVxEntityArray{Near, Far}));
}
