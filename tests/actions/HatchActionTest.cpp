// The hatch commands on a document, with a stand-in of the hatch dialog that
// answers as scripted: regions found by picked points (with their islands
// and each island style), a pick in no region, the same region twice, two
// regions, the nearest 200 boundaries, boundaries selected as objects,
// the OK button's state, edithatch, undo, and the boundary search's order.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>

#include "InteractiveFixture.h"
#include "VxActionHatch.h"
#include "VxActionHatchBoundary.h"
#include "VxActionSelection.h"
#include "VxCircle.h"
#include "VxDist2D.h"
#include "VxHatch.h"
#include "VxPolyline.h"
#include "VxRect.h"
#include "VxRela2D.h"
#include "VxSpline.h"
#include "VxUndo.h"

namespace {

// What the scripted dialog does at one showing.
struct TAnswer {
  uint8_t Choice = IVxHatchDialog::hcCancel;
  std::string Pattern = "ANSI31";
  double Angle = 0;
  double Scale = 1;
  TVxHatchStyle Style = hsNormal;
};

// What the dialogs were shown with.
struct TShowing {
  bool OkEnabled = false;
  bool BoundaryEnabled = true;
  std::string Pattern;
  double Angle = 0;
  double Scale = 0;
  TVxHatchStyle Style = hsNormal;
};

struct TScript {
  std::deque<TAnswer> Answers;
  std::vector<TShowing> Shown;
  int Created = 0;
};

class TScriptedHatchDialog : public IVxHatchDialog {
 public:
  explicit TScriptedHatchDialog(TScript& Script) : FScript(Script) { ++Script.Created; }
  void SetDocument(TVxDocument* D) override { FDocument = D; }
  void SetPatternName(const std::string& Name) override { FPattern = Name; }
  std::string GetPatternName() const override { return FPattern; }
  void SetAngle(double V) override { FAngle = V; }
  double GetAngle() const override { return FAngle; }
  void SetScale(double V) override { FScale = V; }
  double GetScale() const override { return FScale; }
  void SetStyle(TVxHatchStyle S) override { FStyle = S; }
  TVxHatchStyle GetStyle() const override { return FStyle; }
  void UpdatePreview() override {}
  void SetOkEnabled(bool E) override { FOk = E; }
  void SetBoundaryEnabled(bool E) override { FBoundary = E; }
  uint8_t ShowModal() override {
    FScript.Shown.push_back(TShowing{FOk, FBoundary, FPattern, FAngle, FScale, FStyle});
    // Without an answer the window is closed with its box: the choice of
    // the showing before holds.
    if (FScript.Answers.empty()) return FChoice;
    const TAnswer A = FScript.Answers.front();
    FScript.Answers.pop_front();
    // A disabled OK cannot be pressed.
    if (A.Choice == hcOk && !FOk) return FChoice = hcCancel;
    FPattern = A.Pattern;
    FAngle = A.Angle;
    FScale = A.Scale;
    FStyle = A.Style;
    return FChoice = A.Choice;
  }
  uint8_t Choice() const override { return FChoice; }

 private:
  TScript& FScript;
  TVxDocument* FDocument = nullptr;
  std::string FPattern;
  double FAngle = 0;
  double FScale = 1;
  TVxHatchStyle FStyle = hsNormal;
  bool FOk = true;
  bool FBoundary = true;
  uint8_t FChoice = hcNone;
};

class HatchActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    VxHatchDialogFactory() = [this] { return std::make_unique<TScriptedHatchDialog>(Script); };
  }
  void TearDown() override {
    VxHatchDialogFactory() = nullptr;
    InteractiveTest::TearDown();
  }
  void Answer(uint8_t Choice, TVxHatchStyle Style = hsNormal, const char* Pattern = "ANSI31",
              double Scale = 1, double Angle = 0) {
    Script.Answers.push_back(TAnswer{Choice, Pattern, Angle, Scale, Style});
  }
  TVxRect* AddRect(double X1, double Y1, double X2, double Y2) {
    auto R = CreateEntity<TVxRect>(Doc.get(), false);
    R->SetFromCorners(TRect2D{X1, Y1, X2, Y2});
    return Add(std::move(R));
  }
  TVxCircle* AddCircle(double X, double Y, double Radius) {
    auto C = CreateEntity<TVxCircle>(Doc.get(), false);
    C->SetXData(TCircle2D{{X, Y}, Radius});
    return Add(std::move(C));
  }
  void AddSquare(double X, double Y, double Side) {
    AddLine(X, Y, X + Side, Y);
    AddLine(X + Side, Y, X + Side, Y + Side);
    AddLine(X + Side, Y + Side, X, Y + Side);
    AddLine(X, Y + Side, X, Y);
  }
  std::vector<TVxHatch*> Hatches() const {
    std::vector<TVxHatch*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* H = dynamic_cast<TVxHatch*>(E)) R.push_back(H);
    return R;
  }
  TVxActionHatch* Command() const {
    return dynamic_cast<TVxActionHatch*>(Layout->GetCurrentAction());
  }
  // Whether some pattern segment of the hatch passes within Radius of P.
  static bool FilledNear(const TVxHatch* H, TPoint2D P, double Radius) {
    for (const TSegment2D& S : H->Segments())
      if (DistPointToSegment(P, S) < Radius) return true;
    return false;
  }

  TScript Script;
};

}  // namespace

