// Break: two points and one point ("1p"), the markers, refusals, a circle
// broken across its start, and one undo step.
#include <cstdio>
#include <functional>

#include "ModifyFixture.h"
#include "VxActionBreak.h"
#include "VxEllipse.h"
#include "VxRay.h"
#include "VxRect.h"
#include "VxSpline.h"
#include "VxXLine.h"
#include "geometry/VxGeo2D.h"

namespace {

class BreakActionTest : public ModifyTest {
 protected:
  // Null whenever the layout's current action is something other than the break command, so the
  // tests dereference it only while the command waits for input.
  TVxActionBreak* Cmd() const { return dynamic_cast<TVxActionBreak*>(Layout->GetCurrentAction()); }
};

TEST_F(BreakActionTest, TwoPointsTakeThePartBetweenThemAway) {
  TVxLine* L = AddLine(0, 0, 30, 0);
  // A point entity gives the click at (5, 10) something to hit that cannot be broken. That click
  // is refused with a message and the command goes on asking for an object.
  AddPoint({5, 10});
  Type("break two");
  EXPECT_FALSE(Cmd()->OnePointMode());
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Type("");
  EXPECT_EQ(LastLog(), "无效的点.");
  Click(5, 10);
  EXPECT_EQ(LastLog(), "不能打断这个对象");
  // The pick only chooses the object: the part taken out below starts at 10, the first point
  // given, and not at 15 where the line was clicked.
  Click(15, 0);
  EXPECT_TRUE(L->IsSelected());
  EXPECT_EQ(CmdLine.Prompt, "指定第一个打断点");
  Click(10, 0);
  EXPECT_TRUE(Cmd()->FirstMarker()->GetVisible());
  EXPECT_FALSE(Cmd()->FirstMarker()->GetFlag(efNormalDraw));
  EXPECT_TRUE(Cmd()->FirstMarker()->States().Has(psXCross));
  EXPECT_EQ(CmdLine.Prompt, "指定第二个打断点");
  // Read relative to the first point (10, 0), this would be (30, 0), the end of the line, and only
  // one piece would be left. The logged (20, 0) and the two pieces rule that out.
  Type("@20,0");  // absolute
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "指定第二个打断点: (20.0000, 0.0000)");
  // The pieces are new entities and the source leaves the drawing, so from here on L serves only
  // as a pointer to look up.
  EXPECT_EQ(Entities()->IndexOf(L), -1);
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  const std::vector<TSegment2D> S = Segments();
  // Of 0 to 30 the part from 10 to 20 is gone. The pieces stand in the order of the line: the
  // first ends at 10, the second starts at 20.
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
  // In this mode the pick leads straight to the prompt for the second point, with no prompt for a
  // first one. The one point typed is still logged as the first, and the second is logged as "@",
  // the same place again.
  EXPECT_EQ(CmdLine.Prompt, "指定第二个打断点");
  Type("12,0");
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "指定第二个打断点: @");
  EXPECT_TRUE(CmdLine.Logged("指定第一个打断点: (12.0000, 0.0000)"));
  const std::vector<TSegment2D> S = Segments();
  ASSERT_EQ(S.size(), 2u);
  // Both pieces meet at 12, so the line is split with no gap.
  EXPECT_TRUE(SamePoint(S[0].P2, {12, 0}));
  EXPECT_TRUE(SamePoint(S[1].P1, {12, 0}));
}

TEST_F(BreakActionTest, TheOnePointWordOnItsOwnLineBeforeThePick) {
  AddLine(0, 0, 30, 0);
  Type("break");
  // Typed in capitals where an object is asked for: the word switches the mode and leaves the pick
  // still to be made.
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
  // The points at 330 and 30 degrees on a radius of 10: (8.66, -5) and (8.66, 5). The part removed
  // runs counterclockwise from the first to the second, through 0 degrees, and leaves a single arc
  // of 300 degrees.
  const double C = 10 * std::cos(M_PI / 6), S = 5;
  Type(std::to_string(C) + "," + std::to_string(-S));  // 330 degrees
  Type(std::to_string(C) + "," + std::to_string(S));   // 30 degrees
  EXPECT_FALSE(Running());
  ASSERT_TRUE(All<TVxCircle>().empty());
  ASSERT_EQ(All<TVxArc>().size(), 1u);
  TVxArc* A = All<TVxArc>()[0];
  // std::to_string writes six decimals, so the typed points lie slightly off the circle and the
  // angles are compared with a tolerance to match.
  EXPECT_TRUE(Near(A->StartAngle(), 30, 1e-4)) << A->StartAngle();
  EXPECT_TRUE(Near(A->EndAngle(), 330, 1e-4)) << A->EndAngle();
}

TEST_F(BreakActionTest, RightClickEndsAtAnyStep) {
  AddLine(0, 0, 30, 0);
  Type("break");
  Click(15, 0);
  Click(10, 0);
  // The click comes while the second point is awaited. The first point already given has changed
  // nothing, and the line also loses the selection the pick gave it.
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
    // A function and not a finished entity, because each case must build its own in the new
    // drawing that the loop opens.
    std::function<TVxEntity*()> Add;
    std::vector<const char*> Input;  // after "break": the pick and the points
  };
  // In the first case 40 and 50 both lie past the end at 30, so both places become 30 and nothing
  // lies between them. The other open shapes do the same at one of their ends. A closed curve cut
  // at a single place would still be one piece, so it is left as it was.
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
         // The sides lie at 0 and 30, so (15, 0), both the pick and the point, is the middle of
         // the bottom side.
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
    // The line added after E gives this check its force: a copy appended to the drawing would come
    // second, while with E alone it would take index 0 too. Looking up E itself also shows that it
    // is the same object.
    EXPECT_EQ(Entities()->IndexOf(E), 0) << C.Name;
    EXPECT_EQ(EntityBytes(*E), Was) << C.Name;
  }
}

