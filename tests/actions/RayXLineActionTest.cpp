// The ray and construction-line commands on a document: rays from one base
// point, lines through two points, at fixed and measured angles, parallel
// to picked lines at a distance or through points; the remembered angle and
// distance; refusals and the undo of a run.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "InteractiveFixture.h"
#include "VxActionRay.h"
#include "VxActionXLine.h"
#include "VxCircle.h"
#include "VxRay.h"
#include "VxUnits.h"
#include "VxXLine.h"
#include "geometry/VxGeo2D.h"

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
  // Through a point far out the line keeps its angle.
  Run({"xline", "a", "30", "1e16,0", "-1e300,1e300", ""});
  ASSERT_EQ(Items<TVxXLine>().size(), 5u);
  for (const TVxXLine* X : {Items<TVxXLine>()[3], Items<TVxXLine>()[4]}) {
    const double DX = X->SecondPoint().X - X->BasePoint().X;
    const double DY = X->SecondPoint().Y - X->BasePoint().Y;
    EXPECT_NEAR(DX / std::hypot(DX, DY), std::sqrt(3.0) / 2, 1e-12);
    EXPECT_NEAR(DY / std::hypot(DX, DY), 0.5, 1e-12);
  }
}

// The remembered angle is offered in the drawing's angle format (unit, base
// angle, direction) and a typed angle is read in it: Enter at the angle
// prompt and typing the offered text back give the same line, for every
// unit, base and direction, also for an angle the drawing's precision
// cannot show (it is offered with the decimals it needs).
TEST_F(RayXLineActionTest, AngleIsOfferedAndReadInTheDrawingsFormat) {
  // Typed in the drawing's format: 30 from a base of 90 is 120 degrees.
  Doc->Units()->SetAngBase(90);
  Run({"xline", "a", "30", "0,0", ""});
  EXPECT_NEAR(LineAngle(Items<TVxXLine>().back()), 120, 1e-9);
  Run({"xline", "a"});
  EXPECT_EQ(CmdLine.Prompt, "输入构造线的角度<30>");
  Type("*");
  Doc->Units()->SetAngBase(0);
  Doc->Units()->SetAngUnit(auGrads);
  Doc->Units()->SetAngPrecision(2);
  Run({"xline", "a", "50g", "0,0", ""});
  EXPECT_NEAR(LineAngle(Items<TVxXLine>().back()), 45, 1e-9);
  Run({"xline", "a"});
  EXPECT_EQ(CmdLine.Prompt, "输入构造线的角度<50.00g>");
  Type("*");
  // A measured angle in a drawing of whole degrees.
  Doc->Units()->SetAngUnit(auDegrees);
  Doc->Units()->SetAngPrecision(0);
  TVxActionXLine::SetRemembered(std::atan2(3.0, 4.0) * 180 / M_PI, 10);
  Run({"xline", "a"});
  EXPECT_EQ(CmdLine.Prompt, "输入构造线的角度<36.869898>");
  Type("*");

  struct TCase {
    TVxAngleUnit Unit;
    double Base;
    bool ClockWise;
    uint8_t Precision;
  } Cases[] = {
      {auDegrees, 0, false, 0},    {auDegrees, 90, false, 0},  {auDegrees, 45, true, 2},
      {auGrads, 0, false, 2},      {auGrads, 30, true, 0},     {auRadians, 45, false, 3},
      {auRadians, 0, true, 0},     {auDegMinSec, 0, false, 0}, {auDegMinSec, 90, true, 4},
      {auDegMinSec, 10, false, 8}, {auSurveyor, 270, true, 1},
  };
  const double Angles[] = {30, 120, -45, std::atan2(3.0, 4.0) * 180 / M_PI, 0, 179.5};
  for (const TCase& C : Cases) {
    Doc->Units()->SetAngUnit(C.Unit);
    Doc->Units()->SetAngBase(C.Base);
    Doc->Units()->SetAngClockWise(C.ClockWise);
    Doc->Units()->SetAngPrecision(C.Precision);
    for (double Angle : Angles) {
      const std::string Where = std::to_string(C.Unit) + " base " + std::to_string(C.Base) +
                                (C.ClockWise ? " cw" : " ccw") + " precision " +
                                std::to_string(C.Precision) + " angle " + std::to_string(Angle);
      TVxActionXLine::SetRemembered(Angle, 10);
      Run({"xline", "a"});
      const std::string Head = "输入构造线的角度<";
      ASSERT_EQ(CmdLine.Prompt.rfind(Head, 0), 0u) << Where;
      ASSERT_EQ(CmdLine.Prompt.back(), '>') << Where;
      const std::string Offered =
          CmdLine.Prompt.substr(Head.size(), CmdLine.Prompt.size() - Head.size() - 1);
      Run({"", "0,0", ""});
      const TVxXLine* ByEnter = Items<TVxXLine>().back();
      Run({"xline", "a", Offered.c_str(), "0,0", ""});
      const TVxXLine* ByTyping = Items<TVxXLine>().back();
      ASSERT_NE(ByEnter, ByTyping) << Where << " offered " << Offered;
      // The same line to the last bit.
      for (auto [A, B] : {std::pair{ByEnter->BasePoint(), ByTyping->BasePoint()},
                          std::pair{ByEnter->SecondPoint(), ByTyping->SecondPoint()}}) {
        EXPECT_EQ(A.X, B.X) << Where << " offered " << Offered;
        EXPECT_EQ(A.Y, B.Y) << Where << " offered " << Offered;
      }
      double Expected = std::fmod(Angle, 180);
      if (Expected < 0) Expected += 180;
      EXPECT_NEAR(LineAngle(ByEnter), Expected, 1e-6) << Where << " offered " << Offered;
    }
  }
  Doc->Units()->SetAngUnit(auDegrees);
  Doc->Units()->SetAngBase(0);
  Doc->Units()->SetAngClockWise(false);
  Type("xline");
  Type("a");
  Type("30d");  // no angle of a drawing in degrees
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("nan");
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

// An offset that would take the line past the range of doubles is refused
// and the side is asked for again; the other side fits.
TEST_F(RayXLineActionTest, OffsetPastTheRangeOfDoublesIsRefused) {
  AddLine(0, 1e308, 100, 1e308);
  Layout->ZoomExtents();
  Run({"xline", "o", "1e308"});
  Click(50, 1e308);
  ASSERT_EQ(CmdLine.Prompt, "指定点以确定偏移所在一侧");
  Type("50,1.5e308");
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  EXPECT_TRUE(Items<TVxXLine>().empty());
  EXPECT_EQ(CmdLine.Prompt, "指定点以确定偏移所在一侧");
  Type("50,0");
  ASSERT_EQ(Items<TVxXLine>().size(), 1u);
  EXPECT_NEAR(Items<TVxXLine>()[0]->BasePoint().Y, 0, 1e-9);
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

// A ray or a construction line is found where it is, in each view, before
// anything is painted: drawn in one view, it is picked, taken by a
// crossing window and offered to the snaps in the part of the panel that a
// pan by whole pixels (which keeps the list of what is shown) or a notch of
// the wheel out brings into view.
TEST_F(RayXLineActionTest, FoundWhereAViewChangeBringsItWithoutAPaint) {
  for (const bool IsRay : {false, true})
    for (const int Step : {0, 1}) {
      SCOPED_TRACE(std::string(IsRay ? "ray" : "construction line") +
                   (Step ? ", zoom out" : ", pan"));
      NewDrawing();
      Layout->ZoomWindow(TRect2D{0, 0, 400, 300}, true);
      Layout->RegenerateIfPending();
      // Enough construction lines low in the view that the list shown is
      // searched through its index, which holds none of them in its cells.
      for (int32_t I = 0; I < 1100; ++I) {
        auto X = CreateEntity<TVxXLine>(Doc.get(), false);
        X->SetXData(TLine2D{{0, 1 + I * 0.04}, {1, 1 + I * 0.04}});
        std::unique_ptr<TVxObject> Obj(X.release());
        ASSERT_TRUE(Layout->AddEntity(Obj));
      }
      Panel.Repaint();
      Run({IsRay ? "ray" : "xline", "200,150", "260,190", ""});
      ASSERT_TRUE(Layout->IsIdle());
      const TVxEntityArray Items = Entities()->Items();
      ASSERT_EQ(Items.size(), 1101u);
      TVxEntity* Figure = Items.back();
      const TRect2D Before = Layout->GetViewRect();
      if (Step == 0)
        EXPECT_TRUE(Layout->PanByPixels(-300, 200));
      else
        Layout->PanelWheel(&Panel, 0, -120, 500, 400);
      Layout->RegenerateIfPending();
      const TRect2D After = Layout->GetViewRect();
      // A place along the line shown now and not before.
      TPoint2D P{0, 0};
      bool Found = false;
      for (double T = 0; T < 5000 && !Found; T += 1) {
        P = ShiftPoint({200, 150}, GetAngle(TPoint2D{200, 150}, TPoint2D{260, 190}), T);
        Found =
            !IsPointInRect(P, Before) &&
            IsPointInRect(P, TRect2D{After.X1 + 20, After.Y1 + 20, After.X2 - 20, After.Y2 - 20});
      }
      ASSERT_TRUE(Found);
      EXPECT_EQ(Layout->PickEntity(P), Figure);
      const double D = 3 * Layout->GetActiveAxes()->XValuePerPixel();
      TVxEntityArray Picked;
      Layout->PickEntities(TRect2D{P.X - D, P.Y - D, P.X + D, P.Y + D}, true, Picked);
      EXPECT_EQ(Picked, TVxEntityArray{Figure});
      // Those low in the view are found there too.
      Layout->PickEntities(TRect2D{After.X1 + 10, 1.5, After.X1 + 12, 1.7}, true, Picked);
      EXPECT_EQ(Picked.size(), 5u);
      TVxEntityArray Near;
      Layout->FindEntitiesNear(P, D, Near);
      EXPECT_NE(std::find(Near.begin(), Near.end(), Figure), Near.end());
    }
}

}  // namespace
