// Rotate, scale and mirror: the measured value of a clicked point, typed
// angles and factors (used also while the cursor rests on the base point),
// the copy keyword, and the copies of mirror.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "ModifyFixture.h"
#include "VxActionRotate.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxEditFit.h"
#include "VxGeo2DMeasure.h"
#include "VxGeo2DRange.h"
#include "VxPolyline.h"
#include "VxStreams.h"
#include "VxText.h"
#include "VxActionScale.h"

namespace {

using TransformActionTest = ModifyTest;

TEST_F(TransformActionTest, RotateByAPointAboveTheBaseTurnsNinetyDegrees) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  TVxInsert* I = AddInsert({5, 5});
  Layout->SelectEntity(L);
  Layout->SelectEntity(I);
  Type("rotate");
  EXPECT_TRUE(CmdLine.Logged("选择对象:2 found"));
  Click(0, 0);
  EXPECT_EQ(CmdLine.Prompt, "指定旋转角度或 [复制(C)]:");
  Click(0, 0);  // on the base point: ignored
  EXPECT_TRUE(Running());
  Type("3,3");
  EXPECT_EQ(LastLog(), "需要点或选项关键字.");
  Click(0, 7);
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "指定旋转角度或 [复制(C)]:: (0.0000, 7.0000)");
  EXPECT_TRUE(SamePoint(L->Segment().P2, {0, 10}));
  EXPECT_TRUE(NearPoint(I->Position(), {-5, 5}));
  EXPECT_TRUE(Near(I->Rotation(), 120));
  EXPECT_EQ(LastGroup(), "rotate");
}

TEST_F(TransformActionTest, TypedAngleIsUsedWhileTheCursorRestsOnTheBasePoint) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  Layout->SelectEntity(L);
  Type("rotate");
  Type("0,0");
  Type("30");
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog().rfind("指定旋转角度或 [复制(C)]:: 30", 0), 0u) << LastLog();
  EXPECT_TRUE(NearPoint(L->Segment().P2, {10 * std::cos(M_PI / 6), 5}));
}

TEST_F(TransformActionTest, RotateCopyKeepsTheSourcesAndAddsTurnedCopies) {
  TVxArc* A = AddArc({10, 0}, 2, 0, 90);
  Layout->SelectEntity(A);
  Type("rotate");
  Type("0,0");
  Type("c");
  EXPECT_TRUE(CmdLine.Logged("复制旋转选中的对象."));
  Type("90");
  EXPECT_FALSE(Running());
  ASSERT_EQ(All<TVxArc>().size(), 2u);
  EXPECT_TRUE(SamePoint(A->Center(), {10, 0}));
  EXPECT_TRUE(NearPoint(All<TVxArc>()[1]->Center(), {0, 10}));
  EXPECT_TRUE(Near(All<TVxArc>()[1]->StartAngle(), 90));
  Doc->Undo();
  EXPECT_EQ(Count(), 1u);
}

TEST_F(TransformActionTest, ScaleRefusesZeroAndTakesTheAbsoluteFactor) {
  TVxCircle* C = AddCircle({10, 0}, 2);
  TVxLine* L = AddLine(0, 0, 0, 4);
  Layout->SelectEntity(C);
  Layout->SelectEntity(L);
  Type("scale");
  Type("0,0");
  EXPECT_EQ(CmdLine.Prompt, "指定比例因子或 [复制(C)]");
  for (const char* Bad : {"0", "", "abc", "1,1"}) {
    const size_t Lines = CmdLine.Log.size();
    Type(Bad);
    ASSERT_EQ(CmdLine.Log.size(), Lines + 1) << Bad;
    EXPECT_EQ(LastLog(), "需要点或选项关键字.") << Bad;
  }
  Type("-2");
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "指定比例因子或 [复制(C)]: 2.0000");
  EXPECT_TRUE(SamePoint(C->Center(), {20, 0}));
  EXPECT_TRUE(Near(C->Radius(), 4));
  EXPECT_TRUE(SamePoint(L->Segment().P2, {0, 8}));
}

TEST_F(TransformActionTest, ScaleByAPointThreeUnitsAwayAndAsCopies) {
  TVxPolyline* P = AddPolyline({{1, 0}, {2, 0}, {2, 1}});
  Layout->SelectEntity(P);
  Type("scale");
  Type("0,0");
  Click(0, 3);
  EXPECT_TRUE(SamePoint(P->Vertexes()[2].Point, {6, 3}));
  Layout->SelectEntity(P);
  Type("scale");
  Type("0,0");
  Type("copy");
  EXPECT_TRUE(CmdLine.Logged("复制缩放选中的对象."));
  Type("0.5");
  ASSERT_EQ(All<TVxPolyline>().size(), 2u);
  EXPECT_TRUE(SamePoint(P->Vertexes()[2].Point, {6, 3}));
  EXPECT_TRUE(SamePoint(All<TVxPolyline>()[1]->Vertexes()[2].Point, {3, 1.5}));
}

