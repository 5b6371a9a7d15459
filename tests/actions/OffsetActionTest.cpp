// Offset: the remembered distance, typed and two-point distances (only
// above nothing), copies on either side of lines, circles, arcs and
// polylines, refusals, and one undo step per run.
#include "ModifyFixture.h"
#include "VxActionOffset.h"
#include "VxCommandInput.h"
#include "VxSpline.h"

namespace {

class OffsetActionTest : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    TVxActionOffset::SetOffsetDistance(5.0);
  }
};

TEST_F(OffsetActionTest, TypedDistanceOnEachSideOfALineAndACircle) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  TVxCircle* C = AddCircle({30, 0}, 4);
  const int32_t Groups = Undo->GetUndoCount();
  Type("offset");
  EXPECT_EQ(CmdLine.Prompt, "指定偏移长度 <5.0000>");
  for (const char* Bad : {"0", "-0.000000001", "abc", "1,1"}) {
    Type(Bad);
    EXPECT_EQ(LastLog(), "需要数值") << Bad;
  }
  Type("2");
  EXPECT_TRUE(CmdLine.Logged("指定偏移长度 <2.0000>"));
  EXPECT_EQ(CmdLine.Prompt, "选择偏移对象");
  Click(5, 0);
  EXPECT_TRUE(L->IsSelected());
  EXPECT_EQ(CmdLine.Prompt, "指定点以确定偏移所在一侧");
  Type("5");
  EXPECT_EQ(LastLog(), "无效的点.");
  Click(5, 6);
  EXPECT_FALSE(L->IsSelected());
  EXPECT_EQ(LastLog(), "指定点以确定偏移所在一侧: (5.0000, 6.0000)");
  Click(5, 0);
  Type("5,-6");
  Click(34, 0);
  Click(30, 0);  // inside the circle
  Click(34, 0);
  Click(40, 0);  // outside
  Type("");
  EXPECT_FALSE(Running());
  std::vector<double> Ys;
  for (TVxLine* Line : All<TVxLine>()) Ys.push_back(Line->Segment().P1.Y);
  EXPECT_EQ(Ys, (std::vector<double>{0, 2, -2}));
  std::vector<double> Radii;
  for (TVxCircle* Circle : All<TVxCircle>()) Radii.push_back(Circle->Radius());
  EXPECT_EQ(Radii, (std::vector<double>{4, 2, 6}));
  EXPECT_TRUE(SamePoint(C->Center(), {30, 0}));
  SavePng("VX_OFFSET_PNG");
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(LastGroup(), "offset");
  Doc->Undo();
  EXPECT_EQ(Count(), 2u);
}

// A negative distance is taken as typed and remembered; the entity's offset
// decides what it means (for a line: the other side of the side point).
TEST_F(OffsetActionTest, NegativeDistanceIsTakenAsTyped) {
  AddLine(0, 0, 10, 0);
  Type("offset");
  Type("-2");
  EXPECT_TRUE(CmdLine.Logged("指定偏移长度 <-2.0000>"));
  EXPECT_EQ(CmdLine.Prompt, "选择偏移对象");
  EXPECT_DOUBLE_EQ(TVxActionOffset::OffsetDistance(), -2);
  Click(5, 0);
  Click(5, 6);
  Type("");
  EXPECT_FALSE(Running());
  std::vector<double> Ys;
  for (TVxLine* Line : All<TVxLine>()) Ys.push_back(Line->Segment().P1.Y);
  EXPECT_EQ(Ys, (std::vector<double>{0, -2}));
  Type("offset");
  EXPECT_EQ(CmdLine.Prompt, "指定偏移长度 <-2.0000>");
}

TEST_F(OffsetActionTest, DistanceFromTwoPointsIsRememberedForTheNextRun) {
  AddArc({0, 0}, 10, 0, 90);
  AddPolyline({{20, 0}, {30, 0}, {30, 10}});
  Type("offset");
  Click(0, 20);
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Move(3, 20);
  EXPECT_TRUE(
      dynamic_cast<TVxActionOffset*>(Layout->GetCurrentAction())->PreviewLine()->GetVisible());
  Click(0, 20);  // on the first point: no distance
  EXPECT_EQ(LastLog(), "无效的点.");
  Type("3");
  EXPECT_EQ(LastLog(), "无效的点.");
  Click(7, 20);
  EXPECT_TRUE(CmdLine.Logged("指定第二点"));
  EXPECT_TRUE(CmdLine.Logged("指定偏移长度 <7.0000>"));
  Click(0, 10);  // the arc, then a side point inside it
  Click(0, 1);
  ASSERT_EQ(All<TVxArc>().size(), 2u);
  EXPECT_TRUE(Near(All<TVxArc>()[1]->Radius(), 3));
  Click(25, 0);  // the polyline, offset above and to the left
  Click(25, 3);
  ASSERT_EQ(All<TVxPolyline>().size(), 2u);
  EXPECT_TRUE(NearPoint(All<TVxPolyline>()[1]->Vertexes()[0].Point, {20, 7}));
  Click(50, 50, mbRight);
  EXPECT_FALSE(Running());
  // The next run offers 7; Enter keeps it.
  Type("offset");
  EXPECT_EQ(CmdLine.Prompt, "指定偏移长度 <7.0000>");
  Type("");
  EXPECT_EQ(CmdLine.Prompt, "选择偏移对象");
  EXPECT_DOUBLE_EQ(TVxActionOffset::OffsetDistance(), 7.0);
}

