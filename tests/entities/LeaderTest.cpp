// The leader: its arrowheads in every style (outline, fill and how far the
// path is shortened), the path straight and fitted, its vertexes and their
// refusals, the arrow settings and the dimension style they come from,
// picking with a pen width, snap points, edits, both records and damaged
// ones.
#include <gtest/gtest.h>

#include <cmath>

#include "EntityTestUtil.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLeader.h"
#include "VxLine.h"
#include "VxRect.h"
#include "VxSelection.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxDimStyles.h"
#include "util/VxError.h"

namespace {

void ExpectPoint(const TPoint2D& P, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(P.X, X, Eps);
  EXPECT_NEAR(P.Y, Y, Eps);
}

class LeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
    Doc.DimStyles()->Active()->ArrowsProp()->SetArrowSize(2.5);
    Doc.DimStyles()->Active()->ArrowsProp()->SetArrowLeader(dakClosedFilled);
  }
  TVxLeader* Leader(const TPoint2DArray& Points) {
    auto L = CreateEntity<TVxLeader>(&Doc, false);
    L->SetPoints(Points);
    TVxLeader* Raw = L.get();
    std::unique_ptr<TVxObject> Obj = std::move(L);
    EXPECT_TRUE(Model->AddEntity(Obj));
    Raw->Update(nullptr);
    return Raw;
  }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

TEST_F(LeaderTest, FilledArrowShortensThePath) {
  auto* L = Leader({{0, 0}, {10, 0}, {15, 5}});
  ASSERT_EQ(L->ArrowStyle1(), asClosedFilled);
  ASSERT_EQ(L->ArrowStyle2(), asNone);
  const auto P = L->SamplePoints();
  ASSERT_EQ(P.size(), 3u);
  ExpectPoint(P.front(), 2.5, 0);
  ExpectPoint(P.back(), 15, 5);
  const TPoint2DArray& A = L->Arrow1Shape();
  ASSERT_EQ(A.size(), 4u);
  ExpectPoint(A[0], 0, 0);
  ExpectPoint(A[1], 2.5, 0.3960, 1e-4);
  ExpectPoint(A[2], 2.5, -0.3960, 1e-4);
  ExpectPoint(A[3], 0, 0);
  EXPECT_EQ(L->ArrowFill1(), 3);
  EXPECT_TRUE(L->Arrow2Shape().empty());
  // Without arrows the path runs through the vertexes.
  L->SetShowArrow(false);
  ExpectPoint(L->SamplePoints().front(), 0, 0);
  EXPECT_TRUE(L->Arrow1Shape().empty());
}

TEST_F(LeaderTest, EveryArrowStyle) {
  struct Case {
    TVxArrowStyle Style;
    size_t Points;
    double Cut;  // negative: the path keeps its tip
    int32_t Fill;
  } Cases[] = {
      {asClosedFilled, 4, 2, 3},
      {asClosedBlank, 4, 2, 1},
      {asClosed, 4, -1, 1},
      {asDot, 37, 1, 3},
      {asArchTick, 5, -1, 3},
      {asOblique, 2, -1, 0},
      {asOpen, 3, -1, 0},
      {asOriginIndicator, 37, -1, 1},
      {asOriginIndicator2, 37, 1, 1},
      {asRightAngle, 3, -1, 0},
      {asOpen30, 3, -1, 0},
      {asDotSmall, 37, -1, 3},
      {asDotBlank, 37, 1, 1},
      {asDotSmallBlank, 37, -1, 1},
      {asBox, 5, 1, 1},
      {asBoxFilled, 5, 1, 3},
      {asDutumTriangle, 4, 2, 1},
      {asDutumTriFilled, 4, 2, 3},
      {asIntegral, 20, -1, 0},
      {asNone, 0, -1, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Style));
    int32_t Fill = -1;
    TPoint2DArray Shape, Shape2;
    const TPoint2D End = BuildLeaderArrow({0, 0}, {0, 10}, C.Style, 2, Fill, Shape, Shape2);
    EXPECT_EQ(Shape.size(), C.Points);
    EXPECT_EQ(Fill, C.Fill);
    ExpectPoint(End, 0, C.Cut < 0 ? 0 : C.Cut);
    EXPECT_EQ(Shape2.size(), C.Style == asOriginIndicator2 ? 37u : 0u);
    // Every outline stays within reach of the tip (the corners of the widest
    // triangle, 45 degrees each side, lie 2 / cos 45 from it).
    for (const TPoint2D& P : Shape)
      EXPECT_LE(DistPointToPoint(P, {0, 0}), 2 * std::sqrt(2.0) + 1e-9);
  }
  // A leg shorter than the cut: the path starts at the neighbour.
  int32_t Fill = 0;
  TPoint2DArray Shape, Shape2;
  ExpectPoint(BuildLeaderArrow({0, 0}, {0, 1}, asClosedFilled, 2, Fill, Shape, Shape2), 0, 1);
  // Equal points: no arrowhead.
  BuildLeaderArrow({0, 0}, {0, 0}, asClosedFilled, 2, Fill, Shape, Shape2);
  EXPECT_TRUE(Shape.empty());
  // The integral sign is one S-curve through the tip.
  BuildLeaderArrow({0, 0}, {0, 10}, asIntegral, 2, Fill, Shape, Shape2);
  ExpectPoint(Shape[9], 0, 0, 1e-12);
  ExpectPoint(Shape[10], 0, 0, 1e-12);
}

