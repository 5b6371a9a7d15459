// The polygon command on a document: the count of sides and its limits,
// inscribed and circumscribed polygons from a typed radius and from a
// picked point, the remembered values and the colour of the polygon.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionPolygon.h"
#include "VxColors.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxPolyline.h"

namespace {

class PolygonActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    TVxActionPolygon::RememberedSides() = 4;
    TVxActionPolygon::RememberedChoice() = 'I';
  }
  void TearDown() override {
    TVxActionPolygon::RememberedSides() = 4;
    TVxActionPolygon::RememberedChoice() = 'I';
    InteractiveTest::TearDown();
  }
  TVxActionPolygon* Action() const {
    return dynamic_cast<TVxActionPolygon*>(Layout->GetCurrentAction());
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
  // Checks a regular polygon: N vertexes (closed), all at distance R from
  // C, the sides of equal length.
  void ExpectRegular(const TVxPolyline* P, TPoint2D C, int32_t N, double R) {
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(P->Closed());
    const TVertexes2D& V = P->Vertexes();
    ASSERT_EQ(V.size(), static_cast<size_t>(N) + 1);
    const double Side = 2 * R * std::sin(M_PI / N);
    for (int32_t I = 0; I < N; ++I) {
      EXPECT_NEAR(DistPointToPoint(V[I].Point, C), R, 1e-9) << I;
      EXPECT_NEAR(DistPointToPoint(V[I].Point, V[I + 1].Point), Side, 1e-9) << I;
      EXPECT_EQ(V[I].Bulge, 0.0);
    }
  }
};

TEST_F(PolygonActionTest, CountsFrom3To256) {
  Type("polygon");
  EXPECT_EQ(CmdLine.Prompt, "输入边的数目 <4>");
  EXPECT_FALSE(Action()->GetDraftingFlag(TVxActionPermission::ObjectSnap));
  CmdLine.Log.clear();
  for (const char* Bad : {"2", "257", "4.5", "abc", "0", "-5", "3,4", "99999999999"}) Type(Bad);
  EXPECT_EQ(CmdLine.Log, std::vector<std::string>(8, "需要 3 到 256 之间的整数"));
  EXPECT_EQ(Action()->Step(), 0);
  EXPECT_EQ(TVxActionPolygon::RememberedSides(), 4);
  Type("*");

  for (const char* Count : {"3", "256"}) {
    TypeAll({"polygon", Count});
    EXPECT_EQ(CmdLine.Log.back(), std::string("输入边的数目: ") + Count);
    EXPECT_TRUE(Action()->GetDraftingFlag(TVxActionPermission::ObjectSnap));
    TypeAll({"10,10", "", "5"});
    ASSERT_FALSE(Polylines().empty());
    ExpectRegular(Polylines().back(), {10, 10}, std::atoi(Count), 5);
  }
  // The next run offers the last count; Enter keeps it.
  Type("polygon");
  EXPECT_EQ(CmdLine.Prompt, "输入边的数目 <256>");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "输入边的数目: 256");
}

TEST_F(PolygonActionTest, TypedRadiusPutsTheBottomSideLevel) {
  TypeAll({"polygon", "6", "0,0"});
  EXPECT_EQ(CmdLine.Prompt, "输入选项 [内切于圆(I)/外切于圆(C)] <I>");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "输入选项 [内切于圆(I)/外切于圆(C)]: I");
  EXPECT_EQ(CmdLine.Prompt, "指定圆的半径");
  // A typed radius with the cursor on the centre is still the radius.
  Move(0, 0);
  Type("10");
  EXPECT_EQ(CmdLine.Log.back(), "指定圆的半径: 10.0000");
  ExpectRegular(Polylines().back(), {0, 0}, 6, 10);
  const TVertexes2D& V = Polylines().back()->Vertexes();
  EXPECT_NEAR(V[0].Point.Y, V[1].Point.Y, 1e-9);
  EXPECT_NEAR(V[0].Point.Y, -10 * std::cos(M_PI / 6), 1e-9);
  EXPECT_EQ(Undo->UndoGroup(Undo->GetUndoCount() - 1)->Name(), "polygon");

  // Circumscribed: the radius reaches the middle of the sides.
  TypeAll({"polygon", "", "0,0", "c", "-10"});
  ExpectRegular(Polylines().back(), {0, 0}, 6, 10 / std::cos(M_PI / 6));
  EXPECT_NEAR(Polylines().back()->Vertexes()[0].Point.Y, -10, 1e-9);
}

