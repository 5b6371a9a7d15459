/*
 * Crosses primitives with entities and checks the points, then does the same for nearest points
 * and the object snap. Two stubs supply ready-made geometry, a circle and a list of children, so
 * nested entities are tested without real blocks. A third stub owns child lines and gives them to
 * the object snap. Most cases use entities without a document; the layer lock and the snap search
 * need one, because they depend on its layers and its model layout.
 */
#include <gtest/gtest.h>

#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxEntityInct.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxOSnap.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLayers.h"

namespace {

// An entity that stands for its children (as a block reference does).
class TGroup : public TVxEntity, public IVxEntityGeometry {
 public:
  void GetIntersectGeometry(TVxEntityGeometry& G) const override {
    G.Kind = egChildren;
    G.Children = Children;
  }
  // Not owned: the entities put here must outlive the group.
  TVxEntityArray Children;
};

// An entity reduced to a circle.
class TRound : public TVxEntity, public IVxEntityGeometry {
 public:
  void GetIntersectGeometry(TVxEntityGeometry& G) const override {
    G.Kind = egCircle;
    G.Circle = TCircle2D{{10, 0}, 2};
  }
};

// A block reference as the object snap sees it: its child entities.
class TSnapGroup : public TVxEntity, public IVxOSnapChildren {
 public:
  bool HasBlock() const override { return true; }
  TVxEntityArray GetSubEntities() const override {
    TVxEntityArray A;
    for (const auto& C : Children) A.push_back(C.get());
    return A;
  }
  // Children are regenerated first, because the group's bounds are then joined from theirs.
  bool DoUpdate(IVxAxes* Axes) override {
    TVxEntityArray A = GetSubEntities();
    for (TVxEntity* C : A) C->Update(Axes);
    SetBounds(GetEntityListBounds(A, false));
    return true;
  }
  // Owns the child lines; GetSubEntities hands out plain pointers that hold only while the group
  // lives.
  std::vector<std::unique_ptr<TVxEntity>> Children;
};

// Makes a line that belongs to no document, and so to no document's layer.
std::unique_ptr<TVxLine> Line(TPoint2D P1, TPoint2D P2) {
  auto L = std::make_unique<TVxLine>();
  L->SetXData({P1, P2});
  return L;
}

}  // namespace

