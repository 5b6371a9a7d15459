// Baseline and continued dimensions on a document: chains of three from a
// linear base (horizontal and slanted) and from an angular base, the side
// chosen by the pick, the spacing of the style, the refusals and the undo
// of a whole run.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionDimChain.h"
#include "VxArc.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimRotated.h"
#include "VxDimOrdinate.h"

namespace {

class DimChainActionTest : public InteractiveTest {
 protected:
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* D = dynamic_cast<T*>(E)) R.push_back(D);
    return R;
  }
  TVxActionDimChain* Command() const {
    return dynamic_cast<TVxActionDimChain*>(Layout->GetCurrentAction());
  }
  // The horizontal base from (0,0) to (10,0), its line at y = 5.
  void Base() {
    for (const char* T : {"dimlinear", "0,0", "10,0", "5,5"}) Type(T);
  }
  void ExpectLinear(const TVxDimRotated* D, TPoint2D E1, TPoint2D E2, double LineY) const {
    EXPECT_TRUE(SamePoint(D->ExtLine1Point(), E1)) << D->ExtLine1Point().X;
    EXPECT_TRUE(SamePoint(D->ExtLine2Point(), E2)) << D->ExtLine2Point().X;
    TPoint2D D1, D2;
    ASSERT_TRUE(D->GetDimLinePoints(D1, D2));
    EXPECT_NEAR(D1.Y, LineY, 1e-9);
    EXPECT_NEAR(D2.Y, LineY, 1e-9);
  }
};

TEST_F(DimChainActionTest, ContinueChainsOnTheSameLine) {
  Base();
  Type("dimcontinue");
  EXPECT_EQ(CmdLine.Prompt, "选择基准标注");
  EXPECT_EQ(Panel.Cursor, csPick);
  Click(9, 5);  // near the right end
  ASSERT_TRUE(Command());
  EXPECT_EQ(Command()->Side(), 2);
  EXPECT_EQ(Panel.Cursor, csDraw);
  Click(20, 0);
  Type("30,0");
  Click(45, 2);
  EXPECT_EQ(CmdLine.Prompt, "选择基准标注");
  // Nothing was logged for the placed dimensions.
  EXPECT_EQ(CmdLine.Log.back(), "命令: dimcontinue");
  Type("anything");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("");
  EXPECT_FALSE(Command());
  const auto D = All<TVxDimRotated>();
  ASSERT_EQ(D.size(), 4u);
  ExpectLinear(D[1], {10, 0}, {20, 0}, 5);
  ExpectLinear(D[2], {20, 0}, {30, 0}, 5);
  ExpectLinear(D[3], {30, 0}, {45, 2}, 5);
  EXPECT_NEAR(D[3]->Measurement(), 15, 1e-9);
  // The run undoes at once.
  Doc->Undo();
  EXPECT_EQ(All<TVxDimRotated>().size(), 1u);
}

// A continued dimension whose measurement is past the range of doubles is
// not made; the chain waits for another point.
TEST_F(DimChainActionTest, NoChainedDimensionWithoutAMeasurement) {
  Base();
  Type("dimcontinue");
  Click(9, 5);
  Type("-1.7e308,0");
  Type("1.7e308,0");
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  ASSERT_TRUE(Command());
  Type("20,0");
  const auto D = All<TVxDimRotated>();
  ASSERT_EQ(D.size(), 3u);
  EXPECT_DOUBLE_EQ(D[1]->Measurement(), 1.7e308 + 10);
  ExpectLinear(D[2], {-1.7e308, 0}, {20, 0}, 5);
}

TEST_F(DimChainActionTest, BaselineStacksBySpacing) {
  Base();
  Type("dimbaseline");
  Click(1, 5);  // near the left end: measured from (0,0)
  EXPECT_EQ(Command()->Side(), 1);
  Click(20, 0);
  Click(30, 0);
  // A point on the previous dimension line moves away from it by the
  // spacing.
  Click(40, 12.5);
  Click(3, 3, mbRight);
  const auto D = All<TVxDimRotated>();
  ASSERT_EQ(D.size(), 4u);
  ExpectLinear(D[1], {0, 0}, {20, 0}, 8.75);
  ExpectLinear(D[2], {0, 0}, {30, 0}, 12.5);
  ExpectLinear(D[3], {0, 0}, {40, 12.5}, 16.25);
  // Picked near the right end the chain measures from (10,0); the spacing
  // is the style's, read when used.
  Doc->ActiveDimStyle()->LinesProp()->SetBaselineSpacing(2);
  Type("dimbaseline");
  Click(9, 5);
  Click(25, 0);
  Type("");
  const auto E = All<TVxDimRotated>();
  ASSERT_EQ(E.size(), 5u);
  ExpectLinear(E[4], {10, 0}, {25, 0}, 7);
}

