// Ordinate, arc-length and angular dimensions: the ordinate's leader legs
// and text, the undo step of its text point; the arc-length measurement,
// the side of its dimension arc, its leader, short arcs and suppressed
// halves, its arc grip; the four angles of two lines (across the 0/360
// seam too), their extension lines, the three-point angle and its reflex
// side; the arc point's resting place; the stored text point; damaged
// records; and a picture of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QImage>

#include "../core/DocFileTestUtil.h"
#include "EntityTestUtil.h"
#include "VxArc.h"
#include "VxBitmap.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimArcLength.h"
#include "VxDimOrdinate.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLeader.h"
#include "VxLine.h"
#include "VxPoint.h"
#include "VxSolid.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"

namespace {

// The length of a quarter circle of radius 10: 10 x pi / 2.
constexpr double QuarterOf10 = 15.707963267948966;

void ExpectPoint(const TPoint2D& P, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(P.X, X, Eps);
  EXPECT_NEAR(P.Y, Y, Eps);
}

// Builds dimensions in the model layout of one document. The helpers set the points between
// BeginUpdate and EndUpdate, hand the dimension over to the layout and update it, so that its
// child entities are ready to be inspected. The pointers they return are borrowed.
class DimensionArcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
  }
  template <class T>
  T* Add(std::unique_ptr<T> D) {
    // The bare pointer is taken before the move, which empties D. AddEntity takes a unique_ptr to
    // the base type by reference, so the pointer has to be converted into a variable first.
    T* Raw = D.get();
    std::unique_ptr<TVxObject> Obj = std::move(D);
    EXPECT_TRUE(Model->AddEntity(Obj));
    // Builds the children without a view, so sizes do not depend on pixels.
    Raw->Update(nullptr);
    return Raw;
  }
  // L is the end of the leader and X chooses whether x or y is measured. Text is centred unless
  // told otherwise, because text placed above the leader adds a fourth line to the three legs.
  TVxDimOrdinate* Ordinate(TPoint2D O, TPoint2D F, TPoint2D L, bool X, bool Centered = true) {
    auto D = CreateEntity<TVxDimOrdinate>(&Doc, false);
    D->BeginUpdate();
    if (Centered) D->TextProp()->SetVerticalPosition(vtpCentered);
    D->SetOriginPoint(O);
    D->SetDefinitionPoint(F);
    D->SetLeaderEndPoint(L);
    D->SetUseXAxis(X);
    D->EndUpdate();
    return Add(std::move(D));
  }
  // The measured arc runs counter-clockwise from E1 to E2 about C. A sets only where the dimension
  // arc is drawn.
  TVxDimArcLength* ArcLength(TPoint2D C, TPoint2D E1, TPoint2D E2, TPoint2D A) {
    auto D = CreateEntity<TVxDimArcLength>(&Doc, false);
    D->BeginUpdate();
    D->SetCenterPoint(C);
    D->SetExtLine1Point(E1);
    D->SetExtLine2Point(E2);
    D->SetArcPoint(A);
    D->EndUpdate();
    return Add(std::move(D));
  }
  // S1 to E1 and S2 to E2 are the two lines; A chooses which of the four angles at their crossing
  // is measured, and the radius of the arc.
  TVxDim2LineAngular* TwoLine(TPoint2D S1, TPoint2D E1, TPoint2D S2, TPoint2D E2, TPoint2D A) {
    auto D = CreateEntity<TVxDim2LineAngular>(&Doc, false);
    D->BeginUpdate();
    D->SetExtLine1StartPoint(S1);
    D->SetExtLine1EndPoint(E1);
    D->SetExtLine2StartPoint(S2);
    D->SetExtLine2EndPoint(E2);
    D->SetArcPoint(A);
    D->EndUpdate();
    return Add(std::move(D));
  }
  TVxDim3PointAngular* ThreePoint(TPoint2D C, TPoint2D E1, TPoint2D E2, TPoint2D A) {
    auto D = CreateEntity<TVxDim3PointAngular>(&Doc, false);
    D->BeginUpdate();
    D->SetCenterPoint(C);
    D->SetExtLine1Point(E1);
    D->SetExtLine2Point(E2);
    D->SetArcPoint(A);
    D->EndUpdate();
    return Add(std::move(D));
  }
  // Picks the children of one type out of the drawn parts, in drawing order. The pointers die when
  // the dimension rebuilds its children, so tests fetch them again after a change.
  template <class K>
  static std::vector<const K*> Children(const TVxDimension& D) {
    std::vector<const K*> R;
    for (const auto& E : D.Children())
      if (auto* C = dynamic_cast<const K*>(E.get())) R.push_back(C);
    return R;
  }
  // Null when the dimension shows no text.
  static const TVxText* TextOf(const TVxDimension& D) {
    auto T = Children<TVxText>(D);
    return T.empty() ? nullptr : T.front();
  }
  // The direction counts: a line running from B to A does not match.
  static bool HasLine(const TVxDimension& D, TPoint2D A, TPoint2D B, double Eps = 1e-9) {
    for (const TVxLine* L : Children<TVxLine>(D))
      if (IsEqualPoint(L->StartPoint(), A, Eps) && IsEqualPoint(L->EndPoint(), B, Eps)) return true;
    return false;
  }
  // The angles the dimension-arc pieces cover: the smallest start and the
  // largest end, counted counter-clockwise from From.
  static void ArcSpan(const TVxDimension& D, double From, double& Start, double& End,
                      double& Radius) {
    // Start values that the first piece replaces. With no arc among the children the radius stays
    // -1.
    Start = 1e9;
    End = -1e9;
    Radius = -1;
    for (const TVxArc* A : Children<TVxArc>(D)) {
      const TArc2D G = A->Arc();
      // Angles are taken relative to From, so that a span over 0 still has a plain smallest and
      // largest value. With From = 300, pieces from 300 to 350 and from 10 to 60 become 0 to 50
      // and 70 to 120, which gives 300 and 60.
      Start = std::min(Start, FixAngle(G.StartAngle - From));
      // The end is the relative start plus the sweep of the piece, so it cannot fall below its own
      // start.
      End = std::max(End, FixAngle(G.StartAngle - From) + FixAngle(G.EndAngle - G.StartAngle));
      Radius = G.Radius;
    }
    Start = FixAngle(Start + From);
    End = FixAngle(End + From);
  }
  // The length the text takes up along the dimension line: its box and a margin of 0.2 text
  // heights at both ends. The dimension must have a text.
  static double Gap(const TVxDimension& D) {
    return 2 * 0.2 * D.TextProp()->TextHeight() + TextOf(D)->BoxWidth();
  }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Ordinate