TEST_F(HatchActionTest, APickInsideARectangleHoldingACircleFillsByTheIslandStyle) {
  // A rectangle holding a circle holding a small square: the ring picked,
  // the circle and the square are its islands.
  struct TCase {
    TVxHatchStyle Style;
    size_t Paths;       // the loops that take part
    bool CircleFilled;  // the ring between the circle and the square
    bool SquareFilled;  // inside the small square
  } Cases[] = {
      {hsNormal, 3, false, true},
      {hsOuter, 2, false, false},
      {hsIgnore, 1, true, true},
  };
  AddRect(0, 0, 100, 60);
  AddCircle(50, 30, 20);
  AddSquare(45, 25, 10);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Style));
    const size_t Before = Entities()->Items().size();
    Answer(IVxHatchDialog::hcPickPoints);
    Answer(IVxHatchDialog::hcOk, C.Style, "ANSI31", 0.5);
    Type("hatch");
    EXPECT_EQ(CmdLine.Prompt, "选择内部点");
    EXPECT_EQ(Panel.Cursor, csDraw);
    Click(10, 10);
    ASSERT_NE(Command(), nullptr);
    ASSERT_EQ(Command()->Loops().size(), 1u);
    // The region and its two islands, each previewed.
    EXPECT_EQ(Command()->Loops()[0].size(), 3u);
    EXPECT_EQ(Command()->PreviewLoops().size(), 3u);
    Click(10, 10, mbRight);
    EXPECT_TRUE(Layout->IsIdle());
    ASSERT_EQ(Entities()->Items().size(), Before + 1);
    auto* H = dynamic_cast<TVxHatch*>(Entities()->Items().back());
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(H->Style(), C.Style);
    EXPECT_EQ(H->PatternName(), "ANSI31");
    EXPECT_DOUBLE_EQ(H->HatchScale(), 0.5);
    EXPECT_EQ(H->Loops().size(), 3u);
    EXPECT_EQ(H->EvedLoops().size(), C.Paths);
    EXPECT_TRUE(FilledNear(H, {10, 30}, 5));
    EXPECT_EQ(FilledNear(H, {50, 47}, 2.5), C.CircleFilled);
    EXPECT_EQ(FilledNear(H, {50, 30}, 3), C.SquareFilled);
    // The drawn hatch is the document's, not the preview's.
    EXPECT_TRUE(H->GetFlag(efNormalDraw));
  }
}

TEST_F(HatchActionTest, APickInsideTheIslandHatchesTheIslandOnly) {
  AddRect(0, 0, 100, 60);
  AddCircle(50, 30, 20);
  Answer(IVxHatchDialog::hcPickPoints);
  Answer(IVxHatchDialog::hcOk);
  Type("hatch");
  Click(50, 30);
  Click(50, 30, mbRight);
  const std::vector<TVxHatch*> H = Hatches();
  ASSERT_EQ(H.size(), 1u);
  ASSERT_EQ(H[0]->Loops().size(), 1u);
  const TRect2D B = H[0]->GetLoopsBounds();
  EXPECT_NEAR(B.X1, 30, 1e-6);
  EXPECT_NEAR(B.X2, 70, 1e-6);
}

