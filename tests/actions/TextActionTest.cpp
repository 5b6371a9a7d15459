// The text command on a document, with a stand-in of the text parameters
// dialog that fills the text as the real one does: the picks of insertion
// point, height and rotation, typed values, refusals, Enter at each step,
// the right click, the text following the cursor, undo and the colour of
// the finished text.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "InteractiveFixture.h"
#include "VxActionText.h"
#include "VxColors.h"
#include "VxText.h"
#include "VxUndo.h"
#include "tables/VxTextStyle.h"

namespace {

// What the dialog's OK does: the document's active style, then what was
// typed.
struct TDialogAnswer {
  bool Ok = true;
  std::string Contents = "Vexel";
  std::optional<double> Height;
  std::optional<double> Rotation;
  std::optional<TPoint2D> Point;
  TVxTextAlign Alignment = taTopLeft;
};

class TextActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    VxTextParamsDialog() = [this](TVxDocument* D, TVxText* T, bool& H, bool& R, bool& P) {
      ++Shown;
      if (!A.Ok) return false;
      T->SetTextStyle(D->TextStyles()->Active());
      if (A.Height) T->SetHeight(*A.Height);
      if (A.Rotation) T->SetRotation(*A.Rotation);
      if (A.Point) T->SetPosition(*A.Point);
      T->SetAlignment(A.Alignment);
      T->SetContents(A.Contents);
      H = A.Height.has_value();
      R = A.Rotation.has_value();
      P = A.Point.has_value();
      return true;
    };
  }
  void TearDown() override {
    VxTextParamsDialog() = nullptr;
    InteractiveTest::TearDown();
  }
  std::vector<TVxText*> Texts() const {
    std::vector<TVxText*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* T = dynamic_cast<TVxText*>(E)) R.push_back(T);
    return R;
  }
  TVxActionText* Command() const {
    return dynamic_cast<TVxActionText*>(Layout->GetCurrentAction());
  }
  // The history lines written since Mark.
  std::vector<std::string> LogSince(size_t Mark) const {
    return std::vector<std::string>(CmdLine.Log.begin() + static_cast<std::ptrdiff_t>(Mark),
                                    CmdLine.Log.end());
  }

  TDialogAnswer A;
  int Shown = 0;
};

}  // namespace

TEST_F(TextActionTest, WithEveryPickLeftOnTheScreenItAsksPointHeightAndRotation) {
  const size_t Mark = CmdLine.Log.size();
  const int32_t UndoBefore = Undo->GetUndoCount();
  Type("text");
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(CmdLine.Prompt, "指定文本的插入点");
  Click(10, 20);
  EXPECT_EQ(CmdLine.Prompt, "指定文本的高度");
  // Enter takes the style's height, not the one the cursor showed.
  Move(10, 60);
  EXPECT_DOUBLE_EQ(Command()->Text()->Height(), 40);
  Type("");
  EXPECT_EQ(CmdLine.Prompt, "指定文本的旋转角度");
  Move(30, 40);
  EXPECT_DOUBLE_EQ(Command()->Text()->Rotation(), 45);
  // Enter: rotation 0.
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  const std::vector<TVxText*> T = Texts();
  ASSERT_EQ(T.size(), 1u);
  EXPECT_TRUE(SamePoint(T[0]->Position(), {10, 20}));
  EXPECT_DOUBLE_EQ(T[0]->Height(), TVxTextStyle::DefaultHeight);
  EXPECT_DOUBLE_EQ(T[0]->Rotation(), 0);
  EXPECT_EQ(T[0]->Contents(), "Vexel");
  EXPECT_EQ(T[0]->TextStyle(), Doc->TextStyles()->Active());
  EXPECT_EQ(LogSince(Mark),
            (std::vector<std::string>{"命令: text", "指定文本的插入点: (10.0000, 20.0000)",
                                      "指定文本的高度: 2.5000", "指定文本的旋转角度: 0"}));
  EXPECT_EQ(Undo->GetUndoCount(), UndoBefore + 1);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_TRUE(Texts().empty());
}