TEST_F(TransformActionTest, MirrorAddsMirroredCopiesAndKeepsTheSources) {
  TVxLine* L = AddLine(1, 1, 4, 2);
  TVxCircle* C = AddCircle({5, 5}, 1);
  Layout->SelectEntity(L);
  Layout->SelectEntity(C);
  Type("mirror");
  EXPECT_EQ(CmdLine.Prompt, "指定镜像线的第一点");
  Type("0,0");
  EXPECT_EQ(CmdLine.Prompt, "指定镜像线的第二点");
  Type("");
  EXPECT_EQ(LastLog(), "需要点.");
  Type("@0,1");  // the Y axis
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastLog(), "指定第二点: (0.0000, 1.0000)");
  ASSERT_EQ(Count(), 4u);
  EXPECT_TRUE(SamePoint(L->Segment().P1, {1, 1}));
  EXPECT_TRUE(SamePoint(All<TVxLine>()[1]->Segment().P2, {-4, 2}));
  EXPECT_TRUE(SamePoint(All<TVxCircle>()[1]->Center(), {-5, 5}));
  EXPECT_EQ(LastGroup(), "mirror");
  Doc->Undo();
  EXPECT_EQ(Count(), 2u);
}

// A typed or clicked value that takes a coordinate past the range of
// doubles: refused with its word, the command waits for another value,
// and the drawing is as it was (no change, no copy).
struct TOutOfRangeCase {
  const char* Command;
  TSegment2D Line;
  std::vector<const char*> Inputs;  // after the command word
};

const TOutOfRangeCase OutOfRangeCases[] = {
    // The fault: a factor near the largest double.
    {"scale", {{0, 0}, {10, 0}}, {"0,0", "1e308"}},
    {"scale", {{0, 0}, {10, 0}}, {"0,0", "copy", "1e308"}},
    {"move", {{0, 0}, {1.5e308, 0}}, {"0,0", "@1e308,0"}},
    {"copy", {{0, 0}, {1.5e308, 0}}, {"0,0", "@1e308,0"}},
    {"rotate", {{0, 0}, {1.5e308, 0}}, {"-1.5e308,0", "90"}},
    {"mirror", {{0, 0}, {1.5e308, 0}}, {"-1e308,0", "@0,1"}},
};

TEST_F(TransformActionTest, ValuesPastTheRangeOfDoublesAreRefused) {
  for (const TOutOfRangeCase& C : OutOfRangeCases) {
    SCOPED_TRACE(std::string(C.Command) + " " + C.Inputs.back());
    const size_t Before = Count();
    TVxLine* L = AddLine(C.Line.P1.X, C.Line.P1.Y, C.Line.P2.X, C.Line.P2.Y);
    Layout->SelectEntity(L);
    Type(C.Command);
    for (const char* In : C.Inputs) Type(In);
    EXPECT_EQ(LastLog(), "数值超出范围.");
    EXPECT_TRUE(Running());
    ASSERT_EQ(Count(), Before + 1);
    EXPECT_EQ(L->Segment().P1.X, C.Line.P1.X);
    EXPECT_EQ(L->Segment().P2.X, C.Line.P2.X);
    EXPECT_EQ(L->Segment().P2.Y, C.Line.P2.Y);
    Click(0, 0, mbRight);
    EXPECT_FALSE(Running());
  }
}

