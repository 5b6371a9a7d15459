// The ray and construction-line commands on a document: rays from one base
// point, lines through two points, at fixed and measured angles, parallel
// to picked lines at a distance or through points; the remembered angle and
// distance; refusals and the undo of a run.
#include <cmath>
#include <cstring>

#include "InteractiveFixture.h"
#include "VxActionRay.h"
#include "VxActionXLine.h"
#include "VxCircle.h"
#include "VxRay.h"
#include "VxUnits.h"
#include "VxXLine.h"

namespace {

class RayXLineActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    TVxActionXLine::SetRemembered(0.0, 10.0);
  }
  template <class T>
  std::vector<T*> Items() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* X = dynamic_cast<T*>(E)) R.push_back(X);
    return R;
  }
  // Direction of a construction line or ray in degrees, 0 up to 180 for
  // a construction line.
  static double Direction(const TVxUnboundedLine* L) {
    return std::atan2(L->SecondPoint().Y - L->BasePoint().Y,
                      L->SecondPoint().X - L->BasePoint().X) *
           180 / M_PI;
  }
  static double LineAngle(const TVxXLine* L) {
    double A = Direction(L);
    if (A < -1e-9) A += 180;
    if (A >= 180 - 1e-9) A -= 180;
    return A;
  }
  // Distance of P from the infinite line.
  static double DistanceTo(const TVxXLine* L, const TPoint2D& P) {
    const TPoint2D A = L->BasePoint(), B = L->SecondPoint();
    return std::fabs((B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X)) /
           std::hypot(B.X - A.X, B.Y - A.Y);
  }
  void Run(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
};

TEST_F(RayXLineActionTest, RaysFromOneBasePoint) {
  Run({"ray", "5", "0,0", "1,0", "0,1", "0,0", "@0,-2"});
  EXPECT_EQ(CmdLine.Log[1], "无效的点.");
  auto Rays = Items<TVxRay>();
  ASSERT_EQ(Rays.size(), 3u);
  for (TVxRay* R : Rays) EXPECT_TRUE(SamePoint(R->BasePoint(), {0, 0}));
  EXPECT_NEAR(Direction(Rays[0]), 0, 1e-9);
  EXPECT_NEAR(Direction(Rays[1]), 90, 1e-9);
  EXPECT_NEAR(Direction(Rays[2]), -90, 1e-9);
  // A distance goes towards the cursor; none without a direction.
  Move(0, 0);
  Type("4");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Move(-3, 0);
  Type("4");
  ASSERT_EQ(Items<TVxRay>().size(), 4u);
  EXPECT_TRUE(SamePoint(*Layout->LastPoint(), {0, 0}));
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  Doc->Undo();
  EXPECT_TRUE(Items<TVxRay>().empty());
}

TEST_F(RayXLineActionTest, ThroughTwoPointsAndFixedAngles) {
  Run({"xline", "0,0", "10,10", "0,0", "-5,0", ""});
  auto L = Items<TVxXLine>();
  ASSERT_EQ(L.size(), 2u);
  EXPECT_NEAR(LineAngle(L[0]), 45, 1e-9);
  EXPECT_NEAR(LineAngle(L[1]), 0, 1e-9);

  Run({"xline", "HOR", "0,5", "0,6", "0,7", ""});
  Run({"xline", "ver", "3,0", ""});
  L = Items<TVxXLine>();
  ASSERT_EQ(L.size(), 6u);
  for (int I = 2; I < 5; ++I) EXPECT_NEAR(LineAngle(L[I]), 0, 1e-9);
  EXPECT_NEAR(L[4]->BasePoint().Y, 7, 1e-9);
  EXPECT_NEAR(LineAngle(L[5]), 90, 1e-9);
  EXPECT_NEAR(L[5]->BasePoint().X, 3, 1e-9);
}

TEST_F(RayXLineActionTest, AngleTypedMeasuredAndRemembered) {
  Run({"xline", "a"});
  EXPECT_EQ(CmdLine.Prompt, "输入构造线的角度<0>");
  Run({"30", "1,1", ""});
  ASSERT_EQ(Items<TVxXLine>().size(), 1u);
  EXPECT_NEAR(LineAngle(Items<TVxXLine>()[0]), 30, 1e-9);
  Run({"xline", "a"});
  EXPECT_EQ(CmdLine.Prompt, "输入构造线的角度<30>");
  Run({"", "0,0", ""});
  EXPECT_NEAR(LineAngle(Items<TVxXLine>()[1]), 30, 1e-9);
  // Two reference points: (0,0) to (1,1) is 45 degrees; Enter at the
  // second reference point is refused.
  Run({"xline", "a", "0,0", ""});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Run({"1,1", "5,5", ""});
  EXPECT_NEAR(LineAngle(Items<TVxXLine>()[2]), 45, 1e-9);
  EXPECT_DOUBLE_EQ(TVxActionXLine::RememberedAngle(), 45);
}