TEST_F(HatchActionTest, APickInNoClosedRegionAddsNothingAndOkStaysDisabled) {
  AddRect(0, 0, 100, 60);
  AddLine(200, 0, 300, 0);
  Answer(IVxHatchDialog::hcPickPoints);
  // The re-shown dialog can only be cancelled.
  Answer(IVxHatchDialog::hcOk);
  const int32_t UndoBefore = Undo->GetUndoCount();
  const size_t LogBefore = CmdLine.Log.size();
  Type("hatch");
  Click(150, 30);
  Click(250, 10);
  EXPECT_TRUE(Command()->Loops().empty());
  Click(150, 30, mbRight);
  ASSERT_EQ(Script.Shown.size(), 2u);
  EXPECT_FALSE(Script.Shown[1].OkEnabled);
  EXPECT_TRUE(Hatches().empty());
  EXPECT_EQ(Undo->GetUndoCount(), UndoBefore);
  // Nothing was said but the command's name.
  ASSERT_EQ(CmdLine.Log.size(), LogBefore + 1);
  EXPECT_EQ(CmdLine.Log.back(), "命令: hatch");
}

TEST_F(HatchActionTest, TheSameRegionTwiceIsKeptOnceAndTwoRegionsGiveTwoHatchesInOrder) {
  AddSquare(0, 0, 10);
  AddSquare(20, 0, 10);
  Answer(IVxHatchDialog::hcPickPoints);
  Answer(IVxHatchDialog::hcOk);
  Type("hatch");
  Click(5, 5);
  Click(4, 6);
  ASSERT_EQ(Command()->Loops().size(), 1u);
  EXPECT_EQ(Command()->PreviewLoops().size(), 1u);
  // The OK of a dialog shown now would be enabled.
  EXPECT_TRUE(Command()->CanApply());
  Click(25, 5);
  ASSERT_EQ(Command()->Loops().size(), 2u);
  Click(25, 5, mbRight);
  EXPECT_TRUE(Script.Shown[1].OkEnabled);
  const std::vector<TVxHatch*> H = Hatches();
  ASSERT_EQ(H.size(), 2u);
  EXPECT_LT(H[0]->GetLoopsBounds().X2, 11);
  EXPECT_GT(H[1]->GetLoopsBounds().X1, 19);
  // One run, one undo step: both go.
  ASSERT_TRUE(Doc->Undo());
  EXPECT_TRUE(Hatches().empty());
}

// At "选择内部点" a typed point picks as a click there; other text is
// refused and the command goes on.
TEST_F(HatchActionTest, ATypedInternalPointPicksAsAClick) {
  AddSquare(0, 0, 10);
  AddSquare(20, 0, 10);
  Answer(IVxHatchDialog::hcPickPoints);
  Answer(IVxHatchDialog::hcOk);
  Type("hatch");
  ASSERT_EQ(CmdLine.Prompt, "选择内部点");
  Type("5,5");
  ASSERT_EQ(Command()->Loops().size(), 1u);
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("25,5");
  ASSERT_EQ(Command()->Loops().size(), 2u);
  Click(25, 5, mbRight);
  EXPECT_EQ(Hatches().size(), 2u);
}

TEST_F(HatchActionTest, OnlyTheNearestTwoHundredBoundariesTakePart) {
  // A square of side 40 around the pick and N short lines nearer to it
  // (each 1 long, none closing anything): with 300 the square is out of
  // the search, with 150 it is in.
  for (int N : {150, 300}) {
    SCOPED_TRACE(N);
    for (TVxEntity* E : Entities()->Items()) Layout->RemoveEntity(E);
    AddSquare(-20, -20, 40);
    for (int I = 0; I < N; ++I) {
      const double A = I * 2 * M_PI / N;
      const double R = 5 + (I % 10);
      AddLine(R * std::cos(A), R * std::sin(A), (R + 0.5) * std::cos(A), (R + 0.5) * std::sin(A));
    }
    TSegarc2DArrays Loops;
    EXPECT_EQ(FindBoundaryLoops({0, 0}, Entities()->Items(), Loops), N < 200);
  }
}

