// The fillet and chamfer commands on a document: what replaces the picked
// objects, which properties each new entity carries, trimming off, whole
// polylines, and one undo step per run.
#include <cmath>
#include <cstdlib>

#include "InteractiveFixture.h"
#include "VxActionChamfer.h"
#include "VxActionFillet.h"
#include "VxArc.h"
#include "VxGeo2DBasic.h"
#include "VxPolyline.h"
#include "tables/VxLayers.h"

namespace {

class CornerActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    // The settings outlive a command run; every test starts from the
    // program's start values.
    TVxActionFillet::FilletRadius = 10.0;
    TVxActionFillet::FilletTrim = true;
    TVxActionChamfer::ChamferDistance1 = 10.0;
    TVxActionChamfer::ChamferDistance2 = 10.0;
    TVxActionChamfer::ChamferTrim = true;
    Red = Doc->Layers()->Add(std::make_unique<TVxLayer>("Red"));
    Blue = Doc->Layers()->Add(std::make_unique<TVxLayer>("Blue"));
  }
  // Gives E a layer and a line weight of its own.
  template <class T>
  T* Own(T* E, TVxLayer* Layer, TVxLineWeight Weight) {
    E->SetLayer(Layer);
    E->SetLineWeight(Weight);
    return E;
  }
  TVxArc* AddArc(const TArc2D& A) {
    auto E = CreateEntity<TVxArc>(Doc.get(), false);
    E->SetXData(A);
    return Add(std::move(E));
  }
  TVxPolyline* AddPolyline(const std::vector<TPoint2D>& Points) {
    TSegarc2DArray Path;
    for (size_t I = 1; I < Points.size(); ++I)
      Path.push_back(MakeSegarcFromPoints(Points[I - 1], Points[I]));
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetSegarcs(Path);
    return Add(std::move(E));
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* X = dynamic_cast<T*>(E)) R.push_back(X);
    return R;
  }
  size_t Count() const { return Entities()->Items().size(); }
  // The line of the drawing running from P1 to P2 (either way), or null.
  TVxLine* LineBetween(const TPoint2D& P1, const TPoint2D& P2) const {
    for (TVxLine* L : All<TVxLine>())
      if ((Near(L->StartPoint(), P1) && Near(L->EndPoint(), P2)) ||
          (Near(L->StartPoint(), P2) && Near(L->EndPoint(), P1)))
        return L;
    return nullptr;
  }
  static bool Near(const TPoint2D& A, const TPoint2D& B) {
    return std::abs(A.X - B.X) < 1e-6 && std::abs(A.Y - B.Y) < 1e-6;
  }
  bool Running() const {
    return Layout->GetCurrentAction() && !Layout->GetCurrentAction()->Finished() &&
           dynamic_cast<TVxModifyAction*>(Layout->GetCurrentAction());
  }

  TVxLayer* Red = nullptr;
  TVxLayer* Blue = nullptr;
};

TEST_F(CornerActionTest, RadiusZeroMeetsAtTheCornerAndEachPieceKeepsItsOwnProperties) {
  Own(AddLine(0, 0, 40, 0), Red, 50);
  Own(AddLine(50, 10, 50, 50), Blue, 30);
  Type("fillet");
  EXPECT_TRUE(CmdLine.Logged("(TRIM mode) 当前圆角半径 = 10"));
  Type("r");
  Type("0");
  EXPECT_TRUE(CmdLine.Logged("指定圆角半径: 0.0000"));
  Click(20, 0);
  Click(50, 30);
  // Two new lines, no arc; the first keeps red and 0.50, the second blue
  // and 0.30 although the first was picked first.
  ASSERT_EQ(Count(), 2u);
  EXPECT_TRUE(All<TVxArc>().empty());
  TVxLine* A = LineBetween({0, 0}, {50, 0});
  TVxLine* B = LineBetween({50, 50}, {50, 0});
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->Layer(), Red);
  EXPECT_EQ(A->LineWeight(), 50);
  EXPECT_EQ(B->Layer(), Blue);
  EXPECT_EQ(B->LineWeight(), 30);
  EXPECT_FALSE(A->IsSelected() || B->IsSelected());
  // One undo step brings the two original lines back.
  ASSERT_TRUE(Doc->UndoRedo()->Undo());
  EXPECT_TRUE(LineBetween({0, 0}, {40, 0}) && LineBetween({50, 10}, {50, 50}));
  EXPECT_EQ(Count(), 2u);
}