TEST_F(OffsetActionTest, ASplineGivesAnOpenPolylineWithItsSettings) {
  auto Sp = CreateEntity<TVxSpline>(Doc.get(), false);
  Sp->SetFittingPoints({{0, 0}, {10, 5}, {20, 0}, {30, 5}});
  Sp->SetLineWeight(static_cast<TVxLineWeight>(50));
  TVxSpline* S = Add(std::move(Sp));
  Type("offset");
  Type("1");
  Click(0, 0);
  ASSERT_EQ(Layout->GetSelectedList().size(), 1u);
  Click(10, 20);
  ASSERT_EQ(All<TVxPolyline>().size(), 1u);
  TVxPolyline* P = All<TVxPolyline>()[0];
  EXPECT_FALSE(P->Closed());
  EXPECT_EQ(P->LineWeight(), S->LineWeight());
  EXPECT_GE(P->Vertexes().size(), S->SamplePoints().size());
  // The copy lies on the side of the point, above the start of the curve.
  EXPECT_GT(P->Vertexes()[0].Point.Y, 0);
  for (const TVertex2D& V : P->Vertexes()) EXPECT_EQ(V.Bulge, 0);
}

TEST_F(OffsetActionTest, OnlyCurvesAreOffset) {
  AddPoint({5, 5});
  Type("offset");
  Type("");
  Click(5, 5);
  EXPECT_EQ(LastLog(), "不能偏移这个对象.");
  EXPECT_EQ(CmdLine.Prompt, "选择偏移对象");
  Type("anything");
  EXPECT_EQ(LastLog(), "无效的点.");
  Type("5,5");  // picks as a click there
  EXPECT_EQ(LastLog(), "不能偏移这个对象.");
  Type("50,50");  // nothing there
  EXPECT_EQ(LastLog(), "选择偏移对象");
  EXPECT_TRUE(Running());
}

// The remembered distance is offered in the short form when the drawing's
// format would show hundreds of digits.
TEST_F(OffsetActionTest, LargeDistancesAreOfferedInTheShortForm) {
  const std::pair<const char*, const char*> Cases[] = {{"1.7e308", "1.7e+308"}, {"2e15", "2e+15"}};
  for (const auto& [Typed, Shown] : Cases) {
    Type("offset");
    Type(Typed);
    const std::string Prompt = std::string("指定偏移长度 <") + Shown + ">";
    EXPECT_TRUE(CmdLine.Logged(Prompt)) << Typed;
    Type("*");
    Type("offset");
    EXPECT_EQ(CmdLine.Prompt, Prompt);
    Type("*");
  }
}

// A default too large or too small for its usual form is offered in the
// short general form; any other as it is shown.
TEST(DefaultValueTextTest, TooLargeOrShownAsZeroGoesShort) {
  struct TCase {
    double Value;
    const char* Shown;
    const char* Offered;
  };
  const TCase Cases[] = {
      {1.7e308, "17000000000000000000", "1.7e+308"},
      {1e-20, "0.0000", "1e-20"},
      {4e-5, "0'-0.0000\"", "4e-05"},
      {1e300, "1.0000E+300", "1.0000E+300"},
      {0, "0.0000", "0.0000"},
      {2.5, "2.5000", "2.5000"},
      {999999999999.5, "999999999999.5000", "999999999999.5000"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(VxDefaultValueText(C.Value, C.Shown), C.Offered) << C.Value;
}

// A distance that would take the copy past the range of doubles makes no
// copy: the command says so and asks for the next object.
TEST_F(OffsetActionTest, DistancePastTheRangeOfDoublesMakesNoCopy) {
  TVxLine* L = AddLine(0, 1e308, 10, 1e308);
  Layout->ZoomExtents();
  Type("offset");
  Type("1e308");
  Click(5, 1e308);
  ASSERT_EQ(CmdLine.Prompt, "指定点以确定偏移所在一侧");
  Type("5,1.5e308");
  EXPECT_TRUE(CmdLine.Logged("数值超出范围."));
  EXPECT_EQ(CmdLine.Prompt, "选择偏移对象");
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(L->Segment().P1.Y, 1e308);
  // Towards the origin the same distance fits.
  Click(5, 1e308);
  Type("5,0");
  ASSERT_EQ(Count(), 2u);
  EXPECT_EQ(All<TVxLine>()[1]->Segment().P1.Y, 0);
}

}  // namespace
