// Dimensions: the measured text and its formatting, the linear dimensions'
// dimension line at any rotation and their text fitting, radius and
// diameter layouts, the overall scale, the children's layer, the text angle
// in both records, the undo step of the text point, explode, the pieces
// kept as points, damaged records, and a picture of the kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include <QImage>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "MixedDrawing.h"
#include "VxBlocks.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimArcLength.h"
#include "VxDimDiametric.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxDimRotated.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxSolid.h"
#include "VxText.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxXml.h"

namespace {

void ExpectPoint(const TPoint2D& P, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(P.X, X, Eps);
  EXPECT_NEAR(P.Y, Y, Eps);
}

class DimensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
  }
  template <class T>
  T* Add(std::unique_ptr<T> D) {
    T* Raw = D.get();
    std::unique_ptr<TVxObject> Obj = std::move(D);
    EXPECT_TRUE(Model->AddEntity(Obj));
    Raw->Update(nullptr);
    return Raw;
  }
  TVxDimRotated* Rotated(TPoint2D E1, TPoint2D E2, TPoint2D TP, double Rot) {
    auto D = CreateEntity<TVxDimRotated>(&Doc, false);
    D->BeginUpdate();
    D->SetExtLinePoint(0, E1);
    D->SetExtLinePoint(1, E2);
    D->SetTextPoint(TP);
    D->SetRotation(Rot);
    D->EndUpdate();
    return Add(std::move(D));
  }
  TVxDimRadial* Radial(std::unique_ptr<TVxDimRadial> D, TPoint2D C, TPoint2D P, double L) {
    D->BeginUpdate();
    D->SetCenter(C);
    D->SetChordPoint(P);
    D->SetLeaderLen(L);
    D->EndUpdate();
    return Add(std::move(D));
  }
  static const TVxText* TextOf(const TVxDimension& D) {
    for (const auto& E : D.Children())
      if (auto* T = dynamic_cast<const TVxText*>(E.get())) return T;
    return nullptr;
  }
  static std::vector<const TVxLine*> Lines(const TVxDimension& D) {
    std::vector<const TVxLine*> R;
    for (const auto& E : D.Children())
      if (auto* L = dynamic_cast<const TVxLine*>(E.get())) R.push_back(L);
    return R;
  }
  static bool HasLine(const TVxDimension& D, TPoint2D A, TPoint2D B, double Eps = 1e-9) {
    for (const TVxLine* L : Lines(D))
      if (IsEqualPoint(L->StartPoint(), A, Eps) && IsEqualPoint(L->EndPoint(), B, Eps)) return true;
    return false;
  }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Measured text

TEST_F(DimensionTest, OverridesReplaceOnlyTheFirstMarker) {
  auto* D = Rotated({0, 0}, {12.5, 0}, {0, 10}, 0);
  D->UnitsProp()->SetDecimal('.');
  struct Case {
    const char* Override;
    const char* Shown;
  } Cases[] = {{"", "12.5"},
               {"<>", "12.5"},
               {"L=<> mm", "L=12.5 mm"},
               {"<>/<>", "12.5/<>"},
               {"fixed", "fixed"}};
  for (const Case& C : Cases) {
    D->SetTextOverride(C.Override);
    EXPECT_EQ(D->GetDimText(dtkLinear, D->Measurement()), C.Shown) << C.Override;
    EXPECT_EQ(TextOf(*D)->Contents(), C.Shown);
  }
}

TEST_F(DimensionTest, UnitsRoundOffPrefixSuffixAndAlternateUnits) {
  auto* D = Rotated({0, 0}, {10, 0}, {0, 10}, 0);
  TVxDimUnitsProp* U = D->UnitsProp();
  U->SetRoundOff(0.5);
  EXPECT_EQ(D->GetDimText(dtkLinear, 12.25), "12");  // 24.5 rounds to the even 24
  EXPECT_EQ(D->GetDimText(dtkLinear, 12.75), "13");
  U->SetRoundOff(0);
  EXPECT_EQ(D->GetDimText(dtkLinear, 12.75), "12,75");  // the style's comma
  U->SetPrefix("X");
  U->SetSuffix(" mm");
  EXPECT_EQ(D->GetDimText(dtkLinear, 3), "X3 mm");
  EXPECT_EQ(D->GetDimText(dtkRadius, 3), "R3 mm");
  EXPECT_EQ(D->GetDimText(dtkDiameter, 3), "%%C3 mm");
  U->SetPrefix("");
  U->SetSuffix("");
  // A separator that is no printable character is the default comma.
  for (char Bad : {'\0', '\x1F', '\x7F', '\xA0'}) {
    U->SetDecimal(Bad);
    EXPECT_EQ(D->GetDimText(dtkLinear, 12.75), "12,75") << int(Bad);
  }
  U->SetDecimal('.');
  D->AltUnitsProp()->SetDecimal('.');
  D->AltUnitsProp()->SetPrecision(2);
  D->SetAltUnitsEnabled(true);
  EXPECT_EQ(D->GetDimText(dtkLinear, 100), "100[3.94]");
  EXPECT_EQ(D->GetDimText(dtkAngular, 45), "45%%D");
}

// ---------------------------------------------------------------------------
// Linear dimensions

TEST_F(DimensionTest, RotatedMeasuresAlongItsAngle) {
  struct Case {
    double Rot;
    TPoint2D TP, D1, D2;
    double Measure;
  } Cases[] = {{0, {0, 60}, {0, 60}, {30, 60}, 30},
               {90, {50, 0}, {50, 0}, {50, 40}, 40},
               {180, {0, 60}, {0, 60}, {30, 60}, 30}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Rot);
    auto* D = Rotated({0, 0}, {30, 40}, C.TP, C.Rot);
    EXPECT_NEAR(D->Measurement(), C.Measure, 1e-9);
    TPoint2D D1, D2;
    D->GetDimLinePoint1(D1);
    D->GetDimLinePoint2(D2);
    ExpectPoint(D1, C.D1.X, C.D1.Y);
    ExpectPoint(D2, C.D2.X, C.D2.Y);
    EXPECT_EQ(TextOf(*D)->Contents(), C.Measure == 30 ? "30" : "40");
  }
}