TEST_F(LeaderTest, ClosedAndClosedBlankDifferOnlyInThePath) {
  auto* A = Leader({{0, 0}, {10, 0}});
  A->SetArrowStyle(0, asClosed);
  auto* B = Leader({{0, 0}, {10, 0}});
  B->SetArrowStyle(0, asClosedBlank);
  ASSERT_EQ(A->Arrow1Shape().size(), B->Arrow1Shape().size());
  for (size_t I = 0; I < A->Arrow1Shape().size(); ++I)
    ExpectPoint(A->Arrow1Shape()[I], B->Arrow1Shape()[I].X, B->Arrow1Shape()[I].Y, 0);
  ExpectPoint(A->SamplePoints().front(), 0, 0);
  ExpectPoint(B->SamplePoints().front(), 2.5, 0);
}

TEST_F(LeaderTest, SplinePathFromTheShortenedEnd) {
  auto* L = Leader({{0, 0}, {10, 5}, {20, 0}});
  L->SetSpline(true);
  const auto P = L->SamplePoints();
  ASSERT_GT(P.size(), 3u);
  ExpectPoint(P.front(), ShiftPoint({0, 0}, GetAngle({0, 0}, {10, 5}), 2.5).X,
              ShiftPoint({0, 0}, GetAngle({0, 0}, {10, 5}), 2.5).Y, 1e-9);
  ExpectPoint(P.back(), 20, 0);
  // The bounds hold the fitted curve, also where it swings out.
  const TRect2D B = L->Bounds();
  for (const TPoint2D& Q : P) {
    EXPECT_LE(Q.Y, B.Y2);
    EXPECT_GE(Q.Y, B.Y1);
  }
}

TEST_F(LeaderTest, VertexesAndTheirRefusals) {
  auto* L = Leader({{0, 0}, {10, 0}, {10, 0}, {15, 5}});
  EXPECT_EQ(L->GetPoints().size(), 3u);  // the repeated vertex dropped
  L->SetPoints({{1, 1}, {1, 1}});
  EXPECT_EQ(L->GetPoints().size(), 3u);
  TVxGripPointArray Grips;
  L->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 3u);
  TVxGripPoint G = Grips[1];
  G.Point = {15, 5};  // onto another vertex
  EXPECT_FALSE(L->MoveGripPoint(G));
  ExpectPoint(L->GetPoints()[1], 10, 0);
  G.Point = {10, 2};
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  EXPECT_TRUE(L->MoveGripPoint(G));
  ExpectPoint(L->GetPoints()[1], 10, 2);
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos + 1);
}