TEST_F(TextActionTest, PicksGiveHeightAndRotationFromTheInsertionPoint) {
  Type("text");
  Click(0, 0);
  // A pick on the insertion point is no height.
  Click(0, 0);
  EXPECT_EQ(CmdLine.Prompt, "指定文本的高度");
  Click(3, 4);
  EXPECT_EQ(CmdLine.Prompt, "指定文本的旋转角度");
  Click(0, 0);
  EXPECT_FALSE(Layout->IsIdle());
  Click(0, 10);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_DOUBLE_EQ(Texts()[0]->Height(), 5);
  EXPECT_DOUBLE_EQ(Texts()[0]->Rotation(), 90);
  EXPECT_TRUE(CmdLine.Logged("指定文本的高度: 5.0000"));
  EXPECT_TRUE(CmdLine.Logged("指定文本的旋转角度: 90"));
}

TEST_F(TextActionTest, TypedValuesAtEachStep) {
  struct TCase {
    std::vector<const char*> Typed;
    double Height, Rotation;
    TPoint2D Point;
  } Cases[] = {
      // A relative point is taken from the insertion point.
      {{"1,1", "@0,3", "@-2,0"}, 3, 180, {1, 1}},
      // Numbers: a height, an angle in degrees (normalised).
      {{"5,5", "7", "370"}, 7, 10, {5, 5}},
      {{"2<90", "0.5", "-90"}, 0.5, 270, {0, 2}},
  };
  for (const TCase& C : Cases) {
    for (TVxEntity* E : Entities()->Items()) Layout->RemoveEntity(E);
    Type("text");
    for (const char* T : C.Typed) Type(T);
    ASSERT_EQ(Texts().size(), 1u) << C.Typed[0];
    EXPECT_NEAR(Texts()[0]->Height(), C.Height, 1e-12);
    EXPECT_NEAR(Texts()[0]->Rotation(), C.Rotation, 1e-12);
    EXPECT_NEAR(Texts()[0]->PositionX(), C.Point.X, 1e-12);
    EXPECT_NEAR(Texts()[0]->PositionY(), C.Point.Y, 1e-12);
  }
}

TEST_F(TextActionTest, RefusalsAndIgnoredHeights) {
  Type("text");
  const size_t Mark = CmdLine.Log.size();
  // A number is no insertion point; a word is nothing.
  Type("5");
  Type("abc");
  EXPECT_EQ(LogSince(Mark), (std::vector<std::string>{"无效的点.", "无效的点."}));
  Type("0,0");
  const size_t Mark2 = CmdLine.Log.size();
  // Heights of 0 or less are ignored without a word: the step stays.
  Type("0");
  Type("-2");
  EXPECT_EQ(CmdLine.Log.size(), Mark2);
  EXPECT_EQ(CmdLine.Prompt, "指定文本的高度");
  Type("x");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  // A height typed while the cursor sits on the insertion point is used.
  Move(0, 0);
  Type("4");
  EXPECT_EQ(CmdLine.Prompt, "指定文本的旋转角度");
  Type("30");
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_DOUBLE_EQ(Texts()[0]->Height(), 4);
  EXPECT_DOUBLE_EQ(Texts()[0]->Rotation(), 30);
}

TEST_F(TextActionTest, EverythingTypedInTheDialogPlacesTheTextWithoutAPrompt) {
  A.Height = 3;
  A.Rotation = 15;
  A.Point = TPoint2D{7, 8};
  A.Alignment = taMiddleCenter;
  const size_t Mark = CmdLine.Log.size();
  Type("text");
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(SamePoint(Texts()[0]->Position(), {7, 8}));
  EXPECT_DOUBLE_EQ(Texts()[0]->Height(), 3);
  EXPECT_DOUBLE_EQ(Texts()[0]->Rotation(), 15);
  EXPECT_EQ(Texts()[0]->Alignment(), taMiddleCenter);
  EXPECT_EQ(LogSince(Mark), std::vector<std::string>{"命令: text"});
}

TEST_F(TextActionTest, GivenPointOrHeightSkipTheirSteps) {
  // The point typed: the height is asked for first, the rubber band from
  // the point.
  A.Point = TPoint2D{1, 2};
  Type("text");
  EXPECT_EQ(CmdLine.Prompt, "指定文本的高度");
  Move(1, 6);
  EXPECT_DOUBLE_EQ(Command()->Text()->Height(), 4);
  EXPECT_TRUE(Command()->RubberBand()->GetVisible());
  Layout->CancelActions();
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Texts().empty());
  // The point and the height typed: the rotation.
  A.Height = 2;
  Type("text");
  EXPECT_EQ(CmdLine.Prompt, "指定文本的旋转角度");
  Layout->CancelActions();
  // The height typed only: after the point, the rotation.
  A.Point.reset();
  Type("text");
  Type("3,3");
  EXPECT_EQ(CmdLine.Prompt, "指定文本的旋转角度");
  Type("");
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_DOUBLE_EQ(Texts()[0]->Height(), 2);
}

