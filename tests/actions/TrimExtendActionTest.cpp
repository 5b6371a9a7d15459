// Trim and extend: boundaries selected before or inside the command, cuts
// and extensions at both ends of lines and on circles and arcs, refusals,
// and one undo step per run.
#include <functional>

#include "ModifyFixture.h"
#include "VxActionExtend.h"
#include "VxEllipse.h"
#include "VxRay.h"
#include "VxRect.h"
#include "VxSpline.h"
#include "VxXLine.h"

namespace {

using TrimExtendActionTest = ModifyTest;

TEST_F(TrimExtendActionTest, TrimCutsBetweenTheNearestBoundariesAndAtBothEnds) {
  TVxLine* Long = AddLine(0, 0, 30, 0);
  TVxLine* B1 = AddLine(10, -5, 10, 5);
  TVxLine* B2 = AddLine(20, -5, 20, 5);
  TVxCircle* C = AddCircle({15, 20}, 3);
  AddLine(10, 20, 20, 20);  // through the circle
  Layout->SelectEntity(B1);
  Layout->SelectEntity(B2);
  Layout->SelectEntity(Entities()->Items().back());
  const int32_t Groups = Undo->GetUndoCount();
  Type("trim");
  EXPECT_EQ(CmdLine.Prompt, "选择要裁剪的对象");
  Click(15, 0);  // the middle of the long line
  EXPECT_EQ(Entities()->IndexOf(Long), -1);
  Type("");
  EXPECT_EQ(LastLog(), "需要点.");
  Type("abc");
  EXPECT_EQ(LastLog(), "无效的点.");
  EXPECT_EQ(CmdLine.Prompt, "选择要裁剪的对象");
  Type("5,0");  // the left piece has one boundary: nothing would be left
  EXPECT_EQ(LastLog(), "不能裁剪这个对象.");
  Click(15, 23);  // the circle's upper half goes
  Click(15, 10);  // nothing there
  Click(0, 0, mbRight);
  EXPECT_FALSE(Running());
  std::vector<TSegment2D> S;
  for (TVxLine* L : All<TVxLine>())
    if (Near(L->Segment().P1.Y, 0) && Near(L->Segment().P2.Y, 0)) S.push_back(L->Segment());
  ASSERT_EQ(S.size(), 2u);
  EXPECT_TRUE(SamePoint(S[0].P1, {0, 0}));
  EXPECT_TRUE(SamePoint(S[0].P2, {10, 0}));
  EXPECT_TRUE(SamePoint(S[1].P1, {20, 0}));
  EXPECT_TRUE(SamePoint(S[1].P2, {30, 0}));
  EXPECT_EQ(Entities()->IndexOf(C), -1);
  ASSERT_EQ(All<TVxArc>().size(), 1u);
  TVxArc* A = All<TVxArc>()[0];
  EXPECT_TRUE(Near(A->StartAngle(), 180));
  EXPECT_TRUE(Near(A->EndAngle(), 360) || Near(A->EndAngle(), 0));
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(LastGroup(), "trim");
  Doc->Undo();
  EXPECT_EQ(All<TVxCircle>().size(), 1u);
  EXPECT_EQ(All<TVxLine>().size(), 4u);
}

TEST_F(TrimExtendActionTest, TrimWithoutCurvesAmongTheSelectionEndsOnEnter) {
  AddPoint({0, 0});
  Type("trim");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Click(0, 0);
  Type("");
  EXPECT_FALSE(Running());
}

TEST_F(TrimExtendActionTest, ExtendReachesTheNearestBoundaryAtEitherEnd) {
  TVxLine* L = AddLine(10, 0, 20, 0);
  AddLine(0, -5, 0, 5);
  AddLine(30, -5, 30, 5);
  AddCircle({50, 0}, 5);
  TVxArc* A = AddArc({0, 20}, 10, 0, 90);
  Type("extend");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  // A crossing window over the verticals and the circle.
  Click(56, 3);
  Click(-1, 2);
  Click(0, 0, mbRight);
  EXPECT_EQ(CmdLine.Prompt, "选择要拉伸的对象");
  Click(18, 0);
  EXPECT_TRUE(SamePoint(L->Segment().P2, {30, 0}));
  Type("12,0");
  EXPECT_TRUE(SamePoint(L->Segment().P1, {0, 0}));
  Click(29, 0);  // on to the circle
  EXPECT_TRUE(SamePoint(L->Segment().P2, {45, 0}));
  Click(0, 30);  // the arc's end at 90 degrees meets no boundary
  EXPECT_EQ(LastLog(), "不能拉伸这个对象.");
  EXPECT_TRUE(Near(A->EndAngle(), 90));
  Click(0, 0, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastGroup(), "extend");
  Doc->Undo();
  EXPECT_TRUE(SamePoint(L->Segment().P1, {10, 0}));
  EXPECT_TRUE(SamePoint(L->Segment().P2, {20, 0}));
}

// Every kind trim takes, picked where a cutting edge crosses it and where
// none does: an entity no edge crosses is refused and left as it was, the
// closed outlines too.
TEST_F(TrimExtendActionTest, WhatNoEdgeCrossesIsRefusedAndLeftWhole) {
  struct TKind {
    const char* Name;
    std::function<TVxEntity*()> Add;
    const char* Pick;
    bool Trims;  // where an edge crosses it
  };
  const auto Rect = [&](double Corner) {
    auto E = CreateEntity<TVxRect>(Doc.get(), false);
    E->SetCenter({15, 15});
    E->SetWidth(30);
    E->SetHeight(30);
    if (Corner > 0) E->SetCornerRadius(Corner);
    return Add(std::move(E));
  };
  const auto Ellipse = [&](double A1, double A2) { return AddEllipse({15, 0}, 12, 8, A1, A2); };
  const TVertexes2D Open{{{0, 0}, 0}, {{30, 0}, 0}, {{30, 20}, 0}};
  const TVertexes2D OpenBulged{{{0, 0}, 0}, {{30, 0}, 0.5}, {{30, 20}, 0}};
  const TVertexes2D Square{{{0, 0}, 0}, {{30, 0}, 0}, {{30, 30}, 0}, {{0, 30}, 0}};
  const TVertexes2D SquareBulged{{{0, 0}, 0}, {{30, 0}, 0.4}, {{30, 30}, 0}, {{0, 30}, 0}};
  const TKind Kinds[] = {
      {"line", [&] { return AddLine(0, 0, 30, 0); }, "20,0", true},
      {"arc",
       [&] {
         return AddArc({15, 0}, 10, 0, 180);
       },
       "22.071068,7.071068", true},
      {"circle",
       [&] {
         return AddCircle({15, 0}, 10);
       },
       "22.071068,7.071068", true},
      {"ellipse", [&] { return Ellipse(0, 360); }, "27,0", true},
      {"elliptical arc", [&] { return Ellipse(0, 180); }, "23.485281,5.656854", true},
      {"open polyline", [&] { return AddPolyline(Open, false); }, "20,0", true},
      {"open bulged polyline", [&] { return AddPolyline(OpenBulged, false); }, "20,0", true},
      {"closed polyline", [&] { return AddPolyline(Square, true); }, "20,0", true},
      {"closed bulged polyline", [&] { return AddPolyline(SquareBulged, true); }, "20,0", true},
      {"rectangle", [&] { return Rect(0); }, "20,0", true},
      {"rounded rectangle", [&] { return Rect(5); }, "20,0", true},
      // A spline has no trim of its own: refused, crossed or not.
      {"spline",
       [&] {
         auto E = CreateEntity<TVxSpline>(Doc.get(), false);
         E->SetFittingPoints({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
         return Add(std::move(E));
       },
       "20,0", false},
      {"ray",
       [&] {
         auto E = CreateEntity<TVxRay>(Doc.get(), false);
         E->SetXData(TRay2D{{0, 0}, 0});
         E->TakeViewRect();
         return Add(std::move(E));
       },
       "20,0", true},
      {"construction line",
       [&] {
         auto E = CreateEntity<TVxXLine>(Doc.get(), false);
         E->SetXData(TLine2D{{0, 0}, {1, 0}});
         E->TakeViewRect();
         return Add(std::move(E));
       },
       "20,0", true},
  };
  for (const TKind& K : Kinds) {
    for (const bool Crossed : {true, false}) {
      const std::string Case = std::string(K.Name) + (Crossed ? ", crossed" : ", not crossed");
      NewDrawing();
      TVxEntity* E = K.Add();
      // The edge: a line across the entity, or a small circle that meets
      // nothing (inside the closed outlines).
      TVxEntity* Edge = Crossed ? static_cast<TVxEntity*>(AddLine(15, -50, 15, 50))
                                : static_cast<TVxEntity*>(AddCircle({15, 15}, 2));
      const std::string Was = EntityBytes(*E);
      Layout->SelectEntity(Edge);
      Type("trim");
      ASSERT_EQ(CmdLine.Prompt, "选择要裁剪的对象") << Case;
      Type(K.Pick);
      const bool Trimmed = Crossed && K.Trims;
      if (Trimmed) {
        EXPECT_EQ(Entities()->IndexOf(E), -1) << Case;
        EXPECT_GE(Count(), 2u) << Case;  // the edge and the pieces left
        EXPECT_NE(LastLog(), "不能裁剪这个对象.") << Case;
      } else {
        EXPECT_EQ(LastLog(), "不能裁剪这个对象.") << Case;
        ASSERT_NE(Entities()->IndexOf(E), -1) << Case;
        EXPECT_EQ(Count(), 2u) << Case;
        EXPECT_EQ(EntityBytes(*E), Was) << Case;
      }
      Click(0, 0, mbRight);
      EXPECT_FALSE(Running()) << Case;
    }
  }
}

}  // namespace