// Arcs and circles, whose centre and radius lie beyond their drawn bounds
// or make them: each edit is refused exactly when one of the values it
// would leave passes the range, near the largest doubles and well within.
TEST_F(TransformActionTest, ArcAndCircleEditsAreRefusedExactlyWhenAValuePassesTheRange) {
  struct TCase {
    const char* Name;
    bool Arc;
    TPoint2D Center;
    double Radius;
    std::vector<const char*> Inputs;
    bool Refused;
  };
  const TCase Cases[] = {
      // A short arc near the origin of a circle about 8e307: moved by
      // 1.5e308 the arc itself stays in range, its centre does not.
      {"arc centre past", true, {8e307, 0}, 8e307, {"move", "0,0", "@1.5e308,0"}, true},
      {"arc centre within", true, {8e307, 0}, 8e307, {"move", "0,0", "@5e307,0"}, false},
      {"arc rotated", true, {8e307, 0}, 8e307, {"rotate", "0,0", "90"}, false},
      {"arc far mirrored", true, {8e307, 0}, 8e307, {"mirror", "1e308,0", "@0,1"}, true},
      {"circle scaled past", false, {0, 0}, 6e307, {"scale", "0,0", "2"}, true},
      {"circle scaled near", false, {0, 0}, 1e306, {"scale", "0,0", "50"}, false},
      {"circle moved", false, {1, 2}, 3, {"move", "0,0", "@1e300,-1e300"}, false},
  };
  // A short polyline of the given width: scaled past the range by its
  // width alone, or kept.
  for (const auto& [Width, Factor, Refused] : std::vector<std::tuple<double, const char*, bool>>{
           {1e308, "2", true}, {1e300, "2", false}}) {
    SCOPED_TRACE(std::string("polyline of width ") + std::to_string(Width));
    NewDrawing();
    TVxPolyline* P = AddPolyline({{0, 0}, {1, 0}});
    P->SetWidths({{Width, Width}, {Width, Width}});
    Layout->SelectEntity(P);
    for (const char* In : {"scale", "0,0", Factor}) Type(In);
    if (Refused) {
      EXPECT_EQ(LastLog(), "数值超出范围.");
      Click(0, 0, mbRight);
      EXPECT_EQ(P->Widths()[0].X, Width);
    } else {
      EXPECT_FALSE(Running());
      EXPECT_EQ(P->Widths()[0].X, 2 * Width);
    }
  }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewDrawing();
    TVxEntity* E = C.Arc ? static_cast<TVxEntity*>(AddArc(C.Center, C.Radius, 179.999, 180.001))
                         : AddCircle(C.Center, C.Radius);
    TMemoryStream Was;
    E->SaveToStream(Was);
    Layout->SelectEntity(E);
    for (const char* In : C.Inputs) Type(In);
    TMemoryStream Now;
    if (C.Refused) {
      EXPECT_EQ(LastLog(), "数值超出范围.");
      Click(0, 0, mbRight);
      ASSERT_EQ(Count(), 1u);
      E->SaveToStream(Now);
      EXPECT_TRUE(Now.Size() == Was.Size() &&
                  std::equal(Was.Memory(), Was.Memory() + Was.Size(), Now.Memory()));
      continue;
    }
    EXPECT_NE(LastLog(), "数值超出范围.");
    EXPECT_FALSE(Running());
    for (TVxEntity* Item : Entities()->Items()) {
      const auto* A = dynamic_cast<const TVxArc*>(Item);
      const auto* Ci = dynamic_cast<const TVxCircle*>(Item);
      const TPoint2D Center = A ? A->Center() : Ci->Center();
      const double R = A ? A->Radius() : Ci->Radius();
      EXPECT_TRUE(std::isfinite(Center.X) && std::isfinite(Center.Y) && std::isfinite(R));
      EXPECT_TRUE(VxBoundsFit(Item->Bounds()));
    }
  }
}

// The same factor that is refused after a value past the range is taken
// when the next one fits.
TEST_F(TransformActionTest, ScaleTakesAFactorThatFitsAfterOneRefused) {
  TVxLine* L = AddLine(0, 0, 10, 0);
  Layout->SelectEntity(L);
  Type("scale");
  Type("0,0");
  Type("1e308");
  EXPECT_EQ(LastLog(), "数值超出范围.");
  Type("1e300");
  EXPECT_FALSE(Running());
  EXPECT_EQ(L->Segment().P2.X, 1e301);
}