// The typed angle is degrees as typed, whatever the drawing's angle unit,
// base and direction; the angle offered next time is that same number in
// the drawing's angle precision, and typing it back gives the same line.
TEST_F(RayXLineActionTest, TypedAngleIsDegreesAndTheOfferedAngleTypesBack) {
  struct TCase {
    TVxAngleUnit Unit;
    double Base;
    bool ClockWise;
    uint8_t Precision;
    const char* Typed;
    double Degrees;
    const char* Offered;
  } Cases[] = {
      {auDegrees, 90, false, 0, "30", 30, "<30>"},
      {auDegrees, 0, true, 1, "30", 30, "<30.0>"},
      {auGrads, 0, false, 2, "100", 100, "<100.00>"},
      {auRadians, 45, false, 3, "12.5", 12.5, "<12.500>"},
  };
  for (const TCase& C : Cases) {
    Doc->Units()->SetAngUnit(C.Unit);
    Doc->Units()->SetAngBase(C.Base);
    Doc->Units()->SetAngClockWise(C.ClockWise);
    Doc->Units()->SetAngPrecision(C.Precision);
    const size_t Before = Items<TVxXLine>().size();
    Run({"xline", "a", C.Typed, "0,0", ""});
    ASSERT_EQ(Items<TVxXLine>().size(), Before + 1) << C.Typed;
    EXPECT_NEAR(LineAngle(Items<TVxXLine>().back()), C.Degrees, 1e-9) << C.Typed;
    Run({"xline", "a"});
    EXPECT_EQ(CmdLine.Prompt, std::string("输入构造线的角度") + C.Offered);
    // What is offered, typed back, is the same direction.
    const std::string Offered = std::string(C.Offered).substr(1, std::strlen(C.Offered) - 2);
    Run({Offered.c_str(), "0,0", ""});
    EXPECT_NEAR(LineAngle(Items<TVxXLine>().back()), C.Degrees, 1e-9) << Offered;
  }
  Type("xline");
  Type("a");
  Type("30d");  // no number
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("*");
}

TEST_F(RayXLineActionTest, OffsetAtADistanceAndThroughAPoint) {
  AddLine(0, 0, 100, 0);
  Doc->UndoRedo()->Clear();
  Run({"xline", "o"});
  EXPECT_EQ(CmdLine.Prompt, "指定偏移距离或 [通过(T)]<10.0000>");
  Type("5");
  EXPECT_EQ(CmdLine.Prompt, "选择一个线对象");
  Click(50, 0);
  EXPECT_EQ(CmdLine.Prompt, "指定点以确定偏移所在一侧");
  Click(50, 30);
  ASSERT_EQ(Items<TVxXLine>().size(), 1u);
  EXPECT_NEAR(LineAngle(Items<TVxXLine>()[0]), 0, 1e-9);
  EXPECT_NEAR(DistanceTo(Items<TVxXLine>()[0], {50, 0}), 5, 1e-9);
  EXPECT_NEAR(Items<TVxXLine>()[0]->BasePoint().Y, 5, 1e-9);
  // The next line to offset: the other side.
  EXPECT_EQ(CmdLine.Prompt, "选择一个线对象");
  Click(20, 0);
  Click(20, -30);
  ASSERT_EQ(Items<TVxXLine>().size(), 2u);
  EXPECT_NEAR(Items<TVxXLine>()[1]->BasePoint().Y, -5, 1e-9);
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  // A circle is no line; the distance was remembered.
  auto C = CreateEntity<TVxCircle>(Doc.get(), false);
  C->SetXData(TCircle2D{{0, 60}, 10});
  std::unique_ptr<TVxObject> Obj(C.release());
  Layout->AddEntity(Obj);
  Run({"xline", "o"});
  EXPECT_EQ(CmdLine.Prompt, "指定偏移距离或 [通过(T)]<5.0000>");
  Run({"0"});
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Run({"t"});
  Click(10, 60);
  EXPECT_EQ(CmdLine.Log.back(), "无有效对象被选中");
  // Through mode: parallel to the picked line through each point.
  Click(70, 0);
  EXPECT_EQ(CmdLine.Prompt, "指定通过点");
  Click(3, 40);
  Type("");
  ASSERT_EQ(Items<TVxXLine>().size(), 3u);
  EXPECT_NEAR(LineAngle(Items<TVxXLine>()[2]), 0, 1e-9);
  EXPECT_NEAR(Items<TVxXLine>()[2]->BasePoint().Y, 40, 1e-9);
}

TEST_F(RayXLineActionTest, RefusalsAndTheRunsUndo) {
  Run({"xline", "zz"});
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Run({"0,0", "0,0", "zz"});
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  EXPECT_TRUE(Items<TVxXLine>().empty());
  Run({"1,0", "0,1"});
  Click(5, 5, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Items<TVxXLine>().size(), 2u);
  Doc->Undo();
  EXPECT_TRUE(Items<TVxXLine>().empty());
}

}  // namespace