TEST_F(DimensionTest, AlignedMeasuresTheTrueDistance) {
  auto D = CreateEntity<TVxDimAligned>(&Doc, false);
  D->BeginUpdate();
  D->SetExtLinePoint(0, {0, 0});
  D->SetExtLinePoint(1, {30, 40});
  D->SetTextPoint({0, 10});
  D->EndUpdate();
  auto* A = Add(std::move(D));
  EXPECT_NEAR(A->Measurement(), 50, 1e-9);
  TPoint2D D1, D2;
  A->GetDimLinePoint1(D1);
  A->GetDimLinePoint2(D2);
  // Parallel to the origins, through (0, 10).
  EXPECT_NEAR(GetAngle(D1, D2), GetAngle({0, 0}, {30, 40}), 1e-9);
  EXPECT_NEAR(DistPointToLine({0, 10}, TLine2D{D1, D2}), 0, 1e-9);
  EXPECT_NEAR(DistPointToPoint(D1, D2), 50, 1e-9);
}

TEST_F(DimensionTest, TextThatDoesNotFitGoesOutsideBeyondTheNearerEnd) {
  auto* D = Rotated({0, 0}, {5, 0}, {7, 10}, 0);
  D->SetTextOverride("<> long text");
  const double Q = 2 * 0.2 * D->TextProp()->TextHeight() + TextOf(*D)->BoxWidth();
  ASSERT_GT(Q, 1.2 * 5);
  TVxGripPointArray Grips;
  D->GetGripPoints(Grips);
  // Beyond D2 = (5, 10), (Q + 2.5) / 2 from it, and the line runs on to the
  // far end of the text.
  ExpectPoint(Grips[0].Point, 5 + (Q + 2.5) / 2, 10, 1e-6);
  EXPECT_TRUE(HasLine(*D, {5, 10}, {5 + (Q + 2.5) / 2 + Q / 2, 10}, 1e-6));
  // A text point left of the middle puts it beyond D1.
  D->SetTextPoint({-3, 10});
  D->GetGripPoints(Grips);
  ExpectPoint(Grips[0].Point, -(Q + 2.5) / 2, 10, 1e-6);
  // The text that fits stays between the extension lines.
  D->SetTextOverride("");
  D->SetExtLinePoint(1, {50, 0});
  D->SetTextPoint({25, 10});
  D->GetGripPoints(Grips);
  ExpectPoint(Grips[0].Point, 25, 10, 1e-6);
}

TEST_F(DimensionTest, SuppressedHalvesAndExtensionLines) {
  auto* D = Rotated({0, 0}, {40, 5}, {20, 20}, 0);
  const size_t Full = D->Children().size();
  D->LinesProp()->SetSuppressLine1(true);
  D->LinesProp()->SetSuppressLine2(true);
  for (const auto& E : D->Children()) EXPECT_EQ(dynamic_cast<TVxSolid*>(E.get()), nullptr);
  EXPECT_LT(D->Children().size(), Full);
  D->LinesProp()->SetSuppressLine1(false);
  D->LinesProp()->SetSuppressLine2(false);
  D->LinesProp()->SetExtSuppressLine1(true);
  // The first extension line is gone, the second starts ExtOriginOffset
  // above its origin and ends ExtBeyondDimLines past the dimension line.
  EXPECT_FALSE(HasLine(*D, {0, 0.625}, {0, 21.25}));
  EXPECT_TRUE(HasLine(*D, {40, 5.625}, {40, 21.25}));
}

TEST_F(DimensionTest, ClosedFilledArrowShortensTheLineAndArchTickDoesNot) {
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  D->ArrowsProp()->SetArrowFirst(dakArchTick);
  // With the text above the line: one line from D1 to the arrow's tail.
  EXPECT_TRUE(HasLine(*D, {0, 10}, {37.5, 10}));
}

// ---------------------------------------------------------------------------
// Radius and diameter

TEST_F(DimensionTest, RadiusWithHorizontalTextAndLanding) {
  auto D = CreateEntity<TVxDimRadial>(&Doc, false);
  D->TextProp()->SetOutsideAlign(false);
  D->TextProp()->SetVerticalPosition(vtpCentered);
  auto* R = Radial(std::move(D), {0, 0}, {10, 0}, 5);
  EXPECT_NEAR(R->Measurement(), 10, 1e-12);
  EXPECT_EQ(TextOf(*R)->Contents(), "R10");
  EXPECT_TRUE(HasLine(*R, {0, 0}, {10, 0}));
  EXPECT_TRUE(HasLine(*R, {15, 0}, {12.5, 0}));  // leader, shortened by the arrowhead
  EXPECT_TRUE(HasLine(*R, {15, 0}, {17.5, 0}));  // landing
  const double Q = 2 * 0.2 * 2.5 + TextOf(*R)->BoxWidth();
  ExpectPoint(TextOf(*R)->Position(), 17.5 + Q / 2, 0, 1e-9);
  // To the left for a chord point on the left.
  R->SetChordPoint({-10, 0});
  EXPECT_TRUE(HasLine(*R, {-15, 0}, {-17.5, 0}));
  ExpectPoint(TextOf(*R)->Position(), -17.5 - Q / 2, 0, 1e-9);
}

TEST_F(DimensionTest, InsideLeaderLengthsFoldBackBeforeTheCentre) {
  auto D = CreateEntity<TVxDimRadial>(&Doc, false);
  D->TextProp()->SetOutsideAlign(false);
  auto* R = Radial(std::move(D), {0, 0}, {10, 0}, -25);
  // 25 - 20 = 5 inside: the bend at (5, 0); no radius line.
  EXPECT_FALSE(HasLine(*R, {0, 0}, {10, 0}));
  EXPECT_TRUE(HasLine(*R, {5, 0}, {7.5, 0}));
  R->SetLeaderLen(-15);  // 20 - 15 = 5
  EXPECT_TRUE(HasLine(*R, {5, 0}, {7.5, 0}));
  // A text point whose foot lies on the circle gives -5.
  R->SetTextPoint({10, 7});
  EXPECT_EQ(R->LeaderLen(), -5);
}

