// The donut command on a document: remembered diameters, measured
// diameters, a filled disc for an inner diameter of 0, swapped diameters,
// and a picture of a drawing made by the outline commands.
#include <cmath>
#include <cstdlib>

#include "InteractiveFixture.h"
#include "VxActionDonut.h"
#include "VxActionPolygon.h"
#include "VxActionRectange.h"
#include "VxColors.h"
#include "VxPolyline.h"

namespace {

class DonutActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    TVxActionDonut::DonutInnerDiameter() = 0.5;
    TVxActionDonut::DonutOuterDiameter() = 1.0;
  }
  void TearDown() override {
    TVxActionDonut::DonutInnerDiameter() = 0.5;
    TVxActionDonut::DonutOuterDiameter() = 1.0;
    InteractiveTest::TearDown();
  }
  TVxActionDonut* Action() const {
    return dynamic_cast<TVxActionDonut*>(Layout->GetCurrentAction());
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
  // A ring about C: two half circles of radius R, width W, closed.
  void ExpectRing(const TVxPolyline* P, TPoint2D C, double R, double W) {
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(P->Closed());
    const TVertexes2D& V = P->Vertexes();
    ASSERT_EQ(V.size(), 3u);
    EXPECT_TRUE(SamePoint(V[0].Point, {C.X - R, C.Y}));
    EXPECT_TRUE(SamePoint(V[1].Point, {C.X + R, C.Y}));
    EXPECT_EQ(V[0].Bulge, 1.0);
    EXPECT_EQ(V[1].Bulge, 1.0);
    EXPECT_NEAR(P->GetUniformWidth(), W, 1e-12);
  }
  bool LitAt(double X, double Y) const {
    const TPoint P = Px(X, Y);
    return Panel.Lit(P.X, P.Y, P.X, P.Y);
  }
};

TEST_F(DonutActionTest, RemembersDiametersAndPlacesRingsUntilEnter) {
  Type("donut");
  EXPECT_EQ(CmdLine.Prompt, "指定圆环的内径<0.5000>");
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "指定圆环的内径<0.5000>");
  EXPECT_EQ(CmdLine.Prompt, "指定圆环的外径<1.0000>");
  Type("");
  EXPECT_EQ(CmdLine.Prompt, "指定圆环的中心点");
  Click(0, 0);
  Type("5,5");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Polylines().size(), 2u);
  ExpectRing(Polylines()[0], {0, 0}, 0.375, 0.25);
  ExpectRing(Polylines()[1], {5, 5}, 0.375, 0.25);
  // One undo step for the run.
  EXPECT_EQ(Undo->UndoGroup(Undo->GetUndoCount() - 1)->Name(), "donut");
  Doc->Undo();
  EXPECT_TRUE(Polylines().empty());

  // Typed diameters (a negative one counts as its size) are offered next.
  TypeAll({"donut", "-3", "4"});
  EXPECT_EQ(CmdLine.Log.back(), "指定圆环的外径<4.0000>");
  Type("*");
  Type("donut");
  EXPECT_EQ(CmdLine.Prompt, "指定圆环的内径<3.0000>");
  Type("");
  EXPECT_EQ(CmdLine.Prompt, "指定圆环的外径<4.0000>");
  Type("*");
}

TEST_F(DonutActionTest, InnerDiameterZeroIsAFilledDisc) {
  TypeAll({"donut", "0", "20", "0,0", ""});
  ASSERT_EQ(Polylines().size(), 1u);
  ExpectRing(Polylines()[0], {0, 0}, 5, 10);
  // Swapped diameters give the same ring.
  TypeAll({"donut", "20", "0", "40,0", ""});
  ExpectRing(Polylines()[1], {40, 0}, 5, 10);
  TypeAll({"donut", "10", "20", "0,25", ""});
  ExpectRing(Polylines()[2], {0, 25}, 7.5, 5);
  Panel.Repaint();
  // The discs are filled to the centre; the ring leaves a hole.
  for (double X : {0.0, 40.0}) {
    EXPECT_TRUE(LitAt(X, 0)) << X;
    EXPECT_TRUE(LitAt(X + 3, 3)) << X;
    EXPECT_TRUE(LitAt(X - 9, 0)) << X;
    EXPECT_FALSE(LitAt(X + 12, 0)) << X;
  }
  EXPECT_FALSE(LitAt(0, 25));
  EXPECT_FALSE(LitAt(2, 27));
  EXPECT_TRUE(LitAt(0, 33));
  EXPECT_TRUE(LitAt(-7.5, 25));
}