TEST_F(CornerActionTest, ParallelLinesAndTheSameLineTwiceChangeNothing) {
  AddLine(0, 0, 40, 0);
  AddLine(0, -10, 40, -10);
  Type("fillet");
  Click(20, 0);
  Click(20, 0);  // the same line: nothing, still waiting
  EXPECT_TRUE(Running());
  Click(20, -10);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(LineBetween({0, 0}, {40, 0}) && LineBetween({0, -10}, {40, -10}));
  EXPECT_EQ(Count(), 2u);
  EXPECT_FALSE(LineBetween({0, 0}, {40, 0})->IsSelected());
}

// Two lines that meet at their corner already: a fillet of radius 0 or a
// chamfer of distances 0 has nothing to do and leaves them where they are
// in the drawing (not copies of them at its end).
TEST_F(CornerActionTest, LinesMeetingAtTheirCornerAlreadyStayAsTheyAre) {
  for (const char* Command : {"fillet", "chamfer"}) {
    NewDrawing();
    TVxLine* A = AddLine(0, 0, 40, 0);
    TVxLine* B = AddLine(40, 0, 40, 30);
    AddLine(0, -20, 40, -20);
    const std::string WasA = EntityBytes(*A), WasB = EntityBytes(*B);
    Type(Command);
    if (std::string(Command) == "fillet") {
      Type("r");
      Type("0");
    } else {
      Type("d");
      Type("0");
      Type("");
    }
    Click(20, 0);
    Click(40, 15);
    EXPECT_FALSE(Running()) << Command;
    ASSERT_EQ(Count(), 3u) << Command;
    EXPECT_EQ(Entities()->IndexOf(A), 0) << Command;
    EXPECT_EQ(Entities()->IndexOf(B), 1) << Command;
    EXPECT_EQ(EntityBytes(*A), WasA) << Command;
    EXPECT_EQ(EntityBytes(*B), WasB) << Command;
  }
}

TEST_F(CornerActionTest, LineAndArcPiecesKeepTheirOwnLayersTheFilletArcTakesTheFirstPick) {
  // An arc picked first and a line second.
  Own(AddArc(TArc2D{{0, 60}, 15, 180, 300, false, akCurve}), Blue, 30);
  Own(AddLine(-50, 45, -20, 45), Red, 50);
  Type("fillet");
  Type("r");
  Type("5");
  const double S = 15 * std::sqrt(0.5);
  Click(-S, 60 - S);
  Click(-30, 45);
  ASSERT_EQ(All<TVxLine>().size(), 1u);
  ASSERT_EQ(All<TVxArc>().size(), 2u);
  TVxLine* L = All<TVxLine>()[0];
  EXPECT_EQ(L->Layer(), Red);
  EXPECT_EQ(L->LineWeight(), 50);
  TVxArc* Cut = nullptr;
  TVxArc* Fillet = nullptr;
  for (TVxArc* A : All<TVxArc>()) (std::abs(A->Radius() - 15) < 1e-9 ? Cut : Fillet) = A;
  ASSERT_TRUE(Cut && Fillet);
  EXPECT_EQ(Cut->Layer(), Blue);
  EXPECT_NEAR(Fillet->Radius(), 5, 1e-9);
  EXPECT_EQ(Fillet->Layer(), Blue);  // the first picked object
  // The fillet arc touches the line: its centre lies 5 above it.
  EXPECT_NEAR(Fillet->Center().Y, 50, 1e-6);
  // The cut line ends where the fillet arc starts or ends.
  const TPoint2D End = Near(L->StartPoint(), {-50, 45}) ? L->EndPoint() : L->StartPoint();
  EXPECT_TRUE(Near(End, Fillet->StartPoint()) || Near(End, Fillet->EndPoint()));
}

TEST_F(CornerActionTest, WithoutTrimmingOnlyTheArcIsAddedAndTheHighlightGoes) {
  TVxLine* A = AddLine(0, 0, 40, 0);
  TVxLine* B = AddLine(50, 10, 50, 50);
  Type("fillet");
  Type("t");
  Type("notrim");
  EXPECT_FALSE(TVxActionFillet::FilletTrim);
  Type("r");
  Type("5");
  Click(20, 0);
  EXPECT_TRUE(A->IsSelected());
  Click(50, 30);
  ASSERT_EQ(Count(), 3u);
  ASSERT_EQ(All<TVxArc>().size(), 1u);
  EXPECT_NEAR(All<TVxArc>()[0]->Radius(), 5, 1e-9);
  EXPECT_FALSE(A->IsSelected() || B->IsSelected());
  EXPECT_TRUE(LineBetween({0, 0}, {40, 0}) && LineBetween({50, 10}, {50, 50}));
  // The next run reports the mode that was left.
  Type("fillet");
  EXPECT_TRUE(CmdLine.Logged("(NOTRIM mode) 当前圆角半径 = 5"));
}