TEST_F(DimensionTest, DiameterPickedOnAQuadrant) {
  auto* D = Radial(CreateEntity<TVxDimDiametric>(&Doc, false), {3, 4}, {3, 14}, 4);
  EXPECT_NEAR(D->Measurement(), 20, 1e-12);
  EXPECT_EQ(TextOf(*D)->Contents(), "%%C20");
  EXPECT_EQ(D->GetDimTypeCode(), 3);
  // The line across the whole diameter, from the opposite quadrant.
  EXPECT_TRUE(HasLine(*D, {3, -6}, {3, 14}));
  int32_t Arrows = 0;
  for (const auto& E : D->Children()) Arrows += dynamic_cast<TVxSolid*>(E.get()) != nullptr;
  EXPECT_EQ(Arrows, 1);
}

TEST_F(DimensionTest, RadialGripsKeepTheRadiusAndEditsScaleTheLeader) {
  auto* R = Radial(CreateEntity<TVxDimRadial>(&Doc, false), {0, 0}, {10, 0}, 5);
  TVxGripPointArray Grips;
  R->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 3u);
  Grips[1].Point = {0, 30};
  EXPECT_TRUE(R->MoveGripPoint(Grips[1]));
  ExpectPoint(R->ChordPoint(), 0, 10);
  EXPECT_TRUE(R->Scale({0, 0}, 2));
  EXPECT_NEAR(R->LeaderLen(), 10, 1e-12);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  R->ScaleXY({0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 1u);
  auto* C = dynamic_cast<TVxDimRadial*>(Out[0].get());
  ASSERT_NE(C, nullptr);
  EXPECT_NEAR(C->LeaderLen(), 30, 1e-12);
}

// ---------------------------------------------------------------------------
// Jogged radius

namespace {
std::unique_ptr<TVxDimRadialLarge> Jogged(TVxDocument* Doc, TPoint2D J, double Angle) {
  auto D = CreateEntity<TVxDimRadialLarge>(Doc, false);
  D->BeginUpdate();
  D->SetCenter({0, 0});
  D->SetChordPoint({100, 0});
  D->SetOverrideCenter({60, 20});
  D->SetJogPoint(J);
  D->SetJogAngle(Angle);
  D->EndUpdate();
  return D;
}
}  // namespace

TEST_F(DimensionTest, JoggedRadiusLayout) {
  struct Case {
    TPoint2D Jog;
    double Angle;
    TPoint2D J1, J2;
  } Cases[] = {{{80, 10}, 90, {80, 0}, {80, 20}},
               {{80, 10}, 45, {70, 0}, {90, 20}},
               {{120, 10}, 90, {80, 0}, {80, 20}}};  // beyond the chord point: the middle
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Angle);
    auto* D = Add(Jogged(&Doc, C.Jog, C.Angle));
    EXPECT_NEAR(D->Measurement(), 100, 1e-12);
    EXPECT_EQ(TextOf(*D)->Contents(), "R100");
    EXPECT_TRUE(HasLine(*D, {60, 20}, C.J2, 1e-9));
    EXPECT_TRUE(HasLine(*D, C.J1, C.J2, 1e-9));
    ExpectPoint(D->JogMidPoint(), (C.J1.X + C.J2.X) / 2, (C.J1.Y + C.J2.Y) / 2, 1e-9);
    // The text sits on the radius line Q / 2 + 2.5 past J1.
    const double Q = 2 * 0.2 * 2.5 + TextOf(*D)->BoxWidth();
    TVxGripPointArray Grips;
    D->GetGripPoints(Grips);
    ExpectPoint(Grips[3].Point, C.J1.X + Q / 2 + 2.5, 0, 1e-9);
    int32_t Arrows = 0;
    for (const auto& E : D->Children()) Arrows += dynamic_cast<TVxSolid*>(E.get()) != nullptr;
    EXPECT_EQ(Arrows, 1);
  }
}

TEST_F(DimensionTest, JoggedChordGripKeepsTheJogsRelativePlace) {
  auto* D = Add(Jogged(&Doc, {80, 10}, 90));
  TVxGripPointArray Grips;
  D->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 5u);
  Grips[4].Point = {0, 100};
  D->MoveGripPoint(Grips[4]);
  ExpectPoint(D->ChordPoint(), 0, 100);
  ExpectPoint(D->JogPoint(), 60, 60, 1e-9);
}

TEST_F(DimensionTest, JoggedCoincidingPointsNeverDivideByZero) {
  // The jog point's foot on the radius line is the chord point: there is no
  // ratio to keep, and the jog point stays where it is.
  auto* D = Add(Jogged(&Doc, {100, 10}, 90));
  ExpectPoint(D->JogPoint(), 100, 10);
  TVxGripPointArray Grips;
  D->GetGripPoints(Grips);
  Grips[2].Point = {50, 30};
  D->MoveGripPoint(Grips[2]);
  ExpectPoint(D->OverrideCenter(), 50, 30);
  ExpectPoint(D->JogPoint(), 100, 10);
  // Chord point on the override centre, then the centre on the chord point.
  D->SetOverrideCenter(D->ChordPoint());
  EXPECT_TRUE(std::isfinite(D->JogPoint().X) && std::isfinite(D->JogPoint().Y));
  D->SetCenter(D->ChordPoint());
  D->SetTextPoint({5, 5});
  EXPECT_TRUE(std::isfinite(D->JogPoint().X) && std::isfinite(D->JogPoint().Y));
  EXPECT_TRUE(std::isfinite(D->ChordPoint().X) && std::isfinite(D->ChordPoint().Y));
  for (const auto& E : D->Children()) {
    const TRect2D B = E->Bounds();
    EXPECT_TRUE(std::isfinite(B.X1) && std::isfinite(B.Y2));
  }
}

TEST_F(DimensionTest, JoggedParallelJogHasNoChildren) {
  auto* D = Add(Jogged(&Doc, {80, 10}, 180));
  EXPECT_TRUE(D->Children().empty());
  EXPECT_FALSE(D->HitTest({80, 0}));
  D->SetJogAngle(90);
  EXPECT_FALSE(D->Children().empty());
}

// ---------------------------------------------------------------------------
// Overall scale, children, records

TEST_F(DimensionTest, OverallScaleTwoDoublesArrowsAndText) {
  TVxDimStyle* Style = Doc.DimStyles()->Standard();
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  const double H1 = TextOf(*D)->Height();
  Style->SetOverallScale(2);
  D->Update(nullptr);
  EXPECT_NEAR(TextOf(*D)->Height(), 2 * H1, 1e-12);
  for (const auto& E : D->Children()) {
    if (auto* S = dynamic_cast<const TVxSolid*>(E.get())) {
      const TPoint2D Mid{(S->GetCorner(0).X + S->GetCorner(1).X) / 2,
                         (S->GetCorner(0).Y + S->GetCorner(1).Y) / 2};
      EXPECT_NEAR(DistPointToPoint(Mid, S->GetCorner(2)), 2 * 2.5, 1e-9);
    }
  }
}