TEST_F(HatchActionTest, EveryIslandIsKeptBeyondTheNearestTwoHundredBoundaries) {
  // A rectangle holding 30 x 30 circles, picked between its left side and
  // the first column: the circles far from the pick are islands too.
  AddRect(0, 0, 62, 62);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X) AddCircle(2 + 2 * X, 2 + 2 * Y, 0.5);
  TSegarc2DArrays Loops;
  ASSERT_TRUE(FindBoundaryLoops({0.5, 31}, Entities()->Items(), Loops));
  EXPECT_EQ(Loops.size(), 901u);
  Answer(IVxHatchDialog::hcPickPoints);
  Answer(IVxHatchDialog::hcOk, hsNormal, "ANSI31", 0.1);
  Type("hatch");
  Click(0.5, 31);
  Click(0.5, 31, mbRight);
  const std::vector<TVxHatch*> H = Hatches();
  ASSERT_EQ(H.size(), 1u);
  EXPECT_EQ(H[0]->Loops().size(), 901u);
  // Filled between the circles, not inside the nearest nor the farthest.
  EXPECT_TRUE(FilledNear(H[0], {3, 3}, 0.3));
  EXPECT_FALSE(FilledNear(H[0], {2, 30}, 0.4));
  EXPECT_FALSE(FilledNear(H[0], {60, 60}, 0.4));
  EXPECT_FALSE(FilledNear(H[0], {60, 2}, 0.4));
}

TEST_F(HatchActionTest, TheCandidateOrderIsAStrictWeakOrderingByDistance) {
  TVxBoundaryCandidate A{1.0, nullptr}, B{1.004, nullptr}, C{1.008, nullptr};
  // Distances closer than 0.01 still order, and nothing precedes itself.
  EXPECT_TRUE(CompareCandidateDistance(A, B));
  EXPECT_FALSE(CompareCandidateDistance(B, A));
  EXPECT_TRUE(CompareCandidateDistance(B, C));
  EXPECT_TRUE(CompareCandidateDistance(A, C));
  EXPECT_FALSE(CompareCandidateDistance(A, A));
  // Many near-equal distances sort without running off the array.
  std::mt19937 Rng(7);
  std::uniform_real_distribution<double> D(0.0, 0.02);
  std::vector<TVxBoundaryCandidate> V(5000);
  for (auto& X : V) X.Distance = D(Rng);
  std::sort(V.begin(), V.end(), CompareCandidateDistance);
  EXPECT_TRUE(std::is_sorted(V.begin(), V.end(), CompareCandidateDistance));
}

TEST_F(HatchActionTest, BoundaryEntitiesAndTheirDistances) {
  auto L = CreateEntity<TVxLine>(Doc.get(), false);
  L->SetXData(TSegment2D{{0, 0}, {10, 0}});
  auto C = CreateEntity<TVxCircle>(Doc.get(), false);
  C->SetXData(TCircle2D{{0, 0}, 5});
  auto H = CreateEntity<TVxHatch>(Doc.get(), false);
  EXPECT_TRUE(IsHatchBoundaryEntity(L.get()));
  EXPECT_TRUE(IsHatchBoundaryEntity(C.get()));
  EXPECT_FALSE(IsHatchBoundaryEntity(H.get()));
  EXPECT_DOUBLE_EQ(DistanceToBoundaryEntity({5, 3}, L.get()), 3);
  EXPECT_DOUBLE_EQ(DistanceToBoundaryEntity({0, 2}, C.get()), 3);
  EXPECT_EQ(DistanceToBoundaryEntity({0, 0}, H.get()), -1);
  // A circle's boundary is two half arcs, counter-clockwise.
  TSegarc2DArray S;
  GetBoundarySegarcs(C.get(), S);
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(S[0].IsArc && S[1].IsArc);
  EXPECT_DOUBLE_EQ(S[0].Arc.StartAngle, 0);
  EXPECT_DOUBLE_EQ(S[0].Arc.EndAngle, 180);
  EXPECT_DOUBLE_EQ(S[1].Arc.StartAngle, 180);
  EXPECT_DOUBLE_EQ(S[1].Arc.EndAngle, 360);
  EXPECT_FALSE(S[0].Arc.IsCW);
  GetBoundarySegarcs(H.get(), S);
  EXPECT_EQ(S.size(), 2u);
}