TEST_F(CornerActionTest, TrimAnswersFollowTheWords) {
  Type("fillet");
  const struct {
    const char* Answer;
    bool Trim;
  } Cases[] = {{"n", false},   {"t", true},       {"no", false},
               {"trim", true}, {"notrim", false}, {"xtrimx", true}};
  for (const auto& C : Cases) {
    Type("t");
    Type(C.Answer);
    EXPECT_EQ(TVxActionFillet::FilletTrim, C.Trim) << C.Answer;
  }
  // A right click keeps the mode.
  Type("t");
  Click(0, 0, mbRight);
  EXPECT_TRUE(CmdLine.Logged("<T>"));
  EXPECT_TRUE(Running());
}

TEST_F(CornerActionTest, SamePolylineTwiceRoundsTheCornerBetweenThePickedPieces) {
  Own(AddPolyline({{0, 0}, {40, 0}, {40, 30}}), Red, 50);
  Type("fillet");
  Type("r");
  Type("5");
  Click(20, 0);
  Click(40, 15);
  ASSERT_EQ(All<TVxPolyline>().size(), 1u);
  TVxPolyline* P = All<TVxPolyline>()[0];
  EXPECT_EQ(P->Layer(), Red);
  const TSegarc2DArray Path = P->GetSegarcs();
  ASSERT_EQ(Path.size(), 3u);
  EXPECT_TRUE(Path[1].IsArc);
  EXPECT_NEAR(Path[1].Arc.Radius, 5, 1e-9);
  EXPECT_TRUE(Near(Path[0].Segment.P2, {35, 0}));
}