TEST_F(DimensionTest, ChildrenTakeTheDimensionsLayerNotTheCurrentOne) {
  auto Layer = std::make_unique<TVxLayer>();
  Layer->SetName("Dims");
  TVxLayer* Dims = Doc.Layers()->Add(std::move(Layer));
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  D->SetLayer(Dims);
  ASSERT_NE(Doc.ActiveLayer(), Dims);
  ASSERT_FALSE(D->Children().empty());
  for (const auto& E : D->Children()) EXPECT_EQ(E->Layer(), Dims);
  D->Update(nullptr);
  for (const auto& E : D->Children()) EXPECT_EQ(E->Layer(), Dims);
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  D->Explode(Pieces);
  EXPECT_EQ(Pieces.size(), D->Children().size());
  for (const auto& E : Pieces) EXPECT_EQ(E->Layer(), Dims);
}

// The lines, filled arrowheads and definition points are kept as points
// and made again when asked for: as the rebuild made them, in its bounds,
// and with the selection, the dimension's own drawing and the layer given
// since.
TEST_F(DimensionTest, PiecesMadeAgainAreTheRebuildsChildren) {
  auto Layer = std::make_unique<TVxLayer>();
  Layer->SetName("Pieces");
  TVxLayer* Pieces = Doc.Layers()->Add(std::move(Layer));
  std::vector<TVxDimension*> Dims = {
      Rotated({0, 0}, {30, 10}, {0, 20}, 0), Rotated({40, 0}, {50, 25}, {55, 0}, 90),
      Radial(CreateEntity<TVxDimRadial>(&Doc, false), {0, -10}, {6, -5}, 6),
      Radial(CreateEntity<TVxDimDiametric>(&Doc, false), {30, -10}, {36, -10}, -4)};
  for (TVxDimension* D : Dims) {
    TVxEntityArray Children;
    for (const auto& E : D->Children()) Children.push_back(E.get());
    ASSERT_GE(Children.size(), 3u);
    const TRect2D B = GetEntityListBounds(Children, true), Own = D->Bounds();
    EXPECT_EQ(B.X1, Own.X1);
    EXPECT_EQ(B.Y1, Own.Y1);
    EXPECT_EQ(B.X2, Own.X2);
    EXPECT_EQ(B.Y2, Own.Y2);
    // A rebuild gives the points up again; the changes below come after it.
    D->Update(nullptr);
    D->SetLayer(Pieces);
    D->SetFlag(efSelected, true);
    D->SetFlag(efNormalDraw, false);
    ASSERT_EQ(D->Children().size(), Children.size());
    for (const auto& E : D->Children()) {
      EXPECT_EQ(E->Layer(), Pieces);
      EXPECT_TRUE(E->IsSelected());
      EXPECT_FALSE(E->GetFlag(efNormalDraw));
    }
  }
}

TEST_F(DimensionTest, TextAngleIsKeptInBothRecords) {
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  D->SetTextAngle(-5);
  EXPECT_NEAR(D->TextAngle(), 355, 1e-12);
  D->SetTextAngle(30);
  ASSERT_NEAR(D->TextAngle(), 30, 1e-12);
  EXPECT_NEAR(TextOf(*D)->Rotation(), 30, 1e-12);
  const auto Bytes = RecordBytes(*D);
  auto FromStream = CreateEntity<TVxDimRotated>(&Doc, false);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  S.SetPosition(0);
  FromStream->LoadFromStream(S);
  EXPECT_NEAR(FromStream->TextAngle(), 30, 1e-12);
  TVxXmlNode Node;
  D->SaveToXml(&Node);
  auto FromXml = CreateEntity<TVxDimRotated>(&Doc, false);
  FromXml->LoadFromXml(&Node);
  EXPECT_NEAR(FromXml->TextAngle(), 30, 1e-12);
}

TEST_F(DimensionTest, MinusOneReturnsTheTextAngleToAutomaticAndRedoesSo) {
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  D->SetTextAngle(30);
  ASSERT_NEAR(D->TextAngle(), 30, 1e-12);
  D->SetTextAngle(-1);
  EXPECT_EQ(D->TextAngle(), -1);
  EXPECT_NEAR(TextOf(*D)->Rotation(), 0, 1e-12);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_NEAR(D->TextAngle(), 30, 1e-12);
  ASSERT_TRUE(Doc.Redo());
  EXPECT_EQ(D->TextAngle(), -1);
  D->SetTextAngle(-2);
  EXPECT_NEAR(D->TextAngle(), 358, 1e-12);
}

TEST_F(DimensionTest, TextPointChangesAreUndone) {
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  D->SetTextPoint({0, 25});
  EXPECT_EQ(D->TextPoint().Y, 25);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(D->TextPoint().Y, 10);
  auto* R = Radial(CreateEntity<TVxDimRadial>(&Doc, false), {0, 0}, {10, 0}, 5);
  R->SetTextPoint({30, 0});
  EXPECT_NEAR(R->LeaderLen(), 20, 1e-12);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_NEAR(R->LeaderLen(), 5, 1e-12);
}