TEST_F(HatchActionTest, SelectedObjectsMakeOneHatchAndASelectedCircleIsTwoHalfArcs) {
  TVxCircle* Circle = AddCircle(50, 50, 10);
  TVxRect* Rect = AddRect(0, 0, 100, 100);
  Answer(IVxHatchDialog::hcSelectObjects);
  Answer(IVxHatchDialog::hcOk, hsNormal, "ANSI37");
  Type("hatch");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  EXPECT_EQ(Panel.Cursor, csPick);
  ASSERT_TRUE(Command()->Selection()->Active());
  Click(60, 50);
  Click(100, 50, mbLeft, ssCtrl);
  EXPECT_EQ(Layout->Selection()->GetCount(), 2);
  EXPECT_TRUE(Command()->CanApply());
  Click(0, 0, mbRight);
  EXPECT_TRUE(Script.Shown[1].OkEnabled);
  const std::vector<TVxHatch*> H = Hatches();
  ASSERT_EQ(H.size(), 1u);
  EXPECT_EQ(H[0]->PatternName(), "ANSI37");
  ASSERT_EQ(H[0]->Loops().size(), 2u);
  // In selection order: the circle first, as two half arcs.
  ASSERT_EQ(H[0]->Loops()[0].size(), 2u);
  EXPECT_TRUE(H[0]->Loops()[0][0].IsArc);
  EXPECT_NEAR(H[0]->Loops()[0][0].Arc.EndAngle - H[0]->Loops()[0][0].Arc.StartAngle, 180, 1e-9);
  EXPECT_EQ(H[0]->Loops()[1].size(), Rect->GetOutline().size());
  (void)Circle;
}

TEST_F(HatchActionTest, SelectedLinesThatCloseAFigureTogetherGiveItsOutline) {
  // Four lines of a square and a line sticking out; a closed circle apart.
  AddSquare(0, 0, 10);
  AddLine(10, 10, 15, 15);
  AddCircle(30, 5, 2);
  for (TVxEntity* E : Entities()->Items()) Layout->SelectEntity(E);
  Answer(IVxHatchDialog::hcOk);
  Type("hatch");
  const std::vector<TVxHatch*> H = Hatches();
  ASSERT_EQ(H.size(), 1u);
  ASSERT_EQ(H[0]->Loops().size(), 2u);
  // The circle in selection order, then the square the lines close.
  EXPECT_EQ(H[0]->Loops()[0].size(), 2u);
  EXPECT_EQ(H[0]->Loops()[1].size(), 4u);
  const TRect2D B = H[0]->GetLoopsBounds();
  EXPECT_NEAR(B.X1, 0, 1e-9);
  EXPECT_NEAR(B.Y2, 10, 1e-9);
  EXPECT_NEAR(B.X2, 32, 1e-9);
}

TEST_F(HatchActionTest, APreselectedSplineIsDroppedButAcceptedWhenPickedInTheCommand) {
  auto S = CreateEntity<TVxSpline>(Doc.get(), false);
  S->SetFittingPoints({{0, 0}, {10, 10}, {20, 0}, {10, -10}});
  S->SetClosed(true);
  TVxSpline* Spline = Add(std::move(S));
  TVxCircle* Circle = AddCircle(100, 0, 5);
  Layout->SelectEntity(Spline);
  Layout->SelectEntity(Circle);
  // The first dialog: what stays selected; then select mode picks the
  // spline.
  Answer(IVxHatchDialog::hcSelectObjects);
  Answer(IVxHatchDialog::hcOk);
  Type("hatch");
  ASSERT_EQ(Script.Shown.size(), 1u);
  EXPECT_TRUE(Script.Shown[0].OkEnabled);
  // Select mode starts from an empty selection.
  EXPECT_EQ(Layout->Selection()->GetCount(), 0);
  // Nothing selected: OK would be disabled.
  EXPECT_FALSE(Command()->CanApply());
  const auto Pts = Spline->SamplePoints();
  ASSERT_FALSE(Pts.empty());
  Click(Pts[Pts.size() / 3].X, Pts[Pts.size() / 3].Y);
  ASSERT_EQ(Layout->Selection()->GetCount(), 1);
  EXPECT_EQ(Layout->Selection()->GetItem(0), Spline);
  Click(0, 0, mbRight);
  ASSERT_EQ(Hatches().size(), 1u);
}