TEST_F(DimensionArcTest, OrdinateLeaderLegs) {
  // The feature is at (30, 10). S, the end of the first leg, lies 10 short of the leader end but
  // at least 5 from the feature; P2, where the last leg starts, lies 5 short of the leader end.
  // For the end at y = 14 this gives 15 and 9, so the legs overlap.
  struct Case {
    TPoint2D End;
    TPoint2D S, P2;
    double Rotation;
  } Cases[] = {
      {{30, 40}, {30, 30}, {30, 35}, 90},     // straight up: the first leg runs on
      {{45, 40}, {30, 30}, {45, 35}, 90},     // the sideways step
      {{30, -20}, {30, -10}, {30, -15}, 90},  // below: 270, read upright
      {{30, 14}, {30, 15}, {30, 9}, 90},      // only 4 beyond the feature
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.End.Y);
    auto* D = Ordinate({0, 0}, {30, 10}, C.End, true);
    // The x distance from the origin to the feature, whatever the leader does.
    EXPECT_NEAR(D->Measurement(), 30, 1e-12);
    ASSERT_EQ(Children<TVxLine>(*D).size(), 3u);
    EXPECT_TRUE(HasLine(*D, {30, 10}, C.S));
    EXPECT_TRUE(HasLine(*D, C.S, C.P2));
    EXPECT_TRUE(HasLine(*D, C.P2, C.End));
    const TVxText* T = TextOf(*D);
    ASSERT_NE(T, nullptr);
    EXPECT_NEAR(T->Rotation(), C.Rotation, 1e-9);
    // The text is centred half its gap beyond the leader end, upwards or downwards as the leader
    // runs.
    const double Dir = C.End.Y > 10 ? 1 : -1;
    ExpectPoint(T->Position(), C.End.X, C.End.Y + Dir * Gap(*D) / 2, 1e-9);
  }
}

TEST_F(DimensionArcTest, OrdinateAlongYAndAfterAMove) {
  auto* Y = Ordinate({0, 0}, {30, 10}, {50, 10}, false);
  EXPECT_NEAR(Y->Measurement(), 10, 1e-12);
  // The first leg ends 10 short of the leader end at x = 50.
  EXPECT_TRUE(HasLine(*Y, {30, 10}, {40, 10}));
  EXPECT_NEAR(TextOf(*Y)->Rotation(), 0, 1e-12);
  auto* X = Ordinate({0, 0}, {30, 10}, {30, 40}, true);
  ASSERT_TRUE(X->Move(10, 0));
  // The move took the feature to x = 40 but left the origin at 0, so the measurement grows with
  // it.
  EXPECT_NEAR(X->Measurement(), 40, 1e-12);
  // The text above the leader gets a line of its own under it.
  auto* A = Ordinate({0, 0}, {30, 10}, {30, 40}, true, false);
  ASSERT_EQ(A->TextProp()->VerticalPosition(), vtpAbove);
  EXPECT_EQ(Children<TVxLine>(*A).size(), 4u);
  EXPECT_TRUE(HasLine(*A, {30, 40}, {30, 40 + Gap(*A)}));
  // The text reads upwards, so the side above it is to the left of the line.
  EXPECT_LT(TextOf(*A)->Position().X, 30);
}