TEST_F(DonutActionTest, MeasuredDiameters) {
  Type("donut");
  Click(0, 0);
  EXPECT_EQ(CmdLine.Log.back(), "指定第一点: (0.0000, 0.0000)");
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  Move(0, 30);
  EXPECT_TRUE(SamePoint(Action()->RubberLine()->EndPoint(), {0, 30}));
  // A distance towards the cursor.
  Type("2");
  EXPECT_TRUE(CmdLine.Logged("指定第二点: (0.0000, 2.0000)"));
  EXPECT_EQ(CmdLine.Log.back(), "指定圆环的内径<2.0000>");
  // Without a direction a distance is refused.
  Type("10,10");
  Move(10, 10);
  Type("4");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("@6,0");
  EXPECT_EQ(CmdLine.Log.back(), "指定圆环的外径<6.0000>");
  // The first preview stands at the second point.
  ASSERT_TRUE(Action()->PreviewRing()->GetVisible());
  EXPECT_TRUE(SamePoint(Action()->PreviewRing()->Vertexes()[0].Point, {16 - 2, 10}));
  Click(0, 0, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_TRUE(Polylines().empty());
}

// A diameter whose ring the drawing cannot hold (its chord squared is past
// the range of doubles) is refused, typed or measured; the command keeps
// asking for it and the rings it makes afterwards are whole.
TEST_F(DonutActionTest, DiametersPastTheRangeAreRefused) {
  Type("donut");
  Type("1e300");
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  EXPECT_EQ(Action()->Step(), 0);
  Type("4");
  Type("-1e200");
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  EXPECT_EQ(Action()->Step(), 2);
  Type("-1e160,0");
  Type("1e160,0");
  EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.");
  EXPECT_EQ(Action()->Step(), 2);
  EXPECT_EQ(CmdLine.Prompt, "指定圆环的外径<1.0000>");
  Type("8");
  Type("0,0");
  Type("");
  ASSERT_EQ(Polylines().size(), 1u);
  ExpectRing(Polylines()[0], {0, 0}, 3, 2);
  EXPECT_EQ(TVxActionDonut::DonutInnerDiameter(), 4);
}

TEST_F(DonutActionTest, RingTakesTheDocumentsColour) {
  ASSERT_TRUE(Doc->SetActiveColor(Doc->Colors()->GetItem(3)));
  const auto* Active = dynamic_cast<TVxColor*>(Doc->ActiveColor());
  TypeAll({"donut", "2", "4"});
  Move(1, 1);
  const TColor Contrast = Action()->GetContrastColor();
  EXPECT_EQ(Action()->PreviewRing()->GetDrawColor(0), Contrast);
  Click(1, 1);
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_TRUE(Polylines()[0]->Color()->SameColor(Active));
  EXPECT_NE(Polylines()[0]->GetDrawColor(0), Contrast);
}

// A drawing made by the outline commands; with VX_OUTLINES_PNG set it is
// written to that file to be looked at.
TEST_F(DonutActionTest, OutlineCommandsDrawTogether) {
  TVxActionRectange::Options() = TVxActionRectange::TOptions{};
  TypeAll({"pline", "-40,-20", "-20,-20", "a", "-20,0", "l", "-40,0", "c"});
  TypeAll({"rect", "-10,-20", "10,0"});
  TypeAll({"rectange", "f", "4", "20,-20", "45,0"});
  TypeAll({"polygon", "6", "-30,20", "i", "8"});
  TypeAll({"rectange", "f", "0", "w", "1", "0,12", "r", "30", "@12,14"});
  TypeAll({"donut", "0", "8", "30,20", "40,20", ""});
  TVxActionRectange::Options() = TVxActionRectange::TOptions{};
  TVxActionPolygon::RememberedSides() = 4;
  TVxActionPolygon::RememberedChoice() = 'I';
  EXPECT_EQ(Entities()->Items().size(), 7u);
  Panel.Repaint();
  if (const char* Png = std::getenv("VX_OUTLINES_PNG")) {
    // Opaque, as the window shows it.
    for (int32_t Y = 0; Y < 800; ++Y)
      for (int32_t X = 0; X < 1000; ++X)
        Panel.Buffer.SetPixel(X, Y, Panel.Buffer.GetPixel(X, Y) | 0xFF000000u);
    EXPECT_TRUE(Panel.Buffer.SaveToPng(Png));
  }
  // The centre of the filled disc and the middle of the arc of the
  // polyline.
  EXPECT_TRUE(LitAt(30, 20));
  EXPECT_TRUE(LitAt(-10, -10));
}

}  // namespace
