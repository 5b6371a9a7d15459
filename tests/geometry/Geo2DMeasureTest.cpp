// Areas, centres, transforms and nearest points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VxGeo2D.h"

namespace {

// Checks planar geometry routines for areas, lengths, centres, transforms and nearest points
// against hand-worked values or independent formulas. Small helpers build points, arc pieces and
// line pieces, and the tests pass these to the library and compare the results, often mapping
// sample points one by one to confirm a transformed shape. Angles are in degrees throughout, and
// each test builds its own input, so no order between tests matters. Tolerance 0 marks results
// expected to be exact.
constexpr double kPi = std::numbers::pi;

TPoint2D Pt(double X, double Y) { return TPoint2D{X, Y}; }

// Converts degrees to radians before the trigonometry; angle 0 points along +X and positive angles
// turn towards +Y.
TPoint2D Polar(const TPoint2D& C, double R, double Deg) {
  return Pt(C.X + R * std::cos(Deg * kPi / 180), C.Y + R * std::sin(Deg * kPi / 180));
}

// An arc piece built by hand: the Segment part holds the ends in traversal order.
TSegarc2D ArcPiece(const TPoint2D& C, double R, double S, double E, bool CW) {
  TSegarc2D P;
  P.IsArc = true;
  // S and E always describe the counter-clockwise span, even for a clockwise piece. CW only swaps
  // the Segment ends: centre (0, 5), radius 5, S = 270, E = 90, CW gives a Segment from (0, 10) to
  // (0, 0), while the arc still bulges through (5, 5).
  P.Arc = TArc2D{C, R, S, E, CW, akCurve};
  P.Segment =
      CW ? TSegment2D{Polar(C, R, E), Polar(C, R, S)} : TSegment2D{Polar(C, R, S), Polar(C, R, E)};
  return P;
}

TSegarc2D LinePiece(const TPoint2D& A, const TPoint2D& B) {
  TSegarc2D P;
  // A radius of -1 marks the arc part as empty, so only the Segment counts.
  P.Arc.Radius = -1;
  P.Segment = TSegment2D{A, B};
  return P;
}

double Dist(const TPoint2D& A, const TPoint2D& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

// The do/while wrapper makes the two checks one statement, so the macro can be the body of an
// unbraced loop. P and Q are each expanded twice, so a call passed as an argument runs twice and
// must have no side effects.
#define EXPECT_PT_NEAR(P, Q, Tol)   \
  do {                              \
    EXPECT_NEAR((P).X, (Q).X, Tol); \
    EXPECT_NEAR((P).Y, (Q).Y, Tol); \
  } while (0)

// The point of an ellipse at parameter t, written out independently.
TPoint2D EllipseAt(const TEllipse2D& E, double T) {
  // T is the ellipse parameter, not the polar angle of the point: the radii scale cosine and sine
  // first, then the result is turned by Rotation. Negative radii work unchanged, which the mirror
  // and nearest-point tests rely on.
  const double R = E.Rotation * kPi / 180, A = T * kPi / 180;
  const double X = E.RadiusX * std::cos(A), Y = E.RadiusY * std::sin(A);
  return Pt(E.Center.X + X * std::cos(R) - Y * std::sin(R),
            E.Center.Y + X * std::sin(R) + Y * std::cos(R));
}

}  // namespace

// ---------------------------------------------------------------------------
// Areas and lengths

TEST(Geo2DMeasure, PolygonAreaIsUnsignedAndIgnoresRepeatedClosingPoint) {
  const TPoint2DArray Ccw{Pt(0, 0), Pt(10, 0), Pt(10, 5), Pt(0, 5)};
  const TPoint2DArray Cw{Pt(0, 0), Pt(0, 5), Pt(10, 5), Pt(10, 0)};
  // Repeating the first corner adds an edge of zero length, so the area must stay 10 * 5 = 50.
  TPoint2DArray Closed = Ccw;
  Closed.push_back(Ccw[0]);
  EXPECT_DOUBLE_EQ(GetPolygonArea(Ccw), 50);
  EXPECT_DOUBLE_EQ(GetPolygonArea(Cw), 50);
  EXPECT_DOUBLE_EQ(GetPolygonArea(Closed), 50);
  EXPECT_EQ(GetPolygonArea({Pt(0, 0), Pt(3, 3)}), 0);
  // Unlike the polygon area, the rectangle area keeps its sign: width 2 times height -3 gives -6.
  EXPECT_EQ(GetRectArea(TRect2D{0, 0, 2, -3}), -6);
}

TEST(Geo2DMeasure, ArcAreaOfEachKindMatchesTheCircularSegmentFormula) {
  const double R = 3;
  // The sweeps close in on 180 from both sides because sin(Th) changes sign there. Past it the
  // chord figure outgrows the sector: at 270 the sector is about 21.2 and the chord figure about
  // 25.7.
  for (double Sweep : {30.0, 90.0, 179.0, 180.0, 181.0, 270.0, 359.0}) {
    SCOPED_TRACE(Sweep);
    // The end angle is passed unreduced, up to 40 + 359 = 399, so the sweep must also come out
    // right when the end lies past 360.
    const TArc2D A{Pt(1, 2), R, 40, 40 + Sweep, false, akCurve};
    const double Th = Sweep * kPi / 180;
    EXPECT_EQ(GetArcArea(A, akCurve), 0);
    EXPECT_NEAR(GetArcArea(A, akSector), R * R * Th / 2, 1e-9);
    EXPECT_NEAR(GetArcArea(A, akChord), R * R / 2 * (Th - std::sin(Th)), 1e-9);
  }
  // A full circle: the chord figure is the disc.
  EXPECT_NEAR(GetArcArea(TArc2D{Pt(0, 0), 2, 0, 360, false, akCurve}, akChord), 4 * kPi, 1e-9);
}

TEST(Geo2DMeasure, SegarcsAreaAddsOutwardAndSubtractsInwardBulges) {
  // Half disc closed by its diameter: the chord polygon has no area.
  const TSegarc2DArray Half{ArcPiece(Pt(0, 0), 2, 0, 180, false), LinePiece(Pt(-2, 0), Pt(2, 0))};
  // The whole result comes from the bulge: half of a disc of radius 2 is 4 * pi / 2.
  EXPECT_NEAR(GetSegarcsArea(Half), kPi * 2, 1e-9);

  // A 10 x 10 square whose left side is replaced by a half circle of radius 5.
  const TSegarc2DArray Out{LinePiece(Pt(0, 0), Pt(10, 0)), LinePiece(Pt(10, 0), Pt(10, 10)),
                           LinePiece(Pt(10, 10), Pt(0, 10)), ArcPiece(Pt(0, 5), 5, 90, 270, false)};
  // Counter-clockwise from 90 to 270 the arc passes (-5, 5), outside the square, so its half disc
  // of 12.5 * pi is added.
  EXPECT_NEAR(GetSegarcsArea(Out), 100 + 12.5 * kPi, 1e-9);
  // Same chord from (0, 10) to (0, 0), but the arc now passes (5, 5) inside the square, so the
  // half disc is taken away.
  const TSegarc2DArray In{LinePiece(Pt(0, 0), Pt(10, 0)), LinePiece(Pt(10, 0), Pt(10, 10)),
                          LinePiece(Pt(10, 10), Pt(0, 10)), ArcPiece(Pt(0, 5), 5, 270, 90, true)};
  EXPECT_NEAR(GetSegarcsArea(In), 100 - 12.5 * kPi, 1e-9);
  // Three straight sides of 10 plus half the circumference of radius 5; the replaced left side
  // must not be counted.
  EXPECT_NEAR(GetSegarcsLength(Out), 30 + 5 * kPi, 1e-9);
}

TEST(Geo2DMeasure, PolylineLengthOpenAndClosed) {
  const TPoint2DArray P{Pt(0, 0), Pt(3, 0), Pt(3, 4)};
  EXPECT_DOUBLE_EQ(GetPolylineLength(P, false), 7);
  // Closing adds the hypotenuse from (3, 4) back to the origin: 3 + 4 + 5 = 12.
  EXPECT_DOUBLE_EQ(GetPolylineLength(P, true), 12);
  EXPECT_EQ(GetPolylineLength({}, true), 0);
}

// ---------------------------------------------------------------------------
// Centres

TEST(Geo2DMeasure, CentroidOfSmallAndDistantPolygonsUsesARelativeAreaTest) {
  struct Case {
    double X, Y, Side;
  };
  // The smallest square has an area of only 1e-14, which a fixed threshold could take for zero.
  // The distant one has side 3 at coordinates near 2e6, where products of coordinates dwarf its
  // area of 9.
  for (const Case& C : {Case{1, 1, 1e-5}, Case{-3, 7, 2}, Case{1e6, -2e6, 3}, Case{0, 0, 1e-7}}) {
    SCOPED_TRACE(C.Side);
    const TPoint2DArray Sq{Pt(C.X, C.Y), Pt(C.X + C.Side, C.Y), Pt(C.X + C.Side, C.Y + C.Side),
                           Pt(C.X, C.Y + C.Side)};
    const TPoint2D G = GetPolygonCentroid(Sq);
    // The tolerance scales with the side, so the tiny squares are held to the same relative
    // accuracy as the large ones.
    EXPECT_NEAR(G.X, C.X + C.Side / 2, C.Side * 1e-9);
    EXPECT_NEAR(G.Y, C.Y + C.Side / 2, C.Side * 1e-9);
  }
  // A triangle's centroid is the mean of its corners.
  EXPECT_PT_NEAR(GetPolygonCentroid({Pt(0, 0), Pt(6, 0), Pt(0, 3)}), Pt(2, 1), 1e-12);
}

TEST(Geo2DMeasure, CentroidOfDegenerateInputs) {
  // With too few points for an area there are fallbacks: the origin for none, the point itself for
  // one, the midpoint for two.
  EXPECT_PT_NEAR(GetPolygonCentroid({}), Pt(0, 0), 0);
  EXPECT_PT_NEAR(GetPolygonCentroid({Pt(4, 5)}), Pt(4, 5), 0);
  EXPECT_PT_NEAR(GetPolygonCentroid({Pt(0, 0), Pt(4, 2)}), Pt(2, 1), 0);
  // Without area the undivided sums are returned: the origin.
  EXPECT_PT_NEAR(GetPolygonCentroid({Pt(1, 1), Pt(2, 2), Pt(5, 5)}), Pt(0, 0), 1e-9);
}

TEST(Geo2DMeasure, CircumcentreAndCircleThroughThreePoints) {
  EXPECT_PT_NEAR(GetCircumcenter(Pt(0, 0), Pt(2, 0), Pt(0, 2)), Pt(1, 1), 1e-12);
  const TCircle2D C = MakeCircleFrom3Points(Pt(5, 0), Pt(1, 4), Pt(-3, 0));
  EXPECT_PT_NEAR(C.Center, Pt(1, 0), 1e-12);
  EXPECT_NEAR(C.Radius, 4, 1e-12);
  const TPoint2D Bad = GetCircumcenter(Pt(0, 0), Pt(1, 1), Pt(2, 2));
  // A false result means the centre still equals the InvalidValue marker, which is how collinear
  // points are reported here.
  EXPECT_FALSE(PointDiffersFrom(Bad, InvalidValue));
  // Collinear points have no circle: the radius says so instead of a huge value.
  EXPECT_EQ(MakeCircleFrom3Points(Pt(0, 0), Pt(1, 1), Pt(2, 2)).Radius, -1);
  // The arc runs through 0, so its middle is at angle 0. A plain average of 350 and 10 would give
  // 180 and the opposite point (-2, 0).
  EXPECT_PT_NEAR(GetArcMidPoint(TArc2D{Pt(0, 0), 2, 350, 10, false, akCurve}), Pt(2, 0), 1e-12);
}

// ---------------------------------------------------------------------------
// Rotation and translation

TEST(Geo2DMeasure, RotatePointsAboutABase) {
  EXPECT_PT_NEAR(RotatePointAtOrigin(Pt(1, 0), 90), Pt(0, 1), 1e-15);
  EXPECT_PT_NEAR(RotatePoint(Pt(1, 1), Pt(2, 1), 180), Pt(0, 1), 1e-15);
  // The stale point shows that the output is replaced, not appended to; the later empty input must
  // likewise clear it.
  TPoint2DArray Out{Pt(9, 9)};
  RotatePoints(Pt(0, 0), {Pt(1, 0), Pt(0, 2)}, Out, 90);
  ASSERT_EQ(Out.size(), 2u);
  EXPECT_PT_NEAR(Out[1], Pt(-2, 0), 1e-15);
  RotatePoints(Pt(0, 0), {}, Out, 90);
  EXPECT_TRUE(Out.empty());
}

TEST(Geo2DMeasure, RotateArcTurnsAnglesAndKeepsFullCircles) {
  struct Case {
    double S, E, Angle, NS, NE;
  };
  // The cases cover wrapping upwards (350 + 20 becomes 10), wrapping downwards (10 - 30 becomes
  // 340) and a whole turn. The full circle must stay 0 to 360, since turning both ends to 45 would
  // lose its sweep.
  for (const Case& C : {Case{350, 30, 20, 10, 50}, Case{0, 360, 45, 0, 360},
                        Case{10, 100, -30, 340, 70}, Case{90, 180, 360, 90, 180}}) {
    const TArc2D R = RotateArc(Pt(3, 4), TArc2D{Pt(1, 1), 2, C.S, C.E, true, akSector}, C.Angle);
    EXPECT_NEAR(R.StartAngle, C.NS, 1e-9);
    EXPECT_NEAR(R.EndAngle, C.NE, 1e-9);
    EXPECT_TRUE(R.IsCW);
    EXPECT_EQ(R.Kind, akSector);
  }
  // Radius -1 marks an empty arc, so its centre must stay at (1, 1) instead of turning about the
  // base.
  const TArc2D Empty{Pt(1, 1), -1, 0, 0, false, akCurve};
  EXPECT_EQ(RotateArc(Pt(5, 5), Empty, 30).Center.X, 1);
}

TEST(Geo2DMeasure, RotateEllipseMovesEveryParameterPointRigidly) {
  const TEllipse2D E{Pt(2, 1), 5, -2, 20, 250, 15, false, akCurve};
  const TEllipse2D R = RotateEllipse(Pt(-1, 3), E, 70);
  EXPECT_NEAR(R.Rotation, 85, 1e-12);
  // Both ellipses are evaluated at the same T, so the turn must go into Center and Rotation (15 +
  // 70 = 85) and leave the parameters and the negative radius meaning the same points.
  for (double T : {20.0, 100.0, 250.0})
    EXPECT_PT_NEAR(EllipseAt(R, T), RotatePoint(Pt(-1, 3), EllipseAt(E, T), 70), 1e-9);
}

TEST(Geo2DMeasure, MoveKeepsEmptyArcPartsAndBulges) {
  const TSegarc2D Straight = LinePiece(Pt(0, 0), Pt(1, 0));
  const TSegarc2D M = MoveSegarc(Straight, 5, 6);
  // The unused arc part of a straight piece is left untouched while its Segment moves.
  EXPECT_PT_NEAR(M.Arc.Center, Pt(0, 0), 0);
  EXPECT_PT_NEAR(M.Segment.P2, Pt(6, 6), 0);
  TVertexes2D Out;
  MoveVertexes({TVertex2D{Pt(0, 0), 0.5}, TVertex2D{Pt(1, 0), -1}}, Out, 1, 2);
  ASSERT_EQ(Out.size(), 2u);
  // Bulges describe shape, not position, so a move must copy them exactly, sign included.
  EXPECT_EQ(Out[0].Bulge, 0.5);
  EXPECT_EQ(Out[1].Bulge, -1);
  EXPECT_PT_NEAR(Out[1].Point, Pt(2, 2), 0);
}

// ---------------------------------------------------------------------------
// Scaling

TEST(Geo2DMeasure, ScaleArcByNegativeFactorGivesThePointReflection) {
  const TPoint2D Base{1, -1};
  for (double F : {-1.0, -2.5, 0.5, 3.0}) {
    SCOPED_TRACE(F);
    const TSegarc2D In = ArcPiece(Pt(4, 2), 2, 30, 120, false);
    const TSegarc2D Out = ScaleSegarc(Base, In, F);
    EXPECT_NEAR(Out.Arc.Radius, 2 * std::fabs(F), 1e-12);
    // Every point of the arc maps to Base + (P - Base) * F.
    for (double A : {30.0, 75.0, 120.0}) {
      const TPoint2D P = Polar(In.Arc.Center, 2, A);
      const TPoint2D Want = ScalePoint(Base, P, F, F);
      // A negative factor is a half turn about the base combined with scaling by its absolute
      // value, so each angle gains 180 and the radius stays positive.
      const double NewA = F < 0 ? A + 180 : A;
      EXPECT_PT_NEAR(Polar(Out.Arc.Center, Out.Arc.Radius, NewA), Want, 1e-9);
      EXPECT_TRUE(IsAngleBetween(NewA, Out.Arc.StartAngle, Out.Arc.EndAngle, 1e-9));
    }
    // The Segment part still starts where the arc's traversal starts.
    EXPECT_PT_NEAR(Out.Segment.P1, Polar(Out.Arc.Center, Out.Arc.Radius, Out.Arc.StartAngle), 1e-9);
  }
  // Adding 180 to both ends would give 180 to 540; a full circle must keep 0 to 360 whatever the
  // sign of the factor.
  const TArc2D Full = ScaleArc(Pt(0, 0), TArc2D{Pt(1, 0), 1, 0, 360, false, akCurve}, -2);
  EXPECT_EQ(Full.StartAngle, 0);
  EXPECT_EQ(Full.EndAngle, 360);
  EXPECT_PT_NEAR(Full.Center, Pt(-2, 0), 0);
}

TEST(Geo2DMeasure, ScaleCircleEllipseAndConversions) {
  const TCircle2D C = ScaleCircle(Pt(0, 0), TCircle2D{Pt(1, 1), 2}, -3);
  EXPECT_EQ(C.Radius, -6);  // the factor is used as given
  const TEllipse2D E =
      ScaleEllipse(Pt(0, 0), TEllipse2D{Pt(1, 1), 4, 2, 10, 200, 30, true, akChord}, 2, 3);
  EXPECT_EQ(E.RadiusX, 8);
  EXPECT_EQ(E.RadiusY, 6);
  EXPECT_EQ(E.Rotation, 30);
  EXPECT_PT_NEAR(E.Center, Pt(2, 3), 0);
  // Start and end carry over unchanged because ellipse angles are parameters: stretching the arc
  // point at 10 degrees gives the ellipse point at parameter 10.
  const TEllipse2D FromArc =
      ScaleArcToEllipse(Pt(0, 0), TArc2D{Pt(1, 0), 2, 10, 80, true, akSector}, 2, 1);
  EXPECT_EQ(FromArc.RadiusX, 4);
  EXPECT_EQ(FromArc.StartAngle, 10);
  EXPECT_TRUE(FromArc.IsCW);
  EXPECT_EQ(FromArc.Kind, akSector);
  const TEllipse2D FromCircle = ScaleCircleToEllipse(Pt(0, 0), TCircle2D{Pt(1, 0), 2}, 1, 3);
  EXPECT_EQ(FromCircle.EndAngle, 360);
  EXPECT_EQ(FromCircle.RadiusY, 6);
}

// ---------------------------------------------------------------------------
// Mirroring

TEST(Geo2DMeasure, MirrorArcSwapsEndsAndTraversal) {
  const TLine2D XAxis{Pt(0, 0), Pt(1, 0)};
  const TArc2D M = MirrorArc(XAxis, TArc2D{Pt(0, 0), 1, 0, 90, false, akChord});
  // Mirroring in the X axis negates angles, so 0 to 90 becomes -90 to 0. The old end supplies the
  // new start, 270 after wrapping, which keeps the span counter-clockwise while IsCW flips.
  EXPECT_NEAR(M.StartAngle, 270, 1e-9);
  EXPECT_NEAR(M.EndAngle, 0, 1e-9);
  EXPECT_TRUE(M.IsCW);
  EXPECT_EQ(M.Kind, akChord);
  // A segarc keeps the traversal start on the image of the old start.
  const TLine2D Slant{Pt(0, 1), Pt(3, 5)};
  const TSegarc2D S = MirrorSegarc(Slant, ArcPiece(Pt(2, 2), 1.5, 200, 300, false));
  // The image is traversed clockwise, so its first point lies at EndAngle and its last at
  // StartAngle.
  EXPECT_PT_NEAR(S.Segment.P1, Polar(S.Arc.Center, 1.5, S.Arc.EndAngle), 1e-9);
  EXPECT_PT_NEAR(S.Segment.P2, Polar(S.Arc.Center, 1.5, S.Arc.StartAngle), 1e-9);
}

TEST(Geo2DMeasure, MirrorEllipseMapsEveryParameterToTheImagePoint) {
  const TEllipse2D E{Pt(2, 1), 5, 2, 20, 250, 30, false, akCurve};
  const TEllipse2D X = MirrorEllipse(TLine2D{Pt(0, 0), Pt(1, 0)}, E);
  EXPECT_NEAR(X.Rotation, 330, 1e-9);
  // The reflection is carried by the sign of one radius together with a Rotation of -30, or 330.
  // That way each parameter value still names the image of the same point, and the start and end
  // need no swap.
  EXPECT_EQ(X.RadiusY, -2);
  const TEllipse2D Y = MirrorEllipse(TLine2D{Pt(0, 0), Pt(0, 1)}, E);
  EXPECT_EQ(Y.RadiusX, -5);
  for (const TLine2D& L : {TLine2D{Pt(0, 0), Pt(1, 0)}, TLine2D{Pt(0, 0), Pt(0, 1)},
                           TLine2D{Pt(1, 2), Pt(4, 5)}, TLine2D{Pt(-1, 0), Pt(-1.2, 3)}}) {
    const TEllipse2D M = MirrorEllipse(L, E);
    for (double T : {0.0, 20.0, 90.0, 250.0})
      EXPECT_PT_NEAR(EllipseAt(M, T), MirrorPoint(L, EllipseAt(E, T)), 1e-9);
  }
}

// ---------------------------------------------------------------------------
// Feet and nearest points

TEST(Geo2DMeasure, PerpendicularFeet) {
  EXPECT_PT_NEAR(GetPerpFootOnLine(Pt(3, 7), TLine2D{Pt(0, 2), Pt(5, 2)}), Pt(3, 2), 0);
  EXPECT_PT_NEAR(GetPerpFootOnLine(Pt(3, 7), TLine2D{Pt(1, 0), Pt(1, 5)}), Pt(1, 7), 0);
  EXPECT_PT_NEAR(GetPerpFootOnLine(Pt(0, 2), TLine2D{Pt(0, 0), Pt(1, 1)}), Pt(1, 1), 1e-12);
  // A slope line is Y = K * X + B. When HasSlope is false, B holds the X of a vertical line
  // instead, so the next case expects a foot at X = 3.
  EXPECT_PT_NEAR(GetPerpFootOnSlopeLine(Pt(0, 2), TSlopeLine2D{1, 0, true}), Pt(1, 1), 1e-12);
  EXPECT_PT_NEAR(GetPerpFootOnSlopeLine(Pt(4, 2), TSlopeLine2D{InvalidValue, 3, false}), Pt(3, 2),
                 0);
  EXPECT_PT_NEAR(GetPerpFootOnSlopeLine(Pt(4, 2), TSlopeLine2D{0, 5, true}), Pt(4, 5), 0);
  EXPECT_PT_NEAR(MirrorPoint(TLine2D{Pt(0, 0), Pt(1, 1)}, Pt(2, 0)), Pt(0, 2), 1e-12);
}

TEST(Geo2DMeasure, NearestPointOnSegmentReportsWhere) {
  const TSegment2D S{Pt(0, 0), Pt(10, 0)};
  struct Case {
    TPoint2D P, Foot;
    int32_t Where;
  };
  // Where is 1 when the foot falls before P1, 2 when it falls beyond P2, and 0 when it lies on the
  // segment. The last case lands exactly on P2 and still counts as on it.
  for (const Case& C : {Case{Pt(-3, 4), Pt(0, 0), 1}, Case{Pt(13, 4), Pt(10, 0), 2},
                        Case{Pt(4, -2), Pt(4, 0), 0}, Case{Pt(10, 1), Pt(10, 0), 0}}) {
    int32_t Where = -7;
    TPoint2D Foot;
    GetNearestPointOnSegmentEx(C.P, S, Where, Foot);
    EXPECT_EQ(Where, C.Where);
    EXPECT_PT_NEAR(Foot, C.Foot, 1e-12);
  }
  int32_t Where = -7;
  TPoint2D Foot;
  // A segment of zero length has no direction to project on; its single point is returned with
  // Where 0.
  GetNearestPointOnSegmentEx(Pt(5, 5), TSegment2D{Pt(1, 1), Pt(1, 1)}, Where, Foot);
  EXPECT_EQ(Where, 0);
  EXPECT_PT_NEAR(Foot, Pt(1, 1), 0);
}

TEST(Geo2DMeasure, NearestPointOnCircleAndArc) {
  // The offset (3, 4) has length 5; shortened to the radius 2 it is (1.2, 1.6), added to the
  // centre (3, 0).
  EXPECT_PT_NEAR(GetNearestPointOnCircle(Pt(6, 4), TCircle2D{Pt(3, 0), 2}), Pt(4.2, 1.6), 1e-12);
  const TArc2D A{Pt(0, 0), 2, 0, 270, false, akCurve};
  EXPECT_PT_NEAR(GetNearestPointOnArc(Pt(0, 5), A), Pt(0, 2), 1e-12);
  // On the bisector of the gap both ends are equally near: the end point wins.
  EXPECT_PT_NEAR(GetNearestPointOnArc(Pt(3, -3), A), Pt(0, -2), 1e-12);
  // Moving slightly off the bisector at 315 degrees brings the point closer to the start, so the
  // result jumps to (2, 0).
  EXPECT_PT_NEAR(GetNearestPointOnArc(Pt(3, -2.9), A), Pt(2, 0), 1e-12);
}

TEST(Geo2DMeasure, NearestPointOnEllipseIsTheTrueNearestPoint) {
  // The set mixes flat, rotated and circular shapes, negative radii, partial arcs and one whose
  // span wraps through 0.
  const TEllipse2D Ellipses[] = {
      {Pt(0, 0), 10, 2, 0, 360, 0, false, akCurve},   {Pt(3, -1), 6, 4, 0, 360, 35, false, akCurve},
      {Pt(1, 2), -5, 3, 0, 360, 120, false, akCurve}, {Pt(0, 0), 8, 1, 30, 150, 0, false, akCurve},
      {Pt(2, 2), 4, -7, 300, 60, 10, true, akCurve},  {Pt(0, 0), 5, 5, 80, 100, 0, false, akCurve}};
  const TPoint2D Picks[] = {Pt(0, 0),  Pt(0.5, 0.3), Pt(12, 1),  Pt(-3, 9),
                            Pt(7, -6), Pt(4, 0.2),   Pt(-20, -1)};
  for (const TEllipse2D& E : Ellipses) {
    // For the wrapping arc, 60 - 300 = -240 must become 120, or the samples would run over the
    // wrong part of the ellipse.
    const double Sweep = FixAngle(E.EndAngle - E.StartAngle);
    for (const TPoint2D& P : Picks) {
      // Brute force over the parameter sweep.
      double Best = 1e300;
      for (int K = 0; K <= 200000; ++K)
        Best = std::min(Best, Dist(P, EllipseAt(E, E.StartAngle + Sweep * K / 200000)));
      const TPoint2D Q = GetNearestPointOnEllipse(P, E);
      ASSERT_TRUE(PointDiffersFrom(Q, InvalidValue));
      EXPECT_NEAR(Dist(P, Q), Best, 1e-6) << "pick " << P.X << "," << P.Y << " rot " << E.Rotation;
      // Samples can only overestimate the true minimum, so the result may beat Best slightly but
      // must not be worse; this side gets the tighter bound.
      EXPECT_LE(Dist(P, Q), Best + 1e-9);
    }
  }
}

TEST(Geo2DMeasure, NearestPointOnEllipticalArcMissedByTheRadialLineIsTheNearerEnd) {
  // Arc from parameter 0 to 90; the point's line through the centre runs
  // through the other quadrants.
  const TEllipse2D E{Pt(0, 0), 4, 2, 0, 90, 0, false, akCurve};
  // The ends are about 7.81 and 7.28 away, so (0, 2) wins. For (5, -5) the end (4, 0) wins at
  // about 5.10, which also explains the limit of 6 below.
  EXPECT_PT_NEAR(GetNearestPointOnEllipse(Pt(-2, -5), E), Pt(0, 2), 1e-9);
  EXPECT_PT_NEAR(GetNearestPointOnEllipse(Pt(5, -5), E), Pt(4, 0), 1e-9);
  EXPECT_LT(DistPointToEllipse(Pt(5, -5), E), 6);
}

TEST(Geo2DMeasure, NearestPointOnPolylineAndPathsPreferLaterPiecesOnTies) {
  const TPoint2DArray L{Pt(0, 0), Pt(10, 0), Pt(10, 10)};
  int32_t Index = -5;
  TPoint2D Q;
  GetNearestPointOnPolylineEx(Pt(12, -2), L, Index, Q);  // the corner is on both segments
  EXPECT_EQ(Index, 1);
  EXPECT_PT_NEAR(Q, Pt(10, 0), 0);
  Index = -5;
  // A single point forms no segment, so Index keeps its preset value while Q is set to the invalid
  // marker.
  GetNearestPointOnPolylineEx(Pt(1, 1), {Pt(0, 0)}, Index, Q);
  EXPECT_EQ(Index, -5);
  EXPECT_FALSE(PointDiffersFrom(Q, InvalidValue));

  const TSegarc2DArray Path{LinePiece(Pt(0, 0), Pt(10, 0)), ArcPiece(Pt(10, 5), 5, 270, 90, false)};
  GetNearestPointOnSegarcsEx(Pt(16, 5), Path, Index, Q);
  EXPECT_EQ(Index, 1);
  EXPECT_PT_NEAR(Q, Pt(15, 5), 1e-12);
  // Index is reset because the previous call left 1 in it; Q still holds (15, 5), so the check
  // below proves that the empty path overwrites it.
  Index = -5;
  GetNearestPointOnSegarcsEx(Pt(16, 5), {}, Index, Q);
  EXPECT_EQ(Index, -5);
  EXPECT_FALSE(PointDiffersFrom(Q, InvalidValue));
}

TEST(Geo2DMeasure, PerpendicularBisector) {
  // A horizontal segment has a vertical bisector: no slope, K set to InvalidValue, and B holding
  // the X of the midpoint, 2.
  const TSlopeLine2D V = GetPerpBisector(0, 3, 4, 3);
  EXPECT_FALSE(V.HasSlope);
  EXPECT_EQ(V.K, InvalidValue);
  EXPECT_EQ(V.B, 2);
  const TSlopeLine2D H = GetPerpBisector(1, 0, 1, 4);
  EXPECT_TRUE(H.HasSlope);
  EXPECT_EQ(H.K, 0);
  EXPECT_EQ(H.B, 2);
  // The bisector passes through the midpoint (1, 1) with slope -1, so B = 1 + 1 = 2.
  const TSlopeLine2D D = GetPerpBisector(0, 0, 2, 2);
  EXPECT_DOUBLE_EQ(D.K, -1);
  EXPECT_DOUBLE_EQ(D.B, 2);
}