TEST_F(PolygonActionTest, PickedRadiusPointIsAVertexOrTheMiddleOfASide) {
  TypeAll({"polygon", "6", "0,0", "circ"});
  // On the centre: nothing.
  Click(0, 0);
  EXPECT_EQ(Action()->Step(), 3);
  Type("@10,0");
  ASSERT_EQ(Polylines().size(), 1u);
  const double R = 10 / std::cos(M_PI / 6);
  ExpectRegular(Polylines().back(), {0, 0}, 6, R);
  const TVertexes2D& V = Polylines().back()->Vertexes();
  // The middle of the side that closes the polygon.
  EXPECT_TRUE(
      SamePoint({(V[5].Point.X + V[6].Point.X) / 2, (V[5].Point.Y + V[6].Point.Y) / 2}, {10, 0}));

  // The choice is remembered; "ins" means inscribed.
  TypeAll({"polygon", "5", "1,1"});
  EXPECT_EQ(CmdLine.Prompt, "输入选项 [内切于圆(I)/外切于圆(C)] <C>");
  Type("x");
  EXPECT_EQ(CmdLine.Log.back(), "需要选项关键字.");
  Type("ins");
  Click(1, 9);
  ExpectRegular(Polylines().back(), {1, 1}, 5, 8);
  EXPECT_TRUE(SamePoint(Polylines().back()->Vertexes()[0].Point, {1, 9}));
}

TEST_F(PolygonActionTest, RefusalsAndEnds) {
  TypeAll({"polygon", "", "abc"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  TypeAll({"0,0", ""});
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "需要数值距离或点");
  // A radius of 0 ends the command without a polygon.
  Type("0");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Polylines().empty());
  // A right click ends it at any step.
  TypeAll({"polygon", "", "0,0"});
  Click(3, 3, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Polylines().empty());
}

// A triangle about a circle of radius 1e308 has corners twice as far out,
// past the range of doubles: the radius is refused and another taken.
TEST_F(PolygonActionTest, RadiusPuttingCornersPastTheRangeIsRefused) {
  TypeAll({"polygon", "3", "0,0", "c", "1e308"});
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  EXPECT_FALSE(Layout->IsIdle());
  EXPECT_TRUE(Polylines().empty());
  Type("1e300");
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Polylines().size(), 1u);
  for (const TVertex2D& V : Polylines()[0]->Vertexes())
    EXPECT_TRUE(std::isfinite(V.Point.X) && std::isfinite(V.Point.Y));
}

TEST_F(PolygonActionTest, PreviewInContrastPolygonInTheDocumentsColour) {
  ASSERT_TRUE(Doc->SetActiveColor(Doc->Colors()->GetItem(3)));
  const auto* Active = dynamic_cast<TVxColor*>(Doc->ActiveColor());
  TypeAll({"polygon", "4", "0,0", "i"});
  Move(20, 0);
  ASSERT_TRUE(Action()->Preview()->GetVisible());
  const TColor Contrast = Action()->GetContrastColor();
  EXPECT_EQ(Action()->Preview()->GetDrawColor(0), Contrast);
  Panel.Repaint();
  // The square's side from (20, 0) to (0, 20) passes (10, 10).
  const TPoint Mid = Px(10, 10);
  EXPECT_TRUE(Panel.Lit(Mid.X - 1, Mid.Y - 1, Mid.X + 1, Mid.Y + 1));
  Click(20, 0);
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_TRUE(Polylines()[0]->Color()->SameColor(Active));
  EXPECT_NE(Polylines()[0]->GetDrawColor(0), Contrast);
}

}  // namespace