// A colour or line type inside a group is changed in place: the group
// announces it under the part's name, the dimension rebuilds and the
// change is undone.  The text child has a fill only when the group has
// one.
TEST_F(DimensionTest, PartsOfTheGroupsAnnounceTheirChangesAndTheFillReachesTheText) {
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  ASSERT_NE(TextOf(*D), nullptr);
  EXPECT_EQ(TextOf(*D)->FillColor()->ColorType(), ctNone);
  std::vector<std::string> Said;
  D->OnChanged() = [&](TVxObject*, const std::string& Name) { Said.push_back(Name); };
  D->LinesProp()->ExtLineType1()->SetName("HIDDEN");
  ASSERT_FALSE(Said.empty());
  EXPECT_EQ(std::count(Said.begin(), Said.end(), "LinesProp"), std::ssize(Said));
  Said.clear();
  D->TextProp()->FillColor()->SetColorType(ctIndexColor);
  D->TextProp()->FillColor()->SetIndexColor(5);
  ASSERT_FALSE(Said.empty());
  EXPECT_EQ(std::count(Said.begin(), Said.end(), "TextProp"), std::ssize(Said));
  EXPECT_EQ(TextOf(*D)->FillColor()->ColorType(), ctIndexColor);
  EXPECT_EQ(TextOf(*D)->FillColor()->IndexColor(), 5);
  D->OnChanged() = nullptr;
  while (D->TextProp()->HasFill()) ASSERT_TRUE(Doc.Undo());
  // The regeneration that follows an undo in a view.
  D->Update(nullptr);
  EXPECT_EQ(TextOf(*D)->FillColor()->ColorType(), ctNone);
  EXPECT_EQ(D->LinesProp()->ExtLineType1()->Name(), "HIDDEN");
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(D->LinesProp()->ExtLineType1()->Name(), "ByBlock");
  // A veto of the dimension keeps the part as it was.
  D->OnChanging() = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  D->LinesProp()->ExtLineType2()->SetName("HIDDEN");
  EXPECT_EQ(D->LinesProp()->ExtLineType2()->Name(), "ByBlock");
  D->OnChanging() = nullptr;
}

// Dimensions of one style share its groups until one of them is changed
// through a group: that one takes a copy of its own, the others and the
// style stay as they were, undo brings the value back, and a change of the
// style reaches the dimensions that share its groups.  Shared or own, the
// records are the same.
TEST_F(DimensionTest, GroupsAreSharedUntilADimensionChangesOne) {
  TVxDimStyle* Style = Doc.DimStyles()->Standard();
  auto* A = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  auto* B = Rotated({0, 20}, {40, 20}, {0, 30}, 0);
  ASSERT_TRUE(A->SharesGroups() && B->SharesGroups());
  EXPECT_EQ(A->ConstLinesProp(), B->ConstLinesProp());
  const auto XmlOf = [](const TVxDimension& D) {
    TVxXMLDocument X;
    D.SaveToXml(X.Root());
    std::ostringstream Out;
    X.SaveToStream(Out);
    return Out.str();
  };
  const auto SharedBytes = RecordBytes(*B);
  const std::string SharedXml = XmlOf(*B);

  A->LinesProp()->SetExtBeyondDimLines(3);
  EXPECT_FALSE(A->SharesGroups());
  EXPECT_TRUE(B->SharesGroups());
  EXPECT_EQ(A->ConstLinesProp()->ExtBeyondDimLines(), 3);
  EXPECT_EQ(B->ConstLinesProp()->ExtBeyondDimLines(), 1.25);
  EXPECT_EQ(Style->ConstLinesProp()->ExtBeyondDimLines(), 1.25);
  EXPECT_TRUE(HasLine(*A, {0, 0.625}, {0, 13}));
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(A->ConstLinesProp()->ExtBeyondDimLines(), 1.25);
  A->Update(nullptr);
  EXPECT_TRUE(HasLine(*A, {0, 0.625}, {0, 11.25}));

  // B shares the style's groups: the style's change reaches it at once.
  Style->ArrowsProp()->SetArrowSize(4);
  EXPECT_EQ(B->ConstArrowsProp()->ArrowSize(), 4);
  auto* C = Rotated({0, 40}, {40, 40}, {0, 50}, 0);
  EXPECT_EQ(C->ConstArrowsProp()->ArrowSize(), 4);
  UpdateDimensionFromStyle(B, Style);
  EXPECT_TRUE(B->SharesGroups());
  EXPECT_EQ(B->ConstArrowsProp()->ArrowSize(), 4);
  EXPECT_EQ(B->ConstLinesProp(), C->ConstLinesProp());

  // A copy of its own written and read back gives the shared set's bytes.
  Style->ArrowsProp()->SetArrowSize(2.5);
  UpdateDimensionFromStyle(B, Style);
  ASSERT_EQ(RecordBytes(*B), SharedBytes);
  B->UnitsProp();
  EXPECT_FALSE(B->SharesGroups());
  EXPECT_EQ(RecordBytes(*B), SharedBytes);
  EXPECT_EQ(XmlOf(*B), SharedXml);
  auto Copy = CreateEntity<TVxDimRotated>(&Doc, false);
  Copy->CopyFrom(C);
  EXPECT_EQ(Copy->ConstLinesProp(), C->ConstLinesProp());
}

