/*
 * Checks circular arcs: their sampling, angle and area setters, snap points, hit tests,
 * transforms, trimming, extending, grips and record loading. Angles are in degrees and an arc runs
 * counter-clockwise from start to end, so a start above the end means a sweep through 0. The
 * fixture creates arcs and cutting lines against one document, and the tests compare results with
 * values worked out by hand. Operations that can yield several entities put them in a caller's
 * vector, while the others change the arc in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EntityTestUtil.h"
#include "VxArc.h"
#include "VxDocument.h"
#include "VxEllipse.h"
#include "VxEntityTypes.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"

namespace {

class ArcTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }
  std::unique_ptr<TVxArc> MakeArc(TPoint2D C, double R, double S, double E,
                                  TVxArcKind Kind = akCurve) {
    auto A = CreateEntity<TVxArc>(&Doc, false);
    A->SetXData(TArc2D{C, R, S, E, false, Kind});
    return A;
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

// Borrows from the unique_ptr, so the result is valid only while that entity lives; null for an
// entity that is not an arc.
const TVxArc* AsArc(const std::unique_ptr<TVxEntity>& E) {
  return dynamic_cast<const TVxArc*>(E.get());
}

TPoint2D At(double Angle, double R = 10) { return GetCirclePoint({0, 0}, R, Angle); }

}  // namespace

TEST_F(ArcTest, AcrossTheSeamBoundsAndChords) {
  auto A = MakeArc({0, 0}, 10, 350, 10);
  // The sweep is 10 - 350 + 360 = 20.
  EXPECT_NEAR(A->TotalAngle(), 20, 1e-12);
  // The quadrant point at 0 degrees and the centre are inside the bounds.
  EXPECT_NEAR(A->Bounds().X2, 10, 1e-12);
  // The curve itself reaches no further left than 10 x cos 10 = 9.85, so the 0 comes from the
  // centre.
  EXPECT_NEAR(A->Bounds().X1, 0, 1e-12);
  TVxAxes Axes;
  SetTenPixelView(Axes);
  // About 95 pixels of radius over 90 degrees: 22 chords.
  auto Q = MakeArc({5, 5}, 9.5, 0, 90);
  Q->Update(&Axes);
  // The number of points is one more than the number of chords.
  EXPECT_EQ(Q->SamplePoints().size(), 23u);
  // A sector runs through its centre, a chord arc back to its start.
  auto S = MakeArc({5, 5}, 9.5, 0, 90, akSector);
  S->Update(&Axes);
  // The 23 points of the curve, with the centre added before the first and after the last.
  EXPECT_EQ(S->SamplePoints().size(), 25u);
  ExpectPoint(S->SamplePoints().front(), 5, 5);
  ExpectPoint(S->SamplePoints().back(), 5, 5);
}

TEST_F(ArcTest, AngleSetters) {
  auto A = MakeArc({0, 0}, 10, 0, 90);
  // A start beyond a full turn is folded: 370 - 360 = 10.
  A->SetStartAngle(370);
  EXPECT_DOUBLE_EQ(A->StartAngle(), 10);
  // A sweep above 360 is refused with an exception, not folded as the start angle is.
  EXPECT_THROW(A->SetTotalAngle(400), EVxError);
  A->SetStartAngle(0);
  A->SetTotalAngle(360);
  // The end stays 360 here; folded to 0 it would equal the start.
  EXPECT_DOUBLE_EQ(A->EndAngle(), 360);
  A->SetStartAngle(30);
  A->SetTotalAngle(360);
  // 30 + 360 = 390 is folded to 30, so after a full sweep the start and end can be equal.
  EXPECT_DOUBLE_EQ(A->EndAngle(), 30);
  // The area of a plain curve is its sector's.
  auto Q = MakeArc({0, 0}, 2, 0, 90);
  // A quarter of the disc of radius 2: 4 x pi / 4.
  EXPECT_NEAR(Q->GetArea(), M_PI, 1e-12);
  Q->SetArcKind(akChord);
  // The chord cuts the triangle at the centre off the sector: 2 x 2 / 2 = 2.
  EXPECT_NEAR(Q->GetArea(), M_PI - 2, 1e-12);
}

TEST_F(ArcTest, SnapPointsOfTheirKinds) {
  auto A = MakeArc({0, 0}, 10, 0, 90);
  TVxOSnapPointArray P;
  A->GetOSnapPoints(P);
  // End, mid, end, centre; no quadrant strictly inside the sweep.
  ASSERT_EQ(P.size(), 4u);
  EXPECT_EQ(P[1].Mode, 2);
  ExpectPoint(P[1].Point, 7.0710678118654755, 7.0710678118654755);
  auto B = MakeArc({0, 0}, 10, 300, 100);
  B->GetOSnapPoints(P);
  // P still held four points from the first arc, so six shows that the call replaces the list. The
  // sweep from 300 to 100 has 0 and 90 degrees inside it, and these quadrants follow the four
  // usual points.
  ASSERT_EQ(P.size(), 6u);
  EXPECT_EQ(P[4].Mode, 16);
  ExpectPoint(P[4].Point, 10, 0);
  ExpectPoint(P[5].Point, 0, 10);
}

TEST_F(ArcTest, HitTestsAcrossTheSeamAndWithAPenWidth) {
  auto A = MakeArc({0, 0}, 100, 350, 10);
  EXPECT_TRUE(A->HitTest(At(0, 100)));
  EXPECT_TRUE(A->HitTest(At(5, 100)));
  EXPECT_TRUE(A->HitTest(At(355, 100)));
  EXPECT_FALSE(A->HitTest(At(20, 100)));
  EXPECT_FALSE(A->HitTest(At(180, 100)));
  A->SetPenWidth(2);
  // Half the pen width is 1, so points 0.9 outside and 0.9 inside the radius are under the stroke.
  EXPECT_TRUE(A->HitTest(At(2, 100.9)));
  EXPECT_TRUE(A->HitTest(At(358, 99.1)));
  EXPECT_FALSE(A->HitTest(At(20, 100)));
  // An arc ending at 360 is hit at its end.
  auto B = MakeArc({0, 0}, 100, 90, 360);
  // The point lies in direction 0 while the arc is stored as 90 to 360, so the hit test has to
  // take 0 and 360 as one direction.
  EXPECT_TRUE(B->HitTest({100, 0}));
}

TEST_F(ArcTest, MirrorKeepsTheSweepRotateAndScale) {
  auto A = MakeArc({0, 0}, 10, 30, 120);
  // Mirroring about the x axis turns angle a into -a and reverses the direction. The ends must
  // therefore change places: the old end 120 becomes the start 240, and the old start 30 becomes
  // the end 330. Without the exchange the sweep would be 270.
  EXPECT_TRUE(A->Mirror({-5, 0}, {5, 0}));
  EXPECT_NEAR(A->StartAngle(), 240, 1e-9);
  EXPECT_NEAR(A->EndAngle(), 330, 1e-9);
  EXPECT_NEAR(A->TotalAngle(), 90, 1e-9);
  // The centre lies at (-10, 0) from the pivot and turns to (0, -10), which gives (10, -10). Both
  // angles grow by 90, and 330 + 90 = 420 is the same direction as 60.
  EXPECT_TRUE(A->Rotate({10, 0}, 90));
  ExpectPoint(A->Center(), 10, -10);
  EXPECT_NEAR(A->StartAngle(), 330, 1e-9);
  EXPECT_NEAR(FixAngle(A->EndAngle()), 60, 1e-9);
  EXPECT_TRUE(A->Scale({10, 0}, 2));
  ExpectPoint(A->Center(), 10, -20);
  EXPECT_DOUBLE_EQ(A->Radius(), 20);
}

TEST_F(ArcTest, OffsetTowardsAndAwayFromTheCentre) {
  auto A = MakeArc({0, 0}, 10, 0, 90);
  // The second argument only picks the side: a point nearer the centre than the curve shrinks the
  // radius, 10 - 2 = 8, and one beyond it enlarges it, 8 + 3 = 11.
  EXPECT_TRUE(A->Offset(2, At(45, 5)));
  EXPECT_DOUBLE_EQ(A->Radius(), 8);
  EXPECT_TRUE(A->Offset(3, At(45, 20)));
  EXPECT_DOUBLE_EQ(A->Radius(), 11);
  // Inwards past the centre: refused, unchanged.
  EXPECT_FALSE(A->Offset(12, At(45, 5)));
  EXPECT_DOUBLE_EQ(A->Radius(), 11);
}

TEST_F(ArcTest, TrimAndBreakAcrossTheSeam) {
  auto A = MakeArc({0, 0}, 10, 300, 60);
  auto L = MakeLine({0, 0}, {20, 0});
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // Pick at 30 degrees: the piece from the crossing at 0 to the end goes.
  A->Trim(TVxEntityArray{L.get()}, At(30), Out);
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_NEAR(AsArc(Out[0])->StartAngle(), 300, 1e-9);
  EXPECT_NEAR(FixAngle(AsArc(Out[0])->EndAngle()), 0, 1e-9);
  // Pick at 330 degrees: the piece from the start to the crossing goes.
  A->Trim(TVxEntityArray{L.get()}, At(330), Out);
  // Trim left A as it was, so this cut starts again from 300 to 60, and Out holds the new piece
  // alone.
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_NEAR(FixAngle(AsArc(Out[0])->StartAngle()), 0, 1e-9);
  EXPECT_NEAR(AsArc(Out[0])->EndAngle(), 60, 1e-9);
  // Broken at 350 and 10 degrees: two plain arcs, even from a sector.
  A->SetArcKind(akSector);
  // The span from the first pick counter-clockwise to the second goes, here 350 through 0 to 10.
  A->BreakAt(At(350), At(10), Out);
  ASSERT_EQ(Out.size(), 2u);
  EXPECT_NEAR(AsArc(Out[0])->StartAngle(), 300, 1e-9);
  EXPECT_NEAR(AsArc(Out[0])->EndAngle(), 350, 1e-9);
  EXPECT_NEAR(AsArc(Out[1])->StartAngle(), 10, 1e-9);
  EXPECT_NEAR(AsArc(Out[1])->EndAngle(), 60, 1e-9);
  EXPECT_EQ(AsArc(Out[1])->ArcKind(), akCurve);
}

TEST_F(ArcTest, ExtendToTheNearestCrossingAtThePickedEnd) {
  auto A = MakeArc({0, 0}, 10, 0, 90);
  auto L = MakeLine({-5, -20}, {-5, 20});
  // The line x = -5 meets the circle where the cosine is -0.5, at 120 and 240 degrees. The pick
  // lies near the end at 90, so that end moves to 120, the first crossing on its way.
  EXPECT_TRUE(A->Extend(TVxEntityArray{L.get()}, {1, 11}));
  EXPECT_NEAR(A->StartAngle(), 0, 1e-9);
  EXPECT_NEAR(A->EndAngle(), 120, 1e-9);
  auto Full = MakeArc({0, 0}, 10, 0, 360);
  // A full turn has no free end to lengthen.
  EXPECT_FALSE(Full->Extend(TVxEntityArray{L.get()}, {1, 11}));
}

TEST_F(ArcTest, GripsAndScaleXY) {
  auto A = MakeArc({0, 0}, 10, 0, 90);
  TVxGripPointArray G;
  A->GetGripPoints(G);
  ASSERT_EQ(G.size(), 7u);
  // The middle grip dragged to the chord's far side of a larger circle.
  G[2].Point = TPoint2D{10, 10};
  // The new arc passes through the two ends and the dragged point. The circle through (10, 0),
  // (10, 10) and (0, 10) has its centre at (5, 5).
  EXPECT_TRUE(A->MoveGripPoint(G[2]));
  ExpectPoint(A->Center(), 5, 5);
  // Collinear points change nothing but answer True.
  A->GetGripPoints(G);
  G[2].Point = GetMidPoint(G[1].Point, G[3].Point);
  // Equal record bytes show that no stored field changed, which checking the centre and radius
  // alone would not.
  const std::vector<uint8_t> Before = RecordBytes(*A);
  EXPECT_TRUE(A->MoveGripPoint(G[2]));
  EXPECT_EQ(RecordBytes(*A), Before);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  auto B = MakeArc({0, 0}, 10, 0, 90, akSector);
  B->ScaleXY({0, 0}, Out, 2, 1);
  // Unequal factors turn the arc into an ellipse with radii 10 x 2 and 10 x 1, keeping the sector
  // kind.
  auto* E = dynamic_cast<TVxEllipse*>(Out.at(0).get());
  ASSERT_NE(E, nullptr);
  EXPECT_DOUBLE_EQ(E->MajorRadius(), 20);
  EXPECT_DOUBLE_EQ(E->MinorRadius(), 10);
  EXPECT_DOUBLE_EQ(E->EndAngle(), 90);
  EXPECT_EQ(E->ArcKind(), akSector);
}

TEST_F(ArcTest, BadKindInTheRecordFails) {
  auto A = MakeArc({0, 0}, 10, 0, 90, akChord);
  std::vector<uint8_t> Bytes = RecordBytes(*A);
  int32_t Kind;
  // The kind is the last four bytes of the record. It is copied out and back with memcpy because
  // that place need not be aligned for an int32_t.
  std::memcpy(&Kind, Bytes.data() + Bytes.size() - 4, 4);
  EXPECT_EQ(Kind, 2);
  Kind = 7;
  std::memcpy(Bytes.data() + Bytes.size() - 4, &Kind, 4);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  // Writing leaves the position at the end, so the stream is rewound before loading.
  S.SetPosition(0);
  TVxArc Back;
  EXPECT_THROW(Back.LoadFromStream(S), EVxError);
}

TEST_F(ArcTest, CrossingWindowTakesAnArcLyingWhollyInsideIt) {
  // The arc's bounds take in its centre; a crossing window holding the curve
  // but not the centre still takes it.
  struct TCase {
    TPoint2D C;
    double R, S, E;
    TRect2D Window;
    bool Crossing, Taken;
  };
  // In the first three cases the curve spans x from 10 to 13.75 (-18.125 + 31.875) while the
  // centre is at -18.125. The window from 12 cuts the curve and takes it; the one ending at 5
  // holds the centre but none of the curve, and must not.
  const TCase Cases[] = {
      // Through 0 degrees, the centre far to the left of the curve.
      {{-18.125, 25},
       31.875,
       331.92751306414704,
       28.072486935852957,
       {-15, 0, 255, 115},
       true,
       true},
      {{-18.125, 25},
       31.875,
       331.92751306414704,
       28.072486935852957,
       {12, 0, 255, 115},
       true,
       true},
      {{-18.125, 25},
       31.875,
       331.92751306414704,
       28.072486935852957,
       {-40, 0, 5, 115},
       true,
       false},
      {{-10, 0}, 20, 300, 60, {-1, -40, 40, 40}, true, true},
      // Not through 0.
      {{0, 0}, 20, 30, 60, {5, 5, 40, 40}, true, true},
      {{0, 0}, 20, 30, 60, {5, 5, 15, 40}, true, true},
      {{0, 0}, 20, 30, 60, {-5, -5, 5, 5}, true, false},
      {{0, 0}, 20, 30, 60, {-40, -40, 40, 40}, false, true},
  };
  for (const TCase& C : Cases) {
    auto A = MakeArc(C.C, C.R, C.S, C.E);
    EXPECT_EQ(A->HitTestRect(C.Window, C.Crossing), C.Taken)
        << C.S << ".." << C.E << " crossing " << C.Crossing << " window " << C.Window.X1 << ","
        << C.Window.Y1 << " " << C.Window.X2 << "," << C.Window.Y2;
  }
}
