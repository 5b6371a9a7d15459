// Break: two points and one point ("1p"), the markers, refusals, a circle
// broken across its start, and one undo step.
#include <functional>

#include "ModifyFixture.h"
#include "VxActionBreak.h"
#include "VxEllipse.h"
#include "VxRect.h"
#include "VxSpline.h"

namespace {

class BreakActionTest : public ModifyTest {
 protected:
  TVxActionBreak* Cmd() const { return dynamic_cast<TVxActionBreak*>(Layout->GetCurrentAction()); }
};

TEST_F(BreakActionTest, TwoPointsTakeThePartBetweenThemAway) {
  TVxLine* L = AddLine(0, 0, 30, 0);
  AddPoint({5, 10});
  Type("break two");
  EXPECT_FALSE(Cmd()->OnePointMode());
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Type("");
  EXPECT_EQ(LastLog(), "无效的点.");
  Click(5, 10);
  EXPECT_EQ(LastLog(), "不能打断这个对象");
  Click(15, 0);
  EXPECT_TRUE(L->IsSelected());
  EXPECT_EQ(CmdLine.Prompt, "指定第一个打断点");
  Click(10, 0);
  EXPECT_TRUE(Cmd()->FirstMarker()->GetVisible());
  EXPECT_FALSE(Cmd()->FirstMarker()->GetFlag(efNormalDraw));
  EXPECT_TRUE(Cmd()->FirstMarker()->States().Has(psXCross));
  EXPECT_EQ(CmdLine.Prompt, "指定第二个打断点");
  Type("@20,0");  // absolute
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "指定第二个打断点: (20.0000, 0.0000)");
  EXPECT_EQ(Entities()->IndexOf(L), -1);
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  const std::vector<TSegment2D> S = Segments();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(SamePoint(S[0].P2, {10, 0}));
  EXPECT_TRUE(SamePoint(S[1].P1, {20, 0}));
  EXPECT_EQ(LastGroup(), "break");
  Doc->Undo();
  EXPECT_EQ(Segments().size(), 1u);
}

TEST_F(BreakActionTest, OnePointSplitsTheObject) {
  AddLine(0, 0, 30, 0);
  Type("break 1p");
  EXPECT_TRUE(Cmd()->OnePointMode());
  Click(15, 0);
  EXPECT_EQ(CmdLine.Prompt, "指定第二个打断点");
  Type("12,0");
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "指定第二个打断点: @");
  EXPECT_TRUE(CmdLine.Logged("指定第一个打断点: (12.0000, 0.0000)"));
  const std::vector<TSegment2D> S = Segments();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(SamePoint(S[0].P2, {12, 0}));
  EXPECT_TRUE(SamePoint(S[1].P1, {12, 0}));
}

TEST_F(BreakActionTest, TheOnePointWordOnItsOwnLineBeforeThePick) {
  AddLine(0, 0, 30, 0);
  Type("break");
  Type("1P");
  EXPECT_TRUE(Cmd()->OnePointMode());
  Click(15, 0);
  EXPECT_EQ(CmdLine.Prompt, "指定第二个打断点");
  Click(12, 0);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Segments().size(), 2u);
}

TEST_F(BreakActionTest, ACircleBrokenAcrossItsStartKeepsTheOtherSide) {
  AddCircle({0, 0}, 10);
  Type("break");
  Click(0, 10);
  const double C = 10 * std::cos(M_PI / 6), S = 5;
  Type(std::to_string(C) + "," + std::to_string(-S));  // 330 degrees
  Type(std::to_string(C) + "," + std::to_string(S));   // 30 degrees
  EXPECT_FALSE(Running());
  ASSERT_TRUE(All<TVxCircle>().empty());
  ASSERT_EQ(All<TVxArc>().size(), 1u);
  TVxArc* A = All<TVxArc>()[0];
  EXPECT_TRUE(Near(A->StartAngle(), 30, 1e-4)) << A->StartAngle();
  EXPECT_TRUE(Near(A->EndAngle(), 330, 1e-4)) << A->EndAngle();
}

TEST_F(BreakActionTest, RightClickEndsAtAnyStep) {
  AddLine(0, 0, 30, 0);
  Type("break");
  Click(15, 0);
  Click(10, 0);
  Click(40, 40, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Segments().size(), 1u);
  EXPECT_FALSE(Entities()->Items()[0]->IsSelected());
}

// Points that remove nothing (both at or beyond one end, one point on a
// closed curve) leave the entity as it was, where it was in the drawing:
// not a copy of it in its place.
TEST_F(BreakActionTest, ABreakThatRemovesNothingLeavesTheEntityAlone) {
  const auto Ellipse = [&](double A1, double A2) { return AddEllipse({0, 0}, 20, 10, A1, A2); };
  const TVertexes2D Open{{{0, 0}, 0}, {{30, 0}, 0.5}, {{30, 20}, 0}};
  const TVertexes2D Square{{{0, 0}, 0}, {{30, 0}, 0}, {{30, 30}, 0}, {{0, 30}, 0}};
  struct TCase {
    const char* Name;
    std::function<TVxEntity*()> Add;
    std::vector<const char*> Input;  // after "break": the pick and the points
  };
  const TCase Cases[] = {
      {"line, both beyond its end", [&] { return AddLine(0, 0, 30, 0); }, {"15,0", "40,0", "50,0"}},
      {"line, one point at its end", [&] { return AddLine(0, 0, 30, 0); }, {"1p", "15,0", "30,0"}},
      {"arc, both beyond its start",
       [&] {
         return AddArc({0, 0}, 10, 0, 180);
       },
       {"0,10", "10,-2", "10,-5"}},
      {"ellipse, one point", [&] { return Ellipse(0, 360); }, {"1p", "0,10", "20,0"}},
      {"ellipse, one point twice", [&] { return Ellipse(0, 360); }, {"0,10", "20,0", "20,0"}},
      {"elliptical arc, both beyond its end",
       [&] { return Ellipse(0, 180); },
       {"0,10", "-20,-2", "-20,-5"}},
      {"open polyline, both beyond its start",
       [&] { return AddPolyline(Open, false); },
       {"15,0", "-5,0", "-10,0"}},
      {"closed polyline, one point",
       [&] { return AddPolyline(Square, true); },
       {"1p", "15,0", "15,0"}},
      {"closed polyline, one point at a corner",
       [&] { return AddPolyline(Square, true); },
       {"1p", "15,0", "30,30"}},
      {"rectangle, one point",
       [&] {
         auto E = CreateEntity<TVxRect>(Doc.get(), false);
         E->SetCenter({15, 15});
         E->SetWidth(30);
         E->SetHeight(30);
         return Add(std::move(E));
       },
       {"1p", "15,0", "15,0"}},
      {"spline, both beyond its end",
       [&] {
         auto E = CreateEntity<TVxSpline>(Doc.get(), false);
         E->SetFittingPoints({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
         return Add(std::move(E));
       },
       {"10,10", "40,10", "50,10"}},
  };
  for (const TCase& C : Cases) {
    NewDrawing();
    TVxEntity* E = C.Add();
    AddLine(0, -50, 30, -50);  // after it in the drawing order
    const std::string Was = EntityBytes(*E);
    Type("break");
    for (const char* In : C.Input) Type(In);
    EXPECT_FALSE(Running()) << C.Name;
    ASSERT_EQ(Count(), 2u) << C.Name;
    EXPECT_EQ(Entities()->IndexOf(E), 0) << C.Name;
    EXPECT_EQ(EntityBytes(*E), Was) << C.Name;
  }
}

}  // namespace