TEST(EntityInctTest, PrimitivesAgainstALine) {
  auto L = Line({0, -5}, {0, 5});
  // The stale point shows that a call replaces the array's content: one point is left afterwards,
  // not two.
  TPoint2DArray P{{9, 9}};
  IntersectSegmentWithEntity({{-1, 1}, {1, 1}}, L.get(), P);
  ASSERT_EQ(P.size(), 1u);
  EXPECT_NEAR(P[0].Y, 1, 1e-12);
  IntersectLineWithEntity({{-1, 7}, {-2, 7}}, L.get(), P);
  EXPECT_TRUE(P.empty());  // crosses the unbounded line beyond the segment
  // From (-3, 0) a ray at 0 degrees runs right and meets x = 0; at 180 degrees it runs away from
  // the line.
  IntersectRayWithEntity({{-3, 0}, 0}, L.get(), P);
  EXPECT_EQ(P.size(), 1u);
  IntersectRayWithEntity({{-3, 0}, 180}, L.get(), P);
  EXPECT_TRUE(P.empty());
  IntersectCircleWithEntity({{0, 0}, 2}, L.get(), P);
  EXPECT_EQ(P.size(), 2u);
  // The sides at y = -1 and y = 1 cross the line. The closing side lies at x = -1, so the count is
  // 2 whether or not the polyline is closed.
  IntersectPolylineWithEntity({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, L.get(), P);
  EXPECT_EQ(P.size(), 2u);
  IntersectSegarcsWithEntity({SegmentToSegarc({{-1, 3}, {1, 3}})}, L.get(), P);
  EXPECT_EQ(P.size(), 1u);
  IntersectSegmentWithEntity({{-1, 1}, {1, 1}}, nullptr, P);
  EXPECT_TRUE(P.empty());
  TVxEntity Plain;  // no geometry: nothing
  IntersectSegmentWithEntity({{-1, 1}, {1, 1}}, &Plain, P);
  EXPECT_TRUE(P.empty());
}

TEST(EntityInctTest, ChildrenFollowedInOrderAndNested) {
  auto L = Line({5, -5}, {5, 5});
  TRound Circle;
  TGroup Inner;
  Inner.Children = {&Circle};
  TGroup Outer;
  Outer.Children = {L.get(), &Inner};
  TPoint2DArray P;
  IntersectSegmentWithEntity({{0, 0}, {20, 0}}, &Outer, P);
  ASSERT_EQ(P.size(), 3u);
  EXPECT_NEAR(P[0].X, 5, 1e-12);
  // The circle about (10, 0) with radius 2 is cut at 8 and 12. Its two points may come in either
  // order, but both follow the line's point at 5, as the line is the first child.
  EXPECT_NEAR(std::min(P[1].X, P[2].X), 8, 1e-9);
  EXPECT_NEAR(std::max(P[1].X, P[2].X), 12, 1e-9);
}

TEST(EntityInctTest, EntityIntersectionsSkipSelfKeepDuplicates) {
  auto L = Line({0, 0}, {10, 0});
  auto B = Line({4, -1}, {4, 1});
  TPoint2DArray P;
  // The entity itself and the null are passed over, while the blade listed twice gives the point
  // (4, 0) twice.
  GetEntityIntersections(L.get(), {L.get(), B.get(), nullptr, B.get()}, P);
  ASSERT_EQ(P.size(), 2u);
  EXPECT_NEAR(P[1].X, 4, 1e-12);

  // Hiding either side is enough to lose the intersection, the entity asked about as well as the
  // one in the list.
  B->SetVisible(false);
  GetEntityIntersections(L.get(), {B.get()}, P);
  EXPECT_TRUE(P.empty());
  B->SetVisible(true);
  L->SetVisible(false);
  GetEntityIntersections(L.get(), {B.get()}, P);
  EXPECT_TRUE(P.empty());
}

TEST(EntityInctTest, LockedLayerGivesNoIntersections) {
  RegisterEntityTypes();
  TVxDocument Doc;
  auto L = CreateEntity<TVxLine>(&Doc, false);
  L->SetXData({{0, 0}, {10, 0}});
  // Only the first line belongs to the document, so the lock below acts on one side of the pair;
  // the result is empty in both argument orders.
  auto B = Line({4, -1}, {4, 1});
  TPoint2DArray P;
  GetEntityIntersections(L.get(), {B.get()}, P);
  EXPECT_EQ(P.size(), 1u);
  Doc.Layers()->Standard()->SetLock(true);
  GetEntityIntersections(L.get(), {B.get()}, P);
  EXPECT_TRUE(P.empty());
  GetEntityIntersections(B.get(), {L.get()}, P);
  EXPECT_TRUE(P.empty());
}

TEST(EntityInctTest, NearestPointOnEntities) {
  auto L = Line({0, 0}, {10, 0});
  TPoint2D Foot{7, 7};
  // The foot would fall at x = 12, beyond the segment, so the nearer end (10, 0) is returned.
  EXPECT_TRUE(GetPerpendicularPointOnEntity({12, 3}, L.get(), Foot));
  EXPECT_EQ(Foot.X, 10);
  EXPECT_EQ(Foot.Y, 0);
  EXPECT_TRUE(GetPerpendicularPointOnEntity({4, -3}, L.get(), Foot));
  EXPECT_NEAR(Foot.X, 4, 1e-12);

  TPoint2DArray Perp;
  L->GetPerpendicularPoints({4, 3}, Perp);
  ASSERT_EQ(Perp.size(), 1u);
  // Unlike the nearest point above, a true perpendicular is not pulled back to an end: x = 14
  // gives nothing.
  L->GetPerpendicularPoints({14, 3}, Perp);
  EXPECT_TRUE(Perp.empty());

  TVxEntity Plain;
  // Set again so that the last check shows a failed call leaves the point untouched.
  Foot = {7, 7};
  EXPECT_FALSE(GetPerpendicularPointOnEntity({1, 1}, &Plain, Foot));
  EXPECT_FALSE(GetPerpendicularPointOnEntity({1, 1}, nullptr, Foot));
  EXPECT_EQ(Foot.X, 7);
}

TEST(EntityInctTest, NearestObjectSnapFindsTheFootOnLinesAndBlockChildren) {
  RegisterEntityTypes();
  TVxDocument Doc;
  TVxLayout* Model = Doc.Layouts()->Model();
  // 800 units over 800 pixels: one unit per pixel, so the distances below read as pixels too.
  Model->GetActiveAxes()->SetView(TVxRange{-400, 400}, TVxRange{-300, 300}, 800, 600);
  std::unique_ptr<TVxObject> L = Line({-100, 0}, {100, 0});
  ASSERT_TRUE(Model->AddEntity(L));
  auto G = std::make_unique<TSnapGroup>();
  G->Children.push_back(Line({0, 50}, {0, 150}));
  std::unique_ptr<TVxObject> GroupObj = std::move(G);
  ASSERT_TRUE(Model->AddEntity(GroupObj));
  Model->UpdateDisplayList();
  TVxObjectSnap* Snap = Model->Drafting()->ObjectSnap();
  Snap->SetModeFlags(osmNearest);

  struct TCase {
    TPoint2D Cursor;
    int32_t Mode;
    TPoint2D Found;
  } Cases[] = {
      {{37, 4}, osmNearest, {37, 0}},     // beside the line
      {{-3, 120}, osmNearest, {0, 120}},  // beside the block's child line
      {{37, 60}, 0, {0, 0}},              // nothing within the aperture
  };
  uint32_t Now = 1000;
  TVxObjectSnap::SetTickSource([&Now] { return Now; });
  for (const TCase& C : Cases) {
    Now += 1000;  // past the reuse window
    // Values no case expects, so a mode of 0 must have been written by the search.
    TPoint2D Found{-1, -1};
    int32_t Mode = -1;
    Snap->Search(std::nullopt, C.Cursor, Found, Mode);
    EXPECT_EQ(Mode, C.Mode) << C.Cursor.X << "," << C.Cursor.Y;
    if (C.Mode == 0) continue;
    EXPECT_NEAR(Found.X, C.Found.X, 1e-9);
    EXPECT_NEAR(Found.Y, C.Found.Y, 1e-9);
  }
  // The source is static and refers to the local Now, so it is dropped before that variable goes
  // away.
  TVxObjectSnap::SetTickSource(nullptr);
}