TEST_F(DimChainActionTest, SlantedAlignedBaseGivesRotatedChain) {
  const double C = std::cos(M_PI / 6), S = std::sin(M_PI / 6);
  Type("dimaligned");
  Type("0,0");
  Type("10<30");
  Type("-3,6");
  const auto A = All<TVxDimAligned>();
  ASSERT_EQ(A.size(), 1u);
  TPoint2D D1, D2;
  A[0]->GetDimLinePoints(D1, D2);
  Type("dimcontinue");
  Click(D2.X - 0.5 * C, D2.Y - 0.5 * S);
  Type("20<30");
  Type("30<30");
  Type("40<30");
  Type("");
  const auto R = All<TVxDimRotated>();
  ASSERT_EQ(R.size(), 3u);
  for (TVxDimRotated* D : R) {
    EXPECT_NEAR(D->Rotation(), 30, 1e-9);
    EXPECT_NEAR(D->Measurement(), 10, 1e-9);
  }
  EXPECT_NEAR(R[0]->ExtLine1Point().X, 10 * C, 1e-9);
}

TEST_F(DimChainActionTest, AngularBaseGivesThreePointChains) {
  auto Arc = CreateEntity<TVxArc>(Doc.get(), false);
  TArc2D G;
  G.Radius = 10;
  G.StartAngle = 0;
  G.EndAngle = 30;
  Arc->SetXData(G);
  std::unique_ptr<TVxObject> Obj(Arc.release());
  Layout->AddEntity(Obj);
  Type("dimangular");
  Click(8.660254, 5);
  Type("15,4");  // the dimension arc at radius about 15.5
  const auto Base3 = All<TVxDim3PointAngular>();
  ASSERT_EQ(Base3.size(), 1u);
  TArc2D BaseArc;
  ASSERT_TRUE(Base3[0]->GetDimArc(BaseArc));
  // Continue from its end (30 degrees) to 60 and 90 degrees.
  Type("dimcontinue");
  const double R = BaseArc.Radius;
  Click(R * std::cos(M_PI / 180 * 28), R * std::sin(M_PI / 180 * 28));
  ASSERT_TRUE(Command());
  EXPECT_TRUE(Command()->Angular());
  EXPECT_EQ(Command()->Side(), 2);
  Type("5,8.660254");
  Type("0,10");
  Type("");
  // Baseline from the start (0 degrees), stacked by the spacing.
  Type("dimbaseline");
  Click(R * std::cos(M_PI / 180 * 2), R * std::sin(M_PI / 180 * 2));
  EXPECT_EQ(Command()->Side(), 1);
  Type("5,8.660254");
  Type("0,10");
  Type("");
  const auto D = All<TVxDim3PointAngular>();
  ASSERT_EQ(D.size(), 5u);
  const double Want[] = {30, 30, 30, 60, 90};
  for (size_t I = 0; I < 5; ++I) EXPECT_NEAR(D[I]->Measurement(), Want[I], 1e-6) << I;
  TArc2D A3, A4;
  ASSERT_TRUE(D[3]->GetDimArc(A3));
  ASSERT_TRUE(D[4]->GetDimArc(A4));
  EXPECT_NEAR(A3.Radius, R + 3.75, 1e-6);
  EXPECT_NEAR(A4.Radius, R + 7.5, 1e-6);
}

TEST_F(DimChainActionTest, OnlyLinearAndAngularBases) {
  AddLine(0, 20, 10, 20);
  for (const char* T : {"dimordinate", "10,10", "10,15"}) Type(T);
  ASSERT_EQ(All<TVxDimOrdinate>().size(), 1u);
  Type("dimbaseline");
  Click(5, 20);
  EXPECT_EQ(CmdLine.Log.back(), "需要线性、坐标或角度关联标注.");
  Click(10, 15);
  EXPECT_EQ(CmdLine.Log.back(), "需要线性、坐标或角度关联标注.");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "*无效选择*");
  EXPECT_EQ(Command()->Step(), 0);
  Click(1, 1, mbRight);
  EXPECT_FALSE(Command());
}

}  // namespace
