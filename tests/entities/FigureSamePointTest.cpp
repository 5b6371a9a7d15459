// Whether two points of one figure are one point, in every kind that asks:
// a polyline's closing vertex, a vertex added on the last one, a solid's
// third and fourth corners, the points a spline is fitted through and the
// ends of a closed B-spline's frame.  The figure's own size decides, so that
// the same figure comes out alike at the origin, at x = 100, far out and a
// few 1e-9 across.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EntityTestUtil.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxFigurePlaces.h"
#include "VxPolyline.h"
#include "VxSolid.h"

namespace {

class FigureSamePoint : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }

  // The square of a place from its corner round, ending on Last.
  static TVertexes2D Square(const TFigurePlace& F, const TPoint2D& Last) {
    return {{F.At, 0}, {F.Point(1, 0), 0}, {F.Point(1, 1), 0}, {F.Point(0, 1), 0}, {Last, 0}};
  }
  std::unique_ptr<TVxPolyline> Polyline(const TVertexes2D& V, TVxSplineFlag Kind, bool Closed) {
    auto P = CreateEntity<TVxPolyline>(&Doc, false);
    P->SetSplineFlag(Kind);
    P->SetVertexes(V);
    P->SetClosed(Closed);
    return P;
  }

  TVxDocument Doc;
};

// Each use, given the point that repeats the figure's corner (the corner
// itself, with its rounding, or a point of its own), answers with what it
// made: a count of vertexes, corners or points drawn.
struct TUse {
  const char* Name;
  std::function<size_t(const TFigurePlace&, const TPoint2D&)> Made;
};

TEST_F(FigureSamePoint, RoundingIsNoNewPointAndTheFiguresOwnDistanceIsWhereverItStands) {
  const TUse Uses[] = {
      // The closing vertex: closed on it, nothing appended.
      {"polyline closed",
       [this](const TFigurePlace& F, const TPoint2D& Last) {
         return Polyline(Square(F, Last), sfStandard, true)->Vertexes().size();
       }},
      // A vertex on the last one is refused.
      {"vertex added on the last",
       [this](const TFigurePlace& F, const TPoint2D& Again) {
         auto P = Polyline({{F.Point(1, 0), 0}, {F.Point(1, 1), 0}, {F.At, 0}}, sfStandard, false);
         P->AddVertex(TVertex2D{Again, 0}, 0, 0);
         return P->Vertexes().size();
       }},
      // A triangle's outline has four points, a quadrilateral's five.
      {"solid triangle",
       [this](const TFigurePlace& F, const TPoint2D& Fourth) {
         auto S = CreateEntity<TVxSolid>(&Doc, false);
         S->SetCorner(0, F.Point(0, 1));
         S->SetCorner(1, F.Point(1, 1));
         S->SetCorner(2, F.At);
         S->SetCorner(3, Fourth);
         return S->GetOutline().size();
       }},
      // The fit runs round the four points, not through a fifth.
      {"closed fit spline",
       [this](const TFigurePlace& F, const TPoint2D& Last) {
         return Polyline(Square(F, Last), sfFitting, true)->SamplePoints().size();
       }},
      // A fit point on the one before it is passed over.
      {"fit point repeated",
       [this](const TFigurePlace& F, const TPoint2D& Again) {
         const TVertexes2D V{{F.Point(0, 1), 0}, {F.At, 0}, {Again, 0}, {F.Point(1, 0), 0}};
         return Polyline(V, sfFitting, false)->SamplePoints().size();
       }},
      // A closed cubic B-spline's frame runs round once from its last point
      // back to its first.
      {"closed B-spline frame",
       [this](const TFigurePlace& F, const TPoint2D& Last) {
         return Polyline(Square(F, Last), sfCubic, true)->SamplePoints().size();
       }},
  };
  for (const TFigurePlace& F : FigurePlaces) {
    for (const TUse& U : Uses) {
      SCOPED_TRACE(std::string(U.Name) + " at " + F.Name);
      const size_t Exact = U.Made(F, F.At);
      EXPECT_EQ(U.Made(F, F.Noisy(F.At)), Exact);
      EXPECT_GT(U.Made(F, F.Away(F.At)), Exact);
    }
  }
}

}  // namespace
