/*
 * Checks circles: sampling, measures, snap points, grips, hit tests, offset, break, trim, uneven
 * scaling, the stored record and the circles in a new document's arrowhead blocks. The fixture
 * makes circles and cutting lines against one document. Setters, grips and offset change the
 * circle in place, whereas break, trim and uneven scaling leave it alone and put new entities in a
 * vector that each call refills. Pointers taken from that vector therefore last only until the
 * next such call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "EntityTestUtil.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEllipse.h"
#include "VxEntityTypes.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"

namespace {

class CircleTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }
  std::unique_ptr<TVxCircle> MakeCircle(TPoint2D C, double R) {
    auto E = CreateEntity<TVxCircle>(&Doc, false);
    E->SetXData(TCircle2D{C, R});
    return E;
  }
  std::unique_ptr<TVxLine> MakeLine(TPoint2D P1, TPoint2D P2) {
    auto L = CreateEntity<TVxLine>(&Doc, false);
    L->SetXData(TSegment2D{P1, P2});
    return L;
  }
  TVxDocument Doc;
};

void ExpectPoint(const TPoint2D& P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-9);
  EXPECT_NEAR(P.Y, Y, 1e-9);
}

// Null when the entity is not an arc; the pointer is borrowed from the unique_ptr.
const TVxArc* AsArc(const std::unique_ptr<TVxEntity>& E) {
  return dynamic_cast<const TVxArc*>(E.get());
}

}  // namespace

TEST_F(CircleTest, ChordCountFollowsTheRadiusInPixels) {
  TVxAxes Axes;
  SetTenPixelView(Axes);
  // Radius 100 pixels: Trunc(0.3222 x Sqrt(800 x 100)) = 91, raised to 92.
  auto C = MakeCircle({5, 5}, 10);
  C->Update(&Axes);
  // The closed outline repeats its first point, so 92 chords need 93 points. As 92 divides by 4,
  // evenly spaced points also fall on the four quadrants.
  EXPECT_EQ(C->SamplePoints().size(), 93u);
  ExpectPoint(C->SamplePoints().front(), 15, 5);
  ExpectPoint(C->SamplePoints().back(), 15, 5);
  // A few pixels across: still 8 chords.
  auto Small = MakeCircle({5, 5}, 0.05);
  // The radius is half a pixel and the formula gives only Trunc(0.3222 x Sqrt(400)) = 6, so the
  // lower limit of 8 applies.
  Small->Update(&Axes);
  EXPECT_EQ(Small->SamplePoints().size(), 9u);
}

TEST_F(CircleTest, MeasuresAndTheirSetters) {
  auto C = MakeCircle({1, 2}, 3);
  C->SetDiameter(10);
  EXPECT_DOUBLE_EQ(C->Radius(), 5);
  // Zero and negative areas are ignored without an exception, so the radius stays 5.
  C->SetArea(0);
  C->SetArea(-4);
  EXPECT_DOUBLE_EQ(C->Radius(), 5);
  // The radius is the root of area over pi: Sqrt(4) = 2.
  C->SetArea(M_PI * 4);
  EXPECT_NEAR(C->Radius(), 2, 1e-12);
  C->SetCircumference(2 * M_PI * 7);
  EXPECT_NEAR(C->Radius(), 7, 1e-12);
  // A zero radius is ignored in the same way as a zero area.
  C->SetRadius(0);
  EXPECT_NEAR(C->Radius(), 7, 1e-12);
}

TEST_F(CircleTest, SnapPointsAreTheCentreAndFourQuadrants) {
  auto C = MakeCircle({1, 2}, 3);
  TVxOSnapPointArray P;
  C->GetOSnapPoints(P);
  ASSERT_EQ(P.size(), 5u);
  // Mode 4 marks the centre and 16 a quadrant, the same numbers the arcs use.
  EXPECT_EQ(P[0].Mode, 4);
  ExpectPoint(P[0].Point, 1, 2);
  // The order is top, left, bottom, right: counter-clockwise from 90 degrees, with the point at 0
  // degrees last.
  const double Expect[4][2] = {{1, 5}, {-2, 2}, {1, -1}, {4, 2}};
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(P[I + 1].Mode, 16);
    ExpectPoint(P[I + 1].Point, Expect[I][0], Expect[I][1]);
  }
}

TEST_F(CircleTest, GripsMoveTheCentreOrSetTheRadius) {
  auto C = MakeCircle({1, 2}, 3);
  TVxGripPointArray G;
  C->GetGripPoints(G);
  ASSERT_EQ(G.size(), 5u);
  ExpectPoint(G[2].Point, 1, 5);
  // A quadrant grip sets the radius to its distance from the centre: from (1, 2) to (1, 6) is 4.
  G[2].Point = TPoint2D{1, 6};
  EXPECT_TRUE(C->MoveGripPoint(G[2]));
  EXPECT_DOUBLE_EQ(C->Radius(), 4);
  // Grip 0 is the centre, and dragging it moves the circle.
  G[0].Point = TPoint2D{3, 3};
  EXPECT_TRUE(C->MoveGripPoint(G[0]));
  ExpectPoint(C->Center(), 3, 3);
}

TEST_F(CircleTest, HitAtTheCentreOnTheCurveAndInsideWhenFilled) {
  // Without a view the aperture is the pixel count.
  auto C = std::make_unique<TVxCircle>();
  C->SetXData(TCircle2D{{0, 0}, 100});
  // The aperture in drawing units here. The curve is hit at 100 + 3.6 and missed at 100 + 4.4.
  const double A = 4;
  EXPECT_TRUE(C->HitTest({0, 0}));
  EXPECT_TRUE(C->HitTest({100 + A * 0.9, 0}));
  EXPECT_FALSE(C->HitTest({100 + A * 1.1, 0}));
  // An unfilled circle is hit at its centre and on its curve, but not between them.
  EXPECT_FALSE(C->HitTest({50, 0}));
  C->SetFilled(true);
  EXPECT_TRUE(C->HitTest({50, 0}));
}

TEST_F(CircleTest, OffsetTowardsAndAwayFromTheCentre) {
  auto C = MakeCircle({0, 0}, 5);
  EXPECT_FALSE(C->Offset(5, {1, 0}));  // inwards to nothing
  EXPECT_FALSE(C->Offset(7, {1, 0}));  // past the centre
  EXPECT_DOUBLE_EQ(C->Radius(), 5);
  // The point (1, 0) is inside, so the radius shrinks: 5 - 2 = 3. The point (20, 0) is outside and
  // enlarges it: 3 + 5 = 8.
  EXPECT_TRUE(C->Offset(2, {1, 0}));
  EXPECT_DOUBLE_EQ(C->Radius(), 3);
  EXPECT_TRUE(C->Offset(5, {20, 0}));
  EXPECT_DOUBLE_EQ(C->Radius(), 8);
}

TEST_F(CircleTest, BrokenByTwoPicksLeavesOneArc) {
  auto C = MakeCircle({0, 0}, 5);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // The span from 90 degrees counter-clockwise to 180 degrees goes.
  C->BreakAt({0, 7}, {-9, 0}, Out);
  ASSERT_EQ(Out.size(), 1u);
  const TVxArc* A = AsArc(Out[0]);
  ASSERT_NE(A, nullptr);
  EXPECT_NEAR(A->StartAngle(), 180, 1e-9);
  EXPECT_NEAR(A->EndAngle(), 90, 1e-9);
  EXPECT_DOUBLE_EQ(A->Radius(), 5);
  EXPECT_EQ(A->ArcKind(), akCurve);
  // Two picks in the same direction give nothing.
  C->BreakAt({0, 7}, {0, 9}, Out);
  EXPECT_TRUE(Out.empty());
}

TEST_F(CircleTest, TrimRemovesTheSpanAroundThePickAlsoAcrossZero) {
  auto C = MakeCircle({0, 0}, 5);
  auto L = MakeLine({-10, 0}, {10, 0});
  // Holds a bare pointer to the line, so L must outlive the calls to Trim.
  const TVxEntityArray Bounds{L.get()};
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // Pick at 90 degrees: the upper half goes.
  C->Trim(Bounds, {0, 6}, Out);
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_NEAR(AsArc(Out[0])->StartAngle(), 180, 1e-9);
  EXPECT_NEAR(FixAngle(AsArc(Out[0])->EndAngle()), 0, 1e-9);
  // Pick at 300 degrees, after the last crossing: the span from 180
  // through 270 to 360 goes, the upper half stays.
  C->Trim(Bounds, {2, -4}, Out);
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_NEAR(FixAngle(AsArc(Out[0])->StartAngle()), 0, 1e-9);
  EXPECT_NEAR(AsArc(Out[0])->EndAngle(), 180, 1e-9);
}

TEST_F(CircleTest, ScaleXYGivesAnEllipseOrACircle) {
  auto C = MakeCircle({1, 1}, 2);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // The centre (1, 1) scales to (2, 1) and the radius 2 becomes 4 along x and 2 along y.
  C->ScaleXY({0, 0}, Out, 2, 1);
  ASSERT_EQ(Out.size(), 1u);
  auto* E = dynamic_cast<TVxEllipse*>(Out[0].get());
  ASSERT_NE(E, nullptr);
  EXPECT_DOUBLE_EQ(E->MajorRadius(), 4);
  EXPECT_DOUBLE_EQ(E->MinorRadius(), 2);
  ExpectPoint(E->Center(), 2, 1);
  EXPECT_TRUE(E->IsFull());
  // Equal factors keep the type a circle. The call refills Out, so E must not be used after it.
  C->ScaleXY({0, 0}, Out, 2, 2);
  auto* Twice = dynamic_cast<TVxCircle*>(Out[0].get());
  ASSERT_NE(Twice, nullptr);
  EXPECT_DOUBLE_EQ(Twice->Radius(), 4);
}

TEST_F(CircleTest, RecordBytesArePinnedAndShortRecordsFail) {
  auto C = MakeCircle({1.5, -2}, 3);
  const std::vector<uint8_t> Bytes = RecordBytes(*C);
  // The figure part, then radius, centre X and centre Y as doubles.
  ASSERT_GE(Bytes.size(), 24u);
  double D[3];
  std::memcpy(D, Bytes.data() + Bytes.size() - 24, 24);
  // Exact comparison is right here, because the doubles are stored as they are in memory, without
  // rounding.
  EXPECT_EQ(D[0], 3);
  EXPECT_EQ(D[1], 1.5);
  EXPECT_EQ(D[2], -2);
  TMemoryStream S;
  // Four bytes short cuts the last double, centre Y, in half, and loading must throw.
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size() - 4));
  S.SetPosition(0);
  TVxCircle Back;
  EXPECT_THROW(Back.LoadFromStream(S), EVxError);
}

// The arrowhead blocks of every new drawing hold their circles and arcs.
TEST_F(CircleTest, ArrowBlocksLoadTheirCirclesAndArcs) {
  TVxDocument D;
  // Counts the entities of one type in a named block. The null pointer passed as Kind only carries
  // the type to cast to and is never read. A missing block counts as 0, so the expectation fails
  // without a null access.
  auto Count = [&](const char* Name, auto* Kind) {
    using T = std::remove_pointer_t<decltype(Kind)>;
    const TVxBlock* B = D.Blocks()->FindByName(Name);
    int32_t N = 0;
    if (B)
      for (TVxEntity* E : B->Entities()->Items()) N += dynamic_cast<T*>(E) != nullptr;
    return N;
  };
  EXPECT_EQ(Count("_Dot", static_cast<TVxCircle*>(nullptr)), 1);
  EXPECT_EQ(Count("_Origin2", static_cast<TVxCircle*>(nullptr)), 2);
  EXPECT_EQ(Count("_Integral", static_cast<TVxArc*>(nullptr)), 2);
  const TVxBlock* Dot = D.Blocks()->FindByName("_Dot");
  ASSERT_NE(Dot, nullptr);
  // The dot is drawn by its first entity, a filled circle of radius 0.5.
  auto* C = dynamic_cast<TVxCircle*>(Dot->Entities()->Items().at(0));
  ASSERT_NE(C, nullptr);
  EXPECT_DOUBLE_EQ(C->Radius(), 0.5);
  EXPECT_TRUE(C->GetFilled());
}