// A change of the style, in any of the ways the program makes one, and its
// undo, in an opened drawing: a dimension that shares the style's groups
// shows it at once, as a dimension drawn after the change does (same
// children, same pixels); one with a group value of its own keeps that
// value, and both take the style's overall scale.
TEST_F(DimensionTest, DimensionsFollowEveryChangeOfTheirStyle) {
  Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  Rotated({0, 30}, {40, 30}, {0, 40}, 0)->TextProp()->SetTextHeight(5);
  const std::string Name = ::testing::TempDir() + "follow-steps.velm";
  ASSERT_TRUE(Doc.SaveToFile(Name));
  TVxDocument Opened;
  ASSERT_TRUE(Opened.LoadFromFile(Name));
  std::remove(Name.c_str());
  auto* List = static_cast<TVxEntities*>(Opened.Layouts()->Model()->GetEntities());
  ASSERT_EQ(List->Count(), 2);
  auto* Shared = dynamic_cast<TVxDimension*>(List->GetItem(0));
  auto* Own = dynamic_cast<TVxDimension*>(List->GetItem(1));
  ASSERT_TRUE(Shared && Own);
  TVxDimStyle* Style = Opened.DimStyles()->Standard();
  TVxAxes Axes;
  Axes.SetView(TVxRange{-10, 70}, TVxRange{-20, 60}, 400, 400, 0, 0);
  const auto Pixels = [&](TVxDimension* D) {
    TVxBitmap Bitmap;
    Bitmap.SetSize(400, 400);
    Bitmap.Clear(Color32(clBlack));
    D->Draw(Bitmap.GetCanvas(), &Axes);
    return Bitmap.Image().copy();
  };
  const auto ExpectAsNew = [&](const std::string& Step) {
    auto D = CreateEntity<TVxDimRotated>(&Opened, false);
    D->BeginUpdate();
    D->SetExtLinePoint(0, {0, 0});
    D->SetExtLinePoint(1, {40, 0});
    D->SetTextPoint({0, 10});
    D->SetRotation(0);
    D->EndUpdate();
    TVxDimRotated* Fresh = D.get();
    std::unique_ptr<TVxObject> Obj = std::move(D);
    ASSERT_TRUE(Opened.Layouts()->Model()->AddEntity(Obj));
    Fresh->Update(nullptr);
    EXPECT_NEAR(TextOf(*Shared)->Height(), TextOf(*Fresh)->Height(), 1e-12) << Step;
    EXPECT_EQ(Shared->Children().size(), Fresh->Children().size()) << Step;
    EXPECT_TRUE(Pixels(Shared) == Pixels(Fresh)) << Step;
    EXPECT_NEAR(TextOf(*Own)->Height(), 5 * Style->OverallScale(), 1e-12) << Step;
    List->Remove(Fresh);
  };
  struct TStep {
    const char* Name;
    std::function<void()> Change;
    double Height;  // the shared dimension's text height afterwards
  };
  const std::vector<TStep> Steps = {
      {"overall scale", [&] { Style->SetOverallScale(3); }, 7.5},
      {"text height", [&] { Style->TextProp()->SetTextHeight(4); }, 12},
      {"arrow size", [&] { Style->ArrowsProp()->SetArrowSize(1); }, 12},
      {"line colour",
       [&] {
         TVxColor Red;
         Red.SetByKind(bkNone);
         Red.SetIndexColor(1);
         Style->LinesProp()->SetColor(&Red);
       },
       12},
      {"style dialog",
       [&] {
         TVxDimStyle Copy;
         Copy.Assign(Style);
         Copy.SetOverallScale(2);
         Copy.TextProp()->SetTextHeight(3);
         ASSERT_TRUE(Style->BeforeModify(std::string()));
         Style->Assign(&Copy);
         Style->AfterModify(std::string());
       },
       6}};
  ASSERT_TRUE(Shared->FollowsStyle());
  const QImage Before = Pixels(Shared);
  for (const TStep& Step : Steps) {
    const int32_t Undos = Opened.UndoRedo()->GetUndoCount();
    Step.Change();
    EXPECT_EQ(Opened.UndoRedo()->GetUndoCount(), Undos + 1) << Step.Name;
    EXPECT_NEAR(TextOf(*Shared)->Height(), Step.Height, 1e-12) << Step.Name;
    ExpectAsNew(Step.Name);
  }
  for (size_t I = Steps.size(); I-- > 0;) {
    ASSERT_TRUE(Opened.Undo()) << Steps[I].Name;
    EXPECT_NEAR(TextOf(*Shared)->Height(), I > 0 ? Steps[I - 1].Height : 2.5, 1e-12)
        << "undo of " << Steps[I].Name;
    ExpectAsNew(std::string("undo of ") + Steps[I].Name);
  }
  EXPECT_TRUE(Pixels(Shared) == Before);
  EXPECT_TRUE(Shared->FollowsStyle());
}

// A drawing read back: dimensions whose groups hold just their style's
// values share them again and follow the style; one with a value of its own
// keeps it.
TEST_F(DimensionTest, ReadDimensionsFollowTheirStyleAgain) {
  Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  Rotated({0, 30}, {40, 30}, {0, 40}, 0)->TextProp()->SetTextHeight(5);
  for (const bool Xml : {false, true}) {
    const std::string Name = ::testing::TempDir() + (Xml ? "follow.xml" : "follow.velm");
    ASSERT_TRUE(Xml ? Doc.SaveToXmlFile(Name) : Doc.SaveToFile(Name));
    TVxDocument Copy;
    ASSERT_TRUE(Xml ? Copy.LoadFromXmlFile(Name) : Copy.LoadFromFile(Name));
    std::remove(Name.c_str());
    auto* List = static_cast<TVxEntities*>(Copy.Layouts()->Model()->GetEntities());
    ASSERT_EQ(List->Count(), 2);
    auto* Shared = dynamic_cast<TVxDimension*>(List->GetItem(0));
    auto* Own = dynamic_cast<TVxDimension*>(List->GetItem(1));
    ASSERT_TRUE(Shared && Own);
    EXPECT_TRUE(Shared->FollowsStyle()) << Xml;
    EXPECT_FALSE(Own->FollowsStyle()) << Xml;
    Copy.DimStyles()->Standard()->TextProp()->SetTextHeight(4);
    EXPECT_NEAR(TextOf(*Shared)->Height(), 4, 1e-12) << Xml;
    EXPECT_NEAR(TextOf(*Own)->Height(), 5, 1e-12) << Xml;
  }
}

// A dimension inside a block follows its style too, and so do the inserts
// that show the block: they are made anew with it, and again on undo.
TEST_F(DimensionTest, InsertsShowTheirBlocksDimensionsAsTheStyleChanges) {
  auto Block = std::make_unique<TVxBlock>();
  Block->SetName("Tagged");
  TVxBlock* B = Block.get();
  ASSERT_TRUE(Doc.Blocks()->Add(Block));
  auto D = CreateEntity<TVxDimRotated>(&Doc, false);
  D->BeginUpdate();
  D->SetExtLinePoint(0, {0, 0});
  D->SetExtLinePoint(1, {40, 0});
  D->SetTextPoint({0, 10});
  D->EndUpdate();
  B->Entities()->Add(std::move(D));
  auto I = CreateEntity<TVxInsert>(&Doc, false);
  I->BeginUpdate();
  I->SetBlock(B);
  I->SetPosition({100, 0});
  I->EndUpdate();
  TVxInsert* Insert = Add(std::move(I));
  // The text height the insert shows, whatever form its copy takes.
  const auto Shown = [Insert]() -> double {
    for (TVxEntity* E : Insert->Entities()->Items()) {
      if (auto* Dim = dynamic_cast<const TVxDimension*>(E)) return TextOf(*Dim)->Height();
      if (auto* T = dynamic_cast<const TVxText*>(E)) return T->Height();
    }
    return -1;
  };
  ASSERT_NEAR(Shown(), 2.5, 1e-12);
  TVxDimStyle* Style = Doc.DimStyles()->Standard();
  Style->SetOverallScale(3);
  EXPECT_NEAR(Shown(), 7.5, 1e-12);
  Style->TextProp()->SetTextHeight(4);
  EXPECT_NEAR(Shown(), 12, 1e-12);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_NEAR(Shown(), 7.5, 1e-12);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_NEAR(Shown(), 2.5, 1e-12);
}

