// The "rectange" command on a document: chamfered and filleted corners,
// cuts too large for the sides, line width, rotation (whole turns
// included), zero sides, picked distances and the remembered options.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionRectange.h"
#include "VxColors.h"
#include "VxGeo2DBasic.h"
#include "VxPolyline.h"

namespace {

class RectangeActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    TVxActionRectange::Options() = TVxActionRectange::TOptions{};
  }
  void TearDown() override {
    TVxActionRectange::Options() = TVxActionRectange::TOptions{};
    InteractiveTest::TearDown();
  }
  TVxActionRectange* Action() const {
    return dynamic_cast<TVxActionRectange*>(Layout->GetCurrentAction());
  }
  std::vector<TVxPolyline*> Polylines() const {
    std::vector<TVxPolyline*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* P = dynamic_cast<TVxPolyline*>(E)) R.push_back(P);
    return R;
  }
  void TypeAll(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
  // The last polyline's vertexes without the closing copy.
  TVertexes2D Outline() const {
    EXPECT_FALSE(Polylines().empty());
    if (Polylines().empty()) return {};
    TVertexes2D V = Polylines().back()->Vertexes();
    EXPECT_TRUE(Polylines().back()->Closed());
    if (V.size() > 1) V.pop_back();
    return V;
  }
  void ExpectCorners(const std::vector<TPoint2D>& Expected) {
    const TVertexes2D V = Outline();
    ASSERT_EQ(V.size(), Expected.size());
    for (size_t I = 0; I < V.size(); ++I) {
      EXPECT_NEAR(V[I].Point.X, Expected[I].X, 1e-9) << I;
      EXPECT_NEAR(V[I].Point.Y, Expected[I].Y, 1e-9) << I;
      EXPECT_EQ(V[I].Bulge, 0.0) << I;
    }
  }
};

TEST_F(RectangeActionTest, PlainRectangleRunsFromTheFirstCorner) {
  Type("rectange");
  EXPECT_EQ(CmdLine.Log.back(), "命令: rectange");
  EXPECT_EQ(CmdLine.Prompt, "指定第一个角点或 [倒角(C)/圆角(F)/宽度(W)]");
  Type("10,10");
  EXPECT_EQ(CmdLine.Prompt, "指定另一个角点或 [旋转角度(R)]");
  Type("0,0");
  EXPECT_TRUE(Layout->IsIdle());
  ExpectCorners({{10, 10}, {0, 10}, {0, 0}, {10, 0}});
  EXPECT_EQ(Undo->UndoGroup(Undo->GetUndoCount() - 1)->Name(), "rectange");
  // Relative to the first corner.
  TypeAll({"rectange", "5,5", "@10,5"});
  ExpectCorners({{5, 5}, {15, 5}, {15, 10}, {5, 10}});
}

TEST_F(RectangeActionTest, FilletedCornersAndTheModeLine) {
  TypeAll({"rectange", "f"});
  EXPECT_EQ(CmdLine.Prompt, "指定矩形的圆角半径<0.0000>");
  Type("2");
  EXPECT_TRUE(CmdLine.Logged("指定矩形的圆角半径: 2.0000"));
  EXPECT_EQ(CmdLine.Log.back(), "当前矩形模式: 圆角=2.0000  ");
  TypeAll({"0,0", "10,5"});
  const TSegarc2DArray Pieces = Polylines().back()->GetSegarcs();
  ASSERT_EQ(Pieces.size(), 8u);
  int Arcs = 0;
  for (const TSegarc2D& S : Pieces)
    if (S.IsArc) {
      ++Arcs;
      EXPECT_NEAR(S.Arc.Radius, 2, 1e-9);
    }
  EXPECT_EQ(Arcs, 4);
  Type("rectange");
  EXPECT_EQ(CmdLine.Log.back(), "当前矩形模式: 圆角=2.0000  ");
  Type("*");
}