TEST_F(DimensionArcTest, OrdinateTurnedTextIsReachedByTheLeader) {
  auto* D = Ordinate({0, 0}, {30, 10}, {30, 40}, true);
  // An angle set explicitly replaces the 90 degrees the text takes from its leader.
  D->SetTextAngle(0);
  const TVxText* T = TextOf(*D);
  EXPECT_NEAR(T->Rotation(), 0, 1e-12);
  ExpectPoint(T->Position(), 30, 40 + Gap(*D) / 2);
  // A fourth line from the leader end up to the bottom of the turned text.
  ASSERT_EQ(Children<TVxLine>(*D).size(), 4u);
  // The reaching line is built after the three legs, so it is the last one.
  const TVxLine* Reach = Children<TVxLine>(*D).back();
  ExpectPoint(Reach->StartPoint(), 30, 40);
  EXPECT_NEAR(Reach->EndPoint().X, 30, 1e-9);
  // The position is the middle of the text, so half the box height below it is the bottom edge.
  EXPECT_NEAR(Reach->EndPoint().Y, 40 + Gap(*D) / 2 - T->BoxHeight() / 2, 1e-6);
}

TEST_F(DimensionArcTest, OrdinateTextPointIsAnUndoStep) {
  auto* D = Ordinate({0, 0}, {30, 10}, {30, 40}, true);
  // Counted after the dimension was added, so that steps recorded while adding it do not matter.
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  D->SetTextPoint({45, 50});
  // For an ordinate, setting the text point moves the leader end there.
  ExpectPoint(D->LeaderEndPoint(), 45, 50);
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos + 1);
  ASSERT_TRUE(Doc.Undo());
  ExpectPoint(D->LeaderEndPoint(), 30, 40);
}

// ---------------------------------------------------------------------------
// Arc length

TEST_F(DimensionArcTest, ArcLengthMeasuresTheCounterClockwiseArc) {
  // The measurement is taken at radius 10, where the extension points are; the radius 15 of the
  // dimension arc does not enter it.
  auto* D = ArcLength({0, 0}, {10, 0}, {0, 10}, ShiftPoint({0, 0}, 45, 15));
  EXPECT_NEAR(D->Measurement(), QuarterOf10, 1e-5);
  double S, E, R;
  ArcSpan(*D, 0, S, E, R);
  EXPECT_NEAR(S, 0, 1e-9);
  EXPECT_NEAR(E, 90, 1e-9);
  EXPECT_NEAR(R, 15, 1e-9);
  TPoint2D P1, P2;
  D->GetDimLinePoint1(P1);
  D->GetDimLinePoint2(P2);
  ExpectPoint(P1, 15, 0);
  ExpectPoint(P2, 0, 15);
  // Mirrored, the same arc is measured.
  ASSERT_TRUE(D->Mirror({0, 0}, {0, 1}));
  EXPECT_NEAR(D->Measurement(), QuarterOf10, 1e-5);
  ArcSpan(*D, 90, S, E, R);
  EXPECT_NEAR(S, 90, 1e-9);
  EXPECT_NEAR(E, 180, 1e-9);
}

TEST_F(DimensionArcTest, ArcLengthNeverDrawsOnTheOtherSideOfTheCircle) {
  // An arc point set outside the sweep goes to the nearer end.
  auto* D = ArcLength({0, 0}, {10, 0}, {0, 10}, ShiftPoint({0, 0}, 200, 15));
  EXPECT_NEAR(D->Measurement(), QuarterOf10, 1e-5);
  // 200 degrees is 110 from the end at 90 and 160 from the end at 0, so the point goes to 90 and
  // keeps its radius 15.
  ExpectPoint(D->ArcPoint(), 0, 15);
  double S, E, R;
  ArcSpan(*D, 0, S, E, R);
  EXPECT_NEAR(S, 0, 1e-9);
  EXPECT_NEAR(E, 90, 1e-9);
  // A file that holds one outside is drawn over the measured arc too.
  TVxXmlNode Node;
  D->SaveToXml(&Node);
  // The stored attribute is changed directly because SetArcPoint would bring the point back to the
  // measured arc. 225 degrees is opposite the middle of the arc.
  Node.SetAttribute("ArcPoint", Point2DToStr(ShiftPoint({0, 0}, 225, 15)));
  auto L = CreateEntity<TVxDimArcLength>(&Doc, false);
  L->LoadFromXml(&Node);
  auto* Loaded = Add(std::move(L));
  ArcSpan(*Loaded, 0, S, E, R);
  EXPECT_NEAR(S, 0, 1e-9);
  EXPECT_NEAR(E, 90, 1e-9);
  EXPECT_NEAR(R, 15, 1e-9);
  EXPECT_NEAR(Loaded->Measurement(), QuarterOf10, 1e-5);
}

TEST_F(DimensionArcTest, ArcLengthLeaderOnlyWellOutsideTheArc) {
  // One radius on either side of the 12.5 where the leader is expected to begin, for a measured
  // radius of 10.
  for (double Radius : {11.0, 15.0}) {
    SCOPED_TRACE(Radius);
    auto* D = ArcLength({0, 0}, {10, 0}, {0, 10}, ShiftPoint({0, 0}, 45, Radius));
    D->SetShowLeader(true);
    int32_t Radial = 0;
    for (const TVxLine* L : Children<TVxLine>(*D)) {
      const double A = DistPointToPoint({0, 0}, L->StartPoint());
      const double B = DistPointToPoint({0, 0}, L->EndPoint());
      // A leader starts on the dimension arc at 45 degrees and runs inwards, stopping outside the
      // measured radius 10. The extension lines lie at 0 and 90 degrees, so the angle keeps them
      // out of the count.
      if (std::fabs(A - Radius) < 1e-6 && B < Radius && B > 10 &&
          std::fabs(GetAngle({0, 0}, L->StartPoint()) - 45) < 1e-6)
        ++Radial;
    }
    EXPECT_EQ(Radial, Radius > 12.5 ? 1 : 0);
  }
}