// An edit that takes every point through one map checks an entity on a
// trial copy only where its record box leaves the range: each kind with a
// record box, edited near the edge of the range, is taken or refused alike
// both ways.  Among them the nearly straight bulged side whose circle
// passes the range while its vertices and drawn arc stay within it.
TEST_F(TransformActionTest, TheShortWayAgreesWithATrialCopyAtTheEdgeOfTheRange) {
  struct TKind {
    const char* Name;
    std::function<TVxEntity*()> Make;
  };
  const TKind Kinds[] = {
      {"line", [&] { return AddLine(-1, 2, 3, 1); }},
      {"circle",
       [&] {
         return AddCircle({1, -1}, 2);
       }},
      {"arc",
       [&] {
         return AddArc({0, 0}, 50, 88, 92);
       }},
      {"polyline",
       [&] {
         return AddPolyline(TPoint2DArray{{0, 0}, {1, 0}, {1, 1}});
       }},
      {"bulge 0.005",
       [&] {
         return AddPolyline({{{0, 0}, 0.005}, {{1, 0}, 0}}, false);
       }},
      {"bulge 2e-8",
       [&] {
         return AddPolyline({{{0, 0}, 2e-8}, {{1, 0}, 0}}, false);
       }},
      {"bulge -1",
       [&] {
         return AddPolyline({{{0, 0}, -1}, {{1, 0}, 0}}, false);
       }},
      {"bulge 40",
       [&] {
         return AddPolyline({{{0, 0}, 40}, {{1, 0}, 0}}, false);
       }},
      {"closed, bulged closing side",
       [&] {
         return AddPolyline({{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0.01}, {{0, 0}, 0}}, true);
       }},
      {"wide bulged",
       [&] {
         TVxPolyline* P = AddPolyline({{{0, 0}, 0.3}, {{1, 0}, 0}}, false);
         P->SetWidths({{0.5, 0.25}, {0.5, 0.25}});
         return P;
       }},
      {"text",
       [&] {
         auto T = CreateEntity<TVxText>(Doc.get(), false);
         T->SetContents("AB");
         T->SetPosition({1, 1});
         T->SetHeight(2);
         return Add(std::move(T));
       }},
  };
  struct TEdit {
    std::string Name;
    std::function<TPoint2D(const TPoint2D&)> Map;
    std::function<void(TVxEntity*)> Change;
  };
  const auto Short = [](double V) {
    std::ostringstream S;
    S << V;
    return S.str();
  };
  std::vector<TEdit> Edits;
  for (double F : {1e300, 1e305, 1e306, 2e306, 5e306, 9e306, 1e307, 3e307, 1e308, -5e306}) {
    Edits.push_back({"scale " + Short(F),
                     [F](const TPoint2D& P) {
                       return ScalePoint({0, 0}, P, F, F);
                     },
                     [F](TVxEntity* E) {
                       E->Scale({0, 0}, F);
                     }});
  }
  // The same edits of the entity first scaled near the edge: a move, a
  // turn and a mirror there.
  const double Near = 2e306;
  for (double D : {5e306, 8e306, 1.5e308}) {
    Edits.push_back({"scaled, moved " + Short(D),
                     [Near, D](const TPoint2D& P) {
                       return MovePoint(ScalePoint({0, 0}, P, Near, Near), D, 0);
                     },
                     [Near, D](TVxEntity* E) {
                       E->Scale({0, 0}, Near);
                       E->Move(D, 0);
                     }});
  }
  Edits.push_back({"scaled, turned",
                   [Near](const TPoint2D& P) {
                     return RotatePoint({0, 0}, ScalePoint({0, 0}, P, Near, Near), 135);
                   },
                   [Near](TVxEntity* E) {
                     E->Scale({0, 0}, Near);
                     E->Rotate({0, 0}, 135);
                   }});
  Edits.push_back(
      {"scaled, mirrored",
       [Near](const TPoint2D& P) {
         return MirrorPoint(TLine2D{{4e306, 0}, {4e306, 1}}, ScalePoint({0, 0}, P, Near, Near));
       },
       [Near](TVxEntity* E) {
         E->Scale({0, 0}, Near);
         E->Mirror({4e306, 0}, {4e306, 1});
       }});
  for (const TKind& K : Kinds) {
    NewDrawing();
    IVxAxes* Axes = Layout->GetActiveAxes();
    TVxEntity* E = K.Make();
    const TVxEntityArray Sources{E};
    for (const TEdit& Ed : Edits) {
      SCOPED_TRACE(std::string(K.Name) + ", " + Ed.Name);
      EXPECT_EQ(VxAffineEditsFit(Sources, Ed.Map, Ed.Change, Axes),
                VxEditsFit(Sources, Ed.Change, Axes));
    }
  }
}

// The reproduction: the nearly straight bulged side scaled so far that its
// circle passes the range is refused; a scale that fits keeps every bulge
// exactly, whatever the factor.
TEST_F(TransformActionTest, ABulgedSideIsScaledWithItsBulgeOrRefused) {
  TVxPolyline* P =
      AddPolyline({{{0, 0}, 0.005}, {{1, 0}, -0.7}, {{3, 2}, 1e-6}, {{4, 2}, 0}}, false);
  const TVertexes2D Was = P->Vertexes();
  Layout->SelectEntity(P);
  for (const char* In : {"scale", "0,0", "5e306"}) Type(In);
  EXPECT_EQ(LastLog(), "数值超出范围.");
  Click(0, 0, mbRight);
  ASSERT_EQ(P->Vertexes().size(), Was.size());
  for (size_t I = 0; I < Was.size(); ++I) EXPECT_EQ(P->Vertexes()[I].Point.X, Was[I].Point.X);
  for (double F : {3.0, 1e-3, 0.1, 7e290, -2.5}) {
    SCOPED_TRACE(F);
    NewDrawing();
    TVxPolyline* Q = AddPolyline(Was, false);
    ASSERT_TRUE(Q->Scale({1, 1}, F));
    ASSERT_EQ(Q->Vertexes().size(), Was.size());
    for (size_t I = 0; I < Was.size(); ++I) {
      EXPECT_EQ(Q->Vertexes()[I].Bulge, Was[I].Bulge) << I;
      EXPECT_EQ(Q->Vertexes()[I].Point.X, 1 + (Was[I].Point.X - 1) * F) << I;
    }
  }
}

}  // namespace