TEST_F(RectangeActionTest, CutsTooLargeForASideLeaveTheCornersSquare) {
  struct TCase {
    const char* Option;
    std::vector<const char*> Values;
    size_t Vertexes;  // without the closing copy
  };
  const TCase Cases[] = {
      {"f", {"3"}, 4},         // 2 x 3 > 5: square
      {"f", {"2.5"}, 6},       // two half circles and two sides
      {"c", {"2", "3.5"}, 4},  // 2 + 3.5 > 5: square
      {"c", {"2", "3"}, 6},    // 2 + 3 = 5 still fits: the short sides go
  };
  for (const TCase& C : Cases) {
    Type("rectange");
    Type(C.Option);
    for (const char* V : C.Values) Type(V);
    TypeAll({"0,0", "10,5"});
    const TVertexes2D V = Outline();
    EXPECT_EQ(V.size(), C.Vertexes) << C.Option << " " << C.Values[0];
    // Never a crossed outline: the area is that of the plain rectangle
    // less the corners.
    const double Area = Polylines().back()->GetArea();
    EXPECT_GT(Area, 0.5 * 50) << C.Option << " " << C.Values[0];
    EXPECT_LE(Area, 50 + 1e-9);
    if (C.Vertexes == 4) {
      for (const TVertex2D& X : V) EXPECT_EQ(X.Bulge, 0.0);
      EXPECT_NEAR(Area, 50, 1e-9);
    }
  }
}

TEST_F(RectangeActionTest, ChamferWidthAndOptionsOff) {
  TypeAll({"rectange", "c", "1"});
  EXPECT_EQ(CmdLine.Prompt, "指定矩形的第二个倒角距离 <1.0000>");
  Type("2");
  EXPECT_EQ(CmdLine.Log.back(), "当前矩形模式: 倒角=1.0000 x 2.0000  ");
  TypeAll({"w", "0.5"});
  EXPECT_EQ(CmdLine.Log.back(), "当前矩形模式: 倒角=1.0000 x 2.0000  线宽=0.5000  ");
  TypeAll({"0,0", "10,5"});
  const TVxPolyline* P = Polylines().back();
  EXPECT_EQ(Outline().size(), 8u);
  EXPECT_NEAR(P->GetUniformWidth(), 0.5, 1e-12);
  // Each corner cut is the hypotenuse of 1 and 2.
  const TSegarc2DArray Pieces = P->GetSegarcs();
  int Cuts = 0;
  for (const TSegarc2D& S : Pieces)
    if (std::fabs(std::hypot(S.Segment.P2.X - S.Segment.P1.X, S.Segment.P2.Y - S.Segment.P1.Y) -
                  std::sqrt(5.0)) < 1e-9)
      ++Cuts;
  EXPECT_EQ(Cuts, 4);

  // A negative radius switches both fillet and chamfer off; a width of 0
  // switches the width off: no mode line any more.
  TypeAll({"rectange", "f", "-1", "w", "0"});
  EXPECT_EQ(CmdLine.Prompt, "指定第一个角点或 [倒角(C)/圆角(F)/宽度(W)]");
  const TVxActionRectange::TOptions& O = TVxActionRectange::Options();
  EXPECT_FALSE(O.Fillet || O.Chamfer || O.Width);
  CmdLine.Log.clear();
  Type("*");
  Type("rectange");
  EXPECT_EQ(CmdLine.Log, (std::vector<std::string>{"命令: rectange"}));
}

// A line width whose outline would reach past the range of doubles is
// refused at the other corner; another corner or width can follow.
TEST_F(RectangeActionTest, WidthPastTheRangeOfDoublesIsRefused) {
  TypeAll({"rectange", "w", "1.7e308", "0,0", "10,5"});
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  EXPECT_TRUE(Polylines().empty());
  EXPECT_EQ(CmdLine.Prompt, "指定另一个角点或 [旋转角度(R)]");
  Type("*");
  TypeAll({"rectange", "w", "0.5", "0,0", "10,5"});
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_NEAR(Polylines().back()->GetUniformWidth(), 0.5, 1e-12);
}