TEST_F(DimensionArcTest, ArcLengthTooShortForItsText) {
  // The dimension arc covers 5 degrees at radius 12, about 1.05 units long.
  auto* D = ArcLength({0, 0}, {10, 0}, ShiftPoint({0, 0}, 5, 10), ShiftPoint({0, 0}, 2, 12));
  D->SetTextOverride("a long text");
  const double W = Gap(*D);
  // Checks the premise: the text needs at least 1.2 times the arc's length (12 x pi / 36), so it
  // cannot fit whatever font is in use.
  ASSERT_GE(W, 1.2 * 12 * M_PI / 36);
  // The whole arc with both arrowheads, the text past its end.
  auto Arcs = Children<TVxArc>(*D);
  // One piece means that the text did not cut the arc.
  ASSERT_EQ(Arcs.size(), 1u);
  EXPECT_NEAR(Arcs[0]->Arc().StartAngle, 0, 1e-9);
  EXPECT_NEAR(Arcs[0]->Arc().EndAngle, 5, 1e-9);
  EXPECT_EQ(Children<TVxSolid>(*D).size(), 2u);
  const TPoint2D D2 = ShiftPoint({0, 0}, 5, 12);
  // The text is beyond the second end of the arc: more than half its gap away from D2, and at an
  // angle above 5.
  EXPECT_GT(DistPointToPoint(TextOf(*D)->Position(), D2), W / 2);
  EXPECT_GT(GetAngle({0, 0}, TextOf(*D)->Position()), 5);
}

TEST_F(DimensionArcTest, ArcLengthSuppressedHalves) {
  auto* D = ArcLength({0, 0}, {10, 0}, {0, 10}, ShiftPoint({0, 0}, 45, 15));
  D->TextProp()->SetVerticalPosition(vtpCentered);
  // Centred text aligned inside sits in the arc and interrupts it, which makes the two halves this
  // test needs.
  D->TextProp()->SetInsideAlign(true);
  const size_t Full = Children<TVxArc>(*D).size();
  EXPECT_EQ(Full, 2u);  // cut by the text
  EXPECT_EQ(Children<TVxSolid>(*D).size(), 2u);
  // Takes away the half next to the first extension line with its arrowhead. The other half starts
  // past the text, beyond 45 degrees.
  D->LinesProp()->SetSuppressLine1(true);
  auto Arcs = Children<TVxArc>(*D);
  ASSERT_EQ(Arcs.size(), 1u);
  EXPECT_GT(Arcs[0]->Arc().StartAngle, 45);
  EXPECT_NEAR(Arcs[0]->Arc().EndAngle, 90, 1e-9);
  EXPECT_EQ(Children<TVxSolid>(*D).size(), 1u);
  // With both halves gone the text, the two definition points and the extension lines still
  // remain.
  D->LinesProp()->SetSuppressLine2(true);
  EXPECT_TRUE(Children<TVxArc>(*D).empty());
  EXPECT_TRUE(Children<TVxSolid>(*D).empty());
  EXPECT_NE(TextOf(*D), nullptr);
  EXPECT_EQ(Children<TVxPoint>(*D).size(), 2u);
  EXPECT_EQ(Children<TVxLine>(*D).size(), 2u);  // the extension lines
}

TEST_F(DimensionArcTest, ArcLengthArcGripAcrossAnEndMeasuresTheRest) {
  auto* D = ArcLength({0, 0}, {10, 0}, {0, 10}, ShiftPoint({0, 0}, 45, 15));
  TVxGripPointArray Grips;
  D->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 5u);
  // Grip 3 is the arc point and grip 4 the text.
  TVxGripPoint G = Grips[3];
  // 225 degrees is outside the sweep from 0 to 90, so the dimension changes over to the rest of
  // the circle, 90 to 360: three quarters.
  G.Point = ShiftPoint({0, 0}, 225, 15);
  D->MoveGripPoint(G);
  EXPECT_NEAR(D->Measurement(), 3 * QuarterOf10, 1e-5);
  // A third of the way along the new sweep (90 .. 360), at the new radius.
  ExpectPoint(D->ArcPoint(), ShiftPoint({0, 0}, 180, 15).X, ShiftPoint({0, 0}, 180, 15).Y, 1e-9);
  // The text grip switches to custom placement.
  D->GetGripPoints(Grips);
  G = Grips[4];
  G.Point = ShiftPoint({0, 0}, 300, 20);
  D->MoveGripPoint(G);
  EXPECT_EQ(D->TextProp()->HorizontalPosition(), htpCustom);
  // The arc follows the text: its radius becomes the distance of the dragged text from the centre,
  // 20.
  EXPECT_NEAR(DistPointToPoint({0, 0}, D->ArcPoint()), 20, 1e-9);
}