TEST_F(DimensionTest, DamagedRecordsFailCleanly) {
  auto* D = Rotated({0, 0}, {40, 0}, {0, 10}, 0);
  const auto Bytes = RecordBytes(*D);
  for (size_t Cut : {Bytes.size() - 1, Bytes.size() - 9, Bytes.size() / 2, size_t{20}}) {
    auto E = CreateEntity<TVxDimRotated>(&Doc, false);
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Cut));
    S.SetPosition(0);
    EXPECT_THROW(E->LoadFromStream(S), EVxError) << Cut;
  }
}

// The kinds painted into a back buffer; set VX_DIMS_PNG to a file name to
// look at the picture.
TEST_F(DimensionTest, DimensionsPaint) {
  TVxAxes Axes;
  Axes.SetView(TVxRange{-20, 60}, TVxRange{-20, 40}, 800, 600, 0, 0);
  TVxBitmap Bitmap;
  Bitmap.SetSize(800, 600);
  Bitmap.Clear(Color32(clBlack));
  std::vector<TVxDimension*> Dims = {
      Rotated({0, 0}, {30, 10}, {0, 20}, 0), Rotated({40, 0}, {50, 25}, {55, 0}, 90),
      Radial(CreateEntity<TVxDimRadial>(&Doc, false), {0, -10}, {6, -5}, 6),
      Radial(CreateEntity<TVxDimDiametric>(&Doc, false), {30, -10}, {36, -10}, 4)};
  auto J = CreateEntity<TVxDimRadialLarge>(&Doc, false);
  J->SetCenter({-60, -60});
  J->SetChordPoint({10, 10});
  J->SetOverrideCenter({-5, 15});
  J->SetJogPoint({0, 10});
  J->SetJogAngle(45);
  Dims.push_back(Add(std::move(J)));
  auto A = CreateEntity<TVxDimAligned>(&Doc, false);
  A->SetExtLinePoint(0, {-15, 0});
  A->SetExtLinePoint(1, {-5, 30});
  A->SetTextPoint({-18, 20});
  Dims.push_back(Add(std::move(A)));
  for (TVxDimension* D : Dims) {
    D->Update(&Axes);
    D->Draw(Bitmap.GetCanvas(), &Axes);
  }
  if (const char* Png = std::getenv("VX_DIMS_PNG")) Bitmap.Image().save(Png);
  int32_t Lit = 0;
  for (int32_t Y = 0; Y < 600; ++Y)
    for (int32_t X = 0; X < 800; ++X)
      if (const TColor32* C = Bitmap.PixelAt(X, Y); C && (*C & 0xFFFFFF) != 0) ++Lit;
  EXPECT_GT(Lit, 500);
}