TEST_F(HatchActionTest, APreselectedSplineLeavesTheSelectionBeforeTheDialog) {
  auto S = CreateEntity<TVxSpline>(Doc.get(), false);
  S->SetFittingPoints({{0, 0}, {10, 10}, {20, 0}});
  TVxSpline* Spline = Add(std::move(S));
  TVxCircle* Circle = AddCircle(100, 0, 5);
  Layout->SelectEntity(Spline);
  Layout->SelectEntity(Circle);
  Answer(IVxHatchDialog::hcOk);
  Type("hatch");
  // OK at once hatches what stayed selected: the circle.
  const std::vector<TVxHatch*> H = Hatches();
  ASSERT_EQ(H.size(), 1u);
  ASSERT_EQ(H[0]->Loops().size(), 1u);
  EXPECT_NEAR(H[0]->GetLoopsBounds().X1, 95, 1e-9);
  EXPECT_TRUE(Layout->IsIdle());
}

TEST_F(HatchActionTest, TheFirstDialogsOkWithNothingSelectedIsDisabledAndAddsNothing) {
  AddRect(0, 0, 10, 10);
  Answer(IVxHatchDialog::hcOk);
  Type("hatch");
  ASSERT_EQ(Script.Shown.size(), 1u);
  EXPECT_FALSE(Script.Shown[0].OkEnabled);
  EXPECT_TRUE(Hatches().empty());
  EXPECT_TRUE(Layout->IsIdle());
}

TEST_F(HatchActionTest, TheRightClickDialogSwitchesModesAndAnythingElseEnds) {
  AddSquare(0, 0, 10);
  Answer(IVxHatchDialog::hcPickPoints);
  // Pick mode -> select mode: the loops found are dropped.
  Answer(IVxHatchDialog::hcSelectObjects);
  // Select mode -> pick mode.
  Answer(IVxHatchDialog::hcPickPoints);
  Answer(IVxHatchDialog::hcCancel);
  Type("hatch");
  Click(5, 5);
  ASSERT_EQ(Command()->Loops().size(), 1u);
  Click(5, 5, mbRight);
  EXPECT_EQ(Command()->BoundaryMode(), TVxActionHatch::bmSelectObjects);
  EXPECT_TRUE(Command()->Loops().empty());
  EXPECT_TRUE(Command()->PreviewLoops().empty());
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Click(5, 5, mbRight);
  EXPECT_EQ(Command()->BoundaryMode(), TVxActionHatch::bmPickPoints);
  EXPECT_FALSE(Command()->Selection()->Active());
  EXPECT_EQ(CmdLine.Prompt, "选择内部点");
  EXPECT_EQ(Panel.Cursor, csDraw);
  // The one dialog was shown each time.
  EXPECT_EQ(Script.Created, 1);
  Click(5, 5, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Hatches().empty());
}

TEST_F(HatchActionTest, ThePreviewOfAFoundRegionIsDrawnDotted) {
  AddSquare(0, 0, 10);
  Answer(IVxHatchDialog::hcPickPoints);
  Type("hatch");
  Click(5, 5);
  ASSERT_EQ(Command()->PreviewLoops().size(), 1u);
  const TVxPolyline* P = Command()->PreviewLoops()[0].get();
  EXPECT_FALSE(P->GetFlag(efNormalDraw));
  EXPECT_TRUE(P->UsePenStyle());
  EXPECT_EQ(P->PenStyle(), psDot);
  EXPECT_TRUE(P->IsSelected());
  Layout->CancelActions();
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Hatches().empty());
}

TEST_F(HatchActionTest, WithoutADialogTheCommandEndsAtOnce) {
  VxHatchDialogFactory() = nullptr;
  AddSquare(0, 0, 10);
  Type("hatch");
  EXPECT_TRUE(Layout->IsIdle());
  Type("edithatch");
  EXPECT_EQ(CmdLine.Prompt, "选择剖面对象");
}

class EditHatchTest : public HatchActionTest {
 protected:
  TVxHatch* MakeHatch() {
    AddRect(0, 0, 40, 20);
    Answer(IVxHatchDialog::hcPickPoints);
    Answer(IVxHatchDialog::hcOk, hsOuter, "ANSI31", 2, 30);
    Type("hatch");
    Click(5, 5);
    Click(5, 5, mbRight);
    EXPECT_EQ(Hatches().size(), 1u);
    return Hatches().empty() ? nullptr : Hatches().front();
  }
};