// ---------------------------------------------------------------------------
// Two-line angular

TEST_F(DimensionArcTest, TwoLineAngleHoldsTheArcPoint) {
  // Both lines start at the vertex (0, 0). E1 and E2 are their far ends, Arc is the picked point,
  // and Measure and Start describe the angle that holds it. For lines at 0 and 30 degrees, a pick
  // at -20 lies between the backward ray at 210 and the ray at 360, so the angle is 150 from 210.
  struct Case {
    TPoint2D E1, E2, Arc;
    double Measure, Start;
  } Cases[] = {
      {{10, 0}, {0, 10}, {5, 5}, 90, 0},
      {{10, 0}, {0, 10}, {-5, 5}, 90, 90},
      {{10, 0}, {0, 10}, {-5, -5}, 90, 180},
      {{10, 0}, {0, 10}, {5, -5}, 90, 270},
      {{10, 0}, ShiftPoint({0, 0}, 30, 10), ShiftPoint({0, 0}, 15, 6), 30, 0},
      {{10, 0}, ShiftPoint({0, 0}, 30, 10), ShiftPoint({0, 0}, -20, 6), 150, 210},
      // The picked angle straddles 0/360.
      {ShiftPoint({0, 0}, 340, 10), ShiftPoint({0, 0}, 20, 10), {8, 0.5}, 40, 340},
      {ShiftPoint({0, 0}, 340, 10), ShiftPoint({0, 0}, 20, 10), {8, -0.5}, 40, 340},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Start + C.Measure);
    auto* D = TwoLine({0, 0}, C.E1, {0, 0}, C.E2, C.Arc);
    EXPECT_NEAR(D->Measurement(), C.Measure, 1e-9);
    TArc2D Arc;
    ASSERT_TRUE(D->GetDimArc(Arc));
    // The 1 is added before folding and taken off afterwards, because a difference a hair below 0
    // would otherwise fold to nearly 360 and fail.
    EXPECT_NEAR(FixAngle(Arc.StartAngle - C.Start + 1) - 1, 0, 1e-9);
    const double R = DistPointToPoint({0, 0}, C.Arc);
    EXPECT_NEAR(Arc.Radius, R, 1e-9);
    // The arc point rests a third of the way along the angle.
    const TPoint2D A = ShiftPoint({0, 0}, C.Start + C.Measure / 3, R);
    // For the angle from 340 to 20 this is 340 + 40 / 3, about 353.3 degrees.
    ExpectPoint(D->ArcPoint(), A.X, A.Y, 1e-9);
  }
}

TEST_F(DimensionArcTest, TwoLineExtensionLines) {
  // Line 2 crosses the arc: its definition point sits on the arc, no line.
  const double R = std::sqrt(50.0);
  // S1 and E1 are the first line, which lies on the x axis. Origin is where its definition point
  // is expected, and Line tells whether an extension line is drawn.
  struct Case {
    TPoint2D S1, E1;
    TPoint2D Origin;
    bool Line;
  } Cases[] = {
      {{1, 0}, {3, 0}, {3, 0}, true},    // stops short on the arc's ray
      {{-1, 0}, {-5, 0}, {0, 0}, true},  // on the opposite ray: from the vertex
      {{0, 0}, {10, 0}, {R, 0}, false},  // crossed by the arc
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.E1.X);
    // The second line runs through the vertex and past the arc's radius of about 7.07.
    auto* D = TwoLine(C.S1, C.E1, {0, -2}, {0, 12}, {5, 5});
    EXPECT_NEAR(D->Measurement(), 90, 1e-9);
    auto Points = Children<TVxPoint>(*D);
    ASSERT_EQ(Points.size(), 2u);
    ExpectPoint(Points[0]->Position(), C.Origin.X, C.Origin.Y, 1e-9);
    ExpectPoint(Points[1]->Position(), 0, R, 1e-9);
    const double Beyond = D->LinesProp()->ExtBeyondDimLines();
    const double Offset = D->LinesProp()->ExtOriginOffset();
    // An extension line leaves a small offset at its origin and runs a little beyond the arc. For
    // the line ending at x = 3 it goes from 3 + Offset to R + Beyond.
    EXPECT_EQ(HasLine(*D, {C.Origin.X + Offset, 0}, {R + Beyond, 0}, 1e-9), C.Line);
  }
}

TEST_F(DimensionArcTest, TwoLineWithoutAVertexShowsNothing) {
  auto* D = TwoLine({0, 0}, {10, 0}, {0, 0}, {0, 10}, {5, 5});
  ASSERT_NEAR(D->Measurement(), 90, 1e-9);
  // After this call the second line is still upright and has a vertex; the next one makes it
  // horizontal at y = 3, parallel to the first.
  D->SetExtLine2StartPoint({0, 3});
  D->SetExtLine2EndPoint({10, 3});
  EXPECT_TRUE(D->Children().empty());
  // The last valid measurement is kept when there is no vertex to measure at.
  EXPECT_NEAR(D->Measurement(), 90, 1e-9);
  // With no children there is nothing left to hit, even at a point on the first line.
  EXPECT_FALSE(D->HitTest({5, 0}));
}