TEST_F(LeaderTest, ArrowSettingsAndTheDimensionStyle) {
  auto* L = Leader({{0, 0}, {10, 0}});
  TVxDimStyle* Style = Doc.DimStyles()->Active();
  EXPECT_EQ(L->DimStyle(), Style);
  for (double Bad : {0.0, -1.0, 1e-9}) {
    L->SetArrowSize(0, Bad);
    EXPECT_EQ(L->ArrowSize1(), 2.5);
  }
  L->SetArrowStyle(1, asBox);
  L->SetArrowSize(1, 4);
  L->SetArrowSize(0, 1.5);
  L->SetDimStyle(nullptr);
  EXPECT_EQ(L->DimStyle(), nullptr);
  EXPECT_EQ(L->ArrowSize1(), 1.5);
  // A style gives arrowhead 1 its leader arrow and size; arrowhead 2 stays.
  Style->ArrowsProp()->SetArrowLeader(dakDot);
  Style->ArrowsProp()->SetArrowSize(3.5);
  L->SetDimStyle(Style);
  EXPECT_EQ(L->ArrowStyle1(), asDot);
  EXPECT_EQ(L->ArrowSize1(), 3.5);
  EXPECT_EQ(L->ArrowStyle2(), asBox);
  EXPECT_EQ(L->ArrowSize2(), 4);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(L->DimStyle(), nullptr);
  EXPECT_EQ(L->ArrowSize1(), 1.5);
  EXPECT_EQ(L->ArrowStyle1(), asClosedFilled);
  // Registering again (a paste, an undone erase) keeps the leader's own
  // arrows; only joining a drawing takes the drawing's style.
  L->SetArrowSize(0, 1.75);
  L->SetDocument(&Doc, false);
  L->SetDocument(&Doc, true);
  EXPECT_EQ(L->ArrowSize1(), 1.75);
}

TEST_F(LeaderTest, PickingWithAndWithoutAPenWidth) {
  auto* L = Leader({{0, 0}, {10, 0}, {10, 10}});
  const double Ap = VxPickAperture(L->GetAxes(nullptr), TVxSelection::Aperture);
  ASSERT_LT(Ap, 1);
  EXPECT_TRUE(L->HitTest({5, 0}));
  EXPECT_TRUE(L->HitTest({5, Ap * 0.9}));
  EXPECT_FALSE(L->HitTest({5, Ap * 1.1}));
  EXPECT_FALSE(L->HitTest({5, 5}));
  L->SetPenWidth(2);
  EXPECT_TRUE(L->HitTest({5, 0.5}));
  EXPECT_TRUE(L->HitTest({5, 1 + Ap * 0.9}));
  EXPECT_FALSE(L->HitTest({5, 1 + Ap * 1.1}));
  // An open leader has no closing edge from its last vertex to its first.
  EXPECT_FALSE(L->HitTest({5, 5}));
  // The filled arrowhead is picked inside.
  EXPECT_TRUE(L->HitTest({0.3, 0}));
  // The snap points: ends at the vertexes, then the mid points.
  TVxOSnapPointArray Snaps;
  L->GetOSnapPoints(Snaps);
  ASSERT_EQ(Snaps.size(), 5u);
  EXPECT_EQ(Snaps[3].Mode, 2);
  ExpectPoint(Snaps[4].Point, 10, 5);
  TPoint2DArray Feet;
  L->GetPerpendicularPoints({4, 3}, Feet);
  ASSERT_EQ(Feet.size(), 1u);
  ExpectPoint(Feet[0], 4, 0);
  // A line across the leader meets it.
  auto Line = CreateEntity<TVxLine>(&Doc, false);
  Line->SetXData(TSegment2D{{5, -5}, {5, 5}});
  std::unique_ptr<TVxObject> Obj = std::move(Line);
  auto* Raw = dynamic_cast<TVxLine*>(Obj.get());
  ASSERT_TRUE(Model->AddEntity(Obj));
  TPoint2DArray X;
  L->Intersect(Raw, X);
  ASSERT_EQ(X.size(), 1u);
  ExpectPoint(X[0], 5, 0);
  Raw->Intersect(L, X);
  ASSERT_EQ(X.size(), 1u);
  // A rectangle on the chord from the last vertex back to the first meets
  // no edge of the leader.
  auto Rect = CreateEntity<TVxRect>(&Doc, false);
  Rect->SetCenterX(5);
  Rect->SetCenterY(5);
  Rect->SetWidth(2);
  Rect->SetHeight(2);
  std::unique_ptr<TVxObject> RectObj = std::move(Rect);
  auto* OnChord = dynamic_cast<TVxRect*>(RectObj.get());
  ASSERT_TRUE(Model->AddEntity(RectObj));
  L->Intersect(OnChord, X);
  EXPECT_TRUE(X.empty());
}