TEST_F(CornerActionTest, WholePolylineRoundsEveryCornerAndRadiusZeroChangesNothing) {
  TVxPolyline* P = AddPolyline({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
  Type("fillet");
  Type("r");
  Type("0");
  Type("p");
  Click(20, 0);
  EXPECT_FALSE(Running());
  EXPECT_EQ(P->GetSegarcs().size(), 3u);
  Type("fillet");
  Type("r");
  Type("5");
  Type("p");
  Click(50, 50);  // nothing there: asks again
  EXPECT_TRUE(CmdLine.Logged("选择多段线"));
  Click(20, 0);
  const TSegarc2DArray Path = P->GetSegarcs();
  ASSERT_EQ(Path.size(), 5u);
  EXPECT_TRUE(Path[1].IsArc && Path[3].IsArc);
  ASSERT_TRUE(Doc->UndoRedo()->Undo());
  EXPECT_EQ(P->GetSegarcs().size(), 3u);
}

// The whole polyline refuses a radius whose pieces the doubles cannot hold
// as two objects do: a polyline with an arc piece and radii far beyond it.
// The polyline is unchanged and the command asks for the first object
// again.
TEST_F(CornerActionTest, WholePolylinePastTheRangeOfDoublesIsRefusedAndAskedAgain) {
  for (const char* Radius : {"1e308", "1.7e308", "1e160", "1e20"}) {
    SCOPED_TRACE(Radius);
    TearDown();
    SetUp();
    Layout->GetActiveAxes()->SetViewRect(TRect2D{-30, -30, 50, 35}, std::nullopt, std::nullopt,
                                         1000, 800);
    // A line, a half circle bulging up from (0, 0) to (10, 0), two lines.
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetVertexes({{{-20, 0}, 0}, {{0, 0}, -1}, {{10, 0}, 0}, {{10, -20}, 0}, {{30, -20}, 0}});
    TVxPolyline* P = Add(std::move(E));
    const size_t Pieces = P->GetSegarcs().size();
    Type("fillet");
    Type("r");
    Type(Radius);
    Type("p");
    Click(-10, 0);
    for (const TSegarc2D& S : P->GetSegarcs()) {
      EXPECT_TRUE(std::isfinite(S.Segment.P1.X) && std::isfinite(S.Segment.P2.Y));
      if (S.IsArc)
        EXPECT_TRUE(std::isfinite(S.Arc.Center.X) && std::isfinite(S.Arc.StartAngle) &&
                    std::isfinite(S.Arc.EndAngle));
    }
    EXPECT_EQ(P->GetSegarcs().size(), Pieces);
    EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
    EXPECT_EQ(CmdLine.Prompt, "选择第一个对象或 [多段线(P)/半径(R)/修剪(T)]");
    EXPECT_TRUE(Running());
    // A radius the pieces take rounds the corners.
    Type("r");
    Type("2");
    Type("p");
    Click(-10, 0);
    EXPECT_FALSE(Running());
    EXPECT_GT(P->GetSegarcs().size(), Pieces);
  }
}

TEST_F(CornerActionTest, ChamferCutsEachLineByItsDistanceAndKeepsItsProperties) {
  Own(AddLine(0, 0, 40, 0), Red, 50);
  Own(AddLine(50, 10, 50, 50), Blue, 30);
  Type("chamfer");
  EXPECT_TRUE(CmdLine.Logged("(TRIM mode) 当前倒角距离1 = 10, 距离2 = 10"));
  Type("dist");
  Type("2");
  EXPECT_EQ(CmdLine.Prompt, "指定第二个倒角距离 <2.0000>");
  Type("4");
  Click(20, 0);
  Click(50, 30);
  ASSERT_EQ(Count(), 3u);
  TVxLine* A = LineBetween({0, 0}, {48, 0});
  TVxLine* B = LineBetween({50, 50}, {50, 4});
  TVxLine* C = LineBetween({48, 0}, {50, 4});
  ASSERT_TRUE(A && B && C);
  EXPECT_EQ(A->Layer(), Red);
  EXPECT_EQ(B->Layer(), Blue);
  EXPECT_EQ(B->LineWeight(), 30);
  EXPECT_EQ(C->Layer(), Red);  // the bevel: the first picked line's
  ASSERT_TRUE(Doc->UndoRedo()->Undo());
  EXPECT_EQ(Count(), 2u);
}

TEST_F(CornerActionTest, ChamferOfPolylineAndLineCutsTheLineByTheFirstDistance) {
  AddPolyline({{-30, -30}, {-30, 0}, {0, 0}});
  AddLine(10, 10, 10, 50);
  Type("chamfer");
  Type("d");
  Type("2");
  Type("4");
  Click(-15, 0);  // the polyline first
  Click(10, 30);
  ASSERT_EQ(All<TVxPolyline>().size(), 1u);
  EXPECT_TRUE(All<TVxLine>().empty());
  const TSegarc2DArray Path = All<TVxPolyline>()[0]->GetSegarcs();
  // The line (corner (10,0)) loses 2, the polyline's piece 4.
  bool LineCut = false, PolyCut = false;
  for (const TSegarc2D& S : Path) {
    for (const TPoint2D& Q : {S.Segment.P1, S.Segment.P2}) {
      LineCut = LineCut || Near(Q, {10, 2});
      PolyCut = PolyCut || Near(Q, {6, 0});
    }
  }
  EXPECT_TRUE(LineCut);
  EXPECT_TRUE(PolyCut);
}

TEST_F(CornerActionTest, ChamferWithoutTrimmingAddsOnlyTheBevelAndNothingForZeroDistances) {
  AddLine(0, 0, 40, 0);
  AddLine(50, 10, 50, 50);
  Type("chamfer");
  Type("t");
  Type("n");
  Type("d");
  Type("0");
  Type("3");
  Click(20, 0);
  Click(50, 30);
  ASSERT_EQ(Count(), 3u);
  EXPECT_TRUE(LineBetween({50, 0}, {50, 3}));
  Type("chamfer");
  Type("d");
  Type("0");
  Type("");
  Click(20, 0);
  Click(50, 30);
  EXPECT_EQ(Count(), 3u);
}

TEST_F(CornerActionTest, ChamferRefusesArcs) {
  AddArc(TArc2D{{0, 0}, 10, 0, 90, false, akCurve});
  Type("chamfer");
  Click(10, 0);
  EXPECT_TRUE(CmdLine.Logged("这两个图元之间无法倒角"));
  EXPECT_TRUE(Running());
}

// A radius whose arc the doubles cannot hold is refused with its own word
// and the command asks for the first object again: two arcs whose offset
// circles overflow (no number at all), a line and an arc whose fillet's
// ends make one angle.  The drawing is unchanged; another radius works.
TEST_F(CornerActionTest, FilletPastTheRangeOfDoublesIsRefusedAndAskedAgain) {
  struct TCase {
    const char* Radius;
    bool Arcs;  // two arcs, else a line and an arc
  };
  const TCase Cases[] = {{"1e308", true},  {"1.7e308", true},  {"1e160", true},
                         {"1e308", false}, {"1.7e308", false}, {"1e20", false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Radius) + (C.Arcs ? " arcs" : " line and arc"));
    TearDown();
    SetUp();
    Layout->GetActiveAxes()->SetViewRect(TRect2D{-30, -30, 50, 35}, std::nullopt, std::nullopt,
                                         1000, 800);
    AddArc(TArc2D{{0, 0}, 5, 0, 180, false, akCurve});
    if (C.Arcs)
      AddArc(TArc2D{{20, 0}, 5, 0, 180, false, akCurve});
    else
      AddLine(-20, 10, 40, 10);
    const TPoint2D Second = C.Arcs ? TPoint2D{20, 5} : TPoint2D{-10, 10};
    Type("fillet");
    Type("r");
    Type(C.Radius);
    Click(0, 5);
    Click(Second.X, Second.Y);
    EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
    EXPECT_EQ(CmdLine.Prompt, "选择第一个对象或 [多段线(P)/半径(R)/修剪(T)]");
    EXPECT_TRUE(Running());
    EXPECT_EQ(Count(), 2u);
    for (TVxEntity* E : Entities()->Items()) EXPECT_FALSE(E->IsSelected());
    EXPECT_EQ(All<TVxArc>()[0]->Arc().EndAngle, 180);
    // A radius the pieces take.
    Type("r");
    Type("6");
    Click(0, 5);
    Click(Second.X, Second.Y);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Count(), 3u);
    for (TVxArc* A : All<TVxArc>()) {
      EXPECT_TRUE(std::isfinite(A->Arc().Center.X) && std::isfinite(A->Arc().StartAngle));
      EXPECT_NE(A->Arc().StartAngle, A->Arc().EndAngle);
    }
  }
}

}  // namespace