// ---------------------------------------------------------------------------
// Three-point angular

TEST_F(DimensionArcTest, ThreePointMeasuresFromTheFirstLegToTheSecond) {
  auto* D = ThreePoint({0, 0}, {10, 0}, {0, 10}, {5, 5});
  EXPECT_NEAR(D->Measurement(), 90, 1e-9);
  TArc2D Arc;
  ASSERT_TRUE(D->GetDimArc(Arc));
  EXPECT_NEAR(Arc.Radius, std::sqrt(50.0), 1e-9);
  // The other way round: the reflex angle, whatever side the arc point is on.
  auto* R = ThreePoint({0, 0}, {0, 10}, {10, 0}, {5, 5});
  EXPECT_NEAR(R->Measurement(), 270, 1e-9);
  double S, E, Rad;
  ArcSpan(*R, 90, S, E, Rad);
  EXPECT_NEAR(S, 90, 1e-9);
  EXPECT_NEAR(E, 360, 1e-9);
  // Mirrored about the y axis it still measures 90.
  ASSERT_TRUE(D->Mirror({0, 0}, {0, 1}));
  EXPECT_NEAR(D->Measurement(), 90, 1e-9);
  // The arc grip dragged across a leg takes the other angle.
  TVxGripPointArray Grips;
  D->GetGripPoints(Grips);
  TVxGripPoint G = Grips[3];
  // The mirrored angle runs from 90 to 180. This point lies at 315 degrees, outside it, so the
  // remaining 270 degrees are taken.
  G.Point = {5, -5};
  D->MoveGripPoint(G);
  EXPECT_NEAR(D->Measurement(), 270, 1e-9);
}

TEST_F(DimensionArcTest, ThreePointAngleAcrossTheSeam) {
  // From 300 degrees round through 0 to 60: 120, and the arc runs over 0.
  auto* D = ThreePoint({0, 0}, ShiftPoint({0, 0}, 300, 10), ShiftPoint({0, 0}, 60, 10), {8, 1});
  EXPECT_NEAR(D->Measurement(), 120, 1e-9);
  double S, E, R;
  // Counting from 300 keeps the span over 0 in one piece: it covers 0 to 120 from there.
  ArcSpan(*D, 300, S, E, R);
  EXPECT_NEAR(S, 300, 1e-9);
  EXPECT_NEAR(E, 60, 1e-9);
  // An arc point within the measured angle stays; one outside it goes a
  // third of the way along it.
  ExpectPoint(D->ArcPoint(), 8, 1);
  auto* Outside = ThreePoint({0, 0}, ShiftPoint({0, 0}, 300, 10), ShiftPoint({0, 0}, 60, 10),
                             ShiftPoint({0, 0}, 180, 12));
  // One third of 120 beyond 300 is 340, with the radius 12 of the point given.
  ExpectPoint(Outside->ArcPoint(), ShiftPoint({0, 0}, 340, 12).X, ShiftPoint({0, 0}, 340, 12).Y);
  TVxGripPointArray Grips;
  D->GetGripPoints(Grips);
  // Dragged to 10 degrees (inside, past the seam): still the same angle.
  TVxGripPoint G = Grips[3];
  G.Point = ShiftPoint({0, 0}, 10, 12);
  D->MoveGripPoint(G);
  EXPECT_NEAR(D->Measurement(), 120, 1e-9);
  // Dragged to 180 degrees: the reflex angle on the other side.
  D->GetGripPoints(Grips);
  // The previous drag moved the arc, so the grips are read afresh.
  G = Grips[3];
  G.Point = ShiftPoint({0, 0}, 180, 12);
  D->MoveGripPoint(G);
  EXPECT_NEAR(D->Measurement(), 240, 1e-9);
  // The legs have changed places: the arc now starts at 60 and ends at 300, a sweep of 240.
  ArcSpan(*D, 60, S, E, R);
  EXPECT_NEAR(S, 60, 1e-9);
  EXPECT_NEAR(E, 300, 1e-9);
}

TEST_F(DimensionArcTest, ThreePointWithALegOnTheVertexShowsNothing) {
  auto* D = ThreePoint({0, 0}, {10, 0}, {0, 10}, {5, 5});
  // A leg of no length has no direction, so no angle can be formed. The drawing disappears while
  // the last measurement, 90, stays.
  D->SetExtLine1Point({0, 0});
  EXPECT_TRUE(D->Children().empty());
  EXPECT_NEAR(D->Measurement(), 90, 1e-9);
}

// ---------------------------------------------------------------------------
// Records