// A ray or a construction line broken at points off it: each point is
// taken at its nearest place on the line, as a line's are, so the pieces
// stay on it and keep its direction, whichever quadrant it points into and
// whichever side of it the points lie.  One undo step brings it back.
TEST_F(BreakActionTest, RaysAndConstructionLinesBreakOnTheirOwnLine) {
  const TPoint2D B{200, 150};
  struct TCase {
    const char* Name;
    const char* Word;                              // "break" or "break 1p"
    std::vector<std::pair<double, double>> Given;  // along the line, off it
  };
  const TCase Cases[] = {
      {"on either side", "break", {{20, 50}, {60, -50}}},
      {"the far point first", "break", {{60, 30}, {20, 30}}},
      {"one point", "break 1p", {{40, -25}}},
      {"one behind the base", "break", {{-30, 40}, {50, 10}}},
  };
  // Seventeen significant digits bring a double back exactly from its text, so typing the points
  // adds no error to the tight tolerances below.
  const auto Text = [](const TPoint2D& P) {
    char Buf[80];
    std::snprintf(Buf, sizeof Buf, "%.17g,%.17g", P.X, P.Y);
    return std::string(Buf);
  };
  // 90 degrees is the vertical case, and the other four angles point into one quadrant each.
  for (const bool XLine : {false, true})
    for (const double Angle : {90.0, 30.0, 120.0, 210.0, 300.0})
      for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(XLine ? "construction line " : "ray ") + std::to_string(Angle) +
                     ", " + C.Name);
        NewDrawing();
        // The window is centred on B, so the points typed around it lie in view at each angle.
        Layout->ZoomWindow(TRect2D{0, 0, 400, 300}, true);
        Layout->RegenerateIfPending();
        TVxUnboundedLine* Source;
        if (XLine) {
          auto E = CreateEntity<TVxXLine>(Doc.get(), false);
          E->SetXData(TLine2D{B, ShiftPoint(B, Angle, 100)});
          Source = Add(std::move(E));
        } else {
          auto E = CreateEntity<TVxRay>(Doc.get(), false);
          E->SetXData(TRay2D{B, Angle});
          Source = Add(std::move(E));
        }
        const std::string Was = EntityBytes(*Source);
        // N is the direction turned a quarter to the left. At 90 degrees U is (0, 1) and N is (-1,
        // 0), so At(20, 50) is (150, 170). U is read before the break, since Source leaves the
        // drawing with it.
        const TPoint2D U = Source->Direction(), N{-U.Y, U.X};
        const auto At = [&](double Along, double Off) {
          return TPoint2D{B.X + U.X * Along + N.X * Off, B.Y + U.Y * Along + N.Y * Off};
        };
        Type(C.Word);
        // 40 along lies ahead of the base, so the pick hits a ray as well as a construction line.
        Type(Text(At(40, 0)));
        ASSERT_TRUE(Source->IsSelected());
        // Near and Far are ordered along the line, not by typing: 60 then 20 gives 20 and 60. With
        // one point both are 40.
        double Near = 1e300, Far = -1e300;
        for (const auto& [Along, Off] : C.Given) {
          Type(Text(At(Along, Off)));
          Near = std::min(Near, Along);
          Far = std::max(Far, Along);
        }
        EXPECT_FALSE(Running());
        EXPECT_EQ(Entities()->IndexOf(Source), -1);
        const std::vector<TVxLine*> Lines = All<TVxLine>();
        const std::vector<TVxRay*> Rays = All<TVxRay>();
        const auto Along = [&](const TPoint2D& Base, const TPoint2D& Dir, double T, double Sign) {
          EXPECT_TRUE(NearPoint(Base, At(T, 0), 1e-9)) << Base.X << "," << Base.Y;
          EXPECT_TRUE(NearPoint(Dir, TPoint2D{U.X * Sign, U.Y * Sign}, 1e-12));
        };
        if (XLine) {
          // Outward from both places.
          ASSERT_EQ(Lines.size(), 0u);
          ASSERT_EQ(Rays.size(), 2u);
          for (TVxRay* R : Rays) {
            // A negative dot product marks the ray that runs against the source. It must start at
            // the nearer place, and the check does not depend on which ray comes first.
            const bool Back = R->Direction().X * U.X + R->Direction().Y * U.Y < 0;
            Along(R->BasePoint(), R->Direction(), Back ? Near : Far, Back ? -1 : 1);
          }
        } else {
          // The base to the nearer place, and the ray on from the farther;
          // a place behind the base is the base.
          ASSERT_EQ(Lines.size(), Near > 0 ? 1u : 0u);
          // With -30 and 50 on a ray, the piece before the break would have no length, so no line
          // is made and only the ray from 50 remains.
          ASSERT_EQ(Rays.size(), 1u);
          if (Near > 0) {
            EXPECT_TRUE(NearPoint(Lines[0]->Segment().P1, B, 1e-9));
            EXPECT_TRUE(NearPoint(Lines[0]->Segment().P2, At(Near, 0), 1e-9));
          }
          Along(Rays[0]->BasePoint(), Rays[0]->Direction(), Far, 1);
        }
        Doc->Undo();
        ASSERT_EQ(Count(), 1u);
        // The entity is fetched from the drawing again and compared by its bytes, so the check
        // does not need the undo to bring back the same object.
        EXPECT_EQ(EntityBytes(*Entities()->Items()[0]), Was);
      }
}

}  // namespace