namespace {

class CornerPictureTest : public CornerActionTest {
 protected:
  bool LitAt(double X, double Y) {
    const TPoint P = Px(X, Y);
    return Panel.Lit(P.X - 1, P.Y - 1, P.X + 1, P.Y + 1);
  }
};

TEST_F(CornerPictureTest, RoundedAndBevelledCornersAreDrawnAndThePreviewLineFollowsTheCursor) {
  Layout->GetActiveAxes()->SetViewRect(TRect2D{-10, -10, 60, 45}, std::nullopt, std::nullopt, 1000,
                                       800);
  AddLine(0, 0, 40, 0);
  AddLine(40, 0, 40, 30);
  AddLine(40, 30, 0, 30);
  AddLine(0, 30, 0, 0);
  Type("fillet");
  Type("r");
  Type("8");
  Click(20, 0);
  Click(40, 15);
  Type("chamfer");
  Type("d");
  Type("5");
  Type("");
  Click(20, 30);
  Click(0, 15);
  // The radius given by two points: the rubber line runs to the cursor.
  Type("fillet");
  Type("r");
  Click(50, 40);
  Move(50, 20);
  Panel.Repaint();
  EXPECT_TRUE(LitAt(50, 30));
  Type("@0,-6");
  EXPECT_EQ(TVxActionFillet::FilletRadius, 6.0);
  Panel.Repaint();
  EXPECT_FALSE(LitAt(50, 30));
  Key(27, 0);
  Panel.Repaint();
  if (const char* Png = std::getenv("VX_CORNERS_PNG")) {
    // Opaque, to be looked at.
    TVxBitmap Picture;
    Picture.SetSize(1000, 800);
    for (int32_t Y = 0; Y < 800; ++Y)
      for (int32_t X = 0; X < 1000; ++X)
        Picture.SetPixel(X, Y, Panel.Buffer.GetPixel(X, Y) | 0xFF000000u);
    Picture.SaveToPng(Png);
  }
  const double D = 8 * std::sqrt(0.5);
  EXPECT_TRUE(LitAt(32 + D, 8 - D));  // the middle of the fillet arc
  EXPECT_FALSE(LitAt(39.5, 0.5));     // the corner it replaced
  EXPECT_TRUE(LitAt(2.5, 27.5));      // the middle of the bevel
  EXPECT_FALSE(LitAt(0.5, 29.5));
}

}  // namespace