TEST_F(DimensionArcTest, TheTextPointIsStoredUnderItsShortKey) {
  // The ordinate is left out because its text point is its leader end.
  std::vector<TVxDimension*> Dims = {ArcLength({0, 0}, {10, 0}, {0, 10}, {10, 10}),
                                     ThreePoint({0, 0}, {10, 0}, {0, 10}, {5, 5}),
                                     TwoLine({0, 0}, {10, 0}, {0, 0}, {0, 10}, {5, 5})};
  for (TVxDimension* D : Dims) {
    // Both numbers are exact in binary, so the text and the value read back can be compared
    // without a tolerance.
    D->SetTextPoint({3.25, -7.5});
    TVxXmlNode Node;
    D->SaveToXml(&Node);
    // The key lacks its last letter, and the reader and writer must agree on that spelling.
    // Correcting it on either side would lose the text point.
    EXPECT_EQ(Node.GetAttribute("TextPoin"), Point2DToStr({3.25, -7.5}));
    EXPECT_FALSE(Node.HasAttribute("TextPoint"));
    // A new entity of the same type, so the value checked below can only come from the XML.
    std::unique_ptr<TVxEntity> E = TVxEntity::CreateByTypeID(D->GetTypeID(), &Doc, false);
    E->LoadFromXml(&Node);
    auto* L = dynamic_cast<TVxDimension*>(E.get());
    ASSERT_NE(L, nullptr);
    // Reads the value through Qt's property system. If the property did not exist, the result
    // would convert to 0 and the comparison would fail.
    EXPECT_EQ(L->MetaObject()
                  ->property(L->MetaObject()->indexOfProperty("TextPointX"))
                  .readOnGadget(L)
                  .toDouble(),
              3.25);
  }
}

TEST_F(DimensionArcTest, DamagedRecordsFailCleanly) {
  std::vector<TVxDimension*> Dims = {Ordinate({0, 0}, {30, 10}, {30, 40}, true),
                                     ArcLength({0, 0}, {10, 0}, {0, 10}, {10, 10}),
                                     ThreePoint({0, 0}, {10, 0}, {0, 10}, {5, 5}),
                                     TwoLine({0, 0}, {10, 0}, {0, 0}, {0, 10}, {5, 5})};
  for (TVxDimension* D : Dims) {
    const auto Bytes = RecordBytes(*D);
    // One byte short damages the last field, nine reach past a whole double into what precedes it,
    // and half loses most of the fields.
    for (size_t Cut : {Bytes.size() - 1, Bytes.size() - 9, Bytes.size() / 2}) {
      // Each cut gets a new entity, so nothing from an earlier partial load is carried over.
      std::unique_ptr<TVxEntity> E = TVxEntity::CreateByTypeID(D->GetTypeID(), &Doc, false);
      TMemoryStream S;
      S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Cut));
      S.SetPosition(0);
      EXPECT_THROW(E->LoadFromStream(S), EVxError) << D->GetTypeID() << " cut at " << Cut;
    }
  }
}

// ---------------------------------------------------------------------------
// A picture of the kinds

TEST_F(DimensionArcTest, EveryKindPaints) {
  TVxAxes Axes;
  // 120 by 90 units on 960 by 720 pixels: 8 pixels to the unit in both directions.
  Axes.SetView(TVxRange{-10, 110}, TVxRange{-10, 80}, 960, 720, 0, 0);
  TVxBitmap Bitmap;
  Bitmap.SetSize(960, 720);
  // The picture starts black, so the pixels counted below are those that drawing has changed.
  Bitmap.Clear(Color32(clBlack));
  std::vector<TVxEntity*> All = {
      Ordinate({0, 0}, {10, 10}, {18, 35}, true, false),
      Ordinate({0, 0}, {10, 10}, {-5, 2}, false, false),
      ArcLength({40, 10}, {60, 10}, {40, 30}, {55, 25}),
      TwoLine({70, 5}, {100, 5}, {72, 6}, {92, 30}, {95, 15}),
      ThreePoint({20, 50}, {40, 50}, {5, 65}, {30, 62}),
  };
  // Index 2 depends on the order of the list above; the cast gives null if another kind is put
  // there.
  auto* Arc = dynamic_cast<TVxDimArcLength*>(All[2]);
  Arc->SetShowLeader(true);
  Arc->SetArcPoint({57, 27});
  auto L = CreateEntity<TVxLeader>(&Doc, false);
  L->SetPoints({{60, 45}, {70, 60}, {85, 60}});
  All.push_back(Add(std::move(L)));
  auto S = CreateEntity<TVxLeader>(&Doc, false);
  S->SetPoints({{60, 70}, {70, 75}, {80, 68}, {95, 72}});
  S->SetSpline(true);
  S->SetArrowStyle(1, asOpen30);
  S->SetArrowSize(1, 4);
  All.push_back(Add(std::move(S)));
  for (TVxEntity* E : All) {
    // Add updated the entities without a view, so they are updated again for these axes before
    // being drawn.
    E->Update(&Axes);
    E->Draw(Bitmap.GetCanvas(), &Axes);
  }
  // Saves the picture only when the variable names a file; the result of the test does not depend
  // on it.
  if (const char* Png = std::getenv("VX_DIMS2_PNG")) Bitmap.Image().save(Png);
  // The count ignores the top byte of the colour, so opaque black is still unlit.
  int32_t Lit = 0;
  for (int32_t Y = 0; Y < 720; ++Y)
    for (int32_t X = 0; X < 960; ++X)
      if (const TColor32* C = Bitmap.PixelAt(X, Y); C && (*C & 0xFFFFFF) != 0) ++Lit;
  // A loose lower limit out of 691200 pixels: it catches a drawing that is nearly empty, not one
  // with wrong shapes.
  EXPECT_GT(Lit, 1500);
}