TEST_F(EditHatchTest, OneSelectedHatchOpensTheDialogAtOnceAndOkIsOneUndoStep) {
  TVxHatch* H = MakeHatch();
  ASSERT_NE(H, nullptr);
  const size_t SegmentsBefore = H->Segments().size();
  Layout->SelectEntity(H);
  Answer(IVxHatchDialog::hcOk, hsIgnore, "ANSI37", 4, 45);
  const int32_t UndoBefore = Undo->GetUndoCount();
  Type("edithatch");
  EXPECT_TRUE(Layout->IsIdle());
  // The dialog was set from the hatch, its boundaries disabled.
  const TShowing& S = Script.Shown.back();
  EXPECT_EQ(S.Pattern, "ANSI31");
  EXPECT_DOUBLE_EQ(S.Scale, 2);
  EXPECT_DOUBLE_EQ(S.Angle, 30);
  EXPECT_EQ(S.Style, hsOuter);
  EXPECT_FALSE(S.BoundaryEnabled);
  EXPECT_EQ(H->PatternName(), "ANSI37");
  EXPECT_DOUBLE_EQ(H->HatchScale(), 4);
  EXPECT_DOUBLE_EQ(H->HatchAngle(), 45);
  EXPECT_EQ(H->Style(), hsIgnore);
  EXPECT_NE(H->Segments().size(), SegmentsBefore);
  EXPECT_EQ(Undo->GetUndoCount(), UndoBefore + 1);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(H->PatternName(), "ANSI31");
  EXPECT_DOUBLE_EQ(H->HatchScale(), 2);
  EXPECT_EQ(H->Style(), hsOuter);
  EXPECT_EQ(H->Segments().size(), SegmentsBefore);
}

TEST_F(EditHatchTest, WithoutAHatchSelectedItWaitsForAHatchPick) {
  TVxHatch* H = MakeHatch();
  ASSERT_NE(H, nullptr);
  TVxLine* L = AddLine(100, 0, 100, 50);
  Layout->SelectEntity(L);
  Answer(IVxHatchDialog::hcCancel);
  Type("edithatch");
  EXPECT_EQ(CmdLine.Prompt, "选择剖面对象");
  EXPECT_EQ(Layout->Selection()->GetCount(), 0);
  // A line is no hatch, empty space nothing: it keeps waiting.
  Click(100, 25);
  Click(200, 200);
  EXPECT_FALSE(Layout->IsIdle());
  // Typed: a word is refused, a point picks as a click there.
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("200,200");
  EXPECT_EQ(CmdLine.Log.back(), "选择剖面对象");
  EXPECT_FALSE(Layout->IsIdle());
  // A hatch opens the dialog; Cancel changes nothing and ends.
  ASSERT_FALSE(H->Segments().empty());
  const TSegment2D S = H->Segments()[H->Segments().size() / 2];
  Click((S.P1.X + S.P2.X) / 2, (S.P1.Y + S.P2.Y) / 2);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(H->PatternName(), "ANSI31");
  // A right click or Enter ends the command.
  Type("edithatch");
  Click(200, 200, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  Type("edithatch");
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
}

TEST_F(HatchActionTest, ADrawingOfHatchesIsPainted) {
  AddRect(0, 0, 100, 60);
  AddCircle(50, 30, 20);
  Answer(IVxHatchDialog::hcPickPoints);
  Answer(IVxHatchDialog::hcOk, hsNormal, "ANSI31", 2);
  Type("hatch");
  Click(10, 10);
  Click(10, 10, mbRight);
  Answer(IVxHatchDialog::hcPickPoints);
  Answer(IVxHatchDialog::hcOk, hsNormal, "SOLID");
  Type("hatch");
  Click(50, 30);
  Click(50, 30, mbRight);
  Layout->ZoomExtents();
  Panel.Repaint();
  const TPoint Inside = Px(50, 30);
  EXPECT_TRUE(Panel.Lit(Inside.X, Inside.Y, Inside.X, Inside.Y));
  if (const char* Png = std::getenv("VX_HATCH_PNG")) {
    // Opaque, as the window shows it.
    for (int32_t Y = 0; Y < 800; ++Y)
      for (int32_t X = 0; X < 1000; ++X)
        Panel.Buffer.SetPixel(X, Y, Panel.Buffer.GetPixel(X, Y) | 0xFF000000u);
    EXPECT_TRUE(Panel.Buffer.SaveToPng(Png));
  }
}