// A dimension paints its lines, filled arrowheads and definition points
// from their points, without making their entities: what it paints must be
// what those entities paint, pixel for pixel.  Every kind, selected or not,
// with dashed dimension and extension lines, colours by block and by layer
// and of their own, line weights shown, inside a coloured insert; in views
// where the arrowheads are below a pixel, a pixel or two, and large, partly
// off the panel; in a panel's paint and each dimension drawn alone.  The
// reference is the same drawing once every dimension has made its pieces'
// entities (Children keeps them and the paint draws those).
TEST_F(DimensionTest, DimensionsPaintWhatTheirPiecesEntitiesPaint) {
  vxmixed::TPanel Panel;
  Doc.SetDrawPanel(&Panel);
  struct TDetach {
    TVxDocument& Of;
    ~TDetach() { Of.SetDrawPanel(nullptr); }
  } Detach{Doc};
  Model->SetLwtDisp(true);
  auto RedLayer = std::make_unique<TVxLayer>();
  RedLayer->SetName("Red");
  TVxLayer* Red = Doc.Layers()->Add(std::move(RedLayer));
  Red->Color()->SetIndexColor(1);
  TVxLineType Dashed;
  Dashed.SetValue(TSingleDynArray{3.0f, -1.5f});
  TVxColor ByBlock;
  ByBlock.SetByKind(bkByBlock);
  TVxColor ByLayer;
  ByLayer.SetByKind(bkByLayer);
  TVxColor Cyan;
  Cyan.SetByKind(bkNone);
  Cyan.SetIndexColor(4);

  // One of each kind about a place, into a list of entities.
  const auto AllKinds = [&](TPoint2D At,
                            const std::function<void(std::unique_ptr<TVxObject>)>& Put) {
    const double X = At.X, Y = At.Y;
    std::vector<std::unique_ptr<TVxDimension>> Made;
    {
      auto D = CreateEntity<TVxDimRotated>(&Doc, false);
      D->SetExtLinePoint(0, {X, Y});
      D->SetExtLinePoint(1, {X + 30, Y + 8});
      D->SetTextPoint({X + 10, Y + 18});
      Made.push_back(std::move(D));
    }
    {
      auto D = CreateEntity<TVxDimAligned>(&Doc, false);
      D->SetExtLinePoint(0, {X + 40, Y});
      D->SetExtLinePoint(1, {X + 60, Y + 25});
      D->SetTextPoint({X + 42, Y + 20});
      Made.push_back(std::move(D));
    }
    {
      auto D = CreateEntity<TVxDim2LineAngular>(&Doc, false);
      D->SetExtLine1StartPoint({X + 70, Y});
      D->SetExtLine1EndPoint({X + 95, Y});
      D->SetExtLine2StartPoint({X + 70, Y});
      D->SetExtLine2EndPoint({X + 88, Y + 18});
      D->SetArcPoint({X + 92, Y + 10});
      Made.push_back(std::move(D));
    }
    {
      auto D = CreateEntity<TVxDim3PointAngular>(&Doc, false);
      D->SetCenterPoint({X + 105, Y});
      D->SetExtLine1Point({X + 125, Y + 3});
      D->SetExtLine2Point({X + 108, Y + 22});
      D->SetArcPoint({X + 122, Y + 16});
      Made.push_back(std::move(D));
    }
    for (int32_t K = 0; K < 2; ++K) {
      std::unique_ptr<TVxDimRadial> D;
      if (K == 0)
        D = CreateEntity<TVxDimRadial>(&Doc, false);
      else
        D = CreateEntity<TVxDimDiametric>(&Doc, false);
      D->SetCenter({X + 10 + 30 * K, Y - 25});
      D->SetChordPoint({X + 17 + 30 * K, Y - 19});
      D->SetLeaderLen(5);
      Made.push_back(std::move(D));
    }
    {
      auto D = CreateEntity<TVxDimRadialLarge>(&Doc, false);
      D->SetCenter({X + 60, Y - 60});
      D->SetChordPoint({X + 90, Y - 20});
      D->SetOverrideCenter({X + 75, Y - 35});
      D->SetJogPoint({X + 80, Y - 28});
      D->SetJogAngle(45);
      Made.push_back(std::move(D));
    }
    {
      auto D = CreateEntity<TVxDimArcLength>(&Doc, false);
      D->SetCenterPoint({X + 105, Y - 40});
      D->SetExtLine1Point({X + 125, Y - 40});
      D->SetExtLine2Point({X + 105, Y - 20});
      D->SetArcPoint({X + 122, Y - 25});
      Made.push_back(std::move(D));
    }
    {
      auto D = CreateEntity<TVxDimOrdinate>(&Doc, false);
      D->SetOriginPoint({X - 10, Y - 50});
      D->SetDefinitionPoint({X, Y - 40});
      D->SetLeaderEndPoint({X + 12, Y - 55});
      D->SetUseXAxis(true);
      Made.push_back(std::move(D));
    }
    for (auto& D : Made) Put(std::move(D));
  };
  // Rows of every kind: plain; selected; dashed lines, a colour of their
  // own and a line weight; on a coloured layer with the pieces by layer;
  // the dimensions cyan with the pieces by block.
  std::vector<TVxDimension*> Dims;
  for (int32_t Row = 0; Row < 5; ++Row) {
    AllKinds({0, 100.0 * Row}, [&](std::unique_ptr<TVxObject> Obj) {
      auto* D = static_cast<TVxDimension*>(Obj.get());
      switch (Row) {
        case 2:
          D->LinesProp()->SetLineType(&Dashed);
          D->LinesProp()->SetExtLineType1(&Dashed);
          D->LinesProp()->SetExtColor(&Cyan);
          D->LinesProp()->SetExtLineWeight(50);
          break;
        case 3:
          D->SetLayer(Red);
          D->LinesProp()->SetColor(&ByLayer);
          D->LinesProp()->SetExtColor(&ByLayer);
          break;
        case 4:
          D->Color()->SetIndexColor(4);
          D->LinesProp()->SetColor(&ByBlock);
          D->LinesProp()->SetExtColor(&ByBlock);
          break;
        default: break;
      }
      ASSERT_TRUE(Model->AddEntity(Obj));
      D->Update(nullptr);
      Dims.push_back(D);
      if (Row == 1) Model->SelectEntity(D);
    });
  }
  // A block of every kind, drawn by block, in a yellow insert.
  auto NewBlock = std::make_unique<TVxBlock>();
  NewBlock->SetName("Kinds");
  TVxBlock* Block = NewBlock.get();
  Doc.Blocks()->Add(NewBlock);
  AllKinds({0, 0}, [&](std::unique_ptr<TVxObject> Obj) {
    auto* D = static_cast<TVxDimension*>(Obj.release());
    D->Color()->SetByKind(bkByBlock);
    D->LinesProp()->SetColor(&ByBlock);
    Block->Entities()->Add(std::unique_ptr<TVxEntity>(D));
  });
  auto Insert = CreateEntity<TVxInsert>(&Doc, false);
  Insert->SetBlock(Block);
  Insert->SetPosition({200, 60});
  Insert->SetRotation(20);
  Insert->Color()->SetIndexColor(2);
  TVxInsert* Shown = Insert.get();
  std::unique_ptr<TVxObject> InsertObj = std::move(Insert);
  ASSERT_TRUE(Model->AddEntity(InsertObj));
  Shown->Update(nullptr);
  ASSERT_EQ(Dims.size(), 45u);

  const TRect2D Views[] = {{-200, -300, 3800, 2700},
                           {-80, -150, 900, 600},
                           {-20, -100, 330, 480},
                           {25, -35, 75, 5},
                           {60, 170, 110, 210}};
  const auto PaintAll = [&] {
    std::vector<QImage> Images;
    TVxAxes Alone;
    for (const TRect2D& V : Views) {
      Model->GetActiveAxes()->SetView(TVxRange{V.X1, V.X2}, TVxRange{V.Y1, V.Y2}, vxmixed::W,
                                      vxmixed::H, 0, 0);
      Model->RegenerateView();
      Model->AxesChanged();
      Panel.Paint();
      Images.push_back(Panel.Buffer.Image().copy());
      Alone.SetView(TVxRange{V.X1, V.X2}, TVxRange{V.Y1, V.Y2}, vxmixed::W, vxmixed::H, 0, 0);
      TVxBitmap Bitmap;
      Bitmap.SetSize(vxmixed::W, vxmixed::H);
      Bitmap.Clear(Color32(clBlack));
      for (TVxDimension* D : Dims) D->Draw(Bitmap.GetCanvas(), &Alone);
      Images.push_back(Bitmap.Image().copy());
    }
    return Images;
  };
  // Curves keep their outline over zooms that leave it within a pixel: a
  // first pass leaves each as the views leave it, and both passes below
  // start from there.
  PaintAll();
  const std::vector<QImage> Straight = PaintAll();
  for (TVxDimension* D : Dims) EXPECT_FALSE(D->Children().empty());
  int32_t InInsert = 0;
  for (TVxEntity* E : Shown->Entities()->Items()) {
    if (auto* D = dynamic_cast<TVxDimension*>(E)) {
      EXPECT_FALSE(D->Children().empty());
      ++InInsert;
    }
  }
  EXPECT_EQ(InInsert, 9);
  const std::vector<QImage> Entities = PaintAll();
  ASSERT_EQ(Straight.size(), Entities.size());
  for (size_t I = 0; I < Straight.size(); ++I) {
    EXPECT_TRUE(Straight[I] == Entities[I]) << "view " << I / 2 << (I % 2 ? " alone" : " panel");
    if (const char* Png = std::getenv("VX_DIMS_PNG"))
      Straight[I].save(QString::fromStdString(Png + std::to_string(I) + ".png"));
  }
}