TEST_F(TextActionTest, CancelEnterAndTheRightClickAddNothing) {
  A.Ok = false;
  Type("text");
  EXPECT_TRUE(Layout->IsIdle());
  A.Ok = true;
  Type("text");
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  for (int Steps = 0; Steps < 3; ++Steps) {
    Type("text");
    if (Steps > 0) Click(1, 1);
    if (Steps > 1) Click(1, 3);
    Click(5, 5, mbRight);
    EXPECT_TRUE(Layout->IsIdle()) << Steps;
  }
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Undo->GetUndoCount(), 0);
}

TEST_F(TextActionTest, TheTextFollowsTheCursorInThePreviewColourAndLandsInItsOwn) {
  ASSERT_TRUE(Doc->SetActiveColor(Doc->Colors()->GetItem(3)));
  const auto* Active = dynamic_cast<TVxColor*>(Doc->ActiveColor());
  Type("text");
  ASSERT_NE(Command(), nullptr);
  EXPECT_FALSE(Command()->Text()->GetVisible());
  Move(20, 30);
  EXPECT_TRUE(Command()->Text()->GetVisible());
  EXPECT_TRUE(SamePoint(Command()->Text()->Position(), {20, 30}));
  const TColor Contrast = Command()->GetContrastColor();
  EXPECT_EQ(Command()->Text()->GetDrawColor(0), Contrast);
  Panel.Repaint();
  const TPoint P = Px(21, 31);
  EXPECT_TRUE(Panel.Lit(P.X - 15, P.Y - 15, P.X + 15, P.Y + 15));
  Type("20,30");
  Type("10");
  Type("0");
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(Texts()[0]->GetFlag(efNormalDraw));
  EXPECT_TRUE(Texts()[0]->GetVisible());
  EXPECT_TRUE(Texts()[0]->Color()->SameColor(Active));
  EXPECT_NE(Texts()[0]->GetDrawColor(0), Contrast);
}

TEST_F(TextActionTest, WithoutADialogTheCommandEndsAtOnce) {
  VxTextParamsDialog() = nullptr;
  Type("text");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Texts().empty());
}

// Texts placed with each alignment about the crossings of short lines, and
// one turned by a picked rotation; with VX_TEXT_PNG set the drawing is
// written to that file to be looked at.
TEST_F(TextActionTest, ADrawingOfTextsIsPainted) {
  for (int I = 0; I < 9; ++I) {
    const double X = (I % 3) * 40.0, Y = (I / 3) * -20.0;
    AddLine(X - 3, Y, X + 3, Y);
    AddLine(X, Y - 3, X, Y + 3);
    A.Alignment = static_cast<TVxTextAlign>(I);
    A.Contents = "Align" + std::to_string(I);
    Type("text");
    Type(std::to_string(X) + "," + std::to_string(Y));
    Type("4");
    Type("");
  }
  A.Alignment = taBottomLeft;
  A.Contents = "Turned 30";
  Type("text");
  Type("-10,-70");
  Type("5");
  Click(-10 + 10 * std::cos(M_PI / 6), -70 + 10 * std::sin(M_PI / 6));
  ASSERT_EQ(Texts().size(), 10u);
  EXPECT_NEAR(Texts().back()->Rotation(), 30, 0.5);
  Layout->ZoomExtents();
  Panel.Repaint();
  // The top-left text hangs below and right of its point, the bottom-right
  // one sits above and left of it.
  const TRect2D TL = Texts()[0]->Bounds();
  EXPECT_GT(TL.X2, 5);
  EXPECT_LT(TL.Y1, -2);
  const TRect2D BR = Texts()[8]->Bounds();
  EXPECT_LT(BR.X1, 80 - 5);
  EXPECT_GT(BR.Y2, -40 + 2);
  if (const char* Png = std::getenv("VX_TEXT_PNG")) {
    for (int32_t Y = 0; Y < 800; ++Y)
      for (int32_t X = 0; X < 1000; ++X)
        Panel.Buffer.SetPixel(X, Y, Panel.Buffer.GetPixel(X, Y) | 0xFF000000u);
    EXPECT_TRUE(Panel.Buffer.SaveToPng(Png));
  }
}