// ---------------------------------------------------------------------------
// A drawing of every kind in both files

namespace {

using docfile_test::ReadWholeFile;

// Writes drawings into a scratch folder and reads them back. The helpers choose the XML or the
// native form by the file name.
class DimensionArcFiles : public docfile_test::TScratchDir {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    TScratchDir::SetUp();
  }
  template <class T>
  static T* Put(TVxDocument& Doc, std::unique_ptr<T> E) {
    // Taken before the move, after which the model's list owns the entity.
    T* Raw = E.get();
    EXPECT_TRUE(
        static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities())->Add(std::move(E)));
    return Raw;
  }
  static bool Open(TVxDocument& Doc, const std::string& Name) {
    // The ending is compared exactly, so only a lower-case .xml selects the XML form.
    return Name.ends_with(".xml") ? Doc.LoadFromXmlFile(Name) : Doc.LoadFromFile(Name);
  }
  static bool Save(TVxDocument& Doc, const std::string& Name) {
    return Name.ends_with(".xml") ? Doc.SaveToXmlFile(Name) : Doc.SaveToFile(Name);
  }
};

}  // namespace

TEST_F(DimensionArcFiles, EveryKindReadsBackFromBothFiles) {
  TVxDocument Doc;
  auto O = CreateEntity<TVxDimOrdinate>(&Doc, true);
  O->SetOriginPoint({0, 0});
  O->SetDefinitionPoint({12.5, 7.25});
  O->SetLeaderEndPoint({20.75, 30});
  O->SetUseXAxis(true);
  Put(Doc, std::move(O));
  auto A = CreateEntity<TVxDimArcLength>(&Doc, true);
  A->SetCenterPoint({40, 10});
  A->SetExtLine1Point({60, 10});
  A->SetExtLine2Point({40, 30});
  A->SetArcPoint({55.5, 25.25});
  A->SetShowLeader(true);
  A->SetTextOverride("<> arc");
  Put(Doc, std::move(A));
  auto T = CreateEntity<TVxDim2LineAngular>(&Doc, true);
  T->SetExtLine1StartPoint({70, 5});
  T->SetExtLine1EndPoint({100, 5});
  T->SetExtLine2StartPoint({72, 6});
  T->SetExtLine2EndPoint({92, 30});
  T->SetArcPoint({95, 15});
  T->TextProp()->SetHorizontalPosition(htpCustom);
  T->SetTextPoint({99.5, 22.25});
  Put(Doc, std::move(T));
  auto P = CreateEntity<TVxDim3PointAngular>(&Doc, true);
  P->SetCenterPoint({20, 50});
  P->SetExtLine1Point({40, 50});
  P->SetExtLine2Point({5, 65});
  P->SetArcPoint({30, 62});
  P->SetTextAngle(15);
  Put(Doc, std::move(P));
  auto L = CreateEntity<TVxLeader>(&Doc, true);
  L->SetPoints({{60, 45}, {70, 60}, {85, 60}});
  L->SetArrowStyle(1, asBoxFilled);
  L->SetArrowSize(1, 1.75);
  Put(Doc, std::move(L));
  auto S = CreateEntity<TVxLeader>(&Doc, true);
  S->SetPoints({{60, 70}, {70, 75}, {80, 68}, {95, 72}});
  // Spline and no arrowhead are set here to differ from the first leader, so both forms of the
  // entity pass through the files.
  S->SetSpline(true);
  S->SetShowArrow(false);
  Put(Doc, std::move(S));
  ASSERT_TRUE(Doc.Layouts()->Model()->ZoomExtents());
  const std::string Native = PathOf("a.velm"), Xml = PathOf("a.xml");
  ASSERT_TRUE(Doc.SaveToFile(Native));
  ASSERT_TRUE(Doc.SaveToXmlFile(Xml));
  // The drawing of the end-to-end round trip script.
  if (const char* Out = std::getenv("VX_DIMS2_XML")) {
    ASSERT_TRUE(Doc.SaveToXmlFile(Out));
  }
  // Reads either form and saves it again in both, four combinations in all. The result must equal,
  // byte for byte, what the first document wrote in that form, so a value dropped by one reader or
  // writer shows up even when the other form keeps it.
  for (const std::string& From : {Native, Xml}) {
    TVxDocument Copy;
    ASSERT_TRUE(Open(Copy, From)) << From;
    auto* List = static_cast<TVxEntities*>(Copy.Layouts()->Model()->GetEntities());
    // Four dimensions and two leaders.
    ASSERT_EQ(List->Count(), 6);
    for (const std::string& To : {Native, Xml}) {
      // The name takes its ending from the target, and that ending is what Save uses to choose the
      // form.
      const std::string Again = PathOf("again" + std::filesystem::path(To).extension().string());
      ASSERT_TRUE(Save(Copy, Again));
      EXPECT_EQ(ReadWholeFile(Again), ReadWholeFile(To)) << From << " -> " << To;
    }
  }
}