TEST_F(RectangeActionTest, RotationAndWholeTurns) {
  TypeAll({"rectange", "0,0", "r"});
  EXPECT_EQ(CmdLine.Prompt, "指定旋转角度<0>");
  Type("1,1");
  EXPECT_EQ(CmdLine.Log.back(), "需要数值");
  Type("30");
  EXPECT_EQ(CmdLine.Log.back(), "指定旋转角度: 30");
  // The other corner 10 along the first side and 5 across.
  const double C = std::cos(M_PI / 6), S = std::sin(M_PI / 6);
  const TPoint2D Other{10 * C - 5 * S, 10 * S + 5 * C};
  Type("@" + std::to_string(Other.X) + "," + std::to_string(Other.Y));
  const TVertexes2D V = Outline();
  ASSERT_EQ(V.size(), 4u);
  EXPECT_NEAR(GetAngle(V[0].Point, V[1].Point), 30, 1e-4);
  Type("rectange");
  EXPECT_EQ(CmdLine.Log.back(), "当前矩形模式: 旋转角度=30  ");
  Type("*");

  // Whole turns are no rotation: an upright, uncrossed rectangle.
  for (const char* Turn : {"360", "720", "-360"}) {
    TypeAll({"rectange", "0,0", "r", Turn});
    EXPECT_EQ(CmdLine.Log.back(), "指定旋转角度: 0") << Turn;
    Type("10,5");
    ExpectCorners({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    EXPECT_NEAR(Polylines().back()->GetArea(), 50, 1e-9);
  }
  // A picked rotation.
  TypeAll({"rectange", "0,0", "r"});
  Click(0, 20);
  EXPECT_EQ(CmdLine.Log.back(), "指定旋转角度: 90");
  Type("-5,10");
  ExpectCorners({{0, 0}, {0, 10}, {-5, 10}, {-5, 0}});
}

TEST_F(RectangeActionTest, ZeroSidesAreRefused) {
  TypeAll({"rectange", "0,0", "10,0"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("0,7");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Move(0, 7);
  EXPECT_FALSE(Action()->Preview()->GetVisible());
  // Along the rotated first side.
  TypeAll({"r", "45", "@5<45"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_EQ(Action()->Step(), 1);
  Type("@5<80");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Outline().size(), 4u);
}

TEST_F(RectangeActionTest, PickedDistancesAndKeptValues) {
  TypeAll({"rectange", "f"});
  // Enter is no value.
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Click(1, 1);
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Type("@3,4");
  EXPECT_TRUE(CmdLine.Logged("指定第二点"));
  EXPECT_TRUE(CmdLine.Logged("指定矩形的圆角半径: 5.0000"));
  EXPECT_DOUBLE_EQ(TVxActionRectange::Options().Radius, 5.0);
  // A right click keeps the value shown.
  Type("f");
  Click(0, 0, mbRight);
  EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], "指定矩形的圆角半径: 5.0000");
  EXPECT_EQ(Action()->Step(), 0);
  // A right click at the first corner ends the command.
  Click(0, 0, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Polylines().empty());
}

TEST_F(RectangeActionTest, FinishedRectangleTakesTheDocumentsColour) {
  ASSERT_TRUE(Doc->SetActiveColor(Doc->Colors()->GetItem(3)));
  const auto* Active = dynamic_cast<TVxColor*>(Doc->ActiveColor());
  TypeAll({"rectange", "0,0"});
  Move(30, 20);
  const TColor Contrast = Action()->GetContrastColor();
  EXPECT_EQ(Action()->Preview()->GetDrawColor(0), Contrast);
  Panel.Repaint();
  const TPoint Mid = Px(15, 20);
  EXPECT_TRUE(Panel.Lit(Mid.X, Mid.Y - 1, Mid.X, Mid.Y + 1));
  Click(30, 20);
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_TRUE(Polylines()[0]->Color()->SameColor(Active));
  EXPECT_NE(Polylines()[0]->GetDrawColor(0), Contrast);
}

}  // namespace