TEST_F(LeaderTest, EditsMoveTheVertexesOnly) {
  auto* L = Leader({{0, 0}, {10, 0}, {10, 10}});
  L->SetArrowSize(0, 1.5);
  ASSERT_TRUE(L->Rotate({0, 0}, 90));
  ExpectPoint(L->GetPoints()[2], -10, 10);
  ASSERT_TRUE(L->Mirror({0, 0}, {0, 1}));
  ExpectPoint(L->GetPoints()[2], 10, 10);
  ASSERT_TRUE(L->Scale({0, 0}, 2));
  ExpectPoint(L->GetPoints()[1], 0, 20);
  EXPECT_EQ(L->ArrowSize1(), 1.5);
  EXPECT_FALSE(L->Scale({0, 0}, 1));
  std::vector<std::unique_ptr<TVxEntity>> Out;
  L->ScaleXY({0, 0}, Out, 0.5, 2);
  ASSERT_EQ(Out.size(), 1u);
  auto* S = dynamic_cast<TVxLeader*>(Out[0].get());
  ASSERT_NE(S, nullptr);
  ExpectPoint(S->GetPoints()[2], 10, 40);
  EXPECT_EQ(S->ArrowSize1(), 1.5);
  ExpectPoint(L->GetPoints()[2], 20, 20);
  Out.clear();
  L->ScaleXY({0, 0}, Out, 0, 2);
  EXPECT_TRUE(Out.empty());
}

TEST_F(LeaderTest, RecordsKeepEverySetting) {
  auto* L = Leader({{0, 0}, {10, 0}, {15, 5.25}});
  L->SetSpline(true);
  L->SetArrowStyle(1, asIntegral);
  L->SetArrowSize(1, 3.75);
  TVxXmlNode Node;
  L->SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("Points"), "(0,0);(10,0);(15,5.25)");
  EXPECT_EQ(Node.GetAttribute("ArrowStyle2"), "18");
  auto X = CreateEntity<TVxLeader>(&Doc, false);
  X->LoadFromXml(&Node);
  ASSERT_EQ(X->GetPoints().size(), 3u);
  for (size_t I = 0; I < 3; ++I)
    ExpectPoint(X->GetPoints()[I], L->GetPoints()[I].X, L->GetPoints()[I].Y, 0);
  EXPECT_TRUE(X->Spline());
  EXPECT_EQ(X->ArrowStyle2(), asIntegral);
  EXPECT_EQ(X->ArrowSize2(), 3.75);
  // Absent attributes read as the defaults; a damaged style number too.
  TVxXmlNode Bare;
  Bare.SetAttribute("ArrowStyle", "77");
  auto D = CreateEntity<TVxLeader>(&Doc, false);
  D->LoadFromXml(&Bare);
  EXPECT_TRUE(D->GetPoints().empty());
  EXPECT_TRUE(D->ShowArrow());
  EXPECT_EQ(D->ArrowStyle1(), asClosedFilled);
  EXPECT_EQ(D->ArrowStyle2(), asNone);
  EXPECT_EQ(D->ArrowSize2(), 2.5);
  // The stream keeps the stored arrows, not the style's.
  L->SetArrowSize(0, 1.25);
  const auto Bytes = RecordBytes(*L);
  auto S = CreateEntity<TVxLeader>(&Doc, false);
  TMemoryStream M;
  M.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  M.SetPosition(0);
  S->LoadFromStream(M);
  EXPECT_EQ(S->ArrowSize1(), 1.25);
  EXPECT_EQ(S->DimStyle(), L->DimStyle());
  EXPECT_EQ(RecordBytes(*S), Bytes);
}

TEST_F(LeaderTest, DamagedRecordsFailCleanly) {
  auto* L = Leader({{0, 0}, {10, 0}, {15, 5}});
  const auto Bytes = RecordBytes(*L);
  // Cut short anywhere in its own fields.
  for (size_t Cut : {Bytes.size() - 1, Bytes.size() - 5, Bytes.size() - 20, Bytes.size() - 40}) {
    auto E = CreateEntity<TVxLeader>(&Doc, false);
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Cut));
    S.SetPosition(0);
    EXPECT_THROW(E->LoadFromStream(S), EVxError) << Cut;
  }
  // An arrow style out of range, and a vertex count beyond the bytes left.
  auto BadStyle = Bytes;
  BadStyle[BadStyle.size() - 4] = 20;
  const size_t CountAt = Bytes.size() - 4 - 4 - 8 - 8 - 1 - 1 - 3 * 16 - 4;
  auto BadCount = Bytes;
  BadCount[CountAt + 3] = 0x40;
  for (const auto* B : {&BadStyle, &BadCount}) {
    auto E = CreateEntity<TVxLeader>(&Doc, false);
    TMemoryStream S;
    S.WriteBuffer(B->data(), static_cast<int64_t>(B->size()));
    S.SetPosition(0);
    EXPECT_THROW(E->LoadFromStream(S), EVxError);
  }
}
